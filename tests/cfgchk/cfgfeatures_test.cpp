// Feature decoding on the real program's sheets: the feature lists take their stored values only
// under the configuration permissive and keep them after it; the decoded flags, the remote
// setpoints gated by their controllers (the isolated controller's not), the extraction demand
// from the turbine type and the operating list's unstored entries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/appif/appdata_tables.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

// The group number that run_passes gets throughout these tests; the counts of passes here are
// passes of that group.
constexpr int kR160 = 5;
// While this flag is held at 1 the working lists copy their stored entries; at 0 they keep what
// they last took. The tests drive it with hold instead of producing the conditions behind it.
constexpr const char* kPermit = "MASTER.IO_LOCK_OR_PWR.B_NAME";

// Past the power-up window, with the permissive held off.
struct Features : ::testing::Test {
    // The test framework builds a new fixture for each test, so a test starts on its own harness.
    // Rows inside one test share it, and what one row leaves set is still there for the next.
    LogicHarness h;
    void SetUp() override {
        // These passes must come before the hold: they run with the program's own permissive, so
        // the defaults are already in the working lists when the tests read their starting values.
        h.run_passes(kR160, 20);
        h.hold(kPermit, 0);
        pass();
    }
    void pass(int n = 1) { h.run_passes(kR160, n); }
    // The stored value reaches the working copies in one pass under the permissive.
    void take_over() {
        h.hold(kPermit, 1);
        pass();
        // Dropping the permissive again, with a pass to let it act, means that a later set changes
        // the stored entry alone until the next take_over.
        h.hold(kPermit, 0);
        pass();
    }
    void set(const std::string& name, double v) {
        // The type letter picks the setter, so a table can mix flags, integers and reals in one
        // double. Any nonzero value sets a flag, and an integer point drops a fraction.
        switch (h.type(name)) {
            case 'B': h.set_bool(name, v != 0); break;
            case 'I': h.set_int(name, static_cast<int32_t>(v)); break;
            default: h.set_real(name, static_cast<float>(v));
        }
    }
    // Flags, 32-bit integers and floats all fit a double exactly, so the results can be compared
    // with EXPECT_EQ and no tolerance.
    double get(const std::string& name) const {
        switch (h.type(name)) {
            case 'B': return h.boolean(name);
            case 'I': return h.integer(name);
            default: return h.real(name);
        }
    }
};

// A stored input and the decoded values that follow its working copy.
struct Decoded {
    const char* input;
    double value;
    // Needs at least one name, because the first output supplies the starting value. The outputs
    // of a row must start equal, since the others are checked against that same value.
    std::vector<const char*> outputs;
};

// Whole numbers such as 12345 are exact in a float, so a real entry reads back equal to the value
// written.
const std::vector<Decoded> kDecoded = {
    {"CNFG_CASC.CONFIG_B.IN_1", 1,
     {"CNFG_CASC.USE_CASC.B_NAME", "CNFG_CHECK.USE_CASCAD.B_NAME", "IFACE_IN_CASC.USE_CASC.B_NAME"}},
    {"CNFG_EXTRACT.CONFIG_B.IN_1", 1, {"CNFG_EXTRACT.USE_EXT.B_NAME"}},
    {"CNFG_INLET.CONFIG_B.IN_1", 1, {"CNFG_INLET.USE_INL.B_NAME"}},
    {"CNFG_EXHAUST.CONFIG_B.IN_1", 1, {"CNFG_EXHAUST.USE_EXH.B_NAME"}},
    {"IFACE_IN_ISOL.CONFIG_B.IN_1", 1, {"IFACE_IN_ISOL.ISO_USED.B_NAME", "CNFG_CHECK.USE_ISO_PID.B_NAME"}},
    {"CNFG_OPERATE.CONFIG_A.IN_1", 12345, {"CNFG_OPERATE.KW_MAX_LOAD.A_NAME", "IFACE_IN_SPEED.MAX_LOAD.A_NAME"}},
    {"CNFG_CASC.CONFIG_A.IN_4", 1234, {"CNFG_CASC.SPD_SP_MIN.A_NAME"}},
    {"CNFG_CASC.CONFIG_A.IN_5", 4321, {"CNFG_CASC.SPD_SP_MAX.A_NAME"}},
    {"CNFG_OPERATE.CONFIG_B.IN_4", 1, {"CNFG_OPERATE.USE_KW_DROOP.B_NAME"}},
    {"CNFG_OPERATE.CONFIG_B.IN_5", 1, {"CNFG_OPERATE.USE_FREQ_ARM.B_NAME"}},
    {"CNFG_OPERATE.CONFIG_B.IN_16", 1, {"CNFG_OPERATE.USE_LCL_RMT.B_NAME"}},
    {"CNFG_OPERATE.CONFIG_B.IN_17", 1, {"CNFG_OPERATE.USE_PRESS_COMP.B_NAME"}},
    {"CNFG_OPERATE.CONFIG_I.IN_2", 3, {"CNFG_OPERATE.KW_SRC1.I_NAME"}},
    {"CNFG_OPERATE.CONFIG_I.IN_3", 4, {"CNFG_OPERATE.KW_SRC2.I_NAME"}},
    {"CNFG_OPERATE.CONFIG_I.IN_4", 5, {"CNFG_OPERATE.SYNC_SRC1.I_NAME"}},
    {"CNFG_OPERATE.CONFIG_I.IN_5", 6, {"CNFG_OPERATE.SYNC_SRC2.I_NAME"}},
    {"CNFG_OPERATE.CONFIG_I.IN_6", 7, {"CNFG_OPERATE.SYNC_LS_SRC1.I_NAME"}},
    {"CNFG_OPERATE.CONFIG_I.IN_7", 2, {"CNFG_OPERATE.SYNC_LS_SRC2.I_NAME"}},
};

TEST_F(Features, StoredChoiceTakesEffectOnlyUnderThePermissiveAndStays) {
    for (const auto& d : kDecoded) {
        SCOPED_TRACE(d.input);
        // This reading is both the expected value and the stored value put back later, which works
        // because the decoded value equals its entry. For KW_MAX_LOAD it is 5000: storing 12345
        // leaves 5000 in force, one permitted pass gives 12345, storing 5000 again leaves 12345,
        // and take_over returns 5000.
        const double before = get(d.outputs[0]);
        // If the new value equalled the old one, the checks below would pass without any transfer.
        // A failure here ends the test, so later rows do not run.
        ASSERT_NE(before, d.value);
        set(d.input, d.value);
        // Three passes rather than one, so that a change arriving late through a chain of blocks
        // would also be seen.
        pass(3);
        for (const char* out : d.outputs) EXPECT_EQ(get(out), before) << out << " changed outside the permissive";
        h.hold(kPermit, 1);
        // A single pass has to carry the entry through the working list to every listed output,
        // including those on other sheets.
        pass();
        for (const char* out : d.outputs) EXPECT_EQ(get(out), d.value) << out;
        // The stored value changes back with the permissive off: the working copy stays.
        h.hold(kPermit, 0);
        set(d.input, before);
        pass(3);
        for (const char* out : d.outputs) EXPECT_EQ(get(out), d.value) << out << " after the permissive";
        // Puts the row back to its starting value for the rows after it, and shows that the return
        // also needs the permissive.
        take_over();
        for (const char* out : d.outputs) EXPECT_EQ(get(out), before) << out;
    }
}

TEST_F(Features, RemoteSetpointCountsOnlyWithItsController) {
    struct Ctrl {
        const char* list;  // stored list: entry 1 controller, remote-setpoint entry
        // The entry number differs by list: 7 for extraction, exhaust and inlet, 4 for cascade.
        int rmt_entry;
        const char* stored;  // the stored remote-setpoint choice, shown alone
        const char* gated;   // the remote setpoint in use
        std::vector<const char*> more;  // further copies of the gated flag
    };
    const Ctrl ctrls[] = {
        {"CNFG_EXTRACT.CONFIG_B", 7, "CNFG_EXTRACT.USE_RMT_SP.B_NAME", "CNFG_EXTRACT.RMT_SP_USED.B_SW",
         {"IFACE_IN_EXT.EXT_RMT.B_NAME"}},
        {"CNFG_EXHAUST.CONFIG_B", 7, "CNFG_EXHAUST.USE_RMT_SP.B_NAME", "CNFG_EXHAUST.RMT_SP_USED.B_SW",
         {"IFACE_IN_EXH.EXH_RMT.B_NAME"}},
        {"CNFG_INLET.CONFIG_B", 7, "CNFG_INLET.USE_RMT_SP.B_NAME", "CNFG_INLET.RMT_SP_USED.B_SW",
         {"IFACE_IN_INL.INL_RMT.B_NAME"}},
        {"CNFG_CASC.CONFIG_B", 4, "IFACE_IN_CASC.CASC_RMT.B_NAME", "IFACE_IN_CASC.CAS_RMT.B_NAME",
         {"IFACE_IN_CASC.CAS_RMT_SW.B_SW", "CNFG_CHECK.USE_RMTCAS.B_NAME"}},
    };
    for (const auto& c : ctrls) {
        for (int used = 0; used <= 1; ++used)
            for (int rmt = 0; rmt <= 1; ++rmt) {
                // With controller 0 and remote 1 the stored choice reads 1 while the gated flag
                // and its copies read 0; this is the combination that tells the two apart.
                SCOPED_TRACE(std::string(c.list) + " controller " + std::to_string(used) + " remote " +
                             std::to_string(rmt));
                set(std::string(c.list) + ".IN_1", used);
                set(std::string(c.list) + ".IN_" + std::to_string(c.rmt_entry), rmt);
                take_over();
                EXPECT_EQ(h.boolean(c.stored), rmt);
                EXPECT_EQ(h.boolean(c.gated), used && rmt);
                for (const char* m : c.more) EXPECT_EQ(h.boolean(m), used && rmt) << m;
            }
    }
    // Relies on the loop's end state: cascade is the last row and its last combination sets both
    // entries to 1.
    EXPECT_EQ(h.boolean("CNFG_CASC.USE_RMT_SP.B_NAME"), 1);
}

TEST_F(Features, IsolatedRemoteSetpointIsNotGatedByItsController) {
    for (int used = 0; used <= 1; ++used) {
        set("IFACE_IN_ISOL.CONFIG_B.IN_1", used);
        set("IFACE_IN_ISOL.CONFIG_B.IN_6", 1);
        // The remote entry is 1 in both rounds, so the round with the controller at 0 is the one
        // that proves there is no gating.
        take_over();
        EXPECT_EQ(h.boolean("IFACE_IN_ISOL.ISO_USED.B_NAME"), used);
        EXPECT_EQ(h.boolean("IFACE_IN_ISOL.USE_ISO_RMTSP.B_NAME"), 1);
        EXPECT_EQ(h.boolean("CNFG_CHECK.USE_RMT_ISO_SP.B_NAME"), 1);
    }
}

TEST_F(Features, ExtractionDemandFollowsTheTurbineType) {
    for (int type = 0; type <= 3; ++type) {
        set("IFACE_IN_RATIO.CONFIG_I.IN_1", type);
        take_over();
        // Type 0 gives no extraction demand; types 1, 2 and 3 each give it. The type is stored in
        // another sheet's list, so it too has to pass through take_over.
        EXPECT_EQ(h.boolean("CNFG_EXT_DMD.USE_EXT_DMD.B_NAME"), type != 0) << "type " << type;
    }
}

TEST_F(Features, UnstoredOperatingEntriesAreZeroAfterAPermissivePass) {
    // Writes the working entries directly, not the stored ones. Every value is nonzero, from 101
    // for entry 2 to 113 for entry 14, so a later zero can only come from the list being
    // rewritten.
    for (int k = 2; k <= 14; ++k) set("CNFG_OPERATE.CONFIG_A.LIST_" + std::to_string(k), 99.0 + k);
    pass();
    EXPECT_EQ(h.real("CNFG_OPERATE.CONFIG_A.LIST_5"), 104.0f);  // held outside the permissive
    take_over();
    for (int k = 2; k <= 14; ++k) EXPECT_EQ(h.real("CNFG_OPERATE.CONFIG_A.LIST_" + std::to_string(k)), 0.0f) << k;
    // Entry 1 has a stored value behind it, so the same permitted pass that clears the others
    // leaves it at its default.
    EXPECT_EQ(h.real("CNFG_OPERATE.CONFIG_A.LIST_1"), 5000.0f);
}

TEST_F(Features, FeedForwardAndAuxiliaryEnableCombinations) {
    // Feed-forward counts as mechanical-drive feed-forward only when the unit is no generator.
    struct Ff {
        int ff, gen, mech;
    };
    for (const Ff c : {Ff{0, 0, 0}, Ff{1, 0, 1}, Ff{1, 1, 0}, Ff{0, 1, 0}}) {
        // The generator flag is held directly, while feed-forward goes through its stored entry
        // and therefore needs take_over. With both at 1 the feed-forward flag stays 1 and the
        // mechanical-drive one is 0.
        h.hold("CNFG_CHECK.GEN_SET.B_NAME", c.gen);
        set("CNFG_OPERATE.CONFIG_B.IN_9", c.ff);
        take_over();
        EXPECT_EQ(h.boolean("CNFG_OPERATE.USE_FEED_FORWARD.B_NAME"), c.ff);
        EXPECT_EQ(h.boolean("CNFG_OPERATE.FF_AND_MECH.AND"), c.mech) << c.ff << c.gen;
    }
    for (int en = 0; en <= 1; ++en)
        for (int use = 0; use <= 1; ++use) {
            h.hold("CNFG_AUX.AUX_CTRL_EN.B_NAME", en);
            h.hold("CNFG_AUX.USE_AUX.B_NAME", use);
            // Both inputs are held after the list decoding, so an ordinary pass is enough and the
            // permissive plays no part.
            pass();
            EXPECT_EQ(h.boolean("CONF_VAL_1.AUX_ENBL.AND"), en && use);
        }
}

TEST_F(Features, StartUpTakesTheDefaultsInTheFirstPasses) {
    // The fixture's own harness is already past its first passes and has the permissive held off,
    // so a second one is needed to see start-up. Nothing is held on it.
    LogicHarness fresh;
    fresh.run_passes(kR160, 2);
    EXPECT_EQ(fresh.real("CNFG_OPERATE.KW_MAX_LOAD.A_NAME"), 5000.0f);
    EXPECT_EQ(fresh.real("CNFG_CASC.SPD_MAX_RATE.A_NAME"), 20.0f);
    EXPECT_EQ(fresh.boolean("IFACE_IN_ISOL.CONFIG_B.LIST_2"), 1);
    EXPECT_EQ(fresh.boolean("CNFG_INLET.CONFIG_B.LIST_3"), 1);
    EXPECT_EQ(fresh.boolean("CNFG_EXTRACT.CONFIG_B.LIST_8"), 1);
    // A flag expected at 0 shows that start-up takes the individual defaults and does not simply
    // set every flag.
    EXPECT_EQ(fresh.boolean("CNFG_EXTRACT.USE_EXT.B_NAME"), 0);
}

// The stored entries of the configuration lists need write level 3, the other tunables of the
// configuration sheets (rates, deadbands, droops) level 2; the Modbus link settings level 2.
TEST(FeatureLevels, ServedWriteLevels) {
    const struct {
        const char* name;
        int level;
    } cases[] = {
        {"CNFG_CASC.CONFIG_B.IN_1", 3},         {"CNFG_CASC.CONFIG_A.IN_5", 3},
        {"CNFG_CASC.CONFIG_I.IN_1", 3},         {"CNFG_EXTRACT.CONFIG_B.IN_9", 3},
        {"CNFG_EXTRACT.CONFIG_A.IN_2", 3},      {"CNFG_INLET.CONFIG_I.IN_1", 3},
        {"CNFG_EXHAUST.CONFIG_B.IN_7", 3},      {"CNFG_EXT_DMD.CONFIG_B.IN_7", 3},
        {"CNFG_OPERATE.CONFIG_A.IN_1", 3},      {"CNFG_OPERATE.CONFIG_I.IN_7", 3},
        {"CNFG_OPERATE.CONFIG_B.IN_18", 3},     {"IFACE_IN_ISOL.CONFIG_B.IN_7", 3},
        {"IFACE_IN_ISOL.CONFIG_A.IN_1", 3},     {"CNFG_CASC.SPD_MAX_RATE.IN", 2},
        {"CNFG_INLET.INL_DB.IN", 2},            {"CNFG_EXHAUST.DROOP.IN", 2},
        {"CNFG_OPERATE.FF_CASC_DB.IN", 2},      {"CNFG_EXT_DMD.RMT_MAX_RATE.IN", 2},
        {"CNFG_COMMS.PORT4_NET_ADDR.IN", 2},    {"CNFG_COMMS.USE_SERIAL.IN", 2},
        {"MOD.OR_INI.IN_1", 2},
    };
    for (const auto& c : cases) {
        const int found = served_entry(c.name);
        // Stops before a negative result could be used as an index into the table below. The
        // levels are read straight from that table, so this test runs no passes.
        ASSERT_GE(found, 0) << c.name;
        EXPECT_EQ(HmiDataVals[found].write_level, c.level) << c.name;
    }
}

}  // namespace
