// External alarms 1 to 15: the contact function, or its negation when the alarm's CTRL setting
// is 1, is the condition of event 568 + n. Only the event's own override inhibits it.
#include "app/framework/appdata.h"
#include "appgen/sheets/ALM_MASTR.h"
#include "runtime/blocks/catalogue/alarms.h"

namespace app::ALM_MASTR {

namespace {

// External alarms first .. last (1-based), in order.
void external_alarms(size_t first, size_t last) {
    for (size_t k = first - 1; k < last; ++k) {
        const bool contact = kExtContact[k].get();
        kExtNot[k].set(!contact);
        kExtSwitch[k].set(kExtCtrl[k].get() ? kExtNot[k].get() : contact);
        blk::alarm_event_wired(*kExtEvents[k]);
    }
}

}  // namespace

void alarm_external_1_8() { external_alarms(1, 8); }
void alarm_external_9_15() { external_alarms(9, 15); }

}  // namespace app::ALM_MASTR
