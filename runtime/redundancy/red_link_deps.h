// Services of other areas that the master/backup link calls. Each has a weak stand-in in
// red_link_standins.cpp until the owning area's definition is linked beside it.
#pragma once

#include <cstdint>

// Tunables file: saves the pools to the EE file.
void update_ee();
// Service protocol: applies a value write the peer CPU forwarded (handle, wire type, data).
int WriteValueRed(uint32_t handle, uint8_t wire_type, uint32_t data);
// Application data: after a resynchronisation of the backup, reloads the actuator corrections.
void ActCorrReloadResync();
// Application binding: points red_app at the generated application's identity and tunables.
void red_bind_app();
// Platform pointer through which the start-up publishes the FPGA buffer address (null when the
// platform does not provide it).
extern uint32_t* pVirtVmeAddr;
