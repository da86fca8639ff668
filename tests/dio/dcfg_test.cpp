// Contact input configuration: function texts and range flags, the inversion latch and its
// gate, the emergency-stop input, the channel enables and the remote contacts' sampling, run
// on the real application sheets.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/appif/appdata_tables.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R160 = 5;

std::string ub(const std::string& parent) {
    const std::string p = user_block_prefix(parent);
    if (p.empty()) ADD_FAILURE() << "no user block " << parent;
    return p.empty() ? "?" : p.substr(0, p.size() - 1);
}

constexpr const char* kLock = "MASTER.IO_LOCK_OR_PWR.B_NAME";
constexpr const char* kPulse = "CALMODE.CFG_SAMPL_OK.B_NAME";
constexpr const char* kRemoteLock = "CNFG_VTRX.CNFG_VTRX.B_NAME";
constexpr const char* kRemotePulse = "CNFG_VTRX.SAMPL_LIVE.AND";

class Dcfg : public ::testing::Test {
protected:
    void pass(bool lock) {
        h.hold(kLock, lock);
        h.run_passes(R160, 1);
    }
    LogicHarness h;
};

// Text and range flags of the function number in force, for a local and a remote contact; the
// local contact's channel enable follows its use flag in the same pass.
TEST_F(Dcfg, FunctionTextRangeAndEnable) {
    const std::string local = ub("CNFG_BI.BI_05"), remote = ub("JV4_BI.BI_3");
    const struct {
        int32_t f;
        const char* text;
        int eq32, gt32, eq42, gt42, range, used;
    } cases[] = {
        {1, "---Not Used---", 0, 0, 0, 0, 0, 0},   {0, "Not Used", 0, 0, 0, 0, 0, 0},
        {-5, "Not Used", 0, 0, 0, 0, 0, 0},        {111, "Not Used", 0, 1, 0, 1, 0, 1},
        {5, "Generator Breaker", 0, 0, 0, 0, 0, 1}, {51, "Spare 51", 0, 1, 0, 1, 0, 1},
        {100, "Spare_100", 0, 1, 0, 1, 0, 1},      {110, "Spare_110", 0, 1, 0, 1, 0, 1},
        {32, "Controlled Shutdown(STOP)", 1, 0, 0, 0, 0, 1},
        {33, "External Trip 2", 0, 1, 0, 0, 1, 1}, {41, "External Trip 10", 0, 1, 0, 0, 1, 1},
        {42, "External Trip 11", 0, 1, 1, 0, 0, 1}, {43, "External Trip 12", 0, 1, 0, 1, 0, 1},
        {68, "Enable Manual Extr/Adm (P) Demand", 0, 1, 0, 1, 0, 1},
    };
    h.hold(kRemoteLock, 0);
    for (const auto& c : cases) {
        // Closed windows: the number written in force stays and is only read.
        for (const std::string& u : {local, remote}) h.set_int(u + ".BI_FUNCTION.SAMP_ITUNE", c.f);
        pass(false);
        for (const std::string& u : {local, remote}) {
            SCOPED_TRACE(u + " f=" + std::to_string(c.f));
            EXPECT_EQ(h.text(u + ".BI_FUN_STRG.I_TO_STR"), c.text);
            EXPECT_EQ(h.boolean(u + ".GT_FUNC.EQ"), c.eq32);
            EXPECT_EQ(h.boolean(u + ".GT_FUNC.GT"), c.gt32);
            EXPECT_EQ(h.boolean(u + ".LR_FUNC.EQ"), c.eq42);
            EXPECT_EQ(h.boolean(u + ".LR_FUNC.GT"), c.gt42);
            EXPECT_EQ(h.boolean(u + ".DI_TS_FUNC_RANGE.AND"), c.range);
            EXPECT_EQ(h.boolean(u + ".BI_USED.GT"), c.used);
        }
        EXPECT_EQ(h.boolean("CNFG_DI05.ENABL_CH.B_NAME"), c.used) << c.f;
    }
}

// One contact given a function at a time: its own channel enable, and no other, follows (contact
// 18's in the 40 ms group, from its use flag handed over at the next release of the 160 ms group).
TEST_F(Dcfg, EachChannelEnableFollowsItsOwnContact) {
    std::vector<int> contacts;
    for (int n = 2; n <= 24; ++n) contacts.push_back(n);
    auto name = [](const char* fmt, int n) {
        char b[40];
        std::snprintf(b, sizeof b, fmt, n);
        return std::string(b);
    };
    for (const int given : contacts) {
        SCOPED_TRACE(given);
        for (const int n : contacts)
            h.set_int(ub(name("CNFG_BI.BI_%02d", n)) + ".BI_FUNCTION.SAMP_ITUNE", n == given ? 5 : 0);
        pass(false);
        pass(false);
        for (const int n : contacts) EXPECT_EQ(h.boolean(name("CNFG_DI%02d.ENABL_CH.B_NAME", n)), n == given ? 1 : 0) << n;
    }
}

// An entered function reaches the text, the use flag and the channel enable within two passes
// while configuration is enabled, and nothing follows while it is not.
TEST_F(Dcfg, EnteredFunctionFollowsOnlyWhileEnabled) {
    const std::string u = ub("CNFG_BI.BI_05");
    pass(true);
    pass(true);
    h.set_int(u + ".FUNCT.IN", 5);
    for (int i = 0; i < 4; ++i) pass(false);
    EXPECT_EQ(h.text(u + ".BI_FUN_STRG.I_TO_STR"), "---Not Used---");
    EXPECT_EQ(h.boolean("CNFG_DI05.ENABL_CH.B_NAME"), 0);
    pass(true);
    pass(true);
    EXPECT_EQ(h.text(u + ".BI_FUN_STRG.I_TO_STR"), "Generator Breaker");
    EXPECT_EQ(h.boolean(u + ".BI_USED.GT"), 1);
    EXPECT_EQ(h.boolean(u + ".DI_TS_FUNC_RANGE.AND"), 0);
    EXPECT_EQ(h.boolean("CNFG_DI05.ENABL_CH.B_NAME"), 1);
    // Input 10's enable is set in the next chunk of the same pass; input 18's in the 40 ms group,
    // from the use flag handed over at the configuration group's release.
    const std::string u10 = ub("CNFG_BI.BI_10"), u18 = ub("CNFG_BI.BI_18");
    h.set_int(u10 + ".FUNCT.IN", 40);
    h.set_int(u18 + ".FUNCT.IN", 40);
    pass(true);
    pass(true);
    EXPECT_EQ(h.boolean("CNFG_DI10.ENABL_CH.B_NAME"), 1);
    EXPECT_EQ(h.boolean(u18 + ".BI_USED.GT"), 1);
    EXPECT_EQ(h.text(u18 + ".BI_FUN_STRG.I_TO_STR"), "External Trip 9");
    pass(true);
    EXPECT_EQ(h.boolean("CNFG_DI18.ENABL_CH.B_NAME"), 1);
}

// A 39-character tag is copied whole; usage texts follow their stored inputs with the
// configuration closed.
TEST_F(Dcfg, TagAndUsageTexts) {
    const std::string u = ub("CNFG_BI.BI_05"), r = ub("JV4_BI.BI_2");
    const std::string tag(39, 'T');
    h.hold(kRemoteLock, 0);
    h.set_text(u + ".TAG.IN", tag.c_str());
    h.set_text(r + ".USAGE.IN", "Spare contact");
    h.set_text("CNFG_DI01.BI01_USAGE.IN", "Trip button");
    pass(false);
    EXPECT_EQ(h.text(u + ".TAG.S_NAME"), tag);
    EXPECT_EQ(h.text(r + ".USAGE.S_NAME"), "Spare contact");
    EXPECT_EQ(h.text("CNFG_DI01.BI01_USAGE.S_NAME"), "Trip button");
}

// Defaults once the function numbers have been sampled after start.
TEST_F(Dcfg, DefaultsAfterTheFirstSample) {
    for (int i = 0; i < 3; ++i) pass(true);
    for (int k = 2; k <= 24; ++k) {
        char p[32], d[32];
        std::snprintf(p, sizeof p, "CNFG_BI.BI_%02d", k);
        std::snprintf(d, sizeof d, "CNFG_DI%02d.ENABL_CH.B_NAME", k);
        const std::string u = ub(p);
        const char* text = k == 2 ? "Reset Command" : k == 3 ? "Speed Raise Command"
                         : k == 4 ? "Speed Lower Command" : "---Not Used---";
        EXPECT_EQ(h.text(u + ".BI_FUN_STRG.I_TO_STR"), text) << k;
        EXPECT_EQ(h.text(u + ".TAG.S_NAME"), "BI" + std::string(p + 11)) << k;
        EXPECT_EQ(h.boolean(u + ".INVERTED.LATCH"), 0) << k;
        EXPECT_EQ(h.boolean(d), k <= 4 ? 1 : 0) << k;
    }
    EXPECT_EQ(h.text("CNFG_DI01.BI01_FUN_STRG.I_TO_STR"), "Not Used");
    EXPECT_EQ(h.text("CNFG_DI01.BI01_TAG.S_NAME"), "BI01");
    EXPECT_EQ(h.text("CNFG_DI01.BI01_USAGE.S_NAME"), "Main Shutdown");
    EXPECT_EQ(h.text(ub("JV4_BI.BI_1") + ".TAG.S_NAME"), "Contact JV4_BI1");
    EXPECT_EQ(h.text(ub("JV4_BI.BI_16") + ".TAG.S_NAME"), "Contact JV4_BI16");
}

// The inversion latch of the emergency-stop sheet, a local and a remote contact: set and reset
// follow the request only while their configuration enable is 1; the request shows at once.
TEST_F(Dcfg, InversionLatchFollowsRequestOnlyWhileEnabled) {
    const struct Target {
        std::string prefix, request, shown, lock;
    } targets[] = {
        {"CNFG_DI01.", "CNFG_DI01.BI01_INVRT.IN", "CNFG_DI01.BI01_INVRT.B_NAME", kLock},
        {ub("CNFG_BI.BI_07") + ".", ub("CNFG_BI.BI_07") + ".INVRT.IN", ub("CNFG_BI.BI_07") + ".INVRT.B_NAME", kLock},
        {ub("JV4_BI.BI_12") + ".", ub("JV4_BI.BI_12") + ".INVRT.IN", ub("JV4_BI.BI_12") + ".INVRT.B_NAME",
         kRemoteLock},
    };
    // enable, request -> set, reset, latch (from a latch of `before`)
    const struct {
        int enable, request, before, set, reset, latch;
    } rows[] = {
        {1, 1, 0, 1, 0, 1}, {1, 0, 1, 0, 1, 0}, {0, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 1}, {0, 1, 1, 0, 0, 1},
    };
    for (const auto& t : targets) {
        for (const auto& r : rows) {
            SCOPED_TRACE(t.prefix + " enable=" + std::to_string(r.enable) + " request=" + std::to_string(r.request));
            // Bring the latch to `before` through the enabled path.
            h.hold(kLock, 1);
            h.hold(kRemoteLock, 1);
            h.set_bool(t.request, r.before != 0);
            h.run_passes(R160, 1);
            ASSERT_EQ(h.boolean(t.prefix + "INVERTED.LATCH"), r.before);
            h.hold(t.lock, r.enable);
            h.set_bool(t.request, r.request != 0);
            h.run_passes(R160, 1);
            EXPECT_EQ(h.boolean(t.shown), r.request);
            EXPECT_EQ(h.boolean(t.prefix + "INV_INH.B_ACTION"), r.set);
            EXPECT_EQ(h.boolean(t.prefix + "ENBL_RST.AND"), r.reset);
            EXPECT_EQ(h.boolean(t.prefix + "INVERTED.LATCH"), r.latch);
            EXPECT_EQ(h.integer(t.prefix + "INV_INH.ACT_OUT"), 1);
            EXPECT_EQ(h.real(t.prefix + "INV_INH.E_TIME"), 0.0f);
            EXPECT_EQ(h.real(t.prefix + "INV_INH.R_TIME"), 0.0f);
        }
    }
    // The simulation enable forces the emergency stop's inversion flag.
    h.hold(kLock, 1);
    h.set_bool("CNFG_DI01.BI01_INVRT.IN", false);
    h.hold("SPEED_SIM.ENA__SIM.B_NAME", 0);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("CNFG_DI01.INVRT_OR_SIM.OR"), 0);
    h.hold("SPEED_SIM.ENA__SIM.B_NAME", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("CNFG_DI01.INVRT_OR_SIM.OR"), 1);
}

// The emergency stop's served flag "inverted or simulating": the inversion in force (the latch,
// not the request) OR the speed simulation, read as a service tool reads it.
TEST_F(Dcfg, EmergencyStopInvertedOrSimulatingFlagIsServed) {
    const int entry = served_entry("CNFG_DI01.INVRT_OR_SIM.OR");
    ASSERT_GE(entry, 0);
    EXPECT_EQ(HmiDataVals[entry].read_level, 0);
    const auto served = [&] { return *static_cast<const int32_t*>(HmiDataVals[entry].variable); };
    const struct {
        const char* what;
        int latched;   // inversion brought into force with the I/O locked
        int lock;      // the I/O lock in the pass checked
        int request;   // the inversion request in that pass
        int sim, flag;
    } cases[] = {
        {"neither", 0, 1, 0, 0, 0},
        {"inverted", 1, 1, 1, 0, 1},
        {"simulating", 0, 1, 0, 1, 1},
        {"inverted and simulating", 1, 1, 1, 1, 1},
        {"requested while unlocked, not in force", 0, 0, 1, 0, 0},
        {"requested while unlocked, simulating", 0, 0, 1, 1, 1},
        {"in force, request cleared while unlocked", 1, 0, 0, 0, 1},
        {"request cleared while locked", 1, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        h.hold("SPEED_SIM.ENA__SIM.B_NAME", 0);
        h.set_bool("CNFG_DI01.BI01_INVRT.IN", c.latched != 0);
        pass(true);
        ASSERT_EQ(h.boolean("CNFG_DI01.INVERTED.LATCH"), c.latched);
        h.hold("SPEED_SIM.ENA__SIM.B_NAME", c.sim);
        h.set_bool("CNFG_DI01.BI01_INVRT.IN", c.request != 0);
        pass(c.lock != 0);
        EXPECT_EQ(h.boolean("CNFG_DI01.INVRT_OR_SIM.OR"), c.flag);
        EXPECT_EQ(served(), c.flag);
    }
}

// The emergency stop's function: two texts, the range 0..1 and the sample-edge memory, which
// passes with the I/O unlocked leave untouched.
TEST_F(Dcfg, EmergencyStopFunctionSampling) {
    const auto step = [&](int lock, int pulse) {
        h.hold(kLock, lock);
        h.hold(kPulse, pulse);
        h.run_passes(R160, 1);
        return h.integer("CNFG_DI01.BI01_FUNCTION.SAMP_ITUNE");
    };
    EXPECT_EQ(step(1, 0), 1);
    h.set_int("CNFG_DI01.BI_FUNCT.IN", 0);
    EXPECT_EQ(step(1, 1), 0);
    EXPECT_EQ(h.text("CNFG_DI01.BI01_FUN_STRG.I_TO_STR"), "Emergency Stop");
    // Pulse held: no second load.
    h.set_int("CNFG_DI01.BI_FUNCT.IN", 1);
    EXPECT_EQ(step(1, 1), 0);
    // Unlocked passes neither load nor clear the edge memory.
    EXPECT_EQ(step(0, 0), 0);
    EXPECT_EQ(step(0, 1), 0);
    EXPECT_EQ(h.integer("CNFG_DI01.BI_FUNCT.I_NAME"), 1);
    EXPECT_EQ(step(1, 1), 0);   // the memory is still set
    EXPECT_EQ(step(1, 0), 0);
    EXPECT_EQ(step(1, 1), 1);   // two passes after the lock returns
    EXPECT_EQ(h.text("CNFG_DI01.BI01_FUN_STRG.I_TO_STR"), "Not Used");
    // Sampled values outside 0..1 are clamped into it.
    const struct {
        int32_t entered, sampled;
        const char* text;
    } cases[] = {{5, 1, "Not Used"}, {-3, 0, "Emergency Stop"}};
    for (const auto& c : cases) {
        h.set_int("CNFG_DI01.BI_FUNCT.IN", c.entered);
        step(1, 0);
        EXPECT_EQ(step(1, 1), c.sampled) << c.entered;
        EXPECT_EQ(h.text("CNFG_DI01.BI01_FUN_STRG.I_TO_STR"), c.text) << c.entered;
    }
}

// Remote contacts: the network's enable and pulse sample the configured function, bounded to
// 1..110; the wizard is not wired; a direct write of the live value is replaced at the next
// pulse, and nothing is taken over while the network's enable is 0.
TEST_F(Dcfg, RemoteContactSampling) {
    const std::string u = ub("JV4_BI.BI_9");
    const auto step = [&](int lock, int pulse) {
        h.hold(kRemoteLock, lock);
        h.hold(kRemotePulse, pulse);
        h.run_passes(R160, 1);
        return h.integer(u + ".FUNCT_INT.I_NAME");
    };
    h.set_bool(u + ".WIZ_ENA.IN", true);
    h.set_int(u + ".WIZ_FUNCT.IN", 7);
    const struct {
        int32_t entered, sampled;
    } cases[] = {{0, 1}, {150, 110}, {99, 99}, {33, 33}};
    for (const auto& c : cases) {
        h.set_int(u + ".FUNCT.IN", c.entered);
        step(1, 0);
        EXPECT_EQ(step(1, 1), c.sampled) << c.entered;
    }
    EXPECT_EQ(h.boolean(u + ".DI_TS_FUNC_RANGE.AND"), 1);
    EXPECT_EQ(h.boolean(u + ".WIZ_ENA.B_NAME"), 0);
    EXPECT_EQ(h.integer(u + ".WIZ_FUNCT.I_NAME"), 1);
    h.set_int(u + ".BI_FUNCTION.TUNE", 60);
    EXPECT_EQ(step(1, 0), 60);
    EXPECT_EQ(step(1, 1), 33);
    h.set_int(u + ".FUNCT.IN", 5);
    step(0, 0);
    EXPECT_EQ(step(0, 1), 33);
    EXPECT_EQ(h.text(u + ".BI_FUN_STRG.I_TO_STR"), "External Trip 2");
}

// A tool may enter functions 1..110 on a local contact but only 1..99 on a remote one: the
// limits a service write is held to.
TEST_F(Dcfg, FunctionEntryLimitsLocalAndRemote) {
    const struct {
        const char* parent;
        int32_t max;
    } cases[] = {{"CNFG_BI.BI_02", 110}, {"CNFG_BI.BI_24", 110}, {"JV4_BI.BI_1", 99}, {"JV4_BI.BI_16", 99}};
    for (const auto& c : cases) {
        const void* live = h.address(ub(c.parent) + ".FUNCT.IN");
        int found = 0;
        for (int32_t i = 0; i < _numEEITUNES; ++i) {
            if (_int_tune[i].live != live) continue;
            ++found;
            EXPECT_EQ(_int_tune[i].min, 1) << c.parent;
            EXPECT_EQ(_int_tune[i].max, c.max) << c.parent;
        }
        EXPECT_EQ(found, 1) << c.parent;
    }
}

// A contact's served write levels, local and remote: the requested function and the inversion
// need level 3, its other stored inputs (the live function, tag, usage) any connection. The
// emergency stop's live function and inversion need level 3 as its requested function does.
TEST_F(Dcfg, StoredInputsWriteLevels) {
    auto expect_level = [](const std::string& name, int level) {
        const int found = served_entry(name);
        ASSERT_GE(found, 0) << name;
        EXPECT_EQ(HmiDataVals[found].write_level, level) << name;
        EXPECT_EQ(HmiDataVals[found].read_level, 0) << name;
    };
    const struct {
        const char* pin;
        int level;
    } levels[] = {{".FUNCT.IN", 3}, {".INVRT.IN", 3}, {".BI_FUNCTION.TUNE", 0}, {".TAG.IN", 0}, {".USAGE.IN", 0}};
    for (const char* parent : {"CNFG_BI.BI_02", "CNFG_BI.BI_24", "JV4_BI.BI_1", "JV4_BI.BI_16"})
        for (const auto& l : levels) expect_level(ub(parent) + l.pin, l.level);
    const struct {
        const char* name;
        int level;
    } estop[] = {{"CNFG_DI01.BI_FUNCT.IN", 3},  {"CNFG_DI01.BI01_FUNCTION.TUNE", 3}, {"CNFG_DI01.BI01_INVRT.IN", 3},
                 {"CNFG_DI01.BI01_TAG.IN", 0}, {"CNFG_DI01.BI01_USAGE.IN", 0}};
    for (const auto& e : estop) expect_level(e.name, e.level);
}

}  // namespace
