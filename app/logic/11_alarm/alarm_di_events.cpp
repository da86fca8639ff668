// Section fault flags of the contact inputs' alarm events and the events 466 to 537: each input's
// three kernel sections, in input order, each flag formed right before its events. The kernel B
// and C slot-3 module health delays follow the last input.
#include "app/framework/appdata.h"
#include "appgen/sheets/ALM_MASTR.h"
#include "appgen/sheets/B1_A03_AIO.h"
#include "appgen/sheets/C1_A03_AIO.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::ALM_MASTR {

// Input k + 2 (k = 0 .. 22, its place in the flag tables): its flags, then its three events,
// entries 3(k + 1) .. 3(k + 1) + 2 of the event table (input 1's events come first).
void alarm_di_events(std::size_t k) {
    kDiSigFltA[k].set(kDiFlt1[k].get());
    kDiSigFltB[k].set(kDiFlt2[k].get());
    kDiSigFltC[k].set(kDiFlt3[k].get());
    for (size_t j = 0; j < 3; ++j) blk::alarm_event_wired(*kDiEvents[3 * (k + 1) + j]);
}

// Input 1's flags come from its 10 ms vote.
void alarm_di01_events() {
    for (size_t j = 0; j < 3; ++j) blk::alarm_event_wired(*kDiEvents[j]);
}

}  // namespace app::ALM_MASTR

namespace app::B1_A03_AIO {
void alarm_a3_ok_delay() {
    blk::delay_timer(A3_OKDLY::blk, rd::R40::B1_A03_AIO::B3HEALTHY::NOT.get() ? 1 : 0, A3_OKDLY::DLY_TIME.get(),
                     0.0f, kGroupDt[3]);
}
}  // namespace app::B1_A03_AIO

namespace app::C1_A03_AIO {
void alarm_a3_ok_delay() {
    blk::delay_timer(A3_OKDLY::blk, rd::R40::C1_A03_AIO::C3HEALTHY::NOT.get() ? 1 : 0, A3_OKDLY::DLY_TIME.get(),
                     0.0f, kGroupDt[3]);
}
}  // namespace app::C1_A03_AIO
