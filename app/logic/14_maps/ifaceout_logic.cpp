// Small control blocks between the interface sheets and the controllers: the extraction
// enable pulses and feedback inversion, the HP manual demand ramp and the LP limiter flag (10 ms
// group), the inlet no-fault flag (20 ms), the idle/rated pulses (80 ms) and the read-back flag
// (160 ms). Values of slower groups are those of their last release; timers add the group
// period once per pass in single precision.
#include <array>
#include <cstdint>

#include "appgen/sheets/EXT_ACTIVE.h"
#include "appgen/sheets/EXT_CTRL.h"
#include "appgen/sheets/EXT_DMD_ENBL.h"
#include "appgen/sheets/EXT_ENBL.h"
#include "appgen/sheets/HP_MAN_RAMP.h"
#include "appgen/sheets/IDLE_RATE.h"
#include "appgen/sheets/IDLE_RTD.h"
#include "appgen/sheets/IFACE_OUT_RATIO.h"
#include "appgen/sheets/IFACE_OUT_VLV.h"
#include "appgen/sheets/INL_ACTIVE.h"
#include "appgen/sheets/LP_DRIVER.h"
#include "appgen/sheets/RATIO_LIM.h"
#include "appgen/sheets/RATIO_MODE.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::EXT_ENBL {
namespace {
constexpr float kModePulse_s = 0.32f;    // enable pulses on entering extraction-control mode
constexpr float kDemandDelay_s = 0.16f;  // the first pulse's age that starts the second
constexpr float kFeedbackSpan_pct = 100.0f;
}  // namespace

void ifaceout_ext_enable() {
    namespace r = rd::R10;
    EXT_ACTIVE::EXT_NOT::NOT.set(!r::EXT_ACTIVE::USE_EXT::AND.get());
    EXT_ACTIVE::GEN_DIS::OR.set(
        ::blk::or_gate({r::IFACE_IN_EXT::GEN_BRKR::B_NAME.raw(), r::EXT_ACTIVE::GEN_OPEN_NOT_DIS::NOT.raw()}) != 0);

    const float fdbk = r::IFACE_IN_EXT::FEEDBACK::A_NAME.get();
    EXT_CTRL::INVRT_FDBK::SUBTRACT.set(::blk::subtract(kFeedbackSpan_pct, fdbk));
    EXT_CTRL::RMP_FBCK::A_SW.set(::blk::select2(r::EXT_CTRL::INRT_FDBK::OR.raw(), EXT_CTRL::INVRT_FDBK::SUBTRACT.get(), fdbk));

    // Drop-out only: follows a rising input at once, falls NEG_DTIME after it falls.
    ::blk::delay_timer(::app::EXT_DMD_ENBL::ACTIVE_HOLD::blk, r::IFACE_IN_EXT_DMD::EXT_ACTIVE::B_NAME.raw(), 0.0f,
                       ::app::EXT_DMD_ENBL::ACTIVE_HOLD::NEG_DTIME.get(), ::blk::DT_R10);
    ::app::EXT_DMD_ENBL::PV_FLT::AND.set(::blk::and_gate({::app::EXT_DMD_ENBL::ACTIVE_HOLD::DELAY.raw(),
                                                   r::IFACE_IN_EXT_DMD::EXT_ADM_PV_FLT::B_NAME.raw()}) != 0);

    ::blk::one_shot(RATIO_MODE::EXT_CTRL_MODE_ON_OS::blk, r::RATIO_MODE::EXT_CTRL_MODE::B_MUX_N_1.raw(), kModePulse_s, 0,
                    ::blk::DT_R10);
    IFACE_OUT_RATIO::EXT_CTRL_EN::B_NAME.set(RATIO_MODE::EXT_CTRL_MODE_ON_OS::ONE_SHOT.get());
    ::blk::delay_timer(EXT_CTRL_DMD_DLY::blk, IFACE_OUT_RATIO::EXT_CTRL_EN::B_NAME.raw(), kDemandDelay_s, 0.0f,
                       ::blk::DT_R10);
    ::blk::one_shot(EXT_CTRL_EN_OS::blk, EXT_CTRL_DMD_DLY::DELAY.raw(), kModePulse_s,
                    r::EXT_ENBL::BI_OFF_DELAY::DELAY.raw(), ::blk::DT_R10);
    EXT_DMD_ENBL::AND.set(
        ::blk::and_gate({EXT_CTRL_EN_OS::ONE_SHOT.raw(), r::IFACE_IN_EXT::EXT_ADM_PV_FLT::B_NAME.raw()}) != 0);
    LOAD_RJCT::AND.set(::blk::and_gate({r::LOAD_REJECT::FORCE::LATCH_R.raw(), LOAD_RJCT::IN_2.raw()}) != 0);
}
}  // namespace app::EXT_ENBL

namespace app::HP_MAN_RAMP {
namespace {
constexpr float kSoftDisableTarget_pct = 101.0f;   // one above the raise target: ramps the valve fully open
constexpr float kLowerTarget_pct = 0.0f;
constexpr float kRaiseTarget_pct = 100.0f;
}  // namespace

void ifaceout_hp_man_ramp() {
    namespace r = rd::R10;
    const int32_t disabled = r::MAN_ENBL::DISABLED::NOT.raw();
    SOFT_DIS_AND::AND.set(::blk::and_gate({disabled, r::IFACE_IN_HP_MAN::MAN_CTRL::B_NAME.raw()}) != 0);
    SOFT_DIS::B_NAME.set(SOFT_DIS_AND::AND.get());
    TRACK::B_NAME.set(disabled != 0);

    const std::array<int32_t, 5> sel{SOFT_DIS::B_NAME.raw(), TRACK::B_NAME.raw(), r::HP_MAN_RAMP::LOWER::B_ACTION.raw(),
                                     r::HP_MAN_RAMP::RAISE::B_ACTION.raw(), r::HP_MAN_RAMP::GOTO_CMD::B_ACTION.raw()};
    const std::array<float, 5> target{kSoftDisableTarget_pct, r::IFACE_OUT_VLV::HP_LSS_OUT::A_NAME.get(),
                                      kLowerTarget_pct, kRaiseTarget_pct,
                                      r::HP_MAN_RAMP::ENTR_SETPT_A_SW::A_SW.get()};
    // Soft-disable rate at position 1, else a jump when tracking, else the operator's rate.
    const std::array<int32_t, 2> rate_sel{SOFT_DIS::B_NAME.raw(), r::HP_MAN_RAMP::TRACK_OR::OR.raw()};
    const std::array<float, 2> rate{r::HP_MAN_RAMP::SOFT_DIS_RATE::MULTIPLY.get(), ::blk::RATE_OPEN};
    ::blk::ramp(MAN_DMD::blk, sel, target, rate_sel, rate, r::IFACE_IN_HP_MAN::MAN_RATE::A_NAME.get(), ::blk::DT_R10);
}
}  // namespace app::HP_MAN_RAMP

namespace app::RATIO_LIM {
void ifaceout_lp_limiter_select() {
    namespace r = rd::R10;
    const int32_t min_lp = r::RATIO_LIM::RATIO_LIM2::MIN_LP_LMT.raw();
    const int32_t max_lp = r::RATIO_LIM::RATIO_LIM2::MAX_LP_LMT.raw();
    const int32_t min_p = r::RATIO_LIM::RATIO_LIM2::MIN_P_LMT.raw();
    const int32_t ext_act = r::RATIO_LIM::EXT_LP_LMTR_ACT::A_COMPARE.raw();
    const int32_t adm_act = r::RATIO_LIM::ADM_LP_LMTR_ACT::A_COMPARE.raw();
    EXT_LP_LMTR_CTRL::AND.set(::blk::and_gate({min_lp, ext_act, r::RATIO_LIM::LMTR_NE_MIN::NOT.raw()}) != 0);
    EXT_LP_LMTR_CTRL1::AND.set(
        ::blk::and_gate({min_lp, ext_act, r::RATIO_LIM::EXT_LP_LMTR_ACT::A_EQUAL.raw(), min_p}) != 0);
    EXT_LP_LMTR_CTRL_OR::OR.set(::blk::or_gate({EXT_LP_LMTR_CTRL::AND.raw(), EXT_LP_LMTR_CTRL1::AND.raw()}) != 0);
    ADM_LP_LMTR_CTRL::AND.set(::blk::and_gate({max_lp, adm_act, r::RATIO_LIM::LIM_NE_MIN::NOT.raw()}) != 0);
    ADM_LP_LMTR_CTRL1::AND.set(
        ::blk::and_gate({max_lp, adm_act, r::RATIO_LIM::ADM_LP_LMTR_ACT::A_EQUAL.raw(), min_p}) != 0);
    ADM_LP_LMTR_CTRL_OR::OR.set(::blk::or_gate({ADM_LP_LMTR_CTRL::AND.raw(), ADM_LP_LMTR_CTRL1::AND.raw()}) != 0);

    const int32_t adm_turbine = r::IFACE_IN_VLV::ADM_EA_TURB::B_NAME.raw();
    LP_LIM_CTRL::B_SW.set(
        ::blk::select2(adm_turbine, ADM_LP_LMTR_CTRL_OR::OR.raw(), EXT_LP_LMTR_CTRL_OR::OR.raw()) != 0);
    IFACE_OUT_RATIO::LP_LMTR_CTRL::B_NAME.set(LP_LIM_CTRL::B_SW.get());

    // Under full decoupling the LP driver takes the turbine type's flag of the previous pass and
    // the ratio limiter no longer controls the LP valve.
    const int32_t decoupled = r::IFACE_OUT_EXT_DMD::F_DECUP_MODE::B_NAME.raw();
    const int32_t lp_ctrl = IFACE_OUT_RATIO::LP_LMTR_CTRL::B_NAME.raw();
    LP_DRIVER::TURB_TYPE::B_SW.set(::blk::select2(adm_turbine, r::LP_DRIVER::ADM_LP_LIM_Z::ZMINUS1_B.raw(),
                                                  r::LP_DRIVER::EXT_LP_LIM_Z::ZMINUS1_B.raw()) != 0);
    LP_DRIVER::LP_LMTR_CTRL_B_SW::B_SW.set(::blk::select2(decoupled, LP_DRIVER::TURB_TYPE::B_SW.raw(), lp_ctrl) != 0);
    LP_DRIVER::LP_LIM_CTRL::B_NAME.set(LP_DRIVER::LP_LMTR_CTRL_B_SW::B_SW.get());
    LP_DRIVER::LP_LIM_CTRL_B_SW::B_SW.set(::blk::select2(decoupled, 0, lp_ctrl) != 0);
    LP_DRIVER::RATIO_LIM_CNTRL::NOT.set(!LP_DRIVER::LP_LIM_CTRL_B_SW::B_SW.get());
    IFACE_OUT_VLV::LP_RL_CNTRL::B_NAME.set(LP_DRIVER::RATIO_LIM_CNTRL::NOT.get());
}
}  // namespace app::RATIO_LIM

namespace app::INL_ACTIVE {
void ifaceout_inl_no_fault() { INL_N_FLD::NOT.set(!rd::R20::IFACE_IN_INL::INL_PV_FLT::B_NAME.get()); }
}  // namespace app::INL_ACTIVE

namespace app::IDLE_RATE {
namespace {
// A one-pass pulse on the rising edge of `in` (qualifier P).
void pulse(const ::blk::ActionBlock& b, int32_t in) { ::blk::action(b, ::blk::Q_P, in, {}, 0.0f, ::blk::DT_R80); }
}  // namespace

void ifaceout_idle_rated() {
    namespace r = rd::R80;
    ::blk::reset_latch(RATED::LATCH_R.addr(), PLS_ON::B_ACTION.raw(), OR_DISABLE::OR.raw());
    const int32_t rated = RATED::LATCH_R.raw();
    RATE_LACT::NOT.set(rated == 0);
    IDLE::AND.set(::blk::and_gate({RATE_LACT::NOT.raw(), r::IFACE_IN_START::USE_IDLE_RATED::B_NAME.raw()}) != 0);
    const int32_t idle = IDLE::AND.raw();
    AND_TOILDE::AND.set(
        ::blk::and_gate({r::SPDC::A11_STEP::SFC_STEP.raw(), idle, r::IDLE_RTD::USE_IDLE::B_NAME.raw()}) != 0);
    AND_TORATD::AND.set(::blk::and_gate({r::SPDC::A07_STEP::SFC_STEP.raw(), rated}) != 0);
    pulse(IDLE_SH::blk, idle);
    OR_PLS_RP::OR.set(::blk::or_gate({BI_OFF::B_ACTION.raw(), r::MOD_BW::BW_CMD::SEL_12.raw(), OR_PLS_RP::IN_3.raw(),
                                      r::IFACE_IN_START::IR_DIS::B_NAME.raw()}) != 0);
    pulse(PLS_OFF::blk, OR_PLS_RP::OR.raw());
    // A command already in force is repeated as a pulse of its own.
    REPEAT_OFF::AND.set(::blk::and_gate({idle, PLS_OFF::B_ACTION.raw()}) != 0);
    IDLE_PLS::OR.set(::blk::or_gate({IDLE_SH::B_ACTION.raw(), REPEAT_OFF::AND.raw()}) != 0);
    OR_ATMIN::OR.set(::blk::or_gate({r::SPDC::A01_STEP::SFC_STEP.raw(), r::SPDC::A02_STEP::SFC_STEP.raw()}) != 0);
    REPEAT_ON::AND.set(::blk::and_gate({PLS_ON::B_ACTION.raw(), rated}) != 0);
    pulse(RATED_SH::blk, rated);
    RATED_PLS::OR.set(::blk::or_gate({REPEAT_ON::AND.raw(), RATED_SH::B_ACTION.raw()}) != 0);
    TOMIN_IR::AND.set(::blk::and_gate({OR_ATMIN::OR.raw(), idle}) != 0);
    IDLE_RTD::IDL_OR_RTD::OR.set(
        ::blk::or_gate({AND_TORATD::AND.raw(), AND_TOILDE::AND.raw(), TOMIN_IR::AND.raw()}) != 0);
}

void ifaceout_no_readback() { NO_RBACK::B_NAME.set(NOT_RBACK::NOT.get()); }
}  // namespace app::IDLE_RATE
