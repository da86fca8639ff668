# Formatted output, the device table with its serial and socket drivers, and the per-CPU
# network setting.
target_sources(kz_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/format_dev.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netcfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devices_standins.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sockets.cpp
)
