// The exhaust pressure controller: the PID that holds the exhaust (back) pressure, offered to the
// ratio limiter and, as a limiter, to the HP valve low-signal select; its settings, optimiser
// enables and gain hand-over.
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "appgen/sheets/EXH_ACTIVE.h"
#include "appgen/sheets/EXH_CTRL.h"
#include "appgen/sheets/EXH_ENBL.h"
#include "appgen/sheets/EXH_SETPT.h"
#include "appgen/sheets/IFACE_IN_EXH.h"
#include "appgen/sheets/IFACE_IN_VLV.h"
#include "appgen/sheets/IFACE_OUT_EXH.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"
#include "runtime/blocks/pid_opti.h"

namespace app::EXH_CTRL {

namespace {
constexpr float kExhHoldOpen = 1.0e38f;     // range of the rated setpoint while configuring
constexpr float kExhCmdHold = 1.0f;         // optimiser commands act for 1 s
constexpr float kExhAdjHold = 100.0f;       // fast/slow commands act for 100 s
// Floor for the second droop lag's time constant. The test in exhpid_pid is written so that a
// zero, a negative or a value that is not a number also ends at this floor.
constexpr float kExhMinLagTau = 0.0063694264f;
constexpr float kExhNotUsed = 101.0f;       // above any valve demand: the low select passes it over
constexpr int kExhR10 = 1;                  // group index of the 10 ms group

void exh_gain(const ::blk::TunableRealBlock& b, float hi, float calc, float calc_lo, float calc_hi, int32_t accept,
              int32_t enter) {
    const ::blk::TunableSample<float> s{calc, accept, calc_lo, calc_hi};
    ::blk::tunable(b, 0.0f, hi, enter, AllRgExecutedwMMM, &s);
}
}  // namespace

// ---- R160, after the event alarm message ----
void exhpid_range() {
    namespace r = rd::R160;
    namespace in = app::IFACE_IN_EXH;
    constexpr float dt = ::blk::DT_R160;
    // Breaker disables count only on a generator application.
    in::GEN_OPEN_EXH_DIS::B_NAME.set(r::CNFG_EXHAUST::GEN_OPEN_EXH_DIS::B_NAME.get());
    in::GEN_SET::B_NAME.set(r::CNFG_CHECK::GEN_SET::B_NAME.get());
    app::EXH_ACTIVE::GENRTR_DIS::AND.set(::blk::and_gate({in::GEN_OPEN_EXH_DIS::B_NAME.raw(), in::GEN_SET::B_NAME.raw()}));
    in::TIE_OPEN_EXH_DIS::B_NAME.set(r::CNFG_EXHAUST::TIE_OPEN_EXH_DIS::B_NAME.get());
    app::EXH_ACTIVE::UTIL_DIS::AND.set(::blk::and_gate({in::TIE_OPEN_EXH_DIS::B_NAME.raw(), in::GEN_SET::B_NAME.raw()}));

    // Fast/slow adjustment: to 0 or to the upper position while an operator command lasts,
    // otherwise to the stored third position.
    namespace A = in::ADJ_FAST_SLOW;
    ::blk::hmi_command(A::OUT_1.addr(), A::IN_1.addr(), A::st::TMR[0].addr(), kExhAdjHold, dt);
    ::blk::hmi_command(A::OUT_2.addr(), A::IN_2.addr(), A::st::TMR[1].addr(), kExhAdjHold, dt);
    const std::array<int32_t, 3> sel{A::OUT_1.raw(), A::OUT_2.raw(), FAST_SLOW_RAMP::P_SEL_3.raw()};
    const std::array<float, 3> sp{0.0f, FAST_SLOW_RAMP::P_SP_2.get(), FAST_SLOW_RAMP::P_SP_3.get()};
    // The single rate select is tied to 1, so the ramp moves at R_SP_1 whichever position is
    // chosen.
    const std::array<int32_t, 1> rsel{1};
    const std::array<float, 1> rsp{FAST_SLOW_RAMP::R_SP_1.get()};
    ::blk::ramp(FAST_SLOW_RAMP::blk, sel, sp, rsel, rsp, 0.0f, dt);
    // The ramp position becomes a whole number here and is turned back to a real at the end of
    // this function, so the PID's fast/slow setting moves in whole steps while the ramp itself
    // stays continuous.
    A_TO_INT::OUT_1.set(::blk::real_to_int_sat(FAST_SLOW_RAMP::RAMP.get()));

    // Chosen by application: NO with a generator, NC without. exhpid_flags hands it to EXH_DLY as
    // that timer's second time.
    DSBL_TIME::A_SW.set(::blk::select2(in::GEN_SET::B_NAME.raw(), DSBL_TIME::NO.get(), DSBL_TIME::NC.get()));
    in::DUAL_VLV::B_NAME.set(r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.get());
    in::EXH_CTRL_EN::B_NAME.set(r::CNFG_EXHAUST::EXH_CTRL_EN::B_NAME.get());
    app::EXH_ENBL::NO_EXH_CTR::NOT.set(::blk::not_gate(in::EXH_CTRL_EN::B_NAME.raw()));
    // On two valves the controller acts as a limiter only when exhaust control is not enabled.
    // With DUAL_VLV 1 and EXH_CTRL_EN 1 this is 0, and if SINGLE_VLV is 0 too, ENA_SPDLSS is 0 and
    // the HP select is given 101.
    DUALVLV_LMTR::AND.set(::blk::and_gate({in::DUAL_VLV::B_NAME.raw(), app::EXH_ENBL::NO_EXH_CTR::NOT.raw()}));
    in::SHIFT::B_NAME.set(in::SHIFT::IN.get());

    // D gain: an accepted optimisation loads the computed ratio once per accept edge.
    const ::blk::TunableSample<float> d{r::EXH_CTRL::EXH_PID::CALC_SDR.get(), r::EXH_CTRL::ACPT_OPTI::AND.raw(), 0.01f,
                                        100.0f};
    ::blk::tunable(D_GAIN::blk, 0.0f, 100.0f, in::SHIFT::B_NAME.raw(), AllRgExecutedwMMM, &d);

    in::SINGLE_VLV::B_NAME.set(r::IFACE_OUT_RATIO::SINGLE_VALVE::B_NAME.get());
    ENA_SPDLSS::OR.set(::blk::or_gate({in::SINGLE_VLV::B_NAME.raw(), DUALVLV_LMTR::AND.raw()}));
    in::INVERT_EXH::B_NAME.set(r::CNFG_EXHAUST::INV::B_NAME.get());
    in::USE_EXH::B_NAME.set(r::CNFG_EXHAUST::USE_EXH::B_NAME.get());

    // Input range halves: the span and the failed-input value hold while exhaust is not used.
    const bool used = in::USE_EXH::B_NAME.is1();
    in::EXH_AI_MAX::A_NAME.set(r::AI_MUX::EXHAUST_PRES1_MAX::A_NAME.get());
    if (used) MAXSP_DIV2::DIVIDE.set(in::EXH_AI_MAX::A_NAME.get() * 0.5f);
    in::EXH_AI_MIN::A_NAME.set(r::AI_MUX::EXHAUST_PRES1_MIN::A_NAME.get());
    namespace sp_ = app::EXH_SETPT;
    ::blk::real_compare(sp_::NEG_MIN::A_COMPARE.addr(), sp_::NEG_MIN::A_EQUAL.addr(), sp_::NEG_MIN::IN_1.get(),
                        in::EXH_AI_MIN::A_NAME.get(), sp_::NEG_MIN::HYSTER.get());
    // The configured minimum is kept only while the NEG_MIN compare is true; otherwise the bottom
    // of the range is taken as 0.
    sp_::NEG_OFFSET::A_SW.set(::blk::select2(sp_::NEG_MIN::A_COMPARE.raw(), in::EXH_AI_MIN::A_NAME.get(), 0.0f));
    if (used) {
        MINSP_DIV2::DIVIDE.set(sp_::NEG_OFFSET::A_SW.get() * 0.5f);
        // Half of the input span, not the maximum. A range of -20 to 300 gives halves of -10 and
        // 150, so this is 160 and NEG_MAX, at -2 times it, is -320, the whole span negated.
        EXH_MAX::SUBTRACT.set(::blk::subtract(MAXSP_DIV2::DIVIDE.get(), MINSP_DIV2::DIVIDE.get()));
        NEG_MAX::MULTIPLY.set(EXH_MAX::SUBTRACT.get() * -2.0f);
    }
    // The value for a failed input depends on the direction of action: plus half the span when
    // inverted, minus the whole span otherwise. For a span of 320 that is 160 or -320.
    EXH_FLD_SP::A_SW.set(
        ::blk::select2(in::INVERT_EXH::B_NAME.raw(), EXH_MAX::SUBTRACT.get(), NEG_MAX::MULTIPLY.get()));
    I_TO_AN::OUT_1.set(::blk::int_to_real(A_TO_INT::OUT_1.get()));
}

// Call after exhpid_range in the same pass: it uses the ramp position, the shift flag, the half
// span and the control enable worked out there. The results are the slow-changing settings that
// the 10 ms PID step reads through its own group's view.
void exhpid_settings() {
    namespace r = rd::R160;
    namespace in = app::IFACE_IN_EXH;
    FAST_SLOW::A_NAME.set(I_TO_AN::OUT_1.get());
    const int32_t inv = in::INVERT_EXH::B_NAME.raw();
    // Carries both the sign of the droop and one of its two percent factors; the other 0.01 is in
    // the EXH_DROOP product.
    INVERT_DRP::A_SW.set(::blk::select2(inv, -0.01f, 0.01f));
    INVRT_THRES::I_SW.set(::blk::select2(inv, INVRT_THRES::NO.get(), INVRT_THRES::NC.get()));
    const bool used = in::USE_EXH::B_NAME.is1();
    // Factor from pressure to percent of span. With a half span of 160 it is 0.3125, so a pressure
    // of 320 becomes 100. Setpoint, process and droop all use this factor, which keeps them
    // comparable inside the PID; it holds its last value while exhaust is not used.
    if (used) INV_MX_EXH::DIVIDE.set(::blk::divide(50.0f, EXH_MAX::SUBTRACT.get()));

    const int32_t accept = r::EXH_CTRL::ACPT_OPTI::AND.raw();
    const int32_t shift = in::SHIFT::B_NAME.raw();
    exh_gain(I_GAIN::blk, 50.0f, r::EXH_CTRL::EXH_PID::CALC_I.get(), 0.001f, 50.0f, accept, shift);
    exh_gain(P_GAIN::blk, 100.0f, r::EXH_CTRL::EXH_PID::CALC_P.get(), 0.0f, 100.0f, accept, shift);

    in::IN_IOLOCK::B_NAME.set(r::MASTER::IO_LOCK::B_NAME.get());
    in::MAX_EXH_SETPT::A_NAME.set(r::CNFG_EXHAUST::MAX_SP::A_NAME.get());
    in::MIN_EXH_SETPT::A_NAME.set(r::CNFG_EXHAUST::MIN_SP::A_NAME.get());
    const int32_t lock = in::IN_IOLOCK::B_NAME.raw();
    // While the I/O lock is set both limits open to plus and minus 1e38, so a half-finished change
    // of the configured limits cannot clamp the rated setpoint. The configured limits return when
    // the lock clears.
    MAX_EXH_HOLD::A_SW.set(::blk::select2(lock, kExhHoldOpen, in::MAX_EXH_SETPT::A_NAME.get()));
    MIN_EXH_HOLD::A_SW.set(::blk::select2(lock, -kExhHoldOpen, in::MIN_EXH_SETPT::A_NAME.get()));
    const int32_t droop = in::USE_DROOP::B_NAME.raw();
    // Together with SINGLE_VLV this prepares the PID's process type: 3 or 4 on ratio control, 1 or
    // 2 otherwise, the higher of each pair with droop in use. PROCTYP_SW picks between the pairs
    // in the 10 ms group.
    ON_RATIO::I_SW.set(droop != 0 ? 4 : 3);
    SINGLE_VLV::I_SW.set(droop != 0 ? 2 : 1);
    if (used) PID_PCT::MULTIPLY.set(r::EXH_CTRL::EXH_MINLIM::A_MAX.get());

    // The rated setpoint (droop base) follows the configured maximum at power-up unless
    // changes are held.
    in::HOLD_CHANGES::B_NAME.set(in::HOLD_CHANGES::IN.get());
    // Both conditions are needed: with HOLD_CHANGES set, a power-up leaves the rated setpoint at
    // its stored value even if the configured maximum has changed.
    const int32_t sample = ::blk::b01(!in::HOLD_CHANGES::B_NAME.get() && r::IFACE_IN_EXH::PWR_UP_RST::B_NAME.is1());
    const ::blk::TunableSample<float> s{in::MAX_EXH_SETPT::A_NAME.get(), sample, -kExhHoldOpen, kExhHoldOpen};
    ::blk::tunable(RTD_SETPT::blk, MIN_EXH_HOLD::A_SW.get(), MAX_EXH_HOLD::A_SW.get(), 0, AllRgExecutedwMMM, &s,
                   true);
    in::THRESH_LIM::A_NAME.set(in::THRESH_LIM::IN.get());
    in::THRESH_CTRL::A_NAME.set(in::THRESH_CTRL::IN.get());
    // Exhaust control enabled selects the controller threshold, otherwise the limiter's.
    // exhpid_pid clamps it before the PID uses it.
    THRESH_SW::A_SW.set(::blk::select2(in::EXH_CTRL_EN::B_NAME.raw(), in::THRESH_CTRL::A_NAME.get(),
                                       in::THRESH_LIM::A_NAME.get()));
}

// ---- R10 ----
void exhpid_lag_init() { ::blk::lag_filter_tune(EXH_LAG::blk, EXH_LAG::LAG_TAU.get(), ::blk::DT_R10); }

// Runs the loop in one pass: the lagged feedback gives the droop, droop and process are scaled to
// percent, the reset logic picks the setpoint, the record is filled and the PID run, and its
// output is inverted, floored and offered to the valve selects. The order matters, since each step
// reads what the one before it has just set.
void exhpid_pid() {
    namespace r = rd::R10;
    constexpr float dt = ::blk::DT_R10;
    const bool used = r::IFACE_IN_EXH::USE_EXH::B_NAME.is1();
    const float inv_mx = r::EXH_CTRL::INV_MX_EXH::DIVIDE.get();
    if (used) {
        float fb = EXH_Z::ZMINUS1.get();
        // A lag filter carries its past output forward, so a single value that is not a number
        // would stay in it for good; 0 is fed in instead.
        if (!std::isfinite(fb)) fb = 0.0f;
        ::blk::lag_filter(EXH_LAG::blk, fb, dt);
    }
    ::blk::variable_lag_filter(EXH_LAG_LAG::blk, EXH_LAG::LAG.get(),
                               EXH_LAG_LAG::LAG_TAU.get() > kExhMinLagTau ? EXH_LAG_LAG::LAG_TAU.get() : kExhMinLagTau,
                               dt);
    // Droop in pressure units. A droop of 5 percent, a lagged feedback of 40 percent and a rated
    // setpoint of 200 give 5 x 0.01 x 0.01 x 40 x 200 = 4, or -4 when the action is inverted.
    EXH_DROOP::MULTIPLY.set(::blk::multiply({r::IFACE_IN_EXH::DROOP::A_NAME.get(), r::EXH_CTRL::INVERT_DRP::A_SW.get(),
                                             0.01f, EXH_LAG_LAG::LAG_2.get(), r::EXH_CTRL::RTD_SETPT::SAMP_TUNE.get()}));
    DROOP_SW::A_SW.set(::blk::select2(r::IFACE_IN_EXH::USE_DROOP::B_NAME.raw(), EXH_DROOP::MULTIPLY.get(), 0.0f));
    ::blk::real_route(EXH__DROOP::NC.addr(), EXH__DROOP::NO.addr(), EXH__DROOP::CTRL.raw(), 0.0f, DROOP_SW::A_SW.get());
    // The routed droop has two ways into the loop: the NC side is added to the process value here,
    // while the NO side goes to the PID as a droop term of its own through DROOP_MULT.
    DROOP_PROC::ADD.set(r::EXH_CTRL::EXH_INPUT::A_SW.get() + EXH__DROOP::NC.get());
    if (used) PROC_MULT::MULTIPLY.set(DROOP_PROC::ADD.get() * inv_mx);

    // Reset: the manual trigger on any turbine, a mode-transfer request only on two valves.
    ::blk::one_shot(PID_RST_OS::blk, PID_RST_OS::TRIGGER.raw(), 0.02f, 0, dt);
    ::blk::one_shot(ENBL_OS::blk, r::RATIO_MODE_REQ::EXH_MODE_REQ::AND.raw(), 0.02f, 0, dt);
    // On a single valve turbine the mode-request pulse still runs but stops here, so it cannot
    // reset the PID.
    ENBL_OS_AND::AND.set(::blk::and_gate({r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.raw(), ENBL_OS::ONE_SHOT.raw()}));
    PID_RST_OS_OR::OR.set(::blk::or_gate({PID_RST_OS::ONE_SHOT.raw(), ENBL_OS_AND::AND.raw()}));
    // IN_2 gates only the setpoint swap; RST_DLY takes its input from PID_RST_OS_OR, ahead of this
    // gate.
    PID_RST::AND.set(::blk::and_gate({PID_RST_OS_OR::OR.raw(), PID_RST::IN_2.raw()}));
    DROOP_MULT::MULTIPLY.set(inv_mx * EXH__DROOP::NO.get());
    ZERO_ERROR::ADD.set(DROOP_MULT::MULTIPLY.get() + PROC_MULT::MULTIPLY.get());
    // During a reset the setpoint is replaced by process plus droop, so the PID restarts without
    // an error to act on. With a process of 48 and a droop of 2 percent, the setpoint becomes 50
    // until the pulse ends.
    SP::A_SW.set(::blk::select2(PID_RST::AND.raw(), ZERO_ERROR::ADD.get(), r::EXH_CTRL::SP_MULT::MULTIPLY.get()));
    ::blk::delay_timer(RST_DLY::blk, PID_RST_OS_OR::OR.raw(), RST_DLY::DLY_TIME.get(), 0.0f, dt);

    // Freezes the droop at the optimiser's enable as the reference that drp_mv_lmt is used with; a
    // live value would hide the very movement being limited.
    float* const samp_out[1] = {SAMP_DROOP::OUT_1.addr()};
    const float samp_in[1] = {DROOP_MULT::MULTIPLY.get()};
    ::blk::sample_hold<float>(samp_out, samp_in, r::EXH_CTRL::ENA_OPTI::B_ACTION.raw(), SAMP_DROOP::st::PREV_TRIG.addr());
    PROCTYP_SW::I_SW.set(r::IFACE_IN_SPEED::ON_RATIO::B_NAME.is1() ? r::EXH_CTRL::ON_RATIO::I_SW.get()
                                                                    : r::EXH_CTRL::SINGLE_VLV::I_SW.get());

    // The record takes clamped copies; the auxiliary value keeps its start-up value.
    pid_opti_vars& v = EXH_CTRL_EXH_PID_7453_vars;
    // The whole record is refilled from this pass's values before the limits, the CPU status and
    // the PID run; a field set after pid_opti would act one pass late.
    v.pv = PROC_MULT::MULTIPLY.get();
    v.sp = SP::A_SW.get();
    v.droop = DROOP_MULT::MULTIPLY.get();
    v.i_gain = r::EXH_CTRL::I_GAIN::SAMP_TUNE.get();
    v.p_gain = r::EXH_CTRL::P_GAIN::SAMP_TUNE.get();
    v.sdr = r::EXH_CTRL::D_GAIN::SAMP_TUNE.get();
    v.thresh = r::EXH_CTRL::THRESH_SW::A_SW.get();
    // Keeps the threshold between 0 and 9.0e20 whatever was entered: -5 becomes 0.
    if (v.thresh < 0.0f) v.thresh = 0.0f;
    if (v.thresh > 9.0e20f) v.thresh = 9.0e20f;
    v.track = r::EXH_CTRL::RMP_FBCK::A_SW.get();
    v.in_ctrl = r::IFACE_IN_EXH::FEEDBACK1::B_NAME.raw();
    // The delayed reset, not the raw pulse, so the zero-error setpoint can be in place before the
    // PID sees the reset.
    v.rst = RST_DLY::DELAY.raw();
    v.enable = r::EXH_CTRL::ENA_OPTI_DELAY::DELAY.raw();
    v.prc_mv_lmt = r::EXH_CTRL::PRC_MV_LMT::MULTIPLY.get();
    v.out_mv_lmt = r::IFACE_IN_EXH::QPID_OUT_MV::A_NAME.get();
    v.drp_mv_lmt = r::EXH_CTRL::DRP_MV_LMT::MULTIPLY.get();
    v.drp_ref = SAMP_DROOP::OUT_1.get();
    v.resp_tm_lmt = r::IFACE_IN_EXH::QPID_RESP_TM::A_NAME.get();
    v.pid_type = EXH_PID::P_PI_PID.get();
    v.fast_slow = r::EXH_CTRL::FAST_SLOW::A_NAME.get();
    v.proc_type = PROCTYP_SW::I_SW.get();
    v.lss_hss = r::EXH_CTRL::INVRT_THRES::I_SW.get();
    pid_opti_chunk_limits(&v);
    // Tells the PID how many processors of the 10 ms group are good, refreshed on each pass and
    // before the PID runs.
    pid_opti_track_cpus(&v, static_cast<int16_t>(app::rg_cpusgood(kExhR10)));
    pid_opti(&v, 0);

    // Turns the demand round for inverted action, so 30 becomes 70.
    SUB_INVRT::SUBTRACT.set(::blk::subtract(100.0f, EXH_PID::PID_OPTI.get()));
    INVRT_PROC::A_SW.set(
        ::blk::select2(r::IFACE_IN_EXH::INVERT_EXH::B_NAME.raw(), SUB_INVRT::SUBTRACT.get(), EXH_PID::PID_OPTI.get()));
    // The floor comes after the inversion, so it bounds the final demand in either direction of
    // action. exhpid_settings also reads this result, as the percentage it stores in PID_PCT.
    EXH_MINLIM::A_MAX.set(::blk::max_of({INVRT_PROC::A_SW.get(), r::IFACE_IN_EXH::PID_MIN::A_NAME.get()}));
    // The HP select sees the demand only while the limiter is confirmed active.
    EXH_USE_IT::A_SW.set(::blk::select2(r::EXH_CTRL::EXH_DLY::DELAY.raw(), EXH_MINLIM::A_MAX.get(), kExhNotUsed));
    // Both consumers get the same gated value, so neither can see a live demand while the other
    // sees 101.
    app::IFACE_OUT_EXH::EXH_PID_LSS::A_NAME.set(EXH_USE_IT::A_SW.get());
    app::IFACE_IN_VLV::EXH_USE::A_NAME.set(EXH_USE_IT::A_SW.get());
}

// ---- R40 ----
void exhpid_optimiser() {
    namespace r = rd::R40;
    namespace A = app::IFACE_IN_EXH::ANLYZ;
    constexpr float dt = ::blk::DT_R40;
    ::blk::hmi_command(A::OUT_1.addr(), A::IN_1.addr(), A::st::TMR[0].addr(), kExhCmdHold, dt);
    ::blk::hmi_command(A::OUT_2.addr(), A::IN_2.addr(), A::st::TMR[1].addr(), kExhCmdHold, dt);
    ::blk::hmi_command(A::OUT_3.addr(), A::IN_3.addr(), A::st::TMR[2].addr(), kExhCmdHold, dt);

    // An accept command counts only once the optimiser reports completion, so unfinished gains are
    // not loaded. This flag triggers the gain loads in the 160 ms group and, through OPTI_OFF,
    // ends the optimisation.
    ACPT_OPTI::AND.set(::blk::and_gate({A::OUT_3.raw(), r::_ub97::OPTI_CMPLT::EQ.raw()}));
    LEARN::AND.set(::blk::and_gate({LEARN::IN_1.raw(), A::OUT_1.raw()}));
    NOT_INCTRL::NOT.set(::blk::not_gate(r::IFACE_IN_EXH::FEEDBACK1::B_NAME.raw()));
    // Each of these ends the optimiser enable: the operator's second command, loss of control,
    // RST_3, a global reset on a latched fault, and the automatic reset pulse. The last two are
    // made in the R80 steps and reach this group through its own view.
    const std::array<int32_t, 5> rst{A::OUT_2.raw(), NOT_INCTRL::NOT.raw(), ENA_OPTI::RST_3.raw(),
                                     r::EXH_CTRL::OPTI_FLT::AND.raw(), r::EXH_CTRL::ONE_SHOT::ONE_SHOT.raw()};
    ::blk::action(ENA_OPTI::blk, ENA_OPTI::ACT_Q.get(), LEARN::AND.raw(), rst, ENA_OPTI::D_TIME.get(), dt);
    ::blk::delay_timer(ENA_OPTI_DELAY::blk, ENA_OPTI::B_ACTION.raw(), 0.0f, 0.0f, dt);

    // Process and droop are captured together when the enable rises, so the movement limits below
    // stay fixed for the whole optimisation and do not drift with the values they bound.
    float* const samp_out[2] = {PRC_SAMP::OUT_1.addr(), PRC_SAMP::OUT_2.addr()};
    const float samp_in[2] = {r::EXH_CTRL::PROC_MULT::MULTIPLY.get(), r::EXH_CTRL::DROOP_MULT::MULTIPLY.get()};
    ::blk::sample_hold<float>(samp_out, samp_in, ENA_OPTI::B_ACTION.raw(), PRC_SAMP::st::PREV_TRIG.addr());
    // A percentage of the captured droop: an allowance of 10 on a captured droop of 4 gives 0.4.
    // PRC_MV_LMT is formed in the same way from the captured process value.
    DRP_MV_LMT::MULTIPLY.set(r::IFACE_IN_EXH::QPID_DRP_MV::A_NAME.get() * PRC_SAMP::OUT_2.get() * 0.01f);
    ::blk::delay_timer(OPTI_OFF::blk, ACPT_OPTI::AND.raw(), OPTI_OFF::DLY_TIME.get(), 0.0f, dt);
    PRC_MV_LMT::MULTIPLY.set(r::IFACE_IN_EXH::QPID_PRC_MV::A_NAME.get() * PRC_SAMP::OUT_1.get() * 0.01f);
}

// ---- R80 ----
void exhpid_flags() {
    namespace r = rd::R80;
    constexpr float dt = ::blk::DT_R80;
    ::blk::real_compare(ENA_TO::A_COMPARE.addr(), ENA_TO::A_EQUAL.addr(), r::EXH_CTRL::ENA_OPTI::R_TIME.get(),
                        ENA_TO::IN_2.get(), 0.0f);
    // Ends the optimisation in two cases: OPTI_OFF has timed out after an accept, or the enable's
    // R_TIME has reached the value in ENA_TO. The 1 s pulse made from it lasts long enough for the
    // faster optimiser group to see it.
    AUTO_RST::OR.set(::blk::or_gate({r::EXH_CTRL::OPTI_OFF::DELAY.raw(), ENA_TO::A_EQUAL.raw()}));
    ::blk::delay_timer(NFLD_DLY::blk, r::EXH_ACTIVE::EXH_N_FLD::NOT.raw(), NFLD_DLY::DLY_TIME.get(), 0.0f, dt);
    // Three conditions must hold together: the input has been healthy for NFLD_DLY, the exhaust
    // loop is in control, and ENA_SPDLSS allows limiting. EXH_DLY then times the result before
    // exhpid_pid lets the demand through.
    EXH_ACTIV::AND.set(::blk::and_gate({NFLD_DLY::DELAY.raw(), r::IFACE_OUT_EXH::EXH_IN_CONTROL::B_NAME.raw(),
                                        r::EXH_CTRL::ENA_SPDLSS::OR.raw()}));
    ::blk::delay_timer(EXH_DLY::blk, EXH_ACTIV::AND.raw(), EXH_DLY::DLY_TIME.get(), r::EXH_CTRL::DSBL_TIME::A_SW.get(),
                       dt);
    ::blk::one_shot(ONE_SHOT::blk, AUTO_RST::OR.raw(), 1.0f, 0, dt);
    // Enabling the optimiser clears an earlier fault as well, so a new run does not start with the
    // last one's fault.
    OPTI_FLT_RST::OR.set(::blk::or_gate({r::RESET::RESET::B_NAME.raw(), r::EXH_CTRL::ENA_OPTI_DELAY::DELAY.raw()}));
    if (r::IFACE_IN_EXH::USE_EXH::B_NAME.is1())
        SP_MULT::MULTIPLY.set(r::EXH_SETPT::SETPT::RAMP.get() * r::EXH_CTRL::INV_MX_EXH::DIVIDE.get());
    // True while the setpoint ramp moves in either direction.
    SP_MV::OR.set(::blk::or_gate({r::EXH_SETPT::SETPT::MOVING_UP.raw(), r::EXH_SETPT::SETPT::MOVING_DN.raw()}));
}

// After the supervision block's fault latch of the same pass: a global reset while a fault is
// latched ends the optimiser enable.
void exhpid_fault() {
    // Needs this pass's latch, so running it before the supervision block would use the previous
    // state. The result is one of the resets of ENA_OPTI in exhpid_optimiser.
    OPTI_FLT::AND.set(::blk::and_gate({rd::R80::_ub97::OPTI_FLT::LATCH.raw(), rd::R80::RESET::RESET::B_NAME.raw()}));
}

}  // namespace app::EXH_CTRL
