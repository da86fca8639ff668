// The 5 ms clock routines and the tick alignment of the three CPUs.
//
// While the application runs, the board's clock interrupt calls RgSchedDoRun: it does the
// per-tick hardware duties and releases "MasterClockProcess", which runs the rate-group
// scheduler once per tick. Each CPU counts the interrupt-locked sections it enters between two
// ticks (intseq, kept by the TMR lock bracket) and publishes the count; at each tick it
// compares its count with its neighbours' and, when it is behind, defers the release until its
// own count reaches theirs: the deferred tick is finished at the end of that section
// (restoreTMR) or at the next task switch (RgSchedHook).
//
// From its clock interrupt until its tick vote each CPU shows that it has latched the tick. A
// CPU whose neighbour shows it while its own interrupt has not come yet enters no new counted
// section until it has (see tmr_lock.h): otherwise its count would run on past the point where
// the neighbour takes the tick, the neighbour's tick vote would meet one of its exchanges, and
// the three would leave that tick at different counts. It still catches up with its other
// neighbour, not latched either, when that one has counted further: those sections were
// entered before the tick latched, and the latched neighbour takes its tick at the higher count.
// (Held back, it would come to the exchange the other two already wait in as late as the
// latched one's tick was early.)
#include <cstdio>

#include "runtime/platform/app_event.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/tmr_lock.h"
#include "runtime/tmr/cpu_fail.h"
#include "runtime/tmr/dp_access.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/rendezvous.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/taskload.h"
#include "runtime/tmr/vote.h"

int32_t sysclock_ticks = 0;
int32_t ll_tick_count = 0;
int32_t kzspl_sysclock_ticks = 0;
int16_t broadcast_key = 0;
int16_t key = 1802;
int16_t ResyncBcVal = 0;
int32_t PQN_PInt[10] = {};
int32_t PQN_HookDebug = 0;
int32_t LeftHamStatFault = 0;
int32_t RightHamStatFault = 0;
int32_t debug_hamming_kl = 0;
int32_t debug_hamming_kr = 0;
int32_t MFTFirstError = 1;
int32_t _RTN_AFailCount = 0, _RTN_BFailCount = 0, _RTN_CFailCount = 0;
int32_t _RTN_AFail = 0, _RTN_BFail = 0, _RTN_CFail = 0;
int32_t tempDelay = 0;
int32_t fCheck[2] = {};

namespace {

constexpr uint32_t kRegVmeState = 0x8080F010u;   // bit 0x20: the sync line
constexpr uint32_t kRegCsr = 0x8080F020u;
constexpr uint16_t kSyncLine = 0x20;
constexpr int32_t kClkVoteValue = 0x8866;
constexpr int kDeferLimit = 10;                  // deferrals in a row tolerated beyond this
constexpr uint32_t kAwaitLimit = 2 * 5000 * 132u;  // two tick periods, in timer counts

// This CPU has taken its clock interrupt and not yet finished the tick vote.
bool tick_latched = false;
// When this CPU last finished a tick vote: a neighbour still latched within half a tick of it
// is finishing the same vote, not showing the next tick.
uint32_t tick_done_at = 0;
constexpr uint32_t kHalfTick = 2500 * 132u;

void latch_tick(bool on) {
    tick_latched = on;
    KZIO_vmeWrUint16(dp_loc_broadcast + dpo::kTickLatch, on ? kTickLatched : 0);
}

// Writes the coded count into the own broadcast words and into each good neighbour's memory.
void publish_count(int16_t count) {
    const uint16_t hi = hamming[(count >> 4) & 0xF];
    const uint16_t lo = hamming[count & 0xF];
    KZIO_vmeWrUint16(dp_loc_broadcast + dpo::kIntseqLoOwn, lo);
    KZIO_vmeWrUint16(dp_loc_broadcast + dpo::kIntseqHiOwn, hi);
    if ((cpusgood & (1 << cpuidx[2])) != 0) {
        KZIO_vmeWrUint16(dp_rmt_right + dpo::kIntseqLoNb, lo);
        KZIO_vmeWrUint16(dp_rmt_right + dpo::kIntseqHiNb, hi);
    }
    if ((cpusgood & (1 << cpuidx[0])) != 0) {
        KZIO_vmeWrUint16(dp_rmt_left + dpo::kIntseqLoNb, lo);
        KZIO_vmeWrUint16(dp_rmt_left + dpo::kIntseqHiNb, hi);
    }
}

// A neighbour's count: its own broadcast words first, then the copy it wrote into this CPU's
// memory; 0 when both fail the code check (it can then never force a deferral).
int16_t neighbour_count(uint32_t rmt, uint32_t loc, int32_t& fault, int32_t& both_failed) {
    uint16_t hi = KZIO_vmeRdUint16(rmt + dpo::kIntseqHiOwn);
    uint16_t lo = KZIO_vmeRdUint16(rmt + dpo::kIntseqLoOwn);
    if (ham_valid(hi) && ham_valid(lo)) {
        return static_cast<int16_t>((ham_value(hi) << 4) | ham_value(lo));
    }
    fault = 1;
    hi = KZIO_vmeRdUint16(loc + dpo::kIntseqHiNb);
    lo = KZIO_vmeRdUint16(loc + dpo::kIntseqLoNb);
    if (ham_valid(hi) && ham_valid(lo)) {
        return static_cast<int16_t>((ham_value(hi) << 4) | ham_value(lo));
    }
    ++both_failed;
    return 0;
}

bool shows_latch(uint32_t rmt) { return KZIO_vmeRdUint16(rmt + dpo::kTickLatch) == kTickLatched; }

// The neighbour's own count words show more sections than this CPU has entered.
bool count_ahead(uint32_t rmt) {
    const uint16_t hi = KZIO_vmeRdUint16(rmt + dpo::kIntseqHiOwn);
    const uint16_t lo = KZIO_vmeRdUint16(rmt + dpo::kIntseqLoOwn);
    if (!ham_valid(hi) || !ham_valid(lo)) return false;
    return !tick_count_at_least(intseq, static_cast<int16_t>((ham_value(hi) << 4) | ham_value(lo)));
}

// A neighbour still in this CPU's good mask shows a latched tick that this CPU has not taken,
// and its other neighbour, if it has not latched, has counted no further than this CPU. (The
// CPUs leave a rendezvous a poll or so apart, and an early tick may fall between their entries
// into the next section.)
bool behind_tick() {
    if (tick_latched || tmrio::since(tick_done_at) < kHalfTick) return false;
    const bool left = left_good() && shows_latch(dp_rmt_left);
    const bool right = right_good() && shows_latch(dp_rmt_right);
    if (left == right) return left;   // both have latched, or neither
    const bool other_good = left ? right_good() : left_good();
    return !(other_good && count_ahead(left ? dp_rmt_right : dp_rmt_left));
}

// Spins, interrupts enabled, until this CPU's own interrupt has come (or the neighbour has
// finished its vote without it, or the lock-step has ended); never longer than two ticks.
void await_tick() {
    const uint32_t start = tmrio::now();
    while (CpuInSync == 1 && ApplicationRunning == 1 && behind_tick() && tmrio::since(start) < kAwaitLimit) sim_poll();
}

// The tick vote is over: the count starts again.
void tick_done() {
    intseq = 0;
    latch_tick(false);
    tick_done_at = tmrio::now();
}

void count_rtn_failures() {
    if (++_RTN_AFailCount > 24) _RTN_AFail = 1;
    if (++_RTN_BFailCount > 24) _RTN_BFail = 1;
    if (++_RTN_CFailCount > 24) _RTN_CFail = 1;
}

void resume_scheduler() { KZOS_ResumeProcess(RunMasterClockSched); }

}  // namespace

void tmr_clock_bind() {
    TmrLockLinks links;
    links.publish = publish_count;
    links.finish_tick = FinishClockTick;
    links.behind_tick = behind_tick;
    links.await_tick = await_tick;
    tmr_lock_bind(links);
}

bool tick_count_at_least(int16_t own, int16_t other) {
    const uint8_t o = static_cast<uint8_t>(own & 0xFF);
    const uint8_t n = static_cast<uint8_t>(other & 0xFF);
    // Near the middle of the byte range compare unsigned, near the wrap signed, so that counts
    // that have passed 255 and those that have not compare correctly.
    if (o >= 64 && o <= 191) return o >= n;
    return static_cast<int8_t>(o) >= static_cast<int8_t>(n);
}

int seq_num_tst() {
    KZIO_vmeWrUint16(dp_loc_broadcast + dpo::kUnitStatus, static_cast<uint16_t>(UnitStatus | 1));

    int16_t left = intseq;
    if ((cpusgood & ltog[3]) == ltog[3]) {
        left = neighbour_count(dp_rmt_left, dp_loc_left, LeftHamStatFault, debug_hamming_kl);
    }
    int16_t right = intseq;
    if ((cpusgood & ltog[6]) == ltog[6]) {
        right = neighbour_count(dp_rmt_right, dp_loc_right, RightHamStatFault, debug_hamming_kr);
    }

    if (int_on_q != kIntOnQIdle) {
        // The tick deferred at the previous interrupt was never taken: meet the others and
        // ignore a neighbour that did not come.
            xchng_seq = static_cast<uint8_t>(xchng_seq + 9);
        const int r = rendezvou(660, 0);
        if (r == ltog[3]) right = intseq;
        if (r == ltog[6]) left = intseq;
        int_on_q = kIntOnQIdle;
    }

    if (tick_count_at_least(intseq, left) && tick_count_at_least(intseq, right)) {
        int_on_q = kIntOnQIdle;
        return 1;
    }
    int_on_q = left > right ? left : right;
    return 0;
}

void FinishClockTick() {
    clk_xvstat(kClkVoteValue);
    tick_done();
    int_on_q = kIntOnQIdle;
    ++PQN_PInt[2];
    resume_scheduler();
}

int RgSchedHook(TASK_ID, TASK_ID) {
    ++PQN_HookDebug;
    if (int_on_q != kIntOnQIdle && int_on_q == intseq) {
        int_on_q = kIntOnQIdle;
        FinishClockTick();
    }
    return 0;
}

void mft_broadcast() {
    KZIO_fpgaWrUint16(0x80805554u, 0x5555);
    KZIO_fpgaWrUint16(0x80805554u, 0xAAAA);
    KZIO_fpgaWrUint16(0x8080AAAAu, 0x5555);
    KZIO_fpgaWrUint16(0x8080AAAAu, 0xAAAA);
}

int RgSchedDoRun(int status) {
    broadcast_key = static_cast<int16_t>(broadcast_key + 1);
    if (CpuInSync == 1 && ApplicationRunning == 1) latch_tick(true);

    if ((KZIO_fpgaRdUint16(kRegVmeState) & kSyncLine) == 0) {
        kill_cpu(1 << who_i_am, 998);   // this CPU has lost the sync line
    }
    delay_us(100);
    mft_broadcast();
    seq_num_tst();

    if (status != 0 && MFTFirstError != 0) {
        KZClockHandler(0);
        ApplicationRunning = 0;
        KZClkConnect(RgSchedDoNotRun, 0);
        KZ_CSRWrite(0x0100u, ~(0x4000u | 0x8000u), CsrShadow);
        MFTFirstError = 0;
        const char* text = status == 1   ? "External MFT Tick Error!!"
                           : status == 2 ? "KZFlashLed() was called!!"
                                         : "Unknown System Failure!!";
        SendAppEvent(6, text);
    }

    KZIO_fpgaWrUint16(kRegCsr, *CsrShadow);

    if (CpuInSync != 1 || ApplicationRunning != 1) {
        // Out of lock-step, or not running: the tick is taken at once and no deferral may be
        // left pending, since the bracket is a plain interrupt lock until the application runs
        // (a CPU whose tick falls just before its start completes would otherwise finish a
        // stale deferral alone, in a clock-tick vote no other CPU joins).
        intseq = 0;
        int_on_q = kIntOnQIdle;
        if (tick_latched) latch_tick(false);
        resume_scheduler();
    } else if (int_on_q == kIntOnQIdle) {
        clk_xvstat(kClkVoteValue);
        tick_done();
        IncrementUnitHeartBeat();
        resume_scheduler();
        ++PQN_PInt[0];
        PQN_PInt[1] = 0;
    } else {
        // Deferred: FinishClockTick resumes the scheduler when the count is reached.
        if (PQN_PInt[1] > kDeferLimit) _Slip_Error(100);
        ++PQN_PInt[1];
    }

    count_rtn_failures();
    return 0;
}

int RgSchedDoNotRun(int) {
    intseq = 0;
    if (tick_latched) latch_tick(false);
    KZClockHandler(0);
    UpdateClockTime();
    mft_broadcast();
    key = 1802;
    count_rtn_failures();
    return 0;
}

int MFTStatus(int32_t verbose) { return KZMFTStatus(verbose); }
