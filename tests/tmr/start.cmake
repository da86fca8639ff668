# Module start and stop, scheduler and clock path: three CPU processes under the chassis, on an
# empty application of its own.
kz_appgen_library(start_fx_app DIRS ${CMAKE_CURRENT_LIST_DIR}/start_fixture)
kz_start_module(start_fx_app)
kz_add_test(start_test LABEL tmr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/start_test.cpp
  LIBS start_fx_app)
kz_add_test(start_rules_test LABEL tmr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/start_rules_test.cpp
  LIBS kz_tmr kz_platform)
