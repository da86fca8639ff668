# Tests of the control blocks.
kz_add_test(pid2_test LABEL blocks SOURCES ${CMAKE_CURRENT_LIST_DIR}/pid2_test.cpp LIBS kz_blocks)
kz_add_test(tune_test LABEL blocks SOURCES ${CMAKE_CURRENT_LIST_DIR}/tune_test.cpp LIBS kz_blocks)
kz_add_test(tuning_events_test LABEL blocks
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tuning_events_test.cpp LIBS kz_blocks)
kz_add_test(ratiolim_test LABEL blocks
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ratiolim_test.cpp LIBS kz_blocks)
kz_add_test(pid_opti_test LABEL blocks
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pid_opti_test.cpp LIBS kz_blocks)
