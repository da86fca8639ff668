// Breaker logic, droop/isochronous mode, rated speed, frequency-control arming, calibration
// requests, operator commands and configuration copies, run through the real application's
// sheets. Values other sheets produce are held.
#include <gtest/gtest.h>

#include <string>

#include "runtime/blocks/tuning_events.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

// Runs the application's control sheets through the logic harness and compares their flags,
// latches and computed values with expected tables. Tests pin values that belong to other sheets
// with `hold`, write stored values with the `set_` calls, advance one scheduler group with
// `run_passes`, then read outputs by name. A held value stays as given, while a stored one can be
// changed by the logic itself, which the below-sync and command tests rely on. The constants are
// group numbers for `run_passes`, not periods; a value passed between groups may need a further
// pass to arrive, so many tests run two or more.
constexpr int R20 = 2, R80 = 4, R160 = 5;

// A service-interface write of an operator command: the store, then the after-write hook.
void write_command(LogicHarness& h, const std::string& name) {
    h.set_bool(name, true);
    // The hook receives only the address, so the store has to come first. The input is stored and
    // not held, which lets the logic put it back to 0 afterwards.
    special_case_tune(h.address(name), 0);
}

// Passes of group g (at most `limit`) until `name` is 0 again; counts those that showed 1.
int count_ones(LogicHarness& h, int g, const std::string& name, int limit) {
    int n = 0;
    // The loop makes all `limit` passes and samples after each one. A result of 7 with a limit of
    // 20 therefore also shows that no second pulse came in the remaining 13 passes.
    for (int k = 0; k < limit; ++k) {
        h.run_passes(g, 1);
        if (h.boolean(name) == 1) ++n;
    }
    return n;
}

// ---- breaker open pulses (R20) ----

struct PulseCase {
    const char* what;
    const char* contact;     // the breaker's contact function
    const char* duration;    // the stored duration
    float duration_s;
    const char* extra;       // a further stored permissive set to `extra_value`, or nullptr
    bool extra_value;
    const char* out;
    const char* memory;      // the R160 breaker memory
    // R20 passes in which `out` shows 1, used both as the total and as the longest run; 0 expects
    // no pulse at all.
    int passes;
};

// Each case closes the breaker until the slow memory is set, opens the contact, and then samples
// 300 passes of 0.02 s. That is 6 s against a longest pulse of about 2 s, so a late or repeated
// pulse would show up in the counts.
TEST(BreakerPulses, OpeningGivesOneTimedPulse) {
    // The expected count is the duration divided by 0.02 s, so 0.5 s gives 25 passes. Duration 0
    // gives no pulse although the trigger is true, and so does a permissive that is off.
    const PulseCase cases[] = {
        // 0.02 added in single precision reaches 2.0 only after 101 additions.
        {"generator, default 2 s", "BI_MUX.GEN_BRKR_CONT.B_NAME", "BRKR_LOGIC.GEN_OP_OS_T.IN", 2.0f, nullptr, false,
         "BRKR_LOGIC.GEN_OP_OS.ONE_SHOT", "BRKR_LOGIC.GEN_BRKFLT.LATCH", 101},
        {"generator, duration 0", "BI_MUX.GEN_BRKR_CONT.B_NAME", "BRKR_LOGIC.GEN_OP_OS_T.IN", 0.0f, nullptr, false,
         "BRKR_LOGIC.GEN_OP_OS.ONE_SHOT", "BRKR_LOGIC.GEN_BRKFLT.LATCH", 0},
        {"generator, IN_4 off", "BI_MUX.GEN_BRKR_CONT.B_NAME", "BRKR_LOGIC.GEN_OP_OS_T.IN", 2.0f,
         "BRKR_LOGIC.GEN_OP_PLS.IN_4", false, "BRKR_LOGIC.GEN_OP_OS.ONE_SHOT", "BRKR_LOGIC.GEN_BRKFLT.LATCH", 0},
        {"generator, 0.5 s", "BI_MUX.GEN_BRKR_CONT.B_NAME", "BRKR_LOGIC.GEN_OP_OS_T.IN", 0.5f, nullptr, false,
         "BRKR_LOGIC.GEN_OP_OS.ONE_SHOT", "BRKR_LOGIC.GEN_BRKFLT.LATCH", 25},
        {"tie, default 2 s", "BI_MUX.UTL_BRKR_CONT.B_NAME", "BRKR_LOGIC.UTIL_OP_OS.DLY_TIME", 2.0f, nullptr, false,
         "BRKR_LOGIC.UTIL_OP_OS.ONE_SHOT", "BRKR_LOGIC.TIE_LTCH.LATCH", 101},
        {"tie, duration 0", "BI_MUX.UTL_BRKR_CONT.B_NAME", "BRKR_LOGIC.UTIL_OP_OS.DLY_TIME", 0.0f, nullptr, false,
         "BRKR_LOGIC.UTIL_OP_OS.ONE_SHOT", "BRKR_LOGIC.TIE_LTCH.LATCH", 0},
    };
    for (const PulseCase& c : cases) {
        SCOPED_TRACE(c.what);
        LogicHarness h;
        h.set_real(c.duration, c.duration_s);
        if (c.extra != nullptr) h.set_bool(c.extra, c.extra_value);
        // Setpoint 3600 against rated 3600 and below-sync 3000: both comparisons 1.
        h.hold("CNFG_SETPT.CONFIG_A.LIST_4", 3600.0);
        h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
        h.hold("SPD_CTRL.SPD_SETPT.A_NAME", 3600.0);
        h.hold(c.contact, 1);   // breaker closed: the R160 memory sets
        h.run_passes(R160, 3);
        // The memory must be 1 before the contact falls, because it is part of the trigger. The
        // next check shows that a closed breaker gives no pulse by itself.
        EXPECT_EQ(h.boolean(c.memory), 1);
        EXPECT_EQ(h.boolean(c.out), 0);
        h.hold(c.contact, 0);
        // The trigger stays true (the memory clears only at the next R160 pass, the
        // comparisons hold): still a single pulse.
        int ones = 0, run = 0, longest = 0;
        for (int k = 0; k < 300; ++k) {
            h.run_passes(R20, 1);
            // Any pass at 0 restarts `run`, while `longest` keeps the best stretch seen so far.
            run = h.boolean(c.out) == 1 ? run + 1 : 0;
            if (run > longest) longest = run;
            ones += h.boolean(c.out);
        }
        // Total and longest run being equal means one unbroken pulse. Two separate pulses of 25
        // passes would give 50 in `ones` but only 25 in `longest`.
        EXPECT_EQ(ones, c.passes);
        EXPECT_EQ(longest, c.passes);
    }
}

TEST(BreakerPulses, FlagsFollowTheContacts) {
    LogicHarness h;
    struct Row {
        int gen, tie;
        int both, gen_open, tie_open, both_open;
    } rows[] = {{0, 0, 0, 1, 1, 1}, {1, 0, 0, 0, 1, 0}, {0, 1, 0, 1, 0, 0}, {1, 1, 1, 0, 0, 0}};
    // The rows share one harness, and a single R20 pass must bring all flags to the new contact
    // state. A flag that kept anything from the previous row, or needed a second pass, would fail
    // here.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "gen " << r.gen << " tie " << r.tie);
        h.hold("BI_MUX.GEN_BRKR_CONT.B_NAME", r.gen);
        h.hold("BI_MUX.UTL_BRKR_CONT.B_NAME", r.tie);
        h.run_passes(R20, 1);
        EXPECT_EQ(h.boolean("BRKR_LOGIC.GEN_BRKR.B_NAME"), r.gen);
        EXPECT_EQ(h.boolean("IFACE_IN_LOAD.GEN_BRKR.B_NAME"), r.gen);
        EXPECT_EQ(h.boolean("IFACE_IN_LOAD.UTIL_TIE.B_NAME"), r.tie);
        EXPECT_EQ(h.boolean("BRKR_LOGIC.BOTH_BRKRS.AND"), r.both);
        EXPECT_EQ(h.boolean("BRKR_LOGIC.GEN_OPEN.NOT"), r.gen_open);
        EXPECT_EQ(h.boolean("BRKR_LOGIC.TIE_OPEN.NOT"), r.tie_open);
        EXPECT_EQ(h.boolean("BRKR_LOGIC.BOTH_OPEN.AND"), r.both_open);
    }
}

// The request needs the tie breaker contact and the load-share step together, the step passing
// through a timer with a drop-out delay. Only the step is withdrawn below; the tie stays closed,
// so the fall of the AND is due to the step alone.
TEST(BreakerPulses, IsochronousToDroopNeedsTieClosedAndTheLoadShareStep) {
    LogicHarness h;
    h.hold("BI_MUX.UTL_BRKR_CONT.B_NAME", 1);
    h.hold("LOAD.A03_STEP.SFC_STEP", 1);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("BRKR_LOGIC.ISO_LDSH_STEP.DELAY"), 1);
    EXPECT_EQ(h.boolean("BRKR_LOGIC.ISO_TO_DROOP.AND"), 1);
    // Drop-out 0.16 s: the step flag falls one R160 pass after the chart step.
    h.hold("LOAD.A03_STEP.SFC_STEP", 0);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("BRKR_LOGIC.ISO_LDSH_STEP.DELAY"), 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("BRKR_LOGIC.ISO_LDSH_STEP.DELAY"), 0);
    // One more pass is given before the AND is read, so the test does not fix whether it falls in
    // the same pass as the step flag or in the one after.
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("BRKR_LOGIC.ISO_TO_DROOP.AND"), 0);
}

// ---- droop or isochronous mode (R20) ----

TEST(FrequencyMode, BreakersArmingAndSynchroniser) {
    // Isochronous needs the generator closed, the tie open, arming and `inhib` at 1. Droop is 1
    // with both breakers closed, or on an isolated bus that is disarmed. The synchroniser raises
    // `isoch_ctrl` without `isoch`, even with the generator open.
    struct Row {
        const char* what;
        // `inhib` works as a permissive: 1 lets isochronous mode through, and the row called
        // inhibited is the one that holds it at 0.
        int gen, tie, armed, inhib, sync;
        int iso_bus_droop, droop, gen_not, isoch, isoch_ctrl;
    } rows[] = {
        {"generator open", 0, 0, 1, 1, 0, 0, 0, 1, 0, 0},
        {"generator open, tie closed", 0, 1, 1, 1, 0, 0, 0, 1, 0, 0},
        {"isolated bus, armed", 1, 0, 1, 1, 0, 0, 0, 0, 1, 1},
        {"isolated bus, disarmed", 1, 0, 0, 1, 0, 1, 1, 0, 0, 0},
        {"isolated bus, armed, inhibited", 1, 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {"both closed, armed", 1, 1, 1, 1, 0, 0, 1, 0, 0, 0},
        {"synchroniser alone", 0, 0, 0, 0, 1, 0, 0, 1, 0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        h.hold("BI_MUX.GEN_BRKR_CONT.B_NAME", r.gen);
        h.hold("BI_MUX.UTL_BRKR_CONT.B_NAME", r.tie);
        h.hold("FREQ.FREQ_ARMD.B_SW", r.armed);
        // A held value is not recomputed from its source, so the complement is held as well;
        // otherwise the mode logic could see armed and disarmed at the same time.
        h.hold("FREQ.FREQ_DISARMED.NOT", 1 - r.armed);
        h.hold("FREQ.INHIB.AND", r.inhib);
        h.hold("SYNC_SEL.SYNC_CTRL.AND", r.sync);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("FREQ.ISO_BUS_DROOP.AND"), r.iso_bus_droop);
        EXPECT_EQ(h.boolean("FREQ.DROOP.OR"), r.droop);
        EXPECT_EQ(h.boolean("FREQ.GEN_BRKR_NOT.NOT"), r.gen_not);
        EXPECT_EQ(h.boolean("FREQ.ISOCH.AND"), r.isoch);
        EXPECT_EQ(h.boolean("FREQ.ISOCH_CTRL.OR"), r.isoch_ctrl);
    }
}

// ---- rated speed (R160) ----

TEST(RatedSpeed, FollowsConfiguredSpeedFrequencyAndOffset) {
    // Selection 1 stands for 50 Hz and 2 for 60 Hz. `div_hz` is rated speed over frequency, and
    // the speed used is rated plus offset times `div_hz`: 3000 / 50 = 60 rpm per Hz, and 3000 -
    // 2.5 * 60 = 2850.
    struct Row {
        int freq_sel;
        float rated, offset;
        float std_freq, div_hz, rated_used;
    } rows[] = {
        {2, 3600.0f, 0.5f, 60.0f, 60.0f, 3630.0f},
        {2, 3600.0f, 0.0f, 60.0f, 60.0f, 3600.0f},
        {1, 3000.0f, -2.5f, 50.0f, 60.0f, 2850.0f},
        {1, 6000.0f, 1.0f, 50.0f, 120.0f, 6120.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.rated << " rpm, selection " << r.freq_sel << ", offset " << r.offset);
        LogicHarness h;
        // With the gate at 1 the selection written to IN_1 is taken over into the configuration;
        // at 0 it would stay in the input and the previous frequency would remain in use.
        h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
        h.hold("CNFG_SETPT.CONFIG_A.LIST_4", r.rated);
        h.set_int("CNFG_OPERATE.CONFIG_I.IN_1", r.freq_sel);
        h.set_real("IFACE_IN_SPEED.FREQ_OFFSET.IN", r.offset);
        // A single pass has to carry the selection through the list, the mux, the division and the
        // offset sum, so the test also depends on the order in which these are calculated.
        h.run_passes(R160, 1);
        EXPECT_EQ(h.integer("CNFG_OPERATE.FREQ.I_NAME"), r.freq_sel);
        EXPECT_EQ(h.real("DROOP.STD_FREQ.A_MUX_N_1"), r.std_freq);
        EXPECT_EQ(h.real("DROOP.DIV_HZ.DIVIDE"), r.div_hz);
        EXPECT_FLOAT_EQ(h.real("DROOP.RATED.A_NAME"), r.rated_used);
        // The configured rated speed stays free of the offset; only the value in DROOP carries it.
        EXPECT_EQ(h.real("CNFG_SETPT.RATED.A_NAME"), r.rated);
    }
}

TEST(RatedSpeed, FrequencyChangeWaitsForTheConfigurationGate) {
    LogicHarness h;
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);   // power-up counts as configuration allowed
    h.hold("CNFG_SETPT.CONFIG_A.LIST_4", 3600.0);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("DROOP.STD_FREQ.A_MUX_N_1"), 60.0f);
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    h.set_int("CNFG_OPERATE.CONFIG_I.IN_1", 1);
    // A second entry of the same list, unrelated to the frequency, shows that the gate acts on
    // more than the selection.
    h.set_int("CNFG_OPERATE.CONFIG_I.IN_7", 5);
    // Three passes with the gate shut, so that an entry which was merely late would be noticed.
    h.run_passes(R160, 3);
    EXPECT_EQ(h.integer("CNFG_OPERATE.CONFIG_I.LIST_1"), 2);
    EXPECT_EQ(h.integer("CNFG_OPERATE.CONFIG_I.LIST_7"), 1);
    EXPECT_EQ(h.real("DROOP.STD_FREQ.A_MUX_N_1"), 60.0f);
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.integer("CNFG_OPERATE.CONFIG_I.LIST_7"), 5);
    EXPECT_EQ(h.real("DROOP.STD_FREQ.A_MUX_N_1"), 50.0f);
    // The new frequency changes rpm per Hz from 60 to 72, but without an offset this adds nothing
    // and the speed stays at 3600.
    EXPECT_EQ(h.real("DROOP.RATED.A_NAME"), 3600.0f);
}

TEST(RatedSpeed, NoFrequencyGivesTheZeroDivisorValue) {
    // A selection outside 1..2 keeps the mux output; from 0 that is a zero divisor.
    struct Row {
        // The division yields neither infinity nor NaN but a magnitude of 1.0e34 with the sign of
        // the numerator. Zero over zero counts as positive.
        float rated, div_hz;
    } rows[] = {{3600.0f, 1.0e34f}, {0.0f, 1.0e34f}, {-1.0f, -1.0e34f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rated);
        LogicHarness h;
        // The gate stays shut so that the copy from IN_1 cannot overwrite the selection of 0
        // written straight into the list below.
        h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
        h.hold("CNFG_SETPT.CONFIG_A.LIST_4", r.rated);
        h.set_int("CNFG_OPERATE.CONFIG_I.LIST_1", 0);
        h.set_real("DROOP.STD_FREQ.A_MUX_N_1", 0.0f);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real("DROOP.STD_FREQ.A_MUX_N_1"), 0.0f);
        EXPECT_EQ(h.real("DROOP.DIV_HZ.DIVIDE"), r.div_hz);
    }
}

// ---- breaker comparisons and below-sync setpoint (R160) ----

TEST(BreakerComparisons, SpeedFrequencyHysteresis) {
    // One harness serves the whole sequence because the result depends on the step before: 3599
    // gives 1 after 3600 but 0 after 3597.9. At exactly 3598, which is rated minus 2, the previous
    // result is kept, so the table has that setpoint with both outcomes.
    LogicHarness h;
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    h.hold("CNFG_SETPT.CONFIG_A.LIST_4", 3600.0);
    // Default hysteresis -2: 1 at or above rated, 0 below rated - 2, held between.
    struct Step {
        float setpoint;
        int expected;
    } steps[] = {{3600.0f, 1}, {3599.0f, 1}, {3597.9f, 0}, {3599.0f, 0}, {3598.0f, 0}, {3600.0f, 1}, {3598.0f, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.setpoint);
        h.hold("SPD_CTRL.SPD_SETPT.A_NAME", s.setpoint);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("BRKR_LOGIC.SPD_FREQ.A_COMPARE"), s.expected);
        // Equality has no hysteresis and depends on the present setpoint alone.
        EXPECT_EQ(h.boolean("BRKR_LOGIC.SPD_FREQ.A_EQUAL"), s.setpoint == 3600.0f ? 1 : 0);
    }
}

TEST(BreakerComparisons, BelowSyncSetpointKeptBetweenMinimumAndRated) {
    struct Row {
        const char* what;
        int io_lock;
        float entered, expected;
        int limited;
    } rows[] = {
        {"above rated", 0, 4000.0f, 3600.0f, 1},
        {"above rated under I/O lock", 1, 4000.0f, 4000.0f, 0},
        {"below minimum governor", 0, 500.0f, 1000.0f, 1},
        {"in range", 0, 3000.0f, 3000.0f, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        // This signal and MASTER.IO_LOCK below are separate: here it is 1 in every row, while the
        // limiting of the entered value depends on the other one.
        h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
        h.hold("CNFG_SETPT.CONFIG_A.LIST_4", 3600.0);
        h.hold("CNFG_SETPT.CONFIG_A.LIST_5", 1000.0);
        h.hold("MASTER.IO_LOCK.B_NAME", r.io_lock);
        // Rated speed and minimum governor speed settle first, so that the entry meets valid
        // limits and one pass is enough to judge it.
        h.run_passes(R160, 2);
        h.set_real("SPD_SETPT.BELOW_SYNC.TUNE", r.entered);
        h.run_passes(R160, 1);
        // The limit is written back into the entry itself: 4000 turns into 3600 in TUNE, and
        // SAMP_TUNE takes the same value. Under I/O lock the entry is left as written.
        EXPECT_EQ(h.real("SPD_SETPT.BELOW_SYNC.TUNE"), r.expected);
        EXPECT_EQ(h.real("SPD_SETPT.BELOW_SYNC.SAMP_TUNE"), r.expected);
        EXPECT_EQ(h.boolean("SPD_SETPT.BELOW_SYNC.LIMITED"), r.limited);
    }
}

TEST(BreakerComparisons, BelowSyncResampledAtPowerUpOnlyWhenNotHeld) {
    for (int hold_changes : {1, 0}) {
        SCOPED_TRACE(hold_changes);
        LogicHarness h;
        h.set_bool("IFACE_IN_SPEED.HOLD_CHANGES_BRKR.IN", hold_changes);
        // This amount is taken off rated speed: 3600 - 100 = 3500 is what a new sample gives. With
        // changes held, the power-up pulse leaves the setpoint at 3000.
        h.set_real("SPD_SETPT.RTD_SUB.IN_2", 100.0f);
        h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
        h.hold("CNFG_SETPT.CONFIG_A.LIST_4", 3600.0);
        h.hold("CNFG_SETPT.CONFIG_A.LIST_5", 1000.0);
        // The pulse is applied only after these passes, so that the sample takes a settled 3500.
        h.run_passes(R160, 2);
        h.hold("RESET.PWR_UP_RST.ONE_SHOT", 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real("SPD_SETPT.BELOW_SYNC.TUNE"), hold_changes ? 3000.0f : 3500.0f);
    }
}

// ---- operator commands and calibration requests (R160) ----

TEST(OperatorCommands, OneWriteHoldsTheCommandSevenPasses) {
    LogicHarness h;
    h.run_passes(R160, 2);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(h.boolean("MASTER.COMMANDS.OUT_" + std::to_string(k)), 0);
    // One write is enough. The logic returns the input to 0 by itself and still keeps the output
    // at 1 for seven passes, so the sender has nothing to withdraw.
    write_command(h, "MASTER.COMMANDS.IN_2");
    EXPECT_EQ(count_ones(h, R160, "MASTER.COMMANDS.OUT_2", 20), 7);
    EXPECT_EQ(h.boolean("MASTER.COMMANDS.IN_2"), 0);   // withdrawn
}

TEST(Calibration, PermissiveAndEnableAtProbeLevel) {
    LogicHarness h;
    h.hold("CNFG_SPEED.SPD1_LOW_SP.A_NAME", 250.0);
    // Holding the unit as off leaves speed as the deciding condition, which is why `perm` equals
    // `lo_check` in each step.
    h.hold("CALMODE.UNIT_OFF.OR", 1);
    struct Step {
        // The steps must stay in this order, since the comparison has hysteresis above 250. Coming
        // from 100, a speed of 255 still counts as low; after 260 has cleared the flag, 252 is no
        // longer low and only 250 sets it again.
        float speed;
        int lo_check, perm;
    } steps[] = {{100.0f, 1, 1}, {252.0f, 1, 1}, {255.0f, 1, 1}, {260.0f, 0, 0}, {252.0f, 0, 0}, {250.0f, 1, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.speed);
        h.hold("MPU.TURB_SPD.A_NAME", s.speed);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real("CALMODE.MIN_SPEED.A_MIN"), 250.0f);
        EXPECT_EQ(h.boolean("CALMODE.LO_CHECK.A_COMPARE"), s.lo_check);
        EXPECT_EQ(h.boolean("CALMODE.NOT_LOWSPD.NOT"), 1 - s.lo_check);
        EXPECT_EQ(h.boolean("CALMODE.CAL_PERM.AND"), s.perm);
    }
    h.hold("MPU.TURB_SPD.A_NAME", 100.0);
    h.run_passes(R160, 2);
    // The permissive alone does not enable calibration. The operator command has to come on top,
    // and the enable then lasts as long as that command, seven passes; the exit command behaves
    // alike.
    EXPECT_EQ(h.boolean("CALMODE.ENABL.AND"), 0);
    write_command(h, "MASTER.COMMANDS.IN_4");
    EXPECT_EQ(count_ones(h, R160, "CALMODE.ENABL.AND", 20), 7);
    write_command(h, "MASTER.COMMANDS.IN_5");
    EXPECT_EQ(count_ones(h, R160, "CALMODE.EXIT_CAL_PLS.B_NAME", 20), 7);
}

TEST(Calibration, ModbusCommandsInertWhileStoredResetsHold) {
    struct Row {
        int reset;
        int passes;
    } rows[] = {{1, 0}, {0, 7}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.reset);
        LogicHarness h;
        h.set_bool("CALMODE.OS_MODB_ON.RST", r.reset);
        h.set_bool("CALMODE.OS_MODB_OFF.RST", r.reset);
        // Both commands stay at 1 for all 20 passes. Seven passes of output therefore mean that
        // the one-shots do not start again while their trigger remains, and with the reset at 1
        // they do not start at all.
        h.hold("MOD_BW.BW_CMD.SEL_38", 1);
        h.hold("MOD_BW.BW_CMD.SEL_39", 1);
        int on = 0, off = 0, enable = 0;
        for (int k = 0; k < 20; ++k) {
            h.run_passes(R160, 1);
            on += h.boolean("CALMODE.OS_MODB_ON.ONE_SHOT");
            off += h.boolean("CALMODE.OS_MODB_OFF.ONE_SHOT");
            enable += h.boolean("CALMODE.CAL_ENABLE.OR");
        }
        EXPECT_EQ(on, r.passes);
        EXPECT_EQ(off, r.passes);
        EXPECT_EQ(enable, r.passes);
    }
}

// ---- frequency-control arming (R80) ----

// Arming configured and used, seen in R80; the open contact's first configured pass gives a
// disarm pulse, which has passed when this returns.
void configure_arming(LogicHarness& h) {
    // The two flags act separately. With ARM_DISARM at 0 the control counts as armed whatever the
    // latch holds; with ARM_CF at 0 the latch keeps its state and ignores requests.
    h.hold("FREQ.ARM_CF.B_NAME", 1);
    h.hold("CNFG_CHECK.ARM_DISARM.AND", 1);
    h.run_passes(R160, 2);
}

TEST(FrequencyArming, NotUsedMeansAlwaysArmed) {
    LogicHarness h;
    h.hold("FREQ.ARM_CF.B_NAME", 1);
    h.hold("CNFG_CHECK.ARM_DISARM.AND", 0);
    h.hold("MOD_BW.BW_CMD.SEL_20", 1);   // the latch is reset all along
    h.run_passes(R80, 4);
    // The latch is 0 while the switch reports armed, so the 1 does not come from the latch.
    EXPECT_EQ(h.boolean("FREQ.ENABLED.LATCH_R"), 0);
    EXPECT_EQ(h.boolean("FREQ.FREQ_ARMD.B_SW"), 1);
    EXPECT_EQ(h.boolean("FREQ.FREQ_DISARMED.NOT"), 0);
    EXPECT_EQ(h.boolean("IFACE_OUT_LOAD.FREQ_DISARMED.B_NAME"), 0);
}

TEST(FrequencyArming, ContactAndModbusCommands) {
    // Each step starts from the latch state left by the one before, so the order matters. The row
    // that selects the contact again only opens it; the arming edge comes with the next row, when
    // it closes.
    struct Step {
        const char* what;
        int remote, contact, sel19, sel20, held_dis;
        int armed;
    } steps[] = {
        {"start", 0, 0, 0, 0, 0, 0},
        {"contact closes while deselected: no pulse", 1, 1, 0, 0, 0, 0},
        {"Modbus 19 arms", 1, 1, 1, 0, 0, 1},
        {"Modbus 20 disarms", 1, 1, 0, 1, 0, 0},
        {"contact opens and closes while selected: arms", 0, 0, 0, 0, 0, 0},
        {"contact closed", 0, 1, 0, 0, 0, 1},
        {"contact opens: disarms", 0, 0, 0, 0, 0, 0},
        {"arm and disarm together: reset wins", 0, 0, 1, 1, 0, 0},
        {"held disarm request blocks arming", 0, 0, 1, 0, 1, 0},
    };
    LogicHarness h;
    configure_arming(h);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The deselection is an R160 value: seen in R80 from the next R160 release.
        h.hold("REMOTE.REMOTE.B_NAME", s.remote);
        h.run_passes(R160, 1);
        // The contact changes only after the slow pass above, so R80 judges its edge under the new
        // selection. Changing both at once could let a closing contact arm although it is being
        // deselected.
        h.hold("BI_MUX.FREQ_ARM_CONT.B_NAME", s.contact);
        h.hold("MOD_BW.BW_CMD.SEL_19", s.sel19);
        h.hold("MOD_BW.BW_CMD.SEL_20", s.sel20);
        h.set_bool("IFACE_IN_LOAD.FREQ_DIS.IN", s.held_dis);
        h.run_passes(R80, 1);
        // The Modbus commands last one R80 pass and the result is read two passes later, so an
        // armed state must come from the latch. The stored disarm request, by contrast, stays on
        // through all three passes.
        h.hold("MOD_BW.BW_CMD.SEL_19", 0);
        h.hold("MOD_BW.BW_CMD.SEL_20", 0);
        h.run_passes(R80, 2);
        EXPECT_EQ(h.boolean("FREQ.FREQ_ARMD.B_SW"), s.armed);
        EXPECT_EQ(h.boolean("FREQ.FREQ_DISARMED.NOT"), 1 - s.armed);
    }
}

TEST(FrequencyArming, NotConfiguredHoldsTheLatch) {
    LogicHarness h;
    configure_arming(h);
    h.set_bool("IFACE_IN_LOAD.FREQ_EN.IN", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("FREQ.ENABLED.LATCH_R"), 1);
    // The enable request is withdrawn once the latch is set, so from here on the latch holds 1
    // without any request.
    h.set_bool("IFACE_IN_LOAD.FREQ_EN.IN", 0);
    h.hold("FREQ.ARM_CF.B_NAME", 0);
    // The configuration flag is taken away before the disarm request is made, so the latch is
    // already blocked when the request arrives.
    h.run_passes(R160, 2);
    h.set_bool("IFACE_IN_LOAD.FREQ_DIS.IN", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("FREQ.ENABLED.LATCH_R"), 1);
    EXPECT_EQ(h.boolean("FREQ.AND_CF.AND"), 0);
    // The request does reach the OR; it is the AND with the configuration flag that keeps it from
    // the latch.
    EXPECT_EQ(h.boolean("FREQ.OR_DISABLE.OR"), 1);
}

TEST(SyncFlags, DisabledAndConfigured) {
    LogicHarness h;
    for (int v : {0, 1}) {
        h.hold("SYNC.ENABLED.LATCH_R", v);
        h.hold("CNFG_CHECK.SYNC_LDSHR.OR", v);
        // Held at 1 in both rounds, so the second-stroke enable can only follow HP2_USED.
        h.hold("HP_DRIVER.STRK_LTCH.LATCH_R", 1);
        h.hold("IFACE_IN_VLV.HP2_USED.B_NAME", v);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("SYNC.DISABLED.NOT"), 1 - v);
        EXPECT_EQ(h.boolean("SYNC.SYNC_CF.B_NAME"), v);
        EXPECT_EQ(h.boolean("SYNC.NO_SYNC.NOT"), 1 - v);
        EXPECT_EQ(h.boolean("STRK_DRVR2.ENBL_STRK2.AND"), v);
    }
}

// ---- configuration copies (R160) ----

TEST(ConfigurationCopies, ListsWaitForTheGate) {
    LogicHarness h;
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    h.run_passes(R160, 1);
    struct Entry {
        const char* list;
        int dflt;
    } entries[] = {{"CNFG_OPERATE.CONFIG_B.LIST_1", 0}, {"CNFG_OPERATE.CONFIG_B.LIST_11", 1},
                   {"CNFG_OPERATE.CONFIG_B.LIST_14", 1}, {"CNFG_OPERATE.CONFIG_B.LIST_18", 1},
                   {"CNFG_OPERATE.CONFIG_B.LIST_6", 0},  {"CNFG_OPERATE.CONFIG_B.LIST_8", 0},
                   {"CNFG_AUX.CONFIG_B.LIST_5", 1},      {"CNFG_AUX.CONFIG_B.LIST_6", 1},
                   {"CNFG_AUX.CONFIG_B.LIST_7", 0}};
    for (const Entry& e : entries) EXPECT_EQ(h.boolean(e.list), e.dflt) << e.list;
    EXPECT_EQ(h.boolean("CNFG_AUX.GEN_OPEN_AUX_DIS.B_NAME"), 1);
    EXPECT_EQ(h.boolean("IFACE_IN_AUX.GEN_OPEN_AUX_DIS.B_NAME"), 1);

    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    h.set_bool("CNFG_OPERATE.CONFIG_B.IN_7", 1);
    h.set_bool("CNFG_OPERATE.CONFIG_B.IN_12", 1);
    h.set_bool("CNFG_AUX.CONFIG_B.IN_6", 0);
    // A value from another sheet waits at the gate just like the stored inputs: LIST_3 stays 0
    // although its source is 1.
    h.hold("CNFG_SPEED.SPD3_USED.B_NAME", 1);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("CNFG_OPERATE.CONFIG_B.LIST_7"), 0);
    EXPECT_EQ(h.boolean("CNFG_OPERATE.USE_ACCEL_DETECT.B_NAME"), 0);
    EXPECT_EQ(h.boolean("CNFG_OPERATE.USE_EMERGENCY_FF.B_NAME"), 0);
    EXPECT_EQ(h.boolean("CNFG_AUX.GEN_OPEN_AUX_DIS.B_NAME"), 1);   // follows LIST_6, not IN_6
    EXPECT_EQ(h.boolean("IFACE_IN_AUX.GEN_OPEN_AUX_DIS.B_NAME"), 1);
    EXPECT_EQ(h.boolean("CNFG_SPEED.CONFIG_SS2.LIST_3"), 0);

    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    // One pass must update the lists, the flags named after them and the interface copy, which
    // therefore have to be calculated in that order.
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("CNFG_OPERATE.USE_ACCEL_DETECT.B_NAME"), 1);
    EXPECT_EQ(h.boolean("CNFG_OPERATE.USE_EMERGENCY_FF.B_NAME"), 1);
    EXPECT_EQ(h.boolean("CNFG_AUX.GEN_OPEN_AUX_DIS.B_NAME"), 0);
    EXPECT_EQ(h.boolean("IFACE_IN_AUX.GEN_OPEN_AUX_DIS.B_NAME"), 0);
    EXPECT_EQ(h.boolean("CNFG_SPEED.CONFIG_SS2.LIST_3"), 1);
}

TEST(ConfigurationCopies, FunctionUsedFlags) {
    struct Row {
        const char* what;
        int sel1;
        // A shorter initialiser fills the remaining channels with 0, and 0 marks no function; `{}`
        // means that no channel has one.
        int funct[12];
        std::initializer_list<int> used;
    } rows[] = {
        {"defaults", 1, {}, {1}},
        {"SEL_1 0 and no channel on 1", 0, {}, {}},
        {"duplicates give one flag", 0, {2, 2, 7, 0, 0, 0, 0, 0, 0, 0, 0, 2}, {2, 7}},
        {"0, 31 and more set nothing", 0, {0, 31, 100, -1, 30, 0, 0, 0, 0, 0, 0, 0}, {30}},
        {"selector above 30", 31, {14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {14}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        h.set_int("AO_MUX.AO_FUNC_USED.SEL_1", r.sel1);
        for (int k = 0; k < 12; ++k) {
            // Channels are numbered with two digits, so k = 8 gives AO_09 and k = 9 gives AO_10.
            // The prefix leads to the values inside that block; an empty one would leave a name
            // without its block, hence the assertion.
            const std::string ao = user_block_prefix((k < 9 ? "CNFG_AO.AO_0" : "CNFG_AO.AO_") + std::to_string(k + 1));
            ASSERT_FALSE(ao.empty());
            h.hold(ao + "FUNCT_INT.I_NAME", r.funct[k]);
        }
        h.run_passes(R160, 1);
        // All 30 flags are read, not just the expected ones, so a number such as 31 or -1 that
        // marked a wrong flag would be noticed.
        for (int f = 1; f <= 30; ++f) {
            int expected = 0;
            for (int u : r.used) expected |= u == f;
            EXPECT_EQ(h.boolean("AO_MUX.AO_FUNC_USED.OUT_" + std::to_string(f)), expected) << "OUT_" << f;
        }
    }
}

TEST(ConfigurationCopies, UngatedCopies) {
    LogicHarness h;
    // The gate is shut throughout, so whatever arrives below was copied without waiting for it.
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    h.hold("CNFG_SPEED.SPD1_MAXSPD.A_NAME", 5000.0);
    h.hold("CNFG_SPEED.SPD4_PROX.B_NAME", 1);
    h.hold("CNFG_TAJ.TAJ12_USED.B_NAME", 1);
    const std::string tag39 = "A servo tag of thirty-nine characters!!";
    ASSERT_EQ(tag39.size(), 39u);
    h.set_text("CNFG_TAJ.TAJ11_TAG.IN", tag39.c_str());
    h.set_bool("ANA_OUT5.SD_B.IN", 1);
    h.set_bool("ANA_OUT9.SD_C.IN", 1);
    h.run_passes(R160, 2);
    // With the held maximum of 5000 the deviation is 2 percent: 5000 * 0.02 = 100.
    EXPECT_FLOAT_EQ(h.real("CNFG_SS1.DEVIATION.MULTIPLY"), 100.0f);
    EXPECT_EQ(h.boolean("CNFG_SS4.SLOW_SPD.B_NAME"), 1);
    EXPECT_EQ(h.text("CNFG_TAJ.TAJ11_TAG.S_NAME"), tag39);
    EXPECT_EQ(h.text("CNFG_TAJ.TAJ12_TAG.S_NAME"), "TAJ12");
    EXPECT_EQ(h.integer("CNFG_TAJ.TAJ11_NOD_ID.I_NAME"), 11);
    EXPECT_EQ(h.integer("CNFG_TAJ.TAJ12_NOD_ID.I_NAME"), 12);
    EXPECT_EQ(h.boolean("CNFG_TAJ.TAJ11_NOT_USED.NOT"), 1);
    EXPECT_EQ(h.boolean("CNFG_TAJ.TAJ12_NOT_USED.NOT"), 0);
    EXPECT_EQ(h.real("CNFG_SETPT.REDUC_OSPD_SP.A_NAME"), 1000.0f);
    EXPECT_EQ(h.real("CNFG_SETPT.RMT_KW_SP_MAX_RT.A_NAME"), 50.0f);
    EXPECT_EQ(h.real("CNFG_SPEED.OWT_SPDLO.A_NAME"), 2.0f);
    // Only two of the 24 flags were set, on different outputs and different letters, so a copy
    // wired to the wrong output or letter gives a mismatch.
    for (int n = 2; n <= 9; ++n)
        for (const char* x : {"A", "B", "C"}) {
            const std::string name = "ANA_OUT" + std::to_string(n) + ".SD_" + x + ".B_NAME";
            const bool set = (n == 5 && x[0] == 'B') || (n == 9 && x[0] == 'C');
            EXPECT_EQ(h.boolean(name), set ? 1 : 0) << name;
        }
}

TEST(StartUp, NothingLatchesWithDefaultInputs) {
    LogicHarness h;
    // Power-up counts as configuration allowed; rated and minimum governor speed configured.
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    h.hold("CNFG_SETPT.CONFIG_A.LIST_4", 3600.0);
    h.hold("CNFG_SETPT.CONFIG_A.LIST_5", 1000.0);
    // Four passes are 0.64 s, less than a 2 s breaker pulse or a seven-pass command, so one of
    // these started at power-up would still be visible when the flags are read.
    h.run_passes(R160, 4);
    for (const char* name : {"BRKR_LOGIC.GEN_OP_OS.ONE_SHOT", "BRKR_LOGIC.UTIL_OP_OS.ONE_SHOT", "FREQ.ENABLED.LATCH_R",
                             "CALMODE.ENABL.AND", "CALMODE.OS_MODB_ON.ONE_SHOT", "MASTER.COMMANDS.OUT_1",
                             "BRKR_LOGIC.GEN_BRKFLT.LATCH", "BRKR_LOGIC.TIE_LTCH.LATCH"})
        EXPECT_EQ(h.boolean(name), 0) << name;
    EXPECT_EQ(h.real("SPD_SETPT.BELOW_SYNC.TUNE"), 3000.0f);
}

}  // namespace
