kz_logic_test(alarm_process_test LABEL alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_process_test.cpp)
