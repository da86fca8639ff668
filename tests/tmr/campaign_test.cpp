// Seeded fault campaigns on the default configuration: the schedule drawn from a seed keeps its
// rules, a few fixed seeds and named scenarios run clean under the checker, and a seed replays
// its run bit for bit.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include <gtest/gtest.h>

#include "runtime/platform/netcfg.h"
#include "tests/tmr/campaign.h"

namespace {

using namespace campaign;

// The draw is a pure function of the seed, and keeps one CPU faulted at a time: every fault
// falls in its own slot with room for the repair and the rejoin before the next.
TEST(CampaignSchedule, ASeedDrawsOneScheduleWithinTheRules) {
    int kinds[kChassisFaultKinds] = {};
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        const Schedule s = draw(seed, 30 * kSec);
        EXPECT_EQ(describe(s), describe(draw(seed, 30 * kSec))) << seed;
        ASSERT_GE(s.n, 1) << describe(s);
        ASSERT_LE(s.n, 3) << describe(s);
        for (int i = 0; i < s.n; ++i) {
            const Row& r = s.row[i];
            ++kinds[static_cast<int>(r.fault)];
            EXPECT_GE(r.cpu, 0) << describe(s);
            EXPECT_LT(r.cpu, 3) << describe(s);
            EXPECT_LT(r.at_ns, s.run_ns) << describe(s);
            if (i > 0) {
                EXPECT_GT(r.at_ns, s.row[i - 1].at_ns) << describe(s);
            }
        }
    }
    for (int k = 0; k < kChassisFaultKinds; ++k) EXPECT_GT(kinds[k], 100) << chassis_fault_name(static_cast<ChassisFault>(k));
    // A short run holds one fault.
    for (uint64_t seed = 1; seed <= 200; ++seed) EXPECT_EQ(draw(seed, 10 * kSec, 1).n, 1);
    const std::string d = describe(draw(7, 30 * kSec));
    EXPECT_EQ(d.rfind("seed 7, 30.000 s:", 0), 0u) << d;
}

// The wide draw: every freeze falls clear of the band between the kept and the removal bounds,
// on both sides of it, and skews fall on both sides and within it (and in the band just past the
// rendezvous wait); one schedule in three is a pair on two CPUs whose second fault begins while
// the first is in progress, and the second is either ridden through or stops a second CPU.
TEST(CampaignSchedule, TheWideDrawFallsOnBothSidesOfTheRemovalBoundsAndOverlapsTwoCpus) {
    int kept[kChassisFaultKinds] = {}, removing[kChassisFaultKinds] = {}, between = 0, wait_band = 0, pairs = 0, second_kept = 0,
        second_stops = 0;
    int first_kind[kChassisFaultKinds] = {};
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        const Schedule s = draw_wide(seed, 30 * kSec);
        ASSERT_EQ(describe(s), describe(draw_wide(seed, 30 * kSec))) << seed;
        for (int i = 0; i < s.n; ++i) {
            const Row& r = s.row[i];
            EXPECT_LT(r.at_ns, s.run_ns) << describe(s);
            if (r.fault != Freeze && r.fault != Skew) continue;
            if (r.fault == Skew && !keeps(r) && !stops(r)) {
                ++between;
                continue;
            }
            ASSERT_NE(keeps(r), stops(r)) << describe(s);
            (keeps(r) ? kept : removing)[static_cast<int>(r.fault)]++;
            if (r.fault == Skew && r.value >= kSkewWaitBandFrom && r.value <= kSkewWaitBandTo) ++wait_band;
        }
        if (!s.overlap) continue;
        ++pairs;
        ASSERT_EQ(s.n, 2) << describe(s);
        const Row &a = s.row[0], &b = s.row[1];
        EXPECT_NE(a.cpu, b.cpu) << describe(s);
        ASSERT_TRUE(stops(a)) << describe(s);
        ++first_kind[static_cast<int>(a.fault)];
        // The second begins while the first holds: its CPU down or frozen, or rejoining.
        EXPECT_GE(b.at_ns, a.at_ns) << describe(s);
        EXPECT_LT(b.at_ns, a.at_ns + (a.fault == Restart ? 4 * kSec : a.hold_ns)) << describe(s);
        if (keeps(b)) ++second_kept;
        else if (stops(b)) ++second_stops;
        else ADD_FAILURE() << describe(s);
    }
    for (ChassisFault k : {Freeze, Skew}) {
        EXPECT_GT(kept[static_cast<int>(k)], 200) << chassis_fault_name(k);
        EXPECT_GT(removing[static_cast<int>(k)], 100) << chassis_fault_name(k);
    }
    EXPECT_GT(between, 100);
    EXPECT_GT(wait_band, 25);
    EXPECT_GT(pairs, 800);
    EXPECT_LT(pairs, 1200);
    for (ChassisFault k : {Restart, Kill, Freeze}) EXPECT_GT(first_kind[static_cast<int>(k)], 200) << chassis_fault_name(k);
    EXPECT_GT(second_kept, 300);
    EXPECT_GT(second_stops, 300);
    // The bounds themselves.
    EXPECT_TRUE(keeps(Row{0, 0, Freeze, 0, kFreezeKept}));
    EXPECT_FALSE(stops(Row{0, 0, Freeze, 0, kFreezeRemoves - 1}));
    EXPECT_TRUE(stops(Row{0, 0, Freeze, 0, kFreezeRemoves}));
    EXPECT_FALSE(stops(Row{0, 0, SyncLoss, 0, kSyncLossRemoves - 1}));
    EXPECT_FALSE(keeps(Row{0, 0, SyncLoss, 0, 1 * kMs}));
    EXPECT_TRUE(stops(Row{0, 0, SyncLoss, 0, kSyncLossRemoves}));
    for (bool late : {false, true}) {
        const int64_t side = late ? 1 : -1;
        EXPECT_TRUE(keeps(Row{0, 0, Skew, side * skew_kept(late), 0})) << late;
        EXPECT_FALSE(keeps(Row{0, 0, Skew, side * (skew_kept(late) + 1), 0})) << late;
        EXPECT_FALSE(stops(Row{0, 0, Skew, side * (skew_removes(late) - 1), 0})) << late;
        EXPECT_TRUE(stops(Row{0, 0, Skew, side * skew_removes(late), 0})) << late;
    }
}

// A hand-written scenario and fixed seeds, one fault each (a restart, a freeze, a lost sync
// line): the invariants hold after every tick and the three CPUs converge after the fault.
TEST(Campaign, NamedScenariosAndFixedSeedsRunClean) {
    // C restarted: the others take it back only after its resync.
    Schedule restarted;
    restarted.name = "C restarted";
    restarted.run_ns = 2 * kSec;
    restarted.n = 1;
    restarted.row[0] = {500 * kMs, 2, Restart, 0, 0};
    const Schedule cases[] = {
        restarted,
        draw(9, 4 * kSec, 1),    // A frozen for 398 ms
        draw(14, 4 * kSec, 1),   // C loses its sync line for 395 ms
    };
    for (const Schedule& s : cases) {
        const Outcome o = run(s);
        EXPECT_TRUE(o.ok) << o.why;
        EXPECT_GT(o.compared, 100) << describe(s);
        EXPECT_GE(o.removals, 2) << describe(s);
        EXPECT_GE(o.rejoins, 2) << describe(s);
    }
}

// The checker itself: B's ticks made 1.5 ms late (beyond the removal bound) for 400 ms. A run in
// which A and C keep B (the skew judged but not applied) fails the removal check; the run with
// the skew applied, B removed and repaired and every CPU back before the convergence check,
// passes.
TEST(Campaign, TheCheckerFailsARunThatKeepsALateCpu) {
    Schedule s;
    s.name = "B 1.5 ms late";
    s.run_ns = 1 * kSec;
    s.n = 1;
    s.row[0] = {500 * kMs, 1, Skew, 1'500'000, 400 * kMs};
    ASSERT_TRUE(stops(s.row[0]));
    s.judged_only = true;
    const Outcome kept = run(s);
    EXPECT_FALSE(kept.ok);
    EXPECT_NE(kept.why.find("still counts B good 40 ticks after its skew"), std::string::npos) << kept.why;
    s.judged_only = false;
    const Outcome removed = run(s);
    EXPECT_TRUE(removed.ok) << removed.why;
    EXPECT_GE(removed.removals, 2) << describe(s);
    EXPECT_GE(removed.rejoins, 2) << describe(s);
}

// Two CPUs lost at once: A killed, then B while A is still down. C, left alone, stops with its
// outputs off and never runs on by itself.
TEST(Campaign, TheLastCpuLeftStopsWithItsOutputsOff) {
    Schedule s;
    s.name = "A killed, then B";
    s.overlap = true;
    s.run_ns = 3 * kSec;
    s.n = 2;
    s.row[0] = {500 * kMs, 0, Kill, 0, 60 * kSec};
    s.row[1] = {1500 * kMs, 1, Kill, 0, 60 * kSec};
    const Outcome o = run(s);
    EXPECT_TRUE(o.ok) << o.why;
    EXPECT_GE(o.removals, 3) << describe(s);   // A from B and C, then B from C
    EXPECT_GT(o.alone_safe, 100) << describe(s);
}

// Two CPUs faulted at once. A restarted and B frozen for half a millisecond while A rejoins:
// nobody removes B, and A is back. B frozen for good and C frozen while B is out: A, left
// alone, holds the safe state.
TEST(Campaign, OverlappingFaultsOnTwoCpusAreJudged) {
    Schedule ridden;
    ridden.name = "A restarted, B frozen 0.5 ms";
    ridden.overlap = true;
    ridden.run_ns = 2 * kSec;
    ridden.n = 2;
    ridden.row[0] = {500 * kMs, 0, Restart, 0, 0};
    ridden.row[1] = {600 * kMs, 1, Freeze, 0, 500'000};
    ridden.row[2] = {700 * kMs, 2, Skew, 500'000, 1 * kSec};
    ridden.n = 3;
    const Outcome r = run(ridden);
    EXPECT_TRUE(r.ok) << r.why;
    EXPECT_FALSE(r.lost_two) << describe(ridden);
    EXPECT_EQ(r.removals, 2) << describe(ridden);   // A from B and from C
    EXPECT_GE(r.rejoins, 2) << describe(ridden);

    Schedule lost;
    lost.name = "B frozen, then C";
    lost.overlap = true;
    lost.run_ns = 3 * kSec;
    lost.n = 2;
    lost.row[0] = {500 * kMs, 1, Freeze, 0, 60 * kSec};
    lost.row[1] = {1000 * kMs, 2, Freeze, 0, 60 * kSec};
    const Outcome o = run(lost);
    EXPECT_TRUE(o.ok) << o.why;
    EXPECT_TRUE(o.lost_two) << describe(lost);
    EXPECT_GT(o.alone_safe, 100) << describe(lost);
    // Seen as soon as A stops, alone: the run ends after its 3 s, long before the freezes end.
    EXPECT_LT(o.virtual_ns, 30 * kSec) << describe(lost);
}

// Seed 9130: B restarted, then C while B still waits to pick up: the pair B was to pick up
// from is gone, so B starts cold, with C, and no pickup is demanded of it.
TEST(Campaign, ACpuWhosePairASecondRestartTookAwayStartsCold) {
    const Schedule s = draw_wide(9130, 30 * kSec);
    ASSERT_TRUE(s.overlap && s.row[0].fault == Restart && s.row[1].fault == Restart) << describe(s);
    const Outcome o = run(s);
    EXPECT_TRUE(o.ok) << o.why;
    EXPECT_TRUE(o.lost_two) << describe(s);
}

// Seed 9931: C frozen for a second and removed; while it is out A is frozen for half a
// millisecond and kept. C thaws, finds itself alone and stops with a mask that names nobody, while
// A and B run on as a pair. That mask says nothing about A: A is not "repaired" (a restart of a
// healthy partner would leave B alone), and C rejoins after its own repair. Where C thaws in its
// tick decides whether its mask names nobody or the other two: the seed's own times.
TEST(Campaign, TheMaskOfACpuThatStoppedItselfTakesNobodyOut) {
    Schedule s = draw_wide(9931, 30 * kSec);
    ASSERT_TRUE(s.overlap && s.row[0].cpu == 2 && s.row[0].fault == Freeze && stops(s.row[0])) << describe(s);
    ASSERT_TRUE(s.row[1].cpu == 0 && s.row[1].fault == Freeze && keeps(s.row[1])) << describe(s);
    s.run_ns = 6 * kSec;   // both faults fall before; the quiet phase follows
    const Outcome o = run(s);
    EXPECT_TRUE(o.ok) << o.why;
    EXPECT_FALSE(o.lost_two) << describe(s);
    EXPECT_GE(o.rejoins, 2) << describe(s);
}

// Seed 9154: A loses its sync line for 4 ms just after a tick has read it, and has it back
// before the next tick reads it again. A never sees the loss and nobody removes it; a loss that
// a tick does see removes A as usual.
TEST(Campaign, ASyncLossBetweenTwoTicksMayGoUnseen) {
    for (uint64_t onset_us : {100, 4000}) {   // just after a tick; across the next one
        Schedule s;
        s.name = "A loses its sync line for 4 ms";
        s.run_ns = 2 * kSec;
        s.n = 1;
        s.row[0] = {500 * kMs + onset_us * 1000, 0, SyncLoss, 0, 4 * kMs};
        const Outcome o = run(s);
        EXPECT_TRUE(o.ok) << o.why;
        if (onset_us == 100) EXPECT_EQ(o.removals, 0) << describe(s);
        else EXPECT_GE(o.rejoins, 2) << describe(s);
    }
}

// A listener on CPU A's default address and the program's Modbus TCP port, as another chassis
// on the machine holds it; -1 where the port cannot be had (held already, or not bindable).
int hold_default_modbus_port() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(netcfg_port(502)));
    a.sin_addr.s_addr = htonl(0x7F000101u);   // 127.0.1.1
    if (::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 5) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// The same seed replays the same run: every hash and mask the checker saw, in the same order.
// A fault that leaves the lock-step intact (one CPU's inputs differ, voted away) keeps it short.
// Another chassis on the machine holds the default addresses' ports during the first run only:
// the runs stay alike (the synchroniser link's master otherwise reached whoever held CPU A's
// Modbus port, or nobody, and its status went into the section).
TEST(Campaign, ASeedReplaysItsRunBitForBit) {
    const Schedule s = draw(8, 3 * kSec, 1);   // B's discrete inputs differ for 340 ms
    ASSERT_EQ(s.row[0].fault, Differ) << describe(s);
    const int other = hold_default_modbus_port();
    const Outcome first = run(s);
    if (other >= 0) ::close(other);
    const Outcome again = run(s);
    ASSERT_TRUE(first.ok) << first.why;
    ASSERT_TRUE(again.ok) << again.why;
    EXPECT_EQ(first.removals, 0) << describe(s);
    EXPECT_EQ(first.virtual_ns, again.virtual_ns) << describe(s);
    EXPECT_EQ(first.compared, again.compared) << describe(s);
    EXPECT_EQ(first.digest, again.digest) << describe(s);
}

// Seed 1002: B loses its sync line and is restarted; the others' resync copy to it was held
// for the final block while their load vote fell due, so the load words they voted after the
// copy differed from the pickup's copy. The load vote now waits while the copy holds the rate
// groups.
TEST(Campaign, ALoadVoteDueDuringAResyncCopyWaitsForTheJoin) {
    const Schedule s = draw(1002, 30 * kSec);
    const Outcome o = run(s);
    EXPECT_TRUE(o.ok) << o.why;
    EXPECT_GE(o.rejoins, 2) << describe(s);
}

// A small skew on one CPU while another is restarted and still rejoining: the skewed CPU stays
// in its partner's good mask, so the repair must leave it alone. The mask the rejoining CPU
// holds meanwhile (0 while it waits, or its last life's) counts for nothing; restarting the
// skewed partner for it left the third alone, which then rightly stopped.
TEST(Campaign, ASkewedCpuIsNotRepairedForTheMaskOfACpuStillRejoining) {
    for (uint64_t seed : {200717ull,    // A frozen 633 ms, C skewed +201 us while A rejoins
                          200674ull}) { // A restarted, B skewed +81 us while A rejoins
        const Schedule s = draw_wide(seed, 8 * kSec);
        ASSERT_TRUE(s.overlap) << describe(s);
        ASSERT_EQ(s.row[1].fault, Skew) << describe(s);
        const Outcome o = run(s);
        EXPECT_TRUE(o.ok) << o.why;
        EXPECT_FALSE(o.lost_two) << describe(s);
        EXPECT_GE(o.rejoins, 2) << describe(s);
    }
}

// A frozen and rejoining while network A has not yet been opened: the running CPUs' port images
// kept the bit rate of their start, the rejoined one rebuilt its image with the configured rate,
// and the bus load, computed from the image's rate, parted the sections at the opening.
TEST(Campaign, ABusLoadAfterARejoinKeepsTheSectionsAlike) {
    const Schedule s = draw_wide(210253, 8 * kSec);
    const Outcome o = run(s);
    EXPECT_TRUE(o.ok) << o.why;
    EXPECT_GE(o.rejoins, 2) << describe(s);
}

// Seeds 9347 (A) and 9399 (B): the owner of a remote I/O network killed and started again. While
// it is out the others clear that network's received words, and the relay node sends nothing new
// before it is back; the pickup must take their words with the resync copy, or its own start
// values part the relay readbacks, and the sections, once the three are together again.
TEST(Campaign, ARejoiningCpuTakesTheRemoteNodesReceivedWords) {
    for (uint64_t seed : {9347ull, 9399ull}) {
        const Schedule s = draw(seed, 30 * kSec);
        const Outcome o = run(s);
        EXPECT_TRUE(o.ok) << o.why;
        EXPECT_GE(o.rejoins, 2) << describe(s);
    }
}

// B's ticks fall 1.958 ms early and the others remove it: A and C each claim the pair A-C, and
// B's number reaches A just after A has claimed it, while C has already confirmed A's claim.
// Both must leave that rendezvous with the same good mask; otherwise they took the clock vote
// at different ticks (one with B, one without) and their sections parted.
TEST(Campaign, ThePairThatRemovesALateCpuLeavesTheRendezvousWithOneMask) {
    Schedule s;   // drawn from seed 200911 under the earlier skew bounds
    s.name = "B 1.958 ms early";
    s.seed = 200911;
    s.run_ns = 8 * kSec;
    s.n = 2;
    s.row[0] = {2318 * kMs, 1, Skew, -1'958'000, 949 * kMs};
    s.row[1] = {4870 * kMs, 0, SyncLoss, 0, 10 * kMs};
    const Outcome o = run(s);
    EXPECT_TRUE(o.ok) << o.why;
    EXPECT_GE(o.removals, 2) << describe(s);
}

// One CPU's ticks fall 0.8 to 1.0 ms late, between the kept and the removal bounds, while the
// CPUs run the sections of a long pass: the punctual two take the tick at a section boundary
// and wait in the clock vote, and the late one, its interrupt still to come, must not run on
// into a section of the next period (its exchange would meet their vote, and the three would
// leave that tick at different counts; a healthy CPU then waited alone in the next clock vote
// and removed itself). Each CPU either keeps the late one in step or both punctual ones remove
// it; no other removal, and the three converge.
// Or its ticks fall 1.03 to 1.04 ms early, just past the millisecond the others wait at a
// rendezvous for a third (kept: nobody may be removed). The early tick falls between two
// punctual CPUs' entries into the section before an exchange, which they make a poll apart; the
// one behind must catch up with its partner rather than wait for its own interrupt, or it
// comes to the exchange the other two already wait in as late as the tick was early, and they
// remove it (seed 14228: C 1.033 ms early, A removed).
TEST(Campaign, AMidSizeTickSkewNeverRemovesAHealthyCpu) {
    std::vector<Schedule> cases;
    for (int64_t skew_us : {800, 900, 1000, -1031, -1035, -1039}) {
        for (int cpu = 0; cpu < 3; ++cpu) {
            Schedule s;
            s.name = "mid-size skew";
            s.run_ns = 1 * kSec;
            s.n = 1;
            s.row[0] = {500 * kMs + 1700 * 1000, cpu, Skew, skew_us * 1000, 400 * kMs};
            cases.push_back(s);
        }
    }
    Schedule seed;   // drawn from seed 14228 before the wait band was drawn
    seed.seed = 14228;
    seed.run_ns = 30 * kSec;
    seed.n = 2;
    seed.row[0] = {3033 * kMs, 1, Freeze, 0, 2196 * kMs};
    seed.row[1] = {17017 * kMs, 2, Skew, -1'033'000, 2346 * kMs};
    cases.push_back(seed);
    for (const Schedule& s : cases) {
        const Outcome o = run(s);
        EXPECT_TRUE(o.ok) << o.why;
        EXPECT_TRUE(o.removals == 0 || o.removals >= 2) << o.removals << " removals: " << describe(s);
    }
}

}  // namespace

