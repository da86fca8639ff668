# The generator's steps (appgen_steps: its sources but main) linked into a test, to build several
# applications in one process.
find_package(ZLIB REQUIRED)   # imported targets the generator links are seen per folder
kz_add_test(appgen_rebuild_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/appgen_rebuild_test.cpp
  LIBS appgen_steps)
target_include_directories(appgen_rebuild_test PRIVATE ${PROJECT_SOURCE_DIR})
