# The entry lists of the main Modbus map, every entry, on the real program's sheets.
kz_logic_test(mblists_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/mblists_test.cpp)
