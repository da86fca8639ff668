# The main Modbus map, its scaling, the I/O configuration summary and the analog range copies, on
# the real program's sheets.
kz_logic_test(maps_test LABEL maps SOURCES ${CMAKE_CURRENT_LIST_DIR}/maps_test.cpp)
