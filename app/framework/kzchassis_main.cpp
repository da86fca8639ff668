// kzchassis: the run command. Starts the simulated chassis with its three CPU processes and runs
// until interrupted (Ctrl-C, SIGTERM), then stops the CPUs and the chassis cleanly.
//
//   kzchassis [--run-dir DIR] [--pace real|test] [--seconds N]
//
// Until the module start-up is in place, each CPU runs a small program that shows its clock:
// the root task installs a clock routine that counts the 5 ms interrupts and reports the count
// once per second.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/platform/bsp_clock.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"

namespace {

volatile int g_ticks;

int count_tick(int) {
    g_ticks = g_ticks + 1;
    return 0;
}

int show_ticks(int cpu) {
    KZClkConnect(count_tick, 0);
    for (;;) {
        taskDelay(sysClkRateGet());
        char line[64];
        int n = snprintf(line, sizeof line, "CPU %c: %d ticks\n", "ABC"[cpu], g_ticks);
        SimHostBlock io;
        if (write(STDOUT_FILENO, line, static_cast<size_t>(n)) < 0) {
            // the terminal is gone; the chassis stops us soon
        }
    }
    return 0;
}

void usage() {
    fprintf(stderr, "usage: kzchassis [--run-dir DIR] [--pace real|test] [--seconds N]\n");
}

}  // namespace

int main(int argc, char** argv) {
    ChassisConfig cfg;
    cfg.program = show_ticks;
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
        bool any = false;
        for (int c = 0; c < 3; ++c) any |= chassis.cpu_alive(c);
        if (!any) break;
    }
    fprintf(stderr, "kzchassis: stopping\n");
    return 0;
}
