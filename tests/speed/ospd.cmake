kz_logic_test(ospd_test LABEL speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/ospd_test.cpp)
