// Small signals the steam chunks carry for other features: the power-up display, the speed-probe
// flags, the overspeed-test demand, the driver events and scaling and pre-start warming.
#include <array>

#include "appgen/sheets/DRVR_EVENTS.h"
#include "appgen/sheets/DRVR_SCALE.h"
#include "appgen/sheets/IFACE_IN_START.h"
#include "appgen/sheets/IFACE_IN_VLV.h"
#include "appgen/sheets/MPU.h"
#include "appgen/sheets/OSPD.h"
#include "appgen/sheets/PWR_UP_MSG.h"
#include "appgen/sheets/SPDSIG1.h"
#include "appgen/sheets/SLOTS_A5_A6.h"
#include "appgen/sheets/START.h"
#include "appgen/sheets/S_MPU_OVRD.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::PWR_UP_MSG {

// Chunk 75: both follow the power-up delay of chunk 30; the completion gates the configuration
// latch's release and, through it, the Modbus power-up flag.
void othersig_power_up() {
    const int32_t up = PWR_UP_DLY::DELAY.raw();
    blk::one_shot(INI_DSPLY::blk, up, 1.0f, 0, blk::DT_R80);
    blk::delay_timer(PWR_UP_COMPLETE::blk, up, PWR_UP_COMPLETE::DLY_TIME.get(), 0.0f, blk::DT_R80);
}

}  // namespace app::PWR_UP_MSG

namespace app::MPU {

// Chunk 75. With a negative hysteresis the speed counts as above idle from idle upward and
// drops only below idle plus the hysteresis.
void othersig_probe_flags() {
    namespace r = rd::R80;
    SPDSIG1::OVRD_ON::B_NAME.set(r::MPU_OVRD::SPD_OVRD::OR.get());
    OVRD_ON::I_SW.set(blk::select2(SPDSIG1::OVRD_ON::B_NAME.raw(), OVRD_ON::NO.get(), OVRD_ON::NC.get()));
    blk::real_compare(SETPT_MIN::A_COMPARE.addr(), SETPT_MIN::A_EQUAL.addr(), r::CNFG_SETPT::MIN_GOV::A_NAME.get(),
                      r::IFACE_OUT_SPEED::Z_SETPOINT::A_NAME.get(), 0.0f);
    blk::real_compare(SPD_GT_IDL::A_COMPARE.addr(), SPD_GT_IDL::A_EQUAL.addr(), r::MPU::TURB_SPD::A_NAME.get(),
                      r::IFACE_IN_SPEED::IDLE_1::A_NAME.get(), SPD_GT_IDL::HYSTER.get());
    SPD_LT_IDL::NOT.set(blk::not_gate(SPD_GT_IDL::A_COMPARE.raw()) != 0);
}

// Chunk 19: the turbine below minimum governor speed.
void othersig_below_min_gov() {
    namespace r = rd::R80;
    blk::real_compare(SPD_LT_MIN::A_COMPARE.addr(), SPD_LT_MIN::A_EQUAL.addr(), r::CNFG_SETPT::MIN_GOV::A_NAME.get(),
                      r::MPU::TURB_SPD::A_NAME.get(), 0.0f);
}

}  // namespace app::MPU

namespace app::OSPD {

// Chunk 75, after the external demand of chunk 35: the internal demand is stored until the
// test is disabled; the pulse marks the pass in which either demand first appears.
void othersig_overspeed_test() {
    const std::array<int32_t, 1> rst{OR_DISABLE::OR.raw()};
    blk::action(OSPD_DMD_INT::blk, blk::Q_S, rd::R80::OSPD::ENABLE_INT_OST_OS::ONE_SHOT.raw(), rst,
                0.0f, blk::DT_R80);
    OSPD_DMD_OR::OR.set(blk::or_gate({OSPD_DMD_EXT::B_ACTION.raw(), OSPD_DMD_INT::B_ACTION.raw()}) != 0);
    DISABLED::NOT.set(blk::not_gate(OSPD_DMD_OR::OR.raw()) != 0);
    blk::action(OSPD_PLS::blk, blk::Q_P, OSPD_DMD_OR::OR.raw(), {}, 0.0f, blk::DT_R80);
}

}  // namespace app::OSPD

namespace app::DRVR_EVENTS {

void othersig_driver_events() {
    namespace r = rd::R160;
    ACT_A6_USED::OR.set(blk::or_gate({SLOTS_A5_A6::A6_DRV_PAK::B_NAME.raw(), SLOTS_A5_A6::HP_CUSTOM::B_NAME.raw()}) != 0);
    ACT_A6_USED_LP::OR.set(
        blk::or_gate({SLOTS_A5_A6::A6_DRV_PAK::B_NAME.raw(), SLOTS_A5_A6::LP_CUSTOM::B_NAME.raw()}) != 0);
    const int32_t hp_sd = r::CNFG_DRIVER::USE_HP1_FLT_SD::B_NAME.raw();
    ENA_TRIP::B_SW.set(blk::select2(ENA_TRIP::CTRL.raw(), int32_t{1}, hp_sd) != 0);
    HP_SINGLDUAL::OR.set(
        blk::or_gate({r::DRVR_HP_TYPE::SINGL_COIL::B_NAME.raw(), r::DRVR_HP_TYPE::DUAL_COIL::B_NAME.raw()}) != 0);
    LP_SINGLDUAL::OR.set(
        blk::or_gate({r::DRVR_LP_TYPE::SINGL_COIL::B_NAME.raw(), r::DRVR_LP_TYPE::DUAL_COIL::B_NAME.raw()}) != 0);
    NOT_HPSD::NOT.set(blk::not_gate(hp_sd) != 0);
    NOT_LPSD::NOT.set(blk::not_gate(r::CNFG_DRIVER::USE_LP_FLT_SD::B_NAME.raw()) != 0);
}

// 40 ms group: the kernel drivers' faults as the 20 ms group last left them, against the coil
// types the 160 ms group set.
void othersig_driver_faults() {
    namespace r = rd::R40;
    const int32_t lp_a = r::IFACE_OUT_DRVPAK::LP_KA_DRVFLT::B_NAME.raw();
    const int32_t lp_b = r::IFACE_OUT_DRVPAK::LP_KB_DRVFLT::B_NAME.raw();
    const int32_t lp_coils = r::DRVR_EVENTS::LP_SINGLDUAL::OR.raw();
    const int32_t lp_red = r::DRVR_LP_TYPE::REDUND_ACT::B_NAME.raw();
    HP_REDACT_B_FLT::AND.set(
        blk::and_gate({r::IFACE_OUT_DRVPAK::HP_KB_DRVFLT::B_NAME.raw(), r::DRVR_HP_TYPE::REDUND_ACT::B_NAME.raw()}) != 0);
    LP_COIL_A_FLT::AND.set(blk::and_gate({lp_a, lp_coils}) != 0);
    LP_COIL_B_FLT::AND.set(blk::and_gate({lp_b, lp_coils}) != 0);
    LP_REDACT_A_FLT::AND.set(blk::and_gate({lp_a, lp_red}) != 0);
    LP_REDACT_B_FLT::AND.set(blk::and_gate({lp_b, lp_red}) != 0);
}

}  // namespace app::DRVR_EVENTS

namespace app::DRVR_SCALE {

void othersig_driver_scale() {
    namespace r = rd::R160;
    IFACE_IN_VLV::SELFPWR_TDLY::I_NAME.set(IFACE_IN_VLV::SELFPWR_TDLY::IN.get());
    SLF_PWR_DLY_A::OUT_1.set(blk::int_to_real_block(IFACE_IN_VLV::SELFPWR_TDLY::I_NAME.get()));
    S_MPU_OVRD::SELFPWRACT::A_NAME.set(S_MPU_OVRD::SELFPWRACT::IN.get());
    const float min_gov = r::IFACE_IN_SPEED::MIN_GOV::A_NAME.get();
    SLF_PWR_PCT::MULTIPLY.set(blk::multiply({S_MPU_OVRD::SELFPWRACT::A_NAME.get(), 0.01f, min_gov}));
    SLF_PWR_HYST::MULTIPLY.set(blk::multiply({SLF_PWR_PCT::MULTIPLY.get(), -SLF_PWR_HYST::IN_2.get()}));
    IDL_OR_RATED::A_SW.set(blk::select2(r::BI_MUX::IDLE_RATED_USED::B_NAME.raw(),
                                        r::IFACE_IN_SPEED::IDLE_1::A_NAME.get(), min_gov));
}

// After pre-start warming: no driver shutdown while warming runs or the self-powered actuator
// is in its permitted state.
void othersig_driver_sd_disable() {
    DISABL_SD::OR.set(
        blk::or_gate({START::PREWARM_ON::B_NAME.raw(), rd::R160::DRVR_SCALE::SELFPWRACT_OK::AND.raw()}) != 0);
}

}  // namespace app::DRVR_SCALE

namespace app::IFACE_IN_START {

namespace {
constexpr float kPrestartCommandHoldS = 2.0f;   // a start or stop command of pre-start warming lasts 2 s
}  // namespace

void othersig_prestart_commands() {
    USE_PRESTART_W::B_NAME.set(rd::R160::CNFG_START::USE_PRESTARTWARM::B_NAME.get());
    for (size_t k = 0; k < kPrestartOut.size(); ++k)
        blk::hmi_command(kPrestartOut[k].addr(), kPrestartIn[k].addr(), PRESTART_WARM::st::TMR[k].addr(),
                         kPrestartCommandHoldS, blk::DT_R160);
}

}  // namespace app::IFACE_IN_START

namespace app::START {

// Warming runs from its start command until the stop command, the disable setting or the lost
// permission (used, no shutdown pending, speed low enough for calibration).
void othersig_prestart_warming() {
    namespace r = rd::R160;
    INHIBIT_PSW::NAND.set(blk::nand_gate({IFACE_IN_START::USE_PRESTART_W::B_NAME.raw(),
                                          r::IFACE_IN_START::ANY_SD::B_NAME.raw(),
                                          r::CALMODE::LO_CHECK::A_COMPARE.raw()}) != 0);
    DISABL_PSW::OR.set(blk::or_gate({IFACE_IN_START::PRESTART_WARM::OUT_2.raw(), DISABL_PSW::IN_2.raw(),
                                     INHIBIT_PSW::NAND.raw()}) != 0);
    blk::reset_latch(PSW_ENA::LATCH_R.addr(), IFACE_IN_START::PRESTART_WARM::OUT_1.raw(), DISABL_PSW::OR.raw());
    PREWARM_ON::B_NAME.set(PSW_ENA::LATCH_R.get());
}

}  // namespace app::START
