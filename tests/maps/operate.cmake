# Running the turbine from the run command with the ready configuration, as a user would: the
# simulation started by Modbus coils and settling at minimum governor, a CPU killed at speed, the
# trend logger's file after a trip, the unit demonstration, and without simulation the E-stop,
# a held raise and the breakers by field input rows.
find_program(KZ_OPERATE_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME operate_chassis_test
         COMMAND ${KZ_NETNS} ${KZ_OPERATE_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/operate_chassis_test.py $<TARGET_FILE:kzchassis>
                 ${PROJECT_SOURCE_DIR})
# The longest test: started first (ctest orders by cost); the sanitizer build runs it several
# times slower.
if(KZ_SANITIZE)
  set(_kz_operate_timeout 3000)
else()
  set(_kz_operate_timeout 1500)
endif()
set_tests_properties(operate_chassis_test PROPERTIES LABELS operate TIMEOUT ${_kz_operate_timeout} COST 600
                     SKIP_RETURN_CODE 77)
