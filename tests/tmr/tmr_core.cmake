# TMR core: pure rules of the voters and codes, and three-CPU runs under the chassis.
kz_add_test(tmr_core_rules_test LABEL tmr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tmr_core_rules_test.cpp
  LIBS kz_tmr kz_platform)
kz_add_test(tmr_three_cpu_test LABEL tmr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tmr_three_cpu_test.cpp
  LIBS kz_tmr kz_platform)
