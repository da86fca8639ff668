// The fault-tolerant relays' test records under the chassis: three CPU processes of the real
// program run relay tests; a CPU killed during a test and started again receives the records
// with the rest of the shared state and from then on holds the same records as the others.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>

#include "app/framework/appdata.h"
#include "appgen/sheets/FTR_A_01.h"
#include "appgen/sheets/FTR_A_02.h"
#include "appgen/sheets/FTR_A_09.h"
#include "appgen/tmr_section.h"
#include "runtime/appif/appdata_tables.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/platform/section_hash.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"
#include "tests/platform/app_slot.h"
#include "tests/platform/three_cpus.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

enum : int {
    kLife = 0,    // lives of this CPU process (the mailbox survives a restart)
    kStarted,     // 1 when tRGStart returned in this life (2: a name was not found)
    kPickup,
    kGood,
    kWriteSeq,    // the test bumps it: CPU A writes the test settings through the message queue
    kState,       // relay 1's and relay 2's test states (10 * relay 1 + relay 2), updated all the time
    kSteps,       // test steps seen by this life (state changes of relay 1 and 2)
    kLegs,        // relay 1's and relay 2's records hold a first-leg reading (bits 0, 1)
    kRing = 16,   // 16 pairs (shared tick + 1, hash of the relay records)
};
constexpr int kRingPairs = 16;

volatile int32_t* mb() { return sim_mailbox().word; }

uint32_t records_hash() {
    uint32_t h = fnv1a_bytes(&FTR_A_01_RELAY_RM_8237_vars, sizeof(ftr_relay_vars));
    h = fnv1a_bytes(&FTR_A_02_RELAY_RM_8299_vars, sizeof(ftr_relay_vars), h);
    return fnv1a_bytes(&FTR_A_09_RELAY_RM_8713_vars, sizeof(ftr_relay_vars), h);
}
int32_t shared_tick() { return (jv_R160_watchdog << 8) | jv_R5_watchdog; }

// Tests on relays 1 and 2: both states selected, the trip configured normally closed so that
// the de-energised relays are in their closed state (whose readbacks, 0 without a field, are
// healthy until the legs are opened), and a first test started by the service tool's test switch
// with each relay's manual test command. The relay reset is handed to its saved value, which the
// test toggles to restart the tests after each fault.
bool write_bool(const char* name, int32_t v) {
    auto* p = static_cast<int32_t*>(app_slot(name));
    if (p == nullptr) return false;
    SendSysMessage(tmrcmd::kWriteBool, static_cast<int32_t>(p - mr_b), v, 0);
    return true;
}
bool write_int(const char* name, int32_t v) {
    auto* p = static_cast<int32_t*>(app_slot(name));
    if (p == nullptr) return false;
    SendSysMessage(tmrcmd::kWriteInt, static_cast<int32_t>(p - mr_i), v, 0);
    return true;
}
bool write_settings() {
    return write_int("FTR_A_01.TRIP_TEST.IN", 4) && write_int("FTR_A_02.TRIP_TEST.IN", 4) &&
           write_int("FTR_A_01.TRIP_CONF.IN", 4) && write_int("FTR_A_02.TRIP_CONF.IN", 4) &&
           write_bool("FTR_A_01.ENBL_RST.CTRL", 0) && write_bool("RESET.PWRUP_OVRD.ONE_SHOT", 1) &&
           write_bool("FTR_QLSET.ENA_TEST.IN", 1) && write_bool("FTR_QLSET.LATENTPULS.IN_1", 1) &&
           write_bool("FTR_QLSET.LATENTPULS.IN_2", 1);
}

int program(int cpu) {
    mb()[kLife] = mb()[kLife] + 1;
    mb()[kStarted] = 0;
    mb()[kSteps] = 0;
    os_image_install(nullptr);
    tRGStart();
    mb()[kPickup] = IAmAPickupCPU;
    mb()[kStarted] = 1;
    int32_t seen = mb()[kWriteSeq], last_tick = -1, last_state = -1;
    int ring = 0, loops = 0;
    for (;;) {
        if (cpu == 0 && mb()[kWriteSeq] != seen) {
            seen = mb()[kWriteSeq];
            if (!write_settings()) mb()[kStarted] = 2;
        }
        if (cpu == 0 && seen != 0 && ++loops % 40 == 0) write_bool("FTR_A_01.RST_RLYS.NO", (loops / 40) % 2);
        const int key = intLock();
        const int32_t t = shared_tick();
        const int32_t state = 10 * static_cast<int32_t>(FTR_A_01_RELAY_RM_8237_vars.state) +
                              static_cast<int32_t>(FTR_A_02_RELAY_RM_8299_vars.state);
        mb()[kGood] = cpusgood;
        mb()[kState] = state;
        mb()[kLegs] = (FTR_A_01_RELAY_RM_8237_vars.first_leg_reading != 0 ? 1 : 0) |
                      (FTR_A_02_RELAY_RM_8299_vars.first_leg_reading != 0 ? 2 : 0);
        if (state != last_state) mb()[kSteps] = mb()[kSteps] + 1;
        last_state = state;
        if (t != last_tick) {
            last_tick = t;
            mb()[kRing + 2 * ring + 1] = static_cast<int32_t>(records_hash());
            mb()[kRing + 2 * ring] = t + 1;
            ring = (ring + 1) % kRingPairs;
        }
        intUnlock(key);
        taskDelay(1);
    }
    return 0;
}

std::map<int32_t, int32_t> ring_of(volatile int32_t* w) {
    std::map<int32_t, int32_t> m;
    for (int i = 0; i < kRingPairs; ++i) {
        const int32_t tick = w[kRing + 2 * i];
        if (tick > 0) m[tick] = w[kRing + 2 * i + 1];
    }
    return m;
}

TEST(FtrChassis, ACpuRestartedDuringARelayTestRejoinsWithTheSameRecords) {
    ThreeCpus cpus(program);
    Chassis& ch = cpus.ch;
    auto w = [&](int c) { return cpus.w(c); };
    ch.start();
    ASSERT_TRUE(cpus.run_until_each([&](int c) { return w(c)[kStarted] != 0 && w(c)[kGood] == 7; }, 10 * kSec));
    ch.run_for_ns(2 * kSec);   // past the start-up
    w(0)[kWriteSeq] = 1;
    // The tests run: the test states change on every CPU.
    ASSERT_TRUE(cpus.run_until_each([&](int c) { return w(c)[kSteps] >= 6; }, 3 * kSec))
        << w(0)[kState] << " " << w(0)[kSteps];
    for (int c = 0; c < 3; ++c) ASSERT_EQ(w(c)[kStarted], 1) << "a name is not declared";

    ch.kill_cpu_process(2);
    ASSERT_TRUE(ch.run_until([&] { return w(0)[kGood] == 3 && w(1)[kGood] == 3; }, 2 * kSec));
    ch.run_for_ns(300 * kMs);   // the pair runs on with its tests
    ch.restart_cpu(2);
    ASSERT_TRUE(ch.run_until(
        [&] { return w(2)[kLife] == 2 && w(2)[kStarted] == 1 && cpus.each([&](int c) { return w(c)[kGood] == 7; }); },
        30 * kSec));
    EXPECT_EQ(w(2)[kPickup], 1);
    ch.run_for_ns(300 * kMs);
    // Equal shared ticks carry equal records on the three CPUs, with the tests still running.
    const auto a = ring_of(w(0)), b = ring_of(w(1)), c = ring_of(w(2));
    int compared = 0;
    for (const auto& [tick, h] : a) {
        const auto ib = b.find(tick), ic = c.find(tick);
        if (ib == b.end() || ic == c.end()) continue;
        EXPECT_EQ(ib->second, h) << "tick " << tick;
        EXPECT_EQ(ic->second, h) << "tick " << tick;
        ++compared;
    }
    EXPECT_GE(compared, 8);
    // The records hold what the tests left (no field is wired, so the first leg never rose),
    // which a freshly started CPU has only by the copy.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(w(c)[kLegs], 3) << "CPU " << c;
}

}  // namespace
