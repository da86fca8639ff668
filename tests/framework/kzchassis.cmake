# The run command's fault rows, and the run command itself against outside readers.
kz_add_test(chassis_faults_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chassis_faults_test.cpp
  LIBS kz_chassis_faults)

find_program(KZ_RUN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
foreach(_case port_taken bad_fault can_log fault_run side_by_side event_date)
  add_test(NAME kzchassis_${_case}
           COMMAND ${KZ_NETNS} ${KZ_RUN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/kzchassis_test.py $<TARGET_FILE:kzchassis> ${_case})
  set_tests_properties(kzchassis_${_case} PROPERTIES LABELS framework TIMEOUT 300 SKIP_RETURN_CODE 77)
endforeach()
