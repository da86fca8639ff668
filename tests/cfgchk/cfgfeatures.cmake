# Feature decoding and the speed, start and critical-speed configuration checks, on the real
# program's sheets.
kz_logic_test(cfgfeatures_test LABEL cfgchk
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cfgfeatures_test.cpp ${CMAKE_CURRENT_LIST_DIR}/cfgspeed_test.cpp)
