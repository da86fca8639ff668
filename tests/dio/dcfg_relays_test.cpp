// Relay output configuration on the real application sheets: the forcing chain of relay 1, a
// local relay block and a remote node relay block pass by pass, their texts and inversion,
// relay 1's function sampling, the function summary and the remote relays' service items.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/appif/appdata_tables.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R80 = 4, R160 = 5;

std::string ub(const std::string& parent) {
    const std::string p = user_block_prefix(parent);
    if (p.empty()) ADD_FAILURE() << "no user block " << parent;
    return p.empty() ? "?" : p;
}

// The inner variable a parent's pin stands for ("JV5_BO.RELAY_14.FUNCT_C"), as the service
// tools resolve it through the pin mappings.
std::string pin(const std::string& parent_pin) {
    const std::string key = parent_pin + " ";
    for (int i = 0; i < numUserBlockOutputMappings; ++i) {
        const std::string m = UserBlockOutputMappings[i];
        if (m.compare(0, key.size(), key) == 0) return m.substr(key.size());
    }
    ADD_FAILURE() << "no pin " << parent_pin;
    return "?";
}

constexpr const char* kNotCal = "CALMODE.NOTCALMODE.B_NAME";
constexpr const char* kNodeNotCal = "CNFG_VTRX.NOT_INCAL.NOT";

// The names of one relay's forcing chain: relay 1 on its sheet, or a relay block instance.
struct Relay {
    std::string label;
    std::string p;          // prefix of the chain's blocks
    std::string ena, dis;   // the forcing commands
    std::string latch;      // forcing enabled
    std::string notcal;     // its not-in-calibration flag
    std::string other;      // the other kind's flag, which must not count
};

std::vector<Relay> relays() {
    const std::string local = ub("CNFG_BO.RELAY_05"), node = ub("JV5_BO.RELAY_14");
    return {
        {"relay 1", "CNFG_BO.", "CNFG_BO.ENBLE_FORCING.IN", "CNFG_BO.DISBL_FORCING.IN",
         "CNFG_BO.FORCING_ENBLD.LATCH_R", kNotCal, kNodeNotCal},
        {"relay 5", local, local + "ENA_FORCING.IN", local + "DIS_FORCING.IN", local + "FRC_ENBLD.LATCH_R", kNotCal,
         kNodeNotCal},
        {"node relay 14", node, node + "ENA_FORCING.IN", node + "DIS_FORCING.IN", node + "FRC_ENBLD.LATCH_R",
         kNodeNotCal, kNotCal},
    };
}

class DcfgRelays : public ::testing::Test {
protected:
    DcfgRelays() {
        // Configuration windows closed and no sample pulses: numbers written in force stay.
        h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
        h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 0);
        h.hold("CALMODE.CALMODE.B_NAME", 0);
        h.hold("CNFG_VTRX.CNFG_VTRX.B_NAME", 0);
        h.hold("CNFG_VTRX.SAMPL_LIVE.AND", 0);
        h.hold(kNotCal, 1);
        h.hold(kNodeNotCal, 1);
    }
    // Past the start-up reset pulse, relay blocks on a function that is not manual control.
    void settle_startup() {
        for (const Relay& r : relays())
            if (r.label != "relay 1") h.set_int(r.p + "RLY_FUNCTION.SAMP_ITUNE", 1);
        h.run_passes(R160, 8);
    }
    void cal(const Relay& r, bool on) {
        h.hold(r.notcal, !on);
        h.hold(r.other, on);   // the other kind's flag says the opposite
    }
    LogicHarness h;
};

// Requests, calibration mode and the reset-wins rule, one pass each, for the three kinds.
TEST_F(DcfgRelays, ForcingRequests) {
    settle_startup();
    const struct {
        int cal, ena, dis, latch;
    } script[] = {
        {0, 1, 0, 0},   // request outside calibration mode: refused
        {1, 1, 0, 1},   // in calibration mode: forced
        {1, 0, 0, 1},   // request withdrawn: still forced
        {1, 0, 1, 0},   // disable request
        {1, 1, 1, 0},   // both requests: disabled
        {1, 1, 0, 1},   //
        {1, 0, 0, 1},   //
        {0, 0, 0, 0},   // calibration mode ends
    };
    for (const Relay& r : relays()) {
        int row = 0;
        for (const auto& s : script) {
            cal(r, s.cal);
            h.set_bool(r.ena, s.ena);
            h.set_bool(r.dis, s.dis);
            h.run_passes(R160, 1);
            EXPECT_EQ(h.boolean(r.latch), s.latch) << r.label << " row " << row;
            ++row;
        }
    }
}

// Function 48 forces a relay block whatever the requests and calibration mode; the forced
// state follows the tunable in the same pass. The comparison has 48 as its first operand.
TEST_F(DcfgRelays, ManualRelayControl) {
    settle_startup();
    for (const Relay& r : relays()) {
        if (r.label == "relay 1") continue;
        const struct {
            int f, eq, gt, lt;
        } fns[] = {{47, 0, 1, 0}, {49, 0, 0, 1}, {48, 1, 0, 0}};
        for (const auto& c : fns) {
            h.set_int(r.p + "RLY_FUNCTION.SAMP_ITUNE", c.f);
            h.run_passes(R160, 1);
            EXPECT_EQ(h.boolean(r.p + "MANUAL_CONTROL.EQ"), c.eq) << r.label << " " << c.f;
            EXPECT_EQ(h.boolean(r.p + "MANUAL_CONTROL.GT"), c.gt) << r.label << " " << c.f;
            EXPECT_EQ(h.boolean(r.p + "MANUAL_CONTROL.LT"), c.lt) << r.label << " " << c.f;
        }
        const struct {
            int cal, ena, dis, tune;
        } rows[] = {{0, 0, 1, 1}, {1, 1, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 0}};
        for (const auto& c : rows) {
            cal(r, c.cal);
            h.set_bool(r.ena, c.ena);
            h.set_bool(r.dis, c.dis);
            h.set_int(r.p + "FORCE_PROTECT.TUNE", c.tune);
            h.run_passes(R160, 1);
            EXPECT_EQ(h.boolean(r.latch), 1) << r.label;
            EXPECT_EQ(h.boolean(r.p + "FORCE_STATE.EQ"), c.tune) << r.label;
        }
        h.set_int(r.p + "RLY_FUNCTION.SAMP_ITUNE", 1);
        h.set_bool(r.dis, true);
        h.run_passes(R160, 10);
        h.set_bool(r.dis, false);
    }
}

// The end of forcing with the default times, pass by pass: the forced state is 0 in the pass
// the latch falls, the drop-out delay holds four passes, the reset pulse seven, and neither
// remaining time reaches a whole second.
TEST_F(DcfgRelays, EndOfForcingWithDefaults) {
    settle_startup();
    for (const Relay& r : relays()) {
        cal(r, true);
        h.set_bool(r.ena, true);
        h.set_int(r.p + "FORCE_PROTECT.TUNE", 1);
        h.run_passes(R160, 2);
        ASSERT_EQ(h.boolean(r.p + "FORCE_STATE.EQ"), 1) << r.label;
        EXPECT_EQ(h.integer(r.p + "RESET_STATE.R_TIME"), 1) << r.label;   // idle: the whole 1.0 s
        h.set_bool(r.ena, false);
        h.set_bool(r.dis, true);
        for (int p = 0; p < 10; ++p) {
            h.run_passes(R160, 1);
            SCOPED_TRACE(r.label + " pass " + std::to_string(p));
            EXPECT_EQ(h.boolean(r.latch), 0);
            EXPECT_EQ(h.integer(r.p + "FORCE_PROTECT.TUNE"), 0);
            EXPECT_EQ(h.integer(r.p + "FORCE_PROTECT.SAMP_ITUNE"), 0);
            EXPECT_EQ(h.boolean(r.p + "FORCE_STATE.EQ"), 0);
            EXPECT_EQ(h.boolean(r.p + "DISBL_DLY.DELAY"), p < 4 ? 1 : 0);
            EXPECT_EQ(h.boolean(r.p + "RESET_STATE.ONE_SHOT"), p < 7 ? 1 : 0);
            EXPECT_EQ(h.integer(r.p + "DISBL_DLY.R_TIME"), 0);
            EXPECT_EQ(h.integer(r.p + "RESET_STATE.R_TIME"), 0);
        }
        h.set_bool(r.dis, false);
        // A state entered while not forced waits for the next forcing period.
        h.set_int(r.p + "FORCE_PROTECT.TUNE", 1);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean(r.p + "FORCE_STATE.EQ"), 0) << r.label;
        h.set_bool(r.ena, true);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean(r.p + "FORCE_STATE.EQ"), 1) << r.label;
        h.set_bool(r.ena, false);
        cal(r, false);
        h.run_passes(R160, 10);
    }
}

// Other times: a 5 s drop-out delay counts its whole seconds down and falls in the 32nd pass
// after the latch; with either time 0 the forced state survives the end of forcing.
TEST_F(DcfgRelays, EndOfForcingWithOtherTimes) {
    settle_startup();
    const struct {
        float neg, dly;
        int kept;
    } cases[] = {{5.0f, 1.0f, 0}, {0.0f, 1.0f, 1}, {0.5f, 0.0f, 1}};
    for (const Relay& r : relays()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(r.label + " neg " + std::to_string(c.neg) + " dly " + std::to_string(c.dly));
            h.set_real(r.p + "DISBL_DLY.NEG_DTIME", c.neg);
            h.set_real(r.p + "RESET_STATE.DLY_TIME", c.dly);
            cal(r, true);
            h.set_bool(r.ena, true);
            h.set_int(r.p + "FORCE_PROTECT.TUNE", 1);
            h.run_passes(R160, 2);
            h.set_bool(r.ena, false);
            cal(r, false);
            std::vector<int> delay, rtime;
            for (int p = 0; p < 40; ++p) {
                h.run_passes(R160, 1);
                delay.push_back(h.boolean(r.p + "DISBL_DLY.DELAY"));
                rtime.push_back(h.integer(r.p + "DISBL_DLY.R_TIME"));
            }
            EXPECT_EQ(h.integer(r.p + "FORCE_PROTECT.TUNE"), c.kept);
            EXPECT_EQ(h.integer(r.p + "FORCE_PROTECT.SAMP_ITUNE"), c.kept);
            if (c.neg == 5.0f) {
                EXPECT_EQ(rtime[0], 4);
                EXPECT_EQ(rtime[31], 0);
                for (int p = 1; p < 40; ++p) EXPECT_LE(rtime[p], rtime[p - 1]) << p;
                EXPECT_EQ(delay[31], 1);
                EXPECT_EQ(delay[32], 0);
            }
            if (c.neg == 0.0f) {
                EXPECT_EQ(delay[0], 0);
            }
            h.set_int(r.p + "FORCE_PROTECT.TUNE", 0);
            h.set_real(r.p + "DISBL_DLY.NEG_DTIME", 0.5f);
            h.set_real(r.p + "RESET_STATE.DLY_TIME", 1.0f);
        }
    }
}

// Forcing enabled while the start-up pulse still runs: the first pass of the force state sees
// the pulse and sets the state to 0. The limits count only from the third slow pass on.
TEST_F(DcfgRelays, ForcingDuringTheStartupPulse) {
    for (const Relay& r : relays()) {
        LogicHarness fresh;   // one slow pass made
        fresh.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
        fresh.hold("CNFG_VTRX.CNFG_VTRX.B_NAME", 0);
        fresh.hold(r.notcal, 0);
        fresh.hold(r.other, 1);
        if (r.label != "relay 1") fresh.set_int(r.p + "RLY_FUNCTION.SAMP_ITUNE", 1);
        fresh.set_bool(r.ena, true);
        fresh.set_int(r.p + "FORCE_PROTECT.TUNE", 1);
        fresh.run_passes(R160, 1);
        SCOPED_TRACE(r.label);
        EXPECT_EQ(fresh.boolean(r.p + "RESET_STATE.ONE_SHOT"), 1);
        EXPECT_EQ(fresh.boolean(r.latch), 1);
        EXPECT_EQ(fresh.integer(r.p + "FORCE_PROTECT.TUNE"), 0);
        EXPECT_EQ(fresh.boolean(r.p + "FORCE_PROTECT.LIMITED"), 0);
        fresh.set_int(r.p + "FORCE_PROTECT.TUNE", 1);
        fresh.run_passes(R160, 1);
        EXPECT_EQ(fresh.boolean(r.p + "FORCE_STATE.EQ"), 1);   // the pulse runs on, sampled once
        EXPECT_EQ(fresh.boolean(r.p + "FORCE_PROTECT.LIMITED"), 1);
        fresh.set_int(r.p + "FORCE_PROTECT.TUNE", 0);
        fresh.run_passes(R160, 1);
        EXPECT_EQ(fresh.boolean(r.p + "FORCE_PROTECT.LIMITED"), 1);
        EXPECT_EQ(fresh.integer(r.p + "FORCE_PROTECT.EN_ENT_OUT"), 0);
        EXPECT_EQ(fresh.integer(r.p + "FORCE_PROTECT.HI_LIM_OUT"), 1);
    }
}

// Function and level-switch texts of the relay blocks, with their comparisons.
TEST_F(DcfgRelays, BlockTexts) {
    const struct {
        int f;
        const char* text;
        int used;
    } fns[] = {{0, "Not Used", 0}, {81, "Not Used", 1}, {-4, "Not Used", 0}, {1, "--- Not Used ---", 0},
               {48, "Manual Relay Control", 1}, {3, "Summary Shutdown (Trip Relay)", 1}, {80, "Spare_80", 1}};
    const struct {
        int l;
        const char* text;
        int eq, gt, lt;
    } lsw[] = {{36, "Not Used", 0, 0, 1}, {0, "Not Used", 0, 1, 0}, {1, "--- Not Used ---", 1, 0, 0},
               {11, "HP Valve Demand", 0, 0, 1}, {35, "Spare_35", 0, 0, 1}};
    for (const std::string& u : {ub("CNFG_BO.RELAY_05"), ub("JV5_BO.RELAY_14")}) {
        for (const auto& c : fns) {
            h.set_int(u + "RLY_FUNCTION.SAMP_ITUNE", c.f);
            h.run_passes(R160, 1);
            EXPECT_EQ(h.text(u + "RLY_FUN_STRG1.I_TO_STR"), c.text) << u << c.f;
            EXPECT_EQ(h.text(u + "FUNCT_STRNG.S_NAME"), c.text) << u << c.f;
            EXPECT_EQ(h.boolean(u + "RLY_USED.GT"), c.used) << u << c.f;
        }
        for (const auto& c : lsw) {
            h.set_int(u + "RLY_LVL_FUNCT.SAMP_ITUNE", c.l);
            h.run_passes(R160, 1);
            EXPECT_EQ(h.text(u + "BO_RO_FUNC_STRING.I_TO_STR"), c.text) << u << c.l;
            EXPECT_EQ(h.text(u + "LVL_FUNCT_STRNG.S_NAME"), c.text) << u << c.l;
            EXPECT_EQ(h.boolean(u + "LSW_NOT_USED.EQ"), c.eq) << u << c.l;
            EXPECT_EQ(h.boolean(u + "LSW_NOT_USED.GT"), c.gt) << u << c.l;
            EXPECT_EQ(h.boolean(u + "LSW_NOT_USED.LT"), c.lt) << u << c.l;
        }
    }
}

// A relay block's inversion follows its request only while its own configuration enable is 1
// (the I/O lock for a local relay, the node's enable for a node relay), and holds otherwise.
TEST_F(DcfgRelays, BlockInversionFollowsItsConfigurationEnable) {
    const struct {
        std::string u, enable, other;
    } blocks[] = {{ub("CNFG_BO.RELAY_05"), "MASTER.IO_LOCK_OR_PWR.B_NAME", "CNFG_VTRX.CNFG_VTRX.B_NAME"},
                  {ub("JV5_BO.RELAY_14"), "CNFG_VTRX.CNFG_VTRX.B_NAME", "MASTER.IO_LOCK_OR_PWR.B_NAME"}};
    const struct {
        int enable, invert, latch;
    } script[] = {{0, 1, 0}, {1, 1, 1}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    for (const auto& b : blocks) {
        for (const auto& s : script) {
            h.hold(b.enable, s.enable);
            h.hold(b.other, !s.enable);
            h.set_bool(b.u + "INVERT.IN", s.invert);
            h.run_passes(R160, 1);
            EXPECT_EQ(h.boolean(b.u + "INVERTED.LATCH"), s.latch) << b.u << " enable " << s.enable;
            EXPECT_EQ(h.boolean(b.u + "ENBL_RST.AND"), s.enable && !s.invert) << b.u;
        }
    }
}

// The pins a relay's parent shows: the forced state reaches the force state tunable, for a local
// and a node relay. (The service tools' items and labels are checked on the service interface
// definition.)
TEST_F(DcfgRelays, ParentPinsOfTheRelays) {
    EXPECT_EQ(pin("JV5_BO.RELAY_14.FORCE_STATE_IN"), ub("JV5_BO.RELAY_14") + "FORCE_PROTECT.TUNE");
    EXPECT_EQ(pin("CNFG_BO.RELAY_02.FORCE_STATE_IN"), ub("CNFG_BO.RELAY_02") + "FORCE_PROTECT.TUNE");
    EXPECT_EQ(pin("CNFG_BO.RELAY_02.INVERT_C"), ub("CNFG_BO.RELAY_02") + "INVERT.IN");
}

// Relay 1's texts: its own 70-entry list, the use flags and the feedback of its command.
TEST_F(DcfgRelays, Relay1Texts) {
    const struct {
        int f;
        const char* text;
        int eq, gt, lt;
    } fns[] = {{1, "--- Not Used ---", 1, 0, 0}, {2, "Summary Shutdown", 0, 1, 0},
               {3, "Summary Shutdown (Additional Relay)", 0, 1, 0}, {70, "spare70", 0, 1, 0},
               {71, "Not Used", 0, 1, 0}, {0, "Not Used", 0, 0, 1}};
    for (const auto& c : fns) {
        h.set_int("CNFG_BO.RLY1_FUNCTION.SAMP_ITUNE", c.f);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.text("CNFG_BO.RLY_FUN_STRG1.I_TO_STR"), c.text) << c.f;
        EXPECT_EQ(h.boolean("CNFG_BO.RLY_USED.EQ"), c.eq) << c.f;
        EXPECT_EQ(h.boolean("CNFG_BO.RLY_USED.GT"), c.gt) << c.f;
        EXPECT_EQ(h.boolean("CNFG_BO.RLY_USED.LT"), c.lt) << c.f;
        EXPECT_EQ(h.real("CNFG_BO.RELAY_01_FUNCT.OUT_1"), static_cast<float>(c.f));
    }
    for (int on : {1, 0, 1}) {
        h.hold("CNFG_BO.RLY1_OUT.B_SW", on);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.text("CNFG_BO.RLY01_FDBK.B_TO_STR"), on ? " Energized " : " De-energized ");
        EXPECT_EQ(h.integer("CNFG_BO.RLY01_FDBK.MSG_SEL"), on);
    }
    EXPECT_EQ(h.text("CNFG_BO.BO01_TAG.S_NAME"), "Relay 01");
}

// Relay 1's served write levels: the forcing commands and the forced state 2, the inversion and
// the requested function 3, the rest 0.
TEST_F(DcfgRelays, Relay1WriteLevels) {
    const struct {
        const char* name;
        int level;
    } levels[] = {{"CNFG_BO.ENBLE_FORCING.IN", 2}, {"CNFG_BO.DISBL_FORCING.IN", 2},
                  {"CNFG_BO.FORCE_PROTECT.TUNE", 2}, {"CNFG_BO.INVERT_RELAY1.IN", 3},
                  {"CNFG_BO.RLY1_FUNCT.IN", 3},      {"CNFG_BO.RLY1_FUNCTION.TUNE", 0},
                  {"CNFG_BO.BO01_TAG.IN", 0},        {"CNFG_BO.DISBL_DLY.NEG_DTIME", 0},
                  {"CNFG_BO.RESET_STATE.DLY_TIME", 0}};
    for (const auto& l : levels) {
        const int found = served_entry(l.name);
        ASSERT_GE(found, 0) << l.name;
        EXPECT_EQ(HmiDataVals[found].write_level, l.level) << l.name;
    }
    EXPECT_EQ(h.integer("CNFG_BO.RLY1_FUNCT.IN"), 2);
    EXPECT_EQ(h.real("CNFG_BO.DISBL_DLY.NEG_DTIME"), 0.5f);
    EXPECT_EQ(h.real("CNFG_BO.RESET_STATE.DLY_TIME"), 1.0f);
    EXPECT_EQ(h.integer("CNFG_BO.FORCE_PROTECT.TUNE"), 0);
}

// Relay 1's function: sampled only in calibration mode, on a rising edge of the sample pulse,
// bounded to 1 .. 2.
TEST_F(DcfgRelays, Relay1FunctionSampling) {
    const std::string in = "CNFG_BO.RLY1_FUNCT.IN", tune = "CNFG_BO.RLY1_FUNCTION.TUNE",
                      samp = "CNFG_BO.RLY1_FUNCTION.SAMP_ITUNE";
    EXPECT_EQ(h.integer(samp), 2);   // the default, from the start-up copy
    const struct {
        int cal, entry, pulse_passes, expect;
    } cases[] = {
        {1, 7, 1, 2}, {1, 0, 1, 1}, {1, 2, 1, 2}, {1, -3, 1, 1},
        {1, 2, 3, 2},   // a long pulse
        {0, 1, 1, 2},   // outside calibration mode: nothing
    };
    for (const auto& c : cases) {
        h.hold("CALMODE.CALMODE.B_NAME", c.cal);
        h.set_int(in, c.entry);
        for (int p = 0; p < c.pulse_passes; ++p) {
            h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 1);
            h.run_passes(R160, 1);
            EXPECT_EQ(h.integer(samp), c.expect) << c.entry << " pass " << p;
            if (c.pulse_passes > 1) h.set_int(in, 1);   // changed within the pulse: not sampled
        }
        h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 0);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.integer(tune), c.expect) << c.entry;
        EXPECT_EQ(h.integer(samp), c.expect) << c.entry;
        EXPECT_EQ(h.real("CNFG_BO.RELAY_01_FUNCT.OUT_1"), static_cast<float>(c.expect));
    }
    // Outside calibration mode a direct write of the live value is not taken over either.
    h.set_int(tune, 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.integer(samp), 2);
    EXPECT_EQ(h.integer("CNFG_BO.RLY1_FUNCTION.LIMITED"), 0);
}

// Relay 1's inversion is taken over only under the I/O lock, not in calibration mode.
TEST_F(DcfgRelays, Relay1InversionWaitsForTheLock) {
    const struct {
        int lock, cal, invert, latch;
    } script[] = {{0, 1, 1, 0}, {1, 0, 1, 1}, {0, 1, 0, 1}, {1, 0, 0, 0}};
    for (const auto& s : script) {
        h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", s.lock);
        h.hold("CALMODE.CALMODE.B_NAME", s.cal);
        h.set_bool("CNFG_BO.INVERT_RELAY1.IN", s.invert);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("CNFG_BO.INVERTED.LATCH"), s.latch) << s.lock << s.invert;
        EXPECT_EQ(h.integer("CNFG_BO.INV_INH.ACT_OUT"), 1);
        EXPECT_EQ(h.real("CNFG_BO.INV_INH.E_TIME"), 0.0f);
        EXPECT_EQ(h.real("CNFG_BO.INV_INH.R_TIME"), 0.0f);
    }
}

// The summary publishes each relay block's function number in the pass it is computed.
TEST_F(DcfgRelays, FunctionSummary) {
    for (int n = 2; n <= 12; ++n) {
        char parent[24], out[32];
        std::snprintf(parent, sizeof parent, "CNFG_BO.RELAY_%02d", n);
        std::snprintf(out, sizeof out, "CNFG_BO.RELAY_%02d_FUNCT.OUT_1", n);
        h.set_int(ub(parent) + "RLY_FUNCTION.SAMP_ITUNE", 60 + n);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.real(out), static_cast<float>(60 + n)) << n;
    }
    h.set_int(ub("CNFG_BO.RELAY_05") + "RLY_FUNCTION.SAMP_ITUNE", 80);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("CNFG_BO.RELAY_05_FUNCT.OUT_1"), 80.0f);
}

// Relay 1's drive follows the forced state one slow frame after the pass that computed it.
TEST_F(DcfgRelays, Relay1DriveFollowsAFrameLater) {
    h.hold(kNotCal, 0);
    h.set_bool("CNFG_BO.ENBLE_FORCING.IN", true);
    h.run_passes(R160, 10);
    ASSERT_EQ(h.boolean("CNFG_BO.FORCING_ENBLD.LATCH_R"), 1);
    EXPECT_EQ(h.boolean("CNFG_BO.RLY1_OUT.B_SW"), 0);
    h.set_int("CNFG_BO.FORCE_PROTECT.TUNE", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("CNFG_BO.FORCE_STATE.EQ"), 1);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("CNFG_BO.RLY1_OUT.B_SW"), 0);
    h.run_passes(R160, 1);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("CNFG_BO.RLY1_OUT.B_SW"), 1);
}

// Function 48 entered for a node relay is taken over at the node's sample pulse and forces the
// relay: its command follows the forced state and its text names manual control.
TEST_F(DcfgRelays, NodeRelayEnteredManualControl) {
    const std::string u = ub("JV5_BO.RELAY_14");
    h.run_passes(R160, 8);   // past the start-up reset pulse
    EXPECT_EQ(pin("JV5_BO.RELAY_14.FUNCT_C"), u + "RLY_FUNCT.IN");
    h.set_int(pin("JV5_BO.RELAY_14.FUNCT_C"), 48);
    h.set_int(pin("JV5_BO.RELAY_14.FORCE_STATE_IN"), 1);
    h.run_passes(R160, 2);
    EXPECT_NE(h.integer(u + "RLY_FUNCTION.SAMP_ITUNE"), 48);   // node configuration closed
    // The local window does not count, nor the node's pulse without the node's enable.
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 1);
    h.hold("CNFG_VTRX.SAMPL_LIVE.AND", 1);
    h.run_passes(R160, 2);
    EXPECT_NE(h.integer(u + "RLY_FUNCTION.SAMP_ITUNE"), 48);
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 0);
    h.hold("CNFG_VTRX.CNFG_VTRX.B_NAME", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.integer(u + "RLY_FUNCTION.SAMP_ITUNE"), 48);
    EXPECT_EQ(h.text(u + "FUNCT_STRNG.S_NAME"), "Manual Relay Control");
    EXPECT_EQ(h.boolean(u + "FRC_ENBLD.LATCH_R"), 1);
    h.run_passes(R160, 1);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean(u + "ENERGIZE_CMD.B_NAME"), 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.text(u + "STATUS_STRNG.S_NAME"), " Energized ");
}

}  // namespace
