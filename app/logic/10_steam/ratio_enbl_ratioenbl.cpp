// Ratio-control enable.
//
// 80 ms group: the enable request (a process controller in control for the settling time, not
// during a controlled stop), its one-pass pulse, the disable conditions and the reset-dominant
// latch: a request that meets a disable in the pass of its rising edge is lost until the
// request falls and rises again. 10 ms group: the pulse when speed control is lost with ratio
// control in use.
#include <array>

#include "appgen/sheets/IFACE_IN_INL.h"
#include "appgen/sheets/IFACE_IN_RATIO.h"
#include "appgen/sheets/IFACE_IN_VLV.h"
#include "appgen/sheets/IFACE_OUT_RATIO.h"
#include "appgen/sheets/LP_LIMTER.h"
#include "appgen/sheets/RATIO_ENBL.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::RATIO_ENBL {

namespace {
namespace r80 = rd::R80;
namespace r10 = rd::R10;

constexpr float kDropOut = 1.0f;     // drop-out of the delayed enable request, s
constexpr float kLostPulse = 0.32f;  // length of the speed-control-lost pulse, s
}  // namespace

void ratioenbl_tags() {
    IFACE_IN_INL::BW_RMT_INL_EN::B_NAME.set(r80::MOD_BW::BW_CMD::SEL_85.get());
    IFACE_IN_INL::MOD_INL_ENBL::B_NAME.set(r80::MOD_BW::BW_CMD::SEL_81.get());
    IFACE_IN_INL::MOD_INL_ENTRD_GO_TO::B_NAME.set(r80::MOD_BW::BW_CMD::SEL_87.get());
    IFACE_IN_INL::MSG_PWR_UP_RST::B_NAME.set(r80::PWR_UP_MSG::PWR_UP_RST::ONE_SHOT.get());
    IFACE_IN_INL::SD_CLEAR::B_NAME.set(r80::IFACE_OUT_START::SD_CLEAR::B_NAME.get());
    IFACE_IN_RATIO::ALT_MODE_REQ::B_NAME.set(IFACE_IN_RATIO::ALT_MODE_REQ::IN.get());
    IFACE_IN_RATIO::MODE_0_REQ::B_NAME.set(IFACE_IN_RATIO::MODE_0_REQ::IN.get());
}

void ratioenbl_enable() {
    P_ENABLED::OR.set(blk::or_gate({r80::IFACE_OUT_EXT::EXT_EN_CTL::B_NAME.raw(),
                                    r80::IFACE_OUT_EXT_DMD::DMD_EN_CTL::B_NAME.raw()}));
    EXT_ENBL_GEN_OPEN::AND.set(
        blk::and_gate({r80::EXT_ENBL::EXT_EN::B_SW.raw(), r80::RATIO_ENBL::NOT_GEN_DSBL::NOT.raw()}));
    EXT_ENBL_DLY::A_SW.set(blk::select2(EXT_ENBL_GEN_OPEN::AND.raw(), EXT_ENBL_DLY::NO.get(), EXT_ENBL_DLY::NC.get()));
    blk::delay_timer(P_ENABLED_DELAY::blk, P_ENABLED::OR.raw(), EXT_ENBL_DLY::A_SW.get(), kDropOut, blk::DT_R80);
    OR_ENABLE::OR.set(blk::or_gate({P_ENABLED_DELAY::DELAY.raw(), OR_ENABLE::IN_2.raw()}));
    const int32_t csd = r80::IFACE_OUT_START::CSD_ENABLED::B_NAME.raw();
    NOT_NSD::NOT.set(blk::not_gate(csd));
    ENBL_RATIO::AND.set(blk::and_gate({OR_ENABLE::OR.raw(), NOT_NSD::NOT.raw()}));
    const std::array<int32_t, 1> no_reset{0};
    blk::action(PLS_ON::blk, blk::Q_P, ENBL_RATIO::AND.raw(), no_reset, 0.0f, blk::DT_R80);

    DIS_MAN_P::OR.set(blk::or_gate({r80::EXT_DMD_ENBL::BI_OFF::B_ACTION.raw(),
                                    r80::IFACE_IN_EXT_DMD::MOD_EXT_DIS::B_NAME.raw(),
                                    r80::IFACE_IN_EXT_DMD::DIS::B_NAME.raw()}));
    P_ONLY::AND.set(blk::and_gate({DIS_MAN_P::OR.raw(), r80::EXT_ENBL::OR_DISABLE::OR.raw()}));
    const int32_t auto_dis = r80::EXT_ENBL::AUTO_DISBL_OR::OR.raw();
    DIS_CMD::OR.set(blk::or_gate({P_ONLY::AND.raw(), r80::EXT_ENBL::LMTR_AT_MAX::AND.raw(), auto_dis}));
    // The mode-0 state as it stood when an auto-disable began.
    if (auto_dis == 0) MODE_0_ACT_Z_B_SW::B_SW.set(r80::RATIO_LIM::MODE_0_ACT_Z::ZMINUS1_B.get());
    TEST_XFER_NOT_COUP::OR.set(blk::or_gate({MODE_0_ACT_Z_B_SW::B_SW.raw(), TEST_XFER_NOT_COUP::IN_2.raw()}));
    AT_EA_0::B_SW.set(
        blk::select2(r80::IFACE_OUT_RATIO::ANY_ADM_TURB::B_NAME.raw(), r80::EXT_DMD_RAMP::DEMAND::P_LIM_5.raw(), 1));
    COUPLED_DIS::AND.set(blk::and_gate({DIS_CMD::OR.raw(), TEST_XFER_NOT_COUP::OR.raw(), AT_EA_0::B_SW.raw()}));
    OR_DISABLE::OR.set(blk::or_gate({COUPLED_DIS::AND.raw(), OR_DISABLE::IN_2.raw(),
                                     r80::IFACE_IN_RATIO::SD_PULSE::B_NAME.raw(), csd,
                                     r80::RATIO_ENBL::NO_EXT_CTRL_DLY::DELAY.raw(),
                                     r80::RATIO_ENBL::EXT_DIS_PERM::AND.raw()}));
    blk::reset_latch(ENABLED::LATCH_R.addr(), PLS_ON::B_ACTION.raw(), OR_DISABLE::OR.raw());
    RATIO_LIM_ACTIVE::AND.set(
        blk::and_gate({r80::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.raw(), ENABLED::LATCH_R.raw()}));
    IFACE_OUT_RATIO::RATIO_LIM_ACTIVE::B_NAME.set(RATIO_LIM_ACTIVE::AND.get());
    IFACE_IN_VLV::RATIO_LIM_ACTIVE::B_NAME.set(RATIO_LIM_ACTIVE::AND.get());
}

void ratioenbl_not_enabled() { NOT_ENBLED::NOT.set(blk::not_gate(ENABLED::LATCH_R.raw())); }

void ratioenbl_speed_lost() {
    EXT_DIS_PERM::AND.set(blk::and_gate({r10::RATIO_ENBL::LOST_SPD_DLY::DELAY.raw(), EXT_DIS_PERM::IN_2.raw()}));
    LOST_DSBL_DLY_AND::AND.set(blk::and_gate({EXT_DIS_PERM::AND.raw(), r10::RATIO_ENBL::P_ENABLED::OR.raw()}));
    blk::one_shot(SPD_CNTL_LOST_OS::blk, LOST_DSBL_DLY_AND::AND.raw(), kLostPulse, 0, blk::DT_R10);
    LP_LIMTER::SPD_LOST::AND.set(blk::and_gate({SPD_CNTL_LOST_OS::ONE_SHOT.raw(), r10::RATIO_XFER::ON_RATIO::NOT.raw(),
                                                r10::IFACE_OUT_RATIO::EXTRACTION_ONLY::B_NAME.raw()}));
}

}  // namespace app::RATIO_ENBL
