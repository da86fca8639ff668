// Raise and lower of the extraction/admission demand, and the cascade setpoint's fast-rate
// delays, step limits, slow selects, rates and the matching of the speed reference to the
// cascade demand.
#include "app/logic/10_steam/setpt_family.h"
#include "appgen/sheets/CASC_RATE.h"
#include "appgen/sheets/CASC_R_L.h"
#include "appgen/sheets/CASC_SETPT.h"
#include "appgen/sheets/EXT_DMD_R_L.h"
#include "appgen/sheets/IFACE_IN_EXT_DMD.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::EXT_DMD_R_L {

namespace {
namespace r = ::app::rd::R80;
namespace in = ::app::IFACE_IN_EXT_DMD;
constexpr float kDmdCommandHold = 60.0f;   // an operator raise/lower command lasts 60 s

// Here the operator commands are read straight from RSE_LWR, because setpt_dmd_lower forms them
// itself. As in the tag order, OUT_2 is lower and OUT_1 is raise.
const setpt::RaiseLower kDmdRl{
    {in::LWR::B_NAME, in::LWR_MOD::B_NAME, in::PWR_UP_RST::B_NAME, in::RSE_MOD::B_NAME, in::RSE::B_NAME,
     in::RSE_LWR::OUT_2, r::MOD_BW::BW_CMD::SEL_109, r::RESET::PWR_UP_RST::ONE_SHOT, r::MOD_BW::BW_CMD::SEL_110,
     in::RSE_LWR::OUT_1},
    {in::LWR_CONT::B_NAME, &DI_LWR_DLY::blk, DI_LWR_DLY::DELAY, DI_LWR_DLY::DLY_TIME, DI_LWR_DLY::NEG_DTIME,
     &PLS_L::blk, PLS_L::B_ACTION, &RST_LOW::blk, RST_LOW::B_ACTION, RST_LOW::RST_2},
    {in::RAISE_CONT::B_NAME, &DI_RSE_DLY::blk, DI_RSE_DLY::DELAY, DI_RSE_DLY::DLY_TIME, DI_RSE_DLY::NEG_DTIME,
     &PLS_R::blk, PLS_R::B_ACTION, &RST_RAISE::blk, RST_RAISE::B_ACTION, RST_RAISE::RST_2},
    RMT_LCL_L::AND, RMT_LCL_R::AND, LOWER::OR, RAISE::OR, LOWER::IN_3, RAISE::IN_3, AND_LOWER::AND, AND_RAISE::AND};
}  // namespace

// This is the first half of the demand commands. It also prepares what setpt_dmd_raise uses: the
// operator commands, contacts, copied tags, contact pulses and ENABLED_NOT. It must therefore run
// first in the pass.
void setpt_dmd_lower() {
    // Both operator commands are updated before copy_tags; after it, the tags would lag them by
    // one pass.
    blk::hmi_command(in::RSE_LWR::OUT_1.addr(), in::RSE_LWR::IN_1.addr(), in::RSE_LWR::st::TMR[0].addr(),
                     kDmdCommandHold, ::blk::DT_R80);
    blk::hmi_command(in::RSE_LWR::OUT_2.addr(), in::RSE_LWR::IN_2.addr(), in::RSE_LWR::st::TMR[1].addr(),
                     kDmdCommandHold, ::blk::DT_R80);
    // The contacts are written before contact_pulses, which takes these two tags through kDmdRl.
    in::LWR_CONT::B_NAME.set(r::BI_MUX::MAN_DMD_LWR::B_NAME.get());
    in::RAISE_CONT::B_NAME.set(r::BI_MUX::MAN_DMD_RSE::B_NAME.get());
    setpt::copy_tags(kDmdRl.tags);
    const bool gate = r::CNFG_EXT_DMD::USE_EXT_DMD::B_NAME.is1();
    if (gate) setpt::contact_pulses(kDmdRl);
    // Local raise and lower are given this inverse of remote demand control. setpt_dmd_raise
    // reuses the value, so both directions follow the same decision within a pass.
    ENABLED_NOT::NOT.set(!r::RMT_EXT_DMD_EN::RMTEXT_CTL::AND.get());
    setpt::lower_command(kDmdRl, gate, r::IFACE_IN_EXT_DMD::SEL_CONT::B_NAME.get(), ENABLED_NOT::NOT.get());
}

// Run after setpt_dmd_lower, whose ENABLED_NOT, AND_LOWER and PWR_UP_RST results are read here
// directly.
void setpt_dmd_raise() {
    setpt::raise_command(kDmdRl, r::CNFG_EXT_DMD::USE_EXT_DMD::B_NAME.is1(),
                         r::IFACE_IN_EXT_DMD::SEL_CONT::B_NAME.get(), ENABLED_NOT::NOT.get());
    EXT_BOTH::OR.set(AND_LOWER::AND.get() || in::PWR_UP_RST::B_NAME.get() || AND_RAISE::AND.get());
    EXT_FST_DL::A_NAME.set(r::IFACE_IN_EXT_DMD::FAST_RATE_DLY::A_NAME.get());
    // Each direction has its own delay, and the delay time is copied just before so that a changed
    // setting acts in this pass.
    blk::delay_timer(DI_EXT_LDL::blk, AND_LOWER::AND.raw(), EXT_FST_DL::A_NAME.get(), 0.0f, ::blk::DT_R80);
    blk::delay_timer(PNL_MD_RDL::blk, AND_RAISE::AND.raw(), EXT_FST_DL::A_NAME.get(), 0.0f, ::blk::DT_R80);
}

}  // namespace app::EXT_DMD_R_L

namespace app::CASC_R_L {

// The raise and lower permissives are read through r::, since they are formed outside this method.
// The two delay outputs are joined into FAST by setpt_casc_selects.
void setpt_casc_fast_rate() {
    namespace r = ::app::rd::R80;
    if (!r::CASC_ENBL::CASC_CF::B_NAME.is1()) return;   // cascade not configured: the delays hold
    CAS_FST_DL::A_NAME.set(r::IFACE_IN_CASC::FAST_RATE_DLY::A_NAME.get());
    blk::delay_timer(DI_CAS_LDL::blk, r::CASC_R_L::PERM_LOWE::AND.raw(), CAS_FST_DL::A_NAME.get(), 0.0f,
                     ::blk::DT_R80);
    blk::delay_timer(DI_CAS_RDL::blk, r::CASC_R_L::PERM_RAISE::AND.raw(), CAS_FST_DL::A_NAME.get(), 0.0f,
                     ::blk::DT_R80);
}

// The limits are read directly from MIN_SETPT and MAX_SETPT, which setpt_casc_selects copies from
// the configuration, so a new range reaches the step limits in the same pass only if that method
// runs first. With limits of 50 and 450 and IN_2 at 0.05, the step may be 20 either way.
void setpt_casc_step_limits() {
    namespace sp = ::app::CASC_SETPT;
    RANGE::SUBTRACT.set(sp::MAX_SETPT::A_NAME.get() - sp::MIN_SETPT::A_NAME.get());
    STEP_LIMIT::MULTIPLY.set(RANGE::SUBTRACT.get() * STEP_LIMIT::IN_2.get());
    INV_LMT::MULTIPLY.set(-STEP_LIMIT::MULTIPLY.get());
    // For the cascade, being in control is judged by step B02 of the SPDC sequence.
    NOT_CASC_CTRL::NOT.set(!::app::rd::R160::SPDC::B02_STEP::SFC_STEP.get());
}

}  // namespace app::CASC_R_L

namespace app::CASC_SETPT {

namespace {
namespace r16 = ::app::rd::R160;
}  // namespace

void setpt_casc_selects() {
    // The two limits are set first because the droop limiter and CASC_MIN_S below use them in this
    // pass.
    MIN_SETPT::A_NAME.set(r16::CNFG_CASC::CONFIG_A::LIST_1.get());
    MAX_SETPT::A_NAME.set(r16::CNFG_CASC::CONFIG_A::LIST_2.get());
    // With the cascade unused the limiter is skipped and DROOP_LMT keeps its last value.
    if (r16::IFACE_IN_CASC::USE_CASC::B_NAME.is1())
        DROOP_LMT::A_LIMITER.set(
            blk::limiter(r16::CASC_CTRL::CASC_DROOP::ADD.get(), MIN_SETPT::A_NAME.get(), MAX_SETPT::A_NAME.get()));
    TRACK_MODE::OR.set(r16::CASC_RATE::EN_TRACK::AND.get());
    // With setpoint tracking configured this stays 0 and the initial setpoint is never chosen.
    // Without tracking, the power-up pulse switches CASC_MIN_S from the minimum to SP_INI for as
    // long as the pulse lasts.
    USE_MIN_SW::B_SW.set(blk::select2<int32_t>(r16::CNFG_CASC::USE_SP_TRACK::B_NAME.raw(), 0,
                                               r16::RESET::PWR_UP_RST::ONE_SHOT.raw()));
    CASC_MIN_S::A_SW.set(blk::select2(USE_MIN_SW::B_SW.raw(), r16::CNFG_CASC::SP_INI::A_NAME.get(), MIN_SETPT::A_NAME.get()));
    FAST::OR.set(r16::CASC_R_L::DI_CAS_LDL::DELAY.get() || r16::CASC_R_L::DI_CAS_RDL::DELAY.get());
    ENTRD_SP::OR.set(r16::CASC_ENTRD::H_SER_LAT::LATCH_R.get() || r16::CASC_ENTRD::GOTO_M1_SP::LATCH_R.get() ||
                     ENTRD_SP::IN_3.get());
    const float ai_min = r16::IFACE_IN_CASC::CASC_AI_MIN::A_NAME.get();
    // The offset is the input minimum while IN_1 is above it, otherwise 0. If IN_1 holds 0, a
    // minimum of -30 gives -30 and a minimum of 10 gives 0.
    blk::real_compare(NEG_MIN::A_COMPARE.addr(), NEG_MIN::A_EQUAL.addr(), NEG_MIN::IN_1.get(), ai_min,
                      NEG_MIN::HYSTER.get());
    NEG_OFFSET::A_SW.set(blk::select2(NEG_MIN::A_COMPARE.raw(), ai_min, 0.0f));
}

// The flags and rates stand in the same order as in the auxiliary and exhaust lists. ENTRD_SP and
// FAST are read directly, so setpt_casc_selects has to run before this for the display to match
// the current selection.
void setpt_casc_rate_shown() {
    namespace rt = ::app::CASC_RATE;
    const setpt::RampRates rates{r16::CASC_SETPT::INST_RATE::OR.raw(),
                                 r16::CASC_RATE::EN_TRACK::AND.raw(),
                                 ENTRD_SP::OR.raw(),
                                 r16::RMT_CAS_EN::Z_LOOP::ZMINUS1_B.raw(),
                                 r16::IFACE_OUT_CASC::REM_CAS_SEL::B_NAME.raw(),
                                 FAST::OR.raw(),
                                 rt::TRACK_RATE::MULTIPLY.get(),
                                 rt::ENTRD_RATE::SAMP_TUNE.get(),
                                 rt::RT_N_MTCH::SAMP_TUNE.get(),
                                 r16::IFACE_IN_CASC::RMT_RATE::A_NAME.get(),
                                 rt::FST_RATE::SAMP_TUNE.get(),
                                 r16::IFACE_IN_CASC::CASC_RATE::A_NAME.get()};
    setpt::rate_shown(RAMP_RATE::A_MUX_HSS, RAMP_RATE::INT_SEL, rates);
}

}  // namespace app::CASC_SETPT

namespace app::CASC_RATE {

namespace {
namespace r16 = ::app::rd::R160;
const setpt::ReloadedRate kCascEntered{&ENTRD_RATE::blk, 0.01f, 1000.0f};
// The fast rate is fed with a multiple of the normal rate and has a larger last parameter, 5000
// against 1000 for the other three.
const setpt::ReloadedRate kCascFast{&FST_RATE::blk, 0.01f, 5000.0f};
const setpt::ReloadedRate kCascNotMatched{&RT_N_MTCH::blk, 0.01f, 1000.0f};
// This one is not fed from the cascade rate but from the online slow rate of the setpoint
// configuration.
const setpt::ReloadedRate kCascSpeedRate{&N_MTCHD::blk, 0.01f, 1000.0f};
}  // namespace

// HOLD_CHANGES blocks the power-up reload. setpt_casc_rates reads the result directly, so this
// must run before it or the short reset pulse is seen a pass late.
void setpt_casc_reload() {
    H_CASC_SET::B_SW.set(blk::select2<int32_t>(r16::IFACE_IN_CASC::HOLD_CHANGES::B_NAME.raw(), 0,
                                               r16::RESET::PWR_UP_RST::ONE_SHOT.raw()));
}

// Two reload pulses are kept apart: H_CASC_SET serves the entered, fast and speed-matching rates,
// and H_R_CAS_S the remote not-matched rate. Each has its own hold, so one group can keep its
// tuned values while the other is reloaded.
void setpt_casc_rates() {
    H_R_CAS_S::B_SW.set(blk::select2<int32_t>(r16::IFACE_IN_CASC::HOLD_CHANGES_RMT::B_NAME.raw(), 0,
                                              r16::RESET::PWR_UP_RST::ONE_SHOT.raw()));
    const float normal = r16::IFACE_IN_CASC::CASC_RATE::A_NAME.get();
    setpt::reloaded_rate(kCascEntered, normal, H_CASC_SET::B_SW.raw());
    // The product must be set before the fast rate is reloaded from it. A normal rate of 5 with
    // IN_2 at 3 gives 15.
    FAST_RATE::MULTIPLY.set(normal * FAST_RATE::IN_2.get());
    setpt::reloaded_rate(kCascFast, FAST_RATE::MULTIPLY.get(), H_CASC_SET::B_SW.raw());
    setpt::reloaded_rate(kCascNotMatched, normal, H_R_CAS_S::B_SW.raw());
    // Cascade tracking is scaled from the normal rate, not the fast one: a normal rate of 5 gives
    // 375.
    TRACK_RATE::MULTIPLY.set(normal * 75.0f);
    setpt::reloaded_rate(kCascSpeedRate, r16::CNFG_SETPT::SLOW_RATE_ONLINE::A_NAME.get(), H_CASC_SET::B_SW.raw());
    MATCHED::NOT.set(!r16::CASC_RATE::N_MATCHED::LATCH.get());
}

// When the cascade is enabled, N_MATCHED is set and the speed reference is compared with the
// cascade demand until the latch is reset. ENTR_SETPT allows an entered setpoint only when neither
// remote nor tracking is active.
void setpt_casc_matching() {
    namespace r = ::app::rd::R80;
    TRCK_NOT::NOT.set(!r::CASC_RATE::EN_TRACK::AND.get());
    ENTR_SETPT::AND.set(r::RMT_CAS_EN::NOT_RMT::NOT.get() && TRCK_NOT::NOT.get());
    // The pulse marks the moment of enabling; a cascade that simply stays enabled does not set the
    // latch again.
    blk::one_shot(CASC_PLS::blk, r::IFACE_OUT_SPEED::CASCADE_ENABLED::B_NAME.raw(), 0.2f, 0,
                  ::blk::DT_R80);
    // The latch is reset when the cascade is not enabled, on the SPEED_REF P_LIM_13 signal, or
    // when a match was found. The match comes through the unit delay MATCHD_Z, which breaks the
    // loop between the latch and the comparison it enables.
    RST_RATE::OR.set(N_CASC_EN::NOT.get() || r::SPDC::SPEED_REF::P_LIM_13.get() || MATCHD_Z::ZMINUS1_B.get());
    // With the cascade unused the latch, window and comparison hold their last values, and
    // SP_CLOSE below follows the held result.
    if (r::IFACE_IN_CASC::USE_CASC::B_NAME.is1()) {
        blk::set_latch(N_MATCHED::LATCH.addr(), CASC_PLS::ONE_SHOT.raw(), RST_RATE::OR.raw());
        // The window scales with the governor's maximum speed: 5000 with IN_2 at 0.002 gives 10.
        WNDW_SIZE::MULTIPLY.set(r::IFACE_IN_SPEED::MAX_GOV::A_NAME.get() * WNDW_SIZE::IN_2.get());
        const blk::RaiseLowerOut out{MATCHEDX::RAISE_VAL.addr(), MATCHEDX::LOWER_VAL.addr(), MATCHEDX::EXCD_DB_2.addr()};
        // The last argument enables the comparison. The || binds before the ?:, so it is 1 during
        // the enable pulse or while the latch is set. The pulse is included so that the comparison
        // does not depend on the latch alone at the moment of enabling.
        blk::raise_lower_error(out, r::CASC_CTRL::CAS_TO_SPD::ADD.get(), r::IFACE_OUT_SPEED::SPD_REF::A_NAME.get(),
                               1.0f, WNDW_SIZE::MULTIPLY.get(),
                               CASC_PLS::ONE_SHOT.is1() || N_MATCHED::LATCH.is1() ? 1 : 0);
    }
    SP_CLOSE::NOT.set(!MATCHEDX::EXCD_DB_2.get());
}

}  // namespace app::CASC_RATE
