kz_logic_test(aispeed_test LABEL ai SOURCES ${CMAKE_CURRENT_LIST_DIR}/aispeed_test.cpp)
