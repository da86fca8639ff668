kz_logic_test(alarm_channel_events_test LABEL alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_channel_events_test.cpp)
