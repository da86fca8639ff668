# Running the turbine from the run command with the ready configuration, as a user would: the
# simulation started by Modbus coils and settling at minimum governor, a CPU killed at speed, the
# trend logger's file after a trip, the unit demonstration, and without simulation the E-stop,
# a held raise and the breakers by field input rows.
# Each of the three runs is a test of its own (a chassis each, on addresses of its own), so that
# ctest shares them out over the processors beside the other tests.
find_program(KZ_OPERATE_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
# The sanitizer build runs them several times slower.
if(KZ_SANITIZE)
  set(_kz_operate_timeout 1500)
else()
  set(_kz_operate_timeout 750)
endif()
foreach(_run sim demo field)
  add_test(NAME operate_chassis_${_run}
           COMMAND ${KZ_NETNS_TEST_PACE} ${KZ_OPERATE_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/operate_chassis_test.py
                   $<TARGET_FILE:kzchassis> ${PROJECT_SOURCE_DIR})
  set_tests_properties(operate_chassis_${_run} PROPERTIES LABELS operate TIMEOUT ${_kz_operate_timeout}
                       ENVIRONMENT OPERATE_RUNS=${_run} SKIP_RETURN_CODE 77)
endforeach()
# The longest tests: started first (ctest orders by cost). The demonstration runs some 500 s of
# the clock in test pace, the simulation some 290 s, the field run some 210 s.
set_tests_properties(operate_chassis_demo PROPERTIES COST 300)
set_tests_properties(operate_chassis_sim PROPERTIES COST 170)
set_tests_properties(operate_chassis_field PROPERTIES COST 130)
