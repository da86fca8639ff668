// Speed setpoint sources.
//
// R80: the tracked speed (speed plus droop, lagged, within the trusted probe speed and the
// maximum governor speed) and the restart value 2 rpm above it; the lagged actual speed, which
// follows at once during the power-up pulse; the minimum-load use flag; the speed or load
// percentage for the Modbus map. R40: the minimum-load speed and the speed step test. R160: the
// limits and selection of the entered speed setpoint and the Modbus scalings.
#include <array>

#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/MOD_SCALE.h"
#include "appgen/sheets/MOD_SPD_SP.h"
#include "appgen/sheets/SPDC.h"
#include "appgen/sheets/SPD_REF.h"
#include "appgen/sheets/SPD_SETPT.h"
#include "appgen/sheets/SPEED_SW.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app {
namespace {

constexpr float kStepHoldS = 1.0f;   // the step-test commands are held 1 s
constexpr int32_t kStepLimit = 100;
constexpr float kRestartMargin = 2.0f;

blk::LagFilterBlock track_lag() {
    namespace s = ::app::SPD_SETPT;
    return s::SPD_TRK_LG::blk;
}

void put(Real out, float v) { blk::store_finite(out.addr(), v); }

}  // namespace

namespace SPD_SETPT {
namespace r = ::app::rd::R80;

void spdsp_track_lag_init() { blk::lag_filter_tune(track_lag(), SPD_TRK_LG::LAG_TAU.get(), ::blk::DT_R80); }

void spdsp_tracking() {
    put(SPD_TRCK::ADD, r::DROOP::DROOP::MULTIPLY.get() + r::IFACE_IN_SPEED::SPEED::A_NAME.get());
    blk::lag_filter(track_lag(), SPD_TRCK::ADD.get(), ::blk::DT_R80);
    LIM_RSTTR::A_LIMITER.set(blk::limiter(SPD_TRK_LG::LAG.get(), r::MPU_OVRD::MIN_LVL_1::ADD.get(),
                                          r::IFACE_IN_SPEED::MAX_GOV::A_NAME.get()));
    put(ADD_2RPM::ADD, LIM_RSTTR::A_LIMITER.get() + kRestartMargin);
    ::app::SPDC::RESTART::A_NAME.set(ADD_2RPM::ADD.get());
}

void spdsp_speed_lag() {
    SW_LAG::A_SW.set(blk::select2(r::PWR_UP_MSG::PWR_UP_RST::ONE_SHOT.raw(), SW_LAG::NO.get(), SW_LAG::NC.get()));
    const blk::VariableLagFilterBlock& lag = SPD_LAG::blk;
    blk::variable_lag_filter(lag, r::MPU::TURB_SPD::A_NAME.get(), SW_LAG::A_SW.get(), ::blk::DT_R80);
    LMT_SPD_SP::A_MIN.set(blk::min_of({SPD_LAG::LAG_2.get(), r::IFACE_IN_SPEED::MAX_GOV::A_NAME.get()}));
}
}  // namespace SPD_SETPT

namespace SPD_REF {
void spdsp_min_load() {
    namespace r = ::app::rd::R40;
    put(MIN_LOAD::ADD, r::SPD_REF::HOLDMINRPM::NC.get() + r::DROOP::F_MIN_LOAD::SAMP_TUNE.get());
}

// Minimum load applies only on a closed generator breaker with the utility tie closed.
void spdsp_use_min_load() {
    namespace r = ::app::rd::R80;
    USE_MIN_LD::AND.set(r::IFACE_IN_SPEED::UTIL_TIE::B_NAME.get() && r::IFACE_IN_SPEED::GEN_BRKR::B_NAME.get() &&
                        r::SPD_REF::USE_MINLD::B_NAME.get());
}
}  // namespace SPD_REF

namespace SPEED_SW {
void spdsp_speed_sw() {
    namespace r = ::app::rd::R80;
    put(KW_PERCNT::MULTIPLY, r::IFACE_728KV::PERCENT_LOAD::A_NAME.get() * 100.0f);
    const float min_gov = r::IFACE_728KV::MINGOV::A_NAME.get();
    const float span = r::IFACE_728KV::MAXGOV::A_NAME.get() - min_gov;
    blk::calculate(SPD_PERCNT::CALCULATE.addr(), SPD_PERCNT::ALM.addr(),
                   (r::MPU::TURB_SPD::A_NAME.get() - min_gov) / span * 100.0f);
    LOLIM_0::A_MAX.set(blk::max_of({SPD_PERCNT::CALCULATE.get(), 0.0f}));
    PID_PERC::A_SW.set(blk::select2(PID_PERC::CTRL.raw(), LOLIM_0::A_MAX.get(), KW_PERCNT::MULTIPLY.get()));
}
}  // namespace SPEED_SW

namespace IFACE_IN_SPEED {
// The step test: command 2 enables it (command 3, a raise or lower, another controller in
// charge or a remote setpoint disables it), every enabling restarts the step size from 0, and
// command 1 gives one one-pass step of the reference to the limited target.
void spdsp_step_test() {
    namespace r = ::app::rd::R40;
    namespace sp = ::app::SPDC;
    namespace md = ::app::MOD_SPD_SP;
    for (size_t k = 0; k < kStepCmdIn.size(); ++k)
        blk::hmi_command(kStepCmdOut[k].addr(), kStepCmdIn[k].addr(), GO_STEP_SP::st::TMR[k].addr(), kStepHoldS,
                         ::blk::DT_R40);

    const blk::ActionBlock& ena = ENA_STEPTEST::blk;
    const std::array<int32_t, 5> rst{GO_STEP_SP::OUT_3.raw(), r::SPD_R_L::RSE_LWR::OR.raw(),
                                     r::IFACE_IN_SPEED::NOT_SPDCTRL::NOT.raw(), r::RMT_ENBL::ENABLED::LATCH_R.raw(),
                                     r::RMT_ENBL::ENABLED_KW::LATCH_R.raw()};
    blk::action(ena, ENA_STEPTEST::ACT_Q.get(), GO_STEP_SP::OUT_2.raw(), rst, ENA_STEPTEST::D_TIME.get(), ::blk::DT_R40);

    sp::ENA_STEP::AND.set(ENA_STEPTEST::B_ACTION.get() && GO_STEP_SP::OUT_1.get());
    blk::one_shot(sp::SPDSTEP_OS::blk, sp::ENA_STEP::AND.raw(), 0.04f, 0, ::blk::DT_R40);

    // A rising enable loads 0 into the step size; otherwise the size is kept within +-100.
    const blk::TunableIntBlock& step = SP_STEP::blk;
    const blk::TunableSample<int32_t> zero{0, ENA_STEPTEST::B_ACTION.raw(), -kStepLimit, kStepLimit};
    blk::tunable(step, -kStepLimit, kStepLimit, ENA_STEPTEST::B_ACTION.raw(), AllRgExecutedwMMM, &zero);

    md::I_TO_AN::OUT_1.set(static_cast<float>(SP_STEP::SAMP_ITUNE.get()));
    put(md::ADD_STEP::ADD, md::I_TO_AN::OUT_1.get() + r::SPDC::MN_REF::ZMINUS1.get());
    md::STEP_SP_LMT::A_LIMITER.set(blk::limiter(md::ADD_STEP::ADD.get(), r::SPDC::LOWER_SP::A_SW.get(),
                                                r::IFACE_IN_SPEED::MAX_GOV::A_NAME.get()));
}
}  // namespace IFACE_IN_SPEED

namespace MOD_SPD_SP {
// The entered setpoint: the Modbus value within [minimum, maximum governor] (the minimum is the
// minimum-load speed while minimum load applies), the source chosen by the highest true
// go-to latch, and the requests that reset and re-sample the Modbus value.
void spdsp_entered() {
    namespace r = ::app::rd::R160;
    const bool min_load = r::SPD_REF::USE_MIN_LD::AND.get();
    MIN_SETPT::A_SW.set(min_load ? MIN_LOAD::ADD.get() : r::SPDC::LOWER_SP::A_SW.get());
    M1_SP::A_LIMITER.set(blk::limiter(r::MOD_SPD_SP::M1_SMP_TUN::SAMP_TUNE.get(), MIN_SETPT::A_SW.get(),
                                      r::IFACE_IN_SPEED::MAX_GOV::A_NAME.get()));
    // Select 3 is not wired.
    const std::array<int32_t, 4> sel{r::MOD_SPD_SP::GOTO_M1_SP::LATCH_R.raw(), r::ENTR_SETPT::H_SER_LAT::LATCH_R.raw(),
                                     0, r::ENTR_LOAD_SP::GOTO_LOAD_SP::LATCH_R.raw()};
    const std::array<float, 4> val{M1_SP::A_LIMITER.get(), r::ENTR_SETPT::ENTR_SETPT_A_SW::A_SW.get(), 0.0f,
                                   r::ENTR_LOAD_SP::A_LIMITER::A_LIMITER.get()};
    blk::priority_select<float>(ENTRD_MUX::A_MUX_HSS.addr(), ENTRD_MUX::INT_SEL.addr(), sel, val,
                                r::IFACE_OUT_SPEED::Z_SETPOINT::A_NAME.get());

    blk::one_shot(MIN_LD_PLS::blk, min_load ? 1 : 0, 1.0f, 0, ::blk::DT_R160);
    NOT_MIN_LD::NOT.set(!min_load);
    blk::one_shot(NT_MNLD_OS::blk, NOT_MIN_LD::NOT.raw(), 1.0f, 0, ::blk::DT_R160);
    RST_M1::OR.set(blk::or_gate({r::ENTR_SETPT::H_SER_LAT::LATCH_R.raw(), r::ENTR_SETPT::H_SER_DIS::OR.raw(),
                                 RST_M1::IN_3.raw(), ::app::IFACE_IN_SPEED::MOD_LINK_ALARM::B_NAME.raw(),
                                 r::ENTR_LOAD_SP::GOTO_LOAD_SP::LATCH_R.raw()}));
    SMPL_M1::OR.set(blk::or_gate({r::MOD_SPD_SP::M1_PLS::ONE_SHOT.raw(), r::PWR_UP_MSG::PWR_UP_RST::ONE_SHOT.raw(),
                                  NT_MNLD_OS::ONE_SHOT.raw(), MIN_LD_PLS::ONE_SHOT.raw(),
                                  r::ALARMS::LK1_NT_PLS::ONE_SHOT.raw()}));
}
}  // namespace MOD_SPD_SP

namespace MOD_SCALE {
void spdsp_mod_scale() {
    namespace r = ::app::rd::R160;
    put(SETPT_PRCT::MULTIPLY, r::MOD_SCALE::SETPT::DIVIDE.get() * 10000.0f);
    put(SPD_100::MULTIPLY, r::IFACE_OUT_SPEED::SPD_PID_LSS::A_NAME.get() * 100.0f);
    SPEED::DIVIDE.set(blk::divide(r::MPU::TURB_SPD::A_NAME.get(), r::IFACE_IN_SPEED::MAX_GOV::A_NAME.get()));
    put(SPD_PRCT::MULTIPLY, SPEED::DIVIDE.get() * 10000.0f);
    put(S_FDBK_100::MULTIPLY, r::IFACE_OUT_RATIO::S_FDBK_XFER::A_NAME.get() * 100.0f);
    put(S_TERM_100::MULTIPLY, r::IFACE_OUT_RATIO::S_TERM::A_NAME.get() * 100.0f);
}
}  // namespace MOD_SCALE

}  // namespace app
