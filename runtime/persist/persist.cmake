# EE tunables file, tunables load and save, NV log, event log.
#
# They work on the application's generated tables (the save table, the build date, the
# application name), so, like the module start, they are compiled into each application
# library: appended to KZ_START_MODULE_SOURCES. kz_persist names the same sources for a target
# that brings its own application tables without the module start.
set(KZ_PERSIST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/persist_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ee_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ee_save.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nvlog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eventlog.cpp
  CACHE INTERNAL "persistence sources compiled into each application library")
add_library(kz_persist INTERFACE)
target_sources(kz_persist INTERFACE ${KZ_PERSIST_SOURCES})
target_include_directories(kz_persist INTERFACE ${PROJECT_SOURCE_DIR})
target_link_libraries(kz_persist INTERFACE kz_tmr kz_platform)
if(DEFINED KZ_START_MODULE_SOURCES)
  set(KZ_START_MODULE_SOURCES ${KZ_START_MODULE_SOURCES} ${KZ_PERSIST_SOURCES}
    CACHE INTERNAL "module start/stop and scheduler sources compiled into each application library")
endif()
