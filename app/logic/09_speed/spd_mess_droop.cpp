// Speed control status texts (R160): feed-forward, remote speed and kW setpoints and speed
// control itself; each text is the first true condition's, else the default (number 0).
#include "appgen/sheets/SLOW_SPD.h"
#include "appgen/sheets/SPD_MESS.h"
#include "appgen/sheets/SPD_R_L.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::SPD_MESS {

namespace {


// N is deduced from both the condition list and the text list, so a list with one entry too many
// or too few fails to compile. Position pairs a condition with its text and also sets its
// priority.
template <size_t N>
void text(Text out, Int msg_sel, const int32_t (&in)[N], const char* const (&texts)[N], const char* dflt) {
    ::blk::bool_to_text(out.addr()->c, msg_sel.addr(), in, texts, dflt);
}

// The prompts are shown with their quotes and trailing blanks: 20 characters each.
constexpr const char* kNoToDisable = "\"No to Disable     \"";
constexpr const char* kYesNoInactive = "\"Yes/No Inactive   \"";
constexpr const char* kYesToEnable = "\"Yes to Enable     \"";

}  // namespace

// Works in three stages within one pass: gates combine the raw flags, timers delay the three speed
// conditions, then the texts are chosen from those fresh results. Moving a text above its gate or
// timer would make it show the previous pass.
void droop_messages() {
    namespace r = rd::R160;
    const int32_t fw_enabled = r::FORWARD_EN::ENABLED::LATCH_R.raw();
    const int32_t hp_sel = r::IFACE_OUT_VLV::HP_LSS_SEL_1::B_NAME.raw();
    const int32_t disabled = r::IFACE_OUT_SPEED::SPD_CTRL_DISABLED::B_NAME.raw();
    const int32_t rmt_active = r::IFACE_OUT_SPEED::RMT_SPD_ACTIVE::B_NAME.raw();
    const int32_t rmt_enabled = r::IFACE_OUT_SPEED::RMT_SPD_ENABLED::B_NAME.raw();
    const int32_t kw_active = r::IFACE_OUT_SPEED::RMT_KW_ACTIVE::B_NAME.raw();
    const int32_t kw_enabled = r::IFACE_OUT_SPEED::RMT_KW_ENABLED::B_NAME.raw();

    ACT_FW::AND.set(::blk::and_gate({fw_enabled, r::FORWARD::DB_MSG_ACTIVE::NOT.raw()}));
    IH_AND::AND.set(::blk::and_gate({fw_enabled, r::FORWARD_EN::IH_FW::OR.raw()}));
    RMT_IN_CTL::AND.set(::blk::and_gate({rmt_active, hp_sel}));
    RMT_KW_IN_CTL::AND.set(::blk::and_gate({kw_active, hp_sel}));
    SPD_NOT_DISABLED::NOT.set(::blk::not_gate(disabled) != 0);
    SPD_NOT_IN_CTRL::NOT.set(::blk::not_gate(hp_sel) != 0);
    // True only when speed control is neither disabled nor selected: disabled 0 and hp_sel 0 give
    // 1, while either flag at 1 gives 0.
    SPD_ACTIVE::AND.set(::blk::and_gate({SPD_NOT_DISABLED::NOT.raw(), SPD_NOT_IN_CTRL::NOT.raw()}));
    ::blk::delay_timer(SPD_ACTIVE_DLY::blk, SPD_ACTIVE::AND.raw(), SPD_ACTIVE_DLY::DLY_TIME.get(), SPD_ACTIVE_DLY::NEG_DTIME.get(), ::blk::DT_R160);
    ::blk::delay_timer(SPD_DISABLED_DLY::blk, disabled, SPD_DISABLED_DLY::DLY_TIME.get(), SPD_DISABLED_DLY::NEG_DTIME.get(), ::blk::DT_R160);
    ::blk::delay_timer(SPD_IN_CTRL_DLY::blk, r::SPD_MESS::TYPE_SW::B_SW.raw(), SPD_IN_CTRL_DLY::DLY_TIME.get(),
                       SPD_IN_CTRL_DLY::NEG_DTIME.get(), ::blk::DT_R160);

    // The first two conditions both include fw_enabled, so the plain flag must stay last or it
    // would hide them. With fw_enabled 1, IH_AND 0 and ACT_FW 1 the text is "Enabled & Active".
    text(F_FW_IH::B_TO_STR, F_FW_IH::MSG_SEL, {IH_AND::AND.raw(), ACT_FW::AND.raw(), fw_enabled},
         {"Inhibited", "Enabled & Active", "Enabled - Not Active"}, "Disabled");
    // "Inhibited" appears only when remote speed is neither active nor enabled, because those
    // conditions are tested first.
    text(F_RMT::B_TO_STR, F_RMT::MSG_SEL, {RMT_IN_CTL::AND.raw(), rmt_active, rmt_enabled, r::RMT_ENBL::INHIBITED::OR.raw()},
         {"In Control", "Active", "Enabled", "Inhibited"}, "Disabled");
    text(F_RMT_KW::B_TO_STR, F_RMT_KW::MSG_SEL, {RMT_KW_IN_CTL::AND.raw(), kw_active, kw_enabled, r::RMT_ENBL::INHIBITED_KW::OR.raw()},
         {"In Control", "Active", "Enabled", "Inhibited"}, "Disabled");
    // An enabled setpoint offers the disable prompt even while OR_DISABLE is true; "Yes to Enable"
    // needs both to be false.
    text(F_RMT_MSG::B_TO_STR, F_RMT_MSG::MSG_SEL, {rmt_enabled, r::RMT_ENBL::OR_DISABLE::OR.raw()}, {kNoToDisable, kYesNoInactive},
         kYesToEnable);
    text(F_RMT_KW_MSG::B_TO_STR, F_RMT_KW_MSG::MSG_SEL, {kw_enabled, r::RMT_ENBL::OR_DISABLE_KW::OR.raw()},
         {kNoToDisable, kYesNoInactive}, kYesToEnable);
    // The default repeats "Active", so that text also shows while none of the three delayed
    // conditions is true, but then with message number 0.
    text(SPEED_MSG::B_TO_STR, SPEED_MSG::MSG_SEL,
         {SPD_IN_CTRL_DLY::DELAY.raw(), SPD_DISABLED_DLY::DELAY.raw(), SPD_ACTIVE_DLY::DELAY.raw()},
         {"In Control", "Disabled", "Active"}, "Active");

    // Settings published in the same pass.
    app::SLOW_SPD::DELAYTIME::A_NAME.set(app::SLOW_SPD::DELAYTIME::IN.get());
    app::SLOW_SPD::NULLSPDLVL::A_NAME.set(app::SLOW_SPD::NULLSPDLVL::IN.get());
    // spdsp_fast_rate reads this setting as the time a raise or lower command must be held before
    // FAST is set.
    app::SPD_R_L::FST_DLY_TM::A_NAME.set(r::IFACE_IN_SPEED::SP_FAST_RATE_DLY::A_NAME.get());
}

}  // namespace app::SPD_MESS
