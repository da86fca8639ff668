// Start and status messages, shutdown messages and trip display, demonstration page chart,
// run through the real application's passes. Values other sheets produce are held.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "runtime/blocks/tuning_events.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R80 = 4, R160 = 5;

// Chart A steps the messages read.
const char* const kSteps[] = {"A00_STEP", "A00ASTEP", "A01_STEP", "A02_STEP", "A02ASTEP",
                              "A03_STEP", "A04_STEP", "A05_STEP", "A06_STEP", "A07_STEP",
                              "A08_STEP", "A11_STEP", "A12_STEP"};
const char* const kInhibits[] = {"SEL_1", "SEL_2", "SEL_3", "SEL_4", "SEL_5", "SEL_6", "SEL_7"};

// A service-interface write of an operator command: the store, then the after-write hook.
void write_command(LogicHarness& h, const std::string& name) {
    h.set_bool(name, true);
    special_case_tune(h.address(name), 0);
}

// Holds the chart A steps: those named active, the others not.
void hold_steps(LogicHarness& h, std::initializer_list<std::string> active) {
    const std::set<std::string> on(active);
    for (const char* s : kSteps)
        h.hold(std::string("SPDC.") + s + ".SFC_STEP", on.count(s) != 0 ? 1 : 0);
}

void hold_inhibits(LogicHarness& h, std::initializer_list<std::string> active) {
    const std::set<std::string> on(active);
    for (const char* s : kInhibits)
        h.hold(std::string("START.STRT_IH.") + s, on.count(s) != 0 ? 1 : 0);
}

// Enough R160 passes for a held R10/R80 value to reach the R160 texts.
void settle(LogicHarness& h) { h.run_passes(R160, 2); }

// The demonstration's emergency stop, an R160 value: seen by the chart for a whole R160 frame.
void estop(LogicHarness& h) {
    h.hold("UNIT_DEMO1.ESTOP_CMD.OR", 1);
    h.run_passes(R160, 1);
    h.hold("UNIT_DEMO1.ESTOP_CMD.OR", 0);
    h.run_passes(R160, 1);
}

// A one-pass pulse of an R80 input.
void pulse80(LogicHarness& h, const std::string& name) {
    h.hold(name, 1);
    h.run_passes(R80, 1);
    h.hold(name, 0);
}

int demo_step(const LogicHarness& h) {
    int active = 0, which = 0;
    for (int k = 1; k <= 5; ++k)
        if (h.boolean("UNIT_DEMO1.DEMO_STEP" + std::to_string(k) + ".SFC_STEP") == 1) {
            ++active;
            which = k;
        }
    return active == 1 ? which : -active;   // exactly one step is active
}

TEST(StartMsg, StartUpValues) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.run_passes(R160, 3);
    // Nothing latched: the first-out message reads "CLEAR"; nothing trips, the lamp is off.
    EXPECT_EQ(h.text("SHUTDOWNS.ALM_MSG.S_MUX_N_1"), "CLEAR");
    EXPECT_EQ(h.text("SHUTDOWNS.SD_FO_NOW.S_MUX_N_1"), "");
    EXPECT_EQ(h.real("SHUTDOWNS.LAST_TRIP.OUT_1"), 0.0f);
    EXPECT_EQ(h.boolean("SHUTDOWNS.TRIPPED_LED.B_NAME"), 0);
    EXPECT_EQ(h.boolean("SHUTDOWNS.TUNABLE_TRIP.B_NAME"), 0);
    for (const char* sd : {"03", "05", "08", "09", "10", "14", "15", "22", "28", "29", "36", "37",
                           "38", "39", "40"})
        EXPECT_EQ(h.boolean(std::string("SHUTDOWNS.SD_") + sd + ".B_ALARM"), 0) << sd;
    // Stored defaults reach their named signals.
    EXPECT_EQ(h.boolean("S_ALARMS.S6.B_NAME"), 1);
    EXPECT_EQ(h.text("SYS_ID.SITE_LOCAL.S_NAME"), "Location");
    EXPECT_EQ(h.text("SYS_ID.SITE_NAME.S_NAME"), "Customer Site Name");
    EXPECT_EQ(h.text("SYS_ID.SITE_UNIT.S_NAME"), "Unit ID");
    EXPECT_EQ(h.boolean("IDLE_RTD.USE_IDLE.B_NAME"), 1);
    EXPECT_EQ(h.boolean("IDLE_RATE.NOT_RBACK.NOT"), 0);
    EXPECT_EQ(h.boolean("IDLE_RATE.NO_PRIOR.NOT"), 1);
    EXPECT_EQ(h.real("TUTORIAL.A_TUNABLE.A_NAME"), 100.0f);
    EXPECT_EQ(h.boolean("X_RESET.N_BLINK2.NOT"), 1);
    // The demonstration shows the overview page.
    EXPECT_EQ(demo_step(h), 1);
    EXPECT_EQ(h.integer("UNIT_DEMO1.DEMO_PAGE.I_NAME"), 1);
    EXPECT_EQ(h.text("UNIT_DEMO1.DEMO_PAGES.B_TO_STR"), "Overview_Page");
}

// ---- hot-time displays ----

TEST(StartMsg, HotTimeDisplays) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float t;
        int32_t sec, usec;
        float year, month, day, hour, min, s;
        int32_t out2;
    } cases[] = {
        {90061.0f, 90061, 0, 1970, 1, 2, 1, 1, 1, 2},   // one day, hour, minute and second
        {59.5f, 59, 500000, 1970, 1, 1, 0, 0, 59, 1},
        {kNaN, 0, 0, 1970, 1, 1, 0, 0, 0, 1},           // no time: 0
        {3.0e9f, INT32_MAX, 0, 2038, 1, 19, 3, 14, 7, 19},   // saturated
        // Negative: the time word is -1; the calendar (1970 .. 2099) has no field to check.
        {-1.0f, -1, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("IFACE_OUT_START.HOT_TIME_REMAINING.A_NAME", c.t);
        h.run_passes(R160, 1);
        SCOPED_TRACE(c.t);
        auto* tv = static_cast<const int32_t*>(h.address("IFACE_OUT_START.RST_HOT.A_TO_T"));
        EXPECT_EQ(tv[0], c.sec);
        EXPECT_EQ(tv[1], c.usec);
        auto* disp = static_cast<const int32_t*>(h.address("IFACE_OUT_START.RST_HOT_DISP.T_NAME"));
        EXPECT_EQ(disp[0], c.sec);
        if (c.year == 0) continue;
        EXPECT_EQ(h.real("IFACE_OUT_START.HOT_DAY.YEAR"), c.year);
        EXPECT_EQ(h.real("IFACE_OUT_START.HOT_DAY.MONTH"), c.month);
        EXPECT_EQ(h.real("IFACE_OUT_START.HOT_DAY.DAY"), c.day);
        EXPECT_EQ(h.real("IFACE_OUT_START.HOT_DAY.HOUR"), c.hour);
        EXPECT_EQ(h.real("IFACE_OUT_START.HOT_DAY.MIN"), c.min);
        EXPECT_EQ(h.real("IFACE_OUT_START.HOT_DAY.SEC"), c.s);
        EXPECT_EQ(h.real("IFACE_OUT_START.HOT_DAY.MICROSEC"), static_cast<float>(c.usec));
        EXPECT_EQ(h.integer("IFACE_OUT_START.A_TO_INT.OUT_2"), c.out2);
    }
}

TEST(StartMsg, WholeDaysUntilCold) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float day;
        int32_t out1, rem;
    } cases[] = {{3.0f, 3, 2}, {1.9f, 1, 0}, {kNaN, 0, -1}, {3.0e9f, INT32_MAX, INT32_MAX - 1},
                 {-3.0e9f, INT32_MIN, INT32_MAX}};   // integer arithmetic wraps
    for (const Case& c : cases) {
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("IFACE_OUT_START.COLD_DAY.DAY", c.day);
        h.run_passes(R160, 1);
        SCOPED_TRACE(c.day);
        EXPECT_EQ(h.integer("IFACE_OUT_START.A_TO_INT.OUT_1"), c.out1);
        EXPECT_EQ(h.integer("IFACE_OUT_START.COLD_DAYS_REM.I_NAME"), c.rem);
    }
}

// ---- shutdown messages and trip display ----

TEST(StartMsg, FirstOutMessage) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    struct Step {
        int eq, first;
        int index;
        const char* text;
    } steps[] = {
        {1, 0, 80, "CLEAR"},
        {0, 3, 3, "Trip Command from Modbus"},
        {0, 71, 71, "Spare"},
        {0, 52, 52, "All Speed/AIO Modules (slot 3) Failed"},
        {0, 0, 0, "All Speed/AIO Modules (slot 3) Failed"},   // out of range: kept
        {0, 81, 81, "All Speed/AIO Modules (slot 3) Failed"},
        {0, -5, -5, "All Speed/AIO Modules (slot 3) Failed"},
        {0, 1, 1, "Power Up Trip"},
        {1, 1, 80, "CLEAR"},   // nothing latched wins over a stale number
    };
    for (const Step& s : steps) {
        h.hold("SHUTDOWNS.AL_CLEAR.EQ", s.eq);
        h.hold("SHUTDOWNS.TRIPSD_LAT.FIRST_ALM", s.first);
        settle(h);
        SCOPED_TRACE(s.first);
        EXPECT_EQ(h.integer("SHUTDOWNS.CLEAR_MSG1.I_SW"), s.index);
        EXPECT_EQ(h.text("SHUTDOWNS.ALM_MSG.S_MUX_N_1"), s.text);
    }
}

TEST(StartMsg, MostRecentShutdownText) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    struct Step {
        int number;
        const char* text;
    } steps[] = {
        {10, "SD_10 - Trip Command from Modbus"},
        {0, "SD_10 - Trip Command from Modbus"},   // kept
        {29, "SD_29 - Inlet Stm Pressure Level2 TRIP"},
        {56, "SD_29 - Inlet Stm Pressure Level2 TRIP"},   // kept
        {40, "SD_40"},
        {55, "SD_55"},
        {1, "SD_01 - DI 01 TRIP from customer"},
    };
    for (const Step& s : steps) {
        h.hold("SHUTDOWNS.LAST_5_SD.I_OUT_1", s.number);
        settle(h);
        EXPECT_EQ(h.text("SHUTDOWNS.SD_FO_NOW.S_MUX_N_1"), s.text) << s.number;
    }
    // The texts are stored inputs: a changed text shows at the next pass.
    h.set_text("SHUTDOWNS.SD_FO_NOW.IN_1", "Site trip 1");
    settle(h);
    EXPECT_EQ(h.text("SHUTDOWNS.SD_FO_NOW.S_MUX_N_1"), "Site trip 1");
}

TEST(StartMsg, LastTripTakenWhenATripLatches) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    struct Step {
        int latched;
        float number, shown;
    } steps[] = {{0, 17, 0}, {1, 17, 17}, {1, 5, 17}, {0, 5, 17}, {1, 5, 5}};
    for (const Step& s : steps) {
        h.hold("SHUTDOWNS.ZSD_FRSTOUT.A_NAME", s.number);
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", s.latched);
        settle(h);
        EXPECT_EQ(h.real("SHUTDOWNS.LAST_TRIP.OUT_1"), s.shown);
    }
}

// Momentary commands: a write passes the command on for the block's hold time, then the input
// is withdrawn. 5 s is 32 R160 passes.
TEST(StartMsg, MomentaryCommandsLastTheirHoldTime) {
    struct Case {
        const char* in;
        const char* out;
        int passes;
    } cases[] = {{"SHUTDOWNS.LED_TEST.IN_1", "SHUTDOWNS.TRIPPED_LED.B_NAME", 32},
                 // 125 additions of 0.16 in single precision stay just under 20: one pass more.
        {"TUTORIAL.SP_TUT_COMMANDS.IN_2", "TUTORIAL.SP_TUT_COMMANDS.OUT_2", 126}};
    for (const Case& c : cases) {
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean(c.out), 0) << c.out;   // no command at power-up
        write_command(h, c.in);
        int on = 0;
        for (int k = 0; k < c.passes + 20; ++k) {
            h.run_passes(R160, 1);
            on += h.boolean(c.out) == 1;
        }
        EXPECT_EQ(on, c.passes) << c.in;
        EXPECT_EQ(h.boolean(c.in), 0) << c.in;
    }
}

TEST(StartMsg, TrippedLampFollowsTheTrip) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("SHUTDOWNS.SUM_TRIP.B_NAME", 1);
    settle(h);
    EXPECT_EQ(h.boolean("SHUTDOWNS.TRIPPED_LED.B_NAME"), 1);
    h.hold("SHUTDOWNS.SUM_TRIP.B_NAME", 0);
    settle(h);
    EXPECT_EQ(h.boolean("SHUTDOWNS.TRIPPED_LED.B_NAME"), 0);
}

TEST(StartMsg, ShutdownEventsLatchUntilResetWithTheConditionGone) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.run_passes(R160, 2);
    // Modbus trip: a reset while the command is present keeps it; gone and reset clears it.
    h.hold("MOD.MOD1_SW.B_SW", 1);
    settle(h);
    EXPECT_EQ(h.boolean("SHUTDOWNS.SD_03.B_ALARM"), 1);
    EXPECT_EQ(h.boolean("SHUTDOWNS.SD_03.HORN"), 1);
    h.hold("RESET.RESET.B_NAME", 1);
    settle(h);
    EXPECT_EQ(h.boolean("SHUTDOWNS.SD_03.B_ALARM"), 1);
    h.hold("MOD.MOD1_SW.B_SW", 0);
    h.hold("RESET.RESET.B_NAME", 0);
    settle(h);
    EXPECT_EQ(h.boolean("SHUTDOWNS.SD_03.B_ALARM"), 1);   // held without the reset
    h.hold("RESET.RESET.B_NAME", 1);
    settle(h);
    EXPECT_EQ(h.boolean("SHUTDOWNS.SD_03.B_ALARM"), 0);
    EXPECT_EQ(h.boolean("SHUTDOWNS.SD_03.LIGHT"), 0);
    h.hold("RESET.RESET.B_NAME", 0);

    // The stored override suppresses the Modbus trip.
    h.set_bool("SHUTDOWNS.SD_03.OVRD", true);
    h.hold("MOD.MOD1_SW.B_SW", 1);
    settle(h);
    EXPECT_EQ(h.boolean("SHUTDOWNS.SD_03.B_ALARM"), 0);

    // Each other event on its own condition.
    struct Case {
        const char* cond;
        std::vector<std::string> events;
    } cases[] = {
        {"CALMODE.CALMODE.B_NAME", {"SD_05"}},
        {"HP_LIMTER.DLY_SDMAX.DELAY", {"SD_09"}},
        {"SHUTDOWNS.UNUSED.IN",
         {"SD_08", "SD_10", "SD_14", "SD_15", "SD_22", "SD_28", "SD_29", "SD_36", "SD_37",
          "SD_38", "SD_39", "SD_40"}},
    };
    for (const Case& c : cases) {
        LogicHarness g;
        g.run_passes(R160, 2);
        g.hold(c.cond, 1);
        settle(g);
        for (const char* sd : {"SD_03", "SD_05", "SD_08", "SD_09", "SD_10", "SD_40"}) {
            bool expect = false;
            for (const auto& e : c.events) expect = expect || e == sd;
            EXPECT_EQ(g.boolean(std::string("SHUTDOWNS.") + sd + ".B_ALARM"), expect ? 1 : 0)
                << c.cond << " " << sd;
        }
        for (const auto& e : c.events)
            EXPECT_EQ(g.boolean("SHUTDOWNS." + e + ".B_ALARM"), 1) << c.cond << " " << e;
    }
}

TEST(StartMsg, OperatorTripSwitchAndResetSelection) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.set_bool("SHUTDOWNS.TUNABLE_TRIP.IN", true);
    h.hold("CNFG_OPERATE.RST_CLRS_TRIP.B_NAME", 1);
    settle(h);
    EXPECT_EQ(h.boolean("SHUTDOWNS.TUNABLE_TRIP.B_NAME"), 1);
    EXPECT_EQ(h.boolean("SHUTDOWNS.RST_CLRTRP.B_NAME"), 1);
}

// ---- start messages ----

TEST(StartMsg, AutomaticStartState) {
    struct Case {
        std::initializer_list<std::string> steps;
        int in_crit;
        const char* text;
        int sel;
    } cases[] = {
        {{"A12_STEP"}, 1, "\"In Crit Band\"", 1},
        {{"A12_STEP"}, 0, "\"Waiting for Idle Permissives\"", 5},
        {{"A08_STEP", "A02ASTEP"}, 0, "Startup Completed", 3},
        {{"A02ASTEP", "A01_STEP"}, 0, "\"Halted\"", 4},
        {{"A01_STEP"}, 0, "\"Mvg Low Idle\"", 6},
        {{"A04_STEP"}, 0, "\"At Idle2\"", 9},
        {{"A07_STEP"}, 0, "\"Mvg to Rated\"", 12},
        {{"A00_STEP"}, 0, "Not Active", 0},
    };
    for (const Case& c : cases) {
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        hold_steps(h, c.steps);
        h.hold("IFACE_OUT_START.IN_CRIT.B_NAME", c.in_crit);
        settle(h);
        EXPECT_EQ(h.text("MESSAGE_START.AUTO_STRT.B_TO_STR"), c.text) << c.text;
        EXPECT_EQ(h.integer("MESSAGE_START.AUTO_STRT.MSG_SEL"), c.sel) << c.text;
    }
}

TEST(StartMsg, AutomaticSequencePromptFallsBackAfterAShutdown) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    hold_steps(h, {});
    h.hold("AUTO_SEQ.CONTINUE.LATCH_R", 1);
    settle(h);
    EXPECT_EQ(h.text("MESSAGE_START.AUTO_MSG.B_TO_STR"), "\"Press No to Halt     \"");
    EXPECT_EQ(h.integer("MESSAGE_START.AUTO_MSG.MSG_SEL"), 2);
    hold_steps(h, {"A08_STEP"});
    settle(h);
    EXPECT_EQ(h.text("MESSAGE_START.AUTO_MSG.B_TO_STR"), "Auto Start Seq Cmpltd");
    EXPECT_EQ(h.integer("MESSAGE_START.AUTO_MSG.MSG_SEL"), 1);
    hold_steps(h, {});   // the completion is latched
    settle(h);
    EXPECT_EQ(h.integer("MESSAGE_START.AUTO_MSG.MSG_SEL"), 1);
    h.hold("IFACE_IN_START.ANY_SD.B_NAME", 1);
    settle(h);
    EXPECT_EQ(h.integer("MESSAGE_START.AUTO_MSG.MSG_SEL"), 2);
    h.hold("AUTO_SEQ.CONTINUE.LATCH_R", 0);
    settle(h);
    EXPECT_EQ(h.text("MESSAGE_START.AUTO_MSG.B_TO_STR"), "\"Press Yes to Continue\"");
    EXPECT_EQ(h.integer("MESSAGE_START.AUTO_MSG.MSG_SEL"), 0);
}

TEST(StartMsg, StartInhibitTexts) {
    struct Case {
        std::initializer_list<std::string> inhibits;
        const char* text;
        int sel;
        const char* service;
        int service_sel;
    } cases[] = {
        {{}, "Ok to Start", 0, "\"  Start Perms Not Met  \"", 0},
        {{"SEL_3", "SEL_1"}, "Turbine Tripped", 1, "\"  Start Perm Not Closed\"", 1},
        {{"SEL_2", "SEL_5"}, "No Start Configured", 2, "\"  Start Perms Not Met  \"", 0},
        {{"SEL_5", "SEL_6"}, "Configuration Error", 5, "\"  Start Perm Not Closed\"", 3},
        {{"SEL_4"}, "Redundant Communication Error", 4, "\"Redundant Com Link Err\"", 2},
        // Permissive contacts 2 and 3: never "Ok to Start" while they hold.
        {{"SEL_6"}, "BI Permissibe Not Met", 6, "\"  Start Perm Not Closed\"", 3},
        {{"SEL_7"}, "BI Permissibe Not Met", 7, "\"  Start Perms Not Met  \"", 0},
    };
    for (const Case& c : cases) {
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        hold_inhibits(h, c.inhibits);
        h.run_passes(R160, 3);   // past the late service selector's first pass
        SCOPED_TRACE(c.text);
        EXPECT_EQ(h.text("MESSAGE_START.START_INH_MSG.B_TO_STR"), c.text);
        EXPECT_EQ(h.integer("MESSAGE_START.START_INH_MSG.MSG_SEL"), c.sel);
        EXPECT_EQ(h.text("SERVICE.SW_M_NSTR.B_TO_STR"), c.service);
        EXPECT_EQ(h.integer("SERVICE.SW_M_NSTR.MSG_SEL"), c.service_sel);
    }
}

TEST(StartMsg, IdleRatedTexts) {
    struct Case {
        std::initializer_list<std::string> steps;
        int rated, rate_lact, off_cmd, b00, ramp_to_idle;
        float ref, rated_spd;
        const char* state;
        int state_sel;
        int prompt_sel;
    } cases[] = {
        {{"A01_STEP"}, 1, 0, 0, 0, 1, 0, 3600, "Rated selected", 2, 1},
        {{"A02_STEP"}, 0, 1, 0, 0, 1, 0, 3600, "At Idle Spd", 4, 2},
        {{"A02_STEP"}, 1, 0, 0, 0, 0, 0, 3600, "Rated selected", 2, 0},   // no ramp back to idle
        {{"A08_STEP"}, 0, 0, 1, 0, 1, 0, 3600, "Idle inhibited", 7, 0},
        {{"A08_STEP"}, 0, 0, 1, 1, 1, 0, 3600, "Startup Completed", 11, 0},   // remote active
        {{"A08_STEP"}, 0, 0, 0, 0, 1, 3600, 3600, "At Rated Spd", 10, 0},
        {{"A11_STEP"}, 0, 0, 0, 0, 1, 0, 3600, "Mvg to Idle", 9, 0},
        {{}, 0, 0, 0, 0, 1, 0, 3600, "Not Active", 0, 0},
    };
    const char* const prompts[] = {"\"Yes=Rated No=Idle \"", "\"No to Go to Idle  \"",
                                   "Yes to Go to Rated"};
    for (const Case& c : cases) {
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        hold_steps(h, c.steps);
        h.hold("IDLE_RATE.RATED.LATCH_R", c.rated);
        h.hold("IDLE_RATE.RATE_LACT.NOT", c.rate_lact);
        h.hold("MESSAGE_START.SH_OFFCMD.ONE_SHOT", c.off_cmd);
        h.hold("SPDC.B00_STEP.SFC_STEP", c.b00);
        h.hold("BI_MUX.GEN_BRKR_CONT.B_NAME", 0);
        h.hold("SPDC.MIN_SP_PV.A_MIN", c.ref);
        h.hold("SPDC.RATED_SELD.A_SW", c.rated_spd);
        h.set_bool("IFACE_IN_START.USE_RAMP_TO_IDLE.IN", c.ramp_to_idle != 0);
        settle(h);
        SCOPED_TRACE(c.state);
        EXPECT_EQ(h.text("MESSAGE_START.IDL_RTD.B_TO_STR"), c.state);
        EXPECT_EQ(h.integer("MESSAGE_START.IDL_RTD.MSG_SEL"), c.state_sel);
        EXPECT_EQ(h.text("MESSAGE_START.F_IDLE_RTD.B_TO_STR"), prompts[c.prompt_sel]);
        EXPECT_EQ(h.integer("MESSAGE_START.F_IDLE_RTD.MSG_SEL"), c.prompt_sel);
    }
}

TEST(StartMsg, HotWarmColdNumberAndControlledStop) {
    struct Case {
        float cold;
        int hot, nsd;
        int sel_cold, sel_hot;
        const char* stop;
    } cases[] = {{0.999f, 0, 0, 2, 2, "Stopped"},
                 {1.0f, 0, 1, 1, 1, "In Control"},
                 {1.0f, 1, 0, 1, 3, "Stopped"},
                 {0.0f, 1, 0, 2, 3, "Stopped"}};
    for (const Case& c : cases) {
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("TURB_TIME.COLD_TIMER.A_MAX", c.cold);
        h.hold("MESSAGE_START.HOT_MESS.A_EQUAL", c.hot);
        h.hold("CNTRL_STOP.NSD_ENABLED.AND", c.nsd);
        settle(h);
        SCOPED_TRACE(c.cold);
        EXPECT_EQ(h.integer("MESSAGE_START.SEL_COLD.I_SW"), c.sel_cold);
        EXPECT_EQ(h.integer("MESSAGE_START.SEL_HOT.I_SW"), c.sel_hot);
        EXPECT_EQ(h.text("MESSAGE_START.CNTRL_STOP.B_TO_STR"), c.stop);
        EXPECT_EQ(h.integer("MESSAGE_START.CNTRL_STOP.MSG_SEL"), c.nsd);
    }
}

TEST(StartMsg, TutorialEnteredSetpointIsSampled) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("TUTORIAL.SP_MIN.A_EQUAL"), 1);
    h.hold("TUTORIAL.ENTR_SETPT_HOLD_Z.ZMINUS1", 42.0);
    h.hold("TUTORIAL.SAMPLE_Z.ZMINUS1_B", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("TUTORIAL.ENTR_TUT_SETPT.SAMP_TUNE"), 42.0f);
    EXPECT_EQ(h.boolean("TUTORIAL.SP_MIN.A_COMPARE"), 0);
    EXPECT_EQ(h.boolean("TUTORIAL.MIN_NOT_EQUAL.NOT"), 1);
    h.hold("TUTORIAL.ENTR_SETPT_HOLD_Z.ZMINUS1", 7.0);   // no new edge: kept
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("TUTORIAL.ENTR_TUT_SETPT.SAMP_TUNE"), 42.0f);
}

// ---- demonstration page chart ----

struct Demo {
    LogicHarness h;
    Demo() {
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        hold_steps(h, {"A00_STEP"});
        for (const char* n : {"UNIT_DEMO1.DEMO_START.ONE_SHOT", "UNIT_DEMO1.DEMO_TRIP.ONE_SHOT",
                              "UNIT_DEMO1.DEMO_RESET.ONE_SHOT", "UNIT_DEMO1.DELAY5.DELAY",
                              "UNIT_DEMO1.ESTOP_CMD.OR"})
            h.hold(n, 0);
        h.hold("SHUTDOWNS.NO_HARD_SD.NOT", 1);
        h.set_real("UNIT_DEMO1.GO2_CURV.DLY_TIME", 2.0f);
        h.run_passes(R160, 2);
    }
    // The start sequence completes: the flag reaches the chart through the R160 messages.
    void start_complete(bool done) {
        hold_steps(h, {done ? "A08_STEP" : "A00_STEP"});
        h.run_passes(R160, 2);
    }
    void to_step(int k) {
        if (k >= 2) pulse80(h, "UNIT_DEMO1.DEMO_START.ONE_SHOT");
        if (k >= 3) start_complete(true);
        if (k >= 4) pulse80(h, "UNIT_DEMO1.DEMO_TRIP.ONE_SHOT");
        if (k >= 5) pulse80(h, "UNIT_DEMO1.DEMO_RESET.ONE_SHOT");
        ASSERT_EQ(demo_step(h), k);
    }
};

TEST(StartMsg, DemoWalksThroughItsPages) {
    Demo d;
    LogicHarness& h = d.h;
    pulse80(h, "UNIT_DEMO1.DEMO_START.ONE_SHOT");
    EXPECT_EQ(demo_step(h), 2);   // at the end of the pulse's pass
    h.run_passes(R80, 1);
    EXPECT_EQ(h.text("UNIT_DEMO1.DEMO_PAGES.B_TO_STR"), "Off");
    EXPECT_EQ(h.integer("UNIT_DEMO1.DEMO_PAGE.I_NAME"), 0);
    // The start-curve page after 2 s of step 2 (the delay picks up in the 26th pass).
    int passes = 1;
    while (h.integer("UNIT_DEMO1.DEMO_PAGE.I_NAME") == 0 && passes < 100) {
        h.run_passes(R80, 1);
        ++passes;
    }
    EXPECT_EQ(passes, 26);
    EXPECT_EQ(h.text("UNIT_DEMO1.DEMO_PAGES.B_TO_STR"), "Start_Curve_Page");
    d.start_complete(true);
    EXPECT_EQ(demo_step(h), 3);
    h.run_passes(R80, 1);   // the page follows the step flags of the pass before
    EXPECT_EQ(h.text("UNIT_DEMO1.DEMO_PAGES.B_TO_STR"), "Speed_Control_Page");
    pulse80(h, "UNIT_DEMO1.DEMO_TRIP.ONE_SHOT");
    h.run_passes(R80, 1);
    EXPECT_EQ(demo_step(h), 4);
    EXPECT_EQ(h.text("UNIT_DEMO1.DEMO_PAGES.B_TO_STR"), "TRIP_View_Page");
    pulse80(h, "UNIT_DEMO1.DEMO_RESET.ONE_SHOT");
    h.run_passes(R80, 1);
    EXPECT_EQ(demo_step(h), 5);
    EXPECT_EQ(h.text("UNIT_DEMO1.DEMO_PAGES.B_TO_STR"), "TRIP_View_Page2");
    EXPECT_EQ(h.integer("UNIT_DEMO1.DEMO_PAGE.I_NAME"), 5);
    // Step 5 waits for its dwell time and for the hard shutdown to clear.
    h.hold("SHUTDOWNS.NO_HARD_SD.NOT", 0);
    h.hold("UNIT_DEMO1.DELAY5.DELAY", 1);
    h.run_passes(R160, 3);
    EXPECT_EQ(demo_step(h), 5);
    h.hold("SHUTDOWNS.NO_HARD_SD.NOT", 1);
    h.run_passes(R80, 2);
    EXPECT_EQ(demo_step(h), 1);
    EXPECT_EQ(h.text("UNIT_DEMO1.DEMO_PAGES.B_TO_STR"), "Overview_Page");
}

TEST(StartMsg, DemoStartCompletedAlreadyTrueWaitsForTheNextEdge) {
    Demo d;
    d.start_complete(true);
    d.h.run_passes(R80, 20);   // the 1 s pulse is over
    pulse80(d.h, "UNIT_DEMO1.DEMO_START.ONE_SHOT");
    d.h.run_passes(R80, 30);
    EXPECT_EQ(demo_step(d.h), 2);
    d.start_complete(false);
    d.start_complete(true);
    EXPECT_EQ(demo_step(d.h), 3);
}

TEST(StartMsg, DemoEmergencyStop) {
    // Step 1: no effect. Steps 2 to 5: back to step 1 at the end of the pass.
    for (int k = 1; k <= 5; ++k) {
        Demo d;
        d.to_step(k);
        estop(d.h);
        EXPECT_EQ(demo_step(d.h), 1) << k;
    }
    // The forward transition is tested first: both in the R80 pass that starts an R160 frame
    // (the pass that takes the emergency stop over).
    Demo d;
    d.to_step(3);
    d.h.run_passes(R160, 1);
    d.h.run_passes(R80, 1);
    d.h.hold("UNIT_DEMO1.ESTOP_CMD.OR", 1);
    pulse80(d.h, "UNIT_DEMO1.DEMO_TRIP.ONE_SHOT");
    EXPECT_EQ(demo_step(d.h), 4);
    d.h.run_passes(R80, 1);
    EXPECT_EQ(demo_step(d.h), 1);
}

TEST(StartMsg, BlinkResetInverter) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("X_RESET.BLINK_RST2.ONE_SHOT", 1);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("X_RESET.N_BLINK2.NOT"), 0);
}

}  // namespace
