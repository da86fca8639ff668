// Modbus slave ports under the three-CPU chassis, against independent clients: mbpoll and
// pymodbus over Modbus TCP, a libmodbus client, mbpoll RTU and pymodbus ASCII over socat pty
// pairs, and pymodbus RTU-in-UDP. The chassis runs in REAL PACE here, so that the outside
// clients see no time-outs that only the pace made. A write that arrives on one CPU changes the
// tables of all three; the other CPUs serve no frame for it (status 14).
//
// The idle-link test has no outside peer and runs in test pace.
//
// Under CI=true a missing tool fails the test; elsewhere it skips.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/framework/framework_start.h"
#include "runtime/comms/modbus/modbus_slave.h"
#include "runtime/comms/modbus/modbus_transport.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/console.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/netcfg.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"
#include "tests/platform/devices_test_support.h"
#include "tests/platform/three_cpus.h"

namespace {

// ---- what the CPU program and the test share ----

// The ports: id, device, framing (1 ASCII, 2 RTU; TCP and UDP ignore it), address.
struct PortDef {
    int32_t id, device, mode, address;
};
constexpr PortDef kPorts[5] = {
    {1, 7, 0, 1},    // Modbus TCP on CPU A
    {2, 3, 2, 2},    // RTU on CPU A's serial line
    {3, 14, 1, 3},   // ASCII on CPU B's serial line
    {4, 9, 0, 9},    // a second Modbus TCP device of CPU A, unit id 9
    {5, 11, 0, 4},   // RTU in UDP on port 5005 of CPU A
};
constexpr int kNumPorts = 5;

// Mailbox words each CPU publishes (and those the test writes).
enum Word : int {
    kReady = 0,
    kHold = 2,          // 8 holding registers
    kCoils = 10,        // coil k in bit k
    kErrors = 11,       // per port (index into kPorts)
    kTrans = 16,
    kReplies = 21,
    kStatus = 26,
    kLastError = 31,
    kErrorTimes = 40,   // virtual ms of the first four changes of port 1's error count
    kStartMs = 45,      // virtual ms at the end of the start
    kStop = 60,         // written by the test
    kMode3 = 61,        // written by the test: a new framing of port 3 (0 keeps it)
    kStand = 62,        // written by the test: 1 stands the application (not running)
    kTimeoutMs1 = 63,   // written by the test: port 1's time-out in ms (0: 10 s)
};

// The pools of the ports: per port its port, mode and address variables and its error count,
// transaction count and last error, all in mr_i so that the listener and the messages reach
// them; the write enables in mr_b; the time-outs in mr_r.
struct PortSection {
    int32_t start = 0x4D425354;
    int32_t mr_i[8 * kNumPorts] = {};
    int32_t mr_b[2] = {1, 1};
    float mr_r[kNumPorts] = {};
    int32_t coils[16] = {};
    int32_t inputs[16] = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    int16_t in_regs[8] = {-1, 2, -3, 4, 1000, 2000, 3000, 32767};
    int16_t hold[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    int32_t end = 0x454E4453;
};
PortSection g_sec;

enum PortWord : int { kPortVar = 0, kModeVar, kAddrVar, kErrVar, kTransVar, kLastVar };
int32_t* port_word(int p, PortWord w) { return &g_sec.mr_i[8 * p + w]; }

volatile int32_t* mb() { return sim_mailbox().word; }

bool g_idle_only = false;   // the idle-link chassis serves port 1 only

void bind_section() {
    tmr_app.mr_i = g_sec.mr_i;
    tmr_app.num_mr_i = 8 * kNumPorts;
    tmr_app.mr_b = g_sec.mr_b;
    tmr_app.num_mr_b = 2;
    tmr_app.mr_r = g_sec.mr_r;
    tmr_app.num_mr_r = kNumPorts;
    tmr_app.section = &g_sec.start;
    tmr_app.section_bytes = static_cast<int32_t>(reinterpret_cast<char*>(&g_sec.end + 1) -
                                                 reinterpret_cast<char*>(&g_sec.start));
}

int message_task(intptr_t) {
    for (;;) tmr_message_cycle();
    return 0;
}

void start_task(TASK_ENTRY entry, int priority, const char* name, TASK_ID* keep = nullptr) {
    const TASK_ID tid = KZOS_CreateProcess(entry, 8192, priority, name, 0);
    if (keep != nullptr) *keep = tid;
    KZOS_ResumeProcess(tid);
}

void publish(int32_t* last_errors, int* changes) {
    for (int i = 0; i < 8; ++i) mb()[kHold + i] = g_sec.hold[i];
    int32_t coils = 0;
    for (int i = 0; i < 16; ++i) coils |= (g_sec.coils[i] == 1 ? 1 : 0) << i;
    mb()[kCoils] = coils;
    for (int p = 0; p < kNumPorts; ++p) {
        mb()[kErrors + p] = *port_word(p, kErrVar);
        mb()[kTrans + p] = *port_word(p, kTransVar);
        mb()[kReplies + p] = ModbusSlaveReplies[kPorts[p].id];
        mb()[kStatus + p] = ModbusSlaveLastStatus[kPorts[p].id];
        mb()[kLastError + p] = *port_word(p, kLastVar);
    }
    if (*port_word(0, kErrVar) != *last_errors && *changes < 4) {
        mb()[kErrorTimes + (*changes)++] = static_cast<int32_t>(sim_now_ns() / 1'000'000);
    }
    *last_errors = *port_word(0, kErrVar);
}

int cpu_program(int) {
    GetWhoIam();
    bind_section();
    if (systmr_init() != 0 || CpuInSync != 1) return 1;
    init_devs();
    if (who_i_am == 1) KZIO_devControl(14, 4, 1, 0);   // the port block's line mode: LF ends a line
    ApplicationRunning = 1;
    MajorTick = 1;
    app_inited = KZOS_CreateSemaphore("app_inited", 0, 16);
    start_task(message_task, 22, "get_tmr_message");
    start_task(scan_tcp, 40, "scan_tcp", &_tcpscan);
    const int ports = g_idle_only ? 1 : kNumPorts;
    for (int p = 0; p < ports; ++p) {
        const PortDef& d = kPorts[p];
        *port_word(p, kPortVar) = d.device;
        *port_word(p, kModeVar) = d.mode;
        *port_word(p, kAddrVar) = d.address;
        g_sec.mr_r[p] = 10.0f;
        modbus(port_word(p, kPortVar), port_word(p, kAddrVar), port_word(p, kModeVar), _MODBUS_READ,
               g_sec.coils, 0, 16, g_sec.inputs, 0, 16, g_sec.in_regs, 0, 8, g_sec.hold, 0, 8,
               port_word(p, kErrVar), port_word(p, kTransVar), port_word(p, kLastVar), d.id, 0,
               &g_sec.mr_r[p], &g_sec.mr_b[0], &g_sec.mr_b[1]);
    }
    KZOS_FlushSemaphore(app_inited);   // the end of the start: every task goes
    mb()[kStartMs] = static_cast<int32_t>(sim_now_ns() / 1'000'000);
    mb()[kReady] = 1;
    int32_t last_errors = 0;
    int changes = 0;
    while (mb()[kStop] == 0) {
        if (mb()[kMode3] != 0) *port_word(2, kModeVar) = mb()[kMode3];
        g_sec.mr_r[0] = mb()[kTimeoutMs1] != 0 ? static_cast<float>(mb()[kTimeoutMs1]) / 1000.0f : 10.0f;
        ApplicationRunning = mb()[kStand] != 0 ? 0 : 1;
        publish(&last_errors, &changes);
        KZOS_SleepMillisec(10);
    }
    return 0;
}

// ---- the test side ----

bool in_ci() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

#define REQUIRE_TOOL(ok, what)                                                   \
    do {                                                                         \
        if (!(ok)) {                                                             \
            if (in_ci()) FAIL() << (what) << " is missing (required under CI)"; \
            GTEST_SKIP() << (what) << " is not installed";                       \
        }                                                                        \
    } while (0)

bool executable(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }

const char* const kPython = "/usr/bin/python3";
bool have_pymodbus() {
    return executable(kPython) &&
           std::system("/usr/bin/python3 -c 'import pymodbus' >/dev/null 2>&1") == 0;
}

// Runs a command (output and errors together) and returns its output.
std::string run_tool(const std::string& cmd) {
    std::string out;
    FILE* f = ::popen(("timeout 60 " + cmd + " 2>&1").c_str(), "r");
    if (f == nullptr) return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, f) != nullptr) out += buf;
    ::pclose(f);
    return out;
}

// The rest of the line that starts with `name` and a space ("" when none does).
std::string line_of(const std::string& out, const std::string& name) {
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + " ", 0) == 0) return line.substr(name.size() + 1);
    return "<no line " + name + ">";
}

// The values of an mbpoll poll: "[ref]: value" lines.
std::vector<long> mbpoll_values(const std::string& out) {
    std::vector<long> v;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != '[') continue;
        const size_t colon = line.find("]:");
        if (colon == std::string::npos) continue;
        v.push_back(std::strtol(line.c_str() + colon + 2, nullptr, 10));
    }
    return v;
}

std::string dotted(uint32_t a) {
    char t[20];
    std::snprintf(t, sizeof t, "%u.%u.%u.%u", a >> 24, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
    return t;
}

// A socat pty pair: the CPU opens one end, the client the other.
struct PtyPair {
    pid_t pid = -1;
    std::string cpu_end, peer_end;
    bool start(const std::string& dir, const std::string& name) {
        cpu_end = dir + "/" + name + "-cpu";
        peer_end = dir + "/" + name + "-peer";
        pid = ::fork();
        if (pid == 0) {
            const std::string a = "pty,raw,echo=0,link=" + cpu_end;
            const std::string b = "pty,raw,echo=0,link=" + peer_end;
            ::execl("/usr/bin/socat", "socat", a.c_str(), b.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 500; ++i) {
            struct stat st;
            if (::stat(cpu_end.c_str(), &st) == 0 && ::stat(peer_end.c_str(), &st) == 0) return true;
            ::usleep(10'000);
        }
        return false;
    }
    ~PtyPair() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

class ModbusPorts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        have_socat_ = executable("/usr/bin/socat");
        char tmpl[] = "/tmp/kzmodbusXXXXXX";
        dir_ = ::mkdtemp(tmpl);
        netcfg_reset();
        // Bound from the choice on and handed to the CPUs: no other process can take them.
        tcp_port_ = devtest::hand_over_port(SOCK_STREAM, 502, {0, 1, 2});
        udp_port_ = devtest::hand_over_port(SOCK_DGRAM, 5005, {0, 1, 2});
        if (have_socat_) {
            pty_a_ = new PtyPair;
            pty_b_ = new PtyPair;
            if (pty_a_->start(dir_, "A")) netcfg_set_serial_path(0, pty_a_->cpu_end.c_str());
            if (pty_b_->start(dir_, "B")) netcfg_set_serial_path(1, pty_b_->cpu_end.c_str());
        }
        g_idle_only = false;
        cpus_ = new ThreeCpus(cpu_program, {.root_priority = 60, .pace = Pace::Real});
        chassis_ = &cpus_->ch;
        chassis_->start();
        // The ports sleep 2 s after the start before they serve.
        ready_ = cpus_->run_until_set(kReady, 20'000'000'000ull);
        chassis_->run_for_ns(2'500'000'000ull);
    }
    static void TearDownTestSuite() {
        for (int cpu = 0; cpu < 3; ++cpu) chassis_->mailbox(cpu).word[kStop] = 1;
        delete cpus_;
        delete pty_a_;
        delete pty_b_;
        netcfg_reset();
        std::system(("rm -rf " + dir_).c_str());
    }
    void SetUp() override {
        ASSERT_NE(tcp_port_, 0);
        ASSERT_NE(udp_port_, 0);
        ASSERT_TRUE(ready_);
    }

    static int32_t word(int cpu, int w) { return chassis_->mailbox(cpu).word[w]; }
    // Lets the TMR messages of what just happened run everywhere.
    static void settle() { chassis_->run_for_ns(300'000'000ull); }
    static std::string host_a() { return dotted(netcfg_cpu_addr(0)); }
    static void expect_same_on_all_cpus(int first, int n) {
        for (int w = first; w < first + n; ++w) {
            EXPECT_EQ(word(0, w), word(1, w)) << "mailbox word " << w;
            EXPECT_EQ(word(0, w), word(2, w)) << "mailbox word " << w;
        }
    }

    static ThreeCpus* cpus_;
    static Chassis* chassis_;
    static bool ready_, have_socat_;
    static int tcp_port_, udp_port_;
    static std::string dir_;
    static PtyPair* pty_a_;
    static PtyPair* pty_b_;
};
ThreeCpus* ModbusPorts::cpus_ = nullptr;
Chassis* ModbusPorts::chassis_ = nullptr;
bool ModbusPorts::ready_ = false;
bool ModbusPorts::have_socat_ = false;
int ModbusPorts::tcp_port_ = 0;
int ModbusPorts::udp_port_ = 0;
std::string ModbusPorts::dir_;
PtyPair* ModbusPorts::pty_a_ = nullptr;
PtyPair* ModbusPorts::pty_b_ = nullptr;

TEST_F(ModbusPorts, MbpollOverTcpReadsAndItsWriteReachesEveryCpu) {
    REQUIRE_TOOL(executable("/usr/bin/mbpoll"), "mbpoll");
    const std::string base = "/usr/bin/mbpoll -m tcp -a 1 -p " + std::to_string(tcp_port_) + " -1 -o 3 ";
    const std::string read = run_tool(base + "-t 4 -r 1 -c 8 " + host_a());
    EXPECT_EQ(mbpoll_values(read), (std::vector<long>{10, 20, 30, 40, 50, 60, 70, 80})) << read;
    const std::string inputs = run_tool(base + "-t 3 -r 1 -c 8 " + host_a());
    EXPECT_EQ(mbpoll_values(inputs), (std::vector<long>{65535, 2, 65533, 4, 1000, 2000, 3000, 32767})) << inputs;
    const std::string write = run_tool(base + "-t 4 -r 3 " + host_a() + " 1234");
    settle();
    for (int cpu = 0; cpu < 3; ++cpu) EXPECT_EQ(word(cpu, kHold + 2), 1234) << "CPU " << cpu << "\n" << write;
    // Only CPU A served port 1; B and C hold no socket for it.
    EXPECT_GE(word(0, kReplies), 3);
    for (int cpu : {1, 2}) {
        EXPECT_EQ(word(cpu, kReplies), 0);
        EXPECT_EQ(word(cpu, kStatus), mbstat::kOtherCpu);
    }
    expect_same_on_all_cpus(kErrors, kNumPorts);
    expect_same_on_all_cpus(kTrans, kNumPorts);
    EXPECT_GE(word(0, kTrans), 3);
}

TEST_F(ModbusPorts, PymodbusOverTcp) {
    REQUIRE_TOOL(have_pymodbus(), "python3-pymodbus");
    const std::string out = run_tool(std::string(kPython) + " " + KZ_MODBUS_PEER + " tcp " + host_a() +
                                     " " + std::to_string(tcp_port_) + " 1");
    EXPECT_EQ(line_of(out, "hr_last3"), "80 0 0") << out;
    EXPECT_EQ(line_of(out, "ir"), "65535 2 65533 4 1000 2000 3000 32767") << out;
    EXPECT_EQ(line_of(out, "di"), "1 0 0 1 0 0 1 0 0 1 0 0 0 0 0 0") << out;
    EXPECT_EQ(line_of(out, "coil3"), "0 0 0 0 0 0 0 0") << out;
    EXPECT_EQ(line_of(out, "hr_past"), "exception 2") << out;
    EXPECT_EQ(line_of(out, "coil1889"), "exception 3") << out;
    EXPECT_EQ(line_of(out, "wc1"), "ok") << out;
    EXPECT_EQ(line_of(out, "wr45"), "ok") << out;
    EXPECT_EQ(line_of(out, "diag0"), "ok") << out;
    EXPECT_EQ(line_of(out, "diag1"), "exception 1") << out;
    settle();
    for (int cpu = 0; cpu < 3; ++cpu) {
        EXPECT_EQ(word(cpu, kCoils), 0x2) << "CPU " << cpu;
        EXPECT_EQ(word(cpu, kHold + 4), 11);
        EXPECT_EQ(word(cpu, kHold + 5), 22);
    }
    expect_same_on_all_cpus(kErrors, kNumPorts);
}

TEST_F(ModbusPorts, LibmodbusClientOverTcp) {
    REQUIRE_TOOL(executable(KZ_LIBMODBUS_CLIENT), "libmodbus-dev (the libmodbus test client)");
    const std::string out = run_tool(std::string(KZ_LIBMODBUS_CLIENT) + " " + host_a() + " " +
                                     std::to_string(tcp_port_) + " 1");
    EXPECT_EQ(line_of(out, "w6"), "1") << out;
    EXPECT_EQ(line_of(out, "c1889"), "-1 illegal-value") << out;
    EXPECT_EQ(line_of(out, "c3"), "3 0 1 0") << out;
    settle();
    for (int cpu = 0; cpu < 3; ++cpu) EXPECT_EQ(word(cpu, kHold + 5), 4321) << "CPU " << cpu;
}

TEST_F(ModbusPorts, PymodbusUdpWithTheRtuFramer) {
    REQUIRE_TOOL(have_pymodbus(), "python3-pymodbus");
    const std::string out = run_tool(std::string(kPython) + " " + KZ_MODBUS_PEER + " udp " + host_a() +
                                     " " + std::to_string(udp_port_) + " 4");
    EXPECT_EQ(line_of(out, "ir"), "65535 2 65533 4 1000 2000 3000 32767") << out;
    EXPECT_EQ(line_of(out, "wr0"), "ok") << out;
    settle();
    for (int cpu = 0; cpu < 3; ++cpu) EXPECT_EQ(word(cpu, kHold), 77) << "CPU " << cpu;
}

TEST_F(ModbusPorts, MbpollOverRtuOnASocatPty) {
    REQUIRE_TOOL(executable("/usr/bin/mbpoll"), "mbpoll");
    REQUIRE_TOOL(have_socat_, "socat");
    const std::string out = run_tool("/usr/bin/mbpoll -m rtu -a 2 -b 9600 -P none -1 -o 3 -t 4 -r 1 -c 4 " +
                                     pty_a_->peer_end);
    // Register 1 was written over UDP, register 3 by mbpoll over TCP.
    EXPECT_EQ(mbpoll_values(out), (std::vector<long>{77, 20, 1234, 40})) << out;
    settle();
    EXPECT_GE(word(0, kReplies + 1), 1);
    EXPECT_EQ(word(1, kReplies + 1), 0);
}

TEST_F(ModbusPorts, PymodbusAsciiRequestsEndingCrLfAreAnsweredAndTheLoneLfCountsError10) {
    REQUIRE_TOOL(have_pymodbus(), "python3-pymodbus");
    REQUIRE_TOOL(have_socat_, "socat");
    const int32_t errors_before = word(1, kErrors + 2);
    const std::string out = run_tool(std::string(kPython) + " " + KZ_MODBUS_PEER + " ascii " +
                                     pty_b_->peer_end + " 3");
    EXPECT_EQ(line_of(out, "ir"), "65535 2 65533 4") << out;
    settle();
    // CPU B owns the line; each request's LF after its CR is a short line of its own.
    EXPECT_EQ(word(1, kReplies + 2), 2);
    EXPECT_EQ(word(0, kReplies + 2), 0);
    EXPECT_EQ(word(1, kErrors + 2) - errors_before, 2);
    EXPECT_EQ(word(1, kLastError + 2), mbstat::kShort);
    expect_same_on_all_cpus(kErrors, kNumPorts);
}

// ---- plain sockets ----

int64_t host_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A bound on a wait: `ms` of a chassis's clock when one is given (a loaded host runs real pace
// behind the wall clock), with ten times as much host time bounding a run that hangs; else `ms`
// of host time.
class Bound {
public:
    Bound(int ms, const Chassis* run)
        : run_(run), run_end_(run != nullptr ? run->now_ns() + static_cast<uint64_t>(ms) * 1'000'000 : 0),
          host_end_(host_ms() + (run != nullptr ? 10 * ms : ms)) {}
    bool passed() const { return host_ms() >= host_end_ || (run_ != nullptr && run_->now_ns() >= run_end_); }

private:
    const Chassis* run_;
    uint64_t run_end_;
    int64_t host_end_;
};

uint32_t ip(const char* dotted_quad) {
    in_addr a{};
    ::inet_pton(AF_INET, dotted_quad, &a);
    return ntohl(a.s_addr);
}

// A non-blocking connect from `source` (0: the host's choice) begun: the socket (-1 on failure),
// `done` when it is made already.
int start_connect(uint32_t addr, int port, uint32_t source, bool* done) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_in me{};
    me.sin_family = AF_INET;
    me.sin_addr.s_addr = htonl(source);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(addr);
    if (source != 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&me), sizeof me) != 0) {
        ::close(fd);
        return -1;
    }
    *done = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (!*done && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Where a connect begun stands: 1 made, -1 failed, 0 still under way.
int connected(int fd) {
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, 0) != 1) return 0;
    int err = 0;
    socklen_t len = sizeof err;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0 ? 1 : -1;
}

struct TcpClient {
    int fd = -1;
    bool connect_to(uint32_t addr, int port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(addr);
        return ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    // A connect from `source` (0: the host's choice) that gives up once `within` has passed
    // (a dropped SYN is sent again only a second later); the socket stays non-blocking.
    bool connect_within(uint32_t addr, int port, const Bound& within, uint32_t source = 0) {
        bool done = false;
        fd = start_connect(addr, port, source, &done);
        if (fd < 0 || done) return fd >= 0;
        while (!within.passed()) {
            if (const int r = connected(fd); r != 0) return r > 0;
            ::usleep(1000);
        }
        return false;
    }
    ~TcpClient() {
        if (fd >= 0) ::close(fd);
    }
    // `count` reads of one holding register, transaction ids tid, tid + 1 ..., in one send.
    void send_read(uint8_t unit, uint8_t tid = 1, int count = 1) {
        uint8_t req[24];
        for (int k = 0; k < count && k < 2; ++k) {
            const uint8_t one[12] = {0, static_cast<uint8_t>(tid + k), 0, 0, 0, 6, unit, 3, 0, 0, 0, 1};
            std::memcpy(req + 12 * k, one, sizeof one);
        }
        const ssize_t n = 12 * (count < 2 ? 1 : 2);
        ASSERT_EQ(::send(fd, req, static_cast<size_t>(n), MSG_NOSIGNAL), n);
    }
    // Bytes of the answer (wall clock, at most ms); -1 once the controller closed the connection.
    // The answer's transaction id (low byte) goes to last_tid.
    int receive(int ms) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) != 1) return 0;
        uint8_t buf[64];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n >= 2) last_tid = buf[1];
        return n <= 0 ? -1 : static_cast<int>(n);
    }
    // The controller has shut the connection (it reads as ended now).
    bool shut() const {
        pollfd p{fd, POLLIN, 0};
        uint8_t b;
        return ::poll(&p, 1, 0) == 1 && ::recv(fd, &b, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
    }
    // The address the connection comes from, dotted.
    std::string local_address() const {
        sockaddr_in me{};
        socklen_t len = sizeof me;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&me), &len);
        return dotted(ntohl(me.sin_addr.s_addr));
    }
    int last_tid = -1;
};

// The chassis's console from a CaptureStdout on, once every CPU line written has reached it;
// written out again (it holds the test's own failures too).
std::string captured_console() {
    console_flush(5000);
    const std::string text = testing::internal::GetCapturedStdout();
    std::fputs(text.c_str(), stdout);
    return text;
}

// Lines of `text` that contain `part`.
std::vector<std::string> lines_with(const std::string& text, const std::string& part) {
    std::vector<std::string> v;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.find(part) != std::string::npos) v.push_back(line);
    return v;
}

// ---- foreign unit ids ----

TEST_F(ModbusPorts, AUnitIdOfNoPortHasItsConnectionClosedAfterTheFirstRequest) {
    testing::internal::CaptureStdout();
    TcpClient c;
    ASSERT_TRUE(c.connect_to(netcfg_cpu_addr(0), tcp_port_));
    c.send_read(77);
    EXPECT_EQ(c.receive(5000), -1);
    const std::string said = captured_console();
    EXPECT_EQ(lines_with(said, "Modbus TCP connection refused"),
              std::vector<std::string>{"CPU A: Modbus TCP connection refused (" + c.local_address() +
                                       ": no port of this CPU serves unit id 77)"})
        << said;
}

TEST_F(ModbusPorts, TenForeignUnitIdsInARowCloseTheConnection) {
    TcpClient c;
    ASSERT_TRUE(c.connect_to(netcfg_cpu_addr(0), tcp_port_));
    c.send_read(9);   // port 4 takes the connection
    EXPECT_EQ(c.receive(5000), 11);
    for (int k = 1; k <= 9; ++k) {
        c.send_read(1);
        EXPECT_EQ(c.receive(300), 0) << "foreign request " << k << " is not answered";
    }
    c.send_read(1);   // the tenth
    EXPECT_EQ(c.receive(5000), -1);
}

// ---- which requests are answered ----

// A read of holding registers (unit 1, port 1), transaction id tid.
std::vector<uint8_t> read_request(uint8_t tid, uint8_t reg, uint8_t quantity = 1) {
    return {0, tid, 0, 0, 0, 6, 1, 3, 0, reg, 0, quantity};
}

struct TcpReply {
    int tid;
    int value;   // the register's value, -1 for another reply
};

// The whole reply frames that come on `fd` before `until` has passed, at most `want` of them.
std::vector<TcpReply> take_replies(int fd, const Bound& until, size_t want) {
    std::vector<uint8_t> got;
    std::vector<TcpReply> replies;
    while (!until.passed() && replies.size() < want) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10) != 1) continue;
        uint8_t buf[256];
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n <= 0) break;
        got.insert(got.end(), buf, buf + n);
        while (got.size() >= 6 && got.size() >= 6u + got[5]) {
            const size_t len = 6u + got[5];
            const bool value = len == 11 && got[7] == 3 && got[8] == 2;
            replies.push_back({got[1], value ? (got[9] << 8 | got[10]) : -1});
            got.erase(got.begin(), got.begin() + static_cast<long>(len));
        }
    }
    return replies;
}

// The same within `ms` of host time, or, with `run`, of that chassis's clock (see Bound).
std::vector<TcpReply> take_replies(int fd, int ms, size_t want, const Chassis* run = nullptr) {
    return take_replies(fd, Bound(ms, run), want);
}

bool send_bytes(int fd, const std::vector<uint8_t>& bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// A master may keep several requests outstanding on one connection, told apart by their
// transaction ids: each is answered, in order, also when they read the same register. Masters
// that do so on several connections of the link at once each get their own replies, in order.
TEST_F(ModbusPorts, PipelinedRequestsAreEachAnsweredInOrder) {
    struct Case {
        const char* name;
        int count;
        int apart_us;      // 0: all in one segment
        bool same;         // all read register 2; else registers 0 .. count - 1
        int connections;   // each sends the same, at once
    };
    const Case cases[] = {
        {"5 reads of one register in one segment", 5, 0, true, 1},
        {"5 reads of registers 0 .. 4 in one segment", 5, 0, false, 1},
        {"3 reads of one register 1 ms apart", 3, 1000, true, 1},
        {"5 reads of registers 0 .. 4 in one segment on each of three connections", 5, 0, false, 3},
    };
    settle();   // the link has seen the last test's connection end
    uint8_t tid = 10;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<TcpClient> c(static_cast<size_t>(k.connections));
        for (TcpClient& one : c) ASSERT_TRUE(one.connect_to(netcfg_cpu_addr(0), tcp_port_));
        settle();
        const int32_t replies = word(0, kReplies);
        std::vector<std::vector<uint8_t>> segment(c.size());
        std::vector<std::vector<TcpReply>> expected(c.size());
        for (int i = 0; i < k.count; ++i) {
            const uint8_t reg = static_cast<uint8_t>(k.same ? 2 : i);
            for (size_t n = 0; n < c.size(); ++n) {
                const uint8_t id = static_cast<uint8_t>(tid + 20 * n + i);
                const std::vector<uint8_t> r = read_request(id, reg);
                expected[n].push_back({id, static_cast<uint16_t>(word(0, kHold + reg))});
                if (k.apart_us == 0) {
                    segment[n].insert(segment[n].end(), r.begin(), r.end());
                } else {
                    ASSERT_TRUE(send_bytes(c[n].fd, r));
                }
            }
            if (k.apart_us != 0) ::usleep(static_cast<useconds_t>(k.apart_us));
        }
        for (size_t n = 0; n < c.size(); ++n) {
            if (!segment[n].empty()) {
                ASSERT_TRUE(send_bytes(c[n].fd, segment[n]));
            }
        }
        for (size_t n = 0; n < c.size(); ++n) {
            SCOPED_TRACE("connection " + std::to_string(n));
            std::vector<TcpReply> got = take_replies(c[n].fd, 5000, expected[n].size());
            for (const TcpReply& extra : take_replies(c[n].fd, 300, 1)) got.push_back(extra);
            ASSERT_EQ(got.size(), expected[n].size());
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].tid, expected[n][i].tid) << "reply " << i;
                EXPECT_EQ(got[i].value, expected[n][i].value) << "reply " << i;
            }
        }
        settle();
        EXPECT_EQ(word(0, kReplies) - replies, k.count * k.connections);
        tid = static_cast<uint8_t>(tid + 20 * k.connections);
    }
}

// A request that may be stale gets no reply: one that may have waited 0.9 s or more unread (CPU
// A held by its host, stopped from outside, for longer than a master's time-out), or one its
// master sent again after its own time-out (the same read behind it, both read late). A master
// that has given up would take such a reply for the answer to its next request, and stay one
// behind for good. Every request is served all the same, and the next one is answered.
TEST_F(ModbusPorts, AStaleRequestGetsNoReplyAndTheNextIsAnswered) {
    struct Sent {
        int at_ms;   // after the stop began
        uint8_t reg, quantity;
    };
    // CPU A is stopped from outside, or the chassis's clock is held (every CPU waits for it):
    // either keeps the port from reading. The stops of one test stay well below the 5 s within
    // 10 s after which the chassis ends a CPU stopped from outside, the next test's included.
    enum Stall { kStopA, kHoldClock };
    struct Case {
        const char* name;
        Stall stall;
        int stall_ms;
        std::vector<Sent> sent;
        std::vector<size_t> answered;   // which of them, in order
    };
    const Case cases[] = {
        {"a request that waited 1.5 s unread", kStopA, 1500, {{0, 1, 1}}, {}},
        {"a request sent again after its master's 0.4 s time-out, both read 0.7 s late", kStopA, 700,
         {{0, 1, 1}, {400, 1, 1}}, {1}},
        // The first waited 1.5 s, however recent the second is; the second cannot be told
        // apart from a request that waited as long.
        {"two different requests 1 s apart, read after a 1.5 s stall", kHoldClock, 1500,
         {{0, 1, 1}, {1000, 2, 1}}, {}},
        {"a read of another quantity 0.4 s after the first, both read 0.5 s late", kHoldClock, 500,
         {{0, 1, 1}, {400, 1, 2}}, {0, 1}},
    };
    settle();   // the link has seen the last test's connection end
    TcpClient c;
    ASSERT_TRUE(c.connect_to(netcfg_cpu_addr(0), tcp_port_));
    uint8_t tid = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(send_bytes(c.fd, read_request(tid, 1)));
        ASSERT_EQ(take_replies(c.fd, 5000, 1).size(), 1u);
        ++tid;
        settle();
        const int32_t replies = word(0, kReplies);
        const int32_t trans = word(0, kTrans);
        if (k.stall == kStopA) {
            ASSERT_EQ(::kill(chassis_->cpu_pid(0), SIGSTOP), 0);
        } else {
            chassis_->hold_clock_at(chassis_->now_ns());
        }
        const int64_t stopped = host_ms();
        const uint8_t first = tid;
        for (const Sent& r : k.sent) {
            const int64_t wait = stopped + r.at_ms - host_ms();
            if (wait > 0) ::usleep(static_cast<useconds_t>(wait) * 1000);
            ASSERT_TRUE(send_bytes(c.fd, read_request(tid++, r.reg, r.quantity)));
        }
        const int64_t rest = stopped + k.stall_ms - host_ms();
        if (rest > 0) ::usleep(static_cast<useconds_t>(rest) * 1000);
        if (k.stall == kStopA) {
            ASSERT_EQ(::kill(chassis_->cpu_pid(0), SIGCONT), 0);
        } else {
            chassis_->hold_clock_at(UINT64_MAX);
        }
        std::vector<int> late;
        for (const TcpReply& r : take_replies(c.fd, 1000, k.sent.size() + 1, chassis_)) late.push_back(r.tid);
        std::vector<int> expected;
        for (size_t i : k.answered) expected.push_back(first + static_cast<int>(i));
        EXPECT_EQ(late, expected) << "the transactions answered";
        ASSERT_TRUE(send_bytes(c.fd, read_request(tid, 1)));
        std::vector<TcpReply> next = take_replies(c.fd, 5000, 1);
        for (const TcpReply& extra : take_replies(c.fd, 300, 1)) next.push_back(extra);
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(next[0].tid, tid);
        ++tid;
        settle();
        EXPECT_EQ(word(0, kReplies) - replies, static_cast<int32_t>(late.size() + 1));
        EXPECT_EQ(word(0, kTrans) - trans, static_cast<int32_t>(k.sent.size()) + 1) << "every request is served";
    }
}

// RTU in UDP has no transaction id: a reply to an earlier request would pass for the answer to
// the master's next. A master that reads 1 .. 5 registers in turn, one datagram per request,
// 1 s time-out: through a 2 s stop of CPU A (port 5) each poll after the stop gets its own
// reply, from the first on, and no earlier one's.
TEST_F(ModbusPorts, RtuInUdpThroughAStallAnswersEachPollWithItsOwnReply) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(udp_port_));
    to.sin_addr.s_addr = htonl(netcfg_cpu_addr(0));
    // Sends a read of q input registers; the byte count of the reply within 1 s, -1 for none.
    auto poll_regs = [&](int q) {
        uint8_t req[8] = {4, 4, 0, 0, 0, static_cast<uint8_t>(q), 0, 0};
        const uint16_t crc = modbus_crc16(req, 6);
        req[6] = static_cast<uint8_t>(crc & 0xFF);
        req[7] = static_cast<uint8_t>(crc >> 8);
        ::sendto(fd, req, sizeof req, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) != 1) return -1;
        uint8_t buf[256];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        return n >= 3 ? static_cast<int>(buf[2]) : -1;
    };
    int warm = -1;
    for (int i = 0; i < 5 && warm != 2; ++i) warm = poll_regs(1);
    ASSERT_EQ(warm, 2);
    ASSERT_EQ(::kill(chassis_->cpu_pid(0), SIGSTOP), 0);
    EXPECT_EQ(poll_regs(1), -1);   // 1 s each: the second waits 1 s unread
    EXPECT_EQ(poll_regs(2), -1);
    ASSERT_EQ(::kill(chassis_->cpu_pid(0), SIGCONT), 0);
    for (int q = 3; q <= 5; ++q) EXPECT_EQ(poll_regs(q), 2 * q) << "the poll of " << q << " registers";
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 300), 0) << "no further datagram";
    ::close(fd);
}

// ---- no one host keeps a master off the link ----

// One other host on the control network that keeps connections to link 1 from an address of its
// own, in a thread until stopped: how many of its connections the controller shut, and how many
// of its reads were answered.
class Squatter {
public:
    enum Kind {
        kServedOnce,   // one read on each connection, then silent; connects again at once when shut
        kSlowReader,   // keeps its connection and reads every kSlowReadMs of the controller's clock
        kIdle,         // sends nothing; connects again at once when shut
    };
    static constexpr int kSlowReadMs = 2000;

    Squatter(Kind kind, int connections, const Chassis* run, uint32_t to, int port, uint32_t from)
        : kind_(kind), run_(run), to_(to), port_(port), from_(from), conns_(static_cast<size_t>(connections)) {
        thread_ = std::thread([this] { loop(); });
    }
    ~Squatter() { stop(); }
    // Ends it, once the replies still owed to it have come (at most 1 s of the controller's
    // clock).
    void stop() {
        if (!thread_.joinable()) return;
        stop_ = true;
        thread_.join();
    }
    int shut() const { return shut_; }
    int reads() const { return reads_; }
    int answered() const { return answered_; }

private:
    struct Conn {
        int fd = -1;
        int64_t connect_ms = -1;   // host time a connect under way began; -1 when connected
        uint64_t read_ns = 0;      // on the controller's clock
        int bytes = 0;             // of a reply not yet whole
    };
    static constexpr int kReplyBytes = 11;   // to a read of one register
    static constexpr int kConnectGiveUpMs = 100;   // then a new SYN, rather than wait a second

    void read_on(Conn& c) {
        if (send_bytes(c.fd, read_request(static_cast<uint8_t>(reads_), 1))) ++reads_;
        c.read_ns = run_->now_ns();
    }
    // Takes the replies that came; false once the controller has shut the connection.
    bool take(Conn& c) {
        uint8_t buf[256];
        for (;;) {
            const ssize_t n = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n < 0 && errno == EAGAIN) return true;
            if (n <= 0) return false;
            c.bytes += static_cast<int>(n);
            answered_ += c.bytes / kReplyBytes;
            c.bytes %= kReplyBytes;
        }
    }
    void drop(Conn& c) {
        ::close(c.fd);
        c = {};
    }
    // One look at a connection: connects it again at once when it is gone.
    void tend(Conn& c, bool stopping) {
        if (c.fd < 0) {
            if (stopping) return;
            bool done = false;
            c.fd = start_connect(to_, port_, from_, &done);
            c.connect_ms = done ? -1 : host_ms();
            if (done && kind_ != kIdle) read_on(c);
            return;
        }
        if (c.connect_ms >= 0) {
            const int r = connected(c.fd);
            if (r > 0) {
                c.connect_ms = -1;
                if (kind_ != kIdle) read_on(c);
            } else if (r < 0 || host_ms() - c.connect_ms > kConnectGiveUpMs) {
                drop(c);
            }
            return;
        }
        if (!take(c)) {
            drop(c);
            ++shut_;
            return;
        }
        if (kind_ == kSlowReader && !stopping && run_->now_ns() - c.read_ns >= uint64_t{kSlowReadMs} * 1'000'000)
            read_on(c);
    }
    void loop() {
        std::unique_ptr<Bound> stopping;
        for (;;) {
            if (stop_ && stopping == nullptr) stopping = std::make_unique<Bound>(1000, run_);
            if (stopping != nullptr && (answered_ >= reads_ || stopping->passed())) break;
            for (Conn& c : conns_) tend(c, stopping != nullptr);
            ::usleep(1000);
        }
        for (Conn& c : conns_)
            if (c.fd >= 0) ::close(c.fd);
    }

    const Kind kind_;
    const Chassis* run_;
    const uint32_t to_;
    const int port_;
    const uint32_t from_;
    std::vector<Conn> conns_;
    std::atomic<bool> stop_{false};
    std::atomic<int> shut_{0}, reads_{0}, answered_{0};
    std::thread thread_;
};

// No one host keeps a master off link 1, whatever it does: an HMI that connects for each poll,
// a poll a second, and a master that keeps its connection and polls as often, are each answered
// within 1 s of the controller's clock at every poll beside one other host that holds a
// connection served once and then silent (connecting again at once when the link's time-out
// shuts it), or one it keeps and reads on just within that time-out, or 10, 16 and 32 idle
// connections that connect again at once when shut (more than wait for a first request from one
// address: the backlog never fills). The link's time-out is 3 s here, so that each row sees it
// act. The squatter's own reads are answered too, and what is shut is said on the console with
// its address, without flooding it.
TEST_F(ModbusPorts, AnHmiAndAKeptMasterAreServedBesideEachSquatter) {
    struct Case {
        const char* name;
        Squatter::Kind kind;
        int connections;
    };
    const Case cases[] = {
        {"a client served once, then silent, that connects again at once when shut", Squatter::kServedOnce, 1},
        {"a master that keeps its connection and reads every 2 s", Squatter::kSlowReader, 1},
        {"10 idle connections from one address", Squatter::kIdle, 10},
        {"16 idle connections from one address", Squatter::kIdle, 16},
        {"32 idle connections from one address", Squatter::kIdle, 32},
    };
    constexpr int kPolls = 4;
    const uint32_t squatter_host = ip("127.0.9.9");
    const uint32_t cpu = netcfg_cpu_addr(0);
    for (int c = 0; c < 3; ++c) chassis_->mailbox(c).word[kTimeoutMs1] = 3000;
    testing::internal::CaptureStdout();
    const uint64_t began = chassis_->now_ns();
    uint8_t tid = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        settle();
        // The kept master's first read also lets the link take its new time-out.
        TcpClient master;
        ASSERT_TRUE(master.connect_within(cpu, tcp_port_, Bound(1000, chassis_)));
        auto master_poll = [&] {
            const uint8_t id = tid++;
            const Bound within(1000, chassis_);
            if (!send_bytes(master.fd, read_request(id, 1))) return false;
            const std::vector<TcpReply> r = take_replies(master.fd, within, 1);
            return r.size() == 1 && r[0].tid == id;
        };
        ASSERT_TRUE(master_poll());
        // Each poll a second of the controller's clock after the last (ten seconds of host time
        // at most), so that the link's time-out acts within a row whatever the host's load.
        auto wait_until = [&](uint64_t ns) {
            const int64_t host_end = host_ms() + 10'000;
            while (chassis_->now_ns() < ns && host_ms() < host_end) ::usleep(5000);
        };
        Squatter squatter(k.kind, k.connections, chassis_, cpu, tcp_port_, squatter_host);
        wait_until(chassis_->now_ns() + 500'000'000ull);   // the squatter is there before the HMI
        for (int n = 0; n < kPolls; ++n) {
            const uint64_t poll_began = chassis_->now_ns();
            {
                const uint8_t id = tid++;
                const Bound within(1000, chassis_);
                TcpClient hmi;
                bool answered = hmi.connect_within(cpu, tcp_port_, within) && send_bytes(hmi.fd, read_request(id, 1));
                if (answered) {
                    const std::vector<TcpReply> r = take_replies(hmi.fd, within, 1);
                    answered = r.size() == 1 && r[0].tid == id;
                }
                EXPECT_TRUE(answered) << "HMI poll " << n;
            }
            EXPECT_TRUE(master_poll()) << "kept master's poll " << n;
            wait_until(poll_began + 1'000'000'000ull);
        }
        squatter.stop();
        EXPECT_EQ(squatter.answered(), squatter.reads()) << "the squatter's reads";
        if (k.kind == Squatter::kSlowReader) {
            EXPECT_EQ(squatter.shut(), 0) << "a master that reads within the time-out keeps its connection";
            EXPECT_GE(squatter.reads(), 2);
        } else {
            EXPECT_GT(squatter.shut(), 0) << "the squatter was shut and came again";
        }
    }
    const double seconds = static_cast<double>(chassis_->now_ns() - began) / 1e9;
    for (int c = 0; c < 3; ++c) chassis_->mailbox(c).word[kTimeoutMs1] = 0;
    const std::string said = captured_console();
    const std::vector<std::string> shut = lines_with(said, "Modbus TCP connection shut");
    ASSERT_FALSE(shut.empty()) << said;
    for (const std::string& line : shut) EXPECT_NE(line.find("(127.0.9.9"), std::string::npos) << line;
    // Said at once, then counted: a line at most every 10 s after the first.
    EXPECT_LE(static_cast<double>(shut.size()), 2 + seconds / 10) << said;
}

// When a new connection finds the places taken, the longest silent of its own address's gives
// way, or, with every place taken, the longest silent of the address that holds the most (the
// newcomer's own among equals): never the newcomer (a master that has just connected is about
// to send), nor another host's. Places for a first request: 16, 8 from one address; on a link:
// 4, 3 from one address.
TEST_F(ModbusPorts, TheLongestSilentConnectionGivesWayToANewOne) {
    struct Group {
        const char* from;
        int count;
    };
    struct Case {
        const char* name;
        bool served;                // the held connections each had one read answered; else idle
        std::vector<Group> held;    // connected in this order, 50 ms of the controller's clock apart
        const char* newcomer;       // sends its first request 0.3 s after it connects
        int gives_way;              // which of the held connections, counted in order
    };
    const Case cases[] = {
        {"eight waiting from the newcomer's address", false, {{"127.0.9.10", 8}}, "127.0.9.10", 0},
        {"sixteen waiting, eight of them from one address", false,
         {{"127.0.9.11", 4}, {"127.0.9.12", 8}, {"127.0.9.13", 4}}, "127.0.9.14", 4},
        {"a link serving three from the newcomer's address", true, {{"127.0.9.15", 1}, {"127.0.9.16", 3}},
         "127.0.9.16", 1},
        {"a link serving four, two of them from one address", true,
         {{"127.0.9.17", 1}, {"127.0.9.18", 2}, {"127.0.9.19", 1}}, "127.0.9.20", 1},
        {"a link serving two from another address and two from the newcomer's", true,
         {{"127.0.9.21", 2}, {"127.0.9.22", 2}}, "127.0.9.22", 2},
    };
    const uint32_t cpu = netcfg_cpu_addr(0);
    uint8_t tid = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        settle();   // the last row's connections are gone
        std::vector<std::unique_ptr<TcpClient>> held;
        for (const Group& g : k.held) {
            for (int i = 0; i < g.count; ++i) {
                held.push_back(std::make_unique<TcpClient>());
                ASSERT_TRUE(held.back()->connect_within(cpu, tcp_port_, Bound(1000, chassis_), ip(g.from)));
                if (k.served) {
                    ASSERT_TRUE(send_bytes(held.back()->fd, read_request(tid, 1)));
                    ASSERT_EQ(take_replies(held.back()->fd, 1000, 1, chassis_).size(), 1u) << "held " << held.size();
                    ++tid;
                }
                chassis_->run_for_ns(50'000'000ull);
            }
        }
        TcpClient newcomer;
        ASSERT_TRUE(newcomer.connect_within(cpu, tcp_port_, Bound(1000, chassis_), ip(k.newcomer)));
        chassis_->run_for_ns(300'000'000ull);
        ASSERT_TRUE(send_bytes(newcomer.fd, read_request(tid, 1)));
        const std::vector<TcpReply> got = take_replies(newcomer.fd, 1000, 1, chassis_);
        ASSERT_EQ(got.size(), 1u) << "the newcomer is served";
        EXPECT_EQ(got[0].tid, tid);
        ++tid;
        for (size_t i = 0; i < held.size(); ++i)
            EXPECT_EQ(held[i]->shut(), static_cast<int>(i) == k.gives_way) << "held connection " << i;
    }
}

// A client slow to send its first request keeps its place while others connect and are served
// (as the controller's own master may connect to its CPU's listener all the while).
TEST_F(ModbusPorts, AClientSlowToSendItsFirstRequestKeepsItsPlace) {
    settle();
    TcpClient slow;
    ASSERT_TRUE(slow.connect_to(netcfg_cpu_addr(0), tcp_port_));
    for (uint8_t n = 0; n < 3; ++n) {
        TcpClient quick;
        ASSERT_TRUE(quick.connect_to(netcfg_cpu_addr(0), tcp_port_));
        ASSERT_TRUE(send_bytes(quick.fd, read_request(n, 1)));
        EXPECT_EQ(take_replies(quick.fd, 2000, 1).size(), 1u) << "quick client " << int{n};
        ::close(quick.fd);
        quick.fd = -1;
        settle();
    }
    ASSERT_TRUE(send_bytes(slow.fd, read_request(9, 1)));
    const std::vector<TcpReply> got = take_replies(slow.fd, 2000, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].tid, 9);
}

// A CPU whose application stands refuses a master's connect (rather than queue it for a late
// answer), and serves again once the application runs.
TEST_F(ModbusPorts, AStandingApplicationRefusesConnectionsAndServesOnceItRunsAgain) {
    chassis_->mailbox(0).word[kStand] = 1;
    // The listener may be in its 400 ms pause after handing a connection over.
    chassis_->run_for_ns(600'000'000ull);
    {
        TcpClient c;
        EXPECT_FALSE(c.connect_to(netcfg_cpu_addr(0), tcp_port_)) << "connect refused";
    }
    chassis_->mailbox(0).word[kStand] = 0;
    chassis_->run_for_ns(500'000'000ull);
    TcpClient c;
    ASSERT_TRUE(c.connect_to(netcfg_cpu_addr(0), tcp_port_));
    c.send_read(1);
    EXPECT_EQ(c.receive(3000), 11);
}

// An idle serial link follows a change of its framing: port 3, ASCII on CPU B's line with no
// request since the suite's ASCII client, is set to RTU and answers an RTU poll.
TEST_F(ModbusPorts, AnIdleSerialLinkFollowsAFramingChange) {
    REQUIRE_TOOL(executable("/usr/bin/mbpoll"), "mbpoll");
    REQUIRE_TOOL(have_socat_, "socat");
    const int32_t replies = word(1, kReplies + 2);
    const int32_t errors = word(1, kErrors + 2);
    for (int cpu = 0; cpu < 3; ++cpu) chassis_->mailbox(cpu).word[kMode3] = 2;
    chassis_->run_for_ns(1'500'000'000ull);   // the RTU line settles 500 ms
    const std::string out = run_tool("/usr/bin/mbpoll -m rtu -a 3 -b 9600 -P none -1 -o 3 -t 3 -r 2 -c 3 " +
                                     pty_b_->peer_end);
    EXPECT_EQ(mbpoll_values(out), (std::vector<long>{2, 65533, 4})) << out;
    settle();
    EXPECT_EQ(word(1, kReplies + 2), replies + 1);
    EXPECT_EQ(word(1, kErrors + 2), errors) << "an idle line counts no error";
    EXPECT_EQ(word(0, kReplies + 2), 0);
}

// ---- an idle TCP link, test pace ----

TEST(ModbusIdleLink, AnIdleTcpLinkCountsError23AboutEvery41Seconds) {
    netcfg_reset();
    ASSERT_NE(devtest::hand_over_port(SOCK_STREAM, 502, {0, 1, 2}), 0);
    g_idle_only = true;
    ThreeCpus cpus(cpu_program, {.root_priority = 60});
    Chassis& chassis = cpus.ch;
    chassis.start();
    const auto& w = chassis.mailbox(0).word;
    ASSERT_TRUE(chassis.run_until([&] { return w[kErrors] >= 1; }, 60'000'000'000ull));
    // A master connects just as the link times out, while the port pauses after its time-out:
    // the listener hands it the connection meanwhile, and it is served.
    TcpClient c;
    ASSERT_TRUE(c.connect_to(netcfg_cpu_addr(0), netcfg_port(502)));
    c.send_read(1);
    chassis.run_for_ns(100'000'000ull);
    // After the 2 s pause of a starting port, 201 attempts of 205 ms without a connection; the
    // next round takes as long again.
    EXPECT_NEAR(w[kErrorTimes] - w[kStartMs], 2000 + 41205, 200);
    EXPECT_EQ(w[kLastError], mbstat::kTimeout);
    for (int cpu : {1, 2}) EXPECT_EQ(chassis.mailbox(cpu).word[kErrors], w[kErrors]);
    int got = 0;
    for (int n = 0; n < 400 && got == 0; ++n) {
        chassis.run_for_ns(5'000'000ull);
        got = c.receive(0);
    }
    EXPECT_EQ(got, 11) << "the master that connected as the link timed out is answered";
    for (int cpu = 0; cpu < 3; ++cpu) chassis.mailbox(cpu).word[kStop] = 1;
    netcfg_reset();
}

}  // namespace
