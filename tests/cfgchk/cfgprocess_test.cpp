// Process-control flags and checks and the steam-map checks on the real program's sheets, with
// the chunks in their real order. Values of other subsystems (analog input, contact and output
// functions, the decoded configuration, the map points and coefficients) are held.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR160 = 5;
constexpr const char* kPermit = "MASTER.IO_LOCK_OR_PWR.B_NAME";

// Latch inputs.
constexpr const char* k59 = "CNFG_CHECK.KW_1_OR_2_NOT_CNFG.OR";
constexpr const char* k72 = "CNFG_CHECK_CASC.CASC_NO_AI.AND";
constexpr const char* k73 = "CNFG_CHECK_CASC.KW_CASC_ERR.AND";
constexpr const char* k75 = "CNFG_CHECK_CASC.INL_PRES_CASC_ERR.AND";
constexpr const char* k76 = "CNFG_CHECK_CASC.EXH_PRES_CASC_ERR.AND";
constexpr const char* k77 = "CNFG_CHECK_CASC.CASC_EXH_PRES_NO_AI.AND";
constexpr const char* k80 = "CNFG_CHECK.SYNC_LS.AND";
constexpr const char* k81 = "CNFG_CHECK.LDSHR_FREQ.AND";
constexpr const char* k82 = "CNFG_CHECK.TIE_ERROR.AND";
constexpr const char* k83 = "CNFG_CHECK.GEN_ERROR.AND";
constexpr const char* k117 = "CNFG_CHECK_CASC.SPD_LIM_ERR.OR";
constexpr const char* k118 = "CNFG_CHECK.KW_USED_NO_SRC.B_NAME";
constexpr const char* k119 = "CNFG_CHECK.SYNC_USED_NO_SRC.B_NAME";
constexpr const char* k120 = "CNFG_CHECK.SYNCLS_USED_NO_SRC.B_NAME";
constexpr const char* k121 = "CNFG_CHECK.ISO_ER.B_SW";
constexpr const char* k122 = "CNFG_CHECK.SYNC_1_OR_2_NOT_CNFG.OR";
constexpr const char* k123 = "CNFG_CHECK.SYNCLS_1_2_NOT_CNFG.OR";
constexpr const char* k125 = "CNFG_CHECK.RMT_KW_N_GEN.AND";
constexpr const char* k126 = "CNFG_CHECK_CASC.LOAD_CASC_ERR.AND";
constexpr const char* k127 = "CNFG_CHECK_AUX.LOAD_AUX1_ERR.AND";
constexpr const char* k67 = "CNFG_CHECK_MAP.ALT_MODE_ERR.LIST_1";
constexpr const char* k128 = "CNFG_CHECK_EXT.MAP_ENTRY_ERR.B_SW";
constexpr const char* kOnline = "CNFG_CHECK_MAP.ONLINE_MAP_ERR.AND";

std::string ai(const char* f) { return std::string("AI_MUX.") + f + ".B_NAME"; }

// Past the power-up window with the permissive held off; no analog input, contact or output
// function in use, not a generator, no controller configured.
struct Process : ::testing::Test {
    LogicHarness h;
    void SetUp() override {
        h.run_passes(kR160, 20);
        h.hold(kPermit, 0);
        for (const char* f : {"GEN_LOAD1_USED", "AUX1_USED", "CASC1_USED", "EXH_PRES1_USED", "INLET_PRES1_USED",
                              "RMT_AUX_USED", "RMT_SPD1_USED", "ISO_PID_PV_USED", "ISO_RMT_SP_USED", "SYNC_IN_USED",
                              "SYNC_LS_USED", "SPD_FF_USED", "EXT_ADM_IN1_USED", "RMT_EXT_ADM_SP_USED",
                              "RMT_INL_PRES_SP_USED", "RMT_EXH_PRES_SP_USED"})
            h.hold(ai(f), 0);
        for (const char* n : {"BI_MUX.UTL_BRKR_USED.B_NAME", "BI_MUX.GEN_BRKR_USED.B_NAME", "AO_MUX.AO_FUNC_USED.OUT_14",
                              "CNFG_OPERATE.USE_KW_DROOP.B_NAME", "CNFG_OPERATE.USE_FREQ_ARM.B_NAME",
                              "CNFG_SETPT.USE_RMT_KW_SP.B_NAME", "CNFG_SETPT.USE_RMT_SPD_SP.B_NAME",
                              "CNFG_CASC.USE_CASC.B_NAME", "CNFG_AUX.USE_AUX.B_NAME", "IFACE_IN_ISOL.ISO_USED.B_NAME",
                              "CNFG_CHECK.USE_RMT_ISO_SP.B_NAME", "CNFG_COM_VGRT.USE_VGRT.B_NAME"})
            h.hold(n, 0);
        for (const char* n : {"CNFG_OPERATE.KW_SRC1.I_NAME", "CNFG_OPERATE.KW_SRC2.I_NAME", "CNFG_OPERATE.SYNC_SRC1.I_NAME",
                              "CNFG_OPERATE.SYNC_SRC2.I_NAME", "CNFG_OPERATE.SYNC_LS_SRC1.I_NAME",
                              "CNFG_OPERATE.SYNC_LS_SRC2.I_NAME", "CNFG_CASC.INPUT.I_NAME", "CNFG_AUX.INPUT.I_NAME"})
            h.hold(n, 1);
        generator(false);
        pass();
    }
    void pass(int n = 1) { h.run_passes(kR160, n); }
    void generator(bool on) {
        h.hold("CNFG_OPERATE.USE_GEN.B_NAME", on);
        h.hold("CNFG_CHECK.GEN_SET.B_NAME", on);
    }
    // A stored setting taken over in one pass under the permissive.
    void store(const std::string& name, bool v) {
        h.set_bool(name, v);
        h.hold(kPermit, 1);
        pass();
        h.hold(kPermit, 0);
        pass();
    }
    int32_t b(const std::string& name) const { return h.boolean(name); }
};

// ---- signal sources ----

TEST_F(Process, KwSourceChecksFollowTheSelectionOnAGenerator) {
    struct Case {
        int src;
        bool droop, kw_ai, vgrt, gen;
        int e59, e118;
    };
    const Case cases[] = {
        {1, true, false, false, true, 0, 1},   // kW droop without a kW source
        {2, true, false, false, true, 1, 0},   // the kW analog input, not assigned
        {2, true, true, false, true, 0, 0},    // ... assigned
        {4, false, true, true, true, 1, 0},    // 4 to 6 name no source
        {5, false, true, true, true, 1, 0},
        {6, false, true, true, true, 1, 0},
        {7, false, false, true, true, 0, 0},   // the protection-device link, used
        {7, false, false, false, true, 1, 0},  // ... not used
        {4, true, false, false, false, 0, 0},  // not a generator: no kW errors
        {1, true, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        h.hold("CNFG_OPERATE.KW_SRC1.I_NAME", c.src);
        h.hold("CNFG_OPERATE.USE_KW_DROOP.B_NAME", c.droop);
        h.hold(ai("GEN_LOAD1_USED"), c.kw_ai);
        h.hold("CNFG_COM_VGRT.USE_VGRT.B_NAME", c.vgrt);
        generator(c.gen);
        pass();
        EXPECT_EQ(b(k59), c.e59) << "source " << c.src << " gen " << c.gen;
        EXPECT_EQ(b(k118), c.e118) << "source " << c.src << " gen " << c.gen;
        EXPECT_EQ(b("CNFG_CHECK.KW1_SIG_USED.B_NAME"), c.src != 1) << c.src;
    }
    // The backup source is checked the same way.
    generator(true);
    h.hold("CNFG_OPERATE.KW_SRC1.I_NAME", 1);
    h.hold("CNFG_OPERATE.KW_SRC2.I_NAME", 6);
    pass();
    EXPECT_EQ(b(k59), 1);
}

// Each source's blocks show its own selection: the source left at 1 (none) against the others
// at 4 (a number that names no source).
TEST_F(Process, EachSourcesBlocksShowItsOwnSelection) {
    struct Src {
        const char *selection, *name, *mux, *not_src;
    };
    const Src srcs[] = {
        {"KW_SRC1", "KW1", "AI_KLINK_CNFG_KW1", "KW1_SOURCE_NOT_CNFG"},
        {"KW_SRC2", "KW2", "AI_KLINK_CNFG_KW2", "KW2_SOURCE_NOT_CNFG"},
        {"SYNC_SRC1", "SYNC1", "AI_KLINK_SYNC1", "SYNC1_SRC_NOT_CNFG"},
        {"SYNC_SRC2", "SYNC2", "AI_KLINK_SYNC2", "SYNC2_SRC_NOT_CNFG"},
        {"SYNC_LS_SRC1", "SYNCLS1", "AI_KLINK_SYNCLS1", "SYNCLS1_SRC_NOT_CNFG"},
        {"SYNC_LS_SRC2", "SYNCLS2", "AI_KLINK_SYNCLS2", "SYNCLS2_SRC_NOT_CNFG"},
    };
    generator(true);
    for (const Src& none : srcs) {
        for (const Src& s : srcs) h.hold(std::string("CNFG_OPERATE.") + s.selection + ".I_NAME", &s == &none ? 1 : 4);
        pass();
        for (const Src& s : srcs) {
            const int used = &s == &none ? 0 : 1;
            const std::string c = "CNFG_CHECK.", n = s.name;
            SCOPED_TRACE(std::string(none.name) + " at 1, blocks of " + n);
            EXPECT_EQ(b(c + "NO_" + n + ".LT"), 1 - used);
            EXPECT_EQ(b(c + "NO_" + n + ".GT"), used);
            EXPECT_EQ(b(c + "NO_" + n + ".EQ"), 0);
            EXPECT_EQ(b(c + "AI_OR_KLINK_" + n + ".OR"), used);
            EXPECT_EQ(b(c + n + "_SIG_USED.B_NAME"), used);
            EXPECT_EQ(b(c + s.mux + ".B_MUX_N_1"), 1 - used);
            EXPECT_EQ(b(c + s.not_src + ".NOT"), used);
            EXPECT_EQ(b(c + n + "_NOT_CNFG.AND"), used);
        }
    }
}

// A synchronising source that names nothing this controller has counts as not configured
// whatever an earlier selection gave.
TEST_F(Process, SyncSourceFiveAfterTwoIsNotConfigured) {
    generator(true);
    h.hold(ai("SYNC_IN_USED"), 1);
    h.hold("CNFG_OPERATE.SYNC_SRC1.I_NAME", 2);
    pass();
    EXPECT_EQ(b(k122), 0);
    EXPECT_EQ(b(k119), 0);
    for (int src : {5, 6, 7, 4}) {
        h.hold("CNFG_OPERATE.SYNC_SRC1.I_NAME", src);
        pass();
        EXPECT_EQ(b(k122), 1) << src;
    }
    h.hold("CNFG_OPERATE.SYNC_SRC1.I_NAME", 1);
    pass();
    EXPECT_EQ(b(k119), 1);  // synchronising input in use, no source selected
    // The load-sharing sources likewise, from start-up on.
    h.hold(ai("SYNC_LS_USED"), 1);
    h.hold("CNFG_OPERATE.SYNC_LS_SRC2.I_NAME", 6);
    pass();
    EXPECT_EQ(b(k123), 1);
    EXPECT_EQ(b(k120), 1);
}

TEST_F(Process, NotAGeneratorRaisesOnlyTheGeneratorOnlyFunctionErrors) {
    for (const char* n : {"CNFG_OPERATE.KW_SRC1.I_NAME", "CNFG_OPERATE.SYNC_SRC1.I_NAME",
                          "CNFG_OPERATE.SYNC_LS_SRC1.I_NAME"})
        h.hold(n, 4);
    h.hold(ai("SYNC_IN_USED"), 1);
    h.hold(ai("SYNC_LS_USED"), 1);
    h.hold("CNFG_OPERATE.USE_KW_DROOP.B_NAME", 1);
    h.hold("CNFG_OPERATE.USE_FREQ_ARM.B_NAME", 1);
    h.hold("CNFG_SETPT.USE_RMT_KW_SP.B_NAME", 1);
    h.hold("CNFG_CASC.USE_CASC.B_NAME", 1);
    h.hold("CNFG_CASC.INPUT.I_NAME", 2);
    h.hold("CNFG_AUX.USE_AUX.B_NAME", 1);
    h.hold("CNFG_AUX.INPUT.I_NAME", 2);
    pass();
    for (const char* zero : {k59, k81, k82, k83, k118, k119, k120, k122, k123})
        EXPECT_EQ(b(zero), 0) << zero;
    for (const char* one : {k125, k126, k127}) EXPECT_EQ(b(one), 1) << one;
    // The same configuration on a generator: the generator checks rise, the others clear.
    generator(true);
    pass();
    for (const char* one : {k59, k81, k82, k83, k122, k123}) EXPECT_EQ(b(one), 1) << one;
    for (const char* zero : {k125, k126, k127}) EXPECT_EQ(b(zero), 0) << zero;
    EXPECT_EQ(b("CNFG_CHECK.RMT_KW_AND_GEN.AND"), 1);
}

TEST_F(Process, SyncByInputWithLoadShareByLinkRaisesBothConfigured) {
    h.hold(ai("SYNC_IN_USED"), 1);
    pass();
    EXPECT_EQ(b(k80), 0);  // link not used (load sharing by the link is its default)
    store("CNFG_COM_VOLK.CONFIG_B.IN_1", true);
    EXPECT_EQ(b("CNFG_CHECK.USE_SYNC.B_NAME"), 1);
    EXPECT_EQ(b("CNFG_CHECK.USE_LD_SHR.B_NAME"), 1);
    EXPECT_EQ(b("CNFG_CHECK.USE_LDSHAR.B_NAME"), 1);
    EXPECT_EQ(b(k80), 1);
    // A stored change outside the permissive is not taken.
    h.set_bool("CNFG_COM_VOLK.CONFIG_B.IN_4", false);
    pass(2);
    EXPECT_EQ(b(k80), 1);
    h.hold(kPermit, 1);
    pass();
    EXPECT_EQ(b(k80), 0);
}

// ---- cascade, auxiliary and isolated controllers ----

TEST_F(Process, CascadeInputChecksFollowTheInputSelection) {
    struct Case {
        bool use;
        int input;
        bool casc_ai, exh_ai;
        int e72, e73, e75, e76, e77;
    };
    const Case cases[] = {
        {true, 1, false, false, 1, 0, 0, 0, 0},  // cascade input, not assigned
        {true, 1, true, false, 0, 0, 0, 0, 0},
        {true, 2, true, false, 0, 1, 0, 0, 0},   // on kW with a cascade input assigned
        {true, 3, true, false, 0, 0, 1, 0, 0},
        {true, 4, true, false, 0, 0, 0, 1, 1},   // exhaust pressure, no exhaust input
        {true, 4, false, true, 0, 0, 0, 0, 0},
        {false, 1, false, false, 0, 0, 0, 0, 0},  // no cascade: none
        {false, 2, true, false, 0, 0, 0, 0, 0},
        {false, 4, true, false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        h.hold("CNFG_CASC.USE_CASC.B_NAME", c.use);
        h.hold("CNFG_CASC.INPUT.I_NAME", c.input);
        h.hold(ai("CASC1_USED"), c.casc_ai);
        h.hold(ai("EXH_PRES1_USED"), c.exh_ai);
        pass();
        const std::pair<const char*, int> want[] = {{k72, c.e72}, {k73, c.e73}, {k75, c.e75}, {k76, c.e76}, {k77, c.e77}};
        for (const auto& [name, v] : want) {
            EXPECT_EQ(b(name), v) << name << " use " << c.use << " input " << c.input;
        }
        if (!c.use) {
            EXPECT_EQ(b(k126), 0);
            EXPECT_EQ(b(k117), 0);
        }
    }
}

TEST_F(Process, AuxiliaryInputChecks) {
    h.hold("CNFG_AUX.USE_AUX.B_NAME", 1);
    pass();
    EXPECT_EQ(b("CNFG_CHECK_AUX.AUX_NO_AI.AND"), 1);  // 62
    h.hold(ai("AUX1_USED"), 1);
    h.hold("CNFG_AUX.INPUT.I_NAME", 2);
    pass();
    EXPECT_EQ(b("CNFG_CHECK_AUX.AUX_NO_AI.AND"), 0);
    EXPECT_EQ(b("CNFG_CHECK_AUX.KW_AUX_ERR.AND"), 1);  // 63
    h.hold("IFACE_IN_AUX.AUX_RMT.B_NAME", 1);
    pass();
    EXPECT_EQ(b("CNFG_CHECK_RMT.RMT_AUX_NO_AI.AND"), 1);  // 64
}

TEST_F(Process, CascadeSpeedLimitsAreStrict) {
    h.hold("CNFG_SETPT.MIN_GOV.A_NAME", 1000.0);
    h.hold("CNFG_SETPT.MAX_GOV.A_NAME", 5000.0);
    struct Case {
        bool use;
        double lo, hi;
        int e117;
    };
    const Case cases[] = {
        {true, 1000, 5000, 0},  // equal to the governor limits
        {true, 3000, 3000, 0},  // minimum equal to maximum
        {true, 999, 5000, 1},   // below minimum governor
        {true, 1000, 5001, 1},  // above maximum governor
        {true, 3001, 3000, 1},  // maximum below minimum
        {false, 999, 5001, 0},  // no cascade
    };
    for (const Case& c : cases) {
        h.hold("CNFG_CASC.USE_CASC.B_NAME", c.use);
        h.hold("CNFG_CASC.SPD_SP_MIN.A_NAME", c.lo);
        h.hold("CNFG_CASC.SPD_SP_MAX.A_NAME", c.hi);
        pass();
        EXPECT_EQ(b(k117), c.e117) << c.lo << " " << c.hi;
    }
    // Each check has its own enable.
    h.hold("CNFG_CASC.USE_CASC.B_NAME", 1);
    h.hold("CNFG_CASC.SPD_SP_MIN.A_NAME", 999.0);
    h.hold("CNFG_CASC.SPD_SP_MAX.A_NAME", 5000.0);
    h.set_bool("CNFG_CHECK_CASC.SPD_MIN_ER.IN_4", false);
    pass();
    EXPECT_EQ(b(k117), 0);
}

TEST_F(Process, IsolatedControllerNeedsItsInputAndOutput) {
    h.hold("IFACE_IN_ISOL.ISO_USED.B_NAME", 1);
    h.hold(ai("ISO_PID_PV_USED"), 1);
    h.hold("AO_MUX.AO_FUNC_USED.OUT_14", 1);
    pass();
    EXPECT_EQ(b(k121), 0);
    h.hold("AO_MUX.AO_FUNC_USED.OUT_14", 0);
    pass();
    EXPECT_EQ(b(k121), 1);
    h.hold("AO_MUX.AO_FUNC_USED.OUT_14", 1);
    h.hold("CNFG_CHECK.USE_RMT_ISO_SP.B_NAME", 1);  // remote setpoint without its input
    pass();
    EXPECT_EQ(b(k121), 1);
    h.hold("IFACE_IN_ISOL.ISO_USED.B_NAME", 0);
    pass();
    EXPECT_EQ(b(k121), 0);
}

// ---- steam map ----

// A valid admission-only map (C above A and B) with valid coefficients, map in use.
struct Map : Process {
    void SetUp() override {
        Process::SetUp();
        for (const char* n : {"K_VALS.NO_MAP_USED.B_NAME", "IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME",
                              "IFACE_OUT_RATIO.EXTRACTION_ONLY.B_NAME", "IFACE_OUT_RATIO.ADMISS_EXTRACT.B_NAME"})
            h.hold(n, 0);
        h.hold("IFACE_OUT_RATIO.ADMISSION_ONLY.B_NAME", 1);
        admission_points();
        point("HP_MAX_FLOW", 40000), point("S_MAX", 25000), point("P_MAX", 0);
        h.hold("MAP.PA_MAX_ADM.A_SW", 5000.0);
        h.hold("IFACE_OUT_RATIO.K1_SEL.A_NAME", 1.0);
        h.hold("IFACE_OUT_RATIO.K2_SEL.A_NAME", 1.0);
        h.hold("IFACE_OUT_RATIO.K4_SEL.A_NAME", 1.0);
        h.hold("IFACE_OUT_RATIO.K5_SEL.A_NAME", -1.0);
        pass(3);
        ASSERT_EQ(b("CNFG_CHECK_EXT.ERROR.OR"), 0);
        ASSERT_EQ(b(k128), 0);
    }
    void point(const char* n, double v) { h.hold(std::string("IFACE_IN_RATIO.") + n + ".A_NAME", v); }
    // C above A and B: valid on an admission-only turbine.
    void admission_points() {
        point("HA", 20000), point("HB", 10000), point("HC", 30000);
        point("SA", 15000), point("SB", 5000), point("SC", 20000);
    }
    // C below A and B: valid otherwise.
    void extraction_points() {
        point("HA", 20000), point("HB", 30000), point("HC", 1000);
        point("SA", 20000), point("SB", 10000), point("SC", 1000);
    }
    // Mode 1's D1 is compared with its coefficient block; its equality is held.
    void mode1_d1(bool zero) { h.hold("CNFG_CHECK_MAP.MODE1_D1.A_EQUAL", zero); }
    void type(const char* flag) {
        for (const char* t : {"ADMISSION_ONLY", "EXTRACTION_ONLY", "ADMISS_EXTRACT"})
            h.hold(std::string("IFACE_OUT_RATIO.") + t + ".B_NAME", std::string(t) == flag);
    }
};

// Point D of one pass is tested in the next, and the error of one pass reaches the latch input
// in the next: moving C below A in power gives the error two passes on, the input three.
TEST_F(Map, PointDIsTestedOnePassLaterAndTheErrorReachesTheInputAfterIt) {
    point("SC", 12000);
    pass();
    EXPECT_NEAR(h.real("CNFG_CHECK_EXT.S_D.A_SW"), 0.15f, 1e-5f);
    EXPECT_EQ(b("CNFG_CHECK_EXT.ERROR.OR"), 0);
    pass();
    EXPECT_EQ(b("CNFG_CHECK_EXT.ADM_ERROR.OR"), 1);
    EXPECT_EQ(b("CNFG_CHECK_EXT.ERROR.OR"), 1);
    EXPECT_EQ(b(k128), 0);
    pass();
    EXPECT_EQ(b(k128), 1);
    // No map in use, or a single-valve turbine: no input whatever the data.
    for (const char* off : {"K_VALS.NO_MAP_USED.B_NAME", "IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME"}) {
        h.hold(off, 1);
        pass();
        EXPECT_EQ(b(k128), 0) << off;
        h.hold(off, 0);
    }
    h.set_bool("CNFG_CHECK_EXT.NO_MAP.IN_2", true);
    pass();
    EXPECT_EQ(b(k128), 0);
}

// The first pass (run when the program starts) tests A and B against D = (0, 0) and raises no
// input; its error (here the normal mode's K values, all 0 before the map is computed) reaches
// the input in the next pass.
TEST(MapStart, FirstPassTestsDAtTheOriginAndGivesNoInput) {
    LogicHarness h;
    ASSERT_EQ(h.passes(kR160), 1);
    const float hp_a = h.real("CNFG_CHECK_EXT.HP_A.DIVIDE");
    const float s_b = h.real("CNFG_CHECK_EXT.S_B.DIVIDE");
    EXPECT_EQ(h.boolean("CNFG_CHECK_EXT.HPA_LT_HPD.A_COMPARE"), 0.0f >= hp_a ? 1 : 0);
    EXPECT_EQ(h.boolean("CNFG_CHECK_EXT.SB_LT_SD.A_COMPARE"), 0.0f >= s_b ? 1 : 0);
    EXPECT_EQ(h.boolean("CNFG_CHECK_EXT.ERROR.OR"), 1);
    EXPECT_EQ(h.boolean(k128), 0);
    h.hold("K_VALS.NO_MAP_USED.B_NAME", 0);
    h.hold("IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME", 0);
    h.run_passes(kR160, 1);
    EXPECT_EQ(h.boolean(k128), 1);
}

TEST_F(Map, PointCAboveAOnAnExtractionTurbineOnly) {
    type("EXTRACTION_ONLY");
    extraction_points();
    pass(2);
    ASSERT_EQ(b(k128), 0);
    point("SC", 21000);  // C above A in power
    pass();
    EXPECT_EQ(b("CNFG_CHECK_EXT.EXT_ERROR.OR"), 1);
    EXPECT_EQ(b(k128), 0);
    pass();
    EXPECT_EQ(b(k128), 1);
    type("ADMISSION_ONLY");
    pass(3);
    EXPECT_EQ(b("CNFG_CHECK_EXT.EXT_ERR.B_SW"), 0);
}

TEST_F(Map, ExtractionFlowAndNormalModeSigns) {
    type("ADMISS_EXTRACT");
    extraction_points();
    struct Case {
        double p_max, k5;
        int e128;
    };
    const Case cases[] = {
        {20000, -1, 0},  // below the maximum HP flow
        {40000, -1, 1},  // equal to it
        {0, -1, 1},      // not positive
        {20000, 0, 1},   // K5 of the normal mode not negative
    };
    for (const Case& c : cases) {
        point("P_MAX", c.p_max);
        h.hold("IFACE_OUT_RATIO.K5_SEL.A_NAME", c.k5);
        pass(4);
        EXPECT_EQ(b(k128), c.e128) << c.p_max << " " << c.k5;
    }
    // K5 on an admission-only turbine, alternate modes off.
    type("ADMISSION_ONLY");
    admission_points();
    pass(4);
    EXPECT_EQ(b("IFACE_IN_RATIO.USE_ALT_MODES.B_NAME"), 0);
    EXPECT_EQ(b(k128), 1);
    h.hold("IFACE_OUT_RATIO.K5_SEL.A_NAME", -1.0);
    pass(4);
    EXPECT_EQ(b(k128), 0);
}

TEST_F(Map, PointCBelowZeroFlowHasHysteresis) {
    const char* lt0 = "CNFG_CHECK_EXT.HPC_LT_0.A_COMPARE";
    const std::pair<double, int> steps[] = {{-0.05, 0}, {-0.1, 1}, {-0.05, 1}, {0.0, 1}, {0.001, 0}, {-0.09, 0}};
    for (const auto& [hc, want] : steps) {
        point("HC", hc);
        pass();
        EXPECT_EQ(b(lt0), want) << hc;
    }
}

TEST_F(Map, ZeroRangeDividesToPlusOrMinusTenToThe34) {
    point("HP_MAX_FLOW", 10000);  // equal to B's flow: no HP range on an admission-only turbine
    pass();
    EXPECT_EQ(h.real("CNFG_CHECK_EXT.HP_A.DIVIDE"), 1.0e34f);
    point("HA", 9000);
    pass();
    EXPECT_EQ(h.real("CNFG_CHECK_EXT.HP_A.DIVIDE"), -1.0e34f);
}

// ---- alternate modes ----

TEST_F(Map, AlternateModeErrorLatchesOnlyUnderThePermissive) {
    h.set_bool("IFACE_IN_RATIO.USE_ALT_MODES.IN", true);
    h.hold("CNFG_INLET.USE_INL.B_NAME", 1);
    h.hold(ai("INLET_PRES1_USED"), 1);
    mode1_d1(true);
    const std::pair<int, double> mode1[] = {{2, 1.0}, {4, 1.0}, {5, -1.0}};
    for (const auto& [k, v] : mode1) h.hold("_ub96._C_FUNC.A_OUT_" + std::to_string(k), v);
    pass();
    EXPECT_EQ(b("CNFG_CHECK_MAP.MODE1_ERROR_AND.AND"), 0);
    EXPECT_EQ(b("CNFG_CHECK_MAP.MODE1_MAP_OK.NOT"), 1);
    mode1_d1(false);  // mode 1 D1 must be 0
    pass();
    EXPECT_EQ(b("CNFG_CHECK_MAP.MODE1_ERROR_AND.AND"), 1);
    EXPECT_EQ(b("CNFG_CHECK_MAP.MODE1_MAP_OK.NOT"), 0);
    EXPECT_EQ(b(kOnline), 1);
    EXPECT_EQ(b(k67), 0);
    h.hold(kPermit, 1);
    pass();
    EXPECT_EQ(b(k67), 1);
    EXPECT_EQ(b(kOnline), 0);
    h.hold(kPermit, 0);
    mode1_d1(true);
    pass();
    EXPECT_EQ(b(k67), 1);  // held until the next sample
    EXPECT_EQ(b(kOnline), 0);
    // A NaN coefficient counts as not 0 where it must be 0; alternate modes off: no mode error.
    const std::pair<int, double> mode2[] = {{7, 1.0}, {8, 0.0}, {10, 1.0}, {11, -1.0}};
    for (const auto& [k, v] : mode2) h.hold("_ub96._C_FUNC.A_OUT_" + std::to_string(k), v);
    pass();
    EXPECT_EQ(b("CNFG_CHECK_MAP.MODE2_ERROR.OR"), 0);
    h.hold("_ub96._C_FUNC.A_OUT_8", std::numeric_limits<double>::quiet_NaN());
    pass();
    EXPECT_EQ(b("CNFG_CHECK_MAP.MODE2_ERROR.OR"), 1);
    h.set_bool("IFACE_IN_RATIO.USE_ALT_MODES.IN", false);
    pass();
    EXPECT_EQ(b("CNFG_CHECK_MAP.MAP_VLV_ERROR.OR"), 0);
}

TEST_F(Map, ModeSignTablesOfEveryMode) {
    h.set_bool("IFACE_IN_RATIO.USE_ALT_MODES.IN", true);
    h.hold("CNFG_INLET.USE_INL.B_NAME", 1);
    h.hold(ai("INLET_PRES1_USED"), 1);
    h.hold("CNFG_EXHAUST.USE_EXH.B_NAME", 1);
    h.hold(ai("EXH_PRES1_USED"), 1);
    h.hold("CNFG_EXT_DMD.USE_EXT_DMD.B_NAME", 1);
    // Valid D1, D2, D4, D5 of each mode, then one coefficient moved into error.
    const double valid[5][4] = {{0, 1, 1, -1}, {1, 0, 1, -1}, {1, -1, 0, 1}, {1, 1, 1, 0}, {1, 0, 0, 1}};
    const double bad[5][4] = {{-1, 0, 0, 0}, {0, 0.1, 0, 0}, {0, 0, -0.1, 0}, {0, 0, 0, -0.1}, {0, 0, 0.1, 0}};
    const int ks[4] = {1, 2, 4, 5};
    auto load = [&](int m, const double* d) {
        for (int j = 0; j < 4; ++j) h.hold("_ub96._C_FUNC.A_OUT_" + std::to_string(6 * m + ks[j]), d[j]);
        if (m == 0) mode1_d1(d[0] == 0);
    };
    for (int m = 0; m < 5; ++m) load(m, valid[m]);
    pass();
    for (int m = 1; m <= 5; ++m) EXPECT_EQ(b("CNFG_CHECK_MAP.MODE" + std::to_string(m) + "_ERROR.OR"), 0) << m;
    for (int m = 0; m < 5; ++m) {
        for (int j = 0; j < 4; ++j) {
            if (bad[m][j] == 0) continue;
            double d[4];
            for (int i = 0; i < 4; ++i) d[i] = i == j ? bad[m][j] : valid[m][i];
            load(m, d);
            pass();
            EXPECT_EQ(b("CNFG_CHECK_MAP.MODE" + std::to_string(m + 1) + "_ERROR_AND.AND"), 1) << m + 1;
            load(m, valid[m]);
        }
    }
}

// ---- controller inputs of the steam-map turbines ----

TEST_F(Process, PressureAndExtractionControllersNeedTheirInputs) {
    struct Case {
        const char* configured;
        const char* input;
        const char* error;
    };
    const Case cases[] = {
        {"CNFG_EXTRACT.USE_EXT.B_NAME", "EXT_ADM_IN1_USED", "CNFG_CHECK_XT.EXT_USED_NO_AI.AND"},
        {"CNFG_INLET.USE_INL.B_NAME", "INLET_PRES1_USED", "CNFG_CHK_INL_EXH.INL_USED_NO_AI.AND"},
        {"CNFG_EXHAUST.USE_EXH.B_NAME", "EXH_PRES1_USED", "CNFG_CHK_INL_EXH.EXH_USED_NO_AI.AND"},
        {"IFACE_IN_EXT.EXT_RMT.B_NAME", "RMT_EXT_ADM_SP_USED", "CNFG_CHECK_XT.RMT_EXT_NO_AI.AND"},
        {"IFACE_IN_INL.INL_RMT.B_NAME", "RMT_INL_PRES_SP_USED", "CNFG_CHK_INL_EXH.RMT_INL_NO_AI.AND"},
        {"IFACE_IN_EXH.EXH_RMT.B_NAME", "RMT_EXH_PRES_SP_USED", "CNFG_CHK_INL_EXH.RMT_EXH_NO_AI.AND"},
    };
    for (const Case& c : cases) {
        h.hold(c.configured, 1);
        pass();
        EXPECT_EQ(b(c.error), 1) << c.error;
        h.hold(ai(c.input), 1);
        pass();
        EXPECT_EQ(b(c.error), 0) << c.error;
        h.hold(c.configured, 0);
        h.hold(ai(c.input), 0);
    }
    // One pressure input for the cascade and the pressure controller.
    h.hold("CNFG_CASC.USE_CASC.B_NAME", 1);
    h.hold("CNFG_CASC.INPUT.I_NAME", 3);
    h.hold("CNFG_INLET.USE_INL.B_NAME", 1);
    h.hold(ai("INLET_PRES1_USED"), 1);
    pass();
    EXPECT_EQ(b("CNFG_CHK_INL_EXH.INL_AI_BOTH.AND"), 1);
    h.hold("CNFG_CASC.INPUT.I_NAME", 4);
    h.hold("CNFG_EXHAUST.USE_EXH.B_NAME", 1);
    h.hold(ai("EXH_PRES1_USED"), 1);
    pass();
    EXPECT_EQ(b("CNFG_CHK_INL_EXH.INL_AI_BOTH.AND"), 0);
    EXPECT_EQ(b("CNFG_CHK_INL_EXH.EXH_AI_BOTH.AND"), 1);
}

}  // namespace
