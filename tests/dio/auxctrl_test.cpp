// The auxiliary controller under the logic harness: the active flags, droop routing, record
// clamps and output treatment of the R20 core; the enable pulses and the Modbus setpoint's
// go-to of R160; the enable latch, permissive drop-out and inhibit first-out of R80. Values of
// other sheets are held; a slower group's value reaches a faster one at its next release, so
// cases let two R160 frames pass before they look.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "appgen/sheets/AUX_CTRL.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

enum { R5, R10, R20, R40, R80, R160 };

struct Aux : ::testing::Test {
    LogicHarness h;
    void settle() { h.run_passes(R160, 2); }
    // Enable commands in use, the controller configured in use, nothing disabling it.
    void commands() {
        h.hold("CNFG_AUX.CONFIG_B.LIST_4", 1);
        h.hold("IFACE_IN_AUX.USE_AUX.B_NAME", 1);
        h.hold("IFACE_IN_AUX.SD_PULSE.B_NAME", 0);     // the unit untripped, past the shutdown pulse
        h.hold("IFACE_IN_AUX.ANY_SD.B_NAME", 0);
        h.hold("IFACE_IN_AUX.AUX_PV_FLT.B_NAME", 0);   // a healthy process value
        settle();
    }
    const pid_opti_vars& rec() const { return AUX_CTRL_AUX_PID_2116_vars; }
};

TEST(AuxStart, NothingLatchesAfterTheFirstPasses) {
    LogicHarness h;
    // The controller taken as configured: by default it is not, which is itself an inhibit.
    h.hold("IFACE_OUT_AUX.NOT_USED.B_NAME", 0);
    h.run_passes(R160, 3);
    const char* const zero[] = {"AUX_ENBL.ENABLED.LATCH_R",   "AUX_ENBL.PLS_ENABL.B_ACTION", "AUX_ENBL.PLS_ON.B_ACTION",
                                "AUX_ENBL.BI_ON.B_ACTION",    "AUX_ENBL.BI_OFF.B_ACTION",    "AUX_ENBL.INHIBITED.LATCH1",
                                "AUX_ENTRD.GOTO_M1_SP.LATCH_R", "AUX_ENTRD.M1_PLS.ONE_SHOT",
                                "AUX_CTRL.PID_RST_OS.ONE_SHOT", "AUX_ACTIVE.GEN_OPN_AL.AND",  "AUX_ACTIVE.TIE_OPN_AL.AND",
                                "AUX_ENTRD.M1_CHANGED.NOR"};
    for (const char* n : zero) {
        SCOPED_TRACE(n);
        EXPECT_EQ(h.boolean(n), 0);
    }
    EXPECT_EQ(h.boolean("AUX_ACTIVE.TIE_DIS.B_SW"), 1);
    EXPECT_EQ(h.boolean("AUX_ACTIVE.GEN_DIS.B_SW"), 1);
    EXPECT_EQ(h.boolean("RMT_AUX_EN.NAND_OPD.NAND"), 0);
    EXPECT_EQ(h.real("AUX_CTRL.AUX_USE_IT.A_SW"), 101.0f);
    EXPECT_EQ(h.real("AUX_CTRL.THRESH_SW.A_SW"), 10.0f);
    EXPECT_EQ(h.integer("AUX_CTRL.SINGLE_VLV.I_SW"), 1);
    EXPECT_EQ(AUX_CTRL_AUX_PID_2116_vars.syscon_fail, 0);
    // The auxiliary Modbus scale arrives in the first pass (0 to its preset 1.0): its change
    // pulse runs its 5 s and no more.
    EXPECT_EQ(h.boolean("MOD_SCALE.AUX_CHG_OS.ONE_SHOT"), 1);
    h.run_passes(R160, 32);
    EXPECT_EQ(h.boolean("MOD_SCALE.AUX_CHG_OS.ONE_SHOT"), 0);
}

// ---- R20 core ----

TEST_F(Aux, ActiveFollowsPermissiveInhibitAndConfiguredBreakers) {
    // No contact carries the breaker functions here, so both breakers read open: a disable
    // configured for one drops the controller.
    struct Case {
        int util_dis, gen_dis, perm, n_inhib, use;
    };
    const Case cases[] = {
        {0, 0, 1, 1, 1}, {1, 0, 1, 1, 0}, {0, 1, 1, 1, 0}, {1, 1, 1, 1, 0}, {0, 0, 0, 1, 0}, {0, 0, 1, 0, 0},
    };
    h.hold("IFACE_IN_AUX.AUX_CTRL_EN.B_NAME", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.util_dis << c.gen_dis << c.perm << c.n_inhib);
        h.hold("AUX_ACTIVE.UTIL_DIS.AND", c.util_dis);
        h.hold("AUX_ACTIVE.GENRTR_DIS.AND", c.gen_dis);
        h.hold("AUX_ACTIVE.AUX_PERM.AND", c.perm);
        h.hold("AUX_ACTIVE.N_INHIB.NOT", c.n_inhib);
        settle();
        EXPECT_EQ(h.boolean("AUX_ACTIVE.TIE_DIS.B_SW"), 1 - c.util_dis);
        EXPECT_EQ(h.boolean("AUX_ACTIVE.GEN_DIS.B_SW"), 1 - c.gen_dis);
        EXPECT_EQ(h.boolean("AUX_ACTIVE.USE_AUX.AND"), c.use);
        EXPECT_EQ(h.boolean("AUX_ACTIVE.AUX_EN_CTL.AND"), c.use);
        EXPECT_EQ(h.boolean("AUX_ACTIVE.AUX_EN_N_FLD.AND"), c.use);
    }
    h.hold("AUX_ACTIVE.N_INHIB.NOT", 1);
    h.hold("IFACE_IN_AUX.AUX_PV_FLT.B_NAME", 1);
    settle();
    EXPECT_EQ(h.boolean("AUX_ACTIVE.AUX_N_FLD.NOT"), 0);
    EXPECT_EQ(h.boolean("AUX_ACTIVE.AUX_EN_CTL.AND"), 1);
    EXPECT_EQ(h.boolean("AUX_ACTIVE.AUX_EN_N_FLD.AND"), 0);
}

TEST_F(Aux, DroopGoesToTheProcessValueOrToTheDroopFeedback) {
    h.hold("IFACE_IN_AUX.USE_AUX.B_NAME", 1);
    h.hold("AUX_CTRL.RTD_SETPT.SAMP_TUNE", 600.0);
    h.hold("IFACE_IN_AUX.DROOP.A_NAME", 4.0);
    h.hold("AUX_CTRL.INVERT_DRP.A_SW", 0.01);
    h.hold("AUX_CTRL.INV_MX_AUX.DIVIDE", 0.5);
    h.hold("IFACE_IN_AUX.AUX_INPUT.A_NAME", 200.0);
    h.hold("IFACE_IN_AUX.FEEDBACK.A_NAME", 50.0);
    h.run_passes(R160, 60);   // 9.6 s: the 1 s lag has settled
    EXPECT_NEAR(h.real("AUX_CTRL.AUX_LAG.LAG"), 50.0f, 0.01);
    const float droop = h.real("AUX_CTRL.AUX_DROOP.MULTIPLY");
    EXPECT_NEAR(droop, 12.0f, 0.01);
    // CTRL 1 (default): added to the process value.
    EXPECT_EQ(h.real("AUX_CTRL.EXT_DROOP.NC"), droop);
    EXPECT_EQ(h.real("AUX_CTRL.DROOP_PROC.ADD"), 200.0f + droop);
    EXPECT_EQ(h.real("AUX_CTRL.PROC_MULT.MULTIPLY"), (200.0f + droop) * 0.5f);
    EXPECT_EQ(h.real("AUX_CTRL.DROOP_MULT.MULTIPLY"), 0.0f);
    EXPECT_EQ(rec().pv, (200.0f + droop) * 0.5f);
    EXPECT_EQ(rec().droop, 0.0f);
    // CTRL 0: the process value carries no droop, the droop feedback does.
    h.set_bool("AUX_CTRL.EXT_DROOP.CTRL", false);
    h.run_passes(R20, 1);
    EXPECT_EQ(h.real("AUX_CTRL.EXT_DROOP.NC"), 0.0f);
    EXPECT_EQ(h.real("AUX_CTRL.PROC_MULT.MULTIPLY"), 100.0f);
    EXPECT_EQ(h.real("AUX_CTRL.DROOP_MULT.MULTIPLY"), 0.5f * h.real("AUX_CTRL.AUX_DROOP.MULTIPLY"));
    EXPECT_EQ(rec().droop, h.real("AUX_CTRL.DROOP_MULT.MULTIPLY"));
    // The optimiser's start samples the droop feedback.
    EXPECT_EQ(h.real("AUX_CTRL.SAMP_DROOP.OUT_1"), 0.0f);
    h.hold("AUX_CTRL.ENA_OPTI.B_ACTION", 1);
    settle();
    EXPECT_NEAR(h.real("AUX_CTRL.SAMP_DROOP.OUT_1"), 6.0f, 0.01);
    // Failed input: the failed-input value; not in use: the process value holds.
    h.hold("AUX_CTRL.AUX_FLD_SP.A_SW", 80.0);
    h.hold("IFACE_IN_AUX.AUX_PV_FLT.B_NAME", 1);
    settle();
    EXPECT_EQ(h.real("AUX_CTRL.AUX_INPUT.A_SW"), 80.0f);
    EXPECT_EQ(h.real("AUX_CTRL.PROC_MULT.MULTIPLY"), 40.0f);
    h.hold("IFACE_IN_AUX.USE_AUX.B_NAME", 0);
    settle();
    const float lag = h.real("AUX_CTRL.AUX_LAG.LAG");
    h.hold("IFACE_IN_AUX.AUX_PV_FLT.B_NAME", 0);
    h.hold("IFACE_IN_AUX.FEEDBACK.A_NAME", 0.0);
    settle();
    EXPECT_EQ(h.real("AUX_CTRL.PROC_MULT.MULTIPLY"), 40.0f);
    EXPECT_EQ(h.real("AUX_CTRL.AUX_LAG.LAG"), lag);
}

TEST_F(Aux, RecordTakesClampedCopiesAndThePinsKeepTheirValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float i_gain, p_gain, d_gain, thresh_in, fast_slow;
        int proc_type, invrt;
        float r_i, r_p, r_d, r_thresh, r_fs;
        int r_proc, r_invrt;
    };
    const Case cases[] = {
        {0.0f, -1.0f, 0.0f, -5.0f, -1.0f, 7, 5, 1.0e-5f, 0.0f, 0.01f, 0.0f, 0.0f, 4, 2},
        {60.0f, 1.0e21f, 200.0f, 50.0f, 300.0f, 0, -1, 50.0f, 9.0e20f, 100.0f, 50.0f, 200.0f, 1, 0},
        {2.0f, 3.0f, 4.0f, 20.0f, 50.0f, 3, 1, 2.0f, 3.0f, 4.0f, 20.0f, 50.0f, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.i_gain);
        h.hold("AUX_CTRL.I_GAIN.SAMP_TUNE", c.i_gain);
        h.hold("AUX_CTRL.P_GAIN.SAMP_TUNE", c.p_gain);
        h.hold("AUX_CTRL.D_GAIN.SAMP_TUNE", c.d_gain);
        h.hold("AUX_CTRL.THRESH_SW.A_SW", c.thresh_in);
        h.hold("AUX_CTRL.FAST_SLOW.A_NAME", c.fast_slow);
        h.hold("AUX_CTRL.INVRT_THRES.I_SW", c.invrt);
        h.set_int("AUX_CTRL.AUX_PID.PROC_TYPE", c.proc_type);
        settle();
        EXPECT_EQ(rec().i_gain, c.r_i);
        EXPECT_EQ(rec().p_gain, c.r_p);
        EXPECT_EQ(rec().sdr, c.r_d);
        EXPECT_EQ(rec().thresh, c.r_thresh);
        EXPECT_EQ(rec().fast_slow, c.r_fs);
        EXPECT_EQ(rec().proc_type, c.r_proc);
        EXPECT_EQ(rec().lss_hss, c.r_invrt);
        EXPECT_EQ(h.real("AUX_CTRL.THRESH_SW.A_SW"), c.thresh_in);
    }
    // A NaN passes a clamp unchanged.
    h.hold("AUX_CTRL.I_GAIN.SAMP_TUNE", nan);
    settle();
    EXPECT_TRUE(std::isnan(rec().i_gain));
}

TEST_F(Aux, CpuSetFlagWhileTheOptimiserRuns) {
    h.run_passes(R20, 2);
    EXPECT_EQ(rec().syscon_fail, 0);
    EXPECT_EQ(rec().cpus_seen, 7);
    h.cpusgood = 3;   // a CPU lost while the optimiser is not enabled: no flag
    h.run_passes(R20, 2);
    EXPECT_EQ(rec().syscon_fail, 0);
    EXPECT_EQ(rec().cpus_seen, 3);
    h.hold("AUX_CTRL.ENA_OPTI.B_ACTION", 1);
    settle();
    EXPECT_EQ(rec().syscon_fail, 0);
    h.cpusgood = 7;   // a CPU back while it is enabled: the flag stays until the enable drops
    h.run_passes(R20, 1);
    EXPECT_EQ(rec().syscon_fail, 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(rec().syscon_fail, 1);
    h.hold("AUX_CTRL.ENA_OPTI.B_ACTION", 0);
    settle();
    EXPECT_EQ(rec().syscon_fail, 0);
}

TEST_F(Aux, InvertedOutputMinimumAndNotInUseDemand) {
    // A proportional-only PID with gain 1 and a setpoint of 30 % on a process value of 0.
    h.hold("IFACE_IN_AUX.USE_AUX.B_NAME", 1);
    h.hold("AUX_CTRL.INV_MX_AUX.DIVIDE", 1.0);
    h.hold("AUX_CTRL.SP_MULT.MULTIPLY", 30.0);
    h.hold("AUX_CTRL.P_GAIN.SAMP_TUNE", 1.0);
    h.hold("AUX_CTRL.D_GAIN.SAMP_TUNE", 1.0);
    h.hold("IFACE_IN_AUX.FEEDBACK1.B_NAME", 1);
    h.set_int("AUX_CTRL.AUX_PID.P_PI_PID", 1);
    h.run_passes(R160, 4);
    const float out = h.real("AUX_CTRL.AUX_PID.PID_OPTI");
    ASSERT_NEAR(out, 30.0f, 1e-3);
    struct Case {
        int invert, dly;
        float pid_min, expected;
    };
    const Case cases[] = {{0, 1, 0.0f, out}, {1, 1, 0.0f, 100.0f - out}, {1, 1, 80.0f, 80.0f}, {1, 0, 0.0f, 101.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.invert << c.dly << c.pid_min);
        h.hold("IFACE_IN_AUX.INVERT_AUX.B_NAME", c.invert);
        h.hold("AUX_CTRL.AUX_DLY.DELAY", c.dly);
        h.hold("IFACE_IN_AUX.PID_MIN.A_NAME", c.pid_min);
        settle();
        EXPECT_EQ(h.real("AUX_CTRL.SUB_INVRT.SUBTRACT"), 100.0f - out);
        EXPECT_EQ(h.real("AUX_CTRL.AUX_USE_IT.A_SW"), c.expected);
    }
}

TEST_F(Aux, ResetPulseLastsTwoPasses) {
    h.set_bool("AUX_CTRL.PID_RST_OS.TRIGGER", true);
    int pulses = 0;
    for (int i = 0; i < 8; ++i) {
        h.run_passes(R20, 1);
        pulses += h.boolean("AUX_CTRL.PID_RST_OS.ONE_SHOT");
    }
    EXPECT_EQ(pulses, 2);
}

// ---- R160 settings, enables and the Modbus setpoint ----

TEST_F(Aux, ContactPulsesOnlyWithCommandsAndTheRightSelection) {
    h.hold("RMT_LOCAL.RMT_SEL_Z.ZMINUS1_B", 0);   // local mode: contacts only when forced
    commands();
    struct Step {
        int contact, force_local, on, off;
    };
    // Contacts selected (local forced): closing enables, opening disables. Remote selected: the
    // contact is ignored both ways.
    const Step steps[] = {{1, 1, 1, 0}, {1, 1, 0, 0}, {0, 1, 0, 1}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.contact << s.force_local);
        h.set_bool("S_LCL_RMT.S2.IN", s.force_local != 0);
        h.hold("IFACE_IN_AUX.AUX_ENBL_DI.B_NAME", s.contact);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("IFACE_IN_AUX.REMOTE.B_NAME"), 1 - s.force_local);
        EXPECT_EQ(h.boolean("AUX_ENBL.BI_ON.B_ACTION"), s.on);
        EXPECT_EQ(h.boolean("AUX_ENBL.BI_OFF.B_ACTION"), s.off);
        EXPECT_EQ(h.boolean("AUX_ENBL.PLS_ON.B_ACTION"), s.on);
    }
    // The enable reaches the R80 latch.
    h.set_bool("S_LCL_RMT.S2.IN", true);
    h.hold("IFACE_IN_AUX.AUX_ENBL_DI.B_NAME", 1);
    settle();
    EXPECT_EQ(h.boolean("AUX_ENBL.ENABLED.LATCH_R"), 1);
    EXPECT_EQ(h.real("AUX_CTRL.THRESH_SW.A_SW"), 100.0f);
}

TEST_F(Aux, ModbusSetpointChangeHeldOffWhileTheScaleSourceSwitches) {
    h.hold("IFACE_IN_AUX.MIN_AUX_SETPT.A_NAME", 0.0);
    h.hold("IFACE_IN_AUX.MAX_AUX_SETPT.A_NAME", 1000.0);
    h.hold("MOD.PORT1_USED.B_NAME", 1);
    h.hold("ALARMS.ANY_MOD1_ALM.AND", 0);   // a Modbus link is up
    h.set_bool("RMT_LOCAL.MOD1_ENB.IN", true);
    h.hold("CNFG_AUX.INPUT.I_NAME", 1);
    h.hold("AI_MUX.AUX_IN1_MODX.A_NAME", 10.0);
    h.hold("AUX_ENTRD.M1_AW2_Z.ZMINUS1", 0.0);
    h.run_passes(R160, 40);   // past the pulse of the first scale
    ASSERT_EQ(h.boolean("IFACE_IN_AUX.USE_MOD1.B_NAME"), 1);
    ASSERT_EQ(h.boolean("AUX_ENTRD.M1_EQUAL.A_EQUAL"), 1);
    ASSERT_EQ(h.boolean("IFACE_IN_AUX.AUX_CHG_OS.B_NAME"), 0);

    // A go-to command starts the 1 s pulse, which sets the go-to request.
    h.hold("IFACE_IN_AUX.MOD_AUX_ENTRD_GO_TO.B_NAME", 1);
    h.run_passes(R160, 2);
    ASSERT_EQ(h.boolean("AUX_ENTRD.M1_PLS.ONE_SHOT"), 1);
    EXPECT_EQ(h.boolean("AUX_ENTRD.GOTO_M1_SP.LATCH_R"), 1);

    // The scale source switches and the Modbus value changes with it: the running pulse ends at
    // once and the change is not taken for 5 s.
    h.hold("AI_MUX.AUX_IN1_MODX.A_NAME", 20.0);
    h.hold("AUX_ENTRD.M1_AW2_Z.ZMINUS1", 300.0);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("IFACE_IN_AUX.AUX_CHG_OS.B_NAME"), 1);
    EXPECT_EQ(h.boolean("AUX_ENTRD.M1_PLS.ONE_SHOT"), 0);
    EXPECT_EQ(h.boolean("AUX_ENTRD.M1_CHANGED.NOR"), 0);
    int held = 0;
    while (h.boolean("IFACE_IN_AUX.AUX_CHG_OS.B_NAME") == 1 && held < 100) {
        EXPECT_EQ(h.boolean("AUX_ENTRD.M1_CHANGED.NOR"), 0);
        EXPECT_EQ(h.boolean("AUX_ENTRD.M1_PLS.ONE_SHOT"), 0);
        ++held;
        h.run_passes(R160, 1);
    }
    EXPECT_EQ(held, 32);   // the timer reaches 5 s after 32 steps of 0.16 s
    // The re-sample pulses of the change took the rescaled value meanwhile: it is held, so it
    // starts no go-to after the pulse.
    EXPECT_EQ(h.real("AUX_ENTRD.M1_SMP_TUN.SAMP_TUNE"), 300.0f);
    EXPECT_EQ(h.boolean("AUX_ENTRD.M1_CHANGED.NOR"), 0);
    h.hold("IFACE_IN_AUX.MOD_AUX_ENTRD_GO_TO.B_NAME", 0);
    for (int k = 0; k < 20; ++k) {
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("AUX_ENTRD.M1_DELAY.DELAY"), 0);
        EXPECT_EQ(h.boolean("AUX_ENTRD.M1_PLS.ONE_SHOT"), 0);
    }
    EXPECT_EQ(h.real("AUX_ENTRD.M1_SP_LMT.A_LIMITER"), 300.0f);
}

TEST_F(Aux, ModbusPortsAsSetpointSources) {
    struct Case {
        int used1, used2, used3, enb1, enb2, enb3, rmt, any;
    };
    const Case cases[] = {{1, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 1, 1},
                          {0, 0, 1, 0, 0, 1, 0, 1}, {0, 1, 0, 1, 0, 1, 0, 0}, {0, 1, 0, 0, 1, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.used1 << c.used2 << c.used3 << c.enb1 << c.enb2 << c.enb3 << c.rmt);
        h.hold("MOD.PORT1_USED.B_NAME", c.used1);
        h.hold("MOD.PORT2_USED.B_NAME", c.used2);
        h.hold("MOD.PORT3_USED.B_NAME", c.used3);
        h.set_bool("RMT_LOCAL.MOD1_ENB.IN", c.enb1 != 0);
        h.set_bool("RMT_LOCAL.MOD2_ENB.IN", c.enb2 != 0);
        h.set_bool("RMT_LOCAL.MOD3_ENB.IN", c.enb3 != 0);
        h.hold("RMT_LOCAL.RMT_SEL_Z.ZMINUS1_B", c.rmt);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("RMT_LOCAL.ANY_MOD_EN.OR"), c.any);
        EXPECT_EQ(h.boolean("IFACE_IN_AUX.USE_MOD1.B_NAME"), c.any);
    }
}

// ---- R80 enable latch, permissive and inhibit ----

TEST_F(Aux, WithoutCommandsTheLatchNeverChangesAndEnabledIsInUse) {
    h.hold("AUX_ENBL.PLS_ON.B_ACTION", 1);
    for (const int use : {1, 0, 1}) {
        h.hold("IFACE_IN_AUX.USE_AUX.B_NAME", use);
        settle();
        EXPECT_EQ(h.boolean("AUX_ENBL.ENABLED.LATCH_R"), 0);
        EXPECT_EQ(h.boolean("AUX_ENBL.AUX_EN.B_SW"), use);
        EXPECT_EQ(h.boolean("AUX_ACTIVE.AUX_PERM.AND"), use);
        EXPECT_EQ(h.boolean("AUX_ENBL.PLS_ENABL.B_ACTION"), 0);
        EXPECT_EQ(h.boolean("AUX_ENBL.OR_DISABLE.OR"), 1);   // commands not used is itself a cause
    }
}

TEST_F(Aux, EnableAndDisableInOnePassLeaveTheLatchClear) {
    commands();
    settle();   // past the disable pulse of the open contact when commands came into use
    ASSERT_EQ(h.boolean("AUX_ENBL.OR_DISABLE.OR"), 0);
    h.hold("AUX_ENBL.PLS_ON.B_ACTION", 1);
    h.hold("IFACE_IN_AUX.SD_PULSE.B_NAME", 1);
    settle();
    EXPECT_EQ(h.boolean("AUX_ENBL.ENABLED.LATCH_R"), 0);
    // The disable goes: the latch sets, and the pass after announces it for one pass.
    h.hold("IFACE_IN_AUX.SD_PULSE.B_NAME", 0);
    int set_at = -1;
    for (int i = 0; i < 12; ++i) {
        h.run_passes(R80, 1);
        if (set_at < 0 && h.boolean("AUX_ENBL.ENABLED.LATCH_R") == 1) set_at = i;
        const int expected = set_at >= 0 && i == set_at + 1 ? 1 : 0;
        EXPECT_EQ(h.boolean("AUX_ENBL.PLS_ENABL.B_ACTION"), expected) << i;
        EXPECT_EQ(h.boolean("IFACE_OUT_AUX.PLS_ENABL.B_NAME"), expected) << i;
    }
    ASSERT_GE(set_at, 0);
    EXPECT_EQ(h.boolean("AUX_ENBL.AUX_EN.B_SW"), 1);
    EXPECT_EQ(h.boolean("AUX_ACTIVE.AUX_PERM.AND"), 1);
    EXPECT_EQ(h.boolean("AUX_ACTIVE.USE_AUX.AND"), 1);
    // Every one of the eighteen causes clears it.
    const char* const causes[] = {
        "AUX_ENBL.BI_OFF.B_ACTION",           "IFACE_IN_AUX.RMT_SPD_PLS_ENABL.B_NAME", "IFACE_IN_AUX.CASC_PLS_ENABL.B_NAME",
        "RMT_AUX_EN.AUX_DIS.AND",             "IFACE_IN_AUX.SD_PULSE.B_NAME",          "IFACE_IN_AUX.AUX_PV_FLT.B_NAME",
        "MOD_BW.BW_CMD.SEL_32",               "AUX_ENBL.OR_DISABLE.IN_8",              "IFACE_IN_AUX.AUX_DIS.B_NAME",
        "IFACE_OUT_AUX.NOT_USED.B_NAME",      "AUX_ENBL.NO_AUX_CTR.NOT",               "IFACE_IN_AUX.IN_CRIT.B_NAME",
        "SPDC.Z01_STEP.SFC_STEP",             "LOAD_REJECT.FORCE.LATCH_R",             "SPDC.EMERG_MIN.OR",
        "AUX_ACTIVE.GEN_DIS.B_SW",            "IFACE_IN_AUX.MAN_ENABLED.B_NAME",       "IFACE_OUT_RATIO.S_CRLT_DIS.B_NAME",
    };
    for (const char* c : causes) {
        SCOPED_TRACE(c);
        const bool inverted = std::string(c) == "AUX_ACTIVE.GEN_DIS.B_SW";   // a breaker open
        h.hold(c, inverted ? 0 : 1);
        settle();
        EXPECT_EQ(h.boolean("AUX_ENBL.OR_DISABLE.OR"), 1);
        EXPECT_EQ(h.boolean("AUX_ENBL.ENABLED.LATCH_R"), 0);
        h.hold(c, inverted ? 1 : 0);
        settle();
        h.unhold(c);
        settle();
        ASSERT_EQ(h.boolean("AUX_ENBL.ENABLED.LATCH_R"), 1);
    }
}

TEST_F(Aux, PermissiveDropsOutAfterTwoPassesAndTheBreakerAlarmSeesThem) {
    commands();
    h.hold("AUX_ENBL.PLS_ON.B_ACTION", 1);
    h.hold("AUX_ACTIVE.GENRTR_DIS.AND", 1);
    h.hold("AUX_ACTIVE.GEN_DIS.B_SW", 1);   // the generator breaker closed
    h.hold("IFACE_IN_AUX.GEN_OP_PLS.B_NAME", 1);
    settle();
    ASSERT_EQ(h.boolean("AUX_ACTIVE.AUX_PERM.AND"), 1);
    EXPECT_EQ(h.boolean("AUX_ACTIVE.GEN_OPN_AL.AND"), 1);
    h.hold("AUX_ACTIVE.AUX_N_FLD.NOT", 0);
    int fell = -1;
    for (int i = 0; i < 8; ++i) {
        h.run_passes(R80, 1);
        if (fell < 0 && h.boolean("AUX_ACTIVE.AUX_PERM.AND") == 0) fell = i;
        const int expected = fell < 0 || i < fell + 2 ? 1 : 0;
        EXPECT_EQ(h.boolean("AUX_ACTIVE.AUX_PERM_DELAY.DELAY"), expected) << i;
        EXPECT_EQ(h.boolean("AUX_ACTIVE.GEN_OPN_AL.AND"), expected) << i;
    }
    EXPECT_GE(fell, 0);
}

TEST_F(Aux, InhibitFirstOutWithInputsTwoAndFive) {
    commands();
    h.hold("IFACE_IN_AUX.ANY_SD.B_NAME", 1);
    h.hold("IFACE_IN_AUX.INITIAL_LOAD_STEP.B_NAME", 1);
    settle();
    EXPECT_EQ(h.integer("AUX_ENBL.INHIBITED.FIRST_ALM"), 2);
    EXPECT_EQ(h.boolean("AUX_ENBL.INHIBITED.LATCH1"), 1);
    EXPECT_EQ(h.integer("AUX_ENBL.INHIBITED.ALM_NO_2"), 1);
    EXPECT_EQ(h.integer("AUX_ENBL.INHIBITED.ALM_NO_5"), 2);
    EXPECT_EQ(h.boolean("IFACE_OUT_AUX.INHIBITED.B_NAME"), 1);
    EXPECT_EQ(h.boolean("AUX_ACTIVE.N_INHIB.NOT"), 0);
    EXPECT_EQ(h.boolean("AUX_ACTIVE.USE_AUX.AND"), 0);
    EXPECT_EQ(h.boolean("AUX_ENBL.INHIBIT.B_SW"), 1);
    // Both drop in one pass: the latch follows in the same pass (its reset is 1 by default).
    h.hold("IFACE_IN_AUX.ANY_SD.B_NAME", 0);
    h.hold("IFACE_IN_AUX.INITIAL_LOAD_STEP.B_NAME", 0);
    settle();
    EXPECT_EQ(h.boolean("AUX_ENBL.INHIBITED.LATCH1"), 0);
    EXPECT_EQ(h.integer("AUX_ENBL.INHIBITED.FIRST_ALM"), 0);
    EXPECT_EQ(h.boolean("AUX_ACTIVE.N_INHIB.NOT"), 1);
    // Frequency control and the controlled stop inhibit only with commands.
    h.hold("IFACE_IN_AUX.ISOCH.B_NAME", 1);
    settle();
    EXPECT_EQ(h.integer("AUX_ENBL.INHIBITED.FIRST_ALM"), 4);
    h.hold("CNFG_AUX.CONFIG_B.LIST_4", 0);
    settle();
    EXPECT_EQ(h.boolean("AUX_ENBL.INHIBITED.LATCH1"), 0);
}

TEST_F(Aux, FailedInputDisablesInhibitsAndRestartsTheHealthyDelay) {
    commands();
    h.hold("AUX_ENBL.PLS_ON.B_ACTION", 1);
    h.run_passes(R160, 20);
    ASSERT_EQ(h.boolean("AUX_ENBL.ENABLED.LATCH_R"), 1);
    ASSERT_EQ(h.boolean("AUX_CTRL.NFLD_DLY.DELAY"), 1);
    h.hold("AUX_ENBL.PLS_ON.B_ACTION", 0);
    h.hold("IFACE_IN_AUX.AUX_PV_FLT.B_NAME", 1);
    settle();
    EXPECT_EQ(h.boolean("AUX_ENBL.ENABLED.LATCH_R"), 0);
    EXPECT_EQ(h.integer("AUX_ENBL.INHIBITED.FIRST_ALM"), 3);
    EXPECT_EQ(h.boolean("AUX_ACTIVE.AUX_PERM.AND"), 0);
    EXPECT_EQ(h.boolean("AUX_CTRL.NFLD_DLY.DELAY"), 0);
    h.hold("IFACE_IN_AUX.AUX_PV_FLT.B_NAME", 0);
    // Count the R80 passes from the first that reads the input healthy.
    int healthy = 0, passes = 0;
    while (h.boolean("AUX_CTRL.NFLD_DLY.DELAY") == 0 && passes < 100) {
        h.run_passes(R80, 1);
        ++passes;
        if (h.integer("AUX_CTRL.NFLD_DLY.R_TIME") < 2 || healthy > 0) ++healthy;
    }
    EXPECT_GE(healthy, 25);   // 2 s in 0.08 s steps
    EXPECT_LE(healthy, 27);
    EXPECT_EQ(h.boolean("AUX_ENBL.ENABLED.LATCH_R"), 0);   // a failure is not undone by healing
}

}  // namespace
