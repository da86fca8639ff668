// The HP valve demand path through the real program's sheets: the speed-side low select, the
// maximum-S limit, the S-bias transfer, manual override, trip, acting direction and
// linearisation; the HP2/LP2 actuator settings; the manual valve enable and demand gate; the
// load-rejection demand and the load-sharing settings. Values other sheets produce are held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R160 = 5;

// The control untripped, the HP path free: every input of the HP low select but the automatic
// demand out of the way, the maximum-S limit open.
void free_hp_path(LogicHarness& h) {
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);
    h.hold("SHUTDOWNS.ANY_SD.B_NAME", 0);
    h.hold("IFACE_OUT_VLV.V1LMTR_VAL.A_NAME", 101.0);
    h.hold("IFACE_OUT_MAN.HP_MAN_OUT.A_NAME", 101.0);
    h.hold("IFACE_OUT_SPEED.LD_REJCT_LSS.A_NAME", 101.0);
    h.hold("HP_DRIVER.HP_MAX_S_LIM.A_MIN", 100.0);
    h.run_passes(R160, 2);   // the slower groups' copies arrive
}

const char* const kSInputs[6] = {"IFACE_IN_VLV.SPD_PID.A_NAME",   "IFACE_IN_VLV.AUX_USE.A_NAME",
                                 "IFACE_IN_VLV.INL_USE.A_NAME",   "IFACE_IN_VLV.EXH_USE.A_NAME",
                                 "IFACE_OUT_ACCEL.ACCEL_PID_LSS.A_NAME", "LOAD_LIM.IS_ACTIVE.A_SW"};

// ---- speed-side low select ----

TEST(HpSSelect, SmallestInputWinsEarlierOnTiesAndTheBusIsClamped) {
    struct Case {
        float in[6];
        float bus;
        int sel;   // 1-based winner
        int hi, lo;
    };
    const std::vector<Case> cases = {
        {{101, 101, 101, 101, 101, 101}, 100.0f, 1, 1, 0},
        {{60, 101, 40, 40, 101, 101}, 40.0f, 3, 0, 0},
        {{70, 101, 101, 101, 101, 25}, 25.0f, 6, 0, 0},
        {{70, 101, 101, 101, 35, 101}, 35.0f, 5, 0, 0},
        {{50, 50, 101, 101, 101, 101}, 50.0f, 1, 0, 0},
        {{30, 101, 101, -4, 101, 101}, 0.0f, 4, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bus);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);
        for (int k = 0; k < 6; ++k) h.hold(kSInputs[k], c.in[k]);
        h.run_passes(R10, 20);   // the slower groups' copies arrive
        EXPECT_FLOAT_EQ(h.real("HP_DRIVER.S_LSS.LSS_BUS"), c.bus);
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(h.boolean("HP_DRIVER.S_LSS.SEL_" + std::to_string(k)), k == c.sel ? 1 : 0) << k;
        EXPECT_EQ(h.boolean("HP_DRIVER.S_LSS.HI_LIM_I"), c.hi);
        EXPECT_EQ(h.boolean("HP_DRIVER.S_LSS.LO_LIM_I"), c.lo);
        // The acceleration input's selection one pass later.
        EXPECT_EQ(h.boolean("HP_DRIVER.LSS_SEL_5_Z.ZMINUS1_B"), c.sel == 5 ? 1 : 0);
        EXPECT_EQ(h.boolean("IFACE_OUT_VLV.ACT_LSS_SEL_1.B_NAME"), c.sel == 1 ? 1 : 0);
    }
}

// ---- HP demand ----

TEST(HpDemand, BlendManualOverrideAndTrip) {
    LogicHarness h;
    free_hp_path(h);
    h.hold("RATIO_LIM.RATIO_LIM2.HP_DMD", 60.0);   // passed through by the idle optimiser call
    h.hold("HP_DRIVER.S_LSS.LSS_BUS", 40.0);
    // The transfer ramp at 0.5: the blend factor is its value of the previous pass.
    h.hold("RATIO_XFER.RATIO_XFER.RAMP", 0.5);
    h.run_passes(R10, 2);
    EXPECT_FLOAT_EQ(h.real("IFACE_IN_VLV.HP_DMD.A_NAME"), 60.0f);
    EXPECT_FLOAT_EQ(h.real("HP_DRIVER.XT_S_BIAS.ADD"), 50.0f);
    EXPECT_FLOAT_EQ(h.real("HP_DRIVER.HP_LSS.LSS_BUS"), 50.0f);
    EXPECT_EQ(h.boolean("HP_DRIVER.HP_LSS.SEL_1"), 1);
    EXPECT_FLOAT_EQ(h.real("HP_DRIVER.HP_ACT.A_NAME"), 50.0f);   // default curve: identity
    h.run_passes(R10, 1);
    EXPECT_FLOAT_EQ(h.real("HP_DRIVER.FDBK_TO_RLIM.ZMINUS1"), 50.0f);

    // Factor 0 passes the S demand, 1 the ratio limiter's HP demand.
    h.hold("RATIO_XFER.RATIO_XFER.RAMP", 0.0);
    h.run_passes(R10, 2);
    EXPECT_FLOAT_EQ(h.real("HP_DRIVER.XT_S_BIAS.ADD"), 40.0f);
    h.hold("RATIO_XFER.RATIO_XFER.RAMP", 1.0);
    h.run_passes(R10, 2);
    EXPECT_FLOAT_EQ(h.real("HP_DRIVER.XT_S_BIAS.ADD"), 60.0f);

    // Manual: the automatic input steps aside to 100.
    h.hold("IFACE_OUT_MAN.ENABLED.B_NAME", 1);
    h.run_passes(R10, 1);
    EXPECT_FLOAT_EQ(h.real("HP_DRIVER.MAN_OVRD.A_SW"), 100.0f);
    EXPECT_FLOAT_EQ(h.real("IFACE_OUT_VLV.HP_CONTROL_VAL.A_NAME"), 100.0f);
    h.hold("IFACE_OUT_MAN.HP_MAN_OUT.A_NAME", 22.0);
    h.run_passes(R10, 1);
    EXPECT_FLOAT_EQ(h.real("HP_DRIVER.HP_LSS.LSS_BUS"), 22.0f);
    EXPECT_EQ(h.boolean("HP_DRIVER.HP_LSS.SEL_3"), 1);

    // A shutdown forces 0 whatever the inputs.
    h.hold("SHUTDOWNS.ANY_SD.B_NAME", 1);
    h.run_passes(R10, 1);
    EXPECT_FLOAT_EQ(h.real("HP_DRIVER.TRIP.A_SW"), 0.0f);
    EXPECT_FLOAT_EQ(h.real("HP_DRIVER.HP_LSS.LSS_BUS"), 0.0f);
    EXPECT_EQ(h.boolean("HP_DRIVER.HP_LSS.SEL_5"), 1);
    EXPECT_FLOAT_EQ(h.real("HP_DRIVER.HP_ACT.A_NAME"), 0.0f);
}

// The HP transfer term: the limiter's share (HP demand less S demand) times the transfer factor,
// which is the transfer ramp one pass old, or five passes old while the auxiliary demand holds
// the speed-side low select.
TEST(HpDemand, TransferFactorIsTheRampOneOrFivePassesOld) {
    for (const int aux : {0, 1}) {
        SCOPED_TRACE(aux);
        LogicHarness h;
        free_hp_path(h);
        h.hold("RATIO_LIM.RATIO_LIM2.HP_DMD", 60.0);
        h.hold("HP_DRIVER.S_LSS.LSS_BUS", 40.0);
        h.hold("HP_DRIVER.S_LSS.SEL_2", aux);
        h.hold("CNFG_AUX.USE_AUX.B_NAME", aux);
        h.hold("RATIO_XFER.RATIO_XFER.RAMP", 0.0);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("RATIO_XFER.AUX_IN_CNTL.AND"), aux);
        h.hold("RATIO_XFER.RATIO_XFER.RAMP", 0.25);   // from this pass on
        const int lag = aux ? 5 : 1;
        for (int n = 0; n <= 5; ++n) {
            h.run_passes(R10, 1);
            const float f = n >= lag ? 0.25f : 0.0f;
            EXPECT_EQ(h.real("RATIO_XFER.RATIO_XFER_SW.A_SW"), f) << n;
            EXPECT_FLOAT_EQ(h.real("HP_DRIVER.XT_S_XFER.MULTIPLY"), 20.0f * f) << n;
        }
    }
}

TEST(HpDemand, MaximumSLimitClampsAndIsSeenOnePassLater) {
    LogicHarness h;
    free_hp_path(h);
    h.hold("RATIO_LIM.RATIO_LIM2.HP_DMD", 60.0);   // passed through by the idle optimiser call
    h.hold("RATIO_XFER.RATIO_XFER.RAMP", 1.0);
    h.run_passes(R10, 2);
    EXPECT_EQ(h.boolean("HP_DRIVER.HP_HI_LIM_Z.ZMINUS1_B"), 0);
    h.hold("HP_DRIVER.HP_MAX_S_LIM.A_MIN", 30.0);
    h.run_passes(R10, 1);
    EXPECT_FLOAT_EQ(h.real("HP_DRIVER.HP_LSS.LSS_BUS"), 30.0f);
    EXPECT_EQ(h.boolean("HP_DRIVER.HP_LSS.HI_LIM_I"), 1);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("HP_DRIVER.HP_HI_LIM_Z.ZMINUS1_B"), 1);
}

TEST(HpDemand, ReverseActingAndLinearisation) {
    LogicHarness h;
    free_hp_path(h);
    h.hold("IFACE_OUT_MAN.ENABLED.B_NAME", 1);   // automatic input at 100
    h.hold("HP_DRIVER.HP_MAX_S_LIM.A_MIN", 30.0);
    h.hold("CNFG_DRIVER.INVERT.B_NAME", 1);
    h.run_passes(R160, 3);
    EXPECT_FLOAT_EQ(h.real("HP_DRIVER.HP_MAX.A_MIN"), 30.0f);
    EXPECT_FLOAT_EQ(h.real("HP_DRIVER.FORWRD_REV.PROP"), 70.0f);
    EXPECT_FLOAT_EQ(h.real("HP_DRIVER.HP_ACT.A_NAME"), 70.0f);
    h.hold("CNFG_DRIVER.INVERT.B_NAME", 0);
    h.run_passes(R160, 3);
    EXPECT_FLOAT_EQ(h.real("HP_DRIVER.FORWRD_REV.PROP"), 30.0f);

    // The forced (stroke) demand, beyond the table: the end segments extended.
    h.hold("ACT_MUX.HP_FRC_ENBL.B_NAME", 1);
    for (float x : {105.0f, -3.0f, 45.0f}) {
        h.hold("ACT_MUX.FRC_SEL.OUT_2", x);
        h.run_passes(R160, 2);
        EXPECT_FLOAT_EQ(h.real("HP_DRIVER.HP_ACT.A_NAME"), x);
    }
    EXPECT_EQ(h.boolean("HP_DRIVER.LINEARIZE.LIMIT_ALM"), 0);

    // x3 above x4: repaired below x4, flagged.
    h.set_real("ACT1ADJUST.S5.IN", 25.0f);
    h.set_real("ACT1ADJUST.S7.IN", 20.0f);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("HP_DRIVER.LINEARIZE.LIMIT_ALM"), 1);
    EXPECT_EQ(h.integer("HP_DRIVER.LINEARIZE.FIRST_X_A"), 3);
    EXPECT_EQ(h.boolean("IFACE_OUT_VLV.LINEARIZATION_ALM.B_NAME"), 1);
    EXPECT_EQ(h.boolean("IFACE_OUT_VLV.HP_HP2_LIN_ALM.OR"), 1);
}

// The maximum-S limit rises at its rate while the turbine runs; the off-ratio edge lets it
// take its target at once, for exactly one pass.
TEST(HpMaxSLimit, OffRatioEdgeSkipsTheRateForOnePass) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);
    h.hold("SHUTDOWNS.NO_HARD_SD.NOT", 1);
    h.hold("SPDC.A00_STEP.SFC_STEP", 0);
    h.hold("HP_DRIVER.USE_MAX_S_PROT.AND", 1);
    h.hold("IFACE_IN_VLV.ADMISS_EXTRACT.B_NAME", 0);
    h.hold("IFACE_IN_VLV.HP_MAX_LIFT.A_NAME", 100.0);
    h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 0);
    h.hold("RATIO_LIM.HP_MAX_S_LIM_Z.ZMINUS1", 0.0);
    h.run_passes(R10, 40);
    ASSERT_EQ(h.boolean("HP_DRIVER.RESET_MAX_LIM_OR.AND"), 1);
    h.hold("RATIO_LIM.HP_MAX_S_LIM_Z.ZMINUS1", 50.0);
    h.run_passes(R10, 20);
    const float before = h.real("HP_DRIVER.MAX_HP_RATE_LIM.RATE_LIMIT");
    EXPECT_NEAR(before, 0.2f, 1e-4f);   // 1 %/s from 0
    h.run_passes(R10, 1);
    EXPECT_NEAR(h.real("HP_DRIVER.MAX_HP_RATE_LIM.RATE_LIMIT") - before, 0.01f, 1e-4f);

    h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 1);
    int pulses = 0;
    h.run_passes(R10, 1);
    pulses += h.boolean("HP_DRIVER.OFF_RATIO_ONE_SHOT.ONE_SHOT");
    EXPECT_FLOAT_EQ(h.real("HP_DRIVER.HP_MAX_S_LIM.A_MIN"), 50.0f);
    h.hold("RATIO_LIM.HP_MAX_S_LIM_Z.ZMINUS1", 60.0);
    for (int k = 0; k < 10; ++k) {
        h.run_passes(R10, 1);
        pulses += h.boolean("HP_DRIVER.OFF_RATIO_ONE_SHOT.ONE_SHOT");
    }
    EXPECT_EQ(pulses, 1);
    EXPECT_NEAR(h.real("HP_DRIVER.HP_MAX_S_LIM.A_MIN"), 50.1f, 1e-3f);

    // A hard shutdown: the limit jumps to its target.
    h.hold("SHUTDOWNS.NO_HARD_SD.NOT", 0);
    h.run_passes(R10, 20);
    EXPECT_FLOAT_EQ(h.real("HP_DRIVER.HP_MAX_S_LIM.A_MIN"), 60.0f);
}

// ---- second actuators and LP settings ----

TEST(ValveSettings, SecondActuatorGainOffsetAndLpLift) {
    struct Case {
        bool used;
        float offset, gain, off_calc, v_offset;
    };
    for (const Case& c : {Case{true, 20.0f, 1.2f, 83.333f, 16.667f}, Case{false, 20.0f, 1.0f, 100.0f, 0.0f}}) {
        SCOPED_TRACE(c.used);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);
        h.hold("IFACE_IN_VLV.LP2_USED.B_NAME", c.used);
        h.hold("CNFG_DRIVER.LP2_OFFSET.A_NAME", c.offset);
        h.hold("CNFG_DRIVER.HP2_REQUIRED.B_NAME", c.used);
        h.hold("CNFG_DRIVER.HP2_OFFSET.A_NAME", c.offset);
        h.hold("IFACE_IN_RATIO.LP_MAX_LIFT.A_NAME", 120.0);
        h.run_passes(R160, 2);
        for (const std::string s : {"LP2_DRIVER", "HP2_DRIVER"}) {
            SCOPED_TRACE(s);
            EXPECT_NEAR(h.real(s + ".GAIN.DIVIDE"), c.gain, 1e-5f);
            EXPECT_NEAR(h.real(s + ".OFF_CALC.DIVIDE"), c.off_calc, 1e-3f);
        }
        EXPECT_NEAR(h.real("LP2_DRIVER.V2B_OFFSET.SUBTRACT"), c.v_offset, 1e-3f);
        EXPECT_NEAR(h.real("HP2_DRIVER.V1B_OFFSET.SUBTRACT"), c.v_offset, 1e-3f);
        EXPECT_FLOAT_EQ(h.real("LP_DRIVER.MAX_VLV.A_MIN"), 100.0f);
        // The HP chain multiplies by the HP2 gain.
        h.run_passes(R10, 20);
        EXPECT_NEAR(h.real("HP_DRIVER.ACT_1.MULTIPLY"), h.real("HP_DRIVER.HP_P_COMP.MULTIPLY") * c.gain, 1e-4f);
    }
}

// Each breakpoint of the second LP actuator's curve shows its own stored input.
TEST(ValveSettings, EachLp2PointCopiesItsOwnInput) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);
    const auto pt = [](int k, const char* pin) { return "LPACT2ADJUST.S" + std::to_string(k) + "." + pin; };
    for (int k = 1; k <= 22; ++k) h.set_real(pt(k, "IN"), 4.0f * static_cast<float>(k));
    h.run_passes(R160, 2);
    for (int k = 1; k <= 22; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(h.real(pt(k, "A_NAME")), 4.0f * static_cast<float>(k));
    }
}

// ---- manual valve demand ----

// Manual control allowed: nothing disables it.
void manual_allowed(LogicHarness& h) {
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);
    h.hold("SHUTDOWNS.ANY_SD.B_NAME", 0);
    h.hold("MAN_ENBL.NOT_USED.NOT", 0);
    h.hold("MAN_ENBL.SH_OFF.ONE_SHOT", 0);
    h.hold("IFACE_IN_HP_MAN.START_COMP.B_NAME", 1);   // the start has completed
    h.hold("IFACE_IN_HP_MAN.MIN_GOV.A_NAME", 1000.0);
    h.hold("IFACE_IN_HP_MAN.MAX_GOV.A_NAME", 4000.0);
    h.hold("MPU.TURB_SPD.A_NAME", 3000.0);
    h.run_passes(R160, 2);   // the 160 ms settings reach the 10 ms group
}

TEST(ManualValve, GovernorBandHysteresis) {
    LogicHarness h;
    manual_allowed(h);
    struct Step {
        float speed;
        int lt_min, gt_max;
    };
    const std::vector<Step> steps = {{995, 0, 0},  {990, 1, 0},  {995, 1, 0},  {1000, 1, 0}, {1001, 0, 0},
                                     {4000, 0, 1}, {3999.5f, 0, 1}, {3999, 0, 1}, {3998.9f, 0, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.speed);
        h.hold("MPU.TURB_SPD.A_NAME", s.speed);
        h.run_passes(R10, 1);
        EXPECT_EQ(h.boolean("MAN_ENBL.LT_MIN_GOV.A_COMPARE"), s.lt_min);
        EXPECT_EQ(h.boolean("MAN_ENBL.GT_MAX_GOV.A_COMPARE"), s.gt_max);
        EXPECT_EQ(h.boolean("MAN_ENBL.OR_DISABLE.OR"), s.lt_min | s.gt_max);
    }
}

TEST(ManualValve, EnableLoadsTheEnteredPositionAndADisableKeepsTheDemandWhileInControl) {
    LogicHarness h;
    manual_allowed(h);
    h.hold("HP_MAN_RAMP.MAN_DMD.RAMP", 37.5);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("MAN_ENBL.ENABLED.LATCH_R"), 0);
    EXPECT_FLOAT_EQ(h.real("IFACE_OUT_MAN.HP_MAN_OUT.A_NAME"), 101.0f);
    h.set_bool("IFACE_IN_HP_MAN.ENABLE.IN", true);
    // The pulse (160 ms), the latch (10 ms), the entered position one 160 ms pass later.
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("MAN_ENBL.ENABLED.LATCH_R"), 1);
    EXPECT_EQ(h.boolean("IFACE_OUT_MAN.ENABLED.B_NAME"), 1);
    EXPECT_FLOAT_EQ(h.real("HP_MAN_RAMP.ENTR_SETPT.TUNE"), 37.5f);
    EXPECT_FLOAT_EQ(h.real("IFACE_OUT_MAN.HP_MAN_OUT.A_NAME"), 37.5f);
    EXPECT_FLOAT_EQ(h.real("HP_DRIVER.MAN_OVRD.A_SW"), 100.0f);

    // The manual demand in control: a disable keeps it until input 3 is deselected.
    h.hold("HP_DRIVER.HP_LSS_SEL_3_Z.ZMINUS1_B", 1);
    h.set_bool("IFACE_IN_HP_MAN.DISABLE.IN", true);
    h.run_passes(R10, 3);
    EXPECT_EQ(h.boolean("MAN_ENBL.ENABLED.LATCH_R"), 0);
    EXPECT_FLOAT_EQ(h.real("IFACE_OUT_MAN.HP_MAN_OUT.A_NAME"), 37.5f);
    EXPECT_EQ(h.boolean("IFACE_OUT_VLV.HP_LSS_SEL_3.B_NAME"), 1);
    h.hold("HP_DRIVER.HP_LSS_SEL_3_Z.ZMINUS1_B", 0);
    h.run_passes(R10, 1);
    EXPECT_FLOAT_EQ(h.real("IFACE_OUT_MAN.HP_MAN_OUT.A_NAME"), 101.0f);
}

TEST(ManualValve, NoMoveTimeoutPicksUpAfterTheDelay) {
    LogicHarness h;
    manual_allowed(h);
    h.set_real("IFACE_IN_HP_MAN.NOMOV_DLY.IN", 10.0f);
    h.set_bool("IFACE_IN_HP_MAN.ENABLE.IN", true);   // the enable pulse is a command
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("MAN_ENBL.DLY_NOMOV.DELAY"), 0);
    EXPECT_EQ(h.integer("IFACE_OUT_MAN.DIS_TIMEOUT.I_NAME"), 9);
    // 10 s = 62.5 passes of 0.16 s.
    h.run_passes(R160, 58);
    EXPECT_EQ(h.boolean("MAN_ENBL.DLY_NOMOV.DELAY"), 0);
    h.run_passes(R160, 8);
    EXPECT_EQ(h.boolean("MAN_ENBL.DLY_NOMOV.DELAY"), 1);
}

// ---- load rejection and load sharing ----

TEST(LoadRejectShare, RejectionDemandDroopAndSpeedDeviation) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);
    h.hold("LOAD_REJECT.FORCE.LATCH_R", 0);
    h.hold("IFACE_IN_SPEED.VLV_PCT_LDREJCT.A_NAME", 15.0);
    h.hold("DROOP.SPD_DRP.A_NAME", 2.0);
    h.hold("IFACE_OUT_SPEED.SPD_REF.A_NAME", 3200.0);
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3000.0);
    h.run_passes(R160, 3);
    EXPECT_FLOAT_EQ(h.real("IFACE_OUT_SPEED.LD_REJCT_LSS.A_NAME"), 101.0f);
    EXPECT_EQ(h.boolean("HP_DRIVER.HP_LSS.SEL_4"), 0);
    EXPECT_FLOAT_EQ(h.real("LOAD_SHARE.DROOP_PCT.A_MAX"), 3.0f);
    EXPECT_EQ(h.boolean("SPD_REF.CP_DEV.A_COMPARE"), 1);
    EXPECT_EQ(h.boolean("SPD_REF.CP_DEV.A_EQUAL"), 1);
    h.hold("LOAD_REJECT.FORCE.LATCH_R", 1);
    h.hold("DROOP.SPD_DRP.A_NAME", 5.0);
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3001.0);
    h.run_passes(R160, 3);
    EXPECT_FLOAT_EQ(h.real("IFACE_OUT_SPEED.LD_REJCT_LSS.A_NAME"), 15.0f);
    EXPECT_FLOAT_EQ(h.real("LOAD_SHARE.DROOP_PCT.A_MAX"), 5.0f);
    EXPECT_EQ(h.boolean("SPD_REF.CP_DEV.A_COMPARE"), 0);
}

}  // namespace

namespace {

// ---- acceleration control ----

// Acceleration control used and wanted: nothing soft-disables it.
void accel_wanted(LogicHarness& h) {
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);
    h.hold("IFACE_IN_ACCEL.ACCEL_USED.B_NAME", 1);
    h.hold("ACCEL_CTRL.NOR.NOR", 0);
    h.hold("IFACE_IN_ACCEL.START_COMP.B_NAME", 0);
    h.hold("IFACE_IN_ACCEL.OST_ACTIVE.B_NAME", 0);
    h.hold("IFACE_IN_ACCEL.OST_ABORTED.B_NAME", 0);
    h.hold("IFACE_IN_ACCEL.CRIT_BAND.B_NAME", 0);   // outside the critical bands
    h.hold("ACCEL_CTRL.ACCEL_SP_PCT.MULTIPLY", 0.0);  // the acceleration setpoint at rest
    h.run_passes(R160, 2);
}

TEST(AccelControl, CriticalBandEdgesCountAsInside) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);
    h.hold("START.RUN_CMD.LATCH_R", 1);
    h.hold("CRIT_SPD.CRIT_BAND.OR", 0);
    for (int n = 1; n <= 3; ++n) {
        h.hold("CRIT_SPD.SET_HIGH" + std::to_string(n) + "_SUB.SUBTRACT", 1000.0 * n + 200.0);
        h.hold("IFACE_IN_START.SET_LOW" + std::to_string(n) + ".A_NAME", 1000.0 * n);
    }
    h.hold("CNFG_CHECK.CRIT_BAND1.B_NAME", 1);
    h.hold("CNFG_CHECK.CRIT_BAND2.AND", 1);
    h.hold("CNFG_CHECK.CRIT_BAND3.AND", 1);
    h.run_passes(R160, 2);
    struct Case {
        float speed;
        int band;   // 0: none
    };
    for (const Case& c : {Case{999.9f, 0}, Case{1000.0f, 1}, Case{1200.0f, 1}, Case{1200.1f, 0}, Case{2000.0f, 2},
                          Case{3200.0f, 3}, Case{3100.0f, 3}}) {
        SCOPED_TRACE(c.speed);
        h.hold("MPU.TURB_SPD.A_NAME", c.speed);
        h.run_passes(R10, 1);
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(h.boolean("CRIT_SPD.CRIT_PROB" + std::to_string(n) + ".AND"), c.band == n ? 1 : 0) << n;
        EXPECT_EQ(h.boolean("CRIT_SPD.CRIT.OR"), c.band != 0 ? 1 : 0);
        EXPECT_EQ(h.boolean("IFACE_OUT_START.IN_CRIT.B_NAME"), c.band != 0 ? 1 : 0);
    }
    // Not running: no band from the speed; the reference's band flag still counts.
    h.hold("START.RUN_CMD.LATCH_R", 0);
    h.hold("CRIT_SPD.CRIT_BAND.OR", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("CRIT_SPD.CRIT_PROB3.AND"), 0);
    EXPECT_EQ(h.boolean("CRIT_SPD.CRIT.OR"), 1);
}

TEST(AccelControl, NotUsedGives101AndSoftDisableRampsAway) {
    {
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);
        h.hold("IFACE_IN_ACCEL.ACCEL_USED.B_NAME", 0);
        for (int k = 0; k < 5; ++k) {
            EXPECT_FLOAT_EQ(h.real("IFACE_OUT_ACCEL.ACCEL_PID_LSS.A_NAME"), 101.0f);
            h.run_passes(R10, 1);
        }
        EXPECT_EQ(h.boolean("ACCEL_CTRL.NO_ACCEL.AND"), 1);
    }
    {
        // Taken out of use while not in control: 101 at once, no ramp.
        LogicHarness u;
        accel_wanted(u);
        u.run_passes(R10, 1);
        ASSERT_LT(u.real("IFACE_OUT_ACCEL.ACCEL_PID_LSS.A_NAME"), 99.0f);
        u.hold("IFACE_IN_ACCEL.ACCEL_USED.B_NAME", 0);
        u.run_passes(R160, 2);
        EXPECT_FLOAT_EQ(u.real("IFACE_OUT_ACCEL.ACCEL_PID_LSS.A_NAME"), 101.0f);
        EXPECT_LT(u.real("ACCEL_CTRL.ACCEL_EN.RAMP"), 101.0f);
    }
    LogicHarness h;
    accel_wanted(h);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("ACCEL_CTRL.SOFT_DISABLE.OR"), 0);
    const float pid = h.real("ACCEL_CTRL.ACCEL_PID.PID_2");
    EXPECT_LT(pid, 101.0f);
    EXPECT_FLOAT_EQ(h.real("IFACE_OUT_ACCEL.ACCEL_PID_LSS.A_NAME"), pid);   // no delay
    EXPECT_EQ(h.boolean("ACCEL_CTRL.ACCEL_EN.P_LIM_2"), 1);
    // Soft-disabled: towards 101 at 5 %/s, 0.05 per pass.
    h.hold("IFACE_IN_ACCEL.START_COMP.B_NAME", 1);
    int passes = 0;
    while (h.boolean("ACCEL_CTRL.SOFT_DISABLE.OR") == 0) h.run_passes(R10, 1);
    const float from = h.real("IFACE_OUT_ACCEL.ACCEL_PID_LSS.A_NAME");
    while (h.boolean("ACCEL_CTRL.ACCEL_EN.P_LIM_1") == 0 && passes < 3000) {
        const float before = h.real("ACCEL_CTRL.ACCEL_EN.RAMP");
        h.run_passes(R10, 1);
        ++passes;
        if (h.boolean("ACCEL_CTRL.ACCEL_EN.P_LIM_1") == 0) {
            ASSERT_EQ(h.boolean("ACCEL_CTRL.ACCEL_EN.MOVING_UP"), 1);
            ASSERT_NEAR(h.real("ACCEL_CTRL.ACCEL_EN.RAMP") - before, 0.05f, 1e-3f);
        }
    }
    EXPECT_NEAR(passes, (101.0f - from) / 0.05f, 2.0f);
    EXPECT_FLOAT_EQ(h.real("IFACE_OUT_ACCEL.ACCEL_PID_LSS.A_NAME"), 101.0f);
    EXPECT_EQ(h.boolean("ACCEL_CTRL.ACCEL_EN.MOVING_UP"), 0);
}

TEST(AccelControl, NoControlDelayDropsOnThe2001stPass) {
    for (int n : {2000, 2001}) {
        SCOPED_TRACE(n);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);
        h.run_passes(R10, 2);
        ASSERT_EQ(h.boolean("ACCEL_CTRL.NO_CTRL_DELAY.DELAY"), 1);
        h.hold("HP_DRIVER.LSS_SEL_5_Z.ZMINUS1_B", 1);   // the acceleration input in control
        for (int k = 0; k < n; ++k) h.run_passes(R10, 1);
        EXPECT_EQ(h.boolean("ACCEL_CTRL.NO_CTRL_DELAY.DELAY"), n == 2000 ? 1 : 0);
        EXPECT_EQ(h.boolean("IFACE_OUT_VLV.ACT_LSS_SEL_5.B_NAME"), 1);
    }
}

// ---- load limiter setpoint ----

TEST(LoadLimiter, SetpointUnitAndEnable) {
    struct Case {
        bool enabled, mw;
        float kw_sp, mw_sel, setpoint;
    };
    for (const Case& c : {Case{false, false, 10000, 10000, 100000}, Case{true, false, 10000, 10000, 10000},
                          Case{true, true, 25000, 25, 25}}) {
        SCOPED_TRACE(c.setpoint);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);
        h.hold("CNFG_CHECK.USE_GEN.B_NAME", 1);
        h.hold("CNFG_CHECK.KW1_SIG_USED.B_NAME", 1);
        h.hold("IFACE_IN_LOAD.GEN_BRKR.B_NAME", 1);
        h.hold("DROOP.KW_OK.AND", 1);
        h.set_bool("LOAD_LIM.LOADLIM_ENA.IN", c.enabled);
        h.set_bool("S_DROOP.S5.IN", c.mw);
        h.set_int("LOAD_LIM.LOADLIM_SP.IN", static_cast<int32_t>(c.kw_sp));
        h.run_passes(R160, 3);
        EXPECT_EQ(h.boolean("LOAD_LIM.ENABL.AND"), c.enabled ? 1 : 0);
        EXPECT_FLOAT_EQ(h.real("LOAD_LIM.MW_SEL.A_SW"), c.mw_sel);
        EXPECT_FLOAT_EQ(h.real("LOAD_LIM.LD_SETPOINT.A_SW"), c.setpoint);
        // The release hysteresis scales with the limit's unit.
        EXPECT_FLOAT_EQ(h.real("LOAD_LIM.HYS_PCT.MULTIPLY"), -0.03f * c.mw_sel);
        // Until the limiter's engage test and PID run, its input of the S select is 101.
        EXPECT_FLOAT_EQ(h.real("LOAD_LIM.IS_ACTIVE.A_SW"), 101.0f);
        EXPECT_EQ(h.boolean("HP_DRIVER.S_LSS.SEL_6"), 0);
        // The limiter's demand (set by name) below the others: it holds the S demand, and the
        // status follows after its 1 s pick-up while enabled.
        for (const char* in : kSInputs) h.hold(in, 101.0);
        h.hold("LOAD_LIM.IS_ACTIVE.A_SW", 30.0);
        h.run_passes(R160, 2);
        EXPECT_FLOAT_EQ(h.real("HP_DRIVER.S_LSS.LSS_BUS"), 30.0f);
        EXPECT_EQ(h.boolean("HP_DRIVER.S_LSS.SEL_6"), 1);
        EXPECT_EQ(h.boolean("LOAD_LIM.ACTIVE.B_NAME"), 0);
        h.run_passes(R160, 8);
        EXPECT_EQ(h.boolean("LOAD_LIM.ACTIVE.B_NAME"), c.enabled ? 1 : 0);
    }
}

}  // namespace

void special_case_tune(void* address, int32_t second);

namespace {

// ---- operator commands and the remaining settings ----

TEST(ManualCommands, RaiseWrittenOnceLastsSixtySeconds) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);
    h.run_passes(R160, 2);
    for (const std::string s : {"IFACE_IN_HP_MAN", "IFACE_IN_LP_MAN"}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(h.boolean(s + ".RSE_LWR.OUT_1"), 0);   // nothing held from power-up
        h.set_bool(s + ".RSE_LWR.IN_1", true);
        special_case_tune(h.address(s + ".RSE_LWR.IN_1"), 0);
    }
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("IFACE_IN_HP_MAN.RSE_LWR.OUT_1"), 1);
    EXPECT_EQ(h.boolean("LP_MAN_RAMP.RSE_CMD.B_NAME"), 1);
    h.run_passes(R160, 372);   // 59.7 s
    EXPECT_EQ(h.boolean("IFACE_IN_HP_MAN.RSE_LWR.OUT_1"), 1);
    EXPECT_EQ(h.boolean("IFACE_IN_LP_MAN.RSE_LWR.OUT_1"), 1);
    h.run_passes(R160, 4);
    for (const std::string s : {"IFACE_IN_HP_MAN", "IFACE_IN_LP_MAN"}) {
        EXPECT_EQ(h.boolean(s + ".RSE_LWR.OUT_1"), 0);
        EXPECT_EQ(h.boolean(s + ".RSE_LWR.IN_1"), 0);   // the command cleared
    }
}

TEST(SpeedSettings, SharingGainProbeOverrideAndOverrideTime) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);
    h.hold("DROOP.SPD_DRP.A_NAME", 4.0);
    h.hold("DROOP.RATED.A_NAME", 3600.0);
    h.hold("IFACE_IN_LOAD.HOLD_CHANGES.B_NAME", 0);
    h.hold("CNFG_SPEED.SPD1_LOW_SP.A_NAME", 250.0);
    h.hold("MPU.TURB_SPD.A_NAME", 299.0);
    h.hold("IFACE_IN_START.MPU_OVRD_TIME.A_NAME", 5.0);
    h.hold("IFACE_728KV.RUN_CMD.B_NAME", 0);
    h.hold("RESET.PWR_UP_RST.ONE_SHOT", 0);   // no power-up pulse yet: the gain keeps its default
    h.run_passes(R160, 2);
    EXPECT_FLOAT_EQ(h.real("LOAD_SHARE.LS_GAIN.TUNE"), 5.0f);
    h.hold("RESET.PWR_UP_RST.ONE_SHOT", 1);   // the power-up pulse reloads the gain from the droop
    h.run_passes(R160, 2);
    h.hold("RESET.PWR_UP_RST.ONE_SHOT", 0);
    h.run_passes(R160, 2);
    EXPECT_FLOAT_EQ(h.real("LOAD_SHARE.LS_GAIN.TUNE"), 4.0f);
    EXPECT_FLOAT_EQ(h.real("LOAD_SHARE.LS_RPM_RANGE.MULTIPLY"), 3600.0f * 0.01f * 0.01f * 4.0f);
    // The probe override ends at the first probe's low setpoint + 50 rpm.
    EXPECT_EQ(h.boolean("HP_LIMTER.OVERR_ON.NOT"), 1);
    h.hold("MPU.TURB_SPD.A_NAME", 300.0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("MPU_OVRD.OVRD_OFF_1.A_COMPARE"), 1);
    EXPECT_EQ(h.boolean("HP_LIMTER.OVERR_ON.NOT"), 0);
    // The override time runs from the run command.
    h.hold("IFACE_728KV.RUN_CMD.B_NAME", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.integer("IFACE_OUT_START.MPU_OVRD_TIME_REM.I_NAME"), 4);
    h.run_passes(R160, 32);
    EXPECT_EQ(h.boolean("MPU_OVRD.STRT_DLY.DELAY"), 1);
}

}  // namespace

namespace {

TEST(ValveSettings, FullDecouplingControlFollowsTheTurbineTypesSelect) {
    struct Case {
        bool adm, lss_sel1, hss_sel1;
        int expected;
    };
    for (const Case& c : {Case{true, true, false, 1}, Case{true, false, true, 0}, Case{false, true, false, 0},
                          Case{false, false, true, 1}}) {
        SCOPED_TRACE(std::to_string(c.adm) + std::to_string(c.lss_sel1) + std::to_string(c.hss_sel1));
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);
        h.hold("IFACE_IN_VLV.ADM_EA_TURB.B_NAME", c.adm);
        h.hold("LP_DRIVER.LP_LSS.SEL_1", c.lss_sel1);
        h.hold("LP_DRIVER.LP_HSS.SEL_1", c.hss_sel1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("IFACE_OUT_VLV.FULL_DCPL_P_CNTRL.B_NAME"), c.expected);
    }
}

}  // namespace

namespace {

// The stroke latch is set by the 1.5 s enable pulse only during a hard shutdown, in
// calibration mode and without a configuration error.
TEST(HpStroke, LatchNeedsAHardShutdownAndCalibrationMode) {
    struct Case {
        int no_hard_sd, not_calmode, cnfg_err, latched;
    };
    for (const Case& c : {Case{0, 0, 0, 1}, Case{1, 0, 0, 0}, Case{0, 1, 0, 0}, Case{0, 0, 1, 0}}) {
        SCOPED_TRACE(std::to_string(c.no_hard_sd) + std::to_string(c.not_calmode) + std::to_string(c.cnfg_err));
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);
        h.hold("SHUTDOWNS.ANY_SD.B_NAME", 1);
        h.hold("SHUTDOWNS.NO_HARD_SD.NOT", c.no_hard_sd);
        h.hold("CALMODE.NOTCALMODE.B_NAME", c.not_calmode);
        h.hold("CNFG_LATCH.ANY.LATCH_AE", c.cnfg_err);
        h.run_passes(R160, 2);
        h.set_bool("IFACE_IN_VLV.HP_STRK_ENBL.IN", true);
        h.run_passes(R160, 3);
        EXPECT_EQ(h.boolean("HP_DRIVER.YES_PLS.ONE_SHOT"), 1);
        EXPECT_EQ(h.boolean("HP_DRIVER.STRK_LTCH.LATCH_R"), c.latched);
        EXPECT_EQ(h.boolean("HP_DRIVER.NOT_STRK.NOT"), 1 - c.latched);
        h.run_passes(R160, 12);   // the pulse over: the latch holds
        EXPECT_EQ(h.boolean("HP_DRIVER.YES_PLS.ONE_SHOT"), 0);
        EXPECT_EQ(h.boolean("HP_DRIVER.STRK_LTCH.LATCH_R"), c.latched);
    }
}

}  // namespace
