# The auxiliary controller's settings, enables, Modbus setpoint and core (R160, R20) and its
# enable latch, permissive and inhibit first-out (R80), on the real program's sheets.
kz_logic_test(auxctrl_test LABEL dio SOURCES ${CMAKE_CURRENT_LIST_DIR}/auxctrl_test.cpp)
# The CPU-set flag of the PID record when a CPU is lost (three CPU processes, the real program).
kz_add_test(auxctrl_chassis_test LABEL dio
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/auxctrl_chassis_test.cpp
  LIBS kz_app)
