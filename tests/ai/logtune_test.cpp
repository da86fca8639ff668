// The tuning-log switch MASTER.LOG_TUNE, the map display's entered values and the settling times
// of three optimiser supervisions, on the real program's sheets through the logic harness. The
// autorun switch, which the I/O-lock sheet computes, is held.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/appif/appdata_tables.h"
#include "runtime/persist/ee_file.h"
#include "appgen/ub/PidTuneStatusUserBlock.h"
#include "runtime/platform/kernel.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

// Group numbers for run_passes, not times: run_passes(kR160, 1) asks for one pass of group 5. The
// second argument is the pass count.
constexpr int kR160 = 5;
constexpr int kR40 = 3;
// Names of the two inputs that decide the switch. The tests write this one with set_bool but hold
// the autorun pin, because a sheet computes that pin and a plain write would not last.
constexpr const char* kSwitch = "ZZ_TEST.INHIB.IN_1";
constexpr const char* kAutorun = "MASTER.AUTORUN_SW.B_SW";
constexpr const char* kStat = "_ub191._C_FUNC.B_OUT_2";   // MASTER.LOG_TUNE.STAT

// Reads the program-wide flag itself rather than a sheet pin, so the tests can compare it with
// STAT. It outlives any single harness, so a test sees whatever the previous one left.
int32_t log_tune_value() { return LogTuneValue.load(); }

// First in this file: the program starts with tuning changes logged.
TEST(LogTune, LoggingIsOnAtProgramStart) { EXPECT_EQ(log_tune_value(), 1); }

TEST(LogTune, DefaultSwitchTurnsLoggingOffInTheFirstPass) {
    // Preset to 1 so that the 0 expected below can only come from the harness's first pass, not
    // from an earlier test.
    LogTuneValue.store(1);
    LogicHarness h;   // runs the first pass of every group
    EXPECT_EQ(h.boolean(kSwitch), 0);
    EXPECT_EQ(log_tune_value(), 0);
    EXPECT_EQ(h.boolean(kStat), 0);
    EXPECT_EQ(h.boolean("_ub191._C_FUNC.B_OUT_1"), 1);
    EXPECT_EQ(h.boolean("_ub191._C_FUNC.B_OUT_2"), 0);
}

// The switch follows the test switch and autorun pass by pass, in the pass they change.
TEST(LogTune, FollowsBothInputsInTheSamePass) {
    struct Step {
        int in_1, autorun, on;
    };
    // The switch is on only when both inputs are 1. The order covers turning off by autorun alone
    // (step 2), by the test switch alone (step 4), and turning on with both inputs changing at
    // once (step 6).
    const Step steps[] = {{1, 1, 1}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}, {0, 0, 0}, {1, 1, 1}};
    // One harness serves all steps, so each step starts from the state the last one left and a
    // latched result would show.
    LogicHarness h;
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        h.set_bool(kSwitch, s.in_1 != 0);
        h.hold(kAutorun, s.autorun);
        h.run_passes(kR160, 1);
        EXPECT_EQ(log_tune_value(), s.on);
        EXPECT_EQ(h.boolean(kStat), s.on);
        EXPECT_EQ(h.boolean("_ub191._C_FUNC.B_OUT_1"), 1);
    }
}

// A_IN and I_IN must reach their own A_NAME and I_NAME pins, while the switch, STAT and the unused
// numeric outputs stay independent of them.
TEST(LogTune, StoredInputsChangeNothing) {
    struct Case {
        float a_in;
        int32_t i_in;
    };
    // The lowest int32 is written as a subtraction because 2147483648 does not fit an int, so
    // negating that literal would give a wider type.
    const Case cases[] = {{0.0f, 0}, {1.0e38f, 2147483647}, {-1.0e38f, -2147483647 - 1}, {3.5f, -7}};
    for (const int on : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("on " + std::to_string(on) + " A_IN " + std::to_string(c.a_in) + " I_IN " +
                         std::to_string(c.i_in));
            LogicHarness h;
            h.set_bool(kSwitch, on != 0);
            h.hold(kAutorun, 1);
            h.set_real("_ub191._A_IN.IN", c.a_in);
            h.set_int("_ub191._I_IN.IN", c.i_in);
            h.run_passes(kR160, 1);
            EXPECT_EQ(h.real("_ub191._A_IN.A_NAME"), c.a_in);
            EXPECT_EQ(h.integer("_ub191._I_IN.I_NAME"), c.i_in);
            EXPECT_EQ(log_tune_value(), on);
            EXPECT_EQ(h.boolean(kStat), on);
            EXPECT_EQ(h.real("_ub191._C_FUNC.A_OUT_1"), 0.0f);
            EXPECT_EQ(h.integer("_ub191._C_FUNC.I_OUT_1"), 0);
            EXPECT_EQ(h.integer("_ub191._C_FUNC.I_OUT_2"), 0);
        }
    }
}

// The instance's pin names reach its inner values.
TEST(LogTune, PinNamesOfTheInstance) {
    LogicHarness h;
    struct Case {
        const char* pin;
        const char* inner;
    };
    const Case cases[] = {
        {"MASTER.LOG_TUNE.A_IN", "_ub191._A_IN.IN"},        {"MASTER.LOG_TUNE.I_IN", "_ub191._I_IN.IN"},
        {"MASTER.LOG_TUNE.STAT", "_ub191._C_FUNC.B_OUT_2"}, {"MASTER.LOG_TUNE.A_OUT", "_ub191._C_FUNC.A_OUT_1"},
        {"MASTER.LOG_TUNE._ERROR", "_ub191._C_FUNC.I_OUT_1"}, {"MASTER.LOG_TUNE.I_OUT", "_ub191._C_FUNC.I_OUT_2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pin);
        char type = 0;
        void* by_parent = nullptr;
        const char* group = nullptr;
        // An assertion, because by_parent stays null when the name is not found and the comparison
        // below would then mean nothing.
        ASSERT_EQ(get_dbug_address(c.pin, &type, 0, &by_parent, &group), 1);
        // Equal addresses prove that both names reach one variable, so a write through either is
        // seen through the other.
        EXPECT_EQ(by_parent, h.address(c.inner));
    }
    // The table counts from zero while the instance names count from one, so _ub191 is entry 190.
    EXPECT_STREQ(UserBlockNames[190], "MASTER.LOG_TUNE");
}

// Lines the audit hands to the tuning-change log service.
std::vector<std::string> g_lines;
// Stands in for the log service. It copies the text, so g_lines does not depend on the caller's
// buffer after the call.
int sink(const char* line) {
    g_lines.emplace_back(line);
    return 0;
}

// A tool's change is logged while the switch is on and not while it is off.
TEST(LogTune, ToolChangeIsLoggedOnlyWithTheSwitchOn) {
    symAdd("KZLogTuneChangeMsg", reinterpret_cast<void*>(&sink));
    for (const int on : {1, 0}) {
        SCOPED_TRACE("on " + std::to_string(on));
        LogicHarness h;
        h.set_bool(kSwitch, on != 0);
        h.hold(kAutorun, 1);
        h.run_passes(kR160, 1);
        // Emptied after the pass, so that only the event raised below is counted and not lines
        // from start-up or the pass.
        g_lines.clear();
        const float old_value = 30.0f, new_value = 45.0f;
        // Reports a change from 30 to 45 directly. The pin itself is not written, so the count
        // depends on the switch alone.
        LogTuneEvent("_ub194.SETTLING_TIME.IN", &old_value, &new_value, 0, "<tool>");
        // The loop value doubles as the expected count: one line with the switch on, none with it
        // off.
        EXPECT_EQ(g_lines.size(), static_cast<size_t>(on));
    }
    // Later tests must not reach sink. The check in the loop is an EXPECT, so a failure there
    // still gets to this removal.
    symRemove("KZLogTuneChangeMsg");
}

TEST(EnteredValues, DefaultsAndLimitValuesPassUnchanged) {
    struct Case {
        const char* block;   // of _ub190
        float dflt;
        float written;
    };
    // The written values differ from the defaults, and only -1000 appears twice, so a block wired
    // to another's input would almost surely show. The pair of 1.0e8 magnitudes shows that the
    // power limits are not clamped at that size.
    const Case cases[] = {
        {"H_HP_RAMP_PT1_", 0, 1000},  {"H_HP_RAMP_PT2_", 0, -1000}, {"H_LP_RAMP_PT1_", 0, 12.5f},
        {"H_LP_RAMP_PT2_", 0, -3},    {"H_P_MAX_PT1_", 0, 1},       {"H_P_MAX_PT2_", 0, 2},
        {"H_S_MAX_PT1_", 0, 3},       {"H_S_MAX_PT2_", 0, 4},       {"S_HP_RAMP_PT1_", 0, 5},
        {"S_HP_RAMP_PT2_", 0, 6},     {"S_LP_RAMP_PT1_", 0, 7},     {"S_LP_RAMP_PT2_", 0, 8},
        {"S_P_MAX_PT1_", 0, 9},       {"S_P_MAX_PT2_", 0, 10},      {"S_S_MAX_PT1_", 0, 11},
        {"S_S_MAX_PT2_", 0, 12},      {"LP_RAMP", 0, -1000},        {"S_MIN_", 0, 13},
        {"S_MAX_", 100, 14},          {"P_MIN_", 0, 15},            {"P_MAX_", 100, 16},
        {"POWER_MIN", 0, -1.0e8f},    {"POWER_MAX", 100, 1.0e8f},
    };
    LogicHarness h;
    // No pass runs inside this loop, so each default is read before any written value can reach an
    // output.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        const std::string b = std::string("_ub190.") + c.block;
        EXPECT_EQ(h.real(b + ".A_NAME"), c.dflt);
        h.set_real(b + ".IN", c.written);
    }
    h.run_passes(kR160, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        EXPECT_EQ(h.real(std::string("_ub190.") + c.block + ".A_NAME"), c.written);
    }
    char type = 0;
    void* power_max_in = nullptr;
    const char* group = nullptr;
    ASSERT_EQ(get_dbug_address("MAP.MAP_DISPLAY_POINTS.POWER_MAX_IN", &type, 0, &power_max_in, &group), 1);
    // Only POWER_MAX was given 1.0e8, so finding it here shows that the parent's pin name leads to
    // that block's input.
    EXPECT_EQ(*static_cast<const float*>(power_max_in), 1.0e8f);
}

// Any service connection may change the entered map points and the three settling times.
TEST(EnteredValues, AnyConnectionMayWriteThem) {
    // The same 23 blocks as in the test above; a block added to one list belongs in the other too.
    const char* blocks[] = {"H_HP_RAMP_PT1_", "H_HP_RAMP_PT2_", "H_LP_RAMP_PT1_", "H_LP_RAMP_PT2_", "H_P_MAX_PT1_",
                            "H_P_MAX_PT2_",   "H_S_MAX_PT1_",   "H_S_MAX_PT2_",   "S_HP_RAMP_PT1_", "S_HP_RAMP_PT2_",
                            "S_LP_RAMP_PT1_", "S_LP_RAMP_PT2_", "S_P_MAX_PT1_",   "S_P_MAX_PT2_",   "S_S_MAX_PT1_",
                            "S_S_MAX_PT2_",   "LP_RAMP",        "S_MIN_",         "S_MAX_",         "P_MIN_",
                            "P_MAX_",         "POWER_MIN",      "POWER_MAX"};
    std::vector<std::string> names;
    for (const char* b : blocks) names.push_back(std::string("_ub190.") + b + ".IN");
    for (const char* u : {"_ub194", "_ub97", "_ub99"}) names.push_back(std::string(u) + ".SETTLING_TIME.IN");
    for (const std::string& name : names) {
        const int found = served_entry(name);
        // A negative result means the name is not served. Stopping here keeps it from being used
        // as an index below.
        ASSERT_GE(found, 0) << name;
        // Level 0 is the one that leaves writing open to any connection.
        EXPECT_EQ(HmiDataVals[found].write_level, 0) << name;
    }
}

// The settling times of the speed, exhaust and extraction supervisions reach their 40 ms
// timing unchanged.
TEST(SettlingTimes, ReachTheFasterGroupUnchanged) {
    using app::ub::PidTuneStatusUserBlock;
    namespace inst = app::ub::inst;
    struct Case {
        const char* ub;
        const PidTuneStatusUserBlock* u;
        float written;
    };
    // 600 and 0 lie on either side of the default 30, so a limit between them, or a floor above
    // zero, would change a result.
    const Case cases[] = {{"_ub194", &inst::_ub194, 600}, {"_ub97", &inst::_ub97, 600}, {"_ub99", &inst::_ub99, 600},
                          {"_ub194", &inst::_ub194, 0},   {"_ub97", &inst::_ub97, 0},     {"_ub99", &inst::_ub99, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ub) + " " + std::to_string(c.written));
        // A new harness for each case brings the settling time back to 30, which the default check
        // below relies on.
        LogicHarness h;
        const std::string out = std::string(c.ub) + ".SETTLING_TIME.A_NAME";
        EXPECT_EQ(h.real(out), 30.0f);
        h.set_real(std::string(c.ub) + ".SETTLING_TIME.IN", c.written);
        // This pass only carries IN to A_NAME in the slow group. With 600 written, A_NAME reads
        // 600 here, but the faster group's copy is not yet checked.
        h.run_passes(kR160, 1);
        EXPECT_EQ(h.real(out), c.written);
        h.run_passes(kR160, 1);   // the 40 ms group's copy is taken at the slow pass's release
        h.run_passes(kR40, 1);
        // Reads the value through the accessor for the faster group's copy instead of the sheet
        // pin, which would show 600 even if the handover between the groups failed.
        EXPECT_EQ(c.u->rd___ub__SETTLING_TIME__A_NAME.get(), c.written);
    }
}

}  // namespace
