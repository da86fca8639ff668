// The chassis: the shared segment, the clock master, the spawner of CPU processes and the
// local CPU of logic tests.
//
// Process tree:  chassis ── spawner ── CPU A, CPU B, CPU C
// The spawner is forked by the Chassis constructor while the chassis process has no thread
// besides its main one, and stays single-threaded: every CPU process (and every restart of
// one) is a fork of it, so all have the same address layout. Each child asks the kernel to
// kill it when its parent dies, so nothing outlives the chassis.
#include "runtime/platform/chassis.h"
#include "runtime/platform/console.h"
#include "runtime/platform/fd_calls.h"

#include <linux/futex.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "runtime/platform/bsp_clock.h"
#include "runtime/platform/held_turns.h"
#include "runtime/platform/sim_segment.h"

namespace sim {

Segment* g_seg = nullptr;
int g_cpu_index = -1;
void (*g_turn_given_hook)(Segment& seg, int cpu) = nullptr;

namespace {

std::string g_disk_root;
const char kCpuLetter[kCpus] = {'A', 'B', 'C'};

uint64_t wall_ns() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// Makes `dir` (and its parents); returns whether it exists afterwards.
bool make_dir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return std::filesystem::is_directory(dir, ec);
}

// A fresh temporary run directory for chassis and local CPUs that were given none.
std::string make_temp_dir() {
    const char* base = getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/kzsim-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    return std::string(buf.data());
}

}  // namespace

namespace {

// A CPU thread that waits for its next turn in test pace spins on its word for a while before
// it sleeps: the turn mostly comes back within tens of microseconds, and a sleep and a wake-up
// cost more (a system call each and a switch of process). Spinning needs processors of its
// own: the CPUs spin where this process may run on four processors or more and the host has
// three of them to spare when the chassis is built, and they stop for a while when the host
// fills up (SpinTally). KZ_SPIN=0 turns it off, KZ_SPIN=<iterations> sets its length.
// In real pace the CPUs spin only where each CPU process and the clock master have a processor
// of their own (real_pace_processors): left to the host scheduler, the processes were packed
// together between ticks, and spinners then delayed the others.
// When the CPUs do not spin, in test pace, the clock master and the CPU processes share the
// processor the chassis was built on (where the host placed it), when the host has four or more,
// or fewer and nothing else to run: the CPUs run one at a time, and a wake-up on the same
// processor is far cheaper than one on an idle one. KZ_PIN=0 leaves them to the host scheduler.
// Host timing only; no result changes.
constexpr int kDefaultSpin = 4000;   // about 30 us of pause instructions

bool four_processors() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) >= 4;
}

int spin_limit() {
    static const int limit = [] {
        if (!four_processors()) return 0;
        const char* e = getenv("KZ_SPIN");
        return e ? std::clamp(atoi(e), 0, 100'000) : kDefaultSpin;
    }();
    return limit;
}

// Whether the host has `more` processors to spare besides what runs now (runnable tasks from
// /proc/loadavg, against the processors this process may run on: a run kept to two of many
// processors has two, however idle the others are).
bool host_has_room(int more) {
    FILE* f = fopen("/proc/loadavg", "re");
    if (!f) return false;
    double l1, l5, l15;
    int runnable = 0, total = 0;
    const bool ok = fscanf(f, "%lf %lf %lf %d/%d", &l1, &l5, &l15, &runnable, &total) == 5;
    fclose(f);
    static const int usable = [] {
        cpu_set_t set;
        return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    }();
    return ok && runnable + more <= usable;
}

// KZ_PIN=0: no process of the chassis keeps to a processor.
bool pinning_off() {
    const char* e = getenv("KZ_PIN");
    return e && strcmp(e, "0") == 0;
}

int pin_processor(Pace pace) {
    if (pace != Pace::Test || pinning_off()) return -1;
    // On fewer than four processors only while nothing else runs: two chassis of a parallel
    // test run must not end up on one processor.
    if (!four_processors() && !host_has_room(1)) return -1;
    return sched_getcpu();
}

// Real pace: a processor for each CPU process and one for the clock master, the four after
// the one this thread runs on (left to the chassis process's other threads), where this
// process may run on five or more and the host has four of them to spare. False otherwise
// (then nothing is pinned). KZ_PIN=0 turns it off.
bool real_pace_processors(int32_t (&cpu)[kCpus], int& master) {
    if (pinning_off()) return false;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) < kCpus + 2) return false;
    if (!host_has_room(kCpus + 1)) return false;
    const int here = sched_getcpu();
    int chosen[kCpus + 1];
    int n = 0;
    for (int i = 1; i <= CPU_SETSIZE && n < kCpus + 1; ++i) {
        const int p = (here + i) % CPU_SETSIZE;
        if (p != here && CPU_ISSET(p, &set)) chosen[n++] = p;
    }
    if (n < kCpus + 1) return false;
    for (int i = 0; i < kCpus; ++i) cpu[i] = chosen[i];
    master = chosen[kCpus];
    return true;
}

void pin_thread(pthread_t thread, int processor) {
    if (processor < 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    pthread_setaffinity_np(thread, sizeof set, &set);
}

// In test pace the CPUs and the clock master hand the turn to one another: the one woken need
// not preempt the one that woke it, which is about to sleep anyway. Without wake-up preemption
// (the batch policy) a hand-over costs one switch of process, not two. Only where they keep to
// one processor or spin on processors to spare: on a busy host the one woken would wait for
// another program's whole time slice at every hand-over (a test-pace run of 15 s of the clock
// took over 300 s beside busy loops, a few seconds without the policy). Host timing only.
void batch_thread(pthread_t thread, Pace pace) {
    if (pace != Pace::Test) return;
    sched_param p{};
    pthread_setschedparam(thread, SCHED_BATCH, &p);
}

inline void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// The back-off of the turn waits: every 256 waits the CPU looks whether the host still has
// a processor for each runnable thread (its own spinners count among them); when it has not,
// the CPU does not spin for the next 4096 waits. Only the CPU thread of a process waits for
// turns.
struct SpinTally {
    int waits = 0;
    int off = 0;
    void count() {
        if (++waits < 256) return;
        waits = 0;
        if (!host_has_room(0)) off = 4096;
    }
};
SpinTally g_spin;

}  // namespace

void futex_wait(WaitWord& word, uint32_t expected, int64_t timeout_ns) {
    timespec ts;
    timespec* tp = nullptr;
    if (timeout_ns >= 0) {
        ts.tv_sec = timeout_ns / 1'000'000'000;
        ts.tv_nsec = timeout_ns % 1'000'000'000;
        tp = &ts;
    }
    // Announced before the last look: a bumper either sees the sleeper or was seen.
    word.sleepers.fetch_add(1);
    if (word.value.load() == expected) {
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word.value), FUTEX_WAIT, expected, tp, nullptr, 0);
    }
    word.sleepers.fetch_sub(1);
}

void turn_wait(Segment& seg, WaitWord& word, uint32_t expected) {
    const int limit = seg.spin_limit;
    if (limit > 0 && g_spin.off > 0) {
        --g_spin.off;
    } else if (limit > 0) {
        g_spin.count();
        // Spin only while a CPU holds the turn: with the master (the run has reached its limit,
        // the master waits for the wall clock or steps in) the wait is for the host and mostly
        // long.
        for (int i = limit; i > 0 && (seg.turn.load(std::memory_order_relaxed) & 3u) != 0; --i) {
            if (word.value.load(std::memory_order_acquire) != expected) return;
            cpu_relax();
        }
    }
    futex_wait(word, expected);
}

void bump(WaitWord& word) {
    word.value.fetch_add(1);
    if (word.sleepers.load() != 0) {
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word.value), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
    }
}

void ask_turn(CpuShared& c) { c.need_turn.fetch_add(1); }

void want_turn(Segment& seg, int cpu) {
    ask_turn(seg.cpu[cpu]);
    bump(seg.master_word);
}

void poke_all_cpus(Segment& seg) {
    seg.epoch.fetch_add(1);
    for (CpuShared& c : seg.cpu) ask_turn(c);
    bump(seg.master_word);
}

Segment* segment_create(uint64_t tick_ns, uint32_t poll_quantum_ns, Pace pace) {
    void* mem = mmap(nullptr, sizeof(Segment), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                     -1, 0);
    if (mem == MAP_FAILED) {
        perror("chassis segment");
        abort();
    }
    // The mapping comes zeroed, which is every atomic's zero; the hardware image gets its
    // power-on state from hw_image_init below.
    Segment* seg = static_cast<Segment*>(mem);
    seg->now_ns = 0;
    seg->epoch = 1;
    seg->turn = 0;
    seg->sweep = -1;
    seg->sweep_gave = 0;
    seg->master_word = 0;
    seg->limit_ns = 0;
    seg->stop = 0;
    seg->spawn_seq = 0;
    seg->clock_steps = 0;
    seg->turns = 0;
    seg->settle_word = 0;
    seg->stall_ns = 0;
    seg->hold_ns = 0;
    seg->hold_stop_ns = 0;
    seg->ended_held = 0;
    seg->clock_stopped = 0;
    seg->interrupts = 0;
    seg->tick_ns = tick_ns ? tick_ns : 5'000'000;
    seg->poll_quantum_ns = poll_quantum_ns ? poll_quantum_ns : 10'000;
    seg->pace = static_cast<int32_t>(pace);
    seg->spin_limit = 0;
    for (int32_t& p : seg->processor) p = -1;
    for (CpuShared& c : seg->cpu) {
        c.need_turn = 0;
        c.turn_served = 0;
        c.wake_word = 0;
        c.next_event_ns = 0;
        c.state = kCpuAbsent;
        c.pid = 0;
        c.exit_code = -1;
        c.frozen = 0;
        c.tick_status = 0;
        c.tick_skew_ns = 0;
        c.rqst_count = 0;
        c.spawn_request = 0;
        c.booted = 0;
        c.where = kWhereBusy;
        c.host_calls = 0;
    }
    hw_image_init(seg->hw);
    return seg;
}

void segment_destroy(Segment* seg) {
    if (!seg) return;
    munmap(seg, sizeof(Segment));
}

bool cpu_live(const CpuShared& c) { return c.state.load() == kCpuRunning && !c.frozen.load(); }

uint32_t next_turn_seq(uint32_t turn) { return ((turn >> 2) + 1) & 0x3fff'ffffu; }

namespace {

// Passes the turn `t` (held by the caller) to CPU `i`; false when the master took it back
// meanwhile (the caller was frozen in its turn).
// The turn serves only the requests counted before it was given (ask_turn): once given, the
// CPU may run its whole turn, end it and be asked for the next one (the clock moved to its next
// event, input came) before this thread goes on, and a plain clear after the hand-over would
// wipe that request out. The CPU would then never take in the time it is due at, and the clock
// would stop with it (its next event at or before now, no turn asked). A count this thread saw
// may be older than one a later turn served: the CPU then gets a spare turn, never one less.
bool give_turn_to(Segment& seg, uint32_t t, int i) {
    CpuShared& c = seg.cpu[i];
    const uint32_t asked = c.need_turn.load();
    if (!seg.turn.compare_exchange_strong(t, next_turn_seq(t) << 2 | static_cast<uint32_t>(i + 1))) return false;
    if (g_turn_given_hook) g_turn_given_hook(seg, i);
    c.turn_served.store(asked);
    seg.turns.fetch_add(1);
    bump(c.wake_word);
    return true;
}

bool wants(const CpuShared& c) { return cpu_live(c) && asks_turn(c); }

// The next event of the live CPUs, never past the limit; UINT64_MAX when nothing is due.
uint64_t next_event(const Segment& seg) {
    uint64_t next = UINT64_MAX;
    for (const CpuShared& c : seg.cpu) {
        if (cpu_live(c)) next = std::min(next, c.next_event_ns.load());
    }
    return std::min(next, seg.limit_ns.load());
}

// Moves the clock from `now` to `next`. The CPUs due are marked first, so that whoever sees
// the new time also sees that they still have to take it in. False when someone else moved it.
bool move_clock(Segment& seg, uint64_t now, uint64_t next) {
    for (CpuShared& c : seg.cpu) {
        if (cpu_live(c) && c.next_event_ns.load() <= next) ask_turn(c);
    }
    if (!seg.now_ns.compare_exchange_strong(now, next)) return false;
    seg.clock_steps.fetch_add(1);
    seg.epoch.fetch_add(1);
    return true;
}

}  // namespace

// The round of turns, run by whoever holds the turn: a CPU ending its turn (`from`) passes it
// to the next CPU in order that needs one; then the sweep goes on in CPU order from where the
// master's loop stands (`seg.sweep`), and a sweep that gave a turn is followed by another,
// until one gives none. Then, where `may_move_clock` (a CPU), the holder moves the clock to
// the next event itself (in real pace only when the wall clock has reached it) and sweeps
// again; otherwise the turn goes back to the master. So the order of turns is the master's
// own, whoever hands them out, and a CPU that ends a round needs no round trip through the
// master.
// Returns the CPU given the turn, -1 when it went back to the master (or was taken back).
int pass_turn(Segment& seg, uint32_t t, int from, bool may_move_clock) {
    if (from >= 0) {
        for (int j = from + 1; j < kCpus; ++j) {
            if (wants(seg.cpu[j])) return give_turn_to(seg, t, j) ? j : -1;
        }
    }
    for (;;) {
        for (int i = seg.sweep.load() + 1; i < kCpus; ++i) {
            if (!wants(seg.cpu[i])) continue;
            seg.sweep.store(i);
            seg.sweep_gave.store(1);
            return give_turn_to(seg, t, i) ? i : -1;
        }
        seg.sweep.store(-1);
        if (seg.sweep_gave.exchange(0)) continue;
        if (!may_move_clock || seg.stop.load()) break;
        const uint64_t now = seg.now_ns.load();
        uint64_t next = next_event(seg);
        if (seg.pace == static_cast<int32_t>(Pace::Real)) {
            // In real pace only a step that the wall clock has already reached (virtual time is
            // behind it, as after long work); waiting for the wall clock is the master's.
            const uint64_t wall0 = seg.wall0_ns.load();
            next = std::min(next, now + seg.tick_ns);
            if (wall0 == 0) break;
            if (wall_ns() < wall0 + (next - seg.virt0_ns.load())) break;
        }
        if (next == UINT64_MAX || next <= now || !move_clock(seg, now, next)) break;
    }
    if (from >= 0 && seg.turn.compare_exchange_strong(t, next_turn_seq(t) << 2)) bump(seg.master_word);
    return -1;
}

namespace {

// The watchdog's report of a stopped clock: where the turn is, and each CPU's state and what
// its thread waits on.
void report_stopped_clock(const Segment& seg, uint64_t stood_ns) {
    console_report_begins();   // the run ends on it: kept through a console that takes nothing
    const uint32_t t = seg.turn.load();
    const uint64_t limit = seg.limit_ns.load();
    char holder[16];
    if ((t & 3u) == 0) std::snprintf(holder, sizeof holder, "the master");
    else std::snprintf(holder, sizeof holder, "CPU %c", kCpuLetter[(t & 3u) - 1]);
    char lim[32];
    if (limit == UINT64_MAX) std::snprintf(lim, sizeof lim, "none");
    else std::snprintf(lim, sizeof lim, "%.6f s", static_cast<double>(limit) / 1e9);
    console_printf(STDERR_FILENO,
                   "chassis: the clock stopped at %.6f s: nothing moved for %llu s of host time (turn with %s, "
                   "limit %s)\n",
                   static_cast<double>(seg.now_ns.load()) / 1e9,
                   static_cast<unsigned long long>(stood_ns / 1'000'000'000), holder, lim);
    for (int i = 0; i < kCpus; ++i) {
        const CpuShared& c = seg.cpu[i];
        const int32_t st = c.state.load();
        char what[200];
        if (st == kCpuRunning) {
            static const char* const kWhere[] = {"is busy (booting, a task, the kernel or a host call)",
                                                 "waits for its turn in the idle loop",
                                                 "waits for its turn in a task's busy wait",
                                                 "waits for its turn while a task spends processor time",
                                                 "waits for its turn in a task's idle pass"};
            const int32_t w = c.where.load();
            const uint64_t next = c.next_event_ns.load();
            char when[32];
            if (next == UINT64_MAX) std::snprintf(when, sizeof when, "none");
            else std::snprintf(when, sizeof when, "%.6f s", static_cast<double>(next) / 1e9);
            std::snprintf(what, sizeof what, "running%s%s, %s (wake word %u); %s; next event %s",
                          c.frozen.load() ? ", frozen" : "", (t & 3u) == static_cast<uint32_t>(i + 1) ? ", holds the turn" : "",
                          w >= 0 && w <= kWhereIdleTask ? kWhere[w] : "is somewhere unknown", c.wake_word.load(),
                          asks_turn(c) ? "a turn asked" : "no turn asked", when);
        } else if (st == kCpuExited) {
            std::snprintf(what, sizeof what, "ended (result %d)", c.exit_code.load());
        } else if (st == kCpuDead) {
            std::snprintf(what, sizeof what, "killed (code %d)", c.exit_code.load());
        } else {
            std::snprintf(what, sizeof what, "not started");
        }
        console_printf(STDERR_FILENO, "chassis:   CPU %c: %s\n", kCpuLetter[i], what);
    }
}

// The state letter of a process in /proc (R running, S sleeping, D disk wait, T stopped, t
// stopped by a debugger); '?' when it cannot be read.
char process_state(pid_t pid) {
    if (pid <= 0) return '?';
    char path[40];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = fopen(path, "re");
    if (!f) return '?';
    char buf[512];
    const size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = '\0';
    const char* rp = strrchr(buf, ')');
    return rp && rp[1] == ' ' ? rp[2] : '?';
}

Holding holding_of(const CpuShared& c) { return holding_from(process_state(c.pid.load()), c.host_calls.load() > 0); }

// Ends a CPU process that keeps the turn `t` as the kill switch ends one: it counts as killed at
// once, so the turn comes back to the master and the others go on without it (their rendezvous
// and votes remove it); the spawner reaps it. A restart brings it back as after a kill.
void end_held_turn(Segment& seg, uint32_t t, int cpu, uint64_t held_ns, const char* how, const Holding& what) {
    CpuShared& c = seg.cpu[cpu];
    const pid_t p = c.pid.load();
    int32_t running = kCpuRunning;
    if (seg.turn.load() != t || !c.state.compare_exchange_strong(running, kCpuDead)) return;
    if (p > 0) kill(p, SIGKILL);
    if (seg.hold_stop_ns.load() != 0) seg.ended_held.fetch_or(1u << cpu);
    console_printf(STDERR_FILENO,
                   "chassis: %.3f s: CPU %c kept its turn for %.1f s of host time %s (%s): ended as a killed CPU\n",
                   static_cast<double>(seg.now_ns.load()) / 1e9, kCpuLetter[cpu], static_cast<double>(held_ns) / 1e9, how,
                   what.text());
    bump(seg.master_word);
}

}  // namespace

// The clock master. It starts the rounds of turns (pass_turn) and, when a round ends with it,
// moves virtual time to the next event, never past seg.limit_ns, and in real pace never ahead
// of the wall clock nor more than a tick at a time (so it keeps following the wall clock while
// the CPUs sleep long or none is live). While a CPU holds the turn it waits; a holder that is
// no longer live (killed, frozen) loses the turn to it. A CPU that never becomes quiescent
// stops the clock; say so once.
// The watchdog: where the clock stands still while it should move (one CPU keeps the turn, or
// the round is over and no event is due although the limit lies ahead) for seg.stall_ns of host
// time, the clock counts as stopped: the report goes to the console, and run_for_ns returns.
void clock_master(Segment& seg) {
    const bool real = seg.pace == static_cast<int32_t>(Pace::Real);
    // Real pace: the waits for the wall clock end when due, not up to the host's default slack
    // (50 us) later.
    if (real) prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    // Real pace: the wall clock is taken when the clock first moves, after the CPUs have booted.
    uint64_t wall0 = 0;
    uint64_t virt0 = 0;
    HeldTurns held;
    bool warned = false;
    // The watchdog: what stood still last (turn and clock), and since when (0: nothing stands).
    uint32_t stood_turn = 0;
    uint64_t stood_now = 0, stood_since = 0;
    auto stands = [&](uint32_t t) {
        const uint64_t now = seg.now_ns.load();
        const uint64_t w = wall_ns();
        if (stood_since == 0 || t != stood_turn || now != stood_now) {
            stood_turn = t;
            stood_now = now;
            stood_since = w;
            return;
        }
        if (seg.stall_ns != 0 && w - stood_since >= seg.stall_ns && !seg.clock_stopped.load()) {
            report_stopped_clock(seg, w - stood_since);
            seg.clock_stopped.store(1);
            bump(seg.settle_word);
        }
    };
    while (!seg.stop.load()) {
        uint32_t mw = seg.master_word.load();
        uint32_t t = seg.turn.load();
        if ((t & 3u) != 0) {
            const int holder = static_cast<int>(t & 3u) - 1;
            if (!cpu_live(seg.cpu[holder])) {
                seg.turn.compare_exchange_strong(t, next_turn_seq(t) << 2);
                continue;
            }
            const uint64_t w = wall_ns();
            if (t != held.turn) warned = false;
            uint64_t held_ns = 0;
            const char* how = "";
            Holding what;
            const CpuShared& c = seg.cpu[holder];
            if (held.look_at(t, holder, c.pid.load(), w, seg.hold_ns.load(), seg.hold_stop_ns.load(),
                             [&c] { return holding_of(c); }, held_ns, how, what)) {
                end_held_turn(seg, t, holder, held_ns, how, what);
                continue;
            }
            if (!warned && w - held.since > 20'000'000'000ull) {
                console_printf(STDERR_FILENO, "chassis: CPU %c has not been idle for 20 s of host time; the clock waits\n",
                               kCpuLetter[holder]);
                warned = true;
            }
            stands(t);
            // Looks again every kLookNs while a holder may be ended, so that it is ended soon
            // after its bound and a late look tells a stall of the host.
            futex_wait(seg.master_word, mw, seg.hold_ns.load() != 0 ? static_cast<int64_t>(kLookNs) : 1'000'000'000);
            continue;
        }
        if (pass_turn(seg, t, -1, false) >= 0) continue;
        uint64_t now = seg.now_ns.load();
        uint64_t next = next_event(seg);
        // In real pace the clock follows the wall clock at least a tick at a time, also when
        // the CPUs sleep long or none is live, so that waits bounded in virtual time (from the
        // chassis process too) end when they are due.
        if (real) next = std::min(next, std::min(now + seg.tick_ns, seg.limit_ns.load()));
        if (next == UINT64_MAX || next <= now) {
            // Nothing due: right where the limit is reached (test pace); below it, a live CPU
            // that is due and was given no turn, which holds the clock for good.
            if (now < seg.limit_ns.load()) stands(t);
            else stood_since = 0;
            bump(seg.settle_word);
            futex_wait(seg.master_word, mw, 1'000'000'000);
            continue;
        }
        stood_since = 0;
        if (real) {
            if (wall0 == 0) {
                wall0 = wall_ns();
                virt0 = now;
                seg.virt0_ns.store(virt0);
                seg.wall0_ns.store(wall0);
            }
            uint64_t due = wall0 + (next - virt0);
            uint64_t w = wall_ns();
            if (w < due) {
                futex_wait(seg.master_word, mw, static_cast<int64_t>(due - w));
                continue;
            }
        }
        move_clock(seg, now, next);
    }
}

}  // namespace sim

using namespace sim;

// ---------------------------------------------------------------- the calling process's view

int sim_cpu_index() { return g_cpu_index; }

const std::string& sim_disk_root() { return g_disk_root; }

// Outside a chassis (a logic harness in a test process) the hardware is an image of this
// process alone, in its power-on state, so that code reading the boards finds them idle.
HwImage& sim_hw() {
    if (g_seg) return g_seg->hw;
    static HwImage* local = [] {
        auto* h = new HwImage();
        hw_image_init(*h);
        return h;
    }();
    return *local;
}

uint64_t sim_now_ns() { return g_seg ? g_seg->now_ns.load() : 0; }

int64_t sim_calendar_epoch_ns() { return g_seg ? g_seg->calendar0_ns.load() : 0; }

uint64_t sim_clock_steps() { return g_seg ? g_seg->clock_steps.load() : 0; }

uint64_t sim_due_wall_ns(uint64_t ns) {
    if (!g_seg || g_seg->pace != static_cast<int32_t>(Pace::Real) || g_seg->wall0_ns.load() == 0) return 0;
    return g_seg->wall0_ns.load() + (ns - g_seg->virt0_ns.load());
}

uint32_t sim_timer_counts() {
    // 132 counts per microsecond
    return static_cast<uint32_t>(sim_now_ns() * 132 / 1000);
}

SimMailbox& sim_mailbox() { return g_seg->cpu[g_cpu_index < 0 ? 0 : g_cpu_index].mailbox; }

uint8_t* sim_ladder_nv(int block) {
    if (g_seg == nullptr || block < 0 || block >= hw::kLadderNvBlocks) return nullptr;
    return g_seg->hw.cpu[g_cpu_index < 0 ? 0 : g_cpu_index].ladder_nv[block];
}

// ---------------------------------------------------------------- the chassis

struct Chassis::Impl {
    // Made first, before the spawner's fork (its rings are shared with every CPU process), and
    // ended last, once every CPU has ended: what is left of their lines is written out then.
    Console console;
    ChassisConfig cfg;
    Segment* seg = nullptr;
    std::string run_dir;
    bool own_run_dir = false;
    pid_t spawner = -1;
    int efd = -1;
    int pin = -1;   // test pace: the processor of the clock master and the CPU processes (-1: any)
    int master_pin = -1;   // the clock master's processor (-1: any)
    std::thread master;
    bool started = false;
    std::atomic<bool> give_up{false};   // stop_waiting() was called
};

namespace {

[[noreturn]] void cpu_process_main(Segment* seg, const ChassisConfig& cfg, const std::string& run_dir,
                                   int cpu) {
    g_seg = seg;
    g_cpu_index = cpu;
    // The spawner marks the slot running right after the fork; from then on the clock waits
    // for this CPU. Reading the clock before that could let time move under a half-booted CPU.
    CpuShared& me = seg->cpu[cpu];
    for (;;) {
        uint32_t s = seg->spawn_seq.load();
        if (me.state.load() != kCpuAbsent) break;
        futex_wait(seg->spawn_seq, s, 1'000'000);
    }
    // Whole lines, led by this CPU's letter, go to the console as they are completed (a copy
    // into its ring: the chassis writes them out), even from a CPU that is killed later.
    console_attach(kCpuLetter[cpu]);
    g_disk_root = run_dir + "/" + kCpuLetter[cpu];
    make_dir(g_disk_root);
    char name[16];
    snprintf(name, sizeof name, "kz-cpu-%c", kCpuLetter[cpu]);
    prctl(PR_SET_NAME, name, 0, 0, 0);
    pin_thread(pthread_self(), seg->processor[cpu]);   // its threads inherit it
    int r = kernel_run(*seg, cpu, cfg.program, cfg.root_priority, true);
    console_detach();
    fflush(nullptr);
    CpuShared& c = seg->cpu[cpu];
    c.exit_code.store(r);
    c.state.store(kCpuExited);
    bump(seg->master_word);
    _exit(r & 0xff);
}

// The spawner: forks CPU processes on request, reaps them, and on stop kills what is left.
[[noreturn]] void spawner_main(Segment* seg, const ChassisConfig& cfg, const std::string& run_dir,
                               int efd, pid_t chassis_pid) {
    prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    if (getppid() != chassis_pid) _exit(0);
    prctl(PR_SET_NAME, "kz-spawner", 0, 0, 0);
    signal(SIGINT, SIG_IGN);
    sigset_t chld;
    sigemptyset(&chld);
    sigaddset(&chld, SIGCHLD);
    sigprocmask(SIG_BLOCK, &chld, nullptr);
    int sfd = signalfd(-1, &chld, SFD_CLOEXEC);
    pid_t self = getpid();

    auto reap = [&] {
        for (;;) {
            int status = 0;
            pid_t p = waitpid(-1, &status, WNOHANG);
            if (p <= 0) break;
            for (CpuShared& c : seg->cpu) {
                if (c.pid.load() != p) continue;
                int code = WIFEXITED(status) ? WEXITSTATUS(status)
                                             : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
                if (c.state.load() == kCpuExited) code = c.exit_code.load();
                c.exit_code.store(code);
                if (c.state.load() == kCpuRunning) c.state.store(kCpuDead);
                c.pid.store(0);
                // Its fds are closed now: the others look at theirs in their next turns.
                sim_fd_calls_note();
            }
            bump(seg->master_word);
            bump(seg->spawn_seq);
        }
    };

    for (;;) {
        pollfd fds[2] = {{efd, POLLIN, 0}, {sfd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents & POLLIN) {
            signalfd_siginfo si;
            if (read(sfd, &si, sizeof si) < 0) {
                // nothing to do: reap() looks at every child anyway
            }
            reap();
        }
        if (fds[0].revents & POLLIN) {
            uint64_t v;
            if (read(efd, &v, sizeof v) < 0) continue;
            if (seg->stop.load()) {
                for (CpuShared& c : seg->cpu) {
                    pid_t p = c.pid.load();
                    if (p > 0) kill(p, SIGKILL);
                }
                while (waitpid(-1, nullptr, 0) > 0) {
                }
                _exit(0);
            }
            for (int i = 0; i < kCpus; ++i) {
                CpuShared& c = seg->cpu[i];
                if (!c.spawn_request.exchange(0)) continue;
                pid_t p = fork();
                if (p == 0) {
                    prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
                    if (getppid() != self) _exit(1);
                    close(efd);
                    close(sfd);
                    sigprocmask(SIG_UNBLOCK, &chld, nullptr);
                    cpu_process_main(seg, cfg, run_dir, i);
                }
                if (p > 0) {
                    c.pid.store(p);
                    c.state.store(kCpuRunning);
                } else {
                    c.state.store(kCpuDead);
                }
                bump(seg->master_word);
            }
            bump(seg->spawn_seq);
        }
    }
}

// Waits (in host time) until pred() holds, re-checking whenever the spawner reports. The bound
// only keeps a dead spawner from hanging the caller: a loaded host can leave the spawner
// unscheduled for many seconds, and giving up then would make a restarted CPU look dead.
// A stop that must end soon (give_up) ends the wait too.
constexpr int64_t kHostWaitMs = 60'000;
// How long the chassis, when it ends, waits for its spawner to end by itself.
constexpr uint64_t kSpawnerEndMs = 500;

template <class Pred>
bool wait_spawner(Segment& seg, const std::atomic<bool>& give_up, Pred pred, int64_t max_ms = kHostWaitMs) {
    uint64_t end = wall_ns() + static_cast<uint64_t>(max_ms) * 1'000'000;
    for (;;) {
        uint32_t s = seg.spawn_seq.load();
        if (pred()) return true;
        uint64_t w = wall_ns();
        if (w >= end || give_up.load()) return false;
        futex_wait(seg.spawn_seq, s, static_cast<int64_t>(std::min<uint64_t>(end - w, 20'000'000)));
    }
}

// Waits until every thread of process `pid` has stopped (a stop signal takes effect
// asynchronously; the clock must not move on while the CPU still runs).
void wait_stopped(pid_t pid, const std::atomic<bool>& give_up) {
    uint64_t end = wall_ns() + static_cast<uint64_t>(kHostWaitMs) * 1'000'000;
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    while (wall_ns() < end && !give_up.load()) {
        bool all = true;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
            FILE* f = fopen((e.path() / "stat").c_str(), "r");
            if (!f) continue;
            char buf[512];
            size_t n = fread(buf, 1, sizeof buf - 1, f);
            fclose(f);
            buf[n] = '\0';
            const char* rp = strrchr(buf, ')');
            char st = rp && rp[1] == ' ' ? rp[2] : '?';
            if (st != 'T' && st != 't' && st != 'Z' && st != 'X') all = false;
        }
        if (ec || all) return;
        usleep(200);
    }
}

}  // namespace

Chassis::Chassis(const ChassisConfig& cfg) : tick_ns_(cfg.tick_ns ? cfg.tick_ns : 5'000'000), impl_(new Impl) {
    Impl& m = *impl_;
    m.cfg = cfg;
    m.run_dir = cfg.run_dir;
    if (m.run_dir.empty()) {
        m.run_dir = make_temp_dir();
        m.own_run_dir = true;
    }
    make_dir(m.run_dir);
    m.seg = segment_create(tick_ns_, cfg.poll_quantum_ns, cfg.pace);
    sim_fd_calls_share();   // before the forks: the CPU processes count the fd calls together
    {
        timespec host{};
        ::clock_gettime(CLOCK_REALTIME, &host);
        m.seg->calendar0_ns.store(cfg.calendar_epoch_ns != 0
                                      ? cfg.calendar_epoch_ns
                                      : static_cast<int64_t>(host.tv_sec) * 1'000'000'000 + host.tv_nsec);
    }
    m.seg->limit_ns = cfg.pace == Pace::Real ? UINT64_MAX : 0;
    m.seg->stall_ns = uint64_t{cfg.clock_stall_ms} * 1'000'000;
    m.seg->hold_ns = uint64_t{cfg.turn_hold_ms} * 1'000'000;
    m.efd = eventfd(0, EFD_CLOEXEC);
    fflush(nullptr);
    pid_t chassis_pid = getpid();
    // The CPUs spin in test pace when the host has processors to spare for them, in real pace
    // when each has a processor of its own.
    if (cfg.pace == Pace::Real) {
        if (real_pace_processors(m.seg->processor, m.master_pin)) m.seg->spin_limit = spin_limit();
    } else {
        m.seg->spin_limit = host_has_room(kCpus) ? spin_limit() : 0;
        m.pin = m.seg->spin_limit > 0 ? -1 : pin_processor(cfg.pace);   // spinners need processors
        m.master_pin = m.pin;
    }
    pid_t p = fork();
    if (p == 0) {
        pin_thread(pthread_self(), m.pin);   // the CPU processes it forks inherit both
        if (m.pin >= 0 || m.seg->spin_limit > 0) batch_thread(pthread_self(), cfg.pace);
        spawner_main(m.seg, m.cfg, m.run_dir, m.efd, chassis_pid);
    }
    m.spawner = p;
    g_seg = m.seg;
}

Chassis::~Chassis() {
    Impl& m = *impl_;
    Segment& seg = *m.seg;
    seg.stop.store(1);
    for (CpuShared& c : seg.cpu) {
        pid_t p = c.pid.load();
        if (p > 0) kill(p, SIGKILL);
    }
    if (m.spawner > 0) {
        // The spawner kills and reaps what is left and ends; one that does not end soon (stopped
        // from outside, or never scheduled) is killed, its CPU processes with it.
        uint64_t one = 1;
        if (write(m.efd, &one, sizeof one) < 0) kill(m.spawner, SIGKILL);
        const uint64_t end = wall_ns() + kSpawnerEndMs * 1'000'000;
        int status;
        pid_t r;
        while ((r = waitpid(m.spawner, &status, WNOHANG)) == 0 && wall_ns() < end) usleep(2'000);
        if (r == 0) {
            kill(m.spawner, SIGKILL);
            while (waitpid(m.spawner, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    bump(seg.master_word);
    if (m.master.joinable()) m.master.join();
    close(m.efd);
    if (g_seg == m.seg) g_seg = nullptr;
    segment_destroy(m.seg);
    if (m.own_run_dir) {
        std::error_code ec;
        std::filesystem::remove_all(m.run_dir, ec);
    }
    delete impl_;
}

void Chassis::start() {
    Impl& m = *impl_;
    if (m.started) return;
    m.started = true;
    m.console.start();   // the first thread of the process: the spawner has been forked
    // The CPUs are forked one after the other; each boots in a turn of its own at virtual time 0,
    // and the clock moves only once every present CPU has booted its kernel and started its
    // root task (or has died trying), as the boards of a chassis power up together.
    Segment& seg = *m.seg;
    for (int i = 0; i < kCpus; ++i) {
        if (m.cfg.cpu_present[i]) spawn_cpu(i);
    }
    m.master = std::thread([seg = m.seg] { clock_master(*seg); });
    pin_thread(m.master.native_handle(), m.master_pin);
    if (m.pin >= 0 || seg.spin_limit > 0) batch_thread(m.master.native_handle(), m.cfg.pace);
    auto all_booted = [&] {
        for (int i = 0; i < kCpus; ++i) {
            const CpuShared& c = seg.cpu[i];
            if (m.cfg.cpu_present[i] && c.state.load() == kCpuRunning && !c.booted.load()) return false;
        }
        return true;
    };
    const uint64_t end = wall_ns() + 20'000'000'000ull;
    for (;;) {
        uint32_t mw = seg.master_word.load();
        if (all_booted() || m.give_up.load()) break;
        if (wall_ns() >= end) {
            console_printf(STDERR_FILENO, "chassis: a CPU has not booted within 20 s of host time\n");
            break;
        }
        futex_wait(seg.master_word, mw, 10'000'000);
    }
}

void Chassis::run_for_ns(uint64_t ns) {
    Segment& seg = *impl_->seg;
    uint64_t target = seg.now_ns.load() + ns;
    if (seg.limit_ns.load() < target) {
        seg.limit_ns.store(target);
        bump(seg.master_word);
    }
    // Returns once the clock has reached the target and every live CPU has finished what that
    // instant brought (it is quiescent again), or at once when the clock has stopped or another
    // thread calls interrupt().
    const uint32_t interrupts = seg.interrupts.load();
    for (;;) {
        uint32_t sw = seg.settle_word.load();
        if (seg.clock_stopped.load() || seg.interrupts.load() != interrupts) return;
        bool settled = seg.now_ns.load() >= target && (seg.turn.load() & 3u) == 0;
        for (CpuShared& c : seg.cpu) {
            if (!settled) break;
            if (cpu_live(c) && asks_turn(c)) settled = false;
        }
        if (settled) return;
        futex_wait(seg.settle_word, sw, 100'000'000);
    }
}

void Chassis::hold_clock_at(uint64_t ns) {
    Segment& seg = *impl_->seg;
    if (seg.pace != static_cast<int32_t>(Pace::Real)) return;
    if (seg.limit_ns.exchange(ns) != ns) bump(seg.master_word);
}

void Chassis::interrupt() {
    Segment& seg = *impl_->seg;
    seg.interrupts.fetch_add(1);
    bump(seg.settle_word);
}

// In the stop a CPU process stopped from outside is ended sooner, so that the others stop in
// order without it (unless every CPU is waited for however long).
void Chassis::stop_waiting() {
    impl_->give_up.store(true);
    if (impl_->seg->hold_ns.load() != 0) impl_->seg->hold_stop_ns.store(kStopHoldNs);
    bump(impl_->seg->master_word);
}

uint32_t Chassis::ended_in_stop() const { return impl_->seg->ended_held.load(); }

bool Chassis::clock_stopped() const { return impl_->seg->clock_stopped.load() != 0; }

uint64_t Chassis::now_ns() const { return impl_->seg->now_ns.load(); }

uint64_t Chassis::clock_steps() const { return impl_->seg->clock_steps.load(); }

uint64_t Chassis::turns() const { return impl_->seg->turns.load(); }

void Chassis::kill_cpu_process(int cpu) {
    if (cpu < 0 || cpu >= kCpus) return;
    Segment& seg = *impl_->seg;
    CpuShared& c = seg.cpu[cpu];
    pid_t p = c.pid.load();
    if (c.state.load() == kCpuRunning) c.state.store(kCpuDead);
    c.frozen.store(0);
    bump(seg.master_word);
    if (p > 0) {
        kill(p, SIGKILL);
        wait_spawner(seg, impl_->give_up, [&] { return c.pid.load() != p; });
        // Its fds are closed now: the others look at theirs in their next turns.
        sim_fd_calls_note();
    }
}

void Chassis::restart_cpu(int cpu, std::span<const MailboxWords> clear) {
    if (cpu < 0 || cpu >= kCpus) return;
    if (impl_->seg->cpu[cpu].pid.load() > 0) kill_cpu_process(cpu);
    set_tick_skew_ns(cpu, 0);
    set_tick_status(cpu, 0);
    hw_set_sync_line(hw(), cpu, true);
    volatile int32_t* word = mailbox(cpu).word;
    constexpr int kWords = sizeof SimMailbox::word / sizeof SimMailbox::word[0];
    for (const MailboxWords& w : clear) {
        for (int i = std::max(w.first, 0); i < w.first + w.count && i < kWords; ++i) word[i] = w.value;
    }
    spawn_cpu(cpu);
}

void Chassis::spawn_cpu(int cpu) {
    Impl& m = *impl_;
    Segment& seg = *m.seg;
    CpuShared& c = seg.cpu[cpu];
    // it boots in a turn of its own, at the instant of the restart
    ask_turn(c);
    c.next_event_ns.store(0);
    c.exit_code.store(-1);
    c.frozen.store(0);
    c.pid.store(0);
    c.booted.store(0);
    c.where.store(kWhereBusy);
    c.host_calls.store(0);
    c.state.store(kCpuAbsent);
    c.spawn_request.store(1);
    uint64_t one = 1;
    if (write(m.efd, &one, sizeof one) < 0) return;
    // The spawner stores the pid, then the state; from then on the clock waits for the CPU.
    wait_spawner(seg, m.give_up, [&] { return c.state.load() != kCpuAbsent; });
}

void Chassis::freeze_cpu(int cpu, bool frozen) {
    if (cpu < 0 || cpu >= kCpus) return;
    Segment& seg = *impl_->seg;
    CpuShared& c = seg.cpu[cpu];
    pid_t p = c.pid.load();
    if (frozen) {
        c.frozen.store(1);
        if (p > 0) {
            kill(p, SIGSTOP);
            wait_stopped(p, impl_->give_up);
        }
    } else {
        if (p > 0) kill(p, SIGCONT);
        ask_turn(c);
        c.frozen.store(0);
    }
    bump(seg.master_word);
}

void Chassis::set_tick_status(int cpu, int status) {
    if (cpu < 0 || cpu >= kCpus) return;
    impl_->seg->cpu[cpu].tick_status.store(status);
}

void Chassis::set_tick_skew_ns(int cpu, int64_t skew) {
    if (cpu < 0 || cpu >= kCpus) return;
    impl_->seg->cpu[cpu].tick_skew_ns.store(skew);
    poke_all_cpus(*impl_->seg);
}

bool Chassis::cpu_alive(int cpu) const {
    if (cpu < 0 || cpu >= kCpus) return false;
    return impl_->seg->cpu[cpu].state.load() == kCpuRunning;
}

int Chassis::cpu_pid(int cpu) const {
    if (cpu < 0 || cpu >= kCpus) return 0;
    return impl_->seg->cpu[cpu].pid.load();
}

int Chassis::cpu_exit_code(int cpu) const {
    if (cpu < 0 || cpu >= kCpus) return -1;
    return impl_->seg->cpu[cpu].exit_code.load();
}

SimMailbox& Chassis::mailbox(int cpu) { return impl_->seg->cpu[cpu < 0 || cpu >= kCpus ? 0 : cpu].mailbox; }

HwImage& Chassis::hw() { return impl_->seg->hw; }

void Chassis::raise_cpu_request(int cpu) {
    Segment* saved = g_seg;
    g_seg = impl_->seg;
    sim_raise_cpu_request(cpu);
    g_seg = saved;
}

bool Chassis::wait_cpus_exit(uint64_t max_ns) {
    Segment& seg = *impl_->seg;
    auto all_ended = [&] {
        for (CpuShared& c : seg.cpu) {
            if (c.state.load() == kCpuRunning) return false;
        }
        return true;
    };
    const uint64_t start = now_ns();
    const uint64_t end = max_ns > UINT64_MAX - start ? UINT64_MAX : start + max_ns;
    const bool real = seg.pace == static_cast<int32_t>(Pace::Real);
    for (;;) {
        uint32_t mw = seg.master_word.load();
        if (all_ended()) return true;
        uint64_t now = now_ns();
        if (now >= end) return false;
        if (!real) {
            // Test pace: time moves only here, a tick at a time, so that the clock stops
            // within a tick of the last CPU's end.
            run_for_ns(std::min<uint64_t>(tick_ns_, end - now));
            continue;
        }
        // Real pace: the clock runs by itself. A CPU that ends bumps master_word (and so does
        // the spawner when it reaps one); virtual time never runs ahead of the wall clock, so
        // a wall-clock timeout no longer than what is left never oversleeps the bound.
        futex_wait(seg.master_word, mw, static_cast<int64_t>(std::min<uint64_t>(end - now, 10'000'000)));
    }
}

// ---------------------------------------------------------------- a local CPU

struct SimLocalCpu::Impl {
    Segment* seg = nullptr;
    int cpu = 0;
    std::string disk_root;
    std::string own_dir;
    Segment* saved_seg = nullptr;
    int saved_cpu = -1;
    std::string saved_root;
};

SimLocalCpu::SimLocalCpu(int cpu, std::string disk_root, Pace pace) : impl_(new Impl) {
    Impl& m = *impl_;
    m.cpu = cpu < 0 || cpu >= kCpus ? 0 : cpu;
    m.seg = segment_create(5'000'000, 10'000, pace);
    m.seg->limit_ns = UINT64_MAX;
    if (disk_root.empty()) {
        m.own_dir = make_temp_dir();
        disk_root = m.own_dir + "/" + kCpuLetter[m.cpu];
    }
    make_dir(disk_root);
    m.disk_root = disk_root;
    m.saved_seg = g_seg;
    m.saved_cpu = g_cpu_index;
    m.saved_root = g_disk_root;
    g_seg = m.seg;
    g_cpu_index = m.cpu;
    g_disk_root = m.disk_root;
}

SimLocalCpu::~SimLocalCpu() {
    Impl& m = *impl_;
    g_seg = m.saved_seg;
    g_cpu_index = m.saved_cpu;
    g_disk_root = m.saved_root;
    segment_destroy(m.seg);
    if (!m.own_dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m.own_dir, ec);
    }
    delete impl_;
}

int SimLocalCpu::run(CpuProgram program, int root_priority) {
    Impl& m = *impl_;
    Segment& seg = *m.seg;
    CpuShared& c = seg.cpu[m.cpu];
    ask_turn(c);
    c.exit_code.store(-1);
    c.state.store(kCpuRunning);
    seg.stop.store(0);
    std::thread master([&seg] { clock_master(seg); });
    int r = kernel_run(seg, m.cpu, program, root_priority, false);
    c.exit_code.store(r);
    c.state.store(kCpuExited);
    seg.stop.store(1);
    bump(seg.master_word);
    master.join();
    return r;
}

HwImage& SimLocalCpu::hw() { return impl_->seg->hw; }
