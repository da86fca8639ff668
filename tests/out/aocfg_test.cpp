// The analog output operator side (buttons, actions, entered value, force setpoint ramp) and
// the common force rate, run through the real program's sheets. The fast side's force state is
// held by name; operator writes go through the tuning-event hook as the TMR message executor
// applies them.
#include <gtest/gtest.h>

#include <string>

#include "appgen/sheets/CNFG_AO.h"
#include "runtime/appif/appdata_tables.h"
#include "runtime/blocks/tuning_events.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R160 = 5;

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
        special_case_tune(h.address(u + n), 0);
    }
    void forced(bool f) {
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
    while (o.ramp() < 20.0f && passes < 200) {
        o.pass();
        ++passes;
    }
    // 1 mA/s, 0.16 mA a pass: 16 s, counted in single precision (the sum after 100 steps is
    // just below 20, so the 101st step lands on it).
    int expected = 0;
    const volatile float step = 1.0f * 0.16f;
    for (float x = 4.0f; x < 20.0f; x += step) ++expected;
    EXPECT_EQ(passes, expected);
    EXPECT_EQ(expected, 101);
    EXPECT_EQ(o.b("FORCE_SETPT.P_LIM_2"), 1);
    EXPECT_EQ(o.b("FRC_RSE.B_ACTION"), 1);
    o.write("COMMANDS.IN_3", 0);
    o.pass();
    EXPECT_EQ(o.b("FRC_RSE.B_ACTION"), 0);
    EXPECT_EQ(o.ramp(), 20.0f);
}

TEST(AoOperator, HeldRaiseMovesWhileHeldAndItsReleaseStopsIt) {
    Op o;
    o.forced(true);
    o.pass(3);
    o.write("COMMANDS.IN_1", 1);
    o.pass(10);
    const float at = o.ramp();
    EXPECT_NEAR(at, 4.0f + 9 * 0.16f, 0.17f);
    o.write("COMMANDS.IN_1", 0);
    o.pass();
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
        Op o;
        o.forced(true);
        o.pass(3);
        o.h.set_int(o.u + "FRC_RSE.ACT_Q", c.q);
        o.write("COMMANDS.IN_3", 1);
        o.pass(5);
        EXPECT_EQ(o.h.integer(o.u + "FRC_RSE.ACT_OUT"), c.act_out);
        EXPECT_EQ(o.ramp() > 4.0f, c.moves);
        if (c.q == 5) {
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
