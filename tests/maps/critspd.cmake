# Critical-speed dwell times and the overspeed-test trip setpoint, on the real program's sheets.
kz_logic_test(critspd_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/critspd_test.cpp)
