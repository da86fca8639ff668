# Driver fault flags, the self-powered driver permissive, the probes' zero flags and 80 ms flags.
kz_logic_test(drvflags_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/drvflags_test.cpp)
