# The generator's steps (its sources but main) linked into a test, to build several
# applications in one process.
get_target_property(_appgen_sources appgen SOURCES)
get_target_property(_appgen_libs appgen LINK_LIBRARIES)
find_package(ZLIB REQUIRED)   # imported targets the generator links are seen per folder
list(FILTER _appgen_sources EXCLUDE REGEX "/main\\.cpp$")
kz_add_test(appgen_rebuild_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/appgen_rebuild_test.cpp ${_appgen_sources}
  LIBS ${_appgen_libs})
target_include_directories(appgen_rebuild_test PRIVATE ${PROJECT_SOURCE_DIR})
