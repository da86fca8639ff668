// The simulated uniprocessor kernel of one CPU process.
//
// Tasks are host threads, but exactly one task of a CPU runs at a time: the highest-priority
// ready one (0 is highest, FIFO within a priority). The run baton moves only at kernel calls
// and at explicit preemption points. The clock hook (board support, see bsp.h) runs in
// "interrupt context" at the next preemption point of the running task, or at once when the
// CPU is idle, never while the running task holds an interrupt lock. The interrupt lock is
// kept per task and survives blocking. Every kernel call below made by a task (including
// intLock, intUnlock with interrupts enabled again, taskLock and taskUnlock) is a preemption
// point; calls from interrupt context never switch tasks (the switch follows the routine).
//
// Time is virtual (chassis.h): computing takes none. It moves on only while every CPU is
// quiescent: its tasks all blocked (or waiting for the outside, see sim_wait_io), or the running
// task waiting in sim_poll, sim_consume_us or sim_idle. A loop that waits for time or for
// another CPU must therefore call sim_poll (or sim_idle) in every pass; a loop with only
// preemption points keeps the clock of the whole chassis still.
//
// These are the kernel services the runtime calls by their usual names; results follow the
// usual convention: OK (0) or ERROR (-1), ids are opaque 32-bit values, 0 is "none".
#pragma once

#include <cstdint>

using STATUS = int;
constexpr STATUS OK = 0;
constexpr STATUS ERROR = -1;

constexpr int WAIT_FOREVER = -1;
constexpr int NO_WAIT = 0;

constexpr int VX_FP_TASK = 0x0008;   // task option: floating-point context (always given here)
constexpr int SEM_Q_FIFO = 0x0;
constexpr int SEM_Q_PRIORITY = 0x1;

// Interrupt-lock key bit that says external interrupts were enabled before the lock.
constexpr int INT_KEY_ENABLED = 0x8000;

using TASK_ID = int32_t;               // 0 = none
using SEM_ID = int32_t;                // 0 = none
using TASK_ENTRY = int (*)(intptr_t);  // task body: one argument (the rest are always zero)
using SWITCH_HOOK = int (*)(TASK_ID old_task, TASK_ID new_task);

// Host threads get at least this stack whatever size the caller names.
constexpr int SIM_MIN_STACK = 256 * 1024;

// ---- tasks ----
TASK_ID taskSpawn(const char* name, int priority, int options, int stackSize, TASK_ENTRY entry,
                  intptr_t arg);
STATUS taskDelete(TASK_ID tid);        // 0 = the calling task
STATUS taskSuspend(TASK_ID tid);       // 0 = the calling task
// Clears the suspension (OK also for a task that was not suspended, as the OS does; ask
// taskIsSuspended first to know whether it was). Callable from interrupt context.
STATUS taskResume(TASK_ID tid);
STATUS taskDelay(int ticks);           // ticks of the OS clock; 0 = yield to equal priority
TASK_ID taskIdSelf();
STATUS taskIdVerify(TASK_ID tid);
bool taskIsSuspended(TASK_ID tid);
bool taskIsReady(TASK_ID tid);
// Writes the status text ("READY", "SUSPEND", "DELAY", "PEND", "SUSPEND+DELAY", "PEND+T" ...)
// into buf (at least 16 bytes).
STATUS taskStatusString(TASK_ID tid, char* buf);
STATUS taskPrioritySet(TASK_ID tid, int priority);
STATUS taskPriorityGet(TASK_ID tid, int* priority);
STATUS taskLock();                     // preemption off (interrupts stay on)
STATUS taskUnlock();
const char* taskName(TASK_ID tid);     // 0 = the calling task; nullptr for an unknown id
TASK_ID taskNameToId(const char* name);   // ERROR (-1) when no task has that name
STATUS taskSwitchHookAdd(SWITCH_HOOK hook);
STATUS taskSwitchHookDelete(SWITCH_HOOK hook);

// ---- counting semaphores ----
SEM_ID semCCreate(int options, int initialCount);
STATUS semTake(SEM_ID sem, int timeoutTicks);   // WAIT_FOREVER, NO_WAIT or ticks
STATUS semGive(SEM_ID sem);                      // callable from interrupt context
STATUS semFlush(SEM_ID sem);                     // releases every waiter, count stays as it is
STATUS semDelete(SEM_ID sem);
// Count above 0, or -1 when a task is pended on it, else 0.
int semInfoCount(SEM_ID sem);

// ---- interrupts ----
int intLock();                         // returns the key (INT_KEY_ENABLED when unlocked before)
void intUnlock(int key);
bool intContext();                     // true while the clock or request hook runs

// ---- OS clock ----
int sysClkRateGet();                   // 200 ticks per second
uint32_t tickGet();
// Announces one OS tick (wakes delays and semaphore time-outs that expire). While the
// application controls the tick announcement, the application calls this once per 5 ms tick;
// otherwise the kernel announces at every 5 ms tick by itself.
void tickAnnounce();
void sim_set_tick_announce_by_app(bool by_app);

// ---- symbol table of the OS image ----
// The OS image's services are found by name; absent ones give nullptr.
void symAdd(const char* name, void* address);
void symRemove(const char* name);
void* symFindByName(const char* name);

// ---- simulation control (not kernel services of the real target) ----

// Preemption point: runs a pending interrupt when the running task holds no interrupt lock,
// then hands the baton to a higher-priority ready task if there is one. The bus accesses,
// the timer read and the TMR lock bracket call it.
void sim_preempt_point();

// One iteration of a busy-wait loop (rendezvous, time-out polls): a preemption point that
// also lets virtual time move on by one poll quantum while every CPU waits. Callable from
// interrupt context (then only time moves on).
void sim_poll();

// Cost model: the running task spends `us` microseconds of processor time: virtual time moves
// on while it keeps the CPU. A tick that falls meanwhile interrupts it when its interrupts are
// enabled (and a task it readies may preempt it; the rest of the time is spent afterwards);
// with interrupts locked the interrupt waits for the unlock (like the board's interrupt line,
// it holds one tick: further ticks that fall meanwhile are lost). In interrupt context only
// time moves.
void sim_consume_us(uint32_t us);

// One pass of an endless idle loop (a task that spins at the lowest priority): the task keeps
// the CPU, but the CPU counts as idle until something happens (an interrupt it can take, or a
// task of higher priority becoming ready); then it returns, after a preemption point.
void sim_idle();

// Measurement: `probe(tick_ns)` runs in this CPU process each time a clock interrupt is taken,
// with the virtual time at which that tick fell (nullptr removes it).
void sim_set_tick_probe(void (*probe)(uint64_t tick_ns));

// Marks host work a task does (file I/O, fsync, formatting): the task keeps the baton however
// long the call lasts and no virtual time passes meanwhile (the other CPUs wait for this one),
// in both paces, so results never depend on host speed. In real pace virtual time falls behind
// the wall clock meanwhile and catches up afterwards, tick by tick. Waits for the outside world
// (a peer on a socket, a serial line, a pipe) use sim_wait_io instead. The chassis sees that the
// CPU is in host work, so that a long host call never counts as a CPU that keeps its turn.
void sim_host_call_enter();
void sim_host_call_leave();
class SimHostBlock {
public:
    SimHostBlock() { sim_host_call_enter(); }
    ~SimHostBlock() { sim_host_call_leave(); }
    SimHostBlock(const SimHostBlock&) = delete;
    SimHostBlock& operator=(const SimHostBlock&) = delete;
};

// fsync of a host file, as host work. A test may make one CPU's fsyncs slow (a busy disk):
// KZ_TEST_FSYNC_DELAY="<CPU letter>:<ms>[:<from s>[:<to s>]]" delays each fsync of that CPU by
// <ms> of host time, from the virtual time <from s> (0 by default) until <to s> (none by
// default). Returns what fsync returns.
int sim_fsync(int fd);

// Waits for the outside world: until `fd` is ready for `events` (POLLIN, POLLOUT; an error or
// hang-up counts as ready) or `timeout_ns` of virtual time have passed (rounded up to OS ticks;
// -1 waits for ever, 0 only looks). The task gives up the baton and counts as blocked, so time
// runs on while nothing comes. A time-out never ends a wait whose input is there: the fd is
// looked at the instant the time-out falls, and a CPU whose waiting task has input ready does
// not let time pass until that task has run. Returns 1 ready, 0 timed out. From a thread that is
// not a task it is a plain poll in host time; in interrupt context it only looks.
int sim_wait_io(int fd, short events, int64_t timeout_ns);

// Before a host call on `fd` that blocks while the fd is not ready (read, recv, send, accept):
// waits as sim_wait_io until it would not block. A non-blocking fd returns at once; a receive or
// send time-out set on a socket (SO_RCVTIMEO, SO_SNDTIMEO) is taken as virtual time. False (errno
// EAGAIN) when that time-out passed first.
bool sim_wait_io_blocking(int fd, short events);
