// The remote relay node's selection lists: each entry a copy of the same entry of BO_MUX, the
// relay states from the R20 frame snapshot, the level-switch signals from this R80 pass.
#include "app/logic/07_dio/relay_lists.h"
#include "appgen/sheets/JV_BO_MUX.h"

namespace app::JV_BO_MUX {

void relays_node_lists() {
    const BoolIn kFrom[80] = {
        KZ_RELAY_LIST_80(rd::R80::BO_MUX::SEL_STATES)
    };
    const Bool kTo[80] = {
        KZ_RELAY_LIST_80(SEL_STATES)
    };
    const RealIn kFromLsw[35] = {
        KZ_RELAY_LIST_35(rd::R80::BO_MUX::SEL_LSW)
    };
    const Real kToLsw[35] = {
        KZ_RELAY_LIST_35(SEL_LSW)
    };
    for (int k = 0; k < 80; ++k) kTo[k].set(kFrom[k].get());
    for (int j = 0; j < 35; ++j) kToLsw[j].set(kFromLsw[j].get());
}

}  // namespace app::JV_BO_MUX
