# The lookup by name, over the table tests' application (user-block instances and aliases).
kz_fuzz_target(name_lookup SOURCES ${CMAKE_CURRENT_LIST_DIR}/name_lookup_fuzz.cpp LIBS appdata_fx_tables kz_platform)
