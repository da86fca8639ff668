// The extraction controller's enable latch, its requests, disables and inhibit first-out, and
// its permissives (process value, speed, breakers) and active levels, run through the real
// application's sheets. Values other sheets produce are held.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/framework/harness/logic_harness.h"


namespace {

// Group numbers for run_passes. The pass counts and times used below fix the R80 period at 80 ms:
// 300 passes are 24 s. Pulse widths and delays are therefore checked as numbers of R80 passes, and
// changing that period would break those counts.
constexpr int R10 = 1, R40 = 3, R80 = 4, R160 = 5;

// Every disable and inhibit source of the extraction member held off, the member in use with
// its own enable function, a healthy process value.
const char* const kQuiet[] = {
    "IFACE_IN_EXT.EXT_ENBL_DI.B_NAME", "REMOTE.REMOTE.B_NAME", "RMT_EXT_EN.EXT_EN.AND",
    "IFACE_IN_EXT.MOD_EXT_ENBL.B_NAME", "CNFG_EXTRACT.NO_AUTO_ENBL.AND", "LOAD.A01_STEP.SFC_STEP",
    "EXT_ACTIVE.MAN_ENBL.AND", "EXT_ENBL.EXT_CTRL_EN_OS.ONE_SHOT", "EXT_DMD_ENBL.ENA_EXT_OS.ONE_SHOT",
    "RMT_EXT_EN.EXT_DIS.AND", "IFACE_IN_EXT.SD_PULSE.B_NAME", "IFACE_IN_EXT.ANY_SD.B_NAME",
    "AI_REDFUNCT.EXTADM_ALLFLT.B_NAME", "IFACE_OUT_EXT.NOT_USED.B_NAME", "IFACE_IN_EXT.IN_CRIT.B_NAME",
    "CNTRL_STOP.ENABLED.LATCH_R", "IFACE_OUT_RATIO.ANY_ADM_TURB.B_NAME", "SPDC.Z01_STEP.SFC_STEP",
    "IFACE_IN_EXT.MAN_ENABLED.B_NAME", "RATIO_ENBL.SPD_CNTL_LOST_OS.ONE_SHOT", "EXT_ENBL.LOAD_RJCT.AND",
    "IFACE_OUT_RATIO.EXT_CTRL_DIS.B_NAME", "EXT_ENBL.LMTR_AT_MAX.AND", "EXT_ENBL.AUTO_DISBL_OR.OR",
    "EXT_ENBL.LP_AUTO_ABORT.ONE_SHOT", "CNFG_CHECK.GEN_SET.B_NAME", "IFACE_IN_EXT.GEN_OP_PLS.B_NAME",
    "IFACE_IN_EXT.TIE_OP_PLS.B_NAME",
};

// Base fixture for the extraction tests. It brings the member to a state where nothing requests or
// disables it, so a test can change one input and put the result down to that input. Dmd and Auto
// derive from it and release some of these holds again.
struct Ext {
    LogicHarness h;
    Ext() {
        for (const char* n : kQuiet) h.hold(n, 0);
        h.hold("IFACE_IN_EXT.USE_EXT.B_NAME", 1);
        h.hold("EXT_ACTIVE.GEN_DIS.OR", 1);
        h.hold("EXT_ACTIVE.TIE_DIS.B_SW", 1);
        h.hold("EXT_ACTIVE.GEN_BRK_NOT_INH.OR", 1);
        // Speed well above the extraction level: the speed permissive holds.
        h.hold("CNFG_SETPT.MIN_GOV.A_NAME", 3000.0);
        // 3600 is above the 3000 held as minimum governor, so a test that does not concern speed
        // is not disabled by the speed permissive.
        h.hold("IFACE_IN_EXT.SPEED.A_NAME", 3600.0);
        settle();
    }
    // R160 runs first so that requests formed there are ready when R80 evaluates the latch. Three
    // R80 passes leave room for results that are handed on one pass later, such as the
    // just-enabled pulse.
    void settle() {
        h.run_passes(R160, 2);
        h.run_passes(R80, 3);
    }
    // Reads the latch itself, not EXT_EN.B_SW. The two differ when the member has no enable of its
    // own: the switch then follows the used flag while the latch keeps its old state.
    int enabled() const { return h.boolean("EXT_ENBL.ENABLED.LATCH_R"); }
    // The service tool writes the saved command.
    void tool(int v) {
        // The pin is written and left there. Calling tool(1) twice gives no second rising edge; to
        // enable again after a disable, call tool(0) first.
        h.set_bool("IFACE_IN_EXT.EXT_ENB.IN", v);
        settle();
    }
    // A one-R80-pass request, as the LP limiter's manual enable gives it.
    void man_enable_pulse() {
        h.hold("EXT_ACTIVE.MAN_ENBL.AND", 1);
        h.run_passes(R80, 1);
        h.hold("EXT_ACTIVE.MAN_ENBL.AND", 0);
        h.run_passes(R80, 2);
    }
};

TEST(ExtractionEnable, StartsDisabledAndFollowsTheToolCommandOnItsRisingEdge) {
    Ext e;
    EXPECT_EQ(e.enabled(), 0);
    EXPECT_EQ(e.h.boolean("IFACE_OUT_EXT.EXT_ENABLED.B_NAME"), 0);
    e.tool(1);
    EXPECT_EQ(e.enabled(), 1);
    EXPECT_EQ(e.h.boolean("EXT_ENBL.EXT_EN.B_SW"), 1);
    EXPECT_EQ(e.h.boolean("IFACE_OUT_EXT.EXT_ENABLED.B_NAME"), 1);
    // A disable while the command is still 1 leaves the member disabled.
    e.h.hold("IFACE_OUT_RATIO.EXT_CTRL_DIS.B_NAME", 1);
    e.h.run_passes(R80, 2);
    e.h.hold("IFACE_OUT_RATIO.EXT_CTRL_DIS.B_NAME", 0);
    e.settle();
    EXPECT_EQ(e.enabled(), 0);
    // A second settling period with nothing changed shows that no delayed request brings the
    // member back.
    e.settle();
    EXPECT_EQ(e.enabled(), 0);
    // 0 then 1 enables again.
    e.tool(0);
    EXPECT_EQ(e.enabled(), 0);
    e.tool(1);
    EXPECT_EQ(e.enabled(), 1);
}

TEST(ExtractionEnable, EnableAndDisableInOnePassLeaveItDisabled) {
    // Tests which side wins when both arrive together. The two intermediate signals are checked
    // first, because the case proves nothing unless the enable pulse and the disable were really
    // present in the same pass.
    Ext e;
    // Request and disable both for exactly one R80 pass.
    e.h.hold("EXT_ENBL.LMTR_AT_MAX.AND", 1);
    e.h.hold("EXT_ACTIVE.MAN_ENBL.AND", 1);
    e.h.run_passes(R80, 1);
    EXPECT_EQ(e.h.boolean("EXT_ENBL.PLS_ON.B_ACTION"), 1);
    EXPECT_EQ(e.h.boolean("EXT_ENBL.OR_DISABLE.OR"), 1);
    e.h.hold("EXT_ENBL.LMTR_AT_MAX.AND", 0);
    e.h.hold("EXT_ACTIVE.MAN_ENBL.AND", 0);
    e.settle();
    EXPECT_EQ(e.enabled(), 0);
    // The same request without the disable does enable, so the earlier result came from the
    // priority of the disable and not from a request that had no effect.
    e.man_enable_pulse();
    EXPECT_EQ(e.enabled(), 1);
}

// Each disable cause clears the latch within one R80 pass of reaching R80.
TEST(ExtractionEnable, EachDisableCauseClearsTheLatch) {
    const char* causes[] = {"RMT_EXT_EN.EXT_DIS.AND",        "IFACE_IN_EXT.SD_PULSE.B_NAME",
                            "IFACE_OUT_EXT.NOT_USED.B_NAME",  "IFACE_IN_EXT.IN_CRIT.B_NAME",
                            "SPDC.Z01_STEP.SFC_STEP",         "IFACE_IN_EXT.MAN_ENABLED.B_NAME",
                            "RATIO_ENBL.SPD_CNTL_LOST_OS.ONE_SHOT", "EXT_ENBL.LOAD_RJCT.AND",
                            "IFACE_OUT_RATIO.EXT_CTRL_DIS.B_NAME", "EXT_ENBL.LMTR_AT_MAX.AND",
                            "EXT_ENBL.AUTO_DISBL_OR.OR",      "EXT_ENBL.LP_AUTO_ABORT.ONE_SHOT",
                            "EXT_ENBL.NO_EXT_CTR.NOT",        "EXT_ACTIVE.SPD_FALL_DSBL_Z.ZMINUS1_B"};
    for (const char* c : causes) {
        SCOPED_TRACE(c);
        Ext e;
        // The enabling pulse is over before the cause is applied, so no standing request competes
        // with it. A new fixture per cause also keeps an earlier cause from clearing the latch
        // first.
        e.man_enable_pulse();
        ASSERT_EQ(e.enabled(), 1);
        e.h.hold(c, 1);
        e.h.run_passes(R80, 2);   // the first pass may still see the copy of before
        EXPECT_EQ(e.enabled(), 0);
    }
    // A failed process value (R40), and either breaker gate that opens (R10).
    for (const char* c : {"AI_REDFUNCT.EXTADM_ALLFLT.B_NAME", "EXT_ACTIVE.GEN_DIS.OR", "EXT_ACTIVE.TIE_DIS.B_SW"}) {
        SCOPED_TRACE(c);
        Ext e;
        e.man_enable_pulse();
        ASSERT_EQ(e.enabled(), 1);
        // The test on the first letter picks the polarity: only the AI_REDFUNCT name starts with A
        // and disables at 1. The two EXT_ACTIVE gates are 1 when satisfied and disable at 0.
        e.h.hold(c, c[0] == 'A' ? 1 : 0);
        // An R40 pass comes before the R80 passes so that a value handed over from the R40 group
        // is up to date when the latch is evaluated.
        e.h.run_passes(R40, 1);
        e.h.run_passes(R80, 2);
        EXPECT_EQ(e.enabled(), 0);
    }
    // On an admission turbine the controlled stop disables, not the normal-shutdown step.
    Ext e;
    // The normal-shutdown step is already 1 when the member is enabled and the latch still sets.
    // CNTRL_STOP then clears it, which shows that the turbine type exchanges one cause for the
    // other.
    e.h.hold("IFACE_OUT_RATIO.ANY_ADM_TURB.B_NAME", 1);
    e.h.hold("SPDC.Z01_STEP.SFC_STEP", 1);
    e.man_enable_pulse();
    EXPECT_EQ(e.enabled(), 1);
    e.h.hold("CNTRL_STOP.ENABLED.LATCH_R", 1);
    e.h.run_passes(R80, 2);
    EXPECT_EQ(e.enabled(), 0);
}

TEST(ExtractionEnable, ContactEdgesIgnoredWhileRemote) {
    Ext e;
    e.h.hold("REMOTE.REMOTE.B_NAME", 1);
    // Remote must be in effect before the contact closes; otherwise the closing edge could still
    // count as a local request.
    e.settle();
    e.h.hold("IFACE_IN_EXT.EXT_ENBL_DI.B_NAME", 1);
    e.settle();
    EXPECT_EQ(e.enabled(), 0);
    e.h.hold("REMOTE.REMOTE.B_NAME", 0);
    e.settle();
    e.settle();
    EXPECT_EQ(e.enabled(), 0);   // closed while remote: no enable afterwards
    // The contact is already closed, so it has to open and close again to produce an edge that
    // counts.
    e.h.hold("IFACE_IN_EXT.EXT_ENBL_DI.B_NAME", 0);
    e.settle();
    e.h.hold("IFACE_IN_EXT.EXT_ENBL_DI.B_NAME", 1);
    e.settle();
    EXPECT_EQ(e.enabled(), 1);
}

// Without automatic enable on an extraction-only turbine the operator's requests are void; the
// LP limiter's manual enable and the ratio limiter's pulse still enable.
TEST(ExtractionEnable, NoAutomaticEnableBlocksOperatorRequestsOnly) {
    // The list mixes two kinds of entry. The plain words stand for operator requests that need
    // their own code below; the names with a dot are signals that can be held directly.
    for (const char* src : {"tool", "contact", "modbus", "EXT_ACTIVE.MAN_ENBL.AND", "EXT_ENBL.EXT_CTRL_EN_OS.ONE_SHOT"}) {
        SCOPED_TRACE(src);
        Ext e;
        e.h.hold("CNFG_EXTRACT.NO_AUTO_ENBL.AND", 1);
        // The block is allowed to take effect before the request is made, so a request cannot slip
        // through in the first pass.
        e.settle();
        const std::string s = src;
        if (s == "tool") e.tool(1);
        else if (s == "contact") e.h.hold("IFACE_IN_EXT.EXT_ENBL_DI.B_NAME", 1);
        else if (s == "modbus") e.h.hold("IFACE_IN_EXT.MOD_EXT_ENBL.B_NAME", 1);
        else e.h.hold(src, 1);
        e.settle();
        // The dot doubles as the expected result: dotted sources must enable and give 1, plain
        // words must give 0. A new entry in the list has to keep to this convention.
        EXPECT_EQ(e.enabled(), s.find('.') != std::string::npos ? 1 : 0);
    }
}

TEST(ExtractionEnable, WithoutItsOwnEnableTheMemberFollowsItsUsedFlag) {
    Ext e;
    e.man_enable_pulse();
    ASSERT_EQ(e.enabled(), 1);
    // From here on the latch no longer decides. With the used flag at 0 the EXT_EN switch drops to
    // 0 although the latch is still 1, and it returns to 1 with the flag.
    e.h.hold("IFACE_IN_EXT.EXT_CTRL_EN.B_NAME", 0);
    e.h.hold("IFACE_IN_EXT.USE_EXT.B_NAME", 0);
    e.settle();
    e.h.hold("IFACE_OUT_RATIO.EXT_CTRL_DIS.B_NAME", 1);   // the latch is not evaluated
    e.settle();
    EXPECT_EQ(e.h.boolean("EXT_ENBL.EXT_EN.B_SW"), 0);
    EXPECT_EQ(e.enabled(), 1);
    e.h.hold("IFACE_IN_EXT.USE_EXT.B_NAME", 1);
    e.settle();
    EXPECT_EQ(e.h.boolean("EXT_ENBL.EXT_EN.B_SW"), 1);
    // NO_EXT_CTR is one of the causes that clear the latch in normal operation, so its being 1
    // here while the latch was seen at 1 fits with the latch not being evaluated in this mode.
    EXPECT_EQ(e.h.boolean("EXT_ENBL.NO_EXT_CTR.NOT"), 1);
}

// The just-enabled pulse comes one R80 pass after the latch is set, for one pass.
TEST(ExtractionEnable, JustEnabledPulseFollowsTheLatchByOnePass) {
    Ext e;
    // The request stays at 1 for the whole loop. A single pulse therefore shows that the pulse is
    // formed from the latch turning on, not from the request.
    e.h.hold("EXT_ACTIVE.MAN_ENBL.AND", 1);
    // -1 means not seen yet, so that pass 0 remains a valid first occurrence.
    int latch_pass = -1, pulse_pass = -1, pulses = 0;
    for (int k = 0; k < 6; ++k) {
        e.h.run_passes(R80, 1);
        if (latch_pass < 0 && e.enabled()) latch_pass = k;
        if (e.h.boolean("IFACE_OUT_EXT.PLS_ENABL.B_NAME")) {
            if (pulse_pass < 0) pulse_pass = k;
            ++pulses;
        }
        // The tag on the demand side must equal the pulse in the same pass; a copy that lagged by
        // a pass would fail in the pass where the pulse starts or ends.
        EXPECT_EQ(e.h.boolean("IFACE_IN_EXT_DMD.EXT_ENABLED.B_NAME"), e.h.boolean("EXT_ENBL.PLS_ENABL.B_ACTION"));
    }
    ASSERT_GE(latch_pass, 0);
    EXPECT_EQ(pulse_pass, latch_pass + 1);
    EXPECT_EQ(pulses, 1);
}

TEST(ExtractionEnable, InhibitFirstOutNamesTheLowestCause) {
    struct Case {
        const char* a;
        const char* b;
        int first;
    };
    // The rows fix the input numbers: not used is 1, any shutdown 2, failed process value 3 and
    // the normal-shutdown step 5. Two causes are on at once and the smaller number must be
    // reported, so the step together with input 7 gives 5.
    const Case cases[] = {
        {"IFACE_IN_EXT.ANY_SD.B_NAME", "AI_REDFUNCT.EXTADM_ALLFLT.B_NAME", 2},
        {"AI_REDFUNCT.EXTADM_ALLFLT.B_NAME", "SPDC.Z01_STEP.SFC_STEP", 3},
        {"SPDC.Z01_STEP.SFC_STEP", "EXT_ENBL.INHIBITED.IN_7", 5},
        {"IFACE_OUT_EXT.NOT_USED.B_NAME", "IFACE_IN_EXT.ANY_SD.B_NAME", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
        Ext e;
        EXPECT_EQ(e.h.integer("EXT_ENBL.INHIBITED.FIRST_ALM"), 0);
        EXPECT_EQ(e.h.boolean("IFACE_OUT_EXT.INHIBITED.B_NAME"), 0);
        for (const char* n : {c.a, c.b}) {
            // Input 7 is a pin of the block and is written with set_bool; the other causes are
            // signals from elsewhere and are held.
            if (std::string(n) == "EXT_ENBL.INHIBITED.IN_7") e.h.set_bool(n, true);
            else e.h.hold(n, 1);
        }
        // Both causes are set before any pass runs, so neither gains an advantage by arriving
        // earlier. The R40 pass is for the failed process value.
        e.h.run_passes(R40, 1);
        e.settle();
        EXPECT_EQ(e.h.integer("EXT_ENBL.INHIBITED.FIRST_ALM"), c.first);
        EXPECT_EQ(e.h.boolean("IFACE_OUT_EXT.INHIBITED.B_NAME"), 1);
        EXPECT_EQ(e.h.boolean("EXT_ACTIVE.N_INHIB.NOT"), 0);
    }
    // The initial-load step inhibits only on a generator application with the tunable on.
    for (int gen : {0, 1}) {
        Ext e;
        e.h.hold("CNFG_CHECK.GEN_SET.B_NAME", gen);
        e.h.hold("LOAD.A01_STEP.SFC_STEP", 1);
        e.settle();
        EXPECT_EQ(e.h.integer("EXT_ENBL.INHIBITED.FIRST_ALM"), gen ? 4 : 0);
    }
}

// A command saved at 1 does not enable after a restart; writing 0 then 1 does.
TEST(ExtractionEnable, SavedToolCommandDoesNotEnableAfterARestart) {
    Ext e;
    e.h.set_bool("IFACE_IN_EXT.EXT_ENB.IN", true);   // as the tunables file restores it
    // Initialising after the command was written makes the blocks start with the pin already at 1.
    // The edge detection then has no earlier 0 to compare with, so no request may appear in the
    // two settling periods.
    init_blks();
    e.settle();
    e.settle();
    EXPECT_EQ(e.enabled(), 0);
    e.tool(0);
    e.tool(1);
    EXPECT_EQ(e.enabled(), 1);
}

// ---- permissives ----

TEST(ExtractionPermissive, SpeedLevelWithHysteresisAndThirtySecondsBelow) {
    Ext e;
    // The fixture left the speed at 3600, which has the comparison on. It must first go to 0,
    // because the opening step of 2999 lies inside the hysteresis band and would otherwise keep
    // the comparison at 1.
    e.h.hold("IFACE_IN_EXT.SPEED.A_NAME", 0.0);
    e.settle();
    // Level: the larger of the minimum speed (1000) and the minimum governor (3000); hysteresis
    // -4 % of the minimum governor.
    EXPECT_EQ(e.h.real("EXT_ACTIVE.MIN_SPD_LVL.A_MAX"), 3000.0f);
    EXPECT_FLOAT_EQ(e.h.real("EXT_ACTIVE.PCT_OF_MINGOV.MULTIPLY"), -120.0f);
    struct Step {
        double speed;
        int compare;
    };
    // Picks up at 3000 and lets go below 3000 - 120 = 2880. So 2881 and 2880 hold the 1, 2879
    // drops it, and 2950 stays at 0 because the value has to reach 3000 again.
    for (const Step s : {Step{2999.0, 0}, Step{3000.0, 1}, Step{2881.0, 1}, Step{2880.0, 1}, Step{2879.0, 0},
                         Step{2950.0, 0}, Step{3000.0, 1}}) {
        SCOPED_TRACE(s.speed);
        e.h.hold("IFACE_IN_EXT.SPEED.A_NAME", s.speed);
        e.h.run_passes(R80, 2);
        EXPECT_EQ(e.h.boolean("EXT_ACTIVE.SPD_GT_MIN.A_COMPARE"), s.compare);
    }
    // Below the level for less than 30 s keeps the permissive; longer drops it with one
    // 0.32 s disable pulse.
    e.man_enable_pulse();
    ASSERT_EQ(e.enabled(), 1);
    e.h.hold("IFACE_IN_EXT.SPEED.A_NAME", 2000.0);
    // 300 passes of 80 ms stay short of the 30 s delay, so neither the permissive nor the latch
    // may react to this dip.
    e.h.run_passes(R80, 300);   // 24 s
    e.h.hold("IFACE_IN_EXT.SPEED.A_NAME", 3100.0);
    e.h.run_passes(R80, 3);
    EXPECT_EQ(e.h.boolean("EXT_ACTIVE.EXT_SPD_PERM_NOT.NOT"), 0);
    EXPECT_EQ(e.enabled(), 1);
    e.h.hold("IFACE_IN_EXT.SPEED.A_NAME", 2000.0);
    int pulse = 0;
    // 400 passes cover the delay, which ends near pass 375, and leave about 25 more for the short
    // pulse to start and finish. Fewer passes could cut the pulse count short.
    for (int k = 0; k < 400; ++k) {   // 32 s
        e.h.run_passes(R80, 1);
        pulse += e.h.boolean("EXT_ACTIVE.SPD_FALL_DSBL.ONE_SHOT");
    }
    EXPECT_EQ(e.h.boolean("EXT_ACTIVE.EXT_SPD_PERM_NOT.NOT"), 1);
    EXPECT_EQ(pulse, 4);   // 0.32 s of 80 ms passes
    EXPECT_EQ(e.enabled(), 0);
    // The minimum speed above the minimum governor is the level.
    e.h.set_real("IFACE_IN_EXT.MIN_SPD_ENBL.IN", 3500.0f);
    e.settle();
    EXPECT_EQ(e.h.real("EXT_ACTIVE.MIN_SPD_LVL.A_MAX"), 3500.0f);
}

TEST(ExtractionPermissive, GeneratorBreakerOpeningAlarmAndActiveLevels) {
    Ext e;
    e.h.hold("CNFG_CHECK.GEN_SET.B_NAME", 1);
    e.h.hold("CNFG_EXTRACT.GEN_OPEN_EXT_DIS.B_NAME", 1);
    // With the inhibit setting off and the disable setting on, the open generator breaker acts
    // through the disable path that this test is about.
    e.h.set_bool("IFACE_IN_EXT.GEN_OPEN_EXT_INH.IN", false);
    e.h.hold("EXT_ACTIVE.SYSTEM_RDY.AND", 1);
    e.settle();
    EXPECT_EQ(e.h.boolean("EXT_ACTIVE.GENRTR_DIS.AND"), 1);
    EXPECT_EQ(e.h.boolean("EXT_ACTIVE.GEN_OPEN_NOT_DIS.NOT"), 0);
    EXPECT_EQ(e.h.boolean("EXT_ACTIVE.NOT_INH.AND"), 0);
    e.man_enable_pulse();
    // The active flags are worked out in the faster group, so the enabled latch needs R10 passes
    // before they show it.
    e.h.run_passes(R10, 10);
    EXPECT_EQ(e.h.boolean("EXT_ACTIVE.EXT_PERM.AND"), 1);
    EXPECT_EQ(e.h.boolean("EXT_ACTIVE.USE_EXT.AND"), 1);
    EXPECT_EQ(e.h.boolean("EXT_ACTIVE.EXT_EN_CTL.AND"), 1);
    EXPECT_EQ(e.h.boolean("EXT_ACTIVE.EXT_EN_N_FLD.AND"), 1);
    EXPECT_EQ(e.h.boolean("IFACE_OUT_EXT.EXT_EN_N_FLD.B_NAME"), 1);
    EXPECT_EQ(e.h.boolean("IFACE_IN_EXT_DMD.EXT_IN_CONTROL.B_NAME"), 1);
    // The opening pulse while the (delayed) permissive still holds raises the alarm.
    e.h.hold("IFACE_IN_EXT.GEN_OP_PLS.B_NAME", 1);
    // The gate opens together with the pulse, so the member is being disabled in the very passes
    // in which the alarm has to be caught. It can be raised only because a delayed copy of the
    // permissive outlasts the disable.
    e.h.hold("EXT_ACTIVE.GEN_DIS.OR", 0);
    int alarm = 0;
    for (int k = 0; k < 4; ++k) {
        e.h.run_passes(R80, 1);
        // The alarm is short, so it is collected over four passes instead of being read at the
        // end, when it may have gone again.
        alarm |= e.h.boolean("EXT_ACTIVE.GEN_OPN_AL.AND");
    }
    EXPECT_EQ(alarm, 1);
    EXPECT_EQ(e.enabled(), 0);
    // The active flag falls after the latch and in a faster group, hence further R10 passes before
    // it is read.
    e.h.run_passes(R10, 20);
    EXPECT_EQ(e.h.boolean("EXT_ACTIVE.USE_EXT.AND"), 0);
    // An opening that is not configured to disable raises no alarm.
    Ext g;
    g.h.hold("CNFG_CHECK.GEN_SET.B_NAME", 1);
    g.h.hold("CNFG_EXTRACT.GEN_OPEN_EXT_DIS.B_NAME", 0);
    g.h.hold("EXT_ACTIVE.SYSTEM_RDY.AND", 1);
    g.settle();
    g.man_enable_pulse();
    g.h.hold("IFACE_IN_EXT.GEN_OP_PLS.B_NAME", 1);
    g.h.run_passes(R80, 4);
    EXPECT_EQ(g.h.boolean("EXT_ACTIVE.GENRTR_DIS.AND"), 0);
    EXPECT_EQ(g.h.boolean("EXT_ACTIVE.GEN_OPN_AL.AND"), 0);
    // The breaker gate was left held at 1 by the fixture, so the opening pulse alone must neither
    // raise the alarm nor disable the member.
    EXPECT_EQ(g.enabled(), 1);
    // Not in use as a controller: active, but not as a controller.
    Ext f;
    f.h.hold("EXT_ACTIVE.SYSTEM_RDY.AND", 1);
    // Without its own enable the member counts as active from its used flag; no request is made
    // here and the latch plays no part.
    f.h.hold("IFACE_IN_EXT.EXT_CTRL_EN.B_NAME", 0);
    f.settle();
    f.h.run_passes(R10, 20);
    EXPECT_EQ(f.h.boolean("EXT_ACTIVE.USE_EXT.AND"), 1);
    EXPECT_EQ(f.h.boolean("EXT_ACTIVE.EXT_EN_CTL.AND"), 0);
}

}  // namespace

namespace {

// ---- the extraction demand and the hand-over ----

struct Dmd : Ext {
    Dmd() {
        for (const char* n : {"IFACE_IN_EXT_DMD.ENBL_DI.B_NAME", "IFACE_IN_EXT_DMD.ISOCH_CTRL.B_NAME",
                              "RMT_EXT_DMD_EN.EXT_EN.AND", "MOD_BW.BW_CMD.SEL_106", "EXT_DMD_ENBL.PV_FLT.AND",
                              "IFACE_OUT_RATIO.EXT_CTRL_EN.B_NAME", "EXT_ENBL.EXT_DMD_ENBL.AND",
                              "RMT_EXT_DMD_EN.EXT_DIS.AND", "IFACE_IN_EXT_DMD.SD_PULSE.B_NAME",
                              "IFACE_OUT_EXT_DMD.NOT_USED.B_NAME", "IFACE_IN_EXT_DMD.IN_CRIT.B_NAME",
                              "IFACE_IN_EXT_DMD.ANY_SD.B_NAME", "IFACE_IN_EXT_DMD.ISOCH.B_NAME",
                              "IFACE_IN_EXT_DMD.INITIAL_LOAD_STEP.B_NAME", "IFACE_IN_EXT_DMD.DIS.B_NAME",
                              "IFACE_IN_EXT_DMD.MOD_EXT_DIS.B_NAME"})
            h.hold(n, 0);
        h.unhold("IFACE_IN_EXT.MAN_ENABLED.B_NAME");   // now the demand's pulse
        h.unhold("EXT_DMD_ENBL.ENA_EXT_OS.ONE_SHOT");  // now the hand-back pulse
        // The used flag goes on after the demand's own requests and disables are at 0, so the
        // demand settles unrequested and not enabled.
        h.hold("CNFG_EXT_DMD.USE_EXT_DMD.B_NAME", 1);
        settle();
    }
    int dmd_enabled() const { return h.boolean("EXT_DMD_ENBL.ENABLED.LATCH_R"); }
    // Counterpart of tool() for the demand's own command. Again only a change from 0 to 1 counts,
    // and the pin keeps its value afterwards.
    void dmd_tool(int v) {
        h.set_bool("IFACE_IN_EXT_DMD.ENB.IN", v);
        settle();
    }
};

TEST(ExtractionDemandEnable, DemandAndControllerExcludeEachOtherOnePassLater) {
    Dmd d;
    d.man_enable_pulse();
    ASSERT_EQ(d.enabled(), 1);
    // The pin is written directly because dmd_tool would settle and so run past the passes that
    // the loop has to observe.
    d.h.set_bool("IFACE_IN_EXT_DMD.ENB.IN", true);
    int both = 0, pass_dmd = -1, pass_ext_off = -1;
    for (int k = 0; k < 8; ++k) {
        d.h.run_passes(R80, 1);
        if (pass_dmd < 0 && d.dmd_enabled()) pass_dmd = k;
        if (pass_ext_off < 0 && !d.enabled()) pass_ext_off = k;
        // Counts the passes in which both latches are set. The demand's just-enabled pulse reaches
        // the controller one pass late, so exactly one pass of overlap is expected: none or two
        // would mean a changed order of evaluation.
        both += d.dmd_enabled() && d.enabled();
    }
    ASSERT_GE(pass_dmd, 0);
    EXPECT_EQ(pass_ext_off, pass_dmd + 1);
    EXPECT_EQ(both, 1);
    EXPECT_EQ(d.h.boolean("EXT_DMD_ACTIVE.PERM.AND"), 1);
    // And back: the controller enabled disables the demand one pass later.
    d.man_enable_pulse();
    EXPECT_EQ(d.enabled(), 1);
    EXPECT_EQ(d.dmd_enabled(), 0);
    EXPECT_EQ(d.h.boolean("EXT_DMD_ACTIVE.PERM.AND"), 0);
}

// An operator disable of the demand hands control back to the controller with a 1 s pulse,
// unless the controller's process value has failed.
TEST(ExtractionDemandEnable, DisablingTheDemandHandsBackToTheController) {
    for (const char* how : {"IFACE_IN_EXT_DMD.DIS.B_NAME", "IFACE_IN_EXT_DMD.MOD_EXT_DIS.B_NAME",
                            "RMT_EXT_DMD_EN.EXT_DIS.AND", "contact"}) {
        for (int pv_failed : {0, 1}) {
            SCOPED_TRACE(testing::Message() << how << " pv failed " << pv_failed);
            Dmd d;
            if (std::string(how) == "contact") {
                // For the contact the disable is its opening, so the demand must be enabled by
                // closing it; the other ways start from the tool command.
                d.h.hold("IFACE_IN_EXT_DMD.ENBL_DI.B_NAME", 1);
            } else {
                d.dmd_tool(1);
            }
            d.settle();
            ASSERT_EQ(d.dmd_enabled(), 1);
            ASSERT_EQ(d.enabled(), 0);
            // The fault is applied while the demand is in control and the controller is already
            // off. It therefore shows up only in whether the hand-back succeeds.
            d.h.hold("AI_REDFUNCT.EXTADM_ALLFLT.B_NAME", pv_failed);
            d.settle();
            int pulse = 0;
            if (std::string(how) == "contact") d.h.hold("IFACE_IN_EXT_DMD.ENBL_DI.B_NAME", 0);
            else d.h.hold(how, 1);
            // 20 passes are 1.6 s, so the whole pulse fits in the window and a pulse that ran too
            // long would be counted as such.
            for (int k = 0; k < 20; ++k) {
                d.h.run_passes(R80, 1);
                pulse += d.h.boolean("EXT_DMD_ENBL.ENA_EXT_OS.ONE_SHOT");
            }
            // 1 s divided by 80 ms is 12.5, which takes 13 whole passes. The pulse comes even with
            // the process value failed; it is the controller's latch that then refuses it.
            EXPECT_EQ(pulse, 13);   // 1 s of 80 ms passes
            EXPECT_EQ(d.dmd_enabled(), 0);
            EXPECT_EQ(d.enabled(), pv_failed ? 0 : 1);
        }
    }
}

TEST(ExtractionDemandEnable, WithoutItsOwnEnableTheDemandFollowsItsUsedFlag) {
    for (int used : {0, 1}) {
        Dmd d;
        // The demand's own enable is switched off at its pin, and no request is made in either
        // round. The enable and the permissive must then equal the used flag.
        d.h.set_bool("CNFG_EXT_DMD.DMD_CTRL_EN.IN", false);
        d.h.hold("CNFG_EXT_DMD.USE_EXT_DMD.B_NAME", used);
        d.settle();
        EXPECT_EQ(d.h.boolean("EXT_DMD_ENBL.EXT_EN.B_SW"), used);
        EXPECT_EQ(d.h.boolean("EXT_DMD_ACTIVE.PERM.AND"), used);
        EXPECT_EQ(d.h.boolean("EXT_DMD_ENBL.NO_INL_CTR.NOT"), 1);
    }
}

TEST(ExtractionDemandEnable, InhibitFirstOut) {
    Dmd d;
    d.h.hold("IFACE_IN_EXT_DMD.ISOCH.B_NAME", 1);
    d.h.hold("SPDC.Z01_STEP.SFC_STEP", 1);
    d.settle();
    // Isochronous mode is input 3 and the normal-shutdown step is input 5. With both on the lower
    // one is named, and when it goes away the number moves on to 5, so the number follows the
    // causes still present.
    EXPECT_EQ(d.h.integer("EXT_DMD_ENBL.INHIBITED.FIRST_ALM"), 3);
    EXPECT_EQ(d.h.boolean("EXT_DMD_ACTIVE.NOT_INH.NOT"), 0);
    EXPECT_EQ(d.h.boolean("EXT_DMD_ENBL.INHIBIT.B_SW"), 1);
    d.h.hold("IFACE_IN_EXT_DMD.ISOCH.B_NAME", 0);
    d.settle();
    EXPECT_EQ(d.h.integer("EXT_DMD_ENBL.INHIBITED.FIRST_ALM"), 5);
    // With its own enable the demand is also inhibited under speed control in isochronous mode.
    d.h.hold("SPDC.Z01_STEP.SFC_STEP", 0);
    d.h.hold("IFACE_IN_EXT_DMD.ISOCH_CTRL.B_NAME", 1);
    d.settle();
    // This cause bypasses the first-out block: its latch is 0 and yet the inhibit switch is 1.
    // Code that looks only at the first-out would miss it.
    EXPECT_EQ(d.h.boolean("EXT_DMD_ENBL.INHIBITED.LATCH1"), 0);
    EXPECT_EQ(d.h.boolean("EXT_DMD_ENBL.INHIBIT.B_SW"), 1);
}

}  // namespace

namespace {

// ---- automatic enable and disables from the LP valve limiter ----

struct Auto : Ext {
    Auto() {
        for (const char* n : {"EXT_ACTIVE.MAN_ENBL.AND", "EXT_ENBL.LMTR_AT_MAX.AND", "EXT_ENBL.AUTO_DISBL_OR.OR",
                              "EXT_ENBL.LP_AUTO_ABORT.ONE_SHOT"})
            h.unhold(n);
        for (const char* n : {"LP_LIMTER.LP_RAMP.P_LIM_1", "LP_LIMTER.EXT_DSBL_OR_LST_SPD.OR",
                              "IFACE_IN_EXT.LP_RL_CNTRL.B_NAME", "LPLM.A02_STEP.SFC_STEP", "LP_LIMTER.OPN_LMTR.OR",
                              "LP_LIMTER.CLS_LMTR.OR", "LP_LIMTER.H_SER_LAT.LATCH_R", "LPLM.A01_STEP.SFC_STEP",
                              "LPLM.A02B_STEP.SFC_STEP", "IFACE_OUT_RATIO.LP_LMTR_CTRL.B_NAME",
                              "IFACE_IN_EXT.MOD_EXT_DIS.B_NAME", "IFACE_IN_EXT.EXT_DIS.B_NAME"})
            h.hold(n, 0);
        h.hold("LP_LIMTER.LP_RAMP.P_LIM_3", 1);   // at its maximum
        h.hold("IFACE_IN_EXT.NOT_SD.B_NAME", 1);
        h.hold("IFACE_OUT_RATIO.MODE_0_ENABLED.B_NAME", 1);
        // Runs for 1.6 s, longer than the 1 s trigger pulse, so a pulse started by changing the
        // holds is over before a test begins to count.
        h.run_passes(R80, 20);
    }
};

// Leaving the maximum enables an extraction-only turbine once; not other turbines, nor with the
// process value failed or the chart in its automatic-open step.
TEST(ExtractionAutoEnable, LpLimiterOffItsMaximumEnablesAnExtractionOnlyTurbine) {
    struct Case {
        int extraction_only, pv_failed, auto_open, enabled;
    };
    // The first row enables; the other three differ from it in one condition each, so a failure
    // points to that condition.
    for (const Case c : {Case{1, 0, 0, 1}, Case{0, 0, 0, 0}, Case{1, 1, 0, 0}, Case{1, 0, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.extraction_only << c.pv_failed << c.auto_open);
        Auto a;
        a.h.hold("IFACE_IN_EXT.EXTRACTION_ONLY.B_NAME", c.extraction_only);
        a.h.hold("LPLM.A02_STEP.SFC_STEP", c.auto_open);
        a.h.hold("AI_REDFUNCT.EXTADM_ALLFLT.B_NAME", c.pv_failed);
        a.settle();
        // This change from 1 to 0 is the trigger. The conditions were settled beforehand, so they
        // are already valid when the edge arrives.
        a.h.hold("LP_LIMTER.LP_RAMP.P_LIM_3", 0);
        int req = 0;
        for (int k = 0; k < 20; ++k) {
            a.h.run_passes(R80, 1);
            req += a.h.boolean("EXT_ACTIVE.MAN_ENBL.AND");
        }
        EXPECT_EQ(a.enabled(), c.enabled);
        // As with the hand-back pulse, 1 s takes 13 passes of 80 ms. In the blocked cases the
        // request must not appear at all, rather than appear and be refused by the latch.
        EXPECT_EQ(req, c.enabled ? 13 : 0);   // the 1 s trigger pulse
        EXPECT_EQ(a.h.boolean("IFACE_OUT_VLV.LP_LMT_AT_MAX.B_NAME"), 0);
    }
}

// Raised to its maximum in manual: disabled when the raise came within 3 s, not when earlier.
TEST(ExtractionAutoEnable, RaiseToMaximumInManualDisables) {
    for (int raise_age_passes : {10, 50}) {
        SCOPED_TRACE(raise_age_passes);
        Auto a;
        a.h.hold("IFACE_IN_EXT.EXTRACTION_ONLY.B_NAME", 1);
        // Moving off the maximum enables the member automatically, so no enabling pulse is needed
        // before the raise is tried.
        a.h.hold("LP_LIMTER.LP_RAMP.P_LIM_3", 0);
        a.h.hold("LPLM.A01_STEP.SFC_STEP", 1);   // manual step, for more than 3 s
        // 60 passes are 4.8 s, enough to be past the 3 s in the manual step and past the 1 s
        // enabling pulse, which could otherwise still be requesting an enable.
        a.h.run_passes(R80, 60);
        ASSERT_EQ(a.enabled(), 1);
        a.h.hold("LP_LIMTER.OPN_LMTR.OR", 1);
        a.h.run_passes(R80, 1);
        a.h.hold("LP_LIMTER.OPN_LMTR.OR", 0);
        a.h.run_passes(R80, raise_age_passes);   // 0.8 s or 4 s after the raise ended
        a.h.hold("LP_LIMTER.LP_RAMP.P_LIM_3", 1);
        a.h.run_passes(R80, 3);
        // The limit of 37 passes stands for the 3 s window, as 37 times 80 ms is 2.96 s. The two
        // ages, 0.8 s and 4 s, lie well to either side, so a pass or two of delay does not change
        // the result.
        EXPECT_EQ(a.enabled(), raise_age_passes < 37 ? 0 : 1);
    }
}

TEST(ExtractionAutoEnable, OperatorCommandWhileTheChartControlsAborts) {
    Auto a;
    // This leaves MAN_ENBL held at 0 again, so the automatic enable cannot set the latch a second
    // time behind the disable under test.
    a.man_enable_pulse();
    ASSERT_EQ(a.enabled(), 1);
    a.h.hold("LPLM.A02B_STEP.SFC_STEP", 1);
    a.h.hold("IFACE_OUT_RATIO.LP_LMTR_CTRL.B_NAME", 1);
    a.h.hold("CNFG_EXTRACT.USE_AUTO_ENBL.OR", 1);
    a.settle();
    // The chart step and the limiter control must not disable by themselves; without this check
    // the command below could get the credit for it.
    ASSERT_EQ(a.enabled(), 1);
    a.h.hold("LP_LIMTER.CLS_LMTR.OR", 1);
    a.h.run_passes(R80, 1);
    a.h.hold("LP_LIMTER.CLS_LMTR.OR", 0);
    a.h.run_passes(R80, 2);
    EXPECT_EQ(a.enabled(), 0);
    // The command lasted one pass, yet the abort is still on two passes later. It is a stretched
    // pulse, and an enable request in that time meets a standing disable.
    EXPECT_EQ(a.h.boolean("EXT_ENBL.LP_AUTO_ABORT.ONE_SHOT"), 1);
}

// The contact opening and the Modbus disable disable through the R160 request.
TEST(ExtractionAutoEnable, ContactOrModbusDisable) {
    for (int modbus : {0, 1}) {
        Auto a;
        // Both rounds enable by closing the contact. In the Modbus round it stays closed, so the
        // disable also has to win over a contact that is still asking for the enable.
        a.h.hold("IFACE_IN_EXT.EXT_ENBL_DI.B_NAME", 1);
        a.settle();
        ASSERT_EQ(a.enabled(), 1);
        if (modbus) a.h.hold("IFACE_IN_EXT.MOD_EXT_DIS.B_NAME", 1);
        else a.h.hold("IFACE_IN_EXT.EXT_ENBL_DI.B_NAME", 0);
        a.settle();
        EXPECT_EQ(a.enabled(), 0);
    }
}

}  // namespace

namespace {

// ---- controller-selection chart conditions ----

const char* const kChartInputs[] = {
    "SPDC.A08_STEP.SFC_STEP", "IFACE_OUT_START.CSD_SEQ_ENABLED.B_NAME", "RMT_ENBL.RMT_SPD_KW_SW.B_SW",
    "IFACE_IN_SPEED.NO_REMOTE.B_SW", "RMT_ENBL.RMT_SP_INH.LATCH1", "RMT_ENBL.DISABLED.NOT",
    "IFACE_OUT_CASC.ENABLED.B_NAME", "CASC_ENBL.INHIBITED.LATCH1", "CONF_VAL_1.NO_CASC.NOT",
    "CASC_ENBL.DISABLED.NOT", "IFACE_OUT_CASC.RMT_CAS_EN.B_NAME", "IFACE_OUT_AUX.AUX_EN_CTL.B_NAME",
    "IFACE_OUT_AUX.INHIBITED.B_NAME", "IFACE_OUT_AUX.NOT_USED.B_NAME", "IFACE_OUT_AUX.AUX_IS_LIMITER.B_NAME",
    "IFACE_OUT_AUX.RMT_AUX_ENABLED.B_NAME", "AUX_ACTIVE.DSBL_ENTER.AND", "IFACE_OUT_INL.INL_EN_CTL.B_NAME",
    "IFACE_OUT_INL.INHIBITED.B_NAME", "IFACE_OUT_INL.NOT_USED.B_NAME", "IFACE_OUT_INL.INL_IS_LIMITER.B_NAME",
    "IFACE_OUT_INL.RMT_INL_ENABLED.B_NAME", "INL_ACTIVE.DSBL_ENTER.AND", "IFACE_OUT_EXH.EXH_EN_CTL.B_NAME",
    "IFACE_OUT_EXH.INHIBITED.B_NAME", "IFACE_OUT_EXH.NOT_USED.B_NAME", "IFACE_OUT_EXH.EXH_IS_LIMITER.B_NAME",
    "IFACE_OUT_EXH.RMT_EXH_ENABLED.B_NAME", "EXH_ACTIVE.DSBL_ENTER.AND", "RMT_CAS_EN.RCASC_IH.LATCH1",
    "RMT_AUX_EN.RAUX_IH.LATCH1", "RMT_INL_EN.RINL_IH.LATCH1", "RMT_EXH_EN.REXH_IH.LATCH1",
    "SPDC.B00_STEP.SFC_STEP", "SPDC.B02_STEP.SFC_STEP",
};

// Fixture for the conditions of the controller-selection chart. All inputs rest at 0 except the
// step A08, so the chart is allowed to run but nothing asks for a controller.
struct Chart {
    LogicHarness h;
    Chart() {
        for (const char* n : kChartInputs) h.hold(n, 0);
        // Must follow the loop, because the list contains this same step and sets it to 0.
        h.hold("SPDC.A08_STEP.SFC_STEP", 1);
        settle();
    }
    // Here R80 runs before R160, the reverse of the enable fixtures, so R160 works last on what
    // R80 has just produced.
    void settle() {
        h.run_passes(R80, 2);
        h.run_passes(R160, 2);
    }
    // Takes the short cell name used in the tables: B00_C2 reads RCTRL.B00_C2.B_ACTION.
    int cell(const std::string& c) const { return h.boolean("RCTRL." + c + ".B_ACTION"); }
};

// Outside step A08 every step of the branch returns to B00, and B00 leaves only for B08.
TEST(ControllerChart, OutsideA08EveryStepReturnsAndB00LeavesOnlyForExhaust) {
    Chart c;
    // Every controller asks for selection at the same time, so an exit from B00 that stays off
    // later is off because of the inhibit and not for want of a request.
    for (const char* n : {"RMT_ENBL.RMT_SPD_KW_SW.B_SW", "IFACE_OUT_CASC.ENABLED.B_NAME",
                          "IFACE_OUT_AUX.AUX_EN_CTL.B_NAME", "IFACE_OUT_INL.INL_EN_CTL.B_NAME",
                          "IFACE_OUT_EXH.EXH_EN_CTL.B_NAME"})
        c.h.hold(n, 1);
    c.settle();
    EXPECT_EQ(c.h.boolean("RCTRL.CTRL_INHIB.NAND"), 0);
    // The first cell of the steps B01 to B09 is the return to B00, and the cells of B00 are the
    // exits. In step A08 the returns are off and all five exits are on.
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(c.cell("B0" + std::to_string(k) + "_C1"), 0) << k;
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(c.cell("B00_C" + std::to_string(k)), 1) << k;
    c.h.hold("SPDC.A08_STEP.SFC_STEP", 0);
    c.settle();
    EXPECT_EQ(c.h.boolean("RCTRL.CTRL_INHIB.NAND"), 1);
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(c.cell("B0" + std::to_string(k) + "_C1"), 1) << k;
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(c.cell("B00_C" + std::to_string(k)), 0) << k;
    EXPECT_EQ(c.cell("B00_C5"), 1);   // the exhaust exit has no start inhibit
    EXPECT_EQ(c.h.integer("RCTRL.B00_C5.ACT_OUT"), 1);
    // A controlled shutdown does not stop the exhaust exit either.
    c.h.hold("IFACE_OUT_START.CSD_SEQ_ENABLED.B_NAME", 1);
    c.settle();
    EXPECT_EQ(c.cell("B00_C5"), 1);
    // The inhibit is a NAND of step A08 and the saved pin: with the pin FALSE it holds even in A08.
    c.h.unhold("IFACE_OUT_START.CSD_SEQ_ENABLED.B_NAME");
    c.h.hold("IFACE_OUT_START.CSD_SEQ_ENABLED.B_NAME", 0);
    c.h.hold("SPDC.A08_STEP.SFC_STEP", 1);
    // With the step at 1 and the pin FALSE the NAND gives 1, and with both at 1 it gives 0.
    // Leaving the pin FALSE therefore blocks exits such as B00_C2 and forces the returns.
    c.h.set_bool("RCTRL.CTRL_INHIB.IN_2", false);
    c.settle();
    EXPECT_EQ(c.h.boolean("RCTRL.CTRL_INHIB.NAND"), 1);
    EXPECT_EQ(c.cell("B00_C2"), 0);
    EXPECT_EQ(c.cell("B03_C1"), 1);
}

TEST(ControllerChart, CellConditionsAsTabulated) {
    struct Case {
        const char* cell;
        std::vector<const char*> on;
        int expect;
    };
    // Most cells come as a pair: the first row turns the condition on, the second changes one
    // input and turns it off again. An empty list means that the resting state of the fixture
    // already satisfies the cell.
    const Case cases[] = {
        {"B00_C2", {"IFACE_OUT_CASC.ENABLED.B_NAME"}, 1},
        {"B00_C2", {"IFACE_OUT_CASC.ENABLED.B_NAME", "CONF_VAL_1.NO_CASC.NOT"}, 0},
        {"B00_C2", {"IFACE_OUT_CASC.ENABLED.B_NAME", "IFACE_OUT_START.CSD_SEQ_ENABLED.B_NAME"}, 0},
        {"B05_C5", {}, 1},
        {"B05_C5", {"IFACE_OUT_AUX.RMT_AUX_ENABLED.B_NAME"}, 0},
        {"B05_C4", {"AUX_ACTIVE.DSBL_ENTER.AND"}, 1},
        {"B05_C4", {"AUX_ACTIVE.DSBL_ENTER.AND", "SPDC.B00_STEP.SFC_STEP"}, 0},
        {"B09_C5", {}, 1},
        {"B09_C5", {"IFACE_OUT_EXH.RMT_EXH_ENABLED.B_NAME"}, 0},
        {"B03_C4", {"CASC_ENBL.DISABLED.NOT"}, 1},
        {"B03_C4", {"CASC_ENBL.DISABLED.NOT", "SPDC.B02_STEP.SFC_STEP"}, 0},
        {"B02_C4", {"IFACE_OUT_CASC.RMT_CAS_EN.B_NAME"}, 1},
        {"B02_C4", {"IFACE_OUT_CASC.RMT_CAS_EN.B_NAME", "RMT_CAS_EN.RCASC_IH.LATCH1"}, 0},
        {"B01_C4", {"RMT_ENBL.RMT_SP_INH.LATCH1"}, 1},
        {"B01_C4", {"RMT_ENBL.RMT_SP_INH.LATCH1", "RMT_ENBL.RMT_SPD_KW_SW.B_SW"}, 0},
        {"B08_C7", {"IFACE_OUT_INL.INL_EN_CTL.B_NAME"}, 1},
        {"B08_C7", {"IFACE_OUT_INL.INL_EN_CTL.B_NAME", "IFACE_OUT_INL.INL_IS_LIMITER.B_NAME"}, 0},
        {"B06_C3", {"IFACE_OUT_CASC.ENABLED.B_NAME"}, 1},
        {"B06_C3", {"IFACE_OUT_CASC.ENABLED.B_NAME", "CASC_ENBL.INHIBITED.LATCH1"}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.cell << " with " << k.on.size() << " inputs on");
        // A new fixture per row, since holds made for one row would otherwise carry over into the
        // next.
        Chart c;
        for (const char* n : k.on) c.h.hold(n, 1);
        c.settle();
        EXPECT_EQ(c.cell(k.cell), k.expect);
    }
    // A saved extra request and a saved extra inhibit.
    Chart c;
    c.h.set_bool("RCTRL.B01_C2.IN_3", true);
    c.h.set_bool("RCTRL.B00_C1.IN_2", true);
    c.settle();
    EXPECT_EQ(c.cell("B01_C2"), 1);
    EXPECT_EQ(c.cell("B00_C1"), 1);
    // The extra request on IN_2 is still TRUE, so this shows that the reset pin wins over the set
    // pin of the cell.
    c.h.set_bool("RCTRL.B00_C1.RST_1", true);
    c.settle();
    EXPECT_EQ(c.cell("B00_C1"), 0);
}

}  // namespace

namespace {

// ---- the inlet pressure controller ----

struct Inl {
    LogicHarness h;
    Inl() {
        for (const char* n :
             {"IFACE_IN_INL.INL_ENBL_DI.B_NAME", "REMOTE.REMOTE.B_NAME", "RMT_INL_EN.INL_EN.AND",
              "IFACE_IN_INL.MOD_INL_ENBL.B_NAME", "IFACE_OUT_RATIO.INL_CTRL_EN.B_NAME", "IFACE_IN_INL.SINGLE_VLV.B_NAME",
              "EXH_ENBL.PLS_ENABL.B_ACTION", "AUX_ENBL.PLS_ENABL.B_ACTION", "IFACE_IN_INL.RMT_SPD_PLS_ENABL.B_NAME",
              "IFACE_IN_INL.CASC_PLS_ENABL.B_NAME", "RMT_INL_EN.INL_DIS.AND", "IFACE_IN_INL.SD_PULSE.B_NAME",
              "IFACE_IN_INL.INL_PV_FLT.B_NAME", "IFACE_IN_INL.MOD_INL_DIS.B_NAME", "IFACE_IN_INL.INL_DIS.B_NAME",
              "IFACE_IN_INL.IN_CRIT.B_NAME", "IFACE_IN_INL.STEP_NSD.B_NAME", "IFACE_IN_INL.EM_MIN.B_NAME",
              "IFACE_IN_INL.MAN_ENABLED.B_NAME", "IFACE_OUT_RATIO.INL_CTRL_DIS.B_NAME", "LOAD_REJECT.FORCE.LATCH_R",
              "IFACE_IN_INL.ANY_SD.B_NAME", "IFACE_IN_INL.ISOCH.B_NAME", "IFACE_IN_INL.INITIAL_LOAD_STEP.B_NAME"})
            h.hold(n, 0);
        h.hold("IFACE_IN_INL.USE_INL.B_NAME", 1);
        h.hold("IFACE_IN_INL.INL_CTRL_EN.B_NAME", 1);
        h.hold("INL_ACTIVE.GEN_DIS.B_SW", 1);
        h.hold("INL_ACTIVE.TIE_DIS.B_SW", 1);
        settle();
    }
    // R160 forms the requests and R80 evaluates the latch, so the order matters here as it does
    // for the extraction member.
    void settle() {
        h.run_passes(R160, 2);
        h.run_passes(R80, 3);
    }
    int enabled() const { return h.boolean("INL_ENBL.ENABLED.LATCH_R"); }
    // Writes the inlet command only. Fixtures derived from this one inherit it unchanged, so it
    // does not enable the exhaust controller there.
    void tool(int v) {
        h.set_bool("IFACE_IN_INL.INL_ENB.IN", v);
        settle();
    }
};

TEST(InletEnable, ToolCommandSingleValveExclusionAndRestart) {
    for (int single : {0, 1}) {
        SCOPED_TRACE(single);
        Inl i;
        i.h.hold("IFACE_IN_INL.SINGLE_VLV.B_NAME", single);
        i.tool(1);
        ASSERT_EQ(i.enabled(), 1);
        EXPECT_EQ(i.h.boolean("IFACE_OUT_INL.INL_ENABLED.B_NAME"), 1);
        // Enabling the exhaust controller disables the inlet controller on single-valve turbines.
        i.h.hold("EXH_ENBL.PLS_ENABL.B_ACTION", 1);
        i.h.run_passes(R80, 1);
        EXPECT_EQ(i.h.boolean("IFACE_IN_INL.EXH_PLS_ENABL.B_NAME"), single);
        i.h.hold("EXH_ENBL.PLS_ENABL.B_ACTION", 0);
        i.settle();
        EXPECT_EQ(i.enabled(), single ? 0 : 1);
    }
    Inl i;
    i.h.set_bool("IFACE_IN_INL.INL_ENB.IN", true);   // as the tunables file restores it
    // The command is already 1 when the blocks are initialised, so it gives no rising edge; only
    // the 0 and 1 written below do.
    init_blks();
    i.settle();
    i.settle();
    EXPECT_EQ(i.enabled(), 0);
    i.tool(0);
    i.tool(1);
    EXPECT_EQ(i.enabled(), 1);
}

TEST(InletEnable, NotAControllerFollowsItsUsedFlagAndInhibitFirstOut) {
    Inl i;
    i.h.hold("IFACE_IN_INL.INL_CTRL_EN.B_NAME", 0);
    i.settle();
    // No request was made, so the 1 comes from the used flag and not from the latch.
    EXPECT_EQ(i.h.boolean("INL_ENBL.INL_EN.B_SW"), 1);
    EXPECT_EQ(i.h.boolean("IFACE_OUT_INL.INL_IS_LIMITER.B_NAME"), 1);
    EXPECT_EQ(i.h.boolean("IFACE_OUT_INL.NOT_USED.B_NAME"), 0);
    EXPECT_EQ(i.h.integer("INL_ENBL.INHIBITED.FIRST_ALM"), 0);
    EXPECT_EQ(i.h.boolean("INL_ACTIVE.N_INHIB.NOT"), 1);
    // Isochronous speed control inhibits only a controller; the normal-shutdown step always.
    i.h.hold("IFACE_IN_INL.ISOCH.B_NAME", 1);
    i.settle();
    EXPECT_EQ(i.h.integer("INL_ENBL.INHIBITED.FIRST_ALM"), 0);
    i.h.hold("IFACE_IN_INL.INL_CTRL_EN.B_NAME", 1);
    // Isochronous mode is still held at 1 from the step before, so both inhibits are present once
    // the member is a controller again. The first-out must then report the number 4.
    i.h.hold("IFACE_IN_INL.STEP_NSD.B_NAME", 1);
    i.settle();
    EXPECT_EQ(i.h.integer("INL_ENBL.INHIBITED.FIRST_ALM"), 4);
    EXPECT_EQ(i.h.boolean("IFACE_OUT_INL.INHIBITED.B_NAME"), 1);
    EXPECT_EQ(i.h.boolean("INL_ACTIVE.N_INHIB.NOT"), 0);
}

}  // namespace

namespace {

// ---- the exhaust pressure controller beside the inlet controller ----

TEST(ExhaustEnable, OnASingleValveTurbineEnablingOneDisablesTheOther) {
    for (int single : {1, 0}) {
        SCOPED_TRACE(single);
        // The inlet fixture is extended in place, so that both controllers run in one harness and
        // can act on each other.
        Inl i;
        LogicHarness& h = i.h;
        // The inlet fixture holds this pulse at 0. It has to come from the exhaust latch itself,
        // or enabling the exhaust would never reach the inlet.
        h.unhold("EXH_ENBL.PLS_ENABL.B_ACTION");
        for (const char* n :
             {"IFACE_IN_EXH.EXH_ENBL_DI.B_NAME", "RMT_EXH_EN.EXT_EN.AND", "IFACE_IN_EXH.MOD_EXH_ENBL.B_NAME",
              "IFACE_OUT_RATIO.EXH_CTRL_EN.B_NAME", "IFACE_IN_EXH.RMT_SPD_PLS_ENABL.B_NAME",
              "IFACE_IN_EXH.CASC_PLS_ENABL.B_NAME", "RMT_EXH_EN.EXH_DIS.AND", "IFACE_IN_EXH.SD_PULSE.B_NAME",
              "IFACE_IN_EXH.EXH_PV_FLT.B_NAME", "IFACE_IN_EXH.MOD_EXH_DIS.B_NAME", "IFACE_IN_EXH.EXH_DIS.B_NAME",
              "IFACE_OUT_EXH.NOT_USED.B_NAME", "IFACE_IN_EXH.IN_CRIT.B_NAME", "IFACE_IN_EXH.STEP_NSD.B_NAME",
              "IFACE_IN_EXH.EM_MIN.B_NAME", "IFACE_IN_EXH.MAN_ENABLED.B_NAME", "IFACE_OUT_RATIO.EXH_CTRL_DIS.B_NAME"})
            h.hold(n, 0);
        h.hold("IFACE_IN_EXH.EXH_CTRL_EN.B_NAME", 1);
        h.hold("IFACE_IN_EXH.USE_EXH.B_NAME", 1);
        // Each side reads its own single-valve flag, so both must be set alike; with only one of
        // them the exclusion would be tested in one direction.
        h.hold("IFACE_IN_EXH.SINGLE_VLV.B_NAME", single);
        h.hold("IFACE_IN_INL.SINGLE_VLV.B_NAME", single);
        i.settle();
        auto exh = [&] { return h.boolean("EXH_ENBL.ENABLED.LATCH_R"); };
        i.tool(1);
        ASSERT_EQ(i.enabled(), 1);
        ASSERT_EQ(exh(), 0);
        // The inlet command stays at 1 while the exhaust is being enabled. The inlet still has to
        // go off on a single valve, because a standing command is no new request.
        h.set_bool("IFACE_IN_EXH.EXH_ENB.IN", true);
        i.settle();
        EXPECT_EQ(exh(), 1);
        EXPECT_EQ(h.boolean("IFACE_OUT_EXH.EXH_ENABLED.B_NAME"), 1);
        EXPECT_EQ(i.enabled(), single ? 0 : 1);
        // The inlet needs a new rising edge, hence 0 before 1. On a two-valve turbine its latch
        // may already be set, and the command only confirms it.
        i.tool(0);
        i.tool(1);
        EXPECT_EQ(i.enabled(), 1);
        EXPECT_EQ(exh(), single ? 0 : 1);
    }
}

}  // namespace

namespace {

TEST(InletPermissive, PermissiveDropOutAlarmAndDisableOrEntered) {
    Inl i;
    LogicHarness& h = i.h;
    h.hold("INL_ACTIVE.INL_N_FLD.NOT", 1);
    h.hold("IFACE_IN_INL.GEN_SET.B_NAME", 1);
    h.hold("IFACE_IN_INL.GEN_OPEN_INL_DIS.B_NAME", 1);
    h.hold("IFACE_IN_INL.GEN_OP_PLS.B_NAME", 0);
    // With the tie setting at 0 the two AND gates must differ, which shows that each breaker is
    // judged by its own setting.
    h.hold("IFACE_IN_INL.TIE_OPEN_INL_DIS.B_NAME", 0);   // only the generator breaker disables
    i.settle();
    EXPECT_EQ(h.boolean("INL_ACTIVE.GENRTR_DIS.AND"), 1);
    EXPECT_EQ(h.boolean("INL_ACTIVE.UTIL_DIS.AND"), 0);
    i.tool(1);
    EXPECT_EQ(h.boolean("INL_ACTIVE.INL_PERM.AND"), 1);
    EXPECT_EQ(h.boolean("INL_ACTIVE.INL_PERM_DELAY.DELAY"), 1);
    // A disable drops the permissive; the delayed copy holds 0.16 s, so an opening pulse in
    // that time still raises the alarm.
    h.hold("IFACE_OUT_RATIO.INL_CTRL_DIS.B_NAME", 1);
    // The delay of 0.16 s is two R80 passes. The first is spent here on the disable and the second
    // carries the pulse, so the alarm has to be seen right after it.
    h.run_passes(R80, 1);
    h.hold("IFACE_IN_INL.GEN_OP_PLS.B_NAME", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("INL_ACTIVE.INL_PERM.AND"), 0);
    EXPECT_EQ(h.boolean("INL_ACTIVE.GEN_OPN_AL.AND"), 1);
    // The opening pulse is still held at 1. The alarm goes off because the delayed permissive has
    // run out by then, not because the pulse has ended.
    h.run_passes(R80, 3);
    EXPECT_EQ(h.boolean("INL_ACTIVE.GEN_OPN_AL.AND"), 0);
    // Not active while a controller: the entered setpoints are released.
    h.hold("INL_ACTIVE.USE_INL.AND", 0);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("INL_ACTIVE.DSBL_ENTER.AND"), 1);
    h.hold("IFACE_IN_INL.INL_CTRL_EN.B_NAME", 0);
    h.run_passes(R160, 1);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("INL_ACTIVE.DSBL_ENTER.AND"), 0);
}

}  // namespace

namespace {

// ---- the cascade controller ----

struct Casc {
    LogicHarness h;
    Casc() {
        for (const char* n :
             {"BI_MUX.CASC_ENBL_CONT.B_NAME", "REMOTE.REMOTE.B_NAME", "RMT_CAS_EN.CAS_EN.AND", "MOD_BW.BW_CMD.SEL_23",
              "BRKR_LOGIC.GEN_OPEN.NOT", "BRKR_LOGIC.TIE_OPEN.NOT", "C_OPERATE.C4.B_NAME", "RMT_ENBL.PLS_ENABL.B_ACTION",
              "IFACE_OUT_AUX.PLS_ENABL.B_NAME", "RMT_CAS_EN.CAS_DIS.AND", "SHUTDOWNS.ANY_SD.B_NAME",
              "IFACE_IN_CASC.CASC_PV_FLT.B_NAME", "MOD_BW.BW_CMD.SEL_24", "IFACE_IN_CASC.CASC_DIS.B_NAME",
              "CONF_VAL_1.NO_CASC.NOT", "SPDC.Z01_STEP.SFC_STEP", "CRIT_SPD.IN_CRIT.OR", "SPDC.EMERG_MIN.OR",
              "IFACE_OUT_RATIO.S_CRLT_DIS.B_NAME", "SPD_DYN.NOT_ONLINE.NOT", "LOAD.A01_STEP.SFC_STEP",
              "IFACE_OUT_LOAD.GEN_OP_PLS.B_NAME", "IFACE_OUT_LOAD.TIE_OP_PLS.B_NAME"})
            h.hold(n, 0);
        for (const char* n : {"IFACE_IN_CASC.USE_CASC.B_NAME", "BI_MUX.CASC_ENBL_USED.B_NAME",
                              "CNFG_CHECK.GEN_SET.B_NAME", "SYNC.GENSET.B_NAME"})
            h.hold(n, 1);
        settle();
    }
    // Contacts and breaker edges are handled in R160 and the latch in R80, so R160 runs first.
    void settle() {
        h.run_passes(R160, 2);
        h.run_passes(R80, 3);
    }
    int enabled() const { return h.boolean("CASC_ENBL.ENABLED.LATCH_R"); }
    void contact(int v) {
        h.hold("BI_MUX.CASC_ENBL_CONT.B_NAME", v);
        settle();
    }
    void tool(int v) {
        h.set_bool("IFACE_IN_CASC.CASC_ENBL.IN", v);
        settle();
    }
    // A disable that is taken away again. The tool command and the contact are left as they were,
    // so a request still standing at 1 does not enable afterwards.
    void disable() {
        h.hold("IFACE_IN_CASC.CASC_DIS.B_NAME", 1);
        settle();
        h.hold("IFACE_IN_CASC.CASC_DIS.B_NAME", 0);
        settle();
    }
};

// With breaker enable control on a generator application a contact closed while a breaker is
// open only announces a pending enable; it enables when both breakers close, and a breaker
// opening disables. Without it (or without a generator) the contact enables at once.
TEST(CascadeEnable, ContactThroughTheBreakers) {
    struct Case {
        int brkr_ctrl, gen_set, enabled_with_breaker_open;
    };
    // The first row has both conditions and must wait for the breaker. Each of the others lacks
    // one of them and must enable while the breaker is still open.
    for (const Case c : {Case{1, 1, 0}, Case{0, 1, 1}, Case{1, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.brkr_ctrl << c.gen_set);
        Casc k;
        k.h.set_bool("IFACE_IN_CASC.BRKR_EN_CTRL.IN", c.brkr_ctrl);
        k.h.hold("CNFG_CHECK.GEN_SET.B_NAME", c.gen_set);
        k.h.hold("SYNC.GENSET.B_NAME", c.gen_set);
        // The breaker must already be open when the contact closes, otherwise the contact would
        // enable at once in every row.
        k.h.hold("BRKR_LOGIC.GEN_OPEN.NOT", 1);
        k.settle();
        k.contact(1);
        EXPECT_EQ(k.enabled(), c.enabled_with_breaker_open);
        EXPECT_EQ(k.h.boolean("CASC_ENBL.AND_ENBLED.AND"), c.brkr_ctrl && c.gen_set);
        EXPECT_EQ(k.h.boolean("CASC_ENBL.ENABLEDMES.B_ACTION"), 1);
        // Nothing but the breaker changes here. In the first row this turns the pending enable
        // into a real one, while the other rows simply stay enabled.
        k.h.hold("BRKR_LOGIC.GEN_OPEN.NOT", 0);
        k.settle();
        EXPECT_EQ(k.enabled(), 1);
        EXPECT_EQ(k.h.boolean("IFACE_OUT_CASC.ENABLED.B_NAME"), 1);
        // The tie breaker opening gives one disable pulse.
        k.h.hold("BRKR_LOGIC.TIE_OPEN.NOT", 1);
        k.h.run_passes(R160, 1);
        EXPECT_EQ(k.h.boolean("CASC_ENBL.DIS_TIE.B_ACTION"), 1);
        k.settle();
        EXPECT_EQ(k.h.boolean("CASC_ENBL.DIS_TIE.B_ACTION"), 0);
        EXPECT_EQ(k.enabled(), 0);
        EXPECT_EQ(k.h.boolean("CASC_ENBL.DISABLED.NOT"), 1);
        // Opening the contact is a disable request, not an enable.
        k.h.hold("BRKR_LOGIC.TIE_OPEN.NOT", 0);
        k.contact(0);
        EXPECT_EQ(k.enabled(), 0);
    }
}

TEST(CascadeEnable, ToolCommandRemoteContactsAndRestart) {
    Casc k;
    k.tool(1);
    EXPECT_EQ(k.enabled(), 1);
    k.disable();
    EXPECT_EQ(k.enabled(), 0);   // the command still at 1 does not enable again
    k.tool(0);
    k.tool(1);
    EXPECT_EQ(k.enabled(), 1);
    k.disable();
    k.tool(0);   // a command held at 1 keeps the request high: no other request has an edge
    // Contact edges are ignored while the remote network has the contacts, and a contact closed
    // meanwhile does not enable when the contacts come back.
    k.h.hold("REMOTE.REMOTE.B_NAME", 1);
    k.contact(1);
    EXPECT_EQ(k.enabled(), 0);
    k.h.hold("REMOTE.REMOTE.B_NAME", 0);
    k.settle();
    EXPECT_EQ(k.enabled(), 0);
    k.contact(0);
    k.contact(1);
    EXPECT_EQ(k.enabled(), 1);
    // A command saved at 1 does not enable after a restart.
    Casc r;
    r.h.set_bool("IFACE_IN_CASC.CASC_ENBL.IN", true);
    // Initialised with the command at 1, so there is no edge to act on, as for the extraction and
    // inlet members.
    init_blks();
    r.settle();
    r.settle();
    EXPECT_EQ(r.enabled(), 0);
    r.tool(0);
    r.tool(1);
    EXPECT_EQ(r.enabled(), 1);
}

// The remote cascade setpoint is inhibited while the cascade itself is inhibited, its remote
// input has failed, or no remote setpoint is configured.
TEST(CascadeEnable, RemoteSetpointInhibitedFlag) {
    struct Case {
        int casc_inhibit, rmt_flt, rmt_cfg, inhibited;
    };
    // The first row is the free state; each of the others adds a single reason, so all three
    // reasons are shown to be sufficient alone.
    const Case cases[] = {{0, 0, 1, 0}, {1, 0, 1, 1}, {0, 1, 1, 1}, {0, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.casc_inhibit << c.rmt_flt << c.rmt_cfg);
        Casc k;
        k.h.hold("IFACE_IN_CASC.CAS_RMT.B_NAME", c.rmt_cfg);
        k.h.hold("AI_MUX.RMT_CASC_FLT.B_NAME", c.rmt_flt);
        // Online but on the load chart's first step: an inhibit of the cascade's own latch.
        k.h.hold("LOAD.A01_STEP.SFC_STEP", c.casc_inhibit);
        k.settle();
        // The cascade's own inhibit is worked out in R80, after the R160 passes of the first
        // settling. The second one lets R160 see it.
        k.settle();
        EXPECT_EQ(k.h.boolean("CASC_ENBL.INHIBITED.LATCH1"), c.casc_inhibit);
        EXPECT_EQ(k.h.boolean("RMT_CAS_EN.INHIBITED.OR"), c.inhibited);
    }
}

TEST(CascadeEnable, JustEnabledPulseInhibitFirstOutAndBreakerAlarms) {
    Casc k;
    k.h.set_bool("IFACE_IN_CASC.CASC_ENBL.IN", true);
    // The pass counting starts after this R160 pass. Using tool() would settle and let the latch
    // set before the loop begins.
    k.h.run_passes(R160, 1);
    int set_pass = -1, pulse_pass = -1, pulses = 0;
    for (int p = 0; p < 8; ++p) {
        k.h.run_passes(R80, 1);
        if (set_pass < 0 && k.enabled()) set_pass = p;
        if (k.h.boolean("CASC_ENBL.PLS_ENABL.B_ACTION")) {
            if (pulse_pass < 0) pulse_pass = p;
            ++pulses;
        }
    }
    ASSERT_GE(set_pass, 0);
    // The pulse is formed from the state of the latch one pass earlier, so it trails by exactly
    // one pass.
    EXPECT_EQ(pulse_pass, set_pass + 1);
    EXPECT_EQ(pulses, 1);
    EXPECT_EQ(k.h.integer("CASC_ENBL.INHIBITED.FIRST_ALM"), 0);
    // Two inhibits: the lower input is named; the inhibit alone does not disable.
    k.h.hold("LOAD.A01_STEP.SFC_STEP", 1);
    k.h.hold("SPD_DYN.NOT_ONLINE.NOT", 1);
    k.settle();
    // Input 4 is the not-online flag and input 5 the first load step. With both on 4 is named, and
    // removing it one pass later gives 5.
    EXPECT_EQ(k.h.integer("CASC_ENBL.INHIBITED.FIRST_ALM"), 4);
    EXPECT_EQ(k.h.boolean("CASC_ENBL.INHIBITED.LATCH1"), 1);
    EXPECT_EQ(k.enabled(), 1);
    k.h.hold("SPD_DYN.NOT_ONLINE.NOT", 0);
    k.h.run_passes(R80, 1);
    EXPECT_EQ(k.h.integer("CASC_ENBL.INHIBITED.FIRST_ALM"), 5);
    // Breaker-opening alarms while enabled (as the 160 ms group saw it).
    EXPECT_EQ(k.h.boolean("CASC_ENBL.ZLOOP.ZMINUS1_B"), 1);
    k.h.hold("IFACE_OUT_LOAD.GEN_OP_PLS.B_NAME", 1);
    k.h.run_passes(R80, 1);
    EXPECT_EQ(k.h.boolean("CASC_ENBL.GEN_OPN_AL.AND"), 1);
    EXPECT_EQ(k.h.boolean("CASC_ENBL.TIE_OPN_AL.AND"), 0);
    k.h.hold("IFACE_OUT_LOAD.GEN_OP_PLS.B_NAME", 0);
    // The copy must also have gone back to 0 before the tie pulse comes; a disabled cascade raises
    // no alarm when a breaker opens.
    k.disable();
    k.h.hold("IFACE_OUT_LOAD.TIE_OP_PLS.B_NAME", 1);
    k.settle();
    EXPECT_EQ(k.h.boolean("CASC_ENBL.TIE_OPN_AL.AND"), 0);
}

// ---- exhaust activity, auxiliary gates, demand flags and the published step tags ----

TEST(ExhaustActive, BreakerGatesAndControllerFlag) {
    LogicHarness h;
    // The permissive and the inhibit flag are held good, so the two breaker gates and the
    // controller flag alone decide the result.
    h.hold("EXH_ACTIVE.EXH_PERM.AND", 1);
    h.hold("EXH_ACTIVE.N_INHIB.NOT", 1);
    h.hold("IFACE_IN_EXH.EXH_CTRL_EN.B_NAME", 1);
    h.hold("BI_MUX.GEN_BRKR_CONT.B_NAME", 0);   // both breakers open
    h.hold("BI_MUX.UTL_BRKR_CONT.B_NAME", 0);
    struct Case {
        int gen_dis, util_dis, ctrl_en, use, ctl;
    };
    // One harness serves all the rows, so each row sets all three inputs again. For example,
    // gen_dis 1 with the breaker open gives a gate of 1 - 1 = 0, and both active flags drop.
    for (const Case c : {Case{0, 0, 1, 1, 1}, Case{1, 0, 1, 0, 0}, Case{0, 1, 1, 0, 0}, Case{0, 0, 0, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.gen_dis << c.util_dis << c.ctrl_en);
        h.hold("EXH_ACTIVE.GENRTR_DIS.AND", c.gen_dis);
        h.hold("EXH_ACTIVE.UTIL_DIS.AND", c.util_dis);
        h.hold("IFACE_IN_EXH.EXH_CTRL_EN.B_NAME", c.ctrl_en);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("EXH_ACTIVE.GEN_DIS.B_SW"), 1 - c.gen_dis);
        EXPECT_EQ(h.boolean("EXH_ACTIVE.TIE_DIS.B_SW"), 1 - c.util_dis);
        EXPECT_EQ(h.boolean("EXH_ACTIVE.USE_EXH.AND"), c.use);
        EXPECT_EQ(h.boolean("EXH_ACTIVE.EXH_EN_CTL.AND"), c.ctl);
        EXPECT_EQ(h.boolean("IFACE_OUT_EXH.EXH_EN_CTL.B_NAME"), c.ctl);
    }
    // A closed breaker satisfies its gate.
    h.hold("EXH_ACTIVE.GENRTR_DIS.AND", 1);
    // The generator gate passes either because opening is not set to disable or because the
    // breaker is closed. The last row left the controller flag at 0, so only USE_EXH is checked
    // here.
    h.hold("BI_MUX.GEN_BRKR_CONT.B_NAME", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("EXH_ACTIVE.USE_EXH.AND"), 1);
}

TEST(ActivityFlags, FollowTheirSources) {
    LogicHarness h;
    h.hold("IFACE_IN_AUX.GEN_SET.B_NAME", 1);
    h.hold("IFACE_IN_AUX.GEN_OPEN_AUX_DIS.B_NAME", 1);
    h.hold("CNFG_AUX.TIE_OPEN_AUX_DIS.B_NAME", 0);
    h.hold("EXT_DMD_ACTIVE.DMD_EN_CTL.AND", 0);
    h.hold("EXT_DMD_ACTIVE.USE_DMD.AND", 0);
    h.hold("CNFG_EXT_DMD.DMD_CTRL_EN.B_NAME", 1);
    h.hold("EXT_DMD_ACTIVE.FULL_DECUP_ON.AND", 1);
    h.hold("SPDC.Z01_STEP.SFC_STEP", 1);
    h.hold("SPDC.EMERG_MIN.OR", 0);
    // Two Modbus bits are given opposite values, one for the exhaust and one for the inlet, so
    // exchanged bit numbers would show.
    h.hold("MOD_BW.BW_CMD.SEL_98", 1);
    h.hold("MOD_BW.BW_CMD.SEL_82", 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("AUX_ACTIVE.GENRTR_DIS.AND"), 1);
    EXPECT_EQ(h.boolean("AUX_ACTIVE.UTIL_DIS.AND"), 0);
    EXPECT_EQ(h.boolean("EXT_DMD_ACTIVE.DMD_NOT_ACTIVE.NOT"), 1);
    EXPECT_EQ(h.boolean("EXT_DMD_ACTIVE.EXT_NOT.NOT"), 1);
    EXPECT_EQ(h.boolean("EXT_DMD_ACTIVE.DSBL_ENTER.AND"), 1);
    EXPECT_EQ(h.boolean("EXT_DMD_ACTIVE.NOT_F_DECUP.NOT"), 0);
    EXPECT_EQ(h.boolean("IFACE_IN_EXH.STEP_NSD.B_NAME"), 1);
    EXPECT_EQ(h.boolean("IFACE_IN_INL.STEP_NSD.B_NAME"), 1);
    EXPECT_EQ(h.boolean("IFACE_IN_EXH.EM_MIN.B_NAME"), 0);
    EXPECT_EQ(h.boolean("IFACE_IN_EXH.MOD_EXH_DIS.B_NAME"), 1);
    EXPECT_EQ(h.boolean("IFACE_IN_INL.MOD_INL_DIS.B_NAME"), 0);
    // Second round with the sources turned over, to catch outputs that merely rest at the value
    // expected in the first round.
    h.hold("IFACE_IN_AUX.GEN_SET.B_NAME", 0);
    h.hold("EXT_DMD_ACTIVE.DMD_EN_CTL.AND", 1);
    h.hold("EXT_DMD_ACTIVE.USE_DMD.AND", 1);
    h.hold("EXT_DMD_ACTIVE.FULL_DECUP_ON.AND", 0);
    h.hold("SPDC.EMERG_MIN.OR", 1);
    h.hold("MOD_BW.BW_CMD.SEL_82", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("AUX_ACTIVE.GENRTR_DIS.AND"), 0);
    EXPECT_EQ(h.boolean("EXT_DMD_ACTIVE.DMD_NOT_ACTIVE.NOT"), 0);
    EXPECT_EQ(h.boolean("EXT_DMD_ACTIVE.DSBL_ENTER.AND"), 0);
    EXPECT_EQ(h.boolean("EXT_DMD_ACTIVE.NOT_F_DECUP.NOT"), 1);
    EXPECT_EQ(h.boolean("IFACE_IN_INL.EM_MIN.B_NAME"), 1);
    EXPECT_EQ(h.boolean("IFACE_IN_INL.MOD_INL_DIS.B_NAME"), 1);
    // Without its own enable the demand never disables the entered set point.
    h.hold("EXT_DMD_ACTIVE.USE_DMD.AND", 0);
    h.hold("CNFG_EXT_DMD.DMD_CTRL_EN.B_NAME", 0);
    // Not active alone is not enough: EXT_NOT is 1 again, but the disable of the entered set point
    // also requires the demand's own enable.
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("EXT_DMD_ACTIVE.EXT_NOT.NOT"), 1);
    EXPECT_EQ(h.boolean("EXT_DMD_ACTIVE.DSBL_ENTER.AND"), 0);
}

// The cascade set point rates and hold settings reach their interface tags.
TEST(CascadeTags, SettingsAreCopied) {
    LogicHarness h;
    // Read before any pass has run, so these three are the values the tags start with.
    EXPECT_EQ(h.boolean("IFACE_IN_CASC.HOLD_CHANGES.B_NAME"), 1);
    EXPECT_EQ(h.boolean("IFACE_IN_CASC.HOLD_CHANGES_RMT.B_NAME"), 1);
    EXPECT_FLOAT_EQ(h.real("IFACE_IN_CASC.CASC_RATE.A_NAME"), 5.0f);
    // Each setting gets a different number, so a tag wired to the wrong rate cannot match by
    // chance.
    h.set_real("CNFG_CASC.SP_RATE.IN", 12.5f);
    h.set_real("CNFG_CASC.RMT_MAX_RATE.IN", 7.0f);
    h.set_real("CNFG_SETPT.SLOW_RATE_ONLINE.IN", 2.0f);
    h.set_bool("IFACE_IN_CASC.HOLD_CHANGES.IN", false);
    h.hold("IFACE_IN_CASC.CAS_RMT.B_NAME", 0);
    h.run_passes(R160, 1);
    EXPECT_FLOAT_EQ(h.real("IFACE_IN_CASC.CASC_RATE.A_NAME"), 12.5f);
    EXPECT_FLOAT_EQ(h.real("CNFG_CASC.SP_RATE.A_NAME"), 12.5f);
    EXPECT_FLOAT_EQ(h.real("IFACE_IN_CASC.RMT_RATE.A_NAME"), 7.0f);
    EXPECT_FLOAT_EQ(h.real("CNFG_SETPT.SLOW_RATE_ONLINE.A_NAME"), 2.0f);
    EXPECT_EQ(h.boolean("IFACE_IN_CASC.HOLD_CHANGES.B_NAME"), 0);
    EXPECT_EQ(h.boolean("IFACE_IN_CASC.CASC_RMT_N.NOT"), 1);
}

}  // namespace

namespace {

// ---- every disable cause of the exhaust, inlet, demand and cascade latches, one at a time ----
//
// Each cause alone, held for a few passes and then let go, clears the enabled latch, which stays
// clear (the command that enabled it is still 1, and only its rising edge enables).

struct Cause {
    const char* name;
    int value;   // the word that disables: a breaker gate opening is 0
};

// The exhaust controller on a two-valve turbine, with the Modbus disable, the normal-shutdown step
// and the emergency minimum fed at their sources.
struct Exh : Inl {
    Exh() {
        h.unhold("EXH_ENBL.PLS_ENABL.B_ACTION");
        for (const char* n :
             {"IFACE_IN_EXH.EXH_ENBL_DI.B_NAME", "RMT_EXH_EN.EXT_EN.AND", "IFACE_IN_EXH.MOD_EXH_ENBL.B_NAME",
              "IFACE_OUT_RATIO.EXH_CTRL_EN.B_NAME", "IFACE_IN_EXH.RMT_SPD_PLS_ENABL.B_NAME",
              "IFACE_IN_EXH.CASC_PLS_ENABL.B_NAME", "RMT_EXH_EN.EXH_DIS.AND", "IFACE_IN_EXH.SD_PULSE.B_NAME",
              "IFACE_IN_EXH.EXH_PV_FLT.B_NAME", "MOD_BW.BW_CMD.SEL_98", "IFACE_IN_EXH.EXH_DIS.B_NAME",
              "IFACE_OUT_EXH.NOT_USED.B_NAME", "IFACE_IN_EXH.IN_CRIT.B_NAME", "SPDC.Z01_STEP.SFC_STEP",
              "SPDC.EMERG_MIN.OR", "IFACE_IN_EXH.MAN_ENABLED.B_NAME", "IFACE_OUT_RATIO.EXH_CTRL_DIS.B_NAME",
              "IFACE_IN_EXH.SINGLE_VLV.B_NAME"})
            h.hold(n, 0);
        h.hold("IFACE_IN_EXH.EXH_CTRL_EN.B_NAME", 1);
        h.hold("IFACE_IN_EXH.USE_EXH.B_NAME", 1);
        h.hold("EXH_ACTIVE.GEN_DIS.B_SW", 1);
        h.hold("EXH_ACTIVE.TIE_DIS.B_SW", 1);
        settle();
    }
};

// The inlet controller with the Modbus disable, the normal-shutdown step and the emergency
// minimum fed at their sources rather than at the copies its latch computes.
struct InlAtSources : Inl {
    InlAtSources() {
        for (const char* n : {"IFACE_IN_INL.MOD_INL_DIS.B_NAME", "IFACE_IN_INL.STEP_NSD.B_NAME", "IFACE_IN_INL.EM_MIN.B_NAME"})
            h.unhold(n);
        for (const char* n : {"MOD_BW.BW_CMD.SEL_82", "SPDC.Z01_STEP.SFC_STEP", "SPDC.EMERG_MIN.OR"}) h.hold(n, 0);
        settle();
    }
};

// Runs one table of causes against one latch. Fx must offer a member h and a settle(), and enable
// must set the latch through an edge-triggered command that stays at 1. A new fixture is built for
// every cause, so the causes cannot mask one another.
template <class Fx, class Enable>
void each_cause_clears(const char* latch, Enable enable, std::initializer_list<Cause> causes) {
    for (const Cause& c : causes) {
        SCOPED_TRACE(c.name);
        Fx f;
        enable(f);
        ASSERT_EQ(f.h.boolean(latch), 1);
        f.settle();
        ASSERT_EQ(f.h.boolean(latch), 1);   // nothing else disables it
        f.h.hold(c.name, c.value);
        f.h.run_passes(R160, 1);   // a slower group's value reaches R80 at its next release
        f.h.run_passes(R80, 1);
        // The cause is taken back to its resting word: 1 becomes 0, and a breaker gate held at 0
        // becomes 1. After that only the latch can remember the disable, so a latch that merely
        // followed the cause would be set again.
        f.h.hold(c.name, 1 - c.value);
        f.settle();
        EXPECT_EQ(f.h.boolean(latch), 0);
    }
}

TEST(EnableMembers, ExhaustEachDisableCauseAlone) {
    each_cause_clears<Exh>("EXH_ENBL.ENABLED.LATCH_R",
                           [](Exh& e) {
                               // The exhaust pin is written directly because the inherited tool()
                               // acts on the inlet command.
                               e.h.set_bool("IFACE_IN_EXH.EXH_ENB.IN", true);
                               e.settle();
                           },
                           {{"EXH_ENBL.BI_OFF.B_ACTION", 1},
                            {"IFACE_IN_EXH.RMT_SPD_PLS_ENABL.B_NAME", 1},
                            {"IFACE_IN_EXH.CASC_PLS_ENABL.B_NAME", 1},
                            {"RMT_EXH_EN.EXH_DIS.AND", 1},
                            {"IFACE_IN_EXH.SD_PULSE.B_NAME", 1},
                            {"IFACE_IN_EXH.EXH_PV_FLT.B_NAME", 1},
                            {"MOD_BW.BW_CMD.SEL_98", 1},
                            {"IFACE_IN_EXH.EXH_DIS.B_NAME", 1},
                            {"IFACE_OUT_EXH.NOT_USED.B_NAME", 1},
                            {"EXH_ENBL.NO_EXH_CTR.NOT", 1},
                            {"IFACE_IN_EXH.IN_CRIT.B_NAME", 1},
                            {"SPDC.Z01_STEP.SFC_STEP", 1},
                            {"SPDC.EMERG_MIN.OR", 1},
                            {"EXH_ACTIVE.GEN_DIS.B_SW", 0},
                            {"EXH_ACTIVE.TIE_DIS.B_SW", 0},
                            {"IFACE_IN_EXH.MAN_ENABLED.B_NAME", 1},
                            {"IFACE_OUT_RATIO.EXH_CTRL_DIS.B_NAME", 1},
                            {"LOAD_REJECT.FORCE.LATCH_R", 1}});
}

// Uses the variant fed at its sources, so the Modbus bit, the shutdown step and the emergency
// minimum appear in the table under their source names.
TEST(EnableMembers, InletEachDisableCauseAlone) {
    each_cause_clears<InlAtSources>("INL_ENBL.ENABLED.LATCH_R", [](InlAtSources& i) { i.tool(1); },
                                    {{"INL_ENBL.BI_OFF.B_ACTION", 1},
                                     {"IFACE_IN_INL.RMT_SPD_PLS_ENABL.B_NAME", 1},
                                     {"IFACE_IN_INL.CASC_PLS_ENABL.B_NAME", 1},
                                     {"RMT_INL_EN.INL_DIS.AND", 1},
                                     {"IFACE_IN_INL.SD_PULSE.B_NAME", 1},
                                     {"IFACE_IN_INL.INL_PV_FLT.B_NAME", 1},
                                     {"MOD_BW.BW_CMD.SEL_82", 1},
                                     {"IFACE_IN_INL.INL_DIS.B_NAME", 1},
                                     {"IFACE_OUT_INL.NOT_USED.B_NAME", 1},
                                     {"INL_ENBL.NO_INL_CTR.NOT", 1},
                                     {"IFACE_IN_INL.IN_CRIT.B_NAME", 1},
                                     {"SPDC.Z01_STEP.SFC_STEP", 1},
                                     {"SPDC.EMERG_MIN.OR", 1},
                                     {"INL_ACTIVE.GEN_DIS.B_SW", 0},
                                     {"INL_ACTIVE.TIE_DIS.B_SW", 0},
                                     {"IFACE_IN_INL.MAN_ENABLED.B_NAME", 1},
                                     {"IFACE_OUT_RATIO.INL_CTRL_DIS.B_NAME", 1},
                                     {"LOAD_REJECT.FORCE.LATCH_R", 1}});
}

TEST(EnableMembers, ExtractionDemandEachDisableCauseAlone) {
    // The controller's just-enabled pulse is in this table since it is what hands control over.
    // Some rows also start the hand-back to the controller; only the demand's latch is checked
    // here.
    each_cause_clears<Dmd>("EXT_DMD_ENBL.ENABLED.LATCH_R", [](Dmd& d) { d.dmd_tool(1); },
                           {{"EXT_DMD_ENBL.BI_OFF.B_ACTION", 1},
                            {"RMT_EXT_DMD_EN.EXT_DIS.AND", 1},
                            {"IFACE_IN_EXT_DMD.SD_PULSE.B_NAME", 1},
                            {"IFACE_IN_EXT_DMD.MOD_EXT_DIS.B_NAME", 1},
                            {"IFACE_IN_EXT_DMD.DIS.B_NAME", 1},
                            {"IFACE_OUT_EXT_DMD.NOT_USED.B_NAME", 1},
                            {"EXT_DMD_ENBL.NO_INL_CTR.NOT", 1},
                            {"IFACE_IN_EXT_DMD.IN_CRIT.B_NAME", 1},
                            {"SPDC.Z01_STEP.SFC_STEP", 1},
                            {"EXT_ACTIVE.GEN_DIS.OR", 0},
                            {"EXT_ACTIVE.TIE_DIS.B_SW", 0},
                            {"EXT_ENBL.PLS_ENABL.B_ACTION", 1},
                            {"EXT_ACTIVE.SPD_FALL_DSBL_Z.ZMINUS1_B", 1},
                            {"EXT_ENBL.LMTR_AT_MAX.AND", 1},
                            {"RATIO_ENBL.SPD_CNTL_LOST_OS.ONE_SHOT", 1},
                            {"EXT_ENBL.LP_AUTO_ABORT.ONE_SHOT", 1}});
}

TEST(EnableMembers, CascadeEachDisableCauseAlone) {
    // The breaker causes are applied as the finished pulses DIS_GEN and DIS_TIE. How a breaker
    // opening forms the tie pulse is covered by the contact test above.
    each_cause_clears<Casc>("CASC_ENBL.ENABLED.LATCH_R", [](Casc& k) { k.tool(1); },
                            {{"CASC_ENBL.BI_OFF.B_ACTION", 1},
                             {"RMT_ENBL.PLS_ENABL.B_ACTION", 1},
                             {"IFACE_OUT_AUX.PLS_ENABL.B_NAME", 1},
                             {"RMT_CAS_EN.CAS_DIS.AND", 1},
                             {"SHUTDOWNS.ANY_SD.B_NAME", 1},
                             {"IFACE_IN_CASC.CASC_PV_FLT.B_NAME", 1},
                             {"MOD_BW.BW_CMD.SEL_24", 1},
                             {"IFACE_IN_CASC.CASC_DIS.B_NAME", 1},
                             {"CONF_VAL_1.NO_CASC.NOT", 1},
                             {"SPDC.Z01_STEP.SFC_STEP", 1},
                             {"CRIT_SPD.IN_CRIT.OR", 1},
                             {"SPDC.EMERG_MIN.OR", 1},
                             {"CASC_ENBL.DIS_GEN.B_ACTION", 1},
                             {"CASC_ENBL.DIS_TIE.B_ACTION", 1},
                             {"IFACE_OUT_RATIO.S_CRLT_DIS.B_NAME", 1}});
}

}  // namespace
