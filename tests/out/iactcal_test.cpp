// The integrating actuators' slow side run through the real program's sheets: the calibration
// charts, the channel status texts and resets, the feedback selections, the actuator
// parameters and force enables, and the valve-driver checks. Values of the 20 ms actuator
// channels and of the configuration checks are held by name; operator commands are written
// through the tuning-event hook as the TMR message executor applies them.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "app/frame/frame.h"
#include "appgen/sheets/IACT1_CAL.h"
#include "appgen/sheets/IACT2_CAL.h"
#include "runtime/blocks/tuning_events.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

// Every pass count below fits a 160 ms period with the timer reading 0 in its first pass: a 1 s
// delay stands at 960 ms in the seventh pass and 1120 ms in the eighth, and 240 ms is reached in
// the third (320 ms). Changing the rate would invalidate the expected counts.
constexpr int R160 = 5;

// Indexed by Step, so the order of the names must match the enum. The loops over the steps use the
// literal 7, which must follow if a step is added.
const char* const kSteps[7] = {"NOT_IN_CAL", "A_GOTO_MIN", "A_GOTO_MAX", "STROKE_A",
                               "B_GOTO_MIN", "B_GOTO_MAX", "STROKE_B"};
// The order is the path through the sequence: go_to() compares steps with >=, and the quit test
// counts from kAMin to kBStroke.
enum Step { kIdle, kAMin, kAMax, kAStroke, kBMin, kBMax, kBStroke };
// Numbered from 1 because cmd() appends the value to the input name: kContinue is 2 and writes
// JX_MOMS.IN_2, kRstA is 6 and writes IN_6.
enum Cmd { kStart = 1, kContinue, kQuit, kGo, kHold, kRstA, kRstB, kAtMin, kAtMax };

// One actuator's chart in the program, calibration mode on, both modules short of status 3.
struct Chart {
    LogicHarness h;
    int n;
    std::string cal;
    // Starts with the sequence allowed to run but unable to finish either stroke step, and with
    // the manual stroke not at its target. A test changes one of these by holding the same name
    // again.
    explicit Chart(int act) : n(act), cal("IACT" + std::to_string(act) + "_CAL.") {
        calmode(true);
        status3(false, false);
        h.hold(cal + "MAN_STROKE.P_LIM_1", 0);
    }
    void calmode(bool on) { h.hold("CALMODE.CALMODE.B_NAME", on); }
    // The A flag belongs to the KA module and the B flag to the KB module. The stroke steps wait
    // for their own channel's flag, so tests can raise the wrong one and expect no movement.
    void status3(bool a, bool b) {
        h.hold("KA_A6_ACT.MANIN_CH" + std::to_string(n) + ".EQ", a);
        h.hold("KB_A6_ACT.MANIN_CH" + std::to_string(n) + ".EQ", b);
    }
    // An operator command written once: the store, then the hook (restarts its hold timer).
    void cmd(int k) {
        // For example cmd(kContinue) on actuator 2 writes IACT2_CAL.JX_MOMS.IN_2. Nothing moves
        // until the caller runs a pass, so several commands can be written to arrive in the same
        // pass.
        const std::string name = cal + "JX_MOMS.IN_" + std::to_string(k);
        h.set_bool(name, true);
        special_case_tune(h.address(name), 0);
    }
    void pass(int k = 1) { h.run_passes(R160, k); }
    // Commands given together, one pass, then passes until they have expired.
    void act(const std::vector<int>& cmds) {
        // All commands are written before the first pass, so the chart sees them together. The
        // nine passes that follow outlast the seven for which a command is active, so the next
        // call starts with none pending.
        for (int c : cmds) cmd(c);
        pass(1);
        pass(8);
    }
    // Returns a step only when exactly one step flag is set, otherwise -1. Comparing the result
    // with a step therefore also proves the other six are off: idle and A_GOTO_MIN both on would
    // give a count of 2 and so -1.
    int active() {
        int found = -1, count = 0;
        for (int s = 0; s < 7; ++s)
            if (h.boolean(cal + kSteps[s] + ".SFC_STEP") == 1) {
                found = s;
                ++count;
            }
        return count == 1 ? found : -1;
    }
    // Returned as an int so that tests can add several flags and compare the sum with 0 to show
    // that all are off.
    int b(const std::string& x) { return h.boolean(cal + x); }
    float r(const std::string& x) { return h.real(cal + x); }
    // Drives the chart from idle to step s (actuator 1's way, which also suits actuator 2).
    void go_to(int s) {
        // The conditions accumulate: go_to(kAStroke) gives the start, then the minimum mark with a
        // continue, then the maximum mark with a continue. The chart must be idle on entry, since
        // the path is walked from its beginning.
        if (s >= kAMin) act({kStart});
        if (s >= kAMax) act({kAtMin, kContinue});
        if (s >= kAStroke) act({kAtMax, kContinue});
        if (s >= kBMin) {
            // Module A's status 3 is raised just for the continue that ends STROKE_A and dropped
            // again, so the caller gets the chart with both flags off, as the constructor left
            // them.
            status3(true, false);
            act({kContinue});
            status3(false, false);
        }
        // The marks have to be given again, because those of channel A are cleared when channel B
        // begins.
        if (s >= kBMax) act({kAtMin, kContinue});
        if (s >= kBStroke) act({kAtMax, kContinue});
        // A fatal assertion in a helper returns from the helper only; the calling test carries on
        // after a failure here.
        ASSERT_EQ(active(), s);
    }
};

TEST(IactCalChart, StartsIdleAndACommandIsActiveForSevenPasses) {
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        Chart c(n);
        // Lets the chart and the blocks fed by it settle before the first reading.
        c.pass(2);
        EXPECT_EQ(c.active(), kIdle);
        EXPECT_EQ(c.h.text(c.cal + "CAL_SEQ_MSG.B_TO_STR"), "Calibration Disabled");
        EXPECT_EQ(c.h.integer(c.cal + "CAL_SEQ_MSG.MSG_SEL"), 1);
        EXPECT_EQ(c.r("NULL_I.A_NAME"), 20.0f);   // the configured null current
        for (int k = 1; k <= 9; ++k) EXPECT_EQ(c.b("JX_MOMS.OUT_" + std::to_string(k)), 0) << k;
        EXPECT_EQ(c.b("HOLDSTATES.SEL_1") + c.b("HOLDSTATES.SEL_2") + c.b("GO_LAT.LATCH"), 0);

        c.cmd(kContinue);
        // Twelve passes leave five beyond the expected seven, so an output that stays on too long
        // raises the count. The sum does not show that the seven passes are consecutive.
        int on = 0;
        for (int p = 0; p < 12; ++p) {
            c.pass();
            on += c.b("JX_MOMS.OUT_2");
        }
        EXPECT_EQ(on, 7);
        // The input store itself must be cleared at expiry, not just the output, or the command
        // would still stand there for the next use.
        EXPECT_EQ(c.b("JX_MOMS.IN_2"), 0);
        EXPECT_EQ(c.active(), kIdle);   // a continue without a calibration does nothing
    }
}

// The whole sequence with its refusals, step by step, for both actuators.
TEST(IactCalChart, CalibrationRunsChannelAThenChannelB) {
    // The rows form one continuous run: each starts in the step where the previous one left the
    // chart, so they cannot be reordered or removed singly.
    struct Row {
        const char* what;
        std::vector<int> cmds;
        bool calmode, st3a, st3b;
        // The two differ in the last row only: actuator 2 leaves B_GOTO_MIN on a bare continue,
        // while actuator 1 stays until the minimum is marked.
        int step1, step2;   // the step after the row, actuator 1 / actuator 2
        // The expected current follows the step: 20 - 30 = -10 while going to minimum, 20 + 30 =
        // 50 while going to maximum, and the plain 20 in idle and in the stroke step.
        float null_ma;      // configured 20 mA +/- 30 mA
    };
    // The refused start in the first row has expired by the second, so it is the new start that
    // moves the chart once calibration mode is on. The row "continue without status 3" raises
    // module B's flag, which must not end channel A's stroke.
    const Row rows[] = {
        {"start outside calibration mode", {kStart}, false, false, false, kIdle, kIdle, 20.0f},
        {"start", {kStart}, true, false, false, kAMin, kAMin, -10.0f},
        {"continue without a mark", {kContinue}, true, false, false, kAMin, kAMin, -10.0f},
        {"mark and continue in one pass", {kAtMin, kContinue}, true, false, false, kAMax, kAMax, 50.0f},
        {"continue without the maximum mark", {kContinue}, true, false, false, kAMax, kAMax, 50.0f},
        {"maximum mark and continue", {kAtMax, kContinue}, true, false, false, kAStroke, kAStroke, 20.0f},
        {"continue without status 3", {kContinue}, true, false, true, kAStroke, kAStroke, 20.0f},
        {"continue with module A at status 3", {kContinue}, true, true, false, kBMin, kBMin, -10.0f},
        {"continue without a mark on channel B", {kContinue}, true, false, false, kBMin, kBMax, -10.0f},
    };
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        Chart c(n);
        c.pass(2);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            // Mode and status are set before the commands, so that the first pass sees the row's
            // conditions and commands together.
            c.calmode(row.calmode);
            c.status3(row.st3a, row.st3b);
            c.act(row.cmds);
            EXPECT_EQ(c.active(), n == 1 ? row.step1 : row.step2);
            // The current is compared for actuator 1 only. The last row's -10 mA belongs to
            // B_GOTO_MIN, which actuator 2 has already left by then.
            if (n == 1) {
                EXPECT_EQ(c.r("NULL_I.A_NAME"), row.null_ma);
            }
        }
        // Actuator 1 needs the marks on channel B too; actuator 2 is one step further.
        if (n == 1) {
            c.act({kAtMin, kContinue});
            EXPECT_EQ(c.active(), kBMax);
            EXPECT_EQ(c.r("NULL_I.A_NAME"), 50.0f);
            // The selector is 2 while going to maximum and is back at 0 in the stroke step checked
            // below.
            EXPECT_EQ(c.h.integer(c.cal + "NULL_SEL.INT_SEL"), 2);
            c.act({kAtMax, kContinue});
        } else {
            // Already in B_GOTO_MAX after the table, so one bare continue brings actuator 2 to the
            // stroke step, where both branches meet.
            c.act({kContinue});
        }
        EXPECT_EQ(c.active(), kBStroke);
        EXPECT_EQ(c.h.text(c.cal + "CAL_SEQ_MSG.B_TO_STR"), "Kernel B - Manual Stroke");
        // The message number is the step's index plus one: idle (0) gave 1 in the first test, and
        // STROKE_B (6) gives 7.
        EXPECT_EQ(c.h.integer(c.cal + "CAL_SEQ_MSG.MSG_SEL"), 7);
        EXPECT_EQ(c.h.integer(c.cal + "NULL_SEL.INT_SEL"), 0);
        c.status3(true, false);   // module A's status does not end channel B
        c.act({kContinue});
        EXPECT_EQ(c.active(), kBStroke);
        c.status3(false, true);
        c.act({kContinue});
        EXPECT_EQ(c.active(), kIdle);
    }
}

TEST(IactCalChart, LeavingCalibrationModeOrQuitReturnsFromEveryStep) {
    // Six steps with two causes each, and a new chart for each pair, so that nothing latched on
    // one path can help or hide a failure on the next.
    for (int s = kAMin; s <= kBStroke; ++s) {
        for (bool quit : {false, true}) {
            SCOPED_TRACE(std::string(kSteps[s]) + (quit ? " quit" : " calibration mode off"));
            Chart c(1);
            c.pass(2);
            c.go_to(s);
            // A mark given in the same pass latches after the clearing, and is cleared in the next
            // pass: the cause lasts.
            c.cmd(kAtMax);
            if (quit) c.cmd(kQuit);
            else c.calmode(false);
            c.pass();
            EXPECT_EQ(c.active(), kIdle);
            // The minimum mark must be gone after the first pass. The maximum mark was commanded
            // in that same pass, so it is checked only after the second.
            EXPECT_EQ(c.b("HOLDSTATES.SEL_1"), 0);
            c.pass();
            EXPECT_EQ(c.b("HOLDSTATES.SEL_2"), 0);
            EXPECT_EQ(c.r("NULL_I.A_NAME"), 20.0f);
            // The step flags change at the end of a pass, so the channel flags built from them are
            // read one pass after the chart has become idle.
            EXPECT_EQ(c.b("CAL_A.OR") + c.b("CAL_B.OR"), 0);
        }
    }
}

TEST(IactCalChart, MarksStartClearedOnChannelBAndAreClearedWhileItBegins) {
    Chart c(1);
    c.pass(2);
    c.go_to(kAStroke);
    EXPECT_EQ(c.b("HOLDSTATES.SEL_2"), 1);   // channel A's maximum mark is still there
    c.status3(true, false);
    // Written with cmd() and a single pass instead of act(), whose nine passes would run past the
    // start pulse this test has to observe.
    c.cmd(kContinue);
    c.pass();
    ASSERT_EQ(c.active(), kBMin);
    c.status3(false, false);
    // A mark in the first pass of channel B latches and is cleared again by the start pulse.
    c.cmd(kAtMin);
    c.pass();
    EXPECT_EQ(c.b("DO_CHANB.ONE_SHOT"), 1);
    c.pass();
    EXPECT_EQ(c.b("HOLDSTATES.SEL_1"), 0);
    EXPECT_EQ(c.b("HOLDSTATES.SEL_2"), 0);
    // Two passes have already run since B_GOTO_MIN became active, hence the start at 2. The loop
    // adds three and stops at the first pass that finds the pulse off, so 5 means on in passes one
    // to four and off in the fifth.
    int pulse = 2;
    while (c.b("DO_CHANB.ONE_SHOT") == 1) {
        c.pass();
        ++pulse;
    }
    EXPECT_EQ(pulse, 5);   // on for four passes (0.5 s)
    // With the five passes already run this makes eleven since the minimum mark was commanded, so
    // neither it nor the earlier continue is active. The bare continue that follows is then
    // refused only if the start pulse really cleared the mark.
    c.pass(6);             // the command expires
    c.act({kContinue});
    EXPECT_EQ(c.active(), kBMin);
    // A mark given after the pulse stays. It lights channel B's indicator and not channel A's, and
    // the indicator goes out again once the step is left.
    c.act({kAtMin});
    EXPECT_EQ(c.b("QLSTB_LED1.AND"), 1);
    EXPECT_EQ(c.b("QLSTA_LED1.AND"), 0);
    c.act({kContinue});
    EXPECT_EQ(c.active(), kBMax);
    EXPECT_EQ(c.b("QLSTB_LED1.AND"), 0);
}

// The step flags follow the transitions only in the frame's step-flag phase at the end of the
// R160 pass: each transition alone leads to its own step (the idle step stays active as well,
// as its stay flag is set), so a wrong target or transition order in the phase's wiring shows.
TEST(IactCalChart, EachTransitionLeadsToItsStepInTheStepFlagPhase) {
    struct Arc {
        int from, tran, to;
    };
    // From idle the way forward is TRAN_1. In the other steps listed TRAN_2 leads on, and TRAN_1,
    // tried for the first and the last of them, leads back to idle.
    const Arc arcs[] = {{kIdle, 1, kAMin}, {kAMin, 2, kAMax}, {kAMax, 2, kAStroke}, {kAStroke, 2, kBMin},
                        {kBMin, 2, kBMax}, {kBMax, 2, kBStroke}, {kAMin, 1, kIdle},  {kBStroke, 1, kIdle}};
    for (int n : {1, 2}) {
        Chart c(n);
        c.pass(2);
        for (const Arc& a : arcs) {
            SCOPED_TRACE(std::to_string(n) + " " + kSteps[a.from] + " TRAN_" + std::to_string(a.tran));
            const std::string tran = c.cal + kSteps[a.from] + ".TRAN_" + std::to_string(a.tran);
            // The transition is set by hand and only the step-flag phase is run. A full pass would
            // also run the chart's own logic, which could overwrite it.
            c.h.set_bool(tran, true);
            frame_step_flags(R160);
            // An arc to A_GOTO_MAX must leave exactly that step and idle on, and an arc to idle
            // must leave idle alone. The arc from A_GOTO_MIN to idle comes after B_GOTO_MAX to
            // STROKE_B, so a transition is also tried whose own step is not active.
            for (int s = 0; s < 7; ++s)
                EXPECT_EQ(c.h.boolean(c.cal + kSteps[s] + ".SFC_STEP"), s == a.to || s == kIdle ? 1 : 0)
                    << kSteps[s];
            // Cleared so that the next arc is the only transition set when the phase runs again.
            c.h.set_bool(tran, false);
        }
    }
}

TEST(IactCalChart, ChannelEnablesPickUpAfterOneSecond) {
    Chart c(1);
    c.pass(2);
    // Left within 1 s: never enabled.
    c.cmd(kStart);
    c.pass();
    ASSERT_EQ(c.active(), kAMin);
    // Seven passes bring the delay to 960 ms, just short of 1 s, which makes this the longest stay
    // that must still give no enable.
    for (int p = 0; p < 7; ++p) {
        c.pass();
        EXPECT_EQ(c.b("CAL_A.OR"), 1);
        EXPECT_EQ(c.b("CAL_A_ENA.DELAY"), 0);
    }
    c.calmode(false);
    // The first pass returns the chart to idle at its end; the second lets the channel flag and
    // its delay see that.
    c.pass(2);
    EXPECT_EQ(c.b("CAL_A.OR"), 0);
    EXPECT_EQ(c.b("CAL_A_ENA.DELAY"), 0);
    // Staying: the eighth pass of the channel's steps enables it.
    c.calmode(true);
    c.pass(8);
    c.cmd(kStart);
    c.pass();
    int passes = 0;
    // The limit of 20 makes an enable that does not come fail the comparison below instead of
    // hanging the test.
    while (c.b("CAL_A_ENA.DELAY") == 0 && passes < 20) {
        c.pass();
        ++passes;
    }
    EXPECT_EQ(passes, 8);
    // Channel A's steps must not enable channel B.
    EXPECT_EQ(c.b("CAL_B_ENA.DELAY"), 0);
}

// The rows share one chart and the latch carries over between them. Go sets it, hold clears it, go
// wins when both are given, no command leaves it as it was, and reaching the target clears it
// unless go is active at that moment.
TEST(IactCalChart, ManualStrokeLatchAndTarget) {
    struct Row {
        std::vector<int> cmds;
        int at_target, latch;
    } rows[] = {
        {{kGo}, 0, 1}, {{kHold}, 0, 0}, {{kGo, kHold}, 0, 1}, {{}, 0, 1}, {{}, 1, 0}, {{kGo}, 1, 1},
    };
    Chart c(2);
    c.pass(2);
    c.h.set_int(c.cal + "TARGET.IN", 65);
    for (const Row& row : rows) {
        c.h.hold(c.cal + "MAN_STROKE.P_LIM_1", row.at_target);
        for (int k : row.cmds) c.cmd(k);
        // Read after two passes, while the commands are still active. The eight passes after the
        // check let them expire, so the next row sees its own commands only.
        c.pass(2);
        EXPECT_EQ(c.b("GO_LAT.LATCH"), row.latch);
        c.pass(8);
    }
    EXPECT_EQ(c.r("TARGET_ANA.OUT_1"), 65.0f);
    // Actuator 2's no-stroke flag: no manual-stroke step and no calibration status 3.
    EXPECT_EQ(c.b("NO_STROKE.NOR"), 1);
    c.h.hold("IACT2_CAL.CALST_3.EQ", 1);
    c.pass(2);
    EXPECT_EQ(c.b("NO_STROKE.NOR"), 0);
    // The status is withdrawn before the chart is driven on, so that only the manual-stroke step
    // can turn the flag off in the last check.
    c.h.hold("IACT2_CAL.CALST_3.EQ", 0);
    c.go_to(kAStroke);
    EXPECT_EQ(c.b("NO_STROKE.NOR"), 0);
}

// ---- channel status, resets, selections ----

struct Status {
    LogicHarness h;
    // The channels' fault latches (the fast side) start clear: no modules answer here.
    Status() {
        // Covers both channels of both actuators. Holding the latches at 0 means that a fault in
        // these tests comes only from what a test sets itself.
        for (const std::string a : {"1", "2"}) {
            for (const char* ch : {"A", "B"}) {
                const std::string flt = "IACT" + a + "_FLT." + ch;
                for (int k = 1; k <= 10; ++k) h.hold(flt + "_FAULT.SEL_" + std::to_string(k), 0);
                h.hold(flt + "_DR_FLT.B_NAME", 0);
                h.hold(flt + "_FB_ALM.B_NAME", 0);
                h.hold("IACT" + a + "_SD." + ch + "_SD.B_NAME", 0);
            }
        }
        // Listed in full because the two actuators' blocks have different names and cannot be
        // built from the number as above.
        for (const char* dly : {"IACT1_SEL.ACT1A_DLY.AND", "IACT1_SEL.ACT1B_DLY.AND", "IACT2_SEL.QMVA_DLY.AND",
                                "IACT2_SEL.QMVB_DLY.AND"})
            h.hold(dly, 0);
    }
    void pass(int k = 1) { h.run_passes(R160, k); }
};

// The lowest latched number decides: with 3 and 5 latched the selector is 3, with 9 and 10 it is
// 9, and with none it is 0. The texts differ by actuator and channel, which shows crossed wiring.
TEST(IactStatus, FirstLatchedFaultNamesTheChannelStatus) {
    struct Row {
        int act;
        char ch;
        std::vector<int> latched;
        const char* text;
        int sel;
    } rows[] = {
        {1, 'A', {}, "No Faults", 0},
        {1, 'A', {3, 5}, "Actuator Driver Fault", 3},
        {1, 'B', {1, 2}, "Module B6 Fault", 1},
        {1, 'A', {10}, "IACT1 A Drvr - FDBK Voltage Fault", 10},
        {2, 'A', {1}, "Module A6 Fault", 1},
        {2, 'B', {9, 10}, "IACT2 B Drvr - Position Range Fault", 9},
        {2, 'B', {8}, "DMD vs FDBK Position Error", 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.act) + row.ch + " " + row.text);
        Status s;
        const std::string flt = "IACT" + std::to_string(row.act) + "_FLT.";
        for (int k : row.latched) s.h.hold(flt + row.ch + "_FAULT.SEL_" + std::to_string(k), 1);
        s.pass(2);
        // For actuator 1, channel A this gives IACT1_FLT.CH1A_STAT.
        const std::string stat = flt + "CH" + std::to_string(row.act) + row.ch + "_STAT.";
        EXPECT_EQ(s.h.text(stat + "B_TO_STR"), row.text);
        EXPECT_EQ(s.h.integer(stat + "MSG_SEL"), row.sel);
        // The other channel is untouched.
        const char other = row.ch == 'A' ? 'B' : 'A';
        EXPECT_EQ(s.h.text(flt + "CH" + std::to_string(row.act) + other + "_STAT.B_TO_STR"), "No Faults");
    }
}

TEST(IactStatus, ChannelResetsFollowCommandsAndTheGlobalReset) {
    for (bool delayed : {false, true}) {
        SCOPED_TRACE(delayed ? "second reset of channel B" : "no second reset");
        Status s;
        s.h.hold("RESET.RESET.B_NAME", 0);
        // Set for actuator 2 only, which leaves actuator 1 as the comparison: its channel B must
        // follow the plain reset in both runs.
        s.h.set_bool("IACT2_SD.RSTDLY_ENA.IN_2", delayed);
        s.pass(2);
        EXPECT_EQ(s.h.boolean("IACT2_SD.RESET_OS.ONE_SHOT"), 0);
        EXPECT_EQ(s.h.integer("IACT2_SD.RESET_OS.R_TIME"), 2);
        // Operator command 6 resets channel A only, for as long as it is active.
        const std::string cmd = "IACT2_CAL.JX_MOMS.IN_6";
        // The same store followed by the hook as in Chart::cmd(), which Status does not have.
        s.h.set_bool(cmd, true);
        special_case_tune(s.h.address(cmd), 0);
        s.pass();
        EXPECT_EQ(s.h.boolean("IACT2_SD.IACTA_RST.B_NAME"), 1);
        EXPECT_EQ(s.h.boolean("IACT2_SD.IACTB_RST.B_NAME"), 0);
        EXPECT_EQ(s.h.boolean("IACT1_SD.IACTA_RST.B_NAME"), 0);
        s.pass(8);
        EXPECT_EQ(s.h.boolean("IACT2_SD.IACTA_RST.B_NAME"), 0);

        // A global reset of one pass.
        s.h.hold("RESET.RESET.B_NAME", 1);
        // Waits, for six passes at most, until the reset has reached the driver-pack interface.
        // Sample 0 in the loop below is then the pass in which it arrived.
        int p = 0;
        while (s.h.boolean("IFACE_IN_DRVPAK.RESET.B_NAME") == 0 && p++ < 5) s.pass();
        s.h.hold("RESET.RESET.B_NAME", 0);
        std::vector<int> a, b;
        for (int k = 0; k < 20; ++k) {
            // Sampled before running the pass, so index k is the state k passes after the reset
            // arrived.
            a.push_back(s.h.boolean("IACT2_SD.IACTA_RST.B_NAME"));
            b.push_back(s.h.boolean("IACT2_SD.IACTB_RST.B_NAME"));
            EXPECT_EQ(s.h.boolean("IACT1_SD.IACTB_RST.B_NAME"), a.back()) << k;   // not enabled there
            s.pass();
        }
        int a_on = 0, b_late = 0, first_late = -1;
        for (int k = 0; k < 20; ++k) {
            a_on += a[k];
            // Only passes with B on and A off count, which leaves out the first reset that both
            // channels share. At 160 ms, 1.5 s is reached at index 10 (1600 ms) and 2.5 s at index
            // 16 (2560 ms), so indices 10 to 15 give six passes.
            if (b[k] && !a[k]) {
                ++b_late;
                if (first_late < 0) first_late = k;
            }
        }
        EXPECT_GE(a_on, 1);
        EXPECT_EQ(b_late, delayed ? 6 : 0);   // 1.5 s .. 2.5 s after the reset began
        if (delayed) {
            EXPECT_EQ(first_late, 10);
        }
    }
}

// Inputs of one actuator's selections.
struct Sel {
    Status s;
    int n;
    std::string sel, ka, kb;
    // The prefixes end in a dot, ready for a pin name: for actuator 1 they are IACT1_SEL.,
    // KA_A6_ACT.ACT_01. and KB_A6_ACT.ACT_01. Equal, in-range inputs are held from the start so
    // that nothing is on its way to latching when a test applies its own.
    explicit Sel(int act)
        : n(act), sel("IACT" + std::to_string(act) + "_SEL."),
          ka("KA_A6_ACT.ACT_0" + std::to_string(act) + "."), kb("KB_A6_ACT.ACT_0" + std::to_string(act) + ".") {
        pos(50.0f, 50.0f);
        ohms(20.0f, 20.0f);
        reset(false);
    }
    void pos(float a, float b) {
        s.h.hold(ka + "POS_RDBK_1", a);
        s.h.hold(kb + "POS_RDBK_1", b);
    }
    void ohms(float a, float b) {
        s.h.hold(ka + "ACT_OHMS", a);
        s.h.hold(kb + "ACT_OHMS", b);
    }
    void reset(bool on) { s.h.hold("RESET.RESET.B_NAME", on); }
    // The prefix of the position selection, IACT1_SEL.ACT1SELRM. for actuator 1; om() gives that
    // of the resistance selection. Both blocks have the same pin names, so out() and flag() work
    // with either.
    std::string rm() { return sel + "ACT" + std::to_string(n) + "SELRM."; }
    std::string om() { return sel + "ACT" + std::to_string(n) + "OHMSEL."; }
    float out(const std::string& b) { return s.h.real(b + "A_2_RM"); }
    int flag(const std::string& b, const char* pin) { return s.h.boolean(b + pin); }
};

TEST(IactSelect, NothingLatchesAtStartUp) {
    // Uses Status instead of Sel on purpose: positions, resistances and the reset are not held, so
    // the program's own start-up values have to stay free of faults.
    Status s;
    // Twenty passes are about 3.2 s, well beyond the 120 and 240 ms fault delays and the 1 s
    // enable delay, so anything that was going to latch has done so.
    s.pass(20);
    for (int n : {1, 2}) {
        const std::string a = std::to_string(n);
        for (const char* blk : {"OHMSEL.", "SELRM."})
            for (const char* pin : {"IN_1_FLT", "IN_2_FLT", "MAXDIFF_AL", "ALL_FLT"})
                EXPECT_EQ(s.h.boolean("IACT" + a + "_SEL.ACT" + a + blk + pin), 0) << n << blk << pin;
        EXPECT_EQ(s.h.boolean("IACT" + a + "_SD.IACTA_RST.B_NAME"), 0);
        EXPECT_EQ(s.h.boolean("IACT" + a + "_SD.IACTB_RST.B_NAME"), 0);
        EXPECT_EQ(s.h.boolean("CNFGIACT" + a + ".FRC_ENBL.LATCH_R"), 0);
        EXPECT_EQ(s.h.boolean("IACT" + a + "_CAL.GO_LAT.LATCH"), 0);
        EXPECT_EQ(s.h.boolean("IACT" + a + "_CAL.CAL_A_ENA.DELAY"), 0);
    }
    EXPECT_EQ(s.h.boolean("CNFG_DRIVER.CNFG_ERR_MIS.AND"), 0);
    EXPECT_EQ(s.h.boolean("IFACE_IN_DRVPAK.NOTCALMODE.NOT"), 1);
}

TEST(IactSelect, AgreeingChannelsAverageOrHighSelect) {
    // Actuator 1 averages, (40 + 45) / 2 = 42.5, while actuator 2 takes the higher value, 45.
    // Actuator 2 must accept even a difference of 110, whereas actuator 1 has its limit at 10.
    struct Row {
        int act;
        float a, b, out, spread;
    } rows[] = {
        {1, 40.0f, 45.0f, 42.5f, 5.0f},
        {2, 40.0f, 45.0f, 45.0f, 5.0f},
        {1, 40.0f, 50.0f, 45.0f, 10.0f},    // at the largest difference: still agreeing
        {2, 0.0f, 110.0f, 110.0f, 110.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.act) + ": " + std::to_string(row.a) + "/" + std::to_string(row.b));
        Sel x(row.act);
        x.pos(row.a, row.b);
        x.s.pass(4);
        EXPECT_EQ(x.out(x.rm()), row.out);
        EXPECT_EQ(x.s.h.real(x.rm() + "SPREAD"), row.spread);
        EXPECT_EQ(x.flag(x.rm(), "MAXDIFF_AL"), 0);
    }
}

// A condition that persists latches on the third pass with 240 ms, on the second with 120 ms;
// the channel is left out at once. Rows: which selection, the inputs, and the latch expected.
TEST(IactSelect, RangeFaultsLatchAfterTheDelay) {
    // NaN makes every ordered comparison false, so a check that asks only whether the value lies
    // beyond a limit would accept it. The NaN row requires it to count as out of range.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* what;
        int act;
        bool position;
        float a, b;
        const char* latch;   // nullptr: nothing latches
        int pass;            // the pass it latches in
        float out;           // output while the channel is left out
    } rows[] = {
        {"111 % on channel A", 1, true, 111.0f, 50.0f, "IN_1_FLT", 3, 50.0f},
        {"111 % on channel B, actuator 2", 2, true, 50.0f, 111.0f, "IN_2_FLT", 2, 50.0f},
        {"-11 % on channel B", 1, true, 50.0f, -11.0f, "IN_2_FLT", 3, 50.0f},
        {"NaN position", 1, true, nan, 30.0f, "IN_1_FLT", 3, 30.0f},
        {"-5 ohm is in range for actuator 1", 1, false, -5.0f, 1.0f, nullptr, 0, -2.0f},
        {"-5 ohm is out of range for actuator 2", 2, false, -5.0f, 1.0f, "IN_1_FLT", 3, 1.0f},
        {"0 ohm is in range for actuator 2", 2, false, 0.0f, 4.0f, nullptr, 0, 2.0f},
        {"1001 ohm", 2, false, 20.0f, 1001.0f, "IN_2_FLT", 3, 20.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Sel x(row.act);
        // Starts from two agreeing passes, so that the pass number p counts from the moment the
        // bad value appears.
        x.s.pass(2);
        if (row.position) x.pos(row.a, row.b);
        else x.ohms(row.a, row.b);
        const std::string blk = row.position ? x.rm() : x.om();
        for (int p = 1; p <= 4; ++p) {
            x.s.pass();
            // The output must be right from the first pass, before the latch: with 111 and 50 it
            // is 50 in all four passes, while the latch reads 0, 0, 1, 1. With both channels in
            // range it is their average, as in (-5 + 1) / 2 = -2.
            EXPECT_EQ(x.out(blk), row.out) << p;
            if (row.latch) {
                EXPECT_EQ(x.flag(blk, row.latch), p >= row.pass ? 1 : 0) << p;
            } else {
                EXPECT_EQ(x.flag(blk, "IN_1_FLT") + x.flag(blk, "IN_2_FLT"), 0) << p;
            }
            EXPECT_EQ(x.flag(blk, "ALL_FLT"), 0);
        }
        // Back in range the fault stays latched (the channel stays out) until the reset.
        if (row.latch) {
            // Both channels move to 40, a value not used before, so the final output check shows
            // the selection following live inputs after the reset.
            if (row.position) x.pos(40.0f, 40.0f);
            else x.ohms(40.0f, 40.0f);
            x.s.pass(3);
            EXPECT_EQ(x.flag(blk, row.latch), 1);
            x.reset(true);
            // The reset is held for two passes and released for two more, which gives it time to
            // reach the block and the selection time to return to normal.
            x.s.pass(2);
            x.reset(false);
            x.s.pass(2);
            EXPECT_EQ(x.flag(blk, row.latch), 0);
            EXPECT_EQ(x.out(blk), 40.0f);
        }
    }
}

TEST(IactSelect, DifferenceAlarmLatchesAndHoldsTheHighSelectUntilReset) {
    Sel x(1);
    x.s.pass(2);
    // A difference of 15 exceeds actuator 1's limit of 10. The output goes to the higher value at
    // once, where the average would be 47.5, and the spread reads 0 although the alarm latches
    // only in the third pass.
    x.pos(40.0f, 55.0f);
    for (int p = 1; p <= 3; ++p) {
        x.s.pass();
        EXPECT_EQ(x.out(x.rm()), 55.0f) << p;
        EXPECT_EQ(x.s.h.real(x.rm() + "SPREAD"), 0.0f);
        EXPECT_EQ(x.flag(x.rm(), "MAXDIFF_AL"), p >= 3 ? 1 : 0) << p;
    }
    x.pos(40.0f, 45.0f);
    x.s.pass(3);
    // The difference is back to 5, yet the output stays at the higher 45; the average of 42.5
    // returns only after the reset at the end.
    EXPECT_EQ(x.out(x.rm()), 45.0f);
    EXPECT_EQ(x.s.h.real(x.rm() + "SPREAD"), 0.0f);
    // The reset clears the alarm even while the difference persists; it latches again.
    x.pos(40.0f, 55.0f);
    x.s.pass(3);
    x.reset(true);
    bool cleared = false;
    // Allows up to four passes for the reset to reach the block, since the exact pass is not what
    // is tested here.
    for (int p = 0; p < 4 && !cleared; ++p) {
        x.s.pass();
        cleared = x.flag(x.rm(), "MAXDIFF_AL") == 0;
    }
    EXPECT_TRUE(cleared);
    x.s.pass(3);   // held clear while the reset lasts
    EXPECT_EQ(x.flag(x.rm(), "MAXDIFF_AL"), 0);
    EXPECT_EQ(x.out(x.rm()), 55.0f);
    x.reset(false);
    int again = 0;
    while (x.flag(x.rm(), "MAXDIFF_AL") == 0 && again < 10) {
        x.s.pass();
        ++again;
    }
    EXPECT_EQ(again, 2);   // the reset's last pass was the first of the three
    x.reset(true);
    x.s.pass(2);
    x.reset(false);
    x.pos(40.0f, 45.0f);
    x.s.pass(2);
    // With the alarm reset and the inputs agreeing, averaging and the spread are back: (40 + 45) /
    // 2 = 42.5 and 45 - 40 = 5.
    EXPECT_EQ(x.out(x.rm()), 42.5f);
    EXPECT_EQ(x.s.h.real(x.rm() + "SPREAD"), 5.0f);
}

TEST(IactSelect, ShutdownStateAndForcedUnusableChannels) {
    struct Row {
        // With 20 ohm on A and 30 on B, the output shows which channel is in use: 25 for both, 30
        // with A shut down, 20 with B shut down and 0 with neither. Each exclusive-control flag
        // belongs to the channel left running.
        int a_sd, b_sd;
        float ohms;
        int both, a_ex, b_ex;
    } rows[] = {
        {0, 0, 25.0f, 0, 0, 0},
        {1, 0, 30.0f, 0, 0, 1},
        {0, 1, 20.0f, 0, 1, 0},
        {1, 1, 0.0f, 1, 0, 0},
    };
    for (int n : {1, 2}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::to_string(n) + ": sd " + std::to_string(row.a_sd) + std::to_string(row.b_sd));
            Sel x(n);
            x.ohms(20.0f, 30.0f);
            const std::string sd = "IACT" + std::to_string(n) + "_SD.";
            x.s.h.hold(sd + "A_SD.B_NAME", row.a_sd);
            x.s.h.hold(sd + "B_SD.B_NAME", row.b_sd);
            x.s.pass(3);
            EXPECT_EQ(x.out(x.om()), row.ohms);
            // Shutting down both channels is not a failure: the output is 0 but ALL_FLT stays off,
            // unlike the two driver faults at the end of this test.
            EXPECT_EQ(x.flag(x.om(), "ALL_FLT"), 0);
            EXPECT_EQ(x.flag(x.sel, "BOTH_SD.AND"), row.both);
            EXPECT_EQ(x.flag(x.sel, "NOT_BOTHSD.NOT"), 1 - row.both);
            EXPECT_EQ(x.flag(x.sel, "A_EX_CNTRL.AND"), row.a_ex);
            EXPECT_EQ(x.flag(x.sel, "B_EX_CNTRL.AND"), row.b_ex);
        }
    }
    // A shut-down channel's fault latch keeps its value whatever its driver fault says; once it
    // runs again the fault latches.
    {
        Sel x(1);
        x.ohms(20.0f, 30.0f);
        x.s.h.hold("IACT1_SD.A_SD.B_NAME", 1);
        x.s.h.hold("IACT1_FLT.A_DR_FLT.B_NAME", 1);
        // Three passes would be enough for a running channel to latch. While shut down, channel A
        // shows no latch but is still left out, so the output is B's 30.
        x.s.pass(3);
        EXPECT_EQ(x.flag(x.om(), "IN_1_FLT"), 0);
        EXPECT_EQ(x.out(x.om()), 30.0f);
        x.s.h.hold("IACT1_SD.A_SD.B_NAME", 0);
        x.s.pass(2);
        EXPECT_EQ(x.flag(x.om(), "IN_1_FLT"), 1);
    }
    // Both unusable for other reasons: output 0 and the all-failed latch.
    Sel x(1);
    x.s.h.hold("IACT1_FLT.A_DR_FLT.B_NAME", 1);
    x.s.h.hold("IACT1_FLT.B_DR_FLT.B_NAME", 1);
    x.s.pass(2);
    EXPECT_EQ(x.out(x.om()), 0.0f);
    EXPECT_EQ(x.flag(x.om(), "ALL_FLT"), 1);
    EXPECT_EQ(x.flag(x.om(), "IN_1_FLT"), 1);
}

TEST(IactSelect, LvdtRatios) {
    // The ratio is (va - vb) / (va + vb): 3 and 1 give 2 / 4 = 0.5, 0 and 4 give -4 / 4 = -1. For
    // 0 and 0 and for 1 and -1 the divisor is zero, and the result must be 0 without an alarm.
    struct Row {
        float va, vb, ratio;
    } rows[] = {{3.0f, 1.0f, 0.5f}, {2.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {0.0f, 4.0f, -1.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.va) + "/" + std::to_string(row.vb));
        Status s;
        s.h.hold("KB_A6_ACT.ACT_02.FDBK_V_1A", row.va);
        s.h.hold("KB_A6_ACT.ACT_02.FDBK_V_1B", row.vb);
        // Module A gets the two voltages exchanged, so its ratio has the opposite sign and crossed
        // wiring between the modules would show.
        s.h.hold("KA_A6_ACT.ACT_02.FDBK_V_1A", row.vb);
        s.h.hold("KA_A6_ACT.ACT_02.FDBK_V_1B", row.va);
        s.pass(2);
        EXPECT_EQ(s.h.real("IACT2_SEL.LVDTBRATIO.CALCULATE"), row.ratio);
        // Adding 0.0f turns a negated zero into plain zero. The two compare equal anyway, so this
        // matters only for the value printed on a failure.
        EXPECT_EQ(s.h.real("IACT2_SEL.LVDTARATIO.CALCULATE"), -row.ratio + 0.0f);
        EXPECT_EQ(s.h.boolean("IACT2_SEL.LVDTBRATIO.ALM"), 0);
    }
}

// ---- actuator parameters, force enables, driver checks ----

TEST(IactConfig, FeedbackTypeAndTexts) {
    Status s;
    s.pass(2);
    EXPECT_EQ(s.h.real("CNFGIACT1.FB_DIF_DLY.A_NAME"), 2000.0f);
    EXPECT_EQ(s.h.real("CNFGIACT2.FB_DIF_DLY.A_NAME"), 1000.0f);
    EXPECT_EQ(s.h.real("CNFGIACT2.MIN_I.A_NAME"), -200.0f);
    EXPECT_EQ(s.h.text("CNFGIACT2.KB_CH2_TAG.S_NAME"), "ACT_2B");
    EXPECT_EQ(s.h.real("CNFGIACT1.DUAL_PROP.A_SW"), 1.0f);
    // Switches the value read after the loop from 1.0 to 0.5; the passes in the loop let it take
    // effect.
    s.h.set_bool("CNFGIACT1.DUAL_PROP.CTRL", true);
    // Type 1 is the one without feedback, and the feedback alarms are disabled for it alone.
    for (int t = 1; t <= 4; ++t) {
        s.h.set_int("CNFGIACT1.FB_TYPE.IN", t);
        s.pass();
        EXPECT_EQ(s.h.boolean("CNFGIACT1.NO_FDBK.EQ"), t == 1 ? 1 : 0) << t;
        EXPECT_EQ(s.h.boolean("CNFGIACT1.DIS_FB_ALMS.NOT"), t == 1 ? 0 : 1) << t;
    }
    EXPECT_EQ(s.h.real("CNFGIACT1.DUAL_PROP.A_SW"), 0.5f);

    struct Row {
        // The values 0 and 6 lie outside the outputs 1 to 5, so the text is the fallback and no
        // output may be on. Value 1 has its own text and output, even though it also stands for no
        // valve.
        int f;
        const char* text;
    } funcs[] = {{0, "Not Used"}, {1, "Not Used - Tunable"}, {2, "HP Demand"}, {3, "HP2 Demand (Split Valve)"},
                 {4, "LP Demand"}, {5, "LP2 Demand"}, {6, "Not Used"}};
    for (const Row& row : funcs) {
        s.h.hold("CNFGIACT2.FUNCTION.SAMP_ITUNE", row.f);
        s.pass(2);
        EXPECT_EQ(s.h.text("CNFGIACT2.FUNC_STRG.I_TO_STR"), row.text) << row.f;
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(s.h.boolean("CNFGIACT2.ACT2_FUNCT.OUT_" + std::to_string(k)), k == row.f ? 1 : 0) << row.f;
    }
    // Indexed by the control type. The entries for 0 and 6 are the fallback text on either side of
    // the valid range 1 to 5.
    const char* types[] = {"Not Used", "PROP (Proportional w/ Command Trim)", "PI (Proportional & Integral)",
                           "P (Proportional Only)", "PI_LAG (PI w/ Lag Filtered Demand)",
                           "PI_LEADLAG (PI w/ LL Filtered Demand)", "Not Used"};
    for (int t = 0; t <= 6; ++t) {
        s.h.set_int("CNFGIACT1.CTRL_TYPE.IN", t);
        s.pass();
        EXPECT_EQ(s.h.text("CNFGIACT1.TYPE_ID.I_TO_STR"), types[t]) << t;
    }
}

TEST(IactConfig, ForcingOnlyInCalibrationModeWithTheSequenceIdle) {
    Chart c(1);
    c.calmode(false);
    auto frc = [&](int n) { return c.h.boolean("CNFGIACT" + std::to_string(n) + ".FRC_ENBL.LATCH_R"); };
    // The rows depend on each other, because the latch keeps its state between them: it survives
    // loss of the enable, the disable wins over the enable, and after leaving calibration mode it
    // comes back only with a new enable.
    struct Row {
        const char* what;
        int calmode, en1, dis1;
        int expected;
    } rows[] = {
        {"enable outside calibration mode", 0, 1, 0, 0},
        {"calibration mode with the enable", 1, 1, 0, 1},
        {"the enable cleared: kept", 1, 0, 0, 1},
        {"the disable", 1, 0, 1, 0},
        {"enable and disable", 1, 1, 1, 0},
        {"enable again", 1, 1, 0, 1},
        {"leaving calibration mode", 0, 0, 0, 0},
        {"calibration mode without the enable", 1, 0, 0, 0},
    };
    c.pass(2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        c.calmode(row.calmode);
        c.h.set_bool("IFACE_IN_DRVPAK.FORCE_EN1.IN", row.en1);
        c.h.set_bool("IFACE_IN_DRVPAK.FORCE_DIS1.IN", row.dis1);
        c.pass();
        EXPECT_EQ(frc(1), row.expected);
    }
    // Starting a calibration sequence ends its own actuator's forcing only.
    c.h.set_bool("IFACE_IN_DRVPAK.FORCE_EN1.IN", true);
    c.h.set_bool("IFACE_IN_DRVPAK.FORCE_EN2.IN", true);
    c.pass();
    // The enables are withdrawn before the sequence starts, so that the forcing stands on its
    // latch alone and its loss is due to the sequence.
    c.h.set_bool("IFACE_IN_DRVPAK.FORCE_EN1.IN", false);
    c.h.set_bool("IFACE_IN_DRVPAK.FORCE_EN2.IN", false);
    c.pass();
    ASSERT_EQ(frc(1) + frc(2), 2);
    c.h.set_bool("IACT2_CAL.JX_MOMS.IN_1", true);
    special_case_tune(c.h.address("IACT2_CAL.JX_MOMS.IN_1"), 0);
    // The step flag appears at the end of the first pass, so the force latch can react to the
    // running sequence only in the second.
    c.pass(2);
    EXPECT_EQ(c.h.boolean("IACT2_CAL.A_GOTO_MIN.SFC_STEP"), 1);
    EXPECT_EQ(frc(2), 0);
    EXPECT_EQ(frc(1), 1);
    // With the sequence running the enable does nothing.
    c.h.set_bool("IFACE_IN_DRVPAK.FORCE_EN2.IN", true);
    c.pass(2);
    EXPECT_EQ(frc(2), 0);
}

// Driver type, outputs assigned, and the checks' verdicts.
TEST(IactConfig, ValveDriverChecks) {
    // Each row describes a driver type and what is there to serve it. It passes if the analog
    // outputs, the servos or the actuator module supply that type: the dual coil needs functions 3
    // and 4 together, and 3 alone fails.
    struct Row {
        const char* what;
        int hp_single, hp_dual, hp_redund, lp_single, lp_dual;
        std::vector<int> ao;      // analog-output functions assigned
        std::vector<int> servo;   // servo functions of TAJ11 / TAJ12
        // Function 2 is the HP valve and 4 the LP valve, as in the texts checked above. The module
        // counts only with the kit, as the row "actuator HP without the kit" shows.
        int act_func, kit;        // actuator 1's function, actuator kit used
        const char* failing;      // the check that reports, nullptr: none
    } rows[] = {
        {"nothing configured", 0, 0, 0, 0, 0, {}, {}, 1, 0, nullptr},
        {"HP single coil on an analog output", 1, 0, 0, 0, 0, {2}, {}, 1, 0, nullptr},
        {"HP single coil without an output", 1, 0, 0, 0, 0, {3}, {}, 1, 0, "HP_SINGL_CHK"},
        {"HP single coil on servo 11", 1, 0, 0, 0, 0, {}, {2, 1}, 1, 0, nullptr},
        {"HP dual coil, functions 3 and 4", 0, 1, 0, 0, 0, {3, 4}, {}, 1, 0, nullptr},
        {"HP dual coil, only function 3", 0, 1, 0, 0, 0, {3}, {}, 1, 0, "HP_DUAL_CHK"},
        {"HP dual coil on servos 3 and 4", 0, 1, 0, 0, 0, {}, {3, 4}, 1, 0, nullptr},
        {"HP redundant, 5 and 6", 0, 0, 1, 0, 0, {5, 6}, {}, 1, 0, nullptr},
        {"HP redundant, only 6", 0, 0, 1, 0, 0, {6}, {}, 1, 0, "HP_REDUND_CHK"},
        {"HP single on the actuator module", 1, 0, 0, 0, 0, {}, {}, 2, 1, nullptr},
        {"HP dual on the actuator module", 0, 1, 0, 0, 0, {}, {}, 2, 1, nullptr},
        {"HP redundant on the actuator module", 0, 0, 1, 0, 0, {}, {}, 2, 1, nullptr},
        {"actuator HP without the kit", 0, 1, 0, 0, 0, {}, {}, 2, 0, "HP_DUAL_CHK"},
        {"LP single coil, function 7", 0, 0, 0, 1, 0, {7}, {}, 1, 0, nullptr},
        {"LP single coil on servo 8", 0, 0, 0, 1, 0, {}, {8, 1}, 1, 0, nullptr},
        {"LP single coil without an output", 0, 0, 0, 1, 0, {2}, {}, 1, 0, "LP_SINGL_CHK"},
        {"LP dual coil, 8 and 9", 0, 0, 0, 0, 1, {8, 9}, {}, 1, 0, nullptr},
        {"LP dual coil on the actuator module", 0, 0, 0, 0, 1, {}, {}, 4, 1, nullptr},
        {"LP dual coil, only 9", 0, 0, 0, 0, 1, {9}, {}, 1, 0, "LP_DUAL_CHK"},
    };
    // LP_REDUND_CHK fails in no row, since the redundant LP type is held off below; it is listed
    // to show that it stays quiet.
    const char* checks[] = {"HP_SINGL_CHK", "HP_DUAL_CHK", "HP_REDUND_CHK", "LP_SINGL_CHK", "LP_DUAL_CHK",
                            "LP_REDUND_CHK"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Status s;
        s.h.hold("CNFG_DRIVER.HP_TYPE2_6.OR", row.hp_single);
        s.h.hold("DRVR_HP_TYPE.DUAL_COIL.B_NAME", row.hp_dual);
        s.h.hold("DRVR_HP_TYPE.REDUND_ACT.B_NAME", row.hp_redund);
        s.h.hold("DRVR_LP_TYPE.SINGL_COIL.B_NAME", row.lp_single);
        s.h.hold("DRVR_LP_TYPE.DUAL_COIL.B_NAME", row.lp_dual);
        s.h.hold("DRVR_LP_TYPE.REDUND_ACT.B_NAME", 0);
        // Functions not in the row are held at 0 explicitly, so just the listed outputs can
        // satisfy a check.
        for (int k = 2; k <= 11; ++k) {
            bool used = false;
            for (int f : row.ao) used = used || f == k;
            s.h.hold("AO_MUX.AO_FUNC_USED.OUT_" + std::to_string(k), used);
        }
        // An empty list puts both servos on function 1, the value the rows also use for a servo
        // that serves no valve.
        s.h.hold("CNFG_TAJ.FUNCT_TAJ11.I_NAME", row.servo.empty() ? 1 : row.servo[0]);
        s.h.hold("CNFG_TAJ.CNFG_FUNC.LIST_2", row.servo.empty() ? 1 : row.servo[1]);
        s.h.hold("CNFGIACT1.FUNCTION.SAMP_ITUNE", row.act_func);
        // Actuator 2 stays on function 1, so any help from the actuator module comes from actuator
        // 1.
        s.h.hold("CNFGIACT2.FUNCTION.SAMP_ITUNE", 1);
        s.h.hold("CNFG_DRIVER.CONFIG_B.LIST_5", row.kit);
        s.pass(3);
        for (const char* chk : checks)
            EXPECT_EQ(s.h.boolean(std::string("CNFG_DRIVER.") + chk + ".B_SW"),
                      row.failing && std::string(row.failing) == chk ? 1 : 0)
                << chk;
        const int err = row.failing ? 1 : 0;
        EXPECT_EQ(s.h.boolean("CNFG_DRIVER.CNFG_ERR_MIS.AND"), err);
        if (!err) continue;
        // A custom driver, or the mismatch not reported, suppresses configuration error 55.
        s.h.set_bool("SLOTS_A5_A6.LP_CUSTOM.IN", true);
        s.pass();
        EXPECT_EQ(s.h.boolean("CNFG_DRIVER.CNFG_ERR_MIS.AND"), 0);
        // Only the reported error is suppressed. The mismatch itself is still detected, which
        // shows that the custom driver did not simply make the check pass.
        EXPECT_EQ(s.h.boolean("CNFG_DRIVER.CNFG_ERR.OR"), 1);
        // The custom driver is withdrawn first, so that in the next check the cleared IN_2 is the
        // only thing suppressing the error.
        s.h.set_bool("SLOTS_A5_A6.LP_CUSTOM.IN", false);
        s.h.set_bool("CNFG_DRIVER.CNFG_ERR_MIS.IN_2", false);
        s.pass();
        EXPECT_EQ(s.h.boolean("CNFG_DRIVER.CNFG_ERR_MIS.AND"), 0);
    }
}

TEST(IactConfig, ServoFunctionsAndActuatorChecks) {
    Status s;
    struct Row {
        // Function 1 is in use in all rows, and the values 0 and 16 fall outside the flags 1 to 15
        // and mark nothing. The HP flag is expected for functions 2, 3 and 6 on TAJ11, but not for
        // 7 or 1.
        int taj11, taj12;
        std::vector<int> used;
        int hp_on_taj11;
    } rows[] = {
        {3, 4, {1, 3, 4}, 1}, {2, 15, {1, 2, 15}, 1}, {6, 0, {1, 6}, 1}, {7, 16, {1, 7}, 0}, {1, 1, {1}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.taj11) + "/" + std::to_string(row.taj12));
        s.h.hold("CNFG_TAJ.FUNCT_TAJ11.I_NAME", row.taj11);
        s.h.hold("CNFG_TAJ.CNFG_FUNC.LIST_2", row.taj12);
        s.pass(2);
        EXPECT_EQ(s.h.integer("CNFG_TAJ.FUNCT_TAJ12.I_NAME"), row.taj12);
        for (int k = 1; k <= 15; ++k) {
            bool used = false;
            for (int u : row.used) used = used || u == k;
            EXPECT_EQ(s.h.boolean("CNFG_TAJ.FUNC_USED.OUT_" + std::to_string(k)), used ? 1 : 0) << k;
        }
        EXPECT_EQ(s.h.boolean("CNFG_CHECK_ACT.HP_ON_TAJ11.AND"), row.hp_on_taj11);
    }
    // Both coils but only actuator A are marked as used, so the dual-coil check must respond and
    // the redundant one, expected at 0, must not.
    s.h.hold("ACT_MUX.HP_COILA_USED.B_NAME", 1);
    s.h.hold("ACT_MUX.HP_COILB_USED.B_NAME", 1);
    s.h.hold("ACT_MUX.HP_ACT_A_USED.B_NAME", 1);
    s.pass(2);
    EXPECT_EQ(s.h.boolean("CNFG_CHECK_ACT.HP_DUALCOIL.AND"), 1);
    EXPECT_EQ(s.h.boolean("CNFG_CHECK_ACT.HP_REDUND.AND"), 0);
    // Actuator 2 on the LP valve with the kit: the LP flags, not the HP ones.
    s.h.hold("CNFGIACT2.FUNCTION.SAMP_ITUNE", 4);
    s.h.hold("CNFG_DRIVER.CONFIG_B.LIST_5", 1);
    s.pass(2);
    EXPECT_EQ(s.h.boolean("IFACE_OUT_DRVPAK.LP_ON_ACTMOD.OR"), 1);
    EXPECT_EQ(s.h.boolean("IFACE_OUT_DRVPAK.HP_ON_ACTMOD.OR"), 0);
    EXPECT_EQ(s.h.boolean("CNFG_CHECK_ACT.LPACT_MOD.AND"), 1);
    EXPECT_EQ(s.h.boolean("SLOTS_A5_A6.A6_DRV_PAK.B_NAME"), 1);
}

TEST(IactConfig, ValveDevice1IsTakenOnlyWhileConfigurationIsAllowed) {
    Status s;
    s.pass(2);
    // Power-up: the stored defaults are taken.
    EXPECT_EQ(s.h.integer("CNFG_QM2.ZEM1_FUNCT_INT.I_NAME"), 1);
    EXPECT_EQ(s.h.boolean("CNFG_QM2.CNFG_B_ZEM1.LIST_2"), 1);
    EXPECT_EQ(s.h.boolean("CNFG_QM2.ZEM1_USED.B_NAME"), 0);
    // With the lock flag at 0 and ALLOW_CNFG still off, the changed inputs below must be ignored:
    // the function stays at 1 and the device unused.
    s.h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    s.h.set_int("CNFG_QM2.CNFG_I_ZEM1.IN_1", 2);
    s.h.set_bool("CNFG_QM2.CNFG_B_ZEM1.IN_1", true);
    s.pass(3);
    EXPECT_EQ(s.h.integer("CNFG_QM2.ZEM1_FUNCT_INT.I_NAME"), 1);
    EXPECT_EQ(s.h.boolean("CNFG_QM2.ZEM1_HP.B_NAME"), 0);
    EXPECT_EQ(s.h.boolean("CNFG_QM2.ZEM1_USED.B_NAME"), 0);
    // Opening the permission takes the waiting inputs without their being written again: function
    // 2 counts as HP and the device as used.
    s.h.set_bool("CNFG_TAJ.ALLOW_CNFG.IN_2", true);
    s.pass(2);
    EXPECT_EQ(s.h.integer("CNFG_QM2.ZEM1_FUNCT_INT.I_NAME"), 2);
    EXPECT_EQ(s.h.boolean("CNFG_QM2.ZEM1_HP.B_NAME"), 1);
    EXPECT_EQ(s.h.boolean("CNFG_QM2.ZEM1_USED.B_NAME"), 1);
    s.h.set_bool("CNFG_TAJ.ALLOW_CNFG.IN_2", false);
    // Written after the permission is closed, so the value 4 has to wait and the function keeps
    // the 2 taken before.
    s.h.set_int("CNFG_QM2.CNFG_I_ZEM1.IN_1", 4);
    s.pass(2);
    EXPECT_EQ(s.h.integer("CNFG_QM2.ZEM1_FUNCT_INT.I_NAME"), 2);
    // The second way in: this flag alone, with ALLOW_CNFG off, lets the waiting 4 through.
    // Function 4 is not an HP one, so the HP flag drops.
    s.h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    s.pass(2);
    EXPECT_EQ(s.h.integer("CNFG_QM2.ZEM1_FUNCT_INT.I_NAME"), 4);
    EXPECT_EQ(s.h.boolean("CNFG_QM2.ZEM1_HP.B_NAME"), 0);
    s.h.hold("CAN_CNTRL.ENA_KC_CAN2.B_NAME", 1);
    s.pass(2);
    EXPECT_EQ(s.h.boolean("CNFG_QM2.KCCAN2_USED.B_NAME"), 1);
}

}  // namespace
