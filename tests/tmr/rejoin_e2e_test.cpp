// A CPU process killed and started again rejoins the running pair through the module's own
// start: each CPU's root task plays the OS image (installs its table, calls tRGStart, waits,
// calls tRGEnd). After the restart the module finds itself a pickup, the running CPUs'
// "get_tmr_message" copies their state across, and from then on the three CPUs' TMR sections
// are equal at equal tick counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>

#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"
#include "appgen/tmr_section.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/platform/section_hash.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "tests/platform/three_cpus.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

// Mailbox words.
enum : int {
    kLife = 0,       // lives of this CPU process (the mailbox survives a restart)
    kStarted,        // tRGStart returned, in this life
    kResult,         // its result
    kPickup,         // IAmAPickupCPU when tRGStart returned
    kGood,           // cpusgood, updated all the time
    kRunning,        // ApplicationRunning, updated all the time
    kTick,          // the shared tick count (see publish), updated all the time
    kStop,           // set by the test: stop the module
    kEndResult,
    kEndDone,
    kRing = 16,      // 16 pairs (shared tick count + 1, section hash)
};
constexpr int kRingPairs = 16;

volatile int32_t* mb() { return sim_mailbox().word; }

uint32_t section_hash() { return section_words_hash(tmr_section_start(), tmr_section_length()); }

// The tick count the CPUs share after a rejoin: each CPU's own sysclock_ticks starts again at a
// pickup's start, but the groups' pass counters lie in the section, which the pickup receives.
// The 5 ms group's counter gives the tick modulo 256, the 160 ms group's the rest (unique over
// some 40 s, far more than the ring spans).
int32_t shared_tick() { return (jv_R160_watchdog << 8) | jv_R5_watchdog; }

// Publishes the state words and, at each new shared tick, the section hash. The root task runs
// below every rate group, so it reads the section between passes, with the clock interrupt held
// off.
void publish() {
    int32_t last = -1;
    int slot = 0;
    while (mb()[kStop] == 0) {
        const int key = intLock();
        const int32_t t = shared_tick();
        mb()[kGood] = cpusgood;
        mb()[kRunning] = ApplicationRunning;
        mb()[kTick] = t;
        if (t != last) {
            last = t;
            mb()[kRing + 2 * slot + 1] = static_cast<int32_t>(section_hash());
            mb()[kRing + 2 * slot] = t + 1;
            slot = (slot + 1) % kRingPairs;
        }
        intUnlock(key);
        taskDelay(1);
    }
}

int program(int) {
    mb()[kLife] = mb()[kLife] + 1;
    mb()[kStarted] = 0;
    os_image_install(nullptr);
    mb()[kResult] = tRGStart();
    mb()[kPickup] = IAmAPickupCPU;
    mb()[kStarted] = 1;
    publish();
    mb()[kEndResult] = tRGEnd();
    taskDelay(100);   // the OS image's reader takes the last records
    mb()[kEndDone] = 1;
    return 0;
}

class RejoinE2eTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (HasFailure()) dump();
    }
    volatile int32_t* w(int c) { return cpus.w(c); }
    bool wait_for(int c, int word, int32_t value, uint64_t max_ns) {
        return ch.run_until([&] { return w(c)[word] == value; }, max_ns);
    }
    void dump() {
        for (int c = 0; c < 3; ++c) {
            std::printf("cpu %d: life %d started %d result %d pickup %d good %d running %d tick %d\n",
                        c, w(c)[kLife], w(c)[kStarted], w(c)[kResult], w(c)[kPickup], w(c)[kGood],
                        w(c)[kRunning], w(c)[kTick]);
        }
    }
    // Shared tick count (+ 1) -> section hash, of the ring of CPU c.
    std::map<int32_t, int32_t> ring(int c) {
        std::map<int32_t, int32_t> m;
        for (int i = 0; i < kRingPairs; ++i) {
            const int32_t tick = w(c)[kRing + 2 * i];
            if (tick > 0) m[tick] = w(c)[kRing + 2 * i + 1];
        }
        return m;
    }

    ThreeCpus cpus{program};
    Chassis& ch = cpus.ch;
};

TEST_F(RejoinE2eTest, AKilledCpuIsPickedUpAndRunsInLockStepUntilTheStop) {
    ch.start();

    // 1. All three start and run together.
    ASSERT_TRUE(cpus.run_until_set(kStarted, 30 * kSec));
    ch.run_for_ns(500 * kMs);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(w(c)[kResult], 0) << c;
        EXPECT_EQ(w(c)[kPickup], 0) << c;
        EXPECT_EQ(w(c)[kRunning], 1) << c;
        EXPECT_EQ(w(c)[kGood], 7) << c;
    }

    // 2. C's process dies: A and B remove it and run on.
    ch.kill_cpu_process(2);
    ASSERT_TRUE(wait_for(0, kGood, 3, 2 * kSec));
    ASSERT_TRUE(wait_for(1, kGood, 3, 2 * kSec));
    EXPECT_EQ(w(0)[kRunning], 1);
    EXPECT_EQ(w(1)[kRunning], 1);

    // 3. C starts again: it is a pickup, receives the copy and joins.
    ch.restart_cpu(2);
    ASSERT_TRUE(wait_for(2, kLife, 2, 5 * kSec));
    ASSERT_TRUE(ch.run_until(
        [&] { return w(0)[kGood] == 7 && w(1)[kGood] == 7 && w(2)[kGood] == 7 && w(2)[kStarted]; },
        30 * kSec));
    EXPECT_EQ(w(2)[kResult], 0);
    EXPECT_EQ(w(2)[kPickup], 1);
    ch.run_for_ns(200 * kMs);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(w(c)[kRunning], 1) << c;
        EXPECT_EQ(w(c)[kGood], 7) << c;
    }
    // Equal shared tick counts carry equal section hashes on the three CPUs.
    const auto a = ring(0), b = ring(1), cc = ring(2);
    int compared = 0;
    for (const auto& [tick, hash] : a) {
        const auto ib = b.find(tick), ic = cc.find(tick);
        if (ib == b.end() || ic == cc.end()) continue;
        EXPECT_EQ(ib->second, hash) << "tick " << tick;
        EXPECT_EQ(ic->second, hash) << "tick " << tick;
        ++compared;
    }
    EXPECT_GE(compared, 8);

    // 4. The stop ends all three.
    for (int c = 0; c < 3; ++c) w(c)[kStop] = 1;
    ASSERT_TRUE(ch.run_until(
        [&] { return w(0)[kEndDone] && w(1)[kEndDone] && w(2)[kEndDone]; }, 60 * kSec));
    ASSERT_TRUE(ch.wait_cpus_exit(5 * kSec));
    for (int c = 0; c < 3; ++c) EXPECT_EQ(w(c)[kEndResult], 0) << c;
}

}  // namespace
