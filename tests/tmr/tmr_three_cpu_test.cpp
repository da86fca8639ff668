// Three CPU processes under the chassis, in test pace: start-up handshake, word and block
// votes with all three agreeing or one differing, a frozen CPU removed by the other two, the
// clock-tick vote score, and voting with two good CPUs. A local CPU checks that every voter
// keeps off the dual-port memories while cpusgood is 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/platform/bsp_clock.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/hw_image.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/tmr_lock.h"
#include "runtime/tmr/cpu_fail.h"
#include "runtime/tmr/dp_access.h"
#include "runtime/tmr/dp_diag.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/rendezvous.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/vote.h"
#include "tests/platform/three_cpus.h"

namespace {

// Scenario of the CPU programs; set before the chassis forks its spawner, so every CPU
// process inherits it.
enum Scenario { kAgree, kOneDiffers, kFreeze, kClock, kPickup, kDiag, kDeferDrop };
Scenario g_scenario = kAgree;

// Mailbox words every scenario writes.
enum : int { kStarted = 0, kDone = 1, kGood = 2, kStatus = 3, kFirst = 8 };

volatile int32_t* mb() { return sim_mailbox().word; }

int16_t exp_seq(uint8_t from, int calls) {
    uint8_t s = from;
    for (int i = 0; i < calls; ++i) s = rdz_next_seq(s);
    return s;
}

// The chassis forks the CPU processes one after the other, so a CPU may boot while another
// already sleeps in virtual time. Each CPU therefore waits, polling, until both neighbours
// have booted too, so that the three start their TMR start-up at the same virtual time, as
// the boards of a chassis do.
void boot_barrier() {
    constexpr uint16_t kBooted = 0xB007;
    KZIO_vmeWrUint16(DP_LOC_BROADCAST + dpo::kResyncBlockNo, kBooted);
    while (KZIO_vmeRdUint16(DP_RMT_LEFT + dpo::kResyncBlockNo) != kBooted ||
           KZIO_vmeRdUint16(DP_RMT_RIGHT + dpo::kResyncBlockNo) != kBooted)
        sim_poll();
}

// Runs the TMR start-up of this CPU; every scenario starts with it.
bool start_tmr() {
    const bool rejoining = g_scenario == kPickup && mb()[kFirst + 20] == 1;
    if (!rejoining) boot_barrier();
    GetWhoIam();
    const int r = systmr_init();
    mb()[kStarted] = 1;
    return r == 0 && CpuInSync == 1;
}

void finish() {
    mb()[kGood] = cpusgood;
    mb()[kStatus] = vote_status;
    mb()[kDone] = 1;
}

int agree_program() {
    volatile int32_t* w = mb() + kFirst;
    const int me = who_i_am;
    w[0] = x_vote16(0x1234, 7, 1);
    w[1] = vote_result;
    w[2] = x_vote32(0x12345678, 8, 1, 0);

    // 440 bytes: chunks of 200, 200 and 40 bytes, two rendezvous each.
    int16_t blk[220];
    for (int i = 0; i < 220; ++i) blk[i] = static_cast<int16_t>(i * 3 - 100);
    uint8_t seq0 = xchng_seq;
    w[3] = x_voteblk(blk, 440, 0, 10, 1, 1, 0);
    w[4] = xchng_seq == exp_seq(seq0, 6);
    bool same = true;
    for (int i = 0; i < 220; ++i) same = same && blk[i] == static_cast<int16_t>(i * 3 - 100);
    w[5] = same;

    // B's value distributed to all.
    w[6] = dx_vote16(100 + me, 1, 4);
    w[7] = vote_result;

    // One slice per CPU, assembled A, B, C on every CPU.
    int16_t abc[12] = {};
    for (int i = 0; i < 4; ++i) abc[i] = static_cast<int16_t>(10 * me + i);
    dx_voteABCblk(abc, 8, 8, 8, 101);
    same = true;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 4; ++i) same = same && abc[4 * c + i] == 10 * c + i;
    w[8] = same;
    w[9] = vote_result;

    // Empty slices: three rendezvous, nothing moved, agreement.
    seq0 = xchng_seq;
    dx_voteABCblk(abc, 0, 0, 0, 102);
    w[10] = xchng_seq == exp_seq(seq0, 3);
    w[11] = vote_result;

    // Long slices (two pieces of the multiple exchange each).
    static int16_t src[210];
    static int16_t dst[630];
    for (int i = 0; i < 210; ++i) src[i] = static_cast<int16_t>(1000 * me + i);
    dx_voteABCblkMult(src, dst, 420, 420, 420, 103, 0);
    same = true;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 210; ++i) same = same && dst[210 * c + i] == 1000 * c + i;
    w[12] = same;
    w[13] = vote_result;

    // Each CPU's own measurement; all take the median.
    int16_t load[2] = {static_cast<int16_t>(10 * (me + 1)), static_cast<int16_t>(-me)};
    x_midblk(load, 4, 45);
    w[14] = load[0];
    w[15] = load[1];
    // Back to back, as the scheduler makes them: each CPU gets the same medians.
    int wrong = 0;
    for (int k = 0; k < 20; ++k) {
        int16_t v[4] = {static_cast<int16_t>(k * 3 + me), static_cast<int16_t>(me - k),
                        static_cast<int16_t>(100 * me), static_cast<int16_t>(k)};
        x_midblk(v, 8, 46 + (k & 1));
        wrong += v[0] != k * 3 + 1 || v[1] != 1 - k || v[2] != 100 || v[3] != k;
    }
    w[22] = wrong;

    // C's block to everyone.
    int16_t blk2[8];
    for (int i = 0; i < 8; ++i) blk2[i] = static_cast<int16_t>(me == 2 ? 500 + i : me);
    dx_voteblk(blk2, 16, 2, 13);
    same = true;
    for (int i = 0; i < 8; ++i) same = same && blk2[i] == 500 + i;
    w[16] = same;

    w[17] = x_vstat(0x77, 184, 1);
    w[18] = xs_vote16(5, 3);
    w[19] = dx_vote32(static_cast<int32_t>(0x70000000 + me), 0, 5);
    w[20] = x_mid16(me * 7, 46);   // median of 0, 7, 14
    int32_t fails = 0;
    for (int i = 0; i < 9; ++i) fails += TMR_VoteFail[i];
    w[21] = fails;
    return 0;
}

int differs_program() {
    volatile int32_t* w = mb() + kFirst;
    const int me = who_i_am;
    const bool odd = me == 2;   // C holds different copies
    std::memset(TMR_VoteFail, 0, sizeof TMR_VoteFail);
    w[0] = x_vote16(odd ? 0x0999 : 0x1234, 7, 1);
    w[1] = vote_result;
    w[2] = x_vote32(odd ? 1 : 0x7FFF0001, 8, 1, 0);
    w[3] = vote_result;
    // One element of a block differs on C.
    int16_t blk[6] = {1, 2, 3, 4, 5, 6};
    if (odd) blk[3] = -4;
    w[4] = x_voteblk(blk, 12, 0, 10, 1, 1, 0);
    w[5] = blk[3];
    // All three differ: A 9, B 5, C 3 -> the median 5 everywhere, no agreement.
    int16_t one[2] = {static_cast<int16_t>(me == 0 ? 9 : me == 1 ? 5 : 3), 0};
    w[6] = x_voteblk(one, 4, 0, 12, 1, 1, 0);
    w[7] = one[0];
    // A block of three elements: the last one travels alone and is voted like the others.
    int16_t tail[3] = {7, 8, static_cast<int16_t>(odd ? -9 : 9)};
    w[10] = x_voteblk(tail, 6, 0, 14, 0, 1, 0);
    w[11] = tail[2];
    w[8] = TMR_VoteFail[3];
    w[9] = TMR_VoteFail[0];
    return 0;
}

// Votes in a loop until a CPU has been removed (or enough rounds), then votes as two.
int freeze_program() {
    volatile int32_t* w = mb() + kFirst;
    const int me = who_i_am;
    // The longest vote, in board-timer counts: the one whose rendezvous removed C.
    uint32_t longest = 0;
    for (int i = 0; i < 400 && cpusgood == 7; ++i) {
        const uint32_t t0 = KZGetTimer();
        x_vote16(i, 27, 1);
        const uint32_t took = (KZGetTimer() - t0) & 0xFFFFFFu;
        if (took > longest) longest = took;
        w[20] = i;
        taskDelay(1);
    }
    w[21] = static_cast<int32_t>(longest);
    // The next tick of the clock path carries the new mask to the registers.
    clk_xvstat(0x8866);
    w[0] = KZDB_tmrFailCause[6];
    w[1] = KZDB_tmrFailCause[7];
    w[2] = _TMRCpuKilledCalled;
    // Two good CPUs: agreement needs both; a difference gives 0 (words) or the median with
    // the zeros of the failed CPU (blocks).
    w[3] = x_vote16(0x42, 30, 1);
    w[4] = vote_result;
    w[5] = x_vote16(me == 0 ? 1 : 2, 31, 1);
    w[6] = vote_result;
    int16_t blk[4];
    if (me == 0) { blk[0] = 10; blk[1] = -10; blk[2] = 5; blk[3] = 8; }
    else { blk[0] = 20; blk[1] = 30; blk[2] = 5; blk[3] = 8; }
    w[7] = x_voteblk(blk, 8, 0, 32, 1, 1, 0);
    w[8] = blk[0];
    w[9] = blk[1];
    w[10] = blk[2];
    int16_t agree[2] = {77, 78};
    w[11] = x_voteblk(agree, 4, 0, 33, 1, 1, 0);
    w[12] = rendezvou(34, 0);
    return 0;
}

// Clock-tick votes; C disagrees on the ticks marked D.
const char kClockPattern[] = "DADDADDD";

int clock_program() {
    volatile int32_t* w = mb() + kFirst;
    const int me = who_i_am;
    for (int k = 0; kClockPattern[k] != '\0'; ++k) {
        const bool differ = me == 2 && kClockPattern[k] == 'D';
        clk_xvstat(differ ? 0x1234 : 0x8866);
        w[k] = ClkForgive;
        if ((cpusgood & self_mask()) == 0) break;   // this CPU was removed
        // A task exchange right after the tick must not be disturbed by its last writes.
        if (x_vote32(0x55AA1234, 40, 1, 0) != 0x55AA1234) w[13] = w[13] + 1;
    }
    w[10] = SlipSent;
    w[11] = KZDB_tmrFailCause[7];
    if ((cpusgood & self_mask()) != 0) {
        clk_xvstat(0x8866);   // carries the new mask to the registers
        w[12] = ClkForgive;
    }
    return 0;
}

// A and B run in lock-step and republish their status every tick, as the clock path does;
// C stops after its first start and, restarted, must find itself a pickup CPU.
int pickup_program() {
    volatile int32_t* w = mb() + kFirst;
    if (who_i_am == 2) {
        if (w[20] == 0) {
            w[20] = 1;   // first life: started with the others
            return 0;
        }
        w[0] = IAmAPickupCPU;
        w[1] = CpuInSync;
        return 0;
    }
    w[0] = IAmAPickupCPU;
    w[1] = CpuInSync;
    for (int i = 0; i < 2000 && mb()[kFirst + 10] == 0; ++i) {
        KZIO_vmeWrUint16(dp_loc_broadcast + dpo::kUnitStatus, static_cast<uint16_t>(UnitStatus | 1));
        taskDelay(1);
    }
    return 0;
}

// The periodic dual-port diagnostic: once with no failed votes, once with eleven failed votes
// of mask 3 counted on B (and A's test word at +1366 of its local left window failing).
int diag_program() {
    volatile int32_t* w = mb() + kFirst;
    uint8_t seq0 = xchng_seq;
    TMRDportDiagnosticTest();
    w[0] = xchng_seq == exp_seq(seq0, 3);
    int nonzero = 0;
    for (int i = 0; i < 14; ++i) nonzero += TMR_VoteStatus[i] != 0;
    w[1] = nonzero;
    if (who_i_am == 1) TMR_VoteFail[3] = 11;
    seq0 = xchng_seq;
    TMRDportDiagnosticTest();
    w[2] = xchng_seq == exp_seq(seq0, 3 + 3 + 3);
    for (int i = 0; i < 13; ++i) w[3 + i] = TMR_VoteStatus[i];
    w[16] = TMR_VoteFail[3];
    return 0;
}

// A tick deferred because C had counted more locked sections than A and B; then C drops out
// (the test freezes it). At the next tick A and B meet without it and ignore the neighbour that
// did not come (A's left, B's right), so the deferred tick is taken instead of waiting for C's
// stale count.
int defer_drop_program() {
    volatile int32_t* w = mb() + kFirst;
    const int me = who_i_am;
    tmr_clock_bind();
    intseq = me == 2 ? 5 : 2;
    int key = 0;
    disableTMR(&key);   // publishes the count (the application is not running: no new count)
    restoreTMR(key);
    rendezvou(661, 0);  // every count is out before anyone reads
    w[0] = seq_num_tst();
    w[1] = int_on_q;
    if (me == 2) {
        w[5] = 1;
        for (;;) taskDelay(100);
    }
    while (w[9] == 0) taskDelay(1);   // until the test has frozen C
    w[2] = seq_num_tst();
    w[3] = int_on_q == kIntOnQIdle;
    w[4] = cpusgood;
    return 0;
}

int cpu_program(int) {
    if (!start_tmr() && g_scenario != kPickup) {
        finish();
        return 1;
    }
    int r = 0;
    switch (g_scenario) {
    case kAgree: r = agree_program(); break;
    case kOneDiffers: r = differs_program(); break;
    case kFreeze: r = freeze_program(); break;
    case kClock: r = clock_program(); break;
    case kPickup: r = pickup_program(); break;
    case kDiag: r = diag_program(); break;
    case kDeferDrop: r = defer_drop_program(); break;
    }
    finish();
    return r;
}

// The program set to run scenario `s`: set before the chassis is made, whose processes are
// forked with the setting.
CpuProgram program_for(Scenario s) {
    g_scenario = s;
    return cpu_program;
}

// A chassis of three CPUs running the scenario in test pace.
struct TmrRun {
    explicit TmrRun(Scenario s) : three(program_for(s)) {}
    void start() { chassis->start(); }
    int32_t word(int cpu, int i) { return chassis->mailbox(cpu).word[i]; }
    int32_t res(int cpu, int i) { return word(cpu, kFirst + i); }
    bool done(std::initializer_list<int> cpus) {
        return chassis->run_until(
            [&] {
                for (int c : cpus)
                    if (word(c, kDone) != 1) return false;
                return true;
            },
            60'000'000'000ull);
    }
    ThreeCpus three;
    Chassis* chassis = &three.ch;
};

TEST(ThreeCpus, AllAgree) {
    TmrRun run(kAgree);
    run.start();
    ASSERT_TRUE(run.done({0, 1, 2}));
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(run.word(c, kGood), 7);
        EXPECT_EQ(run.word(c, kStatus), 7);
        EXPECT_EQ(run.res(c, 0), 0x1234);
        EXPECT_EQ(run.res(c, 1), 7);
        EXPECT_EQ(run.res(c, 2), 0x12345678);
        EXPECT_EQ(run.res(c, 3), 7);
        EXPECT_EQ(run.res(c, 4), 1) << "six rendezvous for 440 bytes";
        EXPECT_EQ(run.res(c, 5), 1);
        EXPECT_EQ(run.res(c, 6), 101);
        EXPECT_EQ(run.res(c, 7), 7);
        EXPECT_EQ(run.res(c, 8), 1);
        EXPECT_EQ(run.res(c, 9), 7);
        EXPECT_EQ(run.res(c, 10), 1) << "three rendezvous for empty slices";
        EXPECT_EQ(run.res(c, 11), 7);
        EXPECT_EQ(run.res(c, 12), 1);
        EXPECT_EQ(run.res(c, 13), 7);
        EXPECT_EQ(run.res(c, 14), 20);
        EXPECT_EQ(run.res(c, 15), -1);
        EXPECT_EQ(run.res(c, 16), 1);
        EXPECT_EQ(run.res(c, 17), 1);
        EXPECT_EQ(run.res(c, 18), 7);
        EXPECT_EQ(run.res(c, 19), 0x70000000);
        EXPECT_EQ(run.res(c, 20), 7);
        EXPECT_EQ(run.res(c, 21), 0) << "no failed vote counted";
        EXPECT_EQ(run.res(c, 22), 0) << "back-to-back medians";
    }
    // The registers as the start-up left them.
    HwImage& hw = run.chassis->hw();
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(hw_fpga_peek(hw, c, 0x8080F034), 7);
        for (int f = 0; f < 3; ++f) EXPECT_EQ(hw.cpu[c].fail_out[f].load(), 0);
        EXPECT_EQ(hw.cpu[c].nbr_enable_left.load(), 1);
        EXPECT_EQ(hw.cpu[c].nbr_enable_right.load(), 1);
    }
}

TEST(ThreeCpus, OneCopyDiffersIsOutvotedAndCounted) {
    TmrRun run(kOneDiffers);
    run.start();
    ASSERT_TRUE(run.done({0, 1, 2}));
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(run.word(c, kGood), 7) << "nobody is removed";
        EXPECT_EQ(run.res(c, 0), 0x1234);
        EXPECT_EQ(run.res(c, 1), 3) << "A and B agree without C";
        EXPECT_EQ(run.res(c, 2), 0x7FFF0001);
        EXPECT_EQ(run.res(c, 3), 3);
        EXPECT_EQ(run.res(c, 4), 3);
        EXPECT_EQ(run.res(c, 5), 4);
        EXPECT_EQ(run.res(c, 6), 0) << "all three differ";
        EXPECT_EQ(run.res(c, 7), 5) << "the median";
        EXPECT_EQ(run.res(c, 8), 3) << "three failed votes with mask 3";
        EXPECT_EQ(run.res(c, 9), 1) << "one without agreement";
        EXPECT_EQ(run.word(c, kStatus), 0);
        EXPECT_EQ(run.res(c, 10), 3);
        EXPECT_EQ(run.res(c, 11), 9);
    }
}

TEST(ThreeCpus, FrozenCpuIsRemovedByBothSurvivorsWhoThenVoteAsTwo) {
    TmrRun run(kFreeze);
    run.start();
    ASSERT_TRUE(run.chassis->run_until(
        [&] { return run.word(0, kStarted) && run.word(1, kStarted) && run.word(2, kStarted); },
        30'000'000'000ull));
    run.chassis->run_until([&] { return run.res(2, 20) >= 5; }, 5'000'000'000ull);
    run.chassis->freeze_cpu(2, true);
    ASSERT_TRUE(run.done({0, 1}));
    HwImage& hw = run.chassis->hw();
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(run.word(c, kGood), 3);
        EXPECT_EQ(run.res(c, 0), 0x11114444);
        EXPECT_EQ(run.res(c, 1), 27);
        EXPECT_EQ(run.res(c, 2), 27);
        EXPECT_EQ(hw.cpu[c].fail_out[0].load(), 0);
        EXPECT_EQ(hw.cpu[c].fail_out[1].load(), 0);
        EXPECT_EQ(hw.cpu[c].fail_out[2].load(), 1);
        EXPECT_EQ(hw_fpga_peek(hw, c, 0x8080F034), 3);
        // Two good CPUs.
        EXPECT_EQ(run.res(c, 3), 0x42);
        EXPECT_EQ(run.res(c, 4), 3);
        EXPECT_EQ(run.res(c, 5), 0);
        EXPECT_EQ(run.res(c, 6), 0);
        EXPECT_EQ(run.res(c, 7), 0);
        EXPECT_EQ(run.res(c, 8), 10);   // median(10, 20, 0)
        EXPECT_EQ(run.res(c, 9), 0);    // median(-10, 30, 0)
        EXPECT_EQ(run.res(c, 10), 5);
        EXPECT_EQ(run.res(c, 11), 3);
        EXPECT_EQ(run.res(c, 12), 3);
    }
    // The pair confirmed each other's failure report once the third had been late for 1 ms
    // (132000 counts, the default first time-out) and removed it then, not on a later window.
    for (int c = 0; c < 2; ++c) {
        EXPECT_GT(run.res(c, 21), 132000) << c;
        EXPECT_LT(run.res(c, 21), 132000 * 3 / 2) << c;
    }
    // The neighbour enable that faces C is cleared: A's left, B's right.
    EXPECT_EQ(hw.cpu[0].nbr_enable_left.load(), 0);
    EXPECT_EQ(hw.cpu[0].nbr_enable_right.load(), 1);
    EXPECT_EQ(hw.cpu[1].nbr_enable_left.load(), 1);
    EXPECT_EQ(hw.cpu[1].nbr_enable_right.load(), 0);
}

TEST(ThreeCpus, DeferredTickIgnoresTheNeighbourThatDroppedOut) {
    TmrRun run(kDeferDrop);
    run.start();
    ASSERT_TRUE(run.chassis->run_until(
        [&] { return run.res(2, 5) == 1 && run.res(0, 1) != 0 && run.res(1, 1) != 0; },
        30'000'000'000ull));
    run.chassis->freeze_cpu(2, true);
    run.chassis->mailbox(0).word[kFirst + 9] = 1;
    run.chassis->mailbox(1).word[kFirst + 9] = 1;
    ASSERT_TRUE(run.done({0, 1}));
    EXPECT_EQ(run.res(2, 0), 1) << "C is ahead: its tick is taken";
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(run.res(c, 0), 0) << "behind C: deferred";
        EXPECT_EQ(run.res(c, 1), 5);
        EXPECT_EQ(run.res(c, 2), 1) << "C's stale count no longer holds the tick back";
        EXPECT_EQ(run.res(c, 3), 1);
        EXPECT_EQ(run.res(c, 4), 3);
    }
}

TEST(ThreeCpus, ThirdConsecutiveClockDisagreementRemovesTheCpu) {
    TmrRun run(kClock);
    run.start();
    ASSERT_TRUE(run.done({0, 1, 2}));
    // D A D D A D D D: 9 0 9 18 0 9 18 28 (removal).
    // C itself may also leave the last closing rendezvous only after A and B have gone on
    // without it; then it removes itself there (604) instead of by its own score (190).
    const int32_t score[8] = {9, 0, 9, 18, 0, 9, 18, 28};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        for (int k = 0; k < (c == 2 ? 7 : 8); ++k) EXPECT_EQ(run.res(c, k), score[k]) << "tick " << k;
        EXPECT_EQ(run.word(c, kGood), 3);
        if (c == 2) EXPECT_TRUE(run.res(c, 11) == 190 || run.res(c, 11) == 604) << run.res(c, 11);
        else EXPECT_EQ(run.res(c, 11), 190);
        EXPECT_EQ(run.res(c, 13), 0) << "votes right after the clock vote";
    }
    EXPECT_EQ(run.res(2, 10), 100) << "C stops itself";
    EXPECT_EQ(run.res(0, 10), 0);
    EXPECT_EQ(run.res(1, 10), 0);
    HwImage& hw = run.chassis->hw();
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(run.res(c, 12), 0) << "an agreeing tick resets the score";
        EXPECT_EQ(hw.cpu[c].fail_out[2].load(), 1);
        EXPECT_EQ(hw_fpga_peek(hw, c, 0x8080F034), 3);
    }
    // C declares the other two failed on its own outputs.
    EXPECT_EQ(hw.cpu[2].fail_out[0].load(), 1);
    EXPECT_EQ(hw.cpu[2].fail_out[1].load(), 1);
    EXPECT_EQ(hw.cpu[2].fail_out[2].load(), 0);
}

TEST(ThreeCpus, CpuStartingWhileTheOthersRunIsAPickup) {
    TmrRun run(kPickup);
    run.start();
    ASSERT_TRUE(run.chassis->run_until([&] { return run.res(2, 20) == 1 && run.word(2, kDone) == 1; },
                                       30'000'000'000ull));
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(run.res(c, 0), 0);
        EXPECT_EQ(run.res(c, 1), 1);
    }
    run.chassis->mailbox(2).word[kDone] = 0;
    run.chassis->restart_cpu(2);
    ASSERT_TRUE(run.done({2}));
    EXPECT_EQ(run.res(2, 0), 1) << "pickup CPU";
    EXPECT_EQ(run.res(2, 1), 0);
    EXPECT_EQ(run.word(2, kGood), 0);
    run.chassis->mailbox(0).word[kFirst + 10] = 1;
    run.chassis->mailbox(1).word[kFirst + 10] = 1;
    ASSERT_TRUE(run.done({0, 1}));
    EXPECT_EQ(run.word(0, kGood), 7) << "the pickup took part in no exchange";
    EXPECT_EQ(run.word(1, kGood), 7);
}

TEST(ThreeCpus, DualPortDiagnosticCondensesTestsAndVoteCounts) {
    TmrRun run(kDiag);
    // A's short test word at +1366 of its local left window does not answer.
    hw_add_vme_fault(run.chassis->hw(), 0, 0x80C00000u + 1366, 0x80C00000u + 1366, kVmeFaultFail);
    run.start();
    ASSERT_TRUE(run.done({0, 1, 2}));
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(run.word(c, kGood), 7);
        EXPECT_EQ(run.res(c, 0), 1) << "no failed votes: only the exchange of the counts";
        EXPECT_EQ(run.res(c, 1), 0);
        EXPECT_EQ(run.res(c, 2), 1) << "two exchanges and three numbered rendezvous";
        for (int i = 0; i < 12; ++i) EXPECT_EQ(run.res(c, 3 + i), i == 0 ? 0 : 1) << i;
        EXPECT_EQ(run.res(c, 3 + 12), 0x40000 | 0x0001);
        EXPECT_EQ(run.res(c, 16), 0) << "counts cleared";
    }
}

// ---- one CPU: removal records, registers, busy wait, start-up barrier ----

int kill_program(int) {
    who_i_am = 1;
    init_tr_codes();
    cpusgood = 7;
    kill_cpu(2, 998);   // the own mask only: no two CPUs remain
    HwImage& hw = sim_hw();
    int bad = 0;
    bad += cpusgood != 2;
    bad += KZDB_tmrFailCause[8] != 0x11114444 || KZDB_tmrFailCause[9] != 998;
    bad += SlipSent != 100;
    bad += hw.cpu[1].fail_out[0].load() != 1 || hw.cpu[1].fail_out[1].load() != 0 ||
           hw.cpu[1].fail_out[2].load() != 1;
    SetTmrCsr();   // cpusgood 2: reported as A failed
    bad += hw.cpu[1].fail_out[0].load() != 1 || hw.cpu[1].fail_out[1].load() != 0 ||
           hw.cpu[1].fail_out[2].load() != 0;
    bad += hw_fpga_peek(hw, 1, 0x8080F034) != 6;
    bad += hw.cpu[1].nbr_enable_left.load() != 0;   // B faces A on its left
    cpusgood = 7;
    SetTmrCsr();
    bad += hw_fpga_peek(hw, 1, 0x8080F034) != 7 || hw.cpu[1].nbr_enable_left.load() != 1;
    // kill_cpu(3, 190) on C itself: its outputs declare A and B failed.
    who_i_am = 2;
    init_tr_codes();
    kill_cpu(3, 190);
    bad += hw.cpu[1].fail_out[0].load() != 1 || hw.cpu[1].fail_out[1].load() != 1 ||
           hw.cpu[1].fail_out[2].load() != 0;
    bad += KZDB_tmrFailCause[6] != 0x11114444 || KZDB_tmrFailCause[7] != 190;
    return bad;
}

TEST(LocalCpu, KillCpuAndRegisters) {
    SimLocalCpu cpu(1);
    EXPECT_EQ(cpu.run(kill_program), 0);
}

int wait_program(int) {
    int bad = 0;
    const uint64_t t0 = sim_now_ns();
    const int32_t counts = delay_us(6000);
    bad += counts <= 5000 * 132 || counts > 5100 * 132;
    bad += sim_now_ns() - t0 > 5'100'000;
    bad += delay_us(0) > 132;
    // Start-up barrier alone: the two neighbours' mask after the time-out, counted.
    who_i_am = 0;
    init_tr_codes();
    Sxchng_seq = 86;
    debug_Srdz_fail = 0;
    bad += Srendezvou(0, 40000) != 6;
    bad += debug_Srdz_fail != 1;
    // Only the left neighbour (C) shows the number: this CPU and its left neighbour.
    Sxchng_seq = 86;
    hw_dp_poke(sim_hw(), hw::dp_right_mem(2), 34, 87);
    bad += Srendezvou(0, 40000) != 5;
    bad += debug_Srdz_fail != 2;
    return bad;
}

TEST(LocalCpu, BusyWaitAndStartupBarrierAlone) {
    SimLocalCpu cpu(0);
    EXPECT_EQ(cpu.run(wait_program), 0);
}

// ---- the wait of a counted section for this CPU's own clock interrupt ----

// A, its left neighbour C and its right neighbour B: whether a counted entry waits for A's own
// interrupt (two ticks at most: no clock routine comes here) when a neighbour shows a latched
// tick. The latch and the count of a neighbour no longer in the good mask count for nothing.
struct TickWaitCase {
    const char* what;
    int16_t good;
    bool c_latched, b_latched;
    int16_t c_count, b_count;   // the neighbours' own count words (A's count is 3)
    bool waits;
};
constexpr TickWaitCase kTickWaitCases[] = {
    {"C latched, B not and no further than A", 7, true, false, 3, 3, true},
    {"C latched, B not and further than A: A catches up with B", 7, true, false, 3, 5, false},
    {"B latched, C not and further than A: A catches up with C", 7, false, true, 5, 3, false},
    {"C latched, B removed with a stale count further than A", 5, true, false, 3, 5, true},
    {"B latched, C removed with a stale count further than A", 3, false, true, 5, 3, true},
    {"both latched", 7, true, true, 5, 5, true},
    {"neither latched", 7, false, false, 5, 5, false},
    {"C removed with a stale latch, B not latched", 3, true, false, 3, 3, false},
};
constexpr int kTickWaitN = sizeof kTickWaitCases / sizeof kTickWaitCases[0];
uint64_t g_tick_wait_ns[kTickWaitN];

void neighbour_words(int mem, bool latched, int16_t count) {
    HwImage& hw = sim_hw();
    hw_dp_poke(hw, mem, dpo::kTickLatch, latched ? kTickLatched : 0);
    hw_dp_poke(hw, mem, dpo::kIntseqHiOwn, hamming[(count >> 4) & 0xF]);
    hw_dp_poke(hw, mem, dpo::kIntseqLoOwn, hamming[count & 0xF]);
}

int tick_wait_program(int) {
    who_i_am = 0;
    init_tr_codes();
    tmr_clock_bind();
    CpuInSync = 1;
    ApplicationRunning = 1;
    for (int i = 0; i < kTickWaitN; ++i) {
        const TickWaitCase& c = kTickWaitCases[i];
        // The wait takes the 24-bit board timer's 0 for its last tick vote: keep well clear of it.
        while (tmrio::now() < 500'000 || tmrio::now() > 15'000'000) sim_poll();
        cpusgood = c.good;
        neighbour_words(hw::dp_right_mem(2), c.c_latched, c.c_count);   // C's memory facing A
        neighbour_words(hw::dp_left_mem(1), c.b_latched, c.b_count);    // B's memory facing A
        intseq = 3;
        const uint64_t t0 = sim_now_ns();
        int key = 0;
        disableTMR(&key);
        g_tick_wait_ns[i] = sim_now_ns() - t0;
        restoreTMR(key);
    }
    CpuInSync = 0;
    ApplicationRunning = 0;
    return 0;
}

TEST(LocalCpu, ACountedSectionWaitsForItsOwnTickOnlyForGoodNeighbours) {
    SimLocalCpu cpu(0);
    ASSERT_EQ(cpu.run(tick_wait_program), 0);
    for (int i = 0; i < kTickWaitN; ++i) {
        const TickWaitCase& c = kTickWaitCases[i];
        if (c.waits) {
            EXPECT_GE(g_tick_wait_ns[i], 10'000'000u) << c.what;
            EXPECT_LT(g_tick_wait_ns[i], 10'100'000u) << c.what;
        } else {
            EXPECT_EQ(g_tick_wait_ns[i], 0u) << c.what;
        }
    }
}

// ---- cpusgood = 0: nothing touches the dual-port memories ----

int zero_program(int) {
    who_i_am = 0;
    init_tr_codes();
    cpusgood = 0;
    xchng_seq = 9;
    HwImage& hw = sim_hw();
    const int32_t cycles0 = hw.cpu[0].vme_cycles.load();
    const uint64_t t0 = sim_now_ns();
    int16_t blk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    int16_t dst[24] = {};
    int bad = 0;
    bad += x_vote16(5, 1, 1) != 0;
    bad += x_vote32(5, 1, 1, 0) != 0;
    bad += xs_vote16(5, 1) != 0;
    bad += xs_vote32(5, 1) != 0;
    bad += x_vstat(5, 1, 1) != 0;
    bad += clk_xvstat(5) != 0;
    bad += x_mid16(5, 1) != 0;
    bad += dx_vote16(5, 0, 1) != 0;
    bad += dx_vote32(5, 0, 1) != 0;
    bad += x_voteblk(blk, 16, 0, 1, 1, 1, 0) != 0;
    x_midblk(blk, 16, 1);
    dx_voteblk(blk, 16, 1, 1);
    bad += dx_voteABCblk(blk, 4, 4, 4, 1) != 0;
    bad += dx_voteABCblkMult(blk, dst, 16, 16, 16, 1, 0) != 0;
    bad += rendezvou(1, 0) != 0;
    for (int i = 0; i < 8; ++i) bad += blk[i] != i + 1;
    for (int i = 0; i < 24; ++i) bad += dst[i] != 0;
    bad += xchng_seq != 9;
    bad += hw.cpu[0].vme_cycles.load() != cycles0;
    bad += sim_now_ns() != t0;
    // Blocks larger than one exchange carries are refused, untouched, without any exchange.
    cpusgood = 1;
    static int16_t big[700];
    for (int i = 0; i < 700; ++i) big[i] = static_cast<int16_t>(i);
    x_midblk(big, 1204, 1);
    dx_voteblk(big, 1204, 0, 1);
    dx_voteABCblk(big, 400, 400, 404, 1);
    for (int i = 0; i < 700; ++i) bad += big[i] != i;
    bad += xchng_seq != 9;
    bad += hw.cpu[0].vme_cycles.load() != cycles0;
    return bad;
}

TEST(NoGoodCpu, EveryVoterReturnsAtOnceWithoutTouchingTheMemories) {
    SimLocalCpu cpu;
    EXPECT_EQ(cpu.run(zero_program), 0);
}

}  // namespace
