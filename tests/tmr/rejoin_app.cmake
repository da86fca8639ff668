# The rejoin of a killed CPU on an application whose optimising PID and analog vote keep their
# state in records placed by their record types (no placement keyword on the sheet): the same
# end-to-end test, whose section hashes then cover those records.
kz_appgen_library(rejoin_fx_app DIRS ${CMAKE_CURRENT_LIST_DIR}/rejoin_fixture
  KINDS ${PROJECT_SOURCE_DIR}/runtime/blocks LIBS kz_blocks)
kz_start_module(rejoin_fx_app)
kz_add_test(rejoin_app_e2e_test LABEL tmr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rejoin_e2e_test.cpp
  LIBS rejoin_fx_app)
