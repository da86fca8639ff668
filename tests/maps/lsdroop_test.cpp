// Load-sharing bias, speed-reference snap pulses, droop values and droop command pulses, run
// through the real program's sheets with the real scheduler; inputs are held by name.
#include <gtest/gtest.h>

#include "tests/framework/harness/logic_harness.h"

namespace {

// Indices of the scheduler's rates, passed to run_passes. The suffix is the pass period in ms, so
// the 0.5-s pulse checked below spans 13 R40 passes.
constexpr int R40 = 3;
constexpr int R80 = 4;
constexpr int R160 = 5;

// The bias is range x (pct - 50) / 50, so 50 % is neutral: 75 % with a range of 100 gives 50. The
// scaled output is that bias times the held RPM factor of 10, here 500.
TEST(LoadShareBias, PercentInputMapsLinearlyOntoTheRangeScaledToSpeed) {
    LogicHarness h;
    h.hold("CNFG_CHECK.SYNC_LDSHR.OR", 1);
    h.hold("CNFG_CHECK.USE_SYNC.B_NAME", 0);
    h.hold("LOAD_SHARE.LS_RPM_RANGE.MULTIPLY", 10);
    h.hold("SYNC.SYNC_ENABLED.B_NAME", 0);
    h.hold("LOAD_SHARE.USE_LD_SHR_NOT.NOT", 0);
    struct Case {
        int breaker_open, isoch;
        double pct;
        float range, bias;
    };
    // The range is 20 with the breaker open or with isochronous sharing, and 100 only with the
    // breaker closed and no such sharing.
    const Case cases[] = {
        {1, 0, 50, 20, 0},    {1, 0, 0, 20, -20},   {1, 0, 100, 20, 20},
        {0, 0, 0, 100, -100}, {0, 0, 75, 100, 50},  // breaker closed, no isochronous sharing
        {0, 1, 100, 20, 20},                         // isochronous sharing keeps the setting
    };
    // One harness serves every case, so each case must set all four inputs again; anything left
    // out would carry over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "open " << c.breaker_open << " isoch " << c.isoch << " pct " << c.pct);
        h.hold("BRKR_LOGIC.GEN_OPEN.NOT", c.breaker_open);
        h.hold("SYNC.SYNC_ENABLED.B_NAME", c.isoch);
        h.hold("LOAD_SHARE.USE_LD_SHR_NOT.NOT", c.isoch);
        h.hold("AI_MUX.SYNC_LD_SHARE_PCT.A_NAME", c.pct);
        h.run_passes(R160, 2);
        EXPECT_FLOAT_EQ(h.real("LOAD_SHARE.BIAS_RANGE_SW.A_SW"), c.range);
        EXPECT_FLOAT_EQ(h.real("LOAD_SHARE.LD_SHARE.ADD"), c.bias);
        EXPECT_FLOAT_EQ(h.real("LOAD_SHARE.SCALING.MULTIPLY"), 10.0f * c.bias);
        EXPECT_FLOAT_EQ(h.real("AO_MUX.LD_SHARE.A_NAME"), 10.0f * c.bias);
    }
    // The synchroniser's input when it is the sharing source; without sharing in use the gain
    // and the scaled bias hold.
    h.hold("BRKR_LOGIC.GEN_OPEN.NOT", 1);
    // The other input now drives the same formula: (25 - 50) / 50 x 20 = -10. The range is still
    // 20 because the breaker is held open.
    h.hold("CNFG_CHECK.USE_SYNC.B_NAME", 1);
    h.hold("AI_MUX.SYNC_INPUT_PCT.A_NAME", 25);
    h.run_passes(R160, 2);
    EXPECT_FLOAT_EQ(h.real("LOAD_SHARE.LD_SHARE.ADD"), -10.0f);
    // Sharing is switched off and run for two passes before the inputs move, so the new values
    // never meet an enabled sheet. Were they taken in, 90 % would give a bias of 16 and the gain
    // would read 99.
    h.hold("CNFG_CHECK.SYNC_LDSHR.OR", 0);
    h.run_passes(R160, 2);
    h.hold("AI_MUX.SYNC_INPUT_PCT.A_NAME", 90);
    h.hold("LOAD_SHARE.LS_RPM_RANGE.MULTIPLY", 99);
    h.run_passes(R160, 2);
    EXPECT_FLOAT_EQ(h.real("LOAD_SHARE.GAIN_LS.MULTIPLY"), 10.0f);
    EXPECT_FLOAT_EQ(h.real("LOAD_SHARE.LD_SHARE.ADD"), -10.0f);
    EXPECT_FLOAT_EQ(h.real("LOAD_SHARE.SCALING.MULTIPLY"), -100.0f);
}

TEST(SpeedReferencePulses, SnapPulseSamplesTheSetpointAndReleasesTheHold) {
    LogicHarness h;
    // The other pulse sources are held at 0, which leaves the rise of ISOCH_CTRL as the trigger
    // under test.
    for (const char* n : {"IFACE_IN_SPEED.ISOCH_CTRL.B_NAME", "FORWARD_EN.ACTIVE.B_ACTION",
                          "LOAD_SHARE.N_LS_PLS.ONE_SHOT", "LOAD_SHARE.LS_PLS.ONE_SHOT"})
        h.hold(n, 0);
    h.hold("SPDC.GEN_LS_SNAP.B_SW", 1);
    h.hold("SPD_SETPT.Z_SPD.ZMINUS1", 3000);
    h.run_passes(R80, 3);
    EXPECT_FLOAT_EQ(h.real("SPD_SETPT.SAMPL_SPD.A_SW"), 3000.0f);

    h.hold("IFACE_IN_SPEED.ISOCH_CTRL.B_NAME", 1);
    int snap = 0, no_hold = 0;
    for (int i = 0; i < 20; ++i) {
        h.run_passes(R40, 1);
        // The setpoint moves while the pulse is on. Without this change a sample that merely
        // followed its input would also read 3000 and the check below would prove nothing.
        if (i == 1) h.hold("SPD_SETPT.Z_SPD.ZMINUS1", 3100);
        snap += h.boolean("SPDC.LS_DMD_AND.AND");
        no_hold += h.boolean("SPD_REF.NO_HOLD.B_ACTION");
        if (h.boolean("SPDC.LS_DMD_AND.AND")) {
            EXPECT_FLOAT_EQ(h.real("SPD_SETPT.SAMPL_SPD.A_SW"), 3000.0f);
        }
    }
    // 0.32 s / 40 ms is 8 passes; one more is tolerated.
    EXPECT_GE(snap, 8) << "0.32 s of 40 ms passes";
    EXPECT_LE(snap, 9);
    EXPECT_EQ(no_hold, snap);
    EXPECT_FLOAT_EQ(h.real("SPD_SETPT.SAMPL_SPD.A_SW"), 3100.0f) << "follows again after the snap";

    // A load-share pulse keeps the hold; without the snap permission there is no snap request.
    h.hold("IFACE_IN_SPEED.ISOCH_CTRL.B_NAME", 0);
    // ISOCH_CTRL has to be seen low before it rises again, since the pulse comes from the edge and
    // not from the level.
    h.run_passes(R40, 2);
    h.hold("IFACE_IN_SPEED.ISOCH_CTRL.B_NAME", 1);
    h.hold("LOAD_SHARE.LS_PLS.ONE_SHOT", 1);
    h.hold("SPDC.GEN_LS_SNAP.B_SW", 0);
    h.run_passes(R40, 2);
    EXPECT_EQ(h.boolean("SPDC.SH_LDSH.ONE_SHOT"), 1);
    EXPECT_EQ(h.boolean("SPD_REF.NO_HOLD.B_ACTION"), 0);
    EXPECT_EQ(h.boolean("SPDC.LS_DMD.OR"), 1);
    EXPECT_EQ(h.boolean("SPDC.LS_DMD_AND.AND"), 0);
}

TEST(SpeedReferencePulses, BreakerOpeningPulseExceptOnAMechanicalDrive) {
    for (int mechanical : {0, 1}) {
        SCOPED_TRACE(mechanical);
        LogicHarness h;
        // Run first with the input at 0, so that the later 1 is a change the one-shot can see.
        h.hold("IFACE_IN_SPEED.GEN_OPN.NOT", 0);
        h.hold("SYNC.MECHANICAL.NOT", mechanical);
        h.run_passes(R160, 2);
        h.hold("IFACE_IN_SPEED.GEN_OPN.NOT", 1);
        int on = 0;
        for (int i = 0; i < 20; ++i) {
            h.run_passes(R40, 1);
            on += h.boolean("SPDC.SH_ISO.ONE_SHOT");
        }
        // 0.5 s / 40 ms = 12.5, which rounds up to 13 whole passes.
        EXPECT_EQ(on, mechanical ? 0 : 13) << "0.5 s of 40 ms passes";
    }
}

TEST(DroopValues, DivisionsLimitsAndSelections) {
    LogicHarness h;
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3000);
    h.hold("DROOP.RATED_STD.A_NAME", 3000);
    h.hold("DROOP.STD_FREQ.A_MUX_N_1", 50);
    h.hold("DROOP.RATED.A_NAME", 3000);
    h.hold("DROOP.DRP_SCALE.MULTIPLY", 150);
    h.hold("IFACE_IN_SPEED.MAX_LOAD.A_NAME", 20000);
    h.hold("SPD_CTRL.SPD_SETPT.A_NAME", 3075);
    h.hold("IFACE_IN_SPEED.ONLINE_DB.A_NAME", 4);
    h.hold("IFACE_IN_SPEED.FREQ_DB.A_NAME", 0.5);
    h.hold("DROOP.DIV_HZ.DIVIDE", 60);
    h.hold("CNFG_SETPT.MIN_GOV.A_NAME", 2800);
    h.hold("IFACE_IN_SPEED.MAX_GOV.A_NAME", 3300);
    h.hold("SYNC.GENSET.B_NAME", 1);
    h.hold("DROOP_SEL.DROOP_SETPOINT.RAMP", 0.04);
    // Expected values from the held inputs: 3000 / 3000 = 1, times 50 Hz = 50; the governor limits
    // move inwards by the deadband of 4, to 2804 and 3296; the droop is 0.04 x 100 = 4.
    h.run_passes(R160, 3);
    EXPECT_FLOAT_EQ(h.real("DROOP.DIV_RATED.DIVIDE"), 1.0f);
    EXPECT_FLOAT_EQ(h.real("DROOP.ACTUAL_FRE.MULTIPLY"), 50.0f);
    EXPECT_FLOAT_EQ(h.real("DROOP.ADD_OFSET.ADD"), 2804.0f);
    EXPECT_FLOAT_EQ(h.real("DROOP.SUB_RPM2.SUBTRACT"), 3296.0f);
    EXPECT_FLOAT_EQ(h.real("DROOP.LD_SETPT.A_MAX"), 100.0f);   // 20000 x 0.01 x 75 / 150
    EXPECT_FLOAT_EQ(h.real("DROOP.SPD_DB2.A_SW"), 30.0f);       // generator set: 0.5 Hz x 60
    EXPECT_FLOAT_EQ(h.real("DROOP.MAX_CAP.A_NAME"), 100.0f);
    EXPECT_FLOAT_EQ(h.real("DROOP_SEL.M4DROOPPV.MULTIPLY"), 4.0f);

    // A zero divisor must give the large finite value 1.0e34, not an infinity.
    h.hold("DROOP.RATED_STD.A_NAME", 0);
    h.hold("SPD_CTRL.SPD_SETPT.A_NAME", 2900);   // below rated: a negative load
    h.hold("SYNC.GENSET.B_NAME", 0);
    h.run_passes(R160, 3);
    EXPECT_FLOAT_EQ(h.real("DROOP.DIV_RATED.DIVIDE"), 1.0e34f);
    // 20000 x 0.01 x (2900 - 3000) / 150 is about -133. The raw load keeps its sign, while the
    // load setpoint stops at 0.
    EXPECT_LT(h.real("DROOP.LOAD_CALC.MULTIPLY"), 0.0f);
    EXPECT_FLOAT_EQ(h.real("DROOP.LD_SETPT.A_MAX"), 0.0f);
    EXPECT_FLOAT_EQ(h.real("DROOP.SPD_DB2.A_SW"), 4.0f);   // the online deadband

    // The map is used only with two valves and the decoupling mode off; either input alone can
    // withdraw it.
    h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", 1);
    h.hold("IFACE_OUT_EXT_DMD.F_DECUP_MODE.B_NAME", 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("DROOP.STEAM_MAP_USED.AND"), 1);
    h.hold("IFACE_OUT_EXT_DMD.F_DECUP_MODE.B_NAME", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("DROOP.STEAM_MAP_USED.AND"), 0);
}

TEST(DroopCommands, EdgePulsesOnAGeneratorSetOnlyAndTheRemoteDroopLimit) {
    LogicHarness h;
    h.hold("DROOP_CMD.SEL_M1.LATCH_R", 0);
    h.hold("DROOP_CMD.SEL_FR.LATCH_R", 0);
    h.hold("MOD_BW.BW_CMD.SEL_71", 0);
    h.hold("IFACE_IN_SPEED.GEN_SET.B_NAME", 1);
    h.run_passes(R160, 3);
    for (const char* in : {"DROOP_CMD.SEL_M1.LATCH_R", "DROOP_CMD.SEL_FR.LATCH_R", "MOD_BW.BW_CMD.SEL_71"}) {
        SCOPED_TRACE(in);
        // The selections are crossed: SEL_M1 pulses FR_SH_OFF, while SEL_FR and coil selection 71
        // both pulse M1_SH_OFF. The std::string makes this a comparison of text rather than of
        // pointers.
        const char* out = std::string(in) == "DROOP_CMD.SEL_M1.LATCH_R" ? "DROOP_CMD.FR_SH_OFF.B_ACTION"
                                                                        : "DROOP_CMD.M1_SH_OFF.B_ACTION";
        h.hold(in, 1);
        int on = 0;
        for (int i = 0; i < 5; ++i) {
            h.run_passes(R160, 1);
            on += h.boolean(out);
        }
        // The input stays at 1 for all five passes, yet the output is on for just one.
        EXPECT_EQ(on, 1);
        // Back to 0 before the next input, so that each is tried with the other two low.
        h.hold(in, 0);
        h.run_passes(R160, 2);
    }
    h.hold("IFACE_IN_SPEED.GEN_SET.B_NAME", 0);
    h.run_passes(R160, 2);
    h.hold("DROOP_CMD.SEL_M1.LATCH_R", 1);
    // Checked after every pass, because a one-pass pulse would be gone by a single check at the
    // end.
    for (int i = 0; i < 4; ++i) {
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("DROOP_CMD.FR_SH_OFF.B_ACTION"), 0) << "not on a mechanical drive";
    }

    // These two holds set the limits to 1 and 10, so -5 is raised to 1, 4 passes unchanged and 12
    // is cut to 10.
    h.hold("DROOP_SEL.SEL_MINDR.A_MIN", 1);
    h.hold("DROOP_SEL.MAX_DROOP.A_NAME", 10);
    const double in[] = {-5, 4, 12};
    const float out[] = {1, 4, 10};
    for (int i = 0; i < 3; ++i) {
        h.hold("AI_MUX.RMT_DROOP.A_NAME", in[i]);
        h.run_passes(R160, 2);
        EXPECT_FLOAT_EQ(h.real("DROOP_CMD.REMOTE_DROOP.A_LIMITER"), out[i]);
    }
    // The output inverts on each R80 pass. Its phase is read first, so the check does not depend
    // on how many passes have already run.
    int p0 = h.boolean("DROOP.PULSE.NOT");
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("DROOP.PULSE.NOT"), 1 - p0);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("DROOP.PULSE.NOT"), p0);
}

}  // namespace
