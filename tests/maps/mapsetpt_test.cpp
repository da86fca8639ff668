// Cascade setpoint raise, lower, step test and ramp; remote cascade enable latch and remote
// signal; the auxiliary and extraction sampled rates, step limits and ramp-rate selection. Values
// other sheets produce are held; outside inputs are set.
#include <gtest/gtest.h>

#include <string>

#include "appgen/sheets/CASC_SETPT.h"
#include "tests/framework/harness/logic_harness.h"

void special_case_tune(void* address, int32_t second);

namespace {

constexpr int R80 = 4, R160 = 5;

// The service tool's write of an operator command input.
void tool_write(LogicHarness& h, const std::string& name, bool v) {
    h.set_bool(name, v);
    special_case_tune(h.address(name), 0);
}

// Cascade in use and enabled (so not tracking), limits 0..100, normal rate 5/s, past power-up.
void casc_setup(LogicHarness& h) {
    h.hold("RESET.PWR_UP_RST.ONE_SHOT", 0);
    h.hold("IFACE_IN_CASC.USE_CASC.B_NAME", 1);
    h.hold("IFACE_OUT_SPEED.CASCADE_ENABLED.B_NAME", 1);
    h.hold("CASC_SETPT.MIN_SETPT.A_NAME", 0.0);
    h.hold("CASC_SETPT.MAX_SETPT.A_NAME", 100.0);
    h.hold("CASC_SETPT.CASC_MIN_S.A_SW", 0.0);
    h.hold("IFACE_IN_CASC.CASC_RATE.A_NAME", 5.0);
    h.hold("CASC_R_L.NOT_CASC_CTRL.NOT", 0);
    h.run_passes(R160, 3);
}

void place_setpoint(LogicHarness& h, float v) {
    app::CASC_SETPT::SETPT::st::S.set(v);
    h.run_passes(R80, 1);
}

// ---- cascade setpoint ramp ----

// Not in use: the published setpoint is 0 whatever is selected; the ramp value waits.
TEST(CascadeSetpoint, NotInUsePublishesZeroWhateverIsSelected) {
    for (const char* sel : {"MOD_BW.BW_CMD.SEL_26", "MOD_BW.BW_CMD.SEL_25", "CASC_SETPT.TRACK_MODE.OR",
                            "IFACE_OUT_CASC.REM_CAS_SEL.B_NAME"}) {
        SCOPED_TRACE(sel);
        LogicHarness h;
        casc_setup(h);
        place_setpoint(h, 40.0f);
        EXPECT_EQ(h.real("IFACE_OUT_CASC.CASC_SP.A_NAME"), 40.0f);
        h.hold("IFACE_IN_CASC.USE_CASC.B_NAME", 0);
        h.hold(sel, 1);
        h.run_passes(R160, 3);
        EXPECT_EQ(h.real("CASC_SETPT.SETPT.RAMP"), 0.0f);
        EXPECT_EQ(h.real("IFACE_OUT_CASC.CASC_SP.A_NAME"), 0.0f);
        EXPECT_EQ(h.real("AO_MUX.CASC_SETPT.A_NAME"), 0.0f);
        EXPECT_EQ(app::CASC_SETPT::SETPT::st::S.get(), 40.0f);
    }
}

// Tracking wins over lower; the tracking rate applies only while the tracking flag is set.
TEST(CascadeSetpoint, TrackingWinsOverLowerAtTheTrackingRateWhenEnabled) {
    struct Case {
        int cascade_enabled;
        int en_track;
        float after_one_pass;
    };
    for (const Case c : {Case{0, 1, 36.0f}, Case{1, 0, 39.6f}}) {
        SCOPED_TRACE(c.en_track);
        LogicHarness h;
        casc_setup(h);
        h.hold("CNFG_CASC.USE_SP_TRACK.B_NAME", 1);
        h.hold("IFACE_OUT_SPEED.CASCADE_ENABLED.B_NAME", c.cascade_enabled);
        h.hold("CASC_SETPT.TRACK_MODE.OR", 1);
        h.hold("CASC_SETPT.DROOP_LMT.A_LIMITER", 30.0);
        h.hold("CASC_RATE.TRACK_RATE.MULTIPLY", 50.0);
        h.hold("MOD_BW.BW_CMD.SEL_25", 1);   // Modbus lower as well
        h.run_passes(R160, 3);
        place_setpoint(h, 40.0f);   // one pass from 40
        EXPECT_EQ(h.boolean("CASC_RATE.EN_TRACK.AND"), c.en_track);
        EXPECT_EQ(h.boolean("CASC_RATE.N_CASC_EN.NOT"), 1 - c.cascade_enabled);
        EXPECT_EQ(h.boolean("CASC_R_L.PERM_LOWE.AND"), 1);
        EXPECT_EQ(h.integer("CASC_SETPT.SETPT.POS_SEL"), 1);
        EXPECT_NEAR(h.real("CASC_SETPT.SETPT.RAMP"), c.after_one_pass, 1e-4);
        EXPECT_EQ(h.boolean("CASC_SETPT.SETPT.MOVING_DN"), 1);
    }
}

// Raise held at 99.9 toward 100 at 5/s: the step of 0.4 passes the end, which it stops on.
TEST(CascadeSetpoint, RaiseStopsExactlyAtTheUpperEnd) {
    LogicHarness h;
    casc_setup(h);
    place_setpoint(h, 99.9f);
    h.hold("MOD_BW.BW_CMD.SEL_26", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.integer("CASC_SETPT.SETPT.POS_SEL"), 5);
    EXPECT_EQ(h.real("CASC_SETPT.SETPT.RAMP"), 100.0f);
    EXPECT_EQ(h.boolean("CASC_SETPT.SETPT.MOVING_UP"), 0);
    EXPECT_EQ(h.boolean("CASC_SETPT.SETPT.P_LIM_5"), 1);
    EXPECT_EQ(h.real("IFACE_OUT_CASC.CASC_SP.A_NAME"), 100.0f);
    EXPECT_EQ(h.real("AO_MUX.CASC_SETPT.A_NAME"), 100.0f);
}

// Step test: enabled by command 2, a step of 2.0 from 10.0 with the maximum at 11.0 reaches 11.0
// at the instant rate in the pass of command 1.
TEST(CascadeSetpoint, StepIsLimitedAndTakenInThePassOfTheCommand) {
    LogicHarness h;
    casc_setup(h);
    h.hold("CASC_SETPT.MAX_SETPT.A_NAME", 11.0);
    h.hold("CASC_R_L.STEP_LIMIT.MULTIPLY", 5.0);
    h.hold("CASC_R_L.INV_LMT.MULTIPLY", -5.0);
    h.hold("CASC_SETPT.SETPT_Z.ZMINUS1", 10.0);
    h.run_passes(R160, 3);
    place_setpoint(h, 10.0f);
    tool_write(h, "CASC_R_L.GO_STEP_SP.IN_2", true);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("CASC_R_L.IFENA_STEPTEST.B_ACTION"), 1);
    EXPECT_EQ(h.boolean("CASC_R_L.SP_STEP.EN_ENT_OUT"), 1);
    h.set_real("CASC_R_L.SP_STEP.TUNE", 2.0f);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.real("CASC_SETPT.SETPT.RAMP"), 10.0f);
    tool_write(h, "CASC_R_L.GO_STEP_SP.IN_1", true);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.real("CASC_R_L.ADD_STEP.ADD"), 12.0f);
    EXPECT_EQ(h.integer("CASC_SETPT.SETPT.POS_SEL"), 6);
    EXPECT_EQ(h.boolean("CASC_SETPT.INST_RATE.OR"), 1);
    EXPECT_EQ(h.real("CASC_SETPT.SETPT.RAMP"), 11.0f);
    EXPECT_EQ(h.boolean("CASC_SETPT.SETPT.P_LIM_6"), 1);
    h.run_passes(R80, 1);   // one pulse only
    EXPECT_EQ(h.boolean("CASC_SETPT.ENA_STEP_ONE_SHOT.ONE_SHOT"), 0);
    EXPECT_EQ(h.real("CASC_SETPT.SETPT.RAMP"), 11.0f);
    // A permitted raise ends the step test.
    h.hold("MOD_BW.BW_CMD.SEL_26", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("CASC_R_L.IFENA_STEPTEST.B_ACTION"), 0);
}

// The operator display's commands last 1 s of 80 ms passes (13 passes), then clear themselves.
TEST(CascadeSetpoint, DisplayCommandsClearAfterOneSecond) {
    LogicHarness h;
    casc_setup(h);
    tool_write(h, "CASC_R_L.GO_STEP_SP.IN_3", true);
    int on = 0;
    for (int p = 0; p < 20; ++p) {
        h.run_passes(R80, 1);
        on += h.boolean("CASC_R_L.GO_STEP_SP.OUT_3");
    }
    EXPECT_EQ(on, 13);
    EXPECT_EQ(h.boolean("CASC_R_L.GO_STEP_SP.IN_3"), 0);
}

// Cascade configured, contacts the selected source acting on the cascade setpoint; the raise
// contact pressed and held.
void raise_contact_held(LogicHarness& h) {
    casc_setup(h);
    h.hold("CASC_ENBL.CASC_CF.B_NAME", 1);
    h.hold("RMT_LOCAL.SEL_CONT.B_SW", 1);
    h.hold("IFACE_IN_CASC.CASC_R_L_ONLY.B_NAME", 1);
    h.run_passes(R160, 3);
    h.hold("BI_MUX.CASC_RAISE_CONT.B_NAME", 1);
    h.run_passes(R80, 3);
}

// A held raise contact acts through the stored direction: the display raise disarms it, and it
// acts again only after a new press. With raise/lower routed to the speed setpoint the contact
// reaches only the other output.
TEST(CascadeSetpoint, HeldContactStopsOnTheDisplayRaiseAndNeedsANewPress) {
    LogicHarness h;
    raise_contact_held(h);
    EXPECT_EQ(h.boolean("CASC_R_L.RSE_SP.NO"), 1);
    EXPECT_EQ(h.boolean("CASC_R_L.PERM_RAISE.AND"), 1);

    h.hold("IFACE_IN_CASC.CASC_RSE.B_NAME", 1);   // the display raise
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("CASC_R_L.ENAB_RAISE.B_ACTION"), 0);
    EXPECT_EQ(h.boolean("CASC_R_L.PERM_RAISE.AND"), 1);
    h.hold("IFACE_IN_CASC.CASC_RSE.B_NAME", 0);
    h.run_passes(R80, 3);
    EXPECT_EQ(h.boolean("CASC_R_L.RMT_LCL_R.AND"), 0);
    EXPECT_EQ(h.boolean("CASC_R_L.PERM_RAISE.AND"), 0);

    h.hold("BI_MUX.CASC_RAISE_CONT.B_NAME", 0);
    h.run_passes(R80, 3);
    h.hold("BI_MUX.CASC_RAISE_CONT.B_NAME", 1);
    h.run_passes(R80, 3);
    EXPECT_EQ(h.boolean("CASC_R_L.PERM_RAISE.AND"), 1);

    h.hold("IFACE_IN_CASC.CASC_R_L_ONLY.B_NAME", 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("CASC_R_L.RSE_SP.NO"), 0);
    EXPECT_EQ(h.boolean("CASC_R_L.RSE_SP.NC"), 1);
    EXPECT_EQ(h.boolean("CASC_R_L.PERM_RAISE.AND"), 0);
}

// A lower press disarms a stored raise; the power-up pulse lowers and ends no armed contact.
TEST(CascadeSetpoint, LowerPressDisarmsRaise) {
    LogicHarness h;
    raise_contact_held(h);
    EXPECT_EQ(h.boolean("CASC_R_L.ENAB_RAISE.B_ACTION"), 1);
    h.hold("BI_MUX.CASC_LWR_CONT.B_NAME", 1);
    h.run_passes(R80, 3);
    EXPECT_EQ(h.boolean("CASC_R_L.ENAB_RAISE.B_ACTION"), 0);
    EXPECT_EQ(h.boolean("CASC_R_L.ENAB_LOWER.B_ACTION"), 1);
    EXPECT_EQ(h.boolean("CASC_R_L.PERM_LOWE.AND"), 1);
    EXPECT_EQ(h.boolean("CASC_R_L.PERM_RAISE.AND"), 0);
}

// Either held contact is disarmed by the display command and the Modbus command of its own
// direction and by a press of the other contact; only a raise press while lower is held leaves
// lower armed.
TEST(CascadeSetpoint, EachHeldContactIsDisarmedByItsOwnCommandsAndTheOtherPress) {
    struct Case {
        bool lower;
        const char* releaser;
        int stays_armed;
    };
    const Case cases[] = {
        {false, "IFACE_IN_CASC.CASC_RSE.B_NAME", 0}, {false, "MOD_BW.BW_CMD.SEL_26", 0},
        {false, "BI_MUX.CASC_LWR_CONT.B_NAME", 0},   {true, "IFACE_IN_CASC.CASC_LWR.B_NAME", 0},
        {true, "MOD_BW.BW_CMD.SEL_25", 0},           {true, "BI_MUX.CASC_RAISE_CONT.B_NAME", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.lower ? "lower held, " : "raise held, ") << c.releaser);
        LogicHarness h;
        casc_setup(h);
        h.hold("CASC_ENBL.CASC_CF.B_NAME", 1);
        h.hold("RMT_LOCAL.SEL_CONT.B_SW", 1);
        h.hold("IFACE_IN_CASC.CASC_R_L_ONLY.B_NAME", 1);
        h.hold("BI_MUX.CASC_LWR_CONT.B_NAME", 0);
        h.hold("BI_MUX.CASC_RAISE_CONT.B_NAME", 0);
        h.run_passes(R160, 3);
        const std::string armed = c.lower ? "CASC_R_L.ENAB_LOWER.B_ACTION" : "CASC_R_L.ENAB_RAISE.B_ACTION";
        const std::string acting = c.lower ? "CASC_R_L.RMT_LCL_L.AND" : "CASC_R_L.RMT_LCL_R.AND";
        h.hold(c.lower ? "BI_MUX.CASC_LWR_CONT.B_NAME" : "BI_MUX.CASC_RAISE_CONT.B_NAME", 1);
        h.run_passes(R80, 3);
        ASSERT_EQ(h.boolean(armed), 1);
        ASSERT_EQ(h.boolean(acting), 1);
        h.hold(c.releaser, 1);
        h.run_passes(R80, 3);
        h.hold(c.releaser, 0);
        h.run_passes(R80, 3);
        EXPECT_EQ(h.boolean(armed), c.stays_armed);
        EXPECT_EQ(h.boolean(acting), c.stays_armed);   // the contact still held
    }
}

// ---- remote cascade ----

// Remote cascade configured and cascade enabled; the remote value matched; inputs healthy.
void remote_setup(LogicHarness& h) {
    casc_setup(h);
    h.hold("IFACE_IN_CASC.CASC_PV_FLT.B_NAME", 0);
    h.hold("IFACE_IN_CASC.RMT_CASC_FLT.B_NAME", 0);
    h.hold("SHUTDOWNS.SD_ONESHOT.ONE_SHOT", 0);
    h.hold("IFACE_IN_CASC.CAS_RMT.B_NAME", 1);   // remote cascade configured
    h.hold("RMT_CAS_EN.RCASC_CF.B_NAME", 1);
    h.hold("CASC_RATE.MATCHED.NOT", 1);
    h.run_passes(R160, 2);
}

void enable_remote(LogicHarness& h) {
    h.hold("RMT_CAS_EN.OR_ENABLE.OR", 1);
    h.run_passes(R160, 2);
    h.hold("RMT_CAS_EN.OR_ENABLE.OR", 0);
    h.run_passes(R160, 2);
}

TEST(RemoteCascade, EnableSetsTheLatchUnlessADisableIsPresent) {
    for (int disable : {0, 1}) {
        SCOPED_TRACE(disable);
        LogicHarness h;
        remote_setup(h);
        h.hold("IFACE_IN_CASC.RMT_CAS_DIS.B_NAME", disable);
        h.run_passes(R160, 2);
        h.hold("RMT_CAS_EN.OR_ENABLE.OR", 1);
        int pulses = 0, latched = 0;   // pass by pass: the reset wins in the pulse's own pass
        for (int p = 0; p < 6; ++p) {
            h.run_passes(R80, 1);
            pulses += h.boolean("RMT_CAS_EN.PLS_ON.B_ACTION");
            latched += h.boolean("RMT_CAS_EN.ENABLED.LATCH_R");
        }
        EXPECT_EQ(pulses, 1);
        EXPECT_EQ(latched, disable ? 0 : 5);   // the request reaches the 80 ms group in the 2nd pass
        EXPECT_EQ(h.boolean("RMT_CAS_EN.REM_SEL.AND"), 1 - disable);
        EXPECT_EQ(h.boolean("IFACE_OUT_CASC.REM_CAS_SEL.B_NAME"), 1 - disable);
    }
}

// Every disable cause clears the latch: shutdown pulse, input faults, coil 28, commands, breaker
// pulses, the saved pin, and the remote speed setpoint becoming enabled.
TEST(RemoteCascade, EveryDisableCauseClearsTheLatch) {
    for (const char* cause :
         {"SHUTDOWNS.SD_ONESHOT.ONE_SHOT", "IFACE_IN_CASC.CASC_PV_FLT.B_NAME", "IFACE_IN_CASC.RMT_CASC_FLT.B_NAME",
          "MOD_BW.BW_CMD.SEL_28", "RMT_CAS_EN.BI_OFF.B_ACTION", "IFACE_IN_CASC.RMT_CAS_DIS.B_NAME",
          "IFACE_IN_CASC.CASC_RMT_N.NOT", "CASC_ENBL.DIS_GEN.B_ACTION", "CASC_ENBL.DIS_TIE.B_ACTION",
          "RMT_CAS_EN.OR_DISABLE.IN_11", "RMT_ENBL.ENABLED.LATCH_R"}) {
        SCOPED_TRACE(cause);
        LogicHarness h;
        remote_setup(h);
        enable_remote(h);
        ASSERT_EQ(h.boolean("RMT_CAS_EN.ENABLED.LATCH_R"), 1);
        h.hold(cause, 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("RMT_CAS_EN.ENABLED.LATCH_R"), 0);
    }
}

// The remote speed setpoint's enable gives one pulse, in the pass after the latch sets.
TEST(RemoteCascade, RemoteSpeedEnablePulsesOncePassLater) {
    LogicHarness h;
    remote_setup(h);
    h.hold("RMT_ENBL.ENABLED.LATCH_R", 1);
    for (int expect : {0, 1, 0, 0}) {
        h.run_passes(R80, 1);
        EXPECT_EQ(h.boolean("RMT_ENBL.PLS_ENABL.B_ACTION"), expect);
    }
}

// Not configured: the latch keeps its value either way.
TEST(RemoteCascade, NotConfiguredFreezesTheLatch) {
    LogicHarness h;
    remote_setup(h);
    enable_remote(h);
    h.hold("RMT_CAS_EN.RCASC_CF.B_NAME", 0);
    h.run_passes(R160, 2);
    h.hold("MOD_BW.BW_CMD.SEL_28", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("RMT_CAS_EN.ENABLED.LATCH_R"), 1);
    h.hold("MOD_BW.BW_CMD.SEL_28", 0);
    h.hold("IFACE_IN_CASC.CAS_RMT.B_NAME", 1);   // remote cascade configured
    h.hold("RMT_CAS_EN.RCASC_CF.B_NAME", 1);
    h.run_passes(R160, 2);
    h.hold("MOD_BW.BW_CMD.SEL_28", 1);
    h.run_passes(R160, 2);
    h.hold("MOD_BW.BW_CMD.SEL_28", 0);
    h.hold("RMT_CAS_EN.RCASC_CF.B_NAME", 0);
    h.run_passes(R160, 2);
    h.hold("RMT_CAS_EN.OR_ENABLE.OR", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("RMT_CAS_EN.ENABLED.LATCH_R"), 0);
}

// The remote value: clamped to its range, lagged (no lag at a time constant of 0) and held
// within the dead band.
TEST(RemoteCascade, RangeClampAndDeadband) {
    struct Case {
        float lo, hi, width, before, input, expect;
    };
    // An input of 21 brings the output to 20 from below, the width's distance under it.
    for (const Case c : {Case{10, 50, 0, 30, 60, 50}, Case{10, 50, 0, 30, 5, 10}, Case{-100, 100, 1, 21, 20.8f, 20},
                         Case{-100, 100, 1, 21, 21.5f, 20.5f}, Case{-100, 100, 1, 21, 18.0f, 19.0f}}) {
        SCOPED_TRACE(c.input);
        LogicHarness h;
        remote_setup(h);
        h.hold("IFACE_IN_CASC.CAS_RMT.B_NAME", 1);
        h.hold("RMT_CAS.RMT_CAS_MN.SAMP_TUNE", c.lo);
        h.hold("RMT_CAS.RMT_CAS_MX.SAMP_TUNE", c.hi);
        h.hold("IFACE_IN_CASC.RMT_DB.A_NAME", c.width);
        h.hold("IFACE_IN_CASC.RMT_CASC_SP.A_NAME", c.before);
        h.run_passes(R160, 12);
        EXPECT_NEAR(h.real("RMT_CAS.RMT_CASC_D.A_DEADBAND"), c.before - c.width, 1e-3);
        h.hold("IFACE_IN_CASC.RMT_CASC_SP.A_NAME", c.input);
        h.run_passes(R160, 12);
        EXPECT_NEAR(h.real("RMT_CAS.REMOTE.A_LIMITER"), c.width > 0 ? c.input : c.expect, 1e-4);
        EXPECT_NEAR(h.real("RMT_CAS.RMT_CASC_D.A_DEADBAND"), c.expect, 1e-3);
    }
}

// Remote input not in use: the chain keeps its values; remote selected moves the ramp to it, at
// the not-matched rate until the remote value is matched, then at the remote rate.
TEST(RemoteCascade, ChainHoldsWhenNotInUseAndDrivesTheRampWhenSelected) {
    LogicHarness h;
    remote_setup(h);
    h.hold("IFACE_IN_CASC.CAS_RMT.B_NAME", 1);
    h.hold("RMT_CAS.RMT_CAS_MN.SAMP_TUNE", 0.0);
    h.hold("RMT_CAS.RMT_CAS_MX.SAMP_TUNE", 100.0);
    h.hold("IFACE_IN_CASC.RMT_CASC_SP.A_NAME", 45.0);
    h.run_passes(R160, 12);
    h.hold("IFACE_IN_CASC.CAS_RMT.B_NAME", 0);
    h.run_passes(R160, 2);
    h.hold("IFACE_IN_CASC.RMT_CASC_SP.A_NAME", 70.0);
    h.run_passes(R160, 3);
    for (const char* v : {"RMT_CAS.REMOTE.A_LIMITER", "RMT_CAS.RMT.MULTIPLY", "RMT_CAS.RMT_CASC_D.A_DEADBAND"})
        EXPECT_NEAR(h.real(v), 45.0f, 1e-3) << v;

    h.hold("IFACE_IN_CASC.CAS_RMT.B_NAME", 1);   // in use again: not in use disables the remote
    h.hold("IFACE_IN_CASC.RMT_RATE.A_NAME", 10.0);
    h.hold("CASC_RATE.RT_N_MTCH.SAMP_TUNE", 7.5);
    h.run_passes(R160, 2);
    place_setpoint(h, 40.0f);
    enable_remote(h);
    for (const float expect : {40.6f, 40.8f}) {
        h.hold("RMT_CAS_EN.Z_LOOP.ZMINUS1_B", expect < 40.7f ? 1 : 0);
        place_setpoint(h, 40.0f);
        EXPECT_EQ(h.integer("CASC_SETPT.SETPT.POS_SEL"), 2);
        EXPECT_NEAR(h.real("CASC_SETPT.SETPT.RAMP"), expect, 1e-4);
    }
}

// ---- auxiliary and extraction rates and selects ----

// The entered and fast rates take the base rate on the sample request; at or beyond a limit they
// read LIMITED once the start-up is complete.
TEST(SampledRates, EnteredAndFastRatesSampleTheBaseRate) {
    struct Case {
        float base, factor, entered, fast;
        int entered_limited, fast_limited;
    };
    for (const std::string m : {"AUX", "EXT"}) {
        for (const Case c : {Case{1000, 5, 1000, 5000, 1, 1}, Case{1000, 3, 1000, 3000, 1, 0},
                             Case{4, 3, 4, 12, 0, 0}}) {
            SCOPED_TRACE(m + " " + std::to_string(c.factor));
            LogicHarness h;
            const std::string rate = m + "_RATE.";
            const std::string sample = rate + (m == "AUX" ? "H_AUX_SET.B_SW" : "H_EXT_SET.B_SW");
            h.hold(sample, 0);
            h.hold("IFACE_IN_" + m + "." + m + "_RATE.A_NAME", c.base);
            h.set_real(rate + "FAST_RATE.IN_1", c.factor);
            h.run_passes(R160, 2);
            EXPECT_EQ(h.real(rate + "ENTR_RATE.SAMP_TUNE"), 2.5f);
            EXPECT_EQ(h.real(rate + "FST_RATE.SAMP_TUNE"), 10.0f);
            h.hold(sample, 1);
            h.run_passes(R160, 1);
            EXPECT_EQ(h.real(rate + "FAST_RATE.MULTIPLY"), c.base * c.factor);
            EXPECT_EQ(h.real(rate + "ENTR_RATE.SAMP_TUNE"), c.entered);
            EXPECT_EQ(h.real(rate + "FST_RATE.SAMP_TUNE"), c.fast);
            EXPECT_EQ(h.boolean(rate + "ENTR_RATE.LIMITED"), c.entered_limited);
            EXPECT_EQ(h.boolean(rate + "FST_RATE.LIMITED"), c.fast_limited);
            // Loaded only on the edge: an operator value written meanwhile stays.
            h.set_real(rate + "ENTR_RATE.TUNE", 7.0f);
            h.run_passes(R160, 2);
            EXPECT_EQ(h.real(rate + "ENTR_RATE.SAMP_TUNE"), 7.0f);
        }
    }
}

// The auxiliary base rate is its configured tunable.
TEST(SampledRates, AuxiliaryBaseRateIsTheConfiguredRate) {
    LogicHarness h;
    EXPECT_EQ(h.real("CNFG_AUX.SP_RATE.A_NAME"), 5.0f);
    h.set_real("CNFG_AUX.SP_RATE.IN", 12.5f);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.real("CNFG_AUX.SP_RATE.A_NAME"), 12.5f);
    EXPECT_EQ(h.real("IFACE_IN_AUX.AUX_RATE.A_NAME"), 12.5f);
}

// The extraction not-matched rate samples the base rate at power-up unless remote changes are
// held; remote and tracking rates follow their sources.
TEST(SampledRates, ExtractionNotMatchedRemoteAndTrackingRates) {
    for (int held : {0, 1}) {
        SCOPED_TRACE(held);
        LogicHarness h;
        h.hold("IFACE_IN_EXT.HOLD_CHANGES_RMT.B_NAME", held);
        h.hold("IFACE_IN_EXT.PWR_UP_RST.B_NAME", 0);
        h.hold("IFACE_IN_EXT.EXT_RATE.A_NAME", 8.0);
        h.hold("IFACE_IN_EXT.RMT_MAX_RATE.A_NAME", 40.0);
        h.run_passes(R160, 2);
        h.hold("IFACE_IN_EXT.PWR_UP_RST.B_NAME", 1);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("EXT_RATE.H_R_EXT_S.B_SW"), 1 - held);
        EXPECT_EQ(h.real("EXT_RATE.N_MTCH_RMT.SAMP_TUNE"), held ? 2.5f : 8.0f);
        EXPECT_EQ(h.real("EXT_RATE.RMT_RATE.A_NAME"), 40.0f);
        EXPECT_EQ(h.real("EXT_RATE.TRACK_RATE.MULTIPLY"), 8.0f * 3.0f * 25.0f);
    }
}

TEST(ExtractionSetpoint, StepLimitsAreAShareOfTheRange) {
    LogicHarness h;
    h.hold("IFACE_IN_EXT.MIN_EXT_SETPT.A_NAME", 20.0);
    h.hold("IFACE_IN_EXT.MAX_EXT_SETPT.A_NAME", 220.0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("EXT_R_L.RANGE.SUBTRACT"), 200.0f);
    EXPECT_EQ(h.real("EXT_R_L.STEP_LIMIT.MULTIPLY"), 50.0f);
    EXPECT_EQ(h.real("EXT_R_L.INV_LMT.MULTIPLY"), -50.0f);
}

// The ramp rate in use: the highest-numbered true select wins; the power-up reset overrides all.
TEST(ExtractionSetpoint, RampRateSelection) {
    const char* sel[] = {"EXT_SETPT.FAST.OR", "IFACE_OUT_EXT.RMT_EXT_ACTIVE.B_NAME", "RMT_EXT_EN.N_MTCH_RTE.LATCH",
                         "EXT_SETPT.ENTER_SP.IN_2", "EXT_SETPT.RMP_TRACK.OR", "EXT_SETPT.PWR_UP_RST_OR.OR"};
    const float value[] = {11.0f, 22.0f, 33.0f, 44.0f, 55.0f, 32500.0f};
    LogicHarness h;
    h.hold("IFACE_IN_EXT.EXT_RATE.A_NAME", 6.0);
    h.hold("EXT_RATE.FST_RATE.SAMP_TUNE", 11.0);
    h.hold("EXT_RATE.RMT_RATE.A_NAME", 22.0);
    h.hold("EXT_RATE.N_MTCH_RMT.SAMP_TUNE", 33.0);
    h.hold("EXT_RATE.ENTR_RATE.SAMP_TUNE", 44.0);
    h.hold("EXT_RATE.TRACK_RATE.MULTIPLY", 55.0);
    for (const char* s : sel) h.hold(s, 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.integer("EXT_SETPT.RAMP_RATE.INT_SEL"), 0);
    EXPECT_EQ(h.real("EXT_SETPT.RAMP_RATE.A_MUX_HSS"), 6.0f);
    for (int k = 0; k < 6; ++k) {   // each select on top of the lower ones
        SCOPED_TRACE(sel[k]);
        h.hold(sel[k], 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.integer("EXT_SETPT.RAMP_RATE.INT_SEL"), k + 1);
        EXPECT_EQ(h.real("EXT_SETPT.RAMP_RATE.A_MUX_HSS"), value[k]);
    }
    EXPECT_EQ(h.boolean("EXT_SETPT.ENTER_SP.OR"), 1);
    h.hold("EXT_SETPT.FAST.OR", 0);   // the reset alone still overrides
    for (int k = 1; k < 5; ++k) h.hold(sel[k], 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("EXT_SETPT.RAMP_RATE.A_MUX_HSS"), 32500.0f);
}

// Ratio tracking selects: with two valves the ratio flags, otherwise the controller enable.
TEST(ExtractionSetpoint, RatioTrackingSelects) {
    struct Case {
        int two_valves, mode_track, sp_tracking, ctrl_en, ini, trac;
    };
    for (const Case c : {Case{1, 1, 0, 0, 1, 0}, Case{1, 0, 1, 1, 0, 1}, Case{0, 1, 1, 0, 0, 0},
                         Case{0, 0, 0, 1, 1, 1}}) {
        SCOPED_TRACE(c.two_valves * 1000 + c.mode_track * 100 + c.sp_tracking * 10 + c.ctrl_en);
        LogicHarness h;
        h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", c.two_valves);
        h.hold("IFACE_IN_EXT.RATIO_MODE_TRACK.OR", c.mode_track);
        h.hold("IFACE_IN_EXT.RATIO_SP_TRACKING.B_NAME", c.sp_tracking);
        h.hold("IFACE_IN_EXT.EXT_CTRL_EN.B_NAME", c.ctrl_en);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("EXT_SETPT.RATIO_INI.B_SW"), c.ini);
        EXPECT_EQ(h.boolean("EXT_SETPT.RATIO_TRAC.B_SW"), c.trac);
    }
}

}  // namespace
