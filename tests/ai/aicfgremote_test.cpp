// The distributed I/O channels in the 80 ms pass, on the real program's sheets: the remote
// current inputs' signal path and channel fault, the RTD points' texts, temperatures, sampled
// function number and fault, and the two-level alarms on every remote channel.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R80 = 4;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Remote input 1 of node 1, its alarm, RTD point 1 and its alarm.
std::string ai1() { return user_block_prefix("JV1_AIO.CNFG_AI_1"); }
std::string alm1() { return user_block_prefix("JV1_AIO.AI_1_EVENT"); }
std::string rtd(int p) { return user_block_prefix("JV3_RTD.CNFG_RTD_" + std::to_string(p)); }
std::string rtd_alm1() { return user_block_prefix("JV3_RTD.RTD_1_EVENT"); }

// ---- signal path ----

class RemoteInput : public ::testing::Test {
protected:
    LogicHarness h;
    void ma(float v) { h.hold("JV1_AIO.CH1_VAL.A_SW", v); }
    // Range and mask are R160 values: give the R80 group time to see them.
    void range(float lo, float hi) {
        h.hold(ai1() + "MIN.SAMP_TUNE", lo);
        h.hold(ai1() + "MAX.SAMP_TUNE", hi);
        h.run_passes(R80, 4);
    }
    void mask(bool on) {
        h.hold(ai1() + "MASK_ON.OR", on ? 1 : 0);
        h.run_passes(R80, 4);
    }
    float r(const std::string& f) { return h.real(ai1() + f); }
};

TEST_F(RemoteInput, ScalesTheCurrentOverTheConfiguredRange) {
    struct Case {
        float lo, hi, ma, eng, pct;
    } const cases[] = {
        {0, 100, 4, 0, 0},       {0, 100, 12, 50, 50},      {0, 100, 20, 100, 100},
        {0, 100, 0, -25, -25},   {200, 600, 12, 400, 50},   {200, 600, 0, 100, -25},
        {30, 30, 4, 30, 0},      {30, 30, 20, 30, 100},     {30, 30, 0, 30, -25},
    };
    for (const Case& c : cases) {
        range(c.lo, c.hi);
        ma(c.ma);
        h.run_passes(R80, 1);
        EXPECT_NEAR(r("SCALED.A_OUT_1"), c.eng, 1e-3) << c.lo << ".." << c.hi << " at " << c.ma << " mA";
        EXPECT_NEAR(r("SCALED.A_OUT_3"), c.pct, 1e-3) << c.ma << " mA";
        EXPECT_NEAR(r("SCALED.A_OUT_2"), c.pct / 100.0f, 1e-5) << c.ma << " mA";
    }
}

TEST_F(RemoteInput, NonFiniteCurrentGivesZerosAndAnAlarmThatStays) {
    ma(12);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean(ai1() + "SCALED.ALM"), 0);
    ma(kNaN);
    h.run_passes(R80, 1);
    for (const char* f : {"SCALED.A_OUT_1", "SCALED.A_OUT_2", "SCALED.A_OUT_3"}) EXPECT_EQ(r(f), 0.0f) << f;
    EXPECT_EQ(h.boolean(ai1() + "SCALED.ALM"), 1);
    EXPECT_TRUE(std::isfinite(r("VALUE.A_NAME")));
    ma(12);
    h.run_passes(R80, 5);
    EXPECT_NEAR(r("SCALED.A_OUT_3"), 50.0f, 1e-3);
    EXPECT_EQ(h.boolean(ai1() + "SCALED.ALM"), 1);
}

// With no filter time the lag still applies, at the floor coefficient, in the 80 ms period.
TEST_F(RemoteInput, FloorLagAtTheEightyMillisecondPeriod) {
    mask(false);
    ma(4);
    h.run_passes(R80, 40);
    EXPECT_NEAR(r("VALUE.A_NAME"), 0.0f, 1e-4);
    ma(12);
    h.run_passes(R80, 1);
    EXPECT_NEAR(r("VALUE.A_NAME"), 0.4397759f * 50.0f, 2e-3);
    // The rate filter runs at the same coefficient: 5.4972 x the step in its first pass.
    EXPECT_NEAR(r("SIG_DERIV.DERIV"), 5.4972f * 50.0f, 0.05f);
    h.run_passes(R80, 40);
    EXPECT_NEAR(r("VALUE.A_NAME"), 50.0f, 1e-3);
    EXPECT_NEAR(r("SIG_DERIV.DERIV"), 0.0f, 1e-3);
    EXPECT_EQ(h.boolean(ai1() + "FLTR_MASK.AND"), 0);
}

// A 40 % step: with the mask the value of three passes earlier is fed while the rate is too
// high, then the new level; without it the step goes straight to the lag.
TEST_F(RemoteInput, SpikeMaskFeedsTheValueOfThreePassesEarlier) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "mask on" : "mask off");
        mask(on);
        ma(4);
        h.run_passes(R80, 40);
        ma(4 + 0.4f * 16);
        h.run_passes(R80, 1);
        EXPECT_EQ(h.boolean(ai1() + "TOO_HI.A_COMPARE"), 1);
        EXPECT_NEAR(r("A_SW.A_SW"), on ? 0.0f : 40.0f, 1e-3);
        int masked = 1;
        while (h.boolean(ai1() + "TOO_HI.A_COMPARE") == 1 && masked < 10) {
            h.run_passes(R80, 1);
            if (h.boolean(ai1() + "TOO_HI.A_COMPARE") == 1) {
                ++masked;
                EXPECT_NEAR(r("A_SW.A_SW"), on ? r("ZMINUS3.ZMINUS1") : 40.0f, 1e-3);
            }
        }
        EXPECT_GE(masked, 2);
        EXPECT_LT(masked, 10);
        EXPECT_NEAR(r("A_SW.A_SW"), 40.0f, 1e-3);
        h.run_passes(R80, 40);
        EXPECT_NEAR(r("VALUE.A_NAME"), 40.0f, 1e-3);
    }
}

// The channel fault counts only on a channel in use of an enabled node.
TEST_F(RemoteInput, ChannelFaultOnlyOnAUsedChannelOfAnEnabledNode) {
    struct Case {
        int flt, generic, node, expect;
    } const cases[] = {
        {1, 0, 1, 0},  // function 1, not generic: not in use
        {1, 1, 1, 1}, {1, 1, 0, 0}, {0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        h.hold("JV1_AIO.CH1_FLT.B_SW", c.flt);
        h.hold(ai1() + "CH_ENABL.B_NAME", c.generic);
        h.hold("CNFG_VTRX.JV1_ENA.B_NAME", c.node);
        h.run_passes(R80, 4);
        EXPECT_EQ(h.boolean(ai1() + "CHNL_FLT.B_NAME"), c.expect) << c.flt << c.generic << c.node;
    }
}

// Node 2's last input reads its own channel.
TEST(RemoteInputWiring, EachInstanceReadsItsOwnChannel) {
    LogicHarness h;
    h.hold("JV2_AIO.CH8_VAL.A_SW", 20);
    h.hold("JV1_AIO.CH1_VAL.A_SW", 4);
    h.run_passes(R80, 2);
    EXPECT_NEAR(h.real(user_block_prefix("JV2_AIO.CNFG_AI_8") + "SCALED.A_OUT_3"), 100.0f, 1e-3);
    EXPECT_NEAR(h.real(ai1() + "SCALED.A_OUT_3"), 0.0f, 1e-3);
}

// ---- RTD points ----

class RtdPoint : public ::testing::Test {
protected:
    LogicHarness h;
    void permit(bool on) { h.hold("CNFG_VTRX.CNFG_VTRX.B_NAME", on ? 1 : 0); }
    void pulse(bool on) { h.hold("CNFG_VTRX.SAMPL_LIVE.AND", on ? 1 : 0); }
    // One rising edge of the sample command as the R80 group sees it.
    void sample() {
        pulse(false);
        h.run_passes(R80, 4);
        pulse(true);
        h.run_passes(R80, 4);
    }
    int32_t function(int p = 1) { return h.integer(rtd(p) + "FUN_NUM.SAMP_ITUNE"); }
};

TEST_F(RtdPoint, Defaults) {
    h.hold("JV3_RTD.CH1_FLT.B_SW", 1);
    h.hold("CNFG_VTRX.JV3_ENA.B_NAME", 1);
    h.run_passes(R80, 4);
    for (int p = 1; p <= 8; ++p) {
        EXPECT_EQ(h.text(rtd(p) + "CURVE_TYPE.S_MUX_N_1"), "E") << p;
        EXPECT_EQ(h.text(rtd(p) + "OHM_VAL.S_MUX_N_1"), "100") << p;
        EXPECT_EQ(h.text(rtd(p) + "ENG_UNIT.S_NAME"), "F") << p;
        EXPECT_EQ(function(p), 1) << p;
        EXPECT_EQ(h.real(rtd(p) + "GAIN.A_NAME"), 1.0f);
        EXPECT_EQ(h.real(rtd(p) + "RANGE_HI.A_NAME"), 1500.0f);
    }
    EXPECT_EQ(h.boolean(rtd(1) + "CHNL_FLT.B_NAME"), 0);
}

TEST_F(RtdPoint, SensorSelectionsAndAdjustmentsFollowTheirSettings) {
    h.set_int(rtd(4) + "CURVE_C.IN", 2);
    h.set_int(rtd(4) + "OHM_C.IN", 2);
    h.set_real(rtd(4) + "OFFSET.IN", -5.5f);
    h.set_real(rtd(4) + "CH_FILTR.IN", 3.0f);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.text(rtd(4) + "CURVE_TYPE.S_MUX_N_1"), "A");
    EXPECT_EQ(h.text(rtd(4) + "OHM_VAL.S_MUX_N_1"), "200");
    EXPECT_EQ(h.real(rtd(4) + "OFFSET.A_NAME"), -5.5f);
    EXPECT_EQ(h.real(rtd(4) + "CH_FILTR.A_NAME"), 3.0f);
    // A selection outside 1 .. 2 keeps the previous text.
    h.set_int(rtd(4) + "CURVE_C.IN", 3);
    h.set_int(rtd(4) + "OHM_C.IN", 0);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.text(rtd(4) + "CURVE_TYPE.S_MUX_N_1"), "A");
    EXPECT_EQ(h.text(rtd(4) + "OHM_VAL.S_MUX_N_1"), "200");
}

// In degrees C the point shows the reading and converts it to F; in degrees F the node logic
// has already converted the reading, so it is not converted a second time.
TEST_F(RtdPoint, TemperatureInBothUnitsConvertedOnce) {
    struct Case {
        int deg_f;
        float reading, c, f, shown;
        const char* unit;
    } const cases[] = {
        {0, 100, 100, 212, 100, "C"},
        {0, -40, -40, -40, -40, "C"},
        {1, 212, 100, 212, 212, "F"},
        {1, 32, 0, 32, 32, "F"},
    };
    for (const Case& c : cases) {
        h.hold("CNFG_VTRX.USE_DEG_F.B_NAME", c.deg_f);
        h.hold("JV3_RTD.CH1_VAL.A_SW", c.reading);
        h.run_passes(R80, 1);
        EXPECT_EQ(h.text(rtd(1) + "ENG_UNIT.S_NAME"), c.unit);
        EXPECT_NEAR(h.real(rtd(1) + "TEMP_C.A_NAME"), c.c, 1e-3) << c.reading;
        EXPECT_NEAR(h.real(rtd(1) + "TEMP_F.A_NAME"), c.f, 1e-3) << c.reading;
        EXPECT_NEAR(h.real("JV3_RTD.RTD1.A_SW"), c.shown, 1e-3) << c.reading;
    }
}

TEST_F(RtdPoint, SampledFunctionIsClampedToTheList) {
    permit(true);
    struct Case {
        int32_t entered, loaded;
    } const cases[] = {{7, 7}, {25, 20}, {20, 20}, {0, 1}, {-3, 1}, {2, 2}};
    for (const Case& c : cases) {
        h.set_int(rtd(2) + "FUNCT.IN", c.entered);
        sample();
        EXPECT_EQ(function(2), c.loaded) << c.entered;
    }
    // The wizard's number when the wizard is enabled.
    h.set_int(rtd(2) + "WIZ_FUNCT.IN", 11);
    h.set_bool(rtd(2) + "WIZ_ENA.IN", true);
    sample();
    EXPECT_EQ(function(2), 11);
}

TEST_F(RtdPoint, HeldPulseLoadsOnceAndNoPermissionIgnoresIt) {
    permit(true);
    h.set_int(rtd(1) + "FUNCT.IN", 5);
    sample();
    EXPECT_EQ(function(), 5);
    h.set_int(rtd(1) + "FUNCT.IN", 6);
    h.run_passes(R80, 8);
    EXPECT_EQ(function(), 5);
    permit(false);
    h.run_passes(R80, 4);
    h.set_int(rtd(1) + "FUNCT.IN", 9);
    sample();
    sample();
    EXPECT_EQ(function(), 5);
}

TEST_F(RtdPoint, FaultOnlyForAPointInUseOnAnEnabledNode) {
    permit(true);
    h.set_int(rtd(3) + "FUNCT.IN", 2);
    sample();
    h.hold("JV3_RTD.CH3_FLT.B_SW", 1);
    h.hold("CNFG_VTRX.JV3_ENA.B_NAME", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean(rtd(3) + "CH_ENABL.B_NAME"), 1);
    EXPECT_EQ(h.boolean(rtd(3) + "CHNL_FLT.B_NAME"), 1);
    h.hold("CNFG_VTRX.JV3_ENA.B_NAME", 0);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean(rtd(3) + "CHNL_FLT.B_NAME"), 0);
    h.hold("CNFG_VTRX.JV3_ENA.B_NAME", 1);
    h.hold("JV3_RTD.CH3_FLT.B_SW", 0);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean(rtd(3) + "CHNL_FLT.B_NAME"), 0);
}

TEST_F(RtdPoint, FunctionTextsAndModbusMultiplier) {
    struct Text {
        int32_t fn;
        const char* text;
    } const texts[] = {{1, "--- Not Used ---"}, {20, "Spare_20"}, {0, "Not Configured"}, {21, "Not Configured"}};
    for (const Text& t : texts) {
        h.hold(rtd(7) + "FUN_NUM.SAMP_ITUNE", t.fn);
        h.run_passes(R80, 1);
        EXPECT_EQ(h.text(rtd(7) + "FUN_STRG.I_TO_STR"), t.text) << t.fn;
        EXPECT_EQ(h.boolean(rtd(7) + "CH_DISAB.B_NAME"), t.fn == 1 ? 1 : 0) << t.fn;
    }
    const float mult[5] = {0.01f, 0.1f, 1.0f, 10.0f, 100.0f};
    for (int x = 1; x <= 5; ++x) {
        h.set_int(rtd(8) + "RTD_MOD_X.IN", x);
        h.run_passes(R80, 1);
        EXPECT_FLOAT_EQ(h.real(rtd(8) + "MOD_MULT.A_NAME"), mult[x - 1]) << x;
    }
}

// ---- two-level alarms ----

class RemoteAlarm : public ::testing::Test {
protected:
    LogicHarness h;
    RemoteAlarm() {
        speed(120);
        value(0);
        h.run_passes(R80, 2);
    }
    void value(float v) { h.hold(ai1() + "VALUE.A_NAME", v); }
    void speed(float rpm) { h.hold("CNFG_VTRX.TURB_SPD.A_NAME", rpm); }
    void reset(bool on) { h.hold("CNFG_VTRX.RESET.B_NAME", on ? 1 : 0); }
    void fault(bool on) { h.hold(ai1() + "CHNL_FLT.B_NAME", on ? 1 : 0); }
    int32_t b(const std::string& f) { return h.boolean(alm1() + f); }
    // Passes until level 2 is raised (at most `limit`).
    int passes_to_raise(int limit = 40) {
        for (int p = 1; p <= limit; ++p) {
            h.run_passes(R80, 1);
            if (b("LVL2_ALM.B_ALARM") == 1) return p;
        }
        return 0;
    }
};

TEST_F(RemoteAlarm, DefaultsNeverRaise) {
    value(1.0e6f);
    speed(5000);
    h.run_passes(R80, 60);
    value(-1.0e6f);
    h.run_passes(R80, 60);
    for (const char* f : {"ALARM_LVL1.B_NAME", "ALARM_LVL2.B_NAME", "TRIP_LVL2.B_NAME"}) EXPECT_EQ(b(f), 0) << f;
    EXPECT_EQ(h.boolean("VTRX_ALMS.SD_JV1_AI1_LVL2.B_NAME"), 0);
}

TEST_F(RemoteAlarm, LevelTwoRaisesAfterItsDelayAndClearsOnlyOnReset) {
    h.set_bool(alm1() + "USE_SP2.IN", true);
    value(70.0f);
    EXPECT_EQ(passes_to_raise(), 26);
    EXPECT_EQ(b("ALARM_LVL2.B_NAME"), 1);
    EXPECT_EQ(b("TRIP_LVL2.B_NAME"), 0);
    EXPECT_EQ(h.boolean("VTRX_ALMS.SD_JV1_AI1_LVL2.B_NAME"), 0);
    EXPECT_EQ(b("ALARM_LVL1.B_NAME"), 0);   // level 1 not in use
    // A reset while the condition holds keeps it.
    reset(true);
    h.run_passes(R80, 2);
    EXPECT_EQ(b("ALARM_LVL2.B_NAME"), 1);
    reset(false);
    value(67.0f);
    h.run_passes(R80, 1);
    EXPECT_EQ(b("ALM_LVL2.A_COMPARE"), 1);
    value(66.9f);
    h.run_passes(R80, 1);
    EXPECT_EQ(b("ALM_LVL2.A_COMPARE"), 0);
    EXPECT_EQ(b("ALARM_LVL2.B_NAME"), 1);
    reset(true);
    h.run_passes(R80, 1);
    EXPECT_EQ(b("ALARM_LVL2.B_NAME"), 0);
    EXPECT_EQ(b("LVL2_ALM.B_ALARM"), 0);
}

TEST_F(RemoteAlarm, LevelTwoTripsWhenConfigured) {
    h.set_bool(alm1() + "USE_SP2.IN", true);
    h.set_bool(alm1() + "TRIP_SP2.IN", true);
    value(75.0f);
    EXPECT_EQ(passes_to_raise(), 26);
    EXPECT_EQ(b("TRIP_LVL2.B_NAME"), 1);
    EXPECT_EQ(h.boolean("VTRX_ALMS.SD_JV1_AI1_LVL2.B_NAME"), 1);
    EXPECT_EQ(b("ALARM_LVL2.B_NAME"), 0);
}

TEST_F(RemoteAlarm, ZeroDelayRaisesInTheFirstPass) {
    h.set_bool(alm1() + "USE_SP1.IN", true);
    h.set_real(alm1() + "ALM_DLY.IN", 0.0f);
    value(60.0f);
    h.run_passes(R80, 1);
    EXPECT_EQ(b("ALARM_LVL1.B_NAME"), 1);
}

// Level-1 condition over a value sequence: low acting with hysteresis -3, high acting with +3.
TEST_F(RemoteAlarm, HysteresisOfBothActions) {
    struct Step {
        float v;
        int cond;
    };
    const Step low[] = {{61, 0}, {60, 1}, {62, 1}, {63, 1}, {63.1f, 0}, {61, 0}, {60, 1}};
    h.set_bool(alm1() + "INVERT_LVL1.IN", true);
    for (const Step& s : low) {
        value(s.v);
        h.run_passes(R80, 1);
        EXPECT_EQ(b("ALM_LVL1.A_COMPARE"), s.cond) << "low acting at " << s.v;
    }
    const Step high[] = {{69, 0}, {72.9f, 0}, {73, 1}, {71, 1}, {70, 1}, {69.9f, 0}, {72, 0}};
    h.set_bool(alm1() + "INVERT_LVL1.IN", false);
    h.set_real(alm1() + "ALM_SP1.IN", 70.0f);
    h.set_real(alm1() + "HYSTER.IN", 3.0f);
    for (const Step& s : high) {
        value(s.v);
        h.run_passes(R80, 1);
        EXPECT_EQ(b("ALM_LVL1.A_COMPARE"), s.cond) << "high acting at " << s.v;
    }
}

// Arming: at 110 rpm with the defaults, still armed at 100, off at 99.
TEST_F(RemoteAlarm, SpeedArmingOverridesAndRestartsTheDelay) {
    h.set_bool(alm1() + "USE_SP1.IN", true);
    h.set_bool(alm1() + "USE_SP2.IN", true);
    h.set_real(alm1() + "ALM_SP1.IN", 50.0f);
    value(65.0f);   // level 1 condition only
    EXPECT_EQ(b("SPDENA.A_COMPARE"), 1);
    h.run_passes(R80, 20);
    speed(100);
    h.run_passes(R80, 1);
    EXPECT_EQ(b("SPDENA.A_COMPARE"), 1);
    speed(99);
    h.run_passes(R80, 1);
    EXPECT_EQ(b("OVRD1.NAND"), 1);
    EXPECT_EQ(b("OVRD2.NAND"), 1);
    speed(109);
    h.run_passes(R80, 1);
    EXPECT_EQ(b("SPDENA.A_COMPARE"), 0);
    speed(120);
    // The count starts again: 26 passes from here, not the 6 left before.
    h.run_passes(R80, 25);
    EXPECT_EQ(b("ALARM_LVL1.B_NAME"), 0);
    h.run_passes(R80, 1);
    EXPECT_EQ(b("ALARM_LVL1.B_NAME"), 1);
    // A raised level stays raised when the speed drops.
    speed(99);
    h.run_passes(R80, 3);
    EXPECT_EQ(b("ALARM_LVL1.B_NAME"), 1);
}

TEST_F(RemoteAlarm, FaultDuringTheDelayPreventsRaising) {
    h.set_bool(alm1() + "USE_SP2.IN", true);
    value(80.0f);
    h.run_passes(R80, 20);
    fault(true);
    h.run_passes(R80, 40);
    EXPECT_EQ(b("LVL2_ALM.B_ALARM"), 0);
    EXPECT_EQ(b("OVRD2.NAND"), 1);
    fault(false);
    EXPECT_EQ(passes_to_raise(), 26);
}

TEST_F(RemoteAlarm, NonFiniteValueKeepsTheComparators) {
    h.set_bool(alm1() + "INVERT_LVL1.IN", true);
    value(80.0f);
    h.run_passes(R80, 1);
    EXPECT_EQ(b("ALM_LVL2.A_COMPARE"), 1);
    EXPECT_EQ(b("ALM_LVL1.A_COMPARE"), 0);
    value(kNaN);
    h.run_passes(R80, 3);
    EXPECT_EQ(b("ALM_LVL2.A_COMPARE"), 1);
    EXPECT_EQ(b("ALM_LVL1.A_COMPARE"), 0);
}

// A low enable speed (2 rpm or less) is never disarmed again by low speed: the speed compared
// is never below 2 rpm.
TEST_F(RemoteAlarm, LowEnableSpeedStaysArmed) {
    for (int ena : {-1, 1, 2}) {
        SCOPED_TRACE(ena);
        h.set_int(alm1() + "SPEED_ENA.IN", 100);
        speed(0);
        h.run_passes(R80, 1);
        EXPECT_EQ(b("SPDENA.A_COMPARE"), 0);
        h.set_int(alm1() + "SPEED_ENA.IN", ena);
        h.run_passes(R80, 2);
        EXPECT_EQ(b("SPDENA.A_COMPARE"), 0);
        speed(static_cast<float>(ena + 10));
        h.run_passes(R80, 1);
        EXPECT_EQ(b("SPDENA.A_COMPARE"), 1);
        speed(0);
        h.run_passes(R80, 1);
        EXPECT_EQ(b("SPDENA.A_COMPARE"), 1);
    }
    // A higher enable speed is disarmed below it.
    h.set_int(alm1() + "SPEED_ENA.IN", 3);
    h.run_passes(R80, 1);
    EXPECT_EQ(b("SPDENA.A_COMPARE"), 0);
}

// The RTD point's alarm watches the displayed temperature and the point's fault.
TEST(RtdAlarm, WatchesTheDisplayedTemperature) {
    LogicHarness h;
    const std::string a = rtd_alm1();
    h.hold("CNFG_VTRX.TURB_SPD.A_NAME", 500);
    h.hold("CNFG_VTRX.USE_DEG_F.B_NAME", 0);
    h.hold("JV3_RTD.CH1_VAL.A_SW", 85.0f);
    h.set_bool(a + "USE_SP2.IN", true);
    h.set_real(a + "ALM_DLY.IN", 0.0f);
    h.run_passes(R80, 2);
    EXPECT_NEAR(h.real(a + "PV_VAL.A_NAME"), 85.0f, 1e-4);
    EXPECT_EQ(h.boolean(a + "ALARM_LVL2.B_NAME"), 1);
    EXPECT_EQ(h.boolean(user_block_prefix("JV3_RTD.RTD_2_EVENT") + "ALARM_LVL2.B_NAME"), 0);
}

}  // namespace
