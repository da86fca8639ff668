// The run command's stop: the stop signals, and the CPUs stopped in order.
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/kzchassis/run_command.h"
#include "runtime/platform/os_image.h"

namespace run_command {
namespace {

// SIGINT and SIGTERM are taken by a thread of their own, so that they are answered whatever
// main waits for (a held clock, a CPU being started or picked up, a spawner stopped from
// outside): each one ends main's wait in the chassis, and the chassis no longer waits for its
// spawner. Main then stops the CPUs in order, each writing a save asked before the signal, for
// as long as they make progress: no host-time budget cuts a slow save short. What ends a CPU
// that does not stop is the chassis's bound on a CPU process stopped from outside (1 s of its
// turn in the stop) or one that keeps its turn, its clock's watchdog, and a second signal, which
// ends them at once. While the CPUs stop, the thread also ends main's wait every 100 ms, so that
// main looks at the CPUs and at a second signal in test pace too.
constexpr uint64_t kStopVirtualNs = 60'000'000'000ull;   // the stop's own bound, in virtual time

}  // namespace

StopSignals::StopSignals(const sigset_t& set, Chassis& ch) {
    thread = std::thread([this, set, &ch] {
        while (!done.load()) {
            timespec ts{0, 100'000'000};
            const int sig = sigtimedwait(&set, nullptr, &ts);
            if (sig == SIGINT || sig == SIGTERM) {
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

namespace {

// How the stop's wait for the CPUs ended.
enum class StopEnd {
    AllEnded,       // every CPU ended by itself (in order, or ended by the chassis)
    AskedAgain,     // a second signal: the CPUs are ended at once
    ClockStopped,   // the clock's watchdog ended the run
    TooLong,        // the stop's own bound in virtual time
    StartingLeft,   // the CPUs that ran the control have gone; one still starting or being taken in is left
};

// Whether host process `pid` may still run: it exists and is no zombie.
bool process_runs(pid_t pid) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) return false;
    char stat[512];
    const size_t n = std::fread(stat, 1, sizeof stat - 1, f);
    std::fclose(f);
    stat[n] = '\0';
    const char* end = std::strrchr(stat, ')');   // after the command name: " <state> ..."
    return end != nullptr && end[1] == ' ' && end[2] != 'Z' && end[2] != 'X';
}

// Ends the CPU processes still running (the stop no longer waits for them) and waits until each
// is gone, at most a second of host time: their EE files are read next, and a process that is a
// zombie or reaped writes nothing more.
void end_cpus(Chassis& chassis) {
    pid_t pid[3] = {};
    for (int c = 0; c < 3; ++c) {
        if (!chassis.cpu_alive(c)) continue;
        pid[c] = chassis.cpu_pid(c);
        chassis.kill_cpu_process(c);
    }
    for (int waited = 0; waited < 1000; waited += 10) {
        bool left = false;
        for (const pid_t p : pid) left = left || (p > 0 && process_runs(p));
        if (!left) return;
        timespec ts{0, 10'000'000};
        nanosleep(&ts, nullptr);
    }
}

}  // namespace

int stop_run(Chassis& chassis, const RunOptions& o, RunState& state, StopSignals& stops) {
    // The OS image of each CPU stops the module in the tick named here; the CPU processes then
    // end by themselves. The wait for them looks every 100 ms of host time at most (the signal
    // thread ends a test-pace step by then), so that a second signal is answered at once;
    // wait_cpus_exit(0) only looks. Its own bound, kStopVirtualNs, ends a CPU that has not
    // stopped in that much of its clock.
    fprintf(stderr, "kzchassis: %.3f s: stopping\n", static_cast<double>(chassis.now_ns()) / 1e9);
    const int32_t stop_tick = os_image_stop_tick(chassis.now_ns(), o.cfg.tick_ns);
    // A CPU left frozen by a fault row stops too (only those: a CPU process stopped from outside
    // stays as it was left).
    for (const FaultState& f : o.faults) {
        if (f.row.fault == ChassisFault::Freeze && f.begun && !f.ended) chassis.freeze_cpu(f.row.cpu, false);
    }
    // The CPUs that run the control, when the stop is asked or since: the stop waits for them to
    // stop in order. A CPU still starting looks at the stop only once started; one that waits to
    // be taken in by the running CPUs cannot be taken in once they have stopped, nor stop in order
    // before (the wait for them holds its OS image). Either is ended once those that run have gone.
    bool runs[3] = {}, alive[3] = {};
    for (int c = 0; c < 3; ++c) {
        if (!chassis.cpu_alive(c)) continue;
        alive[c] = true;
        chassis.mailbox(c).word[kStopRequest] = stop_tick;
    }
    stops.keep_waking = true;
    const uint64_t stop_virtual_end = chassis.now_ns() + kStopVirtualNs;
    StopEnd how = StopEnd::AllEnded;
    for (;;) {
        if (stops.count.load() >= 2) {
            how = StopEnd::AskedAgain;
            break;
        }
        if (chassis.clock_stopped()) {
            how = StopEnd::ClockStopped;
            break;
        }
        if (chassis.now_ns() >= stop_virtual_end) {
            how = StopEnd::TooLong;
            break;
        }
        // Every CPU that ran the control has ended: one still starting or being taken in cannot
        // stop in order. (While none has run yet, the CPUs are all starting: they stop once started.)
        bool any_ran = false, ran_alive = false, starting_alive = false;
        for (int c = 0; c < 3; ++c) {
            if (!chassis.cpu_alive(c)) continue;
            runs[c] = runs[c] || chassis.mailbox(c).word[kStarted] == kRunsControl;
            if (runs[c]) ran_alive = true;
            else starting_alive = true;
        }
        for (const bool r : runs) any_ran = any_ran || r;
        if (any_ran && !ran_alive && starting_alive) {
            how = StopEnd::StartingLeft;
            break;
        }
        if (o.cfg.pace == Pace::Test) {
            chassis.run_for_ns(100'000'000);
        } else {
            timespec ts{0, 50'000'000};
            nanosleep(&ts, nullptr);
        }
        drain_serial_lines();
        if (chassis.wait_cpus_exit(0)) break;
    }
    if (how == StopEnd::AskedAgain) fprintf(stderr, "kzchassis: asked again: ending the CPUs\n");
    const double now_s = static_cast<double>(chassis.now_ns()) / 1e9;
    for (int c = 0; c < 3; ++c) {
        if (!alive[c]) continue;
        if (chassis.cpu_alive(c) && how == StopEnd::StartingLeft && !runs[c])
            fprintf(stderr, "kzchassis: %.3f s: CPU %c is %s and cannot stop with the others; ending it\n", now_s,
                    "ABC"[c], chassis.mailbox(c).word[kStarted] == kBeingTakenIn ? "being taken in again" : "still starting");
        else if (chassis.cpu_alive(c) && how == StopEnd::TooLong)
            fprintf(stderr, "kzchassis: %.3f s: CPU %c has not stopped within %llu s of its clock; ending it\n", now_s,
                    "ABC"[c], static_cast<unsigned long long>(kStopVirtualNs / 1'000'000'000ull));
    }
    end_cpus(chassis);
    const bool lost = tell_saves_lost(chassis, o.cfg.run_dir);
    if (!o.can_dir.empty()) write_can_log(chassis, state.can_log);
    return chassis.ended_in_stop() != 0 || chassis.clock_stopped() || lost ? 1 : 0;
}

}  // namespace run_command
