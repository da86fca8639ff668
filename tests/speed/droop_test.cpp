// Speed droop under the logic harness: the valve-based load and its no-load point, the droop
// term, the kW fallback curve and the kW hold (R10, R20); the droop setpoint's sources and ramp
// (R160); the frequency test; the speed control texts; standstill detection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "appgen/sheets/AI_EVENT.h"

#include "tests/framework/harness/logic_harness.h"

namespace {

enum { R5, R10, R20, R40, R80, R160 };

constexpr int kR10PerSec = 100;

// With every other input at its start value nothing is selected, latched or running.
TEST(DroopStart, NothingLatchesAfterTheFirstPasses) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.run_passes(R160, 3);
    for (const char* name : {"DROOP_CMD.INVALID_SP.OR", "DROOP_CMD.SEL_FR.LATCH_R", "DROOP_CMD.SEL_M1.LATCH_R",
                             "DROOP_CMD.SEL_REM.LATCH_R", "SPD_CTRL.ENA_FREQ_TEST.ONE_SHOT", "SLOW_SPD.STOPPED.B_NAME",
                             "DROOP.GEN_BRKR_DELAY.DELAY", "DROOP_SEL.DROOP_SETPOINT.MOVING_UP"})
        EXPECT_EQ(h.boolean(name), 0) << name;
    EXPECT_EQ(h.real("SPD_CTRL.DROOP_VAL.A_SW"), 0.0f);
    EXPECT_EQ(h.real("DROOP_CMD.ENTR_DROOP_SP.SAMP_TUNE"), 5.0f);
}

struct Droop : ::testing::Test {
    LogicHarness h;
    Droop() {
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("PWR_UP_MSG.PWR_UP_RST.ONE_SHOT", 0);   // the power-up pulse only where a test gives it
        // Fast lags, so the lagged valve position follows within a few passes.
        h.set_real("DROOP.SPD_DP_LAG.LAG_TAU", 0.0f);
        h.set_real("DROOP.SPD_DP_LAG_LAG.LAG_TAU", 0.0f);
        h.hold("DROOP.RATED.A_NAME", 3600.0);
        h.hold("IFACE_OUT_LOAD.DROOP_CTRL.B_NAME", 1);
        settle();
    }
    void settle() { h.run_passes(R160, 2); }
    void seconds(double s) { h.run_passes(R10, static_cast<int>(s * kR10PerSec + 0.5)); }
    void valve(float pct) {
        h.hold("IFACE_OUT_VLV.LSS_OUT.A_NAME", pct);
        seconds(1.0);
    }
    void breaker(bool closed) { h.hold("IFACE_IN_SPEED.GEN_BRKR.B_NAME", closed ? 1 : 0); }
    float load() const { return h.real("DROOP.LSS_LOAD.MULTIPLY"); }
    // The power-up pulse: the droop setpoint jumps to the entered value.
    void power_up_pulse() {
        h.hold("PWR_UP_MSG.PWR_UP_RST.ONE_SHOT", 1);
        settle();
        h.hold("PWR_UP_MSG.PWR_UP_RST.ONE_SHOT", 0);
        settle();
    }
    // kW droop in force on a good signal at `pct` % of a 50 MW maximum load.
    void kw_droop(float pct) {
        h.hold("IFACE_IN_SPEED.MAX_LOAD.A_NAME", 50.0);
        h.hold("AI_MUX.KW_PV.A_NAME", 0.5 * pct);
        h.hold("CNFG_CHECK.KW1_SIG_USED.B_NAME", 1);
        h.hold("IFACE_IN_SPEED.KW_DROOP_USED.B_NAME", 1);
        h.hold("IFACE_IN_SPEED.USE_KW_DROOP.B_NAME", 1);
        h.hold("DROOP.PULSE.NOT", 1);
        settle();
    }
};

TEST_F(Droop, TheBreakerClosingTakesTheNoLoadPositionAndTheLoadIsTheTravelAboveIt) {
    valve(20.0f);
    EXPECT_EQ(load(), 0.0f);   // breaker open: no load
    breaker(true);
    seconds(0.1);
    EXPECT_FLOAT_EQ(h.real("DROOP.ZERO_S_VAL.SAMP_TUNE"), 20.0f);
    valve(60.0f);
    EXPECT_FLOAT_EQ(load(), 50.0f);
    EXPECT_FLOAT_EQ(h.real("DROOP.SET_SPAN.DIVIDE"), 1.25f);

    // Opening: no load at once, and a 5 s memory of the breaker.
    breaker(false);
    seconds(0.01);
    EXPECT_EQ(load(), 0.0f);
    struct Case {
        const char* what;
        double open_s;
        float position, zero;
    };
    const Case cases[] = {{"closing again after 3 s keeps the point", 3.0, 30.0f, 20.0f},
                          {"closing again after 6 s samples anew", 6.0, 30.0f, 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        breaker(false);
        h.hold("IFACE_OUT_VLV.LSS_OUT.A_NAME", c.position);
        seconds(c.open_s);
        EXPECT_EQ(h.boolean("DROOP.GEN_BRKR_DELAY.DELAY"), c.open_s < 5.0 ? 1 : 0);
        breaker(true);
        seconds(0.1);
        EXPECT_FLOAT_EQ(h.real("DROOP.ZERO_S_VAL.SAMP_TUNE"), c.zero);
    }
}

TEST_F(Droop, DroopTermIsLoadTimesDroopTimesRatedSpeedWhileDroopControlIsSelected) {
    power_up_pulse();
    ASSERT_EQ(h.real("DROOP_SEL.DROOP_SETPOINT.RAMP"), 5.0f);   // the entered default
    EXPECT_FLOAT_EQ(h.real("DROOP.DRP_SCALE.MULTIPLY"), 1.8f);
    EXPECT_FLOAT_EQ(h.real("DROOP.MINLOADRPM.MULTIPLY"), 5.4f);
    kw_droop(100.0f);
    EXPECT_EQ(h.boolean("DROOP.KW_DROOP.AND"), 1);
    EXPECT_FLOAT_EQ(h.real("DROOP.DROOP_PV_SW.A_SW"), 100.0f);
    EXPECT_FLOAT_EQ(h.real("SPD_CTRL.DROOP_VAL.A_SW"), 180.0f);
    // The speed PID takes it (in percent of the normalising speed).
    h.hold("IFACE_OUT_LOAD.DROOP_CTRL.B_NAME", 0);
    settle();
    EXPECT_EQ(h.real("DROOP.DROOP.MULTIPLY"), h.real("DROOP.DROOP.MULTIPLY"));
    EXPECT_FLOAT_EQ(h.real("DROOP.DROOP.MULTIPLY"), 180.0f);
    EXPECT_EQ(h.real("SPD_CTRL.DROOP_VAL.A_SW"), 0.0f);
}

TEST_F(Droop, AFailedKwSignalHandsOverToTheValveLoadWithoutAStep) {
    h.hold("DROOP.KW_DROOP_USED_AND.AND", 1);
    valve(0.0f);   // the no-load position the breaker closing takes
    breaker(true);
    seconds(0.1);
    valve(50.0f);
    ASSERT_FLOAT_EQ(load(), 50.0f);
    kw_droop(40.0f);
    EXPECT_FLOAT_EQ(h.real("DROOP.KW_LIMIT.A_MAX"), 40.0f);
    EXPECT_FLOAT_EQ(h.real("DROOP.DROOP_PV_SW.A_SW"), 40.0f);
    // While kW droop runs the curve passes through (valve load, kW load).
    EXPECT_FLOAT_EQ(h.real("DROOP.ACT_CRV_AT_KW_FAIL.CURVES_2"), 40.0f);
    EXPECT_EQ(h.boolean("DROOP.ACT_CRV_AT_KW_FAIL.LIMIT_ALM"), 1);
    EXPECT_EQ(h.integer("DROOP.ACT_CRV_AT_KW_FAIL.FIRST_X_A"), 1);

    h.hold("AI_MUX.KWLOAD_PV_FLT.B_NAME", 1);
    settle();
    EXPECT_EQ(h.boolean("DROOP.KW_DROOP.AND"), 0);
    EXPECT_FLOAT_EQ(h.real("DROOP.KW_LIMIT.A_MAX"), 40.0f);            // the held kW load
    EXPECT_FLOAT_EQ(h.real("DROOP.LSS_LD_AT_FAIL_ADJ.SAMP_TUNE"), 50.0f);   // valve load at the failure
    EXPECT_NEAR(h.real("DROOP.DROOP_PV_SW.A_SW"), 40.0f, 1e-3f);        // no step
    valve(75.0f);
    EXPECT_NEAR(h.real("DROOP.DROOP_PV_SW.A_SW"), 40.0f + 25.0f * 60.0f / (99.999f - 50.0f), 1e-3f);
    // Without kW droop configured the valve load is used as it is.
    h.hold("DROOP.KW_DROOP_USED_AND.AND", 0);
    settle();
    EXPECT_FLOAT_EQ(h.real("DROOP.DROOP_PV_SW.A_SW"), 75.0f);
}

TEST_F(Droop, KwLoadIsHeldAtEachSamplePulseAndAtPowerUp) {
    kw_droop(60.0f);
    EXPECT_FLOAT_EQ(h.real("DROOP.KW_PCT.MULTIPLY"), 60.0f);
    EXPECT_FLOAT_EQ(h.real("DROOP.KW_LIMIT.A_MAX"), 60.0f);
    EXPECT_FLOAT_EQ(h.real("DROOP.KW_AT_FAIL_ADJ.SAMP_TUNE"), 60.0f);
    // A later load is sampled only at the next pulse (every second R80 pass).
    h.hold("DROOP.PULSE.NOT", 0);
    h.hold("AI_MUX.KW_PV.A_NAME", 35.0);   // 70 %
    settle();
    EXPECT_FLOAT_EQ(h.real("DROOP.KW_LIMIT.A_MAX"), 70.0f);
    EXPECT_FLOAT_EQ(h.real("DROOP.KW_AT_FAIL_ADJ.SAMP_TUNE"), 60.0f);
    h.hold("DROOP.PULSE.NOT", 1);
    h.run_passes(R80, 2);
    EXPECT_FLOAT_EQ(h.real("DROOP.KW_AT_FAIL_ADJ.SAMP_TUNE"), 70.0f);
    // A kW fault holds the last sample.
    h.hold("AI_MUX.KWLOAD_PV_FLT.B_NAME", 1);
    h.hold("AI_MUX.KW_PV.A_NAME", 5.0);
    settle();
    EXPECT_EQ(h.boolean("IFACE_IN_SPEED.KW_LOAD_FLT.B_NAME"), 1);
    EXPECT_EQ(h.boolean("DROOP.SAMPLE_LSS_LD_OR.OR"), 1);
    EXPECT_FLOAT_EQ(h.real("DROOP.KW_LIMIT.A_MAX"), 70.0f);
    // The power-up pulse samples 0.
    h.hold("PWR_UP_MSG.PWR_UP_RST.ONE_SHOT", 1);
    settle();
    EXPECT_EQ(h.real("DROOP.KW_VAL.A_SW"), 0.0f);
    EXPECT_EQ(h.real("DROOP.KW_AT_FAIL_ADJ.SAMP_TUNE"), 0.0f);
    // A maximum load of 0: +1.0e34, sampled as 100.
    h.hold("PWR_UP_MSG.PWR_UP_RST.ONE_SHOT", 0);
    h.hold("DROOP.PULSE.NOT", 0);
    h.hold("AI_MUX.KWLOAD_PV_FLT.B_NAME", 0);
    h.hold("IFACE_IN_SPEED.MAX_LOAD.A_NAME", 0.0);
    h.hold("AI_MUX.KW_PV.A_NAME", 0.0);
    settle();
    h.hold("DROOP.PULSE.NOT", 1);
    settle();
    EXPECT_EQ(h.real("DROOP.KW_DEC.DIVIDE"), 1.0e34f);
    EXPECT_EQ(h.real("DROOP.KW_AT_FAIL_ADJ.SAMP_TUNE"), 100.0f);
}

// The kW load is sampled in the very R20 pass in which the sample request rises, with that
// pass's load; not in the pass after it.
TEST_F(Droop, TheKwLoadIsSampledInThePassItsRequestRises) {
    kw_droop(60.0f);
    h.hold("DROOP.PULSE.NOT", 0);
    settle();
    ASSERT_EQ(h.boolean("DROOP.SAMPLE_KW_OR.OR"), 0);
    h.hold("AI_MUX.KW_PV.A_NAME", 35.0);   // 70 %, not sampled while the request is low
    settle();
    ASSERT_FLOAT_EQ(h.real("DROOP.KW_AT_FAIL_ADJ.SAMP_TUNE"), 60.0f);
    h.hold("DROOP.PULSE.NOT", 1);
    int pass = 0;
    for (; pass < 20 && h.boolean("DROOP.SAMPLE_KW_OR.OR") == 0; ++pass) {
        EXPECT_FLOAT_EQ(h.real("DROOP.KW_AT_FAIL_ADJ.SAMP_TUNE"), 60.0f) << "R20 pass " << pass;
        h.run_passes(R20, 1);
    }
    ASSERT_EQ(h.boolean("DROOP.SAMPLE_KW_OR.OR"), 1) << "the request never rose";
    EXPECT_FLOAT_EQ(h.real("DROOP.KW_AT_FAIL_ADJ.SAMP_TUNE"), 70.0f) << "R20 pass " << pass;
    EXPECT_FLOAT_EQ(h.real("DROOP.KW_AT_FAIL_ADJ.TUNE"), 70.0f);
}

// The valve-load sample request follows the kW droop in the very R20 pass the kW signal fails
// and in the pass it returns, for each way of losing kW droop.
TEST_F(Droop, ValveLoadSampleRequestInThePassKwDroopIsLost) {
    struct Case {
        const char* name;
        double lost, back;
    };
    for (const Case c : {Case{"AI_MUX.KWLOAD_PV_FLT.B_NAME", 1, 0}, Case{"CNFG_CHECK.KW1_SIG_USED.B_NAME", 0, 1},
                         Case{"IFACE_IN_SPEED.USE_KW_DROOP.B_NAME", 0, 1}}) {
        SCOPED_TRACE(c.name);
        kw_droop(60.0f);
        ASSERT_EQ(h.boolean("DROOP.NOT_KW_DROOP.NOT"), 0);
        ASSERT_EQ(h.boolean("DROOP.SAMPLE_LSS_LD_OR.OR"), 0);
        int changes = 0, lost = 0;
        auto watch = [&](int passes) {
            for (int k = 0; k < passes; ++k) {
                h.run_passes(R20, 1);
                const int now = h.boolean("DROOP.NOT_KW_DROOP.NOT");
                changes += now != lost;
                lost = now;
                EXPECT_EQ(h.boolean("DROOP.SAMPLE_LSS_LD_OR.OR"), now) << "kW droop lost " << now;
            }
        };
        h.hold(c.name, c.lost);
        watch(12);
        EXPECT_EQ(lost, 1);
        h.hold(c.name, c.back);
        watch(12);
        EXPECT_EQ(lost, 0);
        EXPECT_EQ(changes, 2);
    }
}

struct DroopSetpoint : Droop {
    DroopSetpoint() {
        h.hold("IFACE_IN_SPEED.GEN_SET.B_NAME", 1);
        h.hold("PWR_UP_MSG.N_ERR_DLY.DELAY", 1);   // the power-up permissive, after 1 s
        power_up_pulse();
        h.hold("PWR_UP_MSG.PWR_UP_COMPLETE.DELAY", 1);
        h.run_passes(R160, 8);
    }
    void confirm() {
        h.set_bool("IFACE_IN_SPEED.DROOP_CMD_TUNE_OK.IN", true);
        h.run_passes(R160, 1);
        h.set_bool("IFACE_IN_SPEED.DROOP_CMD_TUNE_OK.IN", false);
    }
};

TEST_F(DroopSetpoint, AnEnteredValueOutsideTheRangeIsRefused) {
    struct Case {
        float entered;
        int32_t invalid;
        float held;
    };
    // Entries are first kept within 0..16, then tested against the minimum 0 and maximum 12.
    const Case cases[] = {{13.0f, 1, 5.0f}, {12.0f, 0, 12.0f}, {-0.5f, 0, 0.0f}, {16.0f, 1, 0.0f}, {11.0f, 0, 11.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        h.set_real("DROOP_CMD.ENTR_DROOP_SP.TUNE", c.entered);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("DROOP_CMD.INVALID_SP.OR"), c.invalid);
        confirm();
        EXPECT_EQ(h.real("DROOP_CMD.ENTR_DROOP_SP_HOLD.A_SW"), c.held);
        h.run_passes(R160, 400);   // 0.032 % per pass
        EXPECT_FLOAT_EQ(h.real("DROOP_SEL.DROOP_SETPOINT.RAMP"), c.held);
    }
}

TEST_F(DroopSetpoint, TheRampMovesAtItsRateAndArrivesInTheThirtySecondPass) {
    ASSERT_EQ(h.real("DROOP_SEL.DROOP_SETPOINT.RAMP"), 5.0f);
    h.set_real("DROOP_CMD.ENTR_DROOP_SP.TUNE", 4.0f);
    confirm();   // the first pass moving
    int passes = 1;
    EXPECT_EQ(h.boolean("DROOP_SEL.DROOP_SETPOINT.MOVING_DN"), 1);
    EXPECT_FLOAT_EQ(h.real("DROOP_SEL.DROOP_SETPOINT.RAMP"), 5.0f - 0.032f);
    while (h.boolean("DROOP_SEL.DROOP_SETPOINT.MOVING_DN") == 1 && passes < 100) {
        h.run_passes(R160, 1);
        ++passes;
    }
    EXPECT_EQ(passes, 32);
    EXPECT_EQ(h.real("DROOP_SEL.DROOP_SETPOINT.RAMP"), 4.0f);
    EXPECT_EQ(h.real("DROOP.SPD_DRP.A_NAME"), 4.0f);
    // Arrived: the entered selection drops, and the ramp holds.
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("DROOP_CMD.SEL_FR.LATCH_R"), 0);
    EXPECT_EQ(h.integer("DROOP_SEL.DROOP_SETPOINT.POS_SEL"), 0);
}

TEST_F(DroopSetpoint, WithoutAGeneratorSetTheSelectionLatchesKeepTheirStates) {
    h.set_real("DROOP_CMD.ENTR_DROOP_SP.TUNE", 8.0f);
    confirm();
    ASSERT_EQ(h.boolean("DROOP_CMD.SEL_FR.LATCH_R"), 1);
    h.hold("IFACE_IN_SPEED.GEN_SET.B_NAME", 0);
    h.hold("PWR_UP_MSG.N_ERR_DLY.DELAY", 0);   // a reset that would drop every selection
    h.hold("AI_MUX.RMT_DROOP_USED.B_NAME", 1);
    h.run_passes(R160, 40);
    EXPECT_EQ(h.boolean("DROOP_CMD.BY_PASS.NOT"), 1);
    EXPECT_EQ(h.boolean("DROOP_CMD.SEL_FR.LATCH_R"), 1);
    EXPECT_EQ(h.boolean("DROOP_CMD.SEL_REM.LATCH_R"), 0);
    h.hold("IFACE_IN_SPEED.GEN_SET.B_NAME", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("DROOP_CMD.SEL_FR.LATCH_R"), 0);
    EXPECT_EQ(h.boolean("DROOP_CMD.SEL_REM.LATCH_R"), 1);
}

TEST_F(DroopSetpoint, TheModbusValueIsSampledIntoTheRangeAndTheRemoteValueWins) {
    h.hold("RMT_LOCAL.ANY_MOD_EN.OR", 1);
    h.hold("ALARMS.ANY_MOD1_ALM.AND", 0);   // a Modbus link is up
    struct Step {
        float written;   // droop x 100
        float sampled;
        int32_t selected_after;   // the selection drops when the ramp reaches the written value
    };
    const Step steps[] = {{1000.0f, 10.0f, 0}, {1400.0f, 12.0f, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.written);
        h.hold("MOD.MOD1.AW_V_5", s.written);
        h.set_bool("DROOP_CMD.GOTO_M1.IN_2", true);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real("DROOP_CMD.DROOP1.SAMP_TUNE"), s.sampled);
        h.run_passes(R160, 300);
        EXPECT_FLOAT_EQ(h.real("DROOP_SEL.DROOP_SETPOINT.RAMP"), s.sampled);
        EXPECT_EQ(h.boolean("DROOP_CMD.SEL_M1.LATCH_R"), s.selected_after);
        h.set_bool("DROOP_CMD.GOTO_M1.IN_2", false);
        h.run_passes(R160, 2);
    }
    h.hold("DROOP_CMD.REMOTE_DROOP.A_LIMITER", 3.0);
    h.hold("AI_MUX.RMT_DROOP_USED.B_NAME", 1);
    h.run_passes(R160, 300);
    EXPECT_EQ(h.boolean("DROOP_CMD.SEL_M1.LATCH_R"), 0);   // the remote selection resets it
    EXPECT_EQ(h.integer("DROOP_SEL.DROOP_SETPOINT.POS_SEL"), 1);
    EXPECT_FLOAT_EQ(h.real("DROOP_SEL.DROOP_SETPOINT.RAMP"), 3.0f);
}

// ---- frequency test ----

struct FreqTest : ::testing::Test {
    LogicHarness h;
    FreqTest() {
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("RESET.RESET.B_NAME", 0);              // and past its power-up reset
        h.hold("RESET.PWR_UP_RST.ONE_SHOT", 0);
        h.hold("CNFG_SETPT.RATED.A_NAME", 3600.0);
        h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3600.0);
        h.run_passes(R160, 2);
    }
    void request(bool on) {
        h.hold("IFACE_IN_SPEED.FREQ_DELTA_TEST.B_NAME", on ? 1 : 0);
        h.hold("SPD_CTRL.ENA_OFF.NOT", on ? 0 : 1);
        h.run_passes(R160, 2);
    }
};

TEST_F(FreqTest, BiasAndTestSpeedAreKeptInTheRatedWindow) {
    EXPECT_FLOAT_EQ(h.real("SPD_CTRL.RATED_UP_WND.ADD"), 3636.0f);
    EXPECT_FLOAT_EQ(h.real("SPD_CTRL.RATED_DW_WND.ADD"), 3564.0f);
    struct Case {
        const char* name;
        float entered, kept;
    };
    const Case cases[] = {{"SPD_CTRL.FREQ_BIAS", 50.0f, 36.0f},     {"SPD_CTRL.FREQ_BIAS", -80.0f, -36.0f},
                          {"SPD_CTRL.FREQ_BIAS", 12.0f, 12.0f},     {"SPD_CTRL.TEST_FREQ", 4000.0f, 3636.0f},
                          {"SPD_CTRL.TEST_FREQ", 3000.0f, 3564.0f}, {"SPD_CTRL.TEST_FREQ", 3620.0f, 3620.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.entered));
        h.set_real(std::string(c.name) + ".TUNE", c.entered);
        h.run_passes(R160, 1);
        EXPECT_FLOAT_EQ(h.real(std::string(c.name) + ".SAMP_TUNE"), c.kept);
    }
    EXPECT_EQ(h.boolean("SPD_CTRL.FREQ_BIAS.EN_ENT_OUT"), 1);
}

TEST_F(FreqTest, TheTestBiasesTheSpeedThePidSeesForItsTime) {
    EXPECT_EQ(h.real("SPD_CTRL.FREQ_TEST.A_SW"), 3600.0f);
    h.set_real("SPD_CTRL.FREQ_BIAS.TUNE", 20.0f);
    request(true);
    EXPECT_EQ(h.boolean("SPD_CTRL.ENA_FREQ_TEST.ONE_SHOT"), 1);
    EXPECT_EQ(h.real("SPD_CTRL.FREQ_BIAS.TUNE"), 0.0f);       // each start clears the bias
    EXPECT_EQ(h.real("SPD_CTRL.TEST_FREQ.TUNE"), 3600.0f);    // and takes rated speed
    h.set_real("SPD_CTRL.FREQ_BIAS.TUNE", 10.0f);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("SPD_CTRL.FREQ_TEST.A_SW"), 3610.0f);
    h.hold("IFACE_IN_SPEED.FREQ_TEST_SPD.B_NAME", 1);
    h.set_real("SPD_CTRL.TEST_FREQ.TUNE", 3620.0f);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("SPD_CTRL.FREQ_TEST.A_SW"), 3630.0f);
    EXPECT_EQ(h.real("SPD_CTRL.SPD_TO_PID.A_SW"), 3630.0f);   // the speed PID sees it

    // The test ends after 300 s; a held request starts nothing; a new one starts a new test.
    h.run_passes(R10, 300 * kR10PerSec);
    EXPECT_EQ(h.boolean("SPD_CTRL.ENA_FREQ_TEST.ONE_SHOT"), 0);
    EXPECT_EQ(h.real("SPD_CTRL.FREQ_TEST.A_SW"), 3600.0f);
    h.run_passes(R10, 10 * kR10PerSec);
    EXPECT_EQ(h.boolean("SPD_CTRL.ENA_FREQ_TEST.ONE_SHOT"), 0);
    request(false);
    request(true);
    EXPECT_EQ(h.boolean("SPD_CTRL.ENA_FREQ_TEST.ONE_SHOT"), 1);
    // A speed above the window aborts at once and the test does not come back by itself.
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3637.0);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("SPD_CTRL.ENA_FREQ_TEST.ONE_SHOT"), 0);
    EXPECT_EQ(h.real("SPD_CTRL.FREQ_TEST.A_SW"), 3637.0f);
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3600.0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("SPD_CTRL.ENA_FREQ_TEST.ONE_SHOT"), 0);
}

// ---- texts and standstill ----

TEST(SpeedMessages, TextsFollowTheirDelayedFlags) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("CNFG_SETPT.USE_RMT_SPD_SP.B_NAME", 1);   // a remote speed setpoint is configured
    h.hold("SPD_MESS.TYPE_SW.B_SW", 0);   // speed control is not the one in control
    h.run_passes(R160, 8);
    EXPECT_EQ(h.text("SPD_MESS.SPEED_MSG.B_TO_STR"), "Active");
    EXPECT_EQ(h.integer("SPD_MESS.SPEED_MSG.MSG_SEL"), 3);
    EXPECT_EQ(h.text("SPD_MESS.F_FW_IH.B_TO_STR"), "Disabled");
    EXPECT_EQ(h.text("SPD_MESS.F_RMT_MSG.B_TO_STR"), "\"Yes to Enable     \"");
    EXPECT_EQ(h.text("SPD_MESS.F_RMT_MSG.B_TO_STR").size(), 20u);
    // Disabled for 0.3 s: the 0.5 s delay keeps the text.
    h.hold("IFACE_OUT_SPEED.SPD_CTRL_DISABLED.B_NAME", 1);
    for (int k = 0; k < 2; ++k) {   // two R160 passes: 0.32 s
        h.run_passes(R160, 1);
        EXPECT_EQ(h.integer("SPD_MESS.SPEED_MSG.MSG_SEL"), 3) << k;
    }
    h.hold("IFACE_OUT_SPEED.SPD_CTRL_DISABLED.B_NAME", 0);
    for (int k = 0; k < 8; ++k) {
        h.run_passes(R160, 1);
        EXPECT_EQ(h.integer("SPD_MESS.SPEED_MSG.MSG_SEL"), 3) << k;
    }
    h.hold("IFACE_OUT_SPEED.SPD_CTRL_DISABLED.B_NAME", 1);
    h.run_passes(R160, 6);
    EXPECT_EQ(h.text("SPD_MESS.SPEED_MSG.B_TO_STR"), "Disabled");
    h.hold("SPD_MESS.TYPE_SW.B_SW", 1);
    h.run_passes(R160, 6);
    EXPECT_EQ(h.text("SPD_MESS.SPEED_MSG.B_TO_STR"), "In Control");
    // Remote speed setpoint states, first true wins.
    struct Case {
        const char* flag;
        const char* text;
    };
    const Case cases[] = {{"RMT_ENBL.INHIBITED.OR", "Inhibited"},
                          {"IFACE_OUT_SPEED.RMT_SPD_ENABLED.B_NAME", "Enabled"},
                          {"IFACE_OUT_SPEED.RMT_SPD_ACTIVE.B_NAME", "Active"},
                          {"IFACE_OUT_VLV.HP_LSS_SEL_1.B_NAME", "In Control"}};
    for (const Case& c : cases) {
        h.hold(c.flag, 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.text("SPD_MESS.F_RMT.B_TO_STR"), c.text) << c.flag;
    }
    EXPECT_EQ(h.text("SPD_MESS.F_RMT_MSG.B_TO_STR"), "\"No to Disable     \"");
    EXPECT_EQ(h.boolean("SPD_MESS.RMT_IN_CTL.AND"), 1);
}

TEST(SlowSpeed, AProbeAtRestStopsTheTurbineAfterThirtySeconds) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("SLOW_SPD.PROX_FLTR.LAG_2", 8.0);
    h.hold("MPU.RM_123.A_3_RM", 0.0);
    h.hold("CNFG_SPEED.LOWSP4_SW.A_SW", 100.0);
    h.hold("CNFG_SPEED.MAXSPD4_SW.A_SW", 5000.0);
    h.hold("CNFG_SS4.SLOW_SPD.B_NAME", 1);
    h.hold("SLOW_SPD.SIG_OK.NOT", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("SLOW_SPD.ENA_LOSPD.AND"), 1);
    h.run_passes(R40, 25 * 29);
    EXPECT_EQ(h.boolean("SLOW_SPD.STOPPED.B_NAME"), 0);
    h.run_passes(R40, 30);
    EXPECT_EQ(h.boolean("SLOW_SPD.STOPPED.B_NAME"), 1);
    // A failed probe reads -2 rpm and the missing signal blocks the detection.
    h.hold("SPDSIG4.F_SP04_FLT.B_NAME", 1);
    h.hold("SLOW_SPD.SIG_OK.NOT", 0);
    h.run_passes(R40, 2);
    EXPECT_EQ(h.real("SLOW_SPD.LSPEED.A_SW"), -2.0f);
    EXPECT_EQ(h.boolean("SLOW_SPD.SPD_CHK.A_COMPARE"), 1);
    EXPECT_EQ(h.boolean("SLOW_SPD.STOPPED.B_NAME"), 0);
    // Zero speed from the speed configuration counts too.
    h.hold("CNFG_SPEED.ZERO_SPEED.AND", 1);
    h.run_passes(R40, 1);
    EXPECT_EQ(h.boolean("SLOW_SPD.DETECTD.OR"), 1);
}

// The exhaust steam pressure alarm's message list follows its stored texts in every R40 pass;
// a stored text that fills all 40 bytes is cut to 39 characters.
TEST(ExhaustPressureAlarm, MessageListFollowsTheStoredTexts) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    const std::string p = user_block_prefix("AI_EVENT.EXH_PRESS");
    h.run_passes(R40, 1);
    EXPECT_EQ(h.text(p + "MSG.LIST_1"), "Exhaust Steam PR ALM1");
    EXPECT_EQ(h.text(p + "MSG.LIST_2"), "Exhaust Steam PR ALM2");
    h.set_text(p + "MSG.IN_1", "Exhaust header pressure");
    h.set_text(p + "MSG.IN_2", "");
    h.run_passes(R40, 1);
    EXPECT_EQ(h.text(p + "MSG.LIST_1"), "Exhaust header pressure");
    EXPECT_EQ(h.text(p + "MSG.LIST_2"), "");
    KzText& full = *app::AI_EVENT::EXH_PRESS.MSG.IN_2.addr();
    std::memset(full.c, 'x', sizeof full.c);
    h.run_passes(R40, 1);
    EXPECT_EQ(h.text(p + "MSG.LIST_2"), std::string(39, 'x'));
}

}  // namespace
