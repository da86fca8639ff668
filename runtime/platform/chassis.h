// The simulated chassis: one host process that owns the shared chassis segment, generates the
// 5 ms tick on a virtual clock, and runs three CPU processes forked from this same binary.
//
// The chassis forks a single-threaded spawner process before it starts any thread; every CPU
// process (and every restart of one) is forked by the spawner, so the three have the same
// address layout and no fork ever happens in a process that has threads.
//
// A CPU process boots the simulated kernel (kernel.h) and runs the program given to the chassis
// as its root task. The same machinery runs one CPU in-process for logic tests (SimLocalCpu).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "runtime/platform/hw_image.h"

// ---- the calling process's view ----

// 0, 1, 2 for CPU A, B, C inside a CPU process (or a local CPU); -1 in the chassis process.
int sim_cpu_index();

// Host folder that holds this CPU's disk ("<run dir>/<A|B|C>"); "/HD1/..." and "/RAM/..." map
// below it. Empty in the chassis process.
const std::string& sim_disk_root();

// The hardware image shared by the chassis and its CPUs (dual-port memories, FPGA registers,
// VME I/O module images, hardware fault switches).
HwImage& sim_hw();

// Virtual time. The board timer runs at 132 counts per microsecond.
uint64_t sim_now_ns();
// The chassis's calendar time at virtual time 0 (0 outside a chassis).
int64_t sim_calendar_epoch_ns();
uint32_t sim_timer_counts();           // free-running board timer (callers use the low 24 bits)
// How often the clock has moved so far (each move gives a turn to every CPU whose event came):
// the cost of a run, counted.
uint64_t sim_clock_steps();
// Real pace: the host monotonic time (ns) at which the clock is due to reach virtual time `ns`;
// 0 in test pace or before the clock started.
uint64_t sim_due_wall_ns(uint64_t ns);

// ---- the chassis ----

enum class Pace {
    Test,   // time moves to the next event as soon as every live CPU is quiescent
    Real,   // the same, but virtual time never runs ahead of the wall clock
};

// Body of a CPU's root task. It runs at priority `root_priority` in the CPU's kernel; the CPU
// process ends with the returned value when it returns.
using CpuProgram = int (*)(int cpu);

struct ChassisConfig {
    CpuProgram program = nullptr;
    Pace pace = Pace::Test;
    // CPU disks live in run_dir/A, run_dir/B, run_dir/C (created). Empty: a temporary folder,
    // removed with the chassis.
    std::string run_dir;
    int root_priority = 39;
    uint32_t poll_quantum_ns = 10'000; // how far a busy-wait moves virtual time per iteration
    uint64_t tick_ns = 5'000'000;      // clock interrupt period
    bool cpu_present[3] = {true, true, true};
    // Calendar time (ns since 1970) at virtual time 0, the same on every CPU; 0: the host's
    // time when the chassis is made. A fixed value makes runs repeat their clock readings.
    int64_t calendar_epoch_ns = 0;
    // The clock's watchdog: host time for which the clock may stand still while it should move
    // (a CPU keeps the turn, or none is given one while the limit lies ahead) before it counts as
    // stopped: a report of each CPU's state and wait goes to the console, clock_stopped() turns
    // true and run_for_ns returns. 0: no watchdog.
    uint32_t clock_stall_ms = 60'000;
    // Host time for which one CPU process may keep its turn (stopped from outside, in a loop that
    // never yields) before it is ended as a killed CPU, with one console line saying what it was
    // doing: the others then remove it and go on. Its host work (a file write, an fsync a busy
    // disk holds) and a stall of the whole host do not count; a process stopped from outside
    // again and again is ended once stopped that long within 10 s. From stop_waiting() on, a
    // process stopped from outside is ended after 1 s of its turn. 0: it is waited for however
    // long (a debugger holds it); the watchdog above still acts.
    uint32_t turn_hold_ms = 5'000;
};

// Small shared area through which a CPU program and a test exchange results.
struct SimMailbox {
    volatile int32_t word[64];
    volatile char text[256];
};

// Words [first, first + count) of a CPU's mailbox, each set to `value` by a restart (the
// program's words that the old life must not leave to the new one).
struct MailboxWords {
    int first = 0;
    int count = 0;
    int32_t value = 0;
};

class Chassis {
public:
    explicit Chassis(const ChassisConfig& cfg);   // forks the spawner; nothing runs yet
    // Stops everything and reaps every process: the CPU processes are killed, and a spawner that
    // has not ended within half a second (one stopped from outside) is killed too.
    ~Chassis();
    Chassis(const Chassis&) = delete;
    Chassis& operator=(const Chassis&) = delete;

    void start();                      // starts the clock and the present CPUs

    // Runs until virtual time has moved by `ns` (test pace: as fast as the host allows) and every
    // live CPU has finished what that instant brought. In test pace the clock stands still
    // outside these calls (the CPUs still compute).
    // It returns early when the clock has stopped (clock_stopped()) or interrupt() is called.
    void run_for_ns(uint64_t ns);
    // Runs until pred() holds (checked whenever time moves) or `max_ns` of virtual time pass.
    // Returns whether pred() held.
    template <class Pred>
    bool run_until(Pred pred, uint64_t max_ns) {
        uint64_t end = now_ns() + max_ns;
        while (!pred()) {
            if (now_ns() >= end || clock_stopped()) return false;
            run_for_ns(tick_ns_);
        }
        return true;
    }
    // Real pace: the clock moves no further than `ns` (UINT64_MAX: as far as the wall clock)
    // until the hold is moved, so that a switch meant for that instant acts there and nowhere
    // else; once the clock stands there, run_for_ns(0) returns when every live CPU has finished
    // what the instant brought. The clock then catches up as after long host work. No effect in
    // test pace, where the clock moves only in run_for_ns (step it to the instant instead).
    void hold_clock_at(uint64_t ns);
    // From another thread (a signal handler's): ends the run_for_ns in progress at once.
    void interrupt();
    // From another thread, for a stop that must end in bounded time: from now on the chassis
    // waits no more for its spawner or a CPU process (a kill, a restart, a freeze or the boot at
    // start() in progress returns at once, and so does each later one), and a CPU process
    // stopped from outside that keeps its turn is ended after 1 s of it.
    void stop_waiting();
    // The CPUs (bit per CPU) ended for keeping their turn since stop_waiting().
    uint32_t ended_in_stop() const;
    // The clock's watchdog found it stopped (see ChassisConfig::clock_stall_ms); it stays so.
    bool clock_stopped() const;
    uint64_t now_ns() const;
    uint64_t clock_steps() const;      // see sim_clock_steps
    uint64_t turns() const;            // turns the master has given the CPUs so far

    // Fault switches.
    void kill_cpu_process(int cpu);    // SIGKILL; the CPU counts as quiescent from then on
    // Forks it again from the spawner (a rejoining CPU), killed first if it runs. It comes back
    // without the faults of its last life: tick skew and tick status 0, its sync line present.
    // The mailbox survives but for the words `clear` names.
    void restart_cpu(int cpu, std::span<const MailboxWords> clear = {});
    void freeze_cpu(int cpu, bool frozen);   // its tasks stop; it counts as quiescent
    void set_tick_status(int cpu, int status);   // status passed to the clock hook
    void set_tick_skew_ns(int cpu, int64_t skew); // this CPU's ticks fall later (or earlier)
    void raise_cpu_request(int cpu);  // the FPGA request interrupt of that CPU (bsp_clock.h)
    bool cpu_alive(int cpu) const;
    // -1 while running; the program's result once it returned; 128 + signal when killed.
    int cpu_exit_code(int cpu) const;
    int cpu_pid(int cpu) const;        // the host process of a running CPU, else 0

    SimMailbox& mailbox(int cpu);
    HwImage& hw();

    // Waits for the CPU processes to end by themselves (each returns from its program).
    // Returns true as soon as no present CPU is running any more (also when none was), false
    // once `max_ns` of virtual time have passed first. In real pace the clock keeps following
    // the wall clock meanwhile, live CPUs or not.
    bool wait_cpus_exit(uint64_t max_ns);

private:
    void spawn_cpu(int cpu);   // its process forked by the spawner, at the instant of the call

    uint64_t tick_ns_;
    struct Impl;
    Impl* impl_;
};

// The mailbox of the calling CPU process.
SimMailbox& sim_mailbox();
// Block 0 or 1 of the calling CPU's ladder NV memory (hw::kLadderNvBytes each); null outside a
// CPU or for another block number.
uint8_t* sim_ladder_nv(int block);

// One CPU in this process, for logic tests: a private segment, a kernel and a clock master
// thread. run() starts `program` as the root task and returns its result when it returns; the
// other tasks are stopped then. The clock runs freely during run(). An empty disk_root gives a
// temporary folder, removed with the object. May be made and run any number of times.
class SimLocalCpu {
public:
    explicit SimLocalCpu(int cpu = 0, std::string disk_root = {}, Pace pace = Pace::Test);
    ~SimLocalCpu();
    SimLocalCpu(const SimLocalCpu&) = delete;
    SimLocalCpu& operator=(const SimLocalCpu&) = delete;
    int run(CpuProgram program, int root_priority = 39);
    HwImage& hw();

private:
    struct Impl;
    Impl* impl_;
};
