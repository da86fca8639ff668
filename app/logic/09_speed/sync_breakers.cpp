// Synchroniser configuration flags (160 ms), the second HP stroke enable (160 ms) and the
// synchroniser-disabled flag (80 ms).
#include "appgen/sheets/STRK_DRVR2.h"
#include "appgen/sheets/SYNC.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::SYNC {

void breakers_sync_cf() {
    SYNC_CF::B_NAME.set(rd::R160::CNFG_CHECK::SYNC_LDSHR::OR.get());
    NO_SYNC::NOT.set(blk::not_gate(SYNC_CF::B_NAME.get()));
    STRK_DRVR2::ENBL_STRK2::AND.set(blk::and_gate({STRK_DRVR2::rd::R160::HP_DRIVER::STRK_LTCH::LATCH_R.get(),
                                                   STRK_DRVR2::rd::R160::IFACE_IN_VLV::HP2_USED::B_NAME.get()}));
}

void breakers_sync_disabled() { DISABLED::NOT.set(blk::not_gate(rd::R80::SYNC::ENABLED::LATCH_R.get())); }

}  // namespace app::SYNC
