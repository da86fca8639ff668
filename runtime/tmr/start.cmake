# Module start and stop, the clock path and task timing.
#
# What the TMR core and the platform need of it (state words, the stop routine, the clock
# routines, task timing) is in kz_tmr. The entry points tRGStart and tRGEnd, the housekeeping
# task and the scheduler run the application's own start-up and tables, so they go into each
# application library: kz_start_module(<app library>) adds them (with the stand-ins of the areas
# not built yet) and links the library to kz_tmr. Other areas append their sources to
# KZ_START_MODULE_SOURCES; once every fragment has, the sources that read one application's
# section layout (KZ_APP_BOUND_SOURCES) are compiled into each such library and the rest once,
# into kz_start_objs, which each of them takes whole.
if(NOT TARGET kz_tmr)
  add_library(kz_tmr STATIC)
  target_include_directories(kz_tmr PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(kz_tmr PUBLIC kz_platform)
endif()
target_sources(kz_tmr PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/run_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/taskload.cpp)

set(KZ_START_MODULE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/start.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ttytask.cpp
  ${PROJECT_SOURCE_DIR}/app/framework/init_app.cpp
  ${PROJECT_SOURCE_DIR}/app/framework/sched.cpp
  ${PROJECT_SOURCE_DIR}/app/framework/start_standins.cpp
  CACHE INTERNAL "module start/stop and scheduler sources compiled into each application library")

function(kz_start_module lib)
  target_link_libraries(${lib} PUBLIC kz_tmr kz_canopen kz_platform)
  if(TARGET kz_comms)   # the communication runtime the start-up creates its tasks from
    target_link_libraries(${lib} PUBLIC kz_comms)
  endif()
  set_property(GLOBAL APPEND PROPERTY KZ_START_MODULE_LIBS ${lib})
endfunction()

function(kz_start_module_finish)
  kz_split_app_bound(bound shared ${KZ_START_MODULE_SOURCES})
  add_library(kz_start_objs OBJECT ${shared})
  target_include_directories(kz_start_objs PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(kz_start_objs PUBLIC kz_tmr kz_canopen kz_platform kz_blocks)
  if(TARGET kz_comms)
    target_link_libraries(kz_start_objs PUBLIC kz_comms)
  endif()
  get_property(libs GLOBAL PROPERTY KZ_START_MODULE_LIBS)
  foreach(lib ${libs})
    target_sources(${lib} PRIVATE $<TARGET_OBJECTS:kz_start_objs> ${bound})
  endforeach()
endfunction()
cmake_language(EVAL CODE
  "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL kz_start_module_finish)")
