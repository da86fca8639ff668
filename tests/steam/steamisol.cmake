# The isolated PID module (controller, setpoint and modes, enable sequence, valve demand path)
# on the real program's sheets with the real optimising PID and speed limiter.
kz_logic_test(steamisol_test LABEL steam SOURCES ${CMAKE_CURRENT_LIST_DIR}/steamisol_test.cpp)
