// The entered speed setpoint's critical bands (inclusive ends, the rejection pulse and its
// delayed flag, the entry enable outside overspeed) and the exhaust controller's settings of the
// same 160 ms chunk (input range halves and failed-input value, whole-percent adjustment, the
// accepted derivative ratio), run through the real application's sheets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "appgen/sheets/IFACE_IN_EXH.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R160 = 5;

// Band 1 from 2000 to 2300, the entered setpoint as given.
void band1(LogicHarness& h, int enabled, float sp) {
    h.hold("CNFG_SETPT.CRIT_SPD_1_MAX.A_NAME", 2300.0);
    h.hold("IFACE_IN_START.SET_LOW1.A_NAME", 2000.0);
    h.hold("CNFG_CHECK.CRIT_BAND1.B_NAME", enabled);
    h.hold("ENTR_SETPT.ENTR_SETPT.SAMP_TUNE", sp);
}

TEST(CriticalBands, BothEndsAreInTheBand) {
    struct Case {
        int enabled;
        float sp;
        int in_band;
    };
    for (const Case c : {Case{1, 2000.0f, 1}, Case{1, 2300.0f, 1}, Case{1, 2150.0f, 1}, Case{1, 1999.9f, 0},
                         Case{1, 2300.1f, 0}, Case{0, 2150.0f, 0}, Case{0, 2000.0f, 0}}) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " sp " << c.sp);
        LogicHarness h;
        band1(h, c.enabled, c.sp);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("ENTR_SETPT.CRIT_BND_1.AND"), c.in_band);
        EXPECT_EQ(h.boolean("ENTR_SETPT.CRIT_BAND.OR"), c.in_band);
        EXPECT_EQ(h.boolean("ENTR_SETPT.HIGH_LIM_1.A_EQUAL"), c.sp == 2300.0f ? 1 : 0);
        EXPECT_EQ(h.boolean("ENTR_SETPT.LOW_LIM_1.A_EQUAL"), c.sp == 2000.0f ? 1 : 0);
    }
}

// A setpoint that is not a number leaves the band compares as they were.
TEST(CriticalBands, UnorderedSetpointHoldsTheCompares) {
    LogicHarness h;
    band1(h, 1, 2100.0f);
    h.run_passes(R160, 2);
    ASSERT_EQ(h.boolean("ENTR_SETPT.CRIT_BND_1.AND"), 1);
    h.hold("ENTR_SETPT.ENTR_SETPT.SAMP_TUNE", std::numeric_limits<float>::quiet_NaN());
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("ENTR_SETPT.CRIT_BND_1.AND"), 1);
    EXPECT_EQ(h.boolean("ENTR_SETPT.HIGH_LIM_1.A_EQUAL"), 0);
}

// A setpoint entering a band in pass n: one pulse of 19 passes from pass n + 1, the delayed
// flag from the pulse's 11th pass to its end, the entry cancelled meanwhile.
TEST(CriticalBands, OnePulseAndItsDelayedFlag) {
    LogicHarness h;
    band1(h, 1, 1500.0f);
    h.run_passes(R160, 3);
    h.hold("ENTR_SETPT.ENTR_SETPT.SAMP_TUNE", 2100.0);
    h.run_passes(R160, 1);   // pass n
    EXPECT_EQ(h.boolean("ENTR_SETPT.CRIT_BAND.OR"), 1);
    EXPECT_EQ(h.boolean("ENTR_SETPT.CRITPLS.ONE_SHOT"), 0);
    int pulse = 0, first_entered = 0, entered = 0, cancel = 0;
    for (int k = 1; k <= 40; ++k) {
        h.run_passes(R160, 1);
        if (h.boolean("ENTR_SETPT.CRITPLS.ONE_SHOT")) {
            ++pulse;
            EXPECT_EQ(pulse, k) << "one pulse from the next pass";
        }
        if (h.boolean("ENTR_SETPT.CRIT_ENTRD.DELAY")) {
            if (!first_entered) first_entered = pulse;
            ++entered;
        }
        cancel += h.boolean("ENTR_SETPT.H_SER_DIS.OR");
    }
    EXPECT_EQ(pulse, 19);
    EXPECT_EQ(first_entered, 11);
    EXPECT_EQ(entered, 9);
    EXPECT_EQ(cancel, 40);   // the setpoint stays in the band: the previous pass's flag cancels
    EXPECT_EQ(h.boolean("ENTR_SETPT.MOD_DIS.OR"), 1);
    EXPECT_EQ(h.boolean("ENTR_SETPT.SER_DIS_Z.ZMINUS1_B"), 1);
}

TEST(EntryEnable, WithdrawnDuringOverspeed) {
    struct Case {
        int ospd, load_goto;
        int enabled;
    };
    for (const Case c : {Case{0, 1, 1}, Case{1, 1, 0}, Case{0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "overspeed " << c.ospd << " go-to " << c.load_goto);
        LogicHarness h;
        h.hold("SPDC.OR_OSPD.OR", c.ospd);
        // Entry permitted, the reference not on a target, no droop change: no other cancel.
        for (const char* n : {"REMOTE.NOT_ENTR.NOT", "ENTR_SETPT.ENTR_MTCHD.AND", "ENTR_LOAD_SP.DROOP_CHANGE_OS.ONE_SHOT"})
            h.hold(n, 0);
        h.hold("ENTR_LOAD_SP.GOTO_LOAD_SP.LATCH_R", c.load_goto);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("ENTR_SETPT.ENBL_ENTR.OR"), c.load_goto);
        EXPECT_EQ(h.boolean("ENTR_SETPT.IN_OVRSPD.B_SW"), c.enabled);
        EXPECT_EQ(h.boolean("ENTR_SETPT.H_SER_DIS.OR"), c.ospd);
    }
}

// The sampled entered setpoint follows only in a pass of the go-to pulse; the Modbus go-to latch
// is set by its pulse and reset, first, by the previous pass's reset request.
TEST(EntryEnable, SampledSetpointAndModbusLatch) {
    LogicHarness h;
    h.hold("ENTR_SETPT.ENTR_SETPT.SAMP_TUNE", 3000.0);
    h.hold("ENTR_SETPT.H_SER_OK.ONE_SHOT", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("ENTR_SETPT.ENTR_SETPT_A_SW.A_SW"), 3000.0f);
    h.hold("ENTR_SETPT.H_SER_OK.ONE_SHOT", 0);
    h.hold("ENTR_SETPT.ENTR_SETPT.SAMP_TUNE", 3500.0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("ENTR_SETPT.ENTR_SETPT_A_SW.A_SW"), 3000.0f);
    EXPECT_EQ(h.real("ENTR_SETPT.ENTR_SETPT_Z.ZMINUS1"), 3000.0f);

    h.hold("MOD_SPD_SP.M1_PLS.ONE_SHOT", 1);
    h.hold("MOD_SPD_SP.RST_M1.OR", 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("MOD_SPD_SP.GOTO_M1_SP.LATCH_R"), 1);
    EXPECT_EQ(h.boolean("ENTR_SETPT.MOD_DIS.OR"), 1);
    h.hold("MOD_SPD_SP.M1_PLS.ONE_SHOT", 0);
    h.hold("MOD_SPD_SP.RST_M1.OR", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("MOD_SPD_SP.GOTO_M1_SP.LATCH_R"), 1);   // the request of the previous pass
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("MOD_SPD_SP.GOTO_M1_SP.LATCH_R"), 0);
}

// An entered setpoint that stays invalid for the delay sets the limited flag.
TEST(EntryEnable, LimitedAfterItsDelay) {
    LogicHarness h;
    h.hold("ENTR_SETPT.INVALID_SP.OR", 1);
    int passes = 0;
    while (!h.boolean("ENTR_SETPT.LIMITED.DELAY") && passes < 100) {
        h.run_passes(R160, 1);
        ++passes;
    }
    EXPECT_EQ(passes, 20);   // 3 s in 160 ms passes, flagged in the pass after the timer reaches it
    EXPECT_EQ(h.boolean("ENTR_SETPT.SAMPLE_Z.ZMINUS1_B"), 1);   // loaded for the next pass
}

// Input range halves, span and failed-input value; they keep their values while the exhaust
// input is not used.
TEST(ExhaustSettings, RangeHalvesAndFailedInputValue) {
    struct Case {
        float lo;
        int inverted;
        float offset, minsp, exh_max, failed;
    };
    for (const Case c : {Case{-10.0f, 1, -10.0f, -5.0f, 55.0f, 55.0f}, Case{-10.0f, 0, -10.0f, -5.0f, 55.0f, -110.0f},
                         Case{0.0f, 0, 0.0f, 0.0f, 50.0f, -100.0f}, Case{-0.5f, 0, 0.0f, 0.0f, 50.0f, -100.0f}}) {
        SCOPED_TRACE(testing::Message() << "min " << c.lo << " inverted " << c.inverted);
        LogicHarness h;
        h.hold("CNFG_EXHAUST.USE_EXH.B_NAME", 1);
        h.hold("AI_MUX.EXHAUST_PRES1_MAX.A_NAME", 100.0);
        h.hold("AI_MUX.EXHAUST_PRES1_MIN.A_NAME", c.lo);
        h.hold("CNFG_EXHAUST.INV.B_NAME", c.inverted);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real("EXH_SETPT.NEG_OFFSET.A_SW"), c.offset);
        EXPECT_EQ(h.real("EXH_CTRL.MAXSP_DIV2.DIVIDE"), 50.0f);
        EXPECT_EQ(h.real("EXH_CTRL.MINSP_DIV2.DIVIDE"), c.minsp);
        EXPECT_EQ(h.real("EXH_CTRL.EXH_MAX.SUBTRACT"), c.exh_max);
        EXPECT_EQ(h.real("EXH_CTRL.EXH_FLD_SP.A_SW"), c.failed);
        EXPECT_EQ(h.real("EXH_CTRL.INV_MX_EXH.DIVIDE"), 50.0f / c.exh_max);
        // Not used: the values stay whatever the range does.
        h.hold("CNFG_EXHAUST.USE_EXH.B_NAME", 0);
        h.hold("AI_MUX.EXHAUST_PRES1_MAX.A_NAME", 300.0);
        h.hold("AI_MUX.EXHAUST_PRES1_MIN.A_NAME", -40.0);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real("EXH_CTRL.MAXSP_DIV2.DIVIDE"), 50.0f);
        EXPECT_EQ(h.real("EXH_CTRL.MINSP_DIV2.DIVIDE"), c.minsp);
        EXPECT_EQ(h.real("EXH_CTRL.EXH_MAX.SUBTRACT"), c.exh_max);
        EXPECT_EQ(h.real("EXH_CTRL.EXH_FLD_SP.A_SW"), c.failed);
        EXPECT_EQ(h.real("EXH_SETPT.NEG_OFFSET.A_SW"), -40.0f);   // the offset itself follows
    }
}

// The negative-minimum compare has a hysteresis: on at -1 or below, off above 0.
TEST(ExhaustSettings, NegativeMinimumHysteresis) {
    LogicHarness h;
    const float steps[] = {-0.5f, -1.0f, -0.5f, 0.0f, 0.1f, -0.5f};
    const int want[] = {0, 1, 1, 1, 0, 0};
    for (int k = 0; k < 6; ++k) {
        h.hold("AI_MUX.EXHAUST_PRES1_MIN.A_NAME", steps[k]);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("EXH_SETPT.NEG_MIN.A_COMPARE"), want[k]) << "min " << steps[k];
    }
}

// The whole percent handed on truncates toward zero.
TEST(ExhaustSettings, AdjustmentTruncatesTowardZero) {
    struct Case {
        float target;
        int whole;
    };
    for (const Case c : {Case{25.9f, 25}, Case{-0.5f, 0}, Case{100.0f, 100}}) {
        SCOPED_TRACE(c.target);
        LogicHarness h;
        h.set_real("EXH_CTRL.FAST_SLOW_RAMP.P_SP_3", c.target);
        h.set_real("EXH_CTRL.FAST_SLOW_RAMP.R_SP_1", 20.0f);
        h.run_passes(R160, 40);
        EXPECT_EQ(h.real("EXH_CTRL.FAST_SLOW_RAMP.RAMP"), c.target);
        EXPECT_EQ(h.integer("EXH_CTRL.A_TO_INT.OUT_1"), c.whole);
        EXPECT_EQ(h.real("EXH_CTRL.I_TO_AN.OUT_1"), static_cast<float>(c.whole));
        EXPECT_EQ(h.real("EXH_CTRL.FAST_SLOW.A_NAME"), static_cast<float>(c.whole));
    }
}

// The fast/slow commands act while on (100 s after a write) and the ramp returns to position 3
// when they end; a command written while the other is on: the first position wins.
TEST(ExhaustSettings, FastSlowCommands) {
    LogicHarness h;
    h.run_passes(R160, 100);
    ASSERT_EQ(h.real("EXH_CTRL.FAST_SLOW_RAMP.RAMP"), 25.0f);
    h.hold("IFACE_IN_EXH.ADJ_FAST_SLOW.IN_2", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.integer("EXH_CTRL.FAST_SLOW_RAMP.POS_SEL"), 3);   // the timer starts expired
    h.unhold("IFACE_IN_EXH.ADJ_FAST_SLOW.IN_2");
    h.set_bool("IFACE_IN_EXH.ADJ_FAST_SLOW.IN_2", true);
    app::IFACE_IN_EXH::ADJ_FAST_SLOW::st::TMR[1].set(0.0f);   // the write restarts its window
    h.run_passes(R160, 1);
    EXPECT_EQ(h.integer("EXH_CTRL.FAST_SLOW_RAMP.POS_SEL"), 2);
    EXPECT_EQ(h.boolean("EXH_CTRL.FAST_SLOW_RAMP.MOVING_UP"), 1);
    h.run_passes(R160, 623);
    EXPECT_EQ(h.boolean("IFACE_IN_EXH.ADJ_FAST_SLOW.OUT_2"), 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("IFACE_IN_EXH.ADJ_FAST_SLOW.OUT_2"), 0);
    EXPECT_EQ(h.boolean("IFACE_IN_EXH.ADJ_FAST_SLOW.IN_2"), 0);
    EXPECT_EQ(h.integer("EXH_CTRL.FAST_SLOW_RAMP.POS_SEL"), 3);
    EXPECT_EQ(h.boolean("EXH_CTRL.FAST_SLOW_RAMP.MOVING_DN"), 1);
}

// The derivative ratio of an accepted optimisation loads within 0.01..100, once per accept
// edge; the block then clamps to 0..100 and hands on the entry enable.
TEST(ExhaustSettings, AcceptedDerivativeRatio) {
    struct Case {
        float calc, want;
    };
    for (const Case c : {Case{250.0f, 100.0f}, Case{0.001f, 0.01f}, Case{12.5f, 12.5f}}) {
        SCOPED_TRACE(c.calc);
        LogicHarness h;
        h.run_passes(R160, 2);
        h.hold("EXH_CTRL.EXH_PID.CALC_SDR", c.calc);
        h.hold("EXH_CTRL.ACPT_OPTI.AND", 1);
        h.run_passes(R160, 2);
        EXPECT_FLOAT_EQ(h.real("EXH_CTRL.D_GAIN.TUNE"), c.want);
        EXPECT_FLOAT_EQ(h.real("EXH_CTRL.D_GAIN.SAMP_TUNE"), c.want);
        h.set_real("EXH_CTRL.D_GAIN.TUNE", 40.0f);
        h.run_passes(R160, 2);
        EXPECT_FLOAT_EQ(h.real("EXH_CTRL.D_GAIN.TUNE"), 40.0f);   // a held accept reloads nothing
        h.set_real("EXH_CTRL.D_GAIN.TUNE", 150.0f);
        h.run_passes(R160, 1);
        EXPECT_FLOAT_EQ(h.real("EXH_CTRL.D_GAIN.TUNE"), 100.0f);
        EXPECT_EQ(h.boolean("EXH_CTRL.D_GAIN.LIMITED"), 1);
        EXPECT_EQ(h.boolean("EXH_CTRL.D_GAIN.EN_ENT_OUT"), 0);
        h.set_bool("IFACE_IN_EXH.SHIFT.IN", true);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("EXH_CTRL.D_GAIN.EN_ENT_OUT"), 1);
    }
}

// Breaker disables count only on a generator application; the drop-out time follows it too.
TEST(ExhaustSettings, GeneratorApplicationFlags) {
    struct Case {
        int gen, open_dis, tie_dis;
        int genrtr, util;
        float dsbl;
    };
    for (const Case c : {Case{1, 1, 0, 1, 0, 1.25f}, Case{1, 0, 1, 0, 1, 1.25f}, Case{0, 1, 1, 0, 0, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << c.gen << c.open_dis << c.tie_dis);
        LogicHarness h;
        h.hold("CNFG_CHECK.GEN_SET.B_NAME", c.gen);
        h.hold("CNFG_EXHAUST.GEN_OPEN_EXH_DIS.B_NAME", c.open_dis);
        h.hold("CNFG_EXHAUST.TIE_OPEN_EXH_DIS.B_NAME", c.tie_dis);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("EXH_ACTIVE.GENRTR_DIS.AND"), c.genrtr);
        EXPECT_EQ(h.boolean("EXH_ACTIVE.UTIL_DIS.AND"), c.util);
        EXPECT_EQ(h.real("EXH_CTRL.DSBL_TIME.A_SW"), c.dsbl);
    }
}

// The limiter permission: a single-valve turbine, or two valves with exhaust control not
// configured.
TEST(ExhaustSettings, LimiterPermission) {
    struct Case {
        int single, two, ctrl_en;
        int permitted;
    };
    for (const Case c : {Case{1, 0, 1, 1}, Case{0, 1, 0, 1}, Case{0, 1, 1, 0}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.single << c.two << c.ctrl_en);
        LogicHarness h;
        h.hold("IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME", c.single);
        h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", c.two);
        h.hold("CNFG_EXHAUST.EXH_CTRL_EN.B_NAME", c.ctrl_en);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("EXH_CTRL.ENA_SPDLSS.OR"), c.permitted);
        EXPECT_EQ(h.boolean("EXH_ENBL.NO_EXH_CTR.NOT"), 1 - c.ctrl_en);
        EXPECT_EQ(h.real("EXH_CTRL.THRESH_SW.A_SW"), c.ctrl_en ? 100.0f : 10.0f);
    }
}

}  // namespace
