# Process setpoints: raise and lower, step test, setpoint ramps with tracking, rates and the
# cascade matching, on the real program's sheets.
kz_logic_test(steamsetpt_test LABEL steam SOURCES ${CMAKE_CURRENT_LIST_DIR}/steamsetpt_test.cpp)
