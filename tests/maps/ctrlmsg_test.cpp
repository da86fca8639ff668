// The operator's control message and the ratio-limiter messages (160 ms group), their fast
// conditions (10 and 80 ms groups) and the ratio-limiter status flags, run through the real
// program's sheets with the real scheduler. Conditions are held by name at their producers and
// reach the message group through the transfers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/framework/harness/logic_harness.h"

namespace {

// Rate-group numbers for run_passes(): R10 picks the 10 ms group and R160 the 160 ms group. Each
// test picks the group whose passes it wants to count, so mixing them up changes the simulated
// time by a factor of 16.
constexpr int R10 = 1, R160 = 5;

// One row of the expected priority table. The row's position carries meaning: it gives the number
// the message block must report, so inserting or moving a row renumbers every later entry.
struct Entry {
    const char* condition;   // the variable that selects the entry
    // Null marks an entry with no fixed wording. A reader of the table must test for it before
    // building a string; the one such row is CONT_MESS.RATIO_LIM_CNTL, entry 29.
    const char* text;        // nullptr: the text of another block (checked apart)
};

// The control message's entries in priority order (entry k is element k - 1).
const std::vector<Entry>& control_entries() {
    // Built once on first use and returned by reference, so callers can keep the reference for a
    // whole test. Numbers used elsewhere in these tests follow from this order: element 0 is entry
    // 1, "Shutdown"; element 18 is entry 19, "Ready to Start"; element 34 is entry 35, "Speed /
    // Off-Line".
    static const std::vector<Entry> e = {
        {"SHUTDOWNS.ANY_SD.B_NAME", "Shutdown"},
        {"SPDC.Z01_STEP.SFC_STEP", "Controlled Shutdown"},
        {"CONT_MESS.GOIN_RATLIM.AND", "Transferring to Ratio Limiter Control"},
        {"CONT_MESS.GOIN_SPD_ONLY.AND", "Transferring to Speed Only Controll"},
        {"CONT_MESS.PREP_XFER_AND.AND", "LP Limiter Ramping"},
        {"IFACE_OUT_VLV.HP_LSS_HI_LIM_I.B_NAME", "Max Actuator"},
        {"CONT_MESS.HP_AND_LP_LMTR.AND", "HP Valve Limiter and LP Valve Limiter"},
        {"CONT_MESS.HP_VLV_LIM_MESS.AND", "HP Valve Limiter"},
        {"IFACE_OUT_VLV.ACT_LSS_SEL_5.B_NAME", "Acceleration Limiter"},
        {"IFACE_OUT_VLV.HP_LSS_SEL_3.B_NAME", "Manual Demand"},
        {"IFACE_OUT_AUX.RMT_AUX_IN_CONTROL.B_NAME", "Remote Auxiliary"},
        {"IFACE_OUT_VLV.ACT_LSS_SEL_2.B_NAME", "Auxiliary Control"},
        {"CONT_MESS.RMT_INL_1VLV.AND", "Remote Inlet"},
        {"CONT_MESS.INL_CNTL_1VLV.AND", "Inlet in Control"},
        {"CONT_MESS.RMT_EXH_1VLV.AND", "Remote Exhaust"},
        {"CONT_MESS.EXH_CNTL_1VLV.AND", "Exhaust in Control"},
        {"CNFG_LATCH.ANY.LATCH_AE", "Configuration Error"},
        {"IFACE_OUT_START.STRT_INH.B_NAME", "Start Perm Not Met"},
        {"SPDC.A00_STEP.SFC_STEP", "Ready to Start"},
        {"CONT_MESS.PRMT_13.AND", "Manual Start"},
        {"CONT_MESS.PRMT_14.AND", "Auto Start"},
        {"CONT_MESS.PRMT_15.AND", "Semi Auto Start"},
        {"CONT_MESS.PRMT_16.AND", "Idle / Rated Start"},
        {"CONT_MESS.PRMT_17.AND", "Auto Start Sequence"},
        {"SYNC_SEL.SYNC_CTRL.AND", "Synchronizing"},
        {"LOAD_SHARE.LS_CTRL.AND", "Load Share / Speed"},
        {"IFACE_OUT_LOAD.ISOCH_CTRL.B_NAME", "Frequency / Speed"},
        {"EXT_DMD_ACTIVE.FULL_DECUP_ON.AND", "Full Decoupled - Speed/Extraction"},
        {"CONT_MESS.RATIO_LIM_CNTL.AND", nullptr},
        {"SPDC.B03_STEP.SFC_STEP", "Remote Cascade/Speed"},
        {"SPDC.B02_STEP.SFC_STEP", "Cascade / Speed"},
        {"IFACE_OUT_SPEED.RMT_SPD_ACTIVE.B_NAME", "Remote Speed"},
        {"IFACE_OUT_SPEED.RMT_KW_ACTIVE.B_NAME", "Remote / KW"},
        {"CONT_MESS.PRMT_25.AND", "Speed / On-Line"},
        {"IFACE_OUT_VLV.HP_LSS_SEL_1.B_NAME", "Speed / Off-Line"},
    };
    return e;
}

// A harness with every entry's condition held off, off ratio, without shutdown or reset.
struct Messages {
    // Each Messages owns its harness, so holds made in one test or loop iteration do not carry
    // over into the next object.
    LogicHarness h;
    Messages() {
        // Holding the conditions themselves cuts them off from the logic that would compute them.
        // A test that wants a condition worked out from its inputs must unhold() it first, as the
        // start, speed and LP limiter tests do.
        for (const Entry& e : control_entries()) h.hold(e.condition, 0);
        // The reset is held off so that a latch set during a test stays set until the test itself
        // applies a reset condition.
        h.hold("RESET.RST.ONE_SHOT", 0);
        h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 0);
        h.hold("IFACE_OUT_RATIO.ON_RATIO.B_NAME", 0);
        h.hold("IFACE_OUT_RATIO.MODE.I_NAME", 0);
        // These feed the ratio-limiter message block. With all of them at 0 it selects number 0;
        // NOT_MAP_LIMITD at 0 stands for "map limited", so a test of a two-controller mode has to
        // raise it as well as the mode's own conditions.
        for (const char* n : {"CNTRL_DISP.SPD_EXT.EQ", "CNTRL_DISP.SPD_INL.EQ", "CNTRL_DISP.INL_EXT.EQ",
                              "CNTRL_DISP.SPD_EXH.EQ", "CNTRL_DISP.EXT_EXH.EQ", "CNTRL_DISP.INL_EXH.EQ",
                              "IN_CNTL_PID.SPD_PID_CTRL.B_NAME", "IN_CNTL_PID.EXT_PID_CTRL.B_NAME",
                              "IN_CNTL_PID.INL_PID_CTRL.B_NAME", "IN_CNTL_PID.EXH_PID_CTRL.B_NAME",
                              "IN_CNTL_PID.SPD_PRIO.AND", "IN_CNTL_PID.EXT_PRIO.AND", "IN_CNTL_PID.INL_PRIO.AND",
                              "IN_CNTL_PID.EXH_PRIO.AND", "CONT_MESS_XT.RMT_SPEED_ACT.OR",
                              "CONT_MESS_XT.RMT_CASC_ACT.OR", "IFACE_OUT_EXT.RMT_EXT_ACTIVE.B_NAME",
                              "IFACE_OUT_INL.RMT_INL_ACTIVE.B_NAME", "IFACE_OUT_EXH.RMT_EXH_ACTIVE.B_NAME",
                              "IFACE_OUT_CASC.ENABLED.B_NAME", "RATIO_LIM.NOT_MAP_LIMITD.NOT"})
            h.hold(n, 0);
        // The passes run after the last hold, so a test starts from a state in which the message
        // blocks have already acted on the all-off conditions.
        settle();
    }
    // Enough passes of the message group for a held fast value to be seen and acted on.
    void settle() { h.run_passes(R160, 3); }
    // The displayed text. Number 0 and entry 19 give the same text, and entry 6 has two texts, so
    // tests read selected() beside it.
    std::string message() const { return h.text("CONT_MESS.CNTRL_MESS.B_TO_STR"); }
    // The number of the winning entry, 1 to 35 as in control_entries(), or 0 when no entry's
    // condition is true.
    int selected() const { return h.integer("CONT_MESS.CNTRL_MESS.MSG_SEL"); }
};

// "Ready to Start" is both the default text and the text of entry 19, so the text alone cannot
// tell the two apart. The test checks the number as well: 0 with nothing true, 19 once the step
// condition is held on.
TEST(ControlMessage, NothingTrueShowsReadyToStartWithNumberZero) {
    Messages m;
    EXPECT_EQ(m.message(), "Ready to Start");
    EXPECT_EQ(m.selected(), 0);
    EXPECT_EQ(m.h.integer("CONT_MESS.CONT_PARA_INT.I_NAME"), 0);
    EXPECT_EQ(m.h.text("CONT_MESS.CONT_PARA.S_NAME"), "Ready to Start");

    m.h.hold("SPDC.A00_STEP.SFC_STEP", 1);
    m.settle();
    EXPECT_EQ(m.message(), "Ready to Start");
    EXPECT_EQ(m.selected(), 19);
    EXPECT_EQ(m.h.integer("CONT_MESS.CONT_PARA_INT.I_NAME"), 19);
    // The number also leaves as a float. Small whole numbers are exact in a float, so comparing
    // with 19.0f needs no tolerance.
    EXPECT_EQ(m.h.real("CONT_MESS.CNTRL_PARAMTR.OUT_1"), 19.0f);
}

// Entry k with every entry below it also true: entry k is shown, with its number.
TEST(ControlMessage, EachEntryWinsOverEveryLaterOne) {
    Messages m;
    const auto& entries = control_entries();
    // The index is unsigned, so the decrement sits in the condition: k runs from 34 down to 0 and
    // the loop ends without a negative value. Going backwards means no hold has to be released: at
    // k = 33, entries 34 and 35 are both true and 34 must win; at k = 0 all 35 are true and 1 must
    // win.
    for (size_t k = entries.size(); k-- > 0;) {
        SCOPED_TRACE(entries[k].condition);
        m.h.hold(entries[k].condition, 1);   // entries k+1 .. stay held on from before
        m.settle();
        EXPECT_EQ(m.selected(), static_cast<int>(k + 1));
        // Entry 29 shows whatever the ratio-limiter block shows, so its expected text is read from
        // that block after the passes. This checks that the text is passed on; the wording itself
        // is checked in the RatioLimiterMessage tests.
        const std::string want = entries[k].text != nullptr
                                     ? entries[k].text
                                     : m.h.text("CONT_MESS_XT.RATIO_LIM_CONTROL.B_TO_STR");
        EXPECT_EQ(m.message(), want);
        EXPECT_EQ(m.h.text("CONT_MESS.CONT_PARA.S_NAME"), want);
        EXPECT_EQ(m.h.real("CONT_MESS.CNTRL_PARAMTR.OUT_1"), static_cast<float>(k + 1));
    }
}

// The start and speed entries from the permissives they combine.
TEST(ControlMessage, StartAndSpeedEntriesFromTheirInputs) {
    // Every input named in the cases is listed here except HP_LSS_SEL_1, which is cleared on its
    // own line. An input added to a case but not to this list would stay on for the cases after
    // it.
    const char* inputs[] = {"START.MAN_START.B_NAME", "START.AUTO_START.AND", "IFACE_IN_START.SEMI_AUTO_START.B_NAME",
                            "START.NO_OTHER.NOR", "IFACE_OUT_START.STARTED_MSG.B_NAME", "CNFG_CHECK.IDLE_RTD.B_NAME",
                            "IDLE_RTD.IDL_OR_RTD.OR", "RMT_ENBL.ENBL_AUTO.AND", "CNFG_CHECK.AUTO_SEQX.AND",
                            "SPD_DYN.SW_DYN.B_SW"};
    struct Case {
        // Inputs held at 1 for this case, applied after all of them have been cleared.
        std::vector<const char*> on;
        int sel;
    } cases[] = {
        {{"START.MAN_START.B_NAME", "IFACE_OUT_START.STARTED_MSG.B_NAME"}, 20},
        {{"START.MAN_START.B_NAME"}, 0},
        {{"START.AUTO_START.AND", "IFACE_OUT_START.STARTED_MSG.B_NAME"}, 21},
        {{"IFACE_IN_START.SEMI_AUTO_START.B_NAME", "START.NO_OTHER.NOR", "IFACE_OUT_START.STARTED_MSG.B_NAME"}, 22},
        {{"IFACE_IN_START.SEMI_AUTO_START.B_NAME", "IFACE_OUT_START.STARTED_MSG.B_NAME"}, 0},
        {{"CNFG_CHECK.IDLE_RTD.B_NAME", "IDLE_RTD.IDL_OR_RTD.OR"}, 23},
        {{"RMT_ENBL.ENBL_AUTO.AND", "CNFG_CHECK.AUTO_SEQX.AND"}, 24},
        {{"IFACE_OUT_VLV.HP_LSS_SEL_1.B_NAME"}, 34},
        {{"IFACE_OUT_VLV.HP_LSS_SEL_1.B_NAME", "SPD_DYN.SW_DYN.B_SW"}, 35},
    };
    Messages m;
    // PRMT_25 belongs with the start permissives because it yields entry 34. HP_LSS_SEL_1 is an
    // input of PRMT_25 and also the condition of entry 35: alone it makes both true and 34 wins by
    // priority, while adding SW_DYN takes PRMT_25 away and leaves 35.
    for (const char* p : {"CONT_MESS.PRMT_13.AND", "CONT_MESS.PRMT_14.AND", "CONT_MESS.PRMT_15.AND",
                          "CONT_MESS.PRMT_16.AND", "CONT_MESS.PRMT_17.AND", "CONT_MESS.PRMT_25.AND"})
        m.h.unhold(p);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sel);
        for (const char* n : inputs) m.h.hold(n, 0);
        m.h.hold("IFACE_OUT_VLV.HP_LSS_SEL_1.B_NAME", 0);
        for (const char* n : c.on) m.h.hold(n, 1);
        m.settle();
        EXPECT_EQ(m.selected(), c.sel);
    }
}

// The actuator text of entry 6 comes from the 10 ms group: maximum-S protection holds when the
// rate-limited HP demand is at most 99.9 (exactly 99.9 included) off ratio.
TEST(ControlMessage, MaximumSProtectionAtExactly99_9) {
    Messages m;
    m.h.hold("IFACE_OUT_VLV.HP_LSS_HI_LIM_I.B_NAME", 1);
    m.h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 1);
    struct Case {
        float demand;
        // Expected "at most 99.9" result; it includes equality, so 99.9 gives 1 here and 1 in
        // equal, while 50 gives 1 here and 0 in equal.
        int compare;
        int equal;
        const char* text;
    } cases[] = {
        {99.9f, 1, 1, "Max S Protection"},
        {std::nextafter(99.9f, 200.0f), 0, 0, "Max Actuator"},
        {50.0f, 1, 0, "Max S Protection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.demand);
        m.h.hold("HP_DRIVER.MAX_HP_RATE_LIM.RATE_LIMIT", c.demand);
        m.settle();
        EXPECT_EQ(m.h.boolean("CONT_MESS.MAX_S_LIM_ON.A_COMPARE"), c.compare);
        EXPECT_EQ(m.h.boolean("CONT_MESS.MAX_S_LIM_ON.A_EQUAL"), c.equal);
        EXPECT_EQ(m.selected(), 6);
        EXPECT_EQ(m.message(), c.text);
    }
    // On ratio the protection text is not chosen, whatever the demand.
    m.h.hold("HP_DRIVER.MAX_HP_RATE_LIM.RATE_LIMIT", 10.0f);
    m.h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 0);
    m.settle();
    EXPECT_EQ(m.message(), "Max Actuator");
}

// "LP Limiter Ramping" (preparing the transfer onto the map of an extraction turbine) is
// withheld once speed control was lost on the map, until a reset condition clears the latch.
TEST(ControlMessage, LpLimiterRampingWithheldWhileTheInhibitIsLatched) {
    Messages m;
    // The constructor held this entry's condition off. It must be computed again here, because it
    // is where the inhibit latch takes effect.
    m.h.unhold("CONT_MESS.PREP_XFER_AND.AND");
    m.h.hold("IFACE_OUT_RATIO.EXTRACTION_ONLY.B_NAME", 1);
    m.h.hold("RATIO_ENBL.RATIO_LIM_ACTIVE.AND", 1);
    m.h.hold("RATIO_ENBL.P_ENABLED.OR", 1);
    m.h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 1);
    // This flag is one of the reset conditions tried below, so it starts at 0; at 1 it would keep
    // the latch from setting.
    m.h.hold("RATIO_XFER.RATIO_EN.B_ACTION", 0);
    m.h.hold("RATIO_ENBL.LOST_SPD_DLY.DELAY", 0);
    m.settle();
    EXPECT_EQ(m.h.boolean("CONT_MESS.PREP_XFER.OR"), 1);
    EXPECT_EQ(m.message(), "LP Limiter Ramping");
    EXPECT_EQ(m.selected(), 5);

    // Speed control lost for one 10 ms pass: the pulse latches the inhibit.
    m.h.hold("RATIO_ENBL.LOST_SPD_DLY.DELAY", 1);
    m.h.run_passes(R10, 1);
    m.h.hold("RATIO_ENBL.LOST_SPD_DLY.DELAY", 0);
    m.settle();
    EXPECT_EQ(m.h.boolean("CONT_MESS.INH_XFER_MSG.LATCH_R"), 1);
    EXPECT_EQ(m.h.boolean("CONT_MESS.PREP_XFER_AND.AND"), 0);
    EXPECT_EQ(m.selected(), 0);
    // Twenty passes are 3.2 s, about ten times the length of the pulse. The message staying away
    // therefore shows a stored inhibit and not one that follows the pulse.
    m.h.run_passes(R160, 20);   // long after the pulse
    EXPECT_EQ(m.selected(), 0);

    // Each reset condition clears the latch and the message returns.
    const char* resets[] = {"CONT_MESS.RST.IN_4", "RATIO_XFER.RATIO_EN.B_ACTION", "SHUTDOWNS.ANY_SD.B_NAME"};
    for (const char* r : resets) {
        SCOPED_TRACE(r);
        // A fresh rise is needed in each turn: the pulse comes from the change to 1, and the
        // earlier return to 0 makes that change possible.
        m.h.hold("RATIO_ENBL.LOST_SPD_DLY.DELAY", 1);
        m.h.run_passes(R10, 1);
        m.h.hold("RATIO_ENBL.LOST_SPD_DLY.DELAY", 0);
        m.settle();
        // An ASSERT, because if the latch had not set, the check that the reset clears it would
        // pass without proving anything.
        ASSERT_EQ(m.h.boolean("CONT_MESS.INH_XFER_MSG.LATCH_R"), 1);
        m.h.hold(r, 1);
        m.settle();
        EXPECT_EQ(m.h.boolean("CONT_MESS.INH_XFER_MSG.LATCH_R"), 0);
        // The message is checked after the reset is released. While ANY_SD is held, entry 1
        // "Shutdown" would win over entry 5. The pulse has run out by then, so releasing the reset
        // does not set the latch again.
        m.h.hold(r, 0);
        m.settle();
        EXPECT_EQ(m.message(), "LP Limiter Ramping");
    }
    // Ratio control no longer possible resets it too.
    m.h.hold("RATIO_ENBL.LOST_SPD_DLY.DELAY", 1);
    m.h.run_passes(R10, 1);
    m.h.hold("RATIO_ENBL.LOST_SPD_DLY.DELAY", 0);
    m.settle();
    ASSERT_EQ(m.h.boolean("CONT_MESS.INH_XFER_MSG.LATCH_R"), 1);
    m.h.hold("RATIO_ENBL.P_ENABLED.OR", 0);
    m.settle();
    EXPECT_EQ(m.h.boolean("CONT_MESS.INH_XFER_MSG.LATCH_R"), 0);

    // A reset that holds wins over the pulse: the message is never withheld.
    m.h.hold("RATIO_ENBL.P_ENABLED.OR", 1);
    m.h.hold("CONT_MESS.RST.IN_4", 1);
    m.h.hold("RATIO_ENBL.LOST_SPD_DLY.DELAY", 1);
    // Eight passes cover 1.28 s, the whole of the 0.33 s pulse and a stretch after it. Checking
    // after every pass catches a latch that sets for a single pass, which a check at the end would
    // miss.
    for (int k = 0; k < 8; ++k) {
        m.h.run_passes(R160, 1);
        EXPECT_EQ(m.h.boolean("CONT_MESS.INH_XFER_MSG.LATCH_R"), 0);
        EXPECT_EQ(m.message(), "LP Limiter Ramping");
    }
}

// The lost-speed pulse lasts 0.32 s: 33 passes of the 10 ms group.
TEST(ControlMessage, LostOnMapPulseLasts33Passes) {
    Messages m;
    m.h.hold("RATIO_ENBL.LOST_SPD_DLY.DELAY", 1);
    int on = 0;
    // Sixty passes reach well beyond the expected end, so a pulse that ran on or started again
    // would raise the count above 33.
    for (int k = 0; k < 60; ++k) {
        m.h.run_passes(R10, 1);
        on += m.h.boolean("CONT_MESS.SPD_LOST_ON_MAP_OS.ONE_SHOT");
    }
    EXPECT_EQ(on, 33);
}

// ---- ratio-limiter messages and the combined code ----

struct RatioCase {
    const char* name;
    std::vector<const char*> on;   // held true
    // Held at IFACE_OUT_RATIO.MODE.I_NAME. It enters the combined code when the message number is
    // 6 or lower; the rows for 7, 8 and 14 show no effect from it.
    int ratio_mode;
    int sel;
    const char* text;
    // Message number and ratio mode packed into one value. Up to number 6 it is number + 4 x mode:
    // 3 in mode 2 gives 11, 6 in mode 1 gives 10, 0 in mode 3 gives 12. Above 6 it is number + 22
    // whatever the mode: 7 gives 29, 8 gives 30, 14 gives 36.
    float code;
};

// The rows sit on both sides of the change in the code's formula, with numbers 6 and 7 as the
// neighbours. The two speed/exhaust rows share number 4 and code 4 and differ in text alone, and
// the last row repeats the extraction/inlet conditions without NOT_MAP_LIMITD, which brings the
// number down to 0.
TEST(RatioLimiterMessage, SelectionAndCombinedCode) {
    const RatioCase cases[] = {
        {"speed only, mode 2", {"IN_CNTL_PID.SPD_PRIO.AND"}, 2, 8, "Speed Only", 30.0f},
        {"extraction/inlet, mode 2",
         {"CNTRL_DISP.INL_EXT.EQ", "IN_CNTL_PID.EXT_PID_CTRL.B_NAME", "IN_CNTL_PID.INL_PID_CTRL.B_NAME",
          "RATIO_LIM.NOT_MAP_LIMITD.NOT"},
         2, 3, "Extraction / Inlet", 11.0f},
        {"inlet/exhaust (code 6, not above the threshold), mode 1",
         {"CNTRL_DISP.INL_EXH.EQ", "IN_CNTL_PID.EXH_PID_CTRL.B_NAME", "IN_CNTL_PID.INL_PID_CTRL.B_NAME",
          "RATIO_LIM.NOT_MAP_LIMITD.NOT"},
         1, 6, "Inlet / Exhaust", 10.0f},
        {"remote speed only (code 7)", {"CONT_MESS_XT.RMT_SPEED_ACT.OR"}, 3, 7, "Remote Speed Only", 29.0f},
        {"exhaust only (code 14)", {"IN_CNTL_PID.EXH_PRIO.AND"}, 0, 14, "Exhaust Only", 36.0f},
        {"nothing", {}, 3, 0, "No Ratio Limit Control", 12.0f},
        {"cascade speed/exhaust with remote exhaust",
         {"CNTRL_DISP.SPD_EXH.EQ", "IN_CNTL_PID.SPD_PID_CTRL.B_NAME", "IN_CNTL_PID.EXH_PID_CTRL.B_NAME",
          "RATIO_LIM.NOT_MAP_LIMITD.NOT", "IFACE_OUT_CASC.ENABLED.B_NAME", "IFACE_OUT_EXH.RMT_EXH_ACTIVE.B_NAME"},
         0, 4, "Cascade / Remote Exhaust\"", 4.0f},
        {"speed/exhaust plain with remote exhaust",
         {"CNTRL_DISP.SPD_EXH.EQ", "IN_CNTL_PID.SPD_PID_CTRL.B_NAME", "IN_CNTL_PID.EXH_PID_CTRL.B_NAME",
          "RATIO_LIM.NOT_MAP_LIMITD.NOT", "IFACE_OUT_EXH.RMT_EXH_ACTIVE.B_NAME"},
         0, 4, "Speed / Remote Exhaust", 4.0f},
        {"map-limited mode is no mode",
         {"CNTRL_DISP.INL_EXT.EQ", "IN_CNTL_PID.EXT_PID_CTRL.B_NAME", "IN_CNTL_PID.INL_PID_CTRL.B_NAME"}, 2, 0,
         "No Ratio Limit Control", 8.0f},
    };
    for (const RatioCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each row, so the conditions a row turns on need no clearing before the
        // next.
        Messages m;
        for (const char* n : c.on) m.h.hold(n, 1);
        m.h.hold("IFACE_OUT_RATIO.MODE.I_NAME", c.ratio_mode);
        m.settle();
        EXPECT_EQ(m.h.integer("CONT_MESS_XT.RATIO_LIM_CONTROL.MSG_SEL"), c.sel);
        EXPECT_EQ(m.h.text("CONT_MESS_XT.RATIO_LIM_CONTROL.B_TO_STR"), c.text);
        EXPECT_EQ(m.h.real("CONT_MESS_XT.RATLIM_VAL.OUT_1"), c.code);
    }
}

// Several limits can be true together, and the lowest matching number wins. MIN_LP with MAX_HP
// gives the pair message 2, MIN_LP with MIN_FLW gives 17, but MIN_LP with LP_LMTR_CTRL gives 1
// because the limiter comes before the map limits.
TEST(RatioLimiterMessage, MapLimits) {
    struct Case {
        std::vector<const char*> on;
        int sel;
        const char* text;
    } cases[] = {
        {{}, 0, "Not Limited"},
        {{"IFACE_OUT_RATIO.MIN_LP_LMT.B_NAME", "IFACE_OUT_RATIO.MAX_HP_LMT.B_NAME"}, 2, "Map Limit - Min LP & Max HP -"},
        {{"IFACE_OUT_RATIO.LP_LMTR_CTRL.B_NAME", "IFACE_OUT_RATIO.MIN_LP_LMT.B_NAME"}, 1, "LP Limiter -"},
        {{"IFACE_OUT_RATIO.MIN_FLW_LMT.B_NAME", "IFACE_OUT_RATIO.MIN_LP_LMT.B_NAME"}, 17,
         "Map Limit - Min Flow & Min LP -"},
        {{"IFACE_OUT_RATIO.MAX_P_LMT.B_NAME"}, 18, "Map Limit - Max P -"},
        {{"IFACE_OUT_RATIO.MIN_HP_LMT.B_NAME"}, 24, "Map Limit - Min HP -"},
        {{"IFACE_OUT_RATIO.MIN_FLW_LMT.B_NAME"}, 25, "Map Limit - Min Flow -"},
    };
    // The Messages constructor does not hold these, and one harness serves all cases, so the full
    // list is set to 0 before each case turns on its own.
    const char* limits[] = {"IFACE_OUT_RATIO.MAX_HP_LMT.B_NAME", "IFACE_OUT_RATIO.MIN_HP_LMT.B_NAME",
                            "IFACE_OUT_RATIO.MAX_LP_LMT.B_NAME", "IFACE_OUT_RATIO.MIN_LP_LMT.B_NAME",
                            "IFACE_OUT_RATIO.MAX_P_LMT.B_NAME",  "IFACE_OUT_RATIO.MIN_P_LMT.B_NAME",
                            "IFACE_OUT_RATIO.MAX_S_LMT.B_NAME",  "IFACE_OUT_RATIO.MIN_FLW_LMT.B_NAME",
                            "IFACE_OUT_RATIO.LP_LMTR_CTRL.B_NAME"};
    Messages m;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const char* n : limits) m.h.hold(n, 0);
        for (const char* n : c.on) m.h.hold(n, 1);
        m.settle();
        EXPECT_EQ(m.h.integer("CONT_MESS_XT.LIMIT_MESSAGE.MSG_SEL"), c.sel);
        EXPECT_EQ(m.h.text("CONT_MESS_XT.LIMIT_MESSAGE.B_TO_STR"), c.text);
        EXPECT_EQ(m.h.real("CONT_MESS_XT.MAP_LIMIT_MESSAGE.OUT_1"), static_cast<float>(c.sel));
    }
}

// ---- ratio-limiter status flags ----

// A harness in which speed control is lost as soon as the demand difference reaches the
// threshold (speed has priority, no manual, HP not at its map maximum, no optimiser test).
struct LostSpeed {
    LogicHarness h;
    LostSpeed() {
        // With this side of the difference at zero, the value later held at S_FDBK is the
        // difference itself, free of subtraction rounding. That is what makes the exact threshold
        // test possible.
        h.hold("SPD_CTRL.SPD_PID.PID_OPTI", 0.0f);
        h.hold("IFACE_IN_SPEED.S_FDBK.A_NAME", 0.0f);
        h.hold("IFACE_OUT_RATIO.SPD_PRIO.B_NAME", 1);
        h.hold("MAN_ENBL.DISABLED.NOT", 1);
        h.hold("RATIO_LIM.RATIO_LIM2.MAX_HP_LMT", 0);
        h.hold("RATIO_ENBL.NOT_OPTI_TEST.NOT", 1);
        // The auxiliary selector is held off because, while the auxiliary check is in use, a 1
        // here keeps lost speed control from being reported.
        h.hold("IFACE_OUT_VLV.ACT_LSS_SEL_2.B_NAME", 0);
        // Twenty passes, 0.2 s, with a zero difference let the delay settle at "not lost" before a
        // test begins to count passes.
        h.run_passes(R10, 20);
    }
    // Reads the delayed result, so it answers two passes later than the comparison would on the
    // way up and at once on the way down.
    int lost() const { return h.boolean("RATIO_ENBL.LOST_SPD_DLY.DELAY"); }
};

TEST(RatioFlags, LostSpeedControlAtTheThresholdOnTheThirdPass) {
    LostSpeed s;
    ASSERT_EQ(s.lost(), 0);
    s.h.hold("IFACE_IN_SPEED.S_FDBK.A_NAME", 0.001f);   // exactly the default threshold
    // The value after each pass is collected and the whole sequence compared, which fixes both the
    // pass on which the flag rises and that it then stays on.
    std::vector<int> seen;
    for (int k = 0; k < 4; ++k) {
        s.h.run_passes(R10, 1);
        seen.push_back(s.lost());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1}));
    // Drops out at once; just below the threshold it is never reported.
    s.h.hold("IFACE_IN_SPEED.S_FDBK.A_NAME", std::nextafter(0.001f, 0.0f));
    s.h.run_passes(R10, 1);
    EXPECT_EQ(s.lost(), 0);
    s.h.run_passes(R10, 10);
    EXPECT_EQ(s.lost(), 0);
    // The difference counts either way round.
    s.h.hold("IFACE_IN_SPEED.S_FDBK.A_NAME", -0.5f);
    // The drop-out has restarted the delay, so three full passes are needed again before the flag
    // returns.
    s.h.run_passes(R10, 3);
    EXPECT_EQ(s.lost(), 1);
}

// The four rows are the full truth table of the two inputs: lost speed control is suppressed in
// one combination, when the auxiliary holds the valve and the check has not been switched off.
TEST(RatioFlags, AuxiliaryCheck) {
    struct Case {
        int check_off;   // DIS_AUXCHK.IN_1
        int aux_holds;   // ACT_LSS_SEL_2
        int lost;
    } cases[] = {{0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.check_off) + "/" + std::to_string(c.aux_holds));
        // A new harness per row, so the delay starts from "not lost" and does not carry a result
        // over from the row before.
        LostSpeed s;
        s.h.set_bool("RATIO_ENBL.DIS_AUXCHK.IN_1", c.check_off != 0);
        s.h.hold("IFACE_OUT_VLV.ACT_LSS_SEL_2.B_NAME", c.aux_holds);
        // A difference of 1.0 is a thousand times the threshold and ten passes exceed the delay,
        // so the result depends on the two inputs of the row.
        s.h.hold("IFACE_IN_SPEED.S_FDBK.A_NAME", 1.0f);
        s.h.run_passes(R10, 10);
        EXPECT_EQ(s.lost(), c.lost);
    }
}

// Full decoupling: an extraction turbine whose extraction demand is not active enters it after
// the enable was held 0.5 s.
struct Decoupling {
    LogicHarness h;
    // No pass is run here, so the enable delay has not started when the constructor returns. Tests
    // can still change an input first, and must count their passes from zero.
    explicit Decoupling(int admission, int lp_not_min) {
        h.hold("IFACE_OUT_RATIO.ON_RATIO.B_NAME", 0);
        h.hold("IFACE_OUT_RATIO.ANY_ADM_TURB.B_NAME", admission);
        h.hold("IFACE_OUT_VLV.LP_LMT_NOT_MIN.NOT", lp_not_min);
        h.hold("IFACE_IN_EXT_DMD.EXT_NOT_ACTIVE.NOT", 1);
        h.hold("IFACE_IN_EXT_DMD.EXT_ACTIVE.B_NAME", 0);
        h.set_bool("IFACE_IN_EXT_DMD.USE_FULL_DECUP.IN", true);
        h.set_bool("IFACE_IN_EXT_DMD.ENA_FULL_DECUP.IN", true);
    }
    int full() const { return h.boolean("EXT_DMD_ACTIVE.ENTER_FULL.B_ACTION"); }
};

TEST(RatioFlags, FullDecouplingEnteredAfterTheEnableDelayAndLeftOnGoingOnRatio) {
    Decoupling d(0, 0);
    // One pass covers at most 160 ms of the 0.5 s delay. Six more bring the total to seven passes,
    // about 1.1 s, which is comfortably past it.
    d.h.run_passes(R160, 1);
    EXPECT_EQ(d.full(), 0);   // the enable has not been held 0.5 s yet
    d.h.run_passes(R160, 6);
    ASSERT_EQ(d.full(), 1);
    EXPECT_EQ(d.h.boolean("IFACE_OUT_EXT_DMD.F_DECUP_MODE.B_NAME"), 1);
    EXPECT_EQ(d.h.boolean("CONT_MESS.NOT_FULL.NOT"), 0);
    // Stored: it holds when the extraction demand becomes active and shows the message flag.
    d.h.hold("IFACE_IN_EXT_DMD.EXT_NOT_ACTIVE.NOT", 0);
    d.h.hold("IFACE_IN_EXT_DMD.EXT_ACTIVE.B_NAME", 1);
    d.h.run_passes(R160, 2);
    EXPECT_EQ(d.full(), 1);
    EXPECT_EQ(d.h.boolean("EXT_DMD_ACTIVE.FULL_DECUP_ON.AND"), 1);

    // Going on ratio leaves it in the first pass that sees the flag.
    d.h.hold("IFACE_OUT_RATIO.ON_RATIO.B_NAME", 1);
    d.h.run_passes(R160, 1);
    EXPECT_EQ(d.full(), 0);
    EXPECT_EQ(d.h.boolean("EXT_DMD_ACTIVE.FULL_DECUP_ON.AND"), 0);
    EXPECT_EQ(d.h.boolean("CONT_MESS.NOT_FULL.NOT"), 1);
}

// For an extraction turbine the LP limit does not matter: the first row enters although it is not
// at minimum. An admission turbine enters with the limit at minimum and is refused otherwise.
TEST(RatioFlags, FullDecouplingPermissives) {
    struct Case {
        const char* name;
        int admission, lp_not_min;
        bool use;
        int full;
    } cases[] = {
        {"extraction turbine", 0, 1, true, 1},
        {"admission turbine, LP limit at minimum", 1, 0, true, 1},
        {"admission turbine, LP limit not at minimum", 1, 1, true, 0},
        {"full decoupling not used", 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoupling d(c.admission, c.lp_not_min);
        // Overrides the true set by the constructor. It has to come before the first pass, because
        // a mode once entered is stored.
        d.h.set_bool("IFACE_IN_EXT_DMD.USE_FULL_DECUP.IN", c.use);
        d.h.run_passes(R160, 10);
        EXPECT_EQ(d.full(), c.full);
    }
}

// The saved entry command enters at once, but not past a held reset.
TEST(RatioFlags, SavedEntryCommand) {
    Decoupling d(0, 0);
    // With the enable off and the extraction demand no longer reported as inactive, the delayed
    // entry cannot happen, so the entry seen after a single pass comes from the command in IN_2.
    d.h.set_bool("IFACE_IN_EXT_DMD.ENA_FULL_DECUP.IN", false);
    d.h.hold("IFACE_IN_EXT_DMD.EXT_NOT_ACTIVE.NOT", 0);
    d.h.set_bool("EXT_DMD_ACTIVE.ENTER_FULL.IN_2", true);
    d.h.run_passes(R160, 1);
    EXPECT_EQ(d.full(), 1);
    // IN_2 is still true here. The mode must stay off over all three passes, so the reset has
    // priority over the command and not just over the stored state.
    d.h.hold("IFACE_OUT_RATIO.ON_RATIO.B_NAME", 1);
    d.h.run_passes(R160, 3);
    EXPECT_EQ(d.full(), 0);
}

TEST(RatioFlags, TransferAndModeChangePermissive) {
    LogicHarness h;
    struct Case {
        // Transferring needs the ramp not at its end and the ratio not yet on: the first row has
        // both, and each of the others removes one.
        int ramp_end, on_ratio_not, transferring;
    } cases[] = {{0, 1, 1}, {1, 1, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        h.hold("RATIO_XFER.RATIO_XFER.P_LIM_1", c.ramp_end);
        h.hold("RATIO_XFER.ON_RATIO.NOT", c.on_ratio_not);
        h.run_passes(R10, 2);
        EXPECT_EQ(h.boolean("RATIO_XFER.TRANSFERING.AND"), c.transferring);
        // The message sheet's flag is the exact inverse, so 1 - transferring turns 1 into 0 and 0
        // into 1.
        EXPECT_EQ(h.boolean("CONT_MESS.NOT_XFER.NOT"), 1 - c.transferring);
    }
    h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", 1);
    // By the expected results, 1 here goes with the permissive being given and 0 with it being
    // withdrawn. Read it by that behaviour when changing the logic, not by its name.
    h.hold("RATIO_LIM.RATIO_LIM2.MODE_XFER_INH", 1);
    h.hold("IFACE_OUT_RATIO.ALT_MODE_ENABLED.B_NAME", 1);
    h.run_passes(R160, 2);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("CNTRL_STOP.MODE_NSD_PERM.AND"), 1);
    h.hold("RATIO_LIM.RATIO_LIM2.MODE_XFER_INH", 0);
    // One 10 ms pass is enough to withdraw the permissive; it does not wait for the 160 ms group.
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("CNTRL_STOP.MODE_NSD_PERM.AND"), 0);
}

// MIN_LP and MAX_LP are held at different values, 1 and 0, so that LP_MAP_LIM shows which of the
// two the switch passes on. Equal values would hide a wrong choice.
TEST(RatioFlags, ValveLimitDisplay) {
    LogicHarness h;
    h.hold("IFACE_OUT_RATIO.MAX_HP_LMT.B_NAME", 1);
    h.hold("IFACE_OUT_MAN.ENABLED.B_NAME", 0);
    h.hold("IFACE_OUT_RATIO.ON_RATIO.B_NAME", 1);
    h.hold("IFACE_OUT_VLV.HP_LSS_SEL_2.B_NAME", 0);
    h.hold("IFACE_OUT_VLV.HP_LSS_SEL_1.B_NAME", 1);
    h.hold("IFACE_OUT_RATIO.MIN_LP_LMT.B_NAME", 1);
    h.hold("IFACE_OUT_RATIO.MAX_LP_LMT.B_NAME", 0);
    h.hold("IFACE_OUT_RATIO.ANY_ADM_TURB.B_NAME", 0);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("VLV_CNTRL.HP_LIM_CNTRL.B_NAME"), 1);
    EXPECT_EQ(h.boolean("VLV_CNTRL.HP_RAT_LIM_CNTRL.B_NAME"), 0);   // the map limit holds the HP valve
    EXPECT_EQ(h.boolean("VLV_CNTRL.LP_MAP_LIM.B_SW"), 1);
    h.hold("IFACE_OUT_MAN.ENABLED.B_NAME", 1);
    h.hold("IFACE_OUT_RATIO.ANY_ADM_TURB.B_NAME", 1);   // an admission turbine shows the LP maximum
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("VLV_CNTRL.HP_LIM_CNTRL.B_NAME"), 0);
    EXPECT_EQ(h.boolean("VLV_CNTRL.LP_MAP_LIM.B_SW"), 0);
    // Nothing else changes in this step, so the rise of HP_RAT_LIM_CNTRL from 0 to 1 is due to the
    // map maximum being released.
    h.hold("IFACE_OUT_RATIO.MAX_HP_LMT.B_NAME", 0);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("VLV_CNTRL.HP_RAT_LIM_CNTRL.B_NAME"), 1);
}

}  // namespace
