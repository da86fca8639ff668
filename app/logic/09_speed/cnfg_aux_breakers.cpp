// Auxiliary and operating configuration lists (160 ms group): taken over from their stored
// inputs only in a pass in which configuration is allowed; otherwise they hold.
#include "appgen/sheets/CNFG_AUX.h"
#include "appgen/sheets/CNFG_OPERATE.h"
#include "appgen/sheets/IFACE_IN_AUX.h"

namespace app::CNFG_AUX {

void breakers_config_lists() {
    const bool gate = rd::R160::MASTER::IO_LOCK_OR_PWR::B_NAME.get();
    if (gate)
        for (size_t k = 0; k < kAuxList.size(); ++k) kAuxList[k].set(kAuxIn[k].get());
    GEN_OPEN_AUX_DIS::B_NAME.set(CONFIG_B::LIST_6.get());
    IFACE_IN_AUX::GEN_OPEN_AUX_DIS::B_NAME.set(CONFIG_B::LIST_6.get());
    if (gate)
        for (size_t k = 0; k < kOperateList.size(); ++k) kOperateList[k].set(kOperateIn[k].get());
}

}  // namespace app::CNFG_AUX
