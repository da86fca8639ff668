// The interface output sheets, the speed and start status outputs and the interface-side
// control logic, run through the real application's sheets. Values other sheets produce are held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/appif/appdata_tables.h"
#include "tests/framework/harness/logic_harness.h"
#include "tests/maps/settings_check.h"

namespace {

// Group numbers as run_passes and the settings check take them. By their use here R10 is the 10 ms
// group and R160 the 160 ms one, so 400 passes of R160 are 64 s.
constexpr int R10 = 1, R80 = 4, R160 = 5;

// Reads a time variable through the harness's untyped address. The cast checks nothing, so the
// name must belong to a TimerValue. The result is a copy, which later passes do not change.
TimerValue timer(const LogicHarness& h, const std::string& name) {
    return *static_cast<const TimerValue*>(h.address(name));
}

// ---- settings ----

struct Setting {
    const char* name;
    char kind;   // 'E' saved boolean, 'T' tunable
    // The 'E' rows leave all three at 0; the numbers carry meaning for 'T' rows.
    double dflt, lo, hi;
    int group;
};

TEST(IfaceOutSettings, DeclaredAsTheTablesGive) {
    // Each row gives name, kind, default, low limit, high limit and group. The limits are the
    // table's, not the block's own: ENT_RATEOF may be stored down to 0.0099, yet its block holds
    // 0.01 once its clamp is armed, as RatesLoadedAtThePowerUpPulse shows.
    const Setting kSettings[] = {
        {"IFACE_OUT_EXH.SHOW_OPTI.B_NAME", 'E', 0, 0, 0, R80},
        {"IFACE_OUT_SPEED.TEST.CTRL", 'E', 0, 0, 0, R160},
        {"IFACE_OUT_SPEED.TEST.NO", 'T', 0, 0, 256, R160},
        {"SPDC.DLY_NOMOV.DLY_TIME", 'T', 30, 0, 60, R160},
        {"SPDC.LAG_SPEED.LAG_TAU", 'T', 5, 0, 10, R160},
        {"SPDC.ENT_RATEOF.TUNE", 'T', 5, 0.0099, 100, R160},
        {"SPDC.ENTRATEON.TUNE", 'T', 5, 0.0099, 100, R160},
        {"REMOTE.N_MCH_KW_RATE.TUNE", 'T', 15, 0.0099, 33333, R160},
        {"REMOTE.N_MCH_RATE.TUNE", 'T', 15, 0.0099, 1000, R160},
        {"IFACE_OUT_START.AT_IDL_DISP_MRGN.IN", 'T', 5, 0, 50, R160},
        {"EXT_DMD_ENBL.ACTIVE_HOLD.NEG_DTIME", 'T', 0.16, 0, 0.32, R10},
        {"EXT_ENBL.LOAD_RJCT.IN_2", 'E', 0, 0, 0, R10},
        {"IDLE_RATE.OR_PLS_RP.IN_3", 'E', 0, 0, 0, R80},
    };
    LogicHarness h;
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(s.name);
        // Anything but 'T' is checked as a saved boolean, so a new kind letter would need its own
        // handling here.
        expect_saved_setting(h, s.name, s.kind == 'T', s.dflt, s.lo, s.hi, s.group);
    }
}

// ---- copies ----

struct Copy {
    const char* source;
    const char* target;
    // The target is the logical inverse of the source. Used for boolean targets alone; the real
    // comparison below ignores it.
    bool negated;
};

// One or more copies per sheet and group; every pair is fed three values at once, so a target
// wired to a neighbour's source shows.
TEST(IfaceOutCopies, TargetsFollowTheirSources) {
    // A source may itself be an output, such as F_DECUP_MODE or EXT_INT.LT. Holding it cuts it off
    // from the logic that feeds it, so each row tests one link and not the chain before it.
    const Copy kCopies[] = {
        {"AUX_CTRL.AUX_USE_IT.A_SW", "IFACE_OUT_AUX.AUX_PID_LSS.A_NAME", false},
        {"AUX_CTRL.AUX_MINLIM.A_MAX", "IFACE_OUT_AUX.AUX_PID.A_NAME", false},
        {"RMT_AUX_EN.RMTAUX_CTL.AND", "IFACE_OUT_AUX.RMT_AUX_IN_CONTROL.B_NAME", false},
        {"AUX_RATE.N_MTCH_RMT.SAMP_TUNE", "IFACE_OUT_AUX.RMT_N_MATCH_RATE.A_NAME", false},
        {"AUX_ENBL.INHIBIT.B_SW", "IFACE_OUT_AUX.INHIBIT.B_NAME", false},
        {"CASC_CTRL.CASC_PID.PID_2", "IFACE_OUT_CASC.CASC_PID.A_NAME", false},
        {"CASC_SETPT.SETPT.RAMP", "IFACE_OUT_CASC.CASC_SP.A_NAME", false},
        {"RMT_CAS_EN.REM_SEL.AND", "IFACE_OUT_CASC.REM_CAS_SEL.B_NAME", false},
        {"CASC_RATE.ENTRD_RATE.SAMP_TUNE", "IFACE_OUT_CASC.ENTRD_RATE.A_NAME", false},
        {"EXH_ENBL.INHIBITED.LATCH1", "IFACE_OUT_EXH.INHIBITED.B_NAME", false},
        {"REMOTE_EXH.REMOTE.A_LIMITER", "IFACE_OUT_EXH.REMOTE_EXH_SP.A_NAME", false},
        {"EXH_RATE.N_MTCH_RMT.SAMP_TUNE", "IFACE_OUT_EXH.RMT_N_MATCH_RATE.A_NAME", false},
        {"EXT_RATE.ENTR_RATE.SAMP_TUNE", "IFACE_OUT_EXT.ENTRD_RATE.A_NAME", false},
        {"EXT_ENBL.NO_EXT.NOT", "IFACE_OUT_EXT.NOT_USED.B_NAME", false},
        {"EXT_DMD_RAMP.N_MTCH_RMT.SAMP_TUNE", "IFACE_OUT_EXT_DMD.RMT_N_MATCH_RATE.A_NAME", false},
        {"IFACE_OUT_EXT_DMD.F_DECUP_MODE.B_NAME", "IFACE_OUT_EXT_DMD.NOT_F_DECUP.NOT", true},
        {"BRKR_LOGIC.UTIL_OP_OS.ONE_SHOT", "IFACE_OUT_LOAD.TIE_OP_OS.B_NAME", false},
        {"FREQ.NOT_DROOP.NOT", "IFACE_OUT_LOAD.NOT_DROOP_CTRL.B_NAME", false},
        {"_ub193._C_FUNC.A_OUT_2", "IFACE_OUT_RATIO.P_FDBK.A_NAME", false},
        {"RATIO_LIM.RATIO_LIM2.MODE_XFER_INH", "IFACE_OUT_RATIO.MODE_XFER_INH.B_NAME", false},
        {"IFACE_OUT_RATIO.EXT_INT.LT", "IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME", false},
        {"HP_DRIVER.S_LSS.SEL_4", "IFACE_OUT_VLV.ACT_LSS_SEL_4.B_NAME", false},
        {"MAN_ENBL.DISABLED.NOT", "IFACE_OUT_MAN.DISABLED.B_NAME", false},
        {"DROOP.KW_PCT.MULTIPLY", "IFACE_OUT_SPEED.UNIT_KW_PCT.A_NAME", false},
        {"ENTR_LOAD_SP.LD_SP_LIM.A_MIN", "IFACE_OUT_SPEED.LOAD_SP.A_NAME", false},
        {"SPDC.JX_LOW.A_SW", "IFACE_OUT_SPEED.JX_SPD_LOW.A_NAME", false},
        {"OSPD.OR_DISABLE.OR", "IFACE_OUT_SPEED.OST_PERMISSIVE.B_NAME", true},
        {"START.STARTED.LATCH", "IFACE_OUT_START.STARTED_MSG.B_NAME", false},
        {"IFACE_IN_INL.INL_PV_FLT.B_NAME", "INL_ACTIVE.INL_N_FLD.NOT", true},
        {"IDLE_RATE.NOT_RBACK.NOT", "IDLE_RATE.NO_RBACK.B_NAME", false},
    };
    LogicHarness h;
    // Booleans see 1, 0, 1 and so must fall and rise again. The 7 tells a real that is passed
    // through from one reduced to 0 or 1, and it is exact in single precision.
    for (int value : {1, 0, 7}) {
        for (const Copy& c : kCopies) {
            // The variable's type picks the kind of hold: a boolean source gets a plain true or
            // false, so 7 reaches it as true.
            if (h.type(c.source) == 'B') h.hold(c.source, value != 0);
            else h.hold(c.source, value);
        }
        h.run_passes(R160, 2);
        for (const Copy& c : kCopies) {
            SCOPED_TRACE(c.target);
            const char t = h.type(c.target);
            // The inequality of two booleans works as an exclusive or: value 7 with negated set
            // gives true != true, so 0 is expected; value 0 with negated set gives 1.
            if (t == 'B') EXPECT_EQ(h.boolean(c.target), (value != 0) != c.negated ? 1 : 0);
            else EXPECT_EQ(h.real(c.target), static_cast<float>(value));
        }
    }
}

// The auxiliary fault shutdown needs the failed input and both inlet settings.
TEST(IfaceOutCopies, AuxiliaryFaultShutdownNeedsAllThree) {
    LogicHarness h;
    // Bit 0 of the mask is the failed input, bit 1 the shutdown setting and bit 2 the use of the
    // inlet. All eight combinations are tried and 7 alone, with the three set, may raise the
    // output.
    for (int mask = 0; mask < 8; ++mask) {
        SCOPED_TRACE(mask);
        h.hold("IFACE_IN_AUX.AUX_PV_FLT.B_NAME", mask & 1);
        h.hold("CNFG_INLET.AI_FLT_SD.B_NAME", (mask >> 1) & 1);
        h.hold("IFACE_IN_INL.USE_INL.B_NAME", (mask >> 2) & 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("IFACE_OUT_AUX.PV_FLT_SD.B_NAME"), mask == 7 ? 1 : 0);
    }
}

// ---- optimiser status ----

const char* const kPhases[] = {"ANLYZ_STEPS.OR", "DATA_STEPS.OR", "AT_SETPT.OR", "STEPS.OR"};
// The order is fixed by StatusCase::flag, which indexes this list: 5 is OPTI_AT_SETPT.
// StatusCase::phase indexes kPhases in the same way. The checking loops spell out the sizes 10 and
// 4, so a longer list needs them changed too.
const char* const kFlags[] = {"OPTI_RDY", "OPTI_SETTLING", "OPTI_STEPS_ALYZ", "OPTI_STEPS_THRESH", "OPTI_CALC_GAINS",
                              "OPTI_AT_SETPT", "OPTI_STEP_GAINS", "OPTI_FAULT_ABORT", "OPTI_STEADY", "OPTI_CMPLT"};

// The decode block and the published flags are named apart because they need not share a sheet:
// the speed controller's block sits in SPD_CTRL while its flags are in IFACE_OUT_SPEED.
struct Optimiser {
    const char* status;   // the PID's status word
    const char* leds;     // its decode block
    const char* sheet;    // where the phases and flags are published
};

// A status raises at most one flag and one phase, but several statuses may share them: 9, 10, 13
// and 14 all give flag 6, OPTI_STEP_GAINS, with phase 3, STEPS.OR.
struct StatusCase {
    int status;
    int flag;    // index into kFlags, -1 none
    int phase;   // index into kPhases, -1 none
};

TEST(IfaceOutOptimiser, StatusDecodedIntoOneFlag) {
    const Optimiser kOptimisers[] = {
        {"EXH_CTRL.EXH_PID.OPTI_STATUS", "IFACE_OUT_EXH.JX_STATUS_LEDS", "IFACE_OUT_EXH"},
        {"EXT_CTRL.EXT_PID.OPTI_STATUS", "IFACE_OUT_EXT.JX_STATUS_LEDS", "IFACE_OUT_EXT"},
        {"SPD_CTRL.SPD_PID.OPTI_STATUS", "SPD_CTRL.JX_STATUS_LEDS", "IFACE_OUT_SPEED"},
    };
    // 0, 17 and -1 lie outside the decoded range 1 to 16 and must leave everything off. Status 5
    // traces as output OUT_5, flag 3 OPTI_STEPS_THRESH and phase 1 DATA_STEPS.OR.
    const StatusCase kCases[] = {
        {0, -1, -1}, {17, -1, -1}, {-1, -1, -1}, {1, 0, -1}, {2, 1, -1},  {3, 2, 0},   {4, 2, 0},  {5, 3, 1},
        {6, 3, 1},   {7, 4, -1},   {8, 5, 2},    {9, 6, 3},  {10, 6, 3},  {11, 7, -1}, {12, 5, 2}, {13, 6, 3},
        {14, 6, 3},  {15, 8, -1},  {16, 9, -1},
    };
    LogicHarness h;
    for (const StatusCase& c : kCases) {
        for (const Optimiser& o : kOptimisers) h.hold(o.status, c.status);
        h.run_passes(R160, 2);
        for (const Optimiser& o : kOptimisers) {
            SCOPED_TRACE(std::string(o.sheet) + " status " + std::to_string(c.status));
            // The outputs count from 1, so OUT_k stands for status k itself. For a status outside
            // 1 to 16 no k matches and all sixteen must read 0.
            for (int k = 1; k <= 16; ++k)
                EXPECT_EQ(h.boolean(std::string(o.leds) + ".OUT_" + std::to_string(k)), k == c.status ? 1 : 0) << k;
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(h.boolean(std::string(o.sheet) + "." + kPhases[k]), k == c.phase ? 1 : 0) << kPhases[k];
            // Checking the whole list, not just the expected flag, also catches a flag left over
            // from the status of the previous row.
            for (int k = 0; k < 10; ++k)
                EXPECT_EQ(h.boolean(std::string(o.sheet) + "." + kFlags[k] + ".B_NAME"), k == c.flag ? 1 : 0)
                    << kFlags[k];
        }
    }
}

// The exhaust optimiser's usage flags (status 11 is the fault abort; the default threshold is 8).
TEST(IfaceOutOptimiser, ExhaustUsageFlags) {
    struct Case {
        // The flags are independent: status 11 is above the threshold, so on_gt is 1 although
        // not_flt is 0. Status 8 meets the threshold exactly, 7 stays below it and sets neither,
        // and 12 is above it without a fault.
        int status, not_flt, on_eq, on_gt;
    } kCases[] = {{11, 0, 0, 1}, {8, 1, 1, 0}, {7, 1, 0, 0}, {12, 1, 0, 1}};
    LogicHarness h;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.status);
        h.hold("EXH_CTRL.EXH_PID.OPTI_STATUS", c.status);
        h.run_passes(R80, 2);
        EXPECT_EQ(h.integer("_ub97.QPID_STATUS_IN_1.I_NAME"), c.status);
        EXPECT_EQ(h.boolean("_ub97.NOT_FLT.NOT"), c.not_flt);
        EXPECT_EQ(h.boolean("_ub97.OPTIDYN_ON.EQ"), c.on_eq);
        EXPECT_EQ(h.boolean("_ub97.OPTIDYN_ON.GT"), c.on_gt);
    }
}

TEST(IfaceOutOptimiser, AuxiliaryTexts) {
    struct Case {
        // These status numbers are not those of the decoded word above: here 8 reads as the abort,
        // while in the exhaust, extraction and speed decode the abort is 11.
        int alarm, fault, status;
        const char *alarm_text, *fault_text, *status_text;
        // Whether the fault number is above 0. It follows the number and not the text: fault 21
        // has no text of its own and reads "None", yet the flag is 1.
        int flt_gt;
    } kCases[] = {
        {0, 0, 0, "No Alarms", "None", "OFF", 0},
        {1, 1, 1, "Rate group not fast enough", "RESET_PID toggled", "Ready", 1},
        {6, 20, 10, "High process movement in Droop", "DRP_MV_LMT changed", "Complete - Using New QPID Gains", 1},
        {7, 21, 11, "No Alarms", "None", "OFF", 1},
        {3, 18, 8, "Process didn't reach ref on test step", "TYPE_VAR_1 changed", "Fault - Analysis Aborted", 1},
        {-1, -1, -1, "No Alarms", "None", "OFF", 0},
    };
    LogicHarness h;
    for (const Case& c : kCases) {
        // The fault number differs in every row, so it is enough to identify the failing one.
        SCOPED_TRACE(c.fault);
        h.hold("AUX_CTRL.AUX_PID.OPTI_ALARM", c.alarm);
        h.hold("AUX_CTRL.AUX_PID.OPTI_FAULT", c.fault);
        h.hold("AUX_CTRL.AUX_PID.OPTI_STATUS", c.status);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.text("IFACE_OUT_AUX.QPID_ALMS.I_TO_STR"), c.alarm_text);
        EXPECT_EQ(h.text("IFACE_OUT_AUX.QPID_FLTS.I_TO_STR"), c.fault_text);
        EXPECT_EQ(h.text("IFACE_OUT_AUX.QPID_STATUS.I_TO_STR"), c.status_text);
        EXPECT_EQ(h.boolean("IFACE_OUT_AUX.FLT_FLAG.GT"), c.flt_gt);
        // EQ and LT are worked out from the fault number, so exactly one of the three comparison
        // outputs is 1 in each row; -1 is the row that reaches LT.
        EXPECT_EQ(h.boolean("IFACE_OUT_AUX.FLT_FLAG.EQ"), c.fault == 0 ? 1 : 0);
        EXPECT_EQ(h.boolean("IFACE_OUT_AUX.FLT_FLAG.LT"), c.fault < 0 ? 1 : 0);
    }
}

TEST(IfaceOutAccel, OnlineDelayWins) {
    struct Case {
        int online, isoch;
        const char* text;
        // Needed beside the text because the text is ambiguous: with neither delay on, the
        // selector is 0 but the message is still "Offline Setpoint", the same as for selector 1.
        int sel;
    } kCases[] = {{1, 1, "Offline Setpoint", 1}, {0, 1, "Isochronous Setpoint", 2}, {1, 0, "Offline Setpoint", 1},
                  {0, 0, "Offline Setpoint", 0}};
    LogicHarness h;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sel);
        h.hold("ACCEL_SETPT.ONLINE_DELAY.DELAY", c.online);
        h.hold("ACCEL_SETPT.ISOCH_DELAY.DELAY", c.isoch);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.text("IFACE_OUT_ACCEL.ACCEL_SP_MESS.B_TO_STR"), c.text);
        EXPECT_EQ(h.integer("IFACE_OUT_ACCEL.ACCEL_SP_MESS.MSG_SEL"), c.sel);
    }
}

// ---- speed outputs ----

TEST(IfaceOutSpeed, AlarmWordUnpackedLeastSignificantFirst) {
    // The suffix is the bit's weight, so entry k shows bit k: ALM_1 is bit 0 and ALM_64 is bit 6.
    // Higher bits appear on the numbered outputs alone.
    const char* const kNamed[] = {"ALM_1", "ALM_2", "ALM_4", "ALM_8", "ALM_16", "ALM_32", "ALM_64"};
    // 65 is 64 + 1 and lights ALM_1 and ALM_64. 0x80000000 lights the 32nd output alone and -1
    // lights all 32. The last row turns the test off again and must return to the controller's
    // word.
    struct Case {
        int word;
        bool test;
        int test_no;
    } kCases[] = {{65, false, 0}, {static_cast<int>(0x80000000u), false, 0}, {-1, false, 0},
                  {12, true, 256},  {5, false, 0}};
    LogicHarness h;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.word);
        // In the test row the held word is 12, which would light ALM_4 and ALM_8. The test number
        // 256 must replace it and light the ninth output alone, so any mixing of the two shows.
        h.hold("SPD_CTRL.SPD_PID.OPTI_ALARM", c.test ? 12 : c.word);
        h.set_bool("IFACE_OUT_SPEED.TEST.CTRL", c.test);
        // 256 is the highest test number the settings table allows.
        h.set_int("IFACE_OUT_SPEED.TEST.NO", c.test_no);
        h.run_passes(R160, 2);
        // Unsigned, so that shifting a word with its top bit set brings in zeros and each bit can
        // be taken by itself.
        const uint32_t w = static_cast<uint32_t>(c.test ? c.test_no : c.word);
        EXPECT_EQ(h.integer("IFACE_OUT_SPEED.OPTI_ALM.I_NAME"), static_cast<int32_t>(w));
        for (int k = 1; k <= 32; ++k)
            EXPECT_EQ(h.boolean("IFACE_OUT_SPEED.OPTI_ALARMS.OUT_" + std::to_string(k) + "_1"), static_cast<int32_t>((w >> (k - 1)) & 1u))
                << k;
        for (int k = 0; k < 7; ++k) EXPECT_EQ(h.boolean(std::string("IFACE_OUT_SPEED.") + kNamed[k] + ".B_NAME"),
                      static_cast<int32_t>((w >> k) & 1u))
                << kNamed[k];
    }
}

// Not moving with DLY_TIME 30: 29 s left on the first pass, the delay rises on the 189th pass
// (the single-precision sum of 0.16 passes 30 there), and movement clears both at once.
TEST(IfaceOutSpeed, NoMovementTimeout) {
    LogicHarness h;
    // Movement comes first so that the delay starts from its reset state, whatever the harness's
    // start-up did.
    h.hold("SPDC.MV_REF.OR", 1);
    h.run_passes(R160, 3);
    h.hold("SPDC.MV_REF.OR", 0);
    while (h.boolean("SPDC.NO_MV.NOT") == 0) h.run_passes(R160, 1);
    // 30 s less one step of 0.16 s is 29.84, shown as whole seconds.
    EXPECT_EQ(h.integer("IFACE_OUT_SPEED.DIS_TIMEOUT.I_NAME"), 29);
    // The pass on which NO_MV rose already counts as the first.
    int pass = 1;
    int last = 29;
    // The limit of 400 passes is 64 s, over twice the delay. A delay that does not rise therefore
    // ends the loop and fails the count below.
    while (h.boolean("SPDC.DLY_NOMOV.DELAY") == 0 && pass < 400) {
        h.run_passes(R160, 1);
        ++pass;
        // The display may repeat a value, since a second lasts about six passes of 0.16 s, but it
        // must not climb while time runs out.
        EXPECT_LE(h.integer("IFACE_OUT_SPEED.DIS_TIMEOUT.I_NAME"), last);
        last = h.integer("IFACE_OUT_SPEED.DIS_TIMEOUT.I_NAME");
    }
    EXPECT_EQ(pass, 189);
    EXPECT_EQ(h.integer("IFACE_OUT_SPEED.DIS_TIMEOUT.I_NAME"), 0);
    h.hold("SPDC.MV_REF.OR", 1);
    while (h.boolean("SPDC.NO_MV.NOT") == 1) h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("SPDC.DLY_NOMOV.DELAY"), 0);
    // While moving the display reads 0, not the full time; the 29 returns once movement stops
    // again.
    EXPECT_EQ(h.integer("IFACE_OUT_SPEED.DIS_TIMEOUT.I_NAME"), 0);
    h.hold("SPDC.MV_REF.OR", 0);
    while (h.boolean("SPDC.NO_MV.NOT") == 0) h.run_passes(R160, 1);
    EXPECT_EQ(h.integer("IFACE_OUT_SPEED.DIS_TIMEOUT.I_NAME"), 29);   // restarted from the full time
}

struct RateCase {
    const char* tunable;
    float loaded;    // what the reload pulse leaves before the block's clamp is armed
    float held;      // then, once every group has run
    // The block's LIMITED output after the clamp is armed. It is 1 for ENTRATEON too, though 100
    // is its value both before and after.
    int limited;
};

// At the power-up pulse the rates load the slow rates within the table limits; the block then
// holds them within its own limits.
TEST(IfaceOutSpeed, RatesLoadedAtThePowerUpPulse) {
    // An offline rate of 0 is loaded as the table's 0.0099 and then held at 0.01. An online rate
    // of 500 is cut to 100. The zero load range sends the kW rate to the divider's cap, cut to
    // 33333 by the table and to 1000 by the block. The last, 500, lies inside both sets of limits.
    const RateCase kCases[] = {
        {"SPDC.ENT_RATEOF", 0.0099f, 0.01f, 1},
        {"SPDC.ENTRATEON", 100.0f, 100.0f, 1},
        {"REMOTE.N_MCH_KW_RATE", 33333.0f, 1000.0f, 1},
        {"REMOTE.N_MCH_RATE", 500.0f, 500.0f, 0},
    };
    LogicHarness h;
    // Both hold inputs must be off for the pulse to load anything; HeldChangesKeepTheStoredRates
    // covers the opposite case.
    h.hold("IFACE_IN_SPEED.HOLD_CHANGES.B_NAME", 0);
    h.hold("IFACE_IN_SPEED.HOLD_CHANGES_RMT.B_NAME", 0);
    h.hold("SPDC.SL_OFFLINE.A_NAME", 0.0);
    h.hold("SPDC.SL_ONLINE.A_NAME", 500.0);
    h.hold("IFACE_IN_SPEED.MAX_LOAD.A_NAME", 10.0);
    h.hold("RMT_SETPT.RPM_RANGE.MULTIPLY", 0.0);
    // Held low over these passes so that the later 1 is a fresh pulse with all its inputs already
    // settled.
    h.hold("RESET.PWR_UP_RST.ONE_SHOT", 0);
    h.hold("SPD_DYN.SW_DYN.B_SW", 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("REMOTE.RMT_KW_SL_RTE_KW.DIVIDE"), 1.0e34f);   // a zero range divides to the cap
    // The block's clamp is armed only from the second 160 ms pass after a restart of the groups.
    AllRgExecuted = 0;
    AllRgExecutedwMMM = 0;
    h.hold("RESET.PWR_UP_RST.ONE_SHOT", 1);
    h.run_passes(R160, 2);
    for (const RateCase& c : kCases) {
        SCOPED_TRACE(c.tunable);
        EXPECT_EQ(h.real(std::string(c.tunable) + ".SAMP_TUNE"), c.loaded);
        EXPECT_EQ(h.boolean(std::string(c.tunable) + ".LIMITED"), 0);
    }
    // Fatal on purpose: the held values are meaningless unless the clamp is armed. The flag is up
    // by now, but the rates just read were not yet limited; the next pass applies the limits.
    ASSERT_EQ(AllRgExecutedwMMM, 1);
    h.run_passes(R160, 1);
    for (const RateCase& c : kCases) {
        SCOPED_TRACE(c.tunable);
        EXPECT_EQ(h.real(std::string(c.tunable) + ".SAMP_TUNE"), c.held);
        EXPECT_EQ(h.boolean(std::string(c.tunable) + ".LIMITED"), c.limited);
    }
    EXPECT_EQ(h.real("IFACE_OUT_SPEED.RMT_KW_N_MATCH_RATE.A_NAME"), 1000.0f);
    EXPECT_EQ(h.real("IFACE_OUT_SPEED.RMT_SPD_N_MATCH_RATE.A_NAME"), 500.0f);
    // Offline dynamics show the offline rate, online dynamics the online one.
    EXPECT_EQ(h.real("IFACE_OUT_SPEED.ENTRD_RATE.A_NAME"), 0.01f);
    // Only the selector changes, so the displayed rate must jump from the offline 0.01 to the
    // online 100.
    h.hold("SPD_DYN.SW_DYN.B_SW", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real("IFACE_OUT_SPEED.ENTRD_RATE.A_NAME"), 100.0f);
}

// With the hold inputs set, a power-up pulse leaves the operator's rates alone.
TEST(IfaceOutSpeed, HeldChangesKeepTheStoredRates) {
    LogicHarness h;
    h.hold("IFACE_IN_SPEED.HOLD_CHANGES.B_NAME", 1);
    h.hold("IFACE_IN_SPEED.HOLD_CHANGES_RMT.B_NAME", 1);
    h.hold("SPDC.SL_OFFLINE.A_NAME", 50.0);
    h.hold("SPDC.SL_ONLINE.A_NAME", 60.0);
    h.hold("RESET.PWR_UP_RST.ONE_SHOT", 0);
    const char* const kRates[] = {"SPDC.ENT_RATEOF", "SPDC.ENTRATEON", "REMOTE.N_MCH_KW_RATE", "REMOTE.N_MCH_RATE"};
    // 7 lies within the table limits of all four rates, so nothing clamps it. It also differs from
    // the defaults 5 and 15 and from the slow rates 50 and 60, so an unwanted load cannot go
    // unnoticed.
    for (const char* r : kRates) h.set_real(std::string(r) + ".TUNE", 7.0f);
    h.run_passes(R160, 2);
    h.hold("RESET.PWR_UP_RST.ONE_SHOT", 1);
    h.run_passes(R160, 2);
    for (const char* r : kRates) EXPECT_EQ(h.real(std::string(r) + ".SAMP_TUNE"), 7.0f) << r;
}

// Idle completion: the lesser of reference and lagged speed (+30 rpm) below the idle level while
// the idle timer runs; without idle 1 the minimum-governor level replaces the idle-1 speed.
TEST(IfaceOutSpeed, IdleCompletion) {
    LogicHarness h;
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 970.0);     // lagged value settles at 1000
    // Far above the speed, so the lesser of the two is the lagged speed.
    h.hold("IFACE_OUT_SPEED.SPD_REF.A_NAME", 5000.0);
    h.hold("IFACE_IN_SPEED.IDLE_1.A_NAME", 1200.0);
    h.hold("IFACE_IN_SPEED.IDLE_2.A_NAME", 900.0);
    h.hold("IFACE_IN_SPEED.IDLE_3.A_NAME", 1100.0);
    h.hold("MPU_OVRD.MIN_LVL_1.ADD", 800.0);
    h.hold("SPDC.NO_IDLE.AND", 0);
    // All three idle timers run at first, which leaves the comparison with each level to decide
    // the results.
    h.hold("SPDC.A02_TMR.B_ACTION", 1);
    h.hold("SPDC.A04_TMR.B_ACTION", 1);
    h.hold("SPDC.A06_TMR.B_ACTION", 1);
    // 64 s is almost 13 lag times. Even a start 1000 rpm away would leave an error of about 0.003,
    // inside the 0.01 allowed below.
    h.run_passes(R160, 400);   // 64 s: the 5 s lag has settled
    EXPECT_NEAR(h.real("SPDC.LAG_SPEED.LAG_2"), 1000.0f, 0.01f);
    // With idle 1 in use the first level is its own 1200; the settled 1000 is below it.
    EXPECT_EQ(h.real("SPDC.NO_LOW_IDL.A_SW"), 1200.0f);
    EXPECT_EQ(h.boolean("IFACE_OUT_SPEED.IDLE_1_CMPL.B_NAME"), 1);   // below idle 1
    EXPECT_EQ(h.boolean("IFACE_OUT_SPEED.IDLE_2_CMPL.B_NAME"), 0);   // above idle 2
    EXPECT_EQ(h.boolean("IFACE_OUT_SPEED.IDLE_3_CMPL.B_NAME"), 1);
    h.hold("SPDC.NO_IDLE.AND", 1);
    // The idle-3 level stays at 1100, still above 1000, so only the stopped timer can clear that
    // completion.
    h.hold("SPDC.A06_TMR.B_ACTION", 0);
    h.run_passes(R160, 2);
    // Now 1000 is compared with 800 and is no longer below the level, which clears the idle-1
    // completion although its timer still runs.
    EXPECT_EQ(h.real("SPDC.NO_LOW_IDL.A_SW"), 800.0f);
    EXPECT_EQ(h.boolean("IFACE_OUT_SPEED.IDLE_1_CMPL.B_NAME"), 0);
    EXPECT_EQ(h.boolean("IFACE_OUT_SPEED.IDLE_3_CMPL.B_NAME"), 0);   // the idle-3 timer stopped
}

struct TimeCase {
    float seconds;
    // Both parts carry the sign: -10.5 is cut towards zero to -10 s and -500000 us.
    int32_t s, us;
    // Single precision because the calendar block's fields are read as reals.
    float year, month, day, hour, min, sec, usec;
};

// Seconds to a time (truncated, the milliseconds' remainder as microseconds) and to calendar
// fields from 1970; a negative remainder shows as 1970-01-01 00:00:00.
TEST(IfaceOutStart, ColdStartTimeAndCalendar) {
    // 3725.5 is 3600 + 120 + 5.5, hence 01:02:05 and 500000 us. 90061 is a day of 86400 plus 3661,
    // hence 2 January 01:01:01. The fractions are exact in binary, so the microseconds can be
    // compared for equality.
    const TimeCase kCases[] = {
        {3725.5f, 3725, 500000, 1970, 1, 1, 1, 2, 5, 500000},
        {3661.25f, 3661, 250000, 1970, 1, 1, 1, 1, 1, 250000},
        {90061.0f, 90061, 0, 1970, 1, 2, 1, 1, 1, 0},
        {0.0f, 0, 0, 1970, 1, 1, 0, 0, 0, 0},
        {-10.5f, -10, -500000, 1970, 1, 1, 0, 0, 0, 0},
    };
    LogicHarness h;
    for (const TimeCase& c : kCases) {
        SCOPED_TRACE(c.seconds);
        h.hold("IFACE_OUT_START.COLD_TIME_REMAINING.A_NAME", c.seconds);
        h.run_passes(R160, 1);
        const TimerValue t = timer(h, "IFACE_OUT_START.RST_COLD.A_TO_T");
        EXPECT_EQ(t.seconds, c.s);
        EXPECT_EQ(t.microseconds, c.us);
        // The displayed time is a further copy of the converted one and must follow in the same
        // pass.
        EXPECT_EQ(timer(h, "IFACE_OUT_START.RST_COLD_DISP.T_NAME").seconds, c.s);
        const char* const kField[] = {"YEAR", "MONTH", "DAY", "HOUR", "MIN", "SEC", "MICROSEC"};
        const float want[] = {c.year, c.month, c.day, c.hour, c.min, c.sec, c.usec};
        for (int k = 0; k < 7; ++k) EXPECT_EQ(h.real(std::string("IFACE_OUT_START.COLD_DAY.") + kField[k]), want[k]) << kField[k];
    }
}

TEST(IfaceOutStart, IdleHoldTimesAndUnitRunning) {
    LogicHarness h;
    // 61.75 s stays 61 seconds and 750000 us; the conversion does not split off minutes.
    h.hold("IFACE_OUT_SPEED.A04_TMR.A_NAME", 61.75);
    h.hold("START.RUN_CMD.LATCH_R", 1);
    h.hold("SPDC.MIN_SPEED_REACHED.LATCH_R", 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(timer(h, "IFACE_OUT_SPEED.IDLE2_TIME_TMR.A_TO_T").seconds, 61);
    EXPECT_EQ(timer(h, "IFACE_OUT_SPEED.IDLE2_TIME_TMR.A_TO_T").microseconds, 750000);
    // The run command alone is not enough: the unit shows as started only once minimum speed has
    // been reached as well.
    EXPECT_EQ(h.boolean("IFACE_OUT_START.STARTED.B_NAME"), 0);
    h.hold("SPDC.MIN_SPEED_REACHED.LATCH_R", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("IFACE_OUT_START.UNIT_RUN.AND"), 1);
    EXPECT_EQ(h.boolean("IFACE_OUT_START.STARTED.B_NAME"), 1);
}

// ---- interface-side control logic ----

// Passes of the 10 ms group for which `name` stays 1 after it rose, up to `limit`.
int high_passes(LogicHarness& h, const std::string& name, int limit) {
    // The pass on which the signal was found high is counted too, so a signal that falls on the
    // very next pass gives 1. A signal already low gives 0, and a result equal to the limit means
    // it had not fallen by then.
    int n = 0;
    while (h.boolean(name) == 1 && n < limit) {
        ++n;
        h.run_passes(R10, 1);
    }
    return n;
}

TEST(IfaceOutLogic, ExtractionEnablePulses) {
    LogicHarness h;
    // The start-up passes may have begun a pulse: let it end with the mode held off.
    h.hold("RATIO_MODE.EXT_CTRL_MODE.B_MUX_N_1", 0);
    h.hold("EXT_ENBL.BI_OFF_DELAY.DELAY", 0);
    // 60 passes outlast the 33-pass pulse, so the next rise of the mode starts a new one.
    h.run_passes(R10, 60);
    h.hold("RATIO_MODE.EXT_CTRL_MODE.B_MUX_N_1", 1);
    h.run_passes(R10, 1);
    ASSERT_EQ(h.boolean("IFACE_OUT_RATIO.EXT_CTRL_EN.B_NAME"), 1);
    // The demand delay rises on the 17th pass of the pulse, which lasts 33 passes.
    int pass = 1;
    while (h.boolean("EXT_ENBL.EXT_CTRL_DMD_DLY.DELAY") == 0 && pass < 50) {
        h.run_passes(R10, 1);
        ++pass;
    }
    EXPECT_EQ(pass, 17);
    EXPECT_EQ(h.boolean("EXT_ENBL.EXT_CTRL_EN_OS.ONE_SHOT"), 1);
    // The call is made on the 17th pass, which counts again: passes 17 to 33 are 17 passes, that
    // is 33 less the 16 before.
    EXPECT_EQ(high_passes(h, "IFACE_OUT_RATIO.EXT_CTRL_EN.B_NAME", 100), 33 - 16);
    // Held input: one pulse only.
    h.run_passes(R10, 50);
    EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.EXT_CTRL_EN.B_NAME"), 0);
    EXPECT_EQ(h.boolean("EXT_ENBL.EXT_CTRL_EN_OS.ONE_SHOT"), 0);

    // Again, with the contact-off delay cutting the second pulse.
    h.hold("RATIO_MODE.EXT_CTRL_MODE.B_MUX_N_1", 0);
    // The mode must drop before the one-shot can fire again, and 40 passes are longer than a whole
    // pulse.
    h.run_passes(R10, 40);
    h.hold("RATIO_MODE.EXT_CTRL_MODE.B_MUX_N_1", 1);
    while (h.boolean("EXT_ENBL.EXT_CTRL_EN_OS.ONE_SHOT") == 0) h.run_passes(R10, 1);
    // Set on the first pass of the new pulse, so the count below measures how long the cut takes.
    h.hold("EXT_ENBL.BI_OFF_DELAY.DELAY", 1);
    // A 160 ms frame holds 16 passes of 10 ms, so the cut must come in fewer than 17, well short
    // of the uncut 33.
    EXPECT_LT(high_passes(h, "EXT_ENBL.EXT_CTRL_EN_OS.ONE_SHOT", 100), 17);   // the next 160 ms frame
}

TEST(IfaceOutLogic, ExtractionDemandActiveDropOut) {
    LogicHarness h;
    h.hold("IFACE_IN_EXT_DMD.EXT_ACTIVE.B_NAME", 1);
    h.hold("IFACE_IN_EXT_DMD.EXT_ADM_PV_FLT.B_NAME", 1);
    h.run_passes(R10, 4);
    EXPECT_EQ(h.boolean("EXT_DMD_ENBL.ACTIVE_HOLD.DELAY"), 1);
    // The fault passes through here while the demand is active.
    EXPECT_EQ(h.boolean("EXT_DMD_ENBL.PV_FLT.AND"), 1);
    h.hold("IFACE_IN_EXT_DMD.EXT_ACTIVE.B_NAME", 0);
    // This pass lets the delay see the drop; the count then starts with the output still high.
    h.run_passes(R10, 1);
    // 0.16 s of drop-out delay: held through the 16 passes whose additions of 0.01 reach it.
    EXPECT_EQ(high_passes(h, "EXT_DMD_ENBL.ACTIVE_HOLD.DELAY", 100), 16);
}

TEST(IfaceOutLogic, ExtractionFeedbackInverted) {
    LogicHarness h;
    h.hold("IFACE_IN_EXT.FEEDBACK.A_NAME", 30.0);
    for (int inv : {0, 1}) {
        h.hold("EXT_CTRL.INRT_FDBK.OR", inv);
        h.run_passes(R160, 2);
        // Inversion is taken from 100 %, so 30 becomes 70.
        EXPECT_EQ(h.real("EXT_CTRL.RMP_FBCK.A_SW"), inv ? 70.0f : 30.0f);
    }
}

struct RampCase {
    // Disabling gives position 1 only together with man_ctrl; without it, tracking takes over.
    int disabled, man_ctrl, track_or, lower, raise, go_to;
    // 1 is soft disable, 2 track, 3 lower, 4 raise, 5 go-to and 0 none.
    int pos;
    float target;
};

// The first true of soft disable, track, lower, raise, go-to; with TRACK_OR the ramp jumps.
TEST(IfaceOutLogic, HpManualRampPositions) {
    // The order of the rows matters: the last one expects 55 because the go-to row before it left
    // the ramp there. The first row also has raise set, to show that tracking goes before it.
    const RampCase kCases[] = {
        {1, 0, 1, 0, 1, 0, 2, 42.0f},   // disabled, not in control, tracking: the LSS output at once
        {0, 0, 1, 1, 1, 0, 3, 0.0f},    // raise and lower together: lower
        {0, 0, 1, 0, 1, 1, 4, 100.0f},
        {0, 0, 1, 0, 0, 1, 5, 55.0f},
        {0, 0, 1, 0, 0, 0, 0, 55.0f},   // nothing selected: holds
    };
    LogicHarness h;
    h.hold("IFACE_OUT_VLV.HP_LSS_OUT.A_NAME", 42.0);
    h.hold("HP_MAN_RAMP.ENTR_SETPT_A_SW.A_SW", 55.0);
    for (const RampCase& c : kCases) {
        SCOPED_TRACE(c.pos);
        h.hold("MAN_ENBL.DISABLED.NOT", c.disabled);
        h.hold("IFACE_IN_HP_MAN.MAN_CTRL.B_NAME", c.man_ctrl);
        // On in every row, so the ramp reaches its target within the two passes below instead of
        // moving at a rate.
        h.hold("HP_MAN_RAMP.TRACK_OR.OR", c.track_or);
        h.hold("HP_MAN_RAMP.LOWER.B_ACTION", c.lower);
        h.hold("HP_MAN_RAMP.RAISE.B_ACTION", c.raise);
        h.hold("HP_MAN_RAMP.GOTO_CMD.B_ACTION", c.go_to);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.integer("HP_MAN_RAMP.MAN_DMD.POS_SEL"), c.pos);
        EXPECT_EQ(h.real("HP_MAN_RAMP.MAN_DMD.RAMP"), c.target);
        // Position 0 has no target to reach and so no limit output to check.
        if (c.pos != 0) {
            EXPECT_EQ(h.boolean("HP_MAN_RAMP.MAN_DMD.P_LIM_" + std::to_string(c.pos)), 1);
        }
    }
}

// Disabled while in control: ramps to 101 at the soft-disable rate, P_LIM_1 on arrival.
TEST(IfaceOutLogic, HpManualSoftDisableRampsTo101) {
    LogicHarness h;
    h.hold("HP_MAN_RAMP.TRACK_OR.OR", 1);   // ignored at position 1
    h.hold("HP_MAN_RAMP.SOFT_DIS_RATE.MULTIPLY", 1000.0);   // 10 % per 10 ms pass
    h.hold("MAN_ENBL.DISABLED.NOT", 0);
    h.run_passes(R160, 2);
    // The pass count below holds only for a ramp that starts at 0, so any other start ends the
    // test.
    ASSERT_EQ(h.real("HP_MAN_RAMP.MAN_DMD.RAMP"), 0.0f);
    h.hold("MAN_ENBL.DISABLED.NOT", 1);
    h.hold("IFACE_IN_HP_MAN.MAN_CTRL.B_NAME", 1);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("HP_MAN_RAMP.SOFT_DIS.B_NAME"), 1);
    // The pass above has already moved the ramp to 10.
    int n = 1;
    while (h.boolean("HP_MAN_RAMP.MAN_DMD.P_LIM_1") == 0 && n < 100) {
        EXPECT_EQ(h.boolean("HP_MAN_RAMP.MAN_DMD.MOVING_UP"), 1);
        h.run_passes(R10, 1);
        ++n;
    }
    // The eleventh step would reach 110 but stops at the target.
    EXPECT_EQ(n, 11);   // 10, 20 .. 100, then 101
    EXPECT_EQ(h.real("HP_MAN_RAMP.MAN_DMD.RAMP"), 101.0f);
    EXPECT_EQ(h.boolean("HP_MAN_RAMP.MAN_DMD.MOVING_UP"), 0);
}

struct LpCase {
    // adm_z and ext_z are the select flags that count when decoupled; the fields on the next line
    // decide when coupled.
    int adm_turbine, decoupled, adm_z, ext_z;
    // ne_min drives two blocks, one for each of the limiter outputs checked below.
    int min_lp, max_lp, ext_act, adm_act, ne_min;
    int lmtr_ctrl, lp_lim_ctrl, rl_cntrl;
};

TEST(IfaceOutLogic, LpLimiterSelection) {
    // For an extraction turbine min_lp, ext_act and ne_min together put the limiter in control;
    // dropping ne_min in the second row releases it. For an admission turbine max_lp with adm_act
    // does so. The last row sets the admission select on an extraction turbine, which must be
    // ignored: lp_lim_ctrl is 0 while lmtr_ctrl, not affected by decoupling, stays 1.
    const LpCase kCases[] = {
        // extraction turbine: the extraction flags
        {0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0},
        {0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1},
        {0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 1},
        // admission turbine: the admission flags
        {1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1},
        {1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0},
        // decoupled: the unit-delayed flag of the turbine type, ratio limiter out of control
        {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1},
        {0, 1, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1},
    };
    LogicHarness h;
    // Keeps the second AND of each pair off, so the results come from the first;
    // LpLimiterAtMinimumPressure tests the second.
    h.hold("RATIO_LIM.RATIO_LIM2.MIN_P_LMT", 0);
    for (const LpCase& c : kCases) {
        // Rows have no field that names them, so the pointer difference gives the row's index.
        SCOPED_TRACE(&c - kCases);
        h.hold("IFACE_IN_VLV.ADM_EA_TURB.B_NAME", c.adm_turbine);
        h.hold("IFACE_OUT_EXT_DMD.F_DECUP_MODE.B_NAME", c.decoupled);
        // The LP limiter's inputs of the low and high selects, seen one pass later.
        h.hold("LP_DRIVER.LP_LSS.SEL_2", c.adm_z);
        h.hold("LP_DRIVER.LP_HSS.SEL_2", c.ext_z);
        h.hold("RATIO_LIM.RATIO_LIM2.MIN_LP_LMT", c.min_lp);
        h.hold("RATIO_LIM.RATIO_LIM2.MAX_LP_LMT", c.max_lp);
        h.hold("RATIO_LIM.EXT_LP_LMTR_ACT.A_COMPARE", c.ext_act);
        h.hold("RATIO_LIM.ADM_LP_LMTR_ACT.A_COMPARE", c.adm_act);
        h.hold("RATIO_LIM.LMTR_NE_MIN.NOT", c.ne_min);
        h.hold("RATIO_LIM.LIM_NE_MIN.NOT", c.ne_min);
        // The second pass is needed by the decoupled rows, whose select flags arrive one pass
        // late.
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.LP_LMTR_CTRL.B_NAME"), c.lmtr_ctrl);
        EXPECT_EQ(h.boolean("LP_DRIVER.LP_LIM_CTRL.B_NAME"), c.lp_lim_ctrl);
        EXPECT_EQ(h.boolean("IFACE_OUT_VLV.LP_RL_CNTRL.B_NAME"), c.rl_cntrl);
    }
}

// The second AND of each pair: at the minimum P limit with the comparison equal.
TEST(IfaceOutLogic, LpLimiterAtMinimumPressure) {
    LogicHarness h;
    h.hold("IFACE_IN_VLV.ADM_EA_TURB.B_NAME", 0);
    h.hold("IFACE_OUT_EXT_DMD.F_DECUP_MODE.B_NAME", 0);
    h.hold("RATIO_LIM.RATIO_LIM2.MIN_LP_LMT", 1);
    h.hold("RATIO_LIM.EXT_LP_LMTR_ACT.A_COMPARE", 1);
    // Turns the first AND of the pair off, so the limiter can gain control only through the
    // second.
    h.hold("RATIO_LIM.LMTR_NE_MIN.NOT", 0);
    for (int eq_and_min : {0, 1}) {
        h.hold("RATIO_LIM.EXT_LP_LMTR_ACT.A_EQUAL", eq_and_min);
        h.hold("RATIO_LIM.RATIO_LIM2.MIN_P_LMT", eq_and_min);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("RATIO_LIM.EXT_LP_LMTR_CTRL1.AND"), eq_and_min);
        EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.LP_LMTR_CTRL.B_NAME"), eq_and_min);
    }
}

// Rated latch and the one-pass idle/rated pulses, also for a command already in force.
TEST(IfaceOutLogic, IdleRatedPulses) {
    LogicHarness h;
    h.hold("IFACE_IN_START.USE_IDLE_RATED.B_NAME", 1);
    h.hold("IDLE_RATE.PLS_ON.B_ACTION", 0);
    h.hold("IDLE_RATE.OR_DISABLE.OR", 0);
    h.hold("IDLE_RATE.BI_OFF.B_ACTION", 0);
    h.hold("IFACE_IN_START.IR_DIS.B_NAME", 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("IDLE_RATE.RATED.LATCH_R"), 0);
    EXPECT_EQ(h.boolean("IDLE_RATE.IDLE.AND"), 1);
    EXPECT_EQ(h.boolean("IDLE_RATE.IDLE_PLS.OR"), 0);   // the start-up pulse has passed

    h.hold("IDLE_RATE.PLS_ON.B_ACTION", 1);
    // From here the passes run one at a time: the pulses last a single 80 ms pass and a longer run
    // would miss them.
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("IDLE_RATE.RATED.LATCH_R"), 1);
    EXPECT_EQ(h.boolean("IDLE_RATE.RATED_PLS.OR"), 1);
    EXPECT_EQ(h.boolean("IDLE_RATE.IDLE.AND"), 0);
    // Releasing the command ends nothing but the pulse; the latch keeps the rated state, which the
    // repeat below relies on.
    h.hold("IDLE_RATE.PLS_ON.B_ACTION", 0);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("IDLE_RATE.RATED_PLS.OR"), 0);   // one pass
    h.hold("IDLE_RATE.PLS_ON.B_ACTION", 1);              // repeated while rated
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("IDLE_RATE.REPEAT_ON.AND"), 1);
    EXPECT_EQ(h.boolean("IDLE_RATE.RATED_PLS.OR"), 1);

    // Disable and the on pulse together: the latch is cleared; the idle pulse follows once.
    h.hold("IDLE_RATE.OR_DISABLE.OR", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("IDLE_RATE.RATED.LATCH_R"), 0);
    EXPECT_EQ(h.boolean("IDLE_RATE.IDLE_PLS.OR"), 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("IDLE_RATE.IDLE_PLS.OR"), 0);
    // The off command repeated while idle gives the idle pulse again.
    h.hold("IDLE_RATE.BI_OFF.B_ACTION", 1);
    // The disable from above is still held, so the latch is already clear and the pulse can come
    // only from the repeated command.
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("IDLE_RATE.REPEAT_OFF.AND"), 1);
    EXPECT_EQ(h.boolean("IDLE_RATE.IDLE_PLS.OR"), 1);
    // The off command stays on, so this shows that the pulse follows its rise and not its level.
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("IDLE_RATE.IDLE_PLS.OR"), 0);
}

TEST(IfaceOutLogic, IdleOrRatedMoveUnderWay) {
    struct Case {
        // Step a01 counts only while idle and a07 only while rated, so each appears once in the
        // other state expecting 0. Step a11 needs use_idle; without it the same step gives 0.
        int a01, a07, a11, rated, use_idle, expect;
    } kCases[] = {{0, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 1, 1}, {0, 1, 0, 1, 1, 1}, {0, 1, 0, 0, 1, 0},
                  {0, 0, 1, 0, 1, 1}, {0, 0, 1, 0, 0, 0}, {1, 0, 0, 1, 1, 0}};
    LogicHarness h;
    h.hold("IFACE_IN_START.USE_IDLE_RATED.B_NAME", 1);
    h.hold("IDLE_RATE.OR_DISABLE.OR", 0);
    for (const Case& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        h.hold("IDLE_RATE.PLS_ON.B_ACTION", c.rated);
        // The opposite of the on command, so each row sets or clears the rated latch outright and
        // does not depend on the row before.
        h.hold("IDLE_RATE.OR_DISABLE.OR", !c.rated);
        h.hold("SPDC.A01_STEP.SFC_STEP", c.a01);
        h.hold("SPDC.A07_STEP.SFC_STEP", c.a07);
        h.hold("SPDC.A11_STEP.SFC_STEP", c.a11);
        h.hold("IDLE_RTD.USE_IDLE.B_NAME", c.use_idle);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("IDLE_RTD.IDL_OR_RTD.OR"), c.expect);
    }
}

}  // namespace
