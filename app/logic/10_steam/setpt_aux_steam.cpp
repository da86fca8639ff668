// Auxiliary setpoint: raise and lower, step test and step limits, tracking target, the setpoint
// ramp and its slow selects, the range offset of the auxiliary input, and the auxiliary remote
// and tracking rates.
#include "app/logic/10_steam/setpt_family.h"
#include "appgen/sheets/AO_MUX.h"
#include "appgen/sheets/AUX_RATE.h"
#include "appgen/sheets/AUX_R_L.h"
#include "appgen/sheets/AUX_SETPT.h"
#include "appgen/sheets/IFACE_IN_AUX.h"
#include "appgen/sheets/IFACE_OUT_AUX.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::AUX_R_L {

namespace {
namespace r = ::app::rd::R80;
namespace in = ::app::IFACE_IN_AUX;

// The entries are positional. In the first group five tags come first, then their five sources in
// the same order, so AUX_LWR pairs with RSE_LWR::OUT_2 and AUX_RSE with OUT_1: operator command 1
// raises and command 2 lowers. The next two groups hold the lower and raise contact blocks, and
// the last line the results. Swapping two entries of one type still compiles, so check the order
// against setpt::RaiseLower.
const setpt::RaiseLower kAuxRl{
    {in::AUX_LWR::B_NAME, in::AUX_LWR_MOD::B_NAME, in::PWR_UP_RST::B_NAME, in::AUX_RSE_MOD::B_NAME,
     in::AUX_RSE::B_NAME, r::IFACE_IN_AUX::RSE_LWR::OUT_2, r::MOD_BW::BW_CMD::SEL_33,
     r::RESET::PWR_UP_RST::ONE_SHOT, r::MOD_BW::BW_CMD::SEL_34, r::IFACE_IN_AUX::RSE_LWR::OUT_1},
    {r::IFACE_IN_AUX::AUX_LWR_CONT::B_NAME, &DI_LWR_DLY::blk, DI_LWR_DLY::DELAY, DI_LWR_DLY::DLY_TIME,
     DI_LWR_DLY::NEG_DTIME, &PLS_L::blk, PLS_L::B_ACTION, &RST_LOW::blk, RST_LOW::B_ACTION, RST_LOW::RST_2},
    {r::IFACE_IN_AUX::AUX_RAISE_CONT::B_NAME, &DI_RSE_DLY::blk, DI_RSE_DLY::DELAY, DI_RSE_DLY::DLY_TIME,
     DI_RSE_DLY::NEG_DTIME, &PLS_R::blk, PLS_R::B_ACTION, &RST_RAISE::blk, RST_RAISE::B_ACTION, RST_RAISE::RST_2},
    RMT_LCL_L::AND, RMT_LCL_R::AND, LOWER::OR, RAISE::OR, LOWER::IN_3, RAISE::IN_3, AND_LOWER::AND, AND_RAISE::AND};

// The enable and its one-shot sit on the AUX_SETPT sheet because setpt_aux_ramp reads
// ENA_STEP_ONE_SHOT as its step flag. The last entry, STEP_SP_LMT, is the target that the ramp
// takes with that flag.
const setpt::StepTest kAuxStep{
    {GO_STEP_SP::OUT_1, GO_STEP_SP::OUT_2, GO_STEP_SP::OUT_3},
    {GO_STEP_SP::IN_1, GO_STEP_SP::IN_2, GO_STEP_SP::IN_3},
    {GO_STEP_SP::st::TMR[0], GO_STEP_SP::st::TMR[1], GO_STEP_SP::st::TMR[2]},
    &IFENA_STEPTEST::blk, IFENA_STEPTEST::B_ACTION, IFENA_STEPTEST::ACT_Q,
    ::app::AUX_SETPT::ENA_STEP::AND, &::app::AUX_SETPT::ENA_STEP_ONE_SHOT::blk,
    ::app::AUX_SETPT::ENA_STEP_ONE_SHOT::ONE_SHOT, &SP_STEP::blk, SP_STEP::SAMP_TUNE, ADD_STEP::ADD,
    STEP_SP_LMT::A_LIMITER};
}  // namespace

// Run this before the step test, the fast-rate delays and the ramp: they read AND_LOWER, AND_RAISE
// and the copied PWR_UP_RST tag directly, and would otherwise work with the previous pass's
// commands.
void setpt_aux_commands() {
    setpt::copy_tags(kAuxRl.tags);
    const bool gate = r::IFACE_IN_AUX::USE_AUX::B_NAME.is1();
    // With the auxiliary unused the contact blocks are not run here and hold their state. The
    // lower and raise commands are still called and get the gate as an argument.
    if (gate) setpt::contact_pulses(kAuxRl);
    const bool sel_cont = r::IFACE_IN_AUX::SEL_CONT::B_NAME.get();
    // Either remote signal alone makes this 0. It is formed ahead of the two commands because both
    // take it in this pass.
    AUX_PERMIS::NOR.set(!(r::IFACE_IN_AUX::STEP_RMT_AUX::B_NAME.get() || r::RMT_AUX_EN::ENABLED::LATCH_R.get()));
    setpt::lower_command(kAuxRl, gate, sel_cont, AUX_PERMIS::NOR.get());
    setpt::raise_command(kAuxRl, gate, sel_cont, AUX_PERMIS::NOR.get());
}

// The step size limits and the loss-of-control flag come through r:: because setpt_aux_step_limits
// forms them in the 160 ms group. The base of the step is the delayed setpoint SETPT_Z, not the
// ramp output, which itself depends on the step.
void setpt_aux_step_test() {
    // The power-up reset counts as raise/lower activity here, so it also ends a step test.
    AUX_BOTH::OR.set(AND_LOWER::AND.get() || in::PWR_UP_RST::B_NAME.get() || AND_RAISE::AND.get());
    // No remote reset here: the auxiliary step test ends only on its own commands, raise/lower
    // activity or the loss of control (decided in the 160 ms group).
    setpt::step_test(kAuxStep, {GO_STEP_SP::OUT_3.raw(), AUX_BOTH::OR.raw(), r::AUX_R_L::NOT_AUX_CTRL::NOT.raw()},
                     r::AUX_R_L::INV_LMT::MULTIPLY.get(), r::AUX_R_L::STEP_LIMIT::MULTIPLY.get(),
                     ::app::AUX_SETPT::SETPT_Z::ZMINUS1.get(), r::IFACE_IN_AUX::MIN_AUX_SETPT::A_NAME.get(),
                     r::IFACE_IN_AUX::MAX_AUX_SETPT::A_NAME.get());
}

// Raise and lower have separate delays, so holding one for a while does not count towards the
// other. setpt_aux_selects joins the two outputs into FAST, which then picks the fast rate.
void setpt_aux_fast_rate() {
    AUX_FST_DL::A_NAME.set(r::IFACE_IN_AUX::FAST_RATE_DLY::A_NAME.get());
    blk::delay_timer(DI_AUX_LDL::blk, AND_LOWER::AND.raw(), AUX_FST_DL::A_NAME.get(), 0.0f, ::blk::DT_R80);
    blk::delay_timer(PNL_MD_RDL::blk, AND_RAISE::AND.raw(), AUX_FST_DL::A_NAME.get(), 0.0f, ::blk::DT_R80);
}

// The largest step is a fraction of the setpoint range, the same size both ways. With limits of
// 100 and 600 and IN_2 at 0.1, the range is 500 and the step may run from -50 to +50. The signs
// rely on the maximum lying above the minimum.
void setpt_aux_step_limits() {
    namespace r16 = ::app::rd::R160;
    RANGE::SUBTRACT.set(r16::IFACE_IN_AUX::MAX_AUX_SETPT::A_NAME.get() - r16::IFACE_IN_AUX::MIN_AUX_SETPT::A_NAME.get());
    STEP_LIMIT::MULTIPLY.set(RANGE::SUBTRACT.get() * STEP_LIMIT::IN_2.get());
    INV_LMT::MULTIPLY.set(-STEP_LIMIT::MULTIPLY.get());
    // Inverted because step_test takes a list of conditions that end the test.
    NOT_AUX_CTRL::NOT.set(!r16::IFACE_OUT_VLV::ACT_LSS_SEL_2::B_NAME.get());
}

}  // namespace app::AUX_R_L

namespace app::AUX_SETPT {

namespace {
namespace r = ::app::rd::R80;
namespace r16 = ::app::rd::R160;
}  // namespace

// The tracking target is built first, then the flags, then the target and rate lists, and the ramp
// runs last. Commands of this pass are read directly, while the selects formed by
// setpt_aux_selects come through r::.
void setpt_aux_ramp() {
    namespace rl = ::app::AUX_R_L;
    const bool gate = r::IFACE_IN_AUX::USE_AUX::B_NAME.is1();
    // An input of 300 with a droop of 12 gives a tracking target of 312. With the auxiliary unused
    // the sum keeps its last value.
    if (gate) AUX_TRACK::ADD.set(r::IFACE_IN_AUX::AUX_INPUT::A_NAME.get() + r::AUX_CTRL::AUX_DROOP::MULTIPLY.get());
    // With auxiliary control enabled the setpoint tracks the input; otherwise SW_AUXSET stands in
    // as the tracking value.
    TRAC_SW::A_SW.set(blk::select2(r::IFACE_IN_AUX::AUX_CTRL_EN::B_NAME.raw(), AUX_TRACK::ADD.get(),
                                   r::IFACE_IN_AUX::SW_AUXSET::A_NAME.get()));
    // Tracking may not carry the setpoint out of its range: with limits of 0 and 500, a tracking
    // value of 512 becomes 500.
    DRP_LMTR::A_LIMITER.set(blk::limiter(TRAC_SW::A_SW.get(), r::IFACE_IN_AUX::MIN_AUX_SETPT::A_NAME.get(),
                                         r::IFACE_IN_AUX::MAX_AUX_SETPT::A_NAME.get()));
    // Lowering and the power-up reset share one flag because they share one target, AUX_MIN_SW,
    // which itself switches between the minimum and the initial setpoint.
    INITIALZ::OR.set(rl::AND_LOWER::AND.get() || ::app::IFACE_IN_AUX::PWR_UP_RST::B_NAME.get());
    PWR_UP_RST_OR::OR.set(::app::IFACE_IN_AUX::PWR_UP_RST::B_NAME.get() || ENA_STEP_ONE_SHOT::ONE_SHOT.get());
    // Six flags are followed by their six targets in the same order: tracking, remote, entered,
    // lower or initialise, raise, step. Raise therefore aims at the maximum setpoint and lower at
    // AUX_MIN_SW, and the rate decides how fast the setpoint moves there.
    const setpt::RampTargets t{r::AUX_SETPT::RMP_TRACK::OR.raw(),
                               r::IFACE_OUT_AUX::RMT_AUX_ACTIVE::B_NAME.raw(),
                               r::AUX_SETPT::ENTER_SP::OR.raw(),
                               INITIALZ::OR.raw(),
                               rl::AND_RAISE::AND.raw(),
                               ENA_STEP_ONE_SHOT::ONE_SHOT.raw(),
                               DRP_LMTR::A_LIMITER.get(),
                               r::REMOTE_AUX::RMT_AUX_D::A_DEADBAND.get(),
                               r::AUX_ENTRD::ENTRD_MUX::A_MUX_HSS.get(),
                               r::AUX_SETPT::AUX_MIN_SW::A_SW.get(),
                               r::IFACE_IN_AUX::MAX_AUX_SETPT::A_NAME.get(),
                               rl::STEP_SP_LMT::A_LIMITER.get()};
    // The first flag, power-up reset or step start, has no rate in the list. The other five flags
    // pair in order with the first five rates, and the last value is the normal rate.
    const setpt::RampRates rates{PWR_UP_RST_OR::OR.raw(),
                                 r::AUX_SETPT::RMP_TRACK::OR.raw(),
                                 r::AUX_SETPT::ENTER_SP::OR.raw(),
                                 r::RMT_AUX_EN::N_MTCH_RTE::LATCH.raw(),
                                 r::IFACE_OUT_AUX::RMT_AUX_ACTIVE::B_NAME.raw(),
                                 r::AUX_SETPT::FAST::OR.raw(),
                                 r::AUX_RATE::TRACK_RATE::MULTIPLY.get(),
                                 r::AUX_RATE::ENTR_RATE::SAMP_TUNE.get(),
                                 r::AUX_RATE::N_MTCH_RMT::SAMP_TUNE.get(),
                                 r::AUX_RATE::RMT_RATE::A_NAME.get(),
                                 r::AUX_RATE::FST_RATE::SAMP_TUNE.get(),
                                 r::IFACE_IN_AUX::AUX_RATE::A_NAME.get()};
    setpt::setpoint_ramp(SETPT::blk, gate, t, rates);
    ::app::IFACE_OUT_AUX::AUX_SP::A_NAME.set(SETPT::RAMP.get());
    ::app::AO_MUX::AUX_SETPT::A_NAME.set(SETPT::RAMP.get());
}

// The order matters inside this method: SP_INI and USE_AUX_MN feed AUX_MIN_SW, and TRACK_SET feeds
// RMP_TRACK, in the same pass.
void setpt_aux_selects() {
    namespace in = ::app::IFACE_IN_AUX;
    const float ai_min = r16::IFACE_IN_AUX::AUX_AI_MIN::A_NAME.get();
    // A_COMPARE comes up when IN_1 is above the input's minimum. If IN_1 holds 0, a minimum of -50
    // gives an offset of -50, and a minimum of 20 gives 0.
    blk::real_compare(NEG_MIN::A_COMPARE.addr(), NEG_MIN::A_EQUAL.addr(), NEG_MIN::IN_1.get(), ai_min,
                      NEG_MIN::HYSTER.get());
    NEG_OFFSET::A_SW.set(blk::select2(NEG_MIN::A_COMPARE.raw(), ai_min, 0.0f));
    ENTER_SP::OR.set(r16::AUX_ENTRD::GOTO_M1_SP::LATCH_R.get() || ENTER_SP::IN_2.get() ||
                     r16::AUX_ENTRD::H_SER_LAT::LATCH_R.get());
    in::SP_INI::A_NAME.set(r16::CNFG_AUX::CONFIG_A::LIST_3.get());
    const int32_t ctrl_en = r16::IFACE_IN_AUX::AUX_CTRL_EN::B_NAME.raw();
    // The initial setpoint is chosen only during the power-up reset and only while auxiliary
    // control is not enabled. At other times AUX_MIN_SW is the minimum setpoint, the end point for
    // lowering.
    USE_AUX_MN::B_SW.set(blk::select2<int32_t>(ctrl_en, 0, r16::IFACE_IN_AUX::PWR_UP_RST::B_NAME.raw()));
    AUX_MIN_SW::A_SW.set(
        blk::select2(USE_AUX_MN::B_SW.raw(), in::SP_INI::A_NAME.get(), r16::IFACE_IN_AUX::MIN_AUX_SETPT::A_NAME.get()));
    FAST::OR.set(r16::AUX_R_L::DI_AUX_LDL::DELAY.get() || r16::AUX_R_L::PNL_MD_RDL::DELAY.get());
    // Tracking is on when auxiliary control is enabled but not in control. Once it is in control
    // the flag drops to 0, so the setpoint stops following its own input.
    TRACK_SET::B_SW.set(blk::select2<int32_t>(r16::IFACE_OUT_AUX::AUX_IN_CONTROL::B_NAME.raw(), 0, ctrl_en));
    RMP_TRACK::OR.set(TRACK_SET::B_SW.get());
}

// This repeats the flag and rate order of setpt_aux_ramp for display. A change to one list must be
// made in the other, or the rate shown will differ from the rate used.
void setpt_aux_rate_shown() {
    namespace rt = ::app::AUX_RATE;
    const setpt::RampRates rates{r16::AUX_SETPT::PWR_UP_RST_OR::OR.raw(),
                                 RMP_TRACK::OR.raw(),
                                 ENTER_SP::OR.raw(),
                                 r16::RMT_AUX_EN::N_MTCH_RTE::LATCH.raw(),
                                 r16::IFACE_OUT_AUX::RMT_AUX_ACTIVE::B_NAME.raw(),
                                 FAST::OR.raw(),
                                 rt::TRACK_RATE::MULTIPLY.get(),
                                 r16::AUX_RATE::ENTR_RATE::SAMP_TUNE.get(),
                                 rt::N_MTCH_RMT::SAMP_TUNE.get(),
                                 rt::RMT_RATE::A_NAME.get(),
                                 r16::AUX_RATE::FST_RATE::SAMP_TUNE.get(),
                                 r16::IFACE_IN_AUX::AUX_RATE::A_NAME.get()};
    setpt::rate_shown(RAMP_RATE::A_MUX_HSS, RAMP_RATE::INT_SEL, rates);
}

}  // namespace app::AUX_SETPT

namespace app::AUX_RATE {

namespace {
namespace r16 = ::app::rd::R160;
// Only the not-matched rate is reloaded in this namespace; setpt_aux_rate_shown therefore reads
// the entered and fast rates through r16.
const setpt::ReloadedRate kAuxNotMatched{&N_MTCH_RMT::blk, 0.01f, 1000.0f};
}  // namespace

void setpt_aux_rates() {
    namespace in = ::app::IFACE_IN_AUX;
    in::HOLD_CHANGES_RMT::B_NAME.set(in::HOLD_CHANGES_RMT::IN.get());
    // A hold turns the reload pulse into a constant 0, so the power-up reset leaves the stored
    // not-matched rate alone.
    H_R_AUX_S::B_SW.set(blk::select2<int32_t>(in::HOLD_CHANGES_RMT::B_NAME.raw(), 0,
                                              r16::IFACE_IN_AUX::PWR_UP_RST::B_NAME.raw()));
    setpt::reloaded_rate(kAuxNotMatched, r16::IFACE_IN_AUX::AUX_RATE::A_NAME.get(), H_R_AUX_S::B_SW.raw());
    in::RMT_MAX_RATE::A_NAME.set(r16::CNFG_AUX::RMT_MAX_RATE::A_NAME.get());
    RMT_RATE::A_NAME.set(r16::CNFG_AUX::RMT_MAX_RATE::A_NAME.get());
    // Tracking runs at 25 times the fast rate: a fast rate of 10 gives 250.
    TRACK_RATE::MULTIPLY.set(r16::AUX_RATE::FAST_RATE::MULTIPLY.get() * 25.0f);
}

}  // namespace app::AUX_RATE
