kz_logic_test(alarm_lamp_test LABEL texts SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_lamp_test.cpp)
