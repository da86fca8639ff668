kz_logic_test(loadreject_pass_test LABEL speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/loadreject_pass_test.cpp)
