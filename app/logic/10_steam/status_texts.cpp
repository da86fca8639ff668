// Exhaust, inlet and cascade controller states as operator texts (R160).
//
// Every condition passes a delay timer whose pick-up and drop-out times are both the message
// change delay (the R80 copy of GENERAL_MESS.CHANG_DLY), so a condition must hold that long before
// its text can show and a shown text stays that long after its condition has gone. A priority
// list then takes the text of the first delayed condition that is true; its number is kept in
// MSG_SEL for the communication maps.
#include <array>

#include "appgen/sheets/CASC_MESS.h"
#include "appgen/sheets/EXH_MESS.h"
#include "appgen/sheets/IFACE_OUT_CASC.h"
#include "appgen/sheets/INL_MESS.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace {

// The remote-setpoint words of all three controllers.
constexpr std::array<const char*, 4> kRemoteWords{"In Control", "Active", "Enabled", "Inhibited"};
// Shown for a remote setpoint when none of the four delayed conditions is true, so it has no entry
// in the word list.
constexpr const char* kRemoteDefault = "Disabled";

}  // namespace

namespace app::EXH_MESS {

// A status condition delayed both ways by the message change delay.
void texts_changed(const blk::DelayTimerBlock& b, int32_t in) {
    // The setting is read on each call, so a changed delay applies from the next pass. Using it
    // for both directions lets an ending condition and the one that replaces it swap together,
    // without the default text showing in between. Each timer block keeps its own state and is
    // stepped by DT_R160, so it belongs in one call per pass.
    const float t = rd::R160::GENERAL_MESS::CHANG_DLY::A_NAME.get();
    blk::delay_timer(b, in, t, t, blk::DT_R160);
}

// Builds the raw conditions, passes each through its timer and then picks the text, in that order,
// so that the list reads this pass's delays. texts_exhaust_remote reads RMT_EXHCTL_DELAY from here
// and relies on this function having run first.
void texts_exhaust_status() {
    namespace r = rd::R160;
    const int32_t pid_ctrl = r::IN_CNTL_PID::EXH_PID_CTRL::B_NAME.raw();
    const int32_t rmt_active = r::IFACE_OUT_EXH::RMT_EXH_ACTIVE::B_NAME.raw();
    const int32_t in_control = r::IFACE_OUT_EXH::EXH_IN_CONTROL::B_NAME.raw();
    const int32_t two_valves = r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.raw();

    RMT_EXHCTL::AND.set(blk::and_gate({pid_ctrl, rmt_active}));
    texts_changed(RMT_EXHCTL_DELAY::blk, RMT_EXHCTL::AND.raw());
    // in_control chooses the side and rmt_active is the signal routed. With both true NO is set,
    // which leads to the Active text; with rmt_active alone NC is set, which leads to the Enabled
    // text; without rmt_active both are 0.
    blk::bool_route(EXH_IN_CTLLMT::NO.addr(), EXH_IN_CTLLMT::NC.addr(), in_control, rmt_active);
    texts_changed(EXH_IN_CTLLMT_NO::blk, EXH_IN_CTLLMT::NO.raw());
    texts_changed(EXH_IN_CTLLMT_NC::blk, EXH_IN_CTLLMT::NC.raw());
    texts_changed(EXH_INCTRL_DELAY::blk, pid_ctrl);
    // Valve limited: the LP limits while the exhaust decouples the inlet, otherwise any valve limit
    // of the steam map.
    LP_LIM::OR.set(
        blk::or_gate({r::IFACE_OUT_RATIO::MAX_LP_LMT::B_NAME.raw(), r::IFACE_OUT_RATIO::MIN_LP_LMT::B_NAME.raw()}));
    DECOUPLE_ACT::B_SW.set(
        blk::select2(r::CNTRL_DISP::INL_EXH::EQ.raw(), LP_LIM::OR.raw(), r::EXT_MESS::MAP_VLV_LIM::OR.raw()));
    // With one valve in use this condition and MAP_LIMIT stay false, so an exhaust in control
    // falls through to the plain Active texts further down the list.
    VLV_LIMITED::AND.set(blk::and_gate({DECOUPLE_ACT::B_SW.raw(), in_control, two_valves}));
    texts_changed(IN_CTL_VLV_LMT::blk, VLV_LIMITED::AND.raw());
    MAP_LIMIT::AND.set(blk::and_gate({in_control, r::IFACE_OUT_RATIO::MAP_LIMITD::B_NAME.raw(), two_valves}));
    texts_changed(IN_CTL_MAP_LMTD::blk, MAP_LIMIT::AND.raw());
    // Active as a controller (NO) or as a limiter (NC).
    blk::bool_route(IN_CTL_LMT::NO.addr(), IN_CTL_LMT::NC.addr(), r::IFACE_IN_EXH::EXH_CTRL_EN::B_NAME.raw(),
                    in_control);
    texts_changed(IN_CTL_LMT_NC_DELAY::blk, IN_CTL_LMT::NC.raw());
    texts_changed(IN_CTL_LMT_NO_DELAY::blk, IN_CTL_LMT::NO.raw());
    texts_changed(EXH_ENABLED_DLY::blk, r::IFACE_OUT_EXH::EXH_ENABLED::B_NAME.raw());
    texts_changed(EXH_INHIBIT_DELAY::blk, r::IFACE_OUT_EXH::INHIBIT::B_NAME.raw());

    // The position in this array is the priority and also the index into kTexts, so both must be
    // reordered together. Conditions overlap by design: with pid_ctrl and rmt_active held, entries
    // 0 and 3 are both true and entry 0 gives the remote setpoint text. NC stands before NO for
    // IN_CTL_LMT, the reverse of the EXH_IN_CTLLMT pair.
    const std::array<int32_t, 10> in{RMT_EXHCTL_DELAY::DELAY.raw(),    EXH_IN_CTLLMT_NO::DELAY.raw(),
                                     EXH_IN_CTLLMT_NC::DELAY.raw(),    EXH_INCTRL_DELAY::DELAY.raw(),
                                     IN_CTL_VLV_LMT::DELAY.raw(),      IN_CTL_MAP_LMTD::DELAY.raw(),
                                     IN_CTL_LMT_NC_DELAY::DELAY.raw(), IN_CTL_LMT_NO_DELAY::DELAY.raw(),
                                     EXH_ENABLED_DLY::DELAY.raw(),     EXH_INHIBIT_DELAY::DELAY.raw()};
    // The system's own texts, spelling and the trailing double quotes included.
    static constexpr std::array<const char*, 10> kTexts{
        "Exhuast Control w/ Remote Setpoint", "Exhuast Active w/ Remote Setpoint",
        "Exhuast Enabled w/ Remote Setpoint", "Exhuast is in Control",
        "Exhuast Active / Valve Limited",     "Exhuast Active / MAP Limited",
        "Exhuast Active / Not Limiting\"",    "Exhuast Active/ Not In Control",
        "Exhuast is Enabled",                 "Exhuast is Inhibited"};
    blk::bool_to_text(F_EXH::B_TO_STR.addr()->c, F_EXH::MSG_SEL.addr(), in, kTexts, "Exhaust is Disabled\"");
}

// The active signal has its own timer here, although the status text uses it too, because there it
// is first combined with other signals. Only the in-control delay is shared with
// texts_exhaust_status, and it is read without stepping its timer a second time.
void texts_exhaust_remote() {
    namespace r = rd::R160;
    texts_changed(RMT_EXH_ACTIVE_DLY::blk, r::IFACE_OUT_EXH::RMT_EXH_ACTIVE::B_NAME.raw());
    texts_changed(RMT_EXH_ENABLED_DLY::blk, r::IFACE_OUT_EXH::RMT_EXH_ENABLED::B_NAME.raw());
    texts_changed(R_EXH_INHIBITED_DLY::blk, r::RMT_EXH_EN::INHIBITED::OR.raw());
    // In Control implies Active, since its condition includes rmt_active, so it has to come first
    // or its word would never show.
    const std::array<int32_t, 4> in{RMT_EXHCTL_DELAY::DELAY.raw(), RMT_EXH_ACTIVE_DLY::DELAY.raw(),
                                    RMT_EXH_ENABLED_DLY::DELAY.raw(), R_EXH_INHIBITED_DLY::DELAY.raw()};
    blk::bool_to_text(F_RMT_EXH::B_TO_STR.addr()->c, F_RMT_EXH::MSG_SEL.addr(), in, kRemoteWords, kRemoteDefault);
}

}  // namespace app::EXH_MESS

namespace app::INL_MESS {

using EXH_MESS::texts_changed;

// Runs the inlet conditions and their timers only; texts_inlet_texts turns the delayed results
// into texts. The structure follows texts_exhaust_status, but without a decoupling switch in the
// valve limit.
void texts_inlet_status() {
    namespace r = rd::R160;
    const int32_t pid_ctrl = r::IN_CNTL_PID::INL_PID_CTRL::B_NAME.raw();
    const int32_t rmt_active = r::IFACE_OUT_INL::RMT_INL_ACTIVE::B_NAME.raw();
    const int32_t in_control = r::IFACE_OUT_INL::INL_IN_CONTROL::B_NAME.raw();
    const int32_t two_valves = r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.raw();

    RMT_INLCTL::AND.set(blk::and_gate({pid_ctrl, rmt_active}));
    texts_changed(RMT_INLCTL_DELAY::blk, RMT_INLCTL::AND.raw());
    // As for the exhaust, in_control picks between Active (NO) and Enabled (NC) while the remote
    // setpoint is active.
    blk::bool_route(INL_IN_CTLLMT::NO.addr(), INL_IN_CTLLMT::NC.addr(), in_control, rmt_active);
    texts_changed(INL_IN_CTLLMT_NO::blk, INL_IN_CTLLMT::NO.raw());
    texts_changed(INL_IN_CTLLMT_NC::blk, INL_IN_CTLLMT::NC.raw());
    texts_changed(INL_INCTRL_DELAY::blk, pid_ctrl);
    // The inlet is valve limited by the HP limits only.
    HP_LMT::OR.set(
        blk::or_gate({r::IFACE_OUT_RATIO::MAX_HP_LMT::B_NAME.raw(), r::IFACE_OUT_RATIO::MIN_HP_LMT::B_NAME.raw()}));
    // A limit alone is not enough: for example, with MAX_HP_LMT true but the inlet not in control
    // the result is 0 and a lower entry of the list decides the text.
    VLV_LIMITED::AND.set(blk::and_gate({HP_LMT::OR.raw(), in_control, two_valves}));
    texts_changed(IN_CTL_VLV_LMT::blk, VLV_LIMITED::AND.raw());
    MAP_LIMIT::AND.set(blk::and_gate({in_control, r::IFACE_OUT_RATIO::MAP_LIMITD::B_NAME.raw(), two_valves}));
    texts_changed(IN_CTL_MAP_LMTD::blk, MAP_LIMIT::AND.raw());
    // The enable of the inlet controller picks the side: in control with it set gives NO (Not In
    // Control text), in control without it gives NC (Not Limiting text).
    blk::bool_route(IN_CTL_LMT::NO.addr(), IN_CTL_LMT::NC.addr(), r::IFACE_IN_INL::INL_CTRL_EN::B_NAME.raw(),
                    in_control);
    texts_changed(IN_CTL_LMT_NC_DELAY::blk, IN_CTL_LMT::NC.raw());
    texts_changed(IN_CTL_LMT_NO_DELAY::blk, IN_CTL_LMT::NO.raw());
    texts_changed(INL_ENABLED_DLY::blk, r::IFACE_OUT_INL::INL_ENABLED::B_NAME.raw());
    texts_changed(INL_INHIBIT_DELAY::blk, r::IFACE_OUT_INL::INHIBIT::B_NAME.raw());
}

// Both texts of the inlet are chosen in the chunk after its status delays.
void texts_inlet_texts() {
    namespace r = rd::R160;
    texts_changed(RMT_INL_ACTIVE_DLY::blk, r::IFACE_OUT_INL::RMT_INL_ACTIVE::B_NAME.raw());
    texts_changed(RMT_INL_ENABLED_DLY::blk, r::IFACE_OUT_INL::RMT_INL_ENABLED::B_NAME.raw());
    texts_changed(R_INL_INHIBITED_DLY::blk, r::RMT_INL_EN::INHIBITED::OR.raw());

    // These delays were all stepped in texts_inlet_status, so running this function before it
    // would show texts one pass old. The order is the priority and must match kTexts entry by
    // entry.
    const std::array<int32_t, 10> in{RMT_INLCTL_DELAY::DELAY.raw(),    INL_IN_CTLLMT_NO::DELAY.raw(),
                                     INL_IN_CTLLMT_NC::DELAY.raw(),    INL_INCTRL_DELAY::DELAY.raw(),
                                     IN_CTL_VLV_LMT::DELAY.raw(),      IN_CTL_MAP_LMTD::DELAY.raw(),
                                     IN_CTL_LMT_NC_DELAY::DELAY.raw(), IN_CTL_LMT_NO_DELAY::DELAY.raw(),
                                     INL_ENABLED_DLY::DELAY.raw(),     INL_INHIBIT_DELAY::DELAY.raw()};
    static constexpr std::array<const char*, 10> kTexts{
        "Inlet Control w/ Remote Setpoint", "Inlet Active w/ Remote Setpoint", "Inlet Enabled w/ Remote Setpoint",
        "Inlet is in Control",              "Inlet Active / Valve Limited",    "Inlet Active / MAP Limited",
        "Inlet Active / Not Limiting\"",    "Inlet Active/ Not In Control",    "Inlet is Enabled",
        "Inlet is Inhibited"};
    blk::bool_to_text(F_INL::B_TO_STR.addr()->c, F_INL::MSG_SEL.addr(), in, kTexts, "Inlet is Disabled");

    // The first entry reuses the delay behind the remote control text of the status list, so both
    // inlet texts change to remote control in the same pass.
    const std::array<int32_t, 4> rin{RMT_INLCTL_DELAY::DELAY.raw(), RMT_INL_ACTIVE_DLY::DELAY.raw(),
                                     RMT_INL_ENABLED_DLY::DELAY.raw(), R_INL_INHIBITED_DLY::DELAY.raw()};
    blk::bool_to_text(F_RMT_INL::B_TO_STR.addr()->c, F_RMT_INL::MSG_SEL.addr(), rin, kRemoteWords, kRemoteDefault);
}

}  // namespace app::INL_MESS

namespace app::CASC_MESS {

using EXH_MESS::texts_changed;

// Unlike the exhaust and the inlet, the cascade does its conditions, timers and both texts in one
// function, so nothing here depends on an earlier call.
void texts_cascade() {
    namespace r = rd::R160;
    const int32_t b02 = r::SPDC::B02_STEP::SFC_STEP.raw();
    const int32_t act_sel1 = r::IFACE_OUT_VLV::ACT_LSS_SEL_1::B_NAME.raw();
    const int32_t hp_sel1 = r::IFACE_OUT_VLV::HP_LSS_SEL_1::B_NAME.raw();
    const int32_t rem_sel = r::IFACE_OUT_CASC::REM_CAS_SEL::B_NAME.raw();

    texts_changed(B02_STEP_DELAY::blk, b02);
    // The speed/cascade demand is the one the valve low-signal selects pass on.
    INCTRL_2VLV::AND.set(blk::and_gate({hp_sel1, act_sel1}));
    // With a single valve only act_sel1 counts; otherwise both selects must pass the demand. For
    // example, with two valves, hp_sel1 = 1 and act_sel1 = 0 give 0, so during step B02 the text
    // is Active/ No Speed Control, while a single valve with act_sel1 = 1 gives In Control.
    TYPE_SW::B_SW.set(blk::select2(r::IFACE_OUT_RATIO::SINGLE_VALVE::B_NAME.raw(), act_sel1, INCTRL_2VLV::AND.raw()));
    CASC_CTL::AND.set(blk::and_gate({b02, TYPE_SW::B_SW.raw()}));
    texts_changed(CASC_CTL_DELAY::blk, CASC_CTL::AND.raw());
    // This condition tests hp_sel1 directly and does not use TYPE_SW, so a change to the valve
    // selection above does not reach the remote texts.
    CASC_RMT::AND.set(blk::and_gate({rem_sel, hp_sel1}));
    texts_changed(CASC_RMT_DELAY::blk, CASC_RMT::AND.raw());
    // The same signal runs two timers: this one feeds the status list and REM_CAS_SEL_DLY feeds
    // the remote list.
    texts_changed(REM_CAS_SEL_DELAY::blk, rem_sel);
    texts_changed(REM_CAS_SEL_DLY::blk, rem_sel);
    texts_changed(ENABLEDMES_DELAY::blk, r::CASC_ENBL::ENABLEDMES::B_ACTION.raw());
    texts_changed(CAS_INHIBITED_DELAY::blk, r::CASC_ENBL::INHIBITED::LATCH1.raw());
    texts_changed(RMT_CAS_EN_DELAY::blk, r::IFACE_OUT_CASC::RMT_CAS_EN::B_NAME.raw());
    const int32_t rmt_inhibited = r::RMT_CAS_EN::INHIBITED::OR.raw();
    // The interface tag gets the inhibit at once; only the text below waits for the delay.
    IFACE_OUT_CASC::INHIBITED::B_NAME.set(rmt_inhibited);
    texts_changed(INHIBITED_DLY::blk, rmt_inhibited);

    // Both remote entries stand before the local ones, so with rem_sel = 1, hp_sel1 = 0 and B02
    // active the text is the Active With Remote Setpoint one, even though entry 3 is true as well.
    const std::array<int32_t, 6> in{CASC_RMT_DELAY::DELAY.raw(), REM_CAS_SEL_DELAY::DELAY.raw(),
                                    CASC_CTL_DELAY::DELAY.raw(), B02_STEP_DELAY::DELAY.raw(),
                                    ENABLEDMES_DELAY::DELAY.raw(), CAS_INHIBITED_DELAY::DELAY.raw()};
    static constexpr std::array<const char*, 6> kTexts{
        "Cascade Control with Remote Setpoint", "Cascade Active With Remote Setpoint", "Cascade is In Control",
        "Cascade Active/ No Speed Control",     "Cascade is Enabled",                  "Cascade is Inhibited"};
    blk::bool_to_text(F_CASC::B_TO_STR.addr()->c, F_CASC::MSG_SEL.addr(), in, kTexts, "Cascade is Disabled");

    // The last entry is the inhibit of the remote setpoint, not CAS_INHIBITED_DELAY, which belongs
    // to the cascade itself and is used in the status list.
    const std::array<int32_t, 4> rin{CASC_RMT_DELAY::DELAY.raw(), REM_CAS_SEL_DLY::DELAY.raw(),
                                     RMT_CAS_EN_DELAY::DELAY.raw(), INHIBITED_DLY::DELAY.raw()};
    blk::bool_to_text(F_RMT_CASC::B_TO_STR.addr()->c, F_RMT_CASC::MSG_SEL.addr(), rin, kRemoteWords,
                      kRemoteDefault);
}

}  // namespace app::CASC_MESS
