# Time-outs of the operational rendezvous under the chassis: a late or frozen CPU removed by the
# other two, and the second window a rendezvous gives a mask it cannot act on.
kz_add_test(rendezvous_timing_test LABEL tmr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rendezvous_timing_test.cpp
  LIBS kz_tmr kz_platform)
