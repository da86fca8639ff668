// Operator side of the analog output block (R160): the five momentary buttons with their 60 s
// hold, the lower, raise and go-to actions, the entered go-to value clamped to the channel's mA
// range, and the force setpoint ramp that the fast side drives onto a forced channel. Steps are
// numbered as the instances' chunk placement splits them (1..15); each instance runs them in
// order, over one or two chunks of the same pass.
#include <cstdint>
#include <span>

#include "app/framework/appdata.h"
#include "appgen/sheets/CNFG_AO.h"
#include "appgen/ub/AnalogOutputUserBlock.h"
#include "app/logic/08_out/ao_functions.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/tunables.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::ub {

namespace {

constexpr float kHoldS = 60.0f;       // a button is held for 60 s at most
constexpr float kRampStart = 4.0f;    // mA

using U = AnalogOutputUserBlock;

template <class B>
blk::OneShotBlock one_shot_of(const B& b) {
    return b.blk;
}
template <class B>
blk::ActionBlock action_of(const B& b) {
    return b.blk;
}

}  // namespace

void ao_operator_steps(const U& u, int first, int last) {
    const app::Bool in[5] = {u.COMMANDS.IN_1, u.COMMANDS.IN_2, u.COMMANDS.IN_3, u.COMMANDS.IN_4, u.COMMANDS.IN_5};
    const app::Bool out[5] = {u.COMMANDS.OUT_1, u.COMMANDS.OUT_2, u.COMMANDS.OUT_3, u.COMMANDS.OUT_4, u.COMMANDS.OUT_5};
    const bool frc_not = u.rd___ub__FRC_NOT__NOT.get();
    for (int step = first; step <= last; ++step) {
        switch (step) {
        case 1:
            u.FORCE_RATE.A_NAME.set(u.rd__CNFG_AO__AO_FORCE_RATE__SAMP_TUNE.get());
            break;
        case 2:
            for (int k = 0; k < 5; ++k) blk::hmi_command(out[k].addr(), in[k].addr(), u.COMMANDS.st_r[k].addr(), kHoldS, ::blk::DT_R160);
            break;
        case 3:
            u.LWR_CMD.OR.set(frc_not || out[3].get() || out[1].get());
            break;
        case 4:
            u.NO_MOM_LWR.NOT.set(!out[1].get());
            blk::one_shot(one_shot_of(u.NO_MOM_LWR_RST),
                          u.NO_MOM_LWR.NOT.raw(), u.NO_MOM_LWR_RST.DLY_TIME.get(), 0, ::blk::DT_R160);
            break;
        case 5:
            u.RSE_CMD.OR.set(out[2].get() || out[0].get());
            break;
        case 6: {
            const int32_t rst[4] = {u.NO_MOM_LWR_RST.ONE_SHOT.raw(), u.P_LIM_1_DLY.ZMINUS1_B.raw(),
                                    u.GOTO_CMD_DLY.ZMINUS1_B.raw(), u.RSE_CMD.OR.raw()};
            blk::action(action_of(u.FRC_LWR), u.FRC_LWR.ACT_Q.get(), u.LWR_CMD.OR.raw(), rst, 0.0f, ::blk::DT_R160);
            break;
        }
        case 7:
            u.CHAN_MIN_MA.A_NAME.set(u.CHAN_MIN_MA.IN.get());
            break;
        case 8:
            u.NO__MOM_RSE.NOT.set(!out[0].get());
            blk::one_shot(one_shot_of(u.NO_MOM_RST), u.NO__MOM_RSE.NOT.raw(), u.NO_MOM_RST.DLY_TIME.get(), 0, ::blk::DT_R160);
            break;
        case 9: {
            const int32_t rst[4] = {u.NO_MOM_RST.ONE_SHOT.raw(), u.P_LIM_2_DLY.ZMINUS1_B.raw(),
                                    u.GOTO_CMD_DLY.ZMINUS1_B.raw(), u.LWR_CMD.OR.raw()};
            blk::action(action_of(u.FRC_RSE), u.FRC_RSE.ACT_Q.get(),
                        u.RSE_CMD.OR.raw(), rst, 0.0f, ::blk::DT_R160);
            break;
        }
        case 10:
            u.CHAN_MAX_MA.A_NAME.set(u.CHAN_MAX_MA.IN.get());
            break;
        case 11:
            blk::one_shot(one_shot_of(u.GOTO_VAL_SAMP), out[4].raw(),
                          u.GOTO_VAL_SAMP.DLY_TIME.get(), 0, ::blk::DT_R160);
            break;
        case 12: {
            const int32_t rst[4] = {u.P_LIM_3_DLY.ZMINUS1_B.raw(), frc_not ? 1 : 0, u.RSE_CMD.OR.raw(),
                                    u.LWR_CMD.OR.raw()};
            blk::action(action_of(u.GOTO_CMD), u.GOTO_CMD.ACT_Q.get(),
                        u.GOTO_VAL_SAMP.ONE_SHOT.raw(), rst, 0.0f, ::blk::DT_R160);
            break;
        }
        case 13: {
            // Each start of forcing restarts the entered value from the channel minimum.
            const auto& e = u.ENTR_SETPT;
            if (u.rd___ub__FORCE__FRC.is1()) {
                if (e.st_b[0].raw() == 0) {
                    e.st_b[0].set(true);
                    e.TUNE.set(0.0f);
                }
            } else {
                e.st_b[0].set(false);
            }
            const float lo = u.CHAN_MIN_MA.A_NAME.get(), hi = u.CHAN_MAX_MA.A_NAME.get();
            bool limited = false;
            if (AllRgExecutedwMMM == 1 && hi <= e.TUNE.get()) {
                e.TUNE.set(hi);
                limited = true;
            }
            if (AllRgExecutedwMMM == 1 && e.TUNE.get() <= lo) {
                e.TUNE.set(lo);
                limited = true;
            }
            e.LIMITED.set(limited);
            e.SAMP_TUNE.set(e.TUNE.get());
            e.EN_ENT_OUT.set(e.ENBL_ENTER.get());
            e.LO_LIM_OUT.set(lo);
            e.HI_LIM_OUT.set(lo > hi ? lo : hi);
            break;
        }
        case 14:
            if (u.GOTO_VAL_SAMP.ONE_SHOT.is1()) u.ENTR_SETPT_A_SW.A_SW.set(u.ENTR_SETPT.SAMP_TUNE.get());
            break;
        case 15: {
            const auto& r = u.FORCE_SETPT;
            const blk::RampBlock& ramp = r.blk;
            const int32_t sel[3] = {u.FRC_LWR.B_ACTION.raw() == 1, u.FRC_RSE.B_ACTION.raw() == 1,
                                    u.GOTO_CMD.B_ACTION.raw() == 1};
            const float sp[3] = {u.CHAN_MIN_MA.A_NAME.get(), u.CHAN_MAX_MA.A_NAME.get(), u.ENTR_SETPT_A_SW.A_SW.get()};
            const float rate = frc_not ? r.R_SP_1.get() : u.FORCE_RATE.A_NAME.get();
            const int32_t rsel[1] = {1};
            const float rsp[1] = {rate};
            blk::ramp(ramp, sel, sp, rsel, rsp, rate, ::blk::DT_R160);
            // The limit flags compare with every position's target, selected or not.
            for (int k = 0; k < 3; ++k) *ramp.P_LIM[k] = r.RAMP.get() == sp[k] ? 1 : 0;
            break;
        }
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
void ao_select_function(const U& u) {
    u.AO_SW.I_SW.set(u.WIZ_ENA.B_NAME.get() ? u.WIZ_FUNCT.I_NAME.get() : u.FUNCT.I_NAME.get());
    if (!u.rd__MASTER__IO_LOCK_OR_PWR__B_NAME.is1()) return;
    const auto& f = u.FUNCTION;
    if (u.rd__CALMODE__CFG_SAMPL_OK__B_NAME.is1()) {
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

void ao_function_int(const U& u) { u.FUNCT_INT.I_NAME.set(u.FUNCTION.SAMP_ITUNE.get()); }

void ao_channel_use(const U& u) {
    const int32_t f = u.FUNCTION.SAMP_ITUNE.get();
    blk::int_compare(u.USED.EQ.addr(), u.USED.GT.addr(), u.USED.LT.addr(), f, u.USED.IN_2.get());
    blk::int_compare(u.AS_DRIVER.EQ.addr(), u.AS_DRIVER.GT.addr(), u.AS_DRIVER.LT.addr(), u.AS_DRIVER.IN_1.get(), f);
    u.DRIVER_USED.AND.set(u.USED.GT.get() && u.AS_DRIVER.GT.get());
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
}  // namespace

// The late blocks, after the operator side of the same pass.
void ao_configuration(const U& u) {
    const bool not_cal = u.rd__CALMODE__NOTCALMODE__B_NAME.get();
    u.CHAN_HI.A_NAME.set(u.CHAN_HI.IN.get());
    u.CHAN_LO.A_NAME.set(u.CHAN_LO.IN.get());
    u.CNFG_ENBL.B_NAME.set(u.rd__MASTER__IO_LOCK_OR_PWR__B_NAME.get());
    u.ENBL_RDBK_FLT.B_NAME.set(u.ENBL_RDBK_FLT.IN.get());
    u.ENBL_RDBK_FLT_OR.OR.set(u.ENBL_RDBK_FLT.B_NAME.get() || u.DRIVER_USED.AND.get());
    blk::text_name(u.ENG_UNITS.S_NAME.addr()->c, u.ENG_UNITS.IN.get());
    blk::int_to_text(u.FDBK.I_TO_STR.addr()->c, u.FUNCTION.SAMP_ITUNE.get(), app::kAoFunctionText,
                     app::kAoFunctionDefault);
    u.RANGE_LO.A_NAME.set(u.RANGE_LO.IN.get());
    u.SAMPLE_PULSE.B_NAME.set(u.rd__CALMODE__CFG_SAMPL_OK__B_NAME.get());
    const bool cfg = u.CNFG_ENBL.B_NAME.is1(), pulse = u.SAMPLE_PULSE.B_NAME.is1();
    range(u.MIN, u.RANGE_LO.A_NAME, cfg, pulse);
    u.MIN_VAL.A_SW.set(u.DRIVER_USED.AND.get() ? u.MIN_VAL.NO.get() : u.MIN.SAMP_TUNE.get());
    u.RANGE_HI.A_NAME.set(u.RANGE_HI.IN.get());
    range(u.MAX, u.RANGE_HI.A_NAME, cfg, pulse);
    u.MAX_VAL.A_SW.set(u.DRIVER_USED.AND.get() ? u.MAX_VAL.NO.get() : u.MAX.SAMP_TUNE.get());
    const float lo = u.MIN_VAL.A_SW.get(), hi = u.MAX_VAL.A_SW.get();
    blk::store_finite(u.FORCED_VALUE.CALCULATE.addr(), (u.FORCE_SETPT.RAMP.get() - 4.0f) * 0.0625f * (hi - lo) + lo);
    u.FORCED_VALUE.ALM.set(false);
    u.FORCE_DIS.B_NAME.set(u.FORCE_DIS.IN.get());
    u.FORCE_EN.B_NAME.set(u.FORCE_EN.IN.get());
    u.FORCE_FINH.B_NAME.set(not_cal);
    u.FRC_DIS.OR.set(not_cal || u.FORCE_DIS.B_NAME.get());
    u.NOT_INH.NOT.set(!not_cal);
    u.FRC_EN.AND.set(u.NOT_INH.NOT.get() && u.FORCE_EN.B_NAME.get());
    blk::reset_latch(u.FRC_ENBL.LATCH_R.addr(), u.FRC_EN.AND.raw(), u.FRC_DIS.OR.raw());
    blk::text_name(u.FUNCT_STRG.S_NAME.addr()->c, u.FDBK.I_TO_STR.get());
    u.RANGE_HIGH.A_NAME.set(u.MAX_VAL.A_SW.get());
    u.RANGE_LOW.A_NAME.set(u.MIN_VAL.A_SW.get());
    blk::text_name(u.TAG.S_NAME.addr()->c, u.TAG.IN.get());
}

}  // namespace app::ub


namespace app::CNFG_AO {

// The common force rate: clamped to 0.1 .. 100 mA/s once the start-up passes are done.
void aocfg_force_rate() {
    const blk::TunableBlock<float> b{AO_FORCE_RATE::TUNE.addr(),       AO_FORCE_RATE::SAMP_TUNE.addr(),
                                     AO_FORCE_RATE::LIMITED.addr(),    AO_FORCE_RATE::LO_LIM_OUT.addr(),
                                     AO_FORCE_RATE::HI_LIM_OUT.addr(), AO_FORCE_RATE::EN_ENT_OUT.addr(), nullptr};
    blk::tunable(b, 0.1f, 100.0f, AO_FORCE_RATE::ENBL_ENTER.raw(), AllRgExecutedwMMM);
}

}  // namespace app::CNFG_AO
