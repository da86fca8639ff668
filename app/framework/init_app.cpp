// The application's start-up sequence (init_application), its memory release at stop
// (ShutdownApplicationMemory) and the small framework services beside the scheduler.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bsp.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/format.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/taskload.h"

// Brings the application up in a fixed order and takes it down again, with a few small conversions
// and fixed answers beside that. Start-up clears the pools, finds the CPU type, starts two early
// tasks, sets up I/O and blocks, then enters the TMR start. The task identities defined here are
// filled in by the start-up steps and read at shutdown, where 0 means there is no task to kill. A
// task that cannot be created only raises a failure count at first; that count fails the start at
// its end.
int32_t _CpuHWType = 0;
TASK_ID _M7400ChassisPidA = 0, _M7400ChassisPidB = 0, _M7400ChassisPidC = 0,
        LogEventMonitorPID = 0, _CANOPEN_ZEMSlowMsgPid5 = 0, _ZEM_Tx_Rcv_IdentityPid5 = 0,
        _CANOPEN_TAJSlowMsgPid5 = 0, _TAJ_Tx_Rcv_IdentityPid5 = 0,
        _COND_MON_NV_MEM_LOG_6496pid = 0, GetTMRMessagePid = 0, _scan_tcpPid = 0, kz_sched_ = 0,
        _DATA_LOG_M_pid = 0;
void* DATA_LOG_M_MEMORY_START = nullptr;
uint32_t DATA_LOG_M_MEMORY_SIZE = 0;


namespace {

void create_all_rg_tasks_hook() { CreateAllRgTasks(); }
void init_task_times_hook(int records, int) { InitTaskTimes(records, _CPUAffinity); }

// Creates a task of the start-up; a failure is reported and makes the start fail.
TASK_ID create_task(TASK_ENTRY entry, int stack, int priority, const char* name) {
    const TASK_ID tid = KZOS_CreateProcess(entry, stack, priority, name, 0);
    if (tid == 0) {
        char text[80];
        std::snprintf(text, sizeof text, "ERROR: could not create the task %s", name);
        std::printf("%s\n", text);
        SendAppEvent(6, text);
        ++RgStartFailures;
    }
    return tid;
}

// dest must hold 40 bytes: strncpy fills them all, padding with zeros, and the last is forced to
// zero, so at most 39 characters stay.
void copy_text(char* dest, const char* text) {
    std::strncpy(dest, text, 40);
    dest[39] = '\0';
}

}  // namespace

int init_application() {
    copy_text(OSReleaseDate, "2020/12/07");
    copy_text(OSVersionNumber, "1.01-2");
    VmeMasterController = 1;

    init_blk_ram();
    ll_bind_app();
    init_eeram();
    init_stest();
    InitEthPorts();

    _CpuHWType = KZOS_FindCpuType();
    // A wrong CPU type does not stop here. The sequence goes on, so the tasks, I/O and blocks are
    // still started, and returns -1 just before systmr_init.
    const bool wrong_cpu = _CpuHWType != 2;
    if (wrong_cpu) {
        SendAppEvent(3, "TMR version of CPU_M7400 is required");
        KZOS_SleepMillisec(1000);
        KZFlashLed("Wrong CPU type.", 4, 7);
        if (_CpuHWType == 0 || _CpuHWType == 3) {
            SendAppEvent(3, "This CPU does not have functional CAN ports.");
        }
    }

    GetWhoIam();
    init_devs();
    TTYTaskPid = create_task(ttytask, 8192, 40, "ttytask");
    FRTimeTaskPid = create_task(FRTimeTask, 4096, 251, "FRTimeTask");

    KZIO_devPuts(0, "System Initializing");
    KZIO_devPutc(1, 11);
    KZIO_devPutc(2, 11);
    KZIO_devPuts(1, "System Initializing");
    KZIO_devPuts(2, "System Initializing");
    for (int d = 0; d < 3; ++d) KZIO_devPutc(d, 12);

    init_io();
    app_init_hooks.create_all_rg_tasks = create_all_rg_tasks_hook;
    app_init_hooks.init_task_times = init_task_times_hook;
    init_blks();
    init_service(0);
    update_ee();

    if (wrong_cpu) return -1;
    int result = systmr_init();
    KZOS_SleepMillisec(2000);
    // A task that could not be created leaves no null identity behind a good start.
    if (RgStartFailures > 0) result = -1;
    return result;
}

void ShutdownApplicationMemory() {
    const TASK_ID chassis[3] = {_M7400ChassisPidA, _M7400ChassisPidB, _M7400ChassisPidC};
    // The range test protects the index while who_i_am is not 0 to 2; only this CPU's own chassis
    // task is killed.
    if (who_i_am >= 0 && who_i_am <= 2 && chassis[who_i_am] != 0) {
        KZOS_KillProcess(chassis[who_i_am]);
    }
    KillTaskTimes(10);
    if (LogEventMonitorPID != 0) KZOS_KillProcess(LogEventMonitorPID);
    if (_CANOPEN_ZEMSlowMsgPid5 > 0) KZOS_KillProcess(_CANOPEN_ZEMSlowMsgPid5);
    if (_ZEM_Tx_Rcv_IdentityPid5 > 0) KZOS_KillProcess(_ZEM_Tx_Rcv_IdentityPid5);
    KZOS_SleepMillisec(5);
    CanOpenClose(5);
    if (_CANOPEN_TAJSlowMsgPid5 > 0) KZOS_KillProcess(_CANOPEN_TAJSlowMsgPid5);
    if (_TAJ_Tx_Rcv_IdentityPid5 > 0) KZOS_KillProcess(_TAJ_Tx_Rcv_IdentityPid5);
    if (_COND_MON_NV_MEM_LOG_6496pid != 0) KZOS_KillProcess(_COND_MON_NV_MEM_LOG_6496pid);
    KZOS_SleepMillisec(5);
    CanOpenClose(0);
    KZCanLed1Off();
    KZOS_SleepMillisec(5);
    CanOpenClose(2);
    // The data-log task has to be gone before its memory is freed below, since a print in progress
    // could still be reading it.
    for (TASK_ID tid : {GetTMRMessagePid, _scan_tcpPid, kz_sched_, _DATA_LOG_M_pid}) {
        if (tid != 0) KZOS_KillProcess(tid);
    }
    if (DATA_LOG_M_MEMORY_START != nullptr) KZOS_FreeMem(DATA_LOG_M_MEMORY_START);
    if (FRTimeTaskPid != 0) KZOS_KillProcess(FRTimeTaskPid);
}

// The table rises, so the first match is the smallest range that covers the speed: 120 gives 200,
// exactly 100 gives 100, and zero or a negative speed gives 5.
float AI_SS_convertMaxSpeedToRange(float max_speed) {
    static constexpr float kRanges[] = {5,    10,   20,   50,   100,  200,   250,
                                        400,  500,  800,  1000, 1600, 2000,  2500,
                                        4000, 5000, 8000, 10000, 15000, 20000, 25000};
    for (float r : kRanges) {
        if (max_speed <= r) return r;
    }
    return 0.0f;   // above 25000, or not a number
}

// Lowest byte first whatever the CPU's own order: 1.0 is 0x3F800000 and goes out as 00 00 80 3F.
// The buffer needs room for four bytes; the returned pointer is its start, not the next free byte.
uint8_t* WriteFloatToCan(uint8_t* buffer, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i) buffer[i] = static_cast<uint8_t>(bits >> (8 * i));
    return buffer;
}

// Undoes WriteFloatToCan: 00 00 20 41 gives 0x41200000, which is 10.0.
float ReadFloatFromCan(const uint8_t* buffer) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(buffer[i]) << (8 * i);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

int EventMgrSize() { return 0; }
int GetNextEventInfo() { return 0; }
int NumberOfShelves() { return 0; }
void ResetEventShelfIndex() {}
void ResetDataShelfIndex() {}
// Reports no data, but still stores 0 so that the caller's variable is defined; a null pointer is
// accepted.
int GetNextDataInfo(int32_t, int16_t* value) {
    if (value != nullptr) *value = 0;
    return 0;
}
int ConvertToSlot() { return 0; }
void reset_borea_modules() {}
