// The extraction controller: the PID that holds the extraction (admission) process value at
// its setpoint and feeds the extraction demand stage, with its scaling, reset, step-test
// optimiser enables, gain hand-over and fast/slow adjustment.
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "appgen/sheets/EXT_CTRL.h"
#include "appgen/sheets/IFACE_IN_RATIO.h"
#include "appgen/sheets/IFACE_IN_EXT.h"
#include "appgen/sheets/IFACE_IN_EXT_DMD.h"
#include "appgen/sheets/IFACE_OUT_EXT.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"
#include "runtime/blocks/pid_opti.h"

namespace app::EXT_CTRL {

namespace {
constexpr float kExtHoldOpen = 1.0e38f;     // range of the rated setpoint while configuring
constexpr float kExtCmdHold = 1.0f;         // operator commands act for 1 s
// EXT_LAG_LAG gets this floor in extpid_process whenever its LAG_TAU is not greater than it. A NaN
// time constant also lands on the floor, because the comparison is then false.
constexpr float kExtMinLagTau = 0.0063694264f;
constexpr int kExtR10 = 1;                  // group index of the 10 ms group

// A record clamp: a NaN passes unchanged.
template <class T>
T ext_clamp(T v, T lo, T hi) {
    // Both comparisons are false for a NaN, so it reaches the last return. The lower bound is
    // tested first and would win if the bounds were ever crossed.
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

// Two ranges travel separately: lo and hi go to the tunable block, while calc_lo and calc_hi go
// with the calculated value in the sample. They need not agree. For I_GAIN a computed 70 lies
// inside the sample's 0.001 to 100 but above the tunable's 50. The sample's fields are also
// ordered differently from these parameters, with accept second.
void ext_gain(const ::blk::TunableRealBlock& b, float lo, float hi, float calc, float calc_lo, float calc_hi,
              int32_t accept, int32_t enter) {
    const ::blk::TunableSample<float> s{calc, accept, calc_lo, calc_hi};
    ::blk::tunable(b, lo, hi, enter, AllRgExecutedwMMM, &s);
}
}  // namespace

// ---- R160 ----
void extpid_scaling() {
    namespace r = rd::R160;
    namespace in = app::IFACE_IN_EXT;
    in::EXT_AI_MAX::A_NAME.set(r::AI_MUX::EXT_ADM_IN1_MAX::A_NAME.get());
    in::EXT_AI_MIN::A_NAME.set(r::AI_MUX::EXT_ADM_IN1_MIN::A_NAME.get());
    // INV_MX_EXT turns process units into percent of span. With a maximum of 400 and a NEG_OFFSET
    // of 0, the halves are 200 and 0, EXT_MAX is 200, NEG_MAX is -400 and INV_MX_EXT is 50 / 200 =
    // 0.25, so a value of 400 scales to 100. The lower end comes from NEG_OFFSET, not from
    // EXT_AI_MIN. With USE_EXT off, these outputs keep their last values.
    if (r::IFACE_IN_EXT::USE_EXT::B_NAME.is1()) {
        MAXSP_DIV2::DIVIDE.set(in::EXT_AI_MAX::A_NAME.get() * 0.5f);
        MINSP_DIV2::DIVIDE.set(r::EXT_SETPT::NEG_OFFSET::A_SW.get() * 0.5f);
        EXT_MAX::SUBTRACT.set(::blk::subtract(MAXSP_DIV2::DIVIDE.get(), MINSP_DIV2::DIVIDE.get()));
        NEG_MAX::MULTIPLY.set(EXT_MAX::SUBTRACT.get() * -2.0f);
        INV_MX_EXT::DIVIDE.set(::blk::divide(50.0f, EXT_MAX::SUBTRACT.get()));
    }
    const int32_t inv = r::IFACE_IN_EXT::INVERT_EXT::B_NAME.raw();
    // select2 returns its second argument when the selector is set and its third otherwise, here
    // and throughout these sheets.
    EXT_FLD_SP::A_SW.set(::blk::select2(inv, EXT_MAX::SUBTRACT.get(), NEG_MAX::MULTIPLY.get()));
    // This factor carries both the sign of the droop and one of its two percent conversions. The
    // other 0.01 is in EXT_DROOP in extpid_process.
    INVERT_DRP::A_SW.set(::blk::select2(inv, -0.01f, 0.01f));
    INRT_FDBK::OR.set(::blk::or_gate({r::IFACE_OUT_EXT_DMD::F_DECUP_MODE::B_NAME.raw(), inv}));
    in::USE_DROOP::B_NAME.set(in::USE_DROOP::IN.get());
    const int32_t droop = in::USE_DROOP::B_NAME.raw();
    // These are the process type codes for the PID record. PROCTYP_SW in extpid_pid takes ON_RATIO
    // (3, or 4 with droop) while on ratio and FULL_DECUP (1, or 2 with droop) otherwise.
    FULL_DECUP::I_SW.set(droop != 0 ? 2 : 1);
    ON_RATIO::I_SW.set(droop != 0 ? 4 : 3);
    in::THRESH_CTRL::A_NAME.set(in::THRESH_CTRL::IN.get());
    in::THRESH_LIM::A_NAME.set(in::THRESH_LIM::IN.get());
    in::EXT_CTRL_EN::B_NAME.set(r::CNFG_EXTRACT::EXT_CTRL_EN::B_NAME.get());
    THRESH_SW::A_SW.set(::blk::select2(in::EXT_CTRL_EN::B_NAME.raw(), in::THRESH_CTRL::A_NAME.get(),
                                       in::THRESH_LIM::A_NAME.get()));
    in::QPID_RESP_TM::A_NAME.set(in::QPID_RESP_TM::IN.get());
    RATLIM_SW::A_SW.set(::blk::select2(RATLIM_SW::CTRL.raw(), RATLIM_SW::NO.get(), in::QPID_RESP_TM::A_NAME.get()));
    in::MAX_EXT_SETPT::A_NAME.set(r::CNFG_EXTRACT::MAX_SP::A_NAME.get());
    in::MIN_EXT_SETPT::A_NAME.set(r::CNFG_EXTRACT::MIN_SP::A_NAME.get());
    in::IN_IOLOCK::B_NAME.set(r::MASTER::IO_LOCK::B_NAME.get());
    const int32_t lock = in::IN_IOLOCK::B_NAME.raw();
    // Under the I/O lock the rated setpoint's limits open to plus and minus 1e38, so changing the
    // configured minimum or maximum at that time does not pull RTD_SETPT along with it.
    MAX_EXT_HOLD::A_SW.set(::blk::select2(lock, kExtHoldOpen, in::MAX_EXT_SETPT::A_NAME.get()));
    MIN_EXT_HOLD::A_SW.set(::blk::select2(lock, -kExtHoldOpen, in::MIN_EXT_SETPT::A_NAME.get()));
    in::HOLD_CHANGES::B_NAME.set(in::HOLD_CHANGES::IN.get());

    // Gains: an accepted optimisation loads the computed gains once, within the tunables'
    // ranges; the blocks then hold the live values inside their own limits.
    const int32_t accept = r::EXT_CTRL::ACPT_OPTI::AND.raw();
    const int32_t shift = r::IFACE_IN_EXT::SHIFT::B_NAME.raw();
    ext_gain(I_GAIN::blk, 0.0f, 50.0f, r::EXT_CTRL::EXT_PID::CALC_I.get(), 0.001f, 100.0f, accept, shift);
    ext_gain(P_GAIN::blk, 0.0f, 100.0f, r::EXT_CTRL::EXT_PID::CALC_P.get(), 0.0f, 200.0f, accept, shift);

    // The rated setpoint (droop base) follows the configured maximum at power-up unless
    // changes are held.
    const int32_t sample = ::blk::b01(!in::HOLD_CHANGES::B_NAME.get() && r::IFACE_IN_EXT::PWR_UP_RST::B_NAME.is1());
    const ::blk::TunableSample<float> s{in::MAX_EXT_SETPT::A_NAME.get(), sample, -kExtHoldOpen, kExtHoldOpen};
    ::blk::tunable(RTD_SETPT::blk, MIN_EXT_HOLD::A_SW.get(), MAX_EXT_HOLD::A_SW.get(), 0, AllRgExecutedwMMM, &s,
                   true);
}

// Loads the third gain under the same accept and shift flags as the other two, then ramps the
// fast/slow adjustment and publishes it as a whole number for the PID record.
void extpid_adjust() {
    namespace r = rd::R160;
    ext_gain(D_GAIN::blk, 0.0f, 100.0f, r::EXT_CTRL::EXT_PID::CALC_SDR.get(), 0.01f, 100.0f,
             r::EXT_CTRL::ACPT_OPTI::AND.raw(), r::IFACE_IN_EXT::SHIFT::B_NAME.raw());
    const int32_t to_zero = r::IFACE_IN_EXT::ADJ_FAST_SLOW::OUT_1.raw();
    // The move to zero has priority: OUT_2 counts only while OUT_1 is 0. With neither set, the
    // ramp has no selected target.
    const int32_t to_top = ::blk::b01(!to_zero && r::IFACE_IN_EXT::ADJ_FAST_SLOW::OUT_2.is1());
    const std::array<int32_t, 2> sel{::blk::b01(to_zero == 1), to_top};
    const std::array<float, 2> sp{0.0f, FAST_SLOW_RAMP::P_SP_2.get()};
    // The rate selector is constantly 1, so R_SP_1 is the rate in use and the 0.0 default passed
    // to the ramp does not come into play.
    const std::array<int32_t, 1> rsel{1};
    const std::array<float, 1> rsp{FAST_SLOW_RAMP::R_SP_1.get()};
    ::blk::ramp(FAST_SLOW_RAMP::blk, sel, sp, rsel, rsp, 0.0f, ::blk::DT_R160);
    // The round trip through an integer removes the fraction, so FAST_SLOW changes in whole steps
    // while RAMP itself moves gradually.
    A_TO_INT::OUT_1.set(::blk::real_to_int_sat(FAST_SLOW_RAMP::RAMP.get()));
    I_TO_AN::OUT_1.set(static_cast<float>(A_TO_INT::OUT_1.get()));
    FAST_SLOW::A_NAME.set(I_TO_AN::OUT_1.get());
}

// ---- R10 ----
void extpid_lag_init() { ::blk::lag_filter_tune(EXT_LAG::blk, EXT_LAG::LAG_TAU.get(), ::blk::DT_R10); }

// Prepares the PID's inputs: the droop, the scaled process value and the reset conditions.
// extpid_pid reads these outputs directly, so it must run after this method to work with values
// from the same pass.
void extpid_process() {
    namespace r = rd::R10;
    constexpr float dt = ::blk::DT_R10;
    const bool used = r::IFACE_IN_EXT::USE_EXT::B_NAME.is1();
    if (used) {
        float fb = EXT_Z::ZMINUS1.get();
        // A lag filter carries its output into the next pass, so a single NaN or infinity would
        // stay in it and spread through the droop into the process value. Zero is used for that
        // pass instead.
        if (!std::isfinite(fb)) fb = 0.0f;
        ::blk::lag_filter(EXT_LAG::blk, fb, dt);
    }
    ::blk::variable_lag_filter(EXT_LAG_LAG::blk, EXT_LAG::LAG.get(),
                               EXT_LAG_LAG::LAG_TAU.get() > kExtMinLagTau ? EXT_LAG_LAG::LAG_TAU.get() : kExtMinLagTau,
                               dt);
    // The result is in process units, since both percentages are divided out. A DROOP of 5, a
    // factor of 0.01, a lagged feedback of 50 and a rated setpoint of 400 give 5 * 0.01 * 0.01 *
    // 50 * 400 = 10.
    EXT_DROOP::MULTIPLY.set(::blk::multiply({r::IFACE_IN_EXT::DROOP::A_NAME.get(), r::EXT_CTRL::INVERT_DRP::A_SW.get(),
                                             0.01f, EXT_LAG_LAG::LAG_2.get(), r::EXT_CTRL::RTD_SETPT::SAMP_TUNE.get()}));
    DROOP::A_SW.set(::blk::select2(r::IFACE_IN_EXT::USE_DROOP::B_NAME.raw(), EXT_DROOP::MULTIPLY.get(), 0.0f));
    ::blk::real_route(EXT__DROOP::NC.addr(), EXT__DROOP::NO.addr(), EXT__DROOP::CTRL.raw(), 0.0f, DROOP::A_SW.get());
    // Droop can enter at two places. The NC output of the route is added to the process value
    // here, while the NO output becomes the record's separate droop term in extpid_pid.
    DROOP_PROC::ADD.set(r::EXT_CTRL::EXT_INPUT::A_SW.get() + EXT__DROOP::NC.get());
    // With USE_EXT off, the scaled process value freezes although DROOP_PROC goes on updating.
    if (used) PROC_MULT::MULTIPLY.set(DROOP_PROC::ADD.get() * r::EXT_CTRL::INV_MX_EXT::DIVIDE.get());

    // Reset of the PID.
    ::blk::one_shot(PID_RST_OS::blk, PID_RST_OS::TRIGGER.raw(), 0.02f, 0, dt);
    // The timer has no on-delay, only an off-delay: EXT_PRIO sees the off-ratio state at once and
    // goes on seeing it for NEG_DTIME after it ends.
    const int32_t off_ratio = r::IFACE_OUT_RATIO::OFF_RATIO::B_NAME.raw();
    ::blk::delay_timer(OFF_RATIO_DELAY::blk, off_ratio, 0.0f, OFF_RATIO_DELAY::NEG_DTIME.get(), dt);
    EXT_PRIO::AND.set(::blk::and_gate({OFF_RATIO_DELAY::DELAY.raw(), r::RATIO_LIM_PRIORITY::EXT_PRIO::AND.raw()}));
    // This chooses the reset source in extpid_pid: the speed control's XFER when set, otherwise
    // the gated enable pulse built below.
    EXT_PRIO_OR::OR.set(::blk::or_gate({EXT_PRIO::AND.raw(), r::IFACE_OUT_RATIO::ANY_ADM_TURB::B_NAME.raw()}));
    ::blk::one_shot(EXT_ENBL_OS::blk, r::EXT_ACTIVE::EXT_EN_N_FLD::AND.raw(), 0.02f, 0, dt);
    ::blk::one_shot(ENBL_OS::blk, r::RATIO_MODE_REQ::EXT_MODE_REQ::AND.raw(), 0.02f, 0, dt);
    EXT_ENBL_OS_OR::OR.set(::blk::or_gate({EXT_ENBL_OS::ONE_SHOT.raw(), ENBL_OS::ONE_SHOT.raw()}));
    ALLOW_LP_RST::B_SW.set(ALLOW_LP_RST::CTRL.is1() ? ALLOW_LP_RST::NO.get()
                                                    : r::IFACE_OUT_VLV::LP_LMT_AT_MAX::B_NAME.get());
    OFF_RATIO::AND.set(::blk::and_gate({ALLOW_LP_RST::B_SW.raw(), off_ratio}));
    // The enable pulses last only 0.02 s, and the demand or alternative mode may drop just as
    // extraction control takes over. The off-delay of RST_OK stretches this condition so that the
    // two can still overlap in EXT_ENBL_OS_AND.
    DMD_OR_ALT_MODE::OR.set(
        ::blk::or_gate({r::EXT_DMD_ACTIVE::USE_DMD::AND.raw(), r::RATIO_LIM::ALT_MODE_ACT_Z::ZMINUS1_B.raw()}));
    ::blk::delay_timer(RST_OK::blk, DMD_OR_ALT_MODE::OR.raw(), 0.0f, RST_OK::NEG_DTIME.get(), dt);
    ALLOW_RST::OR.set(::blk::or_gate({OFF_RATIO::AND.raw(), RST_OK::DELAY.raw()}));
    EXT_ENBL_OS_AND::AND.set(::blk::and_gate({ALLOW_RST::OR.raw(), EXT_ENBL_OS_OR::OR.raw()}));
}

// Builds the setpoint and the reset, fills the PID record, runs the PID and publishes its output.
// The record must be complete before the limit, CPU tracking and PID calls, which run in that
// order.
void extpid_pid() {
    namespace r = rd::R10;
    constexpr float dt = ::blk::DT_R10;
    const float inv_mx = r::EXT_CTRL::INV_MX_EXT::DIVIDE.get();
    DROOP_MULT::MULTIPLY.set(EXT__DROOP::NO.get() * inv_mx);
    // Process value plus droop is the setpoint that leaves no error. With a process value of 62
    // and a droop of 3, a reset uses 65, and 65 - 62 - 3 = 0. SP takes it only while a reset and
    // the permissive IN_2 are both present; otherwise it follows the scaled setpoint ramp.
    ZERO_ERROR::ADD.set(DROOP_MULT::MULTIPLY.get() + PROC_MULT::MULTIPLY.get());
    RST_PID_SW::B_SW.set(EXT_PRIO_OR::OR.is1() ? r::SPD_CTRL::XFER::OR.get() : EXT_ENBL_OS_AND::AND.get());
    PID_RST_OS_OR::OR.set(::blk::or_gate({PID_RST_OS::ONE_SHOT.raw(), RST_PID_SW::B_SW.raw()}));
    ZERO_ERROR_PERM::AND.set(::blk::and_gate({PID_RST_OS_OR::OR.raw(), ZERO_ERROR_PERM::IN_2.raw()}));
    SP::A_SW.set(::blk::select2(ZERO_ERROR_PERM::AND.raw(), ZERO_ERROR::ADD.get(), r::EXT_CTRL::SP_MULT::MULTIPLY.get()));
    ::blk::delay_timer(RST_DLY::blk, PID_RST_OS_OR::OR.raw(), RST_DLY::DLY_TIME.get(), 0.0f, dt);

    TEST_ENA::OR.set(::blk::or_gate({TEST_ENA::IN_1.raw(), r::OPTI_RATIO::EN_P_Z::ZMINUS1_B.raw()}));
    ENA_OPTI_TEST::B_NAME.set(TEST_ENA::OR.get());
    // The droop captured on the test enable becomes drp_ref, the reference for droop movement
    // during the test. PREV_TRIG carries the trigger's last state between passes.
    float* const samp_out[1] = {SAMP_DROOP::OUT_1.addr()};
    const float samp_in[1] = {DROOP_MULT::MULTIPLY.get()};
    ::blk::sample_hold<float>(samp_out, samp_in, ENA_OPTI_TEST::B_NAME.raw(), SAMP_DROOP::st::PREV_TRIG.addr());
    PROCTYP_SW::I_SW.set(r::IFACE_OUT_RATIO::ON_RATIO::B_NAME.is1() ? r::EXT_CTRL::ON_RATIO::I_SW.get()
                                                                    : r::EXT_CTRL::FULL_DECUP::I_SW.get());

    // The record takes clamped copies; the pins keep the values as computed.
    pid_opti_vars& v = EXT_CTRL_EXT_PID_7736_vars;
    v.pv = PROC_MULT::MULTIPLY.get();
    v.sp = SP::A_SW.get();
    v.droop = DROOP_MULT::MULTIPLY.get();
    // The tunable allows an integral gain of 0, but the record then receives 1.0e-5. In the same
    // way a D_GAIN of 0 becomes 0.01, while a proportional gain of 0 passes through.
    v.i_gain = ext_clamp(r::EXT_CTRL::I_GAIN::SAMP_TUNE.get(), 1.0e-5f, 50.0f);
    v.p_gain = ext_clamp(r::EXT_CTRL::P_GAIN::SAMP_TUNE.get(), 0.0f, 9.0e20f);
    v.sdr = ext_clamp(r::EXT_CTRL::D_GAIN::SAMP_TUNE.get(), 0.01f, 100.0f);
    const float var1 = r::OPTI_RATIO::VAR1_P_Z::ZMINUS1.get();
    v.restart = var1;
    v.thresh = ext_clamp(r::EXT_CTRL::THRESH_SW::A_SW.get(), 0.0f, 9.0e20f);
    v.track = r::EXT_CTRL::RMP_FBCK::A_SW.get();
    v.in_ctrl = r::IFACE_IN_EXT::FEEDBACK1::B_NAME.raw();
    // The record sees the reset only after RST_DLY's on-delay, whereas SP switches to the
    // zero-error value without delay. The setpoint is therefore already in place when the reset
    // arrives.
    v.rst = RST_DLY::DELAY.raw();
    v.enable = r::EXT_CTRL::ENA_OPTI_DELAY::DELAY.raw();
    // The process and droop movement limits are computed in extpid_optimiser, in the slower R40
    // group, from values sampled for the test.
    v.prc_mv_lmt = r::EXT_CTRL::EXT_MV_LMT::MULTIPLY.get();
    v.out_mv_lmt = r::OPTI_RATIO::ACT_P_Z::ZMINUS1.get();
    v.drp_mv_lmt = r::EXT_CTRL::DRP_MV_LMT::MULTIPLY.get();
    v.drp_ref = SAMP_DROOP::OUT_1.get();
    v.resp_tm_lmt = r::OPTI_RATIO::RESP_TM_P_Z::ZMINUS1.get();
    v.pid_type = EXT_PID::P_PI_PID.get();
    v.fast_slow = r::EXT_CTRL::FAST_SLOW::A_NAME.get();
    v.proc_type = PROCTYP_SW::I_SW.get();
    v.lss_hss = EXT_PID::LSS_HSS.get();
    pid_opti_chunk_limits(&v);
    // A change of the good-CPU set during an optimisation latches the abort until the enable
    // drops (the mask is a signed 16-bit word).
    pid_opti_track_cpus(&v, static_cast<int16_t>(app::rg_cpusgood(kExtR10)));
    pid_opti(&v, 0);

    // Inversion mirrors the output about the 0 to 100 range, so 30 becomes 70.
    SUB_INVRT::SUBTRACT.set(::blk::subtract(100.0f, EXT_PID::PID_OPTI.get()));
    INVRT_PROC::A_SW.set(
        ::blk::select2(r::IFACE_IN_EXT::INVERT_EXT::B_NAME.raw(), SUB_INVRT::SUBTRACT.get(), EXT_PID::PID_OPTI.get()));
    // The floor comes after the inversion and so applies to the final direction. With a PID_MIN of
    // 5, an inverted output of 2 is published as 5.
    EXT_MINLIM::A_MAX.set(::blk::max_of({INVRT_PROC::A_SW.get(), r::IFACE_IN_EXT::PID_MIN::A_NAME.get()}));
    app::IFACE_OUT_EXT::EXT_PID::A_NAME.set(EXT_MINLIM::A_MAX.get());
    app::IFACE_IN_EXT_DMD::INPUT::A_NAME.set(EXT_MINLIM::A_MAX.get());
    // PID_INV is 100 minus the PID output whatever INVERT_EXT says, and PID_MIN does not apply to
    // it. The demand ramp uses it as its last target, under full decoupling.
    app::IFACE_IN_EXT_DMD::PID_INV::A_NAME.set(SUB_INVRT::SUBTRACT.get());
}

// ---- R40 ----
void extpid_optimiser() {
    namespace r = rd::R40;
    namespace A = app::IFACE_IN_EXT::ANLYZ;
    constexpr float dt = ::blk::DT_R40;
    ::blk::hmi_command(A::OUT_1.addr(), A::IN_1.addr(), A::st::TMR[0].addr(), kExtCmdHold, dt);
    ::blk::hmi_command(A::OUT_2.addr(), A::IN_2.addr(), A::st::TMR[1].addr(), kExtCmdHold, dt);
    ::blk::hmi_command(A::OUT_3.addr(), A::IN_3.addr(), A::st::TMR[2].addr(), kExtCmdHold, dt);

    float* const samp_out[2] = {EXT_SAMP::OUT_1.addr(), EXT_SAMP::OUT_2.addr()};
    // Sampling the process value and droop on the test enable gives the movement limits below a
    // fixed base, so they do not follow the movement they are meant to bound. A QPID_PRC_MV of 5
    // and a sample of 80 give 5 * 0.8 = 4.
    const float samp_in[2] = {r::EXT_CTRL::PROC_MULT::MULTIPLY.get(), r::EXT_CTRL::DROOP_MULT::MULTIPLY.get()};
    ::blk::sample_hold<float>(samp_out, samp_in, r::EXT_CTRL::ENA_OPTI_TEST::B_NAME.raw(), EXT_SAMP::st::PREV_TRIG.addr());
    DRP_MV_LMT::MULTIPLY.set(r::IFACE_IN_EXT::QPID_DRP_MV::A_NAME.get() * (EXT_SAMP::OUT_2.get() * 0.01f));
    EXT_MV_LMT::MULTIPLY.set(r::IFACE_IN_EXT::QPID_PRC_MV::A_NAME.get() * (EXT_SAMP::OUT_1.get() * 0.01f));

    // Any one of these ends the optimisation. They include the second command of the ratio sheet
    // as well as this sheet's own, loss of extraction control and the RST_OS pulse from
    // extpid_reset.
    const std::array<int32_t, 7> rst{A::OUT_2.raw(),
                                     r::EXT_CTRL::NOT_INCTRL::NOT.raw(),
                                     ENA_OPTI::RST_3.raw(),
                                     r::EXT_CTRL::RST_OS::ONE_SHOT.raw(),
                                     r::OPTI_RATIO::ORATIO_FLT::NOT.raw(),
                                     app::IFACE_IN_RATIO::ANLYZ::OUT_2.raw(),
                                     r::OPTI_RATIO::TUNE_S_ONLY_Z::ZMINUS1_B.raw()};
    // A test starts from this sheet's LEARN or from the ratio sheet's request to tune both loops.
    // The PID sees it as enable only after ENA_OPTI_DELAY.
    const int32_t step = ::blk::or_gate({r::EXT_CTRL::LEARN::AND.raw(), r::OPTI_RATIO::TUNE_BOTH_OS::ONE_SHOT.raw()});
    ::blk::action(ENA_OPTI::blk, ENA_OPTI::ACT_Q.get(), step, rst, ENA_OPTI::D_TIME.get(), dt);
    ::blk::delay_timer(ENA_OPTI_DELAY::blk, ENA_OPTI::B_ACTION.raw(), ENA_OPTI_DELAY::DLY_TIME.get(), 0.0f, dt);
    // The automatic reset after an accepted result waits until the ratio optimiser's own action
    // has ended.
    RST_ENA::AND.set(::blk::and_gate({r::EXT_CTRL::OPTI_OFF::DELAY.raw(),
                                      ::blk::not_gate(r::OPTI_RATIO::ENA_OPTI::B_ACTION.raw())}));
    RST_OPTIRATIO::OR.set(::blk::or_gate({RST_ENA::AND.raw(), A::OUT_2.raw()}));
}

// ---- R80 ----
void extpid_flags() {
    namespace r = rd::R80;
    constexpr float dt = ::blk::DT_R80;
    // Acceptance needs both the operator command and a completed optimisation. The result triggers
    // the gain loads in extpid_scaling and extpid_adjust and, through OPTI_OFF, starts the
    // automatic reset.
    ACPT_OPTI::AND.set(::blk::and_gate({r::IFACE_IN_EXT::ANLYZ::OUT_3.raw(), r::_ub99::OPTI_CMPLT::EQ.raw()}));
    ::blk::real_compare(ENA_TO::A_COMPARE.addr(), ENA_TO::A_EQUAL.addr(), r::EXT_CTRL::ENA_OPTI::R_TIME.get(),
                        ENA_TO::IN_2.get(), 0.0f);
    // Either the end of an accepted optimisation or R_TIME reaching the limit in IN_2 resets the
    // optimiser. extpid_reset turns this into a 1 s pulse, which extpid_optimiser takes as one of
    // its resets.
    AUTO_RST::OR.set(::blk::or_gate({r::EXT_CTRL::RST_ENA::AND.raw(), ENA_TO::A_EQUAL.raw()}));
    ::blk::delay_timer(NFLD_DLY::blk, r::EXT_ACTIVE::EXT_N_FLD::NOT.raw(), NFLD_DLY::DLY_TIME.get(), 0.0f, dt);
    EXT_ACTIV::AND.set(::blk::and_gate({NFLD_DLY::DELAY.raw(), r::IFACE_OUT_EXT::EXT_IN_CONTROL::B_NAME.raw()}));
    // The start command has effect only with the permissive IN_1 set.
    LEARN::AND.set(::blk::and_gate({LEARN::IN_1.raw(), r::IFACE_IN_EXT::ANLYZ::OUT_1.raw()}));
    NOT_INCTRL::NOT.set(::blk::not_gate(r::IFACE_IN_EXT::FEEDBACK1::B_NAME.raw()));
    OPTI_FLT_RST::OR.set(::blk::or_gate({r::RESET::RESET::B_NAME.raw(), r::EXT_CTRL::ENA_OPTI_DELAY::DELAY.raw()}));
    ::blk::delay_timer(OPTI_OFF::blk, ACPT_OPTI::AND.raw(), OPTI_OFF::DLY_TIME.get(), 0.0f, dt);
}

void extpid_reset() {
    namespace r = rd::R80;
    ::blk::one_shot(RST_OS::blk, AUTO_RST::OR.raw(), 1.0f, 0, ::blk::DT_R80);
    // The setpoint uses the same scale factor as the process value, so the PID compares like with
    // like: with a factor of 0.25, a ramp at 300 becomes 75. With USE_EXT off, the last scaled
    // setpoint is kept.
    if (r::IFACE_IN_EXT::USE_EXT::B_NAME.is1())
        SP_MULT::MULTIPLY.set(r::EXT_SETPT::SETPT::RAMP.get() * r::EXT_CTRL::INV_MX_EXT::DIVIDE.get());
    SP_MV::OR.set(::blk::or_gate({r::EXT_SETPT::SETPT::MOVING_UP.raw(), r::EXT_SETPT::SETPT::MOVING_DN.raw()}));
}

}  // namespace app::EXT_CTRL
