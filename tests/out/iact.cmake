kz_logic_test(iact_test LABEL out SOURCES ${CMAKE_CURRENT_LIST_DIR}/iact_test.cpp)
# Three CPU processes of the real program with the simulated slot-6 modules.
kz_add_test(iact_chassis_test LABEL out
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/iact_chassis_test.cpp
  LIBS kz_app)
