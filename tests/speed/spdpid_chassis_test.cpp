// The speed PID's CPU-change abort under the chassis: three CPU processes run the real
// program; the optimiser enable is written through the TMR message queue from CPU A, CPU C's
// process is killed while it is 1, and both survivors latch the abort field of the PID record
// until the enable drops.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "app/framework/appdata.h"
#include "appgen/sheets/SPD_CTRL.h"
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
// The optimiser test command; the enable follows it through its 0.1 s pick-up delay.
constexpr const char* kEnableName = "SPD_CTRL.TEST_ENA.IN_1";

// Mailbox words.
enum : int {
    kStarted = 0,   // tRGStart returned 0
    kEnableReq,     // set by the test on CPU A: the enable to write (+1; 0 = nothing asked)
    kEnableSent,    // the request last queued
    kGood,          // cpusgood
    kEnable,        // the record's enable field
    kAbort,         // the record's CPU-change abort field
    kStop,
    kEndDone,
};

volatile int32_t* mb() { return sim_mailbox().word; }

int32_t b_index(const char* name) {
    for (int32_t i = 0; i < appgen_names_count; ++i)
        if (std::strcmp(appgen_names[i].name, name) == 0)
            return static_cast<int32_t>(static_cast<const int32_t*>(appgen_names[i].address) - mr_b);
    return -1;
}

int program(int cpu) {
    os_image_install(nullptr);
    if (tRGStart() != 0) return 1;
    mb()[kStarted] = 1;
    const int32_t index = b_index(kEnableName);
    while (mb()[kStop] == 0) {
        const int32_t req = mb()[kEnableReq];
        if (cpu == 0 && req != 0 && req != mb()[kEnableSent] && index >= 0) {
            SendSysMessage(tmrcmd::kWriteBool, index, req - 1, 0);
            mb()[kEnableSent] = req;
        }
        const int key = intLock();
        mb()[kGood] = cpusgood;
        mb()[kEnable] = SPD_CTRL_SPD_PID_15751_vars.enable;
        mb()[kAbort] = SPD_CTRL_SPD_PID_15751_vars.syscon_fail;
        intUnlock(key);
        taskDelay(1);
    }
    tRGEnd();
    mb()[kEndDone] = 1;
    return 0;
}

TEST(SpeedPidChassis, ACpuLostWhileTheOptimiserIsEnabledLatchesTheAbortOnBothSurvivors) {
    ASSERT_GE(b_index(kEnableName), 0);
    ThreeCpus cpus(program);
    Chassis& ch = cpus.ch;
    ch.start();
    auto w = [&](int c) { return cpus.w(c); };
    auto both = [&](int word, int32_t v) { return w(0)[word] == v && w(1)[word] == v; };
    const uint64_t t0 = ch.now_ns();

    ASSERT_TRUE(cpus.run_until_set(kStarted, 30 * kSec));
    ASSERT_TRUE(ch.run_until([&] { return both(kGood, 7) && w(2)[kGood] == 7; }, 2 * kSec));
    EXPECT_TRUE(both(kAbort, 0));

    // Enabled on all three; no change of the mask yet, so no abort.
    w(0)[kEnableReq] = 1 + 1;
    // The message task begins executing 2 s after its start.
    ASSERT_TRUE(ch.run_until([&] { return both(kEnable, 1) && w(2)[kEnable] == 1; }, 4 * kSec));
    ch.run_for_ns(100 * kMs);
    EXPECT_EQ(w(0)[kAbort], 0);
    EXPECT_EQ(w(1)[kAbort], 0);
    EXPECT_EQ(w(2)[kAbort], 0);

    // C dies: A and B see the mask change and latch the abort, and keep it.
    ch.kill_cpu_process(2);
    ASSERT_TRUE(ch.run_until([&] { return both(kGood, 3); }, 2 * kSec));
    ASSERT_TRUE(ch.run_until([&] { return both(kAbort, 1); }, 200 * kMs));
    ch.run_for_ns(300 * kMs);
    EXPECT_TRUE(both(kAbort, 1));
    EXPECT_TRUE(both(kEnable, 1));

    // The enable drops: the latch clears on both.
    w(0)[kEnableReq] = 0 + 1;
    ASSERT_TRUE(ch.run_until([&] { return both(kEnable, 0); }, 1 * kSec));
    ch.run_for_ns(50 * kMs);
    EXPECT_TRUE(both(kAbort, 0));

    w(0)[kStop] = 1;
    w(1)[kStop] = 1;
    ASSERT_TRUE(ch.run_until([&] { return w(0)[kEndDone] && w(1)[kEndDone]; }, 10 * kSec));
    // of which the module start takes some 6.8 s (with the 3 x 100 ms of the serial ports set-up)
    EXPECT_LT(ch.now_ns() - t0, 13 * kSec + 300 * kMs);
}

}  // namespace
