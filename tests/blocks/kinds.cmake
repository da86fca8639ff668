# The channel, remote-node, actuator, redundancy and custom block kinds declared in
# runtime/blocks: a fixture sheet per group that instantiates every kind, and a harness test
# that runs some of them through their runtime functions with the declared pins.
if(COMMAND kz_appgen_library)
  kz_appgen_library(blocks_kinds_fx
    DIRS ${CMAKE_CURRENT_LIST_DIR}/fixtures/kinds
    KINDS ${PROJECT_SOURCE_DIR}/runtime/blocks
    LIBS kz_blocks)
  kz_logic_harness(blocks_kinds_fx)
  kz_add_test(blocks_kinds_sheet_test LABEL blocks
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/kinds_sheet_test.cpp
    LIBS blocks_kinds_fx_harness kz_platform)
endif()
