// R80 chunk 21: relay-function states, speed above minimum governor and the synchroniser
// selection, the breaker latch, the calibration unit-off flag, the CAN port enables and the
// cascade controller's lower-only limiter.
#include <cmath>

#include "app/framework/appdata.h"
#include "appgen/sheets/BO_MUX.h"
#include "appgen/sheets/BRKR_LOGIC.h"
#include "appgen/sheets/CALMODE.h"
#include "appgen/sheets/CAN_CNTRL.h"
#include "appgen/sheets/CASC_CTRL.h"
#include "appgen/sheets/CNFG_CANPORTS.h"
#include "appgen/sheets/FREQ.h"
#include "appgen/sheets/IFACE_OUT_START.h"
#include "appgen/sheets/MPU.h"
#include "appgen/sheets/SYNC_SEL.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::BO_MUX {

// The run-command latch is mirrored on two sheets and the synchroniser enable on one, all taken
// from the rd::R80 reads and not from anything computed in this chunk.
void casc_relay_states() {
    namespace r = rd::R80;
    // Read once, so both started flags carry the same value within a pass.
    const bool started = r::START::RUN_CMD::LATCH_R.get();
    ::app::IFACE_OUT_START::UNIT_STARTED::B_NAME.set(started);
    STARTED::B_NAME.set(started);
    SYNC_EN::B_NAME.set(r::SYNC::ENABLED::LATCH_R.get());
}

}  // namespace app::BO_MUX

namespace app::MPU {

// The comparison comes first because the gates below read its result directly, in the same pass;
// HYSTER keeps the flag from flickering while speed hovers at the minimum governor setting.
void casc_speed_above_min() {
    namespace r = rd::R80;
    namespace ss = ::app::SYNC_SEL;
    ::blk::real_compare(SPD_GT_MIN::A_COMPARE.addr(), SPD_GT_MIN::A_EQUAL.addr(), r::MPU::TURB_SPD::A_NAME.get(),
                        r::CNFG_SETPT::MIN_GOV::A_NAME.get(), SPD_GT_MIN::HYSTER.get());
    // The synchroniser is in control while it is enabled and the unit is above minimum governor.
    ss::SYNC_CTRL::AND.set(::blk::and_gate({r::SYNC::ENABLED::LATCH_R.raw(), SPD_GT_MIN::A_COMPARE.raw()}) != 0);
    // Reads the SYNC_CTRL value written just above, so either load sharing or the synchroniser
    // turns the flag on in the same pass.
    ss::SYNCLDSHR::OR.set(::blk::or_gate({r::LOAD_SHARE::LS_CTRL::AND.raw(), ss::SYNC_CTRL::AND.raw()}) != 0);
    ::app::BO_MUX::SYNC_LDSHR::B_NAME.set(ss::SYNCLDSHR::OR.get());
}

}  // namespace app::MPU

namespace app::BRKR_LOGIC {

// Builds the set and reset inputs of RTD_LTCH and runs the latch last, so it acts on this pass's
// gates.
void casc_breaker() {
    namespace r = rd::R80;
    // The one-shot after this gate turns a lasting condition into a pulse of DLY_TIME, so load
    // sharing with GEN_BRKR on does not hold the latch's set input on.
    LS_CTRL_AND::AND.set(::blk::and_gate({r::LOAD_SHARE::LS_CTRL::AND.raw(), r::BRKR_LOGIC::GEN_BRKR::B_NAME.raw()}) != 0);
    ::blk::one_shot(LS_CTRL_ONE_SHOT::blk, LS_CTRL_AND::AND.raw(), LS_CTRL_ONE_SHOT::DLY_TIME.get(), 0, ::blk::DT_R80);
    // The second way to set the latch: the RTD_OS pulse counts only while TIE_OPEN_RAMP is on.
    USE_SYNC_R::AND.set(
        ::blk::and_gate({r::IFACE_IN_LOAD::TIE_OPEN_RAMP::B_NAME.raw(), r::BRKR_LOGIC::RTD_OS::ONE_SHOT.raw()}) != 0);
    USE_SYNC_R_OR::OR.set(::blk::or_gate({LS_CTRL_ONE_SHOT::ONE_SHOT.raw(), USE_SYNC_R::AND.raw()}) != 0);
    ::app::FREQ::N_FREQ_CTR::NOT.set(!r::FREQ::ISOCH_CTRL::OR.get());
    // Any one of the five terms resets the latch. N_FREQ_CTR is read directly, so it must be
    // written before this gate; leaving isochronous control then resets in the same pass.
    SYNC_RESET::OR.set(::blk::or_gate({r::SHUTDOWNS::ANY_SD::B_NAME.raw(), r::BRKR_LOGIC::GEN_OPEN::NOT.raw(),
                                       r::SPD_R_L::RSE_LWR::OR.raw(), ::app::FREQ::N_FREQ_CTR::NOT.raw(),
                                       r::SPDC::SPEED_REF::P_LIM_7.raw()}) != 0);
    ::blk::set_latch(RTD_LTCH::LATCH.addr(), USE_SYNC_R_OR::OR.raw(), SYNC_RESET::OR.raw());
}

}  // namespace app::BRKR_LOGIC

namespace app::CALMODE {

void casc_unit_off() {
    // IN_1 can raise the flag without a shutdown, but it cannot clear it while one is present.
    UNIT_OFF::OR.set(::blk::or_gate({UNIT_OFF::IN_1.raw(), rd::R80::SHUTDOWNS::ANY_SD::B_NAME.raw()}) != 0);
}

}  // namespace app::CALMODE

namespace app::CAN_CNTRL {

void casc_can_ports() {
    namespace r = rd::R80;
    namespace cp = ::app::CNFG_CANPORTS;
    // With both inputs off the sampled list is kept, so an edited port setting waits for the next
    // enabling pass.
    ENA_CNFG::OR.set(::blk::or_gate({r::MASTER::IO_LOCK_OR_PWR::B_NAME.raw(), ENA_CNFG::IN_2.raw()}) != 0);
    // The port list changes only in a pass that allows sampling (I/O lock, power-up or the setting).
    if (ENA_CNFG::OR.get()) {
        cp::CAN_USED::LIST_1.set(cp::CAN_USED::IN_1.get());
        cp::CAN_USED::LIST_2.set(cp::CAN_USED::IN_2.get());
        cp::CAN_USED::LIST_3.set(cp::CAN_USED::IN_3.get());
        cp::CAN_USED::LIST_4.set(cp::CAN_USED::IN_4.get());
        cp::CAN_USED::LIST_5.set(cp::CAN_USED::IN_5.get());
        // Entry 6 has no setting: it turns true at the first sampling pass and nothing here clears
        // it, so KAB_CAN1_PAIRED follows it.
        cp::CAN_USED::LIST_6.set(true);
    }
    // The enables are rewritten in each pass from the sampled list, not from the IN settings.
    const bool port1 = cp::CAN_USED::LIST_1.get();
    USE_VTRX::B_NAME.set(port1);
    ENA_KA_CAN1::B_NAME.set(port1);
    ENA_KB_CAN1::B_NAME.set(port1);
    USE_DIGDRVR::B_NAME.set(cp::CAN_USED::LIST_2.get());
    // A digital driver on HP or LP also needs the port. With LIST_2 off and the HP type on,
    // USE_DIGDRVR is 0 but ENA_KC_CAN2 is 1. The driver types are not sampled, so they act at
    // once.
    KC_CAN2_ON::OR.set(::blk::or_gate({cp::CAN_USED::LIST_2.raw(), r::DRVR_HP_TYPE::DIGDRVR::B_NAME.raw(),
                                       r::DRVR_LP_TYPE::DIGDRVR::B_NAME.raw()}) != 0);
    ENA_KC_CAN2::B_NAME.set(KC_CAN2_ON::OR.get());
    KAB_CAN1_PAIRED::B_NAME.set(cp::CAN_USED::LIST_6.get());
}

}  // namespace app::CAN_CNTRL

namespace app::CASC_CTRL {

// Run this before casc_lower_only: the filter call there passes no time constant, and a new
// LAG_TAU is handed over only here.
void casc_lag_init() { ::blk::lag_filter_tune(CASC_LAG::blk, CASC_LAG::LAG_TAU.get(), ::blk::DT_R80); }

void casc_lower_only() {
    namespace r = rd::R80;
    // The auxiliary limiter counts only if it is in control, holds the valve selection and is not
    // excluded by AUX_LMTR.
    AUX_LMTING::AND.set(::blk::and_gate({r::IFACE_OUT_AUX::AUX_IN_CONTROL::B_NAME.raw(),
                                         r::IFACE_OUT_VLV::ACT_LSS_SEL_2::B_NAME.raw(),
                                         r::CASC_CTRL::AUX_LMTR::NOT.raw()}) != 0);
    NOT_SPDCTL::OR.set(::blk::or_gate({AUX_LMTING::AND.raw(), r::IFACE_OUT_VLV::HP_LSS_SEL_2::B_NAME.raw()}) != 0);
    // The previous pass's controller output; a value that is not finite enters the lag as 0.
    const float pid = r::CASC_CTRL::Z1::ZMINUS1.get();
    ::blk::lag_filter(CASC_LAG::blk, std::isfinite(pid) ? pid : 0.0f, ::blk::DT_R80);
    const float gain = r::CASC_CTRL::INV_SW::A_SW.get() * r::CASC_CTRL::RTD_SETPT::SAMP_TUNE.get();
    // The 0.01 treats the lagged output as a percentage: gain 1, lag output 50 and droop 5 give 1
    // * 50 * 0.01 * 5 = 2.5, so a setpoint of 100 becomes 97.5.
    DROOP::MULTIPLY.set(gain * CASC_LAG::LAG.get() * 0.01f * r::CNFG_CASC::DROOP::A_NAME.get());
    SET_DROOP::SUBTRACT.set(::blk::subtract(r::CASC_SETPT::SETPT::RAMP.get(), DROOP::MULTIPLY.get()));
    // Direct action: NO is the drooped setpoint, NC the process value; reverse action swaps them.
    ::blk::real_crossover(PROC_SP::NC.addr(), PROC_SP::NO.addr(), r::CASC_CTRL::INVERT::B_NAME.raw(),
                          SET_DROOP::SUBTRACT.get(), r::IFACE_IN_CASC::CASC_IN_NAME::A_NAME.get());
    ::blk::real_compare(LOWER_ONLY::A_COMPARE.addr(), LOWER_ONLY::A_EQUAL.addr(), PROC_SP::NO.get(), PROC_SP::NC.get(),
                        0.0f);
    // The comparison has zero hysteresis, so the limiter can switch as soon as NO and NC cross,
    // and only while another limiter has taken over from speed control.
    EN_LMTR::AND.set(::blk::and_gate({NOT_SPDCTL::OR.raw(), LOWER_ONLY::A_COMPARE.raw()}) != 0);
    STOP_SW::A_SW.set(::blk::select2(EN_LMTR::AND.raw(), PROC_SP::NO.get(), PROC_SP::NC.get()));
}

}  // namespace app::CASC_CTRL
