// Droop or isochronous control mode (20 ms group). The arming flags come from R80 and the
// inhibit from R160, through the up-copies of this frame's start.
#include "appgen/sheets/FREQ.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::FREQ {

void breakers_mode() {
    const int32_t gen = rd::R20::IFACE_IN_LOAD::GEN_BRKR::B_NAME.get();
    const int32_t tie_open = rd::R20::BRKR_LOGIC::TIE_OPEN::NOT.get();
    const int32_t inhib = rd::R20::FREQ::INHIB::AND.get();
    ISO_BUS_DROOP::AND.set(blk::and_gate({rd::R20::FREQ::FREQ_DISARMED::NOT.get(), gen, tie_open, inhib}));
    DROOP::OR.set(blk::or_gate({ISO_BUS_DROOP::AND.get(), rd::R20::BRKR_LOGIC::BOTH_BRKRS::AND.get()}));
    GEN_BRKR_NOT::NOT.set(blk::not_gate(gen));
    ISOCH::AND.set(blk::and_gate({rd::R20::FREQ::FREQ_ARMD::B_SW.get(), gen, tie_open, inhib}));
    ISOCH_CTRL::OR.set(blk::or_gate({rd::R20::SYNC_SEL::SYNC_CTRL::AND.get(), ISOCH::AND.get()}));
}

}  // namespace app::FREQ
