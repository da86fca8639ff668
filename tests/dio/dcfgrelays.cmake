# Relay output configuration: forcing, inversion, texts and function numbers of relay 1, the
# local relay blocks and the remote node's relay blocks, on the real application sheets.
kz_logic_test(dcfg_relays_test LABEL dcfg SOURCES ${CMAKE_CURRENT_LIST_DIR}/dcfg_relays_test.cpp)
set_tests_properties(dcfg_relays_test PROPERTIES LABELS "dcfg;rnode")
