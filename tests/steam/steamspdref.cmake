# Speed-reference inputs: the cascade controller, the feed-forward, the remote speed/load
# setpoint matching and the entered speed, load and Modbus speed setpoints, on the real
# program's sheets.
kz_logic_test(steamspdref_test LABEL steam SOURCES ${CMAKE_CURRENT_LIST_DIR}/steamspdref_test.cpp)
