// The operator display's values on the real program's sheets through the logic harness: the
// customer trend selections and settings, the controller faceplate selection, the alarm history
// ring with the first-out number, the alarm lamp blink, the event alarm range and relay 9's
// selected-function state. Values other sheets produce are held.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "appgen/sheets/AL_HISTORY.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

// Drives the simulated control logic pin by pin and checks what it computes. Each test starts with
// its own harness, so no state passes from one test to the next. Inputs are forced with hold,
// which keeps a value in place while passes run, or written once with set_*, which the logic may
// overwrite; run_passes then advances a rate group and the output pins are compared. Order
// matters: a pin changes only once the group that computes it has run, and some results reach a
// faster group one frame later. The constants are the group numbers the harness expects.
constexpr int kR40 = 3, kR80 = 4, kR160 = 5;

// Puts a number inside a dotted pin name: ("CUST_TREND.TREND", 3, "_VALUE.A_NAME") gives
// "CUST_TREND.TREND3_VALUE.A_NAME". Pass "" as rest when the name ends with the number; a null
// pointer is not allowed.
std::string pin(const char* sheet_block, int n, const char* rest) {
    return std::string(sheet_block) + std::to_string(n) + rest;
}

// ---- customer trends ----

std::string trend_sel(int n) { return pin("CUST_TREND.TREND", n, "_VAR_INT.IN"); }
std::string trend_value(int n) { return pin("CUST_TREND.TREND", n, "_VALUE.A_NAME"); }

struct Trend : ::testing::Test {
    LogicHarness h;
    // Brings a changed selection through to the trend value. The first R160 pass copies the
    // selection, the second release makes that copy visible to R40, and the R40 passes then
    // compute with it. With the groups swapped, R40 could still be working on the old selection.
    void settle() {
        h.run_passes(kR160, 2);
        h.run_passes(kR40, 2);
    }
};

TEST_F(Trend, EachLineTrendsTheEntryItSelects) {
    h.hold("AO_MUX.LD_SHARE.A_NAME", 12.5);        // entries 11 and 12
    h.hold("ACT_MUX.LP_DEMAND.A_NAME", 33.0);      // entry 30 (R10)
    h.hold("AO_MUX.R_TERM_DEMAND.A_NAME", -4.0);   // entry 46 (R10)
    h.hold("AO_MUX.CASC_SETPT.A_NAME", 7.0);       // entry 15 (R80)
    const struct {
        int sel;
        float value;
    } lines[] = {{1, 0.0f}, {11, 12.5f}, {12, 12.5f}, {30, 33.0f}, {46, -4.0f}};
    for (int n = 1; n <= 5; ++n) h.set_int(trend_sel(n), lines[n - 1].sel);
    h.set_real(trend_value(1), 99.0f);   // the constant entry overwrites whatever was there
    settle();
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(h.real(trend_value(n)), lines[n - 1].value) << "line " << n;
        EXPECT_EQ(h.real(pin("CUST_TREND.TREND", n, "_SEL.A_MUX_N_1")), lines[n - 1].value) << "line " << n;
    }
    EXPECT_EQ(h.real("CUST_TREND.TREND_VARS.LIST_1"), 0.0f);
    EXPECT_EQ(h.real("CUST_TREND.TREND_VARS.LIST_15"), 7.0f);
    h.set_int(trend_sel(2), 15);
    settle();
    EXPECT_EQ(h.real(trend_value(2)), 7.0f);
}

TEST_F(Trend, ASelectionOutsideTheListFreezesTheValue) {
    h.hold("AO_MUX.LD_SHARE.A_NAME", 12.5);
    h.set_int(trend_sel(1), 11);
    settle();
    ASSERT_EQ(h.real(trend_value(1)), 12.5f);
    // 0 and 47 lie just outside the list 1 to 46; -1 and 1000 lie well outside.
    for (int sel : {0, 47, -1, 1000}) {
        SCOPED_TRACE(sel);
        h.set_int(trend_sel(1), sel);
        settle();
        // The source takes a different value each round (50, 97, 49, 1050), so a trend that still
        // followed entry 11 would show it.
        h.hold("AO_MUX.LD_SHARE.A_NAME", 50.0 + sel);
        settle();
        // The invalid number is still copied as it is; only the value behind it freezes.
        EXPECT_EQ(h.integer("CUST_TREND.TREND1_VAR_INT.I_NAME"), sel);
        EXPECT_EQ(h.real(trend_value(1)), 12.5f);
    }
    h.set_int(trend_sel(1), 12);
    settle();
    // A valid entry ends the freeze. Entry 12 has the same source as entry 11, which the last
    // round left at 50 + 1000.
    EXPECT_EQ(h.real(trend_value(1)), 1050.0f);
}

// The R160 copy takes the new selection in its pass; R40 sees it from the next R160 release on.
TEST_F(Trend, ANewSelectionActsOneTransferLater) {
    h.hold("AO_MUX.LD_SHARE.A_NAME", 12.5);
    settle();
    ASSERT_EQ(h.real(trend_value(3)), 0.0f);
    h.set_int(trend_sel(3), 11);
    int copied = -1;
    // -1 means not seen yet. The limit of 200 ticks is 1 s, a little over six R160 frames, so a
    // selection that never arrives fails the assertion after the loop instead of hanging the test.
    for (int t = 0; t < 200 && copied < 0; ++t) {
        h.tick();
        if (h.integer("CUST_TREND.TREND3_VAR_INT.I_NAME") == 11) copied = h.ticks();
    }
    ASSERT_GE(copied, 0);
    // In the tick that copies the selection, R40 still works with the old entry 1, the constant 0.
    EXPECT_EQ(h.real(trend_value(3)), 0.0f);
    int seen = -1;
    for (int t = 0; t < 200 && seen < 0; ++t) {
        h.tick();
        if (h.real(trend_value(3)) == 12.5f) seen = h.ticks();
    }
    EXPECT_EQ(seen - copied, 32) << "one R160 frame of 5 ms ticks";
    EXPECT_EQ(h.released(kR160), 1);
}

TEST_F(Trend, SettingsAreCopiedWithTheirDefaults) {
    settle();
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(h.integer(pin("CUST_TREND.TREND", n, "_VAR_INT.I_NAME")), 1);
        EXPECT_EQ(h.integer(pin("CUST_TREND.TREND", n, "_Y_MAX.I_NAME")), 100);
        EXPECT_EQ(h.integer(pin("CUST_TREND.TREND", n, "_Y_MIN.I_NAME")), 0);
        EXPECT_EQ(h.integer(pin("CUST_TREND.LINE", n, "_WIDTH.I_NAME")), 1);
        EXPECT_EQ(h.text(pin("CUST_TREND.LINE", n, "_COLOR.S_NAME")), "Red");
        EXPECT_EQ(h.boolean(pin("CUST_TREND.DISP_Y_AXIS", n, ".B_NAME")), 1);
    }
    EXPECT_EQ(h.integer("CUST_TREND.TIME_WINDOW.I_NAME"), 60);
    // Trend 4 gets a maximum of -20000 over a minimum of 0, and trend 5 a minimum of 20000 under a
    // maximum of 100. Both must arrive unchanged: the copy neither limits the values nor orders
    // the pair.
    h.set_int("CUST_TREND.TREND4_Y_MAX.IN", -20000);
    h.set_int("CUST_TREND.TREND5_Y_MIN.IN", 20000);
    h.set_int("CUST_TREND.LINE2_WIDTH.IN", 5);
    h.set_text("CUST_TREND.LINE3_COLOR.IN", "Dark Olive Green");
    h.set_bool("CUST_TREND.DISP_Y_AXIS4.IN", false);
    h.set_int("CUST_TREND.TIME_WINDOW.IN", 600);
    h.run_passes(kR160, 1);
    EXPECT_EQ(h.integer("CUST_TREND.TREND4_Y_MAX.I_NAME"), -20000);
    EXPECT_EQ(h.integer("CUST_TREND.TREND5_Y_MIN.I_NAME"), 20000);
    EXPECT_EQ(h.integer("CUST_TREND.LINE2_WIDTH.I_NAME"), 5);
    EXPECT_EQ(h.text("CUST_TREND.LINE3_COLOR.S_NAME"), "Dark Olive Green");
    EXPECT_EQ(h.text("CUST_TREND.LINE2_COLOR.S_NAME"), "Red");
    EXPECT_EQ(h.boolean("CUST_TREND.DISP_Y_AXIS4.B_NAME"), 0);
    EXPECT_EQ(h.integer("CUST_TREND.TIME_WINDOW.I_NAME"), 600);
}

// ---- controller faceplates ----

struct Faceplates : ::testing::Test {
    LogicHarness h;
    // Sets the mode and all five configuration flags on every call, because holds from the
    // previous call stay in force. It then runs R160 so that the selection and the count are up to
    // date when it returns.
    void config(int mode, bool casc, bool aux, bool ext, bool inl, bool exh) {
        h.hold("IFACE_OUT_RATIO.MODE.I_NAME", mode);
        h.hold("CNFG_CASC.USE_CASC.B_NAME", casc);
        h.hold("CNFG_AUX.USE_AUX.B_NAME", aux);
        h.hold("CNFG_EXTRACT.USE_EXT.B_NAME", ext);
        h.hold("CNFG_INLET.USE_INL.B_NAME", inl);
        h.hold("CNFG_EXHAUST.USE_EXH.B_NAME", exh);
        h.run_passes(kR160, 2);
    }
    // Takes the short controller name, so "SPD" reads CNTRL_DISP.DISP_SPD.B_NAME, and returns 0 or
    // 1.
    int shown(const char* c) const { return h.boolean(std::string("CNTRL_DISP.DISP_") + c + ".B_NAME"); }
};

TEST_F(Faceplates, ShownByModeAndConfiguration) {
    const struct {
        int mode;
        bool casc, aux, ext, inl, exh;
        int spd, inl_s, ext_s, exh_s;
        // Faceplates shown among the four, plus one each for cascade and auxiliary in use. Mode 0
        // with cascade: speed and extraction make 2, cascade makes 3. Mode 6 with cascade and
        // auxiliary: none of the four, still 2.
        float count;
    } cases[] = {
        // mode 6 matches no compare: only the configuration terms select
        {6, false, false, true, true, true, 1, 1, 1, 1, 4.0f},
        {6, true, false, true, true, true, 0, 0, 0, 0, 1.0f},
        {6, false, true, false, true, true, 0, 1, 0, 1, 3.0f},
        {6, true, true, false, false, false, 0, 0, 0, 0, 2.0f},
        // the pair of the ratio-limiter mode, with cascade configured
        {0, true, false, true, true, true, 1, 0, 1, 0, 3.0f},
        {1, true, false, true, true, true, 1, 1, 0, 0, 3.0f},
        {2, true, false, true, true, true, 0, 1, 1, 0, 3.0f},
        {2, true, false, false, true, true, 0, 1, 0, 1, 3.0f},   // extraction not used
        {3, true, false, true, true, true, 1, 0, 0, 1, 3.0f},
        {4, true, false, true, true, true, 0, 0, 1, 1, 3.0f},
        {5, true, false, true, true, true, 0, 1, 0, 1, 3.0f},
        {7, true, false, true, true, true, 1, 0, 1, 0, 3.0f},
        {8, true, false, true, true, true, 0, 0, 0, 1, 2.0f},
        {-1, true, false, true, true, true, 0, 0, 0, 0, 1.0f},
    };
    // The rows share one harness, so each also shows that the selection of the row before it is
    // dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " casc " << c.casc << " aux " << c.aux << " ext "
                                        << c.ext << " inl " << c.inl << " exh " << c.exh);
        config(c.mode, c.casc, c.aux, c.ext, c.inl, c.exh);
        EXPECT_EQ(shown("SPD"), c.spd);
        EXPECT_EQ(shown("INL"), c.inl_s);
        EXPECT_EQ(shown("EXT"), c.ext_s);
        EXPECT_EQ(shown("EXH"), c.exh_s);
        EXPECT_EQ(h.real("CNTRL_DISP.CONTROLLERS_VISIBLE.A_NAME"), c.count);
    }
}

TEST_F(Faceplates, WithoutCascadeOrAuxiliarySpeedAndExtractionShowInEveryMode) {
    for (bool ext : {false, true})
        for (int mode = 0; mode <= 8; ++mode) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " ext " << ext);
            // Inlet and exhaust are configured out, so the mode has only speed and extraction to
            // act on. Extraction still needs its own configuration flag.
            config(mode, false, false, ext, false, false);
            EXPECT_EQ(shown("SPD"), 1);
            EXPECT_EQ(shown("EXT"), ext ? 1 : 0);
        }
}

TEST_F(Faceplates, RemoteSetpointRemovesTheRaiseLowerOffer) {
    // One row per controller: the raise/lower offer, the signal that the controller is in control,
    // and the signal that its setpoint is remote. The offer must equal in control and not remote.
    const struct {
        const char* offer;
        const char* in_control;
        const char* remote;
    } ctl[] = {{"CNTRL_DISP.DISP_EXH_RL.B_NAME", "IFACE_OUT_RATIO.EXH_CTRL_MODE.B_NAME", "IFACE_OUT_EXH.RMT_EXH_ACTIVE.B_NAME"},
               {"CNTRL_DISP.DISP_EXT_RL.B_NAME", "IFACE_OUT_RATIO.EXT_CTRL_MODE.B_NAME", "IFACE_OUT_EXT.RMT_EXT_ACTIVE.B_NAME"},
               {"CNTRL_DISP.DISP_INL_RL.B_NAME", "IFACE_OUT_RATIO.INL_CTRL_MODE.B_NAME", "IFACE_OUT_INL.RMT_INL_ACTIVE.B_NAME"},
               {"CNTRL_DISP.DISP_SPD_RL.B_NAME", "IFACE_OUT_RATIO.S_CTRL_MODE.B_NAME", "CONT_MESS_XT.RMT_SPEED_ACT.OR"}};
    const struct {
        int in_control, remote, offer;
    } cases[] = {{1, 0, 1}, {1, 1, 0}, {0, 0, 0}, {0, 1, 0}};
    // The speed offer also depends on cascade, so cascade is held off while the common rule is
    // checked.
    h.hold("IFACE_OUT_CASC.ENABLED.B_NAME", 0);
    for (const auto& k : ctl)
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << k.offer << " in control " << c.in_control << " remote " << c.remote);
            h.hold(k.in_control, c.in_control);
            h.hold(k.remote, c.remote);
            h.run_passes(kR160, 2);
            EXPECT_EQ(h.boolean(k.offer), c.offer);
        }
    // Speed: also none while cascade control is enabled.
    h.hold("IFACE_OUT_RATIO.S_CTRL_MODE.B_NAME", 1);
    // The last table row left speed out of control with remote active; both are put back so that
    // cascade alone decides the offer.
    h.hold("CONT_MESS_XT.RMT_SPEED_ACT.OR", 0);
    h.hold("IFACE_OUT_CASC.ENABLED.B_NAME", 1);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.boolean("CNTRL_DISP.DISP_SPD_RL.B_NAME"), 0);
    h.hold("IFACE_OUT_CASC.ENABLED.B_NAME", 0);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.boolean("CNTRL_DISP.DISP_SPD_RL.B_NAME"), 1);
}

// ---- alarm history ----

std::string slot(int k) { return pin("AL_HISTORY.HOLD_AL", k, ".OUT_1"); }
// Newest-first view of the ring: n = 1 is the latest alarm. The tests read it up to n = 6, one
// output per slot.
std::string newest(int n) { return pin("AL_HISTORY.LAST_5_AL.I_OUT_", n, ""); }

struct History : ::testing::Test {
    LogicHarness h;
    // Holds the alarm inputs clear before the first pass, so that no alarm is seen until a test
    // raises one.
    History() { alarm(0, 0); }
    // The latch's first-out number and its any-alarm output, as the alarm latch leaves them.
    void alarm(int first, int on) {
        h.hold("ALM_MASTR.ALM_LAT.FIRST_ALM", first);
        h.hold("ALM_MASTR.ALM_OUT.B_NAME", on);
    }
    // An alarm episode of two R40 passes, then two passes clear.
    void episode(int first) {
        // The clear half is as necessary as the alarm: the pointer moves when an alarm appears, so
        // without a gap the next number would count as the same alarm.
        alarm(first, 1);
        h.run_passes(kR40, 2);
        alarm(0, 0);
        h.run_passes(kR40, 2);
    }
    // R40 passes up to about t seconds after start.
    void to(double t) {
        while (h.passes(kR40) < static_cast<int>(t * 25.0 + 0.5)) h.run_passes(kR40, 1);
    }
    // The slot pointer, a whole number kept as a real. It normally runs 1 to 6 and shows 7 for a
    // single pass when it wraps.
    float counter() const { return h.real("AL_HISTORY.COUNTER.COUNTER"); }
};

TEST_F(History, AlarmAtPowerUpIsHeldInSlotOneAndAgainInSlotTwoWhenStillPresent) {
    h.run_passes(kR40, 2);
    alarm(42, 1);
    // At 25 passes per second, 9.9 s is about 248 passes and 10.2 s is 255. The two checks lie on
    // either side of the end of the power-up delay.
    to(9.9);
    EXPECT_EQ(counter(), 1.0f);
    EXPECT_EQ(h.real(slot(1)), 42.0f);
    EXPECT_EQ(h.real(slot(2)), 0.0f);
    EXPECT_EQ(h.integer(newest(1)), 42);
    EXPECT_EQ(h.real("ALM_MASTR.AL_FRSTOUT.A_NAME"), 42.0f);
    EXPECT_EQ(h.integer("ALM_MASTR.FIRST_OUT.I_NAME"), 42);
    to(10.2);
    // The alarm never cleared, yet the end of the delay counts it as new: the pointer steps to 2
    // and the same number is stored a second time.
    EXPECT_EQ(counter(), 2.0f);
    EXPECT_EQ(h.real(slot(2)), 42.0f);
    EXPECT_EQ(h.integer(newest(1)), 42);
    EXPECT_EQ(h.integer(newest(2)), 42);
}

TEST_F(History, SevenAlarmsWrapToSlotOneNewestFirst) {
    h.run_passes(kR40, 2);
    episode(11);   // during the power-up delay: slot 1, pointer stays
    to(10.2);
    ASSERT_EQ(counter(), 1.0f);
    for (int a = 12; a <= 16; ++a) episode(a);   // slots 2 .. 6
    EXPECT_EQ(counter(), 6.0f);
    const int ring[] = {16, 15, 14, 13, 12, 11};
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(h.integer(newest(n)), ring[n - 1]) << n;
    // The seventh moves the pointer to 7 for one pass and is held in slot 1 in the next.
    alarm(17, 1);
    // In the pass that shows 7, no slot takes the number: slot 1 still holds 11 and the newest
    // entry is still 16.
    h.run_passes(kR40, 1);
    EXPECT_EQ(counter(), 7.0f);
    EXPECT_EQ(h.real(slot(1)), 11.0f);
    EXPECT_EQ(h.integer(newest(1)), 16);
    h.run_passes(kR40, 1);
    EXPECT_EQ(counter(), 1.0f);
    EXPECT_EQ(h.real(slot(1)), 17.0f);
    const int after[] = {17, 16, 15, 14, 13, 12};
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(h.integer(newest(n)), after[n - 1]) << n;
    // This block lists the slots in ring order, not by age: 17, 12, 13, 14, 15, 16.
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(h.integer(pin("AL_HISTORY.LAST5ALM.OUT_", k, "")), k == 1 ? 17 : 10 + k);
    EXPECT_EQ(h.real("AL_HISTORY.LAST_5_AL.A_OUT_1"), 0.0f);
    EXPECT_EQ(h.boolean("AL_HISTORY.LAST_5_AL.B_OUT_1"), 0);
    EXPECT_EQ(h.boolean("AL_HISTORY.LAST_5_AL.ALM"), 0);
}

TEST_F(History, AlarmClearedAndBackTakesTheNextSlot) {
    to(10.2);
    // Slot 1 stays empty because nothing was active during the delay, so the episodes fill slots 2
    // and 3. Equal numbers are not merged.
    episode(20);
    episode(20);
    EXPECT_EQ(counter(), 3.0f);
    EXPECT_EQ(h.real(slot(2)), 20.0f);
    EXPECT_EQ(h.real(slot(3)), 20.0f);
    EXPECT_EQ(h.integer(newest(1)), 20);
    EXPECT_EQ(h.integer(newest(2)), 20);
    // A new first-out number while the alarm stays does not move the pointer.
    alarm(21, 1);
    h.run_passes(kR40, 2);
    alarm(22, 1);
    h.run_passes(kR40, 2);
    // 21 moved the pointer from 3 to 4 and was captured there; 22 came without a gap, so it
    // changes neither the pointer nor the slot.
    EXPECT_EQ(counter(), 4.0f);
    EXPECT_EQ(h.real(slot(4)), 21.0f);
    // The stored restart brings the pointer back to 1.
    alarm(0, 0);
    h.set_bool("AL_HISTORY.STARTCNT.IN_1", true);
    h.run_passes(kR40, 1);
    EXPECT_EQ(counter(), 1.0f);
}

// Each slot's capture keeps its own edge memory: while the alarm is held in slot 2, only slot 2's
// trigger memory is set.
TEST_F(History, EachSlotKeepsItsOwnTriggerMemory) {
    namespace A = app::AL_HISTORY;
    // The array is filled before the passes run and read after them, so its elements have to refer
    // to the live state, not to a copy of it.
    const app::Bool prev[] = {A::HOLD_AL1::st::PREV_TRIG, A::HOLD_AL2::st::PREV_TRIG, A::HOLD_AL3::st::PREV_TRIG,
                              A::HOLD_AL4::st::PREV_TRIG, A::HOLD_AL5::st::PREV_TRIG, A::HOLD_AL6::st::PREV_TRIG};
    to(10.2);
    alarm(20, 1);
    h.run_passes(kR40, 2);
    ASSERT_EQ(counter(), 2.0f);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(prev[k - 1].get(), k == 2) << k;
}

// The code block's rule: a real output that is not finite is zeroed and raises its alarm.
TEST_F(History, CodeBlockZeroesANonFiniteRealOutput) {
    h.run_passes(kR40, 1);
    EXPECT_EQ(h.boolean("AL_HISTORY.LAST_5_AL.ALM"), 0);
    // Written once, not held, so that the block can replace it with 0.
    h.set_real("AL_HISTORY.LAST_5_AL.A_OUT_1", std::numeric_limits<float>::quiet_NaN());
    h.run_passes(kR40, 1);
    EXPECT_EQ(h.real("AL_HISTORY.LAST_5_AL.A_OUT_1"), 0.0f);
    EXPECT_EQ(h.boolean("AL_HISTORY.LAST_5_AL.ALM"), 1);
}

// ---- the event alarm range ----

TEST(EventAlarm, SetForFirstOutOneToNinetyNine) {
    LogicHarness h;
    // Clear means exactly 0 and is not the opposite of the range signal: 100, 101, 650 and -1 give
    // neither.
    const struct {
        int first, core, clear;
    } cases[] = {{0, 0, 1}, {1, 1, 0}, {99, 1, 0}, {100, 0, 0}, {101, 0, 0}, {650, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        h.hold("ALM_MASTR.ALM_LAT.FIRST_ALM", c.first);
        h.run_passes(kR80, 2);
        EXPECT_EQ(h.boolean("EVENT_ALM.CORE_728KV_ALM.B_NAME"), c.core);
        EXPECT_EQ(h.boolean("EVENT_ALM.CORE1.AND"), c.core);
        EXPECT_EQ(h.boolean("EVENT_ALM.AL_CLEAR.EQ"), c.clear);
    }
}

// ---- alarm lamp blink ----

TEST(AlarmLamp, BlinksFromANewAlarmUntilTheResetDelay) {
    LogicHarness h;
    h.hold("ALM_MASTR.ALM_LAT.HORN", 0);
    h.hold("ALM_MASTR.ALM_OUT.B_NAME", 1);
    h.hold("ALM_MASTR.RST_DLY.DELAY", 0);
    h.hold("ALM_MASTR.ALM_BLINK.B_NAME", 1);
    h.hold("RESET.RST_NOT.NOT", 1);
    h.hold("ALM_MASTR.EN_BLINK.AND", 0);
    h.run_passes(kR160, 2);
    // Starts from a known latch state. It is written, not held, because the logic must be able to
    // set it afterwards.
    h.set_bool("ALM_MASTR.BLNK_LTCH.LATCH", false);
    h.run_passes(kR40, 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.BLINK.B_SW"), 1) << "steady while no new alarm";
    h.hold("ALM_MASTR.ALM_LAT.HORN", 1);
    h.run_passes(kR40, 1);
    // The pulse lasts one R40 pass; from here on only the latch remembers the new alarm.
    h.hold("ALM_MASTR.ALM_LAT.HORN", 0);
    EXPECT_EQ(h.boolean("ALM_MASTR.ALM_HORN.B_NAME"), 1);
    for (int en : {0, 1, 0, 1}) {
        h.hold("ALM_MASTR.EN_BLINK.AND", en);
        h.run_passes(kR160, 1);
        EXPECT_EQ(h.boolean("ALM_MASTR.BLINK.B_SW"), en) << "follows the blink signal";
    }
    // With the blink signal held at 0, the lamp tells the two states apart: 1 can only mean
    // steady, 0 means blinking in its dark phase.
    h.hold("ALM_MASTR.EN_BLINK.AND", 0);
    // Blinking not in use, or a reset pulse present: steady; the latch stays.
    for (const char* off : {"ALM_MASTR.ALM_BLINK.B_NAME", "RESET.RST_NOT.NOT"}) {
        h.hold(off, 0);
        h.run_passes(kR160, 1);
        EXPECT_EQ(h.boolean("ALM_MASTR.BLINK.B_SW"), 1) << off;
        h.hold(off, 1);
        h.run_passes(kR160, 1);
        // Returning to 0 shows that the latch was still set; had it been lost, the lamp would have
        // stayed steady at 1.
        EXPECT_EQ(h.boolean("ALM_MASTR.BLINK.B_SW"), 0) << off;
    }
    // The reset delay ends blinking; a new alarm while it lasts blinks again (set wins) until
    // the next pass.
    h.hold("ALM_MASTR.RST_DLY.DELAY", 1);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.boolean("ALM_MASTR.BLNK_LTCH.LATCH"), 0);
    EXPECT_EQ(h.boolean("ALM_MASTR.BLINK.B_SW"), 1);
    h.hold("ALM_MASTR.ALM_LAT.HORN", 1);
    h.run_passes(kR40, 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.BLNK_LTCH.LATCH"), 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.BLINK.B_SW"), 0);
    h.hold("ALM_MASTR.ALM_LAT.HORN", 0);
    h.run_passes(kR40, 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.BLNK_LTCH.LATCH"), 0);
    EXPECT_EQ(h.boolean("ALM_MASTR.BLINK.B_SW"), 1);
    // With no alarm left the lamp goes dark, and the all-clear signal comes on.
    h.hold("ALM_MASTR.ALM_OUT.B_NAME", 0);
    h.run_passes(kR40, 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.BLINK.B_SW"), 0);
    EXPECT_EQ(h.boolean("ALM_MASTR.ALL_CLEAR.NOT"), 1);
}

// ---- relay 9's selected function ----

TEST(Relay9, FunctionEightyFollowsTheLastStateAndZeroHolds) {
    LogicHarness h;
    h.hold("_ub92.RLY_FUNCTION.SAMP_ITUNE", 0);
    // All the states are 1, so if function 0 picked any of them the output would leave its initial
    // 0.
    for (int k = 1; k <= 80; ++k) h.hold(pin("BO_MUX.SEL_STATES.LIST_", k, ""), 1);
    h.run_passes(kR80, 3);
    EXPECT_EQ(h.boolean("_ub92.RLY_SEL_STAT.B_MUX_N_1"), 0) << "0 from start-up";
    h.hold("_ub92.RLY_FUNCTION.SAMP_ITUNE", 80);
    // Rows run in order and depend on each other: {0, 0, 1} and {81, 0, 1} keep the 1 of the third
    // row although state 80 is now 0, and the last row keeps 0 although state 80 is back at 1.
    const struct {
        int function, list80, sel;
    } cases[] = {{80, 1, 1}, {80, 0, 0}, {80, 1, 1}, {0, 0, 1}, {81, 0, 1}, {80, 0, 0}, {0, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "function " << c.function << " list " << c.list80);
        h.hold("_ub92.RLY_FUNCTION.SAMP_ITUNE", c.function);
        // States 1 to 79 get the opposite of state 80, so with function 80 a selection that is off
        // by one gives the wrong result.
        for (int k = 1; k <= 79; ++k) h.hold(pin("BO_MUX.SEL_STATES.LIST_", k, ""), 1 - c.list80);
        h.hold("BO_MUX.SEL_STATES.LIST_80", c.list80);
        h.run_passes(kR80, 2);
        EXPECT_EQ(h.boolean("_ub92.RLY_SEL_STAT.B_MUX_N_1"), c.sel);
        EXPECT_EQ(h.boolean("_ub92.RLY_OPTIONS.B_SW"), c.sel) << "the relay's later chunk sees it";
    }
}

}  // namespace
