# Tests of the control blocks.
kz_add_test(pid2_test LABEL blocks SOURCES ${CMAKE_CURRENT_LIST_DIR}/pid2_test.cpp LIBS kz_blocks)
