// The chassis's console rings: lines out whole, in order across the writers, each to its fd; a
// console that takes nothing drops the newest lines, counted per writer and told in one line; a
// writer killed mid-line leaves nothing behind; the threads of one process share their ring.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/platform/console.h"

namespace {

using console::kChassisWriter;
using console::kSlots;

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
// lost, after the kept lines and before the next ones; it is told once.
TEST(ConsoleRings, DropsTheNewestLinesAndTellsTheirCountOnce) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    ASSERT_EQ(::fcntl(p[1], F_SETPIPE_SZ, 4096), 4096);
    const std::string filler(4095, 'f');
    ASSERT_EQ(::write(p[1], (filler + "\n").data(), 4096), 4096);   // full: the drainer blocks at once
    constexpr int kEach = 300;
    std::string seen;
    std::thread reader;
    {
        Redirected r(p[1], p[1]);
        Console con;
        con.start();
        for (int i = 0; i < kEach; ++i) {
            put(0, 1, "A " + std::to_string(i));
            put(kChassisWriter, 2, "K " + std::to_string(i));
        }
        reader = std::thread([&] {
            char buf[4096];
            for (ssize_t n; (n = ::read(p[0], buf, sizeof buf)) > 0;) seen.append(buf, static_cast<size_t>(n));
        });
        EXPECT_TRUE(console_flush(10'000));
        put(0, 1, "A later");
        EXPECT_TRUE(console_flush(10'000));
    }
    ::close(p[1]);
    reader.join();
    ::close(p[0]);
    std::vector<std::string> want = {filler};
    // The drainer holds the first line of the first writer while it waits for the pipe.
    for (uint32_t i = 0; i < kSlots; ++i) {
        want.push_back("A " + std::to_string(i));
        want.push_back("K " + std::to_string(i));
    }
    const uint32_t lost = kEach - kSlots;
    want.push_back("chassis: the console took no lines for a while: " + std::to_string(2 * lost) + " lines lost (CPU A " +
                   std::to_string(lost) + ", CPU B 0, CPU C 0, chassis " + std::to_string(lost) + ")");
    want.push_back("A later");
    EXPECT_EQ(split_lines(seen), want);
}

// The end of a console writes out every line still in its rings, with the drainer started or
// not, however long the console takes (here a full pipe read a while after the end began).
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
