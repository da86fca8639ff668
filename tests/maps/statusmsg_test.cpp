// The auxiliary and extraction/admission state texts (160 ms group) with their change delay,
// run through the real program's sheets. Conditions are held by name at their producers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/framework/harness/logic_harness.h"

namespace {

// Checks which message number and text the two state displays choose for a set of conditions, and
// how many passes a change takes to show. Status builds a settled baseline with the conditions
// off; a test then holds some of them, runs R160 passes and reads the selected number and its
// string. Where conditions compete, the lower number from 1 up wins, and 0 is the fallback when
// none applies. The change delay is fixed when Status is built, so a test of several delays needs
// a new one for each.
constexpr int R160 = 5;

const char* const kExtInputs[] = {
    "IFACE_OUT_EXT.EXT_ENABLED.B_NAME",   "IFACE_OUT_EXT.EXT_IN_CONTROL.B_NAME", "IFACE_OUT_EXT.RMT_EXT_ACTIVE.B_NAME",
    "IFACE_OUT_EXT.RMT_EXT_ENABLED.B_NAME", "IN_CNTL_PID.EXT_PID_CTRL.B_NAME",   "IFACE_OUT_RATIO.RATIO_EN.B_NAME",
    "IFACE_OUT_RATIO.TRANSFERING.B_NAME", "IFACE_OUT_RATIO.MAP_LIMITD.B_NAME",   "IFACE_OUT_RATIO.MAX_LP_LMT.B_NAME",
    "IFACE_OUT_RATIO.MIN_LP_LMT.B_NAME",  "IFACE_OUT_RATIO.MAX_HP_LMT.B_NAME",   "IFACE_OUT_RATIO.MIN_HP_LMT.B_NAME",
    "IFACE_OUT_EXT_DMD.DMD_ENABLED.B_NAME", "IFACE_IN_EXT.RMT_EXT_FLT.B_NAME",   "EXT_ENBL.INHIBITED.LATCH1",
};
const char* const kAuxInputs[] = {
    "IFACE_OUT_AUX.AUX_ENABLED.B_NAME",    "IFACE_OUT_AUX.AUX_IN_CONTROL.B_NAME", "IFACE_OUT_AUX.RMT_AUX_ACTIVE.B_NAME",
    "IFACE_OUT_AUX.RMT_AUX_ENABLED.B_NAME", "IFACE_OUT_VLV.HP_LSS_SEL_1.B_NAME",  "IFACE_OUT_VLV.ACT_LSS_SEL_2.B_NAME",
    "IFACE_IN_AUX.RMT_AUX_FLT.B_NAME",     "IFACE_OUT_AUX.INHIBIT.B_NAME",        "IFACE_IN_AUX.AUX_CTRL_EN.B_NAME",
    "IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME",
};

// Every condition off, the remote selections made (so nothing is inhibited), and the given
// change delay.
struct Status {
    LogicHarness h;
    explicit Status(float delay) {
        for (const char* n : kExtInputs) h.hold(n, 0);
        for (const char* n : kAuxInputs) h.hold(n, 0);
        h.hold("IFACE_IN_EXT.EXT_RMT.B_NAME", 1);
        h.hold("IFACE_IN_AUX.AUX_RMT.B_NAME", 1);
        h.hold("GENERAL_MESS.CHANG_DLY.A_NAME", delay);
        // Twelve passes are 1.92 s, longer than the 0.5 s that is the largest delay used here, so
        // the displays have settled on their baseline before a test changes anything.
        h.run_passes(R160, 12);
    }
    int ext() const { return h.integer("EXT_MESS.F_EXT.MSG_SEL"); }
    int aux() const { return h.integer("AUX_MESS.F_AUX.MSG_SEL"); }
};

TEST(StatusMessages, ChangeDelayCountsPassesBothWays) {
    struct Case {
        float delay;
        int passes;   // the pass, counted from the first with the condition changed, that shows it
    } cases[] = {{0.5f, 5}, {0.0f, 1}, {0.16f, 2}};
    // The counts agree with a timer that stands at zero in the first changed pass and gains 0.16 s
    // in each later one: a 0.5 s delay has 0.48 s at pass 4 and 0.64 s at pass 5, so pass 5 shows
    // the change; a 0.16 s delay is reached at pass 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        Status s(c.delay);
        ASSERT_EQ(s.h.integer("EXT_MESS.F_RMT_EXT.MSG_SEL"), 0);
        s.h.hold("IFACE_IN_EXT.EXT_RMT.B_NAME", 0);   // remote not selected: inhibited
        // Reading after each pass also catches a change that shows too early, and not just one
        // that is late. The way back, below, has to take the same number of passes.
        for (int k = 1; k <= c.passes; ++k) {
            s.h.run_passes(R160, 1);
            EXPECT_EQ(s.h.integer("EXT_MESS.F_RMT_EXT.MSG_SEL"), k == c.passes ? 4 : 0) << "pass " << k;
        }
        EXPECT_EQ(s.h.text("EXT_MESS.F_RMT_EXT.B_TO_STR"), "Inhibited");
        s.h.hold("IFACE_IN_EXT.EXT_RMT.B_NAME", 1);
        for (int k = 1; k <= c.passes; ++k) {
            s.h.run_passes(R160, 1);
            EXPECT_EQ(s.h.integer("EXT_MESS.F_RMT_EXT.MSG_SEL"), k == c.passes ? 0 : 4) << "pass " << k;
        }
        EXPECT_EQ(s.h.text("EXT_MESS.F_RMT_EXT.B_TO_STR"), "Disabled");
    }
}

TEST(StatusMessages, ExtractionPriorities) {
    // Many rows also hold a condition whose own entry has a higher number, so they test precedence
    // and not just the mapping: demand alone gives 10, demand with the inhibit gives 9, and both
    // together with the enable give 8.
    struct Case {
        std::vector<const char*> on;
        int sel;
        const char* text;
    } cases[] = {
        {{}, 0, "Ext/Adm is Disabled"},
        {{"IFACE_OUT_EXT_DMD.DMD_ENABLED.B_NAME"}, 10, "Manual P Demand Active"},
        {{"IFACE_OUT_EXT_DMD.DMD_ENABLED.B_NAME", "EXT_ENBL.INHIBITED.LATCH1"}, 9, "Ext/Adm is Inhibited"},
        {{"IFACE_OUT_EXT_DMD.DMD_ENABLED.B_NAME", "IFACE_OUT_EXT.EXT_ENABLED.B_NAME", "EXT_ENBL.INHIBITED.LATCH1"},
         8,
         "Ext/Adm is Enabled"},
        {{"IFACE_OUT_EXT.EXT_IN_CONTROL.B_NAME", "IFACE_OUT_RATIO.RATIO_EN.B_NAME",
          "IFACE_OUT_RATIO.TRANSFERING.B_NAME", "IFACE_OUT_EXT.EXT_ENABLED.B_NAME"},
         7,
         "Ext/Adm Active/Transitioning"},
        {{"IFACE_OUT_EXT.EXT_IN_CONTROL.B_NAME", "IFACE_OUT_RATIO.MAP_LIMITD.B_NAME",
          "IFACE_OUT_RATIO.RATIO_EN.B_NAME", "IFACE_OUT_RATIO.TRANSFERING.B_NAME"},
         6,
         "Ext/Adm Active / MAP Limited"},
        {{"IFACE_OUT_EXT.EXT_IN_CONTROL.B_NAME", "IFACE_OUT_RATIO.MIN_HP_LMT.B_NAME",
          "IFACE_OUT_RATIO.MAP_LIMITD.B_NAME"},
         5,
         "Ext/Adm Active / Valve Limited"},
        {{"IN_CNTL_PID.EXT_PID_CTRL.B_NAME", "IFACE_OUT_EXT.EXT_IN_CONTROL.B_NAME",
          "IFACE_OUT_RATIO.MAX_LP_LMT.B_NAME"},
         4,
         "Ext/Adm is in Control"},
        {{"IFACE_OUT_EXT.RMT_EXT_ACTIVE.B_NAME", "IFACE_OUT_EXT.EXT_ENABLED.B_NAME"}, 3,
         "Ext/Adm Enabled w/ Remote Setpoint"},
        {{"IFACE_OUT_EXT.RMT_EXT_ACTIVE.B_NAME", "IFACE_OUT_EXT.EXT_IN_CONTROL.B_NAME"}, 2,
         "Ext/Adm Active w/ Remote Setpoint"},
        {{"IFACE_OUT_EXT.RMT_EXT_ACTIVE.B_NAME", "IFACE_OUT_EXT.EXT_IN_CONTROL.B_NAME",
          "IN_CNTL_PID.EXT_PID_CTRL.B_NAME"},
         1,
         "Ext/Adm Control w/ Remote Setpoint"},
    };
    Status s(0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // One Status serves the whole table, so the conditions of the row before are cleared
        // first; a leftover with a lower number would outrank the one being tested.
        for (const char* n : kExtInputs) s.h.hold(n, 0);
        for (const char* n : c.on) s.h.hold(n, 1);
        s.h.run_passes(R160, 3);
        EXPECT_EQ(s.ext(), c.sel);
        EXPECT_EQ(s.h.text("EXT_MESS.F_EXT.B_TO_STR"), c.text);
    }
}

// In control with its remote setpoint active, the auxiliary shows "control with remote
// setpoint" only while it also holds the valves.
TEST(StatusMessages, AuxiliaryRemoteEntries) {
    struct Case {
        // Held on ACT_LSS_SEL_2. At 0 the message is number 2 and at 1 it is number 1, with the
        // other two conditions the same.
        int holds_valves;
        int sel;
        const char* text;
        const char* remote;
    } cases[] = {
        {0, 2, "Aux Active w/ Remote Setpoint", "Active"},
        {1, 1, "Aux Control w/ Remote Setpoint", "In Control"},
    };
    Status s(0.0f);
    EXPECT_EQ(s.aux(), 0);
    EXPECT_EQ(s.h.text("AUX_MESS.F_AUX.B_TO_STR"), "Auxiliary is Disabled");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        s.h.hold("IFACE_OUT_AUX.AUX_IN_CONTROL.B_NAME", 1);
        s.h.hold("IFACE_OUT_AUX.RMT_AUX_ACTIVE.B_NAME", 1);
        s.h.hold("IFACE_OUT_VLV.ACT_LSS_SEL_2.B_NAME", c.holds_valves);
        s.h.run_passes(R160, 3);
        EXPECT_EQ(s.aux(), c.sel);
        EXPECT_EQ(s.h.text("AUX_MESS.F_AUX.B_TO_STR"), c.text);
        EXPECT_EQ(s.h.text("AUX_MESS.F_RMT_AUX.B_TO_STR"), c.remote);
    }
    // Not in control, remote setpoint active: enabled with remote setpoint.
    s.h.hold("IFACE_OUT_AUX.AUX_IN_CONTROL.B_NAME", 0);
    s.h.hold("IFACE_OUT_VLV.ACT_LSS_SEL_2.B_NAME", 0);
    s.h.run_passes(R160, 3);
    EXPECT_EQ(s.aux(), 3);
    // In control through the valve selection on a single-valve unit.
    s.h.hold("IFACE_OUT_AUX.RMT_AUX_ACTIVE.B_NAME", 0);
    s.h.hold("IFACE_OUT_AUX.AUX_IN_CONTROL.B_NAME", 1);
    s.h.hold("IFACE_OUT_VLV.ACT_LSS_SEL_2.B_NAME", 1);
    // HP_LSS_SEL_1 is still 0 from the set-up, so this flag is what lets the second selection
    // alone count as control.
    s.h.hold("IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME", 1);
    s.h.run_passes(R160, 3);
    EXPECT_EQ(s.h.text("AUX_MESS.F_AUX.B_TO_STR"), "Auxiliary is in Control");
    s.h.hold("IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME", 0);   // two valves: the HP selection is needed too
    s.h.hold("IFACE_IN_AUX.AUX_CTRL_EN.B_NAME", 1);
    s.h.run_passes(R160, 3);
    EXPECT_EQ(s.h.text("AUX_MESS.F_AUX.B_TO_STR"), "Auxiliary Active/ Not In Control");
    // The remote setpoint is inhibited while it is not selected or its input has failed.
    s.h.hold("IFACE_IN_AUX.AUX_RMT.B_NAME", 0);
    s.h.run_passes(R160, 3);
    EXPECT_EQ(s.h.text("AUX_MESS.F_RMT_AUX.B_TO_STR"), "Inhibited");
    // The selection is made again before the failure is held, so a missing selection no longer
    // accounts for the text and the failed input has to.
    s.h.hold("IFACE_IN_AUX.AUX_RMT.B_NAME", 1);
    s.h.hold("IFACE_IN_AUX.RMT_AUX_FLT.B_NAME", 1);
    s.h.run_passes(R160, 3);
    EXPECT_EQ(s.h.text("AUX_MESS.F_RMT_AUX.B_TO_STR"), "Inhibited");
}

}  // namespace
