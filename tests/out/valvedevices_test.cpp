// Positioner status-contact faults and the manual HP valve ramp commands, run through the real
// application's sheets. Values other sheets produce are held.
#include <gtest/gtest.h>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R20 = 2, R160 = 5;

TEST(PositionerStatusContacts, ClosedIsHealthy) {
    LogicHarness h;
    for (int c1 : {0, 1})
        for (int c2 : {0, 1}) {
            h.hold("BI_MUX.ZEM1_DRVR_STAT.B_NAME", c1);
            h.hold("BI_MUX.ZEM2_DRVR_STAT.B_NAME", c2);
            h.run_passes(R20, 1);
            EXPECT_EQ(h.boolean("CNFG_QM2.ID1_FLT_DI.NOT"), 1 - c1);
            EXPECT_EQ(h.boolean("CNFG_QM2.ID2_FLT_DI.NOT"), 1 - c2);
        }
}

// One R160 pass with the requests of that pass.
struct Requests {
    int raise, lower, go_to;
};
void pass(LogicHarness& h, Requests q) {
    h.hold("IFACE_IN_HP_MAN.RSE_LWR.OUT_1", q.raise);
    h.hold("HP_MAN_RAMP.LWR_CMD.B_NAME", q.lower);
    h.hold("HP_MAN_RAMP.GOTO_OS.ONE_SHOT", q.go_to);
    h.run_passes(R160, 1);
}

TEST(HpManualRamp, RaiseLowerAndGoTo) {
    struct Step {
        const char* what;
        Requests q;
        int raise, lower, go_to;
    } steps[] = {
        {"idle", {0, 0, 0}, 0, 0, 0},
        {"raise", {1, 0, 0}, 1, 0, 0},
        {"raise and lower together: raise wins", {1, 1, 0}, 1, 0, 0},
        {"lower alone", {0, 1, 0}, 0, 1, 0},
        {"released", {0, 0, 0}, 0, 0, 0},
        {"go-to pulse clears both", {0, 0, 1}, 0, 0, 1},
        {"go-to stored", {0, 0, 0}, 0, 0, 1},
        {"a raise ends the go-to", {1, 0, 0}, 1, 0, 0},
        {"go-to again", {0, 0, 1}, 0, 0, 1},
    };
    LogicHarness h;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        pass(h, s.q);
        EXPECT_EQ(h.boolean("HP_MAN_RAMP.RAISE.B_ACTION"), s.raise);
        EXPECT_EQ(h.boolean("HP_MAN_RAMP.LOWER.B_ACTION"), s.lower);
        EXPECT_EQ(h.boolean("HP_MAN_RAMP.GOTO_CMD.B_ACTION"), s.go_to);
    }
    // The ramp reached the entered setpoint (seen at the next R160 frame): the go-to ends.
    h.hold("HP_MAN_RAMP.P_LIM_5_Z.ZMINUS1_B", 1);
    pass(h, {0, 0, 0});
    pass(h, {0, 0, 0});
    EXPECT_EQ(h.boolean("HP_MAN_RAMP.GOTO_CMD.B_ACTION"), 0);
}

TEST(HpManualRamp, DisabledManualControl) {
    LogicHarness h;
    h.hold("MAN_ENBL.DISABLED.NOT", 1);
    pass(h, {1, 0, 0});
    pass(h, {1, 0, 1});
    EXPECT_EQ(h.boolean("HP_MAN_RAMP.RAISE.B_ACTION"), 0);
    EXPECT_EQ(h.boolean("HP_MAN_RAMP.LOWER.B_ACTION"), 0);
    EXPECT_EQ(h.boolean("HP_MAN_RAMP.GOTO_CMD.B_ACTION"), 0);
}

TEST(HpManualRamp, StepAndRates) {
    for (int step : {0, 1}) {
        SCOPED_TRACE(step);
        LogicHarness h;
        h.set_bool("HP_MAN_RAMP.STEP_VLV.CTRL", step);
        pass(h, {0, 0, 0});
        EXPECT_EQ(h.real("IFACE_IN_HP_MAN.MAN_RATE.A_NAME"), 0.25f);
        EXPECT_EQ(h.real("HP_MAN_RAMP.SOFT_DIS_RATE.MULTIPLY"), 0.125f);
        EXPECT_EQ(h.boolean("HP_MAN_RAMP.TRACK_OR.OR"), 0);
        pass(h, {0, 0, 1});
        pass(h, {0, 0, 0});
        EXPECT_EQ(h.boolean("HP_MAN_RAMP.STEP_VLV.B_SW"), step);
        EXPECT_EQ(h.boolean("HP_MAN_RAMP.TRACK_OR.OR"), step);
        pass(h, {0, 1, 0});   // a lower request ends the go-to and the step
        EXPECT_EQ(h.boolean("HP_MAN_RAMP.TRACK_OR.OR"), 0);
    }
    LogicHarness h;
    h.set_real("IFACE_IN_HP_MAN.MAN_RATE.IN", 0.8f);
    h.hold("HP_MAN_RAMP.TRACK.B_NAME", 1);
    h.run_passes(R160, 2);
    EXPECT_FLOAT_EQ(h.real("HP_MAN_RAMP.SOFT_DIS_RATE.MULTIPLY"), 0.4f);
    EXPECT_EQ(h.boolean("HP_MAN_RAMP.TRACK_OR.OR"), 1);
}

}  // namespace
