# Controller gain copies, valve-driver flags and offsets, serial-port use and the device links'
# settings, on the real application sheets.
kz_logic_test(dcfgchunks_test LABEL dcfg SOURCES ${CMAKE_CURRENT_LIST_DIR}/dcfgchunks_test.cpp)
