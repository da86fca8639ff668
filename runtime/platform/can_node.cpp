// The simulated CANopen nodes on the simulated CAN buses.
#include "runtime/platform/can_sim.h"

void can_node_on_frame(HwImage&, int, const HwCanFrame&) {}
void can_node_advance(HwImage&, int, uint64_t) {}
