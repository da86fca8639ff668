// The chassis's pace: host work takes no virtual time however slow the host is (a slow fsync on
// one CPU changes nothing), and an outside peer is served in test pace.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/handovers.h"
#include "tests/platform/pace_fixture.h"
#include "tests/platform/three_cpus.h"

// ---- the slow-fsync shim: fsync and fdatasync of one CPU sleep first (host time) ----

namespace {
int g_slow_cpu = -1;
int g_slow_ms = 0;

void slow_disk() {
    if (g_slow_ms <= 0 || sim_cpu_index() != g_slow_cpu) return;
    usleep(static_cast<useconds_t>(g_slow_ms) * 1000);
    sim_mailbox().word[pace::kFsyncs] = sim_mailbox().word[pace::kFsyncs] + 1;
}
}  // namespace

extern "C" int fsync(int fd) {
    slow_disk();
    return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) {
    slow_disk();
    return static_cast<int>(syscall(SYS_fdatasync, fd));
}

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

struct RunResult {
    bool started = false;
    int32_t result[3] = {-1, -1, -1};
    int32_t lost[3] = {1, 1, 1};
    uint32_t hash[3] = {};
    int32_t fsyncs = 0;
};

// The default configuration in test pace, hashed at 3 s of virtual time; `busy_threads` threads
// of the test process burn processor time meanwhile (started once the CPU processes are forked).
RunResult run_default(int slow_ms, int busy_threads = 0) {
    g_slow_cpu = 1;
    g_slow_ms = slow_ms;
    pace::hash_at_ns = 3 * kSec;
    // The same clock readings in every run.
    ThreeCpus cpus(pace::program, {.calendar_epoch_ns = 1'765'000'000'000'000'000});
    Chassis& ch = cpus.ch;
    std::atomic<bool> stop_busy{false};
    std::vector<std::thread> busy;
    for (int i = 0; i < busy_threads; ++i) {
        busy.emplace_back([&] {
            volatile uint64_t x = 0;
            while (!stop_busy.load(std::memory_order_relaxed)) x = x + 1;
        });
    }
    ch.start();
    RunResult r;
    auto w = [&](int c) { return cpus.w(c); };
    r.started = cpus.run_until_set(pace::kStarted, 30 * kSec);
    cpus.run_until_set(pace::kHashed, 10 * kSec);
    for (int c = 0; c < 3; ++c) {
        r.result[c] = w(c)[pace::kResult];
        r.lost[c] = w(c)[pace::kLost];
        r.hash[c] = static_cast<uint32_t>(w(c)[pace::kHash]);
    }
    r.fsyncs = w(1)[pace::kFsyncs];
    stop_busy.store(true);
    for (std::thread& t : busy) t.join();
    for (int c = 0; c < 3; ++c) w(c)[pace::kStop] = 1;
    ch.wait_cpus_exit(60 * kSec);
    g_slow_ms = 0;
    return r;
}

TEST(Pace, ASlowDiskOnOneCpuChangesNothing) {
    const RunResult plain = run_default(0);
    ASSERT_TRUE(plain.started);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(plain.result[c], 0) << c;
        EXPECT_EQ(plain.lost[c], 0) << c;
        EXPECT_EQ(plain.hash[c], plain.hash[0]) << c;
    }
    for (int slow_ms : {50, 200}) {
        const RunResult r = run_default(slow_ms);
        ASSERT_TRUE(r.started) << slow_ms;
        EXPECT_GT(r.fsyncs, 0) << slow_ms;   // the shim took effect
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(r.result[c], 0) << slow_ms << " ms, CPU " << c;
            EXPECT_EQ(r.lost[c], 0) << slow_ms << " ms, CPU " << c;
            EXPECT_EQ(r.hash[c], plain.hash[c]) << slow_ms << " ms, CPU " << c;
        }
    }
}

// The CPUs run one at a time in their turns, so an oversubscribed host (twice as many busy
// threads as processors) changes neither the interleavings nor the section: two runs hash the
// same, with and without the load.
TEST(Pace, AnOversubscribedHostChangesNothing) {
    const RunResult plain = run_default(0);
    ASSERT_TRUE(plain.started);
    const int n = 2 * static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int load : {0, n}) {
        const RunResult r = run_default(0, load);
        ASSERT_TRUE(r.started) << load;
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(r.lost[c], 0) << load << " busy threads, CPU " << c;
            EXPECT_EQ(r.hash[c], plain.hash[c]) << load << " busy threads, CPU " << c;
        }
    }
}

// ---- the counted cost of a tick ----

// Hand-overs per 5 ms tick of the default configuration: the voluntary context switches (each
// thread's own sleeps) of the chassis process and the three CPU processes, counted over 2 virtual
// seconds with the hand-over spinning off (KZ_SPIN=0, set by the build), so that every hand-over
// is a sleep and a wake-up. The preemptions a busy host adds (involuntary switches) are printed
// but not bounded: they follow the host's load, not the chassis. Measured at 53 to 60 per tick
// with today's application (tasks switch in user space, the CPU ending a round moves the clock;
// what is left is the turns passed from CPU process to CPU process), also under load; the bound
// is twice that.
constexpr double kHandOversPerTickBound = 120;

TEST(Pace, HandOversPerTickStayWithinTheirBound) {
    ThreeCpus cpus(pace::program);
    Chassis& ch = cpus.ch;
    ch.start();
    auto w = [&](int c) { return cpus.w(c); };
    ASSERT_TRUE(cpus.run_until_set(pace::kStarted, 30 * kSec));
    const pid_t self = getpid();
    uint64_t before = pace::switches(self, true), before_all = pace::switches(self);
    for (int c = 0; c < 3; ++c) {
        before += pace::switches(ch.cpu_pid(c), true);
        before_all += pace::switches(ch.cpu_pid(c));
    }
    const uint64_t v0 = ch.now_ns();
    ch.run_for_ns(2 * kSec);
    uint64_t after = pace::switches(self, true), after_all = pace::switches(self);
    for (int c = 0; c < 3; ++c) {
        after += pace::switches(ch.cpu_pid(c), true);
        after_all += pace::switches(ch.cpu_pid(c));
    }
    const double ticks = static_cast<double>(ch.now_ns() - v0) / 5e6;
    const double per_tick = static_cast<double>(after - before) / ticks;
    std::printf("hand-overs per tick: %.1f (bound %.0f); with the host's preemptions %.1f\n", per_tick,
                kHandOversPerTickBound, static_cast<double>(after_all - before_all) / ticks);
    EXPECT_LE(per_tick, kHandOversPerTickBound);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(w(c)[pace::kLost], 0) << c;
        w(c)[pace::kStop] = 1;
    }
    ch.wait_cpus_exit(60 * kSec);
}

// ---- an outside peer in test pace: a Python client on a TCP port and a pty ----

constexpr int kExchanges = 40;
int g_listener = -1;
std::string g_pty_path;
int g_idle[2];
int g_answered[2];

// Serves one line: waits with a short virtual time-out (time runs on while the peer is
// silent) and answers each "reqN" with "ackN" until "bye".
void serve(int fd, int which) {
    std::string line;
    for (;;) {
        if (sim_wait_io(fd, POLLIN, 20 * kMs) == 0) {
            ++g_idle[which];
            continue;
        }
        char buf[256];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return;
        line.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = line.find('\n')) != std::string::npos) {
            std::string req = line.substr(0, nl);
            line.erase(0, nl + 1);
            if (req == "bye") return;
            std::string ack = "ack" + req.substr(3) + "\n";
            sim_wait_io_blocking(fd, POLLOUT);
            if (write(fd, ack.data(), ack.size()) == static_cast<ssize_t>(ack.size())) ++g_answered[which];
        }
    }
}

TEST(Pace, AnOutsidePeerIsServedInTestPace) {
    g_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(g_listener, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(g_listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(g_listener, 1), 0);
    socklen_t len = sizeof a;
    ASSERT_EQ(getsockname(g_listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
    std::string cmd = "python3 " PEER_SCRIPT " " + std::to_string(ntohs(a.sin_port)) + " " +
                      std::to_string(kExchanges);
    FILE* peer = popen(cmd.c_str(), "r");
    ASSERT_NE(peer, nullptr);
    char path[256] = {};
    ASSERT_NE(fgets(path, sizeof path, peer), nullptr);
    g_pty_path = path;
    while (!g_pty_path.empty() && g_pty_path.back() == '\n') g_pty_path.pop_back();

    SimLocalCpu cpu(0, {}, Pace::Test);
    cpu.run([](int) {
        static SEM_ID done = semCCreate(SEM_Q_FIFO, 0);
        taskSpawn("tTcp", 50, 0, 0, [](intptr_t) {
            while (sim_wait_io(g_listener, POLLIN, 20 * kMs) == 0) ++g_idle[0];
            int fd = ::accept(g_listener, nullptr, nullptr);
            if (fd >= 0) {
                serve(fd, 0);
                ::close(fd);
            }
            semGive(done);
            return 0;
        }, 0);
        taskSpawn("tTty", 50, 0, 0, [](intptr_t) {
            int fd = ::open(g_pty_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (fd >= 0) {
                termios t{};
                tcgetattr(fd, &t);
                cfmakeraw(&t);
                tcsetattr(fd, TCSANOW, &t);
                serve(fd, 1);
                ::close(fd);
            }
            semGive(done);
            return 0;
        }, 0);
        semTake(done, WAIT_FOREVER);
        semTake(done, WAIT_FOREVER);
        return 0;
    });
    int status = pclose(peer);
    ::close(g_listener);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(g_answered[0], kExchanges);
    EXPECT_EQ(g_answered[1], kExchanges);
    // Time ran on in virtual time while the peer was silent.
    EXPECT_GT(g_idle[0] + g_idle[1], 0);
}

}  // namespace
