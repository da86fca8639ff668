// Services of other areas that the master/backup link calls. Each has a weak stand-in in
// red_link_standins.cpp until the owning area's definition is linked beside it.
#pragma once

#include <cstdint>

// Tunables file: saves the pools to the EE file.
void update_ee();
// Service protocol: applies a value write the peer CPU forwarded (handle, wire type, data).
int WriteValueRed(uint32_t handle, uint8_t wire_type, uint32_t data);
