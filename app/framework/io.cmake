# I/O module bring-up and serial / Ethernet port set-up. They read the application's variables
# by name through the tables' routines: compiled once (kz_io_objs), they go into each
# application library with the module start (KZ_START_MODULE_SOURCES) and into kz_io, for tests
# that bring their own name table.
set(KZ_IO_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/io_bringup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/io_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ports.cpp)
add_library(kz_io_objs OBJECT ${KZ_IO_SOURCES})
target_include_directories(kz_io_objs PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kz_io_objs PUBLIC kz_canopen kz_tmr kz_platform)
add_library(kz_io STATIC $<TARGET_OBJECTS:kz_io_objs> ${CMAKE_CURRENT_LIST_DIR}/io_lib_standins.cpp)
target_include_directories(kz_io PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kz_io PUBLIC kz_canopen kz_tmr kz_platform)
if(DEFINED KZ_START_MODULE_SOURCES)
  set(KZ_START_MODULE_SOURCES ${KZ_START_MODULE_SOURCES} $<TARGET_OBJECTS:kz_io_objs>
      ${CMAKE_CURRENT_LIST_DIR}/io_pool_index.cpp
      CACHE INTERNAL "module start/stop and scheduler sources compiled into each application library")
endif()
# What the bring-up asks of an application that has no actuator channels: in the platform
# library, after every application library on the link line.
target_sources(kz_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/io_app_standins.cpp)
