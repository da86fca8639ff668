// Section fault flags of the contact inputs' alarm events and the events 466 to 537: each input's
// three kernel sections, in input order, each flag formed right before its events. The kernel B
// and C slot-3 module health delays follow the last input.
#include "app/framework/appdata.h"
#include "appgen/sheets/ALM_MASTR.h"
#include "appgen/sheets/B1_A03_AIO.h"
#include "appgen/sheets/C1_A03_AIO.h"
#include "appgen/sheets/CNFG_DI02.h"
#include "appgen/sheets/CNFG_DI03.h"
#include "appgen/sheets/CNFG_DI04.h"
#include "appgen/sheets/CNFG_DI05.h"
#include "appgen/sheets/CNFG_DI06.h"
#include "appgen/sheets/CNFG_DI07.h"
#include "appgen/sheets/CNFG_DI08.h"
#include "appgen/sheets/CNFG_DI09.h"
#include "appgen/sheets/CNFG_DI10.h"
#include "appgen/sheets/CNFG_DI11.h"
#include "appgen/sheets/CNFG_DI12.h"
#include "appgen/sheets/CNFG_DI13.h"
#include "appgen/sheets/CNFG_DI14.h"
#include "appgen/sheets/CNFG_DI15.h"
#include "appgen/sheets/CNFG_DI16.h"
#include "appgen/sheets/CNFG_DI17.h"
#include "appgen/sheets/CNFG_DI18.h"
#include "appgen/sheets/CNFG_DI19.h"
#include "appgen/sheets/CNFG_DI20.h"
#include "appgen/sheets/CNFG_DI21.h"
#include "appgen/sheets/CNFG_DI22.h"
#include "appgen/sheets/CNFG_DI23.h"
#include "appgen/sheets/CNFG_DI24.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/timers.h"

namespace {

namespace M = app::ALM_MASTR;

// Input n (2..24): its flags are entry n - 2 of the flag tables, its events entries
// 3(n - 1) .. 3(n - 1) + 2 of the event table.
void di_alarm_events(size_t n) {
    const size_t k = n - 2;
    M::kDiSigFltA[k].set(M::kDiFlt1[k].get());
    M::kDiSigFltB[k].set(M::kDiFlt2[k].get());
    M::kDiSigFltC[k].set(M::kDiFlt3[k].get());
    for (size_t j = 0; j < 3; ++j) blk::alarm_event_wired(*M::kDiEvents[3 * (n - 1) + j]);
}

}  // namespace

#define KZ_DI_ALARM_EVENTS(nn, n) \
    namespace app::CNFG_DI##nn { \
    void alarm_di_events() { di_alarm_events(n); } \
    }

KZ_DI_ALARM_EVENTS(02, 2)
KZ_DI_ALARM_EVENTS(03, 3)
KZ_DI_ALARM_EVENTS(04, 4)
KZ_DI_ALARM_EVENTS(05, 5)
KZ_DI_ALARM_EVENTS(06, 6)
KZ_DI_ALARM_EVENTS(07, 7)
KZ_DI_ALARM_EVENTS(08, 8)
KZ_DI_ALARM_EVENTS(09, 9)
KZ_DI_ALARM_EVENTS(10, 10)
KZ_DI_ALARM_EVENTS(11, 11)
KZ_DI_ALARM_EVENTS(12, 12)
KZ_DI_ALARM_EVENTS(13, 13)
KZ_DI_ALARM_EVENTS(14, 14)
KZ_DI_ALARM_EVENTS(15, 15)
KZ_DI_ALARM_EVENTS(16, 16)
KZ_DI_ALARM_EVENTS(17, 17)
KZ_DI_ALARM_EVENTS(18, 18)
KZ_DI_ALARM_EVENTS(19, 19)
KZ_DI_ALARM_EVENTS(20, 20)
KZ_DI_ALARM_EVENTS(21, 21)
KZ_DI_ALARM_EVENTS(22, 22)
KZ_DI_ALARM_EVENTS(23, 23)
KZ_DI_ALARM_EVENTS(24, 24)

#undef KZ_DI_ALARM_EVENTS

namespace app::ALM_MASTR {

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
