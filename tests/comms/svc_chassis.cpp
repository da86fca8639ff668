// Test host of the service-protocol client tests: the simulated chassis with three CPUs running
// the fixture application in real pace (outside clients see a controller that runs in real
// time), the service port 666 mapped to a free test port on each CPU's own address.
//
//   svc_chassis --port N --run-dir DIR [--key K]
//
// With --port 0 the port is one the kernel picks, held bound from the choice on and handed to
// the CPUs, so that no other process can take it first; "port N" says which.
// With --key, the key table of every CPU holds {11, K}: the setting a client needs to raise a
// session to the service level.
// Prints "ready" once the chassis runs; the CPUs' state and event records are printed as
// "CPU A: ..." and "CPU A: event 4: ...". SIGTERM stops it.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/comms/service/qv_app.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/netcfg.h"
#include "runtime/platform/os_image.h"
#include "runtime/tmr/start.h"
#include "tests/platform/devices_test_support.h"

namespace {

enum : int { kStopRequest = 0, kStopped = 1 };
uint32_t g_key = 0;
bool g_have_key = false;

char cpu_letter() {
    const int c = sim_cpu_index();
    return c >= 0 && c < 3 ? "ABC"[c] : '?';
}

void print_line(const char* line) {
    SimHostBlock io;
    if (write(STDOUT_FILENO, line, std::strlen(line)) < 0) {
        // the test has gone; the chassis is stopped soon
    }
}

void print_record(const AppEventRecord& r) {
    char line[160];
    if (r.level == 2) std::snprintf(line, sizeof line, "CPU %c: %s\n", cpu_letter(), r.text);
    else std::snprintf(line, sizeof line, "CPU %c: event %d: %s\n", cpu_letter(), static_cast<int>(r.level), r.text);
    print_line(line);
}

int os_image(int) {
    volatile int32_t* mb = sim_mailbox().word;
    os_image_install(print_record);
    if (g_have_key) {
        const QvSecurityKey keys[] = {{11, g_key}};
        qv_security_set_keys(keys, 1);
    }
    tRGStart();
    while (mb[kStopRequest] == 0) taskDelay(sysClkRateGet() / 10);
    tRGEnd();
    mb[kStopped] = 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string run_dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--port") port = std::atoi(argv[i + 1]);
        else if (a == "--run-dir") run_dir = argv[i + 1];
        else if (a == "--key") {
            g_key = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 0));
            g_have_key = true;
        }
    }
    if (port < 0 || port > 65535 || run_dir.empty()) {
        std::fprintf(stderr, "usage: svc_chassis --port N --run-dir DIR [--key K]\n");
        return 2;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    sigset_t stop_set;
    sigemptyset(&stop_set);
    sigaddset(&stop_set, SIGINT);
    sigaddset(&stop_set, SIGTERM);
    sigprocmask(SIG_BLOCK, &stop_set, nullptr);
    if (port == 0) {
        port = devtest::hand_over_port(SOCK_STREAM, 666, {0, 1, 2});
        if (port == 0) {
            std::fprintf(stderr, "svc_chassis: no port could be bound\n");
            return 1;
        }
    } else {
        netcfg_map_port(666, port);
    }
    std::printf("port %d\n", port);

    ChassisConfig cfg;
    cfg.program = os_image;
    cfg.pace = Pace::Real;
    cfg.run_dir = run_dir;
    Chassis chassis(cfg);
    chassis.start();
    std::printf("ready\n");
    for (;;) {
        timespec ts{0, 100'000'000};
        const int sig = sigtimedwait(&stop_set, nullptr, &ts);
        if (sig == SIGINT || sig == SIGTERM) break;
        if (chassis.wait_cpus_exit(0)) break;
    }
    for (int c = 0; c < 3; ++c)
        if (chassis.cpu_alive(c)) chassis.mailbox(c).word[kStopRequest] = 1;
    for (int i = 0; i < 100 && !chassis.wait_cpus_exit(0); ++i) {
        timespec ts{0, 100'000'000};
        if (sigtimedwait(&stop_set, nullptr, &ts) > 0) break;
    }
    return 0;
}
