// Around the operator reset: the automatic reset request, the power-up override window, the horn
// acknowledge commands and pulse, the trip-header reset and the time-stamp reset.
//
// The reset pulse itself (RESET.RST, RESET.RESET) is formed elsewhere from the reset contact,
// keypad, Modbus and service-tool commands; the automatic request enters it through the unit delay
// RESET.RST_Z at the next R80 pass.
#include <array>

#include "appgen/sheets/RESET.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::RESET {

namespace {

// AND over the trip inputs, each 1 when healthy.
int32_t all_trips_healthy() {
    for (const BoolIn& in : kTripHealthy)
        if (in.raw() != 1) return 0;
    return 1;
}

}  // namespace

void texts_reset_r80() {
    namespace r = rd::R80;
    ANY_HORN_ON::B_NAME.set(r::SHUTDOWNS::BOTH::OR.raw());

    // When the last trip contact becomes healthy the unit resets itself once: a 1 s pulse.
    AUTO_RESET::AND.set(all_trips_healthy());
    blk::one_shot(RST_TRP_CI::blk, AUTO_RESET::AND.raw(), 1.0f, 0, blk::DT_R80);

    // The power-up override window: the delay's constant input makes it rise once per start.
    blk::delay_timer(PWRUP_DLY::blk, 1, PWRUP_DLY::DLY_TIME.get(), 0.0f, blk::DT_R80);
    blk::one_shot(PWRUP_OVRD::blk, PWRUP_DLY::DELAY.raw(), PWRUP_OVRD::DLY_TIME.get(), 0, blk::DT_R80);

    blk::one_shot(JX_HORN_ACK::blk, JX_HORN_ACK::TRIGGER.raw(), 2.0f, 0, blk::DT_R80);

    const int32_t rst = r::RESET::RST::ONE_SHOT.raw();
    RST_NOT::NOT.set(blk::not_gate(rst));
    // A reset pulse must last 0.5 s to reset the trip header; the start command and the shutdown
    // pulse reset it too, while the first-out latch holds an event and outside the power-up reset.
    blk::delay_timer(TRP_HDR_DY::blk, rst, TRP_HDR_DY::DLY_TIME.get(), 0.0f, blk::DT_R80);
    RUN_TRIP::OR.set(blk::or_gate({TRP_HDR_DY::DELAY.raw(), r::IFACE_IN_START::START_KEY::B_NAME.raw(),
                                   r::SHUTDOWNS::SD_PLS::ONE_SHOT.raw()}));
    TRIP_HDR::AND.set(blk::and_gate(
        {RUN_TRIP::OR.raw(), r::SHUTDOWNS::TRIPSD_LAT::LATCH_AE.raw(), r::RESET::PWR_UP_N::NOT.raw()}));
    SD_RESET::B_NAME.set(TRIP_HDR::AND.raw());

    TIMSTAMP::B_SW.set(blk::select2(TIMSTAMP::CTRL.raw(), TIMSTAMP::NO.raw(), RESET::B_NAME.raw()));
    TS_RSET::B_NAME.set(TIMSTAMP::B_SW.raw());
}

void texts_reset_ack() {
    namespace r = rd::R160;
    const int32_t contact = r::BI_MUX::RESET_CONT::B_NAME.raw();
    RSETASACK::AND.set(blk::and_gate({r::RESET::USE_R_AS_A::B_NAME.raw(), contact}));
    // A horn sounding for 2 s is acknowledged automatically when that is enabled.
    blk::delay_timer(AUTO_ACK::blk, r::RESET::ANY_HORN_ON::B_NAME.raw(), AUTO_ACK::DLY_TIME.get(), 0.0f,
                     blk::DT_R160);
    ENA_AUTOACK::AND.set(blk::and_gate({ENA_AUTOACK::IN_1.raw(), AUTO_ACK::DELAY.raw()}));
    ACKNL_CMD::OR.set(blk::or_gate({ACKNL_CMD::IN_1.raw(), RSETASACK::AND.raw(), r::MOD_BW::BW_CMD::SEL_42.raw(),
                                    r::RESET::JX_HORN_ACK::ONE_SHOT.raw(), ENA_AUTOACK::AND.raw()}));
    blk::one_shot(ACK_OS::blk, ACKNL_CMD::OR.raw(), 2.5f, 0, blk::DT_R160);
    ACKN::B_NAME.set(ACK_OS::ONE_SHOT.raw());
}

}  // namespace app::RESET
