# Modbus port settings, link alarms, coil commands, calibration permissives and the global reset,
# on the real program's sheets.
kz_logic_test(links_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/links_test.cpp)
