# The main alarm latch and the distributed I/O alarm and trip latches on the real program's
# sheets, their event-log lines read back as CSV.
kz_logic_test(canlatch_test LABEL can SOURCES ${CMAKE_CURRENT_LIST_DIR}/canlatch_test.cpp)
