// Hot, warm and cold start timing.
//
// R160, in this order: the start configuration list, the timing enable, the hold time left at
// the idle where the sequence holds, the named configuration values, the idle 3 hold by time,
// the hot/warm/cold selection by temperature with the idle 3 hold, the idle 2 hold, the idle
// readiness by temperature, the time since shutdown and the summary values. R80: the selector of
// the hold time left, after the idle hold timers.
//
// By temperature each idle hold is the configured cold, warm or hot value; by time the cold and
// hot values are blended with the cold fraction (0 hot .. 1 cold) of the time since shutdown.
// A faulted temperature makes every condition that uses it false (a colder start, not ready)
// unless configuration, or for readiness the operator's override, takes it out.
#include <array>
#include <span>

#include "appgen/sheets/AUTOSTART.h"
#include "appgen/sheets/AUTO_ENBL.h"
#include "appgen/sheets/AUTO_START.h"
#include "appgen/sheets/CNFG_START.h"
#include "appgen/sheets/IFACE_OUT_START.h"
#include "appgen/sheets/RATE_TIME.h"
#include "appgen/sheets/START_TEMP.h"
#include "appgen/sheets/S_AUTOSTRT.h"
#include "appgen/sheets/TIMER.h"
#include "appgen/sheets/TURB_TEMP.h"
#include "appgen/sheets/TURB_TIME.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app {
namespace {

namespace s = ::app::rd::R160;
constexpr float kTempMinutesMax = 12000.0f;   // 200 hours
constexpr float kTempMinutesRate = 1.0f / 60.0f;   // one count per minute

bool timing_enabled() { return TIMER::ENABLED::NAND.is1(); }

void put_finite(Real out, float v) { blk::store_finite(out.addr(), v); }

void compare(Bool a_compare, Bool a_equal, float in1, float in2, RealIn hyster) {
    blk::real_compare(a_compare.addr(), a_equal.addr(), in1, in2, hyster.get());
}

// One temperature condition: compared, false while its input is faulted, 1 when not used.
struct Cond {
    Bool cmp, eq;
    RealIn hyster;
    Bool flt_sw, used_sw;
};
bool condition(const Cond& c, float in1, float in2, bool faulted, bool used) {
    compare(c.cmp, c.eq, in1, in2, c.hyster);
    c.flt_sw.set(!faulted && c.cmp.get());
    c.used_sw.set(used ? c.flt_sw.get() : true);
    return c.used_sw.get();
}

}  // namespace

namespace CNFG_START {

// Taken into force only in a pass with the outputs locked for configuration or powering up.
void startseq_config_list() {
    if (s::MASTER::IO_LOCK_OR_PWR::B_NAME.get()) {
        for (std::size_t k = 0; k < kConfigList.size(); ++k) kConfigList[k].set(kConfigIn[k].get());
    }
    AUTO_HALT_AT_IDLE::B_NAME.set(CONFIG_B::LIST_9.get());
    AUTO_ENBL::AUTO_HALT::B_NAME.set(CONFIG_B::LIST_9.get());
}

void startseq_named() {
    MAN_START::B_NAME.set(CONFIG_B::LIST_1.get());
    AUTO_START::B_NAME.set(CONFIG_B::LIST_2.get());
    SEMIAUTO_START::B_NAME.set(CONFIG_B::LIST_3.get());
    USE_PRESTARTWARM::B_NAME.set(CONFIG_B::LIST_18.get());
    namespace a = s::CNFG_START::CONFIG_A;
    const std::pair<Real, RealIn> copies[] = {
        {IDLE1_DLY_COLD::A_NAME, a::LIST_5},   {IDLE1_DLY_WARM::A_NAME, a::LIST_6},
        {IDLE1_DLY_HOT::A_NAME, a::LIST_7},    {IDLE2_DLY_COLD::A_NAME, a::LIST_12},
        {IDLE2_DLY_WARM::A_NAME, a::LIST_13},  {IDLE2_DLY_HOT::A_NAME, a::LIST_14},
        {IDLE3_DLY_COLD::A_NAME, a::LIST_19},  {IDLE3_DLY_WARM::A_NAME, a::LIST_20},
        {IDLE3_DLY_HOT::A_NAME, a::LIST_21},   {TT1_HOT_SP::A_NAME, a::LIST_27},
        {TT2_HOT_SP::A_NAME, a::LIST_28},      {TT_DIFF_HOT::A_NAME, a::LIST_29},
        {TT1_WARM_SP::A_NAME, a::LIST_30},     {TT2_WARM_SP::A_NAME, a::LIST_31},
        {TT_DIFF_WRM::A_NAME, a::LIST_32},     {IDLE1_TEMP1_SP::A_NAME, a::LIST_33},
        {IDLE1_TEMP2_SP::A_NAME, a::LIST_34},  {IDLE1_TEMP_DIFF::A_NAME, a::LIST_35},
        {IDLE2_TEMP1_SP::A_NAME, a::LIST_36},  {IDLE2_TEMP2_SP::A_NAME, a::LIST_37},
        {IDLE2_TEMP_DIFF::A_NAME, a::LIST_38}, {IDLE3_TEMP1_SP::A_NAME, a::LIST_39},
        {IDLE3_TEMP2_SP::A_NAME, a::LIST_40},  {IDLE3_TEMP_DIFF::A_NAME, a::LIST_41},
        {HOT_RST_TIMER::A_NAME, HOT_RST_TIMER::IN}, {IR_RATE_COLD::A_NAME, IR_RATE_COLD::IN},
        {IR_RATE_WARM::A_NAME, IR_RATE_WARM::IN},   {IR_RATE_HOT::A_NAME, IR_RATE_HOT::IN},
    };
    for (const auto& [out, in] : copies) out.set(in.get());
}

}  // namespace CNFG_START

namespace TIMER {

// The timing stops once the turbine has been in the operating range for 10 s and is not cooling.
void startseq_timer_enabled() {
    blk::delay_timer(DLY_OFF::blk, *s::SPDC::A08_STEP::SFC_STEP.addr(), DLY_OFF::DLY_TIME.get(),
                     0.0f, ::blk::DT_R160);
    ENABLED::NAND.set(!(DLY_OFF::DELAY.get() && s::TURB_TIME::WARMSDTMR_P_LIM_1::ZMINUS1_B.get()));
    if (timing_enabled()) {
        namespace as = ::app::AUTO_START;
        put_finite(as::HOLD_TIMEX::MULTIPLY,
            s::AUTO_START::MUX_T_LEFT::A_MUX_HSS.get() * as::HOLD_TIMEX::IN_2.get());
    }
}

}  // namespace TIMER

namespace AUTOSTART {

// v = the idle where the sequence holds (0 none, 1..3); the remaining time of that idle's hold,
// negated once the reference has moved above that idle.
void startseq_hold_left() {
    const int32_t v = s::AUTOSTART::HOLD_RTIM::I_SW.get();
    NB_CV_A::OUT_1.set(blk::int_to_real_block(v));
    put_finite(ADD_1::ADD, NB_CV_A::OUT_1.get() + ADD_1::IN_2.get());
    blk::int_compare(CP_L1::EQ.addr(), CP_L1::GT.addr(), CP_L1::LT.addr(), v, CP_L1::IN_2.get());
    blk::int_compare(CP_L2::EQ.addr(), CP_L2::GT.addr(), CP_L2::LT.addr(), v, CP_L2::IN_2.get());
    blk::int_compare(CP_L3::EQ.addr(), CP_L3::GT.addr(), CP_L3::LT.addr(), v, CP_L3::IN_2.get());
    for (size_t k = 0; k < kUp.size(); ++k) {
        const int32_t a = kLevelEq[k].get() == 1 && !kAtOrBelow[k].get() ? 1 : 0;
        blk::action(*kUp[k], blk::Q_N, a, std::span<const int32_t>(), 0.0f, ::blk::DT_R160);
    }
    CV_A_TO_I::OUT_1.set(blk::real_to_int(ADD_1::ADD.get()));
    blk::mux(HLD_RTIM::A_MUX_N_1.addr(), CV_A_TO_I::OUT_1.get(),
             {0.0f, s::IFACE_OUT_SPEED::A02_TMR::A_NAME.get(),
              s::IFACE_OUT_SPEED::A04_TMR::A_NAME.get(), s::IFACE_OUT_SPEED::A06_TMR::A_NAME.get()});
    put_finite(NEG_TIME::NEGATE, blk::negate(HLD_RTIM::A_MUX_N_1.get()));
    OR_ANY_REV::OR.set(AND_UP1::B_ACTION.get() || AND_UP2::B_ACTION.get() ||
                       AND_UP3::B_ACTION.get());
    SW_RVTIME::A_SW.set(OR_ANY_REV::OR.get() ? NEG_TIME::NEGATE.get() : HLD_RTIM::A_MUX_N_1.get());
}

}  // namespace AUTOSTART

namespace RATE_TIME {

// Idle 3 hold by time: the cold and hot holds weighted by the cold fraction.
void startseq_idle3_by_time() {
    namespace tt = ::app::TURB_TIME;
    const float cold = s::TURB_TIME::COLD_TIMER::A_MAX.get();
    HHDLY_COLD::A_NAME.set(s::IFACE_IN_START::IDLE3_DLY_COLD::A_NAME.get());
    if (timing_enabled()) put_finite(MLT_HHDLY1::MULTIPLY, HHDLY_COLD::A_NAME.get() * cold);
    HH_DLY_HOT::A_NAME.set(s::IFACE_IN_START::IDLE3_DLY_HOT::A_NAME.get());
    put_finite(tt::HOT_TIMER::SUBTRACT, blk::subtract(tt::HOT_TIMER::IN_1.get(), cold));
    if (timing_enabled()) {
        put_finite(MLT_HHDLY2::MULTIPLY, tt::HOT_TIMER::SUBTRACT.get() * HH_DLY_HOT::A_NAME.get());
        put_finite(DLY_HH::ADD, MLT_HHDLY1::MULTIPLY.get() + MLT_HHDLY2::MULTIPLY.get());
    }
}

// Idle 3 hold in seconds; idle 2 hold by time and the idle 2 hold in force.
void startseq_idle2() {
    namespace tt = ::app::TURB_TIME;
    namespace tp = ::app::TURB_TEMP;
    namespace in = s::IFACE_IN_START;
    const float cold = s::TURB_TIME::COLD_TIMER::A_MAX.get();
    if (timing_enabled()) {
        put_finite(HH_DLY_SEC::MULTIPLY, DLY_HH_A_SW::A_SW.get() * HH_DLY_SEC::IN_2.get());
        IFACE_OUT_START::HH_DLY_SEC::A_NAME.set(HH_DLY_SEC::MULTIPLY.get());
        HIDLY_COLD::A_NAME.set(in::IDLE2_DLY_COLD::A_NAME.get());
        put_finite(MLT_H_DLY1::MULTIPLY, cold * HIDLY_COLD::A_NAME.get());
        HI_DLY_HOT::A_NAME.set(in::IDLE2_DLY_HOT::A_NAME.get());
        put_finite(MLT_H_DLY2::MULTIPLY, HI_DLY_HOT::A_NAME.get() * tt::HOT_TIMER::SUBTRACT.get());
        put_finite(DLY_HI::ADD, MLT_H_DLY1::MULTIPLY.get() + MLT_H_DLY2::MULTIPLY.get());
    } else {
        IFACE_OUT_START::HH_DLY_SEC::A_NAME.set(HH_DLY_SEC::MULTIPLY.get());
        HIDLY_COLD::A_NAME.set(in::IDLE2_DLY_COLD::A_NAME.get());
        HI_DLY_HOT::A_NAME.set(in::IDLE2_DLY_HOT::A_NAME.get());
    }
    blk::mux(tp::IDLE2_DLY::A_MUX_N_1.addr(), tp::SEL_HOT::I_SW.get(),
             {in::IDLE2_DLY_COLD::A_NAME.get(), in::IDLE2_DLY_WARM::A_NAME.get(),
              in::IDLE2_DLY_HOT::A_NAME.get()});
    tp::DLY_IDLE2::A_NAME.set(tp::IDLE2_DLY::A_MUX_N_1.get());
    DLY_HI_A_SW::A_SW.set(in::USE_TURB_TEMP::B_NAME.is1() ? tp::DLY_IDLE2::A_NAME.get()
                                                            : DLY_HI::ADD.get());
}

}  // namespace RATE_TIME

namespace TURB_TEMP {

void startseq_hot_warm() {
    namespace in = s::IFACE_IN_START;
    const float t1 = in::TEMP1::A_NAME.get();
    const float t2 = in::TEMP2::A_NAME.get();
    const float diff = in::TEMP_DIFF::ABSOLUTE.get();
    const bool t1_flt = in::TEMP1_FLT::B_NAME.get();
    const bool t2_flt = in::TEMP2_FLT::B_NAME.get();
    const bool both_flt = in::TEMP_1_2_FLT::OR.get();

    // Without a hot-start contact assigned the temperatures alone decide.
    USE_HOT_CONT::B_SW.set(s::BI_MUX::SEL_HOT_USED::B_NAME.get()
                               ? s::IFACE_IN_START::SEL_HOT_CONT::B_NAME.get() != 0
                               : true);
    const bool hot_1 = condition({HOT_1::A_COMPARE, HOT_1::A_EQUAL, HOT_1::HYSTER, HOT_1_FLT::B_SW,
                                  USE_HOT_1::B_SW},
                                 t1, in::TT1_HOT_SP::A_NAME.get(), t1_flt, USE_HOT_1::CTRL.is1());
    USE_T2::AND.set(in::USE_TT2::B_NAME.get() && USE_T2::IN_2.get());
    const bool hot_2 = condition({HOT_2::A_COMPARE, HOT_2::A_EQUAL, HOT_2::HYSTER, HOT_2_FLT::B_SW,
                                  USE_HOT_2::B_SW},
                                 t2, in::TT2_HOT_SP::A_NAME.get(), t2_flt, USE_T2::AND.is1());
    USE_DIFF::AND.set(in::USE_TT2::B_NAME.get() && in::USE_TT_DIFF::B_NAME.get() &&
                      USE_DIFF::IN_3.get());
    // The difference is small enough: its limit at or above the difference.
    const bool hot_d = condition({HOT_DIFF::A_COMPARE, HOT_DIFF::A_EQUAL, HOT_DIFF::HYSTER,
                                  HOT_1_2_FLT::B_SW, USE_HOT_DIFF::B_SW},
                                 in::TT_DIFF_HOT::A_NAME.get(), diff, both_flt, USE_DIFF::AND.is1());
    GO_HOT::AND.set(USE_HOT_CONT::B_SW.get() && hot_1 && hot_2 && hot_d);

    const bool warm_1 = condition({WARM_1::A_COMPARE, WARM_1::A_EQUAL, WARM_1::HYSTER,
                                   WARM_1_FLT::B_SW, USE_WARM_1::B_SW},
                                  t1, in::TT1_WARM_SP::A_NAME.get(), t1_flt,
                                  USE_WARM_1::CTRL.is1());
    const bool warm_2 = condition({WARM_2::A_COMPARE, WARM_2::A_EQUAL, WARM_2::HYSTER,
                                   WARM_2_FLT::B_SW, USE_WARM_2::B_SW},
                                  t2, in::TT2_WARM_SP::A_NAME.get(), t2_flt, USE_T2::AND.is1());
    const bool warm_d = condition({WARM_DIFF::A_COMPARE, WARM_DIFF::A_EQUAL, WARM_DIFF::HYSTER,
                                   WARM_1_2_FLT::B_SW, USE_WARM_DIFF::B_SW},
                                  in::TT_DIFF_WRM::A_NAME.get(), diff, both_flt,
                                  USE_DIFF::AND.is1());
    GO_WARM::AND.set(USE_HOT_CONT::B_SW.get() && warm_1 && warm_2 && warm_d &&
                     in::USE_WARM::B_NAME.get());

    // 1 cold, 2 warm, 3 hot; hot wins over warm.
    SEL_WARM::I_SW.set(GO_WARM::AND.get() ? 2 : 1);
    SEL_HOT::I_SW.set(GO_HOT::AND.get() ? 3 : SEL_WARM::I_SW.get());

    blk::mux(IDLE3_DLY::A_MUX_N_1.addr(), SEL_HOT::I_SW.get(),
             {in::IDLE3_DLY_COLD::A_NAME.get(), in::IDLE3_DLY_WARM::A_NAME.get(),
              in::IDLE3_DLY_HOT::A_NAME.get()});
    DLY_IDLE3::A_NAME.set(IDLE3_DLY::A_MUX_N_1.get());
    RATE_TIME::DLY_HH_A_SW::A_SW.set(in::USE_TURB_TEMP::B_NAME.is1()
                                         ? DLY_IDLE3::A_NAME.get()
                                         : RATE_TIME::DLY_HH::ADD.get());
}

}  // namespace TURB_TEMP

namespace START_TEMP {
namespace {

// One readiness condition of an idle; k is its entry in the sheet's tables (side * 3 + idle).
void side(size_t k, float in1, float in2, bool faulted, bool used) {
    condition(Cond{kIdleCmp[k], kIdleEq[k], kIdleHyster[k], kIdleFlt[k], kIdleUsed[k]}, in1, in2, faulted, used);
}

}  // namespace

void startseq_readiness() {
    namespace in = s::IFACE_IN_START;
    const float t1 = in::TEMP1::A_NAME.get();
    const float t2 = in::TEMP2::A_NAME.get();
    const float diff = in::TEMP_DIFF::ABSOLUTE.get();
    const bool t1_flt = in::TEMP1_FLT::B_NAME.get();
    const bool t2_flt = in::TEMP2_FLT::B_NAME.get();
    const bool both_flt = in::TEMP_1_2_FLT::OR.get();
    const bool use_start_temp = in::USE_START_TEMP::B_NAME.is1();

    // An override of a faulted temperature takes it, and the difference, out of the test.
    TEMP1_NO_OVRD::NOT.set(!in::TEMP1_FLT_OVRD::B_NAME.get());
    TEMP2_NO_OVRD::NOT.set(!in::TEMP2_FLT_OVRD::B_NAME.get());
    USE_T2::AND.set(in::USE_ST2::B_NAME.get() && TEMP2_NO_OVRD::NOT.get());
    USE_DIFF::AND.set(in::USE_ST2::B_NAME.get() && in::USE_ST_DIFF::B_NAME.get() &&
                      TEMP1_NO_OVRD::NOT.get() && TEMP2_NO_OVRD::NOT.get());

    for (size_t i = 0; i < kIdleReady.size(); ++i) {
        side(i, t1, kIdleSp[i].get(), t1_flt, TEMP1_NO_OVRD::NOT.is1());
        side(3 + i, t2, kIdleSp[3 + i].get(), t2_flt, USE_T2::AND.is1());
        side(6 + i, kIdleSp[6 + i].get(), diff, both_flt, USE_DIFF::AND.is1());
        kIdleReady[i].set(kIdleUsed[i].get() && kIdleUsed[3 + i].get() && kIdleUsed[6 + i].get());
        kIdleReadyUsed[i].set(use_start_temp ? kIdleReady[i].get() : true);
    }

    // Fault-override alarms, while start temperatures are used and no shutdown is active.
    const bool no_sd = s::IFACE_IN_START::NOT_SD::B_NAME.get();
    TEMP1_FLT_OVRD_ALM::AND.set(in::TEMP1_FLT_OVRD::B_NAME.get() && use_start_temp && no_sd);
    TEMP2_FLT_OVRD_ALM::AND.set(in::TEMP2_FLT_OVRD::B_NAME.get() && use_start_temp && no_sd);
    blk::one_shot(TEMP1_FLT_OVRD_OS::blk, *TEMP1_FLT_OVRD_ALM::AND.addr(),
                  TEMP1_FLT_OVRD_OS::DLY_TIME.get(), 0, ::blk::DT_R160);
    blk::one_shot(TEMP2_FLT_OVRD_OS::blk, *TEMP2_FLT_OVRD_ALM::AND.addr(),
                  TEMP2_FLT_OVRD_OS::DLY_TIME.get(), 0, ::blk::DT_R160);
}

}  // namespace START_TEMP

namespace TURB_TIME {

// After a power-up the stand-still time reads 200 hours: the first start is timed as cold.
void startseq_minutes_init() {
    MINUTES::st::S.set(kTempMinutesMax);
    MINUTES::RAMP.set(kTempMinutesMax);
}

// Minutes since shutdown: counted up to 12000 (200 hours) while a shutdown is active, back to 0
// once the run command has stood for 0.5 s.
void startseq_since_shutdown() {
    const int32_t run = s::START::RUN_CMD::LATCH_R.get();
    blk::delay_timer(RST_DLY::blk, run, RST_DLY::DLY_TIME.get(), 0.0f, ::blk::DT_R160);
    if (timing_enabled()) {
        const int32_t back = RST_DLY::DELAY.get();
        const int32_t count = back == 0 && s::IFACE_IN_START::ANY_SD::B_NAME.get() ? 1 : 0;
        const int32_t sel[2] = {back, count};
        const float pos[2] = {0.0f, kTempMinutesMax};
        const float rate[2] = {kTempMinutesMax, kTempMinutesRate};
        blk::ramp(MINUTES::blk, sel, pos, sel, rate, 0.0f, ::blk::DT_R160);
        put_finite(COUNT_HRS::DIVIDE, blk::divide(MINUTES::RAMP.get(), COUNT_HRS::IN_2.get()));
        float* const out[1] = {SAMPLE::OUT_1.addr()};
        const float in[1] = {COUNT_HRS::DIVIDE.get()};
        blk::sample_hold<float>(out, in, run, SAMPLE::st::PREV_TRIG.addr());
    } else {
        MINUTES::RAMP.set(kTempMinutesMax);
    }
    TRIP_TIME::A_SW.set(run != 0 ? SAMPLE::OUT_1.get() : COUNT_HRS::DIVIDE.get());
    S_AUTOSTRT::S7::A_NAME.set(TRIP_TIME::A_SW.get());
    HOT_START::B_NAME.set(s::TURB_TIME::RST_COUNT::DELAY.get());
}

}  // namespace TURB_TIME

namespace S_AUTOSTRT {

void startseq_summary() {
    namespace rt = s::RATE_TIME;
    S1::A_NAME.set(rt::DLY_LOW_A_SW::A_SW.get());
    S2::A_NAME.set(rt::RTE_LOW_A_SW::A_SW.get());
    S3::A_NAME.set(RATE_TIME::DLY_HI_A_SW::A_SW.get());
    S4::A_NAME.set(rt::RTE_HI_A_SW::A_SW.get());
    S5::A_NAME.set(RATE_TIME::DLY_HH_A_SW::A_SW.get());
    S6::A_NAME.set(rt::RTE_HH_A_SW::A_SW.get());
}

}  // namespace S_AUTOSTRT

namespace AUTO_START {

// The hold time left at the idle where the sequence holds or waits; none: the R160 value (0, or
// negative once the reference has left the idle upward). In the halted step the idle is kept.
void startseq_hold_select() {
    namespace r = ::app::rd::R80;
    const int32_t flags[3] = {r::RATE_TIME::A02_STEP_OR::OR.get(),
                              r::RATE_TIME::A04_STEP_OR::OR.get(),
                              r::RATE_TIME::A06_STEP_OR::OR.get()};
    const float left[3] = {r::IFACE_OUT_SPEED::A02_TMR::A_NAME.get(),
                           r::IFACE_OUT_SPEED::A04_TMR::A_NAME.get(),
                           r::IFACE_OUT_SPEED::A06_TMR::A_NAME.get()};
    blk::priority_select<float>(MUX_T_LEFT::A_MUX_HSS.addr(), MUX_T_LEFT::INT_SEL.addr(), flags,
                                left, r::AUTOSTART::SW_RVTIME::A_SW.get(),
                                r::TIMER::ENABLED::NAND.get());
    if (!r::SPDC::A02ASTEP::SFC_STEP.get())
        AUTOSTART::HOLD_RTIM::I_SW.set(MUX_T_LEFT::INT_SEL.get());
}

}  // namespace AUTO_START
}  // namespace app
