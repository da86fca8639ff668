# The section hash of the lock-step tests and benchmarks, in a library of its own compiled with
# the product's options: every simulated CPU runs it over its section every tick, too often for
# the test programs' unoptimised options. Every test program links it (kz_add_test).
add_library(kz_section_hash STATIC ${CMAKE_CURRENT_LIST_DIR}/section_hash.cpp)
target_include_directories(kz_section_hash PRIVATE ${PROJECT_SOURCE_DIR})
kz_no_fuzz_coverage(kz_section_hash)
