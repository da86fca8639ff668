// Driver fault flags, the self-powered driver permissive, the exhaust feedback, the probes' zero
// flags (10 ms) and a few flags of the 80 ms chunk, computed in this subsystem's fast chunks.
#include "appgen/sheets/ACCEL_CTRL.h"
#include "appgen/sheets/ALARMS.h"
#include "appgen/sheets/ALM_LOGIC.h"
#include "appgen/sheets/ANA_OUT1.h"
#include "appgen/sheets/ANA_OUT10.h"
#include "appgen/sheets/CNFG_SPEED.h"
#include "appgen/sheets/DRVR_EVENTS.h"
#include "appgen/sheets/DRVR_SCALE.h"
#include "appgen/sheets/EXH_ACTIVE.h"
#include "appgen/sheets/EXH_CTRL.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::DRVR_EVENTS {

// Channel 11 of the LP side gathers coil B and actuator B, channel 12 the general LP fault,
// coil A and actuator A (not the mirror of the HP side).
void drvflags_driver_faults() {
    namespace r = rd::R10;
    namespace am = r::ACT_MUX;
    // Both CAN demand alarms are read once because each serves two sides. With taj11 at 1 and
    // every other input at 0, HPANA11_FLT and LPANA11_FLT both come up while the two channel 12
    // flags stay clear.
    const int32_t taj11 = r::KC_TAJ11::CAN_TAJ11::AN_DMD_AL.raw();
    const int32_t taj12 = r::KC_TAJ12::CAN_TAJ12::AN_DMD_AL.raw();
    // On the HP side channel 11 carries the general fault together with coil A and actuator A. The
    // LP side puts its general fault on channel 12, so a term copied across by channel number
    // would land on the wrong flag.
    HPANA11_FLT::OR.set(blk::or_gate({am::HP_FLT::B_NAME.raw(), am::HP_COILA_FLT::B_NAME.raw(),
                                      am::HP_ACT_A_FLT::B_NAME.raw(), taj11}) != 0);
    HPANA12_FLT::OR.set(blk::or_gate({am::HP_COILB_FLT::B_NAME.raw(), am::HP_ACT_B_FLT::B_NAME.raw(), taj12}) != 0);
    LPANA11_FLT::OR.set(blk::or_gate({am::LP_COILB_FLT::B_NAME.raw(), am::LP_ACT_B_FLT::B_NAME.raw(), taj11}) != 0);
    LPANA12_FLT::OR.set(blk::or_gate({am::LP_FLT::B_NAME.raw(), am::LP_COILA_FLT::B_NAME.raw(),
                                      am::LP_ACT_A_FLT::B_NAME.raw(), taj12}) != 0);

    // These two flags steer every actuator and coil switch below: nonzero takes the DRVR_EVENTS
    // result from the read view, zero takes the flag held directly on this sheet.
    const int32_t hp6 = r::DRVR_EVENTS::ACT_A6_USED::OR.raw();
    const int32_t lp6 = r::DRVR_EVENTS::ACT_A6_USED_LP::OR.raw();
    // HP_ACT_A_FLT and HP_ACT_B_FLT are read here as they stand, since nothing in this function
    // writes them. Their LP counterparts are worked out further down, ahead of the switches that
    // read them.
    HP_ACT_A_SW::B_SW.set(blk::select2(hp6, r::DRVR_EVENTS::HP_REDACT_A_FLT::AND.raw(), HP_ACT_A_FLT::OR.raw()) != 0);
    HP_ACT_B_SW::B_SW.set(blk::select2(hp6, r::DRVR_EVENTS::HP_REDACT_B_FLT::AND.raw(), HP_ACT_B_FLT::OR.raw()) != 0);
    const int32_t hp_dual = r::DRVR_HP_TYPE::DUAL_COIL::B_NAME.raw();
    // A coil fault counts only on a dual-coil driver and only for a coil marked as used. With
    // hp_dual 1, the fault 1 and the used flag 0, the gate gives 0.
    HP_A_FLT::AND.set(blk::and_gate({hp_dual, am::HP_COILA_FLT::B_NAME.raw(), r::ACT_MUX::HP_COILA_USED::B_NAME.raw()}) != 0);
    HP_B_FLT::AND.set(blk::and_gate({hp_dual, am::HP_COILB_FLT::B_NAME.raw(), r::ACT_MUX::HP_COILB_USED::B_NAME.raw()}) != 0);
    // This has to follow the two gates above, because the zero branch reads their fresh results
    // directly from the sheet.
    HP_A_FLT_SW::B_SW.set(blk::select2(hp6, r::DRVR_EVENTS::HP_COIL_A_FLT::AND.raw(), HP_A_FLT::AND.raw()) != 0);
    HP_B_FLT_SW::B_SW.set(blk::select2(hp6, r::DRVR_EVENTS::HP_COIL_B_FLT::AND.raw(), HP_B_FLT::AND.raw()) != 0);

    const int32_t lp_red = r::DRVR_LP_TYPE::REDUND_ACT::B_NAME.raw();
    // The redundant-actuator terms have the same shape as the coil terms: type flag, fault and
    // used flag must all be set, so a fault on an actuator that is not in use stays out of the
    // events.
    LP_AO_A_FLT::AND.set(blk::and_gate({lp_red, am::LP_ACT_A_FLT::B_NAME.raw(), r::ACT_MUX::LP_ACT_A_USED::B_NAME.raw()}) != 0);
    LP_AO_B_FLT::AND.set(blk::and_gate({lp_red, am::LP_ACT_B_FLT::B_NAME.raw(), r::ACT_MUX::LP_ACT_B_USED::B_NAME.raw()}) != 0);
    // Two independent sources can raise the LP actuator flag, the gate above and the LPDX flag.
    // With lp_red at 0 the first is held at 0 and the LPDX flag alone decides.
    LP_ACT_A_FLT::OR.set(blk::or_gate({LP_AO_A_FLT::AND.raw(), r::DRVR_EVENTS::LPDX_A_FLT::AND.raw()}) != 0);
    LP_ACT_B_FLT::OR.set(blk::or_gate({LP_AO_B_FLT::AND.raw(), r::DRVR_EVENTS::LPDX_B_FLT::AND.raw()}) != 0);
    // Keep this after the OR gates. Moved ahead of them, the switch would pass on the flag of the
    // previous pass whenever lp6 is 0.
    LP_ACT_A_FLT_SW::B_SW.set(blk::select2(lp6, r::DRVR_EVENTS::LP_REDACT_A_FLT::AND.raw(), LP_ACT_A_FLT::OR.raw()) != 0);
    LP_ACT_B_FLT_SW::B_SW.set(blk::select2(lp6, r::DRVR_EVENTS::LP_REDACT_B_FLT::AND.raw(), LP_ACT_B_FLT::OR.raw()) != 0);
    const int32_t lp_dual = r::DRVR_LP_TYPE::DUAL_COIL::B_NAME.raw();
    LP_A_FLT::AND.set(blk::and_gate({lp_dual, am::LP_COILA_FLT::B_NAME.raw(), r::ACT_MUX::LP_COILA_USED::B_NAME.raw()}) != 0);
    LP_B_FLT::AND.set(blk::and_gate({lp_dual, am::LP_COILB_FLT::B_NAME.raw(), r::ACT_MUX::LP_COILB_USED::B_NAME.raw()}) != 0);
    LP_A_FLT_SW::B_SW.set(blk::select2(lp6, r::DRVR_EVENTS::LP_COIL_A_FLT::AND.raw(), LP_A_FLT::AND.raw()) != 0);
    LP_B_FLT_SW::B_SW.set(blk::select2(lp6, r::DRVR_EVENTS::LP_COIL_B_FLT::AND.raw(), LP_B_FLT::AND.raw()) != 0);

    // The rise is held back by DLY_TIME and the fall is immediate, as the second delay is 0. The
    // timer advances by DT_R10 on each call, so this function must run exactly once per R10 pass;
    // two calls would halve the delay.
    blk::delay_timer(NO_SD::blk, r::SHUTDOWNS::NO_HARD_SD::NOT.raw(), NO_SD::DLY_TIME.get(), 0.0f, blk::DT_R10);
}

}  // namespace app::DRVR_EVENTS

namespace app::DRVR_SCALE {

// A self-powered driver may go once the shutdown has lasted its delay, the speed is below the
// threshold (with hysteresis) and none of the three self-powered-driver shutdowns is active.
void drvflags_self_powered() {
    namespace r = rd::R10;
    // Calibration mode blocks N_SD_DRVB below, so this inversion has to be made before that gate
    // reads it.
    CAL_DRVRSB::NOT.set(blk::not_gate(r::CALMODE::CALMODE::B_NAME.raw()) != 0);
    // The shutdown must last for SLF_PWR_DLY_A without a break. A fall of ANY_SD drops the output
    // at once, and the permissive with it.
    blk::delay_timer(DELAY::blk, r::IFACE_IN_VLV::ANY_SD::B_NAME.raw(), r::DRVR_SCALE::SLF_PWR_DLY_A::OUT_1.get(), 0.0f,
                     blk::DT_R10);
    // This NO_SD belongs to DRVR_SCALE and has its own timer state and delay setting, apart from
    // the block of that name in DRVR_EVENTS. Sharing one block would advance it twice per pass.
    blk::delay_timer(NO_SD::blk, r::SHUTDOWNS::NO_HARD_SD::NOT.raw(), NO_SD::DLY_TIME.get(), 0.0f, blk::DT_R10);
    N_SD_DRVB::AND.set(blk::and_gate({CAL_DRVRSB::NOT.raw(), r::DRVR_SCALE::SD_DRV::AND.raw()}) != 0);
    // The threshold is the first operand and the turbine speed the second, so A_COMPARE is true
    // while the threshold lies above the speed. Swapping them would turn the permissive into one
    // for high speed.
    blk::real_compare(SLF_PWR_SPD::A_COMPARE.addr(), SLF_PWR_SPD::A_EQUAL.addr(),
                      r::DRVR_SCALE::SLF_PWR_PCT::MULTIPLY.get(), r::MPU::TURB_SPD::A_NAME.get(),
                      r::DRVR_SCALE::SLF_PWR_HYST::MULTIPLY.get());
    // Any one of these three shutdowns vetoes the permissive, even though the permissive itself
    // needs a shutdown to be present through ANY_SD.
    SLF_PWR_SD::OR.set(blk::or_gate({r::SHUTDOWNS::SD_11::B_ALARM.raw(), r::SHUTDOWNS::SD_12::B_ALARM.raw(),
                                     r::SHUTDOWNS::SD_35::B_ALARM.raw()}) != 0);
    SLF_PWR_SD_NOT::NOT.set(blk::not_gate(SLF_PWR_SD::OR.raw()) != 0);
    // All three inputs were refreshed earlier in this pass. With the delay run out and the speed
    // low, but SD_12 active, the terms are 1, 1 and 0 and the driver may not go.
    SLF_PWR_GO::AND.set(
        blk::and_gate({DELAY::DELAY.raw(), SLF_PWR_SPD::A_COMPARE.raw(), SLF_PWR_SD_NOT::NOT.raw()}) != 0);
}

}  // namespace app::DRVR_SCALE

namespace app::EXH_CTRL {

// Settles the direction of the exhaust feedback, then sets the enable flag on the EXH_ACTIVE
// sheet, which needs both the control enable and the no-fault flag.
void drvflags_exh_feedback() {
    namespace r = rd::R10;
    const float fb = r::IFACE_IN_EXH::FEEDBACK::A_NAME.get();
    // The inverse is worked out on every pass, whether selected or not, so a change of INVERT_EXH
    // finds a current value. With IN_1 at 100 and a feedback of 30 it gives 70.
    INVRT_FDBK::SUBTRACT.set(INVRT_FDBK::IN_1.get() - fb);
    RMP_FBCK::A_SW.set(blk::select2(r::IFACE_IN_EXH::INVERT_EXH::B_NAME.raw(), INVRT_FDBK::SUBTRACT.get(), fb));
    ::app::EXH_ACTIVE::EXH_EN_N_FLD::AND.set(
        blk::and_gate({r::EXH_ACTIVE::EXH_EN_CTL::AND.raw(), r::EXH_ACTIVE::EXH_N_FLD::NOT.raw()}) != 0);
}

}  // namespace app::EXH_CTRL

namespace app::CNFG_SPEED {

// Probe 1 has no used flag in its term.
void drvflags_zero_flags() {
    namespace r = rd::R10;
    // A zero flag needs a probe without a fault as well as no movement, so that a failed probe
    // does not pass for a stopped shaft. NO_MOVE1 is read directly from this sheet, the other
    // terms through the R10 view.
    ZERO1::AND.set(blk::and_gate({r::CNFG_SPEED::NOT_FLT1::NOT.raw(), NO_MOVE1::OR.raw(),
                                  r::CNFG_SPEED::SPD1_PROX::B_NAME.raw()}) != 0);
    // With SPD2_USED at 0 the flag stays 0 whatever the other terms say, so an unused probe 2
    // never reports zero speed. Probe 3 follows the same rule.
    ZERO2::AND.set(blk::and_gate({r::CNFG_SPEED::NOT_FLT2::NOT.raw(), r::CNFG_SPEED::SPD2_USED::B_NAME.raw(),
                                  NO_MOVE2::OR.raw(), r::CNFG_SPEED::SPD2_PROX::B_NAME.raw()}) != 0);
    ZERO3::AND.set(blk::and_gate({r::CNFG_SPEED::NOT_FLT3::NOT.raw(), r::CNFG_SPEED::SPD3_USED::B_NAME.raw(),
                                  NO_MOVE3::OR.raw(), r::CNFG_SPEED::SPD3_PROX::B_NAME.raw()}) != 0);
    // The published flags are copied after all three gates, so they carry the results of this
    // pass.
    SPEED_ZERO1::B_NAME.set(ZERO1::AND.get());
    SPEED_ZERO2::B_NAME.set(ZERO2::AND.get());
    SPEED_ZERO3::B_NAME.set(ZERO3::AND.get());
    // Probe 4 gets no zero gate here; only its tag is passed on from the block's own input.
    SPD4_TAG::S_NAME.set(SPD4_TAG::IN.get());
}

}  // namespace app::CNFG_SPEED

namespace app::ACCEL_CTRL {

// Writes flags on several sheets besides ACCEL_CTRL. The inputs taken through r come from the R80
// view, so the call belongs in the 80 ms group.
void drvflags_r80_flags() {
    namespace r = rd::R80;
    // True only while neither override is active; either one alone clears it.
    NOR::NOR.set(blk::nor_gate({r::IFACE_IN_ACCEL::START_TO_L1_OVRD::AND.raw(),
                                r::IFACE_IN_ACCEL::START_TO_RTD_OVRD::AND.raw()}) != 0);
    ::app::ALARMS::OSPDTEST::OR.set(
        blk::or_gate({r::SPDC::A09_STEP::SFC_STEP.raw(), r::OSPD::REDUC_OSPD::OR.raw()}) != 0);
    ::app::ALM_LOGIC::TRIP_ALM::AND.set(
        blk::and_gate({r::SHUTDOWNS::ANY_SD::B_NAME.raw(), r::ALARMS::S1::B_NAME.raw()}) != 0);
    // Calibration mode is read once and gates all four analogue output requests alike.
    const int32_t cal = r::CALMODE::CALMODE::B_NAME.raw();
    namespace a1 = ::app::ANA_OUT1;
    namespace a10 = ::app::ANA_OUT10;
    // The minimum and maximum requests count only in calibration mode. With cal at 0 both results
    // are 0 even if IN_1 is still set, so leaving the mode withdraws a standing request.
    a1::CALIB_MAX::AND.set(blk::and_gate({a1::CALIB_MAX::IN_1.raw(), cal}) != 0);
    a1::CALIB_MIN::AND.set(blk::and_gate({a1::CALIB_MIN::IN_1.raw(), cal}) != 0);
    a10::CALIB_MAX::AND.set(blk::and_gate({a10::CALIB_MAX::IN_1.raw(), cal}) != 0);
    a10::CALIB_MIN::AND.set(blk::and_gate({a10::CALIB_MIN::IN_1.raw(), cal}) != 0);
}

}  // namespace app::ACCEL_CTRL
