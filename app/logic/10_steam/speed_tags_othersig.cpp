// Droop and speed interface tags published from the steam chunks: copies of the speed
// controller's values for the display, the interfaces and other groups, and a few settings.
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/IFACE_OUT_SPEED.h"
#include "appgen/sheets/S_DROOP.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::IFACE_IN_SPEED {

// Reads the ramped droop setpoint and the rated value once each and writes each to two tags, so
// both tags of a pair hold the same number within a pass. Keep the single read if a further tag is
// added.
void othersig_speed_tags_109() {
    namespace r = rd::R160;
    const float droop = r::DROOP_SEL::DROOP_SETPOINT::RAMP.get();
    S_DROOP::S1::A_NAME.set(droop);
    DROOP_PERCENT::A_NAME.set(droop);
    const float rated = r::DROOP::RATED_USED::MULTIPLY.get();
    IFACE_OUT_SPEED::RATED_USED::A_NAME.set(rated);
    RATED_SPD_USED::A_NAME.set(rated);
    // This tag copies the IN setting of its own sheet, not a controller value.
    GOTO_LOAD_SP::B_NAME.set(GOTO_LOAD_SP::IN.get());
}

void othersig_speed_tags_110() { GOTO_ENTR_SP::B_NAME.set(GOTO_ENTR_SP::IN.get()); }

void othersig_max_gov() { MAX_GOV::A_NAME.set(rd::R160::CNFG_SETPT::MAX_GOV::A_NAME.get()); }

void othersig_gain_settings() {
    OPTI_GAINS::B_NAME.set(OPTI_GAINS::IN.get());
    USE_GAIN_CURV::B_NAME.set(USE_GAIN_CURV::IN.get());
}

void othersig_breaker_tags() {
    namespace r = rd::R10;
    BRKRS_OPEN::B_NAME.set(r::IFACE_OUT_LOAD::BRKRS_OPEN::B_NAME.get());
    ISOCH_CTRL::B_NAME.set(r::IFACE_OUT_LOAD::ISOCH_CTRL::B_NAME.get());
    NOT_DROOP_CTRL::B_NAME.set(r::IFACE_OUT_LOAD::NOT_DROOP_CTRL::B_NAME.get());
    // not_gate works on the raw integer, and the != 0 turns its result into the bool that set
    // takes: a raw 0 from GEN_BRKR gives true here, a raw 1 gives false.
    GEN_OPN::NOT.set(blk::not_gate(GEN_BRKR::B_NAME.raw()) != 0);
    NOT_BOTH_BRKRS::NOT.set(blk::not_gate(BOTH_BRKRS::B_NAME.raw()) != 0);
    NOT_SPDCTRL::NOT.set(blk::not_gate(r::IFACE_OUT_VLV::HP_LSS_SEL_1::B_NAME.raw()) != 0);
}

}  // namespace app::IFACE_IN_SPEED

namespace app::IFACE_OUT_SPEED {

void othersig_remote_tags() {
    SHOW_OPTI::B_NAME.set(SHOW_OPTI::IN.get());
    // Taken from the limiter's output, so the tag carries the remote value after limiting.
    RMT_KW_INPUT::A_NAME.set(rd::R80::RMT_SETPT::RMT_KW_SP::A_LIMITER.get());
}

void othersig_below_min() { BELOW_MIN::B_NAME.set(rd::R80::SPDC::BELOW_MIN::OR.get()); }

void othersig_speed_out_tags() {
    namespace r = rd::R10;
    LSS_LOAD_PCT::A_NAME.set(r::DROOP::LSS_LOAD_A_SW::A_SW.get());
    MIN_S_VAL::A_NAME.set(r::DROOP::ZERO_S_VAL::SAMP_TUNE.get());
    // This tag and SPD_GT_MIN come from delay outputs, so they can change later than the
    // conditions that drive those timers.
    SPD_CTRL_DISABLED::B_NAME.set(r::SPD_CTRL::SPD_SW_DLY::DELAY.get());
    SPD_GT_MIN::B_NAME.set(r::SPDC::SPD_GT_MIN_DELAY::DELAY.get());
    SPD_PID::A_NAME.set(r::SPD_CTRL::SPD_PID::PID_OPTI.get());
}

}  // namespace app::IFACE_OUT_SPEED
