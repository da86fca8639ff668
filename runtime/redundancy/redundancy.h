// Redundancy support of the dual-CPU (master/backup) configuration: the FPGA request interrupt
// with the hardware failover, the completion and the unload of block moves between the two
// CPUs, the failover, standby and memory diagnostics, and the redundancy CRC.
//
// Only the request interrupt runs in the TMR configuration: the module start connects
// RedFpgaRequest on every CPU. The rest is present and idle there (nothing creates the unload
// task, the console tests run only on an operator's command).
//
// The interrupt routine never blocks: it uses the FPGA accessors, the non-blocking application
// event ring (SendAppEvent) and a semaphore give, and shares its words with the tasks without
// locks, each a single aligned word written whole.
#pragma once

#include <cstdint>

#include "runtime/platform/kernel.h"

// ---- FPGA registers and memory used here (local addresses) ----
namespace redreg {
constexpr uint32_t kTestWords = 0x8080F000;        // four 32-bit scratch words
constexpr uint32_t kVmeState = 0x8080F010;         // bits 1-0: 3 system controller, 2 not
constexpr uint32_t kIrqStatus = 0x8080F012;        // CPU-request flags
constexpr uint32_t kPldControl = 0x8080F01E;       // standby-logic test state
constexpr uint32_t kScCommand = 0x8080F022;        // single cycle: command / status
constexpr uint32_t kScAddress = 0x8080F024;        // 32 bits
constexpr uint32_t kScData = 0x8080F028;           // 32 bits
constexpr uint32_t kFailCause = 0x8080F030;
constexpr uint32_t kRequestEnable = 0x8080F032;    // mask of the block-move requests
constexpr uint32_t kDebug0 = 0x8080F060;           // bits 5-4: standby-logic state
constexpr uint32_t kEngine1 = 0x8080F070;          // block-move engine 1 (engine 2: +0x20)
constexpr uint32_t kEngineStride = 0x20;
// Offsets of an engine's receive registers from its command register.
constexpr uint32_t kRxStart = 0xA;                 // start offset of the block in FPGA memory
constexpr uint32_t kRxRelease = 0xC;               // write 0x8000: buffer free
constexpr uint32_t kRxCount = 0xE;                 // bits 14-0 words; bit 15 block complete
constexpr uint32_t kRxDescriptor = 0x10;           // bits 3-0 kind, bits 15-4 word offset
constexpr uint32_t kPeerRegisters = 0x10F000;      // the peer's register block from VmeBase
constexpr uint32_t kMemory = 0x80800000;           // the redundancy shared memory
constexpr uint32_t kMemoryBytes = 16000;           // 4,000 32-bit words
constexpr uint16_t kBufferFree = 0x8000;

// CPU-request flags.
constexpr uint16_t kReqFailover = 0x2000;
constexpr uint16_t kReqQualifierA = 0x0800;
constexpr uint16_t kReqQualifierB = 0x0400;
constexpr uint16_t kReqEvent14 = 0x4000;
constexpr uint16_t kReqEvent15 = 0x8000;
constexpr uint16_t kReqBuffer1Full = 0x0010;
constexpr uint16_t kReqMove1Done = 0x0020;
constexpr uint16_t kReqBuffer2Full = 0x0040;
constexpr uint16_t kReqMove2Done = 0x0080;
}  // namespace redreg

constexpr int32_t kRedDone = 0xA000;       // result of the reserved entry points
constexpr int kRedDiagnosticWords = 10;

// ---- state words ----

extern uint32_t KZDP_fpgaReq[16];          // request counters, for diagnosis only
extern int32_t VmeFailoverFlag;            // 40 on each failover request; counted down elsewhere
extern int32_t VmeState;                   // last system-controller status read (0..3)
extern int32_t FPGABlock1Full;             // set by the interrupt, cleared by the unload task
extern int32_t FPGABlock2Full;
extern int32_t FirstRedR5, FirstRedR10, FirstRedR20, FirstRedR40, FirstRedR80, FirstRedR160;
extern int32_t FirstRtRedR5, FirstRtRedR10, FirstRtRedR20, FirstRtRedR40, FirstRtRedR80,
    FirstRtRedR160;
extern int32_t DiagnosticTest[kRedDiagnosticWords];   // all -1 at load
extern SEM_ID RedUnloadSem;                // 0 until the unload task has created it

// Last block end and high-water end of the blocks received per rate group.
extern int32_t tNumLongAllowed_R5, tNumLongAllowed_R10, tNumLongAllowed_R20, tNumLongAllowed_R40,
    tNumLongAllowed_R80, tNumLongAllowed_R160;
extern int32_t _NumLongAllowed_R5, _NumLongAllowed_R10, _NumLongAllowed_R20, _NumLongAllowed_R40,
    _NumLongAllowed_R80, _NumLongAllowed_R160;

extern const uint16_t REDcrctab[256];

// ---- destinations of received blocks ----
// The generated application of a dual-CPU configuration provides them; in this configuration
// they are empty: data areas of 0 words, no remote read buffer, one latched-event entry that
// takes no part. Every copy stays inside the area and word count given here.

extern uint32_t* vDataR5;
extern uint32_t* vDataR10;
extern uint32_t* vDataR20;
extern uint32_t* vDataR40;
extern uint32_t* vDataR80;
extern uint32_t* vDataR160;
extern int32_t NumR5Red, NumR10Red, NumR20Red, NumR40Red, NumR80Red, NumR160Red;   // words
extern uint32_t* RmtRdBuffer1;
extern int32_t RmtRdBuffer1Words;

// One latched-event block's redundancy entry (seven words). A block that takes no part has
// no destination or no change counter.
struct LatchAeRedEntry {
    int32_t word0;
    int32_t word1;
    uint32_t* dest;          // destination of the block's words
    int32_t size;            // bytes
    uint32_t* counter;       // the block's change counter
    int32_t word5;
    int32_t word6;
};
extern LatchAeRedEntry* LatchAeRedundantTable;
extern int32_t LatchAeRedundantEntries;    // entries the table really holds
extern int32_t TotalNumLatchAeBlocks;      // latched-event blocks of the application

// ---- FPGA request interrupt and failover ----

void RedFpgaRequestInit();
void RedFpgaRequest();
int32_t TestSysCon();
void LoadBlockData(int engine);
int32_t RequestFailover();
int32_t DiagnosticTestFailOver();
int32_t StandbyPinTest();
int32_t FailMaster();
int32_t FailBackup();
int32_t ResetToNormalOperation();

// ---- block unload and diagnostics ----

int RedUnloadTask(intptr_t);
void UnloadBlockData(int buffer);
void DiagnosticTestLocalFPGA();
int32_t DiagnosticTestvmeFPGA();
void ExtensiveFpgaMemoryTest();
void ExtensiveVmeMemoryTest(int passes);
uint16_t CalcRED_CRC(const char* data, int len);
int KZwvEvent(int a);
