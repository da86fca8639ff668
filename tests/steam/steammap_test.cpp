// The steam map on the real program's sheets: the configured points become K1..K6, an invalid
// map keeps the last valid coefficients, the coefficients reach the tunables only through a
// sample, and configuration mode is entered, left and recovered. Values of sheets not built
// yet (the turbine type's producer aside) are held.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R160 = 5;

const char* const kSel[6] = {"IFACE_OUT_RATIO.K1_SEL.A_NAME", "IFACE_OUT_RATIO.K2_SEL.A_NAME",
                             "IFACE_OUT_RATIO.K3_SEL.A_NAME", "IFACE_OUT_RATIO.K4_SEL.A_NAME",
                             "IFACE_OUT_RATIO.K5_SEL.A_NAME", "IFACE_OUT_RATIO.K6_SEL.A_NAME"};

// A name with one number or word filled in.
std::string name(const char* format, int n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}
std::string name(const char* format, const char* word) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, word);
    return buf;
}
std::string k_out(const char* block, int n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "MAP_CONV.%s.A_OUT_%d", block, n);
    return buf;
}

// The map's S0 at 0: the sample at start-up would otherwise take the load at zero flow of the
// map for it.
void hold_s0_zero(LogicHarness& h) {
    h.hold("MAP_CONV.S0_Z.ZMINUS1", 0.0f);
    h.hold("MAP_CONV.S0_VALUE.ZMINUS1", 0.0f);
}

// Past the start-up: the 1 s exit pulse and the 2 s power-up sample window are over, so no
// sample comes unless a test asks for one.
void settle(LogicHarness& h, int type) {
    hold_s0_zero(h);
    h.set_bool("IFACE_IN_RATIO.ENA_ONL_ADJ.IN", true);  // map changes accepted on line
    h.hold("IFACE_IN_RATIO.TURBINE_TYPE.I_NAME", type);
    h.run_passes(R160, 20);
}

// Changes the map's point A load while map changes are accepted (the list follows it).
void move_point_a(LogicHarness& h, float sa) {
    h.set_real("IFACE_IN_RATIO.CONFIG_A.IN_1", sa);
    h.run_passes(R160, 1);
}

// One pulse of an operator command that lasts a few passes, as the 1 s hold would.
void command(LogicHarness& h, const char* name) {
    h.hold(name, 1);
    h.run_passes(R160, 2);
    h.unhold(name);
    h.set_bool(name, false);
    h.run_passes(R160, 1);
}

// Enters configuration mode with the permissive and leaves it again; the exit pulse follows.
void enter_and_leave_configuration(LogicHarness& h) {
    h.hold("CALMODE.CALPERM.B_NAME", 1);
    command(h, "MASTER.COMMANDS.OUT_2");
    EXPECT_EQ(h.boolean("MASTER.LOCK_IO.LATCH"), 1);
    command(h, "MASTER.COMMANDS.OUT_3");
    EXPECT_EQ(h.boolean("MASTER.LOCK_IO.LATCH"), 0);
    h.run_passes(R160, 8);
}

// ---- coefficients ----

struct MapCase {
    int type;
    const char* block;
    float k[6];
    float load_at_zero_flow;
    float tol[6];
};

TEST(SteamMap, DefaultMapCoefficientsReachTheLimiterTunables) {
    const MapCase cases[] = {
        {1, "K_EXTRACT", {0.30758f, 0.74058f, 0.0f, 1.10730f, -0.36668f, 16.6095f}, -33.062f,
         {5e-5f, 5e-5f, 1e-6f, 5e-5f, 5e-5f, 5e-4f}},
        {3, "K_EXT_ADM", {0.30758f, 0.79861f, -15.9721f, 1.10730f, -0.45835f, 25.7765f}, -33.062f,
         {5e-5f, 5e-5f, 5e-4f, 5e-5f, 5e-5f, 5e-4f}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        LogicHarness h;
        // The start-up pulse samples the type-0 map (the type's producer gives 0 until the
        // configuration lock); once it ends, the power-up window samples every other pass.
        hold_s0_zero(h);
        h.hold("IFACE_IN_RATIO.TURBINE_TYPE.I_NAME", c.type);
        h.run_passes(R160, 12);
        for (int n = 1; n <= 6; ++n) {
            SCOPED_TRACE(testing::Message() << "K" << n);
            EXPECT_NEAR(h.real(k_out(c.block, n)), c.k[n - 1], c.tol[n - 1]);
            EXPECT_NEAR(h.real(kSel[n - 1]), c.k[n - 1], c.tol[n - 1]);
            EXPECT_NEAR(h.real(name("K_VALS.K%d_ADJ.TUNE", n)), c.k[n - 1], c.tol[n - 1]);
        }
        EXPECT_NEAR(h.real(k_out(c.block, 7)), c.load_at_zero_flow, 5e-3f);
        EXPECT_EQ(h.boolean(name("MAP_CONV.%s.B_OUT_1", c.block)), 0);
        if (c.type == 3) {
            EXPECT_NEAR(h.real("MAP_CONV.K_EXT_ADM.A_OUT_10"), 20.0f, 1e-4f);   // X
        }
        // The admission checks are the extraction checks mirrored: this map fails them.
        EXPECT_EQ(h.boolean("MAP_CONV.K_ADM.B_OUT_1"), 1);
        EXPECT_EQ(h.boolean("MAP_CONV.K_ADM.B_OUT_2"), 1);
        EXPECT_EQ(h.boolean("MAP_CONV.K_ADM.ALM"), 0);
    }
}

// With the direct map each coefficient K1..K6 is the direct map's own output.
TEST(SteamMap, DirectMapGivesEachCoefficientItsOwnValue) {
    LogicHarness h;
    hold_s0_zero(h);
    h.hold("IFACE_IN_RATIO.USE_DIRECT_MAP.B_NAME", 1);
    for (int n = 1; n <= 6; ++n) h.hold(name("_ub189._C_FUNC.A_OUT_%d", n), 10.0 + n);
    h.run_passes(R160, 2);
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(testing::Message() << "K" << n);
        EXPECT_EQ(h.real(name("MAP.K_VALUES_K%d.A_SW", n)), 10.0f + n);
        EXPECT_EQ(h.real(name("MAP.K%d.A_NAME", n)), 10.0f + n);
    }
}

// S0 (percent of the full-scale load) maps to 0 and 100 stays 100; the slope K1 scales with
// the remaining range.
TEST(SteamMap, LoadIsNormalisedAboveS0) {
    const struct {
        float s0, n_a, k1, k4;
    } cases[] = {{0.0f, 75.31f, 0.30758f, 1.10730f}, {20.0f, 69.1375f, 0.246064f, 0.885837f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "S0 " << c.s0);
        LogicHarness h;
        settle(h, 1);
        h.hold("MAP_CONV.S0_Z.ZMINUS1", c.s0);
        h.run_passes(R160, 1);
        EXPECT_NEAR(h.real(k_out("K_EXTRACT", 9)), c.n_a, 1e-3f);
        EXPECT_NEAR(h.real(k_out("K_EXTRACT", 1)), c.k1, 5e-5f);
        EXPECT_NEAR(h.real(k_out("K_EXTRACT", 4)), c.k4, 5e-5f);
    }
}

// The map's S0 in use reaches the conversions through the previous pass.
TEST(SteamMap, S0InUseComesFromThePreviousPass) {
    LogicHarness h;
    h.hold("IFACE_IN_RATIO.TURBINE_TYPE.I_NAME", 1);
    h.run_passes(R160, 20);
    const float s0 = h.real("MAP_CONV.S0_DNORM.MULTIPLY");
    EXPECT_EQ(h.real("MAP_CONV.S0_Z.ZMINUS1"), s0);
    EXPECT_EQ(h.real("MAP_CONV.S0_VALUE.ZMINUS1"), h.real("MAP_CONV.S0.SAMP_TUNE"));
    EXPECT_EQ(h.real("IFACE_IN_RATIO.S_MIN.A_NAME"), h.real("MAP_CONV.S0.SAMP_TUNE"));
    EXPECT_NEAR(h.real(k_out("K_EXTRACT", 9)), (75.31f - s0) / (100.0f - s0) * 100.0f, 1e-3f);
}

TEST(SteamMap, InvalidMapKeepsTheCoefficientsAndShowsTheRawPoints) {
    LogicHarness h;
    settle(h, 1);
    float before[6];
    for (int n = 1; n <= 6; ++n) before[n - 1] = h.real(k_out("K_EXTRACT", n));
    h.set_real("IFACE_IN_RATIO.CONFIG_A.IN_5", 16000.0f);   // SC above SA (and above SB)
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("MAP_CONV.K_EXTRACT.B_OUT_1"), 1);
    EXPECT_EQ(h.boolean("MAP_CONV.K_EXTRACT.B_OUT_2"), 1);
    EXPECT_EQ(h.boolean("MAP_CONV.K_EXTRACT.B_OUT_3"), 1);
    EXPECT_EQ(h.boolean("MAP_CONV.K_EXTRACT.B_OUT_4"), 0);
    EXPECT_EQ(h.boolean("MAP_CONV.K_EXTRACT.B_OUT_5"), 0);
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(h.real(k_out("K_EXTRACT", n)), before[n - 1]) << "K" << n;
    const float raw[6] = {15062.0f, 36000.0f, 3623.0f, 86000.0f, 16000.0f, 6000.0f};
    for (int n = 9; n <= 14; ++n) EXPECT_EQ(h.real(k_out("K_EXTRACT", n)), raw[n - 9]) << "A_OUT_" << n;
    EXPECT_EQ(h.boolean("MAP_CONV.K_EXTRACT.ALM"), 0);
    // Valid again: the points show normalised.
    h.set_real("IFACE_IN_RATIO.CONFIG_A.IN_5", -3000.0f);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("MAP_CONV.K_EXTRACT.B_OUT_1"), 0);
    EXPECT_NEAR(h.real(k_out("K_EXTRACT", 9)), 75.31f, 1e-4f);
}

// Each invalidity test of each turbine type's conversion, at equality (invalid) and one unit
// inside (that test passes). Points: IN_1..IN_6 = SA, HA, SB, HB, SC, HC; IN_11 = maximum
// admission flow.
TEST(SteamMap, EachInvalidityTestAtEqualityAndJustInside) {
    struct Point {
        int in;
        float v;
    };
    // Extraction maps: the default map; the admission map mirrors it (A left of and below C).
    const std::vector<Point> adm_map = {{1, 2000.0f}, {2, 20000.0f}, {3, 5000.0f}, {4, 60000.0f}, {5, 10000.0f}, {6, 80000.0f}};
    // Line A-C of slope 2, B off it; HB 20000 puts B on it (D = 0), one unit more leaves B-C
    // 2.0002 steep (extraction) or 1.9998 (admission).
    const std::vector<Point> ext_line = {{1, 10000.0f}, {2, 30000.0f}, {3, 5000.0f}, {4, 25000.0f}, {5, 0.0f}, {6, 10000.0f}};
    const std::vector<Point> adm_line = {{1, 0.0f}, {2, 10000.0f}, {3, 5000.0f}, {4, 25000.0f}, {5, 10000.0f}, {6, 30000.0f}};
    struct Case {
        int type;
        const char* block;
        std::vector<Point> base;
        int in;
        float equal, inside;
        int flag;
        bool inside_valid;   // nothing else fails one unit inside
    };
    std::vector<Case> cases;
    for (const auto& [type, block] : {std::pair{1, "K_EXTRACT"}, std::pair{3, "K_EXT_ADM"}}) {
        cases.push_back({type, block, {}, 1, -3000.0f, -2999.0f, 2, false});   // SA <= SC
        cases.push_back({type, block, {}, 3, -3000.0f, -2999.0f, 3, false});   // SB <= SC
        cases.push_back({type, block, {}, 2, 6000.0f, 6001.0f, 4, false});     // HA <= HC
        cases.push_back({type, block, {}, 4, 6000.0f, 6001.0f, 5, false});     // HB <= HC
        cases.push_back({type, block, ext_line, 4, 20000.0f, 20001.0f, 6, true});   // D <= 0
    }
    cases.push_back({3, "K_EXT_ADM", {}, 11, 36000.0f, 35999.0f, 7, true});   // maximum admission >= HA
    cases.push_back({2, "K_ADM", adm_map, 1, 10000.0f, 9999.0f, 2, false});    // SA >= SC
    cases.push_back({2, "K_ADM", adm_map, 3, 10000.0f, 9999.0f, 3, false});    // SB >= SC
    cases.push_back({2, "K_ADM", adm_map, 2, 80000.0f, 79999.0f, 4, false});   // HA >= HC
    cases.push_back({2, "K_ADM", adm_map, 4, 80000.0f, 79999.0f, 5, false});   // HB >= HC
    cases.push_back({2, "K_ADM", adm_line, 4, 20000.0f, 20001.0f, 6, true});   // D >= 0
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.block << " type " << c.type << " IN_" << c.in << " flag B_OUT_" << c.flag);
        LogicHarness h;
        settle(h, c.type);
        for (const Point& p : c.base) h.set_real(name("IFACE_IN_RATIO.CONFIG_A.IN_%d", p.in), p.v);
        h.run_passes(R160, 1);
        ASSERT_EQ(h.boolean(name("MAP_CONV.%s.B_OUT_1", c.block)), 0);
        const std::string flag = name("MAP_CONV.%s.B_OUT_", c.block) + std::to_string(c.flag);
        h.set_real(name("IFACE_IN_RATIO.CONFIG_A.IN_%d", c.in), c.equal);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean(flag), 1) << "at equality";
        EXPECT_EQ(h.boolean(name("MAP_CONV.%s.B_OUT_1", c.block)), 1) << "at equality";
        h.set_real(name("IFACE_IN_RATIO.CONFIG_A.IN_%d", c.in), c.inside);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean(flag), 0) << "just inside";
        if (c.inside_valid) {
            EXPECT_EQ(h.boolean(name("MAP_CONV.%s.B_OUT_1", c.block)), 0) << "just inside";
        }
    }
}

TEST(SteamMap, ZeroDivisorGivesZeroAndLatchesTheAlarm) {
    LogicHarness h;
    settle(h, 1);
    h.set_real("IFACE_IN_RATIO.CONFIG_A.IN_8", 0.0f);   // no full-scale HP flow
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real(k_out("K_EXTRACT", 1)), 0.0f);
    EXPECT_EQ(h.boolean("MAP_CONV.K_EXTRACT.ALM"), 1);
    EXPECT_EQ(h.boolean("MAP_CONV.K_EXT_ADM.ALM"), 1);
    h.set_real("IFACE_IN_RATIO.CONFIG_A.IN_8", 108000.0f);
    h.run_passes(R160, 1);
    EXPECT_NEAR(h.real(k_out("K_EXTRACT", 1)), 0.30758f, 5e-5f);
    EXPECT_EQ(h.boolean("MAP_CONV.K_EXTRACT.ALM"), 1);   // never cleared
}

TEST(SteamMap, TurbineTypeOutsideTheMapsKeepsTheSelection) {
    LogicHarness h;
    settle(h, 1);
    const float k1 = h.real("MAP_CONV.K1_MUX.A_MUX_N_1");
    for (int type : {0, 4, -1}) {
        h.hold("IFACE_IN_RATIO.TURBINE_TYPE.I_NAME", type);
        move_point_a(h, 14000.0f + static_cast<float>(type));
        EXPECT_EQ(h.real("MAP_CONV.K1_MUX.A_MUX_N_1"), k1) << "type " << type;
        EXPECT_NE(h.real(k_out("K_EXTRACT", 1)), k1);
    }
}

// ---- sampling ----

struct SampleCase {
    const char* what;
    bool hold_changes, no_map_used, online;
    int trigger;   // 0: leave configuration mode, 1: UPDATE_MAP with ratio control off
    bool samples;
};

TEST(SteamMap, CoefficientsFollowTheMapOnlyThroughASample) {
    const SampleCase cases[] = {
        {"exit", false, false, false, 0, true},
        {"exit held", true, false, false, 0, false},
        {"exit, map not used", false, true, false, 0, false},
        {"update", false, false, false, 1, true},
        {"update, map not used", false, true, false, 1, false},
        {"update on line, map not used", false, true, true, 1, true},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.what);
        LogicHarness h;
        settle(h, 1);
        const float k1 = h.real(kSel[0]);
        move_point_a(h, 12000.0f);   // K1 of the map changes, the tunable not yet
        const float map_k1 = h.real("MAP.K1.A_NAME");
        ASSERT_GT(std::fabs(map_k1 - k1), 1e-3f);
        EXPECT_EQ(h.real(kSel[0]), k1);
        h.hold("IFACE_IN_RATIO.ONL_ADJUST.OR", c.online);
        h.hold("IFACE_IN_RATIO.HOLD_CHANGES_EXT.IN", c.hold_changes);
        h.hold("K_VALS.NO_MAP_USED.IN", c.no_map_used);
        h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 1);
        h.run_passes(R160, 2);
        if (c.trigger == 0) {
            enter_and_leave_configuration(h);
        } else {
            h.set_bool("IFACE_IN_RATIO.UPDATE_MAP.IN", true);
            h.run_passes(R160, 2);
        }
        EXPECT_FLOAT_EQ(h.real(kSel[0]), c.samples ? map_k1 : k1);
    }
}

TEST(SteamMap, UpdateHeldAtOneLoadsOnce) {
    LogicHarness h;
    settle(h, 1);
    h.set_bool("IFACE_IN_RATIO.UPDATE_MAP.IN", true);   // on line (the list follows its entries)
    h.run_passes(R160, 1);
    const float k1 = h.real(kSel[0]);
    move_point_a(h, 12000.0f);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.real(kSel[0]), k1);
    EXPECT_NE(h.real("MAP.K1.A_NAME"), k1);
    h.set_bool("IFACE_IN_RATIO.UPDATE_MAP.IN", false);
    h.run_passes(R160, 1);
    h.set_bool("IFACE_IN_RATIO.UPDATE_MAP.IN", true);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real(kSel[0]), h.real("MAP.K1.A_NAME"));
}

TEST(SteamMap, TunablesClampOnlyOnceAllGroupsHaveRun) {
    LogicHarness h;
    settle(h, 1);
    struct Case {
        const char* tune;
        float written, live;
        bool limited;
    } cases[] = {
        {"K_VALS.K4_ADJ", 355.0f, 100.0f, true},
        {"K_VALS.K4_ADJ", 50.0f, 50.0f, false},
        {"K_VALS.K3_ADJ", -2000.0f, -1000.0f, true},
        {"K_VALS.K1_ADJ", -1.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tune << " " << c.written);
        h.set_real(name("%s.TUNE", c.tune), c.written);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.real(name("%s.TUNE", c.tune)), c.live);
        EXPECT_EQ(h.real(name("%s.SAMP_TUNE", c.tune)), c.live);
        EXPECT_EQ(h.boolean(name("%s.LIMITED", c.tune)), c.limited ? 1 : 0);
    }
    EXPECT_EQ(h.real(kSel[3]), 50.0f);
}

// The new coefficients reach the ratio limiter's group through its copy of the slower group:
// from the next R160 release on (mode 0 hands K2 on as D2).
TEST(SteamMap, LimiterGroupSeesTheSampleFromTheNextRelease) {
    LogicHarness h;
    settle(h, 1);
    ASSERT_EQ(h.integer("RATIO_LIM.RATIO_LIM2.MODE"), 0);
    const float before = h.real(kSel[1]);
    h.set_real("K_VALS.K2_ADJ.TUNE", 0.5f);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real(kSel[1]), 0.5f);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.real("RATIO_LIM.RATIO_LIM2.D2"), before);   // until the next release, the old copy
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("RATIO_LIM.RATIO_LIM2.D2"), 0.5f);
}

// ---- configuration mode ----

TEST(SteamMap, ConfigurationNeedsThePermissive) {
    LogicHarness h;
    settle(h, 1);
    h.hold("CALMODE.CALPERM.B_NAME", 0);
    command(h, "MASTER.COMMANDS.OUT_2");
    EXPECT_EQ(h.boolean("MASTER.LOCK_IO.LATCH"), 0);
    h.hold("CALMODE.CALPERM.B_NAME", 1);
    command(h, "MASTER.COMMANDS.OUT_2");
    EXPECT_EQ(h.boolean("MASTER.LOCK_IO.LATCH"), 1);
    EXPECT_EQ(h.boolean("MASTER.CNFG_EXIT.NOT"), 0);
}

TEST(SteamMap, ConfigurationWithoutTheIoLockIsLeftAfterTheDelay) {
    LogicHarness h;
    settle(h, 1);
    h.hold("_MASTER._SYS_INFO.C_PWD", 0);
    h.hold("CALMODE.CALPERM.B_NAME", 1);
    command(h, "MASTER.COMMANDS.OUT_2");
    ASSERT_EQ(h.boolean("MASTER.LOCK_IO.LATCH"), 1);
    // Confirmed after 2 s, then 10 s without the lock: the reset pulse ends configuration.
    int passes = 0;
    while (h.boolean("MASTER.LOCK_IO.LATCH") == 1 && passes < 200) {
        h.run_passes(R160, 1);
        ++passes;
    }
    EXPECT_GE(passes * 0.16, 12.0);
    EXPECT_LE(passes * 0.16, 13.0);
    EXPECT_EQ(h.boolean("MASTER.SET_FAIL_RST_OS.ONE_SHOT"), 1);
    EXPECT_EQ(h.boolean("MASTER.OS_ON_EXIT.ONE_SHOT"), 1);
    int pulse = 0;
    while (h.boolean("MASTER.SET_FAIL_RST_OS.ONE_SHOT") == 1 && pulse < 20) {
        h.run_passes(R160, 1);
        ++pulse;
    }
    EXPECT_NEAR((pulse + 1) * 0.16, 0.32, 0.17);
    EXPECT_EQ(h.boolean("MASTER.LOCK_IO.LATCH"), 0);
}

TEST(SteamMap, IoStillLockedAfterConfigurationReentersIt) {
    LogicHarness h;
    settle(h, 1);
    h.hold("CALMODE.CALPERM.B_NAME", 0);   // the lock pulse alone cannot enter
    h.hold("_MASTER._SYS_INFO.C_PWD", 1);
    int passes = 0;
    while (h.boolean("MASTER.LOCK_IO.LATCH") == 0 && passes < 200) {
        h.run_passes(R160, 1);
        ++passes;
    }
    EXPECT_GE(passes * 0.16, 10.0);
    EXPECT_LE(passes * 0.16, 11.0);
    EXPECT_EQ(h.boolean("MASTER.RST_FAIL_SET_OS.ONE_SHOT"), 1);
}

// ---- the direct map's percent points ----

TEST(SteamMap, PercentPointOfAZeroLoadRangeIsLargeBySign) {
    struct Case {
        float sa;
        float expected;
    } cases[] = {{15062.0f, -1.0e34f}, {20000.0f, 1.0e34f}, {25000.0f, 1.0e34f}};
    LogicHarness h;
    settle(h, 1);
    h.hold("MAP_CONV.S0_VALUE.ZMINUS1", 20000.0f);   // S_MIN equal to S_MAX
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sa);
        move_point_a(h, c.sa);
        EXPECT_EQ(h.real("MAP.DIVIDE_SA.DIVIDE"), c.expected);
    }
    EXPECT_EQ(h.real("IFACE_IN_RATIO.S_MIN.A_NAME"), 20000.0f);
}

TEST(SteamMap, ModeOneDecouplingFromTheCoefficientsInUse) {
    LogicHarness h;
    settle(h, 1);
    // Mode 1: 0, 1, 0, K4 - K1 K5 / K2, K5 / K2, K6 - K3 K5 / K2.
    const float k1 = h.real(kSel[0]), k2 = h.real(kSel[1]), k3 = h.real(kSel[2]);
    const float k4 = h.real(kSel[3]), k5 = h.real(kSel[4]), k6 = h.real(kSel[5]);
    EXPECT_EQ(h.real("_ub96._C_FUNC.A_OUT_2"), 1.0f);
    EXPECT_NEAR(h.real("_ub96._C_FUNC.A_OUT_4"), k4 - k1 * k5 / k2, 1e-4f);
    EXPECT_NEAR(h.real("_ub96._C_FUNC.A_OUT_5"), k5 / k2, 1e-5f);
    EXPECT_NEAR(h.real("_ub96._C_FUNC.A_OUT_6"), k6 - k3 * k5 / k2, 1e-3f);
    EXPECT_EQ(h.boolean("_ub96._C_FUNC.B_OUT_1"), 1);
    EXPECT_EQ(h.boolean("CNFG_CHECK_MAP.MODE1_D1.A_COMPARE"), 1);   // D1 = 0
    EXPECT_EQ(h.boolean("CNFG_CHECK_MAP.MODE1_D1.A_EQUAL"), 1);
    EXPECT_EQ(h.boolean("_ub189._C_FUNC.B_OUT_1"), 1);
}

// ---- the operating-map display ----

// Holds the coefficients in use and the turbine type, and runs the display's chunks once:
// every point follows within the pass.
void show_map(LogicHarness& h, int type, const float (&k)[6]) {
    for (int n = 0; n < 6; ++n) h.hold(kSel[n], k[n]);
    h.hold("IFACE_IN_RATIO.TURBINE_TYPE.I_NAME", type);
    h.run_passes(R160, 1);
}

float ub(const LogicHarness& h, const char* block_field) { return h.real(name("_ub190.%s", block_field)); }
float tag(const LogicHarness& h, const char* block) { return h.real(name("IFACE_OUT_RATIO.%s.A_NAME", block)); }

TEST(MapDisplay, ExtractionTurbineCorners) {
    LogicHarness h;
    h.hold("IFACE_IN_RATIO.HP_MIN_LIFT.A_NAME", 7.0f);   // not used by an extraction turbine
    show_map(h, 1, {0.4f, 0.6f, 0.0f, 1.5f, -0.37f, -20.0f});
    const struct {
        const char* calc;
        float expected;
    } corners[] = {{"CALC_SA.CALCULATE", 80.0f}, {"CALC_HPA.CALCULATE", 32.0f}, {"CALC_SC.CALCULATE", 13.333f},
                   {"CALC_HPC.CALCULATE", 5.333f}, {"CALC_SB.CALCULATE", 38.0f}, {"CALC_HPB.CALCULATE", 75.2f}};
    for (const auto& c : corners) EXPECT_NEAR(ub(h, c.calc), c.expected, 1e-3f) << c.calc;
    EXPECT_EQ(ub(h, "HP_MIN_SEL_GATE.A_SW"), 0.0f);
    const struct {
        const char* out;
        const char* calc;
    } same[] = {{"HA", "CALC_HPA"}, {"HB", "CALC_HPB"}, {"HC", "CALC_HPC"}, {"HG", "CALC_HPC"}, {"HH", "CALC_HPC"},
                {"SA", "CALC_SA"},  {"SB", "CALC_SB"},  {"SC", "CALC_SC"},  {"SG", "CALC_SC"},  {"SH", "CALC_SC"}};
    for (const auto& c : same) {
        EXPECT_EQ(tag(h, c.out), ub(h, name("%s.CALCULATE", c.calc).c_str())) << c.out;
        EXPECT_EQ(ub(h, name("%s_.A_NAME", c.out).c_str()), tag(h, c.out)) << c.out;
    }
    // No zero-admission line on an extraction turbine.
    EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.DISP_EA_0.B_NAME"), 0);
    for (const char* t : {"H_EA_0_PT1", "S_EA_0_PT1", "H_EA_0_PT2", "S_EA_0_PT2"}) EXPECT_EQ(tag(h, t), 0.0f) << t;
}

// Where the P = 100 line meets the LP = 100 line inside the square, corners D, E and F are
// that crossing; it lies on both lines.
TEST(MapDisplay, CrossingInsideTheSquareIsCornersDEF) {
    LogicHarness h;
    const float k[6] = {0.4f, 0.5f, 0.0f, 2.0f, -0.5f, 0.0f};
    show_map(h, 1, k);
    EXPECT_EQ(h.boolean("_ub190.NOR.NOR"), 1);
    EXPECT_NEAR(tag(h, "SF"), 75.0f, 1e-3f);
    EXPECT_NEAR(tag(h, "HF"), 80.0f, 1e-3f);
    EXPECT_NEAR(k[3] * tag(h, "SF") + 100.0f * k[4] + k[5], 100.0f, 1e-3f);   // LP = 100
    EXPECT_NEAR(k[0] * tag(h, "SF") + 100.0f * k[1] + k[2], tag(h, "HF"), 1e-3f);   // P = 100
    for (const char* t : {"SD", "SE"}) EXPECT_EQ(tag(h, t), tag(h, "SF")) << t;
    for (const char* t : {"HD", "HE"}) EXPECT_EQ(tag(h, t), tag(h, "HF")) << t;
}

TEST(MapDisplay, ZeroAdmissionLineOnTheZeroExtractionLineWhenShareIsZero) {
    LogicHarness h;
    h.hold("K_VALS.EA_0_ADJ.SAMP_TUNE", 0.0f);
    h.hold("IFACE_IN_RATIO.HP_MIN_LIFT.A_NAME", 5.0f);
    const float k[6] = {0.30758f, 0.79861f, -15.9721f, 1.10730f, -0.45835f, 25.7765f};
    show_map(h, 3, k);
    EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.DISP_EA_0.B_NAME"), 1);
    EXPECT_EQ(ub(h, "CALC_EA0_INT.CALCULATE"), k[2]);
    // Both ends lie on the P = 0 line H = K1 S + K3.
    for (const char* pt : {"PT1", "PT2"}) {
        SCOPED_TRACE(pt);
        const float s = tag(h, name("S_EA_0_%s", pt).c_str()), hh = tag(h, name("H_EA_0_%s", pt).c_str());
        EXPECT_NEAR(hh, k[0] * s + k[2], 1e-3f) << "S " << s;
    }
    EXPECT_NE(tag(h, "S_EA_0_PT1"), tag(h, "S_EA_0_PT2"));
    // A type other than 1 and 3 hides the line.
    h.hold("IFACE_IN_RATIO.TURBINE_TYPE.I_NAME", 2);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.DISP_EA_0.B_NAME"), 0);
    for (const char* t : {"H_EA_0_PT1", "S_EA_0_PT1", "H_EA_0_PT2", "S_EA_0_PT2"}) EXPECT_EQ(tag(h, t), 0.0f) << t;
}

TEST(MapDisplay, ParallelLinesGiveZerosWithoutAlarm) {
    LogicHarness h;
    show_map(h, 3, {0.4f, 0.6f, 0.0f, 0.0f, -0.37f, -20.0f});   // K4 = 0: the LP lines are vertical
    for (const char* c : {"CALC_SA", "CALC_SC", "CALC_SB", "CALC_CA_BG_SLOPE"}) {
        EXPECT_EQ(ub(h, name("%s.CALCULATE", c).c_str()), 0.0f) << c;
        EXPECT_EQ(h.boolean(name("_ub190.%s.ALM", c)), 0) << c;
    }
    for (const char* t : {"HA", "HB", "HC", "HD", "HE", "HF", "HG", "HH", "SA", "SB", "SC", "SD", "SE", "SF", "SG",
                          "SH", "H_EA_0_PT1", "S_EA_0_PT1", "H_EA_0_PT2", "S_EA_0_PT2"})
        EXPECT_TRUE(std::isfinite(tag(h, t))) << t;
}

TEST(MapDisplay, OperatingPointFromTheLimiterOrTheProcess) {
    LogicHarness h;
    h.hold("IFACE_OUT_VLV.HP_LSS_OUT.A_NAME", 42.0f);
    h.hold("RATIO_LIM.RATIO_LIM2.S_FDBK", 55.0f);
    h.hold("CNFG_CHECK.GEN_SET.B_NAME", 1);
    h.hold("DROOP.DROOP_PV_SW.A_SW", 60.0f);
    h.hold("CNFG_EXTRACT.MIN_SP.A_NAME", 10.0f);
    h.hold("CNFG_EXTRACT.MAX_SP.A_NAME", 30.0f);
    h.hold("IFACE_IN_RATIO.EXT_INPUT.A_NAME", 15.0f);   // P = 25 %
    show_map(h, 1, {0.4f, 0.6f, 2.0f, 1.5f, -0.37f, -20.0f});
    EXPECT_EQ(tag(h, "HP_DSPLY"), 42.0f);
    EXPECT_EQ(tag(h, "S_DSPLY"), 55.0f);
    h.set_bool("MAP_CONV.USE_REAL_OP.IN", true);
    h.run_passes(R160, 1);
    EXPECT_NEAR(tag(h, "S_DSPLY"), 60.0f, 1e-4f);
    EXPECT_NEAR(tag(h, "HP_DSPLY"), 0.4f * 60.0f + 0.6f * 25.0f + 2.0f, 1e-4f);
    // A compressor: speed in percent of the governor range, never below 0.
    h.hold("CNFG_CHECK.GEN_SET.B_NAME", 0);
    h.hold("CNFG_SETPT.MIN_GOV.A_NAME", 3000.0f);
    h.hold("CNFG_SETPT.MAX_GOV.A_NAME", 5000.0f);
    h.hold("IFACE_IN_RATIO.SPEED.A_NAME", 4500.0f);
    h.run_passes(R160, 2);
    EXPECT_NEAR(tag(h, "S_DSPLY"), 75.0f, 1e-4f);
    h.hold("IFACE_IN_RATIO.SPEED.A_NAME", 2000.0f);
    h.run_passes(R160, 2);
    EXPECT_EQ(tag(h, "S_DSPLY"), 0.0f);
}

TEST(MapDisplay, EnteredValuesArePublished) {
    LogicHarness h;
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("_ub190.DIPS_MIN_LOAD_.B_NAME"), 1);
    EXPECT_EQ(ub(h, "S_MAX_.A_NAME"), 100.0f);
    EXPECT_EQ(ub(h, "POWER_MAX.A_NAME"), 100.0f);
    EXPECT_EQ(tag(h, "MIN_LOAD_AT_100"), 100.0f);
    h.set_real("_ub190.S_HP_RAMP_PT1_.IN", 12.5f);
    h.set_bool("_ub190.DIPS_HP_RAMP_.IN", true);
    h.run_passes(R160, 1);
    EXPECT_EQ(ub(h, "S_HP_RAMP_PT1_.A_NAME"), 12.5f);
    EXPECT_EQ(h.boolean("_ub190.DIPS_HP_RAMP_.B_NAME"), 1);
    // The minimum-load line's loads in percent of the full-scale load.
    h.hold("IFACE_IN_RATIO.S0.A_NAME", 2000.0f);
    h.hold("IFACE_IN_RATIO.S100.A_NAME", 5000.0f);
    h.run_passes(R160, 1);
    EXPECT_NEAR(tag(h, "MIN_LOAD_0"), 10.0f, 1e-4f);
    EXPECT_NEAR(tag(h, "MIN_LOAD_100"), 25.0f, 1e-4f);
}

// Every corner of the envelope lies inside it and on at least two of its bounds: P = 0 or 100,
// LP = 0 or 100, H = the HP minimum or 100, S = 100. P and LP are found from the corner's S
// and H through the map, independently of how the display computed the corner.
void expect_corners_on_the_envelope(const LogicHarness& h, const float (&k)[6], float hp_min) {
    constexpr float kTol = 2e-3f;
    for (const char c : std::string("ABCDEFGH")) {
        SCOPED_TRACE(testing::Message() << "corner " << c);
        const char s_name[3] = {'S', c, 0}, h_name[3] = {'H', c, 0};
        const float s = tag(h, s_name), hh = tag(h, h_name);
        const float p = (hh - k[0] * s - k[2]) / k[1];
        const float lp = k[3] * s + k[4] * p + k[5];
        EXPECT_GE(p, -kTol);
        EXPECT_LE(p, 100.0f + kTol);
        EXPECT_GE(lp, -kTol);
        EXPECT_LE(lp, 100.0f + kTol);
        EXPECT_GE(hh, hp_min - kTol);
        EXPECT_LE(hh, 100.0f + kTol);
        EXPECT_LE(s, 100.0f + kTol);
        const auto on = [&](float v, float bound) { return std::fabs(v - bound) <= kTol ? 1 : 0; };
        const int bounds = on(p, 0) + on(p, 100) + on(lp, 0) + on(lp, 100) + on(hh, hp_min) + on(hh, 100) + on(s, 100);
        EXPECT_GE(bounds, 2) << "S " << s << " H " << hh << " P " << p << " LP " << lp;
    }
}

TEST(MapDisplay, CornersLieOnTheEnvelope) {
    struct Case {
        int type;
        float k[6];
        float hp_min;
    } cases[] = {
        {1, {0.4f, 0.6f, 0.0f, 1.5f, -0.37f, -20.0f}, 0.0f},
        {1, {0.4f, 0.5f, 0.0f, 2.0f, -0.5f, 0.0f}, 0.0f},
        {3, {0.30758f, 0.79861f, -15.9721f, 1.10730f, -0.45835f, 25.7765f}, 5.0f},
        {3, {0.30758f, 0.79861f, -15.9721f, 1.10730f, -0.45835f, 25.7765f}, 0.0f},
        {3, {0.4f, 0.5f, 0.0f, 2.0f, -0.5f, 0.0f}, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " K1 " << c.k[0] << " HP minimum " << c.hp_min);
        LogicHarness h;
        h.hold("IFACE_IN_RATIO.HP_MIN_LIFT.A_NAME", c.hp_min);
        show_map(h, c.type, c.k);
        expect_corners_on_the_envelope(h, c.k, c.type == 1 ? 0.0f : c.hp_min);
    }
}

}  // namespace
