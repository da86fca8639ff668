# The hashes of replicated state (runtime/platform/section_hash.h).
kz_add_test(section_hash_test LABEL platform
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/section_hash_test.cpp
  LIBS kz_platform)
