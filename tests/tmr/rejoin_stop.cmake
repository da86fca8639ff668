# A CPU killed and started again on the default configuration, then a normal stop: what the
# three CPUs report and log around the rejoin and the stop.
kz_add_test(rejoin_stop_test LABEL tmr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rejoin_stop_test.cpp
  LIBS kz_app)
