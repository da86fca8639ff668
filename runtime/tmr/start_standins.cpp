// STAND-INS for the module start/stop and the clock path, until that code exists: it replaces
// the bodies of this file in place. They keep the words and do the least the callers rely on.
#include <cstdio>

#include "runtime/tmr/start.h"

// The device table keeps its own copy of this word; whichever definition is linked serves.
__attribute__((weak)) int32_t ApplicationRunning = 0;
int32_t CpuInSync = 0;
int32_t SlipSent = 0;
SEM_ID app_inited = 0;

int16_t intseq = 0;
int16_t int_on_q = 0x5A5A;
int32_t sysclock_ticks = 0;

// Stand-in: records the first cause and marks the application stopped.
void _Slip_Error(int32_t cause) {
    if (SlipSent == 0) SlipSent = cause;
    ApplicationRunning = 0;
}

// Stand-in: no clock routine to swap yet.
void DisconnectMasterClockSched() { ApplicationRunning = 0; }

// Stand-in: no OS-image tick-announce services yet.
void KZClockHandler(int32_t /*type*/) {}
