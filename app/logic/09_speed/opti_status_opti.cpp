// Supervision of a PID gain optimiser, one instance per optimised controller.
//
// Movement side (the instance's group, R10 or R80): at every reset pulse the process and droop
// values are sampled (they set the movement limits) and the running maxima and minima restart;
// the peak-to-peak movement against its limit is the noise flag. The optimiser's state, alarm
// bits and fault code become flags and texts, and the last fault is held until a reset.
// Settling side (R40): the setpoint's steady time, the settling window after the optimiser
// becomes ready, the reset pulses that start each noise window, and the noise latch.
#include <array>
#include <cstdint>
#include <span>

#include "appgen/sheets/AUX_CTRL.h"
#include "appgen/sheets/EXH_CTRL.h"
#include "appgen/sheets/EXT_CTRL.h"
#include "appgen/sheets/INL_CTRL.h"
#include "appgen/sheets/SPD_CTRL.h"
#include "appgen/ub/PidTuneStatusUserBlock.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::ub {

namespace {

constexpr float kSettleDt = 0.04f;        // R40 period, s
constexpr float kFaultSampleTime = 0.5f;  // fault-reset sample pulse, s
constexpr float kShortPulse = 0.16f;      // four R40 passes, s
constexpr float kHoldMax = 1.0e38f;       // limits of the running holds
constexpr float kHoldMin = 0.0f;
constexpr float kLowHoldRestart = 20000.0f;
constexpr int32_t kFaultFirst = 0, kFaultLast = 20;   // sampled fault numbers
constexpr int32_t kHeldFaultMax = 30;                  // the held fault block's own limit
constexpr int32_t kStateReady = 1, kStateAborted = 11;
constexpr int32_t kStateLimitLo = 7, kStateLimitHi = 20;   // state thresholds' tunable limits
const char* const kValue[6] = {"1", "2", "4", "8", "16", "32"};

// What one instance reads from its controller. The movement side's inputs are views in the
// instance's movement group (period dt); the setpoint-moving flag is the R40 view. An instance
// without a droop-in-use wire (droop_in_use.p null) uses its saved pin DROOP_N_RDY.IN_1.
struct Wiring {
    const PidTuneStatusUserBlock* u;
    float dt;
    RealIn process, droop, droop_allowance, process_allowance;
    BoolIn droop_in_use, fault_reset;
    IntIn state, alarm, fault;
    BoolIn sp_moving;
};

const Wiring kWiring[] = {
    {&SPD_CTRL::OPTI_STATUS, kGroupDt[1], rd::R10::IFACE_IN_SPEED::SPEED::A_NAME, rd::R10::SPD_CTRL::DROOP_VAL::A_SW,
     rd::R10::IFACE_IN_SPEED::DRPMV_PCT::A_NAME, rd::R10::IFACE_IN_SPEED::PRCMV_PCT::A_NAME,
     rd::R10::IFACE_IN_SPEED::DROOP_CTRL::B_NAME, rd::R10::SPD_CTRL::OPTI_FLT_RST::OR, SPD_CTRL::SPD_PID::OPTI_STATUS,
     SPD_CTRL::SPD_PID::OPTI_ALARM, SPD_CTRL::SPD_PID::OPTI_FAULT, SPD_CTRL::SP_MV::OR},
    {&EXT_CTRL::OPTI_STATUS, kGroupDt[1], rd::R10::IFACE_IN_EXT::EXT_INPUT::A_NAME, rd::R10::EXT_CTRL::DROOP::A_SW,
     rd::R10::EXT_CTRL::DRP_MV_LMT::MULTIPLY, rd::R10::EXT_CTRL::EXT_MV_LMT::MULTIPLY,
     rd::R10::IFACE_IN_EXT::USE_DROOP::B_NAME, rd::R10::EXT_CTRL::OPTI_FLT_RST::OR,
     rd::R10::EXT_CTRL::EXT_PID::OPTI_STATUS, rd::R10::EXT_CTRL::EXT_PID::OPTI_ALARM,
     rd::R10::EXT_CTRL::EXT_PID::OPTI_FAULT, rd::R40::EXT_CTRL::SP_MV::OR},
    {&EXH_CTRL::OPTI_STATUS, kGroupDt[4], rd::R80::IFACE_IN_EXH::EXH_INPUT::A_NAME, rd::R80::EXH_CTRL::DROOP_SW::A_SW,
     rd::R80::EXH_CTRL::DRP_MV_LMT::MULTIPLY, rd::R80::EXH_CTRL::PRC_MV_LMT::MULTIPLY,
     rd::R80::IFACE_IN_EXH::USE_DROOP::B_NAME, rd::R80::EXH_CTRL::OPTI_FLT_RST::OR,
     rd::R80::EXH_CTRL::EXH_PID::OPTI_STATUS, rd::R80::EXH_CTRL::EXH_PID::OPTI_ALARM,
     rd::R80::EXH_CTRL::EXH_PID::OPTI_FAULT, rd::R40::EXH_CTRL::SP_MV::OR},
    {&INL_CTRL::OPTI_STATUS, kGroupDt[4], rd::R80::IFACE_IN_INL::INL_INPUT::A_NAME, rd::R80::INL_CTRL::DROOP_SW::A_SW,
     rd::R80::INL_CTRL::DRP_MV_LMT::MULTIPLY, rd::R80::INL_CTRL::PRC_MV_LMT::MULTIPLY,
     rd::R80::IFACE_IN_INL::USE_DROOP::B_NAME, rd::R80::INL_CTRL::OPTI_FLT_RST::OR,
     rd::R80::INL_CTRL::INL_PID::OPTI_STATUS, rd::R80::INL_CTRL::INL_PID::OPTI_ALARM,
     rd::R80::INL_CTRL::INL_PID::OPTI_FAULT, rd::R40::INL_CTRL::SP_MV::OR},
    {&AUX_CTRL::OPTI_INFO, kGroupDt[4], rd::R80::IFACE_IN_AUX::AUX_INPUT::A_NAME, rd::R80::AUX_CTRL::AUX_DROOP::MULTIPLY,
     rd::R80::IFACE_IN_AUX::QPID_DRP_MV::A_NAME, rd::R80::IFACE_IN_AUX::QPID_PRC_MV::A_NAME, BoolIn{nullptr},
     rd::R80::AUX_CTRL::OPTI_FLT_RST::OR, rd::R80::AUX_CTRL::AUX_PID::OPTI_STATUS,
     rd::R80::AUX_CTRL::AUX_PID::OPTI_ALARM, rd::R80::AUX_CTRL::AUX_PID::OPTI_FAULT, rd::R40::AUX_CTRL::SP_MV::OR},
};

// Every instance is wired above; one that is not stays at its start values.
const Wiring* wiring_of(const PidTuneStatusUserBlock& u) {
    for (const Wiring& w : kWiring)
        if (w.u == &u) return &w;
    return nullptr;
}

// A tunable input is clamped to its limits once every group has run with the voted data.
template <class H, class T>
T tuned(const H& pin, T lo, T hi) {
    if (AllRgExecutedwMMM == 1) {
        if (pin.get() >= hi) pin.set(hi);
        else if (pin.get() <= lo) pin.set(lo);
    }
    return pin.get();
}

template <class C>
void compare(const C& c, int32_t a, int32_t b) {
    blk::int_compare(c.EQ.addr(), c.GT.addr(), c.LT.addr(), a, b);
}

// A running maximum (or minimum) of the previous pass's hold and the new value, held within
// 0 .. 1.0e38; the previous hold wins on equality and against a value that is not a number.
void hold(const blk::SelectBusBlock& b, float previous, float value, bool high) {
    const float in[2] = {previous, value};
    if (high) blk::high_select_bus(b, in, kHoldMax, kHoldMin);
    else blk::low_select_bus(b, in, kHoldMax, kHoldMin);
}

template <class O>
blk::OneShotBlock one_shot_of(const O& o) {
    return o.blk;
}

// Alarm bits: one bit has its own text, 64 stands alone; any other value from 3 to 63 lists the
// values of its set bits.
void alarm_text(Text out, int32_t a) {
    static const char* const kBit[7] = {"Rate group not fast enough",     "Exceeded overshoot on test step",
                                        "Response to step test sluggish", "Act Movement was limited",
                                        "High relative deadtime",         "High process movement in Droop",
                                        "RESP_TM_LMT too short for response"};
    if (a < 1 || a > 64) {
        out.set("None");
        return;
    }
    for (int k = 0; k < 7; ++k)
        if (a == (1 << k)) {
            out.set(kBit[k]);
            return;
        }
    char s[40] = {};
    int n = 0;
    for (int k = 0; k < 6; ++k) {
        if ((a & (1 << k)) == 0) continue;
        const char* v = kValue[k];
        if (n > 0) {
            s[n++] = ',';
            s[n++] = ' ';
        }
        while (*v != '\0') s[n++] = *v++;
    }
    out.set(s);
}

}  // namespace

// ---- movement side ----

// Samples at the reset pulse, movement limits, droop and process holds, fault inputs.
void opti_move(const PidTuneStatusUserBlock& u) {
    const Wiring* w = wiring_of(u);
    if (w == nullptr) return;
    const int32_t pulse = u.rd___ub__RST_PULSE__B_ACTION.raw();
    const float process = w->process.get(), droop = w->droop.get();
    float* const out[2] = {u.SPD_SAMP.OUT_1.addr(), u.SPD_SAMP.OUT_2.addr()};
    const float in[2] = {process, droop};
    blk::sample_hold<float>(out, in, pulse, u.SPD_SAMP.st_b[0].addr());

    u.DROOP_MV_LMT.MULTIPLY.set(u.SPD_SAMP.OUT_2.get() * 0.01f * w->droop_allowance.get());
    u.DROOP_MV_LMT_MULT.MULTIPLY.set(u.DROOP_MV_LMT.MULTIPLY.get() * tuned(u.DROOP_MV_LMT_MULT.IN_2, 0.01f, 1.0f));
    hold(u.HOLD_HI_DROOP.blk, u.SPD_HI_Z_DROOP.ZMINUS1.get(), droop, true);
    hold(u.HOLD_LO_DROOP.blk, u.SPD_LO_Z_DROOP.ZMINUS1.get(), droop, false);
    u.DROOP_NOISE_MAX.SUBTRACT.set(u.HOLD_HI_DROOP.HSS_BUS.get() - u.HOLD_LO_DROOP.LSS_BUS.get());
    blk::real_compare(u.HI_DROOP_MV.A_COMPARE.addr(), u.HI_DROOP_MV.A_EQUAL.addr(), u.DROOP_NOISE_MAX.SUBTRACT.get(),
                      u.DROOP_MV_LMT_MULT.MULTIPLY.get(), 0.0f);
    const bool in_use = w->droop_in_use.p != nullptr ? w->droop_in_use.get() : u.DROOP_N_RDY.IN_1.get();
    u.DROOP_N_RDY.AND.set(in_use && u.HI_DROOP_MV.A_COMPARE.get());

    u.QPID_FLTS_IN_1.I_NAME.set(w->fault.get());
    compare(u.FLT_FLAG, u.QPID_FLTS_IN_1.I_NAME.get(), 0);
    u.RESET_FLT.B_NAME.set(w->fault_reset.get());
    blk::one_shot(one_shot_of(u.FLT_SAMPL), u.RESET_FLT.B_NAME.raw(), kFaultSampleTime, 0, w->dt);

    hold(u.HOLD_HI_SPD.blk, u.SPD_HI_Z_SPD.ZMINUS1.get(), process, true);
    hold(u.HOLD_LO_SPD.blk, u.SPD_LO_Z_SPD.ZMINUS1.get(), process, false);
    u.NOISE_MAX.SUBTRACT.set(u.HOLD_HI_SPD.HSS_BUS.get() - u.HOLD_LO_SPD.LSS_BUS.get());
    u.PROC_MV_LMT.MULTIPLY.set(u.SPD_SAMP.OUT_1.get() * 0.01f * w->process_allowance.get());
    u.PROC_MV_LMT_MULTIPLY.MULTIPLY.set(u.PROC_MV_LMT.MULTIPLY.get() *
                                        tuned(u.PROC_MV_LMT_MULTIPLY.IN_2, 0.01f, 1.0f));
}

// Process noise against its limit, the fault latch and the held fault number, hold restarts.
void opti_fault(const PidTuneStatusUserBlock& u) {
    blk::real_compare(u.HI_SPD_MV.A_COMPARE.addr(), u.HI_SPD_MV.A_EQUAL.addr(), u.NOISE_MAX.SUBTRACT.get(),
                      u.PROC_MV_LMT_MULTIPLY.MULTIPLY.get(), 0.0f);
    blk::set_latch(u.OPTI_FLT.LATCH.addr(), u.FLT_FLAG.GT.raw(), u.RESET_FLT.B_NAME.raw());
    u.SET_FLTVAL.OR.set(u.OPTI_FLT.LATCH.get() || u.FLT_SAMPL.ONE_SHOT.get());
    const auto& f = u.HOLD_FLT;
    const blk::TunableIntBlock& b = f.blk;
    const blk::TunableSample<int32_t> sample{u.QPID_FLTS_IN_1.I_NAME.get(), u.SET_FLTVAL.OR.raw(), kFaultFirst,
                                             kFaultLast};
    blk::tunable(b, 0, kHeldFaultMax, 0, AllRgExecutedwMMM, &sample);
    const bool pulse = u.rd___ub__RST_PULSE__B_ACTION.get();
    u.HOLD_RST_HI_DROOP.A_SW.set(blk::select2(pulse, 0.0f, u.HOLD_HI_DROOP.HSS_BUS.get()));
    u.HOLD_RST_HI_SPD.A_SW.set(blk::select2(pulse, 0.0f, u.HOLD_HI_SPD.HSS_BUS.get()));
    u.HOLD_RST_LO_DROOP.A_SW.set(blk::select2(pulse, kLowHoldRestart, u.HOLD_LO_DROOP.LSS_BUS.get()));
    u.HOLD_RST_LO_SPD.A_SW.set(blk::select2(pulse, kLowHoldRestart, u.HOLD_LO_SPD.LSS_BUS.get()));
}

// The optimiser's state as flags.
void opti_state(const PidTuneStatusUserBlock& u) {
    const Wiring* w = wiring_of(u);
    if (w == nullptr) return;
    u.QPID_STATUS_IN_1.I_NAME.set(w->state.get());
    const int32_t st = u.QPID_STATUS_IN_1.I_NAME.get();
    compare(u.OPTI_11_FLT, st, kStateAborted);
    u.NOT_FLT.NOT.set(!u.OPTI_11_FLT.EQ.get());
    compare(u.OPTIDYN_ON, st, tuned(u.OPTIDYN_ON.IN_2, kStateLimitLo, kStateLimitHi));
    u.OPTIDYN_IN_USE.AND.set(u.OPTIDYN_ON.GT.get() && u.NOT_FLT.NOT.get());
    compare(u.OPTI_CMPLT, st, tuned(u.OPTI_CMPLT.IN_2, kStateLimitLo, kStateLimitHi));
    compare(u.OPTI_ON, st, kStateReady);
    u.OPTI_ACTIVE.AND.set(u.OPTI_CMPLT.LT.get() && u.OPTI_ON.GT.get());
    u.OPTI_READY.B_NAME.set(u.OPTI_ON.EQ.get());
}

// The three operator texts: alarm bits, held fault, state.
void opti_texts(const PidTuneStatusUserBlock& u) {
    static const char* const kFaults[20] = {
        "CLR_STATE toggled",      "PRC_MV or DRP_MV limit low", "Hi Response time variant",
        "PRC_MV vs Act wrong",    "PRC_MV > MV_LMT",            "Test Timeout",
        "DRP_MV > MV_LMT",        "RATE_CTRL was True",         "FEEDBACK1 was False",
        "PRC_MV_LMT was changed", "OUT_MV_LMT was changed",     "RESP_TO was changed",
        "PID Type was changed",   "FAST_SLOW changed",          "PROC_TYPE changed",
        "SDR crossed 1 in either direction", "SP changed",      "DRP_REF changed",
        "SYSCON failed",          "DRP_MV_LMT changed"};
    static const char* const kStates[16] = {
        "Ready",                        "Enabled / Settling",          "Step Up Analysis",
        "Step Down Analysis",           "Step Up to Threshold",        "Step Down to Threshold",
        "Calculating Gains",            "Using QPID Gains at Setpoint", "Step Test 1 with QPID Gains",
        "Step Test 1 with QPID Gains",  "Fault - Analysis Aborted",    "Using QPID Gains at Setpoint",
        "Step Test 2 with QPID Gains",  "Step Test 2 with QPID Gains", "System Settling",
        "Complete - Using New QPID Gains"};
    const Wiring* w = wiring_of(u);
    if (w == nullptr) return;
    alarm_text(u.QPID_ALMS.I_TO_STR, w->alarm.get());
    blk::int_to_text(u.QPID_FLTS.I_TO_STR.addr()->c, u.HOLD_FLT.SAMP_ITUNE.get(), kFaults, "None");
    blk::int_to_text(u.QPID_STATUS.I_TO_STR.addr()->c, u.QPID_STATUS_IN_1.I_NAME.get(), kStates, "OFF");
}

// ---- settling side (R40) ----

// Setpoint steady time, the settling window after the optimiser becomes ready, noise while ready.
void opti_settle(const PidTuneStatusUserBlock& u) {
    const Wiring* w = wiring_of(u);
    if (w == nullptr) return;
    const float settling = u.rd___ub__SETTLING_TIME__A_NAME.get();
    const int32_t ready = u.rd___ub__OPTI_READY__B_NAME.raw();
    u.NOT.NOT.set(!w->sp_moving.get());
    const auto& s = u.SP_STEADY;
    blk::delay_timer(s.blk,
                     u.NOT.NOT.raw(), settling, 0.0f, kSettleDt);
    blk::elapsed_time(u.ACCUM.blk,
                      u.SP_STEADY.DELAY.raw(), u.TIME_RST_Z.ZMINUS1_B.raw(), kSettleDt, kSettleDt);
    blk::one_shot(one_shot_of(u.OPTI_STAT_RDY), ready, settling, u.OPTI_STAT_RDY.RST.raw(), kSettleDt);
    u.SP_NOT_STEADY.NOT.set(!u.SP_STEADY.DELAY.get());
    u.SP_NOT_STEADY_OR.OR.set(u.OPTI_STAT_RDY.ONE_SHOT.get() || u.SP_NOT_STEADY.NOT.get());
    u.SP_NOT_STEADY_OR_AND.AND.set(u.SP_NOT_STEADY_OR.OR.get() && ready != 0);
    u.SETTLING.B_NAME.set(u.SP_NOT_STEADY_OR_AND.AND.get());
    u.HIGH_NOISE.OR.set(u.rd___ub__HI_SPD_MV__A_COMPARE.get() || u.rd___ub__DROOP_N_RDY__AND.get());
    u.HIGH_NOISE_AND.AND.set(ready != 0 && u.HIGH_NOISE.OR.get());
}

// Reset pulses (optimiser just ready, setpoint just steady, each settling time of steady
// setpoint) and the noise latch.
void opti_reset(const PidTuneStatusUserBlock& u) {
    const float settling = u.rd___ub__SETTLING_TIME__A_NAME.get();
    const int32_t ready = u.rd___ub__OPTI_READY__B_NAME.raw();
    u.NOT_HIGH.NOT.set(!u.HIGH_NOISE_AND.AND.get());
    blk::one_shot(one_shot_of(u.SP_STEADY_OS), u.SP_STEADY.DELAY.raw(), kShortPulse, 0, kSettleDt);
    u.RST_OS.A_SW.set(blk::select2(u.SP_STEADY_OS.ONE_SHOT.raw(), -1.0f, settling));
    blk::real_compare(u.RST.A_COMPARE.addr(), u.RST.A_EQUAL.addr(), u.ACCUM.OUT_1.get(), u.RST_OS.A_SW.get(), 0.0f);
    blk::one_shot(one_shot_of(u.OPTI_RDY_OS), ready, kShortPulse, 0, kSettleDt);
    const auto& p = u.RST_PULSE;
    blk::action(p.blk,
                blk::Q_P, blk::or_gate({u.RST.A_COMPARE.raw(), u.OPTI_RDY_OS.ONE_SHOT.raw()}), {}, 0.0f, kSettleDt);
    u.NO_LONGER_HIGH.AND.set(u.RST_PULSE.B_ACTION.get() && u.NOT_HIGH.NOT.get());
    u.RST_NOISE.OR.set(u.SP_NOT_STEADY.NOT.get() || u.rd___ub__OPTI_ON__GT.get() || u.NO_LONGER_HIGH.AND.get());
    blk::reset_latch(u.HIGH_NOISE_LATCH.LATCH_R.addr(), u.HIGH_NOISE_AND.AND.raw(), u.RST_NOISE.OR.raw());
    u.NOISE_HIGH.B_NAME.set(u.HIGH_NOISE_LATCH.LATCH_R.get());
    u.CAUTION.OR.set(u.SETTLING.B_NAME.get() || u.NOISE_HIGH.B_NAME.get());
    u.OPTI_CAUTION.B_NAME.set(u.CAUTION.OR.get());
}

// ---- settling time (R160) ----

void opti_settling_time(const PidTuneStatusUserBlock& u) {
    u.SETTLING_TIME.A_NAME.set(tuned(u.SETTLING_TIME.IN, 0.0f, 600.0f));
}

}  // namespace app::ub
