#include "appgen/sheets/SHUTDOWNS.h"

namespace app::SHUTDOWNS {

// Input tied to true: the pulse runs once from start; a later DLY_TIME change finds the timer
// parked and does not restart it.
void iolock_power_up() { blk::one_shot(PWR_UP_OVRD::blk, 1, PWR_UP_OVRD::DLY_TIME.get(), 0, kGroupDt[1]); }

}  // namespace app::SHUTDOWNS
