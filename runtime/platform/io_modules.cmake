# Register behaviour of the chassis I/O modules (ready, identity, reset, update counter).
target_sources(kz_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/io_modules.cpp)
