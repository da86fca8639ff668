// Remote speed and remote kW setpoint enables.
//
// R80: each enable is a reset-wins latch. Its enable pulse is the rising edge of the OR of the
// contact's closing pulse, the service-interface request, the Modbus command, a spare and the
// tracking request; its disable is the OR of the contact's opening pulse, commands, inhibits
// (shutdown pulse, failed input, setpoint not usable, controlled stop) and disabling conditions
// (another controller just enabled, critical band, overspeed test, breakers). The contact pulses
// are suppressed while contact commands are deselected. While a setpoint is not configured its
// pulses and latch are not evaluated and keep their values.
//
// Later in the R80 pass, after the frequency-control arming: whether the configured remote
// setpoint is in control of the speed reference.
//
// R160: the configuration copies and breaker disables, read by R80 one R160 pass old.
#include <array>

#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/REMOTE.h"
#include "appgen/sheets/RMT_ENBL.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::RMT_ENBL {

namespace {
namespace r = rd::R80;

// One pass of a pulse: 1 for the pass its input rises while `rst` is not 1.
void pulse(const blk::ActionBlock& b, int32_t in, int32_t rst) {
    const std::array<int32_t, 1> r{rst};
    blk::action(b, blk::Q_P, in, r, 0.0f, ::blk::DT_R80);
}
}  // namespace

void rmtsp_speed_enable() {
    const bool configured = r::RMT_ENBL::RSPD_CF::B_NAME.get();
    const int32_t contacts_off = r::REMOTE::REMOTE::B_NAME.raw();
    IFACE_IN_SPEED::RMT_SPD_SP_EN::B_NAME.set(IFACE_IN_SPEED::RMT_SPD_SP_EN::IN.get());
    CONTACT::B_NAME.set(r::BI_MUX::RMT_SPD_ENBL_CONT::B_NAME.get());
    CI_NOT::NOT.set(blk::not_gate(CONTACT::B_NAME.raw()) != 0);
    if (configured) pulse(BI_ON::blk, CONTACT::B_NAME.raw(), contacts_off);
    OR_ENABLE::OR.set(blk::or_gate({r::RMT_ENBL::R_SH_TRAC::AND.raw(), IFACE_IN_SPEED::RMT_SPD_SP_EN::B_NAME.raw(),
                                    r::MOD_BW::BW_CMD::SEL_15.raw(), OR_ENABLE::IN_4.raw(), BI_ON::B_ACTION.raw()}) !=
                      0);
    if (configured) {
        pulse(PLS_ON::blk, OR_ENABLE::OR.raw(), 0);
        pulse(BI_OFF::blk, CI_NOT::NOT.raw(), contacts_off);
    }
    INHIBITED::OR.set(blk::or_gate({r::SHUTDOWNS::SD_ONESHOT::ONE_SHOT.raw(), r::AI_MUX::RMT_SPD1_FLT::B_NAME.raw(),
                                    r::IFACE_IN_SPEED::NO_REMOTE::B_SW.raw(), r::SPDC::Z01_STEP::SFC_STEP.raw()}) != 0);
    IFACE_IN_SPEED::RMT_SPD_SP_DIS::B_NAME.set(IFACE_IN_SPEED::RMT_SPD_SP_DIS::IN.get());
    OR_DISABLE::OR.set(
        blk::or_gate({r::IFACE_OUT_AUX::PLS_ENABL::B_NAME.raw(), r::CASC_ENBL::PLS_ENABL::B_ACTION.raw(),
                      BI_OFF::B_ACTION.raw(), r::MOD_BW::BW_CMD::SEL_16.raw(), OR_DISABLE::IN_5.raw(),
                      INHIBITED::OR.raw(), IFACE_IN_SPEED::RMT_SPD_SP_DIS::B_NAME.raw(), r::CRIT_SPD::IN_CRIT::OR.raw(),
                      r::IFACE_OUT_SPEED::OSPD_TEST_EN::B_NAME.raw(), r::IFACE_OUT_RATIO::S_CRLT_DIS::B_NAME.raw(),
                      r::RMT_ENBL::GEN_DIS::AND.raw(), r::RMT_ENBL::UTL_DIS::AND.raw()}) != 0);
    if (configured) blk::reset_latch(ENABLED::LATCH_R.addr(), PLS_ON::B_ACTION.raw(), OR_DISABLE::OR.raw());
    // Evaluated always: with the setpoint not configured it carries the held latch.
    REMOTE::REM_SEL::AND.set(blk::and_gate({ENABLED::LATCH_R.raw(), r::SPD_DYN::HI_GAINS::OR.raw()}) != 0);
}

void rmtsp_kw_enable() {
    const bool configured = r::RMT_ENBL::RMT_KW_CF::B_NAME.get();
    const int32_t contacts_off = r::REMOTE::REMOTE::B_NAME.raw();
    IFACE_IN_SPEED::RMT_KW_ENBL::B_NAME.set(IFACE_IN_SPEED::RMT_KW_ENBL::IN.get());
    CONTACT_KW::B_NAME.set(r::BI_MUX::RMT_KW_SP::B_NAME.get());
    CI_NOT_KW::NOT.set(blk::not_gate(CONTACT_KW::B_NAME.raw()) != 0);
    if (configured) pulse(BI_ON_KW::blk, CONTACT_KW::B_NAME.raw(), contacts_off);
    OR_ENABLE_KW::OR.set(blk::or_gate({r::RMT_ENBL::R_SH_TRAC_KW::AND.raw(), IFACE_IN_SPEED::RMT_KW_ENBL::B_NAME.raw(),
                                       r::MOD_BW::BW_CMD::SEL_88.raw(), OR_ENABLE_KW::IN_4.raw(),
                                       BI_ON_KW::B_ACTION.raw()}) != 0);
    if (configured) {
        pulse(PLS_ON_KW::blk, OR_ENABLE_KW::OR.raw(), 0);
        pulse(BI_OFF_KW::blk, CI_NOT_KW::NOT.raw(), contacts_off);
    }
    INHIBITED_KW::OR.set(blk::or_gate({r::SHUTDOWNS::SD_ONESHOT::ONE_SHOT.raw(), r::AI_MUX::RMT_KW_FLT::B_NAME.raw(),
                                       r::IFACE_IN_SPEED::RMT_KW_NOT_USED::NOT.raw(),
                                       r::SPDC::Z01_STEP::SFC_STEP.raw()}) != 0);
    IFACE_IN_SPEED::RMT_KW_DIS::B_NAME.set(IFACE_IN_SPEED::RMT_KW_DIS::IN.get());
    // No overspeed-test cause here; the kW enable also drops when the unit is no generator set.
    OR_DISABLE_KW::OR.set(
        blk::or_gate({r::IFACE_OUT_AUX::PLS_ENABL::B_NAME.raw(), r::CASC_ENBL::PLS_ENABL::B_ACTION.raw(),
                      BI_OFF_KW::B_ACTION.raw(), r::MOD_BW::BW_CMD::SEL_89.raw(), OR_DISABLE_KW::IN_6.raw(),
                      INHIBITED_KW::OR.raw(), IFACE_IN_SPEED::RMT_KW_DIS::B_NAME.raw(), r::CRIT_SPD::IN_CRIT::OR.raw(),
                      r::RMT_ENBL::TRACK_OFF_KW::B_NAME.raw(), r::RMT_ENBL::GEN_SET_NOT::NOT.raw(),
                      r::IFACE_OUT_RATIO::S_CRLT_DIS::B_NAME.raw(), r::RMT_ENBL::GEN_DIS::AND.raw(),
                      r::RMT_ENBL::UTL_DIS::AND.raw()}) != 0);
    if (configured) blk::reset_latch(ENABLED_KW::LATCH_R.addr(), PLS_ON_KW::B_ACTION.raw(), OR_DISABLE_KW::OR.raw());
}

// After the frequency-control arming of this pass.
void rmtsp_remote_select() {
    // Isolated plant load: generator breaker closed, tie open, frequency control disarmed.
    REMOTE::ONPLANTLD::AND.set(blk::and_gate({r::IFACE_IN_SPEED::GEN_BRKR::B_NAME.raw(),
                                              r::IFACE_IN_SPEED::TIE_OPN::NOT.raw(),
                                              r::FREQ::FREQ_DISARMED::NOT.raw()}) != 0);
    REMOTE::REMKW::OR.set(blk::or_gate({REMOTE::ONPLANTLD::AND.raw(), r::SPD_DYN::HI_GAINS::OR.raw()}) != 0);
    REM_SEL::AND.set(blk::and_gate({REMOTE::REMKW::OR.raw(), ENABLED_KW::LATCH_R.raw()}) != 0);
    REMOTE::REM_SEL_SW::B_SW.set(
        blk::select2(r::IFACE_IN_SPEED::USE_RMT_KW_SP::B_NAME.raw(), REM_SEL::AND.raw(), REMOTE::REM_SEL::AND.raw()) != 0);
}

void rmtsp_enable_config() {
    namespace s = rd::R160;
    FROMOTHER::AND.set(false);
    // Delay of a constant false: stays false.
    blk::delay_timer(DLY_RMT_SE::blk, FROMOTHER::AND.raw(), 0.0f, DLY_RMT_SE::NEG_DTIME.get(), ::blk::DT_R160);
    GEN_DIS::AND.set(blk::and_gate({s::IFACE_IN_SPEED::GEN_OPN::NOT.raw(),
                                    s::IFACE_IN_SPEED::GEN_OPEN_RMT_DSBL::B_NAME.raw()}) != 0);
    UTL_DIS::AND.set(blk::and_gate({s::IFACE_IN_SPEED::TIE_OPN::NOT.raw(),
                                    s::IFACE_IN_SPEED::UTL_OPEN_RMT_DSBL::B_NAME.raw()}) != 0);
    GEN_SET_NOT::NOT.set(blk::not_gate(s::IFACE_IN_SPEED::GEN_SET::B_NAME.raw()) != 0);
    REDUN_OFF_KW::B_NAME.set(false);
    TRACK_OFF_KW::B_NAME.set(false);
    RMT_KW_CF::B_NAME.set(s::IFACE_IN_SPEED::USE_RMT_KW_SP::B_NAME.get());
    RSPD_CF::B_NAME.set(s::IFACE_IN_SPEED::USE_RMT_SPD_SP::B_NAME.get());
    RMT_KW_INH::AND.set(blk::and_gate({s::RMT_ENBL::RMT_SP_INH::LATCH1.raw(),
                                       s::IFACE_IN_SPEED::USE_RMT_KW_SP::B_NAME.raw()}) != 0);
    RMT_SPD_INH::AND.set(blk::and_gate({s::RMT_ENBL::RMT_SP_INH::LATCH1.raw(),
                                        s::IFACE_IN_SPEED::USE_RMT_SPD_SP::B_NAME.raw()}) != 0);
    TRAC_RMT::B_NAME.set(s::C_OPERATE::C5B::B_NAME.get());
    TRAC_RMT_KW::B_NAME.set(s::C_OPERATE::C5B::B_NAME.get());
    R_SH_TRAC::AND.set(blk::and_gate({DLY_RMT_SE::DELAY.raw(), TRAC_RMT::B_NAME.raw()}) != 0);
    R_SH_TRAC_KW::AND.set(blk::and_gate({TRAC_RMT_KW::B_NAME.raw(), s::RMT_ENBL::DLY_RMT_KW::DELAY.raw()}) != 0);
}

}  // namespace app::RMT_ENBL
