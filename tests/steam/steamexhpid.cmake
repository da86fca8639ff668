# The exhaust and inlet pressure controllers and the auxiliary controller's slow side, on the
# real program's sheets with the real optimising PID.
kz_logic_test(steamexhpid_test LABEL steam SOURCES ${CMAKE_CURRENT_LIST_DIR}/steamexhpid_test.cpp)
# The entered speed setpoint's critical bands and the exhaust settings of the alarm-text chunk.
kz_logic_test(steamentrsp_test LABEL steam SOURCES ${CMAKE_CURRENT_LIST_DIR}/steamentrsp_test.cpp)
set_tests_properties(steamentrsp_test PROPERTIES LABELS "steam;texts")
# The CPU-change abort of the exhaust optimiser under the chassis (three CPU processes, the real
# program).
kz_add_test(steamexhpid_chassis_test LABEL steam
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/steamexhpid_chassis_test.cpp
  LIBS kz_app)
