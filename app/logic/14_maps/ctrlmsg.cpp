// The operator's control message and the ratio-limiter messages.
//
// 10 ms group: maximum-S protection (the rate-limited HP demand at most 99.9 while the HP
// valve is at its high limit off ratio) chooses the actuator text; the "LP Limiter Ramping"
// condition, withheld while the transfer-message inhibit is latched; the pulse when speed
// control was lost on the map. 80 ms group: which remote setpoints are active together.
// 160 ms group: the inhibit latch, the start, limiter and transfer flags, the priority lists
// of texts and their numbers, and the combined ratio-limiter code for the Modbus map.
#include <array>

#include "appgen/sheets/CONT_MESS.h"
#include "appgen/sheets/CONT_MESS_XT.h"
#include "appgen/sheets/IFACE_IN_VLV.h"
#include "appgen/sheets/SPD_MESS.h"
#include "appgen/sheets/START.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::CONT_MESS {

namespace {

// The 10 ms compare takes this constant as its first operand, so lowering it narrows the range of
// HP demand in which the protection text can appear.
constexpr float kMaxSLevel = 99.9f;      // HP demand at or below which maximum-S protection holds
// The length has to outlast the reader's period: the inhibit latch samples the pulse every 160 ms,
// so 0.32 s spans two of its passes. A pulse shorter than 160 ms could fall between two passes and
// leave the latch unset.
constexpr float kLostOnMapPulse = 0.32f; // pulse after speed control was lost on the map, s

// Conditions and texts are paired by position, and the shared N makes the compiler reject arrays
// of different declared size. It does not catch a forgotten text, because std::array fills the
// tail with null pointers and the later texts move up one place.
template <size_t N>
void text_list(Text out, Int msg_sel, const std::array<int32_t, N>& in, const std::array<const char*, N>& texts,
               const char* dflt) {
    blk::bool_to_text(out.addr()->c, msg_sel.addr(), in, texts, dflt);
}

}  // namespace

// Reads the 160 ms results through the R10 view and hands its own results back to that group.
// Within the pass each gate is set before the line that reads it directly, so moving a line up
// would make it use the value of the pass before.
void ctrlmsg_fast() {
    namespace r = rd::R10;
    // Operand order gives the sense: the limit comes first and the demand second, so a demand of
    // 95.0 satisfies 99.9 against 95.0 and a demand of 100.0 does not. Swapping them would turn
    // the protection condition round. The hysteresis is zero.
    blk::real_compare(MAX_S_LIM_ON::A_COMPARE.addr(), MAX_S_LIM_ON::A_EQUAL.addr(), kMaxSLevel,
                      r::HP_DRIVER::MAX_HP_RATE_LIM::RATE_LIMIT.get(), 0.0f);
    // The HP high-limit signal used here also selects entry 6 of the control message, whose text
    // is the one switched below. Off ratio and a demand within the limit therefore only decide the
    // wording of that entry, not whether it is shown.
    MAX_S_PROTECTION::AND.set(blk::and_gate({r::IFACE_OUT_VLV::HP_LSS_HI_LIM_I::B_NAME.raw(),
                                             MAX_S_LIM_ON::A_COMPARE.raw(), r::IFACE_OUT_RATIO::OFF_RATIO::B_NAME.raw()}));
    blk::text_switch(MAX_ACT::S_SW.addr()->c, MAX_S_PROTECTION::AND.raw(), "Max S Protection", "Max Actuator");
    // Used by the 160 ms group to keep the ratio-limiter text out of the control message while a
    // transfer is running.
    NOT_XFER::NOT.set(blk::not_gate(r::RATIO_XFER::TRANSFERING::AND.raw()));
    // This is the inverse of the inhibit latch, not of the lost-speed pulse itself, so it stays 0
    // after the pulse has ended and until the latch is reset.
    SPD_LOST_ON_MAP::NOT.set(blk::not_gate(r::CONT_MESS::INH_XFER_MSG::LATCH_R.raw()));
    // Becomes entry 5 of the control message. The prepare signal comes from the 160 ms flags, so
    // the condition travels from that group to this one and back before the text can change.
    PREP_XFER_AND::AND.set(blk::and_gate({r::CONT_MESS::PREP_XFER::OR.raw(), SPD_LOST_ON_MAP::NOT.raw(),
                                          r::IFACE_OUT_RATIO::EXTRACTION_ONLY::B_NAME.raw()}));
    // The constant 0 is the reset input, so nothing cuts the pulse short once it has begun. The
    // time step must match the group this runs in, or the pulse length would be wrong.
    blk::one_shot(SPD_LOST_ON_MAP_OS::blk, r::RATIO_ENBL::LOST_SPD_DLY::DELAY.raw(), kLostOnMapPulse, 0, blk::DT_R10);
}

// The inhibit of the transfer message: set by the lost-speed pulse, cleared (reset wins) by a
// shutdown, ratio control no longer possible, the ratio-enable action or the saved reset.
void ctrlmsg_inhibit() {
    namespace r = rd::R160;
    // Turned round first because the reset gate below needs loss of the enable as a true
    // condition.
    P_ENABLED_NOT::NOT.set(blk::not_gate(r::RATIO_ENBL::P_ENABLED::OR.raw()));
    // Any one of the four terms is enough to clear the latch. IN_4 is a stored input of the block,
    // not a signal worked out here.
    RST::OR.set(blk::or_gate({r::SHUTDOWNS::ANY_SD::B_NAME.raw(), P_ENABLED_NOT::NOT.raw(),
                              r::RATIO_XFER::RATIO_EN::B_ACTION.raw(), RST::IN_4.raw()}));
    // The latch carries the inhibit beyond the short pulse. Without it the ramping text could
    // return 0.32 s after speed control was lost, with none of the reset conditions met.
    blk::reset_latch(INH_XFER_MSG::LATCH_R.addr(), r::CONT_MESS::SPD_LOST_ON_MAP_OS::ONE_SHOT.raw(), RST::OR.raw());
}

// Prepares conditions that the control message list reads directly, so it has to run before
// ctrlmsg_control_message in a pass. In the other order the list would work on flags one pass old.
void ctrlmsg_flags() {
    namespace r = rd::R160;
    const int32_t hp_sel1 = r::IFACE_OUT_VLV::HP_LSS_SEL_1::B_NAME.raw();
    // Serves twice: as a condition for both transfer texts, and as "Speed / On-Line". The bare HP
    // selection follows it at the end of the list, so with the selection at 1, SW_DYN at 0 gives
    // "Speed / On-Line" and SW_DYN at 1 falls through to "Speed / Off-Line".
    PRMT_25::AND.set(blk::and_gate({hp_sel1, blk::not_gate(r::SPD_DYN::SW_DYN::B_SW.raw())}));
    const int32_t ratio_en = r::IFACE_OUT_RATIO::RATIO_EN::B_NAME.raw();
    RATIO_EN_NOT::NOT.set(blk::not_gate(ratio_en));
    const int32_t transferring = r::IFACE_OUT_RATIO::TRANSFERING::B_NAME.raw();
    const int32_t two_valves = r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.raw();
    // This flag and the next differ only in the sense of ratio_en, so they cannot both be true and
    // their order in the list does not matter. With the other three terms at 1, ratio_en 1 means
    // going to ratio limiter control and 0 means going to speed only.
    GOIN_RATLIM::AND.set(blk::and_gate({ratio_en, PRMT_25::AND.raw(), transferring, two_valves}));
    GOIN_SPD_ONLY::AND.set(blk::and_gate({RATIO_EN_NOT::NOT.raw(), PRMT_25::AND.raw(), transferring, two_valves}));
    const int32_t on_ratio = r::IFACE_OUT_RATIO::ON_RATIO::B_NAME.raw();
    // Has no entry of its own in the control message; it takes part there only through the
    // combined HP and LP flag below.
    LP_VLV_LIM_MESS::AND.set(blk::and_gate({r::IFACE_OUT_RATIO::LP_LMTR_CTRL::B_NAME.raw(), on_ratio}));
    // Implies the HP limiter flag, so the list must test this one first or the combined text could
    // not appear.
    HP_AND_LP_LMTR::AND.set(blk::and_gate({LP_VLV_LIM_MESS::AND.raw(), HP_VLV_LIM_MESS::AND.raw()}));

    // The four inlet and exhaust flags need a single-valve unit. With two valves in use, inlet and
    // exhaust control is described by the ratio-limiter text instead, through RATIO_LIM_CNTL.
    const int32_t single = r::IFACE_OUT_RATIO::SINGLE_VALVE::B_NAME.raw();
    RMT_INL_1VLV::AND.set(blk::and_gate({r::IFACE_OUT_INL::RMT_INL_IN_CONTROL::B_NAME.raw(), single}));
    INL_CNTL_1VLV::AND.set(blk::and_gate({r::IFACE_OUT_VLV::ACT_LSS_SEL_3::B_NAME.raw(), single}));
    RMT_EXH_1VLV::AND.set(blk::and_gate({r::IFACE_OUT_EXH::RMT_EXH_IN_CONTROL::B_NAME.raw(), single}));
    EXH_CNTL_1VLV::AND.set(blk::and_gate({r::IFACE_OUT_VLV::ACT_LSS_SEL_4::B_NAME.raw(), single}));

    // Gates the manual, auto and semi-auto texts alike, so a chosen start mode is not announced
    // before the start message is up.
    const int32_t started = r::IFACE_OUT_START::STARTED_MSG::B_NAME.raw();
    PRMT_13::AND.set(blk::and_gate({r::START::MAN_START::B_NAME.raw(), started}));
    PRMT_14::AND.set(blk::and_gate({r::START::AUTO_START::AND.raw(), started}));
    // Written to the START sheet and used two lines further on, so it must stay ahead of PRMT_15.
    // The NOR term drops the semi-auto request when another start is present.
    START::SEMI_AUTO::AND.set(blk::and_gate(
        {r::IFACE_IN_START::SEMI_AUTO_START::B_NAME.raw(), r::START::NO_OTHER::NOR.raw()}));
    PRMT_15::AND.set(blk::and_gate({START::SEMI_AUTO::AND.raw(), started}));
    // Unlike the three start flags above, this one and the next do not depend on the started
    // message.
    PRMT_16::AND.set(blk::and_gate({r::CNFG_CHECK::IDLE_RTD::B_NAME.raw(), r::IDLE_RTD::IDL_OR_RTD::OR.raw()}));
    PRMT_17::AND.set(blk::and_gate({r::RMT_ENBL::ENBL_AUTO::AND.raw(), r::CNFG_CHECK::AUTO_SEQX::AND.raw()}));

    // The two prepare flags cover opposite directions: this one needs the ratio limiter not
    // enabled, the next needs its limiting active while still off ratio. Both are withheld when
    // NOT_FULL is 0.
    PREP_OFF_RATIO::AND.set(blk::and_gate(
        {NOT_FULL::NOT.raw(), r::RATIO_ENBL::NOT_ENBLED::NOT.raw(), r::RATIO_XFER::RATIO_XFER::P_LIM_1.raw()}));
    PREP_ON_RATIO::AND.set(blk::and_gate({r::RATIO_ENBL::RATIO_LIM_ACTIVE::AND.raw(),
                                          r::IFACE_OUT_RATIO::OFF_RATIO::B_NAME.raw(), NOT_FULL::NOT.raw()}));
    PREP_XFER::OR.set(blk::or_gate({PREP_OFF_RATIO::AND.raw(), PREP_ON_RATIO::AND.raw()}));
    // Lets the list show the ratio-limiter text as entry 29. The inverted transfer signal comes
    // from the 10 ms group, so during a transfer this flag drops and cannot stand in for the
    // transfer texts.
    RATIO_LIM_CNTL::AND.set(blk::and_gate({on_ratio, r::CONT_MESS::NOT_XFER::NOT.raw(), two_valves}));
}

// Chooses one text from 35 conditions and publishes it with its number. The number follows from
// the position in the list, so inserting or moving an entry renumbers those after it for whatever
// reads the outputs.
void ctrlmsg_control_message() {
    namespace r = rd::R160;
    IFACE_IN_VLV::F_DCLP_EXH::AND.set(
        blk::and_gate({r::IFACE_IN_VLV::DCPL_EXH::B_NAME.raw(), r::IFACE_IN_EXT_DMD::USE_FULL_DECUP::B_NAME.raw()}));
    // Has to come before the list is built, since entry 28 takes its text from this switch.
    blk::text_switch(FULL_DECUP_MSG::S_SW.addr()->c, IFACE_IN_VLV::F_DCLP_EXH::AND.raw(),
                     "Full Decoupled - Speed/Exhaust", "Full Decoupled - Speed/Extraction");

    // Order is priority, and several conditions are often true together. A shutdown with the HP
    // valve still selected on speed satisfies entries 1 and 35 and shows "Shutdown". A specific
    // condition must stay ahead of the general one it implies, as with the remote flags before the
    // plain ones.
    const std::array<int32_t, 35> in{
        r::SHUTDOWNS::ANY_SD::B_NAME.raw(),
        r::SPDC::Z01_STEP::SFC_STEP.raw(),
        GOIN_RATLIM::AND.raw(),
        GOIN_SPD_ONLY::AND.raw(),
        r::CONT_MESS::PREP_XFER_AND::AND.raw(),
        r::IFACE_OUT_VLV::HP_LSS_HI_LIM_I::B_NAME.raw(),
        HP_AND_LP_LMTR::AND.raw(),
        HP_VLV_LIM_MESS::AND.raw(),
        r::IFACE_OUT_VLV::ACT_LSS_SEL_5::B_NAME.raw(),
        r::IFACE_OUT_VLV::HP_LSS_SEL_3::B_NAME.raw(),
        r::IFACE_OUT_AUX::RMT_AUX_IN_CONTROL::B_NAME.raw(),
        r::IFACE_OUT_VLV::ACT_LSS_SEL_2::B_NAME.raw(),
        RMT_INL_1VLV::AND.raw(),
        INL_CNTL_1VLV::AND.raw(),
        RMT_EXH_1VLV::AND.raw(),
        EXH_CNTL_1VLV::AND.raw(),
        r::CNFG_LATCH::ANY::LATCH_AE.raw(),
        r::IFACE_OUT_START::STRT_INH::B_NAME.raw(),
        r::SPDC::A00_STEP::SFC_STEP.raw(),
        PRMT_13::AND.raw(),
        PRMT_14::AND.raw(),
        PRMT_15::AND.raw(),
        PRMT_16::AND.raw(),
        PRMT_17::AND.raw(),
        r::SYNC_SEL::SYNC_CTRL::AND.raw(),
        r::LOAD_SHARE::LS_CTRL::AND.raw(),
        r::IFACE_OUT_LOAD::ISOCH_CTRL::B_NAME.raw(),
        r::EXT_DMD_ACTIVE::FULL_DECUP_ON::AND.raw(),
        RATIO_LIM_CNTL::AND.raw(),
        r::SPDC::B03_STEP::SFC_STEP.raw(),
        r::SPDC::B02_STEP::SFC_STEP.raw(),
        r::IFACE_OUT_SPEED::RMT_SPD_ACTIVE::B_NAME.raw(),
        r::IFACE_OUT_SPEED::RMT_KW_ACTIVE::B_NAME.raw(),
        PRMT_25::AND.raw(),
        r::IFACE_OUT_VLV::HP_LSS_SEL_1::B_NAME.raw(),
    };
    // Must keep the order of the conditions above. Entries 6, 28 and 29 are not fixed words but
    // the current output of other text blocks: the maximum-S switch, the decoupling switch and the
    // ratio-limiter control list.
    const std::array<const char*, 35> texts{
        "Shutdown",
        "Controlled Shutdown",
        "Transferring to Ratio Limiter Control",
        "Transferring to Speed Only Controll",
        "LP Limiter Ramping",
        r::CONT_MESS::MAX_ACT::S_SW.get(),
        "HP Valve Limiter and LP Valve Limiter",
        "HP Valve Limiter",
        "Acceleration Limiter",
        "Manual Demand",
        "Remote Auxiliary",
        "Auxiliary Control",
        "Remote Inlet",
        "Inlet in Control",
        "Remote Exhaust",
        "Exhaust in Control",
        "Configuration Error",
        "Start Perm Not Met",
        "Ready to Start",
        "Manual Start",
        "Auto Start",
        "Semi Auto Start",
        "Idle / Rated Start",
        "Auto Start Sequence",
        "Synchronizing",
        "Load Share / Speed",
        "Frequency / Speed",
        FULL_DECUP_MSG::S_SW.get(),
        r::CONT_MESS_XT::RATIO_LIM_CONTROL::B_TO_STR.get(),
        "Remote Cascade/Speed",
        "Cascade / Speed",
        "Remote Speed",
        "Remote / KW",
        "Speed / On-Line",
        "Speed / Off-Line",
    };
    // The default has the same words as entry 19, so the text alone does not tell whether the unit
    // is in that step or no condition was true.
    text_list(CNTRL_MESS::B_TO_STR, CNTRL_MESS::MSG_SEL, in, texts, "Ready to Start");
    // The number and text outputs below copy what the list has just written, so they must follow
    // it to stay consistent with each other.
    CONT_PARA_INT::I_NAME.set(CNTRL_MESS::MSG_SEL.get());
    // The same number as a real, for readers that take only analog values.
    CNTRL_PARAMTR::OUT_1.set(blk::int_to_real_block(CNTRL_MESS::MSG_SEL.get()));
    CONT_PARA::S_NAME.set(CNTRL_MESS::B_TO_STR.get());
}

// Speed control in control: the HP valve's selection alone on a single-valve unit, else both
// valves' selections; delayed both ways for the general message sheet.
void ctrlmsg_speed_type() {
    namespace r = rd::R160;
    const int32_t act_sel1 = r::IFACE_OUT_VLV::ACT_LSS_SEL_1::B_NAME.raw();
    // With two valves, speed control counts as in control only when both selections are on speed;
    // if either valve is held by something else the result is 0.
    SPD_MESS::INCTRL_2VLV::AND.set(blk::and_gate({r::IFACE_OUT_VLV::HP_LSS_SEL_1::B_NAME.raw(), act_sel1}));
    // The first value is taken when the condition is true, so a single-valve unit uses the ACT
    // selection directly and does not wait for the two-valve gate.
    SPD_MESS::TYPE_SW::B_SW.set(
        blk::select2(r::IFACE_OUT_RATIO::SINGLE_VALVE::B_NAME.raw(), act_sel1, SPD_MESS::INCTRL_2VLV::AND.raw()));
    // The separate on and off times keep a brief change of selection from reaching the general
    // message. Both are tunable, and the step must be that of the 160 ms group.
    blk::delay_timer(DELAY::blk, SPD_MESS::TYPE_SW::B_SW.raw(), DELAY::DLY_TIME.get(), DELAY::NEG_DTIME.get(),
                     blk::DT_R160);
}

}  // namespace app::CONT_MESS

namespace app::CONT_MESS_XT {

// Works out the remote pairs that the ratio-limiter texts use as their first entry. The two OR
// gates must run first, because the pairs are built from their results.
void ctrlmsg_remote() {
    namespace r = rd::R80;
    // IN_2 is a stored input that can make remote cascade count as active without the enable
    // latch.
    RMT_CASC_ACT::OR.set(blk::or_gate({r::RMT_CAS_EN::ENABLED::LATCH_R.raw(), RMT_CASC_ACT::IN_2.raw()}));
    // A remote kW setpoint counts as remote speed here, so the ratio-limiter texts say "Remote
    // Speed" for either one.
    RMT_SPEED_ACT::OR.set(blk::or_gate(
        {r::IFACE_OUT_SPEED::RMT_SPD_ACTIVE::B_NAME.raw(), r::IFACE_OUT_SPEED::RMT_KW_ACTIVE::B_NAME.raw()}));
    const int32_t casc = RMT_CASC_ACT::OR.raw();
    const int32_t spd = RMT_SPEED_ACT::OR.raw();
    const int32_t ext = r::IFACE_OUT_EXT::RMT_EXT_ACTIVE::B_NAME.raw();
    const int32_t inl = r::IFACE_OUT_INL::RMT_INL_ACTIVE::B_NAME.raw();
    const int32_t exh = r::IFACE_OUT_EXH::RMT_EXH_ACTIVE::B_NAME.raw();
    // Speed and cascade are never paired with each other: they take the same place in a mode's
    // text, and a later switch picks one of the two wordings.
    CASC_EXH_RMT::AND.set(blk::and_gate({casc, exh}));
    CASC_EXT_RMT::AND.set(blk::and_gate({casc, ext}));
    CASC_INL_RMT::AND.set(blk::and_gate({casc, inl}));
    EXT_EXH_RMT::AND.set(blk::and_gate({ext, exh}));
    EXT_INL_RMT::AND.set(blk::and_gate({ext, inl}));
    INL_EXH_RMT::AND.set(blk::and_gate({inl, exh}));
    SPD_EXH_RMT::AND.set(blk::and_gate({spd, exh}));
    SPD_EXT_RMT::AND.set(blk::and_gate({spd, ext}));
    SPD_INL_RMT::AND.set(blk::and_gate({spd, inl}));
}

namespace {

// One controlling mode's four-entry list: both remote, the first party remote, the second
// party remote, the mode alone.
void mode_list(Text out, Int msg_sel, int32_t pair, int32_t first, int32_t second, int32_t mode,
               const std::array<const char*, 4>& texts, const char* dflt) {
    // The pair must come first because it implies both single conditions. The mode counts only in
    // the last entry, so with first at 1 and mode at 0 the list still gives the "first remote"
    // text; the inactive default needs all four at 0. That does no harm where the list is used, as
    // a mode's text is taken only while its flag is true.
    const std::array<int32_t, 4> in{pair, first, second, mode};
    blk::bool_to_text(out.addr()->c, msg_sel.addr(), in, texts, dflt);
}

}  // namespace

// Works in stages that depend on each other: mode flags, a text list per mode, the cascade
// switches, the control list, the limit list, then the combined code. Each stage reads the results
// of the one before directly, so the order must be kept.
void ctrlmsg_ratio_limiter() {
    namespace r = rd::R160;
    // A term of every mode flag below. Once the map limits, no two-parameter mode is reported and
    // the control list falls through to its single-parameter entries.
    const int32_t not_map_limited = r::RATIO_LIM::NOT_MAP_LIMITD::NOT.raw();
    const int32_t spd_pid = r::IN_CNTL_PID::SPD_PID_CTRL::B_NAME.raw();
    const int32_t ext_pid = r::IN_CNTL_PID::EXT_PID_CTRL::B_NAME.raw();
    const int32_t inl_pid = r::IN_CNTL_PID::INL_PID_CTRL::B_NAME.raw();
    const int32_t exh_pid = r::IN_CNTL_PID::EXH_PID_CTRL::B_NAME.raw();
    // A mode needs its display selection and both of its controllers in control. MODE_0 and
    // MODE_0_CASC have the same terms and so the same value; speed and cascade differ only in
    // their texts, and modes 1 and 3 use one flag for both.
    MODE_0::AND.set(blk::and_gate({r::CNTRL_DISP::SPD_EXT::EQ.raw(), spd_pid, ext_pid, not_map_limited}));
    MODE_0_CASC::AND.set(blk::and_gate({r::CNTRL_DISP::SPD_EXT::EQ.raw(), spd_pid, ext_pid, not_map_limited}));
    MODE_1::AND.set(blk::and_gate({r::CNTRL_DISP::SPD_INL::EQ.raw(), spd_pid, inl_pid, not_map_limited}));
    MODE_2::AND.set(blk::and_gate({r::CNTRL_DISP::INL_EXT::EQ.raw(), ext_pid, inl_pid, not_map_limited}));
    MODE_3::AND.set(blk::and_gate({r::CNTRL_DISP::SPD_EXH::EQ.raw(), spd_pid, exh_pid, not_map_limited}));
    MODE_4::AND.set(blk::and_gate({r::CNTRL_DISP::EXT_EXH::EQ.raw(), exh_pid, ext_pid, not_map_limited}));
    MODE_5_6::AND.set(blk::and_gate({r::CNTRL_DISP::INL_EXH::EQ.raw(), exh_pid, inl_pid, not_map_limited}));

    // The remote flags and pairs come from the 80 ms group through the R160 view, not from this
    // function.
    const int32_t spd = r::CONT_MESS_XT::RMT_SPEED_ACT::OR.raw();
    const int32_t casc = r::CONT_MESS_XT::RMT_CASC_ACT::OR.raw();
    const int32_t ext = r::IFACE_OUT_EXT::RMT_EXT_ACTIVE::B_NAME.raw();
    const int32_t inl = r::IFACE_OUT_INL::RMT_INL_ACTIVE::B_NAME.raw();
    const int32_t exh = r::IFACE_OUT_EXH::RMT_EXH_ACTIVE::B_NAME.raw();
    // The argument order must match the texts: the third argument is the pair, the fourth makes
    // the second text appear and the fifth the third. With spd 1 and ext 0 this gives "Remote
    // Speed / Extraction".
    mode_list(MODE_0_MSG::B_TO_STR, MODE_0_MSG::MSG_SEL, r::CONT_MESS_XT::SPD_EXT_RMT::AND.raw(), spd, ext,
              MODE_0::AND.raw(),
              {"Remote Speed / Remote Extraction", "Remote Speed / Extraction", "Speed / Remote Extraction",
               "Speed / Extraction"},
              "Mode 0 Inactive");
    mode_list(MODE_0_MSG_CASC::B_TO_STR, MODE_0_MSG_CASC::MSG_SEL, r::CONT_MESS_XT::CASC_EXT_RMT::AND.raw(), casc,
              ext, MODE_0_CASC::AND.raw(),
              {"Remote Cascade / Remote Extraction", "Remote Cascade / Extraction", "Cascade / Remote Extraction",
               "Cascade / Extraction"},
              "Mode 0 Inactive");
    mode_list(MODE_1_MSG::B_TO_STR, MODE_1_MSG::MSG_SEL, r::CONT_MESS_XT::SPD_INL_RMT::AND.raw(), spd, inl,
              MODE_1::AND.raw(),
              {"Remote Speed / Remote Inlet", "Remote Speed / Inlet", "Speed /Remote Inlet", "Speed / Inlet"},
              "Mode 1 Inactive");
    mode_list(MODE_1_MSG_CASC::B_TO_STR, MODE_1_MSG_CASC::MSG_SEL, r::CONT_MESS_XT::CASC_INL_RMT::AND.raw(), casc,
              inl, MODE_1::AND.raw(),
              {"Remote Cascade / Remote Inlet", "Remote Cascade / Inlet", "Cascade /Remote Inlet", "Cascade / Inlet"},
              "Mode 1 Inactive");
    // Inlet is passed first although the texts name extraction first, because the second text is
    // the one with the remote inlet. With inl 1 and ext 0 the result is "Extraction / Remote
    // Inlet"; swapping the arguments would name the wrong setpoint.
    mode_list(MODE_2_MSG::B_TO_STR, MODE_2_MSG::MSG_SEL, r::CONT_MESS_XT::EXT_INL_RMT::AND.raw(), inl, ext,
              MODE_2::AND.raw(),
              {"Remote Extraction / Remote Inlet", "Extraction / Remote Inlet", "Remote Extraction / Inlet",
               "Extraction / Inlet"},
              "Mode 2 Inactive");
    mode_list(MODE_3_MSG::B_TO_STR, MODE_3_MSG::MSG_SEL, r::CONT_MESS_XT::SPD_EXH_RMT::AND.raw(), spd, exh,
              MODE_3::AND.raw(),
              {"Remote Speed / Remote Exhaust", "Remote Speed / Exhaust", "Speed / Remote Exhaust", "Speed / Exhaust"},
              "Mode 3 Inactive");
    // Entries 3 and 4 of the cascade list end in a double-quote character that is part of the text.
    mode_list(MODE_3_MSG_CASC::B_TO_STR, MODE_3_MSG_CASC::MSG_SEL, r::CONT_MESS_XT::CASC_EXH_RMT::AND.raw(), casc,
              exh, MODE_3::AND.raw(),
              {"Remote Cascade / Remote Exhaust", "Remote Cascade / Exhaust", "Cascade / Remote Exhaust\"",
               "Cascade / Exhaust\""},
              "Mode 3 Inactive");
    // As in mode 2, the arguments run against the wording: exhaust is first, so exh 1 and ext 0
    // gives "Extraction / Remote Exhaust".
    mode_list(MODE_4_MSG::B_TO_STR, MODE_4_MSG::MSG_SEL, r::CONT_MESS_XT::EXT_EXH_RMT::AND.raw(), exh, ext,
              MODE_4::AND.raw(),
              {"Remote Extraction / Remote Exhaust", "Extraction / Remote Exhaust", "Remote Extraction / Exhaust",
               "Extraction / Exhaust"},
              "Mode 4 Inactive");
    mode_list(MODE_5_6_MSG::B_TO_STR, MODE_5_6_MSG::MSG_SEL, r::CONT_MESS_XT::INL_EXH_RMT::AND.raw(), inl, exh,
              MODE_5_6::AND.raw(),
              {"Remote Inlet / Remote Exhaust", "Remote Inlet / Exhaust", "Inlet / Remote Exhaust", "Inlet / Exhaust"},
              "Mode 5 and 6 Inactive");

    // Picks the cascade or the speed wording for modes 0, 1 and 3, the ones with speed as a party.
    // Modes 2, 4 and 5/6 have no speed part and go straight to the control list.
    const int32_t casc_enabled = r::IFACE_OUT_CASC::ENABLED::B_NAME.raw();
    blk::text_switch(MODE_0_SW::S_SW.addr()->c, casc_enabled, MODE_0_MSG_CASC::B_TO_STR.get(),
                     MODE_0_MSG::B_TO_STR.get());
    blk::text_switch(MODE_1_SW::S_SW.addr()->c, casc_enabled, MODE_1_MSG_CASC::B_TO_STR.get(),
                     MODE_1_MSG::B_TO_STR.get());
    blk::text_switch(MODE_3_SW::S_SW.addr()->c, casc_enabled, MODE_3_MSG_CASC::B_TO_STR.get(),
                     MODE_3_MSG::B_TO_STR.get());

    // The six two-parameter modes come first, then four pairs of single-parameter entries with
    // remote ahead of plain. The remote entries test no priority flag, so with no mode true and
    // both spd and ext at 1 the text is "Remote Speed Only".
    const std::array<int32_t, 14> ctl_in{
        MODE_0::AND.raw(), MODE_1::AND.raw(), MODE_2::AND.raw(), MODE_3::AND.raw(), MODE_4::AND.raw(),
        MODE_5_6::AND.raw(), spd, r::IN_CNTL_PID::SPD_PRIO::AND.raw(), ext, r::IN_CNTL_PID::EXT_PRIO::AND.raw(),
        inl, r::IN_CNTL_PID::INL_PRIO::AND.raw(), exh, r::IN_CNTL_PID::EXH_PRIO::AND.raw()};
    const std::array<const char*, 14> ctl_texts{
        MODE_0_SW::S_SW.get(), MODE_1_SW::S_SW.get(), MODE_2_MSG::B_TO_STR.get(), MODE_3_SW::S_SW.get(),
        MODE_4_MSG::B_TO_STR.get(), MODE_5_6_MSG::B_TO_STR.get(), "Remote Speed Only", "Speed Only",
        "Remote Extraction Only", "Extraction Only", "Remote Inlet Only", "Inlet Only", "Remote Exhaust Only",
        "Exhaust Only"};
    // The number written here feeds the combined code further down, and the text becomes entry 29
    // of the control message.
    blk::bool_to_text(RATIO_LIM_CONTROL::B_TO_STR.addr()->c, RATIO_LIM_CONTROL::MSG_SEL.addr(), ctl_in, ctl_texts,
                      "No Ratio Limit Control");

    const int32_t max_hp = r::IFACE_OUT_RATIO::MAX_HP_LMT::B_NAME.raw();
    const int32_t min_hp = r::IFACE_OUT_RATIO::MIN_HP_LMT::B_NAME.raw();
    const int32_t max_lp = r::IFACE_OUT_RATIO::MAX_LP_LMT::B_NAME.raw();
    const int32_t min_lp = r::IFACE_OUT_RATIO::MIN_LP_LMT::B_NAME.raw();
    const int32_t max_p = r::IFACE_OUT_RATIO::MAX_P_LMT::B_NAME.raw();
    const int32_t min_p = r::IFACE_OUT_RATIO::MIN_P_LMT::B_NAME.raw();
    const int32_t max_s = r::IFACE_OUT_RATIO::MAX_S_LMT::B_NAME.raw();
    const int32_t min_flw = r::IFACE_OUT_RATIO::MIN_FLW_LMT::B_NAME.raw();
    // The sixteen pairs exist so that two limits reached together are named in one text, as at a
    // corner of the map.
    LPMIN_MAXHP::AND.set(blk::and_gate({min_lp, max_hp}));
    LPMIN_MINP::AND.set(blk::and_gate({min_lp, min_p}));
    LPMIN_MINHP::AND.set(blk::and_gate({min_lp, min_hp}));
    LPMIN_MAXP::AND.set(blk::and_gate({min_lp, max_p}));
    MAXP_MAXHP::AND.set(blk::and_gate({max_p, max_hp}));
    MAXP_MAXS::AND.set(blk::and_gate({max_p, max_s}));
    MAXP_MAXLP::AND.set(blk::and_gate({max_p, max_lp}));
    MAXHP_MAXS::AND.set(blk::and_gate({max_hp, max_s}));
    MAXHP_MAXLP::AND.set(blk::and_gate({max_hp, max_lp}));
    MAXLP_MAXS::AND.set(blk::and_gate({max_lp, max_s}));
    MAXLP_MINP::AND.set(blk::and_gate({max_lp, min_p}));
    MAXLP_MINHP::AND.set(blk::and_gate({max_lp, min_hp}));
    MINHP_MINP::AND.set(blk::and_gate({min_hp, min_p}));
    MINP_MAXS::AND.set(blk::and_gate({min_p, max_s}));
    MINFLW_MINP::AND.set(blk::and_gate({min_flw, min_p}));
    MINFLW_MINLP::AND.set(blk::and_gate({min_flw, min_lp}));
    // The LP limiter comes first, then the pairs, then the single limits. Min LP with max HP
    // satisfies entries 2, 22 and 23 and shows the pair. A combination without a pair shows the
    // earlier single one: min HP with max S gives "Max S".
    const std::array<int32_t, 25> lim_in{
        r::IFACE_OUT_RATIO::LP_LMTR_CTRL::B_NAME.raw(),
        LPMIN_MAXHP::AND.raw(), LPMIN_MINP::AND.raw(), LPMIN_MINHP::AND.raw(), LPMIN_MAXP::AND.raw(),
        MAXP_MAXHP::AND.raw(), MAXP_MAXS::AND.raw(), MAXP_MAXLP::AND.raw(), MAXHP_MAXS::AND.raw(),
        MAXHP_MAXLP::AND.raw(), MAXLP_MAXS::AND.raw(), MAXLP_MINP::AND.raw(), MAXLP_MINHP::AND.raw(),
        MINHP_MINP::AND.raw(), MINP_MAXS::AND.raw(), MINFLW_MINP::AND.raw(), MINFLW_MINLP::AND.raw(),
        max_p, min_p, max_s, max_lp, min_lp, max_hp, min_hp, min_flw};
    // Same order as the conditions above; the position also fixes the number published for the
    // limit.
    const std::array<const char*, 25> lim_texts{
        "LP Limiter -",
        "Map Limit - Min LP & Max HP -",
        "Map Limit - Min LP & Min P -",
        "Map Limit - Min LP & Min HP -",
        "Map Limit - Min LP & Max P -",
        "Map Limit - Max P & Max HP -",
        "Map Limit - Max P & Max S -",
        "Map Limit - Max P & Max LP -",
        "Map Limit - Max HP & Max S -",
        "Map Limit - Max HP & Max LP -",
        "Map Limit - Max LP & Max S -",
        "Map Limit - Max LP & Min P -",
        "Map Limit - Max LP & Min HP -",
        "Map Limit - Min HP & Min P -",
        "Map Limit - Min P & Max S -",
        "Map Limit - Min Flow & Min P -",
        "Map Limit - Min Flow & Min LP -",
        "Map Limit - Max P -",
        "Map Limit - Min P -",
        "Map Limit - Max S -",
        "Map Limit - Max LP -",
        "Map Limit - Min LP -",
        "Map Limit - Max HP -",
        "Map Limit - Min HP -",
        "Map Limit - Min Flow -",
    };
    blk::bool_to_text(LIMIT_MESSAGE::B_TO_STR.addr()->c, LIMIT_MESSAGE::MSG_SEL.addr(), lim_in, lim_texts,
                      "Not Limited");

    // Combined code: single-parameter control (codes above the threshold) moves past the map
    // codes; the controlling modes are numbered per ratio mode.
    RATIO_LIM_CNTL_INT::I_NAME.set(RATIO_LIM_CONTROL::MSG_SEL.get());
    // Only the greater-than result is used, so a code equal to the threshold still counts as a
    // two-parameter mode. The threshold has to separate entry 6 from entry 7 of the control list
    // and must move if a mode is added there.
    blk::int_compare(LMT_ONE_PARAM::EQ.addr(), LMT_ONE_PARAM::GT.addr(), LMT_ONE_PARAM::LT.addr(),
                     RATIO_LIM_CNTL_INT::I_NAME.get(), LMT_ONE_PARAM::IN_2.get());
    // Worked out on every pass, but it reaches the output only for single-parameter control.
    MAP_LIMIT_INT::I_ADD.set(blk::int_add({RATIO_LIM_CNTL_INT::I_NAME.get(), MAP_LIMIT_INT::IN_2.get()}));
    MAP_LMT_INT::I_NAME.set(LIMIT_MESSAGE::MSG_SEL.get());
    MAP_LIMIT_MESSAGE::OUT_1.set(blk::int_to_real_block(LIMIT_MESSAGE::MSG_SEL.get()));
    // Gives each ratio mode its own block of codes. As an illustration, a multiplier of 10 with
    // ratio mode 2 and control code 3 would make 23. The multiplier must exceed the highest mode
    // code, or the blocks overlap.
    MESSAGE_OFFSET::I_MULTIPLY.set(blk::int_multiply({r::IFACE_OUT_RATIO::MODE::I_NAME.get(), MESSAGE_OFFSET::IN_2.get()}));
    NO_LIMIT_INT::I_ADD.set(blk::int_add({MESSAGE_OFFSET::I_MULTIPLY.get(), RATIO_LIM_CNTL_INT::I_NAME.get()}));
    // The IN_2 values of the comparison, the addition and the multiplication are three separate
    // settings that shape one numbering, so a change to one has to be checked against the other
    // two.
    SWITCH::I_SW.set(blk::select2(LMT_ONE_PARAM::GT.raw(), MAP_LIMIT_INT::I_ADD.get(), NO_LIMIT_INT::I_ADD.get()));
    // The selected code leaves as a real, while the integer stays available in SWITCH.
    RATLIM_VAL::OUT_1.set(blk::int_to_real_block(SWITCH::I_SW.get()));
}

}  // namespace app::CONT_MESS_XT
