# The plant simulator, the switch into simulation with its alarm, the demonstration's commands
# and the training setpoint, on the real program's sheets.
kz_logic_test(mapssim_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/mapssim_test.cpp)
