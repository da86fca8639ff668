// Which blocks test a boolean word for equal to 1 and which for not 0: a word of 2 (never
// written by a block, but possible from a raw write) is true for gates, switches and selectors
// and not a rising edge or active input for timers' edge memories, samplers and chart blocks.
#include <gtest/gtest.h>

#include <array>

#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

using namespace blk;

TEST(CatalogueEdges, EqualToOneWhereTheRuleSaysSo) {
    constexpr int32_t two = 2;
    // Gates, switches, selectors: not 0.
    EXPECT_EQ(and_gate({two, 1}), 1);
    EXPECT_EQ(select2<float>(two, 1.0f, 0.0f), 1.0f);

    // Counter: neither counts nor loads on a word of 2.
    float cnt = 5.0f;
    int32_t cmp = 0, pc = 0, pl = 0;
    counter(CounterBlock{&cnt, &cmp, &pc, &pl}, two, two, 0.0f, 100.0f);
    EXPECT_EQ(cnt, 5.0f);

    // Sample-and-hold and the tunable sampler: no edge.
    float o = 0.0f;
    int32_t prev = 0;
    const std::array<float* const, 1> out{&o};
    sample_hold<float>(out, std::array<float, 1>{3.0f}, two, &prev);
    EXPECT_EQ(o, 0.0f);
    float tune = 1.0f, samp = 0, lo = 0, hi = 0;
    int32_t lim = 0, en = 0, pt = 0;
    const TunableRealBlock tb{&tune, &samp, &lim, &lo, &hi, &en, &pt};
    TunableSample<float> s{7.0f, two, 0.0f, 10.0f};
    tunable(tb, 0.0f, 10.0f, 0, 1, &s);
    EXPECT_EQ(tune, 1.0f);

    // Chart step: a condition of 2 does not fire; a step flag of 2 is not active.
    int32_t active = 1, stay = 0, tran = 0;
    float at = 0.0f;
    int32_t* const tr[] = {&tran};
    sfc_step(SfcStepBlock{&active, &at, tr, &stay}, std::array<int32_t, 1>{two}, DT_R80);
    EXPECT_EQ(tran, 0);
    EXPECT_EQ(stay, 1);
    active = two;
    sfc_step(SfcStepBlock{&active, &at, tr, &stay}, std::array<int32_t, 1>{1}, DT_R80);
    EXPECT_EQ(tran, 0);

    // Action: an action input of 2 is not active.
    int32_t b = 0, q = 0, m1 = 0, m2 = 0;
    float e = 0, r = 0;
    action(ActionBlock{&b, &q, &e, &r, &m1, &m2}, Q_P, two, {}, 0.0f, DT_R80);
    EXPECT_EQ(b, 0);

    // First-out latch: an input of 2 does not latch.
    int32_t sel = 0, no = 0, mem = 0, first = 0, horn = 0, l1 = 0, any = 0, arr = 0, nw = 0;
    int32_t* const ps[] = {&sel};
    int32_t* const pn[] = {&no};
    int32_t* const pm[] = {&mem};
    first_out_latch(FirstOutLatchBlock{ps, pn, pm, &first, &horn, &l1, &any, &arr, &nw},
                    std::array<int32_t, 1>{two}, 0);
    EXPECT_EQ(sel, 0);
    EXPECT_EQ(any, 0);

    // Delay timer: any non-zero input times.
    int32_t d = 0, rt = 0, dp = 0;
    float ton = 0, toff = 0;
    delay_timer(DelayTimerBlock{&d, &rt, &dp, &ton, &toff}, two, 0.0f, 0.0f, DT_R10);
    EXPECT_EQ(d, 1);
}
