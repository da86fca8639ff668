// Difference alarms of the redundant inputs, redundant actuator and analog backup demand faults
// (events 598 to 630 of the 40 ms device chunk) and the alarm summary of servo controller TAJ11.
#include <cstdint>

#include "app/framework/appdata.h"
#include "app/logic/15_can/can_drives.h"
#include "appgen/sheets/ALM_MASTR.h"
#include "appgen/sheets/DRVR_EVENTS.h"
#include "appgen/sheets/KC_TAJ11.h"
#include "runtime/blocks/catalogue/alarms.h"

namespace app::DRVR_EVENTS {

// A digitally driven valve whose device takes the analog backup demand, and that demand faulted.
void alarm_backup_demand_faults() {
    namespace r = rd::R40;
    const bool hp = r::DRVR_HP_TYPE::DIGDRVR::B_NAME.get(), lp = r::DRVR_LP_TYPE::DIGDRVR::B_NAME.get();
    const bool ai11 = r::CNFG_TAJ::TAJ11_USE_AI::B_NAME.get(), ai12 = r::CNFG_TAJ::TAJ12_USE_AI::B_NAME.get();
    HP_TAJ11WAB_FLT::AND.set(hp && r::CNFG_TAJ::TAJ11_FUNC::OUT_2.get() && r::DRVR_EVENTS::HPANA11_FLT::OR.get() && ai11);
    HP_TAJ12WAB_FLT::AND.set(hp && r::CNFG_TAJ::TAJ12_FUNC::OUT_2.get() && r::DRVR_EVENTS::HPANA12_FLT::OR.get() && ai12);
    LP_TAJ12WAB_FLT::AND.set(lp && r::CNFG_TAJ::TAJ12_FUNC::OUT_8.get() && r::DRVR_EVENTS::LPANA12_FLT::OR.get() && ai12);
    LP_TAJ11WAB_FLT::AND.set(lp && r::CNFG_TAJ::TAJ11_FUNC::OUT_8.get() && r::DRVR_EVENTS::LPANA11_FLT::OR.get() && ai11);
}

}  // namespace app::DRVR_EVENTS

namespace app::ALM_MASTR {

void alarm_device_events() {
    for (const auto* e : kDeviceEvents) blk::alarm_event_wired(*e);
}

}  // namespace app::ALM_MASTR

namespace app::KC_TAJ11 {

void alarm_taj11_summary() {
    namespace r = rd::R40;
    namespace c = r::KC_TAJ11::CAN_TAJ11;
    candrv::servo_alarms({MSG_ERR::OR, STATUS_CHK::EQ, STATUS_CHK::GT, STATUS_CHK::LT, NOT_RUN::OR,
                          NOT_RUN_ENA::AND, ALMS::blk, ALM_SUM::B_NAME, c::MSG_TO1.raw(), c::MSG_TO2.raw(),
                          c::OP_STATUS.get(), r::CNFG_TAJ::TAJ11_USED::B_NAME.raw(), c::AN_DMD_AL.raw(),
                          c::POS_ERR_AL.raw(), c::FB_DIF_ALM.raw(), r::KC_TAJ11::DLY_SUMMARY::DELAY.raw(),
                          ALMS::IN_6.raw(), c::DMD_TRK_AL.raw(), c::CO_DMD_AL.raw(),
                          r::KC_TAJ11::FDBK_FAIL::OR.raw(), r::KC_TAJ11::OS_FLT_RST::DELAY.is1() ? 1 : 0,
                          r::KC_TAJ11::OVRD_ALM::OR.raw()});
}

}  // namespace app::KC_TAJ11
