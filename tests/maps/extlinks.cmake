# The synchroniser link (link supervision, decoding, scale codes, commands) and the session and
# display mode status, on the real program's sheets.
kz_logic_test(extlinks_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/extlinks_test.cpp)

# The synchroniser link on the run command: pymodbus as the device, the decoded values on the
# three CPUs, and the link fault with its held and fault values once the device stops.
find_program(KZ_EXTLINKS_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME synclink_chassis_test
         COMMAND ${KZ_NETNS} ${KZ_EXTLINKS_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/synclink_chassis_test.py $<TARGET_FILE:kzchassis>
                 $<TARGET_FILE:kz_ee_settings>)
set_tests_properties(synclink_chassis_test PROPERTIES LABELS maps TIMEOUT 120 SKIP_RETURN_CODE 77)
