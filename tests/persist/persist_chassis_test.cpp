// The tunables across a restart of the chassis: three CPU processes start the application,
// a tunable is written through a TMR message and saved with the save message, and after the
// chassis has restarted the CPUs all three load it from their own EE file. And the start-up
// vote of the three CPUs' NV log files: each value, and the count of values, is taken whole
// from the files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/framework/appdata.h"
#include "appgen/tmr_section.h"
#include "runtime/appif/framework_start.h"
#include "runtime/persist/ee_file.h"
#include "runtime/persist/ee_save_state.h"
#include "runtime/persist/nvlog.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/tmr/resync.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"
#include "tests/platform/three_cpus.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

enum : int { kStarted = 0, kResult, kNewApp, kGain, kSaved, kGo, kEndDone, kDiag, kNv = kDiag + 8 };
constexpr int kNvValues = 11;
constexpr int kGivenUp = kNv + kNvValues;   // 1: the stop said it gave a save up

bool g_write = false;   // the first boot writes and saves the tunable

// The stop right after a save: the point at which each CPU stops, 0 for none. Edge: the
// application's save request (MASTER.EE_UPDATE) has risen since the housekeeping task's last
// pass. Waiting: a second save waits for the save lock behind one under way, and its task is
// ended before the lock comes free.
enum class StopAt { None, Asked, UnderWay, Stuck, Edge, Waiting };
StopAt g_stop_at = StopAt::None;

// The OS image's folder sync of the EE file, as a slow one (busy for its first calls) and as
// one that never ends.
int g_sync_busy_calls = 0;
int sync_busy() { return g_sync_busy_calls-- > 0 ? 1 : 0; }

volatile int32_t* mb() { return sim_mailbox().word; }

int32_t bits(float f) {
    int32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

int message_task(intptr_t) {
    tmr_bind_app();
    for (;;) tmr_message_cycle();
    return 0;
}

int save_task(intptr_t) {
    update_ee();
    return 0;
}

// The application's save request as the scheduler reads it on every tick.
void set_save_request(int32_t v) { *const_cast<int32_t*>(sched_pins.ee_update) = v; }

// Edge: a first rise of the request is taken by the housekeeping task (its save shows as the
// busy flag), the request falls and a pass takes that; then the tunable changes and the request
// rises again, and the stop comes before the next pass, 400 ms on.
void raise_request_between_passes(int cpu) {
    while (ttyStatus != 8) taskDelay(1);   // the housekeeping task has made its first pass
    set_save_request(1);
    while (_SYS_INFO_EE_BUSY == 0) taskDelay(1);
    while (_SYS_INFO_EE_BUSY == 1) taskDelay(1);
    set_save_request(0);
    taskDelay(90);   // 450 ms: the pass after the save has seen the request low
    if (cpu == 0) SendSysMessage(tmrcmd::kWriteReal, 0, bits(2.25f), 0);
    while (tmrSection.mr_r[0] != 2.25f) taskDelay(1);
    set_save_request(1);
    taskDelay(2);   // the scheduler has copied it
}

// Waiting: a save under way (its folder sync slow), the tunable changed after it took the
// values, and a second save waiting for the lock in a task the stop ends.
void save_behind_the_lock(int cpu) {
    if (cpu == 0) {
        SendSysMessage(tmrcmd::kWriteReal, 0, bits(1.75f), 0);
        SendSysMessage(tmrcmd::kSystem, tmrcmd::kSysSave, 0, 0);
    }
    while (ee_saves_open == 0) taskDelay(1);
    if (cpu == 0) SendSysMessage(tmrcmd::kWriteReal, 0, bits(2.25f), 0);
    while (tmrSection.mr_r[0] != 2.25f) taskDelay(1);
    const TASK_ID waiter = taskSpawn("red_link_save", 45, VX_FP_TASK, 8192, save_task, 0);
    while (ee_saves_open < 2) taskDelay(1);
    taskDelete(waiter);
}

int program(int cpu) {
    os_image_install(nullptr);
    mb()[kResult] = tRGStart();
    mb()[kNewApp] = new_application_flag;
    mb()[kGain] = bits(tmrSection.mr_r[0]);   // TUNES.GAIN.TUNE
    for (int k = 0; k < kNvValues; ++k) mb()[kNv + k] = bits(_NVlogBuffer[k]);   // as voted at start
    // The start-up does not create the message task yet: the test runs its body (past the
    // start-up semaphore, already released) as init_blks will.
    taskSpawn("get_tmr_message", 22, VX_FP_TASK, 8192, message_task, 0);
    mb()[kStarted] = 1;
    if (g_stop_at != StopAt::None) {
        // Under way: the stop comes while the file is still being synced (60 calls, some 300 ms:
        // a sleep lasts a tick at least).
        g_sync_busy_calls = g_stop_at == StopAt::Stuck ? INT32_MAX : 60;
        if (g_stop_at == StopAt::UnderWay || g_stop_at == StopAt::Stuck || g_stop_at == StopAt::Waiting)
            symAdd("is_directory_sync_ee_file_active", reinterpret_cast<void*>(&sync_busy));
        if (cpu == 0 && (g_stop_at == StopAt::Asked || g_stop_at == StopAt::UnderWay || g_stop_at == StopAt::Stuck)) {
            SendSysMessage(tmrcmd::kWriteReal, 0, bits(2.25f), 0);
            SendSysMessage(tmrcmd::kSystem, tmrcmd::kSysSave, 0, 0);
        }
        // Asked: the save message executed, the housekeeping task not yet at it (its first pass
        // comes 4.4 s after the start). Under way: the save has begun.
        if (g_stop_at == StopAt::Asked) {
            while (_QVCommandUpdateEE == 0) taskDelay(1);
        } else if (g_stop_at == StopAt::Edge) {
            raise_request_between_passes(cpu);
        } else if (g_stop_at == StopAt::Waiting) {
            save_behind_the_lock(cpu);
        } else {
            while (ee_saves_open == 0) taskDelay(1);
        }
        mb()[kEndDone] = 1;
        tRGEnd();
        for (int i = 0; i < os_image_log_count(); ++i)
            if (std::strstr(os_image_log(i).text, "save given up") != nullptr) mb()[kGivenUp] = 1;
        return 0;
    }
    if (g_write) {
        if (cpu == 0) {
            SendSysMessage(tmrcmd::kWriteReal, 0, bits(2.25f), 0);
            SendSysMessage(tmrcmd::kSystem, tmrcmd::kSysSave, 0, 0);
        }
        // Saved once the saved copy holds the value and no save is under way.
        while (!(_eeREAL[0] == 2.25f && _QVCommandUpdateEE == 0 && _SYS_INFO_EE_BUSY == 0 &&
                 ee_save_pending == 0)) {
            taskDelay(10);
            mb()[kDiag] = bits(tmrSection.mr_r[0]);
            mb()[kDiag + 1] = bits(_eeREAL[0]);
            mb()[kDiag + 2] = _QVCommandUpdateEE;
            mb()[kDiag + 3] = _SYS_INFO_EE_BUSY;
            mb()[kDiag + 4] = ee_save_pending;
            mb()[kDiag + 5] = TMR_CaseError[tmrerr::kReal];
            mb()[kDiag + 6] = TMR_CaseError[tmrerr::kSystem];
            mb()[kDiag + 7] = TMR_CaseError[tmrerr::kSends];
        }
        taskDelay(100);
        mb()[kSaved] = 1;
    }
    while (mb()[kGo] == 0) taskDelay(2);
    mb()[kEndDone] = 1;
    tRGEnd();
    return 0;
}

struct ChassisRun {
    // Its fixed ports on addresses no other chassis on the machine uses; the CPUs not present
    // in `present` are not started.
    explicit ChassisRun(const std::string& dir, const bool (&present)[3] = kAll)
        : cpus(program, {.run_dir = dir, .cpu_present = {present[0], present[1], present[2]}, .own_addresses = true}),
          on{present[0], present[1], present[2]} {
        ch->start();
    }
    // Mailbox word `word` set on every CPU present.
    bool wait_all(int word, uint64_t max_ns) {
        return cpus.run_until_each([&](int c) { return !on[c] || cpus.w(c)[word] != 0; }, max_ns);
    }
    void stop() {
        for (int c = 0; c < 3; ++c) ch->mailbox(c).word[kGo] = 1;
        wait_all(kEndDone, 10 * kSec);
        ch->wait_cpus_exit(10 * kSec);
    }
    int32_t w(int c, int word) { return cpus.w(c)[word]; }
    static constexpr bool kAll[3] = {true, true, true};
    ThreeCpus cpus;
    Chassis* ch = &cpus.ch;
    bool on[3];
};

std::vector<char> read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), {});
}

fs::path nv_path(const std::string& dir, int cpu) {
    return fs::path(dir) / std::string(1, static_cast<char>('A' + cpu)) / "HD1/Harvelin/Applications/PERSIST_FX.nlg";
}

// An NV log file: its write count and its values as the words the file holds.
struct NvFile {
    int32_t count = 0;
    std::vector<uint32_t> values;
};

void put32(std::string& out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>(v >> (24 - 8 * k));
}

void write_nv(const fs::path& p, const NvFile& f) {
    std::string b = "NVLog Variables Save File (Binary Format)\nApplication \"PERSIST_FX\" PLENK-generated x\n";
    put32(b, static_cast<uint32_t>(f.values.size()) - 1);
    put32(b, static_cast<uint32_t>(f.count));
    for (uint32_t v : f.values) put32(b, v);
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << b;
}

// The count and values of a file, after its two heading lines; an empty count of values when
// the file is not whole.
NvFile read_nv(const fs::path& p) {
    const std::vector<char> b = read_file(p);
    size_t at = 0;
    for (int line = 0; line < 2 && at < b.size(); ++at)
        if (b[at] == '\n') ++line;
    auto word = [&](size_t i) {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = (v << 8) | static_cast<uint8_t>(b[i + k]);
        return v;
    };
    NvFile f;
    if (at + 8 > b.size()) return f;
    const int32_t n = static_cast<int32_t>(word(at));
    f.count = static_cast<int32_t>(word(at + 4));
    if (n < 0 || at + 8 + 4 * static_cast<size_t>(n + 1) != b.size()) return f;
    for (int32_t i = 0; i <= n; ++i) f.values.push_back(word(at + 8 + 4 * static_cast<size_t>(i)));
    return f;
}

uint32_t fbits(float f) { return static_cast<uint32_t>(bits(f)); }

}  // namespace

TEST(PersistChassis, SavedTunableIsBackOnAllThreeAfterARestart) {
    char tmpl[] = "/tmp/persist_chassis_XXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    const char* cpus[3] = {"A", "B", "C"};
    {
        g_write = true;
        ChassisRun r(dir);
        ASSERT_TRUE(r.wait_all(kStarted, 30 * kSec));
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(r.w(c, kResult), 0) << c;
            EXPECT_EQ(r.w(c, kNewApp), 1) << c;   // a new build: defaults and a new file
            EXPECT_EQ(r.w(c, kGain), bits(1.5f)) << c;
        }
        const bool saved = r.wait_all(kSaved, 20 * kSec);
        for (int c = 0; c < 3 && !saved; ++c) {
            std::printf("cpu %d:", c);
            for (int k = 0; k < 8; ++k) std::printf(" %x", static_cast<unsigned>(r.w(c, kDiag + k)));
            std::printf("\n");
        }
        ASSERT_TRUE(saved);
        r.stop();
    }
    const auto a = read_file(fs::path(dir) / "A/HD1/Harvelin/Applications/PERSIST_FX.ee");
    ASSERT_EQ(a.size(), 420u);
    for (int c = 1; c < 3; ++c) {
        EXPECT_EQ(read_file(fs::path(dir) / cpus[c] / "HD1/Harvelin/Applications/PERSIST_FX.ee"), a) << c;
    }
    {
        g_write = false;
        ChassisRun r(dir);
        ASSERT_TRUE(r.wait_all(kStarted, 30 * kSec));
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(r.w(c, kResult), 0) << c;
            EXPECT_EQ(r.w(c, kNewApp), 0) << c;   // loaded from the file
            EXPECT_EQ(r.w(c, kGain), bits(2.25f)) << c;
        }
        r.stop();
    }
    fs::remove_all(dir);
}

// A save asked or under way when the application stops is written by the stop on every CPU:
// the next start loads it. Only a save that cannot end (the OS image's folder sync of the file
// never ends) is given up, said, and leaves no temporary file; the file keeps what it held.
TEST(PersistChassis, StopRightAfterASaveKeepsTheValue) {
    struct Case {
        const char* name;
        StopAt at;
        float loaded;
        int32_t said;
    };
    const Case cases[] = {
        {"save asked, not begun", StopAt::Asked, 2.25f, 0},
        {"save under way (a slow folder sync)", StopAt::UnderWay, 2.25f, 0},
        {"save that cannot end", StopAt::Stuck, 1.5f, 1},
        {"the application's save request risen since the last pass", StopAt::Edge, 2.25f, 0},
        {"a save waiting for the lock behind one under way", StopAt::Waiting, 2.25f, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        char tmpl[] = "/tmp/persist_stopsave_XXXXXX";
        const std::string dir = ::mkdtemp(tmpl);
        {
            g_write = false;
            g_stop_at = k.at;
            ChassisRun r(dir);
            ASSERT_TRUE(r.wait_all(kStarted, 30 * kSec));
            ASSERT_TRUE(r.wait_all(kEndDone, 30 * kSec));
            EXPECT_TRUE(r.ch->wait_cpus_exit(30 * kSec));
            for (int c = 0; c < 3; ++c) EXPECT_EQ(r.w(c, kGivenUp), k.said) << c;
            g_stop_at = StopAt::None;
        }
        for (int c = 0; c < 3; ++c) {
            const fs::path apps = fs::path(dir) / std::string(1, static_cast<char>('A' + c)) / "HD1/Harvelin/Applications";
            EXPECT_FALSE(fs::exists(apps / "PERSIST_FX.ee.tmp")) << c;
        }
        {
            ChassisRun r(dir);
            ASSERT_TRUE(r.wait_all(kStarted, 30 * kSec));
            for (int c = 0; c < 3; ++c) EXPECT_EQ(r.w(c, kGain), bits(k.loaded)) << c;
            r.stop();
        }
        fs::remove_all(dir);
    }
}

// Three CPUs start on three NV log files that differ: every value is voted whole (the value two
// files hold, else the middle of three; a value that is not finite, one past the end of a cut
// file, and the values of a CPU without a file take no part, nor does a CPU that is not
// running), the write count is the middle of the three, and the CPUs end with the same values in
// memory and in their files. With the voting of 16-bit halves the three run-hour totals of the
// first case gave 0x3ccfabce (91.26 s), a value no file held; with the values not given read as
// 0.0, two of them outvoted the one good file. The count of values is taken from the whole files
// alone: with the count voted among all three, two CPUs without a file left one value, and two
// cut files cut every file short.
TEST(PersistChassis, NvLogStartVoteTakesEachValueWhole) {
    const uint32_t nan = 0x7FC00000u, inf = 0x7F800000u;
    // A file: whole, absent, or cut after that many values (its n still says eleven).
    constexpr int kWhole = -1, kNoFile = -2;
    struct Case {
        const char* name;
        int32_t counts[3];
        uint32_t value5[3];   // value 5 (the first run-hour total) of A, B, C
        uint32_t value0[3];   // value 0 (the overspeed trip count)
        uint32_t want5, want0;
        int32_t want_count;
        int file[3] = {kWhole, kWhole, kWhole};
        bool present[3] = {true, true, true};   // a CPU not present keeps its file as it was
    };
    const float hours = 91.26f / 3600;
    const Case cases[] = {
        {"three run-hour totals: 60 s, 91 s, 121 s",
         {7, 7, 7}, {fbits(60.0f / 3600), fbits(91.0f / 3600), fbits(121.0f / 3600)}, {fbits(3), fbits(3), fbits(4)},
         fbits(91.0f / 3600), fbits(3), 7},
        {"three in another order: the largest on A",
         {7, 7, 7}, {fbits(121.0f / 3600), fbits(60.0f / 3600), fbits(91.0f / 3600)}, {fbits(2), fbits(5), fbits(9)},
         fbits(91.0f / 3600), fbits(5), 7},
        {"A and C agree, B differs in its high half",
         {7, 7, 7}, {fbits(2.0f), fbits(1.0e6f), fbits(2.0f)}, {fbits(1), fbits(1), fbits(1)}, fbits(2.0f), fbits(1), 7},
        {"A and B agree, only C differs", {7, 7, 7}, {fbits(2.0f), fbits(2.0f), fbits(7.0f)},
         {fbits(4), fbits(4), fbits(1)}, fbits(2.0f), fbits(4), 7},
        {"B and C agree, A's value not finite", {7, 7, 7}, {nan, fbits(5.25f), fbits(5.25f)},
         {fbits(1), fbits(1), fbits(1)}, fbits(5.25f), fbits(1), 7},
        {"A's value not finite, B and C differ: A's takes no part",
         {7, 7, 7}, {inf, fbits(10.0f), fbits(20.0f)}, {fbits(1), fbits(1), fbits(1)}, fbits(10.0f), fbits(1), 7},
        {"A NaN, B inf in both values: C's good file wins", {7, 7, 7}, {nan, inf, fbits(hours)},
         {nan, inf, fbits(3)}, fbits(hours), fbits(3), 7},
        {"A NaN in the run hours, B's file cut before them", {7, 7, 7}, {nan, fbits(1.0f), fbits(hours)},
         {fbits(3), fbits(3), fbits(3)}, fbits(hours), fbits(3), 7, {kWhole, 5, kWhole}},
        {"A NaN in the run hours, C without a file", {7, 7, 7}, {nan, fbits(hours), fbits(1.0f)},
         {fbits(3), fbits(3), fbits(3)}, fbits(hours), fbits(3), 7, {kWhole, kWhole, kNoFile}},
        {"A NaN in the run hours, C not running: its file takes no part", {7, 7, 7}, {nan, fbits(hours), fbits(1.0f)},
         {fbits(3), fbits(3), fbits(1.0f)}, fbits(hours), fbits(3), 7, {kWhole, kWhole, kWhole}, {true, true, false}},
        {"values agree, write counts 4, 9, 6", {4, 9, 6}, {fbits(8.0f), fbits(8.0f), fbits(8.0f)},
         {fbits(1), fbits(1), fbits(1)}, fbits(8.0f), fbits(1), 6},
        // The count of values too comes from the whole files alone: C's file keeps every value
        // (the write count is the middle of the three, a missing file counting 0).
        {"A and B without a file, C whole", {7, 7, 7}, {fbits(1.0f), fbits(1.0f), fbits(hours)},
         {fbits(1), fbits(1), fbits(3)}, fbits(hours), fbits(3), 1, {kNoFile, kNoFile, kWhole}},
        {"A without a file, B cut before the run hours, C whole", {7, 7, 7}, {fbits(1.0f), fbits(1.0f), fbits(hours)},
         {fbits(3), fbits(3), fbits(3)}, fbits(hours), fbits(3), 7, {kNoFile, 5, kWhole}},
        {"A and B cut at the same value, C whole", {7, 7, 7}, {fbits(1.0f), fbits(1.0f), fbits(hours)},
         {fbits(3), fbits(3), fbits(3)}, fbits(hours), fbits(3), 7, {5, 5, kWhole}},
        {"A cut in value 5, B in value 8, C whole", {7, 7, 7}, {fbits(1.0f), fbits(hours), fbits(hours)},
         {fbits(3), fbits(3), fbits(3)}, fbits(hours), fbits(3), 7, {5, 8, kWhole}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char tmpl[] = "/tmp/persist_nvvote_XXXXXX";
        const std::string dir = ::mkdtemp(tmpl);
        std::vector<uint32_t> held[3];   // the values each running CPU's file gives
        std::vector<char> before[3];
        for (int cpu = 0; cpu < 3; ++cpu) {
            NvFile f{c.counts[cpu], {}};
            for (int k = 0; k < kNvValues; ++k) f.values.push_back(fbits(0.5f + static_cast<float>(k)));
            f.values[0] = c.value0[cpu];
            f.values[5] = c.value5[cpu];
            if (c.file[cpu] == kNoFile) continue;
            write_nv(nv_path(dir, cpu), f);
            if (c.file[cpu] >= 0) {
                fs::resize_file(nv_path(dir, cpu), fs::file_size(nv_path(dir, cpu)) - 4 * (kNvValues - c.file[cpu]));
                f.values.resize(static_cast<size_t>(c.file[cpu]));
            }
            if (c.present[cpu]) held[cpu] = f.values;
            before[cpu] = read_file(nv_path(dir, cpu));
        }
        {
            g_write = false;
            ChassisRun r(dir, c.present);
            ASSERT_TRUE(r.wait_all(kStarted, 30 * kSec));
            for (int cpu = 0; cpu < 3; ++cpu) {
                if (!c.present[cpu]) continue;
                EXPECT_EQ(r.w(cpu, kResult), 0) << cpu;
                const uint32_t v0 = static_cast<uint32_t>(r.w(cpu, kNv));
                const uint32_t v5 = static_cast<uint32_t>(r.w(cpu, kNv + 5));
                EXPECT_EQ(v0, c.want0) << cpu << std::hex << " got 0x" << v0;
                EXPECT_EQ(v5, c.want5) << cpu << std::hex << " got 0x" << v5;
                // Whatever the rule: a value one of the files gave, and a finite one.
                for (int k = 0; k < kNvValues; ++k) {
                    const uint32_t v = static_cast<uint32_t>(r.w(cpu, kNv + k));
                    float f;
                    std::memcpy(&f, &v, 4);
                    EXPECT_TRUE(std::isfinite(f)) << k;
                    bool given = false;
                    for (const auto& h : held) given = given || (static_cast<size_t>(k) < h.size() && h[k] == v);
                    EXPECT_TRUE(given) << k << std::hex << " 0x" << v;
                }
            }
            r.stop();
        }
        // Every running CPU's file holds the voted values and count (those that differed were
        // written again); a CPU not running left its file alone.
        for (int cpu = 0; cpu < 3; ++cpu) {
            if (!c.present[cpu]) {
                EXPECT_EQ(read_file(nv_path(dir, cpu)), before[cpu]) << cpu;
                continue;
            }
            const NvFile f = read_nv(nv_path(dir, cpu));
            ASSERT_EQ(f.values.size(), static_cast<size_t>(kNvValues)) << cpu;
            EXPECT_EQ(f.values[0], c.want0) << cpu;
            EXPECT_EQ(f.values[5], c.want5) << cpu;
            EXPECT_EQ(f.values[10], fbits(10.5f)) << cpu;
            EXPECT_EQ(f.count, c.want_count) << cpu;
        }
        fs::remove_all(dir);
    }
}

// The rule for one value, also where the chassis cases cannot reach: a CPU outside the good
// mask and a value that is not finite take no part.
TEST(PersistChassis, NvLogValueVoteTable) {
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case {
        const char* name;
        float v[3];
        int good;
        float want;
    };
    const Case cases[] = {
        {"three different: the middle", {60.0f / 3600, 91.0f / 3600, 121.0f / 3600}, 7, 91.0f / 3600},
        {"three different, middle on C", {9.0f, 1.0f, 4.0f}, 7, 4.0f},
        {"two agree", {7.0f, 2.0e9f, 7.0f}, 7, 7.0f},
        {"B and C agree, A not finite", {nan, 3.5f, 3.5f}, 7, 3.5f},
        {"one not finite, two differ: the smaller", {10.0f, -inf, 20.0f}, 7, 10.0f},
        {"C not good: A and B differ, the smaller", {30.0f, 25.0f, 25.0f}, 3, 25.0f},
        {"C not good: C's agreement does not count", {30.0f, 25.0f, 30.0f}, 3, 25.0f},
        {"A alone", {12.0f, 0.0f, 0.0f}, 1, 12.0f},
        {"nothing finite", {nan, inf, nan}, 7, 0.0f},
    };
    for (const Case& c : cases) {
        const float got = nvlog_value_vote(c.v, c.good);
        EXPECT_EQ(fbits(got), fbits(c.want)) << c.name << ": " << got;
    }
}
