# The main alarm latch and the distributed I/O alarm and trip latches on the real program's
# sheets, their event-log lines read back as CSV.
kz_logic_test(canlatch_test LABEL can SOURCES ${CMAKE_CURRENT_LIST_DIR}/canlatch_test.cpp)
# The three CPUs of the chassis running the main alarm latch.
kz_add_test(canlatch_chassis_test LABEL can TIMEOUT 120
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/canlatch_chassis_test.cpp
  LIBS kz_app kz_platform)
