# The service protocol. The engine, the request handlers and the TCP and serial transports
# (kz_comms_svc) know nothing of the control program: they reach it through the descriptor.
# The application side (value access, writes, identifiers, the descriptor and
# InitializeQuorvane) reads the generated tables, so like the module start it is compiled into
# each application library (KZ_START_MODULE_SOURCES), and every library with the module start
# links the engine through kz_tmr.
add_library(kz_comms_svc STATIC
  ${CMAKE_CURRENT_LIST_DIR}/service/qv_engine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/qv_carry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/qv_handlers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/qv_tcp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/qv_serial.cpp)
target_include_directories(kz_comms_svc PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kz_comms_svc PUBLIC kz_tmr kz_platform)
target_link_libraries(kz_tmr PUBLIC kz_comms_svc)

set(KZ_COMMS_SVC_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/service/app/qv_app.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/app/qv_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/app/qv_writes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service/app/qv_ident.cpp
  CACHE INTERNAL "application side of the service protocol")
if(DEFINED KZ_START_MODULE_SOURCES)
  set(KZ_START_MODULE_SOURCES ${KZ_START_MODULE_SOURCES} ${KZ_COMMS_SVC_APP_SOURCES}
    CACHE INTERNAL "module start/stop and scheduler sources compiled into each application library")
endif()
