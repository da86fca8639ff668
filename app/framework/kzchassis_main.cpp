// kzchassis: the run command. Starts the simulated chassis with its three CPU processes and runs
// until interrupted (Ctrl-C, SIGTERM), then stops the CPUs in order and ends the chassis.
//
//   kzchassis [--run-dir DIR] [--pace real|test] [--seconds N] [--addr-base A.B.C.D]
//             [--svc-port N] [--modbus-tcp-port N] [--modbus-udp-port N]
//             [--start-time YYYY-MM-DDTHH:MM:SS] [--fault ROW]... [--can-log DIR]
//             [--sim] [--input ROW]... [--inputs FILE] [--settings FILE] [--keep-waiting]
//
// The options are parsed by CLI11 (--help describes each); every error names the option and
// the value. --sim runs the chassis as a network simulation (no processor load measured); field
// input rows (field_inputs.h) set the simulated modules' inputs at the start or at their times;
// a settings file (run_settings.h) is written into every CPU's tunables file before the start.
//
// Every port a CPU opens is tried first on the CPU's address: one that cannot be opened stops
// the start with one line. At the start the console shows where each CPU's ports and files
// are; fault rows (chassis_faults.h) act at their virtual times and say so; with --can-log each
// CAN bus's frames go to DIR/canN.log in the text log format of the common CAN tools. At the
// end of a --seconds run the three CPUs' section hashes at one shared tick are printed.
//
// The service keys are installation data: a file "service_keys" in the run folder (see
// service_keys.h) fills every CPU's key table; without the file no key is installed. A
// malformed file stops the start.
//
// The root task of each CPU plays the OS image: it provides the OS image's state and event
// table, starts the module (tRGStart), waits for the chassis to ask for the stop, stops the
// module (tRGEnd) and ends. The state and event records the module hands over are printed as
// "CPU A: Application is running".
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include <algorithm>

#include "app/framework/chassis_faults.h"
#include "app/framework/field_inputs.h"
#include "app/framework/run_settings.h"
#include "app/framework/service_keys.h"
#include "appgen/tmr_section.h"
#include "runtime/appif/appdata_tables.h"
#include "runtime/comms/service/qv_app.h"
#include "runtime/platform/can_node.h"
#include "runtime/platform/can_sim.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/hw_image.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/netcfg.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/os_image.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/taskload.h"

namespace {

// The other end of each CPU's serial line: a pseudo-terminal whose master the chassis holds and
// drains (nothing is attached to the line in the default configuration).
int serial_master[3] = {-1, -1, -1};
char serial_name[3][128] = {};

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
        serial_master[c] = master;
        std::snprintf(serial_name[c], sizeof serial_name[c], "%s", name);   // the slave stays open too, so the line never hangs up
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

// Mailbox words between the chassis process and each CPU's OS image: the stop handshake (the
// tick in which to stop, 0: none asked), the CPU's good mask, whether its start is done (1 once
// tRGStart has returned), and its section hash at the last two shared ticks that are multiples of
// kHashEvery (slot by the multiple's parity: tick + 1, hash, virtual ms when taken).
enum : int { kStopRequest = 0, kStopped = 1, kGood = 2, kStarted = 3, kHashSlots = 4 };   // two slots of three words
constexpr int32_t kHashEvery = 200;   // one second of 5 ms ticks

// The tick count the CPUs share, also across a rejoin: the 5 ms and 160 ms groups' pass
// counters lie in the section a rejoining CPU receives.
int32_t shared_tick() { return (jv_R160_watchdog << 8) | jv_R5_watchdog; }

uint32_t section_hash() {
    const auto* p = static_cast<const uint8_t*>(tmr_section_start());
    const auto* end = reinterpret_cast<const uint8_t*>(&tmrSection.mw_i[0] + 1);
    uint32_t h = 2166136261u;
    for (; p < end; ++p) h = (h ^ *p) * 16777619u;
    return h;
}

// The service key table every CPU installs at start (read from the run folder; never printed).
QvSecurityKey service_keys[kServiceKeysMax] = {};
int service_key_count = 0;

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

// The module's refused stop: it sends this state and prints the same text on the console.
constexpr char kCannotStop[] = "Can not stop. SYS_INFO->STOP_PER field is FALSE.";
constexpr int32_t kIdentityEvent = 11;   // the control identity, announced on each change of it or of the good CPUs

// The OS image shows each state record as its text and each event with its level; the control
// identity by that name. A record with nothing to say (the empty identity of the first pass) and
// the refused stop's state, which the console already shows, are not shown.
void print_record(const AppEventRecord& r) {
    char line[160];
    if (r.text[0] == '\0') return;
    if (r.level == 2) {
        if (std::strcmp(r.text, kCannotStop) == 0) return;
        std::snprintf(line, sizeof line, "CPU %c: %s\n", cpu_letter(), r.text);
    } else if (r.level == kIdentityEvent) {
        std::snprintf(line, sizeof line, "CPU %c: control identity: %s\n", cpu_letter(), r.text);
    } else {
        std::snprintf(line, sizeof line, "CPU %c: event %d: %s\n", cpu_letter(),
                      static_cast<int>(r.level), r.text);
    }
    print_line(line);
}

int os_image(int) {
    volatile int32_t* mb = sim_mailbox().word;
    os_image_install(print_record);
    qv_security_set_keys(service_keys, service_key_count);
    char line[96];
    if (tRGStart() != 0) {
        std::snprintf(line, sizeof line, "CPU %c: the module did not start\n", cpu_letter());
        print_line(line);
    }
    mb[kStarted] = 1;
    // Every CPU stops in the tick the chassis named, whenever it joined.
    // The root task runs below every rate group: between its passes the section is still.
    int32_t last = -1;
    while (!os_image_stop_due(mb[kStopRequest])) {
        const int key = intLock();
        mb[kGood] = cpusgood;
        const int32_t t = shared_tick();
        if (t != last && t % kHashEvery == 0 && ApplicationRunning == 1 && CpuInSync == 1) {
            volatile int32_t* slot = mb + kHashSlots + 3 * ((t / kHashEvery) & 1);
            slot[0] = 0;
            slot[1] = static_cast<int32_t>(section_hash());
            slot[2] = static_cast<int32_t>(sim_now_ns() / 1'000'000);
            slot[0] = t + 1;
        }
        last = t;
        intUnlock(key);
        taskDelay(1);
    }
    const int32_t r = tRGEnd();
    if (r != 0) {
        // The control keeps its stop permissive off while the turbine runs; the process ends anyway.
        std::snprintf(line, sizeof line, "CPU %c: the control's stop permissive is off (turbine running): the chassis ends it\n",
                      cpu_letter());
        print_line(line);
    }
    taskDelay(sysClkRateGet() / 5);   // the last records reach the console
    mb[kStopped] = 1;
    return r == 0 ? 0 : 1;
}

// The program's fixed port numbers that the options move.
constexpr int kSvcPort = 666;
constexpr int kModbusTcpPort = 502;
constexpr int kModbusUdpPort = 5005;

std::string addr_text(uint32_t a) {
    char b[20];
    std::snprintf(b, sizeof b, "%u.%u.%u.%u", a >> 24, (a >> 16) & 255, (a >> 8) & 255, a & 255);
    return b;
}

// A port the CPU opens: TCP or UDP, the program's number.
struct OpenPort {
    bool tcp;
    int port;
    const char* what;
};

// The ports CPU c opens: the service listener and every socket row of the device table.
std::vector<OpenPort> cpu_ports(int c) {
    std::vector<OpenPort> out;
    out.push_back({true, kSvcPort, "service protocol"});
    for (int n = 0; n < ndevs; ++n) {
        const DevTabEntry& row = devtab[n];
        if (netcfg_cpu_of_slot(row.slot) != c) continue;
        if (row.kind == 'q') out.push_back({true, kModbusTcpPort, "Modbus TCP"});
        if (row.kind == 'c') {
            out.push_back({false, row.port, row.port == kModbusUdpPort ? "Modbus RTU in UDP" : "UDP"});
        }
    }
    return out;
}

// Opens and closes the port as the CPU will; 0 or the errno.
int try_port(int c, const OpenPort& p) {
    const int s = ::socket(AF_INET, p.tcp ? SOCK_STREAM : SOCK_DGRAM, 0);
    if (s < 0) return 0;
    const int on = 1;
    if (p.tcp) setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(netcfg_cpu_addr(c));
    a.sin_port = htons(static_cast<uint16_t>(netcfg_port(p.port)));
    const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && (!p.tcp || listen(s, 1) == 0);
    const int err = ok ? 0 : errno;
    close(s);
    return err;
}

// Tries every port of every CPU on its own address; false (and one line) for the first that
// cannot be opened. A user without the right to the low ports (666, 502) gets them 20000 higher
// unless an option gave them.
bool ports_free(const bool* given) {
    for (int c = 0; c < 3; ++c) {
        for (const OpenPort& p : cpu_ports(c)) {
            int err = try_port(c, p);
            const bool low = p.port == kSvcPort || p.port == kModbusTcpPort;
            if (err == EACCES && low && !given[p.port == kSvcPort ? 0 : 1]) {
                netcfg_map_port(p.port, p.port + 20000);
                err = try_port(c, p);
            }
            if (err != 0) {
                fprintf(stderr, "kzchassis: CPU %c cannot open %s port %d on %s (%s): %s\n", "ABC"[c],
                        p.tcp ? "TCP" : "UDP", netcfg_port(p.port), addr_text(netcfg_cpu_addr(c)).c_str(), p.what,
                        std::strerror(err));
                return false;
            }
        }
    }
    return true;
}

void print_summary(const std::string& run_dir, int64_t start_ns) {
    const time_t t = static_cast<time_t>(start_ns / 1'000'000'000);
    tm u{};
    gmtime_r(&t, &u);
    char when[40];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &u);
    fprintf(stderr, "kzchassis: calendar starts at %s\n", when);
    for (int c = 0; c < 3; ++c) {
        const std::string a = addr_text(netcfg_cpu_addr(c));
        std::string tcp, udp;
        for (const OpenPort& p : cpu_ports(c)) {
            std::string& list = p.tcp ? tcp : udp;
            list += (list.empty() ? "" : ", ") + std::to_string(netcfg_port(p.port)) + " " + p.what;
        }
        fprintf(stderr, "kzchassis: CPU %c: %s: TCP %s; UDP %s\n", "ABC"[c], a.c_str(), tcp.c_str(), udp.c_str());
        fprintf(stderr, "kzchassis: CPU %c: serial line %s; files %s/%c/HD1/Harvelin/Applications "
                        "(ae_eventlog.csv, %s.ee, %s.nlg)\n",
                "ABC"[c], serial_name[c][0] ? serial_name[c] : "(none)", run_dir.c_str(), "ABC"[c], uvAppName,
                uvAppName);
    }
}

// "YYYY-MM-DDTHH:MM:SS" (UTC) or a number of seconds since 1970, to ns since 1970; 0 if neither.
int64_t parse_start_time(const char* s) {
    tm u{};
    const char* end = strptime(s, "%Y-%m-%dT%H:%M:%S", &u);
    if (end != nullptr && (*end == '\0' || (end[0] == 'Z' && end[1] == '\0'))) {
        const time_t t = timegm(&u);
        return t > 0 ? static_cast<int64_t>(t) * 1'000'000'000 : 0;
    }
    char* e = nullptr;
    const long long v = std::strtoll(s, &e, 10);
    if (e == s || *e != '\0' || v <= 0 || v > 4'000'000'000LL) return 0;
    return static_cast<int64_t>(v) * 1'000'000'000;
}

// ---- the CAN modules of the distributed I/O ----

// The five I/O modules of the default configuration on each distributed-I/O bus (bus 0 is
// network A's port 0, bus 1 network B's port 2), with the node ids the configuration gives
// (1 .. 5): two analog modules, the RTD module, the contact-input and the relay-output module.
void add_can_modules(HwImage& hw) {
    struct Module {
        uint8_t id;
        uint32_t function;
        const char* name;
    };
    static constexpr Module kModules[5] = {{1, 0x6001, "JV AIO 10 channels"},
                                           {2, 0x6001, "JV AIO 10 channels"},
                                           {3, 0x1001, "JV RTD 8 channels"},
                                           {4, 0x5001, "JV BI 16 channels"},
                                           {5, 0x4001, "JV BO 16 channels"}};
    for (int bus = 0; bus < 2; ++bus)
        for (const Module& m : kModules)
            can_node_add_io_module(hw, bus, m.id, m.function, m.name, "rev 1.0",
                                   0x1000u * static_cast<uint32_t>(bus + 1) + m.id);
}

// ---- the fault rows: each switch at its time, and its end after the hold ----

struct FaultState {
    ChassisFaultRow row;
    bool begun = false, ended = false;
};

void say(uint64_t now_ns, const char* what, int cpu) {
    fprintf(stderr, "kzchassis: %.3f s: %s CPU %c\n", static_cast<double>(now_ns) / 1e9, what, "ABC"[cpu]);
}

void restart(Chassis& ch, int c) {
    if (ch.cpu_alive(c)) ch.kill_cpu_process(c);
    ch.freeze_cpu(c, false);
    ch.set_tick_skew_ns(c, 0);
    ch.set_tick_status(c, 0);
    hw_set_sync_line(ch.hw(), c, true);
    ch.mailbox(c).word[kStopRequest] = 0;
    ch.mailbox(c).word[kStarted] = 0;
    ch.mailbox(c).word[kGood] = -1;   // the new life's mask shows once it has one
    for (int i = kHashSlots; i < kHashSlots + 6; ++i) ch.mailbox(c).word[i] = 0;
    ch.restart_cpu(c);
}

void drive_faults(Chassis& ch, std::vector<FaultState>& faults) {
    const uint64_t now = ch.now_ns();
    for (FaultState& f : faults) {
        const ChassisFaultRow& r = f.row;
        const int c = r.cpu;
        if (!f.begun && now >= r.at_ns) {
            f.begun = true;
            switch (r.fault) {
            case ChassisFault::Kill: ch.kill_cpu_process(c); say(now, "killed", c); break;
            case ChassisFault::Freeze: ch.freeze_cpu(c, true); say(now, "frozen", c); break;
            case ChassisFault::Restart: restart(ch, c); say(now, "restarted", c); break;
            case ChassisFault::Skew:
                ch.set_tick_skew_ns(c, r.value);
                fprintf(stderr, "kzchassis: %.3f s: ticks skewed by %lld ns on CPU %c\n", static_cast<double>(now) / 1e9,
                        static_cast<long long>(r.value), "ABC"[c]);
                break;
            case ChassisFault::TickStatus:
                ch.set_tick_status(c, static_cast<int>(r.value));
                fprintf(stderr, "kzchassis: %.3f s: tick status %lld on CPU %c\n", static_cast<double>(now) / 1e9,
                        static_cast<long long>(r.value), "ABC"[c]);
                break;
            case ChassisFault::SyncLoss: hw_set_sync_line(ch.hw(), c, false); say(now, "sync line lost on", c); break;
            }
        }
        if (f.begun && !f.ended && r.hold_ns > 0 && now >= r.at_ns + r.hold_ns) {
            f.ended = true;
            switch (r.fault) {
            case ChassisFault::Kill: restart(ch, c); say(now, "restarted", c); break;
            case ChassisFault::Freeze: ch.freeze_cpu(c, false); say(now, "thawed", c); break;
            case ChassisFault::Skew: ch.set_tick_skew_ns(c, 0); say(now, "tick skew ended on", c); break;
            case ChassisFault::TickStatus: ch.set_tick_status(c, 0); say(now, "tick status 0 on", c); break;
            case ChassisFault::SyncLoss: hw_set_sync_line(ch.hw(), c, true); say(now, "sync line back on", c); break;
            case ChassisFault::Restart: break;
            }
        }
    }
}

// The field input rows that are due (sorted by time; the rows without one are due at the
// start), each said on the console; the probes' counts follow the range each CPU configured.
void drive_inputs(Chassis& ch, const std::vector<FieldInputRow>& rows, size_t& next, FieldSpeeds& speeds) {
    const uint64_t now = ch.now_ns();
    for (; next < rows.size() && (!rows[next].timed || rows[next].at_ns <= now); ++next) {
        apply_field_input(ch.hw(), rows[next], speeds);
        fprintf(stderr, "kzchassis: %.3f s: %s\n", static_cast<double>(now) / 1e9,
                field_input_text(rows[next]).c_str());
    }
    field_speeds_refresh(ch.hw(), speeds);
}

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

// ---- the stop signals ----

// SIGINT and SIGTERM are taken by a thread of their own, so that they are answered whatever
// main waits for (a held clock, a CPU being started or picked up, a spawner stopped from
// outside): each one ends main's wait in the chassis, and the chassis no longer waits for its
// spawner. Main then stops the CPUs in order, for at most kStopBudgetMs of host time after the
// first signal, and ends those that have not stopped by then; a second signal ends them at once.
// While the CPUs stop, the thread also ends main's wait every 100 ms, so that main keeps to that
// bound and sees a clock that does not move.
constexpr int kHeldClockS = 10;          // a clock still this long while the CPUs stop is held
constexpr int64_t kStopBudgetMs = 3'500; // the in-order stop after a signal; the ending follows

int64_t host_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

struct StopSignals {
    std::atomic<int> count{0};           // signals taken so far
    std::atomic<int64_t> first_ns{0};    // host time of the first one (host_ns)
    std::atomic<bool> keep_waking{false};
    std::atomic<bool> done{false};
    std::thread thread;

    StopSignals(const sigset_t& set, Chassis& ch) {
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
    ~StopSignals() {
        done.store(true);
        thread.join();
    }
};

// ---- the CAN capture ----

struct CanLog {
    FILE* file[hwcan::kBuses] = {};
    uint32_t next[hwcan::kBuses] = {};
};

// Whether the CAN logs can be written in `dir` (an existing folder the user may write in, or
// one that can be made there), looked at without writing anything; one line when not.
bool can_dir_usable(const std::string& dir) {
    struct stat st{};
    const char* why = nullptr;
    if (stat(dir.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) why = "not a folder";
        else if (access(dir.c_str(), W_OK | X_OK) != 0) why = std::strerror(errno);
        for (int b = 0; b < hwcan::kBuses && why == nullptr; ++b) {
            const std::string path = dir + "/can" + std::to_string(b) + ".log";
            if (stat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || access(path.c_str(), W_OK) != 0))
                why = "a log file in it cannot be written";
        }
    } else {
        const size_t slash = dir.find_last_of('/');
        const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
        if (errno != ENOENT) why = std::strerror(errno);
        else if (stat(parent.c_str(), &st) != 0) why = std::strerror(errno);
        else if (!S_ISDIR(st.st_mode)) why = "cannot make it: its parent is not a folder";
        else if (access(parent.c_str(), W_OK | X_OK) != 0) why = std::strerror(errno);
    }
    if (why != nullptr) fprintf(stderr, "kzchassis: --can-log %s: %s\n", dir.c_str(), why);
    return why == nullptr;
}

bool open_can_log(CanLog& log, const std::string& dir) {
    mkdir(dir.c_str(), 0777);
    for (int b = 0; b < hwcan::kBuses; ++b) {
        const std::string path = dir + "/can" + std::to_string(b) + ".log";
        log.file[b] = std::fopen(path.c_str(), "w");
        if (log.file[b] == nullptr) {
            fprintf(stderr, "kzchassis: cannot write the CAN log %s: %s\n", path.c_str(), std::strerror(errno));
            return false;
        }
    }
    return true;
}

// Frames put on each bus since the last call, as "(seconds.micro) canN ID#DATA" lines: a
// standard identifier in three hex digits, an extended one in eight, "R" for a remote frame.
void write_can_log(Chassis& ch, CanLog& log) {
    for (int b = 0; b < hwcan::kBuses; ++b) {
        if (log.file[b] == nullptr) continue;
        const uint32_t count = can_sim_frame_count(ch.hw(), b);
        if (count - log.next[b] > static_cast<uint32_t>(hwcan::kCaptureFrames)) {
            fprintf(stderr, "kzchassis: CAN bus %d: %u frames went by uncaptured\n", b,
                    count - log.next[b] - static_cast<uint32_t>(hwcan::kCaptureFrames));
            log.next[b] = count - static_cast<uint32_t>(hwcan::kCaptureFrames);
        }
        for (; log.next[b] < count; ++log.next[b]) {
            HwCanFrame f{};
            uint64_t at = 0;
            if (!can_sim_frame(ch.hw(), b, log.next[b], &f, &at)) continue;
            const uint32_t w = f.id_word;
            const bool extended = (w & (1u << 19)) != 0;
            char id[12];
            bool remote = false;
            if (extended) {
                const uint32_t v = ((w >> 21) << 18) | (((w >> 16) & 7u) << 15) | ((w >> 1) & 0x7FFFu);
                std::snprintf(id, sizeof id, "%08X", v);
                remote = (w & 1u) != 0;
            } else {
                std::snprintf(id, sizeof id, "%03X", w >> 21);
                remote = (w & (1u << 20)) != 0;
            }
            char line[80];
            int n = std::snprintf(line, sizeof line, "(%010llu.%06llu) can%d %s#",
                                  static_cast<unsigned long long>(at / 1'000'000'000),
                                  static_cast<unsigned long long>(at % 1'000'000'000 / 1000), b, id);
            const int len = f.length & 0x0F;
            if (remote) {
                n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "R");
            } else {
                for (int i = 0; i < len && i < 8; ++i) {
                    n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "%02X", f.data[i]);
                }
            }
            std::fprintf(log.file[b], "%s\n", line);
        }
        std::fflush(log.file[b]);
    }
}

// ---- the options ----

struct RunOptions {
    ChassisConfig cfg;
    long seconds = 0;   // 0 = until interrupted
    bool sim = false;
    std::vector<FaultState> faults;
    std::vector<FieldInputRow> inputs;
    std::vector<RunSetting> settings;
    std::string settings_file;
    std::string can_dir;
    bool port_given[2] = {false, false};   // --svc-port, --modbus-tcp-port
};

// Parses and checks every option and the files they name; nothing is written here. Returns -1
// to go on, else the exit code (0 after --help, 2 for malformed input with one line said).
int parse_options(int argc, char** argv, RunOptions& o) {
    ChassisConfig& cfg = o.cfg;
    std::string run_dir = "./run", pace = "real", addr_base, start_time, settings_file, inputs_file;
    int svc_port = 0, tcp_port = 0, udp_port = 0;
    std::vector<std::string> fault_rows, input_rows;

    CLI::App app{"The simulated chassis: three CPUs running the controller in lock-step.", "kzchassis"};
    // An option given twice takes its last value, as before; the rows are all kept.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--run-dir", run_dir, "folder of the run: one disk per CPU (A/, B/, C/), service_keys, inputs")
        ->type_name("DIR")
        ->capture_default_str();
    app.add_option("--pace", pace, "real: virtual time follows the wall clock; test: as fast as the host allows")
        ->check(CLI::IsMember({"real", "test"}))
        ->capture_default_str();
    app.add_option("--seconds", o.seconds, "stop after N virtual seconds (0: run until interrupted)")
        ->type_name("N")
        ->check(CLI::Range(0L, 1'000'000L));
    app.add_option("--addr-base", addr_base, "host address of CPU A (B and C take the next two) [127.0.1.1]")
        ->type_name("A.B.C.D");
    app.add_option("--svc-port", svc_port, "TCP port of the service protocol [666]")
        ->type_name("N")
        ->check(CLI::Range(1, 65535));
    app.add_option("--modbus-tcp-port", tcp_port, "TCP port of the Modbus listener [502]")
        ->type_name("N")
        ->check(CLI::Range(1, 65535));
    app.add_option("--modbus-udp-port", udp_port, "UDP port of Modbus RTU in UDP [5005]")
        ->type_name("N")
        ->check(CLI::Range(1, 65535));
    app.add_option("--start-time", start_time, "calendar time (UTC) at the start [the host's time]")
        ->type_name("YYYY-MM-DDTHH:MM:SS");
    app.add_option("--fault", fault_rows,
                   "a fault row: \"<time> kill|freeze|restart|skew|tick-status|sync-loss A|B|C [value] [for <time>]\"")
        ->type_name("ROW")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--can-log", o.can_dir, "write each CAN bus's frames to DIR/canN.log")->type_name("DIR");
    app.add_flag("--sim", o.sim,
                 "network simulation: no processor load is measured (total load 0), so the simulators can be entered");
    app.add_option("--input", input_rows,
                   "a field input row: \"[<time>] contact <n> closed|open | analog <n> <mA> | speed <n> <Hz> [A|B|C]\"")
        ->type_name("ROW")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--inputs", inputs_file, "a file of field input rows, one a line ('#' comments)")->type_name("FILE");
    app.add_option("--settings", settings_file,
                   "a file of settings, NAME VALUE a line ('#' comments), written into every CPU's tunables file")
        ->type_name("FILE");
    bool keep_waiting = false;
    app.add_flag("--keep-waiting", keep_waiting,
                 "wait for a CPU process that keeps its turn however long (a debugger holds it) and never end the run "
                 "for a clock that stands; without it a CPU that keeps its turn 5 s of host time is ended as a killed CPU");
    app.footer("A file named \"inputs\" in the run folder is read as --inputs too (before it).");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        fprintf(stderr, "kzchassis: %s\n", e.what());
        return 2;
    }

    if (keep_waiting) cfg.turn_hold_ms = cfg.clock_stall_ms = 0;
    if (run_dir.empty()) {
        fprintf(stderr, "kzchassis: --run-dir \"\": the run folder needs a name\n");
        return 2;
    }
    cfg.run_dir = run_dir;
    cfg.pace = pace == "test" ? Pace::Test : Pace::Real;
    if (!addr_base.empty()) {
        // CPU A at the address given, B and C at the next two.
        if (!netcfg_set_cpu_addr_text(0, addr_base.c_str()) || (netcfg_cpu_addr(0) & 255) > 253) {
            fprintf(stderr, "kzchassis: --addr-base %s: not an address a.b.c.d whose last byte is below 254\n",
                    addr_base.c_str());
            return 2;
        }
        netcfg_set_cpu_addr(1, netcfg_cpu_addr(0) + 1);
        netcfg_set_cpu_addr(2, netcfg_cpu_addr(0) + 2);
    }
    if (svc_port != 0) netcfg_map_port(kSvcPort, svc_port);
    if (tcp_port != 0) netcfg_map_port(kModbusTcpPort, tcp_port);
    if (udp_port != 0) netcfg_map_port(kModbusUdpPort, udp_port);
    o.port_given[0] = svc_port != 0;
    o.port_given[1] = tcp_port != 0;
    if (!start_time.empty()) {
        cfg.calendar_epoch_ns = parse_start_time(start_time.c_str());
        if (cfg.calendar_epoch_ns == 0) {
            fprintf(stderr, "kzchassis: --start-time %s: not a UTC time YYYY-MM-DDTHH:MM:SS\n", start_time.c_str());
            return 2;
        }
    }
    for (const std::string& row : fault_rows) {
        FaultState f;
        char why[120];
        if (!parse_chassis_fault(row.c_str(), &f.row, why, sizeof why)) {
            fprintf(stderr, "kzchassis: --fault \"%s\": %s\n", row.c_str(), why);
            return 2;
        }
        o.faults.push_back(f);
    }
    // Field inputs: the run folder's file, then --inputs, then the --input rows.
    std::string error;
    const std::string own = run_dir + "/inputs";
    struct stat st{};
    if (stat(own.c_str(), &st) == 0 && !read_field_inputs(own, &o.inputs, &error)) {
        fprintf(stderr, "kzchassis: %s\n", error.c_str());
        return 2;
    }
    if (!inputs_file.empty() && !read_field_inputs(inputs_file, &o.inputs, &error)) {
        fprintf(stderr, "kzchassis: --inputs %s\n", error.c_str());
        return 2;
    }
    for (const std::string& row : input_rows) {
        FieldInputRow r;
        char why[160];
        if (!parse_field_input(row.c_str(), &r, why, sizeof why)) {
            fprintf(stderr, "kzchassis: --input \"%s\": %s\n", row.c_str(), why);
            return 2;
        }
        o.inputs.push_back(r);
    }
    std::stable_sort(o.inputs.begin(), o.inputs.end(), [](const FieldInputRow& a, const FieldInputRow& b) {
        return (a.timed ? a.at_ns : 0) < (b.timed ? b.at_ns : 0);
    });
    if (!settings_file.empty() && !read_run_settings(settings_file, &o.settings, &error)) {
        fprintf(stderr, "kzchassis: --settings %s\n", error.c_str());
        return 2;
    }
    o.settings_file = settings_file;
    if (!o.can_dir.empty() && !can_dir_usable(o.can_dir)) return 2;
    return -1;
}

// The run folder (made when missing) and each CPU's disk already in it, tried with a file
// written and removed: a folder the run cannot write stops the start with one line.
bool run_dir_writable(const std::string& run_dir) {
    const std::string dirs[4] = {run_dir, run_dir + "/A", run_dir + "/B", run_dir + "/C"};
    for (int i = 0; i < 4; ++i) {
        const std::string& d = dirs[i];
        if (i == 0 && mkdir(d.c_str(), 0777) != 0 && errno != EEXIST) {
            fprintf(stderr, "kzchassis: run folder %s: cannot make it: %s\n", run_dir.c_str(), std::strerror(errno));
            return false;
        }
        struct stat st{};
        if (i > 0 && stat(d.c_str(), &st) != 0) continue;   // the chassis makes it
        const std::string probe = d + "/.kzchassis-probe";
        const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) {
            fprintf(stderr, "kzchassis: run folder %s: cannot write in %s: %s\n", run_dir.c_str(), d.c_str(),
                    std::strerror(errno));
            return false;
        }
        close(fd);
        unlink(probe.c_str());
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    RunOptions o;
    o.cfg.program = os_image;
    const int parsed = parse_options(argc, argv, o);
    if (parsed >= 0) return parsed;
    ChassisConfig& cfg = o.cfg;
    const long seconds = o.seconds;
    std::vector<FaultState>& faults = o.faults;
    const std::string& can_dir = o.can_dir;
    if (cfg.calendar_epoch_ns == 0) {
        timespec host{};
        clock_gettime(CLOCK_REALTIME, &host);
        cfg.calendar_epoch_ns = static_cast<int64_t>(host.tv_sec) * 1'000'000'000 + host.tv_nsec;
    }
    if (!run_dir_writable(cfg.run_dir)) return 1;
    if (!ports_free(o.port_given)) return 1;
    // A malformed service keys file is bad input like a malformed option (exit 2, nothing written:
    // the file lies in a run folder that was there).
    if (!read_service_keys((cfg.run_dir + "/service_keys").c_str(), service_keys, &service_key_count, stderr)) return 2;
    if (!o.settings.empty() && !write_run_settings(cfg.run_dir, o.settings)) return 1;
    // Network simulation: set before the chassis forks the CPU processes, which inherit it.
    task_load_netsim = o.sim ? 1 : 0;

    // The signals that stop the chassis are taken by its StopSignals thread; the spawner and the
    // CPU processes inherit them blocked and are stopped by the chassis.
    sigset_t stop_set;
    sigemptyset(&stop_set);
    sigaddset(&stop_set, SIGINT);
    sigaddset(&stop_set, SIGTERM);
    sigprocmask(SIG_BLOCK, &stop_set, nullptr);

    open_serial_lines();
    CanLog can_log;
    if (!can_dir.empty() && !open_can_log(can_log, can_dir)) return 1;
    print_summary(cfg.run_dir, cfg.calendar_epoch_ns);
    fprintf(stderr, "kzchassis: %s\n",
            o.sim ? "network simulation: no processor load is measured (total load 0)"
                  : "hardware chassis: processor loads measured");
    Chassis chassis(cfg);
    add_can_modules(chassis.hw());
    FieldSpeeds speeds;
    size_t next_input = 0;
    drive_inputs(chassis, o.inputs, next_input, speeds);   // the rows without a time
    for (int c = 0; c < 3; ++c) chassis.mailbox(c).word[kGood] = -1;
    StopSignals stops(stop_set, chassis);   // after the fork of the chassis's spawner
    chassis.start();
    fprintf(stderr, "kzchassis: running (%s pace, run dir %s); Ctrl-C stops\n",
            cfg.pace == Pace::Real ? "real" : "test", cfg.run_dir.c_str());
    // Test pace moves in short steps while a fault row or the CAN capture needs watching.
    const uint64_t step_ns = faults.empty() && can_dir.empty() && o.inputs.empty() ? 100'000'000 : 10'000'000;
    const uint64_t end_ns = static_cast<uint64_t>(seconds) * 1'000'000'000ull;
    int32_t good_shown[3] = {-1, -1, -1};
    for (;;) {
        if (seconds > 0 && chassis.now_ns() >= end_ns) break;
        if (cfg.pace == Pace::Test) {
            chassis.run_for_ns(step_ns);
        } else {
            timespec ts{0, static_cast<long>(step_ns)};
            nanosleep(&ts, nullptr);
        }
        if (stops.count.load() > 0 || chassis.clock_stopped()) break;
        drain_serial_lines();
        drive_faults(chassis, faults);
        drive_inputs(chassis, o.inputs, next_input, speeds);
        watch_good(chassis, good_shown);
        if (!can_dir.empty()) write_can_log(chassis, can_log);
        if (faults.empty() && chassis.wait_cpus_exit(0)) break;   // every CPU has ended by itself
    }
    if (chassis.clock_stopped()) {
        fprintf(stderr, "kzchassis: the clock stopped; the run ends without stopping the CPUs in order\n");
        return 1;
    }
    if (seconds > 0) print_hashes(chassis);

    // The OS image of each CPU stops the module; the CPU processes then end by themselves. The
    // stop waits at most 40 s of virtual time for the records to drain, so without a signal the
    // wait goes a little beyond that; after a signal it goes kStopBudgetMs of host time at most.
    // The wait goes in steps of at most 100 ms of host time (the signal thread ends a test-pace
    // step by then), so that a signal is answered even while a CPU holds the clock;
    // wait_cpus_exit(0) only looks.
    fprintf(stderr, "kzchassis: stopping\n");
    const int32_t stop_tick = os_image_stop_tick(chassis.now_ns(), cfg.tick_ns);
    // A CPU left frozen by a fault row stops too (only those: a CPU process stopped from outside
    // stays as it was left).
    for (const FaultState& f : faults) {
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
        if (cfg.pace == Pace::Test) {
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
    if (!can_dir.empty()) write_can_log(chassis, can_log);
    return held || chassis.clock_stopped() ? 1 : 0;
}
