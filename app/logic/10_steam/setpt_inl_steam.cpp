// Inlet setpoint: raise and lower, step test and step limits, tracking target, the setpoint
// ramp and its slow selects, the range offset of the inlet input, and the inlet setpoint rates.
#include "app/logic/10_steam/setpt_family.h"
#include "appgen/sheets/AO_MUX.h"
#include "appgen/sheets/IFACE_IN_INL.h"
#include "appgen/sheets/IFACE_OUT_INL.h"
#include "appgen/sheets/INL_RATE.h"
#include "appgen/sheets/INL_R_L.h"
#include "appgen/sheets/INL_SETPT.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::INL_R_L {

namespace {
namespace r = ::app::rd::R80;
namespace in = ::app::IFACE_IN_INL;

// Drives the inlet setpoint from contacts, Modbus, operator tools, step tests and tracking, with
// the work split over two scan groups. The 80 ms steps form the commands, the step target and the
// ramp. The 160 ms steps prepare the slower inputs: step limits, enter, tracking and fast selects,
// the minimum or initial target, and the rates. The ramp reads those through the R80 handles,
// while the 160 ms steps read the fast results through the R160 handles.
const setpt::RaiseLower kInlRl{
    {in::INL_LWR::B_NAME, in::INL_LWR_MOD::B_NAME, in::PWR_UP_RST::B_NAME, in::INL_RSE_MOD::B_NAME,
     in::INL_RSE::B_NAME, r::IFACE_IN_INL::RSE_LWR::OUT_2, r::MOD_BW::BW_CMD::SEL_83,
     r::RESET::PWR_UP_RST::ONE_SHOT, r::MOD_BW::BW_CMD::SEL_84, r::IFACE_IN_INL::RSE_LWR::OUT_1},
    {r::IFACE_IN_INL::INL_LWR_CONT::B_NAME, &DI_LWR_DLY::blk, DI_LWR_DLY::DELAY, DI_LWR_DLY::DLY_TIME,
     DI_LWR_DLY::NEG_DTIME, &PLS_L::blk, PLS_L::B_ACTION, &RST_LOW::blk, RST_LOW::B_ACTION, RST_LOW::RST_2},
    {r::IFACE_IN_INL::INL_RAISE_CONT::B_NAME, &DI_RSE_DLY::blk, DI_RSE_DLY::DELAY, DI_RSE_DLY::DLY_TIME,
     DI_RSE_DLY::NEG_DTIME, &PLS_R::blk, PLS_R::B_ACTION, &RST_RAISE::blk, RST_RAISE::B_ACTION, RST_RAISE::RST_2},
    RMT_LCL_L::AND, RMT_LCL_R::AND, LOWER::OR, RAISE::OR, LOWER::IN_3, RAISE::IN_3, AND_LOWER::AND, AND_RAISE::AND};

// The initializer is positional, and its go entries have fixed roles: the first starts a step, the
// second enables the test, and the third is handed back by the caller as a reset.
const setpt::StepTest kInlStep{
    {GO_STEP_SP::OUT_1, GO_STEP_SP::OUT_2, GO_STEP_SP::OUT_3},
    {GO_STEP_SP::IN_1, GO_STEP_SP::IN_2, GO_STEP_SP::IN_3},
    {GO_STEP_SP::st::TMR[0], GO_STEP_SP::st::TMR[1], GO_STEP_SP::st::TMR[2]},
    &IFENA_STEPTEST::blk, IFENA_STEPTEST::B_ACTION, IFENA_STEPTEST::ACT_Q,
    ::app::INL_SETPT::ENA_STEP::AND, &::app::INL_SETPT::ENA_STEP_ONE_SHOT::blk,
    ::app::INL_SETPT::ENA_STEP_ONE_SHOT::ONE_SHOT, &SP_STEP::blk, SP_STEP::SAMP_TUNE, ADD_STEP::ADD,
    STEP_SP_LMT::A_LIMITER};
}  // namespace

// The tags are copied even when the inlet is not in use, because the step test and the ramp also
// read the copied power-up reset.
void setpt_inl_commands() {
    setpt::copy_tags(kInlRl.tags);
    const bool gate = r::IFACE_IN_INL::USE_INL::B_NAME.is1();
    if (gate) setpt::contact_pulses(kInlRl);
    const bool sel_cont = r::IFACE_IN_INL::SEL_CONT::B_NAME.get();
    // Either remote control being active or its enable latch being set is enough to block local
    // raising and lowering.
    INL_PERMIS::NOR.set(!(r::IFACE_OUT_INL::RMT_INL_ACTIVE::B_NAME.get() || r::RMT_INL_EN::ENABLED::LATCH_R.get()));
    setpt::lower_command(kInlRl, gate, sel_cont, INL_PERMIS::NOR.get());
    // Order matters inside the pass: contact_pulses has already refreshed both closing pulses,
    // which the lower and raise latches each use.
    setpt::raise_command(kInlRl, gate, sel_cont, INL_PERMIS::NOR.get());
}

void setpt_inl_step_test() {
    INL_BOTH::OR.set(AND_LOWER::AND.get() || in::PWR_UP_RST::B_NAME.get() || AND_RAISE::AND.get());
    NOT_INL_CTRL::NOT.set(!r::IFACE_IN_INL::INL_INCTRL::B_NAME.get());
    // The four resets are the operator's third command, a raise, lower or power-up, loss of inlet
    // control, and the remote enable latch. The step limits come from setpt_inl_step_limits in the
    // slower group.
    setpt::step_test(kInlStep,
                     {GO_STEP_SP::OUT_3.raw(), INL_BOTH::OR.raw(), NOT_INL_CTRL::NOT.raw(),
                      r::RMT_INL_EN::ENABLED::LATCH_R.raw()},
                     r::INL_R_L::INV_LMT::MULTIPLY.get(), r::INL_R_L::STEP_LIMIT::MULTIPLY.get(),
                     ::app::INL_SETPT::SETPT_Z::ZMINUS1.get(), r::IFACE_IN_INL::MIN_INL_SETPT::A_NAME.get(),
                     r::IFACE_IN_INL::MAX_INL_SETPT::A_NAME.get());
}

void setpt_inl_fast_delay() { INL_FST_DL::A_NAME.set(r::IFACE_IN_INL::FAST_RATE_DLY::A_NAME.get()); }

void setpt_inl_fast_rate() {
    // Each direction has its own timer, so switching from lower to raise starts the wait again.
    // Their outputs are combined into FAST later, in setpt_inl_selects.
    blk::delay_timer(DI_INL_LDL::blk, AND_LOWER::AND.raw(), INL_FST_DL::A_NAME.get(), 0.0f, ::blk::DT_R80);
    blk::delay_timer(PNL_MD_RDL::blk, AND_RAISE::AND.raw(), INL_FST_DL::A_NAME.get(), 0.0f, ::blk::DT_R80);
}

void setpt_inl_step_limits() {
    namespace r16 = ::app::rd::R160;
    // The step limit is a share of the setpoint range. With 100 to 600 and a factor of 0.1, the
    // range is 500 and steps are held within -50 to 50. The maximum must be above the minimum, or
    // the two limits change sign.
    RANGE::SUBTRACT.set(r16::IFACE_IN_INL::MAX_INL_SETPT::A_NAME.get() - r16::IFACE_IN_INL::MIN_INL_SETPT::A_NAME.get());
    STEP_LIMIT::MULTIPLY.set(RANGE::SUBTRACT.get() * STEP_LIMIT::IN_2.get());
    // Derived from STEP_LIMIT, so it must follow it to stay symmetric in the same pass.
    INV_LMT::MULTIPLY.set(-STEP_LIMIT::MULTIPLY.get());
}

}  // namespace app::INL_R_L

namespace app::INL_SETPT {

namespace {
namespace r = ::app::rd::R80;
namespace r16 = ::app::rd::R160;
}  // namespace

void setpt_inl_ramp() {
    namespace rl = ::app::INL_R_L;
    const bool gate = r::IFACE_IN_INL::USE_INL::B_NAME.is1();
    // With the inlet not in use the sum keeps its last value; the ramp then ignores it.
    if (gate) INL_TRACK::ADD.set(r::IFACE_IN_INL::INL_INPUT::A_NAME.get() + r::INL_CTRL::DROOP_SW::A_SW.get());
    // Keeps the tracked value inside the setpoint range, so that tracking an input beyond it
    // cannot carry the setpoint out of limits.
    DRP_LMTR::A_LIMITER.set(blk::limiter(INL_TRACK::ADD.get(), r::IFACE_IN_INL::MIN_INL_SETPT::A_NAME.get(),
                                         r::IFACE_IN_INL::MAX_INL_SETPT::A_NAME.get()));
    // The power-up reset is added again here because inside AND_LOWER it is subject to the remote
    // permissive.
    INITIALZ::OR.set(rl::AND_LOWER::AND.get() || ::app::IFACE_IN_INL::PWR_UP_RST::B_NAME.get());
    // The step one-shot comes from setpt_inl_step_test, which must run earlier in the pass so that
    // the jump rate and the step target arrive together.
    PWR_UP_RST_OR::OR.set(::app::IFACE_IN_INL::PWR_UP_RST::B_NAME.get() || ENA_STEP_ONE_SHOT::ONE_SHOT.get());
    const setpt::RampTargets t{r::INL_SETPT::RMP_TRACK::OR.raw(),
                               r::IFACE_OUT_INL::RMT_INL_ACTIVE::B_NAME.raw(),
                               r::INL_SETPT::ENTER_SP::OR.raw(),
                               INITIALZ::OR.raw(),
                               rl::AND_RAISE::AND.raw(),
                               ENA_STEP_ONE_SHOT::ONE_SHOT.raw(),
                               DRP_LMTR::A_LIMITER.get(),
                               r::REMOTE_INL::RMT_INLET_D::A_DEADBAND.get(),
                               r::INL_ENTRD::ENTRD_MUX::A_MUX_HSS.get(),
                               r::INL_SETPT::INL_MIN_SW::A_SW.get(),
                               r::IFACE_IN_INL::MAX_INL_SETPT::A_NAME.get(),
                               rl::STEP_SP_LMT::A_LIMITER.get()};
    const setpt::RampRates rates{PWR_UP_RST_OR::OR.raw(),
                                 r::INL_SETPT::RMP_TRACK::OR.raw(),
                                 r::INL_SETPT::ENTER_SP::OR.raw(),
                                 r::RMT_INL_EN::N_MTCH_RTE::LATCH.raw(),
                                 r::IFACE_OUT_INL::RMT_INL_ACTIVE::B_NAME.raw(),
                                 r::INL_SETPT::FAST::OR.raw(),
                                 r::INL_RATE::TRACK_RATE::MULTIPLY.get(),
                                 r::INL_RATE::ENTR_RATE::SAMP_TUNE.get(),
                                 r::INL_RATE::N_MTCH_RMT::SAMP_TUNE.get(),
                                 r::INL_RATE::RMT_RATE::A_NAME.get(),
                                 r::INL_RATE::FST_RATE::SAMP_TUNE.get(),
                                 r::IFACE_IN_INL::INL_RATE::A_NAME.get()};
    // Reuses the gate read at the top, so the tracking sum and the ramp agree on it within the
    // pass.
    setpt::setpoint_ramp(SETPT::blk, gate, t, rates);
    ::app::IFACE_OUT_INL::INL_SP::A_NAME.set(SETPT::RAMP.get());
    ::app::AO_MUX::INLET_PRESS_SP::A_NAME.set(SETPT::RAMP.get());
}

void setpt_inl_selects() {
    namespace in = ::app::IFACE_IN_INL;
    ENTER_SP::OR.set(r16::INL_ENTRD::GOTO_M1_SP::LATCH_R.get() || ENTER_SP::IN_2.get() ||
                     r16::INL_ENTRD::H_SER_LAT::LATCH_R.get());
    // Refreshed before INL_MIN_SW below reads it.
    in::SP_INI::A_NAME.set(r16::CNFG_INLET::SP_INI::A_NAME.get());
    const int32_t ctrl_en = r16::IFACE_IN_INL::INL_CTRL_EN::B_NAME.raw();
    // Only a power-up with inlet control disabled starts from SP_INI. With control enabled the
    // select is 0 and the initial target is the minimum setpoint.
    USE_INL_MN::B_SW.set(blk::select2<int32_t>(ctrl_en, 0, r16::IFACE_IN_INL::PWR_UP_RST::B_NAME.raw()));
    INL_MIN_SW::A_SW.set(
        blk::select2(USE_INL_MN::B_SW.raw(), in::SP_INI::A_NAME.get(), r16::IFACE_IN_INL::MIN_INL_SETPT::A_NAME.get()));
    FAST::OR.set(r16::INL_R_L::DI_INL_LDL::DELAY.get() || r16::INL_R_L::PNL_MD_RDL::DELAY.get());
    // Tracking needs control enabled but not in control: enabled and in control gives 0, enabled
    // and not in control gives 1, disabled gives 0.
    TRACK_SET::B_SW.set(blk::select2<int32_t>(r16::IFACE_OUT_INL::INL_IN_CONTROL::B_NAME.raw(), 0, ctrl_en));
    RMP_TRACK::OR.set(TRACK_SET::B_SW.get());
}

void setpt_inl_neg_min() {
    // Must run before setpt_inl_neg_offset, which uses A_COMPARE to choose between the range
    // minimum and 0.
    blk::real_compare(NEG_MIN::A_COMPARE.addr(), NEG_MIN::A_EQUAL.addr(), NEG_MIN::IN_1.get(),
                      r16::IFACE_IN_INL::INL_AI_MIN::A_NAME.get(), NEG_MIN::HYSTER.get());
}

void setpt_inl_neg_offset() {
    NEG_OFFSET::A_SW.set(blk::select2(NEG_MIN::A_COMPARE.raw(), r16::IFACE_IN_INL::INL_AI_MIN::A_NAME.get(), 0.0f));
}

void setpt_inl_rate_shown() {
    namespace rt = ::app::INL_RATE;
    // PWR_UP_RST_OR is set by the 80 ms ramp step and so is read through R160, whereas the
    // tracking, enter and fast selects come straight from setpt_inl_selects. The flags must match
    // those given to the ramp, or the displayed rate would differ from the one in use.
    const setpt::RampRates rates{r16::INL_SETPT::PWR_UP_RST_OR::OR.raw(),
                                 RMP_TRACK::OR.raw(),
                                 ENTER_SP::OR.raw(),
                                 r16::RMT_INL_EN::N_MTCH_RTE::LATCH.raw(),
                                 r16::IFACE_OUT_INL::RMT_INL_ACTIVE::B_NAME.raw(),
                                 FAST::OR.raw(),
                                 rt::TRACK_RATE::MULTIPLY.get(),
                                 rt::ENTR_RATE::SAMP_TUNE.get(),
                                 rt::N_MTCH_RMT::SAMP_TUNE.get(),
                                 rt::RMT_RATE::A_NAME.get(),
                                 rt::FST_RATE::SAMP_TUNE.get(),
                                 ::app::IFACE_IN_INL::INL_RATE::A_NAME.get()};
    setpt::rate_shown(RAMP_RATE::A_MUX_HSS, RAMP_RATE::INT_SEL, rates);
}

}  // namespace app::INL_SETPT

namespace app::INL_RATE {

namespace {
namespace r16 = ::app::rd::R160;
const setpt::ReloadedRate kInlEntered{&ENTR_RATE::blk, 0.01f, 1000.0f};
// The fast rate is a multiple of the normal rate, so it has a higher ceiling: a normal rate of 400
// times 3 is 1200, which a limit of 1000 would cut.
const setpt::ReloadedRate kInlFast{&FST_RATE::blk, 0.01f, 5000.0f};
const setpt::ReloadedRate kInlNotMatched{&N_MTCH_RMT::blk, 0.01f, 1000.0f};
}  // namespace

void setpt_inl_reload() {
    namespace in = ::app::IFACE_IN_INL;
    namespace out = ::app::IFACE_OUT_INL;
    in::HOLD_CHANGES::B_NAME.set(in::HOLD_CHANGES::IN.get());
    in::HOLD_CHANGES_RMT::B_NAME.set(in::HOLD_CHANGES_RMT::IN.get());
    const int32_t pwr_up = r16::IFACE_IN_INL::PWR_UP_RST::B_NAME.raw();
    // Two separate holds: HOLD_CHANGES keeps the entered and fast rates through a power-up reset,
    // and HOLD_CHANGES_RMT keeps the not-matched rate.
    H_INL_SET::B_SW.set(blk::select2<int32_t>(in::HOLD_CHANGES::B_NAME.raw(), 0, pwr_up));
    H_R_INL_S::B_SW.set(blk::select2<int32_t>(in::HOLD_CHANGES_RMT::B_NAME.raw(), 0, pwr_up));
    // The normal rate of the previous pass: it is computed later in the 160 ms pass.
    const float normal = in::INL_RATE::A_NAME.get();
    setpt::reloaded_rate(kInlEntered, normal, H_INL_SET::B_SW.raw());
    // Published after the reload so that the interface shows the new value in the same pass.
    out::ENTRD_RATE::A_NAME.set(ENTR_RATE::SAMP_TUNE.get());
    setpt::reloaded_rate(kInlNotMatched, normal, H_R_INL_S::B_SW.raw());
    out::RMT_N_MATCH_RATE::A_NAME.set(N_MTCH_RMT::SAMP_TUNE.get());
}

void setpt_inl_rates() {
    namespace in = ::app::IFACE_IN_INL;
    in::INL_RATE::A_NAME.set(r16::CNFG_INLET::SP_RATE::A_NAME.get());
    // Needs the normal rate just copied above. With a factor of 3 and a normal rate of 10 this
    // gives 30.
    FAST_RATE::MULTIPLY.set(FAST_RATE::IN_1.get() * in::INL_RATE::A_NAME.get());
    // Uses the reload select set in setpt_inl_reload, but samples this pass's normal rate through
    // FAST_RATE, unlike the two rates reloaded there.
    setpt::reloaded_rate(kInlFast, FAST_RATE::MULTIPLY.get(), H_INL_SET::B_SW.raw());
    RMT_RATE::A_NAME.set(r16::IFACE_IN_INL::RMT_MAX_RATE::A_NAME.get());
    // Based on the computed fast rate, not the operator's tuned FST_RATE, so tuning that leaves
    // tracking unchanged. A fast rate of 30 gives 750.
    TRACK_RATE::MULTIPLY.set(FAST_RATE::MULTIPLY.get() * 25.0f);
}

}  // namespace app::INL_RATE
