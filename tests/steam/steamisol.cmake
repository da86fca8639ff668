# The isolated PID module (controller, setpoint and modes, enable sequence, valve demand path)
# on the real program's sheets with the real optimising PID and speed limiter.
kz_logic_test(steamisol_test LABEL steam SOURCES ${CMAKE_CURRENT_LIST_DIR}/steamisol_test.cpp)
# The CPU-change abort of the isolated optimiser under the chassis (three CPU processes, the
# real program).
kz_add_test(steamisol_chassis_test LABEL steam
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/steamisol_chassis_test.cpp
  LIBS kz_app)
