// Acceleration input, load rejection, ratio transfer and acceleration peak holds, run through
// the real application's sheets. Values other sheets produce are held.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R160 = 5;

// Runs R10 passes until `name` is 1 (at most `limit`); returns the passes run, or -1.
int passes_until(LogicHarness& h, const std::string& name, int limit) {
    for (int k = 1; k <= limit; ++k) {
        h.run_passes(R10, 1);
        if (h.boolean(name) == 1) return k;
    }
    return -1;
}

// ---- acceleration input ----

TEST(AccelerationInput, FailedProbesAndNonFiniteDerivatives) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* what;
        float d1, d2;
        int fld1, fld2;
        float expected;
    } rows[] = {
        {"higher of the two", 100.0f, 50.0f, 0, 0, 100.0f},
        {"probe 1 failed", 100.0f, 50.0f, 1, 0, 50.0f},
        {"both failed", 100.0f, 50.0f, 1, 1, 0.0f},
        {"negative derivatives", -20.0f, -30.0f, 0, 0, -20.0f},
        {"NaN derivative counts as 0", nan, nan, 0, 0, 0.0f},
        {"infinite derivative counts as 0", std::numeric_limits<float>::infinity(), -5.0f, 0, 0, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("SPDSIG1.SPD1_DERIV.DERIV", r.d1);
        h.hold("SPDSIG1.SPD2_DERIV.DERIV", r.d2);
        h.hold("MPU_OVRD.SPD1_FLD.A_COMPARE", r.fld1);
        h.hold("MPU_OVRD.MPU2_SD_L.OR", r.fld2);
        h.run_passes(R160, 2);   // the filter has long settled (time constant at its floor)
        EXPECT_NEAR(h.real("ACCEL_CTRL.ACCEL_PV.A_NAME"), r.expected, 1e-3);
        EXPECT_TRUE(std::isfinite(h.real("ACCEL_CTRL.SS_DERIV_FILT.DERIV")));
    }
}

// ---- load rejection ----

// A loaded generator set at speed: breaker closed, speed above minimum governor, rated 3600.
void loaded_unit(LogicHarness& h) {
    h.hold("MPU_OVRD.SPD1_FLD.A_COMPARE", 0);   // probe 1 healthy
    h.hold("MPU_OVRD.MPU2_SD_L.OR", 0);
    h.hold("IFACE_IN_SPEED.GEN_SET.B_NAME", 1);
    h.hold("LOAD_REJECT.CP_SPEED.A_COMPARE", 1);
    h.hold("SPDC.RATED_SPD.A_SW", 3600.0);
    h.hold("BI_MUX.GEN_BRKR_CONT.B_NAME", 1);
}

TEST(LoadRejection, AccelerationTriggerOffByDefault) {
    for (int enable : {0, 1}) {
        SCOPED_TRACE(enable);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        loaded_unit(h);
        h.set_bool("LOAD_REJECT.ACCEL_TRIG.IN_6", enable);
        h.hold("LOAD_REJECT.ACCEL_ENAB.B_NAME", 1);
        h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3700.0);
        h.hold("SPDSIG1.SPD1_DERIV.DERIV", 100.0);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("LOAD_REJECT.ACCEL_DUR.DELAY"), 1);
        EXPECT_EQ(h.boolean("LOAD_REJECT.ACCEL_TRIG.AND"), enable);
        EXPECT_EQ(h.boolean("LOAD_REJECT.FORCE.LATCH_R"), enable);
    }
}

TEST(LoadRejection, BreakerOpeningTriggersOnlyWhenLoaded) {
    struct Row {
        const char* what;
        int closed_passes;      // R10 passes with the breaker closed at speed
        int pulse_after;        // R10 passes after the opening before the open pulse is seen
        int force;
    } rows[] = {
        {"loaded, pulse at once", 600, 0, 1},
        {"closed under 5 s", 450, 0, 0},
        {"pulse inside the 2 s drop-out", 600, 150, 1},
        {"pulse after the drop-out", 600, 250, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        loaded_unit(h);
        h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3700.0);
        h.run_passes(R10, r.closed_passes);
        h.hold("BI_MUX.GEN_BRKR_CONT.B_NAME", 0);
        h.run_passes(R10, r.pulse_after);
        h.hold("IFACE_OUT_LOAD.GEN_OP_OS.B_NAME", 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("LOAD_REJECT.FORCE.LATCH_R"), r.force);
    }
}

TEST(LoadRejection, ForceLastsWhileAtOrAboveOverFrequency) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    loaded_unit(h);
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", 3700.0);
    h.run_passes(R10, 600);
    h.hold("IFACE_OUT_LOAD.GEN_OP_OS.B_NAME", 1);
    h.run_passes(R160, 2);
    ASSERT_EQ(h.boolean("LOAD_REJECT.FORCE.LATCH_R"), 1);
    h.hold("IFACE_OUT_LOAD.GEN_OP_OS.B_NAME", 0);
    const float level = h.real("LOAD_REJECT.ONEPCT_HI.MULTIPLY");
    EXPECT_FLOAT_EQ(level, 3636.0f);
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", level);   // exactly 1.01 x rated counts as over-frequency
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("LOAD_REJECT.OVER_FREQ.A_COMPARE"), 1);
    EXPECT_EQ(h.boolean("LOAD_REJECT.FORCE.LATCH_R"), 1);
    h.hold("IFACE_IN_SPEED.SPEED.A_NAME", std::nextafter(level, 0.0f));
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("LOAD_REJECT.FORCE.LATCH_R"), 0);
}

TEST(LoadRejection, ResetWinsOverATriggerInTheSamePass) {
    struct Row {
        const char* what;
        const char* reset;
        double value;
        float speed;
    } rows[] = {
        {"below over-frequency", nullptr, 0, 3600.0f},
        {"shutdown", "SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 1, 3700.0f},
        {"load rejection disabled", "IFACE_IN_SPEED.DIS_LD_REJCT.B_NAME", 1, 3700.0f},
        {"manual reset", "LOAD_REJECT.RST_FORCE.IN_4", 1, 3700.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        loaded_unit(h);
        h.hold("IFACE_IN_SPEED.SPEED.A_NAME", r.speed);
        if (r.reset != nullptr) h.hold(r.reset, r.value);
        h.run_passes(R10, 600);
        h.hold("IFACE_OUT_LOAD.GEN_OP_OS.B_NAME", 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("LOAD_REJECT.TRIG_FORCE.OR"), 1);
        EXPECT_EQ(h.boolean("LOAD_REJECT.RST_FORCE.OR"), 1);
        EXPECT_EQ(h.boolean("LOAD_REJECT.FORCE.LATCH_R"), 0);
    }
}

// ---- ratio transfer ----

// Ratio enable permitted: ratio control enabled, LP limiter on and no shutdown abort; transfer
// rate 5 per second.
void ratio_permitted(LogicHarness& h) {
    h.hold("RATIO_XFER.INST_XFER.A_SW", 5.0);
    h.hold("RATIO_XFER.NSD_ABORT.AND", 1);
    h.hold("RATIO_XFER.RATIO_OFF.NOT", 0);
    h.hold("RATIO_ENBL.NOT_ENBLED.NOT", 0);
    h.hold("IFACE_IN_VLV.NO_STEAM_MAP.NOT", 0);   // a two-valve turbine with its steam map
    h.run_passes(R160, 2);
}

TEST(RatioTransfer, RampsInAndJumpsOutOnShutdown) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    ratio_permitted(h);
    EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.OFF_RATIO.B_NAME"), 1);
    EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.ON_RATIO.B_NAME"), 0);
    h.hold("RATIO_XFER.LP_LIM_ON_DLY.DELAY", 1);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("RATIO_XFER.RATIO_EN.B_ACTION"), 1);
    EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.ON_RATIO.B_NAME"), 1);   // any value above 0
    EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.OFF_RATIO.B_NAME"), 0);
    EXPECT_EQ(h.boolean("RATIO_XFER.RATIO_XFER.P_LIM_1"), 0);
    // The first pass moved 0.05: 19 more reach exactly 1.
    EXPECT_EQ(passes_until(h, "RATIO_XFER.RATIO_XFER.P_LIM_1", 40), 19);
    EXPECT_EQ(h.real("RATIO_XFER.RATIO_XFER.RAMP"), 1.0f);
    EXPECT_EQ(h.boolean("HP_DRIVER.USE_MAX_S_PROT.AND"), 0);
    // The set inputs drop: the stored enable stays.
    h.hold("RATIO_XFER.LP_LIM_ON_DLY.DELAY", 0);
    h.run_passes(R10, 5);
    EXPECT_EQ(h.real("RATIO_XFER.RATIO_XFER.RAMP"), 1.0f);
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 1);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("RATIO_XFER.RATIO_EN.B_ACTION"), 0);
    EXPECT_EQ(h.real("RATIO_XFER.RATIO_XFER.RAMP"), 0.0f);
    EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.OFF_RATIO.B_NAME"), 1);
    EXPECT_EQ(h.boolean("IFACE_IN_EXT_DMD.ANY_SD.B_NAME"), 1);
}

TEST(RatioTransfer, OfflineEnableHoldsTheTargetUntilCleared) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    ratio_permitted(h);
    h.hold("RATIO_XFER.OFFLINE_ENA.B_ACTION", 1);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.real("RATIO_XFER.RATIO_XFER.RAMP"), 1.0f);
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 1);
    h.run_passes(R10, 3);
    EXPECT_EQ(h.boolean("RATIO_XFER.FAST_DIS.OR"), 1);
    EXPECT_EQ(h.real("RATIO_XFER.RATIO_XFER.RAMP"), 1.0f);
    h.hold("RATIO_XFER.OFFLINE_ENA.B_ACTION", 0);
    int k = 0;
    while (h.real("RATIO_XFER.RATIO_XFER.RAMP") == 1.0f && k < 40) {
        h.run_passes(R10, 1);
        ++k;
    }
    EXPECT_EQ(h.real("RATIO_XFER.RATIO_XFER.RAMP"), 0.0f);   // straight from 1 to 0
}

TEST(RatioTransfer, EachResetClearsTheEnable) {
    const char* resets[] = {"RATIO_XFER.RATIO_OFF.NOT",     "IFACE_OUT_START.CSD_ENABLED.B_NAME",
                            "IFACE_IN_VLV.NO_STEAM_MAP.NOT", "IFACE_OUT_EXT_DMD.F_DECUP_MODE.B_NAME",
                            "RATIO_XFER.RATIO_EN.RST_6"};
    for (const char* reset : resets) {
        SCOPED_TRACE(reset);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        ratio_permitted(h);
        h.hold("RATIO_XFER.LP_LIM_ON_DLY.DELAY", 1);
        h.run_passes(R10, 30);
        ASSERT_EQ(h.boolean("RATIO_XFER.RATIO_EN.B_ACTION"), 1);
        h.hold(reset, 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("RATIO_XFER.RATIO_EN.B_ACTION"), 0);
        // Without a shutdown or the force the ramp leaves at the transfer rate.
        EXPECT_EQ(h.boolean("RATIO_XFER.FAST_DIS.OR"), 0);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real("RATIO_XFER.RATIO_XFER.RAMP"), 0.0f);
    }
}

TEST(RatioTransfer, HpMaximumSpeedProtectionOffRatioOnly) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    for (const char* name : {"HP_DRIVER.RESET_MAX_LIM.AND", "IFACE_OUT_SPEED.MIN_SPD_REACHED.B_NAME",
                             "IFACE_OUT_EXT_DMD.NOT_F_DECUP.NOT", "IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME"})
        h.hold(name, 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("HP_DRIVER.USE_MAX_S_PROT.AND"), 1);
    h.set_bool("HP_DRIVER.USE_MAX_S_PROT.IN_6", 0);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("HP_DRIVER.USE_MAX_S_PROT.AND"), 0);
}

// ---- extraction readiness ----

TEST(ExtractionReadiness, Chain) {
    struct Row {
        int util_dis, tie, gen, not_inh, lo_spd, perm, dmd_not_inh, ctrl_en;
        int tie_dis, system_rdy, use_dmd, dmd_en;
    } rows[] = {
        {0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1},
        {1, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0},
        {1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0},
        {0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0},
    };
    for (const Row& r : rows) {
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("EXT_ACTIVE.UTIL_DIS.AND", r.util_dis);
        h.hold("BI_MUX.UTL_BRKR_CONT.B_NAME", r.tie);
        h.hold("BI_MUX.GEN_BRKR_CONT.B_NAME", r.gen);
        h.hold("EXT_ACTIVE.NOT_INH.AND", r.not_inh);
        h.hold("EXT_ACTIVE.LO_SPD_PERM.AND", r.lo_spd);
        h.hold("EXT_DMD_ACTIVE.PERM.AND", r.perm);
        h.hold("EXT_DMD_ACTIVE.NOT_INH.NOT", r.dmd_not_inh);
        h.hold("CNFG_EXT_DMD.DMD_CTRL_EN.B_NAME", r.ctrl_en);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("EXT_ACTIVE.TIE_DIS.B_SW"), r.tie_dis);
        EXPECT_EQ(h.boolean("EXT_ACTIVE.SYSTEM_RDY.AND"), r.system_rdy);
        EXPECT_EQ(h.boolean("EXT_DMD_ACTIVE.USE_DMD.AND"), r.use_dmd);
        EXPECT_EQ(h.boolean("EXT_DMD_ACTIVE.DMD_EN_CTL.AND"), r.dmd_en);
    }
}

// ---- acceleration peak holds ----

TEST(AccelerationPeaks, LimitsAndResets) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("ACCEL_CTRL.ACCEL_PV.A_NAME", 60000.0);
    h.run_passes(R10, 2);
    EXPECT_EQ(h.real("ACCEL.MAX_RATE.A_NAME"), 50000.0f);
    EXPECT_EQ(h.boolean("ACCEL.ACCEL_HOLD.HI_LIM_I"), 1);
    EXPECT_EQ(h.real("ACCEL.PEAK.A_NAME"), 60000.0f);
    // The held values stay when the acceleration falls.
    h.hold("ACCEL_CTRL.ACCEL_PV.A_NAME", -5.0);
    h.run_passes(R10, 2);
    EXPECT_EQ(h.real("ACCEL.MAX_RATE.A_NAME"), 50000.0f);
    EXPECT_EQ(h.boolean("ACCEL.ACCEL_HOLD.SEL_1"), 1);
    EXPECT_EQ(h.real("ACCEL.PEAK.A_NAME"), 60000.0f);
    // Hold reset: the first pass that sees it still shows the held value, the next the
    // present one (negative: 0 at the low limit).
    h.hold("ACCEL.RST_HOLD.OR", 1);
    int k = 0;
    while (h.real("ACCEL.HOLD_RST.A_SW") != 0.0f && k < 40) {
        h.run_passes(R10, 1);
        ++k;
    }
    EXPECT_EQ(h.real("ACCEL.MAX_RATE.A_NAME"), 50000.0f);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.real("ACCEL.MAX_RATE.A_NAME"), 0.0f);
    EXPECT_EQ(h.boolean("ACCEL.ACCEL_HOLD.LO_LIM_I"), 1);
    // Display reset likewise for the peak.
    h.hold("X_RESET.BLINK_RST2.ONE_SHOT", 1);
    k = 0;
    while (h.real("ACCEL.RESET.A_SW") != 0.0f && k < 40) {
        h.run_passes(R10, 1);
        ++k;
    }
    EXPECT_EQ(h.real("ACCEL.PEAK.A_NAME"), 60000.0f);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.real("ACCEL.PEAK.A_NAME"), 0.0f);   // the cleared memory against -5
}

TEST(AccelerationPeaks, StartReference) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("ACCEL_SETPT.MAX_OFF_RATE.A_MAX", 300.0);
    h.hold("IFACE_IN_ACCEL.RATE_MIN_SPD.A_NAME", 120.0);
    for (int band : {0, 1}) {
        h.hold("ACCEL_CTRL.IN_CRIT_BAND.OR", band);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.real("ACCEL_SETPT.START_REF.A_SW"), band ? 300.0f : 120.0f);
    }
}

// ---- synchroniser enable and load sharing (R80) ----

constexpr int R80 = 4;

// Synchroniser configured, speed control alone, nothing inhibiting; seen in R80.
void sync_configured(LogicHarness& h) {
    h.hold("SYNC.GENSET.B_NAME", 1);   // a generator set, not a mechanical drive
    h.hold("SYNC.SYNC_CF.B_NAME", 1);
    h.hold("SYNC.NO_SYNC.NOT", 0);
    h.hold("SPDC.B00_STEP.SFC_STEP", 1);
    h.run_passes(R160, 2);
}

// One R80 pass with a one-pass Modbus command.
void modbus(LogicHarness& h, const char* sel) {
    h.hold(sel, 1);
    h.run_passes(R80, 1);
    h.hold(sel, 0);
}

TEST(SyncEnable, CommandsAndResetDominance) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    sync_configured(h);
    EXPECT_EQ(h.boolean("SYNC.ENABLED.LATCH_R"), 0);
    modbus(h, "MOD_BW.BW_CMD.SEL_21");
    EXPECT_EQ(h.boolean("SYNC.ENABLED.LATCH_R"), 1);
    EXPECT_EQ(h.boolean("SYNC.SYNC_ENABLED.B_NAME"), 1);
    EXPECT_EQ(h.boolean("SYNC_SEL.N_SYNC.NOT"), 0);
    modbus(h, "MOD_BW.BW_CMD.SEL_22");
    EXPECT_EQ(h.boolean("SYNC.ENABLED.LATCH_R"), 0);
    // Enable and disable in one pass: reset wins.
    h.hold("MOD_BW.BW_CMD.SEL_22", 1);
    modbus(h, "MOD_BW.BW_CMD.SEL_21");
    h.hold("MOD_BW.BW_CMD.SEL_22", 0);
    EXPECT_EQ(h.boolean("SYNC.ENABLED.LATCH_R"), 0);
    h.run_passes(R80, 1);   // the enable request falls
    // A held enable request enables once: after a disable it must be given again.
    h.set_bool("IFACE_IN_LOAD.SYNC_EN.IN", 1);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("SYNC.ENABLED.LATCH_R"), 1);
    modbus(h, "MOD_BW.BW_CMD.SEL_22");
    h.run_passes(R80, 3);
    EXPECT_EQ(h.boolean("SYNC.ENABLED.LATCH_R"), 0);
    h.set_bool("IFACE_IN_LOAD.SYNC_EN.IN", 0);
    h.run_passes(R80, 1);
    h.set_bool("IFACE_IN_LOAD.SYNC_EN.IN", 1);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("SYNC.ENABLED.LATCH_R"), 1);
    EXPECT_EQ(h.boolean("SYNC.DISABLED.NOT"), 0);   // later in the same pass
}

TEST(SyncEnable, ContactBlockedInRemoteMode) {
    for (int remote : {0, 1}) {
        SCOPED_TRACE(remote);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("REMOTE.REMOTE.B_NAME", remote);
        sync_configured(h);
        h.hold("BI_MUX.SYNC_ENBL_CONT.B_NAME", 1);
        h.run_passes(R80, 2);
        EXPECT_EQ(h.boolean("SYNC.ENABLED.LATCH_R"), 1 - remote);
        modbus(h, "MOD_BW.BW_CMD.SEL_21");   // Modbus still works
        EXPECT_EQ(h.boolean("SYNC.ENABLED.LATCH_R"), 1);
        h.hold("BI_MUX.SYNC_ENBL_CONT.B_NAME", 0);   // contact opens
        h.run_passes(R80, 2);
        EXPECT_EQ(h.boolean("SYNC.ENABLED.LATCH_R"), remote);
    }
}

TEST(SyncEnable, GeneratorBreakerClosingDisables) {
    for (int mechanical : {0, 1}) {
        SCOPED_TRACE(mechanical);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("SYNC.MECHANICAL.NOT", mechanical);
        // A mechanical drive is not a generator set: the OR_OFF disable holds; check the pulse.
        sync_configured(h);
        modbus(h, "MOD_BW.BW_CMD.SEL_21");
        h.hold("BI_MUX.GEN_BRKR_CONT.B_NAME", 1);   // IFACE_IN_LOAD.GEN_BRKR follows in R20
        int pulses = 0;
        for (int k = 0; k < 4; ++k) {
            h.run_passes(R80, 1);
            pulses += h.boolean("SYNC.GEN_OPND.B_ACTION");
        }
        EXPECT_EQ(pulses, 1 - mechanical);
        EXPECT_EQ(h.boolean("SYNC.ENABLED.LATCH_R"), 0);
    }
}

TEST(SyncEnable, NotConfiguredHoldsAndInhibits) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    sync_configured(h);
    modbus(h, "MOD_BW.BW_CMD.SEL_21");
    ASSERT_EQ(h.boolean("SYNC.ENABLED.LATCH_R"), 1);
    h.hold("SYNC.SYNC_CF.B_NAME", 0);
    h.hold("SYNC.NO_SYNC.NOT", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("SYNC.ENABLED.LATCH_R"), 1);   // held, not evaluated
    EXPECT_EQ(h.boolean("SYNC.OR_DISABLE.OR"), 1);
    EXPECT_EQ(h.boolean("SYNC.SYNC_IH.LATCH1"), 1);
    EXPECT_EQ(h.integer("SYNC.SYNC_IH.FIRST_ALM"), 3);
}

TEST(SyncEnable, InhibitShowsThisPassInputs) {
    struct Row {
        const char* input;
        int number;
    } rows[] = {{"SHUTDOWNS.ANY_SD.B_NAME", 1}, {"IFACE_OUT_LOAD.BOTH_BRKRS.B_NAME", 2}, {"SYNC.NO_SYNC.NOT", 3},
                {"SYNC_SEL.FLT_SEL.B_SW", 4},   {"SPDC.Z01_STEP.SFC_STEP", 5},           {"MPU.SPD_LT_MIN.A_COMPARE", 6}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.input);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        sync_configured(h);
        h.hold("MPU.SPD_LT_MIN.A_COMPARE", 0);         // and above minimum governor
        h.hold(r.input, 1);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("SYNC.SYNC_IH.LATCH1"), 1);
        EXPECT_EQ(h.integer("SYNC.SYNC_IH.FIRST_ALM"), r.number);
        EXPECT_EQ(h.boolean("SYNC.SYNC_IH.SEL_" + std::to_string(r.number)), 1);
        EXPECT_EQ(h.boolean("LOAD_SHARE.LS_CTRL.AND"), 0);
        h.hold(r.input, 0);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("SYNC.SYNC_IH.LATCH1"), 0);
    }
}

TEST(LoadSharing, InControlRules) {
    struct Row {
        const char* what;
        int enabled, use_sync, isoch, inhibit;
        int ls_ctrl;
    } rows[] = {
        {"enabled, isochronous", 1, 1, 1, 0, 1},
        {"synchroniser not used", 0, 0, 1, 0, 1},
        {"used but not enabled", 0, 1, 1, 0, 0},
        {"not isochronous", 1, 1, 0, 0, 0},
        {"inhibited", 1, 1, 1, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("SYNC.NO_SYNC.NOT", 0);   // synchroniser or load sharing configured
        h.hold("SYNC.ENABLED.LATCH_R", r.enabled);
        h.hold("CNFG_CHECK.USE_SYNC.B_NAME", r.use_sync);
        h.hold("IFACE_OUT_LOAD.ISOCH_CTRL.B_NAME", r.isoch);
        h.hold("MPU.SPD_LT_MIN.A_COMPARE", r.inhibit);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("LOAD_SHARE.LS_CTRL.AND"), r.ls_ctrl);
        EXPECT_EQ(h.boolean("BO_MUX.LD_SHR.B_NAME"), r.ls_ctrl);
    }
}

TEST(StatusFlags, ResetPulseAndCopies) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("RESET.RESET.B_NAME", 1);
    int ones = 0;
    for (int k = 0; k < 60; ++k) {
        h.run_passes(R80, 1);
        ones += h.boolean("BO_MUX.RST_PLS2.ONE_SHOT");
        EXPECT_EQ(h.boolean("BO_MUX.RST_PLS.B_NAME"), h.boolean("BO_MUX.RST_PLS2.ONE_SHOT"));
    }
    EXPECT_EQ(ones, 25);   // 2 s: the timer is tested before it grows by 0.08
    h.hold("RMT_ENBL.ENABLED_KW.LATCH_R", 1);
    h.hold("REMOTE.REM_SEL.AND", 1);
    h.run_passes(R80, 1);
    for (const char* name : {"IFACE_OUT_SPEED.RMT_KW_ENABLED.B_NAME", "BO_MUX.RMT_KW_ENABLED.B_NAME",
                             "IFACE_OUT_SPEED.RMT_SPD_ACTIVE.B_NAME", "BO_MUX.RMT_CTRL.B_NAME"})
        EXPECT_EQ(h.boolean(name), 1) << name;
    EXPECT_EQ(h.boolean("BO_MUX.RMT_ENBLD.B_NAME"), 0);
}

TEST(StartUp, NoForceNoRatioWithDefaultInputs) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("LOAD_REJECT.FORCE.LATCH_R"), 0);
    EXPECT_EQ(h.boolean("RATIO_XFER.RATIO_EN.B_ACTION"), 0);
    EXPECT_EQ(h.boolean("RATIO_XFER.OFF_MAP.LATCH_R"), 0);
    EXPECT_EQ(h.real("RATIO_XFER.RATIO_XFER.RAMP"), 0.0f);
    EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.OFF_RATIO.B_NAME"), 1);
}

}  // namespace
