// Automatic enable and disables of the extraction controller that follow the operator's handling
// of the LP valve limiter and the contact and Modbus disables.
#include <cstdint>

#include "appgen/sheets/EXT_ACTIVE.h"
#include "appgen/sheets/EXT_ENBL.h"
#include "appgen/sheets/IFACE_IN_EXT.h"
#include "appgen/sheets/IFACE_OUT_VLV.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::EXT_ACTIVE {

namespace {
constexpr float kPulse = 1.0f;   // the trigger pulses last 1 s
}  // namespace

// Three events feed ENBL_TRIGGER: the limiter leaving its maximum, reaching its minimum, or
// LP_RL_CNTRL coming through its delay. autoenbl_manual_enable reads ENBL_TRIGGER and VLV_LMT_N_MX
// directly, so it must run after this method to see the values of the same pass.
void autoenbl_limiter_flags() {
    namespace r = rd::R80;
    constexpr float dt = ::blk::DT_R80;
    const bool at_max = r::LP_LIMTER::LP_RAMP::P_LIM_3.get();
    const bool at_min = r::LP_LIMTER::LP_RAMP::P_LIM_1.get();
    // This inverted flag does two jobs: its change from 0 to 1 starts PLS1, and its level later
    // gates MAN_ENBL, so at the maximum PLS2 or PLS3 cannot enable either.
    VLV_LMT_N_MX::NOT.set(!at_max);
    app::IFACE_OUT_VLV::LP_LMT_AT_MAX::B_NAME.set(at_max);
    app::IFACE_IN_EXT::LP_LMT_AT_MAX::B_NAME.set(at_max);
    app::IFACE_OUT_VLV::LP_LMT_AT_MIN::B_NAME.set(at_min);
    app::IFACE_IN_EXT::LP_LMT_AT_MIN::B_NAME.set(at_min);
    ::blk::one_shot(PLS1::blk, VLV_LMT_N_MX::NOT.raw(), kPulse, 0, dt);
    NOT_LP_LIM_SNAP::NOT.set(::blk::not_gate(r::LP_LIMTER::EXT_DSBL_OR_LST_SPD::OR.raw()));
    // The minimum counts only while EXT_DSBL_OR_LST_SPD is 0. If that signal clears with the
    // limiter still at minimum, the gate rises at that moment and PLS2 starts then.
    LP_AT_MIN::AND.set(::blk::and_gate({app::IFACE_IN_EXT::LP_LMT_AT_MIN::B_NAME.raw(), NOT_LP_LIM_SNAP::NOT.raw()}));
    ::blk::one_shot(PLS2::blk, LP_AT_MIN::AND.raw(), kPulse, 0, dt);
    ::blk::delay_timer(LP_RL_CNTRL_DELAY::blk, r::IFACE_IN_EXT::LP_RL_CNTRL::B_NAME.raw(),
                       LP_RL_CNTRL_DELAY::DLY_TIME.get(), LP_RL_CNTRL_DELAY::NEG_DTIME.get(), dt);
    ::blk::one_shot(PLS3::blk, LP_RL_CNTRL_DELAY::DELAY.raw(), kPulse, 0, dt);
    // Overlapping pulses merge into one longer trigger, which gives the enable latch a single
    // edge.
    ENBL_TRIGGER::OR.set(::blk::or_gate({PLS1::ONE_SHOT.raw(), PLS2::ONE_SHOT.raw(), PLS3::ONE_SHOT.raw()}));
}

// Not while the LP limiter chart is in its automatic-open step.
void autoenbl_manual_enable() {
    namespace r = rd::R80;
    // This is a level that lasts at most as long as the trigger. A condition that becomes true
    // late in the pulse still raises it; PLS_ON in enable_ext_latch turns the rise into a one-pass
    // set.
    MAN_ENBL::AND.set(::blk::and_gate({r::EXT_ACTIVE::EXT_N_FLD::NOT.raw(), VLV_LMT_N_MX::NOT.raw(),
                                       r::IFACE_IN_EXT::EXTRACTION_ONLY::B_NAME.raw(),
                                       r::IFACE_IN_EXT::NOT_SD::B_NAME.raw(), ENBL_TRIGGER::OR.raw(),
                                       r::EXT_ACTIVE::NOT_LP_AUTO_OPEN::NOT.raw()}));
}

}  // namespace app::EXT_ACTIVE

namespace app::EXT_ENBL {

// ---- R160 ----
void autoenbl_manual_step() {
    namespace r = rd::R160;
    // The timers advance by this period at each call, so the method must stay in the 160 ms group
    // or their times would be scaled.
    constexpr float dt = ::blk::DT_R160;
    app::IFACE_OUT_VLV::LP_MANUAL_STROKE::B_NAME.set(r::LPLM::A01_STEP::SFC_STEP.get());
    ::blk::delay_timer(LP_IN_MANUAL::blk, app::IFACE_OUT_VLV::LP_MANUAL_STROKE::B_NAME.raw(),
                       LP_IN_MANUAL::DLY_TIME.get(), LP_IN_MANUAL::NEG_DTIME.get(), dt);
    // BI_OFF is the one-pass pulse that enable_ext_requests makes when the contact opens. This
    // undelayed OR, not BI_OFF_DELAY, goes on to AUTO_DISBL_OR.
    BI_MB_OFF::OR.set(::blk::or_gate({BI_OFF::B_ACTION.raw(), r::IFACE_IN_EXT::MOD_EXT_DIS::B_NAME.raw()}));
    ::blk::delay_timer(BI_OFF_DELAY::blk, BI_MB_OFF::OR.raw(), BI_OFF_DELAY::DLY_TIME.get(),
                       BI_OFF_DELAY::NEG_DTIME.get(), dt);
}

// ---- R80 ----
void autoenbl_disables() {
    namespace r = rd::R80;
    // LP_LMT_AT_MAX is read below without a group copy, so autoenbl_limiter_flags has to run
    // earlier in the pass; otherwise LP_LMT_MAX starts one pass late.
    constexpr float dt = ::blk::DT_R80;
    app::IFACE_OUT_VLV::LP_LIM_RAISE_CMD::B_NAME.set(r::LP_LIMTER::OPN_LMTR::OR.get());
    USER_LMTR_CMD::OR.set(::blk::or_gate({app::IFACE_OUT_VLV::LP_LIM_RAISE_CMD::B_NAME.raw(),
                                          r::LP_LIMTER::H_SER_LAT::LATCH_R.raw()}));
    ::blk::delay_timer(LP_LIM_RAISE::blk, USER_LMTR_CMD::OR.raw(), LP_LIM_RAISE::DLY_TIME.get(),
                       LP_LIM_RAISE::NEG_DTIME.get(), dt);
    ::blk::one_shot(LP_LMT_MAX::blk, app::IFACE_IN_EXT::LP_LMT_AT_MAX::B_NAME.raw(), 1.0f, 0, dt);
    // Raised to its maximum in manual by the operator: the controller is disabled.
    LMTR_AT_MAX::AND.set(::blk::and_gate({r::EXT_ENBL::LP_IN_MANUAL::DELAY.raw(), LP_LIM_RAISE::DELAY.raw(),
                                          LP_LMT_MAX::ONE_SHOT.raw(), r::IFACE_IN_EXT::EXTRACTION_ONLY::B_NAME.raw(),
                                          ZENABLED::ZMINUS1_B.raw(), r::IFACE_OUT_RATIO::MODE_0_ENABLED::B_NAME.raw()}));
    // Unlike USER_LMTR_CMD, this also includes the close command: a move in either direction
    // aborts automatic control, while only raising counts towards LMTR_AT_MAX.
    USER_CMD::OR.set(::blk::or_gate({r::LP_LIMTER::H_SER_LAT::LATCH_R.raw(), r::LP_LIMTER::CLS_LMTR::OR.raw(),
                                     r::LP_LIMTER::OPN_LMTR::OR.raw()}));
    ::blk::delay_timer(USER_CMD_DELAY::blk, USER_CMD::OR.raw(), USER_CMD_DELAY::DLY_TIME.get(),
                       USER_CMD_DELAY::NEG_DTIME.get(), dt);
    // An operator command while the LP limiter chart controls aborts the controller.
    AUTO_IN_CNTL::AND.set(::blk::and_gate({r::LPLM::A02B_STEP::SFC_STEP.raw(), r::IFACE_OUT_RATIO::LP_LMTR_CTRL::B_NAME.raw(),
                                           USER_CMD_DELAY::DELAY.raw(), r::CNFG_EXTRACT::USE_AUTO_ENBL::OR.raw()}));
    ::blk::one_shot(LP_AUTO_ABORT::blk, AUTO_IN_CNTL::AND.raw(), LP_AUTO_ABORT::DLY_TIME.get(), 0, dt);
    // EXT_DIS acts as a level here. While it is held the enable latch stays clear, and an enable
    // edge arriving meanwhile is lost.
    AUTO_DISBL_OR::OR.set(::blk::or_gate({r::EXT_ENBL::BI_MB_OFF::OR.raw(), r::IFACE_IN_EXT::EXT_DIS::B_NAME.raw()}));
}

}  // namespace app::EXT_ENBL
