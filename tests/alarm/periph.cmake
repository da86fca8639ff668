kz_logic_test(alarm_periph_test LABEL alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_periph_test.cpp)

# The simulator link on the run command through pymodbus: the four tables at their sizes, and a
# coil the simulator writes reaching all three CPUs while it polls. Disabled until the program
# declares the simulator port's block CHASSIS.PORT_SIM (port word, status, fault and peer
# address): without its port word the start-up opens no simulator port.
find_program(KZ_ALARM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME alarm_sim_chassis_test
         COMMAND ${KZ_ALARM_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/alarm_sim_chassis_test.py $<TARGET_FILE:kzchassis>)
set_tests_properties(alarm_sim_chassis_test PROPERTIES LABELS alarm TIMEOUT 120 SKIP_RETURN_CODE 77
                                                        DISABLED TRUE)
