# The HP valve demand path, the LP and HP2 actuator settings, manual valve demand, the
# load-rejection demand and load-sharing settings, on the real program's sheets.
kz_logic_test(hpvalve_test LABEL steam SOURCES ${CMAKE_CURRENT_LIST_DIR}/hpvalve_test.cpp)
