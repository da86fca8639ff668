// Auxiliary and extraction/admission controller state texts.
//
// Each condition passes a delay timer with the message change delay as pick-up and drop-out
// time (the auxiliary inhibit has delays of its own), then a priority list picks the text.
#include <array>

#include "appgen/sheets/AUX_MESS.h"
#include "appgen/sheets/EXT_MESS.h"
#include "appgen/sheets/IFACE_OUT_EXT.h"
#include "appgen/sheets/RMT_AUX_EN.h"
#include "appgen/sheets/RMT_EXT_EN.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::AUX_MESS {

// A condition delayed both ways by the message change delay (both sheets).
void changed(const blk::DelayTimerBlock& b, int32_t in) {
    // Read on each call, so a changed setting reaches every timer started through here without a
    // restart. The same value serves as pick-up and drop-out time, so a condition that flickers
    // for less than the delay does not alter the text.
    const float t = rd::R160::GENERAL_MESS::CHANG_DLY::A_NAME.get();
    blk::delay_timer(b, in, t, t, blk::DT_R160);
}

// Combinations are formed first, then delayed, and only the delayed flags reach the two texts:
// F_AUX for the controller and F_RMT_AUX for its remote setpoint. The timers advance by DT_R160,
// so this has to run once per R160 pass for the delays to keep their length.
void statusmsg_auxiliary() {
    namespace r = rd::R160;
    const int32_t in_control = r::IFACE_OUT_AUX::AUX_IN_CONTROL::B_NAME.raw();
    const int32_t rmt_active = r::IFACE_OUT_AUX::RMT_AUX_ACTIVE::B_NAME.raw();
    const int32_t act_sel2 = r::IFACE_OUT_VLV::ACT_LSS_SEL_2::B_NAME.raw();
    const int32_t inhibit = r::IFACE_OUT_AUX::INHIBIT::B_NAME.raw();

    changed(AUX_ENABLED_DELAY::blk, r::IFACE_OUT_AUX::AUX_ENABLED::B_NAME.raw());
    INCTRL_2VLV::AND.set(blk::and_gate({r::IFACE_OUT_VLV::HP_LSS_SEL_1::B_NAME.raw(), act_sel2}));
    // SINGLE_VALVE chooses between ACT_LSS_SEL_2 alone and its AND with HP_LSS_SEL_1. The steps
    // down to AUX_INCTRL_DELAY each use the result just set, so moving one up would feed it the
    // previous pass's value.
    TYPE_SW::B_SW.set(blk::select2(r::IFACE_OUT_RATIO::SINGLE_VALVE::B_NAME.raw(), act_sel2, INCTRL_2VLV::AND.raw()));
    AUX_INCTRL::AND.set(blk::and_gate({TYPE_SW::B_SW.raw(), in_control}));
    changed(AUX_INCTRL_DELAY::blk, AUX_INCTRL::AND.raw());
    blk::delay_timer(AUX_INHIBIT_DELAY::blk, inhibit, AUX_INHIBIT_DELAY::DLY_TIME.get(),
                     AUX_INHIBIT_DELAY::NEG_DTIME.get(), blk::DT_R160);
    RMT_AUXCTL::AND.set(blk::and_gate({act_sel2, rmt_active}));
    changed(RMT_AUXCTL_DELAY::blk, RMT_AUXCTL::AND.raw());
    // The two inputs yield two flags, NO and NC, each with its own timer and its own text below.
    blk::bool_route(IN_CTLLMT::NO.addr(), IN_CTLLMT::NC.addr(), in_control, rmt_active);
    changed(IN_CTLLMT_NO_DELAY::blk, IN_CTLLMT::NO.raw());
    changed(IN_CTLLMT_NC_DELAY::blk, IN_CTLLMT::NC.raw());
    blk::bool_route(IN_CTL_LMT::NO.addr(), IN_CTL_LMT::NC.addr(), r::IFACE_IN_AUX::AUX_CTRL_EN::B_NAME.raw(),
                    in_control);
    changed(IN_CTL_LMT_NO_DELAY::blk, IN_CTL_LMT::NO.raw());
    changed(IN_CTL_LMT_NC_DELAY::blk, IN_CTL_LMT::NC.raw());

    // Position ties a condition to its text: entry k here belongs to entry k of texts, so an
    // insertion or move must be made in both arrays. Note that IN_CTL_LMT is listed NC before NO,
    // unlike IN_CTLLMT: NC at index 4 gives "Auxiliary Active / Not Limiting" and NO at index 5
    // "Auxiliary Active/ Not In Control".
    const std::array<int32_t, 8> in{RMT_AUXCTL_DELAY::DELAY.raw(),    IN_CTLLMT_NO_DELAY::DELAY.raw(),
                                    IN_CTLLMT_NC_DELAY::DELAY.raw(),  AUX_INCTRL_DELAY::DELAY.raw(),
                                    IN_CTL_LMT_NC_DELAY::DELAY.raw(), IN_CTL_LMT_NO_DELAY::DELAY.raw(),
                                    AUX_ENABLED_DELAY::DELAY.raw(),   AUX_INHIBIT_DELAY::DELAY.raw()};
    const std::array<const char*, 8> texts{"Aux Control w/ Remote Setpoint",  "Aux Active w/ Remote Setpoint",
                                           "Aux Enabled w/ Remote Setpoint",  "Auxiliary is in Control",
                                           "Auxiliary Active / Not Limiting", "Auxiliary Active/ Not In Control",
                                           "Auxiliary is Enabled",            "Auxiliary is Inhibited"};
    // Disabled has no condition of its own; it is the text left when none of the eight delayed
    // flags is set.
    blk::bool_to_text(F_AUX::B_TO_STR.addr()->c, F_AUX::MSG_SEL.addr(), in, texts, "Auxiliary is Disabled");

    changed(RMT_AUX_ACTIVE_DELAY::blk, rmt_active);
    changed(RMT_AUX_ENABLED_DLY::blk, r::IFACE_OUT_AUX::RMT_AUX_ENABLED::B_NAME.raw());
    RMT_AUX_EN::AUX_RMT_N::NOT.set(blk::not_gate(r::IFACE_IN_AUX::AUX_RMT::B_NAME.raw()));
    // A remote setpoint that is not selected counts as inhibited: AUX_RMT = 0 makes AUX_RMT_N 1
    // and so the OR 1, even with no fault. The undelayed inhibit is used, so this text waits only
    // for the message change delay and not for AUX_INHIBIT_DELAY as well.
    RMT_AUX_EN::INHIBITED::OR.set(
        blk::or_gate({r::IFACE_IN_AUX::RMT_AUX_FLT::B_NAME.raw(), RMT_AUX_EN::AUX_RMT_N::NOT.raw(), inhibit}));
    changed(R_AUX_INHIBITED_DLY::blk, RMT_AUX_EN::INHIBITED::OR.raw());
    // RMT_AUXCTL_DELAY is shared with the list above, so both texts change to remote control in
    // the same pass.
    const std::array<int32_t, 4> rin{RMT_AUXCTL_DELAY::DELAY.raw(), RMT_AUX_ACTIVE_DELAY::DELAY.raw(),
                                     RMT_AUX_ENABLED_DLY::DELAY.raw(), R_AUX_INHIBITED_DLY::DELAY.raw()};
    const std::array<const char*, 4> rtexts{"In Control", "Active", "Enabled", "Inhibited"};
    blk::bool_to_text(F_RMT_AUX::B_TO_STR.addr()->c, F_RMT_AUX::MSG_SEL.addr(), rin, rtexts, "Disabled");
}

}  // namespace app::AUX_MESS

namespace app::EXT_MESS {

using AUX_MESS::changed;

void statusmsg_map_valve_limit() {
    namespace r = rd::R10;
    // Any one of the four pressure limits is enough. The extraction texts pick this up through
    // their R160 view and combine it with EXT_IN_CONTROL.
    MAP_VLV_LIM::OR.set(blk::or_gate(
        {r::IFACE_OUT_RATIO::MAX_LP_LMT::B_NAME.raw(), r::IFACE_OUT_RATIO::MIN_LP_LMT::B_NAME.raw(),
         r::IFACE_OUT_RATIO::MAX_HP_LMT::B_NAME.raw(), r::IFACE_OUT_RATIO::MIN_HP_LMT::B_NAME.raw()}));
}

void statusmsg_extraction() {
    namespace r = rd::R160;
    const int32_t in_control = r::IFACE_OUT_EXT::EXT_IN_CONTROL::B_NAME.raw();
    const int32_t rmt_active = r::IFACE_OUT_EXT::RMT_EXT_ACTIVE::B_NAME.raw();
    // Kept apart from in_control: EXT_PID_CTRL drives the "in Control" texts, while EXT_IN_CONTROL
    // gates the valve-limited, MAP-limited and transitioning ones.
    const int32_t pid_ctrl = r::IN_CNTL_PID::EXT_PID_CTRL::B_NAME.raw();

    changed(EXT_ENABLED_DLY::blk, r::IFACE_OUT_EXT::EXT_ENABLED::B_NAME.raw());
    changed(EXT_INCTRL_DELAY::blk, pid_ctrl);
    // The inhibit latch is published on the interface here, then read back as the raw integer the
    // blocks take. The read must stay after the set, or both texts would work with the previous
    // pass's inhibit.
    IFACE_OUT_EXT::INHIBIT::B_NAME.set(r::EXT_ENBL::INHIBITED::LATCH1.get());
    const int32_t inhibit = IFACE_OUT_EXT::INHIBIT::B_NAME.raw();
    changed(EXT_INHIBIT_DELAY::blk, inhibit);
    blk::bool_route(EXT_IN_CTLLMT::NO.addr(), EXT_IN_CTLLMT::NC.addr(), in_control, rmt_active);
    changed(EXT_IN_CTLLMT_NC::blk, EXT_IN_CTLLMT::NC.raw());
    changed(EXT_IN_CTLLMT_NO::blk, EXT_IN_CTLLMT::NO.raw());
    // Transitioning needs all three at once: ratio control enabled, extraction in control and a
    // transfer under way.
    GOIN_RATLIM::AND.set(blk::and_gate(
        {r::IFACE_OUT_RATIO::RATIO_EN::B_NAME.raw(), in_control, r::IFACE_OUT_RATIO::TRANSFERING::B_NAME.raw()}));
    changed(EXT_IN_CTL_LMTD::blk, GOIN_RATLIM::AND.raw());
    RMT_EXTCTL::AND.set(blk::and_gate({pid_ctrl, rmt_active}));
    changed(RMT_EXTCTL_DELAY::blk, RMT_EXTCTL::AND.raw());
    VLV_LIMITED::AND.set(blk::and_gate({r::EXT_MESS::MAP_VLV_LIM::OR.raw(), in_control}));
    changed(IN_CTL_VLV_LMT::blk, VLV_LIMITED::AND.raw());
    MAP_LIMIT::AND.set(blk::and_gate({r::IFACE_OUT_RATIO::MAP_LIMITD::B_NAME.raw(), in_control}));
    changed(IN_CTL_MAP_LMTD::blk, MAP_LIMIT::AND.raw());
    changed(P_DMD_CTRL::blk, r::IFACE_OUT_EXT_DMD::DMD_ENABLED::B_NAME.raw());

    // Paired with texts by index, in a different order from the calculations above. For example,
    // MAP_VLV_LIM = 1 with in_control = 1 sets VLV_LIMITED, and after the delay IN_CTL_VLV_LMT at
    // index 4 stands for "Ext/Adm Active / Valve Limited".
    const std::array<int32_t, 10> in{RMT_EXTCTL_DELAY::DELAY.raw(), EXT_IN_CTLLMT_NO::DELAY.raw(),
                                     EXT_IN_CTLLMT_NC::DELAY.raw(), EXT_INCTRL_DELAY::DELAY.raw(),
                                     IN_CTL_VLV_LMT::DELAY.raw(),   IN_CTL_MAP_LMTD::DELAY.raw(),
                                     EXT_IN_CTL_LMTD::DELAY.raw(),  EXT_ENABLED_DLY::DELAY.raw(),
                                     EXT_INHIBIT_DELAY::DELAY.raw(), P_DMD_CTRL::DELAY.raw()};
    const std::array<const char*, 10> texts{
        "Ext/Adm Control w/ Remote Setpoint", "Ext/Adm Active w/ Remote Setpoint",
        "Ext/Adm Enabled w/ Remote Setpoint", "Ext/Adm is in Control",
        "Ext/Adm Active / Valve Limited",     "Ext/Adm Active / MAP Limited",
        "Ext/Adm Active/Transitioning",       "Ext/Adm is Enabled",
        "Ext/Adm is Inhibited",               "Manual P Demand Active"};
    blk::bool_to_text(F_EXT::B_TO_STR.addr()->c, F_EXT::MSG_SEL.addr(), in, texts, "Ext/Adm is Disabled");

    changed(RMT_EXT_ACTIVE_DLY::blk, rmt_active);
    changed(RMT_EXT_ENABLED_DLY::blk, r::IFACE_OUT_EXT::RMT_EXT_ENABLED::B_NAME.raw());
    RMT_EXT_EN::EXT_RMT_N::NOT.set(blk::not_gate(r::IFACE_IN_EXT::EXT_RMT::B_NAME.raw()));
    // As on the auxiliary sheet, an unselected remote setpoint reads as inhibited, and so does a
    // remote fault or the controller's own inhibit.
    RMT_EXT_EN::INHIBITED::OR.set(
        blk::or_gate({r::IFACE_IN_EXT::RMT_EXT_FLT::B_NAME.raw(), RMT_EXT_EN::EXT_RMT_N::NOT.raw(), inhibit}));
    changed(R_EXT_INHIBITED_DLY::blk, RMT_EXT_EN::INHIBITED::OR.raw());
    const std::array<int32_t, 4> rin{RMT_EXTCTL_DELAY::DELAY.raw(), RMT_EXT_ACTIVE_DLY::DELAY.raw(),
                                     RMT_EXT_ENABLED_DLY::DELAY.raw(), R_EXT_INHIBITED_DLY::DELAY.raw()};
    const std::array<const char*, 4> rtexts{"In Control", "Active", "Enabled", "Inhibited"};
    // "Disabled" remains when none of the four remote flags is set after its delay.
    blk::bool_to_text(F_RMT_EXT::B_TO_STR.addr()->c, F_RMT_EXT::MSG_SEL.addr(), rin, rtexts, "Disabled");
}

}  // namespace app::EXT_MESS
