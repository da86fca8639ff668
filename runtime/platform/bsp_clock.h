// Board support: the 5 ms clock interrupt, the FPGA request interrupt and the free-running
// board timer of the CPU board.
//
// The installed routines run in "interrupt context" (intContext() is true, interrupts are
// locked): the clock routine at the next preemption point of the running task after each
// 5 ms tick of this CPU, or at once when the CPU is idle, never while the running task holds
// an interrupt lock. A routine may call taskResume and semGive (the task switch happens after
// it returns) and may busy-wait with sim_poll (only time moves on then).
#pragma once

#include <cstdint>

#include "runtime/platform/kernel.h"

// Clock routine: gets the tick status (0 normal, 1 external MFT tick error, 2 the board's LED
// flash was called, any other value another system failure).
using KZ_CLK_HOOK = int (*)(int status);
// FPGA request routine: no argument.
using KZ_RQST_HOOK = void (*)();

// Installs `hook` as the clock routine (replaces the one installed before). `arg` is kept for
// the caller's convention; the routine receives the tick status.
STATUS KZClkConnect(KZ_CLK_HOOK hook, int arg);
// Removes the clock routine; the ticks go on (the OS tick still advances).
STATUS KZClkDisconnect();

STATUS KZCpuRqstConnect(KZ_RQST_HOOK hook, int arg);
STATUS KZCpuRqstDisconnect();

// Free-running board timer: 132 counts per microsecond of virtual time. Callers use the low 24
// bits. A preemption point.
uint32_t KZGetTimer();

// Raises the FPGA request interrupt of CPU `cpu` (0, 1, 2). Callable from the chassis process,
// a test body, or a CPU process (for any CPU of the chassis).
void sim_raise_cpu_request(int cpu);
// The switch of a hardware event: sets CPU-request `flags` (0x8080F012) of CPU `cpu` and raises
// its request interrupt.
void sim_raise_fpga_request(int cpu, uint16_t flags);
