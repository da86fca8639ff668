// Start temperature estimated from time (R160 chunks 101 and 102), the time left until the
// turbine counts as cold (chunk 145) and the start rates by coldness or measured temperature
// (chunk 162).
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/IFACE_OUT_START.h"
#include "appgen/sheets/RATE_TIME.h"
#include "appgen/sheets/SPDC.h"
#include "appgen/sheets/TURB_TEMP.h"
#include "appgen/sheets/TURB_TIME.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace {

// Pass time in seconds handed to the timers, pulses and the ramp below; it must equal the real
// period of the 160 ms group, or the hot-hold, heating and cooling times all stretch or shrink in
// proportion.
constexpr float kStDt = 0.16f;
constexpr float kStCold = 100.0f;           // ramp value of a cold turbine
// 100 % over 60 s: divided by a heating time in minutes it gives the ramp rate. For 10 minutes
// that is 0.166667 % per second, so 100 to 0 takes 600 s.
constexpr float kStHeatRate = 1.66667f;     // % per second per minute of HOT_RST_TIMER
// 100 % over 3600 s: divided by the cooling hours it gives the ramp rate, for example 0.0027777 %
// per second for 10 hours.
constexpr float kStCoolRate = 0.027777f;    // % per second per hour of cooling time
constexpr float kStMinCoolHours = 0.001f;

}  // namespace

namespace app::TURB_TIME {

namespace r = rd::R160;

// Start-up: the turbine is taken as cold.
void starttemp_init() {
    // The ramp's stored state and its output are set together so that they agree before the first
    // pass. After a restart of the control even a hot turbine therefore begins at 100.
    WARMSDTMR::st::S.set(kStCold);
    WARMSDTMR::RAMP.set(kStCold);
}

// Heating while running at or above the hot-reset level, cooling after a shutdown until the
// next start; the hot-hold time applies only to a turbine that was fully hot.
void starttemp_conditions() {
    const bool timing = r::TIMER::ENABLED::NAND.get();
    blk::real_compare(COMP_MNGOV::A_COMPARE.addr(), COMP_MNGOV::A_EQUAL.addr(), r::MPU::TURB_SPD::A_NAME.get(),
                      r::CNFG_SETPT::MIN_GOV::A_NAME.get(), 0.0f);
    RESET_COLD::OR.set(r::SPDC::A08_STEP::SFC_STEP.get() || RESET_COLD::IN_2.get());
    app::IFACE_IN_SPEED::HOT_RST_LEVEL::A_NAME.set(r::CNFG_START::HOT_RST_LEVEL::A_NAME.get());
    blk::real_compare(COMP_RST::A_COMPARE.addr(), COMP_RST::A_EQUAL.addr(),
                      r::IFACE_OUT_SPEED::SPEED_REF::A_NAME.get(),
                      app::IFACE_IN_SPEED::HOT_RST_LEVEL::A_NAME.get(), 0.0f);
    // Heating needs three conditions at once: turbine speed against minimum governor, the A08 step
    // or its substitute input, and the speed reference against the hot-reset level.
    AT_RST_SPD::AND.set(COMP_MNGOV::A_COMPARE.get() && RESET_COLD::OR.get() && COMP_RST::A_COMPARE.get());

    SD_OR_RST::OR.set(r::IFACE_IN_START::ANY_SD::B_NAME.get() || r::SPDC::A00_STEP::SFC_STEP.get());
    // A shutdown or step A00 starts the cooling period and the start pulse ends it. While timing
    // is off the latch is not evaluated and keeps its last state.
    if (timing) blk::set_latch(TMR_STRT::LATCH.addr(), SD_OR_RST::OR.raw(), r::START::PULSE::ONE_SHOT.raw());
    COUNT_UP::AND.set(TMR_STRT::LATCH.get() && r::MPU::SPD_LT_IDL::NOT.get());

    // Heating begins only after the condition has lasted DLY_TIME. This delay is skipped while
    // timing is off, so its output stays as it was, whereas RAMP_COLD below is evaluated on every
    // pass.
    if (timing) blk::delay_timer(RST_COUNT::blk, AT_RST_SPD::AND.raw(), RST_COUNT::DLY_TIME.get(), 0.0f, kStDt);
    const float hot_hours = r::CNFG_START::HOT_START_HOURS::A_NAME.get();
    SECONDS_HOT::MULTIPLY.set(hot_hours * 3600.0f);
    // With the was-hot flag set, cooling waits out the whole hold time, 7200 s for 2 hours. A
    // partly warm turbine gets a delay of 0 and starts to cool without a hold.
    USE_HOT_TIME::A_SW.set(WARMSDTMR_P_LIM_1::ZMINUS1_B.get() ? SECONDS_HOT::MULTIPLY.get() : 0.0f);
    blk::delay_timer(RAMP_COLD::blk, COUNT_UP::AND.raw(), USE_HOT_TIME::A_SW.get(), 0.0f, kStDt);

    // Minutes of running above the reset level that make the turbine hot again.
    HOT_RST_TIMER::A_NAME.set(r::CNFG_START::HOT_RST_TIMER::A_NAME.get());
    HOT::DIVIDE.set(blk::divide(kStHeatRate, HOT_RST_TIMER::A_NAME.get()));
    SUB_HOT::SUBTRACT.set(r::CNFG_START::COLD_START_HOURS::A_NAME.get() - hot_hours);
    // Cooling time is the cold hours less the hot hours, as the hold is already spent before the
    // ramp moves. If both are 2, the floor of 0.001 h keeps the divisor above zero and gives
    // 27.777 % per second, so the ramp needs about 3.6 s.
    MS_DV::A_MAX.set(SUB_HOT::SUBTRACT.get() > kStMinCoolHours ? SUB_HOT::SUBTRACT.get() : kStMinCoolHours);
    COLD_TIME::DIVIDE.set(blk::divide(kStCoolRate, MS_DV::A_MAX.get()));
}

// The warm-down ramp (0 hot, 100 cold) and the coldness used: the ramp, cold when the estimate
// is not in use, or the operator's hot/cold selection.
void starttemp_ramp() {
    const int32_t heating = RST_COUNT::DELAY.raw();
    // Selectors and values pair by position: heating drives the ramp to 0, an expired hold drives
    // it to 100. Heating also selects the HOT rate; otherwise the cooling rate passed separately
    // applies.
    const int32_t psel[] = {heating, RAMP_COLD::DELAY.raw()};
    const float psp[] = {0.0f, kStCold};
    const int32_t rsel[] = {heating};
    const float rsp[] = {HOT::DIVIDE.get()};
    blk::ramp(WARMSDTMR::blk, psel, psp, rsel, rsp, COLD_TIME::DIVIDE.get(), kStDt);

    const bool manual = r::BI_MUX::SEL_HOT_USED::B_NAME.get();
    IR_OR_AUTO_HOTCOLD::OR.set(IR_HOTCOLD::AND.get() || r::CNFG_START::AUTO_SEQ::B_NAME.get() || manual);
    // With none of the three uses active the start is treated as fully cold, whatever the ramp
    // says. The ramp itself keeps running, so its estimate is current when a use is switched on.
    IR_USE_HOTCOLD::A_SW.set(IR_OR_AUTO_HOTCOLD::OR.get() ? WARMSDTMR::RAMP.get() : kStCold);

    // Hot and cold by contact, command or Modbus, each a one-pass pulse; cold wins.
    SEL_COLD_CONT::NOT.set(!r::IFACE_IN_START::SEL_HOT_CONT::B_NAME.get());
    struct Pulse {
        const blk::ActionBlock& b;
        int32_t in;
    };
    // One contact serves both directions, through its inverse: closing it requests hot and opening
    // it requests cold.
    const Pulse pulses[] = {{PLS_HOT_CONT::blk, r::IFACE_IN_START::SEL_HOT_CONT::B_NAME.raw()},
                            {PLS_HOT_CMD::blk, r::IFACE_IN_START::SEL_HOT::B_NAME.raw()},
                            {PLS_HOT_MB::blk, r::MOD_BW::BW_CMD::SEL_92.raw()},
                            {PLS_COLD_CONT::blk, SEL_COLD_CONT::NOT.raw()},
                            {PLS_COLD_CMD::blk, r::IFACE_IN_START::SEL_COLD::B_NAME.raw()},
                            {PLS_COLD_MB::blk, r::MOD_BW::BW_CMD::SEL_93.raw()}};
    // Every block runs on each pass, including those with idle inputs, because each has to see its
    // input fall before it can pulse again.
    for (const Pulse& p : pulses) blk::action(p.b, blk::Q_P, p.in, {}, 0.0f, kStDt);
    OR_HOT::OR.set(PLS_HOT_CONT::B_ACTION.get() || PLS_HOT_CMD::B_ACTION.get() || PLS_HOT_MB::B_ACTION.get());
    OR_COLD::OR.set(PLS_COLD_CONT::B_ACTION.get() || PLS_COLD_CMD::B_ACTION.get() || PLS_COLD_MB::B_ACTION.get());
    blk::reset_latch(SEL_HOT::LATCH_R.addr(), OR_HOT::OR.raw(), OR_COLD::OR.raw());
    BI_HOT::A_SW.set(SEL_HOT::LATCH_R.get() ? 0.0f : kStCold);

    SW_HOTCOLD::A_SW.set(manual ? BI_HOT::A_SW.get() : IR_USE_HOTCOLD::A_SW.get());
    // Turns percent into the weight of the cold rates, 40 becoming 0.4; the next line keeps it
    // from going negative.
    DIV_TIMER::DIVIDE.set(blk::divide(SW_HOTCOLD::A_SW.get(), 100.0f));
    COLD_TIMER::A_MAX.set(DIV_TIMER::DIVIDE.get() > 0.0f ? DIV_TIMER::DIVIDE.get() : 0.0f);
}

// Seconds left of the hot-hold time and until cold, for the start display.
void starttemp_remaining() {
    // Uses the hold, cooling time and count flag from starttemp_conditions and the ramp from
    // starttemp_ramp, so it belongs after both.
    const bool was_hot = WARMSDTMR_P_LIM_1::ZMINUS1_B.get();
    SECONDS_WARM::MULTIPLY.set(MS_DV::A_MAX.get() * 3600.0f);
    TOTAL_SECONDS::ADD.set(SECONDS_WARM::MULTIPLY.get() + SECONDS_HOT::MULTIPLY.get());
    HOT_ACTIVE::AND.set(was_hot && COUNT_UP::AND.get());
    HOT_REM::OUT_1.set(blk::int_to_real_block(RAMP_COLD::R_TIME.get()));
    // The timer's remaining time counts only while the hold is running; before that the full hold
    // time is shown.
    HOT_ACTIVE_SW::A_SW.set(HOT_ACTIVE::AND.get() ? HOT_REM::OUT_1.get() : SECONDS_HOT::MULTIPLY.get());
    HOT_SEC_REM::A_SW.set(was_hot ? HOT_ACTIVE_SW::A_SW.get() : 0.0f);
    HOT_ELAP::SUBTRACT.set(SECONDS_HOT::MULTIPLY.get() - HOT_SEC_REM::A_SW.get());
    WARM_ELAP::MULTIPLY.set(WARMSDTMR::RAMP.get() * 0.01f * SECONDS_WARM::MULTIPLY.get());
    TOTAL_ELAP::ADD.set(WARM_ELAP::MULTIPLY.get() + HOT_ELAP::SUBTRACT.get());
    // With a 2 h hold, 10 h of cooling and the ramp at 40 after the hold, the total is 43200 s,
    // elapsed is 7200 + 14400 = 21600 s, and 21600 s remain.
    COLD_SEC_REM::SUBTRACT.set(TOTAL_SECONDS::ADD.get() - TOTAL_ELAP::ADD.get());
    app::IFACE_OUT_START::COLD_TIME_REMAINING::A_NAME.set(COLD_SEC_REM::SUBTRACT.get());
    app::IFACE_OUT_START::HOT_TIME_REMAINING::A_NAME.set(HOT_SEC_REM::A_SW.get());
}

}  // namespace app::TURB_TIME

namespace app::RATE_TIME {

namespace r = rd::R160;

// Interpolated rates (held while the timing is stopped) or the rates of the measured
// temperature's cold, warm or hot selection (held for a selection outside 1..3).
void starttemp_rates() {
    namespace in = r::IFACE_IN_START;
    namespace tt = app::TURB_TEMP;
    HH_MIN_HOT::A_NAME.set(in::RATE_RATED_HOT::A_NAME.get());
    HH_MN_COLD::A_NAME.set(in::RATE_RATED_COLD::A_NAME.get());
    HI_MIN_HOT::A_NAME.set(in::RATE_IDLE3_HOT::A_NAME.get());
    HI_MN_COLD::A_NAME.set(in::RATE_IDLE3_COLD::A_NAME.get());
    IR_MIN_HOT::A_NAME.set(in::IR_RATE_HOT::A_NAME.get());
    IR_MN_COLD::A_NAME.set(in::IR_RATE_COLD::A_NAME.get());
    LO_HI_HOT::A_NAME.set(in::RATE_IDLE2_HOT::A_NAME.get());
    LO_HI_COLD::A_NAME.set(in::RATE_IDLE2_COLD::A_NAME.get());
    if (r::TIMER::ENABLED::NAND.get()) {
        const float cold = r::TURB_TIME::COLD_TIMER::A_MAX.get();
        const float hot = r::TURB_TIME::HOT_TIMER::SUBTRACT.get();
        // The signal handles are held by value, so setting them through a const Blend still writes
        // the signals themselves.
        struct Blend {
            RealIn cold_rate, hot_rate;
            Real mcold, mhot, out;
        };
        const Blend blends[] = {
            {HH_MN_COLD::A_NAME, HH_MIN_HOT::A_NAME, MLT_HHRTE1::MULTIPLY, MLT_HHRTE2::MULTIPLY, RTE_HH::ADD},
            {HI_MN_COLD::A_NAME, HI_MIN_HOT::A_NAME, MLT_H_RTE1::MULTIPLY, MLT_H_RTE2::MULTIPLY, RTE_HI::ADD},
            {IR_MN_COLD::A_NAME, IR_MIN_HOT::A_NAME, MLT_IRRTE1::MULTIPLY, MLT_IRRTE2::MULTIPLY, RTE_IR::ADD},
            {LO_HI_COLD::A_NAME, LO_HI_HOT::A_NAME, MLT_L_RTE1::MULTIPLY, MLT_L_RTE2::MULTIPLY, RTE_LOW::ADD},
        };
        for (const Blend& b : blends) {
            // A cold rate of 10 and a hot rate of 30 with weights 0.4 and 0.6 give 4 + 18 = 22.
            // Nothing here normalises the weights, so they must add up to 1.
            b.mcold.set(b.cold_rate.get() * cold);
            b.mhot.set(b.hot_rate.get() * hot);
            b.out.set(b.mcold.get() + b.mhot.get());
        }
    }
    // Selection 1 is cold, 2 warm and 3 hot; the four lists below must keep that order.
    const int32_t sel = r::TURB_TEMP::SEL_HOT::I_SW.get();
    blk::mux(tt::RATED_RTE::A_MUX_N_1.addr(), sel,
             {in::RATE_RATED_COLD::A_NAME.get(), in::RATE_RATED_WARM::A_NAME.get(), in::RATE_RATED_HOT::A_NAME.get()});
    blk::mux(tt::IDLE3_RTE::A_MUX_N_1.addr(), sel,
             {in::RATE_IDLE3_COLD::A_NAME.get(), in::RATE_IDLE3_WARM::A_NAME.get(), in::RATE_IDLE3_HOT::A_NAME.get()});
    blk::mux(tt::IR_RTE::A_MUX_N_1.addr(), sel,
             {in::IR_RATE_COLD::A_NAME.get(), in::IR_RATE_WARM::A_NAME.get(), in::IR_RATE_HOT::A_NAME.get()});
    blk::mux(tt::IDLE2_RTE::A_MUX_N_1.addr(), sel,
             {in::RATE_IDLE2_COLD::A_NAME.get(), in::RATE_IDLE2_WARM::A_NAME.get(), in::RATE_IDLE2_HOT::A_NAME.get()});
    tt::RTE_RATED::A_NAME.set(tt::RATED_RTE::A_MUX_N_1.get());
    tt::RTE_IDLE3::A_NAME.set(tt::IDLE3_RTE::A_MUX_N_1.get());
    tt::RTE_IR::A_NAME.set(tt::IR_RTE::A_MUX_N_1.get());
    tt::RTE_IDLE2::A_NAME.set(tt::IDLE2_RTE::A_MUX_N_1.get());

    // Both sets of rates are prepared before this choice, so a change of source takes effect in
    // the same pass.
    const bool measured = r::IFACE_IN_START::USE_TURB_TEMP::B_NAME.get();
    RTE_HH_A_SW::A_SW.set(measured ? tt::RTE_RATED::A_NAME.get() : RTE_HH::ADD.get());
    RTE_HI_A_SW::A_SW.set(measured ? tt::RTE_IDLE3::A_NAME.get() : RTE_HI::ADD.get());
    RTE_IR_A_SW::A_SW.set(measured ? tt::RTE_IR::A_NAME.get() : RTE_IR::ADD.get());
    RTE_LOW_A_SW::A_SW.set(measured ? tt::RTE_IDLE2::A_NAME.get() : RTE_LOW::ADD.get());
    app::SPDC::RT_TO_MIN::A_NAME.set(r::CNFG_START::RATE_MIN_SPD::A_NAME.get());
    // Without an idle sequence the rate to minimum speed replaces the rated rate, even when that
    // came from measured temperature.
    NO_IDLE::A_SW.set(r::SPDC::NO_IDLE::AND.get() ? app::SPDC::RT_TO_MIN::A_NAME.get() : RTE_HH_A_SW::A_SW.get());
}

}  // namespace app::RATE_TIME
