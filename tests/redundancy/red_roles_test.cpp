// Slot decode, system-controller settling, start-up outcomes without a working peer, and the
// master's supervision passes, on one simulated CPU A whose peer window reaches CPU B's board
// (the test plays the backup by writing CPU B's memory directly).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/appif/framework_start.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/hw_image.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/redundancy/red_link.h"
#include "runtime/redundancy/red_link_deps.h"
#include "runtime/redundancy/red_roles.h"
#include "runtime/redundancy/redundancy.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "tests/redundancy/red_fixture.h"

// What the module start gives the failover routine (not served here).
void key_broadcast(uint16_t) {}
void _RTN1SignalMFT() {}
IoModEntry init_mods[IO_MOD_ENTRIES];

namespace {

constexpr int kMe = 0;
constexpr int kPeer = 1;
constexpr uint32_t kMem = 0x80800000;
constexpr uint64_t kMs = 1'000'000;

HwImage* g_hw = nullptr;

uint32_t peer_word(uint32_t off) {
    return (uint32_t(hw_fpga_peek(*g_hw, kPeer, kMem + off)) << 16) | hw_fpga_peek(*g_hw, kPeer, kMem + off + 2);
}
void set_peer_word(uint32_t off, uint32_t v) {
    hw_fpga_poke(*g_hw, kPeer, kMem + off, uint16_t(v >> 16));
    hw_fpga_poke(*g_hw, kPeer, kMem + off + 2, uint16_t(v));
}
uint32_t own_word(uint32_t off) { return KZIO_fpgaRdUint32(kMem + off); }
void set_own_word(uint32_t off, uint32_t v) { KZIO_fpgaWrUint32(kMem + off, v); }

// This CPU's slot code and system-controller status (bits 1-0); HealthOkL follows the sync line.
void set_slot(uint16_t code) { hw_fpga_poke(*g_hw, kMe, 0x8080F014, code); }
void set_vme_state(uint16_t status, bool healthy) {
    hw_fpga_poke(*g_hw, kMe, 0x8080F010, status);
    hw_set_sync_line(*g_hw, kMe, healthy);
}

void reset_roles() {
    MasterCpuStatus = -1;
    TempBackupCpuStatus = -1;
    BackupCpuStatus = -1;
    BackupCpuBerStatus = 0;
    BackupCpuStatusEdge = 1;
    CpuSlotOffset = 0;
    StandByTestDelay = 0;
    BackupFailToSync = 0;
    RedTimeUpdateVal = 0x7526;
    OLC_SyncAlarm = 0;
    RedundantCpusExpected = 1;
    redResync = redUnloadId = 0;
    red_app = RedAppTables{};
}

void on_cpu(void (*body)()) {
    static void (*s_body)() = nullptr;
    s_body = body;
    red_on_cpu(kMe, [](HwImage& hw) {
        g_hw = &hw;
        reset_roles();
        s_body();
    });
}

// Whether a queued event or state ends with `full` (the ring keeps at most 79 characters).
bool has_event(const std::string& full) {
    const std::string text = full.substr(0, 79);
    const std::vector<std::string> ev = red_events();
    return std::any_of(ev.begin(), ev.end(), [&](const std::string& e) {
        return e.size() >= text.size() && e.compare(e.size() - text.size(), text.size(), text) == 0;
    });
}

// ---- slot decode ----

TEST(RedRoles, SlotCodeSetsSlotOffsetAndPeerWindow) {
    on_cpu([] {
        struct Case {
            uint16_t code;
            int32_t slot, offset;
            uint32_t base;
        };
        const Case cases[] = {{15, 1, 0, 0x8B000000}, {6, 14, 6, 0x8A000000}, {12, 14, 0, 0x8A000000},
                              {3, 7, 0, 0}};
        for (const Case& c : cases) {
            CpuSlot = 7;
            CpuSlotOffset = 0;
            VmeBase = 0;
            set_slot(c.code);
            set_vme_state(2, true);
            EXPECT_EQ(FindRedCpuSlot(), 0) << c.code;
            EXPECT_EQ(CpuSlot, c.slot) << c.code;
            EXPECT_EQ(CpuSlotOffset, c.offset) << c.code;
            EXPECT_EQ(VmeBase, c.base) << c.code;
            EXPECT_EQ(VmeState, 2) << c.code;
            EXPECT_EQ(own_word(redrole::kStatus), redrole::kNoMaster) << c.code;
        }
    });
}

int renew_marker(intptr_t) {
    for (;;) {
        KZIO_fpgaWrUint32(kMem + redrole::kMarker, redrole::kInService);
        KZOS_SleepMillisec(5);
    }
}

TEST(RedRoles, MarkerSeenOnceDecodesAgainAndARenewedOneJoins) {
    on_cpu([] {
        set_slot(12);
        set_own_word(redrole::kMarker, redrole::kInService);
        const uint64_t t0 = sim_now_ns();
        EXPECT_EQ(FindRedCpuSlot(), redrole::kDecodeAgain);
        EXPECT_GE(sim_now_ns() - t0, 500 * kMs);
        EXPECT_EQ(own_word(redrole::kMarker), 0u);
        // Next decode: no marker; the own status word says so.
        set_own_word(redrole::kStatus, 0);
        EXPECT_EQ(FindRedCpuSlot(), 0);
        EXPECT_EQ(own_word(redrole::kStatus), redrole::kNoMaster);
        // A master that renews its marker is joined.
        set_own_word(redrole::kStatus, 0);
        const TASK_ID t = taskSpawn("marker", 30, 0, 8192, renew_marker, 0);
        KZOS_SleepMillisec(20);
        EXPECT_EQ(FindRedCpuSlot(), redrole::kJoin);
        EXPECT_EQ(own_word(redrole::kStatus), 0u);
        taskDelete(t);
    });
}

// ---- start-up outcomes without a working peer ----

TEST(RedRoles, SysConInSlotOneWithASilentPeerReportsTheBackupMissing) {
    on_cpu([] {
        set_slot(15);
        set_vme_state(3, true);
        hw_set_board_absent(*g_hw, kPeer, true);
        CpuSlot = 1;
        VmeBase = hw::kPeerWindowB;
        BackupCpuBerStatus = 0;
        const uint64_t t0 = sim_now_ns();
        EXPECT_EQ(SetSysCon(0), redrole::kPeerMissing);
        EXPECT_LT(sim_now_ns() - t0, 200 * kMs);   // one attempt
        EXPECT_EQ(BackupCpuBerStatus, -1);
        EXPECT_EQ(TempBackupCpuStatus, -1);
        EXPECT_EQ(MasterCpuStatus, 1);

        reset_roles();
        uint32_t published = 0;
        pVirtVmeAddr = &published;
        EXPECT_EQ(InitRedundant(), 0);
        pVirtVmeAddr = nullptr;
        EXPECT_EQ(published, 0x80801000u);
        EXPECT_TRUE(has_event("CPU: SysCon  -  Status: ** Backup Missing **!"));
        EXPECT_EQ(VmeMasterController, 1);
        EXPECT_EQ(BackupCpuStatus, -1);
        EXPECT_NE(redResync, 0);
        EXPECT_NE(redUnloadId, 0);
        // The end of the start-up marks the master in service with the backup failed.
        EXPECT_EQ(own_word(redrole::kMarker), redrole::kInService);
        EXPECT_EQ(own_word(redrole::kStatus), redrole::kGiveUp);
    });
}

TEST(RedRoles, BackupSlotThatNeverSettlesBecomesControllerNotReady) {
    on_cpu([] {
        set_slot(12);
        set_vme_state(2, false);   // not SysCon, and the master's health line is down
        CpuSlot = 14;
        VmeBase = hw::kPeerWindowA;
        VmeMasterController = 0;
        EXPECT_EQ(SetSysCon(0), redrole::kNotFound);
        EXPECT_EQ(VmeMasterController, 1);
        reset_roles();
        const uint64_t t0 = sim_now_ns();
        EXPECT_EQ(InitRedundant(), 0);
        // 200 passes of 150 ms before the verdict.
        EXPECT_GE(sim_now_ns() - t0, 30'000 * kMs);
        EXPECT_TRUE(has_event("CPU: SysCon  -  Status: ** Backup not Ready **!"));
        EXPECT_EQ(MasterCpuStatus, 1);
        EXPECT_EQ(TempBackupCpuStatus, -1);
        EXPECT_EQ(BackupCpuStatus, -1);
        // Not SysCon in hardware: it gives the software role up again at the end.
        EXPECT_EQ(VmeMasterController, 0);
        EXPECT_TRUE(CsrShadowValue & 0x0100);
    });
}

TEST(RedRoles, BackupSlotWhosePeerIsSilentCarriesOnAloneAsSysCon) {
    on_cpu([] {
        set_slot(6);
        set_vme_state(3, true);
        hw_set_peer_windows(*g_hw, false);   // the master's board does not answer
        CpuSlot = 14;
        VmeBase = hw::kPeerWindowA;
        EXPECT_EQ(SetSysCon(0), redrole::kPeerMissing);
        EXPECT_EQ(VmeMasterController, 1);
        EXPECT_EQ(MasterCpuStatus, 1);
        EXPECT_EQ(BackupCpuBerStatus, -1);
    });
}

// A master that renews its marker until the backup asks to join, then dies: it records when
// the request came and when the backup's next slot decode cleared the marker.
uint64_t g_request_ns = 0;
uint64_t g_decode_again_ns = 0;
int dying_master(intptr_t) {
    while (KZIO_fpgaRdUint32(kMem + redrole::kCopyRequest) != redrole::kJoinRequest) {
        KZIO_fpgaWrUint32(kMem + redrole::kMarker, redrole::kInService);
        KZOS_SleepMillisec(5);
    }
    g_request_ns = sim_now_ns();
    // Its last marker stays until the backup's next slot decode clears it.
    while (KZIO_fpgaRdUint32(kMem + redrole::kMarker) != 0) KZOS_SleepMillisec(10);
    g_decode_again_ns = sim_now_ns();
    return 0;
}

TEST(RedRoles, JoiningBackupWhoseMasterDiesGivesUpAfterAboutTwentySecondsAndDecodesAgain) {
    on_cpu([] {
        set_slot(12);
        set_vme_state(2, true);
        g_request_ns = g_decode_again_ns = 0;
        taskSpawn("master", 30, 0, 8192, dying_master, 0);
        EXPECT_EQ(InitRedundant(), 0);
        ASSERT_NE(g_request_ns, 0u);
        ASSERT_NE(g_decode_again_ns, 0u);
        const uint64_t waited = g_decode_again_ns - g_request_ns;
        // 202 reads 100 ms apart, then the start-up's own 1 s pause and the local memory test.
        EXPECT_GE(waited, 20'200 * kMs);
        EXPECT_LT(waited, 23'000 * kMs);
        EXPECT_EQ(IAmAPickupCPU, 1);
        // Second round: no master marker, so it searches as a backup and finds none.
        EXPECT_TRUE(has_event("Status: Expected Master (Slot 1) is not Available"));
        EXPECT_EQ(MasterCpuStatus, 1);
        EXPECT_EQ(VmeMasterController, 0);   // the hardware still says not SysCon
        EXPECT_EQ(BackupCpuStatus, -1);
    });
}

// ---- supervision passes of the master ----

void as_supervising_master() {
    CpuSlot = 1;
    VmeBase = hw::kPeerWindowB;
    VmeMasterController = 1;
    VmeState = 3;
    ApplicationRunning = 1;
    BackupCpuStatus = -1;
    BackupCpuBerStatus = 0;
    TempBackupCpuStatus = 0;
}

TEST(RedRoles, HeartbeatChangingOnMoreThanHundredPassesAcceptsTheBackup) {
    on_cpu([] {
        as_supervising_master();
        RedResyncCounters c;
        for (uint32_t beat = 1; beat <= 101; ++beat) {
            set_peer_word(redrole::kHeartbeat, beat);
            RedResyncPass(c);
            // An unchanged read between two changes neither accepts nor resets.
            RedResyncPass(c);
        }
        EXPECT_EQ(BackupCpuStatus, -1);
        EXPECT_EQ(TempBackupCpuStatus, 0);
        set_peer_word(redrole::kHeartbeat, 102);
        RedResyncPass(c);
        EXPECT_EQ(BackupCpuStatus, 0);
        EXPECT_EQ(TempBackupCpuStatus, redrole::kReported);
        EXPECT_EQ(RedTimeUpdateVal, 29990);
        // The fault-line reset also goes over the ring to the backup.
        EXPECT_EQ(peer_word(redq::kMHead), 1u);
        EXPECT_EQ(peer_word(redq::kMSlots), redcmd::kCsrReset);
        // From now on the pass keeps the master's marker alive in the backup.
        set_peer_word(redrole::kMarker, 0);
        RedResyncPass(c);
        EXPECT_EQ(peer_word(redrole::kMarker), redrole::kInService);
        EXPECT_TRUE(CsrShadowValue & 0x0200);   // APPCOMPAT with an accepted backup
        // An accepted backup is left alone by the supervision.
        EXPECT_EQ(TempBackupCpuStatus, redrole::kReported);
    });
}

TEST(RedRoles, SilentBackupIsCountedAlarmedAndTheRingsCleared) {
    on_cpu([] {
        as_supervising_master();
        symAdd("KZLogOLCMsg", &g_hw);
        set_peer_word(redrole::kHeartbeat, 7);
        set_peer_word(redrole::kTuneFailure, 0x800);
        set_own_word(redq::kBHead, 5);
        set_own_word(redq::kMSlots + 16, 0x9000);
        RedResyncCounters c;
        RedResyncPass(c);   // the first read is a change
        for (int pass = 0; pass <= redrole::kSilentPasses; ++pass) RedResyncPass(c);
        EXPECT_EQ(TempBackupCpuStatus, 0);
        EXPECT_EQ(BackupFailToSync, 0);
        RedResyncPass(c);
        EXPECT_EQ(TempBackupCpuStatus, redrole::kReported);
        EXPECT_EQ(BackupFailToSync, 1);
        EXPECT_EQ(OLC_SyncAlarm, 0x800u);
        EXPECT_TRUE(has_event("CPU: SysCon  - Backup FAIL - did not report within 30 Seconds"));
        EXPECT_TRUE(has_event("CPU: SysCon  -  Status: Backup CPU failed to sync, check Backup for additional information"));
        EXPECT_EQ(own_word(redq::kBHead), 5u);
        // Next pass: the rings are cleared and the master waits for a copy request.
        RedResyncPass(c);
        EXPECT_EQ(TempBackupCpuStatus, -1);
        EXPECT_EQ(own_word(redq::kBHead), 0u);
        EXPECT_EQ(own_word(redq::kMSlots + 16), 0u);
        EXPECT_EQ(BackupCpuStatus, -1);
    });
}

TEST(RedRoles, TwoFailedStandbyTestsInARowDropTheBackupOneDoesNot) {
    on_cpu([] {
        as_supervising_master();
        BackupCpuStatus = 0;
        TempBackupCpuStatus = redrole::kReported;
        // The standby-logic read cycles to the backup fail; nothing else does.
        hw_add_vme_fault(*g_hw, kMe, hw::kPeerWindowB + 0x555555, hw::kPeerWindowB + 0x555555, kVmeFaultFail);
        RedResyncCounters c;
        auto run_until_test = [&] {
            for (int pass = 0; pass < 402; ++pass) {
                EXPECT_EQ(c.standby_failures, 0) << pass;
                RedResyncPass(c);
                if (StandByTestDelay == 0) return pass;
            }
            return -1;
        };
        EXPECT_EQ(run_until_test(), 401);   // every 402 passes
        EXPECT_EQ(BackupCpuStatus, 0);
        EXPECT_EQ(c.standby_failures, 1);
        // A good test in between resets the count.
        hw_clear_vme_faults(*g_hw, kMe);
        StandByTestDelay = 401;
        RedResyncPass(c);
        EXPECT_EQ(c.standby_failures, 0);
        hw_add_vme_fault(*g_hw, kMe, hw::kPeerWindowB + 0x555555, hw::kPeerWindowB + 0x555555, kVmeFaultFail);
        StandByTestDelay = 401;
        RedResyncPass(c);
        EXPECT_EQ(BackupCpuStatus, 0);
        EXPECT_FALSE(has_event("CPU: SysCon  -  Status: Backup failed Diagnostic -- R2"));
        StandByTestDelay = 401;
        RedResyncPass(c);
        EXPECT_EQ(BackupCpuStatus, -1);
        EXPECT_TRUE(has_event("CPU: SysCon  -  Status: Backup failed Diagnostic -- R2"));
    });
}

TEST(RedRoles, BackupClosesTheServiceProtocolOnceWhenItFalls) {
    on_cpu([] {
        VmeMasterController = 0;
        VmeBase = hw::kPeerWindowA;
        ApplicationRunning = 1;
        BackupCpuStatus = 0;
        RedResyncCounters c;
        RedResyncPass(c);
        EXPECT_EQ(BackupCpuStatusEdge, 0);
        BackupCpuStatus = -1;
        RedResyncPass(c);
        EXPECT_EQ(BackupCpuStatusEdge, 1);
        EXPECT_FALSE(CsrShadowValue & 0x0200);
    });
}

}  // namespace
