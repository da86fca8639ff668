# The user-block instances of the application under their numbers, in every table that names them.
kz_logic_test(ubnum_test LABEL framework SOURCES ${CMAKE_CURRENT_LIST_DIR}/ubnum_test.cpp)
