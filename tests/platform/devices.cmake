# Formatted output, device table, serial lines and sockets.
kz_add_test(format_test LABEL platform
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/format_test.cpp
  LIBS kz_platform)
kz_add_test(devices_test LABEL platform
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/devices_test.cpp
  LIBS kz_platform util)
kz_add_test(serial_test LABEL platform
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/serial_test.cpp
  LIBS kz_platform util)
kz_add_test(sockets_test LABEL platform
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sockets_test.cpp
  LIBS kz_platform)
