// The speed PID sheets under the logic harness: the process value and its backlash, the reset
// pulse and the zero error, the setpoint modes, the record clamps, the forced-high output and
// the droop sample (R10); the online/offline switch, the gain points and curves (R40, R160).
// Values of other sheets are held; a value of a slower group reaches R10 at that group's next
// release, so each case lets two R160 frames pass before it looks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "appgen/sheets/SPD_CTRL.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

enum { R5, R10, R20, R40, R80, R160 };

constexpr float kOstLimit = 4000.0f;   // INV_MX_SPD = 0.025 % per rpm

struct SpeedPid : ::testing::Test {
    LogicHarness h;
    SpeedPid() {
        h.hold("IFACE_IN_SPEED.OST_LIMIT.A_NAME", kOstLimit);
        h.hold("RESET.RESET.B_NAME", 0);   // no reset (the power-up one included) in these tests
        h.hold("RESET.PWR_UP_RST.ONE_SHOT", 0);
        // Deadband reference limits that do not bind.
        h.hold("DROOP.ADD_OFSET.ADD", 0.0);
        h.hold("DROOP.SUB_RPM2.SUBTRACT", 1.0e6);
        // The normal mode's map coefficients valid (they are not computed yet).
        h.hold("CNFG_CHECK_MAP.MODE0_ERROR.OR", 0);
        h.hold("CNFG_CHECK.N_GEN_SET.NOT", 0);  // a generator set: no mechanical-drive gains
        settle();
    }
    void settle() { h.run_passes(R160, 2); }
    // Online dynamics without breakers: a turbine that drives no generator, above a level of 0.
    void online() {
        h.hold("CNFG_CHECK.N_GEN_SET.NOT", 1);
        h.hold("MPU.TURB_SPD.A_NAME", 3600.0);
    }
    const pid_opti_vars& rec() const { return SPD_CTRL_SPD_PID_15751_vars; }
    // A droop term of `rpm`: droop control selected, a held kW load of `rpm` at 1 rpm per %.
    void droop_rpm(double rpm) {
        h.hold("IFACE_OUT_LOAD.DROOP_CTRL.B_NAME", 1);
        h.hold("DROOP.NOT_KW_DROOP.NOT", 0);
        h.hold("DROOP.MIN_DROOP.A_MAX", rpm);
        h.hold("DROOP.DRP_SCALE.MULTIPLY", 1.0);
    }
};

// With every other input at its start value nothing pulses or latches after the start-up.
TEST(SpeedPidStart, NothingLatchesAfterTheFirstPasses) {
    LogicHarness h;
    h.hold("CNFG_CHECK_MAP.MODE0_ERROR.OR", 0);  // the map coefficients are not computed yet
    h.hold("CNFG_CHECK.N_GEN_SET.NOT", 0);
    h.run_passes(R160, 3);
    struct Flag {
        const char* name;
        int32_t value;
    };
    const Flag flags[] = {{"SPD_CTRL.RST_OS.ONE_SHOT", 0},          {"SPD_CTRL.RST_QPID.OR", 0},
                          {"SPD_CTRL.SP_MODE_TRANSFER.INT_SEL", 0}, {"SPD_CTRL.ENA_OPTI_TEST.B_NAME", 0},
                          {"SPD_CTRL.DIS_AUX_TRIG.AND", 0},         {"SPD_DYN.HI_GAINS.OR", 0},
                          {"SPD_GAINS.P_CURV.LIMIT_ALM", 0},        {"SPD_CTRL.SPD_PID.OPTI_FAULT", 0},
                          {"SPD_CTRL.PROCTYP_SW.I_SW", 1}};
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(h.type(f.name) == 'I' ? h.integer(f.name) : h.boolean(f.name), f.value);
    }
    EXPECT_EQ(SPD_CTRL_SPD_PID_15751_vars.syscon_fail, 0);
    EXPECT_EQ(h.real("SPD_CTRL.SPD_PID_SW.A_SW"), h.real("SPD_CTRL.SPD_PID.PID_OPTI"));
}

TEST_F(SpeedPid, ProcessValueIsTheTestedSpeedOrThePlainSpeedDuringAnOptimiserTest) {
    // A frequency test with a bias of 10 rpm.
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3600.0);
    h.hold("CNFG_SETPT.RATED.A_NAME", 3600.0);
    settle();
    // The request and its negation change in the same slow pass, as they do when the request
    // is computed before the negation.
    h.hold("IFACE_IN_SPEED.FREQ_DELTA_TEST.B_NAME", 1);
    h.hold("SPD_CTRL.ENA_OFF.NOT", 0);
    settle();
    h.set_real("SPD_CTRL.FREQ_BIAS.TUNE", 10.0f);
    settle();
    ASSERT_EQ(h.real("SPD_CTRL.FREQ_TEST.A_SW"), 3610.0f);
    EXPECT_EQ(h.real("SPD_CTRL.INV_MX_SPD.DIVIDE"), 100.0f / kOstLimit);
    EXPECT_EQ(h.boolean("SPD_DYN.HI_GAINS.OR"), 0);
    EXPECT_EQ(h.real("SPD_CTRL.SPD_DB.A_DEADBAND"), 3610.0f);
    EXPECT_EQ(h.real("SPD_CTRL.PROC_OPTI.A_NAME"), 3610.0f * (100.0f / kOstLimit));
    h.set_bool("SPD_CTRL.TEST_ENA.IN_1", true);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("SPD_CTRL.ENA_OPTI_TEST.B_NAME"), 1);
    EXPECT_EQ(h.real("SPD_CTRL.SPD_TO_PID.A_SW"), 3600.0f);
    EXPECT_EQ(h.real("SPD_CTRL.PROC_OPTI.A_NAME"), 3600.0f * (100.0f / kOstLimit));
    EXPECT_EQ(rec().pv, 3600.0f * (100.0f / kOstLimit));
    // The ratio optimiser's step enable also puts the PID in test mode.
    h.set_bool("SPD_CTRL.TEST_ENA.IN_1", false);
    h.hold("OPTI_RATIO.EN_S_Z.ZMINUS1_B", 1);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.real("SPD_CTRL.SPD_TO_PID.A_SW"), 3600.0f);
}

TEST_F(SpeedPid, BacklashKeepsTheValueWithinTheBandAndDragsItAtTheEdge) {
    online();
    h.hold("DROOP.SPD_DB2.A_SW", 2.0);
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3602.0);
    settle();
    ASSERT_EQ(h.boolean("SPD_DYN.HI_GAINS.OR"), 1);
    ASSERT_EQ(h.real("SPD_CTRL.SW_DB.A_SW"), 2.0f);
    struct Step {
        float tested, expected;
    };
    const Step steps[] = {{3598, 3600}, {3601, 3600}, {3600, 3600}, {3598, 3600}, {3601, 3600},
                          {3603, 3601}, {3602, 3601}, {3599, 3601}, {3598, 3600}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tested);
        h.hold("IFACE_IN_SPEED.SPEED.A_NAME", s.tested);
        h.run_passes(R10, 1);
        EXPECT_EQ(h.real("SPD_CTRL.SPD_DB.A_DEADBAND"), s.expected);
    }
    // On a generator set the reference is rated speed: the value is rated within the band.
    h.hold("SYNC.GENSET.B_NAME", 1);
    h.hold("DROOP.RATED_USED.MULTIPLY", 3600.0);
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3601.5);
    settle();
    EXPECT_EQ(h.real("SPD_CTRL.SPD_DB.A_DEADBAND"), 3600.0f);
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3605.0);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.real("SPD_CTRL.SPD_DB.A_DEADBAND"), 3603.0f);
}

TEST_F(SpeedPid, AHeldBreakerSignalGivesOneResetPulseWithZeroError) {
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3600.0);
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3600.0);
    h.hold("IFACE_OUT_SPEED.SPD_REF.A_NAME", 3000.0);   // far from the speed: a large error
    droop_rpm(55.0);
    settle();
    ASSERT_GT(std::fabs(h.real("SPD_CTRL.SPD_PID.PROC_ERR")), 1.0f);
    h.hold("IFACE_OUT_LOAD.BOTH_BRKRS.B_NAME", 1);
    int pulses = 0, pulse_passes = 0;
    int32_t last = 0;
    for (int k = 0; k < 100; ++k) {
        h.run_passes(R10, 1);
        const int32_t os = h.boolean("SPD_CTRL.RST_OS.ONE_SHOT");
        if (os == 1) {
            ++pulse_passes;
            EXPECT_EQ(h.real("SPD_CTRL.ERR_ZERO.A_SW"), h.real("SPD_CTRL.PROC_OPTI_ADD.ADD"));
            EXPECT_NEAR(h.real("SPD_CTRL.SPD_PID.PROC_ERR"), 0.0f, 1.0e-5f);
            EXPECT_EQ(h.boolean("SPD_CTRL.RST_OS_OR.OR"), 1);
        }
        if (os == 1 && last == 0) ++pulses;
        last = os;
    }
    EXPECT_EQ(h.boolean("SPD_CTRL.RST_QPID.OR"), 1);
    EXPECT_EQ(pulses, 1);
    EXPECT_GE(pulse_passes, 4);   // 0.04 s of 0.01 s passes
    EXPECT_LE(pulse_passes, 5);
    EXPECT_GT(std::fabs(h.real("SPD_CTRL.SPD_PID.PROC_ERR")), 1.0f);   // after the pulse
}

TEST_F(SpeedPid, BreakerEventsChooseTheSetpointTheHigherNumberWinning) {
    h.hold("IFACE_OUT_SPEED.SPD_REF.A_NAME", 3590.0);
    h.hold("SPD_SETPT.LIM_RSTTR.A_LIMITER", 3591.0);
    h.hold("SPD_SETPT.SPD_LAG.LAG_2", 3592.0);
    h.hold("SPDC.SPEED_REF.RAMP", 3593.0);   // the reference, seen by R10 one pass old
    h.hold("SPD_SETPT.BELOW_SYNC.SAMP_TUNE", 3594.0);
    h.hold("IFACE_IN_SPEED.GEN_BRKR.B_NAME", 1);
    settle();
    ASSERT_EQ(h.real("SPD_CTRL.SPD_SETPT.A_NAME"), 3590.0f);
    struct Case {
        const char* what;
        std::vector<const char*> events;   // pulses from the breaker logic, all at once
        int sel;
        float sp;
    };
    const Case cases[] = {
        {"no event", {}, 0, 3590},
        {"isochronous to droop", {"IFACE_OUT_LOAD.ISO_TO_DROOP.B_NAME"}, 1, 3591},
        {"frequency control disarmed, tie open", {"IFACE_OUT_LOAD.FREQ_DISARMED.B_NAME"}, 1, 3591},
        {"tie opened while armed", {"IFACE_OUT_LOAD.TIE_OP_OS.B_NAME", "IFACE_OUT_LOAD.FREQ_ARMD.B_NAME"}, 2, 3592},
        {"armed, tie open", {"IFACE_OUT_LOAD.FREQ_ARMD.B_NAME"}, 2, 3592},
        {"generator opened", {"IFACE_OUT_LOAD.GEN_OP_OS.B_NAME"}, 3, 3593},
        {"generator and tie opened",
         {"IFACE_OUT_LOAD.GEN_OP_OS.B_NAME", "IFACE_OUT_LOAD.TIE_OP_OS.B_NAME", "IFACE_OUT_LOAD.FREQ_ARMD.B_NAME"}, 3, 3593},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* e : c.events) h.hold(e, 1);
        // The pulses start at the first R10 pass that sees the events; look at that pass.
        int sel = -1;
        float sp = 0.0f;
        for (int k = 0; k < 40 && sel <= 0; ++k) {
            h.run_passes(R10, 1);
            sel = h.integer("SPD_CTRL.SP_MODE_TRANSFER.INT_SEL");
            sp = h.real("SPD_CTRL.SP_MODE_TRANSFER.A_MUX_HSS");
        }
        EXPECT_EQ(sel, c.sel);
        EXPECT_EQ(sp, c.sp);
        EXPECT_EQ(h.real("SPD_CTRL.SP_OPTI.A_NAME"), c.sp * (100.0f / kOstLimit));
        for (const char* e : c.events) h.hold(e, 0);
        settle();   // the pulses end and the edges rearm
        EXPECT_EQ(h.integer("SPD_CTRL.SP_MODE_TRANSFER.INT_SEL"), 0);
    }
}

// Through the whole pulse after the generator breaker opens, the setpoint is the smaller of the
// reference (one R10 pass old) and the below-synchronous speed. The setpoint fed back meanwhile
// is the speed reference's minimum, the smaller of the reference and the setback speed, not the
// reference itself, in the speed control and in the fast group's copy of it.
TEST_F(SpeedPid, GeneratorOpeningTakesTheSmallerOfReferenceAndBelowSync) {
    struct Case {
        float ref, below_sync, sp;
        float setback, fb;
    };
    const Case cases[] = {{3600, 3550, 3550, 3580, 3580}, {3500, 3550, 3500, 3580, 3500}};
    h.hold("IFACE_IN_SPEED.GEN_BRKR.B_NAME", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reference " << c.ref << " below sync " << c.below_sync << " setback "
                                        << c.setback);
        h.hold("SPDC.SPEED_REF.RAMP", c.ref);
        h.hold("SPD_SETPT.BELOW_SYNC.SAMP_TUNE", c.below_sync);
        h.hold("SPDC.SETBACK_SP.A_NAME", c.setback);
        settle();
        h.hold("IFACE_OUT_LOAD.GEN_OP_OS.B_NAME", 1);
        int pulse_passes = 0;
        for (int k = 0; k < 40; ++k) {
            h.run_passes(R10, 1);
            if (h.integer("SPD_CTRL.SP_MODE_TRANSFER.INT_SEL") != 3) continue;
            ++pulse_passes;
            EXPECT_EQ(h.real("SPD_CTRL.SP_MODE_TRANSFER.A_MUX_HSS"), c.sp) << k;
        }
        EXPECT_GT(pulse_passes, 0);
        EXPECT_EQ(h.real("SPDC.SPD_REF.A_SW"), c.fb);
        EXPECT_EQ(h.real("SPD_CTRL.SETPT_FB.A_NAME"), c.fb);
        EXPECT_EQ(h.real("SPD_REF.HOLDMINRPM.NO"), c.fb);
        h.hold("IFACE_OUT_LOAD.GEN_OP_OS.B_NAME", 0);
        settle();
    }
}

TEST_F(SpeedPid, TheRecordTakesClampedCopiesAndThePinsKeepTheirValues) {
    struct Case {
        const char* what;
        const char* name;
        float value;
        int32_t proc_type;
        float i_gain, sdr;
        const char* pin;   // the unclamped pin
    };
    const Case cases[] = {
        {"process type 0", "SPD_CTRL.SINGLE_VLV.NC", 0, 1, 0.5f, 5.0f, "SPD_CTRL.PROCTYP_SW.I_SW"},
        {"process type 5", "SPD_CTRL.SINGLE_VLV.NC", 5, 4, 0.5f, 5.0f, "SPD_CTRL.PROCTYP_SW.I_SW"},
        {"integral gain 0", "SPD_DYN.I_OFFLINE.SAMP_TUNE", 0, 1, 1.0e-5f, 5.0f, "SPD_CTRL.I_SW.A_SW"},
        {"integral gain 60", "SPD_DYN.I_OFFLINE.SAMP_TUNE", 60, 1, 50.0f, 5.0f, "SPD_CTRL.I_SW.A_SW"},
        {"SDR 0", "SPD_DYN.D_OFFLINE.SAMP_TUNE", 0, 1, 0.5f, 0.01f, "SPD_CTRL.D_SW.A_SW"},
        {"SDR 150", "SPD_DYN.D_OFFLINE.SAMP_TUNE", 150, 1, 0.5f, 100.0f, "SPD_CTRL.D_SW.A_SW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.name) == "SPD_CTRL.SINGLE_VLV.NC") h.set_int(c.name, static_cast<int32_t>(c.value));
        else h.hold(c.name, c.value);
        settle();
        EXPECT_EQ(rec().proc_type, c.proc_type);
        EXPECT_EQ(rec().i_gain, c.i_gain);
        EXPECT_EQ(rec().sdr, c.sdr);
        if (std::string(c.name) == "SPD_CTRL.SINGLE_VLV.NC") {
            EXPECT_EQ(h.integer(c.pin), static_cast<int32_t>(c.value));
            h.set_int(c.name, 1);
        } else {
            EXPECT_EQ(h.real(c.pin), c.value);
            h.unhold(c.name);
        }
    }
    // Breakers both closed and ratio operation pick the other process types.
    h.hold("IFACE_OUT_LOAD.BOTH_BRKRS.B_NAME", 1);
    settle();
    EXPECT_EQ(h.integer("SPD_CTRL.PROCTYP_SW.I_SW"), 2);
    h.hold("IFACE_IN_SPEED.ON_RATIO.B_NAME", 1);
    settle();
    EXPECT_EQ(h.integer("SPD_CTRL.PROCTYP_SW.I_SW"), 4);
    // The ratio optimiser's values: S value within 0..100, response time within 0.005..10000.
    h.hold("_ub192._C_FUNC.A_OUT_3", 250.0);   // seen one pass later
    h.hold("_ub192._C_FUNC.A_OUT_4", 0.0);
    h.hold("SPD_CTRL.FAST_SLOW.A_NAME", -3.0);
    settle();
    EXPECT_EQ(rec().out_mv_lmt, 100.0f);
    EXPECT_EQ(rec().resp_tm_lmt, 0.005f);
    EXPECT_EQ(rec().fast_slow, 0.0f);
}

TEST_F(SpeedPid, ForcedHighSendsOneHundredAndOneWhileThePidKeepsItsOutput) {
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3600.0);
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3600.0);
    h.hold("IFACE_OUT_SPEED.SPD_REF.A_NAME", 3610.0);
    settle();
    const float pid = h.real("SPD_CTRL.SPD_PID.PID_OPTI");
    EXPECT_EQ(h.real("IFACE_OUT_SPEED.SPD_PID_LSS.A_NAME"), pid);
    EXPECT_EQ(h.real("IFACE_IN_VLV.SPD_PID.A_NAME"), pid);
    h.hold("SPD_CTRL.SPD_SW_DLY.DELAY", 1);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.real("SPD_CTRL.SPD_PID_SW.A_SW"), 101.0f);
    EXPECT_EQ(h.real("IFACE_OUT_SPEED.SPD_PID_LSS.A_NAME"), 101.0f);
    EXPECT_EQ(h.real("IFACE_IN_VLV.SPD_PID.A_NAME"), 101.0f);
    EXPECT_NE(h.real("SPD_CTRL.SPD_PID.PID_OPTI"), 101.0f);
    // The stored permission off: the PID's own output again.
    h.set_bool("SPD_CTRL.DIS_AUX_TRIG.IN_1", false);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.real("IFACE_IN_VLV.SPD_PID.A_NAME"), h.real("SPD_CTRL.SPD_PID.PID_OPTI"));
}

TEST_F(SpeedPid, TheTestEnableSamplesTheDroopOnceAndTheReferenceNeedsBothBreakers) {
    droop_rpm(40.0);   // 1 % at 0.025 % per rpm
    settle();
    h.set_bool("SPD_CTRL.TEST_ENA.IN_1", true);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.real("SPD_CTRL.SAMP_SPD.OUT_1"), 1.0f);
    EXPECT_EQ(h.real("SPD_CTRL.DRP_REF.A_SW"), 0.0f);
    h.run_passes(R40, 2);
    droop_rpm(80.0);
    h.hold("IFACE_OUT_LOAD.BOTH_BRKRS.B_NAME", 1);
    settle();
    EXPECT_EQ(h.real("SPD_CTRL.SAMP_SPD.OUT_1"), 1.0f);
    EXPECT_EQ(h.real("SPD_CTRL.DRP_REF.A_SW"), 1.0f);
    EXPECT_EQ(rec().drp_ref, 1.0f);
    // R40 samples the speed and droop on the same edge: the movement limits follow from them.
    EXPECT_EQ(h.real("SPD_CTRL.SPD_SAMP.OUT_2"), 40.0f);
    EXPECT_FLOAT_EQ(h.real("SPD_CTRL.DRP_MVLMT.A_NAME"), 40.0f * 0.01f * 10.0f * 0.025f);
    h.set_bool("SPD_CTRL.TEST_ENA.IN_1", false);
    h.run_passes(R40, 2);
    h.set_bool("SPD_CTRL.TEST_ENA.IN_1", true);
    settle();
    EXPECT_EQ(h.real("SPD_CTRL.SAMP_SPD.OUT_1"), 2.0f);
    EXPECT_EQ(h.real("SPD_CTRL.SPD_SAMP.OUT_2"), 80.0f);
}

TEST_F(SpeedPid, AGoodCpuChangeWhileTheOptimiserIsEnabledLatchesTheAbortUntilTheEnableDrops) {
    struct Step {
        const char* what;
        int enable;
        uint16_t cpus;
        int32_t abort;
    };
    const Step steps[] = {
        {"enabled, three CPUs", 1, 7, 0}, {"C lost", 1, 3, 1},     {"C back", 1, 7, 1},
        {"enable drops", 0, 7, 0},        {"change while off", 0, 5, 0}, {"enabled again", 1, 5, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        h.hold("SPD_CTRL.ENA_OPTI_DELAY.DELAY", s.enable);
        h.cpusgood = s.cpus;
        settle();
        EXPECT_EQ(rec().enable, s.enable);
        EXPECT_EQ(rec().syscon_fail, s.abort);
        EXPECT_EQ(rec().cpus_seen, s.cpus);
    }
}

TEST_F(SpeedPid, SetpointMarginAndSlowSettings) {
    h.hold("IFACE_OUT_SPEED.SPD_REF.A_NAME", 3700.0);
    h.hold("IFACE_OUT_LOAD.LD_SHR_BIAS.A_NAME", 5.0);
    h.hold("FORWARD.SW_DPC_FW.A_SW", -2.0);
    droop_rpm(30.0);
    h.hold("IFACE_IN_SPEED.MAX_GOV.A_NAME", 3780.0);
    settle();
    EXPECT_EQ(h.real("SPD_CTRL.SPD_SETPT.A_NAME"), 3703.0f);
    EXPECT_EQ(h.real("SPD_CTRL.DROOPED_SP.SUBTRACT"), 3673.0f);
    EXPECT_EQ(h.real("SPD_CTRL.MAX_SETPT.SUBTRACT"), 80.0f);
    EXPECT_EQ(h.boolean("SPD_CTRL.NEAR_MAXGV.A_COMPARE"), 1);   // 80 >= 0.1 + 2
    struct Step {
        float ref;
        int32_t expected;
    };
    // Margin 2.0 holds, below 0.1 drops, 2.05 holds low, 2.1 rises (+1 R40 pass of delay).
    const Step steps[] = {{3778.0f, 1}, {3779.95f, 0}, {3777.95f, 0}, {3777.5f, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.ref);
        h.hold("IFACE_OUT_SPEED.SPD_REF.A_NAME", s.ref);
        h.run_passes(R40, 3);
        EXPECT_EQ(h.boolean("SPD_CTRL.NEAR_MAXGV.A_COMPARE"), s.expected);
    }
    h.hold("SPDC.SPEED_REF.MOVING_DN", 1);
    h.run_passes(R40, 1);
    EXPECT_EQ(h.boolean("SPD_CTRL.SP_MV.OR"), 1);

    // R160: the normalising factor with its divide rule, and the ratio optimiser's settings.
    EXPECT_EQ(h.real("SPD_CTRL.OUT_MVLMT.A_SW"), 10.0f);
    EXPECT_EQ(h.real("SPD_CTRL.RATLIM_SW.A_SW"), 5.0f);   // the response-time default
    online();
    h.set_bool("SPD_CTRL.RATLIM_SW.CTRL", true);
    h.hold("IFACE_IN_SPEED.OST_LIMIT.A_NAME", 0.0);
    settle();
    EXPECT_EQ(h.real("SPD_CTRL.OUT_MVLMT.A_SW"), 15.0f);
    EXPECT_EQ(h.real("SPD_CTRL.RATLIM_SW.A_SW"), 1000.0f);
    EXPECT_EQ(h.real("SPD_CTRL.INV_MX_SPD.DIVIDE"), 1.0e34f);
}

// ---- dynamics and gain curves ----

struct GainCurves : SpeedPid {
    GainCurves() {
        h.hold("IFACE_IN_SPEED.USE_GAIN_CURV.B_NAME", 1);
        h.hold("IFACE_OUT_RATIO.SINGLE_VALVE.B_NAME", 1);
        h.hold("IFACE_IN_SPEED.USE_2PT.B_NAME", 1);
        h.run_passes(R40, 30);   // the curve was off since the start: let that pulse end
        h.set_real("SPD_GAINS.ONLIN_SP1.TUNE", 3600.0f);
        h.set_real("SPD_GAINS.ONLIN_SP2.TUNE", 3690.0f);
        h.set_real("SPD_GAINS.ONLIN_SP3.TUNE", 3750.0f);
        h.set_real("SPD_GAINS.ONLIN_PGAIN2.TUNE", 1.0f);   // point 1: P_ONLINE 5
        h.set_real("SPD_GAINS.ONLIN_IGAIN2.TUNE", 0.5f);
        h.set_real("SPD_GAINS.ONLIN_DGAIN2.TUNE", 5.0f);
        settle();
    }
    float p_at(float setpoint) {
        h.hold("IFACE_OUT_SPEED.SPD_REF.A_NAME", setpoint);
        h.run_passes(R40, 2);
        return h.real("SPD_GAINS.P_CURV.CURVES_2");
    }
};

// Before every group has run once, the option and the point-1 gains read as 0: a power-up of
// a unit with the curve in use must not rewrite its stored points from them.
TEST(GainCurvesStart, APowerUpKeepsTheStoredPoints) {
    LogicHarness h;
    h.hold("IFACE_IN_SPEED.USE_GAIN_CURV.B_NAME", 1);
    h.run_passes(R160, 3);
    ASSERT_EQ(AllRgExecutedwMMM, 1);
    EXPECT_EQ(h.boolean("SPD_GAINS.CURV_OFF_OS.ONE_SHOT"), 0);
    EXPECT_EQ(h.real("SPD_GAINS.ONLIN_SP2.TUNE"), 3690.0f);
    EXPECT_EQ(h.real("SPD_GAINS.ONLIN_PGAIN2.TUNE"), 1.0f);
    EXPECT_EQ(h.real("SPD_GAINS.ONLIN_IGAIN3.TUNE"), 0.5f);
    // Turning it off later rewrites points 2 and 3 from point 1 and the setpoint.
    h.hold("IFACE_IN_SPEED.USE_GAIN_CURV.B_NAME", 0);
    h.hold("IFACE_OUT_SPEED.SPD_REF.A_NAME", 3650.0);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("SPD_GAINS.CURV_OFF_OS.ONE_SHOT"), 1);
    EXPECT_EQ(h.real("SPD_GAINS.ONLIN_SP2.TUNE"), 3650.0f);
    EXPECT_EQ(h.real("SPD_GAINS.ONLIN_PGAIN2.TUNE"), 5.0f);
    EXPECT_EQ(h.real("SPD_GAINS.ONLIN_PGAIN3.TUNE"), 5.0f);
    EXPECT_EQ(h.real("SPD_GAINS.ONLIN_IGAIN3.TUNE"), 0.5f);   // point 3's I and SDR stay
    EXPECT_EQ(h.real("SPD_GAINS.ONLIN_SP3.TUNE"), 3750.0f);
}

TEST_F(GainCurves, PointsAreSpreadAtLeastFiveRpmAndTheMinimumGovernorBoundsPointOne) {
    EXPECT_EQ(h.boolean("SPD_GAINS.USE_2PT_AND.AND"), 1);
    h.set_real("SPD_GAINS.ONLIN_SP2.TUNE", 3602.0f);
    h.run_passes(R40, 1);
    EXPECT_EQ(h.real("SPD_GAINS.SPD_SETPT2.A_NAME"), 3605.0f);
    EXPECT_EQ(h.real("SPD_GAINS.PT2_X.A_SW"), 3605.0f);
    EXPECT_EQ(h.real("SPD_GAINS.SPD_SETPT3.A_NAME"), 3750.0f);

    h.hold("IFACE_IN_SPEED.MIN_GOV.A_NAME", 3700.0);
    settle();
    EXPECT_EQ(h.real("SPD_GAINS.SPD_SETPT1.A_NAME"), 3700.0f);
    EXPECT_EQ(h.real("SPD_GAINS.PT1_X.SUBTRACT"), 3690.0f);
    EXPECT_EQ(h.real("SPD_GAINS.SPD_SETPT2.A_NAME"), 3705.0f);
    for (float sp : {3000.0f, 3690.0f, 3700.0f}) {
        SCOPED_TRACE(sp);
        EXPECT_EQ(p_at(sp), 5.0f);
    }
    EXPECT_EQ(h.boolean("SPD_GAINS.P_CURV.LIMIT_ALM"), 0);
}

TEST_F(GainCurves, GainsInterpolateBetweenPointsAndAreFlatAtTheEnds) {
    struct Case {
        float setpoint, p;
    };
    const Case cases[] = {{3000, 5}, {3600, 5}, {3645, 3}, {3667.5f, 2}, {3690, 1}, {3720, 1}, {9000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setpoint);
        EXPECT_FLOAT_EQ(p_at(c.setpoint), c.p);
    }
    // The online gains reach the PID through the R10 switch, with the adjustment factor.
    online();
    p_at(3645.0f);
    settle();
    EXPECT_EQ(h.boolean("SPD_CTRL.ONLINE_DYN.B_NAME"), 1);
    EXPECT_FLOAT_EQ(h.real("SPD_CTRL.P_COMP.MULTIPLY"), 3.0f);
    EXPECT_FLOAT_EQ(h.real("SPD_CTRL.I_SW.A_SW"), 0.5f);
    // A third point in use: 3750 at P gain 9.
    h.hold("IFACE_IN_SPEED.USE_3PT.B_NAME", 1);
    h.set_real("SPD_GAINS.ONLIN_PGAIN3.TUNE", 9.0f);
    settle();
    EXPECT_FLOAT_EQ(p_at(3720.0f), 5.0f);
    EXPECT_FLOAT_EQ(p_at(3800.0f), 9.0f);
}

TEST_F(GainCurves, OnePointInUseGivesFlatCurves) {
    struct Case {
        const char* what;
        int use_2pt, use_3pt;
    };
    const Case cases[] = {{"neither", 0, 0}, {"three without two", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.hold("IFACE_IN_SPEED.USE_2PT.B_NAME", c.use_2pt);
        h.hold("IFACE_IN_SPEED.USE_3PT.B_NAME", c.use_3pt);
        settle();
        EXPECT_EQ(h.boolean("SPD_GAINS.USE_3PT_AND.AND"), 0);
        EXPECT_EQ(h.real("SPD_GAINS.PT2_X.A_SW"), 3605.0f);
        for (float sp : {3000.0f, 3650.0f, 3700.0f, 3800.0f}) EXPECT_EQ(p_at(sp), 5.0f) << sp;
    }
}

TEST_F(GainCurves, BreakpointsOutOfOrderArePushedBelowTheirSuccessorAndAlarm) {
    EXPECT_EQ(h.boolean("SPD_GAINS.P_CURV.LIMIT_ALM"), 0);
    EXPECT_EQ(h.integer("SPD_GAINS.P_CURV.FIRST_X_A"), 0);
    // So far above 1e9 rpm that 5 and 10 rpm are lost in single precision: all five x equal.
    h.hold("IFACE_IN_SPEED.MIN_GOV.A_NAME", 1.0e9);
    settle();
    EXPECT_EQ(h.real("SPD_GAINS.PT1_X.SUBTRACT"), h.real("SPD_GAINS.LAST_XIN.ADD"));
    for (const char* c : {"SPD_GAINS.P_CURV", "SPD_GAINS.I_CURV", "SPD_GAINS.D_CURV"}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(h.boolean(std::string(c) + ".LIMIT_ALM"), 1);
        EXPECT_EQ(h.integer(std::string(c) + ".FIRST_X_A"), 1);
    }
    h.unhold("IFACE_IN_SPEED.MIN_GOV.A_NAME");
    h.hold("IFACE_IN_SPEED.MIN_GOV.A_NAME", 0.0);
    settle();
    EXPECT_EQ(h.boolean("SPD_GAINS.P_CURV.LIMIT_ALM"), 0);
}

TEST_F(GainCurves, HysteresisOfTheOnlineLevel) {
    h.hold("CNFG_CHECK.N_GEN_SET.NOT", 1);
    h.hold("CNFG_SETPT.MIN_GOV.A_NAME", 3000.0);
    h.hold("CNFG_SETPT.MAX_GOV.A_NAME", 4000.0);
    h.hold("SPDC.H_SPD_SET.B_SW", 1);   // the power-up pulse samples the minimum governor speed
    h.hold("MPU.TURB_SPD.A_NAME", 2900.0);
    settle();
    ASSERT_EQ(h.real("SPD_DYN.CMPR_ONL_LVL.SAMP_TUNE"), 3000.0f);
    EXPECT_EQ(h.real("SPD_DYN.CMPR_ONL_LVL.HI_LIM_OUT"), 4000.0f);
    EXPECT_EQ(h.boolean("SPD_DYN.CMPR_ONL_LVL.EN_ENT_OUT"), 0);
    struct Step {
        float speed;
        int32_t online;
    };
    const Step steps[] = {{2900, 0}, {2999, 0}, {3000, 1}, {2960, 1}, {2950, 1}, {2949.9f, 0}, {2990, 0}, {3000, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.speed);
        h.hold("MPU.TURB_SPD.A_NAME", s.speed);
        h.run_passes(R10, 1);
        EXPECT_EQ(h.boolean("SPD_CTRL.ONLINE_DYN.B_NAME"), s.online);
        EXPECT_EQ(h.boolean("SPD_DYN.SW_DYN.B_SW"), s.online);
    }
    // A contact selects the dynamics when it is used.
    h.hold("BI_MUX.ONLINE_DYN_USED.B_NAME", 1);
    settle();
    EXPECT_EQ(h.boolean("SPD_CTRL.ONLINE_DYN.B_NAME"), 0);
    h.hold("BI_MUX.ONLINE_DYN_CONT.B_NAME", 1);
    settle();
    EXPECT_EQ(h.boolean("SPD_CTRL.ONLINE_DYN.B_NAME"), 1);
}

TEST_F(GainCurves, AcceptingPointTwoOutsideATestCopiesPointOne) {
    h.set_real("SPD_DYN.P_ONLINE.TUNE", 7.0f);
    h.set_real("SPD_DYN.I_ONLINE.TUNE", 0.7f);
    h.set_real("SPD_DYN.D_ONLINE.TUNE", 17.0f);
    h.hold("IFACE_OUT_SPEED.SPD_REF.A_NAME", 3640.0);
    settle();
    h.hold("SPD_GAINS.ACPT_PT2.AND", 1);
    h.hold("SPD_GAINS.ACCEPT_OR_INIT.OR", 1);
    h.run_passes(R40, 2);
    for (const char* pt : {"2", "3"}) {
        SCOPED_TRACE(pt);
        EXPECT_EQ(h.real(std::string("SPD_GAINS.ONLIN_PGAIN") + pt + ".TUNE"), 7.0f);
        EXPECT_EQ(h.real(std::string("SPD_GAINS.ONLIN_IGAIN") + pt + ".TUNE"), 0.7f);
        EXPECT_EQ(h.real(std::string("SPD_GAINS.ONLIN_DGAIN") + pt + ".TUNE"), 17.0f);
        EXPECT_EQ(h.real(std::string("SPD_GAINS.ONLIN_SP") + pt + ".TUNE"), 3640.0f);
    }
    EXPECT_EQ(h.real("SPD_GAINS.ONLIN_SP1.TUNE"), 3600.0f);   // point 1 is not rewritten
    // Held acceptances sample once: a later entry stays.
    h.set_real("SPD_GAINS.ONLIN_PGAIN2.TUNE", 2.0f);
    h.run_passes(R40, 3);
    EXPECT_EQ(h.real("SPD_GAINS.ONLIN_PGAIN2.TUNE"), 2.0f);
    // During a test an acceptance stores the optimiser's result.
    h.hold("SPD_GAINS.ACPT_PT2.AND", 0);
    h.hold("SPD_GAINS.ACCEPT_OR_INIT.OR", 0);
    h.hold("SPD_CTRL.P_CALC.DIVIDE", 3.5);
    h.set_bool("SPD_CTRL.TEST_ENA.IN_1", true);
    h.run_passes(R40, 2);
    h.hold("SPD_GAINS.ACPT_PT2.AND", 1);
    h.run_passes(R40, 2);
    EXPECT_EQ(h.real("SPD_GAINS.ONLIN_PGAIN2.TUNE"), 3.5f);
    EXPECT_EQ(h.real("SPD_GAINS.ONLIN_PGAIN3.TUNE"), 7.0f);   // point 3 waits for its own acceptance
}

TEST_F(GainCurves, ProportionalGainFactorFromTheSteamMap) {
    h.hold("IFACE_OUT_RATIO.K1_SEL.A_NAME", 2.0);
    h.hold("IFACE_OUT_RATIO.K5_SEL.A_NAME", 3.0);
    h.hold("IFACE_OUT_RATIO.K2_SEL.A_NAME", 1.0);
    h.hold("IFACE_OUT_RATIO.K4_SEL.A_NAME", 1.0);
    h.hold("IFACE_OUT_RATIO.OFF_RATIO.B_NAME", 1);
    h.hold("IFACE_OUT_EXT_DMD.NOT_F_DECUP.NOT", 1);
    h.hold("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME", 1);
    settle();
    EXPECT_FLOAT_EQ(h.real("SPD_DYN.P_GAIN_ADJ.DIVIDE"), 0.6f);
    EXPECT_EQ(h.real("SPD_DYN.P_GAIN_ADJ_A_SW.A_SW"), 1.0f);   // the fixed factor by default
    h.set_bool("SPD_DYN.FORCE_GFACTOR.CTRL", false);
    settle();
    EXPECT_FLOAT_EQ(h.real("SPD_DYN.P_GAIN_ADJ_A_SW.A_SW"), 0.6f);
    EXPECT_FLOAT_EQ(h.real("SPD_CTRL.P_COMP.MULTIPLY"), 0.6f * 5.0f);   // offline P gain 5
    h.hold("CNFG_CHECK_MAP.MODE0_ERROR.OR", 1);
    settle();
    EXPECT_EQ(h.real("SPD_DYN.P_GAIN_ADJ_A_SW.A_SW"), 1.0f);
    // A zero denominator: +1.0e34, which the record clamps to 9e20.
    h.hold("CNFG_CHECK_MAP.MODE0_ERROR.OR", 0);
    h.hold("IFACE_OUT_RATIO.K2_SEL.A_NAME", 6.0);
    settle();
    EXPECT_EQ(h.real("SPD_DYN.P_GAIN_ADJ.DIVIDE"), 1.0e34f);
    EXPECT_EQ(rec().p_gain, 9.0e20f);
}

TEST_F(GainCurves, OfflineGainsAreSampledOnAcceptanceAndClampedOnceAllGroupsRan) {
    h.hold("SPD_CTRL.P_CALC.DIVIDE", 12.0);
    h.hold("SPD_CTRL.SPD_PID.CALC_I", 80.0);   // above the range: sampled as 50
    h.hold("SPD_CTRL.SPD_PID.CALC_SDR", 3.0);
    h.hold("SPD_GAINS.ACPT_OFFLINE.AND", 1);
    settle();
    EXPECT_EQ(h.real("SPD_DYN.P_OFFLINE.TUNE"), 12.0f);
    EXPECT_EQ(h.real("SPD_DYN.I_OFFLINE.TUNE"), 50.0f);
    EXPECT_EQ(h.real("SPD_DYN.D_OFFLINE.TUNE"), 3.0f);
    EXPECT_EQ(h.real("SPD_DYN.P_ONLINE.TUNE"), 5.0f);
    h.set_real("SPD_DYN.D_OFFLINE.TUNE", 500.0f);   // an entry beyond the block range
    settle();
    EXPECT_EQ(h.real("SPD_DYN.D_OFFLINE.SAMP_TUNE"), 100.0f);
}

}  // namespace
