// The chassis's console rings: lines out whole, in order across the writers, each to its fd; a
// console that takes nothing drops the newest lines, counted per writer and told in one line,
// but never the report of the end; lines a write could not put out are counted too; the end
// waits a bound at most; the lines of a start wait for the console; a writer killed mid-line
// leaves nothing behind; the threads of one process share their ring.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/platform/console.h"

namespace {

using console::kChassisWriter;
using console::kSlots;
using console::kWriters;

// fd 1 and 2 of the test process sent elsewhere for the life of the object (the console's fds).
struct Redirected {
    int saved_out, saved_err;
    Redirected(int out, int err) {
        std::fflush(stdout);
        std::fflush(stderr);
        saved_out = ::dup(1);
        saved_err = ::dup(2);
        ::dup2(out, 1);
        ::dup2(err, 2);
    }
    ~Redirected() {
        ::dup2(saved_out, 1);
        ::dup2(saved_err, 2);
        ::close(saved_out);
        ::close(saved_err);
    }
};

struct TempFile {
    char path[32] = "/tmp/console_test_XXXXXX";
    int fd = ::mkstemp(path);
    ~TempFile() {
        ::close(fd);
        ::unlink(path);
    }
    std::vector<std::string> lines() const {
        std::ifstream in(path);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
};

void put(int writer, int fd, const std::string& text) { console_put(writer, fd, text.data(), text.size()); }

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) out.push_back(text.substr(at, nl - at));
    if (at < text.size()) out.push_back(text.substr(at) + "<torn>");
    return out;
}

// A pipe of 4 KB that holds 4 KB already: the console takes nothing until it is read.
struct FullPipe {
    int fd[2] = {-1, -1};
    FullPipe() {
        if (::pipe(fd) != 0 || ::fcntl(fd[1], F_SETPIPE_SZ, 4096) != 4096) return;
        const std::string filler(4095, 'f');
        if (::write(fd[1], (filler + "\n").data(), 4096) != 4096) return;
    }
    ~FullPipe() {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
    void close_write() {
        ::close(fd[1]);
        fd[1] = -1;
    }
    // Reads until every write end is closed.
    std::string read_all() {
        std::string seen;
        char buf[4096];
        for (ssize_t n; (n = ::read(fd[0], buf, sizeof buf)) > 0;) seen.append(buf, static_cast<size_t>(n));
        return seen;
    }
};

std::string told_line(uint64_t a, uint64_t b, uint64_t c, uint64_t chassis) {
    return "chassis: the console took no lines for a while: " + std::to_string(a + b + c + chassis) + " lines lost (CPU A " +
           std::to_string(a) + ", CPU B " + std::to_string(b) + ", CPU C " + std::to_string(c) + ", chassis " +
           std::to_string(chassis) + ")";
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

const std::regex kToldLine(R"(chassis: the console took no lines for a while: (\d+) lines lost )"
                           R"(\(CPU A (\d+), CPU B (\d+), CPU C (\d+), chassis (\d+)\))");

}  // namespace

// Lines of the four writers, on both fds, some written before the drainer starts: each fd's
// file holds its lines whole and in the order they were written, a line over the size cut in
// lines of it; the end writes out what is left without a flush.
TEST(ConsoleRings, LinesOutWholeInOrderEachToItsFd) {
    TempFile out, err;
    const std::string longer(1030, 'x');
    struct Put {
        int writer;
        int fd;
        std::string text;
    };
    const std::vector<Put> before = {{0, 1, "CPU A: one"}, {2, 2, "CPU C: one"}, {kChassisWriter, 2, "chassis one"},
                                     {1, 1, "CPU B: one"}};
    const std::vector<Put> after = {{2, 1, "CPU C: two"}, {0, 2, "CPU A: two"}, {1, 1, "CPU B: two"},
                                    {kChassisWriter, 1, "chassis two"}, {0, 1, "CPU A: three"}};
    {
        Redirected r(out.fd, err.fd);
        Console con;
        for (const Put& p : before) put(p.writer, p.fd, p.text);
        con.start();
        for (const Put& p : after) put(p.writer, p.fd, p.text);
        console_write(2, (longer + "\nlast\n").c_str());
        console_printf(1, "chassis %d\n", 3);
    }
    std::vector<std::string> want_out, want_err;
    for (const auto* list : {&before, &after}) {
        for (const Put& p : *list) (p.fd == 1 ? want_out : want_err).push_back(p.text);
    }
    for (const std::string& piece : {longer.substr(0, 512), longer.substr(512, 512), longer.substr(1024)})
        want_err.push_back(piece);
    want_err.push_back("last");
    want_out.push_back("chassis 3");
    EXPECT_EQ(out.lines(), want_out);
    EXPECT_EQ(err.lines(), want_err);
}

// The process's own stdout and stderr through its ring while the console lives (the run
// command's lines): in order, a line left open ended at the end, and the streams given back.
TEST(ConsoleRings, TheProcessStdioGoesThroughItsRingWhileTheConsoleLives) {
    TempFile out;
    FILE* const own_out = stdout;
    FILE* const own_err = stderr;
    FILE* taken_out = nullptr;
    FILE* taken_err = nullptr;
    {
        Redirected r(out.fd, out.fd);
        {
            Console con;
            con.start();
            console_take_stdio();
            taken_out = stdout;
            taken_err = stderr;
            std::printf("out %d\n", 1);
            std::fprintf(stderr, "err %d\n", 1);
            std::printf("left open");
        }
        std::fprintf(stderr, "given back\n");
    }
    EXPECT_NE(taken_out, own_out);
    EXPECT_NE(taken_err, own_err);
    EXPECT_EQ(stdout, own_out);
    EXPECT_EQ(stderr, own_err);
    EXPECT_EQ(out.lines(), (std::vector<std::string>{"out 1", "err 1", "left open", "given back"}));
}

// The console a full pipe nobody reads: each writer's ring keeps its oldest lines, the newest
// that do not fit are dropped, and once the pipe is read one line tells how many each writer
// lost (four different counts, each in its place), after the kept lines and before the next
// ones; it is told once.
TEST(ConsoleRings, DropsTheNewestLinesAndTellsTheirCountOnce) {
    FullPipe p;
    const int each[kWriters] = {static_cast<int>(kSlots) + 11, static_cast<int>(kSlots) + 22, static_cast<int>(kSlots) + 33,
                                static_cast<int>(kSlots) + 44};
    const char* const name[kWriters] = {"A", "B", "C", "K"};
    std::string seen;
    std::thread reader;
    {
        Redirected r(p.fd[1], p.fd[1]);
        Console con;
        con.start();
        for (int i = 0; i < each[kWriters - 1]; ++i) {
            for (int w = 0; w < kWriters; ++w) {
                if (i < each[w]) put(w, 1 + w % 2, std::string(name[w]) + " " + std::to_string(i));
            }
        }
        reader = std::thread([&] { seen = p.read_all(); });
        EXPECT_TRUE(console_flush(10'000));
        put(0, 1, "A later");
        EXPECT_TRUE(console_flush(10'000));
    }
    p.close_write();
    reader.join();
    std::vector<std::string> want = {std::string(4095, 'f')};
    // The drainer holds the first line of the first writer while it waits for the pipe.
    for (uint32_t i = 0; i < kSlots; ++i) {
        for (const char* n : name) want.push_back(std::string(n) + " " + std::to_string(i));
    }
    want.push_back(told_line(11, 22, 33, 44));
    want.push_back("A later");
    EXPECT_EQ(split_lines(seen), want);
}

// The report of the end (console_report_begins) through a console that took nothing while the
// chassis's ring and a CPU's were full: the report is kept whole, and comes once the console
// takes lines again, after the kept lines and the count of those lost before it; a CPU's line
// still finds its ring full.
TEST(ConsoleRings, TheReportIsKeptThroughAFullRing) {
    FullPipe p;
    std::string seen;
    std::thread reader;
    {
        Redirected r(p.fd[1], p.fd[1]);
        Console con;
        con.start();
        for (int i = 0; i < static_cast<int>(kSlots) + 20; ++i) {
            put(0, 1, "A " + std::to_string(i));
            put(kChassisWriter, 2, "K " + std::to_string(i));
        }
        console_report_begins();
        put(kChassisWriter, 2, "stopping");
        put(0, 1, "A in the stop");
        console_printf(2, "kzchassis: CPU %c ended\nhashes\n", 'B');
        reader = std::thread([&] { seen = p.read_all(); });
        EXPECT_TRUE(console_flush(10'000));
    }
    p.close_write();
    reader.join();
    std::vector<std::string> want = {std::string(4095, 'f')};
    for (uint32_t i = 0; i < kSlots; ++i) {
        want.push_back("A " + std::to_string(i));
        want.push_back("K " + std::to_string(i));
    }
    want.push_back(told_line(21, 0, 0, 20));
    for (const char* l : {"stopping", "kzchassis: CPU B ended", "hashes"}) want.push_back(l);
    EXPECT_EQ(split_lines(seen), want);
}

// A descriptor whose writes fail (a full disk): its lines are counted lost per writer, and the
// count is told on the other descriptor, which takes its own lines as ever.
TEST(ConsoleRings, LinesOfAFailedWriteAreCountedAndToldOnTheOther) {
    for (const int failing : {1, 2}) {
        const int full = ::open("/dev/full", O_WRONLY);
        if (full < 0) GTEST_SKIP() << "no /dev/full";
        TempFile other;
        {
            Redirected r(failing == 1 ? full : other.fd, failing == 2 ? full : other.fd);
            Console con;
            for (int w = 0; w < kWriters; ++w) {
                for (int i = 0; i <= w; ++i) put(w, failing, "lost " + std::to_string(i));
                put(w, 3 - failing, "kept " + std::to_string(w));
            }
            con.start();
            EXPECT_TRUE(console_flush(10'000));
            put(0, 3 - failing, "after");
        }
        ::close(full);
        EXPECT_EQ(other.lines(), (std::vector<std::string>{"kept 0", "kept 1", "kept 2", "kept 3", told_line(1, 2, 3, 4),
                                                           "after"}))
            << "failing fd " << failing;
    }
}

// The end of a console writes out every line still in its rings, with the drainer started or
// not, as long as the console takes them within the end's bound (here a full pipe read a while
// after the end began).
TEST(ConsoleRings, TheEndWritesOutWhatIsLeft) {
    for (const bool started : {true, false}) {
        int p[2];
        ASSERT_EQ(::pipe(p), 0);
        ASSERT_EQ(::fcntl(p[1], F_SETPIPE_SZ, 4096), 4096);
        const std::string filler(4095, 'f');
        ASSERT_EQ(::write(p[1], (filler + "\n").data(), 4096), 4096);
        std::string seen;
        std::thread reader;
        {
            Redirected r(p[1], p[1]);
            Console con;
            if (started) con.start();
            for (int i = 0; i < 10; ++i) put(i % 4, 1, "left " + std::to_string(i));
            reader = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                char buf[4096];
                for (ssize_t n; (n = ::read(p[0], buf, sizeof buf)) > 0;) seen.append(buf, static_cast<size_t>(n));
            });
        }
        ::close(p[1]);
        reader.join();
        ::close(p[0]);
        std::vector<std::string> want = {filler};
        for (int i = 0; i < 10; ++i) want.push_back("left " + std::to_string(i));
        EXPECT_EQ(split_lines(seen), want) << (started ? "started" : "never started");
    }
}

// The end of a console that takes nothing waits no longer than its bound, with the drainer
// started or not; a stop signal that waits (a second Ctrl-C, SIGTERM) ends the wait at once. What
// did not go out is lost, and counted on a descriptor that still takes lines: here stderr a file,
// which also gets its own lines, and stdout a full pipe.
TEST(ConsoleRings, TheEndWaitsABoundAtMostForTheConsole) {
    struct Case {
        const char* what;
        bool started;
        int wait_ms;
        bool signal;
        bool err_to_file;
    };
    const Case cases[] = {{"the bound", true, 300, false, false},
                          {"the bound, never started", false, 300, false, false},
                          {"the bound, stderr a file", true, 300, false, true},
                          {"a stop signal", true, 60'000, true, false},
                          {"a stop signal, never started", false, 60'000, true, false}};
    const int saved_wait = g_console_end_wait_ms;
    for (const Case& c : cases) {
        FullPipe p;
        TempFile err;
        sigset_t term, old;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &term, &old);   // blocked in the drainer too, as in the run command
        g_console_end_wait_ms = c.wait_ms;
        double took = 0;
        {
            Redirected r(p.fd[1], c.err_to_file ? err.fd : p.fd[1]);
            std::optional<Console> con;
            con.emplace();
            if (c.started) con->start();
            for (int i = 0; i < 10; ++i) put(i % kWriters, 1 + i % 2, "left " + std::to_string(i));
            if (c.signal) ::kill(::getpid(), SIGTERM);
            const auto t0 = std::chrono::steady_clock::now();
            con.reset();
            took = seconds_since(t0);
        }
        if (c.signal) {
            const timespec now{0, 0};
            EXPECT_EQ(sigtimedwait(&term, nullptr, &now), SIGTERM) << c.what;
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        EXPECT_LT(took, 30.0) << c.what;
        p.close_write();
        EXPECT_EQ(split_lines(p.read_all()), std::vector<std::string>{std::string(4095, 'f')}) << c.what;
        if (c.err_to_file)
            EXPECT_EQ(err.lines(), (std::vector<std::string>{"left 1", "left 3", "left 5", "left 7", "left 9",
                                                             told_line(3, 0, 2, 0)}))
                << c.what;
    }
    g_console_end_wait_ms = saved_wait;
}

// Lines of a process that took its stdio before any console (the run command's start) wait for
// the next console, which writes them out before its own; with no console ever made they are
// written out at exit, which a console that takes nothing holds only for the end's bound and a
// pipe nobody reads any more does not end: the process ends with its own exit code.
TEST(ConsoleRings, TheLinesOfTheStartWaitForTheConsole) {
    TempFile out;
    {
        Redirected r(out.fd, out.fd);
        console_take_stdio();
        std::printf("start %d\n", 1);
        std::fprintf(stderr, "start %d\n", 2);
        Console con;
        put(kChassisWriter, 1, "chassis");
        con.start();
        std::printf("run\n");
    }
    EXPECT_EQ(out.lines(), (std::vector<std::string>{"start 1", "start 2", "chassis", "run"}));

    enum Reader { Reads, Closed, Never };
    const int saved_wait = g_console_end_wait_ms;
    g_console_end_wait_ms = 300;
    for (const Reader reader : {Reads, Closed, Never}) {
        FullPipe p;
        if (reader != Never) {   // a pipe of the host's size, empty
            ASSERT_EQ(::fcntl(p.fd[1], F_SETPIPE_SZ, 65536), 65536);
            char buf[4096];
            ASSERT_EQ(::read(p.fd[0], buf, sizeof buf), 4096);
        }
        if (reader == Closed) {
            ::close(p.fd[0]);
            p.fd[0] = -1;
        }
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(p.fd[1], 1);
            ::dup2(p.fd[1], 2);
            console_take_stdio();
            for (int i = 0; i < 3; ++i) std::fprintf(i == 1 ? stderr : stdout, "start %d\n", i);
            std::exit(3);
        }
        // A start held by its console would never end: 30 s of host time stands for that.
        int status = 0;
        const auto t0 = std::chrono::steady_clock::now();
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (seconds_since(t0) > 30) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "reader " << reader << ", status " << status;
        if (reader == Reads) {
            p.close_write();
            EXPECT_EQ(split_lines(p.read_all()), (std::vector<std::string>{"start 0", "start 1", "start 2"}));
        }
    }
    g_console_end_wait_ms = saved_wait;
}

namespace {

void die_now() { ::raise(SIGKILL); }

}  // namespace

// A writer killed between filling a slot and publishing it (a CPU process killed mid-line): its
// line is not told, the drainer is not held, and the writer's next life goes on in the ring.
TEST(ConsoleRings, AWriterKilledMidLineLeavesNothingBehind) {
    TempFile out;
    {
        Redirected r(out.fd, out.fd);
        Console con;
        put(kChassisWriter, 1, "chassis before");
        const pid_t child = ::fork();
        if (child == 0) {
            put(0, 1, "A first life");
            g_console_slot_filled_hook = die_now;
            put(0, 1, "A torn");
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        con.start();
        put(0, 1, "A next life");
        put(kChassisWriter, 1, "chassis after");
        EXPECT_TRUE(console_flush(10'000));
    }
    EXPECT_EQ(out.lines(), (std::vector<std::string>{"chassis before", "A first life", "A next life", "chassis after"}));
}

// Two threads of one process write lines at once: every line comes out whole and once, and a
// line the ring could not take is counted (seen and lost add up to all).
TEST(ConsoleRings, ThreadsOfOneProcessShareTheirRing) {
    TempFile out;
    constexpr int kEach = 20'000;
    {
        Redirected r(out.fd, out.fd);
        Console con;
        con.start();
        auto writer = [](char who) {
            for (int i = 0; i < kEach; ++i) put(kChassisWriter, 1, std::string(1, who) + " " + std::to_string(i));
        };
        std::thread a(writer, 'a'), b(writer, 'b');
        a.join();
        b.join();
        EXPECT_TRUE(console_flush(10'000));
    }
    int next[2] = {0, 0};
    uint64_t seen = 0, lost = 0;
    for (const std::string& l : out.lines()) {
        std::smatch m;
        if (std::regex_match(l, m, kToldLine)) {
            lost += std::stoull(m[5]);
            continue;
        }
        ASSERT_TRUE(l.size() > 2 && (l[0] == 'a' || l[0] == 'b') && l[1] == ' ') << l;
        int& n = next[l[0] - 'a'];
        const int i = std::stoi(l.substr(2));
        ASSERT_GE(i, n) << l;   // each thread's lines once, in its order
        n = i + 1;
        ++seen;
    }
    EXPECT_EQ(seen + lost, 2u * kEach);
}

// A console that is gone (the pipe's reader closed): the lines go nowhere, and neither the
// writer nor the drainer is ended or held (SIGPIPE).
TEST(ConsoleRings, AConsoleThatIsGoneEndsNothing) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    ::close(p[0]);
    {
        Redirected r(p[1], p[1]);
        Console con;
        con.start();
        for (int i = 0; i < 3 * static_cast<int>(kSlots); ++i) put(i % 4, 1 + i % 2, "gone " + std::to_string(i));
        EXPECT_TRUE(console_flush(10'000));
        put(0, 1, "at the end");
    }
    ::close(p[1]);
}
