// Condition wires of the analog input channels' alarm events, and the 180 events in number order.
// A section fault counts only while at least one section of the channel is still good; the
// difference alarm counts only on a channel in use.
#include "app/framework/appdata.h"
#include "appgen/sheets/ALM_MASTR.h"
#include "appgen/sheets/CNFG_AI01.h"
#include "appgen/sheets/CNFG_AI02.h"
#include "appgen/sheets/CNFG_AI03.h"
#include "appgen/sheets/CNFG_AI04.h"
#include "appgen/sheets/CNFG_AI05.h"
#include "appgen/sheets/CNFG_AI06.h"
#include "appgen/sheets/CNFG_AI07.h"
#include "appgen/sheets/CNFG_AI08.h"
#include "appgen/sheets/CNFG_AI09.h"
#include "appgen/sheets/CNFG_AI10.h"
#include "appgen/sheets/CNFG_AI11.h"
#include "appgen/sheets/CNFG_AI12.h"
#include "appgen/sheets/CNFG_AI13.h"
#include "appgen/sheets/CNFG_AI14.h"
#include "appgen/sheets/CNFG_AI15.h"
#include "appgen/sheets/CNFG_AI16.h"
#include "appgen/sheets/CNFG_AI17.h"
#include "appgen/sheets/CNFG_AI18.h"
#include "appgen/sheets/CNFG_AI19.h"
#include "appgen/sheets/CNFG_AI20.h"
#include "appgen/sheets/CNFG_AI21.h"
#include "appgen/sheets/CNFG_AI22.h"
#include "appgen/sheets/CNFG_AI23.h"
#include "appgen/sheets/CNFG_AI24.h"
#include "appgen/sheets/CNFG_AI25.h"
#include "appgen/sheets/CNFG_AI26.h"
#include "appgen/sheets/CNFG_AI27.h"
#include "appgen/sheets/CNFG_AI28.h"
#include "appgen/sheets/CNFG_AI29.h"
#include "appgen/sheets/CNFG_AI30.h"
#include "appgen/sheets/CNFG_AI31.h"
#include "appgen/sheets/CNFG_AI32.h"
#include "appgen/sheets/CNFG_AI33.h"
#include "appgen/sheets/CNFG_AI34.h"
#include "appgen/sheets/CNFG_AI35.h"
#include "appgen/sheets/CNFG_AI36.h"
#include "runtime/blocks/catalogue/alarms.h"

namespace {

namespace M = app::ALM_MASTR;

// The wires of input k (0-based).
void ai_alarm_wires(size_t k) {
    const bool not_all = !M::kAiAllFlt[k].get();
    M::kAiNotAll[k].set(not_all);
    M::kAiAFlt[k].set(M::kAiLatchA[k].get() && not_all);
    M::kAiSigFltA[k].set(M::kAiAFlt[k].get());
    M::kAiBFlt[k].set(M::kAiLatchB[k].get() && not_all);
    M::kAiSigFltB[k].set(M::kAiBFlt[k].get());
    M::kAiCFlt[k].set(M::kAiLatchC[k].get() && not_all);
    M::kAiSigFltC[k].set(M::kAiCFlt[k].get());
    M::kAiEnaDf[k].set(M::kAiMaxDiff[k].get() && M::kAiEnabled[k].get());
    M::kAiValDf[k].set(M::kAiEnaDf[k].get());
}

}  // namespace

// Each input's sheet steps its own wires: input nn is entry nn - 1 of the tables.
#define KZ_AI_ALARM_WIRES(nn, k) \
    namespace app::CNFG_AI##nn { \
    void alarm_ai_wires() { ai_alarm_wires(k); } \
    }

KZ_AI_ALARM_WIRES(01, 0)
KZ_AI_ALARM_WIRES(02, 1)
KZ_AI_ALARM_WIRES(03, 2)
KZ_AI_ALARM_WIRES(04, 3)
KZ_AI_ALARM_WIRES(05, 4)
KZ_AI_ALARM_WIRES(06, 5)
KZ_AI_ALARM_WIRES(07, 6)
KZ_AI_ALARM_WIRES(08, 7)
KZ_AI_ALARM_WIRES(09, 8)
KZ_AI_ALARM_WIRES(10, 9)
KZ_AI_ALARM_WIRES(11, 10)
KZ_AI_ALARM_WIRES(12, 11)
KZ_AI_ALARM_WIRES(13, 12)
KZ_AI_ALARM_WIRES(14, 13)
KZ_AI_ALARM_WIRES(15, 14)
KZ_AI_ALARM_WIRES(16, 15)
KZ_AI_ALARM_WIRES(17, 16)
KZ_AI_ALARM_WIRES(18, 17)
KZ_AI_ALARM_WIRES(19, 18)
KZ_AI_ALARM_WIRES(20, 19)
KZ_AI_ALARM_WIRES(21, 20)
KZ_AI_ALARM_WIRES(22, 21)
KZ_AI_ALARM_WIRES(23, 22)
KZ_AI_ALARM_WIRES(24, 23)
KZ_AI_ALARM_WIRES(25, 24)
KZ_AI_ALARM_WIRES(26, 25)
KZ_AI_ALARM_WIRES(27, 26)
KZ_AI_ALARM_WIRES(28, 27)
KZ_AI_ALARM_WIRES(29, 28)
KZ_AI_ALARM_WIRES(30, 29)
KZ_AI_ALARM_WIRES(31, 30)
KZ_AI_ALARM_WIRES(32, 31)
KZ_AI_ALARM_WIRES(33, 32)
KZ_AI_ALARM_WIRES(34, 33)
KZ_AI_ALARM_WIRES(35, 34)
KZ_AI_ALARM_WIRES(36, 35)

#undef KZ_AI_ALARM_WIRES

namespace app::ALM_MASTR {

// Events 225 to 404 in number order, after the wires of all 36 channels.
void alarm_ai_events() {
    for (const blk::AlarmEventBlock* e : kAiEvents) blk::alarm_event_wired(*e);
}

}  // namespace app::ALM_MASTR
