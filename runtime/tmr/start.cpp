// Module start and stop: the entry points tRGStart and tRGEnd that the OS image calls, the
// kernel tasks that watch the running application ("SlipMonitor", "io_retry", "KZPause"),
// "MasterClockProcess" and the end of each scheduler pass, and the small services of the same
// family (network-task priority, CPU type, I/O lock, resource-error hook, console functions).
//
// This file is compiled into each application library (see start.cmake): the start runs the
// application's initialisation and the stop releases its memory.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/appif/appdata_tables.h"
#include "runtime/appif/framework_start.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bsp.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/cpu_fail.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/rendezvous.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/taskload.h"
#include "runtime/tmr/tmr_msg.h"


// I/O-module tables of "io_retry" (one per CPU) and this CPU's good-module mask.
IoModEntry init_mods[IO_MOD_ENTRIES] = {
    {&_A3_fail_flag, init_a3, static_cast<int32_t>(0x80000000u), 505},
    {&_A4_fail_flag, init_a4, static_cast<int32_t>(0x80080000u), 502},
    {&_A5_fail_flag, init_a5, static_cast<int32_t>(0x80100000u), 501},
    {&_A6_fail_flag, init_a6, static_cast<int32_t>(0x80180000u), 104},
};
IoModEntry init_modsB[IO_MOD_ENTRIES] = {
    {&_A9_fail_flag, init_a9, static_cast<int32_t>(0x80000000u), 505},
    {&_A10_fail_flag, init_a10, static_cast<int32_t>(0x80080000u), 502},
    {&_A11_fail_flag, init_a11, static_cast<int32_t>(0x80100000u), 501},
    {&_A12_fail_flag, init_a12, static_cast<int32_t>(0x80180000u), 104},
};
// Three modules are listed here; the remaining entry is zero-filled, and IoRetry skips it because
// its vme_address is 0.
IoModEntry init_modsC[IO_MOD_ENTRIES] = {
    {&_A15_fail_flag, init_a15, static_cast<int32_t>(0x80000000u), 505},
    {&_A16_fail_flag, init_a16, static_cast<int32_t>(0x80080000u), 502},
    {&_A17_fail_flag, init_a17, static_cast<int32_t>(0x80100000u), 501},
};
// Bit i stands for entry i of this CPU's table, so 5 means that entries 0 and 2 are good.
int32_t LocalModuleStatus = 0;

// Exported words that no function of the module reads.
int32_t InDontRunRGMode = 0;
int32_t DravexQVEnabled = 0;
int32_t bAcceptXfer = 0;
int16_t ExceptionResId = 0;
int16_t ExceptionResErrorType = 0;
void (*ExceptionRtosError)(int32_t id, int32_t type) = nullptr;
int16_t VMEBuf[500];
constexpr int number_alarms = 30;
uint8_t alarm_buffer[3 * number_alarms + 1];
uint8_t fault_buffer[3 * number_alarms + 1];
uint8_t ee_fault_buffer[3 * number_alarms + 1];

namespace {

constexpr uint32_t kRegSlotAddress = 0x8080F014u;
constexpr uint32_t kRegMftFanFail = 0x8080F018u;
constexpr uint32_t kRegMftBias2 = 0x8080F032u;
constexpr uint32_t kRegGoodCpus = 0x8080F034u;

// The OS default path of the CPU (the simulated OS keeps none of its own).
char g_default_path[100] = "/HD1";

// KZ_CSRWrite takes a keep mask, so the bits to clear are inverted here: clear 0x0100 becomes
// 0xFEFF. The shadow must be bound before the first call, which tRGStart does early.
void csr(uint32_t set, uint32_t clear) { KZ_CSRWrite(set, ~clear & 0xFFFFu, CsrShadow); }

// Creates a task of the start; a failure is reported and makes the start fail.
TASK_ID create(TASK_ENTRY entry, int stack, int priority, const char* name) {
    const TASK_ID tid = KZOS_CreateProcess(entry, stack, priority, name, 0);
    if (tid == 0) {
        char text[80];
        std::snprintf(text, sizeof text, "ERROR: could not create the task %s", name);
        std::printf("%s\n", text);
        SendAppEvent(6, text);
        // The failure is counted rather than acted on at once; tRGStart tries its remaining tasks
        // and then turns a non-zero count into a failed start.
        ++RgStartFailures;
    }
    return tid;
}

void kill(TASK_ID tid) {
    if (tid != 0) KZOS_KillProcess(tid);
}

// Accepts no bit or exactly one bit of the three-bit field; 3, 5, 6 and 7 have several bits set
// and keep tRGStart waiting.
bool mft_field_ok(int f) { return f == 0 || f == 1 || f == 2 || f == 4; }

// State is handed over by address, so the bus layer can follow later changes of words such as
// CpuInSync and CpuSlot. IoRetry reads the link set back for its serial-module hook.
void bind_bus_links() {
    BusProgramLinks links;
    links.CpuInSync = &CpuInSync;
    links.who_i_am = &who_i_am;
    links.CpuSlot = &CpuSlot;
    links.init_mods = init_mods;
    links.init_modsB = init_modsB;
    links.init_modsC = init_modsC;
    links.SendAppState = SendAppState;
    links.SendAppEvent = SendAppEvent;
    links.sysclock_ticks = &sysclock_ticks;
    links._SYS_INFO_C_PWD = &_SYS_INFO_C_PWD;
    KZIO_SetProgramLinks(links);
}

// Sleeps until tRGStart flushes app_inited, then polls SlipSent every 100 ms, which takes the
// reporting out of the context that called _Slip_Error.
int SlipMonitor(intptr_t) {
    KZOS_WaitSemaphore(app_inited, -1);
    KZOS_SleepMillisec(1000);
    _SYS_INFO_RG_SLIP = 0;
    for (;;) {
        if (SlipSent != 0) {
            // Cause 100 is handled silently: no event and no console text, but the application is
            // still marked inactive below.
            if (SlipSent != 100) {
                char text[80];
                std::snprintf(text, sizeof text, "RateGroup%d Slip detected, all I/O is disabled",
                              static_cast<int>(SlipSent));
                SendAppEvent(6, text);
                std::printf("\n\n");
                std::printf("RateGroup Slip #%d\n", static_cast<int>(SlipSent));
                std::printf("\n\n");
            }
            // Cleared once reported, so that _Slip_Error can latch the next cause.
            SlipSent = 0;
            _SYS_INFO_RG_SLIP = 1;
            AllRgExecutedwMMM = 0;
            SetApplicationInactive();
        }
        // Rewritten on each pass as a sign of life. tRGStart puts another value here and waits 200
        // ms, twice this period, to find out whether a monitor is still running.
        ApplicationIsRunning = 0x12345678;
        KZOS_SleepMillisec(100);
    }
    return 0;
}

// Watches the I/O modules after the application has started. The VME master probes failed modules
// and initialises them again, while the other side derives its fail flags from the module mask it
// read at the beginning.
int IoRetry(intptr_t) {
    KZOS_WaitSemaphore(app_inited, -1);
    while (ApplicationRunning == 0) KZOS_SleepMillisec(100);
    KZOS_SleepMillisec(100);
    if (VmeMasterController == 1) {
        // Fifty rounds of 50 ms hold the master back for about 2.5 s before its first look at the
        // modules.
        for (int i = 0; i < 50; ++i) {
            if (TMRCpusExpected == 0) SignalIOPflags();
            KZOS_SleepMillisec(50);
        }
        LocalModuleStatus = 0;
    } else {
        LocalModuleStatus = static_cast<int32_t>(KZIO_fpgaRdUint32(0x808001F8u));
    }
    IoModEntry* table = who_i_am == 1 ? init_modsB : who_i_am == 2 ? init_modsC : init_mods;
    for (;;) {
        for (int i = 0; i < IO_MOD_ENTRIES; ++i) {
            IoModEntry& m = table[i];
            // Skips unused entries, and leaves the hardware alone while the application is not
            // running, including after a stop in the middle of a pass.
            if (m.vme_address == 0 || m.status == nullptr || ApplicationRunning != 1) continue;
            const int32_t bit = 1 << i;
            if (VmeMasterController != 0) {
                // A flag of -1 marks a failed module; others are just recorded as good and not
                // touched.
                if (*m.status != -1) {
                    LocalModuleStatus |= bit;
                    continue;
                }
                LocalModuleStatus &= ~bit;
                // The module still does not answer, so it keeps -1 and is probed again on the next
                // round, 2 s later.
                if (ioprobe(static_cast<uint32_t>(m.vme_address)) == 1) continue;
                if (m.kind == IO_MOD_KIND_SERIAL) {
                    const BusProgramLinks& links = KZIO_ProgramLinks();
                    if (links.mark_serial_module != nullptr) {
                        links.mark_serial_module(m.vme_address, CpuInSync == 1 ? CpuSlot : -1, 71);
                    }
                }
                *m.status = m.init != nullptr ? m.init(1) : 0;
                // The good bit comes back only when the init routine returned 0; an entry without
                // one counts as 0.
                if (*m.status == 0) LocalModuleStatus |= bit;
            } else {
                *m.status = (LocalModuleStatus & bit) != 0 ? 0 : -1;
            }
        }
        KZOS_SleepMillisec(2000);
    }
    return 0;
}

// Runs at priority 255, the lowest there is, so it gets the processor when nothing else is ready.
int KZPause(intptr_t) {
    for (;;) sim_idle();
    return 0;
}

}  // namespace

// Mind the sense: 1 means that the read check failed, 0 that the address answered.
int32_t ioprobe(uint32_t address) { return vmeReadCheck(address) != 0 ? 1 : 0; }

int32_t tRGStart() {
    // The flag is set further down and cleared at the very end of tRGEnd, so a second start is
    // refused both while running and while stopping.
    if (ApplicationIsNotStopped == 1) return KZ_ENTRY_ERROR;

    if ((KZIO_fpgaRdUint16(kRegSlotAddress) & 0x70) != 0) {
        KZFlashLed("Chassis Switch not Valid! Main must be set to zero!", 3, 5);
        return KZ_ENTRY_ERROR;
    }

    // No time-out: the start waits for the other MFT for as long as it takes.
    for (int polls = 0;;) {
        if (mft_field_ok((KZIO_fpgaRdUint16(kRegMftFanFail) >> 8) & 7)) break;
        KZOS_SleepMillisec(10);
        // 102 polls of 10 ms give one console line about every second.
        if (++polls >= 102) {
            std::printf("waiting for 2nd MFT...\n");
            polls = 0;
        }
    }

    KZOS_SleepMillisec(500);
    KZIO_fpgaWrUint16(kRegGoodCpus, 7);

    std::snprintf(OSReleaseDate, sizeof OSReleaseDate, "%s", "12/07/2020");
    std::snprintf(OSVersionNumber, sizeof OSVersionNumber, "%s", "1.01-2");
    ApplicationIsRunning = 0x11112222;
    nVirtDev = 9;
    CurrentAppState = 7;
    ApplicationIsNotStopped = 1;
    CsrShadow = &CsrShadowValue;
    RgStartFailures = 0;

    // Longer than the 100 ms period of SlipMonitor: if one is still alive on this word, it
    // overwrites 0x11112222 in the meantime and the start is refused.
    KZOS_SleepMillisec(200);
    if (ApplicationIsRunning != 0x11112222) {
        std::printf("Application is already running\n");
        return KZ_ENTRY_ERROR;
    }

    bind_bus_links();
    tmr_clock_bind();
    KZIO_vmeOpen();
    // Has to come before KZClockHandler(1) near the end of the start, which does nothing while the
    // service pointers are null.
    KZClockHandlerOpen();

    *CsrShadow = 0x01F0;
    csr(0, 0);
    KZIO_fpgaWrUint16(kRegMftBias2, 0xFFFF);
    KZOS_SleepMillisec(1000);
    csr(0, 0x0100);
    csr(0x4000, 0x2000);

    ApplicationRunning = 0;
    // Keeps the old default path, which tRGEnd puts back; the two copies must stay in this order
    // or the original is lost.
    std::snprintf(StartupPath, sizeof StartupPath, "%s", g_default_path);
    std::snprintf(g_default_path, sizeof g_default_path, "%s", "/HD1/harvelin/applications");

    AppEventMonitorInit();
    AppEventMonitorPID = create(AppEventMonitor, 8192, 40, "AppEventMonitor");

    CurrentAppState = 8;
    SendAppState(8, "Application is initializing");

    // Both semaphores start at 0 and are used as gates: tasks block on them until the flushes
    // below release all waiters at once. They must exist before the tasks are created.
    app_inited = KZOS_CreateSemaphore("app_inited", 0, 0);
    TMRInited = KZOS_CreateSemaphore("TMRInited", 0, 0);
    update_ee_Mutex = KZOS_CreateSemaphore("update_ee_mutex", 1, 1);
    if (update_ee_Mutex == 0) KZLogMsg("CreateSemaphore Error: update ee semaphore\n");

    for (int i = 0; i < 200; ++i) {
        // -1 marks a free slot; tRGEnd kills only identifiers above 0.
        _modSPid[i] = -1;
        _modMPid[i] = -1;
    }
    _tcpscan = -1;

    // The clock runs the idle handler during initialisation; RgSchedDoRun replaces it only after
    // the CPUs have met.
    KZClkConnect(RgSchedDoNotRun, 0);
    KZCpuRqstConnect(RedFpgaRequest, 0);
    RedFpgaRequestInit();

    const TASK_ID self = KZOS_GetCurrentProcessid();
    KZOS_SetProcessPriority(self, 39);

    // 0 means success. The footprint check and the task count below can still turn it into -1, and
    // the start then runs on to its failure exit.
    ApplicationInitedOK = init_application();

    char part[KZ_PART_NUMBER_LEN] = {};
    KZGetFootprintPartNumber(part);
    char text[96];
    // Only the first 11 characters are compared, so "VxWorks 6.8.3" passes as well; the part
    // number must match exactly.
    if (std::strncmp(vxWorksVersion, "VxWorks 6.8", 11) != 0 ||
        std::strcmp(part, "6730-2214") != 0) {
        SendAppEvent(6, "ERROR: Wrong footprint version installed.");
        std::snprintf(text, sizeof text, "  This CPU=%s - %s, Expects 6730-2214 - VxWorks 6.8",
                      part, vxWorksVersion);
        SendAppEvent(3, text);
        ApplicationInitedOK = -1;
    } else {
        std::snprintf(text, sizeof text, "CPU footprint %s (%s)", part, vxWorksVersion);
        SendAppEvent(3, text);
        if (ApplicationInitedOK == 0) {
            std::snprintf(text, sizeof text, "Dyx Plenk Version : %s", OSVersionNumber);
            SendAppState(3, text);
        }
    }

    IoRetryPid = create(IoRetry, 8192, 39, "io_retry");
    MThread = create(SlipMonitor, 4096, 40, "SlipMonitor");
    RunMasterClockSched = create(RunMasterClockProcess, 4096, 8, "MasterClockProcess");
    KZPausePID = create(KZPause, 8192, 255, "KZPause");
    // A task that could not be created makes the start fail.
    if (RgStartFailures > 0) ApplicationInitedOK = -1;

    // The priority is saved before it is raised to 3 for the rendezvous, where a lower number is
    // more urgent, and restored once the application has been released.
    tRGStartPrio = KZOS_GetProcessPriority(self);
    KZOS_SetProcessPriority(self, 3);
    KZOS_SleepMillisec(5);

    // Both meetings, sequence 21 and then 38, must include all of cpusgood: with cpusgood 3 a
    // result of 7 passes and 1 does not. A miss in either repeats the pair from 21. After 50
    // attempts the start goes on without agreement.
    for (int attempt = 0; attempt < 50; ++attempt) {
        Sxchng_seq = 21;
        int r = Srendezvou(0, 26400);
        if ((r & cpusgood) == cpusgood) {
            Sxchng_seq = 38;
            r = Srendezvou(0, 26400);
            if ((r & cpusgood) == cpusgood) break;
        }
        KZOS_SleepMillisec(5);
    }

    KZOS_SleepMillisec(10);
    KZOS_TaskLock();
    // A pickup CPU does not start its scheduler here, nor does one whose initialisation failed;
    // both keep RgSchedDoNotRun.
    if (IAmAPickupCPU == 0 && ApplicationInitedOK == 0) KZClkConnect(RgSchedDoRun, 0);
    // Waiters on TMRInited, such as the chassis wait tasks, are let go 10 ms ahead of SlipMonitor
    // and IoRetry, which wait on app_inited.
    KZOS_FlushSemaphore(TMRInited);
    KZOS_SleepMillisec(10);
    KZOS_FlushSemaphore(app_inited);
    KZClockHandler(1);
    if (taskSwitchHookAdd(RgSchedHook) == ERROR) std::printf("taskSwitchHookAdd errror\n");
    if (IAmAPickupCPU == 0) ApplicationRunning = 1;
    KZOS_TaskUnlock();

    if (ApplicationInitedOK != 0) {
        // A failed start sets 0x0100 and drops 0x8000, the bit that the successful branch sets.
        csr(0x0100, 0x8000);
    } else if (IAmAPickupCPU == 0 && (CpuInSync != 1 || cpusgood > 0)) {
        csr(0x8000 | 0x2000, 0);
    }

    CurrentAppState = 9;
    KZOS_SetProcessPriority(self, tRGStartPrio);

    if (ApplicationInitedOK == 0) {
        if (IAmAPickupCPU == 0) SendAppState(9, "Application is running");
        return 0;
    }
    SendAppState(9, "Application is NOT running");
    SendAppState(18, "Application is NOT running");
    KZOS_SleepMillisec(4000);
    QuorvaneClose();
    return KZ_ENTRY_ERROR;
}

// Takes down what tRGStart built, in an order where users go before the things they use.
// tRGEndLocation counts the steps from 1 to 18, so a stop that hangs shows how far it got.
int32_t tRGEnd() {
    tRGEndLocation = 1;
    if (ApplicationIsNotStopped == 0) {
        CurrentAppState = 10;
        SendAppState(10, "Application is stopped");
    }
    // What the other CPUs and tools sent before the stop (a write, a save) is carried out on
    // every CPU first: the stop ends the message task, and with it the queue.
    tmr_take_messages_for_stop();
    // The permission matters only while the application runs; after _Slip_Error has cleared
    // ApplicationRunning, the stop goes ahead even with STOP_PER at 0.
    if (_SYS_INFO_STOP_PER == 0 && ApplicationRunning == 1) {
        SendAppState(3, "Can not stop. SYS_INFO->STOP_PER field is FALSE.");
        std::printf("Can not stop. SYS_INFO->STOP_PER field is FALSE.\n");
        return KZ_ENTRY_ERROR;
    }
    tRGEndLocation = 2;
    CurrentAppState = 17;
    SendAppState(17, "Application is stopping");

    csr(0x0100, 0);
    KZOS_SleepMillisec(5);
    KZIO_fpgaWrUint16(kRegGoodCpus, 0);

    tRGEndLocation = 3;
    KZClockHandler(0);
    tRGEndLocation = 4;
    SetTMRFailedCSR(5);
    // The switch hook is taken out before tasks are killed, so those switches no longer go through
    // RgSchedHook.
    if (taskSwitchHookDelete(RgSchedHook) == ERROR) std::printf("taskSwitchHookDelete errror\n");

    // From here on IoRetry skips its table entries and the chassis wait loops abandon their cycle.
    ApplicationRunning = 0;
    tRGEndLocation = 5;
    std::printf("Begin tRGEnd ");
    csr(0, 0x4000 | 0x8000);
    kill(IoRetryPid);
    kill(KZPausePID);
    KZClkDisconnect();
    KZCpuRqstDisconnect();

    tRGEndLocation = 6;
    KZOS_SleepMillisec(200);
    std::snprintf(g_default_path, sizeof g_default_path, "%s", StartupPath);

    tRGEndLocation = 7;
    // The rate groups go before the application memory is released, since they may still be
    // working in it.
    _DeleteRateGroups();
    tRGEndLocation = 8;
    ShutdownApplicationMemory();
    tRGEndLocation = 9;
    ttytask_end();

    tRGEndLocation = 10;
    KZOS_SleepMillisec(500);
    for (int i = 0; i < 200; ++i) {
        // The test leaves out the -1 of free slots and a 0 from a task that was never created.
        if (_modSPid[i] > 0) KZOS_KillProcess(_modSPid[i]);
        if (_modMPid[i] > 0) KZOS_KillProcess(_modMPid[i]);
    }
    tRGEndLocation = 11;
    if (_tcpscan > 0) KZOS_KillProcess(_tcpscan);

    tRGEndLocation = 12;
    QuorvaneClose();
    DeleteDevs();
    tRGEndLocation = 13;
    KZIO_vmeClose();

    ApplicationIsRunning = static_cast<int32_t>(0x98765432u);
    tRGEndLocation = 14;
    CurrentAppState = 10;
    SendAppState(10, "Application is stopped");

    tRGEndLocation = 15;
    // Gives AppEventMonitor up to 40 s to empty its queue, looking once a second. It is killed
    // only afterwards; the other way round, the last messages would be lost.
    for (int i = 0; i < 40; ++i) {
        KZOS_SleepMillisec(1000);
        if (AppEventEmpty(1) == 1) break;
    }

    if (app_inited != 0) KZOS_CloseSemaphore(app_inited);
    if (TMRInited != 0) KZOS_CloseSemaphore(TMRInited);
    if (update_ee_Mutex != 0) {
        KZOS_CloseSemaphore(update_ee_Mutex);
        update_ee_Mutex = 0;
    }

    tRGEndLocation = 16;
    kill(AppEventMonitorPID);
    kill(MThread);
    kill(RunMasterClockSched);
    RunMasterClockSched = 0;

    tRGEndLocation = 17;
    // Cleared this late so that tRGStart cannot begin while the teardown is under way.
    ApplicationIsNotStopped = 0;
    KZClkDisconnect();
    std::printf("tRGEnd Done");
    std::fflush(stdout);
    tRGEndLocation = 18;
    return 0;
}

// Makes one scheduler pass and suspends itself, so each resume of the task yields one pass.
int RunMasterClockProcess(intptr_t) {
    const TASK_ID self = taskIdSelf();
    for (;;) {
        KZClockHandler(2);
        MasterClockSched();
        ll_tick_release();
        KZOS_SuspendProcess(self);
    }
    return 0;
}

// Advances the tick counters and sends the key word that ends a pass. The VME master publishes its
// broadcast key and frame counts; the other side reads the key and follows it after a lasting
// difference.
void broadcast_io() {
    ++sysclock_ticks;
    ++ll_tick_count;
    ++kzspl_sysclock_ticks;
    if (VmeMasterController == 1) {
        // Nothing is published over VME unless one of the two backup status words is 0.
        if (BackupCpuStatus == 0 || TempBackupCpuStatus == 0) {
            KZIO_vmeWrUint32(VmeBase + 0x140u, static_cast<uint16_t>(broadcast_key));
            PublishRGFrameCounts();
        }
        KZOS_DelayUs(75);
    } else {
        // 300 us longer than the master's delay, which leaves time for its key to arrive before
        // the read below.
        KZOS_DelayUs(375);
        const int16_t master = static_cast<int16_t>(KZIO_fpgaRdUint32(0x80800140u) & 0xFFFF);
        if (master == broadcast_key) {
            // One match clears the count, so only consecutive differences add up.
            tempDelay = 0;
        } else if (tempDelay++ > 10) {
            // Counting from 0, the test lets 11 differing ticks pass and takes over the master's
            // key on the 12th, so a short disturbance does not change it.
            broadcast_key = master;
            tempDelay = 0;
        }
        fCheck[0] = CheckRGFrameCounts();
        if (fCheck[0] == 1) {
            // The same filter for the frame counts: 21 results of 1 in a row are tolerated and the
            // 22nd acts. The counter then restarts even if the backup status prevents the copy.
            if (fCheck[1]++ > 20) {
                if (BackupCpuStatus == 0) GetRGFrameCounts();
                fCheck[1] = 0;
            }
        } else {
            fCheck[1] = 0;
        }
    }
    // The low bytes are packed together: broadcast_key 0x1234 and key 0x00AB give 0x34AB.
    const uint16_t word =
        static_cast<uint16_t>(((broadcast_key & 0xFF) << 8) | (key & 0xFF));
    ResyncBcVal = static_cast<int16_t>(word);
    key_broadcast(word);
}

// ---- small services ----

void KZtNetYieldDisable() {
    using Fn = void (*)();
    if (ptNetYieldDisable != nullptr) reinterpret_cast<Fn>(ptNetYieldDisable)();
    const TASK_ID net = taskNameToId("tNet0");
    // Priority 26 is less urgent than the 20 that KZtNetYieldEnable sets. The lookup result is
    // checked first because the task may not exist.
    if (net != ERROR) taskPrioritySet(net, 26);
}

void KZtNetYieldEnable(int32_t mode) {
    using Fn = void (*)(int, int);
    // The OS service is preferred. Without it only mode 1 raises the task, so the call with 0 from
    // WaitRTNBuffer then does nothing.
    if (ptNetYieldEnable != nullptr) {
        reinterpret_cast<Fn>(ptNetYieldEnable)(500, 20);
    } else if (mode == 1) {
        const TASK_ID net = taskNameToId("tNet0");
        if (net != ERROR) taskPrioritySet(net, 20);
    }
}

// An OS with KZGetCPUType answers directly. Otherwise the type follows from which symbols exist: 0
// without TrellanePhase2, 1 when it is there without a limit, 2 when KZGetLimited returns 1.
int32_t KZOS_FindCpuType() {
    using TypeFn = int32_t (*)(const char*);
    using LimitedFn = int32_t (*)();
    pFunction = KZOS_FindSymbol("KZGetCPUType");
    if (pFunction != nullptr) return reinterpret_cast<TypeFn>(pFunction)("TrellanePhase2");
    if (KZOS_FindSymbol("TrellanePhase2") == nullptr) return 0;
    pFunction = KZOS_FindSymbol("KZGetLimited");
    if (pFunction == nullptr) return 1;
    LimitedFn limited = reinterpret_cast<LimitedFn>(pFunction);
    if (limited() == 0) return 1;
    if (limited() == 1) return 2;
    return 0;
}

void init_stest() {
    // Each buffer has 91 bytes, three per alarm and one extra, and is filled with 255 throughout;
    // the first two bytes of ee_fault_buffer are set afterwards, or the fill would overwrite them.
    std::memset(alarm_buffer, 255, sizeof alarm_buffer);
    std::memset(fault_buffer, 255, sizeof fault_buffer);
    std::memset(ee_fault_buffer, 255, sizeof ee_fault_buffer);
    ee_fault_buffer[0] = 2;
    ee_fault_buffer[1] = 24;
}

// Returns 0 for NaN as well as for both infinities.
int32_t _finite(double x) { return std::isfinite(x) ? 1 : 0; }

int32_t Query_IOLOCK() { return _SYS_INFO_C_PWD; }

// Does nothing unless LOCK_PER is exactly 1. It then drops the 0x8000 bit that a successful start
// sets, and Query_IOLOCK reports 1 from here on.
void Assert_IOLOCK() {
    if (_SYS_INFO_LOCK_PER != 1) return;
    _SYS_INFO_C_PWD = 1;
    bAcceptXfer = 1;
    csr(0, 0x8000);
    KZIO_AssertIOLock();
}

void DisableRGBlocks() { InDontRunRGMode = 1; }
void EnableRGBlocks() { InDontRunRGMode = 0; }
void DravexEnableQV(int32_t v) { DravexQVEnabled = v; }

void ExceptionResInit(void (*init)(), void (*handler)(int32_t, int32_t)) {
    ExceptionResErrorType = 0;
    ExceptionResId = 0;
    // The init routine runs before the new handler is installed, so an error it raises is recorded
    // but does not reach that handler.
    if (init != nullptr) init();
    ExceptionRtosError = handler;
}

void ExceptionResError(int32_t id, int32_t type) {
    ExceptionResErrorType = static_cast<int16_t>(type);
    // An id of 0 keeps the previous one. The stored words hold 16 bits, 0x12345 becoming 0x2345,
    // while the handler receives the full values.
    if (id != 0) ExceptionResId = static_cast<int16_t>(id);
    if (ExceptionRtosError != nullptr) ExceptionRtosError(id, type);
}

// ---- console functions for the OS shell ----

void enable() { intUnlock(INT_KEY_ENABLED); }

void KZReadIO(uint32_t address, int32_t count) {
    // Bit 31 must be set and the offset may not exceed 0x077FFFFF; the count limit of 499 stays
    // within VMEBuf. Anything else returns without a message.
    if ((address & 0x80000000u) == 0 || (address & 0x0FFFFFFFu) > 0x077FFFFFu || count < 0 ||
        count > 499) {
        return;
    }
    // The words are collected with interrupts locked and printed after the unlock, so slow console
    // output does not extend the locked time.
    const int lock = intLock();
    for (int32_t i = 0; i < count; ++i) {
        VMEBuf[i] = static_cast<int16_t>(KZIO_vmeRdUint16(address + 2u * static_cast<uint32_t>(i)));
    }
    intUnlock(lock);
    for (int32_t i = 0; i < count; ++i) std::printf("0x%x \n", static_cast<uint16_t>(VMEBuf[i]));
}

int DPMemRead(uint32_t address, int32_t bytes) {
    // Bounded to one dual-port memory (an operator's count from the shell).
    if (bytes < 0) bytes = 0;
    if (bytes > 4096) bytes = 4096;
    std::printf("reading DP Address 0x%x - 0x%x\n\n", address, address + static_cast<uint32_t>(bytes));
    // Only whole long words are shown: 10 bytes give offsets 0 and 4, and the last two bytes are
    // dropped.
    for (int32_t i = 0; i + 4 <= bytes; i += 4) {
        const uint32_t a = address + static_cast<uint32_t>(i);
        // A new row begins where the address is a multiple of 16, and its label shows the offset
        // within 4 KB: 0x80C80120 prints 0x120.
        if ((a & 0xF) == 0) std::printf("\n--- 0x%X  --  ", a & 0xFF0u);
        // Two 16-bit reads with the first as the high half: 0x1234 and 0x5678 print as 0x12345678.
        const uint32_t v = (static_cast<uint32_t>(KZIO_vmeRdUint16(a)) << 16) +
                           KZIO_vmeRdUint16(a + 2);
        std::printf("  0x%08x,", v);
    }
    return 0;
}

int DPMemPrint(uint32_t address, int32_t bytes) {
    static constexpr struct {
        uint32_t page;
        const char* text;
    } kPages[] = {{0x80C00000u, "Request to read from local Left"},
                  {0x80C80000u, "Request to read from local Right"},
                  {0x80D80000u, "Request to read from RMT Left"},
                  {0x80E00000u, "Request to read from RMT Right"}};
    // Dropping the low 12 bits gives the page to look up: 0x80C80010 becomes 0x80C80000, the local
    // right memory.
    const uint32_t page = address & ~0xFFFu;
    const char* request = nullptr;
    for (const auto& p : kPages) {
        if (p.page == page) request = p.text;
    }
    if (request == nullptr) {
        std::printf("ERROR:  Address 0x%x not valid.\n", address);
        for (const auto& p : kPages) std::printf("   0x%x - 0x%x\n", p.page, p.page + 0xFFEu);
        return 0;
    }
    std::printf("%s", request);
    // The whole range must stay inside its 4 KB page: from offset 0x10, 4080 bytes are accepted
    // and 4081 are not.
    if (bytes >= 0 && static_cast<uint32_t>(bytes) + (address & 0xFFFu) <= 4096) {
        std::printf("  READY\n");
        DPMemRead(address, bytes);
    } else {
        std::printf("   FAILED:  Count to large\n");
    }
    return 0;
}

// Copies 16-bit bus words to bytes, high byte first, whatever the byte order of the CPU. The abort
// flag is cleared on entry, so a request made before the call is lost.
void copy16beFrIO(uint32_t address, void* buffer, int32_t bytes, volatile int32_t* abort_flag) {
    if (buffer == nullptr || abort_flag == nullptr || bytes < 0) return;
    *abort_flag = 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    const int32_t words = bytes / 2;
    for (int32_t i = 0; i < words; ++i) {
        const uint16_t v = KZIO_vmeRdUint16(address + 2u * static_cast<uint32_t>(i));
        // Checked between the read and the store, so the word during which the abort came is not
        // put into the buffer.
        if (*abort_flag == 1) return;
        out[2 * i] = static_cast<uint8_t>(v >> 8);
        out[2 * i + 1] = static_cast<uint8_t>(v & 0xFF);
    }
    if (bytes & 1) {
        // An odd count needs one more word, of which only the high byte is kept, so nothing is
        // written past the end of the buffer.
        const uint16_t v = KZIO_vmeRdUint16(address + 2u * static_cast<uint32_t>(words));
        out[2 * words] = static_cast<uint8_t>(v >> 8);
    }
}

void copy16beToIO(const void* values, uint32_t address, int32_t bytes,
                  volatile int32_t* abort_flag) {
    if (values == nullptr || abort_flag == nullptr || bytes < 0) return;
    *abort_flag = 0;
    const uint8_t* in = static_cast<const uint8_t*>(values);
    // Rounded up, so that an odd last byte gets a word of its own.
    const int32_t words = (bytes + 1) / 2;
    for (int32_t i = 0; i < words; ++i) {
        // The missing low byte is sent as 0: the bytes 11 22 33 (hex) go out as 0x1122 and 0x3300.
        const uint8_t lo = 2 * i + 1 < bytes ? in[2 * i + 1] : 0;
        KZIO_vmeWrUint16(address + 2u * static_cast<uint32_t>(i),
                         static_cast<uint16_t>((in[2 * i] << 8) | lo));
        // Checked after the write, so at least one word goes out when there is anything to send.
        if (*abort_flag == 1) return;
    }
}

void ee_error() {}
void set_act_corr() {}
void ee_init_error() {}
void qv_debug() {}
