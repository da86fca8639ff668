// Speed and start status outputs (160 ms group, chunks 144 then 145): the speed-control blocks
// they rest on, then the published values. Values of faster groups are those their last pass
// left at this frame's start; the power-up pulse and the reference-movement flag come from R80.
#include <array>
#include <cstdint>

#include "app/logic/14_maps/ifacein_copy.h"
#include "app/logic/14_maps/ifaceout_opti.h"
#include "appgen/sheets/IFACE_OUT_SPEED.h"
#include "appgen/sheets/IFACE_OUT_START.h"
#include "appgen/sheets/OSPD.h"
#include "appgen/sheets/REMOTE.h"
#include "appgen/sheets/RMT_SETPT.h"
#include "appgen/sheets/SPDC.h"
#include "appgen/sheets/SPD_CTRL.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::ifaceout {
namespace {
// Entered and remote-match rates: what a reload pulse may load (the tunable table's limits) and
// what the block then holds (its own clamp, applied once every group has run).
constexpr float kRateLoadMin = 0.0099f;
constexpr float kRateMin = 0.01f;
constexpr float kEnteredRateMax = 100.0f;
constexpr float kKwMatchLoadMax = 33333.0f;
constexpr float kMatchRateMax = 1000.0f;

// A rate tunable loaded on the rising edge of `reload` with `value` limited to the load limits,
// then held within [kRateMin, hi].
void sampled_rate(const ::blk::TunableRealBlock& b, float value, int32_t reload, float load_max, float hi) {
    const ::blk::TunableSample<float> s{value, reload, kRateLoadMin, load_max};
    ::blk::tunable(b, kRateMin, hi, 0, AllRgExecutedwMMM, &s);
}
}  // namespace
}  // namespace app::ifaceout

namespace app::SPDC {
namespace {
constexpr float kSpeedMargin_rpm = 30.0f;   // the lagged speed carries this margin over the idle levels
}
void ifaceout_spdc_status() {
    // Reference no-movement timeout: pick-up only, remaining whole seconds in R_TIME.
    NO_MV::NOT.set(!rd::R160::SPDC::MV_REF::OR.get());
    ::blk::delay_timer(DLY_NOMOV::blk, NO_MV::NOT.raw(), DLY_NOMOV::DLY_TIME.get(), 0.0f, ::blk::DT_R160);

    // Entered rates take over the slow rates at each power-up pulse unless changes are held.
    H_SPD_SET::B_SW.set(::blk::select2(rd::R160::IFACE_IN_SPEED::HOLD_CHANGES::B_NAME.raw(), 0,
                                       rd::R160::RESET::PWR_UP_RST::ONE_SHOT.raw()) != 0);
    ifaceout::sampled_rate(ENT_RATEOF::blk, rd::R160::SPDC::SL_OFFLINE::A_NAME.get(), H_SPD_SET::B_SW.raw(),
                           ifaceout::kEnteredRateMax, ifaceout::kEnteredRateMax);
    ifaceout::sampled_rate(ENTRATEON::blk, rd::R160::SPDC::SL_ONLINE::A_NAME.get(), H_SPD_SET::B_SW.raw(),
                           ifaceout::kEnteredRateMax, ifaceout::kEnteredRateMax);
    SW_ENTRD_O::A_SW.set(::blk::select2(rd::R160::SPD_DYN::SW_DYN::B_SW.raw(), ENTRATEON::SAMP_TUNE.get(),
                                        ENT_RATEOF::SAMP_TUNE.get()));

    // Idle-stage completion: the lesser of reference and lagged speed against the idle levels.
    SPEED_ADD::ADD.set(::blk::add({rd::R160::IFACE_IN_SPEED::SPEED::A_NAME.get(), kSpeedMargin_rpm}));
    ::blk::variable_lag_filter(LAG_SPEED::blk, SPEED_ADD::ADD.get(), LAG_SPEED::LAG_TAU.get(), ::blk::DT_R160);
    MIN_SP_PV::A_MIN.set(::blk::min_of({rd::R160::IFACE_OUT_SPEED::SPD_REF::A_NAME.get(), LAG_SPEED::LAG_2.get()}));
    NO_LOW_IDL::A_SW.set(::blk::select2(rd::R160::SPDC::NO_IDLE::AND.raw(), rd::R160::MPU_OVRD::MIN_LVL_1::ADD.get(),
                                        rd::R160::IFACE_IN_SPEED::IDLE_1::A_NAME.get()));
    const float pv = MIN_SP_PV::A_MIN.get();
    ::blk::real_compare(SR__GE_L1::A_COMPARE.addr(), SR__GE_L1::A_EQUAL.addr(), pv, NO_LOW_IDL::A_SW.get(), 0.0f);
    ::blk::real_compare(SR__GE_L2::A_COMPARE.addr(), SR__GE_L2::A_EQUAL.addr(), pv,
                        rd::R160::IFACE_IN_SPEED::IDLE_2::A_NAME.get(), 0.0f);
    ::blk::real_compare(SR__GE_L3::A_COMPARE.addr(), SR__GE_L3::A_EQUAL.addr(), pv,
                        rd::R160::IFACE_IN_SPEED::IDLE_3::A_NAME.get(), 0.0f);
    SR_LT_L1::NOT.set(!SR__GE_L1::A_COMPARE.get());
    SR__LT_L2::NOT.set(!SR__GE_L2::A_COMPARE.get());
    SR__LT_L3::NOT.set(!SR__GE_L3::A_COMPARE.get());
    IDLE_1_CMPL::AND.set(::blk::and_gate({SR_LT_L1::NOT.raw(), rd::R160::SPDC::A02_TMR::B_ACTION.raw()}) != 0);
    IDLE_2_CMPL::AND.set(::blk::and_gate({SR__LT_L2::NOT.raw(), rd::R160::SPDC::A04_TMR::B_ACTION.raw()}) != 0);
    IDLE_3_CMPL::AND.set(::blk::and_gate({SR__LT_L3::NOT.raw(), rd::R160::SPDC::A06_TMR::B_ACTION.raw()}) != 0);
}
}  // namespace app::SPDC

namespace app::RMT_SETPT {
void ifaceout_rmt_hold() {
    HOLD_VALS::B_SW.set(::blk::select2(rd::R160::IFACE_IN_SPEED::HOLD_CHANGES_RMT::B_NAME.raw(), 0,
                                       rd::R160::RESET::PWR_UP_RST::ONE_SHOT.raw()) != 0);
}
}  // namespace app::RMT_SETPT

namespace app::REMOTE {
void ifaceout_remote_rates() {
    const float online = rd::R160::SPDC::SL_ONLINE::A_NAME.get();
    RMT_KW_SL_RATE::MULTIPLY.set(::blk::multiply({online, rd::R160::IFACE_IN_SPEED::MAX_LOAD::A_NAME.get()}));
    RMT_KW_SL_RTE_KW::DIVIDE.set(
        ::blk::divide(RMT_KW_SL_RATE::MULTIPLY.get(), rd::R160::RMT_SETPT::RPM_RANGE::MULTIPLY.get()));
    const int32_t reload = rd::R160::RMT_SETPT::HOLD_VALS::B_SW.raw();
    ifaceout::sampled_rate(N_MCH_KW_RATE::blk, RMT_KW_SL_RTE_KW::DIVIDE.get(), reload, ifaceout::kKwMatchLoadMax,
                           ifaceout::kMatchRateMax);
    ifaceout::sampled_rate(N_MCH_RATE::blk, online, reload, ifaceout::kMatchRateMax, ifaceout::kMatchRateMax);
}
}  // namespace app::REMOTE

namespace app::OSPD {
void ifaceout_ospd_permissive() { PERMISSIVE::NOT.set(!rd::R160::OSPD::OR_DISABLE::OR.get()); }
}  // namespace app::OSPD

namespace app::IFACE_OUT_SPEED {
void ifaceout_speed_r20() {
    ifacein::copy(kOutR20BoolSrc, kOutR20BoolDst);
    ifacein::copy(kOutR20RealSrc, kOutR20RealDst);
}

void ifaceout_speed_status() {
    // Optimiser alarm bits: a test word from the service tool replaces the optimiser's word.
    TEST::I_SW.set(::blk::select2(TEST::CTRL.raw(), TEST::NO.get(), rd::R160::SPD_CTRL::SPD_PID::OPTI_ALARM.get()));
    OPTI_ALM::I_NAME.set(TEST::I_SW.get());
    std::array<int32_t*, kAlarmBits.size()> bits{};
    for (std::size_t k = 0; k < bits.size(); ++k) bits[k] = kAlarmBits[k].addr();
    ::blk::bit_unpack(bits, OPTI_ALM::I_NAME.get());
    for (std::size_t k = 0; k < kAlarmFlags.size(); ++k) kAlarmFlags[k].set(kAlarmBits[k].get());

    ifaceout::opti_decode(kOptiLeds, kOptiPhases, rd::R160::SPD_CTRL::SPD_PID::OPTI_STATUS.get());

    // Largest gain of the three speed gain curves.
    namespace g = rd::R160::SPD_GAINS;
    D_MAX1::A_MAX.set(::blk::max_of({g::DGAIN_PT1::A_NAME.get(), g::PT2_Y_D::A_SW.get()}));
    D_MAX2::A_MAX.set(::blk::max_of({D_MAX1::A_MAX.get(), g::PT3_Y_D::A_SW.get()}));
    I_MAX1::A_MAX.set(::blk::max_of({g::IGAIN_PT1::A_NAME.get(), g::PT2_Y_I::A_SW.get()}));
    I_MAX2::A_MAX.set(::blk::max_of({I_MAX1::A_MAX.get(), g::PT3_Y_I::A_SW.get()}));
    P_MAX1::A_MAX.set(::blk::max_of({g::PGAIN_PT1::A_NAME.get(), g::PT2_Y_P::A_SW.get()}));
    P_MAX2::A_MAX.set(::blk::max_of({P_MAX1::A_MAX.get(), g::PT3_Y_P::A_SW.get()}));
    MAX1::A_MAX.set(::blk::max_of({P_MAX2::A_MAX.get(), I_MAX2::A_MAX.get()}));
    MAX_GAIN::A_MAX.set(::blk::max_of({MAX1::A_MAX.get(), D_MAX2::A_MAX.get()}));

    ifacein::copy(kOutR160BoolSrc, kOutR160BoolDst);
    ifacein::copy(kOutR160RealSrc, kOutR160RealDst);
    DIS_TIMEOUT::I_NAME.set(SPDC::DLY_NOMOV::R_TIME.get());

    // Idle hold times (seconds from R80) as times.
    IDLE1_TIME_TMR::A_TO_T.set(::blk::real_to_time(rd::R160::IFACE_OUT_SPEED::A02_TMR::A_NAME.get()));
    IDLE2_TIME_TMR::A_TO_T.set(::blk::real_to_time(rd::R160::IFACE_OUT_SPEED::A04_TMR::A_NAME.get()));
    IDLE3_TIME_TMR::A_TO_T.set(::blk::real_to_time(rd::R160::IFACE_OUT_SPEED::A06_TMR::A_NAME.get()));
}

void ifaceout_speed_flags() {
    ifaceout::opti_flags(kOptiLeds, kOptiPhases, kOptiFlags);
    IDLE_3_CMPL::B_NAME.set(SPDC::IDLE_3_CMPL::AND.get());
}
}  // namespace app::IFACE_OUT_SPEED

namespace app::IFACE_OUT_START {
void ifaceout_start_status() {
    STARTED_MSG::B_NAME.set(rd::R160::START::STARTED::LATCH.get());
    AT_IDL_DISP_MRGN::A_NAME.set(AT_IDL_DISP_MRGN::IN.get());
    UNIT_RUN::AND.set(::blk::and_gate({rd::R160::START::RUN_CMD::LATCH_R.raw(),
                                       rd::R160::SPDC::MIN_SPEED_REACHED::LATCH_R.raw()}) != 0);
    STARTED::B_NAME.set(UNIT_RUN::AND.get());
}

// Cold-start time remaining as a time and as calendar fields counted from 1970: under a day it
// reads 1970-01-01 and the hours, minutes and seconds left. A negative remainder is shown as 0
// (as an unsigned count of seconds it would read as a date in 2106).
void ifaceout_start_cold() {
    RST_COLD::A_TO_T.set(::blk::real_to_time(COLD_TIME_REMAINING::A_NAME.get()));
    RST_COLD_DISP::T_NAME.set(RST_COLD::A_TO_T.get());
    TimerValue t = RST_COLD_DISP::T_NAME.get();
    if (t.seconds < 0 || t.microseconds < 0) t = TimerValue{0, 0};
    const ::blk::TimeFieldsOut f{COLD_DAY::YEAR.addr(), COLD_DAY::MONTH.addr(), COLD_DAY::DAY.addr(),
                                 COLD_DAY::HOUR.addr(), COLD_DAY::MIN.addr(),   COLD_DAY::SEC.addr(),
                                 COLD_DAY::MICROSEC.addr()};
    ::blk::time_to_fields(f, t);
}
}  // namespace app::IFACE_OUT_START
