# The speed PID with its process value, setpoint modes, resets and output, and its dynamics
# and gain curves, on the real program's sheets.
kz_logic_test(spdpid_test LABEL speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/spdpid_test.cpp)
# The CPU-change abort of the optimiser under the chassis (three CPU processes, the real
# program).
kz_add_test(spdpid_chassis_test LABEL speed
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/spdpid_chassis_test.cpp
  LIBS kz_app)
