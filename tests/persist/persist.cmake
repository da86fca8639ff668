# Persistence: EE tunables file, load and save, NV log, event log, on a small application of
# tunables of every saved type, run on one local CPU.
kz_appgen_library(persist_fx_app DIRS ${CMAKE_CURRENT_LIST_DIR}/fixtures/ee)
kz_start_module(persist_fx_app)
kz_add_test(persist_test LABEL persist
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/persist_test.cpp
  LIBS persist_fx_app)
kz_add_test(persist_chassis_test LABEL persist TEST_PACE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/persist_chassis_test.cpp
  LIBS persist_fx_app)
# The condition-monitoring counts across a stop and a start of the run command: a demonstration
# run with CPU B killed and restarted at speed and two trips, then a start on the same run folder.
find_program(KZ_PERSIST_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME nvlog_restart_chassis_test
         COMMAND ${KZ_NETNS_TEST_PACE} ${KZ_PERSIST_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/nvlog_restart_chassis_test.py
                 $<TARGET_FILE:kzchassis> ${PROJECT_SOURCE_DIR})
if(KZ_SANITIZE)
  set(_kz_nvlog_restart_timeout 1500)
else()
  set(_kz_nvlog_restart_timeout 600)
endif()
set_tests_properties(nvlog_restart_chassis_test PROPERTIES LABELS persist TIMEOUT ${_kz_nvlog_restart_timeout}
                     COST 120)
# A saved tunable across a Ctrl-C soon after the save: kzsvc write and save, SIGINT to the run
# command at a few delays (real and test pace), each CPU's EE file against the stop's lines and
# exit code, the value read on A, B and C at the next start. The table in two halves, which run
# side by side: the ways a stop keeps a save, and the ways it loses one (a second Ctrl-C, a
# pickup, a full disk).
add_test(NAME save_stop_chassis_test
         COMMAND ${KZ_NETNS} ${KZ_PERSIST_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/save_stop_chassis_test.py
                 $<TARGET_FILE:kzchassis> ${PROJECT_SOURCE_DIR} kept)
add_test(NAME save_stop_lost_chassis_test
         COMMAND ${KZ_NETNS} ${KZ_PERSIST_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/save_stop_chassis_test.py
                 $<TARGET_FILE:kzchassis> ${PROJECT_SOURCE_DIR} lost)
set_tests_properties(save_stop_chassis_test save_stop_lost_chassis_test PROPERTIES LABELS persist TIMEOUT 900
                     COST 160)
# The pacing of a save of the whole application's tunables, while running and in the stop.
kz_logic_test(ee_pacing_test LABEL persist SOURCES ${CMAKE_CURRENT_LIST_DIR}/ee_pacing_test.cpp)
