// kzchassis: the run command. Starts the simulated chassis with its three CPU processes and runs
// until interrupted (Ctrl-C, SIGTERM), then stops the CPUs in order and ends the chassis.
//
//   kzchassis [--run-dir DIR] [--pace real|test] [--seconds N]
//
// The root task of each CPU plays the OS image: it provides the OS image's state and event
// table, starts the module (tRGStart), waits for the chassis to ask for the stop, stops the
// module (tRGEnd) and ends. The state and event records the module hands over are printed as
// "CPU A: Application is running".
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/netcfg.h"
#include "runtime/tmr/os_image.h"
#include "runtime/tmr/start.h"

namespace {

// The other end of each CPU's serial line: a pseudo-terminal whose master the chassis holds and
// drains (nothing is attached to the line in the default configuration).
int serial_master[3] = {-1, -1, -1};

void open_serial_lines() {
    for (int c = 0; c < 3; ++c) {
        int master = -1, slave = -1;
        char name[128];
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0 ||
            !netcfg_set_serial_path(c, name)) {
            fprintf(stderr, "kzchassis: no serial line for CPU %c\n", "ABC"[c]);
            continue;
        }
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        serial_master[c] = master;   // the slave stays open too, so the line never hangs up
    }
}

void drain_serial_lines() {
    char buf[512];
    for (int m : serial_master) {
        if (m < 0) continue;
        while (read(m, buf, sizeof buf) > 0) {
        }
    }
}

// Mailbox words between the chassis process and each CPU's OS image.
// kStopRequest: the tick in which to stop (0: none asked).
enum : int { kStopRequest = 0, kStopped = 1 };

char cpu_letter() {
    const int c = sim_cpu_index();
    return c >= 0 && c < 3 ? "ABC"[c] : '?';
}

void print_line(const char* line) {
    SimHostBlock io;
    const size_t n = std::strlen(line);
    if (write(STDOUT_FILENO, line, n) < 0) {
        // the terminal is gone; the chassis stops us soon
    }
}

// The OS image shows each state record as its text and each event with its level.
void print_record(const AppEventRecord& r) {
    char line[160];
    if (r.level == 2) {
        std::snprintf(line, sizeof line, "CPU %c: %s\n", cpu_letter(), r.text);
    } else {
        std::snprintf(line, sizeof line, "CPU %c: event %d: %s\n", cpu_letter(),
                      static_cast<int>(r.level), r.text);
    }
    print_line(line);
}

int os_image(int) {
    volatile int32_t* mb = sim_mailbox().word;
    os_image_install(print_record);
    char line[96];
    if (tRGStart() != 0) {
        std::snprintf(line, sizeof line, "CPU %c: the module did not start\n", cpu_letter());
        print_line(line);
    }
    // Every CPU stops in the tick the chassis named, whenever it joined.
    while (!os_image_stop_due(mb[kStopRequest])) taskDelay(1);
    const int32_t r = tRGEnd();
    if (r != 0) {
        std::snprintf(line, sizeof line, "CPU %c: the module refused to stop\n", cpu_letter());
        print_line(line);
    }
    taskDelay(sysClkRateGet() / 5);   // the last records reach the console
    mb[kStopped] = 1;
    return r == 0 ? 0 : 1;
}

void usage() {
    fprintf(stderr, "usage: kzchassis [--run-dir DIR] [--pace real|test] [--seconds N]\n");
}

}  // namespace

int main(int argc, char** argv) {
    ChassisConfig cfg;
    cfg.program = os_image;
    cfg.pace = Pace::Real;
    cfg.run_dir = "./run";
    long seconds = 0;   // 0 = until interrupted
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--run-dir" && i + 1 < argc) {
            cfg.run_dir = argv[++i];
        } else if (a == "--pace" && i + 1 < argc) {
            std::string p = argv[++i];
            if (p == "real") cfg.pace = Pace::Real;
            else if (p == "test") cfg.pace = Pace::Test;
            else return usage(), 2;
        } else if (a == "--seconds" && i + 1 < argc) {
            char* end = nullptr;
            seconds = strtol(argv[++i], &end, 10);
            if (!end || *end || seconds < 0 || seconds > 1'000'000) return usage(), 2;
        } else {
            return usage(), 2;
        }
    }

    // The signals that stop the chassis are taken here, by sigtimedwait; the spawner and the
    // CPU processes inherit them blocked and are stopped by the chassis.
    sigset_t stop_set;
    sigemptyset(&stop_set);
    sigaddset(&stop_set, SIGINT);
    sigaddset(&stop_set, SIGTERM);
    sigprocmask(SIG_BLOCK, &stop_set, nullptr);

    open_serial_lines();
    Chassis chassis(cfg);
    chassis.start();
    fprintf(stderr, "kzchassis: running (%s pace, run dir %s); Ctrl-C stops\n",
            cfg.pace == Pace::Real ? "real" : "test", cfg.run_dir.c_str());
    const uint64_t end_ns = static_cast<uint64_t>(seconds) * 1'000'000'000ull;
    for (;;) {
        if (seconds > 0 && chassis.now_ns() >= end_ns) break;
        if (cfg.pace == Pace::Test) chassis.run_for_ns(100'000'000);
        timespec ts{0, cfg.pace == Pace::Test ? 0 : 100'000'000};
        int sig = sigtimedwait(&stop_set, nullptr, &ts);
        if (sig == SIGINT || sig == SIGTERM) break;
        drain_serial_lines();
        if (chassis.wait_cpus_exit(0)) break;   // every CPU has ended by itself
    }

    // The OS image of each CPU stops the module; the CPU processes then end by themselves. The
    // stop waits at most 40 s for the records to drain, so give it a little more than that.
    // The wait goes in 100 ms steps of host time (real pace) so that a second stop signal is
    // answered even while a CPU holds the clock; wait_cpus_exit(0) only looks.
    fprintf(stderr, "kzchassis: stopping\n");
    const int32_t stop_tick = os_image_stop_tick(chassis.now_ns(), cfg.tick_ns);
    for (int c = 0; c < 3; ++c) {
        if (chassis.cpu_alive(c)) chassis.mailbox(c).word[kStopRequest] = stop_tick;
    }
    bool ended = false;
    for (int i = 0; i < 600 && !ended; ++i) {
        if (cfg.pace == Pace::Test) chassis.run_for_ns(100'000'000);
        timespec ts{0, cfg.pace == Pace::Test ? 0 : 100'000'000};
        int sig = sigtimedwait(&stop_set, nullptr, &ts);
        if (sig == SIGINT || sig == SIGTERM) break;   // asked again: end them now
        drain_serial_lines();
        ended = chassis.wait_cpus_exit(0);
    }
    if (!ended) fprintf(stderr, "kzchassis: a CPU did not stop in time; ending it\n");
    return 0;
}
