// The FPGA request interrupt in the TMR configuration: three CPU processes under the chassis
// (test pace) start the module on an empty application; requests raised by the chassis's
// switch are served on every CPU while the three run on in lock-step.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "app/framework/framework_start.h"
#include "runtime/appif/appdata_tables.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/hw_image.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/redundancy/redundancy.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "tests/platform/three_cpus.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

enum : int {
    kStarted = 0,
    kResult,
    kGo,
    kStep,
    kMasks,            // 3 words: the request-enable values seen, in order
    kServedInInit = kMasks + 3,   // a request raised while the application initialises is served
    kCount0,           // KZDP_fpgaReq[0], [1], [4], [9], [10]
    kCount1,
    kCount4,
    kCount9,
    kCount10,
    kFailoverFlag,
    kFlags,            // SR_IrqStatus
    kVmc,
    kRunning,
    kGood,
    kBlock2Full,
    kBusy2,
    kTicks,
    kLast,
};
static_assert(kLast <= 64);

volatile int32_t* mb() { return sim_mailbox().word; }

void wait_go(int step) {
    mb()[kStep] = step;
    while (mb()[kGo] < step) taskDelay(2);
}

void snapshot() {
    const int key = intLock();
    mb()[kCount0] = static_cast<int32_t>(KZDP_fpgaReq[0]);
    mb()[kCount1] = static_cast<int32_t>(KZDP_fpgaReq[1]);
    mb()[kCount4] = static_cast<int32_t>(KZDP_fpgaReq[4]);
    mb()[kCount9] = static_cast<int32_t>(KZDP_fpgaReq[9]);
    mb()[kCount10] = static_cast<int32_t>(KZDP_fpgaReq[10]);
    mb()[kFailoverFlag] = VmeFailoverFlag;
    mb()[kFlags] = KZIO_fpgaRdUint16(redreg::kIrqStatus);
    mb()[kVmc] = VmeMasterController;
    mb()[kRunning] = ApplicationRunning;
    mb()[kGood] = cpusgood;
    mb()[kBlock2Full] = FPGABlock2Full;
    mb()[kBusy2] = VmeBlockMoveBuffer2Busy;
    mb()[kTicks] = sysclock_ticks;
    intUnlock(key);
}

// Watches the start on its CPU: the request-enable values in order, and whether a request
// raised once the application's initialisation has begun is served before the start returns.
int watcher(intptr_t cpu) {
    int seen = 0;
    bool raised = false;
    for (;;) {
        const int32_t mask = KZIO_fpgaRdUint16(redreg::kRequestEnable);
        if (mask != 0 && (seen == 0 || mb()[kMasks + seen - 1] != mask) && seen < 3) mb()[kMasks + seen++] = mask;
        const bool initialising = std::strcmp(OSReleaseDate, "2020/12/07") == 0 && mb()[kStarted] == 0;
        if (initialising && !raised) {
            sim_raise_fpga_request(static_cast<int>(cpu), redreg::kReqEvent14);
            raised = true;
        } else if (initialising && KZDP_fpgaReq[4] > 0) {
            mb()[kServedInInit] = 1;
        }
        if (mb()[kStarted] != 0 && seen >= 2) return 0;
        taskDelay(1);
    }
}

int program(int cpu) {
    os_image_install(nullptr);
    taskSpawn("watcher", 0, 0, 8192, watcher, cpu);
    mb()[kResult] = tRGStart();
    mb()[kStarted] = 1;
    wait_go(1);
    snapshot();
    wait_go(2);
    snapshot();
    wait_go(3);
    snapshot();
    wait_go(4);
    tRGEnd();
    return 0;
}

class RedChassisTest : public ::testing::Test {
protected:
    void SetUp() override { cpus_ = new ThreeCpus(program); }
    void TearDown() override { delete cpus_; }
    Chassis& ch() { return cpus_->ch; }
    volatile int32_t* w(int c) { return cpus_->w(c); }
    void go(int step) {
        ASSERT_TRUE(cpus_->run_until_each([&](int c) { return w(c)[kStep] >= step; }, 30 * kSec))
            << "step " << step;
        for (int c = 0; c < 3; ++c) w(c)[kGo] = step;
        ASSERT_TRUE(cpus_->run_until_each([&](int c) { return w(c)[kStep] > step; }, 30 * kSec));
    }
    void raise_all(uint16_t flags) {
        for (int c = 0; c < 3; ++c) sim_raise_fpga_request(c, flags);
        ch().run_for_ns(100 * kMs);
    }
    ThreeCpus* cpus_ = nullptr;
};

TEST_F(RedChassisTest, RequestsAreServedOnEveryCpuWhileTheyRunOn) {
    ch().start();
    ASSERT_TRUE(cpus_->run_until_set(kStarted, 30 * kSec));
    for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(w(c)[kResult], 0) << c;
        // 0xFFFF through the register start sequence, 0xFFCF from the synchronisation start on.
        EXPECT_EQ(w(c)[kMasks], 0xFFFF) << c;
        EXPECT_EQ(w(c)[kMasks + 1], 0xFFCF) << c;
        EXPECT_EQ(w(c)[kMasks + 2], 0) << c;
        EXPECT_EQ(w(c)[kServedInInit], 1) << c;
    }
    ch().run_for_ns(500 * kMs);
    ASSERT_NO_FATAL_FAILURE(go(1));
    int32_t before[3];
    for (int c = 0; c < 3; ++c) before[c] = w(c)[kCount0];

    // A failover request: every CPU reads status 3 and keeps its role.
    raise_all(redreg::kReqFailover);
    ASSERT_NO_FATAL_FAILURE(go(2));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(w(c)[kCount0], before[c] + 1) << c;
        EXPECT_EQ(w(c)[kCount1], 1) << c;
        EXPECT_EQ(w(c)[kFailoverFlag], 40) << c;
        EXPECT_EQ(w(c)[kFlags], 0) << c;
        EXPECT_EQ(w(c)[kVmc], 1) << c;
        EXPECT_EQ(w(c)[kRunning], 1) << c;
        EXPECT_EQ(w(c)[kGood], 7) << c;
        EXPECT_EQ(w(c)[kTicks], w(0)[kTicks]) << "lock-step";
    }

    // Block-move requests: 0x10 and 0x20 are masked off; 0x40 finds no unload task and 0x80 no
    // peer.
    raise_all(0x00F0);
    ASSERT_NO_FATAL_FAILURE(go(3));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(w(c)[kCount0], before[c] + 2) << c;
        EXPECT_EQ(w(c)[kCount9], 1) << c;
        EXPECT_EQ(w(c)[kCount10], 1) << c;
        EXPECT_EQ(w(c)[kFlags], 0x0030) << c;
        EXPECT_EQ(w(c)[kBlock2Full], 1) << c;
        EXPECT_EQ(w(c)[kBusy2], 0) << c;
        EXPECT_EQ(w(c)[kVmc], 1) << c;
        EXPECT_EQ(w(c)[kRunning], 1) << c;
        EXPECT_EQ(w(c)[kGood], 7) << c;
        EXPECT_EQ(w(c)[kTicks], w(0)[kTicks]) << "lock-step";
    }
    for (int c = 0; c < 3; ++c) w(c)[kGo] = 4;
    ASSERT_TRUE(ch().wait_cpus_exit(30 * kSec));
}

}  // namespace
