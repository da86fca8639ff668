// Start of R10 chunk 4: the ratio-limiter transfer delay, the power-up pulses, the power-up,
// configuration-error, I/O-lock and overspeed shutdowns, and the overspeed level on the turbine
// speed. Later R10 chunks read these shutdowns; values of slower groups are their copies from
// this R10 frame's start.
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/MPU.h"
#include "appgen/sheets/OSPD.h"
#include "appgen/sheets/RATIO_XFER.h"
#include "appgen/sheets/SD_LOGIC.h"
#include "appgen/sheets/SHUTDOWNS.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app {
namespace {

constexpr float kPowerUpInhibit_s = 0.5f;   // PU_OVRD01: the first half second after the pools start

// A shutdown event without delay: raised while its condition holds and no inhibit does, kept
// until the global reset comes while the condition is gone or inhibited.
void shutdown_event(const blk::AlarmEventBlock& b, bool cond, bool inhibit) {
    blk::alarm_event(b, cond ? 1 : 0, inhibit ? 1 : 0, 0.0f, rd::R10::RESET::RESET::B_NAME.get() ? 1 : 0, ::blk::DT_R10);
}

}  // namespace

void RATIO_XFER::aispeed_ratio_delay() {
    RATIO_REQ::AND.set(rd::R10::RATIO_ENBL::RATIO_LIM_ACTIVE::AND.get() &&
                       rd::R10::RATIO_XFER::LP_RL_CNTRL_Z::ZMINUS1_B.get());
    LP_CNTL_DLY::A_SW.set(rd::R10::IFACE_OUT_RATIO::ANY_ADM_TURB::B_NAME.get() ? LP_CNTL_DLY::NO.get()
                                                                            : LP_CNTL_DLY::NC.get());
    // The delay is re-read every pass; once the output is on, the timer stays at the delay.
    blk::delay_timer(LP_LIM_ON_DLY::blk, RATIO_REQ::AND.raw(), LP_CNTL_DLY::A_SW.get(), 0.0f, ::blk::DT_R10);
}

// The two power-up pulses run once from the first R10 pass (input always 1; the one-shot parks
// its timer at the end and never fires again). SD_01 can therefore only rise between the end of
// PU_OVRD01 and the end of PWR_UP_SD.
void SHUTDOWNS::aispeed_power_up() {
    blk::one_shot(PU_OVRD01::blk, 1, kPowerUpInhibit_s, 0, ::blk::DT_R10);
    PWRUP1::OR.set(PU_OVRD01::ONE_SHOT.get() || PWRUP1::IN_2.get());
    blk::one_shot(SD_LOGIC::PWR_UP_SD::blk, 1, SD_LOGIC::PWR_UP_SD::DLY_TIME.get(), 0, ::blk::DT_R10);
    SD_LOGIC::PWRUP_SD::AND.set(SD_LOGIC::PWR_UP_SD::ONE_SHOT.get() && rd::R10::S_ALARMS::S6::B_NAME.get());

    const bool pu_ovrd = PU_OVRD01::ONE_SHOT.get();
    shutdown_event(SD_01::blk, SD_LOGIC::PWRUP_SD::AND.get(),
                   pu_ovrd);
    shutdown_event(SD_06::blk, rd::R10::CNFG_LATCH::ANY::LATCH_AE.get(), rd::R10::SHUTDOWNS::PWR_UP_OVRD::ONE_SHOT.get());
    shutdown_event(SD_07::blk, rd::R10::MASTER::IO_LOCK::B_NAME.get(), false);
}

// A turbine speed that is not a number leaves the overspeed level as it was.
void SHUTDOWNS::aispeed_overspeed() {
    const float speed = MPU::TURB_SPD::A_NAME.get();
    IFACE_IN_SPEED::SPEED::A_NAME.set(speed);
    blk::real_compare(OSPD::OSPD_LEVEL::A_COMPARE.addr(), OSPD::OSPD_LEVEL::A_EQUAL.addr(), speed,
                      rd::R10::OSPD::OSPD_SP::A_SW.get(), 0.0f);
    OSPD::OSPD_SD::AND.set(rd::R10::OSPD::NAND_TEST::NAND.get() && OSPD::OSPD_LEVEL::A_COMPARE.get());
    OSPD::OSPD_TRIP::B_NAME.set(OSPD::OSPD_SD::AND.get());
    shutdown_event(SD_11::blk, OSPD::OSPD_SD::AND.get(),
                   PU_OVRD01::ONE_SHOT.get());
}

}  // namespace app
