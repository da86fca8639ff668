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
  ${CMAKE_CURRENT_LIST_DIR}/canopen/canopen_zkent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canopen/canopen_nodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canopen/canopen_drive.cpp)
target_include_directories(kz_canopen PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kz_canopen PUBLIC kz_tmr kz_platform)
