// The inlet pressure controller: the PID that holds the inlet (throttle) pressure, offered to the
// ratio limiter and, as a limiter, to the HP valve low-signal select. It is the exhaust
// controller's twin; its front end and optimiser enable run with the speed and CAN logic.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "appgen/sheets/INL_CTRL.h"
#include "appgen/sheets/IFACE_IN_VLV.h"
#include "appgen/sheets/IFACE_OUT_INL.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"
#include "runtime/blocks/pid_opti.h"

namespace app::INL_CTRL {

namespace {
// A bound so wide that it does not restrict a setpoint; used for both ends of the rated setpoint's
// range while the I/O lock is on.
constexpr float kInlHoldOpen = 1.0e38f;
constexpr float kInlNotUsed = 101.0f;   // above any valve demand: the low select passes it over
// Index under which the 10 ms group is passed to rg_cpusgood.
constexpr int kInlR10 = 1;

// Offers the PID's calculated gain to the tunable as a sample, to be taken on the accept flag. The
// tunable itself ranges from 0 to hi, while the sample carries its own range, which for the
// integral gain starts at 0.001 instead of 0.
void inl_gain(const ::blk::TunableRealBlock& b, float hi, float calc, float calc_lo, float calc_hi, int32_t accept,
              int32_t enter) {
    const ::blk::TunableSample<float> s{calc, accept, calc_lo, calc_hi};
    ::blk::tunable(b, 0.0f, hi, enter, AllRgExecutedwMMM, &s);
}
}  // namespace

// ---- R160 ----
void inlpid_range() {
    // inlpid_settings subtracts from this half value, so it has to be up to date before that
    // method runs. It keeps its last value while inlet control is not used.
    if (rd::R160::IFACE_IN_INL::USE_INL::B_NAME.is1())
        MAXSP_DIV2::DIVIDE.set(rd::R160::IFACE_IN_INL::INL_AI_MAX::A_NAME.get() * 0.5f);
}

void inlpid_settings() {
    namespace r = rd::R160;
    namespace in = r::IFACE_IN_INL;
    constexpr float dt = ::blk::DT_R160;
    // Span and output in percent hold while inlet control is not used.
    if (in::USE_INL::B_NAME.is1()) {
        MINSP_DIV2::DIVIDE.set(r::INL_SETPT::NEG_OFFSET::A_SW.get() * 0.5f);
        // Both operands are already halved, so this is half the span. A maximum of 1000 and an
        // offset of 200 give 500 - 100 = 400, and NEG_MAX becomes -800, the whole span with its
        // sign turned.
        INL_MAX::SUBTRACT.set(::blk::subtract(MAXSP_DIV2::DIVIDE.get(), MINSP_DIV2::DIVIDE.get()));
        NEG_MAX::MULTIPLY.set(INL_MAX::SUBTRACT.get() * -2.0f);
        // 50 over half the span equals 100 over the whole span: 50 / 400 = 0.125 percent per unit.
        // inlpid_flags multiplies the setpoint by this, so 600 becomes 75 percent.
        INV_MX_INL::DIVIDE.set(::blk::divide(50.0f, INL_MAX::SUBTRACT.get()));
        PID_PCT::MULTIPLY.set(r::INL_CTRL::INL_MINLIM::A_MAX.get());
    }
    const int32_t inv = in::INVERT_INL::B_NAME.raw();
    // The inverted controller takes plus half the span, the direct one minus the whole span: 400
    // or -800 in the example above. The droop factor changes sign with the same flag.
    INL_FLD_SP::A_SW.set(::blk::select2(inv, INL_MAX::SUBTRACT.get(), NEG_MAX::MULTIPLY.get()));
    INVERT_DRP::A_SW.set(::blk::select2(inv, -0.01f, 0.01f));
    INVRT_THRES::I_SW.set(::blk::select2(inv, INVRT_THRES::NO.get(), INVRT_THRES::NC.get()));

    const int32_t accept = r::INL_CTRL::ACPT_OPTI::AND.raw();
    const int32_t shift = in::SHIFT::B_NAME.raw();
    inl_gain(I_GAIN::blk, 50.0f, r::INL_CTRL::INL_PID::CALC_I.get(), 0.001f, 50.0f, accept, shift);
    inl_gain(P_GAIN::blk, 100.0f, r::INL_CTRL::INL_PID::CALC_P.get(), 0.0f, 100.0f, accept, shift);
    inl_gain(D_GAIN::blk, 100.0f, r::INL_CTRL::INL_PID::CALC_SDR.get(), 0.01f, 100.0f, accept, shift);

    const int32_t lock = in::IN_IOLOCK::B_NAME.raw();
    MAX_INL_HOLD::A_SW.set(::blk::select2(lock, kInlHoldOpen, in::MAX_INL_SETPT::A_NAME.get()));
    MIN_INL_HOLD::A_SW.set(::blk::select2(lock, -kInlHoldOpen, in::MIN_INL_SETPT::A_NAME.get()));
    // The rated setpoint (droop base) loads the configured maximum on the rate block's
    // hold-setpoint edge.
    const ::blk::TunableSample<float> s{in::MAX_INL_SETPT::A_NAME.get(), r::INL_RATE::H_INL_SET::B_SW.raw(),
                                        -kInlHoldOpen, kInlHoldOpen};
    ::blk::tunable(RTD_SETPT::blk, MIN_INL_HOLD::A_SW.get(), MAX_INL_HOLD::A_SW.get(), 0, AllRgExecutedwMMM, &s,
                   true);

    const int32_t droop = in::USE_DROOP::B_NAME.raw();
    // Droop raises either process type by one. Both numbers are prepared here, and inlpid_pid
    // picks one of them by the on-ratio flag.
    ON_RATIO::I_SW.set(droop != 0 ? 4 : 3);
    SINGLE_VLV::I_SW.set(droop != 0 ? 2 : 1);
    THRESH_SW::A_SW.set(::blk::select2(in::INL_CTRL_EN::B_NAME.raw(), in::THRESH_CTRL::A_NAME.get(),
                                       in::THRESH_LIM::A_NAME.get()));

    const std::array<int32_t, 3> sel{in::ADJ_FAST_SLOW::OUT_1.raw(), in::ADJ_FAST_SLOW::OUT_2.raw(),
                                     FAST_SLOW_RAMP::P_SEL_3.raw()};
    const std::array<float, 3> sp{0.0f, FAST_SLOW_RAMP::P_SP_2.get(), FAST_SLOW_RAMP::P_SP_3.get()};
    // The rate selector is the constant 1, so R_SP_1 is the rate in use and the 0 passed as
    // default rate is not.
    const std::array<int32_t, 1> rsel{1};
    const std::array<float, 1> rsp{FAST_SLOW_RAMP::R_SP_1.get()};
    ::blk::ramp(FAST_SLOW_RAMP::blk, sel, sp, rsel, rsp, 0.0f, dt);
    // The trip through an integer leaves a whole number for the PID's fast/slow input, whatever
    // fraction the ramp has reached.
    A_TO_INT::OUT_1.set(::blk::real_to_int_sat(FAST_SLOW_RAMP::RAMP.get()));
    I_TO_AN::OUT_1.set(::blk::int_to_real(A_TO_INT::OUT_1.get()));
    FAST_SLOW::A_NAME.set(I_TO_AN::OUT_1.get());

    // This is the time INL_DLY holds on after the controller stops being active, so it sets how
    // long the low select still sees the PID.
    DSBL_TIME::A_SW.set(::blk::select2(in::GEN_SET::B_NAME.raw(), DSBL_TIME::NO.get(), DSBL_TIME::NC.get()));
    DUALVLV_LMTR::AND.set(::blk::and_gate({in::DUAL_VLV::B_NAME.raw(), r::INL_ENBL::NO_INL_CTR::NOT.raw()}));
    // A single valve lets the controller into the speed low select outright; a dual valve does so
    // only through DUALVLV_LMTR, which also needs the NO_INL_CTR flag.
    ENA_SPDLSS::OR.set(::blk::or_gate({in::SINGLE_VLV::B_NAME.raw(), DUALVLV_LMTR::AND.raw()}));
}

// ---- R10 ----
// Runs before the exhaust PID in the same chunk; the two read nothing of each other.
void inlpid_pid() {
    namespace r = rd::R10;
    constexpr float dt = ::blk::DT_R10;
    ::blk::delay_timer(RST_DLY::blk, PID_RST_OS_OR::OR.raw(), RST_DLY::DLY_TIME.get(), 0.0f, dt);
    float* const samp_out[1] = {SAMP_DROOP::OUT_1.addr()};
    // The droop is sampled on the optimiser's enable action and becomes drp_ref, the reference
    // beside the live droop.
    const float samp_in[1] = {DROOP_MULT::MULTIPLY.get()};
    ::blk::sample_hold<float>(samp_out, samp_in, r::INL_CTRL::ENA_OPTI::B_ACTION.raw(), SAMP_DROOP::st::PREV_TRIG.addr());
    PROCTYP_SW::I_SW.set(r::IFACE_IN_SPEED::ON_RATIO::B_NAME.is1() ? r::INL_CTRL::ON_RATIO::I_SW.get()
                                                                    : r::INL_CTRL::SINGLE_VLV::I_SW.get());

    // The variables keep the PID's state between passes. All inputs must be loaded, and the limit
    // and CPU-tracking calls made, before pid_opti runs.
    pid_opti_vars& v = INL_CTRL_INL_PID_11689_vars;
    v.pv = PROC_MULT::MULTIPLY.get();
    v.sp = SP::A_SW.get();
    v.droop = DROOP_MULT::MULTIPLY.get();
    v.i_gain = r::INL_CTRL::I_GAIN::SAMP_TUNE.get();
    v.p_gain = r::INL_CTRL::P_GAIN::SAMP_TUNE.get();
    v.sdr = r::INL_CTRL::D_GAIN::SAMP_TUNE.get();
    v.thresh = r::INL_CTRL::THRESH_SW::A_SW.get();
    if (v.thresh < 0.0f) v.thresh = 0.0f;
    if (v.thresh > 9.0e20f) v.thresh = 9.0e20f;
    v.track = RMP_FBCK::A_SW.get();
    v.in_ctrl = r::IFACE_IN_INL::FEEDBACK1::B_NAME.raw();
    v.rst = RST_DLY::DELAY.raw();
    v.enable = r::INL_CTRL::ENA_OPTI_DELAY::DELAY.raw();
    v.prc_mv_lmt = r::INL_CTRL::PRC_MV_LMT::MULTIPLY.get();
    v.out_mv_lmt = r::IFACE_IN_INL::QPID_OUT_MV::A_NAME.get();
    v.drp_mv_lmt = r::INL_CTRL::DRP_MV_LMT::MULTIPLY.get();
    v.drp_ref = SAMP_DROOP::OUT_1.get();
    v.resp_tm_lmt = r::IFACE_IN_INL::QPID_RESP_TM::A_NAME.get();
    v.pid_type = INL_PID::P_PI_PID.get();
    v.fast_slow = r::INL_CTRL::FAST_SLOW::A_NAME.get();
    v.proc_type = PROCTYP_SW::I_SW.get();
    v.lss_hss = r::INL_CTRL::INVRT_THRES::I_SW.get();
    pid_opti_chunk_limits(&v);
    pid_opti_track_cpus(&v, static_cast<int16_t>(app::rg_cpusgood(kInlR10)));
    pid_opti(&v, 0);

    // Inversion mirrors the output about 50 percent, so 30 becomes 70. inlpid_track mirrors the
    // feedback in the same way, which keeps tracking in the PID's own direction; change both
    // together.
    SUB_INVRT::SUBTRACT.set(::blk::subtract(100.0f, INL_PID::PID_OPTI.get()));
    INVRT_PROC::A_SW.set(
        ::blk::select2(r::IFACE_IN_INL::INVERT_INL::B_NAME.raw(), SUB_INVRT::SUBTRACT.get(), INL_PID::PID_OPTI.get()));
    // The floor is applied after the inversion, so PID_MIN is in terms of valve demand, not of the
    // raw PID output.
    INL_MINLIM::A_MAX.set(::blk::max_of({INVRT_PROC::A_SW.get(), r::IFACE_IN_INL::PID_MIN::A_NAME.get()}));
    INL_TO_SPDLSS::A_SW.set(::blk::select2(r::INL_CTRL::INL_DLY::DELAY.raw(), INL_MINLIM::A_MAX.get(), kInlNotUsed));
    app::IFACE_OUT_INL::INL_PID_LSS::A_NAME.set(INL_TO_SPDLSS::A_SW.get());
    // hpvalve_s_select takes its inlet input from this tag; it carries 101 until INL_DLY is on.
    app::IFACE_IN_VLV::INL_USE::A_NAME.set(INL_TO_SPDLSS::A_SW.get());
}

void inlpid_track() {
    namespace r = rd::R10;
    INVRT_FDBK::SUBTRACT.set(::blk::subtract(100.0f, r::IFACE_IN_INL::FEEDBACK::A_NAME.get()));
    RMP_FBCK::A_SW.set(::blk::select2(r::IFACE_IN_INL::INVERT_INL::B_NAME.raw(), INVRT_FDBK::SUBTRACT.get(),
                                      r::IFACE_IN_INL::FEEDBACK::A_NAME.get()));
}

// ---- R80 ----
void inlpid_flags() {
    namespace r = rd::R80;
    constexpr float dt = ::blk::DT_R80;
    ::blk::real_compare(ENA_TO::A_COMPARE.addr(), ENA_TO::A_EQUAL.addr(), r::INL_CTRL::ENA_OPTI::R_TIME.get(),
                        ENA_TO::IN_2.get(), 0.0f);
    // The optimiser is reset either when it has been off for its delay or when its running time
    // reaches the limit in ENA_TO.
    AUTO_RST::OR.set(::blk::or_gate({r::INL_CTRL::OPTI_OFF::DELAY.raw(), ENA_TO::A_EQUAL.raw()}));
    ::blk::delay_timer(NFLD_DLY::blk, r::INL_ACTIVE::INL_N_FLD::NOT.raw(), NFLD_DLY::DLY_TIME.get(), 0.0f, dt);
    // Three conditions must hold together: the delayed INL_N_FLD flag, inlet control in charge,
    // and permission for the speed low select. INL_DLY then times both directions of the change
    // before inlpid_pid swaps 101 for the PID value.
    INL_ACTIV::AND.set(::blk::and_gate({NFLD_DLY::DELAY.raw(), r::IFACE_OUT_INL::INL_IN_CONTROL::B_NAME.raw(),
                                        r::INL_CTRL::ENA_SPDLSS::OR.raw()}));
    ::blk::delay_timer(INL_DLY::blk, INL_ACTIV::AND.raw(), INL_DLY::DLY_TIME.get(), r::INL_CTRL::DSBL_TIME::A_SW.get(),
                       dt);
    ::blk::one_shot(ONE_SHOT::blk, AUTO_RST::OR.raw(), 1.0f, 0, dt);
    OPTI_FLT_RST::OR.set(::blk::or_gate({r::RESET::RESET::B_NAME.raw(), r::INL_CTRL::ENA_OPTI_DELAY::DELAY.raw()}));
    // The supervision block's fault latch ran earlier in this pass.
    OPTI_FLT::AND.set(::blk::and_gate({r::_ub102::OPTI_FLT::LATCH.raw(), r::RESET::RESET::B_NAME.raw()}));
    // The scaled setpoint holds while inlet control is not used, in step with the span factor,
    // which inlpid_settings also freezes then.
    if (r::IFACE_IN_INL::USE_INL::B_NAME.is1())
        SP_MULT::MULTIPLY.set(r::INL_SETPT::SETPT::RAMP.get() * r::INL_CTRL::INV_MX_INL::DIVIDE.get());
    SP_MV::OR.set(::blk::or_gate({r::INL_SETPT::SETPT::MOVING_UP.raw(), r::INL_SETPT::SETPT::MOVING_DN.raw()}));
}

}  // namespace app::INL_CTRL
