kz_logic_test(alarm_periph_test LABEL alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_periph_test.cpp)

# The simulator link on the run command through pymodbus: the four tables at their sizes, a
# coil the simulator writes reaching all three CPUs while it polls, and a sender other than the
# configured peer left unanswered.
find_program(KZ_ALARM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME alarm_sim_chassis_test
         COMMAND ${KZ_NETNS} ${KZ_ALARM_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/alarm_sim_chassis_test.py $<TARGET_FILE:kzchassis>)
set_tests_properties(alarm_sim_chassis_test PROPERTIES LABELS alarm TIMEOUT 120 SKIP_RETURN_CODE 77)
