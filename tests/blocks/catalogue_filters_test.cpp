// Filters, ramps, limits and curves.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "runtime/blocks/catalogue/filters.h"

using namespace blk;

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The block holds pointers to this object's own floats, so state lasts from one call to the next.
// A copied Lag would still point at the original's fields; build a new one for a fresh filter.
struct Lag {
    float lag = 0, deriv = 0, k = 0, xp = 0;
    LagFilterBlock b{&lag, &deriv, &k, &xp};
};
}  // namespace

TEST(CatalogueFilters, LagFilterStepAndNonFiniteInput) {
    Lag f;
    lag_filter_tune(f.b, 1.0f, DT_R10);
    // With a time constant of 1.0 s the gain is 0.01 / 2.01, about 0.004975. Lag and previous
    // input start at 0, so the first step on an input of 1.0 gives exactly this value.
    const float k = DT_R10 / (DT_R10 + 2.0f * 1.0f);
    EXPECT_FLOAT_EQ(f.k, k);
    lag_filter(f.b, 1.0f, DT_R10);
    EXPECT_FLOAT_EQ(f.lag, k * 1.0f);
    // The derivative is the change of lag over the pass: 0.004975 / 0.01, about 0.4975 per second.
    EXPECT_FLOAT_EQ(f.deriv, k * 1.0f / DT_R10);
    EXPECT_EQ(f.xp, 1.0f);
    // An infinite or NaN input is taken as 0.0 and stored as the previous input.
    for (float bad : {kInf, kNaN}) {
        const float before = f.lag;
        lag_filter(f.b, bad, DT_R10);
        EXPECT_TRUE(std::isfinite(f.lag));
        EXPECT_EQ(f.xp, 0.0f);
        EXPECT_LT(f.lag, before + 1.0f);
    }
    // A non-finite result is written as 0.0.
    Lag g;
    // The gain is set directly instead of through lag_filter_tune, because 1e30 times 1e30 exceeds
    // the float range and forces an infinite result from finite operands.
    g.k = 1.0e30f;
    g.xp = 1.0e30f;
    lag_filter(g.b, 1.0e30f, DT_R10);
    EXPECT_EQ(g.lag, 0.0f);
    EXPECT_EQ(g.deriv, 0.0f);
}

TEST(CatalogueFilters, VariableLagBoundsItsTimeConstant) {
    float lag = 0, deriv = 0, xp = 0;
    // There is no stored gain here: the time constant is an argument of each call, so it can
    // change from pass to pass.
    const VariableLagFilterBlock b{&lag, &deriv, &xp};
    variable_lag_filter(b, 1.0f, 0.0f, DT_R10);
    // This is the smallest time constant the filter uses. The call passed 0.0, which would give a
    // gain of 1 and no filtering; with the bound it is 0.01 / 0.022739, about 0.44.
    const float tau = 2.0f * DT_R10 / 3.14f;
    EXPECT_NEAR(tau, 0.006369426f, 1e-9f);
    EXPECT_FLOAT_EQ(lag, DT_R10 / (2.0f * tau + DT_R10));
    EXPECT_NEAR(lag, 0.44f, 0.001f);
    // Both lag and the previous input return to 0, so the NaN call repeats the same first step and
    // must give the same 0.44.
    lag = 0;
    xp = 0;
    variable_lag_filter(b, 1.0f, kNaN, DT_R10);   // NaN time constant: the lower bound
    EXPECT_NEAR(lag, 0.44f, 0.001f);
}

TEST(CatalogueFilters, RateLimiterRatesTrackingAndNaN) {
    float out = 0, y = 0;
    const RateLimitBlock b{&out, &y};
    rate_limit(b, 100.0f, 10.0f, 5.0f, DT_R10);
    // The rise limit is 10 per second times 0.01 s, so 0.1 per pass however far away the input is.
    EXPECT_FLOAT_EQ(out, 0.1f);
    rate_limit(b, 100.0f, 10.0f, 5.0f, DT_R10);
    EXPECT_FLOAT_EQ(out, 0.2f);
    // Only y is cleared while out still holds 0.2. The next result of -0.05 is one fall step from
    // 0, which shows that limiting starts from y and not from out.
    y = 0;
    rate_limit(b, -100.0f, 10.0f, 5.0f, DT_R10);
    EXPECT_FLOAT_EQ(out, -0.05f);
    // Disabled: follows the input exactly and continues from it when enabled.
    rate_limit(b, 42.0f, 10.0f, 5.0f, DT_R10, 0);
    EXPECT_EQ(out, 42.0f);
    rate_limit(b, 50.0f, 10.0f, 5.0f, DT_R10, 1);
    EXPECT_FLOAT_EQ(out, 42.1f);
    // From 42.1 the output moves 8.9 in one pass, so RATE_OPEN leaves that direction without an
    // effective limit.
    rate_limit(b, 51.0f, RATE_OPEN, RATE_OPEN, DT_R10);
    EXPECT_FLOAT_EQ(out, 51.0f);
    rate_limit(b, kNaN, 10.0f, 5.0f, DT_R10);
    EXPECT_EQ(out, 0.0f);
    // The stored value is zeroed along with the output, so a NaN does not stay in the state and
    // spoil later passes.
    EXPECT_EQ(y, 0.0f);
}

TEST(CatalogueFilters, RateLimiterJudgesEachDirectionByItsOwnRate) {
    // One pass from 0 in R10 (10 ms): a change between the two rates is limited only when the
    // rate of its own direction is the smaller one.
    struct Case {
        const char* name;
        float in, up, dn, out;
    };
    // Rates of 5 and 10 allow 0.05 and 0.1 per pass. A change of 0.07 lies between them, so taking
    // the wrong direction's rate would change the result in each case.
    const Case cases[] = {
        {"fall faster than down, slower than up", -0.07f, 10.0f, 5.0f, -0.05f},
        {"fall slower than down, faster than up", -0.07f, 5.0f, 10.0f, -0.07f},
        {"rise faster than up, slower than down", 0.07f, 5.0f, 10.0f, 0.05f},
        {"rise slower than up, faster than down", 0.07f, 10.0f, 5.0f, 0.07f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh state for each case keeps one result from becoming the next starting point.
        float out = 0, y = 0;
        rate_limit(RateLimitBlock{&out, &y}, c.in, c.up, c.dn, DT_R10);
        EXPECT_FLOAT_EQ(out, c.out);
    }
}

TEST(CatalogueFilters, RampMovesHoldsAndMarksPositions) {
    // rev and pos start at values the ramp should not leave behind, so the checks after the first
    // pass prove that both are written.
    float r = 0, rev = 7, s = 0;
    int32_t up = 0, dn = 0, pos = -1, l1 = 0, l2 = 0;
    const std::array<int32_t* const, 2> lims{&l1, &l2};
    const RampBlock b{&r, &rev, &up, &dn, &pos, lims, &s};
    const std::array<float, 2> sp{0.0f, 1.0f};
    // This rate applies only while its select flag is 1; with the flag at 0 the default rate
    // argument is used.
    const std::array<float, 1> rates{5.0f};
    // Position 2 (1.0) at the default rate 10/s in R40: 0.4 per pass.
    ramp(b, std::array<int32_t, 2>{0, 1}, sp, std::array<int32_t, 1>{0}, rates, 10.0f, DT_R40);
    EXPECT_FLOAT_EQ(r, 0.4f);
    EXPECT_EQ(up, 1);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(rev, 0.0f);
    ramp(b, std::array<int32_t, 2>{0, 1}, sp, std::array<int32_t, 1>{0}, rates, 10.0f, DT_R40);
    // The second pass reaches 0.8. A full third step would give 1.2, so it is cut short at the
    // target of 1.0.
    ramp(b, std::array<int32_t, 2>{0, 1}, sp, std::array<int32_t, 1>{0}, rates, 10.0f, DT_R40);
    EXPECT_EQ(r, 1.0f);   // reached exactly: stops at the target
    EXPECT_EQ(up, 0);
    EXPECT_EQ(l2, 1);
    EXPECT_EQ(l1, 0);
    // No position selected: holds, both moving flags clear.
    ramp(b, std::array<int32_t, 2>{0, 0}, sp, std::array<int32_t, 1>{1}, rates, 10.0f, DT_R40);
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(pos, 0);
    // One sum covers both flags, because flags of 0 and 1 add to 0 only when both are clear.
    EXPECT_EQ(up + dn, 0);
    // Both positions selected: the first wins; the selected rate 5/s gives 0.2 per pass.
    ramp(b, std::array<int32_t, 2>{1, 1}, sp, std::array<int32_t, 1>{1}, rates, 10.0f, DT_R40);
    EXPECT_FLOAT_EQ(r, 0.8f);
    EXPECT_EQ(dn, 1);
    EXPECT_EQ(pos, 1);
}

TEST(CatalogueFilters, LimiterAndDeadband) {
    EXPECT_EQ(limiter(120.0f, 0.0f, 100.0f), 100.0f);
    EXPECT_EQ(limiter(-5.0f, 0.0f, 100.0f), 0.0f);
    // With the limits crossed, 5 is both above the high limit and below the low one, so the order
    // of the tests decides; low first would return 10.
    EXPECT_EQ(limiter(5.0f, 10.0f, 0.0f), 0.0f);   // high tested first
    // NaN fails both comparisons and passes through unchanged, so a caller must not count on the
    // limiter to remove it.
    EXPECT_TRUE(std::isnan(limiter(kNaN, 0.0f, 100.0f)));
    // The first argument is held within 50 plus or minus 2, so 60 comes back as 52, 40 as 48, and
    // 49 is unchanged.
    EXPECT_EQ(deadband(60.0f, 50.0f, 2.0f), 52.0f);
    EXPECT_EQ(deadband(40.0f, 50.0f, 2.0f), 48.0f);
    EXPECT_EQ(deadband(49.0f, 50.0f, 2.0f), 49.0f);
    // Unlike the limiter, this does not pass NaN on: the result is the upper edge of the band.
    EXPECT_EQ(deadband(kNaN, 50.0f, 2.0f), 52.0f);
}

TEST(CatalogueFilters, SelectBuses) {
    float out = 0;
    int32_t s1 = 0, s2 = 0, hi = 0, lo = 0;
    const std::array<int32_t* const, 2> sel{&s1, &s2};
    const SelectBusBlock b{&out, sel, &hi, &lo};
    // On a tie the first input is reported as selected, and only that one.
    high_select_bus(b, std::array<float, 2>{5.0f, 5.0f}, 100.0f, 0.0f);
    EXPECT_EQ(s1, 1);
    EXPECT_EQ(s2, 0);
    // Selection comes before limiting: 120 wins and is flagged as input 2, then the output is held
    // to 100 and the high flag is set.
    high_select_bus(b, std::array<float, 2>{5.0f, 120.0f}, 100.0f, 0.0f);
    EXPECT_EQ(out, 100.0f);
    EXPECT_EQ(hi, 1);
    EXPECT_EQ(s2, 1);
    low_select_bus(b, std::array<float, 2>{5.0f, -3.0f}, 100.0f, 0.0f);
    EXPECT_EQ(out, 0.0f);
    EXPECT_EQ(lo, 1);
    // The high flag left by the previous call is cleared, so the limit flags describe the current
    // pass only.
    EXPECT_EQ(hi, 0);
    EXPECT_EQ(s2, 1);
}

namespace {
struct Curve {
    float out = 0;
    int32_t alm = 0, first = 0, seg = 0;
    std::array<float, 11> wx{}, sl{};
    std::array<float*, 11> pwx{}, psl{};
    // The spans cover the first n of the 11 slots and point into this object, so the Curve must
    // stay in place for as long as the returned block is used.
    CurveBlock b(size_t n) {
        for (size_t k = 0; k < 11; ++k) {
            pwx[k] = &wx[k];
            psl[k] = &sl[k];
        }
        return CurveBlock{&out, &alm, &first, std::span<float* const>(pwx.data(), n),
                          std::span<float* const>(psl.data(), n), &seg};
    }
};
}  // namespace

TEST(CatalogueFilters, CurveForcesIncreasingBreakpointsAndInterpolates) {
    Curve c;
    const auto b = c.b(4);
    const std::array<float, 4> X{0.0f, 10.0f, 10.0f, 30.0f};
    const std::array<float, 4> Y{0.0f, 10.0f, 20.0f, 40.0f};
    curve(b, 5.0f, X, Y);
    // The two equal breakpoints would make a segment of zero width and a division by zero in its
    // slope. The earlier one is lowered by 0.001, and the later one keeps its value.
    EXPECT_FLOAT_EQ(c.wx[1], 9.999f);
    EXPECT_EQ(c.wx[2], 10.0f);
    EXPECT_EQ(c.alm, 1);
    EXPECT_EQ(c.first, 2);
    // The slope uses the adjusted breakpoint, giving about 5.0005. The tolerance is tight enough
    // to tell this from the 5.0 of the unadjusted table.
    EXPECT_NEAR(c.out, 5.0f * 10.0f / 9.999f, 1e-4f);

    Curve d;
    const auto e = d.b(3);
    const std::array<float, 3> X2{0.0f, 10.0f, 20.0f};
    const std::array<float, 3> Y2{0.0f, 100.0f, 50.0f};
    curve(e, -5.0f, X2, Y2);   // below the table: the first segment extended
    EXPECT_EQ(d.out, -50.0f);
    EXPECT_EQ(d.alm, 0);
    EXPECT_EQ(d.first, 0);
    curve(e, 15.0f, X2, Y2);
    // The second segment falls by 50 over 10, so 5 past its start gives 100 - 25 = 75. Its seg
    // number is 1, as segments count from 0.
    EXPECT_EQ(d.out, 75.0f);
    EXPECT_EQ(d.seg, 1);
    curve(e, 10.0f, X2, Y2);   // at a breakpoint: the segment below it
    EXPECT_EQ(d.seg, 0);
    EXPECT_EQ(d.out, 100.0f);
    curve(e, 30.0f, X2, Y2);   // above: the last segment extended
    EXPECT_EQ(d.out, 0.0f);
    // The last argument turns extension off: the output stays at the end value 50 instead of
    // following the slope down to 0.
    curve(e, 30.0f, X2, Y2, true);
    EXPECT_EQ(d.out, 50.0f);
    // A computed breakpoint takes effect at once.
    const std::array<float, 3> Y3{0.0f, 200.0f, 50.0f};
    // The same block is used with a new Y, so its slopes must be worked out again: 200 / 10 * 5 =
    // 100, where the old slope would give 50.
    curve(e, 5.0f, X2, Y3);
    EXPECT_EQ(d.out, 100.0f);
}

TEST(CatalogueFilters, ForwardReverseAndRaiseLower) {
    EXPECT_EQ(forward_reverse(30.0f, 100.0f, 1.0f), 70.0f);
    int32_t r = 9, l = 9, x = 9;
    const RaiseLowerOut o{&r, &l, &x};
    struct Case {
        float a, b;
        int32_t en, r, l, x;
    } cases[] = {
        {10.0f, 5.0f, 1, 1, 0, 0}, {10.0f, 8.0f, 1, 0, 0, 0}, {5.0f, 10.0f, 1, 0, 1, 0},
        {200.0f, 50.0f, 1, 1, 0, 1}, {200.0f, 50.0f, 0, 0, 0, 0}, {kNaN, 0.0f, 1, 0, 0, 0},
        {13.0f, 10.0f, 1, 0, 0, 0},   // exactly the deadband: not exceeded
    };
    for (const auto& c : cases) {
        // The error is a minus b, tested against a deadband of 3 and a limit of 100. At 150 both
        // raise and x are set; a NaN error or en = 0 clears all three outputs.
        raise_lower_error(o, c.a, c.b, 3.0f, 100.0f, c.en);
        EXPECT_EQ(r, c.r) << c.a << " " << c.b;
        EXPECT_EQ(l, c.l) << c.a << " " << c.b;
        EXPECT_EQ(x, c.x) << c.a << " " << c.b;
    }
}

TEST(CatalogueFilters, RunningAverageWaitsForTheStartUpFlag) {
    // The buffer is filled with 9.0 and the index starts at 7 to stand for leftover memory, which
    // must not reach the average.
    std::vector<float> buf(RUNNING_AVG_SAMPLES, 9.0f);
    float avg = 5.0f;
    int32_t rate = 0, idx = 7, count = 0, started = 0;
    const RunningAverageBlock b{&avg, buf.data(), &rate, &idx, &count, &started};
    for (int i = 0; i < 3; ++i) {
        running_average(b, 100.0f, 1, 0);
        EXPECT_EQ(avg, 0.0f);
    }
    EXPECT_EQ(buf[5], 0.0f);
    running_average(b, 100.0f, 1, 1);   // flag seen: starts
    EXPECT_EQ(avg, 0.0f);
    running_average(b, 100.0f, 1, 1);
    // The sum is divided by the full 250 samples even when only one has been stored, so the
    // average climbs from 0 to the input over a whole window.
    EXPECT_FLOAT_EQ(avg, 100.0f / 250.0f);
    // LOG_RATE 2: one sample every two passes.
    running_average(b, 100.0f, 2, 1);
    EXPECT_FLOAT_EQ(avg, 100.0f / 250.0f);
    running_average(b, 100.0f, 2, 1);
    EXPECT_FLOAT_EQ(avg, 200.0f / 250.0f);
    // The write index wraps from 249 to 0.
    for (int i = 0; i < 500; ++i) running_average(b, 50.0f, 1, 1);
    // 500 passes go round the buffer twice, so each older sample has been overwritten and the
    // average equals the input.
    EXPECT_FLOAT_EQ(avg, 50.0f);
    EXPECT_GE(idx, 0);
    EXPECT_LT(idx, RUNNING_AVG_SAMPLES);
}
