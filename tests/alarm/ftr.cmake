kz_logic_test(alarm_ftr_test LABEL alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_ftr_test.cpp)
