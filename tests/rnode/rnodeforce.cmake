# Configuration and forcing of the remote analog outputs and the servo demands, on the real program.
kz_logic_test(rnodeforce_test LABEL rnode SOURCES ${CMAKE_CURRENT_LIST_DIR}/rnodeforce_test.cpp)
