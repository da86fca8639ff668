// Valve driver shutdowns on a trip (R10 chunk 1). The latched trip arrives one pass late through
// the unit delay SHUTDOWNS.SD_Z, and the released trip one pass later again through
// DRVR_SCALE.SD_DVR_BRK, so a trip latched in pass p shuts the HP and LP drivers down in p+2
// and the isolated controller's driver in p+1.
#include "appgen/sheets/DRVR_SCALE.h"
#include "appgen/sheets/IFACE_OUT_ISOL.h"
#include "appgen/sheets/ISOL_EXT_CTRL.h"
#include "appgen/sheets/SHUTDOWNS.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::DRVR_SCALE {

namespace {
namespace SD = app::SHUTDOWNS;
namespace ISO = app::ISOL_EXT_CTRL;
namespace R = app::rd::R10;
}  // namespace

void valvedem_driver_sd() {
    CAL_DRVRS::NOT.set(!R::CALMODE::CALMODE::B_NAME.get());
    SD_DRV::AND.set(SD_DVR_BRK::ZMINUS1_B.get() && R::CNFG_OPERATE::TRIP_ACTS::B_NAME.get());
    N_SD_DRVRS::AND.set(CAL_DRVRS::NOT.get() && SD_DRV::AND.get());
    SELFPWR_SD::B_SW.set(R::DRVR_SCALE::DISABL_SD::OR.get() ? false : N_SD_DRVRS::AND.get());
    SDDRV_HP::B_NAME.set(SELFPWR_SD::B_SW.get());
    DISABL_LP_SD::B_SW.set(R::START::PREWARM_ON::B_NAME.get() ? false : N_SD_DRVRS::AND.get());
    SDDRV_LP::B_NAME.set(DISABL_LP_SD::B_SW.get());

    SD::SUM_TRIP::B_NAME.set(SD::SD_Z::ZMINUS1_B.get());
    blk::one_shot(SD::SD_PLS::blk, SD::SUM_TRIP::B_NAME.raw(), 0.5f, 0,
                  app::kGroupDt[1]);
    blk::set_latch(SD::REL_LATCH::LATCH.addr(), SD::SD_PLS::ONE_SHOT.raw(),
                   R::RESET::RST::ONE_SHOT.raw());
    SD::SD_REL_SW::B_SW.set(R::SHUTDOWNS::RST_CLRTRP::B_NAME.get() ? SD::REL_LATCH::LATCH.get()
                                                                 : SD::SUM_TRIP::B_NAME.get());

    ISO::SD_DRV::AND.set(SD::SD_REL_SW::B_SW.get() && R::IFACE_IN_ISOL::SD_DRIVER_ON_TRIP::B_NAME.get());
    ISO::N_SD_DRVRS::AND.set(R::ISOL_EXT_CTRL::CAL_DRVRS::NOT.get() && ISO::SD_DRV::AND.get() &&
                             R::IFACE_IN_ISOL::USE_EXT2_CTRL::B_NAME.get());
    ISO::SDDRV_ISO::B_NAME.set(ISO::N_SD_DRVRS::AND.get());
    app::IFACE_OUT_ISOL::SD_DRIVER::B_NAME.set(ISO::N_SD_DRVRS::AND.get());
}

// After the first output channel's shutdown selection: self-powered actuators (idle/rated
// sequence, not inverted) pass the trip to the HP demand switch.
void valvedem_trip_switch() {
    SELFPWRACT_OK_IN_3::NOT.set(!R::IFACE_IN_VLV::INVERT_HP_DMD::B_NAME.get());
    SELFPWRACT_OK::AND.set(R::CNFG_START::IDLE_RATED_SEQ::B_NAME.get() &&
                           R::IFACE_IN_VLV::SELF_PWACT::B_NAME.get() && SELFPWRACT_OK_IN_3::NOT.get());
    TRIP_SWITCH::B_SW.set(SELFPWRACT_OK::AND.get() ? app::SHUTDOWNS::SUM_TRIP::B_NAME.get() : false);
}

}  // namespace app::DRVR_SCALE
