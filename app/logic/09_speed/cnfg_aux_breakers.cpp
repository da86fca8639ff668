// Auxiliary and operating configuration lists (160 ms group): taken over from their stored
// inputs only in a pass in which configuration is allowed; otherwise they hold.
#include "appgen/sheets/CNFG_AUX.h"
#include "appgen/sheets/CNFG_OPERATE.h"
#include "appgen/sheets/IFACE_IN_AUX.h"

namespace app::CNFG_AUX {

void breakers_config_lists() {
    const bool gate = rd::R160::MASTER::IO_LOCK_OR_PWR::B_NAME.get();
    if (gate) {
        const Bool in[] = {CONFIG_B::IN_1, CONFIG_B::IN_2, CONFIG_B::IN_3, CONFIG_B::IN_4,
                           CONFIG_B::IN_5, CONFIG_B::IN_6, CONFIG_B::IN_7};
        const Bool list[] = {CONFIG_B::LIST_1, CONFIG_B::LIST_2, CONFIG_B::LIST_3, CONFIG_B::LIST_4,
                             CONFIG_B::LIST_5, CONFIG_B::LIST_6, CONFIG_B::LIST_7};
        for (int k = 0; k < 7; ++k) list[k].set(in[k].get());
    }
    GEN_OPEN_AUX_DIS::B_NAME.set(CONFIG_B::LIST_6.get());
    IFACE_IN_AUX::GEN_OPEN_AUX_DIS::B_NAME.set(CONFIG_B::LIST_6.get());
    if (gate) {
        namespace op = CNFG_OPERATE::CONFIG_B;
        // Entries 6 and 8 have no stored input and are always 0.
        const Bool in[] = {op::IN_1,  op::IN_2,  op::IN_3,  op::IN_4,  op::IN_5,  op::IN_7,  op::IN_9,  op::IN_10,
                           op::IN_11, op::IN_12, op::IN_13, op::IN_14, op::IN_15, op::IN_16, op::IN_17, op::IN_18};
        const Bool list[] = {op::LIST_1,  op::LIST_2,  op::LIST_3,  op::LIST_4,  op::LIST_5,  op::LIST_7,
                             op::LIST_9,  op::LIST_10, op::LIST_11, op::LIST_12, op::LIST_13, op::LIST_14,
                             op::LIST_15, op::LIST_16, op::LIST_17, op::LIST_18};
        for (int k = 0; k < 16; ++k) list[k].set(in[k].get());
        op::LIST_6.set(0);
        op::LIST_8.set(0);
    }
}

}  // namespace app::CNFG_AUX
