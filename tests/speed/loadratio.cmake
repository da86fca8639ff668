kz_logic_test(loadratio_test LABEL speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/loadratio_test.cpp)
