kz_logic_test(alarm_module_events_test LABEL alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_module_events_test.cpp)
