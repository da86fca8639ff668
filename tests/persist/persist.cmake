# Persistence: EE tunables file, load and save, NV log, event log, on a small application of
# tunables of every saved type, run on one local CPU.
kz_appgen_library(persist_fx_app DIRS ${CMAKE_CURRENT_LIST_DIR}/fixtures/ee)
kz_start_module(persist_fx_app)
kz_add_test(persist_test LABEL persist
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/persist_test.cpp
  LIBS persist_fx_app)
kz_add_test(persist_chassis_test LABEL persist
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/persist_chassis_test.cpp
  LIBS persist_fx_app)
