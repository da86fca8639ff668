# Tests of the redundancy managers, the relay test, the analog output redundancy, the chassis
# clock vote, the custom code blocks and the latched-event access.
kz_add_test(blocks_redundancy_test LABEL blocks
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/a_3_rm_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/t_3_rm_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ftr_relay_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/aormdvr_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/custom_blocks_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/latch_ae_access_test.cpp
  LIBS kz_blocks)

# The chassis clock vote on three CPU processes under the chassis, with the real voters.
kz_add_test(blocks_clock_three_cpu_test LABEL blocks
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/t_3_rm_three_cpu_test.cpp
  LIBS kz_blocks kz_tmr kz_platform)
