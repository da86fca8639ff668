kz_logic_test(aosig_test LABEL out SOURCES ${CMAKE_CURRENT_LIST_DIR}/aosig_test.cpp)
# The real program under the chassis: a CPU killed and started again rejoins, and from then on
# the three CPUs' TMR sections (the output managers' records and the section demands with them)
# are equal at equal tick counts.
kz_add_test(aosig_rejoin_test LABEL out
  SOURCES ${PROJECT_SOURCE_DIR}/tests/tmr/rejoin_e2e_test.cpp
  LIBS kz_app)
