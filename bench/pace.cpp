// The chassis's pace, measured: virtual seconds per wall second and host context switches per
// tick in test pace, and the lateness of the clock interrupts in real pace beside a bare
// clock_nanosleep loop. Run through bench/pace; not part of the test suite.
//
//   kzpace --test SECONDS    test pace on this binary's application
//   kzpace --real SECONDS    real pace: clock interrupt lateness
//   kzpace --hash SECONDS    test pace: the three CPUs' section hashes at SECONDS
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "runtime/platform/netcfg.h"
#include "tests/platform/handovers.h"
#include "tests/platform/pace_fixture.h"

namespace {

constexpr uint64_t kSec = 1'000'000'000ull;

// Indices into the mailbox word array, which also holds the pace:: indices such as kStop and
// kStarted, so the two sets must not overlap. The first four carry results from a CPU to the
// chassis; kMeasure (24) goes the other way and switches sampling on.
enum : int { kLateMed = 20, kLateP99, kLateMax, kLateCount, kMeasure };

// Read from the monotonic clock, so setting the date cannot bend an interval. Due times from
// sim_due_wall_ns are subtracted from it, so both have to count on the same clock.
uint64_t mono_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * kSec + static_cast<uint64_t>(ts.tv_nsec);
}

// Lateness samples of this CPU's clock interrupts, ns.
std::array<int64_t, 1 << 16> g_late;
// Number of valid entries at the front of g_late; the rest of the array is unused.
size_t g_nlate = 0;

// Samples only between kMeasure being set and kStop being set, which keeps start-up and shutdown
// out of the figures. Once the 65536 entries are full, later ticks are dropped; at one call per 5
// ms tick that is after about 327 s.
void tick_probe(uint64_t tick_ns) {
    volatile int32_t* mb = sim_mailbox().word;
    if (!mb[kMeasure] || mb[pace::kStop] != 0 || g_nlate == g_late.size()) return;
    const uint64_t due = sim_due_wall_ns(tick_ns);
    if (due == 0) return;
    // Both times are made signed before the subtraction, so an interrupt ahead of its due time
    // gives a small negative value instead of a huge unsigned one.
    g_late[g_nlate++] = static_cast<int64_t>(mono_ns()) - static_cast<int64_t>(due);
}

struct Summary {
    double med_us, p99_us, max_us;
};

// Takes its samples by value because it sorts them. Input is in ns and results are in us; an empty
// set gives three zeros.
Summary summarise(std::vector<int64_t> v) {
    if (v.empty()) return {0, 0, 0};
    std::sort(v.begin(), v.end());
    // Picks the element at index q times the count, without interpolation and capped at the last
    // element. With 200 samples the median is v[100] and the 99th percentile v[198].
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))] / 1000.0; };
    return {at(0.5), at(0.99), v.back() / 1000.0};
}

// Wraps pace::program with the lateness probe. The probe is removed before the samples are copied,
// and the summary reaches the mailbox only after the program has returned, so the chassis must
// stop the CPUs before reading it.
int real_program(int cpu) {
    sim_set_tick_probe(tick_probe);
    const int r = pace::program(cpu);
    sim_set_tick_probe(nullptr);
    Summary s = summarise(std::vector<int64_t>(g_late.begin(), g_late.begin() + static_cast<long>(g_nlate)));
    volatile int32_t* mb = sim_mailbox().word;
    // The mailbox holds whole numbers, so the fraction is cut off: 12.9 us is reported as 12.
    mb[kLateMed] = static_cast<int32_t>(s.med_us);
    mb[kLateP99] = static_cast<int32_t>(s.p99_us);
    mb[kLateMax] = static_cast<int32_t>(s.max_us);
    mb[kLateCount] = static_cast<int32_t>(g_nlate);
    return r;
}

const char kLetter[] = "ABC";

// Each CPU's serial line is a pty whose far end a thread of the chassis process drains, as the
// run command does.
struct SerialLines {
    int master[3] = {-1, -1, -1};
    std::atomic<bool> stop{false};
    std::thread drain;
    // Registers the pty paths, so the run functions build this object before they start the
    // chassis. A line that fails keeps master at -1, an entry that poll ignores. The masters are
    // non-blocking so that the drain's read loop ends when a line is empty.
    SerialLines() {
        for (int c = 0; c < 3; ++c) {
            int m = -1, sl = -1;
            char name[128];
            if (openpty(&m, &sl, name, nullptr, nullptr) != 0 || !netcfg_set_serial_path(c, name)) continue;
            fcntl(m, F_SETFL, fcntl(m, F_GETFL) | O_NONBLOCK);
            master[c] = m;   // the slave stays open too, so the line never hangs up
        }
    }
    void start() {
        drain = std::thread([this] {
            char buf[512];
            while (!stop) {
                pollfd p[3];
                for (int c = 0; c < 3; ++c) p[c] = {master[c], POLLIN, 0};
                // The 100 ms timeout bounds how long a quiet thread takes to notice the stop flag.
                if (poll(p, 3, 100) <= 0) continue;
                for (int c = 0; c < 3; ++c) {
                    if (p[c].revents & POLLIN) {
                        while (read(master[c], buf, sizeof buf) > 0) {
                        }
                    }
                }
            }
        });
    }
    // Declared before the Chassis in each run function, this object is destroyed after it, so the
    // lines are still drained while the chassis shuts down. The joinable test covers an object
    // whose start was not called.
    ~SerialLines() {
        stop = true;
        if (drain.joinable()) drain.join();
    }
};

bool wait_started(Chassis& ch) {
    return ch.run_until([&] {
        for (int c = 0; c < 3; ++c) {
            if (!ch.mailbox(c).word[pace::kStarted]) return false;
        }
        return true;
    }, 60 * kSec);
}

// All three CPUs get the stop word before the wait begins, so none is left running while another
// is waited for.
void stop(Chassis& ch) {
    for (int c = 0; c < 3; ++c) ch.mailbox(c).word[pace::kStop] = 1;
    ch.wait_cpus_exit(60 * kSec);
}

int run_test_pace(const char* what, uint64_t seconds) {
    ChassisConfig cfg;
    cfg.program = pace::program;
    cfg.pace = Pace::Test;
    SerialLines lines;
    Chassis ch(cfg);
    lines.start();
    ch.start();
    if (!wait_started(ch)) {
        std::fprintf(stderr, "kzpace: the CPUs did not start\n");
        return 1;
    }
    const pid_t self = getpid();
    // Readings are taken after the start so that its work can be subtracted. Index 0 is the
    // chassis process and c + 1 is CPU c, here and in the arrays below.
    uint64_t sw0[4] = {pace::switches(self)};
    for (int c = 0; c < 3; ++c) sw0[c + 1] = pace::switches(ch.cpu_pid(c));
    int64_t vme0[3];
    for (int c = 0; c < 3; ++c) vme0[c] = ch.hw().cpu[c].vme_cycles.load();
    const uint64_t v0 = ch.now_ns();
    const uint64_t w0 = mono_ns();
    ch.run_for_ns(seconds * kSec);
    const uint64_t w1 = mono_ns();
    const uint64_t v1 = ch.now_ns();
    uint64_t sw[4] = {pace::switches(self) - sw0[0]};
    // Peak memory is a high-water mark, not a difference, so it includes the start.
    uint64_t rss[4] = {pace::peak_rss_kib(self)};
    for (int c = 0; c < 3; ++c) {
        sw[c + 1] = pace::switches(ch.cpu_pid(c)) - sw0[c + 1];
        rss[c + 1] = pace::peak_rss_kib(ch.cpu_pid(c));
    }
    // A tick is 5 ms of virtual time, so 10 virtual seconds make 2000 ticks.
    const double ticks = static_cast<double>(v1 - v0) / 5e6;
    const double virt_s = static_cast<double>(v1 - v0) / 1e9;
    const double wall_s = static_cast<double>(w1 - w0) / 1e9;
    std::printf("\ntest pace, %s: %.0f virtual s in %.2f wall s: %.1f x real time\n", what, virt_s, wall_s,
                virt_s / wall_s);
    std::printf("  hand-overs per tick: %.1f (chassis %.1f, CPU A %.1f, B %.1f, C %.1f)\n",
                static_cast<double>(sw[0] + sw[1] + sw[2] + sw[3]) / ticks, sw[0] / ticks, sw[1] / ticks,
                sw[2] / ticks, sw[3] / ticks);
    // These two totals have no earlier reading subtracted, so they are divided by the ticks of the
    // whole virtual time v1, not of the measured interval.
    std::printf("  clock steps per tick: %.1f, turns per tick: %.1f\n",
                static_cast<double>(ch.clock_steps()) / (static_cast<double>(v1) / 5e6),
                static_cast<double>(ch.turns()) / (static_cast<double>(v1) / 5e6));
    std::printf("  VME cycles per tick: CPU A %.0f, B %.0f, C %.0f\n",
                static_cast<double>(ch.hw().cpu[0].vme_cycles.load() - vme0[0]) / ticks,
                static_cast<double>(ch.hw().cpu[1].vme_cycles.load() - vme0[1]) / ticks,
                static_cast<double>(ch.hw().cpu[2].vme_cycles.load() - vme0[2]) / ticks);
    std::printf("  peak resident memory: chassis %.1f MiB, CPU A %.1f MiB, B %.1f MiB, C %.1f MiB\n",
                rss[0] / 1024.0, rss[1] / 1024.0, rss[2] / 1024.0, rss[3] / 1024.0);
    for (int c = 0; c < 3; ++c) {
        if (ch.mailbox(c).word[pace::kLost]) std::printf("  CPU %c left the lock-step\n", kLetter[c]);
    }
    std::fflush(stdout);
    stop(ch);
    return 0;
}

int run_hash(uint64_t seconds) {
    // Set before the chassis starts, because the CPU program needs the hash time from the outset.
    pace::hash_at_ns = seconds * kSec;
    ChassisConfig cfg;
    cfg.program = pace::program;
    cfg.pace = Pace::Test;
    cfg.calendar_epoch_ns = 1'765'000'000'000'000'000;   // a fixed calendar: the hash must not take the date
    SerialLines lines;
    Chassis ch(cfg);
    lines.start();
    ch.start();
    if (!wait_started(ch)) return 1;
    ch.run_until([&] {
        for (int c = 0; c < 3; ++c) {
            if (!ch.mailbox(c).word[pace::kHashed]) return false;
        }
        return true;
    }, (seconds + 10) * kSec);
    std::printf("\ntmrSection hash at %llu s:", static_cast<unsigned long long>(seconds));
    for (int c = 0; c < 3; ++c) std::printf(" %c %08x", kLetter[c], static_cast<uint32_t>(ch.mailbox(c).word[pace::kHash]));
    std::printf("\n");
    std::fflush(stdout);
    stop(ch);
    return 0;
}

int run_real_pace(uint64_t seconds) {
    ChassisConfig cfg;
    cfg.program = real_program;
    cfg.pace = Pace::Real;
    SerialLines lines;
    Chassis ch(cfg);
    lines.start();
    ch.start();
    if (!wait_started(ch)) return 1;
    // The start's host work (files, fsync) held virtual time back; measure from when the clock
    // has caught up with the wall clock again.
    const uint64_t give_up = mono_ns() + 30 * kSec;
    while (sim_due_wall_ns(ch.now_ns()) + 20'000'000 < mono_ns() && mono_ns() < give_up) usleep(10'000);
    // A host that cannot catch up still gets a measurement, but the lateness then includes the
    // backlog.
    if (mono_ns() >= give_up) std::printf("\nreal pace: the clock has not caught up in 30 s; measuring anyway\n");
    for (int c = 0; c < 3; ++c) ch.mailbox(c).word[kMeasure] = 1;
    // The bare loop, in the same run: 5 ms absolute sleeps.
    std::vector<int64_t> bare;
    // 200 sleeps of 5 ms fill one second. Reserving up front keeps reallocation out of the timed
    // loop.
    bare.reserve(seconds * 200 + 1);
    std::thread loop([&] {
        uint64_t due = mono_ns();
        for (uint64_t i = 0; i < seconds * 200; ++i) {
            // The due time advances from the previous due time, not from the wake-up, so one late
            // wake-up does not shift the later ones.
            due += 5'000'000;
            timespec ts{static_cast<time_t>(due / kSec), static_cast<long>(due % kSec)};
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
            bare.push_back(static_cast<int64_t>(mono_ns()) - static_cast<int64_t>(due));
        }
    });
    // The bare loop also sets the length of the measurement: the CPUs are sampled until it ends.
    loop.join();
    stop(ch);
    Summary b = summarise(bare);
    double worst_p99 = 0;
    std::printf("\nreal pace, %llu s: clock interrupt lateness (us), median / 99th percentile / maximum:\n",
                static_cast<unsigned long long>(seconds));
    for (int c = 0; c < 3; ++c) {
        volatile int32_t* mb = ch.mailbox(c).word;
        std::printf("  CPU %c: %d / %d / %d (%d interrupts)\n", kLetter[c], mb[kLateMed], mb[kLateP99], mb[kLateMax],
                    mb[kLateCount]);
        worst_p99 = std::max(worst_p99, static_cast<double>(mb[kLateP99]));
    }
    std::printf("  bare clock_nanosleep loop: %.0f / %.0f / %.0f\n", b.med_us, b.p99_us, b.max_us);
    // The bound is printed for the reader and does not affect the exit code. A bare 99th
    // percentile of 80 us gives 1.25 x 80 + 100 = 200 us; the ratio prints as 0 when the bare
    // figure is not positive.
    std::printf("  99th percentile ratio (worst CPU / bare loop): %.2f; bound 1.25 x bare + 100 us = %.0f us\n",
                b.p99_us > 0 ? worst_p99 / b.p99_us : 0.0, 1.25 * b.p99_us + 100);
    return 0;
}

}  // namespace

// A SECONDS argument that is not a number parses as 0 and, like an unknown mode, falls through to
// the usage text and exit code 2. KZPACE_WHAT only changes the label in the test pace report.
int main(int argc, char** argv) {
    if (argc == 3) {
        const uint64_t n = std::strtoull(argv[2], nullptr, 10);
        const std::string mode = argv[1];
        const char* what = std::getenv("KZPACE_WHAT");
        if (mode == "--test" && n > 0) return run_test_pace(what ? what : "this configuration", n);
        if (mode == "--real" && n > 0) return run_real_pace(n);
        if (mode == "--hash" && n > 0) return run_hash(n);
    }
    std::fprintf(stderr, "usage: kzpace --test|--real|--hash SECONDS\n");
    return 2;
}
