# The frame of the remote-node configuration chunks: chunk order and rendezvous, the sampled
# configuration tunable and a configuration block cut between two chunks, on a fixture with
# the real block catalogue; the instance table on the real program.
kz_appgen_library(rnode_fx DIRS ${CMAKE_CURRENT_LIST_DIR}/fixtures/frame KINDS ${PROJECT_SOURCE_DIR}/runtime/blocks LIBS kz_blocks)
kz_logic_harness(rnode_fx)
kz_add_test(rnode_frame_test LABEL rnode
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rnode_frame_test.cpp
  LIBS rnode_fx_harness kz_platform)
# The test records the rendezvous calls of the chunks through a wrapper of the rendezvous.
target_link_options(rnode_frame_test PRIVATE -Wl,--wrap=_Z8x_rdzvouv)
kz_logic_test(rnode_names_test LABEL rnode SOURCES ${CMAKE_CURRENT_LIST_DIR}/rnode_names_test.cpp)
# The same chunks on three CPU processes with the real rendezvous: a CPU that stops before
# chunk 181 is removed there.
kz_add_test(rnode_chassis_test LABEL rnode
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rnode_chassis_test.cpp
  LIBS rnode_fx kz_tmr kz_platform)
