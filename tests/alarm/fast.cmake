kz_logic_test(alarm_fast_test LABEL alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_fast_test.cpp)
