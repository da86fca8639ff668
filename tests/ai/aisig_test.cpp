// Signal side of the analog input user blocks on the real application: scaling, spike masking,
// channel filter, percent lag and published rate.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "appgen/sheets/CNFG_AI.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR40 = 3, kR160 = 5;
// The R40 period in seconds. Expected rates divide by it, and 500 ms or 5 s spans turn into pass
// counts through it.
constexpr float kDt = 0.04f;

std::string ub(const char* parent) {
    const std::string p = user_block_prefix(parent);
    // A non-fatal failure is recorded because the fatal gtest assertions cannot be used in a
    // function that returns a value. The "?" placeholder lets the caller carry on building a name.
    if (p.empty()) ADD_FAILURE() << "no user block " << parent;
    return p.empty() ? "?" : p;
}

// The coefficient of a lag with the time constant at its floor 2 dt / 3.14.
float k_floor() { return kDt / (kDt + 2.0f * (2.0f * kDt / 3.14f)); }

class AiSignal : public ::testing::Test {
protected:
    LogicHarness h;
    const std::string u = ub("CNFG_AI.AI_05");
    // The loop current: the input's vote result, copied to MA before the signal path.
    void ma(float v) { h.hold("CNFG_AI05.VAL_SEL.A_3_RM", v); }
    // Runs R40 alone, so a value that R160 hands over stays as it was until config() or a direct
    // R160 pass refreshes it.
    void pass(int n = 1) { h.run_passes(kR40, n); }
    // Configuration values are read by R40 from R160's last pass.
    void config(const std::string& field, float v) {
        h.hold(u + field, v);
        h.run_passes(kR160, 1);
    }
    float r(const std::string& field) { return h.real(u + field); }
    int32_t b(const std::string& field) { return h.boolean(u + field); }
};

TEST_F(AiSignal, StartUpCoefficientAndQuietStart) {
    // Read before any pass, so the coefficient must already be there at start-up. The comparison
    // is exact and relies on k_floor() doing its float operations in the order that gives the same
    // rounding: 0.04 / (0.04 + 0.05096) = 0.43978.
    EXPECT_EQ(app::CNFG_AI::AI_05.SIG_DERIV.st_r[0].get(), k_floor());
    EXPECT_NEAR(k_floor(), 0.43978f, 1e-5);
    ma(4.0f);
    pass(10);
    EXPECT_EQ(b("SCALED.ALM"), 0);
    EXPECT_EQ(b("FLTR_MASK.AND"), 0);
}

TEST_F(AiSignal, Scaling) {
    // The fraction is (mA - 4) / 16 and the engineering value is MIN + fraction x (MAX - MIN). For
    // 10..50 at 12 mA that is 0.5 and 10 + 0.5 x 40 = 30. Nothing is clamped below 4 mA: 0 mA
    // gives -4 / 16 = -0.25. The inputs are chosen so that the results are exact in binary, which
    // allows EXPECT_EQ.
    struct Case {
        float mn, mx, ma, eng, frac, pct;
    } cases[] = {
        {0, 100, 4, 0, 0, 0},
        {0, 100, 20, 100, 1, 100},
        {0, 100, 0, -25, -0.25f, -25},
        {10, 50, 12, 30, 0.5f, 50},
        {7, 7, 18, 7, 0.875f, 87.5f},   // MIN = MAX: the engineering value is MIN for any current
        {7, 7, 0, 7, -0.25f, -25},
    };
    for (const Case& c : cases) {
        config("MIN.SAMP_TUNE", c.mn);
        config("MAX.SAMP_TUNE", c.mx);
        ma(c.ma);
        pass();
        EXPECT_EQ(r("SCALED.A_OUT_1"), c.eng) << c.mn << " " << c.mx << " " << c.ma;
        EXPECT_EQ(r("SCALED.A_OUT_2"), c.frac) << c.ma;
        EXPECT_EQ(r("SCALED.A_OUT_3"), c.pct) << c.ma;
        EXPECT_EQ(b("SCALED.ALM"), 0);
    }
    // A current that is not a number: outputs 0, the alarm stays once set.
    ma(std::numeric_limits<float>::quiet_NaN());
    pass();
    EXPECT_EQ(r("SCALED.A_OUT_1"), 0.0f);
    EXPECT_EQ(r("SCALED.A_OUT_3"), 0.0f);
    EXPECT_EQ(b("SCALED.ALM"), 1);
    ma(12.0f);
    pass();
    EXPECT_EQ(b("SCALED.ALM"), 1);
    // A lag carries its previous output into the next pass, so a NaN admitted once would stay in
    // it. A finite value after the current has recovered shows that none got in.
    EXPECT_TRUE(std::isfinite(r("VALUE.A_NAME")));
}

TEST_F(AiSignal, VoteResultReachesTheUserBlock) {
    h.hold("CNFG_AI05.VAL_SEL.A_3_RM", 12.0f);
    pass(2);
    EXPECT_EQ(h.real("CNFG_AI05.AI05_VAL.A_NAME"), 12.0f);
    EXPECT_EQ(r("MA.A_NAME"), 12.0f);
    // 12 mA is halfway along the 4..20 mA span: 8 / 16 = 50 %.
    EXPECT_EQ(r("SCALED.A_OUT_3"), 50.0f);
}

TEST_F(AiSignal, SpikeIsReplacedByTheValueOfThreePassesBefore) {
    // Both mask settings see the same step. The rate and the comparison must come out alike, and
    // only the mask flag and the switched value may differ.
    for (bool mask : {true, false}) {
        config("MASK_ON.OR", mask ? 1 : 0);
        ma(4.0f);
        pass(30);   // settled at 4 mA
        ASSERT_EQ(r("SCALED.A_OUT_1"), 0.0f);
        ma(20.0f);
        pass();
        // First-pass rate: k x 100 / dt, about 1099 %/s.
        EXPECT_EQ(r("SIG_DERIV.DERIV"), k_floor() * 100.0f / kDt);
        EXPECT_NEAR(r("SIG_DERIV.DERIV"), 1099.45f, 0.1f);
        EXPECT_EQ(b("TOO_HI.A_COMPARE"), 1);
        EXPECT_EQ(b("FLTR_MASK.AND"), mask ? 1 : 0);
        EXPECT_EQ(r("A_SW.A_SW"), mask ? 0.0f : 100.0f);
        // Second pass still above 200 %/s (the substitute is the 4 mA value of three passes
        // before), the third below it.
        pass();
        // Expected with the mask on and off alike: the rate is taken from the raw scaled value,
        // not from the substitute, so masking does not hide the step from the detector.
        EXPECT_EQ(b("TOO_HI.A_COMPARE"), 1);
        EXPECT_EQ(r("A_SW.A_SW"), mask ? 0.0f : 100.0f);
        pass();
        EXPECT_EQ(b("TOO_HI.A_COMPARE"), 0);
        EXPECT_EQ(r("A_SW.A_SW"), 100.0f);
        // The fall back to 4 mA is a spike as well. It has to die out before the next round
        // changes the mask setting.
        ma(4.0f);
        pass(30);
    }
}

TEST_F(AiSignal, LongSpikeFollowsTheRawValueThreePassesLate) {
    config("MASK_ON.OR", 1);
    ma(4.0f);
    pass(30);
    // 4 mA (25 %) per pass: every pass a spike; the substitute is the raw value of three passes
    // before, not an earlier substitute.
    const float raw[] = {25, 50, 75, 100, 100};
    // Entry i is raw[i - 3], and the settled 0 for the first three passes: pass 3 gives raw[0] =
    // 25, pass 4 gives raw[1] = 50.
    const float sub[] = {0, 0, 0, 25, 50};
    for (int i = 0; i < 5; ++i) {
        // The current runs 8, 12, 16, 20, 20 mA. In the fifth pass it no longer rises, yet the
        // mask must still be on because the lagged rate has not yet dropped below the threshold.
        ma(4.0f + 4.0f * static_cast<float>(i < 4 ? i + 1 : 4));
        pass();
        ASSERT_EQ(b("FLTR_MASK.AND"), 1) << i;
        EXPECT_EQ(r("SCALED.A_OUT_1"), raw[i]) << i;
        EXPECT_EQ(r("A_SW.A_SW"), sub[i]) << i;
    }
}

TEST_F(AiSignal, RateEqualToTheThresholdMasks) {
    config("MASK_ON.OR", 1);
    ma(4.0f);
    pass(30);
    // About 0.43978 x 25 / 0.04 = 274.9 %/s. The order of operations matters, since the test needs
    // the computed rate to equal this threshold to the last bit.
    const float rate = k_floor() * 25.0f / kDt;   // step to 8 mA: 25 %
    ASSERT_GT(rate, 20.0f);
    ASSERT_LT(rate, 1000.0f);
    h.set_real(u + "TOO_HI.IN_2", rate);
    ma(8.0f);
    pass();
    EXPECT_EQ(r("ABSOL_DER.ABSOLUTE"), rate);
    // At equality the comparison output is set together with the equal output, so the threshold
    // itself counts as too high.
    EXPECT_EQ(b("TOO_HI.A_COMPARE"), 1);
    EXPECT_EQ(b("TOO_HI.A_EQUAL"), 1);
    EXPECT_EQ(b("FLTR_MASK.AND"), 1);
}

TEST_F(AiSignal, ChannelFilterCoefficient) {
    struct Case {
        // The coefficient is dt / (dt + 2 tau), with tau held at or above 2 x 0.04 / 3.14 = 0.0255
        // s. So 0 and 0.02 both give the floor coefficient, as does NaN, while 1 s gives 0.04 /
        // 2.04 = 0.0196.
        float tau, k;
    } cases[] = {
        {0.0f, k_floor()}, {0.02f, k_floor()}, {1.0f, 0.04f / 2.04f},
        {std::numeric_limits<float>::quiet_NaN(), k_floor()},
    };
    h.hold(u + "MASK_ON.OR", 0);   // the step is no spike: keep the rate mask out of it
    for (const Case& c : cases) {
        ma(4.0f);
        // Settling uses the shortest time constant. With the 1 s case still in force, 40 passes
        // (1.6 s) would leave a remainder far above the 1e-6 allowed below.
        config("CH_FILTR.A_NAME", 0.0f);
        pass(40);
        ASSERT_NEAR(r("VALUE.A_NAME"), 0.0f, 1e-6);
        // Set before the step, so that the first R40 pass at 20 mA already works with the new
        // coefficient.
        config("CH_FILTR.A_NAME", c.tau);
        ma(20.0f);
        pass();
        // From rest at 0: the first pass moves by k x (x + 0 - 0).
        EXPECT_FLOAT_EQ(r("AI_LAG.LAG_2"), c.k * 100.0f) << c.tau;
        EXPECT_EQ(r("VALUE.A_NAME"), r("AI_LAG.LAG_2"));
        EXPECT_FLOAT_EQ(r("AI_LAG.DERIV"), c.k * 100.0f / kDt) << c.tau;
        // With the range at 0..100 the engineering value equals the percent, so both lags must
        // make the same move from the same time constant.
        EXPECT_FLOAT_EQ(r("AI_PCT_LAG.LAG_2"), c.k * 100.0f) << c.tau;
        EXPECT_EQ(r("PCT.A_NAME"), r("AI_PCT_LAG.LAG_2"));
        // The published rate is that of the percent lag, not of the engineering-value lag.
        EXPECT_EQ(r("DERIV.A_NAME"), r("AI_PCT_LAG.DERIV"));
    }
}

}  // namespace

// ---- published copies and the logic beside them ----

namespace {

class AiCopies : public ::testing::Test {
protected:
    LogicHarness h;
    void pass(int n = 1) { h.run_passes(kR40, n); }
    void pass160() { h.run_passes(kR160, 1); }
};

TEST_F(AiCopies, SectionScaledAndPercentCopies) {
    for (int nn : {1, 7, 17, 27, 36}) {
        char s[16];
        std::snprintf(s, sizeof s, "CNFG_AI%02d.", nn);
        const std::string sh = s;
        // Three different values, shifted by the channel number, so that swapped sections or
        // channels would show.
        h.hold(sh + "VAL_SEL.VALUE_1", 5.0f + nn);
        h.hold(sh + "VAL_SEL.VALUE_2", 6.0f + nn);
        h.hold(sh + "VAL_SEL.VALUE_3", 7.0f + nn);
        h.hold(sh + "VAL_SEL.A_3_RM", 12.0f);
        pass(3);
        // Characters 7 and 8 of the sheet name are the two channel digits: "CNFG_AI07." leads to
        // "CNFG_AI.AI_07".
        const std::string u = ub((std::string("CNFG_AI.AI_") + (sh.substr(7, 2))).c_str());
        EXPECT_EQ(h.real(sh + "VAL_A.A_NAME"), 5.0f + nn) << nn;
        EXPECT_EQ(h.real(sh + "VAL_B.A_NAME"), 6.0f + nn) << nn;
        EXPECT_EQ(h.real(sh + "VAL_C.A_NAME"), 7.0f + nn) << nn;
        EXPECT_EQ(h.real(sh + "AIN_SCLD.A_NAME"), h.real(u + "VALUE.A_NAME")) << nn;
        EXPECT_EQ(h.real(sh + "AIN_PCT.A_NAME"), h.real(u + "PCT.A_NAME")) << nn;
        // Rules out that the copies above agree merely because both are still zero.
        EXPECT_GT(h.real(sh + "AIN_PCT.A_NAME"), 0.0f) << nn;
    }
    h.hold("CNFG_DI14.VAL_SEL.B_3_RM", 1);
    pass();
    EXPECT_EQ(h.boolean("CNFG_DI14.DI14_VAL.B_NAME"), 1);
    // The neighbouring input stays 0, so the copy is taken from its own channel.
    EXPECT_EQ(h.boolean("CNFG_DI13.DI13_VAL.B_NAME"), 0);
}

TEST_F(AiCopies, ManualDemandClampOnlyOnceEveryGroupHasRun) {
    // Puts the flags back to the state before all groups have run, in which 120 must pass through
    // although it lies above the limit of 110.
    AllRgExecuted = 0;
    AllRgExecutedwMMM = 0;
    h.set_int("IFACE_IN_DRVPAK.ACT1_MANDMD.TUNE", 120);
    pass();
    EXPECT_EQ(h.integer("IFACE_IN_DRVPAK.ACT1_MANDMD.SAMP_ITUNE"), 120);
    EXPECT_EQ(h.boolean("IFACE_IN_DRVPAK.ACT1_MANDMD.LIMITED"), 0);
    EXPECT_EQ(h.real("IFACE_IN_DRVPAK.MANUL_DMD1.OUT_1"), 120.0f);
    pass160();
    pass160();
    pass();
    ASSERT_EQ(AllRgExecutedwMMM, 1);
    struct Case {
        // LIMITED is set on reaching a limit, not just beyond it: 110 and -10 come out unchanged
        // but flagged, while 109 and -9 are not.
        int32_t in, out, limited;
    } cases[] = {{120, 110, 1}, {110, 110, 1}, {109, 109, 0}, {-9, -9, 0}, {-10, -10, 1}, {-50, -10, 1}};
    for (const Case& c : cases) {
        h.set_int("IFACE_IN_DRVPAK.ACT2_MANDMD.TUNE", c.in);
        pass();
        EXPECT_EQ(h.integer("IFACE_IN_DRVPAK.ACT2_MANDMD.SAMP_ITUNE"), c.out) << c.in;
        EXPECT_EQ(h.boolean("IFACE_IN_DRVPAK.ACT2_MANDMD.LIMITED"), c.limited) << c.in;
    }
    EXPECT_EQ(h.integer("IFACE_IN_DRVPAK.ACT2_MANDMD.LO_LIM_OUT"), -10);
    EXPECT_EQ(h.integer("IFACE_IN_DRVPAK.ACT2_MANDMD.HI_LIM_OUT"), 110);
    EXPECT_EQ(h.boolean("IFACE_IN_DRVPAK.ACT2_MANDMD.EN_ENT_OUT"), 1);
}

TEST_F(AiCopies, ForceEnableEdgeResetsTheDemandOnce) {
    // Written once and not held, because the logic itself has to be able to overwrite this
    // variable with 0.
    h.set_int("IFACE_IN_DRVPAK.ACT1_MANDMD.TUNE", 40);
    pass();
    h.hold("CNFGIACT1.FRC_ENBL.LATCH_R", 1);
    // The latch reaches R40 by way of an R160 pass; the R40 pass after it sees the edge.
    pass160();
    pass();
    EXPECT_EQ(h.integer("IFACE_IN_DRVPAK.ACT1_MANDMD.TUNE"), 0);
    h.set_int("IFACE_IN_DRVPAK.ACT1_MANDMD.TUNE", 30);
    pass(10);
    EXPECT_EQ(h.integer("IFACE_IN_DRVPAK.ACT1_MANDMD.TUNE"), 30) << "held at 1: no further reset";
}

TEST_F(AiCopies, ManualDemandRateLimitInCalibrationMode) {
    h.hold("IFACE_IN_DRVPAK.MANUL_RAT.OUT_1", 10.0f);
    h.hold("IFACE_IN_DRVPAK.CALMODE.B_NAME", 1);
    pass160();
    pass160();   // the calibration flag one 160 ms pass old
    h.set_int("IFACE_IN_DRVPAK.ACT1_MANDMD.TUNE", 50);
    pass();
    EXPECT_FLOAT_EQ(h.real("CNFGIACT1.RL_TUNE.RATE_LIMIT"), 0.4f) << "10 %/s: 0.4 per pass";
    // 50 / 0.4 = 125 passes are needed. This makes 124, at about 49.6; the two further passes take
    // the output to its target.
    pass(123);
    EXPECT_LT(h.real("CNFGIACT1.RL_TUNE.RATE_LIMIT"), 50.0f) << "not before 5 s";
    pass(2);
    EXPECT_NEAR(h.real("CNFGIACT1.RL_TUNE.RATE_LIMIT"), 50.0f, 1e-4);
    // Outside calibration mode the output follows at once.
    h.hold("IFACE_IN_DRVPAK.CALMODE.B_NAME", 0);
    pass160();
    pass160();
    h.set_int("IFACE_IN_DRVPAK.ACT1_MANDMD.TUNE", 0);
    pass();
    EXPECT_EQ(h.real("CNFGIACT1.RL_TUNE.RATE_LIMIT"), 0.0f);
}

TEST_F(AiCopies, BreakerPulseIsThreePasses) {
    // One pass with the input still low, so that holding it at 1 next gives a rising edge.
    pass();
    h.hold("FREQ.ISOCH.AND", 1);
    int ones = 0;
    for (int i = 0; i < 25; ++i) {
        pass();
        ones += h.boolean("BRKR_LOGIC.RTD_OS.ONE_SHOT");
        EXPECT_EQ(h.integer("BRKR_LOGIC.RTD_OS.R_TIME"), 0);
    }
    // The sum over 25 passes (1 s) also shows that no second pulse follows while the input stays
    // at 1.
    EXPECT_EQ(ones, 3);
}

TEST_F(AiCopies, ChassisAndSlotFlags) {
    // Rows are the slots and match flag[]; columns are the three sections.
    const char* dis[3][3] = {{"A1_A03_AIO.DIS_KA.OR", "B1_A03_AIO.DIS_KB.OR", "C1_A03_AIO.DIS_KC.OR"},
                             {"A1_A04_DIO.DIS_KA.OR", "B1_A04_DIO.DIS_KB.OR", "C1_A04_DIO.DIS_KC.OR"},
                             {"A1_A05_AIO.DIS_KA.OR", "B1_A05_AIO.DIS_KB.OR", "C1_A05_AIO.DIS_KC.OR"}};
    const char* flag[3] = {"CHASSIS.A3_NOTALLF.NAND", "CHASSIS.A4_NOTALLF.NAND", "CHASSIS.A5_NOTALLF.NAND"};
    for (int s = 0; s < 3; ++s) {
        for (int k = 0; k < 3; ++k) h.hold(dis[s][k], 1);
        pass();
        // The flag drops only with all three sections disabled. The loop below enables one at a
        // time and expects it back at 1 for any single one.
        EXPECT_EQ(h.boolean(flag[s]), 0) << flag[s];
        for (int k = 0; k < 3; ++k) {
            h.hold(dis[s][k], 0);
            pass();
            EXPECT_EQ(h.boolean(flag[s]), 1) << flag[s] << " section " << k;
            h.hold(dis[s][k], 1);
        }
        for (int k = 0; k < 3; ++k) h.hold(dis[s][k], 0);
    }
    // Output 11 in use: the output configuration does not disable it.
    h.hold("CNFG_AO.AO_11_DISABL.B_NAME", 0);
    pass160();
    h.hold("C1_A05_AIO.A5MODFLT_AND.AND", 1);
    pass();
    EXPECT_EQ(h.boolean("C1_A05_AIO.C5HEALTHY.NOT"), 0);
    // A module fault alone clears the healthy flag but does not set the override of output 11. The
    // second half turns both conditions round and expects the opposite pair.
    EXPECT_EQ(h.boolean("C1_A05_AIO.CH0UT11_OVRD.OR"), 0);
    h.hold("C1_A05_AIO.A5MODFLT_AND.AND", 0);
    h.hold("CNFG_AO.AO_11_DISABL.B_NAME", 1);
    pass160();
    pass();
    EXPECT_EQ(h.boolean("C1_A05_AIO.C5HEALTHY.NOT"), 1);
    EXPECT_EQ(h.boolean("C1_A05_AIO.CH0UT11_OVRD.OR"), 1);
}

}  // namespace
