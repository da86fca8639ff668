// Conditions of the speed and actuator shutdowns computed in the fast chunks: all probes
// failed, the overspeed-test limit, the actuator fault gates with their driver hold-off, the
// readback-fault routing to actuator functions, kernel A's slot-3 overrides and the identity
// check of its slot-4 contact module.
#include "app/frame/frame.h"
#include "app/framework/appdata.h"
#include "appgen/sheets/A1_A03_AIO.h"
#include "appgen/sheets/A1_A04_B11.h"
#include "appgen/sheets/ACT_MUX.h"
#include "appgen/sheets/DRVR_EVENTS.h"
#include "appgen/sheets/MPU_OVRD.h"
#include "appgen/sheets/OSPD.h"
#include "appgen/sheets/SLOTS_A5_A6.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/platform/bus.h"

namespace app::MPU_OVRD {

// Every probe failed (a probe not used counts as failed), only while the unit is not tripped.
void fastsd_probes() {
    namespace r = rd::R10;
    MPUS_FLD::AND.set(SPD1_FLD_OR::OR.get() && MPU2_SD_L::OR.get() && MPU3_SD_L::OR.get() && MPU4_SD_L::OR.get() &&
                      r::SHUTDOWNS::NO_HARD_SD::NOT.get());
    ALLMPU_FLD::B_NAME.set(!SPD_OVRD::OR.get() && MPUS_FLD::AND.get());
}

}  // namespace app::MPU_OVRD

namespace app::OSPD {

// The larger of speed and speed reference at or above the overspeed-test limit.
void fastsd_overspeed_test() {
    namespace r = rd::R10;
    SPD_OR_SP::A_MAX.set(::blk::max_of({r::IFACE_IN_SPEED::SPEED::A_NAME.get(), r::IFACE_OUT_SPEED::SPEED_REF::A_NAME.get()}));
    ::blk::real_compare(OSPD_MAX_LIM::A_COMPARE.addr(), OSPD_MAX_LIM::A_EQUAL.addr(), SPD_OR_SP::A_MAX.get(),
                        r::CNFG_SETPT::OST_LIMIT::A_NAME.get(), OSPD_MAX_LIM::HYSTER.get());
    OSPD_LIMIT_SD::B_NAME.set(OSPD_MAX_LIM::A_COMPARE.get() || OSPD_MAX_LIM::A_EQUAL.get());
}

}  // namespace app::OSPD

namespace app::ACT_MUX {

// Output k of the demultiplexer is actuator function k.
int32_t* const Bmux_ACT_MUX_FLT_ACT_434[15] = {
    FLT_ACT::OUT_1.addr(),  FLT_ACT::OUT_2.addr(),  FLT_ACT::OUT_3.addr(),  FLT_ACT::OUT_4.addr(),  FLT_ACT::OUT_5.addr(),
    FLT_ACT::OUT_6.addr(),  FLT_ACT::OUT_7.addr(),  FLT_ACT::OUT_8.addr(),  FLT_ACT::OUT_9.addr(),  FLT_ACT::OUT_10.addr(),
    FLT_ACT::OUT_11.addr(), FLT_ACT::OUT_12.addr(), FLT_ACT::OUT_13.addr(), FLT_ACT::OUT_14.addr(), FLT_ACT::OUT_15.addr(),
};

// Each output's readback fault goes to the actuator function the output serves, outputs 1 to
// 12 in order; every function no output serves reads 0.
void fastsd_actuator_faults() {
    int32_t values[12];
    int32_t index[12];
    for (size_t k = 0; k < 12; ++k) {
        values[k] = kRdbkFlt[k].get() ? 1 : 0;
        index[k] = kFunction[k].get();
    }
    ::blk::demux<int32_t>(Bmux_ACT_MUX_FLT_ACT_434, {}, values, index);
    HP_FLT::B_NAME.set(FLT_ACT::OUT_2.get());
    HP_COILA_FLT::B_NAME.set(FLT_ACT::OUT_3.get());
    HP_COILB_FLT::B_NAME.set(FLT_ACT::OUT_4.get());
    HP_ACT_A_FLT::B_NAME.set(FLT_ACT::OUT_5.get());
    HP_ACT_B_FLT::B_NAME.set(FLT_ACT::OUT_6.get());
    LP_FLT::B_NAME.set(FLT_ACT::OUT_7.get());
    LP_COILA_FLT::B_NAME.set(FLT_ACT::OUT_8.get());
    LP_COILB_FLT::B_NAME.set(FLT_ACT::OUT_9.get());
    LP_ACT_A_FLT::B_NAME.set(FLT_ACT::OUT_10.get());
    LP_ACT_B_FLT::B_NAME.set(FLT_ACT::OUT_11.get());
    HP2_FLT::B_NAME.set(FLT_ACT::OUT_12.get());
    LP2_FLT::B_NAME.set(FLT_ACT::OUT_13.get());
}

}  // namespace app::ACT_MUX

namespace app::DRVR_EVENTS {

namespace {

// 1 while the driver is shut down and for the drop-out time after.
bool hold_off(const blk::DelayTimerBlock& b, const app::Real& pick_up, const app::Real& drop_out, bool sd) {
    blk::delay_timer(b, sd ? 1 : 0, pick_up.get(), drop_out.get(), kGroupDt[1]);
    return *b.DELAY != 0;
}

}  // namespace

void fastsd_hp_faults() {
    namespace r = rd::R10;
    namespace am = ACT_MUX;
    NOT_HP_SD::NOT.set(!hold_off(HPDLY_SDRST::blk, HPDLY_SDRST::DLY_TIME, HPDLY_SDRST::NEG_DTIME,
                                 r::DRVR_SCALE::SDDRV_HP::B_NAME.get()));
    const bool single = r::DRVR_HP_TYPE::SINGL_COIL::B_NAME.get();
    const bool dual = r::DRVR_HP_TYPE::DUAL_COIL::B_NAME.get();
    const bool redund = r::DRVR_HP_TYPE::REDUND_ACT::B_NAME.get();
    HPFLTS::OR.set(am::HP_FLT::B_NAME.get() || r::DRVR_EVENTS::QM1_HPFLT::B_NAME.get() ||
                   r::DRVR_EVENTS::QMDX_HPFLT::B_NAME.get());
    HP_FLT_1::AND.set(HPFLTS::OR.get() && single);
    HP_FLT_2::AND.set(dual && am::HP_COILA_FLT::B_NAME.get() && am::HP_COILB_FLT::B_NAME.get());
    HP_AO_A_FLT::AND.set(redund && am::HP_ACT_A_FLT::B_NAME.get() && r::ACT_MUX::HP_ACT_A_USED::B_NAME.get());
    HP_AO_B_FLT::AND.set(redund && am::HP_ACT_B_FLT::B_NAME.get() && r::ACT_MUX::HP_ACT_B_USED::B_NAME.get());
    HP_ACT_A_FLT::OR.set(r::DRVR_EVENTS::IHA_FLT_AL::B_NAME.get() || HP_AO_A_FLT::AND.get() ||
                         r::DRVR_EVENTS::HPDX_A_FLT::AND.get());
    HP_ACT_B_FLT::OR.set(r::DRVR_EVENTS::IHB_FLT_AL::B_NAME.get() || HP_AO_B_FLT::AND.get() ||
                         r::DRVR_EVENTS::HPDX_B_FLT::AND.get());
    HP_FLT_3::AND.set(redund && HP_ACT_A_FLT::OR.get() && HP_ACT_B_FLT::OR.get());
    SLOTS_A5_A6::HP_VLV_FLT::B_NAME.set(r::IFACE_OUT_DRVPAK::HP_DRVR_FLT::B_NAME.get());
    HP_FLT_OR::OR.set(HP_FLT_1::AND.get() || HP_FLT_2::AND.get() || HP_FLT_3::AND.get() ||
                      r::DRVR_EVENTS::HP_FLT_TAJ11::AND.get() || r::DRVR_EVENTS::HP_FLT_TAJ12::AND.get() ||
                      r::DRVR_EVENTS::HP_FLT_ZEM1::AND.get() || r::DRVR_EVENTS::HP_FLT_ZEM2::AND.get() ||
                      SLOTS_A5_A6::HP_VLV_FLT::B_NAME.get());
    HP_FLT::B_NAME.set(NOT_HP_SD::NOT.get() && HP_FLT_OR::OR.get() && r::DRVR_EVENTS::ENA_TRIP::B_SW.get());

    HP2ACT_FLT::OR.set(am::HP2_FLT::B_NAME.get() || r::SLOTS_A5_A6::HP2_VLV_FLT::B_NAME.get());
    HP2_FLT::B_NAME.set(HP2ACT_FLT::OR.get() && r::CNFG_DRIVER::HP2_DEFINED::B_NAME.get() &&
                        r::CNFG_DRIVER::USE_HP2_FLT_SD::B_NAME.get());

    // The first LP stage, read by the rest of LP in the next chunk.
    LPFLTS::OR.set(am::LP_FLT::B_NAME.get() || r::DRVR_EVENTS::QM1_LPFLT::B_NAME.get() ||
                   r::DRVR_EVENTS::QMDX_LPFLT::B_NAME.get());
    LP_FLT_1::AND.set(LPFLTS::OR.get() && r::DRVR_LP_TYPE::SINGL_COIL::B_NAME.get());
}

// LP has no used flags and no device terms on its redundant actuators, unlike HP.
void fastsd_lp_faults() {
    namespace r = rd::R10;
    namespace am = ACT_MUX;
    NOT_LP_SD::NOT.set(!hold_off(LPDLY_SDRST::blk, LPDLY_SDRST::DLY_TIME, LPDLY_SDRST::NEG_DTIME,
                                 r::DRVR_SCALE::SDDRV_LP::B_NAME.get()));
    LP_FLT_2::AND.set(r::DRVR_LP_TYPE::DUAL_COIL::B_NAME.get() && am::LP_COILA_FLT::B_NAME.get() &&
                      am::LP_COILB_FLT::B_NAME.get());
    LP_FLT_3::AND.set(r::DRVR_LP_TYPE::REDUND_ACT::B_NAME.get() && am::LP_ACT_A_FLT::B_NAME.get() &&
                      am::LP_ACT_B_FLT::B_NAME.get());
    SLOTS_A5_A6::LP_VLV_FLT::B_NAME.set(r::IFACE_OUT_DRVPAK::LP_DRVR_FLT::B_NAME.get());
    LP_FLT_OR::OR.set(LP_FLT_1::AND.get() || LP_FLT_2::AND.get() || LP_FLT_3::AND.get() ||
                      r::DRVR_EVENTS::LP_FLT_TAJ11::AND.get() || r::DRVR_EVENTS::LP_FLT_TAJ12::AND.get() ||
                      r::DRVR_EVENTS::LP_FLT_ZEM1::AND.get() || r::DRVR_EVENTS::LP_FLT_ZEM2::AND.get() ||
                      SLOTS_A5_A6::LP_VLV_FLT::B_NAME.get());
    const bool use_lp = r::CNFG_DRIVER::USE_LP_FLT_SD::B_NAME.get();
    LP_FLT::B_NAME.set(LP_FLT_OR::OR.get() && use_lp && NOT_LP_SD::NOT.get());
    LP2ACT_FLT::OR.set(am::LP2_FLT::B_NAME.get() || r::SLOTS_A5_A6::LP2_VLV_FLT::B_NAME.get());
    LP2_FLT_P::B_NAME.set(r::CNFG_DRIVER::LP2_REQUIRED::B_NAME.get() && use_lp && LP2ACT_FLT::OR.get());
}

}  // namespace app::DRVR_EVENTS

namespace app::SLOTS_A5_A6 {

void fastsd_split_valve_faults() {
    HP2_VLV_FLT::B_NAME.set(rd::R40::IFACE_OUT_DRVPAK::HP2_DRVR_FLT::B_NAME.get());
    LP2_VLV_FLT::B_NAME.set(rd::R40::IFACE_OUT_DRVPAK::LP2_DRVR_FLT::B_NAME.get());
}

}  // namespace app::SLOTS_A5_A6

namespace app::A1_A03_AIO {

void fastsd_slot3_overrides() {
    const bool dis = DIS_KA::OR.get();
    for (size_t k = 0; k < kAiOvrd.size(); ++k) kAiOvrd[k].set(dis || kAiDisabled[k].get());
    for (size_t k = 0; k < kAoOvrd.size(); ++k) kAoOvrd[k].set(dis || kAoDisabled[k].get());
}

}  // namespace app::A1_A03_AIO

namespace app::A1_A04_B11 {

namespace {
constexpr int16_t kSlot4Identity = 10359;   // halfword 50 of kernel A's part of the R10 image
}

// Only the CPU that performs the I/O cycles sees the module; the others keep the last value.
void fastsd_slot4_identity() {
    if (VmeMasterController == 1) FLT::IO_FLT.set(R7_TMRin[50] != kSlot4Identity);
}

}  // namespace app::A1_A04_B11
