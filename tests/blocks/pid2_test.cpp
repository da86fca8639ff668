// PID block: step responses against an independent bilinear discretisation, reset tracking,
// limits, the push threshold and non-finite inputs.
#include "runtime/blocks/pid2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Pid2Fixture {
    float prev_err = 0, lead = 0, integ = 0, prev_track = 0, out = 0;
    pid2_vars v{};
    Pid2Fixture()
    {
        v.prev_err = &prev_err;
        v.lead = &lead;
        v.integ = &integ;
        v.prev_track = &prev_track;
        v.out = &out;
        v.lo_lim = 0.0f;
        v.hi_lim = 100.0f;
        v.in_ctrl = 1;
        v.thresh = 5.0f;
    }
    void pass() { pid2(&v); }
};

// Bilinear (Tustin) discretisation of (1 + Td s)/(1 + Tf s), computed in double.
struct Bilinear {
    double b0, b1, a1;
    double x1 = 0, y1 = 0;
    Bilinear(double Td, double Tf, double dt)
    {
        const double c = 2.0 / dt;
        b0 = (1.0 + Td * c) / (1.0 + Tf * c);
        b1 = (1.0 - Td * c) / (1.0 + Tf * c);
        a1 = (1.0 - Tf * c) / (1.0 + Tf * c);
    }
    double step(double x)
    {
        const double y = b0 * x + b1 * x1 - a1 * y1;
        x1 = x;
        y1 = y;
        return y;
    }
};

// Time constants worked by hand from the branch rules for each row.
struct LeadLagCase {
    const char* name;
    float K, S, P, dt;
    int rate_form;
    double Td, Tf, Kr;
};

const LeadLagCase kLeadLagCases[] = {
    // S <= 1 (1 exactly belongs here): Td = 1/K, Tf = 0.2*S*Td, Kr = K/S.
    {"sdr_one", 1.0f, 1.0f, 2.0f, 0.01f, 0, 1.0, 0.2, 1.0},
    // S > 1, dt below 1/(K*S): Td = 1/(K*S), Tf = 0.2*Td, Kr = K.
    {"sdr_four", 0.5f, 4.0f, 1.0f, 0.04f, 0, 0.5, 0.1, 0.5},
    // S = 100: Td = 0 (lead state is the raw error), Tf = 1/(20*K).
    {"sdr_hundred", 2.0f, 100.0f, 1.0f, 0.01f, 0, 0.0, 0.025, 2.0},
    // S > 1 and dt > 1/(K*S): Td = 0, Tf = 1/(20K) = 0.005 raised to dt.
    {"dt_above_lead", 10.0f, 20.0f, 1.0f, 0.08f, 0, 0.0, 0.08, 10.0},
    // K/S equal to 1/dt is not above it: Tf = 0.2*S*Td = 0.002 raised to dt, Kr = 100.
    {"ratio_at_rate", 50.0f, 0.5f, 1.0f, 0.01f, 0, 0.02, 0.01, 100.0},
    // S <= 0.01: Tf = 0.05*Td = 0.001 raised to dt, Kr = 1/Tf = 1000 lowered to 1/dt.
    {"sdr_tiny", 50.0f, 0.005f, 1.0f, 0.01f, 0, 0.02, 0.01, 100.0},
    // Rate form: the loop gain is scaled once more by dt.
    {"rate_form", 1.0f, 1.0f, 2.0f, 0.01f, 1, 1.0, 0.2, 1.0},
};

class Pid2LeadLag : public ::testing::TestWithParam<LeadLagCase> {};

TEST_P(Pid2LeadLag, StepResponseMatchesBilinearDiscretisation)
{
    const LeadLagCase& c = GetParam();
    Pid2Fixture f;
    f.v.i_gain = c.K;
    f.v.sdr = c.S;
    f.v.p_gain = c.P;
    f.v.dt = c.dt;
    f.v.rate_form = c.rate_form;
    f.v.lo_lim = -1e6f;
    f.v.hi_lim = 1e6f;
    f.v.track = 0.0f;  // reset state stays at 0: output = G * lead
    f.v.sp = 1.0f;
    f.v.pv = 0.0f;
    double G = c.P * c.K * (c.dt / 2.0 + 1.0 / c.Kr);
    if (c.rate_form) G *= c.dt;
    Bilinear ref(c.Td, c.Tf, c.dt);
    for (int n = 0; n < 60; ++n) {
        f.pass();
        // Without a lead time the block passes the raw error (no lag at all).
        const double lead = c.Td == 0.0 ? 1.0 : ref.step(1.0);
        ASSERT_NEAR(f.lead, lead, 1e-4 * std::max(1.0, std::fabs(lead))) << "pass " << n;
        ASSERT_NEAR(f.out, G * lead, 1e-4 * std::max(1.0, std::fabs(G * lead))) << "pass " << n;
        ASSERT_FLOAT_EQ(f.integ, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Pid2LeadLag, ::testing::ValuesIn(kLeadLagCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pid2, ResetStateLagsTowardsTrackingInput)
{
    // K = 1, S = 1, dt = 0.01: Kr = 1, reset factor (1 - 0.005)/(1 + 0.005).
    Pid2Fixture f;
    f.v.i_gain = 1.0f;
    f.v.sdr = 1.0f;
    f.v.p_gain = 1.0f;
    f.v.dt = 0.01f;
    f.v.sp = 10.0f;
    f.v.pv = 10.0f;  // no error: the output is the reset state
    f.v.track = 40.0f;
    const double factor = (1.0 - 0.005) / (1.0 + 0.005);
    double expect = 0.0;
    for (int n = 0; n < 200; ++n) {
        f.pass();
        expect = 40.0 + factor * (expect - 40.0);
        ASSERT_NEAR(f.integ, expect, 1e-3);
        ASSERT_NEAR(f.out, expect, 1e-3);
    }
}

TEST(Pid2, ZeroIntegralGainOutputsTheResetStateWhichFollowsTracking)
{
    Pid2Fixture f;
    f.v.i_gain = 0.0f;  // G = P*0*... = 0
    f.v.sdr = 1.0f;
    f.v.p_gain = 5.0f;
    f.v.dt = 0.08f;
    f.v.sp = 80.0f;
    f.v.pv = 20.0f;
    f.v.track = 30.0f;
    // Ke = 0.001: Kr = 0.001, factor (1 - 0.00004)/(1 + 0.00004).
    const double factor = (1.0 - 0.00004) / (1.0 + 0.00004);
    double expect = 0.0;
    for (int n = 0; n < 20; ++n) {
        f.pass();
        expect = 30.0 + factor * (expect - 30.0);
        ASSERT_NEAR(f.out, expect, 1e-4);
    }
}

TEST(Pid2, RateFormAddsTrackingChangeToResetState)
{
    Pid2Fixture f;
    f.v.i_gain = 1.0f;
    f.v.sdr = 1.0f;
    f.v.p_gain = 1.0f;
    f.v.dt = 0.01f;
    f.v.rate_form = 1;
    f.v.track = 0.0f;
    f.pass();
    f.v.track = 10.0f;  // D = 10 on this pass
    f.pass();
    const double factor = (1.0 - 0.005) / (1.0 + 0.005);
    EXPECT_NEAR(f.integ, 10.0 + 10.0 + factor * (0.0 - 10.0), 1e-4);
    EXPECT_FLOAT_EQ(f.prev_track, 10.0f);
}

struct LimitCase {
    const char* name;
    float sp, pv, lo, hi, thresh;
    int lim_mode, in_ctrl;
    float expect;
};

// S = 100 makes the lead state the raw error, so the push threshold is compared with sp - pv.
// P = 1, K = 2, dt = 0.01: G = 2*(0.005 + 0.5) = 1.01; the reset state stays 0 (track 0).
const LimitCase kLimitCases[] = {
    {"within", 10.0f, 0.0f, 0.0f, 100.0f, 1e6f, 0, 1, 10.1f},
    {"clamped_high", 200.0f, 0.0f, 0.0f, 100.0f, 1e6f, 0, 1, 100.0f},
    {"clamped_low", -10.0f, 0.0f, 0.0f, 100.0f, 1e6f, 0, 1, 0.0f},
    {"crossed_limits_low_wins", 50.0f, 0.0f, 60.0f, 40.0f, 1e6f, 0, 1, 60.0f},
    {"push_above_threshold", 5.5f, 0.0f, 0.0f, 3.0f, 5.0f, 1, 0, 4.0f},
    {"no_push_at_threshold", 5.0f, 0.0f, 0.0f, 3.0f, 5.0f, 1, 0, 3.0f},
    {"no_push_in_control", 5.5f, 0.0f, 0.0f, 3.0f, 5.0f, 1, 1, 3.0f},
    {"push_below_mode2", -5.5f, 0.0f, 0.0f, 100.0f, 5.0f, 2, 0, -1.0f},
    {"no_push_mode2_small", -4.0f, 0.0f, 0.0f, 100.0f, 5.0f, 2, 0, 0.0f},
    {"mode0_never_pushes", 50.0f, 0.0f, 0.0f, 30.0f, 5.0f, 0, 0, 30.0f},
};

class Pid2Limits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(Pid2Limits, FirstPassOutput)
{
    const LimitCase& c = GetParam();
    Pid2Fixture f;
    f.v.i_gain = 2.0f;
    f.v.sdr = 100.0f;
    f.v.p_gain = 1.0f;
    f.v.dt = 0.01f;
    f.v.sp = c.sp;
    f.v.pv = c.pv;
    f.v.lo_lim = c.lo;
    f.v.hi_lim = c.hi;
    f.v.thresh = c.thresh;
    f.v.lim_mode = c.lim_mode;
    f.v.in_ctrl = c.in_ctrl;
    f.pass();
    EXPECT_NEAR(f.out, c.expect, 1e-5);
    EXPECT_FLOAT_EQ(f.prev_err, c.sp - c.pv);
}

INSTANTIATE_TEST_SUITE_P(Cases, Pid2Limits, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pid2, ProportionalOnlyModeIgnoresRateFormAndKeepsUpdatingReset)
{
    Pid2Fixture f;
    f.v.thresh_en = 1;
    f.v.i_thresh = 0.5f;
    f.v.i_gain = 0.2f;  // raw K <= i_thresh
    f.v.sdr = 1.0f;
    f.v.p_gain = 3.0f;
    f.v.dt = 0.04f;
    f.v.rate_form = 1;
    f.v.sp = 12.0f;
    f.v.pv = 2.0f;
    f.v.track = 50.0f;
    f.pass();
    EXPECT_FLOAT_EQ(f.out, 30.0f);  // P * e, not scaled by dt, no reset state
    EXPECT_GT(f.integ, 0.0f);       // the reset state still moves towards track
    f.v.sp = 60.0f;
    f.pass();
    EXPECT_FLOAT_EQ(f.out, 100.0f);  // clamped
}

TEST(Pid2, NaNSetpointStoresZeroLeadAndOutputsResetState)
{
    Pid2Fixture f;
    f.v.i_gain = 1.0f;
    f.v.sdr = 1.0f;
    f.v.p_gain = 1.0f;
    f.v.dt = 0.01f;
    f.integ = 25.0f;
    f.v.track = 25.0f;
    f.v.sp = std::numeric_limits<float>::quiet_NaN();
    f.pass();
    EXPECT_EQ(f.lead, 0.0f);
    EXPECT_FLOAT_EQ(f.out, 25.0f);
}

TEST(Pid2, NonFiniteOutputTakesHighLimit)
{
    Pid2Fixture f;
    f.v.i_gain = 1.0f;
    f.v.sdr = 1.0f;
    f.v.p_gain = std::numeric_limits<float>::quiet_NaN();
    f.v.dt = 0.01f;
    f.v.sp = 1.0f;
    f.pass();
    EXPECT_FLOAT_EQ(f.out, 100.0f);
}

}  // namespace
