kz_logic_test(aocfg_test LABEL out SOURCES ${CMAKE_CURRENT_LIST_DIR}/aocfg_test.cpp)
# An operator command written through the TMR message queue under the chassis (three CPU
# processes of the real program).
kz_add_test(aocfg_chassis_test LABEL out
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/aocfg_chassis_test.cpp
  LIBS kz_app)
