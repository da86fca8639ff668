// The relay function multiplexer: relay state list (R20), level-switch signal list (R80), the
// R10 copies of some states, the input-fault flags, the cascade states and the relays in use.
#include "app/logic/07_dio/relay_lists.h"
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

// Entry k of the relay state list; an empty source is the constant of the entry.
struct StateSource {
    const int32_t* src;
    int32_t constant;
};

const StateSource kStates[80] = {
    {nullptr, 0},   // 1
    {rd::R20::BO_MUX::TRIPPED::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::TRIP_RLY::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::ALARM::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::ALARM_R::B_NAME.addr(), 0},
    {nullptr, 1},   // 6
    {rd::R20::BO_MUX::OSPD_TRIP::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::OSPD_TEST::B_NAME.addr(), 0},
    {rd::R20::IN_CNTL_PID::SPD_PID_CTRL::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::RMT_ENBLD::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::RMT_CTRL::B_NAME.addr(), 0},
    {rd::R20::SPDC::UNDER_SPD::B_SW.addr(), 0},
    {rd::R20::BO_MUX::AUTO_HALT::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::ON_LINE::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::LOCAL_MODE::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::FREQ_ARMD::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::ISOCH_CTRL::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::SYNC_EN::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::SYNC_LDSHR::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::LD_SHR::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::CASC_ENBLD::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::CASC_ACTIV::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::RMTCASC_EN::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::RMTCAS_ACT::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::AUX_ENBLD::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::AUX_ACTIVE::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::AUX_CTRL::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::RMT_AUX_EN::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::RMTAUX_ACT::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::STARTED::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::RUN_ZEM1::B_SW.addr(), 0},
    {rd::R20::BO_MUX::RUN_ZEM2::B_SW.addr(), 0},
    {rd::R20::BO_MUX::RUN_ZEM3::B_SW.addr(), 0},
    {rd::R20::BO_MUX::RUN_ZEM4::B_SW.addr(), 0},
    {rd::R20::BO_MUX::VLVLMT_CTL::B_NAME.addr(), 0},
    {rd::R20::MOD_BW::BW_CMD::SEL_80.addr(), 0},
    {rd::R20::BO_MUX::RST_PLS::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::OPN_GEN::B_NAME.addr(), 0},
    {rd::R20::FORWARD_EN::ENABLED::LATCH_R.addr(), 0},
    {rd::R20::FORWARD_EN::ACTIVE::B_ACTION.addr(), 0},
    {rd::R20::BO_MUX::CASC_CTRL::B_NAME.addr(), 0},
    {rd::R20::IFACE_OUT_START::READY_TO_START::AND.addr(), 0},
    {rd::R20::BO_MUX::RUN_TAJ11::B_SW.addr(), 0},
    {rd::R20::BO_MUX::RUN_TAJ12::B_SW.addr(), 0},
    {rd::R20::BO_MUX::BO_OTH_OK::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::RMT_KW_ENABLED::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::RMT_KW_CTRL::B_NAME.addr(), 0},
    {SEL_STATES::IN_48.addr(), 0},
    {rd::R20::IFACE_OUT_ISOL::AUTO_ENBLED::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::LP_LIMITER_IN_CTRL::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::EXT_ADM_CTRL_ENBLD::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::EXT_ADM_CTRL_ACTIVE::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::EXT_ADM_PID_IN_CTRL::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::RMT_EXT_ADM_SP_ENBLD::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::RMT_EXT_ADM_SP_ACTV::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::INL_PRES_CTRL_ENBLD::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::INL_PRES_CTRL_ACTIVE::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::INL_PRES_PID_IN_CTRL::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::RMT_INL_SP_ENBLD::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::RMT_INL_SP_ACTIVE::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::EXH_CTRL_ENBLD::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::EXH_CTRL_ACTIVE::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::EXH_PID_IN_CTRL::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::RMT_EXH_SP_ENBLD::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::RMT_EXH_SP_ACTIVE::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::PRIORITY_SEL::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::ALT_MODE_ENABLED::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::MAP_LIMIT::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::PRIORITY_ACTIVE::B_NAME.addr(), 0},
    {rd::R20::IFACE_IN_EXT::EXT_ADM_PV_FLT::B_NAME.addr(), 0},
    {rd::R20::IFACE_IN_INL::INL_PV_FLT::B_NAME.addr(), 0},
    {rd::R20::AI_REDFUNCT::EXHAUST_ALLFLT::B_NAME.addr(), 0},
    {rd::R20::SLOW_SPD::STOPPED::B_NAME.addr(), 0},
    {rd::R20::IFACE_OUT_VLV::QMDX_HP_SELB::B_NAME.addr(), 0},
    {rd::R20::IFACE_OUT_VLV::QMDX_LP_SELB::B_NAME.addr(), 0},
    {rd::R20::BO_MUX::RUN_ZEM5::B_SW.addr(), 0},
    {rd::R20::BO_MUX::RUN_ZEM6::B_SW.addr(), 0},
    {nullptr, 0},   // 78
    {nullptr, 0},   // 79
    {nullptr, 0},   // 80
};

// Entry j of the level-switch signal list; an empty source is 0.0.
const float* const kSignals[35] = {
    SEL_LSW::IN_1.addr(),
    rd::R80::AO_MUX::SPEED::A_NAME.addr(),
    rd::R80::AO_MUX::SPD_SETPT::A_NAME.addr(),
    rd::R80::AO_MUX::KW_UNIT_LOAD_NAME::A_NAME.addr(),
    rd::R80::AO_MUX::LD_SHARE::A_NAME.addr(),
    rd::R80::AO_MUX::CASC_IN_NAME::A_NAME.addr(),
    rd::R80::AO_MUX::CASC_SETPT::A_NAME.addr(),
    rd::R80::AO_MUX::AUX_INPUT::A_NAME.addr(),
    rd::R80::AO_MUX::AUX_SETPT::A_NAME.addr(),
    rd::R80::AO_MUX::LSS_VALUE::A_NAME.addr(),
    rd::R80::ACT_MUX::HP_DEMAND::A_NAME.addr(),
    rd::R80::ACT_MUX::HP2_DEMAND::A_NAME.addr(),
    rd::R80::AO_MUX::HPVALVE_LMT::A_NAME.addr(),
    rd::R80::ACT_MUX::LP_DEMAND::A_NAME.addr(),
    rd::R80::IFACE_OUT_VLV::LP_LMT::A_NAME.addr(),
    rd::R80::AO_MUX::INLET_PRES_NAME::A_NAME.addr(),
    rd::R80::AI_MUX::EXHAUST_PRES_IN1::A_NAME.addr(),
    rd::R80::AI_MUX::SIG_MON_1::A_NAME.addr(),
    rd::R80::AI_MUX::SIG_MON_2::A_NAME.addr(),
    rd::R80::AI_MUX::SIG_MON_3::A_NAME.addr(),
    rd::R80::AO_MUX::S_TERM_DEMAND::A_NAME.addr(),
    rd::R80::AO_MUX::EXT_ADM::A_NAME.addr(),
    rd::R80::AO_MUX::EXT_ADM_SP::A_NAME.addr(),
    rd::R80::AO_MUX::P_TERM_DEMAND::A_NAME.addr(),
    rd::R80::AO_MUX::INLET_PRESS_SP::A_NAME.addr(),
    rd::R80::AO_MUX::Q_TERM_DEMAND::A_NAME.addr(),
    rd::R80::AO_MUX::EXH_PRESS_SP::A_NAME.addr(),
    rd::R80::AO_MUX::R_TERM_DEMAND::A_NAME.addr(),
    nullptr,   // 29
    nullptr,   // 30
    nullptr,   // 31
    nullptr,   // 32
    nullptr,   // 33
    nullptr,   // 34
    nullptr,   // 35
};

const Bool kStateList[80] = {
    KZ_RELAY_LIST_80(SEL_STATES)
};
const Real kSignalList[35] = {
    KZ_RELAY_LIST_35(SEL_LSW)
};

}  // namespace

// The input-fault flags, then the relay state list in entry order (entries 70 to 72 carry the
// same values as the flags).
void relays_state_list() {
    const bool exh = rd::R20::AI_REDFUNCT::EXHAUST_ALLFLT::B_NAME.get();
    IFACE_IN_EXH::EXH_PV_FLT::B_NAME.set(exh);
    EXH_PRES_IN_FLT::B_NAME.set(exh);
    EXT_ADM_IN_FLT::B_NAME.set(rd::R20::IFACE_IN_EXT::EXT_ADM_PV_FLT::B_NAME.get());
    INLET_PRES_IN_FLT::B_NAME.set(rd::R20::IFACE_IN_INL::INL_PV_FLT::B_NAME.get());
    for (int k = 0; k < 80; ++k) {
        const StateSource& s = kStates[k];
        kStateList[k].set(s.src != nullptr ? *s.src != 0 : s.constant != 0);
    }
}

void relays_signal_list() {
    for (int j = 0; j < 35; ++j) kSignalList[j].set(kSignals[j] != nullptr ? *kSignals[j] : 0.0f);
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
    const Bool kUsed[12] = {CHAN_USED::LIST_1, CHAN_USED::LIST_2,  CHAN_USED::LIST_3,
                            CHAN_USED::LIST_4, CHAN_USED::LIST_5,  CHAN_USED::LIST_6,
                            CHAN_USED::LIST_7, CHAN_USED::LIST_8,  CHAN_USED::LIST_9,
                            CHAN_USED::LIST_10, CHAN_USED::LIST_11, CHAN_USED::LIST_12};
    kUsed[0].set(CHAN_USED::IN_1.get());
    for (size_t n = 0; n < kRelays.size(); ++n) kUsed[n + 1].set(kRelays[n]->RLY_USED.GT.get());
}

}  // namespace app::BO_MUX
