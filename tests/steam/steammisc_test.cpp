// The small signals the steam chunks carry for other features, run through the real
// application's sheets: the power-up completion and its way to the Modbus power-up flag, the
// speed-probe flags, the overspeed-test demand, pre-start warming, the driver flags, the start
// timing values and displays, the probe checks and remote-network settings. Values other sheets
// produce are held.
#include <gtest/gtest.h>

#include <string>

#include "runtime/blocks/tuning_events.h"
#include "runtime/platform/kztime.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

// The tests start from a fresh LogicHarness, pin or store input words by name, run a counted
// number of passes and then read output words by name. hold keeps a word at its value through the
// passes; set_bool, set_int and set_real only store it, so the logic can change it afterwards. The
// constants are the group numbers given to run_passes, and time is counted in passes of that
// group, so expected counts hold only for the group being run. A new input shows in the outputs
// only after a pass, and some tests allow an extra pass or two for values that cross from one
// group to another.
constexpr int R10 = 1, R40 = 3, R80 = 4, R160 = 5;

// The name must belong to a time-value word, since the address comes back untyped and is cast
// without a check. The result is a copy, so passes run later do not change it.
TimerValue timer(LogicHarness& h, const std::string& name) {
    return *static_cast<const TimerValue*>(h.address(name));
}

// An operator command written once: the store, then the tuning hook that restarts its timer.
void command(LogicHarness& h, const std::string& name) {
    // The command is stored and not held, so the logic can end it: tests below read the same word
    // back as 0 once its time has run out.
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
    // Twenty passes are 1.6 s, enough for both the one-second display and the completion to
    // finish. The guard on complete_at keeps the first pass that shows the completion.
    for (int k = 1; k <= 20; ++k) {
        h.run_passes(R80, 1);
        display += h.boolean("PWR_UP_MSG.INI_DSPLY.ONE_SHOT");
        if (complete_at < 0 && h.boolean("PWR_UP_MSG.PWR_UP_COMPLETE.DELAY") == 1) complete_at = k;
    }
    EXPECT_EQ(display, 13);        // 1 s of 80 ms passes
    // Pass 13 comes 12 periods, 0.96 s, after the first pass that saw the input; pass 14 comes 13
    // periods, 1.04 s, after it.
    EXPECT_EQ(complete_at, 14);    // the first pass after a full second
    // A longer completion time is taken from the tunable.
    h.hold("PWR_UP_MSG.PWR_UP_DLY.DELAY", 0);
    h.set_real("PWR_UP_MSG.PWR_UP_COMPLETE.DLY_TIME", 2.0f);
    // One pass with the input at 0 is enough to drop the completion, so the delay works on the
    // rise only and the 2 s below are timed from zero.
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("PWR_UP_MSG.PWR_UP_COMPLETE.DELAY"), 0);
    h.hold("PWR_UP_MSG.PWR_UP_DLY.DELAY", 1);
    // Pass 25 lies 24 periods, 1.92 s, after the first, so the completion is still off. Pass 26
    // falls on 2.0 s itself, where rounding decides, so the next check waits for pass 27 at 2.08
    // s.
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
    h.hold("CNFG_CHECK_ACT.NO_HP_CNFG.B_NAME", 0);   // an HP driver configured
    h.hold("IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME", 1);   // single-valve turbine (the flag is not computed yet)
    int released_at = -1;
    // The loop steps the 160 ms group although the completion is timed in the 80 ms group, so it
    // relies on the faster passes running along with the slow ones. It gives up after 60 passes,
    // 9.6 s, and released_at then stays -1.
    for (int k = 1; k <= 60 && released_at < 0; ++k) {
        h.run_passes(R160, 1);
        if (h.boolean("MOD.OR_INI.OR") == 0) released_at = k;
    }
    ASSERT_GT(released_at, 0) << "the Modbus power-up flag never dropped";
    // The two delays add up to 3.5 s. The bounds accept passes 22 to 26, that is 3.52 to 4.16 s,
    // which leaves room for whole passes and for the copies between groups.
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
    // The order of the rows matters, because the compare keeps its state between them. 1000 sets
    // it, 996 and 995 keep it, 994.9 drops it, and 999.9 then leaves it off because setting again
    // needs the full 1000.
    const Step steps[] = {{999.0f, 0}, {1000.0f, 1}, {996.0f, 1}, {995.0f, 1},
                          {994.9f, 0}, {999.9f, 0}, {1200.0f, 1}};
    for (const Step& s : steps) {
        h.hold("MPU.TURB_SPD.A_NAME", s.speed);
        h.run_passes(R80, 2);
        EXPECT_EQ(h.boolean("MPU.SPD_GT_IDL.A_COMPARE"), s.above) << s.speed;
        EXPECT_EQ(h.boolean("MPU.SPD_LT_IDL.NOT"), 1 - s.above) << s.speed;
    }
}

// The second half reverses the inputs of the first, so each compare is seen both true and false.
// Setpoint 3000 with speed 3000.5 is at minimum but not below it; setpoint 3000.5 with speed 2999
// is the opposite.
TEST(ProbeFlags, OverrideSelectionAndMinimumGovernorCompares) {
    LogicHarness h;
    h.hold("MPU_OVRD.SPD_OVRD.OR", 0);
    h.hold("CNFG_SETPT.MIN_GOV.A_NAME", 3000.0);
    h.hold("IFACE_OUT_SPEED.Z_SETPOINT.A_NAME", 3000.0);
    h.hold("MPU.TURB_SPD.A_NAME", 3000.5);
    // This stored value is what the switch passes on while the override is off. With the override
    // on, the output changes to the switch's other value, which the test leaves as the application
    // has it.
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
    // OR_DISABLE is held at 0 here and the flag still reads 1: it reports that no demand is
    // present, not that the disable input is active.
    EXPECT_EQ(h.boolean("OSPD.DISABLED.NOT"), 1);
    h.hold("OSPD.ENABLE_INT_OST_OS.ONE_SHOT", 1);
    int pulses = 0;
    // The enable input stays at 1 for all ten passes, so an output that followed the level would
    // be counted ten times; a count of 1 proves the edge.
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
    // OR_DISABLE is still held at 1, so this pulse also shows that the disable clears the stored
    // demand but does not block the external one. The pass before, with no demand left, gave the
    // pulse its low level to rise from.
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
    // All three permissions are given and have two passes to arrive, so a test begins with only
    // the start command missing and can take away one condition at a time.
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
    // The command is over after 13 passes, as 2 s / 0.16 s is 12.5 and a part pass counts whole.
    // Passes 14 to 16 therefore show that warming stays on by its latch alone.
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
        // The start command has used only one of its 13 passes, so the 0 below shows that a
        // missing permission wins over a command that is still active.
        h.hold(c, 0);
        h.run_passes(R160, 1);
        EXPECT_EQ(on(), 0);
        EXPECT_EQ(h.boolean("START.INHIBIT_PSW.NAND"), 1);
        h.hold(c, 1);
        h.run_passes(R160, 16);   // the command is over
    }
    // The loop has put every permission back to 1, so this stored setting is the only thing that
    // can keep the new command from taking effect.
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
    // A product may round, so it is compared with EXPECT_FLOAT_EQ, which allows a few units in the
    // last place. Values that are only selected or copied are compared exactly.
    EXPECT_FLOAT_EQ(h.real("DRVR_SCALE.SLF_PWR_PCT.MULTIPLY"), 800.0f);   // 20 % of 4000
    EXPECT_FLOAT_EQ(h.real("DRVR_SCALE.SLF_PWR_HYST.MULTIPLY"), -80.0f);
    // The flag IDLE_RATED_USED chooses the speed: at 0 the governor minimum of 4000, at 1 the idle
    // speed of 1000, as the second half checks.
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

// ---- start timing ----

TEST(StartTiming, SecondsFreezeWhileTimingIsDisabledAndTheSelectionHoldsOutsideItsRange) {
    LogicHarness h;
    h.hold("TIMER.ENABLED.NAND", 1);
    h.hold("RATE_TIME.DLY_HI_A_SW.A_SW", 10.0);
    h.hold("IFACE_IN_START.USE_TURB_TEMP.B_NAME", 1);
    h.hold("TURB_TEMP.SEL_HOT.I_SW", 2);
    h.hold("IFACE_IN_START.IDLE1_DLY_COLD.A_NAME", 1.0f);
    h.hold("IFACE_IN_START.IDLE1_DLY_WARM.A_NAME", 3.0f);
    h.hold("IFACE_IN_START.IDLE1_DLY_HOT.A_NAME", 7.0f);
    h.run_passes(R160, 2);
    // The inputs are minutes and the outputs seconds: 10 gives 600, and selection 2 picks the warm
    // delay of 3, which gives 180.
    EXPECT_EQ(h.real("IFACE_OUT_START.HI_DLY_SEC.A_NAME"), 600.0f);
    EXPECT_EQ(h.real("TURB_TEMP.DLY_IDLE1.A_NAME"), 3.0f);
    EXPECT_EQ(h.real("IFACE_OUT_START.LO_DLY_SEC.A_NAME"), 180.0f);

    // With the enable at 0 both inputs change, but only the minutes move. The seconds keep 600 and
    // 180 until the enable returns, and then jump to 20 * 60 = 1200 and 7 * 60 = 420.
    h.hold("TIMER.ENABLED.NAND", 0);
    h.hold("RATE_TIME.DLY_HI_A_SW.A_SW", 20.0);
    h.hold("TURB_TEMP.SEL_HOT.I_SW", 3);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("RATE_TIME.DLY_LOW_A_SW.A_SW"), 7.0f);   // minutes follow
    EXPECT_EQ(h.real("IFACE_OUT_START.HI_DLY_SEC.A_NAME"), 600.0f);
    EXPECT_EQ(h.real("IFACE_OUT_START.LO_DLY_SEC.A_NAME"), 180.0f);
    h.hold("TIMER.ENABLED.NAND", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("IFACE_OUT_START.HI_DLY_SEC.A_NAME"), 1200.0f);
    EXPECT_EQ(h.real("IFACE_OUT_START.LO_DLY_SEC.A_NAME"), 420.0f);

    // The last valid selection was 3, the hot delay of 7. Starting from there tells holding apart
    // from falling back to the first input, which would read 1.
    for (int sel : {0, 4, -1}) {
        h.hold("TURB_TEMP.SEL_HOT.I_SW", sel);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.real("TURB_TEMP.IDLE1_DLY.A_MUX_N_1"), 7.0f) << sel;
    }
    h.hold("TURB_TEMP.SEL_HOT.I_SW", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("TURB_TEMP.IDLE1_DLY.A_MUX_N_1"), 1.0f);

    // By time since shutdown: the cold and hot delays weighted by their timers.
    h.hold("IFACE_IN_START.USE_TURB_TEMP.B_NAME", 0);
    h.hold("TURB_TIME.COLD_TIMER.A_MAX", 0.25);
    h.hold("TURB_TIME.HOT_TIMER.SUBTRACT", 0.75);
    h.run_passes(R160, 1);
    EXPECT_FLOAT_EQ(h.real("RATE_TIME.DLY_LOW.ADD"), 0.25f * 1.0f + 0.75f * 7.0f);
    EXPECT_FLOAT_EQ(h.real("IFACE_OUT_START.LO_DLY_SEC.A_NAME"), 60.0f * (0.25f + 5.25f));
}

TEST(StartTiming, RemainingTimesAsTimeValues) {
    LogicHarness h;
    // A half second is exact in binary, so the split into 90 s and 500000 microseconds can be
    // compared without a tolerance.
    h.hold("AUTO_START.MUX_T_LEFT.A_MUX_HSS", 90.5);
    h.hold("TURB_TIME.WARMSDTMR.RAMP", 50.0);
    h.hold("CNFG_START.HOT_RST_TIMER.A_NAME", 3.0);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.real("IFACE_OUT_START.IDLE_TIME_REM.A_NAME"), 90.5f);
    const TimerValue idle = timer(h, "IFACE_OUT_START.IDLE_TIME_TMR.A_TO_T");
    EXPECT_EQ(idle.seconds, 90);
    EXPECT_EQ(idle.microseconds, 500000);
    // Half of the 3.0 set above is 1.5, and the display shows it as 90 s, so this word is in
    // minutes while the idle time remaining is in seconds.
    EXPECT_FLOAT_EQ(h.real("IFACE_OUT_START.RESET_TIME_REMAINING.A_NAME"), 1.5f);
    const TimerValue rst = timer(h, "IFACE_OUT_START.RST_TMR_DISP.T_NAME");
    EXPECT_EQ(rst.seconds, 90);
    EXPECT_EQ(rst.microseconds, 0);
    EXPECT_EQ(h.real("IFACE_TAJ.CAN_STROKE_RATE.A_NAME"), 5.0f);
}

TEST(StartTiming, IdleDisplaysFollowTheStepPulsesAndHide) {
    LogicHarness h;
    const char* hide_any[] = {"SPDC.MV_REF.OR", "SPDC.A07_STEP.SFC_STEP", "SPDC.A08_STEP.SFC_STEP",
                              "SPDC.Z00_STEP.SFC_STEP", "SPDC.Z01_STEP.SFC_STEP", "SPDC.A00ASTEP.SFC_STEP"};
    for (const char* n : hide_any) h.hold(n, 0);
    h.hold("SPDC.A03_STEP.SFC_STEP", 0);
    h.hold("SPDC.A05_STEP.SFC_STEP", 0);
    for (const char* p : {"RATE_TIME.A02_STEP_OR.OR", "RATE_TIME.A04_STEP_OR.OR", "RATE_TIME.A06_STEP_OR.OR"})
        h.hold(p, 0);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("IFACE_OUT_START.DISPLAY_IDLE1_TMR.B_NAME"), 0);
    h.hold("RATE_TIME.A02_STEP_OR.OR", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("IFACE_OUT_START.DISPLAY_IDLE1_TMR.B_NAME"), 1);
    EXPECT_EQ(h.boolean("IFACE_OUT_START.DISPLAY_IDLE2_TMR.B_NAME"), 0);
    h.run_passes(R80, 5);   // the pulse is over; the display holds
    EXPECT_EQ(h.boolean("RATE_TIME.A02_STEP_ONE_SHOT.ONE_SHOT"), 0);
    EXPECT_EQ(h.boolean("IFACE_OUT_START.DISPLAY_IDLE1_TMR.B_NAME"), 1);
    h.hold("SPDC.A03_STEP.SFC_STEP", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("IFACE_OUT_START.DISPLAY_IDLE1_TMR.B_NAME"), 0);
    h.hold("SPDC.A03_STEP.SFC_STEP", 0);
    // Each hide condition ends the idle-3 display.
    for (const char* n : hide_any) {
        SCOPED_TRACE(n);
        h.hold("RATE_TIME.A06_STEP_OR.OR", 0);
        h.run_passes(R80, 2);   // the pulse re-arms after a pass without it
        h.hold("RATE_TIME.A06_STEP_OR.OR", 1);
        h.run_passes(R80, 1);
        EXPECT_EQ(h.boolean("IFACE_OUT_START.DISPLAY_IDLE3_TMR.B_NAME"), 1);
        // The step input is still held at 1 at this point, yet the display goes off in the next
        // pass: a hide condition does not wait for the step to end.
        h.hold(n, 1);
        h.run_passes(R80, 1);
        EXPECT_EQ(h.boolean("IFACE_OUT_START.DISPLAY_IDLE3_TMR.B_NAME"), 0);
        // The condition is taken back before the next round, so each round tests a single cause.
        h.hold(n, 0);
    }
}

TEST(StartTiming, ReadyToStartAndControlledStopTags) {
    LogicHarness h;
    struct Case {
        int inhibit, no_start, ready;
    };
    // The second value feeds the inverted no-start word, so 1 there permits a start. Ready needs
    // that permission together with no inhibit, which only the first case has.
    for (const Case& c : {Case{0, 1, 1}, Case{1, 1, 0}, Case{0, 0, 0}}) {
        h.hold("IFACE_OUT_START.STRT_INH.B_NAME", c.inhibit);
        h.hold("START.NO_START.NOT", c.no_start);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("IFACE_OUT_START.READY_TO_START.AND"), c.ready) << c.inhibit << c.no_start;
    }
    // The controlled-stop tags follow the stop sequence.
    h.hold("CNTRL_STOP.NSD_ENABLED.AND", 1);
    h.hold("CNTRL_STOP.CSD_SEQ.AND", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("IFACE_OUT_START.CSD_ENABLED.B_NAME"), 1);
    EXPECT_EQ(h.boolean("IFACE_OUT_START.CSD_SEQ_ENABLED.B_NAME"), 1);
}

// ---- speed-control transfer and probe checks ----

// The 0.06 s pulse, timed as the timers are (0.01 s added in single precision, compared before
// the add), stays on for 7 passes: six additions of 0.01 stay just below 0.06.
TEST(SpeedTransfer, PulseLastsItsTimeAfterASpeedModeRequest) {
    LogicHarness h;
    h.hold("SPD_CTRL.XFER_OS_AND.AND", 0);
    h.hold("RATIO_MODE_REQ.SPD_MODE_REQ.AND", 0);
    h.run_passes(R10, 3);
    EXPECT_EQ(h.boolean("SPD_CTRL.XFER.OR"), 0);
    h.hold("RATIO_MODE_REQ.SPD_MODE_REQ.AND", 1);
    int on = 0;
    // Twelve passes outlast the pulse, so the output has dropped by itself before the second
    // source is raised and the later rise can come only from that source.
    for (int k = 0; k < 12; ++k) {
        h.run_passes(R10, 1);
        on += h.boolean("SPD_CTRL.XFER.OR");
    }
    EXPECT_EQ(on, 7);
    h.hold("SPD_CTRL.XFER_OS_AND.AND", 1);   // the delayed transfer flag, one pass later
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("SPD_CTRL.XFER.OR"), 0);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("SPD_CTRL.XFER.OR"), 1);
}

TEST(SpeedTransfer, AnotherControllerAtMaximumDisablesSpeedControlAfterHalfASecond) {
    LogicHarness h;
    h.hold("SPD_CTRL.NEAR_MAXGV.A_COMPARE", 1);
    h.hold("IFACE_OUT_AUX.AUX_EN_N_FLD.B_NAME", 0);
    h.hold("MAN_ENBL.ENABLED.LATCH_R", 0);
    // These 0.6 s are longer than the half-second delay, which shows that being near the governor
    // maximum is not enough without another controller in action.
    h.run_passes(R10, 60);
    EXPECT_EQ(h.boolean("SPD_CTRL.OTHER_AT_MAX.AND"), 0);
    for (const char* other : {"IFACE_OUT_AUX.AUX_EN_N_FLD.B_NAME", "MAN_ENBL.ENABLED.LATCH_R"}) {
        SCOPED_TRACE(other);
        h.hold(other, 1);
        // After 45 passes, 0.45 s, the condition itself is already true but the delayed flag is
        // not. Ten more passes make 0.55 s and cross the 0.5 s limit.
        h.run_passes(R10, 45);
        EXPECT_EQ(h.boolean("SPD_CTRL.OTHER_AT_MAX.AND"), 1);
        EXPECT_EQ(h.boolean("IFACE_OUT_SPEED.SPD_CTRL_DISABLED.B_NAME"), 0);
        h.run_passes(R10, 10);
        EXPECT_EQ(h.boolean("IFACE_OUT_SPEED.SPD_CTRL_DISABLED.B_NAME"), 1);
        h.hold(other, 0);
        // The delay drops in one pass and starts again from zero, so the second controller in the
        // list has to last the full half second too.
        h.run_passes(R10, 1);
        EXPECT_EQ(h.boolean("SPD_CTRL.SPD_SW_DLY.DELAY"), 0);
    }
}

TEST(ProbeChecks, OpenWireStateLightsOneStatusOutputOnlyForOneToFour) {
    LogicHarness h;
    // One harness goes through all the states, so each step also shows that the output lit by the
    // state before goes out. States 0, 5 and -1 light none.
    for (int st : {0, 1, 2, 3, 4, 5, -1}) {
        h.hold("A1_A03_AIO.SS_02.OPENW_ST", st);
        h.run_passes(R80, 1);
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(h.boolean("CNFG_SPEED.AMPU2_STATUS.OUT_" + std::to_string(k)), st == k ? 1 : 0)
                << "state " << st << " output " << k;
    }
}

TEST(ProbeChecks, MonitorSelectionIsLimitedAndDisablesTheOpenWireCheck) {
    LogicHarness h;
    // This is the speed above which the open-wire check is disabled. Probe 1's highest reading is
    // far above 2.0, while probe 2's highest, 1.5, stays below it and leaves the check active.
    h.hold("CNFG_SPEED.OWT_SPDLO.A_NAME", 2.0);
    h.hold("A1_A03_AIO.SS_01.MONITOR", 500.0);
    h.hold("B1_A03_AIO.SS_01.MONITOR", 20000.0);
    h.hold("C1_A03_AIO.SS_01.MONITOR", 3.0);
    h.hold("A1_A03_AIO.SS_02.MONITOR", 1.0);
    h.hold("B1_A03_AIO.SS_02.MONITOR", 1.5);
    h.hold("C1_A03_AIO.SS_02.MONITOR", 0.5);
    h.run_passes(R80, 3);
    // The highest of the three readings is kernel B's 20000, hence SEL_2, and it is cut to the
    // upper limit of 10000, hence HI_LIM_I.
    EXPECT_EQ(h.real("CNFG_SPEED.SS1_MONITR.HSS_BUS"), 10000.0f);
    EXPECT_EQ(h.boolean("CNFG_SPEED.SS1_MONITR.SEL_2"), 1);
    EXPECT_EQ(h.boolean("CNFG_SPEED.SS1_MONITR.HI_LIM_I"), 1);
    EXPECT_EQ(h.boolean("CNFG_SPEED.OPNCHK1_DIS.A_COMPARE"), 1);
    EXPECT_EQ(h.boolean("CNFG_SPEED.AUTOOWF1_R.NOT"), 0);
    EXPECT_EQ(h.real("CNFG_SPEED.SS2_MONITR.HSS_BUS"), 1.5f);
    EXPECT_EQ(h.boolean("CNFG_SPEED.OPNCHK2_DIS.A_COMPARE"), 0);
}

// Each node's initialisation command raises its own output only.
TEST(NetworkSettings, EachNodeInitialisationCommandRaisesItsOwnOutput) {
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        // Each node gets a new harness because a command lasts a second; with a shared one, the
        // node before would still have its output on.
        LogicHarness h;
        h.run_passes(R80, 2);
        command(h, "CNFG_VTRX.INIT_NODES.IN_" + std::to_string(n));
        h.run_passes(R80, 1);
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(h.boolean("CNFG_VTRX.INIT_NODES.OUT_" + std::to_string(k)), k == n ? 1 : 0) << k;
    }
}

TEST(NetworkSettings, NodeInitialisationCommandLastsOneSecondThenClears) {
    LogicHarness h;
    h.run_passes(R80, 2);
    command(h, "CNFG_VTRX.INIT_NODES.IN_3");
    int on = 0;
    for (int k = 0; k < 16; ++k) {
        h.run_passes(R80, 1);
        on += h.boolean("CNFG_VTRX.INIT_NODES.OUT_3");
        EXPECT_EQ(h.boolean("CNFG_VTRX.INIT_NODES.OUT_2"), 0);
    }
    EXPECT_EQ(on, 13);   // 1 s of 80 ms passes
    EXPECT_EQ(h.boolean("CNFG_VTRX.INIT_NODES.IN_3"), 0);
    EXPECT_EQ(h.boolean("CNFG_VTRX.USE_DEG_F.B_NAME"), 1);
    h.set_bool("CNFG_VTRX.JV4_ENA.IN", true);
    h.hold("MPU.TURB_SPD.A_NAME", 1234.0);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("CNFG_VTRX.JV4_ENA.B_NAME"), 1);
    EXPECT_EQ(h.real("CNFG_VTRX.TURB_SPD.A_NAME"), 1234.0f);
}

TEST(SimulatorRanges, SpansAndMaximumSpeedSelection) {
    LogicHarness h;
    h.hold("CNFG_EXHAUST.MAX_SP.A_NAME", 300.0);
    h.hold("CNFG_EXHAUST.MIN_SP.A_NAME", 50.0);
    // The inlet maximum is set below its minimum on purpose: the range is the plain difference 80
    // - 100 = -20, neither limited to zero nor made positive.
    h.hold("CNFG_INLET.MAX_SP.A_NAME", 80.0);
    h.hold("CNFG_INLET.MIN_SP.A_NAME", 100.0);
    h.hold("CNFG_SETPT.OST_LIMIT.A_NAME", 5800.0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("EXTRACT_SIM.EXH_RANGE.SUBTRACT"), 250.0f);
    EXPECT_EQ(h.real("EXTRACT_SIM.INL_RANGE.SUBTRACT"), -20.0f);
    EXPECT_EQ(h.real("EXTRACT_SIM.MAX_SPD.A_SW"), 5800.0f);
    EXPECT_EQ(h.real("EXTRACT_SIM.ZERO_S_VAL.A_NAME"), 10.0f);
    // Until this switch is set, the maximum speed follows the overspeed-test limit of 5800;
    // afterwards it takes the stored 6100.
    h.set_bool("EXTRACT_SIM.MAX_SPD.CTRL", true);
    h.set_real("EXTRACT_SIM.MAX_SPD.NO", 6100.0f);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("EXTRACT_SIM.MAX_SPD.A_SW"), 6100.0f);
}

// ---- remote I/O bus-up steps ----

TEST(BusUp, KernelAGoOperationalPulseTwoSecondsAfterItsStepReachesTheNetworkCommand) {
    LogicHarness h;
    h.hold("KB_CAN1_NTW.NODE_OP_GO.B_SW", 0);
    h.hold("JV_CAN_BU.KA_GOTO_OP.SFC_STEP", 0);
    h.run_passes(R80, 3);
    h.hold("JV_CAN_BU.KA_GOTO_OP.SFC_STEP", 1);
    int first = -1, on = 0;
    // Eighty passes are 6.4 s, enough for the 2 s delay and the whole 2 s pulse, so the count
    // below is not cut short.
    for (int k = 1; k <= 80; ++k) {
        h.run_passes(R80, 1);
        const int pulse = h.boolean("JV_CAN_BU.KA_GO_OP.ONE_SHOT");
        if (pulse && first < 0) first = k;
        on += pulse;
        ASSERT_EQ(h.boolean("KA_CAN1_NTW.GO_OPER.OR"), pulse) << k;   // the same pass
    }
    // The first pulse may come in pass 25, 26 or 27, which is 2.0 to 2.16 s by this count.
    EXPECT_GE(first * 0.08, 2.0);
    EXPECT_LE(first * 0.08, 2.2);
    EXPECT_EQ(on, 25);   // 2 s of 80 ms passes, timed in single precision
}

TEST(BusUp, StartUpBootPairsTheKernelsUntilTheChartIsDone) {
    struct Case {
        int paired, boot_pair;
    };
    for (const Case& c : {Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.paired);
        LogicHarness h;
        h.hold("CAN_CNTRL.KAB_CAN1_PAIRED.B_NAME", c.paired);
        h.hold("JV_CAN_BU.INIT_DONE_OS.ONE_SHOT", 0);
        h.hold("JV_CAN_BU.KA_IN_CNTRL.SFC_STEP", 1);
        h.hold("JV_CAN_BU.KB_INIT.SFC_STEP", 0);
        h.run_passes(R80, 70);   // past the boot pulse and kernel A's 5 s in control
        EXPECT_EQ(h.boolean("JV_CAN_BU.KAB_BOOT_SEQ.ONE_SHOT"), 0);
        EXPECT_EQ(h.boolean("JV_CAN_BU.BOOT_KAB_PAIR.LATCH"), c.boot_pair);
        EXPECT_EQ(h.boolean("JV_CAN_BU.BOOT_DONE.NOT"), 1 - c.boot_pair);
        // This flag is 1 in both cases: 70 passes are 5.6 s, past the 5 s in control, and pairing
        // plays no part in it. The stand-by request and its latch need the pairing as well.
        EXPECT_EQ(h.boolean("JV_CAN_BU.KA_GOOD.DELAY"), 1);
        EXPECT_EQ(h.boolean("JV_CAN_BU.KA_GO_STDBY.AND"), c.boot_pair);
        EXPECT_EQ(h.boolean("JV_CAN_BU.KA_LAT.LATCH"), c.boot_pair);
        if (!c.paired) continue;
        // Kernel B's initialisation: 2 s into its step it pairs and its port reset ends kernel A's
        // stand-by request.
        h.hold("JV_CAN_BU.KB_INIT.SFC_STEP", 1);
        // 24 passes are 1.92 s, just short of the 2 s; the four that follow bring the step to 2.24
        // s.
        h.run_passes(R80, 24);
        EXPECT_EQ(h.boolean("JV_CAN_BU.KB_INIT_PAIR.AND"), 0);
        h.run_passes(R80, 4);
        EXPECT_EQ(h.boolean("JV_CAN_BU.KB_INIT_PAIR.AND"), 1);
        EXPECT_EQ(h.boolean("JV_CAN_BU.KB_CANRST.ONE_SHOT"), 1);
        // KA_GO_STDBY still sets the latch; it drops with the stand-by request gone.
        h.hold("JV_CAN_BU.KA_IN_CNTRL.SFC_STEP", 0);
        h.run_passes(R80, 1);
        EXPECT_EQ(h.boolean("JV_CAN_BU.KA_LAT.LATCH"), 0);
        // The chart's initialisation done ends the boot pairing.
        h.hold("JV_CAN_BU.INIT_DONE_OS.ONE_SHOT", 1);
        h.run_passes(R80, 2);
        EXPECT_EQ(h.boolean("JV_CAN_BU.BOOT_KAB_PAIR.LATCH"), 0);
        EXPECT_EQ(h.boolean("JV_CAN_BU.KB_INIT_PAIR.AND"), 0);
    }
}

TEST(BusUp, KernelFaultsFromTheChassisOrTheForcingSetting) {
    LogicHarness h;
    h.hold("CHASSIS.A_FAULT.B_NAME", 0);
    h.hold("CHASSIS.B_FAULT.B_NAME", 0);
    h.run_passes(R10, 2);
    EXPECT_EQ(h.boolean("JV_CAN_BU.KA_FAULT.OR"), 0);
    EXPECT_EQ(h.boolean("JV_CAN_BU.KB_FAULT.OR"), 0);
    h.hold("CHASSIS.B_FAULT.B_NAME", 1);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("JV_CAN_BU.KA_FAULT.OR"), 0);
    EXPECT_EQ(h.boolean("JV_CAN_BU.KB_FAULT.OR"), 1);
    // The chassis fault is withdrawn in the same pass in which kernel A is forced. Kernel B's flag
    // drops at once, so neither fault is latched and the forcing setting acts on its own kernel
    // only.
    h.hold("CHASSIS.B_FAULT.B_NAME", 0);
    h.set_bool("JV_CAN_BU.KA_FAULT.IN_3", true);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("JV_CAN_BU.KA_FAULT.OR"), 1);
    EXPECT_EQ(h.boolean("JV_CAN_BU.KB_FAULT.OR"), 0);
}

}  // namespace
