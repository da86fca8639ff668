// The turbine-control pieces computed in the CAN subsystem's 20 and 40 ms chunks, on the real
// application through the logic harness: inputs held by name, outputs read after the number of
// passes the rules give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "runtime/appif/appdata_tables.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

// The slot-5 module counts as in use while its first channel (analog input 13, user block
// _ub26) is enabled.
constexpr const char* kSlot5InUse = "_ub26.CH_ENABL.B_NAME";

// These are rate-group numbers for run_passes. A count on a slow group also advances the faster
// ones: four passes of kR160 give sixteen passes of the 40 ms chunk. Two passes of kR160 are the
// usual way here to let held inputs settle.
constexpr int kR20 = 2, kR40 = 3, kR80 = 4, kR160 = 5;

// ---- external trips and shutdown events (20 ms) ----

class Trips : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so a test starts with its own harness and
    // with the state SetUp leaves.
    LogicHarness h;

    // Every trip contact closed (healthy), no power-up override, the events cleared by a reset.
    void SetUp() override {
        // The event number is the trip number plus 54 for the trips used here: contact 4 drives
        // event 58, contact 7 event 61.
        for (int k = 2; k <= 15; ++k) h.hold("BI_MUX.EXT_TRIP_" + std::to_string(k) + ".B_NAME", 1);
        h.hold("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", 0);
        // The reset comes after the contacts are closed, because an event clears only once its
        // condition has gone. It is then taken back so that no reset stands when a test begins.
        h.hold("RESET.RESET.B_NAME", 1);
        h.run_passes(kR160, 2);
        h.hold("RESET.RESET.B_NAME", 0);
        h.run_passes(kR160, 2);
        // A fatal failure in SetUp makes gtest skip the test body, so no delay is counted from an
        // event that is already latched.
        ASSERT_EQ(h.boolean("SD_MASTR.EVENT60.B_ALARM"), 0);
    }
    // R20 passes until the event latches (limit: 200).
    int passes_to_latch(const std::string& ev) {
        // The pass runs before the event is read, so the result is the number of the pass that
        // latched it, counted from the call. An event latched beforehand gives 1, not 0.
        for (int n = 1; n <= 200; ++n) {
            h.run_passes(kR20, 1);
            if (h.boolean(ev) == 1) return n;
        }
        // 200 passes are 4 s, well beyond the 1.0 s delay of event 60. The -1 fails both an exact
        // comparison and a lower bound in the callers.
        return -1;
    }
};

// Exact arithmetic would need 50 steps of 0.02 for 1.0 s; the single-precision sum is still short
// there and needs one more. A change of the timer's type or order of addition would shift the
// count.
TEST_F(Trips, EventDelaysCountSinglePrecisionPasses) {
    // Trip 4 (event 58, no delay) and trip 6 (event 60, 1.0 s) open together.
    h.hold("BI_MUX.EXT_TRIP_4.B_NAME", 0);
    h.hold("BI_MUX.EXT_TRIP_6.B_NAME", 0);
    h.run_passes(kR20, 1);
    EXPECT_EQ(h.boolean("SD_MASTR.EVENT58.B_ALARM"), 1);
    // The trip switch shows the condition in its first pass, while the delayed event of the same
    // contact is still timing.
    EXPECT_EQ(h.boolean("SD_MASTR.EXT_TRIP_6.B_SW"), 1);
    EXPECT_EQ(h.boolean("SD_LOGIC.NOT_TRIP_6.NOT"), 1);
    // 51 additions of 0.02 reach 1.0: the event latches in the 52nd pass of its condition.
    EXPECT_EQ(passes_to_latch("SD_MASTR.EVENT60.B_ALARM"), 51);   // 1 pass already run
    EXPECT_EQ(h.boolean("SD_MASTR.EVENT60.LIGHT"), 1);
    EXPECT_EQ(h.boolean("SD_MASTR.EVENT60.HORN"), 1);
}

// The reset stays held through the whole test, so the contact's closing is the only change between
// the latched and the cleared reading.
TEST_F(Trips, ResetClearsOnlyOnceTheConditionHasGone) {
    h.hold("BI_MUX.EXT_TRIP_5.B_NAME", 0);
    h.run_passes(kR20, 1);
    ASSERT_EQ(h.boolean("SD_MASTR.EVENT59.B_ALARM"), 1);
    h.hold("RESET.RESET.B_NAME", 1);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.boolean("SD_MASTR.EVENT59.B_ALARM"), 1);   // still open: stays latched
    h.hold("BI_MUX.EXT_TRIP_5.B_NAME", 1);
    // One 20 ms pass is enough: the reset is already standing when the contact closes.
    h.run_passes(kR20, 1);
    EXPECT_EQ(h.boolean("SD_MASTR.EVENT59.B_ALARM"), 0);
    EXPECT_EQ(h.boolean("SD_MASTR.EVENT59.LIGHT"), 0);
}

TEST_F(Trips, PowerUpOverrideHoldsTheTimerAtZero) {
    h.hold("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", 1);
    // These passes let the override reach the 20 ms chunk before the contacts open. Otherwise the
    // undelayed event 61 could latch in the first pass.
    h.run_passes(kR20, 2);
    h.hold("BI_MUX.EXT_TRIP_6.B_NAME", 0);
    h.hold("BI_MUX.EXT_TRIP_7.B_NAME", 0);
    // 100 passes are 2 s, twice the delay of event 60, so a timer that merely ran on under the
    // override would have shown itself by now.
    h.run_passes(kR20, 100);
    EXPECT_EQ(h.boolean("SD_MASTR.EVENT60.B_ALARM"), 0);
    EXPECT_EQ(h.boolean("SD_MASTR.EVENT61.B_ALARM"), 0);   // no delay, still inhibited
    // Released: the whole delay runs again from 0 (the copy from 10 ms reaches 20 ms at the
    // next release).
    h.hold("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", 0);
    h.run_passes(kR20, 1);
    // One pass has already run since the release. If that pass saw it, 51 more are needed; if the
    // copy came one pass late, 52. A smaller number would mean that time was counted under the
    // override.
    const int n = passes_to_latch("SD_MASTR.EVENT60.B_ALARM");
    EXPECT_GE(n, 51);
    EXPECT_LE(n, 52);
    EXPECT_EQ(h.boolean("SD_MASTR.EVENT61.B_ALARM"), 1);
}

TEST_F(Trips, ContactSenseAndSlotFourLoss) {
    // CTRL 0: a closed contact is the trip.
    h.set_bool("SD_MASTR.EXT_TRIP_6.CTRL", false);
    // Contact 6 is still closed from SetUp, so only the changed CTRL can turn its switch on. Trip
    // 5 keeps its own CTRL and stays off with the same contact state.
    h.run_passes(kR20, 1);
    EXPECT_EQ(h.boolean("SD_MASTR.EXT_TRIP_6.B_SW"), 1);
    EXPECT_EQ(h.boolean("SD_MASTR.EXT_TRIP_5.B_SW"), 0);
    // Trips 2, 3 and 8 follow the same rule; their events are elsewhere.
    h.hold("BI_MUX.EXT_TRIP_8.B_NAME", 0);
    h.hold("BI_MUX.EXT_TRIP_3.B_NAME", 0);
    h.run_passes(kR20, 1);
    EXPECT_EQ(h.boolean("SD_MASTR.EXT_TRIP_8.B_SW"), 1);
    EXPECT_EQ(h.boolean("SD_MASTR.EXT_TRIP_3.B_SW"), 1);
    // The NOT blocks invert the contact itself: contact 15 is closed, so this one reads 0, where
    // the open contact 6 gave 1 in the delay test.
    EXPECT_EQ(h.boolean("SD_LOGIC.NOT_TRIP_15.NOT"), 0);
    // Slot 4 lost on two kernels is no event, on all three it is.
    h.hold("C1_A04_DIO.KC_MOD4_FAULT.B_NAME", 0);
    // The reset runs with the third fault input held at 0, so event 53 cannot be left over from
    // earlier when the two-kernel case is read.
    h.hold("RESET.RESET.B_NAME", 1);
    h.run_passes(kR160, 2);
    h.hold("RESET.RESET.B_NAME", 0);
    h.hold("A1_A04_DIO.KA_MOD4_FAULT.B_NAME", 1);
    h.hold("B1_A04_DIO.KB_MOD4_FAULT.B_NAME", 1);
    h.run_passes(kR20, 2);
    EXPECT_EQ(h.boolean("SD_MASTR.EVENT53.B_ALARM"), 0);
    h.hold("C1_A04_DIO.KC_MOD4_FAULT.B_NAME", 1);
    h.run_passes(kR20, 1);
    EXPECT_EQ(h.boolean("SD_MASTR.MOD4_ALL_FAIL.AND"), 1);
    EXPECT_EQ(h.boolean("SD_MASTR.EVENT53.B_ALARM"), 1);
}

// A breaker trip is used only when three inputs agree: no controlled shutdown, an open pulse, and
// the configuration bit. The second row has a generator pulse without its configuration, the third
// both trips blocked by the shutdown, the fourth configuration without pulses.
TEST(BreakerTrips, EnabledOnlyOutsideControlledShutdownAndWhereConfigured) {
    LogicHarness h;
    struct Case {
        int not_ctrl_sd, gen_pls, gen_cfg, tie_pls, tie_cfg, use_gen, use_tie;
    } cases[] = {
        {1, 1, 1, 0, 0, 1, 0}, {1, 1, 0, 1, 1, 0, 1}, {0, 1, 1, 1, 1, 0, 0}, {1, 0, 1, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        h.hold("SD_LOGIC.CTRL_SD_NT.NOT", c.not_ctrl_sd);
        h.hold("BRKR_LOGIC.GEN_OP_PLS.AND", c.gen_pls);
        h.hold("CNFG_OPERATE.GEN_BRKR_OPN_TRIP.B_NAME", c.gen_cfg);
        h.hold("BRKR_LOGIC.TIE_OP_PLS.AND", c.tie_pls);
        h.hold("CNFG_OPERATE.TIE_BRKR_OPN_TRIP.B_NAME", c.tie_cfg);
        h.run_passes(kR160, 2);
        EXPECT_EQ(h.boolean("SD_LOGIC.USE_GEN.AND"), c.use_gen);
        EXPECT_EQ(h.boolean("SD_LOGIC.USE_TIE.AND"), c.use_tie);
    }
}

// ---- inlet input and speed-priority forcing (20 ms) ----

TEST(InletInput, DeadbandAndFailedProcessValue) {
    LogicHarness h;
    h.hold("CNFG_INLET.INL_DB.A_NAME", 5.0);
    h.hold("INL_SETPT.SETPT.RAMP", 100.0);
    h.hold("INL_CTRL.INL_FLD_SP.A_SW", 42.0);
    h.hold("IFACE_IN_INL.INL_PV_FLT.B_NAME", 0);
    // With setpoint 100 and deadband 5, a value within 5 of the setpoint is replaced by the
    // setpoint, and one outside is moved 5 toward it: 90 becomes 95, 110 becomes 105. The edge
    // value 105 gives 100 by either rule, so the output has no jump there.
    struct Case {
        float pv, out;
    } cases[] = {{97.0f, 100.0f}, {90.0f, 95.0f}, {110.0f, 105.0f}, {105.0f, 100.0f}};
    for (const Case& c : cases) {
        h.hold("IFACE_IN_INL.INL_INPUT.A_NAME", c.pv);
        h.run_passes(kR160, 2);
        EXPECT_EQ(h.real("INL_CTRL.PROC_DB.A_DEADBAND"), c.out) << c.pv;
        EXPECT_EQ(h.real("INL_CTRL.INL_INPUT.A_SW"), c.out) << c.pv;
    }
    // On a failed process value the switch passes the held substitute 42.0 in place of the
    // deadband result. The process input itself still stands at 105.
    h.hold("IFACE_IN_INL.INL_PV_FLT.B_NAME", 1);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.real("INL_CTRL.INL_INPUT.A_SW"), 42.0f);
}

class Priority : public ::testing::Test {
protected:
    LogicHarness h;
    void SetUp() override {
        // Both the forcing conditions and the mode selections are held at 0, so a test sees only
        // the force or selection that it raises itself.
        for (const char* n : {"CNFG_CHECK.N_GEN_SET.NOT", "RATIO_LIM_PRIORITY.NOT_BOTH_BRKRS.AND",
                              "IFACE_OUT_EXT_DMD.DMD_ENABLED.B_NAME", "IFACE_IN_EXT.EXT_ADM_PV_FLT.B_NAME",
                              "IFACE_IN_INL.INL_PV_FLT.B_NAME", "IFACE_IN_EXH.EXH_PV_FLT.B_NAME",
                              "RATIO_LIM_PRIORITY.MODE_0_PRIO.LATCH_R", "IFACE_IN_RATIO.PRIO_MODE_1.B_NAME",
                              "IFACE_IN_RATIO.PRIO_MODE_3.B_NAME"})
            h.hold(n, 0);
        h.run_passes(kR160, 2);
        // The pulse answers a rise of this OR. If forcing were already standing, the tests could
        // raise an input and see no pulse.
        ASSERT_EQ(h.boolean("RATIO_LIM_PRIORITY.SPD_FRC_ANY_MODE.OR"), 0);
    }
    // The pulse of each of the next n R20 passes, as a string of 0 and 1.
    std::string pulses(int n) {
        // Position in the string is time in 20 ms passes, so the tests can check where a pulse
        // begins and how long it is.
        std::string s;
        for (int k = 0; k < n; ++k) {
            h.run_passes(kR20, 1);
            s += h.boolean("RATIO_LIM_PRIORITY.FRC_SPD_OS.ONE_SHOT") ? '1' : '0';
        }
        return s;
    }
};

TEST_F(Priority, NotAGeneratorSetForcesAllThreeWithOneTwoPassPulse) {
    h.hold("CNFG_CHECK.N_GEN_SET.NOT", 1);
    const std::string s = pulses(40);
    // Equal positions mean that the first 1 is followed at once by another. With no pulse both
    // searches return npos and are equal too, so the count of 2 is needed to prove one pulse of
    // two passes.
    EXPECT_EQ(s.find("11"), s.find('1'));
    EXPECT_EQ(std::count(s.begin(), s.end(), '1'), 2) << s;
    for (const char* n : {"FORCE_SPD_MODE_0.OR", "FORCE_SPD_MODE_1.OR", "FORCE_SPD_MODE_3.OR", "PRIO_MODE_0.B_SW",
                          "PRIO_MODE_1.B_SW", "PRIO_MODE_3.B_SW"})
        EXPECT_EQ(h.boolean(std::string("RATIO_LIM_PRIORITY.") + n), 1) << n;
}

TEST_F(Priority, ForcingReturningWithinThePulseStartsNoSecondOne) {
    std::string s;
    // The first rise gives passes 1 and 2 even though the input drops in pass 2. Its return in
    // pass 3 does not count as a new rise. The drop in pass 6 comes after the pulse, so the rise
    // in pass 7 starts a second one.
    for (int v : {1, 0, 1, 1, 1, 0, 1, 1}) {
        h.hold("IFACE_IN_EXH.EXH_PV_FLT.B_NAME", v);
        s += pulses(1);
    }
    EXPECT_EQ(s, "11000011");
    // This fault forces mode 3 alone; mode 1 is not forced and keeps its selection of 0.
    EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.FORCE_SPD_MODE_3.OR"), 1);
    EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.FORCE_SPD_MODE_1.OR"), 0);
    EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.PRIO_MODE_1.B_SW"), 0);
}

TEST_F(Priority, UnforcedModesFollowTheirSelections) {
    h.hold("RATIO_LIM_PRIORITY.MODE_0_PRIO.LATCH_R", 1);
    h.hold("IFACE_IN_RATIO.PRIO_MODE_3.B_NAME", 1);
    // With DMD_ENABLED held at 0 this fault does not force mode 1, which still reads its selection
    // of 0. Only the inverted signal in LPLM follows the fault.
    h.hold("IFACE_IN_EXT.EXT_ADM_PV_FLT.B_NAME", 1);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.PRIO_MODE_0.B_SW"), 1);
    EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.PRIO_MODE_1.B_SW"), 0);
    EXPECT_EQ(h.boolean("RATIO_LIM_PRIORITY.PRIO_MODE_3.B_SW"), 1);
    EXPECT_EQ(h.boolean("LPLM.EXT_ADM_PV_FLT_NOT.NOT"), 0);
    // The remaining-load compare against the minimum droop.
    h.hold("DROOP.MIN_DROOP.A_MAX", 40.0);
    h.run_passes(kR20, 1);
    // The compare is true at equality, as both outputs show for 40.0. Raising the minimum by 0.5
    // is enough to turn it off.
    EXPECT_EQ(h.boolean("LOAD_REJECT.REMAINING_LOAD.A_COMPARE"), 1);
    EXPECT_EQ(h.boolean("LOAD_REJECT.REMAINING_LOAD.A_EQUAL"), 1);
    h.hold("DROOP.MIN_DROOP.A_MAX", 40.5);
    h.run_passes(kR20, 1);
    EXPECT_EQ(h.boolean("LOAD_REJECT.REMAINING_LOAD.A_COMPARE"), 0);
}

// ---- speed and acceleration references (40 ms) ----

class SpeedRef : public ::testing::Test {
protected:
    LogicHarness h;
    // Every select and rate select held false; the default rate 10 per second.
    void SetUp() override {
        // With no select true the ramp holds its value, so a test raises just the selects it
        // studies and can tell which one moved the reference.
        for (const char* n : {"SPDC.ZERO_DMD.OR", "SPDC.OR_TRCK_SP.OR", "SPDC.SH_ISO.ONE_SHOT", "SPDC.LS_DMD_AND.AND",
                              "SPDC.OR_AUX.OR", "SPDC.STRT_SEQ.OR", "SPDC.ORFRC_LOW.OR", "SPDC.ORFRC_RAIS.OR",
                              "SPDC.GO_MIN_LD.OR", "REMOTE.REM_SEL_SW.B_SW", "ENTR_SETPT.IN_OVRSPD.B_SW",
                              "SPDC.NO_FLT_CAS.AND", "SPDC.SPDSTEP_OS.ONE_SHOT", "SPDC.INSTANT.OR", "SPDC.TRACK_REM.OR",
                              "SPDC.ACTIV_RATE.NAND", "SPDC.ONLINE.AND", "SPDC.EMERG_MIN.OR"})
            h.hold(n, 0);
        h.hold("SPDC.SYNC_WINDO.A_SW", 10.0);
        h.run_passes(kR160, 2);
    }
    // One pass is 0.04 s, so the reference moves at most the rate times 0.04: 0.4 at the default
    // rate, 1300 at the instant rate.
    void pass() { h.run_passes(kR40, 1); }
    float ref() { return h.real("SPDC.SPEED_REF.RAMP"); }
};

TEST_F(SpeedRef, InstantMoveAndExactLanding) {
    // SPDSTEP_OS drives position select 14, whose target is STEP_SP_LMT. P_LIM_14 therefore tells
    // when the ramp stands on that target.
    h.hold("SPDC.SPDSTEP_OS.ONE_SHOT", 1);
    h.hold("SPDC.INSTANT.OR", 1);
    h.hold("MOD_SPD_SP.STEP_SP_LMT.A_LIMITER", 0.0);
    pass();
    pass();
    ASSERT_EQ(ref(), 0.0f);
    h.hold("MOD_SPD_SP.STEP_SP_LMT.A_LIMITER", 1300.0);   // 32500 x 0.04
    pass();
    EXPECT_EQ(ref(), 1300.0f);
    EXPECT_EQ(h.integer("SPDC.SPEED_REF.POS_SEL"), 14);
    EXPECT_EQ(h.boolean("SPDC.SPEED_REF.P_LIM_14"), 1);
    EXPECT_EQ(h.real("IFACE_OUT_SPEED.SPEED_REF.A_NAME"), 1300.0f);
    EXPECT_EQ(h.real("AO_MUX.SPD_SETPT.A_NAME"), 1300.0f);
    // The target is 1301 away, one more than an instant pass can cover, so the ramp stops at 2600
    // and still reports moving up.
    h.hold("MOD_SPD_SP.STEP_SP_LMT.A_LIMITER", 2601.0);
    pass();
    EXPECT_EQ(ref(), 2600.0f);
    EXPECT_EQ(h.boolean("SPDC.SPEED_REF.MOVING_UP"), 1);
    // At the default rate 10 per second a target 0.3 away lands exactly in one pass.
    h.hold("SPDC.INSTANT.OR", 0);
    // The 0.3 left is less than the 0.4 a pass allows, so the target value itself is taken,
    // without overshoot. An exact comparison is therefore right here, while the 0.4 step down
    // below needs a float tolerance.
    h.hold("MOD_SPD_SP.STEP_SP_LMT.A_LIMITER", 2600.3f);
    pass();
    EXPECT_EQ(ref(), 2600.3f);
    EXPECT_EQ(h.boolean("SPDC.SPEED_REF.P_LIM_14"), 1);
    EXPECT_EQ(h.boolean("SPDC.SPEED_REF.MOVING_UP"), 0);
    h.hold("MOD_SPD_SP.STEP_SP_LMT.A_LIMITER", 2500.0);
    pass();
    EXPECT_FLOAT_EQ(ref(), 2599.9f);
    EXPECT_EQ(h.boolean("SPDC.SPEED_REF.MOVING_DN"), 1);
    // The display of the rate in use shows the instant rate while an instant move is asked.
    h.hold("SPDC.INSTANT.OR", 1);
    h.run_passes(kR160, 1);
    EXPECT_EQ(h.integer("SPDC.RAMP_RATE.INT_SEL"), 5);
    EXPECT_EQ(h.real("SPDC.RAMP_RATE.A_MUX_HSS"), 32500.0f);
}

TEST_F(SpeedRef, ZeroDemandWinsAndNoSelectHolds) {
    h.hold("SPDC.INSTANT.OR", 1);
    h.hold("SPDC.SPDSTEP_OS.ONE_SHOT", 1);
    h.hold("MOD_SPD_SP.STEP_SP_LMT.A_LIMITER", 500.0);
    pass();
    h.hold("SPDC.INSTANT.OR", 0);
    // The step select is still true, so three position selects compete. Select 1 wins: in this
    // ramp the lowest number has priority.
    h.hold("SPDC.ZERO_DMD.OR", 1);
    h.hold("SPDC.GO_MIN_LD.OR", 1);
    // From 500 to -1 is 501, or 1253 passes at 0.4 each. The 1300 passes leave a margin, and the
    // ramp must then rest on its target.
    for (int k = 0; k < 1300; ++k) pass();   // 500 at 10 per second: 50 s
    EXPECT_EQ(h.integer("SPDC.SPEED_REF.POS_SEL"), 1);
    EXPECT_EQ(ref(), -1.0f);
    EXPECT_EQ(h.boolean("SPDC.SPEED_REF.P_LIM_1"), 1);
    // Dropping all three selects gives select number 0. The reference keeps -1, and neither moving
    // flag is set.
    h.hold("SPDC.ZERO_DMD.OR", 0);
    h.hold("SPDC.GO_MIN_LD.OR", 0);
    h.hold("SPDC.SPDSTEP_OS.ONE_SHOT", 0);
    pass();
    EXPECT_EQ(h.integer("SPDC.SPEED_REF.POS_SEL"), 0);
    EXPECT_EQ(ref(), -1.0f);
    EXPECT_EQ(h.boolean("SPDC.SPEED_REF.MOVING_UP"), 0);
    EXPECT_EQ(h.boolean("SPDC.SPEED_REF.MOVING_DN"), 0);
}

TEST_F(SpeedRef, TrackingRateHighestSelectWins) {
    // These selects are held off so that only the two rates raised below compete. Here the higher
    // number wins, unlike in the position ramp.
    for (const char* n : {"REMOTE.N_MTCH_RTE.LATCH", "IFACE_OUT_SPEED.CASCADE_ENABLED.B_NAME",
                          "IFACE_OUT_AUX.AUX_EN_CTL.B_NAME", "IFACE_OUT_MAN.ENABLED.B_NAME"})
        h.hold(n, 0);
    h.hold("REMOTE.RMT_RATE_SW.A_SW", 7.0);
    h.hold("CASC_RATE.N_MTCHD.SAMP_TUNE", 11.0);
    h.hold("REMOTE.REM_SEL_SW.B_SW", 1);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.integer("SPDC.TRACK_RATE.INT_SEL"), 2);
    EXPECT_EQ(h.real("SPDC.TRACK_RATE.A_MUX_HSS"), 7.0f);
    EXPECT_EQ(h.boolean("IFACE_OUT_SPEED.RMT_MAX_RATE_SEL.B_NAME"), 1);
    // REM_SEL_SW is still true, so selects 2 and 5 stand together and rate 11.0 replaces 7.0. The
    // maximum-rate flag falls because it belongs to select 2 alone among the cases tried: 5 reads
    // as GT and 0 as LT.
    h.hold("CASC_RATE.N_MATCHED.LATCH", 1);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.integer("SPDC.TRACK_RATE.INT_SEL"), 5);
    EXPECT_EQ(h.real("SPDC.TRACK_RATE.A_MUX_HSS"), 11.0f);
    EXPECT_EQ(h.boolean("SPDC.RMT_MAX_RATE_SEL.GT"), 1);
    EXPECT_EQ(h.boolean("SPDC.RMT_MAX_RATE_SEL.EQ"), 0);
    EXPECT_EQ(h.boolean("SPDC.RMT_N_MTCH_RATE_SEL.GT"), 1);
    EXPECT_EQ(h.boolean("IFACE_OUT_SPEED.RMT_MAX_RATE_SEL.B_NAME"), 0);
    EXPECT_EQ(h.real("SPDC.ZRATETRACK.ZMINUS1"), 11.0f);
    // Without a select the rate is 0.0; the last rate is not held.
    h.hold("REMOTE.REM_SEL_SW.B_SW", 0);
    h.hold("CASC_RATE.N_MATCHED.LATCH", 0);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.integer("SPDC.TRACK_RATE.INT_SEL"), 0);
    EXPECT_EQ(h.real("SPDC.TRACK_RATE.A_MUX_HSS"), 0.0f);
    EXPECT_EQ(h.boolean("SPDC.RMT_MAX_RATE_SEL.LT"), 1);
}

TEST_F(SpeedRef, CriticalBandRateIsAtLeastTheCriticalSpeedRate) {
    h.hold("CNFG_SETPT.CRIT_SPD_RATE.A_NAME", 50.0);
    // MX_RATE is the larger of the step rate and 50 in or out of the band; SW_RATE takes it only
    // inside. So 20 becomes 50 in the band, while 80 stays 80 in both cases.
    struct Case {
        float step_rate;
        int band;
        float rate;
    } cases[] = {{20.0f, 0, 20.0f}, {20.0f, 1, 50.0f}, {80.0f, 1, 80.0f}, {80.0f, 0, 80.0f}};
    for (const Case& c : cases) {
        h.hold("SPDC.RP_PV.A_MUX_HSS", c.step_rate);
        h.hold("CRIT_SPD.CRIT_BAND.OR", c.band);
        h.run_passes(kR160, 2);
        EXPECT_EQ(h.real("SPDC.MX_RATE.A_MAX"), std::max(c.step_rate, 50.0f));
        EXPECT_EQ(h.real("SPDC.SW_RATE.A_SW"), c.rate) << c.step_rate << " band " << c.band;
    }
    // The ramp takes it while ACTIV_RATE selects it.
    h.hold("SPDC.ACTIV_RATE.NAND", 1);
    h.hold("SPDC.SPDSTEP_OS.ONE_SHOT", 1);
    h.hold("MOD_SPD_SP.STEP_SP_LMT.A_LIMITER", 1000.0);
    // The last table row leaves a rate of 80 outside the band, which makes one pass 3.2 instead of
    // the default 0.4. The difference is taken because the starting reference is not fixed by the
    // test.
    const float before = ref();
    pass();
    EXPECT_FLOAT_EQ(ref() - before, 80.0f * 0.04f);
}

TEST(AccelRef, IsochronousFlagDropsOutAfterItsDelay) {
    LogicHarness h;
    h.hold("IFACE_IN_ACCEL.ISOCH.B_NAME", 1);
    h.run_passes(kR40, 3);
    ASSERT_EQ(h.boolean("ACCEL_SETPT.ISOCH_DELAY.DELAY"), 1);
    h.hold("IFACE_IN_ACCEL.ISOCH.B_NAME", 0);
    int on = 0, last_rtime = 100, first_rtime = -1;
    // The limit of 200 passes is 8 s, so a flag that never drops ends in a failed range check, not
    // an endless loop.
    for (int k = 0; k < 200 && h.boolean("ACCEL_SETPT.ISOCH_DELAY.DELAY") == 1; ++k) {
        h.run_passes(kR40, 1);
        const int rt = h.integer("ACCEL_SETPT.ISOCH_DELAY.R_TIME");
        if (first_rtime < 0) first_rtime = rt;
        EXPECT_LE(rt, last_rtime);
        last_rtime = rt;
        // Only passes that end with the flag still on are counted; the one that drops it adds 0.
        // 5.0 s is 125 passes, and the range leaves room for rounding and a late input copy.
        on += h.boolean("ACCEL_SETPT.ISOCH_DELAY.DELAY");
    }
    EXPECT_GE(on, 124);   // 5.0 s of 0.04 s passes
    EXPECT_LE(on, 127);
    EXPECT_GE(first_rtime, 4);
    EXPECT_EQ(last_rtime, 0);
}

TEST(AccelRef, RampsToTheStartReferenceInPercent) {
    LogicHarness h;
    h.hold("ACCEL_SETPT.START_REF.A_SW", 2.0);
    h.hold("ACCEL_SETPT.RAMP_RATE.MULTIPLY", 5.0);
    h.hold("ACCEL_CTRL.INV_MX_SPD.DIVIDE", 10.0);
    h.hold("IFACE_IN_ACCEL.ONLINE_SP.A_NAME", 2.0);
    // The rate 5.0 times 0.04 s gives 0.2 per pass, so ten passes cover a distance of 2.0.
    h.run_passes(kR160, 4);   // 0.2 per pass: there well within 16 passes
    EXPECT_EQ(h.real("ACCEL_SETPT.ACCEL_REF.RAMP"), 2.0f);
    EXPECT_EQ(h.integer("ACCEL_SETPT.ACCEL_REF.POS_SEL"), 3);
    // ONLINE_SP is held at the same 2.0 as the start reference, so the ramp stands at the limits
    // of both selects although select 3 is the one in use.
    EXPECT_EQ(h.boolean("ACCEL_SETPT.ACCEL_REF.P_LIM_1"), 1);
    EXPECT_EQ(h.boolean("ACCEL_SETPT.ACCEL_REF.P_LIM_3"), 1);
    EXPECT_EQ(h.real("ACCEL_SETPT.ACCEL_SETPT.A_NAME"), 2.0f);
    EXPECT_EQ(h.real("ACCEL_CTRL.ACCEL_SP_PCT.MULTIPLY"), 20.0f);
    // With R_SEL_1 false the default rate (10 per second) applies.
    h.set_bool("ACCEL_SETPT.ACCEL_REF.R_SEL_1", false);
    h.hold("ACCEL_SETPT.START_REF.A_SW", 10.0);
    // At 0.4 per pass the move from 2 to 10 takes 20 passes. After these 8 the ramp is still under
    // way, so the next pass shows a full step.
    h.run_passes(kR160, 2);   // copy of the target one pass late at most
    const float a = h.real("ACCEL_SETPT.ACCEL_REF.RAMP");
    h.run_passes(kR40, 1);
    EXPECT_FLOAT_EQ(h.real("ACCEL_SETPT.ACCEL_REF.RAMP") - a, 0.4f);
}

// ---- kW limiter, lag and idle average (40 ms) ----

TEST(KwLimiter, HysteresisOnTheWayUpAndDisabledLimiter) {
    LogicHarness h;
    h.hold("LOAD_LIM.MW_SEL.A_SW", 100.0);
    h.hold("LOAD_LIM.HYS_PCT.MULTIPLY", 3.0);
    h.hold("LOAD_LIM.ENABL.AND", 1);
    // The limiter comes on at 100 + 3 and goes off below 100. The rows must run in this order: 101
    // reads on because 103 came before it, and 102 reads off because 99.9 did.
    struct Case {
        float kw;
        int at_lim;
    } cases[] = {{90.0f, 0}, {102.9f, 0}, {103.0f, 1}, {101.0f, 1}, {100.0f, 1}, {99.9f, 0}, {102.0f, 0}};
    for (const Case& c : cases) {
        h.hold("AI_MUX.KW_PV.A_NAME", c.kw);
        h.run_passes(kR160, 2);
        EXPECT_EQ(h.boolean("LOAD_LIM.LD_AT_LIM.A_COMPARE"), c.at_lim) << c.kw;
        EXPECT_EQ(h.boolean("LOAD_LIM.LOAD_LIMITER.AND"), c.at_lim) << c.kw;
        if (c.at_lim == 0) EXPECT_EQ(h.real("LOAD_LIM.IS_ACTIVE.A_SW"), 101.0f) << c.kw;
        else EXPECT_EQ(h.real("LOAD_LIM.IS_ACTIVE.A_SW"), h.real("LOAD_LIM.KWLIM_PID.PID_2")) << c.kw;
    }
    // The compare works without the enable and goes true at 150, but the output stays at 101.0,
    // the value for a limiter not in action.
    h.hold("AI_MUX.KW_PV.A_NAME", 150.0);
    h.hold("LOAD_LIM.ENABL.AND", 0);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.boolean("LOAD_LIM.LD_AT_LIM.A_COMPARE"), 1);
    EXPECT_EQ(h.real("LOAD_LIM.IS_ACTIVE.A_SW"), 101.0f);
}

TEST(KwLimiter, LagTakesANonFiniteRampAsZero) {
    LogicHarness h;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    h.hold("LP_LIMTER.LP_RAMP.RAMP", nan);
    h.run_passes(kR160, 2);
    // A NaN that entered the lag's stored value would stay there, since arithmetic with NaN gives
    // NaN again. The exact comparison catches it, because NaN equals nothing.
    EXPECT_EQ(h.real("LP_LIMTER.RAMP_LAG.LAG"), 0.0f);
    EXPECT_EQ(h.real("LP_LIMTER.RAMP_LAG.DERIV"), 0.0f);
    h.hold("LP_LIMTER.LP_RAMP.RAMP", 50.0);
    h.run_passes(kR160, 2);
    EXPECT_NEAR(h.real("LP_LIMTER.RAMP_LAG.LAG"), 50.0f, 0.01f);   // the shortest time constant
    EXPECT_EQ(h.real("IFACE_OUT_VLV.LP_LMT_LAGGED.A_NAME"), h.real("LP_LIMTER.RAMP_LAG.LAG"));
    // A non-finite ramp is a 0 input: the lag moves toward 0, it is not thrown to 0.
    h.hold("LP_LIMTER.LP_RAMP.RAMP", nan);
    h.run_passes(kR80, 1);   // the 80 ms ramp reaches the 40 ms lag through its copy
    const float lag = h.real("LP_LIMTER.RAMP_LAG.LAG");
    EXPECT_GT(lag, 0.0f);
    EXPECT_LT(lag, 49.9f);
    h.run_passes(kR160, 4);
    EXPECT_NEAR(h.real("LP_LIMTER.RAMP_LAG.LAG"), 0.0f, 0.01f);
}

TEST(IdleAverage, ZeroUntilTheSlowestGroupRanTwiceThenTheTenSecondMean) {
    LogicHarness h;
    h.hold("_MASTER._SYS_INFO.IDLE_TIME", 1000);
    int passes = 0;
    // The average is still 0 even when read in the pass that sets the flag; it starts one pass
    // later. The bound of 100 passes keeps the loop finite.
    while (AllRgExecutedwMMM == 0 && passes < 100) {
        h.run_passes(kR40, 1);
        ++passes;
        EXPECT_EQ(h.real("MASTER.IDLE_TIME_AVG.A_NAME"), 0.0f);
    }
    ASSERT_EQ(AllRgExecutedwMMM, 1);
    h.run_passes(kR40, 1);   // the average starts in this pass
    // The window is 250 passes of 0.04 s. While part of it has yet to be filled with 1000, the
    // mean stays below 1000; the 250th pass after the starting one makes it exact.
    for (int k = 1; k < 250; ++k) {
        h.run_passes(kR40, 1);
        EXPECT_LT(h.real("MASTER.IDLE_10S_AVG.RUNNING_AVG"), 1000.0f) << k;
    }
    h.run_passes(kR40, 1);
    EXPECT_EQ(h.real("MASTER.IDLE_10S_AVG.RUNNING_AVG"), 1000.0f);
    EXPECT_EQ(h.real("MASTER.I_TO_AN.OUT_1"), 1000.0f);
}

// ---- optimiser supervision (40 ms) ----

class Optimiser : public ::testing::Test {
protected:
    LogicHarness h;
    void SetUp() override {
        for (const char* n : {"FORWARD_EN.ACTIVE.B_ACTION", "LOAD_SHARE.LS_CTRL.AND", "IFACE_IN_SPEED.ANLYZ_RQST.OUT_1",
                              "IFACE_IN_SPEED.ANLYZ_RQST.OUT_2", "_ub194.OPTI_FLT.LATCH", "SPD_CTRL.INHIBIT.NOT",
                              "SPD_CTRL.ONE_SHOT.ONE_SHOT", "OPTI_RATIO.ORATIO_FLT.NOT", "IFACE_IN_RATIO.ANLYZ.OUT_2",
                              "OPTI_RATIO.TUNE_P_ONLY.AND", "OPTI_RATIO.TUNE_BOTH_OS.ONE_SHOT"})
            h.hold(n, 0);
        // The time is set before the settling passes, so a later request runs with 10 s.
        h.set_real("SPD_CTRL.ENA_OPTI.D_TIME", 10.0f);
        h.run_passes(kR160, 2);
        ASSERT_EQ(h.boolean("SPD_CTRL.ENA_OPTI.B_ACTION"), 0);
    }
    void request() {
        // The request lasts one 40 ms pass. The input is false again on return, but the logic sees
        // that only in the next pass, so a caller reads the state of the request pass itself.
        h.set_bool("SPD_CTRL.DYX_OPTI_RQST.IN", true);
        h.run_passes(kR40, 1);
        h.set_bool("SPD_CTRL.DYX_OPTI_RQST.IN", false);
    }
};

TEST_F(Optimiser, StoredAndLimitedActionEndsAfterItsTime) {
    request();
    EXPECT_EQ(h.boolean("SPD_CTRL.ENA_OPTI.B_ACTION"), 1);
    EXPECT_EQ(h.integer("SPD_CTRL.ENA_OPTI.ACT_OUT"), 8);
    // The request pass already counts as one, and 11.0 lies above the 10 s limit so that the first
    // remaining time passes the falling check.
    int on = 1;
    float last = 11.0f;
    for (int k = 0; k < 400 && h.boolean("SPD_CTRL.ENA_OPTI.B_ACTION") == 1; ++k) {
        EXPECT_LE(h.real("SPD_CTRL.ENA_OPTI.R_TIME"), last);
        last = h.real("SPD_CTRL.ENA_OPTI.R_TIME");
        h.run_passes(kR40, 1);
        on += h.boolean("SPD_CTRL.ENA_OPTI.B_ACTION");
    }
    EXPECT_GE(on, 250);   // 10 s of 0.04 s passes
    EXPECT_LE(on, 252);
    // A new request does not restart it until a reset has cleared the stored flag.
    request();
    EXPECT_EQ(h.boolean("SPD_CTRL.ENA_OPTI.B_ACTION"), 0);
    // LS_CTRL serves as the reset that clears the stored flag. It must be gone again before the
    // new request, or it would hold the action off.
    h.hold("LOAD_SHARE.LS_CTRL.AND", 1);
    h.run_passes(kR160, 2);
    h.hold("LOAD_SHARE.LS_CTRL.AND", 0);
    h.run_passes(kR160, 2);
    request();
    EXPECT_EQ(h.boolean("SPD_CTRL.ENA_OPTI.B_ACTION"), 1);
}

TEST_F(Optimiser, FirstResetEndsItAndABadQualifierHolds) {
    request();
    h.run_passes(kR40, 5);
    ASSERT_EQ(h.boolean("SPD_CTRL.ENA_OPTI.B_ACTION"), 1);
    // With qualifier 0 the reset raised next is ignored and the action stays on. The reset is
    // still standing when the qualifier returns to 8, so one pass then ends the action.
    h.set_int("SPD_CTRL.ENA_OPTI.ACT_Q", 0);
    h.hold("IFACE_IN_SPEED.ANLYZ_RQST.OUT_2", 1);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.boolean("SPD_CTRL.ENA_OPTI.B_ACTION"), 1);
    EXPECT_EQ(h.integer("SPD_CTRL.ENA_OPTI.ACT_OUT"), 0);
    h.set_int("SPD_CTRL.ENA_OPTI.ACT_Q", 8);
    h.run_passes(kR40, 1);
    EXPECT_EQ(h.boolean("SPD_CTRL.ENA_OPTI.B_ACTION"), 0);
    EXPECT_EQ(h.boolean("OPTI_RATIO.ENBL_S_NOT.NOT"), 1);
}

TEST_F(Optimiser, CompletionAcceptsTheFirstPoint) {
    // Status 16 counts as complete, and the next lower value 15 does not. OUT_1 without OUT_2
    // directs the completion to point 1, so point 2 stays unaccepted.
    h.hold("SPD_CTRL.SPD_PID.OPTI_STATUS", 16);
    h.hold("IFACE_IN_SPEED.USE_QPID_OUTS.OUT_1", 1);
    h.hold("IFACE_IN_SPEED.USE_QPID_OUTS.OUT_2", 0);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.boolean("SPD_GAINS.OPTI_CMPLT.EQ"), 1);
    EXPECT_EQ(h.boolean("SPD_GAINS.USE_ACPT_PT1.AND"), 1);
    EXPECT_EQ(h.boolean("SPD_GAINS.ACPT_PT2.AND"), 0);
    h.hold("SPD_CTRL.SPD_PID.OPTI_STATUS", 15);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.boolean("SPD_GAINS.USE_ACPT_PT1.AND"), 0);
}

TEST(InletOptimiser, HeldResetByDefaultAndSamplesInTheRisingPass) {
    LogicHarness h;
    for (const char* n : {"IFACE_IN_INL.ANLYZ.OUT_2", "INL_CTRL.OPTI_FLT.AND", "INL_CTRL.ONE_SHOT.ONE_SHOT"})
        h.hold(n, 0);
    h.hold("IFACE_IN_INL.FEEDBACK1.B_NAME", 1);
    h.hold("INL_CTRL.PROC_MULT.MULTIPLY", 2.5);
    h.hold("INL_CTRL.DROOP_MULT.MULTIPLY", 4.0);
    h.hold("IFACE_IN_INL.QPID_DRP_MV.A_NAME", 50.0);
    h.hold("IFACE_IN_INL.QPID_PRC_MV.A_NAME", 20.0);
    h.set_bool("INL_CTRL.LEARN.IN_1", true);
    h.hold("IFACE_IN_INL.ANLYZ.OUT_1", 1);
    // Learning and the request are both present, yet the action stays off and nothing is sampled,
    // so the standing reset is what holds it.
    h.run_passes(kR160, 4);
    EXPECT_EQ(h.boolean("INL_CTRL.ENA_OPTI.B_ACTION"), 0);   // RST_3 true by default
    EXPECT_EQ(h.real("INL_CTRL.PRC_SAMP.OUT_1"), 0.0f);
    h.set_bool("INL_CTRL.ENA_OPTI.RST_3", false);
    // A single pass must start the action and take the samples. A sample taken a pass later would
    // still read 0.0 here.
    h.run_passes(kR40, 1);
    ASSERT_EQ(h.boolean("INL_CTRL.ENA_OPTI.B_ACTION"), 1);
    EXPECT_EQ(h.boolean("INL_CTRL.ENA_OPTI_DELAY.DELAY"), 1);
    EXPECT_EQ(h.real("INL_CTRL.PRC_SAMP.OUT_1"), 2.5f);
    EXPECT_EQ(h.real("INL_CTRL.PRC_SAMP.OUT_2"), 4.0f);
    // The limits agree with a percentage of the samples: 50 % of 4.0 is 2.0, and 20 % of 2.5 is
    // 0.5.
    EXPECT_FLOAT_EQ(h.real("INL_CTRL.DRP_MV_LMT.MULTIPLY"), 2.0f);
    EXPECT_FLOAT_EQ(h.real("INL_CTRL.PRC_MV_LMT.MULTIPLY"), 0.5f);
    // The input changes while the action is running; the sample must keep 2.5, or the limits
    // derived from it would move during the optimisation.
    h.hold("INL_CTRL.PROC_MULT.MULTIPLY", 9.0);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.real("INL_CTRL.PRC_SAMP.OUT_1"), 2.5f);   // held for the whole optimisation
}

TEST(SlotFive, OutputOverridesAndModuleFault) {
    LogicHarness h;
    h.hold("A1_A05_AIO.DIS_KA.OR", 0);
    h.hold("CNFG_AO.AO_06_DISABL.B_NAME", 0);
    h.hold("CNFG_AO.AO_07_DISABL.B_NAME", 1);
    h.hold(kSlot5InUse, 0);
    // Both fault inputs stay true through the test. The fault flag of module A follows only when
    // the slot is in use, whereas B5HEALTHY drops regardless.
    h.hold("A1_A05_AIO.A5MODFLT_AND.AND", 1);
    h.hold("B1_A05_AIO.A5MODFLT_AND.AND", 1);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.boolean("A1_A05_AIO.CH0UT6_OVRD.OR"), 0);
    EXPECT_EQ(h.boolean("A1_A05_AIO.CH0UT7_OVRD.OR"), 1);
    EXPECT_EQ(h.boolean("A1_A05_AIO.DIS_CHANS.NOT"), 1);
    EXPECT_EQ(h.boolean("A1_A05_AIO.F_A5_FAULT.B_NAME"), 0);   // a module not used is no fault
    EXPECT_EQ(h.boolean("B1_A05_AIO.B5HEALTHY.NOT"), 0);
    h.hold(kSlot5InUse, 1);
    // DIS_KA overrides an output without its own disable bit, as channel 9 shows; before, channel
    // 7 was overridden by its bit alone.
    h.hold("A1_A05_AIO.DIS_KA.OR", 1);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.boolean("CHASSIS.USE_MOD05.B_NAME"), 1);
    EXPECT_EQ(h.boolean("A1_A05_AIO.F_A5_FAULT.B_NAME"), 1);
    EXPECT_EQ(h.boolean("A1_A05_AIO.CH0UT9_OVRD.OR"), 1);
}

}  // namespace
