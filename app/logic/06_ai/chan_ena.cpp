// Enables of the slot-5 analog input channels and of analog output 01 (R160): a channel runs
// when its user block gives it a function, or when the saved switch MOD5_USED.IN_2 enables all
// of them while the slot-5 module is in use.
#include "appgen/sheets/CHAN_ENA.h"
#include "appgen/sheets/CNFG_AI.h"
#include "appgen/sheets/CNFG_AO.h"
#include "appgen/sheets/CNFG_AI13.h"

namespace {

using namespace app;

const Bool kList[24] = {CHAN_ENA::AINS::LIST_1, CHAN_ENA::AINS::LIST_2, CHAN_ENA::AINS::LIST_3, CHAN_ENA::AINS::LIST_4, CHAN_ENA::AINS::LIST_5, CHAN_ENA::AINS::LIST_6, CHAN_ENA::AINS::LIST_7, CHAN_ENA::AINS::LIST_8, CHAN_ENA::AINS::LIST_9, CHAN_ENA::AINS::LIST_10, CHAN_ENA::AINS::LIST_11, CHAN_ENA::AINS::LIST_12, CHAN_ENA::AINS::LIST_13, CHAN_ENA::AINS::LIST_14, CHAN_ENA::AINS::LIST_15, CHAN_ENA::AINS::LIST_16, CHAN_ENA::AINS::LIST_17, CHAN_ENA::AINS::LIST_18, CHAN_ENA::AINS::LIST_19, CHAN_ENA::AINS::LIST_20, CHAN_ENA::AINS::LIST_21, CHAN_ENA::AINS::LIST_22, CHAN_ENA::AINS::LIST_23, CHAN_ENA::AINS::LIST_24};

}  // namespace

namespace app::CHAN_ENA {

void aichan_ena_all() {
    MOD5_USED::AND.set(rd::R160::CHASSIS::USE_MOD05::B_NAME.get() && MOD5_USED::IN_2.get());
    ENA_ALL_CH::B_NAME.set(MOD5_USED::AND.get());
    CNFG_AI13::ENABL_CH::B_NAME.set(CNFG_AI::AI_13.CH_ENABL.B_NAME.get());
}

void aichan_chan_ena() {
    const bool all = ENA_ALL_CH::B_NAME.get();
    for (size_t k = 0; k < kAiInputs.size(); ++k) {
        if (k > 0) kAiEnablCh[k].set(kAiInputs[k]->CH_ENABL.B_NAME.get());   // channel 13's copy is made earlier
        kAiAny[k].set(all || kAiEnablCh[k].get());
    }
    for (size_t k = 0; k < kAiAny.size(); ++k) kList[k].set(kAiAny[k].get());
}

}  // namespace app::CHAN_ENA

namespace app::CNFG_AO {
// Output 1's instance is reached by name: its generated number moves as user blocks are added.
void aichan_ao01_enable() { AO_01_ENABL::B_NAME.set(AO_01.USED.GT.get()); }
}  // namespace app::CNFG_AO
