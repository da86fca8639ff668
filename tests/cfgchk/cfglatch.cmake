# The configuration error latch, the power-up release, the calibration-mode latch and the Modbus
# link settings, on the real program's sheets.
kz_logic_test(cfglatch_test LABEL cfgchk
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cfglatch_test.cpp ${CMAKE_CURRENT_LIST_DIR}/cfgcomms_test.cpp)
