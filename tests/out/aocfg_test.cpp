// The analog output operator side (buttons, actions, entered value, force setpoint ramp) and
// the common force rate, run through the real program's sheets. The fast side's force state is
// held by name; operator writes go through the tuning-event hook as the TMR message executor
// applies them.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "appgen/sheets/CNFG_AO.h"
#include "runtime/appif/appdata_tables.h"
#include "runtime/blocks/tuning_events.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

// Presses operator buttons and follows output 4's force ramp, then checks its configuration, and
// later the routing and enabling of the twelve outputs. Op bundles a harness with the name prefix
// of output 4; its write stores a button and then reports the write through the hook, and its pass
// runs R160 passes of 0.16 s. A change has to be followed by passes before its effect can be read.
// Configuration values also need the window open and a sample pulse, which window, sample and
// functions provide for the later tests.
constexpr int R160 = 5;

// Finds output 4's name prefix by searching the name table for the address of its ramp, then
// cutting that name after its first dot. The tests can then append a block and field name without
// having the prefix written out. The result is "?" when no entry has that address.
std::string ub4() {
    const void* slot = app::CNFG_AO::AO_04.FORCE_SETPT.RAMP.addr();
    for (int i = 0; i < appgen_names_count; ++i)
        if (appgen_names[i].address == slot) {
            std::string n = appgen_names[i].name;
            return n.substr(0, n.find('.') + 1);
        }
    return "?";
}

struct Op {
    LogicHarness h;
    std::string u = ub4();
    float ramp() { return h.real(u + "FORCE_SETPT.RAMP"); }
    int b(const std::string& n) { return h.boolean(u + n); }
    // An operator write: the store, then the hook.
    void write(const std::string& n, int v) {
        h.set_bool(u + n, v != 0);
        // The store alone is not enough: the hook is what marks the value as freshly written.
        // StoredCommandIsClearedAtStart uses set_bool without it, and there the command is cleared
        // in the next pass.
        special_case_tune(h.address(u + n), 0);
    }
    void forced(bool f) {
        // Both signals are held, so the sheet's own logic cannot keep them consistent; they have
        // to be set as opposites here.
        h.hold(u + "FORCE.FRC", f);
        h.hold(u + "FRC_NOT.NOT", !f);
    }
    void pass(int n = 1) { h.run_passes(R160, n); }
};

TEST(AoOperator, NeverForcedRestsAtTheChannelMinimum) {
    Op o;
    o.forced(false);
    o.pass(4);
    EXPECT_EQ(o.ramp(), 4.0f);
    EXPECT_EQ(o.b("FORCE_SETPT.P_LIM_1"), 1);
    EXPECT_EQ(o.h.integer(o.u + "FORCE_SETPT.POS_SEL"), 0);
    // Commands move nothing while not forced; a new minimum is followed within two passes.
    o.write("COMMANDS.IN_3", 1);
    // IN_3 would send a forced output towards its maximum; unforced, the ramp has to be still at 4
    // mA after three passes.
    o.pass(3);
    EXPECT_EQ(o.ramp(), 4.0f);
    o.write("COMMANDS.IN_3", 0);
    o.pass(1);
    o.h.set_real(o.u + "CHAN_MIN_MA.IN", 6.0f);
    o.pass(2);
    EXPECT_EQ(o.ramp(), 6.0f);
}

TEST(AoOperator, RaiseToMaximumTakesSixteenSecondsAndStops) {
    Op o;
    o.forced(false);
    o.pass(3);
    o.forced(true);
    o.pass(2);
    ASSERT_EQ(o.ramp(), 4.0f);
    o.write("COMMANDS.IN_3", 1);
    int passes = 0;
    // The limit of 200 passes ends the loop if the ramp never arrives; the count then differs from
    // the expected 101 and the test fails instead of hanging.
    while (o.ramp() < 20.0f && passes < 200) {
        o.pass();
        ++passes;
    }
    // 1 mA/s, 0.16 mA a pass: 16 s, counted in single precision (the sum after 100 steps is
    // just below 20, so the 101st step lands on it).
    int expected = 0;
    // volatile makes the loop read the step back as a stored float, so the step is not carried in
    // higher precision, which could change the count.
    const volatile float step = 1.0f * 0.16f;
    for (float x = 4.0f; x < 20.0f; x += step) ++expected;
    EXPECT_EQ(passes, expected);
    EXPECT_EQ(expected, 101);
    EXPECT_EQ(o.b("FORCE_SETPT.P_LIM_2"), 1);
    EXPECT_EQ(o.b("FRC_RSE.B_ACTION"), 1);
    o.write("COMMANDS.IN_3", 0);
    o.pass();
    EXPECT_EQ(o.b("FRC_RSE.B_ACTION"), 0);
    // The last step would pass the limit, 4 + 101 x 0.16 = 20.16, so an exact 20 shows that the
    // ramp is clamped.
    EXPECT_EQ(o.ramp(), 20.0f);
}

TEST(AoOperator, HeldRaiseMovesWhileHeldAndItsReleaseStopsIt) {
    Op o;
    o.forced(true);
    o.pass(3);
    o.write("COMMANDS.IN_1", 1);
    o.pass(10);
    const float at = o.ramp();
    // Nine steps after ten passes give 4 + 1.44 = 5.44 mA. The tolerance of 0.17 is just over one
    // step of 0.16, so one step more or less is accepted.
    EXPECT_NEAR(at, 4.0f + 9 * 0.16f, 0.17f);
    o.write("COMMANDS.IN_1", 0);
    o.pass();
    // Read one pass after the release, so a last step taken in that pass does not count as
    // movement.
    const float stop = o.ramp();
    o.pass(5);
    EXPECT_EQ(o.ramp(), stop);
    EXPECT_EQ(o.b("FRC_RSE.B_ACTION"), 0);
}

TEST(AoOperator, GoToEnteredValueAndRaiseCancelsIt) {
    Op o;
    o.forced(true);
    o.pass(3);
    o.h.set_real(o.u + "ENTR_SETPT.TUNE", 12.0f);
    o.write("COMMANDS.IN_5", 1);
    // The button is down for two passes, yet the ramp has to travel on to 12 mA: 8 mA at 0.16 a
    // pass is about 50 passes, so the command must hold itself after the release.
    o.pass(2);
    o.write("COMMANDS.IN_5", 0);
    int passes = 0;
    while (o.ramp() != 12.0f && passes < 100) {
        o.pass();
        ++passes;
    }
    EXPECT_EQ(o.ramp(), 12.0f);
    EXPECT_EQ(o.h.real(o.u + "ENTR_SETPT_A_SW.A_SW"), 12.0f);
    o.pass(2);
    EXPECT_EQ(o.b("GOTO_CMD.B_ACTION"), 0);
    // A go-to toward 4 mA, cancelled by a raise in the same pass.
    o.h.set_real(o.u + "ENTR_SETPT.TUNE", 4.0f);
    o.write("COMMANDS.IN_5", 1);
    o.pass(2);
    o.write("COMMANDS.IN_5", 0);
    o.pass(2);
    ASSERT_EQ(o.b("GOTO_CMD.B_ACTION"), 1);
    o.write("COMMANDS.IN_1", 1);
    o.pass();
    EXPECT_EQ(o.b("GOTO_CMD.B_ACTION"), 0);
}

TEST(AoOperator, ButtonHeldIsClearedAfterSixtySeconds) {
    Op o;
    o.forced(true);
    o.pass(3);
    o.write("COMMANDS.IN_2", 1);
    int passes = 0;
    // The output flag is not up until a pass has run, so the loop tests after the pass. Its last
    // pass is the one that finds the flag down, which is why one is taken off: 60 s / 0.16 s is
    // 375 passes, and the flag is expected up for 376.
    do {
        o.pass();
        ++passes;
    } while (o.b("COMMANDS.OUT_2") == 1 && passes < 500);
    EXPECT_EQ(passes - 1, 376);
    EXPECT_EQ(o.b("COMMANDS.IN_2"), 0);
}

TEST(AoOperator, StoredCommandIsClearedAtStart) {
    Op o;
    o.h.set_bool(o.u + "COMMANDS.IN_3", true);   // as restored: no write, no timer restart
    o.pass();
    EXPECT_EQ(o.b("COMMANDS.IN_3"), 0);
    EXPECT_EQ(o.b("COMMANDS.OUT_3"), 0);
}

TEST(AoOperator, ForceStartRestartsTheEnteredValueAtTheMinimum) {
    Op o;
    o.forced(false);
    o.pass(3);
    // Not forced, the entered value is left alone. Once forcing begins the 15 is replaced by the 4
    // mA minimum, so an old entry does not become the target of a new force.
    o.h.set_real(o.u + "ENTR_SETPT.TUNE", 15.0f);
    o.pass();
    EXPECT_EQ(o.h.real(o.u + "ENTR_SETPT.TUNE"), 15.0f);
    o.forced(true);
    o.pass(2);
    EXPECT_EQ(o.h.real(o.u + "ENTR_SETPT.TUNE"), 4.0f);
    EXPECT_EQ(o.b("ENTR_SETPT.LIMITED"), 1);
    // Minimum above maximum: the entered value ends at the minimum, which is also the high limit.
    o.h.set_real(o.u + "CHAN_MIN_MA.IN", 18.0f);
    o.h.set_real(o.u + "CHAN_MAX_MA.IN", 10.0f);
    o.h.set_real(o.u + "ENTR_SETPT.TUNE", 12.0f);
    o.pass(2);
    EXPECT_EQ(o.h.real(o.u + "ENTR_SETPT.TUNE"), 18.0f);
    EXPECT_EQ(o.h.real(o.u + "ENTR_SETPT.HI_LIM_OUT"), 18.0f);
}

TEST(AoOperator, QualifiersWithZeroDuration) {
    struct Case {
        int q, act_out;
        bool moves;
    };
    // 1 N and 4 D follow the command; 2 S, 6 SD, 7 DS store it; 3 L and 8 SL never act;
    // 5 P acts one pass per press.
    const Case cases[] = {{1, 1, true}, {2, 2, true}, {3, 3, false}, {4, 4, true},
                          {5, 5, true}, {6, 6, true}, {7, 7, true}, {8, 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q);
        // A new Op for each qualifier, since some of them store the command and would carry it
        // into the next case.
        Op o;
        o.forced(true);
        o.pass(3);
        o.h.set_int(o.u + "FRC_RSE.ACT_Q", c.q);
        o.write("COMMANDS.IN_3", 1);
        o.pass(5);
        EXPECT_EQ(o.h.integer(o.u + "FRC_RSE.ACT_OUT"), c.act_out);
        EXPECT_EQ(o.ramp() > 4.0f, c.moves);
        if (c.q == 5) {
            // One pass of movement is one step, 4 + 0.16 = 4.16 mA, although the button was held
            // for five passes.
            EXPECT_NEAR(o.ramp(), 4.16f, 1e-5f);
        }
        EXPECT_EQ(o.h.real(o.u + "FRC_RSE.E_TIME"), 0.0f);
    }
}

TEST(AoOperator, RateZeroHoldsTheRampWithItsMovingFlag) {
    Op o;
    o.forced(true);
    o.pass(3);
    o.h.set_real("CNFG_AO.AO_FORCE_RATE.TUNE", 0.0f);   // clamped to 0.1 by the block
    o.pass(2);
    EXPECT_EQ(o.h.real("CNFG_AO.AO_FORCE_RATE.SAMP_TUNE"), 0.1f);
    o.h.set_real(o.u + "FORCE_SETPT.R_SP_1", 0.0f);
    o.forced(false);   // not forced: the ramp rate is R_SP_1 = 0
    o.write("COMMANDS.IN_3", 0);
    // Puts the ramp's own state at 10 mA, away from the 4 mA it is drawn to when not forced. With
    // a rate of 0 it cannot get there, so it reports moving down and stays at 10.
    app::CNFG_AO::AO_04.FORCE_SETPT.st_r[0].set(10.0f);
    o.pass(3);
    EXPECT_EQ(o.b("FORCE_SETPT.MOVING_DN"), 1);
    EXPECT_EQ(o.ramp(), 10.0f);
}

TEST(AoOperator, ForceRateIsClampedAfterTheStartupPasses) {
    struct Case {
        float in, out;
        int limited;
    };
    // LIMITED also covers a value lying on the limit: 100 is passed unchanged but flagged, while 5
    // is passed without the flag.
    const Case cases[] = {{0.05f, 0.1f, 1}, {100.0f, 100.0f, 1}, {5.0f, 5.0f, 0}, {150.0f, 100.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        Op o;
        o.pass(3);
        o.h.set_real("CNFG_AO.AO_FORCE_RATE.TUNE", c.in);
        o.pass();
        EXPECT_EQ(o.h.real("CNFG_AO.AO_FORCE_RATE.SAMP_TUNE"), c.out);
        EXPECT_EQ(o.h.boolean("CNFG_AO.AO_FORCE_RATE.LIMITED"), c.limited);
        EXPECT_EQ(o.h.real(o.u + "FORCE_RATE.A_NAME"), c.out);
    }
}

// The service tool's write range of the force rate is the block's own 0.1 .. 100: its limit
// entry refuses 0.05 before the block ever sees it.
TEST(AoOperator, ForceRateWriteRangeIsTheBlocks) {
    Op o;
    const void* slot = o.h.address("CNFG_AO.AO_FORCE_RATE.TUNE");
    int entries = 0;
    // The search does not stop at the first match, so a second entry for the same value would be
    // counted and fail the test.
    for (int i = 0; i < _numEEATUNE; ++i)
        if (_an_tune[i].live == slot) {
            ++entries;
            EXPECT_EQ(_an_tune[i].min, 0.1f);
            EXPECT_EQ(_an_tune[i].max, 100.0f);
        }
    EXPECT_EQ(entries, 1);
}

TEST(AoOperator, GoToAtTheHeldValueStartsInThePulsesSecondPass) {
    Op o;
    o.forced(true);
    o.pass(3);
    o.h.set_real(o.u + "ENTR_SETPT.TUNE", 8.0f);
    o.write("COMMANDS.IN_5", 1);
    o.pass(2);
    o.write("COMMANDS.IN_5", 0);
    for (int p = 0; p < 40 && o.ramp() != 8.0f; ++p) o.pass();
    o.pass(3);
    ASSERT_EQ(o.b("GOTO_CMD.B_ACTION"), 0);
    // A go-to to a new value while resting at the old one: the first pulse pass is reset by the
    // delayed P_LIM_3 of the old value, the second starts it.
    o.h.set_real(o.u + "ENTR_SETPT.TUNE", 10.0f);
    o.write("COMMANDS.IN_5", 1);
    o.pass();
    EXPECT_EQ(o.b("GOTO_VAL_SAMP.ONE_SHOT"), 1);
    EXPECT_EQ(o.b("GOTO_CMD.B_ACTION"), 0);
    o.pass();
    EXPECT_EQ(o.b("GOTO_CMD.B_ACTION"), 1);
    EXPECT_NEAR(o.ramp(), 8.16f, 1e-5f);
}

}  // namespace

namespace {

// Configuration window and calibration mode of the slow side, held.
void window(Op& o, bool open, bool pulse_every_other = true) {
    o.h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", open);
    o.h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 0);
    (void)pulse_every_other;
}
// One sample pulse: a pass with the pulse, then one without.
void sample(Op& o) {
    // The pass with the pulse at 0 is needed as well: sampling acts on a new pulse, so two samples
    // in a row would otherwise look like one.
    o.h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 1);
    o.pass();
    o.h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 0);
    o.pass();
}

TEST(AoConfig, FunctionFollowsItsSourceOnlyUnderTheConfigurationWindow) {
    struct Case {
        const char* name;
        int wiz_ena, funct, wiz, expect;
    };
    // The wizard number is limited to 1 to 60: 75 becomes 60 and 0 becomes 1. With WIZ_ENA at 0
    // the 30 is ignored and the configured 16 is taken.
    const Case cases[] = {{"configured", 0, 16, 30, 16}, {"wizard", 1, 16, 30, 30},
                          {"wizard 75 as 60", 1, 16, 75, 60}, {"wizard 0 as 1", 1, 16, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Op o;
        window(o, true);
        // The start-up pass already took the sample pulser's first pulse: one pass without
        // the pulse, so that the next pulse is a new one.
        o.pass();
        o.h.set_bool(o.u + "WIZ_ENA.IN", c.wiz_ena);
        o.h.set_int(o.u + "FUNCT.IN", c.funct);
        o.h.set_int(o.u + "WIZ_FUNCT.IN", c.wiz);
        sample(o);
        EXPECT_EQ(o.h.integer(o.u + "FUNCTION.SAMP_ITUNE"), c.expect);
        EXPECT_EQ(o.h.integer(o.u + "FUNCT_INT.I_NAME"), c.expect);
        // Window closed: frozen, also against a direct write of the tunable.
        window(o, false);
        o.h.set_int(o.u + "FUNCT.IN", 5);
        o.h.set_bool(o.u + "WIZ_ENA.IN", false);
        // Writing the sampled value itself must not get through either. When the window opens
        // again the result is 5, from FUNCT.IN, so the 7 written here is lost and not applied
        // late.
        o.h.set_int(o.u + "FUNCTION.TUNE", 7);
        sample(o);
        EXPECT_EQ(o.h.integer(o.u + "FUNCT_INT.I_NAME"), c.expect);
        window(o, true);
        sample(o);
        EXPECT_EQ(o.h.integer(o.u + "FUNCT_INT.I_NAME"), 5);
    }
}

TEST(AoConfig, DriverFunctionsTakeTheFixedRangeAndTheReadbackCheck) {
    struct Case {
        int f, driver, rdbk;
        float lo, hi;
        const char* text;
    };
    // Functions 2 and 14 get 0 to 100 and the readback check although the loop enters -50 to 250
    // and switches the check off; functions 15, 16 and 1 keep what was entered.
    const Case cases[] = {{2, 1, 1, 0.0f, 100.0f, "HP Valve Demand"},
                          {14, 1, 1, 0.0f, 100.0f, "Isolated PID Dmd Output"},
                          {15, 0, 0, -50.0f, 250.0f, "spare_15"},
                          {16, 0, 0, -50.0f, 250.0f, "Actual Shaft Speed"},
                          {1, 0, 0, -50.0f, 250.0f, "--- Not Used ---"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        Op o;
        window(o, true);
        o.h.set_int(o.u + "FUNCT.IN", c.f);
        o.h.set_real(o.u + "RANGE_LO.IN", -50.0f);
        o.h.set_real(o.u + "RANGE_HI.IN", 250.0f);
        o.h.set_bool(o.u + "ENBL_RDBK_FLT.IN", false);
        sample(o);
        sample(o);
        EXPECT_EQ(o.b("DRIVER_USED.AND"), c.driver);
        EXPECT_EQ(o.b("USED.GT"), c.f > 1);
        EXPECT_EQ(o.b("ENBL_RDBK_FLT_OR.OR"), c.rdbk);
        EXPECT_EQ(o.h.real(o.u + "MIN_VAL.A_SW"), c.lo);
        EXPECT_EQ(o.h.real(o.u + "MAX_VAL.A_SW"), c.hi);
        EXPECT_EQ(o.h.text(o.u + "FUNCT_STRG.S_NAME"), c.text);
    }
}

TEST(AoConfig, ForcedValueInEngineeringUnits) {
    Op o;
    window(o, true);
    o.h.set_int(o.u + "FUNCT.IN", 16);
    sample(o);
    sample(o);
    o.h.hold(o.u + "FORCE_SETPT.RAMP", 12.0);
    o.pass();
    // 12 mA is half of the 4 to 20 mA span, (12 - 4) / 16 = 0.5, so the expected value is 50 on a
    // 0 to 100 scale.
    EXPECT_EQ(o.h.real(o.u + "FORCED_VALUE.CALCULATE"), 50.0f);
    EXPECT_EQ(o.b("FORCED_VALUE.ALM"), 0);
}

TEST(AoConfig, ForceEnableLatchesOnlyInCalibrationModeAndDisableWins) {
    struct Case {
        const char* name;
        int notcal, en, dis, latch;
    };
    const Case cases[] = {{"outside calibration mode", 1, 1, 0, 0}, {"in calibration mode", 0, 1, 0, 1},
                          {"disable with enable", 0, 1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Op o;
        o.h.hold("CALMODE.NOTCALMODE.B_NAME", c.notcal);
        o.h.set_bool(o.u + "FORCE_EN.IN", c.en);
        o.h.set_bool(o.u + "FORCE_DIS.IN", c.dis);
        o.pass(2);
        EXPECT_EQ(o.b("FRC_ENBL.LATCH_R"), c.latch);
        EXPECT_EQ(o.b("FORCE_FINH.B_NAME"), c.notcal);
        EXPECT_EQ(o.b("NOT_INH.NOT"), !c.notcal);
    }
    // Latched, FORCE_EN cleared: it holds; leaving calibration mode clears it.
    Op o;
    o.h.hold("CALMODE.NOTCALMODE.B_NAME", 0);
    o.h.set_bool(o.u + "FORCE_EN.IN", true);
    o.pass(2);
    o.h.set_bool(o.u + "FORCE_EN.IN", false);
    o.pass(2);
    EXPECT_EQ(o.b("FRC_ENBL.LATCH_R"), 1);
    // FORCE_EN is already 0 at this point, so the latch was holding itself and its fall is due to
    // the end of calibration mode.
    o.h.hold("CALMODE.NOTCALMODE.B_NAME", 1);
    o.pass();
    EXPECT_EQ(o.b("FRC_ENBL.LATCH_R"), 0);
}

}  // namespace

namespace {

std::string ubn(int n) {
    static const app::ub::AnalogOutputUserBlock* const k[12] = {
        &app::CNFG_AO::AO_01, &app::CNFG_AO::AO_02, &app::CNFG_AO::AO_03, &app::CNFG_AO::AO_04,
        &app::CNFG_AO::AO_05, &app::CNFG_AO::AO_06, &app::CNFG_AO::AO_07, &app::CNFG_AO::AO_08,
        &app::CNFG_AO::AO_09, &app::CNFG_AO::AO_10, &app::CNFG_AO::AO_11, &app::CNFG_AO::AO_12};
    // Works as ub4 does, for a chosen output: n must be 1 to 12, because n - 1 indexes the list
    // directly.
    const void* slot = k[n - 1]->FORCE_SETPT.RAMP.addr();
    for (int i = 0; i < appgen_names_count; ++i)
        if (appgen_names[i].address == slot) {
            std::string s = appgen_names[i].name;
            return s.substr(0, s.find('.') + 1);
        }
    return "?";
}

// Functions per output (0: left at 1), taken over under the configuration window.
void functions(Op& o, std::initializer_list<std::pair<int, int>> fs) {
    window(o, true);
    for (auto [n, f] : fs) o.h.set_int(ubn(n) + "FUNCT.IN", f);
    sample(o);
    sample(o);
}

TEST(AoRouting, DualCoilMinimumOfASlot5Output) {
    Op o;
    o.h.hold("ACT_MUX.HP_COIL_A_OK.NOT", 1);
    o.h.hold("ACT_MUX.HP_COIL_B_OK.NOT", 1);
    functions(o, {{9, 3}, {6, 2}});
    EXPECT_EQ(o.h.boolean("A1_A05_AIO.BOTH_OK_9.AND"), 1);
    // Output 9 with function 3 gets an offset of -2 while both coils are good and output 1 is not
    // forced. Either forcing output 1 or losing one coil takes the offset back to 0.
    EXPECT_EQ(o.h.real("A1_A05_AIO.AO_09_OFFGN.LIST_1"), -2.0f);
    EXPECT_EQ(o.h.real("A1_A05_AIO.AO_09_OFFGN.LIST_2"), 1.0f);
    EXPECT_EQ(o.h.real("A1_A05_AIO.AO_6_MIN.A_SW"), 0.0f);   // single-coil HP
    EXPECT_EQ(o.h.boolean("ACT_MUX.AO_06_DUALCOIL.OR"), 0);
    o.h.hold(ubn(1) + "FORCE.FRC", 1);   // output 1 forced
    o.pass(2);
    EXPECT_EQ(o.h.boolean("CNFG_AO.NOT_INCAL1.NOT"), 0);
    EXPECT_EQ(o.h.real("A1_A05_AIO.AO_09_OFFGN.LIST_1"), 0.0f);
    o.h.hold(ubn(1) + "FORCE.FRC", 0);
    o.h.hold("ACT_MUX.HP_COIL_B_OK.NOT", 0);   // one coil faulted
    o.pass(2);
    EXPECT_EQ(o.h.real("A1_A05_AIO.AO_09_OFFGN.LIST_1"), 0.0f);
}

TEST(AoRouting, CoilFlagsByOutput) {
    struct Case {
        int n, f;
        const char* a;
        const char* b;
        int a_eq, a_gt, b_eq, dual;
    };
    // The same function is compared differently from output to output: function 3 raises no flag
    // on output 3 but the coil A flag on output 12. One raised flag is enough for the dual-coil
    // result.
    const Case cases[] = {{3, 3, "ACT_MUX.AO_3_LP_COILA", "ACT_MUX.AO_3_LP_COILB", 0, 0, 0, 0},
                          {4, 8, "ACT_MUX.AO_4_4P_COILA", "ACT_MUX.AO_4_LP_COILB", 1, 0, 0, 1},
                          {2, 4, "ACT_MUX.AO_2_HP_COILA", "ACT_MUX.AO_2_HP_COILB", 0, 1, 1, 1},
                          {12, 3, "ACT_MUX.AO_12_HP_COILA", "ACT_MUX.AO_12_HP_COILB", 1, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Op o;
        functions(o, {{c.n, c.f}});
        EXPECT_EQ(o.h.boolean(std::string(c.a) + ".EQ"), c.a_eq);
        EXPECT_EQ(o.h.boolean(std::string(c.a) + ".GT"), c.a_gt);
        EXPECT_EQ(o.h.boolean(std::string(c.b) + ".EQ"), c.b_eq);
        char d[40];
        std::snprintf(d, sizeof d, "ACT_MUX.AO_%02d_DUALCOIL.OR", c.n);
        EXPECT_EQ(o.h.boolean(d), c.dual);
    }
}

TEST(AoRouting, UsedListAndForceRoutingByFunction) {
    Op o;
    functions(o, {{3, 7}, {9, 7}, {1, 2}, {5, 2}, {11, 16}});
    EXPECT_EQ(o.h.boolean("ACT_MUX.ACT_USED.OUT_2"), 1);
    EXPECT_EQ(o.h.boolean("ACT_MUX.ACT_USED.OUT_3"), 0);
    EXPECT_EQ(o.h.boolean("ACT_MUX.HP_USED.B_NAME"), 1);
    EXPECT_EQ(o.h.boolean("ACT_MUX.LP_USED.B_NAME"), 1);
    EXPECT_EQ(o.h.boolean("ACT_MUX.HP2_USED.B_NAME"), 0);
    EXPECT_EQ(o.h.boolean("ACT_MUX.HP_FRC_ENBL.B_NAME"), 0);
    // Outputs 3 and 9 both have function 7. A minimum of 6 mA on output 9, against 4 on output 3,
    // shows whose current is selected: 6 is expected in both cases, and forcing output 3 does not
    // make the function's force active, so output 9 takes precedence.
    o.h.set_real(ubn(9) + "CHAN_MIN_MA.IN", 6.0f);
    o.pass(2);
    struct Case {
        int forced, active;
        float sel;
    };
    const Case cases[] = {{9, 1, 6.0f}, {3, 0, 6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forced);
        o.h.hold(ubn(c.forced) + "FORCE.FRC", 1);
        o.pass(2);
        EXPECT_EQ(o.h.boolean("ACT_MUX.FRC_ACTIVE.OUT_7"), c.active);
        EXPECT_EQ(o.h.boolean("ACT_MUX.LP_FRC_ENBL.B_NAME"), c.active);
        EXPECT_EQ(o.h.real("ACT_MUX.FRC_SEL.OUT_7"), c.sel);
        o.h.hold(ubn(c.forced) + "FORCE.FRC", 0);
        o.pass(2);
    }
}

}  // namespace

namespace {

TEST(AoEnables, DefaultsDisableEveryChannelAndAFunctionEnablesIt) {
    Op o;
    o.pass(3);
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        char c[48];
        std::snprintf(c, sizeof c, "CNFG_AO.AO_%02d_DISABL.B_NAME", n);
        EXPECT_EQ(o.h.boolean(c), 1);
        std::snprintf(c, sizeof c, "CHAN_ENA.AOUTS.LIST_%d", n);
        EXPECT_EQ(o.h.boolean(c), 0);
        EXPECT_EQ(o.h.boolean(ubn(n) + "ENABL.B_NAME"), 0);
    }
    functions(o, {{7, 16}});
    EXPECT_EQ(o.h.boolean(ubn(7) + "ENABL.B_NAME"), 1);
    EXPECT_EQ(o.h.boolean("CNFG_AO.AO_07_ENABL.B_NAME"), 1);
    EXPECT_EQ(o.h.boolean("CNFG_AO.AO_07_DISABL.B_NAME"), 0);
    EXPECT_EQ(o.h.boolean("CHAN_ENA.AOUTS.LIST_7"), 1);
    EXPECT_EQ(o.h.boolean("CHAN_ENA.AOUTS.LIST_6"), 0);
    // Enable all: every output is driven, the disable flags stay.
    o.h.hold("CHAN_ENA.ENA_ALL_CH.B_NAME", 1);
    o.pass();
    EXPECT_EQ(o.h.boolean("CHAN_ENA.AOUTS.LIST_6"), 1);
    EXPECT_EQ(o.h.boolean("CNFG_AO.AO_06_DISABL.B_NAME"), 1);
    EXPECT_EQ(o.h.boolean("CNFG_AO.AO_06_ENABL.B_NAME"), 0);
}

TEST(AoEnables, CurrentDisplayAddsTheMinimumOffset) {
    Op o;
    o.h.hold("ACT_MUX.HP_COIL_A_OK.NOT", 1);
    o.h.hold("ACT_MUX.HP_COIL_B_OK.NOT", 1);
    o.h.hold("CNFG_AO.AO_09_MA.A_NAME", 12.0);
    functions(o, {{9, 3}});
    // The dual-coil offset of -2 applies again, so 12 + (-2) = 10.
    EXPECT_EQ(o.h.real("CNFG_AO.AO_09_MA_JX.ADD"), 10.0f);
}

// The current display of every output, the two halves of the summary included.
TEST(AoEnables, CurrentDisplayOfEveryOutput) {
    Op o;
    for (int n = 1; n <= 12; ++n) {
        char c[48];
        std::snprintf(c, sizeof c, "CNFG_AO.AO_%02d_MA.A_NAME", n);
        // Currents of 5 to 16 differ from output to output, so a display wired to the wrong output
        // would not match.
        o.h.hold(c, 4.0 + n);
    }
    o.pass(2);
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        char m[48], j[48];
        std::snprintf(m, sizeof m, n <= 4 ? "A1_A03_AIO.AO_%d_MIN.A_SW" : "A1_A05_AIO.AO_%d_MIN.A_SW", n);
        std::snprintf(j, sizeof j, "CNFG_AO.AO_%02d_MA_JX.ADD", n);
        EXPECT_EQ(o.h.real(j), o.h.real(m) + static_cast<float>(4.0 + n));
    }
}

// A new function reaches the enable and disable flags in the pass that finds the channel used,
// never one pass later.
TEST(AoEnables, EnableAndDisableFollowTheUseFlagInTheSamePass) {
    for (int n : {2, 4, 5, 9, 10, 11, 12}) {
        SCOPED_TRACE(n);
        Op o;
        o.pass(2);
        window(o, true);
        o.h.set_int(ubn(n) + "FUNCT.IN", 16);
        char d[48], a[48];
        std::snprintf(d, sizeof d, "CNFG_AO.AO_%02d_DISABL.B_NAME", n);
        std::snprintf(a, sizeof a, "CHAN_ENA.AOUTS.LIST_%d", n);
        bool seen = false;
        for (int k = 0; k < 6; ++k) {
            // The pulse is on in every second pass, giving three pulses in six passes. The flags
            // are compared after each pass, so a flag that trails the use flag by one pass fails.
            o.h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", k % 2 == 0);
            o.pass();
            const int used = o.h.boolean(ubn(n) + "USED.GT");
            seen = seen || used == 1;
            EXPECT_EQ(o.h.boolean(a), used);
            EXPECT_EQ(o.h.boolean(d), o.h.boolean(ubn(n) + "USED.EQ"));
        }
        // Without this the comparisons would also hold if the channel never became used.
        EXPECT_TRUE(seen);
    }
}

}  // namespace

namespace {

// Each output's tag defaults to its number, from the compiled defaults through the start-up
// passes; the EE table carries the same default.
TEST(AoConfig, TagDefaultsToTheOutputsNumber) {
    Op o;
    o.pass(2);
    for (int n = 1; n <= 12; ++n) {
        char want[8];
        std::snprintf(want, sizeof want, "AO %02d", n);
        SCOPED_TRACE(want);
        EXPECT_EQ(o.h.text(ubn(n) + "TAG.IN"), want);
        EXPECT_EQ(o.h.text(ubn(n) + "TAG.S_NAME"), want);
        const void* slot = o.h.address(ubn(n) + "TAG.IN");
        int found = 0;
        // The table ends at an entry whose type is all ones. The walk goes on past a match so that
        // a duplicate is counted.
        for (const eeinit_entry* e = _eeinittab; e->type != 0xFFFFFFFFu; ++e)
            if (e->live == slot) {
                ++found;
                EXPECT_STREQ(static_cast<const char*>(e->dflt), want);
            }
        EXPECT_EQ(found, 1);
    }
}

}  // namespace
