# The real program's application library under the logic harness.
kz_logic_test(app_program_test LABEL framework SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_program_test.cpp)
