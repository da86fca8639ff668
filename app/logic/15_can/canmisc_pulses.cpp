// Short pulses, flags and switches of other features computed in the CAN subsystem's 80 ms
// relay-command chunk: load-sharing pulses, the LP valve limiter chart's signals and its
// entered-position supervision, the manual-valve enable's start flag and the start messages'
// command pulses. Every one-shot counts 0.08 s per pass in single precision.
#include <array>

#include "appgen/sheets/LOAD_SHARE.h"
#include "appgen/sheets/LPLM.h"
#include "appgen/sheets/LP_LIMTER.h"
#include "appgen/sheets/MAN_ENBL.h"
#include "appgen/sheets/MESSAGE_START.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app {
namespace {

constexpr float kDt = blk::DT_R80;

// A one-shot of fixed length without reset.
void pulse(const blk::OneShotBlock& b, bool trigger, float length_s) {
    blk::one_shot(b, trigger ? 1 : 0, length_s, 0, kDt);
}

}  // namespace

namespace LOAD_SHARE {

constexpr float kControlPulse_s = 0.25f;

void canmisc_load_share() {
    const bool in_control = rd::R80::LOAD_SHARE::LS_CTRL::AND.get();
    pulse(LS_PLS::blk, in_control, kControlPulse_s);
    N_LS_CTRL::NOT.set(!in_control);
    pulse(N_LS_PLS::blk, N_LS_CTRL::NOT.get(), kControlPulse_s);
}

}  // namespace LOAD_SHARE

namespace LPLM {

constexpr float kRatioPulse_s = 0.32f;
constexpr float kExtOffPulse_s = 0.48f;

void canmisc_lp_chart_pulses() {
    namespace r = rd::R80;
    const bool ratio_on = r::RATIO_ENBL::ENBL_RATIO::AND.get();
    ENBL_RATIO_NOT::NOT.set(!ratio_on);
    pulse(DIS_ADM_FULLD::blk, ENBL_RATIO_NOT::NOT.get(), kRatioPulse_s);
    EXT_OFF::OR.set(r::EXT_ENBL::OR_DISABLE::OR.get() || r::EXT_DMD_ENBL::OR_DISABLE::OR.get());
    pulse(EXT_OFF_OS::blk, EXT_OFF::OR.get(), kExtOffPulse_s);
    pulse(P_RST_OS::blk, r::EXT_DMD_RAMP::P_RESETTING_NOT::NOT.get(), kExtOffPulse_s);

    // Stored on either pulse and cut after its time; cleared once ratio mode 0 has been on for
    // its delay (the 10 ms value) or extraction or its demand control is enabled.
    const int32_t trigger = (EXT_OFF_OS::ONE_SHOT.get() || P_RST_OS::ONE_SHOT.get()) ? 1 : 0;
    const std::array<int32_t, 3> rst{r::LPLM::ON_RATIO_DLY::DELAY.raw(), r::IFACE_OUT_EXT::EXT_ENABLED::B_NAME.raw(),
                                     r::IFACE_OUT_EXT_DMD::DMD_ENABLED::B_NAME.raw()};
    blk::action(EXT_OFF_B_ACTION::blk, blk::Q_SL, trigger, rst, EXT_OFF_B_ACTION::D_TIME.get(),
                kDt);

    const bool any_adm_map = r::IFACE_OUT_VLV::ANY_ADM_MAP_USED::AND.get();
    LP_RAMP_P_LIM_SW::B_SW.set(any_adm_map ? r::LP_LIMTER::LP_RAMP::P_LIM_3.get()
                                           : r::LP_LIMTER::LP_RAMP::P_LIM_1.get());
    pulse(ON_RATIO::blk, ratio_on, kRatioPulse_s);
    const bool ratio_lim_active = r::IFACE_IN_VLV::RATIO_LIM_ACTIVE::B_NAME.get();
    RATIO_LIM_ACTIVE_CMD::AND.set(ratio_lim_active && ON_RATIO::ONE_SHOT.get() &&
                                  r::LPLM::MODE_0_ENABLED::DELAY.get());
    RATIO_LIM_ACT_CMD::B_SW.set(r::IFACE_OUT_VLV::NO_ADM_MAP::B_NAME.get() ? DIS_ADM_FULLD::ONE_SHOT.get()
                                                                          : RATIO_LIM_ACTIVE_CMD::AND.get());
    RATIO_LIM_OFF::NOT.set(!ratio_lim_active);
    RATIO_LIM_OFF_AND::AND.set(RATIO_LIM_OFF::NOT.get() && r::IFACE_OUT_VLV::ADM_MAP_USED::NOT.get());
}

}  // namespace LPLM

namespace LP_LIMTER {

void canmisc_lp_entered() {
    namespace r = rd::R80;
    H_SER_OK_NOT::NOT.set(!r::LP_LIMTER::H_SER_OK::ONE_SHOT.get());
    AT_ENTERED::AND.set(H_SER_OK_NOT::NOT.get() && r::LP_LIMTER::LP_RAMP::P_LIM_4.get());
    H_SER_DIS::OR.set(r::LPLM::R_L::OR.get() || AT_ENTERED::AND.get() || r::IFACE_IN_VLV::ANY_SD::B_NAME.get() ||
                      r::IFACE_IN_VLV::CSD_ENABLED::B_NAME.get() || r::LP_LIMTER::EXT_ADM_PV_FLD::B_NAME.get() ||
                      r::LP_LIMTER::LOWER::OR.get() || r::LP_LIMTER::RAISE::OR.get());
    blk::delay_timer(LIMITED::blk, r::LP_LIMTER::INVALID_SP::OR.raw(), LIMITED::DLY_TIME.get(), 0.0f, kDt);
}

}  // namespace LP_LIMTER

namespace MAN_ENBL {

void canmisc_start_comp() { START_COMP_NOT::NOT.set(!rd::R80::IFACE_IN_HP_MAN::START_COMP::B_NAME.get()); }

}  // namespace MAN_ENBL

namespace MESSAGE_START {

constexpr float kCommandPulse_s = 3.0f;

void canmisc_start_pulses() {
    pulse(SH_OFFCMD::blk, rd::R80::IDLE_RATE::IDLE_PLS::OR.get(), kCommandPulse_s);
    pulse(SH_ONCMD::blk, rd::R80::IDLE_RATE::RATED_PLS::OR.get(), kCommandPulse_s);
}

}  // namespace MESSAGE_START

}  // namespace app
