# The main Modbus map, its scaling, the I/O configuration summary and the analog range copies, on
# the real program's sheets.
kz_logic_test(maps_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/maps_test.cpp)

# The map on the run command, through mbpoll, pymodbus and the service client; then on a
# configuration written with the tunables tool (valid, no configuration error) on which link 1
# takes writes and a written coil reaches the map on all three CPUs.
find_program(KZ_MAPS_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME maps_chassis_test
         COMMAND ${KZ_NETNS} ${KZ_MAPS_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/maps_chassis_test.py $<TARGET_FILE:kzchassis>
                 $<TARGET_FILE:kz_ee_settings>)
set_tests_properties(maps_chassis_test PROPERTIES LABELS maps TIMEOUT 180 SKIP_RETURN_CODE 77)

# The tool that writes the tunables file each CPU loads at start.
add_executable(kz_ee_settings ${CMAKE_CURRENT_LIST_DIR}/ee_settings.cpp)
target_link_libraries(kz_ee_settings PRIVATE kz_app_harness kz_app kz_platform Threads::Threads)
kz_no_fuzz_coverage(kz_ee_settings)
