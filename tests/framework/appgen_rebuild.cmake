# The generator's steps linked into a test, to build several applications in one process.
kz_add_test(appgen_rebuild_test LABEL framework
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/appgen_rebuild_test.cpp
    ${PROJECT_SOURCE_DIR}/tools/appgen/parse.cpp ${PROJECT_SOURCE_DIR}/tools/appgen/build.cpp
    ${PROJECT_SOURCE_DIR}/tools/appgen/emit.cpp)
target_include_directories(appgen_rebuild_test PRIVATE ${PROJECT_SOURCE_DIR})
