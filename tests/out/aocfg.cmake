kz_logic_test(aocfg_test LABEL out SOURCES ${CMAKE_CURRENT_LIST_DIR}/aocfg_test.cpp)
