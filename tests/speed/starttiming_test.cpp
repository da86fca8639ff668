// Hot, warm and cold start timing through the real passes: idle hold times by time and by
// temperature, idle readiness, the configuration list gate, the hold time left and the time
// since shutdown.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R80 = 4;
constexpr int R160 = 5;

using Holds = std::vector<std::pair<std::string, double>>;

void hold_all(LogicHarness& h, const Holds& holds) {
    for (const auto& [n, v] : holds) h.hold(n, v);
}

// By time: the cold and hot holds blended with the cold fraction; the warm values unused.
TEST(StartTiming, HoldTimesByTimeSinceShutdown) {
    LogicHarness h;
    hold_all(h, {{"IFACE_IN_START.USE_TURB_TEMP.B_NAME", 0},
                 {"TURB_TIME.COLD_TIMER.A_MAX", 0.25},
                 {"IFACE_IN_START.IDLE3_DLY_COLD.A_NAME", 40},
                 {"IFACE_IN_START.IDLE3_DLY_WARM.A_NAME", 99},
                 {"IFACE_IN_START.IDLE3_DLY_HOT.A_NAME", 8},
                 {"IFACE_IN_START.IDLE2_DLY_COLD.A_NAME", 20},
                 {"IFACE_IN_START.IDLE2_DLY_WARM.A_NAME", 99},
                 {"IFACE_IN_START.IDLE2_DLY_HOT.A_NAME", 4}});
    h.run_passes(R160, 2);
    EXPECT_FLOAT_EQ(h.real("TURB_TIME.HOT_TIMER.SUBTRACT"), 0.75f);
    EXPECT_FLOAT_EQ(h.real("RATE_TIME.DLY_HH_A_SW.A_SW"), 16.0f);   // 40 x 0.25 + 8 x 0.75
    EXPECT_FLOAT_EQ(h.real("IFACE_OUT_START.HH_DLY_SEC.A_NAME"), 960.0f);
    EXPECT_FLOAT_EQ(h.real("RATE_TIME.DLY_HI_A_SW.A_SW"), 8.0f);    // 20 x 0.25 + 4 x 0.75
    EXPECT_FLOAT_EQ(h.real("S_AUTOSTRT.S3.A_NAME"), 8.0f);
    EXPECT_FLOAT_EQ(h.real("S_AUTOSTRT.S5.A_NAME"), 16.0f);

    // 10 s in the operating range while not cooling: the timing stops and the holds freeze.
    h.hold("SPDC.A08_STEP.SFC_STEP", 1);
    h.hold("TURB_TIME.WARMSDTMR_P_LIM_1.ZMINUS1_B", 1);
    h.run_passes(R160, 60);
    EXPECT_EQ(h.boolean("TIMER.ENABLED.NAND"), 1);   // 9.6 s
    h.run_passes(R160, 4);
    ASSERT_EQ(h.boolean("TIMER.ENABLED.NAND"), 0);
    h.hold("TURB_TIME.COLD_TIMER.A_MAX", 1.0);
    h.run_passes(R160, 2);
    EXPECT_FLOAT_EQ(h.real("IFACE_OUT_START.HH_DLY_SEC.A_NAME"), 960.0f);
    EXPECT_FLOAT_EQ(h.real("RATE_TIME.DLY_HI_A_SW.A_SW"), 8.0f);
    EXPECT_FLOAT_EQ(h.real("TURB_TIME.MINUTES.RAMP"), 12000.0f);
    // Cooling again: the timing resumes with the new fraction.
    h.hold("TURB_TIME.WARMSDTMR_P_LIM_1.ZMINUS1_B", 0);
    h.run_passes(R160, 2);
    EXPECT_FLOAT_EQ(h.real("IFACE_OUT_START.HH_DLY_SEC.A_NAME"), 2400.0f);
    EXPECT_FLOAT_EQ(h.real("RATE_TIME.DLY_HI_A_SW.A_SW"), 20.0f);
}

// By temperature: 1 cold, 2 warm, 3 hot, with the idle 2 and 3 holds of that state.
TEST(StartTiming, HotWarmColdByTemperature) {
    // Hot levels 1400/1400, difference 10; warm levels 1200/1200, difference 10 (the defaults).
    const Holds base = {
        {"IFACE_IN_START.USE_TURB_TEMP.B_NAME", 1}, {"IFACE_IN_START.USE_TT2.B_NAME", 1},
        {"IFACE_IN_START.USE_TT_DIFF.B_NAME", 1},   {"IFACE_IN_START.USE_WARM.B_NAME", 1},
        {"IFACE_IN_START.IDLE3_DLY_COLD.A_NAME", 30}, {"IFACE_IN_START.IDLE3_DLY_WARM.A_NAME", 20},
        {"IFACE_IN_START.IDLE3_DLY_HOT.A_NAME", 10},  {"IFACE_IN_START.IDLE2_DLY_COLD.A_NAME", 3},
        {"IFACE_IN_START.IDLE2_DLY_WARM.A_NAME", 2},  {"IFACE_IN_START.IDLE2_DLY_HOT.A_NAME", 1},
        {"BI_MUX.SEL_HOT_USED.B_NAME", 0},            {"IFACE_IN_START.SEL_HOT_CONT.B_NAME", 0},
        {"TURB_TEMP.USE_HOT_1.CTRL", 1},              {"TURB_TEMP.USE_WARM_1.CTRL", 1},
        {"IFACE_IN_START.TEMP1_FLT.B_NAME", 0},       {"IFACE_IN_START.TEMP2_FLT.B_NAME", 0},
        {"IFACE_IN_START.TEMP_1_2_FLT.OR", 0},
    };
    struct Case {
        const char* what;
        double t1, t2, diff;
        Holds extra;
        int sel, go_hot, go_warm;
    };
    const Case cases[] = {
        {"both hot, difference within", 1450, 1420, 5, {}, 3, 1, 1},
        {"hot at exactly the levels", 1400, 1400, 10, {}, 3, 1, 1},
        {"between warm and hot", 1300, 1450, 5, {}, 2, 0, 1},
        {"warm not used", 1300, 1450, 5, {{"IFACE_IN_START.USE_WARM.B_NAME", 0}}, 1, 0, 0},
        {"below warm", 1199, 1450, 5, {}, 1, 0, 0},
        {"difference too large", 1450, 1420, 30, {}, 1, 0, 0},
        {"difference not used", 1450, 1420, 30, {{"IFACE_IN_START.USE_TT_DIFF.B_NAME", 0}}, 3, 1, 1},
        {"temperature 2 not used", 1450, 0, 500, {{"IFACE_IN_START.USE_TT2.B_NAME", 0}}, 3, 1, 1},
        {"temperature 2 not used by its enable", 1450, 0, 500, {{"TURB_TEMP.USE_T2.IN_2", 0},
                                                                {"TURB_TEMP.USE_DIFF.IN_3", 0}}, 3, 1, 1},
        {"temperature 1 faulted", 1450, 1420, 5, {{"IFACE_IN_START.TEMP1_FLT.B_NAME", 1}}, 1, 0, 0},
        {"temperature 1 faulted, out of the warm test", 1450, 1420, 5,
         {{"IFACE_IN_START.TEMP1_FLT.B_NAME", 1}, {"TURB_TEMP.USE_WARM_1.CTRL", 0}}, 2, 0, 1},
        {"temperature 1 faulted, out of both tests", 1450, 1420, 5,
         {{"IFACE_IN_START.TEMP1_FLT.B_NAME", 1}, {"TURB_TEMP.USE_WARM_1.CTRL", 0},
          {"TURB_TEMP.USE_HOT_1.CTRL", 0}}, 3, 1, 1},
        {"difference faulted", 1450, 1420, 5, {{"IFACE_IN_START.TEMP_1_2_FLT.OR", 1}}, 1, 0, 0},
        {"hot contact assigned and open", 1450, 1420, 5, {{"BI_MUX.SEL_HOT_USED.B_NAME", 1}}, 1, 0, 0},
        {"hot contact assigned and closed", 1450, 1420, 5,
         {{"BI_MUX.SEL_HOT_USED.B_NAME", 1}, {"IFACE_IN_START.SEL_HOT_CONT.B_NAME", 1}}, 3, 1, 1},
    };
    const double idle3[] = {0, 30, 20, 10};
    const double idle2[] = {0, 3, 2, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogicHarness h;
        hold_all(h, base);
        hold_all(h, {{"IFACE_IN_START.TEMP1.A_NAME", c.t1},
                     {"IFACE_IN_START.TEMP2.A_NAME", c.t2},
                     {"IFACE_IN_START.TEMP_DIFF.ABSOLUTE", c.diff}});
        hold_all(h, c.extra);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("TURB_TEMP.GO_HOT.AND"), c.go_hot);
        EXPECT_EQ(h.boolean("TURB_TEMP.GO_WARM.AND"), c.go_warm);
        EXPECT_EQ(h.integer("TURB_TEMP.SEL_HOT.I_SW"), c.sel);
        EXPECT_FLOAT_EQ(h.real("RATE_TIME.DLY_HH_A_SW.A_SW"), idle3[c.sel]);
        EXPECT_FLOAT_EQ(h.real("IFACE_OUT_START.HH_DLY_SEC.A_NAME"), idle3[c.sel] * 60);
        EXPECT_FLOAT_EQ(h.real("RATE_TIME.DLY_HI_A_SW.A_SW"), idle2[c.sel]);
    }
}

// Readiness to leave each idle: 1 without start temperatures; otherwise every used condition,
// a faulted temperature not ready unless the operator overrides it.
TEST(StartTiming, IdleReadiness) {
    const Holds base = {
        {"IFACE_IN_START.USE_START_TEMP.B_NAME", 1}, {"IFACE_IN_START.USE_ST2.B_NAME", 1},
        {"IFACE_IN_START.USE_ST_DIFF.B_NAME", 1},    {"IFACE_IN_START.IDLE1_TEMP1_SP.A_NAME", 500},
        {"IFACE_IN_START.IDLE2_TEMP1_SP.A_NAME", 1000}, {"IFACE_IN_START.IDLE3_TEMP1_SP.A_NAME", 1500},
        {"IFACE_IN_START.IDLE1_TEMP2_SP.A_NAME", 400},  {"IFACE_IN_START.IDLE2_TEMP2_SP.A_NAME", 400},
        {"IFACE_IN_START.IDLE3_TEMP2_SP.A_NAME", 400},  {"IFACE_IN_START.IDLE1_TEMP_DIFF.A_NAME", 10},
        {"IFACE_IN_START.IDLE2_TEMP_DIFF.A_NAME", 10},  {"IFACE_IN_START.IDLE3_TEMP_DIFF.A_NAME", 10},
        {"IFACE_IN_START.TEMP1_FLT.B_NAME", 0},         {"IFACE_IN_START.TEMP2_FLT.B_NAME", 0},
        {"IFACE_IN_START.TEMP_1_2_FLT.OR", 0},          {"IFACE_IN_START.TEMP2.A_NAME", 450},
        {"IFACE_IN_START.TEMP_DIFF.ABSOLUTE", 5},
    };
    struct Case {
        const char* what;
        double t1;
        Holds extra;
        int ready1, ready2, ready3;
    };
    const Case cases[] = {
        {"start temperatures not used", 0,
         {{"IFACE_IN_START.USE_START_TEMP.B_NAME", 0}, {"IFACE_IN_START.TEMP1_FLT.B_NAME", 1},
          {"IFACE_IN_START.TEMP2.A_NAME", 0}}, 1, 1, 1},
        {"temperature 1 between idle 2 and 3", 1200, {}, 1, 1, 0},
        {"temperature 1 between idle 1 and 2", 700, {}, 1, 0, 0},
        {"temperature 2 too low", 1600, {{"IFACE_IN_START.TEMP2.A_NAME", 399}}, 0, 0, 0},
        {"temperature 2 not used", 1600,
         {{"IFACE_IN_START.TEMP2.A_NAME", 399}, {"IFACE_IN_START.USE_ST2.B_NAME", 0}}, 1, 1, 1},
        {"difference too large", 1600, {{"IFACE_IN_START.TEMP_DIFF.ABSOLUTE", 11}}, 0, 0, 0},
        {"difference not used", 1600,
         {{"IFACE_IN_START.TEMP_DIFF.ABSOLUTE", 11}, {"IFACE_IN_START.USE_ST_DIFF.B_NAME", 0}}, 1, 1, 1},
        {"temperature 1 faulted", 1600, {{"IFACE_IN_START.TEMP1_FLT.B_NAME", 1}}, 0, 0, 0},
        {"temperature 1 faulted and overridden", 1600,
         {{"IFACE_IN_START.TEMP1_FLT.B_NAME", 1}, {"IFACE_IN_START.TEMP1_FLT_OVRD.B_NAME", 1},
          {"IFACE_IN_START.TEMP_1_2_FLT.OR", 1}}, 1, 1, 1},
        {"temperature 2 faulted and overridden", 1600,
         {{"IFACE_IN_START.TEMP2_FLT.B_NAME", 1}, {"IFACE_IN_START.TEMP2_FLT_OVRD.B_NAME", 1},
          {"IFACE_IN_START.TEMP_1_2_FLT.OR", 1}, {"IFACE_IN_START.TEMP2.A_NAME", 0}}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogicHarness h;
        hold_all(h, base);
        h.hold("IFACE_IN_START.TEMP1.A_NAME", c.t1);
        hold_all(h, c.extra);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("START_TEMP.IDLE1_READY_USED.B_SW"), c.ready1);
        EXPECT_EQ(h.boolean("START_TEMP.IDLE2_READY_USED.B_SW"), c.ready2);
        EXPECT_EQ(h.boolean("START_TEMP.IDLE3_READY_USED.B_SW"), c.ready3);
    }
}

// Each idle's three conditions show its own setpoints: setpoints differ per idle on every side,
// so each idle's compare and used outputs differ from the others'.
TEST(StartTiming, EachIdlesConditionsUseItsOwnSetpoints) {
    LogicHarness h;
    hold_all(h, {{"IFACE_IN_START.USE_START_TEMP.B_NAME", 1}, {"IFACE_IN_START.USE_ST2.B_NAME", 1},
                 {"IFACE_IN_START.USE_ST_DIFF.B_NAME", 1},  {"IFACE_IN_START.TEMP1_FLT.B_NAME", 0},
                 {"IFACE_IN_START.TEMP2_FLT.B_NAME", 0},    {"IFACE_IN_START.TEMP_1_2_FLT.OR", 0},
                 {"IFACE_IN_START.TEMP1.A_NAME", 700},      {"IFACE_IN_START.TEMP2.A_NAME", 450},
                 {"IFACE_IN_START.TEMP_DIFF.ABSOLUTE", 5},
                 {"IFACE_IN_START.IDLE1_TEMP1_SP.A_NAME", 500}, {"IFACE_IN_START.IDLE2_TEMP1_SP.A_NAME", 1000},
                 {"IFACE_IN_START.IDLE3_TEMP1_SP.A_NAME", 1500}, {"IFACE_IN_START.IDLE1_TEMP2_SP.A_NAME", 300},
                 {"IFACE_IN_START.IDLE2_TEMP2_SP.A_NAME", 400},  {"IFACE_IN_START.IDLE3_TEMP2_SP.A_NAME", 500},
                 {"IFACE_IN_START.IDLE1_TEMP_DIFF.A_NAME", 4},   {"IFACE_IN_START.IDLE2_TEMP_DIFF.A_NAME", 6},
                 {"IFACE_IN_START.IDLE3_TEMP_DIFF.A_NAME", 10}});
    h.run_passes(R160, 2);
    // Per idle: temperature 1 at or above, temperature 2 at or above, difference at or below.
    const struct {
        const char* side;
        int met[3];
    } sides[] = {{"T1", {1, 0, 0}}, {"T2", {1, 1, 0}}, {"T_DIFF", {0, 1, 1}}};
    const char* const used[3] = {"T1_USED", "T2_USED", "T_DIFF_USED"};
    for (int s = 0; s < 3; ++s)
        for (int n = 1; n <= 3; ++n) {
            const std::string idle = "START_TEMP.IDLE" + std::to_string(n) + "_";
            SCOPED_TRACE(idle + sides[s].side);
            EXPECT_EQ(h.boolean(idle + sides[s].side + ".A_COMPARE"), sides[s].met[n - 1]);
            EXPECT_EQ(h.boolean(idle + used[s] + ".B_SW"), sides[s].met[n - 1]);
        }
}

// Hysteresis 5 on 1500: ready from 1505, not ready below 1500, held in between.
TEST(StartTiming, ReadinessHysteresis) {
    LogicHarness h;
    hold_all(h, {{"IFACE_IN_START.USE_START_TEMP.B_NAME", 1},
                 {"IFACE_IN_START.IDLE1_TEMP1_SP.A_NAME", 1500},
                 {"START_TEMP.IDLE1_T1.HYSTER", 5}});
    const std::pair<double, int> steps[] = {{1499, 0}, {1504.9, 0}, {1505, 1}, {1502, 1},
                                            {1500, 1}, {1499.9, 0}, {1503, 0}};
    for (const auto& [t, ready] : steps) {
        SCOPED_TRACE(t);
        h.hold("IFACE_IN_START.TEMP1.A_NAME", t);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("START_TEMP.IDLE1_READY_USED.B_SW"), ready);
    }
}

// The fault override raises a 1 s pulse to the alarms while start temperatures are used and no
// shutdown is active.
TEST(StartTiming, FaultOverrideAlarmPulse) {
    struct Case {
        int temp, use, no_sd, passes;
    };
    for (const Case c : {Case{1, 1, 1, 7}, Case{2, 1, 1, 7}, Case{1, 0, 1, 0}, Case{2, 0, 1, 0},
                         Case{1, 1, 0, 0}, Case{2, 1, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "temperature " << c.temp << " use " << c.use
                                        << " no shutdown " << c.no_sd);
        LogicHarness h;
        hold_all(h, {{"IFACE_IN_START.USE_START_TEMP.B_NAME", c.use},
                     {"IFACE_IN_START.NOT_SD.B_NAME", c.no_sd}});
        h.run_passes(R160, 2);
        const std::string t = "START_TEMP.TEMP" + std::to_string(c.temp);
        const std::string other = "START_TEMP.TEMP" + std::to_string(3 - c.temp);
        h.hold("IFACE_IN_START.TEMP" + std::to_string(c.temp) + "_FLT_OVRD.B_NAME", 1);
        int on = 0;
        for (int k = 0; k < 20; ++k) {
            h.run_passes(R160, 1);
            on += h.boolean(t + "_FLT_OVRD_OS.ONE_SHOT");
            EXPECT_EQ(h.boolean(other + "_FLT_OVRD_OS.ONE_SHOT"), 0);
        }
        EXPECT_EQ(on, c.passes);
    }
}

// The hold time left: the selected idle's remaining time; once the reference has left that
// idle upward, its negation; the idle is kept in the halted step.
TEST(StartTiming, HoldTimeLeft) {
    LogicHarness h;
    hold_all(h, {{"IFACE_OUT_SPEED.A02_TMR.A_NAME", 11}, {"IFACE_OUT_SPEED.A04_TMR.A_NAME", 30},
                 {"IFACE_OUT_SPEED.A06_TMR.A_NAME", 50}, {"RATE_TIME.A02_STEP_OR.OR", 1},
                 {"RATE_TIME.A04_STEP_OR.OR", 1},        {"RATE_TIME.A06_STEP_OR.OR", 0},
                 {"SPDC.A02ASTEP.SFC_STEP", 0},          {"SPDC.COMP_L2.A_COMPARE", 1}});
    h.run_passes(R80, 2);
    EXPECT_EQ(h.integer("AUTO_START.MUX_T_LEFT.INT_SEL"), 2);   // the highest wins
    EXPECT_FLOAT_EQ(h.real("AUTO_START.MUX_T_LEFT.A_MUX_HSS"), 30.0f);
    EXPECT_EQ(h.integer("AUTOSTART.HOLD_RTIM.I_SW"), 2);
    h.run_passes(R160, 2);
    EXPECT_NEAR(h.real("AUTO_START.HOLD_TIMEX.MULTIPLY"), 0.5, 1e-5);   // minutes
    EXPECT_FLOAT_EQ(h.real("AUTOSTART.SW_RVTIME.A_SW"), 30.0f);

    // The hold is over: no idle flag; the R160 value decides.
    h.hold("RATE_TIME.A02_STEP_OR.OR", 0);
    h.hold("RATE_TIME.A04_STEP_OR.OR", 0);
    h.hold("SPDC.A02ASTEP.SFC_STEP", 1);   // halted: the idle is kept
    h.run_passes(R160, 2);
    EXPECT_EQ(h.integer("AUTO_START.MUX_T_LEFT.INT_SEL"), 0);
    EXPECT_EQ(h.integer("AUTOSTART.HOLD_RTIM.I_SW"), 2);
    EXPECT_FLOAT_EQ(h.real("AUTO_START.MUX_T_LEFT.A_MUX_HSS"), 30.0f);
    h.hold("SPDC.COMP_L2.A_COMPARE", 0);   // the reference above idle 2
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("AUTOSTART.AND_UP2.B_ACTION"), 1);
    EXPECT_FLOAT_EQ(h.real("AUTOSTART.SW_RVTIME.A_SW"), -30.0f);
    EXPECT_FLOAT_EQ(h.real("AUTO_START.MUX_T_LEFT.A_MUX_HSS"), -30.0f);
    // Released from the halt with no idle flag: not holding any more.
    h.hold("SPDC.A02ASTEP.SFC_STEP", 0);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.integer("AUTOSTART.HOLD_RTIM.I_SW"), 0);
    EXPECT_FLOAT_EQ(h.real("AUTOSTART.SW_RVTIME.A_SW"), 0.0f);
}

// The boolean start list takes a changed input only in a pass with the configuration gate.
TEST(StartTiming, ConfigListOnlyUnderTheGate) {
    LogicHarness h;
    h.run_passes(R160, 3);
    // Powered up: the defaults are in force (entry 4 is 1, the others 0).
    EXPECT_EQ(h.boolean("CNFG_START.CONFIG_B.LIST_4"), 1);
    EXPECT_EQ(h.boolean("CNFG_START.CONFIG_B.LIST_9"), 0);
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    h.set_bool("CNFG_START.CONFIG_B.IN_9", true);
    h.set_bool("CNFG_START.CONFIG_B.IN_2", true);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("CNFG_START.AUTO_HALT_AT_IDLE.B_NAME"), 0);
    EXPECT_EQ(h.boolean("AUTO_ENBL.AUTO_HALT.B_NAME"), 0);
    EXPECT_EQ(h.boolean("CNFG_START.AUTO_START.B_NAME"), 0);
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    h.run_passes(R160, 1);
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    h.set_bool("CNFG_START.CONFIG_B.IN_9", false);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("CNFG_START.AUTO_HALT_AT_IDLE.B_NAME"), 1);
    EXPECT_EQ(h.boolean("AUTO_ENBL.AUTO_HALT.B_NAME"), 1);
    EXPECT_EQ(h.boolean("CNFG_START.AUTO_START.B_NAME"), 1);
}

// Time since shutdown: 200 hours after power-up (a cold first start), back to 0 after the run
// command has stood for 0.5 s, one count a minute during a shutdown; the stand-still hours
// are sampled at the start.
TEST(StartTiming, TimeSinceShutdown) {
    LogicHarness h;
    h.run_passes(R160, 2);
    EXPECT_FLOAT_EQ(h.real("TURB_TIME.MINUTES.RAMP"), 12000.0f);
    EXPECT_FLOAT_EQ(h.real("TURB_TIME.TRIP_TIME.A_SW"), 200.0f);
    // 0.5 s of run command, then 12000 a second: 0.5 s later at 0.
    h.hold("START.RUN_CMD.LATCH_R", 1);
    int first_delay = 0, first_zero = 0;
    for (int pass = 1; pass <= 20; ++pass) {
        h.run_passes(R160, 1);
        if (first_delay == 0 && h.boolean("TURB_TIME.RST_DLY.DELAY") == 1) first_delay = pass;
        if (first_zero == 0 && h.real("TURB_TIME.MINUTES.RAMP") == 0.0f) first_zero = pass;
        EXPECT_FLOAT_EQ(h.real("TURB_TIME.TRIP_TIME.A_SW"), 200.0f);   // sampled at the start
    }
    EXPECT_EQ(first_delay, 5);
    EXPECT_EQ(first_zero, 11);
    EXPECT_FLOAT_EQ(h.real("TURB_TIME.COUNT_HRS.DIVIDE"), 0.0f);
    EXPECT_FLOAT_EQ(h.real("S_AUTOSTRT.S7.A_NAME"), 200.0f);

    h.hold("START.RUN_CMD.LATCH_R", 0);
    h.hold("IFACE_IN_START.ANY_SD.B_NAME", 1);
    h.run_passes(R160, 375);   // 60 s
    EXPECT_NEAR(h.real("TURB_TIME.MINUTES.RAMP"), 1.0, 0.006);
    EXPECT_NEAR(h.real("TURB_TIME.TRIP_TIME.A_SW"), 1.0 / 60, 0.0001);
    h.hold("IFACE_IN_START.ANY_SD.B_NAME", 0);
    h.run_passes(R160, 10);
    EXPECT_NEAR(h.real("TURB_TIME.MINUTES.RAMP"), 1.0, 0.006);   // held without a shutdown
    h.hold("START.RUN_CMD.LATCH_R", 1);
    h.run_passes(R160, 1);
    EXPECT_NEAR(h.real("TURB_TIME.TRIP_TIME.A_SW"), 1.0 / 60, 0.0001);
}

}  // namespace
