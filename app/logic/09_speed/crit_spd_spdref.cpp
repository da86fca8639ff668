// Critical speed bands and the load-sharing setback (R40, before the speed reference ramp).
#include "appgen/sheets/CRIT_SPD.h"
#include "appgen/sheets/IFACE_OUT_SPEED.h"
#include "appgen/sheets/LOAD_SHARE.h"
#include "appgen/sheets/SPDC.h"
#include "appgen/sheets/SPD_REF.h"
#include "appgen/sheets/SPD_SETPT.h"
#include "appgen/sheets/SUNCH_SEL.h"
#include "appgen/sheets/SYNC_SEL.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app {
namespace {

namespace r40 = ::app::rd::R40;

blk::LagFilterBlock lag_block() {
    namespace ls = ::app::LOAD_SHARE;
    return ls::LAG::blk;
}

}  // namespace

namespace IFACE_OUT_SPEED {
// S: the speed setpoint of the previous R40 pass.
void spdref_z_setpoint() { Z_SETPOINT::A_NAME.set(r40::SPDC::Z_SETPOINT::ZMINUS1.get()); }
}  // namespace IFACE_OUT_SPEED

namespace CRIT_SPD {
// A band holds S when it is configured and S lies between its edges, both included; a
// comparison keeps its output when an operand is not a number.
void spdref_bands() {
    const float sp = IFACE_OUT_SPEED::Z_SETPOINT::A_NAME.get();
    struct Band {
        Bool hi_cmp, hi_eq, lo_cmp, lo_eq, flag;
        float low, high;
        bool configured;
    };
    const Band bands[] = {
        {HIGH_LIM_1::A_COMPARE, HIGH_LIM_1::A_EQUAL, LOW_LIM_1::A_COMPARE, LOW_LIM_1::A_EQUAL,
         CRIT_BAND1::AND, r40::IFACE_IN_START::SET_LOW1::A_NAME.get(),
         r40::IFACE_IN_START::SET_HIGH1::A_NAME.get(), r40::CNFG_CHECK::CRIT_BAND1::B_NAME.get()},
        {HIGH_LIM_2::A_COMPARE, HIGH_LIM_2::A_EQUAL, LOW_LIM_2::A_COMPARE, LOW_LIM_2::A_EQUAL,
         CRIT_BAND2::AND, r40::IFACE_IN_START::SET_LOW2::A_NAME.get(),
         r40::IFACE_IN_START::SET_HIGH2::A_NAME.get(), r40::CNFG_CHECK::CRIT_BAND2::AND.get()},
        {HIGH_LIM_3::A_COMPARE, HIGH_LIM_3::A_EQUAL, LOW_LIM_3::A_COMPARE, LOW_LIM_3::A_EQUAL,
         CRIT_BAND3::AND, r40::IFACE_IN_START::SET_LOW3::A_NAME.get(),
         r40::IFACE_IN_START::SET_HIGH3::A_NAME.get(), r40::CNFG_CHECK::CRIT_BAND3::AND.get()},
    };
    for (const Band& b : bands) {
        blk::real_compare(b.hi_cmp.addr(), b.hi_eq.addr(), b.high, sp, 0.0f);
        blk::real_compare(b.lo_cmp.addr(), b.lo_eq.addr(), sp, b.low, 0.0f);
        b.flag.set(b.hi_cmp.get() && b.configured && b.lo_cmp.get());
    }
    CRIT_BAND::OR.set(CRIT_BAND1::AND.get() || CRIT_BAND2::AND.get() || CRIT_BAND3::AND.get());
}
}  // namespace CRIT_SPD

namespace SPDC {
// Inside a band while halted in A02A the reference keeps its direction: up if it was moving
// up on the previous pass, otherwise down. Elsewhere only the operator commands move it.
void spdref_crit_force() {
    const bool forced = CRIT_SPD::CRIT_BAND::OR.get() && r40::SPDC::A02ASTEP::SFC_STEP.is1();
    NOT_UP::NOT.set(!r40::SPDC::Z_UP::ZMINUS1_B.get());
    L_CRIT_FRC::AND.set(forced && NOT_UP::NOT.get());
    ORFRC_LOW::OR.set(r40::SPDC::LOWER::B_NAME.get() || L_CRIT_FRC::AND.get());
    R_CRIT_FRC::AND.set(forced && !NOT_UP::NOT.get());
    ORFRC_RAIS::OR.set(r40::SPDC::RAISE::B_NAME.get() || R_CRIT_FRC::AND.get());
}
}  // namespace SPDC

namespace LOAD_SHARE {
void spdref_lag_init() { blk::lag_filter_tune(lag_block(), LAG::LAG_TAU.get(), ::blk::DT_R40); }

// The setback target: sampled speed less the (held, lagged, deadbanded) load-sharing bias or
// the forward-decoupling term, within the governor range.
void spdref_load_share() {
    const bool use_sync = r40::CNFG_CHECK::USE_SYNC::B_NAME.get();
    SYNC_SEL::FLT_HOLD::B_SW.set(use_sync ? r40::AI_MUX::SYNC_PV_FLT::B_NAME.get()
                                          : r40::AI_MUX::SYNCLS_PV_FLT::B_NAME.get());
    // A fault pulse of 0.16 s (four passes) that runs to its end even if the fault clears.
    blk::one_shot(SUNCH_SEL::SH_HDL::blk, *SYNC_SEL::FLT_HOLD::B_SW.addr(),
                  0.16f, 0, ::blk::DT_R40);

    const bool configured = r40::CNFG_CHECK::SYNC_LDSHR::OR.get();
    if (configured)
        BIAS_LIMIT::A_LIMITER.set(blk::limiter(r40::LOAD_SHARE::SCALING::MULTIPLY.get(),
                                               r40::LOAD_SHARE::LOW_LIMIT::SUBTRACT.get(),
                                               r40::LOAD_SHARE::HIGH_LIMIT::SUBTRACT.get()));
    // During the fault pulse: the bias of the last R160 pass, from before the fault.
    SW_HOLD::A_SW.set(SUNCH_SEL::SH_HDL::ONE_SHOT.get() ? r40::LOAD_SHARE::ZLSH::ZMINUS1.get()
                                                        : BIAS_LIMIT::A_LIMITER.get());
    LSHR_SW::A_SW.set(r40::LOAD_SHARE::LS_CTRL::AND.get() ? SW_HOLD::A_SW.get() : 0.0f);
    if (configured) {
        blk::lag_filter(lag_block(), LSHR_SW::A_SW.get(), ::blk::DT_R40);
        LD_SHR_DB::A_DEADBAND.set(blk::deadband(LD_SHR_DB::A_DEADBAND.get(), LAG::LAG.get(),
                                                r40::IFACE_IN_LOAD::LS_BIAS_DB::A_NAME.get()));
    }
    SPD_REF::CF_FW::A_SW.set(r40::IFACE_IN_LOAD::FWRD_CF::B_NAME.get()
                                 ? r40::FORWARD::LIM_DCPL::A_LIMITER.get()
                                 : LD_SHR_DB::A_DEADBAND.get());
    SPD_REF::SUB_DCP::SUBTRACT.set(r40::SPD_SETPT::SAMPL_SPD::A_SW.get() - SPD_REF::CF_FW::A_SW.get());
    if (!r40::SPD_REF::NO_HOLD::B_ACTION.get())
        SPD_SETPT::HOLD_FRE::OUT_1.set(SPD_REF::SUB_DCP::SUBTRACT.get());
    SPD_SETPT::ISOCH_LS_SETBCK_LIM::A_LIMITER.set(
        blk::limiter(SPD_SETPT::HOLD_FRE::OUT_1.get(), r40::IFACE_IN_SPEED::MIN_GOV::A_NAME.get(),
                     r40::IFACE_IN_SPEED::MAX_GOV::A_NAME.get()));
}
}  // namespace LOAD_SHARE
}  // namespace app
