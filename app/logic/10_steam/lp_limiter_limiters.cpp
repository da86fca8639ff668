// LP valve limiter: snap position (10 ms), commands and position ramp (80 ms), limits, rates,
// step outputs and the chart LPLM (160 ms). The 80 ms steps see the 160 ms results of the
// previous 160 ms pass and vice versa.
#include <array>
#include <initializer_list>

#include "appgen/sheets/IFACE_IN_VLV.h"
#include "appgen/sheets/IFACE_OUT_VLV.h"
#include "appgen/sheets/LPLM.h"
#include "appgen/sheets/LP_LIMTER.h"
#include "app/logic/10_steam/limiters_family.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::LP_LIMTER {

namespace {
// The tables hold handles, not values, so one constant table serves each pass. kLower and kRaise
// run through the same contact_path and differ only in their blocks and in the contact and resets
// passed at the call.
const limiters::ContactPath kLower{&PLS_LW::blk, &CLS_LTCH_D::blk, VLV_LMT_CL::AND};
const limiters::ContactPath kRaise{&PLS_RW::blk, &OPN_LTCH_D::blk, VLV_LMT_OP::AND};
// The initialisers follow the member order of Entered. Many neighbours have the same type, so two
// swapped handles would still compile and would quietly cross, for example, the minimum and
// maximum checks.
const limiters::Entered kEntered{&ENTR_LP_LIM_SP::blk, ENTR_LP_LIM_SP::ENBL_ENTER, SAMPLE_Z::ZMINUS1_B,
                                 ENTR_SP_Z::ZMINUS1, SP_MIN::A_COMPARE, SP_MIN::A_EQUAL, SP_BLW_MIN::AND,
                                 SP_MAX::A_COMPARE, SP_MAX::A_EQUAL, SP_ABV_MAX::AND, INVALID_SP::OR,
                                 NOT_LIMITED::NOT, GOTO_CMD::AND, &H_SER_OK::blk, 0.5f,
                                 H_SER_LAT::LATCH_R, H_SER_Z::ZMINUS1_B, ENTR_LP_LIM_SP_A_SW::A_SW};
}  // namespace

// The snap position: the LP shutdown demand less the snap margin, not below the LP minimum.
void limiters_lp_snap_position() {
    namespace r = rd::R10;
    // With a demand of 60, a margin IN_2 of 5 and an LP minimum of 10, the snap position is 55.
    // With a demand of 12 the difference is 7, and the maximum on the next line lifts it to 10.
    LP_SNAP_POS::SUBTRACT.set(r::IFACE_OUT_VLV::LP_SD_LSS::A_NAME.get() - LP_SNAP_POS::IN_2.get());
    LP_SNAP_POS_LIM::A_MAX.set(blk::max_of({LP_SNAP_POS::SUBTRACT.get(), r::IFACE_IN_VLV::LP_LIM_MIN::A_NAME.get()}));
}

// Snap, forced close and the raise/lower commands. A snap (loss of speed control on extraction
// only, the off-map pulse or the manual-disable pulse) drives the limiter at once to the snap
// position and holds it there for the cause plus 0.08 s.
void limiters_lp_commands() {
    namespace r = rd::R80;
    blk::one_shot(SNAP_OS::blk, r::LP_LIMTER::OFF_MAP_OPEN_LP::AND.raw(), SNAP_OS::DLY_TIME.get(), 0, blk::DT_R80);
    // The off-map pulse counts only where automatic enabling is configured. Otherwise this switch
    // gives 0, and the pulse made from MANUAL_EXT_DISABLE below, which needs NO_AUTO_ENBL, takes
    // its place.
    EXT_DSBL_LP_SNAP::B_SW.set(blk::select2(r::CNFG_EXTRACT::USE_AUTO_ENBL::OR.raw(), SNAP_OS::ONE_SHOT.raw(), 0));
    MANUAL_EXT_DISABLE::AND.set(r::CNFG_EXTRACT::NO_AUTO_ENBL::AND.get() && r::LPLM::A02_STEP::SFC_STEP.get() &&
                                r::LP_LIMTER::LP_LIM_NOT_DELAY::DELAY.get() && LP_LIM_NOT_MAX_Z::ZMINUS1_B.get());
    blk::one_shot(SNAP_OS_MAN::blk, MANUAL_EXT_DISABLE::AND.raw(), SNAP_OS_MAN::DLY_TIME.get(), 0, blk::DT_R80);
    EXT_DSBL_OR_LST_SPD::OR.set(EXT_DSBL_LP_SNAP::B_SW.get() || r::LP_LIMTER::SPD_LOST::AND.get() ||
                                SNAP_OS_MAN::ONE_SHOT.get());
    OR_FRC::OR.set(r::IFACE_IN_VLV::ANY_SD::B_NAME.get() || r::LP_LIMTER::OFF::B_NAME.get() ||
                   EXT_DSBL_OR_LST_SPD::OR.get());
    // GOTO_SD is used three times: it requests lowering in LOWER, picks the target in MIN_POS and
    // picks kForcedRate in limiters_lp_position. A change to its conditions therefore moves
    // request, target and speed together.
    GOTO_SD::AND.set(OR_FRC::OR.get() && r::HP_LIMTER::NOT_IN_PSW::NOT.get());

    const int32_t dsbl_di = r::RMT_LOCAL::DSBL_DI::NOT.raw();
    const int32_t nsd = r::LP_LIMTER::NSD::B_NAME.raw();
    const bool manual = r::LP_LIMTER::MANUAL::B_NAME.get();
    IFACE_IN_VLV::LP_VLIM_LWR::B_NAME.set(r::IFACE_IN_VLV::LP_RSE_LWR::OUT_2.get());
    CLOSE::OR.set(r::MOD_BW::BW_CMD::SEL_65.get() || CLOSE::IN_2.get() || IFACE_IN_VLV::LP_VLIM_LWR::B_NAME.get());
    blk::delay_timer(DI_LWR_DLY::blk, r::BI_MUX::LP_VLV_LIM_CLOSE::B_NAME.raw(), DI_LWR_DLY::DLY_TIME.get(),
                     DI_LWR_DLY::NEG_DTIME.get(), blk::DT_R80);
    // The delayed contact serves both as the edge source and as the held signal, so a closure
    // shorter than DLY_TIME neither sets the latch nor lowers the limiter. The latch is reset by
    // the pulse of the opposite direction, by the disabled contact inputs and by the normal
    // shutdown step.
    limiters::contact_path(kLower, DI_LWR_DLY::DELAY.raw(), DI_LWR_DLY::DELAY.raw(),
                           {r::LP_LIMTER::RSE_PLS::B_ACTION.raw(), dsbl_di, nsd});
    CLS_LMTR::OR.set(CLOSE::OR.get() || VLV_LMT_CL::AND.get());
    // Only the operator's commands are gated by the manual step. The other terms of LOWER come
    // from protection, the stop logic and the chart steps, and they act whatever the state of
    // `manual`.
    CLS_LMTR_AND::AND.set(CLS_LMTR::OR.get() && manual);
    LOWER::OR.set(GOTO_SD::AND.get() || r::CNTRL_STOP::CLS_LP_LMTR::AND.get() || CLS_LMTR_AND::AND.get() ||
                  r::LP_LIMTER::AUTO_ENABLE_SW::NO.get() || r::LP_LIMTER::EXT_ADM_PV_FAIL::NO.get() ||
                  r::LP_LIMTER::NSD_ACTIVE::NC.get());

    // The timer's drop-out time keeps the snap target selected for a moment after the cause has
    // gone. Without it the target would change in the very pass in which the cause clears.
    blk::delay_timer(HOLD_SNAP_VAL::blk, EXT_DSBL_OR_LST_SPD::OR.raw(), HOLD_SNAP_VAL::DLY_TIME.get(),
                     HOLD_SNAP_VAL::NEG_DTIME.get(), blk::DT_R80);
    // This target matters only while GOTO_SD is on. A snap cause gives the snap position, while a
    // shutdown or the off step alone leaves the timer off and gives 0.
    SNAP_OR_MIN_POS::A_SW.set(
        blk::select2(HOLD_SNAP_VAL::DELAY.raw(), r::LP_LIMTER::LP_SNAP_POS_LIM::A_MAX.get(), 0.0f));
    // Any lowering that is not forced stops at the LP minimum. With a snap position of 55 and a
    // minimum of 10, a snap aims at 55, a plain shutdown at 0 and an operator's lower command at
    // 10.
    MIN_POS::A_SW.set(
        blk::select2(GOTO_SD::AND.raw(), SNAP_OR_MIN_POS::A_SW.get(), r::IFACE_IN_VLV::LP_LIM_MIN::A_NAME.get()));

    IFACE_IN_VLV::LP_VLIM_RSE::B_NAME.set(r::IFACE_IN_VLV::LP_RSE_LWR::OUT_1.get());
    OPEN::OR.set(IFACE_IN_VLV::LP_VLIM_RSE::B_NAME.get() || r::MOD_BW::BW_CMD::SEL_64.get() || OPEN::IN_3.get());
    const int32_t opn_contact = r::BI_MUX::LP_VLV_LMT_OPEN::B_NAME.raw();
    // Unlike the lower contact, the raise contact is used without a delay. Its latch is reset by
    // LWR_PLS, which limiters_lp_limits makes from CLS_LMTR, so a new lower command ends a raise
    // in progress once the 160 ms result reaches this step.
    limiters::contact_path(kRaise, opn_contact, opn_contact, {r::LP_LIMTER::LWR_PLS::B_ACTION.raw(), dsbl_di, nsd});
    OPN_LMTR::OR.set(OPEN::OR.get() || VLV_LMT_OP::AND.get());
    AND_RAISE::AND.set(OPN_LMTR::OR.get() && manual);
    RAISE::OR.set(r::LP_LIMTER::AUTO_STROKE::B_NAME.get() || AND_RAISE::AND.get() ||
                  r::LP_LIMTER::AUTO_ENABLE_SW::NC.get() || r::LP_LIMTER::NSD_ACTIVE::NO.get() ||
                  r::LP_LIMTER::EXT_ADM_PV_FAIL::NC.get());
}

// The entered position (valid from the LP minimum to the LP maximum) and the position ramp.
void limiters_lp_position() {
    namespace r = rd::R80;
    const float lim_max = r::IFACE_IN_VLV::LP_LIM_MAX::A_NAME.get();
    // The LP limits passed here also bound the ramp's targets, so an accepted go-to cannot aim
    // above `lim_max`. The call comes before the ramp arrays are built because it updates
    // INVALID_SP, the go-to latch and the held target that they use.
    limiters::entered_position(kEntered, r::IFACE_IN_VLV::LP_LIM_MIN::A_NAME.get(), lim_max,
                               r::IFACE_IN_VLV::LP_TUNED_OK::B_NAME.raw());
    PRE_START::AND.set(r::LP_LIMTER::AUTO_STROKE::B_NAME.get() && r::CALMODE::NOTCALMODE::B_NAME.get() &&
                       r::LOAD::NOT_COMPLE::NOT.get());
    USE_FAST::OR.set(PRE_START::AND.get() || r::LP_LIMTER::LP_TO_MIN::AND.get());
    // `sel` and `sp` are paired by index: lower with MIN_POS, raise with the maximum, the go-to
    // latch with the held entry. An entry moved in one array has to move in the other.
    const std::array<int32_t, 4> sel{LOWER::OR.raw(), LP_RAMP::P_SEL_2.raw(), RAISE::OR.raw(), H_SER_LAT::LATCH_R.raw()};
    const std::array<float, 4> sp{MIN_POS::A_SW.get(), LP_RAMP::P_SP_2.get(), lim_max, ENTR_LP_LIM_SP_A_SW::A_SW.get()};
    // The rates have their own selects, paired by index with `rate` and not with `sel`. The go-to
    // latch stands last in both sets, so an entered position is approached at the entered rate;
    // the slow rate is handed to the ramp separately.
    const std::array<int32_t, 4> rate_sel{GOTO_SD::AND.raw(), USE_FAST::OR.raw(), r::LP_LIMTER::NSD::B_NAME.raw(),
                                          H_SER_LAT::LATCH_R.raw()};
    // At kForcedRate one 80 ms pass allows 32500 × 0.08 = 2600 %, far more than the full travel,
    // so a forced move arrives in a single pass.
    const std::array<float, 4> rate{limiters::kForcedRate, r::IFACE_IN_VLV::LP_FST_RATE::A_NAME.get(),
                                    r::LP_LIMTER::TRACK_RATE::HSS_BUS.get(), r::LP_LIMTER::ENTRD_RATE::SAMP_TUNE.get()};
    blk::ramp(LP_RAMP::blk, sel, sp, rate_sel, rate, r::IFACE_IN_VLV::LP_SLOW_RATE::A_NAME.get(), blk::DT_R80);
    IFACE_OUT_VLV::LP_LMT::A_NAME.set(LP_RAMP::RAMP.get());
}

void limiters_lp_tags() {
    IFACE_OUT_VLV::INVALID_LP_SP::B_NAME.set(INVALID_SP::OR.get());
    IFACE_OUT_VLV::LP_LMT_NOT_MIN::NOT.set(!IFACE_OUT_VLV::LP_LMT_AT_MIN::B_NAME.get());
}

// Limits, rates, the lower pulse and what each chart step asks of the limiter. The steps A02B,
// A03 and A04 raise or lower it as the admission map, the decoupling and the failed-value
// setting say.
void limiters_lp_limits() {
    namespace r = rd::R160;
    const float lag = r::LP_LIMTER::RAMP_LAG::LAG.get();
    const float lim_max = IFACE_IN_VLV::LP_LIM_MAX::A_NAME.get();
    const float lim_min = IFACE_IN_VLV::LP_LIM_MIN::A_NAME.get();
    // AT_MAX and AT_MIN judge the lagged position RAMP_LAG, whereas OR_MAX further down judges the
    // ramp itself. The two can disagree for a while when the ramp has just reached or left a
    // limit.
    blk::real_compare(CP_MAX::A_COMPARE.addr(), CP_MAX::A_EQUAL.addr(), lag, lim_max, 0.0f);
    AT_MAX::OR.set(CP_MAX::A_COMPARE.get() || CP_MAX::A_EQUAL.get());
    blk::real_compare(CP_MIN::A_COMPARE.addr(), CP_MIN::A_EQUAL.addr(), lag, lim_min, 0.0f);
    CP_LT_MIN::NOT.set(!CP_MIN::A_COMPARE.get());
    // A position below the minimum also counts as at minimum, as after a forced close to 0. With a
    // minimum of 10, positions of 9 and 10 set AT_MIN and 11 does not.
    AT_MIN::OR.set(CP_LT_MIN::NOT.get() || CP_MIN::A_EQUAL.get());
    blk::real_compare(CP_MX_STR::A_COMPARE.addr(), CP_MX_STR::A_EQUAL.addr(), r::LP_LIMTER::LP_RAMP::RAMP.get(),
                      lim_max, 0.0f);
    OR_MAX::OR.set(CP_MX_STR::A_COMPARE.get() || CP_MX_STR::A_EQUAL.get());
    // The drop-out time is 0, so DLY_MAX needs the ramp to stay at the maximum for the whole
    // DLY_TIME and falls as soon as the ramp leaves it.
    blk::delay_timer(DLY_MAX::blk, OR_MAX::OR.raw(), DLY_MAX::DLY_TIME.get(), 0.0f, blk::DT_R160);

    FASTER_R::ADD.set(IFACE_IN_VLV::LP_SLOW_RATE::A_NAME.get() + 1.0f);
    const bool ext_only = r::IFACE_OUT_RATIO::EXTRACTION_ONLY::B_NAME.get();
    FULL_DCPL_EXT::AND.set(r::IFACE_OUT_VLV::FULL_DCPL_P_CNTRL::B_NAME.get() && ext_only);
    blk::delay_timer(LP_LIM_NOT_DELAY::blk, r::IFACE_OUT_RATIO::LP_LIM_NOT_CNTL::NOT.raw(),
                     LP_LIM_NOT_DELAY::DLY_TIME.get(), 0.0f, blk::DT_R160);
    // In decoupled mode the on-ratio signal is replaced by full decoupling on an extraction-only
    // turbine; in the other modes it passes through unchanged.
    ON_RATIO_B_SW::B_SW.set(blk::select2(r::IFACE_OUT_EXT_DMD::F_DECUP_MODE::B_NAME.raw(), FULL_DCPL_EXT::AND.raw(),
                                         r::IFACE_OUT_RATIO::ON_RATIO::B_NAME.raw()));
    // LP_TO_MIN does not lower the limiter by itself. It feeds USE_FAST in limiters_lp_position,
    // so it only makes the move requested by the A02B step run at the fast rate.
    LP_TO_MIN::AND.set(LPLM::A02B_STEP::SFC_STEP.get() && ON_RATIO_B_SW::B_SW.get() &&
                       r::CNFG_EXTRACT::USE_AUTO_ENBL::OR.get());
    // The pulse gives one reset of the raise latch per lower command. A steady level would keep
    // that latch reset for as long as the lower command stood.
    blk::action(LWR_PLS::blk, blk::Q_P, r::LP_LIMTER::CLS_LMTR::OR.raw(), {}, 0.0f, blk::DT_R160);

    // These copies of the chart's step flags are how the chart steers the limiter: OFF forces it
    // closed, MANUAL admits the operator's commands, AUTO_STROKE raises it, and the remaining
    // three go through the switches below.
    OFF::B_NAME.set(LPLM::A00_STEP::SFC_STEP.get());
    MANUAL::B_NAME.set(LPLM::A01_STEP::SFC_STEP.get());
    AUTO_STROKE::B_NAME.set(LPLM::A02_STEP::SFC_STEP.get());
    AUTO_ENABLE::B_NAME.set(LPLM::A02B_STEP::SFC_STEP.get());
    NSD::B_NAME.set(LPLM::A03_STEP::SFC_STEP.get());
    EXT_ADM_PV_FLD::B_NAME.set(LPLM::A04_STEP::SFC_STEP.get());
    // NC raises the limiter, NO lowers it.
    blk::swap_switch<int32_t>(AUTO_ENABLE_SW::NC.addr(), AUTO_ENABLE_SW::NO.addr(),
                              IFACE_OUT_VLV::ANY_ADM_MAP_USED::AND.raw(), AUTO_ENABLE::B_NAME.raw(), 0);
    // The second input is 0, so an inactive step gives neither a raise nor a lower, and an active
    // one gives exactly one of them.
    blk::swap_switch<int32_t>(EXT_ADM_PV_FAIL::NC.addr(), EXT_ADM_PV_FAIL::NO.addr(),
                              r::IFACE_IN_EXT::PV_FLD_LP_MAX::AND.raw(), EXT_ADM_PV_FLD::B_NAME.raw(), 0);
    // These outputs are wired the other way round from the two switches above:
    // limiters_lp_commands takes NSD_ACTIVE::NC into LOWER and NSD_ACTIVE::NO into RAISE.
    blk::swap_switch<int32_t>(NSD_ACTIVE::NC.addr(), NSD_ACTIVE::NO.addr(), IFACE_OUT_VLV::NO_ADM_MAP::B_NAME.raw(),
                              NSD::B_NAME.raw(), 0);
}

// The admission-map flags (a full-decoupling admission turbine has none), the entered rate,
// reloaded from the slow rate at power-up unless changes are held, and the chart text.
void limiters_lp_rates() {
    namespace r = rd::R160;
    // Without any admission turbine `no_map` is false, so ADM_MAP_USED is true although no map
    // applies. ANY_ADM_MAP_USED therefore tests for an admission turbine again; use that flag to
    // ask whether a map is really in play.
    const bool no_map = r::IFACE_OUT_RATIO::ANY_ADM_TURB::B_NAME.get() && r::IFACE_OUT_EXT_DMD::F_DECUP_MODE::B_NAME.get();
    LPLM::LP_LIM_0_AT_RST::B_NAME.set(no_map);
    IFACE_OUT_VLV::NO_ADM_MAP::B_NAME.set(no_map);
    IFACE_OUT_VLV::ADM_MAP_USED::NOT.set(!no_map);
    IFACE_OUT_VLV::ANY_ADM_MAP_USED::AND.set(r::IFACE_OUT_RATIO::ANY_ADM_TURB::B_NAME.get() &&
                                             IFACE_OUT_VLV::ADM_MAP_USED::NOT.get());
    // This has to be worked out before the tunable below, which takes it as its reload request.
    // While HOLD_LP_CHANGES is set the request is 0, and the operator's rate survives a power-up.
    H_V2_ENT_S::B_SW.set(
        blk::select2(IFACE_IN_VLV::HOLD_LP_CHANGES::B_NAME.raw(), 0, r::RESET::PWR_UP_RST::ONE_SHOT.raw()));
    const blk::TunableSample<float> reload{IFACE_IN_VLV::LP_SLOW_RATE::A_NAME.get(), H_V2_ENT_S::B_SW.raw(),
                                           limiters::kEnteredRateLo, limiters::kEnteredRateHi};
    blk::tunable(ENTRD_RATE::blk, limiters::kEnteredRateLo, limiters::kEnteredRateHi, 0, AllRgExecutedwMMM, &reload);
    IFACE_OUT_VLV::ENTRD_LP_RATE::A_NAME.set(ENTRD_RATE::SAMP_TUNE.get());
    static constexpr const char* kTexts[] = {"Manual Stroke", "Automatic Start Stroke", "Automatic Enable Stroke",
                                             "Normal SD"};
    // Each flag belongs to the text at the same index in kTexts, so a step added here needs its
    // text at the same place.
    const std::array<int32_t, 4> in{LPLM::A01_STEP::SFC_STEP.raw(), LPLM::A02_STEP::SFC_STEP.raw(),
                                    LPLM::A02B_STEP::SFC_STEP.raw(), LPLM::A03_STEP::SFC_STEP.raw()};
    blk::bool_to_text(IFACE_OUT_VLV::V2_LIMITER_SEQ::B_TO_STR.addr()->c, IFACE_OUT_VLV::V2_LIMITER_SEQ::MSG_SEL.addr(),
                      in, kTexts, "OFF");
}

}  // namespace app::LP_LIMTER

namespace app::LPLM {

namespace {
// The span points into the caller's braced list, which lives only until the call ends, so it may
// be used during the call but not kept. `blocking` holds the signals that hold the condition back;
// `d_time` matters for time-limited conditions such as A00_C4.
void cond(const blk::ActionBlock& b, int32_t qualifier, bool in, std::initializer_list<int32_t> blocking,
          float d_time = 0.0f) {
    blk::action(b, qualifier, in ? 1 : 0, std::span<const int32_t>(blocking.begin(), blocking.size()), d_time,
                blk::DT_R160);
}
// `conds` lists the ways out of the step. The condition blocks have to run before this call so
// that the step sees their results from the same pass.
void step(const blk::SfcStepBlock& b, std::initializer_list<int32_t> conds) {
    blk::sfc_step(b, std::span<const int32_t>(conds.begin(), conds.size()), blk::DT_R160);
}
}  // namespace

// The on-ratio drop-out delay (none at a forced load rejection) and the mode-0 pick-up delay.
void limiters_lp_chart_delays() {
    namespace r = rd::R10;
    // The drop-out time is chosen before ON_RATIO_DLY runs, so a forced load rejection takes
    // effect on the ratio signal in the same pass.
    LOAD_REJECT_DELAY::A_SW.set(
        blk::select2(r::LOAD_REJECT::FORCE::LATCH_R.raw(), LOAD_REJECT_DELAY::NO.get(), LOAD_REJECT_DELAY::NC.get()));
    blk::delay_timer(MODE_0_ENABLED::blk, r::IFACE_IN_VLV::MODE_0_ENABLED::B_NAME.raw(), MODE_0_ENABLED::DLY_TIME.get(),
                     0.0f, blk::DT_R10);
    blk::delay_timer(ON_RATIO_DLY::blk, r::IFACE_OUT_RATIO::ON_RATIO::B_NAME.raw(), ON_RATIO_DLY::DLY_TIME.get(),
                     LOAD_REJECT_DELAY::A_SW.get(), blk::DT_R10);
}

// Step A00 (off): an automatic start stroke when the speed chart enters its first step (unless
// the limiter is held at 0 at reset), operator control on any command, or the automatic enable
// stroke during the first 0.48 s of that step on a decoupled admission turbine.
void limiters_lp_chart_off() {
    namespace r = rd::R160;
    // limiters_lp_chart reads R_L and R_L_OR too, so this function has to run first for the chart
    // to see the commands of the current pass. R_L holds only raise and lower; R_L_OR adds the
    // go-to pulse.
    R_L::OR.set(r::LP_LIMTER::CLS_LMTR::OR.get() || r::LP_LIMTER::OPN_LMTR::OR.get());
    R_L_OR::OR.set(R_L::OR.get() || r::LP_LIMTER::H_SER_OK::ONE_SHOT.get());
    const bool spdc_a00 = r::SPDC::A00_STEP::SFC_STEP.get();
    // The pulse qualifier makes this act on entry to the speed chart's step only. If the limiter
    // chart comes back to A00 later while that step is still active, no second start stroke
    // begins.
    cond(A00_C2::blk, blk::Q_P, spdc_a00, {LP_LIM_0_AT_RST::B_NAME.raw(), A00_C2::RST_2.raw()});
    cond(A00_C3::blk, blk::Q_N, R_L_OR::OR.get(), {});
    // The limited qualifier ends the condition after D_TIME even if the speed chart stays in its
    // step. Its output also holds back A02B_C4 in limiters_lp_chart.
    cond(A00_C4::blk, blk::Q_L, spdc_a00,
         {r::IFACE_OUT_RATIO::EXTRACTION_ONLY::B_NAME.raw(), r::IFACE_OUT_EXT_DMD::NOT_F_DECUP::NOT.raw()},
         A00_C4::D_TIME.get());
    step(A00_STEP::blk, {A00_C2::B_ACTION.raw(), A00_C3::B_ACTION.raw(), A00_C4::B_ACTION.raw()});
}

// For each step the conditions are worked out first and the step is run last. The shutdown signals
// go straight into the step lists, without a condition block, so nothing in a blocking list can
// hold them back.
void limiters_lp_chart() {
    namespace r = rd::R160;
    const int32_t any_sd = r::IFACE_IN_VLV::ANY_SD::B_NAME.raw();
    const int32_t norm_sd = r::IFACE_IN_VLV::SD_SEQ_NORM_SD::B_NAME.raw();
    const int32_t seq_rst = r::IFACE_IN_VLV::STRT_SEQ_RST::B_NAME.raw();
    const int32_t no_map = LP_LIM_0_AT_RST::B_NAME.raw();
    const int32_t r_l = R_L::OR.raw();
    const int32_t ratio_active = r::IFACE_IN_VLV::RATIO_LIM_ACTIVE::B_NAME.raw();
    const int32_t man_p = r::IFACE_IN_EXT::PV_FLD_MAN_P::B_NAME.raw();
    const bool pv_flt = r::IFACE_IN_EXT::EXT_ADM_PV_FLT::B_NAME.get();
    const bool user = R_L_OR::OR.get();
    // Read before A01_STEP runs below, so the operator exits of A02, A02B and A04 all judge the
    // same state, that of the start of the pass.
    const int32_t in_a01 = A01_STEP::SFC_STEP.raw();

    // A01 operator control.
    cond(A01_C3::blk, blk::Q_P, seq_rst == 1, {no_map, A01_C3::RST_3.raw()});
    // The start pulse is refused in the listed start phases and modes. CP_DEV comes from
    // hpvalve_speed_dev and also refuses it while the speed is well below its reference. A02_STEP
    // is still its value from before this pass, as that step runs later.
    cond(A01_C4::blk, blk::Q_N, r::START::V1_STRT::ONE_SHOT.get(),
         {r::IFACE_IN_VLV::STRT_SEQ_CMPL::B_NAME.raw(), r::IFACE_IN_VLV::STRT_SEQ_OVSPD::B_NAME.raw(),
          r::IFACE_IN_VLV::STRT_SEQ_OVSPD_RST::B_NAME.raw(), r::IFACE_IN_VLV::STRT_SEQ_RUN_BK::B_NAME.raw(),
          r::START::SEMI_AUTO::AND.raw(), r::START::MAN_START::B_NAME.raw(), A02_STEP::SFC_STEP.raw(),
          r::SPD_REF::CP_DEV::A_COMPARE.raw(), no_map});
    cond(A01_C5::blk, blk::Q_N, r::LPLM::RATIO_LIM_ACT_CMD::B_SW.get(),
         {r_l, r::CNFG_EXTRACT::NO_AUTO_ENBL::AND.raw(), IFACE_OUT_VLV::ANY_ADM_MAP_USED::AND.raw(), A01_C5::RST_4.raw()});
    cond(A01_C6::blk, blk::Q_N, r::LPLM::EXT_OFF_B_ACTION::B_ACTION.get(),
         {ratio_active, r_l, r::EXT_ENBL::LP_AUTO_ABORT::ONE_SHOT.raw(), r::IFACE_OUT_RATIO::ANY_ADM_TURB::B_NAME.raw()});
    // A pulse on the failure's rising edge, as in A02 and A02B: the chart leaves once per failure.
    // An operator who takes control back from A04 is not thrown out again by a failure that still
    // stands.
    cond(A01_C7::blk, blk::Q_P, pv_flt, {man_p});
    step(A01_STEP::blk, {any_sd, norm_sd, A01_C3::B_ACTION.raw(), A01_C4::B_ACTION.raw(), A01_C5::B_ACTION.raw(),
                         A01_C6::B_ACTION.raw(), A01_C7::B_ACTION.raw()});
    // A02 automatic start stroke.
    cond(A02_C3::blk, blk::Q_N, user, {in_a01});
    cond(A02_C4::blk, blk::Q_N, ZATMAX::ZMINUS1_B.get(), {A02_C4::RST_1.raw()});
    cond(A02_C5::blk, blk::Q_N, ratio_active == 1, {A02_C5::RST_1.raw()});
    cond(A02_C6::blk, blk::Q_P, pv_flt, {man_p});
    step(A02_STEP::blk, {any_sd, norm_sd, A02_C3::B_ACTION.raw(), A02_C4::B_ACTION.raw(), A02_C5::B_ACTION.raw(),
                         A02_C6::B_ACTION.raw()});
    // A02B automatic enable stroke.
    cond(A02B_C3::blk, blk::Q_N, user, {in_a01});
    // A00_C4 can start this stroke, so it blocks this exit while it is on. Otherwise a limit
    // signal already present could end the stroke as it begins.
    cond(A02B_C4::blk, blk::Q_N, r::LPLM::LP_RAMP_P_LIM_SW::B_SW.get() || A02B_C4::IN_2.get(),
         {A00_C4::B_ACTION.raw(), A02B_C4::RST_2.raw()});
    cond(A02B_C5::blk, blk::Q_N, r::LPLM::RATIO_LIM_OFF_AND::AND.get(), {A02B_C5::RST_1.raw()});
    cond(A02B_C6::blk, blk::Q_P, pv_flt, {man_p});
    step(A02B_STEP::blk, {any_sd, norm_sd, A02B_C3::B_ACTION.raw(), A02B_C4::B_ACTION.raw(), A02B_C5::B_ACTION.raw(),
                          A02B_C6::B_ACTION.raw()});
    // A03 normal shutdown.
    blk::delay_timer(DLY::blk, A00_STEP::SFC_STEP.raw(), DLY::DLY_TIME.get(), DLY::NEG_DTIME.get(), blk::DT_R160);
    NOT_NSD::NOT.set(norm_sd == 0);
    // The normal shutdown signal must stay off for the whole DLY_TIME before DLY_OFF lets A03_C4
    // end the step, so a short drop-out of the signal does not end it.
    blk::delay_timer(DLY_OFF::blk, NOT_NSD::NOT.raw(), DLY_OFF::DLY_TIME.get(), 0.0f, blk::DT_R160);
    cond(A03_C3::blk, blk::Q_N, seq_rst != 0 || r::IFACE_IN_VLV::SD_SEQ_SD::B_NAME.get(), {});
    cond(A03_C4::blk, blk::Q_N,
         r::SPDC::A02ASTEP::SFC_STEP.get() || r::IFACE_IN_VLV::STRT_SEQ_TO_IDL1::B_NAME.get() ||
             r::IFACE_IN_VLV::STRT_SEQ_AT_IDL1::B_NAME.get() || DLY_OFF::DELAY.get(),
         {norm_sd, seq_rst});
    // `norm_sd` is not a way out here, unlike in A01, A02, A02B and A04, because it is the
    // condition this step serves; a full shutdown still is.
    step(A03_STEP::blk, {any_sd, A03_C3::B_ACTION.raw(), A03_C4::B_ACTION.raw()});
    // A04 process value failed.
    cond(A04_C3::blk, blk::Q_N, user, {in_a01});
    // The pulse comes when the failure clears, so a recovered signal ends the step without an
    // operator command unless PV_FLD_MAN_P blocks it.
    cond(A04_C4::blk, blk::Q_P, r::LPLM::EXT_ADM_PV_FLT_NOT::NOT.get(), {man_p});
    step(A04_STEP::blk, {any_sd, norm_sd, A04_C3::B_ACTION.raw(), A04_C4::B_ACTION.raw()});
}

}  // namespace app::LPLM
