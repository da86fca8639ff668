// Remote speed and remote kW setpoint limits.
//
// R160: the speed limits range from minimum governor (minimum load on a generator set) to
// maximum governor; the kW limits over the same range expressed in load through the droop,
// load = (speed - rated) / droop range x maximum load. Each limit is a tunable that takes a
// computed value at power-up (unless held) and is clamped to its range once the second pass of
// the slowest group has completed; under the I/O lock the range opens to +/-1.0e38 so that any
// value entered during configuration is kept. The kW limits are also converted back to speeds.
// R80: the remote kW setpoint as a fraction of maximum load, at most 1.
#include "appgen/sheets/RMT_SETPT.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::RMT_SETPT {

namespace {
constexpr float kBig = 1.0e38f;   // the open limit under the I/O lock, and the sample clamp
namespace r160 = rd::R160;

// A limit tunable: sampled on the rising edge of `trigger`, then clamped to [lo, hi], both
// tests run since the limits are computed and may cross.
void limit(const blk::TunableRealBlock& b, float sample, int32_t trigger, float lo, float hi) {
    const blk::TunableSample<float> s{sample, trigger, -kBig, kBig};
    blk::tunable(b, lo, hi, 0, AllRgExecutedwMMM, &s, true);
}

// (speed - rated) / range x maximum load, through the three named blocks.
void to_load(Real diff, Real frac, Real load, float speed) {
    diff.set(blk::subtract(speed, r160::IFACE_IN_SPEED::RATED_SPD_USED::A_NAME.get()));
    frac.set(blk::divide(diff.get(), r160::RMT_SETPT::RPM_RANGE::MULTIPLY.get()));
    load.set(blk::multiply({frac.get(), r160::IFACE_IN_SPEED::MAX_LOAD::A_NAME.get()}));
}

// kW / maximum load x range + rated: a load limit as a speed.
void to_speed(Real frac, Real mult, Real rpm, float kw) {
    frac.set(blk::divide(kw, r160::IFACE_IN_SPEED::MAX_LOAD::A_NAME.get()));
    mult.set(blk::multiply({frac.get(), r160::RMT_SETPT::RPM_RANGE::MULTIPLY.get()}));
    rpm.set(blk::add({mult.get(), r160::IFACE_IN_SPEED::RATED_SPD_USED::A_NAME.get()}));
}
}  // namespace

void rmtsp_limits() {
    const bool io_lock = r160::MASTER::IO_LOCK::B_NAME.get();
    const bool gen_set = r160::IFACE_IN_SPEED::GEN_SET::B_NAME.get();
    const float max_gov = r160::IFACE_IN_SPEED::MAX_GOV::A_NAME.get();
    USE_MIN_LD::B_NAME.set(r160::IFACE_IN_SPEED::USE_RMT_SP_MIN_LD::B_NAME.get());
    EN_MN_LOAD::AND.set(gen_set && USE_MIN_LD::B_NAME.get());
    EN_MN_LOAD_KW::AND.set(gen_set && r160::IFACE_IN_SPEED::USE_MIN_LD::B_NAME.get());
    HOLD_VALS_KW::B_SW.set(blk::select2(r160::IFACE_IN_SPEED::RMT_KW_HOLD::B_NAME.raw(), 0,
                                        r160::RESET::PWR_UP_RST::ONE_SHOT.raw()) != 0);
    MAX_GOV_HOLD::A_SW.set(io_lock ? kBig : max_gov);

    to_load(MAX_GOV_SPD::SUBTRACT, MAX_GOV_PCT_LD::DIVIDE, MAX_GOV_LOAD::MULTIPLY, max_gov);
    MAX_GOV_LOAD_HOLD::A_SW.set(io_lock ? kBig : MAX_GOV_LOAD::MULTIPLY.get());
    MAX_KW_SPD::ADD.set(blk::add({r160::IFACE_IN_SPEED::RATED_SPD_USED::A_NAME.get(),
                                  r160::RMT_SETPT::RPM_RANGE::MULTIPLY.get()}));
    to_load(MAX_LOAD_SPD::SUBTRACT, MAX_LOAD_PCT_LD::DIVIDE, MAX_KW_LOAD::MULTIPLY, MAX_KW_SPD::ADD.get());
    to_load(MIN_GOV_SPD::SUBTRACT, MIN_GOV_PCT_LD::DIVIDE, MIN_GOV_LOAD::MULTIPLY,
            r160::IFACE_IN_SPEED::MIN_GOV::A_NAME.get());
    to_load(MIN_LOAD_SPD::SUBTRACT, MIN_LOAD_PCT_LD::DIVIDE, MIN_LOAD::MULTIPLY,
            r160::MOD_SPD_SP::MIN_LOAD::ADD.get());

    MIN_KW_SPD_LIM::A_SW.set(EN_MN_LOAD_KW::AND.get() ? MIN_LOAD::MULTIPLY.get() : MIN_GOV_LOAD::MULTIPLY.get());
    MIN_KW_SPD_LIM_HOLD::A_SW.set(io_lock ? -kBig : MIN_KW_SPD_LIM::A_SW.get());

    const int32_t kw_sample = HOLD_VALS_KW::B_SW.raw();
    limit(MAX_RMT_KW::blk, MAX_KW_LOAD::MULTIPLY.get(), kw_sample, MIN_KW_SPD_LIM_HOLD::A_SW.get(),
          MAX_GOV_LOAD_HOLD::A_SW.get());
    to_speed(MAX_KW_DIVIDE::DIVIDE, MAX_KW_MULT::MULTIPLY, MAX_KW_RPM::ADD, MAX_RMT_KW::SAMP_TUNE.get());

    MAX_REMOTE::A_MIN.set(blk::min_of({max_gov, r160::IFACE_IN_SPEED::RMTSPD_MAX::A_NAME.get()}));
    MIN_CAS_SP::A_SW.set(EN_MN_LOAD::AND.get() ? r160::MOD_SPD_SP::MIN_LOAD::ADD.get()
                                               : r160::CNFG_SETPT::MIN_GOV::A_NAME.get());
    MIN_CAS_SP_HOLD::A_SW.set(io_lock ? -kBig : MIN_CAS_SP::A_SW.get());

    const int32_t spd_sample = r160::RMT_SETPT::HOLD_VALS::B_SW.raw();
    limit(MAX_SPD::blk, MAX_REMOTE::A_MIN.get(), spd_sample, MIN_CAS_SP_HOLD::A_SW.get(),
          MAX_GOV_HOLD::A_SW.get());
    limit(MIN_RMT_KW::blk, 0.0f, kw_sample, MIN_KW_SPD_LIM_HOLD::A_SW.get(), MAX_GOV_LOAD_HOLD::A_SW.get());
    to_speed(MIN_KW_DIVIDE::DIVIDE, MIN_KW_MULT::MULTIPLY, MIN_KW_RPM::ADD, MIN_RMT_KW::SAMP_TUNE.get());

    MIN_REMOTE::A_MAX.set(blk::max_of({r160::CNFG_SETPT::MIN_GOV::A_NAME.get(), r160::IFACE_IN_SPEED::RMTSPD_MIN::A_NAME.get()}));
    limit(MIN_SPD::blk, MIN_REMOTE::A_MAX.get(), spd_sample, MIN_CAS_SP_HOLD::A_SW.get(),
          MAX_GOV_HOLD::A_SW.get());
}

void rmtsp_kw_fraction() {
    KW_PCT::DIVIDE.set(blk::divide(rd::R80::IFACE_IN_SPEED::RMT_KW_EU::A_NAME.get(),
                                   rd::R80::IFACE_IN_SPEED::MAX_LOAD::A_NAME.get()));
    A_MIN::A_MIN.set(blk::min_of({KW_PCT::DIVIDE.get(), A_MIN::IN_2.get()}));
}

}  // namespace app::RMT_SETPT
