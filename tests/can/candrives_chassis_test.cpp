// The drives of the driver network under the chassis: three CPU processes of the real program,
// the two servo position controllers and the two valve positioners simulated on the driver bus,
// used by setting messages. Every CPU builds and votes the four fast demand messages in every
// pass; only CPU C, whose controller carries the driver network, puts them on the bus. The
// block voter is wrapped at link time and records the demand votes in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/framework/io_support.h"
#include "appgen/tmr_section.h"
#include "runtime/platform/can_node.h"
#include "runtime/platform/can_sim.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"
#include "runtime/tmr/vote.h"
#include "tests/platform/bool_settings.h"
#include "tests/platform/section_ring.h"
#include "tests/platform/three_cpus.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

// Mailbox words.
enum : int {
    kStarted = 0,   // 1 when every name was found, -1 when not
    kGood,
    kSetSeq,        // CPU A: the test bumps it, the CPU then sends the settings
    kUsed,          // the four used flags (bits 0..3: TAJ11, TAJ12, ZEM1, ZEM2)
    kTimeOuts,      // MSG_TO1 of TAJ11, TAJ12, ZEM1, ZEM2 (bits 0..3), ZEM1/ZEM2 comm. fault (4, 5)
    kPosTaj11,      // KC_TAJ11.CAN_TAJ11.POS_RDBK x 1000
    kPosTaj12,
    kVotes,         // demand votes (ids 16..19) so far
    kSplit,         // of which the three CPUs did not agree on
    kTick,
    kRing,          // the last kRingLen votes: id << 24 | the slot's first three bytes
    kHashRing = kRing + 32,   // pairs {shared tick + 1, section hash}
};
constexpr int kRingLen = kHashRing - kRing;
constexpr int kHashPairs = (64 - kHashRing) / 2;

}  // namespace

// The block voter of the program, wrapped: records the demand votes (ids 16..19).
extern "C" int __real__Z9x_voteblkPviiiiii(void* buffer, int bytes, int nostatus, int id, int log, int median,
                                           int timeout);
extern "C" int __wrap__Z9x_voteblkPviiiiii(void* buffer, int bytes, int nostatus, int id, int log, int median,
                                           int timeout) {
    const int r = __real__Z9x_voteblkPviiiiii(buffer, bytes, nostatus, id, log, median, timeout);
    if (id < 16 || id > 19) return r;
    volatile int32_t* mb = sim_mailbox().word;
    const auto* b = static_cast<const uint8_t*>(buffer);
    const int32_t n = mb[kVotes];
    mb[kRing + n % kRingLen] = id << 24 | b[2] << 16 | b[1] << 8 | b[0];
    if (r != 7) mb[kSplit] = mb[kSplit] + 1;
    mb[kVotes] = n + 1;
    return r;
}

namespace {

// The test configuration: the driver network's port used (sampled now), configuration allowed,
// the four drives used, and both servo demands switched to their fixed values (30 and 40 %).
const char* const kSettings[] = {"CNFG_CANPORTS.CAN_USED.IN_2", "CAN_CNTRL.ENA_CNFG.IN_2",
                                 "CNFG_TAJ.ALLOW_CNFG.IN_2",    "CNFG_TAJ.CNFG_USED.IN_1",
                                 "CNFG_TAJ.CNFG_USED.IN_2",     "CNFG_QM2.CNFG_B_ZEM1.IN_1",
                                 "CNFG_QM2.CNFG_B_ZEM2.IN_1",   "KC_TAJ11.DMD_TAJ11.CTRL",
                                 "KC_TAJ12.DMD_TAJ12.CTRL"};
const char* const kUsedNames[4] = {"CNFG_TAJ.TAJ11_USED.B_NAME", "CNFG_TAJ.TAJ12_USED.B_NAME",
                                   "CNFG_QM2.ZEM1_USED.B_NAME", "CNFG_QM2.ZEM2_USED.B_NAME"};
const char* const kFaultNames[6] = {"KC_TAJ11.CAN_TAJ11.MSG_TO1", "KC_TAJ12.CAN_TAJ12.MSG_TO1",
                                    "KC_QM2.ZEM1.MSG_TO1",        "KC_QM2.ZEM2.MSG_TO1",
                                    "KC_QM2.ZEM1_COMMFLT.AND",    "KC_QM2.ZEM2_COMMFLT.AND"};

int32_t bits_of(const int32_t* const* words, int n) {
    int32_t bits = 0;
    for (int k = 0; k < n; ++k)
        if (*words[k] != 0) bits |= 1 << k;
    return bits;
}

int32_t milli(const float* real) { return static_cast<int32_t>(std::lround(*real * 1000.0f)); }

int program(int cpu) {
    volatile int32_t* mb = sim_mailbox().word;
    os_image_install(nullptr);
    tRGStart();
    BoolSettings settings(kSettings, kSetSeq, mb);
    bool ok = settings.declared();
    const int32_t* used[4];
    const int32_t* faults[6];
    for (int k = 0; k < 4; ++k) ok = ok && (used[k] = slot_of(kUsedNames[k], 'B')) != nullptr;
    for (int k = 0; k < 6; ++k) ok = ok && (faults[k] = slot_of(kFaultNames[k], 'B')) != nullptr;
    const auto* pos11 = static_cast<const float*>(io_find_slot("KC_TAJ11.CAN_TAJ11.POS_RDBK", 'A'));
    const auto* pos12 = static_cast<const float*>(io_find_slot("KC_TAJ12.CAN_TAJ12.POS_RDBK", 'A'));
    ok = ok && pos11 != nullptr && pos12 != nullptr;
    mb[kStarted] = ok ? 1 : -1;
    if (!ok) return 0;
    SectionHashRing hashes(kHashRing, kHashPairs);
    for (;;) {
        settings.send_when_asked(cpu, mb);
        // Between passes, with the clock interrupt held off: the section is not being written.
        const int key = intLock();
        mb[kGood] = cpusgood;
        mb[kUsed] = bits_of(used, 4);
        mb[kTimeOuts] = bits_of(faults, 6);
        mb[kPosTaj11] = milli(pos11);
        mb[kPosTaj12] = milli(pos12);
        const int32_t t = SectionHashRing::shared_tick();
        mb[kTick] = t;
        hashes.record(mb, t);
        intUnlock(key);
        taskDelay(1);
    }
    return 0;
}

constexpr int kDriverBus = 2;
constexpr int kControllerC = 5;   // CPU C's second controller: the driver network's port

struct Drive {
    uint8_t id;
    uint8_t kind;
};
constexpr Drive kDrives[4] = {{11, hwcan::kDriveServo},
                              {12, hwcan::kDriveServo},
                              {1, hwcan::kDrivePositioner},
                              {2, hwcan::kDrivePositioner}};

// The demand messages (0x200 + node id) on the driver bus: per drive, how many, how many from
// another source than CPU C's controller, and the shortest and longest interval between two.
struct Demands {
    int frames[4] = {};
    int foreign = 0;
    uint64_t min_gap = UINT64_MAX, max_gap = 0;
    uint64_t last[4] = {};
    uint32_t next = 0;   // the next captured frame to look at

    void scan(HwImage& hw) {
        const uint32_t n = can_sim_frame_count(hw, kDriverBus);
        for (; next < n; ++next) {
            HwCanFrame f{};
            uint64_t at = 0;
            if (!can_sim_frame(hw, kDriverBus, next, &f, &at)) continue;
            const uint32_t cob = can_cob_of(f.id_word);
            for (int k = 0; k < 4; ++k) {
                if (cob != 0x200u + kDrives[k].id) continue;
                ++frames[k];
                if (f.source != kControllerC) ++foreign;
                if (last[k] != 0) {
                    min_gap = std::min(min_gap, at - last[k]);
                    max_gap = std::max(max_gap, at - last[k]);
                }
                last[k] = at;
            }
        }
    }
};

// The program started and the settings sent, the four drives run; then the votes and the bus
// over a second, one servo and one positioner stopped, and the section hashes compared.
TEST(DrivesChassis, DemandsAreVotedAlikeSentByCpuCEvery20msAndAStoppedDriveTimesOutEverywhere) {
    ThreeCpus cpus(program);
    Chassis& ch = cpus.ch;
    HwImage& hw = ch.hw();
    auto w = [&](int c) { return cpus.w(c); };
    int node[4];
    for (int k = 0; k < 4; ++k)
        node[k] = can_node_add_drive(hw, kDriverBus, kDrives[k].id, kDrives[k].kind, 0x500u + k);
    ch.start();
    ASSERT_TRUE(started_with_names(cpus, kStarted, kGood, 30 * kSec));
    w(0)[kSetSeq] = 1;
    // Used, operational, the servos' positions back and no time-out on any CPU.
    const bool running = cpus.run_until_each(
        [&](int c) {
            return w(c)[kUsed] == 15 && w(c)[kTimeOuts] == 0 && std::abs(w(c)[kPosTaj11] - 30000) <= 2 &&
                   std::abs(w(c)[kPosTaj12] - 40000) <= 2;
        },
        20 * kSec);
    ASSERT_TRUE(running) << "used " << w(0)[kUsed] << " time-outs " << w(0)[kTimeOuts] << " votes " << w(0)[kVotes]
                         << " nmt " << int(can_node_state(hw, node[0]).nmt_state);
    ch.run_for_ns(200 * kMs);

    const int32_t v0 = cpus.least(kVotes);
    // A second in steps short enough for the bus's capture ring.
    Demands sent;
    sent.next = can_sim_frame_count(hw, kDriverBus);
    for (int i = 0; i < 10; ++i) {
        ch.run_for_ns(100 * kMs);
        sent.scan(hw);
    }
    // Votes 16..19 every pass, in one order and with the same bytes on the three CPUs, and all
    // three agreeing each time.
    const int32_t n = cpus.least(kVotes);
    EXPECT_GE(n - v0, 4 * 45) << "four votes every 20 ms";
    int seen[4] = {};
    for (int32_t i = std::max(v0, n - kRingLen); i < n; ++i) {
        const int32_t e = w(0)[kRing + i % kRingLen];
        for (int c = 1; c < 3; ++c) EXPECT_EQ(w(c)[kRing + i % kRingLen], e) << "vote " << i << " CPU " << c;
        const int id = e >> 24;
        ASSERT_GE(id, 16);
        ASSERT_LE(id, 19);
        ++seen[id - 16];
        // The servos' fixed demands, 30 and 40 %, as raw positions.
        if (id == 18 || id == 19) {
            EXPECT_EQ(e & 0xFFFF, id == 18 ? 21845 : 27306);
        }
    }
    for (int k = 0; k < 4; ++k) EXPECT_GT(seen[k], 0) << "id " << 16 + k;
    for (int c = 0; c < 3; ++c) EXPECT_EQ(w(c)[kSplit], 0) << "CPU " << c;
    EXPECT_TRUE(cpus.all(kGood, 7)) << "no CPU lost at a rendezvous";
    // One demand message per drive and pass, all from CPU C's controller.
    for (int k = 0; k < 4; ++k) {
        EXPECT_GE(sent.frames[k], 49) << "node " << int(kDrives[k].id);
        EXPECT_LE(sent.frames[k], 51) << "node " << int(kDrives[k].id);
    }
    EXPECT_EQ(sent.foreign, 0);
    EXPECT_NEAR(double(sent.min_gap), 20.0 * kMs, 1.0 * kMs);
    EXPECT_NEAR(double(sent.max_gap), 20.0 * kMs, 1.0 * kMs);
    // The drives took the demands and their position came back to every CPU.
    EXPECT_EQ(can_node_state(hw, node[0]).demand_raw, 21845);
    EXPECT_EQ(can_node_state(hw, node[1]).demand_raw, 27306);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(w(c)[kPosTaj11], 30000, 2) << "CPU " << c;
        EXPECT_NEAR(w(c)[kPosTaj12], 40000, 2) << "CPU " << c;
    }

    // TAJ12 and ZEM2 stop: their message time-outs (and ZEM2's communication fault) on all
    // three CPUs, nothing for the two that still answer; the demands still go out.
    can_node_set_silent(hw, node[1], true);
    can_node_set_silent(hw, node[3], true);
    const int32_t stopped = 1 << 1 | 1 << 3 | 1 << 5;
    EXPECT_TRUE(cpus.run_until_each([&](int c) { return w(c)[kTimeOuts] == stopped; }, 500 * kMs))
        << "time-outs " << w(0)[kTimeOuts] << " " << w(1)[kTimeOuts] << " " << w(2)[kTimeOuts];
    can_node_set_silent(hw, node[1], false);
    can_node_set_silent(hw, node[3], false);
    EXPECT_TRUE(cpus.run_until_each([&](int c) { return w(c)[kTimeOuts] == 0; }, 500 * kMs))
        << "time-outs " << w(0)[kTimeOuts];
    ch.run_for_ns(200 * kMs);
    EXPECT_TRUE(cpus.all(kGood, 7));

    // The replicated sections hash alike at equal shared ticks.
    EXPECT_GT(SectionHashRing(kHashRing, kHashPairs).compare(cpus), 0);
}

}  // namespace
