// Roles of the two CPUs of the dual-CPU configuration: slot and system-controller decode, the
// peer search, the paired start-up and the master's supervision of the backup ("RedResync").
//
// Everything here talks to the peer through words of the two FPGA memories (red_link.h for
// the words the compatibility protocol and the rings use). Present and idle in the TMR
// configuration: nothing calls InitRedundant there, so no task is created and VmeBase stays 0.
#pragma once

#include <cstdint>

// Words of a CPU's FPGA memory that the start-up and the supervision use (offsets from
// 0x80800000; the peer's are at VmeBase + offset).
namespace redrole {
constexpr uint32_t kMarker = 0x10;            // master marker
constexpr uint32_t kStatus = 0x14;            // status word of the start-up and the protocol
constexpr uint32_t kCopyRequest = 0x4C;       // over the last block-count word
constexpr uint32_t kPattern = 0x78;           // .. 0x97: presence pattern
constexpr uint32_t kRevisionCount = 0xBC;
constexpr uint32_t kTuneFailure = 0xE4;
constexpr uint32_t kPeerRevision = 0xE8;
constexpr uint32_t kAccepted = 0x170;
constexpr uint32_t kChassisSwitch = 0x178;
constexpr uint32_t kHeartbeat = 0x1F4;
constexpr uint32_t kModuleStatus = 0x1F8;
constexpr uint32_t kFpgaBuffer = 0x80801000;  // what the platform pointer receives

// Values of the marker and status words.
constexpr uint32_t kInService = 0x34343434;
constexpr uint32_t kSeen = 0x32321111;
constexpr uint32_t kGiveUp = 0x55661234;
constexpr uint32_t kNoMaster = 0x12345566;
constexpr uint32_t kJoinRequest = 0x11112222;
constexpr uint32_t kJoinAnswer = 0x12121212;
constexpr int32_t kReported = 0x12122222;     // TempBackupCpuStatus: the backup has reported

// Result codes.
constexpr int32_t kFound = 0xA000;
constexpr int32_t kNotFound = 0xA001;
constexpr int32_t kDecodeAgain = 0xA003;
constexpr int32_t kJoin = 0xA017;              // also the accepted marker of word 0x170
constexpr int32_t kPeerMissing = 0x1111;

constexpr int kJoinReads = 202;                // 100 ms apart: about 20 s
constexpr int kStandbyEvery = 400;             // the test runs when the old delay is above this
constexpr int kReadyPasses = 100;
constexpr int kSilentPasses = 6000;            // 30 s of 5 ms passes
}  // namespace redrole

extern const uint32_t RedInitVal[8];           // presence pattern

// ---- state words ----
extern int32_t MasterCpuStatus;                // 1 master, 0 backup, -1 not decided
extern int32_t TempBackupCpuStatus;            // master's supervision state of the backup
extern int32_t BackupCpuStatusEdge;            // backup: 1 once the service protocol was closed
extern int32_t CpuSlotOffset;                  // 6 when the slot code was 6
extern int32_t StandByTestDelay;
extern int32_t BackupFailToSync;               // backups that did not report within 30 s
extern int32_t RedTimeUpdateVal;
extern int32_t redResync;                      // task ids
extern int32_t redUnloadId;

// ---- start-up ----
int32_t FindRedCpuSlot();
int32_t SetSysCon(int32_t r);
int32_t FindRedMaster();
int32_t FindRedBackup();
int32_t InitRedundant();

// ---- supervision ----
// The counters of the task that live from pass to pass.
struct RedResyncCounters {
    int32_t ready = 0;              // heartbeat changes seen while waiting for the backup
    int32_t silence = 0;            // unchanged heartbeat reads since the last copy request
    uint32_t last_heartbeat = 0;
    int32_t standby_failures = 0;   // standby tests failed in a row
};
// One pass of the supervision (without its closing 5 ms sleep).
void RedResyncPass(RedResyncCounters& c);
int RedResync(intptr_t);
