// Time-outs of the operational rendezvous, three CPU processes under the chassis in test pace.
// A CPU that comes late to a rendezvous, or never, is removed by the other two once it is
// 1 ms late, whichever CPU it is. A CPU whose agreement with a neighbour fell apart after it
// began waiting for the third gets a second 1 ms window before it gives up.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/tmr/cpu_fail.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/rendezvous.h"
#include "runtime/tmr/start.h"

namespace {

constexpr uint64_t kUs = 1000;
constexpr uint64_t kMs = 1000 * kUs;
constexpr uint64_t kSec = 1000 * kMs;
constexpr int32_t kT1 = 132000;   // the default first time-out, in timer counts (1 ms)

// Scenario, set before the chassis forks its spawner so every CPU process inherits it.
struct Scenario {
    enum Kind { kLate, kWithdrawn, kLateThird } kind = kLate;
    int cpu = 2;             // the late CPU (kLate); the waiting CPU (kWithdrawn, kLateThird)
    int64_t late_us = -1;    // how late it comes; -1: never
    bool rescued = true;     // kWithdrawn: both neighbours show the number in the second window
    bool partner_removed = false;   // kLateThird: the partner has removed the third meanwhile
};
Scenario g_sc;

// Mailbox words.
// kCause: the removal record of the scenario's CPU; kAnyRemoval: the place of any removal.
// kReport: the waiting CPU's failure report as its partner reads it at the end (kLateThird).
enum : int { kDone = 0, kMask, kElapsed, kGood, kCause, kAnyRemoval, kReport };

volatile int32_t* mb() { return sim_mailbox().word; }

// The three CPUs start their TMR start-up at the same virtual time, as the boards of a chassis
// do (the chassis forks them one after the other).
void boot_barrier() {
    constexpr uint16_t kBooted = 0xB007;
    KZIO_vmeWrUint16(DP_LOC_BROADCAST + dpo::kResyncBlockNo, kBooted);
    while (KZIO_vmeRdUint16(DP_RMT_LEFT + dpo::kResyncBlockNo) != kBooted ||
           KZIO_vmeRdUint16(DP_RMT_RIGHT + dpo::kResyncBlockNo) != kBooted)
        sim_poll();
}

// Busy-waits (as a CPU spinning on its timer does) until virtual time `ns`.
void spin_until(uint64_t ns) {
    while (sim_now_ns() < ns) sim_poll();
}

void finish(int32_t mask, uint32_t elapsed) {
    mb()[kMask] = mask;
    mb()[kElapsed] = static_cast<int32_t>(elapsed);
    mb()[kGood] = cpusgood;
    mb()[kCause] = KZDB_tmrFailCause[3 + 2 * g_sc.cpu];
    mb()[kAnyRemoval] = KZDB_tmrFailCause[1];
    mb()[kDone] = 1;
}

// The two punctual CPUs meet at once; the late one busy-waits first (or never comes).
int late_program(uint64_t t0) {
    const int me = who_i_am;
    if (me == g_sc.cpu) {
        if (g_sc.late_us < 0) {
            mb()[kDone] = 1;
            for (;;) taskDelay(100);
        }
        spin_until(t0 + static_cast<uint64_t>(g_sc.late_us) * kUs);
    } else {
        spin_until(t0);
    }
    const uint32_t start = KZGetTimer();
    const int mask = rendezvou(51, 0);
    finish(mask, (KZGetTimer() - start) & 0xFFFFFFu);
    return 0;
}

// The waiting CPU calls the rendezvous; its two neighbours play it by hand through the words
// the rendezvous reads: its right neighbour shows the number at once, so the waiting CPU
// starts waiting for the third, and withdraws it 300 us later, leaving it a mask it cannot act
// on (no neighbour with it). In the second window, 600 us after the first ended, both
// neighbours show the number (rescued), or nothing happens.
int withdrawn_program(uint64_t t0) {
    const int me = who_i_am;
    // Every CPU made the same calls so far: the same next number and word set.
    const uint16_t n = rdz_next_seq(xchng_seq);
    const uint32_t S = (xchng_seq & 1) ? dpo::kRdzOdd : dpo::kRdzEven;
    if (me == g_sc.cpu) {
        spin_until(t0);
        const uint32_t start = KZGetTimer();
        const int mask = rendezvou(52, 0);
        finish(mask, (KZGetTimer() - start) & 0xFFFFFFu);
        return 0;
    }
    const bool right_of_waiter = me == (g_sc.cpu + 1) % 3;
    // What the waiting CPU reads of this neighbour: the number written into the waiter's
    // memory through the window facing it, and the neighbour's own copy (+2) and relays (+4,
    // +6) in its own memories.
    const uint32_t toward = right_of_waiter ? dp_rmt_left : dp_rmt_right;
    auto show = [&](uint16_t v) {
        KZIO_vmeWrUint16(toward + S, v);
        KZIO_vmeWrUint16(dp_loc_broadcast + S + 2, v);
        KZIO_vmeWrUint16(dp_loc_broadcast + S + 4, v);
        KZIO_vmeWrUint16(dp_loc_broadcast + S + 6, v);
    };
    show(0);
    spin_until(t0);
    if (right_of_waiter) {
        show(n);
        spin_until(t0 + 300 * kUs);
        show(0);
    }
    if (g_sc.rescued) {
        spin_until(t0 + 1600 * kUs);
        show(n);
    }
    spin_until(t0 + 5 * kMs);
    mb()[kDone] = 1;
    return 0;
}

// The waiting CPU calls the rendezvous; its right neighbour (the partner) shows the number at
// once, so the waiting CPU waits for the third (its left neighbour) and, 1 ms on, claims the pair
// in its failure report. The third shows the number 1.1 ms in, after the claim. The partner
// either only showed the number, or has removed the third on the claim: it says so in its
// report 5 us after the third came, too late for the waiting CPU's own confirmation.
int late_third_program(uint64_t t0) {
    const int me = who_i_am;
    const uint16_t n = rdz_next_seq(xchng_seq);
    const uint32_t S = (xchng_seq & 1) ? dpo::kRdzOdd : dpo::kRdzEven;
    if (me == g_sc.cpu) {
        spin_until(t0);
        const uint32_t start = KZGetTimer();
        const int mask = rendezvou(53, 0);
        finish(mask, (KZGetTimer() - start) & 0xFFFFFFu);
        return 0;
    }
    const bool partner = me == (g_sc.cpu + 1) % 3;   // the right neighbour of the waiting CPU
    const uint32_t toward = partner ? dp_rmt_left : dp_rmt_right;
    auto show = [&](uint16_t v) {
        KZIO_vmeWrUint16(toward + S, v);
        KZIO_vmeWrUint16(dp_loc_broadcast + S + 2, v);
        KZIO_vmeWrUint16(dp_loc_broadcast + S + 4, v);
        KZIO_vmeWrUint16(dp_loc_broadcast + S + 6, v);
    };
    show(0);
    spin_until(t0);
    if (partner) {
        show(n);
        if (g_sc.partner_removed) {
            spin_until(t0 + 1105 * kUs);
            const int pair = (1 << g_sc.cpu) | (1 << me);
            const uint16_t removed = hamming[pair | 8];
            KZIO_vmeWrUint16(toward + dpo::kRdzReportNb, removed);
            KZIO_vmeWrUint16(dp_loc_broadcast + dpo::kRdzReportOwn, removed);
        }
        spin_until(t0 + 4 * kMs);
        // The waiting CPU's report, written into this CPU's memory.
        mb()[kReport] = ham_value(KZIO_vmeRdUint16(dp_loc_left + dpo::kRdzReportNb));
    } else {
        spin_until(t0 + 1100 * kUs);
        show(n);
        spin_until(t0 + 4 * kMs);
    }
    mb()[kDone] = 1;
    return 0;
}

int cpu_program(int) {
    boot_barrier();
    GetWhoIam();
    if (systmr_init() != 0 || CpuInSync != 1 || cpusgood != 7) {
        mb()[kDone] = -1;
        return 1;
    }
    // Meet first, then start the scenario at one agreed virtual time, a tick boundary.
    rendezvou(50, 0);
    const uint64_t t0 = (sim_now_ns() / (5 * kMs) + 2) * (5 * kMs);
    switch (g_sc.kind) {
    case Scenario::kLate: return late_program(t0);
    case Scenario::kWithdrawn: return withdrawn_program(t0);
    default: return late_third_program(t0);
    }
}

struct ChassisRun {
    explicit ChassisRun(const Scenario& s) {
        g_sc = s;
        ChassisConfig cfg;
        cfg.program = cpu_program;
        chassis = new Chassis(cfg);
        chassis->start();
    }
    ~ChassisRun() { delete chassis; }
    int32_t word(int cpu, int i) { return chassis->mailbox(cpu).word[i]; }
    bool done(std::initializer_list<int> cpus) {
        return chassis->run_until(
            [&] {
                for (int c : cpus)
                    if (word(c, kDone) == 0) return false;
                return true;
            },
            30 * kSec);
    }
    Chassis* chassis;
};

const char kLetter[] = "ABC";

// Whichever CPU is late, by 2.5 ms or 3.5 ms or for ever, the other two each start waiting for
// it as soon as they see each other, confirm each other's report once it is 1 ms late and
// remove it then: each leaves the rendezvous with the pair's mask a little over 1 ms after
// entering it, and records the removal at this rendezvous.
TEST(RendezvousTimeouts, ALateOrFrozenCpuIsRemovedByTheOtherTwoAfterOneMillisecond) {
    for (int late = 0; late < 3; ++late) {
        for (int64_t late_us : {2500, 3500, -1}) {
            SCOPED_TRACE(std::string("late CPU ") + kLetter[late] +
                         (late_us < 0 ? ", never comes" : ", " + std::to_string(late_us) + " us"));
            Scenario s;
            s.kind = Scenario::kLate;
            s.cpu = late;
            s.late_us = late_us;
            ChassisRun run(s);
            const int a = (late + 1) % 3, b = (late + 2) % 3;
            ASSERT_TRUE(run.done({a, b}));
            const int pair = (1 << a) | (1 << b);
            for (int c : {a, b}) {
                SCOPED_TRACE(std::string("CPU ") + kLetter[c]);
                EXPECT_EQ(run.word(c, kMask), pair);
                EXPECT_EQ(run.word(c, kGood), pair);
                EXPECT_EQ(run.word(c, kCause), 51);
                EXPECT_GT(run.word(c, kElapsed), kT1);
                EXPECT_LT(run.word(c, kElapsed), kT1 * 3 / 2);
            }
        }
    }
}

// A CPU that began waiting for the third with its right neighbour, then lost that neighbour's
// number too, has no pair to act on when its first 1 ms window ends: it opens a second window.
// When both neighbours show the number in it, the rendezvous completes with all three and no
// one is removed; when nothing comes, it gives up at the end of the second window: its two
// neighbours, who agree with each other and not with it, remain, and it removes itself.
TEST(RendezvousTimeouts, AMaskWithNoPairGetsASecondWindowBeforeTheCpuGivesUp) {
    for (int waiter = 0; waiter < 3; ++waiter) {
        for (bool rescued : {true, false}) {
            SCOPED_TRACE(std::string("waiting CPU ") + kLetter[waiter] + (rescued ? ", rescued" : ", left alone"));
            Scenario s;
            s.kind = Scenario::kWithdrawn;
            s.cpu = waiter;
            s.rescued = rescued;
            ChassisRun run(s);
            ASSERT_TRUE(run.done({0, 1, 2}));
            if (rescued) {
                EXPECT_EQ(run.word(waiter, kMask), 7);
                EXPECT_EQ(run.word(waiter, kGood), 7);
                EXPECT_EQ(run.word(waiter, kAnyRemoval), 0);
                // 1.6 ms after entering, in the second window.
                EXPECT_GT(run.word(waiter, kElapsed), kT1 * 3 / 2);
                EXPECT_LT(run.word(waiter, kElapsed), kT1 * 2);
            } else {
                EXPECT_EQ(run.word(waiter, kGood), 7 & ~(1 << waiter));
                EXPECT_EQ(run.word(waiter, kCause), 52);
                // Two windows from the moment it began waiting for the third.
                EXPECT_GT(run.word(waiter, kElapsed), 2 * kT1);
                EXPECT_LT(run.word(waiter, kElapsed), 2 * kT1 + kT1 / 2);
            }
        }
    }
}

// A CPU that has claimed the pair with its partner, when the third comes after all: the
// rendezvous completes with all three, and the claim is withdrawn so that the partner, reading
// it twice 10 us apart, does not remove the third. When the partner has already removed the
// third on that claim, the CPU removes it too: both leave the rendezvous with the pair's mask.
TEST(RendezvousTimeouts, AClaimOnALateThirdIsWithdrawnUnlessThePartnerHasRemovedIt) {
    for (int waiter = 0; waiter < 3; ++waiter) {
        for (bool removed : {false, true}) {
            SCOPED_TRACE(std::string("waiting CPU ") + kLetter[waiter] +
                         (removed ? ", partner removed the third" : ", partner only met"));
            Scenario s;
            s.kind = Scenario::kLateThird;
            s.cpu = waiter;
            s.partner_removed = removed;
            ChassisRun run(s);
            ASSERT_TRUE(run.done({0, 1, 2}));
            const int partner = (waiter + 1) % 3;
            const int pair = (1 << waiter) | (1 << partner);
            if (removed) {
                EXPECT_EQ(run.word(waiter, kMask), pair);
                EXPECT_EQ(run.word(waiter, kGood), pair);
                EXPECT_EQ(run.word(waiter, kAnyRemoval), 53);
            } else {
                EXPECT_EQ(run.word(waiter, kMask), 7);
                EXPECT_EQ(run.word(waiter, kGood), 7);
                EXPECT_EQ(run.word(waiter, kAnyRemoval), 0);
                EXPECT_NE(run.word(partner, kReport), pair);
                EXPECT_NE(run.word(partner, kReport) & 7, pair);
            }
            // It waited for the third past the first window.
            EXPECT_GT(run.word(waiter, kElapsed), kT1);
        }
    }
}

}  // namespace
