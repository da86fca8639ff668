// Remote setpoint commands of the extraction, exhaust, inlet, auxiliary and cascade controllers
// (R160).
//
// The remote-enable contact's closing gives a one-pass pulse (not while the unit's contacts are
// deselected); without an enable contact of its own the controller is enabled by it too. The
// auxiliary controller's contact opening and enable-request edge are formed here as well. The
// pulse blocks are evaluated only while the member's remote setpoint is configured: otherwise
// they keep their outputs and edge memories. The remote-not-configured and remote-inhibited
// flags of the exhaust and inlet controllers feed the status texts and the disable lists.
#include <array>
#include <cstdint>

#include "appgen/sheets/RMT_AUX_EN.h"
#include "appgen/sheets/RMT_CAS_EN.h"
#include "appgen/sheets/RMT_EXH_EN.h"
#include "appgen/sheets/RMT_EXT_EN.h"
#include "appgen/sheets/RMT_INL_EN.h"
#include "runtime/blocks/catalogue/sfc.h"

namespace app {

namespace rmtcmd {

// One pass of a pulse action block (qualifier 5): 1 in the pass its input rises while `rst` is
// not 1.
void pulse(const blk::ActionBlock& b, int32_t in, int32_t rst) {
    const std::array<int32_t, 1> reset{rst};
    blk::action(b, blk::Q_P, in, reset, 0.0f, blk::DT_R160);
}
}  // namespace rmtcmd

namespace RMT_EXT_EN {
namespace c160 = rd::R160;
using rmtcmd::pulse;
void rmt_ext_en_contact_on() {
    if (c160::IFACE_IN_EXT::EXT_RMT::B_NAME.get())
        pulse(BI_ON::blk, c160::IFACE_IN_EXT::RMT_EXT_EN_DI::B_NAME.raw(), c160::IFACE_IN_EXT::REMOTE::B_NAME.raw());
    OVRD_DUAL::B_NAME.set(OVRD_DUAL::IN.get());
    EXT_EN::AND.set(c160::EXT_ENBL::NO_CF::NOT.get() && BI_ON::B_ACTION.get() && OVRD_DUAL::B_NAME.get());
}
}  // namespace RMT_EXT_EN

namespace RMT_EXH_EN {
namespace c160 = rd::R160;
using rmtcmd::pulse;
void rmt_exh_en_contact_on() {
    if (c160::IFACE_IN_EXH::EXH_RMT::B_NAME.get())
        pulse(BI_ON::blk, c160::IFACE_IN_EXH::RMT_EXH_EN_DI::B_NAME.raw(), c160::IFACE_IN_EXH::REMOTE::B_NAME.raw());
    EXT_EN::AND.set(c160::EXH_ENBL::NO_CF::NOT.get() && BI_ON::B_ACTION.get());
}
void rmt_exh_en_inhibited() {
    EXH_RMT_N::NOT.set(!c160::IFACE_IN_EXH::EXH_RMT::B_NAME.get());
    INHIBITED::OR.set(c160::IFACE_IN_EXH::RMT_EXH_FLT::B_NAME.get() || EXH_RMT_N::NOT.get() ||
                      c160::IFACE_OUT_EXH::INHIBIT::B_NAME.get());
}
}  // namespace RMT_EXH_EN

namespace RMT_INL_EN {
namespace c160 = rd::R160;
using rmtcmd::pulse;
void rmt_inl_en_contact_on() {
    if (c160::IFACE_IN_INL::INL_RMT::B_NAME.get())
        pulse(BI_ON::blk, c160::IFACE_IN_INL::RMT_INL_EN_DI::B_NAME.raw(), c160::IFACE_IN_INL::REMOTE::B_NAME.raw());
    INL_EN::AND.set(c160::INL_ENBL::NO_CF::NOT.get() && BI_ON::B_ACTION.get());
}
void rmt_inl_en_inhibited() {
    INL_RMT_N::NOT.set(!c160::IFACE_IN_INL::INL_RMT::B_NAME.get());
    INHIBITED::OR.set(c160::IFACE_IN_INL::RMT_INL_FLT::B_NAME.get() || INL_RMT_N::NOT.get() ||
                      c160::IFACE_OUT_INL::INHIBIT::B_NAME.get());
}
}  // namespace RMT_INL_EN

namespace RMT_AUX_EN {
namespace c160 = rd::R160;
using rmtcmd::pulse;
void rmt_aux_en_pulses() {
    const bool configured = c160::IFACE_IN_AUX::AUX_RMT::B_NAME.get();
    CI_NOT::NOT.set(!c160::IFACE_IN_AUX::RMT_AUX_EN_DI::B_NAME.get());
    if (configured) pulse(BI_OFF::blk, CI_NOT::NOT.raw(), c160::IFACE_IN_AUX::REMOTE::B_NAME.raw());
    AUX_DIS::AND.set(BI_OFF::B_ACTION.get() && c160::AUX_ENBL::NO_CF::NOT.get());
    OR_ENABLE::OR.set(c160::RMT_AUX_EN::AUX_EN::AND.get() || c160::IFACE_IN_AUX::BW_RMT_AUX_EN::B_NAME.get() ||
                      c160::IFACE_IN_AUX::RMT_AUX_ENBL::B_NAME.get() || OR_ENABLE::IN_4.get());
    if (configured) pulse(PLS_ON::blk, OR_ENABLE::OR.raw(), 0);
}
}  // namespace RMT_AUX_EN

namespace RMT_CAS_EN {
namespace c160 = rd::R160;
using rmtcmd::pulse;
void rmt_cas_en_contact_on() {
    RCASC_CF::B_NAME.set(c160::IFACE_IN_CASC::CAS_RMT::B_NAME.get());
    CONTACT::B_NAME.set(c160::BI_MUX::RMT_CASC_ENBL_CONT::B_NAME.get());
    if (RCASC_CF::B_NAME.get()) pulse(BI_ON::blk, CONTACT::B_NAME.raw(), c160::REMOTE::REMOTE::B_NAME.raw());
    CAS_EN::AND.set(c160::CASC_ENBL::NO_BI_CF::NOT.get() && BI_ON::B_ACTION.get());
}
void rmt_cas_en_inhibited() {
    INHIBITED::OR.set(c160::CASC_ENBL::INHIBITED::LATCH1.get() || c160::IFACE_IN_CASC::RMT_CASC_FLT::B_NAME.get() ||
                      c160::IFACE_IN_CASC::CASC_RMT_N::NOT.get());
}
// The enable pulse itself is formed in R80 from this request.
void rmt_cas_en_pulses() {
    CI_NOT::NOT.set(!CONTACT::B_NAME.get());
    if (RCASC_CF::B_NAME.get()) pulse(BI_OFF::blk, CI_NOT::NOT.raw(), c160::REMOTE::REMOTE::B_NAME.raw());
    CAS_DIS::AND.set(BI_OFF::B_ACTION.get() && c160::CASC_ENBL::NO_BI_CF::NOT.get());
    OR_ENABLE::OR.set(BI_ON::B_ACTION.get() || c160::MOD_BW::BW_CMD::SEL_27.get() ||
                      c160::IFACE_IN_CASC::RMT_CAS_ENBL::B_NAME.get() || OR_ENABLE::IN_4.get());
}
}  // namespace RMT_CAS_EN

}  // namespace app
