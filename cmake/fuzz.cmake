# Fuzz harnesses of the parsers of outside input (see docs/fuzzing.md).
#
# kz_fuzz_target(<name> SOURCES <files...> [LIBS <targets...>])
#   One harness: its sources define LLVMFuzzerTestOneInput. Its inputs live in
#   tests/fuzz/<name>/: seed/ the starting corpus, regress/ every input that once failed.
#   Every build registers the test fuzz_<name> (label fuzz), which runs the harness once on
#   each of those inputs. With KZ_FUZZ the harness is a libFuzzer binary; with KZ_FUZZ_SECONDS
#   above 0 the test fuzz_<name>_run (label fuzz-run) also fuzzes it for that long, writing
#   whatever fails to tests/fuzz/<name>/regress/ and failing.
option(KZ_FUZZ "Link the fuzz harnesses with libFuzzer (clang, with KZ_SANITIZE)" OFF)
set(KZ_FUZZ_SECONDS 0 CACHE STRING "Seconds of fuzzing per harness in the fuzz-run tests (0: none)")
if(KZ_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT KZ_SANITIZE)
    message(FATAL_ERROR "KZ_FUZZ needs clang and KZ_SANITIZE=ON")
  endif()
  # Edge counters in all the code a harness reaches, not only in the harness: cheap to compile
  # and to run. The compare tracing that steers libFuzzer through a parser's checks costs far
  # more in both, so only the parsers themselves and the harnesses get it (KZ_FUZZ_PARSERS).
  set(KZ_FUZZ_COVERAGE -fsanitize-coverage=inline-8bit-counters,pc-table)
  add_compile_options(${KZ_FUZZ_COVERAGE})
endif()

# The sources that parse outside input, each read by a harness in tests/fuzz.
set(KZ_FUZZ_PARSERS
  app/framework/appdata_lookup.cpp
  app/framework/datalog_config.cpp
  app/framework/datalog_items.cpp
  app/kzchassis/field_inputs.cpp
  runtime/persist/ee_file.cpp
  runtime/persist/nvlog.cpp
  runtime/platform/serial.cpp
  runtime/platform/sockets.cpp
  runtime/tmr/tmr_msg.cpp)

# kz_fuzz_parsers_instrument(): full fuzzing coverage for the parsers, in every folder whose
# targets compile them (a source file's options are set per folder). Called once, after every
# folder has been added.
function(kz_fuzz_parsers_instrument)
  if(NOT KZ_FUZZ)
    return()
  endif()
  set(dirs ${PROJECT_SOURCE_DIR})
  set(all)
  while(dirs)
    list(POP_FRONT dirs d)
    list(APPEND all ${d})
    get_property(subs DIRECTORY ${d} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subs})
  endwhile()
  list(TRANSFORM KZ_FUZZ_PARSERS PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE files)
  set_source_files_properties(${files} DIRECTORY ${all} PROPERTIES COMPILE_OPTIONS -fsanitize=fuzzer-no-link)
endfunction()

# kz_no_fuzz_coverage(<targets...>): no coverage counters in these targets. For the real
# application and its logic tests, which no harness links: the counters would only slow down
# the sanitizer test runs of the whole program.
function(kz_no_fuzz_coverage)
  if(NOT KZ_FUZZ)
    return()
  endif()
  foreach(t ${ARGN})
    get_target_property(opts ${t} COMPILE_OPTIONS)
    if(opts)
      list(REMOVE_ITEM opts ${KZ_FUZZ_COVERAGE})
      set_target_properties(${t} PROPERTIES COMPILE_OPTIONS "${opts}")
    endif()
  endforeach()
endfunction()

function(kz_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  set(exe fuzz_${name})
  set(inputs ${PROJECT_SOURCE_DIR}/tests/fuzz/${name})
  if(KZ_FUZZ)
    add_executable(${exe} ${F_SOURCES})
    target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
    set(replay -runs=0 -timeout=10)   # libFuzzer: run every input of the folders given, then stop
  else()
    if(NOT TARGET kz_fuzz_replay)   # the replay driver, compiled once for every harness
      add_library(kz_fuzz_replay OBJECT ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
      target_include_directories(kz_fuzz_replay PRIVATE ${PROJECT_SOURCE_DIR})
    endif()
    add_executable(${exe} ${F_SOURCES} $<TARGET_OBJECTS:kz_fuzz_replay>)
  endif()
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${exe} PRIVATE ${F_LIBS} Threads::Threads)
  if(KZ_FUZZ)
    target_compile_options(${exe} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  add_test(NAME ${exe} COMMAND ${exe} ${replay} ${inputs})
  set_tests_properties(${exe} PROPERTIES LABELS fuzz TIMEOUT 300)
  if(KZ_FUZZ AND KZ_FUZZ_SECONDS GREATER 0)
    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${exe}_corpus)
    file(MAKE_DIRECTORY ${corpus} ${inputs}/regress)
    # New inputs go to the build folder; the tree's inputs are only read. -timeout: an input
    # that runs longer than that (seconds) is a finding too.
    add_test(NAME ${exe}_run COMMAND ${exe} -max_total_time=${KZ_FUZZ_SECONDS} -timeout=10
      -rss_limit_mb=2048 -close_fd_mask=3 -print_final_stats=1 -artifact_prefix=${inputs}/regress/ ${corpus} ${inputs})
    math(EXPR limit "${KZ_FUZZ_SECONDS} + 120")
    set_tests_properties(${exe}_run PROPERTIES LABELS fuzz-run TIMEOUT ${limit})
  endif()
endfunction()
