# TMR message queue and command execution, CPU resynchronisation, and the idle expansion-chassis
# and remote I/O command buffers.
if(NOT TARGET kz_tmr)
  add_library(kz_tmr STATIC)
  target_include_directories(kz_tmr PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(kz_tmr PUBLIC kz_platform)
endif()
target_sources(kz_tmr PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tmr_msg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resync.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rtn_buffers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmd_buffers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmr_msg_standins.cpp)

# The task body binds the application's generated pools: it is compiled into each application
# library together with the module start.
set(KZ_TMR_MSG_APP_SOURCE ${CMAKE_CURRENT_LIST_DIR}/tmr_msg_app.cpp
  CACHE INTERNAL "binding of the TMR message task to an application library")
if(DEFINED KZ_START_MODULE_SOURCES)
  set(KZ_START_MODULE_SOURCES ${KZ_START_MODULE_SOURCES} ${KZ_TMR_MSG_APP_SOURCE}
    CACHE INTERNAL "module start/stop and scheduler sources compiled into each application library")
endif()
