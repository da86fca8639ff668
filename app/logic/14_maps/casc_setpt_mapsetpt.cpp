// Cascade setpoint in the first 80 ms chunk: raise and lower from contacts, Modbus and the
// operator display, the step test, the six-target setpoint ramp, and the remote cascade enable.
#include <initializer_list>
#include <span>

#include "app/logic/10_steam/setpt_family.h"
#include "appgen/sheets/AO_MUX.h"
#include "appgen/sheets/CASC_RATE.h"
#include "appgen/sheets/CASC_R_L.h"
#include "appgen/sheets/CASC_SETPT.h"
#include "appgen/sheets/IFACE_IN_CASC.h"
#include "appgen/sheets/IFACE_OUT_CASC.h"
#include "appgen/sheets/RMT_CAS.h"
#include "appgen/sheets/RMT_CAS_EN.h"
#include "appgen/sheets/RMT_ENBL.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::casc_mapsetpt {
namespace {
// One pass of an action block with its diagram's qualifier.
void act(const blk::ActionBlock& b, int32_t q, int32_t in, std::initializer_list<int32_t> rst) {
    // The span only views the caller's initializer list, whose storage ends with the call
    // statement, so the reset words are good for this pass alone. The 0.0f is fixed because the P
    // and S qualifiers used with this helper need no duration.
    blk::action(b, q, in, std::span<const int32_t>(rst.begin(), rst.size()), 0.0f, ::blk::DT_R80);
}
}  // namespace
}  // namespace app::casc_mapsetpt

namespace app::CASC_R_L {

namespace {
namespace r = ::app::rd::R80;
using ::app::casc_mapsetpt::act;

// Ties the shared step-test routine to this sheet's words. Two of the results go on to
// casc_setpoint_ramp: ENA_STEP_ONE_SHOT asks for the step target and the instant rate, and
// STEP_SP_LMT::A_LIMITER is that target.
const setpt::StepTest kCascStep{
    {GO_STEP_SP::OUT_1, GO_STEP_SP::OUT_2, GO_STEP_SP::OUT_3},
    {GO_STEP_SP::IN_1, GO_STEP_SP::IN_2, GO_STEP_SP::IN_3},
    {GO_STEP_SP::st::TMR[0], GO_STEP_SP::st::TMR[1], GO_STEP_SP::st::TMR[2]},
    &IFENA_STEPTEST::blk, IFENA_STEPTEST::B_ACTION, IFENA_STEPTEST::ACT_Q,
    ::app::CASC_SETPT::ENA_STEP::AND, &::app::CASC_SETPT::ENA_STEP_ONE_SHOT::blk,
    ::app::CASC_SETPT::ENA_STEP_ONE_SHOT::ONE_SHOT, &SP_STEP::blk, SP_STEP::SAMP_TUNE, ADD_STEP::ADD,
    STEP_SP_LMT::A_LIMITER};
}  // namespace

// Works through the lower contact first, then the raise contact, because arming raise needs the
// lower pulse and RAZ_CMD needs the state of both. The results, PERM_LOWE and PERM_RAISE, are read
// by casc_step_test and casc_setpoint_ramp, which therefore have to run later in the pass to act
// on fresh commands.
void casc_raise_lower() {
    // The contact chains and their stored directions hold while cascade is not configured.
    const bool gate = r::CASC_ENBL::CASC_CF::B_NAME.is1();
    // This selects where bool_route sends the contact commands further down. Only the NO outputs
    // go on to LOWER and RAISE, so a command routed to NC moves nothing here.
    RSELWR_SEL::OR.set(r::IFACE_IN_CASC::CASC_R_L_ONLY::B_NAME.get() || r::SPDC::B02_STEP::SFC_STEP.get());
    if (gate) {
        blk::delay_timer(DI_LWR_DLY::blk, r::BI_MUX::CASC_LWR_CONT::B_NAME.raw(), DI_LWR_DLY::DLY_TIME.get(),
                         DI_LWR_DLY::NEG_DTIME.get(), ::blk::DT_R80);
        act(PLS_L::blk, blk::Q_P, DI_LWR_DLY::DELAY.raw(), {});
    }
    // Stays outside the gate: with cascade not configured it simply follows the held delay output.
    NOT_LWR::NOT.set(!DI_LWR_DLY::DELAY.get());
    if (gate) {
        blk::delay_timer(DI_RSE_DLY::blk, r::BI_MUX::CASC_RAISE_CONT::B_NAME.raw(), DI_RSE_DLY::DLY_TIME.get(),
                         DI_RSE_DLY::NEG_DTIME.get(), ::blk::DT_R80);
        act(PLS_R::blk, blk::Q_P, DI_RSE_DLY::DELAY.raw(), {});
    }
    // A raise press while lower is not held disarms the lower direction.
    RAZ_CMD::AND.set(NOT_LWR::NOT.get() && PLS_R::B_ACTION.get());
    const bool sel_cont = r::RMT_LOCAL::SEL_CONT::B_SW.get();
    // While the B03 step is active, NOR_REM goes false and blocks raise and lower from every
    // source, Modbus and the display included, not just the contacts.
    const bool permissive = !r::SPDC::B03_STEP::SFC_STEP.get();
    const int32_t op_lwr = ::app::IFACE_IN_CASC::CASC_LWR::B_NAME.raw();
    const int32_t op_rse = ::app::IFACE_IN_CASC::CASC_RSE::B_NAME.raw();
    const int32_t pwr_up = r::RESET::PWR_UP_RST::ONE_SHOT.raw();

    // A lower press arms this direction, and it stays armed after the pulse. A Modbus or display
    // lower command disarms it again, so a contact still held then does nothing until it is
    // released and pressed anew.
    if (gate)
        act(ENAB_LOWER::blk, blk::Q_S, PLS_L::B_ACTION.raw(),
            {r::MOD_BW::BW_CMD::SEL_25.raw(), ENAB_LOWER::RST_2.raw(), op_lwr, RAZ_CMD::AND.raw()});
    // The contact must be held, armed and selected by SEL_CONT. Arming alone never moves the
    // setpoint, and releasing the contact ends the command as soon as the delay output drops.
    RMT_LCL_L::AND.set(sel_cont && DI_LWR_DLY::DELAY.get() && ENAB_LOWER::B_ACTION.get());
    blk::bool_route(LWR_SP::NO.addr(), LWR_SP::NC.addr(), RSELWR_SEL::OR.raw(), RMT_LCL_L::AND.raw());
    // The power-up one-shot counts as a lower command; RAISE has no such input. The same one-shot
    // sets INST_RATE in casc_setpoint_ramp, so at start the lower request comes together with the
    // instant rate.
    LOWER::OR.set(op_lwr != 0 || r::MOD_BW::BW_CMD::SEL_25.get() || LOWER::IN_3.get() || pwr_up != 0 ||
                  LWR_SP::NO.get());
    NOR_REM::NOR.set(permissive);
    PERM_LOWE::AND.set(LOWER::OR.get() && NOR_REM::NOR.get());

    // Any lower pulse disarms raise, whereas a raise pulse disarms lower only if lower is not
    // held. This must follow the PLS_L update, or the disarm would come a pass late.
    if (gate)
        act(ENAB_RAISE::blk, blk::Q_S, PLS_R::B_ACTION.raw(),
            {r::MOD_BW::BW_CMD::SEL_26.raw(), ENAB_RAISE::RST_2.raw(), op_rse, PLS_L::B_ACTION.raw()});
    RMT_LCL_R::AND.set(DI_RSE_DLY::DELAY.get() && sel_cont && ENAB_RAISE::B_ACTION.get());
    blk::bool_route(RSE_SP::NO.addr(), RSE_SP::NC.addr(), RSELWR_SEL::OR.raw(), RMT_LCL_R::AND.raw());
    RAISE::OR.set(RSE_SP::NO.get() || r::MOD_BW::BW_CMD::SEL_26.get() || RAISE::IN_3.get() || op_rse != 0);
    PERM_RAISE::AND.set(RAISE::OR.get() && NOR_REM::NOR.get());
}

void casc_step_test() {
    // Manual raise or lower from any source reaches the step test through this one word, along
    // with the power-up pulse.
    RSE_OR_LWR::OR.set(PERM_LOWE::AND.get() || r::RESET::PWR_UP_RST::ONE_SHOT.get() || PERM_RAISE::AND.get());
    setpt::step_test(kCascStep, {GO_STEP_SP::OUT_3.raw(), RSE_OR_LWR::OR.raw(), r::CASC_R_L::NOT_CASC_CTRL::NOT.raw()},
                     r::CASC_R_L::INV_LMT::MULTIPLY.get(), r::CASC_R_L::STEP_LIMIT::MULTIPLY.get(),
                     r::CASC_SETPT::SETPT_Z::ZMINUS1.get(), r::CASC_SETPT::MIN_SETPT::A_NAME.get(),
                     r::CASC_SETPT::MAX_SETPT::A_NAME.get());
}

}  // namespace app::CASC_R_L

namespace app::CASC_SETPT {

void casc_setpoint_ramp() {
    namespace r = ::app::rd::R80;
    namespace rl = ::app::CASC_R_L;
    namespace rt = ::app::CASC_RATE;
    INST_RATE::OR.set(r::RESET::PWR_UP_RST::ONE_SHOT.get() || ENA_STEP_ONE_SHOT::ONE_SHOT.get());
    rt::N_CASC_EN::NOT.set(!r::IFACE_OUT_SPEED::CASCADE_ENABLED::B_NAME.get());
    rt::EN_TRACK::AND.set(rt::N_CASC_EN::NOT.get() && r::CNFG_CASC::USE_SP_TRACK::B_NAME.get());
    // Read once, so that the choice of target and the choice of rate agree on remote within a
    // pass. The word is written by rmt_cas_enable.
    const int32_t remote = ::app::IFACE_OUT_CASC::REM_CAS_SEL::B_NAME.raw();
    // Six selecting flags, then six values in the same order: the lower flag belongs to
    // CASC_MIN_S, the raise flag to MAX_SETPT. Reordering one half without the other would send
    // the setpoint to the wrong target.
    const setpt::RampTargets t{r::CASC_SETPT::TRACK_MODE::OR.raw(),
                               remote,
                               r::CASC_SETPT::ENTRD_SP::OR.raw(),
                               rl::PERM_LOWE::AND.raw(),
                               rl::PERM_RAISE::AND.raw(),
                               ENA_STEP_ONE_SHOT::ONE_SHOT.raw(),
                               r::CASC_SETPT::DROOP_LMT::A_LIMITER.get(),
                               ::app::RMT_CAS::RMT_CASC_D::A_DEADBAND.get(),
                               r::CASC_ENTRD::ENTRD_MUX::A_MUX_HSS.get(),
                               r::CASC_SETPT::CASC_MIN_S::A_SW.get(),
                               r::CASC_SETPT::MAX_SETPT::A_NAME.get(),
                               rl::STEP_SP_LMT::A_LIMITER.get()};
    // Here flags and values are offset by one. INST_RATE, the first flag, has no rate value, and
    // CASC_RATE, the last value, has no flag. EN_TRACK thus goes with TRACK_RATE, and FAST with
    // FST_RATE.
    const setpt::RampRates rates{INST_RATE::OR.raw(),
                                 rt::EN_TRACK::AND.raw(),
                                 r::CASC_SETPT::ENTRD_SP::OR.raw(),
                                 ::app::RMT_CAS_EN::Z_LOOP::ZMINUS1_B.raw(),
                                 remote,
                                 r::CASC_SETPT::FAST::OR.raw(),
                                 r::CASC_RATE::TRACK_RATE::MULTIPLY.get(),
                                 r::CASC_RATE::ENTRD_RATE::SAMP_TUNE.get(),
                                 r::CASC_RATE::RT_N_MTCH::SAMP_TUNE.get(),
                                 r::IFACE_IN_CASC::RMT_RATE::A_NAME.get(),
                                 r::CASC_RATE::FST_RATE::SAMP_TUNE.get(),
                                 r::IFACE_IN_CASC::CASC_RATE::A_NAME.get()};
    setpt::setpoint_ramp(SETPT::blk, r::IFACE_IN_CASC::USE_CASC::B_NAME.is1(), t, rates);
    ::app::IFACE_OUT_CASC::CASC_SP::A_NAME.set(SETPT::RAMP.get());
    ::app::AO_MUX::CASC_SETPT::A_NAME.set(SETPT::RAMP.get());
}

}  // namespace app::CASC_SETPT

namespace app::RMT_CAS_EN {

void rmt_cas_enable() {
    namespace r = ::app::rd::R80;
    using ::app::casc_mapsetpt::act;
    namespace re = ::app::RMT_ENBL;
    // Not configured: the enable pulse and the latch keep their values.
    const bool configured = r::RMT_CAS_EN::RCASC_CF::B_NAME.is1();
    // An edge sets the latch, not the level, so an enable request that is still standing after a
    // disable does not bring remote cascade back; it has to drop and rise again.
    if (configured) act(PLS_ON::blk, blk::Q_P, r::RMT_CAS_EN::OR_ENABLE::OR.raw(), {});
    // The rising edge of ZENABLED switches remote cascade off once. As only the edge counts,
    // remote cascade can be enabled again while ZENABLED stays set.
    act(re::PLS_ENABL::blk, blk::Q_P, re::ZENABLED::ZMINUS1_B.raw(), {});
    OR_DISABLE::OR.set(r::SHUTDOWNS::SD_ONESHOT::ONE_SHOT.get() || re::PLS_ENABL::B_ACTION.get() ||
                       r::RMT_CAS_EN::BI_OFF::B_ACTION.get() || r::IFACE_IN_CASC::CASC_PV_FLT::B_NAME.get() ||
                       r::IFACE_IN_CASC::RMT_CASC_FLT::B_NAME.get() || r::MOD_BW::BW_CMD::SEL_28.get() ||
                       r::IFACE_IN_CASC::RMT_CAS_DIS::B_NAME.get() || r::IFACE_IN_CASC::CASC_RMT_N::NOT.get() ||
                       r::CASC_ENBL::DIS_GEN::B_ACTION.get() || r::CASC_ENBL::DIS_TIE::B_ACTION.get() ||
                       OR_DISABLE::IN_11.get());
    if (configured) blk::reset_latch(ENABLED::LATCH_R.addr(), PLS_ON::B_ACTION.raw(), OR_DISABLE::OR.raw());
    // The latch alone does not select the remote setpoint: cascade must also be enabled and the
    // MATCHED output true. If either drops out, the selection falls but the latch stays, so the
    // selection returns by itself unless a disable input has reset the latch.
    REM_SEL::AND.set(ENABLED::LATCH_R.get() && r::IFACE_OUT_SPEED::CASCADE_ENABLED::B_NAME.get() &&
                     r::CASC_RATE::MATCHED::NOT.get());
    ::app::IFACE_OUT_CASC::REM_CAS_SEL::B_NAME.set(REM_SEL::AND.get());
}

}  // namespace app::RMT_CAS_EN
