// Online gain schedule of the speed PID (R40): the three operating points, each sampled on an
// acceptance from the optimiser's result (during a test) or the point-1 gains, spread at least
// 5 rpm apart, and one five-breakpoint curve per gain over the speed setpoint. R160 decides
// how many points are in use.
#include "appgen/sheets/SPD_CTRL.h"
#include "appgen/sheets/SPD_GAINS.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::SPD_GAINS {

namespace {

constexpr float kCurvOffPulse_s = 1.0f;
constexpr float kPointSpread_rpm = 5.0f;   // each point at least this far above the one before
constexpr float kCurveEnd_rpm = 10.0f;     // flat ends of the curves below point 1, above point 3

// A sampled gain tunable of this sheet: the sample range differs from the block range.
void point_tunable(const ::blk::TunableRealBlock& b, BoolIn enbl_enter, float value, BoolIn trigger, float samp_lo,
                   float samp_hi, float lo, float hi) {
    const ::blk::TunableSample<float> s{value, trigger.raw(), samp_lo, samp_hi};
    ::blk::tunable(b, lo, hi, enbl_enter.raw(), AllRgExecutedwMMM, &s);
}


constexpr int kBreakpoints = 5;

// Fills a curve's breakpoint table: breakpoints 1 and 2 at point 1's gain, 3 and 4 at points 2
// and 3, 5 at point 3's gain again; the slopes are the curve's own state words.
void fill_tab(float** tab, const Real* slope, Real y1, Real y2, Real y3) {
    const Real x[kBreakpoints] = {PT1_X::SUBTRACT, SPD_SETPT1::A_NAME, PT2_X::A_SW, PT3_X::A_SW, LAST_XIN::ADD};
    const Real y[kBreakpoints] = {y1, y1, y2, y3, y3};
    for (int k = 0; k < kBreakpoints; ++k) {
        tab[3 * k] = x[k].addr();
        tab[3 * k + 1] = y[k].addr();
        tab[3 * k + 2] = slope[k].addr();
    }
}

// One gain curve over the speed setpoint, through its breakpoint table.
void gain_curve(float* const* tab, const ::blk::CurveBlock& b) {
    float X[kBreakpoints], Y[kBreakpoints];
    for (int k = 0; k < kBreakpoints; ++k) {
        X[k] = *tab[3 * k];
        Y[k] = *tab[3 * k + 1];
    }
    ::blk::curve(b, app::SPD_CTRL::SPD_SETPT::A_NAME.get(), X, Y);
}

}  // namespace

void spdpid_curve_tabs() {
    fill_tab(SPD_GAINS_P_CURV_15848_tab, P_CURV::st::SLOPE, PGAIN_PT1::A_NAME, PT2_Y_P::A_SW, PT3_Y_P::A_SW);
    fill_tab(SPD_GAINS_I_CURV_15817_tab, I_CURV::st::SLOPE, IGAIN_PT1::A_NAME, PT2_Y_I::A_SW, PT3_Y_I::A_SW);
    fill_tab(SPD_GAINS_D_CURV_15808_tab, D_CURV::st::SLOPE, DGAIN_PT1::A_NAME, PT2_Y_D::A_SW, PT3_Y_D::A_SW);
}

void spdpid_gains_fast() {
    namespace r = rd::R40;
    NO_G_CURV::NOT.set(::blk::not_gate(r::IFACE_IN_SPEED::USE_GAIN_CURV::B_NAME.raw()) != 0);
    // Turning the curve off rewrites points 2 and 3. Until every group has run once the
    // option and the point-1 gains are not yet read (zero snapshots), so a power-up would
    // rewrite the stored points with nothing: the edge counts only from then on.
    ::blk::one_shot(CURV_OFF_OS::blk, ::blk::and_gate({NO_G_CURV::NOT.raw(), AllRgExecutedwMMM}), kCurvOffPulse_s, 0, ::blk::DT_R40);
    ACCEPT_1_2::OR.set(::blk::or_gate({r::SPD_GAINS::USE_ACPT_PT1::AND.raw(), r::SPD_GAINS::ACPT_PT2::AND.raw(),
                                       r::SPD_GAINS::INIT_ONLINE::B_ACTION.raw(), CURV_OFF_OS::ONE_SHOT.raw()}));
    ACCPT3::OR.set(::blk::or_gate({CURV_OFF_OS::ONE_SHOT.raw(), r::SPD_GAINS::ACCEPT_OR_INIT::OR.raw()}));

    // During a test an acceptance stores the optimiser's result; outside a test point 1's gains.
    const int32_t testing = r::SPD_CTRL::ENA_OPTI_TEST::B_NAME.raw();
    INIT_D::A_SW.set(::blk::select2(testing, r::SPD_CTRL::SPD_PID::CALC_SDR.get(), r::SPD_DYN::D_ONLINE::SAMP_TUNE.get()));
    INIT_I::A_SW.set(::blk::select2(testing, r::SPD_CTRL::SPD_PID::CALC_I.get(), r::SPD_DYN::I_ONLINE::SAMP_TUNE.get()));
    INIT_P::A_SW.set(::blk::select2(testing, r::SPD_CTRL::P_CALC::DIVIDE.get(), r::SPD_DYN::P_ONLINE::SAMP_TUNE.get()));

    const float setpt = app::SPD_CTRL::SPD_SETPT::A_NAME.get();
    point_tunable(ONLIN_SP1::blk, ONLIN_SP1::ENBL_ENTER, setpt, r::SPD_GAINS::USE_ACPT_PT1::AND, 1000.0f, 20000.0f, 1000.0f, 20000.0f);
    point_tunable(ONLIN_SP2::blk, ONLIN_SP2::ENBL_ENTER, setpt, ACCEPT_1_2::OR, 1000.0f, 20000.0f, 1000.0f, 20000.0f);
    point_tunable(ONLIN_SP3::blk, ONLIN_SP3::ENBL_ENTER, setpt, r::SPD_GAINS::ACCEPT_OR_INIT::OR, 1000.0f, 20000.0f, 1000.0f, 20000.0f);
    point_tunable(ONLIN_PGAIN2::blk, ONLIN_PGAIN2::ENBL_ENTER, INIT_P::A_SW.get(), ACCEPT_1_2::OR, 0.01f, 100.0f, 0.0f, 100.0f);
    point_tunable(ONLIN_PGAIN3::blk, ONLIN_PGAIN3::ENBL_ENTER, INIT_P::A_SW.get(), ACCPT3::OR, 0.01f, 100.0f, 0.0f, 100.0f);
    point_tunable(ONLIN_IGAIN2::blk, ONLIN_IGAIN2::ENBL_ENTER, INIT_I::A_SW.get(), ACCEPT_1_2::OR, 0.0099f, 50.0f, 0.001f, 50.0f);
    point_tunable(ONLIN_IGAIN3::blk, ONLIN_IGAIN3::ENBL_ENTER, INIT_I::A_SW.get(), r::SPD_GAINS::ACCEPT_OR_INIT::OR, 0.0099f, 50.0f, 0.001f, 50.0f);
    point_tunable(ONLIN_DGAIN2::blk, ONLIN_DGAIN2::ENBL_ENTER, INIT_D::A_SW.get(), ACCEPT_1_2::OR, 0.0099f, 100.0f, 0.001f, 100.0f);
    point_tunable(ONLIN_DGAIN3::blk, ONLIN_DGAIN3::ENBL_ENTER, INIT_D::A_SW.get(), r::SPD_GAINS::ACCEPT_OR_INIT::OR, 0.0099f, 100.0f, 0.001f, 100.0f);

    DGAIN_PT1::A_NAME.set(r::SPD_DYN::D_ONLINE::SAMP_TUNE.get());
    IGAIN_PT1::A_NAME.set(r::SPD_DYN::I_ONLINE::SAMP_TUNE.get());
    PGAIN_PT1::A_NAME.set(r::SPD_DYN::P_ONLINE::SAMP_TUNE.get());
    DGAIN_PT2::A_NAME.set(ONLIN_DGAIN2::SAMP_TUNE.get());
    DGAIN_PT3::A_NAME.set(ONLIN_DGAIN3::SAMP_TUNE.get());
    IGAIN_PT2::A_NAME.set(ONLIN_IGAIN2::SAMP_TUNE.get());
    IGAIN_PT3::A_NAME.set(ONLIN_IGAIN3::SAMP_TUNE.get());
    PGAIN_PT2::A_NAME.set(ONLIN_PGAIN2::SAMP_TUNE.get());
    PGAIN_PT3::A_NAME.set(ONLIN_PGAIN3::SAMP_TUNE.get());

    PT1_MIN::A_MAX.set(::blk::max_of({ONLIN_SP1::SAMP_TUNE.get(), r::IFACE_IN_SPEED::MIN_GOV::A_NAME.get()}));
    SPD_SETPT1::A_NAME.set(PT1_MIN::A_MAX.get());
    PT1_X::SUBTRACT.set(::blk::subtract(SPD_SETPT1::A_NAME.get(), kCurveEnd_rpm));
    PT1_ADD1::ADD.set(::blk::add({SPD_SETPT1::A_NAME.get(), kPointSpread_rpm}));
    PT2_MIN::A_MAX.set(::blk::max_of({ONLIN_SP2::SAMP_TUNE.get(), PT1_ADD1::ADD.get()}));
    SPD_SETPT2::A_NAME.set(PT2_MIN::A_MAX.get());
    PT2_ADD1::ADD.set(::blk::add({SPD_SETPT2::A_NAME.get(), kPointSpread_rpm}));
    PT3_MIN::A_MAX.set(::blk::max_of({ONLIN_SP3::SAMP_TUNE.get(), PT2_ADD1::ADD.get()}));
    SPD_SETPT3::A_NAME.set(PT3_MIN::A_MAX.get());

    // Points not in use repeat the point below, so the curve is flat above the last one used.
    const int32_t use2 = r::SPD_GAINS::USE_2PT_AND::AND.raw();
    const int32_t use3 = r::SPD_GAINS::USE_3PT_AND::AND.raw();
    PT2_X::A_SW.set(::blk::select2(use2, SPD_SETPT2::A_NAME.get(), PT1_ADD1::ADD.get()));
    PT2_Y_P::A_SW.set(::blk::select2(use2, PGAIN_PT2::A_NAME.get(), PGAIN_PT1::A_NAME.get()));
    PT2_Y_I::A_SW.set(::blk::select2(use2, IGAIN_PT2::A_NAME.get(), IGAIN_PT1::A_NAME.get()));
    PT2_Y_D::A_SW.set(::blk::select2(use2, DGAIN_PT2::A_NAME.get(), DGAIN_PT1::A_NAME.get()));
    PT3_X::A_SW.set(::blk::select2(use3, SPD_SETPT3::A_NAME.get(), PT2_ADD1::ADD.get()));
    PT3_Y_P::A_SW.set(::blk::select2(use3, PGAIN_PT3::A_NAME.get(), PT2_Y_P::A_SW.get()));
    PT3_Y_I::A_SW.set(::blk::select2(use3, IGAIN_PT3::A_NAME.get(), PT2_Y_I::A_SW.get()));
    PT3_Y_D::A_SW.set(::blk::select2(use3, DGAIN_PT3::A_NAME.get(), PT2_Y_D::A_SW.get()));
    LAST_XIN::ADD.set(::blk::add({PT3_X::A_SW.get(), kCurveEnd_rpm}));

    gain_curve(SPD_GAINS_D_CURV_15808_tab, D_CURV::blk);
    gain_curve(SPD_GAINS_I_CURV_15817_tab, I_CURV::blk);
    gain_curve(SPD_GAINS_P_CURV_15848_tab, P_CURV::blk);

    INIT_1::OR.set(::blk::or_gate({r::SPD_GAINS::USE_ACPT_PT1::AND.raw(), r::SPD_GAINS::INIT_ONLINE::B_ACTION.raw()}));
    RST_ENA::AND.set(::blk::and_gate({r::SPD_GAINS::OPTI_OFF::DELAY.raw(), r::OPTI_RATIO::ENBL_BOTH_NOT::NOT.raw()}));
}

void spdpid_gains_slow() {
    namespace r = rd::R160;
    CURVE_USED::AND.set(::blk::and_gate({r::IFACE_IN_SPEED::USE_GAIN_CURV::B_NAME.raw(), r::IFACE_OUT_RATIO::SINGLE_VALVE::B_NAME.raw()}));
    USE_2PT_AND::AND.set(::blk::and_gate({CURVE_USED::AND.raw(), r::IFACE_IN_SPEED::USE_2PT::B_NAME.raw()}));
    USE_3PT_AND::AND.set(::blk::and_gate({USE_2PT_AND::AND.raw(), r::IFACE_IN_SPEED::USE_3PT::B_NAME.raw()}));
}

}  // namespace app::SPD_GAINS
