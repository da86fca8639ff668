// The module's state words, the one routine through which the runtime stops a running
// application (_Slip_Error), and tick-announce control through the OS image.
#include <cstdio>

#include "runtime/platform/app_event.h"
#include "runtime/platform/bsp.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/start.h"

// The words here are shared by the start, the stop and the watching tasks. An application is
// stopped by clearing ApplicationRunning and connecting RgSchedDoNotRun to the clock; _Slip_Error
// also latches a cause in SlipSent, which SlipMonitor later reports and clears. Tick control goes
// through service pointers that KZClockHandlerOpen looks up by name, so it has to run before
// KZClockHandler can have any effect.
int32_t ApplicationIsNotStopped = 0;
int32_t ApplicationIsRunning = 0;
int32_t ApplicationInitedOK = 0;
int32_t tRGEndLocation = 0;
int32_t SlipSent = 0;
int32_t tRGStartPrio = 0;
char StartupPath[100] = {};
int32_t nVirtDev = 0;
TASK_ID MThread = 0, KZPausePID = 0, IoRetryPid = 0, AppEventMonitorPID = 0,
        RunMasterClockSched = 0, TTYTaskPid = 0;
TASK_ID _modSPid[200] = {}, _modMPid[200] = {}, _tcpscan = 0;
SEM_ID app_inited = 0;
SEM_ID TMRInited = 0;
SEM_ID update_ee_Mutex = 0;
int32_t RgStartFailures = 0;
int32_t TMRCpusExpected = 1;
int32_t RedundantCpusExpected = 0;

void* pControlTickAnnounce = nullptr;
void* pDontControlTickAnnounce = nullptr;
void* pTickAnnounce = nullptr;
void* pLogStop = nullptr;
void* ptNetYieldEnable = nullptr;
void* ptNetYieldDisable = nullptr;
void* pFunction = nullptr;

namespace {
using TickService = void (*)(int);
// A service that was not found is skipped, which lets KZClockHandler be called before the lookup
// or after a failed one.
void call_service(void* p, int arg) {
    if (p != nullptr) reinterpret_cast<TickService>(p)(arg);
}
}  // namespace

void _Slip_Error(int32_t cause) {
    KZClockHandler(0);
    // The first cause is kept: a call with 3 followed by one with 5 leaves 3 until SlipMonitor
    // clears the word.
    if (SlipSent == 0) SlipSent = cause;
    ApplicationRunning = 0;
    KZ_CSRWrite(0x0100u, 0xFFFFu, CsrShadow);
    BackupCpuStatus = -1;
    // The second argument is a keep mask, so this clears 0x4000 and 0x8000 and sets nothing.
    KZ_CSRWrite(0u, ~(0x4000u | 0x8000u), CsrShadow);
    KZClkConnect(RgSchedDoNotRun, 0);
    SendAppState(18, "Application is NOT running");
}

void SetApplicationInactive() {
    CurrentAppState = 18;
    SendAppState(18, "Application is NOT running");
}

void DisconnectMasterClockSched() {
    // The clock is reconnected only on the way from running to stopped; a repeated call just
    // writes the flag again.
    if (ApplicationRunning == 1) KZClkConnect(RgSchedDoNotRun, 0);
    ApplicationRunning = 0;
}

void KZClockHandler(int32_t type) {
    if (TMRCpusExpected != 1) return;
    switch (type) {
    case 0: call_service(pControlTickAnnounce, type); break;
    case 1: call_service(pDontControlTickAnnounce, type); break;
    case 2: call_service(pTickAnnounce, type); break;
    default: break;
    }
}

void KZClockHandlerOpen() {
    pLogStop = KZOS_FindSymbol("KZLogStop");
    void** services[3] = {&pControlTickAnnounce, &pDontControlTickAnnounce, &pTickAnnounce};
    const char* names[3] = {"KZControlTickAnnounce", "KZDontControlTickAnnounce",
                            "KZTickAnnounce"};
    for (int i = 0; i < 3; ++i) {
        *services[i] = KZOS_FindSymbol(names[i]);
        if (*services[i] == nullptr && TMRCpusExpected == 1) {
            std::printf("ERROR:  This footprint must be updated.\n");
            SendAppEvent(6, "ERROR:  This module must have a footprint update.");
            KZOS_SleepMillisec(3000);
            KZFlashLed("Footprint out of date.", 4, 9);
        }
    }
    // With another CPU expectation these two stay null, and KZtNetYieldEnable falls back to
    // setting the task priority itself.
    if (TMRCpusExpected == 1) {
        ptNetYieldEnable = KZOS_FindSymbol("tNetYieldEnable");
        ptNetYieldDisable = KZOS_FindSymbol("tNetYieldDisable");
    }
}

void KZOS_DelayUs(int32_t n) {
    if (n <= 0) return;
    // A calibrated busy loop: it never gives up the processor, so it may run in the clock
    // interrupt. On the simulated CPU computation takes no virtual time (the processor loads
    // follow the cost model alone).
    volatile int32_t spin = 0;
    // Fifteen passes make one microsecond, so a delay of 75 spins 1125 times; volatile keeps the
    // loop from being optimised away.
    for (int32_t i = 0; i < 15 * n; ++i) spin = spin + 1;
}
