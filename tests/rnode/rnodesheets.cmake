# The sheet tails of the first remote-node configuration chunk (LP valve-limit flags, the blink
# reset loop, option texts, test switches, empty custom code calls) and the slow tails of the map
# display and of two optimiser supervisions, on the real program's sheets.
kz_logic_test(rnodesheets_test LABEL rnode SOURCES ${CMAKE_CURRENT_LIST_DIR}/rnodesheets_test.cpp)
