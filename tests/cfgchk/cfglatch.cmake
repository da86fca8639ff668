# The configuration error latch, the power-up release, the calibration-mode latch and the Modbus
# link settings, on the real program's sheets.
kz_logic_test(cfglatch_test LABEL cfgchk
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cfglatch_test.cpp ${CMAKE_CURRENT_LIST_DIR}/cfgcomms_test.cpp)

# The service's reads of a latched-event array under its block's pass counter.
kz_add_test(cfglatch_read_test LABEL cfgchk
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/latch_read_test.cpp
  LIBS kz_blocks)

# The configuration error trip of the default configuration on the run command, three CPUs.
find_program(KZ_CFGCHK_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME cfgchk_chassis_test
         COMMAND ${KZ_NETNS_TEST_PACE} ${KZ_CFGCHK_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/cfgchk_chassis_test.py $<TARGET_FILE:kzchassis>)
set_tests_properties(cfgchk_chassis_test PROPERTIES LABELS cfgchk TIMEOUT 300)

# A Modbus link moved from UDP to Modbus TCP at run time through a level-2 service write, three CPUs.
add_test(NAME cfgcomms_chassis_test
         COMMAND ${KZ_NETNS} ${KZ_CFGCHK_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/cfgcomms_chassis_test.py $<TARGET_FILE:kzchassis>)
set_tests_properties(cfgcomms_chassis_test PROPERTIES LABELS cfgchk TIMEOUT 120 SKIP_RETURN_CODE 77)
