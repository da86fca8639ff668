// Plain signals of the setpoint logic: the speed reference at its minimum, the controlled-stop
// limiter closes, the remote speed or load setpoint, the online slow rate, the analog outputs'
// calibration commands, the enable pulses that the single-valve exclusion reads, and the
// auxiliary and extraction interface tags and analog-output names.
#include <array>

#include "appgen/sheets/ANA_OUT2.h"
#include "appgen/sheets/AO_MUX.h"
#include "appgen/sheets/CNTRL_STOP.h"
#include "appgen/sheets/IFACE_IN_AUX.h"
#include "appgen/sheets/IFACE_IN_EXH.h"
#include "appgen/sheets/IFACE_IN_EXT.h"
#include "appgen/sheets/IFACE_IN_INL.h"
#include "appgen/sheets/IFACE_OUT_AUX.h"
#include "appgen/sheets/SPDC.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::SPDC {

// The reference at or below the no-low-idle minimum (no hysteresis).
void texts_below_min() {
    blk::real_compare(MIN_REF_EQ::A_COMPARE.addr(), MIN_REF_EQ::A_EQUAL.addr(),
                      rd::R80::SPDC::NO_LOW_IDL::A_SW.get(), rd::R80::IFACE_OUT_SPEED::SPD_REF::A_NAME.get(), 0.0f);
    BELOW_MIN::OR.set(blk::or_gate({MIN_REF_EQ::A_COMPARE.raw(), MIN_REF_EQ::A_EQUAL.raw()}));
}

void texts_remote_speed_kw() {
    namespace r = rd::R80;
    RMT_SPD_KW_SW::A_SW.set(blk::select2(r::IFACE_IN_SPEED::USE_RMT_KW_SP::B_NAME.raw(),
                                         r::RMT_SETPT::RMT_KW_DB::A_DEADBAND.get(),
                                         r::RMT_SETPT::RMT_DEAD::A_DEADBAND.get()));
}

void texts_slow_rate_online() { SL_ONLINE::A_NAME.set(rd::R160::CNFG_SETPT::SLOW_RATE_ONLINE::A_NAME.get()); }

}  // namespace app::SPDC

namespace app::CNTRL_STOP {

void texts_close_hp_limiter() {
    namespace r = rd::R80;
    OR_STRT::OR.set(blk::or_gate({r::SPDC::A01_STEP::SFC_STEP.raw(), r::SPDC::BELOW_MIN::OR.raw()}));
    CLS_LMTR::AND.set(blk::and_gate({OR_STRT::OR.raw(), r::SPDC::Z01_STEP::SFC_STEP.raw()}));
}

void texts_close_lp_limiter() {
    namespace r = rd::R80;
    CLS_LP_LMTR::AND.set(blk::and_gate(
        {r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.raw(), r::CNTRL_STOP::CSD_TRIP::B_NAME.raw(), CLS_LMTR::AND.raw()}));
}

}  // namespace app::CNTRL_STOP

namespace app::ANA_OUT2 {

// Outputs 2 to 9, 11 and 12: each command passes only in calibration mode.
void texts_calib_commands() {
    const int32_t calmode = rd::R80::CALMODE::CALMODE::B_NAME.raw();
    static_assert(kCalibCmd.size() == kCalibOut.size());
    for (std::size_t k = 0; k < kCalibCmd.size(); ++k)
        kCalibOut[k].set(blk::and_gate({kCalibCmd[k].raw(), calmode}));
}

}  // namespace app::ANA_OUT2

namespace {

// On a single-valve unit the speed and cascade enable pulses reach the member; otherwise its
// stored inputs (0) do.
// The operator's fast/slow dynamics commands are held at most 100 s.
constexpr float kFastSlowHoldS = 100.0f;

template <class Timers>
void fast_slow_commands(std::array<app::Bool, 2> out, std::array<app::Bool, 2> in, const Timers& timers) {
    for (std::size_t k = 0; k < 2; ++k)
        blk::hmi_command(out[k].addr(), in[k].addr(), timers[k].addr(), kFastSlowHoldS, blk::DT_R160);
}

void single_valve_pulse(app::Bool sw, app::BoolIn nc, app::Bool name, int32_t single_valve, int32_t pulse) {
    sw.set(blk::select2(single_valve, pulse, nc.raw()));
    name.set(sw.raw());
}

}  // namespace

namespace app::IFACE_IN_INL {
void texts_single_valve_pulses_inl() {
    namespace r = rd::R80;
    const int32_t single = r::IFACE_IN_INL::SINGLE_VLV::B_NAME.raw();
    single_valve_pulse(FROM_SPD::B_SW, FROM_SPD::NC, RMT_SPD_PLS_ENABL::B_NAME, single, r::RMT_ENBL::PLS_ENABL::B_ACTION.raw());
    single_valve_pulse(FROM_CASC::B_SW, FROM_CASC::NC, CASC_PLS_ENABL::B_NAME, single, r::CASC_ENBL::PLS_ENABL::B_ACTION.raw());
}
}  // namespace app::IFACE_IN_INL

namespace app::IFACE_IN_EXH {
void texts_single_valve_pulses_exh() {
    namespace r = rd::R80;
    const int32_t single = r::IFACE_IN_EXH::SINGLE_VLV::B_NAME.raw();
    single_valve_pulse(FROM_SPD::B_SW, FROM_SPD::NC, RMT_SPD_PLS_ENABL::B_NAME, single, r::RMT_ENBL::PLS_ENABL::B_ACTION.raw());
    single_valve_pulse(FROM_CASC::B_SW, FROM_CASC::NC, CASC_PLS_ENABL::B_NAME, single, r::CASC_ENBL::PLS_ENABL::B_ACTION.raw());
}
}  // namespace app::IFACE_IN_EXH

namespace app::IFACE_IN_AUX {
void texts_pulses_aux() {
    namespace r = rd::R80;
    RMT_SPD_PLS_ENABL::B_NAME.set(r::RMT_ENBL::PLS_ENABL::B_ACTION.raw());
    CASC_PLS_ENABL::B_NAME.set(r::CASC_ENBL::PLS_ENABL::B_ACTION.raw());
}

void texts_aux_config() {
    namespace r = rd::R160;
    TIE_OPEN_AUX_DIS::B_NAME.set(r::CNFG_AUX::TIE_OPEN_AUX_DIS::B_NAME.raw());
    USE_AUX::B_NAME.set(r::CNFG_AUX::USE_AUX::B_NAME.raw());
    AUX_AI_MAX::A_NAME.set(r::AI_MUX::AUX_MAX::A_NAME.get());
    AUX_AI_MIN::A_NAME.set(r::AI_MUX::AUX_MIN::A_NAME.get());
    HOLD_CHANGES::B_NAME.set(HOLD_CHANGES::IN.raw());
    fast_slow_commands({ADJ_FAST_SLOW::OUT_1, ADJ_FAST_SLOW::OUT_2}, {ADJ_FAST_SLOW::IN_1, ADJ_FAST_SLOW::IN_2},
                       ADJ_FAST_SLOW::st::TMR);
}
}  // namespace app::IFACE_IN_AUX

namespace app::IFACE_IN_EXT {
void texts_ext_config() {
    USE_EXT::B_NAME.set(rd::R160::CNFG_EXTRACT::USE_EXT::B_NAME.raw());
    INVERT_EXT::B_NAME.set(rd::R160::CNFG_EXTRACT::INV::B_NAME.raw());
    SHIFT::B_NAME.set(SHIFT::IN.raw());
    fast_slow_commands({ADJ_FAST_SLOW::OUT_1, ADJ_FAST_SLOW::OUT_2}, {ADJ_FAST_SLOW::IN_1, ADJ_FAST_SLOW::IN_2},
                       ADJ_FAST_SLOW::st::TMR);
}
}  // namespace app::IFACE_IN_EXT

namespace app::IFACE_OUT_AUX {
void texts_aux_states() {
    AUX_EN_CTL::B_NAME.set(rd::R10::AUX_ACTIVE::AUX_EN_CTL::AND.raw());
    AUX_IN_CONTROL::B_NAME.set(rd::R10::AUX_ACTIVE::USE_AUX::AND.raw());
}
void texts_aux_enabled_not_failed() { AUX_EN_N_FLD::B_NAME.set(rd::R10::AUX_ACTIVE::AUX_EN_N_FLD::AND.raw()); }
}  // namespace app::IFACE_OUT_AUX

namespace app::AO_MUX {
void texts_hp_valve_limit() { HPVALVE_LMT::A_NAME.set(rd::R80::HP_LIMTER::HP_RAMP::RAMP.get()); }
void texts_setpoints_shown() {
    namespace r = rd::R80;
    EXH_SETPT::A_NAME.set(r::IFACE_OUT_EXH::EXH_SP::A_NAME.get());
    EXT_SETPT::A_NAME.set(r::IFACE_OUT_EXT::EXT_SP::A_NAME.get());
    INL_SETPT::A_NAME.set(r::IFACE_OUT_INL::INL_SP::A_NAME.get());
}
}  // namespace app::AO_MUX
