// The R80 watchdog byte that the scheduler advances at each R80 release, for the transmit data of
// the distributed I/O nodes (kept apart: only this file depends on the pool layout).
#include <cstdint>

#include "appgen/tmr_section.h"

uint8_t can_r80_watchdog() { return jv_R80_watchdog; }
