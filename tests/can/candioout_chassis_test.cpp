// The output process data of the distributed I/O under the chassis: three CPU processes of the
// real program, the networks used and the output nodes enabled by setting messages, the I/O
// modules of both networks simulated on their buses. Every CPU builds and votes the six output
// slots; only the owner's controller of each network puts them on its bus. The block voter is
// wrapped at link time: it records the slots' votes in order and, when told, spoils one slot on
// CPU A before its vote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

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
#include "tests/platform/three_cpus.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

// Mailbox words.
enum : int {
    kStarted = 0,   // 1 when every name was found, -1 when not
    kGood,
    kSetSeq,        // CPU A: the test bumps it, the CPU then sends the settings
    kSpoil,         // the vote id whose slot CPU A spoils once (0: none)
    kSpoiledPre,    // CPU A: the spoiled slot's first byte before its vote, + 256
    kSpoiled,       // CPU A: the spoiled slot's first byte after its vote, + 256
    kSpoilMask,     // CPU A: the agreement mask of that vote
    kRunA,          // NODE_RUN of network A's node 1, 2, 5 (bits 0..2)
    kRunB,
    kNmtA,          // network A's and B's NMT state
    kNmtB,
    kVotes,         // votes of ids 32..37 so far
    kRing,          // the last kRingLen votes: id << 8 | bytes
};
constexpr int kRingLen = 64 - kRing;

}  // namespace

// The block voter of the program, wrapped: records the output slots' votes (ids 32..37).
extern "C" int __real__Z9x_voteblkPviiiiii(void* buffer, int bytes, int nostatus, int id, int log, int median,
                                           int timeout);
extern "C" int __wrap__Z9x_voteblkPviiiiii(void* buffer, int bytes, int nostatus, int id, int log, int median,
                                           int timeout) {
    if (id < 32 || id > 37)
        return __real__Z9x_voteblkPviiiiii(buffer, bytes, nostatus, id, log, median, timeout);
    volatile int32_t* mb = sim_mailbox().word;
    const bool spoil = who_i_am == 0 && mb[kSpoil] == id;
    auto* b = static_cast<uint8_t*>(buffer);
    if (spoil) {
        b[0] = static_cast<uint8_t>(b[0] ^ 0x5A);
        mb[kSpoiledPre] = 256 + b[0];
    }
    const int r = __real__Z9x_voteblkPviiiiii(buffer, bytes, nostatus, id, log, median, timeout);
    if (spoil) {
        mb[kSpoiled] = 256 + b[0];
        mb[kSpoilMask] = r;
        mb[kSpoil] = 0;
    }
    const int32_t n = mb[kVotes];
    mb[kRing + n % kRingLen] = id << 8 | bytes;
    mb[kVotes] = n + 1;
    return r;
}

namespace {

// The test configuration: CAN port 1 used (and the port list sampled now), the five node
// enables, automatic go-operational of both distributed-I/O ports.
const char* const kSettings[] = {"CNFG_CANPORTS.CAN_USED.IN_1", "CAN_CNTRL.ENA_CNFG.IN_2",
                                 "CNFG_VTRX.JV1_ENA.IN",        "CNFG_VTRX.JV2_ENA.IN",
                                 "CNFG_VTRX.JV3_ENA.IN",        "CNFG_VTRX.JV4_ENA.IN",
                                 "CNFG_VTRX.JV5_ENA.IN",        "KA_CAN1_NTW.VTRX_NTW.AUTOGO2OP",
                                 "KB_CAN1_NTW.VTRX_NTW.AUTOGO2OP"};
const char* const kNodes[3] = {"JV_NODE1_AIO", "JV_NODE2_AIO", "JV_NODE5_BO"};

int32_t run_bits(const char* net) {
    int32_t bits = 0;
    for (int k = 0; k < 3; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "%s.%s.NODE_RUN", net, kNodes[k]);
        const int32_t* p = slot_of(name, 'B');
        if (p != nullptr && *p != 0) bits |= 1 << k;
    }
    return bits;
}

int program(int cpu) {
    volatile int32_t* mb = sim_mailbox().word;
    os_image_install(nullptr);
    tRGStart();
    BoolSettings settings(kSettings, kSetSeq, mb);
    bool ok = settings.declared();
    const int32_t* nmt_a = slot_of("KA_CAN1_NTW.VTRX_NTW.NMT_STATUS", 'I');
    const int32_t* nmt_b = slot_of("KB_CAN1_NTW.VTRX_NTW.NMT_STATUS", 'I');
    ok = ok && nmt_a != nullptr && nmt_b != nullptr;
    mb[kStarted] = ok ? 1 : -1;
    if (!ok) return 0;
    for (;;) {
        settings.send_when_asked(cpu, mb);
        const int key = intLock();
        mb[kGood] = cpusgood;
        mb[kRunA] = run_bits("KA_CAN1_NTW");
        mb[kRunB] = run_bits("KB_CAN1_NTW");
        mb[kNmtA] = *nmt_a;
        mb[kNmtB] = *nmt_b;
        intUnlock(key);
        taskDelay(1);
    }
    return 0;
}

// The five I/O modules of each distributed-I/O network, with the node ids of the configuration.
void add_modules(HwImage& hw) {
    struct Module {
        uint8_t id;
        uint32_t function;
    };
    static constexpr Module kModules[5] = {{1, 0x6001}, {2, 0x6001}, {3, 0x1001}, {4, 0x5001}, {5, 0x4001}};
    for (int bus = 0; bus < 2; ++bus)
        for (const Module& m : kModules)
            can_node_add_io_module(hw, bus, m.id, m.function, "JV module", "rev 1.0", 0x100u * (bus + 1) + m.id);
}

// Output PDOs (COB-ids 0x200 .. 0x57F) on a bus from frame `from` on: count, and how many came
// from another source than `owner`.
struct PdoCount {
    int frames = 0;
    int foreign = 0;
};
PdoCount pdos(HwImage& hw, int bus, int owner, uint32_t from) {
    PdoCount c;
    const uint32_t n = can_sim_frame_count(hw, bus);
    for (uint32_t i = from; i < n; ++i) {
        HwCanFrame f{};
        if (!can_sim_frame(hw, bus, i, &f)) continue;
        const uint32_t cob = can_cob_of(f.id_word);
        if (cob < 0x200 || cob > 0x57F || f.source >= hwcan::kFromNodeBase) continue;
        ++c.frames;
        if (f.source != owner) ++c.foreign;
    }
    return c;
}

// The program started and the settings sent, the bus-up sequence puts network A in control
// (network B stands by); then the output slots over a second, and one slot spoiled on CPU A.
TEST(DioOutChassis, TheSlotsAreVotedAlikeOnEveryCpuAndOnlyTheOwnerSendsThem) {
    ThreeCpus cpus(program);
    Chassis& ch = cpus.ch;
    auto w = [&](int c) { return cpus.w(c); };
    add_modules(ch.hw());
    ch.start();
    ASSERT_TRUE(started_with_names(cpus, kStarted, kGood, 30 * kSec));
    w(0)[kSetSeq] = 1;
    const bool running = cpus.run_until_each([&](int c) { return w(c)[kRunA] == 7; }, 20 * kSec);
    ASSERT_TRUE(running) << "NODE_RUN A " << w(0)[kRunA] << " B " << w(0)[kRunB] << " NMT A " << w(0)[kNmtA]
                         << " B " << w(0)[kNmtB] << " votes " << w(0)[kVotes];

    ch.run_for_ns(200 * kMs);
    const uint32_t from0 = can_sim_frame_count(ch.hw(), 0), from1 = can_sim_frame_count(ch.hw(), 1);
    const int32_t v0 = cpus.least(kVotes);
    ch.run_for_ns(1 * kSec);
    // The same votes in the same order on the three CPUs: network A's slots, ids 32, 33, 34
    // with 8, 8 and 4 bytes; network B's nodes stand by and its slots are not voted.
    const int32_t n = cpus.least(kVotes);
    ASSERT_GE(n - v0, 30) << "a vote of each slot every 80 ms";
    int32_t seen[6] = {};
    for (int32_t i = std::max(v0, n - kRingLen / 2); i < n; ++i) {
        const int32_t e = w(0)[kRing + i % kRingLen];
        for (int c = 1; c < 3; ++c) EXPECT_EQ(w(c)[kRing + i % kRingLen], e) << "vote " << i << " CPU " << c;
        const int id = e >> 8, bytes = e & 0xFF;
        ASSERT_GE(id, 32);
        ASSERT_LE(id, 37);
        EXPECT_EQ(bytes, id == 34 || id == 37 ? 4 : 8) << id;
        ++seen[id - 32];
    }
    for (int k = 0; k < 3; ++k) EXPECT_GT(seen[k], 0) << "id " << 32 + k;
    EXPECT_EQ(seen[3] + seen[4] + seen[5], 0) << "the standby network votes nothing";
    EXPECT_TRUE(cpus.all(kGood, 7)) << "no CPU lost at a rendezvous";
    // Network A's output frames come from CPU A's port-0 controller alone, one per node and
    // scan period (not one per CPU); network B puts none on its bus.
    const PdoCount a = pdos(ch.hw(), 0, 0, from0), b = pdos(ch.hw(), 1, 2, from1);
    EXPECT_GE(a.frames, 30);
    EXPECT_LE(a.frames, 45);
    EXPECT_EQ(a.foreign, 0);
    EXPECT_EQ(b.frames, 0);

    // Slot 2 of network A spoiled on CPU A before its vote: after the vote CPU A holds B's and C's
    // value, and the vote saw the disagreement; no CPU is dropped for it.
    for (int c = 0; c < 3; ++c) w(c)[kSpoil] = 33;
    ASSERT_TRUE(ch.run_until([&] { return w(0)[kSpoiled] != 0; }, 1 * kSec));
    EXPECT_EQ(w(0)[kSpoiled] ^ w(0)[kSpoiledPre], 0x5A);
    EXPECT_NE(w(0)[kSpoilMask], 7);
    EXPECT_TRUE(mask_agrees(w(0)[kSpoilMask]));
    ch.run_for_ns(300 * kMs);
    EXPECT_TRUE(cpus.all(kGood, 7)) << "the differing CPU is not dropped";
}

}  // namespace
