// Named configuration copies made every pass (160 ms group): operating flags, setpoint
// settings, servo controller nodes, speed-probe settings. The R10 probe settings are the
// values of this frame's start.
#include "appgen/sheets/CNFG_OPERATE.h"
#include "appgen/sheets/CNFG_SETPT.h"
#include "appgen/sheets/CNFG_SPEED.h"
#include "appgen/sheets/CNFG_SS1.h"
#include "appgen/sheets/CNFG_SS4.h"
#include "appgen/sheets/CNFG_TAJ.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::CNFG_SPEED {

void breakers_named_copies() {
    CNFG_OPERATE::USE_ACCEL_DETECT::B_NAME.set(CNFG_OPERATE::CONFIG_B::LIST_7.get());
    CNFG_OPERATE::USE_EMERGENCY_FF::B_NAME.set(CNFG_OPERATE::CONFIG_B::LIST_12.get());

    CNFG_SETPT::REDUC_OSPD_SP::A_NAME.set(CNFG_SETPT::REDUC_OSPD_SP::IN.get());
    CNFG_SETPT::USE_REDUC_OSPD::B_NAME.set(CNFG_SETPT::USE_REDUC_OSPD::IN.get());
    CNFG_SETPT::RMT_KW_SP_MAX_RT::A_NAME.set(CNFG_SETPT::RMT_KW_SP_MAX_RT::IN.get());
    CNFG_SETPT::RMT_SPD_SP_MAX_RT::A_NAME.set(CNFG_SETPT::RMT_SPD_SP_MAX_RT::IN.get());

    namespace taj = CNFG_TAJ;
    taj::TAJ11_NOD_ID::I_NAME.set(taj::TAJ11_NOD_ID::IN.get());
    taj::TAJ11_NOT_USED::NOT.set(blk::not_gate(taj::rd::R160::CNFG_TAJ::TAJ11_USED::B_NAME.get()));
    taj::TAJ11_TAG::S_NAME.set(taj::TAJ11_TAG::IN.get());   // whole text, at most 39 characters
    taj::TAJ12_NOD_ID::I_NAME.set(taj::TAJ12_NOD_ID::IN.get());
    taj::TAJ12_NOT_USED::NOT.set(blk::not_gate(taj::rd::R160::CNFG_TAJ::TAJ12_USED::B_NAME.get()));
    taj::TAJ12_TAG::S_NAME.set(taj::TAJ12_TAG::IN.get());

    if (rd::R160::MASTER::IO_LOCK_OR_PWR::B_NAME.get()) {
        CONFIG_SS2::LIST_1.set(rd::R160::CNFG_SPEED::SPD2_USED::B_NAME.get());
        CONFIG_SS2::LIST_2.set(rd::R160::CNFG_SPEED::SPD2_SAMEAS1::B_NAME.get());
        CONFIG_SS2::LIST_3.set(rd::R160::CNFG_SPEED::SPD3_USED::B_NAME.get());
        CONFIG_SS2::LIST_4.set(rd::R160::CNFG_SPEED::SPD3_SAMEAS1::B_NAME.get());
        CONFIG_SS2::LIST_5.set(rd::R160::CNFG_SPEED::SPD4_USED::B_NAME.get());
        CONFIG_SS2::LIST_6.set(rd::R160::CNFG_SPEED::SPD4_SAMEAS1::B_NAME.get());
    }
    OWT_AT_START::B_NAME.set(OWT_AT_START::IN.get());
    OWT_SPDLO::A_NAME.set(OWT_SPDLO::IN.get());
    SPD4_MPU::B_NAME.set(SPD4_MPU::IN.get());
    // Allowed probe deviation, rpm: the stored percentage of probe 1's maximum speed.
    CNFG_SS1::DEVIATION::MULTIPLY.set(
        blk::multiply({rd::R160::CNFG_SPEED::SPD1_MAXSPD::A_NAME.get(), CNFG_SS1::DEVIATION::IN_2.get() * 0.01f}));
    CNFG_SS4::SLOW_SPD::B_NAME.set(rd::R160::CNFG_SPEED::SPD4_PROX::B_NAME.get());
}

}  // namespace app::CNFG_SPEED
