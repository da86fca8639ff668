// Removal of a CPU from the lock-step and the registers and flags that follow cpusgood.
#include "runtime/tmr/cpu_fail.h"

#include <cstdio>

#include "runtime/platform/app_event.h"
#include "runtime/platform/devices.h"
#include "runtime/tmr/dp_access.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_core_standins.h"

int32_t KZDB_tmrFailCause[10] = {};
int32_t _TMRCpuKilledCalled = 0;
int32_t UnitHeartBeat = 0;
uint32_t randum_seed = 0;

namespace {

// Called on the CPU that finds itself removed: declare the others failed and stop.
void stop_self(const char* letter, int32_t id, int cause) {
    char text[80];
    std::snprintf(text, sizeof text, "TMR Kernel%s failed (ME), ID=%d", letter, static_cast<int>(id));
    SendAppEvent(6, text);
    int_on_q = 0x5A5A;
    SetTMRFailedCSR(cause);
    _Slip_Error(100);
}

}  // namespace

void kill_cpu(int32_t mask, int32_t id) {
    _TMRCpuKilledCalled = id;
    KZDB_tmrFailCause[0] = 0x11111111;
    KZDB_tmrFailCause[1] = id;
    switch (mask) {
    case 7:
        break;
    case 6:   // A removed
        KZDB_tmrFailCause[3] = id;
        KZDB_tmrFailCause[2] = 0x11111111;
        if (who_i_am == 0) stop_self("A", id, 1);
        MarkPortFailed(1);
        break;
    case 5:   // B removed
        KZDB_tmrFailCause[5] = id;
        KZDB_tmrFailCause[4] = 0x11112222;
        if (who_i_am == 1) stop_self("B", id, 2);
        MarkPortFailed(7);
        break;
    case 3:   // C removed
        KZDB_tmrFailCause[7] = id;
        KZDB_tmrFailCause[6] = 0x11114444;
        if (who_i_am == 2) stop_self("C", id, 3);
        MarkPortFailed(13);
        break;
    default: {  // no two CPUs remain
        KZDB_tmrFailCause[9] = id;
        KZDB_tmrFailCause[8] = 0x11114444;
        char text[80];
        std::snprintf(text, sizeof text, "TMR KernelABC failed (ALL), ID=%d", static_cast<int>(id));
        SendAppEvent(6, text);
        DisconnectMasterClockSched();
        SetTMRFailedCSR(4);
        _Slip_Error(100);
        break;
    }
    }
    cpusgood = static_cast<int16_t>(mask);
    c_cpusgood = mask;
}

void SetTmrCsr() {
    const int good = cpusgood;
    auto fail = [](uint32_t reg, uint16_t v) { KZIO_vmeWrUint16(reg, v); };
    if (good == 7) {
        fail(kVmeFailOutA, 0);
        fail(kVmeFailOutB, 0);
        fail(kVmeFailOutC, 0);
        KZIO_fpgaWrUint16(kFpgaGoodCpuReg, 7);
        KZIO_vmeWrUint16(kVmeNbEnableRight, 1);
        KZIO_vmeWrUint16(kVmeNbEnableLeft, 1);
        _SYS_INFO_ALARM = 0;
        _SYS_INFO_C_FAULT = 0;
        _SYS_INFO_B_FAULT = 0;
        _SYS_INFO_A_FAULT = 0;
        _SYS_INFO_FAULT = 0;
    } else if (good != 0 && (good & 1) == 0) {   // A removed
        fail(kVmeFailOutA, 1);
        fail(kVmeFailOutB, 0);
        fail(kVmeFailOutC, 0);
        KZIO_fpgaWrUint16(kFpgaGoodCpuReg, 6);
        if (who_i_am == 1) KZIO_vmeWrUint16(kVmeNbEnableLeft, 0);
        if (who_i_am == 2) KZIO_vmeWrUint16(kVmeNbEnableRight, 0);
        _SYS_INFO_A_FAULT = 1;
        _SYS_INFO_FAULT = 1;
        _SYS_INFO_ALARM = 1;
        _SYS_INFO_B_FAULT = 0;
        _SYS_INFO_C_FAULT = 0;
    } else if ((good & 1) && (good & 2) == 0) {   // B removed
        fail(kVmeFailOutB, 1);
        fail(kVmeFailOutA, 0);
        fail(kVmeFailOutC, 0);
        KZIO_fpgaWrUint16(kFpgaGoodCpuReg, 5);
        if (who_i_am == 0) KZIO_vmeWrUint16(kVmeNbEnableRight, 0);
        if (who_i_am == 2) KZIO_vmeWrUint16(kVmeNbEnableLeft, 0);
        _SYS_INFO_B_FAULT = 1;
        _SYS_INFO_FAULT = 1;
        _SYS_INFO_ALARM = 1;
        _SYS_INFO_A_FAULT = 0;
        _SYS_INFO_C_FAULT = 0;
    } else if ((good & 3) == 3 && (good & 4) == 0) {   // C removed
        fail(kVmeFailOutC, 1);
        fail(kVmeFailOutA, 0);
        fail(kVmeFailOutB, 0);
        KZIO_fpgaWrUint16(kFpgaGoodCpuReg, 3);
        if (who_i_am == 0) KZIO_vmeWrUint16(kVmeNbEnableLeft, 0);
        if (who_i_am == 1) KZIO_vmeWrUint16(kVmeNbEnableRight, 0);
        _SYS_INFO_C_FAULT = 1;
        _SYS_INFO_FAULT = 1;
        _SYS_INFO_ALARM = 1;
        _SYS_INFO_A_FAULT = 0;
        _SYS_INFO_B_FAULT = 0;
    } else {   // no good CPU
        KZIO_fpgaWrUint16(kFpgaGoodCpuReg, 0);
        _SYS_INFO_A_FAULT = 1;
        _SYS_INFO_B_FAULT = 1;
        _SYS_INFO_C_FAULT = 1;
        _SYS_INFO_FAULT = 1;
        _SYS_INFO_ALARM = 1;
    }
}

void SetTMRFailedCSR(int /*cause*/) {
    const uint16_t a = who_i_am == 0 ? 0 : 1;
    const uint16_t b = who_i_am == 1 ? 0 : 1;
    const uint16_t c = who_i_am == 2 ? 0 : 1;
    KZIO_vmeWrUint16(kVmeFailOutA, a);
    KZIO_vmeWrUint16(kVmeFailOutB, b);
    KZIO_vmeWrUint16(kVmeFailOutC, c);
}

// The device table may be absent from a build (the TMR core's own tests): nothing to mark then.
#pragma weak devtab

// Rows of kind 2 are serial ports on I/O modules of the failed CPU; this configuration has
// none, and their serial-port records live with the I/O module drivers.
void MarkPortFailed(int slot) {
    DevTabEntry* table = devtab;
    if (table == nullptr) return;
    for (int i = 0; i < ndevs; ++i) {
        DevTabEntry& row = table[i];
        if (row.kind != 2 || row.slot != slot) continue;
        if (row.fault != nullptr) *row.fault = 1;
    }
}

void SetUnitHeartBeat(uint16_t value) {
    KZIO_vmeWrUint16(dp_loc_broadcast + dpo::kHeartBeat, value);
}

void IncrementUnitHeartBeat() {
    ++UnitHeartBeat;
    SetUnitHeartBeat(static_cast<uint16_t>(UnitHeartBeat & 0xFFFF));
}

int32_t delay_us(int32_t n) {
    const uint32_t start = tmrio::now();
    uint32_t diff = tmrio::since(start);
    if (n <= 0) return static_cast<int32_t>(diff);
    const uint32_t limit = static_cast<uint32_t>(n > 5000 ? 5000 : n) * 132u;
    // The processor spins for the time: spend the whole microseconds that take the timer past
    // the limit in one go, then look at the timer again (time spent meanwhile in other work
    // counts, as it does for a spin on the timer).
    while (diff <= limit) {
        sim_consume_us((limit - diff) / 132u + 1u);
        diff = tmrio::since(start);
    }
    return static_cast<int32_t>(diff);
}

void set_randum_seed() { randum_seed = static_cast<uint32_t>(KZGetTimer()) & 0xFFFFu; }

uint32_t KZ_Rand(uint32_t n) {
    randum_seed = randum_seed * 1056777u + 0x40001u;
    return (n * (randum_seed >> 16)) >> 16;
}

void kzsplTmr_fr() { tmrio::tmr_sleep_ms(100); }

void flash_cpu_led_1() { _Slip_Error(100); }

int TMRDelayTask(intptr_t) {
    semTake(app_inited, WAIT_FOREVER);
    for (;;) tmrio::tmr_sleep_ms(400);
    return 0;
}
