// Start sequence and run/stop through the real passes, with the speed reference chart.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "appgen/sheets/START.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R5 = 0;
constexpr int R80 = 4;
constexpr int R160 = 5;

using Holds = std::vector<std::pair<const char*, double>>;

// A startable configuration: manual start configured, the three permissive contacts closed,
// power-up completed without a configuration error, contact commands selected.
const Holds kStartable = {
    // The start-mode flags of the configuration checks as the cases were written against.
    {"SPDC.NO_IDLE.AND", 0}, {"IFACE_IN_START.AUTO_SEQ_NOT.NOT", 0}, {"IDLE_RATE.NOT_USED.NOT", 0},
    {"START.MAN_START.B_NAME", 1},         {"BI_MUX.START_PERM1_CONT.B_NAME", 1},
    {"BI_MUX.START_PERM2_CONT.B_NAME", 1}, {"BI_MUX.START_PERM3_CONT.B_NAME", 1},
    {"PWR_UP_MSG.N_ERR_DLY.DELAY", 1},     {"RMT_LOCAL.SEL_CONT.B_SW", 1},
    {"MPU_OVRD.MIN_LVL_1.ADD", 300},       {"IFACE_OUT_SPEED.SPEED_REF.A_NAME", 0},
    {"IFACE_IN_SPEED.IDLE_1.A_NAME", 1000},    {"IFACE_IN_SPEED.IDLE_2.A_NAME", 2000},
    {"IFACE_IN_SPEED.IDLE_3.A_NAME", 3000},    {"IFACE_IN_SPEED.MIN_GOV.A_NAME", 4000},
};

struct Fixture {
    LogicHarness h;
    explicit Fixture(const Holds& extra = {}) {
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        for (const auto& [n, v] : kStartable) h.hold(n, v);
        for (const auto& [n, v] : extra) h.hold(n, v);
        h.run_passes(R160, 6);
    }
    // Runs R80 passes until `name` is 1 (at most `limit`); returns the passes run.
    int until(const char* name, int limit = 10) {
        int n = 0;
        while (h.boolean(name) != 1 && n < limit) {
            h.run_passes(R80, 1);
            ++n;
        }
        return n;
    }
};

TEST(StartSeq, PowerUpDelayOfTheResetLogic) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    int last_r_time = h.integer("RESET.DLYPWRUPR.R_TIME");
    EXPECT_EQ(last_r_time, 7);   // whole seconds left after the first pass's 5 ms
    std::vector<int> seen = {last_r_time};
    int passes = 0;
    while (h.boolean("RESET.DLYPWRUPR.DELAY") == 0 && passes < 2000) {
        h.run_passes(R5, 1);
        ++passes;
        const int r = h.integer("RESET.DLYPWRUPR.R_TIME");
        if (r != last_r_time) seen.push_back(r);
        last_r_time = r;
    }
    // 8 s of 5 ms passes, tested before the timer adds.
    EXPECT_NEAR(passes, 1600, 2);
    EXPECT_EQ(seen, (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(h.boolean("AL_HISTORY.DLYPWRUPR.DELAY"), 0);   // its 10 s are not over yet
    h.run_passes(R5, 500);
    EXPECT_EQ(h.boolean("RESET.DLYPWRUPR.DELAY"), 1);
    EXPECT_EQ(h.boolean("AL_HISTORY.DLYPWRUPR.DELAY"), 1);
}

// Power up startable, start with the key held on: one 0.5 s start pulse (7 passes), one run
// command, a 1 s chart pulse (13 passes), and the chart leaves A00 for A01 in the first of them.
TEST(StartSeq, HeldStartGivesOnePulseAndTakesTheChartToA01) {
    Fixture f;
    ASSERT_EQ(f.h.boolean("SPDC.A00_STEP.SFC_STEP"), 1);
    ASSERT_EQ(f.h.boolean("IFACE_OUT_START.STRT_INH.B_NAME"), 0);
    f.h.hold("IFACE_IN_START.START_KEY.B_NAME", 1);
    f.until("START.V1_STRT.ONE_SHOT");
    ASSERT_EQ(f.h.boolean("START.V1_STRT.ONE_SHOT"), 1);
    EXPECT_EQ(f.h.boolean("START.RUN_CMD.LATCH_R"), 1);
    EXPECT_EQ(f.h.boolean("START.PULSE.ONE_SHOT"), 1);
    EXPECT_EQ(f.h.boolean("SPDC.A00_STEP.TRAN_2"), 1);
    EXPECT_EQ(f.h.boolean("SPDC.A01_STEP.SFC_STEP"), 1);   // at the end of that pass
    int v1 = 1, pulse = 1, rises = 1, prev_run = 1;
    for (int pass = 0; pass < 40; ++pass) {   // 3.2 s with the key still held
        f.h.run_passes(R80, 1);
        v1 += f.h.boolean("START.V1_STRT.ONE_SHOT");
        pulse += f.h.boolean("START.PULSE.ONE_SHOT");
        const int run = f.h.boolean("START.RUN_CMD.LATCH_R");
        rises += run == 1 && prev_run == 0;
        prev_run = run;
    }
    EXPECT_EQ(v1, 7);
    EXPECT_EQ(pulse, 13);
    EXPECT_EQ(rises, 1);
    EXPECT_EQ(f.h.boolean("START.RUN_CMD.LATCH_R"), 1);
}

// The reference at exactly -1 ends the run command, -0.5 does not; a run command set while the
// reference already stands at -1 ends after 3 s.
TEST(StartSeq, StopAtMinusOne) {
    Fixture f;
    f.h.hold("IFACE_IN_START.START_KEY.B_NAME", 1);
    f.until("START.RUN_CMD.LATCH_R");
    f.h.hold("IFACE_IN_START.START_KEY.B_NAME", 0);
    f.h.hold("IFACE_OUT_SPEED.SPEED_REF.A_NAME", -0.5);
    f.h.run_passes(R80, 5);
    EXPECT_EQ(f.h.boolean("START.RUN_CMD.LATCH_R"), 1);
    f.h.hold("IFACE_OUT_SPEED.SPEED_REF.A_NAME", -1.0);
    f.h.run_passes(R80, 2);
    EXPECT_EQ(f.h.boolean("START.RUN_CMD.LATCH_R"), 0);

    f.h.run_passes(R80, 20);
    f.h.hold("IFACE_IN_START.START_KEY.B_NAME", 1);
    f.until("START.RUN_CMD.LATCH_R");
    ASSERT_EQ(f.h.boolean("START.RUN_CMD.LATCH_R"), 1);
    f.h.run_passes(R80, 35);   // 2.8 s
    EXPECT_EQ(f.h.boolean("START.RUN_CMD.LATCH_R"), 1);
    f.h.run_passes(R80, 6);    // 3.3 s
    EXPECT_EQ(f.h.boolean("START.RUN_CMD.LATCH_R"), 0);
}

TEST(StartSeq, InhibitsRecordedFirstOutAndBlockTheStart) {
    Fixture f({{"IFACE_IN_START.ANY_SD.B_NAME", 1}, {"BI_MUX.START_PERM1_CONT.B_NAME", 0}});
    EXPECT_EQ(f.h.integer("START.STRT_IH.FIRST_ALM"), 1);
    EXPECT_EQ(f.h.integer("START.STRT_IH.ALM_NO_1"), 1);
    EXPECT_EQ(f.h.integer("START.STRT_IH.ALM_NO_3"), 2);
    EXPECT_EQ(f.h.boolean("START.STRT_IH.SEL_4"), 0);
    EXPECT_EQ(f.h.boolean("IFACE_OUT_START.STRT_INH.B_NAME"), 1);
    EXPECT_EQ(f.h.boolean("START.ALM_DSPL.LATCH1"), 0);   // no start attempt: nothing shown
    f.h.hold("IFACE_IN_START.START_KEY.B_NAME", 1);
    f.until("START.V1_STRT.ONE_SHOT");
    // The display shows the causes of a start attempt (R160, from the R80 record).
    f.until("START.ALM_DSPL.SEL_1", 10);
    EXPECT_EQ(f.h.boolean("START.ALM_DSPL.SEL_1"), 1);
    EXPECT_EQ(f.h.boolean("START.ALM_DSPL.SEL_3"), 1);
    EXPECT_EQ(f.h.boolean("START.PERMS_NOTMET.OR"), 1);
    f.h.run_passes(R80, 10);
    EXPECT_EQ(f.h.boolean("START.RUN_CMD.LATCH_R"), 0);
    EXPECT_EQ(f.h.boolean("SPDC.A00_STEP.SFC_STEP"), 1);
}

void place(LogicHarness& h, const char* step) {
    for (const char* s : {"Z00_STEP", "A00_STEP", "A00ASTEP", "A01_STEP", "A02ASTEP", "A02_STEP",
                          "A03_STEP", "A04_STEP", "A05_STEP", "A06_STEP", "A07_STEP", "A08_STEP",
                          "A09_STEP", "A10_STEP", "A11_STEP", "A12_STEP", "Z01_STEP"})
        h.set_bool(std::string("SPDC.") + s + ".SFC_STEP", false);
    h.set_bool(std::string("SPDC.") + step + ".SFC_STEP", true);
}

TEST(StartSeq, HaltAtIdleAndContinue) {
    // The chart's reference stands at idle 1, so the halted chart waits in A02A.
    Fixture f({{"IFACE_IN_START.AUTO_SEQ.B_NAME", 1}, {"CNFG_START.CONFIG_B.IN_9", 1},
               {"IFACE_OUT_SPEED.SPD_REF.A_NAME", 1000}});
    f.h.hold("IFACE_IN_START.START_KEY.B_NAME", 1);
    f.until("START.RUN_CMD.LATCH_R");
    f.h.run_passes(R80, 1);
    EXPECT_EQ(f.h.boolean("AUTO_SEQ.CONTINUE.LATCH_R"), 1);   // the run command's edge
    EXPECT_EQ(f.h.boolean("AUTO_SEQ.HALT.AND"), 0);
    place(f.h, "A02_STEP");   // arrival at idle 1
    f.h.run_passes(R80, 1);
    EXPECT_EQ(f.h.boolean("AUTO_SEQ.HALT.AND"), 1);
    f.h.run_passes(R80, 3);
    EXPECT_EQ(f.h.boolean("SPDC.A02ASTEP.SFC_STEP"), 1);   // the chart obeys the halt
    f.h.hold("IFACE_IN_START.AUTO_EN.B_NAME", 1);           // continue
    f.h.run_passes(R80, 3);
    f.h.hold("IFACE_IN_START.AUTO_EN.B_NAME", 0);
    EXPECT_EQ(f.h.boolean("AUTO_SEQ.HALT.AND"), 0);
    // Through the halted step and back to an idle within 0.3 s: no new halt.
    for (int i = 0; i < 3; ++i) {
        place(f.h, "A02ASTEP");
        f.h.run_passes(R80, 1);
    }
    ASSERT_EQ(f.h.boolean("AUTO_SEQ.IH_AGAIN.DELAY"), 1);
    place(f.h, "A02_STEP");
    f.h.run_passes(R80, 1);
    EXPECT_EQ(f.h.boolean("AUTO_SEQ.PLS_SEQ_OF.B_ACTION"), 0);
    EXPECT_EQ(f.h.boolean("AUTO_SEQ.HALT.AND"), 0);
}

TEST(StartSeq, AutomaticSequenceNotConfigured) {
    Fixture f({{"IFACE_IN_START.AUTO_SEQ.B_NAME", 0}, {"IFACE_IN_START.AUTO_SEQ_NOT.NOT", 1}});
    f.h.hold("IFACE_IN_START.START_KEY.B_NAME", 1);
    f.until("START.RUN_CMD.LATCH_R");
    f.h.run_passes(R80, 3);
    EXPECT_EQ(f.h.boolean("AUTO_SEQ.CONTINUE.LATCH_R"), 0);
    EXPECT_EQ(f.h.boolean("AUTO_SEQ.HALT.AND"), 0);
}

TEST(StartSeq, ControlledStopContactWithoutUseStop) {
    Fixture f({{"CNTRL_STOP.USE_STOP.B_NAME", 0}});
    f.h.set_bool("CNTRL_STOP.ENABLED.LATCH_R", true);
    f.h.hold("BI_MUX.CONTL_SD_CONT.B_NAME", 1);
    f.h.run_passes(R80, 3);
    EXPECT_EQ(f.h.boolean("CNTRL_STOP.PLS_ON.B_ACTION"), 0);
    EXPECT_EQ(f.h.boolean("CNTRL_STOP.CI_NOT.NOT"), 0);
    f.h.hold("BI_MUX.CONTL_SD_CONT.B_NAME", 0);
    f.h.run_passes(R80, 3);
    EXPECT_EQ(f.h.boolean("CNTRL_STOP.CI_NOT.NOT"), 1);
    EXPECT_EQ(f.h.boolean("CNTRL_STOP.ENABLED.LATCH_R"), 1);   // kept: not evaluated

    // Configured: the contact requests the stop, its opening cancels it.
    // The valve limiters are not closed, so no completed stop resets the request.
    Fixture g({{"CNTRL_STOP.USE_STOP.B_NAME", 1}, {"CNTRL_STOP.Z_HPRPLIM.ZMINUS1_B", 0}});
    g.h.hold("IFACE_IN_START.START_KEY.B_NAME", 1);
    g.until("START.RUN_CMD.LATCH_R");
    g.h.run_passes(R160, 2);   // started: NOT_STRTD no longer cancels
    g.h.hold("BI_MUX.CONTL_SD_CONT.B_NAME", 1);
    g.h.run_passes(R80, 3);
    EXPECT_EQ(g.h.boolean("CNTRL_STOP.ENABLED.LATCH_R"), 1);
    EXPECT_EQ(g.h.boolean("IFACE_OUT_START.CSD_DISABLED.B_NAME"), 0);
    g.h.hold("BI_MUX.CONTL_SD_CONT.B_NAME", 0);
    g.h.run_passes(R80, 3);
    EXPECT_EQ(g.h.boolean("CNTRL_STOP.ENABLED.LATCH_R"), 0);
}

// The speed setpoint 5 rpm below minimum governor for 0.5 s opens the generator breaker; the
// command drops 2 s after the condition ends.
// The setpoint is the speed controller's own (its one-pass delay, published to the start
// sheets): at speed the command stays off.
TEST(StartSeq, GeneratorBreakerOpenCommand) {
    Fixture f({{"CNFG_SETPT.MIN_GOV.A_NAME", 4000}, {"SPDC.SPD_REF.A_SW", 4000}});
    EXPECT_FLOAT_EQ(f.h.real("IFACE_IN_START.Z_SETPOINT.A_NAME"), 4000.0f);
    EXPECT_EQ(f.h.boolean("BO_MUX.OPN_GEN.B_NAME"), 0);
    f.h.hold("SPDC.SPD_REF.A_SW", 3995);
    const int on = f.until("CNTRL_STOP.MINSPD_LV.A_COMPARE");
    const int picked = f.until("BO_MUX.OPN_GEN.B_NAME", 20);
    EXPECT_EQ(picked, 7) << on;   // 0.5 s: picked up on the 8th pass of the condition
    f.h.hold("SPDC.SPD_REF.A_SW", 3996);
    f.h.run_passes(R80, 24);
    EXPECT_EQ(f.h.boolean("BO_MUX.OPN_GEN.B_NAME"), 1);
    f.h.run_passes(R80, 4);
    EXPECT_EQ(f.h.boolean("BO_MUX.OPN_GEN.B_NAME"), 0);
    EXPECT_EQ(f.h.boolean("CNTRL_STOP.OR_OPEN.OR"), 0);
}

TEST(StartSeq, MinutesSinceStart) {
    Fixture f;
    f.h.hold("IFACE_IN_START.START_KEY.B_NAME", 1);
    f.until("START.PULSE.ONE_SHOT");
    f.h.run_passes(R160, 2);
    ASSERT_EQ(f.h.boolean("START.TMR_STRT.LATCH"), 1);
    // Six minutes more, 0.16 s a pass, the two since the latch counted: the count's rate and the
    // hours' divisor show as in an hour's run, at a tenth of the passes.
    f.h.run_passes(R160, 2250);
    const float minutes = 2252 * 0.16f / 60.0f;
    EXPECT_NEAR(f.h.real("START.MINUTES.RAMP"), minutes, 0.001f);
    EXPECT_NEAR(f.h.real("START.RUN_HRS.DIVIDE"), minutes / 60.0f, 0.00002f);
    // At most 32500.
    app::START::MINUTES::st::S.set(32499.998f);   // the ramp value, a state word
    f.h.run_passes(R160, 2);
    EXPECT_EQ(f.h.real("START.MINUTES.RAMP"), 32500.0f);
    EXPECT_EQ(f.h.boolean("START.MINUTES.P_LIM_2"), 1);
    // A shutdown after an hour's run: back to 0 in one R160 pass (32500 per s x 0.16 s covers it).
    app::START::MINUTES::st::S.set(60.0f);
    f.h.hold("IFACE_IN_START.ANY_SD.B_NAME", 1);
    f.h.run_passes(R160, 2);
    EXPECT_EQ(f.h.real("START.MINUTES.RAMP"), 0.0f);
    EXPECT_EQ(f.h.boolean("START.TMR_STRT.LATCH"), 0);
}

// A permissive that opens while the turbine runs is not latched and does not stop it.
TEST(StartSeq, InhibitCauseWhileRunningIsNotLatched) {
    Fixture f;
    f.h.hold("IFACE_IN_START.START_KEY.B_NAME", 1);
    f.until("START.RUN_CMD.LATCH_R");
    f.h.run_passes(R160, 3);
    f.h.hold("BI_MUX.START_PERM1_CONT.B_NAME", 0);
    f.h.run_passes(R80, 10);
    EXPECT_EQ(f.h.boolean("START.STRT_IH.LATCH1"), 0);
    EXPECT_EQ(f.h.boolean("START.RUN_CMD.LATCH_R"), 1);
}

}  // namespace
