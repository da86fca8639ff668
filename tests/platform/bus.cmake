# The simulated chassis hardware, the VME and FPGA bus access and the board-support calls.
kz_add_test(hw_model_test LABEL platform
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hw_model_test.cpp
  LIBS kz_platform)
kz_add_test(bus_test LABEL platform
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bus_test.cpp
  LIBS kz_platform)
kz_add_test(bus_chassis_test LABEL platform
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bus_chassis_test.cpp
  LIBS kz_platform)
