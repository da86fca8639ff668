# The trend data logger: data-log memory and items, the configuration file, the sampling after
# each rate-group pass, the binary data-log file and the task "DATA_LOG_M". It runs over the
# application's generated tables, so it is compiled into each application library with the
# module start (KZ_START_MODULE_SOURCES); this fragment comes before start.cmake, which adds the
# list to the program's library.
set(KZ_DATALOG_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/datalog_items.cpp
  ${CMAKE_CURRENT_LIST_DIR}/datalog_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/datalog_sample.cpp
  ${CMAKE_CURRENT_LIST_DIR}/datalog_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/datalog_task.cpp
  CACHE INTERNAL "data logger sources compiled into each application library")
set(KZ_START_MODULE_SOURCES ${KZ_START_MODULE_SOURCES} ${KZ_DATALOG_SOURCES}
    CACHE INTERNAL "module start/stop and scheduler sources compiled into each application library")
