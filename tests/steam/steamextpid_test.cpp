// Joint tuning run of the speed and extraction PIDs (operator start and abort, the time-limited
// enable, completion and success), the ratio optimiser's call between the ratio limiter and the
// valve paths, and the configuration copies of the extraction, exhaust and extraction-demand
// controllers, run through the real application's sheets. Values other sheets produce are held.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "appgen/sheets/IFACE_IN_EXT.h"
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
    h.hold("SPD_CTRL.ENA_OPTI.B_ACTION", 1);
    h.hold("EXT_CTRL.ENA_OPTI.B_ACTION", 1);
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
    for (const char* pid : {"SPD_CTRL.ENA_OPTI.B_ACTION", "EXT_CTRL.ENA_OPTI.B_ACTION"}) {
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

// ---- the extraction controller ----

// The extraction PID's operator command k (1 learn, 2 abort, 3 accept gains).
void ext_command(int k) {
    namespace A = app::IFACE_IN_EXT::ANLYZ;
    (k == 1 ? A::IN_1 : k == 2 ? A::IN_2 : A::IN_3).set(true);
    A::st::TMR[k - 1].set(0.0f);
}

// Extraction used, an input of 0..200 with a negative offset of -50 (span 250), input at 100,
// setpoint ramp at 75.
void ext_plant(LogicHarness& h) {
    h.hold("IFACE_IN_EXT.USE_EXT.B_NAME", 1);
    h.hold("AI_MUX.EXT_ADM_IN1_MAX.A_NAME", 200.0);
    h.hold("EXT_SETPT.NEG_OFFSET.A_SW", -50.0);
    h.hold("EXT_CTRL.EXT_INPUT.A_SW", 100.0);
    h.hold("EXT_SETPT.SETPT.RAMP", 75.0);
    h.run_passes(R160, 3);
}

TEST(ExtractionController, DefaultsScaleProcessAndSetpointToPercentOfTheSpan) {
    LogicHarness h;
    ext_plant(h);
    EXPECT_FLOAT_EQ(h.real("EXT_CTRL.EXT_MAX.SUBTRACT"), 125.0f);
    EXPECT_FLOAT_EQ(h.real("EXT_CTRL.INV_MX_EXT.DIVIDE"), 0.4f);
    EXPECT_FLOAT_EQ(h.real("EXT_CTRL.PROC_MULT.MULTIPLY"), 40.0f);   // 100 x 100 / 250
    EXPECT_FLOAT_EQ(h.real("EXT_CTRL.SP.A_SW"), 30.0f);              // 75 x 100 / 250
    EXPECT_EQ(h.real("EXT_CTRL.DROOP_MULT.MULTIPLY"), 0.0f);
    EXPECT_EQ(h.real("EXT_CTRL.EXT_FLD_SP.A_SW"), -250.0f);
    EXPECT_EQ(h.real("EXT_CTRL.THRESH_SW.A_SW"), 100.0f);   // a controller that controls
    EXPECT_EQ(h.integer("EXT_CTRL.PROCTYP_SW.I_SW"), 1);
    // A span of no width scales by the divide block's large value, not by infinity.
    h.hold("AI_MUX.EXT_ADM_IN1_MAX.A_NAME", -50.0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("EXT_CTRL.INV_MX_EXT.DIVIDE"), 1.0e34f);
}

// Inversion and the output minimum; the droop, routed to the PID, changes sign when inverted.
TEST(ExtractionController, InversionDroopSignAndOutputMinimum) {
    struct Case {
        int inverted;
        float pid_min;
    };
    for (const Case c : {Case{0, 0.0f}, Case{1, 0.0f}, Case{0, 60.0f}, Case{1, 60.0f}}) {
        SCOPED_TRACE(testing::Message() << "inverted " << c.inverted << " min " << c.pid_min);
        LogicHarness h;
        // The configured inverted action, taken over in the power-up window and published to
        // the controller as its inversion flag.
        h.set_bool("CNFG_EXTRACT.CONFIG_B.IN_3", c.inverted != 0);
        h.hold("IFACE_IN_EXT.PID_MIN.A_NAME", c.pid_min);
        h.hold("IFACE_IN_EXT.DROOP.A_NAME", 5.0);
        h.hold("IFACE_IN_EXT.FEEDBACK.A_NAME", 50.0);
        h.set_bool("IFACE_IN_EXT.USE_DROOP.IN", true);
        h.set_real("EXT_CTRL.RTD_SETPT.TUNE", 100.0f);   // at the configured maximum
        ext_plant(h);
        h.run_passes(R10, 600);   // the two feedback lags settle
        const float sign = c.inverted ? -1.0f : 1.0f;
        EXPECT_NEAR(h.real("EXT_CTRL.DROOP.A_SW"), sign * 2.5f, 1e-3f);   // 5 % x 50 % x 100
        EXPECT_NEAR(h.real("EXT_CTRL.DROOP_MULT.MULTIPLY"), sign * 1.0f, 1e-3f);
        EXPECT_EQ(h.real("EXT_CTRL.EXT__DROOP.NC"), 0.0f);
        EXPECT_EQ(h.boolean("IFACE_IN_EXT.INVERT_EXT.B_NAME"), c.inverted);
        // The failed-signal substitute drives the PID to its own end: the span's top when inverted.
        EXPECT_EQ(h.real("EXT_CTRL.EXT_FLD_SP.A_SW"), c.inverted ? 125.0f : -250.0f);
        const float pid = h.real("EXT_CTRL.EXT_PID.PID_OPTI");
        const float shaped = c.inverted ? 100.0f - pid : pid;
        EXPECT_FLOAT_EQ(h.real("IFACE_IN_EXT_DMD.PID_INV.A_NAME"), 100.0f - pid);
        EXPECT_FLOAT_EQ(h.real("IFACE_OUT_EXT.EXT_PID.A_NAME"), shaped > c.pid_min ? shaped : c.pid_min);
        EXPECT_FLOAT_EQ(h.real("IFACE_IN_EXT_DMD.INPUT.A_NAME"), h.real("IFACE_OUT_EXT.EXT_PID.A_NAME"));
        EXPECT_GE(h.real("IFACE_OUT_EXT.EXT_PID.A_NAME"), c.pid_min);
    }
}

// A manual reset: with the zero-error permission the setpoint takes process value plus droop
// in the reset passes; without it the scaled setpoint stays.
TEST(ExtractionController, ZeroErrorSetpointDuringReset) {
    for (int perm : {0, 1}) {
        SCOPED_TRACE(perm);
        LogicHarness h;
        h.set_bool("EXT_CTRL.ZERO_ERROR_PERM.IN_2", perm);
        ext_plant(h);
        h.set_bool("EXT_CTRL.PID_RST_OS.TRIGGER", true);
        int reset_passes = 0;
        for (int k = 0; k < 6; ++k) {
            h.run_passes(R10, 1);
            if (!h.boolean("EXT_CTRL.PID_RST_OS_OR.OR")) continue;
            ++reset_passes;
            EXPECT_EQ(h.boolean("EXT_CTRL.ZERO_ERROR_PERM.AND"), perm);
            EXPECT_FLOAT_EQ(h.real("EXT_CTRL.SP.A_SW"), perm ? h.real("EXT_CTRL.ZERO_ERROR.ADD") : 30.0f);
        }
        EXPECT_EQ(reset_passes, 2);   // 0.02 s of 10 ms passes
        h.run_passes(R10, 2);
        EXPECT_FLOAT_EQ(h.real("EXT_CTRL.SP.A_SW"), 30.0f);
    }
}

// Which pulse resets the PID: the speed-control transfer where extraction has priority off
// ratio or the turbine admits; otherwise the enable one-shot, only where a reset is allowed.
TEST(ExtractionController, ResetSources) {
    struct Case {
        int any_adm, ext_prio, off_ratio, use_dmd;
        int by_xfer, by_enable;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 1, 0},   // admission turbine
        {0, 1, 1, 0, 1, 0},   // extraction priority off ratio
        {0, 0, 1, 0, 0, 1},   // off ratio, LP reset allowed
        {0, 0, 0, 1, 0, 1},   // demand mode
        {0, 0, 0, 0, 0, 0},   // on ratio: no reset
    };
    for (const Case& c : cases) {
        for (int source : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.any_adm << c.ext_prio << c.off_ratio << c.use_dmd << " source "
                                            << (source ? "enable" : "xfer"));
            LogicHarness h;
            h.hold("IFACE_OUT_RATIO.ANY_ADM_TURB.B_NAME", c.any_adm);
            h.hold("RATIO_LIM_PRIORITY.EXT_PRIO.AND", c.ext_prio);
            h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", c.off_ratio);
            h.hold("EXT_DMD_ACTIVE.USE_DMD.AND", c.use_dmd);
            h.hold("SPD_CTRL.XFER.OR", 0);
            h.hold("EXT_ACTIVE.EXT_EN_N_FLD.AND", 0);
            h.hold("RATIO_MODE_REQ.EXT_MODE_REQ.AND", 0);
            h.run_passes(R160, 2);
            h.hold(source ? "EXT_ACTIVE.EXT_EN_N_FLD.AND" : "SPD_CTRL.XFER.OR", 1);
            int reset = 0;
            for (int k = 0; k < 4; ++k) {
                h.run_passes(R10, 1);
                reset |= h.boolean("EXT_CTRL.RST_DLY.DELAY");
            }
            EXPECT_EQ(reset, source ? c.by_enable : c.by_xfer);
        }
    }
}

TEST(ExtractionController, LearnNeedsItsPermissionAndTheControllerInControl) {
    struct Case {
        int learn_in1, in_ctrl, enabled;
    };
    for (const Case c : {Case{1, 1, 1}, Case{0, 1, 0}, Case{1, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.learn_in1 << c.in_ctrl);
        LogicHarness h;
        h.set_bool("EXT_CTRL.LEARN.IN_1", c.learn_in1);
        h.hold("IFACE_IN_EXT.FEEDBACK1.B_NAME", c.in_ctrl);
        // Past the power-up second, in which the enable's zero remaining time fires the reset.
        h.run_passes(R80, 30);
        ext_command(1);
        int on = 0, delayed = 0;
        for (int k = 0; k < 20; ++k) {
            h.run_passes(R40, 1);
            on |= h.boolean("EXT_CTRL.ENA_OPTI.B_ACTION");
            delayed |= h.boolean("EXT_CTRL.ENA_OPTI_DELAY.DELAY");
        }
        EXPECT_EQ(on, c.enabled);
        EXPECT_EQ(delayed, c.enabled);
        if (c.enabled) {
            EXPECT_EQ(h.real("EXT_CTRL.ENA_OPTI.D_TIME"), 400.0f);
            ext_command(2);   // abort
            h.run_passes(R40, 1);
            EXPECT_EQ(h.boolean("EXT_CTRL.ENA_OPTI.B_ACTION"), 0);
            EXPECT_EQ(h.boolean("EXT_CTRL.RST_OPTIRATIO.OR"), 1);
        }
    }
}

// Accepted gains are loaded once after completion within the tunables' ranges, then held in
// the blocks' own limits.
TEST(ExtractionController, AcceptLoadsTheComputedGainsOnlyAfterCompletion) {
    struct Case {
        float p, i, d;            // computed
        float want_p, want_i, want_d;
    };
    const Case cases[] = {
        {150.0f, 80.0f, 70.0f, 100.0f, 50.0f, 70.0f},
        {-5.0f, 0.0001f, 0.001f, 0.0f, 0.001f, 0.01f},
    };
    for (int complete : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "complete " << complete << " p " << c.p);
            LogicHarness h;
            h.run_passes(R160, 2);
            h.hold("_ub99.OPTI_CMPLT.EQ", complete);
            h.hold("EXT_CTRL.EXT_PID.CALC_P", c.p);
            h.hold("EXT_CTRL.EXT_PID.CALC_I", c.i);
            h.hold("EXT_CTRL.EXT_PID.CALC_SDR", c.d);
            ext_command(3);
            h.run_passes(R160, 3);
            EXPECT_EQ(h.boolean("EXT_CTRL.ACPT_OPTI.AND"), complete);
            EXPECT_FLOAT_EQ(h.real("EXT_CTRL.P_GAIN.TUNE"), complete ? c.want_p : 1.0f);
            EXPECT_FLOAT_EQ(h.real("EXT_CTRL.I_GAIN.TUNE"), complete ? c.want_i : 0.3f);
            EXPECT_FLOAT_EQ(h.real("EXT_CTRL.D_GAIN.TUNE"), complete ? c.want_d : 100.0f);
            // Loaded once: a value entered while the accept still stands is kept.
            h.set_real("EXT_CTRL.P_GAIN.TUNE", 7.0f);
            h.run_passes(R160, 2);
            EXPECT_FLOAT_EQ(h.real("EXT_CTRL.P_GAIN.TUNE"), 7.0f);
        }
    }
}

TEST(ExtractionController, FastSlowAdjustmentRampsInWholePercent) {
    LogicHarness h;
    h.hold("IFACE_IN_EXT.ADJ_FAST_SLOW.OUT_2", 1);
    h.run_passes(R160, 10);   // 2 %/s for 1.6 s
    EXPECT_NEAR(h.real("EXT_CTRL.FAST_SLOW_RAMP.RAMP"), 3.2f, 1e-3f);
    EXPECT_EQ(h.real("EXT_CTRL.FAST_SLOW.A_NAME"), 3.0f);
    h.run_passes(R160, 400);
    EXPECT_EQ(h.real("EXT_CTRL.FAST_SLOW.A_NAME"), 100.0f);
    EXPECT_EQ(h.boolean("EXT_CTRL.FAST_SLOW_RAMP.P_LIM_2"), 1);
    h.hold("IFACE_IN_EXT.ADJ_FAST_SLOW.OUT_2", 0);
    h.hold("IFACE_IN_EXT.ADJ_FAST_SLOW.OUT_1", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("EXT_CTRL.FAST_SLOW_RAMP.MOVING_DN"), 1);
    EXPECT_EQ(h.real("EXT_CTRL.FAST_SLOW.A_NAME"), 99.0f);
    h.run_passes(R160, 400);
    EXPECT_EQ(h.real("EXT_CTRL.FAST_SLOW.A_NAME"), 0.0f);
}

}  // namespace
