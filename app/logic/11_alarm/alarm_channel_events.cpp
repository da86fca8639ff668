// CAN port 2 and slot-5/slot-6 module channel fault events 584 to 597. The conditions with no
// source (kernel B's CAN port 2, the slot-5 channels, kernel C's slot-6 channels) are written
// false every pass; their events never pick up.
#include "app/framework/appdata.h"
#include "appgen/sheets/ALM_MASTR.h"
#include "appgen/sheets/DRVR_EVENTS.h"
#include "appgen/sheets/SLOTS_A5_A6.h"
#include "runtime/blocks/catalogue/alarms.h"

namespace app::ALM_MASTR {

void alarm_channel_events() {
    namespace s = ::app::SLOTS_A5_A6;
    namespace d = ::app::DRVR_EVENTS;
    d::KB_CAN2_FLT::B_NAME.set(false);
    d::KC_CAN2_FLT::B_NAME.set(rd::R40::KC_CAN2_NTW::CAN_FAULT::B_NAME.get());
    s::KA_MOD5_CH1_FLT::B_NAME.set(false);
    s::KA_MOD5_CH2_FLT::B_NAME.set(false);
    s::KA_MOD6_CH1_FLT::B_NAME.set(rd::R40::IACT1_FLT::ACT1_A_FLT::B_NAME.get());
    s::KA_MOD6_CH2_FLT::B_NAME.set(rd::R40::IACT2_FLT::ACT2_A_FLT::B_NAME.get());
    s::KB_MOD5_CH1_FLT::B_NAME.set(false);
    s::KB_MOD5_CH2_FLT::B_NAME.set(false);
    s::KB_MOD6_CH1_FLT::B_NAME.set(rd::R40::IACT1_FLT::ACT1_B_FLT::B_NAME.get());
    s::KB_MOD6_CH2_FLT::B_NAME.set(rd::R40::IACT2_FLT::ACT2_B_FLT::B_NAME.get());
    s::KC_MOD5_CH1_FLT::B_NAME.set(false);
    s::KC_MOD5_CH2_FLT::B_NAME.set(false);
    s::KC_MOD6_CH1_FLT::B_NAME.set(false);
    s::KC_MOD6_CH2_FLT::B_NAME.set(false);
    for (size_t k = 0; k < 10; ++k) blk::alarm_event_wired(*kChanEvents[k]);
}

// Kernel C's channel events open the next chunk.
void alarm_kernel_c_channel_events() {
    for (size_t k = 10; k < 14; ++k) blk::alarm_event_wired(*kChanEvents[k]);
}

}  // namespace app::ALM_MASTR
