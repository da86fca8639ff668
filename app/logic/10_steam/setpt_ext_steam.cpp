// Extraction setpoint: raise and lower, step test, tracking target and the setpoint ramp
// (80 ms group), and the range offset of the extraction input (160 ms group).
#include "app/logic/10_steam/setpt_family.h"
#include "appgen/sheets/AO_MUX.h"
#include "appgen/sheets/EXT_RATE.h"
#include "appgen/sheets/EXT_R_L.h"
#include "appgen/sheets/EXT_SETPT.h"
#include "appgen/sheets/IFACE_IN_EXT.h"
#include "appgen/sheets/IFACE_OUT_EXT.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::EXT_R_L {

namespace {
namespace r = ::app::rd::R80;
namespace in = ::app::IFACE_IN_EXT;

// Turns extraction raise, lower, step-test and tracking signals into the targets, selects and
// rates of one setpoint ramp. In the 80 ms group the commands step sets AND_LOWER and AND_RAISE,
// which the step test, the fast-rate timers and the ramp then read, so it has to run ahead of
// them. The step test and the tracking step likewise prepare targets for the ramp, whose output
// goes to the interface and analog output sheets. Two small 160 ms steps work out the input offset
// and the power-up reload select.
const setpt::RaiseLower kExtRl{
    {in::EXT_LWR::B_NAME, in::EXT_LWR_MOD::B_NAME, in::PWR_UP_RST::B_NAME, in::EXT_RSE_MOD::B_NAME,
     in::EXT_RSE::B_NAME, r::IFACE_IN_EXT::RSE_LWR::OUT_2, r::MOD_BW::BW_CMD::SEL_59,
     r::RESET::PWR_UP_RST::ONE_SHOT, r::MOD_BW::BW_CMD::SEL_60, r::IFACE_IN_EXT::RSE_LWR::OUT_1},
    {r::IFACE_IN_EXT::EXT_LWR_CONT::B_NAME, &DI_LWR_DLY::blk, DI_LWR_DLY::DELAY, DI_LWR_DLY::DLY_TIME,
     DI_LWR_DLY::NEG_DTIME, &PLS_L::blk, PLS_L::B_ACTION, &RST_LOW::blk, RST_LOW::B_ACTION, RST_LOW::RST_2},
    {r::IFACE_IN_EXT::EXT_RAISE_CONT::B_NAME, &DI_RSE_DLY::blk, DI_RSE_DLY::DELAY, DI_RSE_DLY::DLY_TIME,
     DI_RSE_DLY::NEG_DTIME, &PLS_R::blk, PLS_R::B_ACTION, &RST_RAISE::blk, RST_RAISE::B_ACTION, RST_RAISE::RST_2},
    RMT_LCL_L::AND, RMT_LCL_R::AND, LOWER::OR, RAISE::OR, LOWER::IN_3, RAISE::IN_3, AND_LOWER::AND, AND_RAISE::AND};

// Filled by position: many neighbouring handles share a type, so a swapped pair would still
// compile. The entries must follow the field order of StepTest.
const setpt::StepTest kExtStep{
    {GO_STEP_SP::OUT_1, GO_STEP_SP::OUT_2, GO_STEP_SP::OUT_3},
    {GO_STEP_SP::IN_1, GO_STEP_SP::IN_2, GO_STEP_SP::IN_3},
    {GO_STEP_SP::st::TMR[0], GO_STEP_SP::st::TMR[1], GO_STEP_SP::st::TMR[2]},
    &IFENA_STEPTEST::blk, IFENA_STEPTEST::B_ACTION, IFENA_STEPTEST::ACT_Q,
    ::app::EXT_SETPT::ENA_STEP::AND, &::app::EXT_SETPT::ENA_STEP_ONE_SHOT::blk,
    ::app::EXT_SETPT::ENA_STEP_ONE_SHOT::ONE_SHOT, &SP_STEP::blk, SP_STEP::SAMP_TUNE, ADD_STEP::ADD,
    STEP_SP_LMT::A_LIMITER};
}  // namespace

void setpt_ext_commands() {
    setpt::copy_tags(kExtRl.tags);
    const bool gate = r::IFACE_IN_EXT::USE_EXT::B_NAME.is1();
    // With USE_EXT off, the delays, pulses and latches are not run, yet the command ORs below are
    // still evaluated from the outputs those blocks hold.
    if (gate) setpt::contact_pulses(kExtRl);
    const bool sel_cont = r::IFACE_IN_EXT::SEL_CONT::B_NAME.get();
    NOT_RMT::NOT.set(!r::RMT_EXT_EN::RMTEXT_CTL::AND.get());
    // Runs before INITIALZ, which needs this pass's AND_LOWER. INITIALZ also takes the power-up
    // reset directly, so the initial target is selected at power-up even when NOT_RMT blocks the
    // lower command.
    setpt::lower_command(kExtRl, gate, sel_cont, NOT_RMT::NOT.get());
    ::app::EXT_SETPT::INITIALZ::OR.set(AND_LOWER::AND.get() || in::PWR_UP_RST::B_NAME.get());
    setpt::raise_command(kExtRl, gate, sel_cont, NOT_RMT::NOT.get());
}

void setpt_ext_step_test() {
    // Either permitted command or the power-up reset ends step-test mode.
    EXT_BOTH::OR.set(AND_LOWER::AND.get() || in::PWR_UP_RST::B_NAME.get() || AND_RAISE::AND.get());
    NOT_EXT_CTRL::NOT.set(!r::IFACE_IN_EXT::EXT_INCTRL::B_NAME.get());
    // OUT_3 is read while the argument list is built, before step_test refreshes the operator
    // commands, so it resets the enable one pass after it is set.
    setpt::step_test(kExtStep,
                     {GO_STEP_SP::OUT_3.raw(), EXT_BOTH::OR.raw(), NOT_EXT_CTRL::NOT.raw(),
                      r::RMT_EXT_EN::ENABLED::LATCH_R.raw()},
                     r::EXT_R_L::INV_LMT::MULTIPLY.get(), r::EXT_R_L::STEP_LIMIT::MULTIPLY.get(),
                     ::app::EXT_SETPT::SETPT_Z::ZMINUS1.get(), r::IFACE_IN_EXT::MIN_EXT_SETPT::A_NAME.get(),
                     r::IFACE_IN_EXT::MAX_EXT_SETPT::A_NAME.get());
}

void setpt_ext_fast_rate() {
    // Copied first so that both timers use this pass's delay. A command must stay on for that long
    // before FAST is set; the zero off-delay drops the fast rate when the command ends.
    EXT_FST_DL::A_NAME.set(r::IFACE_IN_EXT::FAST_RATE_DLY::A_NAME.get());
    blk::delay_timer(DI_EXT_LDL::blk, AND_LOWER::AND.raw(), EXT_FST_DL::A_NAME.get(), 0.0f, ::blk::DT_R80);
    blk::delay_timer(PNL_MD_RDL::blk, AND_RAISE::AND.raw(), EXT_FST_DL::A_NAME.get(), 0.0f, ::blk::DT_R80);
    ::app::EXT_SETPT::FAST::OR.set(DI_EXT_LDL::DELAY.get() || PNL_MD_RDL::DELAY.get());
}

}  // namespace app::EXT_R_L

namespace app::EXT_SETPT {

namespace {
namespace r = ::app::rd::R80;
}  // namespace

void setpt_ext_tracking() {
    const bool gate = r::IFACE_IN_EXT::USE_EXT::B_NAME.is1();
    if (gate) EXT_TRACK::ADD.set(r::IFACE_IN_EXT::EXT_INPUT::A_NAME.get() + r::EXT_CTRL::DROOP::A_SW.get());
    // With RATIO_TRAC off the target becomes 0 and the limiter then lifts it into range. With
    // limits 100 to 400, an input of 250 and droop of -5 track at 245, while 0 becomes 100.
    TRAC_SW::A_SW.set(blk::select2(r::EXT_SETPT::RATIO_TRAC::B_SW.raw(), EXT_TRACK::ADD.get(), 0.0f));
    DRP_LMTR::A_LIMITER.set(blk::limiter(TRAC_SW::A_SW.get(), r::IFACE_IN_EXT::MIN_EXT_SETPT::A_NAME.get(),
                                         r::IFACE_IN_EXT::MAX_EXT_SETPT::A_NAME.get()));
    const int32_t in_control = r::IFACE_OUT_EXT::EXT_IN_CONTROL::B_NAME.raw();
    // A controller that is in control must not have its setpoint pulled to the measured value, so
    // both tracking selects are forced to 0. Otherwise they follow EXT_CTRL_EN and
    // RATIO_SP_TRACKING.
    TRACK_SET::B_SW.set(blk::select2<int32_t>(in_control, 0, r::IFACE_IN_EXT::EXT_CTRL_EN::B_NAME.raw()));
    EXT_TRK::B_SW.set(blk::select2<int32_t>(in_control, 0, r::IFACE_IN_EXT::RATIO_SP_TRACKING::B_NAME.raw()));
    // Using two valves hands the choice to the ratio tracking select; otherwise the plain
    // extraction select counts.
    RATIO_TRACK::B_SW.set(
        blk::select2(r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.raw(), EXT_TRK::B_SW.raw(), TRACK_SET::B_SW.raw()));
    RMP_TRACK::OR.set(RATIO_TRACK::B_SW.get());
    // The power-up pulse picks SP_INI as the initial target unless RATIO_INI suppresses it. At
    // other times the target is the minimum setpoint, which is what a lower command ramps towards.
    USE_EXT_MN::B_SW.set(blk::select2<int32_t>(r::EXT_SETPT::RATIO_INI::B_SW.raw(), 0,
                                               r::RESET::PWR_UP_RST::ONE_SHOT.raw()));
    EXT_MIN_SW::A_SW.set(blk::select2(USE_EXT_MN::B_SW.raw(), r::IFACE_IN_EXT::SP_INI::A_NAME.get(),
                                      r::IFACE_IN_EXT::MIN_EXT_SETPT::A_NAME.get()));
}

void setpt_ext_ramp() {
    namespace rl = ::app::EXT_R_L;
    // Power-up and a step trigger both select the jump rate, so the new target is not approached
    // at an operator rate.
    PWR_UP_RST_OR::OR.set(::app::IFACE_IN_EXT::PWR_UP_RST::B_NAME.get() || ENA_STEP_ONE_SHOT::ONE_SHOT.get());
    const setpt::RampTargets t{RMP_TRACK::OR.raw(),
                               r::IFACE_OUT_EXT::RMT_EXT_ACTIVE::B_NAME.raw(),
                               r::EXT_SETPT::ENTER_SP::OR.raw(),
                               INITIALZ::OR.raw(),
                               rl::AND_RAISE::AND.raw(),
                               ENA_STEP_ONE_SHOT::ONE_SHOT.raw(),
                               DRP_LMTR::A_LIMITER.get(),
                               r::REMOTE_EXT::RMT_EXT_D::A_DEADBAND.get(),
                               r::EXT_ENTRD::ENTRD_MUX::A_MUX_HSS.get(),
                               EXT_MIN_SW::A_SW.get(),
                               r::IFACE_IN_EXT::MAX_EXT_SETPT::A_NAME.get(),
                               rl::STEP_SP_LMT::A_LIMITER.get()};
    // These selects are listed by rate priority, not in the order of the targets above; each flag
    // must keep the same place as its rate in the second half.
    const setpt::RampRates rates{PWR_UP_RST_OR::OR.raw(),
                                 RMP_TRACK::OR.raw(),
                                 r::EXT_SETPT::ENTER_SP::OR.raw(),
                                 r::RMT_EXT_EN::N_MTCH_RTE::LATCH.raw(),
                                 r::IFACE_OUT_EXT::RMT_EXT_ACTIVE::B_NAME.raw(),
                                 FAST::OR.raw(),
                                 r::EXT_RATE::TRACK_RATE::MULTIPLY.get(),
                                 r::EXT_RATE::ENTR_RATE::SAMP_TUNE.get(),
                                 r::EXT_RATE::N_MTCH_RMT::SAMP_TUNE.get(),
                                 r::EXT_RATE::RMT_RATE::A_NAME.get(),
                                 r::EXT_RATE::FST_RATE::SAMP_TUNE.get(),
                                 r::IFACE_IN_EXT::EXT_RATE::A_NAME.get()};
    // The ramp output is published whether or not the gate is on, so with USE_EXT off both
    // destinations receive 0.
    setpt::setpoint_ramp(SETPT::blk, r::IFACE_IN_EXT::USE_EXT::B_NAME.is1(), t, rates);
    ::app::IFACE_OUT_EXT::EXT_SP::A_NAME.set(SETPT::RAMP.get());
    ::app::AO_MUX::EXT_ADM_SP::A_NAME.set(SETPT::RAMP.get());
}

void setpt_ext_offset() {
    namespace r16 = ::app::rd::R160;
    // Read once so that the comparison and the offset use the same value.
    const float ai_min = r16::IFACE_IN_EXT::EXT_AI_MIN::A_NAME.get();
    blk::real_compare(NEG_MIN::A_COMPARE.addr(), NEG_MIN::A_EQUAL.addr(), NEG_MIN::IN_1.get(), ai_min,
                      NEG_MIN::HYSTER.get());
    // The compare must run first. With a range minimum of -15 the offset is -15 while A_COMPARE is
    // true, and 0 otherwise.
    NEG_OFFSET::A_SW.set(blk::select2(NEG_MIN::A_COMPARE.raw(), ai_min, 0.0f));
}

}  // namespace app::EXT_SETPT

namespace app::EXT_RATE {

void setpt_ext_reload() {
    namespace r16 = ::app::rd::R160;
    // HOLD_CHANGES forces the select to 0, so a power-up reset passes through only when changes
    // are not being held.
    H_EXT_SET::B_SW.set(blk::select2<int32_t>(r16::IFACE_IN_EXT::HOLD_CHANGES::B_NAME.raw(), 0,
                                              r16::IFACE_IN_EXT::PWR_UP_RST::B_NAME.raw()));
}

}  // namespace app::EXT_RATE
