// Overspeed test requests and trip enable, speed monitor, probe override, speed-probe
// supervision and configuration checks, speed simulator and MFT latch, run through the real
// application's sheets. Values other sheets produce (or will produce) are held.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "runtime/blocks/tuning_events.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

// Group numbers passed to run_passes. The times used below fix two periods: 3000 R10 passes stand
// for 30 s, so 10 ms each, and 200 R160 passes stand for 32 s, so 160 ms each.
constexpr int R10 = 1, R80 = 4, R160 = 5;

// Passes of a pick-up delay of T seconds at period dt, single precision as the timer adds:
// the output rises on the first pass that finds the accumulated time at T or more.
int pickup_passes(float t_s, float dt) {
    // The count starts at 1 because the timer is compared before time is added. With T = 1.0 and
    // dt = 0.25 the sum reaches 1.0 after four additions and the result is 5; with T = 0 the
    // result is 1.
    float acc = 0.0f;
    int n = 1;
    // Repeats the additions instead of dividing T by dt. 0.01 has no exact single-precision value,
    // so thousands of additions drift and the pass that reaches 60 s need not be the one a
    // division predicts. Callers test the pass before and the pass itself, so an error of one
    // would fail them.
    while (acc < t_s) {
        acc += dt;
        ++n;
    }
    return n;
}

// ---- overspeed test: requests, external demand, trip enable ----

// Nothing disables an external test: no shutdown, chart B at B00, reference above maximum
// governor minus 1 rpm, breaker open, one valve.
void quiet_overspeed_inputs(LogicHarness& h) {
    // Call this before the case's own holds: a later hold of the same name replaces the value set
    // here, which is how the tests below switch on one cause at a time.
    h.hold("SHUTDOWNS.ANY_SD.B_NAME", 0);
    h.hold("SPDC.REM_ACT.NOT", 0);
    h.hold("OSPD.NOT_REDUCED.NOT", 1);
    // The pair leaves a margin of half an rpm: 3599.5 is above the 3599.0 limit, so the reference
    // check does not disable the test.
    h.hold("SPDC.SUB_1.SUBTRACT", 3599.0);           // maximum governor 3600 minus 1
    h.hold("IFACE_OUT_SPEED.SPD_REF.A_NAME", 3599.5);
    h.hold("IFACE_IN_SPEED.GEN_BRKR.B_NAME", 0);
    h.hold("SPDC.SH_OSPDOFF.ONE_SHOT", 0);
    h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", 0);
    h.hold("RMT_LOCAL.SEL_CONT.B_SW", 1);
}

// The contact sets the request latch even while contacts are deselected; the selection acts later,
// at AND_OK. Selecting contacts afterwards therefore lets the standing request through without a
// new contact closure.
TEST(OverspeedRequest, ContactNeedsContactsSelected) {
    LogicHarness h;
    quiet_overspeed_inputs(h);
    h.hold("RMT_LOCAL.SEL_CONT.B_SW", 0);
    h.hold("BI_MUX.OVSPD_CONT.B_NAME", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("OSPD.LATCH_DMD.LATCH_R"), 1);
    EXPECT_EQ(h.boolean("OSPD.AND_OK.AND"), 0);
    // Several R80 passes give the demand time to appear, so the 0 that follows is a blocked
    // request and not one still on its way.
    h.run_passes(R80, 4);
    EXPECT_EQ(h.boolean("OSPD.OSPD_DMD_EXT.B_ACTION"), 0);
    h.hold("RMT_LOCAL.SEL_CONT.B_SW", 1);
    // AND_OK is refreshed in R160 and the demand is checked after R80 passes, so the slow group
    // has to run first for the demand to see the new selection.
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("OSPD.AND_OK.AND"), 1);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("OSPD.OSPD_DMD_EXT.B_ACTION"), 1);
}

TEST(OverspeedRequest, ReleasingTheContactDisablesForOneSlowPass) {
    LogicHarness h;
    quiet_overspeed_inputs(h);
    h.hold("BI_MUX.OVSPD_CONT.B_NAME", 1);
    h.run_passes(R160, 3);
    h.run_passes(R80, 2);
    ASSERT_EQ(h.boolean("OSPD.OSPD_DMD_EXT.B_ACTION"), 1);
    h.hold("BI_MUX.OVSPD_CONT.B_NAME", 0);
    // Counting over six passes checks the width of the pulse without fixing the pass in which it
    // starts. A disable that stayed on would count more than 1.
    int ones = 0;
    for (int k = 0; k < 6; ++k) {
        h.run_passes(R160, 1);
        ones += h.boolean("OSPD.DISABLE_OST.OR");
    }
    EXPECT_EQ(ones, 1);
    EXPECT_EQ(h.boolean("OSPD.OSPD_DMD_EXT.B_ACTION"), 0);
    // The end of the test step pulses PLS_OFF, which also clears the request latch.
    EXPECT_EQ(h.boolean("OSPD.LATCH_DMD.LATCH_R"), 1);
    // Stands in for an active test step, so that its end can be produced below as a falling edge.
    h.hold("IFACE_OUT_SPEED.OSPD_TEST_EN.B_NAME", 1);
    h.run_passes(R160, 2);
    // Confirms that the active state has reached this block. Without it the release below would be
    // no falling edge and no pulse would follow.
    EXPECT_EQ(h.boolean("OSPD.NOT_ACTV.NOT"), 0);
    // Releasing the hold lets the sheets write the value again. No test step is active here, so it
    // drops to 0, and that drop fires PLS_OFF.
    h.unhold("IFACE_OUT_SPEED.OSPD_TEST_EN.B_NAME");
    int pulses = 0;
    for (int k = 0; k < 4; ++k) {
        h.run_passes(R160, 1);
        pulses += h.boolean("OSPD.PLS_OFF.B_ACTION");
    }
    EXPECT_EQ(pulses, 1);
    EXPECT_EQ(h.boolean("OSPD.LATCH_DMD.LATCH_R"), 0);
}

// Each disable cause clears a standing demand and keeps it from being set again.
TEST(OverspeedDemand, DisableCausesClearTheExternalDemand) {
    // The first row repeats the reference already held by quiet_overspeed_inputs and acts as the
    // control case. The second moves it by half an rpm, to exactly 3599.0, and the demand must go:
    // equality with the limit already disables.
    struct Case {
        const char* what;
        const char* name;
        double value;
        int expect_demand;
    } const cases[] = {
        {"reference at maximum governor minus 0.5 rpm", "IFACE_OUT_SPEED.SPD_REF.A_NAME", 3599.5, 1},
        {"reference at maximum governor minus 1 rpm", "IFACE_OUT_SPEED.SPD_REF.A_NAME", 3599.0, 0},
        {"reduced trip level in use: no reference check", "OSPD.NOT_REDUCED.NOT", 0, 1},
        {"shutdown", "SHUTDOWNS.ANY_SD.B_NAME", 1, 0},
        {"chart B away from B00", "SPDC.REM_ACT.NOT", 1, 0},
        {"generator breaker closed", "IFACE_IN_SPEED.GEN_BRKR.B_NAME", 1, 0},
        {"end-of-test pulse", "SPDC.SH_OSPDOFF.ONE_SHOT", 1, 0},
        {"interface disable", "IFACE_IN_SPEED.DISABLE_OST.B_NAME", 1, 0},
        {"on ratio with two valves", "IFACE_OUT_RATIO.ON_RATIO.B_NAME", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogicHarness h;
        quiet_overspeed_inputs(h);
        // Replaces the one-valve setting from quiet_overspeed_inputs, since the on-ratio case at
        // the end of the table needs two valves to count as a disable.
        h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", 1);
        h.hold("IFACE_OUT_RATIO.ANY_ADM_TURB.B_NAME", 1);   // the stored LP disable (false) applies
        // The enable stays held for the whole case, so a demand of 0 at the end means the disable
        // wins over a set input that is still present.
        h.hold("OSPD.ENABLE_EXT_OST_OS.ONE_SHOT", 1);
        h.run_passes(R160, 3);
        h.run_passes(R80, 2);
        // The demand has to stand before the cause is applied; otherwise a final 0 could come from
        // a demand that was never set.
        ASSERT_EQ(h.boolean("OSPD.OSPD_DMD_EXT.B_ACTION"), 1);
        h.hold(c.name, c.value);
        h.run_passes(R160, 2);
        h.run_passes(R80, 2);
        EXPECT_EQ(h.boolean("OSPD.OSPD_DMD_EXT.B_ACTION"), c.expect_demand);
    }
}

// The trip enable is the NAND of the test step and the external demand. Either one alone leaves
// the turbine's own trip active; only 1 and 1 give 0. The table covers all four combinations.
TEST(OverspeedDemand, OwnTripDisabledOnlyDuringAnExternalTest) {
    struct Case {
        int a09, demand, trip_en;
    } const cases[] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "A09 " << c.a09 << " demand " << c.demand);
        LogicHarness h;
        quiet_overspeed_inputs(h);
        h.hold("SPDC.A09_STEP.SFC_STEP", c.a09);
        h.hold("OSPD.ENABLE_EXT_OST_OS.ONE_SHOT", c.demand);
        h.run_passes(R160, 3);
        h.run_passes(R80, 2);
        EXPECT_EQ(h.boolean("IFACE_OUT_SPEED.OSPD_TEST_EN.B_NAME"), c.a09);
        EXPECT_EQ(h.boolean("OSPD.NAND_TEST.NAND"), c.trip_en);
        EXPECT_EQ(h.boolean("IFACE_OUT_SPEED.OSPD_TRIP_EN.B_NAME"), c.trip_en);
    }
}

TEST(OverspeedDemand, SpeedAtTripLevelTripsOnlyAfterTheExternalTest) {
    LogicHarness h;
    quiet_overspeed_inputs(h);
    // Setpoint and speed are equal on purpose: the level comparison counts 3900 against 3900 as
    // reached.
    h.hold("OSPD.OSPD_SP.A_SW", 3900.0);
    h.hold("MPU.TURB_SPD.A_NAME", 3900.0);
    h.hold("SPDC.A09_STEP.SFC_STEP", 1);
    h.hold("OSPD.ENABLE_EXT_OST_OS.ONE_SHOT", 1);
    h.run_passes(R160, 3);
    h.run_passes(R80, 2);
    h.run_passes(R10, 2);
    // The level is reached while the trip output stays 0, which places the blocking in the trip
    // enable and not in the comparison.
    EXPECT_EQ(h.boolean("OSPD.OSPD_LEVEL.A_COMPARE"), 1);
    EXPECT_EQ(h.boolean("OSPD.OSPD_TRIP.B_NAME"), 0);
    h.hold("SPDC.A09_STEP.SFC_STEP", 0);   // the test step ends
    // The R80 passes restore the trip enable first; the R10 passes then evaluate the trip with it.
    // Speed is still at the trip level, so the trip follows without any change of speed.
    h.run_passes(R80, 2);
    h.run_passes(R10, 2);
    EXPECT_EQ(h.boolean("OSPD.OSPD_TRIP.B_NAME"), 1);
}

// ---- speed monitor and minimum entry speed ----

TEST(SpeedMonitor, ConstantSpeedSettlesWithoutAcceleration) {
    LogicHarness h;
    h.hold("MPU.TURB_SPD.A_NAME", 1000.0);
    // That is 40 time constants, which leaves a remainder far below the 0.01 tolerance.
    h.run_passes(R160, 200);   // 32 s against a 0.8 s lag
    EXPECT_NEAR(h.real("MPU.SPEED.MULTIPLY"), 1000.0f, 0.01f);
    EXPECT_NEAR(h.real("MPU.SPD_DRV.MULTIPLY"), 0.0f, 0.01f);
    EXPECT_EQ(h.real("MPU.SPD_DLY.A_NAME"), 2000.0f);
    EXPECT_EQ(h.integer("MPU.TWOGOODEQN.I_NAME"), 2);
}

// Minimum governor, 3000, is the fallback at selector 0 and does not compete: with idle alone
// enabled the result is 1000 although 3000 is higher. Among the enabled inputs the highest wins,
// so idle 1000 and minimum load 3100 give 3100 with selector 2.
TEST(SpeedMonitor, MinimumEntrySpeedHighestSelectWins) {
    struct Case {
        int idle_min, min_load;
        float expect;
        int sel;
    } const cases[] = {{0, 0, 3000.0f, 0}, {1, 0, 1000.0f, 1}, {0, 1, 3100.0f, 2}, {1, 1, 3100.0f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "idle " << c.idle_min << " min load " << c.min_load);
        LogicHarness h;
        h.hold("CNFG_CHECK.OTHR_STRT.OR", c.idle_min);
        // IDLE_MIN is an AND. Holding these two speed comparisons at 1 leaves the idle_min column
        // to decide its output.
        h.hold("MPU.SPD_LT_MIN.A_COMPARE", 1);
        h.hold("MPU.SETPT_MIN.A_COMPARE", 1);
        h.hold("SPD_REF.USE_MIN_LD.AND", c.min_load);
        h.hold("IFACE_IN_SPEED.IDLE_1.A_NAME", 1000.0);
        h.hold("SPD_REF.MIN_LOAD.ADD", 3100.0);
        h.hold("CNFG_SETPT.MIN_GOV.A_NAME", 3000.0);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("MPU.IDLE_MIN.AND"), c.idle_min);
        EXPECT_EQ(h.real("MPU.MIN_ENTR.A_MUX_HSS"), c.expect);
        EXPECT_EQ(h.integer("MPU.MIN_ENTR.INT_SEL"), c.sel);
    }
}

// ---- probe override ----

TEST(ProbeOverride, OnUntilRunningAboveTheMinimumLevel) {
    LogicHarness h;
    h.hold("MPU_OVRD.OR_NOTSTRP.OR", 1);   // not started
    // With timing in use an expired time would switch the override off, as the timed cases of the
    // next test show. Here it must have no effect.
    h.hold("MPU_OVRD.STRT_DLY.DELAY", 1);  // the time has run out, but timing is not used
    h.hold("IFACE_IN_START.USE_MPU_OVRD_TIME.B_NAME", 0);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("MPU_OVRD.OVRD_MPU_1.B_SW"), 1);
    // Above the minimum level without a run command, or while not started: still on.
    h.hold("MPU_OVRD.OVRD_OFF_1.A_COMPARE", 1);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("MPU_OVRD.OVRD_MPU_1.B_SW"), 1);
    h.hold("IFACE_728KV.RUN_CMD.B_NAME", 1);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("MPU_OVRD.OVRD_MPU_1.B_SW"), 1);   // set wins while not started
    // Both off conditions, the level and the run command, are already present. Removing the set
    // input is therefore enough to let the override clear.
    h.hold("MPU_OVRD.OR_NOTSTRP.OR", 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("MPU_OVRD.OVRD_OFF_P.AND"), 1);
    EXPECT_EQ(h.boolean("MPU_OVRD.OVRD_MPU_1.B_SW"), 0);
}

// The override lasts while its time is running and ends when the time is up, whether it came from
// the timing option or from the contact.
TEST(ProbeOverride, TimingAndContact) {
    struct Case {
        const char* what;
        int use_time, contact, time_up, expect;
    } const cases[] = {
        {"timed, time running", 1, 0, 0, 1},
        {"timed, time up", 1, 0, 1, 0},
        {"contact, time up", 0, 1, 1, 0},
        {"contact, time running", 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogicHarness h;
        // In the contact cases the not-started input is removed, so that the contact is what keeps
        // the override on.
        h.hold("MPU_OVRD.OR_NOTSTRP.OR", c.contact ? 0 : 1);
        h.hold("IFACE_IN_START.USE_MPU_OVRD_TIME.B_NAME", c.use_time);
        h.hold("BI_MUX.OVRD_MPU_CONT.B_NAME", c.contact);
        h.hold("MPU_OVRD.STRT_DLY.DELAY", c.time_up);
        h.run_passes(R160, 3);
        EXPECT_EQ(h.boolean("MPU_OVRD.OVRD_MPU_1.B_SW"), c.expect);
    }
}

// The delay block follows the request at once and drops out late. The pass with the request
// present is checked separately, so the count of 2 covers only passes after the request has gone.
TEST(ProbeOverride, ControlledStopRequestHoldsTwoPasses) {
    LogicHarness h;
    h.hold("IFACE_728KV.CSTOPOVRD1.AND", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("MPU_OVRD.DLY_CTRL1.DELAY"), 1);
    h.hold("IFACE_728KV.CSTOPOVRD1.AND", 0);
    int ones = 0;
    for (int k = 0; k < 5; ++k) {
        h.run_passes(R160, 1);
        ones += h.boolean("MPU_OVRD.DLY_CTRL1.DELAY");
    }
    EXPECT_EQ(ones, 2);
}

// Each enable is an AND. Trip 1 gets its configuration by a hold, trip 2 through its stored input,
// and trip 3 keeps the stored default, so its contact alone yields 0.
TEST(RedundantTrips, EnablesNeedContactConfigurationAndStoredEnable) {
    LogicHarness h;
    h.hold("BI_MUX.RED_ESTOP_1_USED.B_NAME", 1);
    h.hold("SD_MASTR.RED_TRIP1USED.B_NAME", 1);
    h.hold("BI_MUX.RED_EXTP_2_USED.B_NAME", 1);
    h.hold("BI_MUX.RED_EXTP_3_USED.B_NAME", 1);
    h.set_bool("SD_MASTR.RED_TRIP2USED.IN", true);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("SD_MASTR.ENA_REDUND.AND"), 1);
    EXPECT_EQ(h.boolean("SD_MASTR.ENA_REDUND_EXTP2.AND"), 1);
    EXPECT_EQ(h.boolean("SD_MASTR.ENA_REDUND_EXTP3.AND"), 0);   // trip 3 not in use (stored false)
    // Clearing the stored third input removes the enable within one pass although contact and
    // configuration are still held at 1.
    h.set_bool("SD_MASTR.ENA_REDUND.IN_3", false);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("SD_MASTR.ENA_REDUND.AND"), 0);
}

// The voting selector must follow the override in a single pass, from 1 without it to 2 with it.
TEST(SpeedVotes, TwoGoodMustAgreeWhileOverridden) {
    LogicHarness h;
    h.hold("SPDSIG1.OVRD_ON.B_NAME", 0);   // past the power-up probe override
    h.run_passes(R80, 2);
    EXPECT_EQ(h.integer("SPDSIG1.ALLGOODEQN.I_SW"), 1);
    h.hold("SPDSIG1.OVRD_ON.B_NAME", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.integer("SPDSIG1.ALLGOODEQN.I_SW"), 2);
}

// ---- zero motion ----

void probe1_at_minimum(LogicHarness& h, int tooth) {
    // Tooth 1 puts a tooth in front of the stopped probe, 0 a valley. Each call replaces the
    // earlier holds, so a test can move the wheel between passes.
    h.hold("A1_A03_AIO.SS_01.MIN_SPEED", 1);
    h.hold("A1_A03_AIO.SS_01.TOOTH_DET", tooth);
}

// Kernel A's module healthy and probe 1 running above its minimum speed for one pass: the
// start-up passes (no module in the image: faulty, no tooth) leave nothing behind.
LogicHarness& probe1_running(LogicHarness& h) {
    // The fault stays held at 0 for the rest of the test, so kernel A's module keeps counting as
    // healthy after this function returns.
    h.hold("A1_A03_AIO.FLT.IO_FLT", 0);
    h.hold("A1_A03_AIO.SS_01.MIN_SPEED", 0);
    h.run_passes(R10, 1);
    return h;
}

// The tooth timer runs only once T1_SLOW is latched, and a valley seen at minimum speed sets that
// latch. A tooth present since power-up therefore gives no zero-motion signal, however long it
// stays.
TEST(ZeroMotion, ToothFromPowerUpNeverCountsButAfterAValleyDoes) {
    const int passes = pickup_passes(60.0f, 0.01f);
    LogicHarness h;
    probe1_running(h);
    EXPECT_EQ(h.boolean("CNFG_SPEED.T1_SLOW.LATCH_R"), 0);
    probe1_at_minimum(h, 1);
    // Runs past the full 60 s by 100 passes, so a timer that was wrongly counting would have
    // tripped by now.
    h.run_passes(R10, passes + 100);
    EXPECT_EQ(h.boolean("CNFG_SPEED.T1_SLOW.LATCH_R"), 0);
    EXPECT_EQ(h.boolean("CNFG_SPEED.NO_MOVE1.OR"), 0);
    probe1_at_minimum(h, 0);   // one valley
    // One pass in the valley is enough to set the latch; from the next tooth on, the tooth timer
    // counts from zero.
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("CNFG_SPEED.T1_SLOW.LATCH_R"), 1);
    probe1_at_minimum(h, 1);
    // Stops one pass short of the expected pick-up, then runs that one pass, which pins the delay
    // to the exact pass.
    h.run_passes(R10, passes - 1);
    EXPECT_EQ(h.boolean("CNFG_SPEED.NO_MOVE1.OR"), 0);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("CNFG_SPEED.TOOTH1_ON.DELAY"), 1);
    EXPECT_EQ(h.boolean("CNFG_SPEED.NO_MOVE1.OR"), 1);
    // Speed above minimum clears the latch and both timers at once.
    h.hold("A1_A03_AIO.SS_01.MIN_SPEED", 0);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("CNFG_SPEED.T1_SLOW.LATCH_R"), 0);
    EXPECT_EQ(h.boolean("CNFG_SPEED.NO_MOVE1.OR"), 0);
}

// The valley timer needs no latch beforehand: it starts with the first pass at minimum speed in a
// valley and picks up on the same pass count as the tooth timer.
TEST(ZeroMotion, ValleyHeldSixtySeconds) {
    const int passes = pickup_passes(60.0f, 0.01f);
    LogicHarness h;
    probe1_running(h);
    probe1_at_minimum(h, 0);
    h.run_passes(R10, passes - 1);
    EXPECT_EQ(h.boolean("CNFG_SPEED.NO_MOVE1.OR"), 0);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("CNFG_SPEED.TOOTH1_OFF.DELAY"), 1);
    EXPECT_EQ(h.boolean("CNFG_SPEED.NO_MOVE1.OR"), 1);
}

TEST(ZeroMotion, KernelAModuleFaultSwitchesToKernelB) {
    LogicHarness h;
    h.hold("A1_A03_AIO.FLT.IO_FLT", 0);
    h.hold("A1_A03_AIO.SS_02.MIN_SPEED", 0);
    h.hold("B1_A03_AIO.SS_02.MIN_SPEED", 1);
    // The two kernels report opposite values for both signals, so each selected signal must change
    // when the source switches and a partial switch would show.
    h.hold("A1_A03_AIO.SS_02.TOOTH_DET", 1);
    h.hold("B1_A03_AIO.SS_02.TOOTH_DET", 0);
    h.run_passes(R10, 2);
    EXPECT_EQ(h.boolean("CNFG_SPEED.SPD2_MINSPD.B_SW"), 0);
    EXPECT_EQ(h.boolean("CNFG_SPEED.SPD2_TOOTH.B_SW"), 1);
    h.hold("A1_A03_AIO.FLT.IO_FLT", 1);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("CNFG_SPEED.SPD2_MINSPD.B_SW"), 1);
    EXPECT_EQ(h.boolean("CNFG_SPEED.SPD2_TOOTH.B_SW"), 0);
    EXPECT_EQ(h.boolean("CNFG_SPEED.NO_T2_CHK.AND"), 1);
}

// Checks stored defaults, so nothing is held. The rated multiplier comes to 1.28 * 3600 = 4608,
// compared with a tolerance of a few units in the last place because the product is rounded.
TEST(ProbeTypes, DefaultsAndTags) {
    LogicHarness h;
    h.run_passes(R10, 2);
    EXPECT_EQ(h.boolean("CNFG_SPEED.SPD1_MPU.B_NAME"), 1);
    EXPECT_EQ(h.boolean("CNFG_SPEED.SPD2_MPU.B_NAME"), 0);
    EXPECT_EQ(h.text("CNFG_SPEED.SPD3_TAG.S_NAME"), "SPD03");
    EXPECT_FLOAT_EQ(h.real("CNFG_SPEED.RATED_MULT1.MULTIPLY"), 1.28f * 3600.0f);
}

// ---- open-wire supervision ----

TEST(OpenWire, ProbeThreeIsAPickupThroughProbeTwo) {
    // Probe 3 counts as a pickup when it is one itself, or when probe 2 is the same as probe 1 and
    // probe 1 is a pickup. In the second row probe 1 is a pickup but probe 2 is not tied to it, so
    // the result is 0.
    struct Case {
        int sameas1, mpu1, mpu3, expect;
    } const cases[] = {{1, 1, 0, 1}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sameas1 << c.mpu1 << c.mpu3);
        LogicHarness h;
        h.hold("CNFG_SPEED.SPD2_SAMEAS1.B_NAME", c.sameas1);
        h.hold("CNFG_SPEED.SPD1_MPU.B_NAME", c.mpu1);
        h.hold("CNFG_SPEED.SPD3_MPU.B_NAME", c.mpu3);
        h.run_passes(R80, 2);
        EXPECT_EQ(h.boolean("CNFG_SPEED.SPD3_IS_MPU.OR"), c.expect);
    }
}

// Two durations are separated here: the display output lasts 13 passes and the command input then
// returns to 0, while the request behind them stays stored until the test status arrives.
TEST(OpenWire, OperatorCommandShowsThirteenPassesAndRequestsUntilTheTestEnds) {
    LogicHarness h;
    h.run_passes(R80, 2);
    h.set_bool("CNFG_SPEED.OPENWIRE1.IN_1", true);
    // The write comes first and the tuning event second, for the address just written, as when an
    // operator changes the value.
    special_case_tune(h.address("CNFG_SPEED.OPENWIRE1.IN_1"), 0);
    int shown = 0;
    for (int k = 0; k < 20; ++k) {
        h.run_passes(R80, 1);
        shown += h.boolean("CNFG_SPEED.OPENWIRE1.OUT_1");
        // The request must be present in the very first pass; it does not wait for the display to
        // end.
        if (k == 0) {
            EXPECT_EQ(h.boolean("CNFG_SPEED.OPEN_CHK1.B_ACTION"), 1);
        }
    }
    EXPECT_EQ(shown, 13);
    EXPECT_EQ(h.boolean("CNFG_SPEED.OPENWIRE1.IN_1"), 0);
    EXPECT_EQ(h.boolean("CNFG_SPEED.OPEN_CHK1.B_ACTION"), 1);   // stored until a reset input
    h.hold("B1_A03_AIO.SS_01.OPENW_ST", 3);                      // kernel B: test finished
    // Status 3 from a single kernel is decoded to OUT_3, which resets the stored request.
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("CNFG_SPEED.BMPU1_STATUS.OUT_3"), 1);
    EXPECT_EQ(h.boolean("CNFG_SPEED.OPEN_CHK1.B_ACTION"), 0);
}

// The request input stays true through all passes, so a 0 shows that reset has priority and not
// merely that it came last.
TEST(OpenWire, ResetInputsWinOverTheRequest) {
    struct Case {
        const char* what;
        const char* name;
    } const cases[] = {
        {"proximity probe", "CNFG_SPEED.SPD1_PROX.B_NAME"},
        {"speed at or above the test limit", "CNFG_SPEED.OPNCHK1_DIS.A_COMPARE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogicHarness h;
        h.hold(c.name, 1);
        h.set_bool("CNFG_SPEED.OPEN_CHK1.IN_3", true);
        h.run_passes(R80, 3);
        EXPECT_EQ(h.boolean("CNFG_SPEED.OPEN_CHK1.B_ACTION"), 0);
    }
}

// Both runs get the same start transition with the probe below the limit. Only the stored
// configuration differs, so permission and request must both equal at_start.
TEST(OpenWire, AutomaticTestOnlyWhenConfigured) {
    for (int at_start : {0, 1}) {
        SCOPED_TRACE(at_start);
        LogicHarness h;
        h.set_bool("CNFG_SPEED.OWT_AT_START.IN", at_start != 0);
        h.hold("CNFG_SPEED.AUTOOWF1_R.NOT", 1);   // probe 1 below the test limit
        h.run_passes(R160, 2);
        h.hold("SPDC.A00_STEP.TRAN_2", 1);       // the chart's start transition
        h.run_passes(R80, 1);
        EXPECT_EQ(h.boolean("CNFG_SPEED.OWT1_PERM.AND"), at_start);
        EXPECT_EQ(h.boolean("CNFG_SPEED.OPEN_CHK1.B_ACTION"), at_start);
    }
}

// A flag from any one kernel is enough to fault its probe. The trip needs every probe in use to be
// faulted: probes 1 and 2 trip when probe 3 is unused, but not when it is used and still good.
TEST(OpenWire, FaultsAndTripCondition) {
    struct Case {
        const char* what;
        int used3;
        const char* faults[3];
        int flt1, flt2, flt3, trip;
    } const cases[] = {
        {"kernel C alone flags probe 1", 0, {"C1_A03_AIO.SS_01.OPENW_FLT", nullptr, nullptr}, 1, 0, 0, 0},
        {"probes 1 and 2", 0, {"A1_A03_AIO.SS_01.OPENW_FLT", "B1_A03_AIO.SS_02.OPENW_FLT", nullptr}, 1, 1, 0, 1},
        {"probes 1 and 2, probe 3 used", 1,
         {"A1_A03_AIO.SS_01.OPENW_FLT", "B1_A03_AIO.SS_02.OPENW_FLT", nullptr}, 1, 1, 0, 0},
        {"probes 1, 2 and 3, probe 3 used", 1,
         {"A1_A03_AIO.SS_01.OPENW_FLT", "B1_A03_AIO.SS_02.OPENW_FLT", "C1_A03_AIO.SS_03.OPENW_FLT"}, 1, 1, 1, 1},
        {"probe 3 alone", 1, {"A1_A03_AIO.SS_03.OPENW_FLT", nullptr, nullptr}, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogicHarness h;
        h.hold("CNFG_SPEED.SPD3_USED.B_NAME", c.used3);
        for (const char* f : c.faults) {
            // Unused places in the fault list are null and must be skipped, since hold needs a
            // name.
            if (f != nullptr) h.hold(f, 1);
        }
        h.run_passes(R80, 2);
        EXPECT_EQ(h.boolean("CNFG_SPEED.SPD1_OWTFLT.B_NAME"), c.flt1);
        EXPECT_EQ(h.boolean("CNFG_SPEED.SPD2_OWTFLT.B_NAME"), c.flt2);
        EXPECT_EQ(h.boolean("CNFG_SPEED.SPD3_OWTFLT.B_NAME"), c.flt3);
        EXPECT_EQ(h.boolean("CNFG_SPEED.OWT3_TRIP.B_SW"), c.trip);
    }
}

// The highest of 1.0, 2.0 and 1.5 is 2.0, which equals the limit and already blocks the test. The
// automatic-test condition is the inverse and reads 0.
TEST(ProbeSixThreeMonitor, HighestKernelSpeedAgainstTheTestLimit) {
    LogicHarness h;
    h.hold("A1_A03_AIO.SS_03.MONITOR", 1.0);
    h.hold("B1_A03_AIO.SS_03.MONITOR", 2.0);
    h.hold("C1_A03_AIO.SS_03.MONITOR", 1.5);
    h.run_passes(R160, 2);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.real("CNFG_SPEED.SS3_MONITR.HSS_BUS"), 2.0f);
    EXPECT_EQ(h.boolean("CNFG_SPEED.OPNCHK3_DIS.A_COMPARE"), 1);   // at the default limit 2
    EXPECT_EQ(h.boolean("CNFG_SPEED.AUTOOWF3_R.NOT"), 0);
    // Kernel B is still the highest at 1.9, so the selected speed falls just under 2 and the block
    // is lifted.
    h.hold("B1_A03_AIO.SS_03.MONITOR", 1.9);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("CNFG_SPEED.OPNCHK3_DIS.A_COMPARE"), 0);
}

// ---- configuration checks ----

TEST(ConfigChecks, BoundariesAreErrors) {
    // Equality is treated differently by check: 35000 Hz and a failed level equal to the range
    // minimum are errors, while a rated speed equal to either governor limit is accepted.
    struct Case {
        const char* what;
        const char* name;
        double value;
        const char* check;
        int expect;
    } const cases[] = {
        {"35000 Hz at maximum speed", "CNFG_SPEED.SPD1_MAXSPD.IN", 35000.0, "MPU.SPD1_GT_MAX.A_COMPARE", 1},
        {"34999 Hz", "CNFG_SPEED.SPD1_MAXSPD.IN", 34999.0, "MPU.SPD1_GT_MAX.A_COMPARE", 0},
        {"failed level equal to the range minimum", "CNFG_SPEED.SPD1_LOW_SP.IN", 100.0, "MPU.SP1_MN_CHK.A_COMPARE",
         1},
        {"failed level above the range minimum", "CNFG_SPEED.SPD1_LOW_SP.IN", 100.5, "MPU.SP1_MN_CHK.A_COMPARE", 0},
        {"rated equal to minimum governor", "CNFG_SETPT.RATED.A_NAME", 3000.0,
         "CNFG_CHECK_SPEED.GEN_RTD_MN_AND.AND", 0},
        {"rated below minimum governor", "CNFG_SETPT.RATED.A_NAME", 2999.0, "CNFG_CHECK_SPEED.RTD_MIN_ER.OR", 1},
        {"rated above maximum governor", "CNFG_SETPT.RATED.A_NAME", 3700.5, "CNFG_CHECK_SPEED.RTD_MAX_ER.OR", 1},
        {"rated at maximum governor", "CNFG_SETPT.RATED.A_NAME", 3700.0, "CNFG_CHECK_SPEED.RTD_MAX_ER.OR", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogicHarness h;
        // The failed-level rows have their boundary at 100 Hz, which is 2 % of a 5000 Hz maximum
        // speed.
        h.set_real("MPU.BUFFER.IN", 1.0f);   // range minimum = 2 % of the maximum speed
        h.hold("CNFG_SETPT.MIN_GOV.A_NAME", 3000.0);
        h.hold("CNFG_SETPT.MAX_GOV.A_NAME", 3700.0);
        h.hold("CNFG_SETPT.RATED.A_NAME", 3600.0);
        // Names ending in .IN are stored inputs and are written once; the others are values held
        // against the sheets. This comes after the common holds so that a row's rated speed
        // replaces the 3600 above.
        if (std::string(c.name).ends_with(".IN"))
            h.set_real(c.name, static_cast<float>(c.value));
        else
            h.hold(c.name, c.value);
        h.run_passes(R10, 2);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean(c.check), c.expect);
    }
}

// Again equality is the error: a trip level of 4200 against a limit of 4200, and 8 cold start
// hours against 8 hot start hours. The hours block reports both its comparison and its equality
// output.
TEST(ConfigChecks, TripLevelHoursAndRemoteSetpoints) {
    LogicHarness h;
    h.hold("CNFG_SETPT.CONFIG_A.LIST_2", 4200.0);
    h.hold("CNFG_SETPT.OST_LIMIT.A_NAME", 4200.0);
    h.hold("CNFG_START.CONFIG_A.LIST_3", 8.0);   // cold start hours
    h.hold("CNFG_START.CONFIG_A.LIST_4", 8.0);   // hot start hours
    h.hold("CNFG_SETPT.USE_RMT_KW_SP.B_NAME", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("CNFG_SETPT.OSPD_TRIP.A_NAME"), 4200.0f);
    EXPECT_EQ(h.boolean("CNFG_CHECK_SPEED.OS_OSTSP_ER.A_COMPARE"), 1);
    EXPECT_EQ(h.boolean("CNFG_CHECK_HC.HOURS.A_COMPARE"), 1);
    EXPECT_EQ(h.boolean("CNFG_CHECK_HC.HOURS.A_EQUAL"), 1);
    EXPECT_EQ(h.boolean("CNFG_CHECK_RMT.RMT_KW_CNFG_ERR.B_SW"), 1);
    // Assigning an analog input to the remote kW setpoint clears its error. Using the speed
    // setpoint as well then raises the separate check for both at once.
    h.hold("AI_MUX.RMT_KW_USED.B_NAME", 1);
    h.hold("CNFG_SETPT.USE_RMT_SPD_SP.B_NAME", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("CNFG_CHECK_RMT.RMT_KW_CNFG_ERR.B_SW"), 0);
    EXPECT_EQ(h.boolean("CNFG_CHECK_RMT.RMT_SPD_AND_KW.AND"), 1);
}

// ---- speed simulator ----

void sim_defaults(LogicHarness& h, double demand) {
    // These values fix the top of the simulated curve: a demand of 120 ends at 4000, the limit
    // held here.
    h.hold("CNFG_SETPT.OST_LIMIT.A_NAME", 4000.0);
    h.hold("CNFG_SETPT.OSPD_TRIP.A_NAME", 3900.0);
    h.hold("IFACE_OUT_VLV.HP_DMD.A_NAME", demand);
    h.hold("SPEED_SIM.ENA__SIM.B_NAME", 1);
}

TEST(SpeedSim, DefaultCurve) {
    struct Case {
        double demand;
        float speed;
    } const cases[] = {{50.0, 3375.0f}, {120.0, 4000.0f}, {2.0, 0.0f}, {12.5, 1500.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.demand);
        LogicHarness h;
        sim_defaults(h, c.demand);
        h.run_passes(R160, 2);
        // About 23 time constants of the slower lag, so the lagged demand is well inside the 1e-3
        // tolerance even from a start at 0.
        h.run_passes(R10, 3000);   // 30 s against lags of 1 and 1.3 s
        EXPECT_NEAR(h.real("SPEED_SIM.LAG_2ND.LAG_2"), c.demand, 1e-3);
        EXPECT_NEAR(h.real("SPEED_SIM.CURVES_2.CURVES_2"), c.speed, 0.05f);
        EXPECT_NEAR(h.real("SPEED_SIM.ENA_SIMSPD.A_SW"), c.speed, 0.05f);
        EXPECT_EQ(h.boolean("SPEED_SIM.CURVES_2.LIMIT_ALM"), 0);
    }
}

// The demand of 100 lies right at the altered breakpoint. Two equal breakpoints would put a zero
// in the slope's divisor, so besides the alarm and the index 7 the curve output must stay finite.
TEST(SpeedSim, BreakpointsNotIncreasingAreForcedApart) {
    LogicHarness h;
    sim_defaults(h, 100.0);
    h.set_real("SPEED_SIM.CURVES_2.X_7", 100.0f);
    h.run_passes(R160, 2);
    h.run_passes(R10, 2);
    EXPECT_EQ(h.boolean("SPEED_SIM.CURVES_2.LIMIT_ALM"), 1);
    EXPECT_EQ(h.integer("SPEED_SIM.CURVES_2.FIRST_X_A"), 7);
    EXPECT_TRUE(std::isfinite(h.real("SPEED_SIM.CURVES_2.CURVES_2")));
}

// Results are compared exactly although the lags have not fully settled after 2 s: the extraction
// speed of 1234 is passed on unchanged, and the other two cases select a plain 0.
TEST(SpeedSim, SourceSelection) {
    struct Case {
        const char* what;
        int two_valves, calmode, enabled;
        float expect;
    } const cases[] = {
        {"two valves: the extraction simulator", 1, 0, 1, 1234.0f},
        {"calibration mode", 0, 1, 1, 0.0f},
        {"simulator off", 0, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogicHarness h;
        sim_defaults(h, 50.0);
        h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", c.two_valves);
        h.hold("EXTRACT_SIM.SPEED_SIM.A_NAME", 1234.0);
        h.hold("CALMODE.CALMODE.B_NAME", c.calmode);
        // Replaces the enable of 1 that sim_defaults has just held, so this must follow that call.
        h.hold("SPEED_SIM.ENA__SIM.B_NAME", c.enabled);
        h.run_passes(R160, 2);
        h.run_passes(R10, 200);
        EXPECT_EQ(h.real("SPEED_SIM.ENA_SIMSPD.A_SW"), c.expect);
    }
}

// A lag feeds its output back into the next pass, so a NaN that got in would stay there. The
// demand has to become 0 before the first lag.
TEST(SpeedSim, NotANumberDemandCountsAsZero) {
    LogicHarness h;
    sim_defaults(h, std::numeric_limits<double>::quiet_NaN());
    h.run_passes(R10, 50);
    EXPECT_EQ(h.real("SPEED_SIM.LAG_2.LAG_2"), 0.0f);
    EXPECT_EQ(h.real("SPEED_SIM.CURVES_2.CURVES_2"), 0.0f);
}

// The actuator fault override is an AND: simulation mode alone leaves it 0, and the stored input
// must be set as well.
TEST(SpeedSim, ActuatorSimulationFlags) {
    LogicHarness h;
    h.hold("SPEED_SIM.ENA_SIM.B_ACTION", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("SPEED_SIM.SIM_MODE_ACTS.B_NAME"), 1);
    EXPECT_EQ(h.boolean("SPEED_SIM.OVRD_ACT_FLT.AND"), 0);
    h.set_bool("SPEED_SIM.OVRD_ACT_FLT.IN_1", true);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("SPEED_SIM.OVRD_ACT_FLT.AND"), 1);
}

// 25000 kW becomes 25 MW on a generator unit; otherwise the load falls back to 5. Selector 5 picks
// a flow multiplier of 100 and a power multiplier of 0.1.
TEST(SpeedSim, ModelSettings) {
    LogicHarness h;
    h.hold("CNFG_OPERATE.KW_MAX_LOAD.A_NAME", 25000.0);
    h.hold("SIM.GEN_UNIT.B_NAME", 1);
    h.set_int("SPEED_SIM.FLOW_MULT_SEL.IN", 5);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("SPEED_SIM.LOAD_MW.A_SW"), 25.0f);
    EXPECT_EQ(h.real("SPEED_SIM.MAX_FLOW_MULT.A_MUX_N_1"), 100.0f);
    EXPECT_EQ(h.real("SPEED_SIM.MAX_POWER_MULT.A_MUX_N_1"), 0.1f);
    EXPECT_EQ(h.real("SPEED_SIM.TT_CLOSE_RATE.A_NAME"), 50.0f);
    h.hold("SIM.GEN_UNIT.B_NAME", 0);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("SPEED_SIM.LOAD_MW.A_SW"), 5.0f);
}

// ---- MFT latch ----

TEST(MftLatch, FirstOutHeldUntilTheStoredReset) {
    LogicHarness h;
    h.run_passes(R10, 2);
    EXPECT_EQ(h.boolean("Z_TEST.MFT_FLTS.HORN"), 0);
    // Input 6 comes one pass before input 1, so the two get order numbers 1 and 2, and FIRST_ALM
    // keeps 6.
    h.hold("B1_A01.FLT_STAT.MFT_C_FLT", 1);   // input 6
    h.run_passes(R10, 1);
    h.hold("A1_A01.FLT_STAT.MFT_A_FLT", 1);   // input 1
    h.run_passes(R10, 1);
    h.unhold("B1_A01.FLT_STAT.MFT_C_FLT");
    // Input 6 is gone before the checks, so what they read is latched state. Input 1 stays held,
    // which the reset further down relies on.
    h.hold("B1_A01.FLT_STAT.MFT_C_FLT", 0);
    h.run_passes(R10, 3);
    EXPECT_EQ(h.integer("Z_TEST.MFT_FLTS.FIRST_ALM"), 6);
    EXPECT_EQ(h.integer("Z_TEST.MFT_FLTS.ALM_NO_6"), 1);
    EXPECT_EQ(h.integer("Z_TEST.MFT_FLTS.ALM_NO_1"), 2);
    EXPECT_EQ(h.boolean("Z_TEST.MFT_FLTS.HORN"), 1);
    EXPECT_EQ(h.boolean("Z_TEST.MFT_FLTS.SEL_6"), 1);
    // A reset with input 1 still there latches it again in the same pass.
    h.set_bool("Z_TEST.MFT_FLTS.RST", true);
    h.run_passes(R10, 1);
    // After the reset the numbering starts again: input 1 moves from second to first, and input 6,
    // no longer present, loses its SEL output.
    h.set_bool("Z_TEST.MFT_FLTS.RST", false);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.integer("Z_TEST.MFT_FLTS.FIRST_ALM"), 1);
    EXPECT_EQ(h.integer("Z_TEST.MFT_FLTS.ALM_NO_1"), 1);
    EXPECT_EQ(h.boolean("Z_TEST.MFT_FLTS.SEL_6"), 0);
}

TEST(MftLatch, ProbeOverrideDisplayCopy) {
    LogicHarness h;
    h.hold("MPU_OVRD.SPD_OVRD.OR", 1);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("S_MPU_OVRD.S3.B_NAME"), 1);
}

}  // namespace
