// Speed-reference inputs through the real program's sheets: the cascade controller's deadband,
// feedback and speed range; the feed-forward's rate, direct and emergency paths, limits and
// enable; the remote setpoint's kW conversion, backlash, match window and not-matched latch;
// the entered speed and load setpoints and the Modbus speed setpoint. Values other sheets
// produce are held; outside inputs are set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R40 = 3, R80 = 4, R160 = 5;

// ---- cascade controller ----

// Cascade used, span 0..100 (1 % per unit), no I/O lock, speed range 3000..4000, gains P 1,
// I 1, derivative ratio 100, deadband width as given.
void cascade_setup(LogicHarness& h, float width) {
    h.hold("IFACE_IN_CASC.USE_CASC.B_NAME", 1);
    h.hold("MASTER.IO_LOCK.B_NAME", 0);
    h.hold("AI_MUX.CASC_MAX.A_NAME", 100.0);
    h.hold("CASC_SETPT.NEG_OFFSET.A_SW", 0.0);
    h.hold("CASC_CTRL.CASC_DB_CALC.MULTIPLY", width);
    h.hold("CNFG_CASC.P.A_NAME", 1.0);
    h.hold("CNFG_CASC.I.A_NAME", 1.0);
    h.hold("CNFG_CASC.SDR.A_NAME", 100.0);
    h.hold("CASC_CTRL.MIN_CAS_SP.A_SW", 0.0);
    h.hold("CNFG_SETPT.MAX_GOV.A_NAME", 5000.0);
    h.set_real("CASC_CTRL.SPD_SP_MAX.TUNE", 4000.0f);
    h.set_real("CASC_CTRL.SPD_SP_MIN.TUNE", 3000.0f);
    h.run_passes(R160, 2);
}

// The PID sees the setpoint limited to within the width of the process value: no error inside
// the band, the error less the width outside.
TEST(Cascade, DeadbandZeroesTheErrorInsideTheWidth) {
    struct Case {
        float pv, sp, seen;
    };
    LogicHarness h;
    cascade_setup(h, 2.0f);
    EXPECT_FLOAT_EQ(h.real("CASC_CTRL.INV_MX_CAS.DIVIDE"), 1.0f);
    for (const Case c : {Case{50, 51.5f, 51.5f}, Case{50, 52, 52}, Case{50, 48, 48}, Case{50, 55, 52}, Case{50, 40, 48}}) {
        SCOPED_TRACE(testing::Message() << "pv " << c.pv << " sp " << c.sp);
        h.hold("CASC_CTRL.STOP_SW.A_SW", c.pv);
        h.hold("CASC_CTRL.PROC_SP.NO", c.sp);
        h.run_passes(R80, 2);
        EXPECT_FLOAT_EQ(h.real("CASC_CTRL.SP_MULT.MULTIPLY"), c.sp);
        EXPECT_FLOAT_EQ(h.real("CASC_CTRL.CASC_DB.A_DEADBAND"), c.seen);
    }
}

// The present speed setpoint in percent of the cascade's range is the feedback, at most 101;
// a zero range gives 1.0e34 before the limit and asks for the minimum.
TEST(Cascade, FeedbackIsTheSpeedSetpointInPercentLimitedTo101) {
    struct Case {
        float max, z_sp, fbk;
    };
    for (const Case c : {Case{4000, 3500, 50}, Case{4000, 4000, 100}, Case{4000, 4100, 101}, Case{3000, 3500, 101}}) {
        SCOPED_TRACE(testing::Message() << "max " << c.max << " speed setpoint " << c.z_sp);
        LogicHarness h;
        cascade_setup(h, 0.0f);
        h.set_real("CASC_CTRL.SPD_SP_MAX.TUNE", c.max);
        h.hold("IFACE_OUT_SPEED.Z_SETPOINT.A_NAME", c.z_sp);
        h.run_passes(R160, 3);
        EXPECT_FLOAT_EQ(h.real("CASC_CTRL.FDBK_LMT.A_MIN"), c.fbk);
        if (c.max == 3000.0f) {
            EXPECT_EQ(h.real("CASC_CTRL.FD_BCK_D.DIVIDE"), 1.0e34f);
            EXPECT_EQ(h.real("CASC_CTRL.CAS_TO_SPD.ADD"), 3000.0f);
        }
    }
}

// The range is taken from the configuration only on the re-load trigger's rising edge, limited
// to 0..20000 and kept below maximum governor; otherwise the stored values stand.
TEST(Cascade, RangeLoadsOnlyOnTheTriggersRisingEdge) {
    LogicHarness h;
    cascade_setup(h, 0.0f);
    h.hold("CNFG_CASC.SPD_SP_MAX.A_NAME", 25000.0);
    h.hold("CNFG_CASC.SPD_SP_MIN.A_NAME", 2500.0);
    h.hold("CASC_RATE.H_CASC_SET.B_SW", 0);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.real("CASC_CTRL.SPD_SP_MAX.SAMP_TUNE"), 4000.0f);
    EXPECT_EQ(h.real("CASC_CTRL.SPD_SP_MIN.SAMP_TUNE"), 3000.0f);
    h.hold("CASC_RATE.H_CASC_SET.B_SW", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("CASC_CTRL.SPD_SP_MAX.SAMP_TUNE"), 5000.0f);   // 20000 clamped to maximum governor
    EXPECT_EQ(h.real("CASC_CTRL.SPD_SP_MIN.SAMP_TUNE"), 2500.0f);
    EXPECT_EQ(h.real("CASC_CTRL.DIV_1.DIVIDE"), 25.0f);
    // The trigger held high loads nothing more: an operator's value stands.
    h.set_real("CASC_CTRL.SPD_SP_MAX.TUNE", 4500.0f);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("CASC_CTRL.SPD_SP_MAX.SAMP_TUNE"), 4500.0f);
}

// With the stored default (changes held) the range keeps its stored values through power-up.
TEST(Cascade, HeldChangesKeepTheRangeAtPowerUp) {
    LogicHarness h;
    h.hold("CASC_CTRL.MIN_CAS_SP.A_SW", 0.0);
    h.hold("CNFG_SETPT.MAX_GOV.A_NAME", 5000.0);
    h.set_real("CASC_CTRL.SPD_SP_MAX.TUNE", 3900.0f);
    h.hold("CNFG_CASC.SPD_SP_MAX.A_NAME", 4200.0);
    int triggers = 0;
    for (int k = 0; k < 40; ++k) {
        h.run_passes(R160, 1);
        triggers += h.boolean("CASC_RATE.H_CASC_SET.B_SW");
    }
    EXPECT_EQ(triggers, 0);
    EXPECT_EQ(h.real("CASC_CTRL.SPD_SP_MAX.TUNE"), 3900.0f);
}

// Limit mode 0: the threshold tunable does not change the output.
TEST(Cascade, ThresholdHasNoEffect) {
    float out[2] = {};
    const float thresh[2] = {100.0f, 0.0f};
    for (int k = 0; k < 2; ++k) {
        LogicHarness h;
        // The speed setpoint from power-up on: its one-pass delay is the cascade's feedback.
        h.hold("SPDC.SPD_REF.A_SW", 3500.0);
        cascade_setup(h, 0.0f);
        h.hold("IFACE_OUT_SPEED.CASCADE_ENABLED.B_NAME", 1);
        h.set_real("CASC_CTRL.CASC_PID.THRESH", thresh[k]);
        h.hold("CASC_CTRL.STOP_SW.A_SW", 40.0);
        h.hold("CASC_CTRL.PROC_SP.NO", 60.0);
        h.run_passes(R80, 30);
        out[k] = h.real("CASC_CTRL.CASC_PID.PID_2");
    }
    EXPECT_GT(out[0], 50.0f);
    EXPECT_EQ(out[0], out[1]);
}

// ---- feed-forward ----

// No shutdown, stop step, overspeed test, failed signal or cascade-only inhibit.
void no_ff_inhibits(LogicHarness& h) {
    for (const char* n : {"SHUTDOWNS.ANY_SD.B_NAME", "SHUTDOWNS.SD_ONESHOT.ONE_SHOT", "SPDC.Z01_STEP.SFC_STEP",
                          "SPDC.A10_STEP.SFC_STEP", "SPDC.EM_MINGOV.AND", "IFACE_OUT_SPEED.OSPD_TEST_EN.B_NAME",
                          "AI_MUX.SPD_FF_FLT.B_NAME", "CNFG_OPERATE.FF_CASCADE_ONLY.B_NAME", "SPDC.SR__LT_MNG.NOT"})
        h.hold(n, 0);
}

// Configured (rate or direct as given), start sequence complete, no inhibits, the speed
// reference at 3000 between 2000 and 4000, the signal as given; enabled by the operator.
void forward_setup(LogicHarness& h, bool direct, double signal) {
    h.hold("CNFG_OPERATE.FF_AND_MECH.AND", 1);
    h.hold("CNFG_OPERATE.DIRECT_FEED_FWD.B_NAME", direct ? 1 : 0);
    h.hold("SPDC.A08_STEP.SFC_STEP", 1);
    h.hold("SPDC.SR__LT_MNG.NOT", 0);
    no_ff_inhibits(h);
    h.hold("IFACE_OUT_SPEED.SPD_REF.A_NAME", 3000.0);
    h.hold("CNFG_SETPT.MIN_GOV.A_NAME", 2000.0);
    h.hold("IFACE_IN_SPEED.MAX_GOV.A_NAME", 4000.0);
    h.hold("AI_MUX.SPD_FEED_FWD_PCT.A_NAME", signal);
    h.run_passes(R80, 60);   // the input lag settles before the feed-forward becomes active
    h.set_bool("IFACE_IN_LOAD.FORWARD_EN.IN", true);
    h.run_passes(R80, 2);
    h.set_bool("IFACE_IN_LOAD.FORWARD_EN.IN", false);
    h.run_passes(R80, 100);
}

// A 50 -> 60 % step jumps the rate offset toward +10 and decays with the 180 s lag; the
// applied offset is the rate offset less the 0.1 deadband.
TEST(FeedForward, RateStepJumpsAndDecaysLessTheDeadband) {
    LogicHarness h;
    forward_setup(h, false, 50.0);
    ASSERT_EQ(h.boolean("FORWARD_EN.ACTIVE.B_ACTION"), 1);
    EXPECT_NEAR(h.real("FORWARD.ADD_B.ADD"), 0.0f, 0.05f);
    h.hold("AI_MUX.SPD_FEED_FWD_PCT.A_NAME", 60.0);
    h.run_passes(R80, 50);   // 4 s: the input lag has settled, the slow lag has barely moved
    const float rate = h.real("FORWARD.ADD_B.ADD");
    EXPECT_GT(rate, 9.6f);
    EXPECT_LT(rate, 10.0f);
    EXPECT_NEAR(h.real("FORWARD.LIM_DCPL.A_LIMITER"), rate - 0.1f, 0.05f);
    EXPECT_NEAR(h.real("FORWARD.SW_DPC_FW.A_SW"), rate - 0.1f, 0.05f);
    h.run_passes(R80, 500);   // 40 s more
    EXPECT_NEAR(h.real("FORWARD.ADD_B.ADD"), 10.0f * std::exp(-(40.0f + 4.0f) / 180.0f), 0.2f);
}

// Direct at 25 %: -100 + 0.25 x 200 = -50, -49.9 after the deadband; a reference 20 below
// maximum governor limits a +50 offset to +20; below minimum governor no negative offset.
TEST(FeedForward, DirectOffsetDeadbandAndGovernorLimit) {
    struct Case {
        double signal, spd_ref;
        float direct, applied;
    };
    for (const Case c : {Case{25, 3000, -50.0f, -49.9f}, Case{75, 3980, 50.0f, 20.0f}, Case{10, 2030, -80.0f, -30.0f},
                         Case{25, 1990, -50.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal << " reference " << c.spd_ref);
        LogicHarness h;
        forward_setup(h, true, c.signal);
        h.hold("IFACE_OUT_SPEED.SPD_REF.A_NAME", c.spd_ref);
        h.run_passes(R80, 10);
        EXPECT_NEAR(h.real("FORWARD.DIRECT.A_SW"), c.direct, 1e-3);
        EXPECT_NEAR(h.real("FORWARD.LIM_DCPL.A_LIMITER"), c.applied, 1e-3);
    }
}

// Emergency armed, fast-minus-slow signal 15 % (threshold 10, span 90): target 300 x 5/90;
// disarmed it falls at the configured rate.
TEST(FeedForward, EmergencyOffsetAndItsRate) {
    LogicHarness h;
    h.hold("CNFG_OPERATE.USE_EMERGENCY_FF.B_NAME", 1);
    h.hold("CNFG_OPERATE.EFF_MAX_SPD_RATE.A_NAME", 100.0);   // 4 per 40 ms pass
    forward_setup(h, false, 0.0);
    ASSERT_EQ(h.boolean("FORWARD_EN.EMERGCY_EN.AND"), 1);
    h.hold("FORWARD.LAG_EMER.A_NAME", 1.0e7);   // the slow lag stands still
    h.run_passes(R80, 2);
    h.hold("AI_MUX.SPD_FEED_FWD_PCT.A_NAME", 15.0);
    h.run_passes(R40, 200);
    EXPECT_NEAR(h.real("FORWARD.SUB2_VLV.SUBTRACT"), 15.0f, 0.01f);
    EXPECT_NEAR(h.real("FORWARD.LIM_ACTION.A_LIMITER"), 5.0f / 90.0f, 1e-3);
    EXPECT_NEAR(h.real("FORWARD.RAT_LIM.RATE_LIMIT"), 300.0f * 5.0f / 90.0f, 0.05f);
    h.hold("SPDC.A08_STEP.SFC_STEP", 0);   // disarms; the offset falls by at most 4 per pass
    float prev = h.real("FORWARD.RAT_LIM.RATE_LIMIT");
    float largest = 0.0f;
    for (int k = 0; k < 12; ++k) {
        h.run_passes(R40, 1);
        const float now = h.real("FORWARD.RAT_LIM.RATE_LIMIT");
        largest = std::max(largest, prev - now);
        prev = now;
    }
    EXPECT_NEAR(largest, 4.0f, 1e-3);
    EXPECT_EQ(prev, 0.0f);
}

// Contact pulses are ignored in remote mode; a new closing after remote mode ends enables.
TEST(FeedForward, ContactInRemoteModeGivesNoPulse) {
    LogicHarness h;
    h.hold("CNFG_OPERATE.FF_AND_MECH.AND", 1);
    no_ff_inhibits(h);
    h.hold("REMOTE.REMOTE.B_NAME", 1);
    h.run_passes(R160, 2);
    h.hold("BI_MUX.FEED_FWD_ENBL_CONT.B_NAME", 1);
    h.run_passes(R80, 5);
    EXPECT_EQ(h.boolean("FORWARD_EN.ENABLED.LATCH_R"), 0);
    h.hold("BI_MUX.FEED_FWD_ENBL_CONT.B_NAME", 0);
    h.hold("REMOTE.REMOTE.B_NAME", 0);
    h.run_passes(R160, 2);
    h.hold("BI_MUX.FEED_FWD_ENBL_CONT.B_NAME", 1);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("FORWARD_EN.ENABLED.LATCH_R"), 1);
}

// Not configured: enable requests and a signal leave the feature at its start values.
TEST(FeedForward, NotConfiguredKeepsZero) {
    LogicHarness h;
    h.hold("SPDC.A08_STEP.SFC_STEP", 1);
    h.hold("AI_MUX.SPD_FEED_FWD_PCT.A_NAME", 80.0);
    h.set_bool("IFACE_IN_LOAD.FORWARD_EN.IN", true);
    h.hold("BI_MUX.FEED_FWD_ENBL_CONT.B_NAME", 1);
    h.run_passes(R80, 40);
    EXPECT_EQ(h.boolean("FORWARD_EN.ENABLED.LATCH_R"), 0);
    EXPECT_EQ(h.boolean("FORWARD_EN.ACTIVE.B_ACTION"), 0);
    EXPECT_EQ(h.real("FORWARD.LIM_DCPL.A_LIMITER"), 0.0f);
    EXPECT_EQ(h.real("FORWARD.SW_DPC_FW.A_SW"), 0.0f);
}

// Leaving A08 drops ACTIVE and the offset without the stop pulse; a disable inside A08 gives
// the 1 s pulse (13 passes).
TEST(FeedForward, StopPulseOnlyInsideStepA08) {
    struct Case {
        const char* how;
        int pulses;
    };
    for (const Case c : {Case{"leave A08", 0}, Case{"disable", 13}}) {
        SCOPED_TRACE(c.how);
        LogicHarness h;
        forward_setup(h, true, 75.0);
        ASSERT_EQ(h.boolean("FORWARD_EN.ACTIVE.B_ACTION"), 1);
        ASSERT_NE(h.real("FORWARD.SW_DPC_FW.A_SW"), 0.0f);
        if (c.pulses == 0) h.hold("SPDC.A08_STEP.SFC_STEP", 0);
        else h.set_bool("IFACE_IN_LOAD.FORWARD_DIS.IN", true);
        int pulses = 0;
        for (int k = 0; k < 30; ++k) {
            h.run_passes(R80, 1);
            pulses += h.boolean("FORWARD_EN.OFF_PLS.AND");
        }
        EXPECT_EQ(h.boolean("FORWARD_EN.ACTIVE.B_ACTION"), 0);
        EXPECT_EQ(h.real("FORWARD.SW_DPC_FW.A_SW"), 0.0f);
        EXPECT_EQ(pulses, c.pulses);
    }
}

// ---- remote speed/load setpoint ----

void remote_selected(LogicHarness& h, double remote, double ref) {
    h.hold("SPDC.RMT_SPD_KW_SW.A_SW", remote);
    h.hold("SPDC.SPEED_REF.RAMP", ref);
    h.hold("REMOTE.REM_SEL_SW.B_SW", 1);
}

// 3600 rpm with 0.0005: the window 3598.2 .. 3601.8, both edges matched.
TEST(Remote, MatchWindowIncludesItsEdges) {
    LogicHarness h;
    remote_selected(h, 3600.0, 3600.0);
    h.run_passes(R80, 2);
    const float hi = h.real("REMOTE.HI_MATCH.ADD"), lo = h.real("REMOTE.LO_MATCH.SUBTRACT");
    EXPECT_NEAR(hi, 3601.8f, 1e-3);
    EXPECT_NEAR(lo, 3598.2f, 1e-3);
    struct Case {
        float ref;
        int in;
    };
    for (const Case c : {Case{hi, 1}, Case{lo, 1}, Case{3600.0f, 1}, Case{std::nextafter(hi, 5000.0f), 0},
                         Case{std::nextafter(lo, 0.0f), 0}}) {
        SCOPED_TRACE(testing::Message() << "reference " << c.ref);
        h.hold("SPDC.SPEED_REF.RAMP", c.ref);
        h.run_passes(R80, 2);
        EXPECT_EQ(h.boolean("REMOTE.IN_CNTRL.AND"), c.in);
    }
}

// Selected inside the window: the not-matched latch lasts the 13 passes of the pulse; selected
// outside it lasts until the pass after the match; deselection clears it at once.
TEST(Remote, NotMatchedLatch) {
    LogicHarness h;
    remote_selected(h, 3600.0, 3600.0);
    h.hold("REMOTE.REM_SEL_SW.B_SW", 0);
    h.run_passes(R80, 20);
    h.hold("REMOTE.REM_SEL_SW.B_SW", 1);
    int passes = 0;
    for (int k = 0; k < 30; ++k) {
        h.run_passes(R80, 1);
        passes += h.boolean("REMOTE.N_MTCH_RTE.LATCH");
    }
    EXPECT_EQ(passes, 13);

    h.hold("REMOTE.REM_SEL_SW.B_SW", 0);
    h.hold("SPDC.SPEED_REF.RAMP", 3000.0);
    h.run_passes(R80, 20);
    h.hold("REMOTE.REM_SEL_SW.B_SW", 1);
    h.run_passes(R80, 30);
    EXPECT_EQ(h.boolean("REMOTE.N_MTCH_RTE.LATCH"), 1);
    h.hold("SPDC.SPEED_REF.RAMP", 3600.0);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("REMOTE.N_MTCH_RTE.LATCH"), 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("REMOTE.N_MTCH_RTE.LATCH"), 0);
    h.hold("SPDC.SPEED_REF.RAMP", 3000.0);
    h.hold("REMOTE.REM_SEL_SW.B_SW", 0);
    h.run_passes(R80, 20);
    h.hold("REMOTE.REM_SEL_SW.B_SW", 1);
    h.run_passes(R80, 20);
    ASSERT_EQ(h.boolean("REMOTE.N_MTCH_RTE.LATCH"), 1);
    h.hold("REMOTE.REM_SEL_SW.B_SW", 0);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("REMOTE.N_MTCH_RTE.LATCH"), 0);
}

// Backlash 2: settled at 3000 from below, 3001 and back leave it, 3005 pulls it to 3003; not
// configured, the path freezes.
TEST(Remote, BacklashAndFreeze) {
    LogicHarness h;
    h.hold("IFACE_IN_SPEED.USE_RMT_SPD_SP.B_NAME", 1);
    h.hold("IFACE_IN_SPEED.RMT_SPD_LAGTAU.A_NAME", 0.0);
    h.hold("IFACE_IN_SPEED.RMT_SPD_DB.A_NAME", 2.0);
    struct Case {
        double in;
        float out;
    };
    for (const Case c : {Case{3002, 3000}, Case{3001, 3000}, Case{3002, 3000}, Case{3005, 3003}}) {
        SCOPED_TRACE(testing::Message() << "remote " << c.in);
        h.hold("RMT_SETPT.A_LIMITER.A_LIMITER", c.in);
        h.run_passes(R80, 80);
        EXPECT_NEAR(h.real("RMT_SETPT.RMT_DEAD.A_DEADBAND"), c.out, 1e-3);
    }
    h.hold("IFACE_IN_SPEED.USE_RMT_SPD_SP.B_NAME", 0);
    h.run_passes(R160, 2);
    h.hold("RMT_SETPT.A_LIMITER.A_LIMITER", 3500.0);
    h.run_passes(R80, 40);
    EXPECT_NEAR(h.real("RMT_SETPT.LAG.LAG_2"), 3005.0f, 1e-3);
    EXPECT_NEAR(h.real("RMT_SETPT.RMT_DEAD.A_DEADBAND"), 3003.0f, 1e-3);
}

// The remote load as a speed: never below rated, limited to the kW range.
TEST(Remote, LoadFractionToSpeed) {
    struct Case {
        double fraction;
        float speed;
    };
    LogicHarness h;
    h.hold("RMT_SETPT.RPM_RANGE.MULTIPLY", 180.0);
    h.hold("IFACE_IN_SPEED.RATED_SPD_USED.A_NAME", 3600.0);
    h.hold("RMT_SETPT.MIN_KW_RPM.ADD", 3550.0);
    h.hold("RMT_SETPT.MAX_KW_RPM.ADD", 3780.0);
    for (const Case c : {Case{-0.2, 3600}, Case{0.5, 3690}, Case{2.0, 3780}}) {
        SCOPED_TRACE(testing::Message() << "fraction " << c.fraction);
        h.hold("RMT_SETPT.A_MIN.A_MIN", c.fraction);
        h.run_passes(R80, 2);
        EXPECT_FLOAT_EQ(h.real("RMT_SETPT.RMT_KW_SP.A_LIMITER"), c.speed);
        EXPECT_GE(h.real("RMT_SETPT.A_MAX.A_MAX"), 0.0f);
    }
}

// Both rates in rpm per second: a load rate r kW/s is r x RPM_RANGE / MAX_LOAD; a maximum load
// of 0 gives the quotients 1.0e34, the rate that quotient times the range.
TEST(Remote, RatesInRpmPerSecond) {
    struct Case {
        int kw;
        double max_load;
        float rate, not_matched;
    };
    for (const Case c : {Case{1, 10000, 0.9f, 0.27f}, Case{0, 10000, 50.0f, 15.0f}, Case{1, 0, 1.8e36f, 1.0e34f}}) {
        SCOPED_TRACE(testing::Message() << "kw " << c.kw << " max load " << c.max_load);
        LogicHarness h;
        h.hold("IFACE_IN_SPEED.USE_RMT_KW_SP.B_NAME", c.kw);
        h.hold("RMT_SETPT.RPM_RANGE.MULTIPLY", 180.0);
        h.hold("IFACE_IN_SPEED.MAX_LOAD.A_NAME", c.max_load);
        h.hold("CNFG_SETPT.RMT_KW_SP_MAX_RT.A_NAME", 50.0);
        h.hold("CNFG_SETPT.RMT_SPD_SP_MAX_RT.A_NAME", 50.0);
        h.run_passes(R160, 2);
        EXPECT_FLOAT_EQ(h.real("REMOTE.RMT_RATE_SW.A_SW"), c.rate);
        EXPECT_FLOAT_EQ(h.real("REMOTE.RMT_N_MTCH_RATE.A_SW"), c.not_matched);
    }
}

// ---- entered speed and load ----

// Entry permitted, no cancels, idle 1000, maximum governor 4000, droop 5 % of 3600 rated
// (180 rpm for full load), percent droop, the reference not on the target.
void entry_setup(LogicHarness& h) {
    h.hold("REMOTE.NOT_ENTR.NOT", 0);
    h.hold("SPDC.SPEED_REF.P_LIM_12", 0);
    h.hold("IFACE_IN_SPEED.IDLE_1.A_NAME", 1000.0);
    h.hold("IFACE_IN_SPEED.MIN_GOV.A_NAME", 3000.0);
    h.hold("IFACE_IN_SPEED.MAX_GOV.A_NAME", 4000.0);
    h.hold("DROOP_SEL.DROOP_SETPOINT.RAMP", 5.0);
    h.hold("DROOP.RATED_USED.MULTIPLY", 3600.0);
    h.hold("IFACE_IN_SPEED.RATED_SPD_USED.A_NAME", 3600.0);
    h.hold("IFACE_IN_SPEED.MAX_LOAD.A_NAME", 10000.0);
    h.hold("SPDC.LOWER_LOAD_PCT.A_SW", 0.0);
    h.hold("SPDC.LOWER_LOAD.A_SW", 0.0);
    h.hold("DROOP.KW_DROOP.AND", 0);
    for (const char* n : {"IFACE_IN_SPEED.NOT_DROOP_CTRL.B_NAME", "SPDC.NO_IDLE.AND", "SPDC.A08_STEP.SFC_STEP",
                          "SPDC.A09_STEP.SFC_STEP", "SPDC.A10_STEP.SFC_STEP", "SPD_R_L.RSE_LWR.OR", "SPDC.OR_OSPD.OR",
                          "SHUTDOWNS.ANY_SD.B_NAME", "SPDC.Z01_STEP.SFC_STEP", "SPDC.EMERG_MIN.OR",
                          "IDLE_RTD.IDL_OR_RTD.OR", "RMT_ENBL.ENBL_AUTO.AND", "IFACE_IN_SPEED.MOD_LINK_ALARM.B_NAME"})
        h.hold(n, 0);
    h.run_passes(R160, 3);
}

// A band's ends are inside it (invalid); idle and maximum governor are valid limits.
TEST(Entry, SpeedValidityAtBandEndsAndLimits) {
    struct Case {
        float sp;
        int invalid;
    };
    for (const Case c : {Case{2000, 1}, Case{2300, 1}, Case{1000, 0}, Case{4000, 0}, Case{999, 1}, Case{4001, 1},
                         Case{2500, 0}}) {
        SCOPED_TRACE(testing::Message() << "entered " << c.sp);
        LogicHarness h;
        entry_setup(h);
        h.hold("CNFG_SETPT.CRIT_SPD_1_MAX.A_NAME", 2300.0);
        h.hold("IFACE_IN_START.SET_LOW1.A_NAME", 2000.0);
        h.hold("CNFG_CHECK.CRIT_BAND1.B_NAME", 1);
        h.set_real("ENTR_SETPT.ENTR_SETPT.TUNE", c.sp);
        h.run_passes(R160, 3);
        EXPECT_EQ(h.boolean("ENTR_SETPT.INVALID_SP.OR"), c.invalid);
    }
}

void go(LogicHarness& h, const std::string& cmd) {
    h.set_bool(cmd, true);
    h.run_passes(R160, 1);
}

// Load and speed go-to in one pass: the load is offered; each start pulse cancels the other
// latch in the next pass.
TEST(Entry, LoadAndSpeedGoToInOnePass) {
    LogicHarness h;
    entry_setup(h);
    h.set_real("ENTR_SETPT.ENTR_SETPT.TUNE", 3500.0f);
    h.set_real("ENTR_LOAD_SP.ENTR_LOAD_SP.TUNE", 50.0f);
    h.run_passes(R160, 2);
    h.set_bool("IFACE_IN_SPEED.GOTO_LOAD_SP.IN", true);
    go(h, "IFACE_IN_SPEED.GOTO_ENTR_SP.IN");
    EXPECT_EQ(h.boolean("ENTR_LOAD_SP.GOTO_LOAD_SP.LATCH_R"), 1);
    EXPECT_EQ(h.boolean("ENTR_SETPT.H_SER_LAT.LATCH_R"), 1);
    EXPECT_EQ(h.integer("MOD_SPD_SP.ENTRD_MUX.INT_SEL"), 4);
    EXPECT_FLOAT_EQ(h.real("MOD_SPD_SP.ENTRD_MUX.A_MUX_HSS"), 3690.0f);   // 3600 + 50 % of 180
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("ENTR_LOAD_SP.GOTO_LOAD_SP.LATCH_R"), 0);
    EXPECT_EQ(h.boolean("ENTR_SETPT.H_SER_LAT.LATCH_R"), 0);
}

// A held load command keeps the go-to past arrival; releasing it lets arrival end it.
TEST(Entry, HeldLoadCommandKeepsTheGoToPastArrival) {
    LogicHarness h;
    entry_setup(h);
    h.set_real("ENTR_LOAD_SP.ENTR_LOAD_SP.TUNE", 50.0f);
    h.run_passes(R160, 2);
    go(h, "IFACE_IN_SPEED.GOTO_LOAD_SP.IN");
    ASSERT_EQ(h.boolean("ENTR_LOAD_SP.GOTO_LOAD_SP.LATCH_R"), 1);
    h.hold("SPDC.SPEED_REF.P_LIM_12", 1);
    h.run_passes(R160, 5);
    EXPECT_EQ(h.boolean("ENTR_LOAD_SP.ENTR_MTCHD.AND"), 0);
    EXPECT_EQ(h.boolean("ENTR_LOAD_SP.GOTO_LOAD_SP.LATCH_R"), 1);
    h.set_bool("IFACE_IN_SPEED.GOTO_LOAD_SP.IN", false);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("ENTR_LOAD_SP.ENTR_MTCHD.AND"), 1);
    EXPECT_EQ(h.boolean("ENTR_LOAD_SP.GOTO_LOAD_SP.LATCH_R"), 0);
}

// Percent to kW droop: the entry becomes the present load in kW, go-tos end, none starts.
TEST(Entry, DroopTypeChangeReExpressesTheLoadAndCancels) {
    LogicHarness h;
    entry_setup(h);
    h.hold("IFACE_OUT_SPEED.SPEED_REF.A_NAME", 3690.0);   // half load
    h.set_real("ENTR_LOAD_SP.ENTR_LOAD_SP.TUNE", 80.0f);
    h.run_passes(R160, 2);
    go(h, "IFACE_IN_SPEED.GOTO_LOAD_SP.IN");
    h.set_bool("IFACE_IN_SPEED.GOTO_LOAD_SP.IN", false);
    h.run_passes(R160, 5);
    ASSERT_EQ(h.boolean("ENTR_LOAD_SP.GOTO_LOAD_SP.LATCH_R"), 1);
    h.hold("DROOP.KW_DROOP.AND", 1);
    int changes = 0, starts = 0;
    for (int k = 0; k < 10; ++k) {
        h.run_passes(R160, 1);
        changes += h.boolean("ENTR_LOAD_SP.DROOP_CHANGE_OS.ONE_SHOT");
        starts += h.boolean("ENTR_LOAD_SP.LOAD_ENTRD_PULSE.B_ACTION") + h.boolean("ENTR_SETPT.DIRECT_ENT.B_ACTION");
    }
    EXPECT_EQ(changes, 2);   // 0.32 s
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(h.boolean("ENTR_LOAD_SP.GOTO_LOAD_SP.LATCH_R"), 0);
    EXPECT_FLOAT_EQ(h.real("ENTR_LOAD_SP.ENTR_LOAD_SP.TUNE"), 5000.0f);
}

// The Modbus speed is compared unclamped with the held value, which is clamped.
TEST(Entry, ModbusSpeedComparedUnclampedHeldClamped) {
    LogicHarness h;
    entry_setup(h);
    h.hold("RMT_LOCAL.ANY_MOD_EN.OR", 1);
    h.hold("MOD_SPD_SP.SMPL_M1.OR", 0);
    h.hold("MOD.MOD1.AW_V_1", 25000.0);
    h.run_passes(R160, 3);
    h.hold("MOD_SPD_SP.SMPL_M1.OR", 1);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.real("MOD_SPD_SP.M1_SMP_TUN.SAMP_TUNE"), 20000.0f);
    EXPECT_EQ(h.boolean("MOD_SPD_SP.M1_EQUAL.A_EQUAL"), 0);
    EXPECT_EQ(h.boolean("MOD_SPD_SP.M1_CHANGED.NOR"), 1);
    EXPECT_EQ(h.real("MOD_SPD_SP.M1_SP.A_LIMITER"), 4000.0f);
}

// The 0.2 s one-shots and the 0.32 s droop-change pulse last two 160 ms passes.
TEST(Entry, ShortPulsesLastTwoPasses) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case c : {Case{"IDLE_RTD.IDL_OR_RTD.OR", "ENTR_SETPT.IDL_RTD_OS.ONE_SHOT"},
                         Case{"RMT_ENBL.ENBL_AUTO.AND", "ENTR_SETPT.AUTO_ST_OS.ONE_SHOT"},
                         Case{"DROOP.KW_DROOP.AND", "ENTR_LOAD_SP.DROOP_CHANGE_OS.ONE_SHOT"}}) {
        SCOPED_TRACE(c.out);
        LogicHarness h;
        entry_setup(h);
        h.run_passes(R160, 5);
        h.hold(c.in, 1);
        int passes = 0;
        for (int k = 0; k < 8; ++k) {
            h.run_passes(R160, 1);
            passes += h.boolean(c.out);
        }
        EXPECT_EQ(passes, 2);
    }
}

// Start-up with the defaults: no go-to, pulse or latch is left set.
TEST(SpeedReferenceInputs, NothingLatchesAtStartUp) {
    LogicHarness h;
    h.run_passes(R160, 20);
    for (const char* n : {"ENTR_SETPT.H_SER_LAT.LATCH_R", "ENTR_LOAD_SP.GOTO_LOAD_SP.LATCH_R",
                          "MOD_SPD_SP.GOTO_M1_SP.LATCH_R", "REMOTE.N_MTCH_RTE.LATCH", "FORWARD_EN.ENABLED.LATCH_R",
                          "FORWARD_EN.ACTIVE.B_ACTION", "FORWARD_EN.OFF_PLS.AND", "RMT_ENBL.DLY_RMT_KW.DELAY"})
        EXPECT_EQ(h.boolean(n), 0) << n;
}

}  // namespace
