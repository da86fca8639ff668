// Shared pieces of the driver-network device logic.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/blocks/catalogue/alarms.h"

namespace candrv {

// First-out latch that holds: inputs latch in order unless the override is on, and the horn,
// the first-out number and the selections stay until the reset. LOGICAL_OR follows every input.
void hold_latch(const blk::FirstOutLatchBlock& l, std::span<const int32_t> in, int32_t reset, int32_t override_on);

}  // namespace candrv
