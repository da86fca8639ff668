# The CANopen stack, its controller driver and the simulated CAN hardware under it.
kz_add_test(canopen_driver_test LABEL comms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/canopen_driver_test.cpp
  LIBS kz_canopen)
kz_add_test(canopen_port_test LABEL comms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/canopen_port_test.cpp
  LIBS kz_canopen)
kz_add_test(canopen_exchange_test LABEL comms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/canopen_exchange_test.cpp
  LIBS kz_canopen kz_tmr kz_platform)
kz_add_test(canopen_net_test LABEL comms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/canopen_net_test.cpp
  LIBS kz_canopen)
kz_add_test(canopen_check_test LABEL comms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/canopen_check_test.cpp
  LIBS kz_canopen kz_tmr kz_platform)
# The whole chassis on the module start's own empty application (built by its tests).
if(TARGET start_fx_app)
  kz_add_test(can_chassis_test LABEL comms TEST_PACE
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/can_chassis_test.cpp
    LIBS start_fx_app)
endif()
kz_add_test(canopen_drive_test LABEL comms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/canopen_drive_test.cpp
  LIBS kz_canopen)
kz_add_test(canopen_nodes_test LABEL comms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/canopen_nodes_test.cpp
  LIBS kz_canopen)
