// Tuning conversions: coefficients against a bilinear discretisation computed here in double
// precision, the worked values of the conversions, and the breakpoint edits.
#include "runtime/blocks/tune.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// Bilinear transform of (n0 + n1 s)/(d0 + d1 s): y[k] = b0 x[k] + b1 x[k-1] - a1 y[k-1].
struct Disc {
    double b0, b1, a1;
};
Disc bilinear(double n0, double n1, double d0, double d1, double dt)
{
    const double c = 2.0 / dt;
    const double den = d0 + d1 * c;
    return {(n0 + n1 * c) / den, (n0 - n1 * c) / den, (d0 - d1 * c) / den};
}

// The blocks run the lead-lag as  y += A (x - x1) + B (x + x1 - 2 y):
// b0 = A + B, b1 = B - A, -a1 = 1 - 2B.
void expect_lead_lag_form(float B, float A, const Disc& d)
{
    EXPECT_NEAR(A + B, d.b0, 1e-6 * std::max(1.0, std::fabs(d.b0)));
    EXPECT_NEAR(B - A, d.b1, 1e-6 * std::max(1.0, std::fabs(d.b1)));
    EXPECT_NEAR(1.0 - 2.0 * B, -d.a1, 1e-6);
}

struct LagCase {
    float tau, dt;
    double tau_used;  // after the floor 2*dt/3.14
};

TEST(TuneLag, MatchesBilinearFirstOrderLag)
{
    const LagCase cases[] = {
        {0.0f, 0.01f, 2 * 0.01 / 3.14},   // tau raised to 2*dt/3.14: k ~ 0.4398
        {5.0f, 0.01f, 5.0},               // EXT_CTRL.EXT_LAG at R10
        {1.0f, 0.02f, 1.0},
        {0.01f, 0.04f, 2 * 0.04 / 3.14},  // below the floor
        {100.0f, 0.08f, 100.0},
        {2.0f, 0.16f, 2.0},
    };
    for (const LagCase& c : cases) {
        float k = -1.0f;
        tune_lag(&k, c.tau, c.dt);
        // 1/(1 + tau s): the block's form y += k (x + x1 - 2y) has b0 = k.
        const Disc d = bilinear(1.0, 0.0, 1.0, c.tau_used, c.dt);
        EXPECT_NEAR(k, d.b0, 1e-6) << "tau " << c.tau << " dt " << c.dt;
        expect_lead_lag_form(k, 0.0f, {d.b0, d.b1, d.a1});
    }
    float k = 0;
    tune_lag(&k, 0.0f, 0.01f);
    EXPECT_NEAR(k, 0.4398, 1e-4);
}

TEST(TuneLeadLag, MatchesBilinearLeadLag)
{
    struct C {
        float lead, lag, dt;
        double lead_used, lag_used;
    } cases[] = {
        {1.0f, 0.5f, 0.01f, 1.0, 0.5},
        {0.0f, 0.0f, 0.04f, 2 * 0.04 / 3.14, 2 * 0.04 / 3.14},
        {3.0f, 10.0f, 0.16f, 3.0, 10.0},
    };
    for (const C& c : cases) {
        float lag_coef = 0, lead_coef = 0;
        tune_lead_lag(&lag_coef, &lead_coef, c.lead, c.lag, c.dt);
        expect_lead_lag_form(lag_coef, lead_coef,
                             bilinear(1.0, c.lead_used, 1.0, c.lag_used, c.dt));
    }
}

TEST(TuneLead, LagIsATenthOfLeadWithFloors)
{
    float lag_coef = 0, lead_coef = 0;
    // lead 1, dt 0.04: lag' = max(0.1, 0.08/3.14) = 0.1, lead' = max(1, 0.24/3.14) = 1.
    tune_lead(&lag_coef, &lead_coef, 1.0f, 0.04f);
    expect_lead_lag_form(lag_coef, lead_coef, bilinear(1.0, 1.0, 1.0, 0.1, 0.04));
    // lead 0.01, dt 0.04: both at their floors 2*dt/3.14 and 6*dt/3.14.
    tune_lead(&lag_coef, &lead_coef, 0.01f, 0.04f);
    expect_lead_lag_form(lag_coef, lead_coef,
                         bilinear(1.0, 6 * 0.04 / 3.14, 1.0, 2 * 0.04 / 3.14, 0.04));
}

struct PidCase {
    const char* name;
    float P, I, dt, i_thresh, sdr;
    int thresh_en, rate_form;
    double Td, Tf, Kr, G;  // worked from the branch rules
    int prop_only;
};

const PidCase kPidCases[] = {
    // S = 1 takes the first branch here: Kr = K, 1/(K S) = 1 > dt: Td = 1, Tf = 0.2.
    {"sdr_one", 2.0f, 1.0f, 0.01f, 0.0f, 1.0f, 0, 0, 1.0, 0.2, 1.0, 2.0 * (0.005 + 1.0), 0},
    // S < 1: Td = 1/K = 2, Tf = 0.2*S*Td = 0.2, Kr = K/S = 1.
    {"sdr_half", 1.0f, 0.5f, 0.02f, 0.0f, 0.5f, 0, 0, 2.0, 0.2, 1.0, 0.5 * (0.01 + 1.0), 0},
    // S >= 100: Td = 0, Tf = 1/(20K) = 0.05.
    {"sdr_100", 1.0f, 1.0f, 0.01f, 0.0f, 100.0f, 0, 0, 0.0, 0.05, 1.0, 0.005 + 1.0, 0},
    // Rate form scales G by dt.
    {"rate", 2.0f, 1.0f, 0.01f, 0.0f, 1.0f, 0, 1, 1.0, 0.2, 1.0, 2.0 * 1.005 * 0.01, 0},
    // Threshold mode: Td = 0, Tf = dt/2, G = P.
    {"threshold", 4.0f, 0.1f, 0.04f, 0.2f, 1.0f, 1, 0, 0.0, 0.02, 0.1, 4.0, 1},
};

class TunePid : public ::testing::TestWithParam<PidCase> {};

TEST_P(TunePid, CoefficientsMatchBilinearLeadLagAndResetLag)
{
    const PidCase& c = GetParam();
    const Disc lead = bilinear(1.0, c.Td, 1.0, c.Tf, c.dt);
    const Disc reset = bilinear(1.0, 0.0, 1.0, 1.0 / c.Kr, c.dt);  // lag 1/(1 + s/Kr)
    for (int form = 0; form < 2; ++form) {
        float B = 0, G = 0, A = 0, F = 0;
        int32_t po = -1;
        if (form == 0) {
            tune_pid(&B, &G, &A, &F, c.thresh_en, &po, c.rate_form, c.P, c.I, c.dt, c.i_thresh,
                     c.sdr);
        } else {
            tune_pid824(&B, &G, &A, &F, c.thresh_en, &po, c.rate_form, c.P, c.I, c.dt,
                        c.i_thresh, c.sdr);
        }
        expect_lead_lag_form(B, A, lead);
        EXPECT_NEAR(F, -reset.a1, 1e-6);
        EXPECT_NEAR(G, c.G, 1e-6 * std::max(1.0, c.G));
        EXPECT_EQ(po, c.prop_only);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TunePid, ::testing::ValuesIn(kPidCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TuneConversions, FixedPoint1616)
{
    EXPECT_EQ(CONVERTTO1616(1.0f), 65536);
    EXPECT_EQ(CONVERTTO1616(1e-6f), 1);
    EXPECT_EQ(CONVERTTO1616(-1e-6f), -1);
    EXPECT_EQ(CONVERTTO1616(-40000.0f), INT32_MIN);
    EXPECT_EQ(CONVERTTO1616(40000.0f), INT32_MAX);
    EXPECT_EQ(CONVERTTO1616(0.0f), 0);
    EXPECT_EQ(CONVERTTO1616(-2.5f), -163840);
    EXPECT_EQ(CONVERTTO1616(32767.99f), static_cast<int32_t>(32767.99f * 65536.0f + 0.5f));
    EXPECT_EQ(CONVERTTO1616(NAN), 0);
    EXPECT_FLOAT_EQ(CONVERTFROM1616(65536), 1.0f);
    EXPECT_FLOAT_EQ(CONVERTFROM1616(-98304), -1.5f);
}

TEST(TuneConversions, AscToReal)
{
    struct C {
        const char* text;
        float value;
        int used;
    } cases[] = {
        {"  - 12.5e2", -1250.0f, 10},
        {"3.25xyz", 3.25f, 4},
        {"+ 7", 7.0f, 3},
        {"1.1234567", 1.12345f, 9},  // digits past the fifth are skipped
        {"\t\n5e-2,", 0.05f, 6},
        {"2E + 3", 2000.0f, 6},
        {"abc", 0.0f, 0},
    };
    for (const C& c : cases) {
        const char* p = c.text;
        EXPECT_NEAR(ASC_TO_REAL(&p), c.value, 1e-5 * std::max(1.0f, std::fabs(c.value)))
            << c.text;
        EXPECT_EQ(p - c.text, c.used) << c.text;
    }
}

TEST(TuneConversions, AscToTimer)
{
    struct C {
        const char* text;
        int32_t tick_ms;
        int32_t ticks;
    } cases[] = {
        {"1:30", 40, 2250},     // 90 s at 25 ticks per second
        {"2.5", 10, 250},
        {"1:0:1", 10, 360100},  // 3601 s
        {"1.5:0", 1000, 90},    // the fraction of a minute carries into the seconds
        {"0.015", 10, 1},
        {"5", 0, 0},            // no tick length: no duration rather than a division by zero
        {"99999999999", 10, INT32_MAX},
    };
    for (const C& c : cases) {
        const char* p = c.text;
        EXPECT_EQ(ASC_TO_TIMER(&p, c.tick_ms), c.ticks) << c.text;
        EXPECT_EQ(*p, '\0') << c.text;
    }
}

TEST(TuneConversions, ConsoleKeyMap)
{
    const int32_t map[][2] = {{13, 10},  {27, 80},  {146, 81}, {147, 87}, {162, 90}, {163, 88},
                              {200, 75}, {201, 111}, {203, 72}, {205, 76}, {208, 74}, {209, 79},
                              {210, 65}, {211, 83},  {243, 104}, {244, 108}, {65, 65}, {0, 0}};
    for (const auto& m : map) EXPECT_EQ(ConvertConsoleToServiceMap(m[0]), m[1]);
}

int g_locked = 0;
int locked_query() { return g_locked; }

TEST(TuneCurves, EditsKeepBreakpointsIncreasingUnlessLocked)
{
    float x = 5.0f;
    crv_less_than_edit(&x, 5.0f);
    EXPECT_FLOAT_EQ(x, 4.999f);
    x = 4.0f;
    crv_less_than_edit(&x, 5.0f);
    EXPECT_FLOAT_EQ(x, 4.0f);
    x = 5.0f;
    crv_gtr_than_edit(&x, 5.0f);
    EXPECT_FLOAT_EQ(x, 5.001f);

    tune_set_iolock_query(locked_query);
    float p1[2] = {3.0f, 1.0f}, p2[2] = {2.0f, 5.0f};
    float icpt = 0, slope = 0;
    g_locked = 1;
    tune_crv_fxy(p1, &icpt, &slope, p2);
    EXPECT_FLOAT_EQ(p1[0], 3.0f);  // locked: untouched
    g_locked = 0;
    tune_crv_fxy(p1, &icpt, &slope, p2);
    EXPECT_FLOAT_EQ(p1[0], 1.999f);
    EXPECT_FLOAT_EQ(slope, (5.0f - 1.0f) / (2.0f - 1.999f));
    EXPECT_FLOAT_EQ(icpt, 1.0f - 1.999f * slope);

    float a[2] = {0.0f, 0.0f}, m[2] = {10.0f, 4.0f}, b[2] = {4.0f, 8.0f};
    float i1, s1, i2, s2;
    tune_crv_mxy(a, &i1, &s1, m, &i2, &s2, b);
    EXPECT_FLOAT_EQ(m[0], 3.999f);
    EXPECT_NEAR(s1, 4.0f / 3.999f, 1e-5);
    tune_set_iolock_query(nullptr);

    float last[2] = {1.0f, 2.0f}, prev[2] = {2.0f, 0.0f};
    tune_crv_lxy(prev, &icpt, &slope, last);
    EXPECT_FLOAT_EQ(last[0], 2.001f);

    cal_slope_intercept(&slope, &icpt, 99, 1.0f, 1.0f, 3.0f, 5.0f);
    EXPECT_FLOAT_EQ(slope, 2.0f);
    EXPECT_FLOAT_EQ(icpt, -1.0f);
}

TEST(TuneSplines, HermiteSegmentReproducesEndpointsAndSlopes)
{
    const double x0 = 1, y0 = 2, m0 = 0.5, x1 = 3, y1 = -1, m1 = 2;
    float a1, a2, a3;
    tune_spline_g(x0, y0, m0, &a1, &a2, &a3, x1, y1, m1);
    const double h = x1 - x0;
    // y(t) = y0 + a1 t + a2 t^2 + a3 t^3 on t in 0..1, dy/dx = y'(t)/h.
    EXPECT_NEAR(y0 + a1 + a2 + a3, y1, 1e-5);
    EXPECT_NEAR(a1 / h, m0, 1e-6);
    EXPECT_NEAR((a1 + 2 * a2 + 3 * a3) / h, m1, 1e-5);

    float o1, o2, o3;
    tune_spline_gl(1.0f, 2.0f, 3.0f, &o1, &o2, &o3);
    EXPECT_EQ(o1, 1.0f);
    EXPECT_EQ(o3, 3.0f);

    // Interior slope: w = 0.5 weights both chords, with alpha correcting for the spacing.
    float prev[2] = {0, 0}, mid[2] = {1, 1}, next[2] = {3, 5};
    float s;
    tune_spline_im(mid, prev, next, 0.5f, &s);
    EXPECT_FLOAT_EQ(s, 0.5f * 2.0f + 0.5f * 1.0f);
    tune_spline_im(mid, prev, next, 1.0f, &s);  // alpha = 1/3
    EXPECT_NEAR(s, 1.0 + (1.0 / 3.0) * (2.0 - 1.0), 1e-6);

    float p1[2] = {0, 0}, p2[2] = {1, 1}, p3[2] = {2, 4};
    tune_spline_fm(p1, p2, p3, 0.0f, &s);
    EXPECT_FLOAT_EQ(s, 1.0f);
    tune_spline_fm(p1, p2, p3, 1.0f, &s);
    EXPECT_FLOAT_EQ(s, 1.0f + (2.0f - 3.0f));
    float l[2] = {2, 4};
    tune_spline_lm(l, p2, p1, 0.0f, &s);
    EXPECT_FLOAT_EQ(s, 3.0f);
}

}  // namespace
