# The TMR lock bracket, the application state and event messages, and the OS image's side of
# them: the OS services layer and the device layer call these, so they live with the platform.
target_sources(kz_platform PRIVATE
  ${PROJECT_SOURCE_DIR}/runtime/tmr/tmr_lock.cpp
  ${PROJECT_SOURCE_DIR}/runtime/tmr/app_event.cpp
  ${PROJECT_SOURCE_DIR}/runtime/tmr/os_image.cpp)
