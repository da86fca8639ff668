// Critical-speed dwell times (R160 chunks 106 and 107) and the overspeed-test trip setpoint
// (chunk 162).
#include <array>

#include "appgen/sheets/CNFG_SETPT.h"
#include "appgen/sheets/CRIT_SPD.h"
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/IFACE_IN_START.h"
#include "appgen/sheets/OSPD.h"
#include "appgen/sheets/START.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace {

constexpr float kAtMinGovDelay = 10.0f;   // s the setpoint stays at minimum governor
constexpr float kMinDwell = 15.0f;        // s: no band allows less
constexpr float kStuckPulse = 0.32f;      // s
constexpr float kTestEnablePulse = 0.5f;  // s
constexpr float kReducedHold = 2.0f;      // s the reduced setpoint stays after the speed comes closer

}  // namespace

namespace app::CRIT_SPD {

namespace r = rd::R160;

// The common factors, band 1's allowed time and delay and band 2's allowed time. The divisor is
// larger while the unit stops or is forced through a band, and for as long after as the largest
// remaining band time of the previous pass.
void critspd_band1() {
    const float sp = r::IFACE_IN_START::Z_SETPOINT::A_NAME.get();
    START::MIN_GOV_1::SUBTRACT.set(r::CNFG_SETPT::MIN_GOV::A_NAME.get() - 1.0f);
    blk::real_compare(START::SP_MINGOV::A_COMPARE.addr(), START::SP_MINGOV::A_EQUAL.addr(),
                      START::MIN_GOV_1::SUBTRACT.get(), sp, START::SP_MINGOV::HYSTER.get());
    START::SP_MIN_NOT::NOT.set(blk::not_gate(START::SP_MINGOV::A_COMPARE.raw()) != 0);
    blk::delay_timer(AT_MIN_GOV::blk, START::SP_MIN_NOT::NOT.raw(), kAtMinGovDelay, 0.0f, blk::DT_R160);

    IDLE_STOP::OR.set(blk::or_gate({r::SPDC::Z01_STEP::SFC_STEP.raw(), r::SPDC::A11_STEP::SFC_STEP.raw(),
                                    r::SPDC::L_CRIT_FRC::AND.raw()}) != 0);
    blk::delay_timer(SWITCHTIME::blk, IDLE_STOP::OR.raw(), 0.0f, MAXTIMEZ::ZMINUS1.get(), blk::DT_R160);
    MAX_TIMEX::A_SW.set(blk::select2(SWITCHTIME::DELAY.raw(), MAX_TIMEX::NO.get(), MAX_TIMEX::NC.get()));
    CRITRATEX3::DIVIDE.set(blk::divide(r::CNFG_SETPT::CRIT_SPD_RATE::A_NAME.get(), MAX_TIMEX::A_SW.get()));
    RST_STRT::AND.set(blk::and_gate({AT_MIN_GOV::DELAY.raw(), r::START::RUN_CMD::LATCH_R.raw()}) != 0);

    SET_HIGH1_SUB::SUBTRACT.set(r::IFACE_IN_START::SET_HIGH1::A_NAME.get() - SET_HIGH1_SUB::IN_2.get());
    MAX_MIN_1::SUBTRACT.set(SET_HIGH1_SUB::SUBTRACT.get() - r::IFACE_IN_START::SET_LOW1::A_NAME.get());
    MAXTIME1::DIVIDE.set(blk::divide(MAX_MIN_1::SUBTRACT.get(), CRITRATEX3::DIVIDE.get()));
    MINTIME1::A_MAX.set(blk::max_of({MAXTIME1::DIVIDE.get(), kMinDwell}));
    MAXTIME_1::A_SW.set(blk::select2(RST_STRT::AND.raw(), MAXTIME_1::NO.get(), MINTIME1::A_MAX.get()));
    blk::delay_timer(CRIT_DLY1::blk, r::CRIT_SPD::CRIT_PROB1::AND.raw(), MAXTIME_1::A_SW.get(), 0.0f,
                     blk::DT_R160);

    SET_HIGH2_SUB::SUBTRACT.set(r::IFACE_IN_START::SET_HIGH2::A_NAME.get() - SET_HIGH2_SUB::IN_2.get());
    MAX_MIN_2::SUBTRACT.set(SET_HIGH2_SUB::SUBTRACT.get() - r::IFACE_IN_START::SET_LOW2::A_NAME.get());
    MAXTIME_2::DIVIDE.set(blk::divide(MAX_MIN_2::SUBTRACT.get(), CRITRATEX3::DIVIDE.get()));
    MINTIME2::A_MAX.set(blk::max_of({MAXTIME_2::DIVIDE.get(), kMinDwell}));
}

// Bands 2 and 3, the request to force the speed reference to minimum when any band's time runs
// out (not in the stopped steps), and the remaining times for the display and the next pass.
void critspd_bands23() {
    MAX_TIME_2::A_SW.set(blk::select2(RST_STRT::AND.raw(), MAX_TIME_2::NO.get(), MINTIME2::A_MAX.get()));
    blk::delay_timer(CRIT_DLY2::blk, r::CRIT_SPD::CRIT_PROB2::AND.raw(), MAX_TIME_2::A_SW.get(), 0.0f,
                     blk::DT_R160);

    SET_HIGH3_SUB::SUBTRACT.set(r::IFACE_IN_START::SET_HIGH3::A_NAME.get() - SET_HIGH3_SUB::IN_2.get());
    MAX_MIN_3::SUBTRACT.set(SET_HIGH3_SUB::SUBTRACT.get() - r::IFACE_IN_START::SET_LOW3::A_NAME.get());
    MAXTIME_3::DIVIDE.set(blk::divide(MAX_MIN_3::SUBTRACT.get(), CRITRATEX3::DIVIDE.get()));
    MINTIME3::A_MAX.set(blk::max_of({MAXTIME_3::DIVIDE.get(), kMinDwell}));
    MAX_TIME_3::A_SW.set(blk::select2(RST_STRT::AND.raw(), MAX_TIME_3::NO.get(), MINTIME3::A_MAX.get()));
    blk::delay_timer(CRIT_DLY3::blk, r::CRIT_SPD::CRIT_PROB3::AND.raw(), MAX_TIME_3::A_SW.get(), 0.0f,
                     blk::DT_R160);

    IN_CRIT::OR.set(blk::or_gate({CRIT_DLY1::DELAY.raw(), CRIT_DLY2::DELAY.raw(), CRIT_DLY3::DELAY.raw()}) != 0);
    blk::one_shot(SH_STUCK::blk, IN_CRIT::OR.raw(), kStuckPulse, 0, blk::DT_R160);
    const int32_t stopped = blk::or_gate({r::SPDC::Z00_STEP::SFC_STEP.raw(), r::SPDC::A00_STEP::SFC_STEP.raw()});
    const int32_t force = blk::and_gate({SH_STUCK::ONE_SHOT.raw(), blk::not_gate(stopped)});
    blk::action(FRC_TOMIN::blk, blk::Q_N, force, {}, 0.0f, blk::DT_R160);

    RTIME::OUT_1.set(static_cast<float>(CRIT_DLY1::R_TIME.get()));
    RTIME::OUT_2.set(static_cast<float>(CRIT_DLY2::R_TIME.get()));
    RTIME::OUT_3.set(static_cast<float>(CRIT_DLY3::R_TIME.get()));
    R_TIMEMAX23::A_MAX.set(blk::max_of({RTIME::OUT_2.get(), RTIME::OUT_3.get()}));
    R_TIMEMAX::A_MAX.set(blk::max_of({RTIME::OUT_1.get(), R_TIMEMAX23::A_MAX.get()}));
}

}  // namespace app::CRIT_SPD

namespace app::OSPD {

namespace r = rd::R160;

// The test enables' pulses; the reduced trip setpoint while the test at reduced speed is asked
// for and the speed is at least HYSTER below it (and 2 s after it comes closer); the lower of
// the two setpoints, so the reduced one never raises the trip; the speed-hold reset.
void ospdtest_setpoint() {
    blk::one_shot(ENABLE_EXT_OST_OS::blk, ENABLE_EXT_OST::B_NAME.raw(), kTestEnablePulse, 0, blk::DT_R160);
    ENABLE_INT_OST::B_NAME.set(r::IFACE_IN_SPEED::ENABLE_INT_OST::B_NAME.get());
    blk::one_shot(ENABLE_INT_OST_OS::blk, ENABLE_INT_OST::B_NAME.raw(), kTestEnablePulse, 0, blk::DT_R160);

    const float reduced = r::CNFG_SETPT::REDUC_OSPD_SP::A_NAME.get();
    blk::real_compare(SPDBELOTRIP::A_COMPARE.addr(), SPDBELOTRIP::A_EQUAL.addr(), reduced,
                      r::IFACE_IN_SPEED::SPEED::A_NAME.get(), SPDBELOTRIP::HYSTER.get());
    blk::delay_timer(ENA_DELAY::blk, SPDBELOTRIP::A_COMPARE.raw(), 0.0f, kReducedHold, blk::DT_R160);
    REDUC_OSPD::OR.set(
        blk::or_gate({r::CNFG_SETPT::USE_REDUC_OSPD::B_NAME.raw(), r::BI_MUX::REDUC_OSPD::B_NAME.raw()}) != 0);
    ENA_REDUCTEST::AND.set(blk::and_gate({REDUC_OSPD::OR.raw(), ENA_DELAY::DELAY.raw()}) != 0);
    NOT_REDUCED::NOT.set(blk::not_gate(REDUC_OSPD::OR.raw()) != 0);
    const float trip = r::CNFG_SETPT::OSPD_TRIP::A_NAME.get();
    SP_MIN::A_MIN.set(blk::min_of({trip, reduced}));
    OSPD_SP::A_SW.set(blk::select2(ENA_REDUCTEST::AND.raw(), SP_MIN::A_MIN.get(), trip));
    RST_HOLD::OR.set(blk::or_gate({r::IFACE_IN_SPEED::RESET_HOLD::B_NAME.raw(), r::RESET::PWR_UP_RST::ONE_SHOT.raw()}) !=
                     0);
}

}  // namespace app::OSPD
