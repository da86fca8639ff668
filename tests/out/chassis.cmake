kz_logic_test(chassis_status_test LABEL out SOURCES ${CMAKE_CURRENT_LIST_DIR}/chassis_test.cpp)
# Three CPU processes of the real program: a lost and returning CPU, the per-CPU clocks and the
# set command.
kz_add_test(chassis_cpus_test LABEL out
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chassis_cpus_test.cpp
  LIBS kz_app)
# A restarted CPU's rejoin depends on how the host orders two CPUs' dual-port accesses that fall
# at the same virtual instant; on an oversubscribed host it can miss. Run alone.
set_tests_properties(chassis_cpus_test PROPERTIES RUN_SERIAL TRUE)
