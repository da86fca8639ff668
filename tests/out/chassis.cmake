kz_logic_test(chassis_status_test LABEL out SOURCES ${CMAKE_CURRENT_LIST_DIR}/chassis_test.cpp)
# Three CPU processes of the real program: a lost and returning CPU, the per-CPU clocks and the
# set command.
kz_add_test(chassis_cpus_test LABEL out
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chassis_cpus_test.cpp
  LIBS kz_app)
