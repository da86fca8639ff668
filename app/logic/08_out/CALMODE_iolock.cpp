#include "appgen/sheets/CALMODE.h"

namespace app::CALMODE {

// PULSER inverts itself every pass (1 in the first), so configuration blocks that sample on a
// rising edge take their inputs over every second pass while the gate is open.
void iolock_sample() {
    PULSER::NOT.set(!PULSER::NOT.get());
    SH_TRIG::AND.set(PULSER::NOT.get() && rd::R160::MASTER::IO_LOCK_OR_PWR::B_NAME.get());
    CFG_SAMPL_OK::B_NAME.set(SH_TRIG::AND.get());
}

}  // namespace app::CALMODE
