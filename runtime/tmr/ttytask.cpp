// The housekeeping task "ttytask": every 400 ms it re-applies changed serial settings, hands
// the stop permissive to the OS image, saves the tunables when asked, asserts or releases the
// I/O lock, writes a pending clock setting to the clock chip, reports CPU failures, unexpected
// MFT errors and TMR alarms, and reads the power-supply and fan fault bits.
#include <cstdio>

#include "runtime/appif/appdata_tables.h"
#include "runtime/appif/framework_start.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/kztime.h"
#include "runtime/tmr/cpu_fail.h"
#include "runtime/tmr/dp_diag.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"

int32_t* ApplicationSDPermissive = nullptr;
int32_t ttyStatus = 0;
int32_t _QVCommandUpdateEE = 0;
int32_t _SYS_INFO_PS1_FLT = 0, _SYS_INFO_PS2_FLT = 0, _SYS_INFO_FAN_FLT = 0;
int32_t TMR_VoteStatusOnce = 0;

namespace {

constexpr uint32_t kRegPowerFail = 0x8080F016u;
constexpr uint32_t kRegMftFanFail = 0x8080F018u;

// The save request's edge memory: the stop reads it too, to write a rising edge not yet taken.
// Before the first pass the task does not watch the request yet (a pulse then is missed).
bool g_save_edge = false;
bool g_watching = false;

// How long the stop waits for a save under way, and then for one told to give up.
constexpr int kStopSaveWaitMs = 600;
constexpr int kGiveUpWaitMs = 100;

struct TtyState {
    int32_t last_permissive = 2;   // a value the permissive never has: the first pass hands it over
    bool io_locked = false;
    int32_t mft_errors = 0;
    int16_t last_good = 0;
};

void hand_over_permissive(int32_t value) {
    if (ApplicationSDPermissive != nullptr) *ApplicationSDPermissive = value;
}

void report_cpu_failures() {
    static constexpr struct {
        int mask;
        const char* console;
        const char* event;
    } kCpus[3] = {{1, "CPU_A just failed.\n", "TMR KernelA just failed, ID=%d"},
                  {2, "CPU_B just failed.\n", "TMR KernelB just failed, ID=%d"},
                  {4, "CPU_C just failed.\n", "TMR KernelC just failed, ID=%d"}};
    if (cpusgood == 7 || cpusgood == 0) return;
    for (const auto& c : kCpus) {
        if ((cpusgood & c.mask) != 0) continue;
        std::printf("%s", c.console);
        char text[80];
        std::snprintf(text, sizeof text, c.event, static_cast<int>(_TMRCpuKilledCalled));
        SendAppEvent(6, text);
    }
}

void pass(TtyState& s) {
    CheckTTYControlPrams();
    MirrorDevicePins();

    ttyStatus = 1;
    if (_SYS_INFO_STOP_PER != s.last_permissive) {
        hand_over_permissive(_SYS_INFO_STOP_PER);
        s.last_permissive = _SYS_INFO_STOP_PER;
    }
    ttyStatus = 2;
    if (ApplicationRunning == 0) hand_over_permissive(1);

    if (_QVCommandUpdateEE == 1) {
        _QVCommandUpdateEE = 0;
        update_ee();
    }
    ttyStatus = 3;
    const bool save = _SYS_INFO_UPDATE_EE == 1;
    if (save && !g_save_edge) update_ee();
    g_save_edge = save;
    g_watching = true;

    ttyStatus = 4;
    if (_SYS_INFO_LOCK_IO == 1 && !s.io_locked) {
        Assert_IOLOCK();
        s.io_locked = true;
    } else if (_SYS_INFO_LOCK_IO != 1 && s.io_locked) {
        RestartControl();
        s.io_locked = false;
    }

    ttyStatus = 5;
    if (I2C_ClockNeedsUpdated > 0) {
        I2C_ClockNeedsUpdated = 0;
        SetI2C_Clock();
    }

    ttyStatus = 6;
    if (CpuInSync == 1) {
        if ((cpusgood & (1 << who_i_am)) == 0) {
            KZ_CSRWrite(0x0100u, ~0x8000u & 0xFFFFu, CsrShadow);
        }
        const int mft_failed = (KZIO_fpgaRdUint16(kRegMftFanFail) >> 8) & 7;
        if (cpusgood != (cpusgood & 7 & ~mft_failed)) {
            if (s.mft_errors > 10) {
                std::printf("There is an unexpected MFT error\n");
                std::printf("  cpusgood = %d, MFTfailed = %d\n", static_cast<int>(cpusgood),
                            mft_failed);
                s.mft_errors = 0;
            } else {
                ++s.mft_errors;
            }
        }
        if (cpusgood != s.last_good || _TMRCpuKilledCalled != 0) {
            report_cpu_failures();
            _TMRCpuKilledCalled = 0;
        }
        const int32_t alarm = TMR_VoteStatus[12];
        if (alarm == 0) {
            TMR_VoteStatusOnce = 0;
        } else if (TMR_VoteStatusOnce == 0) {
            TMR_VoteStatusOnce = 1;
            char text[80];
            std::snprintf(text, sizeof text, "TMR Alarm (see TCHAS_STAT.ALM), ALM_NO=0x%X",
                          static_cast<unsigned>(alarm));
            SendAppEvent(3, text);
        }
        s.last_good = cpusgood;
    }

    ttyStatus = 7;
    const uint16_t ps = KZIO_fpgaRdUint16(kRegPowerFail);
    _SYS_INFO_PS1_FLT = (ps & 0x0200) != 0 ? 1 : 0;
    _SYS_INFO_PS2_FLT = (ps & 0x0100) != 0 ? 1 : 0;
    _SYS_INFO_FAN_FLT = (KZIO_fpgaRdUint16(kRegMftFanFail) & 0x0040) != 0 ? 1 : 0;
    ttyStatus = 8;
}

}  // namespace

int ttytask_save_asked() {
    return ee_save_open() == 1 || _QVCommandUpdateEE == 1 || (g_watching && _SYS_INFO_UPDATE_EE == 1 && !g_save_edge) ? 1 : 0;
}

void ttytask_end() {
    // The rate groups are gone: what is left of a save needs no pacing.
    ee_stop_unpaced_saves();
    const SEM_ID mutex = update_ee_Mutex;
    bool held = mutex == 0 || KZOS_WaitSemaphore(mutex, kStopSaveWaitMs) == 0;
    bool given_up = false;
    if (!held) {
        ee_stop_give_up_save();
        held = KZOS_WaitSemaphore(mutex, kGiveUpWaitMs) == 0;
        given_up = true;
    }
    // Holding the save lock, the task cannot begin another save before it ends.
    if (TTYTaskPid != 0) KZOS_KillProcess(TTYTaskPid);
    const bool asked = ttytask_save_asked() == 1;
    if (held && mutex != 0) KZOS_SignalSemaphore(mutex);
    if (given_up) {
        SendAppEvent(6, "Tunables save given up at the stop: EE file keeps its earlier values");
        return;
    }
    if (asked) {
        _QVCommandUpdateEE = 0;
        ee_stop_forget_open_saves();   // the task that waited to save is gone
        update_ee();
    }
}

int ttytask(intptr_t) {
    g_save_edge = false;
    g_watching = false;
    KZOS_WaitSemaphore(app_inited, -1);
    KZOS_SleepMillisec(4000);
    _SYS_INFO_PS1_FLT = 0;
    _SYS_INFO_PS2_FLT = 0;
    _SYS_INFO_FAN_FLT = 0;
    ApplicationSDPermissive =
        static_cast<int32_t*>(KZOS_FindSymbol("ApplicationShutdownPermissive"));
    if (ApplicationSDPermissive == nullptr) {
        std::printf("Error finding Task Entry point for ApplicationShutdownPermissive\n");
    }
    TtyState state;
    for (;;) {
        KZOS_SleepMillisec(400);
        pass(state);
    }
    return 0;
}
