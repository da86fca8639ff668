kz_logic_test(contacts_test LABEL dio SOURCES ${CMAKE_CURRENT_LIST_DIR}/contacts_test.cpp)
