kz_logic_test(alarm_device_events_test LABEL alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_device_events_test.cpp)
