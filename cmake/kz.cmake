# Helpers shared by every area of the tree.
#
# Each area directory includes every *.cmake fragment beside its CMakeLists.txt, so that a
# piece of work adds its sources and tests in a fragment of its own and no central file
# is edited.
macro(kz_include_fragments)
  file(GLOB _kz_frags CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  list(SORT _kz_frags)
  foreach(_f ${_kz_frags})
    include(${_f})
  endforeach()
endmacro()

# The launcher of every test that may bind a network address: it runs the test in a network
# namespace of its own where the machine allows one (tests/netns), so that parallel runs of two
# clones never meet. A test registered with add_test itself puts ${KZ_NETNS} before its command.
set(KZ_NETNS ${PROJECT_SOURCE_DIR}/tests/netns)
# The same for a test whose chassis runs in test pace most of its time (it keeps a processor
# busy): on a machine of two or three processors it also keeps to one of its own while one is
# free (tests/netns --one-processor). kz_add_test's TEST_PACE chooses it.
set(KZ_NETNS_TEST_PACE ${PROJECT_SOURCE_DIR}/tests/netns --one-processor)

# The compile options of the test programs' own sources (not the code they test).
function(kz_test_compile_options target)
  # Unoptimised, with line tables only: a failing check's backtrace needs no more, and full debug
  # info at -O2 made them the bulk of the build (at -O1 they took half as long again as now).
  # What a simulated CPU runs every tick is not compiled here (kz_section_hash).
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${target} PRIVATE -O0 -g1)
  endif()
  # In the sanitizer build likewise: the test's own checks unoptimised and without fuzzing
  # coverage (the code under test keeps both).
  if(KZ_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
    kz_no_fuzz_coverage(${target})
  endif()
endfunction()

# The test framework and the standard headers most tests include, parsed once per build into a
# precompiled header that every test program reuses: parsing them took more of a test's compile
# than the test itself. Compiled with the test programs' own options, so that it stays valid
# for each of them (where it is not, the compiler reads the headers themselves).
option(KZ_TEST_PCH "Precompile the test framework's headers once for every test program" ON)
function(kz_test_pch target)
  if(NOT KZ_TEST_PCH)
    return()
  endif()
  if(NOT TARGET kz_test_pch)
    set(src ${PROJECT_BINARY_DIR}/kz_test_pch.cpp)
    if(NOT EXISTS ${src})
      file(WRITE ${src} "// The precompiled header of the test programs is built from this target.\n")
    endif()
    add_library(kz_test_pch OBJECT ${src})
    target_link_libraries(kz_test_pch PRIVATE GTest::gtest Threads::Threads)
    kz_test_compile_options(kz_test_pch)
    target_precompile_headers(kz_test_pch PRIVATE
      <gtest/gtest.h> <algorithm> <array> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
      <functional> <limits> <string> <utility> <vector>)
  endif()
  target_precompile_headers(${target} REUSE_FROM kz_test_pch)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A test whose options differ still builds, reading the headers themselves. With the header
    # precompiled, g++ 12 inlines std::string differently in a test's own code and reports a
    # false array-bounds overflow in a concatenation (libstdc++'s known false positive): shown,
    # but not an error in the test programs.
    target_compile_options(${target} PRIVATE -Wno-error=invalid-pch -Wno-error=array-bounds)
  endif()
endfunction()

# kz_add_test(<name> LABEL <label> SOURCES <files...> LIBS <targets...> [TIMEOUT s] [ARGS args...]
#             [TEST_PACE])
# One GoogleTest binary, registered with CTest as one test carrying the label (ARGS: more
# arguments of that test, e.g. a --gtest_filter that leaves some cases to another test).
# TEST_PACE: its chassis runs in test pace most of its time (launched with KZ_NETNS_TEST_PACE).
function(kz_add_test name)
  cmake_parse_arguments(T "TEST_PACE" "LABEL;TIMEOUT" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  kz_test_compile_options(${name})
  kz_test_pch(${name})
  if(T_TEST_PACE)
    set(_launcher ${KZ_NETNS_TEST_PACE})
  else()
    set(_launcher ${KZ_NETNS})
  endif()
  add_test(NAME ${name} COMMAND ${_launcher} $<TARGET_FILE:${name}> --gtest_brief=1 ${T_ARGS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/fuzz.cmake)

# Each source is compiled once per build: the routines shared by every application library are
# compiled into object libraries that each application library takes whole. Only the sources
# named in app_bound_sources.txt, which read one application's generated section layout, are
# compiled into each application library (tests/tools/compile_once.py checks the rule).
set(_kz_bound_file ${CMAKE_CURRENT_LIST_DIR}/app_bound_sources.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_kz_bound_file})
file(STRINGS ${_kz_bound_file} _kz_bound REGEX "^[^#]")
set(KZ_APP_BOUND_SOURCES)
foreach(_b ${_kz_bound})
  string(STRIP "${_b}" _b)
  list(APPEND KZ_APP_BOUND_SOURCES ${PROJECT_SOURCE_DIR}/${_b})
endforeach()
set(KZ_APP_BOUND_SOURCES ${KZ_APP_BOUND_SOURCES} CACHE INTERNAL "sources compiled per application library")

# kz_split_app_bound(<per-library-var> <once-var> <sources...>)
# Splits sources into what each application library takes itself (the sources compiled against
# its own tables, and entries that are already objects of a library, $<TARGET_OBJECTS:...>)
# and the sources to compile once for all of them.
function(kz_split_app_bound bound_var shared_var)
  set(bound)
  set(shared)
  foreach(s ${ARGN})
    if(s IN_LIST KZ_APP_BOUND_SOURCES OR s MATCHES "^\\$<")
      list(APPEND bound ${s})
    else()
      list(APPEND shared ${s})
    endif()
  endforeach()
  set(${bound_var} ${bound} PARENT_SCOPE)
  set(${shared_var} ${shared} PARENT_SCOPE)
endfunction()

# kz_logic_harness(<app library>): the logic harness over that application, compiled once into
# the library <app library>_harness, which the application's tests link.
function(kz_logic_harness app)
  if(NOT TARGET ${app}_harness)
    add_library(${app}_harness STATIC ${PROJECT_SOURCE_DIR}/tests/framework/harness/logic_harness.cpp)
    target_link_libraries(${app}_harness PUBLIC ${app} kz_platform)
    kz_no_fuzz_coverage(${app}_harness)
  endif()
endfunction()

# kz_logic_test(<name> LABEL <label> SOURCES <files...> [LIBS <targets...>] [TIMEOUT s])
# A test of the real program's sheets: it links the application library itself (every sheet
# under app/logic, its steps compiled once) and the logic harness. A value another sheet
# produces is fed with LogicHarness::hold, so the test holds whether that producer exists yet
# or is still a placeholder. The harness is compiled once, into kz_app_harness.
function(kz_logic_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  set(_to)
  if(T_TIMEOUT)
    set(_to TIMEOUT ${T_TIMEOUT})
  endif()
  kz_logic_harness(kz_app)
  kz_add_test(${name} LABEL ${T_LABEL} ${_to}
    SOURCES ${T_SOURCES}
    LIBS kz_app_harness kz_app kz_platform ${T_LIBS})
  kz_no_fuzz_coverage(${name})
endfunction()
