// The remote relay node's selection lists: each entry a copy of the same entry of BO_MUX, the
// relay states from the R20 frame snapshot, the level-switch signals from this R80 pass.
#include "appgen/sheets/JV_BO_MUX.h"

namespace app::JV_BO_MUX {

void relays_node_lists() {
    for (size_t k = 0; k < kTo.size(); ++k) kTo[k].set(kFrom[k].get());
    for (size_t j = 0; j < kToLsw.size(); ++j) kToLsw[j].set(kFromLsw[j].get());
}

}  // namespace app::JV_BO_MUX
