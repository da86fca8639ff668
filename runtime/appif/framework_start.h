// The framework's start-up, scheduler and stop services, and what they call in the areas that
// are built beside them. A runtime header: the runtime's start-up and message task call these,
// the framework (app/framework) and its neighbours implement them (persistence, I/O bring-up, port set-up, communications, the frame
// task bodies).
#pragma once

#include <cstdint>

#include "runtime/platform/kernel.h"
#include "runtime/platform/kztime.h"

// ---- initialisation sequence ----
extern int32_t _CpuHWType;
int init_application();

// ---- rate-group scheduler ----
constexpr int RG_GROUPS = 6;   // k = 1 .. 6 for R5 .. R160; index k - 1 below

extern int32_t _R5_slip_count, _R10_slip_count, _R20_slip_count, _R40_slip_count,
    _R80_slip_count, _R160_slip_count;
extern TASK_ID _R5_pid, _R10_pid, _R20_pid, _R40_pid, _R80_pid, _R160_pid;
extern int32_t _RGSlipCounter[9];
extern int16_t OldKey, sKey;
extern int32_t DeferSched, DeferSchedMSec, TimeOutTimer, MajorTick, kz_sleep_ticks, kzspl_resched;
extern int32_t RtcSeconds;
extern int16_t _SYS_INFO_TS_SEC_HI, _SYS_INFO_TS_SEC_LO;
extern int32_t SuspendLogTime[6];
extern int32_t RGSuspendValues[10];

// Pins of the application's system-information block and the variables wired to its inputs;
// each points at the pool slot of that name, or at a spare word of the scheduler when the
// application does not declare it.
struct SchedPins {
    int32_t* SYS_FLT;
    int32_t* S_PWD;
    int32_t* C_PWD;
    int32_t* EE_BUSY;
    int32_t* RG_SLIP;
    int32_t* A_STEP_EN;
    int32_t* SYS_ALM;
    // RG160_LOAD, RG80_LOAD, RG40_LOAD, RG20_LOAD, RG10_LOAD, RG5_LOAD, RG1_LOAD,
    // SYS_LOAD_PEAK, SYS_LOAD, IDLE_TIME, IDLE_TIME_C2, M_TOT_LOAD, M_TOT_LOAD_C2
    int32_t* load[13];
    const int32_t* stop_appl;       // CALMODE.STOP_APPL.OR
    const int32_t* ee_update;       // MASTER.EE_UPDATE.B_NAME
    const int32_t* lock_io;         // ZZ_TEST.B_SW1.B_SW
    const int32_t* netsim_mode;     // MASTER.NETSIM_MODE.B_NAME
    const int32_t* reset;           // RESET.RESET.B_NAME
    const TimerValue* rtclock;      // CHASSIS.RTCLOCK.T_3_RM
};
enum SchedLoadPin {
    LOAD_RG160, LOAD_RG80, LOAD_RG40, LOAD_RG20, LOAD_RG10, LOAD_RG5, LOAD_RG1, LOAD_SYS_PEAK,
    LOAD_SYS, LOAD_IDLE, LOAD_IDLE_C2, LOAD_M_TOT, LOAD_M_TOT_C2
};
extern SchedPins sched_pins;
void sched_bind_pins();

void MasterClockSched();
void CreateAllRgTasks();
void _DeleteRateGroups();
void _SuspendRateGroups();
void _ResumeRateGroups();
void key_broadcast(uint16_t word);
void PublishRGFrameCounts();
void GetRGFrameCounts();
void PardleComStartDPRam();
void SignalIOPflags();
void StartRTNs();
void StopRTNs();
void _RTN1SignalMFT();
int CheckRGFrameCounts();

// ---- memory release and small services ----
extern TASK_ID _M7400ChassisPidA, _M7400ChassisPidB, _M7400ChassisPidC, LogEventMonitorPID,
    _CANOPEN_ZEMSlowMsgPid5, _ZEM_Tx_Rcv_IdentityPid5, _CANOPEN_TAJSlowMsgPid5,
    _TAJ_Tx_Rcv_IdentityPid5, _COND_MON_NV_MEM_LOG_6496pid, GetTMRMessagePid, _scan_tcpPid,
    kz_sched_, _DATA_LOG_M_pid;
extern void* DATA_LOG_M_MEMORY_START;
extern uint32_t DATA_LOG_M_MEMORY_SIZE;
void ShutdownApplicationMemory();
float AI_SS_convertMaxSpeedToRange(float max_speed);
uint8_t* WriteFloatToCan(uint8_t* buffer, float value);
float ReadFloatFromCan(const uint8_t* buffer);
int EventMgrSize();
int GetNextEventInfo();
int NumberOfShelves();
void ResetEventShelfIndex();
void ResetDataShelfIndex();
int GetNextDataInfo(int32_t ignored, int16_t* value);
int ConvertToSlot();
void reset_borea_modules();

// ---- task bodies of the rate groups (the frame) ----
int _R5_TASK(intptr_t);
int _R10_TASK(intptr_t);
int _R20_TASK(intptr_t);
int _R40_TASK(intptr_t);
int _R80_TASK(intptr_t);
int _R160_TASK(intptr_t);
void _R10_iogather();
void _R20_iogather();
void _R40_iogather();
void _R80_iogather();
// Registers the frame's replicated words kept outside tmrSection for the resynchronisation copy
// (called by the message task's binding, after its own regions).
void frame_resync_regions();
// Processor time each group's pass costs on the simulated CPU, in microseconds (index k - 1).
// Every running group needs a non-zero load: a total load of exactly 0 means
// network-simulation mode to the application.
extern uint32_t rg_pass_cost_us[RG_GROUPS];

// ---- services of the neighbouring areas that the start-up and stop call ----
// Persistence and logging (runtime/persist).
void init_eeram();
void update_ee();
// The saves at the stop, the housekeeping task's end. From the point of the stop where the rate
// groups are gone: a save runs without its pacing sleeps, which only left room for them.
void ee_stop_unpaced_saves();
// The save under way gives up at its next step, removing its temporary file; the file keeps
// what it held.
void ee_stop_give_up_save();
// 1 while a call of update_ee has begun and not ended (one waiting for the save lock counts: a
// task ended while it waited leaves its save asked).
int ee_save_open();
// The stop writes what the ended tasks asked itself: their calls are over.
void ee_stop_forget_open_saves();
// I/O module bring-up and port set-up.
void init_io();
void InitEthPorts();
void CheckTTYControlPrams();
// Copies this CPU's changed device-row status and fault words into the application's pins of
// the rows, by TMR message (the housekeeping task, every pass).
void MirrorDevicePins();
extern int32_t _A3_fail_flag, _A4_fail_flag, _A5_fail_flag, _A6_fail_flag, _A9_fail_flag,
    _A10_fail_flag, _A11_fail_flag, _A12_fail_flag, _A15_fail_flag, _A16_fail_flag,
    _A17_fail_flag;
int32_t init_a3(int32_t), init_a4(int32_t), init_a5(int32_t), init_a6(int32_t),
    init_a9(int32_t), init_a10(int32_t), init_a11(int32_t), init_a12(int32_t),
    init_a15(int32_t), init_a16(int32_t), init_a17(int32_t);
// Generated service hook.
void init_service(int32_t);
// Service passwords and identification to their defaults (port set-up).
void set_service_pwds();
// Communications runtime.
int QuorvaneClose();
void RestartControl();
int32_t CanOpenClose(int32_t port);   // CANopen stack (runtime/comms/canopen)
// Ladder logic and dual redundancy.
void RedFpgaRequest();
void RedFpgaRequestInit();
extern int32_t TempBackupCpuStatus;
