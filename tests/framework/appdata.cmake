# Tests of the application data model: generator, tables, lookup, start-up and the logic harness.
# Each fixture folder is generated into a library of its own, so no test depends on which
# application sheets exist.
set(_fx ${CMAKE_CURRENT_LIST_DIR}/fixtures)
kz_appgen_library(appdata_fx_example DIRS ${_fx}/example LIBS kz_blocks)
kz_appgen_library(appdata_fx_tables DIRS ${_fx}/tables)
kz_appgen_library(appdata_fx_empty DIRS ${_fx}/empty)
set(_harness ${CMAKE_CURRENT_LIST_DIR}/harness/logic_harness.cpp)

kz_add_test(appdata_example_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/appdata_example_test.cpp ${_harness}
  LIBS appdata_fx_example kz_platform)
kz_add_test(appdata_tables_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/appdata_tables_test.cpp ${_harness}
  LIBS appdata_fx_tables kz_platform)
kz_add_test(appdata_empty_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/appdata_empty_test.cpp ${_harness}
  LIBS appdata_fx_empty kz_platform)
kz_add_test(appgen_errors_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/appgen_errors_test.cpp)
add_dependencies(appgen_errors_test appgen)
target_compile_definitions(appgen_errors_test PRIVATE APPGEN_EXE="$<TARGET_FILE:appgen>")

# A step that uses a misspelt name must not compile: the library is left out of the normal
# build and a test builds it, expecting the compiler to name the misspelt handle (g++ or clang
# wording).
kz_appgen_library(appdata_fx_misspelt DIRS ${_fx}/misspelt)
set_target_properties(appdata_fx_misspelt PROPERTIES EXCLUDE_FROM_ALL TRUE)
add_test(NAME appdata_misspelt_name_fails
  COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target appdata_fx_misspelt)
set_tests_properties(appdata_misspelt_name_fails PROPERTIES
  PASS_REGULAR_EXPRESSION "A_NAM[^ ]* is not a member|no member named 'A_NAM'" LABELS framework TIMEOUT 120)
