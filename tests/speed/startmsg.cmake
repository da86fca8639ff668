kz_logic_test(startmsg_test LABEL speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/startmsg_test.cpp)
