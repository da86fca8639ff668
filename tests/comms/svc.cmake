# The service protocol on a fixture application of its own (one item of every served kind).
# Tests with an outside client (Python over TCP and a pty) run the chassis in real pace.
find_package(Python3 COMPONENTS Interpreter)
kz_appgen_library(svc_fx DIRS ${CMAKE_CURRENT_LIST_DIR}/fixtures/svc KINDS ${PROJECT_SOURCE_DIR}/runtime/blocks)
kz_start_module(svc_fx)

find_package(ZLIB REQUIRED)
kz_add_test(svc_core_test LABEL comms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/svc_core_test.cpp
  LIBS svc_fx ZLIB::ZLIB)
set_tests_properties(svc_core_test PROPERTIES FIXTURES_SETUP svc_sid_file)
# The definition that svc_core_test paged out, checked with gzip, xmllint and Python.
add_test(NAME svc_sid_check
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_sid.py
          ${CMAKE_CURRENT_BINARY_DIR}/sid_read.gz ${CMAKE_CURRENT_BINARY_DIR}/sid_read.count)
set_tests_properties(svc_sid_check PROPERTIES LABELS comms FIXTURES_REQUIRED svc_sid_file TIMEOUT 60)
kz_add_test(svc_write_test LABEL comms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/svc_write_test.cpp
  LIBS svc_fx)
