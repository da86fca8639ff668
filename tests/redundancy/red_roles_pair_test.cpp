// The paired start-up of a dual-CPU chassis: CPU A in the master slot (SysCon) and CPU B in the
// backup slot start together, find each other, test the failover, copy and supervise; then the
// backup restarts and joins the running master through its copy request. The test moves the
// system-controller role between the boards when one asks for a failover (CSR bit 12), as the
// chassis's standby logic does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/appif/framework_start.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/hw_image.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/redundancy/red_link.h"
#include "runtime/redundancy/red_roles.h"
#include "runtime/redundancy/redundancy.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"

void key_broadcast(uint16_t) {}
void _RTN1SignalMFT() {}
IoModEntry init_mods[IO_MOD_ENTRIES];

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;
constexpr uint32_t kMem = 0x80800000;

// Mailbox words.
enum : int { kStarts, kDone, kResult, kController, kMaster, kBackup, kTemp, kPickup, kFailoverTest, kFailToSync, kAlarm, kLast };

// Set before the chassis forks its CPUs: the backup's tunable 0 is out of its range.
bool g_backup_out_of_range = false;

int32_t g_i[8];
float g_r[8];
int g_symbol = 0;

// The last state or event queued, into the mailbox text.
void publish_last_event() {
    if (HeadEvent == TailEvent) return;
    const AppEventRecord& e = EventSharedMem[(HeadEvent + APP_EVENT_RING - 1) % APP_EVENT_RING];
    std::snprintf(const_cast<char*>(sim_mailbox().text), sizeof sim_mailbox().text, "%s", e.text);
}

int program(int cpu) {
    volatile int32_t* mb = sim_mailbox().word;
    const bool master = cpu == 0;
    // Board switches: the master slot reads code 15 and SysCon, the backup slot 12 and not.
    hw_fpga_poke(sim_hw(), cpu, 0x8080F014, master ? 15 : 12);
    hw_fpga_poke(sim_hw(), cpu, 0x8080F010, master ? 3 : 2);
    RedundantCpusExpected = 1;
    ApplicationRunning = 1;
    symAdd("KZLogOLCMsg", &g_symbol);
    AppEventMonitorInit();
    tmr_app = TmrAppTables{};
    if (master)
        for (int k = 0; k < 8; ++k) g_i[k] = 100 + k;
    tmr_app.mr_i = g_i;
    tmr_app.num_mr_i = 8;
    tmr_app.mr_r = g_r;
    tmr_app.num_mr_r = 8;
    red_app = RedAppTables{};
    red_app.gen_version = "1.01-2";
    red_app.gen_date = "2026-11-30";
    red_app.build_date = "Tue Dec 15 10:00:00 2026";
    static const tune_entry_real tune[1] = {{&g_r[0], 1.0f, 2.0f}};
    if (!master && g_backup_out_of_range) {
        red_app.an_tune = tune;
        red_app.num_an_tune = 1;
    }
    mb[kStarts] = mb[kStarts] + 1;
    mb[kDone] = 0;
    mb[kResult] = InitRedundant();
    publish_last_event();
    mb[kPickup] = IAmAPickupCPU;
    mb[kFailoverTest] = DiagnosticTest[1];
    mb[kDone] = 1;
    // The backup side's platform keeps its heartbeat word changing while it runs (a backup that
    // failed its start-up stays silent).
    for (uint32_t beat = 1;; ++beat) {
        if (!master && mb[kResult] == 0) KZIO_fpgaWrUint32(kMem + redrole::kHeartbeat, beat);
        mb[kFailToSync] = BackupFailToSync;
        mb[kAlarm] = static_cast<int32_t>(OLC_SyncAlarm);
        mb[kController] = VmeMasterController;
        mb[kMaster] = MasterCpuStatus;
        mb[kBackup] = BackupCpuStatus;
        mb[kTemp] = TempBackupCpuStatus;
        KZOS_SleepMillisec(5);
    }
    return 0;
}

struct Pair {
    Chassis ch;
    bool asked[2] = {false, false};
    bool standby = true;   // false: failover requests are not served
    explicit Pair(bool with_standby = true, bool out_of_range = false)
        : ch(config(out_of_range)), standby(with_standby) {
        hw_set_peer_windows(ch.hw(), true);
        ch.start();
    }
    static ChassisConfig config(bool out_of_range) {
        g_backup_out_of_range = out_of_range;
        ChassisConfig cfg;
        cfg.program = program;
        cfg.cpu_present[2] = false;
        return cfg;
    }
    volatile int32_t* w(int c) { return ch.mailbox(c).word; }
    std::string text(int c) { return std::string(const_cast<const char*>(ch.mailbox(c).text)); }
    uint32_t word(int c, uint32_t off) {
        return (uint32_t(hw_fpga_peek(ch.hw(), c, kMem + off)) << 16) | hw_fpga_peek(ch.hw(), c, kMem + off + 2);
    }
    uint16_t csr(int c) { return hw_fpga_peek(ch.hw(), c, 0x8080F020); }
    // A failover request of the SysCon board hands the role to the other board.
    void standby_logic() {
        if (!standby) return;
        for (int c = 0; c < 2; ++c) {
            const bool asks = (csr(c) & 0x1000) != 0;
            const uint16_t state = hw_fpga_peek(ch.hw(), c, 0x8080F010);
            if (asks && !asked[c] && (state & 3) == 3) {
                hw_fpga_poke(ch.hw(), c, 0x8080F010, uint16_t((state & ~3u) | 2u));
                const uint16_t other = hw_fpga_peek(ch.hw(), 1 - c, 0x8080F010);
                hw_fpga_poke(ch.hw(), 1 - c, 0x8080F010, uint16_t((other & ~3u) | 3u));
            }
            asked[c] = asks;
        }
    }
    template <class Pred>
    bool run_until(Pred pred, uint64_t max_ns) {
        return ch.run_until([&] {
            standby_logic();
            return pred();
        }, max_ns);
    }
    // The backup restarts. While its board is reset the master's cycles to it fail, which
    // drops it; once the board answers again the master clears the rings and waits for the
    // copy request of the restarted backup.
    void restart_backup() {
        hw_set_board_absent(ch.hw(), 1, true);
        ch.kill_cpu_process(1);
        ASSERT_TRUE(run_until([&] { return w(0)[kBackup] == -1; }, 10 * kSec));
        hw_set_board_absent(ch.hw(), 1, false);
        ASSERT_TRUE(run_until([&] { return w(0)[kTemp] == -1; }, 1 * kSec));
        ch.restart_cpu(1);
        ASSERT_TRUE(run_until([&] { return w(1)[kStarts] == 2 && w(1)[kDone] == 1; }, 60 * kSec));
    }
};

TEST(RedRolesPair, PairedStartAcceptsTheBackupAndARestartedBackupJoinsByItsCopyRequest) {
    Pair p;
    ASSERT_TRUE(p.run_until([&] { return p.w(0)[kDone] == 1 && p.w(1)[kDone] == 1; }, 120 * kSec));
    EXPECT_EQ(p.text(0), "CPU: SysCon  -  Status: Backup OK");
    EXPECT_EQ(p.w(0)[kFailoverTest], 1);
    EXPECT_EQ(p.text(1), "CPU: Backup  -  Status: OK");
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(p.w(c)[kResult], 0) << c;
        EXPECT_EQ(p.w(c)[kPickup], 0) << c;
    }
    p.run_until([] { return false; }, 50 * kMs);
    EXPECT_EQ(p.w(0)[kController], 1);
    EXPECT_EQ(p.w(0)[kMaster], 1);
    EXPECT_EQ(p.w(0)[kBackup], 0);
    EXPECT_EQ(p.w(1)[kController], 0);
    EXPECT_EQ(p.w(1)[kMaster], 0);
    EXPECT_EQ(p.w(1)[kBackup], 0);
    // The master's marker is in service in both memories, and so are the status words.
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(p.word(c, redrole::kMarker), redrole::kInService) << c;
        EXPECT_EQ(p.word(c, redrole::kStatus), redrole::kInService) << c;
    }
    // The backup's fault line is clear, the master reports a compatible backup.
    EXPECT_EQ(p.csr(1) & 0x0100, 0);
    EXPECT_NE(p.csr(0) & 0x0200, 0);

    // The backup restarts and joins.
    p.restart_backup();
    EXPECT_EQ(p.w(1)[kResult], 0);
    EXPECT_EQ(p.w(1)[kPickup], 1);   // it found the running master's marker
    EXPECT_EQ(p.text(1), "CPU: Backup  -  Status: OK");
    // Accepted once its heartbeat has changed on more than 100 passes.
    ASSERT_TRUE(p.run_until([&] { return p.w(0)[kBackup] == 0; }, 30 * kSec));
    EXPECT_EQ(p.w(0)[kTemp], redrole::kReported);
    EXPECT_EQ(p.word(1, redrole::kAccepted), static_cast<uint32_t>(redrole::kJoin));
    // The acceptance reaches the backup over the ring and clears the fault line it set while
    // joining.
    ASSERT_TRUE(p.run_until([&] { return (p.csr(1) & 0x0100) == 0; }, 2 * kSec));
    EXPECT_EQ(p.w(1)[kController], 0);
    EXPECT_EQ(p.w(1)[kBackup], 0);
}

TEST(RedRolesPair, FailoverThatNeverMovesTheRoleReportsTheBackupDiagnosticFail) {
    Pair p(false);
    ASSERT_TRUE(p.run_until([&] { return p.w(0)[kDone] == 1 && p.w(1)[kDone] == 1; }, 120 * kSec));
    // The copy still took place: the backup is loaded but the failover test failed.
    EXPECT_EQ(p.text(0), "CPU: SysCon  -  Status: ** Backup Diagnostic Fail **!");
    EXPECT_EQ(p.w(0)[kFailoverTest], -2);   // the role never left the master
    EXPECT_EQ(p.text(1), "CPU: Backup  -  Status: OK");
    p.run_until([] { return false; }, 50 * kMs);
    EXPECT_EQ(p.w(0)[kBackup], 0);
    EXPECT_EQ(p.w(0)[kController], 1);
}

TEST(RedRolesPair, JoinedBackupWithATunableOutOfRangeStaysSilentAndIsCountedAfterThirtySeconds) {
    Pair p(true, true);
    ASSERT_TRUE(p.run_until([&] { return p.w(0)[kDone] == 1 && p.w(1)[kDone] == 1; }, 120 * kSec));
    ASSERT_EQ(p.text(0), "CPU: SysCon  -  Status: Backup OK");
    p.restart_backup();
    EXPECT_EQ(p.w(1)[kResult], -1);
    EXPECT_EQ(p.text(1), "CPU: Backup  - Status: ** Not Compatible **!");
    EXPECT_EQ(p.word(1, redrole::kTuneFailure), 0x400u);
    const uint64_t joined = p.ch.now_ns();
    ASSERT_TRUE(p.run_until([&] { return p.w(0)[kFailToSync] == 1; }, 40 * kSec));
    EXPECT_GE(p.ch.now_ns() - joined, 29 * kSec);
    EXPECT_EQ(p.w(0)[kAlarm] & 0x400, 0x400);
    EXPECT_EQ(p.w(0)[kBackup], -1);
    // The master goes back to waiting for the next copy request.
    ASSERT_TRUE(p.run_until([&] { return p.w(0)[kTemp] == -1; }, 1 * kSec));
}

}  // namespace
