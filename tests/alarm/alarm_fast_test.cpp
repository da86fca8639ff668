// The fast shutdown conditions and the speed, ratio and valve blocks computed beside them, on
// the real application through the logic harness: all probes failed, the overspeed-test limit,
// the actuator fault gates with their driver hold-off, the readback-fault routing, kernel A's
// slot-4 identity, the proportional gain quotient, the LP limits, the speed hold, the LP manual
// ramp, the online gain initialisation, and the speed and auxiliary feedback.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/frame/frame.h"
#include "runtime/platform/bus.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR10 = 1;

class Fast : public ::testing::Test {
protected:
    LogicHarness h;
    void run_s(double s) { h.run_ticks(static_cast<int>(s / 0.005 + 0.5)); }
    int32_t b(const std::string& n) const { return h.boolean(n); }
    float r(const std::string& n) const { return h.real(n); }
};

// ---- all probes failed ----

TEST_F(Fast, AllProbesFailedOnlyWhileRunningAndNotOverridden) {
    struct Case {
        int probes_failed;   // how many of the four probe flags are 1 (the first ones)
        int not_tripped;
        int ovrd;
        int mpus, allmpu;
    } cases[] = {
        {4, 1, 0, 1, 1},
        {3, 1, 0, 0, 0},
        {4, 0, 0, 0, 0},   // a tripped unit gives no second trip
        {4, 1, 1, 1, 0},   // the probe override
    };
    const char* flags[] = {"MPU_OVRD.SPD1_FLD_OR.OR", "MPU_OVRD.MPU2_SD_L.OR", "MPU_OVRD.MPU3_SD_L.OR",
                           "MPU_OVRD.MPU4_SD_L.OR"};
    for (const Case& c : cases) {
        for (int k = 0; k < 4; ++k) h.hold(flags[k], k < c.probes_failed ? 1 : 0);
        h.hold("SHUTDOWNS.NO_HARD_SD.NOT", c.not_tripped);
        h.hold("MPU_OVRD.SPD_OVRD.OR", c.ovrd);
        h.run_passes(kR10, 1);
        EXPECT_EQ(b("MPU_OVRD.MPUS_FLD.AND"), c.mpus) << c.probes_failed << c.not_tripped << c.ovrd;
        EXPECT_EQ(b("MPU_OVRD.ALLMPU_FLD.B_NAME"), c.allmpu) << c.probes_failed << c.not_tripped << c.ovrd;
    }
}

TEST_F(Fast, ProbeNotUsedCountsAsFailed) {
    h.hold("MPU_OVRD.SPD4_FLD.A_COMPARE", 0);
    h.hold("CNFG_SPEED.NOTUSED4.NOT", 1);
    run_s(0.5);
    EXPECT_EQ(b("MPU_OVRD.MPU4_SD_L.OR"), 1);
}

// ---- overspeed-test limit ----

TEST_F(Fast, SpeedOrReferenceAtTheLimitTrips) {
    struct Case {
        float speed, ref;
        int sd;
    } cases[] = {{3000, 5000, 1}, {3000, 4999, 0}, {5000, 0, 1}, {5001, 0, 1}, {4000, 4000, 0}};
    h.hold("CNFG_SETPT.OST_LIMIT.A_NAME", 5000);
    for (const Case& c : cases) {
        h.hold("IFACE_IN_SPEED.SPEED.A_NAME", c.speed);
        h.hold("IFACE_OUT_SPEED.SPEED_REF.A_NAME", c.ref);
        run_s(0.2);   // the reference reaches R10 through its copy
        EXPECT_EQ(b("OSPD.OSPD_LIMIT_SD.B_NAME"), c.sd) << c.speed << " " << c.ref;
    }
}

// ---- actuator faults ----

class ActFaults : public Fast {
protected:
    void SetUp() override {
        for (int k = 50; k <= 61; ++k) h.hold("_ub" + std::to_string(k) + ".FUNCT_INT.I_NAME", 0);
        for (int k = 1; k <= 12; ++k) {
            char n[48];
            std::snprintf(n, sizeof n, "CNFG_AO.AO_%02d_RDBK_FLT.B_NAME", k);
            h.hold(n, 0);
        }
    }
};

TEST_F(ActFaults, LaterOutputWithTheSameFunctionWins) {
    h.hold("_ub50.FUNCT_INT.I_NAME", 2);
    h.hold("_ub53.FUNCT_INT.I_NAME", 2);
    h.hold("_ub52.FUNCT_INT.I_NAME", 7);
    h.hold("CNFG_AO.AO_01_RDBK_FLT.B_NAME", 1);
    h.hold("CNFG_AO.AO_03_RDBK_FLT.B_NAME", 1);
    run_s(0.5);
    EXPECT_EQ(b("ACT_MUX.FLT_ACT.OUT_2"), 0);   // output 4 (no fault) overwrites output 1
    EXPECT_EQ(b("ACT_MUX.HP_FLT.B_NAME"), 0);
    EXPECT_EQ(b("ACT_MUX.LP_FLT.B_NAME"), 1);
    h.hold("CNFG_AO.AO_01_RDBK_FLT.B_NAME", 0);
    h.hold("CNFG_AO.AO_04_RDBK_FLT.B_NAME", 1);
    run_s(0.1);
    EXPECT_EQ(b("ACT_MUX.HP_FLT.B_NAME"), 1);
    // A function out of 1 .. 15 goes nowhere; a function no output serves reads 0.
    h.hold("_ub53.FUNCT_INT.I_NAME", 16);
    run_s(0.1);
    for (int k = 1; k <= 15; ++k)
        EXPECT_EQ(b("ACT_MUX.FLT_ACT.OUT_" + std::to_string(k)), k == 7 ? 1 : 0) << k;
}

TEST_F(ActFaults, HpFaultHeldOffForTwoSecondsAfterTheDriverShutdown) {
    h.hold("DRVR_HP_TYPE.SINGL_COIL.B_NAME", 1);
    h.hold("DRVR_EVENTS.ENA_TRIP.B_SW", 1);
    h.hold("DRVR_EVENTS.QM1_HPFLT.B_NAME", 0);
    h.hold("DRVR_SCALE.SDDRV_HP.B_NAME", 1);
    run_s(0.5);
    h.hold("DRVR_SCALE.SDDRV_HP.B_NAME", 0);
    run_s(1.0);
    h.hold("DRVR_EVENTS.QM1_HPFLT.B_NAME", 1);   // arises within the hold-off
    run_s(0.9);
    EXPECT_EQ(b("DRVR_EVENTS.HP_FLT_OR.OR"), 1);
    EXPECT_EQ(b("DRVR_EVENTS.HP_FLT.B_NAME"), 0);
    run_s(0.2);   // persists past 2 s after the drop
    EXPECT_EQ(b("DRVR_EVENTS.NOT_HP_SD.NOT"), 1);
    EXPECT_EQ(b("DRVR_EVENTS.HP_FLT.B_NAME"), 1);
    // Without the trip enable the fault stays out of the shutdown.
    h.hold("DRVR_EVENTS.ENA_TRIP.B_SW", 0);
    run_s(0.5);
    EXPECT_EQ(b("DRVR_EVENTS.HP_FLT.B_NAME"), 0);
}

TEST_F(ActFaults, LpFaultNeedsItsSettingAndHoldOff) {
    h.hold("DRVR_LP_TYPE.REDUND_ACT.B_NAME", 1);
    h.hold("CNFG_AO.AO_01_RDBK_FLT.B_NAME", 1);
    h.hold("CNFG_AO.AO_02_RDBK_FLT.B_NAME", 1);
    h.hold("_ub50.FUNCT_INT.I_NAME", 10);
    h.hold("_ub51.FUNCT_INT.I_NAME", 11);
    h.hold("DRVR_SCALE.SDDRV_LP.B_NAME", 0);
    h.hold("CNFG_DRIVER.USE_LP_FLT_SD.B_NAME", 0);
    run_s(3.0);
    EXPECT_EQ(b("DRVR_EVENTS.LP_FLT_3.AND"), 1);
    EXPECT_EQ(b("DRVR_EVENTS.LP_FLT.B_NAME"), 0);
    h.hold("CNFG_DRIVER.USE_LP_FLT_SD.B_NAME", 1);
    run_s(0.5);
    EXPECT_EQ(b("DRVR_EVENTS.LP_FLT.B_NAME"), 1);
    h.hold("DRVR_SCALE.SDDRV_LP.B_NAME", 1);
    run_s(0.1);
    EXPECT_EQ(b("DRVR_EVENTS.LP_FLT.B_NAME"), 0);
}

// ---- slot-4 identity ----

TEST_F(Fast, Slot4IdentityCheckedOnlyOnTheIoCpu) {
    struct Case {
        int vme;
        int16_t word;
        int flt;
    } cases[] = {{1, 10359, 0}, {1, 10358, 1}, {0, 10359, 1}, {1, 10359, 0}, {0, 0, 0}};
    const int32_t saved = VmeMasterController;
    for (const Case& c : cases) {
        VmeMasterController = c.vme;
        R7_TMRin[50] = c.word;
        h.run_passes(kR10, 1);
        EXPECT_EQ(b("A1_A04_B11.FLT.IO_FLT"), c.flt) << c.vme << " " << c.word;
    }
    VmeMasterController = saved;
}

// ---- proportional gain quotient ----

TEST_F(Fast, ProportionalGainQuotient) {
    struct Case {
        float calc_p, adj, out;
    } cases[] = {{0.0f, 0.0f, 1.0e34f}, {-1.0f, 0.0f, -1.0e34f}, {3.0f, 2.0f, 1.5f}};
    for (const Case& c : cases) {
        h.hold("SPD_CTRL.SPD_PID.CALC_P", c.calc_p);
        h.hold("SPD_DYN.P_GAIN_ADJ_A_SW.A_SW", c.adj);
        run_s(0.5);
        EXPECT_EQ(r("SPD_CTRL.P_CALC.DIVIDE"), c.out) << c.calc_p << " " << c.adj;
    }
}

// ---- speed-reference values ----

TEST_F(Fast, SpeedReferenceValuesKeepTheLastOpenBreakerSetpoint) {
    h.hold("SPDC.SPEED_REF.RAMP", 3600.0f);   // the speed setpoint fed back
    h.hold("IFACE_IN_SPEED.GEN_BRKR.B_NAME", 0);
    h.hold("RATIO_MODE.S_CTRL_MODE_NOT.NOT", 1);
    h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", 1);
    run_s(2.0);
    EXPECT_EQ(r("SPD_REF.HOLDMINRPM.NC"), 3600.0f);
    EXPECT_EQ(b("SPDC.XT_ALT_MODE.B_NAME"), 1);
    h.hold("IFACE_IN_SPEED.GEN_BRKR.B_NAME", 1);
    h.hold("SPDC.SPEED_REF.RAMP", 3700.0f);
    h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", 0);
    run_s(2.0);
    EXPECT_EQ(r("SPD_REF.HOLDMINRPM.NO"), 3700.0f);
    EXPECT_EQ(r("SPD_REF.HOLDMINRPM.NC"), 3600.0f);   // breaker closed: kept
    EXPECT_EQ(b("SPDC.XT_ALT_MODE.B_NAME"), 0);
}

// Pass by pass around the breaker's changes: the hold takes the fed-back setpoint in the very
// first pass with the breaker open and in every open pass after it, and keeps the last open
// pass's value from the first closed pass on.
TEST_F(Fast, SpeedReferenceHoldTakesTheSetpointFromTheFirstOpenBreakerPass) {
    const struct {
        const char* what;
        int brkr;      // generator breaker closed, from this row's first pass
        float nc;      // the hold after that first pass
        float fb;      // the fed-back setpoint then set
        float nc_fb;   // the hold once the new setpoint has reached the fast group
    } rows[] = {
        {"open", 0, 0.0f, 3600.0f, 3600.0f},
        {"closes", 1, 3600.0f, 3700.0f, 3600.0f},
        {"opens", 0, 3700.0f, 3650.0f, 3650.0f},
        {"closes again", 1, 3650.0f, 3800.0f, 3650.0f},
        {"opens again, the setpoint unchanged", 0, 3800.0f, 3800.0f, 3800.0f},
        {"closes once more", 1, 3800.0f, 3900.0f, 3800.0f},
    };
    h.hold("SPD_CTRL.SETPT_FB.A_NAME", 0.0f);
    h.hold("IFACE_IN_SPEED.GEN_BRKR.B_NAME", 0);
    run_s(0.5);
    float fb = 0.0f;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        h.hold("IFACE_IN_SPEED.GEN_BRKR.B_NAME", row.brkr);
        h.run_passes(kR10, 1);
        EXPECT_EQ(r("SPD_REF.HOLDMINRPM.NO"), fb);
        EXPECT_EQ(r("SPD_REF.HOLDMINRPM.NC"), row.nc);
        // A new setpoint reaches the fast group's copy within one slow pass (four fast ones);
        // in each pass the hold is the setpoint of that pass while open, else the kept value.
        fb = row.fb;
        h.hold("SPD_CTRL.SETPT_FB.A_NAME", fb);
        for (int p = 0; p < 8; ++p) {
            h.run_passes(kR10, 1);
            const float no = r("SPD_REF.HOLDMINRPM.NO");
            ASSERT_EQ(r("SPD_REF.HOLDMINRPM.NC"), row.brkr ? row.nc : no) << "pass " << p;
        }
        EXPECT_EQ(r("SPD_REF.HOLDMINRPM.NO"), fb);
        EXPECT_EQ(r("SPD_REF.HOLDMINRPM.NC"), row.nc_fb);
    }
}

TEST_F(Fast, LoadShareSnapAllowedUnlessTheGeneratorIsSetWithoutTheSnapPermission) {
    struct Case {
        int gen_set, tie_open, gen_brkr, snap;
    } cases[] = {{0, 0, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 0}, {1, 1, 0, 0}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        h.hold("IFACE_IN_SPEED.GEN_SET.B_NAME", c.gen_set);
        h.hold("IFACE_IN_SPEED.TIE_OPN.NOT", c.tie_open);
        h.hold("IFACE_IN_SPEED.GEN_BRKR.B_NAME", c.gen_brkr);
        run_s(0.5);
        EXPECT_EQ(b("SPDC.GEN_LS_SNAP.B_SW"), c.snap) << c.gen_set << c.tie_open << c.gen_brkr;
    }
}

// ---- LP limits of the ratio limiter ----

TEST_F(Fast, LpLimitsByTurbineType) {
    struct Case {
        int adm_ea;
        float lagged, max_lift, min_lift, lp_max, lp_min;
    } cases[] = {
        {0, 50.0f, 95.0f, 10.0f, 95.0f, 50.0f},     // the lift wins below 101
        {0, 5.0f, 120.0f, 10.0f, 101.0f, 10.0f},    // 101 below the lift; the minimum lift
        {0, 130.0f, 95.0f, 10.0f, 95.0f, 100.0f},   // never above 100
        {1, 60.0f, 95.0f, 10.0f, 60.0f, 10.0f},     // admission/extraction: the lagged limit
        {1, -5.0f, 95.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        h.hold("IFACE_IN_VLV.ADM_EA_TURB.B_NAME", c.adm_ea);
        h.hold("IFACE_OUT_VLV.LP_LMT_LAGGED.A_NAME", c.lagged);
        h.hold("IFACE_IN_RATIO.LP_MAX_LIFT.A_NAME", c.max_lift);
        h.hold("IFACE_IN_RATIO.LP_MIN_LIFT.A_NAME", c.min_lift);
        run_s(1.0);
        EXPECT_EQ(r("RATIO_LIM.LP_MAX.A_LIMITER"), c.lp_max) << c.adm_ea << " " << c.lagged;
        EXPECT_EQ(r("RATIO_LIM.LP_MIN.A_LIMITER"), c.lp_min) << c.adm_ea << " " << c.lagged;
        EXPECT_EQ(r("RATIO_LIM.LP_LMT_BLW_MAX.SUBTRACT"), c.max_lift - c.lp_max);
        EXPECT_EQ(b("RATIO_LIM.LIM_NE_MIN.NOT"), c.max_lift - c.lp_max != 0.0f ? 1 : 0);
    }
}

// ---- overspeed-test speed hold ----

TEST_F(Fast, SpeedHoldKeepsTheHighestAndRestartsAfterReset) {
    h.hold("OSPD.RST_HOLD.OR", 0);
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 1000);
    run_s(0.5);
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 800);
    run_s(0.1);
    EXPECT_EQ(r("OSPD.SPEED_HOLD.HSS_BUS"), 1000.0f);
    EXPECT_EQ(b("OSPD.SPEED_HOLD.SEL_1"), 1);
    h.hold("OSPD.RST_HOLD.OR", 1);
    run_s(2.0);   // the reset reaches R10 through its copy
    EXPECT_EQ(r("OSPD.HOLD_RST.A_SW"), 0.0f);
    EXPECT_EQ(r("OSPD.SPEED_HOLD.HSS_BUS"), 800.0f);
    h.hold("OSPD.RST_HOLD.OR", 0);
    run_s(2.0);
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 700);
    run_s(0.5);
    EXPECT_EQ(r("OSPD.HOLD_RST.A_SW"), 800.0f);   // from the speed present at the reset
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 40000);
    run_s(0.1);
    EXPECT_EQ(r("OSPD.SPEED_HOLD.HSS_BUS"), 35000.0f);
    EXPECT_EQ(b("OSPD.SPEED_HOLD.HI_LIM_I"), 1);
}

// ---- LP manual ramp ----

TEST_F(Fast, LpRampTracksInOnePassAndSoftDisableWins) {
    h.hold("LP_MAN_RAMP.TRACK_OR.OR", 1);
    h.hold("IFACE_IN_LP_MAN.MAN_RATE.A_NAME", 1.0f);
    h.hold("LP_MAN_RAMP.SOFT_DIS_RATE.MULTIPLY", 10.0f);
    h.hold("IFACE_IN_LP_MAN.MAN_CTRL.B_NAME", 0);
    h.hold("MAN_ENBL.DISABLED.NOT", 1);
    h.hold("IFACE_IN_LP_MAN.LSS_OUT.A_NAME", 62.5f);
    run_s(0.5);
    h.hold("IFACE_IN_LP_MAN.LSS_OUT.A_NAME", 20.0f);
    h.run_passes(kR10, 1);
    EXPECT_EQ(h.integer("LP_MAN_RAMP.MAN_DMD.POS_SEL"), 2);
    EXPECT_EQ(r("LP_MAN_RAMP.MAN_DMD.RAMP"), 20.0f);
    EXPECT_EQ(b("LP_MAN_RAMP.MAN_DMD.P_LIM_2"), 1);
    // Soft disable: towards 101 at its own rate.
    h.hold("IFACE_IN_LP_MAN.MAN_CTRL.B_NAME", 1);
    h.run_passes(kR10, 1);
    EXPECT_EQ(h.integer("LP_MAN_RAMP.MAN_DMD.POS_SEL"), 1);
    EXPECT_NEAR(r("LP_MAN_RAMP.MAN_DMD.RAMP"), 20.1f, 1e-4);
    EXPECT_EQ(b("LP_MAN_RAMP.MAN_DMD.MOVING_UP"), 1);
}

// ---- online gain initialisation ----

TEST_F(Fast, InitOnlineNeverActsDuringPowerUpOverride) {
    h.hold("OPTI_RATIO.DELAY.DELAY", 0);   // an optimiser run in progress: its accept latch is not cleared
    h.hold("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", 1);
    h.hold("SPD_GAINS.INIT_ONLINE.IN_2", 1);
    run_s(1.0);
    EXPECT_EQ(b("SPD_GAINS.INIT_ONLINE.B_ACTION"), 0);
    EXPECT_EQ(b("SPD_GAINS.ACCEPT_OR_INIT.OR"), 0);
    h.hold("SPD_GAINS.INIT_ONLINE.IN_2", 0);
    h.hold("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", 0);
    run_s(0.2);
    h.hold("SPD_GAINS.INIT_ONLINE.IN_2", 1);
    run_s(0.2);
    EXPECT_EQ(b("SPD_GAINS.INIT_ONLINE.B_ACTION"), 1);   // time limited to D_TIME
    EXPECT_EQ(b("SPD_GAINS.ACCEPT_OR_INIT.OR"), 1);
    run_s(0.5);
    EXPECT_EQ(b("SPD_GAINS.INIT_ONLINE.B_ACTION"), 0);
    EXPECT_EQ(b("OPTI_RATIO.S_ACCEPT.LATCH"), 1);   // the optimiser was ended 0.1 s later
}

// ---- speed and auxiliary feedback ----

class Feedback : public Fast {
protected:
    void map(float k1, float k2, float k3, float k4, float k5, float k6) {
        const float k[6] = {k1, k2, k3, k4, k5, k6};
        for (int i = 0; i < 6; ++i) h.hold("IFACE_OUT_RATIO.K" + std::to_string(i + 1) + "_SEL.A_NAME", k[i]);
    }
    void SetUp() override {
        h.hold("IFACE_OUT_VLV.HP_LSS_OUT.A_NAME", 40.0f);
        h.hold("LP_DRIVER.LP_SD.LSS_BUS", 60.0f);
        h.hold("IFACE_IN_RATIO.TURBINE_TYPE.I_NAME", 1);
        h.hold("IFACE_OUT_EXT_DMD.DMD_SP.A_NAME", 0.0f);
    }
};

TEST_F(Feedback, SpeedFeedbackByValveConfiguration) {
    struct Case {
        int two_valves;
        float ramp;
        float k[6];
        float s_fdbk, a_out_2;
        bool check_p;
    } cases[] = {
        {0, 1.0f, {0.5f, 0.7f, 3.0f, 0.2f, 0.9f, 1.0f}, 40.0f, 0.0f, false},   // one valve: the HP demand
        {1, 0.0f, {0.5f, 0.7f, 3.0f, 0.2f, 1.0f, 1.0f}, 40.0f, 0.0f, false},   // ramp 0: the HP demand
        {1, 0.0f, {0.5f, 0.7f, 3.0f, 0.2f, 0.0f, 1.0f}, 0.0f, 0.0f, false},    // K5 0: not finite, 0
        {1, 1.0f, {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}, 40.0f, 60.0f, true},   // identity map
        {1, 1.0f, {1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f}, 0.0f, 0.0f, true},     // zero denominators
    };
    for (const Case& c : cases) {
        h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", c.two_valves);
        h.hold("RATIO_XFER.RATIO_XFER.RAMP", c.ramp);
        map(c.k[0], c.k[1], c.k[2], c.k[3], c.k[4], c.k[5]);
        run_s(0.5);
        EXPECT_FLOAT_EQ(r("IFACE_IN_SPEED.S_FDBK.A_NAME"), c.s_fdbk) << c.two_valves << " " << c.ramp << " " << c.k[4];
        EXPECT_FLOAT_EQ(r("IFACE_IN_AUX.FEEDBACK.A_NAME"), c.s_fdbk);
        if (c.check_p) {
            EXPECT_FLOAT_EQ(r("_ub193._C_FUNC.A_OUT_2"), c.a_out_2);
        }
    }
}

TEST_F(Feedback, InvertedAuxiliaryFeedback) {
    h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", 0);
    h.hold("IFACE_OUT_VLV.HP_LSS_OUT.A_NAME", 30.0f);
    for (int inv : {1, 0}) {
        h.hold("IFACE_IN_AUX.INVERT_AUX.B_NAME", inv);
        run_s(0.5);
        EXPECT_FLOAT_EQ(r("AUX_CTRL.RMP_FBCK.A_SW"), inv ? 70.0f : 30.0f);
    }
}

TEST_F(Feedback, HeldTransferGivesOnePulse) {
    h.hold("SPD_CTRL.XFER.OR", 0);
    h.hold("AUX_CTRL.PID_RST_OS.ONE_SHOT", 0);
    run_s(0.1);
    h.hold("SPD_CTRL.XFER.OR", 1);
    int on = 0;
    for (int k = 0; k < 50; ++k) {
        h.run_passes(kR10, 1);
        on += b("AUX_CTRL.RST_PID.OR");
    }
    EXPECT_GE(on, 4);
    EXPECT_LE(on, 5);
    EXPECT_EQ(b("AUX_CTRL.XFER_ONE_SHOT.ONE_SHOT"), 0);
    // Re-armed by one pass without the trigger.
    h.hold("SPD_CTRL.XFER.OR", 0);
    h.run_passes(kR10, 1);
    h.hold("SPD_CTRL.XFER.OR", 1);
    h.run_passes(kR10, 1);
    EXPECT_EQ(b("AUX_CTRL.XFER_ONE_SHOT.ONE_SHOT"), 1);
}

}  // namespace
