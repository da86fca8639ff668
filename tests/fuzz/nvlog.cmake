# The NV log reader, over the persistence tests' application.
kz_fuzz_target(nvlog SOURCES ${CMAKE_CURRENT_LIST_DIR}/nvlog_fuzz.cpp LIBS persist_fx_app)
