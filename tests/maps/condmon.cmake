# Condition monitoring, run-hour totals, the trend logger's triggers and the start-temperature
# estimate, on the real program's sheets.
kz_logic_test(condmon_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/condmon_test.cpp)

# The NV log of the three CPUs on the run command: values loaded, a rejoined CPU's own file,
# a restart 10 hours later.
find_program(KZ_CONDMON_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME condmon_chassis_test
         COMMAND ${KZ_NETNS_TEST_PACE} ${KZ_CONDMON_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/condmon_chassis_test.py $<TARGET_FILE:kzchassis>)
set_tests_properties(condmon_chassis_test PROPERTIES LABELS maps TIMEOUT 180)

# The NV log keeps the three CPUs' section hashes equal through a rejoin, the next start and a
# CPU whose file is missing, default or damaged; its files as the format says.
add_test(NAME nvlog_sections_chassis_test
         COMMAND ${KZ_NETNS_TEST_PACE} ${KZ_CONDMON_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/nvlog_sections_chassis_test.py $<TARGET_FILE:kzchassis>)
set_tests_properties(nvlog_sections_chassis_test PROPERTIES LABELS maps TIMEOUT 600)
# Long tests start first (ctest orders by cost).
set_tests_properties(nvlog_sections_chassis_test PROPERTIES COST 75)
set_tests_properties(condmon_chassis_test PROPERTIES COST 55)
set_tests_properties(condmon_test PROPERTIES COST 50)
