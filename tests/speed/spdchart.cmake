kz_logic_test(spdchart_test LABEL speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/spdchart_test.cpp)
