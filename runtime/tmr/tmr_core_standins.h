// What the TMR core uses of areas that are being built elsewhere (NV log, TMR message queue,
// resynchronisation, scheduler, application pools, device table). tmr_core_standins.cpp holds
// weak STAND-INS for them; the real definitions, once linked, take their place.
#pragma once

#include <cstdint>

// NV log (persistence).
extern int32_t nvlogExpected;
int32_t NVLogReadTable();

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

// Sleep of the calling task (milliseconds, at least one tick).
void tmr_sleep_ms(uint32_t ms);
