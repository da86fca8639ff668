// Master/backup link of the dual-CPU configuration: the two command-message rings in the
// backup's FPGA memory and their executors, the port-fault marks, the compatibility record and
// protocol of the two CPUs, and the block-wise memory copy from the master into the backup.
//
// The master reaches the backup's FPGA memory over VME at VmeBase + offset; the backup reaches
// its own at 0x80800000 + offset. Every word is a 32-bit big-endian word of that memory. All of
// it is present and idle in the TMR configuration (RedundantCpusExpected 0: nothing is sent).
#pragma once

#include <cstdint>

#include "runtime/appif/appdata_tables.h"
#include "runtime/platform/kztime.h"

// ---- one command message (four words of a ring slot) ----
struct RedMessage {
    uint32_t code;    // 0 once the reader took it
    uint32_t index;
    uint32_t value;
    uint32_t extra;
};
static_assert(sizeof(RedMessage) == 16);

namespace redq {
constexpr uint32_t kSlots = 105;            // a ring holds at most 104 messages
constexpr uint32_t kLastSlot = kSlots - 1;
constexpr uint32_t kSlotBytes = 16;
// Master to backup.
constexpr uint32_t kMHead = 0x200;
constexpr uint32_t kMTail = 0x204;
constexpr uint32_t kMSlots = 0x210;
// Backup to master.
constexpr uint32_t kBHead = 0x900;
constexpr uint32_t kBTail = 0x904;
constexpr uint32_t kBSlots = 0x910;
static_assert(kMSlots == kMHead + 0x10 && kBSlots == kBHead + 0x10);
constexpr int kFullWaits = 22;              // 10 ms sleeps before a message on a full ring is dropped
}  // namespace redq

// Message codes.
namespace redcmd {
constexpr uint32_t kCsrReset = 0x1100;
constexpr uint32_t kModTrans = 0x2201;
constexpr uint32_t kModWrite = 0x2208;
constexpr uint32_t kModLoop = 0x2211;
constexpr uint32_t kModStatus = 0x2221;
constexpr uint32_t kWriteValue = 0x7700;
constexpr uint32_t kSystem = 0x7710;
constexpr uint32_t LL_RUN_CMD = 0x8411;
constexpr uint32_t LL_STOP_CMD = 0x8422;
constexpr uint32_t LL_WRITE_CMD = 0x8433;
constexpr uint32_t LL_IDENT_CMD = 0x8444;
constexpr uint32_t LL_LOAD_CMD = 0x8455;
constexpr uint32_t kDate = 0x8800;
constexpr uint32_t kTime = 0x8811;
constexpr uint32_t kWriteInt = 0x9000;
constexpr uint32_t kWriteReal = 0x9001;
constexpr uint32_t kWriteBool = 0x9002;
constexpr uint32_t kActCorr = 0x9004;
constexpr uint32_t kWriteTimer = 0x9005;
constexpr uint32_t kWriteArray = 0x9006;
constexpr uint32_t kText0 = 0x9007;         // .. 0x900A: bytes 8k .. 8k + 7
constexpr uint32_t kTextLast = 0x900B;      // bytes 32 .. 37
// Sub-commands of kSystem.
constexpr uint32_t kSysSave = 0x1211;
constexpr uint32_t kSysIoLock = 0x1212;
constexpr uint32_t kSysRestart = 0x1213;
constexpr uint32_t kSysTuneReal = 0x1221;   // .. 0x1225: real, integer, boolean, timer, text
constexpr uint32_t kSysTuneText = 0x1225;
constexpr uint32_t kTuneLogMarker = 0xE8000000u;
}  // namespace redcmd

// ---- diagnostic counters ----
extern uint32_t KZDB_RedHeadTailRangeError;    // a head or tail above 104 at the first read
extern uint32_t KZDB_RedHeadTailRangeError2;   // still above 104 after the re-read
extern uint32_t KZDB_RedQueueOverflow1;        // re-reads of a full ring by the sender
extern uint32_t KZDB_RedQueueOverflow2;        // ring still full after a wait
extern uint32_t KZDB_RedQueueOverflow3;        // messages dropped
extern uint32_t KZDB_LLRedError;               // ladder writes with target 4
extern int32_t _LogRedErrorNum;                // number of the last rejected message

// Date and time collected on the backup from the master's clock messages.
extern CalendarTime __BackupTimeValues;
extern int32_t __BackupTimeHMSReceived;        // 1 once the date part arrived

// ---- the message link ----
// Queues one message for the other CPU: 0 queued; 1 nothing sent (no dual-CPU build, or the
// backup is out of service); -1 dropped (the ring stayed full, or this CPU's role changed
// while it waited).
int32_t SendRedMessage(uint32_t code, uint32_t index, uint32_t value, uint32_t extra);
// Execute every message waiting for this CPU (master: the B ring, backup: the M ring).
void CheckRedMessagePrimary();
void CheckRedMessageBackup();
// Carries out one taken message on the master (master = true) or the backup.
void ExecuteRedMessage(const RedMessage& m, bool master);
void LogRedErrorMsg(int32_t number, uint32_t argument);
void SetRedPortFaults();
void ClearRedPortFaults();
void UpdateSIOPortFaults();
void KZDisplayRedQueue(int32_t slot);

// ---- compatibility and the memory copy ----

// Words of a CPU's FPGA memory (offsets from 0x80800000).
namespace redmem {
constexpr uint32_t kStatus = 0x14;
constexpr uint32_t kBuildDate = 0x18;           // 28 bytes
constexpr uint32_t kBlockCounts = 0x34;         // 7 words
constexpr uint32_t kCheckValue = 0x50;
constexpr uint32_t kPattern = 0x78;             // .. 0x97: presence pattern
constexpr uint32_t kCopyControl = 0x98;
constexpr uint32_t kCopyCount = 0x9C;
constexpr uint32_t kCopyOffset = 0xA0;
constexpr uint32_t kFootprintPn = 0xAC;
constexpr uint32_t kFootprintVersion = 0xB0;
constexpr uint32_t kBaseline = 0xB4;            // 2 words
constexpr uint32_t kRevisionCount = 0xBC;
constexpr uint32_t kRevisionIndex = 0xC0;
constexpr uint32_t kGenVersion = 0xC4;          // 16 bytes
constexpr uint32_t kGenDate = 0xD4;             // 16 bytes
constexpr uint32_t kTuneFailure = 0xE4;
constexpr uint32_t kPeerRevision = 0xE8;
constexpr uint32_t kBlockCounts2Slot1 = 0x180;
constexpr uint32_t kBlockCounts2Other = 0x1A0;
constexpr uint32_t kCopyData = 0x1000;          // .. 0x163F: 400 words
constexpr int32_t kBlockWords = 400;
constexpr int kTextBytes = 16;
constexpr int kDateBytes = 28;
constexpr int kBlockCountWords = 7;
}  // namespace redmem

namespace redstat {
constexpr uint32_t kSameBuild = 0x32322222;
constexpr uint32_t kCheckRequest = 0x32323333;
constexpr uint32_t kCheckReady = 0x32321111;
constexpr uint32_t kCompatibleOlc = 0x32324444;
constexpr uint32_t kNoPermissive = 0x54541111;
constexpr uint32_t kNotUsed = 0x54542222;
constexpr uint32_t kFootprint = 0x54543333;
constexpr uint32_t kGenerator = 0x54544444;
constexpr uint32_t kBaseline = 0x54545555;
constexpr uint32_t kRevisions = 0x54546666;
}  // namespace redstat

// Copy control codes (word 0x98).
namespace redcopy {
constexpr uint32_t kReady = 0xA033;
constexpr uint32_t kReal = 0x4311;
constexpr uint32_t kInt = 0x4322;
constexpr uint32_t kBool = 0x4333;
constexpr uint32_t kTimer = 0x4355;
constexpr uint32_t kImageA = 0x4366;
constexpr uint32_t kMapA = 0x4367;
constexpr uint32_t kImageB = 0x4377;
constexpr uint32_t kMapB = 0x4378;
constexpr uint32_t kEnd = 0x4300;
constexpr int32_t kImageWords = 0x28000;
constexpr int32_t kAbsentImageWords = 200;
constexpr int32_t kMapWords = 26;
}  // namespace redcopy

constexpr int32_t kRedCopyFailed = 0xA002;

// OLC_SyncAlarm bits.
namespace redolc {
constexpr uint32_t kFootprint = 0x01;
constexpr uint32_t kGenerator = 0x02;
constexpr uint32_t kPermissive = 0x08;
constexpr uint32_t kBaseline = 0x10;
constexpr uint32_t kRevisions = 0x40;
}  // namespace redolc

// What the compatibility record and the range checks take from the generated application.
// Filled by the application's binding or by a test; null texts read as empty, counts of 0 make
// the tables empty.
struct RedAppTables {
    const char* build_date = nullptr;           // _uvKLNDATE
    const char* gen_version = nullptr;          // OSVersionNumber
    const char* gen_date = nullptr;             // OSReleaseDate
    const tune_entry_real* an_tune = nullptr;   // _an_tune
    int32_t num_an_tune = 0;
    const tune_entry_int* int_tune = nullptr;
    int32_t num_int_tune = 0;
    const tune_entry_timer* tmr_tune = nullptr;
    int32_t num_tmr_tune = 0;
};
extern RedAppTables red_app;

// On-line change data of the generated application (none in this configuration).
extern int32_t _SYS_INFO_KZC_OL_EN;            // 1: on-line changes permitted
extern uint32_t _SysBaselineVal[2];            // 0, 0: no baseline
extern int32_t _OnLineRevisionCount;
extern uint32_t _SysCurRevisionVal[][2];       // at least _OnLineRevisionCount + 1 entries
extern uint32_t BlockRgCount[redmem::kBlockCountWords];
// The check value of a revision index; both CPUs must compute it alike (0 here).
int32_t GenRedundantCRC(int32_t revision);

extern int32_t CurrentAppsMatch;
extern uint32_t OLC_SyncAlarm;
extern int32_t LeftCpuRevision;
extern int32_t RightCpuRevision;

void LoadCompatableData();
void LoadRgBlockCount();
void InvalidateCompatableData();
int32_t IsCompatable();
int32_t RedMemoryUpdateMaster();
int32_t RedMemoryUpdateNew();
int32_t IsBlockTouchable(uint32_t a, uint32_t b);
int32_t VerifyRealTunableRange(int* out);
int32_t VerifyIntTunableRange(int* out);
int32_t VerifyTimerTunableRange(int* out);
void KZLogOLCEvent(const char* text, int kind);
void PrintBaselineRevisionInfo();
