kz_logic_test(loadchart_test LABEL speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/loadchart_test.cpp)
