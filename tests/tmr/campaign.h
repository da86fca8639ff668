// Seeded fault campaigns over the three-CPU chassis, shared by the campaign test and the
// campaign benchmark (bench/campaign): a fault schedule as data (written by hand or drawn from
// one seed), the CPU program that publishes what the checker needs, the checker of the
// lock-step invariants called after every tick, and the runner that plays a schedule on the
// default configuration and then requires convergence.
//
// A run is repeatable bit for bit: the chassis runs its CPUs in turns in test pace with a
// fixed calendar on network addresses of the process's own, and every decision of the runner
// depends only on the seed and on what the CPUs published. Every failure text ends with the seed and the schedule.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "app/framework/appdata.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/fault_rows.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/tmr/cpu_fail.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "tests/platform/pace_fixture.h"
#include "tests/platform/three_cpus.h"

namespace campaign {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;
constexpr uint64_t kTick = 5 * kMs;

// ---- the fault schedule ----

// The chassis's fault switches (runtime/platform/fault_rows.h). A row's `at_ns` counts from the
// moment the three CPUs have started; a fault is held for `hold_ns` (kill: the time the CPU
// stays down; restart: none), then cleared.
using enum ChassisFault;
using Row = ChassisFaultRow;

constexpr int kMaxRows = 3;

struct Schedule {
    const char* name = "";   // a named scenario, or "" when drawn from the seed
    uint64_t seed = 0;
    uint64_t run_ns = 0;     // injection phase; then the quiet phase until convergence
    // Rows begin at their times even while an earlier fault is in progress (two CPUs faulted
    // at once). A CPU a fault left out is repaired as usual, unless two CPUs were out at once:
    // then the one left stays in the safe state, nothing is repaired, and the run ends after
    // run_ns.
    bool overlap = false;
    // The checker's own test: the rows are judged as written but not applied, so that the run
    // breaks what the checker expects of them (the CPUs keep a CPU the schedule makes late).
    bool judged_only = false;
    int n = 0;
    Row row[kMaxRows] = {};
};

// Bounds, in virtual time. A restarted CPU rejoins (back in every good mask, running) within
// kRejoinBound; the two others remove a CPU a fault stopped within kRemovalTicks; a CPU left
// alone is in the safe state within kSafeTicks; a CPU whose fault has ended and who is still
// out after kGrace is restarted (the operator's repair).
constexpr uint64_t kRejoinBound = 15 * kSec;
constexpr int kRemovalTicks = 40;
constexpr int kSafeTicks = 40;
constexpr uint64_t kGrace = 1 * kSec;
constexpr uint64_t kConvergeBound = kRejoinBound + kGrace + 2 * kSec;
constexpr uint16_t kCsrOutputs = 0x8000;      // CSR bit: the outputs are driven
// A live CPU's root task passes at least this often once started (it runs below everything,
// so the copy of a resynchronisation may hold it off for a second or so).
constexpr uint64_t kHangBound = 5 * kSec;
// The runner's own watchdog, in host time: a chassis whose clock stops (a CPU that never
// becomes quiescent) would hold the run for ever; the run ends with the seed instead.
constexpr auto kStallWall = std::chrono::seconds(120);

inline const char kLetter[] = "ABC";

inline std::string describe(const Schedule& s) {
    std::string out = "seed " + std::to_string(s.seed);
    if (s.name[0] != '\0') out += std::string(" (") + s.name + ")";
    if (s.overlap) out += ", overlapping";
    char buf[160];
    std::snprintf(buf, sizeof buf, ", %.3f s:", static_cast<double>(s.run_ns) / 1e9);
    out += buf;
    for (int i = 0; i < s.n; ++i) {
        const Row& r = s.row[i];
        std::snprintf(buf, sizeof buf, " {%.3f s, %c, %s %lld, hold %.3f s}", static_cast<double>(r.at_ns) / 1e9,
                      kLetter[r.cpu], chassis_fault_name(r.fault), static_cast<long long>(r.value),
                      static_cast<double>(r.hold_ns) / 1e9);
        out += buf;
    }
    return out;
}

// splitmix64: one 64-bit state, the same numbers on every host.
struct Rng {
    uint64_t s;
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint64_t below(uint64_t n) { return n == 0 ? 0 : next() % n; }
    uint64_t range(uint64_t lo, uint64_t hi) { return lo + below(hi - lo + 1); }
};

// One to three single faults, each in the first half of a slot of its own. The runner begins a
// fault no earlier than its time and only once the three CPUs are back from the one before, so
// one CPU is faulted at a time. The seed draws the weight of each fault kind, the number of
// faults, their CPUs, times, holds and arguments.
inline Schedule draw(uint64_t seed, uint64_t run_ns, int max_faults = kMaxRows) {
    Schedule s;
    s.seed = seed;
    s.run_ns = run_ns;
    Rng rng{seed};
    int weight[kChassisFaultKinds];
    int total = 0;
    for (int& w : weight) total += (w = static_cast<int>(rng.below(4)));
    if (total == 0) total = weight[rng.below(kChassisFaultKinds)] = 1;
    const int n = 1 + static_cast<int>(rng.below(static_cast<uint64_t>(max_faults)));
    const uint64_t slot = run_ns / static_cast<uint64_t>(n);
    for (int i = 0; i < n; ++i) {
        Row& r = s.row[i];
        int pick = static_cast<int>(rng.below(static_cast<uint64_t>(total)));
        int kind = 0;
        while (pick >= weight[kind]) pick -= weight[kind++];
        r.fault = static_cast<ChassisFault>(kind);
        r.cpu = static_cast<int>(rng.below(3));
        // Anywhere on the tick grid or between.
        r.at_ns = static_cast<uint64_t>(i) * slot + 500 * kMs + rng.below(slot / 2);
        switch (r.fault) {
        case Kill: r.hold_ns = rng.range(10, 2000) * kMs; break;
        case Freeze: r.hold_ns = rng.range(1, 500) * kMs; break;
        case Restart: r.hold_ns = 0; break;
        case Skew:
            r.value = static_cast<int64_t>(rng.range(5, 400)) * 1000 * (rng.below(2) ? 1 : -1);
            r.hold_ns = rng.range(10, 3000) * kMs;
            break;
        case TickStatus:
            r.value = static_cast<int64_t>(rng.range(1, 3));
            r.hold_ns = rng.range(1, 20) * kTick;
            break;
        case SyncLoss: r.hold_ns = rng.range(1, 500) * kMs; break;
        case Differ:
            r.value = static_cast<int64_t>(rng.range(1, 0xFFFF));
            r.hold_ns = rng.range(10, 3000) * kMs;
            break;
        default: break;
        }
    }
    s.n = n;
    return s;
}

// Where a skew and a freeze begin to remove a CPU: the others wait for a late CPU at each
// rendezvous for about a millisecond before they remove it. A skew or freeze up to the kept
// bound never removes anyone; a skew from the removal bound on always removes the skewed CPU,
// and so does a freeze (a whole tick and more: a short one may fall where nobody waits for the
// CPU). Between the bounds either may happen and the checker judges neither.
// The skew bounds differ by side, and are measured (a skew held 400 ms from onsets across the
// tick, in 10 us steps from 0.5 to 2.4 ms on either side, on each CPU; the early kept bound also
// held 3 s): a CPU whose ticks fall late is removed once the others' wait at a rendezvous runs
// out (kept to +1.01 ms, +1.02 ms removed on one CPU of three, from +1.03 ms on every one); one
// whose ticks fall early waits for the others itself and is removed within kRemovalTicks only
// from a far larger skew (kept to -2.04 ms over 400 ms, from -2.07 ms removed on every CPU),
// though from -1.65 ms a longer hold may remove it (kept to -1.64 ms over 3 s). No skew removed
// any CPU but the skewed one (nor did the wait band below, in 1 us steps held 3 s). These are
// the bounds the README quotes.
constexpr int64_t kSkewRemovesEarly = -2'100'000;
constexpr int64_t kSkewKeptEarly = -1'600'000;
constexpr int64_t kSkewKeptLate = 1'000'000;
constexpr int64_t kSkewRemovesLate = 1'030'000;
constexpr int64_t kSkewMax = 2'400'000;   // the largest skew drawn, either side
// Just past the millisecond the others wait at a rendezvous for a third CPU: an early tick
// there once fell between two punctual CPUs' entries into the section before an exchange and
// held the one behind back for as long as the tick was early, and the other two removed it
// (seed 14228). Half the early skews the CPUs ride through are drawn from this band.
constexpr int64_t kSkewWaitBandFrom = -1'050'000;
constexpr int64_t kSkewWaitBandTo = -1'020'000;
static_assert(kSkewWaitBandFrom >= kSkewKeptEarly);
constexpr int64_t kSkewSmall = 600'000;   // the largest ridden-through skew of a pair, either side
constexpr uint64_t kFreezeKept = 600'000;
constexpr uint64_t kFreezeRemoves = 2 * kTick;
// A CPU reads its sync line once per tick, in its clock routine: a loss shorter than a tick may
// fall between two reads and go unseen, so only one held over two ticks (a read falls inside
// even when an interrupt lock holds the tick off for a while) always removes the CPU; a shorter
// one may remove it or not, and the checker judges neither.
constexpr uint64_t kSyncLossRemoves = 2 * kTick;

// The kept and the removal bound of a skew on the side of `late` (ticks later: positive).
constexpr int64_t skew_kept(bool late) { return late ? kSkewKeptLate : -kSkewKeptEarly; }
constexpr int64_t skew_removes(bool late) { return late ? kSkewRemovesLate : -kSkewRemovesEarly; }

// A fault the CPUs ride through: nobody is removed for it.
inline bool keeps(const Row& r) {
    return (r.fault == Freeze && r.hold_ns <= kFreezeKept) ||
           (r.fault == Skew && r.value >= kSkewKeptEarly && r.value <= kSkewKeptLate) || r.fault == Differ;
}
// A fault that stops the CPU for the others: both remove it.
inline bool stops(const Row& r) {
    return r.fault == Kill || r.fault == Restart || r.fault == TickStatus ||
           (r.fault == SyncLoss && r.hold_ns >= kSyncLossRemoves) ||
           (r.fault == Freeze && r.hold_ns >= kFreezeRemoves) ||
           (r.fault == Skew && (r.value <= kSkewRemovesEarly || r.value >= kSkewRemovesLate));
}

// The wide draw: skews over the whole range (one in three between the bounds, half the early
// ones below them in the rendezvous-wait band), freezes on both sides of the removal bounds,
// and one schedule in three a pair of overlapping faults on two CPUs, the second begun while
// the first is in progress (a restart rejoining, a CPU down or frozen): the second is either
// one the CPUs ride through, or one that stops a second CPU, so that the third is left alone.
inline Schedule draw_wide(uint64_t seed, uint64_t run_ns, int max_faults = kMaxRows) {
    Rng rng{seed ^ 0x5EEDull << 40};
    // One skew in three falls between the bounds, drawn apart so that the other rows of a seed
    // stay as they were.
    Rng band{seed ^ 0xBA31ull << 40};
    Rng wait{seed ^ 0x3A17ull << 40};   // the same for the rendezvous-wait band
    if (rng.below(3) != 0) {
        Schedule s = draw(seed, run_ns, max_faults);
        for (int i = 0; i < s.n; ++i) {
            Row& r = s.row[i];
            const bool above = rng.below(2) != 0;
            if (r.fault == Freeze) {
                r.hold_ns = above ? rng.range(kFreezeRemoves / 1000, 3'000'000) * 1000
                                  : rng.range(20, kFreezeKept / 1000) * 1000;
            } else if (r.fault == Skew) {
                const bool late = rng.below(2) != 0;
                const int64_t size =
                    above ? static_cast<int64_t>(rng.range(skew_removes(late) / 1000, kSkewMax / 1000))
                          : static_cast<int64_t>(rng.range(5, skew_kept(late) / 1000));
                r.value = size * 1000 * (late ? 1 : -1);
                if (!late && !above && wait.below(2) == 0)
                    r.value = -static_cast<int64_t>(wait.range(-kSkewWaitBandTo / 1000, -kSkewWaitBandFrom / 1000)) * 1000;
                if (band.below(3) == 0) {
                    const int64_t mid = static_cast<int64_t>(
                        band.range(skew_kept(late) / 1000 + 1, skew_removes(late) / 1000 - 1));
                    r.value = (late ? mid : -mid) * 1000;
                }
            }
        }
        return s;
    }
    Schedule s;
    s.seed = seed;
    s.run_ns = run_ns;
    s.overlap = true;
    s.n = 2;
    Row& a = s.row[0];
    Row& b = s.row[1];
    a.cpu = static_cast<int>(rng.below(3));
    b.cpu = (a.cpu + 1 + static_cast<int>(rng.below(2))) % 3;
    a.at_ns = 500 * kMs + rng.below(run_ns / 4);
    // The first: a restart, a kill, or a freeze that removes the CPU.
    uint64_t window = 0;   // how long after the first's onset the second may begin
    switch (rng.below(3)) {
    case 0: a.fault = Restart; window = 4 * kSec; break;
    case 1:
        a.fault = Kill;
        a.hold_ns = rng.range(100, 2000) * kMs;
        window = a.hold_ns;
        break;
    default:
        a.fault = Freeze;
        a.hold_ns = rng.range(kFreezeRemoves / kMs, 2000) * kMs;
        window = a.hold_ns;
        break;
    }
    b.at_ns = a.at_ns + rng.below(window);
    // The second: ridden through (a short freeze, a small skew), or a second CPU stopped (a
    // long freeze, a restart).
    switch (rng.below(4)) {
    case 0:
        b.fault = Freeze;
        b.hold_ns = rng.range(20, kFreezeKept / 1000) * 1000;
        break;
    case 1:
        b.fault = Skew;
        b.value = static_cast<int64_t>(rng.range(5, kSkewSmall / 1000)) * 1000 * (rng.below(2) ? 1 : -1);
        b.hold_ns = rng.range(10, 3000) * kMs;
        break;
    case 2:
        b.fault = Freeze;
        b.hold_ns = rng.range(kFreezeRemoves / kMs, 2000) * kMs;
        break;
    default: b.fault = Restart; break;
    }
    return s;
}

// A row's class for the campaign's table: its kind, which side of the removal bound a freeze
// or skew falls, and for a pair whether it came first or second.
inline std::string row_class(const Schedule& s, int i) {
    const Row& r = s.row[i];
    std::string out = s.overlap ? (i == 0 ? "pair 1st " : "pair 2nd ") : "";
    out += chassis_fault_name(r.fault);
    if (r.fault == Freeze || r.fault == Skew) out += keeps(r) ? " kept" : stops(r) ? " removes" : " between";
    return out;
}

// ---- the CPU program: publishes into the mailbox at every pass of the root task ----

enum : int {
    kLife = 0,    // lives of this CPU process (the mailbox survives a restart)
    kStarted,     // tRGStart returned, in this life
    kResult,      // its result
    kPickup,      // IAmAPickupCPU when tRGStart returned
    kGood,        // cpusgood
    kRunning,     // ApplicationRunning
    kInSync,      // CpuInSync
    kCsr,         // the CSR shadow
    kBeat,        // passes of the root task, in this life
    kCause,       // bit i: this CPU's removal record of CPU i is set (kill_cpu wrote it);
                  // bit 3: its record of "no two CPUs remain"
    kTickNow,     // the shared tick count of the last pass
    kRing = 16,   // kRingLen triples (shared tick + 1, section hash, flags)
};
constexpr int kRingLen = 16;
// Flags of a ring entry: the good mask in bits 0-2, running 8, in sync 9.
constexpr int32_t kFlagRunning = 0x100;
constexpr int32_t kFlagInSync = 0x200;

// The tick count the CPUs share, also across a rejoin: the groups' pass counters lie in the
// section the pickup receives. The 5 ms group's counter gives the tick modulo 256, the 160 ms
// group's the rest (unique over some 40 s, far more than the ring spans).
inline int32_t shared_tick() { return (jv_R160_watchdog << 8) | jv_R5_watchdog; }

inline int program(int) {
    volatile int32_t* mb = sim_mailbox().word;
    mb[kLife] = mb[kLife] + 1;
    mb[kStarted] = 0;
    mb[kBeat] = 0;
    for (int i = kRing; i < kRing + 3 * kRingLen; ++i) mb[i] = 0;
    os_image_install(nullptr);
    mb[kResult] = tRGStart();
    mb[kPickup] = IAmAPickupCPU;
    mb[kStarted] = 1;
    int32_t last = -1;
    int slot = 0;
    for (;;) {
        // The root task runs below every rate group: the section is between passes here.
        const int key = intLock();
        const int32_t t = shared_tick();
        mb[kGood] = cpusgood;
        mb[kRunning] = ApplicationRunning;
        mb[kInSync] = CpuInSync;
        mb[kCsr] = *CsrShadow;
        int32_t cause = 0;
        for (int c = 0; c < 3; ++c) cause |= KZDB_tmrFailCause[3 + 2 * c] != 0 ? 1 << c : 0;
        cause |= KZDB_tmrFailCause[9] != 0 ? 8 : 0;   // no two CPUs remained
        mb[kCause] = cause;
        mb[kTickNow] = t;
        if (t != last) {
            last = t;
            volatile int32_t* e = mb + kRing + 3 * slot;
            e[0] = 0;
            e[1] = static_cast<int32_t>(pace::section_hash());
            e[2] = (cpusgood & 7) | (ApplicationRunning == 1 ? kFlagRunning : 0) | (CpuInSync == 1 ? kFlagInSync : 0);
            e[0] = t + 1;
            slot = (slot + 1) % kRingLen;
        }
        mb[kBeat] = mb[kBeat] + 1;
        intUnlock(key);
        taskDelay(1);
    }
}

// ---- the runner and the checker ----

struct KindCount {
    int injected = 0, survived = 0, failed = 0;
};

struct Outcome {
    bool ok = true;
    std::string why;          // the first broken invariant, ending with the seed and schedule
    uint64_t digest = 0;      // every hash and mask the checker saw, folded: a replay gives the same
    uint64_t virtual_ns = 0;
    int compared = 0;         // ticks whose hashes were compared between two or three CPUs
    int removals = 0;         // removals seen (a CPU leaving another's good mask)
    int rejoins = 0;
    int alone_safe = 0;       // checks that found a CPU left alone in the safe state
    KindCount kind[kChassisFaultKinds];
    int row_result[kMaxRows] = {};   // per row: 0 not begun, 1 survived, 2 failed
    bool lost_two = false;    // two CPUs were out at once: the one left went to the safe state
};

class Runner {
public:
    explicit Runner(const Schedule& s) : s_(s) {}

    Outcome run() {
        // Addresses of this process alone: on the default ones the program's fixed ports meet
        // any other chassis on the machine, and what its links reach would differ run to run.
        ThreeCpus cpus(program, {.calendar_epoch_ns = 1'765'000'000'000'000'000, .own_addresses = true});
        Chassis& ch = cpus.ch;
        ch_ = &ch;
        std::thread dog([this] { watch(); });
        ch.start();
        if (!ch.run_until([&] { steps_.fetch_add(1); return all_back(); }, 30 * kSec))
            fail("the three CPUs did not start together");
        t0_ = ch.now_ns();
        for (int c = 0; c < 3; ++c) {
            prev_good_[c] = 7;
            last_beat_[c] = w(c)[kBeat];
            beat_at_[c] = t0_;
        }
        int next = 0;
        const uint64_t end = t0_ + s_.run_ns;
        while (out_.ok && (ch.now_ns() < end || (!lost_two_ && (any_live() || next < s_.n)))) {
            const uint64_t now = ch.now_ns() - t0_;
            while ((!any_live() || s_.overlap) && next < s_.n && now >= s_.row[next].at_ns) begin(next++);
            for (int i = 0; i < next; ++i) {
                if (live_[i].on) drive(i);
            }
            // A step ends early where a fault begins or ends, so that both fall where drawn.
            uint64_t step = kTick;
            if ((!any_live() || s_.overlap) && next < s_.n) step = std::min(step, t0_ + s_.row[next].at_ns - ch.now_ns());
            for (int i = 0; i < next; ++i) {
                const Live& l = live_[i];
                if (l.on && l.phase == 0 && l.onset + s_.row[i].hold_ns > ch.now_ns())
                    step = std::min(step, l.onset + s_.row[i].hold_ns - ch.now_ns());
            }
            ch.run_for_ns(step);
            steps_.fetch_add(1);
            if (clock_stopped()) break;
            check();
        }
        // Quiet phase: every CPU back, masks full, hashes equal at a tick after the last fault.
        if (out_.ok && !lost_two_) {
            const int before = out_.compared;
            const uint64_t give_up = ch.now_ns() + kConvergeBound;
            while (out_.ok && !(all_back() && out_.compared >= before + 3 && full_compare_)) {
                if (ch.now_ns() >= give_up) {
                    fail("no convergence within " + secs(kConvergeBound) + ": " + state());
                    break;
                }
                full_compare_ = false;
                ch.run_for_ns(kTick);
                steps_.fetch_add(1);
                if (clock_stopped()) break;
                check();
            }
        }
        out_.virtual_ns = ch.now_ns();
        // The fault in progress (or the last one) when the run failed is the failed one; those
        // before it survived.
        for (int i = 0; i < next; ++i) {
            KindCount& k = out_.kind[static_cast<int>(s_.row[i].fault)];
            ++k.injected;
            if (!out_.ok && i == failed_row_) {
                ++k.failed;
                out_.row_result[i] = 2;
            } else if (out_.ok || i < failed_row_) {
                ++k.survived;
                out_.row_result[i] = 1;
            }
        }
        out_.lost_two = lost_two_;
        {
            std::lock_guard<std::mutex> g(dog_mu_);
            finished_ = true;
        }
        dog_cv_.notify_all();
        dog.join();
        ch_ = nullptr;
        return out_;
    }

private:
    // Ends the process, seed and schedule printed, when no 5 ms step completes for kStallWall
    // (the start included).
    void watch() {
        std::unique_lock<std::mutex> g(dog_mu_);
        uint64_t seen = steps_.load();
        while (!dog_cv_.wait_for(g, kStallWall, [this] { return finished_; })) {
            const uint64_t now = steps_.load();
            if (now != seen) {
                seen = now;
                continue;
            }
            std::printf("seed %llu: FAILED: the chassis clock stopped (no 5 ms step within %lld s of host time)\n"
                        "  replay: %s\n",
                        static_cast<unsigned long long>(s_.seed), static_cast<long long>(kStallWall.count()),
                        describe(s_).c_str());
            std::fflush(stdout);
            _exit(3);
        }
    }

    // The chassis's watchdog found the clock stopped (its report is on the console).
    bool clock_stopped() {
        if (!ch_->clock_stopped()) return false;
        fail("the chassis clock stopped (the chassis's report above): " + state());
        return true;
    }

    volatile int32_t* w(int c) { return ch_->mailbox(c).word; }
    std::string secs(uint64_t ns) {
        char b[32];
        std::snprintf(b, sizeof b, "%.3f s", static_cast<double>(ns) / 1e9);
        return b;
    }
    std::string state() {
        std::string out;
        char b[160];
        for (int c = 0; c < 3; ++c) {
            std::snprintf(b, sizeof b, "%s%c: alive %d life %d started %d result %d good %d running %d sync %d",
                          c ? "; " : "", kLetter[c], ch_->cpu_alive(c) ? 1 : 0, w(c)[kLife], w(c)[kStarted],
                          w(c)[kResult], w(c)[kGood], w(c)[kRunning], w(c)[kInSync]);
            out += b;
        }
        return out;
    }
    void fail(const std::string& what) {
        if (!out_.ok) return;
        out_.ok = false;
        failed_row_ = last_row_;
        for (int i = 0; i < kMaxRows; ++i) {
            if (live_[i].on) failed_row_ = i;
        }
        out_.why = "at " + secs(ch_->now_ns() - t0_) + ": " + what + "\n  replay: " + describe(s_);
    }

    // Every CPU in this life started, running in lock-step, each in every good mask.
    bool all_back() {
        for (int c = 0; c < 3; ++c) {
            if (!ch_->cpu_alive(c) || !w(c)[kStarted] || w(c)[kGood] != 7 || w(c)[kRunning] != 1 ||
                w(c)[kInSync] != 1)
                return false;
        }
        return true;
    }
    // CPU c started in this life, running in lock-step, and in the good mask of each other CPU
    // that runs.
    bool back(int c) {
        if (!ch_->cpu_alive(c) || !w(c)[kStarted] || w(c)[kRunning] != 1 || w(c)[kInSync] != 1) return false;
        for (int o = 0; o < 3; ++o) {
            if (o != c && ch_->cpu_alive(o) && w(o)[kStarted] && w(o)[kRunning] == 1 && (w(o)[kGood] & (1 << c)) == 0)
                return false;
        }
        return true;
    }
    // CPU c is out: dead, not running, or missing from another live CPU's good mask. The mask
    // of a CPU started again and not yet back does not count: until it has picked up the
    // running ones' state it is its own (0 while it waits, or the last life's), and a healthy
    // partner restarted for it would leave the third alone. Nor does the mask of a CPU that the
    // third CPU, running in lock-step, has removed: one removed while frozen finds itself alone
    // when it thaws and stops with a mask that names nobody, while the other two run on
    // together; restarting a healthy one of them for that mask would leave the third alone. (A
    // CPU that stopped because both its partners went silent was removed by nobody: its mask
    // still tells that they are out.)
    bool out(int c) {
        if (!ch_->cpu_alive(c) || !w(c)[kStarted] || w(c)[kRunning] != 1) return true;
        for (int o = 0; o < 3; ++o) {
            if (o == c || !ch_->cpu_alive(o) || rejoining_[o] || removed_by_third(o, c)) continue;
            if ((w(o)[kGood] & (1 << c)) == 0) return true;
        }
        return false;
    }
    // The CPU that is neither o nor c runs in lock-step (in its own good mask) without o.
    bool removed_by_third(int o, int c) {
        const int p = 3 - o - c;
        return ch_->cpu_alive(p) && !rejoining_[p] && w(p)[kStarted] && w(p)[kRunning] == 1 &&
               (w(p)[kGood] & (1 << p)) != 0 && (w(p)[kGood] & (1 << o)) == 0;
    }

    // The words of the old life that must not count for the new one before its program clears
    // them.
    static constexpr MailboxWords kRestartWords[] = {{kStarted, 1, 0}, {kBeat, 1, 0}, {kRing, 3 * kRingLen, 0}};

    void restart(int c) {
        // Its inputs are put back once the old life can no longer read them.
        if (ch_->cpu_alive(c)) ch_->kill_cpu_process(c);
        done_n_[c] = 0;
        chassis_inputs_as_neighbour(*ch_, c);
        ch_->restart_cpu(c, kRestartWords);
        restarted_at_[c] = ch_->now_ns();
        // It can pick up only from two others running in lock-step.
        const int o1 = (c + 1) % 3, o2 = (c + 2) % 3;
        pair_at_restart_[c] = !out(o1) && !out(o2) && !lost_two_;
        // A CPU restarted earlier and not yet started has lost the pair it was to pick up from:
        // it starts cold, with this one (the only way back for both).
        for (int o = 0; o < 3; ++o) {
            if (o != c && rejoining_[o] && !w(o)[kStarted]) pair_at_restart_[o] = false;
        }
        rejoining_[c] = true;
        killed_[c] = false;
        frozen_[c] = false;
        started_seen_[c] = false;
    }

    void begin(int i) {
        const Row& r = s_.row[i];
        last_row_ = i;
        live_[i] = Live{true, 0, false, ch_->now_ns(), 0};
        const int c = r.cpu;
        if (s_.judged_only) return;
        chassis_fault_begin(*ch_, r, [this](int cpu) { restart(cpu); });
        switch (r.fault) {
        case Kill: killed_[c] = true; break;
        case Freeze: frozen_[c] = true; break;
        case Restart: live_[i].repaired = true; break;
        default: break;
        }
    }

    // A fault in progress: its end, the repair of a CPU it left out, and its rejoin. Once two
    // CPUs were out at once nothing changes any more: the one left holds the safe state.
    void drive(int i) {
        const Row& r = s_.row[i];
        Live& l = live_[i];
        const int c = r.cpu;
        const uint64_t now = ch_->now_ns();
        if (lost_two_) return;
        if (l.phase == 0 && now >= l.onset + r.hold_ns) {
            chassis_fault_end(*ch_, r, [this](int cpu) { restart(cpu); });
            switch (r.fault) {
            case Kill: l.repaired = true; break;
            case Freeze: frozen_[c] = false; beat_at_[c] = now; break;
            default: break;
            }
            l.phase = 1;
            l.cleared = now;
        }
        // The repair waits while another fault is in progress on the same CPU.
        bool other_on_c = false;
        for (int j = 0; j < kMaxRows; ++j) other_on_c |= j != i && live_[j].on && live_[j].phase == 0 && s_.row[j].cpu == c;
        if (l.phase == 1 && !l.repaired && !other_on_c && now >= l.cleared + kGrace && out(c)) {
            restart(c);
            l.repaired = true;
        }
        // One fault at a time: back when all three are. Overlapping: back when this CPU is,
        // whatever the other fault still holds.
        if (l.phase == 1 && now >= l.cleared + kGrace && (s_.overlap ? back(c) : all_back())) {
            l.on = false;
            rejoining_[c] = false;
            return;
        }
        const uint64_t since = l.repaired ? restarted_at_[c] : l.cleared + kGrace;
        if (l.phase == 1 && now > since + kRejoinBound) {
            fail(std::string("CPU ") + kLetter[c] + " not back within " + secs(kRejoinBound) + " of its " +
                 (l.repaired ? "restart" : "fault's end") + ": " + state());
        }
    }
    bool any_live() const {
        for (const Live& l : live_) {
            if (l.on) return true;
        }
        return false;
    }
    // A fault in progress on CPU c that may take it out (its end and rejoin included); a fault
    // the CPUs ride through does not count.
    bool touched(int c) const {
        for (int i = 0; i < kMaxRows; ++i) {
            if (live_[i].on && s_.row[i].cpu == c && !keeps(s_.row[i])) return true;
        }
        return false;
    }

    void fold(uint64_t v) { out_.digest = (out_.digest ^ v) * 0x100000001B3ull; }

    // The invariants, after every tick.
    void check() {
        const uint64_t now = ch_->now_ns();
        for (int c = 0; c < 3; ++c) {
            // No CPU process ends but by a kill of the schedule (a crash, an abort, a sanitizer
            // report all end it).
            if (!killed_[c] && !ch_->cpu_alive(c)) {
                fail(std::string("CPU ") + kLetter[c] + " process ended, code " + std::to_string(ch_->cpu_exit_code(c)));
                return;
            }
            // A CPU started again while the others run joins them as a pickup, through the
            // resynchronisation.
            if (restarted_at_[c] != 0 && pair_at_restart_[c] && w(c)[kStarted] && w(c)[kPickup] != 1) {
                fail(std::string("CPU ") + kLetter[c] + " restarted but did not start as a pickup (result " +
                     std::to_string(w(c)[kResult]) + ")");
                return;
            }
            // No CPU hangs: the root task of a live, thawed CPU keeps passing.
            if (!killed_[c] && !frozen_[c] && w(c)[kStarted]) {
                const int32_t beat = w(c)[kBeat];
                if (!started_seen_[c]) {
                    started_seen_[c] = true;
                    beat_at_[c] = now;
                    last_beat_[c] = beat;
                } else if (beat != last_beat_[c]) {
                    last_beat_[c] = beat;
                    beat_at_[c] = now;
                } else if (now > beat_at_[c] + kHangBound) {
                    fail(std::string("CPU ") + kLetter[c] + " hangs: its root task has not passed for " +
                         secs(now - beat_at_[c]));
                    return;
                }
            }
        }
        check_masks(now);
        if (out_.ok) compare_hashes();
    }

    void check_masks(uint64_t now) {
        for (int x = 0; x < 3; ++x) {
            if (killed_[x] || frozen_[x] || !ch_->cpu_alive(x) || !w(x)[kStarted]) {
                alone_since_[x] = 0;
                continue;
            }
            const int good = w(x)[kGood] & 7;
            fold(static_cast<uint64_t>(good) << (8 * x));
            if (life_seen_[x] != w(x)[kLife]) {
                // A new life starts from its own view: its mask is what the start gave it.
                life_seen_[x] = w(x)[kLife];
                prev_good_[x] = good;
            }
            const int lost = prev_good_[x] & ~good, gained = good & ~prev_good_[x];
            for (int y = 0; y < 3; ++y) {
                if (lost & (1 << y)) {
                    ++out_.removals;
                    removed_at_[x][y] = now;
                    // Only through the removal path, and only a CPU a fault touched (itself
                    // included: a CPU that finds itself removed leaves its own mask).
                    const int32_t cause = w(x)[kCause];
                    if ((cause & (1 << y)) == 0 && !((cause & 8) && __builtin_popcount(good) < 2)) {
                        fail(std::string(1, kLetter[x]) + " dropped " + kLetter[y] + " from its good mask (" +
                             std::to_string(prev_good_[x]) + " -> " + std::to_string(good) +
                             ") without its removal record");
                        return;
                    }
                    // A CPU left without a partner also leaves its own mask.
                    // A CPU whose two partners both fall silent cannot tell them from a pair
                    // that outvotes it: it may remove itself.
                    const bool both_others = touched((x + 1) % 3) && touched((x + 2) % 3);
                    if (!touched(y) && !touched(x) && !(y == x && (__builtin_popcount(good) < 2 || both_others))) {
                        fail(std::string(1, kLetter[x]) + "'s good mask lost " + kLetter[y] + " (" +
                             std::to_string(prev_good_[x]) + " -> " + std::to_string(good) +
                             "), which no fault that removes a CPU touched");
                        return;
                    }
                }
                if (gained & (1 << y)) {
                    // Only through resynchronisation: the returning CPU was started again and
                    // picked up the running ones' state.
                    if (y != x && !rejoining_[y] && !rejoining_[x]) {
                        fail(std::string(1, kLetter[x]) + " took " + kLetter[y] +
                             " back into its good mask without a resynchronisation");
                        return;
                    }
                    ++out_.rejoins;
                }
            }
            prev_good_[x] = good;
            // Left without two CPUs, this one goes to the safe state: stopped, outputs off.
            const bool alone = (good & ~(1 << x)) == 0 || (good & (1 << x)) == 0 || __builtin_popcount(good) < 2;
            if (!alone) {
                alone_since_[x] = 0;
            } else {
                if (alone_since_[x] == 0) alone_since_[x] = now;
                const bool safe = w(x)[kRunning] == 0 && (w(x)[kCsr] & kCsrOutputs) == 0;
                if (safe) ++out_.alone_safe;
                if (!safe && now > alone_since_[x] + kSafeTicks * kTick) {
                    fail(std::string("CPU ") + kLetter[x] + " runs alone (mask " + std::to_string(good) +
                         ", running " + std::to_string(w(x)[kRunning]) + ", CSR " + std::to_string(w(x)[kCsr]) +
                         ") instead of the safe state");
                    return;
                }
            }
        }
        // A CPU a fault stopped is removed by both others within kRemovalTicks (a frozen
        // other holds the mask it had), whether or not it is back by then.
        for (int i = 0; i < kMaxRows; ++i) {
            const Row& r = s_.row[i];
            const Live& l = live_[i];
            if (!l.on || !stops(r) || l.phase > 1 || removal_checked_[i] || now < l.onset + kRemovalTicks * kTick)
                continue;
            removal_checked_[i] = true;
            for (int o = 0; o < 3; ++o) {
                if (o != r.cpu && !killed_[o] && !frozen_[o] && w(o)[kStarted] && w(o)[kRunning] == 1 &&
                    (w(o)[kGood] & (1 << r.cpu)) != 0 && removed_at_[o][r.cpu] < l.onset) {
                    fail(std::string(1, kLetter[o]) + " still counts " + kLetter[r.cpu] + " good " +
                         std::to_string(kRemovalTicks) + " ticks after its " + chassis_fault_name(r.fault) + ": " +
                         state());
                    return;
                }
            }
        }
        // Two CPUs a fault took out at once: from here the one left must hold the safe state.
        int outs = 0;
        for (int c = 0; c < 3; ++c) outs += touched(c) && out(c) ? 1 : 0;
        if (s_.overlap && outs >= 2) lost_two_ = true;
    }

    // CPUs in each other's good masks, both running in lock-step, hash their sections equal at
    // equal shared ticks.
    void compare_hashes() {
        int32_t tick[3][kRingLen], hash[3][kRingLen], flags[3][kRingLen];
        for (int c = 0; c < 3; ++c) {
            for (int i = 0; i < kRingLen; ++i) {
                const volatile int32_t* e = w(c) + kRing + 3 * i;
                tick[c][i] = e[0];
                hash[c][i] = e[1];
                flags[c][i] = e[2];
            }
        }
        for (int a = 0; a < 3; ++a) {
            if (killed_[a] || frozen_[a]) continue;
            for (int i = 0; i < kRingLen; ++i) {
                const int32_t t = tick[a][i];
                if (t == 0 || seen(a, t)) continue;
                int agree = 1;
                for (int b = a + 1; b < 3; ++b) {
                    if (killed_[b] || frozen_[b]) continue;
                    for (int j = 0; j < kRingLen; ++j) {
                        if (tick[b][j] != t) continue;
                        const int32_t fa = flags[a][i], fb = flags[b][j];
                        const bool mutual = (fa & (1 << b)) && (fb & (1 << a)) && (fa & kFlagRunning) &&
                                            (fb & kFlagRunning) && (fa & kFlagInSync) && (fb & kFlagInSync);
                        if (!mutual) continue;
                        if (hash[a][i] != hash[b][j]) {
                            char buf[200];
                            std::snprintf(buf, sizeof buf,
                                          "section hashes differ at shared tick %d: %c %08x (mask %d), %c %08x (mask %d)",
                                          t - 1, kLetter[a], static_cast<uint32_t>(hash[a][i]), fa & 7, kLetter[b],
                                          static_cast<uint32_t>(hash[b][j]), fb & 7);
                            fail(buf);
                            return;
                        }
                        ++agree;
                    }
                }
                if (agree > 1) {
                    done_[a][done_n_[a]++ % 64] = t;
                    ++out_.compared;
                    fold(static_cast<uint32_t>(hash[a][i]));
                    if (agree == 3) full_compare_ = true;
                }
            }
        }
    }
    // Each shared tick is compared once, from the lowest CPU that holds it with a partner.
    bool seen(int a, int32_t t) const {
        const int n = done_n_[a] < 64 ? done_n_[a] : 64;
        for (int i = 0; i < n; ++i) {
            if (done_[a][i] == t) return true;
        }
        return false;
    }

    Schedule s_;
    Chassis* ch_ = nullptr;
    Outcome out_;
    uint64_t t0_ = 0;
    // A row's fault in progress: phase 0 held, 1 cleared and waiting for the CPU's return.
    struct Live {
        bool on;
        int phase;
        bool repaired;
        uint64_t onset, cleared;
    };
    Live live_[kMaxRows] = {};
    int last_row_ = -1, failed_row_ = -1;
    bool lost_two_ = false;
    bool pair_at_restart_[3] = {};
    bool full_compare_ = false;
    std::atomic<uint64_t> steps_{0};   // 5 ms steps completed, for the watchdog
    std::mutex dog_mu_;
    std::condition_variable dog_cv_;
    bool finished_ = false;
    bool killed_[3] = {}, frozen_[3] = {}, started_seen_[3] = {};
    bool removal_checked_[kMaxRows] = {};
    uint64_t restarted_at_[3] = {};
    bool rejoining_[3] = {};   // started again and not yet back in every mask
    int32_t done_[3][64] = {};   // shared ticks (+ 1) already compared, per CPU
    int done_n_[3] = {};
    int32_t last_beat_[3] = {}, prev_good_[3] = {}, life_seen_[3] = {1, 1, 1};
    uint64_t beat_at_[3] = {}, alone_since_[3] = {};
    uint64_t removed_at_[3][3] = {};   // [x][y]: when x last dropped y from its good mask
};

inline Outcome run(const Schedule& s) { return Runner(s).run(); }

}  // namespace campaign
