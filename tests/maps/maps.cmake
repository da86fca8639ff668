# The main Modbus map, its scaling, the I/O configuration summary and the analog range copies, on
# the real program's sheets.
kz_logic_test(maps_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/maps_test.cpp)

# The map on the run command, through mbpoll, pymodbus and the service client.
find_program(KZ_MAPS_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME maps_chassis_test
         COMMAND ${KZ_MAPS_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/maps_chassis_test.py $<TARGET_FILE:kzchassis>)
set_tests_properties(maps_chassis_test PROPERTIES LABELS maps TIMEOUT 180 SKIP_RETURN_CODE 77)
