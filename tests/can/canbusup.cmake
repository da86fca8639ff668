# Bus-up of the redundant distributed I/O networks, their slow status and settings, on the real
# application through the logic harness.
kz_logic_test(canbusup_test LABEL can SOURCES ${CMAKE_CURRENT_LIST_DIR}/canbusup_test.cpp)
