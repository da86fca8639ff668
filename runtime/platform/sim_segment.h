// The chassis segment: the memory that the chassis process and its CPU processes share (or,
// for a local CPU, one private copy of it). It holds the virtual clock, the state each CPU
// publishes for the clock master, the fault switches, the mailboxes and the hardware image.
//
// Cross-process waiting uses futexes on words of this segment, never process-shared mutexes:
// a CPU process may be killed at any instruction and must leave nothing locked behind.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/platform/chassis.h"
#include "runtime/platform/hw_image.h"

namespace sim {

constexpr int kCpus = 3;

// A 32-bit futex word of the segment that its bumper wakes only when someone sleeps on it (a
// wake-up is a system call; most waits end while spinning, or before they start).
struct WaitWord {
    std::atomic<uint32_t> value;
    std::atomic<uint32_t> sleepers;
    uint32_t load() const { return value.load(); }
    WaitWord& operator=(uint32_t v) {
        value.store(v);
        sleepers.store(0);
        return *this;
    }
};

// Life of a CPU slot as the chassis sees it.
enum CpuState : int32_t {
    kCpuAbsent = 0,    // never started
    kCpuRunning = 1,   // process running (possibly frozen)
    kCpuExited = 2,    // the program returned; exit_code holds its result
    kCpuDead = 3,      // killed or crashed
};

// Where a CPU's thread is, for the report of a stopped clock (the CPU stores it around its
// waits for a turn).
enum CpuWhere : int32_t {
    kWhereBusy = 0,       // not in a wait for its turn: booting, running a task or the kernel,
                          // or in a host call (file I/O, fsync)
    kWhereIdle = 1,       // the idle loop, waiting for its turn
    kWherePoll = 2,       // a task's busy wait (sim_poll), waiting for its turn
    kWhereConsume = 3,    // a task spending processor time (sim_consume_us), waiting for its turn
    kWhereIdleTask = 4,   // a task's idle pass (sim_idle), waiting for its turn
};

struct CpuShared {
    // Turns (see Segment::turn): set when something happened that this CPU must take in (time
    // reached its next event, an interrupt was raised, input came from outside, it booted or
    // thawed); the master then gives it a turn. Requests are counted (ask_turn); a turn given
    // records the count it had seen, and the CPU wants one while the two differ (asks_turn).
    std::atomic<uint32_t> need_turn;
    std::atomic<uint32_t> turn_served;
    WaitWord wake_word;   // futex: bumped on every change a CPU thread may wait for
    std::atomic<uint64_t> next_event_ns;
    std::atomic<int32_t> state;
    std::atomic<int32_t> pid;
    std::atomic<int32_t> exit_code;
    std::atomic<int32_t> frozen;
    std::atomic<int32_t> tick_status;
    std::atomic<int64_t> tick_skew_ns;
    std::atomic<uint32_t> rqst_count;  // FPGA request interrupts raised so far
    std::atomic<uint32_t> spawn_request;   // chassis -> spawner: 1 = fork this CPU
    std::atomic<uint32_t> booted;      // the kernel is up and the root task has started
    std::atomic<int32_t> where;        // CpuWhere
    std::atomic<int32_t> host_calls;   // host work under way (SimHostBlock), nested ones counted
    SimMailbox mailbox;
};

struct Segment {
    std::atomic<uint64_t> now_ns;
    std::atomic<uint32_t> epoch;        // bumped whenever the clock moves or a CPU is poked
    // The CPUs run one at a time, each in its turn, in CPU order (turn sequence number << 2 |
    // holder: 1..3 a CPU, 0 the master). The master gives the first turn of a round; a CPU that
    // ends its turn passes it to the next CPU in order that needs one, the last back to the
    // master. So what one CPU sees of another's writes at one virtual instant never depends on
    // host timing.
    std::atomic<uint32_t> turn;
    // Where the round of turns stands (see pass_turn): the CPU the sweep gave the turn to last
    // (-1 at the start of a sweep), and whether this sweep gave one.
    std::atomic<int32_t> sweep;
    std::atomic<uint32_t> sweep_gave;
    WaitWord master_word;  // futex: bumped whenever the master should look again
    std::atomic<uint64_t> limit_ns;     // the master never moves the clock past this
    std::atomic<uint32_t> stop;
    WaitWord spawn_seq;    // futex: bumped by the spawner after each request served
    std::atomic<uint64_t> clock_steps;  // how often the master has moved the clock
    std::atomic<uint64_t> turns;        // how many turns the master has given
    // futex: bumped by the master whenever it finds every live CPU quiescent and cannot move
    // the clock (the limit is reached, or nothing is due): what run_for_ns waits for, so that
    // the caller does not wake at every step.
    WaitWord settle_word;
    // The watchdog of the clock master: host time for which nothing may stand still (the turn
    // with one CPU, or the clock unable to move below its limit) before the clock counts as
    // stopped; then `clock_stopped` is set, the report printed, and run_for_ns returns.
    uint64_t stall_ns;
    // Host time for which one CPU may keep the turn before the master ends it as a killed CPU
    // (a process stopped from outside or caught in a loop); 0: it is waited for however long.
    std::atomic<uint64_t> hold_ns;
    // During a stop (0 before it): host time for which a CPU process stopped from outside may
    // keep the turn before it is ended, so that the others stop in order without it.
    std::atomic<uint64_t> hold_stop_ns;
    std::atomic<uint32_t> ended_held;   // bit per CPU ended for keeping its turn since the stop began
    std::atomic<uint32_t> clock_stopped;
    std::atomic<uint32_t> interrupts;   // Chassis::interrupt calls: each ends a run_for_ns wait
    std::atomic<uint64_t> wall0_ns;     // real pace: host time at which the clock was at virt0_ns
    std::atomic<uint64_t> virt0_ns;
    std::atomic<int64_t> calendar0_ns;  // calendar time (ns since 1970) at virtual time 0; 0: unset
    uint64_t tick_ns;
    uint32_t poll_quantum_ns;
    int32_t pace;                       // Pace
    int32_t spin_limit;                 // how long a CPU spins for its turn (0: it does not)
    int32_t processor[kCpus];           // the processor each CPU process keeps to (-1: any)
    CpuShared cpu[kCpus];
    HwImage hw;
};

static_assert(std::atomic<uint64_t>::is_always_lock_free);
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));

// Futex helpers on 32-bit words of the segment (shared futexes: they work across processes).
void futex_wait(WaitWord& word, uint32_t expected, int64_t timeout_ns = -1);
// A CPU thread's wait for its next turn (or another change of its wake word): in test pace it
// may spin for a while before it sleeps.
void turn_wait(Segment& seg, WaitWord& word, uint32_t expected);
void bump(WaitWord& word);

// Passes the turn `t`, held by the caller (CPU `from`, or the master with -1), on in the round.
int pass_turn(Segment& seg, uint32_t t, int from, bool may_move_clock);

// Test hook: called by whoever hands a turn to CPU `cpu`, right after the hand-over (null in
// the product). A test plays that CPU's turn in it, before the giver goes on.
extern void (*g_turn_given_hook)(Segment& seg, int cpu);
// Test hook: called on a CPU thread that has found nothing to do in its turn (its idle loop,
// or a task's busy wait), right before it publishes and ends the turn (null in the product). A
// test raises something from outside there, as another thread of the host may at that moment.
extern void (*g_turn_quiet_hook)(Segment& seg, int cpu);

// Asks for a turn for one CPU (one more request counted in CpuShared::need_turn).
void ask_turn(CpuShared& c);
// Whether CPU c has requests that no turn given has served yet.
inline bool asks_turn(const CpuShared& c) { return c.need_turn.load() != c.turn_served.load(); }
// Asks the master for a turn for one CPU, or for every CPU (something each must take in).
void want_turn(Segment& seg, int cpu);
void poke_all_cpus(Segment& seg);

// Maps a fresh zeroed segment (shared, so that it survives fork) and initialises it.
Segment* segment_create(uint64_t tick_ns, uint32_t poll_quantum_ns, Pace pace);
void segment_destroy(Segment* seg);

// The process's view (set in a CPU process or by a local CPU).
extern Segment* g_seg;
extern int g_cpu_index;

// Runs the clock master until seg.stop is set (the body of the chassis clock thread).
void clock_master(Segment& seg);

// ---- kernel life cycle (kernel.cpp) ----
// Boots the kernel of CPU `cpu` on the segment, runs `program` as the root task and returns
// its result once it returns. With `leave_running` the other tasks are left as they are (the
// caller ends the process); otherwise every task is stopped and joined before returning.
int kernel_run(Segment& seg, int cpu, CpuProgram program, int root_priority, bool leave_running);

}  // namespace sim
