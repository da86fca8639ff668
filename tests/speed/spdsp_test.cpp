// Speed raise and lower, setpoint sources, the isolated and remote setpoint outputs, speed
// derivatives and the fast/slow factor, run through the real application's sheets. Values
// other sheets produce are held.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "appgen/sheets/SPD_CTRL.h"
#include "runtime/blocks/tuning_events.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R40 = 3, R80 = 4, R160 = 5;

using Holds = std::vector<std::pair<const char*, double>>;

// Speed control in charge (chart step B00), contacts selected, the unit started.
const Holds kRaiseLower = {
    {"SPDC.B00_STEP.SFC_STEP", 1},      {"RMT_LOCAL.SEL_CONT.B_SW", 1},
    {"RMT_LOCAL.DSBL_DI.NOT", 0},       {"START.NOT_STRTD.NOT", 0},
    {"BI_MUX.SPD_RAISE_CONT.B_NAME", 0}, {"BI_MUX.SPD_LWR_CONT.B_NAME", 0},
    {"REMOTE.REM_SEL_SW.B_SW", 0},      {"SPD_R_L.FST_DLY_TM.A_NAME", 3.0},
    {"BRKR_LOGIC.GEN_OPEN.NOT", 1},     {"SPD_SETPT.SYNCH_RATE.OR", 0},
    {"SPDC.Z01_STEP.SFC_STEP", 0},      {"LOAD.A01_STEP.SFC_STEP", 0},
};

struct Fixture {
    LogicHarness h;
    explicit Fixture(const Holds& holds = {}) {
        for (const auto& [n, v] : holds) h.hold(n, v);
        h.run_passes(R160, 3);
    }
    // One R80 pass per entry of `in` (the held value of `name`); returns `out` after each pass.
    std::vector<int> trace(const char* name, const std::vector<int>& in, const char* out) {
        std::vector<int> seen;
        for (int v : in) {
            h.hold(name, v);
            h.run_passes(R80, 1);
            seen.push_back(h.boolean(out));
        }
        return seen;
    }
};

// A service-interface write of an operator command: the store, then the after-write hook.
void write_command(LogicHarness& h, const std::string& name) {
    h.set_bool(name, true);
    special_case_tune(h.address(name), 0);
}

// ---- raise and lower ----

// The contact is debounced both ways: one closed pass does nothing, two set the latch, and
// the latch falls on the second open pass.
TEST(SpeedRaiseLower, ContactNeedsTwoPassesClosedAndOpen) {
    struct Case {
        const char* what;
        std::vector<int> contact;
        std::vector<int> latch;
    };
    const Case cases[] = {
        {"one pass closed", {1, 0, 0, 0}, {0, 0, 0, 0}},
        {"two passes closed", {1, 1, 0, 0, 0}, {0, 1, 1, 0, 0}},
        {"closed, one pass open, closed", {1, 1, 0, 1, 1, 0, 0}, {0, 1, 1, 1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(kRaiseLower);
        EXPECT_EQ(f.trace("BI_MUX.SPD_RAISE_CONT.B_NAME", c.contact, "SPD_R_L.RSE_LTCH.LATCH"), c.latch);
        EXPECT_EQ(f.h.boolean("SPD_R_L.SPD_RSE.AND"), 0);
    }
}

// Any release condition clears the latch and a contact still held does nothing after it ends;
// only a new closure sets the latch again. The latch is set-wins.
TEST(SpeedRaiseLower, ReleaseNeedsANewClosure) {
    const char* const causes[] = {"REMOTE.REM_SEL_SW.B_SW", "IFACE_OUT_CASC.ENABLED.B_NAME",
                                  "IFACE_OUT_AUX.AUX_EN_CTL.B_NAME", "START.NOT_STRTD.NOT",
                                  "RMT_LOCAL.DSBL_DI.NOT", "ENTR_SETPT.DIRECT_ENT.B_ACTION",
                                  "ENTR_LOAD_SP.LOAD_ENTRD_PULSE.B_ACTION", "IFACE_IN_SPEED.RSE_LWR.OUT_2",
                                  "SPD_R_L.R_LTCH_DIS.IN_11"};
    for (const char* cause : causes) {
        SCOPED_TRACE(cause);
        Fixture f(kRaiseLower);
        f.h.hold("BI_MUX.SPD_RAISE_CONT.B_NAME", 1);
        f.h.run_passes(R80, 3);
        ASSERT_EQ(f.h.boolean("SPD_R_L.SPD_RSE.AND"), 1);
        f.h.hold(cause, 1);
        f.h.run_passes(R80, 2);
        EXPECT_EQ(f.h.boolean("SPD_R_L.RSE_LTCH.LATCH"), 0);
        // A closure while the release holds: the set wins for the pulse's two passes only.
        EXPECT_EQ(f.trace("BI_MUX.SPD_RAISE_CONT.B_NAME", {0, 0, 1, 1, 1, 1}, "SPD_R_L.RSE_LTCH.LATCH"),
                  (std::vector<int>{0, 0, 0, 1, 1, 0}));
        f.h.hold(cause, 0);
        f.h.run_passes(R80, 3);
        EXPECT_EQ(f.h.boolean("SPD_R_L.RSE_LTCH.LATCH"), 0);   // still held: nothing
        EXPECT_EQ(f.trace("BI_MUX.SPD_RAISE_CONT.B_NAME", {0, 0, 1, 1}, "SPD_R_L.SPD_RSE.AND"),
                  (std::vector<int>{0, 0, 0, 1}));
    }
}

// A held lower releases the raise latch when its 0.2 s delay picks up (the fourth 0.08 s
// pass); the held raise contact does not set it again, and the lower goes on.
TEST(SpeedRaiseLower, HeldLowerReleasesRaiseLatchAfterPointTwoSeconds) {
    Fixture f(kRaiseLower);
    f.h.hold("BI_MUX.SPD_RAISE_CONT.B_NAME", 1);
    f.h.run_passes(R80, 3);
    ASSERT_EQ(f.h.boolean("SPD_R_L.RSE_LTCH.LATCH"), 1);
    f.h.hold("BI_MUX.SPD_LWR_CONT.B_NAME", 1);
    int lwr_passes = 0;
    int released_at = 0;
    for (int k = 0; k < 12 && released_at == 0; ++k) {
        f.h.run_passes(R80, 1);
        if (f.h.boolean("SPD_R_L.LWR.AND") == 1) ++lwr_passes;
        if (f.h.boolean("SPD_R_L.RSE_LTCH.LATCH") == 0) {
            released_at = lwr_passes;
            EXPECT_EQ(f.h.boolean("SPD_R_L.LWR_PLS.ONE_SHOT"), 1);
        }
    }
    EXPECT_EQ(released_at, 4);
    f.h.run_passes(R80, 10);
    EXPECT_EQ(f.h.boolean("SPD_R_L.RSE_LTCH.LATCH"), 0);
    EXPECT_EQ(f.h.boolean("SPD_R_L.LWR.AND"), 1);
    EXPECT_EQ(f.h.boolean("SPD_R_L.RSE_LWR.OR"), 1);
    EXPECT_EQ(f.h.boolean("SPDC.MV_REF.OR"), 1);
}

// Non-contact commands act while true, without latch and with the contacts deselected, gated
// by speed control being active.
TEST(SpeedRaiseLower, NonContactCommandsActWhileTrueAndAreGated) {
    struct Case {
        const char* command;
        const char* out;
        int b00;
        int expect;
    };
    const Case cases[] = {
        {"MOD_BW.BW_CMD.SEL_10", "SPD_R_L.SPD_RSE.AND", 1, 1},
        {"MOD_BW.BW_CMD.SEL_10", "SPD_R_L.SPD_RSE.AND", 0, 0},
        {"MOD_BW.BW_CMD.SEL_9", "SPD_R_L.LWR.AND", 1, 1},
        {"MOD_BW.BW_CMD.SEL_9", "SPD_R_L.LWR.AND", 0, 0},
        {"IFACE_IN_SPEED.RSE_LWR.OUT_1", "SPD_R_L.SPD_RSE.AND", 1, 1},
        {"IFACE_IN_SPEED.RSE_LWR.OUT_2", "SPD_R_L.LWR.AND", 1, 1},
        {"CASC_R_L.RSE_SP.NC", "SPD_R_L.SPD_RSE.AND", 1, 1},
        {"CASC_R_L.LWR_SP.NC", "SPD_R_L.LWR.AND", 1, 1},
        {"UNIT_DEMO1.B_CMDS.LIST_4", "SPD_R_L.SPD_RSE.AND", 1, 1},
        {"SPD_R_L.NONDI_RAZ.IN_2", "SPD_R_L.SPD_RSE.AND", 1, 1},
        {"SPD_R_L.NONDI_LWR.IN_3", "SPD_R_L.LWR.AND", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " B00 " + std::to_string(c.b00));
        Fixture f(kRaiseLower);
        f.h.hold("RMT_LOCAL.SEL_CONT.B_SW", 0);
        f.h.hold("RMT_LOCAL.DSBL_DI.NOT", 1);
        f.h.hold("SPDC.B00_STEP.SFC_STEP", c.b00);
        f.h.hold("IFACE_OUT_RATIO.S_CTRL_MODE.B_NAME", 0);   // speed not active through the ratio limiter
        f.h.run_passes(R160, 2);
        f.h.hold(c.command, 1);
        // The operator's raise and lower come from the 160 ms group.
        f.h.run_passes(std::string(c.command).rfind("IFACE_IN_SPEED.RSE_LWR", 0) == 0 ? R160 : R80, 1);
        EXPECT_EQ(f.h.boolean(c.out), c.expect);
        EXPECT_EQ(f.h.boolean("SPD_R_L.RSE_LWR.OR"), c.expect);
        f.h.hold(c.command, 0);
        f.h.run_passes(std::string(c.command).rfind("IFACE_IN_SPEED.RSE_LWR", 0) == 0 ? R160 : R80, 1);
        EXPECT_EQ(f.h.boolean(c.out), 0);
    }
}

// The R10 gate: chart step B00, or the ratio limiter's speed-control mode when no other
// controller is in charge and the turbine has more than one valve.
TEST(SpeedRaiseLower, SpeedControlActiveGate) {
    struct Case {
        int b00, ratio_mode, single_valve, remote, cascade, aux;
        int active;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 1}, {0, 1, 1, 0, 0, 0, 0},
        {0, 1, 0, 1, 0, 0, 0}, {0, 1, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 0, 1, 0}, {1, 1, 1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b00 << c.ratio_mode << c.single_valve << c.remote << c.cascade
                                        << c.aux);
        Fixture f(kRaiseLower);
        f.h.hold("SPDC.B00_STEP.SFC_STEP", c.b00);
        f.h.hold("IFACE_OUT_RATIO.S_CTRL_MODE.B_NAME", c.ratio_mode);
        f.h.hold("IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME", c.single_valve);
        f.h.hold("REMOTE.REM_SEL_SW.B_SW", c.remote);
        f.h.hold("IFACE_OUT_CASC.ENABLED.B_NAME", c.cascade);
        f.h.hold("IFACE_OUT_AUX.AUX_EN_CTL.B_NAME", c.aux);
        f.h.run_passes(R160, 2);
        f.h.run_passes(R10, 1);
        EXPECT_EQ(f.h.boolean("SPD_R_L.SPD_CNTL_ACTIVE.OR"), c.active);
    }
}

// Held raise with the breaker open: the fast off-line rate comes on in the first pass at or
// beyond 3 s of 0.08 s steps and goes off in the first pass after release. With the breaker
// closed only the on-line enable follows.
TEST(SpeedRaiseLower, FastRateAfterTheDelay) {
    int expected_pass = 1;
    for (float t = 0.0f; t < 3.0f; t += 0.08f) ++expected_pass;   // the timer tests before it adds
    struct Case {
        int gen_open;
        int offline;
    };
    for (const Case c : {Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.gen_open);
        Fixture f(kRaiseLower);
        f.h.hold("BRKR_LOGIC.GEN_OPEN.NOT", c.gen_open);
        f.h.hold("MOD_BW.BW_CMD.SEL_10", 1);
        int fast_at = 0;
        for (int pass = 1; pass <= 45 && fast_at == 0; ++pass) {
            f.h.run_passes(R80, 1);
            ASSERT_EQ(f.h.boolean("SPD_R_L.RAISE.OR"), 1);
            if (f.h.boolean("SPD_R_L.OR_LDINI.OR") == 1) fast_at = pass;
            EXPECT_EQ(f.h.boolean("SPD_R_L.FST_RT_ENB.AND"), fast_at != 0 ? c.offline : 0);
        }
        EXPECT_EQ(fast_at, expected_pass);
        f.h.hold("MOD_BW.BW_CMD.SEL_10", 0);
        f.h.run_passes(R80, 1);
        EXPECT_EQ(f.h.boolean("SPD_R_L.FST_RT_ENB.AND"), 0);
        EXPECT_EQ(f.h.boolean("SPD_R_L.OR_LDINI.OR"), 0);
    }
}

// Synchronising keeps the off-line fast rate off; chart step Z01 and the load chart's first
// step give the fast rates at once.
TEST(SpeedRaiseLower, FastRateFlagsWithoutACommand) {
    struct Case {
        const char* name;
        int offline, online;
    };
    const Case cases[] = {{"SPDC.Z01_STEP.SFC_STEP", 1, 1}, {"LOAD.A01_STEP.SFC_STEP", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(kRaiseLower);
        f.h.hold(c.name, 1);
        f.h.run_passes(R160, 1);
        EXPECT_EQ(f.h.boolean("SPD_R_L.FST_RT_ENB.AND"), c.offline);
        EXPECT_EQ(f.h.boolean("SPD_R_L.OR_LDINI.OR"), c.online);
        f.h.hold("SPD_SETPT.SYNCH_RATE.OR", 1);
        f.h.run_passes(R80, 1);
        EXPECT_EQ(f.h.boolean("SPD_R_L.FST_RT_ENB.AND"), 0);
    }
}

// The reference-move flag: a command, an entered-setpoint reset pulse, or a 0.2 s pulse when
// an overspeed test starts (chart step A10 or the test flag).
TEST(SpeedRaiseLower, MoveFlagPulsesOnOverspeedTestStart) {
    Fixture f(kRaiseLower);
    f.h.hold("SPDC.A10_STEP.SFC_STEP", 1);
    int ones = 0;
    for (int k = 0; k < 8; ++k) {
        f.h.run_passes(R80, 1);
        ones += f.h.boolean("SPDC.MV_REF.OR");
    }
    EXPECT_EQ(ones, 3);   // 0.2 s: timer 0, 0.08, 0.16 below 0.2
    f.h.hold("SPDC.ENTR_RESET.ONE_SHOT", 1);
    f.h.run_passes(R160, 2);
    EXPECT_EQ(f.h.boolean("SPDC.MV_REF.OR"), 1);
}

// ---- setpoint sources ----

// Speed plus droop, lagged, kept within the trusted probe speed and the maximum governor
// speed; the restart value is 2 rpm above it.
TEST(SpeedSetpointSources, RestartTracksSpeedPlusDroopWithinLimits) {
    struct Case {
        float speed, droop;
        float restart;
    };
    const Case cases[] = {{200, 50, 302}, {1000, 100, 1102}, {5000, 0, 3602}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Fixture f({{"IFACE_IN_SPEED.SPEED.A_NAME", c.speed}, {"DROOP.DROOP.MULTIPLY", c.droop},
                   {"MPU_OVRD.MIN_LVL_1.ADD", 300}, {"IFACE_IN_SPEED.MAX_GOV.A_NAME", 3600}});
        f.h.run_passes(R80, 600);   // 48 s against a 2.5 s lag
        EXPECT_NEAR(f.h.real("SPDC.RESTART.A_NAME"), c.restart, 0.01);
        EXPECT_NEAR(f.h.real("SPD_SETPT.LIM_RSTTR.A_LIMITER"), c.restart - 2, 0.01);
    }
}

// The actual speed lag follows at once during the power-up pulse and with its time constant
// otherwise; the limited value never exceeds the maximum governor speed.
TEST(SpeedSetpointSources, SpeedLagAndLimit) {
    Fixture f({{"MPU.TURB_SPD.A_NAME", 3000}, {"IFACE_IN_SPEED.MAX_GOV.A_NAME", 2500},
               {"PWR_UP_MSG.PWR_UP_RST.ONE_SHOT", 1}});
    f.h.run_passes(R80, 3);
    EXPECT_NEAR(f.h.real("SPD_SETPT.SPD_LAG.LAG_2"), 3000, 1.0);   // nine passes after start
    EXPECT_FLOAT_EQ(f.h.real("SPD_SETPT.LMT_SPD_SP.A_MIN"), 2500);
    f.h.hold("PWR_UP_MSG.PWR_UP_RST.ONE_SHOT", 0);
    f.h.hold("MPU.TURB_SPD.A_NAME", 0);
    f.h.run_passes(R80, 1);
    const float k = 0.08f / (2 * 0.5f + 0.08f);   // the 0.5 s lag: x 0, previous x 3000
    EXPECT_NEAR(f.h.real("SPD_SETPT.SPD_LAG.LAG_2"), 3000 - k * 3000, 1.0);
}

// Minimum load: the speed setpoint at breaker closure plus the offset, so just above
// synchronous speed; used only with both breakers closed and minimum load configured.
TEST(SpeedSetpointSources, MinimumLoad) {
    struct Case {
        int tie, gen, used;
        int use;
    };
    const Case cases[] = {{1, 1, 1, 1}, {0, 1, 1, 0}, {1, 0, 1, 0}, {1, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tie << c.gen << c.used);
        // The speed reference at 3600 rpm with the generator breaker open.
        Fixture f({{"SPDC.SPEED_REF.RAMP", 3600}, {"DROOP.F_MIN_LOAD.SAMP_TUNE", 25},
                   {"IFACE_IN_SPEED.UTIL_TIE.B_NAME", c.tie}, {"IFACE_IN_SPEED.GEN_BRKR.B_NAME", 0},
                   {"SPD_REF.USE_MINLD.B_NAME", c.used}});
        EXPECT_FLOAT_EQ(f.h.real("SPD_REF.MIN_LOAD.ADD"), 3625);
        f.h.hold("IFACE_IN_SPEED.GEN_BRKR.B_NAME", c.gen);
        f.h.run_passes(R160, 2);
        // Loading then raises the setpoint; a closed breaker keeps the target of its closure.
        f.h.hold("SPDC.SPEED_REF.RAMP", 3700);
        f.h.run_passes(R160, 2);
        EXPECT_FLOAT_EQ(f.h.real("SPD_REF.MIN_LOAD.ADD"), c.gen ? 3625 : 3725);
        EXPECT_EQ(f.h.boolean("SPD_REF.USE_MIN_LD.AND"), c.use);
    }
}

// ---- step test ----

struct StepFixture : Fixture {
    StepFixture()
        : Fixture({{"SPDC.SPEED_REF.RAMP", 3000}, {"SPDC.LOWER_SP.A_SW", 1000},
                   {"IFACE_IN_SPEED.MAX_GOV.A_NAME", 3600}, {"SPD_R_L.RSE_LWR.OR", 0},
                   {"IFACE_OUT_VLV.HP_LSS_SEL_1.B_NAME", 1}}) {}   // the speed PID in control
    void command(int k) {
        write_command(h, "IFACE_IN_SPEED.GO_STEP_SP.IN_" + std::to_string(k));
        h.run_passes(R40, 1);
    }
};

// Enabling the test restarts the step size from 0, so a step before a new size is entered
// moves by 0; a held step command gives one one-pass step however long it is held.
TEST(SpeedStepTest, EnableZeroesTheStepAndACommandGivesOneStep) {
    StepFixture f;
    f.h.set_int("IFACE_IN_SPEED.SP_STEP.TUNE", 50);
    f.command(2);
    EXPECT_EQ(f.h.boolean("IFACE_IN_SPEED.ENA_STEPTEST.B_ACTION"), 1);
    EXPECT_EQ(f.h.integer("IFACE_IN_SPEED.SP_STEP.TUNE"), 0);
    EXPECT_EQ(f.h.integer("IFACE_IN_SPEED.SP_STEP.EN_ENT_OUT"), 1);
    EXPECT_FLOAT_EQ(f.h.real("MOD_SPD_SP.STEP_SP_LMT.A_LIMITER"), 3000);

    f.h.set_int("IFACE_IN_SPEED.SP_STEP.TUNE", 20);
    f.command(1);
    int steps = 0, held = 0;
    for (int k = 0; k < 40; ++k) {
        steps += f.h.boolean("SPDC.SPDSTEP_OS.ONE_SHOT");
        held += f.h.boolean("IFACE_IN_SPEED.GO_STEP_SP.OUT_1");
        f.h.run_passes(R40, 1);
    }
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(held, 25);   // 1 s of 0.04 s passes
    EXPECT_EQ(f.h.boolean("IFACE_IN_SPEED.GO_STEP_SP.IN_1"), 0);
    EXPECT_FLOAT_EQ(f.h.real("MOD_SPD_SP.STEP_SP_LMT.A_LIMITER"), 3020);
    EXPECT_EQ(f.h.integer("IFACE_IN_SPEED.SP_STEP.TUNE"), 20);   // kept while enabled
}

// The step target stays within [lower limit, maximum governor]; the size within +-100.
TEST(SpeedStepTest, TargetAndSizeLimited) {
    struct Case {
        float ref;
        int32_t step;
        float target;
        int32_t kept;
    };
    const Case cases[] = {{3590, 20, 3600, 20}, {1010, -20, 1000, -20}, {2000, 150, 2100, 100}, {2000, -101, 1900, -100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        StepFixture f;
        f.h.hold("SPDC.SPEED_REF.RAMP", c.ref);
        f.command(2);
        f.h.set_int("IFACE_IN_SPEED.SP_STEP.TUNE", c.step);
        f.h.run_passes(R40, 2);
        EXPECT_EQ(f.h.integer("IFACE_IN_SPEED.SP_STEP.SAMP_ITUNE"), c.kept);
        EXPECT_FLOAT_EQ(f.h.real("MOD_SPD_SP.STEP_SP_LMT.A_LIMITER"), c.target);
    }
}

// Command 3, any raise or lower, another controller in charge or a remote setpoint disables
// the test; a step command then does nothing.
TEST(SpeedStepTest, DisableCauses) {
    const char* const causes[] = {nullptr, "SPD_R_L.RSE_LWR.OR", "IFACE_IN_SPEED.NOT_SPDCTRL.NOT",
                                  "RMT_ENBL.ENABLED.LATCH_R", "RMT_ENBL.ENABLED_KW.LATCH_R"};
    for (const char* cause : causes) {
        SCOPED_TRACE(cause ? cause : "command 3");
        StepFixture f;
        f.command(2);
        ASSERT_EQ(f.h.boolean("IFACE_IN_SPEED.ENA_STEPTEST.B_ACTION"), 1);
        f.h.run_passes(R40, 30);   // the enable command has ended: the test stays enabled
        ASSERT_EQ(f.h.boolean("IFACE_IN_SPEED.ENA_STEPTEST.B_ACTION"), 1);
        if (cause) {
            f.h.hold(cause, 1);
            f.h.run_passes(R80, 2);
        } else {
            f.command(3);
        }
        EXPECT_EQ(f.h.boolean("IFACE_IN_SPEED.ENA_STEPTEST.B_ACTION"), 0);
        if (cause) f.h.hold(cause, 0);
        f.h.run_passes(R80, 2);
        f.command(1);
        int steps = 0;
        for (int k = 0; k < 30; ++k, f.h.run_passes(R40, 1)) steps += f.h.boolean("SPDC.SPDSTEP_OS.ONE_SHOT");
        EXPECT_EQ(steps, 0);
    }
}

// ---- entered setpoint and scalings ----

// The highest true go-to latch chooses; both entry latches give the load setpoint. The Modbus
// value is limited below by the minimum-load speed while minimum load applies.
TEST(SpeedEnteredSetpoint, SelectionAndLimits) {
    constexpr float kMinLoad = -1;   // the minimum-load speed
    struct Case {
        int m1, entered, load, use_min_ld;
        float value;
        int32_t sel;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 3333, 0}, {1, 0, 0, 0, 1000, 1}, {1, 0, 0, 1, kMinLoad, 1},
        {1, 1, 0, 0, 3100, 2}, {0, 1, 1, 0, 3200, 4}, {1, 1, 1, 0, 3200, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m1 << c.entered << c.load << c.use_min_ld);
        Fixture f({{"MOD_SPD_SP.GOTO_M1_SP.LATCH_R", c.m1}, {"ENTR_SETPT.H_SER_LAT.LATCH_R", c.entered},
                   {"ENTR_LOAD_SP.GOTO_LOAD_SP.LATCH_R", c.load}, {"SPD_REF.USE_MIN_LD.AND", c.use_min_ld},
                   {"SPDC.LOWER_SP.A_SW", 1000},
                   {"IFACE_IN_SPEED.MAX_GOV.A_NAME", 3600}, {"MOD_SPD_SP.M1_SMP_TUN.SAMP_TUNE", 500},
                   {"ENTR_SETPT.ENTR_SETPT_A_SW.A_SW", 3100}, {"ENTR_LOAD_SP.A_LIMITER.A_LIMITER", 3200},
                   {"IFACE_OUT_SPEED.Z_SETPOINT.A_NAME", 3333}});
        const float min_load = f.h.real("MOD_SPD_SP.MIN_LOAD.ADD");   // the droop sheet's
        ASSERT_GT(min_load, 1000);
        EXPECT_FLOAT_EQ(f.h.real("MOD_SPD_SP.ENTRD_MUX.A_MUX_HSS"), c.value == kMinLoad ? min_load : c.value);
        EXPECT_EQ(f.h.integer("MOD_SPD_SP.ENTRD_MUX.INT_SEL"), c.sel);
    }
}

// Minimum load starting or stopping to apply re-samples the Modbus setpoint for 1 s.
TEST(SpeedEnteredSetpoint, MinimumLoadChangeResamples) {
    Fixture f({{"SPD_REF.USE_MIN_LD.AND", 0}, {"PWR_UP_MSG.PWR_UP_RST.ONE_SHOT", 0}});
    f.h.run_passes(R160, 10);
    EXPECT_EQ(f.h.boolean("MOD_SPD_SP.SMPL_M1.OR"), 0);
    for (int use : {1, 0}) {
        SCOPED_TRACE(use);
        f.h.hold("SPD_REF.USE_MIN_LD.AND", use);
        int ones = 0;
        for (int k = 0; k < 12; ++k) {
            f.h.run_passes(R160, 1);
            ones += f.h.boolean("MOD_SPD_SP.SMPL_M1.OR");
        }
        EXPECT_EQ(ones, 7);   // 1 s of 0.16 s passes
    }
    f.h.hold("ENTR_SETPT.H_SER_DIS.OR", 1);
    f.h.run_passes(R160, 1);
    EXPECT_EQ(f.h.boolean("MOD_SPD_SP.RST_M1.OR"), 1);
}

// A zero maximum governor speed gives the divide block's +-1.0e34; equal governor limits make
// the percentage non-finite, shown as 0.
TEST(SpeedScaling, ZeroDivisors) {
    struct Case {
        float speed, max_gov;
        float scaled;
    };
    const Case cases[] = {{1800, 3600, 0.5f}, {0, 0, 1.0e34f}, {100, 0, 1.0e34f}, {-5, 0, -1.0e34f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Fixture f({{"MPU.TURB_SPD.A_NAME", c.speed}, {"IFACE_IN_SPEED.MAX_GOV.A_NAME", c.max_gov}});
        EXPECT_FLOAT_EQ(f.h.real("MOD_SCALE.SPEED.DIVIDE"), c.scaled);
        EXPECT_FLOAT_EQ(f.h.real("MOD_SCALE.SPD_PRCT.MULTIPLY"), c.scaled * 10000.0f);
    }

    struct PctCase {
        float speed, min_gov, max_gov;
        int ctrl;
        float pct, shown;
    };
    const PctCase pct[] = {{2000, 1000, 3500, 1, 40, 40}, {500, 1000, 3500, 1, -20, 0},
                           {2000, 3000, 3000, 1, 0, 0},   {3000, 3000, 3000, 1, 0, 0},
                           {2000, 1000, 3500, 0, 40, 75}};
    for (const PctCase& c : pct) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.min_gov << " " << c.max_gov << " " << c.ctrl);
        Fixture f({{"MPU.TURB_SPD.A_NAME", c.speed}, {"IFACE_728KV.MINGOV.A_NAME", c.min_gov},
                   {"IFACE_728KV.MAXGOV.A_NAME", c.max_gov}, {"IFACE_728KV.PERCENT_LOAD.A_NAME", 0.75},
                   {"SPEED_SW.PID_PERC.CTRL", c.ctrl}});
        EXPECT_FLOAT_EQ(f.h.real("SPEED_SW.SPD_PERCNT.CALCULATE"), c.pct);
        EXPECT_FLOAT_EQ(f.h.real("SPEED_SW.PID_PERC.A_SW"), c.shown);
    }
}

// ---- isolated controller, remote setpoints ----

// The process value is limited to the range between the two ends in either order.
TEST(IsolatedController, ProcessValueLimitedEitherOrder) {
    struct Case {
        float mn, mx, pv;
        float limited;
    };
    const Case cases[] = {{0, 100, 50, 50},  {0, 100, 150, 100}, {0, 100, -5, 0},
                          {100, 0, 50, 50}, {100, 0, 150, 100}, {100, 0, -5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mn << " " << c.mx << " " << c.pv);
        Fixture f({{"IFACE_IN_ISOL.PV_MN.A_NAME", c.mn}, {"IFACE_IN_ISOL.PV_MX.A_NAME", c.mx},
                   {"IFACE_IN_ISOL.PV.A_NAME", c.pv}});
        EXPECT_FLOAT_EQ(f.h.real("ISOL_CNTRL.LIM_PV.A_LIMITER"), c.limited);
    }
}

// The setpoint ramp: initialisation jumps, the normal rate otherwise; with the controller not
// used the output is 0 and the ramp keeps its value and flags, and resumes from there.
TEST(IsolatedController, SetpointRampAndNotUsed) {
    Fixture f({{"IFACE_IN_ISOL.ISO_USED.B_NAME", 1}, {"IFACE_IN_ISOL.SP_INIT.A_NAME", 40},
               {"IFACE_IN_ISOL.SP_MAX.A_NAME", 90}, {"IFACE_IN_ISOL.PID_SPRT.A_SW", 5},
               {"ISOL_SP.PID_INIT_P.B_ACTION", 1}});
    f.h.run_passes(R80, 1);
    EXPECT_FLOAT_EQ(f.h.real("ISOL_SP.PID_SP.RAMP"), 40);
    EXPECT_EQ(f.h.integer("ISOL_SP.PID_SP.POS_SEL"), 1);
    EXPECT_EQ(f.h.boolean("ISOL_SP.PID_SP.P_LIM_1"), 1);
    f.h.hold("ISOL_SP.PID_INIT_P.B_ACTION", 0);
    f.h.hold("ISOL_RSE_LWR.FORC_UP_OR.OR", 1);
    f.h.run_passes(R80, 10);
    EXPECT_NEAR(f.h.real("ISOL_SP.PID_SP.RAMP"), 44, 1e-3);   // 5 per s for 0.8 s
    EXPECT_NEAR(f.h.real("IFACE_OUT_ISOL.SP.A_NAME"), 44, 1e-3);
    EXPECT_NEAR(f.h.real("AO_MUX.ISO_PID_SP.A_NAME"), 44, 1e-3);
    EXPECT_EQ(f.h.boolean("ISOL_SP.PID_SP.MOVING_UP"), 1);

    f.h.hold("IFACE_IN_ISOL.ISO_USED.B_NAME", 0);
    f.h.run_passes(R160, 2);
    EXPECT_FLOAT_EQ(f.h.real("ISOL_SP.PID_SP.RAMP"), 0);
    EXPECT_FLOAT_EQ(f.h.real("IFACE_OUT_ISOL.SP.A_NAME"), 0);
    EXPECT_EQ(f.h.integer("ISOL_SP.PID_SP.POS_SEL"), 5);
    EXPECT_EQ(f.h.boolean("ISOL_SP.PID_SP.MOVING_UP"), 1);
    f.h.hold("IFACE_IN_ISOL.ISO_USED.B_NAME", 1);
    f.h.run_passes(R160, 1);
    f.h.run_passes(R80, 1);
    const float after = f.h.real("ISOL_SP.PID_SP.RAMP");
    EXPECT_GT(after, 44);
    EXPECT_LT(after, 46);
}

// The remote speed setpoint within its sampled limits, and the remote setpoint copies.
TEST(RemoteSetpoints, LimiterAndCopies) {
    struct Case {
        float in, lo, hi;
        float out;
    };
    const Case cases[] = {{3000, 1000, 3600, 3000}, {4000, 1000, 3600, 3600}, {500, 1000, 3600, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        Fixture f({{"IFACE_IN_SPEED.RMTSPD_SP.A_NAME", c.in}, {"RMT_SETPT.MIN_SPD.SAMP_TUNE", c.lo},
                   {"RMT_SETPT.MAX_SPD.SAMP_TUNE", c.hi}, {"REMOTE_AUX.REMOTE.A_LIMITER", 12.5},
                   {"RMT_CAS.REMOTE.A_LIMITER", 7.25}});
        EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.A_LIMITER.A_LIMITER"), c.out);
        EXPECT_FLOAT_EQ(f.h.real("IFACE_OUT_SPEED.RMT_SPD_INPUT.A_NAME"), c.out);
        EXPECT_FLOAT_EQ(f.h.real("AO_MUX.RMT_SPD_SP.A_NAME"), c.out);
        EXPECT_FLOAT_EQ(f.h.real("IFACE_OUT_AUX.REMOTE_AUX_SP.A_NAME"), 12.5f);
        EXPECT_FLOAT_EQ(f.h.real("AO_MUX.RMT_AUX.A_NAME"), 12.5f);
        EXPECT_FLOAT_EQ(f.h.real("IFACE_OUT_CASC.REMOTE_CAS_SP.A_NAME"), 7.25f);
        EXPECT_FLOAT_EQ(f.h.real("AO_MUX.RMT_CASC.A_NAME"), 7.25f);
    }
}

// ---- speed derivatives and the fast/slow factor ----

// A non-finite speed counts as 0 for that pass: the filter fed NaN moves exactly like its twin
// fed 0, and its outputs stay finite.
TEST(SpeedDerivatives, NonFiniteSpeedCountsAsZero) {
    Fixture f({{"SPDSIG1.SPEED.A_NAME", 1000}, {"SPDSIG2.SPEED.A_NAME", 1000}});
    f.h.run_passes(R160, 60);
    ASSERT_NEAR(f.h.real("SPDSIG1.SPD1_DERIV.LAG"), 1000, 0.5);
    f.h.hold("SPDSIG1.SPEED.A_NAME", std::numeric_limits<double>::quiet_NaN());
    f.h.hold("SPDSIG2.SPEED.A_NAME", 0);
    f.h.run_passes(R160, 1);
    const float lag = f.h.real("SPDSIG1.SPD1_DERIV.LAG");
    EXPECT_TRUE(std::isfinite(lag));
    EXPECT_LT(lag, 1000);
    EXPECT_FLOAT_EQ(lag, f.h.real("SPDSIG1.SPD2_DERIV.LAG"));
    EXPECT_FLOAT_EQ(f.h.real("SPDSIG1.SPD1_DERIV.DERIV"), f.h.real("SPDSIG1.SPD2_DERIV.DERIV"));
    EXPECT_LT(f.h.real("SPDSIG1.SPD1_DERIV.DERIV"), 0);
}

// The factor is the ramp truncated to a whole number (saturating; not a number gives 0); it
// starts at 50 and moves at the ramp rate while a command is held.
TEST(SpeedFastSlow, WholeNumberOfTheRamp) {
    Fixture f;
    EXPECT_FLOAT_EQ(f.h.real("SPD_CTRL.I_TO_AN.OUT_1"), 50);
    f.h.run_passes(R10, 1);
    EXPECT_FLOAT_EQ(f.h.real("SPD_CTRL.FAST_SLOW.A_NAME"), 50);

    f.h.hold("IFACE_IN_SPEED.ADJ_FAST_SLOW.OUT_1", 1);
    f.h.run_passes(R160, 10);
    EXPECT_NEAR(f.h.real("SPD_CTRL.FAST_SLOW_RAMP.RAMP"), 50 - 10 * 2 * 0.16, 1e-3);
    EXPECT_EQ(f.h.integer("SPD_CTRL.A_TO_INT.OUT_1"), 46);
    EXPECT_EQ(f.h.integer("SPD_CTRL.FAST_SLOW_RAMP.POS_SEL"), 1);
    f.h.hold("IFACE_IN_SPEED.ADJ_FAST_SLOW.OUT_1", 0);
    f.h.hold("IFACE_IN_SPEED.ADJ_FAST_SLOW.OUT_2", 1);
    f.h.set_real("SPD_CTRL.FAST_SLOW_RAMP.P_SP_2", 150.7f);
    f.h.set_real("SPD_CTRL.FAST_SLOW_RAMP.R_SP_1", 20);
    f.h.run_passes(R160, 40);
    EXPECT_FLOAT_EQ(f.h.real("SPD_CTRL.FAST_SLOW_RAMP.RAMP"), 150.7f);
    EXPECT_EQ(f.h.boolean("SPD_CTRL.FAST_SLOW_RAMP.P_LIM_2"), 1);
    EXPECT_EQ(f.h.integer("SPD_CTRL.A_TO_INT.OUT_1"), 150);
    EXPECT_FLOAT_EQ(f.h.real("SPD_CTRL.I_TO_AN.OUT_1"), 150);

    // Values no ramp of this range reaches, placed in the ramp's memory.
    f.h.hold("IFACE_IN_SPEED.ADJ_FAST_SLOW.OUT_2", 0);
    struct Case {
        float ramp;
        int32_t whole;
    };
    const Case cases[] = {{-0.5f, 0}, {3.0e9f, INT32_MAX}, {-3.0e9f, INT32_MIN},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ramp);
        app::SPD_CTRL::FAST_SLOW_RAMP::st::S.set(c.ramp);
        f.h.run_passes(R160, 1);
        EXPECT_EQ(f.h.integer("SPD_CTRL.A_TO_INT.OUT_1"), c.whole);
        EXPECT_FLOAT_EQ(f.h.real("SPD_CTRL.I_TO_AN.OUT_1"), static_cast<float>(c.whole));
    }
}

// Start-up with the default inputs: no command, latch, step or fast rate is on.
TEST(SpeedSetpointStartUp, NothingLatchesOrMoves) {
    Fixture f;
    f.h.run_passes(R160, 20);   // past the power-up pulse, which samples the entered setpoints
    for (const char* name :
         {"SPD_R_L.RSE_LTCH.LATCH", "SPD_R_L.LWR_LTCH.LATCH", "SPD_R_L.RSE_LWR.OR", "SPD_R_L.FST_RT_ENB.AND",
          "SPD_R_L.OR_LDINI.OR", "SPDC.MV_REF.OR", "IFACE_IN_SPEED.ENA_STEPTEST.B_ACTION",
          "SPDC.SPDSTEP_OS.ONE_SHOT", "IFACE_IN_SPEED.GO_STEP_SP.OUT_1", "SPD_REF.USE_MIN_LD.AND",
          "MOD_SPD_SP.SMPL_M1.OR"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(f.h.boolean(name), 0);
    }
    EXPECT_EQ(f.h.integer("IFACE_IN_SPEED.SP_STEP.TUNE"), 0);
    EXPECT_EQ(f.h.integer("SPDSIG1.TWOGOODEQN.I_NAME"), 2);
    EXPECT_FLOAT_EQ(f.h.real("SPDSIG1.SPD1_DERIV.LAG_TAU"), 0.8f);
    EXPECT_FLOAT_EQ(f.h.real("SPD_SETPT.SW_LAG.A_SW"), 0.5f);
}

}  // namespace
