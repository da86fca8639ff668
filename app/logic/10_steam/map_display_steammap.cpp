// The operating map as the operator display draws it. The ratio limiter's demands are
// straight lines in percent, H = K1 S + K2 P + K3 and LP = K4 S + K5 P + K6; the envelope is
// bounded by LP = 0 and 100, P = 0 and 100, H = 100, S = 100 and the HP minimum lift. The
// corners A..H, the zero-admission line of an extraction/admission turbine and the
// minimum-load line are recomputed every pass from the coefficients in use; parallel lines
// give non-finite intermediate results, stored as 0, and no alarm.
#include <cstdint>

#include "app/framework/appdata.h"
#include "appgen/sheets/IFACE_IN_RATIO.h"
#include "appgen/sheets/IFACE_OUT_RATIO.h"
#include "appgen/sheets/MAP.h"
#include "appgen/sheets/MAP_CONV.h"
#include "appgen/ub/MapDisplayUserBlock.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::MAP {

namespace {

using U = app::ub::MapDisplayUserBlock;

// Stores one result in its block point, together with the block's alarm output. Steps that read
// the value back from the point see what was stored, so a division by zero carries on as 0 and
// does not spread an infinity or NaN through the corners.
template <class B>
void calc(const B& b, float value) {
    ::blk::calculate(b.CALCULATE.addr(), b.ALM.addr(), value);
}
// For expressions worked out in double: only the finished result is narrowed to float, so the
// ratio and differences of the zero-admission formulas keep their precision until they are stored.
template <class B>
void calc(const B& b, double value) {
    calc(b, static_cast<float>(value));
}
// Gives no when ctrl is non-zero and nc when it is zero. The argument position decides, not the
// pin's name: several callers pass a block's own NO pin as the nc argument, and that constant is
// then what a false condition yields.
template <class B>
void gate(const B& b, int32_t ctrl, float no, float nc) {
    b.A_SW.set(::blk::select2(ctrl, no, nc));
}
// A comparison without hysteresis: A_COMPARE = (in1 >= in2).
template <class B>
void gte(const B& b, float in1, float in2) {
    ::blk::real_compare(b.A_COMPARE.addr(), b.A_EQUAL.addr(), in1, in2, 0.0f);
}
// The less-or-equal form: A_COMPARE = (in1 <= in2).
template <class B>
void lte(const B& b, float in1, float in2) {
    ::blk::real_compare(b.A_COMPARE.addr(), b.A_EQUAL.addr(), in2, in1, 0.0f);
}

// Both type flags are results of the integer comparisons in mapdisp_corners_h_a. Until that
// function has run in a pass, the gates still act on the turbine type of the pass before.
int32_t ext(const U& u) { return u.EXTR_SYSTEM.EQ.raw(); }
int32_t ext_adm(const U& u) { return u.EXTR_ADM_SYSTEM.EQ.raw(); }

}  // namespace

namespace O = app::IFACE_OUT_RATIO;

// Type flags, coefficients, corners A and C and the H of corner A.
void mapdisp_corners_h_a() {
    // First step of the map. The type flags, K1, K3, K4, K6, the LP limits and HP_MIN are left in
    // MAP_DISPLAY_POINTS, where the later functions pick them up; run after them, it would leave
    // the other corners one pass behind the coefficients.
    const U& u = MAP_DISPLAY_POINTS;
    u.TURBINE_TYPE.I_NAME.set(rd::R160::IFACE_IN_RATIO::TURBINE_TYPE::I_NAME.get());
    const int32_t type = u.TURBINE_TYPE.I_NAME.get();
    ::blk::int_compare(u.EXTR_ADM_SYSTEM.EQ.addr(), u.EXTR_ADM_SYSTEM.GT.addr(), u.EXTR_ADM_SYSTEM.LT.addr(), type,
                       u.EXTR_ADM_SYSTEM.IN_2.get());
    u.DIPS_EA0_GATE.B_SW.set(::blk::select2(ext_adm(u), u.DIPS_EA0_GATE.NO.raw(), u.DIPS_EA0_GATE.NC.raw()));
    u.DISP_EA_0_.B_NAME.set(u.DIPS_EA0_GATE.B_SW.get());
    O::DISP_EA_0::B_NAME.set(u.DISP_EA_0_.B_NAME.get());
    ::blk::int_compare(u.EXTR_SYSTEM.EQ.addr(), u.EXTR_SYSTEM.GT.addr(), u.EXTR_SYSTEM.LT.addr(), type,
                       u.EXTR_SYSTEM.IN_2.get());
    u.K1.A_NAME.set(O::K1_SEL::A_NAME.get());
    u.K3.A_NAME.set(O::K3_SEL::A_NAME.get());
    u.K4.A_NAME.set(O::K4_SEL::A_NAME.get());
    u.K6.A_NAME.set(O::K6_SEL::A_NAME.get());
    u.LP_MAX.A_NAME.set(u.LP_MAX.IN.get());
    u.LP_MIN.A_NAME.set(u.LP_MIN.IN.get());
    const float k1 = u.K1.A_NAME.get(), k3 = u.K3.A_NAME.get(), k4 = u.K4.A_NAME.get(), k6 = u.K6.A_NAME.get();
    // Corner A is the LP equation solved for S with P = 0. With LP_MAX 100, K4 1.25 and K6 50, S
    // is (100 - 50) / 1.25 = 40, and K1 0.5 with K3 0 then gives H = 20. If K4 is 0, S is stored
    // as 0 and H becomes K3.
    calc(u.CALC_SA, (u.LP_MAX.A_NAME.get() - k6) / k4);
    calc(u.CALC_HPA, k1 * u.CALC_SA.CALCULATE.get() + k3);
    u.HP_MIN.A_NAME.set(rd::R160::IFACE_IN_RATIO::HP_MIN_LIFT::A_NAME.get());
    gate(u.HP_MIN_SEL_GATE, ext(u), u.HP_MIN_SEL_GATE.NO.get(), u.HP_MIN.A_NAME.get());
    // Corner C is solved like A but at the LP minimum. The numbers used for A, with LP_MIN 0, give
    // S = -40 and H = -20. Negative values are kept, because A, B and C also fix the slopes of the
    // envelope's lines.
    calc(u.CALC_SC, (u.LP_MIN.A_NAME.get() - k6) / k4);
    calc(u.CALC_HPC, k1 * u.CALC_SC.CALCULATE.get() + k3);
    gate(u.HH_GATE, ext(u), u.CALC_HPC.CALCULATE.get(), u.HP_MIN_SEL_GATE.A_SW.get());
    // Despite its name, this compares with the HH_GATE result, which is C's H only for the
    // extraction type and the minimum lift otherwise. SH_GATE1 and SA_GATE1 in mapdisp_corners_s
    // use the same flag, so the H and S of a corner follow one decision.
    gte(u.HPA_GTE_HPC, u.CALC_HPA.CALCULATE.get(), u.HH_GATE.A_SW.get());
    // With the comparison above, this takes the larger value: an H of 20 against a minimum lift of
    // 35 gives 35, moving corner A up to the minimum-lift line. HA_GATE then keeps the unraised H
    // for the extraction type.
    gate(u.HA_GATE1, u.HPA_GTE_HPC.A_COMPARE.raw(), u.CALC_HPA.CALCULATE.get(), u.HH_GATE.A_SW.get());
    gate(u.HA_GATE, ext(u), u.CALC_HPA.CALCULATE.get(), u.HA_GATE1.A_SW.get());
    u.HA_.A_NAME.set(u.HA_GATE.A_SW.get());
    O::HA::A_NAME.set(u.HA_.A_NAME.get());
}

// The H of corners B to G, and the crossings of the P = 100 line with the LP = 100 line.
void mapdisp_corners_h() {
    // Runs after mapdisp_corners_h_a, whose corners A and C it reads back. The envelope is built
    // from two pairs of parallel lines: P = 0 through C and A with P = 100 through B, and the LP
    // minimum through C and B with the LP maximum through A.
    const U& u = MAP_DISPLAY_POINTS;
    u.K2.A_NAME.set(O::K2_SEL::A_NAME.get());
    u.K5.A_NAME.set(O::K5_SEL::A_NAME.get());
    const float k1 = u.K1.A_NAME.get(), k2 = u.K2.A_NAME.get(), k3 = u.K3.A_NAME.get();
    const float k4 = u.K4.A_NAME.get(), k5 = u.K5.A_NAME.get(), k6 = u.K6.A_NAME.get();
    const float sa = u.CALC_SA.CALCULATE.get(), hpa = u.CALC_HPA.CALCULATE.get();
    const float sc = u.CALC_SC.CALCULATE.get(), hpc = u.CALC_HPC.CALCULATE.get();
    // Corner B lies at P = 100 on the LP minimum line. With K4 1.25, K5 -0.5, K6 50 and LP_MIN 0,
    // S is (0 + 50 - 50) / 1.25 = 0, and K2 0.4 with K3 0 then gives H = 40.
    calc(u.CALC_SB, (u.LP_MIN.A_NAME.get() - 100.0f * k5 - k6) / k4);
    const float sb = u.CALC_SB.CALCULATE.get();
    calc(u.CALC_HPB, 100.0f * k2 + k1 * sb + k3);
    const float hpb = u.CALC_HPB.CALCULATE.get();
    gate(u.HG_GATE, ext(u), hpc, u.HP_MIN_SEL_GATE.A_SW.get());
    O::HG::A_NAME.set(u.HG_GATE.A_SW.get());
    u.HG_.A_NAME.set(u.HG_GATE.A_SW.get());
    gte(u.HPB_GTE_HG, hpb, u.HG_GATE.A_SW.get());
    gate(u.HB_GATE1, u.HPB_GTE_HG.A_COMPARE.raw(), hpb, u.HG_GATE.A_SW.get());
    gate(u.HB_GATE, ext(u), hpb, u.HB_GATE1.A_SW.get());
    O::HB::A_NAME.set(u.HB_GATE.A_SW.get());
    u.HB_.A_NAME.set(u.HB_GATE.A_SW.get());
    // C and G get the same H in both cases: hpc for the extraction type, the minimum lift
    // otherwise. Their S gates in mapdisp_corners_s have equal inputs too, so the two corners
    // coincide on the display.
    gate(u.HC_GATE, ext(u), hpc, u.HG_GATE.A_SW.get());
    O::HC::A_NAME.set(u.HC_GATE.A_SW.get());
    u.HC_.A_NAME.set(u.HC_GATE.A_SW.get());

    // The slope of the P lines, equal to K1 apart from rounding. When A and C have the same S, as
    // with equal LP limits, the quotient is 0 / 0 and the slope is stored as 0.
    calc(u.CALC_CA_BG_SLOPE, (hpa - hpc) / (sa - sc));
    const float ca_bg = u.CALC_CA_BG_SLOPE.CALCULATE.get();
    calc(u.CALC_HP_BG_S0, hpb - sb * ca_bg);
    // The slope of the LP lines, from C to B. Drawing it back from A gives the LP maximum line's H
    // at S = 0: with A (40, 20), B (0, 40) and C (-40, -20) the slope is 60 / 40 = 1.5 and the
    // intercept 20 - 60 = -40.
    calc(u.CALC_CB_AG_SLOPE, (hpb - hpc) / (sb - sc));
    const float cb_ag = u.CALC_CB_AG_SLOPE.CALCULATE.get();
    calc(u.CALC_HP_AG_S0, hpa - sa * cb_ag);
    const float bg_s0 = u.CALC_HP_BG_S0.CALCULATE.get(), ag_s0 = u.CALC_HP_AG_S0.CALCULATE.get();
    // S where the P = 100 and LP maximum lines meet, from equating intercept plus slope times S.
    // Intercepts 40 and -40 with slopes 0.5 and 1.5 give 80 / 1.0 = 80, and H = 80 * 1.5 - 40 =
    // 80. For equal slopes the stored S is 0, so H falls back to ag_s0.
    const float crossing = (bg_s0 - ag_s0) / (cb_ag - ca_bg);
    calc(u.CALC_SF, crossing);
    gte(u.SF_GTE_100, u.CALC_SF.CALCULATE.get(), u.SF_GTE_100.IN_2.get());
    calc(u.CALC_HPF, u.CALC_SF.CALCULATE.get() * cb_ag + ag_s0);
    gte(u.HF_GTE_100, u.CALC_HPF.CALCULATE.get(), u.HF_GTE_100.IN_2.get());
    // True only if the crossing stays below both upper limits; a crossing exactly on a limit
    // counts as outside. When true, D, E and F all collapse on to the crossing, and
    // mapdisp_corners_s reads the same flag for their S.
    u.NOR.NOR.set(::blk::nor_gate({u.SF_GTE_100.A_COMPARE.raw(), u.HF_GTE_100.A_COMPARE.raw()}));
    const int32_t inside = u.NOR.NOR.raw();

    calc(u.CALC_HP_AG_S100, cb_ag * 100.0f + ag_s0);
    const float ag_s100 = u.CALC_HP_AG_S100.CALCULATE.get();
    lte(u.AG_HP_CALC_LTE_100, ag_s100, u.AG_HP_CALC_LTE_100.IN_2.get());
    calc(u.CALC_HP_CA_S0, hpa - sa * ca_bg);
    // H of the P = 0 line at S = 100, whatever the point's name suggests. It is the floor for
    // corner D on the right-hand edge.
    calc(u.CALC_HP_CA_HP100, ca_bg * 100.0f + u.CALC_HP_CA_S0.CALCULATE.get());
    const float ca_hp100 = u.CALC_HP_CA_HP100.CALCULATE.get();
    gte(u.AG_HP_CALC_GTE_HD, ag_s100, ca_hp100);
    // The larger of the two H values at S = 100, so D does not drop below the P = 0 line: 58 on
    // the LP maximum line against 50 on the P = 0 line gives 58. If the LP line is already above
    // the limit there, HD_GATE1 takes its constant instead.
    gate(u.HD_GATE2, u.AG_HP_CALC_GTE_HD.A_COMPARE.raw(), ag_s100, ca_hp100);
    gate(u.HD_GATE1, u.AG_HP_CALC_LTE_100.A_COMPARE.raw(), u.HD_GATE2.A_SW.get(), u.HD_GATE1.NO.get());
    calc(u.CALC_SD, crossing);
    calc(u.CALC_HPD, u.CALC_SD.CALCULATE.get() * cb_ag + ag_s0);
    gate(u.HD_GATE, inside, u.CALC_HPD.CALCULATE.get(), u.HD_GATE1.A_SW.get());
    O::HD::A_NAME.set(u.HD_GATE.A_SW.get());
    u.HD_.A_NAME.set(u.HD_GATE.A_SW.get());

    // The names of this point and CALC_S_BG_HP100 read the other way round from their contents:
    // this one holds the S at which the P = 100 line reaches H = 100, the other holds that line's
    // H at S = 100. SE_GATE1 relies on this one being an S.
    calc(u.CALC_HP_BG_S100, (100.0f - bg_s0) / ca_bg);
    lte(u.BG_S_CALC_LTE_100, u.CALC_HP_BG_S100.CALCULATE.get(), u.BG_S_CALC_LTE_100.IN_2.get());
    calc(u.CALC_S_BG_HP100, ca_bg * 100.0f + bg_s0);
    // Corner E leaves the envelope by the edge the P = 100 line meets first. With intercept 40 and
    // slope 0.5 the line would reach H = 100 only at S = 120, so E takes its H at S = 100, which
    // is 90.
    gate(u.HE_GATE1, u.BG_S_CALC_LTE_100.A_COMPARE.raw(), u.HE_GATE1.NO.get(), u.CALC_S_BG_HP100.CALCULATE.get());
    calc(u.CALC_SE, crossing);
    calc(u.CALC_HPE, u.CALC_SE.CALCULATE.get() * cb_ag + ag_s0);
    gate(u.HE_GATE, inside, u.CALC_HPE.CALCULATE.get(), u.HE_GATE1.A_SW.get());
    O::HE::A_NAME.set(u.HE_GATE.A_SW.get());
    u.HE_.A_NAME.set(u.HE_GATE.A_SW.get());
    // Tests E's H before the crossing is considered. That is enough, since HF_GATE uses HF_GATE1
    // only when the crossing is outside; F then takes either the constant or E's own H.
    gte(u.HE_GTE_100, u.HE_GATE1.A_SW.get(), u.HE_GTE_100.IN_2.get());
    gate(u.HF_GATE1, u.HE_GTE_100.A_COMPARE.raw(), u.HF_GATE1.NO.get(), u.HE_GATE.A_SW.get());
    gate(u.HF_GATE, inside, u.CALC_HPF.CALCULATE.get(), u.HF_GATE1.A_SW.get());
    O::HF::A_NAME.set(u.HF_GATE.A_SW.get());
    u.HF_.A_NAME.set(u.HF_GATE.A_SW.get());
}

// The H of corner H, and the H of the zero-admission line's two ends. The line runs parallel
// to the P lines through the share EA_0 of the P range at S = 0.
void mapdisp_zero_admission_h() {
    // Needs the slopes, intercepts and corner D from mapdisp_corners_h. The unrounded crossing H
    // values and the comparison flags stay in the points, because the S functions derive the
    // matching S from them.
    const U& u = MAP_DISPLAY_POINTS;
    u.HH_.A_NAME.set(u.HH_GATE.A_SW.get());
    O::HH::A_NAME.set(u.HH_.A_NAME.get());
    const float k3 = u.K3.A_NAME.get();
    const float ca_bg = u.CALC_CA_BG_SLOPE.CALCULATE.get(), cb_ag = u.CALC_CB_AG_SLOPE.CALCULATE.get();
    calc(u.CALC_HP_CB_S0, u.CALC_HPB.CALCULATE.get() - u.CALC_SB.CALCULATE.get() * cb_ag);
    const float cb_s0 = u.CALC_HP_CB_S0.CALCULATE.get();
    // At S = 0 the P = 0 line stands at K3 and the P = 100 line at bg_s0, so the difference is the
    // H span of the whole P range. With a span of 40, K3 0 and EA_0 50, the zero-admission line
    // starts at 50 / 100 * 40 + 0 = 20.
    calc(u.CALC_EA0_RANGE, u.CALC_HP_BG_S0.CALCULATE.get() - k3);
    u.EA_0.A_NAME.set(rd::R160::K_VALS::EA_0_ADJ::SAMP_TUNE.get());
    calc(u.CALC_EA0_INT, static_cast<double>(u.EA_0.A_NAME.get()) / 100.0 *
                             static_cast<double>(u.CALC_EA0_RANGE.CALCULATE.get()) +
                         static_cast<double>(k3));
    const float ea0_int = u.CALC_EA0_INT.CALCULATE.get();
    const double r = static_cast<double>(cb_ag) / static_cast<double>(ca_bg);
    gte(u.PT1_EA0_INT_ADM0, cb_s0, ea0_int);
    // Eliminates S between the zero-admission line and the LP minimum line. With ea0_int 20, cb_s0
    // 8 and slopes 0.5 and 0.9, r is 1.8 and H is (36 - 8) / 0.8 = 35. Equal slopes make r - 1
    // zero, and the result is stored as 0.
    calc(u.CALC_H_EA_0_PT1, (static_cast<double>(ea0_int) * r - static_cast<double>(cb_s0)) / (r - 1.0));
    const float hp_min = u.HP_MIN.A_NAME.get();
    gte(u.PT1_EA0_INT_HP, hp_min, ea0_int);
    gate(u.H_EA_0_PT1_GATE2, u.PT1_EA0_INT_HP.A_COMPARE.raw(), ea0_int, hp_min);
    gate(u.H_EA_0_PT1_GATE1, u.PT1_EA0_INT_ADM0.A_COMPARE.raw(), u.H_EA_0_PT1_GATE2.A_SW.get(),
         u.CALC_H_EA_0_PT1.CALCULATE.get());
    gate(u.H_EA_0_PT1_GATE, ext_adm(u), u.H_EA_0_PT1_GATE1.A_SW.get(), u.H_EA_0_PT1_GATE.NO.get());
    u.H_EA_0_PT1_.A_NAME.set(u.H_EA_0_PT1_GATE.A_SW.get());
    O::H_EA_0_PT1::A_NAME.set(u.H_EA_0_PT1_.A_NAME.get());

    calc(u.CALC_EA0_PT, static_cast<double>(ca_bg) * 100.0 + static_cast<double>(ea0_int));
    const float ea0_pt = u.CALC_EA0_PT.CALCULATE.get();
    gte(u.PT2_EA0_INT_ADM0, u.HD_GATE.A_SW.get(), ea0_pt);
    calc(u.CALC_H_EA_0_PT2, (r * static_cast<double>(ea0_int) - static_cast<double>(u.CALC_HP_AG_S0.CALCULATE.get())) /
                                (r - 1.0));
    u.HP_MAX.A_NAME.set(u.HP_MAX.IN.get());
    gte(u.PT2_EA0_INT_HP, ea0_int, u.PT2_EA0_INT_HP.IN_2.get());
    gate(u.H_EA_0_PT2_GATE2, u.PT2_EA0_INT_HP.A_COMPARE.raw(), ea0_pt, u.H_EA_0_PT2_GATE2.NO.get());
    gate(u.H_EA_0_PT2_GATE1, u.PT2_EA0_INT_ADM0.A_COMPARE.raw(), u.H_EA_0_PT2_GATE2.A_SW.get(),
         u.CALC_H_EA_0_PT2.CALCULATE.get());
    gate(u.H_EA_0_PT2_GATE, ext_adm(u), u.H_EA_0_PT2_GATE1.A_SW.get(), u.H_EA_0_PT2_GATE.NO.get());
    u.H_EA_0_PT2_.A_NAME.set(u.H_EA_0_PT2_GATE.A_SW.get());
    O::H_EA_0_PT2::A_NAME.set(u.H_EA_0_PT2_.A_NAME.get());
}

// The exhaust flow limits of the map and the minimum-load line.
void mapdisp_limits() {
    const U& u = MAP_DISPLAY_POINTS;
    namespace I = app::IFACE_IN_RATIO;
    // The exhaust limit is the larger of the interface's HA input and the maximum HP flow less
    // P_MAX. That HA comes from IFACE_IN_RATIO and is not the corner computed above.
    O::HP_MINUS_EXT::SUBTRACT.set(::blk::subtract(I::HP_MAX_FLOW::A_NAME.get(), I::P_MAX::A_NAME.get()));
    O::MAX_EXH::A_MAX.set(::blk::max_of({I::HA::A_NAME.get(), O::HP_MINUS_EXT::SUBTRACT.get()}));
    O::R_MAX_RCMD::A_NAME.set(O::MAX_EXH::A_MAX.get());
    const float s_max = I::S_MAX::A_NAME.get();
    // Scales the load-line flow by S_MAX and then by the multiplier's pin, so it fits the map's S
    // axis. With a factor of 100, an S0 of 5000 and an S_MAX of 20000 give 25. S100 is treated
    // alike for the line's other end.
    HP_0_NORM_DIV::DIVIDE.set(::blk::divide(rd::R160::IFACE_IN_RATIO::S0::A_NAME.get(), s_max));
    HP_0_NORM_MLT::MULTIPLY.set(::blk::multiply({HP_0_NORM_DIV::DIVIDE.get(), HP_0_NORM_MLT::IN_2.get()}));
    u.MIN_FLOW_HP0.A_NAME.set(HP_0_NORM_MLT::MULTIPLY.get());
    u.S_MIN_LOAD_PT1_.A_NAME.set(u.MIN_FLOW_HP0.A_NAME.get());
    O::MIN_LOAD_0::A_NAME.set(u.S_MIN_LOAD_PT1_.A_NAME.get());
    HP_100_NORM_DIV::DIVIDE.set(::blk::divide(rd::R160::IFACE_IN_RATIO::S100::A_NAME.get(), s_max));
    HP_100_NORM_MLT::MULTIPLY.set(::blk::multiply({HP_100_NORM_DIV::DIVIDE.get(), HP_100_NORM_MLT::IN_2.get()}));
    u.MIN_FLOW_HP100.A_NAME.set(HP_100_NORM_MLT::MULTIPLY.get());
    u.S_MIN_LOAD_PT2_.A_NAME.set(u.MIN_FLOW_HP100.A_NAME.get());
    O::MIN_LOAD_100::A_NAME.set(u.S_MIN_LOAD_PT2_.A_NAME.get());
    u.H_MIN_LOAD_PT1_.A_NAME.set(u.H_MIN_LOAD_PT1_.IN.get());
    O::MIN_LOAD_AT_0::A_NAME.set(u.H_MIN_LOAD_PT1_.A_NAME.get());
    u.H_MIN_LOAD_PT2_.A_NAME.set(u.H_MIN_LOAD_PT2_.IN.get());
    O::MIN_LOAD_AT_100::A_NAME.set(u.H_MIN_LOAD_PT2_.A_NAME.get());
}

// The S of the corners, and of the zero-admission line's first end before its gate.
void mapdisp_corners_s() {
    // Runs after the H functions: each S is found by putting an H on the line it belongs to, and
    // the gates reuse the flags set with the H values. Changing a condition on one side only would
    // pair the H of one point with the S of another.
    const U& u = MAP_DISPLAY_POINTS;
    const float hp_sel = u.HP_MIN_SEL_GATE.A_SW.get();
    const float ca_bg = u.CALC_CA_BG_SLOPE.CALCULATE.get(), cb_ag = u.CALC_CB_AG_SLOPE.CALCULATE.get();
    const float sc = u.CALC_SC.CALCULATE.get();
    calc(u.CALC_S_AG1, (hp_sel - u.CALC_HP_AG_S0.CALCULATE.get()) / cb_ag);
    calc(u.CALC_S_CA, (hp_sel - u.CALC_HP_CA_S0.CALCULATE.get()) / ca_bg);
    // If A lies at or above the minimum lift, that lift cuts the P = 0 line below A; otherwise it
    // cuts the LP maximum line above A. With A at (40, 20), a lift of 10 gives S = 10 / 0.5 = 20,
    // and a lift of 35 gives (35 + 40) / 1.5 = 50.
    gate(u.SH_GATE1, u.HPA_GTE_HPC.A_COMPARE.raw(), u.CALC_S_CA.CALCULATE.get(), u.CALC_S_AG1.CALCULATE.get());
    gate(u.SH_GATE, ext(u), sc, u.SH_GATE1.A_SW.get());
    u.SH_.A_NAME.set(u.SH_GATE.A_SW.get());
    O::SH::A_NAME.set(u.SH_.A_NAME.get());
    // When A is below the minimum lift, it takes corner H's S as it took its H, and the two
    // corners become one point.
    gate(u.SA_GATE1, u.HPA_GTE_HPC.A_COMPARE.raw(), u.CALC_SA.CALCULATE.get(), u.SH_GATE.A_SW.get());
    gate(u.SA_GATE, ext(u), u.CALC_SA.CALCULATE.get(), u.SA_GATE1.A_SW.get());
    u.SA_.A_NAME.set(u.SA_GATE.A_SW.get());
    O::SA::A_NAME.set(u.SA_.A_NAME.get());
    calc(u.CALC_S_BG, (hp_sel - u.CALC_HP_BG_S0.CALCULATE.get()) / ca_bg);
    // Below the minimum lift, B slides along the P = 100 line to where that line reaches the lift.
    // SG_GATE1 then picks the same S, so B and G meet; otherwise G sits where the lift cuts the LP
    // minimum line.
    gate(u.SB_GATE1, u.HPB_GTE_HG.A_COMPARE.raw(), u.CALC_SB.CALCULATE.get(), u.CALC_S_BG.CALCULATE.get());
    gate(u.SB_GATE, ext(u), u.CALC_SB.CALCULATE.get(), u.SB_GATE1.A_SW.get());
    u.SB_.A_NAME.set(u.SB_GATE.A_SW.get());
    O::SB::A_NAME.set(u.SB_.A_NAME.get());
    calc(u.CALC_S_CB, (hp_sel - u.CALC_HP_CB_S0.CALCULATE.get()) / cb_ag);
    gate(u.SG_GATE1, u.HPB_GTE_HG.A_COMPARE.raw(), u.CALC_S_CB.CALCULATE.get(), u.CALC_S_BG.CALCULATE.get());
    gate(u.SG_GATE, ext(u), sc, u.SG_GATE1.A_SW.get());
    gate(u.SC_GATE, ext(u), sc, u.SG_GATE1.A_SW.get());
    u.SC_.A_NAME.set(u.SC_GATE.A_SW.get());
    u.SG_.A_NAME.set(u.SG_GATE.A_SW.get());
    O::SC::A_NAME.set(u.SC_.A_NAME.get());
    O::SG::A_NAME.set(u.SG_.A_NAME.get());

    const int32_t inside = u.NOR.NOR.raw();
    calc(u.CALC_S_AG_HP100, (100.0f - u.CALC_HP_AG_S0.CALCULATE.get()) / cb_ag);
    gate(u.SD_GATE1, u.AG_HP_CALC_LTE_100.A_COMPARE.raw(), u.SD_GATE1.NO.get(), u.CALC_S_AG_HP100.CALCULATE.get());
    gate(u.SD_GATE, inside, u.CALC_SD.CALCULATE.get(), u.SD_GATE1.A_SW.get());
    u.SD_.A_NAME.set(u.SD_GATE.A_SW.get());
    O::SD::A_NAME.set(u.SD_.A_NAME.get());
    gate(u.SE_GATE1, u.BG_S_CALC_LTE_100.A_COMPARE.raw(), u.CALC_HP_BG_S100.CALCULATE.get(), u.SE_GATE1.NO.get());
    gate(u.SE_GATE, inside, u.CALC_SE.CALCULATE.get(), u.SE_GATE1.A_SW.get());
    u.SE_.A_NAME.set(u.SE_GATE.A_SW.get());
    O::SE::A_NAME.set(u.SE_.A_NAME.get());
    gte(u.SD_GTE_100, u.SD_GATE1.A_SW.get(), u.SD_GTE_100.IN_2.get());
    // Outside the crossing case, F takes the constant when D has reached the S limit and otherwise
    // shares D's S, as HF_GATE1 does with E's H.
    gate(u.SF_GATE1, u.SD_GTE_100.A_COMPARE.raw(), u.SF_GATE1.NO.get(), u.SD_GATE.A_SW.get());
    gate(u.SF_GATE, inside, u.CALC_SF.CALCULATE.get(), u.SF_GATE1.A_SW.get());
    u.SF_.A_NAME.set(u.SF_GATE.A_SW.get());
    O::SF::A_NAME.set(u.SF_.A_NAME.get());

    // Puts the crossing's H back on the LP minimum line: H 35 with intercept 8 and slope 0.9 gives
    // S = 27 / 0.9 = 30.
    calc(u.CALC_S_EA_0_PT11, (u.CALC_H_EA_0_PT1.CALCULATE.get() - u.CALC_HP_CB_S0.CALCULATE.get()) / cb_ag);
    calc(u.CALC_S_EA_0_PT1_2, (u.HP_MIN.A_NAME.get() - u.CALC_EA0_INT.CALCULATE.get()) / ca_bg);
    gate(u.S_EA_0_PT1_GATE2, u.PT1_EA0_INT_HP.A_COMPARE.raw(), u.S_EA_0_PT1_GATE2.NO.get(),
         u.CALC_S_EA_0_PT1_2.CALCULATE.get());
    gate(u.S_EA_0_PT1_GATE1, u.PT1_EA0_INT_ADM0.A_COMPARE.raw(), u.S_EA_0_PT1_GATE2.A_SW.get(),
         u.CALC_S_EA_0_PT11.CALCULATE.get());
}

// The S of the zero-admission line's two ends; hidden (0) unless the turbine extracts and
// admits.
void mapdisp_zero_admission_s() {
    const U& u = MAP_DISPLAY_POINTS;
    // For this gate the NO pin is the value shown when the type is not extraction/admission.
    gate(u.S_EA_0_PT1_GATE, ext_adm(u), u.S_EA_0_PT1_GATE1.A_SW.get(), u.S_EA_0_PT1_GATE.NO.get());
    u.S_EA_0_PT1_.A_NAME.set(u.S_EA_0_PT1_GATE.A_SW.get());
    O::S_EA_0_PT1::A_NAME.set(u.S_EA_0_PT1_.A_NAME.get());
    const float ca_bg = u.CALC_CA_BG_SLOPE.CALCULATE.get(), cb_ag = u.CALC_CB_AG_SLOPE.CALCULATE.get();
    calc(u.CALC_S_EA_0_PT21, (u.CALC_H_EA_0_PT2.CALCULATE.get() - u.CALC_HP_AG_S0.CALCULATE.get()) / cb_ag);
    calc(u.CALC_S_EA_0_PT2_2, (u.HP_MAX.A_NAME.get() - u.CALC_EA0_INT.CALCULATE.get()) / ca_bg);
    gate(u.S_EA_0_PT2_GATE2, u.PT2_EA0_INT_HP.A_COMPARE.raw(), u.S_EA_0_PT2_GATE2.NO.get(),
         u.CALC_S_EA_0_PT2_2.CALCULATE.get());
    gate(u.S_EA_0_PT2_GATE1, u.PT2_EA0_INT_ADM0.A_COMPARE.raw(), u.S_EA_0_PT2_GATE2.A_SW.get(),
         u.CALC_S_EA_0_PT21.CALCULATE.get());
    gate(u.S_EA_0_PT2_GATE, ext_adm(u), u.S_EA_0_PT2_GATE1.A_SW.get(), u.S_EA_0_PT2_GATE.NO.get());
    u.S_EA_0_PT2_.A_NAME.set(u.S_EA_0_PT2_GATE.A_SW.get());
    O::S_EA_0_PT2::A_NAME.set(u.S_EA_0_PT2_.A_NAME.get());
}

// The display's line switches and the HP ramp line value, as entered.
void mapdisp_entered_flags() {
    const U& u = MAP_DISPLAY_POINTS;
    // The fold copies IN to B_NAME for each block passed, so a further switch needs only another
    // argument.
    [](const auto&... b) { (b.B_NAME.set(b.IN.get()), ...); }(u.DIPS_HP_RAMP_, u.DIPS_LP_RAMP_, u.DIPS_MIN_LOAD_,
                                                                u.DIPS_P_MAX_, u.DIPS_S_MAX_);
    u.HP_RAMP.A_NAME.set(u.HP_RAMP.IN.get());
}

// The display's other entered values: line end points, axis limits, the LP ramp line value.
void mapdisp_entered_values() {
    const U& u = MAP_DISPLAY_POINTS;
    [](const auto&... b) { (b.A_NAME.set(b.IN.get()), ...); }(
        u.H_HP_RAMP_PT1_, u.H_HP_RAMP_PT2_, u.H_LP_RAMP_PT1_, u.H_LP_RAMP_PT2_, u.H_P_MAX_PT1_, u.H_P_MAX_PT2_,
        u.H_S_MAX_PT1_, u.H_S_MAX_PT2_, u.LP_RAMP, u.POWER_MAX, u.POWER_MIN, u.P_MAX_, u.P_MIN_, u.S_HP_RAMP_PT1_,
        u.S_HP_RAMP_PT2_, u.S_LP_RAMP_PT1_, u.S_LP_RAMP_PT2_, u.S_MAX_, u.S_MIN_, u.S_P_MAX_PT1_, u.S_P_MAX_PT2_,
        u.S_S_MAX_PT1_, u.S_S_MAX_PT2_);
}

}  // namespace app::MAP

namespace app::MAP_CONV {

namespace {
namespace r = rd::R160;
}

// The operating point from the process signals: speed (compressor) or load (generator) as S,
// the extraction process value as P, both in percent of their ranges.
void mapdisp_process_point() {
    USE_REAL_OP::B_NAME.set(USE_REAL_OP::IN.get());
    const float min_gov = r::CNFG_SETPT::MIN_GOV::A_NAME.get();
    SPD_SUB::SUBTRACT.set(::blk::subtract(r::IFACE_IN_RATIO::SPEED::A_NAME.get(), min_gov));
    COMP_SPD_RNG::SUBTRACT.set(::blk::subtract(r::CNFG_SETPT::MAX_GOV::A_NAME.get(), min_gov));
    SPD_NORM::DIVIDE.set(::blk::divide(SPD_SUB::SUBTRACT.get(), COMP_SPD_RNG::SUBTRACT.get()));
    // Limits the normalised speed from below only. Speed 3500 in a 3000 to 4000 range gives 0.5,
    // or 50 with a factor of 100; a speed above the maximum governor setting passes through as
    // more than full range.
    LOW_LIM::A_MAX.set(::blk::max_of({SPD_NORM::DIVIDE.get(), LOW_LIM::IN_2.get()}));
    COMPRESSOR_S::MULTIPLY.set(::blk::multiply({LOW_LIM::A_MAX.get(), COMPRESSOR_S::IN_2.get()}));
    GENERATOR_S::A_NAME.set(r::DROOP::DROOP_PV_SW::A_SW.get());
    REAL_S::A_SW.set(::blk::select2(r::CNFG_CHECK::GEN_SET::B_NAME.raw(), GENERATOR_S::A_NAME.get(),
                                    COMPRESSOR_S::MULTIPLY.get()));
    const float min_sp = r::CNFG_EXTRACT::MIN_SP::A_NAME.get();
    EXT_SUB::SUBTRACT.set(::blk::subtract(r::IFACE_IN_RATIO::EXT_INPUT::A_NAME.get(), min_sp));
    EXT_RNG::SUBTRACT.set(::blk::subtract(r::CNFG_EXTRACT::MAX_SP::A_NAME.get(), min_sp));
    EXT_NORM::DIVIDE.set(::blk::divide(EXT_SUB::SUBTRACT.get(), EXT_RNG::SUBTRACT.get()));
    // Same lower-only limit for the extraction value, so a process value above MAX_SP still shows
    // beyond the range.
    EXT_LOW_LIM::A_MAX.set(::blk::max_of({EXT_NORM::DIVIDE.get(), EXT_LOW_LIM::IN_2.get()}));
    REAL_P::MULTIPLY.set(::blk::multiply({EXT_LOW_LIM::A_MAX.get(), REAL_P::IN_2.get()}));
}

// The operating point shown: the process signals' point, or the limiter's own.
void mapdisp_operating_point() {
    namespace O = app::IFACE_OUT_RATIO;
    ::blk::calculate(MAP_REAL_HP::CALCULATE.addr(), MAP_REAL_HP::ALM.addr(),
                     REAL_S::A_SW.get() * O::K1_SEL::A_NAME.get() + REAL_P::MULTIPLY.get() * O::K2_SEL::A_NAME.get() +
                         O::K3_SEL::A_NAME.get());
    // One flag selects both coordinates, so H and S come from the same source: either the process
    // signals with H worked out from K1 to K3, or the valve-side HP_LSS_OUT with the limiter's
    // S_FDBK.
    const int32_t real_op = USE_REAL_OP::B_NAME.raw();
    DISP_HP::A_SW.set(::blk::select2(real_op, MAP_REAL_HP::CALCULATE.get(), r::IFACE_OUT_VLV::HP_LSS_OUT::A_NAME.get()));
    O::HP_DSPLY::A_NAME.set(DISP_HP::A_SW.get());
    DISP_S::A_SW.set(::blk::select2(real_op, REAL_S::A_SW.get(), r::RATIO_LIM::RATIO_LIM2::S_FDBK.get()));
    O::S_DSPLY::A_NAME.set(DISP_S::A_SW.get());
}

}  // namespace app::MAP_CONV
