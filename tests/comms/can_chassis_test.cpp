// The whole chassis, three CPUs on the module start's empty application, in test pace, with a
// simulated node on each distributed-I/O bus: each owner opens its port after the second full
// pass, every CPU follows the owners' images through the exchange, counts the same
// error-control frames in the same pass, and the TMR sections stay equal while frames flow.
// When an owner leaves the good CPUs, the others' copy of its port reads closed and bus-off;
// when it rejoins, each of them sets the port up from the owner's image exactly once more.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"
#include "appgen/tmr_section.h"
#include "runtime/comms/canopen/canopen_exchange.h"
#include "runtime/comms/canopen/canopen_net.h"
#include "runtime/platform/can_node.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "tests/platform/section_ring.h"
#include "tests/platform/three_cpus.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

enum : int {
    kStarted, kOpen0, kOpen2, kOpen5, kNmt0, kErrA, kErrB, kTick, kStop, kStopped,
    kGood, kSetupsF,   // cpusgood; set-ups of port 5's image from its owner (C) on this CPU
    kBusOffF, kBytesF, // port 5's image: BusOff and the bus-load mirror
    kRing = 16,   // 16 pairs {shared tick + 1, section hash}
};
constexpr int kRingPairs = 16;

volatile int32_t* mb() { return sim_mailbox().word; }

int program(int) {
    os_image_install(nullptr);
    mb()[kStarted] = 1 + tRGStart();
    SectionHashRing hashes(kRing, kRingPairs);
    int32_t setup_was = 0;
    mb()[kSetupsF] = 0;
    while (mb()[kStop] == 0) {
        const int key = intLock();
        mb()[kOpen0] = COImagesApp[1].Open;
        mb()[kOpen2] = COImagesApp[0].Open;
        mb()[kOpen5] = COImagesApp[2].Open;
        mb()[kNmt0] = COImagesApp[1].NmtState;
        mb()[kErrA] = NmtErrCntrlStA[2].FramesReceived;
        mb()[kErrB] = NmtErrCntrlStC[2].FramesReceived;
        mb()[kGood] = cpusgood;
        if (COPENDoOneTime[2] != 0 && setup_was == 0) mb()[kSetupsF] = mb()[kSetupsF] + 1;
        setup_was = COPENDoOneTime[2];
        mb()[kBusOffF] = COImagesApp[2].BusOff;
        mb()[kBytesF] = tNumBytes[5];
        const int32_t t = SectionHashRing::shared_tick();
        mb()[kTick] = t;
        hashes.record(mb(), t);
        intUnlock(key);
        taskDelay(1);
    }
    tRGEnd();
    mb()[kStopped] = 1;
    return 0;
}

TEST(CanChassis, OwnersOpenEveryCpuFollowsAndTheSectionsStayEqual) {
    ThreeCpus cpus(program);
    Chassis& ch = cpus.ch;
    HwImage& hw = ch.hw();
    const int node_a = can_node_add(hw, 0, 3);
    const int node_b = can_node_add(hw, 1, 3);
    ch.start();
    auto w = [&](int c) { return cpus.w(c); };
    ASSERT_TRUE(cpus.run_until_set(kStarted, 60 * kSec));
    const bool open = cpus.run_until_each(
        [&](int c) { return w(c)[kOpen0] == 1 && w(c)[kOpen2] == 1 && w(c)[kOpen5] == 1; }, 20 * kSec);
    ASSERT_TRUE(open) << "A " << w(0)[kOpen0] << w(0)[kOpen2] << w(0)[kOpen5] << " B "
                      << w(1)[kOpen0] << w(1)[kOpen2] << w(1)[kOpen5];
    for (int c = 0; c < 3; ++c) EXPECT_EQ(w(c)[kNmt0], 127) << c;

    can_node_set_heartbeat(hw, node_a, 50, ch.now_ns());
    can_node_set_heartbeat(hw, node_b, 70, ch.now_ns());
    ch.run_for_ns(1 * kSec);
    // Hashes of the same shared tick agree on the three CPUs while frames flow.
    EXPECT_GT(SectionHashRing(kRing, kRingPairs).compare(cpus), 0);
    can_node_set_silent(hw, node_a, true);
    can_node_set_silent(hw, node_b, true);
    ch.run_for_ns(500 * kMs);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_GE(w(c)[kErrA], 15) << "about 20 heartbeats of node 3 on network A";
        EXPECT_EQ(w(c)[kErrA], w(0)[kErrA]);
        EXPECT_GE(w(c)[kErrB], 10);
        EXPECT_EQ(w(c)[kErrB], w(1)[kErrB]);
    }
    for (int c = 0; c < 3; ++c) w(c)[kStop] = 1;
    ASSERT_TRUE(cpus.run_until_set(kStopped, 60 * kSec));
    EXPECT_TRUE(ch.wait_cpus_exit(5 * kSec));
}

TEST(CanChassis, AnOwnerThatLeavesAndRejoinsIsFollowedAgainAfterOneMoreSetUp) {
    ThreeCpus cpus(program);
    Chassis& ch = cpus.ch;
    HwImage& hw = ch.hw();
    const int node_f = can_node_add(hw, 2, 3);   // a node on CPU C's bus (port 5)
    ch.start();
    auto w = [&](int c) { return cpus.w(c); };
    ASSERT_TRUE(cpus.run_until_set(kStarted, 60 * kSec));
    ASSERT_TRUE(cpus.run_until_each([&](int c) { return w(c)[kOpen5] == 1; }, 20 * kSec));
    can_node_set_heartbeat(hw, node_f, 50, ch.now_ns());
    ch.run_for_ns(300 * kMs);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(w(c)[kSetupsF], 1) << c;
        EXPECT_EQ(w(c)[kBusOffF], 0) << c;
    }

    // C dies: A and B read its port closed, bus-off, with zero mirrors.
    ch.kill_cpu_process(2);
    ASSERT_TRUE(ch.run_until([&] { return w(0)[kGood] == 3 && w(1)[kGood] == 3; }, 2 * kSec));
    ch.run_for_ns(200 * kMs);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(w(c)[kOpen5], 0);
        EXPECT_EQ(w(c)[kBusOffF], 1);
        EXPECT_EQ(w(c)[kBytesF], 0);
        EXPECT_EQ(w(c)[kSetupsF], 1);
    }

    // C rejoins and opens its port again: A and B set the port up from it once more.
    ch.restart_cpu(2);
    ASSERT_TRUE(cpus.run_until_each([&](int c) { return w(c)[kGood] == 7; }, 30 * kSec));
    ASSERT_TRUE(ch.run_until([&] { return w(0)[kOpen5] == 1 && w(1)[kOpen5] == 1; }, 10 * kSec));
    ch.run_for_ns(300 * kMs);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(w(c)[kSetupsF], 2);
        EXPECT_EQ(w(c)[kBusOffF], 0);
    }
    for (int c = 0; c < 3; ++c) w(c)[kStop] = 1;
    ASSERT_TRUE(cpus.run_until_set(kStopped, 60 * kSec));
    EXPECT_TRUE(ch.wait_cpus_exit(5 * kSec));
}

}  // namespace
