kz_logic_test(aispeed_test LABEL ai SOURCES ${CMAKE_CURRENT_LIST_DIR}/aispeed_test.cpp)
# The three CPUs of the chassis with the simulated slot-3 modules.
kz_add_test(aispeed_chassis_test LABEL ai TIMEOUT 300 TEST_PACE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/aispeed_chassis_test.cpp
  LIBS kz_app)
