# The speed PID with its process value, setpoint modes, resets and output, and its dynamics
# and gain curves, on the real program's sheets.
kz_logic_test(spdpid_test LABEL speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/spdpid_test.cpp)
