// Remote process setpoints of the extraction, exhaust, inlet, auxiliary, extraction-demand and
// cascade controllers.
//
// R160, per member: the remote range tunables. Their bounds are the controller's setpoint limits,
// opened wide while the I/O lock is set so that the range can be prepared beyond them; once the
// lock is released the range is clamped back. On the member's re-load pulse (power-up, unless
// the operator's range is to be kept) the range is loaded from the remote input's span, limited
// to the setpoint limits.
// R80, per member and only while its remote setpoint is configured (otherwise every block
// holds): the remote input clamped to the range, halved into a bilinear lag and doubled back,
// then a backlash deadband around the lagged value.
#include "appgen/sheets/IFACE_IN_AUX.h"
#include "appgen/sheets/IFACE_IN_EXH.h"
#include "appgen/sheets/IFACE_IN_EXT.h"
#include "appgen/sheets/IFACE_IN_EXT_DMD.h"
#include "appgen/sheets/IFACE_IN_INL.h"
#include "appgen/sheets/IFACE_OUT_EXT.h"
#include "appgen/sheets/IFACE_OUT_EXT_DMD.h"
#include "appgen/sheets/REMOTE_AUX.h"
#include "appgen/sheets/REMOTE_EXH.h"
#include "appgen/sheets/REMOTE_EXT.h"
#include "appgen/sheets/REMOTE_EXT_DMD.h"
#include "appgen/sheets/REMOTE_INL.h"
#include "appgen/sheets/RMT_CAS.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::remote {

namespace {

constexpr float kOpen = 1.0e38f;           // a bound that never clamps
constexpr float kRangeLimit = 20000.0f;    // limits of the range tunables

struct Range {
    Real max_hold, min_hold, max_setpt, min_remote;
    const blk::TunableRealBlock& mn;
    const blk::TunableRealBlock& mx;
    BoolIn io_lock, reload;
    RealIn sp_min, sp_max, ai_min, ai_max;
};

void range(const Range& m) {
    const bool lock = m.io_lock.get();
    const float sp_max = m.sp_max.get();
    const float sp_min = m.sp_min.get();
    m.max_hold.set(lock ? kOpen : sp_max);
    m.min_hold.set(lock ? -kOpen : sp_min);
    const float ai_max = m.ai_max.get();
    const float ai_min = m.ai_min.get();
    m.max_setpt.set(sp_max < ai_max ? sp_max : ai_max);
    m.min_remote.set(sp_min > ai_min ? sp_min : ai_min);
    const int32_t trigger = m.reload.get() ? 1 : 0;
    const blk::TunableSample<float> lo{m.min_remote.get(), trigger, -kRangeLimit, kRangeLimit};
    const blk::TunableSample<float> hi{m.max_setpt.get(), trigger, -kRangeLimit, kRangeLimit};
    // Both bounds are wired values: the low bound is tested even after the high one applied.
    blk::tunable(m.mn, m.min_hold.get(), m.max_hold.get(), 0, AllRgExecutedwMMM, &lo, true);
    blk::tunable(m.mx, m.min_hold.get(), m.max_hold.get(), 0, AllRgExecutedwMMM, &hi, true);
}

struct Signal {
    BoolIn configured;
    RealIn input, mn, mx, width;
    Real remote, half;
    const blk::LagFilterBlock& lag;
    Real lagged, out;
};

void signal(const Signal& m) {
    if (!m.configured.get()) return;
    m.remote.set(blk::limiter(m.input.get(), m.mn.get(), m.mx.get()));
    m.half.set(m.remote.get() * 0.5f);
    blk::lag_filter(m.lag, m.half.get(), blk::DT_R80);
    m.lagged.set(*m.lag.LAG * 2.0f);
    // The output moves only as far as needed to stay within the band around the lagged value.
    m.out.set(blk::deadband(m.out.get(), m.lagged.get(), m.width.get()));
}

}  // namespace

}  // namespace app::remote

// ---- extraction ----
namespace app::REMOTE_EXT {
namespace p160 = rd::R160;
namespace p80 = rd::R80;
void remote_ext_range() {
    IFACE_IN_EXT::RMT_DB::A_NAME.set(IFACE_IN_EXT::RMT_DB::IN.get());
    remote::range({MAX_EXT_HOLD::A_SW, MIN_EXT_HOLD::A_SW, MAX_SETPT::A_MIN, MIN_REMOTE::A_MAX, RMT_EXT_MN::blk,
                   RMT_EXT_MX::blk, p160::IFACE_IN_EXT::IN_IOLOCK::B_NAME, p160::EXT_RATE::H_R_EXT_S::B_SW,
                   p160::IFACE_IN_EXT::MIN_EXT_SETPT::A_NAME, p160::IFACE_IN_EXT::MAX_EXT_SETPT::A_NAME,
                   p160::IFACE_IN_EXT::RMT_EXT_AI_MIN::A_NAME, p160::IFACE_IN_EXT::RMT_EXT_AI_MAX::A_NAME});
}
void remote_ext_signal() {
    remote::signal({p80::IFACE_IN_EXT::EXT_RMT::B_NAME, p80::IFACE_IN_EXT::RMT_EXT_SP::A_NAME,
                    p80::REMOTE_EXT::RMT_EXT_MN::SAMP_TUNE, p80::REMOTE_EXT::RMT_EXT_MX::SAMP_TUNE,
                    p80::IFACE_IN_EXT::RMT_DB::A_NAME, REMOTE::A_LIMITER, RMTDIV2::MULTIPLY, RMT_EXT_L::blk,
                    RMT::MULTIPLY, RMT_EXT_D::A_DEADBAND});
}
void remote_ext_publish() { IFACE_OUT_EXT::REMOTE_EXT_SP::A_NAME.set(REMOTE::A_LIMITER.get()); }
void remote_ext_lag_init() { blk::lag_filter_tune(RMT_EXT_L::blk, RMT_EXT_L::LAG_TAU.get(), blk::DT_R80); }
}  // namespace app::REMOTE_EXT

// ---- exhaust pressure ----
namespace app::REMOTE_EXH {
namespace p160 = rd::R160;
namespace p80 = rd::R80;
void remote_exh_range() {
    IFACE_IN_EXH::RMT_DB::A_NAME.set(IFACE_IN_EXH::RMT_DB::IN.get());
    remote::range({MAX_EXH_HOLD::A_SW, MIN_EXH_HOLD::A_SW, MAX_SETPT::A_MIN, MIN_REMOTE::A_MAX, RMT_EXH_MN::blk,
                   RMT_EXH_MX::blk, p160::IFACE_IN_EXH::IN_IOLOCK::B_NAME, p160::EXH_RATE::H_R_EXH_S::B_SW,
                   p160::IFACE_IN_EXH::MIN_EXH_SETPT::A_NAME, p160::IFACE_IN_EXH::MAX_EXH_SETPT::A_NAME,
                   p160::IFACE_IN_EXH::RMT_EXH_AI_MIN::A_NAME, p160::IFACE_IN_EXH::RMT_EXH_AI_MAX::A_NAME});
}
void remote_exh_signal() {
    remote::signal({p80::IFACE_IN_EXH::EXH_RMT::B_NAME, p80::IFACE_IN_EXH::RMT_EXH_SP::A_NAME,
                    p80::REMOTE_EXH::RMT_EXH_MN::SAMP_TUNE, p80::REMOTE_EXH::RMT_EXH_MX::SAMP_TUNE,
                    p80::IFACE_IN_EXH::RMT_DB::A_NAME, REMOTE::A_LIMITER, RMTDIV2::MULTIPLY, RMT_EXH_L::blk,
                    RMT::MULTIPLY, RMT_EXH_D::A_DEADBAND});
}
void remote_exh_lag_init() { blk::lag_filter_tune(RMT_EXH_L::blk, RMT_EXH_L::LAG_TAU.get(), blk::DT_R80); }
}  // namespace app::REMOTE_EXH

// ---- inlet pressure ----
namespace app::REMOTE_INL {
namespace p160 = rd::R160;
namespace p80 = rd::R80;
void remote_inl_range() {
    IFACE_IN_INL::RMT_DB::A_NAME.set(IFACE_IN_INL::RMT_DB::IN.get());
    remote::range({MAX_INL_HOLD::A_SW, MIN_INL_HOLD::A_SW, MAX_SETPT::A_MIN, MIN_REMOTE::A_MAX, RMT_INL_MN::blk,
                   RMT_INL_MX::blk, p160::IFACE_IN_INL::IN_IOLOCK::B_NAME, p160::INL_RATE::H_R_INL_S::B_SW,
                   p160::IFACE_IN_INL::MIN_INL_SETPT::A_NAME, p160::IFACE_IN_INL::MAX_INL_SETPT::A_NAME,
                   p160::IFACE_IN_INL::RMT_INL_AI_MIN::A_NAME, p160::IFACE_IN_INL::RMT_INL_AI_MAX::A_NAME});
}
void remote_inl_signal() {
    remote::signal({p80::IFACE_IN_INL::INL_RMT::B_NAME, p80::IFACE_IN_INL::RMT_INL_SP::A_NAME,
                    p80::REMOTE_INL::RMT_INL_MN::SAMP_TUNE, p80::REMOTE_INL::RMT_INL_MX::SAMP_TUNE,
                    p80::IFACE_IN_INL::RMT_DB::A_NAME, REMOTE::A_LIMITER, RMTDIV2::MULTIPLY, RMT_INL_L::blk,
                    RMT::MULTIPLY, RMT_INLET_D::A_DEADBAND});
}
void remote_inl_lag_init() { blk::lag_filter_tune(RMT_INL_L::blk, RMT_INL_L::LAG_TAU.get(), blk::DT_R80); }
}  // namespace app::REMOTE_INL

// ---- auxiliary ----
namespace app::REMOTE_AUX {
namespace p160 = rd::R160;
namespace p80 = rd::R80;
void remote_aux_range() {
    IFACE_IN_AUX::RMT_DB::A_NAME.set(IFACE_IN_AUX::RMT_DB::IN.get());
    remote::range({MAX_AUX_HOLD::A_SW, MIN_AUX_HOLD::A_SW, MAX_SETPT::A_MIN, MIN_REMOTE::A_MAX, RMT_AUX_MN::blk,
                   RMT_AUX_MX::blk, p160::MASTER::IO_LOCK::B_NAME, p160::AUX_RATE::H_R_AUX_S::B_SW,
                   p160::IFACE_IN_AUX::MIN_AUX_SETPT::A_NAME, p160::IFACE_IN_AUX::MAX_AUX_SETPT::A_NAME,
                   p160::IFACE_IN_AUX::RMT_AUX_AI_MIN::A_NAME, p160::IFACE_IN_AUX::RMT_AUX_AI_MAX::A_NAME});
}
void remote_aux_signal() {
    remote::signal({p80::IFACE_IN_AUX::AUX_RMT::B_NAME, p80::IFACE_IN_AUX::RMT_AUX_SP::A_NAME,
                    p80::REMOTE_AUX::RMT_AUX_MN::SAMP_TUNE, p80::REMOTE_AUX::RMT_AUX_MX::SAMP_TUNE,
                    p80::IFACE_IN_AUX::RMT_DB::A_NAME, REMOTE::A_LIMITER, RMTDIV2::MULTIPLY, RMT_AUX_L::blk,
                    RMT::MULTIPLY, RMT_AUX_D::A_DEADBAND});
}
void remote_aux_lag_init() { blk::lag_filter_tune(RMT_AUX_L::blk, RMT_AUX_L::LAG_TAU.get(), blk::DT_R80); }
}  // namespace app::REMOTE_AUX

// ---- extraction/admission demand ----
namespace app::REMOTE_EXT_DMD {
namespace p160 = rd::R160;
namespace p80 = rd::R80;
void remote_ext_dmd_range() {
    IFACE_IN_EXT_DMD::RMT_DB::A_NAME.set(IFACE_IN_EXT_DMD::RMT_DB::IN.get());
    remote::range({MAX_EXT_HOLD::A_SW, MIN_EXT_HOLD::A_SW, MAX_SETPT::A_MIN, MIN_REMOTE::A_MAX, RMT_EXT_MN::blk,
                   RMT_EXT_MX::blk, p160::IFACE_IN_EXT_DMD::IN_IOLOCK::B_NAME, p160::EXT_DMD_RAMP::H_R_EXT_S::B_SW,
                   p160::CNFG_EXT_DMD::MIN_DMD_SETPT::A_NAME, p160::CNFG_EXT_DMD::MAX_DMD_SETPT::A_NAME,
                   p160::IFACE_IN_EXT_DMD::RMT_P_AI_MIN::A_NAME, p160::IFACE_IN_EXT_DMD::RMT_P_AI_MAX::A_NAME});
}
void remote_ext_dmd_signal() {
    remote::signal({p80::CNFG_EXT_DMD::EXT_RMT::B_NAME, p80::IFACE_IN_EXT_DMD::RMT_P_DMD::A_NAME,
                    p80::REMOTE_EXT_DMD::RMT_EXT_MN::SAMP_TUNE, p80::REMOTE_EXT_DMD::RMT_EXT_MX::SAMP_TUNE,
                    p80::IFACE_IN_EXT_DMD::RMT_DB::A_NAME, REMOTE::A_LIMITER, RMTDIV2::MULTIPLY, RMT_EXT_L::blk,
                    RMT::MULTIPLY, RMT_EXT_D::A_DEADBAND});
    // Written every pass, configured or not.
    IFACE_OUT_EXT_DMD::REMOTE_DMD_SP::A_NAME.set(REMOTE::A_LIMITER.get());
}
void remote_ext_dmd_lag_init() { blk::lag_filter_tune(RMT_EXT_L::blk, RMT_EXT_L::LAG_TAU.get(), blk::DT_R80); }
}  // namespace app::REMOTE_EXT_DMD

namespace app::IFACE_IN_EXT_DMD {
void remote_dmd_enable_pin() { RMT_EN_DI::B_NAME.set(RMT_EN_DI::IN.get()); }
}  // namespace app::IFACE_IN_EXT_DMD

// ---- cascade: the range here, its signal path in the cascade setpoint chunk ----
namespace app::RMT_CAS {
namespace p160 = rd::R160;
void rmt_cas_range() {
    remote::range({MAX_SETPT_HOLD::A_SW, MIN_SETPT_HOLD::A_SW, MAX_REMOTE::A_MIN, MIN_REMOTE::A_MAX, RMT_CAS_MN::blk,
                   RMT_CAS_MX::blk, p160::MASTER::IO_LOCK::B_NAME, p160::CASC_RATE::H_R_CAS_S::B_SW,
                   p160::CASC_SETPT::MIN_SETPT::A_NAME, p160::CASC_SETPT::MAX_SETPT::A_NAME, p160::AI_MUX::RMT_CASC_MIN::A_NAME,
                   p160::AI_MUX::RMT_CASC_MAX::A_NAME});
}
}  // namespace app::RMT_CAS

namespace app::RMT_CAS {
void rmt_cas_signal() {
    namespace p80 = rd::R80;
    remote::signal({p80::IFACE_IN_CASC::CAS_RMT::B_NAME, p80::IFACE_IN_CASC::RMT_CASC_SP::A_NAME,
                    p80::RMT_CAS::RMT_CAS_MN::SAMP_TUNE, p80::RMT_CAS::RMT_CAS_MX::SAMP_TUNE,
                    p80::IFACE_IN_CASC::RMT_DB::A_NAME, REMOTE::A_LIMITER, RMTDIV2::MULTIPLY, RMT_CASC_L::blk,
                    RMT::MULTIPLY, RMT_CASC_D::A_DEADBAND});
}
void rmt_cas_lag_init() { blk::lag_filter_tune(RMT_CASC_L::blk, RMT_CASC_L::LAG_TAU.get(), blk::DT_R80); }
}  // namespace app::RMT_CAS
