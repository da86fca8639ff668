// Enables of the slot-5 analog input channels and of analog output 01 (R160): a channel runs
// when its user block gives it a function, or when the saved switch MOD5_USED.IN_2 enables all
// of them while the slot-5 module is in use.
#include "appgen/sheets/CHAN_ENA.h"
#include "appgen/sheets/CNFG_AI.h"
#include "appgen/sheets/CNFG_AO.h"
#include "appgen/sheets/CNFG_AI13.h"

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
    for (size_t k = 0; k < kAiAny.size(); ++k) kAinsList[k].set(kAiAny[k].get());
}

}  // namespace app::CHAN_ENA

namespace app::CNFG_AO {
// Output 1's instance is reached by name: its generated number moves as user blocks are added.
void aichan_ao01_enable() { AO_01_ENABL::B_NAME.set(AO_01.USED.GT.get()); }
}  // namespace app::CNFG_AO
