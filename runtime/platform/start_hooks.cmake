# The TMR lock bracket, the application state and event messages, and the OS image's side of
# them: the OS services layer and the device layer call these, so they live with the platform.
target_sources(kz_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tmr_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_event.cpp
  ${CMAKE_CURRENT_LIST_DIR}/os_image.cpp)
