// Test host of the ladder tool peer test: a three-CPU chassis in real pace whose CPU A serves
// the tool link on its serial line (device 3), which opens the pseudo-terminal named on the
// command line; the Python tool holds the other end.
//
//   ll_peer_host TTY
//
// Prints "ready" once the CPUs run. Each line "state" on its input is answered with one line
// per CPU, "cpu N w0 w1 ...", the words each CPU publishes (see kWords below), and "files DIR"
// names the folder that holds the CPU disks. "quit" or the end of the input stops it.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "runtime/ladder/ll_link.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/netcfg.h"
#include "runtime/platform/section_hash.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"
#include "tests/ladder/ll_asm.h"
#include "tests/tmr/tmr_msg_fixture.h"

namespace fs = std::filesystem;
using namespace lltest;

namespace {

const char* const kDate = "Dec 16 2026 02:00:00 peer";
constexpr int kDevice = 3;
// Mailbox words of each CPU.
enum : int {
    kUp = 0, kGood, kHashA, kHashB, kHashLlB, kCur, kSwitch, kInterrupt, kRunning, kLoadedB, kMarks,
    kCycles,   // passes of the CPU's loop so far: shows a CPU that stopped
    kWords
};

int cpu_program(int) {
    GetWhoIam();
    bind_test_section(kDate);
    if (systmr_init() != 0 || CpuInSync != 1) return 1;
    ApplicationRunning = 1;
    bind_engine();
    ll_app.app_name = "llpeer";
    ll_app.build_date = kDate;
    ram_nvLLDATE = kLLRamAddrA;
    pgm_switch = 0;
    for (int i = 0; i < 8; ++i) g_pools.mr_i[i] = 100 + i;
    // The line: a read ends at LF, a CR is dropped, a frame goes out as written. Only CPU A
    // owns device 3; on B and C these calls are refused.
    if (KZIO_devInit(kDevice) == 0) {
        KZIO_devControl(kDevice, 4, 1, 0);
        KZIO_devControl(kDevice, 8, 2, 0);
        KZIO_devControl(kDevice, 7, 1, 0);
    }
    auto* start = static_cast<intptr_t*>(KZOS_GetMem(4 * sizeof(intptr_t)));
    static int32_t running_status = 0x5A;
    start[0] = kDevice;
    start[1] = reinterpret_cast<intptr_t>(&running_status);
    start[2] = 0;
    start[3] = 1;
    KZOS_CreateProcess(llcomm, 8192, 40, "llcomm", reinterpret_cast<intptr_t>(start));
    for (int cycle = 0;; ++cycle) {
        tmr_message_cycle();
        if (cycle % 20 == 0) CheckForLLFileUpdate();
        mb()[kHashA] = static_cast<int32_t>(fnv1a_bytes(g_nv[0], kLLNVBytes));
        mb()[kHashB] = static_cast<int32_t>(fnv1a_bytes(g_nv[1], kLLNVBytes));
        mb()[kHashLlB] = static_cast<int32_t>(fnv1a_bytes(g_pools.ll_b, sizeof g_pools.ll_b));
        mb()[kCur] = CurPgm == PgmB ? 2 : CurPgm == PgmA ? 1 : 0;
        mb()[kSwitch] = pgm_switch;
        mb()[kInterrupt] = interrupt_lli;
        mb()[kRunning] = LLResyncRunning;
        mb()[kLoadedB] = static_cast<int32_t>(reinterpret_cast<uint32_t*>(g_nv[1])[llnv::kLoaded]);
        mb()[kMarks] = UpdateLLFileA + UpdateLLFileB + VConvertLLFileA + VConvertLLFileB;
        mb()[kGood] = cpusgood;
        mb()[kCycles] = cycle;
        mb()[kUp] = 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ll_peer_host TTY\n");
        return 2;
    }
    netcfg_set_serial_path(0, argv[1]);
    char tmpl[] = "/tmp/ll_peer_XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    {
        ChassisConfig cfg;
        cfg.program = cpu_program;
        cfg.pace = Pace::Real;
        cfg.run_dir = dir.string();
        Chassis chassis(cfg);
        chassis.start();
        // In real pace the clock follows the wall clock by itself.
        auto up = [&] { return chassis.mailbox(0).word[kUp] && chassis.mailbox(1).word[kUp] && chassis.mailbox(2).word[kUp]; };
        for (int i = 0; i < 500 && !up(); ++i) ::usleep(20'000);
        if (!up()) {
            std::printf("the CPUs did not start\n");
            return 1;
        }
        std::printf("files %s\nready\n", dir.c_str());
        std::fflush(stdout);
        std::string line;
        for (bool done = false; !done;) {
            pollfd p{0, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buf[256];
                const ssize_t n = ::read(0, buf, sizeof buf);
                if (n <= 0) break;
                line.append(buf, static_cast<size_t>(n));
                for (size_t nl; (nl = line.find('\n')) != std::string::npos;) {
                    const std::string cmd = line.substr(0, nl);
                    line.erase(0, nl + 1);
                    if (cmd == "quit") done = true;
                    if (cmd != "state") continue;
                    for (int c = 0; c < 3; ++c) {
                        std::printf("cpu %d", c);
                        for (int w = 0; w < kWords; ++w) std::printf(" %d", chassis.mailbox(c).word[w]);
                        std::printf("\n");
                    }
                    std::fflush(stdout);
                }
            }
        }
    }
    fs::remove_all(dir);
    return 0;
}
