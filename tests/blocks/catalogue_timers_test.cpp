// Timers, latches, counters, time values and the one-pass delay.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "runtime/blocks/catalogue/timers.h"

using namespace blk;

namespace {

struct Delay {
    int32_t out = 0, r_time = 0, prev = 0;
    float ton = 0, toff = 0;
    DelayTimerBlock b{&out, &r_time, &prev, &ton, &toff};
};

struct Pulse {
    int32_t out = 0, r_time = 0, prev = 0;
    float t = 0;
    OneShotBlock b{&out, &r_time, &prev, &t};
};

// Pass (1-based) on which DELAY first becomes 1 with the input true from pass 1.
int rise_pass(float dly, float dt) {
    Delay d;
    for (int pass = 1; pass < 100000; ++pass) {
        delay_timer(d.b, 1, dly, 0.0f, dt);
        if (d.out == 1) return pass;
    }
    return -1;
}

}  // namespace

// The timer adds dt in single precision: a delay that is an exact multiple of the period may
// need one more addition than the decimal quotient suggests (0.5 s in R10 is 51 additions).
TEST(CatalogueTimers, DelayPassCountsAtEachGroupPeriod) {
    struct Case {
        float dly, dt;
        int pass;
    } cases[] = {
        {0.1f, DT_R40, 4},  {0.5f, DT_R5, 102}, {0.5f, DT_R10, 52}, {0.5f, DT_R20, 26},
        {0.5f, DT_R40, 14}, {0.5f, DT_R80, 8},  {0.5f, DT_R160, 5}, {1.0f, DT_R40, 26},
        {2.0f, DT_R10, 202}, {0.0f, DT_R10, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(rise_pass(c.dly, c.dt), c.pass) << c.dly << " s at " << c.dt;
}

TEST(CatalogueTimers, DelayDropOutAndRemainingTime) {
    Delay d;
    const float dt = DT_R40;
    for (int i = 0; i < 3; ++i) delay_timer(d.b, 1, 0.1f, 2.0f, dt);
    delay_timer(d.b, 1, 0.1f, 2.0f, dt);
    ASSERT_EQ(d.out, 1);
    EXPECT_EQ(d.r_time, 0);   // elapsed: 0, never negative
    // Input false for 1.0 s, then true again: DELAY stays 1 throughout.
    for (int i = 0; i < 25; ++i) {
        delay_timer(d.b, 0, 0.1f, 2.0f, dt);
        EXPECT_EQ(d.out, 1);
    }
    EXPECT_EQ(d.r_time, 0);   // 2.0 - 1.0 truncated to whole seconds
    delay_timer(d.b, 1, 0.1f, 2.0f, dt);
    EXPECT_EQ(d.out, 1);
    // Now false long enough: falls after the drop-out delay.
    int passes = 0;
    while (d.out == 1 && passes < 1000) {
        delay_timer(d.b, 0, 0.1f, 2.0f, dt);
        ++passes;
    }
    EXPECT_EQ(passes, 52);   // 51 additions of 0.04f reach 2.0, the 52nd pass clears
    // R_TIME counts down the pick-up delay while timing.
    Delay e;
    delay_timer(e.b, 1, 10.0f, 0.0f, DT_R160);
    EXPECT_EQ(e.r_time, 9);
    // With no drop-out delay a false input clears DELAY at once.
    Delay f;
    delay_timer(f.b, 1, 0.0f, 0.0f, DT_R10);
    EXPECT_EQ(f.out, 1);
    delay_timer(f.b, 0, 0.0f, 0.0f, DT_R10);
    EXPECT_EQ(f.out, 0);
}

TEST(CatalogueTimers, OneShotRunsOncePerRisingInput) {
    Pulse p;
    int on = 0;
    for (int i = 0; i < 63; ++i) {   // input true for 10 s in R160
        one_shot(p.b, 1, 1.0f, 0, DT_R160);
        on += p.out;
        if (i == 0) {
            EXPECT_EQ(p.out, 1);   // fires on the first pass
        }
    }
    EXPECT_EQ(on, 7);
    EXPECT_EQ(p.r_time, 0);
    one_shot(p.b, 0, 1.0f, 0, DT_R160);
    EXPECT_EQ(p.out, 0);
    EXPECT_EQ(p.r_time, 1);   // idle: shows the pulse length
    one_shot(p.b, 1, 1.0f, 0, DT_R160);
    EXPECT_EQ(p.out, 1);   // a second pulse after the input fell and rose
    // A pulse runs to its end even when the input falls.
    for (int i = 0; i < 6; ++i) {
        one_shot(p.b, 0, 1.0f, 0, DT_R160);
        EXPECT_EQ(p.out, 1) << i;
    }
    one_shot(p.b, 0, 1.0f, 0, DT_R160);
    EXPECT_EQ(p.out, 0);

    // Reset ends a running pulse; the input still true does not restart it.
    Pulse q;
    one_shot(q.b, 1, 1.0f, 0, DT_R160);
    one_shot(q.b, 1, 1.0f, 1, DT_R160);
    EXPECT_EQ(q.out, 0);
    for (int i = 0; i < 10; ++i) {
        one_shot(q.b, 1, 1.0f, 0, DT_R160);
        EXPECT_EQ(q.out, 0);
    }
    // A zero length gives no pulse.
    Pulse z;
    one_shot(z.b, 1, 0.0f, 0, DT_R10);
    EXPECT_EQ(z.out, 0);
}

TEST(CatalogueTimers, LatchPriority) {
    struct Case {
        int32_t start, set, rst, set_latch, reset_latch;
    } cases[] = {
        {0, 1, 1, 1, 0}, {1, 0, 0, 1, 1}, {0, 0, 0, 0, 0}, {1, 0, 1, 0, 0}, {0, 1, 0, 1, 1},
    };
    for (const auto& c : cases) {
        int32_t l = c.start, r = c.start;
        set_latch(&l, c.set, c.rst);
        reset_latch(&r, c.set, c.rst);
        EXPECT_EQ(l, c.set_latch);
        EXPECT_EQ(r, c.reset_latch);
    }
}

TEST(CatalogueTimers, CounterComparesUntilTheNextLoad) {
    float cnt = 0.0f;
    int32_t cmp = 0, pc = 0, pl = 0;
    const CounterBlock b{&cnt, &cmp, &pc, &pl};
    counter(b, 0, 1, 1.0f, 7.0f);   // a load input held at 1 loads once
    EXPECT_EQ(cnt, 1.0f);
    int edges = 0;
    while (cmp == 0 && edges < 20) {
        counter(b, 1, 1, 1.0f, 7.0f);
        counter(b, 0, 1, 1.0f, 7.0f);
        ++edges;
    }
    EXPECT_EQ(edges, 6);
    EXPECT_EQ(cnt, 7.0f);
    counter(b, 1, 1, 1.0f, 100.0f);   // still no load edge: CMP_OUT holds
    EXPECT_EQ(cmp, 1);
    counter(b, 0, 0, 1.0f, 100.0f);
    counter(b, 0, 1, 1.0f, 100.0f);   // load edge
    EXPECT_EQ(cmp, 0);
    EXPECT_EQ(cnt, 1.0f);
}

TEST(CatalogueTimers, CounterCountsRisingEdgesOnly) {
    float cnt = 0.0f;
    int32_t cmp = 0, pc = 0, pl = 0;
    const CounterBlock b{&cnt, &cmp, &pc, &pl};
    // Count input held at 1 for three passes, then low, then high again: two counts.
    const int32_t count_in[] = {1, 1, 1, 0, 0, 1, 1};
    const float want[] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 2.0f, 2.0f};
    for (size_t i = 0; i < std::size(count_in); ++i) {
        counter(b, count_in[i], 0, 0.0f, 100.0f);
        EXPECT_EQ(cnt, want[i]) << "pass " << i;
    }
}

TEST(CatalogueTimers, ToggleEdgesAndReset) {
    int32_t out = 0, m1 = 0, m2 = 0;
    const std::array<int32_t* const, 2> mem{&m1, &m2};
    toggle(&out, mem, std::array<int32_t, 2>{1, 0}, 0);
    EXPECT_EQ(out, 1);
    toggle(&out, mem, std::array<int32_t, 2>{1, 0}, 0);   // held: no edge
    EXPECT_EQ(out, 1);
    toggle(&out, mem, std::array<int32_t, 2>{0, 0}, 0);
    toggle(&out, mem, std::array<int32_t, 2>{1, 1}, 0);   // two edges: inverted twice
    EXPECT_EQ(out, 1);
    toggle(&out, mem, std::array<int32_t, 2>{0, 1}, 1);   // reset: memories follow inputs
    EXPECT_EQ(out, 0);
    toggle(&out, mem, std::array<int32_t, 2>{0, 1}, 0);   // input 2 was remembered: no edge
    EXPECT_EQ(out, 0);

    int32_t t = 0, a = 0, c = 0;
    toggle_self_clearing(&t, &a, &c, 1, 0);
    EXPECT_EQ(t, 1);
    toggle_self_clearing(&t, &a, &c, 1, 1);   // was 1: cleared, inputs remembered
    EXPECT_EQ(t, 0);
    toggle_self_clearing(&t, &a, &c, 1, 1);
    EXPECT_EQ(t, 0);
}

TEST(CatalogueTimers, ElapsedTimeCountsSecondsAndHours) {
    TimerValue et{0, 0};
    float out = 0.0f, acc = 0.0f;
    const ElapsedTimeBlock b{&et, &out, &acc};
    for (int i = 0; i < 24; ++i) elapsed_time(b, 1, 0, DT_R40, DT_R40);
    EXPECT_EQ(et.seconds, 0);
    EXPECT_EQ(et.microseconds, 960000);
    elapsed_time(b, 1, 0, DT_R40, DT_R40);
    EXPECT_EQ(et.seconds, 1);
    EXPECT_EQ(et.microseconds, 0);
    EXPECT_NEAR(out, 1.0f, 1e-5f);
    elapsed_time(b, 0, 0, DT_R40, DT_R40);   // disabled: holds
    EXPECT_EQ(et.seconds, 1);
    elapsed_time(b, 1, 1, DT_R40, DT_R40, 1.0f);   // reset to the instance's reset value
    EXPECT_EQ(out, 1.0f);
    EXPECT_EQ(et.seconds, 0);
    EXPECT_EQ(acc, 0.0f);
    out = std::numeric_limits<float>::max();
    elapsed_time(b, 1, 0, DT_R160, std::numeric_limits<float>::max());
    EXPECT_EQ(out, 0.0f);   // overflow to infinity is written as 0
    EXPECT_EQ(et.microseconds, 160000);
}

TEST(CatalogueTimers, TimeValues) {
    EXPECT_EQ(max_time({5, 5}, {5, 7}).microseconds, 7);
    EXPECT_EQ(max_time({6, 0}, {5, 999999}).seconds, 6);
    EXPECT_EQ(max_time({-1, 0}, {-2, 0}).seconds, -1);
    const TimerValue t = real_to_time(12.3456f);
    EXPECT_EQ(t.seconds, 12);
    EXPECT_EQ(t.microseconds, 345000);
    const TimerValue n = real_to_time(-1.5f);
    EXPECT_EQ(n.seconds, -1);
    EXPECT_EQ(n.microseconds, -500000);
    EXPECT_EQ(time_to_real({42, 999999}), 42.0f);
    EXPECT_EQ(time_switch(1, {1, 0}, {2, 0}).seconds, 1);

    float y, mo, d, h, mi, s, us;
    time_to_fields({&y, &mo, &d, &h, &mi, &s, &us}, {1000000000, 250});
    EXPECT_EQ(y, 2001.0f);
    EXPECT_EQ(mo, 9.0f);
    EXPECT_EQ(d, 9.0f);
    EXPECT_EQ(h, 1.0f);
    EXPECT_EQ(mi, 46.0f);
    EXPECT_EQ(s, 40.0f);
    EXPECT_EQ(us, 250.0f);
}

TEST(CatalogueTimers, LevelDetectorUnitDelayAndSampleHold) {
    int32_t hi = 1, lo = 1, any = 1;
    float th = 3.0f, tl = 3.0f;
    const HiLoLatchBlock b{&hi, &lo, &any, &th, &tl};
    hi_lo_latch(b, 50.0f, 100.0f, 10.0f);
    EXPECT_EQ(hi + lo + any, 0);
    EXPECT_EQ(th, 0.0f);
    hi_lo_latch(b, 120.0f, 100.0f, 10.0f);
    EXPECT_EQ(hi, 1);
    EXPECT_EQ(any, 1);

    float z = 1.0f;
    unit_delay_load(&z, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(z, 0.0f);

    float o1 = 0.0f;
    int32_t prev = 0;
    const std::array<float* const, 1> out{&o1};
    sample_hold<float>(out, std::array<float, 1>{3.0f}, 1, &prev);
    EXPECT_EQ(o1, 3.0f);
    sample_hold<float>(out, std::array<float, 1>{4.0f}, 1, &prev);   // still high: holds
    EXPECT_EQ(o1, 3.0f);
    sample_hold<float>(out, std::array<float, 1>{5.0f}, 0, &prev);
    sample_hold<float>(out, std::array<float, 1>{6.0f}, 1, &prev);
    EXPECT_EQ(o1, 6.0f);
}
