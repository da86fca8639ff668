// The alarm master's own events (CPUs, kernel temperatures, power supplies, CPU vote, kernel A's
// modules), kernel A's unique slot-5 fault, and the power-up blocks: the latch inhibit, the
// power-up pulse and the power-up reset of the alarm latch.
#include "appgen/sheets/ALM_MASTR.h"
#include "appgen/sheets/RESET.h"
#include "appgen/sheets/SLOTS_A5_A6.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::ALM_MASTR {

// Events 201 to 211 in number order; their conditions are all computed before this chunk.
void alarm_master_events() {
    for (const blk::AlarmEventBlock* e : kMasterEvents) blk::alarm_event_wired(*e);
}

// Event 212 runs after its condition, kernel A's unique slot-5 fault, in the same pass.
void alarm_master_event212() { blk::alarm_event_wired(EVENT212::blk); }

// The alarm latch takes no entry while the first half second's override or the setting is 1.
void alarm_power_up_inhibit() {
    PWRUP1::OR.set(rd::R10::SHUTDOWNS::PU_OVRD01::ONE_SHOT.get() || PWRUP1::IN_2.get());
    R_PWRUP::B_NAME.set(R_PWRUP::IN.get());
}

// The power-up pulse resets the alarm latch only where the setting asks for it.
void alarm_power_up_reset() {
    PWRUP_RST::B_SW.set(R_PWRUP::B_NAME.get() && rd::R10::RESET::PWRUPTMP::ONE_SHOT.get());
}

}  // namespace app::ALM_MASTR

namespace app::RESET {

// One 2 s pulse per rise of the power-up delay: the one-shot parks its timer while the delay
// stays expired.
void alarm_power_up_pulse() {
    blk::one_shot(PWRUPTMP::blk, rd::R10::RESET::DLYPWRUPR::DELAY.get() ? 1 : 0, 2.0f, 0,
                  kGroupDt[1]);
    PWR_UP::B_NAME.set(PWRUPTMP::ONE_SHOT.get());
}

}  // namespace app::RESET

namespace app::SLOTS_A5_A6 {

void alarm_slot5_unique() {
    const bool flt = !rd::R40::SLOTS_A5_A6::A5_CUSTOM::B_NAME.get() && rd::R40::A1_A05_AIO::F_A5_FAULT::B_NAME.get();
    KA5_UNIQ::B_SW.set(flt);
    KA_MOD5_FLT::B_NAME.set(flt);
}

}  // namespace app::SLOTS_A5_A6
