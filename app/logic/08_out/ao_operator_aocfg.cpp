// Operator side of the analog output block (R160): the five momentary buttons with their 60 s
// hold, the lower, raise and go-to actions, the entered go-to value clamped to the channel's mA
// range, and the force setpoint ramp that the fast side drives onto a forced channel. Steps are
// numbered as the instances' chunk placement splits them (1..15); each instance runs them in
// order, over one or two chunks of the same pass.
#include <cmath>
#include <cstdint>
#include <span>

#include "app/framework/appdata.h"
#include "appgen/sheets/CNFG_AO.h"
#include "appgen/ub/AnalogOutputUserBlock.h"
#include "app/logic/08_out/ao_functions.h"
#include "app/logic/08_out/ao_config.h"
#include "app/logic/08_out/forcing.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/tunables.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::ub {

namespace {

constexpr float kRampStart = 4.0f;    // mA

using U = AnalogOutputUserBlock;

}  // namespace

void ao_operator_steps(const U& u, int first, int last) {
    const bool frc_not = u.rd___ub__FRC_NOT__NOT.get();
    for (int step = first; step <= last; ++step) {
        switch (step) {
        case 1:
            u.FORCE_RATE.A_NAME.set(u.rd__CNFG_AO__AO_FORCE_RATE__SAMP_TUNE.get());
            break;
        case 2:
            forcing::commands(u);
            break;
        case 3:
            forcing::lower_request(u, frc_not);
            break;
        case 4:
            forcing::lower_release(u);
            break;
        case 5:
            forcing::raise_request(u);
            break;
        case 6:
            forcing::lower_action(u);
            break;
        case 7:
            u.CHAN_MIN_MA.A_NAME.set(u.CHAN_MIN_MA.IN.get());
            break;
        case 8:
            forcing::raise_release(u);
            break;
        case 9:
            forcing::raise_action(u);
            break;
        case 10:
            u.CHAN_MAX_MA.A_NAME.set(u.CHAN_MAX_MA.IN.get());
            break;
        case 11:
            forcing::goto_sample(u);
            break;
        case 12:
            forcing::goto_action(u, frc_not);
            break;
        case 13:
            forcing::entered_setpoint(u, u.rd___ub__FORCE__FRC.is1(), forcing::Clamp::ChannelRange,
                                      u.CHAN_MIN_MA.A_NAME.get(), u.CHAN_MAX_MA.A_NAME.get());
            break;
        case 14:
            forcing::goto_hold(u);
            break;
        case 15:
            forcing::setpoint_ramp(u, u.CHAN_MIN_MA.A_NAME.get(), u.CHAN_MAX_MA.A_NAME.get(), frc_not,
                                   u.FORCE_RATE.A_NAME.get(), false);
            break;
        default:
            break;
        }
    }
}

void ao_force_active(const U& u) { u.FORCE_ACTIVE.B_NAME.set(u.rd___ub__FORCE__FRC.get()); }

void ao_operator_init(const U& u) { u.FORCE_SETPT.st_r[0].set(kRampStart); }

// ---- configuration side ----

namespace {
constexpr int32_t kFunctionLimit = 10000000;   // the function block's own clamp
constexpr float kRangeLimit = 1.0e38f;
}  // namespace

void ao_select_names(const U& u) {
    u.WIZ_ENA.B_NAME.set(u.WIZ_ENA.IN.get());
    u.FUNCT.I_NAME.set(u.FUNCT.IN.get());
    u.WIZ_FUNCT.I_NAME.set(u.WIZ_FUNCT.IN.get());
}

// The function number follows the selected source at each sample pulse, only while the
// configuration window is open; otherwise nothing of the block runs (also against a write).
void ao_select_function(const U& u, const AoConfigSources& s) {
    u.AO_SW.I_SW.set(u.WIZ_ENA.B_NAME.get() ? u.WIZ_FUNCT.I_NAME.get() : u.FUNCT.I_NAME.get());
    if (!s.enable) return;
    const auto& f = u.FUNCTION;
    if (s.pulse) {
        if (f.st_b[0].raw() == 0) {
            f.st_b[0].set(true);
            int32_t v = u.AO_SW.I_SW.get();
            f.TUNE.set(v > 60 ? 60 : (v < 1 ? 1 : v));
        }
    } else {
        f.st_b[0].set(false);
    }
    bool limited = false;
    if (AllRgExecutedwMMM == 1 && f.TUNE.get() > kFunctionLimit - 1) {
        f.TUNE.set(kFunctionLimit);
        limited = true;
    } else if (AllRgExecutedwMMM == 1 && f.TUNE.get() <= -kFunctionLimit) {
        f.TUNE.set(-kFunctionLimit);
        limited = true;
    }
    f.LIMITED.set(limited);
    f.SAMP_ITUNE.set(f.TUNE.get());
    f.EN_ENT_OUT.set(true);
    f.LO_LIM_OUT.set(-kFunctionLimit);
    f.HI_LIM_OUT.set(kFunctionLimit);
}

namespace {
// The local outputs' window, sample pulse and inhibit.
AoConfigSources local_sources(const U& u) {
    return {u.rd__MASTER__IO_LOCK_OR_PWR__B_NAME.is1(), u.rd__CALMODE__CFG_SAMPL_OK__B_NAME.is1(),
            u.rd__CALMODE__NOTCALMODE__B_NAME.get(), false};
}
}  // namespace

void ao_select_function(const U& u) { ao_select_function(u, local_sources(u)); }

void ao_function_int(const U& u) { ao_config_block(u, {}, AoBlock::FunctInt); }

void ao_channel_use(const U& u) {
    ao_config_block(u, {}, AoBlock::Used);
    ao_config_block(u, {}, AoBlock::AsDriver);
    ao_config_block(u, {}, AoBlock::DriverUsed);
}

namespace {
// MIN and MAX: sampled from their range input under the configuration window, fixed limits.
template <class B>
void range(const B& b, app::RealIn in, bool enabled, bool pulse) {
    if (!enabled) return;
    if (pulse) {
        if (b.st_b[0].raw() == 0) {
            b.st_b[0].set(true);
            const float v = in.get();
            b.TUNE.set(v > kRangeLimit ? kRangeLimit : (v < -kRangeLimit ? -kRangeLimit : v));
        }
    } else {
        b.st_b[0].set(false);
    }
    bool limited = false;
    if (AllRgExecutedwMMM == 1 && b.TUNE.get() >= kRangeLimit) {
        b.TUNE.set(kRangeLimit);
        limited = true;
    } else if (AllRgExecutedwMMM == 1 && b.TUNE.get() <= -kRangeLimit) {
        b.TUNE.set(-kRangeLimit);
        limited = true;
    }
    b.LIMITED.set(limited);
    b.SAMP_TUNE.set(b.TUNE.get());
    b.EN_ENT_OUT.set(false);
    b.LO_LIM_OUT.set(-kRangeLimit);
    b.HI_LIM_OUT.set(kRangeLimit);
}

// The local sequence, blocks 1 to 27 in order.
constexpr AoBlock kLocalSequence[] = {
    AoBlock::ChanHi,      AoBlock::ChanLo,     AoBlock::CnfgEnbl,   AoBlock::EnblRdbkFlt, AoBlock::EnblRdbkFltOr,
    AoBlock::EngUnits,    AoBlock::Fdbk,       AoBlock::RangeLo,    AoBlock::SamplePulse, AoBlock::Min,
    AoBlock::MinVal,      AoBlock::RangeHi,    AoBlock::Max,        AoBlock::MaxVal,      AoBlock::ForcedValue,
    AoBlock::ForceDis,    AoBlock::ForceLatch, AoBlock::FunctStrg,  AoBlock::NoDriver,    AoBlock::RangeHigh,
    AoBlock::RangeLow,    AoBlock::Tag,
};
// ForceLatch stands for blocks 17 to 22 (FORCE_EN .. FRC_ENBL): the local sequence's block
// number k is entry kLocalEntry[k - 1].
constexpr int kLocalEntry[27] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                 14, 15, 16, 16, 16, 16, 16, 16, 17, 18, 19, 20, 21};
}  // namespace

void ao_config_block(const U& u, const AoConfigSources& s, AoBlock b) {
    switch (b) {
    case AoBlock::ChanHi: u.CHAN_HI.A_NAME.set(u.CHAN_HI.IN.get()); break;
    case AoBlock::ChanLo: u.CHAN_LO.A_NAME.set(u.CHAN_LO.IN.get()); break;
    case AoBlock::ChanMaxMa: u.CHAN_MAX_MA.A_NAME.set(u.CHAN_MAX_MA.IN.get()); break;
    case AoBlock::ChanMinMa: u.CHAN_MIN_MA.A_NAME.set(u.CHAN_MIN_MA.IN.get()); break;
    case AoBlock::CnfgEnbl: u.CNFG_ENBL.B_NAME.set(s.enable); break;
    case AoBlock::AsDriver:
        blk::int_compare(u.AS_DRIVER.EQ.addr(), u.AS_DRIVER.GT.addr(), u.AS_DRIVER.LT.addr(), u.AS_DRIVER.IN_1.get(),
                         u.FUNCTION.SAMP_ITUNE.get());
        break;
    case AoBlock::Used:
        blk::int_compare(u.USED.EQ.addr(), u.USED.GT.addr(), u.USED.LT.addr(), u.FUNCTION.SAMP_ITUNE.get(),
                         u.USED.IN_2.get());
        break;
    case AoBlock::Disabl: u.DISABL.B_NAME.set(u.USED.EQ.get()); break;
    case AoBlock::DriverUsed: u.DRIVER_USED.AND.set(u.USED.GT.get() && u.AS_DRIVER.GT.get()); break;
    case AoBlock::Enabl: u.ENABL.B_NAME.set(u.USED.GT.get()); break;
    case AoBlock::EnblRdbkFlt: u.ENBL_RDBK_FLT.B_NAME.set(u.ENBL_RDBK_FLT.IN.get()); break;
    case AoBlock::EnblRdbkFltOr:
        u.ENBL_RDBK_FLT_OR.OR.set(u.ENBL_RDBK_FLT.B_NAME.get() || u.DRIVER_USED.AND.get());
        break;
    case AoBlock::EngUnits: blk::text_name(u.ENG_UNITS.S_NAME.addr()->c, u.ENG_UNITS.IN.get()); break;
    case AoBlock::Fdbk:
        blk::int_to_text(u.FDBK.I_TO_STR.addr()->c, u.FUNCTION.SAMP_ITUNE.get(), app::kAoFunctionText,
                         app::kAoFunctionDefault);
        break;
    case AoBlock::RangeLo: u.RANGE_LO.A_NAME.set(u.RANGE_LO.IN.get()); break;
    case AoBlock::SamplePulse: u.SAMPLE_PULSE.B_NAME.set(s.pulse); break;
    case AoBlock::Min: range(u.MIN, u.RANGE_LO.A_NAME, s.enable, s.pulse); break;
    case AoBlock::MinVal:
        u.MIN_VAL.A_SW.set(u.DRIVER_USED.AND.get() ? u.MIN_VAL.NO.get() : u.MIN.SAMP_TUNE.get());
        break;
    case AoBlock::RangeHi: u.RANGE_HI.A_NAME.set(u.RANGE_HI.IN.get()); break;
    case AoBlock::Max: range(u.MAX, u.RANGE_HI.A_NAME, s.enable, s.pulse); break;
    case AoBlock::MaxVal:
        u.MAX_VAL.A_SW.set(u.DRIVER_USED.AND.get() ? u.MAX_VAL.NO.get() : u.MAX.SAMP_TUNE.get());
        break;
    case AoBlock::ForcedValue: {
        // The forced mA (4 .. 20) back in engineering units; a non-finite result is stored as 0.
        const float lo = u.MIN_VAL.A_SW.get(), hi = u.MAX_VAL.A_SW.get();
        const float t = (u.FORCE_SETPT.RAMP.get() - 4.0f) * 0.0625f;
        blk::store_finite(u.FORCED_VALUE.CALCULATE.addr(), s.fused ? std::fmaf(t, hi - lo, lo) : t * (hi - lo) + lo);
        u.FORCED_VALUE.ALM.set(false);
        break;
    }
    case AoBlock::ForceDis: forcing::disable_request(u); break;
    case AoBlock::ForceLatch: forcing::enable_latch(u, s.inhibit); break;
    case AoBlock::FunctInt: u.FUNCT_INT.I_NAME.set(u.FUNCTION.SAMP_ITUNE.get()); break;
    case AoBlock::FunctStrg: blk::text_name(u.FUNCT_STRG.S_NAME.addr()->c, u.FDBK.I_TO_STR.get()); break;
    case AoBlock::NoDriver: u.NO_DRIVER.NOT.set(!u.DRIVER_USED.AND.get()); break;
    case AoBlock::RangeHigh: u.RANGE_HIGH.A_NAME.set(u.MAX_VAL.A_SW.get()); break;
    case AoBlock::RangeLow: u.RANGE_LOW.A_NAME.set(u.MIN_VAL.A_SW.get()); break;
    case AoBlock::Tag: blk::text_name(u.TAG.S_NAME.addr()->c, u.TAG.IN.get()); break;
    }
}

// Blocks first .. last (1 .. 27) of a local output's configuration sequence, after the operator
// side of the same pass; an output whose sequence two chunks share runs it in two calls.
void ao_configuration(const U& u, int first, int last) {
    const AoConfigSources s = local_sources(u);
    int done = -1;
    for (int k = first; k <= last; ++k) {
        const int e = kLocalEntry[k - 1];
        if (e != done) ao_config_block(u, s, kLocalSequence[e]);
        done = e;
    }
}

void ao_configuration(const U& u) { ao_configuration(u, 1, 27); }

}  // namespace app::ub


namespace app::CNFG_AO {

// The common force rate: clamped to 0.1 .. 100 mA/s once the start-up passes are done.
void aocfg_force_rate() {
    blk::tunable(AO_FORCE_RATE::blk, 0.1f, 100.0f, AO_FORCE_RATE::ENBL_ENTER.raw(), AllRgExecutedwMMM);
}

}  // namespace app::CNFG_AO
