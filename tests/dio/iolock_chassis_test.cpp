// Under the chassis with the real program: the control identity is announced by every CPU at
// start, and again, with the same text, by the two survivors when a CPU is lost.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/os_image.h"
#include "runtime/tmr/start.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

enum : int {
    kStarted = 0,   // tRGStart returned
    kGood,          // cpusgood
    kEvents,        // level-11 events the OS image received
    kText,          // the last one's text, 4 characters a word (10 words)
};
constexpr int kTextWords = 10;

volatile int32_t* mb() { return sim_mailbox().word; }

void sink(const AppEventRecord& r) {
    if (r.level != 11) return;
    char text[4 * kTextWords] = {};
    std::memcpy(text, r.text, strnlen(r.text, sizeof text - 1));
    for (int i = 0; i < kTextWords; ++i) {
        int32_t w;
        std::memcpy(&w, text + 4 * i, 4);
        mb()[kText + i] = w;
    }
    mb()[kEvents] = mb()[kEvents] + 1;
}

int program(int) {
    os_image_install(sink);
    tRGStart();
    mb()[kStarted] = 1;
    for (;;) {
        mb()[kGood] = cpusgood;
        taskDelay(1);
    }
    return 0;
}

std::string text_of(volatile int32_t* w) {
    char text[4 * kTextWords + 1] = {};
    for (int i = 0; i < kTextWords; ++i) {
        const int32_t v = w[kText + i];
        std::memcpy(text + 4 * i, &v, 4);
    }
    return text;
}

TEST(IdentityChassis, ALostCpuMakesTheSurvivorsAnnounceTheIdentityOnce) {
    ChassisConfig cfg;
    cfg.program = program;
    cfg.pace = Pace::Test;
    Chassis ch(cfg);
    ch.start();
    auto w = [&](int c) { return ch.mailbox(c).word; };
    ASSERT_TRUE(ch.run_until([&] { return w(0)[kEvents] >= 1 && w(1)[kEvents] >= 1 && w(2)[kEvents] >= 1; },
                             8 * kSec));
    ch.run_for_ns(500 * kMs);
    int32_t before[3];
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(text_of(w(c)), "6341KV_U1") << c;
        EXPECT_EQ(w(c)[kGood], 7) << c;
        before[c] = w(c)[kEvents];
    }

    ch.kill_cpu_process(2);   // the good-CPU mask goes from 7 to 3
    ASSERT_TRUE(ch.run_until([&] { return w(0)[kGood] == 3 && w(1)[kGood] == 3; }, 2 * kSec));
    ch.run_for_ns(800 * kMs);   // a few R160 passes
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(w(c)[kEvents], before[c] + 1) << c;
        EXPECT_EQ(text_of(w(c)), "6341KV_U1") << c;
    }
}

}  // namespace
