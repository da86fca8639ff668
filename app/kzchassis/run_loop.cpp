// The run command's run: fault rows (chassis_faults.h) act at their virtual times, in real pace too
// (the clock waits for them there), and say so, field input rows at theirs; each CPU's good mask
// shows as it changes; with --can-log each CAN bus's frames go to its log. At the end of a
// --seconds run the three CPUs' section hashes at one shared tick are printed.
#include <algorithm>
#include <ctime>

#include "app/kzchassis/run_command.h"
#include "runtime/platform/console.h"

namespace run_command {
namespace {

// ---- the fault rows: each switch at its time, and its end after the hold, said on the console ----

void say(uint64_t now_ns, const char* what, int cpu) {
    fprintf(stderr, "kzchassis: %.3f s: %s CPU %c\n", static_cast<double>(now_ns) / 1e9, what, "ABC"[cpu]);
}

// The mailbox words a restart clears: no stop asked, not started, no good mask of the new life
// yet (it shows once it has one), no hashes. What the EE file holds of the saves stays, as the
// file does.
constexpr MailboxWords kRestartWords[] = {{kStopRequest, 1, 0}, {kStarted, 1, 0}, {kGood, 1, -1}, {kHashSlots, 6, 0}};

void drive_faults(Chassis& ch, std::vector<FaultState>& faults, const std::string& run_dir) {
    const uint64_t now = ch.now_ns();
    const FaultRestart restart = [&ch, &run_dir](int c) {
        ch.kill_cpu_process(c);
        settle_ee_replace(ch, c, run_dir);
        ch.restart_cpu(c, kRestartWords);
    };
    for (FaultState& f : faults) {
        const ChassisFaultRow& r = f.row;
        const int c = r.cpu;
        if (!f.begun && now >= r.at_ns) {
            f.begun = true;
            chassis_fault_begin(ch, r, restart);
            switch (r.fault) {
            case ChassisFault::Kill: say(now, "killed", c); break;
            case ChassisFault::Freeze: say(now, "frozen", c); break;
            case ChassisFault::Restart: say(now, "restarted", c); break;
            case ChassisFault::Skew:
                fprintf(stderr, "kzchassis: %.3f s: ticks skewed by %lld ns on CPU %c\n", static_cast<double>(now) / 1e9,
                        static_cast<long long>(r.value), "ABC"[c]);
                break;
            case ChassisFault::TickStatus:
                fprintf(stderr, "kzchassis: %.3f s: tick status %lld on CPU %c\n", static_cast<double>(now) / 1e9,
                        static_cast<long long>(r.value), "ABC"[c]);
                break;
            case ChassisFault::SyncLoss: say(now, "sync line lost on", c); break;
            case ChassisFault::Differ: break;
            }
        }
        if (f.begun && !f.ended && r.hold_ns > 0 && now >= r.at_ns + r.hold_ns) {
            f.ended = true;
            chassis_fault_end(ch, r, restart);
            switch (r.fault) {
            case ChassisFault::Kill: say(now, "restarted", c); break;
            case ChassisFault::Freeze: say(now, "thawed", c); break;
            case ChassisFault::Skew: say(now, "tick skew ended on", c); break;
            case ChassisFault::TickStatus: say(now, "tick status 0 on", c); break;
            case ChassisFault::SyncLoss: say(now, "sync line back on", c); break;
            case ChassisFault::Restart:
            case ChassisFault::Differ: break;
            }
        }
    }
}

}  // namespace

uint64_t next_fault_switch_ns(const std::vector<FaultState>& faults) {
    uint64_t next = UINT64_MAX;
    for (const FaultState& f : faults) {
        if (!f.begun) next = std::min(next, f.row.at_ns);
        else if (!f.ended && f.row.hold_ns > 0) next = std::min(next, f.row.at_ns + f.row.hold_ns);
    }
    return next;
}

namespace {

// Each CPU's good mask as it changes (removals and rejoins show on the console). A CPU started
// (again) shows none until its OS image has published the mask of this life (-1 till then).
void watch_good(Chassis& ch, int32_t* shown) {
    for (int c = 0; c < 3; ++c) {
        const int32_t word = ch.mailbox(c).word[kGood];
        const int32_t g = ch.cpu_alive(c) && word >= 0 ? word & 7 : -1;
        if (g == shown[c]) continue;
        shown[c] = g;
        if (g < 0) continue;
        char list[8] = {};
        int n = 0;
        for (int o = 0; o < 3; ++o) {
            if (g & (1 << o)) list[n++] = "ABC"[o];
        }
        fprintf(stderr, "kzchassis: %.3f s: CPU %c counts good: %s\n", static_cast<double>(ch.now_ns()) / 1e9, "ABC"[c],
                n ? list : "none");
    }
}

// The three CPUs' section hashes at the latest shared tick all of them hashed (the tick
// counter wraps, so the latest is the one hashed last).
void print_hashes(Chassis& ch) {
    int32_t best_tick = -1, best_ms = -1;
    uint32_t hash[3] = {};
    for (int s = 0; s < 2; ++s) {
        int32_t t = -1, ms = -1;
        uint32_t h[3];
        bool all = true;
        for (int c = 0; c < 3 && all; ++c) {
            const volatile int32_t* slot = ch.mailbox(c).word + kHashSlots + 3 * s;
            const int32_t tc = slot[0];
            h[c] = static_cast<uint32_t>(slot[1]);
            all = ch.cpu_alive(c) && tc != 0 && (t < 0 || tc == t);
            t = tc;
            if (slot[2] > ms) ms = slot[2];
        }
        if (all && ms > best_ms) {
            best_tick = t;
            best_ms = ms;
            for (int c = 0; c < 3; ++c) hash[c] = h[c];
        }
    }
    if (best_tick < 0) {
        fprintf(stderr, "kzchassis: no shared tick hashed by all three CPUs\n");
        return;
    }
    fprintf(stderr, "kzchassis: %.3f s: section hashes at shared tick %d: A %08x, B %08x, C %08x\n",
            static_cast<double>(best_ms) / 1e3, best_tick - 1, hash[0], hash[1], hash[2]);
}

}  // namespace

void drive_inputs(Chassis& ch, const std::vector<FieldInputRow>& rows, size_t& next, FieldSpeeds& speeds) {
    const uint64_t now = ch.now_ns();
    for (; next < rows.size() && (!rows[next].timed || rows[next].at_ns <= now); ++next) {
        apply_field_input(ch.hw(), rows[next], speeds);
        fprintf(stderr, "kzchassis: %.3f s: %s\n", static_cast<double>(now) / 1e9,
                field_input_text(rows[next]).c_str());
    }
    field_speeds_refresh(ch.hw(), speeds);
}

int run_loop(Chassis& chassis, RunOptions& o, RunState& state, const StopSignals& stops) {
    // Test pace moves in short steps while a fault row or the CAN capture needs watching.
    const uint64_t step_ns = o.faults.empty() && o.can_dir.empty() && o.inputs.empty() ? 100'000'000 : 10'000'000;
    const uint64_t end_ns = static_cast<uint64_t>(o.seconds) * 1'000'000'000ull;
    // The stop runs on with the clock free of the rows' hold.
    struct Release {
        Chassis& ch;
        ~Release() { ch.hold_clock_at(UINT64_MAX); }
    } release{chassis};
    for (;;) {
        if (o.seconds > 0 && chassis.now_ns() >= end_ns) break;
        // Each switch of a row acts at its own instant, in either pace: a step ends there, and
        // in real pace the clock waits there until it has acted (else a row would act when this
        // loop next looks, and one row's fault could outlast its time into the next one's).
        const uint64_t now = chassis.now_ns();
        const uint64_t at = next_fault_switch_ns(o.faults);
        uint64_t step = at <= now ? 0 : std::min(step_ns, at - now);
        if (o.seconds > 0) step = std::min(step, end_ns - now);
        if (o.cfg.pace == Pace::Test) {
            chassis.run_for_ns(step);
        } else {
            chassis.hold_clock_at(at);
            timespec ts{0, static_cast<long>(step)};
            nanosleep(&ts, nullptr);
            if (chassis.now_ns() >= at) chassis.run_for_ns(0);   // what the instant brought, done
        }
        if (stops.count.load() > 0 || chassis.clock_stopped()) break;
        drain_serial_lines();
        drive_faults(chassis, o.faults, o.cfg.run_dir);
        drive_inputs(chassis, o.inputs, state.next_input, state.speeds);
        watch_good(chassis, state.good_shown);
        if (!o.can_dir.empty()) write_can_log(chassis, state.can_log);
        if (o.faults.empty() && chassis.wait_cpus_exit(0)) break;   // every CPU has ended by itself
    }
    // What the run says from here on (the hashes, the stop) is its report: a console that took
    // nothing for a while still shows it.
    console_report_begins();
    if (chassis.clock_stopped()) {
        fprintf(stderr, "kzchassis: the clock stopped; the run ends without stopping the CPUs in order\n");
        return 1;
    }
    if (o.seconds > 0) print_hashes(chassis);
    return -1;
}

}  // namespace run_command
