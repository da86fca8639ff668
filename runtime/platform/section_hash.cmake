# The hashes of the replicated state (section_hash.h), in a library of their own compiled with
# the product's options and without fuzzing coverage: every simulated CPU of a lock-step test
# runs one over its section every tick, too often for the test programs' unoptimised options or
# for coverage counters. The platform links it, so every program has it.
add_library(kz_section_hash STATIC ${CMAKE_CURRENT_LIST_DIR}/section_hash.cpp)
target_include_directories(kz_section_hash PRIVATE ${PROJECT_SOURCE_DIR})
kz_no_fuzz_coverage(kz_section_hash)
target_link_libraries(kz_platform PUBLIC kz_section_hash)
