// The fast part of the load limiting in the 40 ms group: load-sharing copies, the LP valve
// limiter lag, the generator kW limiter with its PID, and the 10-second idle-time average.
#include "appgen/sheets/IFACE_OUT_LOAD.h"
#include "appgen/sheets/IFACE_OUT_VLV.h"
#include "appgen/sheets/LOAD_LIM.h"
#include "appgen/sheets/LP_LIMTER.h"
#include "appgen/sheets/MASTER.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/pid2.h"

namespace app::IFACE_OUT_LOAD {

void canfast_load_share() {
    namespace r = rd::R40;
    LD_SHR_BIAS::A_NAME.set(r::LOAD_SHARE::LD_SHR_DB::A_DEADBAND.get());
    MAX_LS::A_NAME.set(r::LOAD_SHARE::BIAS_RANGE_SW::A_SW.get());
    MIN_LS::A_NAME.set(r::LOAD_SHARE::MIN_MULT::MULTIPLY.get());
}

}  // namespace app::IFACE_OUT_LOAD

namespace app::LP_LIMTER {

void canfast_lp_lag_init() { blk::lag_filter_tune(RAMP_LAG::blk, RAMP_LAG::LAG_TAU.get(), blk::DT_R40); }

// A ramp that is not finite enters the lag as 0 (the lag's own rule).
void canfast_lp_lag() { blk::lag_filter(RAMP_LAG::blk, rd::R40::LP_LIMTER::LP_RAMP::RAMP.get(), blk::DT_R40); }

}  // namespace app::LP_LIMTER

namespace app::IFACE_OUT_VLV {

void canfast_valve_limits() {
    LP_LMT_LAGGED::A_NAME.set(::app::LP_LIMTER::RAMP_LAG::LAG.get());
    V1LMTR_VAL::A_NAME.set(rd::R40::HP_LIMTER::RAMP_LAG::LAG.get());
}

}  // namespace app::IFACE_OUT_VLV

namespace app::LOAD_LIM {

// Above any valve demand, so that the HP low-signal select never takes a limiter that is not
// limiting.
constexpr float kNotLimiting = 101.0f;

void canfast_kw_limiter() {
    namespace r = rd::R40;
    const float kw = r::AI_MUX::KW_PV::A_NAME.get();
    blk::real_compare(LD_AT_LIM::A_COMPARE.addr(), LD_AT_LIM::A_EQUAL.addr(), kw, r::LOAD_LIM::MW_SEL::A_SW.get(),
                      r::LOAD_LIM::HYS_PCT::MULTIPLY.get());
    LOAD_LIMITER::AND.set(r::LOAD_LIM::ENABL::AND.get() && LD_AT_LIM::A_COMPARE.get());
    NORM_KW_VAL::MULTIPLY.set(kw * r::LOAD_LIM::INVRT_MAX::DIVIDE.get());

    pid2_vars& v = LOAD_LIM_KWLIM_PID_12962_vars;
    v.pv = NORM_KW_VAL::MULTIPLY.get();
    v.sp = r::LOAD_LIM::NORM_KW_LIM::MULTIPLY.get();
    v.i_gain = KWLIM_PID::INT_GN.get();
    v.p_gain = KWLIM_PID::PROP_GN.get();
    v.sdr = KWLIM_PID::S_D_R.get();
    v.thresh = KWLIM_PID::THRESH.get();
    v.track = r::HP_DRIVER::FDBK_TO_RLIM::ZMINUS1.get();
    v.in_ctrl = r::HP_DRIVER::S_LSS::SEL_6.raw();
    pid2(&v);

    IS_ACTIVE::A_SW.set(blk::select2(LOAD_LIMITER::AND.raw(), KWLIM_PID::PID_2.get(), kNotLimiting));
}

}  // namespace app::LOAD_LIM

namespace app::MASTER {

void canfast_idle_average() {
    I_TO_AN::OUT_1.set(static_cast<float>(rd::R40::_MASTER::_SYS_INFO::IDLE_TIME.get()));
    blk::running_average(IDLE_10S_AVG::blk, I_TO_AN::OUT_1.get(), IDLE_10S_AVG::LOG_RATE.get(), AllRgExecutedwMMM);
    IDLE_TIME_AVG::A_NAME.set(IDLE_10S_AVG::RUNNING_AVG.get());
}

}  // namespace app::MASTER
