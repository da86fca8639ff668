# OS services layer, simulated disk namespace, wall clock and calendar.
target_sources(kz_platform PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/kzos.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simdisk.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/kztime.cpp)

