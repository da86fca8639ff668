// Configuration copies of the auxiliary and cascade controllers, the generator-application
// flags, the idle/rated requests and the synchroniser input fault selection.
#include <array>
#include <cstdint>

#include "appgen/sheets/AUX_CTRL.h"
#include "appgen/sheets/CHASSIS.h"
#include "appgen/sheets/CNFG_AUX.h"
#include "appgen/sheets/CNFG_CASC.h"
#include "appgen/sheets/CNFG_AI.h"
#include "appgen/sheets/CNFG_CHECK.h"
#include "appgen/sheets/CNFG_OPERATE.h"
#include "appgen/sheets/C_OPERATE.h"
#include "appgen/sheets/IDLE_RATE.h"
#include "appgen/sheets/IFACE_IN_AUX.h"
#include "appgen/sheets/SYNC.h"
#include "appgen/sheets/SYNC_SEL.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"

namespace app {

namespace CHASSIS {
// The slot-5 module counts as in use while its first channel is enabled.
void cfgcopy_use_mod05() { USE_MOD05::B_NAME.set(app::CNFG_AI::AI_13.CH_ENABL.B_NAME.get()); }
}  // namespace CHASSIS

namespace CNFG_AUX {
// The order of the steps matters: the range entries are refreshed first, then copied to MAX_SP and
// MIN_SP, and the hold limits read those two last, so a newly taken range goes through in one
// call.
void cfgcopy_aux() {
    namespace r = rd::R160;
    const bool gen = r::CNFG_OPERATE::CONFIG_B::LIST_1.get();
    // One setting feeds three sheets, so the copies cannot disagree; cfgcopy_sync_genset passes on
    // the CNFG_CHECK one.
    app::CNFG_OPERATE::USE_GEN::B_NAME.set(gen);
    app::CNFG_CHECK::GEN_SET::B_NAME.set(gen);
    app::IFACE_IN_AUX::GEN_SET::B_NAME.set(gen);
    TIE_OPEN_AUX_DIS::B_NAME.set(CONFIG_B::LIST_5.get());
    INV::B_NAME.set(CONFIG_B::LIST_3.get());
    app::IFACE_IN_AUX::INVERT_AUX::B_NAME.set(CONFIG_B::LIST_3.get());
    USE_AUX::B_NAME.set(CONFIG_B::LIST_1.get());
    // The setpoint range changes only at a configuration lock or a restart.
    if (r::MASTER::IO_LOCK_OR_PWR::B_NAME.get()) {
        // Outside this condition the three entries keep their last values, so an edit to an input
        // has no effect until the next lock or restart.
        CONFIG_A::LIST_1.set(CONFIG_A::IN_1.get());
        CONFIG_A::LIST_2.set(CONFIG_A::IN_2.get());
        CONFIG_A::LIST_3.set(CONFIG_A::IN_3.get());
    }
    // Entry 2 is the upper limit and entry 1 the lower; swapping them would turn the range upside
    // down.
    MAX_SP::A_NAME.set(CONFIG_A::LIST_2.get());
    app::IFACE_IN_AUX::MAX_AUX_SETPT::A_NAME.set(CONFIG_A::LIST_2.get());
    MIN_SP::A_NAME.set(CONFIG_A::LIST_1.get());
    app::IFACE_IN_AUX::MIN_AUX_SETPT::A_NAME.set(CONFIG_A::LIST_1.get());
    // While the I/O is locked the setpoint is held by no limit.
    namespace ac = app::AUX_CTRL;
    const bool locked = r::MASTER::IO_LOCK::B_NAME.get();
    // auxslow_settings writes these same two outputs by the same rule, with plus and minus 1.0e38
    // as its open values, so a change to the rule belongs in both places.
    ac::MAX_AUX_HOLD::A_SW.set(locked ? ac::MAX_AUX_HOLD::NO.get() : MAX_SP::A_NAME.get());
    ac::MIN_AUX_HOLD::A_SW.set(locked ? ac::MIN_AUX_HOLD::NO.get() : MIN_SP::A_NAME.get());
}

void cfgcopy_aux_rates() {
    RMT_MAX_RATE::A_NAME.set(RMT_MAX_RATE::IN.get());
    // Entry 3 is refreshed only together with the range in cfgcopy_aux, whereas the rate above
    // follows its input on every call.
    SP_INI::A_NAME.set(CONFIG_A::LIST_3.get());
}
}  // namespace CNFG_AUX

namespace CNFG_CASC {
void cfgcopy_casc() {
    namespace r = rd::R160;
    // The inversion flag is entry 2 here but entry 3 for the auxiliary controller, and these
    // copies do not wait for a lock.
    INV::B_NAME.set(r::CNFG_CASC::CONFIG_B::LIST_2.get());
    MAX_SP::A_NAME.set(r::CNFG_CASC::CONFIG_A::LIST_2.get());
    MIN_SP::A_NAME.set(r::CNFG_CASC::CONFIG_A::LIST_1.get());
    USE_SP_TRACK::B_NAME.set(r::CNFG_CASC::CONFIG_B::LIST_3.get());
    app::C_OPERATE::C4::B_NAME.set(app::C_OPERATE::C4::IN.get());
}
}  // namespace CNFG_CASC

namespace SYNC {
void cfgcopy_sync_genset() { GENSET::B_NAME.set(rd::R160::CNFG_CHECK::GEN_SET::B_NAME.get()); }
}  // namespace SYNC

namespace SYNC_SEL {
void cfgcopy_sync_flt() {
    namespace r = rd::R80;
    // Only the fault of the input in use is passed on; a fault of the other one is ignored.
    FLT_SEL::B_SW.set(r::CNFG_CHECK::USE_SYNC::B_NAME.get() ? r::AI_MUX::SYNC_PV_FLT::B_NAME.get()
                                                            : r::AI_MUX::SYNCLS_PV_FLT::B_NAME.get());
}
}  // namespace SYNC_SEL

namespace IDLE_RATE {
namespace {
// One-pass pulse on a rising input (action qualifier 5), reset by `rst`.
void pulse(const blk::ActionBlock& b, int32_t in, int32_t rst) {
    const std::array<int32_t, 1> r{rst};
    blk::action(b, blk::Q_P, in, r, 0.0f, ::blk::DT_R80);
}
}  // namespace

// Closing the contact asks for enable and opening it asks for disable, each as an edge; while
// remote is on, both contact pulses are held reset.
void cfgcopy_idle_rated() {
    namespace r = rd::R80;
    const int32_t remote = r::REMOTE::REMOTE::B_NAME.get();
    CONTACT::B_NAME.set(r::BI_MUX::IDLE_RATED_CONT::B_NAME.get());
    pulse(BI_ON::blk, CONTACT::B_NAME.get(), remote);
    OR_ENABLE::OR.set(blk::or_gate({BI_ON::B_ACTION.get(), r::MOD_BW::BW_CMD::SEL_11.get(), OR_ENABLE::IN_3.get(),
                                    r::IFACE_IN_START::IR_EN::B_NAME.get()}));
    // Enable sources that overlap give one pulse: if the contact pulse comes in pass 1 and SEL_11
    // is on in passes 1 to 3, PLS_ON fires in pass 1 only.
    pulse(PLS_ON::blk, OR_ENABLE::OR.get(), 0);
    CI_NOT::NOT.set(blk::not_gate(CONTACT::B_NAME.get()));
    pulse(BI_OFF::blk, CI_NOT::NOT.get(), remote);
    // Unlike enable, this result is not cut to a pulse, so a lasting source such as NOT_USED keeps
    // the disable request on.
    OR_DISABLE::OR.set(blk::or_gate({BI_OFF::B_ACTION.get(), r::SHUTDOWNS::SD_ONESHOT::ONE_SHOT.get(),
                                     r::MOD_BW::BW_CMD::SEL_12.get(), OR_DISABLE::IN_4.get(),
                                     r::IFACE_IN_START::IR_DIS::B_NAME.get(), r::SPDC::MV_REF::OR.get(),
                                     r::IDLE_RATE::NOT_USED::NOT.get(), r::GOTO_MIN::PERMUSED::AND.get(),
                                     r::SPDC::Z01_STEP::SFC_STEP.get(), r::CRIT_SPD::FRC_TOMIN::B_ACTION.get()}));
}
}  // namespace IDLE_RATE

}  // namespace app
