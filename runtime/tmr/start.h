// Module start and stop, and the clock path: the module state words, the stop routine of the
// runtime, tick-announce control, the 5 ms clock routines and the tick alignment of the three
// CPUs.
#pragma once

#include <cstdint>

#include "runtime/platform/kernel.h"
#include "runtime/platform/tmr_lock.h"

// ---- start and stop ----
// ApplicationRunning and CpuInSync, and the clock path's intseq and int_on_q, are the lock
// bracket's words (runtime/platform/tmr_lock.h).
extern int32_t ApplicationIsNotStopped;  // 1 from a start until the end of tRGEnd
extern int32_t ApplicationIsRunning;     // alive word (0x11112222, 0x12345678, 0x98765432)
extern int32_t ApplicationInitedOK;      // 0 good, -1 failed
extern int32_t CurrentAppState;          // 7 loaded, 8, 9, 10, 17, 18
extern int32_t tRGEndLocation;           // progress of tRGEnd, 1 .. 18
extern int32_t SlipSent;                 // first stop cause recorded by _Slip_Error (0 = none)
extern int32_t tRGStartPrio;
extern char StartupPath[100];
extern int32_t nVirtDev;
extern TASK_ID MThread, KZPausePID, IoRetryPid, AppEventMonitorPID, RunMasterClockSched,
    TTYTaskPid;
extern TASK_ID _modSPid[200], _modMPid[200], _tcpscan;
extern SEM_ID app_inited;                // flushed once at the end of a successful start
extern SEM_ID TMRInited;
extern SEM_ID update_ee_Mutex;
extern int32_t RgStartFailures;          // tasks that could not be created at start

// Module entry points called by the OS image.
constexpr int32_t KZ_ENTRY_ERROR = static_cast<int32_t>(0x80000000u);
int32_t tRGStart();
int32_t tRGEnd();

// Stops the running application on this CPU (cause: rate-group period in ms, 100 fatal TMR
// error); callable from the clock interrupt.
void _Slip_Error(int32_t cause);
void SetApplicationInactive();
// Swaps the clock routine back to the stopped one; ApplicationRunning = 0.
void DisconnectMasterClockSched();
// Tick-announce control through the OS image: 0 OS announces, 1 application announces,
// 2 announce one tick.
void KZClockHandler(int32_t type);
void KZClockHandlerOpen();
extern int32_t TMRCpusExpected;          // 1: the TMR build
extern int32_t RedundantCpusExpected;      // 1: master/backup build, 0: TMR

// OS-image services found by name (null when absent).
extern void* pControlTickAnnounce;
extern void* pDontControlTickAnnounce;
extern void* pTickAnnounce;
extern void* pLogStop;
extern void* ptNetYieldEnable;
extern void* ptNetYieldDisable;
extern void* pFunction;

// ---- clock path ----
extern int32_t sysclock_ticks;           // 5 ms scheduler passes
extern int32_t ll_tick_count;
// The ladder interpreter's pacing: it sets ll_resched and waits on LLi_ReleaseSem (created by
// the interpreter, 0 until then); the end of each tick gives it once while ll_resched is 1.
extern int32_t ll_resched;
extern SEM_ID LLi_ReleaseSem;
void ll_tick_release();
extern int32_t kzspl_sysclock_ticks;
extern int16_t broadcast_key;            // tick counter of the broadcast word
extern int16_t key;                      // phase key of the current tick (1802 idle)
extern int16_t ResyncBcVal;              // last broadcast word
extern int32_t PQN_PInt[10];             // [0] taken at once, [1] deferred in a row, [2] finished
extern int32_t PQN_HookDebug;
extern int32_t LeftHamStatFault, RightHamStatFault;
extern int32_t debug_hamming_kl, debug_hamming_kr;
extern int32_t MFTFirstError;
extern int32_t _RTN_AFailCount, _RTN_BFailCount, _RTN_CFailCount;
extern int32_t _RTN_AFail, _RTN_BFail, _RTN_CFail;
extern int32_t tempDelay;
extern int32_t fCheck[2];

int RgSchedDoRun(int status);
int RgSchedDoNotRun(int status);
int RgSchedHook(TASK_ID old_task, TASK_ID new_task);
void FinishClockTick();
int seq_num_tst();
void mft_broadcast();
int MFTStatus(int32_t verbose);
// Binds the lock-step duties of the TMR lock bracket to the clock path.
void tmr_clock_bind();
// Compares two tick counts as seq_num_tst does: true when `own` is at least `other`.
bool tick_count_at_least(int16_t own, int16_t other);

// Body of "MasterClockProcess" and the end of every scheduler pass.
int RunMasterClockProcess(intptr_t);
void broadcast_io();

// Busy wait that never gives up the processor (15 iterations per microsecond).
void KZOS_DelayUs(int32_t n);

// ---- small services of the start and stop ----
int32_t ioprobe(uint32_t address);             // 1 nothing answers, 0 the module answers
void KZtNetYieldDisable();
void KZtNetYieldEnable(int32_t mode);
int32_t KZOS_FindCpuType();                    // CPU hardware type 0 .. 3
void init_stest();
int32_t _finite(double x);                     // 1 finite, 0 infinite or NaN
int32_t Query_IOLOCK();
void Assert_IOLOCK();
void DisableRGBlocks();
void EnableRGBlocks();
void DravexEnableQV(int32_t v);
void ExceptionResInit(void (*init)(), void (*handler)(int32_t, int32_t));
void ExceptionResError(int32_t id, int32_t type);
extern int32_t LocalModuleStatus;
extern int32_t InDontRunRGMode, DravexQVEnabled, bAcceptXfer;

// ---- housekeeping task "ttytask" ----
extern int32_t* ApplicationSDPermissive;
extern int32_t ttyStatus;
extern int32_t _QVCommandUpdateEE;
extern int32_t _SYS_INFO_PS1_FLT, _SYS_INFO_PS2_FLT, _SYS_INFO_FAN_FLT;
extern int32_t TMR_VoteStatusOnce;
int ttytask(intptr_t);
// The stop's end of "ttytask": a save under way is finished and one asked but not begun is
// written before the task ends; a save that does not end in the stop's time is given up
// (its temporary file removed) and said in an event.
void ttytask_end();
// 1 while a save of the tunables is asked and not yet written on this CPU (the service's or a
// resynchronisation's request, a MASTER.EE_UPDATE rising edge not yet taken, a save waiting for
// the save lock, a save under way).
int ttytask_save_asked();
