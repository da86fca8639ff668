// The TMR lock bracket: kernel calls that touch the task lists or the heap, and every TMR
// exchange, run between disableTMR and restoreTMR. The bracket locks interrupts and, while
// this CPU runs in lock-step, counts the outermost sections entered with interrupts enabled
// (intseq) and publishes the count to the neighbours, so that the three CPUs can take each
// clock tick at the same logical point of their work. A tick deferred until the count reaches
// a neighbour's is finished at the end of the section that reaches it.
//
// The bracket lives with the OS layer (every KZOS_ call uses it); the clock path binds the
// lock-step duties (publishing the count, finishing a deferred tick) when the module starts.
// Until then, and while CpuInSync is 0, it is a plain interrupt lock.
//
// A section is counted in the tick period in which it is entered. When a neighbour has already
// taken a clock interrupt this CPU has not, a section entered now would be counted before this
// CPU's tick but after the neighbour's, and the three would take the tick at different points
// of their work; so the counted entry first waits, with interrupts enabled, for this CPU's own
// interrupt (which the hardware keeps close), unless it is behind the count of a neighbour that
// has not taken the interrupt either.
#pragma once

#include <cstdint>

void disableTMR(int* key);
void restoreTMR(int key);

// Lock-step duties of the bracket, supplied by the clock path.
struct TmrLockLinks {
    void (*publish)(int16_t count) = nullptr;   // writes the coded count to the dual ports
    void (*finish_tick)() = nullptr;            // takes the deferred tick
    bool (*behind_tick)() = nullptr;            // a neighbour has taken a tick this CPU has not
    void (*await_tick)() = nullptr;             // waits for it (interrupts enabled)
};
void tmr_lock_bind(const TmrLockLinks& links);

// The words the bracket reads and counts, defined with it: the module start and the clock path
// (runtime/tmr) set and reset them.
extern int32_t ApplicationRunning;       // 1 while the rate groups run
extern int32_t CpuInSync;                // 1 while this CPU runs in lock-step with the others
constexpr int16_t kIntOnQIdle = 0x5A5A;
extern int16_t intseq;                   // interrupt-locked sections since the last tick
extern int16_t int_on_q;                 // deferred-tick marker, kIntOnQIdle = none pending
