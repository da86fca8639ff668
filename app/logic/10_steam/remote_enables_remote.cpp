// Remote setpoint enable, selection and matching of the extraction, exhaust, inlet, auxiliary
// and extraction-demand controllers (R80), and the auxiliary remote's inhibit reasons.
//
// The enable latch is set by the enable pulse and cleared by any disable cause, the clear
// winning in the same pass; while the member's remote setpoint is not configured it holds.
// Remote is selected while enabled and the controller may take it (it is the one in control,
// or it has no enable of its own). Each selection starts the not-matched phase: the 1 s pulse
// sets the not-matched latch, which ends once the previous pass's setpoint lies inside the
// window around the remote setpoint, or remote is left.
//
// The window's half-width is the remote setpoint's magnitude times the window fraction, so a
// negative remote setpoint gets a window of the same width as a positive one (a signed
// half-width would put the upper bound below the lower one and never match).
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "appgen/sheets/IFACE_IN_AUX.h"
#include "appgen/sheets/IFACE_IN_EXH.h"
#include "appgen/sheets/IFACE_IN_EXT.h"
#include "appgen/sheets/IFACE_IN_INL.h"
#include "appgen/sheets/IFACE_OUT_AUX.h"
#include "appgen/sheets/IFACE_OUT_EXH.h"
#include "appgen/sheets/IFACE_OUT_EXT.h"
#include "appgen/sheets/IFACE_OUT_EXT_DMD.h"
#include "appgen/sheets/IFACE_OUT_INL.h"
#include "appgen/sheets/RMT_AUX_EN.h"
#include "appgen/sheets/RMT_CAS_EN.h"
#include "appgen/sheets/RMT_EXH_EN.h"
#include "appgen/sheets/RMT_EXT_DMD_EN.h"
#include "appgen/sheets/RMT_EXT_EN.h"
#include "appgen/sheets/RMT_INL_EN.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::remote {

namespace {

constexpr float kNotMatchedPulse = 1.0f;   // seconds of not-matched rate at least

struct Selection {
    Bool allow;
    BoolIn ctrl_en, in_control;
    Bool or_disable;
    std::span<const BoolIn> causes;
    Bool enabled;
    BoolIn configured, pls_on;
    Bool rem_sel, in_ctl;
    BoolIn feedback;
    const blk::OneShotBlock& latch_rmt;
    Bool not_rmt;
    Bool active;   // the published selection
};

void select(const Selection& m) {
    m.allow.set(m.ctrl_en.is1() ? m.in_control.get() : true);
    bool any = false;
    for (const BoolIn& c : m.causes) any = any || c.get();
    m.or_disable.set(any);
    if (m.configured.get()) blk::reset_latch(m.enabled.addr(), m.pls_on.raw(), m.or_disable.raw());
    m.rem_sel.set(m.allow.get() && m.enabled.get());
    m.active.set(m.rem_sel.get());
    m.in_ctl.set(m.feedback.get() && m.rem_sel.get());
    blk::one_shot(m.latch_rmt, m.rem_sel.raw(), kNotMatchedPulse, 0, blk::DT_R80);
    m.not_rmt.set(!m.rem_sel.get());
}

// The upper half of the match: window and upper bound.
struct MatchHigh {
    RealIn remote, fraction, setpoint;
    Real window, hi;
    Bool match_hi, match_hi_eq;
};

void match_high(const MatchHigh& m) {
    const float remote = m.remote.get();
    m.window.set(std::fabs(remote) * m.fraction.get());
    m.hi.set(remote + m.window.get());
    // Setpoint at or below the upper bound; held while undecided.
    blk::real_compare(m.match_hi.addr(), m.match_hi_eq.addr(), m.hi.get(), m.setpoint.get(), 0.0f);
}

// The lower half and the in-remote-control flag, which ends the not-matched phase.
struct MatchLow {
    RealIn remote, window, setpoint;
    Real lo;
    Bool match_lo, match_lo_eq;
    BoolIn enabled, match_hi, not_rmt;
    Bool in_rmt, disable;
};

void match_low(const MatchLow& m) {
    m.lo.set(m.remote.get() - m.window.get());
    blk::real_compare(m.match_lo.addr(), m.match_lo_eq.addr(), m.setpoint.get(), m.lo.get(), 0.0f);
    m.in_rmt.set(m.enabled.get() && m.match_hi.get() && m.match_lo.get());
    m.disable.set(m.not_rmt.get() || m.in_rmt.get());
}

// The not-matched latch: set while the selection pulse lasts, else reset by the end of the phase.
void not_matched(Bool latch, BoolIn pulse, BoolIn disable) { blk::set_latch(latch.addr(), pulse.raw(), disable.raw()); }

}  // namespace

}  // namespace app::remote

// ---- extraction ----
namespace app::RMT_EXT_EN {
namespace e80 = rd::R80;
void rmt_ext_en_select() {
    IFACE_IN_EXT::BW_RMT_EXT_DIS::B_NAME.set(e80::MOD_BW::BW_CMD::SEL_62.get());
    remote::select({ALLOW_RMT::B_SW, e80::IFACE_IN_EXT::EXT_CTRL_EN::B_NAME, e80::IFACE_OUT_EXT::EXT_IN_CONTROL::B_NAME,
                    OR_DISABLE::OR, kDisableCauses, ENABLED::LATCH_R, e80::IFACE_IN_EXT::EXT_RMT::B_NAME,
                    e80::RMT_EXT_EN::PLS_ON::B_ACTION, REM_SEL::AND, RMTEXT_CTL::AND, e80::IFACE_IN_EXT::FEEDBACK1::B_NAME,
                    LATCH_RMT::blk, NOT_RMT::NOT, IFACE_OUT_EXT::RMT_EXT_ACTIVE::B_NAME});
    remote::match_high({e80::REMOTE_EXT::RMT_EXT_D::A_DEADBAND, MATCH_WINDOW::IN_2, e80::EXT_SETPT::SETPT_Z::ZMINUS1,
                        MATCH_WINDOW::MULTIPLY, HI_MATCH::ADD, MATCH_HI::A_COMPARE, MATCH_HI::A_EQUAL});
}
void rmt_ext_en_match() {
    remote::match_low({e80::REMOTE_EXT::RMT_EXT_D::A_DEADBAND, MATCH_WINDOW::MULTIPLY, e80::EXT_SETPT::SETPT_Z::ZMINUS1,
                       LO_MATCH::SUBTRACT, MATCH_LO::A_COMPARE, MATCH_LO::A_EQUAL, ENABLED::LATCH_R, MATCH_HI::A_COMPARE,
                       NOT_RMT::NOT, IN_RMTCNTRL::AND, DISABLE::OR});
    remote::not_matched(N_MTCH_RTE::LATCH, LATCH_RMT::ONE_SHOT, DISABLE::OR);
}
}  // namespace app::RMT_EXT_EN

// ---- exhaust pressure ----
namespace app::RMT_EXH_EN {
namespace e80 = rd::R80;
void rmt_exh_en_select() {
    IFACE_IN_EXH::BW_RMT_EXH_DIS::B_NAME.set(e80::MOD_BW::BW_CMD::SEL_102.get());
    // Enabling remote speed or cascade control drops remote of the enabled controller.
    DIS_CAS_RS::OR.set(e80::IFACE_IN_EXH::RMT_SPD_PLS_ENABL::B_NAME.get() || e80::IFACE_IN_EXH::CASC_PLS_ENABL::B_NAME.get());
    AND_CTLR::AND.set(DIS_CAS_RS::OR.get() && e80::EXH_ENBL::ENABLED::LATCH_R.get());
    remote::select({ALLOW_RMT::B_SW, e80::IFACE_IN_EXH::EXH_CTRL_EN::B_NAME, e80::IFACE_OUT_EXH::EXH_IN_CONTROL::B_NAME,
                    OR_DISABLE::OR, kDisableCauses, ENABLED::LATCH_R, e80::IFACE_IN_EXH::EXH_RMT::B_NAME,
                    e80::RMT_EXH_EN::PLS_ON::B_ACTION, REM_SEL::AND, RMTEXH_CTL::AND, e80::IFACE_IN_EXH::FEEDBACK1::B_NAME,
                    LATCH_RMT::blk, NOT_RMT::NOT, IFACE_OUT_EXH::RMT_EXH_ACTIVE::B_NAME});
    remote::match_high({e80::REMOTE_EXH::RMT_EXH_D::A_DEADBAND, MATCH_WINDOW::IN_2, e80::EXH_SETPT::SETPT_Z::ZMINUS1,
                        MATCH_WINDOW::MULTIPLY, HI_MATCH::ADD, MATCH_HI::A_COMPARE, MATCH_HI::A_EQUAL});
}
void rmt_exh_en_match() {
    remote::match_low({e80::REMOTE_EXH::RMT_EXH_D::A_DEADBAND, MATCH_WINDOW::MULTIPLY, e80::EXH_SETPT::SETPT_Z::ZMINUS1,
                       LO_MATCH::SUBTRACT, MATCH_LO::A_COMPARE, MATCH_LO::A_EQUAL, ENABLED::LATCH_R, MATCH_HI::A_COMPARE,
                       NOT_RMT::NOT, IN_RMTCNTRL::AND, DISABLE::OR});
    remote::not_matched(N_MTCH_RTE::LATCH, LATCH_RMT::ONE_SHOT, DISABLE::OR);
}
}  // namespace app::RMT_EXH_EN

// ---- inlet pressure ----
namespace app::RMT_INL_EN {
namespace e80 = rd::R80;
void rmt_inl_en_select() {
    IFACE_IN_INL::BW_RMT_INL_DIS::B_NAME.set(e80::MOD_BW::BW_CMD::SEL_86.get());
    DIS_CAS_RS::OR.set(e80::IFACE_IN_INL::RMT_SPD_PLS_ENABL::B_NAME.get() || e80::IFACE_IN_INL::CASC_PLS_ENABL::B_NAME.get());
    AND_CTLR::AND.set(DIS_CAS_RS::OR.get() && e80::INL_ENBL::ENABLED::LATCH_R.get());
    remote::select({ALLOW_RMT::B_SW, e80::IFACE_IN_INL::INL_CTRL_EN::B_NAME, e80::IFACE_OUT_INL::INL_IN_CONTROL::B_NAME,
                    OR_DISABLE::OR, kDisableCauses, ENABLED::LATCH_R, e80::IFACE_IN_INL::INL_RMT::B_NAME,
                    e80::RMT_INL_EN::PLS_ON::B_ACTION, REM_SEL::AND, RMTINL_CTL::AND, e80::IFACE_IN_INL::FEEDBACK1::B_NAME,
                    LATCH_RMT::blk, NOT_RMT::NOT, IFACE_OUT_INL::RMT_INL_ACTIVE::B_NAME});
    remote::match_high({e80::REMOTE_INL::RMT_INLET_D::A_DEADBAND, MATCH_WINDOW::IN_2, e80::INL_SETPT::SETPT_Z::ZMINUS1,
                        MATCH_WINDOW::MULTIPLY, HI_MATCH::ADD, MATCH_HI::A_COMPARE, MATCH_HI::A_EQUAL});
}
void rmt_inl_en_match() {
    remote::match_low({e80::REMOTE_INL::RMT_INLET_D::A_DEADBAND, MATCH_WINDOW::MULTIPLY, e80::INL_SETPT::SETPT_Z::ZMINUS1,
                       LO_MATCH::SUBTRACT, MATCH_LO::A_COMPARE, MATCH_LO::A_EQUAL, ENABLED::LATCH_R, MATCH_HI::A_COMPARE,
                       NOT_RMT::NOT, IN_RMTCNTRL::AND, DISABLE::OR});
    remote::not_matched(N_MTCH_RTE::LATCH, LATCH_RMT::ONE_SHOT, DISABLE::OR);
}
}  // namespace app::RMT_INL_EN

// ---- auxiliary ----
namespace app::RMT_AUX_EN {
namespace e80 = rd::R80;
void rmt_aux_en_select() {
    IFACE_IN_AUX::BW_RMT_AUX_DIS::B_NAME.set(e80::MOD_BW::BW_CMD::SEL_36.get());
    DIS_CAS_RS::OR.set(e80::IFACE_IN_AUX::RMT_SPD_PLS_ENABL::B_NAME.get() || e80::IFACE_IN_AUX::CASC_PLS_ENABL::B_NAME.get());
    AND_CTLR::AND.set(DIS_CAS_RS::OR.get() && e80::AUX_ENBL::ENABLED::LATCH_R.get());
    remote::select({ALLOW_RMT::B_SW, e80::IFACE_IN_AUX::AUX_CTRL_EN::B_NAME, e80::IFACE_OUT_AUX::AUX_IN_CONTROL::B_NAME,
                    OR_DISABLE::OR, kDisableCauses, ENABLED::LATCH_R, e80::IFACE_IN_AUX::AUX_RMT::B_NAME,
                    e80::RMT_AUX_EN::PLS_ON::B_ACTION, REM_SEL::AND, RMTAUX_CTL::AND, e80::IFACE_IN_AUX::FEEDBACK1::B_NAME,
                    LATCH_RMT::blk, NOT_RMT::NOT, IFACE_OUT_AUX::RMT_AUX_ACTIVE::B_NAME});
    remote::match_high({e80::REMOTE_AUX::RMT_AUX_D::A_DEADBAND, MATCH_WINDOW::IN_2, e80::AUX_SETPT::SETPT_Z::ZMINUS1,
                        MATCH_WINDOW::MULTIPLY, HI_MATCH::ADD, MATCH_HI::A_COMPARE, MATCH_HI::A_EQUAL});
}
void rmt_aux_en_match() {
    remote::match_low({e80::REMOTE_AUX::RMT_AUX_D::A_DEADBAND, MATCH_WINDOW::MULTIPLY, e80::AUX_SETPT::SETPT_Z::ZMINUS1,
                       LO_MATCH::SUBTRACT, MATCH_LO::A_COMPARE, MATCH_LO::A_EQUAL, ENABLED::LATCH_R, MATCH_HI::A_COMPARE,
                       NOT_RMT::NOT, IN_RMTCNTRL::AND, DISABLE::OR});
    remote::not_matched(N_MTCH_RTE::LATCH, LATCH_RMT::ONE_SHOT, DISABLE::OR);
}
}  // namespace app::RMT_AUX_EN

// ---- extraction/admission demand ----
namespace app::RMT_EXT_DMD_EN {
namespace e80 = rd::R80;
void rmt_ext_dmd_en_select() {
    remote::select({ALLOW_RMT::B_SW, e80::CNFG_EXT_DMD::DMD_CTRL_EN::B_NAME, e80::IFACE_OUT_EXT_DMD::DMD_IN_CONTROL::B_NAME,
                    OR_DISABLE::OR, kDisableCauses, ENABLED::LATCH_R, e80::CNFG_EXT_DMD::EXT_RMT::B_NAME,
                    e80::RMT_EXT_DMD_EN::PLS_ON::B_ACTION, REM_SEL::AND, RMTEXT_CTL::AND,
                    e80::EXT_DMD_RAMP::DEMAND::P_LIM_3, LATCH_RMT::blk, NOT_RMT::NOT,
                    IFACE_OUT_EXT_DMD::RMT_DMD_ACTIVE::B_NAME});
}
void rmt_ext_dmd_en_match() {
    remote::match_high({e80::REMOTE_EXT_DMD::RMT_EXT_D::A_DEADBAND, MATCH_WINDOW::IN_2, e80::EXT_DMD_RAMP::SETPT_Z::ZMINUS1,
                        MATCH_WINDOW::MULTIPLY, HI_MATCH::ADD, MATCH_HI::A_COMPARE, MATCH_HI::A_EQUAL});
    remote::match_low({e80::REMOTE_EXT_DMD::RMT_EXT_D::A_DEADBAND, MATCH_WINDOW::MULTIPLY,
                       e80::EXT_DMD_RAMP::SETPT_Z::ZMINUS1, LO_MATCH::SUBTRACT, MATCH_LO::A_COMPARE, MATCH_LO::A_EQUAL,
                       ENABLED::LATCH_R, MATCH_HI::A_COMPARE, NOT_RMT::NOT, IN_RMTCNTRL::AND, DISABLE::OR});
    remote::not_matched(N_MTCH_RTE::LATCH, LATCH_RMT::ONE_SHOT, DISABLE::OR);
    IFACE_OUT_EXT_DMD::RMT_N_MATCH_RATE_SEL::B_NAME.set(N_MTCH_RTE::LATCH.get());
}
}  // namespace app::RMT_EXT_DMD_EN

// ---- auxiliary inhibit reasons ----
namespace app::RMT_AUX_EN {
void rmt_aux_en_inhibits() {
    // Reason 3 is left open, as on the other members' lists.
    const std::array<int32_t, 6> in{e80::IFACE_IN_AUX::ANY_SD::B_NAME.raw(),    e80::IFACE_IN_AUX::STEP_NSD::B_NAME.raw(),
                                    0,                                          e80::IFACE_IN_AUX::RMT_AUX_FLT::B_NAME.raw(),
                                    e80::IFACE_OUT_AUX::INHIBITED::B_NAME.raw(), e80::RMT_AUX_EN::AUX_RMT_N::NOT.raw()};
    blk::first_out_latch(RAUX_IH::blk, in, RAUX_IH::RST.raw());
    DISABLED::NOT.set(!ENABLED::LATCH_R.get());
}
}  // namespace app::RMT_AUX_EN

// ---- cascade: remote not selected and the match against this pass's cascade setpoint ----
namespace app::RMT_CAS_EN {
namespace e80 = rd::R80;
void rmt_cas_en_match() {
    NOT_RMT::NOT.set(!e80::RMT_CAS_EN::REM_SEL::AND.get());
    remote::match_high({e80::RMT_CAS::RMT_CASC_D::A_DEADBAND, MATCH_WINDOW::IN_2, e80::CASC_SETPT::SETPT::RAMP,
                        MATCH_WINDOW::MULTIPLY, HI_MATCH::ADD, MATCH_HI::A_COMPARE, MATCH_HI::A_EQUAL});
    remote::match_low({e80::RMT_CAS::RMT_CASC_D::A_DEADBAND, MATCH_WINDOW::MULTIPLY, e80::CASC_SETPT::SETPT::RAMP,
                       LO_MATCH::SUBTRACT, MATCH_LO::A_COMPARE, MATCH_LO::A_EQUAL, e80::RMT_CAS_EN::ENABLED::LATCH_R,
                       MATCH_HI::A_COMPARE, NOT_RMT::NOT, IN_RMTCNTRL::AND, DISABLE::OR});
}
}  // namespace app::RMT_CAS_EN
