// Analog redundancy manager: selection, all-failed latch, spread and deviation alarms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/blocks/a_3_rm.h"

namespace {

// One instance with its pool slots.
struct Rm {
    float out = 0, v1 = 0, v2 = 0, v3 = 0, spread = 0;
    int32_t num_good = 0, maxdiff_al = 0, all_flt = 0, md1 = 0, md2 = 0, md3 = 0;
    float t1 = 0, t2 = 0, t3 = 0;
    a_3_rm_vars v{};

    explicit Rm(float dly_step = 40.0f, float alm_dly = 100.0f, float maxdiff = 5.0f) {
        v.dflt = 0.0f;
        v.dly_step = dly_step;
        v.alm_dly = alm_dly;
        v.maxdiff_sp = maxdiff;
        v.eq_all = v.eq_two_alm = v.eq_all_alm = v.eq_two = RM_MEDIAN;
        v.a_3_rm = &out;
        v.value_1 = &v1;
        v.value_2 = &v2;
        v.value_3 = &v3;
        v.spread = &spread;
        v.num_good = &num_good;
        v.maxdiff_al = &maxdiff_al;
        v.all_flt = &all_flt;
        v.maxdiff_1 = &md1;
        v.maxdiff_2 = &md2;
        v.maxdiff_3 = &md3;
        v.timer_1 = &t1;
        v.timer_2 = &t2;
        v.timer_3 = &t3;
    }
    void in(float a, float b, float c) {
        v.in1 = a;
        v.in2 = b;
        v.in3 = c;
    }
    void run() { a_3_rm(&v); }
};

TEST(AnalogRedundancyManager, DisabledAndFailedInputs) {
    Rm rm;
    rm.v.dflt = 7.0f;
    rm.in(1, 2, 3);
    rm.v.dis1 = rm.v.dis2 = rm.v.dis3 = 1;
    rm.run();
    EXPECT_EQ(rm.out, 7.0f);
    EXPECT_EQ(rm.num_good, 0);
    EXPECT_EQ(rm.all_flt, 0);
    EXPECT_EQ(rm.v1, 1.0f);   // the VALUE pins follow the inputs in every state
    EXPECT_EQ(rm.v3, 3.0f);

    // Two disabled and the third faulted: all failed, latched until a reset of exactly 1.
    rm.v.dis3 = 0;
    rm.v.flt3 = 1;
    rm.run();
    EXPECT_EQ(rm.all_flt, 1);
    EXPECT_EQ(rm.out, 7.0f);
    rm.v.dis1 = rm.v.dis2 = rm.v.flt3 = 0;
    rm.run();
    EXPECT_EQ(rm.all_flt, 1);
    EXPECT_EQ(rm.num_good, 0);
    EXPECT_EQ(rm.out, 7.0f);
    rm.v.reset = 2;
    rm.run();
    EXPECT_EQ(rm.all_flt, 1);
    rm.v.reset = 1;
    rm.run();
    EXPECT_EQ(rm.all_flt, 0);
    EXPECT_EQ(rm.num_good, 3);
    EXPECT_EQ(rm.out, 2.0f);
}

TEST(AnalogRedundancyManager, OneInputFailedSelectsByRule) {
    struct Case {
        int failed;      // 0, 1, 2
        int32_t rule;
        float dflt;
        float expect;
        bool falling = false;   // inputs 30, 20, 10
    };
    // Inputs 10, 20, 30 (or falling) with one failed; two good inputs a < b.
    const Case cases[] = {
        {2, RM_MEDIAN, 0.0f, 10.0f},   // median of 10, 20 and the default 0
        {2, RM_MEDIAN, 15.0f, 15.0f},  // the default lies between
        {2, RM_HIGHEST, 0.0f, 20.0f},  {2, RM_LOWEST, 0.0f, 10.0f},
        {2, RM_AVERAGE, 0.0f, 15.0f},  {0, RM_AVERAGE, 0.0f, 25.0f},
        {1, RM_HIGHEST, 0.0f, 30.0f},  {1, 9, 100.0f, 30.0f},   // unknown rule: median
        {2, RM_HIGHEST, 0.0f, 30.0f, true}, {2, RM_LOWEST, 0.0f, 20.0f, true},
    };
    for (const Case& c : cases) {
        Rm rm;
        rm.v.dflt = c.dflt;
        rm.v.eq_two = c.rule;
        if (c.falling) {
            rm.in(30, 20, 10);
        } else {
            rm.in(10, 20, 30);
        }
        (c.failed == 0 ? rm.v.flt1 : c.failed == 1 ? rm.v.flt2 : rm.v.flt3) = 1;
        rm.run();
        EXPECT_EQ(rm.num_good, 2);
        EXPECT_EQ(rm.out, c.expect) << "failed " << c.failed << " rule " << c.rule;
        EXPECT_EQ(rm.spread, 0.0f) << "first pass of a pair has no spread";
        rm.run();
        EXPECT_EQ(rm.spread, 10.0f + 10.0f * (c.failed == 1));
    }
}

TEST(AnalogRedundancyManager, PairDriftRaisesDelayedAlarm) {
    Rm rm(40.0f, 100.0f, 5.0f);
    rm.v.eq_two_alm = RM_LOWEST;
    rm.v.dis3 = 1;
    rm.in(10, 30, 0);
    rm.run();   // the pair forms: spread 0, no counting
    EXPECT_EQ(rm.t1, 0.0f);
    const float timers[] = {40, 80, 120, 120};
    for (int pass = 0; pass < 4; ++pass) {
        rm.run();
        EXPECT_EQ(rm.t1, timers[pass]);
        EXPECT_EQ(rm.maxdiff_al, pass == 3 ? 1 : 0) << "pass " << pass;
    }
    // The alarm selects the lower input; only the other one is flagged.
    EXPECT_EQ(rm.out, 10.0f);
    EXPECT_EQ(rm.md1, 0);
    EXPECT_EQ(rm.md2, 1);
    // Agreement again does not clear the latch; the rule stays the alarm rule.
    rm.in(12, 13, 0);
    rm.run();
    EXPECT_EQ(rm.maxdiff_al, 1);
    EXPECT_EQ(rm.out, 12.0f);
    rm.v.reset = 1;
    rm.run();
    EXPECT_EQ(rm.maxdiff_al, 0);
    EXPECT_EQ(rm.md2, 0);
}

TEST(AnalogRedundancyManager, PairAlarmWithAverageFlagsBoth) {
    Rm rm(10.0f, 0.0f, 1.0f);
    rm.v.eq_two_alm = RM_AVERAGE;
    rm.v.flt1 = 1;
    rm.in(0, 5, 9);
    rm.run();
    rm.run();   // first exceeding pass with alm_dly 0 raises the alarm
    EXPECT_EQ(rm.maxdiff_al, 1);
    EXPECT_EQ(rm.out, 7.0f);
    EXPECT_EQ(rm.md1, 0);
    EXPECT_EQ(rm.md2, 1);
    EXPECT_EQ(rm.md3, 1);
    EXPECT_EQ(rm.t1, 0.0f);
    EXPECT_EQ(rm.t2, 0.0f);
}

TEST(AnalogRedundancyManager, ThreeGoodOneJumpsIsSeenOnePassLate) {
    Rm rm(40.0f, 0.0f, 5.0f);
    rm.v.eq_all_alm = RM_AVERAGE;
    rm.in(50, 51, 52);
    rm.run();
    rm.run();
    EXPECT_EQ(rm.out, 51.0f);
    EXPECT_EQ(rm.spread, 2.0f);
    rm.in(50, 51, 90);   // input 3 jumps: compared on the next pass
    rm.run();
    EXPECT_EQ(rm.maxdiff_al, 0);
    EXPECT_EQ(rm.out, 51.0f);
    EXPECT_EQ(rm.spread, 40.0f);
    rm.run();
    EXPECT_EQ(rm.maxdiff_al, 1);
    EXPECT_EQ(rm.md3, 1);
    EXPECT_EQ(rm.md1 + rm.md2, 0);
    EXPECT_EQ(rm.out, (51.0f + 90.0f + 50.0f) / 3.0f);   // the after-alarm rule
}

TEST(AnalogRedundancyManager, ThreeDisagreeingInputsAlarmAfterDelay) {
    Rm rm(40.0f, 80.0f, 5.0f);
    rm.in(0, 50, 100);
    rm.run();   // combination starts: no deviations
    for (int pass = 0; pass < 2; ++pass) {
        rm.run();
        EXPECT_EQ(rm.maxdiff_al, 0) << pass;
        EXPECT_EQ(rm.t2, 0.0f);   // the selected input does not deviate
    }
    EXPECT_EQ(rm.t1, 80.0f);
    rm.run();
    EXPECT_EQ(rm.maxdiff_al, 1);
    EXPECT_EQ(rm.md1, 1);
    EXPECT_EQ(rm.md2, 0);
    EXPECT_EQ(rm.md3, 1);
    EXPECT_EQ(rm.out, 50.0f);
    EXPECT_EQ(rm.spread, 100.0f);
    // Rules with three good inputs.
    const int32_t rules[] = {RM_LOWEST, RM_HIGHEST, RM_AVERAGE};
    const float expect[] = {0.0f, 100.0f, 50.0f};
    for (int k = 0; k < 3; ++k) {
        rm.v.eq_all_alm = rules[k];
        rm.run();
        EXPECT_EQ(rm.out, expect[k]);
    }
}

TEST(AnalogRedundancyManager, NotANumberSpreadAndDeviation) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Rm two(10.0f, 0.0f, 5.0f);
    two.v.dis1 = 1;
    two.in(0, 1, nan);
    two.run();
    two.run();   // the incomparable spread counts as exceeding
    EXPECT_EQ(two.maxdiff_al, 1);

    Rm three(10.0f, 0.0f, 5.0f);
    three.in(1, 2, 3);
    three.run();
    three.in(1, 2, nan);
    three.run();
    three.run();   // the incomparable deviation counts as within
    EXPECT_EQ(three.maxdiff_al, 0);
}

TEST(AnalogRedundancyManager, NonFiniteInputFailsTheSameInEveryPosition) {
    // A non-finite input is a failed input for the median, wherever it stands: of three, the
    // median of the other two and the default (0) is taken; with one finite input, that one.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float in1, in2, in3;
        float out;
    };
    const Case cases[] = {
        {"nan_third", 10, 11, nan, 10},   {"nan_second", 10, nan, 11, 10},
        {"nan_first", nan, 10, 11, 10},   {"inf_third", 10, 11, inf, 10},
        {"inf_second", 10, inf, 11, 10},  {"ninf_first", -inf, 10, 11, 10},
        {"two_failed_12", nan, inf, 7, 7}, {"two_failed_13", nan, 7, -inf, 7},
        {"two_failed_23", 7, inf, nan, 7}, {"all_failed", nan, inf, -inf, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rm rm;
        rm.in(c.in1, c.in2, c.in3);
        rm.run();
        rm.run();
        EXPECT_EQ(rm.out, c.out);
    }
    // Two good inputs, one of them not finite: the other one, in either position.
    for (int pos = 0; pos < 2; ++pos) {
        SCOPED_TRACE(pos);
        Rm rm;
        rm.v.dis3 = 1;
        rm.in(pos == 0 ? nan : 12.0f, pos == 0 ? 12.0f : nan, 0);
        rm.run();
        EXPECT_EQ(rm.out, 12.0f);
    }
}

TEST(AnalogRedundancyManager, SingleGoodInputKeepsFlags) {
    Rm rm;
    rm.md2 = 1;
    rm.t2 = 30.0f;
    rm.v.flt1 = 1;
    rm.v.dis3 = 1;
    rm.in(5, 6, 7);
    rm.run();
    EXPECT_EQ(rm.out, 6.0f);
    EXPECT_EQ(rm.num_good, 1);
    EXPECT_EQ(rm.md2, 1);
    EXPECT_EQ(rm.t2, 30.0f);
    EXPECT_EQ(rm.v.combo, 2);
}

}  // namespace
