// Roles of the two CPUs of the dual-CPU configuration: the slot and system-controller decode,
// the peer search of the master and the backup, the paired start-up, and the supervision task
// that watches the backup's heartbeat, serves the rings and tests the standby logic.
//
// Every step reads the role word (VmeMasterController) afresh: the failover interrupt may
// change it between any two steps.
#include "runtime/redundancy/red_roles.h"

#include <cstdio>

#include "runtime/appif/framework_start.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kzos.h"
#include "runtime/redundancy/red_link.h"
#include "runtime/redundancy/red_link_deps.h"
#include "runtime/redundancy/redundancy.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"

namespace {

using namespace redrole;

// The low four bits hold the slot code that FindRedCpuSlot decodes; standby_test takes the chassis
// switch from bits 4 to 6.
constexpr uint32_t kSlotRegister = 0x8080F014;
// The low two bits are compared with kSysCon and kNotSysCon, and bit 0x20 is the health flag
// SetSysCon reads.
constexpr uint32_t kVmeStateRegister = 0x8080F010;
constexpr uint16_t kHealthOkL = 0x20;
constexpr int32_t kSysCon = 3;
constexpr int32_t kNotSysCon = 2;
constexpr int32_t kCopyFailed = 0xA002;
constexpr int32_t kTimeUpdateReady = 29990;

// Texts of the start-up outcomes.
constexpr const char* kBackupOk = "CPU: SysCon  -  Status: Backup OK";
constexpr const char* kBackupMissing = "CPU: SysCon  -  Status: ** Backup Missing **!";
constexpr const char* kBackupNotReady = "CPU: SysCon  -  Status: ** Backup not Ready **!";
constexpr const char* kBackupNotCompatible = "CPU: SysCon  -  Status: ** Backup not Compatible **!";
constexpr const char* kBackupDiagFail = "CPU: SysCon  -  Status: ** Backup Diagnostic Fail **!";
constexpr const char* kBackupNotAvailable = "CPU: SysCon  -  Status: ** Backup not available **!";
constexpr const char* kSelfOk = "CPU: Backup  -  Status: OK";
constexpr const char* kSelfNotCompatible = "CPU: Backup  -  Status: ** Not Compatible **!";
constexpr const char* kJoinedNotCompatible = "CPU: Backup  - Status: ** Not Compatible **!";

// Both CPUs use the same offsets, so what one writes with peer_wr the other finds with own_rd. The
// start-up handshakes below depend on this pairing.
uint32_t own_rd(uint32_t off) { return KZIO_fpgaRdUint32(redreg::kMemory + off); }
void own_wr(uint32_t off, uint32_t v) { KZIO_fpgaWrUint32(redreg::kMemory + off, v); }
uint32_t peer_rd(uint32_t off) { return KZIO_vmeRdUint32(VmeBase + off); }
void peer_wr(uint32_t off, uint32_t v) { KZIO_vmeWrUint32(VmeBase + off, v); }

void set_dyxfault() { KZ_CSRWrite(0x0100, 0xFFFF, CsrShadow); }
void clear_dyxfault() { KZ_CSRWrite(0, 0xFEFF, CsrShadow); }
uint16_t vme_state_register() { return KZIO_fpgaRdUint16(kVmeStateRegister); }
// The module start's presence probe: the peer's memory answers a read cycle.
bool peer_answers() { return vmeReadCheck(VmeBase) == 0; }

// Setting both words to -1 stops SendRedMessage and puts supervise_backup straight into its wait
// for a join request.
void backup_failed() {
    BackupCpuStatus = -1;
    TempBackupCpuStatus = -1;
}

// The bus status is marked bad as well, so supervision first waits for the peer's memory to answer
// before it looks for a request.
void backup_absent() {
    BackupCpuBerStatus = -1;
    backup_failed();
}

// This CPU carries on alone as controller.
void alone_as_controller() {
    VmeMasterController = 1;
    MasterCpuStatus = 1;
    backup_failed();
}

// kReported stays in the second word while the backup is in service. If BackupCpuStatus alone
// later drops to -1, supervise_backup starts by clearing the rings.
void backup_loaded() {
    std::printf("Backup CPU Passed the Memory Copy\n");
    BackupCpuStatus = 0;
    TempBackupCpuStatus = kReported;
}

void failover_tests() {
    for (int i = 0; i < 3; ++i) {
        if (i > 0) KZOS_SleepMillisec(500);
        DiagnosticTestFailOver();
    }
}

bool pattern_present() {
    for (uint32_t k = 0; k < 8; ++k)
        if (peer_rd(kPattern + 4 * k) != RedInitVal[k]) return false;
    return true;
}

// The backup joins a running master: copy request, answer, verdict and copy. Returns false
// when the start-up must begin again (no answer in time, or a first failed copy).
bool join_master(bool& retried, int32_t& result) {
    IAmAPickupCPU = 1;
    // Written to own memory because the master polls this word across the bus in
    // check_copy_request.
    own_wr(kCopyRequest, kJoinRequest);
    bool answered = false;
    // Waits up to kJoinReads times 100 ms for the master to replace the request with its answer.
    for (int i = 0; i < kJoinReads && !answered; ++i) {
        KZOS_SleepMillisec(100);
        answered = own_rd(kCopyRequest) == kJoinAnswer;
    }
    // A master that died after the request no longer renews its marker: decode again.
    if (!answered) return false;
    if (IsCompatable() == 0) {
        if (RedMemoryUpdateNew() != kCopyFailed) {
            backup_loaded();
        } else if (!retried) {
            // The flag belongs to InitRedundant and survives the restart, so a failed copy is
            // tried again once and the second failure is final.
            retried = true;
            std::printf("Retry logic - RetryInit = %d\n", 1);
            return false;
        } else {
            std::printf("ERROR:  Backup CPU Failed the Memory Copy\n");
            backup_failed();
            result = -1;
        }
    } else {
        backup_failed();
        result = -1;
    }
    int out = 0;
    struct Check {
        int32_t (*verify)(int*);
        uint32_t code;
    };
    // All three checks run even if an earlier one fails. A failure takes the backup out of service
    // despite a good copy, and its code is left where the master's watch_heartbeat looks when the
    // backup stays silent.
    static constexpr Check kChecks[] = {{VerifyRealTunableRange, 0x400},
                                        {VerifyIntTunableRange, 0x800},
                                        {VerifyTimerTunableRange, 0x1000}};
    for (const Check& c : kChecks) {
        if (c.verify(&out) == 0) continue;
        backup_failed();
        own_wr(kTuneFailure, c.code);
        result = -1;
    }
    KZLogOLCEvent(BackupCpuStatus == 0 ? kSelfOk : kJoinedNotCompatible, 1);
    // True means the join has reached a verdict, good or bad; a bad one is carried in result.
    return true;
}

void start_as_master() {
    if (FindRedBackup() != kFound) {
        SendAppState(3, kBackupNotAvailable);
        alone_as_controller();
        return;
    }
    MasterCpuStatus = 1;
    DiagnosticTest[1] = 1;
    VmeMasterController = 1;
    failover_tests();
    DiagnosticTest[2] = 1;
    // Zero means compatible, here and in the other callers of IsCompatable.
    if (IsCompatable() != 0) {
        backup_failed();
        SendAppState(3, kBackupNotCompatible);
        return;
    }
    TempBackupCpuStatus = kReported;
    BackupCpuStatus = 0;
    if (RedMemoryUpdateMaster() == kCopyFailed) std::printf("M-ERROR:  Backup CPU Failed the Memory Copy\n");
    else std::printf("M-STATUS:  Backup CPU Passed the Memory Copy\n");
    // The copy's return value only chooses the printed text. The reported state comes from
    // BackupCpuStatus, set to 0 before the copy and read again here.
    if (BackupCpuStatus != 0) SendAppState(3, kBackupNotCompatible);
    else if (DiagnosticTest[0] == 1 && DiagnosticTest[1] == 1 && DiagnosticTest[2] == 1) SendAppState(3, kBackupOk);
    else SendAppState(3, kBackupDiagFail);
}

// If no master is found, this CPU takes control alone and result keeps its value. An incompatible
// peer and a failed copy share the ending below, which sets it to -1.
void start_as_backup(int32_t& result) {
    const int32_t found = FindRedMaster();
    if (found != kFound) {
        SendAppState(3, found == kNotFound ? "Status: Expected Master (Slot 1) is not Available"
                                           : "Status: Expected Master (Slot 1) is unavailable");
        alone_as_controller();
        return;
    }
    MasterCpuStatus = 0;
    VmeMasterController = 0;
    failover_tests();
    if (IsCompatable() == 0) {
        if (RedMemoryUpdateNew() != kCopyFailed) {
            backup_loaded();
            SendAppState(3, kSelfOk);
            return;
        }
        std::printf("ERROR:  Backup CPU Failed the Memory Copy\n");
    }
    backup_failed();
    SendAppState(3, kSelfNotCompatible);
    result = -1;
}

// Creates and starts one task; a failure is reported and fails the start-up.
bool start_task(TASK_ENTRY entry, int priority, const char* name, int32_t& id) {
    id = KZOS_CreateProcess(entry, 8192, priority, name, 0);
    if (id == 0) {
        std::printf("ERROR:  Could not create the task %s\n", name);
        char text[64];
        std::snprintf(text, sizeof text, "Status: ** Task %s not created **!", name);
        SendAppState(3, text);
        return false;
    }
    KZOS_ResumeProcess(id);
    return true;
}

// Runs on each pass while no backup is accepted. The answer is written before the comparison and
// the copy because the joining CPU waits only a limited time for it, and then runs its own side of
// both.
void check_copy_request(RedResyncCounters& c) {
    _NumLongAllowed_R5 = _NumLongAllowed_R10 = _NumLongAllowed_R20 = 0;
    _NumLongAllowed_R40 = _NumLongAllowed_R80 = _NumLongAllowed_R160 = 0;
    if (peer_rd(kCopyRequest) != kJoinRequest) return;
    peer_wr(kCopyRequest, kJoinAnswer);
    peer_wr(kPeerRevision, own_rd(kRevisionCount));
    VmeBlockMoveBuffer1Busy = 0;
    VmeBlockMoveBuffer2Busy = 0;
    if (IsCompatable() != 0) {
        std::printf("The backup is *** Not Compatible ***\n");
    } else {
        // Set before the copy and tested again after it, so a change made during the copy counts.
        // If it is still 0, the next pass goes on to watch the heartbeat; after an incompatible
        // verdict it stays -1 and a new request is awaited.
        TempBackupCpuStatus = 0;
        if (RedMemoryUpdateMaster() == kCopyFailed) std::printf("M-ERROR:  Backup CPU Failed the Memory Copy\n");
        else std::printf("M-STATUS:  Backup CPU Passed the Memory Copy\n");
        if (TempBackupCpuStatus == 0) {
            peer_wr(kModuleStatus, static_cast<uint32_t>(LocalModuleStatus));
            peer_wr(kAccepted, static_cast<uint32_t>(kJoin));
            own_wr(kAccepted, static_cast<uint32_t>(kJoin));
            std::printf("The Backup is Compatible\n");
        } else {
            std::printf("The backup is *** Not Compatible ***\n");
        }
    }
    c.ready = 0;
    c.silence = 0;
    InvalidateCompatableData();
}

// Clears the rings in this CPU's own memory, the pair it would serve as backup, so old commands
// are not executed after a change of role. The loop limits are the first offsets past each slot
// area.
void clear_rings() {
    own_wr(redq::kMHead, 0);
    own_wr(redq::kMTail, 0);
    for (uint32_t off = redq::kMSlots; off < 0x890; off += 4) own_wr(off, 0);
    own_wr(redq::kBHead, 0);
    own_wr(redq::kBTail, 0);
    for (uint32_t off = redq::kBSlots; off < 0xF90; off += 4) own_wr(off, 0);
}

void accept_backup(RedResyncCounters& c) {
    // Must come before the sends below, because SendRedMessage refuses to queue while this word is
    // not 0.
    BackupCpuStatus = 0;
    TempBackupCpuStatus = kReported;
    std::printf("The Backup is Ready\n");
    c.ready = 0;
    c.silence = 0;
    UpdateSIOPortFaults();
    SendSysMessage(redcmd::kCsrReset, 0, 0, 0);
    // The TMR executor has no action for this code; the ring's receiver clears the backup's
    // fault line that it set while joining.
    SendRedMessage(redcmd::kCsrReset, 0, 0, 0);
    RedTimeUpdateVal = kTimeUpdateReady;
    ActCorrReloadResync();
}

void watch_heartbeat(RedResyncCounters& c) {
    if (!peer_answers()) BackupCpuBerStatus = -1;
    const uint32_t beat = peer_rd(kHeartbeat);
    // A changed heartbeat counts towards ready and an unchanged one towards silence. Neither count
    // resets the other here, so the beats that lead to acceptance need not fall on consecutive
    // passes.
    if (beat == c.last_heartbeat) {
        if (c.silence > kSilentPasses) {
            // The next pass then clears the rings and returns to waiting for a join request.
            TempBackupCpuStatus = kReported;
            ++BackupFailToSync;
            KZLogOLCEvent("CPU: SysCon  - Backup FAIL - did not report within 30 Seconds", 1);
            std::printf("The Backup did not report within 30 Seconds\n");
            const uint32_t failure = peer_rd(kTuneFailure);
            if (failure != 0) {
                OLC_SyncAlarm |= failure;
                KZLogOLCEvent("CPU: SysCon  -  Status: Backup CPU failed to sync, check Backup for additional information", 1);
            }
        }
        ++c.silence;
        return;
    }
    c.last_heartbeat = beat;
    // The test comes before the increment: with a limit of 3, four changed beats raise ready to 4
    // and the fifth accepts the backup.
    if (c.ready > kReadyPasses) accept_backup(c);
    else ++c.ready;
}

// A small state machine on TempBackupCpuStatus, moving one step per pass: kReported clears the
// rings and becomes -1, -1 waits for a join request, and 0 watches the heartbeat until the backup
// is accepted or falls silent. It rests while the bus is bad or the backup is already in service.
void supervise_backup(RedResyncCounters& c) {
    if (BackupCpuBerStatus == -1) {
        if (peer_answers()) BackupCpuBerStatus = 0;
        return;
    }
    if (BackupCpuStatus != -1) return;
    if (TempBackupCpuStatus == -1) {
        check_copy_request(c);
    } else if (TempBackupCpuStatus == kReported) {
        clear_rings();
        c.ready = 0;
        c.silence = 0;
        TempBackupCpuStatus = -1;
    } else if (TempBackupCpuStatus == 0) {
        watch_heartbeat(c);
    }
}

void standby_test(RedResyncCounters& c) {
    if (VmeMasterController != 1 || BackupCpuStatus != 0) {
        c.standby_failures = 0;
        return;
    }
    // Counts passes between tests. With a limit of 10 and a count starting at 0, the twelfth pass
    // is the first to go on.
    if (StandByTestDelay++ <= kStandbyEvery) return;
    // A register value of 0x0035 gives switch position 3.
    own_wr(kChassisSwitch, (KZIO_fpgaRdUint16(kSlotRegister) >> 4) & 7u);
    StandByTestDelay = 0;
    if (StandbyPinTest() == 0) {
        c.standby_failures = 0;
        return;
    }
    // One failure is tolerated; a second in a row drops the backup, and a pass or a loss of role
    // sets the count back to 0.
    if (++c.standby_failures < 2) return;
    if (BackupCpuStatus == 0) SendAppState(3, "CPU: SysCon  -  Status: Backup failed Diagnostic -- R2");
    BackupCpuStatus = -1;
}

}  // namespace

// Sets CpuSlot and VmeBase, the window to the peer's memory, which the peer accesses that follow
// depend on. A code other than 15, 6 or 12 leaves both as they were.
int32_t FindRedCpuSlot() {
    const uint16_t code = KZIO_fpgaRdUint16(kSlotRegister) & 0xF;
    VmeState = vme_state_register() & 3;
    if (code == 15) {
        CpuSlot = 1;
        VmeBase = 0x8B000000;
    } else if (code == 6) {
        CpuSlot = 14;
        CpuSlotOffset = 6;
        VmeBase = 0x8A000000;
    } else if (code == 12) {
        CpuSlot = 14;
        VmeBase = 0x8A000000;
    }
    const uint32_t marker = own_rd(kMarker);
    // The marker may come from a running master or be left from earlier. It is cleared and given
    // 500 ms, about a hundred renewal periods: if it returns, a master is alive and this CPU joins
    // it, otherwise the caller decodes again with the marker now cleared.
    if (marker == kInService) {
        // A running master renews its marker every 5 ms.
        own_wr(kMarker, 0);
        KZOS_SleepMillisec(500);
        return own_rd(kMarker) == kInService ? kJoin : kDecodeAgain;
    }
    own_wr(kStatus, kNoMaster);
    return static_cast<int32_t>(marker);
}

int32_t SetSysCon(int32_t r) {
    // A running master already holds the role, so this CPU steps back without trying for it.
    if (r == kJoin) {
        MasterCpuStatus = 0;
        VmeMasterController = 0;
        set_dyxfault();
        VmeState = vme_state_register() & 3;
        return kJoin;
    }
    // Slot 1 tries for the controller role up to 100 times, 200 ms apart, or about 20 seconds.
    // Holding the role without an answer from the peer is reported as a missing peer, not as a
    // failure to get the role.
    if (CpuSlot == 1) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (attempt > 0) KZOS_SleepMillisec(200);
            clear_dyxfault();
            const int32_t status = vme_state_register() & 3;
            VmeMasterController = 1;
            VmeState = status;
            MasterCpuStatus = 1;
            if (status != kSysCon) continue;
            if (peer_answers()) return r;
            backup_absent();
            return kPeerMissing;
        }
        return kNotFound;
    }
    if (CpuSlot != 14) return r;
    bool healthy = (vme_state_register() & kHealthOkL) != 0;
    for (int pass = 0; pass < 200; ++pass) {
        clear_dyxfault();
        const int32_t status = vme_state_register() & 3;
        VmeState = status;
        if (status == kNotSysCon && healthy) return r;   // the master holds the role
        // The role is taken for the probe alone. If the peer answers it is given back, and the
        // loop keeps waiting for slot 1 to claim it, for about 30 seconds in all.
        if (status == kSysCon) {
            VmeMasterController = 1;
            if (!peer_answers()) {
                MasterCpuStatus = 1;
                backup_absent();
                return kPeerMissing;
            }
            VmeMasterController = 0;
        }
        KZOS_SleepMillisec(100);
        healthy = (vme_state_register() & kHealthOkL) != 0;
        if (healthy) set_dyxfault();
        KZOS_SleepMillisec(50);
    }
    VmeMasterController = 1;
    return kNotFound;
}

// The backup's half of the handshake: it shows the pattern, waits for the master's marker and
// echoes that marker in its status word. It gives up after about 20 seconds.
int32_t FindRedMaster() {
    own_wr(kMarker, 0);
    for (int i = 0; i < 2002; ++i) {
        if (i > 0) KZOS_SleepMillisec(10);
        const uint32_t marker = own_rd(kMarker);
        if (marker == kSeen || marker == kGiveUp) {
            own_wr(kStatus, marker);
            return marker == kSeen ? kFound : static_cast<int32_t>(kGiveUp);
        }
        // Repeated on every pass because FindRedBackup erases the pattern when it starts, and a
        // single early write could be lost.
        for (uint32_t k = 0; k < 8; ++k) own_wr(kPattern + 4 * k, RedInitVal[k]);
    }
    return kNotFound;
}

int32_t FindRedBackup() {
    // Old words are erased on both sides, so a pattern found later was written by a backup that is
    // searching now. Clearing the status word likewise stops an old kSeen from passing as the
    // reply.
    for (uint32_t k = 0; k < 8; ++k) {
        own_wr(kPattern + 4 * k, 0);
        peer_wr(kPattern + 4 * k, 0);
    }
    peer_wr(kStatus, 0);
    for (int i = 0; i < 2202; ++i) {
        if (i > 0) KZOS_SleepMillisec(10);
        if (!pattern_present()) continue;
        peer_wr(kMarker, kSeen);
        // Both waits share one budget: a pattern found at pass 200 leaves 3000 reads, about 30
        // seconds, for the reply.
        for (int j = 0; j < 3200 - i; ++j) {
            if (j > 0) KZOS_SleepMillisec(10);
            if (peer_rd(kStatus) == kSeen) return kFound;
        }
        return kNotFound;
    }
    // Ends the backup's wait early, since FindRedMaster returns as soon as it reads this marker.
    peer_wr(kMarker, kGiveUp);
    return kNotFound;
}

// Decodes the slot, settles the controller role, pairs with the peer and then starts the tasks. A
// failure is remembered in result but does not stop the later steps. The loop repeats only when
// join_master asks for a fresh start.
int32_t InitRedundant() {
    int32_t result = 0;
    bool retried = false;
    red_bind_app();
    for (;;) {
        KZOS_SleepMillisec(1000);
        DiagnosticTestLocalFPGA();
        int32_t r = kDecodeAgain;
        while (r == kDecodeAgain) r = FindRedCpuSlot();
        LoadCompatableData();
        r = SetSysCon(r);
        // The peer's side is set to -1, as only this CPU's own revision is known so far.
        if (CpuSlot == 1) {
            LeftCpuRevision = _OnLineRevisionCount;
            RightCpuRevision = -1;
        } else {
            LeftCpuRevision = -1;
            RightCpuRevision = _OnLineRevisionCount;
        }
        if (r == kJoin) {
            if (!join_master(retried, result)) continue;
        } else if (r == kPeerMissing) {
            // SetSysCon has already set the role and the status words in this case, so only the
            // report remains.
            SendAppState(3, kBackupMissing);
        } else if (r == kNotFound) {
            SendAppState(3, kBackupNotReady);
            alone_as_controller();
        } else if (VmeState == kSysCon) {
            start_as_master();
        } else if (VmeState == kNotSysCon) {
            start_as_backup(result);
        } else {
            SendAppState(3, "CPU: NONE  -  Status: ** This CPU is not in a CPU slot **");
            KZOS_SleepMillisec(8000);
        }
        break;
    }

    // Started even without a backup, because RedResync is what lets one join later.
    if (!start_task(RedResync, 39, "RedResync", redResync)) result = -1;
    if (!start_task(RedUnloadTask, 10, "RedUnload", redUnloadId)) result = -1;
    KZOS_SleepMillisec(500);

    if (VmeMasterController == 0 && BackupCpuStatus == -1) set_dyxfault();
    if (VmeMasterController == 1) {
        // The role was decided in software, so the hardware is asked once more. If it disagrees,
        // the role is dropped here, which is why the next block tests it again.
        VmeState = TestSysCon();
        if (VmeState != kSysCon) {
            set_dyxfault();
            BackupCpuStatus = -1;
            VmeMasterController = 0;
            std::printf("ERROR:  I am VmeMasterController (software) but I am not SYSCON (Hardware)??\n");
        }
    }
    if (VmeMasterController == 1) {
        if (BackupCpuStatus == 0) {
            own_wr(kPeerRevision, peer_rd(kRevisionCount));
            peer_wr(kPeerRevision, own_rd(kRevisionCount));
            peer_wr(kMarker, kInService);
        }
        own_wr(kMarker, kInService);
        // The closing status tells both memories whether the pair is in service or this CPU runs
        // alone.
        const uint32_t end = BackupCpuStatus == 0 ? kInService : kGiveUp;
        peer_wr(kStatus, end);
        own_wr(kStatus, end);
    }
    if (pVirtVmeAddr != nullptr) *pVirtVmeAddr = kFpgaBuffer;
    KZOS_SleepMillisec(500);
    return result;
}

void RedResyncPass(RedResyncCounters& c) {
    // Bit 0x0200 is on only while the backup is in service and the application runs; both
    // conditions are checked again on each pass.
    if (BackupCpuStatus == 0 && ApplicationRunning == 1) KZ_CSRWrite(0x0200, 0xFFFF, CsrShadow);
    else KZ_CSRWrite(0, 0xFDFF, CsrShadow);

    if (VmeMasterController == 1) {
        // Grows by one per pass and then levels off, alternating between 101 and 100, so it cannot
        // overflow.
        VmeMasterControllerDelay = VmeMasterControllerDelay > 100 ? 100 : VmeMasterControllerDelay + 1;
    } else if (BackupCpuStatus == 0) {
        BackupCpuStatusEdge = 0;
    } else if (BackupCpuStatusEdge == 0) {
        // The edge flag limits this call to once per loss; it is armed again when the status
        // returns to 0.
        QuorvaneClose();
        BackupCpuStatusEdge = 1;
    }

    if (BackupCpuBerStatus != 0 || ApplicationRunning != 1) {
        if (peer_answers()) BackupCpuBerStatus = 0;
    } else {
        // This renewal is what FindRedCpuSlot on a restarting peer waits for. It stops while the
        // application is not running or the bus is bad.
        peer_wr(kMarker, kInService);
    }
    if (ApplicationRunning != 1) return;

    if (VmeMasterController == 1) supervise_backup(c);

    // Each role empties the ring that the other CPU fills. The master does so only with a backup
    // in service.
    if (VmeMasterController == 0) CheckRedMessageBackup();
    else if (BackupCpuStatus == 0) CheckRedMessagePrimary();

    if (VmeFailoverFlag > 0) {
        --VmeFailoverFlag;
        if (VmeMasterController == 1) {
            // For some passes after a failover the new controller also empties the M ring in its
            // own memory, so commands the former master queued there are still carried out.
            CheckRedMessageBackup();
        } else {
            c.standby_failures = 0;
            return;
        }
    }
    standby_test(c);
}

int RedResync(intptr_t) {
    // Lives as long as the task, so the counts carry over from one 5 ms pass to the next.
    RedResyncCounters counters;
    for (;;) {
        RedResyncPass(counters);
        KZOS_SleepMillisec(5);
    }
    return 0;
}
