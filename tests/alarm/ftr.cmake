kz_logic_test(alarm_ftr_test LABEL alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_ftr_test.cpp)
# Three CPUs of the real program: a CPU restarted during a relay test receives the test records.
kz_add_test(alarm_ftr_chassis_test LABEL alarm TIMEOUT 120 TEST_PACE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_ftr_chassis_test.cpp
  LIBS kz_app kz_platform)
