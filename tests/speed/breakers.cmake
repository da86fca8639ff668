kz_logic_test(breakers_test LABEL speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/breakers_test.cpp)
