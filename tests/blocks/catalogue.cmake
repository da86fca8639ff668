# Tests of the inlined block catalogue, one file per family.
kz_add_test(blocks_catalogue_test LABEL blocks
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_logic_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_timers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_filters_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_alarms_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_sfc_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_tunables_test.cpp
  LIBS kz_blocks kz_platform)
