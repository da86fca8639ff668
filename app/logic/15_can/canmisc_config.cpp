// Configuration settings published as named values in the CAN subsystem's 160 ms chunks: the
// operating configuration, the inlet-pressure controller, the extraction demand, the first
// configuration error, the isolated-extraction curve and the manual isolated setpoint disable.
// Plain copies every pass, except the inlet settings that change only under the I/O lock.
#include <cstddef>

#include "appgen/sheets/CNFG_EXT_DMD.h"
#include "appgen/sheets/CNFG_INLET.h"
#include "appgen/sheets/CNFG_LATCH.h"
#include "appgen/sheets/CNFG_OPERATE.h"
#include "appgen/sheets/ISOL_EXT_LIN.h"
#include "appgen/sheets/ISOL_SP.h"
#include "app/framework/appdata.h"

namespace app {

namespace CNFG_OPERATE {

void canmisc_operate() {
    CSD_TRIP::B_NAME.set(CONFIG_B::LIST_13.get());
    DIRECT_FEED_FWD::B_NAME.set(CONFIG_B::LIST_10.get());
    EXT_TRIPS_RELAY::B_NAME.set(CONFIG_B::LIST_14.get());
    GEN_BRKR_OPN_TRIP::B_NAME.set(CONFIG_B::LIST_2.get());
    RST_CLRS_TRIP::B_NAME.set(CONFIG_B::LIST_15.get());
    TIE_BRKR_OPN_TRIP::B_NAME.set(CONFIG_B::LIST_3.get());
    TRIP_ACTS::B_NAME.set(CONFIG_B::LIST_18.get());
    TIE_OPEN_ACCEL::B_NAME.set(TIE_OPEN_ACCEL::IN.get());
    for (size_t k = 0; k < kSettingOut.size(); ++k) kSettingOut[k].set(kSettingIn[k].get());
}

}  // namespace CNFG_OPERATE

namespace CNFG_INLET {

void canmisc_inlet() {
    namespace r = rd::R160;
    AI_FLT_SD::B_NAME.set(CONFIG_B::LIST_2.get());
    GEN_OPEN_INL_DIS::B_NAME.set(CONFIG_B::LIST_6.get());
    INV::B_NAME.set(CONFIG_B::LIST_3.get());
    TIE_OPEN_INL_DIS::B_NAME.set(CONFIG_B::LIST_5.get());
    INL_CTRL_EN::B_NAME.set(r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.get());
    // A changed range or initial setpoint takes effect only while the I/O is locked (or at
    // power-up), so the controller never sees it change while it runs.
    if (r::MASTER::IO_LOCK_OR_PWR::B_NAME.get()) {
        CONFIG_A::LIST_1.set(CONFIG_A::IN_1.get());
        CONFIG_A::LIST_2.set(CONFIG_A::IN_2.get());
        CONFIG_A::LIST_3.set(CONFIG_A::IN_3.get());
        CONFIG_I::LIST_1.set(CONFIG_I::IN_1.get());
    }
    MIN_SP::A_NAME.set(CONFIG_A::LIST_1.get());
    MAX_SP::A_NAME.set(CONFIG_A::LIST_2.get());
    SP_INI::A_NAME.set(CONFIG_A::LIST_3.get());
    DROOP::A_NAME.set(DROOP::IN.get());
    INL_DB::A_NAME.set(INL_DB::IN.get());
    RMT_MAX_RATE::A_NAME.set(RMT_MAX_RATE::IN.get());
    SP_RATE::A_NAME.set(SP_RATE::IN.get());
}

}  // namespace CNFG_INLET

namespace CNFG_EXT_DMD {

void canmisc_ext_dmd() {
    // One setting gives both remote rates.
    RMT_MAX_RATE::A_NAME.set(RMT_MAX_RATE::IN.get());
    RMT_P_MAX_RATE::A_NAME.set(RMT_MAX_RATE::IN.get());
    SP_INI::A_NAME.set(CONFIG_A::LIST_3.get());
    TIE_OPEN_DIS::B_NAME.set(CONFIG_B::LIST_5.get());
}

}  // namespace CNFG_EXT_DMD

namespace CNFG_LATCH {

void canmisc_first_out() {
    const float first = static_cast<float>(ANY::FIRST_ALM.get());
    CNFG_FRSTOUT::A_NAME.set(first);
    AL_FRSTOT1::OUT_1.set(first);
}

}  // namespace CNFG_LATCH

namespace ISOL_EXT_LIN {

void canmisc_isol_curve() {
    for (size_t k = 0; k < kPointOut.size(); ++k) kPointOut[k].set(kPointIn[k].get());
}

void canmisc_isol_first() { S1::A_NAME.set(S1::IN.get()); }

}  // namespace ISOL_EXT_LIN

namespace ISOL_SP {

// The process-value flag is the 40 ms value as this 160 ms frame began.
void canmisc_isol_disable_man() {
    DISABLE_MAN::AND.set(rd::R160::IFACE_IN_ISOL::DISPL_TOGCMD::OUT_4.get() &&
                         rd::R160::IFACE_IN_ISOL::ISO_PID_PV_FLT_NOT::NOT.get());
}

}  // namespace ISOL_SP

}  // namespace app
