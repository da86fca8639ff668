kz_logic_test(aichan_test LABEL ai SOURCES ${CMAKE_CURRENT_LIST_DIR}/aichan_test.cpp)
