# The EE tunables file reader, over the persistence tests' application (a tunable of every
# saved type).
kz_fuzz_target(ee_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/ee_file_fuzz.cpp LIBS persist_fx_app)
