// The isolated PID's CPU-change abort under the chassis: three CPU processes run the real
// program; the operator's optimiser start and stop commands are written through the TMR message
// queue from CPU A, CPU C's process is killed while the optimiser is enabled, and both
// survivors abort it with fault 19 until it is stopped.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "app/framework/appdata.h"
#include "appgen/sheets/ISOL_CNTRL.h"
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
// Operator's start (IN_7) and stop (IN_8) of the optimiser.
constexpr const char* kStartName = "IFACE_IN_ISOL.DISPL_TOGCMD.IN_7";
constexpr const char* kStopName = "IFACE_IN_ISOL.DISPL_TOGCMD.IN_8";

// Mailbox words.
enum : int {
    kStarted = 0,   // tRGStart returned 0
    kCmdReq,        // set by the test on CPU A: request number; odd starts, even stops
    kCmdSent,       // the request last queued
    kGood,          // cpusgood
    kEnable,        // the record's enable field
    kAbort,         // the record's CPU-change abort field
    kFault,         // OPTI_FAULT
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
    const int32_t start = b_index(kStartName);
    const int32_t stop = b_index(kStopName);
    while (mb()[kStop] == 0) {
        const int32_t req = mb()[kCmdReq];
        if (cpu == 0 && req != 0 && req != mb()[kCmdSent] && start >= 0 && stop >= 0) {
            SendSysMessage(tmrcmd::kWriteBool, req % 2 == 1 ? start : stop, 1, 0);
            mb()[kCmdSent] = req;
        }
        const int key = intLock();
        mb()[kGood] = cpusgood;
        mb()[kEnable] = ISOL_CNTRL_PID_11907_vars.enable;
        mb()[kAbort] = ISOL_CNTRL_PID_11907_vars.syscon_fail;
        mb()[kFault] = *ISOL_CNTRL_PID_11907_vars.opti_fault;
        intUnlock(key);
        taskDelay(1);
    }
    tRGEnd();
    mb()[kEndDone] = 1;
    return 0;
}

TEST(IsolPidChassis, ACpuLostWhileTheOptimiserRunsAbortsItWithFault19) {
    ASSERT_GE(b_index(kStartName), 0);
    ASSERT_GE(b_index(kStopName), 0);
    ThreeCpus cpus(program);
    Chassis& ch = cpus.ch;
    ch.start();
    auto w = [&](int c) { return cpus.w(c); };
    auto both = [&](int word, int32_t v) { return w(0)[word] == v && w(1)[word] == v; };
    const uint64_t t0 = ch.now_ns();

    ASSERT_TRUE(cpus.run_until_set(kStarted, 30 * kSec));
    ASSERT_TRUE(ch.run_until([&] { return both(kGood, 7) && w(2)[kGood] == 7; }, 2 * kSec));
    EXPECT_TRUE(both(kAbort, 0));

    // Started on all three; no change of the mask yet, so no abort.
    w(0)[kCmdReq] = 1;
    // The message task begins executing 2 s after its start.
    ASSERT_TRUE(ch.run_until([&] { return both(kEnable, 1) && w(2)[kEnable] == 1; }, 4 * kSec));
    ch.run_for_ns(100 * kMs);
    EXPECT_EQ(w(0)[kAbort], 0);
    EXPECT_EQ(w(1)[kAbort], 0);
    EXPECT_EQ(w(2)[kAbort], 0);
    EXPECT_NE(w(0)[kFault], 19);

    // C dies: A and B see the mask change and latch the abort, and keep it.
    ch.kill_cpu_process(2);
    ASSERT_TRUE(ch.run_until([&] { return both(kGood, 3); }, 2 * kSec));
    ASSERT_TRUE(ch.run_until([&] { return both(kAbort, 1); }, 200 * kMs));
    ch.run_for_ns(300 * kMs);
    EXPECT_TRUE(both(kAbort, 1));
    EXPECT_TRUE(both(kEnable, 1));
    EXPECT_TRUE(both(kFault, 19));

    // Stopped: the latch clears on both.
    w(0)[kCmdReq] = 2;
    ASSERT_TRUE(ch.run_until([&] { return both(kEnable, 0); }, 1 * kSec));
    ch.run_for_ns(50 * kMs);
    EXPECT_TRUE(both(kAbort, 0));

    w(0)[kStop] = 1;
    w(1)[kStop] = 1;
    ASSERT_TRUE(ch.run_until([&] { return w(0)[kEndDone] && w(1)[kEndDone]; }, 10 * kSec));
    EXPECT_LT(ch.now_ns() - t0, 14 * kSec);   // of which the module start takes some 6.5 s or more
}

}  // namespace
