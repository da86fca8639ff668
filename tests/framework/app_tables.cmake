# The real program's generated tables as the service tools and the data logger use them.
kz_logic_test(app_tables_test LABEL framework SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_tables_test.cpp)
