// Controlled-variable priority of the ratio limiter.
//
// 160 ms group: the operator's mode-0 priority latch (contact, operator and Modbus requests;
// the configured priority at power-up). 10 ms group: the per-mode priority list, held while the
// limiter was map-limited in the previous pass, the priority of the active mode, the seven limit
// priorities given to the limiter, and which controller is in control of the valves.
#include <array>

#include "appgen/sheets/BO_MUX.h"
#include "appgen/sheets/IFACE_OUT_RATIO.h"
#include "appgen/sheets/IFACE_OUT_VLV.h"
#include "appgen/sheets/IN_CNTL_PID.h"
#include "appgen/sheets/RATIO_LIM_PRIORITY.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app {

namespace {
namespace r = rd::R10;
namespace r160 = rd::R160;

// One pass of a pulse action block (qualifier 5): 1 for the pass its input rises while `rst`
// is not 1.
void pulse(const blk::ActionBlock& b, int32_t in, int32_t rst) {
    const std::array<int32_t, 1> reset{rst};
    blk::action(b, blk::Q_P, in, reset, 0.0f, blk::DT_R160);
}

}  // namespace

namespace RATIO_LIM_PRIORITY {

void prio_mode_0() {
    const int32_t contact = r160::BI_MUX::PRIORITY_SEL::B_NAME.raw();
    const int32_t remote = r160::IFACE_IN_EXT::REMOTE::B_NAME.raw();
    CI_NOT::NOT.set(blk::not_gate(contact));
    // The contact counts only while extraction control is configured.
    if (r160::IFACE_IN_EXT::EXT_CTRL_EN::B_NAME.get()) {
        pulse(BI_OFF::blk, CI_NOT::NOT.raw(), remote);
        pulse(BI_ON::blk, contact, remote);
    }
    EXT_PRIO_CNFG::NOT.set(blk::not_gate(r160::IFACE_IN_RATIO::PRIO_MODE_0::B_NAME.raw()));
    EXT_PRIO_REQ::OR.set(blk::or_gate({r160::IFACE_IN_RATIO::MODE_0_PRIO_CMD::OUT_2.raw(), BI_OFF::B_ACTION.raw(),
                                       r160::MOD_BW::BW_CMD::SEL_69.raw()}));
    SPEED_PRIO_REQ::OR.set(blk::or_gate({r160::IFACE_IN_RATIO::MODE_0_PRIO_CMD::OUT_1.raw(), BI_ON::B_ACTION.raw(),
                                         r160::MOD_BW::BW_CMD::SEL_68.raw()}));
    LP_MAX_EXT_PRIO_COMP::AND.set(
        blk::and_gate({r160::IFACE_IN_RATIO::LP_MAX_EXT_PRIO::B_NAME.raw(), r160::CNFG_CHECK::N_GEN_SET::NOT.raw()}));
    pulse(PLS_SPEED::blk, SPEED_PRIO_REQ::OR.raw(), 0);
    pulse(PLS_EXT::blk, EXT_PRIO_REQ::OR.raw(), 0);
    const int32_t pwr_up = r160::RESET::PWR_UP_RST::ONE_SHOT.raw();
    PWR_UP_SPD::B_SW.set(blk::select2(pwr_up, r160::IFACE_IN_RATIO::PRIO_MODE_0::B_NAME.raw(), PLS_SPEED::B_ACTION.raw()));
    PWR_UP_EXT::B_SW.set(blk::select2(pwr_up, EXT_PRIO_CNFG::NOT.raw(), PLS_EXT::B_ACTION.raw()));
    // An extraction request wins over a simultaneous speed request.
    blk::reset_latch(MODE_0_PRIO::LATCH_R.addr(), PWR_UP_SPD::B_SW.raw(), PWR_UP_EXT::B_SW.raw());
}

void prio_breakers() {
    NOT_BOTH_BRKRS::AND.set(
        blk::and_gate({r::CNFG_CHECK::GEN_SET::B_NAME.raw(), r::IFACE_OUT_LOAD::NOT_BOTH_BRKRS::NOT.raw()}));
}

// A priority request made while the operating point sits on a map limit takes effect when the
// limit is left, unless a forced speed priority, the I/O lock or leaving ratio control allows it.
void prio_hold() {
    ALLOW_PRIO_CHG::OR.set(blk::or_gate({r::RATIO_LIM_PRIORITY::FRC_SPD_OS::ONE_SHOT.raw(),
                                         r::RATIO_LIM::NOT_MAP_LMT_Z::ZMINUS1_B.raw(),
                                         r::MASTER::IO_LOCK_OR_PWR::B_NAME.raw(),
                                         r::IFACE_OUT_RATIO::OFF_RATIO::B_NAME.raw()}));
    if (ALLOW_PRIO_CHG::OR.get()) {
        MAP_LIMIT_HOLD_PRIO::LIST_1.set(r::RATIO_LIM_PRIORITY::PRIO_MODE_0::B_SW.get());
        MAP_LIMIT_HOLD_PRIO::LIST_2.set(r::RATIO_LIM_PRIORITY::PRIO_MODE_1::B_SW.get());
        MAP_LIMIT_HOLD_PRIO::LIST_3.set(r::IFACE_IN_RATIO::PRIO_MODE_2::B_NAME.get());
        MAP_LIMIT_HOLD_PRIO::LIST_4.set(r::RATIO_LIM_PRIORITY::PRIO_MODE_3::B_SW.get());
        MAP_LIMIT_HOLD_PRIO::LIST_5.set(r::IFACE_IN_RATIO::PRIO_MODE_4::B_NAME.get());
        MAP_LIMIT_HOLD_PRIO::LIST_6.set(r::IFACE_IN_RATIO::PRIO_MODE_5::B_NAME.get());
    }
    blk::mux<int32_t>(MODE_PRIO_SEL::B_MUX_N_1.addr(), r::RATIO_LIM::MODE_MUX_OFFSET::I_ADD.get(),
                      {MAP_LIMIT_HOLD_PRIO::LIST_1.raw(), MAP_LIMIT_HOLD_PRIO::LIST_2.raw(),
                       MAP_LIMIT_HOLD_PRIO::LIST_3.raw(), MAP_LIMIT_HOLD_PRIO::LIST_4.raw(),
                       MAP_LIMIT_HOLD_PRIO::LIST_5.raw(), MAP_LIMIT_HOLD_PRIO::LIST_6.raw(), MODE_PRIO_SEL::IN_7.raw(),
                       MODE_PRIO_SEL::IN_8.raw(), MODE_PRIO_SEL::IN_9.raw()});
    MODE_PRIO_SEL_NOT::NOT.set(blk::not_gate(MODE_PRIO_SEL::B_MUX_N_1.raw()));
}

void prio_ext() {
    EXT_PRIO::AND.set(blk::and_gate({MODE_PRIO_SEL_NOT::NOT.raw(), r::RATIO_MODE::EXT_CTRL_MODE::B_MUX_N_1.raw()}));
    IFACE_OUT_RATIO::EXT_PRIO::B_NAME.set(EXT_PRIO::AND.get());
}

// The seven limit priorities given to the ratio limiter, each forced by its switch when set.
void prio_limits() {
    const int32_t sel = MODE_PRIO_SEL::B_MUX_N_1.raw();
    MODE_PRIO_SEL_B_SW::B_SW.set(blk::select2(r::RATIO_LIM_PRIORITY::LP_MAX_EXT_PRIO_COMP::AND.raw(), 0, sel));
    auto force = [](Bool out, Bool sw_out, Bool ctrl, Bool no, int32_t normal) {
        sw_out.set(blk::select2(ctrl.raw(), no.raw(), normal));
        out.set(sw_out.get());
    };
    force(LP_MAX_PRIO::B_NAME, LP_MAX_PRIO_FRC::B_SW, LP_MAX_PRIO_FRC::CTRL, LP_MAX_PRIO_FRC::NO,
          MODE_PRIO_SEL_B_SW::B_SW.raw());
    force(LP_MIN_PRIO::B_NAME, LP_MIN_PRIO_FRC::B_SW, LP_MIN_PRIO_FRC::CTRL, LP_MIN_PRIO_FRC::NO, sel);
    force(HP_MAX_PRIO::B_NAME, HP_MAX_PRIO_FRC::B_SW, HP_MAX_PRIO_FRC::CTRL, HP_MAX_PRIO_FRC::NO, sel);
    force(HP_MIN_PRIO::B_NAME, HP_MIN_PRIO_FRC::B_SW, HP_MIN_PRIO_FRC::CTRL, HP_MIN_PRIO_FRC::NO, sel);
    force(P_MAX_PRIO::B_NAME, P_MAX_PRIO_FRC::B_SW, P_MAX_PRIO_FRC::CTRL, P_MAX_PRIO_FRC::NO, sel);
    force(P_MIN_PRIO::B_NAME, P_MIN_PRIO_FRC::B_SW, P_MIN_PRIO_FRC::CTRL, P_MIN_PRIO_FRC::NO, sel);
    force(S_MAX_PRIO::B_NAME, S_MAX_PRIO_FRC::B_SW, S_MAX_PRIO_FRC::CTRL, S_MAX_PRIO_FRC::NO, sel);
}

}  // namespace RATIO_LIM_PRIORITY

namespace IN_CNTL_PID {

// Exhaust and extraction members: while the limiter is in control, a controller of the active
// pair is in control when the limiter is not map-limited or when it has priority (or the other
// variable's priority is lost at the S maximum); off ratio the exhaust controller is in control
// when its demand holds the speed-side low select and the HP valve limiter does not.
void prio_in_control_23() {
    namespace prio = RATIO_LIM_PRIORITY;
    namespace mode = r::RATIO_MODE;
    IFACE_OUT_VLV::HP_LSS_SEL_2::B_NAME.set(r::HP_DRIVER::HP_LSS::SEL_2.get());
    NOT_VLVLMTR::NOT.set(blk::not_gate(IFACE_OUT_VLV::HP_LSS_SEL_2::B_NAME.raw()));
    const int32_t s_mode = mode::S_CTRL_MODE::B_MUX_N_1.raw();
    const int32_t exh_mode = mode::EXH_CTRL_MODE::B_MUX_N_1.raw();
    const int32_t ext_mode = mode::EXT_CTRL_MODE::B_MUX_N_1.raw();
    IFACE_OUT_RATIO::S_CTRL_MODE::B_NAME.set(s_mode != 0);
    IFACE_OUT_RATIO::EXH_CTRL_MODE::B_NAME.set(exh_mode != 0);
    IFACE_OUT_RATIO::EXT_CTRL_MODE::B_NAME.set(ext_mode != 0);
    const int32_t sel = prio::MODE_PRIO_SEL::B_MUX_N_1.raw();
    prio::SPEED_PRIO::AND.set(blk::and_gate({s_mode, sel}));
    IFACE_OUT_RATIO::SPD_PRIO::B_NAME.set(prio::SPEED_PRIO::AND.get());
    prio::PRIO_FALSE::NOT.set(blk::not_gate(sel));
    const int32_t on = r::IFACE_OUT_RATIO::ON_RATIO::B_NAME.raw();
    S_MAX::AND.set(
        blk::and_gate({s_mode, prio::SPEED_PRIO::AND.raw(), on, r::RATIO_LIM::RATIO_LIM2::MAX_S_LMT.raw()}));
    // Exhaust priority by mode: none in 0, 1, 2, 6, 7; the pair's second variable in 3 and 5;
    // the first in 4; always in 8.
    blk::mux<int32_t>(prio::EXH_PRIO::B_MUX_N_1.addr(), r::RATIO_LIM::MODE_MUX_OFFSET::I_ADD.get(),
                      {0, 0, 0, prio::PRIO_FALSE::NOT.raw(), sel, prio::PRIO_FALSE::NOT.raw(), 0, 0, 1});
    IFACE_OUT_RATIO::EXH_PRIO::B_NAME.set(prio::EXH_PRIO::B_MUX_N_1.get());

    const int32_t nml = r::RATIO_LIM::NOT_MAP_LIMITD::NOT.raw();
    EXH_NOT_LIM::AND.set(blk::and_gate({nml, exh_mode, on}));
    EXH_PRIO::AND.set(
        blk::and_gate({exh_mode, blk::or_gate({S_MAX::AND.raw(), prio::EXH_PRIO::B_MUX_N_1.raw()}), on}));
    EXH_PRIO_OR::OR.set(blk::or_gate({EXH_NOT_LIM::AND.raw(), EXH_PRIO::AND.raw()}));
    EXH_NOTLMTR::AND.set(blk::and_gate({r::HP_DRIVER::S_LSS::SEL_3.raw(), NOT_VLVLMTR::NOT.raw()}));
    EXH_CTL::B_SW.set(blk::select2(on, EXH_PRIO_OR::OR.raw(), EXH_NOTLMTR::AND.raw()));
    blk::delay_timer(EXH_DLY::blk, EXH_CTL::B_SW.raw(), EXH_DLY::DLY_TIME.get(), EXH_DLY::NEG_DTIME.get(),
                     blk::DT_R10);
    EXH_PID_CTRL::B_NAME.set(EXH_DLY::DELAY.get());
    BO_MUX::EXH_PID_IN_CTRL::B_NAME.set(EXH_DLY::DELAY.get());

    EXT_NOT_LIM::AND.set(blk::and_gate({nml, ext_mode, on}));
    EXT_PRIO::AND.set(blk::and_gate(
        {ext_mode, blk::or_gate({S_MAX::AND.raw(), IFACE_OUT_RATIO::EXT_PRIO::B_NAME.raw()}), on}));
    EXT_PRIO_OR::OR.set(blk::or_gate({EXT_NOT_LIM::AND.raw(), EXT_PRIO::AND.raw()}));
    blk::delay_timer(DLY_EXT_CNTRL::blk, EXT_PRIO_OR::OR.raw(), DLY_EXT_CNTRL::DLY_TIME.get(),
                     DLY_EXT_CNTRL::NEG_DTIME.get(), blk::DT_R10);
    EXT_PID_CTRL::B_NAME.set(DLY_EXT_CNTRL::DELAY.get());
}

// Speed member: off ratio the speed controller is in control when its demand holds the
// speed-side low select and the HP valve limiter does not.
void prio_in_control_32() {
    const int32_t on = r::IFACE_OUT_RATIO::ON_RATIO::B_NAME.raw();
    const int32_t s_mode = r::RATIO_MODE::S_CTRL_MODE::B_MUX_N_1.raw();
    SPD_NOT_LIM::AND.set(blk::and_gate({r::RATIO_LIM::NOT_MAP_LIMITD::NOT.raw(), s_mode, on}));
    SPD_PRIO::AND.set(blk::and_gate({blk::not_gate(IFACE_OUT_RATIO::MAX_S_LMT::B_NAME.raw()), s_mode,
                                     IFACE_OUT_RATIO::SPD_PRIO::B_NAME.raw(), on}));
    SPD_PRIO_OR::OR.set(blk::or_gate({SPD_NOT_LIM::AND.raw(), SPD_PRIO::AND.raw()}));
    SPD_NOTLMTR::AND.set(blk::and_gate({r::IFACE_OUT_VLV::HP_LSS_SEL_1::B_NAME.raw(), NOT_VLVLMTR::NOT.raw()}));
    SPD_CTL::B_SW.set(blk::select2(on, SPD_PRIO_OR::OR.raw(), SPD_NOTLMTR::AND.raw()));
    blk::delay_timer(DLY_LSS1::blk, SPD_CTL::B_SW.raw(), DLY_LSS1::DLY_TIME.get(), DLY_LSS1::NEG_DTIME.get(),
                     blk::DT_R10);
    SPD_PID_CTRL::B_NAME.set(DLY_LSS1::DELAY.get());
}

}  // namespace IN_CNTL_PID

}  // namespace app
