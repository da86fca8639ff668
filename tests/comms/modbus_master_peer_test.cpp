// The Modbus TCP master under the three-CPU chassis, in REAL PACE (an outside server answers):
// against an independent pymodbus ModbusTcpServer the link's registers arrive on all three CPUs,
// the status word reads 0 and the loop counter rises by two per pass; a stopped server gives 23
// and stops the count until it answers again. A scripted server then gives the replies a
// standard server would not: exceptions, a foreign unit id, short replies, and it shows the
// chunks of a long read.
//
// Under CI=true a missing tool fails the test; elsewhere it skips.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/framework/framework_start.h"
#include "runtime/comms/modbus/modbus_master.h"
#include "runtime/comms/modbus/modbus_slave.h"
#include "runtime/comms/modbus/modbus_transport.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/netcfg.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"
#include "tests/platform/devices_test_support.h"
#include "tests/platform/three_cpus.h"

namespace {

constexpr int32_t kDevice = 13;        // the TCP device of CPU A
constexpr int kRegsMax = 200;

// Mailbox words.
enum Word : int {
    kReady = 0,
    kStatus = 1,        // the status word
    kLooper = 2,        // ModbusLooper[0]
    kNowMs = 3,
    kSum = 4,           // sum of the read table
    kFirst = 5,         // element 0
    kAt118 = 6,         // element 118
    kLast = 7,          // the last element read
    kStop = 60,
};

// Set by the test before the chassis forks the CPUs.
int g_count = 76;
int g_server_port = 0;

struct MasterSection {
    int32_t start = 0x4D4D5354;
    int32_t mr_i[16] = {};
    int16_t ar[kRegsMax] = {};
    int16_t aw[1] = {};
    int32_t br[1] = {}, bw[1] = {};
    int32_t stat[2] = {};
    int32_t end = 0x454E4453;
};
MasterSection g_sec;
enum : int { kPortVar = 0, kModeVar, kUnit, kTimeout, kElapsed, kPeriod, kIp0 };
int32_t* ip_ptr[4];
int32_t s_port = 0;
int32_t* s_port_ptr = &s_port;
ModbusMasterCommand g_cmds[2];

volatile int32_t* mb() { return sim_mailbox().word; }

int message_task(intptr_t) {
    for (;;) tmr_message_cycle();
    return 0;
}

// The application's R80 pass advances the elapsed-time word.
int elapsed_task(intptr_t) {
    for (;;) {
        KZOS_SleepMillisec(80);
        g_sec.mr_i[kElapsed] += 80;
    }
    return 0;
}

void start_task(TASK_ENTRY entry, int priority, const char* name) {
    KZOS_ResumeProcess(KZOS_CreateProcess(entry, 8192, priority, name, 0));
}

int cpu_program(int) {
    GetWhoIam();
    tmr_app.mr_i = g_sec.mr_i;
    tmr_app.num_mr_i = 16;
    tmr_app.section = &g_sec.start;
    tmr_app.section_bytes = static_cast<int32_t>(reinterpret_cast<char*>(&g_sec.end + 1) -
                                                 reinterpret_cast<char*>(&g_sec.start));
    if (systmr_init() != 0 || CpuInSync != 1) return 1;
    PentEthPortNum[kDevice] = g_server_port;   // the peer's port: a setting (502 on the target)
    init_devs();
    ApplicationRunning = 1;
    MajorTick = 1;
    app_inited = KZOS_CreateSemaphore("app_inited", 0, 16);
    start_task(message_task, 22, "get_tmr_message");
    start_task(elapsed_task, 30, "r80");
    int32_t* m = g_sec.mr_i;
    m[kPortVar] = kDevice;
    m[kUnit] = 3;
    m[kTimeout] = 1000;
    m[kPeriod] = 80;
    const int32_t ip[4] = {127, 0, 0, 1};
    for (int k = 0; k < 4; ++k) {
        m[kIp0 + k] = ip[k];
        ip_ptr[k] = &m[kIp0 + k];
    }
    g_cmds[0] = {&m[kUnit], 4, g_sec.stat, 50000, 0, g_count, &m[kTimeout],
                 {&ip_ptr[0], &ip_ptr[1], &ip_ptr[2], &ip_ptr[3]}, &s_port_ptr, 0};
    g_cmds[1] = {};
    g_cmds[1].unit_var = modbus_command_end();
    modmstr(&m[kPortVar], &m[kModeVar], 0, g_sec.bw, g_sec.br, g_sec.ar, g_sec.aw, g_cmds, g_sec.stat,
            &m[kElapsed], &m[kPeriod], 1, 0, 0);
    KZOS_FlushSemaphore(app_inited);
    mb()[kReady] = 1;
    while (mb()[kStop] == 0) {
        mb()[kStatus] = g_sec.stat[0];
        mb()[kLooper] = ModbusLooper[0];
        mb()[kNowMs] = static_cast<int32_t>(sim_now_ns() / 1'000'000);
        int32_t sum = 0;
        for (int i = 0; i < g_count; ++i) sum += g_sec.ar[i];
        mb()[kSum] = sum;
        mb()[kFirst] = g_sec.ar[0];
        mb()[kAt118] = g_count > 118 ? g_sec.ar[118] : 0;
        mb()[kLast] = g_sec.ar[g_count - 1];
        KZOS_SleepMillisec(10);
    }
    return 0;
}

// ---- the test side ----

bool in_ci() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

// A port held for the test's whole run: a socket bound with SO_REUSEPORT and never listening keeps
// every other process off the port, while the server (which sets SO_REUSEPORT too) can bind it,
// stop and bind it again. Connections go to the listening socket only.
struct HeldPort {
    int fd = -1;
    int port = 0;
    HeldPort() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(0x7F000001u);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~HeldPort() { ::close(fd); }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;
};

bool port_open(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(0x7F000001u);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// The pymodbus server as a child process of the test.
struct PymodbusServer {
    pid_t pid = -1;
    // Starts the server and waits until it listens; a server that ended before listening (its
    // port still held by the previous one) is started again. Up to 30 s on a busy host.
    bool start(int port) {
        for (int i = 0; i < 3000; ++i) {
            if (pid <= 0) launch(port);
            if (port_open(port)) return true;
            if (::waitpid(pid, nullptr, WNOHANG) == pid) pid = -1;
            ::usleep(10'000);
        }
        return false;
    }
    void launch(int port) {
        pid = ::fork();
        if (pid == 0) {
            const std::string p = std::to_string(port);
            ::execl("/usr/bin/python3", "python3", KZ_MODBUS_SERVER, "127.0.0.1", p.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    void stop() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    ~PymodbusServer() { stop(); }
};

// The program set to read `count` registers: set before the chassis is made, whose processes
// are forked with the setting.
CpuProgram program_for(int count) {
    g_count = count;
    return cpu_program;
}

struct MasterRun {
    explicit MasterRun(int count)
        : cpus(program_for(count), {.root_priority = 60, .pace = Pace::Real}) {
        chassis->start();
        ready = cpus.run_until_set(kReady, 20'000'000'000ull);
    }
    ~MasterRun() {
        for (int cpu = 0; cpu < 3; ++cpu) chassis->mailbox(cpu).word[kStop] = 1;
    }
    int32_t word(int cpu, int w) const { return chassis->mailbox(cpu).word[w]; }
    bool until(int cpu, int w, int32_t v, uint64_t ms) {
        return chassis->run_until([&] { return word(cpu, w) == v; }, ms * 1'000'000ull);
    }
    ThreeCpus cpus;
    Chassis* chassis = &cpus.ch;
    bool ready = false;
};

TEST(ModbusMasterPeer, RegistersOfAPymodbusServerReachEveryCpuAndAStoppedServerStopsTheCount) {
    const bool have = ::access("/usr/bin/python3", X_OK) == 0 &&
                      std::system("/usr/bin/python3 -c 'import pymodbus' >/dev/null 2>&1") == 0;
    if (!have) {
        if (in_ci()) FAIL() << "python3-pymodbus is missing (required under CI)";
        GTEST_SKIP() << "python3-pymodbus is not installed";
    }
    netcfg_reset();
    // The controller's own listener stays out of the way, on a port held from the choice on.
    ASSERT_NE(devtest::hand_over_port(SOCK_STREAM, 502, {0, 1, 2}), 0);
    const HeldPort held;
    ASSERT_NE(held.port, 0);
    g_server_port = held.port;
    PymodbusServer server;
    ASSERT_TRUE(server.start(g_server_port));
    MasterRun run(76);
    ASSERT_TRUE(run.ready);
    // 1000 .. 1075 on every CPU.
    ASSERT_TRUE(run.until(2, kLast, 1075, 10'000));
    run.chassis->run_for_ns(200'000'000ull);
    for (int cpu = 0; cpu < 3; ++cpu) {
        SCOPED_TRACE(cpu);
        EXPECT_EQ(run.word(cpu, kFirst), 1000);
        EXPECT_EQ(run.word(cpu, kSum), 76 * 1000 + 75 * 76 / 2);
        EXPECT_EQ(run.word(cpu, kStatus), 0);
    }
    // Two loop counts per pass of 80 ms, sent by CPU A alone (all three would make six).
    const int32_t loops0 = run.word(0, kLooper), t0 = run.word(0, kNowMs);
    run.chassis->run_for_ns(2'000'000'000ull);
    const int32_t loops = run.word(0, kLooper) - loops0, ms = run.word(0, kNowMs) - t0;
    const double per_pass = 80.0 * loops / ms;
    EXPECT_GT(per_pass, 1.6) << loops << " counts in " << ms << " ms";
    // At most two per pass the window touches: whole passes, and one cut at either end.
    EXPECT_LE(loops, 2 * (ms / 80 + 2)) << loops << " counts in " << ms << " ms";
    EXPECT_EQ(run.word(1, kLooper), run.word(0, kLooper));

    server.stop();
    ASSERT_TRUE(run.until(0, kStatus, mbstat::kTimeout, 30'000));
    run.chassis->run_for_ns(300'000'000ull);
    const int32_t stopped = run.word(0, kLooper);
    run.chassis->run_for_ns(1'000'000'000ull);
    EXPECT_EQ(run.word(0, kLooper), stopped);
    for (int cpu = 0; cpu < 3; ++cpu) EXPECT_EQ(run.word(cpu, kStatus), mbstat::kTimeout);

    ASSERT_TRUE(server.start(g_server_port));
    ASSERT_TRUE(run.until(0, kStatus, 0, 30'000));
    run.chassis->run_for_ns(500'000'000ull);
    EXPECT_GT(run.word(0, kLooper), stopped);
    netcfg_reset();
}

// ---- a scripted server ----

enum class Script { Registers, Exception0, Exception2, Exception16, ForeignUnit, ShortReply };

struct ScriptedServer {
    std::atomic<Script> script{Script::Registers};
    std::atomic<int> base{1000};
    std::atomic<int> connections{0};
    std::atomic<bool> stop{false};
    std::mutex mu;
    std::vector<std::pair<int, int>> requests;   // start address and quantity of each read
    int listen_fd = -1;
    int port = 0;
    std::thread thread;

    bool start() {
        listen_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(listen_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(0x7F000001u);
        if (::bind(listen_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
        socklen_t len = sizeof a;
        ::getsockname(listen_fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        ::listen(listen_fd, 4);
        thread = std::thread([this] { serve(); });
        return true;
    }
    ~ScriptedServer() {
        stop = true;
        if (thread.joinable()) thread.join();
        ::close(listen_fd);
    }
    void serve() {
        int conn = -1;
        while (!stop) {
            pollfd p[2] = {{listen_fd, POLLIN, 0}, {conn, POLLIN, 0}};
            if (::poll(p, conn >= 0 ? 2 : 1, 50) <= 0) continue;
            if (p[0].revents & POLLIN) {
                if (conn >= 0) ::close(conn);
                conn = ::accept(listen_fd, nullptr, nullptr);
                ++connections;
                continue;
            }
            uint8_t q[300];
            const ssize_t n = ::recv(conn, q, sizeof q, 0);
            if (n <= 0) {
                ::close(conn);
                conn = -1;
                continue;
            }
            if (n < 12 || q[7] != 4) continue;
            const int start = (q[8] << 8) | q[9], count = (q[10] << 8) | q[11];
            {
                std::lock_guard<std::mutex> l(mu);
                requests.emplace_back(start, count);
            }
            std::vector<uint8_t> r = {q[0], q[1], 0, 0, 0, 0, q[6], 4};
            switch (script.load()) {
            case Script::Exception0: r[7] = 0x84; r.push_back(0); break;
            case Script::Exception2: r[7] = 0x84; r.push_back(2); break;
            case Script::Exception16: r[7] = 0x84; r.push_back(16); break;
            default: {
                if (script == Script::ForeignUnit) r[6] = 7;
                const int sent = script == Script::ShortReply ? count - 1 : count;
                r.push_back(static_cast<uint8_t>(2 * sent));
                for (int i = 0; i < sent; ++i) {
                    const int v = base + (start - 50000) + i;
                    r.push_back(static_cast<uint8_t>(v >> 8));
                    r.push_back(static_cast<uint8_t>(v));
                }
            }
            }
            r[5] = static_cast<uint8_t>(r.size() - 6);
            ::send(conn, r.data(), r.size(), MSG_NOSIGNAL);
        }
        if (conn >= 0) ::close(conn);
    }
    std::vector<std::pair<int, int>> take_requests() {
        std::lock_guard<std::mutex> l(mu);
        std::vector<std::pair<int, int>> v;
        v.swap(requests);
        return v;
    }
};

TEST(ModbusMasterPeer, ScriptedRepliesGiveTheirStatusAndStoreWhatTheyCarry) {
    netcfg_reset();
    ASSERT_NE(devtest::hand_over_port(SOCK_STREAM, 502, {0, 1, 2}), 0);
    ScriptedServer server;
    ASSERT_TRUE(server.start());
    g_server_port = server.port;
    MasterRun run(200);
    ASSERT_TRUE(run.ready);
    // 200 registers go as 118 then 82, the second from address + 118 into element + 118.
    ASSERT_TRUE(run.until(0, kLast, 1199, 10'000));
    EXPECT_EQ(run.word(0, kAt118), 1118);
    server.take_requests();
    run.chassis->run_for_ns(300'000'000ull);
    const auto reqs = server.take_requests();
    // The window may open between the two chunks of a pass: look from the first whole pass.
    size_t first = 0;
    while (first < reqs.size() && reqs[first] != std::make_pair(50000, 118)) ++first;
    ASSERT_LT(first + 1, reqs.size());
    EXPECT_EQ(reqs[first + 1], std::make_pair(50118, 82));

    struct Case {
        const char* name;
        Script script;
        int32_t status;
        bool stored;   // the registers the reply carries are stored
    };
    const Case cases[] = {
        {"exception 0: status 0, nothing stored", Script::Exception0, 0, false},
        {"exception 2: status 2, nothing stored", Script::Exception2, 2, false},
        {"exception 16: status 23", Script::Exception16, mbstat::kTimeout, false},
        {"a reply one register short: status 0, the registers it carries stored", Script::ShortReply, 0, true},
        {"a reply from unit id 7: status 22", Script::ForeignUnit, mbstat::kWrongAddress, false},
    };
    int base = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh values from a good server first, then the scripted reply.
        base += 1000;
        server.script = Script::Registers;
        server.base = base;
        ASSERT_TRUE(run.until(0, kFirst, base, 10'000));
        ASSERT_TRUE(run.until(2, kLast, base + 199, 10'000));
        ASSERT_TRUE(run.until(0, kStatus, 0, 10'000));
        const int connections = server.connections;
        server.base = base + 500;   // what a stored reply would carry
        server.script = c.script;
        server.take_requests();
        // A status above 8 gives way to 23 once the timeout has been waited out, and comes back
        // with the next bad reply: each CPU must see it, not hold it.
        for (int cpu = 0; cpu < 3; ++cpu)
            EXPECT_TRUE(run.until(cpu, kStatus, c.status, 10'000)) << "CPU " << cpu;
        // Two passes of scripted replies (two chunks each) have been taken.
        size_t answered = 0;
        run.chassis->run_until([&] { return (answered += server.take_requests().size()) >= 4; },
                               10'000'000'000ull);
        EXPECT_GE(answered, 4u);
        run.chassis->run_for_ns(300'000'000ull);
        for (int cpu = 0; cpu < 3; ++cpu) {
            SCOPED_TRACE(cpu);
            EXPECT_EQ(run.word(cpu, kFirst), c.stored ? base + 500 : base);
            // Each short chunk lacks its last register (117 and 199), which keeps its value;
            // the second chunk starts at element 118 all the same.
            EXPECT_EQ(run.word(cpu, kAt118), c.stored ? base + 500 + 118 : base + 118);
            EXPECT_EQ(run.word(cpu, kLast), base + 199);
        }
        // The foreign unit id closes the connection and a later pass connects again.
        if (c.script == Script::ForeignUnit) {
            run.chassis->run_for_ns(2'000'000'000ull);
            EXPECT_GT(server.connections.load(), connections);
        }
    }
    netcfg_reset();
}

}  // namespace
