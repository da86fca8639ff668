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

namespace app::A1_A04_BI1 {

void channels_a() {
    namespace dio = app::A1_A04_DIO::BI01;
    static const blk::ContactSection s{
        dio::FAULT.addr(),
        {FTR_A01_A1::BIO_BI.addr(), FTR_A01_A2::BIO_BI.addr(), FTR_A02_A1::BIO_BI.addr(), FTR_A02_A2::BIO_BI.addr(),
         FTR_A03_A1::BIO_BI.addr(), FTR_A03_A2::BIO_BI.addr(), FTR_A04_A1::BIO_BI.addr(), FTR_A04_A2::BIO_BI.addr(),
         FTR_A05_A1::BIO_BI.addr(), FTR_A05_A2::BIO_BI.addr(), FTR_A06_A1::BIO_BI.addr(), FTR_A06_A2::BIO_BI.addr(),
         DI_01::BIO_BI.addr(), DI_02::BIO_BI.addr(), DI_03::BIO_BI.addr(), DI_04::BIO_BI.addr()},
        {FTR_A01_A1::BI_NOT.addr(), FTR_A01_A2::BI_NOT.addr(), FTR_A02_A1::BI_NOT.addr(), FTR_A02_A2::BI_NOT.addr(),
         FTR_A03_A1::BI_NOT.addr(), FTR_A03_A2::BI_NOT.addr(), FTR_A04_A1::BI_NOT.addr(), FTR_A04_A2::BI_NOT.addr(),
         FTR_A05_A1::BI_NOT.addr(), FTR_A05_A2::BI_NOT.addr(), FTR_A06_A1::BI_NOT.addr(), FTR_A06_A2::BI_NOT.addr(),
         DI_01::BI_NOT.addr(), DI_02::BI_NOT.addr(), DI_03::BI_NOT.addr(), DI_04::BI_NOT.addr()},
        0xF000,
        {nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         DI_01::LO_TSEVENT.addr(), DI_02::LO_TSEVENT.addr(), DI_03::LO_TSEVENT.addr(), DI_04::LO_TSEVENT.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         DI_01::HI_TSEVENT.addr(), DI_02::HI_TSEVENT.addr(), DI_03::HI_TSEVENT.addr(), DI_04::HI_TSEVENT.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         DI_01::LO_TIME.addr(), DI_02::LO_TIME.addr(), DI_03::LO_TIME.addr(), DI_04::LO_TIME.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         DI_01::HI_TIME.addr(), DI_02::HI_TIME.addr(), DI_03::HI_TIME.addr(), DI_04::HI_TIME.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         DI_01::st::ARM.addr(), DI_02::st::ARM.addr(), DI_03::st::ARM.addr(), DI_04::st::ARM.addr()},
        dio::st::LAST_CNT.addr(),
        dio::st::STALE.addr(),
        A1_A04_DIO_BI01_159_ts_cnt};
    run_section(s, R7_TMRioA, 1, 1, blk::kRuleA_R10, _SYS_INFO_TS_CLOCK_7, rd::R10::DI_TIMES::TS_RST::B_NAME.raw());
}

}  // namespace app::A1_A04_BI1

namespace app::A1_A04_BI2 {

void channels_a() {
    namespace dio = app::A1_A04_DIO::BI02;
    static const blk::ContactSection s{
        dio::FAULT.addr(),
        {DI_05::BIO_BI.addr(), DI_06::BIO_BI.addr(), DI_07::BIO_BI.addr(), DI_08::BIO_BI.addr(),
         DI_09::BIO_BI.addr(), DI_10::BIO_BI.addr(), DI_11::BIO_BI.addr(), DI_12::BIO_BI.addr(),
         FTR_A07_A1::BIO_BI.addr(), FTR_A07_A2::BIO_BI.addr(), FTR_A08_A1::BIO_BI.addr(), FTR_A08_A2::BIO_BI.addr(),
         FTR_A09_A1::BIO_BI.addr(), FTR_A09_A2::BIO_BI.addr(), FTR_A10_A1::BIO_BI.addr(), FTR_A10_A2::BIO_BI.addr()},
        {DI_05::BI_NOT.addr(), DI_06::BI_NOT.addr(), DI_07::BI_NOT.addr(), DI_08::BI_NOT.addr(),
         DI_09::BI_NOT.addr(), DI_10::BI_NOT.addr(), DI_11::BI_NOT.addr(), DI_12::BI_NOT.addr(),
         FTR_A07_A1::BI_NOT.addr(), FTR_A07_A2::BI_NOT.addr(), FTR_A08_A1::BI_NOT.addr(), FTR_A08_A2::BI_NOT.addr(),
         FTR_A09_A1::BI_NOT.addr(), FTR_A09_A2::BI_NOT.addr(), FTR_A10_A1::BI_NOT.addr(), FTR_A10_A2::BI_NOT.addr()},
        0x00FF,
        {DI_05::LO_TSEVENT.addr(), DI_06::LO_TSEVENT.addr(), DI_07::LO_TSEVENT.addr(), DI_08::LO_TSEVENT.addr(),
         DI_09::LO_TSEVENT.addr(), DI_10::LO_TSEVENT.addr(), DI_11::LO_TSEVENT.addr(), DI_12::LO_TSEVENT.addr(),
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr},
        {DI_05::HI_TSEVENT.addr(), DI_06::HI_TSEVENT.addr(), DI_07::HI_TSEVENT.addr(), DI_08::HI_TSEVENT.addr(),
         DI_09::HI_TSEVENT.addr(), DI_10::HI_TSEVENT.addr(), DI_11::HI_TSEVENT.addr(), DI_12::HI_TSEVENT.addr(),
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr},
        {DI_05::LO_TIME.addr(), DI_06::LO_TIME.addr(), DI_07::LO_TIME.addr(), DI_08::LO_TIME.addr(),
         DI_09::LO_TIME.addr(), DI_10::LO_TIME.addr(), DI_11::LO_TIME.addr(), DI_12::LO_TIME.addr(),
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr},
        {DI_05::HI_TIME.addr(), DI_06::HI_TIME.addr(), DI_07::HI_TIME.addr(), DI_08::HI_TIME.addr(),
         DI_09::HI_TIME.addr(), DI_10::HI_TIME.addr(), DI_11::HI_TIME.addr(), DI_12::HI_TIME.addr(),
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr},
        {DI_05::st::ARM.addr(), DI_06::st::ARM.addr(), DI_07::st::ARM.addr(), DI_08::st::ARM.addr(),
         DI_09::st::ARM.addr(), DI_10::st::ARM.addr(), DI_11::st::ARM.addr(), DI_12::st::ARM.addr(),
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr},
        dio::st::LAST_CNT.addr(),
        dio::st::STALE.addr(),
        A1_A04_DIO_BI02_160_ts_cnt};
    run_section(s, R6_TMRioA, 2, 1, blk::kRuleA_R20, _SYS_INFO_TS_CLOCK_6, rd::R20::DI_TIMES::TS_RST::B_NAME.raw());
}

}  // namespace app::A1_A04_BI2

namespace app::A1_A04_BI3 {

void channels_a() {
    namespace dio = app::A1_A04_DIO::BI03;
    static const blk::ContactSection s{
        dio::FAULT.addr(),
        {FTR_A11_A1::BIO_BI.addr(), FTR_A11_A2::BIO_BI.addr(), FTR_A12_A1::BIO_BI.addr(), FTR_A12_A2::BIO_BI.addr(),
         DI_13::BIO_BI.addr(), DI_14::BIO_BI.addr(), DI_15::BIO_BI.addr(), DI_16::BIO_BI.addr(),
         DI_17::BIO_BI.addr(), DI_18::BIO_BI.addr(), DI_19::BIO_BI.addr(), DI_20::BIO_BI.addr(),
         DI_21::BIO_BI.addr(), DI_22::BIO_BI.addr(), DI_23::BIO_BI.addr(), DI_24::BIO_BI.addr()},
        {FTR_A11_A1::BI_NOT.addr(), FTR_A11_A2::BI_NOT.addr(), FTR_A12_A1::BI_NOT.addr(), FTR_A12_A2::BI_NOT.addr(),
         DI_13::BI_NOT.addr(), DI_14::BI_NOT.addr(), DI_15::BI_NOT.addr(), DI_16::BI_NOT.addr(),
         DI_17::BI_NOT.addr(), DI_18::BI_NOT.addr(), DI_19::BI_NOT.addr(), DI_20::BI_NOT.addr(),
         DI_21::BI_NOT.addr(), DI_22::BI_NOT.addr(), DI_23::BI_NOT.addr(), DI_24::BI_NOT.addr()},
        0xFFF0,
        {nullptr, nullptr, nullptr, nullptr,
         DI_13::LO_TSEVENT.addr(), DI_14::LO_TSEVENT.addr(), DI_15::LO_TSEVENT.addr(), DI_16::LO_TSEVENT.addr(),
         DI_17::LO_TSEVENT.addr(), DI_18::LO_TSEVENT.addr(), DI_19::LO_TSEVENT.addr(), DI_20::LO_TSEVENT.addr(),
         DI_21::LO_TSEVENT.addr(), DI_22::LO_TSEVENT.addr(), DI_23::LO_TSEVENT.addr(), DI_24::LO_TSEVENT.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         DI_13::HI_TSEVENT.addr(), DI_14::HI_TSEVENT.addr(), DI_15::HI_TSEVENT.addr(), DI_16::HI_TSEVENT.addr(),
         DI_17::HI_TSEVENT.addr(), DI_18::HI_TSEVENT.addr(), DI_19::HI_TSEVENT.addr(), DI_20::HI_TSEVENT.addr(),
         DI_21::HI_TSEVENT.addr(), DI_22::HI_TSEVENT.addr(), DI_23::HI_TSEVENT.addr(), DI_24::HI_TSEVENT.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         DI_13::LO_TIME.addr(), DI_14::LO_TIME.addr(), DI_15::LO_TIME.addr(), DI_16::LO_TIME.addr(),
         DI_17::LO_TIME.addr(), DI_18::LO_TIME.addr(), DI_19::LO_TIME.addr(), DI_20::LO_TIME.addr(),
         DI_21::LO_TIME.addr(), DI_22::LO_TIME.addr(), DI_23::LO_TIME.addr(), DI_24::LO_TIME.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         DI_13::HI_TIME.addr(), DI_14::HI_TIME.addr(), DI_15::HI_TIME.addr(), DI_16::HI_TIME.addr(),
         DI_17::HI_TIME.addr(), DI_18::HI_TIME.addr(), DI_19::HI_TIME.addr(), DI_20::HI_TIME.addr(),
         DI_21::HI_TIME.addr(), DI_22::HI_TIME.addr(), DI_23::HI_TIME.addr(), DI_24::HI_TIME.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         DI_13::st::ARM.addr(), DI_14::st::ARM.addr(), DI_15::st::ARM.addr(), DI_16::st::ARM.addr(),
         DI_17::st::ARM.addr(), DI_18::st::ARM.addr(), DI_19::st::ARM.addr(), DI_20::st::ARM.addr(),
         DI_21::st::ARM.addr(), DI_22::st::ARM.addr(), DI_23::st::ARM.addr(), DI_24::st::ARM.addr()},
        dio::st::LAST_CNT.addr(),
        dio::st::STALE.addr(),
        A1_A04_DIO_BI03_161_ts_cnt};
    run_section(s, R5_TMRioA, 3, 1, blk::kRuleA_R40, _SYS_INFO_TS_CLOCK_5, rd::R40::DI_TIMES::TS_RST::B_NAME.raw());
}

}  // namespace app::A1_A04_BI3

namespace app::B1_A04_BI1 {

void channels_b() {
    namespace dio = app::B1_A04_DIO::BI01;
    static const blk::ContactSection s{
        dio::FAULT.addr(),
        {FTR_A01_B1::BIO_BI.addr(), FTR_A01_B2::BIO_BI.addr(), FTR_A02_B1::BIO_BI.addr(), FTR_A02_B2::BIO_BI.addr(),
         FTR_A03_B1::BIO_BI.addr(), FTR_A03_B2::BIO_BI.addr(), FTR_A04_B1::BIO_BI.addr(), FTR_A04_B2::BIO_BI.addr(),
         FTR_A05_B1::BIO_BI.addr(), FTR_A05_B2::BIO_BI.addr(), FTR_A06_B1::BIO_BI.addr(), FTR_A06_B2::BIO_BI.addr(),
         DI_01::BIO_BI.addr(), DI_02::BIO_BI.addr(), DI_03::BIO_BI.addr(), DI_04::BIO_BI.addr()},
        {FTR_A01_B1::BI_NOT.addr(), FTR_A01_B2::BI_NOT.addr(), FTR_A02_B1::BI_NOT.addr(), FTR_A02_B2::BI_NOT.addr(),
         FTR_A03_B1::BI_NOT.addr(), FTR_A03_B2::BI_NOT.addr(), FTR_A04_B1::BI_NOT.addr(), FTR_A04_B2::BI_NOT.addr(),
         FTR_A05_B1::BI_NOT.addr(), FTR_A05_B2::BI_NOT.addr(), FTR_A06_B1::BI_NOT.addr(), FTR_A06_B2::BI_NOT.addr(),
         DI_01::BI_NOT.addr(), DI_02::BI_NOT.addr(), DI_03::BI_NOT.addr(), DI_04::BI_NOT.addr()},
        0xF000,
        {nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         DI_01::LO_TSEVENT.addr(), DI_02::LO_TSEVENT.addr(), DI_03::LO_TSEVENT.addr(), DI_04::LO_TSEVENT.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         DI_01::HI_TSEVENT.addr(), DI_02::HI_TSEVENT.addr(), DI_03::HI_TSEVENT.addr(), DI_04::HI_TSEVENT.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         DI_01::LO_TIME.addr(), DI_02::LO_TIME.addr(), DI_03::LO_TIME.addr(), DI_04::LO_TIME.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         DI_01::HI_TIME.addr(), DI_02::HI_TIME.addr(), DI_03::HI_TIME.addr(), DI_04::HI_TIME.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         DI_01::st::ARM.addr(), DI_02::st::ARM.addr(), DI_03::st::ARM.addr(), DI_04::st::ARM.addr()},
        dio::st::LAST_CNT.addr(),
        dio::st::STALE.addr(),
        B1_A04_DIO_BI01_2425_ts_cnt};
    run_section(s, R7_TMRioB, 1, 2, blk::kRuleA_R10, _SYS_INFO_TS_CLOCK_7, rd::R10::DI_TIMES::TS_RST::B_NAME.raw());
}

}  // namespace app::B1_A04_BI1

namespace app::B1_A04_BI2 {

void channels_b() {
    namespace dio = app::B1_A04_DIO::BI02;
    static const blk::ContactSection s{
        dio::FAULT.addr(),
        {DI_05::BIO_BI.addr(), DI_06::BIO_BI.addr(), DI_07::BIO_BI.addr(), DI_08::BIO_BI.addr(),
         DI_09::BIO_BI.addr(), DI_10::BIO_BI.addr(), DI_11::BIO_BI.addr(), DI_12::BIO_BI.addr(),
         FTR_A07_B1::BIO_BI.addr(), FTR_A07_B2::BIO_BI.addr(), FTR_A08_B1::BIO_BI.addr(), FTR_A08_B2::BIO_BI.addr(),
         FTR_A09_B1::BIO_BI.addr(), FTR_A09_B2::BIO_BI.addr(), FTR_A10_B1::BIO_BI.addr(), FTR_A10_B2::BIO_BI.addr()},
        {DI_05::BI_NOT.addr(), DI_06::BI_NOT.addr(), DI_07::BI_NOT.addr(), DI_08::BI_NOT.addr(),
         DI_09::BI_NOT.addr(), DI_10::BI_NOT.addr(), DI_11::BI_NOT.addr(), DI_12::BI_NOT.addr(),
         FTR_A07_B1::BI_NOT.addr(), FTR_A07_B2::BI_NOT.addr(), FTR_A08_B1::BI_NOT.addr(), FTR_A08_B2::BI_NOT.addr(),
         FTR_A09_B1::BI_NOT.addr(), FTR_A09_B2::BI_NOT.addr(), FTR_A10_B1::BI_NOT.addr(), FTR_A10_B2::BI_NOT.addr()},
        0x00FF,
        {DI_05::LO_TSEVENT.addr(), DI_06::LO_TSEVENT.addr(), DI_07::LO_TSEVENT.addr(), DI_08::LO_TSEVENT.addr(),
         DI_09::LO_TSEVENT.addr(), DI_10::LO_TSEVENT.addr(), DI_11::LO_TSEVENT.addr(), DI_12::LO_TSEVENT.addr(),
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr},
        {DI_05::HI_TSEVENT.addr(), DI_06::HI_TSEVENT.addr(), DI_07::HI_TSEVENT.addr(), DI_08::HI_TSEVENT.addr(),
         DI_09::HI_TSEVENT.addr(), DI_10::HI_TSEVENT.addr(), DI_11::HI_TSEVENT.addr(), DI_12::HI_TSEVENT.addr(),
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr},
        {DI_05::LO_TIME.addr(), DI_06::LO_TIME.addr(), DI_07::LO_TIME.addr(), DI_08::LO_TIME.addr(),
         DI_09::LO_TIME.addr(), DI_10::LO_TIME.addr(), DI_11::LO_TIME.addr(), DI_12::LO_TIME.addr(),
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr},
        {DI_05::HI_TIME.addr(), DI_06::HI_TIME.addr(), DI_07::HI_TIME.addr(), DI_08::HI_TIME.addr(),
         DI_09::HI_TIME.addr(), DI_10::HI_TIME.addr(), DI_11::HI_TIME.addr(), DI_12::HI_TIME.addr(),
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr},
        {DI_05::st::ARM.addr(), DI_06::st::ARM.addr(), DI_07::st::ARM.addr(), DI_08::st::ARM.addr(),
         DI_09::st::ARM.addr(), DI_10::st::ARM.addr(), DI_11::st::ARM.addr(), DI_12::st::ARM.addr(),
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr},
        dio::st::LAST_CNT.addr(),
        dio::st::STALE.addr(),
        B1_A04_DIO_BI02_2426_ts_cnt};
    run_section(s, R6_TMRioB, 2, 2, blk::kRuleA_R20, _SYS_INFO_TS_CLOCK_6, rd::R20::DI_TIMES::TS_RST::B_NAME.raw());
}

}  // namespace app::B1_A04_BI2

namespace app::B1_A04_BI3 {

void channels_b() {
    namespace dio = app::B1_A04_DIO::BI03;
    static const blk::ContactSection s{
        dio::FAULT.addr(),
        {FTR_A11_B1::BIO_BI.addr(), FTR_A11_B2::BIO_BI.addr(), FTR_A12_B1::BIO_BI.addr(), FTR_A12_B2::BIO_BI.addr(),
         DI_13::BIO_BI.addr(), DI_14::BIO_BI.addr(), DI_15::BIO_BI.addr(), DI_16::BIO_BI.addr(),
         DI_17::BIO_BI.addr(), DI_18::BIO_BI.addr(), DI_19::BIO_BI.addr(), DI_20::BIO_BI.addr(),
         DI_21::BIO_BI.addr(), DI_22::BIO_BI.addr(), DI_23::BIO_BI.addr(), DI_24::BIO_BI.addr()},
        {FTR_A11_B1::BI_NOT.addr(), FTR_A11_B2::BI_NOT.addr(), FTR_A12_B1::BI_NOT.addr(), FTR_A12_B2::BI_NOT.addr(),
         DI_13::BI_NOT.addr(), DI_14::BI_NOT.addr(), DI_15::BI_NOT.addr(), DI_16::BI_NOT.addr(),
         DI_17::BI_NOT.addr(), DI_18::BI_NOT.addr(), DI_19::BI_NOT.addr(), DI_20::BI_NOT.addr(),
         DI_21::BI_NOT.addr(), DI_22::BI_NOT.addr(), DI_23::BI_NOT.addr(), DI_24::BI_NOT.addr()},
        0xFFF0,
        {nullptr, nullptr, nullptr, nullptr,
         DI_13::LO_TSEVENT.addr(), DI_14::LO_TSEVENT.addr(), DI_15::LO_TSEVENT.addr(), DI_16::LO_TSEVENT.addr(),
         DI_17::LO_TSEVENT.addr(), DI_18::LO_TSEVENT.addr(), DI_19::LO_TSEVENT.addr(), DI_20::LO_TSEVENT.addr(),
         DI_21::LO_TSEVENT.addr(), DI_22::LO_TSEVENT.addr(), DI_23::LO_TSEVENT.addr(), DI_24::LO_TSEVENT.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         DI_13::HI_TSEVENT.addr(), DI_14::HI_TSEVENT.addr(), DI_15::HI_TSEVENT.addr(), DI_16::HI_TSEVENT.addr(),
         DI_17::HI_TSEVENT.addr(), DI_18::HI_TSEVENT.addr(), DI_19::HI_TSEVENT.addr(), DI_20::HI_TSEVENT.addr(),
         DI_21::HI_TSEVENT.addr(), DI_22::HI_TSEVENT.addr(), DI_23::HI_TSEVENT.addr(), DI_24::HI_TSEVENT.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         DI_13::LO_TIME.addr(), DI_14::LO_TIME.addr(), DI_15::LO_TIME.addr(), DI_16::LO_TIME.addr(),
         DI_17::LO_TIME.addr(), DI_18::LO_TIME.addr(), DI_19::LO_TIME.addr(), DI_20::LO_TIME.addr(),
         DI_21::LO_TIME.addr(), DI_22::LO_TIME.addr(), DI_23::LO_TIME.addr(), DI_24::LO_TIME.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         DI_13::HI_TIME.addr(), DI_14::HI_TIME.addr(), DI_15::HI_TIME.addr(), DI_16::HI_TIME.addr(),
         DI_17::HI_TIME.addr(), DI_18::HI_TIME.addr(), DI_19::HI_TIME.addr(), DI_20::HI_TIME.addr(),
         DI_21::HI_TIME.addr(), DI_22::HI_TIME.addr(), DI_23::HI_TIME.addr(), DI_24::HI_TIME.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         DI_13::st::ARM.addr(), DI_14::st::ARM.addr(), DI_15::st::ARM.addr(), DI_16::st::ARM.addr(),
         DI_17::st::ARM.addr(), DI_18::st::ARM.addr(), DI_19::st::ARM.addr(), DI_20::st::ARM.addr(),
         DI_21::st::ARM.addr(), DI_22::st::ARM.addr(), DI_23::st::ARM.addr(), DI_24::st::ARM.addr()},
        dio::st::LAST_CNT.addr(),
        dio::st::STALE.addr(),
        B1_A04_DIO_BI03_2427_ts_cnt};
    run_section(s, R5_TMRioB, 3, 2, blk::kRuleA_R40, _SYS_INFO_TS_CLOCK_5, rd::R40::DI_TIMES::TS_RST::B_NAME.raw());
}

}  // namespace app::B1_A04_BI3

namespace app::C1_A04_BI1 {

void channels_c() {
    namespace dio = app::C1_A04_DIO::BI01;
    static const blk::ContactSection s{
        dio::FAULT.addr(),
        {FTR_A01_C1::BIO_BI.addr(), FTR_A01_C2::BIO_BI.addr(), FTR_A02_C1::BIO_BI.addr(), FTR_A02_C2::BIO_BI.addr(),
         FTR_A03_C1::BIO_BI.addr(), FTR_A03_C2::BIO_BI.addr(), FTR_A04_C1::BIO_BI.addr(), FTR_A04_C2::BIO_BI.addr(),
         FTR_A05_C1::BIO_BI.addr(), FTR_A05_C2::BIO_BI.addr(), FTR_A06_C1::BIO_BI.addr(), FTR_A06_C2::BIO_BI.addr(),
         DI_01::BIO_BI.addr(), DI_02::BIO_BI.addr(), DI_03::BIO_BI.addr(), DI_04::BIO_BI.addr()},
        {FTR_A01_C1::BI_NOT.addr(), FTR_A01_C2::BI_NOT.addr(), FTR_A02_C1::BI_NOT.addr(), FTR_A02_C2::BI_NOT.addr(),
         FTR_A03_C1::BI_NOT.addr(), FTR_A03_C2::BI_NOT.addr(), FTR_A04_C1::BI_NOT.addr(), FTR_A04_C2::BI_NOT.addr(),
         FTR_A05_C1::BI_NOT.addr(), FTR_A05_C2::BI_NOT.addr(), FTR_A06_C1::BI_NOT.addr(), FTR_A06_C2::BI_NOT.addr(),
         DI_01::BI_NOT.addr(), DI_02::BI_NOT.addr(), DI_03::BI_NOT.addr(), DI_04::BI_NOT.addr()},
        0xF000,
        {nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         DI_01::LO_TSEVENT.addr(), DI_02::LO_TSEVENT.addr(), DI_03::LO_TSEVENT.addr(), DI_04::LO_TSEVENT.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         DI_01::HI_TSEVENT.addr(), DI_02::HI_TSEVENT.addr(), DI_03::HI_TSEVENT.addr(), DI_04::HI_TSEVENT.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         DI_01::LO_TIME.addr(), DI_02::LO_TIME.addr(), DI_03::LO_TIME.addr(), DI_04::LO_TIME.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         DI_01::HI_TIME.addr(), DI_02::HI_TIME.addr(), DI_03::HI_TIME.addr(), DI_04::HI_TIME.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr,
         DI_01::st::ARM.addr(), DI_02::st::ARM.addr(), DI_03::st::ARM.addr(), DI_04::st::ARM.addr()},
        dio::st::LAST_CNT.addr(),
        dio::st::STALE.addr(),
        C1_A04_DIO_BI01_2896_ts_cnt};
    run_section(s, R7_TMRioC, 1, 4, blk::kRuleA_R10, _SYS_INFO_TS_CLOCK_7, rd::R10::DI_TIMES::TS_RST::B_NAME.raw());
}

}  // namespace app::C1_A04_BI1

namespace app::C1_A04_BI2 {

void channels_c() {
    namespace dio = app::C1_A04_DIO::BI02;
    static const blk::ContactSection s{
        dio::FAULT.addr(),
        {DI_05::BIO_BI.addr(), DI_06::BIO_BI.addr(), DI_07::BIO_BI.addr(), DI_08::BIO_BI.addr(),
         DI_09::BIO_BI.addr(), DI_10::BIO_BI.addr(), DI_11::BIO_BI.addr(), DI_12::BIO_BI.addr(),
         FTR_A07_C1::BIO_BI.addr(), FTR_A07_C2::BIO_BI.addr(), FTR_A08_C1::BIO_BI.addr(), FTR_A08_C2::BIO_BI.addr(),
         FTR_A09_C1::BIO_BI.addr(), FTR_A09_C2::BIO_BI.addr(), FTR_A10_C1::BIO_BI.addr(), FTR_A10_C2::BIO_BI.addr()},
        {DI_05::BI_NOT.addr(), DI_06::BI_NOT.addr(), DI_07::BI_NOT.addr(), DI_08::BI_NOT.addr(),
         DI_09::BI_NOT.addr(), DI_10::BI_NOT.addr(), DI_11::BI_NOT.addr(), DI_12::BI_NOT.addr(),
         FTR_A07_C1::BI_NOT.addr(), FTR_A07_C2::BI_NOT.addr(), FTR_A08_C1::BI_NOT.addr(), FTR_A08_C2::BI_NOT.addr(),
         FTR_A09_C1::BI_NOT.addr(), FTR_A09_C2::BI_NOT.addr(), FTR_A10_C1::BI_NOT.addr(), FTR_A10_C2::BI_NOT.addr()},
        0x00FF,
        {DI_05::LO_TSEVENT.addr(), DI_06::LO_TSEVENT.addr(), DI_07::LO_TSEVENT.addr(), DI_08::LO_TSEVENT.addr(),
         DI_09::LO_TSEVENT.addr(), DI_10::LO_TSEVENT.addr(), DI_11::LO_TSEVENT.addr(), DI_12::LO_TSEVENT.addr(),
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr},
        {DI_05::HI_TSEVENT.addr(), DI_06::HI_TSEVENT.addr(), DI_07::HI_TSEVENT.addr(), DI_08::HI_TSEVENT.addr(),
         DI_09::HI_TSEVENT.addr(), DI_10::HI_TSEVENT.addr(), DI_11::HI_TSEVENT.addr(), DI_12::HI_TSEVENT.addr(),
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr},
        {DI_05::LO_TIME.addr(), DI_06::LO_TIME.addr(), DI_07::LO_TIME.addr(), DI_08::LO_TIME.addr(),
         DI_09::LO_TIME.addr(), DI_10::LO_TIME.addr(), DI_11::LO_TIME.addr(), DI_12::LO_TIME.addr(),
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr},
        {DI_05::HI_TIME.addr(), DI_06::HI_TIME.addr(), DI_07::HI_TIME.addr(), DI_08::HI_TIME.addr(),
         DI_09::HI_TIME.addr(), DI_10::HI_TIME.addr(), DI_11::HI_TIME.addr(), DI_12::HI_TIME.addr(),
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr},
        {DI_05::st::ARM.addr(), DI_06::st::ARM.addr(), DI_07::st::ARM.addr(), DI_08::st::ARM.addr(),
         DI_09::st::ARM.addr(), DI_10::st::ARM.addr(), DI_11::st::ARM.addr(), DI_12::st::ARM.addr(),
         nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr, nullptr},
        dio::st::LAST_CNT.addr(),
        dio::st::STALE.addr(),
        C1_A04_DIO_BI02_2897_ts_cnt};
    run_section(s, R6_TMRioC, 2, 4, blk::kRuleA_R20, _SYS_INFO_TS_CLOCK_6, rd::R20::DI_TIMES::TS_RST::B_NAME.raw());
}

}  // namespace app::C1_A04_BI2

namespace app::C1_A04_BI3 {

void channels_c() {
    namespace dio = app::C1_A04_DIO::BI03;
    static const blk::ContactSection s{
        dio::FAULT.addr(),
        {FTR_A11_C1::BIO_BI.addr(), FTR_A11_C2::BIO_BI.addr(), FTR_A12_C1::BIO_BI.addr(), FTR_A12_C2::BIO_BI.addr(),
         DI_13::BIO_BI.addr(), DI_14::BIO_BI.addr(), DI_15::BIO_BI.addr(), DI_16::BIO_BI.addr(),
         DI_17::BIO_BI.addr(), DI_18::BIO_BI.addr(), DI_19::BIO_BI.addr(), DI_20::BIO_BI.addr(),
         DI_21::BIO_BI.addr(), DI_22::BIO_BI.addr(), DI_23::BIO_BI.addr(), DI_24::BIO_BI.addr()},
        {FTR_A11_C1::BI_NOT.addr(), FTR_A11_C2::BI_NOT.addr(), FTR_A12_C1::BI_NOT.addr(), FTR_A12_C2::BI_NOT.addr(),
         DI_13::BI_NOT.addr(), DI_14::BI_NOT.addr(), DI_15::BI_NOT.addr(), DI_16::BI_NOT.addr(),
         DI_17::BI_NOT.addr(), DI_18::BI_NOT.addr(), DI_19::BI_NOT.addr(), DI_20::BI_NOT.addr(),
         DI_21::BI_NOT.addr(), DI_22::BI_NOT.addr(), DI_23::BI_NOT.addr(), DI_24::BI_NOT.addr()},
        0xFFF0,
        {nullptr, nullptr, nullptr, nullptr,
         DI_13::LO_TSEVENT.addr(), DI_14::LO_TSEVENT.addr(), DI_15::LO_TSEVENT.addr(), DI_16::LO_TSEVENT.addr(),
         DI_17::LO_TSEVENT.addr(), DI_18::LO_TSEVENT.addr(), DI_19::LO_TSEVENT.addr(), DI_20::LO_TSEVENT.addr(),
         DI_21::LO_TSEVENT.addr(), DI_22::LO_TSEVENT.addr(), DI_23::LO_TSEVENT.addr(), DI_24::LO_TSEVENT.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         DI_13::HI_TSEVENT.addr(), DI_14::HI_TSEVENT.addr(), DI_15::HI_TSEVENT.addr(), DI_16::HI_TSEVENT.addr(),
         DI_17::HI_TSEVENT.addr(), DI_18::HI_TSEVENT.addr(), DI_19::HI_TSEVENT.addr(), DI_20::HI_TSEVENT.addr(),
         DI_21::HI_TSEVENT.addr(), DI_22::HI_TSEVENT.addr(), DI_23::HI_TSEVENT.addr(), DI_24::HI_TSEVENT.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         DI_13::LO_TIME.addr(), DI_14::LO_TIME.addr(), DI_15::LO_TIME.addr(), DI_16::LO_TIME.addr(),
         DI_17::LO_TIME.addr(), DI_18::LO_TIME.addr(), DI_19::LO_TIME.addr(), DI_20::LO_TIME.addr(),
         DI_21::LO_TIME.addr(), DI_22::LO_TIME.addr(), DI_23::LO_TIME.addr(), DI_24::LO_TIME.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         DI_13::HI_TIME.addr(), DI_14::HI_TIME.addr(), DI_15::HI_TIME.addr(), DI_16::HI_TIME.addr(),
         DI_17::HI_TIME.addr(), DI_18::HI_TIME.addr(), DI_19::HI_TIME.addr(), DI_20::HI_TIME.addr(),
         DI_21::HI_TIME.addr(), DI_22::HI_TIME.addr(), DI_23::HI_TIME.addr(), DI_24::HI_TIME.addr()},
        {nullptr, nullptr, nullptr, nullptr,
         DI_13::st::ARM.addr(), DI_14::st::ARM.addr(), DI_15::st::ARM.addr(), DI_16::st::ARM.addr(),
         DI_17::st::ARM.addr(), DI_18::st::ARM.addr(), DI_19::st::ARM.addr(), DI_20::st::ARM.addr(),
         DI_21::st::ARM.addr(), DI_22::st::ARM.addr(), DI_23::st::ARM.addr(), DI_24::st::ARM.addr()},
        dio::st::LAST_CNT.addr(),
        dio::st::STALE.addr(),
        C1_A04_DIO_BI03_2898_ts_cnt};
    run_section(s, R5_TMRioC, 3, 4, blk::kRuleA_R40, _SYS_INFO_TS_CLOCK_5, rd::R40::DI_TIMES::TS_RST::B_NAME.raw());
}

}  // namespace app::C1_A04_BI3
