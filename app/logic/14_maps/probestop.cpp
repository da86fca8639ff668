// Speed-probe resets and the zero-speed check, the exhaust-control inhibits and permissives, the
// controlled-stop permissives, configuration checks, ratio-limiter flags, HP driver fault flags
// and configuration copies, computed in this subsystem's chunks for those features.
#include <array>

#include "appgen/sheets/CNFG_QM2.h"
#include "appgen/sheets/CNFG_SPEED.h"
#include "appgen/sheets/CNFG_START.h"
#include "appgen/sheets/CONF_CHECK.h"
#include "appgen/sheets/CONF_VAL_1.h"
#include "appgen/sheets/C_DRIVER.h"
#include "appgen/sheets/C_OPERATE.h"
#include "appgen/sheets/DRVR_EVENTS.h"
#include "appgen/sheets/CNTRL_STOP.h"
#include "appgen/sheets/EXH_ACTIVE.h"
#include "appgen/sheets/EXH_ENBL.h"
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/IFACE_IN_START.h"
#include "appgen/sheets/IFACE_OUT_EXH.h"
#include "appgen/sheets/RATIO_ENBL.h"
#include "appgen/sheets/RATIO_LIM.h"
#include "appgen/sheets/RESET.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace {

constexpr float kOwtTripPulse = 1.0f;   // s
constexpr float kProbeResetPulse = 0.5f;
constexpr float kProbeResetWait = 1.0f;
constexpr float kStopLatchDelay = 1.0f;

}  // namespace

namespace app::CNFG_SPEED {

// The open-wire trip (probe 3's verdict when a second probe is used, else probe 1's) as a 1 s
// pulse; per probe a reset pulse when its open check acts, a reset request from the operator's
// reset, that pulse or the check being disabled, and a 1 s wait on the check.
void probestop_owt_resets() {
    namespace r = rd::R80;
    OWT_TRIP::B_SW.set(blk::select2(r::CNFG_SPEED::SPD2_USED::B_NAME.raw(), OWT3_TRIP::B_SW.raw(),
                                    SPD1_OWTFLT::B_NAME.raw()) != 0);
    blk::one_shot(OWT_TRIP_OS::blk, OWT_TRIP::B_SW.raw(), kOwtTripPulse, 0, blk::DT_R80);
    struct Probe {
        const blk::OneShotBlock& os;
        Bool rst_or;
        const blk::DelayTimerBlock& wait;
        Bool check;
        int32_t disabled;
    };
    const Probe probes[] = {
        {RST1_OS::blk, RST1_OR::OR, WAIT4RST1::blk, OPEN_CHK1::B_ACTION, r::CNFG_SPEED::OPNCHK1_DIS::A_COMPARE.raw()},
        {RST2_OS::blk, RST2_OR::OR, WAIT4RST2::blk, OPEN_CHK2::B_ACTION, r::CNFG_SPEED::OPNCHK2_DIS::A_COMPARE.raw()},
        {RST3_OS::blk, RST3_OR::OR, WAIT4RST3::blk, OPEN_CHK3::B_ACTION, r::CNFG_SPEED::OPNCHK3_DIS::A_COMPARE.raw()},
    };
    for (const Probe& p : probes) {
        blk::one_shot(p.os, p.check.raw(), kProbeResetPulse, 0, blk::DT_R80);
        p.rst_or.set(blk::or_gate({RESET::RESET::B_NAME.raw(), *p.os.ONE_SHOT, p.disabled}) != 0);
        blk::delay_timer(p.wait, p.check.raw(), kProbeResetWait, 0.0f, blk::DT_R80);
    }
}

// Zero speed needs the check enabled, at least one probe faulted, and every probe at zero; a
// faulted or unused probe takes its setting (zero by default) instead of its own flag.
void probestop_zero_speed() {
    namespace r = rd::R40;
    NOT_FLT1::NOT.set(blk::not_gate(r::ALM_MASTR::EVENT541::B_ALARM.raw()) != 0);
    NOT_FLT2::NOT.set(blk::not_gate(r::ALM_MASTR::EVENT545::B_ALARM.raw()) != 0);
    NOT_FLT3::NOT.set(blk::not_gate(r::ALM_MASTR::EVENT549::B_ALARM.raw()) != 0);
    ALL_FLT::NAND.set(blk::nand_gate({NOT_FLT1::NOT.raw(), NOT_FLT2::NOT.raw(), NOT_FLT3::NOT.raw()}) != 0);
    ENA_ZERO_CHK::B_NAME.set(ENA_ZERO_CHK::IN.get());
    HEALTHY2::AND.set(blk::and_gate({r::CNFG_SPEED::SPD2_USED::B_NAME.raw(), NOT_FLT2::NOT.raw()}) != 0);
    HEALTHY3::AND.set(blk::and_gate({r::CNFG_SPEED::SPD3_USED::B_NAME.raw(), NOT_FLT3::NOT.raw()}) != 0);
    MPU1_ZERO::B_SW.set(blk::select2(NOT_FLT1::NOT.raw(), r::CNFG_SPEED::SPEED_ZERO1::B_NAME.raw(),
                                     MPU1_ZERO::NC.raw()) != 0);
    MPU2_ZERO::B_SW.set(blk::select2(HEALTHY2::AND.raw(), r::CNFG_SPEED::SPEED_ZERO2::B_NAME.raw(),
                                     MPU2_ZERO::NC.raw()) != 0);
    MPU3_ZERO::B_SW.set(blk::select2(HEALTHY3::AND.raw(), r::CNFG_SPEED::SPEED_ZERO3::B_NAME.raw(),
                                     MPU3_ZERO::NC.raw()) != 0);
    ZERO_SPEED::AND.set(blk::and_gate({ENA_ZERO_CHK::B_NAME.raw(), ALL_FLT::NAND.raw(), MPU1_ZERO::B_SW.raw(),
                                       MPU2_ZERO::B_SW.raw(), MPU3_ZERO::B_SW.raw()}) != 0);
}

}  // namespace app::CNFG_SPEED

namespace app::EXH_ENBL {

// The exhaust controller's inhibits in their first-out order.
void probestop_exh_inhibit() {
    namespace r = rd::R80;
    FREQ_CTRL::AND.set(
        blk::and_gate({r::IFACE_IN_EXH::ISOCH::B_NAME.raw(), r::IFACE_IN_EXH::EXH_CTRL_EN::B_NAME.raw()}) != 0);
    const std::array<int32_t, 6> causes{r::IFACE_OUT_EXH::NOT_USED::B_NAME.raw(), r::IFACE_IN_EXH::ANY_SD::B_NAME.raw(),
                                        r::IFACE_IN_EXH::EXH_PV_FLT::B_NAME.raw(), FREQ_CTRL::AND.raw(),
                                        r::IFACE_IN_EXH::INITIAL_LOAD_STEP::B_NAME.raw(),
                                        r::IFACE_IN_EXH::STEP_NSD::B_NAME.raw()};
    blk::first_out_latch(INHIBITED::blk, causes, INHIBITED::RST.raw());
    ::app::IFACE_OUT_EXH::INHIBITED::B_NAME.set(INHIBITED::LATCH1.get());
    ::app::EXH_ACTIVE::N_INHIB::NOT.set(blk::not_gate(INHIBITED::LATCH1.raw()) != 0);
}

}  // namespace app::EXH_ENBL

namespace app::EXH_ACTIVE {

void probestop_exh_permissive() {
    namespace r = rd::R80;
    EXH_NOT::NOT.set(blk::not_gate(r::EXH_ACTIVE::USE_EXH::AND.raw()) != 0);
    DSBL_ENTER::AND.set(blk::and_gate({EXH_NOT::NOT.raw(), r::IFACE_IN_EXH::EXH_CTRL_EN::B_NAME.raw()}) != 0);
    EXH_PERM::AND.set(blk::and_gate({r::IFACE_IN_EXH::USE_EXH::B_NAME.raw(), ::app::EXH_ENBL::EXH_EN::B_SW.raw(),
                                     r::EXH_ACTIVE::EXH_N_FLD::NOT.raw()}) != 0);
    blk::delay_timer(EXH_PERM_DELAY::blk, EXH_PERM::AND.raw(), 0.0f, EXH_PERM_DELAY::NEG_DTIME.get(), blk::DT_R80);
    GEN_OPN_AL::AND.set(blk::and_gate({EXH_PERM_DELAY::DELAY.raw(), r::IFACE_IN_EXH::GEN_OP_PLS::B_NAME.raw(),
                                       r::EXH_ACTIVE::GENRTR_DIS::AND.raw()}) != 0);
    TIE_OPN_AL::AND.set(blk::and_gate({EXH_PERM_DELAY::DELAY.raw(), r::IFACE_IN_EXH::TIE_OP_PLS::B_NAME.raw(),
                                       r::EXH_ACTIVE::UTIL_DIS::AND.raw()}) != 0);
}

}  // namespace app::EXH_ACTIVE

namespace app::CNTRL_STOP {

// The trip selection and stop-command settings; the latch reset 1 s after the HP limiter's
// stop position of the previous 80 ms pass.
void probestop_stop_settings() {
    namespace r = rd::R160;
    CSD_TRIP::B_NAME.set(r::CNFG_OPERATE::CSD_TRIP::B_NAME.get());
    LP_CSD_TRIP_ADM::OR.set(
        blk::or_gate({CSD_TRIP::B_NAME.raw(), r::IFACE_OUT_RATIO::ADMISSION_ONLY::B_NAME.raw()}) != 0);
    USE_STOP::B_NAME.set(::app::IFACE_IN_START::USE_STOP_CMD::IN.get());
    NOT_USED::NOT.set(blk::not_gate(USE_STOP::B_NAME.raw()) != 0);
    REV_PWR_PROT::B_NAME.set(::app::IFACE_IN_SPEED::REV_PWR_PROT::IN.get());
    blk::delay_timer(RST_LTCH::blk, r::CNTRL_STOP::Z_HPRPLIM::ZMINUS1_B.raw(), kStopLatchDelay, 0.0f, blk::DT_R160);
}

// The stop is complete when the HP limiter is closed, the close is asked for, the trip is
// selected and the LP limiter is at its stop position (always true on a single-valve turbine).
void probestop_stop_complete() {
    namespace r = rd::R80;
    CSD_SEQ::AND.set(
        blk::and_gate({r::CNTRL_STOP::NSD_ENABLED::AND.raw(), r::IFACE_OUT_RATIO::OFF_RATIO::B_NAME.raw()}) != 0);
    LP_CSD_POS::B_SW.set(blk::select2(r::CNTRL_STOP::LP_CSD_TRIP_ADM::OR.raw(), r::LP_LIMTER::LP_RAMP::P_LIM_1.raw(),
                                      r::LP_LIMTER::LP_RAMP::P_LIM_3.raw()) != 0);
    LP_CSD::B_SW.set(blk::select2(r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.raw(), LP_CSD_POS::B_SW.raw(),
                                  LP_CSD::NC.raw()) != 0);
    const int32_t hp_closed = r::HP_LIMTER::HP_RAMP::P_LIM_1.raw();
    HP_LP_LIM_CLSD::AND.set(blk::and_gate({hp_closed, LP_CSD::B_SW.raw()}) != 0);
    STP_CPLT::AND.set(blk::and_gate({hp_closed, r::CNTRL_STOP::CLS_LMTR::AND.raw(),
                                     r::CNTRL_STOP::CSD_TRIP::B_NAME.raw(), LP_CSD::B_SW.raw()}) != 0);
}

// The speed setpoint at or below minimum load.
void probestop_min_load() {
    namespace r = rd::R40;
    blk::real_compare(CP_MNLD::A_COMPARE.addr(), CP_MNLD::A_EQUAL.addr(), r::SPD_REF::MIN_LOAD::ADD.get(),
                      r::IFACE_IN_START::Z_SETPOINT::A_NAME.get(), CP_MNLD::HYSTER.get());
}

}  // namespace app::CNTRL_STOP

namespace app::CONF_CHECK {

void probestop_config_checks() {
    namespace r = rd::R160;
    blk::int_compare(REDUND_KW::EQ.addr(), REDUND_KW::GT.addr(), REDUND_KW::LT.addr(),
                     r::CNFG_OPERATE::KW_SRC1::I_NAME.get(), REDUND_KW::IN_2.get());
    VOLK2_AI_BKUP::B_NAME.set(REDUND_KW::EQ.get());
    const int32_t use_casc = r::IFACE_IN_CASC::USE_CASC::B_NAME.raw();
    ::app::CONF_VAL_1::CAS_EN_TRK::AND.set(
        blk::and_gate({use_casc, r::CNFG_CASC::USE_SP_TRACK::B_NAME.raw()}) != 0);
    ::app::CONF_VAL_1::NO_CASC::NOT.set(blk::not_gate(use_casc) != 0);
}

}  // namespace app::CONF_CHECK

namespace app::RATIO_ENBL {

void probestop_ratio_flags() {
    namespace r = rd::R160;
    NOT_GEN_DSBL::NOT.set(blk::not_gate(r::CNFG_EXTRACT::GEN_OPEN_EXT_DIS::B_NAME.raw()) != 0);
    namespace rl = ::app::RATIO_LIM;
    rl::DE_COUP_MODE::I_SW.set(blk::select2(r::IFACE_IN_VLV::F_DCLP_EXH::AND.raw(), rl::DE_COUP_MODE::NO.get(),
                                            rl::DE_COUP_MODE::NC.get()));
    rl::HP_MIN_LIFT::A_SW.set(blk::select2(r::IFACE_OUT_RATIO::EXTRACTION_ONLY::B_NAME.raw(),
                                           rl::HP_MIN_LIFT::NO.get(), r::IFACE_IN_RATIO::HP_MIN_LIFT::A_NAME.get()));
}

}  // namespace app::RATIO_ENBL

namespace app::DRVR_EVENTS {

void probestop_driver_faults() {
    namespace r = rd::R40;
    const int32_t ka = r::IFACE_OUT_DRVPAK::HP_KA_DRVFLT::B_NAME.raw();
    const int32_t not_single = blk::not_gate(r::DRVR_EVENTS::HP_SINGLDUAL::OR.raw());
    HP_COIL_A_FLT::AND.set(blk::and_gate({ka, not_single}) != 0);
    HP_COIL_B_FLT::AND.set(blk::and_gate({r::IFACE_OUT_DRVPAK::HP_KB_DRVFLT::B_NAME.raw(), not_single}) != 0);
    HP_REDACT_A_FLT::AND.set(blk::and_gate({ka, blk::not_gate(r::DRVR_HP_TYPE::REDUND_ACT::B_NAME.raw())}) != 0);
}

}  // namespace app::DRVR_EVENTS

namespace app::CNFG_START {

// Start and valve-device configuration copies; the device flags come from each device's
// configuration list and decoded function (HP2 is function 3, LP2 function 5).
void probestop_config_copies() {
    USE_ST_DIFF::B_NAME.set(CONFIG_B::LIST_16.get());
    USE_TT_DIFF::B_NAME.set(CONFIG_B::LIST_12.get());
    VLV_LIM_RATE::A_NAME.set(VLV_LIM_RATE::IN.get());
    namespace qm = ::app::CNFG_QM2;
    qm::ZEM1_A_PRIM::B_NAME.set(qm::CNFG_B_ZEM1::LIST_3.get());
    qm::ZEM1_HP2::B_NAME.set(qm::FUNCT_ZEM1::OUT_3.get());
    qm::ZEM1_LP2::B_NAME.set(qm::FUNCT_ZEM1::OUT_5.get());
    qm::ZEM1_NOT_USED::NOT.set(blk::not_gate(qm::ZEM1_USED::B_NAME.raw()) != 0);
    qm::ZEM2_A_PRIM::B_NAME.set(qm::CNFG_B_ZEM2::LIST_3.get());
    qm::ZEM2_HP2::B_NAME.set(qm::FUNCT_ZEM2::OUT_3.get());
    qm::ZEM2_LP2::B_NAME.set(qm::FUNCT_ZEM2::OUT_5.get());
    qm::ZEM2_NOT_USED::NOT.set(blk::not_gate(qm::ZEM2_USED::B_NAME.raw()) != 0);
    qm::KCCAN2_NOT_USED::NOT.set(blk::not_gate(qm::KCCAN2_USED::B_NAME.raw()) != 0);
    ::app::C_DRIVER::C4B::I_NAME.set(::app::C_DRIVER::C4B::IN.get());
    ::app::C_OPERATE::C5B::B_NAME.set(::app::C_OPERATE::C5B::IN.get());
}

}  // namespace app::CNFG_START
