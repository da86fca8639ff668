// Sequence-chart steps and actions.
#include <gtest/gtest.h>

#include <array>

#include "runtime/blocks/catalogue/sfc.h"

using namespace blk;

namespace {

struct Step {
    int32_t active = 0, stay = 0;
    float time = 0;
    std::array<int32_t, 2> tran{};
    std::array<int32_t*, 2> ptran{&tran[0], &tran[1]};
    SfcStepBlock b{&active, &time, ptran, &stay};
};

// Chart: step 0 --T1--> step 1, step 0 --T2--> step 2, step 2 --T1--> step 1.
void update(Step (&s)[3]) {
    const SfcFlag steps[] = {{&s[0].active, &s[0].stay}, {&s[1].active, &s[1].stay}, {&s[2].active, &s[2].stay}};
    const SfcLink arcs[] = {{&s[0].tran[0], &s[1].active}, {&s[0].tran[1], &s[2].active},
                            {&s[2].tran[0], &s[1].active}};
    sfc_flags(steps, arcs);
}

}  // namespace

TEST(CatalogueSfc, FirstTrueTransitionFiresAndHandsOverAtTheEndOfThePass) {
    Step s[3];
    s[0].active = 1;
    // No transition true: the step stays and its time grows.
    for (int i = 0; i < 3; ++i) {
        sfc_step(s[0].b, std::array<int32_t, 2>{0, 0}, DT_R80);
        update(s);
    }
    EXPECT_EQ(s[0].active, 1);
    EXPECT_FLOAT_EQ(s[0].time, 3 * DT_R80);
    // Both transitions true: only TRAN_1; step 1 becomes active, step 0 inactive.
    sfc_step(s[0].b, std::array<int32_t, 2>{1, 1}, DT_R80);
    sfc_step(s[1].b, std::array<int32_t, 2>{1, 1}, DT_R80);   // inactive this pass
    EXPECT_EQ(s[0].tran[0], 1);
    EXPECT_EQ(s[0].tran[1], 0);
    EXPECT_EQ(s[1].tran[0], 0);
    EXPECT_EQ(s[1].active, 0);   // step flags change only in the update
    update(s);
    EXPECT_EQ(s[0].active, 0);
    EXPECT_EQ(s[1].active, 1);
    EXPECT_EQ(s[2].active, 0);
    // Next pass: the left step clears its flags and time; the new one starts timing from 0.
    sfc_step(s[0].b, std::array<int32_t, 2>{1, 1}, DT_R80);
    sfc_step(s[1].b, std::array<int32_t, 2>{0, 0}, DT_R80);
    EXPECT_EQ(s[0].tran[0], 0);
    EXPECT_EQ(s[0].time, 0.0f);
    EXPECT_FLOAT_EQ(s[1].time, DT_R80);
}

TEST(CatalogueSfc, TwoStepsFiringIntoOneTargetActivateItOnce) {
    Step s[3];
    s[0].active = 1;
    s[2].active = 1;
    sfc_step(s[0].b, std::array<int32_t, 2>{1, 0}, DT_R160);
    sfc_step(s[2].b, std::array<int32_t, 2>{1, 0}, DT_R160);
    update(s);
    EXPECT_EQ(s[1].active, 1);
    EXPECT_EQ(s[0].active + s[2].active, 0);
}

namespace {
struct Act {
    int32_t b = 0, out = -1, m1 = 0, m2 = 0;
    float e = 0, r = 0;
    ActionBlock blk{&b, &out, &e, &r, &m1, &m2};
    void run(int32_t q, int32_t a, int32_t rst, float t, float dt = DT_R80) {
        action(blk, q, a, std::array<int32_t, 2>{0, rst}, t, dt);
    }
};
}  // namespace

// For each qualifier, B_ACTION over a sequence of (a, reset) passes.
TEST(CatalogueSfc, ActionQualifiers) {
    struct Case {
        int32_t q;
        float t;
        std::array<int32_t, 8> a, rst, expect;
    } cases[] = {
        // N: a and not reset.
        {Q_N, 0.0f, {1, 1, 0, 1, 1, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 1, 0, 0, 0}},
        // S: set by a, held after a falls, cleared only by reset.
        {Q_S, 0.0f, {1, 0, 0, 0, 0, 1, 1, 0}, {0, 0, 0, 1, 0, 0, 1, 0}, {1, 1, 1, 0, 0, 1, 0, 0}},
        // L, T = 0.16 in R80: on for two passes after a rises.
        {Q_L, 0.16f, {1, 1, 1, 1, 0, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 1, 0}, {1, 1, 0, 0, 0, 1, 0, 1}},
        // D, T = 0.16: on after a has been 1 for two passes.
        {Q_D, 0.16f, {1, 1, 1, 1, 0, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 1, 1, 0, 0, 0, 0}},
        // P: one pass per rising a.
        {Q_P, 0.0f, {1, 1, 1, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0}},
        // SD: stored at the first a, on T later even though a fell, until reset.
        {Q_SD, 0.16f, {1, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 1, 1, 0, 0, 0, 0}},
        // DS: on after T of a, stays after a falls, until reset.
        {Q_DS, 0.16f, {1, 1, 1, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 1, 1, 1, 0, 0, 0}},
        // Stored and time limited: on for T after a, even if a falls; reset ends it.
        {Q_SL, 0.16f, {1, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 0, 1, 0, 0}, {1, 1, 0, 0, 1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Act x;
        for (size_t i = 0; i < 8; ++i) {
            x.run(c.q, c.a[i], c.rst[i], c.t);
            EXPECT_EQ(x.b, c.expect[i]) << "qualifier " << c.q << " pass " << i + 1;
            EXPECT_EQ(x.out, c.q);
        }
    }
}

TEST(CatalogueSfc, ActionTimingAndInvalidQualifier) {
    Act p;
    int on = 0;
    for (int i = 0; i < 10; ++i) {
        p.run(Q_P, 1, 0, 0.0f);
        on += p.b;
    }
    EXPECT_EQ(on, 1);

    Act d;   // D with T = 0.5 in R80: on from the eighth pass of a
    for (int pass = 1; pass <= 8; ++pass) {
        d.run(Q_D, 1, 0, 0.5f);
        EXPECT_EQ(d.b, pass == 8 ? 1 : 0) << pass;
    }
    EXPECT_EQ(d.e, 0.5f);   // limited to T
    EXPECT_EQ(d.r, 0.0f);
    Act l;
    l.run(Q_L, 1, 0, 0.5f);
    EXPECT_FLOAT_EQ(l.r, 0.5f - DT_R80);

    Act bad;
    bad.b = 1;
    bad.run(9, 0, 1, 0.0f);
    EXPECT_EQ(bad.out, 0);
    EXPECT_EQ(bad.b, 1);
    bad.run(0, 1, 0, 0.0f);
    EXPECT_EQ(bad.out, 0);
}
