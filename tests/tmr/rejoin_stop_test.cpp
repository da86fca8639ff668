// B's CPU process killed and started again on the default configuration, with one external
// alarm set to raise while its contact is open, then a normal stop: the records each CPU hands
// its OS image and the event log each writes on its disk.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/appif/appdata_tables.h"
#include "runtime/persist/ee_file.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

// Mailbox words; the mailbox survives a restart.
enum : int { kLife = 0, kStarted, kPickup, kGood, kStopTick, kEnded, kRecords, kRecordBase = 8 };
// Records kept per CPU: their kinds, in order (the texts are checked through the failures).
enum : int { kOther = 1, kStopping, kFailed };
constexpr int kMaxRecords = 48;

volatile int32_t* mb() { return sim_mailbox().word; }

// The OS image as the run command plays it, looking for the stop every 100 ms on the phase of
// its own start, then stopping in the tick the chassis named.
int program(int) {
    mb()[kLife] = mb()[kLife] + 1;
    mb()[kStarted] = 0;
    os_image_install(nullptr);
    tRGStart();
    mb()[kPickup] = IAmAPickupCPU;
    mb()[kStarted] = 1;
    while (!os_image_stop_due(mb()[kStopTick])) {
        mb()[kGood] = cpusgood;
        taskDelay(mb()[kStopTick] == 0 ? sysClkRateGet() / 10 : 1);
    }
    tRGEnd();
    taskDelay(sysClkRateGet() / 5);   // the reader takes the last records
    const int n = os_image_log_count() < kMaxRecords ? os_image_log_count() : kMaxRecords;
    for (int i = 0; i < n; ++i) {
        const char* text = os_image_log(i).text;
        int kind = kOther;
        if (std::strstr(text, "failed") != nullptr) kind = kFailed;
        else if (std::strcmp(text, "Application is stopping") == 0) kind = kStopping;
        mb()[kRecordBase + i] = kind;
    }
    mb()[kRecords] = n;
    mb()[kEnded] = 1;
    return 0;
}

// The EE file of an installation whose external alarm 1 is inverted (CTRL 1): with its contact
// open, as on the chassis, the alarm stands from the first pass, and each start logs it.
int save_inverted_alarm(int) {
    init_blk_ram();
    init_eeram();
    for (int32_t i = 0; i < appgen_names_count; ++i)
        if (std::strcmp(appgen_names[i].name, "ALM_MASTR.EXT_ALM_01.CTRL") == 0)
            *static_cast<int32_t*>(appgen_names[i].address) = 1;
    update_ee();
    return 0;
}

// Writes that file on a CPU's disk, from a child process: the chassis forks its CPUs from this
// one, which must hold no thread and none of a start's state.
bool write_ee_file(const fs::path& disk) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        {
            SimLocalCpu cpu(0, disk.string());
            cpu.run(save_inverted_alarm, 50);
        }
        ::_exit(0);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// One run for the suite: the three start, B is killed and removed, started again, picked up,
// and after a second in lock-step the three are stopped.
class RejoinStop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/rejoin_stop_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        run_ = tmpl;
        for (const char* disk : {"A", "B", "C"}) ASSERT_TRUE(write_ee_file(run_ / disk));
        ChassisConfig cfg;
        cfg.program = program;
        cfg.run_dir = run_.string();
        cfg.calendar_epoch_ns = int64_t{1773570600} * 1'000'000'000;   // hh:30:00.000
        ch_ = new Chassis(cfg);
        ch_->start();
        ASSERT_TRUE(ch_->run_until([] { return w(0)[kStarted] && w(1)[kStarted] && w(2)[kStarted]; }, 30 * kSec));
        ch_->run_for_ns(500 * kMs);
        ch_->kill_cpu_process(1);
        ASSERT_TRUE(ch_->run_until([] { return w(0)[kGood] == 5 && w(2)[kGood] == 5; }, 2 * kSec));
        ch_->restart_cpu(1);
        ASSERT_TRUE(ch_->run_until(
            [] {
                return w(1)[kLife] == 2 && w(1)[kStarted] && w(0)[kGood] == 7 && w(1)[kGood] == 7 &&
                       w(2)[kGood] == 7;
            },
            30 * kSec));
        seen_back_ns_ = ch_->now_ns();
        ASSERT_EQ(w(1)[kPickup], 1);
        ch_->run_for_ns(1 * kSec);
        const int32_t tick = os_image_stop_tick(ch_->now_ns(), 5 * kMs);
        for (int c = 0; c < 3; ++c) w(c)[kStopTick] = tick;
        ASSERT_TRUE(ch_->run_until([] { return w(0)[kEnded] && w(1)[kEnded] && w(2)[kEnded]; }, 60 * kSec));
        ran_ = true;
    }
    static void TearDownTestSuite() {
        delete ch_;
        ch_ = nullptr;
        std::error_code ec;
        fs::remove_all(run_, ec);
    }
    void SetUp() override { ASSERT_TRUE(ran_) << "the run did not reach the stop"; }

    static volatile int32_t* w(int c) { return ch_->mailbox(c).word; }
    // Kinds of the records CPU c handed its OS image, in order.
    static std::vector<int> records(int c) {
        std::vector<int> out;
        for (int i = 0; i < w(c)[kRecords]; ++i) out.push_back(static_cast<int>(w(c)[kRecordBase + i]));
        return out;
    }
    static std::vector<std::string> event_log_lines(int c) {
        const std::string bytes =
            read_file(run_ / std::string(1, "ABC"[c]) / "HD1/Harvelin/Applications/ae_eventlog.csv");
        std::vector<std::string> lines;
        size_t from = 0;
        // The trip latch records only after its 0.5 s power-up inhibit, so whether B's first
        // start saw its entries depends on when B was removed; the power-up reset pulse comes
        // after the start, and a rejoining CPU takes the running state without it: the lines of
        // both are left out.
        for (size_t nl; (nl = bytes.find('\n', from)) != std::string::npos; from = nl + 1) {
            const std::string line = bytes.substr(from, nl - from);
            if (line.find("SHUTDOWNS.TRIPSD_LAT") == std::string::npos &&
                line.find("Reset command activated") == std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }

    static inline fs::path run_;
    static inline Chassis* ch_ = nullptr;
    static inline uint64_t seen_back_ns_ = 0;
    static inline bool ran_ = false;
};

// A normal stop records no failure, also when the CPUs' OS images look for it on different
// phases (the rejoined one on the phase of its restart): A and C record B's removal at the kill
// once, B records none, and nothing after "Application is stopping" is a failure.
TEST_F(RejoinStop, TheStopAfterARejoinRecordsNoFailure) {
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(std::string("CPU ") + "ABC"[c]);
        const std::vector<int> kinds = records(c);
        ASSERT_FALSE(kinds.empty());
        int failures = 0;
        bool stopping = false;
        for (int k : kinds) {
            if (k == kStopping) stopping = true;
            if (k == kFailed) {
                ++failures;
                EXPECT_FALSE(stopping) << "a failure recorded during the stop";
            }
        }
        EXPECT_TRUE(stopping);
        EXPECT_EQ(failures, c == 1 ? 0 : 1);
    }
}

// B's event log holds the latch events of its first start, stamped at that start's first pass,
// and those of its second start stamped at the time it rejoined (on the running CPUs' clock),
// not at the first pass of its own restarted clock.
TEST_F(RejoinStop, ARejoinedCpuStampsTheEventsOfItsStartAtTheRejoin) {
    const std::vector<std::string> a = event_log_lines(0), b = event_log_lines(1);
    ASSERT_FALSE(a.empty());
    // A also logs what came while B was away (B's CPU fault, in the alarm latch); B, which took
    // the latched state when it rejoined, does not.
    std::string logs = "A:\n";
    for (const std::string& l : a) logs += "  " + l + "\n";
    logs += "B:\n";
    for (const std::string& l : b) logs += "  " + l + "\n";
    ASSERT_EQ(b.size() % 2, 0u) << logs;
    const size_t n = b.size() / 2;
    ASSERT_GE(n, 1u) << "the inverted external alarm is logged at each start\n" << logs;
    ASSERT_GE(a.size(), n);
    // Other alarms may latch while B is away too (the end of the power-up override raises those
    // whose conditions stood through it).
    bool b_fault = false;
    for (size_t i = n; i < a.size(); ++i) b_fault = b_fault || a[i].find("Kernel B CPU Faulted") != std::string::npos;
    EXPECT_TRUE(b_fault) << logs;
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(b[i], a[i]) << "first start, line " << i;
        const std::string& again = b[n + i];
        // The same event text after the time stamp "YYYY-Mon-DD hh:mm:ss.mmm".
        ASSERT_GT(again.size(), 25u) << again;
        EXPECT_EQ(again.substr(24), a[i].substr(24)) << again;
        EXPECT_NE(again.substr(0, 4), "1970") << again;
        // Minutes and seconds of the stamp: the chassis's calendar starts at hh:30:00.000.
        const double at = std::stoi(again.substr(15, 2)) * 60.0 + std::stod(again.substr(18, 6)) - 30 * 60.0;
        const double back = static_cast<double>(seen_back_ns_) / 1e9;
        EXPECT_LE(at, back) << again;
        EXPECT_GE(at, back - 1.0) << again << ": B was seen back at " << back << " s";
    }
}

}  // namespace
