# The simulated CAN controllers and buses of the chassis, their board-support calls, and the
# simulated CANopen nodes that tests attach to the buses.
target_sources(kz_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/can_sim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/can_node.cpp)
