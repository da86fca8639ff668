// Entered process setpoints through the real program's sheets: the operator's entry with its
// validity, reload and go-to pulse, the Modbus value with its write delay, go-to command, link
// alarm and re-sampling, the target offered to the setpoint ramp, the Modbus scales with their
// change and re-sample pulses, the inlet tuner status decode and the initial admission share.
// Values other sheets produce are held; outside inputs are set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R160 = 5;

// The extraction member, past the start-up scale change, with limits 10..100, a valid entry
// (50) not yet sent, Modbus commands enabled on a healthy link, a write delay of 1 s,
// multiplier 10 and register value 0. The setpoint ramp never reports arrival unless a test
// lets it.
void setup_ext(LogicHarness& h) {
    h.set_real("EXT_ENTRD.ENTR_EXT_SP.TUNE", 50.0f);
    h.hold("IFACE_IN_EXT.MIN_EXT_SETPT.A_NAME", 10.0);
    h.hold("IFACE_IN_EXT.MAX_EXT_SETPT.A_NAME", 100.0);
    h.hold("RMT_LOCAL.ANY_MOD_EN.OR", 1);
    h.hold("ALARMS.ANY_MOD1_ALM.AND", 0);
    h.hold("ALARMS.LK1_NT_PLS.ONE_SHOT", 0);
    h.set_real("MOD.AW_DLY.IN", 1.0f);
    h.hold("AI_MUX.EXT_ADM_IN1_MODX.A_NAME", 10.0);
    h.hold("MOD.MOD1.AW_V_4", 0.0);
    h.hold("EXT_SETPT.SETPT.P_LIM_3", 0);
    h.hold("EXT_R_L.EXT_BOTH.OR", 0);
    h.run_passes(R160, 40);   // the change pulse of the first multiplier (5 s) is over
}

// Runs R160 passes until `flag` is 1 (at most `limit`); returns the passes run, -1 if never.
int passes_until(LogicHarness& h, const std::string& flag, int limit) {
    for (int k = 1; k <= limit; ++k) {
        h.run_passes(R160, 1);
        if (h.boolean(flag) == 1) return k;
    }
    return -1;
}

// The number of consecutive R160 passes, from the next one, in which `flag` is 1.
int pulse_length(LogicHarness& h, const std::string& flag) {
    int n = 0;
    for (h.run_passes(R160, 1); h.boolean(flag) == 1 && n < 100; h.run_passes(R160, 1)) ++n;
    return n;
}

// ---- operator entry ----

// Limits are inclusive; a value just outside is refused (no go-to) and replaced, 3 s later and
// one pass, by the last accepted value, 0 before the first.
TEST(EnteredSetpoint, EntryValidityAndReload) {
    struct Case {
        float value;
        bool valid;
    };
    const Case cases[] = {{10.0f, true}, {100.0f, true}, {55.5f, true}, {9.99f, false}, {100.01f, false}, {-1e30f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        LogicHarness h;
        setup_ext(h);
        h.set_real("EXT_ENTRD.ENTR_EXT_SP.TUNE", c.value);
        h.set_bool("IFACE_IN_EXT.EXT_TUN_OK.IN", 1);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("EXT_ENTRD.INVALID_SP.OR"), c.valid ? 0 : 1);
        EXPECT_EQ(h.boolean("EXT_ENTRD.H_SER_OK.ONE_SHOT"), c.valid ? 1 : 0);
        EXPECT_EQ(h.boolean("EXT_ENTRD.H_SER_LAT.LATCH_R"), c.valid ? 1 : 0);
        if (c.valid) continue;
        // 3 s of 0.16 s passes: the delay ends in the 20th pass; the reload follows one pass later.
        EXPECT_EQ(passes_until(h, "EXT_ENTRD.LIMITED.DELAY", 30), 19);
        EXPECT_EQ(h.real("EXT_ENTRD.ENTR_EXT_SP.TUNE"), c.value);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.real("EXT_ENTRD.ENTR_EXT_SP.TUNE"), 0.0f);
    }
}

TEST(EnteredSetpoint, InvalidEntryIsReplacedByTheLastAcceptedValue) {
    LogicHarness h;
    setup_ext(h);
    h.set_real("EXT_ENTRD.ENTR_EXT_SP.TUNE", 42.0f);
    h.set_bool("IFACE_IN_EXT.EXT_TUN_OK.IN", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("EXT_ENTRD.ENTR_EXT_SP_A_SW.A_SW"), 42.0f);
    h.set_bool("IFACE_IN_EXT.EXT_TUN_OK.IN", 0);
    h.run_passes(R160, 4);   // an entry while the go-to pulse runs would be taken as well
    h.set_real("EXT_ENTRD.ENTR_EXT_SP.TUNE", 150.0f);
    h.run_passes(R160, 25);
    EXPECT_EQ(h.real("EXT_ENTRD.ENTR_EXT_SP.TUNE"), 42.0f);
    EXPECT_EQ(h.boolean("EXT_ENTRD.INVALID_SP.OR"), 0);
    EXPECT_EQ(h.real("EXT_ENTRD.ENTR_EXT_SP_A_SW.A_SW"), 42.0f);
}

// A held command starts one go-to on its rising edge: a pulse of four passes that takes the
// entered value and sets the latch; the target is that value (select 2). A later valid entry
// needs the command to rise again, or the entry to turn from invalid to valid under it.
TEST(EnteredSetpoint, HeldOperatorCommandStartsOneGoTo) {
    LogicHarness h;
    setup_ext(h);
    h.set_real("EXT_ENTRD.ENTR_EXT_SP.TUNE", 60.0f);
    h.set_bool("IFACE_IN_EXT.EXT_TUN_OK.IN", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("EXT_ENTRD.H_SER_OK.ONE_SHOT"), 1);
    EXPECT_EQ(pulse_length(h, "EXT_ENTRD.H_SER_OK.ONE_SHOT"), 3);   // four passes in all
    EXPECT_EQ(h.boolean("EXT_ENTRD.H_SER_LAT.LATCH_R"), 1);
    EXPECT_EQ(h.real("EXT_ENTRD.ENTRD_MUX.A_MUX_HSS"), 60.0f);
    EXPECT_EQ(h.integer("EXT_ENTRD.ENTRD_MUX.INT_SEL"), 2);
    EXPECT_EQ(h.boolean("EXT_ENTRD.H_SER_OK_NOT.NOT"), 1);

    h.set_real("EXT_ENTRD.ENTR_EXT_SP.TUNE", 70.0f);   // still held: nothing new
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("EXT_ENTRD.H_SER_OK.ONE_SHOT"), 0);
    EXPECT_EQ(h.real("EXT_ENTRD.ENTRD_MUX.A_MUX_HSS"), 60.0f);

    h.set_real("EXT_ENTRD.ENTR_EXT_SP.TUNE", 170.0f);   // invalid, then valid under the command
    h.run_passes(R160, 2);
    h.set_real("EXT_ENTRD.ENTR_EXT_SP.TUNE", 80.0f);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("EXT_ENTRD.H_SER_OK.ONE_SHOT"), 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.real("EXT_ENTRD.ENTRD_MUX.A_MUX_HSS"), 80.0f);
}

// Arrival ends the go-to: the ramp at its entered target with no pulse running sets the R80
// arrival flag, which clears the latch; the target falls back to the present setpoint.
TEST(EnteredSetpoint, ArrivalEndsTheGoTo) {
    LogicHarness h;
    setup_ext(h);
    h.hold("IFACE_OUT_EXT.EXT_SP.A_NAME", 33.0);
    h.set_real("EXT_ENTRD.ENTR_EXT_SP.TUNE", 60.0f);
    h.set_bool("IFACE_IN_EXT.EXT_TUN_OK.IN", 1);
    h.hold("EXT_SETPT.SETPT.P_LIM_3", 1);   // already there: only the running pulse holds it
    h.run_passes(R160, 4);
    EXPECT_EQ(h.boolean("EXT_ENTRD.H_SER_LAT.LATCH_R"), 1);
    EXPECT_EQ(h.boolean("EXT_ENTRD.AT_ENTRED.AND"), 0);
    h.run_passes(R160, 4);
    EXPECT_EQ(h.boolean("EXT_ENTRD.AT_ENTRED.AND"), 1);
    EXPECT_EQ(h.boolean("EXT_ENTRD.H_SER_LAT.LATCH_R"), 0);
    EXPECT_EQ(h.integer("EXT_ENTRD.ENTRD_MUX.INT_SEL"), 0);
    EXPECT_EQ(h.real("EXT_ENTRD.ENTRD_MUX.A_MUX_HSS"), 33.0f);
}

// ---- Modbus value ----

// A new register value starts a go-to by itself after the write delay (1 s: seven passes of
// the changed flag), with a pulse of seven passes; the value is register / multiplier clamped
// to the limits. Writing the held value again does nothing.
TEST(EnteredSetpoint, NewModbusValueStartsAGoToAfterTheWriteDelay) {
    struct Case {
        float reg;
        float target;
    };
    const Case cases[] = {{500.0f, 50.0f}, {5000.0f, 100.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reg);
        LogicHarness h;
        setup_ext(h);
        h.hold("MOD.MOD1.AW_V_4", c.reg);
        const int start = passes_until(h, "EXT_ENTRD.M1_PLS.ONE_SHOT", 30);
        EXPECT_EQ(start, 9);   // one pass to reach the delayed value, seven of delay, then the pulse
        EXPECT_EQ(h.real("EXT_ENTRD.M1_SP_LMT.A_LIMITER"), c.target);
        EXPECT_EQ(h.boolean("EXT_ENTRD.GOTO_M1_SP.LATCH_R"), 1);
        EXPECT_EQ(pulse_length(h, "EXT_ENTRD.M1_PLS.ONE_SHOT"), 6);   // seven in all
        EXPECT_EQ(h.real("EXT_ENTRD.M1_SMP_TUN.SAMP_TUNE"), c.target);
        EXPECT_EQ(h.real("EXT_ENTRD.ENTRD_MUX.A_MUX_HSS"), c.target);
        EXPECT_EQ(h.integer("EXT_ENTRD.ENTRD_MUX.INT_SEL"), 1);
        // The held value written again: no further go-to.
        h.hold("MOD.MOD1.AW_V_4", c.reg);
        EXPECT_EQ(passes_until(h, "EXT_ENTRD.M1_PLS.ONE_SHOT", 20), -1);
    }
}

// Gates of the Modbus go-to: the go-to command alone starts one at once; with Modbus commands
// not enabled neither the command nor a new value does.
TEST(EnteredSetpoint, ModbusGoToCommandAndItsGate) {
    for (int enabled : {1, 0}) {
        SCOPED_TRACE(enabled);
        LogicHarness h;
        setup_ext(h);
        h.hold("RMT_LOCAL.ANY_MOD_EN.OR", enabled);
        h.hold("IFACE_IN_EXT.MOD_EXT_ENTRD_GO_TO.B_NAME", 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("EXT_ENTRD.GOTO_M1_SP.LATCH_R"), enabled);
        h.hold("IFACE_IN_EXT.MOD_EXT_ENTRD_GO_TO.B_NAME", 0);
        if (enabled) continue;
        h.hold("MOD.MOD1.AW_V_4", 500.0);
        EXPECT_EQ(passes_until(h, "EXT_ENTRD.GOTO_M1_SP.LATCH_R", 20), -1);
    }
}

// A link alarm ends a Modbus go-to (one pass after it arises) and blocks a new value; the value
// found at the link's recovery is re-taken without a go-to.
TEST(EnteredSetpoint, LinkAlarmEndsAndBlocksTheModbusGoTo) {
    LogicHarness h;
    setup_ext(h);
    h.hold("MOD.MOD1.AW_V_4", 500.0);
    ASSERT_GT(passes_until(h, "EXT_ENTRD.GOTO_M1_SP.LATCH_R", 20), 0);
    h.run_passes(R160, 8);   // the go-to pulse is over, the latch holds
    ASSERT_EQ(h.boolean("EXT_ENTRD.M1_PLS.ONE_SHOT"), 0);
    h.hold("ALARMS.ANY_MOD1_ALM.AND", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("EXT_ENTRD.GOTO_M1_SP.LATCH_R"), 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("EXT_ENTRD.GOTO_M1_SP.LATCH_R"), 0);
    h.hold("MOD.MOD1.AW_V_4", 700.0);
    EXPECT_EQ(passes_until(h, "EXT_ENTRD.M1_PLS.ONE_SHOT", 20), -1);
    // Recovery with the recovery pulse: 70 is taken, no go-to follows.
    h.hold("ALARMS.ANY_MOD1_ALM.AND", 0);
    h.hold("ALARMS.LK1_NT_PLS.ONE_SHOT", 1);
    h.run_passes(R160, 1);
    h.hold("ALARMS.LK1_NT_PLS.ONE_SHOT", 0);
    EXPECT_EQ(passes_until(h, "EXT_ENTRD.M1_PLS.ONE_SHOT", 20), -1);
    EXPECT_EQ(h.real("EXT_ENTRD.M1_SMP_TUN.SAMP_TUNE"), 70.0f);
}

// At power-up the first multiplier counts as a change: the register value is taken without a
// go-to. A later change of multiplier re-takes the rescaled value, again without a go-to.
TEST(EnteredSetpoint, PowerUpAndScaleChangeRetakeWithoutGoTo) {
    LogicHarness h;
    h.hold("IFACE_IN_EXT.MIN_EXT_SETPT.A_NAME", 0.0);
    h.hold("IFACE_IN_EXT.MAX_EXT_SETPT.A_NAME", 100.0);
    h.hold("RMT_LOCAL.ANY_MOD_EN.OR", 1);
    h.hold("ALARMS.ANY_MOD1_ALM.AND", 0);
    h.set_real("MOD.AW_DLY.IN", 1.0f);
    h.hold("AI_MUX.EXT_ADM_IN1_MODX.A_NAME", 10.0);
    h.hold("MOD.MOD1.AW_V_4", 500.0);
    h.hold("EXT_SETPT.SETPT.P_LIM_3", 0);
    EXPECT_EQ(passes_until(h, "EXT_ENTRD.M1_PLS.ONE_SHOT", 60), -1);
    EXPECT_EQ(h.real("EXT_ENTRD.M1_SMP_TUN.SAMP_TUNE"), 50.0f);
    h.hold("AI_MUX.EXT_ADM_IN1_MODX.A_NAME", 20.0);   // the master's register follows later
    h.run_passes(R160, 10);
    h.hold("MOD.MOD1.AW_V_4", 1000.0);
    EXPECT_EQ(passes_until(h, "EXT_ENTRD.M1_PLS.ONE_SHOT", 60), -1);
    EXPECT_EQ(h.real("EXT_ENTRD.M1_SMP_TUN.SAMP_TUNE"), 50.0f);
    EXPECT_EQ(h.boolean("EXT_ENTRD.GOTO_M1_SP.LATCH_R"), 0);
}

// Both go-tos in one pass: the operator's value is offered (select 2 over select 1).
TEST(EnteredSetpoint, OperatorWinsOverModbusInOnePass) {
    LogicHarness h;
    setup_ext(h);
    h.hold("MOD.MOD1.AW_V_4", 500.0);
    h.run_passes(R160, 3);
    h.set_real("EXT_ENTRD.ENTR_EXT_SP.TUNE", 25.0f);
    h.set_bool("IFACE_IN_EXT.EXT_TUN_OK.IN", 1);
    h.hold("IFACE_IN_EXT.MOD_EXT_ENTRD_GO_TO.B_NAME", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("EXT_ENTRD.GOTO_M1_SP.LATCH_R"), 1);
    EXPECT_EQ(h.boolean("EXT_ENTRD.H_SER_LAT.LATCH_R"), 1);
    EXPECT_EQ(h.integer("EXT_ENTRD.ENTRD_MUX.INT_SEL"), 2);
    EXPECT_EQ(h.real("EXT_ENTRD.ENTRD_MUX.A_MUX_HSS"), 25.0f);
}

// Select 3 offers 0.0 whatever the latches (exhaust member); the demand member takes the
// register divided by 100.
TEST(EnteredSetpoint, SelectThreeAndTheDemandRegister) {
    LogicHarness h;
    h.hold("IFACE_IN_EXH.MIN_EXH_SETPT.A_NAME", 10.0);
    h.hold("IFACE_IN_EXH.MAX_EXH_SETPT.A_NAME", 100.0);
    h.hold("EXH_SETPT.SETPT.P_LIM_3", 0);
    h.hold("CNFG_EXT_DMD.MIN_DMD_SETPT.A_NAME", 0.0);
    h.hold("CNFG_EXT_DMD.MAX_DMD_SETPT.A_NAME", 100.0);
    h.hold("MOD.MOD1.AW_V_9", 4550.0);
    h.run_passes(R160, 40);
    h.set_real("EXH_ENTRD.ENTR_EXH_SP.TUNE", 40.0f);
    h.set_bool("IFACE_IN_EXH.EXH_TUN_OK.IN", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.integer("EXH_ENTRD.ENTRD_MUX.INT_SEL"), 2);
    h.set_bool("EXH_ENTRD.ENTRD_MUX.SEL_3", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("EXH_ENTRD.H_SER_LAT.LATCH_R"), 1);
    EXPECT_EQ(h.integer("EXH_ENTRD.ENTRD_MUX.INT_SEL"), 3);
    EXPECT_EQ(h.real("EXH_ENTRD.ENTRD_MUX.A_MUX_HSS"), 0.0f);

    EXPECT_FLOAT_EQ(h.real("EXT_DMD_ENTRD.M1_AW2_Z_DIV.DIVIDE"), 45.5f);
    EXPECT_FLOAT_EQ(h.real("EXT_DMD_ENTRD.M1_SMP_TUN.SAMP_TUNE"), 45.5f);   // taken at power-up
}

// ---- every member ----

// One table row per member: its sheet, entered tunable, operator command, limits, arrival flag,
// Modbus register and the multiplier it is divided by (set through the name given, "" for the
// demand's fixed 100), and a cancel cause that the test's start-up state would hold (the
// cascade counts every shutdown, the demand its enable), held at the value that lets it go;
// whether it has the select-3 pin.
struct MemberCase {
    const char* sheet;
    const char* entered;
    const char* command;
    const char* min;
    const char* max;
    const char* arrival;
    const char* reg;
    const char* scale;
    const char* cancel;
    int go;
    bool select3;
};
const MemberCase kMembers[] = {
    {"EXT_ENTRD", "ENTR_EXT_SP", "IFACE_IN_EXT.EXT_TUN_OK.IN", "IFACE_IN_EXT.MIN_EXT_SETPT.A_NAME",
     "IFACE_IN_EXT.MAX_EXT_SETPT.A_NAME", "EXT_SETPT.SETPT.P_LIM_3", "MOD.MOD1.AW_V_4", "AI_MUX.EXT_ADM_IN1_MODX.A_NAME",
     "EXT_R_L.EXT_BOTH.OR", 0, false},
    {"EXH_ENTRD", "ENTR_EXH_SP", "IFACE_IN_EXH.EXH_TUN_OK.IN", "IFACE_IN_EXH.MIN_EXH_SETPT.A_NAME",
     "IFACE_IN_EXH.MAX_EXH_SETPT.A_NAME", "EXH_SETPT.SETPT.P_LIM_3", "MOD.MOD1.AW_V_7",
     "AI_MUX.EXHAUST_PRES1_MODX.A_NAME", "EXH_R_L.EXH_BOTH.OR", 0, true},
    {"INL_ENTRD", "ENTR_INL_SP", "IFACE_IN_INL.INL_TUN_OK.IN", "IFACE_IN_INL.MIN_INL_SETPT.A_NAME",
     "IFACE_IN_INL.MAX_INL_SETPT.A_NAME", "INL_SETPT.SETPT.P_LIM_3", "MOD.MOD1.AW_V_6", "AI_MUX.INLET_PRES1_MODX.A_NAME",
     "INL_R_L.INL_BOTH.OR", 0, true},
    {"CASC_ENTRD", "ENTR_CASC_SP", "IFACE_IN_CASC.CAS_TUN_OK.IN", "CASC_SETPT.MIN_SETPT.A_NAME",
     "CASC_SETPT.MAX_SETPT.A_NAME", "CASC_SETPT.SETPT.P_LIM_3", "MOD.MOD1.AW_V_2", "AI_MUX.CASC_IN1_MODX.A_NAME",
     "SHUTDOWNS.ANY_SD.B_NAME", 0, false},
    {"EXT_DMD_ENTRD", "ENTR_EXT_SP", "IFACE_IN_EXT_DMD.TUN_OK.IN", "CNFG_EXT_DMD.MIN_DMD_SETPT.A_NAME",
     "CNFG_EXT_DMD.MAX_DMD_SETPT.A_NAME", "EXT_DMD_RAMP.DEMAND.P_LIM_4", "MOD.MOD1.AW_V_9", "",
     "EXT_DMD_ENBL.ENABLED.LATCH_R", 1, true},
    {"AUX_ENTRD", "ENTR_AUX_SP", "IFACE_IN_AUX.AUX_TUN_OK.IN", "IFACE_IN_AUX.MIN_AUX_SETPT.A_NAME",
     "IFACE_IN_AUX.MAX_AUX_SETPT.A_NAME", "AUX_SETPT.SETPT.P_LIM_3", "MOD.MOD1.AW_V_3", "AI_MUX.AUX_IN1_MODX.A_NAME",
     "AUX_R_L.AUX_BOTH.OR", 0, true},
};

// Each member: an operator go-to offers the entered value and ends on arrival; then a new
// register value (50 x multiplier) becomes a Modbus go-to to 50 after the write delay.
TEST(EnteredSetpoint, EveryMemberGoesToTheOperatorThenTheModbusValue) {
    for (const MemberCase& m : kMembers) {
        SCOPED_TRACE(m.sheet);
        const std::string s = m.sheet;
        LogicHarness h;
        h.hold(m.min, 0.0);
        h.hold(m.max, 100.0);
        h.hold(m.arrival, 0);
        h.hold("MOD.PORT1_USED.B_NAME", 1);   // port 1 in use and forced to take commands
        h.set_bool("RMT_LOCAL.MOD1_ENB.IN", 1);
        h.hold("ALARMS.ANY_MOD1_ALM.AND", 0);
        h.set_real("MOD.AW_DLY.IN", 1.0f);
        h.hold("CNFG_CASC.INPUT.I_NAME", 1);
        h.hold("CNFG_AUX.INPUT.I_NAME", 1);
        if (*m.scale != 0) h.hold(m.scale, 10.0);
        h.hold(m.reg, 0.0);
        h.hold(m.cancel, m.go);
        h.run_passes(R160, 40);

        h.set_real(s + "." + m.entered + ".TUNE", 40.0f);
        h.set_bool(m.command, 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean(s + ".H_SER_LAT.LATCH_R"), 1);
        EXPECT_EQ(h.integer(s + ".ENTRD_MUX.INT_SEL"), 2);
        EXPECT_EQ(h.real(s + ".ENTRD_MUX.A_MUX_HSS"), 40.0f);
        h.set_bool(m.command, 0);
        h.hold(m.arrival, 1);
        h.run_passes(R160, 6);
        EXPECT_EQ(h.boolean(s + ".H_SER_LAT.LATCH_R"), 0);
        h.hold(m.arrival, 0);

        h.hold(m.reg, *m.scale != 0 ? 500.0 : 5000.0);
        EXPECT_EQ(passes_until(h, s + ".GOTO_M1_SP.LATCH_R", 20), 9);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.real(s + ".M1_SMP_TUN.SAMP_TUNE"), 50.0f);
        EXPECT_EQ(h.integer(s + ".ENTRD_MUX.INT_SEL"), 1);
        EXPECT_EQ(h.real(s + ".ENTRD_MUX.A_MUX_HSS"), 50.0f);
        if (!m.select3) continue;
        h.set_bool(s + ".ENTRD_MUX.SEL_3", 1);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.integer(s + ".ENTRD_MUX.INT_SEL"), 3);
        EXPECT_EQ(h.real(s + ".ENTRD_MUX.A_MUX_HSS"), 0.0f);
    }
}

// A go-to command saved at 1 starts no go-to after a restart; writing it 0 then 1 does.
TEST(EnteredSetpoint, SavedOperatorCommandStartsNoGoToAfterARestart) {
    for (const MemberCase& m : kMembers) {
        SCOPED_TRACE(m.sheet);
        const std::string s = m.sheet;
        LogicHarness h;
        h.hold(m.min, 0.0);
        h.hold(m.max, 100.0);
        h.hold(m.arrival, 0);
        h.hold(m.cancel, m.go);
        // No power-up cause cancels the go-to here: only the pulse's edge can keep it off.
        for (const char* n : {"IFACE_IN_EXT.EXT_CHG_OS.B_NAME", "IFACE_IN_EXH.EXH_CHG_OS.B_NAME",
                              "IFACE_IN_INL.INL_CHG_OS.B_NAME", "MOD_SCALE.CAS_CHG_OS.ONE_SHOT",
                              "IFACE_IN_AUX.AUX_CHG_OS.B_NAME", "EXT_R_L.EXT_BOTH.OR", "EXH_R_L.EXH_BOTH.OR",
                              "INL_R_L.INL_BOTH.OR", "AUX_R_L.AUX_BOTH.OR", "EXT_DMD_R_L.EXT_BOTH.OR",
                              "SHUTDOWNS.ANY_SD.B_NAME", "EXT_DMD_RAMP.P_RESETTING.LATCH"})
            h.hold(n, 0);
        h.set_real(s + "." + m.entered + ".TUNE", 40.0f);
        h.set_bool(m.command, 1);   // as the tunables file restores it
        init_blks();
        h.run_passes(R160, 40);
        EXPECT_EQ(h.boolean(s + ".H_SER_LAT.LATCH_R"), 0);
        h.set_bool(m.command, 0);
        h.run_passes(R160, 1);
        h.set_bool(m.command, 1);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean(s + ".H_SER_OK.ONE_SHOT"), 1);
        EXPECT_EQ(h.boolean(s + ".H_SER_LAT.LATCH_R"), 1);
    }
}

// ---- Modbus scales ----

// A multiplier change gives one 5 s change pulse (32 passes) and 1 s re-sample pulses (seven
// passes) at once and 16 passes later; a second change while they run restarts nothing. For
// the extraction, exhaust and cascade scales.
TEST(ModbusScale, ChangePulseAndResamplePulses) {
    struct Case {
        const char* source;
        const char* changed;
        const char* pulse;
        const char* resample;
    };
    const Case cases[] = {
        {"AI_MUX.EXT_ADM_IN1_MODX.A_NAME", "MOD_SCALE.EXTCHGD.NOT", "IFACE_IN_EXT.EXT_CHG_OS.B_NAME",
         "IFACE_IN_EXT.AEXT_RST_OR.B_NAME"},
        {"AI_MUX.EXHAUST_PRES1_MODX.A_NAME", "MOD_SCALE.EXHCHGD.NOT", "IFACE_IN_EXH.EXH_CHG_OS.B_NAME",
         "IFACE_IN_EXH.AEXH_RST_OR.B_NAME"},
        {"AI_MUX.CASC_IN1_MODX.A_NAME", "MOD_SCALE.CASCCHGD.NOT", "MOD_SCALE.CAS_CHG_OS.ONE_SHOT",
         "MOD_SCALE.CAS_RST_OR.OR"},
    };
    for (const Case& c : cases)
        for (bool second : {false, true}) {
            SCOPED_TRACE(std::string(c.source) + (second ? " twice" : " once"));
            LogicHarness h;
            h.hold("CNFG_CASC.INPUT.I_NAME", 1);
            h.hold(c.source, 10.0);
            setup_ext(h);
            h.hold(c.source, 20.0);
            std::vector<int> chg, rst;
            for (int k = 0; k < 40; ++k) {
                if (second && k == 3) h.hold(c.source, 30.0);
                h.run_passes(R160, 1);
                if (h.boolean(c.pulse) == 1) chg.push_back(k);
                if (h.boolean(c.resample) == 1) rst.push_back(k);
                EXPECT_EQ(h.boolean(c.changed), k == 0 || (second && k == 3) ? 1 : 0);
            }
            ASSERT_EQ(chg.size(), 32u);
            EXPECT_EQ(chg.front(), 0);
            EXPECT_EQ(chg.back(), 31);
            const std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 16, 17, 18, 19, 20, 21, 22};
            EXPECT_EQ(rst, expected);
        }
}

// While the change pulse runs a new register value starts no go-to, and a go-to in progress
// is ended.
TEST(ModbusScale, ChangePulseBlocksAndEndsTheModbusGoTo) {
    LogicHarness h;
    setup_ext(h);
    h.hold("IFACE_IN_EXT.MOD_EXT_ENTRD_GO_TO.B_NAME", 1);
    h.run_passes(R160, 2);
    ASSERT_EQ(h.boolean("EXT_ENTRD.GOTO_M1_SP.LATCH_R"), 1);
    h.hold("IFACE_IN_EXT.MOD_EXT_ENTRD_GO_TO.B_NAME", 0);
    h.hold("AI_MUX.EXT_ADM_IN1_MODX.A_NAME", 20.0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("EXT_ENTRD.GOTO_M1_SP.LATCH_R"), 0);
    h.hold("MOD.MOD1.AW_V_4", 900.0);
    EXPECT_EQ(passes_until(h, "EXT_ENTRD.M1_PLS.ONE_SHOT", 28), -1);
}

// The change pulse of a multiplier change holds back a value that arrives in the same pass,
// even with no write delay: the register changed one pass before the multiplier.
TEST(ModbusScale, ChangeInTheArrivalPassBlocksTheValue) {
    struct Case {
        const char* source;
        const char* reg;
        const char* pulse;
    };
    const Case cases[] = {{"AI_MUX.EXT_ADM_IN1_MODX.A_NAME", "MOD.MOD1.AW_V_4", "EXT_ENTRD.M1_PLS.ONE_SHOT"},
                          {"AI_MUX.EXHAUST_PRES1_MODX.A_NAME", "MOD.MOD1.AW_V_7", "EXH_ENTRD.M1_PLS.ONE_SHOT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        LogicHarness h;
        h.hold("IFACE_IN_EXH.MIN_EXH_SETPT.A_NAME", 10.0);
        h.hold("IFACE_IN_EXH.MAX_EXH_SETPT.A_NAME", 100.0);
        h.hold("EXH_SETPT.SETPT.P_LIM_3", 0);
        h.hold(c.source, 10.0);
        setup_ext(h);
        h.set_real("MOD.AW_DLY.IN", 0.0f);
        h.hold(c.reg, 600.0);
        h.run_passes(R160, 1);
        h.hold(c.source, 20.0);
        EXPECT_EQ(passes_until(h, c.pulse, 40), -1);
    }
}

// A multiplier of 0 makes the scaled write +/-1.0e34, which the entry clamps to the limits.
TEST(ModbusScale, ZeroMultiplierIsClampedByTheEntry) {
    for (float reg : {500.0f, -500.0f}) {
        SCOPED_TRACE(reg);
        LogicHarness h;
        setup_ext(h);
        h.hold("AI_MUX.EXT_ADM_IN1_MODX.A_NAME", 0.0);
        h.hold("MOD.MOD1.AW_V_4", reg);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real("IFACE_IN_EXT.MOD_EXT_ENTRD_SCALE.A_NAME"), reg > 0 ? 1.0e34f : -1.0e34f);
        EXPECT_EQ(h.real("EXT_ENTRD.M1_SP_LMT.A_LIMITER"), reg > 0 ? 100.0f : 10.0f);
    }
}

// The cascade's scale follows its configured input 1..4; another selection keeps the last.
TEST(ModbusScale, CascadeSelectionOutsideRangeKeepsTheScale) {
    LogicHarness h;
    h.hold("AI_MUX.CASC_IN1_MODX.A_NAME", 1.0);
    h.hold("AI_MUX.GEN_LOAD1_MODX.A_NAME", 2.0);
    h.hold("AI_MUX.INLET_PRES1_MODX.A_NAME", 3.0);
    h.hold("AI_MUX.EXHAUST_PRES1_MODX.A_NAME", 4.0);
    const struct {
        int input;
        float scale;
    } steps[] = {{1, 1.0f}, {4, 4.0f}, {7, 4.0f}, {2, 2.0f}, {0, 2.0f}, {3, 3.0f}};
    for (const auto& s : steps) {
        h.hold("CNFG_CASC.INPUT.I_NAME", s.input);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.real("MOD_SCALE.CASC_SCALE.A_NAME"), s.scale) << s.input;
    }
}

// ---- tags ----

// The tuner status decode: codes 1..16 set their own output and the derived flag; 0 and 17
// clear everything.
TEST(EnteredTags, TunerStatusDecode) {
    const std::vector<std::string> flags{"OPTI_RDY",      "OPTI_SETTLING",  "OPTI_STEPS_ALYZ", "OPTI_STEPS_THRESH",
                                         "OPTI_CALC_GAINS", "OPTI_AT_SETPT", "OPTI_STEP_GAINS", "OPTI_FAULT_ABORT",
                                         "OPTI_STEADY",   "OPTI_CMPLT"};
    // The flag each code sets (index into flags), -1 for none.
    const int flag_of[18] = {-1, 0, 1, 2, 2, 3, 3, 4, 5, 6, 6, 7, 5, 6, 6, 8, 9, -1};
    LogicHarness h;
    for (int code = 0; code <= 17; ++code) {
        SCOPED_TRACE(code);
        h.hold("INL_CTRL.INL_PID.OPTI_STATUS", code);
        h.run_passes(R160, 1);
        for (int k = 1; k <= 16; ++k)
            EXPECT_EQ(h.boolean("IFACE_OUT_INL.JX_STATUS_LEDS.OUT_" + std::to_string(k)), k == code ? 1 : 0) << k;
        for (size_t f = 0; f < flags.size(); ++f)
            EXPECT_EQ(h.boolean("IFACE_OUT_INL." + flags[f] + ".B_NAME"), static_cast<int>(f) == flag_of[code] ? 1 : 0)
                << flags[f];
    }
    h.hold("INL_CTRL.INL_PID.OPTI_STATUS", 12);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("IFACE_OUT_INL.AT_SETPT.OR"), 1);
}

// The initial share loads once per rising edge of the sample signal (clamped to 0..100; the
// pin's 100 for an admission-only turbine); an operator value stays until the next edge.
TEST(EnteredTags, InitialShareLoadsOnTheRisingEdge) {
    struct Case {
        int admission_only;
        float map_share;
        float loaded;
    };
    const Case cases[] = {{0, 40.0f, 40.0f}, {0, 130.0f, 100.0f}, {0, -5.0f, 0.0f}, {1, 40.0f, 100.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map_share);
        LogicHarness h;
        h.hold("K_VALS.K_SAMPL_OR.OR", 0);
        h.hold("IFACE_OUT_RATIO.ADMISSION_ONLY.B_NAME", c.admission_only);
        h.hold("MAP.EA_0_PCT.MULTIPLY", c.map_share);
        h.set_real("K_VALS.EA_0_ADJ.TUNE", 33.0f);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real("K_VALS.EA_0_ADJ.SAMP_TUNE"), 33.0f);   // no edge: the operator's value
        h.hold("K_VALS.K_SAMPL_OR.OR", 1);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.real("K_VALS.EA_0_ADJ.SAMP_TUNE"), c.loaded);
        h.set_real("K_VALS.EA_0_ADJ.TUNE", 70.0f);
        h.run_passes(R160, 3);
        EXPECT_EQ(h.real("K_VALS.EA_0_ADJ.SAMP_TUNE"), 70.0f);
        h.hold("K_VALS.K_SAMPL_OR.OR", 0);
        h.run_passes(R160, 1);
        h.hold("K_VALS.K_SAMPL_OR.OR", 1);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.real("K_VALS.EA_0_ADJ.SAMP_TUNE"), c.loaded);
    }
}

}  // namespace
