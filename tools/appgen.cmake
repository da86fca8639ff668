# The application generator: a host tool that the build runs to turn the sheet declarations
# into the pools, handles and tables (see docs/appdata-guide.md).
# Its steps (all but main) are the library appgen_steps, which the generator's own tests link too.
add_library(appgen_steps STATIC
  ${CMAKE_CURRENT_LIST_DIR}/appgen/parse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/appgen/build.cpp
  ${CMAKE_CURRENT_LIST_DIR}/appgen/chunks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/appgen/emit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/appgen/report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/appgen/wiring.cpp
  ${CMAKE_CURRENT_LIST_DIR}/appgen/sid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/appgen/tables.cpp)
# The service interface definition is compressed with the system's zlib.
find_package(ZLIB REQUIRED)
target_link_libraries(appgen_steps PUBLIC ZLIB::ZLIB)
target_include_directories(appgen_steps PUBLIC ${PROJECT_SOURCE_DIR})
add_executable(appgen ${CMAKE_CURRENT_LIST_DIR}/appgen/main.cpp)
target_link_libraries(appgen PRIVATE appgen_steps)
# The generator runs at build time on every change of a declaration: keep it fast even in a
# sanitizer build.
target_compile_options(appgen_steps PRIVATE -O2)
target_compile_options(appgen PRIVATE -O2)
# Line tables only: a host tool's backtrace needs no more, and full debug information took a
# quarter of its compile with g++, and with clang nearly a third (its sources are among the
# build's largest).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(appgen_steps PRIVATE -g1)
  target_compile_options(appgen PRIVATE -g1)
endif()
