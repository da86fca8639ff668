// The run command's start. Every port a CPU opens is tried first on the CPU's address: one that
// cannot be opened stops the start with one line. At the start the console shows where each
// CPU's ports and files are.
//
// The service keys are installation data: a file "service_keys" in the run folder (see
// service_keys.h) fills every CPU's key table; without the file no key is installed. A
// malformed file stops the start.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/kzchassis/run_command.h"
#include "runtime/appif/appdata_tables.h"
#include "runtime/platform/can_node.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/hw_image.h"
#include "runtime/platform/netcfg.h"
#include "runtime/tmr/taskload.h"

namespace run_command {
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
// cannot be opened. A user without the right to the low ports (666, 502) gets them
// kLowPortFallback higher unless an option gave them.
bool ports_free(const bool* given) {
    for (int c = 0; c < 3; ++c) {
        for (const OpenPort& p : cpu_ports(c)) {
            int err = try_port(c, p);
            const bool low = p.port == kSvcPort || p.port == kModbusTcpPort;
            if (err == EACCES && low && !given[p.port == kSvcPort ? 0 : 1]) {
                netcfg_map_port(p.port, p.port + kLowPortFallback);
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

void drain_serial_lines() {
    char buf[512];
    for (int m : serial_master) {
        if (m < 0) continue;
        while (read(m, buf, sizeof buf) > 0) {
        }
    }
}

int prepare_run(RunOptions& o, RunState& state) {
    ChassisConfig& cfg = o.cfg;
    if (cfg.calendar_epoch_ns == 0) {
        timespec host{};
        clock_gettime(CLOCK_REALTIME, &host);
        cfg.calendar_epoch_ns = static_cast<int64_t>(host.tv_sec) * 1'000'000'000 + host.tv_nsec;
    }
    if (!run_dir_writable(cfg.run_dir)) return 1;
    if (!ports_free(o.port_given)) return 1;
    // A malformed service keys file is bad input like a malformed option (exit 2, nothing written:
    // the file lies in a run folder that was there).
    if (!read_run_service_keys(cfg.run_dir)) return 2;
    if (!o.settings.empty() && !write_run_settings(cfg.run_dir, o.settings)) return 1;
    // Network simulation: set before the chassis forks the CPU processes, which inherit it.
    task_load_netsim = o.sim ? 1 : 0;

    // The signals that stop the chassis are taken by its StopSignals thread; the spawner and the
    // CPU processes inherit them blocked and are stopped by the chassis.
    sigemptyset(&state.stop_set);
    sigaddset(&state.stop_set, SIGINT);
    sigaddset(&state.stop_set, SIGTERM);
    sigprocmask(SIG_BLOCK, &state.stop_set, nullptr);

    open_serial_lines();
    if (!o.can_dir.empty() && !open_can_log(state.can_log, o.can_dir)) return 1;
    print_summary(cfg.run_dir, cfg.calendar_epoch_ns);
    fprintf(stderr, "kzchassis: %s\n",
            o.sim ? "network simulation: no processor load is measured (total load 0)"
                  : "hardware chassis: processor loads measured");
    return -1;
}

void ready_chassis(Chassis& chassis, const RunOptions& o, RunState& state) {
    add_can_modules(chassis.hw());
    drive_inputs(chassis, o.inputs, state.next_input, state.speeds);   // the rows without a time
    for (int c = 0; c < 3; ++c) chassis.mailbox(c).word[kGood] = -1;
}

void start_chassis(Chassis& chassis, const RunOptions& o) {
    chassis.hold_clock_at(next_fault_switch_ns(o.faults));   // a row's first switch acts at its time
    chassis.start();
    fprintf(stderr, "kzchassis: running (%s pace, run dir %s); Ctrl-C stops\n",
            o.cfg.pace == Pace::Real ? "real" : "test", o.cfg.run_dir.c_str());
}

}  // namespace run_command
