# The CANopen stack and its controller driver (one library over the platform).
add_library(kz_canopen STATIC
  ${CMAKE_CURRENT_LIST_DIR}/canopen/canopen_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canopen/canopen_driver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canopen/canopen_nmt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canopen/canopen_dispatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canopen/canopen_sdo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canopen/canopen_pdo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canopen/canopen_exchange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canopen/canopen_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canopen/canopen_net.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canopen/canopen_net_preop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canopen/canopen_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canopen/canopen_chassis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canopen/canopen_drive.cpp)
target_include_directories(kz_canopen PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kz_canopen PUBLIC kz_tmr kz_platform)

# The binding of the networks' pool words by name reads the application's generated tables,
# so it is compiled into each application library with the module start.
if(DEFINED KZ_START_MODULE_SOURCES)
  set(KZ_START_MODULE_SOURCES ${KZ_START_MODULE_SOURCES}
      ${CMAKE_CURRENT_LIST_DIR}/canopen/canopen_bind.cpp
      CACHE INTERNAL "module start/stop and scheduler sources compiled into each application library")
endif()
