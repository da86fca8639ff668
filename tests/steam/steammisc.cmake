# Probe checks, remote-network settings, start timing, the power-up completion and the other
# small signals of the steam chunks, on the real program's sheets.
kz_logic_test(steammisc_test LABEL steam SOURCES ${CMAKE_CURRENT_LIST_DIR}/steammisc_test.cpp)
