// Module start and stop, and the clock path: the words and routines of them that the TMR core
// (identity, voting, rendezvous, CPU failure) uses.
#pragma once

#include <cstdint>

#include "runtime/platform/kernel.h"

// ---- start and stop ----
extern int32_t ApplicationRunning;   // 1 while the rate groups run
extern int32_t CpuInSync;            // 1 while this CPU runs in lock-step with the others
extern int32_t SlipSent;             // first stop cause recorded by _Slip_Error (0 = none)
extern SEM_ID app_inited;            // flushed once at the end of a successful start

// Stops the running application on this CPU (cause: rate-group period in ms, 100 fatal TMR
// error); callable from the clock interrupt.
void _Slip_Error(int32_t cause);
// Swaps the clock routine back to the stopped one; ApplicationRunning = 0.
void DisconnectMasterClockSched();
// Tick-announce control through the OS image: 0 OS announces, 1 application announces,
// 2 announce one tick.
void KZClockHandler(int32_t type);

// ---- clock path ----
extern int16_t intseq;               // interrupt-locked sections since the last tick
extern int16_t int_on_q;             // deferred-tick marker, 0x5A5A = none pending
extern int32_t sysclock_ticks;       // 5 ms scheduler passes
