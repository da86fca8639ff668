# Valve driver types, the valve assignment checks and the CAN digital-driver checks, on the real
# program's sheets.
kz_logic_test(cfgvalves_test LABEL cfgchk
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cfgvalves_test.cpp)
