// Inlet pressure controller enable: the same latch rule as the other members (a one-pass enable
// pulse sets it, any disable cause clears it, the clear wins; without its own enable function
// the controller counts as enabled whenever it is in use). On a single-valve turbine enabling the
// exhaust or the auxiliary controller disables it.
#include <array>
#include <cstdint>

#include "appgen/sheets/IFACE_IN_INL.h"
#include "appgen/sheets/IFACE_OUT_INL.h"
#include "appgen/sheets/INL_ACTIVE.h"
#include "appgen/sheets/INL_ENBL.h"
#include "appgen/sheets/RMT_INL_EN.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::INL_ENBL {

namespace {
// One-pass pulse on a rising input (action qualifier 5), reset by `rst`.
void pulse(const ::blk::ActionBlock& b, int32_t in, int32_t rst, float dt) {
    // The block takes its resets as a list, so the single reset is wrapped in an array; callers
    // without a reset pass 0.
    const std::array<int32_t, 1> r{rst};
    ::blk::action(b, ::blk::Q_P, in, r, 0.0f, dt);
}
}  // namespace

// ---- R160 ----
void enable_inl_flags() {
    namespace r = rd::R160;
    // Inverted copies of the two configuration flags. Both come back as causes in OR_DISABLE, so a
    // controller that is not in use, or has no enable function of its own, has its latch input
    // held at clear.
    NO_INL::NOT.set(::blk::not_gate(r::IFACE_IN_INL::USE_INL::B_NAME.raw()));
    NO_INL_CTR::NOT.set(::blk::not_gate(r::IFACE_IN_INL::INL_CTRL_EN::B_NAME.raw()));
    app::IFACE_OUT_INL::NOT_USED::B_NAME.set(NO_INL::NOT.get());
    app::IFACE_OUT_INL::INL_IS_LIMITER::B_NAME.set(NO_INL_CTR::NOT.get());
}

// Collects the enable requests in the 160 ms group and turns them into the single pulse PLS_ON,
// which enable_inl_latch picks up through its R80 copy. Nothing here touches the latch itself.
void enable_inl_requests() {
    namespace r = rd::R160;
    namespace in = app::IFACE_IN_INL;
    const int32_t remote = r::REMOTE::REMOTE::B_NAME.raw();
    const bool ctrl_en = r::IFACE_IN_INL::INL_CTRL_EN::B_NAME.is1();
    // The inverted contact gives BI_OFF a rising input when the contact opens. One contact thus
    // enables on closing and disables on opening; REMOTE at 1 resets both pulses.
    CI_NOT::NOT.set(::blk::not_gate(r::IFACE_IN_INL::INL_ENBL_DI::B_NAME.raw()));
    if (ctrl_en) {
        pulse(BI_ON::blk, r::IFACE_IN_INL::INL_ENBL_DI::B_NAME.raw(), remote, ::blk::DT_R160);
        pulse(BI_OFF::blk, CI_NOT::NOT.raw(), remote, ::blk::DT_R160);
    }
    NO_CF::NOT.set(::blk::not_gate(r::BI_MUX::INL_CNTL_ENBL_USED::B_NAME.raw()));
    in::INL_ENB::B_NAME.set(in::INL_ENB::IN.get());
    // PLS_ON sees only the rise of this OR. A source that stays at 1 keeps the OR at 1, so a
    // second request arriving meanwhile makes no new pulse.
    OR_ENABLE::OR.set(::blk::or_gate({BI_ON::B_ACTION.raw(), r::RMT_INL_EN::INL_EN::AND.raw(),
                                      r::IFACE_IN_INL::MOD_INL_ENBL::B_NAME.raw(), OR_ENABLE::IN_5.raw(),
                                      in::INL_ENB::B_NAME.raw(), r::IFACE_OUT_RATIO::INL_CTRL_EN::B_NAME.raw()}));
    if (ctrl_en) {
        pulse(PLS_ON::blk, OR_ENABLE::OR.raw(), 0, ::blk::DT_R160);
    }
}

// The saved service-tool command acts on its rising edge: its edge memory starts at the loaded
// value, so a command saved at 1 does not enable after a restart.
void enable_inl_edge_init() {
    const int32_t saved = app::IFACE_IN_INL::INL_ENB::IN.raw();
    app::IFACE_IN_INL::INL_ENB::B_NAME.set(saved);
    // The OR and the edge memory get the same value as the tag: with 1 saved, input and memory are
    // both 1 and no rise is seen until the OR has fallen once.
    OR_ENABLE::OR.set(saved);
    PLS_ON::st::M1.set(saved);
}

// ---- R80 ----
void enable_inl_pulse() {
    // Works from the stored ZENABLED value, not from LATCH_R directly. The pulse goes out through
    // enable_inl_status_tags.
    if (rd::R80::IFACE_IN_INL::INL_CTRL_EN::B_NAME.is1()) pulse(PLS_ENABL::blk, ZENABLED::ZMINUS1_B.raw(), 0, ::blk::DT_R80);
}

// Gathers the disable causes, runs the latch and picks the enabled state. The steps must stay in
// this order, because the OR reads the exhaust and auxiliary tags and the NAND directly, as set a
// few lines above.
void enable_inl_latch() {
    namespace r = rd::R80;
    namespace in = app::IFACE_IN_INL;
    const int32_t ctrl_en = r::IFACE_IN_INL::INL_CTRL_EN::B_NAME.raw();
    const bool single = r::IFACE_IN_INL::SINGLE_VLV::B_NAME.get();
    in::MOD_INL_DIS::B_NAME.set(r::MOD_BW::BW_CMD::SEL_82.get());
    in::STEP_NSD::B_NAME.set(r::SPDC::Z01_STEP::SFC_STEP.get());
    in::EM_MIN::B_NAME.set(r::SPDC::EMERG_MIN::OR.get());
    // With more than one valve the switch falls back to its NC input, so the exhaust enable pulse
    // does not reach this controller; the auxiliary switch follows the same rule.
    in::FROM_EXH::B_SW.set(single ? r::EXH_ENBL::PLS_ENABL::B_ACTION.get() : in::FROM_EXH::NC.get());
    in::FROM_AUX::B_SW.set(single ? r::AUX_ENBL::PLS_ENABL::B_ACTION.get() : in::FROM_AUX::NC.get());
    in::EXH_PLS_ENABL::B_NAME.set(in::FROM_EXH::B_SW.get());
    in::AUX_PLS_ENABL::B_NAME.set(in::FROM_AUX::B_SW.get());
    // Gives 1 unless both breaker switches are 1: with GEN_DIS 1 and TIE_DIS 0 the result is 1 and
    // the controller is disabled.
    app::RMT_INL_EN::NAND_OPD::NAND.set(
        ::blk::nand_gate({r::INL_ACTIVE::GEN_DIS::B_SW.raw(), r::INL_ACTIVE::TIE_DIS::B_SW.raw()}));
    // A pulse among these causes clears the latch once, while a standing level holds it clear. An
    // enable pulse that ends while a cause is still 1 is lost and has to be given again.
    OR_DISABLE::OR.set(::blk::or_gate({
        r::INL_ENBL::BI_OFF::B_ACTION.raw(),
        r::IFACE_IN_INL::RMT_SPD_PLS_ENABL::B_NAME.raw(),
        r::IFACE_IN_INL::CASC_PLS_ENABL::B_NAME.raw(),
        r::RMT_INL_EN::INL_DIS::AND.raw(),
        r::IFACE_IN_INL::SD_PULSE::B_NAME.raw(),
        r::IFACE_IN_INL::INL_PV_FLT::B_NAME.raw(),
        r::IFACE_IN_INL::MOD_INL_DIS::B_NAME.raw(),
        in::EXH_PLS_ENABL::B_NAME.raw(),
        r::IFACE_IN_INL::INL_DIS::B_NAME.raw(),
        r::IFACE_OUT_INL::NOT_USED::B_NAME.raw(),
        r::INL_ENBL::NO_INL_CTR::NOT.raw(),
        r::IFACE_IN_INL::IN_CRIT::B_NAME.raw(),
        r::IFACE_IN_INL::STEP_NSD::B_NAME.raw(),
        in::AUX_PLS_ENABL::B_NAME.raw(),
        r::IFACE_IN_INL::EM_MIN::B_NAME.raw(),
        app::RMT_INL_EN::NAND_OPD::NAND.raw(),
        r::IFACE_IN_INL::MAN_ENABLED::B_NAME.raw(),
        r::IFACE_OUT_RATIO::INL_CTRL_DIS::B_NAME.raw(),
        r::LOAD_REJECT::FORCE::LATCH_R.raw(),
        OR_DISABLE::IN_20.raw(),
    }));
    if (ctrl_en == 1) ::blk::reset_latch(ENABLED::LATCH_R.addr(), r::INL_ENBL::PLS_ON::B_ACTION.raw(), OR_DISABLE::OR.raw());
    // With INL_CTRL_EN at 0 the latch above is not run and its old state is ignored: USE_INL
    // decides alone. enable_inl_permissive reads this switch as well.
    INL_EN::B_SW.set(::blk::select2(ctrl_en, ENABLED::LATCH_R.raw(), r::IFACE_IN_INL::USE_INL::B_NAME.raw()));
    app::IFACE_OUT_INL::INL_ENABLED::B_NAME.set(INL_EN::B_SW.get());
}

// OR_DISABLE does not read INHIBITED, so a condition that must both inhibit and disable has to
// stand in both lists, as INL_PV_FLT and STEP_NSD do.
void enable_inl_inhibit() {
    namespace r = rd::R80;
    const int32_t ctrl_en = r::IFACE_IN_INL::INL_CTRL_EN::B_NAME.raw();
    // Isochronous control inhibits only a controller with its own enable function: ISOCH 1 with
    // INL_CTRL_EN 0 gives 0, so a limiter stays available.
    FREQ_CTRL::AND.set(::blk::and_gate({r::IFACE_IN_INL::ISOCH::B_NAME.raw(), ctrl_en}));
    const std::array<int32_t, 6> causes{r::IFACE_OUT_INL::NOT_USED::B_NAME.raw(), r::IFACE_IN_INL::ANY_SD::B_NAME.raw(),
                                        r::IFACE_IN_INL::INL_PV_FLT::B_NAME.raw(), FREQ_CTRL::AND.raw(),
                                        r::IFACE_IN_INL::INITIAL_LOAD_STEP::B_NAME.raw(),
                                        r::IFACE_IN_INL::STEP_NSD::B_NAME.raw()};
    ::blk::first_out_latch(INHIBITED::blk, causes, INHIBITED::RST.raw());
    app::IFACE_OUT_INL::INHIBIT::B_NAME.set(INHIBITED::LATCH1.get());
    app::IFACE_OUT_INL::INHIBITED::B_NAME.set(INHIBITED::LATCH1.get());
    // Inverts the tag written just above, so it has to follow it.
    app::INL_ACTIVE::N_INHIB::NOT.set(::blk::not_gate(app::IFACE_OUT_INL::INHIBITED::B_NAME.raw()));
}

}  // namespace app::INL_ENBL
