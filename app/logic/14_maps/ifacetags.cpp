// The alarm list for the Modbus map, the companion-control tags, the actuator kit's per-function
// fault flags and settings, and the servo controllers' demand selection.
#include <cstddef>

#include "app/framework/appdata.h"
#include "appgen/sheets/IFACE_728KV.h"
#include "appgen/sheets/IFACE_EVENTS.h"
#include "appgen/sheets/IFACE_IN_DRVPAK.h"
#include "appgen/sheets/IFACE_OUT_DRVPAK.h"
#include "appgen/sheets/IFACE_TAJ.h"
#include "appgen/sheets/MPU_OVRD.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::IFACE_EVENTS {

// Entry k is alarm k.
void ifacetags_core_alarms() {
    for (std::size_t k = 0; k < kList.size(); ++k) kList[k].set(kAlarms[k].get());
}

}  // namespace app::IFACE_EVENTS

namespace app::IFACE_728KV {

// The self-powered actuator percentage against the turbine speed, with a 5-unit band.
void ifacetags_trip_speed() {
    namespace r = rd::R10;
    SUM_TRIP::B_NAME.set(r::SHUTDOWNS::SUM_TRIP::B_NAME.get());
    blk::real_compare(MPU_COMP::A_COMPARE.addr(), MPU_COMP::A_EQUAL.addr(), r::DRVR_SCALE::SLF_PWR_PCT::MULTIPLY.get(),
                      r::MPU::TURB_SPD::A_NAME.get(), MPU_COMP::HYSTER.get());
}

void ifacetags_run_sim() {
    ENA_SIM::B_NAME.set(rd::R80::SPEED_SIM::ENA__SIM::B_NAME.get());
    RUN_CMD::B_NAME.set(rd::R80::START::RUN_CMD::LATCH_R.get());
}

void ifacetags_start_tags() {
    namespace r = rd::R160;
    OR_ATMIN::OR.set(r::SPDC::CP_MINCTRL::A_COMPARE.get() || r::SPDC::CP_MINCTRL::A_EQUAL.get());
    MPU_OVRD::SPD1LTMIN::NOT.set(!r::MPU_OVRD::OVRD_OFF_1::A_COMPARE.get());
    blk::delay_timer(MPU_OVRD::SPD1LT_MIN::blk, MPU_OVRD::SPD1LTMIN::NOT.raw(), MPU_OVRD::SPD1LT_MIN::DLY_TIME.get(), 0.0f, blk::DT_R160);
    CSTOPOVRD1::AND.set(OR_ATMIN::OR.get() && MPU_OVRD::SPD1LT_MIN::DELAY.get() && r::SPDC::Z01_STEP::SFC_STEP.get());
    LO_IDLE::A_NAME.set(r::CNFG_START::IDLE_1_SP::A_NAME.get());
    MAXGOV::A_NAME.set(r::CNFG_SETPT::MAX_GOV::A_NAME.get());
    MINGOV::A_NAME.set(r::CNFG_SETPT::MIN_GOV::A_NAME.get());
    NOSD::NOT.set(!r::SPDC::Z00_STEP::SFC_STEP.get());
    blk::one_shot(NSTR_SH::blk, r::START::NOT_STRTD::NOT.raw(), 0.32f, 0, blk::DT_R160);
    PERCENT_LOAD::A_NAME.set(PERCENT_LOAD::IN.get());
    RATED::A_NAME.set(r::CNFG_SETPT::RATED::A_NAME.get());
    SIM_SPD::A_NAME.set(r::SPEED_SIM::ENA_SIMSPD::A_SW.get());
    SLFPWR_MPUOVR::AND.set(r::DRVR_SCALE::SELFPWRACT_OK::AND.get() && r::IFACE_IN_VLV::SLFPWR_MPUOVR::B_NAME.get());
}

}  // namespace app::IFACE_728KV

namespace app::IFACE_OUT_DRVPAK {

namespace {

// Function index into the flag tables: 0 HP, 1 HP2, 2 LP, 3 LP2. A channel's fault counts for a
// function when the channel is assigned to it.
constexpr std::size_t kHp = 0, kHp2 = 1, kLp = 2, kLp2 = 3;

void driver_flags(std::size_t fn) {
    const bool on1 = kFunctCh1[fn].get(), on2 = kFunctCh2[fn].get();
    kBothCh1[fn].set(on1 && kChanBoth[0].get());
    kBothCh2[fn].set(on2 && kChanBoth[1].get());
    kBoth[fn].set(kBothCh1[fn].get() || kBothCh2[fn].get());
    kDrvrFlt[fn].set(kBoth[fn].get());
}
void kernel_a_flags(std::size_t fn) {
    const bool on1 = kFunctCh1[fn].get(), on2 = kFunctCh2[fn].get();
    kKaCh1[fn].set(on1 && kChanKa[0].get());
    kKaCh2[fn].set(on2 && kChanKa[1].get());
    kFltA[fn].set(kKaCh1[fn].get() || kKaCh2[fn].get());
    kKaDrvFlt[fn].set(kFltA[fn].get());
}
void kernel_b_flags(std::size_t fn) {
    const bool on1 = kFunctCh1[fn].get(), on2 = kFunctCh2[fn].get();
    kKbCh1[fn].set(on1 && kChanKb[0].get());
    kKbCh2[fn].set(on2 && kChanKb[1].get());
    kFltB[fn].set(kKbCh1[fn].get() || kKbCh2[fn].get());
    kKbDrvFlt[fn].set(kFltB[fn].get());
}
void all_flags(std::size_t fn) {
    driver_flags(fn);
    kernel_a_flags(fn);
    kernel_b_flags(fn);
}

}  // namespace

// HP2 and the first half of HP; the rest follows in the next chunk of the same pass.
void ifacetags_drvpak_first() {
    all_flags(kHp2);
    driver_flags(kHp);
    kernel_a_flags(kHp);
}

void ifacetags_drvpak_rest() {
    kernel_b_flags(kHp);
    all_flags(kLp);
    all_flags(kLp2);
}

}  // namespace app::IFACE_OUT_DRVPAK

namespace app::IFACE_IN_DRVPAK {

void ifacetags_drvpak_settings() {
    ACT1A_SD::B_NAME.set(ACT1A_SD::IN.get());
    ACT1B_SD::B_NAME.set(ACT1B_SD::IN.get());
    ACT2A_SD::B_NAME.set(ACT2A_SD::IN.get());
    ACT2B_SD::B_NAME.set(ACT2B_SD::IN.get());
    ACT_RATE::I_NAME.set(ACT_RATE::IN.get());
    MANUL_RAT::OUT_1.set(static_cast<float>(ACT_RATE::I_NAME.get()));
    CNFG_SAMPL::B_NAME.set(rd::R160::CALMODE::CFG_SAMPL_OK::B_NAME.get());
    IO_LOCK_OR_PWR::B_NAME.set(rd::R160::MASTER::IO_LOCK_OR_PWR::B_NAME.get());
}

}  // namespace app::IFACE_IN_DRVPAK

namespace app::IFACE_TAJ {

namespace {
// Demand by the servo controller's configured function 1 .. 14; another number keeps the demand.
void servo_demand(Real out, int32_t funct) {
    namespace r = rd::R20::ACT_MUX;
    const float hp = r::HP_DEMAND::A_NAME.get(), lp = r::LP_DEMAND::A_NAME.get();
    blk::mux(out.addr(), funct,
             {0.0f, hp, r::HP_DMD_COIL_A::A_NAME.get(), r::HP_DMD_COIL_B::A_NAME.get(), hp, hp, r::HP2_DEMAND::A_NAME.get(),
              lp, r::LP_DMD_COIL_A::A_NAME.get(), r::LP_DMD_COIL_B::A_NAME.get(), lp, lp, r::LP2_DEMAND::A_NAME.get(), 0.0f});
}
}  // namespace

void ifacetags_servo_demands() {
    servo_demand(TAJ11_VLV_DMD::A_MUX_N_1, rd::R20::CNFG_TAJ::FUNCT_TAJ11::I_NAME.get());
    servo_demand(TAJ12_VLV_DMD::A_MUX_N_1, rd::R20::CNFG_TAJ::FUNCT_TAJ12::I_NAME.get());
}

}  // namespace app::IFACE_TAJ
