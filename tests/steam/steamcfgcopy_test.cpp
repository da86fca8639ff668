// Configuration copies of the auxiliary and cascade controllers, the generator-application
// flags, the idle/rated requests and the synchroniser fault selection, run through the real
// application's sheets. Values other sheets produce are held.
#include <gtest/gtest.h>

#include <string>

#include "tests/framework/harness/logic_harness.h"

namespace {

// Group numbers passed to run_passes. A value that one group produces and another reads needs
// passes of both, so the tests below run R160 before R80.
constexpr int R80 = 4, R160 = 5;

TEST(AuxiliaryConfiguration, RangeTakenOnlyWhileSamplingHoldLimitsOpenWhileLocked) {
    LogicHarness h;
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    h.hold("MASTER.IO_LOCK.B_NAME", 0);
    h.run_passes(R160, 2);
    // IN_1, IN_2 and IN_3 end up in MIN_SP, MAX_SP and SP_INI. Three different numbers are used so
    // that swapped pins would show.
    h.set_real("CNFG_AUX.CONFIG_A.IN_1", -20.0f);
    h.set_real("CNFG_AUX.CONFIG_A.IN_2", 300.0f);
    h.set_real("CNFG_AUX.CONFIG_A.IN_3", 40.0f);
    h.run_passes(R160, 3);
    // Three passes have run with the new pins in place, yet the starting range 0 to 100 is still
    // published, because both lock tags are 0.
    EXPECT_EQ(h.real("CNFG_AUX.MAX_SP.A_NAME"), 100.0f);
    EXPECT_EQ(h.real("IFACE_IN_AUX.MAX_AUX_SETPT.A_NAME"), 100.0f);
    EXPECT_EQ(h.real("CNFG_AUX.MIN_SP.A_NAME"), 0.0f);
    EXPECT_EQ(h.real("IFACE_IN_AUX.MIN_AUX_SETPT.A_NAME"), 0.0f);
    EXPECT_EQ(h.real("CNFG_AUX.SP_INI.A_NAME"), 0.0f);
    EXPECT_EQ(h.real("AUX_CTRL.MAX_AUX_HOLD.A_SW"), 100.0f);
    EXPECT_EQ(h.real("AUX_CTRL.MIN_AUX_HOLD.A_SW"), 0.0f);

    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    h.hold("MASTER.IO_LOCK.B_NAME", 1);
    // One pass must carry the pins through CNFG_AUX and on into the IFACE_IN_AUX copies. An added
    // pass of delay between the two sheets fails here.
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("CNFG_AUX.MAX_SP.A_NAME"), 300.0f);
    EXPECT_EQ(h.real("IFACE_IN_AUX.MAX_AUX_SETPT.A_NAME"), 300.0f);
    EXPECT_EQ(h.real("CNFG_AUX.MIN_SP.A_NAME"), -20.0f);
    EXPECT_EQ(h.real("IFACE_IN_AUX.MIN_AUX_SETPT.A_NAME"), -20.0f);
    EXPECT_EQ(h.real("CNFG_AUX.SP_INI.A_NAME"), 40.0f);
    // While locked the hold limits are thrown open to plus and minus 1.0e38, which a float can
    // still represent, so they no longer bound the setpoint range of -20 to 300.
    EXPECT_EQ(h.real("AUX_CTRL.MAX_AUX_HOLD.A_SW"), 1.0e38f);
    EXPECT_EQ(h.real("AUX_CTRL.MIN_AUX_HOLD.A_SW"), -1.0e38f);

    // Unlocked again: the held range is the new one.
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    h.hold("MASTER.IO_LOCK.B_NAME", 0);
    h.set_real("CNFG_AUX.CONFIG_A.IN_2", 500.0f);
    h.run_passes(R160, 2);
    // IN_2 already reads 500, but the limit falls back to 300, the last value sampled under the
    // lock.
    EXPECT_EQ(h.real("AUX_CTRL.MAX_AUX_HOLD.A_SW"), 300.0f);
    EXPECT_EQ(h.real("AUX_CTRL.MIN_AUX_HOLD.A_SW"), -20.0f);
    EXPECT_EQ(h.real("CNFG_AUX.RMT_MAX_RATE.A_NAME"), 5.0f);
    h.set_real("CNFG_AUX.RMT_MAX_RATE.IN", 12.5f);   // a single tunable: at once
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("CNFG_AUX.RMT_MAX_RATE.A_NAME"), 12.5f);
}

// Boolean options reach the controllers every pass, each from its own list entry.
TEST(AuxiliaryConfiguration, BooleanOptionsAndGeneratorApplication) {
    for (int k : {1, 3, 5}) {
        SCOPED_TRACE(testing::Message() << "aux list entry " << k);
        LogicHarness h;
        h.hold("CNFG_AUX.CONFIG_B.LIST_" + std::to_string(k), 1);
        // A second entry is held at 0 beside the one under test. For k = 5 it has to be entry 6,
        // since holding LIST_5 at 0 would overwrite the 1 set on the line above.
        h.hold("CNFG_AUX.CONFIG_B.LIST_" + std::to_string(k == 5 ? 6 : 5), 0);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("CNFG_AUX.USE_AUX.B_NAME"), k == 1);
        EXPECT_EQ(h.boolean("CNFG_AUX.INV.B_NAME"), k == 3);
        EXPECT_EQ(h.boolean("IFACE_IN_AUX.INVERT_AUX.B_NAME"), k == 3);
        EXPECT_EQ(h.boolean("CNFG_AUX.TIE_OPEN_AUX_DIS.B_NAME"), k == 5);
    }
    for (int gen : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "generator " << gen);
        LogicHarness h;
        // One list entry feeds four tags on different sheets. Both states are run from a new
        // harness, so a tag stuck at either value fails one of the rounds.
        h.hold("CNFG_OPERATE.CONFIG_B.LIST_1", gen);
        h.run_passes(R160, 3);
        EXPECT_EQ(h.boolean("CNFG_OPERATE.USE_GEN.B_NAME"), gen);
        EXPECT_EQ(h.boolean("CNFG_CHECK.GEN_SET.B_NAME"), gen);
        EXPECT_EQ(h.boolean("IFACE_IN_AUX.GEN_SET.B_NAME"), gen);
        EXPECT_EQ(h.boolean("SYNC.GENSET.B_NAME"), gen);
    }
}

TEST(CascadeConfiguration, ListEntriesReachTheirNames) {
    LogicHarness h;
    h.hold("CNFG_CASC.CONFIG_A.LIST_1", 12.0);
    h.hold("CNFG_CASC.CONFIG_A.LIST_2", 88.0);
    h.hold("CNFG_CASC.CONFIG_B.LIST_2", 1);
    h.hold("CNFG_CASC.CONFIG_B.LIST_3", 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("CNFG_CASC.MIN_SP.A_NAME"), 12.0f);
    EXPECT_EQ(h.real("CNFG_CASC.MAX_SP.A_NAME"), 88.0f);
    EXPECT_EQ(h.boolean("CNFG_CASC.INV.B_NAME"), 1);
    EXPECT_EQ(h.boolean("CNFG_CASC.USE_SP_TRACK.B_NAME"), 0);
    // Both flags are reversed together, one falling while the other rises, so crossed entries
    // cannot pass.
    h.hold("CNFG_CASC.CONFIG_B.LIST_2", 0);
    h.hold("CNFG_CASC.CONFIG_B.LIST_3", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("CNFG_CASC.INV.B_NAME"), 0);
    EXPECT_EQ(h.boolean("CNFG_CASC.USE_SP_TRACK.B_NAME"), 1);
    // The stored tracking constant starts at 0 and follows its pin.
    EXPECT_EQ(h.boolean("C_OPERATE.C4.B_NAME"), 0);
    // The pin is written rather than the output held, so the sheet itself has to carry the change
    // to B_NAME.
    h.set_bool("C_OPERATE.C4.IN", true);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("C_OPERATE.C4.B_NAME"), 1);
}

TEST(SyncFaultSelection, FollowsTheInputInUse) {
    struct Case {
        int use_sync, sync_flt, syncls_flt, expect;
    };
    // The input not in use is given the opposite state, so picking the wrong one gives the wrong
    // answer: with use_sync 1, faults 1 and 0 must give 1, and faults 0 and 1 must give 0.
    for (const Case c : {Case{1, 1, 0, 1}, Case{1, 0, 1, 0}, Case{0, 1, 0, 0}, Case{0, 0, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.use_sync << c.sync_flt << c.syncls_flt);
        LogicHarness h;
        h.hold("CNFG_CHECK.USE_SYNC.B_NAME", c.use_sync);
        h.hold("AI_MUX.SYNC_PV_FLT.B_NAME", c.sync_flt);
        h.hold("AI_MUX.SYNCLS_PV_FLT.B_NAME", c.syncls_flt);
        h.run_passes(R160, 2);
        h.run_passes(R80, 2);
        EXPECT_EQ(h.boolean("SYNC_SEL.FLT_SEL.B_SW"), c.expect);
    }
}

// ---- idle/rated requests ----

// A quiet start: every disable source held 0, the contact open, the start-up edge gone.
void idle_rated_quiet(LogicHarness& h) {
    for (const char* n : {"BI_MUX.IDLE_RATED_CONT.B_NAME", "REMOTE.REMOTE.B_NAME", "MOD_BW.BW_CMD.SEL_11",
                          "MOD_BW.BW_CMD.SEL_12", "IFACE_IN_START.IR_EN.B_NAME", "IFACE_IN_START.IR_DIS.B_NAME",
                          "SHUTDOWNS.SD_ONESHOT.ONE_SHOT", "SPDC.MV_REF.OR", "IDLE_RATE.NOT_USED.NOT",
                          "GOTO_MIN.PERMUSED.AND", "SPDC.Z01_STEP.SFC_STEP", "CRIT_SPD.FRC_TOMIN.B_ACTION"})
        h.hold(n, 0);
    h.run_passes(R160, 2);
    h.run_passes(R80, 2);
}

// The passes (of `n`) in which `name` was 1, one R80 pass at a time.
int count_on(LogicHarness& h, const char* name, int n) {
    // The sum is a pulse width in passes: a one-pass pulse gives 1, while a level that stays on
    // gives n.
    int on = 0;
    for (int i = 0; i < n; ++i) {
        h.run_passes(R80, 1);
        on += h.boolean(name);
    }
    return on;
}

TEST(IdleRatedRequests, ContactEdgesGiveOnePulseEachAndNoneWhileRemote) {
    for (int remote : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "remote " << remote);
        LogicHarness h;
        idle_rated_quiet(h);
        // The later count on OR_DISABLE means something only if no other source is already driving
        // it.
        ASSERT_EQ(h.boolean("IDLE_RATE.OR_DISABLE.OR"), 0);
        h.hold("REMOTE.REMOTE.B_NAME", remote);
        // The remote state must be in effect before the contact moves, otherwise the edge could be
        // judged against the old state.
        h.run_passes(R160, 1);
        h.hold("BI_MUX.IDLE_RATED_CONT.B_NAME", 1);
        EXPECT_EQ(count_on(h, "IDLE_RATE.BI_ON.B_ACTION", 6), remote ? 0 : 1);
        // The contact tag follows in both rounds; remote suppresses the pulses, not the reading of
        // the contact.
        EXPECT_EQ(h.boolean("IDLE_RATE.CONTACT.B_NAME"), 1);
        h.hold("BI_MUX.IDLE_RATED_CONT.B_NAME", 0);
        EXPECT_EQ(count_on(h, "IDLE_RATE.OR_DISABLE.OR", 6), remote ? 0 : 1);
        EXPECT_EQ(h.boolean("IDLE_RATE.CI_NOT.NOT"), 1);
    }
    // The enable pulse follows the request's rising edge only: a held Modbus command enables once.
    LogicHarness h;
    idle_rated_quiet(h);
    h.hold("MOD_BW.BW_CMD.SEL_11", 1);
    // Six passes with the command held at 1 give a single pulse, while OR_ENABLE itself stays at 1
    // as a level.
    EXPECT_EQ(count_on(h, "IDLE_RATE.PLS_ON.B_ACTION", 6), 1);
    EXPECT_EQ(h.boolean("IDLE_RATE.OR_ENABLE.OR"), 1);
}

TEST(IdleRatedRequests, EachDropBackSourceDisables) {
    const char* sources[] = {"MOD_BW.BW_CMD.SEL_12",        "IFACE_IN_START.IR_DIS.B_NAME",
                             "SHUTDOWNS.SD_ONESHOT.ONE_SHOT", "SPDC.MV_REF.OR",
                             "IDLE_RATE.NOT_USED.NOT",        "GOTO_MIN.PERMUSED.AND",
                             "SPDC.Z01_STEP.SFC_STEP",        "CRIT_SPD.FRC_TOMIN.B_ACTION"};
    // A new harness for each source keeps one source's disable from hiding a second source that
    // does nothing.
    for (const char* s : sources) {
        SCOPED_TRACE(s);
        LogicHarness h;
        idle_rated_quiet(h);
        h.hold(s, 1);
        h.run_passes(R160, 1);
        h.run_passes(R80, 2);
        EXPECT_EQ(h.boolean("IDLE_RATE.OR_DISABLE.OR"), 1);
        // A drop-back source must not leak into the enable side; the loop below checks the reverse
        // for the two enable sources.
        EXPECT_EQ(h.boolean("IDLE_RATE.OR_ENABLE.OR"), 0);
    }
    for (const char* s : {"IFACE_IN_START.IR_EN.B_NAME", "MOD_BW.BW_CMD.SEL_11"}) {
        SCOPED_TRACE(s);
        LogicHarness h;
        idle_rated_quiet(h);
        h.hold(s, 1);
        h.run_passes(R160, 1);
        h.run_passes(R80, 2);
        EXPECT_EQ(h.boolean("IDLE_RATE.OR_ENABLE.OR"), 1);
        EXPECT_EQ(h.boolean("IDLE_RATE.OR_DISABLE.OR"), 0);
    }
}

}  // namespace
