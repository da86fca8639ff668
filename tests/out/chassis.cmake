kz_logic_test(chassis_status_test LABEL out SOURCES ${CMAKE_CURRENT_LIST_DIR}/chassis_test.cpp)
# Three CPU processes of the real program: a lost and returning CPU, the per-CPU clocks and the
# set command.
kz_add_test(chassis_cpus_test LABEL out TEST_PACE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chassis_cpus_test.cpp
  LIBS kz_app)

# A chassis started without CPU A on the run command: B's and C's events of their start carry
# the start's calendar.
find_program(KZ_OUT_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME start_without_a_chassis_test
         COMMAND ${KZ_NETNS_TEST_PACE} ${KZ_OUT_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/start_without_a_chassis_test.py $<TARGET_FILE:kzchassis>)
set_tests_properties(start_without_a_chassis_test PROPERTIES LABELS out TIMEOUT 240)
set_tests_properties(start_without_a_chassis_test PROPERTIES COST 35)   # long: started first
