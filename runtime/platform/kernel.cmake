# The simulated kernel, the virtual clock and the chassis.
target_sources(kz_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/kernel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chassis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/console.cpp)
