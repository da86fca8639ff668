// The local analog outputs' configuration sequence where two chunks share it (output 1 over
// chunks 215 and 216, output 12 over 221 and 222), against output 2, which runs it whole in one
// chunk; the forcing ramp's end-of-pass delays as the next pass reads them; the not-in-
// calibration flags of the output summary. Run through the real program's sheets.
#include <gtest/gtest.h>

#include <string>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R160 = 5;

const char* const kSplit[] = {"_ub50.", "_ub61."};   // AO_01, AO_12
const char* const kWhole = "_ub51.";                 // AO_02

struct Scenario {
    const char* what;
    int function;
    float ramp_ma;
    bool calmode, enable, disable;
};

void set_inputs(LogicHarness& h, const std::string& u, const Scenario& s) {
    h.set_int(u + "FUNCTION.TUNE", s.function);
    h.set_int(u + "FUNCT.IN", s.function);   // the source the sample pulse takes
    h.hold(u + "FORCE_SETPT.RAMP", s.ramp_ma);
    h.set_real(u + "CHAN_HI.IN", 21.0f);
    h.set_real(u + "CHAN_LO.IN", 3.5f);
    h.set_bool(u + "ENBL_RDBK_FLT.IN", false);
    h.set_real(u + "RANGE_LO.IN", -20.0f);
    h.set_real(u + "RANGE_HI.IN", 180.0f);
    h.set_real(u + "MIN_VAL.NO", 5.0f);
    h.set_real(u + "MAX_VAL.NO", 95.0f);
    h.set_bool(u + "FORCE_EN.IN", s.enable);
    h.set_bool(u + "FORCE_DIS.IN", s.disable);
    h.set_text(u + "ENG_UNITS.IN", "bar");
    h.set_text(u + "TAG.IN", "same tag");
}

TEST(AoConfigPieces, SequenceSplitOverTwoChunksEqualsTheWholeSequence) {
    const Scenario scenarios[] = {
        {"not used, outside calibration", 1, 4.0f, false, true, false},
        {"driver, forcing enabled", 7, 12.5f, true, true, false},
        {"driver, enable and disable", 9, 20.0f, true, true, true},
        {"signal output, forced mid-range", 20, 10.0f, true, true, false},
        {"spare 15", 15, 6.0f, true, false, false},
    };
    const char* const real_pins[] = {"CHAN_HI.A_NAME", "CHAN_LO.A_NAME", "MIN.SAMP_TUNE",  "MIN_VAL.A_SW",
                                     "MAX.SAMP_TUNE",  "MAX_VAL.A_SW",   "FORCED_VALUE.CALCULATE",
                                     "RANGE_HIGH.A_NAME", "RANGE_LOW.A_NAME"};
    const char* const bool_pins[] = {"CNFG_ENBL.B_NAME", "ENBL_RDBK_FLT.B_NAME", "ENBL_RDBK_FLT_OR.OR",
                                     "SAMPLE_PULSE.B_NAME", "FORCE_DIS.B_NAME", "FORCE_EN.B_NAME",
                                     "FORCE_FINH.B_NAME", "FRC_DIS.OR", "NOT_INH.NOT", "FRC_EN.AND",
                                     "FRC_ENBL.LATCH_R", "NO_DRIVER.NOT", "DRIVER_USED.AND"};
    const char* const text_pins[] = {"ENG_UNITS.S_NAME", "FDBK.I_TO_STR", "FUNCT_STRG.S_NAME", "TAG.S_NAME"};
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        LogicHarness h;
        // Window open, one sample pulse: the ranges take RANGE_LO / RANGE_HI once.
        h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
        h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 0);
        h.hold("CALMODE.NOTCALMODE.B_NAME", !s.calmode);
        for (const char* u : {kSplit[0], kSplit[1], kWhole}) set_inputs(h, u, s);
        h.run_passes(R160, 1);
        h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 1);
        h.run_passes(R160, 1);
        h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 0);
        h.run_passes(R160, 2);
        const std::string w = kWhole;
        // The whole sequence's own results, as the blocks' rules give them.
        const bool driver = s.function >= 2 && s.function <= 14;
        const float lo = driver ? 5.0f : -20.0f, hi = driver ? 95.0f : 180.0f;
        EXPECT_EQ(h.real(w + "MIN_VAL.A_SW"), lo);
        EXPECT_EQ(h.real(w + "MAX_VAL.A_SW"), hi);
        EXPECT_EQ(h.real(w + "FORCED_VALUE.CALCULATE"), lo + (s.ramp_ma - 4.0f) * 0.0625f * (hi - lo));
        EXPECT_EQ(h.boolean(w + "FRC_ENBL.LATCH_R"), s.calmode && s.enable && !s.disable);
        EXPECT_EQ(h.boolean(w + "NO_DRIVER.NOT"), !driver);
        for (const char* u : kSplit) {
            SCOPED_TRACE(u);
            for (const char* p : real_pins) EXPECT_EQ(h.real(u + std::string(p)), h.real(w + p)) << p;
            for (const char* p : bool_pins) EXPECT_EQ(h.boolean(u + std::string(p)), h.boolean(w + p)) << p;
            for (const char* p : text_pins) EXPECT_EQ(h.text(u + std::string(p)), h.text(w + p)) << p;
        }
    }
}

// Not forced, the ramp stands on the lower stop; a new stop resets nothing in the pass that
// sees it (the lowering action was reset by last pass's arrival), and the ramp stands on it one
// pass later. After every pass each delay holds that pass's flag.
TEST(AoConfigPieces, ForcingRampDelaysAreReadInTheNextPass) {
    for (const char* u : {"_ub50.", "_ub54.", "_ub139."}) {   // AO_01, AO_05, JV2_AIO.CNFG_AO_1
        SCOPED_TRACE(u);
        LogicHarness h;
        const std::string p = u;
        h.hold(p + "FORCE.FRC", 0);
        h.hold(p + "FRC_NOT.NOT", 1);
        h.run_passes(R160, 3);
        ASSERT_EQ(h.real(p + "FORCE_SETPT.RAMP"), 4.0f);
        ASSERT_EQ(h.boolean(p + "P_LIM_1_DLY.ZMINUS1_B"), 1);
        h.set_real(p + "CHAN_MIN_MA.IN", 6.0f);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.real(p + "FORCE_SETPT.RAMP"), 4.0f);
        EXPECT_EQ(h.boolean(p + "FRC_LWR.B_ACTION"), 0);
        EXPECT_EQ(h.boolean(p + "P_LIM_1_DLY.ZMINUS1_B"), 0);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.real(p + "FORCE_SETPT.RAMP"), 6.0f);
        EXPECT_EQ(h.boolean(p + "P_LIM_1_DLY.ZMINUS1_B"), 1);
        EXPECT_EQ(h.boolean(p + "GOTO_CMD_DLY.ZMINUS1_B"), 0);
    }
}

TEST(AoConfigPieces, NotInCalibrationFlagsFollowTheForcedOutputs) {
    LogicHarness h;
    h.hold("_ub52.FORCE.FRC", 1);   // AO_03 forced
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("CNFG_AO.NOT_INCAL2.NOT"), 1);
    EXPECT_EQ(h.boolean("CNFG_AO.NOT_INCAL3.NOT"), 0);
    EXPECT_EQ(h.boolean("CNFG_AO.NOT_INCAL4.NOT"), 1);
}

}  // namespace
