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

// The line for CPU `c`, which ended before it wrote a save asked. A save sent to it alone
// (`here_only`) was not passed on either: every CPU that was not seen to hold it keeps its file.
void say_save_lost(int c, bool here_only, const bool (&alive)[3], const bool (&held)[3]) {
    if (!here_only) {
        fprintf(stderr, "kzchassis: CPU %c ended before it wrote the tunables save asked: its EE file keeps its earlier values\n",
                "ABC"[c]);
        return;
    }
    char names[16] = {};
    int n = 0, named = 0;
    for (int k = 0; k < 3; ++k) n += alive[k] && (k == c || !held[k]);
    for (int k = 0; k < 3; ++k) {
        if (!alive[k] || (k != c && held[k])) continue;
        const char* sep = named == 0 ? "" : named == n - 1 ? " and " : ", ";
        std::snprintf(names + std::strlen(names), sizeof names - std::strlen(names), "%s%c", sep, "ABC"[k]);
        ++named;
    }
    fprintf(stderr,
            "kzchassis: CPU %c ended before it wrote the tunables save asked or passed it on: the EE file%s of %s "
            "keep%s %s earlier values\n",
            "ABC"[c], n == 1 ? "" : "s", names, n == 1 ? "s" : "", n == 1 ? "its" : "their");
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
    bool save_asked = false;   // a save of the tunables asked and not yet written, on any CPU
    bool held[3] = {};         // the CPU was seen to hold a save asked of every CPU
    for (int c = 0; c < 3; ++c) {
        if (!chassis.cpu_alive(c)) continue;
        alive[c] = true;
        chassis.mailbox(c).word[kStopRequest] = stop_tick;
    }
    stops.keep_waking = true;
    const uint64_t stop_virtual_end = chassis.now_ns() + kStopVirtualNs;
    StopEnd how = StopEnd::AllEnded;
    for (;;) {
        for (int c = 0; c < 3; ++c) {
            const int32_t w = alive[c] ? chassis.mailbox(c).word[kSaveAsked] : kSaveNone;
            save_asked = save_asked || w != kSaveNone;
            held[c] = held[c] || w == kSaveHeld;
        }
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
    bool lost = false;   // a save asked that a CPU ended before it wrote
    for (int c = 0; c < 3; ++c) {
        if (!alive[c]) continue;
        if (chassis.cpu_alive(c) && how == StopEnd::StartingLeft && !runs[c])
            fprintf(stderr, "kzchassis: %.3f s: CPU %c is %s and cannot stop with the others; ending it\n", now_s,
                    "ABC"[c], chassis.mailbox(c).word[kStarted] == kBeingTakenIn ? "being taken in again" : "still starting");
        else if (chassis.cpu_alive(c) && how == StopEnd::TooLong)
            fprintf(stderr, "kzchassis: %.3f s: CPU %c has not stopped within %llu s of its clock; ending it\n", now_s,
                    "ABC"[c], static_cast<unsigned long long>(kStopVirtualNs / 1'000'000'000ull));
        if (save_asked && chassis.mailbox(c).word[kStopped] == 0) {
            say_save_lost(c, chassis.mailbox(c).word[kSaveAsked] == kSaveHereOnly, alive, held);
            lost = true;
        }
    }
    if (!o.can_dir.empty()) write_can_log(chassis, state.can_log);
    return chassis.ended_in_stop() != 0 || chassis.clock_stopped() || lost ? 1 : 0;
}

}  // namespace run_command
