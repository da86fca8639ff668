# Entered process setpoints: operator and Modbus go-tos, the Modbus scales, the inlet tuner
# status decode and the initial admission share, on the real program's sheets.
kz_logic_test(steamentered_test LABEL steam SOURCES ${CMAKE_CURRENT_LIST_DIR}/steamentered_test.cpp)
