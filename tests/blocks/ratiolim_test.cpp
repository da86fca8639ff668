// Ratio limiter: modes and transfers, the map inside its limits, the limit flags and the
// feedback map.
#include "runtime/blocks/ratiolim.h"

#include <gtest/gtest.h>

#include <string>

#include <cmath>

namespace {

struct Pins {
    float HP_DMD = 0, LP_DMD = 0, S_FDBK = 0, P_FDBK = 0, R_FDBK = 0;
    float D[6] = {};
    int32_t MODE = 0, ALT = 0, XFER_INH = 0, LIMITD = 0, K_ILL = 0;
    int32_t MAX_P = 0, MIN_P = 0, MAX_S = 0, MAX_LP = 0, MIN_LP = 0, MAX_HP = 0, MIN_HP = 0,
            MIN_FLW = 0;
};

struct In {
    float K1 = 0.8f, K2 = 0.3f, K3 = 5.0f, K4 = 0.9f, K5 = -0.6f, K6 = 10.0f;
    float S = 50.0f, P = 50.0f;
    int32_t sel = 0, req = 0, inh = 0, force0 = 0, mf_en = 0;
    int32_t lpmax_pr = 0, lpmin_pr = 0, hpmax_pr = 0;
    float inlet = 0.0f, exh = 0.0f, s_max = 100.0f, thresh = 0.5f;
    // Wide limits: no bound reaches the 0..100 range of S and P.
    float hp_max = 1000.0f, lp_max = 1000.0f, hp_min = -1000.0f, lp_min = -1000.0f;
    float s0 = 0.0f, s100 = 100.0f;
    float hp_fb = 0.0f, lp_fb = 0.0f;
    int32_t hpmin_pr = 0, pmax_pr = 0, pmin_pr = 0, smax_pr = 0;
};

struct RatioLim : ::testing::Test {
    Pins pins;
    ratiolim_rp rp{};
    In in;
    void SetUp() override
    {
        rp = {&pins.HP_DMD, &pins.LP_DMD, &pins.S_FDBK, &pins.P_FDBK, &pins.R_FDBK,
              &pins.D[0],   &pins.D[1],   &pins.D[2],   &pins.D[3],   &pins.D[4],
              &pins.D[5],   &pins.MODE,   &pins.ALT,    &pins.XFER_INH, &pins.LIMITD,
              &pins.K_ILL,  &pins.MAX_P,  &pins.MIN_P,  &pins.MAX_S,  &pins.MAX_LP,
              &pins.MIN_LP, &pins.MAX_HP, &pins.MIN_HP, &pins.MIN_FLW};
    }
    void run()
    {
        ratiolim(in.K1, in.K2, in.K3, in.K4, in.K5, in.K6, in.S, in.P, in.sel, in.req, in.inh,
                 in.force0, in.mf_en, in.lpmax_pr, in.lpmin_pr, in.hpmax_pr, in.inlet, in.exh,
                 in.s_max, in.thresh, in.hp_max, in.lp_max, in.hp_min, in.lp_min, in.s0, in.s100,
                 in.hp_fb, in.lp_fb, 100.0f, 100.0f, 100.0f, in.hpmin_pr, in.pmax_pr,
                 in.pmin_pr, in.smax_pr, &rp);
    }
    double hp(double s, double p) const { return in.K1 * s + in.K2 * p + in.K3; }
    double lp(double s, double p) const { return in.K4 * s + in.K5 * p + in.K6; }
    int flag_count() const
    {
        return pins.MAX_P + pins.MIN_P + pins.MAX_S + pins.MAX_LP + pins.MIN_LP + pins.MAX_HP +
               pins.MIN_HP + pins.MIN_FLW;
    }
    // Puts the previous pass's pins where every demand agrees, then requests `mode`.
    void transfer_to(int32_t mode)
    {
        in.inlet = static_cast<float>(hp(in.S, in.P));
        in.exh = static_cast<float>(lp(in.S, in.P));
        pins.S_FDBK = in.S;
        pins.P_FDBK = in.P;
        pins.HP_DMD = in.inlet;
        pins.LP_DMD = in.exh;
        in.sel = mode;
        in.req = 1;
        run();
        in.req = 0;
    }
};

TEST_F(RatioLim, Mode0WithWideLimitsIsTheSteamMap)
{
    const float pts[][2] = {{0, 0}, {50, 50}, {100, 0}, {20, 80}, {99.9f, 100}, {75, 25}};
    for (const auto& pt : pts) {
        in.S = pt[0];
        in.P = pt[1];
        run();
        EXPECT_NEAR(pins.HP_DMD, hp(pt[0], pt[1]), 1e-4) << pt[0] << "," << pt[1];
        EXPECT_NEAR(pins.LP_DMD, lp(pt[0], pt[1]), 1e-4);
        EXPECT_EQ(pins.MODE, 0);
        EXPECT_EQ(pins.K_ILL, 0);
        EXPECT_EQ(pins.MAX_S, pt[0] > 99.9f ? 1 : 0);
        EXPECT_EQ(pins.MAX_P, pt[1] > 99.9f ? 1 : 0);
        EXPECT_EQ(pins.MIN_P, pt[1] < 0.1f ? 1 : 0);
        EXPECT_EQ(pins.LIMITD, flag_count() > 0 ? 1 : 0);
    }
    // Demands outside 0..100 are clamped first.
    in.S = 130.0f;
    in.P = -20.0f;
    run();
    EXPECT_NEAR(pins.HP_DMD, hp(100, 0), 1e-4);
    EXPECT_EQ(pins.MAX_S, 1);
    EXPECT_EQ(pins.MIN_P, 1);
    // X1 = 99.95 with every limit wide still shows the speed range limit.
    in.S = 99.95f;
    in.P = 50.0f;
    run();
    EXPECT_EQ(pins.MAX_S, 1);
    EXPECT_EQ(pins.LIMITD, 1);
}

// The range flags: MAX_S_LMT where X1 is S (modes 0, 1, 3), MIN_P_LMT and MAX_P_LMT where X2 is
// P (modes 0, 2, 4), whatever the other member of the pair; every limit wide.
TEST_F(RatioLim, RangeFlagsWhereSOrPIsAMemberOfThePair)
{
    const struct {
        float S, P;
        int32_t Pins::*flag;
        int32_t modes[3];
    } cases[] = {
        {99.95f, 50.0f, &Pins::MAX_S, {0, 1, 3}},
        {50.0f, 0.05f, &Pins::MIN_P, {0, 2, 4}},
        {50.0f, 99.95f, &Pins::MAX_P, {0, 2, 4}},
    };
    for (const auto& c : cases) {
        for (int32_t mode : c.modes) {
            pins = Pins{};
            in = In{};
            in.S = c.S;
            in.P = c.P;
            transfer_to(mode);
            ASSERT_EQ(pins.MODE, mode);
            EXPECT_EQ(pins.*c.flag, 1) << "mode " << mode << " S " << c.S << " P " << c.P;
            EXPECT_EQ(pins.LIMITD, 1);
        }
    }
}

TEST_F(RatioLim, ValveDemandLimits)
{
    in.K3 = -50.0f;  // HP demand below 0 at low S
    in.K6 = -30.0f;
    in.S = 10.0f;
    in.P = 0.0f;
    run();
    EXPECT_EQ(pins.HP_DMD, 0.0f);
    EXPECT_NEAR(pins.LP_DMD, 0.9 * 10 - 30, 1e-4);  // an LP demand below 0 is passed on
    in.K3 = 5.0f;
    in.K6 = 10.0f;
    in.S = 100.0f;
    in.P = 0.0f;
    run();
    EXPECT_FLOAT_EQ(pins.LP_DMD, 100.0f);  // limited above by 100
}

TEST_F(RatioLim, IllegalMapIsReportedAndComputed)
{
    struct C {
        float K1, K2, K4, K5;
        int32_t illegal;
    } cases[] = {
        {0.8f, 0.3f, 0.9f, -0.6f, 0},   {0.8f, 0.3f, 0.9f, 0.0f, 1},
        {0.0005f, 0.3f, 0.9f, -0.6f, 1}, {0.8f, 0.0f, 0.9f, -0.6f, 1},
        {0.8f, 0.3f, 0.0f, -0.6f, 1},   {0.001f, 0.001f, 0.001f, -0.001f, 0},
    };
    for (const C& c : cases) {
        in.K1 = c.K1;
        in.K2 = c.K2;
        in.K4 = c.K4;
        in.K5 = c.K5;
        run();
        EXPECT_EQ(pins.K_ILL, c.illegal) << c.K1 << " " << c.K2 << " " << c.K4 << " " << c.K5;
        EXPECT_NEAR(pins.HP_DMD, hp(in.S, in.P), 1e-3);
    }
}

TEST_F(RatioLim, FeedbackIsTheInverseMap)
{
    in.hp_fb = static_cast<float>(hp(40, 70));
    in.lp_fb = static_cast<float>(lp(40, 70));
    run();
    EXPECT_NEAR(pins.S_FDBK, 40.0, 1e-3);
    EXPECT_NEAR(pins.P_FDBK, 70.0, 1e-3);
    EXPECT_FLOAT_EQ(pins.R_FDBK, in.lp_fb);
    // A singular map gives no finite feedback: 0.
    in.K1 = 0.0f;
    in.K2 = 0.0f;
    run();
    EXPECT_EQ(pins.S_FDBK, 0.0f);
    EXPECT_EQ(pins.P_FDBK, 0.0f);
}

TEST_F(RatioLim, ModeCoefficientsOfEachMode)
{
    const double K1 = in.K1, K2 = in.K2, K3 = in.K3, K4 = in.K4, K5 = in.K5, K6 = in.K6;
    const double expect[6][6] = {
        {K1, K2, K3, K4, K5, K6},
        {0, 1, 0, K4 - K1 * K5 / K2, K5 / K2, K6 - K3 * K5 / K2},
        {1, 0, 0, K4 / K1, K5 - K2 * K4 / K1, K6 - K3 * K4 / K1},
        {K1 - K2 * K4 / K5, K2 / K5, K3 - K2 * K6 / K5, 0, 1, 0},
        {K1 / K4, K2 - K1 * K5 / K4, K3 - K1 * K6 / K4, 1, 0, 0},
        {1, 0, 0, 0, 1, 0},
    };
    in.S = 40.0f;
    in.P = 30.0f;
    for (int32_t m = 1; m <= 5; ++m) {
        transfer_to(m);
        ASSERT_EQ(pins.MODE, m);
        ASSERT_EQ(pins.ALT, 1);
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(pins.D[i], expect[m][i], 1e-5) << "mode " << m << " D" << i + 1;
        }
        // At the operating point every mode gives the same valve demands.
        EXPECT_NEAR(pins.HP_DMD, hp(40, 30), 1e-3) << "mode " << m;
        EXPECT_NEAR(pins.LP_DMD, lp(40, 30), 1e-3) << "mode " << m;
        transfer_to(0);
        ASSERT_EQ(pins.MODE, 0);
        ASSERT_EQ(pins.ALT, 0);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(pins.D[i], expect[0][i], 1e-6);
    }
}

TEST_F(RatioLim, TransferNeedsAgreementTruncatedToWholeNumbers)
{
    struct C {
        const char* name;
        float exh_offset;  // exhaust demand minus the previous LP_DMD
        int32_t sel, inh, force0;
        int32_t mode, alt, xfer_inh;
    } cases[] = {
        {"diff_0.9_truncates_to_0", 0.9f, 3, 0, 0, 3, 1, 0},
        {"diff_-0.9_truncates_to_0", -0.9f, 3, 0, 0, 3, 1, 0},
        {"diff_1.2_disagrees", 1.2f, 3, 0, 0, 0, 0, 1},
        {"inhibited", 0.0f, 3, 1, 0, 0, 0, 1},
        {"force_mode0_overrides", 0.0f, 3, 0, 1, 0, 0, 0},
        {"mode_7_refused", 0.0f, 7, 0, 0, 0, 0, 1},
        {"mode_-1_refused", 0.0f, -1, 0, 0, 0, 0, 1},
    };
    for (const C& c : cases) {
        pins = Pins{};
        in.S = 60.0f;
        in.P = 20.0f;
        pins.S_FDBK = 60.4f;  // S agrees (0.4 truncates to 0)
        pins.P_FDBK = 20.0f;
        pins.LP_DMD = 50.0f;
        pins.HP_DMD = 50.0f;
        in.exh = 50.0f + c.exh_offset;
        in.inlet = 50.0f;
        in.sel = c.sel;
        in.inh = c.inh;
        in.force0 = c.force0;
        in.req = 1;
        run();
        EXPECT_EQ(pins.MODE, c.mode) << c.name;
        EXPECT_EQ(pins.ALT, c.alt) << c.name;
        EXPECT_EQ(pins.XFER_INH, c.xfer_inh) << c.name;
    }
}

TEST_F(RatioLim, EachModeJudgesTheTransferOnItsOwnPair)
{
    // The transfer into mode m needs agreement of the two quantities that mode controls, and
    // of no other: S and P (0), S and inlet (1), P and inlet (2), S and exhaust (3), P and
    // exhaust (4), inlet and exhaust (5). Each row puts one quantity 5 % off.
    enum { S, P, IN, EX };
    const int pair[6][2] = {{S, P}, {S, IN}, {P, IN}, {S, EX}, {P, EX}, {IN, EX}};
    const char* const names[4] = {"S", "P", "inlet", "exhaust"};
    for (int mode = 0; mode < 6; ++mode) {
        for (int off = S; off <= EX; ++off) {
            SCOPED_TRACE(std::string("mode ") + std::to_string(mode) + ", " + names[off] + " off");
            pins = Pins{};
            in.S = 60.0f;
            in.P = 20.0f;
            in.inlet = 50.0f;
            in.exh = 40.0f;
            pins.S_FDBK = in.S + (off == S ? 5.0f : 0.0f);
            pins.P_FDBK = in.P + (off == P ? 5.0f : 0.0f);
            pins.HP_DMD = in.inlet + (off == IN ? 5.0f : 0.0f);
            pins.LP_DMD = in.exh + (off == EX ? 5.0f : 0.0f);
            in.sel = mode;
            in.req = 1;
            run();
            const bool judged = pair[mode][0] == off || pair[mode][1] == off;
            EXPECT_EQ(pins.XFER_INH, judged ? 1 : 0);
            EXPECT_EQ(pins.MODE, judged ? 0 : mode);
        }
    }
}

TEST_F(RatioLim, ModeStaysWithoutRequestAndForceReturnsToMode0)
{
    in.S = 40.0f;
    in.P = 30.0f;
    transfer_to(2);
    ASSERT_EQ(pins.MODE, 2);
    in.sel = 7;
    run();
    EXPECT_EQ(pins.MODE, 2);
    EXPECT_EQ(pins.ALT, 1);
    EXPECT_EQ(pins.XFER_INH, 1);
    in.force0 = 1;
    in.req = 1;
    in.sel = 2;
    run();
    EXPECT_EQ(pins.MODE, 0);
    EXPECT_EQ(pins.ALT, 0);
}

// LP maximum with priority 0 bounds S (X1), with priority 1 bounds P (X2).
TEST_F(RatioLim, LpMaximumBoundsTheVariableItsPriorityNames)
{
    in.S = 80.0f;
    in.P = 50.0f;
    in.lp_max = 40.0f;
    run();
    const double s_at = (40.0 - in.K6 - in.K5 * 50.0) / in.K4;
    EXPECT_NEAR(pins.LP_DMD, 40.0, 1e-3);
    EXPECT_NEAR(pins.HP_DMD, hp(s_at, 50.0), 1e-3);
    EXPECT_EQ(pins.MAX_LP, 1);
    EXPECT_EQ(pins.LIMITD, 1);

    in.lpmax_pr = 1;
    run();
    const double p_at = (40.0 - in.K6 - in.K4 * 80.0) / in.K5;
    EXPECT_NEAR(pins.LP_DMD, 40.0, 1e-3);
    EXPECT_NEAR(pins.HP_DMD, hp(80.0, p_at), 1e-3);
    EXPECT_EQ(pins.MAX_LP, 1);
}

TEST_F(RatioLim, HpMinimumIsALowerBoundThatWinsOverUpperBounds)
{
    in.S = 10.0f;
    in.P = 10.0f;
    in.hp_min = 30.0f;  // HP at (10, 10) is 16
    run();
    EXPECT_NEAR(pins.HP_DMD, 30.0, 1e-3);
    EXPECT_EQ(pins.MIN_HP, 1);
    EXPECT_EQ(pins.MAX_HP, 0);
    // An HP maximum below the HP minimum: the lower bound wins over the upper bound for S,
    // the output is then limited to the HP maximum.
    in.hp_max = 20.0f;
    run();
    EXPECT_NEAR(pins.HP_DMD, 20.0, 1e-3);
    EXPECT_EQ(pins.MIN_HP, 1);
}

TEST_F(RatioLim, Mode1HpLimitsBoundTheInletDemandWhateverThePriority)
{
    in.S = 40.0f;
    in.P = 30.0f;
    transfer_to(1);
    ASSERT_EQ(pins.MODE, 1);
    for (int32_t pr = 0; pr <= 1; ++pr) {
        in.hpmax_pr = pr;
        in.hpmin_pr = pr;
        in.hp_max = 35.0f;
        in.hp_min = 0.0f;
        in.inlet = 90.0f;
        run();
        EXPECT_NEAR(pins.HP_DMD, 35.0, 1e-4) << "priority " << pr;
        EXPECT_EQ(pins.MAX_HP, 1);
        in.hp_max = 1000.0f;
        in.hp_min = 25.0f;
        in.inlet = 10.0f;  // raised to the HP minimum before use
        run();
        EXPECT_NEAR(pins.HP_DMD, 25.0, 1e-4) << "priority " << pr;
        EXPECT_EQ(pins.MIN_HP, 1);
    }
}

TEST_F(RatioLim, Mode4LpLimitsBoundTheExhaustDemandDirectly)
{
    in.S = 40.0f;
    in.P = 30.0f;
    transfer_to(4);
    ASSERT_EQ(pins.MODE, 4);
    in.lp_max = 35.0f;
    in.exh = 60.0f;
    in.lpmax_pr = 1;  // the priority does not matter for the controlled quantity
    run();
    EXPECT_NEAR(pins.LP_DMD, 35.0, 1e-4);
    EXPECT_EQ(pins.MAX_LP, 1);
    in.lp_max = 1000.0f;
    in.lp_min = 20.0f;
    in.exh = 5.0f;
    run();
    EXPECT_NEAR(pins.LP_DMD, 20.0, 1e-4);
    EXPECT_EQ(pins.MIN_LP, 1);
}

TEST_F(RatioLim, Mode3MinimumFlowFloorRaisesSpeedDemand)
{
    in.S = 40.0f;
    in.P = 30.0f;
    transfer_to(3);
    ASSERT_EQ(pins.MODE, 3);
    // Minimum-flow line HP <= m S + c with S0 = -1, S100 = 99, S_MAX = 100: m = 1, c = 1.
    in.mf_en = 1;
    in.s0 = -1.0f;
    in.s100 = 99.0f;
    in.s_max = 100.0f;
    in.exh = 40.0f;
    in.S = 5.0f;
    run();
    const double m = 1.0, c = 1.0;
    // Floor: (K1 - m) S + K2 P = c - K3 and K4 S + K5 P = 40 - K6.
    const double a1 = in.K1 - m, b1 = in.K2, c1 = c - in.K3;
    const double a2 = in.K4, b2 = in.K5, c2 = 40.0 - in.K6;
    const double det = a1 * b2 - b1 * a2;
    const double s_floor = (c1 * b2 - b1 * c2) / det;
    const double p_floor = (a1 * c2 - c1 * a2) / det;
    ASSERT_NEAR(s_floor, 44.0, 1e-4);  // worked: P = 16 on the line at LP = 40
    ASSERT_NEAR(p_floor, 16.0, 1e-4);
    EXPECT_NEAR(pins.HP_DMD, hp(s_floor, p_floor), 1e-3);
    EXPECT_NEAR(pins.LP_DMD, 40.0, 1e-4);
    EXPECT_EQ(pins.MIN_FLW, 1);
    // Above the floor the demand passes and the flag clears.
    in.S = static_cast<float>(s_floor + 5.0);
    run();
    EXPECT_EQ(pins.MIN_FLW, 0);
}

TEST_F(RatioLim, Mode0MinimumFlowLimitRaisesSpeedAtLowLoad)
{
    in.mf_en = 1;
    in.s0 = -1.0f;
    in.s100 = 99.0f;
    in.s_max = 100.0f;
    in.S = 5.0f;
    in.P = 0.0f;
    run();
    // With P held at 0: (K1 - m) S = c - K3, m = 1, c = 1: S = 20.
    const double s_line = (1.0 - in.K3) / (in.K1 - 1.0);
    ASSERT_NEAR(s_line, 20.0, 1e-4);
    EXPECT_NEAR(pins.HP_DMD, hp(s_line, 0.0), 1e-3);
    EXPECT_EQ(pins.MIN_FLW, 1);
    // Disabled: no bound.
    in.mf_en = 0;
    run();
    EXPECT_NEAR(pins.HP_DMD, hp(5.0, 0.0), 1e-4);
    EXPECT_EQ(pins.MIN_FLW, 0);
}

TEST_F(RatioLim, CornersWinOverLowerBounds)
{
    // LP maximum 30 and P demand 100: the corner (LP = 30, P = 100) caps S even though the LP
    // maximum itself bounds P (priority 1), and both flags show.
    in.lpmax_pr = 1;
    in.lp_max = 30.0f;
    in.S = 100.0f;
    in.P = 100.0f;
    run();
    const double s_corner = (30.0 - in.K6 - in.K5 * 100.0) / in.K4;
    ASSERT_NEAR(s_corner, 88.888888, 1e-5);
    EXPECT_NEAR(pins.HP_DMD, hp(s_corner, 100.0), 1e-2);
    EXPECT_NEAR(pins.LP_DMD, 30.0, 1e-2);
    EXPECT_EQ(pins.MAX_LP, 1);
    EXPECT_EQ(pins.MAX_P, 1);
}

// The direct HP-maximum bound of the inlet demand is compared with the final value: raised
// above the HP maximum by another lower bound, it still shows as reached.
TEST_F(RatioLim, Mode5HpMaximumFlagComparesFinalValue)
{
    in.S = 40.0f;
    in.P = 30.0f;
    transfer_to(5);
    ASSERT_EQ(pins.MODE, 5);
    // LP minimum such that HP at (LP = LP minimum, P = 0) is 80: S = 93.75.
    in.lp_min = 0.9f * 93.75f + 10.0f;
    in.hp_max = 60.0f;
    in.hp_min = 0.0f;
    in.inlet = 50.0f;
    in.exh = 0.0f;
    run();
    EXPECT_EQ(pins.MAX_HP, 1);
    EXPECT_EQ(pins.MIN_LP, 1);
    EXPECT_EQ(pins.MIN_P, 1);
    EXPECT_FLOAT_EQ(pins.HP_DMD, 60.0f);  // the output stays within the HP maximum
}

// Whatever the inputs, the outputs keep their ranges and the summary flag matches the flags.
TEST_F(RatioLim, InvariantsOverRandomInputs)
{
    uint32_t seed = 12345;
    auto rnd = [&](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int n = 0; n < 20000; ++n) {
        in.K1 = rnd(0.2f, 1.5f);
        in.K2 = rnd(0.05f, 0.8f);
        in.K3 = rnd(-10.0f, 10.0f);
        in.K4 = rnd(0.2f, 1.5f);
        in.K5 = rnd(-1.0f, -0.05f);
        in.K6 = rnd(-10.0f, 10.0f);
        in.S = rnd(-20.0f, 120.0f);
        in.P = rnd(-20.0f, 120.0f);
        in.inlet = rnd(-20.0f, 120.0f);
        in.exh = rnd(-20.0f, 120.0f);
        in.hp_max = rnd(20.0f, 110.0f);
        in.hp_min = rnd(-5.0f, 30.0f);
        in.lp_max = rnd(20.0f, 110.0f);
        in.lp_min = rnd(-5.0f, 30.0f);
        in.mf_en = static_cast<int32_t>(rnd(0, 2));
        in.s0 = rnd(-10.0f, 10.0f);
        in.s100 = in.s0 + rnd(20.0f, 100.0f);
        in.s_max = rnd(50.0f, 150.0f);
        in.lpmax_pr = static_cast<int32_t>(rnd(0, 2));
        in.lpmin_pr = static_cast<int32_t>(rnd(0, 2));
        in.hpmax_pr = static_cast<int32_t>(rnd(0, 2));
        in.hpmin_pr = static_cast<int32_t>(rnd(0, 2));
        in.pmax_pr = static_cast<int32_t>(rnd(0, 2));
        in.pmin_pr = static_cast<int32_t>(rnd(0, 2));
        in.smax_pr = static_cast<int32_t>(rnd(0, 2));
        in.sel = static_cast<int32_t>(rnd(-1, 8));
        in.req = static_cast<int32_t>(rnd(0, 2));
        in.thresh = rnd(0.01f, 100.0f);
        in.hp_fb = rnd(0.0f, 100.0f);
        in.lp_fb = rnd(0.0f, 100.0f);
        run();
        ASSERT_TRUE(std::isfinite(pins.HP_DMD) && std::isfinite(pins.LP_DMD)) << n;
        ASSERT_GE(pins.HP_DMD, 0.0f) << n;
        ASSERT_LE(pins.HP_DMD, std::max(in.hp_max, 0.0f)) << n;
        ASSERT_LE(pins.LP_DMD, 100.0f) << n;
        ASSERT_GE(pins.MODE, 0);
        ASSERT_LE(pins.MODE, 5);
        ASSERT_EQ(pins.LIMITD, flag_count() > 0 ? 1 : 0) << n;
        if (pins.ALT == 0) {
            ASSERT_EQ(pins.D[0], in.K1);
        }
        ASSERT_TRUE(std::isfinite(pins.S_FDBK) && std::isfinite(pins.P_FDBK));
    }
}

}  // namespace
