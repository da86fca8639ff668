// Remote/local mode, the remote speed and remote kW setpoint enables and their selection, the
// remote setpoint limits, the process controllers' remote-enable pulses and the cascade enable
// latch, run through the real application's sheets. Values other sheets produce are held.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R80 = 4, R160 = 5;

using Holds = std::vector<std::pair<const char*, double>>;

struct Fixture {
    LogicHarness h;
    explicit Fixture(const Holds& holds = {}) {
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        for (const auto& [n, v] : holds) h.hold(n, v);
        h.run_passes(R160, 3);
    }
    // One pass of group g per entry of `in` (the held value of `name`); `out` after each pass.
    std::vector<int> trace(int g, const char* name, const std::vector<int>& in, const char* out) {
        std::vector<int> seen;
        for (int v : in) {
            h.hold(name, v);
            h.run_passes(g, 1);
            seen.push_back(h.boolean(out));
        }
        return seen;
    }
    // `out` after each of n passes of group g.
    std::vector<int> watch(int g, const char* out, int n) {
        std::vector<int> seen;
        for (int k = 0; k < n; ++k) {
            h.run_passes(g, 1);
            seen.push_back(h.boolean(out));
        }
        return seen;
    }
};

// ==== remote/local mode (R160) ====

constexpr const char* kRmtSel = "RMT_LOCAL.RMT_SEL.LATCH";

// The power-up pulse (13 passes of 2 s) has ended.
constexpr int kPowerUpPasses = 14;

TEST(RemoteLocal, RemoteFromTheFirstPassAndKeptWithoutSwitching) {
    LogicHarness h;   // the start-up release ran the first R160 pass
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    EXPECT_EQ(h.boolean(kRmtSel), 1);
    EXPECT_EQ(h.boolean("RMT_LOCAL.REMOTE_MODE.B_NAME"), 1);
    EXPECT_EQ(h.boolean("RMT_LOCAL.PWRUP_OS.ONE_SHOT"), 1);
    // Every local request, without local/remote switching configured.
    h.set_bool("RMT_LOCAL.LOCAL_ENBL.IN", true);
    h.set_bool("RMT_LOCAL.DIS_RMT_LC.IN_4", true);
    h.hold("MOD.MOD1.BW_V_40", 1);
    h.hold("MOD.USE_MOD.B_NAME", 1);
    for (int k = 0; k < kPowerUpPasses + 4; ++k) {
        h.run_passes(R160, 1);
        ASSERT_EQ(h.boolean(kRmtSel), 1) << "pass " << k;
    }
    EXPECT_EQ(h.boolean("RMT_LOCAL.R_L_RESET.AND"), 0);
    EXPECT_EQ(h.boolean("RMT_LOCAL.PWRUP_OS.ONE_SHOT"), 0);
    // Local mode follows the latch one pass late: 1 only in the first pass.
    EXPECT_EQ(h.boolean("RMT_LOCAL.LOCAL_MODE.NOT"), 0);
    EXPECT_EQ(h.boolean("BO_MUX.LOCAL_MODE.B_NAME"), 0);
    EXPECT_EQ(h.boolean("BO_MUX.NOT_REMOTE.B_NAME"), 0);
}

TEST(RemoteLocal, PowerUpPulseHoldsRemoteAgainstALocalRequest) {
    Fixture f({{"CNFG_OPERATE.USE_LCL_RMT.B_NAME", 1}});
    f.h.set_bool("RMT_LOCAL.LOCAL_ENBL.IN", true);
    // 13 passes of pulse at 0.16 s: the first four ran in the fixture.
    std::vector<int> seen = f.watch(R160, kRmtSel, 11);
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}));
}

// With switching configured: each local source clears remote mode, a held remote request wins.
TEST(RemoteLocal, LocalRequestsAgainstHeldRemoteRequest) {
    struct Case {
        const char* what;
        const char* local;       // stored input set to 1, or a held Modbus write
        bool modbus_in_use;
        bool remote_held;
        int rmt_sel;
    };
    const Case cases[] = {
        {"service local", "RMT_LOCAL.LOCAL_ENBL.IN", false, false, 0},
        {"service local, remote held", "RMT_LOCAL.LOCAL_ENBL.IN", false, true, 1},
        {"spare local", "RMT_LOCAL.DIS_RMT_LC.IN_4", false, false, 0},
        {"Modbus 40", "MOD.MOD1.BW_V_40", true, false, 0},
        {"Modbus 40, Modbus not in use", "MOD.MOD1.BW_V_40", false, false, 1},
        {"Modbus 40, remote held", "MOD.MOD1.BW_V_40", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f({{"CNFG_OPERATE.USE_LCL_RMT.B_NAME", 1}, {"MOD.USE_MOD.B_NAME", c.modbus_in_use}});
        f.h.run_passes(R160, kPowerUpPasses);
        ASSERT_EQ(f.h.boolean(kRmtSel), 1);
        f.h.set_bool("RMT_LOCAL.RMT_ENBL.IN", c.remote_held);
        f.h.hold(c.local, 1);
        f.h.run_passes(R160, 1);
        EXPECT_EQ(f.h.boolean(kRmtSel), c.rmt_sel);
        EXPECT_EQ(f.h.boolean("RMT_LOCAL.REMOTE_MODE.B_NAME"), c.rmt_sel);
        f.h.run_passes(R160, 1);
        EXPECT_EQ(f.h.boolean("RMT_LOCAL.LOCAL_MODE.NOT"), 1 - c.rmt_sel);
        EXPECT_EQ(f.h.boolean("BO_MUX.NOT_REMOTE.B_NAME"), 1 - c.rmt_sel);
    }
}

// The request level: its falling edge is a local request of E_D_PLS seconds, its rising edge a
// remote request; a rising edge during the local pulse ends it at once.
TEST(RemoteLocal, RequestLevelPulsesLastTheirLength) {
    struct Case {
        float length_s;
        int passes;
    };
    const Case cases[] = {{0.3f, 2}, {0.5f, 4}, {0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length_s << " s");
        Fixture f({{"CNFG_OPERATE.USE_LCL_RMT.B_NAME", 1}});
        f.h.set_real("MAIN.E_D_PLS.IN", c.length_s);
        f.h.run_passes(R160, kPowerUpPasses);
        f.h.set_bool("RMT_LOCAL.OLD_DI.IN", true);
        std::vector<int> on = f.watch(R160, "RMT_LOCAL.ENBL_OS.ONE_SHOT", 6);
        f.h.set_bool("RMT_LOCAL.OLD_DI.IN", false);
        std::vector<int> off;
        for (int k = 0; k < 6; ++k) {
            f.h.run_passes(R160, 1);
            off.push_back(f.h.boolean("RMT_LOCAL.DIS_OS.ONE_SHOT"));
            if (k == 0) {
                EXPECT_EQ(f.h.boolean(kRmtSel), c.passes > 0 ? 0 : 1);
            }
        }
        std::vector<int> want(6, 0);
        for (int k = 0; k < c.passes; ++k) want[static_cast<size_t>(k)] = 1;
        EXPECT_EQ(on, want);
        EXPECT_EQ(off, want);
    }
}

TEST(RemoteLocal, RisingEdgeEndsTheLocalPulseAndSelectsRemote) {
    Fixture f({{"CNFG_OPERATE.USE_LCL_RMT.B_NAME", 1}});
    f.h.run_passes(R160, kPowerUpPasses);
    f.h.set_bool("RMT_LOCAL.OLD_DI.IN", true);
    f.h.run_passes(R160, 4);
    f.h.set_bool("RMT_LOCAL.OLD_DI.IN", false);
    f.h.run_passes(R160, 1);
    EXPECT_EQ(f.h.boolean("RMT_LOCAL.DIS_OS.ONE_SHOT"), 1);
    EXPECT_EQ(f.h.boolean(kRmtSel), 0);
    f.h.set_bool("RMT_LOCAL.OLD_DI.IN", true);
    f.h.run_passes(R160, 1);
    EXPECT_EQ(f.h.boolean("RMT_LOCAL.DIS_OS.ONE_SHOT"), 0);
    EXPECT_EQ(f.h.boolean("RMT_LOCAL.ENBL_OS.ONE_SHOT"), 1);
    EXPECT_EQ(f.h.boolean(kRmtSel), 1);
}

// Modbus select-remote needs the stored third input, false by default.
TEST(RemoteLocal, ModbusSelectRemoteBlockedByItsStoredInput) {
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "IN_3 true" : "IN_3 false (stored default)");
        Fixture f({{"CNFG_OPERATE.USE_LCL_RMT.B_NAME", 1}, {"MOD.USE_MOD.B_NAME", 1}});
        f.h.run_passes(R160, kPowerUpPasses);
        f.h.set_bool("RMT_LOCAL.LOCAL_ENBL.IN", true);
        f.h.run_passes(R160, 1);
        f.h.set_bool("RMT_LOCAL.LOCAL_ENBL.IN", false);
        f.h.run_passes(R160, 1);
        ASSERT_EQ(f.h.boolean(kRmtSel), 0);
        f.h.set_bool("RMT_LOCAL.M1_SEL_RMT.IN_3", enabled);
        f.h.hold("MOD.MOD1.BW_V_39", 1);
        f.h.run_passes(R160, 2);
        EXPECT_EQ(f.h.boolean("RMT_LOCAL.M1_SEL_RMT.AND"), enabled ? 1 : 0);
        EXPECT_EQ(f.h.boolean(kRmtSel), enabled ? 1 : 0);
    }
}

TEST(RemoteLocal, PortFlagsAndRemoteCascadeRelay) {
    Fixture f({{"RMT_LOCAL.SEL_MOD1.B_SW", 1},
               {"RMT_LOCAL.SEL_MOD2.B_SW", 0},
               {"RMT_LOCAL.SEL_MOD3.B_SW", 1},
               {"SPDC.B03_STEP.SFC_STEP", 1}});
    EXPECT_EQ(f.h.boolean("RMT_LOCAL.MOD1_ENABLED.B_NAME"), 1);
    EXPECT_EQ(f.h.boolean("RMT_LOCAL.MOD2_ENABLED.B_NAME"), 0);
    EXPECT_EQ(f.h.boolean("RMT_LOCAL.MOD3_ENABLED.B_NAME"), 1);
    EXPECT_EQ(f.h.boolean("BO_MUX.RMTCAS_ACT.B_NAME"), 1);
    EXPECT_EQ(f.h.boolean("RMT_LOCAL.USE_LCL_RMT_RST.AND"), 0);
    EXPECT_FLOAT_EQ(f.h.real("MAIN.E_D_PLS.A_NAME"), 0.3f);
}

// ==== remote speed and kW setpoint enables (R80) ====

// Both setpoints configured, on a generator set, on line.
const Holds kEnables = {
    {"IFACE_IN_SPEED.USE_RMT_SPD_SP.B_NAME", 1},
    {"IFACE_IN_SPEED.USE_RMT_KW_SP.B_NAME", 1},
    {"CNFG_SETPT.USE_RMT_SPD_SP.B_NAME", 1},   // the interface sheet's copies of the same choice
    {"CNFG_SETPT.USE_RMT_KW_SP.B_NAME", 1},
    {"IFACE_IN_SPEED.GEN_SET.B_NAME", 1},
    {"SPD_DYN.HI_GAINS.OR", 1},
    {"REMOTE.REMOTE.B_NAME", 0},
};

struct Latch {
    const char* enabled;
    const char* contact;
    const char* modbus_on;
    const char* modbus_off;
    const char* service_on;
};
const Latch kSpeed = {"RMT_ENBL.ENABLED.LATCH_R", "BI_MUX.RMT_SPD_ENBL_CONT.B_NAME", "MOD_BW.BW_CMD.SEL_15",
                      "MOD_BW.BW_CMD.SEL_16", "IFACE_IN_SPEED.RMT_SPD_SP_EN.IN"};
const Latch kKw = {"RMT_ENBL.ENABLED_KW.LATCH_R", "BI_MUX.RMT_KW_SP.B_NAME", "MOD_BW.BW_CMD.SEL_88",
                   "MOD_BW.BW_CMD.SEL_89", "IFACE_IN_SPEED.RMT_KW_ENBL.IN"};

// A Modbus command is a one-pass flag.
void modbus(Fixture& f, const char* name) {
    f.h.hold(name, 1);
    f.h.run_passes(R80, 1);
    f.h.hold(name, 0);
    f.h.run_passes(R80, 1);
}

TEST(RemoteEnable, EnableSources) {
    struct Case {
        const char* what;
        const char* name;
        bool contacts_deselected;
        int enabled;
    };
    for (const Latch* l : {&kSpeed, &kKw}) {
        const Case cases[] = {
            {"contact closes", l->contact, false, 1},
            {"contact closes while contacts are deselected", l->contact, true, 0},
            {"Modbus enable", l->modbus_on, true, 1},
            {"service-interface enable", l->service_on, false, 1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << l->enabled << ": " << c.what);
            Fixture f(kEnables);
            f.h.hold("REMOTE.REMOTE.B_NAME", c.contacts_deselected);
            f.h.run_passes(R160, 2);
            f.h.run_passes(R80, 2);
            ASSERT_EQ(f.h.boolean(l->enabled), 0);
            f.h.hold(c.name, 1);
            f.h.run_passes(R80, 3);
            EXPECT_EQ(f.h.boolean(l->enabled), c.enabled);
        }
    }
}

// Enabled, then each disable cause clears the latch; it stays clear after the cause has gone.
TEST(RemoteEnable, DisableCausesClearUntilANewEnable) {
    struct Case {
        const char* what;
        Holds cause;
        int speed, kw;   // latch values with the cause present
    };
    const Case cases[] = {
        {"shutdown pulse", {{"SHUTDOWNS.SD_ONESHOT.ONE_SHOT", 1}}, 0, 0},
        {"controlled stop", {{"SPDC.Z01_STEP.SFC_STEP", 1}}, 0, 0},
        {"critical band", {{"CRIT_SPD.IN_CRIT.OR", 1}}, 0, 0},
        {"auxiliary just enabled", {{"IFACE_OUT_AUX.PLS_ENABL.B_NAME", 1}}, 0, 0},
        {"cascade just enabled", {{"CASC_ENBL.PLS_ENABL.B_ACTION", 1}}, 0, 0},
        {"ratio limiter", {{"IFACE_OUT_RATIO.S_CRLT_DIS.B_NAME", 1}}, 0, 0},
        {"generator breaker open, configured", {{"IFACE_IN_SPEED.GEN_OPN.NOT", 1},
                                                {"IFACE_IN_SPEED.GEN_OPEN_RMT_DSBL.B_NAME", 1}}, 0, 0},
        {"generator breaker open, not configured", {{"IFACE_IN_SPEED.GEN_OPN.NOT", 1}}, 1, 1},
        {"tie open, configured", {{"IFACE_IN_SPEED.TIE_OPN.NOT", 1},
                                  {"IFACE_IN_SPEED.UTL_OPEN_RMT_DSBL.B_NAME", 1}}, 0, 0},
        {"overspeed test", {{"IFACE_OUT_SPEED.OSPD_TEST_EN.B_NAME", 1}}, 0, 1},
        {"not a generator set", {{"IFACE_IN_SPEED.GEN_SET.B_NAME", 0}}, 1, 0},
        {"speed input failed", {{"AI_MUX.RMT_SPD1_FLT.B_NAME", 1}}, 0, 1},
        {"kW input failed", {{"AI_MUX.RMT_KW_FLT.B_NAME", 1}}, 1, 0},
        {"speed setpoint not usable", {{"IFACE_IN_SPEED.NO_REMOTE.B_SW", 1}}, 0, 1},
        {"kW setpoint not usable", {{"IFACE_IN_SPEED.RMT_KW_NOT_USED.NOT", 1}}, 1, 0},
        {"Modbus speed disable", {{"MOD_BW.BW_CMD.SEL_16", 1}}, 0, 1},
        {"Modbus kW disable", {{"MOD_BW.BW_CMD.SEL_89", 1}}, 1, 0},
        {"service speed disable", {{"IFACE_IN_SPEED.RMT_SPD_SP_DIS.IN", 1}}, 0, 1},
        {"service kW disable", {{"IFACE_IN_SPEED.RMT_KW_DIS.IN", 1}}, 1, 0},
        {"spare speed disable", {{"RMT_ENBL.OR_DISABLE.IN_5", 1}}, 0, 1},
        {"spare kW disable", {{"RMT_ENBL.OR_DISABLE_KW.IN_6", 1}}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(kEnables);
        modbus(f, kSpeed.modbus_on);
        modbus(f, kKw.modbus_on);
        ASSERT_EQ(f.h.boolean(kSpeed.enabled), 1);
        ASSERT_EQ(f.h.boolean(kKw.enabled), 1);
        std::vector<int> before;
        for (const auto& [n, v] : c.cause) {
            before.push_back(f.h.boolean(n));
            f.h.hold(n, v);
        }
        f.h.run_passes(R160, 2);
        f.h.run_passes(R80, 2);
        EXPECT_EQ(f.h.boolean(kSpeed.enabled), c.speed);
        EXPECT_EQ(f.h.boolean(kKw.enabled), c.kw);
        for (size_t k = 0; k < c.cause.size(); ++k) f.h.hold(c.cause[k].first, before[k]);
        f.h.run_passes(R160, 2);
        f.h.run_passes(R80, 2);
        EXPECT_EQ(f.h.boolean(kSpeed.enabled), c.speed);
        EXPECT_EQ(f.h.boolean(kKw.enabled), c.kw);
    }
}

TEST(RemoteEnable, EnableAndDisableInOnePassLeaveTheLatchClear) {
    Fixture f(kEnables);
    f.h.hold("MOD_BW.BW_CMD.SEL_15", 1);
    f.h.hold("MOD_BW.BW_CMD.SEL_16", 1);
    f.h.run_passes(R80, 1);
    EXPECT_EQ(f.h.boolean("RMT_ENBL.PLS_ON.B_ACTION"), 1);
    EXPECT_EQ(f.h.boolean(kSpeed.enabled), 0);
    f.h.hold("MOD_BW.BW_CMD.SEL_16", 0);
    f.h.run_passes(R80, 2);   // the held enable gave its one pulse
    EXPECT_EQ(f.h.boolean(kSpeed.enabled), 0);
}

// The contact's opening disables, but not while contacts are deselected.
TEST(RemoteEnable, ContactOpeningDisablesOnlyWhileContactsAreSelected) {
    for (const bool deselected : {false, true}) {
        SCOPED_TRACE(deselected ? "deselected" : "selected");
        Fixture f(kEnables);
        f.h.hold(kSpeed.contact, 1);
        f.h.run_passes(R80, 3);
        ASSERT_EQ(f.h.boolean(kSpeed.enabled), 1);
        f.h.hold("REMOTE.REMOTE.B_NAME", deselected);
        f.h.run_passes(R160, 2);
        f.h.hold(kSpeed.contact, 0);
        f.h.run_passes(R80, 3);
        EXPECT_EQ(f.h.boolean(kSpeed.enabled), deselected ? 1 : 0);
    }
}

// Without the speed setpoint configured the latch and its pulses keep their values; the
// selection is still evaluated from the held latch.
TEST(RemoteEnable, NotConfiguredFreezes) {
    Fixture f(kEnables);
    modbus(f, kSpeed.modbus_on);
    ASSERT_EQ(f.h.boolean(kSpeed.enabled), 1);
    f.h.hold("IFACE_IN_SPEED.USE_RMT_SPD_SP.B_NAME", 0);
    f.h.hold("IFACE_IN_SPEED.USE_RMT_KW_SP.B_NAME", 0);
    f.h.run_passes(R160, 2);
    f.h.hold("SHUTDOWNS.SD_ONESHOT.ONE_SHOT", 1);
    f.h.hold(kKw.modbus_on, 1);
    f.h.run_passes(R80, 3);
    EXPECT_EQ(f.h.boolean("RMT_ENBL.OR_DISABLE.OR"), 1);
    EXPECT_EQ(f.h.boolean(kSpeed.enabled), 1);
    EXPECT_EQ(f.h.boolean(kKw.enabled), 0);
    EXPECT_EQ(f.h.boolean("RMT_ENBL.PLS_ON_KW.B_ACTION"), 0);
    EXPECT_EQ(f.h.boolean("REMOTE.REM_SEL.AND"), 1);
    EXPECT_EQ(f.h.boolean("REMOTE.REM_SEL_SW.B_SW"), 1);
}

// Off line the enabled speed setpoint waits for the on-line gains.
TEST(RemoteEnable, SpeedSetpointInControlOnlyOnLine) {
    Fixture f(kEnables);
    f.h.hold("IFACE_IN_SPEED.USE_RMT_KW_SP.B_NAME", 0);
    f.h.hold("SPD_DYN.HI_GAINS.OR", 0);
    f.h.run_passes(R160, 2);
    modbus(f, kSpeed.modbus_on);
    EXPECT_EQ(f.h.boolean(kSpeed.enabled), 1);
    EXPECT_EQ(f.h.boolean("REMOTE.REM_SEL.AND"), 0);
    EXPECT_EQ(f.h.boolean("REMOTE.REM_SEL_SW.B_SW"), 0);
    f.h.hold("SPD_DYN.HI_GAINS.OR", 1);
    f.h.run_passes(R80, 1);
    EXPECT_EQ(f.h.boolean("REMOTE.REM_SEL.AND"), 1);
    EXPECT_EQ(f.h.boolean("REMOTE.REM_SEL_SW.B_SW"), 1);
}

// The kW setpoint acts on line or on an isolated plant load (generator closed, tie open,
// frequency control disarmed); the selection follows whichever setpoint is configured.
TEST(RemoteEnable, KwSelectionOnIsolatedPlantLoad) {
    struct Case {
        const char* what;
        int on_line, gen, tie_open, disarmed, use_kw;
        int remkw, rem_sel_sw;
    };
    const Case cases[] = {
        {"isolated plant load", 0, 1, 1, 1, 1, 1, 1},
        {"frequency control armed", 0, 1, 1, 0, 1, 0, 0},
        {"tie closed", 0, 1, 0, 1, 1, 0, 0},
        {"generator open", 0, 0, 1, 1, 1, 0, 0},
        {"on line", 1, 0, 0, 0, 1, 1, 1},
        {"isolated plant load, speed setpoint configured", 0, 1, 1, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(kEnables);
        modbus(f, kKw.modbus_on);
        ASSERT_EQ(f.h.boolean(kKw.enabled), 1);
        f.h.hold("SPD_DYN.HI_GAINS.OR", c.on_line);
        f.h.hold("IFACE_IN_SPEED.GEN_BRKR.B_NAME", c.gen);
        f.h.hold("IFACE_IN_SPEED.TIE_OPN.NOT", c.tie_open);
        // Arming in use with the arming latch clear: disarmed; arming not in use counts as armed.
        f.h.hold("CNFG_CHECK.ARM_DISARM.AND", c.disarmed);
        f.h.hold("IFACE_IN_SPEED.USE_RMT_KW_SP.B_NAME", c.use_kw);
        f.h.run_passes(R160, 2);
        f.h.run_passes(R80, 1);
        EXPECT_EQ(f.h.boolean("REMOTE.ONPLANTLD.AND"), c.gen & c.tie_open & c.disarmed);
        EXPECT_EQ(f.h.boolean("REMOTE.REMKW.OR"), c.remkw);
        EXPECT_EQ(f.h.boolean("RMT_ENBL.REM_SEL.AND"), c.remkw);
        EXPECT_EQ(f.h.boolean("REMOTE.REM_SEL_SW.B_SW"), c.rem_sel_sw);
    }
}

TEST(RemoteEnable, ConfigurationCopies) {
    Fixture f({{"RMT_ENBL.RMT_SP_INH.LATCH1", 1},
               {"IFACE_IN_SPEED.USE_RMT_KW_SP.B_NAME", 1},
               {"CNFG_SETPT.USE_RMT_KW_SP.B_NAME", 1},   // the interface sheet's source of the choice
               {"IFACE_IN_SPEED.GEN_SET.B_NAME", 1},
               {"C_OPERATE.C5B.B_NAME", 1}});
    EXPECT_EQ(f.h.boolean("RMT_ENBL.RMT_KW_CF.B_NAME"), 1);
    EXPECT_EQ(f.h.boolean("RMT_ENBL.RSPD_CF.B_NAME"), 0);
    EXPECT_EQ(f.h.boolean("RMT_ENBL.RMT_KW_INH.AND"), 1);
    EXPECT_EQ(f.h.boolean("RMT_ENBL.RMT_SPD_INH.AND"), 0);
    EXPECT_EQ(f.h.boolean("RMT_ENBL.GEN_SET_NOT.NOT"), 0);
    // The speed tracking request rests on a constant false; the kW one on its delayed condition.
    EXPECT_EQ(f.h.boolean("RMT_ENBL.DLY_RMT_SE.DELAY"), 0);
    EXPECT_EQ(f.h.boolean("RMT_ENBL.R_SH_TRAC.AND"), 0);
    EXPECT_EQ(f.h.boolean("RMT_ENBL.R_SH_TRAC_KW.AND"), 0);
    EXPECT_EQ(f.h.boolean(kKw.enabled), 0);
    // ... which enables the kW setpoint on its rising edge.
    f.h.hold("RMT_ENBL.DLY_RMT_KW.DELAY", 1);
    f.h.run_passes(R160, 1);
    EXPECT_EQ(f.h.boolean("RMT_ENBL.R_SH_TRAC_KW.AND"), 1);
    f.h.run_passes(R160, 2);
    EXPECT_EQ(f.h.boolean(kKw.enabled), 1);
}

// ==== remote setpoint limits (R160, R80) ====

// Rated 3600 rpm, droop range 180 rpm, maximum load 10000 kW, governor 3000 .. 3780 rpm.
const Holds kLimits = {
    {"IFACE_IN_SPEED.RATED_SPD_USED.A_NAME", 3600}, {"RMT_SETPT.RPM_RANGE.MULTIPLY", 180},
    {"IFACE_IN_SPEED.MAX_LOAD.A_NAME", 10000},      {"IFACE_IN_SPEED.MAX_GOV.A_NAME", 3780},
    {"IFACE_IN_SPEED.MIN_GOV.A_NAME", 3000},        {"CNFG_SETPT.MIN_GOV.A_NAME", 3000},
    {"MOD_SPD_SP.MIN_LOAD.ADD", 3618},              {"IFACE_IN_SPEED.RMTSPD_MAX.A_NAME", 3700},
    {"IFACE_IN_SPEED.RMTSPD_MIN.A_NAME", 3100},     {"MASTER.IO_LOCK.B_NAME", 0},
    {"RESET.PWR_UP_RST.ONE_SHOT", 0},   // past the power-up reset
};

TEST(RemoteLimits, WorkedExample) {
    Fixture f(kLimits);
    f.h.set_real("RMT_SETPT.MAX_RMT_KW.TUNE", 5000.0f);
    f.h.run_passes(R160, 1);
    EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MAX_GOV_LOAD.MULTIPLY"), 10000.0f);
    EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MAX_KW_SPD.ADD"), 3780.0f);
    EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MAX_KW_LOAD.MULTIPLY"), 10000.0f);
    EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MIN_GOV_LOAD.MULTIPLY"), -100000.0f / 3.0f);
    EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MIN_LOAD.MULTIPLY"), 1000.0f);
    EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MAX_RMT_KW.SAMP_TUNE"), 5000.0f);
    EXPECT_EQ(f.h.boolean("RMT_SETPT.MAX_RMT_KW.LIMITED"), 0);
    EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MAX_KW_RPM.ADD"), 3690.0f);
    EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MIN_KW_RPM.ADD"), 3600.0f);   // MIN_RMT_KW 0
    EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MAX_REMOTE.A_MIN"), 3700.0f);
    EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MIN_REMOTE.A_MAX"), 3100.0f);
}

// The low limits follow minimum governor, or minimum load on a generator set where minimum load
// applies (default), for speed and kW apart.
TEST(RemoteLimits, LowLimitsFollowMinimumLoadOnAGeneratorSet) {
    struct Case {
        const char* what;
        int gen_set, use_spd_min_ld, use_kw_min_ld;
        float spd_lo, kw_lo;
    };
    const Case cases[] = {
        {"not a generator set", 0, 1, 1, 3000.0f, -100000.0f / 3.0f},
        {"generator set", 1, 1, 1, 3618.0f, 1000.0f},
        {"generator set, speed without minimum load", 1, 0, 1, 3000.0f, 1000.0f},
        {"generator set, kW without minimum load", 1, 1, 0, 3618.0f, -100000.0f / 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Holds holds = kLimits;
        holds.push_back({"IFACE_IN_SPEED.GEN_SET.B_NAME", c.gen_set});
        holds.push_back({"IFACE_IN_SPEED.USE_RMT_SP_MIN_LD.B_NAME", c.use_spd_min_ld});
        holds.push_back({"IFACE_IN_SPEED.USE_MIN_LD.B_NAME", c.use_kw_min_ld});
        Fixture f(holds);
        EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MIN_CAS_SP_HOLD.A_SW"), c.spd_lo);
        EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MIN_SPD.LO_LIM_OUT"), c.spd_lo);
        EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MIN_KW_SPD_LIM_HOLD.A_SW"), c.kw_lo);
        EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MAX_RMT_KW.LO_LIM_OUT"), c.kw_lo);
    }
}

// The placeholders' start values: minimum load applies to both setpoints by default.
TEST(RemoteLimits, MinimumLoadAppliesByDefault) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    EXPECT_EQ(h.boolean("IFACE_IN_SPEED.USE_RMT_SP_MIN_LD.B_NAME"), 1);
    EXPECT_EQ(h.boolean("IFACE_IN_SPEED.USE_MIN_LD.B_NAME"), 1);
    EXPECT_EQ(h.boolean("RMT_SETPT.USE_MIN_LD.B_NAME"), 1);
}

TEST(RemoteLimits, ZeroDroopRangeGivesTheDivideLimits) {
    Holds holds = kLimits;
    holds.push_back({"RMT_SETPT.RPM_RANGE.MULTIPLY", 0});
    Fixture f(holds);
    EXPECT_EQ(f.h.real("RMT_SETPT.MAX_GOV_PCT_LD.DIVIDE"), 1.0e34f);
    EXPECT_EQ(f.h.real("RMT_SETPT.MAX_GOV_LOAD.MULTIPLY"), 1.0e34f * 10000.0f);
    EXPECT_EQ(f.h.real("RMT_SETPT.MAX_LOAD_PCT_LD.DIVIDE"), 1.0e34f);   // difference 0
    EXPECT_EQ(f.h.real("RMT_SETPT.MIN_GOV_PCT_LD.DIVIDE"), -1.0e34f);
    EXPECT_EQ(f.h.real("RMT_SETPT.MIN_GOV_LOAD.MULTIPLY"), -1.0e34f * 10000.0f);
    EXPECT_EQ(f.h.real("RMT_SETPT.MIN_LOAD_PCT_LD.DIVIDE"), 1.0e34f);
}

// Each tunable is clamped once the slowest group's second pass has completed; a value equal to
// a limit counts as limited.
TEST(RemoteLimits, EnteredValuesAreClampedAfterTheSecondSlowPass) {
    struct Case {
        const char* tune;
        float entered, held, lo_out, hi_out;
        int limited;
    };
    const Case cases[] = {
        {"RMT_SETPT.MAX_SPD", 4000.0f, 3780.0f, 3000.0f, 3780.0f, 1},
        {"RMT_SETPT.MIN_SPD", 2000.0f, 3000.0f, 3000.0f, 3780.0f, 1},
        {"RMT_SETPT.MIN_SPD", 3780.0f, 3780.0f, 3000.0f, 3780.0f, 1},
        {"RMT_SETPT.MIN_SPD", 3500.0f, 3500.0f, 3000.0f, 3780.0f, 0},
        {"RMT_SETPT.MAX_RMT_KW", 12000.0f, 10000.0f, -100000.0f / 3.0f, 10000.0f, 1},
        {"RMT_SETPT.MIN_RMT_KW", -50000.0f, -100000.0f / 3.0f, -100000.0f / 3.0f, 10000.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tune << " " << c.entered);
        const std::string t = c.tune;
        LogicHarness h;   // the first slow pass has run
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        for (const auto& [n, v] : kLimits) h.hold(n, v);
        h.set_real(t + ".TUNE", c.entered);
        h.run_passes(R160, 1);   // the second: not yet clamped
        EXPECT_EQ(h.real(t + ".SAMP_TUNE"), c.entered);
        EXPECT_EQ(h.boolean(t + ".LIMITED"), 0);
        h.run_passes(R160, 1);
        EXPECT_FLOAT_EQ(h.real(t + ".SAMP_TUNE"), c.held);
        EXPECT_EQ(h.boolean(t + ".LIMITED"), c.limited);
        EXPECT_FLOAT_EQ(h.real(t + ".LO_LIM_OUT"), c.lo_out);
        EXPECT_FLOAT_EQ(h.real(t + ".HI_LIM_OUT"), c.hi_out);
        EXPECT_EQ(h.boolean(t + ".EN_ENT_OUT"), 0);
    }
}

// Minimum load above maximum governor: the value ends at the low limit, shown as the high one,
// whether it was entered between the limits or above both.
TEST(RemoteLimits, LowLimitAboveHighLimit) {
    for (const float entered : {3500.0f, 4000.0f}) {
        SCOPED_TRACE(entered);
        Holds holds = kLimits;
        holds.push_back({"IFACE_IN_SPEED.GEN_SET.B_NAME", 1});
        holds.push_back({"MOD_SPD_SP.MIN_LOAD.ADD", 3800});
        Fixture f(holds);
        f.h.set_real("RMT_SETPT.MAX_SPD.TUNE", entered);
        f.h.run_passes(R160, 1);
        EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MAX_SPD.SAMP_TUNE"), 3800.0f);
        EXPECT_EQ(f.h.boolean("RMT_SETPT.MAX_SPD.LIMITED"), 1);
        EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MAX_SPD.LO_LIM_OUT"), 3800.0f);
        EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MAX_SPD.HI_LIM_OUT"), 3800.0f);
    }
}

// Under the I/O lock the limits open to +/-1.0e38: any value is accepted and kept.
TEST(RemoteLimits, IoLockAcceptsAnyValue) {
    Holds holds = kLimits;
    holds.push_back({"MASTER.IO_LOCK.B_NAME", 1});
    Fixture f(holds);
    const std::pair<const char*, float> entered[] = {{"RMT_SETPT.MAX_SPD", 9000.0f},
                                                     {"RMT_SETPT.MIN_SPD", -50.0f},
                                                     {"RMT_SETPT.MAX_RMT_KW", 1.0e20f},
                                                     {"RMT_SETPT.MIN_RMT_KW", -1.0e20f}};
    for (const auto& [t, v] : entered) f.h.set_real(std::string(t) + ".TUNE", v);
    f.h.run_passes(R160, 3);
    for (const auto& [t, v] : entered) {
        SCOPED_TRACE(t);
        EXPECT_EQ(f.h.real(std::string(t) + ".SAMP_TUNE"), v);
        EXPECT_EQ(f.h.boolean(std::string(t) + ".LIMITED"), 0);
    }
    EXPECT_EQ(f.h.real("RMT_SETPT.MAX_GOV_HOLD.A_SW"), 1.0e38f);
    EXPECT_EQ(f.h.real("RMT_SETPT.MAX_GOV_LOAD_HOLD.A_SW"), 1.0e38f);
    EXPECT_EQ(f.h.real("RMT_SETPT.MIN_CAS_SP_HOLD.A_SW"), -1.0e38f);
    EXPECT_EQ(f.h.real("RMT_SETPT.MIN_KW_SPD_LIM_HOLD.A_SW"), -1.0e38f);
}

// The power-up reset pulse re-samples the kW limits unless held, and the speed limits when
// their re-sample request follows it.
TEST(RemoteLimits, PowerUpResample) {
    struct Case {
        const char* what;
        int kw_hold, spd_resample;
        float max_kw, min_kw, max_spd, min_spd;
    };
    const Case cases[] = {
        {"both", 0, 1, 10000.0f, 0.0f, 3700.0f, 3100.0f},
        {"kW held", 1, 1, 7.0f, 7.0f, 3700.0f, 3100.0f},
        {"speed held", 0, 0, 10000.0f, 0.0f, 3500.0f, 3500.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Holds holds = kLimits;
        holds.push_back({"IFACE_IN_SPEED.RMT_KW_HOLD.B_NAME", c.kw_hold});
        Fixture f(holds);
        for (const char* t : {"RMT_SETPT.MAX_RMT_KW.TUNE", "RMT_SETPT.MIN_RMT_KW.TUNE"}) f.h.set_real(t, 7.0f);
        for (const char* t : {"RMT_SETPT.MAX_SPD.TUNE", "RMT_SETPT.MIN_SPD.TUNE"}) f.h.set_real(t, 3500.0f);
        f.h.hold("RESET.PWR_UP_RST.ONE_SHOT", 1);
        f.h.hold("RMT_SETPT.HOLD_VALS.B_SW", c.spd_resample);
        f.h.run_passes(R160, 2);
        EXPECT_EQ(f.h.boolean("RMT_SETPT.HOLD_VALS_KW.B_SW"), 1 - c.kw_hold);
        EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MAX_RMT_KW.SAMP_TUNE"), c.max_kw);
        EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MIN_RMT_KW.SAMP_TUNE"), c.min_kw);
        EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MAX_SPD.SAMP_TUNE"), c.max_spd);
        EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MIN_SPD.SAMP_TUNE"), c.min_spd);
        // A trigger held high samples once: an entry afterwards stands.
        f.h.set_real("RMT_SETPT.MAX_RMT_KW.TUNE", 9000.0f);
        f.h.run_passes(R160, 2);
        EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.MAX_RMT_KW.SAMP_TUNE"), 9000.0f);
    }
}

TEST(RemoteLimits, KwFractionOfMaximumLoad) {
    struct Case {
        float kw, max_load, pct, a_min;
    };
    const Case cases[] = {
        {5000.0f, 10000.0f, 0.5f, 0.5f},   {12000.0f, 10000.0f, 1.2f, 1.0f},
        {500.0f, 0.0f, 1.0e34f, 1.0f},     {0.0f, 0.0f, 1.0e34f, 1.0f},
        {-500.0f, 0.0f, -1.0e34f, -1.0e34f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kw << " kW of " << c.max_load);
        Fixture f({{"IFACE_IN_SPEED.RMT_KW_EU.A_NAME", c.kw}, {"IFACE_IN_SPEED.MAX_LOAD.A_NAME", c.max_load}});
        EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.KW_PCT.DIVIDE"), c.pct);
        EXPECT_FLOAT_EQ(f.h.real("RMT_SETPT.A_MIN.A_MIN"), c.a_min);
    }
}

// ==== process controllers' remote-enable pulses (R160) ====

struct Controller {
    const char* sheet;
    const char* contact;
    const char* gate;
    const char* deselected;
    const char* modbus;
    const char* disable;    // the disable output
    const char* no_cf;      // the contact-disable condition, or nullptr (always counts)
};
const Controller kControllers[] = {
    {"RMT_EXH_EN", "IFACE_IN_EXH.RMT_EXH_EN_DI.B_NAME", "IFACE_IN_EXH.EXH_RMT.B_NAME", "IFACE_IN_EXH.REMOTE.B_NAME",
     "IFACE_IN_EXH.BW_RMT_EXH_EN.B_NAME", "RMT_EXH_EN.EXH_DIS.AND", "EXH_ENBL.NO_CF.NOT"},
    {"RMT_EXT_EN", "IFACE_IN_EXT.RMT_EXT_EN_DI.B_NAME", "IFACE_IN_EXT.EXT_RMT.B_NAME", "IFACE_IN_EXT.REMOTE.B_NAME",
     "IFACE_IN_EXT.BW_RMT_EXT_EN.B_NAME", "RMT_EXT_EN.EXT_DIS.AND", "EXT_ENBL.NO_CF.NOT"},
    {"RMT_INL_EN", "IFACE_IN_INL.RMT_INL_EN_DI.B_NAME", "IFACE_IN_INL.INL_RMT.B_NAME", "IFACE_IN_INL.REMOTE.B_NAME",
     "IFACE_IN_INL.BW_RMT_INL_EN.B_NAME", "RMT_INL_EN.INL_DIS.AND", "INL_ENBL.NO_CF.NOT"},
    {"RMT_EXT_DMD_EN", "IFACE_IN_EXT_DMD.RMT_EN_DI.B_NAME", "CNFG_EXT_DMD.EXT_RMT.B_NAME",
     "IFACE_IN_EXT_DMD.REMOTE.B_NAME", "IFACE_IN_EXT_DMD.BW_RMT_EN.B_NAME", "RMT_EXT_DMD_EN.EXT_DIS.AND", nullptr},
};

std::string pin(const Controller& c, const char* block_field) { return std::string(c.sheet) + "." + block_field; }

// Contact opening (a rising CI_NOT) gives one disable pulse, counted under the contact-disable
// condition; none while contacts are deselected for the controller.
TEST(ProcessRemoteEnable, ContactOpening) {
    struct Case {
        const char* what;
        int deselected, no_cf;
        int bi_off, dis;
    };
    const Case cases[] = {
        {"selected", 0, 1, 1, 1},
        {"selected, contact disable not counted", 0, 0, 1, 0},
        {"deselected", 1, 1, 0, 0},
    };
    for (const Controller& ctl : kControllers)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << ctl.sheet << ": " << c.what);
            Fixture f({{ctl.gate, 1}, {ctl.contact, 1}, {ctl.deselected, c.deselected}});
            if (ctl.no_cf != nullptr) f.h.hold(ctl.no_cf, c.no_cf);
            f.h.hold(ctl.contact, 0);
            std::vector<int> off, dis;
            for (int k = 0; k < 4; ++k) {
                f.h.run_passes(R160, 1);
                off.push_back(f.h.boolean(pin(ctl, "BI_OFF.B_ACTION")));
                dis.push_back(f.h.boolean(ctl.disable));
            }
            EXPECT_EQ(std::count(off.begin(), off.end(), 1), c.bi_off) << testing::PrintToString(off);
            // The demand controller's opening always counts.
            const int want_dis = ctl.no_cf != nullptr ? c.dis : c.bi_off;
            EXPECT_EQ(std::count(dis.begin(), dis.end(), 1), want_dis) << testing::PrintToString(dis);
            EXPECT_EQ(f.h.boolean(pin(ctl, "CI_NOT.NOT")), 1);
        }
}

// A held Modbus enable gives one pulse; with the remote setpoint not configured the pulses keep
// their values while the enable OR still follows its inputs.
TEST(ProcessRemoteEnable, HeldEnableGivesOnePulseAndTheGateFreezes) {
    for (const Controller& ctl : kControllers)
        for (const int gate : {1, 0}) {
            SCOPED_TRACE(testing::Message() << ctl.sheet << (gate ? ", configured" : ", not configured"));
            Fixture f({{ctl.gate, gate}, {ctl.contact, 0}});
            f.h.hold(ctl.modbus, 1);
            int pulses = 0;
            for (int k = 0; k < 5; ++k) {
                f.h.run_passes(R160, 1);
                pulses += f.h.boolean(pin(ctl, "PLS_ON.B_ACTION"));
                EXPECT_EQ(f.h.boolean(pin(ctl, "OR_ENABLE.OR")), 1);
            }
            EXPECT_EQ(pulses, gate);
            // The contact opens and closes while the gate is closed: nothing.
            f.h.hold(ctl.contact, 1);
            f.h.run_passes(R160, 2);
            f.h.hold(ctl.contact, 0);
            f.h.run_passes(R160, 2);
            if (!gate) {
                EXPECT_EQ(f.h.boolean(pin(ctl, "BI_OFF.B_ACTION")), 0);
                EXPECT_EQ(f.h.boolean(ctl.disable), 0);
            }
        }
}

// A pulse held at 1 when its gate closes stays 1: the gated block keeps its output.
TEST(ProcessRemoteEnable, GateClosingKeepsAPulseOutput) {
    Fixture f({{"IFACE_IN_EXH.EXH_RMT.B_NAME", 1}});
    f.h.hold("IFACE_IN_EXH.RMT_EXH_ENBL.B_NAME", 1);
    f.h.run_passes(R160, 1);
    ASSERT_EQ(f.h.boolean("RMT_EXH_EN.PLS_ON.B_ACTION"), 1);
    f.h.hold("IFACE_IN_EXH.EXH_RMT.B_NAME", 0);
    f.h.run_passes(R160, 3);
    EXPECT_EQ(f.h.boolean("RMT_EXH_EN.PLS_ON.B_ACTION"), 1);
}

// A contact that opened while the gate was closed is an edge when the gate opens, because the
// pulse's edge memory still holds the closed contact.
TEST(ProcessRemoteEnable, ContactChangedWhileGateClosedIsSeenWhenItOpens) {
    Fixture f({{"IFACE_IN_EXH.EXH_RMT.B_NAME", 1}, {"IFACE_IN_EXH.RMT_EXH_EN_DI.B_NAME", 1}});
    f.h.hold("IFACE_IN_EXH.EXH_RMT.B_NAME", 0);
    f.h.hold("IFACE_IN_EXH.RMT_EXH_EN_DI.B_NAME", 0);
    f.h.run_passes(R160, 3);
    EXPECT_EQ(f.h.boolean("RMT_EXH_EN.BI_OFF.B_ACTION"), 0);
    f.h.hold("IFACE_IN_EXH.EXH_RMT.B_NAME", 1);
    const std::vector<int> off = f.watch(R160, "RMT_EXH_EN.BI_OFF.B_ACTION", 3);
    EXPECT_EQ(off, (std::vector<int>{1, 0, 0}));
}

// Extraction: with the dual override off the opening still pulses but does not disable.
TEST(ProcessRemoteEnable, ExtractionDualOverride) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    EXPECT_EQ(h.boolean("RMT_EXT_EN.OVRD_DUAL.B_NAME"), 1);   // stored default true
    for (const int dual : {1, 0}) {
        SCOPED_TRACE(dual ? "override on" : "override off");
        Fixture f({{"IFACE_IN_EXT.EXT_RMT.B_NAME", 1}, {"IFACE_IN_EXT.RMT_EXT_EN_DI.B_NAME", 1},
                   {"EXT_ENBL.NO_CF.NOT", 1}, {"RMT_EXT_EN.OVRD_DUAL.B_NAME", dual}});
        f.h.hold("IFACE_IN_EXT.RMT_EXT_EN_DI.B_NAME", 0);
        int off = 0, dis = 0;
        for (int k = 0; k < 4; ++k) {
            f.h.run_passes(R160, 1);
            off += f.h.boolean("RMT_EXT_EN.BI_OFF.B_ACTION");
            dis += f.h.boolean("RMT_EXT_EN.EXT_DIS.AND");
        }
        EXPECT_EQ(off, 1);
        EXPECT_EQ(dis, dual);
    }
}

// The demand controller computes its own contact-on pulse: one enable per closing.
TEST(ProcessRemoteEnable, DemandContactClosingEnables) {
    for (const int deselected : {0, 1}) {
        SCOPED_TRACE(deselected ? "deselected" : "selected");
        Fixture f({{"CNFG_EXT_DMD.EXT_RMT.B_NAME", 1}, {"IFACE_IN_EXT_DMD.REMOTE.B_NAME", deselected}});
        EXPECT_EQ(f.h.boolean("RMT_EXT_DMD_EN.EXT_RMT_N.NOT"), 0);
        f.h.hold("IFACE_IN_EXT_DMD.RMT_EN_DI.B_NAME", 1);
        int on = 0, enable = 0;
        for (int k = 0; k < 4; ++k) {
            f.h.run_passes(R160, 1);
            on += f.h.boolean("RMT_EXT_DMD_EN.EXT_EN.AND");
            enable += f.h.boolean("RMT_EXT_DMD_EN.PLS_ON.B_ACTION");
        }
        EXPECT_EQ(on, 1 - deselected);
        EXPECT_EQ(enable, 1 - deselected);
    }
    Fixture f({{"CNFG_EXT_DMD.EXT_RMT.B_NAME", 0}});
    EXPECT_EQ(f.h.boolean("RMT_EXT_DMD_EN.EXT_RMT_N.NOT"), 1);
}

// ==== cascade enable latch (R80) ====

TEST(CascadeEnable, DisableCausesAndFreeze) {
    const char* const causes[] = {
        "CASC_ENBL.BI_OFF.B_ACTION", "RMT_ENBL.PLS_ENABL.B_ACTION", "IFACE_OUT_AUX.PLS_ENABL.B_NAME",
        "CASC_ENBL.OR_DISABLE.IN_4", "RMT_CAS_EN.CAS_DIS.AND", "SHUTDOWNS.ANY_SD.B_NAME",
        "IFACE_IN_CASC.CASC_PV_FLT.B_NAME", "MOD_BW.BW_CMD.SEL_24", "CASC_ENBL.OR_DISABLE.IN_9",
        "IFACE_IN_CASC.CASC_DIS.B_NAME", "CONF_VAL_1.NO_CASC.NOT", "SPDC.Z01_STEP.SFC_STEP", "CRIT_SPD.IN_CRIT.OR",
        "SPDC.EMERG_MIN.OR", "CASC_ENBL.DIS_GEN.B_ACTION", "CASC_ENBL.DIS_TIE.B_ACTION",
        "IFACE_OUT_RATIO.S_CRLT_DIS.B_NAME"};
    for (const char* cause : causes)
        for (const int configured : {1, 0}) {
            SCOPED_TRACE(testing::Message() << cause << (configured ? "" : ", not configured"));
            // A unit with a cascade controller.
            Fixture f({{"CASC_ENBL.CASC_CF.B_NAME", 1}, {"CASC_ENBL.PLS_ON.B_ACTION", 1}, {"CONF_VAL_1.NO_CASC.NOT", 0}});
            f.h.run_passes(R80, 2);
            f.h.hold("CASC_ENBL.PLS_ON.B_ACTION", 0);
            f.h.run_passes(R160, 2);
            ASSERT_EQ(f.h.boolean("CASC_ENBL.ENABLED.LATCH_R"), 1);
            f.h.hold("CASC_ENBL.CASC_CF.B_NAME", configured);
            f.h.run_passes(R160, 2);
            f.h.hold(cause, 1);
            f.h.run_passes(R160, 2);
            EXPECT_EQ(f.h.boolean("CASC_ENBL.OR_DISABLE.OR"), 1);
            EXPECT_EQ(f.h.boolean("CASC_ENBL.ENABLED.LATCH_R"), configured ? 0 : 1);
            EXPECT_EQ(f.h.boolean("IFACE_OUT_CASC.ENABLED.B_NAME"), configured ? 0 : 1);
        }
}

TEST(CascadeEnable, EnableWithADisableInTheSamePassLeavesZero) {
    Fixture f({{"CASC_ENBL.CASC_CF.B_NAME", 1}, {"CASC_ENBL.PLS_ON.B_ACTION", 1}, {"SHUTDOWNS.ANY_SD.B_NAME", 1},
               {"CONF_VAL_1.NO_CASC.NOT", 0}});   // a unit with a cascade controller
    f.h.run_passes(R80, 2);
    EXPECT_EQ(f.h.boolean("CASC_ENBL.ENABLED.LATCH_R"), 0);
    f.h.hold("SHUTDOWNS.ANY_SD.B_NAME", 0);
    f.h.run_passes(R80, 2);
    EXPECT_EQ(f.h.boolean("CASC_ENBL.ENABLED.LATCH_R"), 1);
}

// Nothing latches in the start-up passes with the defaults.
TEST(RemoteStartUp, NothingLatchesWithTheDefaults) {
    Fixture f;
    f.h.run_passes(R160, 4);
    for (const char* n :
         {"RMT_ENBL.ENABLED.LATCH_R", "RMT_ENBL.ENABLED_KW.LATCH_R", "REMOTE.REM_SEL_SW.B_SW", "CASC_ENBL.ENABLED.LATCH_R",
          "RMT_EXH_EN.PLS_ON.B_ACTION", "RMT_EXT_DMD_EN.BI_ON.B_ACTION"}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(f.h.boolean(n), 0);
    }
    EXPECT_EQ(f.h.boolean(kRmtSel), 1);
}

}  // namespace
