// Extraction controller enable and permissives.
//
// The enable latch is set by a one-pass pulse on the rising edge of the enable request and
// cleared by any of its disable causes (the clear wins in the same pass); while the controller
// has no enable function of its own it counts as enabled whenever it is in use. The edge blocks
// are evaluated only while the enable function is in use: otherwise they keep their outputs and
// remembered inputs. The just-enabled pulse is taken from the latch of the previous pass, so the
// extraction demand, which it disables, sees it one R80 pass after the latch was set.
#include <array>
#include <cstdint>

#include "appgen/sheets/EXT_ACTIVE.h"
#include "appgen/sheets/EXT_ENBL.h"
#include "appgen/sheets/IFACE_IN_EXT.h"
#include "appgen/sheets/IFACE_IN_EXT_DMD.h"
#include "appgen/sheets/IFACE_OUT_EXT.h"
#include "appgen/sheets/RMT_EXT_EN.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::EXT_ENBL {

namespace {
// One-pass pulse on a rising input (action qualifier 5), reset by `rst`.
void pulse(const ::blk::ActionBlock& b, int32_t in, int32_t rst, float dt) {
    // The action block takes a list of resets, so the single one is wrapped in an array. Callers
    // with no reset source pass 0.
    const std::array<int32_t, 1> r{rst};
    ::blk::action(b, ::blk::Q_P, in, r, 0.0f, dt);
}
}  // namespace

// ---- R160 ----
void enable_ext_contact_on() {
    namespace r = rd::R160;
    // Returning here also freezes the edge memory, so a contact change made in the meantime is
    // judged against the old input once the function is in use again.
    if (!r::IFACE_IN_EXT::EXT_CTRL_EN::B_NAME.is1()) return;
    const int32_t remote = r::REMOTE::REMOTE::B_NAME.raw();
    // This pulse lasts one pass and OR_ENABLE reads it directly, so this method should run before
    // enable_ext_requests for the request to go out in the same pass.
    pulse(BI_ON::blk, r::IFACE_IN_EXT::EXT_ENBL_DI::B_NAME.raw(), remote, ::blk::DT_R160);
}

void enable_ext_requests() {
    namespace r = rd::R160;
    namespace in = app::IFACE_IN_EXT;
    const int32_t remote = r::REMOTE::REMOTE::B_NAME.raw();
    // Inverting the contact lets the same rising-edge block catch its opening: contact 1 to 0
    // makes CI_NOT 0 to 1, and BI_OFF pulses.
    CI_NOT::NOT.set(::blk::not_gate(r::IFACE_IN_EXT::EXT_ENBL_DI::B_NAME.raw()));
    if (r::IFACE_IN_EXT::EXT_CTRL_EN::B_NAME.is1()) {
        pulse(BI_OFF::blk, CI_NOT::NOT.raw(), remote, ::blk::DT_R160);
    }
    NO_CF::NOT.set(::blk::not_gate(r::BI_MUX::EXT_ADM_ENBL_USED::B_NAME.raw()));
    in::EXT_ENB::B_NAME.set(in::EXT_ENB::IN.get());
    // The requests are combined as levels and the edge is taken only later, in R80. A request held
    // at 1, such as EXT_ENB, therefore hides a new one from another source until it returns to 0.
    OR_ENABLE::OR.set(::blk::or_gate({BI_ON::B_ACTION.raw(), r::RMT_EXT_EN::EXT_EN::AND.raw(),
                                      r::IFACE_IN_EXT::MOD_EXT_ENBL::B_NAME.raw(), OR_ENABLE::IN_4.raw(),
                                      in::EXT_ENB::B_NAME.raw()}));
    // Without automatic enable on an extraction-only turbine the operator's requests are void.
    AUTO_ENBL_PLS::B_SW.set(r::CNFG_EXTRACT::NO_AUTO_ENBL::AND.get() ? AUTO_ENBL_PLS::NO.get() : OR_ENABLE::OR.get());
    NO_EXT::NOT.set(::blk::not_gate(r::IFACE_IN_EXT::USE_EXT::B_NAME.raw()));
    NO_EXT_CTR::NOT.set(::blk::not_gate(r::IFACE_IN_EXT::EXT_CTRL_EN::B_NAME.raw()));
    in::INITIAL_LOAD_STEP::B_NAME.set(r::LOAD::A01_STEP::SFC_STEP.get());
    // The load step inhibits only where GEN_OPEN_EXT_INH_AND, built in enable_ext_gates, is set;
    // on other configurations the step has no effect on the controller.
    INITIAL_LOAD_STEP::AND.set(
        ::blk::and_gate({in::INITIAL_LOAD_STEP::B_NAME.raw(), r::EXT_ACTIVE::GEN_OPEN_EXT_INH_AND::AND.raw()}));
}

// The saved service-tool command acts on its rising edge: its edge memory starts at the loaded
// value, so a command saved at 1 does not enable after a restart. The request chain up to the R80
// edge starts at that value too, as the first R80 passes read it through the R160 copy.
void enable_ext_edge_init() {
    // This must run after the tunables are loaded and before the first controller pass, because
    // each value below is overwritten or used by those passes.
    const int32_t saved = app::IFACE_IN_EXT::EXT_ENB::IN.raw();
    app::IFACE_IN_EXT::EXT_ENB::B_NAME.set(saved);
    OR_ENABLE::OR.set(saved);
    AUTO_ENBL_PLS::B_SW.set(saved);
    ENBL_OR::OR.set(saved);
    // With a saved 1, the first R80 pass sees input 1 and memory 1, hence no pulse. The command
    // has to go to 0 and back to 1 to enable.
    PLS_ON::st::M1.set(saved);
}

// ---- R80 ----
void enable_ext_latch() {
    namespace r = rd::R80;
    namespace in = app::IFACE_IN_EXT;
    // The flag is read once so that the edge, the latch and the final selection all agree within
    // the pass.
    const int32_t ctrl_en = r::IFACE_IN_EXT::EXT_CTRL_EN::B_NAME.raw();
    in::STEP_NSD::B_NAME.set(r::SPDC::Z01_STEP::SFC_STEP.get());
    // Four sources can enable: the limiter trigger, the operator's requests, the EXT_CTRL_EN
    // one-shot and the hand-back pulse from the extraction demand.
    ENBL_OR::OR.set(::blk::or_gate({r::EXT_ACTIVE::MAN_ENBL::AND.raw(), r::EXT_ENBL::AUTO_ENBL_PLS::B_SW.raw(),
                                    r::EXT_ENBL::EXT_CTRL_EN_OS::ONE_SHOT.raw(),
                                    r::EXT_DMD_ENBL::ENA_EXT_OS::ONE_SHOT.raw()}));
    if (ctrl_en == 1) {
        pulse(PLS_ON::blk, ENBL_OR::OR.raw(), 0, ::blk::DT_R80);
    }
    // On admission turbines the controlled stop disables, otherwise the normal-shutdown step.
    NSD_DISABLE::B_SW.set(r::IFACE_OUT_RATIO::ANY_ADM_TURB::B_NAME.get() ? r::CNTRL_STOP::ENABLED::LATCH_R.get()
                                                                         : in::STEP_NSD::B_NAME.get());
    // Both inputs must be 1 to stay enabled. With GEN_DIS at 1 and TIE_DIS at 0 the NAND gives 1
    // and the latch is cleared.
    app::RMT_EXT_EN::NAND_OPD::NAND.set(
        ::blk::nand_gate({r::EXT_ACTIVE::GEN_DIS::OR.raw(), r::EXT_ACTIVE::TIE_DIS::B_SW.raw()}));
    // Levels and short pulses are mixed here. A pulse, such as MAN_ENABLED from the demand's own
    // enabling, clears the latch once; a level, such as the process value fault, also blocks every
    // enable while it lasts.
    OR_DISABLE::OR.set(::blk::or_gate({
        r::RMT_EXT_EN::EXT_DIS::AND.raw(),
        r::IFACE_IN_EXT::SD_PULSE::B_NAME.raw(),
        r::IFACE_IN_EXT::EXT_ADM_PV_FLT::B_NAME.raw(),
        r::EXT_ENBL::NO_EXT_CTR::NOT.raw(),
        r::IFACE_OUT_EXT::NOT_USED::B_NAME.raw(),
        OR_DISABLE::IN_6.raw(),
        r::IFACE_IN_EXT::IN_CRIT::B_NAME.raw(),
        NSD_DISABLE::B_SW.raw(),
        app::RMT_EXT_EN::NAND_OPD::NAND.raw(),
        r::IFACE_IN_EXT::MAN_ENABLED::B_NAME.raw(),
        app::EXT_ACTIVE::SPD_FALL_DSBL_Z::ZMINUS1_B.raw(),
        r::RATIO_ENBL::SPD_CNTL_LOST_OS::ONE_SHOT.raw(),
        r::EXT_ENBL::LOAD_RJCT::AND.raw(),
        r::IFACE_OUT_RATIO::EXT_CTRL_DIS::B_NAME.raw(),
        r::EXT_ENBL::LMTR_AT_MAX::AND.raw(),
        r::EXT_ENBL::AUTO_DISBL_OR::OR.raw(),
        r::EXT_ENBL::LP_AUTO_ABORT::ONE_SHOT.raw(),
    }));
    // If PLS_ON and a disable cause are both 1, the latch ends at 0. In the next pass PLS_ON is
    // back at 0, so removing the cause does not enable the controller; a new request edge is
    // needed. With ctrl_en at 0 the latch keeps its state.
    if (ctrl_en == 1) ::blk::reset_latch(ENABLED::LATCH_R.addr(), PLS_ON::B_ACTION.raw(), OR_DISABLE::OR.raw());
    // With ctrl_en at 1 the latch decides; at 0 USE_EXT is passed through and the latch is
    // ignored.
    EXT_EN::B_SW.set(::blk::select2(ctrl_en, ENABLED::LATCH_R.raw(), r::IFACE_IN_EXT::USE_EXT::B_NAME.raw()));
    app::IFACE_OUT_EXT::EXT_ENABLED::B_NAME.set(EXT_EN::B_SW.get());
}

// An inhibit does not touch the enable latch; it acts through N_INHIB on USE_EXT. ONL_OR_GENC may
// read EXT_SPD_PERM_NOT directly, so enable_ext_permissive should run first in the pass.
void enable_ext_inhibit() {
    namespace r = rd::R80;
    // STEP_NSD was written by enable_ext_latch, so that method must come earlier too. Without an
    // enable function of its own the controller is not inhibited by this step.
    CTLR_SD::AND.set(
        ::blk::and_gate({app::IFACE_IN_EXT::STEP_NSD::B_NAME.raw(), r::IFACE_IN_EXT::EXT_CTRL_EN::B_NAME.raw()}));
    NO_GBRKR::NOT.set(::blk::not_gate(r::EXT_ACTIVE::GEN_BRK_NOT_INH::OR.raw()));
    // A generator set is judged by its breaker condition, any other application by speed. Both
    // choices are 1 when the condition is not met, which is the sense the cause list needs.
    ONL_OR_GENC::B_SW.set(r::IFACE_IN_EXT::GEN_SET::B_NAME.get() ? NO_GBRKR::NOT.get()
                                                                : app::EXT_ACTIVE::EXT_SPD_PERM_NOT::NOT.get());
    // The position in this list identifies a cause in the first-out record, so inserting or
    // reordering entries changes what the record means.
    const std::array<int32_t, 7> causes{r::IFACE_OUT_EXT::NOT_USED::B_NAME.raw(),
                                        r::IFACE_IN_EXT::ANY_SD::B_NAME.raw(),
                                        r::IFACE_IN_EXT::EXT_ADM_PV_FLT::B_NAME.raw(),
                                        r::EXT_ENBL::INITIAL_LOAD_STEP::AND.raw(),
                                        CTLR_SD::AND.raw(),
                                        ONL_OR_GENC::B_SW.raw(),
                                        INHIBITED::IN_7.raw()};
    ::blk::first_out_latch(INHIBITED::blk, causes, INHIBITED::RST.raw());
    app::IFACE_OUT_EXT::INHIBITED::B_NAME.set(INHIBITED::LATCH1.get());
}

void enable_ext_pulse() {
    namespace r = rd::R80;
    if (r::IFACE_IN_EXT::EXT_CTRL_EN::B_NAME.is1()) pulse(PLS_ENABL::blk, ZENABLED::ZMINUS1_B.raw(), 0, ::blk::DT_R80);
    app::IFACE_OUT_EXT::PLS_ENABL::B_NAME.set(PLS_ENABL::B_ACTION.get());
    // Despite the tag's name, the demand receives the one-pass pulse here and not the enabled
    // state.
    app::IFACE_IN_EXT_DMD::EXT_ENABLED::B_NAME.set(PLS_ENABL::B_ACTION.get());
}

}  // namespace app::EXT_ENBL

namespace app::EXT_ACTIVE {

// ---- R40 ----
void enable_ext_pv() {
    app::IFACE_IN_EXT::EXT_ADM_PV_FLT::B_NAME.set(rd::R40::AI_REDFUNCT::EXTADM_ALLFLT::B_NAME.get());
    // This inverse gates the permissive, the manual enable and the final R10 output, so a fault
    // stops the controller by several routes.
    EXT_N_FLD::NOT.set(::blk::not_gate(app::IFACE_IN_EXT::EXT_ADM_PV_FLT::B_NAME.raw()));
}

// ---- R160 ----
void enable_ext_gates() {
    namespace r = rd::R160;
    namespace in = app::IFACE_IN_EXT;
    in::GEN_OPEN_EXT_DIS::B_NAME.set(r::CNFG_EXTRACT::GEN_OPEN_EXT_DIS::B_NAME.get());
    in::GEN_SET::B_NAME.set(r::CNFG_CHECK::GEN_SET::B_NAME.get());
    in::TIE_OPEN_EXT_DIS::B_NAME.set(r::CNFG_EXTRACT::TIE_OPEN_EXT_DIS::B_NAME.get());
    in::GEN_OPEN_EXT_INH::B_NAME.set(in::GEN_OPEN_EXT_INH::IN.get());
    // The three breaker options below apply only to generator sets: with gen at 0 all of them are
    // forced to 0, whatever is configured.
    const int32_t gen = in::GEN_SET::B_NAME.raw();
    GENRTR_DIS::AND.set(::blk::and_gate({in::GEN_OPEN_EXT_DIS::B_NAME.raw(), gen}));
    UTIL_DIS::AND.set(::blk::and_gate({in::TIE_OPEN_EXT_DIS::B_NAME.raw(), gen}));
    GEN_OPEN_EXT_INH_AND::AND.set(::blk::and_gate({in::GEN_OPEN_EXT_INH::B_NAME.raw(), gen}));
    GEN_OPEN_NOT_DIS::NOT.set(::blk::not_gate(GENRTR_DIS::AND.raw()));
    GEN_OPEN_NOT_INH::NOT.set(::blk::not_gate(GEN_OPEN_EXT_INH_AND::AND.raw()));
    // The result is 1 only when opening the generator breaker neither disables nor inhibits. With
    // the disable option at 1 and the inhibit option at 0 it is 0.
    NOT_INH::AND.set(::blk::and_gate({GEN_OPEN_NOT_DIS::NOT.raw(), GEN_OPEN_NOT_INH::NOT.raw()}));
    in::MIN_SPD_ENBL::A_NAME.set(in::MIN_SPD_ENBL::IN.get());
    const float min_gov = r::CNFG_SETPT::MIN_GOV::A_NAME.get();
    // The enabling speed can never lie below minimum governor: a setting of 3000 with a minimum
    // governor of 3500 gives 3500.
    MIN_SPD_LVL::A_MAX.set(::blk::max_of({in::MIN_SPD_ENBL::A_NAME.get(), min_gov}));
    // The factor 0.01 turns a percentage into a speed band for the SPD_GT_MIN comparison. For
    // example, 2 percent of 3500 is 70.
    PCT_OF_MINGOV::MULTIPLY.set(min_gov * (PCT_OF_MINGOV::IN_2.get() * 0.01f));
    NOT_LP_AUTO_OPEN::NOT.set(::blk::not_gate(r::LPLM::A02_STEP::SFC_STEP.raw()));
    MODBUS_EXT_INH::OR.set(::blk::or_gate({r::EXT_ACTIVE::N_INHIB::NOT.raw(), r::EXT_ACTIVE::SYSTEM_RDY::AND.raw()}));
    MODBUS_EXT_INH_NOT::NOT.set(::blk::not_gate(MODBUS_EXT_INH::OR.raw()));
}

// ---- R80 ----
void enable_ext_permissive() {
    namespace r = rd::R80;
    constexpr float dt = ::blk::DT_R80;
    DSBL_ENTER::AND.set(::blk::and_gate({r::EXT_ACTIVE::EXT_NOT::NOT.raw(), r::IFACE_IN_EXT::EXT_CTRL_EN::B_NAME.raw()}));
    // EXT_EN is taken straight from this pass, so enable_ext_latch has to run before this method
    // or the permissive lags by one pass.
    EXT_PERM::AND.set(::blk::and_gate({r::IFACE_IN_EXT::USE_EXT::B_NAME.raw(), app::EXT_ENBL::EXT_EN::B_SW.raw(),
                                       r::EXT_ACTIVE::EXT_N_FLD::NOT.raw()}));
    ::blk::delay_timer(EXT_PERM_DELAY::blk, EXT_PERM::AND.raw(), EXT_PERM_DELAY::DLY_TIME.get(),
                       EXT_PERM_DELAY::NEG_DTIME.get(), dt);
    // The same level is used for the actual speed and for the speed reference, so both are judged
    // against one limit.
    const float level = r::EXT_ACTIVE::MIN_SPD_LVL::A_MAX.get();
    ::blk::real_compare(SPD_GT_MIN::A_COMPARE.addr(), SPD_GT_MIN::A_EQUAL.addr(), r::IFACE_IN_EXT::SPEED::A_NAME.get(),
                        level, r::EXT_ACTIVE::PCT_OF_MINGOV::MULTIPLY.get());
    ::blk::delay_timer(LOW_SPD_DLY::blk, SPD_GT_MIN::A_COMPARE.raw(), LOW_SPD_DLY::DLY_TIME.get(),
                       LOW_SPD_DLY::NEG_DTIME.get(), dt);
    // This is 1 whenever the delayed speed condition is not met, including before the first
    // run-up. Its rise when speed is lost starts SPD_FALL_DSBL.
    EXT_SPD_PERM_NOT::NOT.set(::blk::not_gate(LOW_SPD_DLY::DELAY.raw()));
    ::blk::one_shot(SPD_FALL_DSBL::blk, EXT_SPD_PERM_NOT::NOT.raw(), SPD_FALL_DSBL::DLY_TIME.get(), 0, dt);
    // The speed-loss pulse counts only while the controller is enabled, so a loss of speed with it
    // disabled produces no disable.
    EXT_SPD_DSBL::AND.set(::blk::and_gate({SPD_FALL_DSBL::ONE_SHOT.raw(), app::EXT_ENBL::EXT_EN::B_SW.raw()}));
    // The alarm uses the delayed permissive instead of EXT_PERM itself, and needs the
    // configuration in which opening this breaker disables the controller.
    GEN_OPN_AL::AND.set(::blk::and_gate({EXT_PERM_DELAY::DELAY.raw(), r::IFACE_IN_EXT::GEN_OP_PLS::B_NAME.raw(),
                                         r::EXT_ACTIVE::GENRTR_DIS::AND.raw()}));
    app::IFACE_IN_EXT::STARTED::B_NAME.set(r::IFACE_OUT_START::UNIT_STARTED::B_NAME.get());
    LO_SPD_ENBL::AND.set(::blk::and_gate({app::IFACE_IN_EXT::STARTED::B_NAME.raw(), LOW_SPD_DLY::DELAY.raw()}));
    ::blk::set_latch(LO_SPD_LATCH::LATCH.addr(), LO_SPD_ENBL::AND.raw(), r::EXT_ACTIVE::EXT_NOT::NOT.raw());
    ::blk::real_compare(SPD_SP_GT_MIN::A_COMPARE.addr(), SPD_SP_GT_MIN::A_EQUAL.addr(),
                        r::IFACE_OUT_SPEED::SPEED_REF::A_NAME.get(), level, SPD_SP_GT_MIN::HYSTER.get());
    // The latch remembers that speed was once reached after the start, while the reference must be
    // above the level now. A dip in actual speed alone does not remove this permission; lowering
    // the reference does.
    LO_SPD_PERM::AND.set(::blk::and_gate({SPD_SP_GT_MIN::A_COMPARE.raw(), LO_SPD_LATCH::LATCH.raw()}));
    MIN_SPD_NOT_MET::NOT.set(::blk::not_gate(LO_SPD_PERM::AND.raw()));
}

// Kept apart from enable_ext_permissive because INHIBITED itself depends on the speed result from
// there. The order in a pass is permissive, inhibit, then these flags.
void enable_ext_inhibit_flags() {
    namespace r = rd::R80;
    N_INHIB::NOT.set(::blk::not_gate(app::EXT_ENBL::INHIBITED::LATCH1.raw()));
    TIE_OPN_AL::AND.set(::blk::and_gate({EXT_PERM_DELAY::DELAY.raw(), r::IFACE_IN_EXT::TIE_OP_PLS::B_NAME.raw(),
                                         r::EXT_ACTIVE::UTIL_DIS::AND.raw()}));
}

// ---- R10 ----
void enable_ext_active() {
    namespace r = rd::R10;
    // The enable and inhibit results arrive from the R80 group, but SYSTEM_RDY is read directly,
    // so its loss acts within the R10 pass.
    USE_EXT::AND.set(::blk::and_gate({r::EXT_ACTIVE::EXT_PERM::AND.raw(), r::EXT_ACTIVE::N_INHIB::NOT.raw(),
                                      SYSTEM_RDY::AND.raw()}));
    // A controller without its own enable function can have USE_EXT at 1 and still leave this at
    // 0.
    EXT_EN_CTL::AND.set(::blk::and_gate({r::IFACE_IN_EXT::EXT_CTRL_EN::B_NAME.raw(), USE_EXT::AND.raw()}));
    // The fault is already part of EXT_PERM, but that is updated only in R80. Testing the R40 flag
    // again drops the output without waiting for the slower permissive.
    EXT_EN_N_FLD::AND.set(::blk::and_gate({EXT_EN_CTL::AND.raw(), r::EXT_ACTIVE::EXT_N_FLD::NOT.raw()}));
    app::IFACE_OUT_EXT::EXT_EN_N_FLD::B_NAME.set(EXT_EN_N_FLD::AND.get());
    app::IFACE_IN_EXT_DMD::EXT_IN_CONTROL::B_NAME.set(EXT_EN_N_FLD::AND.get());
}

}  // namespace app::EXT_ACTIVE
