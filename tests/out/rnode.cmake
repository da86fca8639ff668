kz_logic_test(rnode_test LABEL out SOURCES ${CMAKE_CURRENT_LIST_DIR}/rnode_test.cpp)
