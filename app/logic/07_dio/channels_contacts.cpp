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

// The three kernels' sheets of one word are alike but for their namespace and the kernel letter
// in the feed-through contacts' names, so each word's channel list is written once and expanded
// in each kernel's namespace. U(name) is a contact without time stamps, S(name) one with them.
#define KZ_BI1_CHANNELS(U, S, K)                                                                   \
    U(FTR_A01_##K##1) U(FTR_A01_##K##2) U(FTR_A02_##K##1) U(FTR_A02_##K##2) U(FTR_A03_##K##1)      \
    U(FTR_A03_##K##2) U(FTR_A04_##K##1) U(FTR_A04_##K##2) U(FTR_A05_##K##1) U(FTR_A05_##K##2)      \
    U(FTR_A06_##K##1) U(FTR_A06_##K##2) S(DI_01) S(DI_02) S(DI_03) S(DI_04)
#define KZ_BI2_CHANNELS(U, S, K)                                                                   \
    S(DI_05) S(DI_06) S(DI_07) S(DI_08) S(DI_09) S(DI_10) S(DI_11) S(DI_12) U(FTR_A07_##K##1)      \
    U(FTR_A07_##K##2) U(FTR_A08_##K##1) U(FTR_A08_##K##2) U(FTR_A09_##K##1) U(FTR_A09_##K##2)      \
    U(FTR_A10_##K##1) U(FTR_A10_##K##2)
#define KZ_BI3_CHANNELS(U, S, K)                                                                   \
    U(FTR_A11_##K##1) U(FTR_A11_##K##2) U(FTR_A12_##K##1) U(FTR_A12_##K##2) S(DI_13) S(DI_14)      \
    S(DI_15) S(DI_16) S(DI_17) S(DI_18) S(DI_19) S(DI_20) S(DI_21) S(DI_22) S(DI_23) S(DI_24)

#define KZ_NONE(c) nullptr,
#define KZ_BIO(c) c::BIO_BI.addr(),
#define KZ_NOT(c) c::BI_NOT.addr(),
#define KZ_LO_EV(c) c::LO_TSEVENT.addr(),
#define KZ_HI_EV(c) c::HI_TSEVENT.addr(),
#define KZ_LO_T(c) c::LO_TIME.addr(),
#define KZ_HI_T(c) c::HI_TIME.addr(),
#define KZ_ARM(c) c::st::ARM.addr(),

// The section of one word: LIST its channels, STAMPED the bits of its time-stamped contacts, DIO
// the kernel's module sheet block of the word, TS the word's time-stamp counters.
#define KZ_CONTACT_SECTION(LIST, K, STAMPED, DIO, TS)                                               \
    blk::ContactSection {                                                                          \
        DIO::FAULT.addr(), {LIST(KZ_BIO, KZ_BIO, K)}, {LIST(KZ_NOT, KZ_NOT, K)}, STAMPED,          \
            {LIST(KZ_NONE, KZ_LO_EV, K)}, {LIST(KZ_NONE, KZ_HI_EV, K)},                            \
            {LIST(KZ_NONE, KZ_LO_T, K)}, {LIST(KZ_NONE, KZ_HI_T, K)}, {LIST(KZ_NONE, KZ_ARM, K)},  \
            DIO::st::LAST_CNT.addr(), DIO::st::STALE.addr(), TS                                    \
    }

// Word 1 in R10, word 2 in R20, word 3 in R40; the CPU mask bit is 1, 2, 4 for kernels A, B, C.
#define KZ_CONTACT_WORDS(K, k, M, TS1, TS2, TS3)                                                    \
    namespace app::K##1_A04_BI1 {                                                                  \
    void channels_##k() {                                                                          \
        static const auto s =                                                                      \
            KZ_CONTACT_SECTION(KZ_BI1_CHANNELS, K, 0xF000, app::K##1_A04_DIO::BI01, TS1);          \
        run_section(s, R7_TMRio##K, 1, M, blk::kRuleA_R10, _SYS_INFO_TS_CLOCK_7,                   \
                    rd::R10::DI_TIMES::TS_RST::B_NAME.raw());                                      \
    }                                                                                              \
    }                                                                                              \
    namespace app::K##1_A04_BI2 {                                                                  \
    void channels_##k() {                                                                          \
        static const auto s =                                                                      \
            KZ_CONTACT_SECTION(KZ_BI2_CHANNELS, K, 0x00FF, app::K##1_A04_DIO::BI02, TS2);          \
        run_section(s, R6_TMRio##K, 2, M, blk::kRuleA_R20, _SYS_INFO_TS_CLOCK_6,                   \
                    rd::R20::DI_TIMES::TS_RST::B_NAME.raw());                                      \
    }                                                                                              \
    }                                                                                              \
    namespace app::K##1_A04_BI3 {                                                                  \
    void channels_##k() {                                                                          \
        static const auto s =                                                                      \
            KZ_CONTACT_SECTION(KZ_BI3_CHANNELS, K, 0xFFF0, app::K##1_A04_DIO::BI03, TS3);          \
        run_section(s, R5_TMRio##K, 3, M, blk::kRuleA_R40, _SYS_INFO_TS_CLOCK_5,                   \
                    rd::R40::DI_TIMES::TS_RST::B_NAME.raw());                                      \
    }                                                                                              \
    }

KZ_CONTACT_WORDS(A, a, 1, A1_A04_DIO_BI01_159_ts_cnt, A1_A04_DIO_BI02_160_ts_cnt, A1_A04_DIO_BI03_161_ts_cnt)
KZ_CONTACT_WORDS(B, b, 2, B1_A04_DIO_BI01_2425_ts_cnt, B1_A04_DIO_BI02_2426_ts_cnt,
                 B1_A04_DIO_BI03_2427_ts_cnt)
KZ_CONTACT_WORDS(C, c, 4, C1_A04_DIO_BI01_2896_ts_cnt, C1_A04_DIO_BI02_2897_ts_cnt,
                 C1_A04_DIO_BI03_2898_ts_cnt)
