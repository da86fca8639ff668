// Channel function checks on the real program's sheets, with the chunks in their real order:
// duplicate contact-input and analog-input functions, and the function validity of contact
// inputs, analog inputs, analog outputs and relays. The channels' function numbers and the
// feature flags are held; every check must reach the latch in the pass that sets its inputs.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR160 = 5;

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
std::string ub(int n, const char* pin) { return "_ub" + std::to_string(n) + "." + pin; }
std::string bi_function(int nn) { return ub(60 + nn, "FUNCT_INT.I_NAME"); }
std::string ai_function(int nn) { return ub(13 + nn, "FUN_NUM.SAMP_ITUNE"); }
std::string ai_generic(int nn) { return ub(13 + nn, "GENERIC_INPUT.IN"); }
std::string ao_function(int nn) { return ub(49 + nn, "FUNCTION.SAMP_ITUNE"); }
std::string ao_funct_int(int nn) { return ub(49 + nn, "FUNCT_INT.I_NAME"); }
std::string relay_function(int nn) { return ub(83 + nn, "RLY_FUNCTION.SAMP_ITUNE"); }
std::string relay_level_function(int nn) { return ub(83 + nn, "RLY_LVL_FUNCT.SAMP_ITUNE"); }
std::string relay_is_level(int nn) { return ub(83 + nn, "USE_LVL_SW.B_NAME"); }

std::string bi_error(int nn) { return "CNFG_CHECK_BI.DI" + two(nn) + "CFG_ER.B_NAME"; }
std::string ai_error(int nn) { return "CNFG_CHECK_AI.AI_" + two(nn) + "_CFG_ER.B_NAME"; }
std::string ao_error(int nn) { return "CNFG_CHECK_AO.AO" + two(nn) + "CFG_ER.B_NAME"; }
std::string relay_error(int nn) { return "CNFG_CHECK_BO.RLY" + std::to_string(nn) + "ER.B_NAME"; }

constexpr const char* kDupBi = "CNFG_CHECK_BI.DUPLICATDI.B_NAME";
constexpr const char* kDupAi = "CNFG_CHECK_AI.DUPLICATE_AI.B_NAME";
constexpr const char* kDupAo = "CNFG_CHECK_AO.DUP_AO.NOT";

// Every feature flag the four validity tables read.
const char* const kFlags[] = {
    "CNFG_CHECK.USE_GEN.B_NAME",         "CNFG_CHECK.USE_IDLRAT.B_NAME",
    "CNFG_CHECK.USE_AUTOST.B_NAME",      "CNFG_CHECK.USE_RMTSPD.B_NAME",
    "CNFG_CHECK.USE_DRPISO.B_NAME",      "CNFG_CHECK.USE_ARMDIS.B_NAME",
    "CNFG_CHECK.USE_CASCAD.B_NAME",      "CNFG_CHECK.RMT_CASC_CONF.AND",
    "CNFG_AUX.USE_AUX.B_NAME",           "CNFG_CHECK.USE_AUXEN.B_NAME",
    "CNFG_CHECK.RMT_AUX_CONF.AND",       "CNFG_CHECK.USE_FW.B_NAME",
    "CNFG_START.USE_HOTCOLD.OR",         "CNFG_CHECK.RMT_KW_GEN_CONFIG.B_NAME",
    "CNFG_DRIVER.LP_REQUIRED.B_NAME",    "CNFG_EXTRACT.USE_EXT.B_NAME",
    "CNFG_INLET.USE_INL.B_NAME",         "CNFG_EXHAUST.USE_EXH.B_NAME",
    "IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", "CNFG_AUX.RMT_SP_USED.B_SW",
    "IFACE_IN_EXT.EXT_RMT.B_NAME",       "IFACE_IN_EXH.EXH_RMT.B_NAME",
    "IFACE_IN_INL.INL_RMT.B_NAME",       "CNFG_DRIVER.HP2_REQUIRED.B_NAME",
    "CNFG_CHECK.USE_ISO_PID.B_NAME",     "CNFG_CHECK.RMT_ISO_CONF.AND",
    "CNFG_DRIVER.HPVLV_4_20REQ.OR",      "DRVR_HP_TYPE.DUAL_COIL.B_NAME",
    "DRVR_HP_TYPE.REDUND_ACT.B_NAME",    "CNFG_DRIVER.LPVLV_4_20REQ.OR",
    "DRVR_LP_TYPE.DUAL_COIL.B_NAME",     "DRVR_LP_TYPE.REDUND_ACT.B_NAME",
    "CNFG_DRIVER.LP2_REQUIRED.B_NAME",   "CNFG_CHECK.USE_LDSHAR.B_NAME",
    "CNFG_OPERATE.USE_GEN.B_NAME",       "CNFG_CHECK.USE_LOCRMT.B_NAME",
    "AI_MUX.GEN_LOAD1_USED.B_NAME",      "AI_MUX.INLET_PRES1_USED.B_NAME",
    "AI_MUX.EXH_PRES1_USED.B_NAME",
};

// Past the power-up window; every channel "not used", not a level switch, no generic input, and
// every feature flag off.
struct Channels : ::testing::Test {
    LogicHarness h;
    void SetUp() override {
        h.run_passes(kR160, 20);
        for (int nn = 2; nn <= 24; ++nn) h.hold(bi_function(nn), 1);
        for (int nn = 1; nn <= 36; ++nn) {
            h.hold(ai_function(nn), 1);
            h.hold(ai_generic(nn), 0);
        }
        for (int nn = 1; nn <= 12; ++nn) ao(nn, 1);
        for (int nn = 2; nn <= 12; ++nn) relay(nn, 1, false, 1);
        for (const char* f : kFlags) h.hold(f, 0);
        pass();
    }
    void pass(int n = 1) { h.run_passes(kR160, n); }
    // A reset of the configuration error latch: the inputs whose condition has gone drop.
    void clear_latch() {
        h.set_bool("CNFG_LATCH.CFG_SAMPL_OK_OR.IN_3", true);
        pass();
        h.set_bool("CNFG_LATCH.CFG_SAMPL_OK_OR.IN_3", false);
        pass();
    }
    int32_t latched(int input) const { return b("CNFG_LATCH.ANY.SEL_" + std::to_string(input)); }
    int32_t b(const std::string& name) const { return h.boolean(name); }
    int32_t i(const std::string& name) const { return h.integer(name); }
    void ao(int nn, int f) {
        h.hold(ao_function(nn), f);
        h.hold(ao_funct_int(nn), f);
    }
    void relay(int nn, int function, bool level, int level_function) {
        h.hold(relay_function(nn), function);
        h.hold(relay_is_level(nn), level);
        h.hold(relay_level_function(nn), level_function);
    }
    // Every error signal of the four kinds, and the three duplicate errors.
    std::vector<std::string> raised() const {
        std::vector<std::string> out;
        auto add = [&](const std::string& n) {
            if (b(n) != 0) out.push_back(n);
        };
        for (int nn = 1; nn <= 24; ++nn) add(bi_error(nn));
        for (int nn = 1; nn <= 36; ++nn) add(ai_error(nn));
        for (int nn = 1; nn <= 12; ++nn) add(ao_error(nn));
        for (int nn = 1; nn <= 12; ++nn) add(relay_error(nn));
        for (const char* d : {kDupBi, kDupAi, kDupAo}) add(d);
        return out;
    }
};

using Names = std::vector<std::string>;

// ---- duplicate functions ----

TEST_F(Channels, AllNotUsedRaisesNothingWhateverTheFeatures) {
    EXPECT_EQ(raised(), Names{});
    EXPECT_EQ(i("CNFG_DUP_CHK_BI.BI_FUNCT.OUT_1"), 1);
    EXPECT_EQ(i("CNFG_DUP_CHK_BI.BI_ADD1.I_ADD"), 0);
    EXPECT_EQ(b("CNFG_DUP_CHK_BI.BI_FUNCT_EQ.EQ"), 1);
    EXPECT_EQ(b("_ub50.USED.EQ"), 1);
    EXPECT_EQ(b("_ub50.DRIVER_USED.AND"), 0);
    for (const char* f : kFlags) h.hold(f, 1);
    pass();
    EXPECT_EQ(raised(), Names{});
}

TEST_F(Channels, ContactDuplicatesBySums) {
    struct Case {
        std::vector<std::pair<int, int>> inputs;   // (input, function); the others "not used"
        int add1, add4, gt, dup;
    };
    const Case cases[] = {
        {{{5, 12}, {7, 12}}, 24, 12, 1, 1},
        {{{3, 2}, {4, 110}}, 112, 112, 0, 0},
        {{{2, 100}, {24, 100}}, 200, 100, 1, 1},
        {{{2, 50}, {3, 51}, {4, 99}, {5, 100}, {6, 110}}, 410, 410, 0, 0},
        {{{9, 111}}, 111, 0, 1, 1},   // beyond the list, as a stored value could be
        {{{9, 0}}, 0, 0, 0, 0},
        {{{9, -3}}, -3, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.add1);
        for (int nn = 2; nn <= 24; ++nn) h.hold(bi_function(nn), 1);
        for (auto [nn, f] : c.inputs) h.hold(bi_function(nn), f);
        pass();
        EXPECT_EQ(i("CNFG_DUP_CHK_BI.BI_ADD1.I_ADD"), c.add1);
        EXPECT_EQ(i("CNFG_DUP_CHK_BI.BI_ADD1_I_ADD.I_ADD"), c.add1);
        EXPECT_EQ(i("CNFG_DUP_CHK_BI.BI_ADD4.I_ADD"), c.add4);
        EXPECT_EQ(b("CNFG_DUP_CHK_BI.BI_FUNCT_EQ.GT"), c.gt);
        EXPECT_EQ(b("CNFG_DUP_CHK_BI.DUP_BI.NOT"), c.dup);
        EXPECT_EQ(b(kDupBi), c.dup);
        EXPECT_EQ(latched(1), c.dup);   // the latch sees it in the same pass
        for (auto [nn, f] : c.inputs) h.hold(bi_function(nn), 1);
        clear_latch();
    }
    // The "not used" tests and switches of the inputs either side of the chunk boundary.
    h.hold(bi_function(20), 7);
    h.hold(bi_function(21), 0);
    pass();
    EXPECT_EQ(i("CNFG_DUP_CHK_BI.BI_20_SW.I_SW"), 7);
    EXPECT_EQ(b("CNFG_DUP_CHK_BI.BI_20_NOT_USED.GT"), 1);
    EXPECT_EQ(b("CNFG_DUP_CHK_BI.BI_21_NOT_USED.LT"), 1);
    EXPECT_EQ(b("CNFG_DUP_CHK_BI.BI_19_NOT_USED.EQ"), 1);
    EXPECT_EQ(i("CNFG_DUP_CHK_BI.BI_FUNCT.OUT_7"), 7);
}

TEST_F(Channels, AnalogDuplicatesOnlyAmongTheFirstTwelve) {
    h.hold(ai_function(1), 50);
    h.hold(ai_function(12), 50);
    pass();
    EXPECT_EQ(i("CNFG_DUP_CHK_AI.AI_ADD1.I_ADD"), 100);
    EXPECT_EQ(i("CNFG_DUP_CHK_AI.AI_EXPANSION1.I_ADD"), 50);
    EXPECT_EQ(i("CNFG_DUP_CHK_AI.AI_ADD4.I_ADD"), 50);
    EXPECT_EQ(b(kDupAi), 1);
    EXPECT_EQ(latched(26), 1);

    // AI_13 .. AI_36 on AI_01's function are outside the check.
    h.hold(ai_function(12), 1);
    for (int nn = 13; nn <= 36; ++nn) h.hold(ai_function(nn), 50);
    pass();
    EXPECT_EQ(b(kDupAi), 0);
    EXPECT_EQ(i("CNFG_DUP_CHK_AI.AI_ADD2.I_ADD"), 0);

    // A generic input counts as "not used", whatever function it holds.
    for (int nn = 13; nn <= 36; ++nn) h.hold(ai_function(nn), 1);
    h.hold(ai_function(2), 14);
    h.hold(ai_function(3), 14);
    pass();
    EXPECT_EQ(b(kDupAi), 1);
    EXPECT_EQ(i("CNFG_DUP_CHK_AI.AI_ADD2.I_ADD"), 14);
    h.hold(ai_generic(3), 1);
    pass();
    EXPECT_EQ(b(kDupAi), 0);
    EXPECT_EQ(b("CNFG_DUP_CHK_AI.AI_03_NOT_USED.EQ"), 1);
    EXPECT_EQ(i("CNFG_DUP_CHK_AI.AI_03_SW.I_SW"), 0);
    EXPECT_EQ(b(ai_error(3)), 0);
}

TEST_F(Channels, OutputDuplicatesAmongTheDriverFunctionsOfTheFirstFour) {
    struct Case {
        int f1, f2, f3, f4, f5;
        int add1, drvr_check, dup;
    };
    const Case cases[] = {
        {3, 1, 3, 1, 1, 6, 3, 1},
        {3, 4, 5, 6, 1, 18, 18, 0},
        {16, 16, 1, 1, 1, 0, 0, 0},    // readouts may repeat
        {15, 15, 1, 1, 1, 0, 0, 0},
        {2, 1, 1, 1, 2, 2, 2, 0},      // AO_05 is outside the check
        {14, 14, 1, 1, 1, 28, 14, 1},  // the isolated PID demand is a driver function
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.add1 * 100 + c.drvr_check);
        ao(1, c.f1);
        ao(2, c.f2);
        ao(3, c.f3);
        ao(4, c.f4);
        ao(5, c.f5);
        pass();
        EXPECT_EQ(i("CNFG_CHECK_AO.AO_ADD1.I_ADD"), c.add1);
        EXPECT_EQ(i("CNFG_CHECK_AO.DRVR_CHECK.I_ADD"), c.drvr_check);
        EXPECT_EQ(b(kDupAo), c.dup);
        EXPECT_EQ(latched(66), c.dup);
        for (int nn = 1; nn <= 5; ++nn) ao(nn, 1);
        clear_latch();
    }
    // The stored inhibit: CTRL suppresses the check; CTRL with NO off raises it for good.
    ao(1, 3);
    ao(3, 3);
    ao(5, 1);
    h.set_bool("CNFG_CHECK_AO.INHIB_CHK.CTRL", true);
    pass();
    EXPECT_EQ(b(kDupAo), 0);
    h.set_bool("CNFG_CHECK_AO.INHIB_CHK.NO", false);
    ao(3, 1);
    pass();
    EXPECT_EQ(b(kDupAo), 1);
    EXPECT_EQ(b("CNFG_CHECK_AO.AO_FUNCT_EQ.EQ"), 1);
}

// ---- validity ----

// With every flag off, a function gated by a flag raises its channel's error; the flag alone
// clears it on the next pass. Functions with no flag never raise one.
struct Row {
    int function;
    const char* flag;   // nullptr: always allowed
};

TEST_F(Channels, ContactInputRowsFollowTheirFlags) {
    const Row rows[] = {
        {1, nullptr},   {2, nullptr},   {5, "CNFG_CHECK.USE_GEN.B_NAME"},
        {6, "CNFG_CHECK.USE_GEN.B_NAME"},      {9, "CNFG_CHECK.USE_IDLRAT.B_NAME"},
        {10, "CNFG_CHECK.USE_AUTOST.B_NAME"},  {15, "CNFG_CHECK.USE_RMTSPD.B_NAME"},
        {16, "CNFG_CHECK.USE_DRPISO.B_NAME"},  {17, "CNFG_CHECK.USE_ARMDIS.B_NAME"},
        {20, "CNFG_CHECK.USE_CASCAD.B_NAME"},  {21, "CNFG_CHECK.RMT_CASC_CONF.AND"},
        {23, "CNFG_AUX.USE_AUX.B_NAME"},       {24, "CNFG_CHECK.USE_AUXEN.B_NAME"},
        {25, "CNFG_CHECK.RMT_AUX_CONF.AND"},   {52, nullptr},  {54, "CNFG_CHECK.USE_FW.B_NAME"},
        {56, "CNFG_START.USE_HOTCOLD.OR"},     {57, "CNFG_CHECK.RMT_KW_GEN_CONFIG.B_NAME"},
        {59, nullptr},  {61, nullptr},         {62, "CNFG_DRIVER.LP_REQUIRED.B_NAME"},
        {67, "CNFG_EXTRACT.USE_EXT.B_NAME"},   {68, "IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME"},
        {72, "CNFG_INLET.USE_INL.B_NAME"},     {76, "CNFG_EXHAUST.USE_EXH.B_NAME"},
        {77, "IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME"}, {80, "IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME"},
        {81, nullptr},  {100, nullptr}, {103, nullptr}, {110, nullptr},
    };
    // Each row on a different input, BI_02 .. BI_24 in turn, so the input tables are walked too.
    int nn = 2;
    for (const Row& r : rows) {
        SCOPED_TRACE("BI_" + two(nn) + " function " + std::to_string(r.function));
        h.hold(bi_function(nn), r.function);
        pass();
        EXPECT_EQ(b(bi_error(nn)), r.flag != nullptr);
        EXPECT_EQ(b("CNFG_CHECK_BI.BI_" + two(nn) + "_FUNC_CHK.B_MUX_N_1"), r.flag == nullptr);
        EXPECT_EQ(latched(nn + 1), r.flag != nullptr);   // the latch sees it in the same pass
        if (r.flag != nullptr) {
            h.hold(r.flag, 1);
            pass();
            EXPECT_EQ(b(bi_error(nn)), 0);
            h.hold(r.flag, 0);
        }
        h.hold(bi_function(nn), 1);
        clear_latch();
        nn = nn == 24 ? 2 : nn + 1;
    }
    // The remote cascade setpoint needs more than cascade control; the extraction remote
    // setpoint needs only extraction control.
    h.hold("CNFG_CHECK.USE_CASCAD.B_NAME", 1);
    h.hold("CNFG_EXTRACT.USE_EXT.B_NAME", 1);
    h.hold(bi_function(8), 21);
    h.hold(bi_function(9), 67);
    pass();
    EXPECT_EQ(b(bi_error(8)), 1);
    EXPECT_EQ(b(bi_error(9)), 0);
}

TEST_F(Channels, AnalogInputRowsFollowTheirFlags) {
    const Row rows[] = {
        {1, nullptr},  {2, "CNFG_CHECK.USE_RMTSPD.B_NAME"},  {7, "CNFG_CHECK.USE_GEN.B_NAME"},
        {8, "CNFG_CHECK.USE_CASCAD.B_NAME"},  {13, "CNFG_AUX.USE_AUX.B_NAME"},  {14, nullptr},  {19, nullptr},
        {22, "CNFG_EXTRACT.USE_EXT.B_NAME"},  {23, "CNFG_CHECK.USE_GEN.B_NAME"}, {24, "CNFG_CHECK.USE_GEN.B_NAME"},
        {25, "CNFG_CHECK.RMT_CASC_CONF.AND"}, {26, "CNFG_AUX.RMT_SP_USED.B_SW"}, {27, nullptr},
        {28, "CNFG_CHECK.RMT_KW_GEN_CONFIG.B_NAME"}, {29, "IFACE_IN_EXT.EXT_RMT.B_NAME"},
        {30, "IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME"}, {31, "IFACE_IN_EXH.EXH_RMT.B_NAME"},
        {32, "IFACE_IN_INL.INL_RMT.B_NAME"}, {33, nullptr}, {34, "CNFG_DRIVER.HP2_REQUIRED.B_NAME"},
        {35, "IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME"}, {37, nullptr}, {38, "CNFG_CHECK.USE_FW.B_NAME"},
        {39, "CNFG_CHECK.USE_ISO_PID.B_NAME"}, {40, "CNFG_CHECK.RMT_ISO_CONF.AND"}, {41, nullptr}, {50, nullptr},
    };
    // Spread over the three groups of twelve, whose latch inputs are not contiguous.
    const std::pair<int, int> inputs[] = {{1, 27}, {5, 31}, {12, 38}, {13, 144}, {24, 155}, {25, 162},
                                          {30, 167}, {31, 168}, {36, 173}};
    size_t k = 0;
    for (const Row& r : rows) {
        const auto [nn, latch] = inputs[k++ % std::size(inputs)];
        SCOPED_TRACE("AI_" + two(nn) + " function " + std::to_string(r.function));
        h.hold(ai_function(nn), r.function);
        pass();
        EXPECT_EQ(b(ai_error(nn)), r.flag != nullptr);
        EXPECT_EQ(latched(latch), r.flag != nullptr);
        if (r.flag != nullptr) {
            h.hold(r.flag, 1);
            pass();
            EXPECT_EQ(b(ai_error(nn)), 0);
            h.hold(r.flag, 0);
        }
        h.hold(ai_function(nn), 1);
        clear_latch();
    }
}

TEST_F(Channels, AnalogOutputRowsFollowTheirFlags) {
    const Row rows[] = {
        {1, nullptr}, {2, "CNFG_DRIVER.HPVLV_4_20REQ.OR"}, {3, "DRVR_HP_TYPE.DUAL_COIL.B_NAME"},
        {6, "DRVR_HP_TYPE.REDUND_ACT.B_NAME"}, {7, "CNFG_DRIVER.LPVLV_4_20REQ.OR"},
        {9, "DRVR_LP_TYPE.DUAL_COIL.B_NAME"}, {10, "DRVR_LP_TYPE.REDUND_ACT.B_NAME"},
        {12, "CNFG_DRIVER.HP2_REQUIRED.B_NAME"}, {13, "CNFG_DRIVER.LP2_REQUIRED.B_NAME"}, {14, nullptr},
        {15, nullptr}, {18, "CNFG_CHECK.USE_RMTSPD.B_NAME"}, {19, "CNFG_CHECK.USE_LDSHAR.B_NAME"},
        {20, "CNFG_CHECK.USE_DRPISO.B_NAME"}, {21, "CNFG_OPERATE.USE_GEN.B_NAME"},
        {23, "CNFG_CHECK.USE_CASCAD.B_NAME"}, {24, "CNFG_CHECK.RMT_CASC_CONF.AND"},
        {26, "CNFG_AUX.USE_AUX.B_NAME"}, {27, "CNFG_CHECK.RMT_AUX_CONF.AND"}, {30, "CNFG_CHECK.USE_ISO_PID.B_NAME"},
        {32, "CNFG_CHECK.RMT_ISO_CONF.AND"}, {34, "CNFG_INLET.USE_INL.B_NAME"}, {35, "CNFG_EXHAUST.USE_EXH.B_NAME"},
        {37, "CNFG_EXTRACT.USE_EXT.B_NAME"}, {40, nullptr}, {45, nullptr},
        {49, "IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME"}, {55, nullptr}, {58, nullptr}, {60, nullptr},
    };
    const std::pair<int, int> outputs[] = {{1, 51}, {4, 54}, {5, 69}, {6, 70}, {7, 71}, {8, 139}, {12, 143}};
    size_t k = 0;
    for (const Row& r : rows) {
        const auto [nn, latch] = outputs[k++ % std::size(outputs)];
        SCOPED_TRACE("AO_" + two(nn) + " function " + std::to_string(r.function));
        ao(nn, r.function);
        pass();
        EXPECT_EQ(b(ao_error(nn)), r.flag != nullptr);
        EXPECT_EQ(latched(latch), r.flag != nullptr);
        if (r.flag != nullptr) {
            h.hold(r.flag, 1);
            pass();
            EXPECT_EQ(b(ao_error(nn)), 0);
            h.hold(r.flag, 0);
        }
        ao(nn, 1);
        clear_latch();
    }
    EXPECT_EQ(b(kDupAo), 0);
}

TEST_F(Channels, RelayIsJudgedOnTheFunctionInUse) {
    struct Case {
        int relay;
        int function;
        bool level;
        int level_function;
        const char* flag;   // the flag that allows the function in use; nullptr: always
    };
    const Case cases[] = {
        {2, 21, true, 1, nullptr},     // a level switch: its relay function is not judged
        {3, 1, false, 12, nullptr},    // not a level switch: its level function is not judged
        {4, 1, true, 14, "IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME"},
        {5, 25, false, 1, "CNFG_AUX.USE_AUX.B_NAME"},
        {6, 27, false, 1, nullptr},
        {7, 49, false, 1, nullptr},
        {8, 20, false, 1, "CNFG_CHECK.USE_LDSHAR.B_NAME"},
        {9, 19, false, 1, "CNFG_CHECK.USE_DRPISO.B_NAME"},
        {10, 15, false, 1, "CNFG_CHECK.USE_LOCRMT.B_NAME"},
        {11, 13, false, 1, "CNFG_CHECK.USE_AUTOST.B_NAME"},
        {12, 55, false, 1, "CNFG_EXTRACT.USE_EXT.B_NAME"},
        {12, 78, false, 1, nullptr},
        {11, 80, false, 1, nullptr},
        {10, 47, false, 1, "CNFG_CHECK.RMT_KW_GEN_CONFIG.B_NAME"},
        {9, 72, false, 1, "CNFG_EXHAUST.USE_EXH.B_NAME"},
        {8, 1, true, 4, "AI_MUX.GEN_LOAD1_USED.B_NAME"},
        {7, 1, true, 5, "CNFG_CHECK.USE_LDSHAR.B_NAME"},
        {6, 1, true, 16, "AI_MUX.INLET_PRES1_USED.B_NAME"},
        {5, 1, true, 17, "AI_MUX.EXH_PRES1_USED.B_NAME"},
        {4, 1, true, 28, "CNFG_EXHAUST.USE_EXH.B_NAME"},
        {3, 1, true, 35, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("relay " + std::to_string(c.relay) + " function " + std::to_string(c.function) + " level " +
                     std::to_string(c.level_function));
        relay(c.relay, c.function, c.level, c.level_function);
        pass();
        EXPECT_EQ(b(relay_error(c.relay)), c.flag != nullptr);
        EXPECT_EQ(latched(38 + c.relay), c.flag != nullptr);
        if (c.flag != nullptr) {
            h.hold(c.flag, 1);
            pass();
            EXPECT_EQ(b(relay_error(c.relay)), 0);
            h.hold(c.flag, 0);
        }
        relay(c.relay, 1, false, 1);
        clear_latch();
    }
    // Removing extraction control raises every relay on an extraction function.
    h.hold("CNFG_EXTRACT.USE_EXT.B_NAME", 1);
    const int extraction[] = {51, 52, 53, 54, 55, 70};
    for (int r = 0; r < 6; ++r) relay(2 + r, extraction[r], false, 1);
    pass();
    EXPECT_EQ(raised(), Names{});
    h.hold("CNFG_EXTRACT.USE_EXT.B_NAME", 0);
    pass();
    EXPECT_EQ(raised(), (Names{relay_error(2), relay_error(3), relay_error(4), relay_error(5), relay_error(6),
                               relay_error(7)}));
}

// ---- stored errors and numbers outside the lists ----

TEST_F(Channels, StoredErrorsOfContactInputOneAndRelayOne) {
    EXPECT_EQ(b("CNFG_CHECK_BI.DI01CFG_ER.B_NAME"), 0);
    EXPECT_EQ(b("CNFG_CHECK_BO.RLY1ER.B_NAME"), 0);
    h.set_bool("CNFG_CHECK_BI.DI01CFG_ER.IN", true);
    h.set_bool("CNFG_CHECK_BO.RLY1ER.IN", true);
    pass();
    EXPECT_EQ(b("CNFG_CHECK_BI.DI01CFG_ER.B_NAME"), 1);
    EXPECT_EQ(b("CNFG_CHECK_BO.RLY1ER.B_NAME"), 1);
    EXPECT_EQ(latched(2), 1);
    EXPECT_EQ(latched(39), 1);
    EXPECT_EQ(raised(), (Names{bi_error(1), relay_error(1)}));
}

TEST_F(Channels, NumberOutsideTheListHoldsTheLastVerdict) {
    struct Case {
        std::string function, error;
        int gated, beyond;
        const char* flag;
    };
    const Case cases[] = {
        {bi_function(2), bi_error(2), 5, 111, "CNFG_CHECK.USE_GEN.B_NAME"},
        {ai_function(1), ai_error(1), 2, 51, "CNFG_CHECK.USE_RMTSPD.B_NAME"},
        {ai_function(30), ai_error(30), 2, 0, "CNFG_CHECK.USE_RMTSPD.B_NAME"},
        {ub(57, "FUNCT_INT.I_NAME"), ao_error(8), 18, 61, "CNFG_CHECK.USE_RMTSPD.B_NAME"},
        {relay_function(2), relay_error(2), 10, 81, "CNFG_CHECK.USE_RMTSPD.B_NAME"},
        {relay_function(7), relay_error(7), 10, 0, "CNFG_CHECK.USE_RMTSPD.B_NAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        h.hold(c.function, c.gated);
        pass();
        ASSERT_EQ(b(c.error), 1);
        h.hold(c.function, c.beyond);
        h.hold(c.flag, 1);   // would allow the function, but the number is outside the list
        pass();
        EXPECT_EQ(b(c.error), 1);
        h.hold(c.function, 1);
        pass();
        EXPECT_EQ(b(c.error), 0);
        h.hold(c.function, c.beyond);
        h.hold(c.flag, 0);
        pass();
        EXPECT_EQ(b(c.error), 0);
        h.hold(c.function, 1);
    }
}

// The pools start at 0: a verdict that has never seen a number inside its list reads "not
// allowed". The harness's construction pass has seen valid numbers, so the verdicts are put back
// to their pool start here.
TEST_F(Channels, NumberOutsideTheListBeforeAnyValidPassIsAnError) {
    h.hold(bi_function(5), 0);
    h.hold(relay_level_function(9), 36);
    h.hold(relay_is_level(9), 1);
    h.set_bool("CNFG_CHECK_BI.BI_05_FUNC_CHK.B_MUX_N_1", false);
    h.set_bool("CNFG_CHECK_BO.BO_09_LVL_FUNC_CHK.B_MUX_N_1", false);
    pass(2);
    EXPECT_EQ(b("CNFG_CHECK_BI.BI_05_FUNC_CHK.B_MUX_N_1"), 0);
    EXPECT_EQ(raised(), (Names{bi_error(5), relay_error(9)}));
}

// ---- reference configurations ----

// The latch inputs set after the start of the whole program with the given stored settings
// taken over in the power-up window (the first 2 s). The single-valve flag of the ratio limiter
// is not computed yet: it is held to match the turbine type.
using Settings = std::vector<std::pair<std::string, int>>;
std::vector<int> latched_inputs(const Settings& settings, bool two_valves) {
    LogicHarness h;
    h.hold("PWR_UP_MSG.PWR_UP_COMPLETE.DELAY", 1);
    h.hold("IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME", !two_valves);
    for (const auto& [name, v] : settings) {
        if (h.type(name) == 'B') h.set_bool(name, v != 0);
        else h.set_int(name, v);
    }
    h.run_passes(kR160, 40);
    std::vector<int> out;
    for (int k = 1; k <= 174; ++k)
        if (h.boolean("CNFG_LATCH.ANY.SEL_" + std::to_string(k)) != 0) out.push_back(k);
    return out;
}

// The same channel functions in every configuration: each needs generator, cascade, extraction or
// a second valve, and two contact inputs share a function.
Settings with_channels(Settings s) {
    const Settings channels = {
        {"_ub65.FUNCT.IN", 5},        // BI_05 "Generator Breaker": latch input 6
        {"_ub66.FUNCT.IN", 18},       // BI_06 "Casc Setpt Raise": 7
        {"_ub67.FUNCT.IN", 64},       // BI_07 "Extr/Adm Setpoint Raise": 8
        {"_ub68.FUNCT.IN", 26},       // BI_08 and BI_09 "Start Permissive 1": 1
        {"_ub69.FUNCT.IN", 26},
        {"_ub15.FUNCT.IN", 8},        // AI_02 "Cascade Input #1": 28
        {"_ub16.FUNCT.IN", 29},       // AI_03 "Remote Extr/Adm Setpoint": 29
        {"_ub17.FUNCT.IN", 20},       // AI_04 "Extraction/Admission Input #1": 30
        {"_ub54.FUNCT.IN", 23},       // AO_05 "Cascade Setpoint": 69
        {"_ub55.FUNCT.IN", 47},       // AO_06 "Extraction/Admission Demand (P Demand)": 70
        {"_ub86.RLY_FUNCT.IN", 17},   // relay 03 "Frequency Control": 41
        {"_ub87.RLY_FUNCT.IN", 22},   // relay 04 "Cascade Control Active": 42
        {"_ub88.RLY_FUNCT.IN", 55},   // relay 05 "Remote Extr/Adm Setpoint Active": 43
    };
    s.insert(s.end(), channels.begin(), channels.end());
    return s;
}

using Inputs = std::vector<int>;

TEST(ChannelsReference, DefaultConfiguration) {
    EXPECT_EQ(latched_inputs({}, false), (Inputs{56, 87, 101, 103, 111}));
    // Every channel function above needs a feature the default configuration lacks.
    EXPECT_EQ(latched_inputs(with_channels({}), false),
              (Inputs{1, 6, 7, 8, 28, 29, 30, 41, 42, 43, 56, 69, 70, 87, 101, 103, 111}));
}

TEST(ChannelsReference, GeneratorWithCascade) {
    const Settings s = {{"CNFG_OPERATE.CONFIG_B.IN_1", 1}, {"CNFG_CASC.CONFIG_B.IN_1", 1}};
    EXPECT_EQ(latched_inputs(s, false), (Inputs{56, 72, 82, 83, 87, 101, 103, 111, 117}));
    // The generator and cascade functions pass (and the cascade input and generator breaker
    // contact answer inputs 72 and 83); the extraction and second-valve functions do not.
    EXPECT_EQ(latched_inputs(with_channels(s), false),
              (Inputs{1, 8, 29, 30, 43, 56, 70, 82, 87, 101, 103, 111, 117}));
}

TEST(ChannelsReference, ExtractionTurbineWithRemoteSetpoints) {
    const Settings s = {{"IFACE_IN_RATIO.CONFIG_I.IN_1", 1},
                        {"CNFG_EXTRACT.CONFIG_B.IN_1", 1},
                        {"CNFG_EXTRACT.CONFIG_B.IN_7", 1}};
    EXPECT_EQ(latched_inputs(s, true), (Inputs{56, 60, 87, 101, 103, 111, 131, 134}));
    // The extraction, remote extraction setpoint and second-valve functions pass (and the
    // extraction inputs answer inputs 131 and 134); the generator and cascade functions do not.
    EXPECT_EQ(latched_inputs(with_channels(s), true), (Inputs{1, 6, 7, 28, 41, 42, 56, 60, 69, 87, 101, 103, 111}));
}

}  // namespace
