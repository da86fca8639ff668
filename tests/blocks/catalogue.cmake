# Tests of the inlined block catalogue: one file per family, and a sheet fixture that uses the
# catalogue's kinds through the generator and the logic harness.
kz_add_test(blocks_catalogue_test LABEL blocks
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_logic_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_timers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_filters_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_alarms_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_sfc_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_tunables_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_edges_test.cpp
  LIBS kz_blocks kz_platform)

if(COMMAND kz_appgen_library)
  kz_appgen_library(blocks_catalogue_fx
    DIRS ${CMAKE_CURRENT_LIST_DIR}/fixtures/catalogue
    KINDS ${PROJECT_SOURCE_DIR}/runtime/blocks
    LIBS kz_blocks)
  kz_logic_harness(blocks_catalogue_fx)
  kz_add_test(blocks_catalogue_sheet_test LABEL blocks
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalogue_sheet_test.cpp
    LIBS blocks_catalogue_fx_harness kz_platform)
endif()
