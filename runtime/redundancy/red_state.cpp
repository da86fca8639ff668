// State words of the redundancy support and the destinations of received blocks, as this (TMR)
// configuration has them, apart from the routines. The configuration word itself
// (RedundantCpusExpected) is the module start's, beside TMRCpusExpected.
#include "runtime/redundancy/red_roles.h"
#include "runtime/redundancy/redundancy.h"

uint32_t KZDP_fpgaReq[16] = {};
int32_t VmeFailoverFlag = 0;
int32_t VmeState = 0;
int32_t FPGABlock1Full = 0;
int32_t FPGABlock2Full = 0;
int32_t FirstRedR5 = 0, FirstRedR10 = 0, FirstRedR20 = 0, FirstRedR40 = 0, FirstRedR80 = 0,
        FirstRedR160 = 0;
int32_t FirstRtRedR5 = 0, FirstRtRedR10 = 0, FirstRtRedR20 = 0, FirstRtRedR40 = 0,
        FirstRtRedR80 = 0, FirstRtRedR160 = 0;
int32_t DiagnosticTest[kRedDiagnosticWords] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
SEM_ID RedUnloadSem = 0;

// Roles of the two CPUs (the module start reads the supervision state).
const uint32_t RedInitVal[8] = {0x12345678, 0xA5A5A5A5, 0x5A5A5A5A, 0xF0F0F0F0,
                                0x0F0F0F0F, 0xAAAAAAAA, 0x55555555, 0x00000000};
int32_t MasterCpuStatus = -1;
int32_t TempBackupCpuStatus = -1;
int32_t BackupCpuStatusEdge = 1;
int32_t CpuSlotOffset = 0;
int32_t StandByTestDelay = 0;
int32_t BackupFailToSync = 0;
int32_t RedTimeUpdateVal = 0x7526;
int32_t redResync = 0;
int32_t redUnloadId = 0;

int32_t tNumLongAllowed_R5 = 0, tNumLongAllowed_R10 = 0, tNumLongAllowed_R20 = 0,
        tNumLongAllowed_R40 = 0, tNumLongAllowed_R80 = 0, tNumLongAllowed_R160 = 0;
int32_t _NumLongAllowed_R5 = 0, _NumLongAllowed_R10 = 0, _NumLongAllowed_R20 = 0,
        _NumLongAllowed_R40 = 0, _NumLongAllowed_R80 = 0, _NumLongAllowed_R160 = 0;

// This configuration exchanges no blocks: every area is empty.
uint32_t* vDataR5 = nullptr;
uint32_t* vDataR10 = nullptr;
uint32_t* vDataR20 = nullptr;
uint32_t* vDataR40 = nullptr;
uint32_t* vDataR80 = nullptr;
uint32_t* vDataR160 = nullptr;
int32_t NumR5Red = 0, NumR10Red = 0, NumR20Red = 0, NumR40Red = 0, NumR80Red = 0, NumR160Red = 0;
uint32_t* RmtRdBuffer1 = nullptr;
int32_t RmtRdBuffer1Words = 0;

namespace {
LatchAeRedEntry g_latch_none[1] = {{-1, -1, nullptr, -1, nullptr, -1, -1}};
}  // namespace
LatchAeRedEntry* LatchAeRedundantTable = g_latch_none;
int32_t LatchAeRedundantEntries = 1;
int32_t TotalNumLatchAeBlocks = 23;
