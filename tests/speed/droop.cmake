# Speed droop, the kW load hold, the droop setpoint, the frequency test, the speed control
# texts and standstill detection, on the real program's sheets.
kz_logic_test(droop_test LABEL speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/droop_test.cpp)
set_tests_properties(droop_test PROPERTIES COST 48)   # long: started first
