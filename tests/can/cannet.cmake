# Supervision of the CAN networks and the distributed I/O nodes on the real application; the
# runtime's NMT calls and the I/O-lock query are wrapped at link time and recorded.
kz_logic_test(cannet_test LABEL can SOURCES ${CMAKE_CURRENT_LIST_DIR}/cannet_test.cpp)
target_link_options(cannet_test PRIVATE
  -Wl,--wrap=_Z20CanOpenGoOperationali
  -Wl,--wrap=_Z24CanOpenNodeGoOperationalii
  -Wl,--wrap=_Z27CanOpenNodeGoPreOperationalii
  -Wl,--wrap=_Z20CanOpenProcessTimersi
  -Wl,--wrap=_Z11IsIOLockSetv)

# The run command with the simulated CAN modules, read back from its CAN capture.
find_program(KZ_CAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME can_run COMMAND ${KZ_NETNS_TEST_PACE} ${KZ_CAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/can_run_test.py $<TARGET_FILE:kzchassis>)
set_tests_properties(can_run PROPERTIES LABELS can TIMEOUT 300)
