// The process alarms on the real application through the logic harness: the R40 two-level
// analog alarms (levels, hysteresis, delay, arming, fault override, trip routing to the
// shutdowns), the HP pressure-compensation curve with its breakpoint repair and alarm, and
// the process alarm list with its fault flags, overrides and reset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "appgen/sheets/HP_DRIVER.h"
#include "runtime/appif/appdata_tables.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR10 = 1, kR40 = 3, kR80 = 4, kR160 = 5;

std::string alm(int n) {
    char b[40];
    std::snprintf(b, sizeof b, "ALARMS.ALM_%03d.B_ALARM", n);
    return b;
}

// The latched process alarms among 2 .. 100, for failure messages and set comparisons.
std::string latched(const LogicHarness& h) {
    std::string s;
    for (int n = 2; n <= 100; ++n)
        if (h.boolean(alm(n)) != 0) s += std::to_string(n) + " ";
    return s;
}

void reset(LogicHarness& h) {
    h.hold("RESET.RESET.B_NAME", 1);
    h.run_passes(kR80, 2);
    h.hold("RESET.RESET.B_NAME", 0);
    h.run_passes(kR80, 1);
}

// Passes of period dt after which a pickup timer compared before it advances reaches dly.
int pickup_passes(float dly, float dt) {
    float t = 0.0f;
    int n = 1;
    while (!(t >= dly)) {
        t += dt;
        ++n;
    }
    return n;
}

// ---- analog alarm: the inlet steam pressure alarm _ub2 ----

class AnalogAlarm : public ::testing::Test {
protected:
    LogicHarness h;
    void SetUp() override {
        h.hold("RESET.RESET.B_NAME", 0);
        h.hold("MPU.TURB_SPD.A_NAME", 3000.0);
        h.hold("AI_MUX.AI_FLTS.OUT_12", 0);
        pv(0.0f);
    }
    void pv(float v) { h.hold("AI_MUX.AI_MUX.OUT_12", v); }
    void set(const char* pin, double v) {
        const std::string n = std::string("_ub2.") + pin;
        if (h.type(n) == 'A') h.set_real(n, static_cast<float>(v));
        else if (h.type(n) == 'I') h.set_int(n, static_cast<int32_t>(v));
        else h.set_bool(n, v != 0.0);
    }
    int32_t b(const char* pin) const { return h.boolean(std::string("_ub2.") + pin); }
    // A high level 1 at 60 with hysteresis -3 and the given delay.
    void high_level1(float dly) {
        set("USE_SP1.IN", 1);
        set("ALM_SP1.IN", 60.0);
        set("HYSTER.IN", -3.0);
        set("ALM_DLY.IN", dly);
    }
};

// With the defaults neither level is in use: nothing sets, whatever the value and speed.
TEST_F(AnalogAlarm, DefaultsRaiseNothing) {
    for (float v : {-1.0e4f, 0.0f, 65.0f, 75.0f, 1.0e4f}) {
        pv(v);
        h.run_passes(kR40, 60);
        EXPECT_EQ(b("ALARM_LVL1.B_NAME") | b("ALARM_LVL2.B_NAME") | b("TRIP_LVL2.B_NAME"), 0) << v;
    }
    EXPECT_EQ(h.boolean(alm(59)) | h.boolean(alm(60)), 0);
}

// A high level with negative hysteresis sets at the set point, clears only below SP + H, and
// a low level with positive hysteresis sets at SP - H and clears above SP; between the two
// thresholds the comparison keeps its state.
TEST_F(AnalogAlarm, ComparisonThresholdsAndHysteresis) {
    struct Row {
        bool low;
        float sp, hyst;
        float value;
        int32_t expected;
    };
    const Row rows[] = {
        {false, 60, -3, 59.9f, 0}, {false, 60, -3, 60.0f, 1}, {false, 60, -3, 57.0f, 1},
        {false, 60, -3, 56.9f, 0}, {false, 60, -3, 59.9f, 0}, {false, 60, -3, 60.0f, 1},
        {true, 20, 5, 21.0f, 0},   {true, 20, 5, 15.1f, 0},   {true, 20, 5, 15.0f, 1},   {true, 20, 5, 20.0f, 1},
        {true, 20, 5, 20.1f, 0},   {true, 20, 5, 16.0f, 0},
    };
    set("USE_SP1.IN", 1);
    for (const Row& r : rows) {
        set("INVERT_LVL1.IN", r.low);
        set("ALM_SP1.IN", r.sp);
        set("HYSTER.IN", r.hyst);
        pv(r.value);
        h.run_passes(kR40, 1);
        EXPECT_EQ(b("ALM_LVL1.A_COMPARE"), r.expected) << (r.low ? "low " : "high ") << r.value;
    }
}

// The level latches once the comparison has held for ALM_DLY, counted in R40 steps, also while
// the value sits inside the hysteresis band; a value that drops out restarts the count.
TEST_F(AnalogAlarm, LatchesAfterTheDelayCountedInSteps) {
    high_level1(2.0f);
    const int n = pickup_passes(2.0f, 0.04f);
    pv(60.0f);
    h.run_passes(kR40, 10);
    pv(58.0f);   // inside the band: still present
    h.run_passes(kR40, n - 11);
    EXPECT_EQ(b("ALARM_LVL1.B_NAME"), 0);
    h.run_passes(kR40, 1);
    EXPECT_EQ(b("ALARM_LVL1.B_NAME"), 1);
    EXPECT_EQ(h.boolean(alm(59)), 1) << "the process alarm takes the level in the same pass";

    reset(h);   // value still beyond the set point: stays latched
    EXPECT_EQ(b("ALARM_LVL1.B_NAME"), 1);

    pv(50.0f);
    reset(h);
    EXPECT_EQ(b("ALARM_LVL1.B_NAME"), 0);
    pv(61.0f);
    h.run_passes(kR40, n - 2);
    pv(50.0f);
    h.run_passes(kR40, 1);
    pv(61.0f);
    h.run_passes(kR40, n - 2);
    EXPECT_EQ(b("ALARM_LVL1.B_NAME"), 0) << "the drop restarted the count";
}

// Delay 0 latches in the first pass; a failed value keeps a latched level until the reset,
// which then clears it although the value is still high, and blocks a new pickup.
TEST_F(AnalogAlarm, FailedValueHoldsLatchedLevelUntilReset) {
    high_level1(0.0f);
    pv(65.0f);
    h.run_passes(kR40, 1);
    EXPECT_EQ(b("ALARM_LVL1.B_NAME"), 1);
    h.hold("AI_MUX.AI_FLTS.OUT_12", 1);
    h.run_passes(kR40, 5);
    EXPECT_EQ(b("ALARM_LVL1.B_NAME"), 1);
    reset(h);
    EXPECT_EQ(b("ALARM_LVL1.B_NAME"), 0);
    h.run_passes(kR40, 5);
    EXPECT_EQ(b("ALARM_LVL1.B_NAME"), 0);
}

// Level 2 alone, as a trip: it leaves on TRIP_LVL2 (never on the alarm output) and latches
// shutdown 23 in the same R40 pass; changing TRIP_SP2 moves it to the other output next pass.
TEST_F(AnalogAlarm, TripLevelReachesShutdownAndMovesWithTheSetting) {
    h.run_passes(kR40, 20);   // past the trip latch's power-up inhibit
    set("USE_SP2.IN", 1);
    set("ALM_SP2.IN", 70.0);
    set("ALM_DLY.IN", 0.0);
    set("TRIP_SP2.IN", 1);
    pv(71.0f);
    h.run_passes(kR40, 1);
    EXPECT_EQ(b("TRIP_LVL2.B_NAME"), 1);
    EXPECT_EQ(b("ALARM_LVL2.B_NAME"), 0);
    EXPECT_EQ(b("ALARM_LVL1.B_NAME"), 0) << "level 1 is not in use";
    EXPECT_EQ(h.boolean("SHUTDOWNS.SD_23.B_ALARM"), 1) << "same pass";
    h.run_passes(kR10, 4);
    EXPECT_EQ(h.boolean("SHUTDOWNS.TRIPSD_LAT.SEL_23"), 1);

    set("TRIP_SP2.IN", 0);
    h.run_passes(kR40, 1);
    EXPECT_EQ(b("TRIP_LVL2.B_NAME"), 0);
    EXPECT_EQ(b("ALARM_LVL2.B_NAME"), 1);
    EXPECT_EQ(h.boolean(alm(60)), 1);
}

// Arming: the speed term is the speed but never below 2.0, compared with SPEED_ENA under the
// arming hysteresis. Rows run in order on one instance.
TEST_F(AnalogAlarm, ArmingSpeedAndHysteresis) {
    struct Row {
        int ena;
        float hyst, speed;
        int32_t armed;
    };
    const Row rows[] = {
        {100, 10, 109.9f, 0}, {100, 10, 110.0f, 1}, {100, 10, 100.0f, 1}, {100, 10, 99.9f, 0},
        {0, 10, 0.0f, 0},     {0, 10, 10.0f, 1},    {0, 10, 0.0f, 1},     {0, 10, NAN, 1},
        {-1, 0, 0.0f, 1},     {100, 0, 99.0f, 0},   {-1, 0, NAN, 1},
    };
    set("USE_SP1.IN", 1);
    for (const Row& r : rows) {
        set("SPEED_ENA.IN", r.ena);
        set("SPDENA.HYSTER", r.hyst);
        h.hold("MPU.TURB_SPD.A_NAME", r.speed);
        h.run_passes(kR40, 1);
        EXPECT_EQ(b("SPDENA.A_COMPARE"), r.armed) << r.ena << " " << r.hyst << " " << r.speed;
        EXPECT_EQ(b("OVRD1.NAND"), !r.armed);
    }
}

// The other four instances reach their own alarms and shutdowns.
TEST(AnalogAlarms, EachInstanceFeedsItsAlarmsAndShutdown) {
    struct Row {
        const char* ub;
        const char* value;
        int lvl1, lvl2, sd;
    };
    const Row rows[] = {
        {"_ub1", "AI_MUX.AI_MUX.OUT_18", 61, 62, 24},
        {"_ub3", "AI_EVENT.PV1_VAL.A_MUX_N_1", 63, 64, 25},
        {"_ub4", "AI_EVENT.PV2_VAL.A_MUX_N_1", 65, 66, 26},
        {"_ub5", "AI_EVENT.PV3_VAL.A_MUX_N_1", 67, 68, 27},
    };
    LogicHarness h;
    h.hold("RESET.RESET.B_NAME", 0);
    h.hold("MPU.TURB_SPD.A_NAME", 3000.0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ub);
        const std::string u = r.ub;
        h.set_bool(u + ".USE_SP1.IN", 1);
        h.set_bool(u + ".USE_SP2.IN", 1);
        h.set_real(u + ".ALM_DLY.IN", 0.0f);
        h.hold(r.value, 65.0);   // above SP1 (60), below SP2 (70)
        h.run_passes(kR40, 1);
        EXPECT_EQ(h.boolean(alm(r.lvl1)), 1);
        EXPECT_EQ(h.boolean(alm(r.lvl2)), 0);
        h.set_bool(u + ".TRIP_SP2.IN", 1);
        h.hold(r.value, 75.0);
        h.run_passes(kR40, 1);
        EXPECT_EQ(h.boolean(alm(r.lvl2)), 0);
        EXPECT_EQ(h.boolean("SHUTDOWNS.SD_" + std::to_string(r.sd) + ".B_ALARM"), 1);
        EXPECT_EQ(h.text(u + ".MSG.LIST_1").empty(), false);
    }
}

// ---- pressure-compensation curve ----

class Curve : public ::testing::Test {
protected:
    LogicHarness h;
    void SetUp() override { h.run_passes(kR160, 1); }
    void points(float p1, float p2, float p3, float p4, float p5) {
        const float p[] = {p1, p2, p3, p4, p5};
        for (int k = 0; k < 5; ++k) h.set_real("HP_DRIVER.P_" + std::to_string(k + 1) + ".IN", p[k]);
    }
    void mults(float m1, float m2, float m3, float m4, float m5) {
        const float m[] = {m1, m2, m3, m4, m5};
        for (int k = 0; k < 5; ++k) h.set_real("HP_DRIVER.MULT_" + std::to_string(k + 1) + ".IN", m[k]);
    }
    // New settings reach the R40 copies at the R160 release after the pass that took them; one
    // R40 pass then evaluates the curve.
    float at(float x) {
        h.hold("AI_MUX.INLET_PRES_IN1.A_NAME", x);
        h.run_passes(kR160, 2);
        h.run_passes(kR40, 1);
        return h.real("HP_DRIVER.P_COMP_CRV.CURVES_2");
    }
    // Corrected breakpoint k (1 .. 7).
    float wx(int k) const { return app::HP_DRIVER::P_COMP_CRV::st::WX[k - 1].get(); }
    int32_t limit() const { return h.boolean("HP_DRIVER.P_COMP_CRV.LIMIT_ALM"); }
    int32_t first() const { return h.integer("HP_DRIVER.P_COMP_CRV.FIRST_X_A"); }
};

// Before the first completed R160 pass every breakpoint and multiplier copy is 0: the six lower
// breakpoints are moved below the top one, and the output is 0.
TEST(CurveStart, ZeroCopiesBeforeTheFirstSlowPass) {
    LogicHarness h;
    ASSERT_EQ(h.passes(kR160), 1);
    h.run_passes(kR40, 1);
    float x = 0.0f;
    for (int k = 5; k >= 0; --k) {
        x -= 0.001f;
        EXPECT_EQ(app::HP_DRIVER::P_COMP_CRV::st::WX[k].get(), x) << k;
    }
    EXPECT_EQ(h.boolean("HP_DRIVER.P_COMP_CRV.LIMIT_ALM"), 1);
    EXPECT_EQ(h.integer("HP_DRIVER.P_COMP_CRV.FIRST_X_A"), 1);
    EXPECT_EQ(h.real("HP_DRIVER.P_COMP_CRV.CURVES_2"), 0.0f);
}

TEST_F(Curve, DefaultsGiveOneEverywhere) {
    for (float x : {-5.0f, 1.0f, 2.5f, 5.0f, 100.0f}) EXPECT_EQ(at(x), 1.0f) << x;
    EXPECT_EQ(limit(), 0);
    EXPECT_EQ(first(), 0);
}

// Flat at M1 up to P1 + offset and at M5 from P5 on; linear between.
TEST_F(Curve, PiecewiseLinearThroughTheMultipliers) {
    points(10, 20, 30, 40, 50);
    mults(0.6f, 0.8f, 1.0f, 1.2f, 1.4f);
    struct Row {
        float x, y;
    };
    const Row rows[] = {{-1, 0.6f}, {10, 0.6f}, {10.0001f, 0.6f}, {25, 0.9f}, {30, 1.0f}, {45, 1.3f},
                        {50, 1.4f}, {50.00005f, 1.4f}, {1000, 1.4f}, {20, 0.8f}, {15, 0.6f + 0.2f * (15 - 10.0001f) / (20 - 10.0001f)}};
    for (const Row& r : rows) EXPECT_NEAR(at(r.x), r.y, 1e-5f) << r.x;
    EXPECT_EQ(limit(), 0);
}

// Disordered breakpoints are moved 0.001 below their right neighbour, from the top down, and
// the lowest moved one is reported.
TEST_F(Curve, DisorderedBreakpointsAreRepaired) {
    points(1, 3, 3, 4, 5);   // P2 = P3
    at(0);
    EXPECT_EQ(wx(3), 3.0f - 0.001f);
    EXPECT_EQ(limit(), 1);
    EXPECT_EQ(first(), 3);

    points(6, 2, 3, 4, 5);   // P1 above P5: X2 and X1 pulled below X3
    at(0);
    EXPECT_EQ(wx(2), 2.0f - 0.001f);
    EXPECT_EQ(wx(1), (2.0f - 0.001f) - 0.001f);
    EXPECT_EQ(first(), 1);

    points(1, 2, 3, 4, 5);
    at(0);
    EXPECT_EQ(limit(), 0);
    EXPECT_EQ(first(), 0);
}

// The hunting search from the previous pass's segment finds the segment a plain scan finds,
// for jumps of every size in both directions.
TEST_F(Curve, SearchFromThePreviousSegmentMatchesAScan) {
    points(100, 200, 300, 400, 500);
    mults(0.5f, 0.7f, 1.5f, 0.9f, 1.2f);
    const float xs[] = {550, 50, 450, 150, 350, 250, 100.00005f, 499.99f, 200, 300, 0, 600, 320, 310, 90, 510};
    h.hold("AI_MUX.INLET_PRES_IN1.A_NAME", 0.0);
    h.run_passes(kR160, 2);
    for (float x : xs) {
        h.hold("AI_MUX.INLET_PRES_IN1.A_NAME", x);
        h.run_passes(kR40, 1);
        float X[7], Y[7] = {0.5f, 0.5f, 0.7f, 1.5f, 0.9f, 1.2f, 1.2f};
        for (int k = 0; k < 7; ++k) X[k] = wx(k + 1);
        int s = 0;
        while (s < 5 && x > X[s + 1]) ++s;
        const float slope = (s == 0 || s == 5) ? 0.0f : (Y[s + 1] - Y[s]) / (X[s + 1] - X[s]);
        EXPECT_NEAR(h.real("HP_DRIVER.P_COMP_CRV.CURVES_2"), Y[s] + (x - X[s]) * slope, 1e-5f) << x;
    }
}

// The alarm flag: disordered breakpoints or a missing inlet input (I/O not locked), only with
// compensation in use; alarm 41 takes it once the power-up override has ended.
TEST_F(Curve, AlarmFlagNeedsCompensationInUse) {
    h.hold("IFACE_IN_VLV.USE_PRESS_COMP.B_NAME", 0);
    points(1, 3, 3, 4, 5);
    at(0);
    EXPECT_EQ(limit(), 1);
    EXPECT_EQ(h.boolean("IFACE_OUT_VLV.P_COMP_CRV_LIMIT_ALM.B_NAME"), 0);
    h.hold("IFACE_IN_VLV.USE_PRESS_COMP.B_NAME", 1);
    at(0);
    EXPECT_EQ(h.boolean("IFACE_OUT_VLV.P_COMP_CRV_LIMIT_ALM.B_NAME"), 1);

    points(1, 2, 3, 4, 5);
    h.hold("CNFG_CHECK.NO_INL_PRES_AI.NOT", 1);
    h.hold("MASTER.IO_LOCK.B_NAME", 1);
    at(0);
    EXPECT_EQ(h.boolean("IFACE_OUT_VLV.P_COMP_CRV_LIMIT_ALM.B_NAME"), 0) << "I/O locked";
    h.hold("MASTER.IO_LOCK.B_NAME", 0);
    at(0);
    h.run_passes(kR40, 1);
    EXPECT_EQ(h.boolean("IFACE_OUT_VLV.P_COMP_CRV_LIMIT_ALM.B_NAME"), 1);
}

// ---- process alarm list ----

class ProcessAlarms : public ::testing::Test {
protected:
    LogicHarness h;
    void SetUp() override { h.hold("RESET.RESET.B_NAME", 0); }
};

// The spare setting raises all eighteen spares in one pass, and nothing else.
TEST_F(ProcessAlarms, UnusedSettingRaisesEverySpareAtOnce) {
    h.run_passes(kR160, 2);
    reset(h);
    const std::string before = latched(h);
    h.set_bool("ALARMS.UNUSED.IN", 1);
    std::string seen;
    while ((seen = latched(h)) == before) h.run_passes(kR40, 1);
    EXPECT_EQ(seen, before + "10 15 24 48 50 69 70 71 72 85 86 94 95 96 97 98 99 100 ");
}

// A latched alarm survives a reset while its condition is present and clears on the next reset
// once it has gone; its own override lets the reset clear it at once.
TEST_F(ProcessAlarms, ResetClearsOnlyAbsentOrOverriddenConditions) {
    h.set_bool("ALARMS.TUNABLE_ALARM.IN", 1);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.boolean(alm(25)), 1);
    reset(h);
    EXPECT_EQ(h.boolean(alm(25)), 1);
    h.set_bool("ALARMS.ALM_025.OVRD", 1);
    reset(h);
    EXPECT_EQ(h.boolean(alm(25)), 0);
    h.set_bool("ALARMS.ALM_025.OVRD", 0);
    h.run_passes(kR40, 1);
    EXPECT_EQ(h.boolean(alm(25)), 1);
    h.set_bool("ALARMS.TUNABLE_ALARM.IN", 0);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.boolean(alm(25)), 1) << "latched";
    reset(h);
    EXPECT_EQ(h.boolean(alm(25)), 0);
}

// An R10 condition shorter than an R40 frame counts only when present at the frame's start.
TEST_F(ProcessAlarms, ShortR10PulseCountsOnlyAtTheFrameStart) {
    const char* cond = "RATIO_ENBL.SPD_CNTL_LOST_OS.ONE_SHOT";
    h.hold(cond, 0);
    h.run_passes(kR160, 1);
    reset(h);
    ASSERT_EQ(h.boolean(alm(45)), 0);
    h.run_passes(kR40, 1);
    h.hold(cond, 1);   // R10 passes 1 and 2 of 4 in the frame
    h.run_passes(kR10, 2);
    h.hold(cond, 0);
    h.run_passes(kR40, 2);
    EXPECT_EQ(h.boolean(alm(45)), 0);
    h.run_passes(kR10, 2);
    h.hold(cond, 1);   // R10 passes 3 and 4: the last one before the next release
    h.run_passes(kR40, 1);
    h.hold(cond, 0);
    h.run_passes(kR40, 1);
    EXPECT_EQ(h.boolean(alm(45)), 1);
}

// A fault flag is fault AND enable AND used; an unconfigured function's flag stays 0.
TEST_F(ProcessAlarms, FaultFlagNeedsFaultEnableAndUse) {
    struct Row {
        int alarm;
        const char* flag;
        const char* fault;
        const char* enable;   // a setting, or a configuration flag
        const char* used;
    };
    const Row rows[] = {
        {53, "KW_FLT", "AI_MUX.KWLOAD_PV_FLT.B_NAME", "ALM_LOGIC.KW_FLT.IN_2", "CNFG_CHECK.KW1_SIG_USED.B_NAME"},
        {51, "CASC_FLT", "AI_REDFUNCT.CASC_ALLFLT.B_NAME", "IFACE_IN_CASC.USE_CASC.B_NAME", "AI_MUX.CASC1_USED.B_NAME"},
        {84, "RMT_INL_PRES_SP_FLT", "AI_MUX.RMT_INL_PRES_SP_FLT.B_NAME", "ALM_LOGIC.RMT_INL_PRES_SP_FLT.IN_2",
         "AI_MUX.RMT_INL_PRES_SP_USED.B_NAME"},
        {20, "HP_FDBK_FLT", "AI_MUX.HP_RDBK_FLT.B_NAME", "ALM_LOGIC.HP_FDBK_FLT.IN_2", "AI_MUX.HP_FDBK_USED.B_NAME"},
        {89, "HCSTART_FLT", "AI_MUX.SPARE48.B_NAME", "ALM_LOGIC.HCSTART_FLT.IN_2", "AI_MUX.HC_START_USED.B_NAME"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flag);
        const std::string flag = std::string("ALM_LOGIC.") + r.flag + ".AND";
        for (int m = 0; m < 8; ++m) {
            h.hold(r.fault, m & 1);
            h.hold(r.enable, (m >> 1) & 1);
            h.hold(r.used, (m >> 2) & 1);
            h.run_passes(kR160, 1);
            h.run_passes(kR40, 1);
            EXPECT_EQ(h.boolean(flag), m == 7 ? 1 : 0) << m;
        }
        EXPECT_EQ(h.boolean(alm(r.alarm)), 1);
        h.hold(r.used, 0);
        h.run_passes(kR160, 1);
        reset(h);
        EXPECT_EQ(h.boolean(alm(r.alarm)), 0);
    }
}

// Alarm 23 has no feedback to watch and never latches, with every valve feedback failed.
TEST_F(ProcessAlarms, LP2FeedbackAlarmNeverLatches) {
    for (const char* n : {"AI_MUX.HP_RDBK_FLT.B_NAME", "AI_MUX.HP2_RDBK_FLT.B_NAME", "AI_MUX.LP_FDBK_FLT.B_NAME",
                          "AI_MUX.HP_FDBK_USED.B_NAME", "AI_MUX.HP2_FDBK_USED.B_NAME", "AI_MUX.LP_FDBK_USED.B_NAME"})
        h.hold(n, 1);
    h.run_passes(kR160, 2);
    h.run_passes(kR40, 2);
    EXPECT_EQ(h.boolean(alm(20)) + h.boolean(alm(21)) + h.boolean(alm(22)), 3);
    EXPECT_EQ(h.boolean("ALM_LOGIC.LP2_FDBK_FLT.AND"), 0);
    EXPECT_EQ(h.boolean(alm(23)), 0);
}

// The breaker-opened pulses of R20 reach alarms 26 and 27 one R80 pass late, through the
// alarm sheet's unit delays.
TEST_F(ProcessAlarms, BreakerOpenedPulsesReachAlarms26And27) {
    struct Row {
        const char* pulse;
        const char* delayed;
        int alarm;
    };
    const Row rows[] = {{"BRKR_LOGIC.TIE_OP_PLS.AND", "ALM_LOGIC.ZALARM19.ZMINUS1_B", 26},
                        {"BRKR_LOGIC.GEN_OP_PLS.AND", "ALM_LOGIC.ZALARM20.ZMINUS1_B", 27}};
    for (const Row& r : rows) h.hold(r.pulse, 0);
    h.run_passes(kR80, 2);
    reset(h);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.alarm);
        h.hold(r.pulse, 1);
        h.run_passes(kR80, 1);   // copied at the frame's start, stored and loaded at its end
        EXPECT_EQ(h.boolean(r.delayed), 1);
        EXPECT_EQ(h.boolean(alm(r.alarm)), 0) << "the R40 passes of this frame saw the previous value";
        h.hold(r.pulse, 0);
        h.run_passes(kR80, 2);
        EXPECT_EQ(h.boolean(r.delayed), 0);
        EXPECT_EQ(h.boolean(alm(r.alarm)), 1);
    }
}

// Alarm 42 latches only after its condition has held for 1.0 s, and a drop restarts the count.
TEST_F(ProcessAlarms, LinearisationAlarmAfterOneSecond) {
    h.hold("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", 0);
    const char* cond = "IFACE_OUT_VLV.LINEARIZATION_ALM.B_NAME";
    h.hold(cond, 0);
    h.run_passes(kR40, 2);
    reset(h);
    const int n = pickup_passes(1.0f, 0.04f);
    h.hold(cond, 1);
    h.run_passes(kR40, n - 2);
    h.hold(cond, 0);
    h.run_passes(kR40, 1);
    h.hold(cond, 1);
    h.run_passes(kR40, n - 1);
    EXPECT_EQ(h.boolean(alm(42)), 0);
    h.run_passes(kR40, 1);
    EXPECT_EQ(h.boolean(alm(42)), 1);
}

// From start-up, the power-up pulse holds alarms 12, 41, 42, 44 and 46 off; they latch once it
// has ended (42 and 46 a second later). Alarms 43 and 57 have no override: they latch at once.
TEST_F(ProcessAlarms, PowerUpPulseOverridesItsFiveAlarms) {
    for (const char* c : {"OSPD.OSPD_LEVEL.A_COMPARE", "IFACE_OUT_VLV.P_COMP_CRV_LIMIT_ALM.B_NAME",
                          "IFACE_OUT_VLV.LINEARIZATION_ALM.B_NAME", "EXT_ACTIVE.EXT_SPD_DSBL.AND",
                          "IFACE_OUT_VLV.LP_LINEAR_ALM.B_NAME", "CNFG_CHECK_MAP.ONLINE_MAP_ERR.AND",
                          "AI_MUX.RMT_AUX_FLT.B_NAME", "AI_MUX.RMT_AUX_USED.B_NAME"})
        h.hold(c, 1);
    h.run_passes(kR160, 2);
    h.run_passes(kR40, 1);
    ASSERT_EQ(h.boolean("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT"), 1);
    EXPECT_EQ(h.boolean(alm(43)) + h.boolean(alm(57)), 2);
    auto five = [&] { return h.boolean(alm(12)) + h.boolean(alm(41)) + h.boolean(alm(42)) + h.boolean(alm(44)) + h.boolean(alm(46)); };
    int passes = 0;
    while (h.boolean("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT") != 0 || passes == 0) {
        h.run_passes(kR40, 1);
        ASSERT_EQ(five(), 0) << "pass " << passes;
        ASSERT_LT(++passes, 400);
    }
    h.run_passes(kR40, 3);
    EXPECT_EQ(h.boolean(alm(12)) + h.boolean(alm(41)) + h.boolean(alm(44)), 3);
    h.run_passes(kR40, pickup_passes(1.0f, 0.04f));
    EXPECT_EQ(five(), 5);
}

// Only the alarms the list gives another override, or none, lack their own override setting.
TEST(ProcessAlarmNames, OwnOverridePins) {
    LogicHarness h;
    std::string without;
    for (int n = 2; n <= 100; ++n) {
        char name[40];
        std::snprintf(name, sizeof name, "ALARMS.ALM_%03d.OVRD", n);
        bool found = false;
        for (int32_t i = 0; i < appgen_names_count && !found; ++i) found = std::strcmp(appgen_names[i].name, name) == 0;
        if (!found) without += std::to_string(n) + " ";
    }
    EXPECT_EQ(without, "12 41 42 43 44 46 57 ");
}

// The remote speed in use is signal 1 and its fault flag signal 1's fault unless the selector
// has redundant signals; a custom module in slot A5 masks the slot's module fault.
TEST(ProcessAlarmInputs, RemoteSpeedAndSlotA5) {
    LogicHarness h;
    h.hold("_ub12.REDUNDANT.B_NAME", 0);
    h.hold("_ub12.SIG1_IN.A_NAME", 123.0);
    h.hold("_ub12.SIG1_FLT.B_NAME", 1);
    h.hold("_ub12.VAL_SEL.A_3_RM", 456.0);
    h.hold("_ub12.VAL_SEL.ALL_FLT", 0);
    h.run_passes(kR40, 1);
    EXPECT_EQ(h.real("AI_REDFUNCT.REM_SPD_PV.A_NAME"), 123.0f);
    EXPECT_EQ(h.boolean("AI_REDFUNCT.RMT_SPD_ALLFLT.B_NAME"), 1);
    h.hold("_ub12.REDUNDANT.B_NAME", 1);
    h.run_passes(kR40, 1);
    EXPECT_EQ(h.real("AI_REDFUNCT.REM_SPD_PV.A_NAME"), 456.0f);
    EXPECT_EQ(h.boolean("AI_REDFUNCT.RMT_SPD_ALLFLT.B_NAME"), 0);

    h.hold("A1_A05_AIO.F_A5_FAULT.B_NAME", 1);
    for (int custom : {1, 0}) {
        h.hold("SLOTS_A5_A6.A5_CUSTOM.B_NAME", custom);   // an R160 value
        h.run_passes(kR160, 2);
        EXPECT_EQ(h.boolean("SLOTS_A5_A6.KA_MOD5_FLT.B_NAME"), !custom);
    }
}

// With the harness's start-up inputs, no process alarm is latched once the start-up is over and
// a reset has run. The harness has no speed probes or overspeed set point, so its overspeed
// comparison (0 >= 0) is held absent.
TEST_F(ProcessAlarms, NothingLatchedAfterStartUp) {
    h.hold("OSPD.OSPD_LEVEL.A_COMPARE", 0);
    h.run_passes(kR40, 260);   // past the power-up pulse
    reset(h);
    EXPECT_EQ(latched(h), "");
}

}  // namespace
