kz_logic_test(alarm_periph_test LABEL alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_periph_test.cpp)
