// The direct register writes of the integrating actuator channels (configuration changes and
// the calibration handshake) go through this function: the runtime's 16-bit VME write unless a
// test puts a recorder in its place.
#pragma once

#include <cstdint>

namespace app {
extern void (*iact_register_write)(uint32_t addr, uint16_t value);
}
