// R10 chunk 1: the configuration of speed probe 1 from its tunables, read by the speed channels
// of the following chunks and by the slot-3 module bring-up (the probe type word
// CNFG_SPEED.SPD1_TYPE.I_SW, chosen by CNFG_SPEED.SPD1_PROX.B_NAME), and the override
// MPU_OVRD.SPD_OVRD.OR that suppresses the speed-signal checks.
#include "appgen/sheets/CNFG_SPEED.h"
#include "appgen/sheets/MPU_OVRD.h"
#include "app/framework/appdata.h"

namespace app {

void CNFG_SPEED::aispeed_probe1() {
    SPD1_PROX::B_NAME.set(SPD1_PROX::IN.get());
    SPD1_TYPE::I_SW.set(SPD1_PROX::B_NAME.get() ? SPD1_TYPE::NO.get() : SPD1_TYPE::NC.get());
    SPD1_MAXSPD::A_NAME.set(SPD1_MAXSPD::IN.get());
    SPD1_GEAR::A_NAME.set(SPD1_GEAR::IN.get());
    SPD1_TEETH::I_NAME.set(SPD1_TEETH::IN.get());
    SPD1_LOW_SP::A_NAME.set(SPD1_LOW_SP::IN.get());
}

// The operator's override MPU_OVRD.OVRD_MPU_1.B_SW and MPU_OVRD.DLY_CTRL1.DELAY (R160), the
// power-up period SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT, and MPU_OVRD.S_PWRACT_O.ZMINUS1_B, the previous
// R10 pass's self-powered state MPU_OVRD.SELFPWRED.B_SW.
void MPU_OVRD::aispeed_speed_override() {
    SPD_OVRD::OR.set(rd::R10::MPU_OVRD::OVRD_MPU_1::B_SW.get() || rd::R10::MPU_OVRD::DLY_CTRL1::DELAY.get() ||
                     rd::R10::SHUTDOWNS::PWR_UP_OVRD::ONE_SHOT.get() ||
                     rd::R10::MPU_OVRD::S_PWRACT_O::ZMINUS1_B.get());
}

}  // namespace app
