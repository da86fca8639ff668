// The global reset: the power-up reset (R80 chunk 1) and its flag (chunk 32), the 1-s reset
// pulse from every reset source with the consumers of the same chunk (chunk 11), and the reset
// contact's hold option (R160).
#include <array>
#include <cstdint>

#include "appgen/sheets/ALM_MASTR.h"
#include "appgen/sheets/ANA_OUT1.h"
#include "appgen/sheets/RESET.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::RESET {

namespace {
// One pass of a pulse action: 1 for the pass its input rises while no reset input is 1.
void links_pulse(const blk::ActionBlock& b, int32_t in, std::initializer_list<int32_t> rst) {
    blk::action(b, blk::Q_P, in, std::span<const int32_t>(rst.begin(), rst.size()), 0.0f, blk::DT_R80);
}
}  // namespace

void links_power_up_reset() {
    blk::delay_timer(PWR_UP_DLY::blk, 1, PWR_UP_DLY::DLY_TIME.get(), 0.0f, blk::DT_R80);
    blk::one_shot(PWR_UP_RST::blk, PWR_UP_DLY::DELAY.raw(), PWR_UP_RST::DLY_TIME.get(), 0, blk::DT_R80);
}

void links_power_up_flag() { PWR_UP_N::NOT.set(blk::not_gate(PWR_UP_RST::ONE_SHOT.raw())); }

void links_reset_pulse() {
    constexpr float kDt = blk::DT_R80;
    blk::one_shot(DEBUG_RST::blk, DEBUG_RST::TRIGGER.raw(), 1.0f, 0, kDt);
    // The reset contact, or with the hold option the contact held for its delay.
    RSET_SELSW::B_SW.set(rd::R80::RESET::USE_R_AS_A::B_NAME.get() ? rd::R80::RESET::RSET_DLY::DELAY.get()
                                                                  : rd::R80::BI_MUX::RESET_CONT::B_NAME.get());
    blk::one_shot(RESET_DI::blk, RSET_SELSW::B_SW.raw(), 1.0f, 0, kDt);
    RMT_LCL_RS::AND.set(blk::and_gate({RESET_DI::ONE_SHOT.raw(), rd::R80::RMT_LOCAL::SEL_CONT::B_SW.raw()}));
    links_pulse(RST_KEYPAD::blk, RST_KEYPAD::IN_1.raw(), {RST_KEYPAD::RST_1.raw()});
    links_pulse(RST_M1::blk, rd::R80::MOD_BW::BW_CMD::SEL_5.raw(),
                {rd::R80::MOD_LNK_STAT::ALL_LNK_FAIL::B_NAME.raw(), RST_M1::RST_2.raw()});
    links_pulse(RST_OPC::blk, RST_OPC::IN_1.raw(), {RST_OPC::RST_1.raw(), RST_OPC::RST_2.raw()});
    links_pulse(RST_DEMO::blk, rd::R80::UNIT_DEMO1::DEMO_RESET::ONE_SHOT.raw(), {RST_DEMO::RST_2.raw()});
    RST_OR::OR.set(blk::or_gate({DEBUG_RST::ONE_SHOT.raw(), RMT_LCL_RS::AND.raw(), RST_Z::ZMINUS1_B.raw(),
                                 RST_KEYPAD::B_ACTION.raw(), RST_M1::B_ACTION.raw(), RST_OPC::B_ACTION.raw(),
                                 RST_DEMO::B_ACTION.raw(), PWR_UP_RST::ONE_SHOT.raw(),
                                 rd::R80::RESET::AT_RST::B_NAME.raw()}));
    // A new shutdown ends the pulse at once; the timer stays parked until the sources drop.
    blk::one_shot(RST::blk, RST_OR::OR.raw(), 1.0f, rd::R80::SHUTDOWNS::SD_ONESHOT::ONE_SHOT.raw(), kDt);
    RESET::B_NAME.set(RST::ONE_SHOT.get());

    // The delayed reset of the master alarm latches, and the analog-output fault latch reset.
    namespace am = app::ALM_MASTR;
    blk::delay_timer(am::MASTR_LATDLY::blk, RESET::B_NAME.raw(), am::MASTR_LATDLY::DLY_TIME.get(), 0.0f, kDt);
    am::MASTR_LATDLY_OR::OR.set(
        blk::or_gate({am::MASTR_LATDLY::DELAY.raw(), rd::R80::ALM_MASTR::PWRUP_RST::B_SW.raw()}));
    namespace ao = app::ANA_OUT1;
    blk::delay_timer(ao::DELAY1::blk, RESET::B_NAME.raw(), ao::DELAY1::DLY_TIME.get(), 0.0f, kDt);
    ao::RSTOR::OR.set(blk::or_gate({rd::R80::RESET::PWR_UP::B_NAME.raw(), ao::DELAY1::DELAY.raw()}));
    ao::RST_AO::B_NAME.set(ao::RSTOR::OR.get());
}

void links_reset_contact() {
    USE_R_AS_A::B_NAME.set(USE_R_AS_A::IN.get());
    blk::delay_timer(RSET_DLY::blk, rd::R160::BI_MUX::RESET_CONT::B_NAME.raw(), RSET_DLY::DLY_TIME.get(), 0.0f,
                     blk::DT_R160);
    AT_RST::B_NAME.set(AT_RST::IN.get());
}

}  // namespace app::RESET
