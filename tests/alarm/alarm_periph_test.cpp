// The neighbour blocks of the alarm chunks on the real application through the logic harness:
// R80 chunk 21 (speed above minimum governor, breaker latch, CAN port enables, cascade
// lower-only limiter), the slot-6 module flags and actuator-1 overrides, the synchroniser
// device words, the feed-forward settings, the pressure-compensation multiplier, the HP limiter
// lag and the simulator link tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "app/frame/frame.h"
#include "appgen/sheets/SIM.h"
#include "runtime/platform/bus.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

// Rate group indices as the harness takes them. One kR40 pass advances the application's timers by
// 0.04 s and one kR80 pass by 0.08 s, which is what the pass counts below are worked out from.
constexpr int kR20 = 2, kR40 = 3, kR80 = 4, kR160 = 5;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Shared base of the fixtures in this file. A new fixture object, and with it a new harness, is
// built for each test, so holds are set up again in each test or SetUp. b() and r() read a block
// output by its full name.
class Periph : public ::testing::Test {
protected:
    LogicHarness h;
    // Converts seconds to 5 ms ticks. The cast truncates, so 0.5 is added to round to the nearest
    // tick: without it a quotient such as 239.9999 for 1.2 s would lose a tick. It is meant for
    // non-negative times.
    void run_s(double s) { h.run_ticks(static_cast<int>(s / 0.005 + 0.5)); }
    int32_t b(const std::string& n) const { return h.boolean(n); }
    float r(const std::string& n) const { return h.real(n); }
};

// ---- speed above minimum governor, synchroniser selection ----

TEST_F(Periph, SpeedAboveMinimumGovernorWithHysteresisBelow) {
    h.hold("CNFG_SETPT.MIN_GOV.A_NAME", 3000.0);
    // With the synchroniser latch at 1 and load sharing at 0, the three downstream outputs depend
    // on the speed comparison alone, so one expected value serves all four checks in the loop.
    h.hold("SYNC.ENABLED.LATCH_R", 1);
    h.hold("LOAD_SHARE.LS_CTRL.AND", 0);
    h.run_passes(kR160, 2);
    // The order of the rows matters because the comparison remembers its state. 3000 switches it
    // on, 2960 and 2950 keep it on, and 2949 drops it, which puts the band at 50. The second 2990
    // then gives 0 although it lies inside the band. The NaN row comes directly after a 1 and
    // expects that 1 to stay.
    struct Case {
        float speed;
        int above;
    } cases[] = {{2990.0f, 0}, {3000.0f, 1}, {2960.0f, 1}, {2950.0f, 1}, {2949.0f, 0}, {2990.0f, 0}, {3001.0f, 1},
                 {kNaN, 1}};
    for (const Case& c : cases) {
        h.hold("MPU.TURB_SPD.A_NAME", c.speed);
        h.run_passes(kR80, 2);
        EXPECT_EQ(b("MPU.SPD_GT_MIN.A_COMPARE"), c.above) << c.speed;
        EXPECT_EQ(b("SYNC_SEL.SYNC_CTRL.AND"), c.above) << c.speed;
        EXPECT_EQ(b("SYNC_SEL.SYNCLDSHR.OR"), c.above) << c.speed;
        EXPECT_EQ(b("BO_MUX.SYNC_LDSHR.B_NAME"), c.above) << c.speed;
    }
    // The comparison is still 1 from the last row. Swapping the two sources shows that the OR is
    // fed by load sharing as well, while the AND and the enable output need the synchroniser
    // latch.
    h.hold("SYNC.ENABLED.LATCH_R", 0);
    h.hold("LOAD_SHARE.LS_CTRL.AND", 1);
    h.run_passes(kR80, 1);
    EXPECT_EQ(b("SYNC_SEL.SYNC_CTRL.AND"), 0);
    EXPECT_EQ(b("SYNC_SEL.SYNCLDSHR.OR"), 1);
    EXPECT_EQ(b("BO_MUX.SYNC_EN.B_NAME"), 0);
}

// ---- breaker latch ----

class Breaker : public Periph {
protected:
    // FREQ.ISOCH_CTRL.OR is the one source that resets at 0, so its idle value is 1; the other
    // four idle at 0. Load-share control is held at 0 for two passes so that the one-shot has seen
    // a 0 and the next 1 counts as a rising edge.
    void SetUp() override {
        // No reset source: running, breaker closed, in isochronous control.
        h.hold("SHUTDOWNS.ANY_SD.B_NAME", 0);
        h.hold("BRKR_LOGIC.GEN_OPEN.NOT", 0);
        h.hold("SPD_R_L.RSE_LWR.OR", 0);
        h.hold("FREQ.ISOCH_CTRL.OR", 1);
        h.hold("SPDC.SPEED_REF.P_LIM_7", 0);
        h.hold("BRKR_LOGIC.GEN_BRKR.B_NAME", 1);
        h.hold("BRKR_LOGIC.RTD_OS.ONE_SHOT", 0);
        h.hold("LOAD_SHARE.LS_CTRL.AND", 0);
        h.run_passes(kR80, 2);
    }
    // Sets the latch through the one-shot, which needs a rising edge: the caller must have let at
    // least one R80 pass run with LS_CTRL at 0. It leaves LS_CTRL at 1, so a second call without
    // that step makes no new pulse.
    void set_by_load_share() {
        h.hold("LOAD_SHARE.LS_CTRL.AND", 1);
        h.run_passes(kR80, 1);
    }
};

// LS_CTRL stays at 1 for the whole test. The one-shot therefore has to end by its own time, and
// the latch has to hold without it.
TEST_F(Breaker, LoadShareTakingControlSetsTheLatchWhichOutlivesThePulse) {
    EXPECT_EQ(b("BRKR_LOGIC.RTD_LTCH.LATCH"), 0);
    set_by_load_share();
    EXPECT_EQ(b("BRKR_LOGIC.LS_CTRL_ONE_SHOT.ONE_SHOT"), 1);
    EXPECT_EQ(b("BRKR_LOGIC.RTD_LTCH.LATCH"), 1);
    h.run_passes(kR80, 3);   // the 0.16 s pulse is over
    EXPECT_EQ(b("BRKR_LOGIC.LS_CTRL_ONE_SHOT.ONE_SHOT"), 0);
    EXPECT_EQ(b("BRKR_LOGIC.RTD_LTCH.LATCH"), 1);
}

TEST_F(Breaker, EachResetSourceClearsTheLatch) {
    struct Case {
        const char* name;
        int value;   // the value that resets
    } cases[] = {{"SHUTDOWNS.ANY_SD.B_NAME", 1},
                 {"BRKR_LOGIC.GEN_OPEN.NOT", 1},
                 {"SPD_R_L.RSE_LWR.OR", 1},
                 {"FREQ.ISOCH_CTRL.OR", 0},
                 {"SPDC.SPEED_REF.P_LIM_7", 1}};
    // Each turn makes a fresh pulse by dropping LS_CTRL for one pass first. The three passes after
    // the set let the pulse run out, because a set that is still active would win over the reset
    // under test.
    for (const Case& c : cases) {
        h.hold("LOAD_SHARE.LS_CTRL.AND", 0);
        h.run_passes(kR80, 1);
        set_by_load_share();
        h.run_passes(kR80, 3);
        ASSERT_EQ(b("BRKR_LOGIC.RTD_LTCH.LATCH"), 1) << c.name;
        h.hold(c.name, c.value);
        h.run_passes(kR80, 2);
        EXPECT_EQ(b("BRKR_LOGIC.SYNC_RESET.OR"), 1) << c.name;
        EXPECT_EQ(b("BRKR_LOGIC.RTD_LTCH.LATCH"), 0) << c.name;
        // 1 - value puts the source back to idle (ISOCH_CTRL goes from 0 back to 1), so the next
        // row tests its own source alone. LS_CTRL is still at 1 here, so the latch staying at 0
        // also shows that the level without an edge does not set it.
        h.hold(c.name, 1 - c.value);
        h.run_passes(kR80, 2);
        EXPECT_EQ(b("BRKR_LOGIC.RTD_LTCH.LATCH"), 0) << c.name;   // stays reset
    }
}

// The shutdown is held before the pulse starts, so set and reset are both 1 in the same pass.
// After three more passes only the reset is left and the latch falls.
TEST_F(Breaker, SetDominatesAReset) {
    h.hold("SHUTDOWNS.ANY_SD.B_NAME", 1);
    set_by_load_share();
    EXPECT_EQ(b("BRKR_LOGIC.SYNC_RESET.OR"), 1);
    EXPECT_EQ(b("BRKR_LOGIC.RTD_LTCH.LATCH"), 1);
    h.run_passes(kR80, 3);
    EXPECT_EQ(b("BRKR_LOGIC.RTD_LTCH.LATCH"), 0);   // the reset wins once the pulse is over
}

TEST_F(Breaker, IsochronousStartSetsTheLatchOnlyWithTheTieOpenRampSetting) {
    // The one-shot output itself is held here, so no edge is needed. The setting gets two R160
    // passes before the pulse. The shutdown at the end of a turn clears whatever was latched, and
    // it is released before the next turn's R160 passes, so the second turn starts from an idle
    // latch.
    for (int setting : {0, 1}) {
        h.hold("IFACE_IN_LOAD.TIE_OPEN_RAMP.B_NAME", setting);
        h.run_passes(kR160, 2);
        h.hold("BRKR_LOGIC.RTD_OS.ONE_SHOT", 1);
        h.run_passes(kR80, 2);
        EXPECT_EQ(b("BRKR_LOGIC.RTD_LTCH.LATCH"), setting);
        h.hold("BRKR_LOGIC.RTD_OS.ONE_SHOT", 0);
        h.hold("SHUTDOWNS.ANY_SD.B_NAME", 1);
        h.run_passes(kR80, 2);
        h.hold("SHUTDOWNS.ANY_SD.B_NAME", 0);
    }
}

// ---- CAN port enables, calibration unit-off ----

TEST_F(Periph, PortSettingsTakeEffectOnlyWhileSamplingIsAllowed) {
    // Sampling is allowed first so that the stored flags start from the configured list. Both
    // driver types are held at 0, because either of them would enable kernel C's port 2 without
    // the list.
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    h.hold("DRVR_HP_TYPE.DIGDRVR.B_NAME", 0);
    h.hold("DRVR_LP_TYPE.DIGDRVR.B_NAME", 0);
    h.run_passes(kR80, 2);
    EXPECT_EQ(b("CAN_CNTRL.KAB_CAN1_PAIRED.B_NAME"), 1);   // from the first sampling on
    EXPECT_EQ(b("CAN_CNTRL.USE_DIGDRVR.B_NAME"), 0);
    // Each row builds on the flags left by the one before. Row 1 offers 1, 1 without sampling and
    // the zeros stay; row 2 samples them; row 3 offers zeros without sampling and the ones stay;
    // row 4 samples the zeros through the stored enable.
    struct Case {
        int lock, ena_in2, in1, in2;
        int use_vtrx, use_digdrvr;
    } cases[] = {
        {0, 0, 1, 1, 0, 0},   // no sampling: the old list stays
        {1, 0, 1, 1, 1, 1},   // I/O lock or power-up
        {0, 0, 0, 0, 1, 1},
        {0, 1, 0, 0, 0, 0},   // the stored enable
    };
    for (const Case& c : cases) {
        h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", c.lock);
        // The lock has to settle before the list changes. In row 3 the lock falls from 1 to 0; if
        // the new zeros arrived while the old lock still counted, they would be sampled and the
        // expected ones would be lost.
        h.run_passes(kR160, 2);
        h.set_bool("CAN_CNTRL.ENA_CNFG.IN_2", c.ena_in2);
        h.set_bool("CNFG_CANPORTS.CAN_USED.IN_1", c.in1);
        h.set_bool("CNFG_CANPORTS.CAN_USED.IN_2", c.in2);
        h.run_passes(kR80, 2);
        EXPECT_EQ(b("CAN_CNTRL.USE_VTRX.B_NAME"), c.use_vtrx) << c.lock << c.ena_in2;
        EXPECT_EQ(b("CAN_CNTRL.ENA_KA_CAN1.B_NAME"), c.use_vtrx) << c.lock << c.ena_in2;
        EXPECT_EQ(b("CAN_CNTRL.ENA_KB_CAN1.B_NAME"), c.use_vtrx) << c.lock << c.ena_in2;
        EXPECT_EQ(b("CAN_CNTRL.USE_DIGDRVR.B_NAME"), c.use_digdrvr) << c.lock << c.ena_in2;
        EXPECT_EQ(b("CAN_CNTRL.ENA_KC_CAN2.B_NAME"), c.use_digdrvr) << c.lock << c.ena_in2;
    }
}

TEST_F(Periph, DigitalValveDriverEnablesKernelCPort2WithoutTheListEntry) {
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    // Either driver type alone is enough. The list entry is checked to be 0 in every row, so the
    // port enable can't come from there.
    struct Case {
        int hp, lp, on;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}};
    for (const Case& c : cases) {
        h.hold("DRVR_HP_TYPE.DIGDRVR.B_NAME", c.hp);
        h.hold("DRVR_LP_TYPE.DIGDRVR.B_NAME", c.lp);
        h.run_passes(kR80, 2);
        EXPECT_EQ(b("CNFG_CANPORTS.CAN_USED.LIST_2"), 0);
        EXPECT_EQ(b("CAN_CNTRL.ENA_KC_CAN2.B_NAME"), c.on) << c.hp << c.lp;
    }
}

TEST_F(Periph, CalibrationUnitOff) {
    struct Case {
        int in1, sd, off;
    } cases[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}};
    // Unit-off is an OR of the stored input and any shutdown, so each of the two is tried alone
    // against the row where both are 0.
    for (const Case& c : cases) {
        h.set_bool("CALMODE.UNIT_OFF.IN_1", c.in1);
        h.hold("SHUTDOWNS.ANY_SD.B_NAME", c.sd);
        h.run_passes(kR80, 2);
        EXPECT_EQ(b("CALMODE.UNIT_OFF.OR"), c.off) << c.in1 << c.sd;
    }
}

// ---- cascade lower-only limiter ----

TEST_F(Periph, LowerOnlyLimiterInBothSensesOfAction) {
    // A droop of 0 makes the drooped setpoint equal to the plain one, so the rows can be read
    // directly. Auxiliary control is held off, which leaves HP_LSS_SEL_2 as the one input that
    // decides whether speed is in control.
    h.hold("CNFG_CASC.DROOP.A_NAME", 0.0);
    h.hold("IFACE_OUT_AUX.AUX_IN_CONTROL.B_NAME", 0);
    // Out of speed control the switch ends up at the larger of setpoint and process value in both
    // senses: 50 and 40 give 50, 30 and 40 give 40, 50 and 60 reversed give 60. Equality enables
    // the limiter too, as the 40, 40 row shows. In speed control the limiter stays off whichever
    // value is larger.
    struct Case {
        int invert, not_spd;
        float sp, pv;
        int en;
        float stop_sw;
    } cases[] = {
        {0, 0, 50.0f, 40.0f, 0, 40.0f},   // direct: the process value normally
        {0, 1, 50.0f, 40.0f, 1, 50.0f},   // not in speed control, setpoint at or above: setpoint
        {0, 1, 40.0f, 40.0f, 1, 40.0f},
        {0, 1, 30.0f, 40.0f, 0, 40.0f},
        {1, 0, 50.0f, 40.0f, 0, 50.0f},   // reverse: the drooped setpoint normally
        {1, 1, 50.0f, 60.0f, 1, 60.0f},   // process value at or above the setpoint: process value
        {1, 1, 50.0f, 40.0f, 0, 50.0f},
    };
    for (const Case& c : cases) {
        h.hold("CASC_CTRL.INVERT.B_NAME", c.invert);
        h.hold("IFACE_OUT_VLV.HP_LSS_SEL_2.B_NAME", c.not_spd);
        h.hold("CASC_SETPT.SETPT.RAMP", c.sp);
        h.hold("IFACE_IN_CASC.CASC_IN_NAME.A_NAME", c.pv);
        h.run_passes(kR80, 2);
        EXPECT_EQ(b("CASC_CTRL.EN_LMTR.AND"), c.en) << c.invert << c.not_spd << c.sp;
        EXPECT_EQ(r("CASC_CTRL.STOP_SW.A_SW"), c.stop_sw) << c.invert << c.not_spd << c.sp;
        // PROC_SP carries the value that is passed on when the limiter is enabled: the process
        // value in reverse action, the setpoint in direct action. With the limiter off the switch
        // passes the other of the two.
        EXPECT_EQ(r("CASC_CTRL.PROC_SP.NO"), c.invert ? c.pv : c.sp);
    }
}

TEST_F(Periph, AuxiliaryLimitingCountsAsNotInSpeedControl) {
    h.hold("CNFG_CASC.DROOP.A_NAME", 0.0);
    h.hold("CASC_CTRL.INVERT.B_NAME", 0);
    h.hold("IFACE_OUT_VLV.HP_LSS_SEL_2.B_NAME", 0);
    h.hold("CASC_SETPT.SETPT.RAMP", 50.0);
    h.hold("IFACE_IN_CASC.CASC_IN_NAME.A_NAME", 40.0);
    // All three inputs of the AND must be 1, so each of the last three rows drops a different one.
    // HP_LSS_SEL_2 is held at 0 and the setpoint 50 is above the process value 40, so the switch
    // moves from 40 to 50 through auxiliary limiting alone.
    struct Case {
        int aux, sel2, lmtr, on;
    } cases[] = {{1, 1, 1, 1}, {0, 1, 1, 0}, {1, 0, 1, 0}, {1, 1, 0, 0}};
    for (const Case& c : cases) {
        h.hold("IFACE_OUT_AUX.AUX_IN_CONTROL.B_NAME", c.aux);
        h.hold("IFACE_OUT_VLV.ACT_LSS_SEL_2.B_NAME", c.sel2);
        h.hold("CASC_CTRL.AUX_LMTR.NOT", c.lmtr);
        h.run_passes(kR80, 2);
        EXPECT_EQ(b("CASC_CTRL.AUX_LMTING.AND"), c.on);
        EXPECT_EQ(b("CASC_CTRL.NOT_SPDCTL.OR"), c.on);
        EXPECT_EQ(r("CASC_CTRL.STOP_SW.A_SW"), c.on ? 50.0f : 40.0f);
    }
}

TEST_F(Periph, DroopFromTheLaggedControllerOutputAndANonFiniteOutputEntersAsZero) {
    // The inputs to the droop calculation are held at round numbers: a lagged output of 50 with a
    // droop of 10 gives 500, which leaves 1000 - 500 = 500 as the drooped setpoint. Holding Z1
    // replaces the controller feedback, so the lag has a constant input to settle on.
    h.hold("CASC_CTRL.INV_SW.A_SW", 1.0);
    h.hold("CASC_CTRL.RTD_SETPT.SAMP_TUNE", 100.0);
    h.hold("CNFG_CASC.DROOP.A_NAME", 10.0);
    h.hold("CASC_SETPT.SETPT.RAMP", 1000.0);
    h.hold("CASC_CTRL.Z1.ZMINUS1", 50.0);
    run_s(10.0);   // twenty time constants
    EXPECT_NEAR(r("CASC_CTRL.CASC_LAG.LAG"), 50.0f, 1e-3f);
    EXPECT_NEAR(r("CASC_CTRL.DROOP.MULTIPLY"), 500.0f, 0.05f);
    EXPECT_NEAR(r("CASC_CTRL.SET_DROOP.SUBTRACT"), 500.0f, 0.05f);
    // A lag feeds its old output back into the new one, so a NaN let in once would stay for good.
    // One pass later the output must be finite and already falling from 50, which tells an input
    // of 0 from a frozen lag; after ten more seconds it has decayed to 0.
    h.hold("CASC_CTRL.Z1.ZMINUS1", kNaN);
    h.run_passes(kR80, 1);
    const float lag = r("CASC_CTRL.CASC_LAG.LAG");
    EXPECT_TRUE(std::isfinite(lag));
    EXPECT_LT(lag, 50.0f);
    run_s(10.0);
    EXPECT_NEAR(r("CASC_CTRL.CASC_LAG.LAG"), 0.0f, 1e-3f);
    EXPECT_TRUE(std::isfinite(r("CASC_CTRL.DROOP.MULTIPLY")));
}

// ---- slot-6 module flags, actuator-1 overrides ----

class Actuator : public Periph {
protected:
    // Starts with actuator 1 in use, every fault input at 0 and the feedback alarms enabled. The
    // latch is reset last, after the holds are in place, so that a fault latched before them
    // cannot leak into a test.
    void SetUp() override {
        saved_vme_ = VmeMasterController;
        VmeMasterController = 1;
        // The two kernels' parts of the slot-6 image are 144 halfwords each and the identity word
        // is the last of its part: index 143 for kernel A, 144 + 143 = 287 for kernel B. 0x1426 is
        // the value that reads as no fault.
        R6_TMRin[143] = 0x1426;
        R6_TMRin[144 + 143] = 0x1426;
        h.hold("SLOTS_A5_A6.A6_DRV_PAK.B_NAME", 1);
        h.hold("CNFGIACT1.NOTUSED.EQ", 0);
        h.hold("IACT1_SD.IACTA_RST.B_NAME", 0);
        h.hold("KA_A6_ACT.ACT_01.DRIVER_FLT", 0);
        h.hold("KA_A6_ACT.ACT_01.FAULT", 0);
        h.hold("KA_A6_ACT.ACT_01.FB_MAX_DIF", 0);
        h.hold("KA_A6_ACT.ACT_01.EXC_FLT", 0);
        h.hold("KA_A6_ACT.ACT_01.FB_OPEN_1", 0);
        h.hold("KA_A6_ACT.ACT_01.FB_FAIL_1", 0);
        h.hold("KA_A6_ACT.ACT_01.POS_ERROR", 0);
        h.hold("KA_A6_ACT.ACT_01.POS_RNG_1", 0);
        h.hold("KA_A6_ACT.ACT_01.FB_V_FLT_1", 0);
        h.hold("CNFGIACT1.DIS_FB_ALMS.NOT", 1);
        reset_latch();
    }
    // VmeMasterController is a global that outlives the fixture, so a test that sets it to 0 must
    // not pass that on to the next one.
    void TearDown() override { VmeMasterController = saved_vme_; }
    // Gives a full reset pulse. The passes after the release matter as well: they let the reset
    // fall before the test raises a fault, so that the fault meets an idle latch.
    void reset_latch() {
        h.hold("IACT1_SD.IACTA_RST.B_NAME", 1);
        h.run_passes(kR160, 2);
        h.hold("IACT1_SD.IACTA_RST.B_NAME", 0);
        h.run_passes(kR160, 2);
    }
    int32_t saved_vme_ = 0;
};

// The first pulse of 0.4 s is too short and the second of 0.52 s is long enough, so the delay lies
// between them. The 0.1 s at 0 separates the pulses. The fault has gone again when SEL_2 is read,
// so the 1 comes from the latch; FIRST_ALM holds the input number, 2.
TEST_F(Actuator, DriverFaultLatchesOnlyAfterItsDelay) {
    ASSERT_EQ(b("IACT1_FLT.A_FAULT.LATCH_AE"), 0);
    h.hold("KA_A6_ACT.ACT_01.DRIVER_FLT", 1);
    run_s(0.4);
    h.hold("KA_A6_ACT.ACT_01.DRIVER_FLT", 0);
    run_s(0.1);
    EXPECT_EQ(b("IACT1_FLT.A_FAULT.SEL_2"), 0);
    EXPECT_EQ(b("IACT1_FLT.A_FAULT.LATCH_AE"), 0);
    h.hold("KA_A6_ACT.ACT_01.DRIVER_FLT", 1);
    run_s(0.52);
    h.hold("KA_A6_ACT.ACT_01.DRIVER_FLT", 0);
    run_s(0.1);
    EXPECT_EQ(b("IACT1_FLT.A_FAULT.SEL_2"), 1);
    EXPECT_EQ(h.integer("IACT1_FLT.A_FAULT.FIRST_ALM"), 2);
}

// Input 5 is raised in the code before input 3, but both are there when the next pass runs. The
// block scans its inputs by number, so 3 is the first alarm. ALM_NO_n gives the position of input
// n in the sequence: 1 for input 3 and 2 for input 5.
TEST_F(Actuator, TwoFaultsInOnePassLatchInInputOrder) {
    h.hold("KA_A6_ACT.ACT_01.FB_MAX_DIF", 1);   // input 5
    h.hold("KA_A6_ACT.ACT_01.FAULT", 1);        // input 3
    h.run_passes(kR20, 2);
    EXPECT_EQ(h.integer("IACT1_FLT.A_FAULT.FIRST_ALM"), 3);
    EXPECT_EQ(h.integer("IACT1_FLT.A_FAULT.ALM_NO_3"), 1);
    EXPECT_EQ(h.integer("IACT1_FLT.A_FAULT.ALM_NO_5"), 2);
}

TEST_F(Actuator, OverrideBlocksLatchingAndLetsAResetClearEverything) {
    h.hold("KA_A6_ACT.ACT_01.FAULT", 1);
    h.run_passes(kR20, 2);
    ASSERT_EQ(b("IACT1_FLT.A_FAULT.SEL_3"), 1);
    // Any one of three conditions overrides: no driver module in slot 6, the actuator configured
    // as not used, or the stored input 3. The last row goes back to none of them, which shows that
    // the override does not latch.
    struct Case {
        int drv_pak, notused, in3;
        int ovrd;
    } cases[] = {{0, 0, 0, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, {1, 0, 0, 0}};
    for (const Case& c : cases) {
        h.hold("SLOTS_A5_A6.A6_DRV_PAK.B_NAME", c.drv_pak);
        h.hold("CNFGIACT1.NOTUSED.EQ", c.notused);
        h.set_bool("IACT1_FLT.OVRDFLT_A.IN_3", c.in3);
        h.set_bool("IACT1_FLT.OVRDFLT_B.IN_3", c.in3);
        h.run_passes(kR160, 1);
        EXPECT_EQ(b("IACT1_FLT.OVRDFLT_A.OR"), c.ovrd) << c.drv_pak << c.notused << c.in3;
        EXPECT_EQ(b("IACT1_FLT.OVRDFLT_B.OR"), c.ovrd) << c.drv_pak << c.notused << c.in3;
        // These flags follow the slot-6 driver setting alone; the not-used setting of the actuator
        // in row 2 leaves them unchanged.
        EXPECT_EQ(b("KA_A6_ACT.NOT_USED.NOT"), 1 - c.drv_pak);
        EXPECT_EQ(b("KB_A6_ACT.NOT_USED.NOT"), 1 - c.drv_pak);
        EXPECT_EQ(b("IFACE_IN_DRVPAK.USE_MOD06.B_NAME"), c.drv_pak);
    }
    // Overridden: a reset clears the entry although its input is still 1, and nothing latches.
    h.set_bool("IACT1_FLT.OVRDFLT_A.IN_3", 1);
    h.hold("KA_A6_ACT.ACT_01.POS_ERROR", 1);
    reset_latch();
    EXPECT_EQ(b("IACT1_FLT.A_FAULT.SEL_3"), 0);
    EXPECT_EQ(b("IACT1_FLT.A_FAULT.SEL_8"), 0);
    EXPECT_EQ(b("IACT1_FLT.A_FAULT.LATCH_AE"), 0);
}

// Both feedback faults are held at 1 for a full second. The gates stay at 0, so the failure delay
// has nothing to time and no alarm reaches the latch.
TEST_F(Actuator, FeedbackAlarmsDisabledHoldTheFeedbackFaultsAtZero) {
    h.hold("CNFGIACT1.DIS_FB_ALMS.NOT", 0);
    h.hold("KA_A6_ACT.ACT_01.FB_OPEN_1", 1);
    h.hold("KA_A6_ACT.ACT_01.FB_FAIL_1", 1);
    run_s(1.0);
    EXPECT_EQ(b("IACT1_FLT.FBOPEN_1A.AND"), 0);
    EXPECT_EQ(b("IACT1_FLT.FB1AFAIL_ENA.AND"), 0);
    EXPECT_EQ(b("IACT1_FLT.FBFAIL_1A.DELAY"), 0);
    EXPECT_EQ(b("IACT1_FLT.A_FAULT.LATCH_AE"), 0);
}

TEST_F(Actuator, ModuleIdentityCheckedOnlyOnTheIoCpu) {
    // The fault flags carry over from row to row. Row 3 sets kernel B's flag with a word of 0. Row
    // 4 has good words, but off the I/O CPU they are not evaluated, so the 1 stays. Row 5
    // evaluates the same good words and clears it; the flag does not latch.
    struct Case {
        int vme;
        int16_t word_a, word_b;
        int flt_a, flt_b;
    } cases[] = {{1, 0x1426, 0x1426, 0, 0}, {1, 0x1427, 0x1426, 1, 0}, {1, 0x1426, 0, 0, 1},
                 {0, 0x1426, 0x1426, 0, 1},   // not the I/O CPU: both keep their values
                 {1, 0x1426, 0x1426, 0, 0}};
    for (const Case& c : cases) {
        VmeMasterController = c.vme;
        R6_TMRin[143] = c.word_a;
        R6_TMRin[144 + 143] = c.word_b;
        h.run_passes(kR20, 1);
        EXPECT_EQ(b("KA_A6_ACT.FLT.IO_FLT"), c.flt_a) << c.vme << " " << c.word_a;
        EXPECT_EQ(b("KB_A6_ACT.FLT.IO_FLT"), c.flt_b) << c.vme << " " << c.word_b;
    }
}

TEST_F(Periph, PressureCompensationDisableAndFrequencyFlags) {
    struct Case {
        int not_cnfg, sim_flt, no_ai, disabled;
    } cases[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (const Case& c : cases) {
        h.hold("HP_DRIVER.P_COMP_NOT_CNFG.NOT", c.not_cnfg);
        h.hold("AI_MUX.SIM_INL_FLT_SW.B_SW", c.sim_flt);
        h.hold("CNFG_CHECK.NO_INL_PRES_AI.NOT", c.no_ai);
        h.run_passes(kR160, 1);
        EXPECT_EQ(b("HP_DRIVER.DISABLE_P_COMP.OR"), c.disabled);
    }
    // Speed control needs both isochronous control and the breaker-not signal at 0. Droop does not
    // enter into it: row 2 has droop at 1 and speed control still at 1.
    struct Freq {
        int droop, isoch, gen_brkr_not;
        int not_droop, spd_ctrl;
    } freq[] = {{0, 0, 0, 1, 1}, {1, 0, 0, 0, 1}, {0, 1, 0, 1, 0}, {0, 0, 1, 1, 0}};
    for (const Freq& f : freq) {
        h.hold("FREQ.DROOP.OR", f.droop);
        h.hold("FREQ.ISOCH_CTRL.OR", f.isoch);
        h.hold("FREQ.GEN_BRKR_NOT.NOT", f.gen_brkr_not);
        h.run_passes(kR80, 2);
        EXPECT_EQ(b("FREQ.N_FREQ_CTR.NOT"), 1 - f.isoch);
        EXPECT_EQ(b("FREQ.NOT_DROOP.NOT"), f.not_droop);
        EXPECT_EQ(b("FREQ.SPD_CTRL.AND"), f.spd_ctrl);
    }
}

// ---- pressure-compensation multiplier, HP limiter lag ----

TEST_F(Periph, MultiplierStartsAtOneAndRamps0Point00004APassTowardsItsTarget) {
    // From 1.0 at start-up, one step per pass towards the curve value.
    EXPECT_GE(r("HP_DRIVER.P_COMP_MULT.RAMP"), 1.0f - 2 * 0.00004f);
    // No pass has been run by the test yet, so the step seen here was made while the harness
    // started up. At most two steps are allowed for: 1.0 - 2 x 0.00004 = 0.99992.
    EXPECT_LT(r("HP_DRIVER.P_COMP_MULT.RAMP"), 1.0f);
    h.hold("HP_DRIVER.DISABLE_P_COMP.OR", 0);
    h.hold("HP_DRIVER.P_COMP_CRV.CURVES_2", 0.8);
    // At a rate of 1.0 per second the way from 1.0 to 0.8 takes about 0.2 s, so 0.5 s is ample.
    // The exact comparison afterwards holds because the ramp stops on its target value and does
    // not step past it.
    h.set_real("HP_DRIVER.P_COMP_MULT.R_SP_1", 1.0f);   // quickly down to the curve value
    run_s(0.5);
    ASSERT_EQ(r("HP_DRIVER.P_COMP_MULT.RAMP"), 0.8f);
    EXPECT_EQ(h.integer("HP_DRIVER.P_COMP_MULT.POS_SEL"), 2);
    EXPECT_EQ(b("HP_DRIVER.P_COMP_MULT.P_LIM_2"), 1);
    // Back to 0.001 per second, which is 0.001 x 0.04 s = 0.00004 per R40 pass. Disabling the
    // compensation selects position 1, the 1.0 target; two passes go by before the steps are
    // measured, so that the change of direction is not part of them.
    h.set_real("HP_DRIVER.P_COMP_MULT.R_SP_1", 0.001f);
    h.hold("HP_DRIVER.DISABLE_P_COMP.OR", 1);
    h.run_passes(kR40, 2);
    float prev = r("HP_DRIVER.P_COMP_MULT.RAMP");
    for (int k = 0; k < 10; ++k) {
        h.run_passes(kR40, 1);
        const float now = r("HP_DRIVER.P_COMP_MULT.RAMP");
        EXPECT_NEAR(now - prev, 0.00004f, 1e-6f);
        prev = now;
    }
    EXPECT_EQ(h.integer("HP_DRIVER.P_COMP_MULT.POS_SEL"), 1);
    EXPECT_EQ(b("HP_DRIVER.P_COMP_MULT.MOVING_UP"), 1);
    EXPECT_EQ(b("HP_DRIVER.P_COMP_MULT.P_LIM_1"), 0);
    // The way from 0.8 to 1.0 takes 0.2 / 0.001 = 200 s. About 0.48 s went by in the 12 passes
    // above, so after 199 s more the ramp is near 0.9995 and still moving. Another 1.2 s takes it
    // past 200 s, where it must stand on 1.0 with the limit flag set.
    run_s(199.0);
    EXPECT_LT(r("HP_DRIVER.P_COMP_MULT.RAMP"), 1.0f);
    EXPECT_EQ(b("HP_DRIVER.P_COMP_MULT.MOVING_UP"), 1);
    run_s(1.2);
    EXPECT_EQ(r("HP_DRIVER.P_COMP_MULT.RAMP"), 1.0f);
    EXPECT_EQ(b("HP_DRIVER.P_COMP_MULT.MOVING_UP"), 0);
    EXPECT_EQ(b("HP_DRIVER.P_COMP_MULT.P_LIM_1"), 1);
}

TEST_F(Periph, LimiterRampLagTakesANonFiniteRampAsZero) {
    h.hold("HP_LIMTER.HP_RAMP.RAMP", 60.0);
    run_s(1.0);
    EXPECT_EQ(r("HP_LIMTER.RAMP_LAG.LAG"), 60.0f);   // no lag at the default time constant 0
    // The derivative output is checked together with the lag, because it is formed from the same
    // input and would carry a NaN on even if the lag were protected.
    h.hold("HP_LIMTER.HP_RAMP.RAMP", kNaN);
    run_s(1.0);
    EXPECT_NEAR(r("HP_LIMTER.RAMP_LAG.LAG"), 0.0f, 1e-6f);
    EXPECT_TRUE(std::isfinite(r("HP_LIMTER.RAMP_LAG.DERIV")));
}

// ---- synchroniser device words ----

TEST_F(Periph, AlarmWordUnpacksLeastSignificantBitFirst) {
    struct Case {
        float word;
        uint32_t bits;
    } cases[] = {{70000.0f, 0xFFFF}, {-40000.0f, 0x0000}, {-1.0f, 0xFFFF}, {5.9f, 0x0005}, {kNaN, 0x0000},
                 {-32768.0f, 0x8000}, {65535.0f, 0xFFFF}, {65534.0f, 0xFFFE}, {-0.9f, 0x0000}, {256.0f, 0x0100}};
    // The value is cut towards zero and its low 16 bits are taken: 5.9 gives 5, -0.9 gives 0 and
    // -1 gives 0xFFFF. Outside the range it is limited by sign instead: above 65535 all bits are
    // set, below -32768 none. -40000 therefore gives 0 and not the bit pattern of its low half.
    for (const Case& c : cases) {
        h.hold("IFACE_VOLK2.TCP_LINK.AR_V_1_76", c.word);
        h.run_passes(kR40, 2);
        uint32_t got = 0;
        // OUT_1 is bit 0 and OUT_16 is bit 15, so the word is rebuilt with a shift of k - 1. The
        // value 256 (0x0100) must set OUT_9 alone.
        for (int k = 1; k <= 16; ++k)
            if (b("IFACE_VOLK2.ALARM_MSGS.OUT_" + std::to_string(k) + "_1") != 0) got |= 1u << (k - 1);
        EXPECT_EQ(got, c.bits) << c.word;
    }
}

// The word adds 1 for check, 2 for permissive and 4 for run. Check and run count after gating by
// the synchroniser and write enables, so row 4 with writes disabled keeps just the permissive 2,
// and row 2 gives 1 + 2 = 3.
TEST_F(Periph, ModeWordAndCheckDelay) {
    struct Case {
        int check, perm, run, sync_en, wrt_en;
        int chk_ena, run_ena;
        float word;
    } cases[] = {
        {1, 0, 0, 0, 1, 0, 0, 0.0f},   // check mode without the synchroniser enabled
        {1, 1, 0, 1, 1, 1, 0, 3.0f},
        {0, 0, 1, 1, 1, 0, 1, 4.0f},
        {1, 1, 1, 1, 0, 0, 0, 2.0f},   // writes to the device disabled
        {1, 1, 1, 1, 1, 1, 1, 7.0f},
    };
    for (const Case& c : cases) {
        h.set_bool("IFACE_VOLK2.CHECK_MODE.IN", c.check);
        h.set_bool("IFACE_VOLK2.PERM_MODE.IN", c.perm);
        h.set_bool("IFACE_VOLK2.RUN_MODE.IN", c.run);
        h.hold("SYNC.SYNC_ENABLED.B_NAME", c.sync_en);
        h.hold("CNFG_COM_VOLK.VOLK2_WRT_ENBL.B_NAME", c.wrt_en);
        h.run_passes(kR160, 1);
        h.run_passes(kR40, 1);
        EXPECT_EQ(b("IFACE_VOLK2.CHK_ENA.AND"), c.chk_ena) << c.word;
        EXPECT_EQ(b("IFACE_VOLK2.RUN_ENA.AND"), c.run_ena) << c.word;
        EXPECT_EQ(r("IFACE_VOLK2.ALLOW_DI_CMDS.OUT_1"), c.word);
        // The delay output is certain only with its input at 0. With check enabled it depends on
        // how long the rows have been running, so it is timed separately below.
        if (c.chk_ena == 0) {
            EXPECT_EQ(b("IFACE_VOLK2.CHECK_DLY.DELAY"), 0) << c.word;
        }
    }
    // Check and permissive modes with every enable: the delay ends after 1.0 s.
    h.set_bool("IFACE_VOLK2.CHECK_MODE.IN", 0);
    // Two passes with check mode off restart the delay; the last row had left it running. That row
    // also left permissive mode and both enables at 1, which the steps below rely on.
    h.run_passes(kR40, 2);
    h.set_bool("IFACE_VOLK2.CHECK_MODE.IN", 1);
    h.set_bool("IFACE_VOLK2.RUN_MODE.IN", 0);
    // 24 passes are 0.96 s, just short of the delay, and three more make 1.08 s, just past it. Run
    // mode is off, so the word is 1 + 2 = 3. Removing the synchroniser enable then drops the delay
    // output without waiting.
    h.run_passes(kR40, 24);
    EXPECT_EQ(r("IFACE_VOLK2.ALLOW_DI_CMDS.OUT_1"), 3.0f);
    EXPECT_EQ(b("IFACE_VOLK2.CHECK_DLY.DELAY"), 0);
    h.run_passes(kR40, 3);
    EXPECT_EQ(b("IFACE_VOLK2.CHECK_DLY.DELAY"), 1);
    h.hold("SYNC.SYNC_ENABLED.B_NAME", 0);
    h.run_passes(kR40, 2);
    EXPECT_EQ(b("IFACE_VOLK2.CHECK_DLY.DELAY"), 0);
}

// ---- feed-forward ----

TEST_F(Periph, FeedForwardFastBlocks) {
    h.hold("FORWARD.LIM_DCPL.A_LIMITER", 12.5);
    h.hold("AI_MUX.SPD_FF_FLT.B_NAME", 1);
    // The comparison switches on at 0.1 inclusive: 0.1 gives 1 with the equal flag set, 0.2 gives
    // 1 without it, 0.05 gives 0. The NaN row follows a 0 on purpose, so that holding shows as 0,
    // while the equal flag is recomputed and gives 0. The switch passes 12.5 when active and 0
    // otherwise.
    struct Case {
        int active;
        float rate;
        float sw;
        int hold_emeg, equal;
    } cases[] = {{1, 0.1f, 12.5f, 1, 1}, {0, 0.05f, 0.0f, 0, 0}, {1, kNaN, 12.5f, 0, 0}, {1, 0.2f, 12.5f, 1, 0}};
    for (const Case& c : cases) {
        h.hold("FORWARD_EN.ACTIVE.B_ACTION", c.active);
        h.hold("FORWARD.RAT_LIM.RATE_LIMIT", c.rate);
        h.run_passes(kR80, 2);
        EXPECT_EQ(r("FORWARD.SW_DPC_FW.A_SW"), c.sw);
        EXPECT_EQ(b("FORWARD.HOLD_EMEG.A_COMPARE"), c.hold_emeg) << c.rate;   // held on NaN
        EXPECT_EQ(b("FORWARD.HOLD_EMEG.A_EQUAL"), c.equal) << c.rate;
    }
    EXPECT_EQ(b("FORWARD_EN.AI_FLT.B_NAME"), 1);
}

TEST_F(Periph, OffsetLineHeldUntilTheFeedForwardIsConfigured) {
    h.hold("CNFG_OPERATE.FF_AND_MECH.AND", 0);
    h.run_passes(kR160, 2);
    EXPECT_EQ(r("FORWARD.A_CV.DIVIDE"), 0.0f);   // not configured yet
    EXPECT_EQ(r("FORWARD.MX_SPD.A_NAME"), 100.0f);
    h.hold("CNFG_OPERATE.FF_AND_MECH.AND", 1);
    h.run_passes(kR160, 2);
    EXPECT_EQ(b("IFACE_IN_LOAD.FWRD_CF.B_NAME"), 1);
    EXPECT_EQ(r("FORWARD.A_CV.DIVIDE"), 1.0f);
    EXPECT_EQ(r("FORWARD.B_CV.SUBTRACT"), 0.0f);
    EXPECT_EQ(r("FORWARD.SUB_SPD.SUBTRACT"), 200.0f);
    h.hold("CNFG_OPERATE.FF_AND_MECH.AND", 0);
    // With the configuration flag off again the offset setting still reaches MX_SPD at once, but
    // the line's coefficients keep the values from the last configured pass. This tells holding
    // from clearing, which the first check with its 0.0 could not.
    h.hold("CNFG_OPERATE.FF_OFFSET_AT_MAX.A_NAME", 300.0);
    h.run_passes(kR160, 2);
    EXPECT_EQ(r("FORWARD.MX_SPD.A_NAME"), 300.0f);
    EXPECT_EQ(r("FORWARD.A_CV.DIVIDE"), 1.0f);
    EXPECT_EQ(r("FORWARD.B_CV.SUBTRACT"), 0.0f);
    h.hold("CNFG_OPERATE.FF_AND_MECH.AND", 1);
    // Equal rates make the divisor zero. The divide block answers with the large finite value
    // 1.0e34, so no infinity enters the later sums.
    h.hold("CNFG_OPERATE.FEED_FWD_MAX_RATE.A_NAME", -100.0);   // both points at one rate
    h.run_passes(kR160, 2);
    EXPECT_EQ(r("FORWARD.A_CV.DIVIDE"), 1.0e34f);
}

TEST_F(Periph, EmergencyValuesComputedOnlyWhileTheEmergencyFeedForwardIsEnabled) {
    h.hold("CNFG_OPERATE.FF_AND_MECH.AND", 1);
    h.hold("CNFG_OPERATE.DIRECT_FEED_FWD.B_NAME", 0);
    h.hold("CNFG_OPERATE.USE_EMERGENCY_FF.B_NAME", 0);
    h.run_passes(kR160, 2);
    EXPECT_EQ(b("FORWARD_EN.ENBLE_EMRG.AND"), 0);
    EXPECT_EQ(r("FORWARD.ADD_5.ADD"), 0.0f);
    EXPECT_EQ(r("FORWARD.DELTA.SUBTRACT"), 0.0f);
    EXPECT_EQ(r("FORWARD.MX_MX.A_MAX"), 100.0f);
    h.hold("CNFG_OPERATE.USE_EMERGENCY_FF.B_NAME", 1);
    h.run_passes(kR160, 2);
    EXPECT_EQ(b("FORWARD_EN.ENBLE_EMRG.AND"), 1);
    // MX_MX is the larger of the configured maximum rate and ADD_5: 100 against 15 gives 100, and
    // with the maximum lowered to 12 below it gives 15. DELTA comes out 10 lower each time, 90 and
    // then 5, so it stays positive even when the maximum is set too low.
    EXPECT_EQ(r("FORWARD.ADD_5.ADD"), 15.0f);
    EXPECT_EQ(r("FORWARD.MX_MX.A_MAX"), 100.0f);
    EXPECT_EQ(r("FORWARD.DELTA.SUBTRACT"), 90.0f);
    h.hold("CNFG_OPERATE.EFF_MAX_RATE.A_NAME", 12.0);
    h.run_passes(kR160, 2);
    EXPECT_EQ(r("FORWARD.MX_MX.A_MAX"), 15.0f);
    EXPECT_EQ(r("FORWARD.DELTA.SUBTRACT"), 5.0f);
    h.hold("CNFG_OPERATE.DIRECT_FEED_FWD.B_NAME", 1);   // direct: no emergency values
    // The rate changes while the emergency path is disabled. MIN_RATE follows it to 20, but ADD_5
    // and DELTA keep 15 and 5 from the last enabled pass, which shows that they are held and
    // neither cleared nor recomputed.
    h.hold("CNFG_OPERATE.EFF_RATE_TO_ACT.A_NAME", 20.0);
    h.run_passes(kR160, 2);
    EXPECT_EQ(b("FORWARD_EN.ENBLE_EMRG.AND"), 0);
    EXPECT_EQ(r("FORWARD.ADD_5.ADD"), 15.0f);
    EXPECT_EQ(r("FORWARD.DELTA.SUBTRACT"), 5.0f);
    EXPECT_EQ(r("FORWARD.MIN_RATE.A_NAME"), 20.0f);
    EXPECT_EQ(r("FORWARD.BOOST_LAG.MULTIPLY"), 30.0f);   // 10 s x 3
}

TEST_F(Periph, ConfigurationFlagsAndDeadbandMessage) {
    // The generator-set and arming flags are plain copies and inversions, so the rows vary them
    // independently of the demand. A demand of 0 leaves the message off, 2.0 raises it, and NaN
    // counts as a demand outside the deadband.
    struct Case {
        int gen_set, arm;
        float demand;
        int db_active;
    } cases[] = {{0, 0, 0.0f, 0}, {1, 0, 2.0f, 1}, {1, 1, 0.0f, 0}, {0, 1, kNaN, 1}};
    for (const Case& c : cases) {
        h.hold("CNFG_CHECK.GEN_SET.B_NAME", c.gen_set);
        h.hold("CNFG_CHECK.ARM_DISARM.AND", c.arm);
        h.hold("FORWARD.ABS_DMD.ABSOLUTE", c.demand);
        h.run_passes(kR160, 2);
        EXPECT_EQ(b("FREQ.INHIB.AND"), c.gen_set);
        EXPECT_EQ(b("FREQ.INHIB_NOT.NOT"), 1 - c.gen_set);
        EXPECT_EQ(b("IFACE_IN_LOAD.GEN_SET.B_NAME"), c.gen_set);
        EXPECT_EQ(b("FREQ.ARM_CF.B_NAME"), c.arm);
        EXPECT_EQ(b("FREQ.NO_ARM.NOT"), 1 - c.arm);
        EXPECT_EQ(b("FORWARD.DB_MSG_ACTIVE.NOT"), c.db_active) << c.demand;
    }
}

// ---- simulator link ----

namespace X = app::SIM::XFER_TO_SIM;

// Plays the part of the slave port: it changes the block's counters and tables directly through
// X::st, while the block's pins are reached by name through the harness.
class SimLink : public Periph {
protected:
    // One R40 pass; `good` counts a good exchange in it, as the slave port does.
    void pass(bool good, int errors = 0) {
        // The counters are raised before the pass because the block adds them to its totals and
        // zeroes them within it. They are incremented and not set, so that a test can preload
        // them, as the statistics test does with 10 exchanges.
        if (good) X::st::TRANS_1.set(X::st::TRANS_1.get() + 1);
        X::st::ERRS_1.set(X::st::ERRS_1.get() + errors);
        h.pass(kR40);
    }
};

TEST_F(SimLink, PortFindsItsWordsBesideThePins) {
    // The port reaches these words by their distance from a pin address, so the layout is part of
    // the interface. Moving or inserting a variable between them would make the port read and
    // write the wrong word.
    EXPECT_EQ(X::ERR_NUM_1.addr() + 1, X::st::ADDR_1.addr());
    EXPECT_EQ(X::ERR_NUM_1.addr() + 2, X::st::ERRS_1.addr());
    EXPECT_EQ(X::ERR_NUM_1.addr() + 3, X::st::TRANS_1.addr());
    EXPECT_EQ(X::EX_ERR_1.addr() + 1, X::st::COIL_WE_1.addr());
    EXPECT_EQ(X::EX_ERR_1.addr() + 2, X::st::REG_WE_1.addr());
    EXPECT_EQ(X::ERR_PCT_1.addr() + 1, X::st::SILENCE_1.addr());
    EXPECT_EQ(r("SIM.XFER_TO_SIM.TIME_OUT_1"), 1.0f);
    h.set_int("SIM.XFER_TO_SIM.NET_ADDR_1", 7);
    pass(true);
    // The block itself copies the address pin into the port's word and grants the coil and
    // register writes, so one pass has to run before these can be checked.
    EXPECT_EQ(X::st::ADDR_1.get(), 7);
    EXPECT_EQ(X::st::COIL_WE_1.get(), 1);
    EXPECT_EQ(X::st::REG_WE_1.get(), 1);
}

TEST_F(SimLink, LinkErrorInTheFirstPassTheTimerExceedsTheTimeOut) {
    for (float time_out : {1.0f, 0.08f, 0.2f}) {
        h.set_real("SIM.XFER_TO_SIM.TIME_OUT_1", time_out);
        // The loop repeats the timer's own float additions, since rounding decides the pass when
        // the time-out is a multiple of 0.04. For 0.08 two steps give exactly 0.08, which does not
        // exceed it, so the error comes in the third pass.
        int expected = 0;   // the pass in which 0.04 s steps first exceed the time-out, single precision
        for (float t = 0.0f; !(t > time_out); t += 0.04f) ++expected;
        // A good exchange zeroes the timer, so the silent passes are counted from here and the
        // error of the previous time-out does not carry over.
        pass(true);
        ASSERT_EQ(b("SIM.XFER_TO_SIM.LNK_ERR_1"), 0) << time_out;
        for (int k = 1; k < expected; ++k) {
            pass(false);
            ASSERT_EQ(b("SIM.XFER_TO_SIM.LNK_ERR_1"), 0) << time_out << " " << k;
        }
        pass(false);
        EXPECT_EQ(b("SIM.XFER_TO_SIM.LNK_ERR_1"), 1) << time_out;
        pass(true);
        EXPECT_EQ(b("SIM.XFER_TO_SIM.LNK_ERR_1"), 0) << time_out;
    }
}

TEST_F(SimLink, StatisticsHalvedAfterThePercentageAndResetClearsTheErrorFlags) {
    // The totals are preset just below the halving point: 1014 + 10 + 1 = 1025 exchanges and 9 + 1
    // = 10 errors. Integer halving then leaves 512 and 5. The tolerance is fine enough to show the
    // order: 10 / 1025 is 0.9756 %, while the halved totals would give 0.9766 %.
    X::st::ERR_TOT_1.set(9);
    X::st::MSG_TOT_1.set(1014);
    X::st::TRANS_1.set(10);
    X::ERR_NUM_1.set(3);
    pass(false, 1);   // 1025 exchanges, 10 errors
    EXPECT_NEAR(r("SIM.XFER_TO_SIM.ERR_PCT_1"), 10.0f / 1025.0f * 100.0f, 1e-5f);
    EXPECT_EQ(X::st::MSG_TOT_1.get(), 512);
    EXPECT_EQ(X::st::ERR_TOT_1.get(), 5);
    EXPECT_EQ(b("SIM.XFER_TO_SIM.EX_ERR_1"), 1);
    EXPECT_EQ(X::st::ERRS_1.get(), 0);
    EXPECT_EQ(X::st::TRANS_1.get(), 0);
    pass(true);
    EXPECT_EQ(b("SIM.XFER_TO_SIM.EX_ERR_1"), 1);   // held
    h.set_bool("SIM.XFER_TO_SIM.RST", true);
    // The two new errors would set the error flag again in this pass, but the reset wins. The
    // running total is not part of the reset and still takes them.
    pass(true, 2);   // errors of the reset pass are dropped
    EXPECT_EQ(b("SIM.XFER_TO_SIM.EX_ERR_1"), 0);
    EXPECT_EQ(h.integer("SIM.XFER_TO_SIM.ERR_NUM_1"), 0);
    EXPECT_EQ(X::st::ERR_TOT_1.get(), 7);   // 5 + 2, counted before the reset
}

TEST_F(SimLink, WrittenValuesFollowTheTablesAndAreClearedWhenTheLinkIsLost) {
    // Starts with a good exchange so that the link counts as up; a lost link clears the write
    // tables, and the values written next would not last.
    pass(true);
    _BW_SIM_XFER_TO_SIM_15192[0] = 1;
    _BW_SIM_XFER_TO_SIM_15192[1] = 0;
    _AW_SIM_XFER_TO_SIM_15192[0] = -5;
    pass(true);
    EXPECT_EQ(b("SIM.XFER_TO_SIM.BW_V_1"), 1);
    EXPECT_EQ(b("SIM.XFER_TO_SIM.BW_V_2"), 0);
    EXPECT_EQ(r("SIM.XFER_TO_SIM.AW_V_1"), -5.0f);
    h.set_bool("SIM.XFER_TO_SIM.INIT_MOD", true);
    // The exchange is good in this pass, so the clearing is the work of INIT_MOD and not of a link
    // error.
    pass(true);
    EXPECT_EQ(b("SIM.XFER_TO_SIM.BW_V_1"), 0);
    EXPECT_EQ(r("SIM.XFER_TO_SIM.AW_V_1"), 0.0f);
    EXPECT_EQ(_BW_SIM_XFER_TO_SIM_15192[0], 0);   // forgotten, not only hidden
    EXPECT_EQ(_AW_SIM_XFER_TO_SIM_15192[0], 0);
    h.set_bool("SIM.XFER_TO_SIM.INIT_MOD", false);
    // The other coil is used this time, together with a new register value, so that the results
    // can't be left over from the first half. INIT_MOD has to be off again before the pass or the
    // values would be cleared at once.
    _BW_SIM_XFER_TO_SIM_15192[1] = 1;
    _AW_SIM_XFER_TO_SIM_15192[0] = 1234;
    pass(true);
    EXPECT_EQ(b("SIM.XFER_TO_SIM.BW_V_2"), 1);
    EXPECT_EQ(r("SIM.XFER_TO_SIM.AW_V_1"), 1234.0f);
    // 30 passes of 0.04 s are 1.2 s, more than the default time-out of 1.0 s.
    for (int k = 0; k < 30; ++k) pass(false);   // the simulator is lost
    EXPECT_EQ(b("SIM.XFER_TO_SIM.LNK_ERR_1"), 1);
    EXPECT_EQ(b("SIM.XFER_TO_SIM.BW_V_2"), 0);
    EXPECT_EQ(r("SIM.XFER_TO_SIM.AW_V_1"), 0.0f);
    EXPECT_EQ(_BW_SIM_XFER_TO_SIM_15192[1], 0);
    EXPECT_EQ(_AW_SIM_XFER_TO_SIM_15192[0], 0);
}

TEST_F(SimLink, ReadTablesCarryTheStateAndTheScaledConfiguration) {
    h.hold("SIM.TRIP_ACT.B_NAME", 1);
    h.hold("SIM.CLOSE_GEN.B_NAME", 0);
    h.hold("SIM.CLOSE_UTIL.B_NAME", 1);
    h.hold("IFACE_OUT_LOAD.FREQ_ARMD.B_NAME", 1);
    h.hold("CNFG_CHECK.USE_LD_SHR.B_NAME", 0);
    h.hold("CNFG_SETPT.RATED.A_NAME", 3600.4);
    h.hold("SPEED_SIM.LOAD_MW.A_SW", 12.345);
    h.hold("_ub14.MIN.SAMP_TUNE", 3276.8);
    h.hold("_ub14.MAX.SAMP_TUNE", -2.25);
    h.hold("SPEED_SIM.AI_LOAD_MW.A_SW", kNaN);
    h.hold("MAP.K3.A_NAME", 0.125);
    h.hold("SPEED_SIM.MAX_POWER_MULT.A_MUX_N_1", 1.5);
    h.hold("IFACE_IN_RATIO.S_MAX.A_NAME", 1000.0);
    h.hold("SPEED_SIM.TT_CLOSE_RATE.A_NAME", 1.0e12);
    h.hold("SPEED_SIM.TT_OPEN_RATE.A_NAME", 2.5);
    h.hold("_ub19.MAX.SAMP_TUNE", 1.25);
    h.hold("_ub20.MIN.SAMP_TUNE", 4.5);
    // The slower R160 blocks run first so that the held values have passed through them before the
    // R40 passes fill the read tables.
    h.run_passes(kR160, 2);
    h.run_passes(kR40, 2);
    const int32_t bools[] = {1, -1, 0, 1, -1, 0, 1};   // -1: not fed here
    for (int k = 0; k < 7; ++k)
        if (bools[k] >= 0) {
            EXPECT_EQ(_BR_SIM_XFER_TO_SIM_15192[k], bools[k]) << k;
        }
    // Scaling comes first, then rounding, then the cut to 16 bits. -2.25 x 10 = -22.5 rounds to
    // -23. 3276.8 x 10 = 32768 fits in 32 bits, so it wraps to -32768 and is not limited to 32767.
    // 1.0e12 is beyond 32 bits and is first limited to 0x7FFFFFFF, whose low half 0xFFFF reads as
    // -1.
    struct Entry {
        int k;
        int16_t v;
    } entries[] = {{0, 3600},      // scale 1, nearest
                   {2, 1235},      // MW x 100, halves away from zero
                   {3, -32768},    // 32768 keeps its low 16 bits
                   {4, -23},       // -22.5 away from zero
                   {8, 0},         // not a number
                   {14, 13},       // the last range entry scaled by 10
                   {31, 5},        // analog input 7 unscaled
                   {38, 13},       // 12.5 away from zero
                   {42, 1500},     // product of the power multiplier and the maximum
                   {50, 0},        // not written
                   {60, 25},
                   {61, -1}};      // saturated to 32 bits, then the low 16 bits
    for (const Entry& e : entries) EXPECT_EQ(_AR_SIM_XFER_TO_SIM_15192[e.k], e.v) << e.k;
}

}  // namespace
