// Cascade controller: an outside process value held at its setpoint by moving the turbine's
// speed setpoint. The 80 ms step scales both to percent of the input span, applies the
// deadband, runs the PID and maps its 0..100 % output onto the cascade's speed range; the
// present speed setpoint mapped back into percent is the PID's tracking input, so the PID
// cannot wind up while the speed setpoint is held or limited elsewhere. The 160 ms step keeps
// the speed range, the rated setpoint and the span constants.
#include "app/framework/appdata.h"
#include "appgen/sheets/CASC_CTRL.h"
#include "appgen/sheets/IFACE_IN_CASC.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/tunables.h"
#include "runtime/blocks/pid2.h"

namespace app::CASC_CTRL {

namespace {

// Open limits while the I/O lock holds the configuration.
constexpr float kOpen = 1.0e38f;
// The feedback may show the speed setpoint a little above the range, never far above it.
constexpr float kFeedbackMaxPct = 101.0f;

}  // namespace

void spdref_cascade_pid() {
    namespace r = rd::R80;
    const bool used = r::IFACE_IN_CASC::USE_CASC::B_NAME.get();
    // Process value and setpoint in percent of the input span; frozen while not used.
    if (used) {
        const float inv = r::CASC_CTRL::INV_MX_CAS::DIVIDE.get();
        PROC_MULT::MULTIPLY.set(::blk::multiply({r::CASC_CTRL::STOP_SW::A_SW.get(), inv}));
        SP_MULT::MULTIPLY.set(::blk::multiply({r::CASC_CTRL::PROC_SP::NO.get(), inv}));
    }
    // The PID sees the setpoint limited to within the width of the process value: no error
    // inside the band, the error less the width outside it.
    CASC_DB::A_DEADBAND.set(::blk::deadband(SP_MULT::MULTIPLY.get(), PROC_MULT::MULTIPLY.get(),
                                            r::CASC_CTRL::CASC_DB_CALC::MULTIPLY.get()));
    CASC_DROOP::ADD.set(::blk::add({r::CASC_CTRL::DROOP::MULTIPLY.get(), r::IFACE_IN_CASC::CASC_IN_NAME::A_NAME.get()}));

    pid2_vars& v = CASC_CTRL_CASC_PID_3024_vars;
    v.pv = CASC_DB::A_DEADBAND.get();
    v.sp = SP_MULT::MULTIPLY.get();
    v.i_gain = r::CNFG_CASC::I::A_NAME.get();
    v.p_gain = r::CNFG_CASC::P::A_NAME.get();
    v.sdr = r::CNFG_CASC::SDR::A_NAME.get();
    v.thresh = CASC_PID::THRESH.get();
    v.track = FDBK_LMT::A_MIN.get();   // the previous pass's feedback: it is computed below
    v.in_ctrl = r::IFACE_OUT_SPEED::CASCADE_ENABLED::B_NAME.raw();
    pid2(&v);

    if (used) {
        const float out = CASC_PID::PID_2.get();
        GAIN_1::MULTIPLY.set(::blk::multiply({out, r::CASC_CTRL::DIV_1::DIVIDE.get()}));
        CAS_TO_SPD::ADD.set(::blk::add({r::CASC_CTRL::SPD_SP_MIN::SAMP_TUNE.get(), GAIN_1::MULTIPLY.get()}));
        FD_BCK_S::SUBTRACT.set(
            ::blk::subtract(r::IFACE_OUT_SPEED::Z_SETPOINT::A_NAME.get(), r::CASC_CTRL::FD_BCK_AN::A_NAME.get()));
        FD_BCK_D::DIVIDE.set(::blk::divide(FD_BCK_S::SUBTRACT.get(), r::CASC_CTRL::F_BCK_S2::SUBTRACT.get()));
        FD_BCK_M::MULTIPLY.set(::blk::multiply({FD_BCK_D::DIVIDE.get(), 100.0f}));
        PID_PCT::MULTIPLY.set(out);
    }
    FDBK_LMT::A_MIN.set(::blk::min_of({FD_BCK_M::MULTIPLY.get(), kFeedbackMaxPct}));
}

void spdref_cascade_range() {
    namespace r = rd::R160;
    const bool io_lock = r::MASTER::IO_LOCK::B_NAME.get();
    MIN_CAS_SP_HOLD::A_SW.set(io_lock ? -kOpen : r::CASC_CTRL::MIN_CAS_SP::A_SW.get());
    MAX_GOV_HOLD::A_SW.set(io_lock ? kOpen : r::CNFG_SETPT::MAX_GOV::A_NAME.get());

    // The range is taken from the configuration on the rising edge of the re-load trigger and
    // kept between the lowest cascade speed setpoint and maximum governor.
    const int32_t trig = r::CASC_RATE::H_CASC_SET::B_SW.raw();
    const float lo = MIN_CAS_SP_HOLD::A_SW.get();
    const float hi = MAX_GOV_HOLD::A_SW.get();
    const ::blk::TunableSample<float> smax{r::CNFG_CASC::SPD_SP_MAX::A_NAME.get(), trig, 0.0f, 20000.0f};
    const ::blk::TunableSample<float> smin{r::CNFG_CASC::SPD_SP_MIN::A_NAME.get(), trig, 0.0f, 20000.0f};
    ::blk::tunable(SPD_SP_MAX::blk, lo, hi, 0, AllRgExecutedwMMM, &smax, true);
    ::blk::tunable(SPD_SP_MIN::blk, lo, hi, 0, AllRgExecutedwMMM, &smin, true);

    const bool used = r::IFACE_IN_CASC::USE_CASC::B_NAME.get();
    if (used) {
        SUB_1::SUBTRACT.set(::blk::subtract(SPD_SP_MAX::SAMP_TUNE.get(), SPD_SP_MIN::SAMP_TUNE.get()));
        DIV_1::DIVIDE.set(::blk::divide(SUB_1::SUBTRACT.get(), 100.0f));
        F_BCK_S2::SUBTRACT.set(SUB_1::SUBTRACT.get());
    }
    FD_BCK_AN::A_NAME.set(SPD_SP_MIN::SAMP_TUNE.get());

    // Droop sign and scale of the front end.
    INVERT::B_NAME.set(r::CNFG_CASC::CONFIG_B::LIST_2.get());
    INV_SW::A_SW.set(INVERT::B_NAME.get() ? -0.01f : 0.01f);

    namespace in = ::app::IFACE_IN_CASC;
    in::CASC_AI_MAX::A_NAME.set(r::AI_MUX::CASC_MAX::A_NAME.get());
    in::CASC_AI_MIN::A_NAME.set(r::AI_MUX::CASC_MIN::A_NAME.get());
    if (used) {
        MAXSP_DIV2::DIVIDE.set(::blk::divide(in::CASC_AI_MAX::A_NAME.get(), 2.0f));
        MINSP_DIV2::DIVIDE.set(::blk::divide(r::CASC_SETPT::NEG_OFFSET::A_SW.get(), 2.0f));
        MAX_CASC::SUBTRACT.set(::blk::subtract(MAXSP_DIV2::DIVIDE.get(), MINSP_DIV2::DIVIDE.get()));
        INV_MX_CAS::DIVIDE.set(::blk::divide(50.0f, MAX_CASC::SUBTRACT.get()));
    }

    MAX_SETPT_HOLD::A_SW.set(io_lock ? kOpen : r::CASC_SETPT::MAX_SETPT::A_NAME.get());
    MIN_SETPT_HOLD::A_SW.set(io_lock ? -kOpen : r::CASC_SETPT::MIN_SETPT::A_NAME.get());
    const ::blk::TunableSample<float> srtd{r::CASC_SETPT::MAX_SETPT::A_NAME.get(), trig, -20000.0f, 20000.0f};
    ::blk::tunable(RTD_SETPT::blk, MIN_SETPT_HOLD::A_SW.get(), MAX_SETPT_HOLD::A_SW.get(), 0, AllRgExecutedwMMM, &srtd,
                   true);
}

}  // namespace app::CASC_CTRL
