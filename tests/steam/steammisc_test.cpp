// The small signals the steam chunks carry for other features, run through the real
// application's sheets: the power-up completion and its way to the Modbus power-up flag, the
// speed-probe flags, the overspeed-test demand, pre-start warming, the driver flags, the start
// timing values and displays, the probe checks and remote-network settings. Values other sheets
// produce are held.
#include <gtest/gtest.h>

#include <string>

#include "runtime/blocks/tuning_events.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R40 = 3, R80 = 4, R160 = 5;

// An operator command written once: the store, then the tuning hook that restarts its timer.
void command(LogicHarness& h, const std::string& name) {
    h.set_bool(name, true);
    special_case_tune(h.address(name), 0);
}

// ---- power-up completion ----

TEST(PowerUp, CompletionAndDisplayFollowThePowerUpDelay) {
    LogicHarness h;
    h.hold("PWR_UP_MSG.PWR_UP_DLY.DELAY", 0);
    h.run_passes(R80, 3);
    EXPECT_EQ(h.boolean("PWR_UP_MSG.PWR_UP_COMPLETE.DELAY"), 0);
    EXPECT_EQ(h.boolean("PWR_UP_MSG.INI_DSPLY.ONE_SHOT"), 0);
    h.hold("PWR_UP_MSG.PWR_UP_DLY.DELAY", 1);
    int display = 0, complete_at = -1;
    for (int k = 1; k <= 20; ++k) {
        h.run_passes(R80, 1);
        display += h.boolean("PWR_UP_MSG.INI_DSPLY.ONE_SHOT");
        if (complete_at < 0 && h.boolean("PWR_UP_MSG.PWR_UP_COMPLETE.DELAY") == 1) complete_at = k;
    }
    EXPECT_EQ(display, 13);        // 1 s of 80 ms passes
    EXPECT_EQ(complete_at, 14);    // the first pass after a full second
    // A longer completion time is taken from the tunable.
    h.hold("PWR_UP_MSG.PWR_UP_DLY.DELAY", 0);
    h.set_real("PWR_UP_MSG.PWR_UP_COMPLETE.DLY_TIME", 2.0f);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("PWR_UP_MSG.PWR_UP_COMPLETE.DELAY"), 0);
    h.hold("PWR_UP_MSG.PWR_UP_DLY.DELAY", 1);
    h.run_passes(R80, 25);
    EXPECT_EQ(h.boolean("PWR_UP_MSG.PWR_UP_COMPLETE.DELAY"), 0);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("PWR_UP_MSG.PWR_UP_COMPLETE.DELAY"), 1);
}

// Nothing held on the way: the completion computed here releases the configuration latch and
// with it the Modbus power-up flag, the error-free time (2.5 s) after the completion (1 s).
TEST(PowerUp, ModbusPowerUpFlagDropsOnceTheCompletionReachesTheRelease) {
    LogicHarness h;
    h.hold("START.STRT_IH.SEL_2", 0);   // a valid configuration
    h.hold("CNFG_CHECK_SPEED.RTD_MAX_ER.OR", 0);
    h.hold("CNFG_CHECK_SPEED.MIN_MAX_ERR.AND", 0);
    h.hold("CNFG_CHECK_SPEED.MIN_SPD_ERROR_OR.OR", 0);
    int released_at = -1;
    for (int k = 1; k <= 60 && released_at < 0; ++k) {
        h.run_passes(R160, 1);
        if (h.boolean("MOD.OR_INI.OR") == 0) released_at = k;
    }
    ASSERT_GT(released_at, 0) << "the Modbus power-up flag never dropped";
    EXPECT_GE(released_at * 0.16, 3.5);
    EXPECT_LE(released_at * 0.16, 4.2);
    EXPECT_EQ(h.boolean("PWR_UP_MSG.PWR_UP_COMPLETE.DELAY"), 1);
    EXPECT_EQ(h.boolean("PWR_UP_MSG.N_ERR_DLY.DELAY"), 1);
}

// ---- speed-probe flags ----

TEST(ProbeFlags, SpeedAboveIdleHoldsDownToFiveBelowIdle) {
    LogicHarness h;
    h.hold("IFACE_IN_SPEED.IDLE_1.A_NAME", 1000.0);
    h.hold("MPU.TURB_SPD.A_NAME", 0.0);
    h.run_passes(R160, 3);   // the idle speed has reached the 80 ms group
    struct Step {
        float speed;
        int above;
    };
    const Step steps[] = {{999.0f, 0}, {1000.0f, 1}, {996.0f, 1}, {995.0f, 1},
                          {994.9f, 0}, {999.9f, 0}, {1200.0f, 1}};
    for (const Step& s : steps) {
        h.hold("MPU.TURB_SPD.A_NAME", s.speed);
        h.run_passes(R80, 2);
        EXPECT_EQ(h.boolean("MPU.SPD_GT_IDL.A_COMPARE"), s.above) << s.speed;
        EXPECT_EQ(h.boolean("MPU.SPD_LT_IDL.NOT"), 1 - s.above) << s.speed;
    }
}

TEST(ProbeFlags, OverrideSelectionAndMinimumGovernorCompares) {
    LogicHarness h;
    h.hold("MPU_OVRD.SPD_OVRD.OR", 0);
    h.hold("CNFG_SETPT.MIN_GOV.A_NAME", 3000.0);
    h.hold("IFACE_OUT_SPEED.Z_SETPOINT.A_NAME", 3000.0);
    h.hold("MPU.TURB_SPD.A_NAME", 3000.5);
    h.set_int("MPU.OVRD_ON.NC", 3);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("SPDSIG1.OVRD_ON.B_NAME"), 0);
    EXPECT_EQ(h.integer("MPU.OVRD_ON.I_SW"), 3);
    EXPECT_EQ(h.boolean("MPU.SETPT_MIN.A_COMPARE"), 1);   // equal counts as at minimum
    EXPECT_EQ(h.boolean("MPU.SPD_LT_MIN.A_COMPARE"), 0);
    h.hold("MPU_OVRD.SPD_OVRD.OR", 1);
    h.hold("IFACE_OUT_SPEED.Z_SETPOINT.A_NAME", 3000.5);
    h.hold("MPU.TURB_SPD.A_NAME", 2999.0);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("SPDSIG1.OVRD_ON.B_NAME"), 1);
    EXPECT_EQ(h.integer("MPU.OVRD_ON.I_SW"), 2);
    EXPECT_EQ(h.boolean("MPU.SETPT_MIN.A_COMPARE"), 0);
    EXPECT_EQ(h.boolean("MPU.SPD_LT_MIN.A_COMPARE"), 1);
}

// ---- overspeed-test demand ----

TEST(OverspeedTest, PulseIsOnePassPerRisingDemandAndDisableClearsTheStoredDemand) {
    LogicHarness h;
    h.hold("OSPD.OR_DISABLE.OR", 0);
    h.hold("OSPD.OSPD_DMD_EXT.B_ACTION", 0);
    h.run_passes(R80, 3);
    EXPECT_EQ(h.boolean("OSPD.DISABLED.NOT"), 1);
    h.hold("OSPD.ENABLE_INT_OST_OS.ONE_SHOT", 1);
    int pulses = 0;
    for (int k = 0; k < 10; ++k) {
        h.run_passes(R80, 1);
        pulses += h.boolean("OSPD.OSPD_PLS.B_ACTION");
    }
    EXPECT_EQ(pulses, 1);
    EXPECT_EQ(h.boolean("OSPD.OSPD_DMD_INT.B_ACTION"), 1);
    EXPECT_EQ(h.boolean("OSPD.OSPD_DMD_OR.OR"), 1);
    EXPECT_EQ(h.boolean("OSPD.DISABLED.NOT"), 0);
    // The enable pulse gone, the demand is stored; the disable clears it even against the pulse.
    h.hold("OSPD.ENABLE_INT_OST_OS.ONE_SHOT", 0);
    h.run_passes(R80, 4);
    EXPECT_EQ(h.boolean("OSPD.OSPD_DMD_INT.B_ACTION"), 1);
    h.hold("OSPD.ENABLE_INT_OST_OS.ONE_SHOT", 1);
    h.hold("OSPD.OR_DISABLE.OR", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("OSPD.OSPD_DMD_INT.B_ACTION"), 0);
    EXPECT_EQ(h.boolean("OSPD.DISABLED.NOT"), 1);
    // The external demand alone gives a new pulse.
    h.hold("OSPD.ENABLE_INT_OST_OS.ONE_SHOT", 0);
    h.hold("OSPD.OSPD_DMD_EXT.B_ACTION", 1);
    pulses = 0;
    for (int k = 0; k < 5; ++k) {
        h.run_passes(R80, 1);
        pulses += h.boolean("OSPD.OSPD_PLS.B_ACTION");
    }
    EXPECT_EQ(pulses, 1);
    EXPECT_EQ(h.integer("OSPD.OSPD_PLS.ACT_OUT"), 5);
}

// ---- pre-start warming ----

struct Warming : ::testing::Test {
    LogicHarness h;
    void SetUp() override {
        h.hold("CNFG_START.USE_PRESTARTWARM.B_NAME", 1);
        h.hold("IFACE_IN_START.ANY_SD.B_NAME", 1);
        h.hold("CALMODE.LO_CHECK.A_COMPARE", 1);
        h.run_passes(R160, 2);
    }
    int on() { return h.boolean("START.PREWARM_ON.B_NAME"); }
};

TEST_F(Warming, StartCommandLasts13PassesAndLatchesStopClearsAtOnce) {
    EXPECT_EQ(on(), 0);
    command(h, "IFACE_IN_START.PRESTART_WARM.IN_1");
    int out = 0;
    for (int k = 0; k < 16; ++k) {
        h.run_passes(R160, 1);
        out += h.boolean("IFACE_IN_START.PRESTART_WARM.OUT_1");
        EXPECT_EQ(on(), 1) << k;
    }
    EXPECT_EQ(out, 13);   // 2 s of 160 ms passes
    EXPECT_EQ(h.boolean("IFACE_IN_START.PRESTART_WARM.IN_1"), 0);
    EXPECT_EQ(h.boolean("START.PSW_ENA.LATCH_R"), 1);
    EXPECT_EQ(h.boolean("DRVR_SCALE.DISABL_SD.OR"), 1);
    command(h, "IFACE_IN_START.PRESTART_WARM.IN_2");
    h.run_passes(R160, 1);
    EXPECT_EQ(on(), 0);
    EXPECT_EQ(h.boolean("DRVR_SCALE.DISABL_SD.OR"), 0);
}

TEST_F(Warming, EachMissingPermissionOrTheDisableSettingPreventsOrEndsIt) {
    const char* conditions[] = {"CNFG_START.USE_PRESTARTWARM.B_NAME", "IFACE_IN_START.ANY_SD.B_NAME",
                                "CALMODE.LO_CHECK.A_COMPARE"};
    for (const char* c : conditions) {
        SCOPED_TRACE(c);
        h.hold(c, 1);
        command(h, "IFACE_IN_START.PRESTART_WARM.IN_1");
        h.run_passes(R160, 1);
        EXPECT_EQ(on(), 1);
        h.hold(c, 0);
        h.run_passes(R160, 1);
        EXPECT_EQ(on(), 0);
        EXPECT_EQ(h.boolean("START.INHIBIT_PSW.NAND"), 1);
        h.hold(c, 1);
        h.run_passes(R160, 16);   // the command is over
    }
    h.set_bool("START.DISABL_PSW.IN_2", true);
    command(h, "IFACE_IN_START.PRESTART_WARM.IN_1");
    h.run_passes(R160, 2);
    EXPECT_EQ(on(), 0);
}

// ---- driver flags and scaling ----

TEST(DriverFlags, TripEnableCoilTypesAndSelfPoweredScaling) {
    LogicHarness h;
    h.hold("CNFG_DRIVER.USE_HP1_FLT_SD.B_NAME", 0);
    h.hold("CNFG_DRIVER.USE_LP_FLT_SD.B_NAME", 1);
    h.hold("DRVR_LP_TYPE.SINGL_COIL.B_NAME", 0);
    h.hold("DRVR_LP_TYPE.DUAL_COIL.B_NAME", 1);
    h.hold("DRVR_LP_TYPE.REDUND_ACT.B_NAME", 0);
    h.hold("IFACE_IN_SPEED.MIN_GOV.A_NAME", 4000.0);
    h.hold("IFACE_IN_SPEED.IDLE_1.A_NAME", 1000.0);
    h.hold("BI_MUX.IDLE_RATED_USED.B_NAME", 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("DRVR_EVENTS.ENA_TRIP.B_SW"), 0);
    EXPECT_EQ(h.boolean("DRVR_EVENTS.NOT_HPSD.NOT"), 1);
    EXPECT_EQ(h.boolean("DRVR_EVENTS.NOT_LPSD.NOT"), 0);
    EXPECT_EQ(h.boolean("DRVR_EVENTS.LP_SINGLDUAL.OR"), 1);
    EXPECT_EQ(h.real("DRVR_SCALE.SLF_PWR_DLY_A.OUT_1"), 60.0f);
    EXPECT_FLOAT_EQ(h.real("DRVR_SCALE.SLF_PWR_PCT.MULTIPLY"), 800.0f);   // 20 % of 4000
    EXPECT_FLOAT_EQ(h.real("DRVR_SCALE.SLF_PWR_HYST.MULTIPLY"), -80.0f);
    EXPECT_EQ(h.real("DRVR_SCALE.IDL_OR_RATED.A_SW"), 4000.0f);
    h.set_bool("DRVR_EVENTS.ENA_TRIP.CTRL", true);
    h.hold("BI_MUX.IDLE_RATED_USED.B_NAME", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("DRVR_EVENTS.ENA_TRIP.B_SW"), 1);
    EXPECT_EQ(h.real("DRVR_SCALE.IDL_OR_RATED.A_SW"), 1000.0f);
    // The 40 ms group's per-kernel faults: coil faults with a coil driver, the redundant
    // actuator's only with one.
    h.hold("IFACE_OUT_DRVPAK.LP_KA_DRVFLT.B_NAME", 1);
    h.run_passes(R40, 8);
    EXPECT_EQ(h.boolean("DRVR_EVENTS.LP_COIL_A_FLT.AND"), 1);
    EXPECT_EQ(h.boolean("DRVR_EVENTS.LP_COIL_B_FLT.AND"), 0);
    EXPECT_EQ(h.boolean("DRVR_EVENTS.LP_REDACT_A_FLT.AND"), 0);
}

}  // namespace
