# The interface input sheets, the alarm list for the Modbus map, the companion-control tags and
# the actuator kit's tags, on the real program's sheets.
kz_logic_test(ifacein_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/ifacein_test.cpp)
