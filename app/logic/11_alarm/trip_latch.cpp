// The first-out trip latch and what follows from it: the trip pulses, the latch reset refused
// during the trip pulse, the trip relay and relay 1's command, the shutdown horn and flasher, and
// the shutdowns of this subsystem's groups.
#include "appgen/sheets/CNFG_BO.h"
#include "appgen/sheets/IFACE_728KV.h"
#include "appgen/sheets/SD_LOGIC.h"
#include "appgen/sheets/SHUTDOWNS.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::SHUTDOWNS {

namespace {

// A shutdown without delay: set while its condition holds and no inhibit does, cleared by the
// global reset once the condition is gone or inhibited.
void shutdown(const blk::AlarmEventBlock& b, bool cond, bool inhibit, bool reset, float dt) {
    blk::alarm_event(b, cond ? 1 : 0, inhibit ? 1 : 0, 0.0f, reset ? 1 : 0, dt);
}

}  // namespace

// The 1 s trip pulse and the not-tripped state, both from the latch of the previous pass (R10).
void trip_pulse() {
    blk::one_shot(SD_ONESHOT::blk, SUM_TRIP::B_NAME.raw(), 1.0f, 0, kGroupDt[1]);
    NO_HARD_SD::NOT.set(!SD_Z::ZMINUS1_B.get());
    IFACE_728KV::NO_SD::B_NAME.set(NO_HARD_SD::NOT.get());
}

// Speed probes, overspeed test limit and actuator faults (R10).
void trip_shutdowns_r10() {
    namespace r = rd::R10;
    const bool reset = r::RESET::RESET::B_NAME.get();
    const float dt = kGroupDt[1];
    OVRD_ACT_FLT::OR.set(r::SHUTDOWNS::PWR_UP_OVRD::ONE_SHOT.get() || r::SPEED_SIM::OVRD_ACT_FLT::AND.get());
    const bool act = OVRD_ACT_FLT::OR.get();
    shutdown(SD_12::blk, r::MPU_OVRD::ALLMPU_FLD::B_NAME.get(), r::SPEED_SIM::ENA__SIM::B_NAME.get(), reset, dt);
    shutdown(SD_13::blk, r::OSPD::OSPD_LIMIT_SD::B_NAME.get(), r::SHUTDOWNS::PWR_UP_OVRD::ONE_SHOT.get(), reset, dt);
    shutdown(SD_30::blk, r::DRVR_EVENTS::HP_FLT::B_NAME.get(), act, reset, dt);
    shutdown(SD_31::blk, r::DRVR_EVENTS::HP2_FLT::B_NAME.get(), act, reset, dt);
    shutdown(SD_32::blk, r::DRVR_EVENTS::LP_FLT::B_NAME.get(), act, reset, dt);
    shutdown(SD_33::blk, r::DRVR_EVENTS::LP2_FLT_P::B_NAME.get(), false, reset, dt);
}

// The latch, after every R10 shutdown and event of the pass: reset from R20, acknowledge from
// R160, nothing latched while the power-up inhibit holds.
void trip_latch() {
    namespace r = rd::R10;
    blk::latch_ae(TRIPSD_LAT::blk, r::SHUTDOWNS::SD_RESET::OR.raw(), r::RESET::ACKN::B_NAME.raw(), 0,
                  PWRUP1::OR.raw());
    SD_HORN::B_NAME.set(TRIPSD_LAT::HORN.get());
    SD_FRSTOUT::I_NAME.set(TRIPSD_LAT::FIRST_ALM.get());
    ZSD_FRSTOUT::A_NAME.set(static_cast<float>(TRIPSD_LAT::FIRST_ALM.get()));
}

// Trip relay and relay 1 (R10): an external trip first out (entries 55 to 69) drives the trip
// relay only when the setting says so.
void trip_relay() {
    namespace r = rd::R10;
    const int32_t first = TRIPSD_LAT::FIRST_ALM.get();
    blk::int_compare(TRIP1_EQ::EQ.addr(), TRIP1_EQ::GT.addr(), TRIP1_EQ::LT.addr(), first, 55);
    blk::int_compare(TRIP_EQ::EQ.addr(), TRIP_EQ::GT.addr(), TRIP_EQ::LT.addr(), first, 55);
    TRIP1_GT_EQ::OR.set(TRIP1_EQ::GT.get() || TRIP1_EQ::EQ.get());
    blk::int_compare(TRIP15_EQ::EQ.addr(), TRIP15_EQ::GT.addr(), TRIP15_EQ::LT.addr(), first, 69);
    TRIP15_LT_EQ::OR.set(TRIP15_EQ::LT.get() || TRIP15_EQ::EQ.get());
    TRIPS1_15::AND.set(TRIP1_GT_EQ::OR.get() && TRIP15_LT_EQ::OR.get());
    N_EXT_TRIP::NOR.set(!(TRIPS1_15::AND.get() || TRIP1_EQ::EQ.get()));
    XTRNL_TRIP::B_SW.set(r::CNFG_OPERATE::EXT_TRIPS_RELAY::B_NAME.get() ? true : N_EXT_TRIP::NOR.get());
    TRIP_RELAY::AND.set(SD_REL_SW::B_SW.get() && XTRNL_TRIP::B_SW.get());
    RELY_NOT::NOT.set(!TRIP_RELAY::AND.get());

    namespace bo = CNFG_BO;
    const int32_t fn = r::CNFG_BO::RLY1_FUNCTION::SAMP_ITUNE.get();
    if (fn == 1) bo::RLY1_SEL_STAT::B_MUX_N_1.set(TRIPSD_LAT::LATCH_AE.get());
    else if (fn == 2) bo::RLY1_SEL_STAT::B_MUX_N_1.set(RELY_NOT::NOT.get());
    bo::RLY1_INVERT::XOR.set(bo::RLY1_SEL_STAT::B_MUX_N_1.get() != r::CNFG_BO::INVERTED::LATCH.get());
    bo::RLY1_OUT::B_SW.set(r::CNFG_BO::FORCING_ENBLD::LATCH_R.get() ? r::CNFG_BO::FORCE_STATE::EQ.get()
                                                                   : bo::RLY1_INVERT::XOR.get());
}

// The latch reset (R20): refused during the trip pulse; the power-up reset pulse resets the latch
// where the power-up trip is disabled.
void trip_reset() {
    namespace r = rd::R20;
    const int32_t a = (r::RESET::RESET::B_NAME.get() && !r::SHUTDOWNS::SD_ONESHOT::ONE_SHOT.get()) ? 1 : 0;
    blk::action(DLY_SDREAC::blk, blk::Q_N, a, {}, 0.0f, kGroupDt[2]);
    DLY_SDREAC::ACT_OUT.set(blk::Q_N);
    PU_TRIP_INHIB::NOT.set(!r::S_ALARMS::S6::B_NAME.get());
    PERM_PU_RST::AND.set(PU_TRIP_INHIB::NOT.get() && r::ALM_MASTR::PWRUP_RST::B_SW.get());
    SD_RESET::OR.set(DLY_SDREAC::B_ACTION.get() || SD_RESET::IN_2.get() || PERM_PU_RST::AND.get());
    blk::delay_timer(NOT_SD_DLY::blk, r::SHUTDOWNS::NO_HARD_SD::NOT.raw(), NOT_SD_DLY::DLY_TIME.get(), 0.0f,
                     kGroupDt[2]);
}

// Tie and generator breaker opened (R20).
void trip_breaker_shutdowns() {
    namespace r = rd::R20;
    const bool reset = r::RESET::RESET::B_NAME.get();
    shutdown(SD_16::blk, r::SD_LOGIC::USE_TIE::AND.get(), false, reset, kGroupDt[2]);
    shutdown(SD_17::blk, r::SD_LOGIC::USE_GEN::AND.get(), false, reset, kGroupDt[2]);
}

// Lost process values (R40).
void trip_shutdowns_r40() {
    namespace r = rd::R40;
    const bool reset = r::RESET::RESET::B_NAME.get();
    const float dt = kGroupDt[3];
    shutdown(SD_18::blk, SD_LOGIC::USE_AUX::AND.get(), false, reset, dt);
    shutdown(SD_19::blk, SD_LOGIC::INL_PV_LOST::AND.get(), false, reset, dt);
    shutdown(SD_20::blk, SD_LOGIC::EXT_PV_LOST::AND.get(), false, reset, dt);
    shutdown(SD_21::blk, SD_LOGIC::EXH_PV_LOST::AND.get(), false, reset, dt);
}

// Shutdowns 23 to 27: the level-2 trips of the inlet, exhaust and selected-PV analog alarms,
// taken in the pass that copies them out (R40).
void trip_shutdowns_analog() {
    namespace r = rd::R40;
    const bool reset = r::RESET::RESET::B_NAME.get();
    const float dt = kGroupDt[3];
    shutdown(SD_23::blk, r::_ub2::TRIP_LVL2::B_NAME.get(), false, reset, dt);
    shutdown(SD_24::blk, r::_ub1::TRIP_LVL2::B_NAME.get(), false, reset, dt);
    shutdown(SD_25::blk, r::_ub3::TRIP_LVL2::B_NAME.get(), false, reset, dt);
    shutdown(SD_26::blk, r::_ub4::TRIP_LVL2::B_NAME.get(), false, reset, dt);
    shutdown(SD_27::blk, r::_ub5::TRIP_LVL2::B_NAME.get(), false, reset, dt);
}

// Remote display trip, normal stop complete, tunable trip and open wire on the speed probes (R80).
void trip_shutdowns_r80() {
    namespace r = rd::R80;
    const bool reset = r::RESET::RESET::B_NAME.get();
    const float dt = kGroupDt[4];
    TUNABLE_TRIP_OR::OR.set(r::SHUTDOWNS::TUNABLE_TRIP::B_NAME.get() || r::UNIT_DEMO1::B_CMDS::LIST_2.get());
    shutdown(SD_02::blk, SD_LOGIC::ENA_OQ_TRIP::AND.get(), false, reset, dt);
    shutdown(SD_04::blk, r::CNTRL_STOP::STP_CPLT::AND.get(), false, reset, dt);
    shutdown(SD_34::blk, TUNABLE_TRIP_OR::OR.get(), SD_34::OVRD.get(), reset, dt);
    shutdown(SD_35::blk, r::CNFG_SPEED::OWT_TRIP_OS::ONE_SHOT.get(), SD_35::OVRD.get(), reset, dt);
}

// Horn and flasher (R80): while the horn sounds the flasher alternates about every second; when
// it stops the flasher keeps its state.
void trip_horn() {
    namespace r = rd::R80;
    BOTH::OR.set(r::SHUTDOWNS::SD_HORN::B_NAME.get() || r::ALM_MASTR::ALM_HORN::B_NAME.get());
    HORN_SEL::B_SW.set(HORN_SEL::CTRL.get() ? BOTH::OR.get() : r::SHUTDOWNS::SD_HORN::B_NAME.get());
    NO_HORN::NOT.set(!HORN_SEL::B_SW.get());
    FLASHING::B_SW.set(Z_FLASH::ZMINUS1_B.get() ? !HORN_SEL::B_SW.get() : HORN_SEL::B_SW.get());
    blk::delay_timer(F_TIME::blk, FLASHING::B_SW.raw(), F_TIME::DLY_TIME.get(), F_TIME::NEG_DTIME.get(), kGroupDt[4]);
    blk::int_compare(AL_CLEAR::EQ.addr(), AL_CLEAR::GT.addr(), AL_CLEAR::LT.addr(),
                     r::SHUTDOWNS::TRIPSD_LAT::FIRST_ALM.get(), 0);
}

}  // namespace app::SHUTDOWNS

namespace app::SD_LOGIC {

// Breaker-open trips are enabled outside the first step of the speed reference chart (R160).
void trip_breaker_enable() { CTRL_SD_NT::NOT.set(!rd::R160::SPDC::Z01_STEP::SFC_STEP.get()); }

// A controller's lost-signal trip holds for 0.2 s after it left control; the remote display's
// trip command gives a 1 s pulse on the rising edge of its trigger (R80).
void trip_lost_pv_hold() {
    namespace r = rd::R80;
    const float dt = kGroupDt[4];
    blk::delay_timer(INHIB_DLY::blk, r::IFACE_OUT_AUX::AUX_IN_CONTROL::B_NAME.raw(), 0.0f, INHIB_DLY::NEG_DTIME.get(), dt);
    blk::delay_timer(INHIB_DLY3::blk, r::IFACE_OUT_INL::INL_IN_CONTROL::B_NAME.raw(), 0.0f, INHIB_DLY3::NEG_DTIME.get(), dt);
    blk::delay_timer(INHIB_DLY4::blk, r::IFACE_OUT_EXT::EXT_IN_CONTROL::B_NAME.raw(), 0.0f, INHIB_DLY4::NEG_DTIME.get(), dt);
    blk::delay_timer(INHIB_DLY5::blk, r::IFACE_OUT_EXH::EXH_IN_CONTROL::B_NAME.raw(), 0.0f, INHIB_DLY5::NEG_DTIME.get(), dt);
    ENA_OQ_SD::B_NAME.set(ENA_OQ_SD::IN.get());
    blk::one_shot(OQ_TRIP::blk, OQ_TRIP::TRIGGER.raw(), 1.0f, 0, dt);
    ENA_OQ_TRIP::AND.set(ENA_OQ_SD::B_NAME.get() && OQ_TRIP::ONE_SHOT.get());
}

void trip_lost_pv() {
    namespace r = rd::R40;
    USE_AUX::AND.set(r::IFACE_IN_AUX::AUX_PV_FLT::B_NAME.get() && r::CNFG_AUX::AI_FLT_SD::B_NAME.get() &&
                     r::SD_LOGIC::INHIB_DLY::DELAY.get());
    INL_PV_LOST::AND.set(r::IFACE_IN_INL::INL_PV_FLT::B_NAME.get() && r::CNFG_INLET::AI_FLT_SD::B_NAME.get() &&
                         r::SD_LOGIC::INHIB_DLY3::DELAY.get());
    EXT_PV_LOST::AND.set(r::IFACE_IN_EXT::EXT_ADM_PV_FLT::B_NAME.get() && r::CNFG_EXTRACT::AI_FLT_SD::B_NAME.get() &&
                         r::SD_LOGIC::INHIB_DLY4::DELAY.get());
    EXH_PV_LOST::AND.set(r::IFACE_IN_EXH::EXH_PV_FLT::B_NAME.get() && r::CNFG_EXHAUST::AI_FLT_SD::B_NAME.get() &&
                         r::SD_LOGIC::INHIB_DLY5::DELAY.get());
}

}  // namespace app::SD_LOGIC
