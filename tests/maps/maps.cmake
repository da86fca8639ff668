# The main Modbus map, its scaling, the I/O configuration summary and the analog range copies, on
# the real program's sheets.
kz_logic_test(maps_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/maps_test.cpp)

# The map on the run command, through mbpoll, pymodbus and the service client.
find_program(KZ_MAPS_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME maps_chassis_test
         COMMAND ${KZ_MAPS_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/maps_chassis_test.py $<TARGET_FILE:kzchassis>)
set_tests_properties(maps_chassis_test PROPERTIES LABELS maps TIMEOUT 180 SKIP_RETURN_CODE 77)

# The tool that writes the tunables file each CPU loads at start. With it the same script starts
# the chassis on a valid configuration that lets link 1 write, and a written coil must reach the
# map on all three CPUs:
#   cmake --build build --target kz_ee_settings
#   python3 tests/maps/maps_chassis_test.py build/kzchassis build/tests/maps/kz_ee_settings
# Not a test yet: the start-mode selection the configuration check reads is not built, so "No
# Start Mode Configured" (configuration error 111) latches whatever the settings, the power-up
# release never comes and the map takes no write.
add_executable(kz_ee_settings EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/ee_settings.cpp)
target_link_libraries(kz_ee_settings PRIVATE kz_app_harness kz_app kz_platform Threads::Threads)
kz_no_fuzz_coverage(kz_ee_settings)
