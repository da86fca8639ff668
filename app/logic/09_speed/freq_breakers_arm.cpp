// Frequency-control arming latch (80 ms group). The contact function is the R20 value of this
// frame's start; configuration and the contact deselection are one R160 pass old.
#include <array>

#include "appgen/sheets/FREQ.h"
#include "appgen/sheets/IFACE_IN_LOAD.h"
#include "appgen/sheets/IFACE_OUT_LOAD.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::FREQ {

namespace {

// One-pass pulse on a rising input (action qualifier 5), reset by `rst`.
void pulse(const blk::ActionBlock& b, int32_t in, int32_t rst) {
    const std::array<int32_t, 1> r{rst};
    blk::action(b, blk::Q_P, in, r, 0.0f, ::blk::DT_R80);
}
}  // namespace

// First half: arm requests.
void breakers_arm_requests() {
    const bool configured = rd::R80::FREQ::ARM_CF::B_NAME.get();
    const int32_t remote = rd::R80::REMOTE::REMOTE::B_NAME.get();
    IFACE_IN_LOAD::FREQ_EN::B_NAME.set(IFACE_IN_LOAD::FREQ_EN::IN.get());
    CONTACT::B_NAME.set(rd::R80::BI_MUX::FREQ_ARM_CONT::B_NAME.get());
    if (configured) {
        pulse(BI_ON::blk,
              CONTACT::B_NAME.get(), remote);
    }
    OR_ENABLE::OR.set(blk::or_gate({IFACE_IN_LOAD::FREQ_EN::B_NAME.get(), rd::R80::MOD_BW::BW_CMD::SEL_19.get(),
                                    OR_ENABLE::IN_3.get(), BI_ON::B_ACTION.get()}));
    if (configured) {
        pulse(PLS_ON::blk,
              OR_ENABLE::OR.get(), 0);
    }
}

// Second half: disarm requests, the latch (reset wins) and the published flags.
void breakers_arm_latch() {
    const bool configured = rd::R80::FREQ::ARM_CF::B_NAME.get();
    const int32_t remote = rd::R80::REMOTE::REMOTE::B_NAME.get();
    CI_NOT::NOT.set(blk::not_gate(CONTACT::B_NAME.get()));
    if (configured) {
        pulse(BI_OFF::blk,
              CI_NOT::NOT.get(), remote);
    }
    IFACE_IN_LOAD::FREQ_DIS::B_NAME.set(IFACE_IN_LOAD::FREQ_DIS::IN.get());
    OR_DISABLE::OR.set(blk::or_gate({BI_OFF::B_ACTION.get(), rd::R80::MOD_BW::BW_CMD::SEL_20.get(),
                                     OR_DISABLE::IN_3.get(), IFACE_IN_LOAD::FREQ_DIS::B_NAME.get()}));
    AND_CF::AND.set(blk::and_gate({OR_DISABLE::OR.get(), configured ? 1 : 0}));
    if (configured) blk::reset_latch(ENABLED::LATCH_R.addr(), PLS_ON::B_ACTION.get(), OR_DISABLE::OR.get());
    // Without arming in use the unit counts as always armed.
    FREQ_ARMD::B_SW.set(rd::R80::CNFG_CHECK::ARM_DISARM::AND.get() ? ENABLED::LATCH_R.get() : 1);
    FREQ_DISARMED::NOT.set(blk::not_gate(FREQ_ARMD::B_SW.get()));
    IFACE_OUT_LOAD::FREQ_DISARMED::B_NAME.set(FREQ_DISARMED::NOT.get());
}

}  // namespace app::FREQ
