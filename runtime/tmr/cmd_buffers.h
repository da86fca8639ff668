// Remote I/O command buffers: the program's side of the interface to the OS image's driver of
// the remote I/O chassis (at most 7). A command goes into the chassis's ten-word buffer and the
// driver's semaphore is given; the driver reports completion (and a read value) in two tables
// of this program. Three variants: TMR (the CPUs vote completion and values), without TMR, and
// direct (each CPU serves only its own chassis). No remote chassis is expected here.
#pragma once

#include <cstdint>

constexpr int kRmtChassisMax = 7;
constexpr int kCmdWords = 10;

namespace rmtcmd {
constexpr int32_t kRead = 0x1111;
constexpr int32_t kWrite = 0x1122;
constexpr int32_t kLock = 0x1133;
constexpr int32_t kUnlock = 0x1144;
constexpr int32_t kStatus = 0x2211;
constexpr int32_t kFailOver = 0x2233;
constexpr int32_t kGatewayStatus = 0x2255;
}  // namespace rmtcmd

// Buffers and semaphore words of the driver, chassis 1 .. 8 (8 is never used).
extern int32_t LocCMDBuffer1[kCmdWords], LocCMDBuffer2[kCmdWords], LocCMDBuffer3[kCmdWords],
    LocCMDBuffer4[kCmdWords], LocCMDBuffer5[kCmdWords], LocCMDBuffer6[kCmdWords],
    LocCMDBuffer7[kCmdWords], LocCMDBuffer8[kCmdWords];
extern int32_t _CMD_PFlag1, _CMD_PFlag2, _CMD_PFlag3, _CMD_PFlag4, _CMD_PFlag5, _CMD_PFlag6,
    _CMD_PFlag7, _CMD_PFlag8;

// Indexed by chassis number (entry 0 unused).
extern int32_t GlobReadReturn[8];    // completion flag: non-zero when the last command is done
extern int32_t GlobReadValue[8];
extern int32_t ioreadinprogress[8];

extern int32_t TMRCpusDirect;        // 1: each CPU serves only its own chassis
extern int32_t CPUChassis[3];        // chassis of CPU A, B, C in the direct variant
extern int32_t getStatFirstSkip;
extern int32_t NumExpectedRTNs;      // remote chassis expected (0 here)

int32_t CmdBufferWrite(uint32_t chassis, int32_t code, int32_t first, int32_t second);
// The three return CmdBufferWrite's result.
int32_t RmtLockIO(int32_t chassis);
int32_t RmtUnLockIO(int32_t chassis);
int32_t foReq(int32_t chassis);
int32_t ioread(int32_t ignored, int32_t chassis, int32_t address, int32_t* value);
void iowrite(int32_t ignored, int32_t chassis, int32_t address, int32_t value);
int32_t ioRGwrite(int32_t ignored, int32_t chassis, int32_t address, int32_t value);
void getStat(int32_t chassis);
void getGwStat(int32_t chassis);
int32_t CheckCMDBufferStatus(int32_t chassis);
int32_t SyncCMDBuffer(int32_t chassis);
