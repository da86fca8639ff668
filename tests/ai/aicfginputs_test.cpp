// Analog input and RTD channel configuration in the slow passes: which chunk computes each
// piece, the use and summary flags per function number, the sampled ranges, the texts, the
// values the faster groups see, and the RTD channels' texts and multipliers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "appgen/ub/AnalogInputUserBlock.h"
#include "runtime/appif/appdata_tables.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R80 = 4, R160 = 5;
constexpr int kPowerUpPasses = 13;
constexpr float kBound = 1.0e38f;

std::string local(int n) {
    char parent[32];
    std::snprintf(parent, sizeof parent, "CNFG_AI.AI_%02d", n);
    return user_block_prefix(parent);
}
std::string node(int jv, int n) {
    char parent[32];
    std::snprintf(parent, sizeof parent, "JV%d_AIO.CNFG_AI_%d", jv, n);
    return user_block_prefix(parent);
}
std::string rtd(int n) { return user_block_prefix("JV3_RTD.CNFG_RTD_" + std::to_string(n)); }
std::string sheet(int n) {
    char s[16];
    std::snprintf(s, sizeof s, "CNFG_AI%02d.", n);
    return s;
}

// Past the power-up period and the slower groups' copy of it: nothing is permitted.
void quiet(LogicHarness& h) { h.run_passes(R160, kPowerUpPasses + 6); }

// ---- chunk by chunk ----

// A value, the value written over it before the chunks run, and the chunk expected to write
// the value it has with the default configuration (function 1, nothing generic).
struct Probe {
    std::string name;
    char type;   // b, i, r, t
    double sentinel;
    int chunk;
};

void put(LogicHarness& h, const Probe& p) {
    switch (p.type) {
    case 'b': h.set_bool(p.name, p.sentinel != 0); break;
    case 'i': h.set_int(p.name, static_cast<int32_t>(p.sentinel)); break;
    case 'r': h.set_real(p.name, static_cast<float>(p.sentinel)); break;
    default: h.set_text(p.name, "?"); break;
    }
}
bool moved(const LogicHarness& h, const Probe& p) {
    switch (p.type) {
    case 'b': return h.boolean(p.name) != static_cast<int>(p.sentinel);
    case 'i': return h.integer(p.name) != static_cast<int32_t>(p.sentinel);
    case 'r': return h.real(p.name) != static_cast<float>(p.sentinel);
    default: return h.text(p.name) != "?";
    }
}

// Runs the chunks of group g one by one and checks that each probe is first written by its chunk.
void sweep(LogicHarness& h, int g, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) put(h, p);
    std::vector<int> seen(probes.size(), 0);
    for (int k = 1; k <= app_chunk_count[g]; ++k) {
        app_chunk_table[g][k - 1]();
        for (size_t i = 0; i < probes.size(); ++i)
            if (seen[i] == 0 && moved(h, probes[i])) seen[i] = k;
    }
    for (size_t i = 0; i < probes.size(); ++i) EXPECT_EQ(seen[i], probes[i].chunk) << probes[i].name;
}

TEST(AiCfgInputsChunks, EachPieceIsComputedInItsChunk) {
    LogicHarness h;
    h.run_passes(R160, 3);
    const std::string a19 = local(19), a23 = local(23);
    const std::vector<Probe> r160 = {
        // Function selection; a split channel's use flags follow in the next chunk.
        {a19 + "FORCE_NOT_CONFIG.I_SW", 'i', 0, 14},
        {a19 + "AI_USE.EQ", 'b', 0, 15},
        {a23 + "AI_USE.EQ", 'b', 0, 15},
        {a23 + "CH_ENABL.B_NAME", 'b', 1, 16},
        {local(24) + "CH_ENABL.B_NAME", 'b', 1, 16},
        {node(1, 1) + "FORCE_NOT_CONFIG.I_SW", 'i', 0, 20},
        {node(2, 8) + "FORCE_NOT_CONFIG.I_SW", 'i', 0, 23},
        // Unit texts copied early.
        {local(1) + "ENG_UNIT.S_NAME", 't', 0, 19},
        {local(7) + "ENG_UNIT.S_NAME", 't', 0, 20},
        {local(12) + "ENG_UNIT.S_NAME", 't', 0, 20},
        // Ranges.
        {local(22) + "RANGE_HI.A_NAME", 'r', 5, 23},
        {local(23) + "RANGE_HI.A_NAME", 'r', 5, 24},
        {node(2, 3) + "RANGE_HI.A_NAME", 'r', 5, 24},
        {node(2, 4) + "RANGE_HI.A_NAME", 'r', 5, 25},
        {local(19) + "RANGE_LO.A_NAME", 'r', 5, 25},
        {local(20) + "RANGE_LO.A_NAME", 'r', 5, 26},
        {node(1, 8) + "RANGE_LO.A_NAME", 'r', 5, 26},
        {node(2, 1) + "RANGE_LO.A_NAME", 'r', 5, 27},
        // Decimals.
        {local(19) + "JX_DECIMALS.I_NAME", 'i', 0, 30},
        {local(20) + "JX_DECIMALS.I_NAME", 'i', 0, 31},
        {node(2, 8) + "JX_DECIMALS.I_NAME", 'i', 0, 31},
        // Channel summary.
        {local(4) + "CH_DISAB.B_NAME", 'b', 0, 87},
        {sheet(1) + "ENABL_CH.B_NAME", 'b', 1, 87},
        {sheet(3) + "DISAB_CH.B_NAME", 'b', 0, 87},
        {sheet(4) + "DISAB_CH.B_NAME", 'b', 0, 88},
        {sheet(4) + "MODB_MULT.A_NAME", 'r', 0, 88},
        {sheet(12) + "ENABL_CH.B_NAME", 'b', 1, 88},
        {sheet(12) + "DISAB_CH.B_NAME", 'b', 0, 88},
        {sheet(12) + "MODB_MULT.A_NAME", 'r', 0, 89},
        {sheet(22) + "DISAB_CH.B_NAME", 'b', 0, 89},
        {sheet(22) + "MODB_MULT.A_NAME", 'r', 0, 90},
        {sheet(32) + "MODB_MULT.A_NAME", 'r', 0, 91},
        {sheet(33) + "DISAB_CH.B_NAME", 'b', 0, 91},
        {local(36) + "CH_DISAB.B_NAME", 'b', 0, 91},
        // Remote channels' late part, split where a chunk ends.
        {node(1, 1) + "TYPE_SEL.I_NAME", 'i', 0, 175},
        {node(1, 2) + "CH_ENABL.B_NAME", 'b', 1, 175},
        {node(1, 2) + "CH_FILTR.A_NAME", 'r', 7, 176},
        {node(1, 5) + "CH_DISAB.B_NAME", 'b', 0, 176},
        {node(1, 5) + "CH_ENABL.B_NAME", 'b', 1, 177},
        {node(1, 8) + "AI_TYPE_SEL.I_SW", 'i', 0, 177},
        {node(1, 8) + "CH_DISAB.B_NAME", 'b', 0, 178},
        {node(2, 1) + "TYPE_SEL.I_NAME", 'i', 0, 180},
        {node(2, 2) + "CH_FILTR.A_NAME", 'r', 7, 180},
        {node(2, 2) + "CNTRL_AI_CHK.B_OUT_1", 'b', 0, 181},
        {node(2, 5) + "CH_ENABL.B_NAME", 'b', 1, 181},
        {node(2, 5) + "MASK_ON.OR", 'b', 0, 182},
        {node(2, 8) + "NOT_GENERIC.NOT", 'b', 0, 182},
        {node(2, 8) + "CH_ENABL.B_NAME", 'b', 1, 183},
        // Local channels' late part.
        {local(1) + "TYPE_SEL.I_NAME", 'i', 0, 184},
        {local(2) + "TYPE_SEL.I_NAME", 'i', 0, 185},
        {local(3) + "TYPE_SEL.I_NAME", 'i', 0, 187},
        {local(4) + "TYPE_SEL.I_NAME", 'i', 0, 191},
        {local(5) + "TYPE_SEL.I_NAME", 'i', 0, 199},
        {local(6) + "TYPE_SEL.I_NAME", 'i', 0, 207},
        {local(9) + "LOOP_PWR.B_NAME", 'b', 1, 208},
        {local(9) + "AI_TYPE_SEL.I_SW", 'i', 0, 209},
        {local(13) + "CNTRL_AI_CHK.B_OUT_1", 'b', 0, 209},
        {local(13) + "ENG_UNIT.S_NAME", 't', 0, 210},
        {local(17) + "FUN_STRG.I_TO_STR", 't', 0, 210},
        {local(17) + "USAGE.S_NAME", 't', 0, 211},
        {local(21) + "FUN_STRG_S_SW.S_SW", 't', 0, 211},
        {local(21) + "HW_FLTR_MASK.B_NAME", 'b', 1, 212},
        {local(25) + "MASK_ON.OR", 'b', 0, 212},
        {local(25) + "TAG.S_NAME", 't', 0, 213},
        {local(34) + "AI_TYPE_SEL.I_SW", 'i', 0, 214},
        {local(34) + "CH_FILTR.A_NAME", 'r', 7, 215},
        {local(36) + "TYPE_SEL.I_NAME", 'i', 0, 215},
    };
    sweep(h, R160, r160);

    h.run_passes(R80, 2);
    const std::vector<Probe> r80 = {
        {rtd(1) + "FUN_STRG.I_TO_STR", 't', 0, 86},
        {rtd(5) + "TAG.S_NAME", 't', 0, 86},
        {rtd(5) + "MOD_MULT.A_NAME", 'r', 0, 86},
        {rtd(6) + "CH_DISAB.B_NAME", 'b', 0, 86},
        {rtd(6) + "RTD_MOD_SCALE.A_MUX_N_1", 'r', 0, 86},
        {rtd(6) + "MOD_MULT.A_NAME", 'r', 0, 87},
        {rtd(6) + "USAGE.S_NAME", 't', 0, 87},
        {rtd(8) + "FUN_STRG.I_TO_STR", 't', 0, 87},
    };
    sweep(h, R80, r80);
}

// ---- use and summary flags ----

// The selected function decides, on a local and a remote channel, the use comparison, the
// enable and the disable, and on the local channel's sheet its enabled and disabled pins,
// which the hardware section's channel override follows.
TEST(AiCfgInputsFlags, FunctionNumberDecidesUseEnableAndDisable) {
    struct Case {
        bool generic;
        int sampled;
        int selected, eq, lt, gt, enabled, disabled;
    };
    const Case cases[] = {
        {true, 7, 1, 1, 0, 0, 1, 0},  {false, 1, 1, 1, 0, 0, 0, 1},  {false, 2, 2, 0, 0, 1, 1, 0},
        {false, 50, 50, 0, 0, 1, 1, 0}, {false, 0, 0, 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.generic) + "/" + std::to_string(c.sampled));
        LogicHarness h;
        h.hold("B1_A03_AIO.DIS_KB.OR", 0);   // the hardware section itself is in service
        quiet(h);
        // Nothing is permitted: the working number stays as written.
        for (const std::string& u : {local(7), node(2, 6)}) {
            h.set_int(u + "FUN_NUM.SAMP_ITUNE", c.sampled);
            h.set_bool(u + "GENERIC_INPUT.IN", c.generic);
        }
        h.run_passes(R160, 1);
        for (const std::string& u : {local(7), node(2, 6)}) {
            SCOPED_TRACE(u);
            EXPECT_EQ(h.integer(u + "FORCE_NOT_CONFIG.I_SW"), c.selected);
            EXPECT_EQ(h.boolean(u + "AI_USE.EQ"), c.eq);
            EXPECT_EQ(h.boolean(u + "AI_USE.LT"), c.lt);
            EXPECT_EQ(h.boolean(u + "AI_USE.GT"), c.gt);
            EXPECT_EQ(h.boolean(u + "CH_ENABL.B_NAME"), c.enabled);
            EXPECT_EQ(h.boolean(u + "CH_DISAB.B_NAME"), c.disabled);
        }
        EXPECT_EQ(h.boolean(sheet(7) + "ENABL_CH.B_NAME"), c.enabled);
        EXPECT_EQ(h.boolean(sheet(7) + "DISAB_CH.B_NAME"), c.disabled);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("B1_A03_AIO.CH07_OVRD.OR"), c.disabled);
    }
}

// The Modbus multiplier reaches the channel sheet's pin in the same pass.
TEST(AiCfgInputsFlags, ChannelSheetCarriesTheModbusMultiplier) {
    LogicHarness h;
    const float scale[5] = {0.01f, 0.1f, 1.0f, 10.0f, 100.0f};
    for (int n : {1, 7, 12, 22, 36}) {
        for (int x = 1; x <= 5; ++x) {
            h.set_int(local(n) + "AI_MOD_X.IN", x);
            h.run_passes(R160, 1);
            EXPECT_FLOAT_EQ(h.real(sheet(n) + "MODB_MULT.A_NAME"), scale[x - 1]) << n << " " << x;
        }
    }
}

// ---- sampling ----

TEST(AiCfgInputsSampling, SampledFunctionIsBoundedAndRemoteWizardIsPinned) {
    LogicHarness h;
    quiet(h);
    h.hold("MASTER.IO_LOCK.B_NAME", 1);
    h.set_bool("CNFG_VTRX.CNFG_LIVE.IN", true);
    const std::string u = local(3), r = node(1, 4);
    h.set_bool(r + "WIZ_ENA.IN", true);
    h.set_int(r + "WIZ_FUNCT.IN", 7);
    for (const auto& [entered, taken] : {std::pair{0, 1}, {51, 50}, {-4, 1}, {30, 30}}) {
        h.set_int(u + "FUNCT.IN", entered);
        h.set_int(r + "FUNCT.IN", entered);
        h.run_passes(R160, 4);
        EXPECT_EQ(h.integer(u + "FUN_NUM.TUNE"), taken) << entered;
        EXPECT_EQ(h.integer(u + "FORCE_NOT_CONFIG.I_SW"), taken) << entered;
        EXPECT_EQ(h.boolean(u + "FUN_NUM.LIMITED"), 0);
        EXPECT_EQ(h.integer(r + "FORCE_NOT_CONFIG.I_SW"), taken) << entered;
        EXPECT_EQ(h.boolean(r + "WIZ_ENA.B_NAME"), 0);
        EXPECT_EQ(h.integer(r + "WIZ_FUNCT.I_NAME"), 1);
    }
}

// Ranges: taken on the first pass of a pulse only while permitted, bounded to 1.0e38 when
// sampled and marked limited once the block limits apply; a NaN passes as it is.
TEST(AiCfgInputsSampling, RangesAreSampledOnThePulseEdgeOnly) {
    LogicHarness h;
    quiet(h);
    const std::string u = local(10);
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 0);
    h.run_passes(R160, 1);
    h.set_real(u + "RANGE_LO.IN", -50.0f);
    h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 1);
    h.run_passes(R160, 1);
    EXPECT_FLOAT_EQ(h.real(u + "MIN.TUNE"), -50.0f);
    EXPECT_FLOAT_EQ(h.real(u + "MIN.SAMP_TUNE"), -50.0f);
    h.set_real(u + "RANGE_LO.IN", -60.0f);
    h.run_passes(R160, 2);   // the pulse stays: no second sample
    EXPECT_FLOAT_EQ(h.real(u + "MIN.SAMP_TUNE"), -50.0f);
    h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 0);
    h.run_passes(R160, 1);
    h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 1);
    h.run_passes(R160, 1);
    EXPECT_FLOAT_EQ(h.real(u + "MIN.SAMP_TUNE"), -60.0f);

    // Not permitted: only the entered copies follow, whatever the pulse does.
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    h.set_real(u + "RANGE_LO.IN", 7.0f);
    h.set_real(u + "RANGE_HI.IN", 9.0f);
    for (int pulse : {0, 1, 0, 1}) {
        h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", pulse);
        h.run_passes(R160, 1);
    }
    EXPECT_FLOAT_EQ(h.real(u + "RANGE_LO.A_NAME"), 7.0f);
    EXPECT_FLOAT_EQ(h.real(u + "RANGE_HI.A_NAME"), 9.0f);
    EXPECT_FLOAT_EQ(h.real(u + "MIN.SAMP_TUNE"), -60.0f);
    EXPECT_FLOAT_EQ(h.real(u + "MAX.SAMP_TUNE"), 100.0f);

    // Infinite and NaN entries.
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    h.set_real(u + "RANGE_HI.IN", std::numeric_limits<float>::infinity());
    h.set_real(u + "RANGE_LO.IN", std::numeric_limits<float>::quiet_NaN());
    for (int pulse : {0, 1, 0, 0}) {
        h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", pulse);
        h.run_passes(R160, 1);
        if (pulse == 0 && h.real(u + "MAX.TUNE") == kBound) {
            EXPECT_EQ(h.boolean(u + "MAX.LIMITED"), 1);
        }
    }
    EXPECT_EQ(h.real(u + "MAX.TUNE"), kBound);
    EXPECT_EQ(h.real(u + "MAX.SAMP_TUNE"), kBound);
    EXPECT_EQ(h.boolean(u + "MAX.LIMITED"), 1);
    EXPECT_TRUE(std::isnan(h.real(u + "MIN.SAMP_TUNE")));
    EXPECT_EQ(h.boolean(u + "MIN.LIMITED"), 0);
}

// The last node channels' maxima are sampled before the per-function maxima are gathered in
// their chunk: a new range reaches its function in the pass it is sampled.
TEST(AiCfgInputsSampling, LastNodeChannelsMaximumReachesItsFunctionInThePass) {
    LogicHarness h;
    h.hold("CNFG_VTRX.IOLOCK.B_NAME", 0);   // the remote network's copy of the I/O lock off
    quiet(h);
    const std::string u = node(2, 8);
    h.set_int(u + "FUN_NUM.SAMP_ITUNE", 14);
    h.set_int(u + "FUNCT.IN", 14);
    h.set_real(u + "RANGE_HI.IN", 640.0f);
    h.run_passes(R160, 1);
    ASSERT_FLOAT_EQ(h.real(u + "MAX.SAMP_TUNE"), 100.0f);
    h.hold("CNFG_VTRX.CNFG_VTRX.B_NAME", 1);
    h.hold("CNFG_VTRX.SAMPL_LIVE.AND", 1);
    h.run_passes(R160, 1);
    EXPECT_FLOAT_EQ(h.real(u + "MAX.SAMP_TUNE"), 640.0f);
    EXPECT_FLOAT_EQ(h.real("AI_MUX.AI_MAX.OUT_14"), 640.0f);
    EXPECT_FLOAT_EQ(h.real("VTRX_OUTS.JV_AI_MAXS.LIST_16"), 640.0f);
}

// The block limits apply from the third pass: an infinite maximum written in the second pass
// stays as it is until then, and the next sample bounds it and marks it limited.
TEST(AiCfgInputsSampling, LimitedFlagWaitsForTheThirdPass) {
    LogicHarness h;   // its start-up release is the first pass, within the power-up permission
    const std::string u = local(2);
    const float inf = std::numeric_limits<float>::infinity();
    h.set_real(u + "RANGE_HI.IN", inf);
    h.set_real(u + "MAX.TUNE", inf);
    h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 0);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real(u + "MAX.SAMP_TUNE"), inf);
    EXPECT_EQ(h.boolean(u + "MAX.LIMITED"), 0);
    h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real(u + "MAX.SAMP_TUNE"), kBound);
    EXPECT_EQ(h.boolean(u + "MAX.LIMITED"), 1);
    // A fresh controller's ranges.
    EXPECT_FLOAT_EQ(h.real(node(1, 1) + "MIN.SAMP_TUNE"), 0.0f);
    EXPECT_FLOAT_EQ(h.real(node(1, 1) + "MAX.SAMP_TUNE"), 100.0f);
}

// ---- texts and the faster groups ----

// The service write levels of the stored inputs, on a local and a remote channel.
TEST(AiCfgInputsTexts, StoredInputsCarryTheirWriteLevels) {
    const struct {
        const char* pin;
        int level;
    } levels[] = {{"LOOP_PWR.IN", 3}, {"HW_FLTR_MASK.IN", 0}, {"CH_FILTR.IN", 2}, {"TAG.IN", 1},
                  {"USAGE.IN", 0},    {"ENG_UNIT.IN", 3},     {"GENERIC_INPUT.IN", 3}};
    for (const char* inst : {"_ub20.", "_ub136."}) {
        for (const auto& l : levels) {
            const std::string name = std::string(inst) + l.pin;
            const int found = served_entry(name);
            ASSERT_GE(found, 0) << name;
            EXPECT_EQ(HmiDataVals[found].write_level, l.level) << name;
        }
    }
}

TEST(AiCfgInputsTexts, LongestTextsAreCopiedWhole) {
    LogicHarness h;
    const std::string text39 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abc";
    ASSERT_EQ(text39.size(), 39u);
    for (const std::string& u : {local(30), node(2, 2)}) {
        h.set_text(u + "TAG.IN", text39.c_str());
        h.set_text(u + "USAGE.IN", text39.c_str());
        h.set_bool(u + "GENERIC_INPUT.IN", true);
    }
    h.run_passes(R160, 1);
    for (const std::string& u : {local(30), node(2, 2)}) {
        EXPECT_EQ(h.text(u + "TAG.S_NAME"), text39) << u;
        EXPECT_EQ(h.text(u + "USAGE.S_NAME"), text39) << u;
        EXPECT_EQ(h.text(u + "FUN_STRG_S_SW.S_SW"), text39) << u;
        EXPECT_EQ(h.text(u + "FUN_STRG.I_TO_STR"), "--- Not Used ---") << u;
    }
}

// The local signal path (R40) sees the mask and filter, the remote node logic (R80) the enable
// and disable, as the R160 pass before the last release left them.
TEST(AiCfgInputsTexts, FasterGroupsSeeTheResultsOneFrameLater) {
    LogicHarness h;
    quiet(h);
    const auto& loc = app::ub::inst::_ub20;   // local input 7
    const auto& rem = app::ub::inst::_ub113;  // node 1's input 1
    h.set_int(local(7) + "FUN_NUM.SAMP_ITUNE", 30);   // a function that leaves the mask to the setting
    h.set_real(local(7) + "CH_FILTR.IN", 2.5f);
    h.set_bool(node(1, 1) + "GENERIC_INPUT.IN", true);
    h.run_passes(R160, 1);
    ASSERT_EQ(h.boolean(local(7) + "MASK_ON.OR"), 0);
    ASSERT_EQ(h.boolean(node(1, 1) + "CH_ENABL.B_NAME"), 1);
    EXPECT_EQ(loc.rd___ub__MASK_ON__OR.get(), 1);
    EXPECT_FLOAT_EQ(loc.rd___ub__CH_FILTR__A_NAME.get(), 0.0f);
    EXPECT_EQ(rem.rd___ub__CH_ENABL__B_NAME.get(), 0);
    h.run_passes(R160, 1);
    EXPECT_EQ(loc.rd___ub__MASK_ON__OR.get(), 0);
    EXPECT_FLOAT_EQ(loc.rd___ub__CH_FILTR__A_NAME.get(), 2.5f);
    EXPECT_EQ(rem.rd___ub__CH_ENABL__B_NAME.get(), 1);
}

// ---- decimals per function ----

// The decimals per function take the last channel in order (a node channel after a local one);
// a function number outside the list writes nothing. The auxiliary selection picks the
// decimals, units and maximum of its function and holds them on a selection outside 1 .. 4;
// selection 3 takes the decimals of function 12, as the cascade selection does.
TEST(AiCfgInputsDecimals, PerFunctionDecimalsAndTheAuxiliarySelection) {
    LogicHarness h;
    quiet(h);
    struct Chan {
        std::string u;
        int funct, dec;
        const char* unit;
        float hi;
    };
    const Chan chans[] = {{local(5), 14, 2, "psi", 50.0f},   {node(1, 2), 14, 0, "kPa", 60.0f},
                          {local(8), 5, 3, "MW", 100.0f},    {local(9), 12, 3, "C12", 12.0f},
                          {local(10), 0, 3, "none", 1.0f},   {local(11), 60, 3, "none", 1.0f}};
    for (const Chan& c : chans) {
        // The working values as a tunables file could leave them, with matching entries.
        h.set_int(c.u + "FUN_NUM.TUNE", c.funct);
        h.set_int(c.u + "FUN_NUM.SAMP_ITUNE", c.funct);
        h.set_int(c.u + "FUNCT.IN", c.funct);
        h.set_int(c.u + "JX_DECIMALS.IN", c.dec);
        h.set_text(c.u + "ENG_UNIT.IN", c.unit);
        h.set_real(c.u + "MAX.TUNE", c.hi);
        h.set_real(c.u + "MAX.SAMP_TUNE", c.hi);
        h.set_real(c.u + "RANGE_HI.IN", c.hi);
    }
    h.run_passes(R160, 2);
    const auto dec = [&](int f) { return h.integer("AI_MUX.JX_DECIMAL_DISP.OUT_" + std::to_string(f)); };
    EXPECT_EQ(dec(14), 0);
    EXPECT_EQ(dec(5), 3);
    EXPECT_EQ(dec(20), 1);   // no channel: the preset
    EXPECT_EQ(dec(45), 0);
    EXPECT_EQ(dec(1), 1);    // the last not-used channel's decimals
    EXPECT_EQ(dec(50), 0);

    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    h.set_int("CNFG_AUX.CONFIG_I.IN_1", 2);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.integer("AI_MUX.AUX_DECI.I_MUX_N_1"), 3);
    EXPECT_FLOAT_EQ(h.real("AI_MUX.AUX_MAX_MUX.A_MUX_N_1"), 100.0f);
    EXPECT_EQ(h.text("AI_MUX.AUX_ENG_UNITS.S_NAME"), "MW");
    h.set_int("CNFG_AUX.CONFIG_I.IN_1", 0);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.integer("AI_MUX.AUX_DECI.I_MUX_N_1"), 3);
    EXPECT_FLOAT_EQ(h.real("AI_MUX.AUX_MAX_MUX.A_MUX_N_1"), 100.0f);
    EXPECT_EQ(h.text("AI_MUX.AUX_ENG_UNITS.S_NAME"), "MW");
    h.set_int("CNFG_AUX.CONFIG_I.IN_1", 3);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.integer("AI_MUX.AUX_DECI.I_MUX_N_1"), 3);   // function 12's
    EXPECT_FLOAT_EQ(h.real("AI_MUX.AUX_MAX_MUX.A_MUX_N_1"), 60.0f);
    EXPECT_EQ(h.text("AI_MUX.AUX_ENG_UNITS.S_NAME"), "kPa");
}

// ---- RTD channels ----

TEST(AiCfgInputsRtd, EveryChannelShowsItsFunctionAndMultiplier) {
    struct Case {
        int fn;
        const char* text;
        int disabled;
    };
    const Case cases[] = {{1, "--- Not Used ---", 1}, {20, "Spare_20", 0}, {4, "Inlet Steam Temperature Input", 0},
                          {0, "Not Configured", 0},   {21, "Not Configured", 0}};
    LogicHarness h;
    for (const Case& c : cases) {
        for (int n = 1; n <= 8; ++n) {
            h.hold(rtd(n) + "FUN_NUM.SAMP_ITUNE", c.fn);
            h.hold(rtd(n) + "RTD_USED.EQ", c.fn == 1);
        }
        h.run_passes(R80, 1);
        for (int n = 1; n <= 8; ++n) {
            EXPECT_EQ(h.text(rtd(n) + "FUN_STRG.I_TO_STR"), c.text) << n << " " << c.fn;
            EXPECT_EQ(h.boolean(rtd(n) + "CH_DISAB.B_NAME"), c.disabled) << n << " " << c.fn;
        }
    }
    const float scale[5] = {0.01f, 0.1f, 1.0f, 10.0f, 100.0f};
    for (int x : {3, 5, 0, 6, 1}) {
        for (int n = 1; n <= 8; ++n) h.set_int(rtd(n) + "RTD_MOD_X.IN", x);
        h.run_passes(R80, 1);
        const float want = x == 0 || x == 6 ? 100.0f : scale[x - 1];   // outside 1 .. 5: held
        for (int n = 1; n <= 8; ++n) {
            EXPECT_FLOAT_EQ(h.real(rtd(n) + "MOD_MULT.A_NAME"), want) << n << " " << x;
            EXPECT_EQ(h.integer(rtd(n) + "RTD_MOD_X.I_NAME"), x);
        }
    }
    for (int n = 1; n <= 8; ++n) {
        h.set_int(rtd(n) + "JX_DECIMALS.IN", 3);
        h.set_text(rtd(n) + "TAG.IN", ("Bearing " + std::to_string(n)).c_str());
    }
    h.run_passes(R80, 1);
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(h.integer(rtd(n) + "JX_DECIMALS.I_NAME"), 3);
        EXPECT_EQ(h.text(rtd(n) + "TAG.S_NAME"), "Bearing " + std::to_string(n));
        EXPECT_EQ(h.text(rtd(n) + "USAGE.S_NAME"), "RTD_" + std::to_string(n) + " Description");
    }
}

}  // namespace
