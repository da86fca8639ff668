// The rate-group scheduler: called once per 5 ms tick by "MasterClockProcess", it keeps the
// system-information flags and pins in step, computes and votes the processor loads every 401
// ticks, counts down each group's frame counter, releases the groups that are due and detects
// frame slips.
#include <cstdio>

#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"
#include "app/framework/io_support.h"
#include "appgen/tmr_section.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/taskload.h"
#include "runtime/tmr/vote.h"

int32_t _R5_slip_count, _R10_slip_count, _R20_slip_count, _R40_slip_count, _R80_slip_count,
    _R160_slip_count;
TASK_ID _R5_pid, _R10_pid, _R20_pid, _R40_pid, _R80_pid, _R160_pid;
// Passes released while the group's slip count was above zero, at index 9 - k for group k: R160 is
// entry 3 and R5 entry 8. RGcpusgood and RGSuspendValues use the same index.
int32_t _RGSlipCounter[9];
int16_t OldKey, sKey;
int32_t DeferSched, DeferSchedMSec, TimeOutTimer, MajorTick, kz_sleep_ticks, kzspl_resched;
int32_t RtcSeconds;
int16_t _SYS_INFO_TS_SEC_HI, _SYS_INFO_TS_SEC_LO;
int32_t SuspendLogTime[6];
int32_t RGSuspendValues[10];
SchedPins sched_pins;

// I/O module tables of the start-up (one per CPU).
extern IoModEntry init_mods[IO_MOD_ENTRIES], init_modsB[IO_MOD_ENTRIES],
    init_modsC[IO_MOD_ENTRIES];

namespace {

// One rate group's words and task.
struct Group {
    const char* name;
    TASK_ENTRY entry;
    int priority;
    int stack;
    // Ticks to the first release, each the period plus 2. Counting down from 3, 4, 6, 10, 18 and
    // 34, all six groups first fall due together on tick 34 and then every 32 ticks, if no
    // deferral comes between.
    int32_t start_count;
    int32_t period;        // ticks
    int32_t period_ms;
    int32_t* frame_count;
    int32_t* slip_count;
    TASK_ID* pid;
    int32_t* pass_counter;
    int32_t* pass_copy;
    uint8_t* watchdog;
};

Group g_groups[RG_GROUPS] = {
    {"_R5", _R5_TASK, 11, 32768, 3, 1, 5, &_R5_frame_count, &_R5_slip_count, &_R5_pid,
     &TaskCounter_R5, &TaskCounter_R5Z, &jv_R5_watchdog},
    {"_R10", _R10_TASK, 12, 33060, 4, 2, 10, &_R10_frame_count, &_R10_slip_count, &_R10_pid,
     &TaskCounter_R10, &TaskCounter_R10Z, &jv_R10_watchdog},
    {"_R20", _R20_TASK, 13, 33260, 6, 4, 20, &_R20_frame_count, &_R20_slip_count, &_R20_pid,
     &TaskCounter_R20, &TaskCounter_R20Z, &jv_R20_watchdog},
    {"_R40", _R40_TASK, 14, 34292, 10, 8, 40, &_R40_frame_count, &_R40_slip_count, &_R40_pid,
     &TaskCounter_R40, &TaskCounter_R40Z, &jv_R40_watchdog},
    {"_R80", _R80_TASK, 15, 34188, 18, 16, 80, &_R80_frame_count, &_R80_slip_count, &_R80_pid,
     &TaskCounter_R80, &TaskCounter_R80Z, &jv_R80_watchdog},
    {"_R160", _R160_TASK, 16, 35172, 34, 32, 160, &_R160_frame_count, &_R160_slip_count,
     &_R160_pid, &TaskCounter_R160, &TaskCounter_R160Z, &jv_R160_watchdog},
};

// Spare words for pins the application does not declare.
int32_t g_spare_pins[7];
int32_t g_spare_loads[13];
int32_t g_spare_inputs[5] = {1, 0, 0, 0, 0};   // the stop permissive input starts granted
TimerValue g_spare_clock;

// Order of sched_pins.load: the groups run from slowest to fastest, so that LOAD_RG160 + (6 - k)
// is the word of group k. A name moved here puts a load on the wrong pin.
constexpr const char* kLoadNames[13] = {
    "_MASTER._SYS_INFO.RG160_LOAD",   "_MASTER._SYS_INFO.RG80_LOAD",
    "_MASTER._SYS_INFO.RG40_LOAD",    "_MASTER._SYS_INFO.RG20_LOAD",
    "_MASTER._SYS_INFO.RG10_LOAD",    "_MASTER._SYS_INFO.RG5_LOAD",
    "_MASTER._SYS_INFO.RG1_LOAD",     "_MASTER._SYS_INFO.SYS_LOAD_PEAK",
    "_MASTER._SYS_INFO.SYS_LOAD",     "_MASTER._SYS_INFO.IDLE_TIME",
    "_MASTER._SYS_INFO.IDLE_TIME_C2", "_MASTER._SYS_INFO.M_TOT_LOAD",
    "_MASTER._SYS_INFO.M_TOT_LOAD_C2"};

// The home slot of a variable of the application, or `spare` when it has none.
void* slot_of(const char* name, char type, void* spare) {
    void* p = io_find_slot(name, type);
    return p != nullptr ? p : spare;
}
int32_t* slot(const char* name, char type, int32_t* spare) {
    return static_cast<int32_t*>(slot_of(name, type, spare));
}

bool g_pins_bound = false;

// Starts one pass of group k (1 is R5, 6 is R160). The sched_move flags are raised before the task
// is resumed, so that it finds them set; then the previous pass is judged and the group's I/O
// gather runs. The pins must be bound first, as they are dereferenced here.
void release(int k) {
    Group& g = g_groups[k - 1];
    RGcpusgood[9 - k] = cpusgood;
    switch (k) {
    case 1:
        sKey = 1800;
        key = 1800;
        break;
    case 2: sched_move_R5_R10 = 1; break;
    case 3: sched_move_R10_R20 = 1; break;
    case 4:
        sched_move_R5_R40 = 1;
        sched_move_R10_R40 = 1;
        sched_move_R20_R40 = 1;
        break;
    case 5:
        sched_move_R20_RKZSPL = 1;
        sched_move_R80_RKZSPL = 1;
        kz_sleep_ticks = 0;
        *sched_pins.SYS_ALM = _SYS_INFO_ALARM;
        kzspl_resched = 0;
        sched_move_R10_R80 = 1;
        sched_move_R20_R80 = 1;
        sched_move_R40_R80 = 1;
        break;
    case 6:
        sched_move_R10_R160 = 1;
        sched_move_R20_R160 = 1;
        sched_move_R40_R160 = 1;
        sched_move_R80_R160 = 1;
        break;
    default: break;
    }
    *g.frame_count = g.period;
    *g.watchdog = static_cast<uint8_t>(*g.watchdog + 1);

    bool good = false;
    // The copy advances only when the resume answers 1, and the pass is good only if the copy then
    // equals the pass counter.
    if (KZOS_ResumeProcess(*g.pid) == 1) {
        ++*g.pass_copy;
        good = *g.pass_copy == *g.pass_counter;
    }
    // A late pass adds 64 and a good one takes off 1, so that single slips fade. Three late passes
    // with fewer than 64 good ones between them exceed 128: 64, 128, 192 in a row, or 129 with 63
    // good ones between.
    if (good) {
        if (*g.slip_count > 0) --*g.slip_count;
        StartTaskTimeForRG(k);
    } else {
        // Late: the task had not finished its previous pass (or the pass counters disagree).
        *g.slip_count += 64;
        if (*g.slip_count > 128) {
            const int lock = intLock();
            _Slip_Error(g.period_ms);
            *sched_pins.RG_SLIP = 1;
            intUnlock(lock);
        } else {
            *g.pass_copy = *g.pass_counter;
        }
    }
    if (*g.slip_count > 0) ++_RGSlipCounter[9 - k];

    switch (k) {
    case 2: _R10_iogather(); break;
    case 3: _R20_iogather(); break;
    case 4: _R40_iogather(); break;
    case 5: _R80_iogather(); break;
    case 6: {
        _SYS_INFO_TS_CLOCK_3 = _SYS_INFO_TS_CLOCK;
        _SYS_INFO_TS_CLOCK = *sched_pins.rtclock;
        RtcSeconds = _SYS_INFO_TS_CLOCK.seconds;
        _SYS_INFO_TS_SEC_HI = static_cast<int16_t>(RtcSeconds >> 16);
        // The low half is stored signed: seconds ending in 0x8000 give -32768, so it must be taken
        // as unsigned when the two halves are joined again.
        _SYS_INFO_TS_SEC_LO = static_cast<int16_t>(RtcSeconds & 0xFFFF);
        break;
    }
    default: break;
    }
}

// Loads every 401 ticks: percentages of the groups, voted as the median of the three CPUs.
void compute_loads() {
    // A looper count of 200 gives 200 * 100 / 401 = 49 percent; with M_TOT at 40 the idle word
    // below becomes 49 * 60 / 100 = 29.
    const int32_t idle = FR_LooperCount * 100 / 401;
    FR_LooperCount = 0;
    TimeOutTimer = 0;
    UpdateTaskTimesLoadPercentages();
    int32_t** L = sched_pins.load;
    for (int k = 6; k >= 1; --k) *L[LOAD_RG160 + (6 - k)] = GetLoadPercentageForRG(k);
    *L[LOAD_M_TOT_C2] = 0;
    *L[LOAD_RG1] = 0;
    *L[LOAD_SYS] = 0;

    // The pins may lie anywhere in the application's data, so the words are gathered into one
    // block for the vote and then written back.
    int32_t words[8];
    for (int i = 0; i < 8; ++i) words[i] = *L[LOAD_RG160 + i];
    x_midblk(words, sizeof words, 45);
    for (int i = 0; i < 8; ++i) *L[LOAD_RG160 + i] = words[i];
    int32_t sys = *L[LOAD_SYS];
    x_midblk(&sys, sizeof sys, 46);
    *L[LOAD_SYS] = sys;

    // M_TOT is still the sum of the previous tick, as MasterClockSched adds up the loads after
    // this call. A result outside 0 to 100 leaves the old idle value, which is voted all the same.
    const int32_t v = idle * (100 - *L[LOAD_M_TOT]) / 100;
    if (v >= 0 && v <= 100) *L[LOAD_IDLE] = v;
    int32_t idle_word = *L[LOAD_IDLE];
    x_midblk(&idle_word, sizeof idle_word, 47);
    *L[LOAD_IDLE] = idle_word;
}

}  // namespace

void sched_bind_pins() {
    SchedPins& p = sched_pins;
    p.SYS_FLT = slot("_MASTER._SYS_INFO.SYS_FLT", 'B', &g_spare_pins[0]);
    p.S_PWD = slot("_MASTER._SYS_INFO.S_PWD", 'B', &g_spare_pins[1]);
    p.C_PWD = slot("_MASTER._SYS_INFO.C_PWD", 'B', &g_spare_pins[2]);
    p.EE_BUSY = slot("_MASTER._SYS_INFO.EE_BUSY", 'B', &g_spare_pins[3]);
    p.RG_SLIP = slot("_MASTER._SYS_INFO.RG_SLIP", 'B', &g_spare_pins[4]);
    p.A_STEP_EN = slot("_MASTER._SYS_INFO.A_STEP_EN", 'B', &g_spare_pins[5]);
    p.SYS_ALM = slot("_MASTER._SYS_INFO.SYS_ALM", 'B', &g_spare_pins[6]);
    for (int i = 0; i < 13; ++i) p.load[i] = slot(kLoadNames[i], 'I', &g_spare_loads[i]);
    p.stop_appl = slot("CALMODE.STOP_APPL.OR", 'B', &g_spare_inputs[0]);
    p.ee_update = slot("MASTER.EE_UPDATE.B_NAME", 'B', &g_spare_inputs[1]);
    p.lock_io = slot("ZZ_TEST.B_SW1.B_SW", 'B', &g_spare_inputs[2]);
    p.netsim_mode = slot("MASTER.NETSIM_MODE.B_NAME", 'B', &g_spare_inputs[3]);
    p.reset = slot("RESET.RESET.B_NAME", 'B', &g_spare_inputs[4]);
    p.rtclock = static_cast<const TimerValue*>(slot_of("CHASSIS.RTCLOCK.T_3_RM", 'T', &g_spare_clock));
    g_pins_bound = true;
}

// One tick: the system flags and inputs are copied first, then the task times and loads are
// brought up to date, then the group counters go down from R5 to R160 and due groups are released.
// broadcast_io comes last, after the key and clock words of this tick are set.
void MasterClockSched() {
    if (!g_pins_bound) sched_bind_pins();
    SchedPins& p = sched_pins;
    OldKey = key;

    *p.SYS_FLT = _SYS_INFO_FAULT;
    *p.S_PWD = _SYS_INFO_S_PWD;
    *p.C_PWD = _SYS_INFO_C_PWD;
    *p.EE_BUSY = _SYS_INFO_EE_BUSY;
    *p.RG_SLIP = _SYS_INFO_RG_SLIP;

    // Until the slowest group has completed its second pass the stop permissive keeps its
    // start value.
    if (AllRgExecutedwMMM == 1) _SYS_INFO_STOP_PER = *p.stop_appl;
    // Unlike the stop permissive, this one follows the pin from the first tick.
    _SYS_INFO_LOCK_PER = *p.stop_appl;
    _SYS_INFO_UPDATE_EE = *p.ee_update;
    _SYS_INFO_LOCK_IO = *p.lock_io;
    _SYS_INFO_A_STEP_PER = *p.netsim_mode;
    *p.A_STEP_EN = *p.netsim_mode;
    *p.SYS_ALM = _SYS_INFO_ALARM;
    _SYS_INFO_ALM_RST = *p.reset;

    key = 1802;
    UpdateTaskTimes();

    // While a resync copy holds the rate groups (DeferSched) the load vote waits: the pickup
    // already holds the load words that were sent, and it does not take part in the vote. The
    // completed resync restarts the count on every CPU.
    const int32_t t = TimeOutTimer;
    TimeOutTimer = t + 1;
    // DeferSched is tested here before its countdown below. Loads that fall due in a deferral
    // therefore wait until the tick after the one that brings it to 0, while the groups are
    // released in that very tick.
    if (t > 400 && DeferSched <= 0) compute_loads();

    int32_t sum = 0;
    for (int i = LOAD_RG160; i <= LOAD_RG5; ++i) sum += *p.load[i];
    if (sum >= 0 && sum <= 100) *p.load[LOAD_M_TOT] = sum;
    *p.load[LOAD_SYS] = 0;
    *p.load[LOAD_M_TOT_C2] = 0;

    MajorTick = 0;

    if (DeferSched > 0) {
        // Counts of 100 and more hold the elapsed time at 5 ms. From 100 down it grows by 5 per
        // tick and reads 500 when the deferral ends.
        if (DeferSched > 99) DeferSchedMSec = 0;
        --DeferSched;
        DeferSchedMSec += 5;
    }

    // Keys set one tick before a group falls due. The loop goes from fast to slow, so the slowest
    // of several groups decides: on tick 33, with all of them due next, 1795 is left. R5 sets its
    // key 1800 in release(), so entry 0 is not used.
    static constexpr int16_t kStartKey[RG_GROUPS] = {0, 1799, 1798, 1797, 1796, 1795};
    for (int k = 1; k <= RG_GROUPS; ++k) {
        Group& g = g_groups[k - 1];
        // The counter goes on below zero while DeferSched holds the groups. When the hold ends,
        // each overdue group is released once in the same tick and reloads a full period; missed
        // passes are not made up.
        const int32_t c = --*g.frame_count;
        if (c > 0) {
            if (k >= 2 && c == 1) key = kStartKey[k - 1];
            if (k == 6) {
                switch (c) {
                // After a reload of 32, the count 31 comes 5 ms after the R160 release, and 30,
                // 28, 24 and 16 come 10, 20, 40 and 80 ms after it. Each copy thus takes the new
                // clock one period of its own group later, numbered 9 - k: TS_CLOCK_8 for R5,
                // TS_CLOCK_4 for R80.
                case 31: _SYS_INFO_TS_CLOCK_8 = _SYS_INFO_TS_CLOCK; break;
                case 30: _SYS_INFO_TS_CLOCK_7 = _SYS_INFO_TS_CLOCK; break;
                case 28: _SYS_INFO_TS_CLOCK_6 = _SYS_INFO_TS_CLOCK; break;
                case 24: _SYS_INFO_TS_CLOCK_5 = _SYS_INFO_TS_CLOCK; break;
                case 16: _SYS_INFO_TS_CLOCK_4 = _SYS_INFO_TS_CLOCK; break;
                case 1:
                    // Stays set for the single tick before R160 falls due; the next call clears
                    // it.
                    MajorTick = 1;
                    KZIO_fpgaWrUint16(0x8080F058u, 1);
                    break;
                default: break;
                }
            }
        } else if (DeferSched <= 0) {
            release(k);
        }
    }

    broadcast_io();
}

void CreateAllRgTasks() {
    for (Group& g : g_groups) {
        *g.frame_count = g.start_count;
        *g.slip_count = 0;
        *g.pid = KZOS_CreateProcess(g.entry, g.stack, g.priority, g.name, 0);
        // A failed creation is reported and counted, and the remaining groups are still created.
        if (*g.pid == 0) {
            char text[80];
            std::snprintf(text, sizeof text, "ERROR: could not create the task %s", g.name);
            std::printf("%s\n", text);
            SendAppEvent(6, text);
            ++RgStartFailures;
        }
    }
}

void _DeleteRateGroups() {
    for (Group& g : g_groups) {
        if (*g.pid != 0) KZOS_KillProcess(*g.pid);
    }
}

void _SuspendRateGroups() {
    SuspendLogTime[1] = static_cast<int32_t>(KZGetTimer());
    for (int k = 6, w = 3; k >= 2; --k, ++w) {
        // The slowest group is suspended first. R5 is not suspended; its entry 8 gets a fixed 1
        // instead of a result.
        RGSuspendValues[w] = KZOS_SuspendProcess1(*g_groups[k - 1].pid);
    }
    RGSuspendValues[8] = 1;
}

void _ResumeRateGroups() {
    // No task is resumed here; KZOS_ResumeProcess is called in release() when a group falls due.
    KZtNetYieldDisable();
}

// Writes the key to those of this CPU's first four modules that have an address and a zero status.
// The RTC seconds go along on the 200th call and then on every 201st, because the counter also
// passes through 0.
void key_broadcast(uint16_t word) {
    static int count = 0;
    ++count;
    if (count > 200) count = 0;
    const bool clock = count == 200;
    IoModEntry* table = who_i_am == 1 ? init_modsB : who_i_am == 2 ? init_modsC : init_mods;
    static constexpr uint32_t kKeyAddr[4] = {0x8000100Au, 0x8008100Au, 0x80100014u, 0x80180014u};
    for (int i = 0; i < 4; ++i) {
        const IoModEntry& m = table[i];
        if (m.vme_address == 0 || m.status == nullptr || *m.status != 0) continue;
        KZIO_vmeWrUint16(kKeyAddr[i], word);
        if (!clock) continue;
        // Module 0 takes the seconds as two 16-bit halves, high half first, and module 1 as one
        // 32-bit word; the other two get only the key.
        if (i == 0) {
            KZIO_vmeWrUint16(0x80001090u, static_cast<uint16_t>(RtcSeconds >> 16));
            KZIO_vmeWrUint16(0x80001092u, static_cast<uint16_t>(RtcSeconds & 0xFFFF));
        } else if (i == 1) {
            KZIO_vmeWrUint32(0x80081090u, static_cast<uint32_t>(RtcSeconds));
        }
    }
}

void PublishRGFrameCounts() {}
void GetRGFrameCounts() {}
void PardleComStartDPRam() {}
void SignalIOPflags() {}
void StartRTNs() {}
void StopRTNs() {}
void _RTN1SignalMFT() {}
int CheckRGFrameCounts() { return 0; }
