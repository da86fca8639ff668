kz_logic_test(alarm_speed_events_test LABEL alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_speed_events_test.cpp)
