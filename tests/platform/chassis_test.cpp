// The chassis with three CPU processes (in test pace unless a test says otherwise).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/platform/bsp_clock.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/console.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/sim_segment.h"
#include "tests/platform/three_cpus.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1'000 * kMs;

// Mailbox words used by the programs below. The clock hook also keeps where on the 5 ms grid
// the last tick fell (us) and whether the sync line read present (1) then.
enum { kStarted = 0, kHookTicks = 1, kLastStatus = 2, kWakeups = 3, kPid = 4, kDiskOk = 5, kTickPhaseUs = 6,
       kSyncLine = 7, kMarks = 8 };

int count_ticks(int status) {
    SimMailbox& mb = sim_mailbox();
    mb.word[kHookTicks] = mb.word[kHookTicks] + 1;
    mb.word[kLastStatus] = status;
    mb.word[kTickPhaseUs] = static_cast<int32_t>(sim_now_ns() % (5 * kMs) / 1000);
    mb.word[kSyncLine] = (KZIO_fpgaRdUint16(hw::kRegVmeState) & 0x20) != 0 ? 1 : 0;
    return 0;
}

// Counts its clock interrupts and wakes every 10 ms.
int ticking_program(int cpu) {
    SimMailbox& mb = sim_mailbox();
    mb.word[kHookTicks] = 0;
    mb.word[kWakeups] = 0;
    mb.word[kPid] = getpid();
    mb.word[kDiskOk] = sim_cpu_index() == cpu && !sim_disk_root().empty() &&
                       sim_disk_root().back() == "ABC"[cpu];
    mb.word[kStarted] = 1;
    KZClkConnect(count_ticks, 0);
    for (;;) {
        taskDelay(2);
        mb.word[kWakeups] = mb.word[kWakeups] + 1;
    }
    return 0;
}

// Idle: wakes once every 10 s.
int idle_program(int) {
    SimMailbox& mb = sim_mailbox();
    mb.word[kWakeups] = 0;
    mb.word[kStarted] = 1;
    for (;;) {
        taskDelay(2000);
        mb.word[kWakeups] = mb.word[kWakeups] + 1;
    }
    return 0;
}

int returning_program(int cpu) {
    taskDelay(10 * (cpu + 1));
    return 20 + cpu;
}

TEST(Chassis, ThreeCpusTickTogetherAndSeeTheirIdentity) {
    ThreeCpus cpus(ticking_program);
    Chassis& ch = cpus.ch;
    ch.start();
    ch.run_for_ns(100 * kMs);
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(ch.cpu_alive(c));
        EXPECT_EQ(ch.mailbox(c).word[kStarted], 1);
        EXPECT_EQ(ch.mailbox(c).word[kDiskOk], 1);
        EXPECT_EQ(ch.mailbox(c).word[kHookTicks], 20) << c;
        EXPECT_EQ(ch.mailbox(c).word[kWakeups], 10) << c;
    }
    EXPECT_EQ(ch.now_ns(), 100 * kMs);
    ch.set_tick_status(1, 2);
    ch.run_for_ns(10 * kMs);
    EXPECT_EQ(ch.mailbox(0).word[kLastStatus], 0);
    EXPECT_EQ(ch.mailbox(1).word[kLastStatus], 2);
    EXPECT_EQ(ch.mailbox(2).word[kLastStatus], 0);
}

// What a run costs is counted in clock steps and turns, whatever the host's speed: idle CPUs
// (a wake every 10 s each) move the clock from wake to wake, not through the 80,000 ticks of
// 5 ms between, and take a turn or two each at a step.
TEST(Chassis, FourHundredVirtualSecondsOfIdleCpusCostAFewStepsAndTurnsAWake) {
    ThreeCpus cpus(idle_program);
    Chassis& ch = cpus.ch;
    ch.start();
    const uint64_t steps0 = ch.clock_steps(), turns0 = ch.turns();
    ch.run_for_ns(400 * kSec);
    constexpr int kWakes = 40;
    for (int c = 0; c < 3; ++c) EXPECT_EQ(ch.mailbox(c).word[kWakeups], kWakes) << c;
    EXPECT_LE(ch.clock_steps() - steps0, uint64_t{2 * kWakes});
    EXPECT_LE(ch.turns() - turns0, uint64_t{2 * 3 * (kWakes + 1)});
}

TEST(Chassis, KilledCpuCountsAsQuiescentAndARestartedOneRunsAgain) {
    ThreeCpus cpus(ticking_program);
    Chassis& ch = cpus.ch;
    ch.start();
    ch.run_for_ns(50 * kMs);
    ch.kill_cpu_process(1);
    EXPECT_FALSE(ch.cpu_alive(1));
    EXPECT_EQ(ch.cpu_exit_code(1), 128 + SIGKILL);
    int32_t b_ticks = ch.mailbox(1).word[kHookTicks];
    ch.run_for_ns(50 * kMs);
    EXPECT_EQ(ch.mailbox(0).word[kHookTicks], 20);
    EXPECT_EQ(ch.mailbox(2).word[kHookTicks], 20);
    EXPECT_EQ(ch.mailbox(1).word[kHookTicks], b_ticks);

    int32_t old_pid = ch.mailbox(1).word[kPid];
    ch.mailbox(1).word[kStarted] = 0;
    ch.restart_cpu(1);
    EXPECT_TRUE(ch.cpu_alive(1));
    EXPECT_EQ(ch.cpu_exit_code(1), -1);
    ch.run_for_ns(50 * kMs);
    EXPECT_EQ(ch.mailbox(1).word[kStarted], 1);
    EXPECT_NE(ch.mailbox(1).word[kPid], old_pid);
    EXPECT_EQ(ch.mailbox(1).word[kHookTicks], 10);   // ticks on the common 5 ms grid
    EXPECT_EQ(ch.mailbox(0).word[kHookTicks], 30);
}

// A restarted CPU comes back without the fault switches of its last life, and with the mailbox
// words the restart names set; the rest of its mailbox survives.
TEST(Chassis, ARestartClearsTheCpusFaultSwitchesAndTheWordsItNames) {
    struct Case {
        const char* name;
        void (*fault)(Chassis& ch);
        int word;                    // what the CPU's clock hook sees of it
        int32_t faulted, restarted;
    };
    const Case cases[] = {
        {"tick status", [](Chassis& ch) { ch.set_tick_status(1, 2); }, kLastStatus, 2, 0},
        {"tick skew", [](Chassis& ch) { ch.set_tick_skew_ns(1, 1'000'000); }, kTickPhaseUs, 1000, 0},
        {"sync line", [](Chassis& ch) { hw_set_sync_line(ch.hw(), 1, false); }, kSyncLine, 0, 1},
    };
    for (const Case& k : cases) {
        ThreeCpus cpus(ticking_program);
        Chassis& ch = cpus.ch;
        ch.start();
        k.fault(ch);
        ch.run_for_ns(20 * kMs);
        ASSERT_EQ(ch.mailbox(1).word[k.word], k.faulted) << k.name;
        for (int i = 0; i < 3; ++i) ch.mailbox(1).word[kMarks + i] = 5;
        const MailboxWords clear[] = {{kMarks, 2, -1}};
        ch.restart_cpu(1, clear);
        EXPECT_EQ(ch.mailbox(1).word[kMarks], -1) << k.name;
        EXPECT_EQ(ch.mailbox(1).word[kMarks + 1], -1) << k.name;
        EXPECT_EQ(ch.mailbox(1).word[kMarks + 2], 5) << k.name;
        ch.run_for_ns(20 * kMs);
        ASSERT_EQ(ch.mailbox(1).word[kHookTicks], 4) << k.name;   // the new life's ticks
        EXPECT_EQ(ch.mailbox(1).word[k.word], k.restarted) << k.name;
    }
}

// The chassis's process spawner, a child of this process.
pid_t spawner_pid() {
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        std::ifstream f(e.path() / "stat");
        std::string pid, comm, state;
        long ppid = 0;
        if (f >> pid >> comm >> state >> ppid && comm == "(kz-spawner)" && ppid == getpid()) return std::stoi(pid);
    }
    return 0;
}

// A host that leaves the spawner unscheduled for a long while (a loaded or briefly stalled
// machine) delays a restart; the restarted CPU still comes up.
TEST(Chassis, ARestartWaitsOutASpawnerHeldForMoreThanTenSeconds) {
    ThreeCpus cpus(ticking_program);
    Chassis& ch = cpus.ch;
    ch.start();
    ch.run_for_ns(10 * kMs);
    ch.kill_cpu_process(1);
    ch.mailbox(1).word[kStarted] = 0;
    const pid_t sp = spawner_pid();
    ASSERT_GT(sp, 0);
    ASSERT_EQ(kill(sp, SIGSTOP), 0);
    std::thread release([sp] {
        std::this_thread::sleep_for(std::chrono::seconds(12));
        kill(sp, SIGCONT);
    });
    const auto t0 = std::chrono::steady_clock::now();
    ch.restart_cpu(1);
    const auto held = std::chrono::steady_clock::now() - t0;
    release.join();
    EXPECT_GE(std::chrono::duration_cast<std::chrono::seconds>(held).count(), 11);
    EXPECT_TRUE(ch.cpu_alive(1));
    ch.run_for_ns(50 * kMs);
    EXPECT_EQ(ch.mailbox(1).word[kStarted], 1);
}

TEST(Chassis, FrozenCpuStopsWhileTheOthersGoOn) {
    ThreeCpus cpus(ticking_program);
    Chassis& ch = cpus.ch;
    ch.start();
    ch.run_for_ns(20 * kMs);
    ch.freeze_cpu(2, true);
    int32_t c_ticks = ch.mailbox(2).word[kHookTicks];
    ch.run_for_ns(50 * kMs);
    EXPECT_EQ(ch.mailbox(2).word[kHookTicks], c_ticks);
    EXPECT_EQ(ch.mailbox(0).word[kHookTicks], 14);
    EXPECT_TRUE(ch.cpu_alive(2));
    ch.freeze_cpu(2, false);
    ch.run_for_ns(10 * kMs);
    // the ticks it missed while frozen come in as one; then it ticks with the others
    EXPECT_EQ(ch.mailbox(2).word[kHookTicks], c_ticks + 3);
}

TEST(Chassis, TickSkewMovesOneCpusTicks) {
    ThreeCpus cpus(ticking_program);
    Chassis& ch = cpus.ch;
    ch.set_tick_skew_ns(0, 2 * kMs);
    ch.start();
    ch.run_for_ns(6 * kMs);
    EXPECT_EQ(ch.mailbox(0).word[kHookTicks], 0);   // A's first tick falls at 7 ms
    EXPECT_EQ(ch.mailbox(1).word[kHookTicks], 1);
    ch.run_for_ns(1 * kMs);
    EXPECT_EQ(ch.mailbox(0).word[kHookTicks], 1);
}

// Real pace: the clock reaches a hold by itself, after the wall clock; waits (a bound of host
// time far from it) until it stands there, then until every CPU has finished what the instant
// brought, as the run command does. (A run_for_ns from the test would move the hold on, by
// however far the clock had gone before the call.)
void reach_hold(Chassis& ch, uint64_t at) {
    for (int i = 0; i < 10'000 && ch.now_ns() < at; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ch.run_for_ns(0);
}

// In real pace a hold stops the clock at its instant, however long the holder takes to act
// there (here longer than the watchdog's bound, which a hold does not count): a skew switched
// there acts from that instant, and the tick it makes due falls there at once. Released, the
// clock goes on after the wall clock.
TEST(Chassis, InRealPaceAHoldStopsTheClockWhereASwitchActs) {
    ChassisConfig cfg;
    cfg.program = ticking_program;
    cfg.pace = Pace::Real;
    cfg.clock_stall_ms = 100;
    Chassis ch(cfg);
    constexpr uint64_t kAt = 103'980'000;   // 1.02 ms before the 21st tick
    ch.hold_clock_at(kAt);
    ch.start();
    reach_hold(ch, kAt);
    EXPECT_EQ(ch.now_ns(), kAt);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ch.now_ns(), kAt);
    EXPECT_FALSE(ch.clock_stopped());
    for (int c = 0; c < 3; ++c) EXPECT_EQ(ch.mailbox(c).word[kHookTicks], 20) << c;
    ch.set_tick_skew_ns(0, -1'020'000);
    ch.hold_clock_at(kAt + 3 * kMs);
    reach_hold(ch, kAt + 3 * kMs);
    EXPECT_EQ(ch.now_ns(), kAt + 3 * kMs);
    EXPECT_EQ(ch.mailbox(0).word[kHookTicks], 21);   // at kAt, the skewed 21st
    EXPECT_EQ(ch.mailbox(0).word[kTickPhaseUs], 3980);
    EXPECT_EQ(ch.mailbox(1).word[kHookTicks], 21);   // at 105 ms
    ch.hold_clock_at(UINT64_MAX);
    ch.run_for_ns(20 * kMs);
    EXPECT_GE(ch.now_ns(), kAt + 23 * kMs);
    EXPECT_EQ(ch.mailbox(0).word[kTickPhaseUs], 3980);
    EXPECT_FALSE(ch.clock_stopped());
}

TEST(Chassis, ProgramsReturnTheirResult) {
    ThreeCpus cpus(returning_program, {.cpu_present = {true, true, false}});
    Chassis& ch = cpus.ch;
    ch.start();
    EXPECT_TRUE(ch.wait_cpus_exit(1 * kSec));
    EXPECT_EQ(ch.cpu_exit_code(0), 20);
    EXPECT_EQ(ch.cpu_exit_code(1), 21);
    EXPECT_EQ(ch.cpu_exit_code(2), -1);
    EXPECT_FALSE(ch.cpu_alive(2));
}

int return_at_once(int cpu) { return 30 + cpu; }

// wait_cpus_exit ends as soon as every present CPU has ended, whether they end before the call
// or during it, in either pace (in real pace the clock has no live CPU to wait for then).
TEST(Chassis, WaitCpusExitReturnsOnceEveryCpuHasEnded) {
    struct Case {
        Pace pace;
        CpuProgram program;
        int base;   // exit code of CPU A
    };
    for (const Case& k : {Case{Pace::Test, return_at_once, 30}, Case{Pace::Test, returning_program, 20},
                          Case{Pace::Real, return_at_once, 30}, Case{Pace::Real, returning_program, 20}}) {
        SCOPED_TRACE(testing::Message() << (k.pace == Pace::Test ? "test pace " : "real pace ") << k.base);
        ThreeCpus cpus(k.program, {.pace = k.pace});
        Chassis& ch = cpus.ch;
        ch.start();
        const auto w0 = std::chrono::steady_clock::now();
        ASSERT_TRUE(ch.wait_cpus_exit(10 * kSec));
        EXPECT_LT(std::chrono::steady_clock::now() - w0, std::chrono::seconds(5));
        EXPECT_LE(ch.now_ns(), 200 * kMs);   // stopped within a tick or so of the last end
        for (int c = 0; c < 3; ++c) {
            EXPECT_FALSE(ch.cpu_alive(c));
            EXPECT_EQ(ch.cpu_exit_code(c), k.base + c);
        }
        // Already ended: answers at once, and again.
        EXPECT_TRUE(ch.wait_cpus_exit(10 * kSec));
        EXPECT_TRUE(ch.wait_cpus_exit(0));
    }
}

// A CPU that never returns: false once max_ns of virtual time have passed, also when that CPU is
// frozen (no live CPU holds the clock; in real pace it keeps following the wall clock).
TEST(Chassis, WaitCpusExitGivesUpAfterMaxNs) {
    for (Pace pace : {Pace::Test, Pace::Real}) {
        for (bool frozen : {false, true}) {
            SCOPED_TRACE(testing::Message() << (pace == Pace::Test ? "test pace" : "real pace")
                                            << (frozen ? ", frozen" : ""));
            ThreeCpus cpus(idle_program, {.cpu_present = {true, false, false}, .pace = pace});
            Chassis& ch = cpus.ch;
            ch.start();
            if (frozen) ch.freeze_cpu(0, true);
            const uint64_t t0 = ch.now_ns();
            const auto w0 = std::chrono::steady_clock::now();
            EXPECT_FALSE(ch.wait_cpus_exit(30 * kMs));
            EXPECT_GE(ch.now_ns(), t0 + 30 * kMs);
            EXPECT_LT(std::chrono::steady_clock::now() - w0, std::chrono::seconds(5));
            EXPECT_TRUE(ch.cpu_alive(0));
            EXPECT_FALSE(ch.wait_cpus_exit(0));
        }
    }
}

int request_program(int) {
    KZCpuRqstConnect([] { sim_mailbox().word[kWakeups] = sim_mailbox().word[kWakeups] + 1; }, 0);
    sim_mailbox().word[kStarted] = 1;
    for (;;) taskDelay(1000);
    return 0;
}

TEST(Chassis, RequestInterruptReachesOnlyItsCpu) {
    ThreeCpus cpus(request_program);
    Chassis& ch = cpus.ch;
    ch.start();
    ch.run_until([&] { return ch.mailbox(0).word[kStarted] == 1 && ch.mailbox(1).word[kStarted] == 1; },
                 kSec);
    ch.raise_cpu_request(1);
    ch.run_for_ns(1 * kMs);
    EXPECT_EQ(ch.mailbox(0).word[kWakeups], 0);
    EXPECT_EQ(ch.mailbox(1).word[kWakeups], 1);
}

// One CPU writes into a pipe; a task of another CPU waits for its read end.
int g_pipe[2] = {-1, -1};
enum { kAtLo = 6, kAtHi = 7 };

void store_now(SimMailbox& mb) {
    const uint64_t now = sim_now_ns();
    mb.word[kAtLo] = static_cast<int32_t>(now & 0xFFFFFFFFu);
    mb.word[kAtHi] = static_cast<int32_t>(now >> 32);
}

int pipe_program(int cpu) {
    SimMailbox& mb = sim_mailbox();
    if (cpu == 1) {
        taskSpawn("reader", 10, 0, 0, [](intptr_t) {
            if (sim_wait_io(g_pipe[0], POLLIN, -1) == 1) store_now(sim_mailbox());
            char c;
            return static_cast<int>(read(g_pipe[0], &c, 1));
        }, 0);
        mb.word[kStarted] = 1;
        for (;;) sim_poll();   // a turn every 10 us
    }
    mb.word[kStarted] = 1;
    if (cpu == 0) {
        taskDelay(2);
        store_now(mb);
        if (write(g_pipe[1], "x", 1) != 1) mb.word[kAtHi] = -1;
    }
    for (;;) taskDelay(1000);
    return 0;
}

uint64_t stored_at(const SimMailbox& mb) {
    return static_cast<uint32_t>(mb.word[kAtLo]) | uint64_t(static_cast<uint32_t>(mb.word[kAtHi])) << 32;
}

TEST(Chassis, AWriteOfOneCpuReadiesAnotherCpusWaitInItsNextTurn) {
    ASSERT_EQ(pipe(g_pipe), 0);
    {
        ThreeCpus cpus(pipe_program);
        Chassis& ch = cpus.ch;
        ch.start();
        ch.run_for_ns(20 * kMs);
        const uint64_t written = stored_at(ch.mailbox(0));
        const uint64_t woke = stored_at(ch.mailbox(1));
        ASSERT_GE(written, 10 * kMs);
        // B looks at its fds as its next turn ends (at most one poll quantum later), not only
        // once its watcher thread has seen the pipe.
        EXPECT_GE(woke, written);
        EXPECT_LE(woke, written + 10'000);
    }
    close(g_pipe[0]);
    close(g_pipe[1]);
}

TEST(Chassis, NothingOutlivesTheChassis) {
    int32_t pids[3];
    {
        ThreeCpus cpus(ticking_program);
        Chassis& ch = cpus.ch;
        ch.start();
        ch.run_for_ns(10 * kMs);
        ch.freeze_cpu(0, true);
        for (int c = 0; c < 3; ++c) pids[c] = ch.mailbox(c).word[kPid];
    }
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(kill(pids[c], 0), -1);
        EXPECT_EQ(errno, ESRCH);
    }
}

// Records the virtual time of its first instruction, then keeps the clock moving (a busy wait
// of 5 ms) so that a CPU that booted late would see a later time.
enum { kFirstLo = 10, kFirstHi = 11, kFirstSeen = 12 };
int first_instruction_program(int) {
    const uint64_t t0 = sim_now_ns();
    SimMailbox& mb = sim_mailbox();
    mb.word[kFirstLo] = static_cast<int32_t>(t0 & 0xFFFFFFFFu);
    mb.word[kFirstHi] = static_cast<int32_t>(t0 >> 32);
    mb.word[kFirstSeen] = 1;
    while (sim_now_ns() < t0 + 5 * kMs) sim_poll();
    for (;;) taskDelay(1000);
    return 0;
}

uint64_t first_time(Chassis& ch, int cpu) {
    return static_cast<uint32_t>(ch.mailbox(cpu).word[kFirstLo]) |
           uint64_t{static_cast<uint32_t>(ch.mailbox(cpu).word[kFirstHi])} << 32;
}

TEST(Chassis, EveryCpuStartsItsRootTaskAtTheSameVirtualTime) {
    for (Pace pace : {Pace::Test, Pace::Real}) {
        SCOPED_TRACE(pace == Pace::Test ? "test pace" : "real pace");
        // Touched memory makes every fork of a CPU process slow (its page tables are copied),
        // so that a CPU forked first would otherwise run well before the next one exists.
        std::vector<char> ballast(pace == Pace::Real ? 32u << 20 : 0u, 1);
        ThreeCpus cpus(first_instruction_program, {.pace = pace});
        Chassis& ch = cpus.ch;
        ch.start();
        ASSERT_TRUE(cpus.run_until_each([&](int c) { return ch.mailbox(c).word[kFirstSeen] == 1; }, kSec));
        for (int c = 0; c < 3; ++c) EXPECT_EQ(first_time(ch, c), 0u) << c;
        if (pace != Pace::Test) continue;
        // A restarted CPU joins the running chassis: its root task starts at the instant of the
        // restart, and the others' busy waits do not move the clock during its boot.
        ch.run_for_ns(30 * kMs);
        ch.kill_cpu_process(1);
        ch.mailbox(1).word[kFirstSeen] = 0;
        const uint64_t at = ch.now_ns();
        ch.restart_cpu(1);
        ch.run_for_ns(1 * kMs);
        EXPECT_EQ(ch.mailbox(1).word[kFirstSeen], 1);
        EXPECT_EQ(first_time(ch, 1), at);
    }
}

// Prints a line in two pieces, a line on stderr, and text without a final line feed.
int console_program(int cpu) {
    std::printf("Begin tRG");
    taskDelay(1 + cpu);
    std::printf("End\n");
    std::fprintf(stderr, "from stderr %d\n", cpu);
    std::printf("tail");
    return 0;
}

TEST(Chassis, ConsoleKeepsEachCpusLinesApartWithItsLetter) {
    // The console is a file: nothing may wait in a buffer or run into another CPU's text.
    char path[] = "/tmp/chassis_console_XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    std::fflush(stdout);
    std::fflush(stderr);
    const int saved_out = ::dup(1), saved_err = ::dup(2);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    bool ended = false;
    {
        ThreeCpus cpus(console_program);
        Chassis& ch = cpus.ch;
        ch.start();
        ended = ch.wait_cpus_exit(10 * kSec);
    }
    ::dup2(saved_out, 1);
    ::dup2(saved_err, 2);
    ::close(saved_out);
    ::close(saved_err);
    ::close(fd);
    ASSERT_TRUE(ended);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ::unlink(path);
    for (int cpu = 0; cpu < 3; ++cpu) {
        const std::string lead = std::string("CPU ") + "ABC"[cpu] + ": ";
        std::vector<std::string> mine;
        for (const std::string& l : lines) {
            if (l.rfind(lead, 0) == 0) mine.push_back(l.substr(lead.size()));
        }
        const std::vector<std::string> want = {"Begin tRGEnd", "from stderr " + std::to_string(cpu), "tail"};
        EXPECT_EQ(mine, want) << lead;
    }
    for (const std::string& l : lines) EXPECT_EQ(l.rfind("CPU ", 0), 0u) << l;
}

}  // namespace

// ---- the turns and the clock's watchdog ----

namespace turn_race {

int g_played = 0;

// Plays CPU B's turns inside the hand-over to it, before the giver goes on (a giver the host
// preempts right after the hand-over): B ends its turn at once (the request the giver has not
// yet recorded as served may give it a spare one) and, last of the round, moves the clock to
// the next event, where all three are due; the turn goes on to A.
void play_b_turn(sim::Segment& seg, int cpu) {
    if (cpu != 1 || g_played != 0) return;
    g_played = 1;
    for (int i = 0; i < 3 && (seg.turn.load() & 3u) == 2u; ++i) sim::pass_turn(seg, seg.turn.load(), 1, true);
    EXPECT_EQ(seg.turn.load() & 3u, 1u);
}

}  // namespace turn_race

// A request for a turn made while the turn is being handed over is never lost: the CPU due at
// the new time gets its turn in the round (lost, the clock stood still for good, B due at now
// and no turn asked).
TEST(Chassis, ATurnAskedDuringTheHandOverIsNotLost) {
    using namespace sim;
    Segment* seg = segment_create(5 * kMs, 10'000, Pace::Test);
    seg->limit_ns = kSec;
    for (CpuShared& c : seg->cpu) {
        c.state = kCpuRunning;
        c.next_event_ns = 5 * kMs;
    }
    seg->cpu[1].need_turn = 1;   // B has something to take in at 0
    turn_race::g_played = 0;
    g_turn_given_hook = turn_race::play_b_turn;
    EXPECT_EQ(pass_turn(*seg, seg->turn.load(), -1, false), 1);   // the master gives B the turn
    g_turn_given_hook = nullptr;
    EXPECT_EQ(turn_race::g_played, 1);
    EXPECT_EQ(seg->now_ns.load(), 5 * kMs);
    // A, then B and C take in 5 ms in CPU order.
    EXPECT_EQ(seg->turn.load() & 3u, 1u);
    EXPECT_EQ(pass_turn(*seg, seg->turn.load(), 0, true), 1);
    EXPECT_EQ(pass_turn(*seg, seg->turn.load(), 1, true), 2);
    segment_destroy(seg);
}

namespace raised_in_turn {

// What is raised on B from outside while B holds its turn and has just found nothing to do
// (as the chassis thread may at any instant), in the pass where it does so: in its idle loop,
// in a turn every CPU is given when another CPU's skew changes (as a skew row on C ends, right
// before one on B begins), and in a task's busy wait.
enum Raise { kSkewInIdleLoop, kRequestInIdleLoop, kSkewInBusyWait, kRaises };
constexpr uint64_t kRaiseAt[kRaises] = {20 * kMs, 40 * kMs, 70 * kMs};
constexpr uint64_t kBusyFrom = 60 * kMs;   // B's task polls from here on, before: it sleeps
enum { kRaisedAtUs = 20, kRaisedDone = 21, kTakenAtOnce = 22, kRequests = 23, kTicks = 24, kRaiseUs = 25 };

// The interrupt a raise brings falls at the instant of the raise: it is taken then.
void taken(SimMailbox& mb) {
    if (mb.word[kRaisedAtUs] != 0 && sim_now_ns() / 1000 == static_cast<uint64_t>(mb.word[kRaisedAtUs])) {
        mb.word[kTakenAtOnce] = mb.word[kTakenAtOnce] + 1;
        mb.word[kRaisedAtUs] = 0;
    }
}

int tick(int) {
    SimMailbox& mb = sim_mailbox();
    mb.word[kTicks] = mb.word[kTicks] + 1;
    taken(mb);
    return 0;
}

void request() {
    SimMailbox& mb = sim_mailbox();
    mb.word[kRequests] = mb.word[kRequests] + 1;
    taken(mb);
}

int program(int cpu) {
    KZClkConnect(tick, 0);
    KZCpuRqstConnect(request, 0);
    if (cpu == 1) {
        while (sim_now_ns() < kBusyFrom) taskDelay(1);
        for (;;) sim_poll();
    }
    for (;;) taskDelay(1);
    return 0;
}

// In B's process: the next raise due, once, as the chassis would raise it. A skew brings B's
// next tick to the instant.
void raise_on_b(sim::Segment& seg, int cpu) {
    SimMailbox& mb = sim_mailbox();
    const int next = mb.word[kRaisedDone];
    const uint64_t now = seg.now_ns.load();
    if (cpu != 1 || next >= kRaises || now < kRaiseAt[next]) return;
    mb.word[kRaisedDone] = next + 1;
    mb.word[kRaisedAtUs] = static_cast<int32_t>(now / 1000);
    mb.word[kRaiseUs + next] = static_cast<int32_t>(now / 1000);
    if (next == kRequestInIdleLoop) {
        sim_raise_cpu_request(1);
        return;
    }
    const int64_t t = static_cast<int64_t>(seg.tick_ns);
    const int64_t skew = seg.cpu[1].tick_skew_ns.load();
    const int64_t k = (static_cast<int64_t>(now) - skew) / t + 1;
    seg.cpu[1].tick_skew_ns.store(static_cast<int64_t>(now) - k * t);
    sim::poke_all_cpus(seg);
}

}  // namespace raised_in_turn

// A skew or a request raised on a CPU that holds its turn, between its last look at the clock
// and the end of the turn, is taken at once, in its idle loop and in a task's busy wait alike.
// (Once, it slept there: nobody wakes a CPU that holds the turn, and the clock stood still.)
TEST(Chassis, WhatIsRaisedOnACpuAsItEndsItsTurnIsTakenAtOnce) {
    using namespace raised_in_turn;
    sim::g_turn_quiet_hook = raise_on_b;   // the CPU processes are forked with it
    ChassisConfig cfg;
    cfg.program = program;
    cfg.clock_stall_ms = 1'000;
    Chassis ch(cfg);
    sim::g_turn_quiet_hook = nullptr;
    ch.start();
    for (int i = 0; i < 2; ++i) {
        ch.run_for_ns(kRaiseAt[i] - ch.now_ns());
        ch.set_tick_skew_ns(2, 0);   // C's skew changes: every CPU takes a turn
    }
    ch.run_for_ns(100 * kMs - ch.now_ns());
    EXPECT_FALSE(ch.clock_stopped());
    EXPECT_EQ(ch.now_ns(), 100 * kMs);
    volatile int32_t* b = ch.mailbox(1).word;
    EXPECT_EQ(b[kRaisedDone], kRaises);
    for (int i = 0; i < kRaises; ++i) {
        EXPECT_EQ(static_cast<uint64_t>(b[kRaiseUs + i]) * 1000, kRaiseAt[i]) << "raise " << i << " in its pass";
    }
    EXPECT_EQ(b[kTakenAtOnce], kRaises);
    EXPECT_EQ(b[kRequests], 1);
    EXPECT_GE(b[kTicks], ch.mailbox(0).word[kTicks] + 2) << "each skew brought one of B's ticks forward";
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(ch.cpu_alive(c)) << c;
}

namespace {

enum { kHeld = 10 };

// CPU B's root task blocks in a host call that never returns: it keeps the turn.
int holding_program(int cpu) {
    SimMailbox& mb = sim_mailbox();
    taskDelay(2);
    if (cpu == 1) {
        mb.word[kHeld] = 1;
        SimHostBlock io;
        for (;;) pause();
    }
    for (;;) taskDelay(1);
    return 0;
}

// CPU B's first life dies inside host work (a write cut short); its next life then waits in
// the host outside host work, keeping its turn. The others tick meanwhile.
int dies_in_host_work_program(int cpu) {
    SimMailbox& mb = sim_mailbox();
    taskDelay(2);
    if (cpu == 1) {
        mb.word[kHeld] = mb.word[kHeld] + 1;
        if (mb.word[kHeld] == 1) {
            SimHostBlock io;
            raise(SIGKILL);
        }
        for (;;) pause();
    }
    for (;;) taskDelay(1);
    return 0;
}

}  // namespace

// A CPU in host work keeps its turn however long its host call takes (a busy disk): the bound
// never ends it. (The clock stands meanwhile, until interrupt().)
TEST(Chassis, ACpuInHostWorkIsNotEndedHoweverLongItTakes) {
    ChassisConfig cfg;
    cfg.program = holding_program;
    cfg.turn_hold_ms = 200;
    cfg.clock_stall_ms = 0;
    Chassis ch(cfg);
    ch.start();
    std::thread poke([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1'000));
        ch.interrupt();
    });
    ch.run_for_ns(10 * kSec);
    poke.join();
    EXPECT_EQ(ch.mailbox(1).word[kHeld], 1);
    EXPECT_TRUE(ch.cpu_alive(1));
}

// A restarted CPU owes nothing to the host work its last life died in: keeping its turn outside
// host work, it is ended at the bound as any CPU is, and the clock goes on.
TEST(Chassis, ARestartedCpuIsJudgedWithoutItsLastLifesHostWork) {
    ChassisConfig cfg;
    cfg.program = dies_in_host_work_program;
    cfg.turn_hold_ms = 300;
    cfg.clock_stall_ms = 10'000;
    Chassis ch(cfg);
    ch.start();
    ASSERT_TRUE(ch.run_until([&] { return !ch.cpu_alive(1); }, kSec));
    ASSERT_EQ(ch.cpu_exit_code(1), 128 + SIGKILL);
    ch.restart_cpu(1);
    testing::internal::CaptureStderr();
    ch.run_for_ns(100 * kMs);   // returns once B, which holds the clock, is ended (or the watchdog acts)
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ch.mailbox(1).word[kHeld], 2);
    EXPECT_FALSE(ch.clock_stopped()) << err;
    EXPECT_FALSE(ch.cpu_alive(1));
    EXPECT_GE(ch.now_ns(), 100 * kMs);
}

// A clock held by one CPU is reported with each CPU's state and wait, and the run ends.
TEST(Chassis, TheWatchdogReportsAStoppedClockAndEndsTheRun) {
    ChassisConfig cfg;
    cfg.program = holding_program;
    cfg.clock_stall_ms = 1'500;
    Chassis ch(cfg);
    ch.start();
    testing::internal::CaptureStderr();
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(ch.run_until([] { return false; }, 10 * kSec));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_TRUE(console_flush(10'000));   // the report reaches the console from its ring
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ch.clock_stopped());
    EXPECT_EQ(ch.mailbox(1).word[kHeld], 1);
    EXPECT_LT(ch.now_ns(), 10 * kSec);
    EXPECT_GE(waited, 1.4);
    EXPECT_LT(waited, 10.0);
    EXPECT_NE(err.find("chassis: the clock stopped at 0.010000 s"), std::string::npos) << err;
    EXPECT_NE(err.find("turn with CPU B"), std::string::npos) << err;
    EXPECT_NE(err.find("CPU B: running, holds the turn, is busy"), std::string::npos) << err;
    EXPECT_NE(err.find("CPU A: running, waits for its turn in the idle loop (wake word"), std::string::npos) << err;
    EXPECT_NE(err.find("CPU C: running, waits for its turn in the idle loop"), std::string::npos) << err;
    ch.run_for_ns(kSec);   // returns at once from now on
}

namespace {

// CPU B's task spends 40 ms of host time in every tick, keeping the turn meanwhile: a slow host.
int slow_program(int cpu) {
    for (;;) {
        if (cpu == 1) {
            SimHostBlock io;
            usleep(40'000);
        }
        taskDelay(1);
    }
    return 0;
}

}  // namespace

// The watchdog counts the host time for which the clock stands still where it should move, not
// the host time it takes to move: a clock that moves a tick per 40 ms of host time under a
// 150 ms bound is not stopped, and neither is one held at its limit while its driver does not
// come back for ten times the bound (the default bound scaled down: a minute of a slow host).
TEST(Chassis, ASlowHostIsNotAStoppedClock) {
    ChassisConfig cfg;
    cfg.program = slow_program;
    cfg.clock_stall_ms = 150;
    Chassis ch(cfg);
    ch.start();
    testing::internal::CaptureStderr();
    ch.run_for_ns(200 * kMs);   // 40 slow ticks: some 1.6 s of host time
    EXPECT_FALSE(ch.clock_stopped());
    EXPECT_GE(ch.now_ns(), 200 * kMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(1'500));   // held at the limit
    EXPECT_FALSE(ch.clock_stopped());
    const uint64_t held_at = ch.now_ns();
    ch.run_for_ns(50 * kMs);
    EXPECT_FALSE(ch.clock_stopped());
    EXPECT_GE(ch.now_ns(), held_at + 50 * kMs);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("the clock stopped"), std::string::npos) << err;
}

// interrupt() from another thread ends a run_for_ns that a held clock keeps waiting.
TEST(Chassis, InterruptEndsAWaitOnAHeldClock) {
    ChassisConfig cfg;
    cfg.program = holding_program;
    cfg.clock_stall_ms = 0;
    Chassis ch(cfg);
    ch.start();
    std::thread poke([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ch.interrupt();
    });
    ch.run_for_ns(10 * kSec);
    poke.join();
    EXPECT_FALSE(ch.clock_stopped());
    EXPECT_EQ(ch.mailbox(1).word[kHeld], 1);
    EXPECT_LT(ch.now_ns(), 10 * kSec);
}
