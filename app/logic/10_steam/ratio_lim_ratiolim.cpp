// Ratio limiter stage (10 ms group): the limiter's inputs with their test switches and the map
// calculations, the HP maximum limit, the limiter call, and the flags published after it.
#include <array>

#include "appgen/sheets/BO_MUX.h"
#include "appgen/sheets/IFACE_IN_EXH.h"
#include "appgen/sheets/IFACE_IN_LP_MAN.h"
#include "appgen/sheets/IFACE_IN_RATIO.h"
#include "appgen/sheets/IFACE_IN_VLV.h"
#include "appgen/sheets/IFACE_OUT_EXH.h"
#include "appgen/sheets/IFACE_OUT_EXT.h"
#include "appgen/sheets/IFACE_OUT_EXT_DMD.h"
#include "appgen/sheets/IFACE_OUT_INL.h"
#include "appgen/sheets/IFACE_OUT_RATIO.h"
#include "appgen/sheets/IFACE_OUT_VLV.h"
#include "appgen/sheets/KC_TAJ11.h"
#include "appgen/sheets/KC_TAJ12.h"
#include "appgen/sheets/RATIO_CALC.h"
#include "appgen/sheets/RATIO_LIM.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/ratiolim.h"

namespace app {

namespace {
namespace r = rd::R10;

// The steam map's coefficients as this pass reads them.
struct Map {
    // The formulas below solve two straight lines: HP = k1*S + k2*P + k3 and LP = k4*S + k5*P +
    // k6, where S is the speed/load demand and P the extraction demand. map_now fills the members
    // by position, so their order must match its initialiser.
    float k1, k2, k3, k4, k5, k6;
};
// Each caller takes its own copy, so one formula works on a single set of coefficients from start
// to end.
Map map_now() {
    return {r::IFACE_OUT_RATIO::K1_SEL::A_NAME.get(), r::IFACE_OUT_RATIO::K2_SEL::A_NAME.get(),
            r::IFACE_OUT_RATIO::K3_SEL::A_NAME.get(), r::IFACE_OUT_RATIO::K4_SEL::A_NAME.get(),
            r::IFACE_OUT_RATIO::K5_SEL::A_NAME.get(), r::IFACE_OUT_RATIO::K6_SEL::A_NAME.get()};
}

// A real output of the limiter that is not finite becomes 0.
void keep_finite(Real pin) { blk::store_finite(pin.addr(), pin.get()); }

}  // namespace

namespace RATIO_CALC {
// HP demand that keeps S at 100 % for the present extraction demand.
void ratiolim_hp_limit() {
    const Map m = map_now();
    // The HP line with S fixed at 100. With k1 = 0.5, k2 = 0.5, k3 = 0 and P = 20 the result is 50
    // + 0 + 10 = 60.
    blk::calculate(HP_MAX_S_LIM_EA::CALCULATE.addr(), HP_MAX_S_LIM_EA::ALM.addr(),
                   m.k1 * 100.0f + m.k3 + m.k2 * r::IFACE_OUT_EXT_DMD::DMD_SP::A_NAME.get());
}
}  // namespace RATIO_CALC

namespace RATIO_LIM {

void ratiolim_mode_index() {
    // MODE_Z holds the mode of the previous pass, because the limiter has not run yet in this one.
    // With an offset of 1, mode 3 gives index 4, the fourth entry of the mode tables, which is
    // speed/exhaust.
    MODE_MUX_OFFSET::I_ADD.set(blk::int_add({MODE_Z::ZMINUS1_I.get(), MODE_MUX_OFFSET::IN_2.get()}));
}

// Prepares the four demands ratiolim_call reads: S, extraction, inlet and exhaust. The IFACE tags
// set here carry the demands ahead of the test switches, so they keep showing the controllers'
// values while a switch feeds the limiter a fixed one.
void ratiolim_inputs() {
    namespace calc = RATIO_CALC;
    const float lss = r::HP_DRIVER::S_LSS::LSS_BUS.get();
    IFACE_OUT_VLV::LSS_OUT::A_NAME.set(lss);
    IFACE_IN_RATIO::S_TERM::A_NAME.set(lss);

    // The S value the map gives for the valve feedbacks, taken as S while the transfer to
    // ratio control holds the map load.
    const Map m = map_now();
    // Both feedbacks are one pass old, and ratiolim_call hands the same two values to the limiter.
    const float hpf = r::HP_DRIVER::FDBK_TO_RLIM::ZMINUS1.get();
    const float lpf = r::LP_DRIVER::FDBK_TO_RLIM::ZMINUS1.get();
    // LP position on the map for this HP feedback at zero extraction demand: the HP line gives S =
    // (hpf - k3) / k1, and the LP line then gives k4*S + k6. The term multiplied by 0.0f is where
    // P enters.
    blk::calculate(calc::LP_CALC::CALCULATE.addr(), calc::LP_CALC::ALM.addr(),
                   (m.k1 * m.k6 + (m.k1 * m.k5 - m.k2 * m.k4) * 0.0f + m.k4 * hpf - m.k4 * m.k3) / m.k1);
    // Capping the LP feedback at the zero-extraction line keeps the pair from implying a negative
    // P, given positive k1 and k2*k4 - k1*k5.
    calc::LP_CALC_A_MIN::A_MIN.set(blk::min_of({calc::LP_CALC::CALCULATE.get(), lpf}));
    const float lpm = calc::LP_CALC_A_MIN::A_MIN.get();
    // Solves both lines for S with P eliminated. With k1 = k2 = 0.5, k4 = 1, k5 = -1, k3 = k6 = 0,
    // hpf = 50 and lpf = 60, LP_CALC is 100, the minimum is 60, and S = (30 + 50) / (0.5 + 0.5) =
    // 80. Check: P = 20 gives HP = 40 + 10 = 50 and LP = 80 - 20 = 60.
    blk::calculate(calc::MAP_LOAD_CALC::CALCULATE.addr(), calc::MAP_LOAD_CALC::ALM.addr(),
                   (m.k2 * lpm - m.k2 * m.k6 - m.k5 * hpf + m.k5 * m.k3) / (m.k2 * m.k4 - m.k1 * m.k5));
    // A set control input picks the map load, a clear one the low-select output. Starting from the
    // S that matches the present valve positions avoids a step when the limiter takes over.
    S_TERM_XFER::A_SW.set(blk::select2(r::RATIO_XFER::RATIO_XFER_P_LIM_2_Z::ZMINUS1_B.raw(),
                                       calc::MAP_LOAD_CALC::CALCULATE.get(), IFACE_IN_RATIO::S_TERM::A_NAME.get()));

    // Test switches: a fixed value in place of each demand.
    SPD_SW::A_SW.set(blk::select2(SPD_SW::CTRL.raw(), SPD_SW::NO.get(), S_TERM_XFER::A_SW.get()));
    const float inlet = r::INL_CTRL::INL_MINLIM::A_MAX.get();
    IFACE_IN_RATIO::INLET_PID::A_NAME.set(inlet);
    IFACE_OUT_INL::INL_PID::A_NAME.set(inlet);
    INLET_SW::A_SW.set(blk::select2(INLET_SW::CTRL.raw(), INLET_SW::NO.get(), inlet));
    const float p = r::IFACE_OUT_EXT_DMD::DMD_SP::A_NAME.get();
    IFACE_IN_RATIO::P_TERM::A_NAME.set(p);
    EXTRACT_SW::A_SW.set(blk::select2(EXTRACT_SW::CTRL.raw(), EXTRACT_SW::NO.get(), p));
    const float exh = r::EXH_CTRL::EXH_MINLIM::A_MAX.get();
    IFACE_IN_RATIO::EXHAUST_PID::A_NAME.set(exh);
    IFACE_OUT_EXH::EXH_PID::A_NAME.set(exh);
    EXH_SW::A_SW.set(blk::select2(EXH_SW::CTRL.raw(), EXH_SW::NO.get(), exh));
}

// HP maximum: the lowest of the lift limit, the HP valve limiter, the manual HP demand and the
// load-reject limit, clamped to 0..100.
void ratiolim_hp_max() {
    // Any one source can pull the limit down, but none can raise it above the others. Inputs of
    // 85, 100, 100 and 70 give 70; four inputs of 120 give 100.
    const std::array<float, 4> in{
        r::IFACE_IN_RATIO::HP_MAX_LIFT::A_NAME.get(), r::IFACE_OUT_VLV::V1LMTR_VAL::A_NAME.get(),
        r::IFACE_OUT_MAN::HP_MAN_OUT::A_NAME.get(), r::IFACE_OUT_SPEED::LD_REJCT_LSS::A_NAME.get()};
    blk::low_select_bus(HP_MAX::blk, in, 100.0f, 0.0f);
}

// Run this after ratiolim_inputs and ratiolim_hp_max, since it reads their switch outputs and
// HP_MAX directly and would otherwise work on the previous pass's values. The long argument list
// is positional with many neighbours of one type, so two swapped arguments would still compile.
void ratiolim_call() {
    namespace prio = r::RATIO_LIM_PRIORITY;
    const Map m = map_now();
    ratiolim(m.k1, m.k2, m.k3, m.k4, m.k5, m.k6, SPD_SW::A_SW.get(), EXTRACT_SW::A_SW.get(),
             r::RATIO_MODE_REQ::MODE_SEL::I_NAME.get(), r::RATIO_MODE_REQ::MODE_XFER_REQ::B_NAME.raw(),
             r::RATIO_MODE_REQ::INH_MODE_XFER::B_NAME.raw(), r::RATIO_MODE_REQ::FORCE_MODE_0::B_NAME.raw(),
             r::IFACE_IN_RATIO::MINFLOW_ENBLED::AND.raw(), prio::LP_MAX_PRIO::B_NAME.raw(),
             prio::LP_MIN_PRIO::B_NAME.raw(), prio::HP_MAX_PRIO::B_NAME.raw(), INLET_SW::A_SW.get(),
             EXH_SW::A_SW.get(), r::IFACE_IN_RATIO::S_MAX::A_NAME.get(), RATIO_LIM2::MODE_XFER_THRESH.get(),
             HP_MAX::LSS_BUS.get(), r::RATIO_LIM::LP_MAX::A_LIMITER.get(), r::RATIO_LIM::HP_MIN_LIFT::A_SW.get(),
             r::RATIO_LIM::LP_MIN::A_LIMITER.get(), r::IFACE_IN_RATIO::S0::A_NAME.get(),
             r::IFACE_IN_RATIO::S100::A_NAME.get(), r::HP_DRIVER::FDBK_TO_RLIM::ZMINUS1.get(),
             r::LP_DRIVER::FDBK_TO_RLIM::ZMINUS1.get(), 100.0f, 100.0f, 100.0f, prio::HP_MIN_PRIO::B_NAME.raw(),
             prio::P_MAX_PRIO::B_NAME.raw(), prio::P_MIN_PRIO::B_NAME.raw(), prio::S_MAX_PRIO::B_NAME.raw(),
             &RATIO_LIM_RATIO_LIM2_14265_rp);
    // This has to come before anything uses the demands, because a NaN spreads through later
    // arithmetic. A replaced output reads as 0; the last good value is not held.
    keep_finite(RATIO_LIM2::HP_DMD);
    keep_finite(RATIO_LIM2::LP_DMD);
    keep_finite(RATIO_LIM2::S_FDBK);
    keep_finite(RATIO_LIM2::P_FDBK);
    // These two publish what the limiter was actually given, test values included, unlike the
    // S_TERM and P_TERM tags of IFACE_IN_RATIO.
    IFACE_OUT_RATIO::S_TERM::A_NAME.set(SPD_SW::A_SW.get());
    IFACE_OUT_RATIO::P_TERM::A_NAME.set(EXTRACT_SW::A_SW.get());
}

// Takes its flags from the limiter's results, so it belongs after ratiolim_call in the pass.
void ratiolim_flags_23() {
    IFACE_OUT_RATIO::MAX_S_LMT::B_NAME.set(RATIO_LIM2::MAX_S_LMT.get());
    IFACE_OUT_RATIO::ALT_MODE_ENABLED::B_NAME.set(RATIO_LIM2::ALT_MODE_ACT.get());
    BO_MUX::ALT_MODE_ENABLED::B_NAME.set(RATIO_LIM2::ALT_MODE_ACT.get());
    NOT_MAP_LIMITD::NOT.set(blk::not_gate(RATIO_LIM2::MAP_LIMITD.raw()));
}

void ratiolim_flags_31() {
    // Mode 0 is derived as the complement of the alternate mode. It agrees with the
    // ALT_MODE_ENABLED tags of ratiolim_flags_23 only when both functions follow the same limiter
    // call.
    MODE_0_ACTIVE::NOT.set(blk::not_gate(RATIO_LIM2::ALT_MODE_ACT.raw()));
    IFACE_OUT_RATIO::MODE_0_ENABLED::B_NAME.set(MODE_0_ACTIVE::NOT.get());
    IFACE_IN_VLV::MODE_0_ENABLED::B_NAME.set(MODE_0_ACTIVE::NOT.get());
    // Being at the HP maximum is not enough to report the valve limiter in control, as that
    // maximum is the lowest of four sources; the two further conditions must hold as well.
    HP_LMTR_CTRL::AND.set(blk::and_gate({RATIO_LIM2::MAX_HP_LMT.raw(), r::RATIO_LIM::HP_LMTR_ACT::A_COMPARE.raw(),
                                         r::RATIO_LIM::HP_LIM_NE_MAX::NOT.raw()}));
    IFACE_OUT_RATIO::HP_LMTR_CTRL::B_NAME.set(HP_LMTR_CTRL::AND.get());
    IFACE_OUT_RATIO::K_ILLEGAL::B_NAME.set(RATIO_LIM2::K_ILLEGAL.get());
    IFACE_OUT_RATIO::MAX_P_LMT::B_NAME.set(RATIO_LIM2::MAX_P_LMT.get());
    IFACE_OUT_RATIO::MIN_P_LMT::B_NAME.set(RATIO_LIM2::MIN_P_LMT.get());
    IFACE_OUT_RATIO::MIN_FLW_LMT::B_NAME.set(RATIO_LIM2::MIN_FLW_LMT.get());
}

// The published mode: the full-decoupled mode of the extraction demand overrides the block's.
void ratiolim_mode() {
    // Only the published number is overridden; RATIO_LIM2::MODE stays as the limiter left it.
    MODE_I::I_SW.set(blk::select2(r::IFACE_OUT_EXT_DMD::F_DECUP_MODE::B_NAME.raw(),
                                  r::RATIO_LIM::DE_COUP_MODE::I_SW.get(), RATIO_LIM2::MODE.get()));
    IFACE_OUT_RATIO::MODE::I_NAME.set(MODE_I::I_SW.get());
}

}  // namespace RATIO_LIM

namespace IFACE_IN_RATIO {

void ratiolim_tags_23() {
    IFACE_IN_EXH::UTIL_TIE::B_NAME.set(r::BI_MUX::UTL_BRKR_CONT::B_NAME.get());
    IFACE_IN_EXH::GEN_BRKR::B_NAME.set(r::BI_MUX::GEN_BRKR_CONT::B_NAME.get());
    // ratiolim_tags_31 copies this enable and the next one into IFACE_IN_RATIO, so this function
    // has to run first for them to be of the same pass.
    IFACE_OUT_EXH::EXH_EN_CTL::B_NAME.set(r::EXH_ACTIVE::EXH_EN_CTL::AND.get());
    IFACE_OUT_EXT::EXT_EN_CTL::B_NAME.set(r::EXT_ACTIVE::EXT_EN_CTL::AND.get());
}

void ratiolim_tags_31() {
    ANY_SD::B_NAME.set(r::SHUTDOWNS::ANY_SD::B_NAME.get());
    EXH_ACTIVE::B_NAME.set(IFACE_OUT_EXH::EXH_EN_CTL::B_NAME.get());
    EXT_ACTIVE::B_NAME.set(IFACE_OUT_EXT::EXT_EN_CTL::B_NAME.get());
    // Read once and written to two tags, so both sheets see the same state.
    const bool dmd = r::EXT_DMD_ACTIVE::DMD_EN_CTL::AND.get();
    EXT_DMD_ACTIVE::B_NAME.set(dmd);
    IFACE_OUT_EXT_DMD::DMD_EN_CTL::B_NAME.set(dmd);
    INL_ACTIVE::B_NAME.set(r::IFACE_OUT_INL::INL_EN_CTL::B_NAME.get());
    // The high-gains flag serves as the online state here, and both sheets get the one reading.
    const bool online = r::SPD_DYN::HI_GAINS::OR.get();
    ONLINE::B_NAME.set(online);
    IFACE_IN_VLV::ONLINE::B_NAME.set(online);
    SD_PULSE::B_NAME.set(r::SHUTDOWNS::SD_ONESHOT::ONE_SHOT.get());
    SPEED::A_NAME.set(r::MPU::TURB_SPD::A_NAME.get());
    IFACE_IN_VLV::OFF_RATIO::B_NAME.set(r::IFACE_OUT_RATIO::OFF_RATIO::B_NAME.get());
    IFACE_IN_LP_MAN::LSS_OUT::A_NAME.set(r::IFACE_OUT_VLV::LP_SD_LSS::A_NAME.get());
    IFACE_OUT_EXH::EXH_EN_N_FLD::B_NAME.set(r::EXH_ACTIVE::EXH_EN_N_FLD::AND.get());
    IFACE_OUT_EXH::EXH_IN_CONTROL::B_NAME.set(r::EXH_ACTIVE::USE_EXH::AND.get());
    IFACE_OUT_EXT::EXT_IN_CONTROL::B_NAME.set(r::EXT_ACTIVE::USE_EXT::AND.get());
    IFACE_OUT_INL::INL_IN_CONTROL::B_NAME.set(r::INL_ACTIVE::USE_INL::AND.get());
    IFACE_OUT_RATIO::LP_LIM_NOT_CNTL::NOT.set(blk::not_gate(r::IFACE_OUT_RATIO::LP_LMTR_CTRL::B_NAME.raw()));
}

}  // namespace IFACE_IN_RATIO

// Fault overrides of the CAN servo position controllers: while the device is not used or during
// the power-up override pulse, and for the alarm also while the device's demand is forced.
namespace KC_TAJ11 {
void ratiolim_taj11() {
    // Evaluated before the alarm override, which takes this result as an input: whatever masks the
    // fault also masks the alarm. A forced demand alone leaves OVRD_FLT at 0 and sets OVRD_ALM, so
    // faults still show during forcing.
    OVRD_FLT::OR.set(blk::or_gate({r::CNFG_TAJ::TAJ11_NOT_USED::NOT.raw(), OVRD_FLT::IN_2.raw(),
                                   r::SHUTDOWNS::PWR_UP_OVRD::ONE_SHOT.raw()}));
    OVRD_ALM::OR.set(
        blk::or_gate({OVRD_FLT::OR.raw(), r::_ub100::FORCE_ACTIVE::B_NAME.raw(), OVRD_ALM::IN_3.raw()}));
}
}  // namespace KC_TAJ11

namespace KC_TAJ12 {
void ratiolim_taj12() {
    // Same logic and order as for TAJ11, but the fault override is called OVRD on this sheet and
    // the force flag comes from _ub101.
    OVRD::OR.set(blk::or_gate({r::CNFG_TAJ::TAJ12_NOT_USED::NOT.raw(), OVRD::IN_2.raw(),
                               r::SHUTDOWNS::PWR_UP_OVRD::ONE_SHOT.raw()}));
    OVRD_ALM::OR.set(blk::or_gate({OVRD::OR.raw(), r::_ub101::FORCE_ACTIVE::B_NAME.raw(), OVRD_ALM::IN_3.raw()}));
}
}  // namespace KC_TAJ12

}  // namespace app
