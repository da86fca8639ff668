# Hardware channel blocks of the chassis I/O modules, the remote node channels, the actuator,
# chassis status and force blocks.
if(NOT TARGET kz_blocks)
  add_library(kz_blocks STATIC)
  target_include_directories(kz_blocks PUBLIC ${PROJECT_SOURCE_DIR})
endif()
target_sources(kz_blocks PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/channels/channels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/channels/channels_standins.cpp
  ${CMAKE_CURRENT_LIST_DIR}/channels/actuator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/channels/chassis_status.cpp
  ${CMAKE_CURRENT_LIST_DIR}/channels/remote.cpp
)
