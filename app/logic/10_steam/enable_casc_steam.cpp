// Cascade controller enable: the contact path (through the breakers when breaker enable control
// is set on a generator application), the enable requests and their edge, the just-enabled
// pulse, the inhibit first-out and the breaker-opening alarms. The latch itself runs with the
// cascade controller.
#include <array>
#include <cstdint>

#include "appgen/sheets/CASC_ENBL.h"
#include "appgen/sheets/CNFG_CASC.h"
#include "appgen/sheets/CNFG_SETPT.h"
#include "appgen/sheets/IFACE_IN_CASC.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::CASC_ENBL {

namespace {
// One-pass pulse on a rising input (action qualifier 5), reset by `rst`.
void pulse(const ::blk::ActionBlock& b, int32_t in, int32_t rst, float dt) {
    const std::array<int32_t, 1> r{rst};
    ::blk::action(b, ::blk::Q_P, in, r, 0.0f, dt);
}
// Non-stored action (qualifier 1): the output follows its input.
void follow(const ::blk::ActionBlock& b, int32_t in, float dt) {
    ::blk::action(b, ::blk::Q_N, in, {}, 0.0f, dt);
}
}  // namespace

// ---- R160 ----
void enable_casc_contact() {
    namespace r = rd::R160;
    namespace in = app::IFACE_IN_CASC;
    in::HOLD_CHANGES::B_NAME.set(in::HOLD_CHANGES::IN.get());
    in::BRKR_EN_CTRL::B_NAME.set(in::BRKR_EN_CTRL::IN.get());
    in::ENBL_CONT_USED::B_NAME.set(r::BI_MUX::CASC_ENBL_USED::B_NAME.get());
    ENSW::B_NAME.set(in::BRKR_EN_CTRL::B_NAME.get());
    CONTACT::B_NAME.set(r::BI_MUX::CASC_ENBL_CONT::B_NAME.get());
    OR_BREAKER::OR.set(::blk::or_gate({r::BRKR_LOGIC::GEN_OPEN::NOT.raw(), r::BRKR_LOGIC::TIE_OPEN::NOT.raw()}));
    AND_ENBLED::AND.set(::blk::and_gate({ENSW::B_NAME.raw(), CONTACT::B_NAME.raw(), OR_BREAKER::OR.raw(),
                                         r::SYNC::GENSET::B_NAME.raw()}));
    CASC_CF::B_NAME.set(r::IFACE_IN_CASC::USE_CASC::B_NAME.get());
    const int32_t remote = r::REMOTE::REMOTE::B_NAME.raw();
    const bool in_use = CASC_CF::B_NAME.get();
    CI_NOT::NOT.set(::blk::not_gate(CONTACT::B_NAME.raw()));
    GEN_APP::AND.set(::blk::and_gate({ENSW::B_NAME.raw(), r::CNFG_CHECK::GEN_SET::B_NAME.raw()}));
    if (in_use) {
        pulse(BI_OFF::blk, CI_NOT::NOT.raw(), remote, ::blk::DT_R160);
        // The contact counts only with both breakers closed.
        follow(IH_BRK::blk, ::blk::and_gate({CONTACT::B_NAME.raw(), ::blk::not_gate(OR_BREAKER::OR.raw())}),
               ::blk::DT_R160);
    }
    SW_CONT::B_SW.set(::blk::select2(GEN_APP::AND.raw(), IH_BRK::B_ACTION.raw(), CONTACT::B_NAME.raw()));
    if (in_use) {
        pulse(BI_ON::blk, SW_CONT::B_SW.raw(), remote, ::blk::DT_R160);
        pulse(DIS_GEN::blk, r::BRKR_LOGIC::GEN_OPEN::NOT.raw(), 0, ::blk::DT_R160);
        pulse(DIS_TIE::blk, r::BRKR_LOGIC::TIE_OPEN::NOT.raw(), 0, ::blk::DT_R160);
    }
    NO_BI_CF::NOT.set(::blk::not_gate(in::ENBL_CONT_USED::B_NAME.raw()));
}

void enable_casc_requests() {
    namespace r = rd::R160;
    namespace in = app::IFACE_IN_CASC;
    in::CASC_ENBL::B_NAME.set(in::CASC_ENBL::IN.get());
    // The tracking request has no source in this configuration: it stays 0.
    FROMOTHER::AND.set(false);
    ::blk::delay_timer(DLY_CAS::blk, FROMOTHER::AND.raw(), DLY_CAS::DLY_TIME.get(), 0.0f, ::blk::DT_R160);
    TRAC_CAS::B_NAME.set(r::C_OPERATE::C4::B_NAME.get());
    R_SH_TRAC::AND.set(::blk::and_gate({DLY_CAS::DELAY.raw(), TRAC_CAS::B_NAME.raw()}));
    OR_ENABLE::OR.set(::blk::or_gate({R_SH_TRAC::AND.raw(), in::CASC_ENBL::B_NAME.raw(), r::RMT_CAS_EN::CAS_EN::AND.raw(),
                                      r::MOD_BW::BW_CMD::SEL_23.raw(), OR_ENABLE::IN_5.raw(), BI_ON::B_ACTION.raw()}));
    if (CASC_CF::B_NAME.get()) {
        pulse(PLS_ON::blk, OR_ENABLE::OR.raw(), 0, ::blk::DT_R160);
    }
    follow(ENABLEDMES::blk, ::blk::or_gate({r::IFACE_OUT_CASC::ENABLED::B_NAME.raw(), AND_ENBLED::AND.raw()}),
           ::blk::DT_R160);
}

// The saved service-tool command acts on its rising edge: its edge memory starts at the loaded
// value, so a command saved at 1 does not enable after a restart.
void enable_casc_edge_init() {
    const int32_t saved = app::IFACE_IN_CASC::CASC_ENBL::IN.raw();
    app::IFACE_IN_CASC::CASC_ENBL::B_NAME.set(saved);
    OR_ENABLE::OR.set(saved);
    PLS_ON::st::M1.set(saved);
}

// ---- R80 ----
void enable_casc_pulse() {
    if (rd::R80::CASC_ENBL::CASC_CF::B_NAME.is1()) pulse(PLS_ENABL::blk, ZENABLED::ZMINUS1_B.raw(), 0, ::blk::DT_R80);
}

void enable_casc_inhibit() {
    namespace r = rd::R80;
    const std::array<int32_t, 6> causes{r::CONF_VAL_1::NO_CASC::NOT.raw(),       r::SHUTDOWNS::ANY_SD::B_NAME.raw(),
                                        r::IFACE_IN_CASC::CASC_PV_FLT::B_NAME.raw(), r::SPD_DYN::NOT_ONLINE::NOT.raw(),
                                        r::LOAD::A01_STEP::SFC_STEP.raw(),        r::SPDC::Z01_STEP::SFC_STEP.raw()};
    ::blk::first_out_latch(INHIBITED::blk, causes, INHIBITED::RST.raw());
}

void enable_casc_state() {
    namespace r = rd::R80;
    DISABLED::NOT.set(::blk::not_gate(ENABLED::LATCH_R.raw()));
    GEN_OPN_AL::AND.set(::blk::and_gate({r::CASC_ENBL::ZLOOP::ZMINUS1_B.raw(), r::IFACE_OUT_LOAD::GEN_OP_PLS::B_NAME.raw()}));
    TIE_OPN_AL::AND.set(::blk::and_gate({r::CASC_ENBL::ZLOOP::ZMINUS1_B.raw(), r::IFACE_OUT_LOAD::TIE_OP_PLS::B_NAME.raw()}));
}

}  // namespace app::CASC_ENBL

namespace app::IFACE_IN_CASC {

void enable_casc_tags() {
    CASC_RMT_N::NOT.set(::blk::not_gate(rd::R160::IFACE_IN_CASC::CAS_RMT::B_NAME.raw()));
    app::CNFG_CASC::SP_RATE::A_NAME.set(app::CNFG_CASC::SP_RATE::IN.get());
    CASC_RATE::A_NAME.set(app::CNFG_CASC::SP_RATE::A_NAME.get());
    HOLD_CHANGES_RMT::B_NAME.set(HOLD_CHANGES_RMT::IN.get());
    app::CNFG_SETPT::SLOW_RATE_ONLINE::A_NAME.set(app::CNFG_SETPT::SLOW_RATE_ONLINE::IN.get());
    app::CNFG_CASC::SP_INI::A_NAME.set(app::CNFG_CASC::CONFIG_A::LIST_3.get());
    app::CNFG_CASC::RMT_MAX_RATE::A_NAME.set(app::CNFG_CASC::RMT_MAX_RATE::IN.get());
    RMT_RATE::A_NAME.set(app::CNFG_CASC::RMT_MAX_RATE::A_NAME.get());
}

}  // namespace app::IFACE_IN_CASC
