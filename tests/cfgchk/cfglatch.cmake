# The configuration error latch, the power-up release, the calibration-mode latch and the Modbus
# link settings, on the real program's sheets.
kz_logic_test(cfglatch_test LABEL cfgchk
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cfglatch_test.cpp ${CMAKE_CURRENT_LIST_DIR}/cfgcomms_test.cpp)

# The service's reads of a latched-event array under its block's pass counter.
kz_add_test(cfglatch_read_test LABEL cfgchk
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/latch_read_test.cpp
  LIBS kz_blocks)
