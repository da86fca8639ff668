// The load chart and the kW load limiter flags, run through the real application's sheets.
// Values other sheets produce are held.
#include <gtest/gtest.h>

#include <string>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R160 = 5;

const char* const kSteps[] = {"A00_STEP", "A00ASTEP", "A01_STEP", "A02_STEP", "A03_STEP"};

// The active step; "" when none or several are active.
std::string active(const LogicHarness& h) {
    std::string found;
    int n = 0;
    for (const char* s : kSteps)
        if (h.boolean(std::string("LOAD.") + s + ".SFC_STEP") == 1) {
            found = s;
            ++n;
        }
    return n == 1 ? found : "";
}

// A generator set on the speed chart's A08 step, breakers as given.
void generator_set(LogicHarness& h, int gen_brkr, int util_tie) {
    h.hold("CNFG_CHECK.GEN_SET.B_NAME", 1);
    h.hold("SYNC.GENSET.B_NAME", 1);
    h.hold("SPDC.A08_STEP.SFC_STEP", 1);
    h.hold("BI_MUX.GEN_BRKR_CONT.B_NAME", gen_brkr);
    h.hold("BI_MUX.UTL_BRKR_CONT.B_NAME", util_tie);
    h.hold("IFACE_IN_SPEED.UTIL_TIE.B_NAME", util_tie);
}

TEST(LoadChart, StartsOffLineAndStaysWithoutAGeneratorSet) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    EXPECT_EQ(active(h), "A00_STEP");
    h.hold("BI_MUX.GEN_BRKR_CONT.B_NAME", 1);
    h.hold("SPDC.A08_STEP.SFC_STEP", 1);
    h.hold("SYNC.GENSET.B_NAME", 1);
    h.run_passes(R160, 5);
    EXPECT_EQ(active(h), "A00_STEP");
    h.hold("SYNC_SEL.SYNC_CTRL.AND", 1);   // synchroniser control needs no generator-set flag
    h.run_passes(R160, 5);
    EXPECT_EQ(active(h), "A00ASTEP");
    EXPECT_GT(h.real("LOAD.A00ASTEP.ACTIVETIME"), 0.0f);
    EXPECT_EQ(h.real("LOAD.A00_STEP.ACTIVETIME"), 0.0f);
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 1);
    h.hold("SYNC_SEL.SYNC_CTRL.AND", 0);
    h.run_passes(R160, 3);
    EXPECT_EQ(active(h), "A00_STEP");
}

TEST(LoadChart, ConditionsHoldWhileNotAGeneratorSet) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("CNFG_CHECK.GEN_SET.B_NAME", 1);
    h.hold("SYNC.GENSET.B_NAME", 1);
    h.hold("SYNC.DISABLED.NOT", 1);   // with the breaker open: leave synchroniser control
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("LOAD.A00AC2.B_ACTION"), 1);
    h.hold("CNFG_CHECK.GEN_SET.B_NAME", 0);
    h.hold("SYNC.DISABLED.NOT", 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("LOAD.A00AC2.B_ACTION"), 1);
    // Synchroniser control moves to A00ASTEP; the held condition brings it straight back.
    h.hold("SYNC_SEL.SYNC_CTRL.AND", 1);
    int visits = 0;
    for (int k = 0; k < 10; ++k) {
        h.run_passes(R160, 1);
        visits += active(h) == "A00ASTEP";
    }
    EXPECT_GE(visits, 3);
    EXPECT_LE(visits, 5);
    h.hold("CNFG_CHECK.GEN_SET.B_NAME", 1);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("LOAD.A00AC2.B_ACTION"), 0);
    EXPECT_EQ(active(h), "A00ASTEP");
}

TEST(LoadChart, BreakerClosingPaths) {
    struct Row {
        const char* what;
        int util_tie, min_load;
        const char* step;
    } rows[] = {
        {"tie closed, minimum load used", 1, 1, "A01_STEP"},
        {"tie closed, no minimum load", 1, 0, "A02_STEP"},
        {"tie open", 0, 1, "A03_STEP"},
        {"tie open, no minimum load", 0, 0, "A03_STEP"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        generator_set(h, 0, r.util_tie);
        h.hold("IFACE_IN_SPEED.USE_MIN_LOAD.B_NAME", r.min_load);
        h.run_passes(R160, 3);
        EXPECT_EQ(active(h), "A00_STEP");
        h.hold("BI_MUX.GEN_BRKR_CONT.B_NAME", 1);
        h.run_passes(R160, 3);
        EXPECT_EQ(active(h), r.step);
        // An opening breaker returns every on-line step to off line.
        h.hold("BI_MUX.GEN_BRKR_CONT.B_NAME", 0);
        h.run_passes(R160, 3);
        EXPECT_EQ(active(h), "A00_STEP");
    }
}

TEST(LoadChart, MinimumLoadExits) {
    struct Row {
        const char* what;
        int util_tie, n_ls_ctrl;
        const char* step;
    } rows[] = {
        {"load sharing in control, tie open", 0, 0, "A03_STEP"},
        {"tie closed", 1, 0, "A02_STEP"},
        {"no load-sharing control", 0, 1, "A02_STEP"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        generator_set(h, 1, 1);
        h.hold("IFACE_IN_SPEED.USE_MIN_LOAD.B_NAME", 1);
        h.run_passes(R160, 3);
        ASSERT_EQ(active(h), "A01_STEP");
        // The tie as the minimum-load step sees it (the step leaves only on the reference).
        h.hold("IFACE_IN_SPEED.UTIL_TIE.B_NAME", r.util_tie);
        h.hold("LOAD_SHARE.N_LS_CTRL.NOT", r.n_ls_ctrl);
        h.run_passes(R160, 2);
        EXPECT_EQ(active(h), "A01_STEP");
        h.hold("SPDC.MV_REF.OR", 1);
        h.run_passes(R160, 1);
        EXPECT_EQ(active(h), r.step);
    }
}

TEST(LoadLimiter, ActiveAfterOneSecondBothWays) {
    // 1 s of 0.16 s passes: the flag changes in the eighth consecutive pass of the new state.
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("LOAD_LIM.ENABL.AND", 1);
    h.hold("HP_DRIVER.S_LSS.SEL_6", 1);
    int with = 0;
    for (int k = 0; k < 20 && h.boolean("LOAD_LIM.ACTIVE.B_NAME") == 0; ++k) {
        h.run_passes(R160, 1);
        with += h.boolean("LOAD_LIM.LIM_ACTIV.AND");
    }
    EXPECT_EQ(with, 8);
    EXPECT_EQ(h.boolean("LOAD_LIM.ENABLED.B_NAME"), 1);
    h.hold("LOAD_LIM.ENABL.AND", 0);
    int without = 0;
    for (int k = 0; k < 20 && h.boolean("LOAD_LIM.ACTIVE.B_NAME") == 1; ++k) {
        h.run_passes(R160, 1);
        without += 1 - h.boolean("LOAD_LIM.LIM_ACTIV.AND");
    }
    EXPECT_EQ(without, 8);
    EXPECT_EQ(h.boolean("LOAD_LIM.ENABLED.B_NAME"), 0);
}

TEST(LoadLimiter, Scaling) {
    struct Row {
        float limit, max_load;
        float hys, invrt, norm;
    } rows[] = {
        {5000.0f, 10000.0f, -150.0f, 0.01f, 50.0f},
        {20.0f, 40.0f, -0.6f, 2.5f, 50.0f},
        {5000.0f, 0.0f, -150.0f, 1.0e34f, 5.0e37f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.max_load);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("LOAD_LIM.MW_SEL.A_SW", r.limit);
        h.hold("IFACE_IN_SPEED.MAX_LOAD.A_NAME", r.max_load);
        h.run_passes(R160, 1);
        EXPECT_FLOAT_EQ(h.real("LOAD_LIM.HYS_PCT.MULTIPLY"), r.hys);
        EXPECT_FLOAT_EQ(h.real("LOAD_LIM.INVRT_MAX.DIVIDE"), r.invrt);
        EXPECT_FLOAT_EQ(h.real("LOAD_LIM.NORM_KW_LIM.MULTIPLY"), r.norm);
    }
}

TEST(LoadChart, MinimumLoadSelectionsAndFlags) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("IFACE_IN_SPEED.USE_MIN_LOAD.B_NAME", 1);
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    h.set_bool("CNFG_OPERATE.CONFIG_B.IN_7", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("SPD_REF.USE_MINLD.B_NAME"), 1);
    EXPECT_EQ(h.boolean("SPDC_REF.N_MINLOAD.NOT"), 0);
    EXPECT_EQ(h.boolean("SYNC.MECHANICAL.NOT"), 1);   // not a generator set
    EXPECT_EQ(h.boolean("LOAD.NOT_COMPLE.NOT"), 1);
    EXPECT_EQ(h.boolean("LOAD_REJECT.ACCEL_ENAB.B_NAME"), 1);
}

}  // namespace
