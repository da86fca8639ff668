# OS services layer, simulated disk namespace, wall clock and calendar.
target_sources(kz_platform PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/kzos.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simdisk.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/kztime.cpp)

# Stand-ins until their owners land: the clock-hook code replaces the TMR lock bracket, the
# application state and event code replaces the console messages.
target_sources(kz_platform PRIVATE
  ${PROJECT_SOURCE_DIR}/runtime/tmr/tmr_lock_standin.cpp
  ${PROJECT_SOURCE_DIR}/runtime/tmr/app_event_standin.cpp)
