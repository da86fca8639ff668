# The inlined block catalogue: plain per-type step functions over an instance's pool slots.
if(NOT TARGET kz_blocks)
  add_library(kz_blocks STATIC)
  target_include_directories(kz_blocks PUBLIC ${PROJECT_SOURCE_DIR})
endif()
target_sources(kz_blocks PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/catalogue/logic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/catalogue/timers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/catalogue/filters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/catalogue/alarms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/catalogue/sfc.cpp
)
# The time-value blocks break a time down with the platform's calendar (tohms).
target_link_libraries(kz_blocks PUBLIC kz_platform)
