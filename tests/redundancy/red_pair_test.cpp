// Two CPU processes of a dual-CPU chassis, each reaching the other's FPGA memory through its
// peer window at VmeBase: the master (CPU A) and the backup (CPU B) publish their records, run
// the compatibility protocol side by side and then the memory copy, in virtual time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/platform/app_event.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/hw_image.h"
#include "runtime/platform/kernel.h"
#include "runtime/redundancy/red_link.h"
#include "runtime/redundancy/redundancy.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

// Word numbers in each CPU's mailbox. The test sets kGo; the CPU program fills in the results and
// sets kDone last.
enum : int { kLoaded, kGo, kVerdict, kMatch, kAlarm, kCopying, kCopy, kSum, kDone, kMessages, kLast };

enum class Scenario { SameBuild, OtherBuildNoPermissive, Copy20000 };
Scenario g_scenario = Scenario::SameBuild;   // set before the chassis forks its CPUs

constexpr int kReals = 20000;
constexpr int kInts = 37;
constexpr int kTimers = 450;
// Each CPU process has its own copy of these pools after the fork, so the backup can get the
// master's values only through the memory copy.
float g_r[kReals];
int32_t g_i[kInts];
int32_t g_b[5];
TimerValue g_t[kTimers];
int g_symbol = 0;

// Order matters in this sum: the words 1, 2 give 33 but 2, 1 give 63, so swapped values show up
// too. Reals are taken as bit patterns, and the unsigned arithmetic may wrap.
int32_t pool_sum() {
    uint32_t s = 0;
    const uint32_t* r = reinterpret_cast<const uint32_t*>(g_r);
    for (int k = 0; k < kReals; ++k) s = s * 31u + r[k];
    for (int32_t v : g_i) s = s * 31u + static_cast<uint32_t>(v);
    for (int32_t v : g_b) s = s * 31u + static_cast<uint32_t>(v);
    for (const TimerValue& t : g_t) s = (s * 31u + static_cast<uint32_t>(t.seconds)) * 7u + static_cast<uint32_t>(t.microseconds);
    return static_cast<int32_t>(s);
}

// Runs in both CPU processes, with CPU 0 as master: publish the records, wait for go, judge
// compatibility, copy the pools, then exchange messages. A refused verdict skips the copy, and a
// failed copy skips the messages.
int program(int cpu) {
    volatile int32_t* mb = sim_mailbox().word;
    const bool master = cpu == 0;
    // Both processes hold 1 during the protocol and the copy; the backup changes to 0 only before
    // the messages, where the value decides which ring it sends on.
    VmeMasterController = 1;
    VmeBase = master ? hw::kPeerWindowB : hw::kPeerWindowA;
    VmeState = master ? 3 : 0;
    CpuSlot = master ? 1 : 14;
    RedundantCpusExpected = 1;
    BackupCpuStatus = 0;
    symAdd("KZLogOLCMsg", &g_symbol);
    AppEventMonitorInit();
    // The short pool is enough for the other scenarios; the long one keeps the copy busy long
    // enough to be interrupted.
    const int n_reals = g_scenario == Scenario::Copy20000 ? kReals : 1000;
    // Only the master fills its pools. The backup's start at zero, so equal sums later show that
    // the values came across.
    if (master) {
        // Reals beyond n_reals are not in the table and so not copied, but pool_sum() still reads
        // them; they stay zero to keep both sums equal.
        for (int k = 0; k < kReals; ++k) g_r[k] = k < n_reals ? 0.5f * static_cast<float>(k) : 0.0f;
        for (int k = 0; k < kInts; ++k) g_i[k] = -k;
        for (int k = 0; k < 5; ++k) g_b[k] = k & 1;
        for (int k = 0; k < kTimers; ++k) g_t[k] = {k, 999 - k};
    }
    tmr_app = TmrAppTables{};
    tmr_app.mr_r = g_r;
    tmr_app.num_mr_r = n_reals;
    tmr_app.mr_i = g_i;
    tmr_app.num_mr_i = kInts;
    tmr_app.mr_b = g_b;
    tmr_app.num_mr_b = 5;
    tmr_app.mr_t = g_t;
    tmr_app.num_mr_t = kTimers;
    red_app = RedAppTables{};
    red_app.gen_version = "1.01-2";
    red_app.gen_date = "2026-11-30";
    red_app.build_date = !master && g_scenario == Scenario::OtherBuildNoPermissive ? "Mon Dec 14 09:00:00 2026"
                                                                                 : "Tue Dec 15 10:00:00 2026";
    // The record has to be published before kLoaded is set, because the test releases both CPUs
    // only when both flags are up and each then judges the other's record.
    LoadCompatableData();
    mb[kLoaded] = 1;
    while (mb[kGo] == 0) taskDelay(1);

    mb[kVerdict] = IsCompatable();
    mb[kMatch] = CurrentAppsMatch;
    mb[kAlarm] = static_cast<int32_t>(OLC_SyncAlarm);
    if (HeadEvent != TailEvent) {
        // HeadEvent is the next free entry, so the newest event lies one before it. Adding the
        // ring size first makes a head of 0 lead to the last entry.
        const AppEventRecord& e = EventSharedMem[(HeadEvent + APP_EVENT_RING - 1) % APP_EVENT_RING];
        std::snprintf(const_cast<char*>(sim_mailbox().text), sizeof sim_mailbox().text, "%s", e.text);
    }
    if (mb[kVerdict] == 0) {
        // Set just before the copy so that the test can time a freeze within it; it stays 0 when
        // the verdict refuses.
        mb[kCopying] = 1;
        mb[kCopy] = master ? RedMemoryUpdateMaster() : RedMemoryUpdateNew();
        // Taken before the messages below change g_i[3].
        mb[kSum] = pool_sum();
    }
    // After a good copy each side sends the other two messages and executes what it receives.
    if (mb[kVerdict] == 0 && mb[kCopy] == 0) {
        VmeMasterController = master ? 1 : 0;
        // A store followed by an increment: the master ends with 4321 + 1 = 4322 and the backup
        // with 1234 + 1 = 1235, which also needs them executed in this order.
        SendRedMessage(0x9000, 3, master ? 1234 : 4321, 0);
        SendRedMessage(0x2201, 3, 0, 0);
        const int32_t want = master ? 4322 : 1235;
        // Polls for at most 200 ticks. If nothing arrives, g_i[3] still holds the -3 from the copy
        // and the test sees that.
        for (int pass = 0; pass < 200 && g_i[3] != want; ++pass) {
            taskDelay(1);
            if (master) CheckRedMessagePrimary();
            else CheckRedMessageBackup();
        }
        mb[kMessages] = g_i[3];
    }
    mb[kDone] = 1;
    return 0;
}

struct Pair {
    Chassis ch;
    // config() runs before the chassis is built, so the scenario is in place when start() creates
    // the CPU processes.
    explicit Pair(Scenario s) : ch(config(s)) {
        hw_set_peer_windows(ch.hw(), true);
        ch.start();
    }
    static ChassisConfig config(Scenario s) {
        g_scenario = s;
        ChassisConfig cfg;
        cfg.program = program;
        cfg.cpu_present[2] = false;
        return cfg;
    }
    volatile int32_t* w(int c) { return ch.mailbox(c).word; }
    std::string text(int c) { return std::string(const_cast<const char*>(ch.mailbox(c).text)); }
    // Waits until both records are published, then releases both CPUs, so that neither judges a
    // record the other has yet to write.
    void go() {
        ASSERT_TRUE(ch.run_until([&] { return w(0)[kLoaded] == 1 && w(1)[kLoaded] == 1; }, 5 * kSec));
        w(0)[kGo] = 1;
        w(1)[kGo] = 1;
    }
};

TEST(RedPair, SameBuildIsCompatibleOnBothAndTheBackupGetsTheMastersPools) {
    Pair p(Scenario::SameBuild);
    p.go();
    ASSERT_TRUE(p.ch.run_until([&] { return p.w(0)[kDone] == 1 && p.w(1)[kDone] == 1; }, 60 * kSec));
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(p.w(c)[kVerdict], 0) << c;
        EXPECT_EQ(p.w(c)[kMatch], 1) << c;
        EXPECT_EQ(p.w(c)[kCopy], 0) << c;
    }
    EXPECT_EQ(p.text(0), "CPU: SysCon - Backup Application running - REVISION 0");
    // Pools full of zeros give a sum of 0, so this rules out two empty pools passing as equal.
    EXPECT_NE(p.w(0)[kSum], 0);
    EXPECT_EQ(p.w(1)[kSum], p.w(0)[kSum]);
    // The rings carry messages both ways over the peer windows.
    EXPECT_EQ(p.w(0)[kMessages], 4322);
    EXPECT_EQ(p.w(1)[kMessages], 1235);
}

TEST(RedPair, OtherBuildWithoutThePermissiveIsRefusedOnBoth) {
    Pair p(Scenario::OtherBuildNoPermissive);
    p.go();
    ASSERT_TRUE(p.ch.run_until([&] { return p.w(0)[kDone] == 1 && p.w(1)[kDone] == 1; }, 60 * kSec));
    EXPECT_EQ(p.w(0)[kVerdict], -1);
    EXPECT_EQ(p.w(1)[kVerdict], -1);
    EXPECT_EQ(p.w(0)[kAlarm], 0x08);
    EXPECT_EQ(p.text(0), "CPU: SysCon  -  OLC not allowed, DYX permissive not set");
    EXPECT_EQ(p.text(1), "CPU: Backup  -  DYX permissive is not enabled");
    // A refusal must also keep both sides from starting the copy.
    EXPECT_EQ(p.w(0)[kCopying], 0);
    EXPECT_EQ(p.w(1)[kCopying], 0);
}

TEST(RedPair, BackupThatStopsAcknowledgingMidCopyFailsTheMasterAfterFiveSeconds) {
    Pair p(Scenario::Copy20000);
    p.go();
    // The master starts copying after its 2 s verdict pause; stop the backup a little later.
    ASSERT_TRUE(p.ch.run_until([&] { return p.w(0)[kCopying] == 1; }, 30 * kSec));
    // Lets the copy get under way, so that the freeze hits it in the middle and not before its
    // first acknowledgement.
    p.ch.run_for_ns(20 * kMs);
    p.ch.freeze_cpu(1, true);
    const uint64_t frozen = p.ch.now_ns();
    ASSERT_TRUE(p.ch.run_until([&] { return p.w(0)[kDone] == 1; }, 30 * kSec));
    const uint64_t waited = p.ch.now_ns() - frozen;
    EXPECT_EQ(p.w(0)[kCopy], kRedCopyFailed);
    // The time counts from the freeze, and the master must give up between five and six seconds
    // after it.
    EXPECT_GE(waited, 5 * kSec);
    EXPECT_LT(waited, 6 * kSec);
    EXPECT_EQ(p.w(1)[kDone], 0);
}

}  // namespace
