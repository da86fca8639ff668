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
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/tunables.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::ub {

namespace {

constexpr float kDt = 0.16f;          // R160 period
constexpr float kHoldS = 60.0f;       // a button is held for 60 s at most
constexpr float kRampStart = 4.0f;    // mA

using U = AnalogOutputUserBlock;

template <class B>
blk::OneShotBlock one_shot_of(const B& b) {
    return {b.ONE_SHOT.addr(), b.R_TIME.addr(), b.st_b[0].addr(), b.st_r[0].addr()};
}
template <class B>
blk::ActionBlock action_of(const B& b) {
    return {b.B_ACTION.addr(), b.ACT_OUT.addr(), b.E_TIME.addr(), b.R_TIME.addr(), b.st_b[0].addr(), b.st_b[1].addr()};
}

}  // namespace

void ao_operator_steps(const U& u, int first, int last) {
    const app::Bool in[5] = {u.COMMANDS.IN_1, u.COMMANDS.IN_2, u.COMMANDS.IN_3, u.COMMANDS.IN_4, u.COMMANDS.IN_5};
    const app::Bool out[5] = {u.COMMANDS.OUT_1, u.COMMANDS.OUT_2, u.COMMANDS.OUT_3, u.COMMANDS.OUT_4, u.COMMANDS.OUT_5};
    const bool frc_not = u.rd__SELF__FRC_NOT__NOT.get();
    for (int step = first; step <= last; ++step) {
        switch (step) {
        case 1:
            u.FORCE_RATE.A_NAME.set(u.rd__CNFG_AO__AO_FORCE_RATE__SAMP_TUNE.get());
            break;
        case 2:
            for (int k = 0; k < 5; ++k) blk::hmi_command(out[k].addr(), in[k].addr(), u.COMMANDS.st_r[k].addr(), kHoldS, kDt);
            break;
        case 3:
            u.LWR_CMD.OR.set(frc_not || out[3].get() || out[1].get());
            break;
        case 4:
            u.NO_MOM_LWR.NOT.set(!out[1].get());
            blk::one_shot(one_shot_of(u.NO_MOM_LWR_RST),
                          u.NO_MOM_LWR.NOT.raw(), u.NO_MOM_LWR_RST.DLY_TIME.get(), 0, kDt);
            break;
        case 5:
            u.RSE_CMD.OR.set(out[2].get() || out[0].get());
            break;
        case 6: {
            const int32_t rst[4] = {u.NO_MOM_LWR_RST.ONE_SHOT.raw(), u.P_LIM_1_DLY.ZMINUS1_B.raw(),
                                    u.GOTO_CMD_DLY.ZMINUS1_B.raw(), u.RSE_CMD.OR.raw()};
            blk::action(action_of(u.FRC_LWR), u.FRC_LWR.ACT_Q.get(), u.LWR_CMD.OR.raw(), rst, 0.0f, kDt);
            break;
        }
        case 7:
            u.CHAN_MIN_MA.A_NAME.set(u.CHAN_MIN_MA.IN.get());
            break;
        case 8:
            u.NO__MOM_RSE.NOT.set(!out[0].get());
            blk::one_shot(one_shot_of(u.NO_MOM_RST), u.NO__MOM_RSE.NOT.raw(), u.NO_MOM_RST.DLY_TIME.get(), 0, kDt);
            break;
        case 9: {
            const int32_t rst[4] = {u.NO_MOM_RST.ONE_SHOT.raw(), u.P_LIM_2_DLY.ZMINUS1_B.raw(),
                                    u.GOTO_CMD_DLY.ZMINUS1_B.raw(), u.LWR_CMD.OR.raw()};
            blk::action(action_of(u.FRC_RSE), u.FRC_RSE.ACT_Q.get(),
                        u.RSE_CMD.OR.raw(), rst, 0.0f, kDt);
            break;
        }
        case 10:
            u.CHAN_MAX_MA.A_NAME.set(u.CHAN_MAX_MA.IN.get());
            break;
        case 11:
            blk::one_shot(one_shot_of(u.GOTO_VAL_SAMP), out[4].raw(),
                          u.GOTO_VAL_SAMP.DLY_TIME.get(), 0, kDt);
            break;
        case 12: {
            const int32_t rst[4] = {u.P_LIM_3_DLY.ZMINUS1_B.raw(), frc_not ? 1 : 0, u.RSE_CMD.OR.raw(),
                                    u.LWR_CMD.OR.raw()};
            blk::action(action_of(u.GOTO_CMD), u.GOTO_CMD.ACT_Q.get(),
                        u.GOTO_VAL_SAMP.ONE_SHOT.raw(), rst, 0.0f, kDt);
            break;
        }
        case 13: {
            // Each start of forcing restarts the entered value from the channel minimum.
            const auto& e = u.ENTR_SETPT;
            if (u.rd__SELF__FORCE__FRC.is1()) {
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
            int32_t* const lim[3] = {r.P_LIM_1.addr(), r.P_LIM_2.addr(), r.P_LIM_3.addr()};
            const blk::RampBlock ramp{r.RAMP.addr(),    r.REV_RAMP.addr(), r.MOVING_UP.addr(), r.MOVING_DN.addr(),
                                      r.POS_SEL.addr(), lim,               r.st_r[0].addr()};
            const int32_t sel[3] = {u.FRC_LWR.B_ACTION.raw() == 1, u.FRC_RSE.B_ACTION.raw() == 1,
                                    u.GOTO_CMD.B_ACTION.raw() == 1};
            const float sp[3] = {u.CHAN_MIN_MA.A_NAME.get(), u.CHAN_MAX_MA.A_NAME.get(), u.ENTR_SETPT_A_SW.A_SW.get()};
            const float rate = frc_not ? r.R_SP_1.get() : u.FORCE_RATE.A_NAME.get();
            const int32_t rsel[1] = {1};
            const float rsp[1] = {rate};
            blk::ramp(ramp, sel, sp, rsel, rsp, rate, kDt);
            // The limit flags compare with every position's target, selected or not.
            for (int k = 0; k < 3; ++k) *lim[k] = r.RAMP.get() == sp[k] ? 1 : 0;
            break;
        }
        default:
            break;
        }
    }
}

void ao_force_active(const U& u) { u.FORCE_ACTIVE.B_NAME.set(u.rd__SELF__FORCE__FRC.get()); }

void ao_operator_init(const U& u) { u.FORCE_SETPT.st_r[0].set(kRampStart); }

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
