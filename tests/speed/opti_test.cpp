// Interface flags of the speed controller under the logic harness: which ratio modes are
// available (R80), which speed dynamics are in use and the optimiser's reset flags (R80), and
// the ratio optimiser's status code as flags (R160).
#include <gtest/gtest.h>

#include <string>

#include "tests/framework/harness/logic_harness.h"

namespace {

enum { R5, R10, R20, R40, R80, R160 };

struct Flags : ::testing::Test {
    LogicHarness h;
    void settle() { h.run_passes(R160, 2); }
    std::string modes() {
        std::string s;
        for (int k = 0; k <= 6; ++k) s += h.boolean("IFACE_OUT_RATIO.AVAIL_MODE_" + std::to_string(k) + ".B_NAME") ? '1' : '0';
        return s;
    }
    // Every controller configured with its inputs, a generator set, valid maps.
    void all_configured(bool alt_modes) {
        for (const char* n : {"CNFG_INLET.USE_INL.B_NAME", "CNFG_EXHAUST.USE_EXH.B_NAME", "CNFG_EXT_DMD.USE_EXT_DMD.B_NAME",
                              "AI_MUX.INLET_PRES1_USED.B_NAME", "AI_MUX.EXH_PRES1_USED.B_NAME", "CNFG_CHECK.GEN_SET.B_NAME"})
            h.hold(n, 1);
        h.hold("IFACE_IN_RATIO.USE_ALT_MODES.B_NAME", alt_modes ? 1 : 0);
        // Valid maps: each mode's map-OK flag (NOT its map error) is 1.
        for (int m = 1; m <= 5; ++m) h.hold("CNFG_CHECK_MAP.MODE" + std::to_string(m) + "_MAP_OK.NOT", 1);
        // The inlet, exhaust and extraction-demand disable causes are the cases below, not their
        // configuration.
        h.hold("INL_ENBL.OR_DISABLE.OR", 0);
        h.hold("EXT_DMD_ENBL.OR_DISABLE.OR", 0);
        h.hold("EXH_ENBL.OR_DISABLE.OR", 0);
        // Open breakers configured to disable extraction demand control do not do so here.
        h.hold("EXT_ACTIVE.GEN_DIS.OR", 1);
        h.hold("EXT_ACTIVE.TIE_DIS.B_SW", 1);
        settle();
    }
};

TEST_F(Flags, RatioModesFollowTheirControllersAndTheAlternativeModes) {
    EXPECT_EQ(modes(), "1000000");
    all_configured(false);
    EXPECT_EQ(modes(), "1000000");   // alternative modes off: speed alone
    all_configured(true);
    EXPECT_EQ(modes(), "1111111");
    struct Case {
        const char* what;
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"inlet being disabled", "INL_ENBL.OR_DISABLE.OR", "1001100"},
        {"exhaust being disabled", "EXH_ENBL.OR_DISABLE.OR", "1110000"},
        {"extraction demand being disabled", "EXT_DMD_ENBL.OR_DISABLE.OR", "1101011"},
        {"map 3 not valid", "CNFG_CHECK_MAP.MODE3_MAP_OK.NOT", "1110111"},
        {"map 5 not valid", "CNFG_CHECK_MAP.MODE5_MAP_OK.NOT", "1111100"},
        {"no generator set", "CNFG_CHECK.GEN_SET.B_NAME", "1101000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The generator-set and map-OK flags take a mode away when they drop to 0.
        const bool invert = std::string(c.name) == "CNFG_CHECK.GEN_SET.B_NAME" ||
                            std::string(c.name).find("_MAP_OK") != std::string::npos;
        h.hold(c.name, invert ? 0 : 1);
        h.run_passes(R80, 1);   // the same R80 pass that sees it
        h.run_passes(R160, 1);
        EXPECT_EQ(modes(), c.expected);
        h.hold(c.name, invert ? 1 : 0);
        settle();
        EXPECT_EQ(modes(), "1111111");
    }
}

TEST_F(Flags, OneDynamicsFlagAtATime) {
    struct Case {
        const char* what;
        int online, curve, off_ratio, on_ratio;
        const char* flags;   // OFFLINE, ONLINE, ONLINE_CURV, ONLINE_RATLIM
    };
    const Case cases[] = {
        {"off line", 0, 0, 1, 0, "1000"},       {"on line, no curve", 1, 0, 1, 0, "0100"},
        {"on line with curve", 1, 1, 1, 0, "0010"}, {"on line on ratio", 1, 0, 0, 1, "0001"},
        {"on line, curve, on ratio", 1, 1, 0, 1, "0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // On line from the turbine speed above the compare level on a unit without generator.
        h.hold("CNFG_CHECK.N_GEN_SET.NOT", c.online);
        h.hold("MPU.TURB_SPD.A_NAME", 3600.0);
        h.hold("IFACE_IN_SPEED.USE_GAIN_CURV.B_NAME", c.curve);
        h.hold("IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME", c.curve);
        h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", c.off_ratio);
        h.hold("IFACE_OUT_RATIO.ON_RATIO.B_NAME", c.on_ratio);
        h.run_passes(R160, 3);
        std::string got;
        for (const char* n : {"IFACE_OUT_SPEED.OFFLINE_DYN.B_NAME", "IFACE_OUT_SPEED.ONLINE_DYN.B_NAME",
                              "IFACE_OUT_SPEED.ONLINE_DYN_CURV.B_NAME", "IFACE_OUT_SPEED.ONLINE_DYN_RATLIM.B_NAME"})
            got += h.boolean(n) ? '1' : '0';
        EXPECT_EQ(got, c.flags);
        EXPECT_EQ(h.boolean("IFACE_OUT_SPEED.ACTIV_DYN.LIST_1"), c.flags[0] == '1' ? 1 : 0);
    }
}

TEST_F(Flags, OptimiserResetFlags) {
    h.hold("IFACE_IN_SPEED.OPTI_GAINS.B_NAME", 0);   // optimised gains not in use
    settle();
    EXPECT_EQ(h.boolean("SPD_CTRL.INHIBIT.NOT"), 1);
    // A remaining time of exactly 0 (the action has run out) gives a 1 s pulse.
    h.hold("SPD_CTRL.ENA_OPTI.R_TIME", 3.0);
    h.run_passes(R160, 10);   // past the pulse of the start (the remaining time reads 0 until then)
    EXPECT_EQ(h.boolean("SPD_CTRL.ENA_TO.A_EQUAL"), 0);
    h.hold("SPD_CTRL.ENA_OPTI.R_TIME", 0.0);
    int pulse = 0;
    for (int k = 0; k < 40; ++k) {
        h.run_passes(R80, 1);
        pulse += h.boolean("SPD_CTRL.ONE_SHOT.ONE_SHOT");
    }
    EXPECT_EQ(pulse, 13);   // 1 s at 0.08 s per pass: 13 passes, and only once
    h.hold("RESET.RESET.B_NAME", 1);
    h.hold("IFACE_IN_SPEED.OPTI_GAINS.B_NAME", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("SPD_CTRL.OPTI_FLT_RST.OR"), 1);
    EXPECT_EQ(h.boolean("SPD_CTRL.INHIBIT.NOT"), 0);
}

TEST_F(Flags, RatioOptimiserStatusCodes) {
    struct Case {
        int code;
        const char* set;   // flag set, or nullptr
    };
    const Case cases[] = {{0, nullptr},
                          {19, nullptr},
                          {-1, nullptr},
                          {1, "OPTI_RATIO.READY.B_NAME"},
                          {11, "OPTI_RATIO.S_PID_TUNING.B_NAME"},
                          {13, "OPTI_RATIO.P_PID_TUNING.B_NAME"},
                          {15, "OPTI_RATIO.STEP_TESTS.OR"},
                          {16, "OPTI_RATIO.BOTH_CLS_LP_STEPS.B_NAME"},
                          {17, "OPTI_RATIO.FAULT.B_NAME"},
                          {18, "OPTI_RATIO.COMPLETED.B_NAME"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        h.hold("OPTI_RATIO.OPTI_RATIO_STATUS.I_NAME", c.code);
        settle();
        int flags = 0;
        for (int k = 1; k <= 18; ++k) flags += h.boolean("OPTI_RATIO.OPTI_RATIO_STAT.OUT_" + std::to_string(k));
        EXPECT_EQ(flags, c.set ? 1 : 0);
        if (c.set) {
            EXPECT_EQ(h.boolean("OPTI_RATIO.OPTI_RATIO_STAT.OUT_" + std::to_string(c.code)), 1);
            EXPECT_EQ(h.boolean(c.set), 1);
        }
    }
}

}  // namespace
