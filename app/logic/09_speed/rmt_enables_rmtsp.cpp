// Remote-enable pulses of the process controllers and the cascade enable latch.
//
// R160: for the exhaust, extraction-demand, extraction and inlet controllers, the pulses that
// drive their remote-setpoint enable latches: the remote-enable contact's opening (a disable,
// suppressed while contacts are deselected for the controller and counted only under the
// controller's contact-disable condition) and the rising edge of the enable requests. While a
// controller's remote setpoint is not configured its pulses are not evaluated: they keep their
// outputs and edge memories.
// R80: the cascade enable latch, reset wins; frozen while cascade control is not configured.
#include <array>

#include "appgen/sheets/CASC_ENBL.h"
#include "appgen/sheets/IFACE_OUT_CASC.h"
#include "appgen/sheets/RMT_EXH_EN.h"
#include "appgen/sheets/RMT_EXT_DMD_EN.h"
#include "appgen/sheets/RMT_EXT_EN.h"
#include "appgen/sheets/RMT_INL_EN.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app {

namespace {
namespace r160 = rd::R160;

// One pass of a pulse action block (qualifier 5): 1 for the pass its input rises while `rst`
// is not 1.
void pulse(const blk::ActionBlock& b, int32_t in, int32_t rst) {
    const std::array<int32_t, 1> reset{rst};
    blk::action(b, blk::Q_P, in, reset, 0.0f, blk::DT_R160);
}

}  // namespace

namespace RMT_EXH_EN {
void rmtsp_exh_pulses() {
    const bool gate = r160::IFACE_IN_EXH::EXH_RMT::B_NAME.get();
    CI_NOT::NOT.set(blk::not_gate(r160::IFACE_IN_EXH::RMT_EXH_EN_DI::B_NAME.raw()) != 0);
    if (gate) pulse(BI_OFF::blk, CI_NOT::NOT.raw(), r160::IFACE_IN_EXH::REMOTE::B_NAME.raw());
    EXH_DIS::AND.set(blk::and_gate({BI_OFF::B_ACTION.raw(), r160::EXH_ENBL::NO_CF::NOT.raw()}) != 0);
    OR_ENABLE::OR.set(blk::or_gate({r160::RMT_EXH_EN::BI_ON::B_ACTION.raw(), r160::IFACE_IN_EXH::BW_RMT_EXH_EN::B_NAME.raw(),
                                    r160::IFACE_IN_EXH::RMT_EXH_ENBL::B_NAME.raw(), OR_ENABLE::IN_4.raw()}) != 0);
    if (gate) pulse(PLS_ON::blk, OR_ENABLE::OR.raw(), 0);
}
}  // namespace RMT_EXH_EN

namespace RMT_EXT_DMD_EN {
// The demand controller computes its own contact-on pulse, and its contact disable always counts.
void rmtsp_ext_dmd_pulses() {
    const bool gate = r160::CNFG_EXT_DMD::EXT_RMT::B_NAME.get();
    const int32_t contact = r160::IFACE_IN_EXT_DMD::RMT_EN_DI::B_NAME.raw();
    const int32_t deselected = r160::IFACE_IN_EXT_DMD::REMOTE::B_NAME.raw();
    CI_NOT::NOT.set(blk::not_gate(contact) != 0);
    if (gate) {
        pulse(BI_OFF::blk, CI_NOT::NOT.raw(), deselected);
        pulse(BI_ON::blk, contact, deselected);
    }
    EXT_DIS::AND.set(BI_OFF::B_ACTION.get());
    EXT_EN::AND.set(BI_ON::B_ACTION.get());
    EXT_RMT_N::NOT.set(!gate);
    OR_ENABLE::OR.set(blk::or_gate({EXT_EN::AND.raw(), r160::IFACE_IN_EXT_DMD::BW_RMT_EN::B_NAME.raw(),
                                    r160::IFACE_IN_EXT_DMD::RMT_ENBL::B_NAME.raw(), OR_ENABLE::IN_4.raw()}) != 0);
    if (gate) pulse(PLS_ON::blk, OR_ENABLE::OR.raw(), 0);
}
}  // namespace RMT_EXT_DMD_EN

namespace RMT_EXT_EN {
void rmtsp_ext_pulses() {
    const bool gate = r160::IFACE_IN_EXT::EXT_RMT::B_NAME.get();
    CI_NOT::NOT.set(blk::not_gate(r160::IFACE_IN_EXT::RMT_EXT_EN_DI::B_NAME.raw()) != 0);
    if (gate) pulse(BI_OFF::blk, CI_NOT::NOT.raw(), r160::IFACE_IN_EXT::REMOTE::B_NAME.raw());
    // The opening counts only without an enable contact configured and with the dual override.
    EXT_DIS::AND.set(blk::and_gate({BI_OFF::B_ACTION.raw(), r160::EXT_ENBL::NO_CF::NOT.raw(),
                                    r160::RMT_EXT_EN::OVRD_DUAL::B_NAME.raw()}) != 0);
    OR_ENABLE::OR.set(blk::or_gate({r160::RMT_EXT_EN::BI_ON::B_ACTION.raw(), r160::IFACE_IN_EXT::BW_RMT_EXT_EN::B_NAME.raw(),
                                    r160::IFACE_IN_EXT::RMT_EXT_ENBL::B_NAME.raw(), OR_ENABLE::IN_4.raw()}) != 0);
    if (gate) pulse(PLS_ON::blk, OR_ENABLE::OR.raw(), 0);
}
}  // namespace RMT_EXT_EN

namespace RMT_INL_EN {
void rmtsp_inl_pulses() {
    const bool gate = r160::IFACE_IN_INL::INL_RMT::B_NAME.get();
    CI_NOT::NOT.set(blk::not_gate(r160::IFACE_IN_INL::RMT_INL_EN_DI::B_NAME.raw()) != 0);
    if (gate) pulse(BI_OFF::blk, CI_NOT::NOT.raw(), r160::IFACE_IN_INL::REMOTE::B_NAME.raw());
    INL_DIS::AND.set(blk::and_gate({BI_OFF::B_ACTION.raw(), r160::INL_ENBL::NO_CF::NOT.raw()}) != 0);
    OR_ENABLE::OR.set(blk::or_gate({r160::RMT_INL_EN::BI_ON::B_ACTION.raw(), r160::IFACE_IN_INL::BW_RMT_INL_EN::B_NAME.raw(),
                                    r160::IFACE_IN_INL::RMT_INL_ENBL::B_NAME.raw(), OR_ENABLE::IN_4.raw()}) != 0);
    if (gate) pulse(PLS_ON::blk, OR_ENABLE::OR.raw(), 0);
}
}  // namespace RMT_INL_EN

namespace CASC_ENBL {
// The configuration, the pulses of the cascade contact and breakers are one R160 pass old; the
// emergency minimum is this pass's.
void rmtsp_cascade_enable() {
    namespace c = rd::R80;
    OR_DISABLE::OR.set(
        blk::or_gate({c::CASC_ENBL::BI_OFF::B_ACTION.raw(), c::RMT_ENBL::PLS_ENABL::B_ACTION.raw(),
                      c::IFACE_OUT_AUX::PLS_ENABL::B_NAME.raw(), OR_DISABLE::IN_4.raw(), c::RMT_CAS_EN::CAS_DIS::AND.raw(),
                      c::SHUTDOWNS::ANY_SD::B_NAME.raw(), c::IFACE_IN_CASC::CASC_PV_FLT::B_NAME.raw(),
                      c::MOD_BW::BW_CMD::SEL_24.raw(), OR_DISABLE::IN_9.raw(), c::IFACE_IN_CASC::CASC_DIS::B_NAME.raw(),
                      c::CONF_VAL_1::NO_CASC::NOT.raw(), c::SPDC::Z01_STEP::SFC_STEP.raw(), c::CRIT_SPD::IN_CRIT::OR.raw(),
                      c::SPDC::EMERG_MIN::OR.raw(), c::CASC_ENBL::DIS_GEN::B_ACTION.raw(),
                      c::CASC_ENBL::DIS_TIE::B_ACTION.raw(), c::IFACE_OUT_RATIO::S_CRLT_DIS::B_NAME.raw()}) != 0);
    if (c::CASC_ENBL::CASC_CF::B_NAME.get())
        blk::reset_latch(ENABLED::LATCH_R.addr(), c::CASC_ENBL::PLS_ON::B_ACTION.raw(), OR_DISABLE::OR.raw());
    IFACE_OUT_CASC::ENABLED::B_NAME.set(ENABLED::LATCH_R.get());
}
}  // namespace CASC_ENBL

}  // namespace app
