// The CPU-change abort of an optimising PID under the chassis, as the chassis tests of the
// optimising PIDs run it: three CPU processes run the real program; CPU A writes the test's
// booleans by name through the TMR message queue; every CPU publishes cpusgood and the PID
// record's enable, CPU-change abort field and fault in its mailbox. The writes that start the
// optimiser come first; once it is enabled on all three, CPU C's process is killed, both
// survivors latch the abort and keep it, and the writes that stop it drop the enable and clear
// the latch on both.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "app/framework/appdata.h"
#include "runtime/blocks/pid_opti.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"
#include "tests/platform/three_cpus.h"

namespace opti_chassis {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

// One write of the test: the boolean `name` set to `value`. With `settle_ms` the test waits until
// CPU A has queued it and lets it act that long before it goes on; with 0 it goes on at once.
struct Write {
    const char* name;
    int32_t value;
    uint64_t settle_ms;
};

struct Case {
    const pid_opti_vars* pid;   // the PID's instance record
    const Write* writes;        // request k writes entry k - 1
    int count;                  // of them
    int start_count;            // the first writes start the optimiser, the rest stop it
    bool fault19;               // the optimiser shows fault 19 while the abort is latched
    uint64_t max_ns;            // virtual time of the whole run, the module start included
};

// Mailbox words.
enum : int {
    kStarted = 0,   // tRGStart returned 0
    kCmdReq,        // set by the test on CPU A: the request number (0 = nothing asked)
    kCmdSent,       // the request last queued
    kGood,          // cpusgood
    kEnable,        // the record's enable field
    kAbort,         // the record's CPU-change abort field
    kFault,         // OPTI_FAULT
    kStop,
    kEndDone,
};

// The case the CPU processes run (set before the chassis forks them).
inline const Case* g_case = nullptr;

inline volatile int32_t* mb() { return sim_mailbox().word; }

inline int32_t b_index(const char* name) {
    for (int32_t i = 0; i < appgen_names_count; ++i)
        if (std::strcmp(appgen_names[i].name, name) == 0)
            return static_cast<int32_t>(static_cast<const int32_t*>(appgen_names[i].address) - mr_b);
    return -1;
}

inline int program(int cpu) {
    const Case& c = *g_case;
    os_image_install(nullptr);
    if (tRGStart() != 0) return 1;
    mb()[kStarted] = 1;
    int32_t index[16];
    for (int k = 0; k < c.count; ++k) index[k] = b_index(c.writes[k].name);
    while (mb()[kStop] == 0) {
        const int32_t req = mb()[kCmdReq];
        if (cpu == 0 && req > 0 && req <= c.count && req != mb()[kCmdSent] && index[req - 1] >= 0) {
            SendSysMessage(tmrcmd::kWriteBool, index[req - 1], c.writes[req - 1].value, 0);
            mb()[kCmdSent] = req;
        }
        const int key = intLock();
        mb()[kGood] = cpusgood;
        mb()[kEnable] = c.pid->enable;
        mb()[kAbort] = c.pid->syscon_fail;
        mb()[kFault] = *c.pid->opti_fault;
        intUnlock(key);
        taskDelay(1);
    }
    tRGEnd();
    mb()[kEndDone] = 1;
    return 0;
}

// Runs the case; its failures are the test's.
inline void run(const Case& c) {
    ASSERT_LE(c.count, 16);
    for (int k = 0; k < c.count; ++k) ASSERT_GE(b_index(c.writes[k].name), 0) << c.writes[k].name;
    g_case = &c;
    ThreeCpus cpus(program);
    Chassis& ch = cpus.ch;
    ch.start();
    auto w = [&](int cpu) { return cpus.w(cpu); };
    auto both = [&](int word, int32_t v) { return w(0)[word] == v && w(1)[word] == v; };
    // Requests first .. last, each waited for as its write says; false when one is not queued.
    auto request = [&](int first, int last) {
        for (int req = first; req <= last; ++req) {
            w(0)[kCmdReq] = req;
            const uint64_t settle_ms = c.writes[req - 1].settle_ms;
            if (settle_ms == 0) continue;
            if (!ch.run_until([&] { return w(0)[kCmdSent] == req; }, 1 * kSec)) return false;
            ch.run_for_ns(settle_ms * kMs);
        }
        return true;
    };
    const uint64_t t0 = ch.now_ns();

    ASSERT_TRUE(cpus.run_until_set(kStarted, 30 * kSec));
    ASSERT_TRUE(ch.run_until([&] { return both(kGood, 7) && w(2)[kGood] == 7; }, 2 * kSec));
    EXPECT_TRUE(both(kAbort, 0));

    // Started on all three; no change of the mask yet, so no abort. The message task begins
    // executing 2 s after its start.
    ASSERT_TRUE(request(1, c.start_count));
    ASSERT_TRUE(ch.run_until([&] { return both(kEnable, 1) && w(2)[kEnable] == 1; }, 4 * kSec));
    ch.run_for_ns(100 * kMs);
    EXPECT_EQ(w(0)[kAbort], 0);
    EXPECT_EQ(w(1)[kAbort], 0);
    EXPECT_EQ(w(2)[kAbort], 0);
    if (c.fault19) EXPECT_NE(w(0)[kFault], 19) << w(0)[kFault];

    // C dies: A and B see the mask change, latch the abort and keep it.
    ch.kill_cpu_process(2);
    ASSERT_TRUE(ch.run_until([&] { return both(kGood, 3); }, 2 * kSec));
    ASSERT_TRUE(ch.run_until([&] { return both(kAbort, 1); }, 200 * kMs));
    ch.run_for_ns(300 * kMs);
    EXPECT_TRUE(both(kAbort, 1));
    EXPECT_TRUE(both(kEnable, 1));
    if (c.fault19) EXPECT_TRUE(both(kFault, 19)) << w(0)[kFault] << " " << w(1)[kFault];

    // Stopped: the enable drops and the latch clears on both.
    ASSERT_TRUE(request(c.start_count + 1, c.count));
    ASSERT_TRUE(ch.run_until([&] { return both(kEnable, 0); }, 1 * kSec));
    ch.run_for_ns(50 * kMs);
    EXPECT_TRUE(both(kAbort, 0));

    w(0)[kStop] = 1;
    w(1)[kStop] = 1;
    ASSERT_TRUE(ch.run_until([&] { return w(0)[kEndDone] && w(1)[kEndDone]; }, 10 * kSec));
    EXPECT_LT(ch.now_ns() - t0, c.max_ns);
}

}  // namespace opti_chassis
