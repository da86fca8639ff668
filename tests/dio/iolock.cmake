kz_logic_test(iolock_test LABEL dio SOURCES ${CMAKE_CURRENT_LIST_DIR}/iolock_test.cpp)
# Three CPU processes of the real program: the identity announcement when a CPU is lost.
kz_add_test(iolock_chassis_test LABEL dio TEST_PACE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/iolock_chassis_test.cpp
  LIBS kz_app)
