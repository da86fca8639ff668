// HP valve demand path. 10 ms group: the maximum-S limit (chunk 9), the speed-side low select
// that forms the S demand (chunk 13), the HP demand from the ratio limiter's HP demand to the
// linearised actuator demand (chunk 14) and the published selection tags (chunks 23, 32).
// 80 ms: the rate limiter's permission and the stroke-enable pulse. 160 ms: the HP2 gain and
// offset, the acting directions, the stroke latch and the compensation curve points.
// Arithmetic is stored as computed; only the rate limiter replaces a non-finite value.
#include <array>
#include <span>

#include "appgen/sheets/HP2_DRIVER.h"
#include "appgen/sheets/HP_DRIVER.h"
#include "appgen/sheets/IFACE_IN_VLV.h"
#include "appgen/sheets/IFACE_OUT_MAN.h"
#include "appgen/sheets/IFACE_OUT_SPEED.h"
#include "appgen/sheets/IFACE_OUT_VLV.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::HP_DRIVER {

namespace {
namespace fr = ::app::rd::R10;              // the folder's reads
namespace r10 = ::app::HP_DRIVER::rd::R10;  // this sheet's reads
namespace r80 = ::app::HP_DRIVER::rd::R80;
namespace r160 = ::app::HP_DRIVER::rd::R160;
namespace in = ::app::IFACE_IN_VLV;
namespace out = ::app::IFACE_OUT_VLV;

constexpr float kNotSelected = 101.0f;   // above every demand: never wins a low select
constexpr size_t kPoints = 11;

// The first value is returned when the flag is set, the second when it is clear: sw(true, 100, x)
// gives 100.
float sw(bool ctrl, float no, float nc) { return ctrl ? no : nc; }

}  // namespace

// The result, HP_MAX_S_LIM, is the upper limit of the HP low select in hpvalve_hp_demand, so this
// chunk has to run before chunk 14. The stages run in order: choose the limit's source, decide
// whether it applies, rate-limit it, then cap it.
void hpvalve_max_s_limit() {
    USE_MAP_LIM::A_SW.set(
        sw(fr::IFACE_OUT_RATIO::ON_RATIO::B_NAME.get(), 100.0f, r10::RATIO_CALC::HP_MAX_S_LIM_EA::CALCULATE.get()));
    USE_EA_LIM::A_SW.set(sw(r10::IFACE_IN_VLV::ADMISS_EXTRACT::B_NAME.get(), USE_MAP_LIM::A_SW.get(),
                            r10::RATIO_LIM::HP_MAX_S_LIM_Z::ZMINUS1.get()));
    // With protection off the limit goes to 100, which leaves demands up to 100 uncut.
    USE_EA_LIM_A_SW::A_SW.set(sw(USE_MAX_S_PROT::AND.get(), USE_EA_LIM::A_SW.get(), 100.0f));
    blk::one_shot(OFF_RATIO_ONE_SHOT::blk, fr::IFACE_OUT_RATIO::OFF_RATIO::B_NAME.raw(),
                  OFF_RATIO_ONE_SHOT::DLY_TIME.get(), 0, blk::DT_R10);
    // While the off-ratio pulse runs, this inversion takes away the rate limiter's permission.
    // RESET_MAX_LIM_OR is an AND gate, whatever its name: RESET_MAX_LIM from the 80 ms group must
    // be set as well.
    NOT::NOT.set(!OFF_RATIO_ONE_SHOT::ONE_SHOT.get());
    RESET_MAX_LIM_OR::AND.set(blk::and_gate({r10::HP_DRIVER::RESET_MAX_LIM::AND.raw(), NOT::NOT.raw()}));
    blk::rate_limit(MAX_HP_RATE_LIM::blk, USE_EA_LIM_A_SW::A_SW.get(), MAX_HP_RATE_LIM::RATE_UP.get(),
                    MAX_HP_RATE_LIM::RATE_DN.get(), blk::DT_R10, RESET_MAX_LIM_OR::AND.raw());
    // HP_MAX_LIFT joins after the rate limiter, so lowering it cuts the limit at once: a limiter
    // output of 80 with a lift of 60 gives 60.
    HP_MAX_S_LIM::A_MIN.set(
        blk::min_of({MAX_HP_RATE_LIM::RATE_LIMIT.get(), r10::IFACE_IN_VLV::HP_MAX_LIFT::A_NAME.get()}));
}

void hpvalve_s_select() {
    // The order of the inputs is fixed by the published tags: SEL_1, SEL_2 and SEL_3 go out as
    // ACT_LSS_SEL_1 to 3 and stand for the speed PID, AUX_USE and INL_USE. Moving an entry changes
    // what those tags report.
    const std::array<float, 6> s_in{r10::IFACE_IN_VLV::SPD_PID::A_NAME.get(),
                                    r10::IFACE_IN_VLV::AUX_USE::A_NAME.get(),
                                    r10::IFACE_IN_VLV::INL_USE::A_NAME.get(),
                                    r10::IFACE_IN_VLV::EXH_USE::A_NAME.get(),
                                    r10::IFACE_OUT_ACCEL::ACCEL_PID_LSS::A_NAME.get(),
                                    r10::LOAD_LIM::IS_ACTIVE::A_SW.get()};
    blk::low_select_bus(S_LSS::blk, s_in, 100.0f, 0.0f);
    // The trip input in hpvalve_hp_demand reads this tag, so the copy has to be made before that
    // chunk runs.
    in::ANY_SD::B_NAME.set(fr::SHUTDOWNS::ANY_SD::B_NAME.get());
    out::ACT_LSS_SEL_2::B_NAME.set(S_LSS::SEL_2.get());
}

namespace {

// Corrects the curve points and looks x up from the segment the previous pass found; outside
// the table the end segments are extended.
float linearize(float x) {
    float X[kPoints], Y[kPoints];
    for (size_t k = 0; k < kPoints; ++k) {
        // The X values sit at the even entries of kCurvePts, so point 3 is entry 6. The Y values
        // come through the pointers of the curve table.
        X[k] = kCurvePts[2 * k].get();
        Y[k] = *HP_DRIVER_LINEARIZE_tab[k].y;
    }
    blk::curve(LINEARIZE::blk, x, X, Y);
    return LINEARIZE::CURVES_2.get();
}

}  // namespace

void hpvalve_hp_demand() {
    const float s = S_LSS::LSS_BUS.get();
    // The next three lines blend from the S demand to HP_DMD by the transfer factor. With s = 40,
    // HP_DMD = 60 and a factor of 0.25 the result is 20 * 0.25 + 40 = 45; factor 0 gives s and
    // factor 1 gives HP_DMD.
    XT_S_DIFF::SUBTRACT.set(in::HP_DMD::A_NAME.get() - s);
    XT_S_XFER::MULTIPLY.set(XT_S_DIFF::SUBTRACT.get() * r10::RATIO_XFER::RATIO_XFER_SW::A_SW.get());
    XT_S_BIAS::ADD.set(XT_S_XFER::MULTIPLY.get() + s);
    // In manual this input goes to 100, which takes the automatic demand out of the way so that
    // HP_MAN_OUT can win the low select.
    MAN_OVRD::A_SW.set(sw(::app::IFACE_OUT_MAN::ENABLED::B_NAME.get(), 100.0f, XT_S_BIAS::ADD.get()));
    in::LD_REJECT::A_NAME.set(::app::IFACE_OUT_SPEED::LD_REJCT_LSS::A_NAME.get());
    // A shutdown offers 0, which is also the select's lower limit, so no other input can hold the
    // valve demand above it.
    TRIP::A_SW.set(sw(in::ANY_SD::B_NAME.get(), 0.0f, kNotSelected));
    const std::array<float, 5> hp_in{MAN_OVRD::A_SW.get(), fr::IFACE_OUT_VLV::V1LMTR_VAL::A_NAME.get(),
                                     ::app::IFACE_OUT_MAN::HP_MAN_OUT::A_NAME.get(), in::LD_REJECT::A_NAME.get(),
                                     TRIP::A_SW.get()};
    blk::low_select_bus(HP_LSS::blk, hp_in, HP_MAX_S_LIM::A_MIN.get(), 0.0f);
    HP_P_COMP::MULTIPLY.set(HP_LSS::LSS_BUS.get() * r10::HP_DRIVER::P_COMP_MULT::RAMP.get());
    ACT_1::MULTIPLY.set(HP_P_COMP::MULTIPLY.get() * r10::HP2_DRIVER::GAIN::DIVIDE.get());
    // The gain for a second actuator can push the demand past full travel: 90 at a gain of 1.25 is
    // 112.5 and is cut to 100.
    HP_MAX::A_MIN.set(blk::min_of({ACT_1::MULTIPLY.get(), 100.0f}));
    FORWRD_REV::PROP.set(blk::forward_reverse(HP_MAX::A_MIN.get(), r10::HP_DRIVER::REV_SP::A_SW.get(),
                                              r10::HP_DRIVER::REV_GAIN::A_SW.get()));
    // The forced stroke value enters after the low select, so the select's inputs and limits do
    // not act on it here; the curve in linearize still does.
    STRK_SW::A_SW.set(sw(r10::ACT_MUX::HP_FRC_ENBL::B_NAME.get(), r10::ACT_MUX::FRC_SEL::OUT_2.get(),
                         FORWRD_REV::PROP.get()));
    HP_ACT::A_NAME.set(linearize(STRK_SW::A_SW.get()));
}

void hpvalve_tags_23() { out::ACT_LSS_SEL_3::B_NAME.set(S_LSS::SEL_3.get()); }

void hpvalve_tags_32() {
    out::ACT_LSS_SEL_1::B_NAME.set(S_LSS::SEL_1.get());
    // This publishes the demand as it was before the HP low select, so it reads 100 while manual
    // is enabled.
    out::HP_CONTROL_VAL::A_NAME.set(MAN_OVRD::A_SW.get());
    out::HP_HP2_LIN_ALM::OR.set(
        blk::or_gate({LINEARIZE::LIMIT_ALM.raw(), r10::HP2_DRIVER::LINEARIZE::LIMIT_ALM.raw()}));
    out::LINEARIZATION_ALM::B_NAME.set(out::HP_HP2_LIN_ALM::OR.get());
    // Input 4 of the HP low select is the load-rejection demand.
    out::HP_LSS_SEL_4::B_NAME.set(HP_LSS::SEL_4.get());
}

void hpvalve_max_s_permit() {
    NOT_RST_SEQ::NOT.set(!r80::SPDC::A00_STEP::SFC_STEP.get());
    RESET_MAX_LIM::AND.set(blk::and_gate({r80::SHUTDOWNS::NO_HARD_SD::NOT.raw(), NOT_RST_SEQ::NOT.raw()}));
    in::HP_STRK_ENBL::B_NAME.set(in::HP_STRK_ENBL::IN.get());
    // ENBL_STRK samples this pulse in the 160 ms group, so it has to outlast one pass of that
    // slower group or the enable could be missed.
    blk::one_shot(YES_PLS::blk, in::HP_STRK_ENBL::B_NAME.raw(), 1.5f, 0, blk::DT_R80);
}

namespace {

// Gain 1/100 of (offset + 100) for a second actuator in use, else 1; the offset the first
// actuator's demand starts from; and the acting direction's gain and reference.
struct SecondActuator {
    app::Bool none;
    app::Real set_offset, offset, gain, off_calc, v_offset;
    app::Real rev_gain, rev_sp;
};

// Each step reads back the tag set before it, so the order matters. An offset of 25 gives 125, a
// gain of 1.25, an OFF_CALC of 80 and a final offset of 20. With no second actuator the offset is
// 0, the gain 1 and the final offset 0.
void second_actuator(const SecondActuator& a, bool used, float cfg_offset, bool reverse) {
    a.none.set(!used);
    a.set_offset.set(sw(a.none.get(), 0.0f, cfg_offset));
    a.offset.set(a.set_offset.get() + 100.0f);
    a.gain.set(blk::divide(a.offset.get(), 100.0f));
    a.off_calc.set(blk::divide(100.0f, a.gain.get()));
    a.v_offset.set(100.0f - a.off_calc.get());
    a.rev_gain.set(sw(reverse, 1.0f, -1.0f));
    a.rev_sp.set(sw(reverse, 100.0f, 0.0f));
}

}  // namespace

void hpvalve_settings_124() {
    namespace h2 = ::app::HP2_DRIVER;
    namespace c = ::app::HP2_DRIVER::rd::R160;
    in::HP2_USED::B_NAME.set(c::CNFG_DRIVER::HP2_REQUIRED::B_NAME.get());
    in::INVERT_HP_DMD::B_NAME.set(c::CNFG_DRIVER::INVERT::B_NAME.get());
    h2::REV_ACTING::B_NAME.set(in::INVERT_HP_DMD::B_NAME.get());
    second_actuator({h2::NO_HP2::NOT, h2::SET_OFFSET::A_SW, h2::OFFSET::ADD, h2::GAIN::DIVIDE, h2::OFF_CALC::DIVIDE,
                     h2::V1B_OFFSET::SUBTRACT, h2::REV_GAIN::A_SW, h2::REV_SP::A_SW},
                    in::HP2_USED::B_NAME.get(), c::CNFG_DRIVER::HP2_OFFSET::A_NAME.get(),
                    h2::REV_ACTING::B_NAME.get());
    // A stroke can start only when the enable pulse meets a shutdown. hpvalve_settings_125 feeds
    // this result to the stroke latch, so this chunk goes first.
    ENBL_STRK::AND.set(blk::and_gate({r160::HP_DRIVER::YES_PLS::ONE_SHOT.raw(), r160::IFACE_IN_VLV::ANY_SD::B_NAME.raw()}));
    MIN_XY::A_NAME.set(MIN_XY::IN.get());
    MULT_1::A_NAME.set(MULT_1::IN.get());
    MULT_2::A_NAME.set(MULT_2::IN.get());
}

void hpvalve_settings_125() {
    MULT_3::A_NAME.set(MULT_3::IN.get());
    MULT_4::A_NAME.set(MULT_4::IN.get());
    MULT_5::A_NAME.set(MULT_5::IN.get());
    P_1::A_NAME.set(P_1::IN.get());
    P_2::A_NAME.set(P_2::IN.get());
    P_3::A_NAME.set(P_3::IN.get());
    P_4::A_NAME.set(P_4::IN.get());
    P_5::A_NAME.set(P_5::IN.get());
    P_1_ADD::ADD.set(P_1::A_NAME.get() + P_1_ADD::IN_2.get());
    P_5_ADD::ADD.set(P_5::A_NAME.get() + P_5_ADD::IN_2.get());
    in::HP_STRK_DISBL::B_NAME.set(in::HP_STRK_DISBL::IN.get());
    // Each of these alone ends the stroke: the disable command, no hard shutdown, not being in
    // calibration mode, the fourth input, or the configuration latch.
    RST_STRK::OR.set(blk::or_gate({in::HP_STRK_DISBL::B_NAME.raw(), r160::SHUTDOWNS::NO_HARD_SD::NOT.raw(),
                                   r160::CALMODE::NOTCALMODE::B_NAME.raw(), RST_STRK::IN_4.raw(),
                                   r160::CNFG_LATCH::ANY::LATCH_AE.raw()}));
    blk::reset_latch(STRK_LTCH::LATCH_R.addr(), ENBL_STRK::AND.raw(), RST_STRK::OR.raw());
    NOT_STRK::NOT.set(!STRK_LTCH::LATCH_R.get());
    in::USE_PRESS_COMP::B_NAME.set(::app::HP2_DRIVER::rd::R160::CNFG_OPERATE::USE_PRESS_COMP::B_NAME.get());
    P_COMP_NOT_CNFG::NOT.set(!in::USE_PRESS_COMP::B_NAME.get());
    // The pair is 1 and 100 when the demand is inverted, else -1 and 0. second_actuator uses the
    // same numbers for HP2, so the two actuators follow one convention.
    REV_GAIN::A_SW.set(sw(in::INVERT_HP_DMD::B_NAME.get(), 1.0f, -1.0f));
    REV_SP::A_SW.set(sw(in::INVERT_HP_DMD::B_NAME.get(), 100.0f, 0.0f));
}

}  // namespace app::HP_DRIVER
