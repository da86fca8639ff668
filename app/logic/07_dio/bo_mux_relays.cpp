// The relay function multiplexer: relay state list (R20), level-switch signal list (R80), the
// R10 copies of some states, the input-fault flags, the cascade states and the relays in use.
#include "appgen/sheets/BO_MUX.h"
#include "appgen/sheets/CNFG_BO.h"
#include "appgen/sheets/IFACE_IN_EXH.h"
#include "appgen/sheets/IFACE_OUT_SPEED.h"
#include "appgen/sheets/RCLTR.h"

namespace app::BO_MUX {

void relays_r10_copies() {
    EXT_ADM_PID_IN_CTRL::B_NAME.set(rd::R10::IN_CNTL_PID::EXT_PID_CTRL::B_NAME.get());
    INL_PRES_CTRL_ACTIVE::B_NAME.set(rd::R10::INL_ACTIVE::INL_EN_CTL::AND.get());
    INL_PRES_PID_IN_CTRL::B_NAME.set(rd::R10::IN_CNTL_PID::INL_DLY::DELAY.get());
    ISOCH_CTRL::B_NAME.set(rd::R10::IFACE_OUT_LOAD::ISOCH_CTRL::B_NAME.get());
    MAP_LIMIT::B_NAME.set(rd::R10::RATIO_LIM::RATIO_LIM2::MAP_LIMITD.get());
    MAP_LIMITD_AND::AND.set(rd::R10::RATIO_LIM::RATIO_LIM2::MAP_LIMITD.get() &&
                            rd::R10::IFACE_OUT_RATIO::ON_RATIO::B_NAME.get());
    ON_LINE::B_NAME.set(rd::R10::SPD_DYN::SW_DYN::B_SW.get());
    OSPD_TRIP::B_NAME.set(rd::R10::SHUTDOWNS::SD_11::B_ALARM.get());
    PRIORITY_ACTIVE::B_NAME.set(MAP_LIMITD_AND::AND.get());
    PRIORITY_SEL::B_NAME.set(rd::R10::RATIO_LIM_PRIORITY::MODE_PRIO_SEL::B_MUX_N_1.get());
    TRIPPED::B_NAME.set(rd::R10::SHUTDOWNS::TRIPSD_LAT::LATCH_AE.get());
    TRIP_RLY::B_NAME.set(rd::R10::SHUTDOWNS::RELY_NOT::NOT.get());
    VLVLMT_CTL::B_NAME.set(rd::R10::IFACE_OUT_VLV::HP_LSS_SEL_2::B_NAME.get());
}

namespace {

// Entry 6 of the relay state list is the constant 1; the other entries without a source are 0.
constexpr size_t kAlwaysOnEntry = 6;

}  // namespace

// The input-fault flags, then the relay state list in entry order (entries 70 to 72 carry the
// same values as the flags).
void relays_state_list() {
    const bool exh = rd::R20::AI_REDFUNCT::EXHAUST_ALLFLT::B_NAME.get();
    IFACE_IN_EXH::EXH_PV_FLT::B_NAME.set(exh);
    EXH_PRES_IN_FLT::B_NAME.set(exh);
    EXT_ADM_IN_FLT::B_NAME.set(rd::R20::IFACE_IN_EXT::EXT_ADM_PV_FLT::B_NAME.get());
    INLET_PRES_IN_FLT::B_NAME.set(rd::R20::IFACE_IN_INL::INL_PV_FLT::B_NAME.get());
    for (size_t k = 0; k < kStateList.size(); ++k)
        kStateList[k].set(kStates[k].p != nullptr ? kStates[k].get() : k + 1 == kAlwaysOnEntry);
}

void relays_signal_list() {
    for (size_t j = 0; j < kSignalList.size(); ++j)
        kSignalList[j].set(kSignals[j].p != nullptr ? kSignals[j].get() : 0.0f);
}

// Cascade control active follows the cascade steps; cascade PID in control needs the speed PID
// in control as well.
void relays_cascade() {
    const bool cascade = rd::R160::SPDC::B02_STEP::SFC_STEP.get() || rd::R160::SPDC::B03_STEP::SFC_STEP.get();
    RCLTR::OR_CASCADE::OR.set(cascade);
    IFACE_OUT_SPEED::CASCADE_ENABLED::B_NAME.set(cascade);
    CASC_ACTIV::B_NAME.set(cascade);
    SPD_CASC::AND.set(cascade && rd::R160::IN_CNTL_PID::SPD_PID_CTRL::B_NAME.get());
    CASC_CTRL::B_NAME.set(SPD_CASC::AND.get());
}

// Relay 1, the trip relay, is always in use; relays 2 to 12 when their number is above 1.
void relays_in_use() {
    kUsed[0].set(CHAN_USED::IN_1.get());
    for (size_t n = 0; n < kRelays.size(); ++n) kUsed[n + 1].set(kRelays[n]->RLY_USED.GT.get());
}

}  // namespace app::BO_MUX
