// Supervision of the two integrating actuators for display (160 ms group, after the
// calibration charts): each channel's first latched fault as a text, the channel resets sent
// back to the 20 ms group, and the selected coil resistance and position of the two channels
// with their range and difference alarms. The fault latches, shutdowns and module values
// come from the 20 ms group (one frame old).
#include <cmath>
#include <cstdint>
#include <span>

#include "appgen/sheets/IACT1_FLT.h"
#include "appgen/sheets/IACT1_SD.h"
#include "appgen/sheets/IACT1_SEL.h"
#include "appgen/sheets/IACT2_FLT.h"
#include "appgen/sheets/IACT2_SD.h"
#include "appgen/sheets/IACT2_SEL.h"
#include "appgen/sheets/IFACE_IN_DRVPAK.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::actcal {
namespace {

constexpr float kDtMs = 160.0f;   // what the selection timers add per pass

// Channel status texts, latch inputs 1..10; inputs 9 and 10 name the actuator and channel.
constexpr const char* kNoFaults = "No Faults";
const char* const kFltTexts[2][2][10] = {
    {{"Module A6 Fault", "Output mA or Coil Fault", "Actuator Driver Fault", "Excitation Fault",
      "FDBK Max Difference", "FDBK Open Wire Detected", "FDBK Failed", "DMD vs FDBK Position Error",
      "IACT1 A Drvr - Position Range Fault", "IACT1 A Drvr - FDBK Voltage Fault"},
     {"Module B6 Fault", "Output mA or Coil Fault", "Actuator Driver Fault", "Excitation Fault",
      "FDBK Max Difference", "FDBK Open Wire Detected", "FDBK Failed", "DMD vs FDBK Position Error",
      "IACT1 B Drvr - Position Range Fault", "IACT1 B Drvr - FDBK Voltage Fault"}},
    {{"Module A6 Fault", "Output mA or Coil Fault", "Actuator Driver Fault", "Excitation Fault",
      "FDBK Max Difference", "FDBK Open Wire Detected", "FDBK Failed", "DMD vs FDBK Position Error",
      "IACT2 A Drvr - Position Range Fault", "IACT2 A Drvr - FDBK Voltage Fault"},
     {"Module B6 Fault", "Output mA or Coil Fault", "Actuator Driver Fault", "Excitation Fault",
      "FDBK Max Difference", "FDBK Open Wire Detected", "FDBK Failed", "DMD vs FDBK Position Error",
      "IACT2 B Drvr - Position Range Fault", "IACT2 B Drvr - FDBK Voltage Fault"}},
};

void status_text(Text out, Int msg_sel, std::span<const BoolIn, 10> latched, const char* const (&texts)[10]) {
    int32_t in[10];
    for (int k = 0; k < 10; ++k) in[k] = latched[k].raw();
    blk::bool_to_text(out.addr()->c, msg_sel.addr(), in, texts, kNoFaults);
}

// The settings of one two-input selection.
struct Rm2Settings {
    float lo, hi;         // valid range
    float delay_ms;       // range and difference delay
    float maxdiff;        // largest difference of agreeing inputs
    bool average;         // agreeing inputs: their average, else the higher value
};
constexpr Rm2Settings kOhms1{-10.0f, 1000.0f, 240.0f, 10.0f, true};
constexpr Rm2Settings kPos1{-10.0f, 110.0f, 240.0f, 10.0f, true};
constexpr Rm2Settings kOhms2{0.0f, 1000.0f, 240.0f, 10.0f, true};
constexpr Rm2Settings kPos2{-10.0f, 110.0f, 120.0f, 110.0f, false};

// A two-input selection's pins and timers (ms): low and high range timers of input 1, of
// input 2, then the difference timer.
struct Rm2 {
    Real A_2_RM, VALUE_1, VALUE_2, SPREAD;
    Bool IN_1_FLT, IN_2_FLT, MAXDIFF_AL, ALL_FLT;
    const Real* timer;   // five words
};

// One range condition's timer: 0 while the condition is false, else counting up to the delay;
// true when the timer had already reached the delay (the fault latches).
bool range_timer(Real t, bool cond, float delay_ms) {
    if (!cond) {
        t.set(0.0f);
        return false;
    }
    if (t.get() >= delay_ms) return true;
    t.set(t.get() + kDtMs);
    return false;
}

struct Rm2Input {
    float value;
    bool ext_fault;   // the channel's own fault
    bool forced;      // forced unusable: the fault latch keeps its value
};

// The two-input analog redundancy manager, computed inline. The global reset clears the
// latches and also the range and difference timers, so a cause that persists latches again
// only after the delay.
void a_2_rm(const Rm2& p, const Rm2Settings& s, const Rm2Input (&in)[2], bool reset) {
    if (reset) {
        p.MAXDIFF_AL.set(false);
        p.IN_1_FLT.set(false);
        p.IN_2_FLT.set(false);
        p.ALL_FLT.set(false);
        for (int k = 0; k < 5; ++k) p.timer[k].set(0.0f);
    }
    const Real value[2] = {p.VALUE_1, p.VALUE_2};
    const Bool flt[2] = {p.IN_1_FLT, p.IN_2_FLT};
    bool bad[2];
    for (int n = 0; n < 2; ++n) {
        const float v = in[n].value;
        value[n].set(v);
        // A value that does not compare (NaN) is both below and above the range.
        const bool below = !(v >= s.lo);
        const bool above = !(v <= s.hi);
        const bool lo_expired = range_timer(p.timer[2 * n], below, s.delay_ms);
        const bool hi_expired = range_timer(p.timer[2 * n + 1], above, s.delay_ms);
        if (!in[n].forced) flt[n].set(flt[n].get() || lo_expired || hi_expired || in[n].ext_fault);
        bad[n] = below || above || flt[n].get() || in[n].ext_fault || in[n].forced;
    }
    if (bad[0] && bad[1] && !(in[0].forced && in[1].forced)) p.ALL_FLT.set(true);

    const Real diff_timer = p.timer[4];
    float out = 0.0f, spread = 0.0f;
    if (!bad[0] && !bad[1]) {
        const float v1 = p.VALUE_1.get(), v2 = p.VALUE_2.get();
        const float d = std::fabs(v1 - v2);
        const float higher = v1 > v2 ? v1 : v2;
        if (d > s.maxdiff) {
            if (diff_timer.get() >= s.delay_ms) p.MAXDIFF_AL.set(true);
            else diff_timer.set(diff_timer.get() + kDtMs);
            out = higher;
        } else {
            diff_timer.set(0.0f);
            if (p.MAXDIFF_AL.get()) {
                out = higher;
            } else {
                out = s.average ? (v1 + v2) * 0.5f : higher;
                spread = d;
            }
        }
    } else {
        diff_timer.set(0.0f);
        if (!bad[0]) out = p.VALUE_1.get();
        else if (!bad[1]) out = p.VALUE_2.get();
    }
    p.A_2_RM.set(out);
    p.SPREAD.set(spread);
}

// LVDT ratio of one channel's feedback: (A - B) / (A + B), 0 when not finite.
void lvdt_ratio(Real out, Bool alm, float va, float vb) {
    float r = 0.0f;
    const float sum = va + vb;
    if (sum != 0.0f) r = (va - vb) / sum;
    blk::calculate(out.addr(), alm.addr(), r);
}

}  // namespace
}  // namespace app::actcal

// ---- actuator 1 ----
namespace app::IACT1_FLT {
void actcal_status() {
    using namespace app::actcal;
    status_text(CH1A_STAT::B_TO_STR, CH1A_STAT::MSG_SEL, kStatA, kFltTexts[0][0]);
    status_text(CH1B_STAT::B_TO_STR, CH1B_STAT::MSG_SEL, kStatB, kFltTexts[0][1]);
}
}  // namespace app::IACT1_FLT

namespace app::IACT2_FLT {
void actcal_status() {
    using namespace app::actcal;
    status_text(CH2A_STAT::B_TO_STR, CH2A_STAT::MSG_SEL, kStatA, kFltTexts[1][0]);
    status_text(CH2B_STAT::B_TO_STR, CH2B_STAT::MSG_SEL, kStatB, kFltTexts[1][1]);
}
}  // namespace app::IACT2_FLT

// Channel resets: the operator's channel commands OR the global reset; channel B also about
// 1.5 s to 2.5 s after a global reset when that is enabled. The same for both actuators.
#define KZ_RESETS(CAL)                                                                        \
    void actcal_resets() {                                                                        \
        constexpr float dt = blk::DT_R160;                                                        \
        const bool reset = rd::R160::IFACE_IN_DRVPAK::RESET::B_NAME.get();                       \
        RST_A::B_NAME.set(rd::R160::CAL::JX_MOMS::OUT_6.get());                                  \
        RESET_A::OR.set(RST_A::B_NAME.get() || reset);                                            \
        IACTA_RST::B_NAME.set(RESET_A::OR.get());                                                 \
        RST_B::B_NAME.set(rd::R160::CAL::JX_MOMS::OUT_7.get());                                  \
        blk::one_shot(RESET_OS::blk, rd::R160::IFACE_IN_DRVPAK::RESET::B_NAME.raw(),              \
                      2.5f, 0, dt);                                           \
        blk::delay_timer(RST_DELAY::blk, RESET_OS::ONE_SHOT.raw(), RST_DELAY::DLY_TIME.get(), 0.0f, dt); \
        RSTDLY_ENA::AND.set(RST_DELAY::DELAY.get() && RSTDLY_ENA::IN_2.get());                    \
        RESET_B::OR.set(RSTDLY_ENA::AND.get() || RST_B::B_NAME.get() || reset);                   \
        IACTB_RST::B_NAME.set(RESET_B::OR.get());                                                 \
    }

namespace app::IFACE_IN_DRVPAK {
// The global reset (80 ms group), copied once for both actuators.
void actcal_reset_copy() { RESET::B_NAME.set(rd::R160::RESET::RESET::B_NAME.get()); }
}  // namespace app::IFACE_IN_DRVPAK
namespace app::IACT1_SD {
KZ_RESETS(IACT1_CAL)
}  // namespace app::IACT1_SD
namespace app::IACT2_SD {
KZ_RESETS(IACT2_CAL)
}  // namespace app::IACT2_SD
#undef KZ_RESETS

// Coil resistance and position of the two channels; the pair's shutdown state; LVDT ratios.
#define KZ_SELECT(N, OHMSEL, SELRM, SD, FLT, DLY_A, DLY_B, OHMS_SET, POS_SET)                       \
    void actcal_select() {                                                                        \
        using namespace app::actcal;                                                              \
        namespace r = rd::R160;                                                                   \
        const bool reset = r::IFACE_IN_DRVPAK::RESET::B_NAME.get();                              \
        const bool a_sd = r::SD::A_SD::B_NAME.get(), b_sd = r::SD::B_SD::B_NAME.get();           \
        {                                                                                         \
            const Real t[5] = {OHMSEL::st::r[0], OHMSEL::st::r[1], OHMSEL::st::r[2],              \
                               OHMSEL::st::r[3], OHMSEL::st::r[4]};                               \
            const Rm2 p{OHMSEL::A_2_RM, OHMSEL::VALUE_1, OHMSEL::VALUE_2, OHMSEL::SPREAD,        \
                        OHMSEL::IN_1_FLT, OHMSEL::IN_2_FLT, OHMSEL::MAXDIFF_AL, OHMSEL::ALL_FLT, t}; \
            const Rm2Input in[2] = {                                                              \
                {r::KA_A6_ACT::ACT_0##N::ACT_OHMS.get(), r::FLT::A_DR_FLT::B_NAME.get(), a_sd},   \
                {r::KB_A6_ACT::ACT_0##N::ACT_OHMS.get(), r::FLT::B_DR_FLT::B_NAME.get(), b_sd}};  \
            a_2_rm(p, OHMS_SET, in, reset);                                                       \
        }                                                                                         \
        {                                                                                         \
            const Real t[5] = {SELRM::st::r[0], SELRM::st::r[1], SELRM::st::r[2],                 \
                               SELRM::st::r[3], SELRM::st::r[4]};                                 \
            const Rm2 p{SELRM::A_2_RM, SELRM::VALUE_1, SELRM::VALUE_2, SELRM::SPREAD,            \
                        SELRM::IN_1_FLT, SELRM::IN_2_FLT, SELRM::MAXDIFF_AL, SELRM::ALL_FLT, t};  \
            const Rm2Input in[2] = {                                                              \
                {r::KA_A6_ACT::ACT_0##N::POS_RDBK_1.get(), r::FLT::A_FB_ALM::B_NAME.get(),        \
                 r::IACT##N##_SEL::DLY_A::AND.get()},                                             \
                {r::KB_A6_ACT::ACT_0##N::POS_RDBK_1.get(), r::FLT::B_FB_ALM::B_NAME.get(),        \
                 r::IACT##N##_SEL::DLY_B::AND.get()}};                                            \
            a_2_rm(p, POS_SET, in, reset);                                                        \
        }                                                                                         \
        BOTH_SD::AND.set(a_sd && b_sd);                                                           \
        NOT_BOTHSD::NOT.set(!BOTH_SD::AND.get());                                                 \
        A_EX_CNTRL::AND.set(b_sd && !a_sd);                                                       \
        B_EX_CNTRL::AND.set(a_sd && !b_sd);                                                       \
        lvdt_ratio(LVDTARATIO::CALCULATE, LVDTARATIO::ALM, r::KA_A6_ACT::ACT_0##N::FDBK_V_1A.get(), \
                   r::KA_A6_ACT::ACT_0##N::FDBK_V_1B.get());                                      \
        lvdt_ratio(LVDTBRATIO::CALCULATE, LVDTBRATIO::ALM, r::KB_A6_ACT::ACT_0##N::FDBK_V_1A.get(), \
                   r::KB_A6_ACT::ACT_0##N::FDBK_V_1B.get());                                      \
    }

namespace app::IACT1_SEL {
KZ_SELECT(1, ACT1OHMSEL, ACT1SELRM, IACT1_SD, IACT1_FLT, ACT1A_DLY, ACT1B_DLY, kOhms1, kPos1)
}  // namespace app::IACT1_SEL
namespace app::IACT2_SEL {
KZ_SELECT(2, ACT2OHMSEL, ACT2SELRM, IACT2_SD, IACT2_FLT, QMVA_DLY, QMVB_DLY, kOhms2, kPos2)
}  // namespace app::IACT2_SEL
#undef KZ_SELECT
