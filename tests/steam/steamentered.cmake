# Entered process setpoints: operator and Modbus go-tos, the Modbus scales, the inlet tuner
# status decode and the initial admission share, on the real program's sheets.
kz_logic_test(steamentered_test LABEL steam SOURCES ${CMAKE_CURRENT_LIST_DIR}/steamentered_test.cpp)

# A Modbus master's write of the extraction entered setpoint on the run command: mbpoll on link 1
# of CPU A, the go-to seen on all three CPUs through the service client.
find_program(KZ_STEAM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME steamentered_chassis_test
         COMMAND ${KZ_NETNS} ${KZ_STEAM_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/steamentered_chassis_test.py $<TARGET_FILE:kzchassis>
                 $<TARGET_FILE:kz_ee_settings>)
set_tests_properties(steamentered_chassis_test PROPERTIES LABELS steam TIMEOUT 120 SKIP_RETURN_CODE 77)
