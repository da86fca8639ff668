// Tunable, named-signal and operator-command blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/blocks/catalogue/tunables.h"

using namespace blk;

namespace {
template <class T>
struct Tune {
    T tune{}, samp{}, lo_out{}, hi_out{};
    int32_t limited = 0, en = 0, prev = 0;
    TunableBlock<T> b{&tune, &samp, &limited, &lo_out, &hi_out, &en, &prev};
};
}  // namespace

TEST(CatalogueTunables, ClampedOnlyOnceAllGroupsHaveRunTwice) {
    Tune<float> t;
    t.tune = 150.0f;   // written during start-up
    for (int pass = 0; pass < 2; ++pass) {
        tunable(t.b, 0.0f, 100.0f, 1, 0);
        EXPECT_EQ(t.tune, 150.0f);
        EXPECT_EQ(t.limited, 0);
        EXPECT_EQ(t.samp, 150.0f);
    }
    tunable(t.b, 0.0f, 100.0f, 1, 1);
    EXPECT_EQ(t.tune, 100.0f);
    EXPECT_EQ(t.limited, 1);
    EXPECT_EQ(t.samp, 100.0f);
    EXPECT_EQ(t.en, 1);
    tunable(t.b, 0.0f, 100.0f, 0, 1);   // exactly at the limit still counts as limited
    EXPECT_EQ(t.limited, 1);
    t.tune = 50.0f;
    tunable(t.b, 0.0f, 100.0f, 0, 1);
    EXPECT_EQ(t.limited, 0);
    t.tune = -3.0f;
    tunable(t.b, 0.0f, 100.0f, 0, 1);
    EXPECT_EQ(t.tune, 0.0f);
    EXPECT_EQ(t.limited, 1);
}

TEST(CatalogueTunables, LimitOutputsAndWiredLimitsOutOfOrder) {
    Tune<float> t;
    t.tune = 7.0f;
    tunable(t.b, 10.0f, 5.0f, 0, 1, nullptr, true);
    EXPECT_EQ(t.hi_out, 10.0f);   // LO > HI: HI_LIM_OUT shows LO
    EXPECT_EQ(t.lo_out, 10.0f);
    EXPECT_EQ(t.tune, 10.0f);     // high applied, then the low test runs too
    Tune<float> u;
    u.tune = 7.0f;
    tunable(u.b, 10.0f, 5.0f, 0, 1);   // ordered limits: low test skipped after high
    EXPECT_EQ(u.tune, 5.0f);
}

TEST(CatalogueTunables, IntegerDefaultLimits) {
    Tune<int32_t> t;
    t.tune = 9999999;
    tunable(t.b, TUNE_INT_LO_DEFAULT, TUNE_INT_HI_DEFAULT, 0, 1);
    EXPECT_EQ(t.tune, 9999999);
    EXPECT_EQ(t.limited, 0);
    t.tune = 10000001;
    tunable(t.b, TUNE_INT_LO_DEFAULT, TUNE_INT_HI_DEFAULT, 0, 1);
    EXPECT_EQ(t.tune, 10000000);
    EXPECT_EQ(t.limited, 1);
    t.tune = -10000000;
    tunable(t.b, TUNE_INT_LO_DEFAULT, TUNE_INT_HI_DEFAULT, 0, 1);
    EXPECT_EQ(t.limited, 1);
}

TEST(CatalogueTunables, SampledOnTheRisingTriggerAndLimitedToTheDeclaredRange) {
    Tune<float> t;
    t.tune = 1.0f;
    TunableSample<float> s{500.0f, 1, 0.0f, 300.0f};
    tunable(t.b, 0.0f, 1000.0f, 0, 1, &s);
    EXPECT_EQ(t.tune, 300.0f);
    s.value = 20.0f;
    for (int i = 0; i < 5; ++i) {   // trigger stays 1: no new sample
        tunable(t.b, 0.0f, 1000.0f, 0, 1, &s);
        EXPECT_EQ(t.tune, 300.0f);
    }
    s.trigger = 0;
    tunable(t.b, 0.0f, 1000.0f, 0, 1, &s);
    s.trigger = 1;
    tunable(t.b, 0.0f, 1000.0f, 0, 1, &s);
    EXPECT_EQ(t.tune, 20.0f);
    EXPECT_EQ(t.samp, 20.0f);
}

namespace {
// Passes during which OUT_1 shows a command written 1 before the first of them.
int command_passes(float hold, float dt) {
    int32_t out = 0, in = 0;
    float timer = 0;
    hmi_command_init(&timer, hold);
    hmi_command(&out, &in, &timer, hold, dt);
    EXPECT_EQ(out, 0);   // nothing active after start-up
    in = 1;
    hmi_command_written(&timer, 1, hold);
    int n = 0;
    for (int i = 0; i < 100000; ++i) {
        hmi_command(&out, &in, &timer, hold, dt);
        if (out == 0) break;
        ++n;
    }
    EXPECT_EQ(in, 0);   // the command withdrew its own input
    return n;
}
}  // namespace

TEST(CatalogueTunables, OperatorCommandsHoldForTheirTime) {
    EXPECT_EQ(command_passes(5.0f, DT_R160), 32);
    EXPECT_EQ(command_passes(1.0f, DT_R40), 25);
    EXPECT_EQ(command_passes(60.0f, DT_R40), 1500);
    // Writing 0 during the window ends the command at the next pass.
    int32_t out = 0, in = 1;
    float timer = 0;
    hmi_command(&out, &in, &timer, 2.0f, DT_R10);
    EXPECT_EQ(out, 1);
    in = 0;
    hmi_command_written(&timer, 0, 2.0f);
    hmi_command(&out, &in, &timer, 2.0f, DT_R10);
    EXPECT_EQ(out, 0);
}

TEST(CatalogueTunables, TextNameCopiesAtMost39Characters) {
    char src[40];
    std::memset(src, 'A', sizeof src);   // an unterminated source cannot overrun the slot
    char dst[40];
    text_name(dst, src);
    EXPECT_EQ(std::strlen(dst), 39u);
}
