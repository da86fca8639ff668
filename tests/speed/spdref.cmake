kz_logic_test(spdref_test LABEL speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/spdref_test.cpp)
