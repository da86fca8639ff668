// Auxiliary controller enable and permissive (80 ms group). R160 values are the copies of the
// last R160 release, faster groups' values those of this frame's start.
//
// With enable commands in use the operator's enable pulse sets the latch and any of eighteen
// causes clears it (the clear wins in the same pass); without them the controller counts as
// enabled whenever it is configured in use. The permissive drops out after a short delay, so a
// breaker-open pulse that arrives just after it fell still raises its alarm.
#include <array>

#include "appgen/sheets/AUX_ACTIVE.h"
#include "appgen/sheets/AUX_CTRL.h"
#include "appgen/sheets/AUX_ENBL.h"
#include "appgen/sheets/IFACE_IN_AUX.h"
#include "appgen/sheets/IFACE_OUT_AUX.h"
#include "appgen/sheets/RMT_AUX_EN.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::AUX_ENBL {

namespace {
}  // namespace

// Early in the pass: the announcement that the latch set in the previous pass.
void auxenbl_pulse() {
    namespace r = rd::R80;
    if (r::IFACE_IN_AUX::AUX_CTRL_EN::B_NAME.is1()) {
        const ::blk::ActionBlock& b = PLS_ENABL::blk;
        const std::array<int32_t, 1> no_rst{0};
        ::blk::action(b, blk::Q_P, ZENABLED::ZMINUS1_B.raw(), no_rst, 0.0f, ::blk::DT_R80);
    }
    app::IFACE_OUT_AUX::PLS_ENABL::B_NAME.set(PLS_ENABL::B_ACTION.get());
}

void auxenbl_logic() {
    namespace r = rd::R80;
    namespace act = app::AUX_ACTIVE;
    namespace in = app::IFACE_IN_AUX;
    const int32_t ctrl_en = r::IFACE_IN_AUX::AUX_CTRL_EN::B_NAME.raw();
    const int32_t use_aux = r::IFACE_IN_AUX::USE_AUX::B_NAME.raw();
    const int32_t pv_flt = r::IFACE_IN_AUX::AUX_PV_FLT::B_NAME.raw();
    const int32_t not_used = r::IFACE_OUT_AUX::NOT_USED::B_NAME.raw();
    const int32_t n_fld = r::AUX_ACTIVE::AUX_N_FLD::NOT.raw();

    act::AUX_NOT::NOT.set(::blk::not_gate(r::AUX_ACTIVE::USE_AUX::AND.raw()));
    in::MOD_AUX_DIS::B_NAME.set(r::MOD_BW::BW_CMD::SEL_32.get());
    in::STEP_NSD::B_NAME.set(r::SPDC::Z01_STEP::SFC_STEP.get());
    in::EM_MIN::B_NAME.set(r::SPDC::EMERG_MIN::OR.get());
    app::RMT_AUX_EN::NAND_OPD::NAND.set(
        ::blk::nand_gate({r::AUX_ACTIVE::GEN_DIS::B_SW.raw(), r::AUX_ACTIVE::TIE_DIS::B_SW.raw()}));

    OR_DISABLE::OR.set(::blk::or_gate({
        r::AUX_ENBL::BI_OFF::B_ACTION.raw(),
        r::IFACE_IN_AUX::RMT_SPD_PLS_ENABL::B_NAME.raw(),
        r::IFACE_IN_AUX::CASC_PLS_ENABL::B_NAME.raw(),
        r::RMT_AUX_EN::AUX_DIS::AND.raw(),
        r::IFACE_IN_AUX::SD_PULSE::B_NAME.raw(),
        pv_flt,
        in::MOD_AUX_DIS::B_NAME.raw(),
        OR_DISABLE::IN_8.raw(),
        r::IFACE_IN_AUX::AUX_DIS::B_NAME.raw(),
        not_used,
        r::AUX_ENBL::NO_AUX_CTR::NOT.raw(),
        r::IFACE_IN_AUX::IN_CRIT::B_NAME.raw(),
        in::STEP_NSD::B_NAME.raw(),
        r::LOAD_REJECT::FORCE::LATCH_R.raw(),
        in::EM_MIN::B_NAME.raw(),
        app::RMT_AUX_EN::NAND_OPD::NAND.raw(),
        r::IFACE_IN_AUX::MAN_ENABLED::B_NAME.raw(),
        r::IFACE_OUT_RATIO::S_CRLT_DIS::B_NAME.raw(),
    }));
    if (ctrl_en == 1) ::blk::reset_latch(ENABLED::LATCH_R.addr(), r::AUX_ENBL::PLS_ON::B_ACTION.raw(), OR_DISABLE::OR.raw());
    AUX_EN::B_SW.set(::blk::select2(ctrl_en, ENABLED::LATCH_R.raw(), use_aux));

    act::AUX_PERM::AND.set(::blk::and_gate({use_aux, AUX_EN::B_SW.raw(), n_fld}));
    ::blk::delay_timer(act::AUX_PERM_DELAY::blk, act::AUX_PERM::AND.raw(), act::AUX_PERM_DELAY::DLY_TIME.get(),
                       act::AUX_PERM_DELAY::NEG_DTIME.get(), ::blk::DT_R80);
    act::DSBL_ENTER::AND.set(::blk::and_gate({ctrl_en, act::AUX_NOT::NOT.raw()}));
    act::GEN_OPN_AL::AND.set(::blk::and_gate({act::AUX_PERM_DELAY::DELAY.raw(), r::IFACE_IN_AUX::GEN_OP_PLS::B_NAME.raw(),
                                              r::AUX_ACTIVE::GENRTR_DIS::AND.raw()}));
    FREQ_CTRL::AND.set(::blk::and_gate({ctrl_en, r::IFACE_IN_AUX::ISOCH::B_NAME.raw()}));
    CTLR_SD::AND.set(::blk::and_gate({ctrl_en, in::STEP_NSD::B_NAME.raw()}));

    const ::blk::FirstOutLatchBlock& ih = INHIBITED::blk;
    const std::array<int32_t, 6> causes{not_used, r::IFACE_IN_AUX::ANY_SD::B_NAME.raw(), pv_flt, FREQ_CTRL::AND.raw(),
                                        r::IFACE_IN_AUX::INITIAL_LOAD_STEP::B_NAME.raw(), CTLR_SD::AND.raw()};
    ::blk::first_out_latch(ih, causes, INHIBITED::RST.raw());
    app::IFACE_OUT_AUX::INHIBITED::B_NAME.set(INHIBITED::LATCH1.get());
    act::N_INHIB::NOT.set(::blk::not_gate(INHIBITED::LATCH1.raw()));
    act::TIE_OPN_AL::AND.set(::blk::and_gate({act::AUX_PERM_DELAY::DELAY.raw(), r::IFACE_IN_AUX::TIE_OP_PLS::B_NAME.raw(),
                                              r::AUX_ACTIVE::UTIL_DIS::AND.raw()}));

    namespace ctl = app::AUX_CTRL;
    ::blk::delay_timer(ctl::NFLD_DLY::blk, n_fld, ctl::NFLD_DLY::DLY_TIME.get(), ctl::NFLD_DLY::NEG_DTIME.get(), ::blk::DT_R80);
}

}  // namespace app::AUX_ENBL
