// The slow alarm logic on the real application: Modbus link flags and port 4, the run-hours
// rewrite and maintenance levels, the valve position-error alarms, the maintenance alarm with its
// service-only reset, the alarm lamp's blink generator, lamp test and reset delay. Values that
// other sheets produce are held.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/blocks/tuning_events.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

// Drives the alarm logic through named pins: a test sets or holds inputs, runs a number of passes
// and compares the result pins. A held pin keeps its value from pass to pass, while a set pin is
// written once and the logic may change it later, which is how commands that clear themselves can
// be observed. Durations are checked by sampling a pin after each pass and counting the ones, so
// they appear as passes, not seconds. Timers, latches and one-shots carry over within one harness,
// so the order of sets, holds and passes matters, and cases needing start-up state build a new
// harness.
constexpr int R160 = 5;

// A service-interface write of an operator command: the store, then the after-write hook.
void write_command(LogicHarness& h, const std::string& name, bool v) {
    // The command is set, not held, so that the logic can clear it by itself when its time is up.
    h.set_bool(name, v);
    // Without this hook the command would count as one restored at start:
    // RestoredCommandDoesNotReplay sets the same kind of pin without it and finds output and
    // command both 0 after one pass.
    special_case_tune(h.address(name), 0);
}

// The expected counts below fit a pass of 0.16 s. A one-shot is on from its first pass at time 0
// until its time is reached: for 1 s, six steps give 0.96 and seven give 1.12, so it is on for 7
// passes; for 5 s, 31 steps give 4.96 and 32 give 5.12, so 32 passes.
void pass(LogicHarness& h, int n = 1) { h.run_passes(R160, n); }

// The value of `name` after each of n passes.
std::vector<int> trace(LogicHarness& h, const std::string& name, int n) {
    std::vector<int> v;
    for (int k = 0; k < n; ++k) {
        // The pass runs before the sample, so element 0 is the value after the first new pass, not
        // the value on entry.
        pass(h);
        v.push_back(h.boolean(name));
    }
    return v;
}

// Summing works as a count because the traced pins read 0 or 1.
int count_ones(const std::vector<int>& v) {
    int n = 0;
    for (int x : v) n += x;
    return n;
}

// ---- Modbus link flags ----

// Links 1, 2 and port 3 as the maps give them.
void links(LogicHarness& h, bool link1_alm, bool link2_alm, bool no_port3) {
    // True means the link is out of use. The flags are held, so the port settings have no say in
    // them until they are held at another value.
    h.hold("ALARMS.LINK1_ALM_USED.OR", link1_alm);
    h.hold("ALARMS.LINK2_ALM_USED.OR", link2_alm);
    h.hold("MOD.NO_PORT3.NOT", no_port3);
    h.hold("ALARMS.PORT3_NO_WRITE.NOT", no_port3);
}

// The combined flag is an AND over the links: it is 1 only while all of them are out, so bringing
// back link 1 alone drops it and fires the pulse. Link 4 needs no hold, since the default settings
// leave port 4 unused and its flag at 1.
TEST(LampModbusFlags, NoPortInUseMeansNoLinkAndNoPulse) {
    LogicHarness h;
    links(h, true, true, true);
    pass(h, 10);   // past the power-up pulse
    const std::vector<int> pls = trace(h, "ALARMS.LK1_NT_PLS.ONE_SHOT", 20);
    EXPECT_EQ(h.boolean("ALARMS.ANY_MOD1_ALM.AND"), 1);
    EXPECT_EQ(h.boolean("ALARMS.NOT_LNK1_F.NOT"), 0);
    EXPECT_EQ(h.boolean("ALARMS.LINK4_ALM_USED.OR"), 1);
    EXPECT_EQ(h.boolean("MOD.NO_PORT4.NOT"), 1);
    EXPECT_EQ(count_ones(pls), 0);
    // Link 1 usable again: one 1 s pulse (7 passes), once.
    h.hold("ALARMS.LINK1_ALM_USED.OR", 0);
    const std::vector<int> again = trace(h, "ALARMS.LK1_NT_PLS.ONE_SHOT", 20);
    EXPECT_EQ(h.boolean("ALARMS.ANY_MOD1_ALM.AND"), 0);
    // The pulse starts in the very pass that sees the link return; the 20 passes traced leave 13
    // after it in which a second pulse would be counted.
    EXPECT_EQ(again.front(), 1);
    EXPECT_EQ(count_ones(again), 7);
}

TEST(LampModbusFlags, LinkConfiguredAfterPowerUpGivesOnePulse) {
    LogicHarness h;   // the default settings use no Modbus port: no link usable from power-up
    EXPECT_EQ(h.boolean("ALARMS.ANY_MOD1_ALM.AND"), 1);
    EXPECT_EQ(h.boolean("ALARMS.LK1_NT_PLS.ONE_SHOT"), 0);
    // Port 1 set in use and writing through the settings: link 1 usable, one 1 s pulse.
    h.set_bool("CNFG_COMMS.USE_MODBUS.IN", true);
    // No pass runs between these settings, so the logic sees them change together and the link
    // becomes usable in one step.
    h.set_bool("CNFG_COMMS.PORT1_USED.IN", true);
    h.set_bool("CNFG_COMMS.PORT1_WRT_ENBL.IN", true);
    const std::vector<int> pls = trace(h, "ALARMS.LK1_NT_PLS.ONE_SHOT", 30);
    EXPECT_EQ(h.boolean("ALARMS.LINK1_ALM_USED.OR"), 0);
    EXPECT_EQ(h.boolean("ALARMS.ANY_MOD1_ALM.AND"), 0);
    EXPECT_EQ(count_ones(pls), 7);
}

// Shows that port 4's use and its write enable are separate results. Without Modbus the port is
// unused, yet the write enable stays 1; with link 4 in error it is the other way round. The link 4
// flag is 1 if the port is unused, cannot write or has its failed alarm latched. When paired, port
// 4 takes port 3's values and ignores its own settings.
TEST(LampModbusFlags, Port4UseAndWrites) {
    struct Case {
        const char* what;
        bool pair, use_modbus, p4_used, p4_wrt, p3_used, p3_wrt, lnk4_err, latched5;
        int p4_used_out, enbl_wrt, link4_alm;
    } cases[] = {
        {"port 4 alone, healthy", false, true, true, true, false, false, false, false, 1, 1, 0},
        {"port 4 without Modbus", false, false, true, true, true, true, false, false, 0, 1, 1},
        {"port 4 not writing", false, true, true, false, true, true, false, false, 1, 0, 1},
        {"link 4 in error last pass", false, true, true, true, false, false, true, false, 1, 0, 1},
        {"link 4 failed alarm latched", false, true, true, true, false, false, false, true, 1, 1, 1},
        {"paired: follows port 3 in use", true, false, false, false, true, true, false, false, 1, 1, 0},
        {"paired: follows port 3 unused", true, true, true, true, false, false, false, false, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogicHarness h;
        h.set_bool("CNFG_COMMS.PAIR_P3_P4.IN", c.pair);
        h.set_bool("CNFG_COMMS.PORT4_USED.IN", c.p4_used);
        h.set_bool("CNFG_COMMS.PORT4_WRT_ENBL.IN", c.p4_wrt);
        // Port 4's own settings are set above, while the computed values it depends on are held so
        // that the passes do not overwrite them. The paired case with use_modbus false still
        // expects port 4 in use, because the held port 3 flag is taken as it is.
        h.hold("CNFG_COMMS.USE_MODBUS.B_NAME", c.use_modbus);
        h.hold("CNFG_COMMS.MOD_PORT3_USED.AND", c.p3_used);
        h.hold("CNFG_COMMS.PORT3_WRT_ENBL.B_NAME", c.p3_wrt);
        h.hold("MOD.LNK4_ERR_Z.ZMINUS1_B", c.lnk4_err);
        h.hold("ALM_MASTR.ALM_LAT.SEL_5", c.latched5);
        // With links 1 to 3 out, the combined flag depends on link 4 alone, which lets the last
        // check below compare it with link4_alm.
        links(h, true, true, true);
        pass(h, 2);
        EXPECT_EQ(h.boolean("CNFG_COMMS.P4_USED.B_SW"), c.p4_used_out);
        EXPECT_EQ(h.boolean("MOD.PORT4_USED.B_NAME"), c.p4_used_out);
        EXPECT_EQ(h.boolean("MOD.PORT4_ENBL_WRT.AND"), c.enbl_wrt);
        EXPECT_EQ(h.boolean("ALARMS.PORT4_NO_WRITE.NOT"), 1 - c.enbl_wrt);
        EXPECT_EQ(h.boolean("ALARMS.LINK4_ALM_USED.OR"), c.link4_alm);
        EXPECT_EQ(h.boolean("ALARMS.ANY_MOD1_ALM.AND"), c.link4_alm);   // links 1 to 3 are out
    }
}

TEST(LampModbusFlags, Link3FlagsAndNamedSettings) {
    LogicHarness h;
    struct Case {
        bool no_port3, latched4, no_write;
        int out;
    } cases[] = {{false, false, false, 0}, {true, false, false, 1}, {false, true, false, 1}, {false, false, true, 1}};
    // The first row has all three inputs at 0 and the others raise one at a time, so each input is
    // shown to set the flag by itself.
    for (const Case& c : cases) {
        h.hold("MOD.NO_PORT3.NOT", c.no_port3);
        h.hold("ALM_MASTR.ALM_LAT.SEL_4", c.latched4);
        h.hold("ALARMS.PORT3_NO_WRITE.NOT", c.no_write);
        pass(h);
        EXPECT_EQ(h.boolean("ALARMS.LINK3_ALM_USED.OR"), c.out) << c.no_port3 << c.latched4 << c.no_write;
    }
    for (const char* s : {"ALARMS.S1", "ALARMS.TUNABLE_ALARM", "ALARMS.UNUSED"}) {
        h.set_bool(std::string(s) + ".IN", true);
        pass(h);
        EXPECT_EQ(h.boolean(std::string(s) + ".B_NAME"), 1) << s;
    }
}

// ---- run hours and maintenance levels ----

TEST(LampMaintenance, OnePulsePerLevelOfTheServiceInterval) {
    LogicHarness h;
    struct Case {
        float hours;
        int pulses;
    } cases[] = {{15000, 7}, {15001, 0}, {30000, 7}, {45000, 7}, {60000, 7}, {75000, 7}, {90000, 0},
                 {14999.9f, 0}, {15000.9f, 7}};
    for (const Case& c : cases) {
        // Takes the hours off any level and waits longer than the 7-pass pulse, so that the last
        // case's pulse is over and the next match is a new rising edge.
        h.hold("COND_MON.WAIT_TMR_1.ZMINUS1", 1.0);
        pass(h, 10);
        h.hold("COND_MON.WAIT_TMR_1.ZMINUS1", c.hours);
        const std::vector<int> trig = trace(h, "ALM_LOGIC.ALM_TRIGS.OR", 20);
        EXPECT_EQ(count_ones(trig), c.pulses) << c.hours;
        EXPECT_EQ(h.integer("COND_MON.RIHOURS.OUT_1"), static_cast<int>(c.hours));
    }
    EXPECT_EQ(h.integer("ALM_LOGIC.LVL5.I_MULTIPLY"), 75000);
    // A rewritten interval moves the levels.
    h.set_int("ALM_LOGIC.SERV_INTERVAL.IN", 100);
    // With an interval of 100, level 3 is 300: the hours equal it, are above level 2 at 200 and
    // below level 4 at 400, which the three comparisons below confirm.
    h.hold("COND_MON.WAIT_TMR_1.ZMINUS1", 300.0);
    EXPECT_EQ(count_ones(trace(h, "ALM_LOGIC.ALM_LVL3_OS.ONE_SHOT", 20)), 7);
    EXPECT_EQ(h.boolean("ALM_LOGIC.ALM_LVL3.EQ"), 1);
    EXPECT_EQ(h.boolean("ALM_LOGIC.ALM_LVL2.GT"), 1);
    EXPECT_EQ(h.boolean("ALM_LOGIC.ALM_LVL4.LT"), 1);
}

// While the window is open the hours come from the entered run time, and afterwards from the
// counter again, here held at 500. The integer result drops the fraction and stops at the 32-bit
// limit: 1234.7 gives 1234 and 3.0e9 gives 2147483647.
TEST(LampMaintenance, RewriteReadsTheEnteredRunTimeForFiveSeconds) {
    struct Case {
        float entered;
        int32_t hours;
    } cases[] = {{3.0e9f, 2147483647}, {1234.7f, 1234}, {0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        LogicHarness h;
        h.hold("COND_MON.WAIT_TMR_1.ZMINUS1", 500.0);
        // Held at 0 so that the latch cannot be released before the test raises this pin itself.
        h.hold("COND_MON.LAST.ZMINUS1_B", 0);   // the end is reported below
        h.set_real("COND_MON.TRUNSET.IN", c.entered);
        pass(h, 3);
        EXPECT_EQ(h.integer("COND_MON.RIHOURS.OUT_1"), 500);
        EXPECT_EQ(h.integer("COND_MON.WRITE_OS.R_TIME"), 5);
        write_command(h, "COND_MON.REWRITE_NV_CMD.IN_1", true);
        pass(h);
        EXPECT_EQ(h.boolean("COND_MON.BEGIN.LATCH"), 1);
        EXPECT_EQ(h.boolean("COND_MON.WRITE_OS.ONE_SHOT"), 1);
        EXPECT_EQ(h.integer("COND_MON.RIHOURS.OUT_1"), c.hours);
        // The selected real value is still the entered one; the limit applies only to the integer
        // hours made from it.
        EXPECT_EQ(h.real("COND_MON.SEL_TMR_1.A_SW"), c.entered);
        // The window lasts 5 s (32 passes) although the command ends after 1 s.
        int window = 1;
        // The window starts at 1 for the pass already run with the command, so 31 of these 40
        // passes add to it and the other 9 show that it stays closed.
        for (int k = 0; k < 40; ++k) {
            pass(h);
            window += h.boolean("COND_MON.WRITE_OS.ONE_SHOT");
        }
        EXPECT_EQ(window, 32);
        EXPECT_EQ(h.boolean("COND_MON.REWRITE_NV_CMD.IN_1"), 0);
        EXPECT_EQ(h.integer("COND_MON.RIHOURS.OUT_1"), 500);
        EXPECT_EQ(h.boolean("COND_MON.BEGIN.LATCH"), 1) << "held until the run-time logic reports the end";
        h.hold("COND_MON.LAST.ZMINUS1_B", 1);
        pass(h);
        EXPECT_EQ(h.boolean("COND_MON.BEGIN.LATCH"), 0);
    }
}

TEST(LampMaintenance, RestoredCommandDoesNotReplay) {
    // A 1 found in the command at start (no write since): the hold timer starts expired.
    for (const char* cmd : {"COND_MON.REWRITE_NV_CMD", "JX_ALM_LOGIC.SERVONLY_RSET", "ALM_MASTR.LED_TEST"}) {
        LogicHarness h;
        // Written directly, without write_command, because the after-write hook would start the
        // command's hold time and turn this into a fresh operator command.
        h.set_bool(std::string(cmd) + ".IN_1", true);
        pass(h);
        EXPECT_EQ(h.boolean(std::string(cmd) + ".OUT_1"), 0) << cmd;
        EXPECT_EQ(h.boolean(std::string(cmd) + ".IN_1"), 0) << cmd;
    }
}

TEST(LampMaintenance, NegativeOrHugeRunTimeSaturates) {
    LogicHarness h;
    struct Case {
        float in;
        int32_t out;
    } cases[] = {{-3.0e9f, INT32_MIN}, {2147483648.0f, INT32_MAX}, {-1.5f, -1}, {NAN, INT32_MIN}};
    // 2147483648 is one above the largest 32-bit integer and is limited to it. Fractions are cut
    // toward zero, so -1.5 gives -1 and not -2. NaN gives the lowest integer.
    for (const Case& c : cases) {
        h.hold("COND_MON.WAIT_TMR_1.ZMINUS1", c.in);
        pass(h);
        EXPECT_EQ(h.integer("COND_MON.RIHOURS.OUT_1"), c.out) << c.in;
    }
}

// ---- enables of the position-error checks ----

TEST(LampEnables, CheckNeedsTheSettingAndAFeedbackInput) {
    const char* valves[] = {"HP", "HP2", "LP"};
    for (const char* v : valves) {
        const std::string s(v);
        for (int used = 0; used <= 1; ++used)
            for (int ena = 0; ena <= 1; ++ena) {
                // A new harness for each combination keeps the setting and the hold of the
                // previous one out of the result.
                LogicHarness h;
                h.hold("AI_MUX." + s + "_FDBK_USED.B_NAME", used);
                h.set_bool("ALM_LOGIC.ENA_" + s + "_DIFF.IN", ena);
                pass(h);
                EXPECT_EQ(h.boolean("ALM_LOGIC.ENA_" + s + "CHK.AND"), used & ena) << s << used << ena;
            }
    }
    LogicHarness h;
    // This flag is the inverse of the maintenance alarm enable: 1 with the default settings, 0
    // once the alarm is enabled below.
    EXPECT_EQ(h.boolean("ALM_LOGIC.DISABL.NOT"), 1);
    EXPECT_EQ(h.real("ALM_LOGIC.DIFF_DLY.A_NAME"), 5.0f);
    h.set_bool("ALM_LOGIC.ENA_MAINT_ALM.IN", true);
    h.set_real("ALM_LOGIC.DIFF_DLY.IN", 2.5f);
    pass(h);
    EXPECT_EQ(h.boolean("ALM_LOGIC.DISABL.NOT"), 0);
    EXPECT_EQ(h.real("ALM_LOGIC.DIFF_DLY.A_NAME"), 2.5f);
}

// ---- position-error alarms ----

struct Valve {
    // Also used to build the names of the feedback-used flag and the enable setting, so it must
    // match the spelling in those pins.
    const char* name;
    // A block name without a pin; the tests append .RAISE_VAL, .LOWER_VAL or .EXCD_DB_2. The same
    // goes for alarm, while the remaining names already include their pin.
    const char* err;      // deviation block
    const char* diff;
    const char* alarm;
    const char* dmd;
    const char* fdbk;
    // Spelled out for each valve because the names do not follow one pattern: LP uses FDBK_FLT
    // where HP and HP2 use RDBK_FLT.
    const char* fault;
};
const Valve kValves[] = {
    {"HP2", "ALM_LOGIC.HP2_ERR", "ALM_LOGIC.HP2_DIFF.OR", "ALM_LOGIC.HP2_POS_ERR", "IFACE_OUT_VLV.HP2_DMD.A_NAME",
     "AI_MUX.HP2_FDBK.A_NAME", "AI_MUX.HP2_RDBK_FLT.B_NAME"},
    {"HP", "ALM_LOGIC.HP_CHK", "ALM_LOGIC.HP_DIFF.OR", "ALM_LOGIC.HP_POS_ERR", "IFACE_OUT_VLV.HP_DMD.A_NAME",
     "AI_MUX.HP_FDBK.A_NAME", "AI_MUX.HP_RDBK_FLT.B_NAME"},
    {"LP", "ALM_LOGIC.LP_ERR", "ALM_LOGIC.LP_DIFF.OR", "ALM_LOGIC.LP_POS_ERR", "IFACE_OUT_VLV.LP_DMD.A_NAME",
     "AI_MUX.LP_FDBK.A_NAME", "AI_MUX.LP_FDBK_FLT.B_NAME"},
};

// Both parts are needed, since the check is the AND of the feedback-used flag and the setting.
void enable(LogicHarness& h, const Valve& v) {
    h.hold(std::string("AI_MUX.") + v.name + "_FDBK_USED.B_NAME", 1);
    h.set_bool(std::string("ALM_LOGIC.ENA_") + v.name + "_DIFF.IN", true);
}

// The difference is demand minus feedback, and both limits are strict. 50 against 44 is 6 and
// raises, while 50 against 45 is exactly 5 and does not. The second band works the same way at
// 100: 144 against 44 stays inside, 44 against 144.5 is 100.5 and exceeds it. NaN on either side
// gives no deviation.
TEST(LampPositionError, RaiseOrLowerBeyondTheBand) {
    struct Case {
        float dmd, fdbk;
        bool enabled;
        int raise, lower, second;
    } cases[] = {
        {50, 44, true, 1, 0, 0},  {44, 50, true, 0, 1, 0},   {50, 45, true, 0, 0, 0},
        {45, 50, true, 0, 0, 0},  {50, 44, false, 0, 0, 0},  {150, 44, true, 1, 0, 1},
        {-60, 44, true, 0, 1, 1}, {NAN, 44, true, 0, 0, 0},  {50, NAN, true, 0, 0, 0},
        {50, 30, true, 1, 0, 0},  {144, 44, true, 1, 0, 0},  {44, 144.5f, true, 0, 1, 1},
    };
    for (const Valve& v : kValves) {
        LogicHarness h;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(v.name) + " " + std::to_string(c.dmd) + "/" + std::to_string(c.fdbk));
            // The harness is shared by all cases of a valve, so the enable of the previous case is
            // undone first; otherwise the disabled case would still run enabled.
            h.unhold(std::string("AI_MUX.") + v.name + "_FDBK_USED.B_NAME");
            h.set_bool(std::string("ALM_LOGIC.ENA_") + v.name + "_DIFF.IN", false);
            if (c.enabled) enable(h, v);
            h.hold(v.dmd, c.dmd);
            h.hold(v.fdbk, c.fdbk);
            pass(h, 2);
            EXPECT_EQ(h.boolean(std::string(v.err) + ".RAISE_VAL"), c.raise);
            EXPECT_EQ(h.boolean(std::string(v.err) + ".LOWER_VAL"), c.lower);
            EXPECT_EQ(h.boolean(std::string(v.err) + ".EXCD_DB_2"), c.second);
            EXPECT_EQ(h.boolean(v.diff), c.raise | c.lower);
        }
    }
}

TEST(LampPositionError, DelayFaultAndReset) {
    for (const Valve& v : kValves) {
        SCOPED_TRACE(v.name);
        LogicHarness h;
        enable(h, v);
        const std::string b_alarm = std::string(v.alarm) + ".B_ALARM";
        h.hold(v.dmd, 50.0);
        h.hold(v.fdbk, 44.0);
        h.hold(v.fault, 1);   // feedback fault: the timer stays at 0
        // 40 passes are 6.4 s, longer than the 5 s delay, so an alarm would show here if the fault
        // did not hold the timer back.
        pass(h, 40);
        EXPECT_EQ(h.boolean(b_alarm), 0);
        h.hold(v.fault, 0);   // the full delay from here: the timer was held at 0
        int set_in = 0;
        // Stops at the first pass with the alarm. If it never comes, set_in stays 0 and the
        // comparison below fails.
        for (int k = 1; k <= 40 && set_in == 0; ++k) {
            pass(h);
            if (h.boolean(b_alarm) == 1) set_in = k;
        }
        EXPECT_EQ(set_in, 33);   // timer 5.12 s compared against 5
        EXPECT_EQ(h.boolean(std::string(v.alarm) + ".LIGHT"), 1);
        EXPECT_EQ(h.boolean(std::string(v.alarm) + ".HORN"), 1);
        h.hold("RESET.RESET.B_NAME", 1);   // the difference is still there
        pass(h, 3);
        EXPECT_EQ(h.boolean(b_alarm), 1);
        h.hold("RESET.RESET.B_NAME", 0);
        h.hold(v.fdbk, 50.0);
        pass(h, 3);
        EXPECT_EQ(h.boolean(b_alarm), 1) << "latched until a reset";
        h.hold("RESET.RESET.B_NAME", 1);
        pass(h);
        EXPECT_EQ(h.boolean(b_alarm), 0);
        EXPECT_EQ(h.boolean(std::string(v.alarm) + ".HORN"), 0);
    }
    // LP2 has no entry in kValves; only its value at start-up is checked, on a new harness with
    // the default settings.
    LogicHarness h;
    EXPECT_EQ(h.boolean("ALM_LOGIC.LP2_POS_ERR.B_NAME"), 0);
}

// ---- maintenance alarm ----

TEST(LampMaintenance, AlarmClearsOnlyByServiceResetWithItsConditionGone) {
    LogicHarness h;
    h.hold("COND_MON.WAIT_TMR_1.ZMINUS1", 15000.0);   // a level pulse, not enabled
    pass(h, 10);
    EXPECT_EQ(h.boolean("ALM_LOGIC.LVL1_ALM.B_ALARM"), 0);
    // Enabled only after the first level pulse has run out, so that the alarm must come from the
    // next level and not from the one passed while disabled.
    h.set_bool("ALM_LOGIC.ENA_MAINT_ALM.IN", true);
    h.hold("COND_MON.WAIT_TMR_1.ZMINUS1", 1.0);
    pass(h, 3);
    h.hold("COND_MON.WAIT_TMR_1.ZMINUS1", 30000.0);
    pass(h);
    EXPECT_EQ(h.boolean("ALM_LOGIC.LVL1_ALM.B_ALARM"), 1);
    EXPECT_EQ(h.boolean("ALM_LOGIC.MAINT_ALARM1.B_NAME"), 1);
    pass(h, 10);   // the pulse is over
    EXPECT_EQ(h.boolean("ALM_LOGIC.ALM_TRIGS.OR"), 0);
    h.hold("RESET.RESET.B_NAME", 1);
    pass(h, 3);
    EXPECT_EQ(h.boolean("ALM_LOGIC.LVL1_ALM.B_ALARM"), 1) << "the global reset does not clear it";
    h.hold("RESET.RESET.B_NAME", 0);
    // A service reset whose 7 passes all fall in a level pulse does nothing.
    h.hold("COND_MON.WAIT_TMR_1.ZMINUS1", 45000.0);
    write_command(h, "JX_ALM_LOGIC.SERVONLY_RSET.IN_1", true);
    // Level pulse and reset are both staged before this trace, so they start in the same pass and
    // last 7 passes each. If the level came earlier, the reset would outlast it and clear the
    // alarm. The 12 passes run beyond both, leaving the next reset free to act.
    const std::vector<int> rst = trace(h, "JX_ALM_LOGIC.SERVONLY_RSET.OUT_1", 12);
    EXPECT_EQ(count_ones(rst), 7);
    EXPECT_EQ(h.boolean("JX_ALM_LOGIC.SERVONLY_RSET.IN_1"), 0);
    EXPECT_EQ(h.boolean("ALM_LOGIC.LVL1_ALM.B_ALARM"), 1);
    write_command(h, "JX_ALM_LOGIC.SERVONLY_RSET.IN_1", true);
    pass(h);
    EXPECT_EQ(h.boolean("ALM_LOGIC.LVL1_ALM.B_ALARM"), 0);
    EXPECT_EQ(h.boolean("ALM_LOGIC.MAINT_ALARM1.B_NAME"), 0);
    EXPECT_EQ(h.boolean("ALM_LOGIC.LVL1_ALM.HORN"), 0);
}

// ---- valve limiter ----

TEST(LampLimiter, MessageAndAlarm) {
    struct Case {
        bool on_ratio, ratio_lmtr, lss, a00, z01, tripped, in5;
        int mess, alarm;
    } cases[] = {
        {false, false, true, false, false, false, false, 1, 0},   // alarm not in use
        {false, false, true, false, false, false, true, 1, 1},
        {true, false, true, false, false, false, true, 0, 0},     // ratio: its own limiter
        {true, true, false, false, false, false, true, 1, 1},
        {false, false, true, true, false, false, true, 0, 0},     // first step
        {false, false, true, false, true, false, true, 1, 0},     // shutdown step
        {false, false, true, false, false, true, true, 1, 0},     // tripped
    };
    for (const Case& c : cases) {
        LogicHarness h;
        h.hold("IFACE_OUT_RATIO.ON_RATIO.B_NAME", c.on_ratio);
        h.hold("IFACE_OUT_RATIO.HP_LMTR_CTRL.B_NAME", c.ratio_lmtr);
        h.hold("IFACE_OUT_VLV.HP_LSS_SEL_2.B_NAME", c.lss);
        h.hold("SPDC.A00_STEP.SFC_STEP", c.a00);
        h.hold("SPDC.Z01_STEP.SFC_STEP", c.z01);
        h.hold("SHUTDOWNS.NO_HARD_SD.NOT", !c.tripped);
        h.hold("ALM_LOGIC.ACT_LSS_HI_LIM_NOT.NOT", 1);
        h.set_bool("ALM_LOGIC.VLV_LIM_ALM.IN_5", c.in5);
        pass(h, 2);
        // Labels a failure with the row number. The subtraction works because c is a reference
        // into cases; a copy would not lie in the array.
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(h.boolean("CONT_MESS.HP_VLV_LIM_MESS.AND"), c.mess);
        EXPECT_EQ(h.boolean("ALM_LOGIC.VLV_LIM_ALM.AND"), c.alarm);
        EXPECT_EQ(h.boolean("ALM_LOGIC.ON_LIMITER.B_NAME"), c.alarm);
    }
}

// ---- alarm lamp ----

// The blink signal (EN_BLINK with an alarm latched) after each pass from start-up.
std::vector<int> blink(float on, float off, int n) {
    LogicHarness h;
    // The blink signal is gated by the latched alarm, so without this hold it would stay 0
    // whatever the times.
    h.hold("ALM_MASTR.ALM_OUT.B_NAME", 1);
    h.set_real("ALM_MASTR.BLINK_ON.DLY_TIME", on);
    h.set_real("ALM_MASTR.BLINK_OFF.DLY_TIME", off);
    return trace(h, "ALM_MASTR.EN_BLINK.AND", n);
}

TEST(LampBlink, DefaultCycleIsFivePassesLitAndThreeDark) {
    // On time 0.5 s needs four steps of 0.16 s and off time 0.4 s needs three; the lit phase shows
    // one pass more than its steps, which gives 5 and 3, a cycle of 8 passes. The trace begins
    // after the start-up pass, so the first lit phase appears as only three ones.
    const std::vector<int> v = blink(0.5f, 0.4f, 40);
    // The start-up pass was the first of the first lit phase, which is one pass shorter.
    const std::vector<int> want = {1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0,
                                   0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1};
    EXPECT_EQ(v, want);
}

TEST(LampBlink, ZeroTimes) {
    const std::vector<int> all_lit(30, 1);
    // With an off time of 0 the lamp never goes dark, whatever the on time.
    EXPECT_EQ(blink(0.0f, 0.0f, 30), all_lit);
    EXPECT_EQ(blink(0.5f, 0.0f, 30), all_lit);
    // On time 0: dark once for the off time (3 passes), then lit for good.
    std::vector<int> want(30, 1);
    want[0] = want[1] = want[2] = 0;
    EXPECT_EQ(blink(0.0f, 0.4f, 30), want);
}

TEST(LampBlink, NoAlarmNoBlinkAndLampFollowsTheLatchDrive) {
    LogicHarness h;
    h.hold("ALM_MASTR.ALM_OUT.B_NAME", 0);
    EXPECT_EQ(count_ones(trace(h, "ALM_MASTR.EN_BLINK.AND", 20)), 0);
    EXPECT_EQ(h.boolean("ALM_MASTR.ALARM_LED.B_NAME"), 0);
    // Drives the lamp path directly, while the held ALM_OUT still keeps the blink signal at 0.
    h.hold("ALM_MASTR.BLINK.B_SW", 1);
    pass(h);
    EXPECT_EQ(h.boolean("ALM_MASTR.TO_LED.OR"), 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.ALARM_LED.B_NAME"), 1);
    h.set_bool("ALM_MASTR.ALM_BLINK.IN", true);
    pass(h);
    EXPECT_EQ(h.boolean("ALM_MASTR.ALM_BLINK.B_NAME"), 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.Z_UNUSED.B_NAME"), 0);
    EXPECT_EQ(h.integer("ALM_MASTR.DUM_1.I_NAME"), 0);
}

TEST(LampTest, LightsThirtyTwoPassesThenClearsItsCommand) {
    LogicHarness h;
    h.hold("ALM_MASTR.BLINK.B_SW", 0);   // no alarm drives the lamp: the test alone lights it
    pass(h, 3);
    EXPECT_EQ(h.boolean("ALM_MASTR.ALARM_LED.B_NAME"), 0);
    write_command(h, "ALM_MASTR.LED_TEST.IN_1", true);
    // 40 passes cover the 32 lit ones and 8 more, which show that the lamp stays off after the
    // command has cleared itself.
    const std::vector<int> lit = trace(h, "ALM_MASTR.ALARM_LED.B_NAME", 40);
    EXPECT_EQ(count_ones(lit), 32);
    EXPECT_EQ(lit.front(), 1);
    EXPECT_EQ(h.boolean("ALM_MASTR.LED_TEST.IN_1"), 0);
    // A 0 written during the test ends it at the next pass.
    write_command(h, "ALM_MASTR.LED_TEST.IN_1", true);
    pass(h, 4);
    EXPECT_EQ(h.boolean("ALM_MASTR.ALARM_LED.B_NAME"), 1);
    write_command(h, "ALM_MASTR.LED_TEST.IN_1", false);
    pass(h);
    EXPECT_EQ(h.boolean("ALM_MASTR.ALARM_LED.B_NAME"), 0);
    EXPECT_EQ(h.boolean("ALM_MASTR.LED_TEST.OUT_1"), 0);
}

// The delay timer runs only during the 7-pass reset pulse and stands at 0.16 s times the index in
// want. A delay of 0.5 s is missed at index 3 (0.48) and met at index 4 (0.64). The last index in
// the pulse is 6, so a delay the timer does not reach by then never shows, and the output drops
// with the pulse.
TEST(LampResetDelay, EndsBlinkingOnlyWithinTheResetPulse) {
    struct Case {
        float delay;
        std::vector<int> want;   // RST_DLY.DELAY in the passes of the reset pulse and after
    } cases[] = {
        {0.5f, {0, 0, 0, 0, 1, 1, 1, 0, 0}},
        {0.1f, {0, 1, 1, 1, 1, 1, 1, 0, 0}},
        {0.95f, {0, 0, 0, 0, 0, 0, 1, 0, 0}},
        {0.96f, {0, 0, 0, 0, 0, 0, 0, 0, 0}},   // the timer reaches only just below 0.96
        {2.0f, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        LogicHarness h;
        h.set_real("ALM_MASTR.RST_DLY.DLY_TIME", c.delay);
        h.hold("RESET.RST.ONE_SHOT", 0);   // past the power-up reset: the lamp's pulse is re-armed
        pass(h, 2);
        EXPECT_EQ(h.integer("ALM_MASTR.RST_B_OS.R_TIME"), 1);
        h.hold("RESET.RST.ONE_SHOT", 1);
        pass(h);
        std::vector<int> got = {h.boolean("ALM_MASTR.RST_DLY.DELAY")};
        int pulse = h.boolean("ALM_MASTR.RST_B_OS.ONE_SHOT");
        // The reset input is high for one pass only; the pulse of 7 passes checked below is
        // therefore timed by the one-shot and not by its input.
        h.hold("RESET.RST.ONE_SHOT", 0);
        for (int k = 1; k < 9; ++k) {
            pass(h);
            got.push_back(h.boolean("ALM_MASTR.RST_DLY.DELAY"));
            pulse += h.boolean("ALM_MASTR.RST_B_OS.ONE_SHOT");
        }
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(pulse, 7);
    }
}

// ---- analog output section flags ----

TEST(LampAoFlags, StoredFlagsAreCopied) {
    LogicHarness h;
    for (const char* ao : {"ANA_OUT1", "ANA_OUT10", "ANA_OUT11", "ANA_OUT12"})
        for (const char* s : {"SD_A", "SD_B", "SD_C"}) {
            const std::string n = std::string(ao) + "." + s;
            // Read before this flag is set but after the earlier ones were, so a flag that
            // followed another one's setting would be caught here.
            EXPECT_EQ(h.boolean(n + ".B_NAME"), 0) << n;
            h.set_bool(n + ".IN", true);
            pass(h);
            EXPECT_EQ(h.boolean(n + ".B_NAME"), 1) << n;
        }
}

}  // namespace
