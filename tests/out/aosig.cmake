kz_logic_test(aosig_test LABEL out SOURCES ${CMAKE_CURRENT_LIST_DIR}/aosig_test.cpp)
