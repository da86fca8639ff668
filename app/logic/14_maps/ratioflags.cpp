// Ratio-limiter status flags.
//
// 10 ms group: speed control counts as lost on the steam map when the demand the ratio limiter
// returns differs from the speed PID output by the threshold or more while speed has priority,
// manual control is off, the HP valve is not at its map maximum, no optimiser test runs and
// (unless the check is switched off) the auxiliary controller does not hold the valves; the
// transfer-in-progress flag and the permissive of a mode change without shutdown.
// 160 ms group: the stored entry into the full-decoupled extraction demand, left when the unit
// goes on ratio or its permissives drop, and which limit holds the HP and LP valves.
#include <array>

#include "appgen/sheets/CNTRL_STOP.h"
#include "appgen/sheets/CONT_MESS.h"
#include "appgen/sheets/EXT_DMD_ACTIVE.h"
#include "appgen/sheets/IFACE_IN_EXT_DMD.h"
#include "appgen/sheets/IFACE_IN_VLV.h"
#include "appgen/sheets/IFACE_OUT_EXT_DMD.h"
#include "appgen/sheets/RATIO_ENBL.h"
#include "appgen/sheets/RATIO_XFER.h"
#include "appgen/sheets/VLV_CNTRL.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::RATIO_ENBL {

void ratioflags_speed_lost() {
    namespace r = rd::R10;
    FDBK_OUT_DIFF::SUBTRACT.set(
        blk::subtract(r::IFACE_IN_SPEED::S_FDBK::A_NAME.get(), r::SPD_CTRL::SPD_PID::PID_OPTI.get()));
    ABS::ABSOLUTE.set(blk::absolute(FDBK_OUT_DIFF::SUBTRACT.get()));
    blk::real_compare(LOST_SPD_CTRL::A_COMPARE.addr(), LOST_SPD_CTRL::A_EQUAL.addr(), ABS::ABSOLUTE.get(),
                      LOST_SPD_CTRL::IN_2.get(), 0.0f);
    NOT_HP_LIM::NOT.set(blk::not_gate(r::RATIO_LIM::RATIO_LIM2::MAX_HP_LMT.raw()));
    NOT_AUX::NOT.set(blk::not_gate(r::IFACE_OUT_VLV::ACT_LSS_SEL_2::B_NAME.raw()));
    DIS_AUXCHK::OR.set(blk::or_gate({DIS_AUXCHK::IN_1.raw(), NOT_AUX::NOT.raw()}));
    SPD_CNTRL_LOST::AND.set(blk::and_gate({LOST_SPD_CTRL::A_COMPARE.raw(), r::IFACE_OUT_RATIO::SPD_PRIO::B_NAME.raw(),
                                           r::MAN_ENBL::DISABLED::NOT.raw(), NOT_HP_LIM::NOT.raw(),
                                           r::RATIO_ENBL::NOT_OPTI_TEST::NOT.raw(), DIS_AUXCHK::OR.raw()}));
    blk::delay_timer(LOST_SPD_DLY::blk, SPD_CNTRL_LOST::AND.raw(), LOST_SPD_DLY::DLY_TIME.get(), 0.0f, blk::DT_R10);
}

}  // namespace app::RATIO_ENBL

namespace app::RATIO_XFER {

void ratioflags_transfer() {
    namespace r = rd::R10;
    XFER_NOT_COMPLETE::NOT.set(blk::not_gate(r::RATIO_XFER::RATIO_XFER::P_LIM_1.raw()));
    TRANSFERING::AND.set(blk::and_gate({XFER_NOT_COMPLETE::NOT.raw(), r::RATIO_XFER::ON_RATIO::NOT.raw()}));
    CNTRL_STOP::MODE_NSD_PERM::AND.set(blk::and_gate({r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.raw(),
                                                      r::RATIO_LIM::RATIO_LIM2::MODE_XFER_INH.raw(),
                                                      r::IFACE_OUT_RATIO::ALT_MODE_ENABLED::B_NAME.raw()}));
}

}  // namespace app::RATIO_XFER

namespace app::EXT_DMD_ACTIVE {

namespace {
constexpr float kEnableDelay = 0.5f;   // the enable must be held this long, s
}  // namespace

void ratioflags_full_decoupling() {
    namespace r = rd::R160;
    IFACE_IN_EXT_DMD::ENA_FULL_DECUP::B_NAME.set(IFACE_IN_EXT_DMD::ENA_FULL_DECUP::IN.get());
    IFACE_IN_EXT_DMD::USE_FULL_DECUP::B_NAME.set(IFACE_IN_EXT_DMD::USE_FULL_DECUP::IN.get());
    IFACE_IN_VLV::DCPL_EXH::B_NAME.set(IFACE_IN_VLV::DCPL_EXH::IN.get());

    const int32_t ena = IFACE_IN_EXT_DMD::ENA_FULL_DECUP::B_NAME.raw();
    const int32_t ext_not_active = r::IFACE_IN_EXT_DMD::EXT_NOT_ACTIVE::NOT.raw();
    blk::delay_timer(ENA_DELAY::blk, ena, kEnableDelay, 0.0f, blk::DT_R160);
    NOT_ACTIV::AND.set(blk::and_gate({ENA_DELAY::DELAY.raw(), ext_not_active}));
    DIS_FULL::NOT.set(blk::not_gate(ena));
    NOT_EXTRACT::AND.set(blk::and_gate({DIS_FULL::NOT.raw(), ext_not_active}));
    USE_FULL::NOT.set(blk::not_gate(IFACE_IN_EXT_DMD::USE_FULL_DECUP::B_NAME.raw()));
    ADM_LP_PERM::B_SW.set(
        blk::select2(r::IFACE_OUT_RATIO::ANY_ADM_TURB::B_NAME.raw(), r::IFACE_OUT_VLV::LP_LMT_NOT_MIN::NOT.raw(), 0));
    ENTER_FULL_NOT::NOT.set(blk::not_gate(ENTER_FULL_Z::ZMINUS1_B.raw()));
    NOT_ADM::AND.set(blk::and_gate({ADM_LP_PERM::B_SW.raw(), ENTER_FULL_NOT::NOT.raw(), ext_not_active}));
    const std::array<int32_t, 4> rst{r::IFACE_OUT_RATIO::ON_RATIO::B_NAME.raw(), NOT_EXTRACT::AND.raw(),
                                     USE_FULL::NOT.raw(), NOT_ADM::AND.raw()};
    blk::action(ENTER_FULL::blk, blk::Q_S, blk::or_gate({NOT_ACTIV::AND.raw(), ENTER_FULL::IN_2.raw()}),
                rst, 0.0f, blk::DT_R160);
    FULL_DECUP_ON::AND.set(blk::and_gate({r::IFACE_IN_EXT_DMD::EXT_ACTIVE::B_NAME.raw(), ENTER_FULL::B_ACTION.raw()}));
}

}  // namespace app::EXT_DMD_ACTIVE

namespace app::IFACE_OUT_EXT_DMD {

void ratioflags_decoupled_mode() {
    const int32_t full = rd::R160::EXT_DMD_ACTIVE::ENTER_FULL::B_ACTION.raw();
    F_DECUP_MODE::B_NAME.set(full != 0);
    CONT_MESS::NOT_FULL::NOT.set(blk::not_gate(full));
}

}  // namespace app::IFACE_OUT_EXT_DMD

namespace app::VLV_CNTRL {

void ratioflags_valve_limits() {
    namespace r = rd::R160;
    HP_MAX_MAP_LIM::B_NAME.set(r::IFACE_OUT_RATIO::MAX_HP_LMT::B_NAME.get());
    NOT_MANUAL::NOT.set(blk::not_gate(r::IFACE_OUT_MAN::ENABLED::B_NAME.raw()));
    HP_MAP_LIMIT::AND.set(blk::and_gate(
        {HP_MAX_MAP_LIM::B_NAME.raw(), NOT_MANUAL::NOT.raw(), r::IFACE_OUT_RATIO::ON_RATIO::B_NAME.raw()}));
    HP_VLV_LMTR::B_NAME.set(r::IFACE_OUT_VLV::HP_LSS_SEL_2::B_NAME.get());
    HP_MAP_LIM_OR::OR.set(blk::or_gate({HP_VLV_LMTR::B_NAME.raw(), HP_MAP_LIMIT::AND.raw()}));
    HP_LIM_CNTRL::B_NAME.set(HP_MAP_LIM_OR::OR.get());
    HP_NOT_LIM::NOT.set(blk::not_gate(HP_MAX_MAP_LIM::B_NAME.raw()));
    HP_RAT_LIM::B_NAME.set(r::IFACE_OUT_VLV::HP_LSS_SEL_1::B_NAME.get());
    HP_RL_CNTRL::AND.set(blk::and_gate({HP_RAT_LIM::B_NAME.raw(), HP_NOT_LIM::NOT.raw()}));
    HP_RAT_LIM_CNTRL::B_NAME.set(HP_RL_CNTRL::AND.get());
    LP_MIN_MAP_LIM::B_NAME.set(r::IFACE_OUT_RATIO::MIN_LP_LMT::B_NAME.get());
    LP_MAX_MAP_LIM::B_NAME.set(r::IFACE_OUT_RATIO::MAX_LP_LMT::B_NAME.get());
    LP_MAP_LIM::B_SW.set(blk::select2(r::IFACE_OUT_RATIO::ANY_ADM_TURB::B_NAME.raw(), LP_MAX_MAP_LIM::B_NAME.raw(),
                                      LP_MIN_MAP_LIM::B_NAME.raw()));
}

}  // namespace app::VLV_CNTRL
