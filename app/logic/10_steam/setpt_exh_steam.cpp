// Exhaust setpoint: raise and lower, step test and step limits, tracking target, the setpoint
// ramp and its slow selects, and the exhaust setpoint rates.
#include "app/logic/10_steam/setpt_family.h"
#include "appgen/sheets/AO_MUX.h"
#include "appgen/sheets/EXH_RATE.h"
#include "appgen/sheets/EXH_R_L.h"
#include "appgen/sheets/EXH_SETPT.h"
#include "appgen/sheets/IFACE_IN_EXH.h"
#include "appgen/sheets/IFACE_OUT_EXH.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::EXH_R_L {

namespace {
namespace r = ::app::rd::R80;
namespace in = ::app::IFACE_IN_EXH;

// The layout is the same as kAuxRl: five tags, their five sources in matching order, the lower and
// raise contact groups, then the results. Modbus command 99 lowers and 100 raises. The tags are
// filled by setpt_exh_contacts and the results by setpt_exh_commands, so both methods depend on
// this one table.
const setpt::RaiseLower kExhRl{
    {in::EXH_LWR::B_NAME, in::EXH_LWR_MOD::B_NAME, in::PWR_UP_RST::B_NAME, in::EXH_RSE_MOD::B_NAME,
     in::EXH_RSE::B_NAME, r::IFACE_IN_EXH::RSE_LWR::OUT_2, r::MOD_BW::BW_CMD::SEL_99,
     r::RESET::PWR_UP_RST::ONE_SHOT, r::MOD_BW::BW_CMD::SEL_100, r::IFACE_IN_EXH::RSE_LWR::OUT_1},
    {r::IFACE_IN_EXH::EXH_LWR_CONT::B_NAME, &DI_LWR_DLY::blk, DI_LWR_DLY::DELAY, DI_LWR_DLY::DLY_TIME,
     DI_LWR_DLY::NEG_DTIME, &PLS_L::blk, PLS_L::B_ACTION, &RST_LOW::blk, RST_LOW::B_ACTION, RST_LOW::RST_2},
    {r::IFACE_IN_EXH::EXH_RAISE_CONT::B_NAME, &DI_RSE_DLY::blk, DI_RSE_DLY::DELAY, DI_RSE_DLY::DLY_TIME,
     DI_RSE_DLY::NEG_DTIME, &PLS_R::blk, PLS_R::B_ACTION, &RST_RAISE::blk, RST_RAISE::B_ACTION, RST_RAISE::RST_2},
    RMT_LCL_L::AND, RMT_LCL_R::AND, LOWER::OR, RAISE::OR, LOWER::IN_3, RAISE::IN_3, AND_LOWER::AND, AND_RAISE::AND};

// The step result is added in ADD_STEP and limited in STEP_SP_LMT, which setpt_exh_ramp takes as
// its step target when ENA_STEP_ONE_SHOT fires.
const setpt::StepTest kExhStep{
    {GO_STEP_SP::OUT_1, GO_STEP_SP::OUT_2, GO_STEP_SP::OUT_3},
    {GO_STEP_SP::IN_1, GO_STEP_SP::IN_2, GO_STEP_SP::IN_3},
    {GO_STEP_SP::st::TMR[0], GO_STEP_SP::st::TMR[1], GO_STEP_SP::st::TMR[2]},
    &IFENA_STEPTEST::blk, IFENA_STEPTEST::B_ACTION, IFENA_STEPTEST::ACT_Q,
    ::app::EXH_SETPT::ENA_STEP::AND, &::app::EXH_SETPT::ENA_STEP_ONE_SHOT::blk,
    ::app::EXH_SETPT::ENA_STEP_ONE_SHOT::ONE_SHOT, &SP_STEP::blk, SP_STEP::SAMP_TUNE, ADD_STEP::ADD,
    STEP_SP_LMT::A_LIMITER};
}  // namespace

// This has to run before setpt_exh_commands in the pass, because the commands work from the tags
// and contact pulses refreshed here. The tags are copied even with the exhaust control unused,
// since the power-up reset tag is still needed by the step test and the ramp.
void setpt_exh_contacts() {
    setpt::copy_tags(kExhRl.tags);
    if (r::IFACE_IN_EXH::USE_EXH::B_NAME.is1()) setpt::contact_pulses(kExhRl);
}

// The use flag goes to both commands as an argument instead of skipping them, so they are called
// on each pass even when the exhaust control is unused.
void setpt_exh_commands() {
    const bool gate = r::IFACE_IN_EXH::USE_EXH::B_NAME.is1();
    const bool sel_cont = r::IFACE_IN_EXH::SEL_CONT::B_NAME.get();
    // This is 1 only when remote control is neither active nor enabled. With the enable latch set
    // and remote not yet active, the result is already 0.
    EXH_PERMIS::NOR.set(!(r::IFACE_OUT_EXH::RMT_EXH_ACTIVE::B_NAME.get() || r::RMT_EXH_EN::ENABLED::LATCH_R.get()));
    setpt::lower_command(kExhRl, gate, sel_cont, EXH_PERMIS::NOR.get());
    setpt::raise_command(kExhRl, gate, sel_cont, EXH_PERMIS::NOR.get());
}

// Run after setpt_exh_commands, whose AND_LOWER and AND_RAISE are read directly.
void setpt_exh_step_test() {
    EXH_BOTH::OR.set(AND_LOWER::AND.get() || in::PWR_UP_RST::B_NAME.get() || AND_RAISE::AND.get());
    // Unlike the auxiliary, the loss-of-control flag is formed here in the same pass, not in the
    // step-limit method.
    NOT_EXH_CTRL::NOT.set(!r::IFACE_IN_EXH::EXH_INCTRL::B_NAME.get());
    // The list holds the conditions that end the test. The fourth, the remote enable latch, has no
    // counterpart in the auxiliary test: enabling the remote setpoint ends an exhaust step test.
    setpt::step_test(kExhStep,
                     {GO_STEP_SP::OUT_3.raw(), EXH_BOTH::OR.raw(), NOT_EXH_CTRL::NOT.raw(),
                      r::RMT_EXH_EN::ENABLED::LATCH_R.raw()},
                     r::EXH_R_L::INV_LMT::MULTIPLY.get(), r::EXH_R_L::STEP_LIMIT::MULTIPLY.get(),
                     ::app::EXH_SETPT::SETPT_Z::ZMINUS1.get(), r::IFACE_IN_EXH::MIN_EXH_SETPT::A_NAME.get(),
                     r::IFACE_IN_EXH::MAX_EXH_SETPT::A_NAME.get());
}

// A raise or lower command must stay on for the whole delay before the fast rate applies. The
// delay outputs reach the ramp through FAST, which setpt_exh_selects forms from both directions.
void setpt_exh_fast_rate() {
    EXH_FST_DL::A_NAME.set(r::IFACE_IN_EXH::FAST_RATE_DLY::A_NAME.get());
    blk::delay_timer(DI_EXH_LDL::blk, AND_LOWER::AND.raw(), EXH_FST_DL::A_NAME.get(), 0.0f, ::blk::DT_R80);
    blk::delay_timer(PNL_MD_RDL::blk, AND_RAISE::AND.raw(), EXH_FST_DL::A_NAME.get(), 0.0f, ::blk::DT_R80);
}

// The step is limited to a fraction of the configured range. With limits of 20 and 220 and IN_2 at
// 0.1, the range is 200 and the step limits are +20 and -20. setpt_exh_step_test reads these
// through r::, and the pair is symmetric only because INV_LMT is derived from STEP_LIMIT after it
// is set.
void setpt_exh_step_limits() {
    namespace r16 = ::app::rd::R160;
    RANGE::SUBTRACT.set(r16::IFACE_IN_EXH::MAX_EXH_SETPT::A_NAME.get() - r16::IFACE_IN_EXH::MIN_EXH_SETPT::A_NAME.get());
    STEP_LIMIT::MULTIPLY.set(RANGE::SUBTRACT.get() * STEP_LIMIT::IN_2.get());
    INV_LMT::MULTIPLY.set(-STEP_LIMIT::MULTIPLY.get());
}

}  // namespace app::EXH_R_L

namespace app::EXH_SETPT {

namespace {
namespace r = ::app::rd::R80;
namespace r16 = ::app::rd::R160;
}  // namespace

// Run before setpt_exh_ramp, which reads DRP_LMTR directly as its tracking target.
void setpt_exh_tracking() {
    // With the exhaust control unused the sum holds its last value, but the limiter below still
    // runs, so a changed setpoint range still acts on the held value.
    if (r::IFACE_IN_EXH::USE_EXH::B_NAME.is1())
        EXH_TRACK::ADD.set(r::IFACE_IN_EXH::EXH_INPUT::A_NAME.get() + r::EXH_CTRL::DROOP_SW::A_SW.get());
    // With limits of 20 and 220, an input of 215 plus a droop of 9 gives 224, and the tracking
    // target becomes 220.
    DRP_LMTR::A_LIMITER.set(blk::limiter(EXH_TRACK::ADD.get(), r::IFACE_IN_EXH::MIN_EXH_SETPT::A_NAME.get(),
                                         r::IFACE_IN_EXH::MAX_EXH_SETPT::A_NAME.get()));
}

// Raise, lower and the step pulse are taken directly from this pass; the tracking, entry and fast
// flags come through r:: from setpt_exh_selects. The setpoint is then copied to the interface and
// the analog output, so both carry the value just computed.
void setpt_exh_ramp() {
    namespace rl = ::app::EXH_R_L;
    // The power-up reset uses the lower target, since EXH_MIN_SW can hold the initial setpoint
    // during that reset.
    INITIALZ::OR.set(rl::AND_LOWER::AND.get() || ::app::IFACE_IN_EXH::PWR_UP_RST::B_NAME.get());
    // A step start shares the first rate flag with the power-up reset, the one flag that has no
    // rate of its own in the list below.
    PWR_UP_RST_OR::OR.set(::app::IFACE_IN_EXH::PWR_UP_RST::B_NAME.get() || ENA_STEP_ONE_SHOT::ONE_SHOT.get());
    // The six flags pair by position with the six values after them. The two halves must be
    // changed together, or a flag would select another one's target.
    const setpt::RampTargets t{r::EXH_SETPT::RMP_TRACK::OR.raw(),
                               r::IFACE_OUT_EXH::RMT_EXH_ACTIVE::B_NAME.raw(),
                               r::EXH_SETPT::ENTER_SP::OR.raw(),
                               INITIALZ::OR.raw(),
                               rl::AND_RAISE::AND.raw(),
                               ENA_STEP_ONE_SHOT::ONE_SHOT.raw(),
                               DRP_LMTR::A_LIMITER.get(),
                               r::REMOTE_EXH::RMT_EXH_D::A_DEADBAND.get(),
                               r::EXH_ENTRD::ENTRD_MUX::A_MUX_HSS.get(),
                               r::EXH_SETPT::EXH_MIN_SW::A_SW.get(),
                               r::IFACE_IN_EXH::MAX_EXH_SETPT::A_NAME.get(),
                               rl::STEP_SP_LMT::A_LIMITER.get()};
    // Tracking, entered, not matched, remote and fast pair in order with the first five rates;
    // EXH_RATE at the end is the normal rate.
    const setpt::RampRates rates{PWR_UP_RST_OR::OR.raw(),
                                 r::EXH_SETPT::RMP_TRACK::OR.raw(),
                                 r::EXH_SETPT::ENTER_SP::OR.raw(),
                                 r::RMT_EXH_EN::N_MTCH_RTE::LATCH.raw(),
                                 r::IFACE_OUT_EXH::RMT_EXH_ACTIVE::B_NAME.raw(),
                                 r::EXH_SETPT::FAST::OR.raw(),
                                 r::EXH_RATE::TRACK_RATE::MULTIPLY.get(),
                                 r::EXH_RATE::ENTR_RATE::SAMP_TUNE.get(),
                                 r::EXH_RATE::N_MTCH_RMT::SAMP_TUNE.get(),
                                 r::EXH_RATE::RMT_RATE::A_NAME.get(),
                                 r::EXH_RATE::FST_RATE::SAMP_TUNE.get(),
                                 r::IFACE_IN_EXH::EXH_RATE::A_NAME.get()};
    setpt::setpoint_ramp(SETPT::blk, r::IFACE_IN_EXH::USE_EXH::B_NAME.is1(), t, rates);
    ::app::IFACE_OUT_EXH::EXH_SP::A_NAME.set(SETPT::RAMP.get());
    ::app::AO_MUX::EXH_PRESS_SP::A_NAME.set(SETPT::RAMP.get());
}

// These selects feed the ramp and the rate display. Within the method the sources are set before
// their users: SP_INI and USE_EXH_MN before EXH_MIN_SW, and TRACK_SET before RMP_TRACK.
void setpt_exh_selects() {
    namespace in = ::app::IFACE_IN_EXH;
    ENTER_SP::OR.set(r16::EXH_ENTRD::GOTO_M1_SP::LATCH_R.get() || ENTER_SP::IN_2.get() ||
                     r16::EXH_ENTRD::H_SER_LAT::LATCH_R.get());
    in::SP_INI::A_NAME.set(r16::CNFG_EXHAUST::SP_INI::A_NAME.get());
    const int32_t ctrl_en = r16::IFACE_IN_EXH::EXH_CTRL_EN::B_NAME.raw();
    // Enabled exhaust control forces 0, so a power-up reset then leaves EXH_MIN_SW at the minimum.
    // With control not enabled, the reset selects the initial setpoint instead.
    USE_EXH_MN::B_SW.set(blk::select2<int32_t>(ctrl_en, 0, r16::IFACE_IN_EXH::PWR_UP_RST::B_NAME.raw()));
    EXH_MIN_SW::A_SW.set(
        blk::select2(USE_EXH_MN::B_SW.raw(), in::SP_INI::A_NAME.get(), r16::IFACE_IN_EXH::MIN_EXH_SETPT::A_NAME.get()));
    FAST::OR.set(r16::EXH_R_L::DI_EXH_LDL::DELAY.get() || r16::EXH_R_L::PNL_MD_RDL::DELAY.get());
    // Enabled but not in control means tracking. In control gives 0, and so does control that is
    // not enabled.
    TRACK_SET::B_SW.set(blk::select2<int32_t>(r16::IFACE_OUT_EXH::EXH_IN_CONTROL::B_NAME.raw(), 0, ctrl_en));
    RMP_TRACK::OR.set(TRACK_SET::B_SW.get());
}

// The normal rate and the reloaded rates are read directly, so setpt_exh_rates must run before
// this for a changed rate to show in the same pass. The order of flags and rates must stay the
// same as in setpt_exh_ramp.
void setpt_exh_rate_shown() {
    namespace rt = ::app::EXH_RATE;
    const setpt::RampRates rates{r16::EXH_SETPT::PWR_UP_RST_OR::OR.raw(),
                                 RMP_TRACK::OR.raw(),
                                 ENTER_SP::OR.raw(),
                                 r16::RMT_EXH_EN::N_MTCH_RTE::LATCH.raw(),
                                 r16::IFACE_OUT_EXH::RMT_EXH_ACTIVE::B_NAME.raw(),
                                 FAST::OR.raw(),
                                 rt::TRACK_RATE::MULTIPLY.get(),
                                 rt::ENTR_RATE::SAMP_TUNE.get(),
                                 rt::N_MTCH_RMT::SAMP_TUNE.get(),
                                 rt::RMT_RATE::A_NAME.get(),
                                 rt::FST_RATE::SAMP_TUNE.get(),
                                 ::app::IFACE_IN_EXH::EXH_RATE::A_NAME.get()};
    setpt::rate_shown(RAMP_RATE::A_MUX_HSS, RAMP_RATE::INT_SEL, rates);
}

}  // namespace app::EXH_SETPT

namespace app::EXH_RATE {

namespace {
namespace r16 = ::app::rd::R160;
const setpt::ReloadedRate kExhEntered{&ENTR_RATE::blk, 0.01f, 1000.0f};
// The fast rate, a multiple of the normal rate, has 5000 as its last parameter where the entered
// and not-matched rates have 1000.
const setpt::ReloadedRate kExhFast{&FST_RATE::blk, 0.01f, 5000.0f};
const setpt::ReloadedRate kExhNotMatched{&N_MTCH_RMT::blk, 0.01f, 1000.0f};
}  // namespace

// With HOLD_CHANGES on, the power-up reset does not reload the entered and fast rates. Run it
// before setpt_exh_rates, which uses the result directly.
void setpt_exh_reload() {
    H_EXH_SET::B_SW.set(blk::select2<int32_t>(r16::IFACE_IN_EXH::HOLD_CHANGES::B_NAME.raw(), 0,
                                              r16::IFACE_IN_EXH::PWR_UP_RST::B_NAME.raw()));
}

void setpt_exh_rates() {
    namespace in = ::app::IFACE_IN_EXH;
    // The configured rate is written first and then read back, so every rate derived below starts
    // from this pass's configuration.
    in::EXH_RATE::A_NAME.set(r16::CNFG_EXHAUST::SP_RATE::A_NAME.get());
    const float normal = in::EXH_RATE::A_NAME.get();
    setpt::reloaded_rate(kExhEntered, normal, H_EXH_SET::B_SW.raw());
    // The fast rate is set before it is used twice: for the reload just below and for the tracking
    // rate at the end.
    FAST_RATE::MULTIPLY.set(FAST_RATE::IN_1.get() * normal);
    setpt::reloaded_rate(kExhFast, FAST_RATE::MULTIPLY.get(), H_EXH_SET::B_SW.raw());
    in::HOLD_CHANGES_RMT::B_NAME.set(in::HOLD_CHANGES_RMT::IN.get());
    // The remote hold is separate from the local one, so the not-matched rate can be kept while
    // the entered and fast rates are reloaded, or the other way round.
    H_R_EXH_S::B_SW.set(blk::select2<int32_t>(in::HOLD_CHANGES_RMT::B_NAME.raw(), 0,
                                              r16::IFACE_IN_EXH::PWR_UP_RST::B_NAME.raw()));
    setpt::reloaded_rate(kExhNotMatched, normal, H_R_EXH_S::B_SW.raw());
    in::RMT_MAX_RATE::A_NAME.set(r16::CNFG_EXHAUST::RMT_MAX_RATE::A_NAME.get());
    RMT_RATE::A_NAME.set(r16::CNFG_EXHAUST::RMT_MAX_RATE::A_NAME.get());
    // Tracking uses the computed fast rate, not the reloaded one, so a hold on changes does not
    // affect it. A normal rate of 2 with IN_1 at 3 gives a fast rate of 6 and a tracking rate of
    // 150.
    TRACK_RATE::MULTIPLY.set(FAST_RATE::MULTIPLY.get() * 25.0f);
}

}  // namespace app::EXH_RATE
