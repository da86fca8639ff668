# The cascade setpoint's raise, lower, step and ramp, the remote cascade enable and signal, and the
# auxiliary and extraction sampled rates and selects, on the real program's sheets.
kz_logic_test(mapsetpt_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/mapsetpt_test.cpp)
