// Start and status messages, shutdown message and trip display, demonstration page sequence.
//
// R160: the hot-time displays, the first-out and most recent shutdown texts, the tripped lamp
// and its lamp test, the slow shutdown events, the start-sequence texts and flags, the named
// signals and the tutorial blocks. R80: the demonstration chart and the blink-reset inverter.
// Every text is written into its 40-byte field with at most 39 characters; a list index out of
// range leaves the text as it was.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "appgen/sheets/IDLE_RATE.h"
#include "appgen/sheets/IDLE_RTD.h"
#include "appgen/sheets/IFACE_IN_START.h"
#include "appgen/sheets/IFACE_OUT_START.h"
#include "appgen/sheets/MESSAGE_START.h"
#include "appgen/sheets/SERVICE.h"
#include "appgen/sheets/SHUTDOWNS.h"
#include "appgen/sheets/SPDC.h"
#include "appgen/sheets/SYS_ID.h"
#include "appgen/sheets/S_ALARMS.h"
#include "appgen/sheets/S_LCL_RMT.h"
#include "appgen/sheets/TUTORIAL.h"
#include "appgen/sheets/UNIT_DEMO1.h"
#include "appgen/sheets/X_RESET.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app {
namespace {

// Seconds, counted down in steps of DT_R160 by the lamp test.
constexpr float kLampTestS = 5.0f;
// Seconds; one value shared by all the tutorial commands, though each has its own timer.
constexpr float kTutorialHoldS = 20.0f;

// The raw word: a selector input counts only when it equals 1.
int32_t w(BoolIn b) { return *b.addr(); }

// A text selector over N numbered inputs; a number the table does not use has input 0.
template <std::size_t N>
void select_text(Text out, Int msg_sel, const std::array<int32_t, N>& in,
                 const std::array<const char*, N>& texts, const char* dflt) {
    // Besides the text, the block writes the number of the chosen input to msg_sel, which the
    // demonstration pages use as a page number. Moving an entry therefore changes that number as
    // well as the text.
    blk::bool_to_text(out.addr()->c, msg_sel.addr(), in, texts, dflt);
}

}  // namespace

// ---- hot-time displays (R160) ----
namespace IFACE_OUT_START {
namespace {

// Truncated and saturated to the int32 range; NaN (no valid day field) counts as 0.
int32_t day_count(float day) { return std::isnan(day) ? 0 : blk::real_to_int(day); }

}  // namespace

// HOT_DAY is filled from the remaining hot time first, because its DAY field is read again further
// down for the day count.
void startmsg_time_displays() {
    namespace r = ::app::rd::R160;
    // Converted once, so that the named time, its display copy and the split fields all show the
    // same instant.
    const TimerValue t = blk::real_to_time(r::IFACE_OUT_START::HOT_TIME_REMAINING::A_NAME.get());
    RST_HOT::A_TO_T.set(t);
    RST_HOT_DISP::T_NAME.set(t);
    blk::time_to_fields({HOT_DAY::YEAR.addr(), HOT_DAY::MONTH.addr(), HOT_DAY::DAY.addr(),
                         HOT_DAY::HOUR.addr(), HOT_DAY::MIN.addr(), HOT_DAY::SEC.addr(),
                         HOT_DAY::MICROSEC.addr()},
                        t);
    A_TO_INT::OUT_1.set(day_count(r::IFACE_OUT_START::COLD_DAY::DAY.get()));
    A_TO_INT::OUT_2.set(day_count(HOT_DAY::DAY.get()));
    // A cold day of 3.7 is cut to 3 and gives 2; a day field that is NaN counts as 0 and gives -1,
    // so the result can be negative.
    COLD_LESS_1_DAY::I_SUBTRACT.set(blk::int_subtract(A_TO_INT::OUT_1.get(), 1));
    COLD_DAYS_REM::I_NAME.set(COLD_LESS_1_DAY::I_SUBTRACT.get());
}

}  // namespace IFACE_OUT_START

// ---- shutdown messages and trip display (R160) ----
namespace SHUTDOWNS {
namespace {

// First-out messages by input number of the trip latch.
constexpr std::array<const char*, 80> kAlarmTexts = {
    "Power Up Trip",
    "Trip Cmd from Oculane",
    "Trip Command from Modbus",
    "Normal Shutdown Complete",
    "Unit in Calibration Mode",
    "Configuration Error",
    "Configuration Mode (IO Lock)",
    "spare_8",
    "HP Ramp at Max/No Speed",
    "spare_10",
    "Overspeed",
    "All Speed Probes Failed",
    "Overspeed Test Limit Reached",
    "spare_14",
    "spare_15",
    "Tie Breaker Opened",
    "GEN Breaker Opened",
    "Aux Input Failed",
    "Inlet Input Signal Failed",
    "Ext/Adm Input Signal Failed",
    "Exhaust Input Signal Failed",
    "spare_22",
    "Inlet Stm Pressure Level2 TRIP",
    "EXH Stm Pressure Level2 TRIP",
    "Selected PV 1 Level 2 TRIP",
    "Selected PV 2 Level 2 TRIP",
    "Selected PV 3 Level 2 TRIP",
    "spare_28",
    "spare_29",
    "HP Actuator Fault",
    "HP2 Actuator Fault",
    "LP Actuator Fault",
    "LP2 Actuator Fault",
    "Tunable Trip",
    "Open Wire on MPUs",
    "spare_36",
    "spare_37",
    "spare_38",
    "spare_39",
    "spare_40",
    "spare_41",
    "spare_42",
    "spare_43",
    "spare_44",
    "spare_45",
    "spare_46",
    "spare_47",
    "spare_48",
    "spare_49",
    "spare_50",
    "Main Chassis / OS Fault",
    "All Speed/AIO Modules (slot 3) Failed",
    "All DIO Modules (slot 4) Failed",
    "All MXAIO Modules (slot 5) Failed",
    "External Trip #1",
    "External Trip #2",
    "External Trip #3",
    "External Trip #4",
    "External Trip #5",
    "External Trip #6",
    "External Trip #7",
    "External Trip #8",
    "External Trip #9",
    "External Trip #10",
    "External Trip #11",
    "External Trip #12",
    "External Trip #13",
    "External Trip #14",
    "External Trip #15",
    "Vantrix IO Summary Trip",
    "Spare",
    "Spare",
    "Spare",
    "Spare",
    "Spare",
    "Spare",
    "Spare",
    "Spare",
    "Spare",
    "CLEAR",
};

// The one place where the shutdown events get their pass period. DT_R160 is handed to the block as
// its step, so an event belongs in the R160 pass and should be run once in it. The override comes
// before the reset in the arguments; both are plain bools, so a swap would compile.
void event(const blk::AlarmEventBlock& b, bool cond, bool ovrd, bool reset) {
    blk::alarm_event(b, blk::b01(cond), blk::b01(ovrd), 0.0f, blk::b01(reset), ::blk::DT_R160);
}

}  // namespace

// The first-out text is chosen before the events are run, so an event raised in this pass can
// appear in the message no sooner than the next one. Further down, the lamp test has to run before
// the lamp is set, and UNUSED before the spare events.
void startmsg_shutdowns() {
    namespace r = ::app::rd::R160;

    // First-out message; 80 ("CLEAR") while nothing is latched.
    CLEAR_MSG1::I_SW.set(r::SHUTDOWNS::AL_CLEAR::EQ.get() ? CLEAR_MSG1::NO.get()
                                                          : r::SHUTDOWNS::TRIPSD_LAT::FIRST_ALM.get());
    // The number counts from 1: 11 gives "Overspeed" and 80 the last entry. The spare rows of the
    // table hold places; removing one would shift every later message to the wrong trip.
    blk::text_mux(ALM_MSG::S_MUX_N_1.addr()->c, CLEAR_MSG1::I_SW.get(), kAlarmTexts);

    // Number of the first-out trip, taken when a trip latches.
    {
        // The block works on lists of channels, hence the arrays of one. PREV_TRIG carries the
        // trigger from pass to pass, so the call must be made in every pass and not only while a
        // trip is present, or the edge could not be seen.
        float* out[1] = {LAST_TRIP::OUT_1.addr()};
        const float in[1] = {r::SHUTDOWNS::ZSD_FRSTOUT::A_NAME.get()};
        blk::sample_hold<float>(out, in, w(r::SHUTDOWNS::TRIPSD_LAT::LATCH_AE),
                                LAST_TRIP::st::PREV_TRIG.addr());
    }

    // Lamp test: the service write starts the 5 s window (tuning hook).
    blk::hmi_command(LED_TEST::OUT_1.addr(), LED_TEST::IN_1.addr(), LED_TEST::st::TMR.addr(),
                     kLampTestS, ::blk::DT_R160);
    RST_CLRTRP::B_NAME.set(r::CNFG_OPERATE::RST_CLRS_TRIP::B_NAME.get());

    // Slow shutdown events into the first-out latch.
    UNUSED::B_NAME.set(UNUSED::IN.get());
    // Read once, so that all the events below act on the same reset in this pass.
    const bool reset = r::RESET::RESET::B_NAME.get();
    const bool spare = UNUSED::B_NAME.get();
    // The only event here with an override input; the others are given a fixed false.
    event(SD_03::blk, r::MOD::MOD1_SW::B_SW.get(), SD_03::OVRD.get(), reset);
    event(SD_05::blk, r::CALMODE::CALMODE::B_NAME.get(), false, reset);
    // SD_08 and the whole spare list hang on the one UNUSED flag, so setting it raises the
    // condition of all of them together. To put one spare to use, give it its own condition.
    event(SD_08::blk, spare, false, reset);
    event(SD_09::blk, r::HP_LIMTER::DLY_SDMAX::DELAY.get(), false, reset);
    // The list holds pointers that are followed without a check, so it must not contain a null
    // entry.
    for (const blk::AlarmEventBlock* e : kSpareShutdowns) event(*e, spare, false, reset);

    // Most recent shutdown, by its number in the shutdown list.
    {
        // These texts are read from the block's inputs at run time, so the table is rebuilt on
        // each call and cannot be a constant like kAlarmTexts. Its numbering, 1 to 55, is that of
        // the shutdown list and not that of the 80 trip latch inputs; a number from one list must
        // not be used in the other.
        const std::array<const char*, 55> texts = {
            SD_FO_NOW::IN_1.get(),  SD_FO_NOW::IN_2.get(),  SD_FO_NOW::IN_3.get(),
            SD_FO_NOW::IN_4.get(),  SD_FO_NOW::IN_5.get(),  SD_FO_NOW::IN_6.get(),
            SD_FO_NOW::IN_7.get(),  SD_FO_NOW::IN_8.get(),  SD_FO_NOW::IN_9.get(),
            SD_FO_NOW::IN_10.get(), SD_FO_NOW::IN_11.get(), SD_FO_NOW::IN_12.get(),
            SD_FO_NOW::IN_13.get(), SD_FO_NOW::IN_14.get(), SD_FO_NOW::IN_15.get(),
            SD_FO_NOW::IN_16.get(), SD_FO_NOW::IN_17.get(), SD_FO_NOW::IN_18.get(),
            SD_FO_NOW::IN_19.get(), SD_FO_NOW::IN_20.get(), SD_FO_NOW::IN_21.get(),
            SD_FO_NOW::IN_22.get(), SD_FO_NOW::IN_23.get(), SD_FO_NOW::IN_24.get(),
            SD_FO_NOW::IN_25.get(), SD_FO_NOW::IN_26.get(), SD_FO_NOW::IN_27.get(),
            SD_FO_NOW::IN_28.get(), SD_FO_NOW::IN_29.get(), SD_FO_NOW::IN_30.get(),
            SD_FO_NOW::IN_31.get(), SD_FO_NOW::IN_32.get(), SD_FO_NOW::IN_33.get(),
            SD_FO_NOW::IN_34.get(), SD_FO_NOW::IN_35.get(), SD_FO_NOW::IN_36.get(),
            SD_FO_NOW::IN_37.get(), SD_FO_NOW::IN_38.get(), SD_FO_NOW::IN_39.get(),
            SD_FO_NOW::IN_40.get(), SD_FO_NOW::IN_41.get(), SD_FO_NOW::IN_42.get(),
            SD_FO_NOW::IN_43.get(), SD_FO_NOW::IN_44.get(), SD_FO_NOW::IN_45.get(),
            SD_FO_NOW::IN_46.get(), SD_FO_NOW::IN_47.get(), SD_FO_NOW::IN_48.get(),
            SD_FO_NOW::IN_49.get(), SD_FO_NOW::IN_50.get(), SD_FO_NOW::IN_51.get(),
            SD_FO_NOW::IN_52.get(), SD_FO_NOW::IN_53.get(), SD_FO_NOW::IN_54.get(),
            SD_FO_NOW::IN_55.get()};
        blk::text_mux(SD_FO_NOW::S_MUX_N_1.addr()->c, r::SHUTDOWNS::LAST_5_SD::I_OUT_1.get(),
                      texts);
    }

    // Tripped lamp and the operator's trip switch.
    TO_LED::OR.set(r::SHUTDOWNS::SUM_TRIP::B_NAME.get() || LED_TEST::OUT_1.get());
    // LED_TEST was brought up to date earlier in this function, so a lamp test lights the lamp in
    // the same pass. The test affects only the lamp, not SUM_TRIP.
    TRIPPED_LED::B_NAME.set(TO_LED::OR.get());
    TUNABLE_TRIP::B_NAME.set(TUNABLE_TRIP::IN.get());
}

}  // namespace SHUTDOWNS

// ---- idle/rated configuration switches (R160, early in the pass) ----
namespace IFACE_IN_START {

// Each setting is read once and passed to the three places that use it, one of them inverted, so
// they cannot disagree within a pass. startmsg_messages reads IDLE_RTD::USE_IDLE directly, so this
// has to run before it to have the current setting there.
void startmsg_idle_rated_config() {
    const bool ramp_to_idle = USE_RAMP_TO_IDLE::IN.get();
    USE_RAMP_TO_IDLE::B_NAME.set(ramp_to_idle);
    IDLE_RTD::USE_IDLE::B_NAME.set(ramp_to_idle);
    IDLE_RATE::NOT_RBACK::NOT.set(!ramp_to_idle);
    // The same pattern for the priority: two copies and the inverse in NO_PRIOR.
    const bool idle_priority = IDLE_PRIORITY::IN.get();
    IDLE_PRIORITY::B_NAME.set(idle_priority);
    IDLE_RTD::IDL_PRIOR::B_NAME.set(idle_priority);
    IDLE_RATE::NO_PRIOR::NOT.set(!idle_priority);
}

}  // namespace IFACE_IN_START

// ---- rated comparison and remote branch (R160) ----
namespace SPDC {

// Run this before startmsg_messages, which reads both REM_ACT and the equal output of SR__GE_RAT
// from here.
void startmsg_rated_compare() {
    namespace r = ::app::rd::R160;
    REM_ACT::NOT.set(!B00_STEP::SFC_STEP.is1());
    // With a tolerance of 0 the equal output needs an exact match: a reference of 3599.5 against a
    // rated speed of 3600 is not equal, and "At Rated Spd" is not selected.
    blk::real_compare(SR__GE_RAT::A_COMPARE.addr(), SR__GE_RAT::A_EQUAL.addr(),
                      r::SPDC::MIN_SP_PV::A_MIN.get(), r::SPDC::RATED_SELD::A_SW.get(), 0.0f);
}

}  // namespace SPDC

// ---- start messages (R160) ----
namespace MESSAGE_START {

// Mostly a chain: latches and flags are formed first and then used as inputs of the text selectors
// below them, so a flag moved below its selector would show one pass late. Selectors with no input
// equal to 1 give their default text.
void startmsg_messages() {
    namespace r = ::app::rd::R160;
    namespace sp = ::app::rd::R160::SPDC;
    // The raw words of these two are taken once, so all the texts and flags of this pass agree on
    // the critical band and on step A08.
    const int32_t in_crit = w(r::IFACE_OUT_START::IN_CRIT::B_NAME);
    const int32_t a08 = w(sp::A08_STEP::SFC_STEP);

    // Set by step A08 and cleared by a shutdown. The latch keeps "Auto Start Seq Cmpltd" available
    // after A08 has been left, which the step flag alone would not do.
    blk::set_latch(AS_SEQ_CMP::LATCH.addr(), a08, w(r::IFACE_IN_START::ANY_SD::B_NAME));

    select_text<2>(AUTO_MSG::B_TO_STR, AUTO_MSG::MSG_SEL,
                   {w(AS_SEQ_CMP::LATCH), w(r::AUTO_SEQ::CONTINUE::LATCH_R)},
                   {"Auto Start Seq Cmpltd", "\"Press No to Halt     \""},
                   "\"Press Yes to Continue\"");

    // Input 2 of the automatic-start state is not used.
    select_text<12>(AUTO_STRT::B_TO_STR, AUTO_STRT::MSG_SEL,
                    {in_crit, 0, a08, w(sp::A02ASTEP::SFC_STEP), w(sp::A12_STEP::SFC_STEP),
                     w(sp::A01_STEP::SFC_STEP), w(sp::A02_STEP::SFC_STEP),
                     w(sp::A03_STEP::SFC_STEP), w(sp::A04_STEP::SFC_STEP),
                     w(sp::A05_STEP::SFC_STEP), w(sp::A06_STEP::SFC_STEP),
                     w(sp::A07_STEP::SFC_STEP)},
                    {"\"In Crit Band\"", "", "Startup Completed", "\"Halted\"",
                     "\"Waiting for Idle Permissives\"", "\"Mvg Low Idle\"", "\"At Low Idle\"",
                     "\"Mvg To Idle2\"", "\"At Idle2\"", "\"Mvg to Idle3\"", "\"At Idle3\"",
                     "\"Mvg to Rated\""},
                    "Not Active");

    // Only one input: anything other than an enabled controlled stop reads "Stopped".
    select_text<1>(CNTRL_STOP::B_TO_STR, CNTRL_STOP::MSG_SEL,
                   {w(r::CNTRL_STOP::NSD_ENABLED::AND)}, {"In Control"}, "Stopped");

    // The equal output is what SEL_COLD uses further down, so this comparison must come first.
    blk::real_compare(COLD_MESS::A_COMPARE.addr(), COLD_MESS::A_EQUAL.addr(),
                      r::TURB_TIME::COLD_TIMER::A_MAX.get(), COLD_MESS::IN_2.get(), 0.0f);

    // With idle not configured this stays false even when rated is latched, and the offer to go to
    // idle is not selected.
    GOTO_IDLE::AND.set(r::IDLE_RATE::RATED::LATCH_R.get() && IDLE_RTD::USE_IDLE::B_NAME.get());
    select_text<2>(F_IDLE_RTD::B_TO_STR, F_IDLE_RTD::MSG_SEL,
                   {w(GOTO_IDLE::AND), w(r::IDLE_RATE::RATE_LACT::NOT)},
                   {"\"No to Go to Idle  \"", "Yes to Go to Rated"}, "\"Yes=Rated No=Idle \"");

    // Idle/rated state flags.
    OR_STRT::OR.set(sp::A01_STEP::SFC_STEP.get() || sp::A02_STEP::SFC_STEP.get() ||
                    sp::A00_STEP::SFC_STEP.get() || sp::A00ASTEP::SFC_STEP.get());
    // Rated has been chosen while the sequence is still in one of the four steps A00, A00A, A01 or
    // A02. It feeds input 2 of the IDL_RTD text.
    IAND_RTE::AND.set(OR_STRT::OR.get() && r::IDLE_RATE::RATED::LATCH_R.get());
    // A common condition for both refusals below: step B00 is not active, or the generator breaker
    // contact is closed. REM_ACT comes from startmsg_rated_compare.
    OR_NOPERM::OR.set(::app::SPDC::REM_ACT::NOT.get() ||
                      r::BI_MUX::GEN_BRKR_CONT::B_NAME.get());
    // Lasts no longer than the one-shot of the off command, so "Idle inhibited" is a brief answer
    // to the operator and not a standing state. RATED_IH does the same for the on command.
    IDLE_IH::AND.set(r::MESSAGE_START::SH_OFFCMD::ONE_SHOT.get() && a08 == 1 &&
                     OR_NOPERM::OR.get());
    RATED_IH::AND.set(OR_NOPERM::OR.get() && a08 == 1 &&
                      r::MESSAGE_START::SH_ONCMD::ONE_SHOT.get());
    // Also read by startmsg_demo_steps in R80, where it leads to the second demonstration step.
    START_COMP::B_NAME.set(a08 == 1);

    // The 0 at place 6 has an empty text and only holds the place, so that the later inputs keep
    // their numbers. Inputs 5 and 9 are different steps that share one text; the number in MSG_SEL
    // still tells them apart.
    select_text<11>(IDL_RTD::B_TO_STR, IDL_RTD::MSG_SEL,
                    {in_crit, w(IAND_RTE::AND), w(sp::A07_STEP::SFC_STEP),
                     w(sp::A02_STEP::SFC_STEP), w(sp::A01_STEP::SFC_STEP), 0, w(IDLE_IH::AND),
                     w(RATED_IH::AND), w(sp::A11_STEP::SFC_STEP),
                     w(::app::SPDC::SR__GE_RAT::A_EQUAL), w(START_COMP::B_NAME)},
                    {"In Crit Band", "Rated selected", "Mvg to Rated", "At Idle Spd",
                     "Mvg to Idle", "", "Idle inhibited", "Rated inhibited", "Mvg to Idle",
                     "At Rated Spd", "Startup Completed"},
                    "Not Active");

    // 1 cold (the cold fraction exactly 1), 2 between, 3 hot.
    SEL_COLD::I_SW.set(COLD_MESS::A_EQUAL.get() ? 1 : 2);
    // Hot is tested last and wins: when both comparisons are equal the result is 3, not 1.
    // SEL_COLD must already hold this pass's value.
    SEL_HOT::I_SW.set(r::MESSAGE_START::HOT_MESS::A_EQUAL.get() ? 3 : SEL_COLD::I_SW.get());

    // Why the turbine may not start. Inhibits 6 and 7 are the start permissive contacts 2 and
    // 3: they show the permissive text, so no inhibit that holds reads "Ok to Start".
    namespace ih = ::app::rd::R160::START::STRT_IH;
    // The inputs follow the order of the start inhibit record, so input k is inhibit k. Inhibits
    // 3, 6 and 7 share a text, and only MSG_SEL shows which contact is open.
    select_text<7>(START_INH_MSG::B_TO_STR, START_INH_MSG::MSG_SEL,
                   {w(ih::SEL_1), w(ih::SEL_2), w(ih::SEL_3), w(ih::SEL_4), w(ih::SEL_5),
                    w(ih::SEL_6), w(ih::SEL_7)},
                   {"Turbine Tripped", "No Start Configured", "BI Permissibe Not Met",
                    "Redundant Communication Error", "Configuration Error",
                    "BI Permissibe Not Met", "BI Permissibe Not Met"},
                   "Ok to Start");
}

}  // namespace MESSAGE_START

// ---- start permissives not met (R160, late in the pass) ----
namespace SERVICE {

// The selector has its own numbering: inhibits 3, 4 and 6 are its inputs 1, 2 and 3. MSG_SEL 2
// here means inhibit 4, unlike in START_INH_MSG, where the two numbers agree.
void startmsg_service() {
    namespace r = ::app::rd::R160;
    namespace ih = ::app::rd::R160::START::STRT_IH;
    // Inhibit 6 is start permissive contact 2: it shows the permissive text.
    select_text<3>(SW_M_NSTR::B_TO_STR, SW_M_NSTR::MSG_SEL,
                   {w(ih::SEL_3), w(ih::SEL_4), w(ih::SEL_6)},
                   {"\"  Start Perm Not Closed\"", "\"Redundant Com Link Err\"",
                    "\"  Start Perm Not Closed\""},
                   "\"  Start Perms Not Met  \"");
    H_AUTOSTRT__VAR_B_2::A_NAME.set(r::AUTO_START::HOLD_TIMEX::MULTIPLY.get());
}

}  // namespace SERVICE

// ---- named signals and site texts (R160) ----
namespace S_ALARMS {

// Passes settings on to the named signals and text fields. Because it is done in each call, a
// changed setting shows up at the next one.
void startmsg_named_signals() {
    S6::B_NAME.set(S6::IN.get());
    S_LCL_RMT::S3::B_NAME.set(::app::rd::R160::RMT_LOCAL::SEL_CONT::B_SW.get());
    blk::text_name(SYS_ID::SITE_LOCAL::S_NAME.addr()->c, SYS_ID::SITE_LOCAL::IN.get());
    blk::text_name(SYS_ID::SITE_NAME::S_NAME.addr()->c, SYS_ID::SITE_NAME::IN.get());
    blk::text_name(SYS_ID::SITE_UNIT::S_NAME.addr()->c, SYS_ID::SITE_UNIT::IN.get());
}

}  // namespace S_ALARMS

// ---- tutorial, first part (R160) ----
namespace TUTORIAL {

// The setpoint entry has to run before the comparison at the end, which uses the value it leaves
// in SAMP_TUNE.
void startmsg_tutorial() {
    namespace r = ::app::rd::R160;
    A_TUNABLE::A_NAME.set(A_TUNABLE::IN.get());
    B_TUNABLE::B_NAME.set(B_TUNABLE::IN.get());
    B_TUNABLE1::B_NAME.set(B_TUNABLE1::IN.get());
    B_TUNABLE2::B_NAME.set(B_TUNABLE2::IN.get());
    B_TUNABLE3::B_NAME.set(B_TUNABLE3::IN.get());

    // The loop is bounded by kTutOut alone, so kTutIn and the TMR array need at least as many
    // entries in the same order. A separate timer for each command lets their hold times overlap.
    for (std::size_t k = 0; k < kTutOut.size(); ++k)
        blk::hmi_command(kTutOut[k].addr(), kTutIn[k].addr(), SP_TUT_COMMANDS::st::TMR[k].addr(),
                         kTutorialHoldS, ::blk::DT_R160);

    // Just below the largest float, about 3.4e38: in effect no limit, but still a finite number.
    constexpr float kLim = 1.0e38f;
    const blk::TunableRealBlock& b = ENTR_TUT_SETPT::blk;
    // The sample carries the held value, its trigger word and the same limits as the call. It is a
    // local passed by address, so the pointer is good only during the call.
    const blk::TunableSample<float> s{r::TUTORIAL::ENTR_SETPT_HOLD_Z::ZMINUS1.get(),
                                      w(r::TUTORIAL::SAMPLE_Z::ZMINUS1_B), -kLim, kLim};
    blk::tunable(b, -kLim, kLim, w(ENTR_TUT_SETPT::ENBL_ENTER), AllRgExecutedwMMM, &s);

    blk::real_compare(SP_MIN::A_COMPARE.addr(), SP_MIN::A_EQUAL.addr(), SP_MIN::IN_1.get(),
                      ENTR_TUT_SETPT::SAMP_TUNE.get(), 0.0f);
    // The tolerance is 0, so even the smallest difference between the entered setpoint and IN_1
    // makes this true.
    MIN_NOT_EQUAL::NOT.set(!SP_MIN::A_EQUAL.get());
}

}  // namespace TUTORIAL

// ---- demonstration page sequence (R80) ----
namespace UNIT_DEMO1 {
namespace {

// Supplies the R80 step to the step block, so the demonstration steps must run in the R80 pass.
// The number of conditions is part of the call: step 1 has one, while steps 2 to 5 also take the
// emergency stop as their second.
template <std::size_t N>
void step(const blk::SfcStepBlock& b, const std::array<int32_t, N>& c) {
    blk::sfc_step(b, c, ::blk::DT_R80);
}

}  // namespace

// The page is chosen before steps 1 to 4 are run, so a change of those steps shows on the display
// one pass later.
void startmsg_demo_steps() {
    namespace r = ::app::rd::R80;
    const int32_t estop = w(r::UNIT_DEMO1::ESTOP_CMD::OR);

    // The curve page waits for this delay and not for step 2 itself. Until it has run out, and
    // with no other step active, the page reads "Off".
    blk::delay_timer(GO2_CURV::blk, w(DEMO_STEP2::SFC_STEP), GO2_CURV::DLY_TIME.get(), 0.0f,
                     ::blk::DT_R80);
    select_text<5>(DEMO_PAGES::B_TO_STR, DEMO_PAGES::MSG_SEL,
                   {w(DEMO_STEP1::SFC_STEP), w(GO2_CURV::DELAY), w(DEMO_STEP3::SFC_STEP),
                    w(DEMO_STEP4::SFC_STEP), w(DEMO_STEP5::SFC_STEP)},
                   {"Overview_Page", "Start_Curve_Page", "Speed_Control_Page", "TRIP_View_Page",
                    "TRIP_View_Page2"},
                   "Off");
    // The page number is the place in the list above, 1 to 5, so reordering the texts renumbers
    // the pages.
    DEMO_PAGE::I_NAME.set(DEMO_PAGES::MSG_SEL.get());

    step<1>(DEMO_STEP1::blk, {w(r::UNIT_DEMO1::DEMO_START::ONE_SHOT)});
    // START_COMP stays true for as long as step A08 is active; the one-shot turns it into a single
    // 1 s pulse for step 2. It must run before that step, which reads the pulse on the next line.
    blk::one_shot(START_DONE::blk, w(r::MESSAGE_START::START_COMP::B_NAME),
                  1.0f, 0, ::blk::DT_R80);
    step<2>(DEMO_STEP2::blk, {w(START_DONE::ONE_SHOT), estop});
    step<2>(DEMO_STEP3::blk, {w(r::UNIT_DEMO1::DEMO_TRIP::ONE_SHOT), estop});
    step<2>(DEMO_STEP4::blk, {w(r::UNIT_DEMO1::DEMO_RESET::ONE_SHOT), estop});
}

// Step 5 needs both the end of DELAY5 and no hard shutdown. The emergency stop is read again here
// because the copy in startmsg_demo_steps is local to that function.
void startmsg_demo_step5() {
    namespace r = ::app::rd::R80;
    GO2READY::AND.set(r::UNIT_DEMO1::DELAY5::DELAY.get() && r::SHUTDOWNS::NO_HARD_SD::NOT.get());
    step<2>(DEMO_STEP5::blk, {w(GO2READY::AND), w(r::UNIT_DEMO1::ESTOP_CMD::OR)});
}

}  // namespace UNIT_DEMO1

// ---- blink reset (R80) ----
namespace X_RESET {

// Normally 1; it drops to 0 for as long as the BLINK_RST2 pulse lasts.
void startmsg_blink() {
    N_BLINK2::NOT.set(!::app::rd::R80::X_RESET::BLINK_RST2::ONE_SHOT.get());
}

}  // namespace X_RESET

}  // namespace app
