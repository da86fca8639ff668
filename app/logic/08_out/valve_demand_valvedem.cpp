// Valve demand paths of the R10 group: the HP tail (chunk 15), the LP path from the ratio
// limiter to its final limiter (chunk 15) and from the reverse action to the coil demands
// (chunk 16), the HP2 and LP2 paths (chunk 16), and the copies at the end of chunk 16 and in
// chunk 20. Values in percent of valve stroke.
#include <cstddef>
#include <span>

#include "appgen/sheets/ACT_MUX.h"
#include "appgen/sheets/ALM_LOGIC.h"
#include "appgen/sheets/DROOP.h"
#include "appgen/sheets/DRVR_SCALE.h"
#include "appgen/sheets/HP2_DRIVER.h"
#include "appgen/sheets/IFACE_IN_LP_MAN.h"
#include "appgen/sheets/IFACE_IN_VLV.h"
#include "appgen/sheets/IFACE_OUT_MAN.h"
#include "appgen/sheets/IFACE_OUT_RATIO.h"
#include "appgen/sheets/IFACE_OUT_SPEED.h"
#include "appgen/sheets/IFACE_OUT_VLV.h"
#include "appgen/sheets/K_VALS.h"
#include "appgen/sheets/LOAD_REJECT.h"
#include "appgen/sheets/LP2_DRIVER.h"
#include "appgen/sheets/LP_DRIVER.h"
#include "appgen/sheets/LP_MAN_RAMP.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace {

namespace R10 = app::rd::R10;
constexpr size_t kPoints = 11;

struct Curve {
    const std::array<app::RealIn, 22>& pts;   // S1 .. S22
    const CurveRow* table;                     // the curve's rows
    const blk::CurveBlock& blk;
};

// Corrects the points and looks x up, from the segment the previous pass found: X from the odd
// points, Y from the rows (the even points).
float curve(const Curve& c, float x) {
    float X[kPoints], Y[kPoints];
    for (size_t k = 0; k < kPoints; ++k) {
        X[k] = c.pts[2 * k].get();
        Y[k] = *c.table[k].y;
    }
    blk::curve(c.blk, x, X, Y, /*hold_above=*/true);
    return *c.blk.CURVES_2;
}

void store(app::Real out, float v) { blk::store_finite(out.addr(), v); }
float sw(bool ctrl, float no, float nc) { return ctrl ? no : nc; }

// Dual-coil split of demand d: half to each coil while the other coil is healthy, all of it
// to a coil whose partner has failed, 0 to a failed coil.
struct CoilSplit {
    app::Real half, dual_a, flt_a, coil_a, dual_b, flt_b, coil_b;
    app::RealIn factor;
};
void split(const CoilSplit& s, float d, bool a_flt, bool b_flt, bool a_ok, bool b_ok) {
    store(s.half, d * s.factor.get());
    s.dual_a.set(b_ok ? s.half.get() : d);
    s.flt_a.set(a_flt ? 0.0f : s.dual_a.get());
    s.coil_a.set(s.flt_a.get());
    s.dual_b.set(a_ok ? s.half.get() : d);
    s.flt_b.set(b_flt ? 0.0f : s.dual_b.get());
    s.coil_b.set(s.flt_b.get());
}

}  // namespace


namespace app::ACT_MUX {

// HP tail: the self-powered ramp replaces the HP demand while the trip switch is on, the HP
// valve limiter during prewarm; then the HP demand and its coil split.
void valvedem_hp_tail() {
    namespace DS = app::DRVR_SCALE;
    DS::SELF_PWR::A_SW.set(sw(DS::TRIP_SWITCH::B_SW.get(), R10::DRVR_SCALE::SELF_PWR_R::RAMP.get(),
                              R10::HP_DRIVER::HP_ACT::A_NAME.get()));
    DS::PSW_ENA_SW::A_SW.set(sw(R10::START::PREWARM_ON::B_NAME.get(), R10::IFACE_OUT_VLV::V1LMTR_VAL::A_NAME.get(),
                                DS::SELF_PWR::A_SW.get()));
    DS::HPVLV_DMD::A_NAME.set(DS::PSW_ENA_SW::A_SW.get());
    app::IFACE_OUT_VLV::HP_DMD::A_NAME.set(DS::PSW_ENA_SW::A_SW.get());

    HP_LSS_DMD::A_NAME.set(R10::HP_DRIVER::HP_MAX::A_MIN.get());
    HP_DMD::A_SW.set(sw(HP_DMD::CTRL.get(), HP_LSS_DMD::A_NAME.get(), app::IFACE_OUT_VLV::HP_DMD::A_NAME.get()));
    HP_DEMAND::A_NAME.set(HP_DMD::A_SW.get());

    const bool a_flt = R10::ACT_MUX::HP_COIL_A_FLT::OR.get(), b_flt = R10::ACT_MUX::HP_COIL_B_FLT::OR.get();
    HP_COIL_B_OK::NOT.set(!b_flt);
    HP_COIL_A_OK::NOT.set(!a_flt);
    split({HP_HALF_DMD::MULTIPLY, HP_DUAL_COILA::A_SW, HPCOILA_FLT::A_SW, HP_DMD_COIL_A::A_NAME,
           HP_DUAL_COILB::A_SW, HPCOILB_FLT::A_SW, HP_DMD_COIL_B::A_NAME, HP_HALF_DMD::IN_2},
          HP_DEMAND::A_NAME.get(), a_flt, b_flt, !a_flt, !b_flt);
}

}  // namespace app::ACT_MUX

namespace app::LP_DRIVER {

namespace {
const blk::SelectBusBlock& kHss = LP_HSS::blk;
const blk::SelectBusBlock& kLss = LP_LSS::blk;
const blk::SelectBusBlock& kSd = LP_SD::blk;
const blk::RateLimitBlock& kSdRate = SD_RATE::blk;
const blk::RateLimitBlock& kLdRjct = LD_RJCT::blk;
const blk::RateLimitBlock& kLimMinRate = LIM_MIN_RATE::blk;
const Curve kCurve{kCurvePts, LP_DRIVER_LINEARIZE_13137_tab, LINEARIZE::blk};
}  // namespace

void valvedem_lp_select() {
    namespace IV = app::IFACE_IN_VLV;
    namespace RV = R10::IFACE_IN_VLV;
    const bool any_sd = RV::ANY_SD::B_NAME.get();
    const float lim_min = RV::LP_LIM_MIN::A_NAME.get(), lim_max = RV::LP_LIM_MAX::A_NAME.get();
    const float fast = RV::LP_FST_RATE::A_NAME.get();

    app::IFACE_OUT_RATIO::LP_DMD::A_NAME.set(R10::_ub192::_C_FUNC::A_OUT_2.get());
    IV::LP_DMD::A_NAME.set(app::IFACE_OUT_RATIO::LP_DMD::A_NAME.get());

    // Steam map: the LP demand for the present HP demand H at extraction demand P.
    {
        namespace RO = R10::IFACE_OUT_RATIO;
        const float k1 = RO::K1_SEL::A_NAME.get(), k2 = RO::K2_SEL::A_NAME.get(), k3 = RO::K3_SEL::A_NAME.get(),
                    k4 = RO::K4_SEL::A_NAME.get(), k5 = RO::K5_SEL::A_NAME.get(), k6 = RO::K6_SEL::A_NAME.get();
        const float p = R10::IFACE_OUT_EXT_DMD::DMD_SP::A_NAME.get(), h = R10::HP_DRIVER::HP_LSS::LSS_BUS.get();
        const float v = (k1 * k6 + (k1 * k5 - k2 * k4) * p + k4 * h - k3 * k4) / k1;
        app::K_VALS::LP_EA_0::ALM.set(blk::store_finite(app::K_VALS::LP_EA_0::CALCULATE.addr(), v) != 0);
    }
    const float ea0 = app::K_VALS::LP_EA_0::CALCULATE.get();
    store(XT_LP_DIFF::SUBTRACT, IV::LP_DMD::A_NAME.get() - ea0);
    store(XT_LP_XFER::MULTIPLY, XT_LP_DIFF::SUBTRACT.get() * R10::RATIO_XFER::RATIO_XFER::RAMP.get());
    store(XT_LP_BIAS::ADD, XT_LP_XFER::MULTIPLY.get() + ea0);

    IV::EXTR_OR_EXH::A_SW.set(sw(RV::F_DCLP_EXH::AND.get(), R10::IFACE_OUT_EXH::EXH_PID::A_NAME.get(),
                                 R10::IFACE_OUT_EXT_DMD::DMD_SP::A_NAME.get()));
    IV::FULL_D_LP_DMD::A_NAME.set(IV::EXTR_OR_EXH::A_SW.get());
    LP_DMD::A_SW.set(sw(RV::FULL_DECUP::B_NAME.get(), IV::FULL_D_LP_DMD::A_NAME.get(), XT_LP_BIAS::ADD.get()));

    const float lagged = R10::IFACE_OUT_VLV::LP_LMT_LAGGED::A_NAME.get();
    const float sel_in[2] = {LP_DMD::A_SW.get(), lagged};
    blk::high_select_bus(kHss, sel_in, R10::LP_DRIVER::MAX_VLV::A_MIN.get(), lim_min);
    blk::low_select_bus(kLss, sel_in, 100.0f, -100.0f);
    ADM_TURB::A_SW.set(sw(RV::ADM_EA_TURB::B_NAME.get(), LP_LSS::LSS_BUS.get(), LP_HSS::HSS_BUS.get()));
    ADM_TURB_A_SW::A_SW.set(sw(R10::IFACE_OUT_MAN::ENABLED::B_NAME.get(), 100.0f, ADM_TURB::A_SW.get()));

    // Shutdown limit: down to -1 at once on a shutdown, back up at the fast rate.
    blk::rate_limit(kSdRate, any_sd ? -1.0f : 101.0f, fast, blk::RATE_OPEN, ::blk::DT_R10, SD_RATE::ENBL.raw());

    // LP manual demand: 101 (out of the select) while manual is disabled and the manual demand
    // did not win the select in the previous pass.
    {
        namespace MR = app::LP_MAN_RAMP;
        app::IFACE_IN_LP_MAN::MAN_CTRL::B_NAME.set(LP_SD_SEL_3_Z::ZMINUS1_B.get());
        MR::MAN_CTRL_NOT::NOT.set(!app::IFACE_IN_LP_MAN::MAN_CTRL::B_NAME.get());
        MR::DIS_AND::AND.set(R10::MAN_ENBL::DISABLED::NOT.get() && MR::MAN_CTRL_NOT::NOT.get());
        MR::MAN_DMD_SW::A_SW.set(sw(MR::DIS_AND::AND.get(), 101.0f, MR::MAN_DMD_Z::ZMINUS1.get()));
        app::IFACE_OUT_MAN::LP_MAN_OUT::A_NAME.set(MR::MAN_DMD_SW::A_SW.get());
    }

    // Load-reject force of the LP valve.
    {
        namespace LR = app::LOAD_REJECT;
        namespace DR = app::DROOP;
        float load = R10::DROOP::DROOP_PV_SW::A_SW.get();
        if (!std::isfinite(load)) load = 0.0f;
        blk::variable_lag_filter(DR::LOAD_PCT_LAG::blk, load, DR::LOAD_PCT_LAG::LAG_TAU.get(), ::blk::DT_R10);
        blk::real_compare(LR::LOAD_THRES_LP_FRC::A_COMPARE.addr(), LR::LOAD_THRES_LP_FRC::A_EQUAL.addr(),
                          DR::LOAD_PCT_LAG::LAG_2.get(), LR::LOAD_THRES_LP_FRC::IN_2.get(), 0.0f);
        LR::LP_FRC_PERM::B_SW.set(R10::IFACE_OUT_RATIO::ANY_ADM_TURB::B_NAME.get() ||
                                  LR::LOAD_THRES_LP_FRC::A_COMPARE.get());
        LR::TRIG_LP::AND.set(R10::LOAD_REJECT::TRIG_FORCE::OR.get() && LR::LP_FRC_PERM::B_SW.get());
        LR::RST_LP::OR.set(R10::LOAD_REJECT::RST_FORCE::OR.get() || R10::IFACE_IN_SPEED::DISABLE_LP_FRC_ON_LR::B_NAME.get());
        blk::reset_latch(LR::FORCE_LP::LATCH_R.addr(), LR::TRIG_LP::AND.raw(), LR::RST_LP::OR.raw());
        LR::LD_REJECT_LP::A_SW.set(sw(LR::FORCE_LP::LATCH_R.get(), R10::IFACE_IN_SPEED::LP_VLV_PCT_LDREJCT::A_NAME.get(),
                                      101.0f));
        app::IFACE_OUT_SPEED::LD_REJCT_LP_LSS::A_NAME.set(LR::LD_REJECT_LP::A_SW.get());
        IV::LD_REJECT_LP::A_NAME.set(LR::LD_REJECT_LP::A_SW.get());
        blk::rate_limit(kLdRjct, LR::LD_REJECT_LP::A_SW.get(), RV::LP_SLOW_RATE::A_NAME.get(), blk::RATE_OPEN, ::blk::DT_R10,
                        LD_RJCT::ENBL.raw());
    }

    const float sd_in[4] = {ADM_TURB_A_SW::A_SW.get(), SD_RATE::RATE_LIMIT.get(),
                            app::IFACE_OUT_MAN::LP_MAN_OUT::A_NAME.get(), LD_RJCT::RATE_LIMIT.get()};
    blk::low_select_bus(kSd, sd_in, lim_max, -100.0f);
    blk::rate_limit(kLimMinRate, any_sd ? 0.0f : lim_min, fast, blk::RATE_OPEN, ::blk::DT_R10, LIM_MIN_RATE::ENBL.raw());
    A_LIMITER::A_LIMITER.set(blk::limiter(LP_SD::LSS_BUS.get(), LIM_MIN_RATE::RATE_LIMIT.get(), lim_max));
}

void valvedem_lp_out() {
    namespace AM = app::ACT_MUX;
    namespace RV = R10::IFACE_IN_VLV;
    const float prop = RV::LP_USED::B_NAME.get()
                           ? blk::forward_reverse(A_LIMITER::A_LIMITER.get(), R10::LP_DRIVER::REV_SP::A_SW.get(),
                                                  R10::LP_DRIVER::REV_GAIN::A_SW.get())
                           : 0.0f;
    store(FORWRD_REV::PROP, prop);
    STRK_SW::A_SW.set(sw(R10::ACT_MUX::LP_FRC_ENBL::B_NAME.get(), R10::ACT_MUX::FRC_SEL::OUT_7.get(), FORWRD_REV::PROP.get()));
    curve(kCurve, STRK_SW::A_SW.get());
    PSW_ENA_SW::A_SW.set(sw(R10::START::PREWARM_ON::B_NAME.get(), R10::IFACE_OUT_VLV::LP_LMT_LAGGED::A_NAME.get(),
                            LINEARIZE::CURVES_2.get()));
    LP_ACT::A_NAME.set(PSW_ENA_SW::A_SW.get());
    // The final clamp runs only while the LP valve is in use; otherwise it keeps its value.
    if (R10::LP_DRIVER::OR_USED::OR.get()) LP::A_LIMITER.set(blk::limiter(LP_ACT::A_NAME.get(), -25.0f, 100.0f));
    app::IFACE_OUT_VLV::LP_DMD::A_NAME.set(LP::A_LIMITER.get());

    AM::LP_LSS_DMD::A_NAME.set(A_LIMITER::A_LIMITER.get());
    AM::LP_DMD::A_SW.set(sw(AM::LP_DMD::CTRL.get(), AM::LP_LSS_DMD::A_NAME.get(), app::IFACE_OUT_VLV::LP_DMD::A_NAME.get()));
    AM::LP_DEMAND::A_NAME.set(AM::LP_DMD::A_SW.get());
    split({AM::LP_HALF_DMD::MULTIPLY, AM::LP_DUAL_COILA::A_SW, AM::LPCOILA_FLT::A_SW, AM::LP_DMD_COIL_A::A_NAME,
           AM::LP_DUAL_COILB::A_SW, AM::LPCOILB_FLT::A_SW, AM::LP_DMD_COIL_B::A_NAME, AM::LP_HALF_DMD::IN_2},
          AM::LP_DEMAND::A_NAME.get(), R10::ACT_MUX::LP_COIL_A_FLT::OR.get(), R10::ACT_MUX::LP_COIL_B_FLT::OR.get(),
          R10::ACT_MUX::LP_COIL_A_OK::NOT.get(), R10::ACT_MUX::LP_COIL_B_OK::NOT.get());
}

}  // namespace app::LP_DRIVER

// The second HP and second LP valves: they open only above their offset of the first valve's
// demand, at the configured gain, then reverse action, stroke switch and curve.
#define KZ_SECOND_VALVE(V, UP, SRC, OFFSET, USED, FRC_EN, FRC_VAL, TAB)                                      \
    namespace {                                                                                             \
    const Curve kCurve{kCurvePts, TAB, LINEARIZE::blk};                                                     \
    }                                                                                                       \
    void step() {                                                                                           \
        namespace RD = R10::V##_DRIVER;                                                                       \
        store(UP::SUBTRACT, (SRC) - RD::OFFSET::SUBTRACT.get());                                            \
        UP##_MIN::A_MAX.set(blk::max_of({UP::SUBTRACT.get(), 0.0f}));                                       \
        store(UP##_DMD::MULTIPLY, UP##_MIN::A_MAX.get() * RD::GAIN::DIVIDE.get());                          \
        UP##_MAX::A_MIN.set(blk::min_of({UP##_DMD::MULTIPLY.get(), 100.0f}));                               \
        store(FORWRD_REV::PROP,                                                                             \
              blk::forward_reverse(UP##_MAX::A_MIN.get(), RD::REV_SP::A_SW.get(), RD::REV_GAIN::A_SW.get())); \
        STRK_SW::A_SW.set(sw(FRC_EN.get(), FRC_VAL.get(), FORWRD_REV::PROP.get()));                         \
        curve(kCurve, STRK_SW::A_SW.get());                                                                 \
        V##_ACT::A_NAME.set(LINEARIZE::CURVES_2.get());                                                     \
        if (USED.get()) V::A_LIMITER.set(blk::limiter(V##_ACT::A_NAME.get(), -25.0f, 100.0f));              \
        app::IFACE_OUT_VLV::V##_DMD::A_NAME.set(V::A_LIMITER.get());                                        \
        app::ACT_MUX::V##_LSS_DMD::A_NAME.set(UP##_MAX::A_MIN.get());                                       \
        app::ACT_MUX::V##_DMD::A_SW.set(sw(app::ACT_MUX::V##_DMD::CTRL.get(),                               \
                                           app::ACT_MUX::V##_LSS_DMD::A_NAME.get(),                         \
                                           app::IFACE_OUT_VLV::V##_DMD::A_NAME.get()));                     \
        app::ACT_MUX::V##_DEMAND::A_NAME.set(app::ACT_MUX::V##_DMD::A_SW.get());                            \
    }

namespace app::HP2_DRIVER {
namespace second {
KZ_SECOND_VALVE(HP2, V1B, R10::HP_DRIVER::HP_P_COMP::MULTIPLY.get(), V1B_OFFSET, R10::IFACE_IN_VLV::HP2_USED::B_NAME,
                R10::ACT_MUX::HP2_FRC_ENBL::B_NAME, R10::ACT_MUX::FRC_SEL::OUT_12, HP2_DRIVER_LINEARIZE_8975_tab)
}
void valvedem_hp2() { second::step(); }
}  // namespace app::HP2_DRIVER

namespace app::LP2_DRIVER {
namespace second {
KZ_SECOND_VALVE(LP2, V2B, app::LP_DRIVER::A_LIMITER::A_LIMITER.get(), V2B_OFFSET, R10::IFACE_IN_VLV::LP2_USED::B_NAME,
                R10::ACT_MUX::LP2_FRC_ENBL::B_NAME, R10::ACT_MUX::FRC_SEL::OUT_13, LP2_DRIVER_LINEARIZE_13036_tab)
}
void valvedem_lp2() { second::step(); }
}  // namespace app::LP2_DRIVER
#undef KZ_SECOND_VALVE

namespace app::IFACE_OUT_VLV {

void valvedem_tail() {
    HP_LSS_OUT::A_NAME.set(R10::HP_DRIVER::HP_LSS::LSS_BUS.get());
    app::IFACE_OUT_RATIO::INL_TERM::A_NAME.set(R10::RATIO_LIM::INLET_SW::A_SW.get());
}

// The high-limit flag of the HP driver's low select, for the alarm logic.
void valvedem_lss_flag() {
    ACT_LSS_HI_LIM_I::B_NAME.set(R10::HP_DRIVER::S_LSS::HI_LIM_I.get());
    app::ALM_LOGIC::ACT_LSS_HI_LIM_NOT::NOT.set(!R10::HP_DRIVER::S_LSS::HI_LIM_I.get());
}

// B becomes the master of a QM-DX pair while the pair's A unit has failed.
void valvedem_qmdx_select() {
    QMDX_HP_SELB::B_NAME.set(rd::R160::DRVR_EVENTS::HPDX_A_FLT::AND.get());
    QMDX_LP_SELB::B_NAME.set(rd::R160::DRVR_EVENTS::LPDX_A_FLT::AND.get());
}

}  // namespace app::IFACE_OUT_VLV

