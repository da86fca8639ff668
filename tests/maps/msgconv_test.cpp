// The message codes in the numbering of the companion control's editions, the start
// temperature class, the power-up pulse and the unit texts, run through the real program's
// sheets. Conditions are held by name at their producers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/framework/harness/logic_harness.h"

namespace {

// These values pick the pass group: run_passes steps the one it is given and passes reads its
// counter, so a test must use the same constant for both.
constexpr int R80 = 4, R160 = 5;

// Records the pass numbers at which the pulse reads 1, then checks their count, first and last.
// Those three together rule out a gap: 26 - 2 + 1 = 25, so a pulse that dropped out and came back
// could not satisfy them all.
TEST(PowerUpPulse, FromTheSecondPassFor25Passes) {
    LogicHarness h;   // the start-up release ran the first pass
    std::vector<int> on_passes;
    for (int k = 0; k < 40; ++k) {
        // Sampled before the step at the end of the loop body, so the first reading is the state
        // the harness start-up left behind. Stepping first would skip that pass.
        if (h.boolean("PWR_UP_MSG.PWR_UP_RST.ONE_SHOT") == 1) on_passes.push_back(h.passes(R80));
        // The copies are compared on every sampled pass, with the pulse on and off, so one that
        // lags by a single pass fails at an edge.
        for (const char* copy : {"IFACE_IN_AUX.MSG_PWR_UP_RST.B_NAME", "IFACE_IN_EXT.MSG_PWR_UP_RST.B_NAME",
                                 "IFACE_IN_EXH.MSG_PWR_UP_RST.B_NAME", "IFACE_IN_EXT_DMD.MSG_PWR_UP_RST.B_NAME"})
            EXPECT_EQ(h.boolean(copy), h.boolean("PWR_UP_MSG.PWR_UP_RST.ONE_SHOT")) << copy;
        h.run_passes(R80, 1);
    }
    // An assertion rather than an expectation, because front() and back() below are undefined on
    // an empty vector.
    ASSERT_EQ(on_passes.size(), 25u);
    EXPECT_EQ(on_passes.front(), 2);
    EXPECT_EQ(on_passes.back(), 26);
}

TEST(UnitTexts, EveryCodeAndCodesOutOfRange) {
    struct Case {
        // Codes 1 to 12 have a unit. Any other, including zero and negative values, must give a
        // text made of two quote characters.
        int code;
        const char* text;
    } cases[] = {{1, "psi"},  {2, "kPa"},     {3, "MW"},    {4, "KW"},    {5, "degF"},  {6, "degC"},
                 {7, "t/h"},  {8, "k#/hr"},   {9, "#\"/hr\""}, {10, "kg/cm2"}, {11, "bar"}, {12, "atm"},
                 {13, "\"\""}, {0, "\"\""},   {14, "\"\""}, {-1, "\"\""}, {-2147483647, "\"\""}};
    // One harness serves all the cases, so each text must replace the one before. Code 13 follows
    // 12, for example, and must turn "atm" into the two quotes.
    LogicHarness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        for (const char* u : {"AUX", "CASC", "EXH", "EXT", "INL"})
            h.hold(std::string("UNITS.UNIT_") + u + ".IN", c.code);
        h.run_passes(R160, 1);
        for (const char* u : {"AUX", "CASC", "EXH", "EXT", "INL"})
            EXPECT_EQ(h.text(std::string("UNITS.") + u + "_UNITS.I_TO_STR"), c.text) << u;
    }
    // Relies on the last case being out of range: the text left there is two characters long, not
    // an empty string.
    EXPECT_EQ(h.text("UNITS.EXT_UNITS.I_TO_STR").size(), 2u);
}

// The expected numbers are codes from the table above: 3 reads "MW" and 4 reads "KW". Releasing
// the selection on the same harness shows that the code switches back.
TEST(UnitTexts, LoadUnitCode) {
    LogicHarness h;
    h.hold("GENERAL_MESS.SEL_MW.B_NAME", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("UNITS.KW_UNITS.A_SW"), 3.0f);
    h.hold("GENERAL_MESS.SEL_MW.B_NAME", 0);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("UNITS.KW_UNITS.A_SW"), 4.0f);
}

TEST(StartTemperature, ClassText) {
    struct Case {
        // Chooses which of the two numbers below sets the text: 1 takes turbine, 0 takes selected.
        // The two differ in every case, so reading the wrong one gives another text. With {0, 3,
        // 1} the answer is "COLD" from 1, where 3 would give "HOT".
        int use_turbine;
        int turbine, selected;
        const char* text;
    } cases[] = {{0, 3, 1, "COLD"}, {1, 3, 1, "HOT"}, {1, 2, 0, "WARM"}, {0, 2, 0, "Error"}, {1, 4, 1, "Error"}};
    LogicHarness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        h.hold("IFACE_IN_START.USE_TURB_TEMP.B_NAME", c.use_turbine);
        h.hold("TURB_TEMP.SEL_HOT.I_SW", c.turbine);
        h.hold("MESSAGE_START.SEL_HOT.I_SW", c.selected);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.text("MESSAGE_START.TURB_TEMP.I_TO_STR"), c.text);
    }
    // The equality holds at exactly zero; a limit as small as 0.01 must already clear it and set
    // A_COMPARE.
    h.hold("TURB_TIME.COLD_TIMER.A_MAX", 0.0f);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("MESSAGE_START.HOT_MESS.A_EQUAL"), 1);
    h.hold("TURB_TIME.COLD_TIMER.A_MAX", 0.01f);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("MESSAGE_START.HOT_MESS.A_EQUAL"), 0);
    EXPECT_EQ(h.boolean("MESSAGE_START.HOT_MESS.A_COMPARE"), 1);
}

// ---- message codes ----

TEST(MessageCodes, Enh728NumberKeptWhileTheMessageIsTheDefault) {
    // The order of the cases matters. Message 0 has no code of its own and repeats the previous
    // one: 14 after message 19, then 1 after message 35. Messages 33 and 36 share code 36.
    struct Case {
        int message;   // control message number
        float code;    // ENH728 code
    } cases[] = {{19, 14.0f}, {0, 14.0f}, {1, 23.0f}, {35, 1.0f}, {0, 1.0f}, {28, 34.0f}, {33, 36.0f}, {36, 36.0f}};
    // Shared by all the cases, since a fresh harness for each would lose the code that message 0
    // is expected to keep.
    LogicHarness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        h.hold("CONT_MESS.CONT_PARA_INT.I_NAME", c.message);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.real("MESS_CONVERT.ENH728_CONT_PARA.A_MUX_N_1"), c.code);
    }
}

// The 728M lists: entry number, text and code; with nothing true the code keeps its value.
TEST(MessageCodes, Lists728M) {
    LogicHarness h;
    // Every condition that a case switches on must also appear here. A name missing from this list
    // would stay at 1 in the cases after it.
    const char* held[] = {"SHUTDOWNS.ANY_SD.B_NAME", "SPDC.Z01_STEP.SFC_STEP", "SPDC.A00_STEP.SFC_STEP",
                          "IFACE_OUT_START.STRT_INH.B_NAME", "IFACE_OUT_VLV.HP_LSS_SEL_3.B_NAME",
                          "IFACE_OUT_VLV.HP_LSS_HI_LIM_I.B_NAME", "CONT_MESS.HP_VLV_LIM_MESS.AND",
                          "IFACE_OUT_VLV.ACT_LSS_SEL_2.B_NAME", "IFACE_OUT_VLV.HP_LSS_SEL_1.B_NAME",
                          "IFACE_OUT_VLV.MAX_LP.B_NAME", "IFACE_OUT_RATIO.ON_RATIO.B_NAME",
                          "IFACE_OUT_RATIO.EXTRACTION_ONLY.B_NAME", "IFACE_OUT_RATIO.ADMISSION_ONLY.B_NAME",
                          "IFACE_OUT_RATIO.ADMISS_EXTRACT.B_NAME", "IFACE_OUT_RATIO.ANY_ADM_TURB.B_NAME",
                          "IFACE_OUT_RATIO.MAX_P_LMT.B_NAME", "IFACE_OUT_RATIO.MIN_P_LMT.B_NAME",
                          "IFACE_OUT_RATIO.MAX_S_LMT.B_NAME", "IFACE_OUT_RATIO.MAX_HP_LMT.B_NAME",
                          "IFACE_OUT_RATIO.MIN_HP_LMT.B_NAME", "IFACE_OUT_RATIO.MAX_LP_LMT.B_NAME",
                          "IFACE_OUT_RATIO.MIN_LP_LMT.B_NAME", "IFACE_OUT_RATIO.MIN_FLW_LMT.B_NAME",
                          "IFACE_OUT_RATIO.LP_LMTR_CTRL.B_NAME", "IFACE_OUT_EXT.EXT_IN_CONTROL.B_NAME",
                          "IFACE_OUT_EXT.RMT_EXT_ACTIVE.B_NAME", "CONT_MESS.PRMT_13.AND", "CONT_MESS.PRMT_14.AND",
                          "CONT_MESS.PRMT_15.AND", "CONT_MESS.PRMT_16.AND", "CONT_MESS.PRMT_17.AND",
                          "CONT_MESS.PRMT_25.AND", "LOAD_SHARE.LS_CTRL.AND", "IFACE_OUT_SPEED.RMT_SPD_ACTIVE.B_NAME",
                          "SPDC.B02_STEP.SFC_STEP", "SPDC.B03_STEP.SFC_STEP",
                          "CNFG_LATCH.ANY.LATCH_AE"};   // a valid configuration
    // Each case expects an entry number, text and code from both lists. Entry and code are
    // numbered separately: entry 29 gives code 11, entry 30 gives code 10. Entry 0 changes the
    // text but not the code, so those expectations depend on the case before: the empty case still
    // shows 11, and the fourth case keeps 23 from the third.
    struct Case {
        // Conditions held at 1, with the rest of the list at 0. Several may be true at once and
        // the entry depends on the combination: MAX_P_LMT with MAX_HP_LMT and ON_RATIO gives entry
        // 13, while without those two it gives entry 30.
        std::vector<const char*> on;
        int sel1;
        const char* text1;
        float code1;
        int sel2;
        const char* text2;
        float code2;
    } cases[] = {
        {{"IFACE_OUT_RATIO.MIN_P_LMT.B_NAME", "IFACE_OUT_RATIO.EXTRACTION_ONLY.B_NAME"},
         0, "Contoling Parameter", 0.0f, 29, "Min Extr Limit Control", 11.0f},
        {{}, 0, "Contoling Parameter", 0.0f, 0, "Ready to Start", 11.0f},
        {{"IFACE_OUT_RATIO.MAX_P_LMT.B_NAME", "IFACE_OUT_RATIO.MAX_HP_LMT.B_NAME", "IFACE_OUT_RATIO.ON_RATIO.B_NAME",
          "IFACE_OUT_RATIO.ADMISSION_ONLY.B_NAME"},
         1, "Controling at two limits", 23.0f, 13, "Max HP & Max Prs Limits", 27.0f},
        {{"IFACE_OUT_RATIO.MAX_P_LMT.B_NAME", "IFACE_OUT_RATIO.ADMISSION_ONLY.B_NAME"},
         0, "Contoling Parameter", 23.0f, 30, "Max Adm Limit Control", 10.0f},
        {{"IFACE_OUT_VLV.HP_LSS_SEL_1.B_NAME", "IFACE_OUT_EXT.EXT_IN_CONTROL.B_NAME",
          "IFACE_OUT_RATIO.ADMISS_EXTRACT.B_NAME"},
         23, "Speed / Off-Line", 1.0f, 37, "Extr/Adm Control", 3.0f},
        {{"IFACE_OUT_VLV.HP_LSS_SEL_3.B_NAME", "IFACE_OUT_RATIO.ANY_ADM_TURB.B_NAME",
          "IFACE_OUT_RATIO.MIN_LP_LMT.B_NAME", "IFACE_OUT_RATIO.ON_RATIO.B_NAME"},
         5, "LP Min Limit", 16.0f, 7, "Manual ADM Demand", 1.0f},
        {{"SHUTDOWNS.ANY_SD.B_NAME", "IFACE_OUT_VLV.HP_LSS_HI_LIM_I.B_NAME"},
         2, "Max Actuator", 22.0f, 1, "Shutdown", 37.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text2);
        // Clearing comes first; in the opposite order it would wipe out the conditions the case
        // has just set.
        for (const char* n : held) h.hold(n, 0);
        for (const char* n : c.on) h.hold(n, 1);
        h.run_passes(R160, 3);
        EXPECT_EQ(h.integer("MESS_CONVERT.EXT_728M_CNTRL_MESS1.MSG_SEL"), c.sel1);
        EXPECT_EQ(h.text("MESS_CONVERT.EXT_728M_CNTRL_MESS1.B_TO_STR"), c.text1);
        EXPECT_EQ(h.real("MESS_CONVERT.EXT728M_LIST1.A_MUX_N_1"), c.code1);
        EXPECT_EQ(h.integer("MESS_CONVERT.EXT_728M_CNTRL_MESS2.MSG_SEL"), c.sel2);
        EXPECT_EQ(h.text("MESS_CONVERT.EXT_728M_CNTRL_MESS2.B_TO_STR"), c.text2);
        EXPECT_EQ(h.real("MESS_CONVERT.EXT728M_LIST2.A_MUX_N_1"), c.code2);
    }
}

}  // namespace
