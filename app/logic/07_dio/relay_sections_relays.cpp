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
    int32_t commands[16];
    for (size_t k = 0; k < 16; ++k) commands[k] = app::A1_A04_BO1::kCommands[k].raw();
    app::relay_sections::section1(BO01::blk, R7_TMRioA, 0, commands);
}

void relays_section2() {
    int32_t commands[8];
    for (size_t k = 0; k < 8; ++k) commands[k] = app::A1_A04_BO2::kCommands[k].raw();
    app::relay_sections::section2(BO02::blk, R4_TMRioA, 0, commands);
}

}  // namespace app::A1_A04_DIO

namespace app::B1_A04_DIO {

void relays_section1() {
    int32_t commands[16];
    for (size_t k = 0; k < 16; ++k) commands[k] = app::B1_A04_BO1::kCommands[k].raw();
    app::relay_sections::section1(BO01::blk, R7_TMRioB, 1, commands);
}

void relays_section2() {
    int32_t commands[8];
    for (size_t k = 0; k < 8; ++k) commands[k] = app::B1_A04_BO2::kCommands[k].raw();
    app::relay_sections::section2(BO02::blk, R4_TMRioB, 1, commands);
}

}  // namespace app::B1_A04_DIO

namespace app::C1_A04_DIO {

void relays_section1() {
    int32_t commands[16];
    for (size_t k = 0; k < 16; ++k) commands[k] = app::C1_A04_BO1::kCommands[k].raw();
    app::relay_sections::section1(BO01::blk, R7_TMRioC, 2, commands);
}

void relays_section2() {
    int32_t commands[8];
    for (size_t k = 0; k < 8; ++k) commands[k] = app::C1_A04_BO2::kCommands[k].raw();
    app::relay_sections::section2(BO02::blk, R4_TMRioC, 2, commands);
}

}  // namespace app::C1_A04_DIO
