// Supervision of the PID gain optimisers in the 40 ms group: when the inlet and speed
// optimisers are enabled, the multipliers sampled at the start of an optimisation and the
// limits derived from them, the coupling through the ratio optimiser, the acceptance of the
// speed gains; and the ratio limiter's coefficients for the slow group.
#include <array>
#include <span>

#include "appgen/sheets/AUX_CTRL.h"
#include "appgen/sheets/IFACE_OUT_AUX.h"
#include "appgen/sheets/INL_CTRL.h"
#include "appgen/sheets/K_VALS.h"
#include "appgen/sheets/OPTI_RATIO.h"
#include "appgen/sheets/SPD_CTRL.h"
#include "appgen/sheets/SPD_GAINS.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app {
namespace {

// Both multipliers are taken in the pass in which the optimiser starts and held for the whole
// optimisation.
void sample_on_start(const Real& out_1, const Real& out_2, const Bool& prev, bool action, float proc, float droop) {
    // Only the change from false to true samples. With action false, true, true over three passes,
    // the values of the second pass are taken and the third leaves them alone.
    if (action && !prev.get()) {
        out_1.set(proc);
        out_2.set(droop);
    }
    // Written in every pass, also when action is false; otherwise the next start would not be seen
    // as a change.
    prev.set(action);
}

}  // namespace

namespace AUX_CTRL {

// Samples the two multipliers, then derives the movement limits from the held samples, so the
// limits do not drift with the live multipliers during an optimisation. They still follow a change
// of the QPID settings.
void canfast_aux_samples() {
    namespace r = rd::R40;
    sample_on_start(PRC_SAMP::OUT_1, PRC_SAMP::OUT_2, PRC_SAMP::st::PREV, r::AUX_CTRL::ENA_OPTI::B_ACTION.get(),
                    r::AUX_CTRL::PROC_MULT::MULTIPLY.get(), r::AUX_CTRL::DROOP_MULT::MULTIPLY.get());
    // OUT_2 holds the droop multiplier and OUT_1 the process multiplier, in the argument order of
    // sample_on_start. With a sample of 2 and a setting of 5, the limit is 2 * 0.01 * 5 = 0.1.
    DRP_MV_LMT::MULTIPLY.set(PRC_SAMP::OUT_2.get() * 0.01f * r::IFACE_IN_AUX::QPID_DRP_MV::A_NAME.get());
    PRC_MV_LMT::MULTIPLY.set(PRC_SAMP::OUT_1.get() * 0.01f * r::IFACE_IN_AUX::QPID_PRC_MV::A_NAME.get());
    namespace o = ::app::IFACE_OUT_AUX;
    blk::int_compare(o::OPTIDYN_ON::EQ.addr(), o::OPTIDYN_ON::GT.addr(), o::OPTIDYN_ON::LT.addr(),
                     r::AUX_CTRL::AUX_PID::OPTI_STATUS.get(), o::OPTIDYN_ON::IN_2.get());
}

}  // namespace AUX_CTRL

namespace INL_CTRL {

// Works out start and reset conditions, runs the enable action, then samples and derives limits as
// for the auxiliary controller. The gains are accepted only when the request and the completed
// status hold together.
void canfast_inlet_opti() {
    namespace r = rd::R40;
    ACPT_OPTI::AND.set(r::IFACE_IN_INL::ANLYZ::OUT_3.get() && r::_ub102::OPTI_CMPLT::EQ.get());
    LEARN::AND.set(LEARN::IN_1.get() && r::IFACE_IN_INL::ANLYZ::OUT_1.get());
    NOT_INCTRL::NOT.set(!r::IFACE_IN_INL::FEEDBACK1::B_NAME.get());
    // Any entry's place is its reset number, so the order matters; the third is the action's own
    // wired RST_3. Losing control of the valve is among them through NOT_INCTRL.
    const std::array<int32_t, 5> rst{r::IFACE_IN_INL::ANLYZ::OUT_2.raw(), NOT_INCTRL::NOT.raw(), ENA_OPTI::RST_3.raw(),
                                     r::INL_CTRL::OPTI_FLT::AND.raw(), r::INL_CTRL::ONE_SHOT::ONE_SHOT.raw()};
    blk::action(ENA_OPTI::blk, ENA_OPTI::ACT_Q.get(), LEARN::AND.raw(), rst, ENA_OPTI::D_TIME.get(), blk::DT_R40);
    // Placed after the action and reading B_ACTION by its plain name, so the samples are taken in
    // the very pass in which the action starts.
    sample_on_start(PRC_SAMP::OUT_1, PRC_SAMP::OUT_2, PRC_SAMP::st::PREV, ENA_OPTI::B_ACTION.get(),
                    r::INL_CTRL::PROC_MULT::MULTIPLY.get(), r::INL_CTRL::DROOP_MULT::MULTIPLY.get());
    DRP_MV_LMT::MULTIPLY.set(PRC_SAMP::OUT_2.get() * 0.01f * r::IFACE_IN_INL::QPID_DRP_MV::A_NAME.get());
    blk::delay_timer(ENA_OPTI_DELAY::blk, ENA_OPTI::B_ACTION.raw(), 0.0f, 0.0f, blk::DT_R40);
    blk::delay_timer(OPTI_OFF::blk, ACPT_OPTI::AND.raw(), OPTI_OFF::DLY_TIME.get(), 0.0f, blk::DT_R40);
    PRC_MV_LMT::MULTIPLY.set(PRC_SAMP::OUT_1.get() * 0.01f * r::IFACE_IN_INL::QPID_PRC_MV::A_NAME.get());
}

}  // namespace INL_CTRL

namespace SPD_CTRL {

// Gathers the start requests and ten reset reasons for the speed optimiser's enable action.
// canfast_ratio_coupling reads the resulting B_ACTION to link it with the extraction optimiser.
void canfast_speed_opti() {
    namespace r = rd::R40;
    DYX_OPTI_RQST::B_NAME.set(DYX_OPTI_RQST::IN.get());
    OPTI_RQST::OR.set(DYX_OPTI_RQST::B_NAME.get() || r::IFACE_IN_SPEED::ANLYZ_RQST::OUT_1.get());
    // A latched optimiser fault becomes a reset of the action only together with the RESET signal;
    // the latch alone does not set this flag.
    OPTI_FLT::AND.set(r::_ub194::OPTI_FLT::LATCH.get() && r::RESET::RESET::B_NAME.get());
    // The optimiser can be started by its own request or by the ratio optimiser's one-shot for
    // tuning both loops.
    const bool start = OPTI_RQST::OR.get() || r::OPTI_RATIO::TUNE_BOTH_OS::ONE_SHOT.get();
    const std::array<int32_t, 10> rst{r::FORWARD_EN::ACTIVE::B_ACTION.raw(),   r::LOAD_SHARE::LS_CTRL::AND.raw(),
                                      r::IFACE_IN_SPEED::ANLYZ_RQST::OUT_2.raw(), OPTI_FLT::AND.raw(),
                                      r::SPD_CTRL::INHIBIT::NOT.raw(),         r::SPD_CTRL::ONE_SHOT::ONE_SHOT.raw(),
                                      ENA_OPTI::RST_7.raw(),                   r::OPTI_RATIO::ORATIO_FLT::NOT.raw(),
                                      r::IFACE_IN_RATIO::ANLYZ::OUT_2.raw(),   r::OPTI_RATIO::TUNE_P_ONLY_Z::ZMINUS1_B.raw()};
    blk::action(ENA_OPTI::blk, ENA_OPTI::ACT_Q.get(), start ? 1 : 0, rst, ENA_OPTI::D_TIME.get(), blk::DT_R40);
}

}  // namespace SPD_CTRL

namespace OPTI_RATIO {

// Shows each optimiser's activity to the other side: while one loop is tuned on ratio, the other
// is to be monitored. The ratio optimiser's enable also counts as on when the speed loop is being
// tuned this way.
void canfast_ratio_coupling() {
    namespace r = rd::R40;
    const bool speed = r::SPD_CTRL::ENA_OPTI::B_ACTION.get();
    const bool ext = r::EXT_CTRL::ENA_OPTI::B_ACTION.get();
    TUNE_S_MON_P::AND.set(speed && r::IFACE_IN_SPEED::ON_RATIO::B_NAME.get());
    TUNE_P_MON_S::AND.set(ext && r::IFACE_OUT_RATIO::ON_RATIO::B_NAME.get());
    ENA_OPTI_Z_OR::OR.set(ENA_OPTI::B_ACTION.get() || TUNE_S_MON_P::AND.get());
    ENBL_P_NOT::NOT.set(!ext);
    ENBL_S_NOT::NOT.set(!speed);
    blk::set_latch(P_ACCEPT::LATCH.addr(), r::EXT_CTRL::RST_OPTIRATIO::OR.raw(), r::OPTI_RATIO::DELAY::DELAY.raw());
}

}  // namespace OPTI_RATIO

namespace SPD_GAINS {

void canfast_speed_gains() {
    namespace r = rd::R40;
    // The compare must run first, since both acceptances below need its EQ result. The two outputs
    // of USE_QPID_OUTS then decide which set of gains is accepted.
    blk::int_compare(OPTI_CMPLT::EQ.addr(), OPTI_CMPLT::GT.addr(), OPTI_CMPLT::LT.addr(),
                     r::SPD_CTRL::SPD_PID::OPTI_STATUS.get(), OPTI_CMPLT::IN_2.get());
    USE_ACPT_PT1::AND.set(OPTI_CMPLT::EQ.get() && r::IFACE_IN_SPEED::USE_QPID_OUTS::OUT_1.get());
    ACPT_PT2::AND.set(OPTI_CMPLT::EQ.get() && r::IFACE_IN_SPEED::USE_QPID_OUTS::OUT_2.get());
}

}  // namespace SPD_GAINS

namespace K_VALS {

// Copies the six coefficients unchanged from the 160 ms view, so this belongs in the slow group.
void canfast_k_values() {
    namespace r = rd::R160;
    D1::A_NAME.set(r::RATIO_LIM::RATIO_LIM2::D1.get());
    D2::A_NAME.set(r::RATIO_LIM::RATIO_LIM2::D2.get());
    D3::A_NAME.set(r::RATIO_LIM::RATIO_LIM2::D3.get());
    D4::A_NAME.set(r::RATIO_LIM::RATIO_LIM2::D4.get());
    D5::A_NAME.set(r::RATIO_LIM::RATIO_LIM2::D5.get());
    D6::A_NAME.set(r::RATIO_LIM::RATIO_LIM2::D6.get());
}

}  // namespace K_VALS
}  // namespace app
