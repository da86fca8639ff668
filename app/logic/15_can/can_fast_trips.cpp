// External trip contacts, breaker-open trip enables and the shutdown events of external trips
// 4 to 7 and of the lost slot-4 modules, computed in the R20 chunk after the driver devices.
#include "appgen/sheets/SD_LOGIC.h"
#include "appgen/sheets/SD_MASTR.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/alarms.h"

namespace app::SD_MASTR {

// Inverted contacts of trips 10 to 15 first, then 2 to 9 (the table starts at trip 2).
void canfast_trip_contacts() {
    for (size_t k = 8; k < kTripContacts.size(); ++k) kTripNot[k].set(!kTripContacts[k].get());
    for (size_t k = 0; k < 8; ++k) kTripNot[k].set(!kTripContacts[k].get());
}

// Slot 4 lost on all kernels and event 53, then each of trips 4 to 7 with its event (58 to 61),
// then the switch of trip 8, whose event follows in the next chunk. CTRL 1 (the default) makes
// an open contact the trip.
void canfast_trip_events() {
    namespace r = rd::R20;
    const int32_t reset = r::RESET::RESET::B_NAME.get() ? 1 : 0;
    const int32_t pu = r::SHUTDOWNS::PWR_UP_OVRD::ONE_SHOT.get() ? 1 : 0;
    const float dt = kGroupDt[2];
    MOD4_ALL_FAIL::AND.set(r::A1_A04_DIO::KA_MOD4_FAULT::B_NAME.get() && r::B1_A04_DIO::KB_MOD4_FAULT::B_NAME.get() &&
                           r::C1_A04_DIO::KC_MOD4_FAULT::B_NAME.get());
    blk::alarm_event(EVENT53::blk, MOD4_ALL_FAIL::AND.raw(), pu, EVENT53::DLY_TIME.get(), reset, dt);
    auto sense = [](size_t k) {
        kTripSwitch[k].set(kTripCtrl[k].get() ? kTripNot[k].get() : kTripContacts[k].get());
    };
    sense(0);   // trips 2 and 3 feed the redundancy of the 10 ms group
    sense(1);
    for (size_t k = 1; k < kEventsR20a.size(); ++k) {
        sense(k + 1);
        blk::alarm_event(*kEventsR20a[k], kTripSwitch[k + 1].raw(), pu, *kEventsR20a[k]->dly_time, reset, dt);
    }
    sense(6);
}

}  // namespace app::SD_MASTR

namespace app::SD_LOGIC {

void canfast_breaker_trips() {
    namespace r = rd::R20;
    const bool ctrl = r::SD_LOGIC::CTRL_SD_NT::NOT.get();
    USE_GEN::AND.set(ctrl && r::BRKR_LOGIC::GEN_OP_PLS::AND.get() && r::CNFG_OPERATE::GEN_BRKR_OPN_TRIP::B_NAME.get());
    USE_TIE::AND.set(r::BRKR_LOGIC::TIE_OP_PLS::AND.get() && r::CNFG_OPERATE::TIE_BRKR_OPN_TRIP::B_NAME.get() && ctrl);
}

}  // namespace app::SD_LOGIC
