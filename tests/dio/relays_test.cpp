// Relay outputs on the real application sheets: the relay function lists, the relay block's
// signal path, forcing and configuration pass, the Modbus relay commands, the relay section
// words of the three kernels and the remote relay node's words.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/frame/frame.h"
#include "runtime/platform/bus.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R20 = 2, R40 = 3, R80 = 4, R160 = 5;

std::string two(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// The user-block instance (_ubN) of a parent such as "CNFG_BO.RELAY_02".
std::string ub(const std::string& parent) {
    const std::string p = user_block_prefix(parent);
    if (p.empty()) ADD_FAILURE() << "no user block " << parent;
    return p.empty() ? "?" : p.substr(0, p.size() - 1);
}
std::string local(int n) { return ub("CNFG_BO.RELAY_" + two(n)); }
std::string remote(int n) { return ub("JV5_BO.RELAY_" + two(n)); }

// Clears the input images before the harness makes its start-up passes.
struct ClearImages {
    ClearImages() {
        std::memset(R7_TMRin, 0, sizeof R7_TMRin);
        std::memset(R4_TMRin, 0, sizeof R4_TMRin);
        _SYS_INFO_C_PWD = 0;
    }
};

class Relays : public ::testing::Test {
protected:
    Relays() {
        // Not in calibration mode, configuration enabled, no sample pulse: a number written to
        // TUNE is in force from the next R160 pass.
        h.hold("CALMODE.NOTCALMODE.B_NAME", 1);
        h.hold("CALMODE.ENA_MODFRC.B_NAME", 0);
        h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
        h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 0);
        // The same for the remote node's relays, which take the node's flags.
        h.hold("CNFG_VTRX.NOT_INCAL.NOT", 1);
        h.hold("CNFG_VTRX.CNFG_VTRX.B_NAME", 1);
        h.hold("CNFG_VTRX.SAMPL_LIVE.AND", 0);
        // Past the start-up reset pulse of the forced states and the power-up samples.
        h.run_passes(R160, 8);
    }
    ~Relays() override { _SYS_INFO_C_PWD = 0; }
    // A configuration change reaches the signal paths of both signal groups.
    void settle() {
        h.run_passes(R160, 1);
        h.run_passes(R80, 2);
    }
    void function(const std::string& u, int k) { h.set_int(u + ".RLY_FUNCTION.TUNE", k); }
    int32_t cmd(const std::string& u) { return h.boolean(u + ".ENERGIZE_CMD.B_NAME"); }
    ClearImages clear_;
    LogicHarness h;
};

// ---- relay function lists ----

TEST_F(Relays, StateListConstantsAndSavedEntry) {
    // Entry 6 is 1 from the first R20 pass; entries 1 and 78 to 80 never.
    EXPECT_EQ(h.boolean("BO_MUX.SEL_STATES.LIST_6"), 1);
    for (int k : {1, 78, 79, 80}) EXPECT_EQ(h.boolean("BO_MUX.SEL_STATES.LIST_" + std::to_string(k)), 0);
    EXPECT_EQ(h.boolean("BO_MUX.SEL_STATES.LIST_48"), 0);
    h.set_bool("BO_MUX.SEL_STATES.IN_48", true);
    h.hold("BO_MUX.ALARM.B_NAME", 1);
    h.hold("AI_REDFUNCT.EXHAUST_ALLFLT.B_NAME", 1);
    h.run_passes(R40, 2);
    EXPECT_EQ(h.boolean("BO_MUX.SEL_STATES.LIST_48"), 1);
    EXPECT_EQ(h.boolean("BO_MUX.SEL_STATES.LIST_4"), 1);
    EXPECT_EQ(h.boolean("BO_MUX.SEL_STATES.LIST_72"), 1);
    EXPECT_EQ(h.boolean("BO_MUX.EXH_PRES_IN_FLT.B_NAME"), 1);
    EXPECT_EQ(h.boolean("IFACE_IN_EXH.EXH_PV_FLT.B_NAME"), 1);
    // Function 6 energises a relay, 1 and 78 to 80 never, whatever the other entries; function
    // 48 reads IN_48 but forces the relay to its stored state (0).
    const std::string u = local(3);
    const struct {
        int k, on;
    } cases[] = {{6, 1}, {1, 0}, {78, 0}, {79, 0}, {80, 0}, {4, 1}, {48, 0}};
    for (const auto& c : cases) {
        function(u, c.k);
        settle();
        EXPECT_EQ(cmd(u), c.on) << "function " << c.k;
    }
}

// Each entry of the state list follows its own source: one source set at a time, only its
// entry among these reads 1.
TEST_F(Relays, StateListEntriesFollowTheirOwnSources) {
    const struct {
        int k;
        const char* src;
    } cases[] = {{2, "BO_MUX.TRIPPED.B_NAME"},  {3, "BO_MUX.TRIP_RLY.B_NAME"}, {4, "BO_MUX.ALARM.B_NAME"},
                 {5, "BO_MUX.ALARM_R.B_NAME"},  {7, "BO_MUX.OSPD_TRIP.B_NAME"}, {8, "BO_MUX.OSPD_TEST.B_NAME"},
                 {10, "BO_MUX.RMT_ENBLD.B_NAME"}, {11, "BO_MUX.RMT_CTRL.B_NAME"}};
    // Some sources are R80 values: two R80 passes bring each to the R20 list.
    for (const auto& c : cases) h.hold(c.src, 0);
    for (const auto& on : cases) {
        h.hold(on.src, 1);
        h.run_passes(R80, 2);
        for (const auto& c : cases)
            EXPECT_EQ(h.boolean("BO_MUX.SEL_STATES.LIST_" + std::to_string(c.k)), c.k == on.k ? 1 : 0)
                << on.src << " set, entry " << c.k;
        h.hold(on.src, 0);
    }
}

TEST_F(Relays, SignalListEntries) {
    h.set_real("BO_MUX.SEL_LSW.IN_1", 42.0f);
    h.hold("AO_MUX.SPEED.A_NAME", 3600.0);
    h.hold("AO_MUX.EXH_PRESS_SP.A_NAME", 7.5);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.real("BO_MUX.SEL_LSW.LIST_1"), 42.0f);
    EXPECT_EQ(h.real("BO_MUX.SEL_LSW.LIST_2"), 3600.0f);
    EXPECT_EQ(h.real("BO_MUX.SEL_LSW.LIST_27"), 7.5f);
    for (int j = 29; j <= 35; ++j) EXPECT_EQ(h.real("BO_MUX.SEL_LSW.LIST_" + std::to_string(j)), 0.0f);
}

// Function 22 follows the cascade steps; function 41 only while the speed PID is in control.
TEST_F(Relays, CascadeStates) {
    const struct {
        int step2, step3, pid, active, ctrl;
    } cases[] = {{1, 0, 0, 1, 0}, {0, 1, 1, 1, 1}, {0, 0, 1, 0, 0}, {1, 1, 1, 1, 1}};
    for (const auto& c : cases) {
        h.hold("SPDC.B02_STEP.SFC_STEP", c.step2);
        h.hold("SPDC.B03_STEP.SFC_STEP", c.step3);
        h.hold("IN_CNTL_PID.SPD_PID_CTRL.B_NAME", c.pid);
        settle();
        EXPECT_EQ(h.boolean("RCLTR.OR_CASCADE.OR"), c.active);
        EXPECT_EQ(h.boolean("IFACE_OUT_SPEED.CASCADE_ENABLED.B_NAME"), c.active);
        EXPECT_EQ(h.boolean("BO_MUX.SEL_STATES.LIST_22"), c.active);
        EXPECT_EQ(h.boolean("BO_MUX.SEL_STATES.LIST_41"), c.ctrl);
        EXPECT_EQ(h.boolean("BO_MUX.CASC_CTRL.B_NAME"), c.ctrl);
    }
}

// Functions 74 and 75 ("Select B as Master" on the HP and on the LP QM-DX pair): each follows the
// shutdown of its own pair's unit A (device 3 for HP, device 5 for LP), only while that valve is
// driven by a QM-DX pair; unit B's shutdown and the other pair's faults leave it off.
TEST_F(Relays, QmDxSelectBFollowsItsOwnPairsUnitA) {
    const std::string hp = local(4), lp = local(5);
    function(hp, 74);
    function(lp, 75);
    const struct {
        const char* what;
        int id3, id4, id5, id6, hp_qmdx, lp_qmdx;
        int hp_a, lp_a, sel_hp, sel_lp;
    } cases[] = {
        {"none shut down", 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},
        {"HP unit A", 1, 0, 0, 0, 1, 1, 1, 0, 1, 0},
        {"HP unit B", 0, 1, 0, 0, 1, 1, 0, 0, 0, 0},
        {"LP unit A", 0, 0, 1, 0, 1, 1, 0, 1, 0, 1},
        {"LP unit B", 0, 0, 0, 1, 1, 1, 0, 0, 0, 0},
        {"both units A", 1, 0, 1, 0, 1, 1, 1, 1, 1, 1},
        {"HP unit A, HP not a QM-DX pair", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        {"LP unit A, LP not a QM-DX pair", 0, 0, 1, 0, 1, 0, 0, 0, 0, 0},
        {"HP unit A, only LP a QM-DX pair", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        {"LP unit A, only HP a QM-DX pair", 0, 0, 1, 0, 1, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        h.hold("DRVR_EVENTS.CAN_ID3_SD.NOT", c.id3);
        h.hold("DRVR_EVENTS.CAN_ID4_SD.NOT", c.id4);
        h.hold("DRVR_EVENTS.CAN_ID5_SD.NOT", c.id5);
        h.hold("DRVR_EVENTS.CAN_ID6_SD.NOT", c.id6);
        h.hold("CNFG_DRIVER.HP_IS_QMDX.B_NAME", c.hp_qmdx);
        h.hold("CNFG_DRIVER.LP_IS_QMDX.B_NAME", c.lp_qmdx);
        // R160 configuration -> R20 fault gates -> R160 selection -> R20 list -> relay.
        h.run_passes(R160, 3);
        h.run_passes(R80, 2);
        EXPECT_EQ(h.boolean("DRVR_EVENTS.HPDX_A_FLT.AND"), c.hp_a);
        EXPECT_EQ(h.boolean("DRVR_EVENTS.LPDX_A_FLT.AND"), c.lp_a);
        EXPECT_EQ(h.boolean("IFACE_OUT_VLV.QMDX_HP_SELB.B_NAME"), c.sel_hp);
        EXPECT_EQ(h.boolean("IFACE_OUT_VLV.QMDX_LP_SELB.B_NAME"), c.sel_lp);
        EXPECT_EQ(h.boolean("BO_MUX.SEL_STATES.LIST_74"), c.sel_hp);
        EXPECT_EQ(h.boolean("BO_MUX.SEL_STATES.LIST_75"), c.sel_lp);
        EXPECT_EQ(cmd(hp), c.sel_hp);
        EXPECT_EQ(cmd(lp), c.sel_lp);
    }
}

// ---- the relay block's signal path ----

// A number outside 1 .. 80 holds the last selection.
TEST_F(Relays, FunctionOutsideTheListHolds) {
    const std::string u = local(9);
    const struct {
        int k, sel;
    } cases[] = {{0, 0}, {6, 1}, {0, 1}, {81, 1}, {1, 0}, {81, 0}};
    for (const auto& c : cases) {
        function(u, c.k);
        settle();
        EXPECT_EQ(h.integer(u + ".RLY_FUNCTION.SAMP_ITUNE"), c.k);
        EXPECT_EQ(h.boolean(u + ".RLY_SEL_STAT.B_MUX_N_1"), c.sel) << "function " << c.k;
    }
}

// Level switch with hysteresis on signal 2, normal and reverse acting; ON = OFF = x gives 0.
TEST_F(Relays, LevelSwitch) {
    const std::string u = local(10);
    h.set_bool(u + ".USE_LVL_SW.IN", true);
    h.set_int(u + ".RLY_LVL_FUNCT.TUNE", 2);
    function(u, 6);
    const struct {
        float on, off, x;
        int out, reverse;
    } cases[] = {
        {5, 3, 4, 0, 0}, {5, 3, 5, 1, 0}, {5, 3, 4, 1, 0}, {5, 3, 3, 0, 0}, {5, 3, 4, 0, 0},
        {3, 5, 4, 0, 1}, {3, 5, 3, 1, 1}, {3, 5, 4, 1, 1}, {3, 5, 5, 0, 1},
        {4, 4, 4, 0, 0},
    };
    for (const auto& c : cases) {
        h.set_real(u + ".LVL_ON.IN", c.on);
        h.set_real(u + ".LVL_OFF.IN", c.off);
        h.hold("AO_MUX.SPEED.A_NAME", c.x);
        settle();
        EXPECT_EQ(h.boolean(u + ".LSW_CALC.B_OUT_1"), c.out) << c.on << " " << c.off << " " << c.x;
        EXPECT_EQ(h.boolean(u + ".LSW_CALC.B_OUT_2"), c.reverse);
        EXPECT_EQ(cmd(u), c.out);
    }
    // Signal 1 ("--- Not Used ---"): de-energised whatever the switch.
    h.set_real(u + ".LVL_ON.IN", 5);
    h.set_real(u + ".LVL_OFF.IN", 3);
    h.set_real("BO_MUX.SEL_LSW.IN_1", 10.0f);
    h.set_int(u + ".RLY_LVL_FUNCT.TUNE", 1);
    settle();
    EXPECT_EQ(h.boolean(u + ".LSW_NOT_USED.EQ"), 1);
    EXPECT_EQ(h.boolean(u + ".LSW_CALC.B_OUT_1"), 1);
    EXPECT_EQ(cmd(u), 0);
    EXPECT_EQ(h.integer(u + ".RLY_USED.GT"), 0);
}

// Inversion and forcing in calibration mode: the forced state is not inverted; forcing is
// refused outside calibration mode.
TEST_F(Relays, InversionAndForcing) {
    const std::string u = local(5);
    function(u, 1);
    const struct {
        int invert, cal, enable, state, frc, out;
    } cases[] = {
        {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 1},   // inversion of state 0
        {1, 1, 1, 0, 1, 0},                       // forced 0 regardless of the inversion
        {1, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 1},   // forced 1
        {0, 0, 1, 1, 0, 0},                       // enable outside calibration mode: refused
    };
    for (const auto& c : cases) {
        h.set_bool(u + ".INVERT.IN", c.invert);
        h.hold("CALMODE.NOTCALMODE.B_NAME", !c.cal);
        h.set_bool(u + ".ENA_FORCING.IN", c.enable);
        h.set_int(u + ".FORCE_PROTECT.TUNE", c.state);
        settle();
        EXPECT_EQ(h.boolean(u + ".INVERTED.LATCH"), c.invert);
        EXPECT_EQ(h.boolean(u + ".FRC_ENBLD.LATCH_R"), c.frc);
        EXPECT_EQ(cmd(u), c.out) << "invert " << c.invert << " cal " << c.cal << " state " << c.state;
        h.run_passes(R160, 1);   // the feedback reads the signal group's last pass
        EXPECT_EQ(h.text(u + ".STATUS_STRNG.S_NAME"), c.out ? " Energized " : " De-energized ");
        EXPECT_EQ(h.integer(u + ".FDBK.MSG_SEL"), c.out);
    }
    // The inversion in force changes only while configuration is enabled.
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    h.set_bool(u + ".INVERT.IN", true);
    settle();
    EXPECT_EQ(h.boolean(u + ".INVERTED.LATCH"), 0);
}

// Function 48 (manual relay control) forces the relay to its entered state whatever the disable
// request and the calibration mode.
TEST_F(Relays, ManualRelayControl) {
    const std::string u = local(4);
    h.set_bool(u + ".DIS_FORCING.IN", true);
    function(u, 48);
    h.set_int(u + ".FORCE_PROTECT.TUNE", 1);
    settle();
    EXPECT_EQ(h.boolean(u + ".FRC_ENBLD.LATCH_R"), 1);
    EXPECT_EQ(h.boolean(u + ".FORCE_STATE.EQ"), 1);
    EXPECT_EQ(cmd(u), 1);
    h.set_int(u + ".FORCE_PROTECT.TUNE", 0);
    settle();
    EXPECT_EQ(cmd(u), 0);
    EXPECT_EQ(h.text(u + ".FUNCT_STRNG.S_NAME"), "Manual Relay Control");
}

// Disabling forcing: the drop-out delay stays 1 in four R160 passes, the reset pulse in seven,
// and the stored forced state returns to 0 in the pass the latch falls. With either time 0 the
// stored state is kept.
TEST_F(Relays, DisablingForcingResetsTheStoredState) {
    const std::string u = local(6);
    function(u, 1);
    const struct {
        float neg, dly;
        int delay_passes, pulse_passes, kept;
    } cases[] = {{0.5f, 1.0f, 4, 7, 0}, {0.0f, 1.0f, 0, 7, 1}, {0.5f, 0.0f, 4, 0, 1}};
    for (const auto& c : cases) {
        h.set_real(u + ".DISBL_DLY.NEG_DTIME", c.neg);
        h.set_real(u + ".RESET_STATE.DLY_TIME", c.dly);
        h.hold("CALMODE.NOTCALMODE.B_NAME", 0);
        h.set_bool(u + ".ENA_FORCING.IN", true);
        h.set_int(u + ".FORCE_PROTECT.TUNE", 1);
        h.run_passes(R160, 10);
        settle();
        ASSERT_EQ(cmd(u), 1);
        h.set_bool(u + ".ENA_FORCING.IN", false);
        h.set_bool(u + ".DIS_FORCING.IN", true);
        int delay = 0, pulse = 0;
        for (int p = 0; p < 10; ++p) {
            h.run_passes(R160, 1);
            if (p == 0) {
                EXPECT_EQ(h.boolean(u + ".FRC_ENBLD.LATCH_R"), 0);
                EXPECT_EQ(h.integer(u + ".FORCE_PROTECT.TUNE"), c.kept);
                EXPECT_EQ(h.boolean(u + ".FORCE_STATE.EQ"), c.kept);
            }
            delay += h.boolean(u + ".DISBL_DLY.DELAY");
            pulse += h.boolean(u + ".RESET_STATE.ONE_SHOT");
        }
        EXPECT_EQ(delay, c.delay_passes);
        EXPECT_EQ(pulse, c.pulse_passes);
        h.run_passes(R80, 2);
        EXPECT_EQ(cmd(u), 0);   // back to its function
        h.set_bool(u + ".DIS_FORCING.IN", false);
    }
}

// A forced state 1 restored at start-up: in force but not applied until forcing is enabled,
// and stored again as 0 only when forcing is disabled again.
TEST_F(Relays, RestartWithASavedForcedState) {
    const std::string u = local(7);
    h.set_int(u + ".FORCE_PROTECT.TUNE", 1);
    h.set_int(u + ".FORCE_PROTECT.SAMP_ITUNE", 1);   // what the start-up sets from TUNE
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean(u + ".FORCE_STATE.EQ"), 1);
    h.run_passes(R160, 10);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean(u + ".FRC_ENBLD.LATCH_R"), 0);
    EXPECT_EQ(cmd(u), 0);
    EXPECT_EQ(h.integer(u + ".FORCE_PROTECT.TUNE"), 1);
    h.hold("CALMODE.NOTCALMODE.B_NAME", 0);
    h.set_bool(u + ".ENA_FORCING.IN", true);
    settle();
    EXPECT_EQ(cmd(u), 1);
    h.set_bool(u + ".ENA_FORCING.IN", false);
    h.hold("CALMODE.NOTCALMODE.B_NAME", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.integer(u + ".FORCE_PROTECT.TUNE"), 0);
}

// ---- Modbus relay commands ----

TEST_F(Relays, ModbusCommands) {
    const std::string u = local(2);
    function(u, 1);
    settle();
    // On and off in the same pass set the latch; off alone resets it.
    h.hold("MOD_BW.BW_CMD.SEL_114", 1);
    h.hold("MOD_BW.BW_CMD.SEL_115", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("MOD_RELAY.RELAY_2.LATCH"), 1);
    EXPECT_EQ(h.boolean("MOD_RELAY.RELAY2_ON.OR"), 1);
    h.hold("MOD_BW.BW_CMD.SEL_114", 0);
    h.hold("MOD_BW.BW_CMD.SEL_115", 0);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("MOD_RELAY.RELAY_2.LATCH"), 1);
    EXPECT_EQ(h.boolean("CNFG_BO.RLY02_CMD.B_SW"), 0);   // Modbus forcing not enabled
    h.hold("CALMODE.ENA_MODFRC.B_NAME", 1);
    settle();
    EXPECT_EQ(h.boolean("CNFG_BO.RLY02_CMD.B_SW"), 1);
    EXPECT_EQ(cmd(u), 0);
    h.hold("MOD_BW.BW_CMD.SEL_115", 1);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("MOD_RELAY.RELAY_2.LATCH"), 0);
    EXPECT_EQ(h.boolean("CNFG_BO.RLY02_CMD.B_SW"), 0);
    // Relay 12: the direct command (entry 53) and the on and off entries 134, 135.
    h.hold("MOD_BW.BW_CMD.SEL_53", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("CNFG_BO.RLY12_CMD.B_SW"), 1);
    h.hold("MOD_BW.BW_CMD.SEL_53", 0);
    h.hold("MOD_BW.BW_CMD.SEL_134", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("MOD_RELAY.RELAY_12.LATCH"), 1);
    EXPECT_EQ(h.boolean("CNFG_BO.RLY12_CMD.B_SW"), 1);
    h.hold("CALMODE.ENA_MODFRC.B_NAME", 0);
    settle();
    EXPECT_EQ(h.boolean("CNFG_BO.RLY12_CMD.B_SW"), 0);
}

// ---- configuration pass ----

TEST_F(Relays, InstanceDefaults) {
    h.hold("BO_MUX.ALARM.B_NAME", 0);   // no summary alarm (the program raises some at power-up)
    h.unhold("CALMODE.CFG_SAMPL_OK.B_NAME");
    h.unhold("MASTER.IO_LOCK_OR_PWR.B_NAME");
    h.run_passes(R160, 4);
    EXPECT_EQ(h.integer(local(2) + ".RLY_FUNCT.IN"), 4);
    EXPECT_EQ(h.integer(local(2) + ".RLY_FUNCTION.SAMP_ITUNE"), 4);
    EXPECT_EQ(h.text(local(2) + ".FUNCT_STRNG.S_NAME"), "Summary Alarm");
    EXPECT_EQ(h.boolean("BO_MUX.CHAN_USED.LIST_1"), 1);
    EXPECT_EQ(h.boolean("BO_MUX.CHAN_USED.LIST_2"), 1);
    EXPECT_EQ(h.boolean("BO_MUX.CHAN_USED.LIST_3"), 0);
    EXPECT_EQ(h.integer(local(12) + ".RLY_FUNCTION.SAMP_ITUNE"), 1);
    EXPECT_EQ(h.text(local(12) + ".RLY_TAG.S_NAME"), "Relay 12");
    EXPECT_EQ(h.text(remote(16) + ".RLY_TAG.S_NAME"), "JV5 Relay 16");
    EXPECT_EQ(h.text(local(12) + ".LVL_FUNCT_STRNG.S_NAME"), "--- Not Used ---");
    EXPECT_EQ(h.real(local(6) + ".DISBL_DLY.NEG_DTIME"), 0.5f);
    EXPECT_EQ(h.real(local(6) + ".RESET_STATE.DLY_TIME"), 1.0f);
    EXPECT_EQ(cmd(local(2)), 0);   // no summary alarm
    EXPECT_EQ(h.text(local(2) + ".STATUS_STRNG.S_NAME"), " De-energized ");
}

// The numbers are sampled, clamped into their lists, once per sample pulse and only while
// configuration is enabled.
TEST_F(Relays, ConfigurationPass) {
    const std::string u = local(8);
    const struct {
        int funct, wiz_ena, wiz, lvl, use, open, pulses;
        int function, signal, used;
    } cases[] = {
        {0, 0, 1, 40, 0, 1, 1, 1, 35, 0},
        {95, 0, 1, 0, 0, 1, 1, 80, 1, 1},
        {12, 1, 30, 3, 0, 1, 1, 30, 3, 1},    // the wizard's number
        {20, 0, 30, 3, 0, 0, 1, 30, 3, 1},    // closed: frozen
        {20, 0, 30, 1, 1, 1, 1, 20, 1, 0},    // level switch on signal 1: not in use
        {20, 0, 30, 7, 1, 1, 1, 20, 7, 1},
    };
    for (const auto& c : cases) {
        h.set_int(u + ".RLY_FUNCT.IN", c.funct);
        h.set_bool(u + ".WIZ_ENA.IN", c.wiz_ena);
        h.set_int(u + ".WIZ_FUNCT.IN", c.wiz);
        h.set_int(u + ".LVL_SW_FUNCT.IN", c.lvl);
        h.set_bool(u + ".USE_LVL_SW.IN", c.use);
        h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", c.open);
        h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 1);
        h.run_passes(R160, 1);
        h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 0);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.integer(u + ".RLY_FUNCT.I_NAME"), c.funct);
        EXPECT_EQ(h.integer(u + ".LVL_SW_FUNCT.I_NAME"), c.lvl);
        EXPECT_EQ(h.integer(u + ".BI_SW.I_SW"), c.wiz_ena ? c.wiz : c.funct);
        EXPECT_EQ(h.integer(u + ".RLY_FUNCTION.SAMP_ITUNE"), c.function) << c.funct;
        EXPECT_EQ(h.integer(u + ".RLY_LVL_FUNCT.SAMP_ITUNE"), c.signal);
        EXPECT_EQ(h.integer(u + ".FUNCT_INT.I_NAME"), c.function);
        EXPECT_EQ(h.integer(u + ".OUT_LVL_SW_FUNCT.I_NAME"), c.signal);
        EXPECT_EQ(h.boolean(u + ".RLY_USED.GT"), c.used);
        EXPECT_EQ(h.boolean("BO_MUX.CHAN_USED.LIST_8"), c.used);
    }
    // A pulse held at 1 samples once.
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 1);
    h.set_int(u + ".RLY_FUNCT.IN", 9);
    h.run_passes(R160, 1);
    h.set_int(u + ".RLY_FUNCT.IN", 10);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.integer(u + ".RLY_FUNCTION.SAMP_ITUNE"), 9);
    // Closed: a direct write of TUNE waits for the next opening.
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    h.set_int(u + ".RLY_FUNCTION.TUNE", 17);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.integer(u + ".RLY_FUNCTION.SAMP_ITUNE"), 9);
    h.hold("CALMODE.CFG_SAMPL_OK.B_NAME", 0);
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.integer(u + ".RLY_FUNCTION.SAMP_ITUNE"), 17);
}

// ---- relay section words of the three kernels ----

struct SectionPart {
    uint16_t readback = 0, counter = 0, status = 0, read_status = 0;
};

class Sections : public Relays {
protected:
    Sections() {
        for (int n = 1; n <= 12; ++n)
            for (const char* c : {"A1", "A2", "B1", "B2", "C1", "C2"}) h.hold(out(n, c), 0);
        for (int i = 0; i < 3; ++i) r10();
    }
    static std::string out(int n, const char* contact) {
        return "FTR_A_" + two(n) + ".OUT_" + contact + ".B_NAME";
    }
    // Writes the three kernels' section-1 words (counters advanced by `advance[k]`), one R10 pass.
    void r10(int adv_a = 1, int adv_b = 1, int adv_c = 1) {
        int16_t* parts[3] = {R7_TMRioA, R7_TMRioB, R7_TMRioC};
        const int adv[3] = {adv_a, adv_b, adv_c};
        for (int k = 0; k < 3; ++k) {
            SectionPart& s = p[k];
            s.counter = static_cast<uint16_t>(s.counter + adv[k]);
            parts[k][51] = static_cast<int16_t>(s.readback);
            parts[k][52] = static_cast<int16_t>(s.counter);
            parts[k][53] = static_cast<int16_t>(s.status);
            parts[k][54] = static_cast<int16_t>(s.read_status);
        }
        h.run_passes(R10, 1);
    }
    uint16_t word(int k) { return static_cast<uint16_t>(R7_TMRo[36 + k]); }
    int32_t fault(char k) { return h.boolean(std::string(1, k) + "1_A04_DIO.BO01.FAULT"); }
    SectionPart p[3];
};

// Advanced by 1 to 3: fresh; by 0 or 4: stale, failed at the fourth stale pass in a row.
TEST_F(Sections, CounterSteps) {
    h.hold(out(1, "A1"), 1);
    r10();
    ASSERT_EQ(word(0), 0x0001);
    const struct {
        int advance, stale_passes_to_fail;
    } cases[] = {{1, 0}, {2, 0}, {3, 0}, {0, 4}, {4, 4}};
    for (const auto& c : cases) {
        int failed_at = 0;
        for (int i = 1; i <= 5 && failed_at == 0; ++i) {
            r10(c.advance, 1, 1);
            if (word(0) == 0) failed_at = i;
        }
        EXPECT_EQ(failed_at, c.stale_passes_to_fail) << "advance " << c.advance;
        if (failed_at != 0) {
            EXPECT_EQ(fault('A'), 1);
            for (int n = 1; n <= 8; ++n)
                EXPECT_EQ(h.boolean("A1_A04_BO1.FTR_A0" + std::to_string(n) + "_A2.RDBACK_FLT"), 1);
            EXPECT_EQ(word(1), 0x0000);   // kernel B's word is its own
            EXPECT_EQ(fault('B'), 0);
        }
        for (int i = 0; i < 10; ++i) r10();   // stale score back to 0
        EXPECT_EQ(fault('A'), 0);
    }
}

TEST_F(Sections, FaultSourcesAndBits) {
    // Relay 8's contact X2 is bit 15, relay 1's X1 bit 0; the readback bits are the contacts'.
    h.hold(out(8, "B2"), 1);
    h.hold(out(1, "C1"), 1);
    p[1].readback = 0x8001;
    h.run_passes(R20, 1);
    r10();
    EXPECT_EQ(word(1), 0x8000);
    EXPECT_EQ(word(2), 0x0001);
    EXPECT_EQ(h.boolean("B1_A04_BO1.FTR_A08_B2.DISPLAY"), 1);
    EXPECT_EQ(h.boolean("B1_A04_BO1.FTR_A08_B2.RDBACK_FLT"), 1);
    EXPECT_EQ(h.boolean("B1_A04_BO1.FTR_A01_B1.RDBACK_FLT"), 1);
    EXPECT_EQ(h.boolean("B1_A04_BO1.FTR_A01_B2.RDBACK_FLT"), 0);
    // Module fault bit and read failure: FAULT, the word still follows the commands.
    p[1].status = 0x4000;
    p[2].read_status = 1;
    r10();
    EXPECT_EQ(fault('B'), 1);
    EXPECT_EQ(fault('C'), 1);
    EXPECT_EQ(fault('A'), 0);
    EXPECT_EQ(word(1), 0x8000);
    EXPECT_EQ(word(2), 0x0001);
    p[1].status = 0;
    p[2].read_status = 0;
    r10();
    EXPECT_EQ(fault('B') + fault('C'), 0);
    // A kernel whose CPU is not in the R10 good mask: FAULT.
    h.cpusgood = 6;
    h.run_passes(R10, 2);
    r10();
    EXPECT_EQ(fault('A'), 1);
    EXPECT_EQ(fault('B'), 0);
    h.cpusgood = 7;
    h.run_passes(R10, 2);
    r10();
    EXPECT_EQ(fault('A'), 0);
    // Off the VME master: no supervision, the readback flags keep their values, words 0.
    VmeMasterController = 0;
    p[1].readback = 0;
    r10();
    VmeMasterController = 1;
    EXPECT_EQ(h.boolean("B1_A04_BO1.FTR_A08_B2.RDBACK_FLT"), 1);
    EXPECT_EQ(word(1), 0);
    r10();
    EXPECT_EQ(h.boolean("B1_A04_BO1.FTR_A08_B2.RDBACK_FLT"), 0);
}

// Section 2 in R80: counters fresh within 1 to 31 counts.
TEST_F(Sections, SectionTwo) {
    h.hold(out(12, "A2"), 1);
    h.hold(out(9, "C1"), 1);
    uint16_t counter = 0;
    auto r80 = [&](int advance) {
        counter = static_cast<uint16_t>(counter + advance);
        for (int16_t* part : {R4_TMRioA, R4_TMRioB, R4_TMRioC}) {
            part[0] = 0;
            part[1] = static_cast<int16_t>(counter);
            part[2] = 0;
            part[3] = 0;
        }
        h.run_passes(R80, 1);
    };
    for (int i = 0; i < 4; ++i) r80(1);
    EXPECT_EQ(static_cast<uint16_t>(R4_TMRo[0]), 0x0080);
    EXPECT_EQ(static_cast<uint16_t>(R4_TMRo[2]), 0x0001);
    r80(31);
    EXPECT_EQ(h.boolean("A1_A04_DIO.BO02.FAULT"), 0);
    for (int i = 0; i < 4; ++i) r80(32);
    EXPECT_EQ(h.boolean("A1_A04_DIO.BO02.FAULT"), 1);
    EXPECT_EQ(R4_TMRo[0], 0);
    EXPECT_EQ(h.boolean("A1_A04_BO2.FTR_A12_A2.RDBACK_FLT"), 1);
}

// ---- remote relay node ----

uint16_t node_field(LogicHarness& h, const char* image) {
    uint16_t w = 0;
    for (int n = 1; n <= 16; ++n)
        if (h.boolean(std::string(image) + ".BOUT_" + two(n) + ".DISPLAY") == 1) w = static_cast<uint16_t>(w | (1u << (n - 1)));
    return w;
}

TEST_F(Relays, RemoteRelayNodeWords) {
    function(remote(9), 6);
    settle();
    EXPECT_EQ(h.boolean("JV_BO_MUX.SEL_STATES.LIST_6"), 1);
    EXPECT_EQ(cmd(remote(9)), 1);
    EXPECT_EQ(node_field(h, "JV5KA1_BO"), 0x0100);
    EXPECT_EQ(node_field(h, "JV5KB1_BO"), 0x0100);
    // Relay 16 forced to 1 in calibration mode: both its words.
    const std::string u = remote(16);
    h.hold("CNFG_VTRX.NOT_INCAL.NOT", 0);
    h.set_bool(u + ".ENA_FORCING.IN", true);
    h.set_int(u + ".FORCE_PROTECT.TUNE", 1);
    settle();
    EXPECT_EQ(node_field(h, "JV5KA1_BO"), 0x8100);
    EXPECT_EQ(node_field(h, "JV5KB1_BO"), 0x8100);
    // The I/O lock blanks every node word, not the commands; the next pass after the release
    // follows the commands again.
    _SYS_INFO_C_PWD = 1;
    h.run_passes(R80, 1);
    EXPECT_EQ(node_field(h, "JV5KA1_BO"), 0);
    EXPECT_EQ(node_field(h, "JV5KB1_BO"), 0);
    EXPECT_EQ(cmd(remote(9)), 1);
    EXPECT_EQ(cmd(u), 1);
    EXPECT_EQ(h.boolean(u + ".RLY_OUT.B_SW"), 1);
    _SYS_INFO_C_PWD = 0;
    h.run_passes(R80, 1);
    EXPECT_EQ(node_field(h, "JV5KA1_BO"), 0x8100);
    EXPECT_EQ(node_field(h, "JV5KB1_BO"), 0x8100);
}

// RDBK is 1 when the node reports the channel's bit as 0; off the VME master it holds.
TEST_F(Relays, RemoteReadback) {
    const struct {
        int bit, vme, rdbk;
    } cases[] = {{1, 1, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
    for (const auto& c : cases) {
        remote_io_KA_CAN1.bo.bout[2] = c.bit;
        remote_io_KB_CAN1.bo.bout[15] = c.bit;
        VmeMasterController = c.vme;
        h.run_passes(R80, 1);
        VmeMasterController = 1;
        EXPECT_EQ(h.boolean("JV5KA1_BO.BOUT_03.RDBK"), c.rdbk);
        EXPECT_EQ(h.boolean("JV5KB1_BO.BOUT_16.RDBK"), c.rdbk);
    }
}

}  // namespace
