// Modbus link alarms and the all-links-failed flag (R160 chunk 79).
#include "appgen/sheets/MOD.h"
#include "appgen/sheets/MOD_LNK_STAT.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::MOD_LNK_STAT {

void links_status() {
    for (size_t k = 0; k < kErr.size(); ++k) {
        kErr[k].set(blk::and_gate({kPortUsed[k].raw(), kLinkError[k].raw()}));
        kNotErr[k].set(blk::not_gate(kErr[k].raw()));
        // Set while the link is healthy, cleared in the pass after an alarm: with CTRL the alarm
        // lasts one pass at the start of each failure.
        blk::set_latch(kOkLatch[k].addr(), kNotErr[k].raw(), kAlarmZ[k].raw());
        kAlarm[k].set(blk::and_gate({kErr[k].raw(), kOkLatch[k].raw()}));
        kAlarmSw[k].set(kAlarmCtrl[k].get() ? kAlarm[k].get() : kErr[k].get());
        kLinkAlarm[k].set(kAlarmSw[k].get());
    }
    MOD1_ALL_LNK_FLD::AND.set(blk::and_gate(
        {LINK1_ALM::B_NAME.raw(), LINK2_ALM::B_NAME.raw(), LINK3_ALM::B_NAME.raw(), LINK4_ALM::B_NAME.raw()}));
    ALL_LNK_FAIL::B_NAME.set(MOD1_ALL_LNK_FLD::AND.get());
}

}  // namespace app::MOD_LNK_STAT
