// The steam controllers' status and inhibit texts, the general texts, the relay-function flags,
// the reset and acknowledge logic and the small setpoint-logic signals, run through the real
// application's sheets. Values other sheets produce are held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R80 = 4, R160 = 5;

// One signal and the value it is forced to. Boolean signals use 0 and 1 in the same double that
// carries analog values.
struct Hold {
    const char* name;
    double value;
};

// ---------------------------------------------------------------- status texts

// Every input of the exhaust, inlet and cascade texts, held at 0.
const char* const kStatusInputs[] = {
    "IN_CNTL_PID.EXH_PID_CTRL.B_NAME",  "IFACE_OUT_EXH.RMT_EXH_ACTIVE.B_NAME", "IFACE_OUT_EXH.EXH_IN_CONTROL.B_NAME",
    "IFACE_IN_EXH.EXH_CTRL_EN.B_NAME",  "IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", "IFACE_OUT_RATIO.MAP_LIMITD.B_NAME",
    "CNTRL_DISP.INL_EXH.EQ",            "IFACE_OUT_RATIO.MAX_LP_LMT.B_NAME",   "IFACE_OUT_RATIO.MIN_LP_LMT.B_NAME",
    "IFACE_OUT_RATIO.MAX_HP_LMT.B_NAME", "IFACE_OUT_RATIO.MIN_HP_LMT.B_NAME",  "EXT_MESS.MAP_VLV_LIM.OR",
    "IFACE_OUT_EXH.EXH_ENABLED.B_NAME", "IFACE_OUT_EXH.INHIBIT.B_NAME",        "IFACE_OUT_EXH.RMT_EXH_ENABLED.B_NAME",
    "RMT_EXH_EN.INHIBITED.OR",          "IN_CNTL_PID.INL_PID_CTRL.B_NAME",     "IFACE_OUT_INL.RMT_INL_ACTIVE.B_NAME",
    "IFACE_OUT_INL.INL_IN_CONTROL.B_NAME", "IFACE_IN_INL.INL_CTRL_EN.B_NAME",  "IFACE_OUT_INL.INL_ENABLED.B_NAME",
    "IFACE_OUT_INL.INHIBIT.B_NAME",     "IFACE_OUT_INL.RMT_INL_ENABLED.B_NAME", "RMT_INL_EN.INHIBITED.OR",
    "SPDC.B02_STEP.SFC_STEP",           "IFACE_OUT_VLV.ACT_LSS_SEL_1.B_NAME",  "IFACE_OUT_VLV.HP_LSS_SEL_1.B_NAME",
    "IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME", "IFACE_OUT_CASC.REM_CAS_SEL.B_NAME", "CASC_ENBL.ENABLEDMES.B_ACTION",
    "CASC_ENBL.INHIBITED.LATCH1",       "IFACE_OUT_CASC.RMT_CAS_EN.B_NAME",    "RMT_CAS_EN.INHIBITED.OR",
};

// A harness with every status input pinned at 0, so that a test names just the inputs that differ
// and the text it sees follows from those alone.
struct Texts {
    LogicHarness h;
    // The delay defaults to 0 so that the row tests see a text as soon as its condition is
    // applied. The delay test passes 0.5 instead. Settling here means the default texts are
    // already in place before a test applies its first condition.
    explicit Texts(float change_delay_s = 0.0f) {
        for (const char* n : kStatusInputs) h.hold(n, 0);
        h.set_real("GENERAL_MESS.CHANG_DLY.IN", change_delay_s);
        settle();
    }
    // R80 runs before R160, so whatever the R80 sheets derive from the holds is ready when the
    // R160 passes select the texts. Two passes of each let a value cross from one block to a block
    // that ran earlier in the pass.
    void settle() {
        h.run_passes(R80, 2);
        h.run_passes(R160, 2);
    }
    // Holds add up: a name given again takes the new value, but names from an earlier call stay as
    // they were. Start from a new Texts when the previous conditions must not count.
    void apply(const std::vector<Hold>& holds) {
        for (const Hold& x : holds) h.hold(x.name, x.value);
        settle();
    }
};

// With the default configuration and the exhaust and cascade controllers taken as configured (by
// default they are not, which is itself an inhibit), no condition of a status line holds: each
// shows its default.
TEST(SteamTexts, StartWithTheDefaultTexts) {
    // A bare harness instead of Texts, because here the inputs must come from the application's
    // own defaults. With everything pinned at 0 the test would say nothing about the default
    // configuration.
    LogicHarness h;
    h.hold("IFACE_OUT_EXH.NOT_USED.B_NAME", 0);
    h.hold("CONF_VAL_1.NO_CASC.NOT", 0);
    h.run_passes(R160, 3);
    const struct {
        const char* name;
        const char* text;
    } rows[] = {
        {"EXH_MESS.F_EXH.B_TO_STR", "Exhaust is Disabled\""}, {"INL_MESS.F_INL.B_TO_STR", "Inlet is Disabled"},
        {"CASC_MESS.F_CASC.B_TO_STR", "Cascade is Disabled"}, {"EXH_ENBL.WHY_INHIBIT.I_TO_STR", "Not Inhibited"},
        {"CASC_ENBL.WHY_INHIBIT.I_TO_STR", "Not Inhibited"},
    };
    // The trailing quote in the exhaust text belongs to the stored string, so the comparison
    // includes it.
    for (const auto& r : rows) EXPECT_EQ(h.text(r.name), r.text) << r.name;
    // Selector 0 stands for the default text, meaning that no condition of the list was taken.
    for (const char* sel : {"EXH_MESS.F_EXH.MSG_SEL", "INL_MESS.F_INL.MSG_SEL", "CASC_MESS.F_CASC.MSG_SEL"})
        EXPECT_EQ(h.integer(sel), 0) << sel;
    // 19 characters of wording plus the closing quote make 20, which shows that the text arrives
    // whole.
    EXPECT_EQ(h.text("EXH_MESS.F_EXH.B_TO_STR").size(), 20u);
    // Pins the configured delay that the next test passes in by hand; if the default changes, the
    // pass counts there no longer describe the real display.
    EXPECT_FLOAT_EQ(h.real("GENERAL_MESS.CHANG_DLY.A_NAME"), 0.5f);
}

// The change delay: a condition must hold the delay before its text shows, and a shown text stays
// that long after its condition has gone. At 0.5 s the timer needs four R160 passes (0.64 s).
TEST(SteamTexts, ChangeDelayFiltersShortConditionsAndHoldsShownOnes) {
    // Held alone, this condition selects text 4, so the selector can be only 0 or 4 in this test
    // and the pass on which it changes is the delay itself.
    const char* const cond = "IN_CNTL_PID.EXH_PID_CTRL.B_NAME";
    const char* const sel = "EXH_MESS.F_EXH.MSG_SEL";
    {
        SCOPED_TRACE("shorter than the delay");
        Texts t(0.5f);
        t.h.hold(cond, 1);
        // Three passes are 0.48 s, just under the 0.5 s delay, so the condition is withdrawn
        // before its text may appear.
        for (int k = 0; k < 3; ++k) {
            t.h.run_passes(R160, 1);
            EXPECT_EQ(t.h.integer(sel), 0) << "pass " << k;
        }
        t.h.hold(cond, 0);
        // Eight more passes, 1.28 s, are well past the delay. They would reveal a short condition
        // that had been remembered and shown late.
        for (int k = 0; k < 8; ++k) {
            t.h.run_passes(R160, 1);
            EXPECT_EQ(t.h.integer(sel), 0) << "after, pass " << k;
        }
    }
    {
        SCOPED_TRACE("held, then gone");
        Texts t(0.5f);
        t.h.hold(cond, 1);
        int shown_at = 0;
        // The loop ends at the first pass that shows the text. If it never shows, the bound of
        // eight ends the loop with shown_at still 0, and the check below fails instead of hanging.
        for (int k = 1; k <= 8 && shown_at == 0; ++k) {
            t.h.run_passes(R160, 1);
            if (t.h.integer(sel) == 4) shown_at = k;
        }
        // The fifth pass is one more than the four the timer needs, counted from the first pass
        // after the hold.
        EXPECT_EQ(shown_at, 5);
        EXPECT_EQ(t.h.text("EXH_MESS.F_EXH.B_TO_STR"), "Exhuast is in Control");
        t.h.hold(cond, 0);
        int gone_at = 0;
        for (int k = 1; k <= 8 && gone_at == 0; ++k) {
            t.h.run_passes(R160, 1);
            if (t.h.integer(sel) == 0) gone_at = k;
        }
        // The same five passes as for appearing, now counted from the release: the delay works
        // alike in both directions.
        EXPECT_EQ(gone_at, 5);
    }
    {
        SCOPED_TRACE("delay 0");
        Texts t(0.0f);
        t.h.hold(cond, 1);
        // With no delay a single pass is enough, which is what lets check_rows look at a text
        // straight after settling.
        t.h.run_passes(R160, 1);
        EXPECT_EQ(t.h.integer(sel), 4);
    }
}

// One case of a status line: the inputs raised above the all-zero start and the three results they
// must give.
struct StatusRow {
    const char* what;
    std::vector<Hold> holds;
    // Expected position in the list of conditions; 0 is the default text.
    int sel;
    const char* text;
    // Expected word on the separate remote line. It is chosen independently of the status text: a
    // row can expect selector 0, a disabled controller, together with the remote word Enabled.
    const char* remote;
};

// The parameters text, sel and remote are names of signals to read, while the fields with the same
// names in a row are the values expected there.
void check_rows(const std::vector<StatusRow>& rows, const char* text, const char* sel, const char* remote) {
    for (const StatusRow& r : rows) {
        SCOPED_TRACE(r.what);
        // A new Texts for each row drops the holds of the row before; sharing one would let an
        // earlier condition win over the one under test.
        Texts t;
        t.apply(r.holds);
        EXPECT_EQ(t.h.integer(sel), r.sel);
        EXPECT_EQ(t.h.text(text), r.text);
        EXPECT_EQ(t.h.text(remote), r.remote);
    }
}

// Several conditions can be true together and the lowest number wins. The first row raises
// PID_CTRL, which alone gives 4, and RMT_EXH_ACTIVE, which alone gives 3; together they give 1.
// Likewise enabled (9) comes before inhibited (10). Reordering the list in the application
// therefore changes these results even if no condition is altered.
TEST(SteamTexts, ExhaustShowsTheFirstTrueConditionOfItsList) {
    // Valve limited (5) needs two valves in use and a limit that counts. A LP limit counts while
    // CNTRL_DISP.INL_EXH.EQ is 1; MAP_VLV_LIM counts with it at 0. When no limit counts, an active
    // controller shows 8 with EXH_CTRL_EN and 7 without it. Texts are compared letter for letter,
    // so a wording change in the application must be repeated here.
    const std::vector<StatusRow> rows = {
        {"in control with remote",
         {{"IN_CNTL_PID.EXH_PID_CTRL.B_NAME", 1}, {"IFACE_OUT_EXH.RMT_EXH_ACTIVE.B_NAME", 1}},
         1, "Exhuast Control w/ Remote Setpoint", "In Control"},
        {"active with remote",
         {{"IFACE_OUT_EXH.EXH_IN_CONTROL.B_NAME", 1}, {"IFACE_OUT_EXH.RMT_EXH_ACTIVE.B_NAME", 1},
          {"IFACE_IN_EXH.EXH_CTRL_EN.B_NAME", 1}},
         2, "Exhuast Active w/ Remote Setpoint", "Active"},
        {"enabled with remote", {{"IFACE_OUT_EXH.RMT_EXH_ACTIVE.B_NAME", 1}}, 3, "Exhuast Enabled w/ Remote Setpoint",
         "Active"},
        {"in control", {{"IN_CNTL_PID.EXH_PID_CTRL.B_NAME", 1}}, 4, "Exhuast is in Control", "Disabled"},
        {"valve limited while decoupling",
         {{"IFACE_OUT_EXH.EXH_IN_CONTROL.B_NAME", 1}, {"IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", 1},
          {"CNTRL_DISP.INL_EXH.EQ", 1}, {"IFACE_OUT_RATIO.MIN_LP_LMT.B_NAME", 1}},
         5, "Exhuast Active / Valve Limited", "Disabled"},
        {"a LP limit while not decoupling is no valve limit",
         {{"IFACE_OUT_EXH.EXH_IN_CONTROL.B_NAME", 1}, {"IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", 1},
          {"IFACE_OUT_RATIO.MIN_LP_LMT.B_NAME", 1}, {"IFACE_IN_EXH.EXH_CTRL_EN.B_NAME", 1}},
         8, "Exhuast Active/ Not In Control", "Disabled"},
        {"map valve limit while not decoupling",
         {{"IFACE_OUT_EXH.EXH_IN_CONTROL.B_NAME", 1}, {"IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", 1},
          {"EXT_MESS.MAP_VLV_LIM.OR", 1}},
         5, "Exhuast Active / Valve Limited", "Disabled"},
        {"valve limits need two valves",
         {{"IFACE_OUT_EXH.EXH_IN_CONTROL.B_NAME", 1}, {"EXT_MESS.MAP_VLV_LIM.OR", 1},
          {"IFACE_OUT_RATIO.MAP_LIMITD.B_NAME", 1}},
         7, "Exhuast Active / Not Limiting\"", "Disabled"},
        {"map limited",
         {{"IFACE_OUT_EXH.EXH_IN_CONTROL.B_NAME", 1}, {"IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", 1},
          {"IFACE_OUT_RATIO.MAP_LIMITD.B_NAME", 1}},
         6, "Exhuast Active / MAP Limited", "Disabled"},
        {"active as a limiter", {{"IFACE_OUT_EXH.EXH_IN_CONTROL.B_NAME", 1}}, 7, "Exhuast Active / Not Limiting\"",
         "Disabled"},
        {"inhibited but enabled",
         {{"IFACE_OUT_EXH.EXH_ENABLED.B_NAME", 1}, {"IFACE_OUT_EXH.INHIBIT.B_NAME", 1}},
         9, "Exhuast is Enabled", "Disabled"},
        {"inhibited", {{"IFACE_OUT_EXH.INHIBIT.B_NAME", 1}}, 10, "Exhuast is Inhibited", "Disabled"},
        {"remote enabled", {{"IFACE_OUT_EXH.RMT_EXH_ENABLED.B_NAME", 1}}, 0, "Exhaust is Disabled\"", "Enabled"},
        {"remote inhibited", {{"RMT_EXH_EN.INHIBITED.OR", 1}}, 0, "Exhaust is Disabled\"", "Inhibited"},
    };
    check_rows(rows, "EXH_MESS.F_EXH.B_TO_STR", "EXH_MESS.F_EXH.MSG_SEL", "EXH_MESS.F_RMT_EXH.B_TO_STR");
}

// The LP row raises MAX_LP_LMT, MAP_VLV_LIM and INL_EXH.EQ at once on a two-valve unit and still
// expects 7, the text of an active inlet with no limit. MAX_HP_LMT alone in their place gives 5.
TEST(SteamTexts, InletIsValveLimitedByTheHpLimitsOnly) {
    // The last row raises the inlet's own inhibit and the remote one together. The first decides
    // the status text and the second the remote word, so one row checks both lines.
    const std::vector<StatusRow> rows = {
        {"in control with remote",
         {{"IN_CNTL_PID.INL_PID_CTRL.B_NAME", 1}, {"IFACE_OUT_INL.RMT_INL_ACTIVE.B_NAME", 1}},
         1, "Inlet Control w/ Remote Setpoint", "In Control"},
        {"HP limit",
         {{"IFACE_OUT_INL.INL_IN_CONTROL.B_NAME", 1}, {"IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", 1},
          {"IFACE_OUT_RATIO.MAX_HP_LMT.B_NAME", 1}},
         5, "Inlet Active / Valve Limited", "Disabled"},
        {"a LP limit is no inlet valve limit",
         {{"IFACE_OUT_INL.INL_IN_CONTROL.B_NAME", 1}, {"IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", 1},
          {"IFACE_OUT_RATIO.MAX_LP_LMT.B_NAME", 1}, {"EXT_MESS.MAP_VLV_LIM.OR", 1}, {"CNTRL_DISP.INL_EXH.EQ", 1}},
         7, "Inlet Active / Not Limiting\"", "Disabled"},
        {"active as a controller",
         {{"IFACE_OUT_INL.INL_IN_CONTROL.B_NAME", 1}, {"IFACE_IN_INL.INL_CTRL_EN.B_NAME", 1}},
         8, "Inlet Active/ Not In Control", "Disabled"},
        {"inhibited but enabled",
         {{"IFACE_OUT_INL.INL_ENABLED.B_NAME", 1}, {"IFACE_OUT_INL.INHIBIT.B_NAME", 1}},
         9, "Inlet is Enabled", "Disabled"},
        {"inhibited", {{"IFACE_OUT_INL.INHIBIT.B_NAME", 1}, {"RMT_INL_EN.INHIBITED.OR", 1}}, 10, "Inlet is Inhibited",
         "Inhibited"},
    };
    check_rows(rows, "INL_MESS.F_INL.B_TO_STR", "INL_MESS.F_INL.MSG_SEL", "INL_MESS.F_RMT_INL.B_TO_STR");
}

// With SFC_STEP set, In Control (3) takes the actuator select alone on a single-valve unit, but
// the actuator and HP selects on a two-valve unit; with one missing the text falls to 4. The
// remote texts come first in the list: REM_CAS_SEL with the HP select gives 1 although neither the
// step nor the actuator select is held.
TEST(SteamTexts, CascadeStatusAndRemoteWord) {
    const std::vector<StatusRow> rows = {
        {"remote selected, demand passed",
         {{"IFACE_OUT_CASC.REM_CAS_SEL.B_NAME", 1}, {"IFACE_OUT_VLV.HP_LSS_SEL_1.B_NAME", 1}},
         1, "Cascade Control with Remote Setpoint", "In Control"},
        {"remote selected", {{"IFACE_OUT_CASC.REM_CAS_SEL.B_NAME", 1}}, 2, "Cascade Active With Remote Setpoint",
         "Active"},
        {"single valve, actuator select",
         {{"SPDC.B02_STEP.SFC_STEP", 1}, {"IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME", 1},
          {"IFACE_OUT_VLV.ACT_LSS_SEL_1.B_NAME", 1}},
         3, "Cascade is In Control", "Disabled"},
        {"two valves need both selects",
         {{"SPDC.B02_STEP.SFC_STEP", 1}, {"IFACE_OUT_VLV.ACT_LSS_SEL_1.B_NAME", 1}},
         4, "Cascade Active/ No Speed Control", "Disabled"},
        {"two valves, both selects",
         {{"SPDC.B02_STEP.SFC_STEP", 1}, {"IFACE_OUT_VLV.ACT_LSS_SEL_1.B_NAME", 1},
          {"IFACE_OUT_VLV.HP_LSS_SEL_1.B_NAME", 1}},
         3, "Cascade is In Control", "Disabled"},
        {"enabled or pending", {{"CASC_ENBL.ENABLEDMES.B_ACTION", 1}}, 5, "Cascade is Enabled", "Disabled"},
        {"inhibited", {{"CASC_ENBL.INHIBITED.LATCH1", 1}, {"RMT_CAS_EN.INHIBITED.OR", 1}}, 6, "Cascade is Inhibited",
         "Inhibited"},
        {"remote enabled", {{"IFACE_OUT_CASC.RMT_CAS_EN.B_NAME", 1}}, 0, "Cascade is Disabled", "Enabled"},
    };
    check_rows(rows, "CASC_MESS.F_CASC.B_TO_STR", "CASC_MESS.F_CASC.MSG_SEL", "CASC_MESS.F_RMT_CASC.B_TO_STR");
    // A separate instance, because this checks a boolean interface tag and not one of the three
    // signals that check_rows reads.
    Texts t;
    t.apply({{"RMT_CAS_EN.INHIBITED.OR", 1}});
    EXPECT_EQ(t.h.boolean("IFACE_OUT_CASC.INHIBITED.B_NAME"), 1);
}

// FIRST_ALM acts as an index into a list that belongs to each member, so the same number can mean
// different things: 6 is a shutdown for EXH_ENBL but an offline unit for EXT_ENBL. Zero, a
// negative number and a number past the end of the list all give Not Inhibited, as EXH_ENBL shows
// with 0, -1 and 7.
TEST(SteamTexts, InhibitReasonFollowsTheFirstOutNumber) {
    const struct {
        const char* member;
        int first;
        const char* text;
    } rows[] = {
        {"EXH_ENBL", 0, "Not Inhibited"},        {"EXH_ENBL", 1, "No EXH Configured"},
        {"EXH_ENBL", 4, "Unit in Freq/Speed Control"}, {"EXH_ENBL", 6, "Normal SD in Progress"},
        {"EXH_ENBL", 7, "Not Inhibited"},        {"EXH_ENBL", -1, "Not Inhibited"},
        {"INL_ENBL", 3, "INLET PV is Failed"},   {"EXT_ENBL", 6, "Not ONLINE or Gen Breaker Open"},
        {"EXT_ENBL", 7, "Spare_7"},              {"EXT_ENBL", 8, "Not Inhibited"},
        {"CASC_ENBL", 4, "Not in ONLINE Speed Control"}, {"EXT_DMD_ENBL", 3, "Unit in Freq/Speed Control"},
        {"EXT_DMD_ENBL", 5, "Normal SD in Progress"}, {"EXT_DMD_ENBL", 6, "Not Inhibited"},
        {"AUX_ENBL", 3, "AUX1 PV is Failed"},    {"AUX_ENBL", 2, "Unit is TRIPPED"},
    };
    LogicHarness h;
    for (const auto& r : rows) {
        const std::string m = r.member;
        // Holding the first-out number itself bypasses the latch that would produce it, so numbers
        // the latch may never give, such as -1, can be tried too.
        h.hold(m + ".INHIBITED.FIRST_ALM", r.first);
        h.run_passes(R80, 1);
        EXPECT_EQ(h.text(m + ".WHY_INHIBIT.I_TO_STR"), r.text) << m << " " << r.first;
        // The harness is shared by all rows, so the number is released before the next row;
        // otherwise the members already tried would stay inhibited.
        h.unhold(m + ".INHIBITED.FIRST_ALM");
    }
}

// ---------------------------------------------------------------- general texts

TEST(SteamTexts, LoadAndSetpointUnits) {
    // The load unit is % with neither kw_ok nor kw_droop. MW needs kw_ok as well as sel_mw: the
    // third row asks for MW without kw_ok and gets KW. The setpoint takes the load unit when
    // kw_droop is 1 and both ls_ctrl and sel_ctrl_tune are 0; a 1 in either of those brings back
    // RPM, as rows three and six show.
    const struct {
        int kw_ok, sel_mw, kw_droop, ls_ctrl, sel_ctrl_tune;
        const char* load;
        const char* setpt;
    } rows[] = {
        {0, 0, 0, 0, 1, "%", "RPM"},  {1, 1, 0, 0, 1, "MW", "RPM"}, {0, 1, 1, 0, 1, "KW", "RPM"},
        {0, 0, 1, 0, 0, "KW", "KW"},  {1, 1, 1, 0, 0, "MW", "MW"},  {1, 1, 1, 1, 0, "MW", "RPM"},
    };
    LogicHarness h;
    for (const auto& r : rows) {
        h.hold("DROOP.KW_OK.AND", r.kw_ok);
        h.hold("GENERAL_MESS.SEL_MW.B_NAME", r.sel_mw);
        h.hold("IFACE_OUT_SPEED.KW_DROOP_RDY.B_NAME", r.kw_droop);
        h.hold("LOAD_SHARE.LS_CTRL.AND", r.ls_ctrl);
        // Set and not held, since this is a stored input of the select block itself and not a
        // value that another sheet produces.
        h.set_bool("GENERAL_MESS.SEL_CTRL.IN_2", r.sel_ctrl_tune);
        h.run_passes(R160, 2);
        h.run_passes(R80, 2);
        EXPECT_EQ(h.text("GENERAL_MESS.LOAD_UNIT.B_TO_STR"), r.load)
            << r.kw_ok << r.sel_mw << r.kw_droop << r.ls_ctrl << r.sel_ctrl_tune;
        EXPECT_EQ(h.text("GENERAL_MESS.SETPT_UNIT.B_TO_STR"), r.setpt)
            << r.kw_ok << r.sel_mw << r.kw_droop << r.ls_ctrl << r.sel_ctrl_tune;
    }
}

// The prompts carry their quotes and padding spaces as part of the string. The 24 characters of
// the start prompt are 16 of wording, 6 spaces and 2 quotes; trimming either in the application
// would break the comparison.
TEST(SteamTexts, GeneralStatesAndPromptsKeepTheirQuotes) {
    LogicHarness h;
    h.hold("SHUTDOWNS.ANY_SD.B_NAME", 1);
    // One signal drives both the prompt and the state, and they read as opposites: at 1 the state
    // is Remote Control while the prompt offers the change to local.
    h.hold("RMT_LOCAL.RMT_SEL_Z.ZMINUS1_B", 1);
    // These two at 0 and INHIB_NOT at 1 make the frequency line read Inhibited.
    h.hold("FREQ.ISOCH.AND", 0);
    h.hold("IFACE_OUT_LOAD.FREQ_ARMD.B_NAME", 0);
    h.hold("FREQ.INHIB_NOT.NOT", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.text("GENERAL_MESS.START.B_TO_STR"), "\"Push Rst/Program      \"");
    EXPECT_EQ(h.text("GENERAL_MESS.START.B_TO_STR").size(), 24u);
    EXPECT_EQ(h.text("GENERAL_MESS.LCL_RMT_M.B_TO_STR"), "\"No for Local Ctrl \"");
    EXPECT_EQ(h.text("GENERAL_MESS.F_LCL_RMT.B_TO_STR"), "Remote Control");
    EXPECT_EQ(h.integer("GENERAL_MESS.F_LCL_RMT.MSG_SEL"), 1);
    EXPECT_EQ(h.text("GENERAL_MESS.F_FREQ.B_TO_STR"), "Inhibited");
    EXPECT_EQ(h.text("GENERAL_MESS.FREQ.B_TO_STR"), "Hz");
    // The second half reuses the harness and turns just the shutdown and remote signals, so the
    // changed texts can be traced to those two.
    h.hold("SHUTDOWNS.ANY_SD.B_NAME", 0);
    h.hold("RMT_LOCAL.RMT_SEL_Z.ZMINUS1_B", 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.text("GENERAL_MESS.START.B_TO_STR"), "\"Push Run/Program      \"");
    EXPECT_EQ(h.text("GENERAL_MESS.LCL_RMT_M.B_TO_STR"), "\"Yes for Rmt Ctrl  \"");
    EXPECT_EQ(h.text("GENERAL_MESS.LCL_RMT_M.B_TO_STR").size(), 20u);
    EXPECT_EQ(h.text("GENERAL_MESS.F_LCL_RMT.B_TO_STR"), "Local Control");
}

// The load shown is the kW input while it is healthy, else the droop feedback, through the lag.
TEST(SteamTexts, LoadValueFollowsTheHealthyKwInputThroughTheLag) {
    LogicHarness h;
    h.hold("DROOP.KW_OK.AND", 1);
    // The two sources get different values, 40 and 70, so the settled reading tells which one was
    // chosen.
    h.hold("AI_MUX.KW_PV.A_NAME", 40.0);
    h.hold("DROOP.DROOP_PV_SW.A_SW", 70.0);
    h.run_passes(R160, 1);
    const float first = h.real("GENERAL_MESS.LOAD.A_NAME");
    // After one pass the value must lie strictly between 0 and 40. A plain copy would already read
    // 40, so this is the check that proves the lag is there.
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 40.0f);
    // Twenty R160 passes, 3.2 s, are enough for the lag to come within 0.01 of its input.
    h.run_passes(R160, 20);
    EXPECT_NEAR(h.real("GENERAL_MESS.LOAD.A_NAME"), 40.0f, 0.01f);
    // Only the health signal changes. The kW value stays at 40, so the move to 70 has to come from
    // the switch to the droop feedback.
    h.hold("DROOP.KW_OK.AND", 0);
    h.run_passes(R160, 20);
    EXPECT_NEAR(h.real("GENERAL_MESS.LOAD.A_NAME"), 70.0f, 0.01f);
}

// ---------------------------------------------------------------- reset and acknowledge

const char* const kTripInputs[] = {
    "BI_MUX.EXT_TRIP_2.B_NAME", "BI_MUX.EXT_TRIP_3.B_NAME", "BI_MUX.EXT_TRIP_4.B_NAME",  "BI_MUX.EXT_TRIP_5.B_NAME",
    "BI_MUX.EXT_TRIP_6.B_NAME", "BI_MUX.EXT_TRIP_7.B_NAME", "BI_MUX.EXT_TRIP_8.B_NAME",  "BI_MUX.EXT_TRIP_9.B_NAME",
    "BI_MUX.EXT_TRIP_10.B_NAME", "CNFG_DI01.ESD_BI01.XOR",  "SHUTDOWNS.RELY_NOT.NOT",    "SHUTDOWNS.RST_CLRTRP.B_NAME",
};

// Passes of group g in which `name` reads 1 over the next n passes; the first such pass in `first`.
int passes_high(LogicHarness& h, int g, const std::string& name, int n, int* first = nullptr) {
    // The count is the total of high passes, not the longest run, and two short pulses add up. The
    // signal is read after each pass, so the unit is passes of the group that was asked for.
    int count = 0;
    // Passes are numbered from 1, which leaves 0 free to mean that the signal never went high.
    if (first) *first = 0;
    for (int k = 1; k <= n; ++k) {
        h.run_passes(g, 1);
        if (h.boolean(name) == 1) {
            if (first && *first == 0) *first = k;
            ++count;
        }
    }
    return count;
}

// When the last trip contact becomes healthy, one 1 s pulse (13 R80 passes) from that pass; one
// unhealthy input gives none.
TEST(SteamReset, AutomaticResetPulsesOnceWhenAllTripInputsAreHealthy) {
    // The loop takes -1, 3, 7 and 11: no bad input, then EXT_TRIP_5, EXT_TRIP_9 and RST_CLRTRP.
    // The bound 12 is the length of kTripInputs and must follow it when an input is added or
    // removed.
    for (int bad = -1; bad < 12; bad += 4) {
        SCOPED_TRACE(bad < 0 ? std::string("all healthy") : kTripInputs[bad]);
        LogicHarness h;
        // Every contact starts unhealthy and the logic runs on that state first, so that the later
        // change to 1 is seen as a transition and not as the starting state.
        for (const char* n : kTripInputs) h.hold(n, 0);
        h.run_passes(R80, 3);
        for (int k = 0; k < 12; ++k) h.hold(kTripInputs[k], k == bad ? 0 : 1);
        int first = 0;
        // Forty passes, 3.2 s, outlast the pulse about three times, so a second pulse would raise
        // the count above 13.
        const int high = passes_high(h, R80, "RESET.RST_TRP_CI.ONE_SHOT", 40, &first);
        if (bad < 0) {
            EXPECT_EQ(first, 1);
            EXPECT_EQ(high, 13);
        } else {
            EXPECT_EQ(high, 0);
        }
    }
}

// A reset pulse must last 0.5 s to reset the trip header; start key and shutdown pulse do at once.
TEST(SteamReset, TripHeaderResetNeedsAHalfSecondResetOrAStart) {
    // Five R80 passes are 0.4 s, short of the half second, and nine are 0.72 s, past it. The start
    // key at four passes and the shutdown pulse at one pass would both fail if the same delay
    // applied to them.
    const struct {
        const char* source;
        int passes;
        int header;
    } rows[] = {
        {"RESET.RST.ONE_SHOT", 5, 0},      {"RESET.RST.ONE_SHOT", 9, 1},
        {"IFACE_IN_START.START_KEY.B_NAME", 4, 1}, {"SHUTDOWNS.SD_PLS.ONE_SHOT", 1, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.source) + " for " + std::to_string(r.passes));
        LogicHarness h;
        // The trip latch has to hold an event and PWR_UP_N has to be 1, or no source could reset
        // the header and the rows expecting a reset would fail.
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 1);
        h.hold("RESET.PWR_UP_N.NOT", 1);
        // All three sources are pinned at 0 first, so the one raised for the row is the sole cause
        // of a reset.
        h.hold("RESET.RST.ONE_SHOT", 0);
        h.hold("IFACE_IN_START.START_KEY.B_NAME", 0);
        h.hold("SHUTDOWNS.SD_PLS.ONE_SHOT", 0);
        h.run_passes(R80, 2);
        h.hold(r.source, 1);
        // The source is watched for exactly as long as the row says, which makes the number of
        // passes the length of the pulse under test.
        const int high = passes_high(h, R80, "RESET.SD_RESET.B_NAME", r.passes);
        EXPECT_EQ(high > 0, r.header == 1);
        // Not within the power-up reset, and only while the first-out latch holds an event.
        h.hold("RESET.PWR_UP_N.NOT", 0);
        // The source is still held at 1, so TRIP_HDR.AND reading 0 cannot be put down to its
        // release.
        h.run_passes(R80, 1);
        EXPECT_EQ(h.boolean("RESET.TRIP_HDR.AND"), 0);
    }
}

TEST(SteamReset, ResetContactAcknowledgesOnlyWhenSoConfigured) {
    for (int use : {0, 1}) {
        SCOPED_TRACE(use);
        LogicHarness h;
        h.set_bool("RESET.USE_R_AS_A.IN", use);
        // The contact is first seen open, so closing it afterwards gives the edge that starts the
        // acknowledge. It then stays closed for the whole count: 16 high passes out of 30 show
        // that a contact kept closed does not stretch the pulse.
        h.hold("BI_MUX.RESET_CONT.B_NAME", 0);
        h.run_passes(R160, 2);
        h.hold("BI_MUX.RESET_CONT.B_NAME", 1);
        // 2.5 s of acknowledge: 16 R160 passes.
        EXPECT_EQ(passes_high(h, R160, "RESET.ACKN.B_NAME", 30), use ? 16 : 0);
    }
}

// Two seconds are 25 R80 passes. A horn of 19 passes (1.52 s) must be left alone, one of 40 passes
// (3.2 s) acknowledged, and the same 40 ignored when the function is off.
TEST(SteamReset, OnlyAHornSoundingTwoSecondsIsAcknowledgedAutomatically) {
    const struct {
        int enabled, horn_r80_passes, acked;
    } rows[] = {{1, 19, 0}, {1, 40, 1}, {0, 40, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.enabled) + " " + std::to_string(r.horn_r80_passes));
        LogicHarness h;
        h.set_bool("RESET.ENA_AUTOACK.IN_1", r.enabled);
        h.hold("SHUTDOWNS.BOTH.OR", 1);
        int acked = 0;
        for (int k = 0; k < r.horn_r80_passes; ++k) {
            h.run_passes(R80, 1);
            // The acknowledge is a pulse that may come and go while the horn sounds, so each pass
            // is looked at and the result kept.
            acked |= h.boolean("RESET.ACKN.B_NAME");
        }
        h.hold("SHUTDOWNS.BOTH.OR", 0);
        // Ten more passes after the horn stops catch an acknowledge that comes late, which matters
        // most for the rows that expect none.
        acked |= passes_high(h, R80, "RESET.ACKN.B_NAME", 10) > 0;
        EXPECT_EQ(acked, r.acked);
    }
}

TEST(SteamReset, ServiceToolHornAcknowledgeIsATwoSecondPulse) {
    LogicHarness h;
    // The trigger stays true through all 60 passes, yet the pulse ends after 25: its length comes
    // from the timer, not from how long the trigger is held.
    h.set_bool("RESET.JX_HORN_ACK.TRIGGER", true);
    // 2 s: 25 R80 passes; the acknowledge follows in R160.
    EXPECT_EQ(passes_high(h, R80, "RESET.JX_HORN_ACK.ONE_SHOT", 60), 25);
    // The trigger has to drop and be seen low before it can start another pulse.
    h.set_bool("RESET.JX_HORN_ACK.TRIGGER", false);
    h.run_passes(R80, 2);
    h.set_bool("RESET.JX_HORN_ACK.TRIGGER", true);
    // This checks just that an acknowledge follows the pulse. Its length was already measured on
    // the one-shot above.
    EXPECT_GT(passes_high(h, R160, "RESET.ACKN.B_NAME", 20), 0);
}

// The override window opens at start-up and only once: shortened here from its 20 s default.
TEST(SteamReset, PowerUpOverrideOncePerStart) {
    LogicHarness h;
    // The default is read before it is overwritten below, so the real window length stays under
    // test although the test does not wait for it.
    EXPECT_FLOAT_EQ(h.real("RESET.PWRUP_OVRD.DLY_TIME"), 20.0f);
    h.run_passes(R80, 3);
    EXPECT_EQ(h.boolean("RESET.PWRUP_DLY.DELAY"), 1);
    EXPECT_EQ(h.boolean("RESET.PWRUP_OVRD.ONE_SHOT"), 1);
    // The time is changed while the window is open, and the running one-shot takes it over: 3
    // passes before and 15 after make 1.44 s, past the new 1 s.
    h.set_real("RESET.PWRUP_OVRD.DLY_TIME", 1.0f);
    h.run_passes(R80, 15);
    EXPECT_EQ(h.boolean("RESET.PWRUP_OVRD.ONE_SHOT"), 0);
    // Fifty passes, 4 s, are four times the shortened window, long enough to show that it does not
    // open again by itself.
    EXPECT_EQ(passes_high(h, R80, "RESET.PWRUP_OVRD.ONE_SHOT", 50), 0);
}

TEST(SteamReset, TimeStampResetSource) {
    LogicHarness h;
    h.hold("RESET.RESET.B_NAME", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("RESET.TS_RSET.B_NAME"), 1);
    // CTRL moves the source away from RESET.RESET. That signal is still held at 1, so the 0 that
    // follows shows it no longer gets through.
    h.set_bool("RESET.TIMSTAMP.CTRL", true);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("RESET.TS_RSET.B_NAME"), 0);
    // The switch's other input is raised with CTRL left on, and the output follows it.
    h.set_bool("RESET.TIMSTAMP.NO", true);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("RESET.TS_RSET.B_NAME"), 1);
}

// ---------------------------------------------------------------- relay-function flags

TEST(SteamRelayFlags, AuxiliaryInControlAfterTheSelectDelay) {
    LogicHarness h;
    // The flag needs the actuator select without the HP select. With both at 1 it must stay off
    // for 80 passes, 0.8 s, which is longer than the delay, so a flag that was merely late would
    // be caught.
    h.hold("IFACE_OUT_VLV.ACT_LSS_SEL_2.B_NAME", 1);
    h.hold("HP_DRIVER.HP_LSS.SEL_2", 1);
    EXPECT_EQ(passes_high(h, R10, "BO_MUX.AUX_CTRL.B_NAME", 80), 0);
    h.hold("HP_DRIVER.HP_LSS.SEL_2", 0);
    int first = 0;
    // Only the pass number matters here, so the returned count is dropped.
    passes_high(h, R10, "BO_MUX.AUX_CTRL.B_NAME", 80, &first);
    // 0.5 s in 10 ms passes: the timer reaches 0.5 after 51 additions of 0.01.
    EXPECT_GE(first, 50);
    EXPECT_LE(first, 52);
    h.hold("IFACE_OUT_VLV.ACT_LSS_SEL_2.B_NAME", 0);
    // Switching off is delayed too: the flag lasts at least 49 of the 80 passes after the select
    // has gone, about half a second, and must be off by the end.
    EXPECT_GE(passes_high(h, R10, "BO_MUX.AUX_CTRL.B_NAME", 80), 49);
    EXPECT_EQ(h.boolean("BO_MUX.AUX_CTRL.B_NAME"), 0);
}

TEST(SteamRelayFlags, FlagsCopyTheirSources) {
    const struct {
        // The group whose passes carry the source to the flag; a row with the wrong group may
        // never see its flag change.
        int g;
        const char* source;
        const char* flag;
    } rows[] = {
        {R10, "AUX_ACTIVE.USE_AUX.AND", "BO_MUX.AUX_ACTIVE.B_NAME"},
        {R10, "SHUTDOWNS.NO_HARD_SD.NOT", "BO_MUX.BO_OTH_OK.B_NAME"},
        {R10, "EXH_ACTIVE.EXH_EN_CTL.AND", "BO_MUX.EXH_CTRL_ACTIVE.B_NAME"},
        {R10, "EXT_ACTIVE.EXT_EN_CTL.AND", "BO_MUX.EXT_ADM_CTRL_ACTIVE.B_NAME"},
        {R80, "EXT_ENBL.EXT_EN.B_SW", "BO_MUX.EXT_ADM_CTRL_ENBLD.B_NAME"},
        {R80, "FREQ.FREQ_ARMD.B_SW", "BO_MUX.FREQ_ARMD.B_NAME"},
        {R80, "FREQ.FREQ_ARMD.B_SW", "IFACE_OUT_LOAD.FREQ_ARMD.B_NAME"},
        {R80, "INL_ENBL.INL_EN.B_SW", "BO_MUX.INL_PRES_CTRL_ENBLD.B_NAME"},
        {R80, "AUTO_SEQ.HALT.AND", "BO_MUX.AUTO_HALT.B_NAME"},
        {R80, "AUX_ENBL.AUX_EN.B_SW", "BO_MUX.AUX_ENBLD.B_NAME"},
        {R80, "IFACE_OUT_CASC.ENABLED.B_NAME", "BO_MUX.CASC_ENBLD.B_NAME"},
        {R80, "EXH_ENBL.EXH_EN.B_SW", "BO_MUX.EXH_CTRL_ENBLD.B_NAME"},
    };
    LogicHarness h;
    for (const auto& r : rows) {
        // Trying 1 and then 0 catches a flag that is stuck at either value, whatever it showed at
        // the start.
        for (int v : {1, 0}) {
            h.hold(r.source, v);
            h.run_passes(r.g, 3);
            EXPECT_EQ(h.boolean(r.flag), v) << r.flag;
        }
        // Released because the harness is shared, and FREQ.FREQ_ARMD.B_SW serves two rows with
        // different flags.
        h.unhold(r.source);
    }
}

// ---------------------------------------------------------------- setpoint-logic signals

TEST(SteamSetpointSignals, CalibrationCommandsPassOnlyInCalibrationMode) {
    LogicHarness h;
    h.hold("CALMODE.CALMODE.B_NAME", 0);
    // The outputs that have the calibration commands under test: ten outputs with two commands
    // each, so 20 signals take part in the cross-check below.
    const int outputs[] = {2, 3, 4, 5, 6, 7, 8, 9, 11, 12};
    for (int n : outputs) {
        for (const char* cmd : {"CALIB_MAX", "CALIB_MIN"}) {
            const std::string b = "ANA_OUT" + std::to_string(n) + "." + cmd;
            SCOPED_TRACE(b);
            h.set_bool(b + ".IN_1", true);
            // The round before leaves calibration mode on, so it is switched off again for the
            // first half of each round.
            h.hold("CALMODE.CALMODE.B_NAME", 0);
            h.run_passes(R160, 1);
            h.run_passes(R80, 2);
            EXPECT_EQ(h.boolean(b + ".AND"), 0);
            h.hold("CALMODE.CALMODE.B_NAME", 1);
            h.run_passes(R160, 1);
            h.run_passes(R80, 2);
            EXPECT_EQ(h.boolean(b + ".AND"), 1);
            // No other output follows this command.
            int others = 0;
            // The sum covers all 20 signals, the commanded one included. A total of 1 therefore
            // means that the command reached its own output and no other.
            for (int m : outputs)
                for (const char* c : {"CALIB_MAX", "CALIB_MIN"})
                    others += h.boolean("ANA_OUT" + std::to_string(m) + "." + c + ".AND");
            EXPECT_EQ(others, 1);
            // Without this the command would stay on and the sum in the next round would be 2.
            h.set_bool(b + ".IN_1", false);
        }
    }
}

// The compare is at or below, not strictly below: at 1000 against 1000 both A_COMPARE and A_EQUAL
// are 1, at 900 just A_COMPARE, and at 1000.5 neither. BELOW_MIN is therefore also set when the
// reference sits exactly on the minimum.
TEST(SteamSetpointSignals, ReferenceAtOrBelowTheMinimum) {
    const struct {
        float min_ref, ref;
        // In these rows close_hp is the expectation for both the HP and the LP limiter, since two
        // valves are in use throughout.
        int compare, equal, below, close_hp;
    } rows[] = {
        {1000.0f, 1000.0f, 1, 1, 1, 1}, {1000.0f, 900.0f, 1, 0, 1, 1}, {1000.0f, 1000.5f, 0, 0, 0, 0},
    };
    LogicHarness h;
    // These conditions stay fixed over the rows, so the limiter signals can change only with the
    // reference and its minimum.
    h.hold("SPDC.A01_STEP.SFC_STEP", 0);
    h.hold("SPDC.Z01_STEP.SFC_STEP", 1);
    h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", 1);
    h.hold("CNTRL_STOP.CSD_TRIP.B_NAME", 1);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.ref);
        h.hold("SPDC.NO_LOW_IDL.A_SW", r.min_ref);
        h.hold("IFACE_OUT_SPEED.SPD_REF.A_NAME", r.ref);
        h.run_passes(R160, 1);
        h.run_passes(R80, 2);
        EXPECT_EQ(h.boolean("SPDC.MIN_REF_EQ.A_COMPARE"), r.compare);
        EXPECT_EQ(h.boolean("SPDC.MIN_REF_EQ.A_EQUAL"), r.equal);
        EXPECT_EQ(h.boolean("SPDC.BELOW_MIN.OR"), r.below);
        EXPECT_EQ(h.boolean("IFACE_OUT_SPEED.BELOW_MIN.B_NAME"), r.below);
        EXPECT_EQ(h.boolean("CNTRL_STOP.CLS_LMTR.AND"), r.close_hp);
        EXPECT_EQ(h.boolean("CNTRL_STOP.CLS_LP_LMTR.AND"), r.close_hp);
    }
    // The LP limiter closes only on a two-valve unit.
    h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", 0);
    // The last row left the reference above the minimum, which is still held at 1000. Going back
    // to 900 makes the HP limiter close again, so the LP limiter's 0 comes from the valve count
    // alone.
    h.hold("IFACE_OUT_SPEED.SPD_REF.A_NAME", 900.0);
    h.run_passes(R160, 1);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("CNTRL_STOP.CLS_LMTR.AND"), 1);
    EXPECT_EQ(h.boolean("CNTRL_STOP.CLS_LP_LMTR.AND"), 0);
}

// A single-valve unit passes the speed and cascade enable pulses to the inlet and exhaust
// members; otherwise their stored inputs (0) stand.
TEST(SteamSetpointSignals, SingleValveCopiesTheEnablePulses) {
    // The first two rows raise one pulse at a time, which would expose the two being swapped. The
    // third raises both with the single-valve flag off, so neither may reach the inlet or exhaust.
    const struct {
        int single, rmt, casc;
    } rows[] = {{1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
    LogicHarness h;
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.single) + std::to_string(r.rmt) + std::to_string(r.casc));
        h.hold("IFACE_IN_INL.SINGLE_VLV.B_NAME", r.single);
        h.hold("IFACE_IN_EXH.SINGLE_VLV.B_NAME", r.single);
        h.hold("RMT_ENBL.PLS_ENABL.B_ACTION", r.rmt);
        h.hold("CASC_ENBL.PLS_ENABL.B_ACTION", r.casc);
        h.run_passes(R160, 1);
        h.run_passes(R80, 2);
        for (const char* m : {"IFACE_IN_INL", "IFACE_IN_EXH"}) {
            const std::string s = m;
            // Flags are 0 or 1, so the bitwise and gives the expected value directly: 1 when the
            // unit is single-valve and the pulse is on.
            EXPECT_EQ(h.boolean(s + ".RMT_SPD_PLS_ENABL.B_NAME"), r.single & r.rmt) << m;
            EXPECT_EQ(h.boolean(s + ".CASC_PLS_ENABL.B_NAME"), r.single & r.casc) << m;
        }
        // The auxiliary member gets the pulses whatever the single-valve flag says; in the third
        // row both are still 1 here.
        EXPECT_EQ(h.boolean("IFACE_IN_AUX.RMT_SPD_PLS_ENABL.B_NAME"), r.rmt);
        EXPECT_EQ(h.boolean("IFACE_IN_AUX.CASC_PLS_ENABL.B_NAME"), r.casc);
    }
}

TEST(SteamSetpointSignals, RemoteSpeedOrLoadSetpoint) {
    LogicHarness h;
    h.hold("RMT_SETPT.RMT_KW_DB.A_DEADBAND", 12.0);
    h.hold("RMT_SETPT.RMT_DEAD.A_DEADBAND", 3400.0);
    // Starting with the kW choice and then going back shows that the switch follows the flag both
    // ways; the two deadband outputs stay held at values that cannot be mistaken for each other.
    for (int kw : {1, 0}) {
        h.hold("IFACE_IN_SPEED.USE_RMT_KW_SP.B_NAME", kw);
        h.run_passes(R160, 1);
        h.run_passes(R80, 2);
        EXPECT_FLOAT_EQ(h.real("SPDC.RMT_SPD_KW_SW.A_SW"), kw ? 12.0f : 3400.0f);
    }
}

TEST(SteamSetpointSignals, InterfaceTagsCopyTheirSources) {
    const struct {
        int g;
        const char* source;
        const char* tag;
        double value;
    } rows[] = {
        {R10, "AUX_ACTIVE.AUX_EN_CTL.AND", "IFACE_OUT_AUX.AUX_EN_CTL.B_NAME", 1},
        {R10, "AUX_ACTIVE.USE_AUX.AND", "IFACE_OUT_AUX.AUX_IN_CONTROL.B_NAME", 1},
        {R10, "AUX_ACTIVE.AUX_EN_N_FLD.AND", "IFACE_OUT_AUX.AUX_EN_N_FLD.B_NAME", 1},
        {R160, "CNFG_AUX.TIE_OPEN_AUX_DIS.B_NAME", "IFACE_IN_AUX.TIE_OPEN_AUX_DIS.B_NAME", 1},
        {R160, "CNFG_AUX.USE_AUX.B_NAME", "IFACE_IN_AUX.USE_AUX.B_NAME", 1},
        {R160, "AI_MUX.AUX_MAX.A_NAME", "IFACE_IN_AUX.AUX_AI_MAX.A_NAME", 250},
        {R160, "AI_MUX.AUX_MIN.A_NAME", "IFACE_IN_AUX.AUX_AI_MIN.A_NAME", -5},
        {R160, "CNFG_EXTRACT.USE_EXT.B_NAME", "IFACE_IN_EXT.USE_EXT.B_NAME", 1},
        {R80, "HP_LIMTER.HP_RAMP.RAMP", "AO_MUX.HPVALVE_LMT.A_NAME", 61.5},
        {R80, "IFACE_OUT_EXH.EXH_SP.A_NAME", "AO_MUX.EXH_SETPT.A_NAME", 12.5},
        {R80, "IFACE_OUT_EXT.EXT_SP.A_NAME", "AO_MUX.EXT_SETPT.A_NAME", 220},
        {R80, "IFACE_OUT_INL.INL_SP.A_NAME", "AO_MUX.INL_SETPT.A_NAME", 640},
        {R160, "CNFG_SETPT.SLOW_RATE_ONLINE.A_NAME", "SPDC.SL_ONLINE.A_NAME", 7.5},
    };
    LogicHarness h;
    // Read before any pass or hold, so these are the values the application starts with.
    EXPECT_EQ(h.boolean("IFACE_IN_AUX.HOLD_CHANGES.B_NAME"), 1);
    EXPECT_EQ(h.boolean("IFACE_IN_EXT.SHIFT.B_NAME"), 0);
    for (const auto& r : rows) {
        h.hold(r.source, r.value);
        // The R160 pass comes first for every row, then two passes of the row's own group. Holds
        // are left in place afterwards, which is harmless to the other rows' sources because no
        // source appears twice.
        h.run_passes(R160, 1);
        h.run_passes(r.g, 2);
        // Analog and boolean tags need different read calls, so the type letter picks one;
        // booleans are turned into float to share a single comparison.
        EXPECT_FLOAT_EQ(h.type(r.tag) == 'A' ? h.real(r.tag) : float(h.boolean(r.tag)), float(r.value)) << r.tag;
    }
}

}  // namespace
