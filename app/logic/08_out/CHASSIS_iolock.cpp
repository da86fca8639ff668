#include <cstring>

#include "appgen/sheets/CHASSIS.h"
#include "runtime/persist/ee_file.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bus.h"

namespace app::CHASSIS {

namespace {

constexpr uint32_t kPowerFailRegister = 0x8080F016;
constexpr int kIdentityLevel = 11;
// ee_ControlID holds 31 characters and its terminator; a longer identity is cut.
constexpr size_t kControlIdChars = sizeof ee_ControlID - 1;

struct PowerFailPins {
    Bool core, vme, v2_5, v3_3;
};

// Each CPU reads its own FPGA, so the three blocks show the reading CPU's register.
void show_power_fail(const PowerFailPins& p) {
    const uint16_t r = KZIO_fpgaRdUint16(kPowerFailRegister);
    p.core.set((r & 0x10) != 0);
    p.vme.set((r & 0x20) != 0);
    p.v2_5.set((r & 0x40) != 0);
    p.v3_3.set((r & 0x80) != 0);
}

// n characters of the text, NUL-padded, and a terminating NUL: n + 1 bytes of the field.
void store_identity(const char* text, size_t n) {
    PgmEEVal(ee_ControlID, text, static_cast<int>(n));
    ee_ControlID[n] = '\0';
}

}  // namespace

void iolock_power_fail() {
    show_power_fail({A1_A02_CPU::PF_CORE, A1_A02_CPU::PF_VME, A1_A02_CPU::PF_2_5, A1_A02_CPU::PF_3_3});
    show_power_fail({B1_B02_CPU::PF_CORE, B1_B02_CPU::PF_VME, B1_B02_CPU::PF_2_5, B1_B02_CPU::PF_3_3});
    show_power_fail({C1_A02_CPU::PF_CORE, C1_A02_CPU::PF_VME, C1_A02_CPU::PF_2_5, C1_A02_CPU::PF_3_3});
}

// Announces and stores the identity when its text or the set of good CPUs changes. It sees the
// previous pass's copy of APP_STRING.IN (copied later in the pass), so the first pass after
// start announces an empty text; that one is not stored, so ee_ControlID never becomes empty.
void iolock_identity() {
    const int32_t mask = rg_cpusgood(5);
    const KzText& id = *APP_STRING::S_NAME.addr();
    KzText& last = *APP_STRING::st::LAST_ID.addr();
    if (std::memcmp(id.c, last.c, sizeof id.c) == 0 && mask == APP_STRING::st::LAST_MASK.get()) return;
    APP_STRING::st::LAST_MASK.set(mask);
    std::memcpy(last.c, id.c, sizeof last.c);
    const size_t n = strnlen(id.c, sizeof id.c);   // a pool text: never measured past its slot
    char text[sizeof id.c + 1] = {};
    std::memcpy(text, id.c, n);
    SendAppEvent(kIdentityLevel, text);
    if (n > 0) store_identity(text, n < kControlIdChars ? n : kControlIdChars);
}

void iolock_identity_copy() { APP_STRING::S_NAME.set(APP_STRING::IN.get()); }

// While a kernel is down the LED is on for PULS_TIME and off for PULS_TIME and one pass,
// each counted in whole passes; otherwise it is steadily on.
void iolock_flasher() {
    const bool down = rd::R160::CHASSIS::KERN_DOWN::OR.get();
    const float puls = rd::R160::START::PULS_TIME::A_NAME.get();
    FLASH::AND.set(RETRIG::ZMINUS1_B.get() && down);
    blk::one_shot(PSW_OS::blk, FLASH::AND.raw(), puls, 0, kGroupDt[5]);
    blk::delay_timer(PSW_DLY::blk, PSW_OS::ONE_SHOT.raw(), 0.0f, puls, kGroupDt[5]);
    TWOCPU_FLASH::B_NAME.set(PSW_OS::ONE_SHOT.get());
    OCUDSP_LED::B_SW.set(down ? TWOCPU_FLASH::B_NAME.get() : true);
    TRIG::NOT.set(!PSW_DLY::DELAY.get());
}

}  // namespace app::CHASSIS
