// Droop load measure (R10) and kW load (R20). The load is the valve demand's travel above its
// no-load position, rescaled to 0..100 %, or the kW load while kW droop is in force; after a
// kW failure a curve through (valve load, kW load) at the failure maps the valve load on, so
// the droop term does not step. The droop term is load x droop scale (rpm per % load).
#include "appgen/sheets/DROOP.h"
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/SPD_CTRL.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::DROOP {

namespace {

constexpr int kBreakpoints = 5;

// A sampled tunable whose sample, block and table ranges are 0..100 % and that is never
// enterable.
void percent_tunable(const ::blk::TunableRealBlock& b, float value, int32_t trigger) {
    const ::blk::TunableSample<float> s{value, trigger, 0.0f, 100.0f};
    ::blk::tunable(b, 0.0f, 100.0f, 0, AllRgExecutedwMMM, &s);
}


}  // namespace

// The fallback curve's table: (min cap, min cap), (min cap, min cap), (anchored valve load, kW
// load), (max cap, max cap), (max cap, max cap); the slopes are the curve's state words.
void droop_curve_tab() {
    float** tab = DROOP_ACT_CRV_AT_KW_FAIL_7039_tab;
    float* const x[kBreakpoints] = {
        const_cast<float*>(rd::R10::DROOP::MIN_CAP::A_NAME.addr()), const_cast<float*>(rd::R10::DROOP::MIN_CAP::A_NAME.addr()),
        LSS_LD_LIMIT::A_LIMITER.addr(), const_cast<float*>(rd::R10::DROOP::MAX_CAP::A_NAME.addr()),
        const_cast<float*>(rd::R10::DROOP::MAX_CAP::A_NAME.addr())};
    float* const y[kBreakpoints] = {x[0], x[1], const_cast<float*>(rd::R10::DROOP::KW_LIMIT::A_MAX.addr()), x[3], x[4]};
    for (int k = 0; k < kBreakpoints; ++k) {
        tab[3 * k] = x[k];
        tab[3 * k + 1] = y[k];
        tab[3 * k + 2] = ACT_CRV_AT_KW_FAIL::st::SLOPE[k].addr();
    }
}

void droop_load() {
    namespace r = rd::R10;
    ACTR_Z_A_SW::A_SW.set(::blk::select2(r::DROOP::STEAM_MAP_USED::AND.raw(), LOAD_CALC_Z::ZMINUS1.get(), ACTR_Z::ZMINUS1.get()));
    ::blk::variable_lag_filter(SPD_DP_LAG::blk,
                               ACTR_Z_A_SW::A_SW.get(), SPD_DP_LAG::LAG_TAU.get(), ::blk::DT_R10);
    ::blk::variable_lag_filter(SPD_DP_LAG_LAG::blk,
                               SPD_DP_LAG::LAG_2.get(), SPD_DP_LAG_LAG::LAG_TAU.get(), ::blk::DT_R10);
    const float position = SPD_DP_LAG_LAG::LAG_2.get();
    const int32_t gen_brkr = r::IFACE_IN_SPEED::GEN_BRKR::B_NAME.raw();

    // The no-load position is taken when the breaker closes after being open for NEG_DTIME.
    ::blk::delay_timer(GEN_BRKR_DELAY::blk, gen_brkr, GEN_BRKR_DELAY::DLY_TIME.get(), GEN_BRKR_DELAY::NEG_DTIME.get(), ::blk::DT_R10);
    percent_tunable(ZERO_S_VAL::blk, position, GEN_BRKR_DELAY::DELAY.raw());
    float nc = 0.0f, no = 0.0f;
    ::blk::swap_switch(&nc, &no, gen_brkr, ZERO_S_VAL::SAMP_TUNE.get(), position);
    LSSAMIN::NC.set(nc);
    LSSAMIN::NO.set(no);
    // Breaker closed: (position - no-load) x 100 / (100 - no-load); open: 0.
    LSS_MIN::SUBTRACT.set(::blk::subtract(position, LSSAMIN::NC.get()));
    MAX_MIN::SUBTRACT.set(::blk::subtract(100.0f, LSSAMIN::NC.get()));
    SET_SPAN::DIVIDE.set(::blk::divide(100.0f, MAX_MIN::SUBTRACT.get()));
    LSS_LOAD::MULTIPLY.set(::blk::multiply({LSS_MIN::SUBTRACT.get(), SET_SPAN::DIVIDE.get()}));

    LSS_LOAD_VAL::A_SW.set(::blk::select2(r::PWR_UP_MSG::PWR_UP_RST::ONE_SHOT.raw(), 0.0f, LSS_LOAD::MULTIPLY.get()));
    percent_tunable(LSS_LD_AT_FAIL_ADJ::blk, LSS_LOAD_VAL::A_SW.get(), r::DROOP::SAMPLE_LSS_LD_OR::OR.raw());
    LSS_LD_SW::A_SW.set(::blk::select2(r::DROOP::KW_DROOP::AND.raw(), LSS_LOAD::MULTIPLY.get(), LSS_LD_AT_FAIL_ADJ::SAMP_TUNE.get()));
    LSS_LD_LIMIT::A_LIMITER.set(::blk::limiter(LSS_LD_SW::A_SW.get(), 0.0f, 100.0f));

    {
        float* const* tab = DROOP_ACT_CRV_AT_KW_FAIL_7039_tab;
        float X[kBreakpoints], Y[kBreakpoints];
        for (int k = 0; k < kBreakpoints; ++k) {
            X[k] = *tab[3 * k];
            Y[k] = *tab[3 * k + 1];
        }
        ::blk::curve(ACT_CRV_AT_KW_FAIL::blk, LSS_LOAD::MULTIPLY.get(), X, Y);
    }
    LSS_LOAD_A_SW::A_SW.set(::blk::select2(r::DROOP::KW_DROOP_USED_AND::AND.raw(), ACT_CRV_AT_KW_FAIL::CURVES_2.get(),
                                           LSS_LOAD::MULTIPLY.get()));
    DROOP_PV_SW::A_SW.set(::blk::select2(r::DROOP::NOT_KW_DROOP::NOT.raw(), LSS_LOAD_A_SW::A_SW.get(), r::DROOP::MIN_DROOP::A_MAX.get()));
    DROOP::MULTIPLY.set(::blk::multiply({DROOP_PV_SW::A_SW.get(), r::DROOP::DRP_SCALE::MULTIPLY.get()}));
    app::SPD_CTRL::DROOP_VAL::A_SW.set(::blk::select2(app::IFACE_IN_SPEED::DROOP_CTRL::B_NAME.raw(), DROOP::MULTIPLY.get(), 0.0f));
}

// R20: the kW load in percent and the value held for a kW failure, sampled every second R80
// pass while kW droop runs on a good signal.
void droop_kw() {
    namespace r = rd::R20;
    const int32_t pwr_up = r::PWR_UP_MSG::PWR_UP_RST::ONE_SHOT.raw();
    KW_DEC::DIVIDE.set(::blk::divide(r::AI_MUX::KW_PV::A_NAME.get(), r::IFACE_IN_SPEED::MAX_LOAD::A_NAME.get()));
    KW_PCT::MULTIPLY.set(::blk::multiply({KW_DEC::DIVIDE.get(), 100.0f}));
    MIN_DROOP::A_MAX.set(::blk::max_of({KW_PCT::MULTIPLY.get(), MIN_DROOP::IN_2.get()}));
    KW_VAL::A_SW.set(::blk::select2(pwr_up, 0.0f, MIN_DROOP::A_MAX.get()));
    app::IFACE_IN_SPEED::KW_LOAD_FLT::B_NAME.set(r::AI_MUX::KWLOAD_PV_FLT::B_NAME.get());
    KW_N_FLT::NOT.set(::blk::not_gate(app::IFACE_IN_SPEED::KW_LOAD_FLT::B_NAME.raw()) != 0);
    KW_OK::AND.set(::blk::and_gate({KW_N_FLT::NOT.raw(), r::CNFG_CHECK::KW1_SIG_USED::B_NAME.raw()}));
    USE_KW_DROOP::AND.set(::blk::and_gate({r::IFACE_IN_SPEED::KW_DROOP_USED::B_NAME.raw(), r::IFACE_IN_SPEED::USE_KW_DROOP::B_NAME.raw()}));
    KW_DROOP::AND.set(::blk::and_gate({KW_OK::AND.raw(), USE_KW_DROOP::AND.raw()}));
    SAMPLE_KW::AND.set(::blk::and_gate({KW_DROOP::AND.raw(), r::DROOP::PULSE::NOT.raw()}));
    SAMPLE_KW_OR::OR.set(::blk::or_gate({pwr_up, SAMPLE_KW::AND.raw()}));
    percent_tunable(KW_AT_FAIL_ADJ::blk, KW_VAL::A_SW.get(), SAMPLE_KW_OR::OR.raw());
    KW_FAIL_A_SW::A_SW.set(::blk::select2(KW_DROOP::AND.raw(), MIN_DROOP::A_MAX.get(), KW_AT_FAIL_ADJ::SAMP_TUNE.get()));
    KW_LIMIT::A_MAX.set(::blk::max_of({KW_FAIL_A_SW::A_SW.get(), 0.0f}));
    NOT_KW_DROOP::NOT.set(::blk::not_gate(KW_DROOP::AND.raw()) != 0);
    SAMPLE_LSS_LD_OR::OR.set(::blk::or_gate({pwr_up, NOT_KW_DROOP::NOT.raw()}));
}

}  // namespace app::DROOP
