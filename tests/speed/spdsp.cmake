kz_logic_test(spdsp_test LABEL speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/spdsp_test.cpp)
