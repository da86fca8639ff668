// Relay output sections of the three kernels' slot-4 modules: section 1 (relays 1 to 8, R10)
// and section 2 (relays 9 to 12, R80). Every CPU processes all three kernels' words; each CPU's
// output scatter then writes only its own kernel's command word.
#include "app/frame/frame.h"
#include "runtime/blocks/channels/channels.h"
#include "runtime/platform/bus.h"
#include "appgen/sheets/A1_A04_BO1.h"
#include "appgen/sheets/A1_A04_BO2.h"
#include "appgen/sheets/A1_A04_DIO.h"
#include "appgen/sheets/B1_A04_BO1.h"
#include "appgen/sheets/B1_A04_BO2.h"
#include "appgen/sheets/B1_A04_DIO.h"
#include "appgen/sheets/C1_A04_BO1.h"
#include "appgen/sheets/C1_A04_BO2.h"
#include "appgen/sheets/C1_A04_DIO.h"

namespace app::relay_sections {

// Section 1: readback word, counter, status and read status at halfwords 51 .. 54 of the
// kernel's part of the R10 image; the command word at halfword 36 + kernel of the R10 output
// image. Section 2: halfwords 0 .. 3 of the R80 part, command word at halfword kernel of R80.
inline constexpr int kSection1Words = 51;
inline constexpr int kSection1Out = 36;

// Off the VME master the section-1 readback is not read: the readback flags keep their values.
void section1(const blk::RelaySection& b, const int16_t* part, int kernel, const int32_t* commands) {
    const int32_t mask = rg_cpusgood(1);
    const blk::ChanPass pass{VmeMasterController, ((mask >> kernel) & 1) != 0};
    int32_t held[16];
    for (int k = 0; k < b.n; ++k) held[k] = *b.RDBACK_FLT[k];
    uint16_t out = 0;
    blk::relay_section_step(b, reinterpret_cast<const uint16_t*>(part + kSection1Words), pass,
                            blk::kRuleA_R10, commands, &out);
    if (pass.vme_master != 1) {
        for (int k = 0; k < b.n; ++k) *b.RDBACK_FLT[k] = held[k];
    }
    R7_TMRo[kSection1Out + kernel] = static_cast<int16_t>(out);
}

// Section 2: the readback is taken as 0 off the VME master.
void section2(const blk::RelaySection& b, const int16_t* part, int kernel, const int32_t* commands) {
    const int32_t mask = rg_cpusgood(4);
    const blk::ChanPass pass{VmeMasterController, ((mask >> kernel) & 1) != 0};
    uint16_t out = 0;
    blk::relay_section_step(b, reinterpret_cast<const uint16_t*>(part), pass, blk::kRuleA_R80,
                            commands, &out);
    R4_TMRo[kernel] = static_cast<int16_t>(out);
}

}  // namespace app::relay_sections

namespace app::A1_A04_DIO {

void relays_section1() {
    namespace S = app::A1_A04_BO1;
    namespace R = S::rd::R10;
    const int32_t commands[16] = {
        R::FTR_A_01::OUT_A1::B_NAME.raw(), R::FTR_A_01::OUT_A2::B_NAME.raw(),
        R::FTR_A_02::OUT_A1::B_NAME.raw(), R::FTR_A_02::OUT_A2::B_NAME.raw(),
        R::FTR_A_03::OUT_A1::B_NAME.raw(), R::FTR_A_03::OUT_A2::B_NAME.raw(),
        R::FTR_A_04::OUT_A1::B_NAME.raw(), R::FTR_A_04::OUT_A2::B_NAME.raw(),
        R::FTR_A_05::OUT_A1::B_NAME.raw(), R::FTR_A_05::OUT_A2::B_NAME.raw(),
        R::FTR_A_06::OUT_A1::B_NAME.raw(), R::FTR_A_06::OUT_A2::B_NAME.raw(),
        R::FTR_A_07::OUT_A1::B_NAME.raw(), R::FTR_A_07::OUT_A2::B_NAME.raw(),
        R::FTR_A_08::OUT_A1::B_NAME.raw(), R::FTR_A_08::OUT_A2::B_NAME.raw(),
    };
    const blk::RelaySection b{
        16,
        BO01::FAULT.addr(),
        {S::FTR_A01_A1::RDBACK_FLT.addr(), S::FTR_A01_A2::RDBACK_FLT.addr(), S::FTR_A02_A1::RDBACK_FLT.addr(), S::FTR_A02_A2::RDBACK_FLT.addr(), S::FTR_A03_A1::RDBACK_FLT.addr(), S::FTR_A03_A2::RDBACK_FLT.addr(), S::FTR_A04_A1::RDBACK_FLT.addr(), S::FTR_A04_A2::RDBACK_FLT.addr(), S::FTR_A05_A1::RDBACK_FLT.addr(), S::FTR_A05_A2::RDBACK_FLT.addr(), S::FTR_A06_A1::RDBACK_FLT.addr(), S::FTR_A06_A2::RDBACK_FLT.addr(), S::FTR_A07_A1::RDBACK_FLT.addr(), S::FTR_A07_A2::RDBACK_FLT.addr(), S::FTR_A08_A1::RDBACK_FLT.addr(), S::FTR_A08_A2::RDBACK_FLT.addr()},
        {S::FTR_A01_A1::DISPLAY.addr(), S::FTR_A01_A2::DISPLAY.addr(), S::FTR_A02_A1::DISPLAY.addr(), S::FTR_A02_A2::DISPLAY.addr(), S::FTR_A03_A1::DISPLAY.addr(), S::FTR_A03_A2::DISPLAY.addr(), S::FTR_A04_A1::DISPLAY.addr(), S::FTR_A04_A2::DISPLAY.addr(), S::FTR_A05_A1::DISPLAY.addr(), S::FTR_A05_A2::DISPLAY.addr(), S::FTR_A06_A1::DISPLAY.addr(), S::FTR_A06_A2::DISPLAY.addr(), S::FTR_A07_A1::DISPLAY.addr(), S::FTR_A07_A2::DISPLAY.addr(), S::FTR_A08_A1::DISPLAY.addr(), S::FTR_A08_A2::DISPLAY.addr()},
        BO01::st::LAST_CNT.addr(),
        BO01::st::STALE.addr()};
    app::relay_sections::section1(b, R7_TMRioA, 0, commands);
}

}  // namespace app::A1_A04_DIO

namespace app::A1_A04_DIO {

void relays_section2() {
    namespace S = app::A1_A04_BO2;
    namespace R = S::rd::R80;
    const int32_t commands[8] = {
        R::FTR_A_09::OUT_A1::B_NAME.raw(), R::FTR_A_09::OUT_A2::B_NAME.raw(),
        R::FTR_A_10::OUT_A1::B_NAME.raw(), R::FTR_A_10::OUT_A2::B_NAME.raw(),
        R::FTR_A_11::OUT_A1::B_NAME.raw(), R::FTR_A_11::OUT_A2::B_NAME.raw(),
        R::FTR_A_12::OUT_A1::B_NAME.raw(), R::FTR_A_12::OUT_A2::B_NAME.raw(),
    };
    const blk::RelaySection b{
        8,
        BO02::FAULT.addr(),
        {S::FTR_A09_A1::RDBACK_FLT.addr(), S::FTR_A09_A2::RDBACK_FLT.addr(), S::FTR_A10_A1::RDBACK_FLT.addr(), S::FTR_A10_A2::RDBACK_FLT.addr(), S::FTR_A11_A1::RDBACK_FLT.addr(), S::FTR_A11_A2::RDBACK_FLT.addr(), S::FTR_A12_A1::RDBACK_FLT.addr(), S::FTR_A12_A2::RDBACK_FLT.addr()},
        {S::FTR_A09_A1::DISPLAY.addr(), S::FTR_A09_A2::DISPLAY.addr(), S::FTR_A10_A1::DISPLAY.addr(), S::FTR_A10_A2::DISPLAY.addr(), S::FTR_A11_A1::DISPLAY.addr(), S::FTR_A11_A2::DISPLAY.addr(), S::FTR_A12_A1::DISPLAY.addr(), S::FTR_A12_A2::DISPLAY.addr()},
        BO02::st::LAST_CNT.addr(),
        BO02::st::STALE.addr()};
    app::relay_sections::section2(b, R4_TMRioA, 0, commands);
}

}  // namespace app::A1_A04_DIO

namespace app::B1_A04_DIO {

void relays_section1() {
    namespace S = app::B1_A04_BO1;
    namespace R = S::rd::R10;
    const int32_t commands[16] = {
        R::FTR_A_01::OUT_B1::B_NAME.raw(), R::FTR_A_01::OUT_B2::B_NAME.raw(),
        R::FTR_A_02::OUT_B1::B_NAME.raw(), R::FTR_A_02::OUT_B2::B_NAME.raw(),
        R::FTR_A_03::OUT_B1::B_NAME.raw(), R::FTR_A_03::OUT_B2::B_NAME.raw(),
        R::FTR_A_04::OUT_B1::B_NAME.raw(), R::FTR_A_04::OUT_B2::B_NAME.raw(),
        R::FTR_A_05::OUT_B1::B_NAME.raw(), R::FTR_A_05::OUT_B2::B_NAME.raw(),
        R::FTR_A_06::OUT_B1::B_NAME.raw(), R::FTR_A_06::OUT_B2::B_NAME.raw(),
        R::FTR_A_07::OUT_B1::B_NAME.raw(), R::FTR_A_07::OUT_B2::B_NAME.raw(),
        R::FTR_A_08::OUT_B1::B_NAME.raw(), R::FTR_A_08::OUT_B2::B_NAME.raw(),
    };
    const blk::RelaySection b{
        16,
        BO01::FAULT.addr(),
        {S::FTR_A01_B1::RDBACK_FLT.addr(), S::FTR_A01_B2::RDBACK_FLT.addr(), S::FTR_A02_B1::RDBACK_FLT.addr(), S::FTR_A02_B2::RDBACK_FLT.addr(), S::FTR_A03_B1::RDBACK_FLT.addr(), S::FTR_A03_B2::RDBACK_FLT.addr(), S::FTR_A04_B1::RDBACK_FLT.addr(), S::FTR_A04_B2::RDBACK_FLT.addr(), S::FTR_A05_B1::RDBACK_FLT.addr(), S::FTR_A05_B2::RDBACK_FLT.addr(), S::FTR_A06_B1::RDBACK_FLT.addr(), S::FTR_A06_B2::RDBACK_FLT.addr(), S::FTR_A07_B1::RDBACK_FLT.addr(), S::FTR_A07_B2::RDBACK_FLT.addr(), S::FTR_A08_B1::RDBACK_FLT.addr(), S::FTR_A08_B2::RDBACK_FLT.addr()},
        {S::FTR_A01_B1::DISPLAY.addr(), S::FTR_A01_B2::DISPLAY.addr(), S::FTR_A02_B1::DISPLAY.addr(), S::FTR_A02_B2::DISPLAY.addr(), S::FTR_A03_B1::DISPLAY.addr(), S::FTR_A03_B2::DISPLAY.addr(), S::FTR_A04_B1::DISPLAY.addr(), S::FTR_A04_B2::DISPLAY.addr(), S::FTR_A05_B1::DISPLAY.addr(), S::FTR_A05_B2::DISPLAY.addr(), S::FTR_A06_B1::DISPLAY.addr(), S::FTR_A06_B2::DISPLAY.addr(), S::FTR_A07_B1::DISPLAY.addr(), S::FTR_A07_B2::DISPLAY.addr(), S::FTR_A08_B1::DISPLAY.addr(), S::FTR_A08_B2::DISPLAY.addr()},
        BO01::st::LAST_CNT.addr(),
        BO01::st::STALE.addr()};
    app::relay_sections::section1(b, R7_TMRioB, 1, commands);
}

}  // namespace app::B1_A04_DIO

namespace app::B1_A04_DIO {

void relays_section2() {
    namespace S = app::B1_A04_BO2;
    namespace R = S::rd::R80;
    const int32_t commands[8] = {
        R::FTR_A_09::OUT_B1::B_NAME.raw(), R::FTR_A_09::OUT_B2::B_NAME.raw(),
        R::FTR_A_10::OUT_B1::B_NAME.raw(), R::FTR_A_10::OUT_B2::B_NAME.raw(),
        R::FTR_A_11::OUT_B1::B_NAME.raw(), R::FTR_A_11::OUT_B2::B_NAME.raw(),
        R::FTR_A_12::OUT_B1::B_NAME.raw(), R::FTR_A_12::OUT_B2::B_NAME.raw(),
    };
    const blk::RelaySection b{
        8,
        BO02::FAULT.addr(),
        {S::FTR_A09_B1::RDBACK_FLT.addr(), S::FTR_A09_B2::RDBACK_FLT.addr(), S::FTR_A10_B1::RDBACK_FLT.addr(), S::FTR_A10_B2::RDBACK_FLT.addr(), S::FTR_A11_B1::RDBACK_FLT.addr(), S::FTR_A11_B2::RDBACK_FLT.addr(), S::FTR_A12_B1::RDBACK_FLT.addr(), S::FTR_A12_B2::RDBACK_FLT.addr()},
        {S::FTR_A09_B1::DISPLAY.addr(), S::FTR_A09_B2::DISPLAY.addr(), S::FTR_A10_B1::DISPLAY.addr(), S::FTR_A10_B2::DISPLAY.addr(), S::FTR_A11_B1::DISPLAY.addr(), S::FTR_A11_B2::DISPLAY.addr(), S::FTR_A12_B1::DISPLAY.addr(), S::FTR_A12_B2::DISPLAY.addr()},
        BO02::st::LAST_CNT.addr(),
        BO02::st::STALE.addr()};
    app::relay_sections::section2(b, R4_TMRioB, 1, commands);
}

}  // namespace app::B1_A04_DIO

namespace app::C1_A04_DIO {

void relays_section1() {
    namespace S = app::C1_A04_BO1;
    namespace R = S::rd::R10;
    const int32_t commands[16] = {
        R::FTR_A_01::OUT_C1::B_NAME.raw(), R::FTR_A_01::OUT_C2::B_NAME.raw(),
        R::FTR_A_02::OUT_C1::B_NAME.raw(), R::FTR_A_02::OUT_C2::B_NAME.raw(),
        R::FTR_A_03::OUT_C1::B_NAME.raw(), R::FTR_A_03::OUT_C2::B_NAME.raw(),
        R::FTR_A_04::OUT_C1::B_NAME.raw(), R::FTR_A_04::OUT_C2::B_NAME.raw(),
        R::FTR_A_05::OUT_C1::B_NAME.raw(), R::FTR_A_05::OUT_C2::B_NAME.raw(),
        R::FTR_A_06::OUT_C1::B_NAME.raw(), R::FTR_A_06::OUT_C2::B_NAME.raw(),
        R::FTR_A_07::OUT_C1::B_NAME.raw(), R::FTR_A_07::OUT_C2::B_NAME.raw(),
        R::FTR_A_08::OUT_C1::B_NAME.raw(), R::FTR_A_08::OUT_C2::B_NAME.raw(),
    };
    const blk::RelaySection b{
        16,
        BO01::FAULT.addr(),
        {S::FTR_A01_C1::RDBACK_FLT.addr(), S::FTR_A01_C2::RDBACK_FLT.addr(), S::FTR_A02_C1::RDBACK_FLT.addr(), S::FTR_A02_C2::RDBACK_FLT.addr(), S::FTR_A03_C1::RDBACK_FLT.addr(), S::FTR_A03_C2::RDBACK_FLT.addr(), S::FTR_A04_C1::RDBACK_FLT.addr(), S::FTR_A04_C2::RDBACK_FLT.addr(), S::FTR_A05_C1::RDBACK_FLT.addr(), S::FTR_A05_C2::RDBACK_FLT.addr(), S::FTR_A06_C1::RDBACK_FLT.addr(), S::FTR_A06_C2::RDBACK_FLT.addr(), S::FTR_A07_C1::RDBACK_FLT.addr(), S::FTR_A07_C2::RDBACK_FLT.addr(), S::FTR_A08_C1::RDBACK_FLT.addr(), S::FTR_A08_C2::RDBACK_FLT.addr()},
        {S::FTR_A01_C1::DISPLAY.addr(), S::FTR_A01_C2::DISPLAY.addr(), S::FTR_A02_C1::DISPLAY.addr(), S::FTR_A02_C2::DISPLAY.addr(), S::FTR_A03_C1::DISPLAY.addr(), S::FTR_A03_C2::DISPLAY.addr(), S::FTR_A04_C1::DISPLAY.addr(), S::FTR_A04_C2::DISPLAY.addr(), S::FTR_A05_C1::DISPLAY.addr(), S::FTR_A05_C2::DISPLAY.addr(), S::FTR_A06_C1::DISPLAY.addr(), S::FTR_A06_C2::DISPLAY.addr(), S::FTR_A07_C1::DISPLAY.addr(), S::FTR_A07_C2::DISPLAY.addr(), S::FTR_A08_C1::DISPLAY.addr(), S::FTR_A08_C2::DISPLAY.addr()},
        BO01::st::LAST_CNT.addr(),
        BO01::st::STALE.addr()};
    app::relay_sections::section1(b, R7_TMRioC, 2, commands);
}

}  // namespace app::C1_A04_DIO

namespace app::C1_A04_DIO {

void relays_section2() {
    namespace S = app::C1_A04_BO2;
    namespace R = S::rd::R80;
    const int32_t commands[8] = {
        R::FTR_A_09::OUT_C1::B_NAME.raw(), R::FTR_A_09::OUT_C2::B_NAME.raw(),
        R::FTR_A_10::OUT_C1::B_NAME.raw(), R::FTR_A_10::OUT_C2::B_NAME.raw(),
        R::FTR_A_11::OUT_C1::B_NAME.raw(), R::FTR_A_11::OUT_C2::B_NAME.raw(),
        R::FTR_A_12::OUT_C1::B_NAME.raw(), R::FTR_A_12::OUT_C2::B_NAME.raw(),
    };
    const blk::RelaySection b{
        8,
        BO02::FAULT.addr(),
        {S::FTR_A09_C1::RDBACK_FLT.addr(), S::FTR_A09_C2::RDBACK_FLT.addr(), S::FTR_A10_C1::RDBACK_FLT.addr(), S::FTR_A10_C2::RDBACK_FLT.addr(), S::FTR_A11_C1::RDBACK_FLT.addr(), S::FTR_A11_C2::RDBACK_FLT.addr(), S::FTR_A12_C1::RDBACK_FLT.addr(), S::FTR_A12_C2::RDBACK_FLT.addr()},
        {S::FTR_A09_C1::DISPLAY.addr(), S::FTR_A09_C2::DISPLAY.addr(), S::FTR_A10_C1::DISPLAY.addr(), S::FTR_A10_C2::DISPLAY.addr(), S::FTR_A11_C1::DISPLAY.addr(), S::FTR_A11_C2::DISPLAY.addr(), S::FTR_A12_C1::DISPLAY.addr(), S::FTR_A12_C2::DISPLAY.addr()},
        BO02::st::LAST_CNT.addr(),
        BO02::st::STALE.addr()};
    app::relay_sections::section2(b, R4_TMRioC, 2, commands);
}

}  // namespace app::C1_A04_DIO
