kz_logic_test(rmtsp_test LABEL speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/rmtsp_test.cpp)
