# The auxiliary controller's settings, enables, Modbus setpoint and core (R160, R20) and its
# enable latch, permissive and inhibit first-out (R80), on the real program's sheets.
kz_logic_test(auxctrl_test LABEL dio SOURCES ${CMAKE_CURRENT_LIST_DIR}/auxctrl_test.cpp)
