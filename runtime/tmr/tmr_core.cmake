# TMR core: dual-port exchange and CPU identity, voting, rendezvous, CPU failure, dual-port
# diagnostics, and the stand-ins of what they use from areas built elsewhere.
if(NOT TARGET kz_tmr)
  add_library(kz_tmr STATIC)
  target_include_directories(kz_tmr PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(kz_tmr PUBLIC kz_platform)
endif()
target_sources(kz_tmr PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dualport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vote.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rendezvous.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cpu_fail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dp_diag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tmr_core_standins.cpp
)
