# Channel function validity and duplicate checks of contact inputs, analog inputs, analog outputs
# and relays, on the real program's sheets.
kz_logic_test(cfgchan_test LABEL cfgchk
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cfgchan_test.cpp)
