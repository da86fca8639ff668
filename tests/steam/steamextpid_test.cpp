// Joint tuning run of the speed and extraction PIDs (operator start and abort, the time-limited
// enable, completion and success), the ratio optimiser's call between the ratio limiter and the
// valve paths, and the configuration copies of the extraction, exhaust and extraction-demand
// controllers, run through the real application's sheets. Values other sheets produce are held.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "appgen/sheets/IFACE_IN_RATIO.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R40 = 3, R80 = 4, R160 = 5;

// The operator's command k (1 start, 2 abort) as the service tool writes it: the input set and
// its hold window restarted.
void command(int k) {
    namespace A = app::IFACE_IN_RATIO::ANLYZ;
    (k == 1 ? A::IN_1 : A::IN_2).set(true);
    A::st::TMR[k - 1].set(0.0f);
}

// On ratio, no single-PID tuning, the two PID optimisers running as the joint run wants them.
void on_ratio(LogicHarness& h) {
    h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 0);
    h.hold("OPTI_RATIO.S_ENBL_Z.ZMINUS1_B", 1);
    h.hold("OPTI_RATIO.P_ENBL_Z.ZMINUS1_B", 1);
    // Past the power-up passes, whose zero remaining time holds the enable reset.
    h.run_passes(R80, 4);
}

void start_joint_run(LogicHarness& h) {
    on_ratio(h);
    command(1);
    h.run_passes(R40, 1);
    ASSERT_EQ(h.boolean("OPTI_RATIO.ENA_OPTI.B_ACTION"), 1);
    h.run_passes(R40, 25);   // the command has expired: a reset is not undone by it
    ASSERT_EQ(h.boolean("IFACE_IN_RATIO.ANLYZ.OUT_1"), 0);
}

TEST(JointTuning, StartOnRatioEnablesInThePassAndPulsesBothPidsForOneSecond) {
    LogicHarness h;
    EXPECT_EQ(h.real("OPTI_RATIO.ENA_OPTI.D_TIME"), 500.0f);
    EXPECT_EQ(h.integer("OPTI_RATIO.ENA_OPTI.ACT_Q"), 8);
    on_ratio(h);
    command(1);
    int pulse = 0, enabled = 0;
    for (int k = 0; k < 40; ++k) {
        h.run_passes(R40, 1);
        if (k == 0) {
            EXPECT_EQ(h.boolean("OPTI_RATIO.ENA_OPTI.B_ACTION"), 1);
        }
        pulse += h.boolean("OPTI_RATIO.TUNE_BOTH_OS.ONE_SHOT");
        enabled += h.boolean("OPTI_RATIO.ENA_OPTI.B_ACTION");
    }
    EXPECT_EQ(pulse, 25);     // 1 s of 40 ms passes
    EXPECT_EQ(enabled, 40);   // stored: stays after the command is withdrawn
    EXPECT_EQ(h.boolean("IFACE_IN_RATIO.ANLYZ.OUT_1"), 0);
    EXPECT_EQ(h.boolean("OPTI_RATIO.TUNE_BOTH.B_NAME"), 1);
    EXPECT_EQ(h.boolean("OPTI_RATIO.ENBL_BOTH_NOT.NOT"), 0);
}

TEST(JointTuning, StartOffRatioStoresNothing) {
    LogicHarness h;
    on_ratio(h);
    h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 1);
    command(1);
    for (int k = 0; k < 30; ++k) {
        h.run_passes(R40, 1);
        ASSERT_EQ(h.boolean("OPTI_RATIO.ENA_OPTI.B_ACTION"), 0) << "pass " << k;
    }
    h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 0);   // the command has expired meanwhile
    h.run_passes(R40, 5);
    EXPECT_EQ(h.boolean("OPTI_RATIO.ENA_OPTI.B_ACTION"), 0);
}

TEST(JointTuning, AbortEndsTheRunAtOnceAndTheDelayPicksUpInTheThirdR80Pass) {
    LogicHarness h;
    start_joint_run(h);
    h.run_passes(R80, 4);
    EXPECT_EQ(h.boolean("OPTI_RATIO.DELAY.DELAY"), 0);
    command(2);
    h.run_passes(R40, 1);
    EXPECT_EQ(h.boolean("OPTI_RATIO.ENA_OPTI.B_ACTION"), 0);
    EXPECT_EQ(h.boolean("OPTI_RATIO.MAN_TO_RST.OR"), 1);
    EXPECT_EQ(h.boolean("OPTI_RATIO.ENBL_BOTH_NOT.NOT"), 1);
    // The R80 group sees the flag from its next release on (or the one after, when both groups
    // were released on the same tick); the delay then needs three passes.
    int first = 0;
    for (int k = 1; k <= 6 && first == 0; ++k) {
        h.run_passes(R80, 1);
        if (h.boolean("OPTI_RATIO.DELAY.DELAY")) first = k;
    }
    EXPECT_GE(first, 3);
    EXPECT_LE(first, 4);
}

TEST(JointTuning, RunEndsAfterItsTimeAndTheStoreIsReset) {
    LogicHarness h;
    h.set_real("OPTI_RATIO.ENA_OPTI.D_TIME", 10.0f);   // the shortest run: 250 passes
    start_joint_run(h);
    int on = 26;
    while (h.boolean("OPTI_RATIO.ENA_OPTI.B_ACTION") && on < 400) {
        h.run_passes(R40, 1);
        ++on;
    }
    EXPECT_NEAR(on, 251, 1);
    EXPECT_EQ(h.real("OPTI_RATIO.ENA_OPTI.R_TIME"), 0.0f);
    EXPECT_EQ(h.real("OPTI_RATIO.ENA_OPTI.E_TIME"), 10.0f);
    // The R80 group sees the time used up, and the next R40 pass resets the store.
    int timed_out = 0;
    for (int k = 0; k < 4; ++k) {
        h.run_passes(R80, 1);
        timed_out |= h.boolean("OPTI_RATIO.ENA_TO.A_EQUAL");
    }
    EXPECT_EQ(timed_out, 1);
    EXPECT_EQ(h.real("OPTI_RATIO.ENA_OPTI.E_TIME"), 0.0f);
    EXPECT_EQ(h.real("OPTI_RATIO.ENA_OPTI.R_TIME"), 10.0f);
    EXPECT_EQ(h.boolean("OPTI_RATIO.ENA_OPTI.B_ACTION"), 0);
    EXPECT_EQ(h.boolean("OPTI_RATIO.ENA_TO.A_EQUAL"), 0);
}

// Status against the completion code: only 18 with both accept latches ends the run with success.
TEST(JointTuning, CompletionNeedsStatus18AndBothAccepts) {
    struct Case {
        int status, s_accept, p_accept;
        int eq, gt, lt, tuned, success, enabled_after;
    };
    const Case cases[] = {
        {13, 1, 1, 0, 0, 1, 0, 0, 1},
        {18, 1, 0, 1, 0, 0, 1, 0, 1},
        {18, 0, 1, 1, 0, 0, 1, 0, 1},
        {18, 1, 1, 1, 0, 0, 1, 1, 0},
        {19, 1, 1, 0, 1, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " accepts " << c.s_accept << c.p_accept);
        LogicHarness h;
        start_joint_run(h);
        h.hold("OPTI_RATIO.OPTI_RATIO_STATUS.I_NAME", c.status);
        h.hold("OPTI_RATIO.S_ACCEPT.LATCH", c.s_accept);
        h.hold("OPTI_RATIO.P_ACCEPT.LATCH", c.p_accept);
        // Success ends the run, which ends the completion flags again: keep what was seen.
        int tuned = 0, success = 0;
        for (int k = 0; k < 3; ++k) {
            h.run_passes(R80, 1);
            tuned |= h.boolean("OPTI_RATIO.TUNED_BOTH.AND");
            success |= h.boolean("OPTI_RATIO.SUCCESS.AND");
        }
        EXPECT_EQ(h.boolean("OPTI_RATIO.COMPLETE.EQ"), c.eq);
        EXPECT_EQ(h.boolean("OPTI_RATIO.COMPLETE.GT"), c.gt);
        EXPECT_EQ(h.boolean("OPTI_RATIO.COMPLETE.LT"), c.lt);
        EXPECT_EQ(tuned, c.tuned);
        EXPECT_EQ(success, c.success);
        h.run_passes(R40, 3);
        EXPECT_EQ(h.boolean("OPTI_RATIO.ENA_OPTI.B_ACTION"), c.enabled_after);
    }
}

// A PID optimiser that stops ends the joint run, unless the run has completed.
TEST(JointTuning, PidStopEndsTheRunOnlyBeforeCompletion) {
    for (const char* pid : {"OPTI_RATIO.S_ENBL_Z.ZMINUS1_B", "OPTI_RATIO.P_ENBL_Z.ZMINUS1_B"}) {
        for (int status : {13, 18}) {
            SCOPED_TRACE(testing::Message() << pid << " status " << status);
            LogicHarness h;
            start_joint_run(h);
            h.hold("OPTI_RATIO.OPTI_RATIO_STATUS.I_NAME", status);
            h.run_passes(R80, 3);
            h.run_passes(R40, 2);
            h.hold(pid, 0);
            h.run_passes(R40, 2);
            EXPECT_EQ(h.boolean("OPTI_RATIO.ENA_OPTI.B_ACTION"), status == 18 ? 1 : 0);
        }
    }
}

// ---- the optimiser call ----

void hold_demands(LogicHarness& h, float hp, float lp) {
    h.hold("RATIO_LIM.RATIO_LIM2.HP_DMD", hp);
    h.hold("RATIO_LIM.RATIO_LIM2.LP_DMD", lp);
}

TEST(OptimiserCall, IdleOrFaultedPassesTheLimiterDemandsThrough) {
    // Idle (no run enable), and running with a speed PID that is not on ratio (fault 61).
    for (int run : {0, 1}) {
        SCOPED_TRACE(run);
        LogicHarness h;
        hold_demands(h, 37.5f, 52.25f);
        h.hold("OPTI_RATIO.ENA_OPTI_Z_OR.OR", run);
        h.hold("SPD_CTRL.PROCTYP_SW.I_SW", 1);
        h.run_passes(R40, 2);   // the run enable reaches the 10 ms group through its copy
        EXPECT_EQ(h.integer("_ub192._C_FUNC.I_OUT_2"), run ? 17 : 1);
        EXPECT_EQ(h.integer("_ub192._C_FUNC.I_OUT_3"), run ? 61 : 0);
        EXPECT_EQ(h.real("_ub192._C_FUNC.A_OUT_1"), 37.5f);
        EXPECT_EQ(h.real("_ub192._C_FUNC.A_OUT_2"), 52.25f);
        EXPECT_EQ(h.real("IFACE_OUT_RATIO.HP_DMD.A_NAME"), 37.5f);
        EXPECT_EQ(h.real("IFACE_IN_VLV.HP_DMD.A_NAME"), 37.5f);
        EXPECT_EQ(h.boolean("_ub192._C_FUNC.B_OUT_1"), 1);
    }
}

// While the speed PID is tuned the optimiser recomputes both demands from the decoupling
// coefficients; a non-finite coefficient must not reach the valve paths.
TEST(OptimiserCall, NonFiniteDemandsAreStoredAsZero) {
    LogicHarness h;
    hold_demands(h, 40.0f, 30.0f);
    h.hold("SPD_CTRL.PROCTYP_SW.I_SW", 3);
    h.hold("EXT_CTRL.PROCTYP_SW.I_SW", 3);
    h.hold("SPD_CTRL.SPD_PID.OPTI_FAULT", 0);
    h.hold("SPD_CTRL.SPD_PID.OPTI_STATUS", 0);
    h.hold("SPD_CTRL.ENA_OPTI.B_ACTION", 1);
    h.hold("EXT_CTRL.ENA_OPTI.B_ACTION", 1);
    h.run_passes(R160, 3);   // settings settled before the run latches them
    h.hold("OPTI_RATIO.ENA_OPTI_Z_OR.OR", 1);
    h.run_passes(R40, 2);
    ASSERT_EQ(h.integer("_ub192._C_FUNC.I_OUT_2"), 11) << "fault " << h.integer("_ub192._C_FUNC.I_OUT_3");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    h.hold("RATIO_LIM.RATIO_LIM2.D1", nan);
    h.hold("RATIO_LIM.RATIO_LIM2.D4", std::numeric_limits<double>::infinity());
    h.run_passes(R10, 2);
    EXPECT_EQ(h.integer("_ub192._C_FUNC.I_OUT_2"), 11);
    EXPECT_EQ(h.real("_ub192._C_FUNC.A_OUT_1"), 0.0f);
    EXPECT_EQ(h.real("_ub192._C_FUNC.A_OUT_2"), 0.0f);
    EXPECT_EQ(h.real("IFACE_OUT_RATIO.HP_DMD.A_NAME"), 0.0f);
    EXPECT_EQ(h.real("IFACE_IN_VLV.HP_DMD.A_NAME"), 0.0f);
    EXPECT_EQ(h.real("IFACE_OUT_RATIO.LP_DMD.A_NAME"), 0.0f);
}

// ---- configuration copies ----

TEST(ControllerConfiguration, RangeListsChangeOnlyWhileSampling) {
    LogicHarness h;
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("CNFG_EXTRACT.MAX_SP.A_NAME"), 100.0f);
    h.set_real("CNFG_EXTRACT.CONFIG_A.IN_2", 250.0f);
    h.set_real("CNFG_EXHAUST.CONFIG_A.IN_1", -5.0f);
    h.set_int("CNFG_EXT_DMD.CONFIG_I.IN_1", 3);
    h.set_real("CNFG_EXT_DMD.CONFIG_A.IN_2", 80.0f);   // the demand's real list: at once
    h.run_passes(R160, 3);
    EXPECT_EQ(h.real("CNFG_EXTRACT.MAX_SP.A_NAME"), 100.0f);
    EXPECT_EQ(h.real("CNFG_EXHAUST.MIN_SP.A_NAME"), 0.0f);
    EXPECT_EQ(h.integer("CNFG_EXT_DMD.CONFIG_I.LIST_1"), 1);
    EXPECT_EQ(h.real("CNFG_EXT_DMD.MAX_DMD_SETPT.A_NAME"), 80.0f);
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("CNFG_EXTRACT.MAX_SP.A_NAME"), 250.0f);
    EXPECT_EQ(h.real("CNFG_EXHAUST.MIN_SP.A_NAME"), -5.0f);
    EXPECT_EQ(h.integer("CNFG_EXT_DMD.CONFIG_I.LIST_1"), 3);
}

TEST(ControllerConfiguration, AutomaticEnableByTurbineType) {
    struct Case {
        int extraction_only, admission_only, admiss_extract, auto_enbl;
        int no_auto, use_auto, any_adm;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 0, 1, 0}, {0, 1, 0, 0, 0, 1, 1},
        {0, 0, 1, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extraction_only << c.admission_only << c.admiss_extract << c.auto_enbl);
        LogicHarness h;
        h.hold("IFACE_OUT_RATIO.EXTRACTION_ONLY.B_NAME", c.extraction_only);
        h.hold("IFACE_OUT_RATIO.ADMISSION_ONLY.B_NAME", c.admission_only);
        h.hold("IFACE_OUT_RATIO.ADMISS_EXTRACT.B_NAME", c.admiss_extract);
        h.hold("CNFG_EXTRACT.CONFIG_B.LIST_8", c.auto_enbl);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("CNFG_EXTRACT.NO_AUTO_ENBL.AND"), c.no_auto);
        EXPECT_EQ(h.boolean("CNFG_EXTRACT.USE_AUTO_ENBL.OR"), c.use_auto);
        EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.ANY_ADM_TURB.B_NAME"), c.any_adm);
        EXPECT_EQ(h.boolean("CNFG_EXTRACT.EXT_CTRL_EN.B_NAME"), 1);
    }
}

TEST(ControllerConfiguration, DemandRemoteSetpointNeedsTheDemandInUse) {
    for (int used : {0, 1}) {
        for (int rmt : {0, 1}) {
            SCOPED_TRACE(testing::Message() << used << rmt);
            LogicHarness h;
            h.hold("CNFG_EXT_DMD.USE_EXT_DMD.B_NAME", used);
            h.set_bool("CNFG_EXT_DMD.CONFIG_B.IN_7", rmt);
            h.run_passes(R160, 2);
            EXPECT_EQ(h.boolean("CNFG_EXT_DMD.USE_RMT_SP.B_NAME"), rmt);
            EXPECT_EQ(h.boolean("CNFG_EXT_DMD.RMT_SP_USED.B_SW"), used && rmt);
            EXPECT_EQ(h.boolean("CNFG_EXT_DMD.EXT_RMT.B_NAME"), used && rmt);
        }
    }
}

}  // namespace
