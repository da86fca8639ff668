// An operator command of an analog output under the chassis: three CPU processes run the real
// program; a write of output 4's raise button (COMMANDS.IN_3) goes through the TMR message
// queue, as a service write does, and its 60 s hold window starts, and restarts on a second
// write, on the three CPUs alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "app/framework/appdata.h"
#include "appgen/sheets/CNFG_AO.h"
#include "appgen/tmr_section.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"
#include "tests/platform/three_cpus.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

// Mailbox words.
enum : int {
    kStarted = 0,   // 1 + tRGStart's result
    kStop,
    kStopped,
    kWriteSeq,      // CPU A: the test bumps it, the CPU then sends one write of IN_3
    kWriteValue,
    kGood,
    kIn,            // COMMANDS.IN_3
    kOut,           // COMMANDS.OUT_3
    kTimer,         // its hold timer (float bits)
    kFrame,         // R160 frame count of the values above
};

const auto& kAo = app::CNFG_AO::AO_04;

int program(int cpu) {
    volatile int32_t* mb = sim_mailbox().word;
    os_image_install(nullptr);
    mb[kStarted] = 1 + tRGStart();
    int32_t seen = mb[kWriteSeq];
    const int32_t index = static_cast<int32_t>(kAo.COMMANDS.IN_3.addr() - mr_b);
    while (mb[kStop] == 0) {
        if (cpu == 0 && mb[kWriteSeq] != seen) {
            seen = mb[kWriteSeq];
            SendSysMessage(tmrcmd::kWriteBool, index, mb[kWriteValue], 0);
        }
        // Between passes (the root task runs below every rate group), the clock held off.
        const int key = intLock();
        mb[kGood] = cpusgood;
        mb[kIn] = kAo.COMMANDS.IN_3.raw();
        mb[kOut] = kAo.COMMANDS.OUT_3.raw();
        const float t = kAo.COMMANDS.st_r[2].get();
        int32_t bits;
        std::memcpy(&bits, &t, 4);
        mb[kTimer] = bits;
        mb[kFrame] = tmrSection._R160_frame_count;
        intUnlock(key);
        taskDelay(1);
    }
    tRGEnd();
    mb[kStopped] = 1;
    return 0;
}

class AoCommandChassis : public ::testing::Test {
protected:
    ThreeCpus cpus{program};
    Chassis& ch = cpus.ch;

    volatile int32_t* w(int c) { return cpus.w(c); }
    bool all(int word, int32_t v) { return cpus.all(word, v); }
    float timer(int c) {
        const int32_t bits = w(c)[kTimer];
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    void write(int32_t v) {
        w(0)[kWriteValue] = v;
        w(0)[kWriteSeq] = w(0)[kWriteSeq] + 1;
    }
    // The three CPUs at the same R160 pass show the same timer; returns it.
    float alike() {
        EXPECT_TRUE(all(kFrame, w(0)[kFrame]));
        EXPECT_EQ(timer(1), timer(0));
        EXPECT_EQ(timer(2), timer(0));
        return timer(0);
    }

    void SetUp() override {
        ch.start();
        ASSERT_TRUE(cpus.run_until_set(kStarted, 30 * kSec));
        ASSERT_TRUE(all(kStarted, 1));
        ASSERT_TRUE(ch.run_until([&] { return all(kGood, 7); }, 2 * kSec));
    }
    void TearDown() override {
        for (int c = 0; c < 3; ++c) w(c)[kStop] = 1;
        EXPECT_TRUE(ch.run_until([&] { return all(kStopped, 1); }, 30 * kSec));
    }
};

TEST_F(AoCommandChassis, AWriteStartsAndRestartsTheHoldWindowOnEveryCpu) {
    const uint64_t t0 = ch.now_ns();
    EXPECT_EQ(alike(), 60.0f) << "no window open";
    // The message task executes from 2 s after its start.
    write(1);
    ASSERT_TRUE(ch.run_until([&] { return all(kOut, 1); }, 4 * kSec));
    ch.run_for_ns(1 * kSec);
    const float first = alike();
    EXPECT_GT(first, 0.8f);
    EXPECT_LT(first, 1.5f);

    // Written again while held: the window starts over, alike on all three.
    write(1);
    ASSERT_TRUE(ch.run_until([&] { return timer(0) < first && timer(1) < first && timer(2) < first; }, 1 * kSec));
    ch.run_for_ns(300 * kMs);
    const float again = alike();
    EXPECT_LT(again, 0.6f);
    EXPECT_TRUE(all(kIn, 1));
    EXPECT_TRUE(all(kOut, 1));

    // Written 0: the window ends.
    write(0);
    ASSERT_TRUE(ch.run_until([&] { return all(kOut, 0); }, 1 * kSec));
    ch.run_for_ns(200 * kMs);
    EXPECT_EQ(alike(), 60.0f);
    EXPECT_TRUE(all(kIn, 0));
    EXPECT_LT(ch.now_ns() - t0, 10 * kSec);
}

}  // namespace
