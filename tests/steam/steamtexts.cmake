# The steam controllers' status and inhibit texts, general texts, relay-function flags, reset and
# acknowledge and the small setpoint-logic signals, on the real program's sheets.
kz_logic_test(steamtexts_test LABEL steam SOURCES ${CMAKE_CURRENT_LIST_DIR}/steamtexts_test.cpp)
