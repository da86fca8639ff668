// The CAN valve positioners' function blocks. Fast side (20 ms): the sampled function number
// selects the valve demand the positioner receives and its driver shutdown; in calibration mode
// the demand can be forced to the forced setpoint and, when forcing ends, returns to the live
// demand at the block's rate. Command side (80 ms): raise, lower and go-to commands ramp the
// forced setpoint between 0 and 100 %.
#include <cstdint>

#include "app/framework/appdata.h"
#include "appgen/sheets/KC_QM2.h"
#include "appgen/ub/ActuatorFunctionUserBlock.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"
#include "runtime/blocks/channels/actuator.h"

namespace app::KC_QM2 {

namespace {

using U = ub::ActuatorFunctionUserBlock;

constexpr float kFastDt = 0.02f;     // R20 period
constexpr float kCmdDt = 0.08f;      // R80 period
constexpr float kHoldS = 60.0f;      // an operator command is held for 60 s at most
constexpr float kJumpRate = 10000.0f;   // %/s: the forced setpoint jumps while not forcing
constexpr float kForceLo = 0.0f, kForceHi = 100.0f;

// Function numbers: 1 not used, 2 HP, 3 HP2, 4 LP, 5 LP2 valve.
constexpr const char* kFunctionText[] = {"Not Used", "HP Demand", "HP2 Demand (Split Valve)", "LP Demand",
                                         "LP2 Demand (Split Valve)"};

// What differs between the two positioners: where the configured function comes from and
// where the demand sent goes.
struct Device {
    const U& u;
    app::IntIn funct;
    app::Real sim_mode;
};

Device zem1() { return {ZEM_DEVICE_1, rd::R20::CNFG_QM2::ZEM1_FUNCT_INT::I_NAME, SIM_MODE1::A_SW}; }
Device zem2() { return {ZEM_DEVICE_2, rd::R20::CNFG_QM2::ZEM2_FUNCT_INT::I_NAME, SIM_MODE2::A_SW}; }

// Fast-side steps first..last (1..10) of one positioner.
void fast_steps(const Device& d, int first, int last) {
    const U& u = d.u;
    for (int step = first; step <= last; ++step) {
        switch (step) {
        case 1: {
            // The function follows the configured number at each sample pulse, only while
            // configuration is allowed; otherwise nothing of the block runs.
            u.CNFG_ENBL.B_NAME.set(u.rd__CNFG_TAJ__ALLOW_CNFG__OR.get());
            u.FUNCT.I_NAME.set(d.funct.get());
            u.SAMPLE_PULSE.B_NAME.set(u.rd__CALMODE__CFG_SAMPL_OK__B_NAME.get());
            if (!u.CNFG_ENBL.B_NAME.is1()) break;
            const auto& f = u.ACT_FUNCTION;
            const blk::TunableIntBlock& b = f.blk;
            const blk::TunableSample<int32_t> sample{u.FUNCT.I_NAME.get(), u.SAMPLE_PULSE.B_NAME.raw(), 1, 5};
            blk::tunable(b, blk::TUNE_INT_LO_DEFAULT, blk::TUNE_INT_HI_DEFAULT, 1, AllRgExecutedwMMM, &sample);
            break;
        }
        case 2:
            u.HP_DMD.A_NAME.set(u.rd__IFACE_OUT_VLV__HP_DMD__A_NAME.get());
            u.HP2_DMD.A_NAME.set(u.rd__IFACE_OUT_VLV__HP2_DMD__A_NAME.get());
            u.LP_DMD.A_NAME.set(u.rd__IFACE_OUT_VLV__LP_DMD__A_NAME.get());
            u.LP2_DMD.A_NAME.set(u.rd__IFACE_OUT_VLV__LP2_DMD__A_NAME.get());
            break;
        case 3:
            blk::mux(u.ACT1_MUX.A_MUX_N_1.addr(), u.ACT_FUNCTION.SAMP_ITUNE.get(),
                     {0.0f, u.HP_DMD.A_NAME.get(), u.HP2_DMD.A_NAME.get(), u.LP_DMD.A_NAME.get(),
                      u.LP2_DMD.A_NAME.get()});
            break;
        case 4:
            u.FORCE_FINH.B_NAME.set(u.rd__CALMODE__NOTCALMODE__B_NAME.get());
            u.FORCE_EN.B_NAME.set(u.FORCE_EN.IN.get());
            u.NOT_INH.NOT.set(!u.FORCE_FINH.B_NAME.get());
            u.FRC_EN.AND.set(u.FORCE_EN.B_NAME.get() && u.NOT_INH.NOT.get());
            u.FORCE_DIS.B_NAME.set(u.FORCE_DIS.IN.get());
            u.FRC_DIS.OR.set(u.FORCE_FINH.B_NAME.get() || u.FORCE_DIS.B_NAME.get());
            break;
        case 5:
            blk::reset_latch(u.FRC_ENBL.LATCH_R.addr(), u.FRC_EN.AND.raw(), u.FRC_DIS.OR.raw());
            break;
        case 6: {
            const auto& f = u.ACT_FORCE;
            const blk::ForceBlock& fb = f.blk;
            blk::force_step(fb, u.ACT1_MUX.A_MUX_N_1.get(), u.FRC_ENBL.LATCH_R.raw(),
                            u.rd___ub__FORCE_SETPT__RAMP.get(), u.FORCE_FINH.B_NAME.raw(), kFastDt);
            break;
        }
        case 7:
            u.DEMAND.A_NAME.set(u.ACT_FORCE.AO_FORCE.get());
            d.sim_mode.set(u.rd__SPEED_SIM__SIM_MODE_ACTS__B_NAME.is1() ? 0.0f : u.DEMAND.A_NAME.get());
            break;
        case 8:
            u.HP_SD.B_NAME.set(u.rd__DRVR_SCALE__SDDRV_HP__B_NAME.get());
            u.HP2_SD.B_NAME.set(u.rd__DRVR_SCALE__N_SD_DRVB__AND.get());
            break;
        case 9:
            u.LP_SD.B_NAME.set(u.rd__DRVR_SCALE__SDDRV_LP__B_NAME.get());
            break;
        case 10:
            // An LP2 positioner (function 5) follows the LP driver shutdown, as the analog
            // outputs do for the LP2 demand.
            blk::mux(u.SD_SW.B_MUX_N_1.addr(), u.ACT_FUNCTION.SAMP_ITUNE.get(),
                     {int32_t{1}, u.HP_SD.B_NAME.raw(), u.HP2_SD.B_NAME.raw(), u.LP_SD.B_NAME.raw(),
                      u.LP_SD.B_NAME.raw()});
            u.SD.B_NAME.set(u.SD_SW.B_MUX_N_1.get());
            break;
        default:
            break;
        }
    }
}

// The operator pins of one positioner (20 ms, late in the pass).
void operator_pins(const U& u) {
    blk::int_to_text(u.ACT_FUNC_SEL_STRG.I_TO_STR.addr()->c, u.ACT_FUNCTION.SAMP_ITUNE.get(), kFunctionText,
                     kFunctionText[0]);
    blk::text_name(u.ACT_TAG.S_NAME.addr()->c, u.ACT_TAG.IN.get());
    for (size_t k = 0; k < u.kCmdIn.size(); ++k)
        blk::hmi_command(u.kCmdOut[k].addr(), u.kCmdIn[k].addr(), u.COMMANDS.st_r[k].addr(), kHoldS, kFastDt);
    u.FORCE_ACTIVE.B_NAME.set(u.ACT_FORCE.FRC.get());
    u.NO_FORCE.NOT.set(!u.ACT_FORCE.FRC.get());
    u.FORCE_RATE.A_NAME.set(u.rd__KC_QM2__QM2_FORCE_RATE__SAMP_TUNE.get());
    u.FORCE_SP.A_NAME.set(u.rd___ub__FORCE_SETPT__RAMP.get());
    u.FUNCT_INT.I_NAME.set(u.ACT_FUNCTION.SAMP_ITUNE.get());
    blk::text_name(u.FUNCT_STRG.S_NAME.addr()->c, u.ACT_FUNC_SEL_STRG.I_TO_STR.get());
}

template <class B>
blk::OneShotBlock one_shot_of(const B& b) {
    return b.blk;
}
template <class B>
blk::ActionBlock action_of(const B& b) {
    return b.blk;
}

// The command side of one positioner (80 ms), on the fast side's values of the frame start.
void commands(const U& u) {
    const bool out1 = u.rd___ub__COMMANDS__OUT_1.get(), out2 = u.rd___ub__COMMANDS__OUT_2.get(),
               out3 = u.rd___ub__COMMANDS__OUT_3.get(), out4 = u.rd___ub__COMMANDS__OUT_4.get();
    const int32_t force_en = u.rd___ub__FORCE_EN__B_NAME.raw(), finh = u.rd___ub__FORCE_FINH__B_NAME.raw();

    // 1. Entered setpoint: each start of forcing restarts it from 0.
    const auto& e = u.ENTR_SETPT;
    if (force_en == 1 && e.st_b[0].raw() == 0) e.TUNE.set(0.0f);
    e.st_b[0].set(force_en == 1);
    blk::tunable(e.blk, kForceLo, kForceHi, e.ENBL_ENTER.raw(), AllRgExecutedwMMM);

    // 2. The go-to target is taken while the go-to pulse is on.
    blk::one_shot(one_shot_of(u.GOTO_OS), u.rd___ub__COMMANDS__OUT_5.raw(), u.GOTO_OS.DLY_TIME.get(), 0, kCmdDt);
    if (u.GOTO_OS.ONE_SHOT.is1()) u.ENTR_SETPT_A_SW.A_SW.set(e.SAMP_TUNE.get());

    // 3-5. Lower and raise requests; leaving calibration mode lowers for a while.
    blk::one_shot(one_shot_of(u.RST_FRC), finh, u.RST_FRC.DLY_TIME.get(), 0, kCmdDt);
    u.LWR_CMD.OR.set(u.RST_FRC.ONE_SHOT.get() || out4 || out2);
    u.NO_MOM_LWR.NOT.set(!out2);
    blk::one_shot(one_shot_of(u.NO_MOM_LWR_RST), u.NO_MOM_LWR.NOT.raw(), u.NO_MOM_LWR_RST.DLY_TIME.get(), 0, kCmdDt);
    u.RSE_CMD.OR.set(out3 || out1);

    // 6-9. The three actions; a raise and a lower reset each other, either ends a go-to.
    const int32_t goto_dly = u.GOTO_CMD_DLY.ZMINUS1_B.raw();
    {
        const int32_t rst[4] = {u.NO_MOM_LWR_RST.ONE_SHOT.raw(), u.rd___ub__P_LIM_1_DLY__ZMINUS1_B.raw(), goto_dly,
                                u.RSE_CMD.OR.raw()};
        blk::action(action_of(u.FRC_LWR), u.FRC_LWR.ACT_Q.get(), u.LWR_CMD.OR.raw(), rst, 0.0f, kCmdDt);
    }
    u.NO__MOM_RSE.NOT.set(!out1);
    blk::one_shot(one_shot_of(u.NO_MOM_RST), u.NO__MOM_RSE.NOT.raw(), u.NO_MOM_RST.DLY_TIME.get(), 0, kCmdDt);
    {
        const int32_t rst[5] = {u.NO_MOM_RST.ONE_SHOT.raw(), u.rd___ub__P_LIM_2_DLY__ZMINUS1_B.raw(), goto_dly, finh,
                                u.LWR_CMD.OR.raw()};
        blk::action(action_of(u.FRC_RSE), u.FRC_RSE.ACT_Q.get(), u.RSE_CMD.OR.raw(), rst, 0.0f, kCmdDt);
    }
    {
        const int32_t rst[4] = {u.rd___ub__P_LIM_3_DLY__ZMINUS1_B.raw(), finh, u.RSE_CMD.OR.raw(), u.LWR_CMD.OR.raw()};
        blk::action(action_of(u.GOTO_CMD), u.GOTO_CMD.ACT_Q.get(), u.GOTO_OS.ONE_SHOT.raw(), rst, 0.0f, kCmdDt);
    }

    // 10. The forced setpoint: lower to 0, raise to 100, or go to the captured target.
    const auto& r = u.FORCE_SETPT;
    const blk::RampBlock& ramp = r.blk;
    const int32_t sel[3] = {u.FRC_LWR.B_ACTION.raw() == 1, u.FRC_RSE.B_ACTION.raw() == 1,
                            u.GOTO_CMD.B_ACTION.raw() == 1};
    const float sp[3] = {kForceLo, kForceHi, u.ENTR_SETPT_A_SW.A_SW.get()};
    const float rate = u.rd___ub__NO_FORCE__NOT.is1() ? kJumpRate : u.rd___ub__FORCE_RATE__A_NAME.get();
    blk::ramp(ramp, sel, sp, {}, {}, rate, kCmdDt);
    // The limit flags compare with every position's target, selected or not.
    for (int k = 0; k < 3; ++k) *ramp.P_LIM[k] = r.RAMP.get() == sp[k] ? 1 : 0;
    r.REV_RAMP.set(0.0f);

    // 11.
    u.LWR_RT_ENBL.AND.set(u.FRC_LWR.B_ACTION.get() && force_en != 0);
}

}  // namespace

void valvedevices_force_rate() {
    blk::tunable(QM2_FORCE_RATE::blk, 0.1f, 100.0f, QM2_FORCE_RATE::ENBL_ENTER.raw(), AllRgExecutedwMMM);
}

void valvedevices_zem1_fast() { fast_steps(zem1(), 1, 8); }
void valvedevices_zem1_shutdown() { fast_steps(zem1(), 9, 10); }
void valvedevices_zem2_fast() { fast_steps(zem2(), 1, 10); }

void valvedevices_operator_pins() {
    operator_pins(ZEM_DEVICE_1);
    operator_pins(ZEM_DEVICE_2);
}

void valvedevices_zem1_commands() { commands(ZEM_DEVICE_1); }
void valvedevices_zem2_commands() { commands(ZEM_DEVICE_2); }

}  // namespace app::KC_QM2
