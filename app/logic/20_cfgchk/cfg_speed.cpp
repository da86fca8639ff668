// Speed, start and critical-speed configuration: the start and setpoint lists taken into force
// under the configuration permissive, the start-mode flags, the interface tags of the speed
// reference and start sequence, and the consistency checks that feed the configuration latch.
// A compare "X >= Y" holds its result while an operand is not a number; "X > Y" is that
// compare and not its equality.
#include <array>
#include <cstddef>

#include "appgen/sheets/CNFG_CHECK.h"
#include "appgen/sheets/CNFG_CHECK_HC.h"
#include "appgen/sheets/CNFG_CHECK_SPEED.h"
#include "appgen/sheets/CNFG_CHECK_TEMP.h"
#include "appgen/sheets/CNFG_SETPT.h"
#include "appgen/sheets/CNFG_START.h"
#include "appgen/sheets/CONF_CHK_3.h"
#include "appgen/sheets/CONF_CHK_4.h"
#include "appgen/sheets/CONF_CHK_5.h"
#include "appgen/sheets/CRIT_CHECK_IDLE1.h"
#include "appgen/sheets/CRIT_CHECK_IDLE2.h"
#include "appgen/sheets/CRIT_CHECK_IDLE3.h"
#include "appgen/sheets/IDLE_RATE.h"
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/IFACE_IN_START.h"
#include "appgen/sheets/MPU.h"
#include "appgen/sheets/SPDC.h"
#include "appgen/sheets/TURB_TIME.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::CNFG_CHECK {
namespace {

namespace r = rd::R160;

// X >= Y without hysteresis; returns A_COMPARE.
bool speed_cmp(Bool a_compare, Bool a_equal, float x, float y) {
    blk::real_compare(a_compare.addr(), a_equal.addr(), x, y, 0.0f);
    return a_compare.get();
}

// The three bands' pins of one check, one per band.
using BandFlags = std::array<Bool, 3>;

// One idle setpoint against the three critical bands (limits inclusive); sets and returns `any`.
bool idle_in_bands(const BandFlags& high, const BandFlags& high_eq, const BandFlags& low, const BandFlags& low_eq,
                   const BandFlags& in_band, Bool any, float idle) {
    const std::array<float, 3> hi = {IFACE_IN_START::SET_HIGH1::A_NAME.get(), IFACE_IN_START::SET_HIGH2::A_NAME.get(),
                                     IFACE_IN_START::SET_HIGH3::A_NAME.get()};
    const std::array<float, 3> lo = {IFACE_IN_START::SET_LOW1::A_NAME.get(), IFACE_IN_START::SET_LOW2::A_NAME.get(),
                                     IFACE_IN_START::SET_LOW3::A_NAME.get()};
    const std::array<bool, 3> used = {CRIT_BAND1::B_NAME.get(), CRIT_BAND2::AND.get(), CRIT_BAND3::AND.get()};
    bool found = false;
    for (std::size_t b = 0; b < 3; ++b) {
        const bool h = speed_cmp(high[b], high_eq[b], hi[b], idle);
        const bool l = speed_cmp(low[b], low_eq[b], idle, lo[b]);
        in_band[b].set(h && used[b] && l);
        found = found || in_band[b].get();
    }
    any.set(found);
    return found;
}

// One critical-band limit check (one per band), counted for a band in use with a start sequence.
void band_limits(const BandFlags& cmp, const BandFlags& eq, const BandFlags& use, Bool result,
                 const std::array<float, 3>& x, const std::array<float, 3>& y) {
    const std::array<bool, 3> used = {CRIT_BAND1::B_NAME.get(), CRIT_BAND2::AND.get(), CRIT_BAND3::AND.get()};
    const bool start_seq = OTHR_STRT::OR.get();
    bool any = false;
    for (std::size_t b = 0; b < 3; ++b) {
        use[b].set(speed_cmp(cmp[b], eq[b], x[b], y[b]) && start_seq && used[b]);
        any = any || use[b].get();
    }
    result.set(any);
}

// A start rate above the hot rate (strictly), under its permissive and enable pin.
bool rate_check(Bool cmp, Bool eq, Bool not_eq_, Bool chk, BoolIn enable, float rate, float hot, bool permit) {
    speed_cmp(cmp, eq, rate, hot);
    not_eq_.set(!eq.get());
    chk.set(cmp.get() && not_eq_.get() && permit && enable.get());
    return chk.get();
}

}  // namespace

// Start-mode flags, the lists of this check, the interface tags, and the checks up to the rated
// targets below minimum governor (the hot/cold hours compare of the start sequence follows them).
void cfgspeed_flags_and_checks() {
    namespace st = ::app::CNFG_START;
    namespace sp = ::app::CNFG_SETPT;
    namespace cs = ::app::CNFG_CHECK_SPEED;
    namespace is = ::app::IFACE_IN_SPEED;
    namespace it = ::app::IFACE_IN_START;
    const bool permit = r::MASTER::IO_LOCK_OR_PWR::B_NAME.get();

    // Step 1: the idle/rated sequence wins when both sequences are configured.
    st::IDLE_RATED_SEQ::B_NAME.set(st::CONFIG_B::LIST_5.get());
    USE_IDLRAT::B_NAME.set(st::IDLE_RATED_SEQ::B_NAME.get());
    IDLE_RTD::B_NAME.set(st::IDLE_RATED_SEQ::B_NAME.get());
    IDLE_RTD_N::NOT.set(!IDLE_RTD::B_NAME.get());
    st::AUTO_SEQ::B_NAME.set(st::CONFIG_B::LIST_6.get());
    AUTO_SEQ::B_NAME.set(st::AUTO_SEQ::B_NAME.get());
    AUTO_SEQX::AND.set(IDLE_RTD_N::NOT.get() && AUTO_SEQ::B_NAME.get());
    USE_AUTOST::B_NAME.set(AUTO_SEQX::AND.get());
    if (permit) sp::CONFIG_I::LIST_1.set(sp::CONFIG_I::IN_1.get());
    sp::RMT_SP_SEL::I_NAME.set(sp::CONFIG_I::LIST_1.get());
    blk::int_compare(sp::RMT_SP_CMP::EQ.addr(), sp::RMT_SP_CMP::GT.addr(), sp::RMT_SP_CMP::LT.addr(),
                     sp::RMT_SP_SEL::I_NAME.get(), 2);
    sp::USE_RMT_SPD_SP::B_NAME.set(sp::RMT_SP_CMP::EQ.get());
    USE_RMTSPD::B_NAME.set(sp::USE_RMT_SPD_SP::B_NAME.get());
    st::IR_USE_HOTCOLD::B_NAME.set(st::CONFIG_B::LIST_17.get());
    st::USE_HOTCOLD::OR.set(st::IR_USE_HOTCOLD::B_NAME.get() || st::AUTO_SEQ::B_NAME.get());

    // Step 2: start sequence configured, the lists, critical band 1 and its limits.
    OTHR_STRT::OR.set(AUTO_SEQX::AND.get() || IDLE_RTD::B_NAME.get());
    sp::CRIT_SPD_1_MAX::A_NAME.set(sp::CONFIG_A::LIST_7.get());
    it::SET_HIGH1::A_NAME.set(sp::CRIT_SPD_1_MAX::A_NAME.get());
    if (permit)
        for (std::size_t k = 0; k < st::kRealIn.size(); ++k) st::kRealList[k].set(st::kRealIn[k].get());
    st::IDLE_1_SP::A_NAME.set(st::CONFIG_A::LIST_1.get());
    is::IDLE_1::A_NAME.set(st::IDLE_1_SP::A_NAME.get());
    if (permit) {
        sp::CONFIG_B::LIST_1.set(sp::CONFIG_B::IN_1.get());
        sp::CONFIG_B::LIST_2.set(sp::CONFIG_B::IN_2.get());
        sp::CONFIG_B::LIST_3.set(sp::CONFIG_B::IN_3.get());
    }
    sp::USE_CRIT_SPD::B_NAME.set(sp::CONFIG_B::LIST_1.get());
    CRIT_BAND1::B_NAME.set(sp::USE_CRIT_SPD::B_NAME.get());
    sp::CRIT_SPD_1_MIN::A_NAME.set(sp::CONFIG_A::LIST_8.get());
    it::SET_LOW1::A_NAME.set(sp::CRIT_SPD_1_MIN::A_NAME.get());
    sp::CRIT_SPD_2_MAX::A_NAME.set(sp::CONFIG_A::LIST_9.get());
    it::SET_HIGH2::A_NAME.set(sp::CRIT_SPD_2_MAX::A_NAME.get());
    sp::USE_CRIT_SPD_2::B_NAME.set(sp::CONFIG_B::LIST_2.get());
    // Band 2 counts only with band 1, band 3 only with bands 1 and 2.
    CRIT_BAND2::AND.set(CRIT_BAND1::B_NAME.get() && sp::USE_CRIT_SPD_2::B_NAME.get());
    sp::CRIT_SPD_2_MIN::A_NAME.set(sp::CONFIG_A::LIST_10.get());
    it::SET_LOW2::A_NAME.set(sp::CRIT_SPD_2_MIN::A_NAME.get());
    sp::CRIT_SPD_3_MAX::A_NAME.set(sp::CONFIG_A::LIST_11.get());
    it::SET_HIGH3::A_NAME.set(sp::CRIT_SPD_3_MAX::A_NAME.get());
    sp::USE_CRIT_SPD_3::B_NAME.set(sp::CONFIG_B::LIST_3.get());
    CRIT_BAND3::AND.set(CRIT_BAND2::AND.get() && sp::USE_CRIT_SPD_3::B_NAME.get());
    sp::CRIT_SPD_3_MIN::A_NAME.set(sp::CONFIG_A::LIST_12.get());
    it::SET_LOW3::A_NAME.set(sp::CRIT_SPD_3_MIN::A_NAME.get());

    // Step 3: idle setpoints inside a critical band; idle 2 and 3 exist only in the automatic
    // sequence, idle 3 only together with idle 2.
    namespace c1 = ::app::CRIT_CHECK_IDLE1;
    namespace c2 = ::app::CRIT_CHECK_IDLE2;
    namespace c3 = ::app::CRIT_CHECK_IDLE3;
    const bool in1 = idle_in_bands(c1::kHighLim, c1::kHighEq, c1::kLowLim, c1::kLowEq, c1::kInBand, c1::CRIT_BAND::OR,
                                    is::IDLE_1::A_NAME.get());
    c1::IDLE1_IN_CRIT::AND.set(in1 && OTHR_STRT::OR.get());
    st::IDLE_2_SP::A_NAME.set(st::CONFIG_A::LIST_11.get());
    is::IDLE_2::A_NAME.set(st::IDLE_2_SP::A_NAME.get());
    st::USE_IDLE_2::B_NAME.set(st::CONFIG_B::LIST_7.get());
    st::IDLE_2_ASEQ::AND.set(st::USE_IDLE_2::B_NAME.get() && AUTO_SEQX::AND.get());
    const bool in2 = idle_in_bands(c2::kHighLim, c2::kHighEq, c2::kLowLim, c2::kLowEq, c2::kInBand, c2::CRIT_BAND::OR,
                                    is::IDLE_2::A_NAME.get());
    c2::IDLE2_IN_CRIT::AND.set(in2 && st::IDLE_2_ASEQ::AND.get() && AUTO_SEQX::AND.get());
    st::USE_IDLE_3::B_NAME.set(st::CONFIG_B::LIST_8.get());
    st::IDLE_2_3::AND.set(st::USE_IDLE_3::B_NAME.get() && st::IDLE_2_ASEQ::AND.get());
    st::IDLE_3_SP::A_NAME.set(st::CONFIG_A::LIST_18.get());
    is::IDLE_3::A_NAME.set(st::IDLE_3_SP::A_NAME.get());
    const bool in3 = idle_in_bands(c3::kHighLim, c3::kHighEq, c3::kLowLim, c3::kLowEq, c3::kInBand, c3::CRIT_BAND::OR,
                                    is::IDLE_3::A_NAME.get());
    c3::IDLE3_IN_CRIT::AND.set(in3 && st::IDLE_2_3::AND.get() && AUTO_SEQX::AND.get());

    // Step 4: minimum governor and idle 1 against the failed-speed levels of probes 1 and 2
    // (equality is an error).
    is::MIN_GOV::A_NAME.set(sp::MIN_GOV::A_NAME.get());
    const float min_gov = sp::MIN_GOV::A_NAME.get();
    const float low1 = r::CNFG_SPEED::SPD1_LOW_SP::A_NAME.get();
    const float low2 = r::CNFG_SPEED::LOWSP2_SW::A_SW.get();
    speed_cmp(cs::MIN_SPD1_ER::A_COMPARE, cs::MIN_SPD1_ER::A_EQUAL, low1, min_gov);
    speed_cmp(cs::MIN_SPD2_ER::A_COMPARE, cs::MIN_SPD2_ER::A_EQUAL, low2, min_gov);
    USE_MPU2::B_NAME.set(r::CNFG_SPEED::SPD2_USED::B_NAME.get());
    cs::MIN_SPD2_ER_AND::AND.set(cs::MIN_SPD2_ER::A_COMPARE.get() && USE_MPU2::B_NAME.get());
    cs::MIN_SPD_ER_OR::OR.set(cs::MIN_SPD1_ER::A_COMPARE.get() || cs::MIN_SPD2_ER_AND::AND.get());
    const float idle1 = is::IDLE_1::A_NAME.get();
    speed_cmp(cs::IDLE_MIN_SPD1_ER::A_COMPARE, cs::IDLE_MIN_SPD1_ER::A_EQUAL, low1, idle1);
    speed_cmp(cs::IDLE_MIN_SPD2_ER::A_COMPARE, cs::IDLE_MIN_SPD2_ER::A_EQUAL, low2, idle1);
    cs::IDLE_MIN_SPD2_ER_AND::AND.set(cs::IDLE_MIN_SPD2_ER::A_COMPARE.get() && USE_MPU2::B_NAME.get());
    cs::IDLE_MIN_SPD_ER_OR::OR.set(cs::IDLE_MIN_SPD1_ER::A_COMPARE.get() || cs::IDLE_MIN_SPD2_ER_AND::AND.get());
    cs::IDLE_MN_SPD_ERROR::AND.set(cs::IDLE_MIN_SPD_ER_OR::OR.get() && OTHR_STRT::OR.get() &&
                                   cs::IDLE_MN_SPD_ERROR::IN_3.get());
    cs::MIN_SPD_ERROR_OR::OR.set(cs::MIN_SPD_ER_OR::OR.get() || cs::IDLE_MN_SPD_ERROR::AND.get());

    // Step 5: idle order against minimum governor (equality is an error).
    const float idle2 = is::IDLE_2::A_NAME.get();
    const float idle3 = is::IDLE_3::A_NAME.get();
    const bool aseq = AUTO_SEQX::AND.get();
    speed_cmp(cs::IDLE_ER::A_COMPARE, cs::IDLE_ER::A_EQUAL, idle1, min_gov);
    cs::IDL_ERROR::AND.set(cs::IDLE_ER::A_COMPARE.get() && OTHR_STRT::OR.get() && cs::IDL_ERROR::IN_3.get());
    speed_cmp(cs::IDLE_2_ER::A_COMPARE, cs::IDLE_2_ER::A_EQUAL, idle2, min_gov);
    cs::IDL_2_ERR::AND.set(cs::IDLE_2_ER::A_COMPARE.get() && aseq && st::IDLE_2_ASEQ::AND.get());
    speed_cmp(cs::IDLE_3_ER::A_COMPARE, cs::IDLE_3_ER::A_EQUAL, idle3, min_gov);
    cs::IDL_3_ERR::AND.set(cs::IDLE_3_ER::A_COMPARE.get() && aseq && st::IDLE_2_3::AND.get());
    speed_cmp(cs::IDLE_2_ER2::A_COMPARE, cs::IDLE_2_ER2::A_EQUAL, idle1, idle2);
    cs::IDL_2_ERR2::AND.set(cs::IDLE_2_ER2::A_COMPARE.get() && aseq && st::IDLE_2_ASEQ::AND.get());
    speed_cmp(cs::IDLE_3_ER2::A_COMPARE, cs::IDLE_3_ER2::A_EQUAL, idle2, idle3);
    cs::IDL_3_ERR2::AND.set(cs::IDLE_3_ER2::A_COMPARE.get() && aseq && st::IDLE_2_3::AND.get());

    // Step 6: cold and warm start rates must not exceed the hot rate.
    namespace hc = ::app::CNFG_CHECK_HC;
    st::USE_WARM::B_NAME.set(st::CONFIG_B::LIST_13.get());
    for (std::size_t k = 0; k < kStartRates.size(); ++k) kStartRates[k].set(kStartRateEntries[k].get());
    const bool warm = st::USE_WARM::B_NAME.get();
    const bool i2 = st::IDLE_2_ASEQ::AND.get();
    const bool i3 = st::IDLE_2_3::AND.get();
    const std::array<float, 3> hot = {st::RATE_IDLE2_HOT::A_NAME.get(), st::RATE_IDLE3_HOT::A_NAME.get(),
                                      st::RATE_RATED_HOT::A_NAME.get()};
    const std::array<bool, 6> checked = {i2, i2 && warm, i3, i3 && warm, aseq, aseq && warm};
    std::array<bool, 6> err{};
    for (std::size_t k = 0; k < err.size(); ++k) {
        err[k] = rate_check(kRateCmp[k], kRateEq[k], kRateNotEq[k], kRateChk[k], kRateEnable[k], kRateValue[k].get(),
                            hot[k / 2], checked[k]);
    }
    hc::IDLE2_RATE_CHK_OR::OR.set(err[0] || err[1]);
    hc::IDLE3_RATE_CHK_OR::OR.set(err[2] || err[3]);
    hc::RATED_RATE_CHK_OR::OR.set(err[4] || err[5]);
    sp::SLOW_RATE_OFFLINE::A_NAME.set(sp::SLOW_RATE_OFFLINE::IN.get());
    SPDC::SL_OFFLINE::A_NAME.set(sp::SLOW_RATE_OFFLINE::A_NAME.get());

    // Step 7: critical-band rate against the slow rate (equal counts) before a start, and a
    // critical band without a start sequence. The not-started flag is the start sequence's
    // START.NOT_STRTD of this frame (the inverse of its started state as this frame sees it).
    speed_cmp(CRITRTE_ER::A_COMPARE, CRITRTE_ER::A_EQUAL, sp::SLOW_RATE_OFFLINE::A_NAME.get(),
              sp::CRIT_SPD_RATE::A_NAME.get());
    USE_A_CRIT::OR.set(CRIT_BAND1::B_NAME.get() || CRIT_BAND2::AND.get() || CRIT_BAND3::AND.get());
    const bool not_started = !r::START::ZSTRTR::ZMINUS1_B.get();
    CRIT_RATE::AND.set(CRITRTE_ER::A_COMPARE.get() && USE_A_CRIT::OR.get() && not_started);
    CRIT_ER_NI::B_SW.set(OTHR_STRT::OR.get() ? false : CRIT_BAND1::B_NAME.get());

    // Step 8: critical band limits against idle 1, minimum governor and each other.
    const std::array<float, 3> lows = {it::SET_LOW1::A_NAME.get(), it::SET_LOW2::A_NAME.get(),
                                       it::SET_LOW3::A_NAME.get()};
    const std::array<float, 3> highs = {it::SET_HIGH1::A_NAME.get(), it::SET_HIGH2::A_NAME.get(),
                                        it::SET_HIGH3::A_NAME.get()};
    const float mg = is::MIN_GOV::A_NAME.get();
    band_limits(::app::CONF_CHK_3::kCmp, ::app::CONF_CHK_3::kEq, ::app::CONF_CHK_3::kUse, ::app::CONF_CHK_3::CRIT_IDLE::OR,
                {idle1, idle1, idle1}, lows);
    band_limits(::app::CONF_CHK_4::kCmp, ::app::CONF_CHK_4::kEq, ::app::CONF_CHK_4::kUse, ::app::CONF_CHK_4::CRIT_MINGOV::OR,
                highs, {mg, mg, mg});
    band_limits(::app::CONF_CHK_5::kCmp, ::app::CONF_CHK_5::kEq, ::app::CONF_CHK_5::kUse, ::app::CONF_CHK_5::CRIT_MINMAX::OR,
                lows, highs);

    // Step 9: minimum against maximum governor (equality is an error).
    sp::MAX_GOV::A_NAME.set(sp::CONFIG_A::LIST_3.get());
    speed_cmp(cs::MIN_MAX_ER::A_COMPARE, cs::MIN_MAX_ER::A_EQUAL, min_gov, sp::MAX_GOV::A_NAME.get());
    cs::MIN_MAX_ERR::AND.set(cs::MIN_MAX_ER::A_COMPARE.get() && cs::MIN_MAX_ERR::IN_3.get());

    // Step 10: sequence flags and the speed target of the configured sequence.
    it::AUTO_SEQ::B_NAME.set(aseq);
    it::AUTO_SEQ_NOT::NOT.set(!aseq);
    it::USE_IDLE_RATED::B_NAME.set(IDLE_RTD::B_NAME.get());
    IDLE_RATE::NOT_USED::NOT.set(!IDLE_RTD::B_NAME.get());
    SPDC::NO_IDLE::AND.set(!aseq && !IDLE_RTD::B_NAME.get());
    st::IR_RATED_SP::A_NAME.set(st::CONFIG_A::LIST_2.get());
    is::IR_RATED_SP::A_NAME.set(st::IR_RATED_SP::A_NAME.get());
    is::IR_NONE::A_SW.set(IDLE_RTD::B_NAME.get() ? st::IR_RATED_SP::A_NAME.get() : sp::RATED::A_NAME.get());
    st::AUTO_RATED_SP::A_NAME.set(st::CONFIG_A::LIST_25.get());
    is::AUTO_RATED_SP::A_NAME.set(st::AUTO_RATED_SP::A_NAME.get());
    SPDC::RATED_SPD::A_SW.set(aseq ? st::AUTO_RATED_SP::A_NAME.get() : is::IR_NONE::A_SW.get());
    SPDC::RATED_SELD::A_SW.set(aseq || IDLE_RTD::B_NAME.get() ? SPDC::RATED_SPD::A_SW.get() : min_gov);

    // Step 11: rated targets strictly below minimum governor (combined by the rated-speed check).
    speed_cmp(cs::IDL_RTD_MN::A_COMPARE, cs::IDL_RTD_MN::A_EQUAL, min_gov, SPDC::RATED_SELD::A_SW.get());
    cs::IDL_RTD_MN_NOT_EQ::NOT.set(!cs::IDL_RTD_MN::A_EQUAL.get());
    cs::IDL_RTD_MN_AND::AND.set(cs::IDL_RTD_MN::A_COMPARE.get() && cs::IDL_RTD_MN_NOT_EQ::NOT.get());
    cs::IR_MINERR::B_SW.set(IDLE_RTD::B_NAME.get() ? cs::IDL_RTD_MN_AND::AND.get() : false);
    speed_cmp(cs::AS_RTD_MN::A_COMPARE, cs::AS_RTD_MN::A_EQUAL, min_gov, st::AUTO_RATED_SP::A_NAME.get());
    cs::AS_RTD_MN_NOT_EQ::NOT.set(!cs::AS_RTD_MN::A_EQUAL.get());
    cs::AS_RTD_MN_AND::AND.set(cs::AS_RTD_MN::A_COMPARE.get() && cs::AS_RTD_MN_NOT_EQ::NOT.get());
    cs::AS_MINERR::B_SW.set(aseq ? cs::AS_RTD_MN_AND::AND.get() : false);

    sp::USE_RMT_KW_SP::B_NAME.set(sp::RMT_SP_CMP::GT.get());
}

// Hot/cold hours and hot-reset level, start-temperature inputs and the range of probe 3.
void cfgspeed_start_and_probe3() {
    namespace st = ::app::CNFG_START;
    namespace sp = ::app::CNFG_SETPT;
    namespace hc = ::app::CNFG_CHECK_HC;
    namespace it = ::app::IFACE_IN_START;
    namespace ct = ::app::CNFG_CHECK_TEMP;
    namespace mpu = ::app::MPU;
    const bool aseq = AUTO_SEQX::AND.get();

    // Step 12: with the start mode from the hours since shutdown, hot hours strictly above cold
    // hours; the hot-reset level strictly outside the governor range and equal to neither limit.
    hc::HOURS_NOT_EQ::NOT.set(!hc::HOURS::A_EQUAL.get());
    st::USE_TURB_TEMP::B_NAME.set(st::CONFIG_B::LIST_10.get());
    hc::TURB_TEMP_NOT_USED::NOT.set(!st::USE_TURB_TEMP::B_NAME.get());
    hc::HOURS_CHK::AND.set(hc::HOURS::A_COMPARE.get() && hc::HOURS_NOT_EQ::NOT.get() && OTHR_STRT::OR.get() &&
                           hc::HOURS_CHK::IN_4.get() && hc::TURB_TEMP_NOT_USED::NOT.get());
    st::HOT_RST_LEVEL::A_NAME.set(st::CONFIG_A::LIST_26.get());
    const float level = st::HOT_RST_LEVEL::A_NAME.get();
    speed_cmp(hc::RST_TIMER_MIN::A_COMPARE, hc::RST_TIMER_MIN::A_EQUAL, sp::MIN_GOV::A_NAME.get(), level);
    speed_cmp(hc::RST_TIMER_MAX::A_COMPARE, hc::RST_TIMER_MAX::A_EQUAL, level, sp::MAX_GOV::A_NAME.get());
    hc::RST_TIMER_ER::OR.set(hc::RST_TIMER_MIN::A_COMPARE.get() || hc::RST_TIMER_MAX::A_COMPARE.get());
    TURB_TIME::IR_HOTCOLD::AND.set(st::IDLE_RATED_SEQ::B_NAME.get() && st::USE_HOTCOLD::OR.get());
    hc::OTHR_STRT::OR.set(TURB_TIME::IR_HOTCOLD::AND.get() || aseq);
    hc::RST_TIMER_MIN_NOT_EQ::NOT.set(!hc::RST_TIMER_MIN::A_EQUAL.get());
    hc::RST_TIMER_MAX_NOT_EQ::NOT.set(!hc::RST_TIMER_MAX::A_EQUAL.get());
    hc::RST_TIMER_ERR::AND.set(hc::RST_TIMER_ER::OR.get() && hc::OTHR_STRT::OR.get() &&
                               hc::RST_TIMER_MIN_NOT_EQ::NOT.get() && hc::RST_TIMER_MAX_NOT_EQ::NOT.get() &&
                               hc::RST_TIMER_ERR::IN_5.get() && hc::TURB_TEMP_NOT_USED::NOT.get());
    it::USE_TURB_TEMP::B_NAME.set(st::USE_TURB_TEMP::B_NAME.get());

    // Step 13: a start or turbine temperature in use needs its analog input.
    st::NO_START_SEQ::B_NAME.set(st::CONFIG_B::LIST_4.get());
    ct::IR_AUTO_SEQ::NOT.set(!st::NO_START_SEQ::B_NAME.get());
    ct::CNFG_TURB_TEMP::AND.set(ct::IR_AUTO_SEQ::NOT.get() && it::USE_TURB_TEMP::B_NAME.get());
    st::USE_START_TEMP::B_NAME.set(st::CONFIG_B::LIST_14.get());
    it::USE_START_TEMP::B_NAME.set(st::USE_START_TEMP::B_NAME.get());
    ct::CNFG_START_TEMP::AND.set(aseq && st::USE_START_TEMP::B_NAME.get());
    ct::CNFG_TEMP1::OR.set(ct::CNFG_START_TEMP::AND.get() || ct::CNFG_TURB_TEMP::AND.get());
    ct::TEMP1_AI_NOT::NOT.set(!r::AI_MUX::START_TEMP_1_USED::B_NAME.get());
    ct::TEMP1_CNFG_ERR::B_SW.set(ct::CNFG_TEMP1::OR.get() ? ct::TEMP1_AI_NOT::NOT.get() : false);
    ct::TEMP1_CFG::B_NAME.set(ct::TEMP1_CNFG_ERR::B_SW.get());
    st::USE_TT2::B_NAME.set(st::CONFIG_B::LIST_11.get());
    it::USE_TT2::B_NAME.set(st::USE_TT2::B_NAME.get());
    ct::CNFG_TT2::AND.set(st::USE_TT2::B_NAME.get() && ct::CNFG_TURB_TEMP::AND.get());
    st::USE_ST2::B_NAME.set(st::CONFIG_B::LIST_15.get());
    it::USE_ST2::B_NAME.set(st::USE_ST2::B_NAME.get());
    ct::CNFG_ST2::AND.set(st::USE_ST2::B_NAME.get() && ct::CNFG_START_TEMP::AND.get());
    ct::CNFG_TEMP2::OR.set(ct::CNFG_TT2::AND.get() || ct::CNFG_ST2::AND.get());
    ct::TEMP2_AI_NOT::NOT.set(!r::AI_MUX::START_TEMP_2_USED::B_NAME.get());
    ct::TEMP2_CNFG_ERR::B_SW.set(ct::CNFG_TEMP2::OR.get() ? ct::TEMP2_AI_NOT::NOT.get() : false);
    ct::TEMP2_CFG::B_NAME.set(ct::TEMP2_CNFG_ERR::B_SW.get());
    ct::TEMP_CFG::OR.set(ct::TEMP1_CFG::B_NAME.get() || ct::TEMP2_CFG::B_NAME.get());

    // Step 14: probe 3's frequency at its maximum speed against the channel range (35000 Hz,
    // reached counts), and its failed-speed level against 2 % of the range with the margin.
    const float max3 = r::CNFG_SPEED::MAXSPD3_SW::A_SW.get();
    const bool used3 = r::CNFG_SPEED::SPD3_USED::B_NAME.get();
    mpu::RATIO3::A_NAME.set(r::CNFG_SPEED::GEAR3_SW::A_SW.get());
    mpu::TEETH3::OUT_1.set(static_cast<float>(r::CNFG_SPEED::TEETH3_SW::I_SW.get()));
    mpu::HZ_TO_RPM3::MULTIPLY.set(mpu::TEETH3::OUT_1.get() * mpu::RATIO3::A_NAME.get());
    mpu::HZ_RPM_RAT3::DIVIDE.set(blk::divide(mpu::HZ_TO_RPM3::MULTIPLY.get(), 60.0f));
    mpu::MAX_SPD_HZ3::MULTIPLY.set(mpu::HZ_RPM_RAT3::DIVIDE.get() * max3);
    speed_cmp(mpu::SPD3_GT::A_COMPARE, mpu::SPD3_GT::A_EQUAL, mpu::MAX_SPD_HZ3::MULTIPLY.get(), 35000.0f);
    mpu::SPD3_GT_MAX::AND.set(used3 && mpu::SPD3_GT::A_COMPARE.get());
    mpu::MIN_SPD_CK3::MULTIPLY.set(max3 * (mpu::BUFFER::A_NAME.get() * 0.02f));
    speed_cmp(mpu::SP3_MN_CHK::A_COMPARE, mpu::SP3_MN_CHK::A_EQUAL, mpu::MIN_SPD_CK3::MULTIPLY.get(),
              r::CNFG_SPEED::LOWSP3_SW::A_SW.get());
    mpu::SP3_MINERR::AND.set(used3 && mpu::SP3_MN_CHK::A_COMPARE.get());
}


}  // namespace app::CNFG_CHECK
