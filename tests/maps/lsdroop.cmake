# Load-sharing bias, speed-reference snap pulses, droop values and commands, on the real program's sheets.
kz_logic_test(lsdroop_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/lsdroop_test.cpp)
