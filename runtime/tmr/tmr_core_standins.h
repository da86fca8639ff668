// What the TMR core uses of other areas: the NV log, the TMR message queue, the start-up
// comparison of the resynchronisation, the scheduler and the application pools.
// tmr_core_standins.cpp holds weak STAND-INS for those whose owners are not linked into every
// build (NV log, scheduler, pools); the real definitions, once linked, take their place.
#pragma once

#include <cstdint>

// NV log (persistence).
extern int32_t nvlogExpected;
int32_t NVLogReadTable();
extern int32_t _NVnumWrites;
extern int32_t NVLogFileWrites;
extern int32_t NVLogFileRewrite;
extern int32_t NVLogFileRefused;   // 1 when the file was refused (its count takes no part)
extern uint8_t NVLogNotFinite[];   // per value of the NV-log buffer: 1 when read as not finite
void NVLogTakeVoted(int32_t values, int32_t writes);

// TMR message queue.
void initTMRMessageQueue();

// Start-up comparison with the other CPUs (resynchronisation): 0 when this CPU agrees.
int verify_cpu_mem();
int VerifyLLMem();
int VerifyNVLog();

// Scheduler.
extern int32_t kz_sleep_ticks;

// System-information flags of the application pools.
extern int32_t _SYS_INFO_A_FAULT, _SYS_INFO_B_FAULT, _SYS_INFO_C_FAULT, _SYS_INFO_FAULT,
    _SYS_INFO_ALARM;
