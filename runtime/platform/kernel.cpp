// The simulated uniprocessor kernel of one CPU process (see kernel.h for the model).
//
// Every task is a fiber (its own stack and machine context) on one host thread, the CPU
// thread; only the holder of the run baton (`Kernel::running`) executes, and a hand-over is a
// switch of context in user space, with no host scheduler in between. When no task can run,
// the CPU thread is in its idle loop, which takes in time and interrupts. All kernel state is
// guarded by one process-local mutex, which the CPU thread holds across every switch (the
// fiber that resumes finds it held, as when it left). Other host threads (the watcher of
// outside waits, a test body, a host helper) may call the kernel too: they change state
// under the mutex and wake the CPU thread, never switch. Routines supplied by the program
// (clock and request routines, switch hooks) are always called with the mutex released.
//
// Time comes from the chassis segment: this CPU takes in time and events only in its turn;
// the master gives it one by bumping its wake word, on which the idle loop or a task in a busy
// wait sleeps. They then look at the new time, latch the clock interrupt when this CPU's tick
// has come, and once the CPU is quiescent again publish when its next event falls and end the
// turn.
#include "runtime/platform/kernel.h"
#include "runtime/platform/fd_calls.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <sys/prctl.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#include "runtime/platform/bsp_clock.h"
#include "runtime/platform/sim_segment.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KZ_ASAN_FIBERS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KZ_ASAN_FIBERS 1
#endif
#ifdef KZ_ASAN_FIBERS
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

#include <boost/context/detail/fcontext.hpp>

namespace sim {

void (*g_turn_quiet_hook)(Segment& seg, int cpu) = nullptr;

namespace {

constexpr int kMaxPrio = 255;
constexpr TASK_ID kTaskIdBase = 0x00100000;
constexpr SEM_ID kSemIdBase = 0x00200000;
constexpr int kMaxSwitchHooks = 16;
constexpr size_t kMinHostStack = 1024 * 1024;   // covers sanitizer builds too

// Task state bits; a task is ready when none is set.
enum : uint32_t {
    kSuspend = 1,
    kDelay = 2,
    kPend = 4,
    kHostIo = 8,     // waiting for the outside (sim_wait_io)
    kDead = 16,
};

struct Sem;
struct Kernel;

struct Tcb {
    TASK_ID id = 0;
    char name[32] = {};
    int prio = 0;
    uint32_t state = 0;
    // ready list (per priority)
    Tcb* rnext = nullptr;
    Tcb* rprev = nullptr;
    bool in_ready = false;
    // delay list
    Tcb* dnext = nullptr;
    Tcb* dprev = nullptr;
    bool in_delay = false;
    uint64_t wake_tick = 0;
    // pend queue
    Sem* pend_sem = nullptr;
    Tcb* pnext = nullptr;
    Tcb* pprev = nullptr;
    STATUS take_result = ERROR;
    // per-task interrupt and preemption lock
    bool int_enabled = true;
    int lock_count = 0;
    // the fiber
    void* fc = nullptr;             // the saved machine context while switched away
    void* stack = nullptr;          // the mapping, a guard page first
    size_t stack_map = 0;
    const void* stack_lo = nullptr;   // usable stack, for the address sanitizer
    size_t stack_size = 0;
    TASK_ENTRY entry = nullptr;
    intptr_t arg = 0;
    bool is_root = false;
    // the outside wait (sim_wait_io)
    int io_fd = -1;
    short io_events = 0;
};

struct Sem {
    SEM_ID id = 0;
    int options = 0;
    int count = 0;
    bool deleted = false;
    Tcb* head = nullptr;
    Tcb* tail = nullptr;
};

enum class WaitKind { Poll, Consume, Idle };

// The kernel's lock. It counts the entries of the CPU thread (`own`) and of every other thread
// (`stir`), so that a preemption point can tell without locking that nothing has happened since
// the running task's last one (see settled()).
struct KernelMutex {
    std::mutex m;
    std::atomic<uint32_t> stir{0};
    uint32_t own = 0;
    void lock();
    void unlock() { m.unlock(); }
};

struct Kernel {
    Segment* seg = nullptr;
    CpuShared* cs = nullptr;
    int cpu = 0;
    KernelMutex mu;

    std::vector<Tcb*> tasks;
    std::vector<Sem*> sems;
    Tcb* rq_head[kMaxPrio + 1] = {};
    Tcb* rq_tail[kMaxPrio + 1] = {};
    uint64_t rq_bits[4] = {};
    Tcb* delay_head = nullptr;

    // Baton: the task that runs, a marker while a routine runs on a CPU without a task, or
    // nullptr when the CPU is idle. `last_task` is the task that had it last.
    Tcb* running = nullptr;
    Tcb* last_task = nullptr;
    Tcb isr_marker;
    Tcb switch_marker;

    // time and interrupts
    uint32_t seen_epoch = 0;
    uint64_t now_ns = 0;
    uint64_t tick_ns = 5'000'000;
    int64_t tick_k = 0;           // index of this CPU's next tick
    uint64_t next_tick_ns = 0;
    uint32_t ticks_pending = 0;   // clock interrupts not yet taken
    uint32_t rqst_seen = 0;
    bool rqst_pending = false;
    uint64_t os_ticks = 0;
    bool announce_by_app = false;
    KZ_CLK_HOOK clk_hook = nullptr;
    KZ_RQST_HOOK rqst_hook = nullptr;
    SWITCH_HOOK switch_hooks[kMaxSwitchHooks] = {};

    // the baton holder's busy wait for time
    bool tw_active = false;
    WaitKind tw_kind = WaitKind::Poll;
    uint64_t tw_until = 0;
    Tcb* tw_task = nullptr;       // nullptr when a routine waits in interrupt context

    // next event last published
    uint64_t pub_next = UINT64_MAX - 1;

    bool shutdown = false;
    CpuProgram program = nullptr;
    bool root_done = false;
    int root_result = 0;
    // The CPU thread's own context (the idle loop), the fiber that runs on it now (nullptr:
    // the idle loop), and the one that switched to it last.
    Tcb idle;
    Tcb* current = nullptr;
    Tcb* switched_from = nullptr;
    // Waits for the outside: how many tasks wait, and the thread that watches their fds while
    // the CPU sleeps (started at the first wait; its eventfd makes it look again).
    int io_waiters = 0;
    int io_efd = -1;
    uint32_t io_calls_seen = 0;   // the fd call count at the last look (io_check)
    uint32_t io_quiet = 0;        // looks left out since
    bool io_thread_started = false;
    pthread_t io_thread{};

    // What the running task's last preemption point left (note_settled): while nobody has
    // taken the lock since, the clock has not moved and the task's locks are as they were, the
    // next one would change nothing.
    Tcb* settled = nullptr;
    uint32_t settled_own = 0;
    uint32_t settled_stir = 0;
    uint32_t settled_epoch = 0;
    int settled_lock_count = 0;
    bool settled_int = false;
    bool settled_pending = false;   // an interrupt waits for the task to enable them
};

Kernel* g_k = nullptr;
std::atomic<void (*)(uint64_t)> g_tick_probe{nullptr};
thread_local Kernel* t_kernel = nullptr;   // set on the CPU thread only
thread_local int t_int_depth = 0;   // >0 while this thread runs an interrupt routine or switch hook

using Lock = std::unique_lock<KernelMutex>;

void KernelMutex::lock() {
    m.lock();
    if (t_kernel && &t_kernel->mu == this) ++own;
    else stir.fetch_add(1, std::memory_order_relaxed);
}

// ---------------------------------------------------------------- queues

void rq_insert(Kernel& k, Tcb* t, bool at_head) {
    int p = t->prio;
    t->in_ready = true;
    if (at_head) {
        t->rprev = nullptr;
        t->rnext = k.rq_head[p];
        if (k.rq_head[p]) k.rq_head[p]->rprev = t; else k.rq_tail[p] = t;
        k.rq_head[p] = t;
    } else {
        t->rnext = nullptr;
        t->rprev = k.rq_tail[p];
        if (k.rq_tail[p]) k.rq_tail[p]->rnext = t; else k.rq_head[p] = t;
        k.rq_tail[p] = t;
    }
    k.rq_bits[p >> 6] |= uint64_t{1} << (p & 63);
}

void rq_remove(Kernel& k, Tcb* t) {
    if (!t->in_ready) return;
    int p = t->prio;
    if (t->rprev) t->rprev->rnext = t->rnext; else k.rq_head[p] = t->rnext;
    if (t->rnext) t->rnext->rprev = t->rprev; else k.rq_tail[p] = t->rprev;
    t->rnext = t->rprev = nullptr;
    t->in_ready = false;
    if (!k.rq_head[p]) k.rq_bits[p >> 6] &= ~(uint64_t{1} << (p & 63));
}

Tcb* rq_highest(Kernel& k) {
    for (int w = 0; w < 4; ++w) {
        if (k.rq_bits[w]) return k.rq_head[w * 64 + __builtin_ctzll(k.rq_bits[w])];
    }
    return nullptr;
}

void delay_insert(Kernel& k, Tcb* t) {
    if (t->in_delay) return;
    t->dprev = nullptr;
    t->dnext = k.delay_head;
    if (k.delay_head) k.delay_head->dprev = t;
    k.delay_head = t;
    t->in_delay = true;
}

void delay_remove(Kernel& k, Tcb* t) {
    if (!t->in_delay) return;
    if (t->dprev) t->dprev->dnext = t->dnext; else k.delay_head = t->dnext;
    if (t->dnext) t->dnext->dprev = t->dprev;
    t->dnext = t->dprev = nullptr;
    t->in_delay = false;
}

void pend_remove(Tcb* t) {
    Sem* s = t->pend_sem;
    if (!s) return;
    if (t->pprev) t->pprev->pnext = t->pnext; else s->head = t->pnext;
    if (t->pnext) t->pnext->pprev = t->pprev; else s->tail = t->pprev;
    t->pnext = t->pprev = nullptr;
    t->pend_sem = nullptr;
}

void pend_insert(Sem* s, Tcb* t) {
    t->pend_sem = s;
    Tcb* after = s->tail;
    if (s->options & SEM_Q_PRIORITY) {
        // behind every waiter of the same or a higher priority
        while (after && after->prio > t->prio) after = after->pprev;
    }
    t->pprev = after;
    t->pnext = after ? after->pnext : s->head;
    if (t->pnext) t->pnext->pprev = t; else s->tail = t;
    if (after) after->pnext = t; else s->head = t;
}

// Sets and clears state bits, keeping the ready list, the delay list and pend queues in step.
void set_state(Kernel& k, Tcb* t, uint32_t add, uint32_t clear) {
    bool was_ready = t->state == 0;
    bool was_io = t->state & kHostIo;
    t->state = (t->state | add) & ~clear;
    bool now_io = t->state & kHostIo;
    if (was_io != now_io) k.io_waiters += now_io ? 1 : -1;
    if (clear & kDelay) delay_remove(k, t);
    if (clear & kPend) pend_remove(t);
    if (add & kDelay) delay_insert(k, t);
    bool now_ready = t->state == 0;
    if (was_ready && !now_ready) rq_remove(k, t);
    if (!was_ready && now_ready) rq_insert(k, t, false);
}

// ---------------------------------------------------------------- waits for the outside

// Whether the fd a task waits on is ready now (an error or hang-up counts: the call that
// follows reports it).
bool io_ready_now(const Tcb* t) {
    pollfd p{t->io_fd, t->io_events, 0};
    return ::poll(&p, 1, 0) > 0;
}

// Ends the outside waits whose fds are ready; true when one ended. One poll looks at every
// waiting fd. In the CPU's turns it looks only when an fd call of the chassis (any of its
// processes, the test's own threads among them) may have made one ready since the last look,
// and at least every kIoLookEvery-th time; input from other processes the watcher sees
// (`always`).
constexpr uint32_t kIoLookEvery = 16;

bool io_check(Kernel& k, bool always = false) {
    if (k.io_waiters == 0) return false;
    if (!always) {
        const uint32_t calls = sim_fd_calls();
        if (calls != 0 && calls == k.io_calls_seen && ++k.io_quiet < kIoLookEvery) return false;
        k.io_calls_seen = calls;
        k.io_quiet = 0;
    }
    constexpr size_t kBatch = 64;
    pollfd fds[kBatch];
    Tcb* who[kBatch];
    bool any = false;
    size_t n = 0;
    auto flush = [&] {
        if (n == 0) return;
        if (::poll(fds, n, 0) > 0) {
            for (size_t i = 0; i < n; ++i) {
                if (fds[i].revents == 0) continue;
                who[i]->take_result = OK;
                set_state(k, who[i], 0, kHostIo | kDelay);
                any = true;
            }
        }
        n = 0;
    };
    for (Tcb* t : k.tasks) {
        if (!(t->state & kHostIo)) continue;
        fds[n] = {t->io_fd, t->io_events, 0};
        who[n] = t;
        if (++n == kBatch) flush();
    }
    flush();
    return any;
}

// The result of a wait whose delay ran out: a semaphore take times out; an outside wait times
// out unless its input is there at that instant.
void delay_expired(Kernel& k, Tcb* t) {
    if (t->state & kPend) t->take_result = ERROR;
    if (t->state & kHostIo) t->take_result = io_ready_now(t) ? OK : ERROR;
    set_state(k, t, 0, kDelay | kPend | kHostIo);
}

Tcb* find_task(Kernel& k, TASK_ID tid) {
    if (tid == 0) return t_kernel == &k ? k.current : nullptr;
    int64_t i = int64_t{tid} - kTaskIdBase;
    if (i < 0 || i >= static_cast<int64_t>(k.tasks.size())) return nullptr;
    Tcb* t = k.tasks[static_cast<size_t>(i)];
    return (t->state & kDead) ? nullptr : t;
}

Sem* find_sem(Kernel& k, SEM_ID id) {
    int64_t i = int64_t{id} - kSemIdBase;
    if (i < 0 || i >= static_cast<int64_t>(k.sems.size())) return nullptr;
    Sem* s = k.sems[static_cast<size_t>(i)];
    return s->deleted ? nullptr : s;
}

// ---------------------------------------------------------------- context

enum class Ctx { Task, Interrupt, Other };

// Task: the caller is the task that holds the baton. Interrupt: it runs a clock or request
// routine or a switch hook. Other: the idle loop, or any other thread (a test body, a host
// thread, the watcher of outside waits).
Ctx context(Kernel& k) {
    if (t_kernel != &k) return Ctx::Other;
    if (t_int_depth > 0) return Ctx::Interrupt;
    if (k.current && k.running == k.current) return Ctx::Task;
    return Ctx::Other;
}

// ---------------------------------------------------------------- time

int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

void compute_next_tick(Kernel& k) {
    int64_t skew = k.cs->tick_skew_ns.load();
    int64_t T = static_cast<int64_t>(k.tick_ns);
    int64_t next = k.tick_k * T + skew;
    if (next <= static_cast<int64_t>(k.now_ns)) {
        k.tick_k = floor_div(static_cast<int64_t>(k.now_ns) - skew, T) + 1;
        next = k.tick_k * T + skew;
    }
    k.next_tick_ns = static_cast<uint64_t>(next);
}

// Takes in what the clock master and the chassis did since the last look.
void process_time(Kernel& k) {
    uint32_t e = k.seg->epoch.load();
    uint64_t now = k.seg->now_ns.load();
    k.seen_epoch = e;
    if (now > k.now_ns) k.now_ns = now;
    int64_t skew = k.cs->tick_skew_ns.load();
    int64_t T = static_cast<int64_t>(k.tick_ns);
    if (static_cast<int64_t>(k.now_ns) >= k.tick_k * T + skew) {
        int64_t next_k = floor_div(static_cast<int64_t>(k.now_ns) - skew, T) + 1;
        if (k.clk_hook || k.announce_by_app) {
            // The interrupt line latches one tick: ticks that fall while the interrupt waits
            // (interrupts locked, CPU frozen) are lost, as on the board.
            k.ticks_pending = 1;
        } else {
            // Idle ticks skipped in one go still count for the kernel's OS tick.
            k.ticks_pending += static_cast<uint32_t>(next_k - k.tick_k);
        }
        k.tick_k = next_k;
    }
    compute_next_tick(k);
    uint32_t r = k.cs->rqst_count.load();
    if (r != k.rqst_seen) {
        k.rqst_seen = r;
        k.rqst_pending = true;
    }
}

bool any_pending(Kernel& k) { return k.ticks_pending > 0 || k.rqst_pending; }

bool tw_should_wake(Kernel& k) {
    if (k.shutdown) return true;
    if (k.now_ns >= k.tw_until) return true;
    Tcb* t = k.tw_task;
    if (!t) return false;                     // a routine in interrupt context: only time counts
    if (t->state != 0) return true;           // suspended or deleted meanwhile
    if (t->int_enabled && any_pending(k)) return true;
    Tcb* h = rq_highest(k);
    return h && h != t && t->lock_count == 0;
}

// The time of this CPU's next tick that matters: every tick while a clock routine is
// installed or the application announces the OS tick; otherwise only the tick at which the
// first delay or time-out ends (idle ticks in between are counted in one go).
uint64_t next_event_tick(Kernel& k) {
    if (k.clk_hook || k.announce_by_app) return k.next_tick_ns;
    uint64_t first_wake = UINT64_MAX;
    for (Tcb* t = k.delay_head; t; t = t->dnext) first_wake = std::min(first_wake, t->wake_tick);
    if (first_wake == UINT64_MAX) return UINT64_MAX;
    uint64_t ahead = first_wake > k.os_ticks + 1 ? first_wake - k.os_ticks - 1 : 0;
    return k.next_tick_ns + ahead * k.tick_ns;
}

// Whether this CPU holds the turn: only then does it take in time and events and run.
bool my_turn(Kernel& k) {
    uint32_t t = k.seg->turn.load();
    return (t & 3u) == static_cast<uint32_t>(k.cpu + 1);
}

// Ends this CPU's turn: the round goes on from here (pass_turn); the CPU that ends a round
// moves the clock itself (in real pace only to an event the wall clock has reached). A turn
// the master took back (this CPU was frozen in it) is left alone.
void end_turn(Kernel& k) {
    Segment& seg = *k.seg;
    const uint32_t t = seg.turn.load();
    if ((t & 3u) != static_cast<uint32_t>(k.cpu + 1)) return;
    pass_turn(seg, t, k.cpu, true);
}

// Publishes when this CPU's next event falls and, once it is quiescent (nothing to do until
// the clock moves), ends its turn.
void publish(Kernel& k) {
    // A turn never ends on a stale view of the clock (another thread of this CPU may publish
    // before the one the master woke has looked).
    if (k.seg->epoch.load() != k.seen_epoch && my_turn(k)) process_time(k);
    bool quiet;
    uint64_t next = next_event_tick(k);
    if (k.shutdown) {
        // The program has ended: the clock waits until this CPU's process has gone.
        quiet = true;
        next = 0;
    } else if (k.tw_active) {
        quiet = !tw_should_wake(k);
        next = std::min(next, k.tw_until);
    } else if (k.running == nullptr) {
        quiet = !any_pending(k) && rq_highest(k) == nullptr;
    } else {
        quiet = false;
    }
    if (next != k.pub_next) {
        k.pub_next = next;
        k.cs->next_event_ns.store(next);
    }
    if (quiet) end_turn(k);
}

// Wakes the threads of this CPU that wait for time, so that they look again.
void poke_self(Kernel& k) { bump(k.cs->wake_word); }

// ---------------------------------------------------------------- switching

namespace bctx = boost::context::detail;

// After a switch: the address sanitizer learns the stack it now runs on (and the idle loop's
// stack bounds, the first time a fiber is entered from it).
void after_switch(Kernel& k, void* fake_stack) {
#ifdef KZ_ASAN_FIBERS
    const void* lo = nullptr;
    size_t size = 0;
    __sanitizer_finish_switch_fiber(fake_stack, &lo, &size);
    if (k.switched_from == &k.idle && k.idle.stack_lo == nullptr) {
        k.idle.stack_lo = lo;
        k.idle.stack_size = size;
    }
#else
    (void)k;
    (void)fake_stack;
#endif
}

// Switches the CPU thread from fiber `from` to fiber `to` (the idle loop is `k.idle`), with the
// kernel mutex held; returns when `from` is switched to again. A fiber that ends passes
// `last`: it is never resumed.
void switch_to(Kernel& k, Tcb* from, Tcb* to, bool last = false) {
    k.switched_from = from;
    k.current = to == &k.idle ? nullptr : to;
    void* fake_stack = nullptr;
#ifdef KZ_ASAN_FIBERS
    __sanitizer_start_switch_fiber(last ? nullptr : &fake_stack, to->stack_lo, to->stack_size);
#else
    (void)last;
#endif
    // A user-space switch (no system call: the signal mask is the thread's, never changed).
    // The fiber that switched back here left its own context in the transfer.
    const bctx::transfer_t back = bctx::jump_fcontext(to->fc, nullptr);
    k.switched_from->fc = back.fctx;
    after_switch(k, fake_stack);
    k.current = from == &k.idle ? nullptr : from;
}

// The calling task's fiber ends (it returned or was deleted): the CPU thread goes on with the
// task that holds the baton, or with the idle loop. The mutex stays held for that fiber.
[[noreturn]] void exit_fiber(Kernel& k, Lock& lock) {
    Tcb* self = k.current;
    Tcb* to = k.running && !k.shutdown && k.running != self ? k.running : &k.idle;
    lock.release();
    switch_to(k, self ? self : &k.idle, to, true);
    abort();
}

void run_interrupts(Kernel& k, Lock& lock);

// Hands the baton to the highest-priority ready task (the current one keeps it when it is
// still the highest, or holds the preemption lock). Runs the switch hooks at each hand-over,
// and pending interrupts when the CPU falls idle. The caller holds the baton (or the CPU is
// idle).
void dispatch(Kernel& k, Lock& lock) {
    for (;;) {
        Tcb* cur = k.last_task;
        Tcb* next = rq_highest(k);
        if (cur && cur->state == 0 && (next == cur || cur->lock_count > 0)) {
            k.running = cur;
            break;
        }
        if (!next) {
            // input that a waiting task can take is there: it runs before the CPU is idle
            if (io_check(k)) continue;
            if (any_pending(k)) {
                k.running = &k.isr_marker;
                run_interrupts(k, lock);
                continue;
            }
            k.running = nullptr;
            break;
        }
        bool hooks = false;
        for (SWITCH_HOOK h : k.switch_hooks) hooks |= h != nullptr;
        if (hooks) {
            SWITCH_HOOK copy[kMaxSwitchHooks];
            std::copy(std::begin(k.switch_hooks), std::end(k.switch_hooks), copy);
            TASK_ID old_id = cur ? cur->id : 0;
            k.running = &k.switch_marker;
            ++t_int_depth;
            Kernel* saved = t_kernel;
            t_kernel = &k;
            lock.unlock();
            for (SWITCH_HOOK h : copy) {
                if (h) h(old_id, next->id);
            }
            lock.lock();
            t_kernel = saved;
            --t_int_depth;
        }
        k.last_task = next;
        if (next->state != 0 || rq_highest(k) != next) continue;   // a hook changed the picture
        k.running = next;
        break;
    }
    publish(k);
}

// Runs the pending clock and request interrupts in the calling thread (which holds the
// baton), in interrupt context.
void run_interrupts(Kernel& k, Lock& lock) {
    while (any_pending(k) && !k.shutdown) {
        ++t_int_depth;
        Kernel* saved = t_kernel;
        t_kernel = &k;
        if (k.ticks_pending > 0) {
            KZ_CLK_HOOK hook = k.clk_hook;
            if (auto probe = g_tick_probe.load(std::memory_order_relaxed)) {
                probe(static_cast<uint64_t>((k.tick_k - 1) * static_cast<int64_t>(k.tick_ns) +
                                            k.cs->tick_skew_ns.load()));
            }
            // Without a clock routine the ticks held back are taken in one go.
            uint32_t n = hook ? 1 : k.ticks_pending;
            k.ticks_pending -= n;
            // the status the board passes is the one in effect when the routine runs
            int status = k.cs->tick_status.load();
            if (!k.announce_by_app) {
                // the kernel's own OS tick
                k.os_ticks += n;
                for (Tcb* t = k.delay_head; t;) {
                    Tcb* next = t->dnext;
                    if (t->wake_tick <= k.os_ticks) delay_expired(k, t);
                    t = next;
                }
            }
            if (hook) {
                lock.unlock();
                hook(status);
                lock.lock();
            }
        } else {
            k.rqst_pending = false;
            KZ_RQST_HOOK hook = k.rqst_hook;
            if (hook) {
                lock.unlock();
                hook();
                lock.lock();
            }
        }
        t_kernel = saved;
        --t_int_depth;
    }
}

// The task gives the CPU thread to the baton holder (or to the idle loop) until the baton comes
// back to it.
void wait_baton(Kernel& k, Lock& lock, Tcb* self) {
    while (k.running != self) {
        if (k.shutdown || (self->state & kDead)) exit_fiber(k, lock);
        switch_to(k, self, k.running ? k.running : &k.idle);
    }
    if (k.shutdown || (self->state & kDead)) exit_fiber(k, lock);
}

// The end of every kernel call made by a task, and every preemption point: takes pending
// interrupts when the task's interrupts are enabled, then lets a higher-priority task run
// (or, when the task blocked, whichever runs next), and returns when the task has the baton
// again.
void note_settled(Kernel& k, Tcb* self) {
    k.settled = self;
    k.settled_own = k.mu.own;
    k.settled_stir = k.mu.stir.load(std::memory_order_relaxed);
    k.settled_epoch = k.seen_epoch;
    k.settled_lock_count = self->lock_count;
    k.settled_int = self->int_enabled;
    k.settled_pending = any_pending(k);
}

void leave(Kernel& k, Lock& lock, Tcb* self) {
    // an interrupt raised (or a clock moved) while this task was busy
    if (k.seg->epoch.load() != k.seen_epoch) process_time(k);
    for (;;) {
        if (k.running == self) {
            if (self->state & kDead) {
                dispatch(k, lock);
                exit_fiber(k, lock);
            }
            if (self->int_enabled && any_pending(k)) {
                run_interrupts(k, lock);
                continue;
            }
            dispatch(k, lock);
            if (k.running == self) {
                note_settled(k, self);
                return;
            }
        }
        wait_baton(k, lock, self);
    }
}

// True on the CPU thread, in a task, when a preemption point would change nothing: since the
// task's last one nobody has taken the kernel lock (no call of this CPU, no other thread), the
// clock has not moved and nothing came from outside the process (epoch), and the task's locks
// are as they were. Then it may go on without the lock.
// Inlined: it runs three times in each bus cycle.
[[gnu::always_inline]] inline bool settled(Kernel& k) {
    if (t_kernel != &k || t_int_depth != 0) return false;
    Tcb* self = k.current;
    return self && k.running == self && k.settled == self && k.mu.own == k.settled_own &&
           k.mu.stir.load(std::memory_order_acquire) == k.settled_stir &&
           k.seg->epoch.load(std::memory_order_acquire) == k.settled_epoch &&
           self->lock_count == k.settled_lock_count && self->int_enabled == k.settled_int;
}

// After a call from interrupt context or from a thread that is not a task has made tasks
// ready: the idle loop, or a task in a busy wait, looks again (in this CPU's turn).
void after_ready_change(Kernel& k, Lock&) {
    if (context(k) == Ctx::Other && !my_turn(k)) {
        want_turn(*k.seg, k.cpu);
        return;
    }
    publish(k);
    if (context(k) == Ctx::Other || k.tw_active) poke_self(k);
}

// Ends a kernel call: a preemption point for a task; otherwise the follow-up above.
void finish_call(Kernel& k, Lock& lock) {
    if (context(k) == Ctx::Task) leave(k, lock, k.current);
    else after_ready_change(k, lock);
}

// The baton holder waits (keeping the baton) until virtual time reaches `until` or, for a
// poll or idle wait of a task, something it must attend to happens.
void time_wait(Kernel& k, Lock& lock, WaitKind kind, uint64_t until) {
    bool saved_active = k.tw_active;
    WaitKind saved_kind = k.tw_kind;
    uint64_t saved_until = k.tw_until;
    Tcb* saved_task = k.tw_task;
    k.tw_active = true;
    k.tw_kind = kind;
    k.tw_until = until;
    k.tw_task = context(k) == Ctx::Task ? k.current : nullptr;
    for (;;) {
        uint32_t ww = k.cs->wake_word.load();
        if (my_turn(k) || k.shutdown) {
            process_time(k);
            if (tw_should_wake(k)) break;
            // Input from outside is looked for once per turn, as the turn is about to end
            // (before time moves): a waiting task it readies may end this wait.
            if (io_check(k) && tw_should_wake(k)) break;
            if (g_turn_quiet_hook) g_turn_quiet_hook(*k.seg, k.cpu);
            publish(k);
            // Still this CPU's turn: publish took in what was raised from outside since the
            // look above (a skew that brought a tick to now, a request), so the CPU is not
            // quiescent. Nobody wakes a CPU that holds the turn: it looks again, never sleeps.
            if (my_turn(k)) continue;
        }
        k.cs->where.store(kind == WaitKind::Poll ? kWherePoll : kind == WaitKind::Consume ? kWhereConsume : kWhereIdleTask);
        lock.unlock();
        turn_wait(*k.seg, k.cs->wake_word, ww);
        lock.lock();
        k.cs->where.store(kWhereBusy);
    }
    k.tw_active = saved_active;
    k.tw_kind = saved_kind;
    k.tw_until = saved_until;
    k.tw_task = saved_task;
    publish(k);
}

// ---------------------------------------------------------------- threads

[[noreturn]] void task_exit(Kernel& k, Lock& lock, Tcb* self, int result) {
    set_state(k, self, kDead, 0);
    set_state(k, self, 0, kDelay | kPend | kHostIo);
    if (self->is_root) {
        k.root_result = result;
        k.root_done = true;
        // Nothing runs on after the program's root task has returned.
        k.shutdown = true;
        k.running = nullptr;
        publish(k);
        exit_fiber(k, lock);
    }
    dispatch(k, lock);
    exit_fiber(k, lock);
}

// Where every task's fiber starts: it has the baton (and the mutex) when it is first switched to.
void task_main(bctx::transfer_t from) {
    Kernel& k = *g_k;
    k.switched_from->fc = from.fctx;
    after_switch(k, nullptr);
    Tcb* self = k.current;
    Lock lock(k.mu, std::adopt_lock);
    leave(k, lock, self);
    if (self->is_root) {
        // The chassis waits at start until every CPU has come this far.
        k.cs->booted.store(1);
        bump(k.seg->master_word);
    }
    lock.unlock();
    int result = self->is_root ? (k.program ? k.program(k.cpu) : 0) : self->entry(self->arg);
    lock.lock();
    task_exit(k, lock, self, result);
}

// The idle loop of the CPU thread: in this CPU's turn it takes in time, interrupts and input
// from outside, and hands the baton to the task that is to run; otherwise it sleeps until the
// master or another thread of this CPU wakes it. Returns once the program has ended.
void idle_loop(Kernel& k, Lock& lock) {
    while (!k.shutdown) {
        uint32_t ww = k.cs->wake_word.load();
        if (my_turn(k)) {
            process_time(k);
            // Input from the outside that a waiting task can take ends its wait before time
            // moves on.
            io_check(k);
            if (any_pending(k) || rq_highest(k)) {
                dispatch(k, lock);
                if (k.running) switch_to(k, &k.idle, k.running);
                continue;
            }
            if (g_turn_quiet_hook) g_turn_quiet_hook(*k.seg, k.cpu);
            publish(k);
            // As in time_wait: a CPU that still holds the turn looks again, never sleeps.
            if (my_turn(k)) continue;
        }
        k.cs->where.store(kWhereIdle);
        lock.unlock();
        turn_wait(*k.seg, k.cs->wake_word, ww);
        lock.lock();
        k.cs->where.store(kWhereBusy);
    }
}

// The watcher of outside waits: while the CPU sleeps, ends the wait of a task whose fd becomes
// ready (the CPU then runs it in its next turn). In its turns the CPU's idle loop and busy waits
// look at the fds themselves before time moves (io_check). It is not the CPU thread: its kernel
// calls are the other-thread kind, which never switch.
void* io_thread(void* p) {
    Kernel& k = *static_cast<Kernel*>(p);
    prctl(PR_SET_NAME, "sim-io", 0, 0, 0);
    std::vector<pollfd> fds;
    Lock lock(k.mu);
    while (!k.shutdown) {
        fds.clear();
        fds.push_back({k.io_efd, POLLIN, 0});
        for (Tcb* t : k.tasks) {
            if (t->state & kHostIo) fds.push_back({t->io_fd, t->io_events, 0});
        }
        lock.unlock();
        int r = ::poll(fds.data(), fds.size(), -1);
        if (r > 0 && (fds[0].revents & POLLIN)) {
            uint64_t v;
            if (read(k.io_efd, &v, sizeof v) < 0) {
                // nothing to take: the next poll looks again
            }
        }
        lock.lock();
        if (k.shutdown) break;
        if (io_check(k, true)) after_ready_change(k, lock);
    }
    return nullptr;
}

void io_poke(Kernel& k) {
    if (k.io_efd < 0) return;
    uint64_t one = 1;
    if (write(k.io_efd, &one, sizeof one) < 0) {
        // the counter is full: the watcher wakes anyway
    }
}

void io_start_watcher(Kernel& k) {
    if (k.io_thread_started) return;
    k.io_efd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (k.io_efd < 0) return;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kMinHostStack);
    k.io_thread_started = pthread_create(&k.io_thread, &attr, io_thread, &k) == 0;
    pthread_attr_destroy(&attr);
}

TASK_ID spawn_locked(Kernel& k, const char* name, int priority, int stackSize, TASK_ENTRY entry,
                     intptr_t arg, bool is_root) {
    if (priority < 0 || priority > kMaxPrio) return 0;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t stack = std::max(kMinHostStack, static_cast<size_t>(std::max(stackSize, SIM_MIN_STACK)));
    stack = (stack + page - 1) / page * page;
    void* map = mmap(nullptr, stack + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (map == MAP_FAILED) return 0;
    mprotect(map, page, PROT_NONE);   // a guard page below the stack
    Tcb* t = new Tcb;
    t->id = kTaskIdBase + static_cast<TASK_ID>(k.tasks.size());
    snprintf(t->name, sizeof t->name, "%s", name ? name : "");
    t->prio = priority;
    t->entry = entry;
    t->arg = arg;
    t->is_root = is_root;
    t->stack = map;
    t->stack_map = stack + page;
    t->stack_lo = static_cast<char*>(map) + page;
    t->stack_size = stack;
#ifdef KZ_ASAN_FIBERS
    // The mapping may lie where an earlier task's stack lay, whose fiber never unwound (it was
    // left blocked when its CPU ended): the address sanitizer must not see that poison again.
    __asan_unpoison_memory_region(t->stack_lo, t->stack_size);
#endif
    t->fc = bctx::make_fcontext(static_cast<char*>(map) + page + stack, stack, task_main);
    k.tasks.push_back(t);
    t->state = 0;
    rq_insert(k, t, false);
    return t->id;
}

void register_os_image_services();

}  // namespace

// ---------------------------------------------------------------- kernel life cycle

int kernel_run(Segment& seg, int cpu, CpuProgram program, int root_priority, bool leave_running) {
    Kernel* kp = new Kernel;
    Kernel& k = *kp;
    k.seg = &seg;
    k.cs = &seg.cpu[cpu];
    k.cpu = cpu;
    k.tick_ns = seg.tick_ns;
    k.program = program;
    sim_fd_calls_share();   // a local CPU's own; a chassis CPU has the chassis's already
    k.tasks.reserve(256);
    k.sems.reserve(256);
    k.now_ns = seg.now_ns.load();
    k.seen_epoch = seg.epoch.load();
    k.rqst_seen = k.cs->rqst_count.load();
    // the first tick of the common 5 ms grid after boot (tick 0 is the power-on instant)
    k.tick_k = std::max<int64_t>(1, floor_div(static_cast<int64_t>(k.now_ns) - k.cs->tick_skew_ns.load(),
                                              static_cast<int64_t>(k.tick_ns)) + 1);
    compute_next_tick(k);
    k.isr_marker.id = -2;
    k.switch_marker.id = -3;
    g_k = kp;
    register_os_image_services();

    int result;
    {
        Lock lock(k.mu);
        if (spawn_locked(k, "tRootTask", root_priority, 0, nullptr, 0, true) == 0) {
            g_k = nullptr;
            return -1;
        }
        k.running = nullptr;
        t_kernel = &k;
        publish(k);
        idle_loop(k, lock);
        result = k.root_result;
    }
    if (leave_running) return result;

    // Stop the watcher of outside waits; the other tasks' fibers are never resumed.
    {
        Lock lock(k.mu);
        k.shutdown = true;
    }
    if (k.io_thread_started) {
        io_poke(k);
        pthread_join(k.io_thread, nullptr);
    }
    if (k.io_efd >= 0) close(k.io_efd);
    g_k = nullptr;
    t_kernel = nullptr;
    for (Tcb* t : k.tasks) {
#ifdef KZ_ASAN_FIBERS
        // A fiber left blocked never unwound: its poison must not pass to whatever is mapped
        // here next (a task stack, a chassis segment).
        __asan_unpoison_memory_region(t->stack_lo, t->stack_size);
#endif
        munmap(t->stack, t->stack_map);
        delete t;
    }
    for (Sem* s : k.sems) delete s;
    delete kp;
    return result;
}

}  // namespace sim

using namespace sim;

// ---------------------------------------------------------------- tasks

TASK_ID taskSpawn(const char* name, int priority, int /*options*/, int stackSize, TASK_ENTRY entry,
                  intptr_t arg) {
    Kernel* k = g_k;
    if (!k || !entry) return 0;
    Lock lock(k->mu);
    if (k->shutdown) return 0;
    TASK_ID id = spawn_locked(*k, name, priority, stackSize, entry, arg, false);
    if (id != 0) finish_call(*k, lock);
    return id;
}

STATUS taskDelete(TASK_ID tid) {
    Kernel* k = g_k;
    if (!k) return ERROR;
    Lock lock(k->mu);
    Ctx c = context(*k);
    Tcb* t = find_task(*k, tid);
    // The root task ends only by returning from the program.
    if (!t || c == Ctx::Interrupt || t->is_root) return ERROR;
    if (t == k->current && c == Ctx::Task) {
        set_state(*k, t, kDead, 0);
        set_state(*k, t, 0, kDelay | kPend | kHostIo);
        dispatch(*k, lock);
        exit_fiber(*k, lock);
    }
    set_state(*k, t, kDead, 0);
    set_state(*k, t, 0, kDelay | kPend | kHostIo);
    finish_call(*k, lock);
    return OK;
}

STATUS taskSuspend(TASK_ID tid) {
    Kernel* k = g_k;
    if (!k) return ERROR;
    Lock lock(k->mu);
    Tcb* t = find_task(*k, tid);
    if (!t) return ERROR;
    set_state(*k, t, kSuspend, 0);
    finish_call(*k, lock);
    return OK;
}

STATUS taskResume(TASK_ID tid) {
    Kernel* k = g_k;
    if (!k) return ERROR;
    Lock lock(k->mu);
    Tcb* t = find_task(*k, tid);
    if (!t) return ERROR;
    set_state(*k, t, 0, kSuspend);
    finish_call(*k, lock);
    return OK;
}

STATUS taskDelay(int ticks) {
    Kernel* k = g_k;
    if (!k) return ERROR;
    Lock lock(k->mu);
    if (context(*k) != Ctx::Task) return ERROR;
    Tcb* self = k->current;
    if (ticks <= 0) {
        // yield to the tasks of the same priority
        if (self->in_ready) {
            rq_remove(*k, self);
            rq_insert(*k, self, false);
        }
    } else {
        self->wake_tick = k->os_ticks + static_cast<uint64_t>(ticks);
        set_state(*k, self, kDelay, 0);
    }
    leave(*k, lock, self);
    return OK;
}

TASK_ID taskIdSelf() {
    Kernel* k = g_k;
    return (k && t_kernel == k && k->current) ? k->current->id : 0;
}

STATUS taskIdVerify(TASK_ID tid) {
    Kernel* k = g_k;
    if (!k || tid == 0) return ERROR;
    Lock lock(k->mu);
    return find_task(*k, tid) ? OK : ERROR;
}

bool taskIsSuspended(TASK_ID tid) {
    Kernel* k = g_k;
    if (!k) return false;
    Lock lock(k->mu);
    Tcb* t = find_task(*k, tid);
    return t && (t->state & kSuspend);
}

bool taskIsReady(TASK_ID tid) {
    Kernel* k = g_k;
    if (!k) return false;
    Lock lock(k->mu);
    Tcb* t = find_task(*k, tid);
    return t && t->state == 0;
}

STATUS taskStatusString(TASK_ID tid, char* buf) {
    Kernel* k = g_k;
    if (!k || !buf) return ERROR;
    Lock lock(k->mu);
    Tcb* t = find_task(*k, tid);
    if (!t) return ERROR;
    uint32_t s = t->state;
    const char* text;
    if (s & kSuspend) {
        if (s & kPend) text = (s & kDelay) ? "SUSPEND+PEND+T" : "SUSPEND+PEND";
        else if (s & kDelay) text = "SUSPEND+DELAY";
        else text = "SUSPEND";
    } else if (s & kPend) {
        text = (s & kDelay) ? "PEND+T" : "PEND";
    } else if (s & kDelay) {
        text = "DELAY";
    } else if (s & kHostIo) {
        text = "PEND+IO";
    } else {
        text = "READY";
    }
    snprintf(buf, 16, "%s", text);
    return OK;
}

STATUS taskPrioritySet(TASK_ID tid, int priority) {
    Kernel* k = g_k;
    if (!k || priority < 0 || priority > kMaxPrio) return ERROR;
    Lock lock(k->mu);
    Tcb* t = find_task(*k, tid);
    if (!t) return ERROR;
    bool ready = t->in_ready;
    if (ready) rq_remove(*k, t);
    t->prio = priority;
    if (ready) rq_insert(*k, t, false);
    if (Sem* s = t->pend_sem; s && (s->options & SEM_Q_PRIORITY)) {
        pend_remove(t);
        pend_insert(s, t);
    }
    finish_call(*k, lock);
    return OK;
}

STATUS taskPriorityGet(TASK_ID tid, int* priority) {
    Kernel* k = g_k;
    if (!k || !priority) return ERROR;
    Lock lock(k->mu);
    Tcb* t = find_task(*k, tid);
    if (!t) return ERROR;
    *priority = t->prio;
    return OK;
}

STATUS taskLock() {
    Kernel* k = g_k;
    if (!k) return ERROR;
    Lock lock(k->mu);
    if (context(*k) != Ctx::Task) return ERROR;
    leave(*k, lock, k->current);
    ++k->current->lock_count;
    return OK;
}

STATUS taskUnlock() {
    Kernel* k = g_k;
    if (!k) return ERROR;
    Lock lock(k->mu);
    if (context(*k) != Ctx::Task) return ERROR;
    if (k->current->lock_count > 0 && --k->current->lock_count == 0) leave(*k, lock, k->current);
    return OK;
}

const char* taskName(TASK_ID tid) {
    Kernel* k = g_k;
    if (!k) return nullptr;
    Lock lock(k->mu);
    Tcb* t = find_task(*k, tid);
    return t ? t->name : nullptr;
}

TASK_ID taskNameToId(const char* name) {
    Kernel* k = g_k;
    if (!k || !name) return ERROR;
    Lock lock(k->mu);
    for (Tcb* t : k->tasks) {
        if (!(t->state & kDead) && strcmp(t->name, name) == 0) return t->id;
    }
    return ERROR;
}

STATUS taskSwitchHookAdd(SWITCH_HOOK hook) {
    Kernel* k = g_k;
    if (!k || !hook) return ERROR;
    Lock lock(k->mu);
    for (SWITCH_HOOK& h : k->switch_hooks) {
        if (!h) {
            h = hook;
            return OK;
        }
    }
    return ERROR;
}

STATUS taskSwitchHookDelete(SWITCH_HOOK hook) {
    Kernel* k = g_k;
    if (!k) return ERROR;
    Lock lock(k->mu);
    for (SWITCH_HOOK& h : k->switch_hooks) {
        if (h == hook) {
            h = nullptr;
            return OK;
        }
    }
    return ERROR;
}

// ---------------------------------------------------------------- semaphores

SEM_ID semCCreate(int options, int initialCount) {
    Kernel* k = g_k;
    if (!k || initialCount < 0) return 0;
    Lock lock(k->mu);
    Sem* s = new Sem;
    s->id = kSemIdBase + static_cast<SEM_ID>(k->sems.size());
    s->options = options;
    s->count = initialCount;
    k->sems.push_back(s);
    return s->id;
}

STATUS semTake(SEM_ID sem, int timeoutTicks) {
    Kernel* k = g_k;
    if (!k) return ERROR;
    Lock lock(k->mu);
    Sem* s = find_sem(*k, sem);
    if (!s) return ERROR;
    Ctx c = context(*k);
    if (s->count > 0) {
        --s->count;
        if (c == Ctx::Task) leave(*k, lock, k->current);
        return OK;
    }
    if (timeoutTicks == NO_WAIT || c != Ctx::Task) return ERROR;
    Tcb* self = k->current;
    self->take_result = ERROR;
    pend_insert(s, self);
    uint32_t add = kPend;
    if (timeoutTicks != WAIT_FOREVER && timeoutTicks > 0) {
        self->wake_tick = k->os_ticks + static_cast<uint64_t>(timeoutTicks);
        add |= kDelay;
    }
    set_state(*k, self, add, 0);
    leave(*k, lock, self);
    return self->take_result;
}

STATUS semGive(SEM_ID sem) {
    Kernel* k = g_k;
    if (!k) return ERROR;
    Lock lock(k->mu);
    Sem* s = find_sem(*k, sem);
    if (!s) return ERROR;
    if (Tcb* t = s->head) {
        t->take_result = OK;
        set_state(*k, t, 0, kPend | kDelay);
    } else if (s->count < INT_MAX) {
        ++s->count;
    }
    finish_call(*k, lock);
    return OK;
}

STATUS semFlush(SEM_ID sem) {
    Kernel* k = g_k;
    if (!k) return ERROR;
    Lock lock(k->mu);
    Sem* s = find_sem(*k, sem);
    if (!s) return ERROR;
    while (Tcb* t = s->head) {
        t->take_result = OK;
        set_state(*k, t, 0, kPend | kDelay);
    }
    finish_call(*k, lock);
    return OK;
}

STATUS semDelete(SEM_ID sem) {
    Kernel* k = g_k;
    if (!k) return ERROR;
    Lock lock(k->mu);
    Sem* s = find_sem(*k, sem);
    if (!s) return ERROR;
    while (Tcb* t = s->head) {
        t->take_result = ERROR;
        set_state(*k, t, 0, kPend | kDelay);
    }
    s->deleted = true;
    finish_call(*k, lock);
    return OK;
}

int semInfoCount(SEM_ID sem) {
    Kernel* k = g_k;
    if (!k) return 0;
    Lock lock(k->mu);
    Sem* s = find_sem(*k, sem);
    if (!s) return 0;
    if (s->count > 0) return s->count;
    return s->head ? -1 : 0;
}

// ---------------------------------------------------------------- interrupts

int intLock() {
    Kernel* k = g_k;
    if (!k) return 0;
    if (settled(*k)) {
        Tcb* self = k->current;
        if (!self->int_enabled) return 0;
        self->int_enabled = false;
        k->settled_int = false;
        return INT_KEY_ENABLED;
    }
    Lock lock(k->mu);
    if (context(*k) != Ctx::Task) return 0;   // interrupt context: already locked
    Tcb* self = k->current;
    if (!self->int_enabled) return 0;
    leave(*k, lock, self);
    self->int_enabled = false;
    return INT_KEY_ENABLED;
}

void intUnlock(int key) {
    Kernel* k = g_k;
    if (!k) return;
    if (settled(*k)) {
        // Enabling with an interrupt waiting is a preemption point that runs it: locked below.
        Tcb* self = k->current;
        const bool enable = key & INT_KEY_ENABLED;
        if (!enable || self->int_enabled || !k->settled_pending) {
            self->int_enabled = enable;
            k->settled_int = enable;
            return;
        }
    }
    Lock lock(k->mu);
    if (context(*k) != Ctx::Task) return;
    // The key restores the state it was taken in: enabled only when it says so.
    Tcb* self = k->current;
    if (!(key & INT_KEY_ENABLED)) {
        self->int_enabled = false;
    } else if (!self->int_enabled) {
        self->int_enabled = true;
        leave(*k, lock, self);
    }
}

bool intContext() {
    Kernel* k = g_k;
    return k && t_kernel == k && t_int_depth > 0;
}

// ---------------------------------------------------------------- OS clock

int sysClkRateGet() { return 200; }

uint32_t tickGet() {
    Kernel* k = g_k;
    if (!k) return 0;
    Lock lock(k->mu);
    return static_cast<uint32_t>(k->os_ticks);
}

void tickAnnounce() {
    Kernel* k = g_k;
    if (!k) return;
    Lock lock(k->mu);
    ++k->os_ticks;
    for (Tcb* t = k->delay_head; t;) {
        Tcb* n = t->dnext;
        if (t->wake_tick <= k->os_ticks) delay_expired(*k, t);
        t = n;
    }
    finish_call(*k, lock);
}

void sim_set_tick_announce_by_app(bool by_app) {
    Kernel* k = g_k;
    if (!k) return;
    Lock lock(k->mu);
    k->announce_by_app = by_app;
}

// ---------------------------------------------------------------- simulation control

void sim_set_tick_probe(void (*probe)(uint64_t tick_ns)) { g_tick_probe.store(probe); }

void sim_preempt_point() {
    Kernel* k = g_k;
    if (!k || settled(*k)) return;
    Lock lock(k->mu);
    if (context(*k) == Ctx::Task) leave(*k, lock, k->current);
}

void sim_poll() {
    Kernel* k = g_k;
    if (!k) return;
    Lock lock(k->mu);
    Ctx c = context(*k);
    if (c == Ctx::Other) return;
    if (c == Ctx::Task) leave(*k, lock, k->current);
    time_wait(*k, lock, WaitKind::Poll, k->now_ns + k->seg->poll_quantum_ns);
    if (c == Ctx::Task) leave(*k, lock, k->current);
}

void sim_consume_us(uint32_t us) {
    Kernel* k = g_k;
    if (!k || us == 0) return;
    Lock lock(k->mu);
    Ctx c = context(*k);
    if (c == Ctx::Other) return;
    uint64_t remaining = uint64_t{us} * 1000;
    if (c != Ctx::Task) {
        time_wait(*k, lock, WaitKind::Consume, k->now_ns + remaining);
        return;
    }
    // A task computes for `us` of processor time: interrupts it takes, and tasks that preempt
    // it meanwhile, do not count.
    while (remaining > 0) {
        uint64_t start = k->now_ns;
        time_wait(*k, lock, WaitKind::Consume, start + remaining);
        remaining -= std::min(remaining, k->now_ns - start);
        leave(*k, lock, k->current);
    }
}

void sim_idle() {
    Kernel* k = g_k;
    if (!k) return;
    Lock lock(k->mu);
    if (context(*k) != Ctx::Task) return;
    leave(*k, lock, k->current);
    time_wait(*k, lock, WaitKind::Idle, UINT64_MAX);
    leave(*k, lock, k->current);
}

void sim_host_call_enter() {
    if (Kernel* k = g_k; k && k->cs) k->cs->host_calls.fetch_add(1);
}

void sim_host_call_leave() {
    if (Kernel* k = g_k; k && k->cs) k->cs->host_calls.fetch_sub(1);
}

namespace {

// The tests' slow disk (see sim_fsync): the CPU it slows, by how much, and when.
struct FsyncDelay {
    int cpu = -1;
    long ms = 0;
    uint64_t from_ns = 0;
    uint64_t to_ns = UINT64_MAX;
};

FsyncDelay fsync_delay_from_env() {
    FsyncDelay d;
    const char* e = getenv("KZ_TEST_FSYNC_DELAY");
    char letter = 0;
    long ms = 0, from_s = 0, to_s = -1;
    if (e == nullptr || sscanf(e, "%c:%ld:%ld:%ld", &letter, &ms, &from_s, &to_s) < 2) return d;
    if (letter < 'A' || letter > 'C' || ms <= 0 || from_s < 0) return d;
    d.cpu = letter - 'A';
    d.ms = ms;
    d.from_ns = static_cast<uint64_t>(from_s) * 1'000'000'000ull;
    if (to_s >= 0) d.to_ns = static_cast<uint64_t>(to_s) * 1'000'000'000ull;
    return d;
}

}  // namespace

int sim_fsync(int fd) {
    SimHostBlock io;
    const int r = ::fsync(fd);
    static const FsyncDelay delay = fsync_delay_from_env();
    const uint64_t now = sim_now_ns();
    if (delay.cpu >= 0 && delay.cpu == sim_cpu_index() && now >= delay.from_ns && now < delay.to_ns) {
        timespec ts{delay.ms / 1000, (delay.ms % 1000) * 1'000'000};
        while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
        }
    }
    return r;
}

int sim_wait_io(int fd, short events, int64_t timeout_ns) {
    Kernel* k = g_k;
    Lock lock;
    Ctx c = Ctx::Other;
    if (k) {
        lock = Lock(k->mu);
        c = context(*k);
    }
    if (c != Ctx::Task) {
        if (lock.owns_lock()) lock.unlock();
        int ms = c == Ctx::Interrupt || timeout_ns == 0 ? 0
                 : timeout_ns < 0                         ? -1
                                                          : static_cast<int>(std::min<int64_t>(
                                                                (timeout_ns + 999'999) / 1'000'000, INT_MAX));
        pollfd p{fd, events, 0};
        int r;
        do {
            r = ::poll(&p, 1, ms);
        } while (r < 0 && errno == EINTR);
        return r > 0 ? 1 : 0;
    }
    Tcb* self = k->current;
    self->io_fd = fd;
    self->io_events = events;
    if (io_ready_now(self) || timeout_ns == 0) {
        bool ready = io_ready_now(self);
        leave(*k, lock, self);
        return ready ? 1 : 0;
    }
    io_start_watcher(*k);
    self->take_result = ERROR;
    uint32_t add = kHostIo;
    if (timeout_ns > 0) {
        uint64_t ticks = (static_cast<uint64_t>(timeout_ns) + k->tick_ns - 1) / k->tick_ns;
        self->wake_tick = k->os_ticks + ticks;
        add |= kDelay;
    }
    set_state(*k, self, add, 0);
    io_poke(*k);
    leave(*k, lock, self);
    return self->take_result == OK ? 1 : 0;
}

bool sim_wait_io_blocking(int fd, short events) {
    int fl = fcntl(fd, F_GETFL);
    if (fl < 0) return true;   // the call itself reports the bad fd
    if (fl & O_NONBLOCK) return true;
    int64_t timeout_ns = -1;
    timeval tv{};
    socklen_t len = sizeof tv;
    if (getsockopt(fd, SOL_SOCKET, (events & POLLOUT) ? SO_SNDTIMEO : SO_RCVTIMEO, &tv, &len) == 0 &&
        (tv.tv_sec > 0 || tv.tv_usec > 0)) {
        timeout_ns = static_cast<int64_t>(tv.tv_sec) * 1'000'000'000 + static_cast<int64_t>(tv.tv_usec) * 1000;
    }
    if (sim_wait_io(fd, events, timeout_ns) == 1) return true;
    errno = EAGAIN;
    return false;
}

// ---------------------------------------------------------------- board support: clock

namespace {
// Connects or clears one of the board's interrupt hooks.
template <class Hook>
STATUS set_board_hook(Hook Kernel::*field, Hook hook) {
    Kernel* k = g_k;
    if (!k) return ERROR;
    Lock lock(k->mu);
    k->*field = hook;
    return OK;
}
}  // namespace

STATUS KZClkConnect(KZ_CLK_HOOK hook, int /*arg*/) { return set_board_hook(&Kernel::clk_hook, hook); }
STATUS KZClkDisconnect() { return set_board_hook<KZ_CLK_HOOK>(&Kernel::clk_hook, nullptr); }
STATUS KZCpuRqstConnect(KZ_RQST_HOOK hook, int /*arg*/) { return set_board_hook(&Kernel::rqst_hook, hook); }
STATUS KZCpuRqstDisconnect() { return set_board_hook<KZ_RQST_HOOK>(&Kernel::rqst_hook, nullptr); }

uint32_t KZGetTimer() {
    sim_preempt_point();
    return sim_timer_counts();
}

void sim_raise_cpu_request(int cpu) {
    Segment* seg = g_seg;
    if (!seg || cpu < 0 || cpu >= kCpus) return;
    seg->cpu[cpu].rqst_count.fetch_add(1);
    seg->epoch.fetch_add(1);
    want_turn(*seg, cpu);
}

void sim_raise_fpga_request(int cpu, uint16_t flags) {
    Segment* seg = g_seg;
    if (!seg || cpu < 0 || cpu >= kCpus) return;
    hw_set_request_flags(seg->hw, cpu, flags);
    sim_raise_cpu_request(cpu);
}

// ---------------------------------------------------------------- OS image services

namespace sim {
namespace {

// The tick-announce services of the OS image, found by name by the program.
void os_control_tick_announce(int) { sim_set_tick_announce_by_app(false); }
void os_dont_control_tick_announce(int) { sim_set_tick_announce_by_app(true); }
void os_tick_announce(int) { tickAnnounce(); }

void register_os_image_services() {
    symAdd("KZControlTickAnnounce", reinterpret_cast<void*>(&os_control_tick_announce));
    symAdd("KZDontControlTickAnnounce", reinterpret_cast<void*>(&os_dont_control_tick_announce));
    symAdd("KZTickAnnounce", reinterpret_cast<void*>(&os_tick_announce));
}

}  // namespace
}  // namespace sim

// ---------------------------------------------------------------- symbol table

namespace {

struct SymEntry {
    char name[64];
    void* address;
};
constexpr int kMaxSymbols = 512;
std::mutex g_sym_mu;
SymEntry g_syms[kMaxSymbols];
int g_nsyms = 0;

}  // namespace

void symAdd(const char* name, void* address) {
    if (!name || !*name || strlen(name) >= sizeof(SymEntry::name)) return;
    std::lock_guard<std::mutex> lock(g_sym_mu);
    for (int i = 0; i < g_nsyms; ++i) {
        if (strcmp(g_syms[i].name, name) == 0) {
            g_syms[i].address = address;
            return;
        }
    }
    if (g_nsyms == kMaxSymbols) return;
    snprintf(g_syms[g_nsyms].name, sizeof g_syms[g_nsyms].name, "%s", name);
    g_syms[g_nsyms].address = address;
    ++g_nsyms;
}

void symRemove(const char* name) {
    if (!name) return;
    std::lock_guard<std::mutex> lock(g_sym_mu);
    for (int i = 0; i < g_nsyms; ++i) {
        if (strcmp(g_syms[i].name, name) == 0) {
            g_syms[i] = g_syms[--g_nsyms];
            return;
        }
    }
}

void* symFindByName(const char* name) {
    if (!name) return nullptr;
    std::lock_guard<std::mutex> lock(g_sym_mu);
    for (int i = 0; i < g_nsyms; ++i) {
        if (strcmp(g_syms[i].name, name) == 0) return g_syms[i].address;
    }
    return nullptr;
}
