# Redundancy managers, relay test, analog output redundancy and its output stage, the time
# redundancy manager with the clock block, the custom code blocks and the latched-event access.
if(NOT TARGET kz_blocks)
  add_library(kz_blocks STATIC)
  target_include_directories(kz_blocks PUBLIC ${PROJECT_SOURCE_DIR})
endif()
target_sources(kz_blocks PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/a_3_rm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ftr_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aormdvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ao_stage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/t_3_rm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/custom_blocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/latch_ae_access.cpp
)
