// Valve-driver flags and offsets at the end of the contact-enable chunk (R160 chunk 96), in the
// order the readers rely on: every input is this pass's value, computed in chunks 1 to 75.
#include "app/framework/appdata.h"
#include "appgen/sheets/CNFG_DRIVER.h"
#include "appgen/sheets/CNFG_EXHAUST.h"
#include "appgen/sheets/IFACE_OUT_DRVPAK.h"
#include "appgen/sheets/SLOTS_A5_A6.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::CNFG_DRIVER {

void dcfgchunks_driver_flags() {
    namespace r = rd::R160;
    // The offsets change only in a pass with the I/O locked (exactly 1, as the power-up pulse
    // gives it), so a service write reaches the HP2/LP2 drivers only under the lock.
    if (r::MASTER::IO_LOCK_OR_PWR::B_NAME.is1()) {
        CONFIG_A::LIST_1.set(CONFIG_A::IN_1.get());
        CONFIG_A::LIST_2.set(CONFIG_A::IN_2.get());
    }
    GUI_SERVPAGE::OR.set(blk::or_gate({ENA_ID34::OR.raw(), ENA_ID56::OR.raw(), r::DRVR_HP_TYPE::DIGDRVR::B_NAME.raw(),
                                       r::DRVR_LP_TYPE::DIGDRVR::B_NAME.raw()}));
    HP2_OFFSET::A_NAME.set(CONFIG_A::LIST_1.get());
    // "HP Valve Demand" is function 2 in both the analog-output and the servo function lists.
    HP5_OK::NAND.set(blk::nand_gate({r::AO_MUX::AO_FUNC_USED::OUT_2.raw(), r::CNFG_TAJ::FUNC_USED::OUT_2.raw()}));
    IHB_UNITS::I_NAME.set(IHB_UNITS::IN.get());
    INVERT::B_NAME.set(CONFIG_B::LIST_1.get());
    INVERT_LP::B_NAME.set(CONFIG_B::LIST_10.get());
    // Function 5 of an I/H actuator channel is "LP2 Demand".
    const int32_t on_actmod =
        blk::or_gate({r::CNFGIACT1::ACT1_FUNCT::OUT_5.raw(), r::CNFGIACT2::ACT2_FUNCT::OUT_5.raw()});
    app::IFACE_OUT_DRVPAK::LP2_ON_ACTMOD::OR.set(on_actmod);
    app::SLOTS_A5_A6::LP2_ON_ACTMOD::B_NAME.set(on_actmod);
    LP2_CHANNL::OR.set(blk::or_gate({r::ACT_MUX::LP2_USED::B_NAME.raw(), r::CNFG_TAJ::FUNC_USED::OUT_13.raw(), on_actmod}));
    LP2_DEFINED::B_NAME.set(LP2_CHANNL::OR.get());
    LP2_OFFSET::A_NAME.set(CONFIG_A::LIST_2.get());
    // "LP Valve Demand" is analog-output function 7 but servo function 8.
    LP5_OK::NAND.set(blk::nand_gate({r::AO_MUX::AO_FUNC_USED::OUT_7.raw(), r::CNFG_TAJ::FUNC_USED::OUT_8.raw()}));
    NO_HPDX::NOT.set(blk::not_gate(HP_IS_QMDX::B_NAME.raw()));
    NO_LPDX::NOT.set(blk::not_gate(LP_IS_QMDX::B_NAME.raw()));
    for (size_t k = 0; k < kUseCanId.size(); ++k) kUseCanId[k].set(kCanIdList[k].get());
    USE_HP1_FLT_SD::B_NAME.set(CONFIG_B::LIST_2.get());
    USE_HP2_FLT_SD::B_NAME.set(CONFIG_B::LIST_4.get());
    USE_LP_FLT_SD::B_NAME.set(CONFIG_B::LIST_7.get());
    app::CNFG_EXHAUST::AI_FLT_SD::B_NAME.set(r::CNFG_EXHAUST::CONFIG_B::LIST_2.get());
}

}  // namespace app::CNFG_DRIVER
