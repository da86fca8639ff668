kz_logic_test(iactcal_test LABEL out SOURCES ${CMAKE_CURRENT_LIST_DIR}/iactcal_test.cpp)
# Three CPU processes of the real program with the simulated slot-6 modules: a calibration of
# actuator 1 channel A and its record across a restart.
kz_add_test(iactcal_chassis_test LABEL out TEST_PACE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/iactcal_chassis_test.cpp
  LIBS kz_app)
