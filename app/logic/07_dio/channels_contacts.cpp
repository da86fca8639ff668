// Contact input words of the three kernels' slot-4 modules: each step turns one kernel's part
// of its group's input image into contact states, section fault and time stamps.
#include "app/frame/frame.h"
#include "runtime/blocks/channels/channels.h"
#include "runtime/platform/bus.h"
#include "appgen/sheets/A1_A04_BI1.h"
#include "appgen/sheets/A1_A04_BI2.h"
#include "appgen/sheets/A1_A04_BI3.h"
#include "appgen/sheets/A1_A04_DIO.h"
#include "appgen/sheets/B1_A04_BI1.h"
#include "appgen/sheets/B1_A04_BI2.h"
#include "appgen/sheets/B1_A04_BI3.h"
#include "appgen/sheets/B1_A04_DIO.h"
#include "appgen/sheets/C1_A04_BI1.h"
#include "appgen/sheets/C1_A04_BI2.h"
#include "appgen/sheets/C1_A04_BI3.h"
#include "appgen/sheets/C1_A04_DIO.h"

namespace {

// One kernel's word: the image part, the group and the CPU mask bit of the kernel.
void run_section(const blk::ContactSection& s, const int16_t* part, int g, int cpu_bit, int window,
                 TimerValue clock, int32_t ts_reset) {
    const blk::ChanPass pass{VmeMasterController, (app::rg_cpusgood(g) & cpu_bit) != 0};
    blk::contact_section_step(s, reinterpret_cast<const uint16_t*>(part), pass, window, clock, ts_reset);
}

}  // namespace

// Word 1 in R10, word 2 in R20, word 3 in R40; the CPU mask bit is 1, 2, 4 for kernels A, B, C.
// Each section's wiring (its channels, stamped contacts and time-stamp counters) is the section
// block's of the kernel's module sheet.
namespace {

void word1(const blk::ContactSection& s, const int16_t* part, int cpu_bit) {
    run_section(s, part, 1, cpu_bit, blk::kRuleA_R10, _SYS_INFO_TS_CLOCK_7,
                app::rd::R10::DI_TIMES::TS_RST::B_NAME.raw());
}
void word2(const blk::ContactSection& s, const int16_t* part, int cpu_bit) {
    run_section(s, part, 2, cpu_bit, blk::kRuleA_R20, _SYS_INFO_TS_CLOCK_6,
                app::rd::R20::DI_TIMES::TS_RST::B_NAME.raw());
}
void word3(const blk::ContactSection& s, const int16_t* part, int cpu_bit) {
    run_section(s, part, 3, cpu_bit, blk::kRuleA_R40, _SYS_INFO_TS_CLOCK_5,
                app::rd::R40::DI_TIMES::TS_RST::B_NAME.raw());
}

}  // namespace

namespace app::A1_A04_BI1 {
void channels_a() { word1(A1_A04_DIO::BI01::blk, R7_TMRioA, 1); }
}
namespace app::A1_A04_BI2 {
void channels_a() { word2(A1_A04_DIO::BI02::blk, R6_TMRioA, 1); }
}
namespace app::A1_A04_BI3 {
void channels_a() { word3(A1_A04_DIO::BI03::blk, R5_TMRioA, 1); }
}

namespace app::B1_A04_BI1 {
void channels_b() { word1(B1_A04_DIO::BI01::blk, R7_TMRioB, 2); }
}
namespace app::B1_A04_BI2 {
void channels_b() { word2(B1_A04_DIO::BI02::blk, R6_TMRioB, 2); }
}
namespace app::B1_A04_BI3 {
void channels_b() { word3(B1_A04_DIO::BI03::blk, R5_TMRioB, 2); }
}

namespace app::C1_A04_BI1 {
void channels_c() { word1(C1_A04_DIO::BI01::blk, R7_TMRioC, 4); }
}
namespace app::C1_A04_BI2 {
void channels_c() { word2(C1_A04_DIO::BI02::blk, R6_TMRioC, 4); }
}
namespace app::C1_A04_BI3 {
void channels_c() { word3(C1_A04_DIO::BI03::blk, R5_TMRioC, 4); }
}
