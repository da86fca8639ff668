// Configuration and forcing of the remote analog outputs (_ub121, _ub122, _ub139, _ub140) and
// the servo demands (_ub100, _ub101), run through the real program's sheets: the commands' hold,
// the lower, raise and go-to actions, the entered value, the force-enable latch, the function
// number and range, the forced value in engineering units, the servo's driver force and
// soft-disable, and the remote output's readback-fault enable in the fast group. The fast
// sides' force flags are held by name; operator writes go through the tuning-event hook as the
// TMR message executor applies them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/blocks/tuning_events.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R80 = 4;
constexpr int R160 = 5;

// One instance of either kind; "ao" tells the analog output from the servo demand.
struct Inst {
    const char* prefix;
    bool ao;
};
constexpr Inst kAll[] = {{"_ub121.", true}, {"_ub122.", true}, {"_ub139.", true},
                         {"_ub140.", true}, {"_ub100.", false}, {"_ub101.", false}};

struct Rig {
    LogicHarness h;
    std::string u;
    bool ao;
    explicit Rig(const Inst& i = kAll[2]) : u(i.prefix), ao(i.ao) {}
    float r(const std::string& n) { return h.real(u + n); }
    int b(const std::string& n) { return h.boolean(u + n); }
    float ramp() { return r("FORCE_SETPT.RAMP"); }
    // An operator write: the store, then the hook.
    void write(const std::string& n, int v) {
        h.set_bool(u + n, v != 0);
        special_case_tune(h.address(u + n), 0);
    }
    // The fast side's force flag (and, for the analog output, its negation, which the fast side
    // computes too).
    void forced(bool f) {
        h.hold(u + "FORCE.FRC", f);
        if (ao) h.hold(u + "FRC_NOT.NOT", !f);
    }
    // Calibration mode, through the inhibit source of the kind.
    void calmode(bool on) {
        if (ao) h.hold("CNFG_VTRX.NOT_INCAL.NOT", !on);
        else h.hold("CALMODE.NOTCALMODE.B_NAME", !on);
    }
    // A function number as stored: the configuration window open without a sample pulse, so
    // the sampled block passes its stored value on every pass.
    void function(int f) {
        h.hold("CNFG_VTRX.CNFG_VTRX.B_NAME", 1);
        h.hold("CNFG_VTRX.SAMPL_LIVE.AND", 0);
        h.set_int(u + "FUNCTION.TUNE", f);
    }
    void pass(int n = 1) { h.run_passes(R160, n); }
};

TEST(RnodeForcing, StartUpEveryInstanceRestsAtItsLowerStopUnlatched) {
    for (const Inst& i : kAll) {
        SCOPED_TRACE(i.prefix);
        Rig g(i);
        g.forced(false);
        g.pass(4);
        EXPECT_EQ(g.ramp(), g.ao ? 4.0f : 0.0f);
        EXPECT_EQ(g.b("FORCE_SETPT.P_LIM_1"), 1);
        EXPECT_EQ(g.b("FRC_ENBL.LATCH_R"), 0);
        EXPECT_EQ(g.b("FORCE_FINH.B_NAME"), 1);   // the defaults are not calibration mode
        EXPECT_EQ(g.b("NO_MOM_RST.ONE_SHOT"), 0);
        for (int k = 1; k <= 5; ++k) EXPECT_EQ(g.b("COMMANDS.OUT_" + std::to_string(k)), 0);
    }
}

TEST(RnodeForcing, CommandHoldEndsAfter376PassesOrAtTheNextPassAfterAZero) {
    for (const Inst& i : {kAll[2], kAll[4]}) {
        SCOPED_TRACE(i.prefix);
        Rig g(i);
        // Stored as 1 in the EE file (no write, so no timer restart): withdrawn in the first pass.
        g.h.set_bool(g.u + "COMMANDS.IN_4", true);
        g.pass();
        EXPECT_EQ(g.b("COMMANDS.IN_4"), 0);
        EXPECT_EQ(g.b("COMMANDS.OUT_4"), 0);
        g.write("COMMANDS.IN_1", 1);
        int on = 0;
        for (int p = 0; p < 400; ++p) {
            g.pass();
            if (g.b("COMMANDS.OUT_1") != 1) break;
            ++on;
        }
        EXPECT_EQ(on, 376);
        EXPECT_EQ(g.b("COMMANDS.IN_1"), 0);
        g.write("COMMANDS.IN_2", 1);
        g.pass(3);
        ASSERT_EQ(g.b("COMMANDS.OUT_2"), 1);
        g.write("COMMANDS.IN_2", 0);
        g.pass();
        EXPECT_EQ(g.b("COMMANDS.OUT_2"), 0);
    }
}

// 4.0 to 12.0 mA at the default 1 mA/s: 0.16 mA a pass, each step one fused multiply-add.
TEST(RnodeForcing, GoToRisesByTheStepEndsExactlyOnTheTargetAndIgnoresANewEntry) {
    Rig g;
    g.forced(true);
    g.pass(3);
    ASSERT_EQ(g.ramp(), 4.0f);
    EXPECT_EQ(g.r("ENTR_SETPT.TUNE"), 4.0f);   // reset to 0 at the start of forcing, clamped
    g.h.set_real(g.u + "ENTR_SETPT.TUNE", 12.0f);
    g.write("COMMANDS.IN_5", 1);
    float expect = 4.0f;
    int pass = 0;
    while (g.ramp() != 12.0f && pass < 100) {
        g.pass();
        ++pass;
        if (pass == 2) g.write("COMMANDS.IN_5", 0);
        if (pass == 20) g.h.set_real(g.u + "ENTR_SETPT.TUNE", 6.0f);   // does not move the target
        if (g.ramp() == 12.0f) break;
        expect = std::fmaf(1.0f, 0.16f, expect);
        ASSERT_EQ(g.ramp(), expect) << "pass " << pass;
        EXPECT_EQ(g.b("FORCE_SETPT.MOVING_UP"), 1);
    }
    EXPECT_EQ(pass, 51);
    EXPECT_EQ(g.b("FORCE_SETPT.P_LIM_3"), 1);
    EXPECT_EQ(g.b("FORCE_SETPT.MOVING_UP"), 0);
    EXPECT_EQ(g.b("GOTO_CMD.B_ACTION"), 1);
    g.pass();
    EXPECT_EQ(g.b("GOTO_CMD.B_ACTION"), 0);
    EXPECT_EQ(g.ramp(), 12.0f);
}

// At 3.6 mA/s the step 0.576 is not exact in single precision: each pass's step is one fused
// multiply-add on the last value (a rounded product added after would differ from the first step).
TEST(RnodeForcing, RampStepIsOneFusedMultiplyAdd) {
    Rig g;
    g.h.hold("CNFG_VTRX.AO_FORCE_RATE.SAMP_TUNE", 3.6f);
    g.forced(true);
    g.pass(3);
    ASSERT_EQ(g.ramp(), 4.0f);
    g.write("COMMANDS.IN_3", 1);
    float expect = 4.0f;
    for (int p = 1; std::fmaf(3.6f, 0.16f, expect) < 20.0f; ++p) {
        g.pass();
        expect = std::fmaf(3.6f, 0.16f, expect);
        ASSERT_EQ(g.ramp(), expect) << "pass " << p;
    }
}

TEST(RnodeForcing, HeldRaiseReleasedHalfWayStopsAndOpposedRequestsCancel) {
    Rig g;
    g.forced(true);
    g.pass(3);
    g.write("COMMANDS.IN_1", 1);
    g.pass(10);
    ASSERT_GT(g.ramp(), 5.0f);
    ASSERT_EQ(g.b("FRC_RSE.B_ACTION"), 1);
    g.write("COMMANDS.IN_1", 0);
    g.pass();
    EXPECT_EQ(g.b("COMMANDS.OUT_1"), 0);
    EXPECT_EQ(g.b("NO_MOM_RST.ONE_SHOT"), 1);
    EXPECT_EQ(g.b("FRC_RSE.B_ACTION"), 0);
    const float held = g.ramp();
    g.pass();
    EXPECT_EQ(g.b("NO_MOM_RST.ONE_SHOT"), 1);
    g.pass();
    EXPECT_EQ(g.b("NO_MOM_RST.ONE_SHOT"), 0);   // two passes of 0.16 s
    g.pass(3);
    EXPECT_EQ(g.ramp(), held);
    // Raise and lower requests together: both actions reset, no move.
    g.write("COMMANDS.IN_3", 1);
    g.write("COMMANDS.IN_4", 1);
    g.pass(3);
    EXPECT_EQ(g.b("FRC_RSE.B_ACTION"), 0);
    EXPECT_EQ(g.b("FRC_LWR.B_ACTION"), 0);
    EXPECT_EQ(g.ramp(), held);
}

TEST(RnodeForcing, QualifiersAndZeroPulseTime) {
    struct Case {
        const char* what;
        int q;
        float dly;
        bool moves;
    };
    // 1 follows the request, 3 and 8 never act, 5 acts one pass per rising request; a go-to
    // with a one-shot time of 0 never starts.
    const Case cases[] = {{"N", 1, 0.32f, true}, {"L", 3, 0.32f, false}, {"P", 5, 0.32f, true},
                          {"SL", 8, 0.32f, false}, {"no pulse", 2, 0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig g;
        g.forced(true);
        g.pass(3);
        g.h.set_int(g.u + "GOTO_CMD.ACT_Q", c.q);
        g.h.set_real(g.u + "GOTO_VAL_SAMP.DLY_TIME", c.dly);
        g.h.set_real(g.u + "ENTR_SETPT.TUNE", 12.0f);
        g.write("COMMANDS.IN_5", 1);
        g.pass(4);
        EXPECT_EQ(g.h.integer(g.u + "GOTO_CMD.ACT_OUT"), c.q);
        EXPECT_EQ(g.ramp() > 4.0f, c.moves);
        if (c.q == 5) {
            EXPECT_NEAR(g.ramp(), 4.16f, 1e-6);   // one pass only
        }
    }
}

TEST(RnodeForcing, ForcingStartResetsTheEnteredValueToTheLowerLimit) {
    for (const Inst& i : {kAll[2], kAll[5]}) {
        SCOPED_TRACE(i.prefix);
        Rig g(i);
        g.forced(false);
        g.pass(3);
        g.h.set_real(g.u + "ENTR_SETPT.TUNE", 50.0f);
        g.pass();
        ASSERT_EQ(g.r("ENTR_SETPT.TUNE"), g.ao ? 20.0f : 50.0f);
        g.forced(true);
        g.pass(2);   // the fast side's flag arrives at the next frame start
        EXPECT_EQ(g.r("ENTR_SETPT.TUNE"), g.ao ? 4.0f : 0.0f);
        EXPECT_EQ(g.b("ENTR_SETPT.LIMITED"), 1);
        EXPECT_EQ(g.r("ENTR_SETPT.HI_LIM_OUT"), g.ao ? 20.0f : 100.0f);
    }
}

TEST(RnodeForcing, LatchOnlyInCalibrationModeResetWinsAndLeavingDropsIt) {
    for (const Inst& i : kAll) {
        SCOPED_TRACE(i.prefix);
        Rig g(i);
        g.pass(2);
        g.h.set_bool(g.u + "FORCE_EN.IN", true);
        g.pass();
        EXPECT_EQ(g.b("FRC_ENBL.LATCH_R"), 0);
        g.calmode(true);
        g.pass();
        EXPECT_EQ(g.b("FRC_ENBL.LATCH_R"), 1);
        g.h.set_bool(g.u + "FORCE_EN.IN", false);
        g.pass();
        EXPECT_EQ(g.b("FRC_ENBL.LATCH_R"), 1);   // held after the request returns to 0
        g.h.set_bool(g.u + "FORCE_EN.IN", true);
        g.h.set_bool(g.u + "FORCE_DIS.IN", true);
        g.pass();
        EXPECT_EQ(g.b("FRC_ENBL.LATCH_R"), 0);   // reset wins
        g.h.set_bool(g.u + "FORCE_DIS.IN", false);
        g.pass();
        ASSERT_EQ(g.b("FRC_ENBL.LATCH_R"), 1);   // the stored enable re-arms it
        g.calmode(false);
        g.pass();
        EXPECT_EQ(g.b("FRC_ENBL.LATCH_R"), 0);   // in the pass that sees calibration left
        EXPECT_EQ(g.b("NOT_INH.NOT"), 0);
    }
}

// What the function number decides, with the driver range 10 .. 90 and the sampled range at its
// stored 0 .. 100, and the forced value at 12 mA (the middle of the range in use).
TEST(RnodeConfig, FunctionNumberDecidesUseDriverRangeAndText) {
    struct Case {
        int f;
        int used_lt, disabl, enabl, as_driver_eq, driver;
        float lo, hi;
        const char* text;
    };
    const Case cases[] = {
        {0, 1, 0, 0, 0, 0, 0.0f, 100.0f, "Default"},
        {1, 0, 1, 0, 0, 0, 0.0f, 100.0f, "--- Not Used ---"},
        {2, 0, 0, 1, 0, 1, 10.0f, 90.0f, "HP Valve Demand"},
        {14, 0, 0, 1, 0, 1, 10.0f, 90.0f, "Isolated PID Dmd Output"},
        {15, 0, 0, 1, 1, 0, 0.0f, 100.0f, "spare_15"},
        {60, 0, 0, 1, 0, 0, 0.0f, 100.0f, "Spare_60"},
        {61, 0, 0, 1, 0, 0, 0.0f, 100.0f, "Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        Rig g;
        g.h.set_real(g.u + "MIN_VAL.NO", 10.0f);
        g.h.set_real(g.u + "MAX_VAL.NO", 90.0f);
        g.h.set_real(g.u + "MIN.TUNE", 0.0f);
        g.h.set_real(g.u + "MAX.TUNE", 100.0f);
        g.function(c.f);
        g.h.hold(g.u + "FORCE_SETPT.RAMP", 12.0f);
        g.pass(2);
        EXPECT_EQ(g.b("USED.LT"), c.used_lt);
        EXPECT_EQ(g.b("DISABL.B_NAME"), c.disabl);
        EXPECT_EQ(g.b("ENABL.B_NAME"), c.enabl);
        EXPECT_EQ(g.b("AS_DRIVER.EQ"), c.as_driver_eq);
        EXPECT_EQ(g.b("DRIVER_USED.AND"), c.driver);
        EXPECT_EQ(g.b("NO_DRIVER.NOT"), 1 - c.driver);
        EXPECT_EQ(g.b("ENBL_RDBK_FLT_OR.OR"), c.driver);   // the remote outputs' request defaults to 0
        EXPECT_EQ(g.r("RANGE_LOW.A_NAME"), c.lo);
        EXPECT_EQ(g.r("RANGE_HIGH.A_NAME"), c.hi);
        EXPECT_EQ(g.r("FORCED_VALUE.CALCULATE"), (c.lo + c.hi) / 2);
        EXPECT_EQ(g.h.text(g.u + "FDBK.I_TO_STR"), c.text);
        EXPECT_EQ(g.h.text(g.u + "FUNCT_STRG.S_NAME"), c.text);
        EXPECT_EQ(g.h.integer(g.u + "FUNCT_INT.I_NAME"), c.f);
    }
}

TEST(RnodeConfig, ForcedValueMapsTheForcedCurrentIntoTheRange) {
    struct Case {
        float ma, lo, hi, value;
    };
    const Case cases[] = {{4.0f, 0.0f, 100.0f, 0.0f},  {12.0f, 0.0f, 100.0f, 50.0f}, {20.0f, 0.0f, 100.0f, 100.0f},
                          {12.0f, -50.0f, 50.0f, 0.0f}, {17.0f, 7.5f, 7.5f, 7.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ma);
        Rig g;
        g.function(3);   // a driver output: the range is MIN_VAL.NO .. MAX_VAL.NO
        g.h.set_real(g.u + "MIN_VAL.NO", c.lo);
        g.h.set_real(g.u + "MAX_VAL.NO", c.hi);
        g.h.hold(g.u + "FORCE_SETPT.RAMP", c.ma);
        g.pass(2);
        EXPECT_EQ(g.r("FORCED_VALUE.CALCULATE"), c.value);
    }
}

// With the node configuration live the function and the range follow their sources at the
// sample pulse; without it they keep their stored values. Each instance has its own wizard
// default and texts.
TEST(RnodeConfig, FunctionAndRangeFollowTheirSourcesOnlyWhileTheNodeConfigurationIsLive) {
    const struct {
        Inst i;
        int wiz;
        const char* tag;
    } rows[] = {{kAll[0], 2, "JV1_AO_1"}, {kAll[1], 3, "JV1_AO_2"}, {kAll[2], 4, "JV2_AO_1"}, {kAll[3], 5, "JV2_AO_2"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.i.prefix);
        Rig g(row.i);
        g.h.hold("CNFG_VTRX.CNFG_VTRX.B_NAME", 0);
        g.pass(2);
        EXPECT_EQ(g.h.text(g.u + "TAG.S_NAME"), row.tag);
        EXPECT_EQ(g.h.text(g.u + "ENG_UNITS.S_NAME"), "Eng Units");
        EXPECT_EQ(g.h.integer(g.u + "WIZ_FUNCT.IN"), row.wiz);
        g.h.set_int(g.u + "FUNCT.IN", 7);
        g.h.set_real(g.u + "RANGE_HI.IN", 250.0f);
        g.pass(3);
        EXPECT_EQ(g.h.integer(g.u + "FUNCTION.SAMP_ITUNE"), 1);
        EXPECT_EQ(g.r("MAX.SAMP_TUNE"), 100.0f);
        g.h.hold("CNFG_VTRX.CNFG_VTRX.B_NAME", 1);
        g.pass(3);   // the pulse comes every second pass
        EXPECT_EQ(g.h.integer(g.u + "FUNCTION.SAMP_ITUNE"), 7);
        EXPECT_EQ(g.h.text(g.u + "FDBK.I_TO_STR"), "LP Valve Demand");
        EXPECT_EQ(g.b("DRIVER_USED.AND"), 1);
        EXPECT_EQ(g.r("MAX.SAMP_TUNE"), 250.0f);
        g.h.set_bool(g.u + "WIZ_ENA.IN", true);
        g.pass(3);
        EXPECT_EQ(g.h.integer(g.u + "FUNCTION.SAMP_ITUNE"), row.wiz);
    }
}

// Servo: the driver-force switch and the soft-disable gate.
TEST(RnodeServo, DriverForceSwitchAndSoftDisable) {
    for (const Inst& i : {kAll[4], kAll[5]}) {
        SCOPED_TRACE(i.prefix);
        Rig g(i);
        g.forced(false);
        g.pass(2);
        EXPECT_EQ(g.r("DRVR_FRC.A_SW"), g.ramp());
        g.h.set_bool(g.u + "DRVR_FRC.CTRL", true);
        g.h.set_real(g.u + "DRVR_FRC.NO", 107.5f);
        g.pass();
        EXPECT_EQ(g.r("DRVR_FRC.A_SW"), 107.5f);
        struct Case {
            bool cal, forced, in3;
            int out;
        };
        const Case cases[] = {{false, false, true, 0}, {true, false, true, 1}, {true, true, true, 0},
                              {true, false, false, 0}, {false, true, false, 0}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.cal << c.forced << c.in3);
            g.calmode(c.cal);
            g.forced(c.forced);
            g.h.set_bool(g.u + "SOFT_DISABLE.IN_3", c.in3);
            g.pass(2);
            EXPECT_EQ(g.b("SOFT_DISABLE.AND"), c.out);
            EXPECT_EQ(g.b("FRC_NOT.NOT"), c.forced ? 0 : 1);
            EXPECT_EQ(g.b("FORCE_ACTIVE.B_NAME"), c.forced ? 1 : 0);
        }
    }
}

// The demand path's force flag comes to the slow side at its next frame start; the gate computed
// then goes back at the frame start after that.
TEST(RnodeServo, SoftDisableFallsInTheFirstSlowPassAfterTheForceFlag) {
    Rig g(kAll[4]);
    g.calmode(true);
    g.forced(false);
    g.pass(3);
    ASSERT_EQ(g.b("SOFT_DISABLE.AND"), 1);
    g.forced(true);
    g.pass();
    EXPECT_EQ(g.b("SOFT_DISABLE.AND"), 0);
    EXPECT_EQ(g.b("FORCE_ACTIVE.B_NAME"), 1);
}

// The R80 piece of output _ub140: a readback fault counts only on a used, checked channel of a
// configured node.
TEST(RnodeConfig, ReadbackFaultEnableNeedsTheNodeConfigured) {
    struct Case {
        int node, fault, expect;
    };
    const Case cases[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.node << c.fault);
        Rig g(kAll[3]);
        g.function(5);   // a driver output: readback checked
        g.h.hold("CNFG_VTRX.JV2_ENA.B_NAME", c.node);
        g.h.hold("JV2_AIO.AO_CH2_FLT.B_SW", c.fault);
        g.pass(3);
        g.h.run_passes(R80, 1);
        EXPECT_EQ(g.b("RDBK_FLT_ENBL.AND"), c.expect);
        EXPECT_EQ(g.b("NODE_USED.B_NAME"), c.node);
    }
}

}  // namespace
