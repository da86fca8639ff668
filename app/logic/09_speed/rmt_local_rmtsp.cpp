// Remote/local mode (160 ms group).
//
// The mode is a set-wins latch: the power-up pulse sets it in the first pass, so the unit starts
// in remote mode; a Modbus select-remote, a held remote request or the rising edge of the
// remote/local request level set it; a Modbus select-local, a held local request or the falling
// edge of that level clear it, but only when local/remote switching is configured. The contact
// selection derived from the mode reads the latch through its one-pass delay.
#include "appgen/sheets/BO_MUX.h"
#include "appgen/sheets/MAIN.h"
#include "appgen/sheets/RMT_LOCAL.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::MAIN {

// The pulse length the remote/local pulses of this pass use.
void rmtsp_pulse_length() { E_D_PLS::A_NAME.set(E_D_PLS::IN.get()); }

}  // namespace app::MAIN

namespace app::RMT_LOCAL {

namespace {
namespace r160 = rd::R160;
}  // namespace

void rmtsp_mode() {
    const float pulse_s = r160::MAIN::E_D_PLS::A_NAME.get();
    OLD_DI::B_NAME.set(OLD_DI::IN.get());
    ENB_NOT::NOT.set(blk::not_gate(OLD_DI::B_NAME.raw()) != 0);
    // Falling edge of the request level: a local request, cut short when the level returns.
    blk::one_shot(DIS_OS::blk, ENB_NOT::NOT.raw(), pulse_s, OLD_DI::B_NAME.raw(), ::blk::DT_R160);
    M1_SEL_LCL::AND.set(blk::and_gate({r160::MOD::MOD1::BW_V_40.raw(), r160::MOD::USE_MOD::B_NAME.raw()}) != 0);
    LOCAL_ENBL::B_NAME.set(LOCAL_ENBL::IN.get());
    DIS_RMT_LC::OR.set(blk::or_gate({M1_SEL_LCL::AND.raw(), LOCAL_ENBL::B_NAME.raw(), DIS_OS::ONE_SHOT.raw(),
                                     DIS_RMT_LC::IN_4.raw()}) != 0);
    // Rising edge: a remote request, cut short when the level falls again.
    blk::one_shot(ENBL_OS::blk, OLD_DI::B_NAME.raw(), pulse_s, ENB_NOT::NOT.raw(), ::blk::DT_R160);
    // The stored third input is false by default, which keeps Modbus select-remote inactive.
    M1_SEL_RMT::AND.set(blk::and_gate({r160::MOD::MOD1::BW_V_39.raw(), r160::MOD::USE_MOD::B_NAME.raw(),
                                       M1_SEL_RMT::IN_3.raw()}) != 0);
    MOD1_ENABLED::B_NAME.set(r160::RMT_LOCAL::SEL_MOD1::B_SW.get());
    MOD2_ENABLED::B_NAME.set(r160::RMT_LOCAL::SEL_MOD2::B_SW.get());
    MOD3_ENABLED::B_NAME.set(r160::RMT_LOCAL::SEL_MOD3::B_SW.get());
    blk::one_shot(PWRUP_OS::blk, PWRUP_OS::TRIGGER.raw(), PWRUP_OS::DLY_TIME.get(), 0, ::blk::DT_R160);
    RMT_ENBL::B_NAME.set(RMT_ENBL::IN.get());
    // The first input is not connected: the reset request is always false.
    USE_LCL_RMT_RST::AND.set(blk::and_gate({0, USE_LCL_RMT_RST::IN_2.raw()}) != 0);
    SEL_RMT::OR.set(blk::or_gate({M1_SEL_RMT::AND.raw(), RMT_ENBL::B_NAME.raw(), ENBL_OS::ONE_SHOT.raw()}) != 0);
    RMT_SEL_OR::OR.set(blk::or_gate({SEL_RMT::OR.raw(), PWRUP_OS::ONE_SHOT.raw()}) != 0);
    R_L_RESET::AND.set(blk::and_gate({r160::CNFG_OPERATE::USE_LCL_RMT::B_NAME.raw(), DIS_RMT_LC::OR.raw()}) != 0);
    blk::set_latch(RMT_SEL::LATCH.addr(), RMT_SEL_OR::OR.raw(), R_L_RESET::AND.raw());
    REMOTE_MODE::B_NAME.set(RMT_SEL::LATCH.get());
}

// Later in the pass: local mode from the latch of the previous pass, and remote cascade active
// (chart B in its remote cascade step).
void rmtsp_local_flags() {
    LOCAL_MODE::NOT.set(blk::not_gate(RMT_SEL_Z::ZMINUS1_B.raw()) != 0);
    BO_MUX::NOT_REMOTE::B_NAME.set(LOCAL_MODE::NOT.get());
    BO_MUX::LOCAL_MODE::B_NAME.set(LOCAL_MODE::NOT.get());
    BO_MUX::RMTCAS_ACT::B_NAME.set(r160::SPDC::B03_STEP::SFC_STEP.get());
}

}  // namespace app::RMT_LOCAL
