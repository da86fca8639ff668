# The interface output sheets, the speed and start status outputs and the interface-side
# control logic, on the real program's sheets.
kz_logic_test(ifaceout_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/ifaceout_test.cpp)
