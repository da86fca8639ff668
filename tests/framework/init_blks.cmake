# The block initialisation on one local CPU: the order of its steps, the tasks it starts, the
# port pins, CAN and the hooks beside it, over a small fixture application of its own.
kz_appgen_library(initb_fx DIRS ${CMAKE_CURRENT_LIST_DIR}/fixtures/initb)
kz_start_module(initb_fx)
kz_add_test(init_blks_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/init_blks_test.cpp
  LIBS initb_fx)
