// Controller inputs under the logic harness: the exhaust and extraction process values with
// their deadbands and failed-input setpoints (R20), the inlet control's use, enable, priority
// and in-control flags (R10), and the inlet controller's droop, process value and setpoint
// (R10). Slower groups' values reach the faster groups at the slower group's next release, so
// cases let two R160 frames pass before they look.
#include <gtest/gtest.h>

#include <string>

#include "tests/framework/harness/logic_harness.h"

namespace {

enum { R5, R10, R20, R40, R80, R160 };

struct Ctrl : ::testing::Test {
    LogicHarness h;
    void settle() { h.run_passes(R160, 2); }
};

TEST(CtrlStart, NothingLatchesAfterTheFirstPasses) {
    LogicHarness h;
    h.run_passes(R160, 3);
    const char* const zero[] = {"IN_CNTL_PID.INL_PID_CTRL.B_NAME", "IN_CNTL_PID.INL_CTL.B_SW",
                                "RATIO_LIM_PRIORITY.INL_PRIO.B_MUX_N_1", "INL_ACTIVE.USE_INL.AND",
                                "INL_CTRL.PID_RST_OS.ONE_SHOT", "INL_CTRL.ENBL_OS.ONE_SHOT",
                                "INL_CTRL.PID_RST.AND", "RATIO_MODE.INL_CTRL_MODE.B_MUX_N_1"};
    for (const char* n : zero) {
        SCOPED_TRACE(n);
        EXPECT_EQ(h.boolean(n), 0);
    }
    // No disable configured: both breaker gates pass.
    EXPECT_EQ(h.boolean("INL_ACTIVE.TIE_DIS.B_SW"), 1);
    EXPECT_EQ(h.boolean("INL_ACTIVE.GEN_DIS.B_SW"), 1);
    EXPECT_EQ(h.boolean("EXH_ACTIVE.EXH_N_FLD.NOT"), 1);
}

// ---- exhaust and extraction process values ----

TEST_F(Ctrl, SetpointHeldWithinTheDeadbandOfTheProcessValue) {
    struct Case {
        float sp, pv, band, expected;
    };
    // Inside the band the controller sees its setpoint (error 0); outside, the value one band
    // nearer; a band of 0 passes the process value.
    const Case cases[] = {{100, 98, 5, 100}, {100, 90, 5, 95}, {100, 110, 5, 105}, {100, 98, 0, 98}, {100, 90, 0, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sp << " " << c.pv << " " << c.band);
        h.hold("EXH_SETPT.SETPT.RAMP", c.sp);
        h.hold("AI_REDFUNCT.EXHAUST_PV.A_NAME", c.pv);
        h.hold("CNFG_EXHAUST.EXH_DB.A_NAME", c.band);
        h.hold("EXT_SETPT.SETPT.RAMP", c.sp);
        h.hold("IFACE_IN_EXT.EXT_INPUT.A_NAME", c.pv);
        h.hold("CNFG_EXTRACT.EXT_DB.A_NAME", c.band);
        settle();
        EXPECT_EQ(h.real("IFACE_IN_EXH.EXH_INPUT.A_NAME"), c.pv);
        EXPECT_EQ(h.real("EXH_CTRL.PROC_DB.A_DEADBAND"), c.expected);
        EXPECT_EQ(h.real("EXH_CTRL.EXH_INPUT.A_SW"), c.expected);
        EXPECT_EQ(h.real("EXT_CTRL.PROC_DB.A_DEADBAND"), c.expected);
        EXPECT_EQ(h.real("EXT_CTRL.EXT_INPUT.A_SW"), c.expected);
    }
}

TEST_F(Ctrl, ExhaustValueIsSimulatedWhileTheSimulatorRuns) {
    h.hold("AI_REDFUNCT.EXHAUST_PV.A_NAME", 40.0);
    h.hold("EXTRACT_SIM.SIM_EXH.A_NAME", 55.0);
    settle();
    EXPECT_EQ(h.real("IFACE_IN_EXH.EXH_INPUT.A_NAME"), 40.0f);
    h.hold("SPEED_SIM.ENA__SIM.B_NAME", 1);
    settle();
    EXPECT_EQ(h.real("IFACE_IN_EXH.SIM_SW.A_SW"), 55.0f);
    EXPECT_EQ(h.real("IFACE_IN_EXH.EXH_INPUT.A_NAME"), 55.0f);
}

TEST_F(Ctrl, FailedProcessValueGivesTheFailedInputSetpoint) {
    h.hold("EXH_SETPT.SETPT.RAMP", 100.0);
    h.hold("AI_REDFUNCT.EXHAUST_PV.A_NAME", 90.0);
    h.hold("EXH_CTRL.EXH_FLD_SP.A_SW", 77.0);
    h.hold("EXT_SETPT.SETPT.RAMP", 100.0);
    h.hold("IFACE_IN_EXT.EXT_INPUT.A_NAME", 90.0);
    h.hold("EXT_CTRL.EXT_FLD_SP.A_SW", 66.0);
    settle();
    EXPECT_EQ(h.boolean("EXH_ACTIVE.EXH_N_FLD.NOT"), 1);
    EXPECT_EQ(h.real("EXH_CTRL.EXH_INPUT.A_SW"), 90.0f);
    EXPECT_EQ(h.real("EXT_CTRL.EXT_INPUT.A_SW"), 90.0f);

    // Exhaust: in the same pass. Extraction: through its one-pass delay, so in the R20 pass
    // after the one that first reads the fault.
    h.hold("IFACE_IN_EXH.EXH_PV_FLT.B_NAME", 1);
    h.run_passes(R20, 1);
    EXPECT_EQ(h.boolean("EXH_ACTIVE.EXH_N_FLD.NOT"), 0);
    EXPECT_EQ(h.real("EXH_CTRL.EXH_INPUT.A_SW"), 77.0f);

    h.hold("IFACE_IN_EXT.EXT_ADM_PV_FLT.B_NAME", 1);
    // The delay's output is loaded at the end of the pass: each pass uses the value it held
    // before the pass.
    for (int i = 0; i < 16; ++i) {
        const int32_t dly = h.boolean("EXT_CTRL.PV_FLT.ZMINUS1_B");
        h.run_passes(R20, 1);
        EXPECT_EQ(h.real("EXT_CTRL.EXT_INPUT.A_SW"), dly == 1 ? 66.0f : 90.0f);
    }
    EXPECT_EQ(h.boolean("EXT_CTRL.PV_FLT.ZMINUS1_B"), 1);
    EXPECT_EQ(h.real("EXT_CTRL.EXT_INPUT.A_SW"), 66.0f);
}

// ---- inlet control flags ----

TEST_F(Ctrl, InletInUseFollowsPermissiveInhibitAndConfiguredBreakers) {
    struct Case {
        int util_dis, tie, gen_dis, gen, perm, n_inhib, use;
    };
    const Case cases[] = {
        // Disables not configured: the breaker contacts do not matter.
        {0, 0, 0, 0, 1, 1, 1},
        {0, 1, 0, 1, 1, 1, 1},
        {0, 0, 0, 0, 0, 1, 0},
        {0, 0, 0, 0, 1, 0, 0},
        // Configured: an open breaker drops it.
        {1, 0, 0, 1, 1, 1, 0},
        {1, 1, 0, 0, 1, 1, 1},
        {0, 1, 1, 0, 1, 1, 0},
        {1, 1, 1, 1, 1, 1, 1},
    };
    h.hold("IFACE_IN_INL.INL_CTRL_EN.B_NAME", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.util_dis << c.tie << c.gen_dis << c.gen << c.perm << c.n_inhib);
        h.hold("INL_ACTIVE.UTIL_DIS.AND", c.util_dis);
        h.hold("BI_MUX.UTL_BRKR_CONT.B_NAME", c.tie);
        h.hold("INL_ACTIVE.GENRTR_DIS.AND", c.gen_dis);
        h.hold("BI_MUX.GEN_BRKR_CONT.B_NAME", c.gen);
        h.hold("INL_ACTIVE.INL_PERM.AND", c.perm);
        h.hold("INL_ACTIVE.N_INHIB.NOT", c.n_inhib);
        settle();
        EXPECT_EQ(h.boolean("INL_ACTIVE.TIE_DIS.B_SW"), c.util_dis ? c.tie : 1);
        EXPECT_EQ(h.boolean("INL_ACTIVE.GEN_DIS.B_SW"), c.gen_dis ? c.gen : 1);
        EXPECT_EQ(h.boolean("INL_ACTIVE.USE_INL.AND"), c.use);
        EXPECT_EQ(h.boolean("INL_ACTIVE.INL_EN_CTL.AND"), c.use);
        EXPECT_EQ(h.boolean("IFACE_OUT_INL.INL_EN_CTL.B_NAME"), c.use);
        EXPECT_EQ(h.boolean("BO_MUX.INL_PRES_CTRL_ACTIVE.B_NAME"), c.use);
    }
    // Not enabled: in use, but not in control.
    h.hold("IFACE_IN_INL.INL_CTRL_EN.B_NAME", 0);
    settle();
    EXPECT_EQ(h.boolean("INL_ACTIVE.USE_INL.AND"), 1);
    EXPECT_EQ(h.boolean("INL_ACTIVE.INL_EN_CTL.AND"), 0);
}

TEST_F(Ctrl, InletPriorityBySelectedModeHoldsOutsideTheModes) {
    h.hold("RATIO_LIM_PRIORITY.MODE_PRIO_SEL.B_MUX_N_1", 1);
    h.hold("RATIO_LIM_PRIORITY.PRIO_FALSE.NOT", 0);
    struct Step {
        int offset, mode_sel, prio_false, expected;
    };
    const Step steps[] = {
        {3, 1, 0, 1}, {0, 0, 0, 1}, {10, 0, 0, 1}, {6, 0, 0, 0}, {0, 1, 1, 0}, {10, 1, 1, 0},
        {6, 1, 0, 1}, {2, 0, 1, 1}, {2, 1, 0, 0}, {1, 1, 1, 0}, {9, 1, 1, 0}, {3, 1, 0, 1},
        {-1, 0, 0, 1}, {4, 1, 1, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.offset);
        h.hold("RATIO_LIM.MODE_MUX_OFFSET.I_ADD", s.offset);
        h.hold("RATIO_LIM_PRIORITY.MODE_PRIO_SEL.B_MUX_N_1", s.mode_sel);
        h.hold("RATIO_LIM_PRIORITY.PRIO_FALSE.NOT", s.prio_false);
        h.run_passes(R10, 1);
        EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.INL_PRIO.B_MUX_N_1"), s.expected);
        EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.INL_PRIO.B_NAME"), s.expected);
        EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.PRIORITY_SEL.B_NAME"), s.mode_sel);
    }
}

TEST_F(Ctrl, InletInControlOnAndOffTheRatioLimiter) {
    struct Case {
        int on_ratio, lss3, not_vlvlmtr, mode, not_map_lim, s_max, prio, ctl;
    };
    // mode: the ratio limiter's mode offset (3 is an inlet mode, 4 is not); prio: MODE_PRIO_SEL.
    const Case cases[] = {
        {0, 1, 1, 4, 0, 0, 0, 1}, {0, 0, 1, 3, 1, 0, 1, 0}, {0, 1, 0, 3, 1, 0, 1, 0},
        {1, 1, 1, 4, 1, 1, 1, 0}, {1, 0, 0, 3, 1, 0, 0, 1}, {1, 0, 0, 3, 0, 0, 0, 0},
        {1, 0, 0, 3, 0, 0, 1, 1}, {1, 0, 0, 3, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on_ratio << c.lss3 << c.not_vlvlmtr << c.mode << c.not_map_lim << c.s_max
                                        << c.prio);
        h.hold("IFACE_OUT_RATIO.ON_RATIO.B_NAME", c.on_ratio);
        h.hold("IFACE_OUT_VLV.ACT_LSS_SEL_3.B_NAME", c.lss3);
        h.hold("IN_CNTL_PID.NOT_VLVLMTR.NOT", c.not_vlvlmtr);
        h.hold("RATIO_LIM.MODE_MUX_OFFSET.I_ADD", c.mode);
        h.hold("RATIO_LIM.NOT_MAP_LIMITD.NOT", c.not_map_lim);
        h.hold("IN_CNTL_PID.S_MAX.AND", c.s_max);
        h.hold("RATIO_LIM_PRIORITY.MODE_PRIO_SEL.B_MUX_N_1", c.prio);
        h.run_passes(R10, 1);
        EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.INL_CTRL_MODE.B_NAME"), c.mode == 3 ? 1 : 0);
        EXPECT_EQ(h.boolean("IN_CNTL_PID.INL_CTL.B_SW"), c.ctl);
    }
}

TEST_F(Ctrl, InletPidInControlAfterHalfASecondEachWay) {
    h.hold("IFACE_OUT_VLV.ACT_LSS_SEL_3.B_NAME", 1);
    h.hold("IN_CNTL_PID.NOT_VLVLMTR.NOT", 1);
    h.run_passes(R10, 1);
    ASSERT_EQ(h.boolean("IN_CNTL_PID.INL_CTL.B_SW"), 1);
    // The pass that made INL_CTL 1 was the first; the flag rises on the 52nd.
    for (int pass = 2; pass <= 52; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(h.boolean("IN_CNTL_PID.INL_PID_CTRL.B_NAME"), 0);
        h.run_passes(R10, 1);
    }
    EXPECT_EQ(h.boolean("IN_CNTL_PID.INL_PID_CTRL.B_NAME"), 1);
    EXPECT_EQ(h.boolean("BO_MUX.INL_PRES_PID_IN_CTRL.B_NAME"), 1);

    h.hold("IN_CNTL_PID.NOT_VLVLMTR.NOT", 0);
    h.run_passes(R10, 1);
    ASSERT_EQ(h.boolean("IN_CNTL_PID.INL_CTL.B_SW"), 0);
    for (int pass = 2; pass <= 52; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(h.boolean("IN_CNTL_PID.INL_PID_CTRL.B_NAME"), 1);
        h.run_passes(R10, 1);
    }
    EXPECT_EQ(h.boolean("IN_CNTL_PID.INL_PID_CTRL.B_NAME"), 0);
}

// ---- inlet controller front end ----

TEST_F(Ctrl, InletDroopOfLaggedDemandAndTheProcessValue) {
    h.hold("IFACE_IN_INL.USE_INL.B_NAME", 1);
    h.hold("IFACE_IN_INL.USE_DROOP.B_NAME", 1);
    h.hold("IFACE_IN_INL.DROOP.A_NAME", 4.0);
    h.hold("INL_CTRL.INVERT_DRP.A_SW", 0.01);
    h.hold("INL_CTRL.RTD_SETPT.SAMP_TUNE", 600.0);
    h.hold("INL_CTRL.INV_MX_INL.DIVIDE", 0.1);
    h.hold("INL_CTRL.INL_INPUT.A_SW", 500.0);
    h.hold("IFACE_IN_INL.FEEDBACK.A_NAME", 50.0);
    h.run_passes(R160, 40);   // 6.4 s: both 0.5 s lags have settled
    // 4 % x 0.01 x 0.01 x 50 % x 600 = 12 (the lags settle to within single-precision steps).
    EXPECT_NEAR(h.real("INL_CTRL.INL_LAG_LAG.LAG_2"), 50.0f, 0.01);
    EXPECT_NEAR(h.real("INL_CTRL.INL_DROOP.MULTIPLY"), 12.0f, 0.001);
    const float droop = h.real("INL_CTRL.INL_DROOP.MULTIPLY");
    EXPECT_EQ(h.real("INL_CTRL.DROOP_SW.A_SW"), droop);
    // CTRL 0 (default): the droop goes to the setpoint side.
    EXPECT_EQ(h.real("INL_CTRL.INL__DROOP.NC"), 0.0f);
    EXPECT_EQ(h.real("INL_CTRL.PROC_MULT.MULTIPLY"), 500.0f * 0.1f);
    EXPECT_EQ(h.real("INL_CTRL.DROOP_MULT.MULTIPLY"), 0.1f * droop);
    // CTRL 1: added to the process value.
    h.set_bool("INL_CTRL.INL__DROOP.CTRL", true);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.real("INL_CTRL.INL__DROOP.NO"), 0.0f);
    EXPECT_EQ(h.real("INL_CTRL.DROOP_PROC.ADD"), 500.0f + droop);
    EXPECT_EQ(h.real("INL_CTRL.PROC_MULT.MULTIPLY"), (500.0f + droop) * 0.1f);
    EXPECT_EQ(h.real("INL_CTRL.DROOP_MULT.MULTIPLY"), 0.0f);
    // Droop not used.
    h.hold("IFACE_IN_INL.USE_DROOP.B_NAME", 0);
    settle();
    EXPECT_EQ(h.real("INL_CTRL.DROOP_SW.A_SW"), 0.0f);
}

TEST_F(Ctrl, InletNotInUseFreezesTheFirstLagAndTheProcessValue) {
    h.hold("IFACE_IN_INL.USE_INL.B_NAME", 1);
    h.hold("INL_CTRL.INV_MX_INL.DIVIDE", 1.0);
    h.hold("INL_CTRL.INL_INPUT.A_SW", 20.0);
    h.hold("IFACE_IN_INL.FEEDBACK.A_NAME", 80.0);
    h.run_passes(R10, 30);
    h.hold("IFACE_IN_INL.USE_INL.B_NAME", 0);
    settle();
    const float lag = h.real("INL_CTRL.INL_LAG.LAG");
    const float proc = h.real("INL_CTRL.PROC_MULT.MULTIPLY");
    ASSERT_GT(lag, 1.0f);
    ASSERT_LT(lag, 79.0f);
    EXPECT_EQ(proc, 20.0f);
    h.hold("IFACE_IN_INL.FEEDBACK.A_NAME", 0.0);
    h.hold("INL_CTRL.INL_INPUT.A_SW", 35.0);
    h.run_passes(R160, 20);
    EXPECT_EQ(h.real("INL_CTRL.INL_LAG.LAG"), lag);
    EXPECT_EQ(h.real("INL_CTRL.PROC_MULT.MULTIPLY"), proc);
    EXPECT_NEAR(h.real("INL_CTRL.INL_LAG_LAG.LAG_2"), lag, 0.05);   // still follows the held lag
    // Exactly 1 is in use: any other word freezes too; back to 1 moves again.
    h.hold("IFACE_IN_INL.USE_INL.B_NAME", 1);
    settle();
    EXPECT_LT(h.real("INL_CTRL.INL_LAG.LAG"), lag);
    EXPECT_EQ(h.real("INL_CTRL.PROC_MULT.MULTIPLY"), 35.0f);
}

TEST_F(Ctrl, InletModeFlagHoldsOutsideTheModes) {
    struct Step {
        int mode, expected;
    };
    const Step steps[] = {{2, 1}, {0, 1}, {10, 1}, {1, 0}, {0, 0}, {10, 0}, {3, 1}, {4, 0}, {6, 1}, {5, 0}, {7, 0},
                          {8, 0}, {9, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.mode);
        h.hold("RATIO_LIM.MODE_MUX_OFFSET.I_ADD", s.mode);
        h.run_passes(R10, 1);
        EXPECT_EQ(h.boolean("RATIO_MODE.INL_CTRL_MODE.B_MUX_N_1"), s.expected);
        EXPECT_EQ(h.boolean("RATIO_MODE.INL_CTRL_MODE_NOT.NOT"), 1 - s.expected);
    }
}

TEST_F(Ctrl, InletSetpointReplacedOnlyWhenTheResetIsPermitted) {
    h.hold("IFACE_IN_INL.USE_INL.B_NAME", 1);
    h.hold("INL_CTRL.INV_MX_INL.DIVIDE", 1.0);
    h.hold("INL_CTRL.INL_INPUT.A_SW", 40.0);
    h.hold("INL_CTRL.SP_MULT.MULTIPLY", 60.0);
    settle();
    ASSERT_EQ(h.real("INL_CTRL.SP.A_SW"), 60.0f);
    for (const int permit : {0, 1}) {
        SCOPED_TRACE(permit);
        h.set_bool("INL_CTRL.PID_RST.IN_2", permit != 0);
        h.set_bool("INL_CTRL.PID_RST_OS.TRIGGER", true);
        int pulses = 0;
        for (int i = 0; i < 6; ++i) {
            h.run_passes(R10, 1);
            pulses += h.boolean("INL_CTRL.PID_RST_OS_OR.OR");
            EXPECT_EQ(h.real("INL_CTRL.SP.A_SW"), h.boolean("INL_CTRL.PID_RST.AND") ? 40.0f : 60.0f);
        }
        EXPECT_EQ(pulses, 2);   // 0.02 s in R10
        EXPECT_EQ(h.real("INL_CTRL.ZERO_ERROR.ADD"), 40.0f);
        h.set_bool("INL_CTRL.PID_RST_OS.TRIGGER", false);
        h.run_passes(R10, 1);
    }
    // A mode-transfer request into an inlet mode pulses the reset when two valves are used.
    h.hold("RATIO_LIM.MODE_MUX_OFFSET.I_ADD", 1);
    h.hold("RATIO_MODE_REQ.MODE_XFER_INH_NOT.NOT", 1);
    h.hold("RATIO_MODE_REQ.MODE_XFER_REQ.B_NAME", 1);
    h.hold("RATIO_MODE_REQ.INL_CTRL_MODE.B_MUX_N_1", 1);
    h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", 1);
    int pulses = 0;
    for (int i = 0; i < 40; ++i) {
        h.run_passes(R10, 1);
        pulses += h.boolean("INL_CTRL.ENBL_OS_AND.AND");
    }
    EXPECT_EQ(h.boolean("RATIO_MODE_REQ.INL_MODE_REQ.AND"), 1);
    EXPECT_EQ(pulses, 2);
}

}  // namespace
