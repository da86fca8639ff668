// Driver fault flags, the self-powered driver permissive, the probes' zero flags and the flags
// of the 80 ms chunk, run through the real program's sheets with the real scheduler.
#include <gtest/gtest.h>

#include "tests/framework/harness/logic_harness.h"

namespace {

// These are scheduler group numbers for run_passes, not milliseconds: 1 is the 10 ms group, 4 the
// 80 ms group and 5 the 160 ms group.
constexpr int R10 = 1;
constexpr int R80 = 4;
constexpr int R160 = 5;

TEST(DriverFaults, SlotSixModuleReplacesTheDriverChannelFlags) {
    LogicHarness h;
    h.hold("DRVR_HP_TYPE.DUAL_COIL.B_NAME", 1);
    h.hold("ACT_MUX.HP_COILA_USED.B_NAME", 1);
    h.hold("ACT_MUX.HP_COILA_FLT.B_NAME", 1);    // the driver channel's own coil-A fault
    h.hold("DRVR_EVENTS.HP_COIL_A_FLT.AND", 0);  // the module's coil-A fault
    h.hold("DRVR_EVENTS.HP_ACT_A_FLT.OR", 1);
    h.hold("DRVR_EVENTS.HP_REDACT_A_FLT.AND", 0);
    // The driver channel's coil-A fault is held at 1 and the module's at 0, so the switch outputs
    // tell which source was taken: 1 without a slot 6 module, 0 with one.
    for (int slot6 : {0, 1}) {
        SCOPED_TRACE(slot6);
        h.hold("DRVR_EVENTS.ACT_A6_USED.OR", slot6);
        h.run_passes(R160, 2);
        // This flag stays 1 in both rounds, because the choice between driver and module is made
        // after it, in the switches.
        EXPECT_EQ(h.boolean("DRVR_EVENTS.HP_A_FLT.AND"), 1);
        EXPECT_EQ(h.boolean("DRVR_EVENTS.HP_A_FLT_SW.B_SW"), 1 - slot6);
        EXPECT_EQ(h.boolean("DRVR_EVENTS.HP_ACT_A_SW.B_SW"), 1 - slot6);
    }
    // The LP channel groups are not the mirror of the HP ones.
    h.hold("ACT_MUX.LP_COILB_FLT.B_NAME", 1);
    h.run_passes(R10, 2);
    // HP has coil A faulted and LP has coil B faulted, yet both raise their 11 flag and leave the
    // 12 flag at 0. Expectations copied from one valve to the other would be wrong.
    EXPECT_EQ(h.boolean("DRVR_EVENTS.LPANA11_FLT.OR"), 1);
    EXPECT_EQ(h.boolean("DRVR_EVENTS.LPANA12_FLT.OR"), 0);
    EXPECT_EQ(h.boolean("DRVR_EVENTS.HPANA11_FLT.OR"), 1);
    EXPECT_EQ(h.boolean("DRVR_EVENTS.HPANA12_FLT.OR"), 0);
}

TEST(SelfPoweredDriver, GoesOnlyAfterTheDelayBelowTheThresholdAndWithoutItsShutdowns) {
    LogicHarness h;
    h.hold("DRVR_SCALE.SLF_PWR_DLY_A.OUT_1", 0.5);
    h.hold("DRVR_SCALE.SLF_PWR_PCT.MULTIPLY", 1000);
    h.hold("DRVR_SCALE.SLF_PWR_HYST.MULTIPLY", 10);
    h.hold("MPU.TURB_SPD.A_NAME", 500);
    for (const char* sd : {"SHUTDOWNS.SD_11.B_ALARM", "SHUTDOWNS.SD_12.B_ALARM", "SHUTDOWNS.SD_35.B_ALARM"})
        h.hold(sd, 0);
    h.hold("IFACE_IN_VLV.ANY_SD.B_NAME", 0);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("DRVR_SCALE.SLF_PWR_GO.AND"), 0) << "no shutdown";
    h.hold("IFACE_IN_VLV.ANY_SD.B_NAME", 1);
    // 45 passes of 10 ms make 0.45 s, short of the delay; the ten that follow bring it to 0.55 s.
    h.run_passes(R10, 45);
    EXPECT_EQ(h.boolean("DRVR_SCALE.SLF_PWR_GO.AND"), 0) << "before the 0.5 s delay";
    h.run_passes(R10, 10);
    EXPECT_EQ(h.boolean("DRVR_SCALE.SLF_PWR_GO.AND"), 1);
    for (const char* sd : {"SHUTDOWNS.SD_11.B_ALARM", "SHUTDOWNS.SD_12.B_ALARM", "SHUTDOWNS.SD_35.B_ALARM"}) {
        SCOPED_TRACE(sd);
        h.hold(sd, 1);
        h.run_passes(R80, 2);
        EXPECT_EQ(h.boolean("DRVR_SCALE.SLF_PWR_GO.AND"), 0);
        h.hold(sd, 0);
        // Two 80 ms passes are much shorter than the 0.5 s delay, so a return to 1 here shows that
        // these shutdowns block the output without restarting the delay.
        h.run_passes(R80, 2);
        EXPECT_EQ(h.boolean("DRVR_SCALE.SLF_PWR_GO.AND"), 1);
    }
    // One unit above the held threshold of 1000 is enough: the hysteresis of 10 does not keep the
    // permissive on up here.
    h.hold("MPU.TURB_SPD.A_NAME", 1001);
    h.run_passes(R10, 2);
    EXPECT_EQ(h.boolean("DRVR_SCALE.SLF_PWR_GO.AND"), 0) << "above the threshold";
}

TEST(ProbeZeroFlags, HealthyUsedProximityProbeWithoutMovement) {
    LogicHarness h;
    h.hold("ALM_MASTR.EVENT541.B_ALARM", 0);
    h.hold("ALM_MASTR.EVENT545.B_ALARM", 0);
    h.hold("CNFG_SPEED.NO_MOVE1.OR", 1);
    h.hold("CNFG_SPEED.NO_MOVE2.OR", 1);
    h.hold("CNFG_SPEED.SPD1_PROX.B_NAME", 1);
    h.hold("CNFG_SPEED.SPD2_PROX.B_NAME", 1);
    h.hold("CNFG_SPEED.SPD2_USED.B_NAME", 0);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("CNFG_SPEED.SPEED_ZERO1.B_NAME"), 1) << "no used flag for probe 1";
    EXPECT_EQ(h.boolean("CNFG_SPEED.SPEED_ZERO2.B_NAME"), 0);
    h.hold("CNFG_SPEED.SPD2_USED.B_NAME", 1);
    // Only probe 1's fault is raised. EVENT545 stays 0, so probe 2 must now show its flag from the
    // used setting alone.
    h.hold("ALM_MASTR.EVENT541.B_ALARM", 1);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("CNFG_SPEED.SPEED_ZERO1.B_NAME"), 0) << "faulted";
    EXPECT_EQ(h.boolean("CNFG_SPEED.SPEED_ZERO2.B_NAME"), 1);
    EXPECT_EQ(h.text("CNFG_SPEED.SPD4_TAG.S_NAME"), "SPD04");
}

TEST(FlagsOf80ms, TripAlarmOverspeedTestAndCalibrationCommands) {
    LogicHarness h;
    h.hold("SHUTDOWNS.ANY_SD.B_NAME", 1);
    h.hold("ALARMS.S1.B_NAME", 1);
    h.hold("SPDC.A09_STEP.SFC_STEP", 0);
    h.hold("OSPD.REDUC_OSPD.OR", 1);
    h.hold("CALMODE.CALMODE.B_NAME", 0);
    // The command is set once and left standing, so the later change of the output from 0 to 1
    // comes from calibration mode alone.
    h.set_bool("ANA_OUT10.CALIB_MIN.IN_1", true);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("ALM_LOGIC.TRIP_ALM.AND"), 1);
    EXPECT_EQ(h.boolean("ALARMS.OSPDTEST.OR"), 1);
    EXPECT_EQ(h.boolean("ANA_OUT10.CALIB_MIN.AND"), 0) << "only in calibration mode";
    h.hold("CALMODE.CALMODE.B_NAME", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("ANA_OUT10.CALIB_MIN.AND"), 1);
    // Output 1 was given no command, so calibration mode by itself must not raise it.
    EXPECT_EQ(h.boolean("ANA_OUT1.CALIB_MIN.AND"), 0);
}

}  // namespace
