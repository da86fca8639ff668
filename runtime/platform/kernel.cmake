# The simulated kernel, the virtual clock and the chassis.
target_sources(kz_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/kernel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chassis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/console.cpp)
# Task fibers switch with Boost.Context's machine-context switch (no system call per switch).
find_package(Boost 1.74 REQUIRED COMPONENTS context)
target_link_libraries(kz_platform PUBLIC Boost::context)
