# Process-control feature flags and checks, and the steam-map and extraction checks, on the real
# program's sheets.
kz_logic_test(cfgprocess_test LABEL cfgchk
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cfgprocess_test.cpp)
