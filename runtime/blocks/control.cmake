# Control blocks: PID, optimising PID, ratio limiter, tuning conversions and tuning events.
if(NOT TARGET kz_blocks)
  add_library(kz_blocks STATIC)
  target_include_directories(kz_blocks PUBLIC ${PROJECT_SOURCE_DIR})
endif()
target_sources(kz_blocks PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pid2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tune.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tuning_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ratiolim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pid_opti.cpp
)
