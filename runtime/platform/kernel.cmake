# The simulated kernel, the virtual clock and the chassis.
target_sources(kz_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/kernel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chassis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fault_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fd_calls.cpp)
# Task fibers switch with Boost.Context's machine-context switch (no system call per switch).
find_package(Boost 1.74 REQUIRED COMPONENTS context)
target_link_libraries(kz_platform PUBLIC Boost::context)
# Every fd call of a program that links the platform is counted on its way to the C library
# (fd_calls.cpp): a CPU then looks at its waiting fds only when something may have changed.
# The first --undefined pulls the counting wrappers in wherever the platform is linked.
set(_kz_fd_calls read write readv writev recv recvfrom recvmsg send sendto sendmsg connect
    accept accept4 listen shutdown close dup2 dup3)
list(TRANSFORM _kz_fd_calls PREPEND "LINKER:--wrap=")
target_link_options(kz_platform INTERFACE "LINKER:--undefined=__wrap_write" ${_kz_fd_calls})
