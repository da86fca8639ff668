// Condition wires of the analog input channels' alarm events, and the 180 events in number order.
// A section fault counts only while at least one section of the channel is still good; the
// difference alarm counts only on a channel in use.
#include "app/framework/appdata.h"
#include "appgen/sheets/ALM_MASTR.h"
#include "runtime/blocks/catalogue/alarms.h"

namespace app::ALM_MASTR {

// The wires of input k (0-based); each input's sheet steps them with its place in the tables.
void alarm_ai_wires(std::size_t k) {
    const bool not_all = !kAiAllFlt[k].get();
    kAiNotAll[k].set(not_all);
    kAiAFlt[k].set(kAiLatchA[k].get() && not_all);
    kAiSigFltA[k].set(kAiAFlt[k].get());
    kAiBFlt[k].set(kAiLatchB[k].get() && not_all);
    kAiSigFltB[k].set(kAiBFlt[k].get());
    kAiCFlt[k].set(kAiLatchC[k].get() && not_all);
    kAiSigFltC[k].set(kAiCFlt[k].get());
    kAiEnaDf[k].set(kAiMaxDiff[k].get() && kAiEnabled[k].get());
    kAiValDf[k].set(kAiEnaDf[k].get());
}

// Events 225 to 404 in number order, after the wires of all 36 channels.
void alarm_ai_events() {
    for (const blk::AlarmEventBlock* e : kAiEvents) blk::alarm_event_wired(*e);
}

}  // namespace app::ALM_MASTR
