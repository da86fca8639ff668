// The run command's stop: the stop signals, and the CPUs stopped in order.
#include <signal.h>

#include <cstdio>
#include <ctime>

#include "app/framework/run_command.h"
#include "runtime/tmr/os_image.h"

namespace run_command {
namespace {

// SIGINT and SIGTERM are taken by a thread of their own, so that they are answered whatever
// main waits for (a held clock, a CPU being started or picked up, a spawner stopped from
// outside): each one ends main's wait in the chassis, and the chassis no longer waits for its
// spawner. Main then stops the CPUs in order, for at most kStopBudgetMs of host time after the
// first signal, and ends those that have not stopped by then; a second signal ends them at once.
// While the CPUs stop, the thread also ends main's wait every 100 ms, so that main keeps to that
// bound and sees a clock that does not move.
constexpr int kHeldClockS = 10;          // a clock still this long while the CPUs stop is held
constexpr int64_t kStopBudgetMs = 3'500; // the in-order stop after a signal; the ending follows

}  // namespace

int64_t host_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

StopSignals::StopSignals(const sigset_t& set, Chassis& ch) {
    thread = std::thread([this, set, &ch] {
        while (!done.load()) {
            timespec ts{0, 100'000'000};
            const int sig = sigtimedwait(&set, nullptr, &ts);
            if (sig == SIGINT || sig == SIGTERM) {
                if (count.load() == 0) first_ns.store(host_ns());
                count.fetch_add(1);
                ch.stop_waiting();
                ch.interrupt();
            } else if (keep_waking.load()) {
                ch.interrupt();
            }
        }
    });
}

StopSignals::~StopSignals() {
    done.store(true);
    thread.join();
}

int stop_run(Chassis& chassis, const RunOptions& o, RunState& state, StopSignals& stops) {
    // The OS image of each CPU stops the module; the CPU processes then end by themselves. The
    // stop waits at most 40 s of virtual time for the records to drain, so without a signal the
    // wait goes a little beyond that; after a signal it goes kStopBudgetMs of host time at most.
    // The wait goes in steps of at most 100 ms of host time (the signal thread ends a test-pace
    // step by then), so that a signal is answered even while a CPU holds the clock;
    // wait_cpus_exit(0) only looks.
    fprintf(stderr, "kzchassis: stopping\n");
    const int32_t stop_tick = os_image_stop_tick(chassis.now_ns(), o.cfg.tick_ns);
    // A CPU left frozen by a fault row stops too (only those: a CPU process stopped from outside
    // stays as it was left).
    for (const FaultState& f : o.faults) {
        if (f.row.fault == ChassisFault::Freeze && f.begun && !f.ended) chassis.freeze_cpu(f.row.cpu, false);
    }
    // The CPUs that run (their start done) when the stop is asked; a CPU still starting looks at
    // the stop only once started, and one being picked up cannot start once they have gone.
    bool running[3] = {};
    for (int c = 0; c < 3; ++c) {
        if (!chassis.cpu_alive(c)) continue;
        chassis.mailbox(c).word[kStopRequest] = stop_tick;
        running[c] = chassis.mailbox(c).word[kStarted] != 0;
    }
    stops.keep_waking = true;
    bool ended = false, held = false, again = false, starting_left = false;
    const uint64_t stop_virtual_end = chassis.now_ns() + 60'000'000'000ull;
    uint64_t seen_ns = chassis.now_ns();
    int64_t still = host_ns();
    while (!ended) {
        if (stops.count.load() >= 2) {   // asked again: end them now
            again = true;
            break;
        }
        const int64_t now = host_ns();
        if (stops.count.load() > 0 && now - stops.first_ns.load() >= kStopBudgetMs * 1'000'000) break;
        if (chassis.now_ns() >= stop_virtual_end || chassis.clock_stopped()) break;
        if (chassis.now_ns() != seen_ns) {
            seen_ns = chassis.now_ns();
            still = now;
        } else if (now - still >= int64_t{kHeldClockS} * 1'000'000'000) {
            break;
        }
        // Every CPU that ran has ended: one still starting cannot stop in order.
        bool any_ran = false, ran_alive = false, starting_alive = false;
        for (int c = 0; c < 3; ++c) {
            any_ran = any_ran || running[c];
            if (!chassis.cpu_alive(c)) continue;
            if (running[c]) ran_alive = true;
            else if (chassis.mailbox(c).word[kStarted] == 0) starting_alive = true;
        }
        if (any_ran && !ran_alive && starting_alive) {
            starting_left = true;
            break;
        }
        if (o.cfg.pace == Pace::Test) {
            chassis.run_for_ns(100'000'000);
        } else {
            timespec ts{0, 50'000'000};
            nanosleep(&ts, nullptr);
        }
        drain_serial_lines();
        ended = chassis.wait_cpus_exit(0);
    }
    // The clock has not moved for a second or more: the CPUs hold it.
    held = !ended && !again && host_ns() - still >= 1'000'000'000 && chassis.now_ns() == seen_ns;
    if (held) {
        fprintf(stderr, "kzchassis: the clock is held (no move for %.0f s); ending the CPUs\n",
                static_cast<double>(host_ns() - still) / 1e9);
    } else if (!ended) {
        for (int c = 0; c < 3; ++c) {
            if (!chassis.cpu_alive(c)) continue;
            if (again) {
                fprintf(stderr, "kzchassis: asked again: ending the CPUs\n");
                break;
            }
            if (starting_left && chassis.mailbox(c).word[kStarted] == 0)
                fprintf(stderr, "kzchassis: CPU %c is still starting and cannot stop with the others; ending it\n", "ABC"[c]);
            else fprintf(stderr, "kzchassis: CPU %c did not stop in time; ending it\n", "ABC"[c]);
        }
    }
    if (!o.can_dir.empty()) write_can_log(chassis, state.can_log);
    return held || chassis.clock_stopped() ? 1 : 0;
}

}  // namespace run_command
