// Extraction demand enable and permissive, and the hand-over with the extraction controller.
//
// The latch follows the same rule as the controllers' (a one-pass enable pulse sets it, any
// disable cause clears it, the clear wins). The demand and the extraction controller exclude
// each other through their just-enabled pulses, each taken from the latch of the previous pass;
// an operator disable of the demand hands control back to the controller with a 1 s pulse.
#include <array>
#include <cstdint>

#include "appgen/sheets/EXT_DMD_ACTIVE.h"
#include "appgen/sheets/EXT_DMD_ENBL.h"
#include "appgen/sheets/IFACE_IN_EXT.h"
#include "appgen/sheets/IFACE_IN_EXT_DMD.h"
#include "appgen/sheets/IFACE_OUT_EXT_DMD.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::EXT_DMD_ENBL {

namespace {
// One-pass pulse on a rising input (action qualifier 5), reset by `rst`.
void pulse(const ::blk::ActionBlock& b, int32_t in, int32_t rst, float dt) {
    const std::array<int32_t, 1> r{rst};
    ::blk::action(b, ::blk::Q_P, in, r, 0.0f, dt);
}
}  // namespace

// ---- R160 ----
void enable_dmd_requests() {
    namespace r = rd::R160;
    namespace in = app::IFACE_IN_EXT_DMD;
    const int32_t ctrl_en = r::CNFG_EXT_DMD::DMD_CTRL_EN::B_NAME.raw();
    const int32_t remote = r::REMOTE::REMOTE::B_NAME.raw();
    CI_NOT::NOT.set(::blk::not_gate(r::IFACE_IN_EXT_DMD::ENBL_DI::B_NAME.raw()));
    if (ctrl_en == 1) {
        pulse(BI_ON::blk, r::IFACE_IN_EXT_DMD::ENBL_DI::B_NAME.raw(), remote, ::blk::DT_R160);
        pulse(BI_OFF::blk, CI_NOT::NOT.raw(), remote, ::blk::DT_R160);
    }
    in::ENB::B_NAME.set(in::ENB::IN.get());
    SEL_INHIB::OR.set(::blk::or_gate({r::IFACE_IN_EXT_DMD::ISOCH_CTRL::B_NAME.raw(),
                                      r::IFACE_IN_EXT_DMD::STEP_NSD::B_NAME.raw(),
                                      r::EXT_DMD_ENBL::INHIBITED::LATCH1.raw()}));
    INHIBIT::B_SW.set(ctrl_en == 1 ? SEL_INHIB::OR.get() : r::EXT_DMD_ENBL::INHIBITED::LATCH1.get());
    NO_EXT::NOT.set(::blk::not_gate(r::CNFG_EXT_DMD::USE_EXT_DMD::B_NAME.raw()));
    NO_INL_CTR::NOT.set(::blk::not_gate(ctrl_en));
}

// The saved service-tool command acts on its rising edge: the request chain up to the R80 edge
// starts at the loaded value, so a command saved at 1 does not enable after a restart.
void enable_dmd_edge_init() {
    const int32_t saved = app::IFACE_IN_EXT_DMD::ENB::IN.raw();
    app::IFACE_IN_EXT_DMD::ENB::B_NAME.set(saved);
    OR_ENABLE::OR.set(saved);
    PLS_ON::st::M1.set(saved);
}

// ---- R80 ----
// Ahead of the extraction controller's disable list: the demand's just-enabled pulse and the
// hand-back request.
void enable_dmd_pulse() {
    namespace r = rd::R80;
    app::IFACE_IN_EXT_DMD::STEP_NSD::B_NAME.set(r::SPDC::Z01_STEP::SFC_STEP.get());
    if (r::CNFG_EXT_DMD::DMD_CTRL_EN::B_NAME.is1()) pulse(PLS_ENABL::blk, ZENABLED::ZMINUS1_B.raw(), 0, ::blk::DT_R80);
    app::IFACE_OUT_EXT_DMD::PLS_ENABL::B_NAME.set(PLS_ENABL::B_ACTION.get());
    app::IFACE_IN_EXT::MAN_ENABLED::B_NAME.set(PLS_ENABL::B_ACTION.get());
    GO_BACKAUTO::OR.set(::blk::or_gate({r::EXT_DMD_ENBL::BI_OFF::B_ACTION.raw(), r::IFACE_IN_EXT_DMD::DIS::B_NAME.raw(),
                                        r::IFACE_IN_EXT_DMD::MOD_EXT_DIS::B_NAME.raw(),
                                        r::RMT_EXT_DMD_EN::EXT_DIS::AND.raw(), GO_BACKAUTO::IN_5.raw()}));
    ::blk::one_shot(ENA_EXT_OS::blk, GO_BACKAUTO::OR.raw(), 1.0f, 0, ::blk::DT_R80);
}

void enable_dmd_latch() {
    namespace r = rd::R80;
    namespace in = app::IFACE_IN_EXT_DMD;
    const int32_t ctrl_en = r::CNFG_EXT_DMD::DMD_CTRL_EN::B_NAME.raw();
    in::MOD_EXT_ENBL::B_NAME.set(r::MOD_BW::BW_CMD::SEL_106.get());
    OR_ENABLE::OR.set(::blk::or_gate({r::EXT_DMD_ENBL::BI_ON::B_ACTION.raw(), r::RMT_EXT_DMD_EN::EXT_EN::AND.raw(),
                                      in::MOD_EXT_ENBL::B_NAME.raw(), OR_ENABLE::IN_4.raw(),
                                      r::IFACE_IN_EXT_DMD::ENB::B_NAME.raw(), r::EXT_DMD_ENBL::PV_FLT::AND.raw(),
                                      r::IFACE_OUT_RATIO::EXT_CTRL_EN::B_NAME.raw(),
                                      r::EXT_ENBL::EXT_DMD_ENBL::AND.raw()}));
    if (ctrl_en == 1) {
        pulse(PLS_ON::blk, OR_ENABLE::OR.raw(), 0, ::blk::DT_R80);
    }
    NAND_OPD::NAND.set(::blk::nand_gate({r::EXT_ACTIVE::GEN_DIS::OR.raw(), r::EXT_ACTIVE::TIE_DIS::B_SW.raw()}));
    OR_DISABLE::OR.set(::blk::or_gate({
        r::EXT_DMD_ENBL::BI_OFF::B_ACTION.raw(),
        r::RMT_EXT_DMD_EN::EXT_DIS::AND.raw(),
        r::IFACE_IN_EXT_DMD::SD_PULSE::B_NAME.raw(),
        r::IFACE_IN_EXT_DMD::MOD_EXT_DIS::B_NAME.raw(),
        OR_DISABLE::IN_5.raw(),
        r::IFACE_IN_EXT_DMD::DIS::B_NAME.raw(),
        r::IFACE_OUT_EXT_DMD::NOT_USED::B_NAME.raw(),
        r::EXT_DMD_ENBL::NO_INL_CTR::NOT.raw(),
        r::IFACE_IN_EXT_DMD::IN_CRIT::B_NAME.raw(),
        in::STEP_NSD::B_NAME.raw(),
        NAND_OPD::NAND.raw(),
        r::EXT_ENBL::PLS_ENABL::B_ACTION.raw(),
        OR_DISABLE::IN_13.raw(),
        r::EXT_ACTIVE::SPD_FALL_DSBL_Z::ZMINUS1_B.raw(),
        r::EXT_ENBL::LMTR_AT_MAX::AND.raw(),
        r::RATIO_ENBL::SPD_CNTL_LOST_OS::ONE_SHOT.raw(),
        r::EXT_ENBL::LP_AUTO_ABORT::ONE_SHOT.raw(),
    }));
    RL_DIS::OR.set(::blk::or_gate({OR_DISABLE::OR.raw(), RL_DIS::IN_2.raw()}));
    if (ctrl_en == 1) ::blk::reset_latch(ENABLED::LATCH_R.addr(), PLS_ON::B_ACTION.raw(), RL_DIS::OR.raw());
    const int32_t used = r::CNFG_EXT_DMD::USE_EXT_DMD::B_NAME.raw();
    EXT_EN::B_SW.set(::blk::select2(ctrl_en, ENABLED::LATCH_R.raw(), used));

    FREQ_CTRL::AND.set(::blk::and_gate({r::IFACE_IN_EXT_DMD::ISOCH::B_NAME.raw(), ctrl_en}));
    CTLR_SD::AND.set(::blk::and_gate({in::STEP_NSD::B_NAME.raw(), ctrl_en}));
    const std::array<int32_t, 5> causes{r::IFACE_OUT_EXT_DMD::NOT_USED::B_NAME.raw(),
                                        r::IFACE_IN_EXT_DMD::ANY_SD::B_NAME.raw(), FREQ_CTRL::AND.raw(),
                                        r::IFACE_IN_EXT_DMD::INITIAL_LOAD_STEP::B_NAME.raw(), CTLR_SD::AND.raw()};
    ::blk::first_out_latch(INHIBITED::blk, causes, INHIBITED::RST.raw());

    namespace act = app::EXT_DMD_ACTIVE;
    act::PERM::AND.set(::blk::and_gate({used, EXT_EN::B_SW.raw(), act::PERM::IN_3.raw()}));
    act::NOT_INH::NOT.set(::blk::not_gate(INHIBITED::LATCH1.raw()));
}

}  // namespace app::EXT_DMD_ENBL
