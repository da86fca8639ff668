# The simulated chassis hardware (dual-port memories, FPGA, VME module images), the VME and
# FPGA bus access of the program, and the board-support calls.
target_sources(kz_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/hw_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bsp.cpp
)
