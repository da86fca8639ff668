// Three CPU processes under the chassis run the configuration chunks 173 .. 208 of the fixture
// once, each calling the generated chunks in order; CPU C stops before chunk 181 and is then
// frozen. A and B meet it at the rendezvous of chunk 176, give it up at the rendezvous of
// chunk 181 and run the rest of the pass as two.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/framework/appdata.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/vote.h"
#include "tests/platform/three_cpus.h"
#include "tests/rnode/fixtures/frame/probe_log.h"

namespace {

constexpr int R160 = 5;

// Mailbox words.
enum : int { kStarted = 0, kDone, kGood, kWaiting, kRdv176, kRdv181, kRdv206, kOrder, kRan };

volatile int32_t* mb() { return sim_mailbox().word; }

// Each CPU waits until both neighbours have booted, so the three start their TMR start-up at
// the same virtual time.
void boot_barrier() {
    constexpr uint16_t kBooted = 0xB007;
    KZIO_vmeWrUint16(DP_LOC_BROADCAST + dpo::kResyncBlockNo, kBooted);
    while (KZIO_vmeRdUint16(DP_RMT_LEFT + dpo::kResyncBlockNo) != kBooted ||
           KZIO_vmeRdUint16(DP_RMT_RIGHT + dpo::kResyncBlockNo) != kBooted)
        sim_poll();
}

int cpu_program(int) {
    volatile int32_t* w = mb();
    boot_barrier();
    GetWhoIam();
    const int r = systmr_init();
    w[kStarted] = 1;
    if (r != 0 || CpuInSync != 1) {
        w[kDone] = 1;
        return 1;
    }
    rnode_probe::log().clear();
    for (int k = 173; k <= 208; ++k) {
        if (who_i_am == 2 && k == 181) {
            w[kWaiting] = 1;   // the test freezes this CPU now
            for (;;) taskDelay(100);
        }
        app_chunk_table[R160][k - 1]();
        if (k == 176) w[kRdv176] = rdv_result;
        if (k == 181) w[kRdv181] = rdv_result;
        if (k == 206) w[kRdv206] = rdv_result;
    }
    std::vector<int> expected;
    for (int k = 173; k <= 208; ++k) expected.push_back(k);
    w[kOrder] = rnode_probe::log() == expected ? 1 : 0;
    w[kRan] = static_cast<int32_t>(rnode_probe::log().size());
    w[kGood] = cpusgood;
    w[kDone] = 1;
    return 0;
}

TEST(ConfigurationChunksUnderTheChassis, CpuFrozenBeforeChunk181IsRemovedThereAndTheOthersFinish) {
    ThreeCpus three(cpu_program);
    three.ch.start();
    ASSERT_TRUE(three.ch.run_until([&] { return three.w(2)[kWaiting] == 1; }, 30'000'000'000ull));
    three.ch.freeze_cpu(2, true);
    ASSERT_TRUE(three.ch.run_until([&] { return three.w(0)[kDone] == 1 && three.w(1)[kDone] == 1; },
                                   10'000'000'000ull));
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(three.w(c)[kRdv176], 7) << "all three met at chunk 176";
        EXPECT_EQ(three.w(c)[kRdv181], 3) << "C given up at chunk 181";
        EXPECT_EQ(three.w(c)[kRdv206], 3);
        EXPECT_EQ(three.w(c)[kGood], 3);
        EXPECT_EQ(three.w(c)[kOrder], 1);
        EXPECT_EQ(three.w(c)[kRan], 36);
    }
    EXPECT_EQ(three.w(2)[kDone], 0);
}

}  // namespace
