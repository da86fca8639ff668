# A CPU process killed and started again rejoins through the module's own start: three CPU
# processes under the chassis, on the module start test's empty application.
kz_add_test(rejoin_e2e_test LABEL tmr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rejoin_e2e_test.cpp
  LIBS start_fx_app)
