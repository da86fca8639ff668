kz_logic_test(aomod_test LABEL out SOURCES ${CMAKE_CURRENT_LIST_DIR}/aomod_test.cpp)
