# The application frame: rate-group task bodies, TMR input gather and output scatter, the
# receive-PDO intake and the step-flag phase. They run over the application's generated tables
# (chunks, transfers), so they are compiled into each application library with the module
# start (KZ_START_MODULE_SOURCES), which each library with the module start receives once every
# fragment has added to it.
set(KZ_FRAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tasks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gather.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scatter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/step_flags.cpp)
set(KZ_START_MODULE_SOURCES ${KZ_START_MODULE_SOURCES} ${KZ_FRAME_SOURCES}
    CACHE INTERNAL "module start/stop and scheduler sources compiled into each application library")
