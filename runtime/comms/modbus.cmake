# Modbus: frames and transports, slave ports with the port-502 listener, and the TCP master.
add_library(kz_modbus STATIC
  ${CMAKE_CURRENT_LIST_DIR}/modbus/modbus_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modbus/modbus_transport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modbus/modbus_slave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modbus/modbus_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modbus/modbus_master.cpp)
target_include_directories(kz_modbus PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kz_modbus PUBLIC kz_tmr kz_platform)
# The communication runtime that every application library with the module start links.
if(NOT TARGET kz_comms)
  add_library(kz_comms INTERFACE)
endif()
target_link_libraries(kz_comms INTERFACE kz_modbus)
