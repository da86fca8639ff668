// The forcing sub-structure that the analog output and servo demand blocks share (R160): the five
// operator commands with their 60 s hold, the entered go-to value, the lower, raise and go-to
// actions, the three-position force setpoint ramp and the force-enable latch. One computation
// for every kind that carries these inner blocks; the caller passes what differs per kind (the
// not-forced flag, the two stops, the clamp of the entered value, the inhibit, whether the ramp
// step is one fused multiply-add). Each function is one block, or a block with the negation and
// one-shot that feed it, so a caller runs them in its own kind's order and chunk split.
#pragma once

#include <cmath>
#include <cstdint>

#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::forcing {

inline constexpr float kHoldS = 60.0f;   // a command is withdrawn after 60 s without a new write

// Which clamp the entered go-to value takes: the channel's mA range (tested high, then low on
// the result: the lower limit wins) or the servo's fixed 0 .. 100 % (high, else low).
enum class Clamp { ChannelRange, Percent };

template <class U>
void commands(const U& u) {
    const app::Bool in[5] = {u.COMMANDS.IN_1, u.COMMANDS.IN_2, u.COMMANDS.IN_3, u.COMMANDS.IN_4, u.COMMANDS.IN_5};
    const app::Bool out[5] = {u.COMMANDS.OUT_1, u.COMMANDS.OUT_2, u.COMMANDS.OUT_3, u.COMMANDS.OUT_4, u.COMMANDS.OUT_5};
    for (int k = 0; k < 5; ++k)
        blk::hmi_command(out[k].addr(), in[k].addr(), u.COMMANDS.st_r[k].addr(), kHoldS, ::blk::DT_R160);
}

// ENTR_SETPT: every start of forcing (the fast side's FORCE.FRC as this frame sees it) restarts
// the entered value from 0, which the clamp raises to the lower limit. Limits apply only once
// the start-up passes are done; a NaN passes both tests.
template <class U>
void entered_setpoint(const U& u, bool forced, Clamp clamp, float lo, float hi) {
    const auto& e = u.ENTR_SETPT;
    if (forced) {
        if (e.st_b[0].raw() == 0) {
            e.st_b[0].set(true);
            e.TUNE.set(0.0f);
        }
    } else {
        e.st_b[0].set(false);
    }
    const bool on = AllRgExecutedwMMM == 1;
    bool limited = false;
    if (on && hi <= e.TUNE.get()) {
        e.TUNE.set(hi);
        limited = true;
    }
    if (on && e.TUNE.get() <= lo && (clamp == Clamp::ChannelRange || !limited)) {
        e.TUNE.set(lo);
        limited = true;
    }
    e.LIMITED.set(limited);
    e.SAMP_TUNE.set(e.TUNE.get());
    e.EN_ENT_OUT.set(e.ENBL_ENTER.get());
    e.LO_LIM_OUT.set(lo);
    e.HI_LIM_OUT.set(lo > hi ? lo : hi);
}

template <class U>
void goto_sample(const U& u) {
    blk::one_shot(u.GOTO_VAL_SAMP.blk, u.COMMANDS.OUT_5.raw(), u.GOTO_VAL_SAMP.DLY_TIME.get(), 0, ::blk::DT_R160);
}

// The go-to target: the entered value as it stood during the go-to pulse.
template <class U>
void goto_hold(const U& u) {
    if (u.GOTO_VAL_SAMP.ONE_SHOT.is1()) u.ENTR_SETPT_A_SW.A_SW.set(u.ENTR_SETPT.SAMP_TUNE.get());
}

// While the output is not forced a lower request is always present.
template <class U>
void lower_request(const U& u, bool frc_not) {
    u.LWR_CMD.OR.set(frc_not || u.COMMANDS.OUT_4.get() || u.COMMANDS.OUT_2.get());
}

// A pulse when the held lower command ends.
template <class U>
void lower_release(const U& u) {
    u.NO_MOM_LWR.NOT.set(!u.COMMANDS.OUT_2.get());
    blk::one_shot(u.NO_MOM_LWR_RST.blk, u.NO_MOM_LWR.NOT.raw(), u.NO_MOM_LWR_RST.DLY_TIME.get(), 0, ::blk::DT_R160);
}

template <class U>
void raise_request(const U& u) {
    u.RSE_CMD.OR.set(u.COMMANDS.OUT_3.get() || u.COMMANDS.OUT_1.get());
}

template <class U>
void lower_action(const U& u) {
    const int32_t rst[4] = {u.NO_MOM_LWR_RST.ONE_SHOT.raw(), u.P_LIM_1_DLY.ZMINUS1_B.raw(),
                            u.GOTO_CMD_DLY.ZMINUS1_B.raw(), u.RSE_CMD.OR.raw()};
    blk::action(u.FRC_LWR.blk, u.FRC_LWR.ACT_Q.get(), u.LWR_CMD.OR.raw(), rst, 0.0f, ::blk::DT_R160);
}

// A pulse when the held raise command ends.
template <class U>
void raise_release(const U& u) {
    u.NO__MOM_RSE.NOT.set(!u.COMMANDS.OUT_1.get());
    blk::one_shot(u.NO_MOM_RST.blk, u.NO__MOM_RSE.NOT.raw(), u.NO_MOM_RST.DLY_TIME.get(), 0, ::blk::DT_R160);
}

template <class U>
void raise_action(const U& u) {
    const int32_t rst[4] = {u.NO_MOM_RST.ONE_SHOT.raw(), u.P_LIM_2_DLY.ZMINUS1_B.raw(),
                            u.GOTO_CMD_DLY.ZMINUS1_B.raw(), u.LWR_CMD.OR.raw()};
    blk::action(u.FRC_RSE.blk, u.FRC_RSE.ACT_Q.get(), u.RSE_CMD.OR.raw(), rst, 0.0f, ::blk::DT_R160);
}

template <class U>
void goto_action(const U& u, bool frc_not) {
    const int32_t rst[4] = {u.P_LIM_3_DLY.ZMINUS1_B.raw(), frc_not ? 1 : 0, u.RSE_CMD.OR.raw(), u.LWR_CMD.OR.raw()};
    blk::action(u.GOTO_CMD.blk, u.GOTO_CMD.ACT_Q.get(), u.GOTO_VAL_SAMP.ONE_SHOT.raw(), rst, 0.0f, ::blk::DT_R160);
}

// FORCE_SETPT: lower to stop 1, raise to stop 2 or go to the captured value, at the force rate
// while forced and at R_SP_1 (one pass with the default) while not.
template <class U>
void setpoint_ramp(const U& u, float stop_lo, float stop_hi, bool frc_not, float force_rate, bool fused) {
    const auto& r = u.FORCE_SETPT;
    const int32_t sel[3] = {u.FRC_LWR.B_ACTION.raw() == 1, u.FRC_RSE.B_ACTION.raw() == 1,
                            u.GOTO_CMD.B_ACTION.raw() == 1};
    const float sp[3] = {stop_lo, stop_hi, u.ENTR_SETPT_A_SW.A_SW.get()};
    const float rate = frc_not ? r.R_SP_1.get() : force_rate;
    const int32_t rsel[1] = {1};
    const float rsp[1] = {rate};
    blk::ramp(r.blk, sel, sp, rsel, rsp, rate, ::blk::DT_R160, fused);
}

template <class U>
void disable_request(const U& u) {
    u.FORCE_DIS.B_NAME.set(u.FORCE_DIS.IN.get());
}

// FORCE_EN .. FRC_ENBL, after FORCE_DIS: the latch is set by the enable request while forcing is
// not inhibited and reset, with priority, by the disable request or the inhibit (calibration
// mode left), in the same pass.
template <class U>
void enable_latch(const U& u, bool inhibit) {
    u.FORCE_EN.B_NAME.set(u.FORCE_EN.IN.get());
    u.FORCE_FINH.B_NAME.set(inhibit);
    u.FRC_DIS.OR.set(inhibit || u.FORCE_DIS.B_NAME.get());
    u.NOT_INH.NOT.set(!inhibit);
    u.FRC_EN.AND.set(u.NOT_INH.NOT.get() && u.FORCE_EN.B_NAME.get());
    blk::reset_latch(u.FRC_ENBL.LATCH_R.addr(), u.FRC_EN.AND.raw(), u.FRC_DIS.OR.raw());
}

}  // namespace app::forcing
