# I/O modules, their bring-up, the serial and Ethernet port set-up and the hardware channel
# blocks.
kz_add_test(io_bringup_test LABEL io
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/io_bringup_test.cpp
  LIBS kz_io kz_blocks kz_tmr kz_platform)
kz_add_test(channels_test LABEL io
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/channels_test.cpp
  LIBS kz_blocks kz_tmr kz_platform)
kz_add_test(ports_test LABEL io
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ports_test.cpp
  LIBS kz_io kz_tmr kz_platform)
# The whole chassis on the module start's own empty application (built by its tests).
if(TARGET start_fx_app)
  kz_add_test(io_chassis_test LABEL io
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/io_chassis_test.cpp
    LIBS start_fx_app)
endif()
kz_add_test(io_modules_test LABEL io
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/io_modules_test.cpp
  LIBS kz_platform)
