kz_logic_test(dcfg_test LABEL dio SOURCES ${CMAKE_CURRENT_LIST_DIR}/dcfg_test.cpp)
