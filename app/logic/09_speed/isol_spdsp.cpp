// Isolated-controller setpoint ramp and process-value limiter, remote setpoint limiter and
// copies (R80); speed derivatives, fast/slow adjustment and name blocks (R160).
#include <array>
#include <cmath>

#include "appgen/sheets/AO_MUX.h"
#include "appgen/sheets/IFACE_OUT_AUX.h"
#include "appgen/sheets/IFACE_OUT_CASC.h"
#include "appgen/sheets/IFACE_OUT_ISOL.h"
#include "appgen/sheets/IFACE_OUT_SPEED.h"
#include "appgen/sheets/ISOL_CNTRL.h"
#include "appgen/sheets/ISOL_SP.h"
#include "appgen/sheets/RMT_SETPT.h"
#include "appgen/sheets/SIM.h"
#include "appgen/sheets/SIMULATE.h"
#include "appgen/sheets/SLOTS_A5_A6.h"
#include "appgen/sheets/SPDSIG1.h"
#include "appgen/sheets/SPDSIG3.h"
#include "appgen/sheets/SPD_CTRL.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app {
namespace {

// Prepares setpoints and limits at two paces. In R80 the process value is clamped, the isolated
// setpoint ramps towards the selected target, and the remote setpoints are published. In R160
// speed derivatives are filtered, flags are copied and the fast/slow factor is ramped. The limiter
// uses the flag left by the range comparison, and the ramp can track the limiter's output, so
// calling them in that order keeps all three on values of one pass.
constexpr float kJumpRate = 9.0e20f;   // initialisation and tracking take the target at once

// Real to whole number: truncation, saturating at the 32-bit limits; not a number gives 0.
int32_t to_int(float x) { return std::isnan(x) ? 0 : blk::real_to_int_sat(x); }

}  // namespace

namespace ISOL_CNTRL {
namespace r = ::app::rd::R80;

void spdsp_isol_range() {
    // A_COMPARE tells spdsp_isol_limit whether PV_MN lies above PV_MX.
    blk::real_compare(CPMNMX::A_COMPARE.addr(), CPMNMX::A_EQUAL.addr(), r::IFACE_IN_ISOL::PV_MN::A_NAME.get(),
                      r::IFACE_IN_ISOL::PV_MX::A_NAME.get(), 0.0f);
}

// The range ends in either order: NC is the lower, NO the upper.
void spdsp_isol_limit() {
    const float mn = r::IFACE_IN_ISOL::PV_MN::A_NAME.get();
    const float mx = r::IFACE_IN_ISOL::PV_MX::A_NAME.get();
    // With PV_MN 100 and PV_MX 20 the flag is 1, so NC becomes 20 and NO 100, and a PV of 150 is
    // limited to 100.
    const bool reversed = CPMNMX::A_COMPARE.get();
    REV_SW::NC.set(reversed ? mx : mn);
    REV_SW::NO.set(reversed ? mn : mx);
    LIM_PV::A_LIMITER.set(blk::limiter(r::IFACE_IN_ISOL::PV::A_NAME.get(), REV_SW::NC.get(), REV_SW::NO.get()));
}
}  // namespace ISOL_CNTRL

namespace ISOL_SP {
void spdsp_isol_ramp() {
    namespace r = ::app::rd::R80;
    namespace in = ::app::rd::R80::IFACE_IN_ISOL;
    // Initialisation and tracking share this flag, which picks the jump rate below.
    INSTRATE::OR.set(r::ISOL_SP::PID_INIT_P::B_ACTION.get() || r::ISOL_SP::PID_SP_TRK::AND.get());
    const blk::RampBlock& b = PID_SP::blk;
    // Unless ISO_USED is exactly 1 the ramp takes its skipped path. The two outputs after the
    // branch are still written, with whatever RAMP then holds.
    if (!in::ISO_USED::B_NAME.is1()) {
        blk::ramp_skipped(b);
    } else {
        // Selectors and targets pair by index: initialisation takes SP_INIT, tracking the limited
        // process value, forced lowering SP_MIN, the entry latch the entered value, forced raising
        // SP_MAX and remote RMT_SP. An entry added to one array needs its partner at the same
        // place in the other.
        const std::array<int32_t, 6> sel{r::ISOL_SP::PID_INIT_P::B_ACTION.raw(), r::ISOL_SP::PID_SP_TRK::AND.raw(),
                                         r::ISOL_RSE_LWR::FORC_DW_OR::OR.raw(),  r::ISOL_ENTERED::H_SER_LAT::LATCH_R.raw(),
                                         r::ISOL_RSE_LWR::FORC_UP_OR::OR.raw(),  r::ISOL_SP::REMOT_SP::B_ACTION.raw()};
        const std::array<float, 6> sp{in::SP_INIT::A_NAME.get(), ::app::ISOL_CNTRL::LIM_PV::A_LIMITER.get(),
                                      in::SP_MIN::A_NAME.get(),  r::ISOL_ENTERED::ENTRD_MUX::A_MUX_HSS.get(),
                                      in::SP_MAX::A_NAME.get(),  in::RMT_SP::A_NAME.get()};
        // Rates pair by index in the same way. PID_SPRT serves when neither selector is set.
        const std::array<int32_t, 2> rate_sel{INSTRATE::OR.raw(), r::ISOL_SP::REMOT_SP::B_ACTION.raw()};
        const std::array<float, 2> rate{kJumpRate, in::RMT_RATE::A_NAME.get()};
        blk::ramp(b, sel, sp, rate_sel, rate, in::PID_SPRT::A_SW.get(), ::blk::DT_R80);
    }
    ::app::IFACE_OUT_ISOL::SP::A_NAME.set(PID_SP::RAMP.get());
    ::app::AO_MUX::ISO_PID_SP::A_NAME.set(PID_SP::RAMP.get());
}
}  // namespace ISOL_SP

namespace RMT_SETPT {
// Just the speed setpoint is limited here. The REMOTE_AUX and RMT_CAS values are already limiter
// outputs and are passed on unchanged.
void spdsp_remote_setpoints() {
    namespace r = ::app::rd::R80;
    namespace ao = ::app::AO_MUX;
    A_LIMITER::A_LIMITER.set(blk::limiter(r::IFACE_IN_SPEED::RMTSPD_SP::A_NAME.get(),
                                          r::RMT_SETPT::MIN_SPD::SAMP_TUNE.get(), r::RMT_SETPT::MAX_SPD::SAMP_TUNE.get()));
    ::app::IFACE_OUT_SPEED::RMT_SPD_INPUT::A_NAME.set(A_LIMITER::A_LIMITER.get());
    ao::RMT_SPD_SP::A_NAME.set(A_LIMITER::A_LIMITER.get());
    ::app::IFACE_OUT_AUX::REMOTE_AUX_SP::A_NAME.set(r::REMOTE_AUX::REMOTE::A_LIMITER.get());
    ao::RMT_AUX::A_NAME.set(r::REMOTE_AUX::REMOTE::A_LIMITER.get());
    ::app::IFACE_OUT_CASC::REMOTE_CAS_SP::A_NAME.set(r::RMT_CAS::REMOTE::A_LIMITER.get());
    ao::RMT_CASC::A_NAME.set(r::RMT_CAS::REMOTE::A_LIMITER.get());
}
}  // namespace RMT_SETPT

namespace SPDSIG1 {
void spdsp_deriv_init() {
    // One index walks both tables, so kDerivTau must follow the order of kDerivs. The time step
    // has to match the one spdsp_derivs filters with.
    for (size_t k = 0; k < kDerivs.size(); ++k) blk::lag_filter_tune(*kDerivs[k], kDerivTau[k].get(), ::blk::DT_R160);
}

void spdsp_derivs() {
    for (size_t k = 0; k < kDerivs.size(); ++k) blk::lag_filter(*kDerivs[k], kSpeed[k].get(), ::blk::DT_R160);
}

void spdsp_names() {
    namespace r = ::app::rd::R160;
    TWOGOODEQN::I_NAME.set(TWOGOODEQN::IN.get());
    ::app::SIM::GEN_UNIT::B_NAME.set(r::CNFG_CHECK::USE_GEN::B_NAME.get());
    ::app::SIM::SIM_START::B_NAME.set(r::START::RUN_CMD::LATCH_R.get());
    ::app::SIMULATE::SIM_MODES::AND.set(r::IFACE_728KV::ENA_SIM::B_NAME.get() && r::MASTER::NETSIM_MODE::B_NAME.get());
    ::app::SLOTS_A5_A6::A6_CUSTOM::B_NAME.set(::app::SLOTS_A5_A6::A6_CUSTOM::IN.get());
}
}  // namespace SPDSIG1

namespace SPD_CTRL {
constexpr float kFastSlowStart = 50.0f;

// Belongs before the first spdsp_fast_slow pass, so that the ramp starts from 50.
void spdsp_fast_slow_init() { FAST_SLOW_RAMP::st::S.set(kFastSlowStart); }

// The fast/slow factor of the speed controller: down to 0 or up to P_SP_2 at R_SP_1 per second
// while the operator holds the command, as a whole number.
void spdsp_fast_slow() {
    namespace r = ::app::rd::R160;
    const blk::RampBlock& b = FAST_SLOW_RAMP::blk;
    const std::array<int32_t, 2> sel{r::IFACE_IN_SPEED::ADJ_FAST_SLOW::OUT_1.raw(),
                                     r::IFACE_IN_SPEED::ADJ_FAST_SLOW::OUT_2.raw()};
    const std::array<float, 2> sp{0.0f, FAST_SLOW_RAMP::P_SP_2.get()};
    // The empty lists mean there is no selectable rate, so R_SP_1 applies in both directions.
    blk::ramp(b, sel, sp, {}, {}, FAST_SLOW_RAMP::R_SP_1.get(), ::blk::DT_R160);
    // A ramp value of 12.9 gives 12 here and 12.0 in I_TO_AN. The cut value is not written back to
    // RAMP, so steps smaller than one still add up from pass to pass.
    A_TO_INT::OUT_1.set(to_int(FAST_SLOW_RAMP::RAMP.get()));
    I_TO_AN::OUT_1.set(static_cast<float>(A_TO_INT::OUT_1.get()));
    ENA_OFF::NOT.set(!r::IFACE_IN_SPEED::FREQ_DELTA_TEST::B_NAME.get());
}
}  // namespace SPD_CTRL

}  // namespace app
