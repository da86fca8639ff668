// The auxiliary and cascade controllers' configuration copies of the relay configuration chunk
// (R160 chunk 92): plain copies, no limit and no finiteness test. The stored values are checked
// against their limits where they are written (service write, EE load), not here.
#include "app/framework/appdata.h"
#include "appgen/sheets/CNFG_AUX.h"
#include "appgen/sheets/CNFG_CASC.h"

namespace app::CNFG_AUX {

// Before the relay sheet: the shutdown option is list entry 2, sampled earlier in this pass.
void dcfgchunks_aux_copies() {
    AI_FLT_SD::B_NAME.set(CONFIG_B::LIST_2.get());
    DROOP::A_NAME.set(DROOP::IN.get());
}

}  // namespace app::CNFG_AUX

namespace app::CNFG_CASC {

// Ends the chunk; the 80 ms readers take these through the R160 transfer.
void dcfgchunks_casc_copies() {
    DROOP::A_NAME.set(DROOP::IN.get());
    I::A_NAME.set(I::IN.get());
    P::A_NAME.set(P::IN.get());
    SDR::A_NAME.set(SDR::IN.get());
}

}  // namespace app::CNFG_CASC
