// Auxiliary and extraction setpoint rates and selects of the 160 ms group: the sampled entered,
// fast and not-matched rates, the extraction step limits, the go-to request, the extraction
// ramp rate in use and its tracking selects.
#include "app/logic/10_steam/setpt_family.h"
#include "appgen/sheets/AUX_RATE.h"
#include "appgen/sheets/CNFG_AUX.h"
#include "appgen/sheets/EXT_RATE.h"
#include "appgen/sheets/EXT_R_L.h"
#include "appgen/sheets/EXT_SETPT.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::rates_mapsetpt {
namespace {
// The two rates sampled from a controller's base rate on the rising edge of its sample request:
// the entered rate, and the fast rate through its factor.
struct SampledRates {
    const blk::TunableRealBlock* entered;
    Real factor;
    Real fast_value;
    const blk::TunableRealBlock* fast;
};
constexpr float kRateMin = 0.01f;
constexpr float kEnteredMax = 1000.0f;
constexpr float kFastMax = 5000.0f;

void sampled_rates(const SampledRates& s, float base, int32_t sample) {
    const blk::TunableSample<float> entered{base, sample, kRateMin, kEnteredMax};
    blk::tunable(*s.entered, kRateMin, kEnteredMax, 0, AllRgExecutedwMMM, &entered);
    s.fast_value.set(s.factor.get() * base);
    const blk::TunableSample<float> fast{s.fast_value.get(), sample, kRateMin, kFastMax};
    blk::tunable(*s.fast, kRateMin, kFastMax, 0, AllRgExecutedwMMM, &fast);
}
}  // namespace
}  // namespace app::rates_mapsetpt

namespace app::AUX_RATE {

void aux_rates() {
    namespace r = ::app::rd::R160;
    ::app::CNFG_AUX::SP_RATE::A_NAME.set(::app::CNFG_AUX::SP_RATE::IN.get());
    rates_mapsetpt::sampled_rates({&ENTR_RATE::blk, FAST_RATE::IN_1, FAST_RATE::MULTIPLY, &FST_RATE::blk},
                                  r::IFACE_IN_AUX::AUX_RATE::A_NAME.get(), H_AUX_SET::B_SW.raw());
}

}  // namespace app::AUX_RATE

namespace app::EXT_RATE {

void ext_rates() {
    namespace r = ::app::rd::R160;
    const float base = r::IFACE_IN_EXT::EXT_RATE::A_NAME.get();
    rates_mapsetpt::sampled_rates({&ENTR_RATE::blk, FAST_RATE::IN_1, FAST_RATE::MULTIPLY, &FST_RATE::blk}, base,
                                  H_EXT_SET::B_SW.raw());
    // Held changes keep the operator's not-matched rate; otherwise power-up samples the base rate.
    H_R_EXT_S::B_SW.set(blk::select2<int32_t>(r::IFACE_IN_EXT::HOLD_CHANGES_RMT::B_NAME.raw(), 0,
                                              r::IFACE_IN_EXT::PWR_UP_RST::B_NAME.raw()));
    setpt::reloaded_rate({&N_MTCH_RMT::blk, 0.01f, 1000.0f}, base, H_R_EXT_S::B_SW.raw());
    RMT_RATE::A_NAME.set(r::IFACE_IN_EXT::RMT_MAX_RATE::A_NAME.get());
    TRACK_RATE::MULTIPLY.set(FAST_RATE::MULTIPLY.get() * 25.0f);
}

}  // namespace app::EXT_RATE

namespace app::EXT_R_L {

void ext_step_limits() {
    namespace r = ::app::rd::R160;
    RANGE::SUBTRACT.set(r::IFACE_IN_EXT::MAX_EXT_SETPT::A_NAME.get() - r::IFACE_IN_EXT::MIN_EXT_SETPT::A_NAME.get());
    STEP_LIMIT::MULTIPLY.set(RANGE::SUBTRACT.get() * STEP_LIMIT::IN_2.get());
    INV_LMT::MULTIPLY.set(-STEP_LIMIT::MULTIPLY.get());
}

}  // namespace app::EXT_R_L

namespace app::EXT_SETPT {

void ext_setpoint_selects() {
    namespace r = ::app::rd::R160;
    namespace rt = ::app::EXT_RATE;
    ENTER_SP::OR.set(r::EXT_ENTRD::GOTO_M1_SP::LATCH_R.get() || ENTER_SP::IN_2.get() ||
                     r::EXT_ENTRD::H_SER_LAT::LATCH_R.get());
    const setpt::RampRates rates{r::EXT_SETPT::PWR_UP_RST_OR::OR.raw(),
                                 r::EXT_SETPT::RMP_TRACK::OR.raw(),
                                 ENTER_SP::OR.raw(),
                                 r::RMT_EXT_EN::N_MTCH_RTE::LATCH.raw(),
                                 r::IFACE_OUT_EXT::RMT_EXT_ACTIVE::B_NAME.raw(),
                                 r::EXT_SETPT::FAST::OR.raw(),
                                 rt::TRACK_RATE::MULTIPLY.get(),
                                 rt::ENTR_RATE::SAMP_TUNE.get(),
                                 rt::N_MTCH_RMT::SAMP_TUNE.get(),
                                 rt::RMT_RATE::A_NAME.get(),
                                 rt::FST_RATE::SAMP_TUNE.get(),
                                 r::IFACE_IN_EXT::EXT_RATE::A_NAME.get()};
    setpt::rate_shown(RAMP_RATE::A_MUX_HSS, RAMP_RATE::INT_SEL, rates);
    const int32_t two_valves = r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.raw();
    const int32_t ctrl_en = r::IFACE_IN_EXT::EXT_CTRL_EN::B_NAME.raw();
    RATIO_INI::B_SW.set(blk::select2<int32_t>(two_valves, r::IFACE_IN_EXT::RATIO_MODE_TRACK::OR.raw(), ctrl_en));
    RATIO_TRAC::B_SW.set(blk::select2<int32_t>(two_valves, r::IFACE_IN_EXT::RATIO_SP_TRACKING::B_NAME.raw(), ctrl_en));
}

}  // namespace app::EXT_SETPT
