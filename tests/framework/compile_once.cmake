# Each source file is compiled once per build, but the few that read one application's own
# section layout (cmake/app_bound_sources.txt), which are compiled once per application.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME compile_once
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/tools/compile_once.py
          ${PROJECT_BINARY_DIR}/compile_commands.json ${PROJECT_SOURCE_DIR}/cmake/app_bound_sources.txt
          ${PROJECT_SOURCE_DIR})
add_test(NAME compile_once_cases
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/tools/compile_once_test.py)
set_tests_properties(compile_once compile_once_cases PROPERTIES LABELS build TIMEOUT 60)
