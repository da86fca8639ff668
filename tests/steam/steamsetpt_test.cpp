// Process setpoints through the real program's sheets: raise and lower by contact, tool and
// Modbus with the contact latches and the fast rate, the step test, the setpoint ramp with its
// targets, tracking and gate, the operator rates and their reload, the rate shown, and the
// cascade matching. Values other sheets produce are held; outside inputs are set.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "appgen/sheets/EXH_SETPT.h"
#include "appgen/sheets/EXT_SETPT.h"
#include "tests/framework/harness/logic_harness.h"

void special_case_tune(void* address, int32_t second);

namespace {

constexpr int R80 = 4, R160 = 5;

// The service tool's write of an operator command input (restarts or ends the command).
void tool_write(LogicHarness& h, const std::string& name, bool v) {
    h.set_bool(name, v);
    special_case_tune(h.address(name), 0);
}

// Past the power-up pulse, with the member's gate held and its limits as given; the controller
// counts as in control (no tracking, no step-test reset from it). `m`: EXT, EXH, INL or AUX.
void setup(LogicHarness& h, const std::string& m, float lo, float hi) {
    h.hold("RESET.PWR_UP_RST.ONE_SHOT", 0);
    h.hold("IFACE_IN_" + m + ".USE_" + m + ".B_NAME", 1);
    h.hold("IFACE_IN_" + m + ".MIN_" + m + "_SETPT.A_NAME", lo);
    h.hold("IFACE_IN_" + m + ".MAX_" + m + "_SETPT.A_NAME", hi);
    h.hold("IFACE_OUT_" + m + "." + m + "_IN_CONTROL.B_NAME", 1);
    if (m != "AUX") h.hold("IFACE_IN_" + m + "." + m + "_INCTRL.B_NAME", 1);
    h.run_passes(R160, 3);
}

// Puts the ramp's value at v (the ramp then holds it while nothing is selected).
void place_setpoint(LogicHarness& h, const std::string& m, float v) {
    (m == "EXT" ? app::EXT_SETPT::SETPT::st::S : app::EXH_SETPT::SETPT::st::S).set(v);
    h.run_passes(R80, 1);
}

// ---- setpoint ramp ----

// Raise held from 50 (maximum 100, normal rate 5/s, fast-rate delay 3 s, fast rate 10/s): 0.4
// per pass for 38 passes, from the 39th pass 0.8 per pass, stopping exactly at the maximum.
TEST(SetpointRamp, RaiseHeldMovesAtNormalThenFastRateAndStopsAtTheMaximum) {
    LogicHarness h;
    setup(h, "EXT", 0.0f, 100.0f);
    h.hold("IFACE_IN_EXT.EXT_RATE.A_NAME", 5.0);
    h.hold("EXT_RATE.FST_RATE.SAMP_TUNE", 10.0);
    h.hold("IFACE_IN_EXT.FAST_RATE_DLY.A_NAME", 3.0);
    h.run_passes(R160, 2);
    place_setpoint(h, "EXT", 50.0f);
    EXPECT_EQ(h.integer("EXT_SETPT.SETPT.POS_SEL"), 0);

    h.hold("MOD_BW.BW_CMD.SEL_60", 1);   // Modbus raise
    int fast_pass = 0;
    for (int k = 1; k <= 38; ++k) {
        h.run_passes(R80, 1);
        if (fast_pass == 0 && h.boolean("EXT_R_L.PNL_MD_RDL.DELAY") == 1) fast_pass = k;
    }
    EXPECT_EQ(fast_pass, 0);
    EXPECT_NEAR(h.real("EXT_SETPT.SETPT.RAMP"), 65.2f, 1e-3);
    EXPECT_EQ(h.boolean("EXT_SETPT.SETPT.MOVING_UP"), 1);
    EXPECT_EQ(h.integer("EXT_SETPT.SETPT.POS_SEL"), 5);
    h.run_passes(R80, 1);   // 39th pass: the command has been held 3.04 s
    EXPECT_EQ(h.boolean("EXT_R_L.PNL_MD_RDL.DELAY"), 1);
    EXPECT_NEAR(h.real("EXT_SETPT.SETPT.RAMP"), 66.0f, 1e-3);
    h.run_passes(R80, 43);   // 66.0 + 42 x 0.8 = 99.6, then the last step stops at 100
    EXPECT_EQ(h.real("EXT_SETPT.SETPT.RAMP"), 100.0f);
    EXPECT_EQ(h.boolean("EXT_SETPT.SETPT.MOVING_UP"), 0);
    EXPECT_EQ(h.boolean("EXT_SETPT.SETPT.P_LIM_5"), 1);
    EXPECT_EQ(h.real("IFACE_OUT_EXT.EXT_SP.A_NAME"), 100.0f);
    EXPECT_EQ(h.real("AO_MUX.EXT_ADM_SP.A_NAME"), 100.0f);
    // Released: the fast flag drops at once and the setpoint holds.
    h.hold("MOD_BW.BW_CMD.SEL_60", 0);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("EXT_R_L.PNL_MD_RDL.DELAY"), 0);
    EXPECT_EQ(h.integer("EXT_SETPT.SETPT.POS_SEL"), 0);
    EXPECT_EQ(h.real("EXT_SETPT.SETPT.RAMP"), 100.0f);
}

// Remote active: a lower command is not permitted and the remote target wins; a non-finite
// target leaves the ramp where it is with its selection shown.
TEST(SetpointRamp, RemoteBlocksLowerAndANonFiniteTargetHolds) {
    LogicHarness h;
    setup(h, "EXH", 0.0f, 100.0f);
    place_setpoint(h, "EXH", 60.0f);
    h.hold("IFACE_OUT_EXH.RMT_EXH_ACTIVE.B_NAME", 1);
    h.hold("REMOTE_EXH.RMT_EXH_D.A_DEADBAND", 60.0);
    h.hold("MOD_BW.BW_CMD.SEL_99", 1);   // Modbus lower
    h.run_passes(R80, 5);
    EXPECT_EQ(h.boolean("EXH_R_L.LOWER.OR"), 1);
    EXPECT_EQ(h.boolean("EXH_R_L.AND_LOWER.AND"), 0);
    EXPECT_EQ(h.integer("EXH_SETPT.SETPT.POS_SEL"), 2);
    EXPECT_EQ(h.real("EXH_SETPT.SETPT.RAMP"), 60.0f);

    h.hold("REMOTE_EXH.RMT_EXH_D.A_DEADBAND", std::nan(""));
    h.run_passes(R80, 3);
    EXPECT_EQ(h.integer("EXH_SETPT.SETPT.POS_SEL"), 2);
    EXPECT_EQ(h.real("EXH_SETPT.SETPT.RAMP"), 60.0f);
    EXPECT_EQ(h.boolean("EXH_SETPT.SETPT.MOVING_DN") + h.boolean("EXH_SETPT.SETPT.MOVING_UP"), 0);
}

// A gate of 0 publishes 0 and keeps the internal value, which returns with the gate.
TEST(SetpointRamp, GateDroppedPublishesZeroThenTheHeldValue) {
    LogicHarness h;
    setup(h, "EXH", 0.0f, 100.0f);
    place_setpoint(h, "EXH", 37.5f);
    EXPECT_EQ(h.real("IFACE_OUT_EXH.EXH_SP.A_NAME"), 37.5f);
    h.hold("IFACE_IN_EXH.USE_EXH.B_NAME", 0);
    h.hold("MOD_BW.BW_CMD.SEL_100", 1);   // a raise meanwhile moves nothing
    h.run_passes(R160, 3);
    EXPECT_EQ(h.real("EXH_SETPT.SETPT.RAMP"), 0.0f);
    EXPECT_EQ(h.real("IFACE_OUT_EXH.EXH_SP.A_NAME"), 0.0f);
    EXPECT_EQ(h.real("AO_MUX.EXH_PRESS_SP.A_NAME"), 0.0f);
    h.hold("MOD_BW.BW_CMD.SEL_100", 0);
    h.hold("IFACE_IN_EXH.USE_EXH.B_NAME", 1);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.real("EXH_SETPT.SETPT.RAMP"), 37.5f);
}

// A controller not in control tracks its process value plus droop, clamped to the limits.
TEST(SetpointRamp, ControllerNotInControlTracksProcessValuePlusDroop) {
    struct Case {
        float hi, expect;
    };
    for (const Case c : {Case{100.0f, 43.5f}, Case{40.0f, 40.0f}}) {
        SCOPED_TRACE(c.hi);
        LogicHarness h;
        setup(h, "EXH", 0.0f, c.hi);
        place_setpoint(h, "EXH", 10.0f);
        h.hold("IFACE_IN_EXH.EXH_CTRL_EN.B_NAME", 1);
        h.hold("IFACE_IN_EXH.EXH_INPUT.A_NAME", 42.0);
        h.hold("EXH_CTRL.DROOP_SW.A_SW", 1.5);
        h.hold("IFACE_OUT_EXH.EXH_IN_CONTROL.B_NAME", 0);
        h.run_passes(R160, 3);
        h.run_passes(R80, 4);
        EXPECT_EQ(h.boolean("EXH_SETPT.RMP_TRACK.OR"), 1);
        EXPECT_EQ(h.integer("EXH_SETPT.SETPT.POS_SEL"), 1);
        EXPECT_EQ(h.real("EXH_SETPT.SETPT.RAMP"), c.expect);
        EXPECT_EQ(h.boolean("EXH_SETPT.SETPT.P_LIM_1"), 1);
        EXPECT_EQ(h.integer("EXH_SETPT.RAMP_RATE.INT_SEL"), 5);   // tracking rate shown
        // Taking control: tracking ends and the setpoint holds the tracked value.
        h.hold("IFACE_OUT_EXH.EXH_IN_CONTROL.B_NAME", 1);
        h.run_passes(R160, 3);
        h.hold("IFACE_IN_EXH.EXH_INPUT.A_NAME", 20.0);
        h.run_passes(R160, 3);
        EXPECT_EQ(h.integer("EXH_SETPT.SETPT.POS_SEL"), 0);
        EXPECT_EQ(h.real("EXH_SETPT.SETPT.RAMP"), c.expect);
    }
}

// The power-up pulse puts a controller's setpoint at its minimum and a limiter's at the
// configured initial setpoint, at the jump rate.
TEST(SetpointRamp, PowerUpPulseInitialisesControllerAndLimiter) {
    for (bool limiter : {false, true}) {
        SCOPED_TRACE(limiter);
        LogicHarness h;
        setup(h, "EXH", 10.0f, 100.0f);
        place_setpoint(h, "EXH", 70.0f);
        h.hold("IFACE_IN_EXH.EXH_CTRL_EN.B_NAME", limiter ? 0 : 1);
        h.hold("CNFG_EXHAUST.SP_INI.A_NAME", 55.0);
        h.run_passes(R160, 2);
        h.hold("RESET.PWR_UP_RST.ONE_SHOT", 1);
        h.run_passes(R80, 25);
        EXPECT_EQ(h.integer("EXH_SETPT.SETPT.POS_SEL"), 4);
        EXPECT_EQ(h.real("EXH_SETPT.SETPT.RAMP"), limiter ? 55.0f : 10.0f);
        h.hold("RESET.PWR_UP_RST.ONE_SHOT", 0);
        h.run_passes(R160, 3);
        EXPECT_EQ(h.integer("EXH_SETPT.SETPT.POS_SEL"), 0);
        EXPECT_EQ(h.real("EXH_SETPT.SETPT.RAMP"), limiter ? 55.0f : 10.0f);
    }
}

// Every member takes its own Modbus raise and lower and publishes its setpoint under its names.
TEST(SetpointRamp, EachMemberTakesItsOwnCommandsAndPublishesItsSetpoint) {
    struct Member {
        const char *m, *raise, *lower, *rate, *out, *ao;
    };
    for (const Member c : {Member{"EXT", "SEL_60", "SEL_59", "IFACE_IN_EXT.EXT_RATE.A_NAME", "IFACE_OUT_EXT.EXT_SP",
                                  "AO_MUX.EXT_ADM_SP"},
                           Member{"EXH", "SEL_100", "SEL_99", "CNFG_EXHAUST.SP_RATE.A_NAME", "IFACE_OUT_EXH.EXH_SP",
                                  "AO_MUX.EXH_PRESS_SP"},
                           Member{"INL", "SEL_84", "SEL_83", "CNFG_INLET.SP_RATE.A_NAME", "IFACE_OUT_INL.INL_SP",
                                  "AO_MUX.INLET_PRESS_SP"},
                           Member{"AUX", "SEL_34", "SEL_33", "IFACE_IN_AUX.AUX_RATE.A_NAME", "IFACE_OUT_AUX.AUX_SP",
                                  "AO_MUX.AUX_SETPT"}}) {
        const std::string m = c.m;
        SCOPED_TRACE(m);
        LogicHarness h;
        h.hold(c.rate, 5.0);
        setup(h, m, 0.0f, 100.0f);
        h.hold(std::string("MOD_BW.BW_CMD.") + c.raise, 1);
        h.run_passes(R80, 10);
        EXPECT_EQ(h.boolean(m + "_R_L.AND_RAISE.AND"), 1);
        EXPECT_EQ(h.integer(m + "_SETPT.SETPT.POS_SEL"), 5);
        EXPECT_NEAR(h.real(m + "_SETPT.SETPT.RAMP"), 4.0f, 1e-4);   // 10 passes at 5/s
        EXPECT_EQ(h.real(std::string(c.out) + ".A_NAME"), h.real(m + "_SETPT.SETPT.RAMP"));
        EXPECT_EQ(h.real(std::string(c.ao) + ".A_NAME"), h.real(m + "_SETPT.SETPT.RAMP"));
        h.hold(std::string("MOD_BW.BW_CMD.") + c.raise, 0);
        h.hold(std::string("MOD_BW.BW_CMD.") + c.lower, 1);
        h.run_passes(R80, 5);
        EXPECT_EQ(h.boolean(m + "_R_L.AND_LOWER.AND"), 1);
        EXPECT_EQ(h.integer(m + "_SETPT.SETPT.POS_SEL"), 4);
        EXPECT_NEAR(h.real(m + "_SETPT.SETPT.RAMP"), 2.0f, 1e-4);
    }
}

// The demand's raise and lower: its own Modbus commands, its operator command block (60 s) and
// the raise-or-lower-active flag.
TEST(RaiseLower, DemandCommandsAndTheirActiveFlag) {
    LogicHarness h;
    h.hold("RESET.PWR_UP_RST.ONE_SHOT", 0);
    h.hold("CNFG_EXT_DMD.USE_EXT_DMD.B_NAME", 1);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("EXT_DMD_R_L.EXT_BOTH.OR"), 0);
    h.hold("MOD_BW.BW_CMD.SEL_110", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("EXT_DMD_R_L.AND_RAISE.AND"), 1);
    EXPECT_EQ(h.boolean("EXT_DMD_R_L.EXT_BOTH.OR"), 1);
    h.hold("MOD_BW.BW_CMD.SEL_110", 0);
    tool_write(h, "IFACE_IN_EXT_DMD.RSE_LWR.IN_2", true);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("EXT_DMD_R_L.AND_RAISE.AND"), 0);
    EXPECT_EQ(h.boolean("EXT_DMD_R_L.AND_LOWER.AND"), 1);
    h.run_passes(R80, 745);   // 59.7 s
    EXPECT_EQ(h.boolean("EXT_DMD_R_L.AND_LOWER.AND"), 1);
    h.run_passes(R80, 6);
    EXPECT_EQ(h.boolean("EXT_DMD_R_L.AND_LOWER.AND"), 0);
    EXPECT_EQ(h.boolean("IFACE_IN_EXT_DMD.RSE_LWR.IN_2"), 0);
    h.hold("RMT_EXT_DMD_EN.RMTEXT_CTL.AND", 1);   // remote demand: no command passes
    h.hold("MOD_BW.BW_CMD.SEL_109", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("EXT_DMD_R_L.AND_LOWER.AND"), 0);
}

// ---- raise and lower ----

// A lower contact already closed when its chain starts running counts as a new closure, both
// at start-up and when the gate returns with the frozen delay output at 0.
TEST(RaiseLower, ContactClosedWhenTheChainStartsIsANewClosure) {
    for (bool gate_late : {false, true}) {
        SCOPED_TRACE(gate_late);
        LogicHarness h;
        h.hold("IFACE_IN_EXT.SEL_CONT.B_NAME", 1);
        h.hold("IFACE_IN_EXT.EXT_LWR_CONT.B_NAME", 1);
        h.hold("IFACE_IN_EXT.USE_EXT.B_NAME", gate_late ? 0 : 1);
        h.run_passes(R160, 3);
        if (gate_late) {
            EXPECT_EQ(h.boolean("EXT_R_L.DI_LWR_DLY.DELAY"), 0);
            EXPECT_EQ(h.boolean("EXT_R_L.RST_LOW.B_ACTION"), 0);
            h.hold("IFACE_IN_EXT.USE_EXT.B_NAME", 1);
            h.run_passes(R160, 3);
        }
        EXPECT_EQ(h.boolean("EXT_R_L.DI_LWR_DLY.DELAY"), 1);
        EXPECT_EQ(h.boolean("EXT_R_L.RST_LOW.B_ACTION"), 1);
        EXPECT_EQ(h.boolean("EXT_R_L.AND_LOWER.AND"), 1);
    }
}

// Lower contact held, then a Modbus raise: the contact's lower stops at once and stays off
// after the raise ends until the contact is reopened and closed.
TEST(RaiseLower, ModbusRaiseCancelsTheContactLowerUntilReclosed) {
    LogicHarness h;
    setup(h, "EXT", 0.0f, 100.0f);
    h.hold("IFACE_IN_EXT.SEL_CONT.B_NAME", 1);
    h.run_passes(R160, 2);
    h.hold("IFACE_IN_EXT.EXT_LWR_CONT.B_NAME", 1);
    h.run_passes(R160, 2);
    ASSERT_EQ(h.boolean("EXT_R_L.AND_LOWER.AND"), 1);
    h.hold("MOD_BW.BW_CMD.SEL_60", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("EXT_R_L.AND_LOWER.AND"), 0);
    EXPECT_EQ(h.boolean("EXT_R_L.AND_RAISE.AND"), 1);
    h.hold("MOD_BW.BW_CMD.SEL_60", 0);
    h.run_passes(R80, 5);
    EXPECT_EQ(h.boolean("EXT_R_L.AND_LOWER.AND"), 0);
    EXPECT_EQ(h.boolean("EXT_R_L.AND_RAISE.AND"), 0);
    h.hold("IFACE_IN_EXT.EXT_LWR_CONT.B_NAME", 0);
    h.run_passes(R160, 2);
    h.hold("IFACE_IN_EXT.EXT_LWR_CONT.B_NAME", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("EXT_R_L.AND_LOWER.AND"), 1);
}

// A held contact's latch is released by the Modbus command or the contact of the other direction,
// in either direction and in every member; it stays released until the contact is reclosed.
TEST(RaiseLower, OtherDirectionReleasesTheHeldContactInEveryMember) {
    struct Member {
        const char *m, *rl, *lower_cont, *raise_cont, *mod_lower, *mod_raise, *sel_cont;
    };
    const Member members[] = {
        {"EXT", "EXT_R_L", "IFACE_IN_EXT.EXT_LWR_CONT.B_NAME", "IFACE_IN_EXT.EXT_RAISE_CONT.B_NAME", "SEL_59", "SEL_60",
         "IFACE_IN_EXT.SEL_CONT.B_NAME"},
        {"EXH", "EXH_R_L", "IFACE_IN_EXH.EXH_LWR_CONT.B_NAME", "IFACE_IN_EXH.EXH_RAISE_CONT.B_NAME", "SEL_99", "SEL_100",
         "IFACE_IN_EXH.SEL_CONT.B_NAME"},
        {"INL", "INL_R_L", "IFACE_IN_INL.INL_LWR_CONT.B_NAME", "IFACE_IN_INL.INL_RAISE_CONT.B_NAME", "SEL_83", "SEL_84",
         "IFACE_IN_INL.SEL_CONT.B_NAME"},
        {"AUX", "AUX_R_L", "IFACE_IN_AUX.AUX_LWR_CONT.B_NAME", "IFACE_IN_AUX.AUX_RAISE_CONT.B_NAME", "SEL_33", "SEL_34",
         "IFACE_IN_AUX.SEL_CONT.B_NAME"},
        {"EXT_DMD", "EXT_DMD_R_L", "BI_MUX.MAN_DMD_LWR.B_NAME", "BI_MUX.MAN_DMD_RSE.B_NAME", "SEL_109", "SEL_110",
         "IFACE_IN_EXT_DMD.SEL_CONT.B_NAME"},
    };
    for (const Member& c : members) {
        for (const bool lower : {true, false}) {
            for (const bool by_modbus : {true, false}) {
                SCOPED_TRACE(testing::Message() << c.m << (lower ? " lower held, " : " raise held, ")
                                                << (by_modbus ? "Modbus" : "contact") << " of the other direction");
                LogicHarness h;
                const std::string m = c.m;
                if (m == "EXT_DMD") {
                    h.hold("RESET.PWR_UP_RST.ONE_SHOT", 0);
                    h.hold("CNFG_EXT_DMD.USE_EXT_DMD.B_NAME", 1);
                    h.hold("RMT_EXT_DMD_EN.RMTEXT_CTL.AND", 0);
                    h.run_passes(R160, 3);
                } else {
                    setup(h, m, 0.0f, 100.0f);
                }
                const std::string rl = c.rl;
                const std::string held = rl + (lower ? ".AND_LOWER.AND" : ".AND_RAISE.AND");
                const std::string other = rl + (lower ? ".AND_RAISE.AND" : ".AND_LOWER.AND");
                const std::string contact = lower ? c.lower_cont : c.raise_cont;
                const std::string releaser = by_modbus ? std::string("MOD_BW.BW_CMD.") + (lower ? c.mod_raise : c.mod_lower)
                                                       : std::string(lower ? c.raise_cont : c.lower_cont);
                h.hold(c.sel_cont, 1);
                h.hold(c.lower_cont, 0);
                h.hold(c.raise_cont, 0);
                h.run_passes(R160, 2);
                h.hold(contact, 1);
                h.run_passes(R160, 2);
                ASSERT_EQ(h.boolean(held), 1);
                ASSERT_EQ(h.boolean(other), 0);
                h.hold(releaser, 1);
                h.run_passes(R160, 2);
                EXPECT_EQ(h.boolean(held), 0);
                h.hold(releaser, 0);
                h.run_passes(R160, 2);
                EXPECT_EQ(h.boolean(held), 0);   // the contact still closed
                EXPECT_EQ(h.boolean(other), 0);
                h.hold(contact, 0);
                h.run_passes(R160, 2);
                h.hold(contact, 1);
                h.run_passes(R160, 2);
                EXPECT_EQ(h.boolean(held), 1);
            }
        }
    }
}

// Gate 0: contact changes leave the delay, pulse and latch blocks as they were; tool and Modbus
// commands still pass.
TEST(RaiseLower, GateZeroFreezesContactsButToolAndModbusStillCommand) {
    LogicHarness h;
    h.hold("IFACE_IN_EXH.SEL_CONT.B_NAME", 1);
    h.hold("IFACE_IN_EXH.USE_EXH.B_NAME", 0);
    h.hold("IFACE_IN_EXH.EXH_RAISE_CONT.B_NAME", 1);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("EXH_R_L.DI_RSE_DLY.DELAY"), 0);
    EXPECT_EQ(h.boolean("EXH_R_L.RST_RAISE.B_ACTION"), 0);
    EXPECT_EQ(h.boolean("EXH_R_L.AND_RAISE.AND"), 0);
    h.hold("IFACE_IN_EXH.RSE_LWR.OUT_2", 1);   // tool lower
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("EXH_R_L.AND_LOWER.AND"), 1);
    h.hold("IFACE_IN_EXH.RSE_LWR.OUT_2", 0);
    h.hold("MOD_BW.BW_CMD.SEL_100", 1);   // Modbus raise
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("EXH_R_L.AND_RAISE.AND"), 1);
    EXPECT_EQ(h.boolean("EXH_R_L.DI_RSE_DLY.DELAY"), 0);
}

// ---- step test ----

// The step command written once lasts 13 passes; a write of 0 ends a running command.
TEST(StepTest, StepCommandLastsOneSecondAndAWriteOfZeroEndsIt) {
    LogicHarness h;
    h.run_passes(R160, 2);
    tool_write(h, "EXH_R_L.GO_STEP_SP.IN_1", true);
    h.run_passes(R80, 13);
    EXPECT_EQ(h.boolean("EXH_R_L.GO_STEP_SP.OUT_1"), 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("EXH_R_L.GO_STEP_SP.OUT_1"), 0);
    EXPECT_EQ(h.boolean("EXH_R_L.GO_STEP_SP.IN_1"), 0);

    tool_write(h, "EXH_R_L.GO_STEP_SP.IN_3", true);
    h.run_passes(R80, 3);
    EXPECT_EQ(h.boolean("EXH_R_L.GO_STEP_SP.OUT_3"), 1);
    tool_write(h, "EXH_R_L.GO_STEP_SP.IN_3", false);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("EXH_R_L.GO_STEP_SP.OUT_3"), 0);
}

// Enable, step size clamped to a quarter of the range, and a step at 98 of +5 with maximum 100
// jumps to the maximum in the pulse's pass.
TEST(StepTest, EnabledStepIsLimitedAndJumpsToTheClampedTarget) {
    LogicHarness h;
    setup(h, "EXH", 0.0f, 100.0f);
    place_setpoint(h, "EXH", 98.0f);
    h.set_real("EXH_R_L.SP_STEP.TUNE", 7.0f);   // a saved step from an earlier test
    tool_write(h, "EXH_R_L.GO_STEP_SP.IN_2", true);
    h.run_passes(R80, 2);
    ASSERT_EQ(h.boolean("EXH_R_L.IFENA_STEPTEST.B_ACTION"), 1);
    EXPECT_EQ(h.real("EXH_R_L.SP_STEP.SAMP_TUNE"), 0.0f);   // a new test starts with no step
    EXPECT_EQ(h.boolean("EXH_R_L.SP_STEP.EN_ENT_OUT"), 1);
    EXPECT_EQ(h.real("EXH_R_L.SP_STEP.HI_LIM_OUT"), 25.0f);
    EXPECT_EQ(h.real("EXH_R_L.SP_STEP.LO_LIM_OUT"), -25.0f);

    h.set_real("EXH_R_L.SP_STEP.TUNE", 50.0f);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.real("EXH_R_L.SP_STEP.SAMP_TUNE"), 25.0f);
    EXPECT_EQ(h.boolean("EXH_R_L.SP_STEP.LIMITED"), 1);

    h.set_real("EXH_R_L.SP_STEP.TUNE", 5.0f);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("EXH_R_L.SP_STEP.LIMITED"), 0);
    EXPECT_EQ(h.real("EXH_R_L.STEP_SP_LMT.A_LIMITER"), 100.0f);
    tool_write(h, "EXH_R_L.GO_STEP_SP.IN_1", true);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("EXH_SETPT.ENA_STEP_ONE_SHOT.ONE_SHOT"), 1);
    EXPECT_EQ(h.integer("EXH_SETPT.SETPT.POS_SEL"), 6);
    EXPECT_EQ(h.real("EXH_SETPT.SETPT.RAMP"), 100.0f);
    EXPECT_EQ(h.boolean("EXH_SETPT.SETPT.P_LIM_5"), 1);
    EXPECT_EQ(h.boolean("EXH_SETPT.SETPT.P_LIM_6"), 1);
    h.run_passes(R80, 1);   // one pulse per command
    EXPECT_EQ(h.boolean("EXH_SETPT.ENA_STEP_ONE_SHOT.ONE_SHOT"), 0);
}

// The enable with the stored qualifier: disable and enable commands together leave it
// disabled; raise/lower activity and loss of control end it.
TEST(StepTest, ResetsOfTheEnable) {
    struct Case {
        const char* name;
        const char* held;
        double value;
    };
    for (const Case c : {Case{"enable and disable together", "EXH_R_L.GO_STEP_SP.OUT_3", 1},
                         Case{"raise command", "MOD_BW.BW_CMD.SEL_100", 1},
                         Case{"not in control", "IFACE_IN_EXH.EXH_INCTRL.B_NAME", 0},
                         Case{"remote enabled", "RMT_EXH_EN.ENABLED.LATCH_R", 1}}) {
        SCOPED_TRACE(c.name);
        LogicHarness h;
        setup(h, "EXH", 0.0f, 100.0f);
        h.hold(c.held, c.value);
        tool_write(h, "EXH_R_L.GO_STEP_SP.IN_2", true);
        h.run_passes(R80, 3);
        EXPECT_EQ(h.boolean("EXH_R_L.GO_STEP_SP.OUT_2"), 1);
        EXPECT_EQ(h.boolean("EXH_R_L.IFENA_STEPTEST.B_ACTION"), 0);
        EXPECT_EQ(h.integer("EXH_R_L.IFENA_STEPTEST.ACT_OUT"), 2);
    }
}

// ---- rates ----

// With the hold inputs at 0 the power-up pulse reloads the operator rates from the configured
// normal rate, each within its limits; with them at 1 the saved values stay.
TEST(SetpointRates, PowerUpReloadFromTheNormalRate) {
    struct Case {
        const char *m, *normal_src;
        bool hold;
        float normal, multiple, entered, fast;
    };
    for (const Case c : {Case{"EXH", "CNFG_EXHAUST", false, 4.0f, 3.0f, 4.0f, 12.0f},
                         Case{"EXH", "CNFG_EXHAUST", false, 1000.0f, 5.0f, 1000.0f, 5000.0f},
                         Case{"EXH", "CNFG_EXHAUST", true, 4.0f, 3.0f, 2.5f, 10.0f},
                         Case{"INL", "CNFG_INLET", false, 4.0f, 3.0f, 4.0f, 12.0f}}) {
        const std::string m = c.m;
        SCOPED_TRACE(m + " " + std::to_string(c.normal));
        LogicHarness h;
        h.hold("RESET.PWR_UP_RST.ONE_SHOT", 0);
        h.set_bool("IFACE_IN_" + m + ".HOLD_CHANGES.IN", c.hold);
        h.set_bool("IFACE_IN_" + m + ".HOLD_CHANGES_RMT.IN", c.hold);
        h.hold(std::string(c.normal_src) + ".SP_RATE.A_NAME", c.normal);
        h.set_real(m + "_RATE.FAST_RATE.IN_1", c.multiple);
        h.run_passes(R160, 3);
        h.hold("RESET.PWR_UP_RST.ONE_SHOT", 1);   // a 2 s pulse
        h.run_passes(R80, 25);
        h.hold("RESET.PWR_UP_RST.ONE_SHOT", 0);
        h.run_passes(R160, 3);
        EXPECT_EQ(h.real(m + "_RATE.ENTR_RATE.SAMP_TUNE"), c.entered);
        EXPECT_EQ(h.real(m + "_RATE.N_MTCH_RMT.SAMP_TUNE"), c.entered);
        EXPECT_EQ(h.real(m + "_RATE.FST_RATE.SAMP_TUNE"), c.fast);
        EXPECT_EQ(h.real(m + "_RATE.TRACK_RATE.MULTIPLY"), c.normal * c.multiple * 25.0f);
    }
}

// The rate in use as shown: remote and not matched together show the not-matched rate.
TEST(SetpointRates, RateShownFollowsThePriorityOfTheRamp) {
    LogicHarness h;
    setup(h, "EXH", 0.0f, 100.0f);
    h.hold("CNFG_EXHAUST.RMT_MAX_RATE.A_NAME", 7.0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.integer("EXH_SETPT.RAMP_RATE.INT_SEL"), 0);
    h.hold("IFACE_OUT_EXH.RMT_EXH_ACTIVE.B_NAME", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.integer("EXH_SETPT.RAMP_RATE.INT_SEL"), 2);
    EXPECT_EQ(h.real("EXH_SETPT.RAMP_RATE.A_MUX_HSS"), 7.0f);
    h.hold("RMT_EXH_EN.N_MTCH_RTE.LATCH", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.integer("EXH_SETPT.RAMP_RATE.INT_SEL"), 3);
    EXPECT_EQ(h.real("EXH_SETPT.RAMP_RATE.A_MUX_HSS"), h.real("EXH_RATE.N_MTCH_RMT.SAMP_TUNE"));
}

// Cascade enabled 30 speed units away from the speed reference with a window of 7.2: not
// matched until the reference is within the window, cleared in the following pass.
TEST(CascadeMatching, NotMatchedUntilWithinTheWindow) {
    LogicHarness h;
    h.hold("IFACE_IN_CASC.USE_CASC.B_NAME", 1);
    h.hold("IFACE_IN_SPEED.MAX_GOV.A_NAME", 3600.0);
    h.hold("IFACE_OUT_SPEED.CASCADE_ENABLED.B_NAME", 0);
    h.hold("SPDC.SPEED_REF.P_LIM_13", 0);
    h.hold("CASC_CTRL.CAS_TO_SPD.ADD", 3030.0);
    h.hold("IFACE_OUT_SPEED.SPD_REF.A_NAME", 3000.0);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("CASC_RATE.N_MATCHED.LATCH"), 0);
    h.hold("IFACE_OUT_SPEED.CASCADE_ENABLED.B_NAME", 1);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.real("CASC_RATE.WNDW_SIZE.MULTIPLY"), 3600.0f * 0.002f);
    EXPECT_EQ(h.boolean("CASC_RATE.N_MATCHED.LATCH"), 1);
    EXPECT_EQ(h.boolean("CASC_RATE.MATCHEDX.RAISE_VAL"), 1);
    EXPECT_EQ(h.boolean("CASC_RATE.MATCHEDX.EXCD_DB_2"), 1);
    EXPECT_EQ(h.boolean("CASC_RATE.SP_CLOSE.NOT"), 0);
    h.hold("IFACE_OUT_SPEED.SPD_REF.A_NAME", 3023.0);   // 7 below the demand
    for (int k = 0; k < 3 && h.boolean("CASC_RATE.SP_CLOSE.NOT") == 0; ++k) h.run_passes(R80, 1);
    ASSERT_EQ(h.boolean("CASC_RATE.SP_CLOSE.NOT"), 1);
    EXPECT_EQ(h.boolean("CASC_RATE.N_MATCHED.LATCH"), 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("CASC_RATE.N_MATCHED.LATCH"), 0);
    EXPECT_EQ(h.boolean("CASC_RATE.MATCHEDX.RAISE_VAL"), 0);
    EXPECT_EQ(h.boolean("CASC_RATE.MATCHEDX.EXCD_DB_2"), 0);
}

}  // namespace
