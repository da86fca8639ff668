# Tests of the application data model: generator, tables, lookup, start-up and the logic harness.
# Each fixture folder is generated into a library of its own, so no test depends on which
# application sheets exist.
set(_fx ${CMAKE_CURRENT_LIST_DIR}/fixtures)
kz_appgen_library(appdata_fx_example DIRS ${_fx}/example LIBS kz_blocks)
kz_appgen_library(appdata_fx_tables DIRS ${_fx}/tables)
kz_appgen_library(appdata_fx_empty DIRS ${_fx}/empty)
foreach(_fx_app appdata_fx_example appdata_fx_tables appdata_fx_empty)
  kz_logic_harness(${_fx_app})
endforeach()

kz_add_test(appdata_example_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/appdata_example_test.cpp
  LIBS appdata_fx_example_harness kz_platform)
kz_add_test(appdata_tables_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/appdata_tables_test.cpp
  LIBS appdata_fx_tables_harness kz_platform)
kz_add_test(appdata_empty_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/appdata_empty_test.cpp
  LIBS appdata_fx_empty_harness kz_platform)
# Generated instance tables: their entries and order, and a step that walks them.
kz_appgen_library(appdata_fx_instables DIRS ${_fx}/instables)
kz_logic_harness(appdata_fx_instables)
kz_add_test(appdata_instables_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/appdata_instables_test.cpp
  LIBS appdata_fx_instables_harness kz_platform)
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

# A kind's wire item that misspells a field of its struct must not compile either: the
# generated wiring names each field (fixtures/misspelt_wire: `tof` for `toff`).
kz_appgen_library(appdata_fx_misspelt_wire DIRS ${_fx}/misspelt_wire)
set_target_properties(appdata_fx_misspelt_wire PROPERTIES EXCLUDE_FROM_ALL TRUE)
add_test(NAME appdata_misspelt_wire_field_fails
  COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target appdata_fx_misspelt_wire)
set_tests_properties(appdata_misspelt_wire_field_fails PROPERTIES
  PASS_REGULAR_EXPRESSION "no non-static data member named [^ ]*tof|designator 'tof' does not refer to any field"
  LABELS framework TIMEOUT 120 RESOURCE_LOCK build_tree)

# The forms the sheets are written in: generated block wiring and record binding, ranges,
# folder reads, placement, event-latch tables, harness holds (fixtures/trial).
kz_appgen_library(appdata_fx_trial DIRS ${_fx}/trial KINDS ${PROJECT_SOURCE_DIR}/runtime/blocks LIBS kz_blocks)
kz_logic_harness(appdata_fx_trial)
kz_add_test(appdata_trial_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/appdata_trial_test.cpp
  LIBS appdata_fx_trial_harness kz_platform)

# A declaration change reaches the step files in the same build: a pin's new type must make
# the first build after the change fail (the sheet header is an output of the generator).
set(_stale ${CMAKE_CURRENT_BINARY_DIR}/stale_fx_src)
if(NOT EXISTS ${_stale}/STALE.sheet)
  file(MAKE_DIRECTORY ${_stale})
  file(WRITE ${_stale}/STALE.sheet "sheet STALE\nblock B Free R10\n  pin OUT_1 real\nstep R10 1 10 run\n")
  file(WRITE ${_stale}/stale.kinds "kind Free open\n")
  file(WRITE ${_stale}/stale.cpp
    "#include \"appgen/sheets/STALE.h\"\nnamespace app::STALE {\nvoid run() { float* p = B::OUT_1.addr(); *p = 1.0f; }\n}\n")
endif()
kz_appgen_library(appdata_fx_stale DIRS ${_stale})
set_target_properties(appdata_fx_stale PROPERTIES EXCLUDE_FROM_ALL TRUE)
add_test(NAME appdata_declaration_change_rebuilds_steps
  COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DSHEET=${_stale}/STALE.sheet
          -P ${CMAKE_CURRENT_LIST_DIR}/scripts/stale_header_test.cmake)
set_tests_properties(appdata_declaration_change_rebuilds_steps appdata_misspelt_name_fails PROPERTIES
  LABELS framework TIMEOUT 300 RESOURCE_LOCK build_tree)

add_test(NAME runtime_includes_no_app_header
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/scripts/layers_test.cmake)
# The same check against trees with one include planted across the floors.
add_test(NAME runtime_floors_catch_planted_includes
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/scripts/layers_planted_test.cmake)
set_tests_properties(runtime_includes_no_app_header runtime_floors_catch_planted_includes PROPERTIES LABELS framework)

kz_add_test(appgen_chunks_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/appgen_chunks_test.cpp)
add_dependencies(appgen_chunks_test appgen kz_app)
target_compile_definitions(appgen_chunks_test PRIVATE APPGEN_EXE="$<TARGET_FILE:appgen>"
  APP_REPORT="$<TARGET_FILE_DIR:kz_app>/kz_app_gen/appgen_report.txt")

# The application's service interface definition: the tools' names and the labels of coded settings.
find_package(Python3 COMPONENTS Interpreter)
add_test(NAME app_sid_test
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/app_sid_test.py
          $<TARGET_FILE_DIR:kz_app>/kz_app_gen/sid.xml.gz)
set_tests_properties(app_sid_test PROPERTIES LABELS framework TIMEOUT 60)
