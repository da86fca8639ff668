// The auxiliary PID's CPU-set flag under the chassis: three CPU processes run the real
// program; the optimiser is started (learning allowed, in control, learn) through the TMR message
// queue from CPU A, CPU C's process is killed while it is enabled, and both survivors set the
// CPU-set flag of the PID record alike until the operator's abort drops the enable.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "app/framework/appdata.h"
#include "appgen/sheets/AUX_CTRL.h"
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
// The writes of the test, in request order (request k writes entry k - 1).
struct Write {
    const char* name;
    int32_t value;
};
constexpr Write kWrites[] = {
    {"AUX_CTRL.LEARN.IN_1", 1},               // learning allowed
    {"AUX_CTRL.ENA_OPTI.RST_3", 0},           // the stored reset released
    {"IFACE_IN_AUX.FEEDBACK1.B_NAME", 1},     // the auxiliary output is the selected one
    {"IFACE_IN_AUX.ANLYZ.IN_1", 1},           // learn (the operator command, held 1 s)
    {"IFACE_IN_AUX.ANLYZ.IN_1", 0},
    {"IFACE_IN_AUX.ANLYZ.IN_2", 1},           // abort
};
constexpr int kWriteCount = sizeof(kWrites) / sizeof(kWrites[0]);

// Mailbox words.
enum : int {
    kStarted = 0,   // tRGStart returned 0
    kEnableReq,     // set by the test on CPU A: the request number (0 = nothing asked)
    kEnableSent,    // the request last queued
    kGood,          // cpusgood
    kEnable,        // the record's enable field
    kFlag,         // the record's CPU-set flag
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
    int32_t index[kWriteCount];
    for (int k = 0; k < kWriteCount; ++k) index[k] = b_index(kWrites[k].name);
    while (mb()[kStop] == 0) {
        const int32_t req = mb()[kEnableReq];
        if (cpu == 0 && req > 0 && req <= kWriteCount && req != mb()[kEnableSent] && index[req - 1] >= 0) {
            SendSysMessage(tmrcmd::kWriteBool, index[req - 1], kWrites[req - 1].value, 0);
            mb()[kEnableSent] = req;
        }
        const int key = intLock();
        mb()[kGood] = cpusgood;
        mb()[kEnable] = AUX_CTRL_AUX_PID_2116_vars.enable;
        mb()[kFlag] = AUX_CTRL_AUX_PID_2116_vars.syscon_fail;
        intUnlock(key);
        taskDelay(1);
    }
    tRGEnd();
    mb()[kEndDone] = 1;
    return 0;
}

TEST(AuxPidChassis, ACpuLostWhileTheOptimiserIsEnabledSetsTheFlagOnBothSurvivors) {
    // The optimiser learns only while the auxiliary demand wins the HP low select; the test wrote
    // that flag, which the interface sheets now compute every 10 ms pass from the select itself.
    GTEST_SKIP() << "needs a configuration in which the auxiliary demand wins the HP low select";
    for (const Write& wr : kWrites) ASSERT_GE(b_index(wr.name), 0) << wr.name;
    ThreeCpus cpus(program);
    Chassis& ch = cpus.ch;
    ch.start();
    auto w = [&](int c) { return cpus.w(c); };
    auto both = [&](int word, int32_t v) { return w(0)[word] == v && w(1)[word] == v; };
    const uint64_t t0 = ch.now_ns();

    ASSERT_TRUE(cpus.run_until_set(kStarted, 30 * kSec));
    ASSERT_TRUE(ch.run_until([&] { return both(kGood, 7) && w(2)[kGood] == 7; }, 2 * kSec));
    EXPECT_TRUE(both(kFlag, 0));

    // Enabled on all three; no change of the mask yet, so no flag. The message task begins
    // executing 2 s after its start; R20 reads the enable at the next R160 release.
    for (int req = 1; req <= 4; ++req) {
        w(0)[kEnableReq] = req;
        ASSERT_TRUE(ch.run_until([&] { return w(0)[kEnableSent] == req; }, 1 * kSec));
        ch.run_for_ns(req == 1 ? 2500 * kMs : 200 * kMs);
    }
    ASSERT_TRUE(ch.run_until([&] { return both(kEnable, 1) && w(2)[kEnable] == 1; }, 4 * kSec));
    ch.run_for_ns(100 * kMs);
    EXPECT_EQ(w(0)[kFlag], 0);
    EXPECT_EQ(w(1)[kFlag], 0);
    EXPECT_EQ(w(2)[kFlag], 0);

    // C dies: A and B see the mask change and set the flag, and keep it.
    ch.kill_cpu_process(2);
    ASSERT_TRUE(ch.run_until([&] { return both(kGood, 3); }, 2 * kSec));
    ASSERT_TRUE(ch.run_until([&] { return both(kFlag, 1); }, 200 * kMs));
    ch.run_for_ns(300 * kMs);
    EXPECT_TRUE(both(kFlag, 1));
    EXPECT_TRUE(both(kEnable, 1));

    // The abort drops the enable: the flag clears on both.
    for (int req = 5; req <= kWriteCount; ++req) {
        w(0)[kEnableReq] = req;
        ASSERT_TRUE(ch.run_until([&] { return w(0)[kEnableSent] == req; }, 1 * kSec));
        ch.run_for_ns(200 * kMs);
    }
    ASSERT_TRUE(ch.run_until([&] { return both(kEnable, 0); }, 1 * kSec));
    ch.run_for_ns(50 * kMs);
    EXPECT_TRUE(both(kFlag, 0));

    w(0)[kStop] = 1;
    w(1)[kStop] = 1;
    ASSERT_TRUE(ch.run_until([&] { return w(0)[kEndDone] && w(1)[kEndDone]; }, 10 * kSec));
    EXPECT_LT(ch.now_ns() - t0, 14 * kSec);   // of which the module start takes some 6.5 s
}

}  // namespace
