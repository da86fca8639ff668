# The run command's fault rows, and the run command itself against outside readers.
kz_add_test(chassis_faults_test LABEL kzchassis
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chassis_faults_test.cpp
  LIBS kz_chassis_faults)

find_program(KZ_RUN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
# The cases whose chassis runs in test pace most of their time keep a processor busy.
set(_kz_run_test_pace can_log fault_run fault_hold event_date running_stop skew_scan_test)
foreach(_case port_taken low_ports bad_fault can_log fault_run fault_hold side_by_side event_date held_clock pickup_stop
              running_stop held_cpu_test held_cpu_real keep_waiting held_host skew_scan_test skew_scan_real)
  if(_case IN_LIST _kz_run_test_pace)
    set(_launcher ${KZ_NETNS_TEST_PACE})
  else()
    set(_launcher ${KZ_NETNS})
  endif()
  add_test(NAME kzchassis_${_case}
           COMMAND ${_launcher} ${KZ_RUN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/kzchassis_test.py $<TARGET_FILE:kzchassis> ${_case})
  set_tests_properties(kzchassis_${_case} PROPERTIES LABELS kzchassis TIMEOUT 300 SKIP_RETURN_CODE 77)
endforeach()

# A console that takes nothing for 15 s (real pace, a 45 s run) holds no CPU.
add_test(NAME kzchassis_console_paused
         COMMAND ${KZ_NETNS} ${KZ_RUN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/console_pause_test.py $<TARGET_FILE:kzchassis>)
set_tests_properties(kzchassis_console_paused PROPERTIES LABELS kzchassis TIMEOUT 300 SKIP_RETURN_CODE 77 COST 50)

# Simulation mode, field inputs and settings of the run command, and its refusals of bad input.
foreach(_case bad_input sim_mode field_input settings_all settings_limits contacts)
  add_test(NAME kzchassis_${_case}
           COMMAND ${KZ_NETNS_TEST_PACE} ${KZ_RUN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/kzchassis_inputs_test.py $<TARGET_FILE:kzchassis> ${_case})
  set_tests_properties(kzchassis_${_case} PROPERTIES LABELS kzchassis TIMEOUT 300)
endforeach()

kz_add_test(service_keys_test LABEL kzchassis
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/service_keys_test.cpp
  LIBS kz_service_keys)
# Long tests start first (ctest orders by cost).
set_tests_properties(kzchassis_field_input PROPERTIES COST 40)
set_tests_properties(kzchassis_fault_run PROPERTIES COST 27)
set_tests_properties(kzchassis_keep_waiting PROPERTIES COST 12)
set_tests_properties(kzchassis_pickup_stop PROPERTIES COST 35)
# The skew scans run some 15 s of the clock in lock-step: a few seconds on a free host, over
# 200 s on two processors that busy loops also load (each turn waits for a time slice).
set_tests_properties(kzchassis_skew_scan_test kzchassis_skew_scan_real PROPERTIES TIMEOUT 1000)
