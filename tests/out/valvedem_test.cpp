// Valve driver shutdowns on a trip, the valve demand paths with their linearisation curves,
// the curve points and driver configuration, and the driver fault flags with the
// self-powered ramp, run through the real program's sheets. Values other sheets produce are
// held by name.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "appgen/sheets/DRVR_SCALE.h"
#include "appgen/sheets/LP_DRIVER.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R20 = 2, R160 = 5;

// Lets held values of the slower groups reach every reader (two R160 passes).
void settle(LogicHarness& h) { h.run_passes(R160, 2); }

std::string pt(const char* sheet, int k, const char* field = "A_NAME") {
    return std::string(sheet) + ".S" + std::to_string(k) + "." + field;
}

// ---- driver shutdowns on a trip ----

// A trip whose drivers act: trip acts on the drivers, isolated driver shut down on trip.
void trip_config(LogicHarness& h) {
    h.hold("CNFG_OPERATE.TRIP_ACTS.B_NAME", 1);
    h.hold("IFACE_IN_ISOL.SD_DRIVER_ON_TRIP.B_NAME", 1);
    h.hold("IFACE_IN_ISOL.USE_EXT2_CTRL.B_NAME", 1);
    h.hold("ISOL_EXT_CTRL.CAL_DRVRS.NOT", 1);
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);
    settle(h);
}

TEST(ValveDriverShutdown, TripReachesSumTripThenTheDriverShutdowns) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    trip_config(h);
    ASSERT_EQ(h.boolean("DRVR_SCALE.SDDRV_HP.B_NAME"), 0);
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 1);
    struct Row {
        int sum_trip, iso, hp, lp;
    };
    // Pass p (the latch is set), p+1, p+2.
    const Row rows[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 1, 1}};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        h.run_passes(R10, 1);
        EXPECT_EQ(h.boolean("SHUTDOWNS.SUM_TRIP.B_NAME"), rows[p].sum_trip);
        EXPECT_EQ(h.boolean("IFACE_OUT_ISOL.SD_DRIVER.B_NAME"), rows[p].iso);
        EXPECT_EQ(h.boolean("ISOL_EXT_CTRL.SDDRV_ISO.B_NAME"), rows[p].iso);
        EXPECT_EQ(h.boolean("DRVR_SCALE.SDDRV_HP.B_NAME"), rows[p].hp);
        EXPECT_EQ(h.boolean("DRVR_SCALE.SDDRV_LP.B_NAME"), rows[p].lp);
    }
}

TEST(ValveDriverShutdown, CalibrationPrewarmAndDisableMaskTheDriverShutdowns) {
    struct Case {
        const char* name;
        int calmode, prewarm, disabl, acts;
        int hp, lp;
    };
    const Case cases[] = {
        {"plain", 0, 0, 0, 1, 1, 1},           {"calibration mode", 1, 0, 0, 1, 0, 0},
        {"prewarm", 0, 1, 0, 1, 1, 0},         {"shutdown disabled", 0, 0, 1, 1, 0, 1},
        {"trip does not act", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        trip_config(h);
        h.hold("CNFG_OPERATE.TRIP_ACTS.B_NAME", c.acts);
        h.hold("CALMODE.CALMODE.B_NAME", c.calmode);
        h.hold("START.PREWARM_ON.B_NAME", c.prewarm);
        h.hold("DRVR_SCALE.DISABL_SD.OR", c.disabl);
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 1);
        settle(h);
        EXPECT_EQ(h.boolean("DRVR_SCALE.CAL_DRVRS.NOT"), c.calmode ? 0 : 1);
        EXPECT_EQ(h.boolean("DRVR_SCALE.SDDRV_HP.B_NAME"), c.hp);
        EXPECT_EQ(h.boolean("DRVR_SCALE.SDDRV_LP.B_NAME"), c.lp);
    }
}

// The pulse timer adds the single-precision period until it reaches the duration: the pass
// count follows from that sum, counted here independently of the block.
int pulse_passes(float duration, float dt) {
    float t = 0.0f;
    int n = 0;
    while (t < duration) {
        t += dt;
        ++n;
    }
    return n;
}

// Runs R10 passes with the latched trip given per pass (the last value held after the list) and
// returns the pulse as seen pass by pass, from the pass SUM_TRIP first follows.
std::vector<int> pulse(LogicHarness& h, const std::vector<int>& trip, int passes, int reset_at = -1) {
    std::vector<int> out;
    h.run_passes(R10, 1);
    for (int p = 0; p < passes; ++p) {
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", p < static_cast<int>(trip.size()) ? trip[p] : trip.back());
        if (p == reset_at) h.hold("RESET.RST.ONE_SHOT", 1);
        if (p == reset_at + 1) h.hold("RESET.RST.ONE_SHOT", 0);
        h.run_passes(R10, 1);
        out.push_back(h.boolean("SHUTDOWNS.SD_PLS.ONE_SHOT"));
    }
    return out;
}

int ones(const std::vector<int>& v) {
    int n = 0;
    for (int x : v) n += x;
    return n;
}

TEST(ValveDriverShutdown, TripPulseLastsWhatTheSinglePrecisionTimerGives) {
    const int n = pulse_passes(0.5f, 0.01f);
    ASSERT_EQ(n, 51);
    {
        SCOPED_TRACE("one pass of trip");
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        trip_config(h);
        std::vector<int> p = pulse(h, {1, 0}, 80);
        EXPECT_EQ(ones(p), n);
        EXPECT_EQ(p[1], 1);        // SUM_TRIP follows the latch one pass later
        EXPECT_EQ(p[n], 1);
        EXPECT_EQ(p[n + 1], 0);
    }
    {
        SCOPED_TRACE("trip held: one pulse");
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        trip_config(h);
        EXPECT_EQ(ones(pulse(h, {1}, 200)), n);
    }
    {
        SCOPED_TRACE("trip again right after the pulse: no new pulse until both were low a pass");
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        trip_config(h);
        std::vector<int> trip(n + 1, 1);
        trip.push_back(0);
        trip.push_back(1);
        std::vector<int> p = pulse(h, trip, 150);
        EXPECT_EQ(ones(p), 2 * n);
    }
}

TEST(ValveDriverShutdown, ReleaseLatchKeepsTheShutdownUntilTheResetPulse) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    trip_config(h);
    h.hold("SHUTDOWNS.RST_CLRTRP.B_NAME", 1);
    h.hold("RESET.RST.ONE_SHOT", 0);
    settle(h);
    // A reset during the pulse: set wins, the latch stays.
    pulse(h, {1, 0}, 20, /*reset_at=*/10);
    EXPECT_EQ(h.boolean("SHUTDOWNS.REL_LATCH.LATCH"), 1);
    h.run_passes(R10, 60);   // pulse over, trip gone long ago
    EXPECT_EQ(h.boolean("SHUTDOWNS.SUM_TRIP.B_NAME"), 0);
    EXPECT_EQ(h.boolean("SHUTDOWNS.SD_REL_SW.B_SW"), 1);
    EXPECT_EQ(h.boolean("DRVR_SCALE.SDDRV_HP.B_NAME"), 1);
    h.hold("RESET.RST.ONE_SHOT", 1);
    h.run_passes(R160, 2);
    EXPECT_EQ(h.boolean("SHUTDOWNS.REL_LATCH.LATCH"), 0);
    EXPECT_EQ(h.boolean("DRVR_SCALE.SDDRV_HP.B_NAME"), 0);
}

TEST(ValveDriverShutdown, TripSwitchOnlyForSelfPoweredNonInvertedIdleRatedDrivers) {
    struct Case {
        int idle_rated, self_pw, invert, trip_switch;
    };
    const Case cases[] = {{1, 1, 0, 1}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.idle_rated << c.self_pw << c.invert);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        trip_config(h);
        h.hold("CNFG_START.IDLE_RATED_SEQ.B_NAME", c.idle_rated);
        h.hold("IFACE_IN_VLV.SELF_PWACT.B_NAME", c.self_pw);
        h.hold("IFACE_IN_VLV.INVERT_HP_DMD.B_NAME", c.invert);
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 1);
        settle(h);
        EXPECT_EQ(h.boolean("DRVR_SCALE.SELFPWRACT_OK.AND"), c.trip_switch);
        EXPECT_EQ(h.boolean("DRVR_SCALE.TRIP_SWITCH.B_SW"), c.trip_switch);
    }
}

TEST(ValveDriverShutdown, NothingLatchesAtStart) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    settle(h);
    for (const char* n : {"SHUTDOWNS.SUM_TRIP.B_NAME", "SHUTDOWNS.SD_PLS.ONE_SHOT", "SHUTDOWNS.REL_LATCH.LATCH",
                          "DRVR_SCALE.SDDRV_HP.B_NAME", "DRVR_SCALE.SDDRV_LP.B_NAME", "IFACE_OUT_ISOL.SD_DRIVER.B_NAME",
                          "LOAD_REJECT.FORCE_LP.LATCH_R", "LP_DRIVER.LINEARIZE.LIMIT_ALM"}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(h.boolean(n), 0);
    }
}

// ---- curve points and driver configuration ----

TEST(ValveConfig, DefaultsGiveIdentityCurvesAndTheDerivedRates) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    settle(h);
    for (const char* s : {"ACT1ADJUST", "ACT2ADJUST", "ACTLPADJUST"})
        for (int k = 1; k <= 22; ++k) {
            SCOPED_TRACE(pt(s, k));
            EXPECT_EQ(h.real(pt(s, k)), 10.0f * static_cast<float>((k - 1) / 2));
        }
    EXPECT_EQ(h.real("ACCEL_CTRL.INV_MX_SPD.DIVIDE"), 100.0f / 1100.0f);
    EXPECT_EQ(h.real("ACCEL_SETPT.CRIT_RATE_MARGIN.MULTIPLY"), 100.0f);
    EXPECT_EQ(h.real("ACCEL_SETPT.MAX_OFF_RATE.A_MAX"), 100.0f);
    EXPECT_FLOAT_EQ(h.real("ACCEL_SETPT.RAMP_RATE.MULTIPLY"), 5.5f);
    EXPECT_EQ(h.real("IFACE_IN_ACCEL.OST_LIMIT.A_NAME"), 1100.0f);
    EXPECT_EQ(h.real("IFACE_IN_ACCEL.RATE_MIN_SPD.A_NAME"), 10.0f);
    EXPECT_EQ(h.boolean("CNFG_DRIVER.CONFIG_B.LIST_2"), 1);
    EXPECT_EQ(h.boolean("CNFG_DRIVER.CONFIG_B.LIST_1"), 0);
    EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME"), 0);
    // The R10 curves map x to x between 0 and 100.
    h.hold("ACT_MUX.LP_FRC_ENBL.B_NAME", 1);
    for (float x : {0.0f, 12.5f, 50.0f, 99.0f, 100.0f}) {
        h.hold("ACT_MUX.FRC_SEL.OUT_7", x);
        settle(h);
        EXPECT_FLOAT_EQ(h.real("LP_DRIVER.LINEARIZE.CURVES_2"), x);
    }
}

// Every curve point's output is its own stored input (distinct values per point).
TEST(ValveConfig, EachPointCopiesItsOwnInput) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    for (const char* s : {"ACT1ADJUST", "ACT2ADJUST", "ACTLPADJUST"})
        for (int k = 1; k <= 22; ++k) h.set_real(pt(s, k, "IN"), 4.0f * static_cast<float>(k));
    settle(h);
    for (const char* s : {"ACT1ADJUST", "ACT2ADJUST", "ACTLPADJUST"})
        for (int k = 1; k <= 22; ++k) {
            SCOPED_TRACE(pt(s, k));
            EXPECT_EQ(h.real(pt(s, k)), 4.0f * static_cast<float>(k));
        }
}

TEST(ValveConfig, TurbineTypeFlags) {
    struct Case {
        int type, ext, adm, both, two;
    };
    const Case cases[] = {{0, 0, 0, 0, 0}, {1, 1, 0, 0, 1}, {2, 0, 1, 0, 1}, {3, 0, 0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
        h.set_int("IFACE_IN_RATIO.CONFIG_I.IN_1", c.type);
        settle(h);
        EXPECT_EQ(h.integer("IFACE_IN_RATIO.TURBINE_TYPE.I_NAME"), c.type);
        EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.EXTRACTION_ONLY.B_NAME"), c.ext);
        EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.ADMISSION_ONLY.B_NAME"), c.adm);
        EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.ADMISS_EXTRACT.B_NAME"), c.both);
        EXPECT_EQ(h.boolean("IFACE_OUT_RATIO.TWO_VALVES_USED.B_NAME"), c.two);
        EXPECT_EQ(h.boolean("CNFG_DRIVER.CONFIG_B.LIST_6"), c.two);
    }
}

TEST(ValveConfig, ListsChangeOnlyUnderTheIoLock) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    settle(h);
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    h.set_real("CNFG_SETPT.CONFIG_A.IN_1", 2000.0f);
    h.set_int("IFACE_IN_RATIO.CONFIG_I.IN_1", 3);
    h.set_bool("CNFG_DRIVER.CONFIG_B.IN_9", true);
    settle(h);
    EXPECT_EQ(h.real("CNFG_SETPT.CONFIG_A.LIST_1"), 1100.0f);
    EXPECT_EQ(h.real("ACCEL_CTRL.INV_MX_SPD.DIVIDE"), 100.0f / 1100.0f);
    EXPECT_EQ(h.integer("IFACE_IN_RATIO.TURBINE_TYPE.I_NAME"), 0);
    EXPECT_EQ(h.boolean("CNFG_DRIVER.CONFIG_B.LIST_6"), 0);
    EXPECT_EQ(h.boolean("A1_A05_AIO.SLOT5AIO.AND"), 0);
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    settle(h);
    EXPECT_EQ(h.real("CNFG_SETPT.CONFIG_A.LIST_1"), 2000.0f);
    EXPECT_EQ(h.real("ACCEL_CTRL.INV_MX_SPD.DIVIDE"), 100.0f / 2000.0f);
    EXPECT_FLOAT_EQ(h.real("ACCEL_SETPT.RAMP_RATE.MULTIPLY"), 10.0f);
    EXPECT_EQ(h.boolean("CNFG_DRIVER.CONFIG_B.LIST_6"), 1);
    EXPECT_EQ(h.boolean("A1_A05_AIO.SLOT5AIO.AND"), 1);
    h.set_bool("SLOTS_A5_A6.A5_CUSTOM.IN", true);   // a custom slot-5 module is not ours
    settle(h);
    EXPECT_EQ(h.boolean("A1_A05_AIO.SLOT5AIO.AND"), 0);
}

// ---- valve demand paths ----

// A plain LP path: forward action, the LP valve used, wide limits.
void lp_config(LogicHarness& h) {
    h.hold("IFACE_IN_VLV.LP_USED.B_NAME", 1);
    h.hold("LP_DRIVER.OR_USED.OR", 1);
    h.hold("LP_DRIVER.REV_SP.A_SW", 0.0f);
    h.hold("LP_DRIVER.REV_GAIN.A_SW", -1.0f);
    h.hold("LP_DRIVER.MAX_VLV.A_MIN", 100.0f);
    h.hold("IFACE_IN_VLV.LP_LIM_MIN.A_NAME", -5.0f);
    h.hold("IFACE_IN_VLV.LP_LIM_MAX.A_NAME", 100.0f);
    h.hold("IFACE_IN_VLV.LP_FST_RATE.A_NAME", 50.0f);
    h.hold("IFACE_IN_VLV.LP_SLOW_RATE.A_NAME", 50.0f);
    h.hold("IFACE_OUT_VLV.LP_LMT_LAGGED.A_NAME", -50.0f);
    h.hold("IFACE_IN_VLV.FULL_DECUP.B_NAME", 1);
    h.hold("IFACE_OUT_EXT_DMD.DMD_SP.A_NAME", 40.0f);
    h.hold("IFACE_IN_VLV.ANY_SD.B_NAME", 0);
    h.hold("MAN_ENBL.DISABLED.NOT", 1);   // manual control disabled: the manual demand is 101
    settle(h);
}

TEST(ValveDemand, ShutdownDropsTheLpDemandAtOnceAndItRisesAtTheFastRate) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    lp_config(h);
    h.run_passes(R10, 300);   // the shutdown limit has risen to 101
    EXPECT_EQ(h.real("LP_DRIVER.LP_SD.LSS_BUS"), 40.0f);
    EXPECT_EQ(h.real("ACT_MUX.LP_DEMAND.A_NAME"), 40.0f);
    h.hold("IFACE_IN_VLV.ANY_SD.B_NAME", 1);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.real("LP_DRIVER.SD_RATE.RATE_LIMIT"), -1.0f);
    EXPECT_EQ(h.real("LP_DRIVER.LP_SD.LSS_BUS"), -1.0f);
    EXPECT_EQ(h.boolean("LP_DRIVER.LP_SD.SEL_2"), 1);
    h.hold("IFACE_IN_VLV.ANY_SD.B_NAME", 0);
    h.run_passes(R10, 1);
    float prev = h.real("LP_DRIVER.SD_RATE.RATE_LIMIT");
    EXPECT_NEAR(prev, -0.5f, 1e-6);   // 50 %/s, 0.01 s a pass
    for (int p = 0; p < 10; ++p) {
        h.run_passes(R10, 1);
        const float now = h.real("LP_DRIVER.SD_RATE.RATE_LIMIT");
        EXPECT_NEAR(now - prev, 0.5f, 1e-5);
        prev = now;
    }
}

TEST(ValveDemand, TransferRampBlendsSteamMapAndRatioLimiterDemands) {
    struct Case {
        float ramp;
    };
    const float k[6] = {2.0f, 0.5f, 3.0f, 1.5f, 0.25f, 10.0f};
    const float p = 40.0f, hp = 60.0f, rl = 70.0f;
    const float ea0 = (k[0] * k[5] + (k[0] * k[4] - k[1] * k[3]) * p + k[3] * hp - k[2] * k[3]) / k[0];
    for (float ramp : {0.0f, 0.25f, 1.0f}) {
        SCOPED_TRACE(ramp);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        lp_config(h);
        h.hold("IFACE_IN_VLV.FULL_DECUP.B_NAME", 0);
        for (int i = 0; i < 6; ++i) h.hold("IFACE_OUT_RATIO.K" + std::to_string(i + 1) + "_SEL.A_NAME", k[i]);
        h.hold("HP_DRIVER.HP_LSS.LSS_BUS", hp);
        h.hold("_ub192._C_FUNC.A_OUT_2", rl);
        h.hold("RATIO_XFER.RATIO_XFER.RAMP", ramp);
        settle(h);
        EXPECT_FLOAT_EQ(h.real("K_VALS.LP_EA_0.CALCULATE"), ea0);
        EXPECT_FLOAT_EQ(h.real("LP_DRIVER.LP_DMD.A_SW"), ea0 + (rl - ea0) * ramp);
    }
    // A zero K1 makes the map value non-finite: 0 and the alarm.
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    lp_config(h);
    h.hold("IFACE_OUT_RATIO.K1_SEL.A_NAME", 0.0f);
    settle(h);
    EXPECT_EQ(h.real("K_VALS.LP_EA_0.CALCULATE"), 0.0f);
    EXPECT_EQ(h.boolean("K_VALS.LP_EA_0.ALM"), 1);
}

TEST(ValveDemand, LoadRejectForceLimitsTheLpDemandUntilReset) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    lp_config(h);
    h.hold("IFACE_OUT_RATIO.ANY_ADM_TURB.B_NAME", 1);   // armed whatever the load
    h.hold("IFACE_IN_VLV.ADM_EA_TURB.B_NAME", 0);       // the LP path as on an extraction turbine
    h.hold("SPDC.RATED_SPD.A_SW", 0.0f);   // the speed counts as above rated: no over-frequency reset
    h.hold("IFACE_IN_SPEED.LP_VLV_PCT_LDREJCT.A_NAME", 20.0f);
    h.run_passes(R10, 300);
    h.hold("IFACE_IN_VLV.LP_SLOW_RATE.A_NAME", 5.0f);
    settle(h);
    h.hold("LOAD_REJECT.TRIG_FORCE.OR", 1);
    h.run_passes(R10, 1);
    h.hold("LOAD_REJECT.TRIG_FORCE.OR", 0);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("LOAD_REJECT.FORCE_LP.LATCH_R"), 1);
    EXPECT_EQ(h.real("IFACE_OUT_SPEED.LD_REJCT_LP_LSS.A_NAME"), 20.0f);
    EXPECT_EQ(h.real("LP_DRIVER.LP_SD.LSS_BUS"), 20.0f);
    EXPECT_EQ(h.boolean("LP_DRIVER.LP_SD.SEL_4"), 1);
    h.hold("LOAD_REJECT.RST_FORCE.OR", 1);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.boolean("LOAD_REJECT.FORCE_LP.LATCH_R"), 0);
    h.run_passes(R10, 1);
    EXPECT_NEAR(h.real("LP_DRIVER.LD_RJCT.RATE_LIMIT"), 20.0f + 2 * 0.05f, 1e-4);   // rises at 5 %/s
}

// The load-reject force is armed by the lagged load (2.5 s) reaching 10 %; a tuning write of the
// lag's time constant acts from the next pass on.
TEST(ValveDemand, LoadRejectArmsOnTheLaggedLoadWhoseTimeConstantActsAtOnce) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);
    lp_config(h);
    h.hold("IFACE_OUT_RATIO.ANY_ADM_TURB.B_NAME", 0);   // armed by the load only
    h.hold("DROOP.DROOP_PV_SW.A_SW", 50.0f);
    h.run_passes(R10, 20);   // 0.2 s of a 2.5 s lag: about 4 %
    EXPECT_NEAR(h.real("DROOP.LOAD_PCT_LAG.LAG_2"), 50.0f * (1.0f - std::exp(-0.2f / 2.5f)), 0.1f);
    EXPECT_EQ(h.boolean("LOAD_REJECT.LP_FRC_PERM.B_SW"), 0);
    h.set_real("DROOP.LOAD_PCT_LAG.LAG_TAU", 0.1f);
    h.run_passes(R10, 20);
    EXPECT_GT(h.real("DROOP.LOAD_PCT_LAG.LAG_2"), 40.0f);
    EXPECT_EQ(h.boolean("LOAD_REJECT.LOAD_THRES_LP_FRC.A_COMPARE"), 1);
    EXPECT_EQ(h.boolean("LOAD_REJECT.LP_FRC_PERM.B_SW"), 1);
}

TEST(ValveDemand, CoilFaultGivesTheOtherCoilTheFullDemand) {
    struct Case {
        const char* name;
        int a_flt, b_flt;
        float a, b;
    };
    const Case cases[] = {{"healthy", 0, 0, 20.0f, 20.0f}, {"coil A", 1, 0, 0.0f, 40.0f}, {"coil B", 0, 1, 40.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        lp_config(h);
        h.hold("HP_DRIVER.HP_ACT.A_NAME", 40.0f);
        h.hold("ACT_MUX.HP_COIL_A_FLT.OR", c.a_flt);
        h.hold("ACT_MUX.HP_COIL_B_FLT.OR", c.b_flt);
        h.hold("ACT_MUX.LP_COIL_A_FLT.OR", c.a_flt);
        h.hold("ACT_MUX.LP_COIL_B_FLT.OR", c.b_flt);
        h.hold("ACT_MUX.LP_COIL_A_OK.NOT", !c.a_flt);
        h.hold("ACT_MUX.LP_COIL_B_OK.NOT", !c.b_flt);
        h.run_passes(R10, 300);
        EXPECT_EQ(h.real("ACT_MUX.HP_DEMAND.A_NAME"), 40.0f);
        EXPECT_EQ(h.real("ACT_MUX.HP_DMD_COIL_A.A_NAME"), c.a);
        EXPECT_EQ(h.real("ACT_MUX.HP_DMD_COIL_B.A_NAME"), c.b);
        EXPECT_EQ(h.boolean("ACT_MUX.HP_COIL_A_OK.NOT"), !c.a_flt);
        EXPECT_EQ(h.real("ACT_MUX.LP_DEMAND.A_NAME"), 40.0f);
        EXPECT_EQ(h.real("ACT_MUX.LP_DMD_COIL_A.A_NAME"), c.a);
        EXPECT_EQ(h.real("ACT_MUX.LP_DMD_COIL_B.A_NAME"), c.b);
    }
}

TEST(ValveDemand, HpTailTakesTheSelfPoweredRampOnTripAndTheLimiterInPrewarm) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("HP_DRIVER.HP_ACT.A_NAME", 40.0f);
    h.hold("DRVR_SCALE.SELF_PWR_R.RAMP", 30.0f);
    h.hold("IFACE_OUT_VLV.V1LMTR_VAL.A_NAME", 15.0f);
    h.hold("HP_DRIVER.HP_MAX.A_MIN", 77.0f);
    settle(h);
    EXPECT_EQ(h.real("IFACE_OUT_VLV.HP_DMD.A_NAME"), 40.0f);
    h.hold("DRVR_SCALE.TRIP_SWITCH.B_SW", 1);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.real("DRVR_SCALE.HPVLV_DMD.A_NAME"), 30.0f);
    h.hold("START.PREWARM_ON.B_NAME", 1);
    settle(h);
    EXPECT_EQ(h.real("ACT_MUX.HP_DEMAND.A_NAME"), 15.0f);
    h.set_bool("ACT_MUX.HP_DMD.CTRL", true);   // the demand before the tail instead
    h.run_passes(R10, 1);
    EXPECT_EQ(h.real("ACT_MUX.HP_DEMAND.A_NAME"), 77.0f);
}

TEST(ValveDemand, SecondValvesOpenAboveTheirOffset) {
    struct Case {
        float first, hp2_lss, prop;
    };
    // offset 30, gain 2, REV_SP 10, REV_GAIN 1.5: below the offset the demand is REV_GAIN x REV_SP.
    const Case cases[] = {{10.0f, 0.0f, 15.0f}, {30.0f, 0.0f, 15.0f}, {40.0f, 20.0f, -15.0f}, {90.0f, 100.0f, -135.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        for (const char* v : {"HP2", "LP2"}) {
            const std::string d = std::string(v) + "_DRIVER.";
            h.hold(d + (v[0] == 'H' ? "V1B" : "V2B") + "_OFFSET.SUBTRACT", 30.0f);
            h.hold(d + "GAIN.DIVIDE", 2.0f);
            h.hold(d + "REV_SP.A_SW", 10.0f);
            h.hold(d + "REV_GAIN.A_SW", 1.5f);
        }
        h.hold("HP_DRIVER.HP_P_COMP.MULTIPLY", c.first);
        h.hold("LP_DRIVER.A_LIMITER.A_LIMITER", c.first);
        h.hold("IFACE_IN_VLV.HP2_USED.B_NAME", 1);
        settle(h);
        EXPECT_EQ(h.real("HP2_DRIVER.V1B_MAX.A_MIN"), c.hp2_lss);
        EXPECT_EQ(h.real("HP2_DRIVER.FORWRD_REV.PROP"), c.prop);
        EXPECT_EQ(h.real("LP2_DRIVER.V2B_MAX.A_MIN"), c.hp2_lss);
        EXPECT_EQ(h.real("LP2_DRIVER.FORWRD_REV.PROP"), c.prop);
        EXPECT_EQ(h.real("ACT_MUX.HP2_LSS_DMD.A_NAME"), c.hp2_lss);
    }
}

TEST(ValveDemand, FinalClampHoldsWhileTheValveIsNotUsed) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("ACT_MUX.HP2_FRC_ENBL.B_NAME", 1);
    h.hold("IFACE_IN_VLV.HP2_USED.B_NAME", 1);
    h.hold("ACT_MUX.FRC_SEL.OUT_12", 150.0f);   // beyond the curve: held at Y11, then clamped
    settle(h);
    EXPECT_EQ(h.real("HP2_DRIVER.STRK_SW.A_SW"), 150.0f);
    EXPECT_EQ(h.real("HP2_DRIVER.HP2.A_LIMITER"), 100.0f);
    h.hold("IFACE_IN_VLV.HP2_USED.B_NAME", 0);
    h.hold("ACT_MUX.FRC_SEL.OUT_12", 20.0f);
    settle(h);
    EXPECT_EQ(h.real("HP2_DRIVER.HP2_ACT.A_NAME"), 20.0f);
    EXPECT_EQ(h.real("IFACE_OUT_VLV.HP2_DMD.A_NAME"), 100.0f);
    EXPECT_EQ(h.real("ACT_MUX.HP2_DEMAND.A_NAME"), 100.0f);
}

TEST(ValveDemand, EqualCurvePointsAreCorrectedAndFlagged) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.set_real("ACTLPADJUST.S19.IN", 100.0f);   // X10 = X11
    settle(h);
    EXPECT_EQ(h.boolean("LP_DRIVER.LINEARIZE.LIMIT_ALM"), 1);
    EXPECT_EQ(h.integer("LP_DRIVER.LINEARIZE.FIRST_X_A"), 10);
    EXPECT_EQ(app::LP_DRIVER::LINEARIZE::st::WX[9].get(), 100.0f - 0.001f);
    EXPECT_EQ(app::LP_DRIVER::LINEARIZE::st::WX[8].get(), 80.0f);
}

// Independent piecewise-linear interpolation over strictly increasing X: the first segment
// extended below X1, Y11 above X11.
float interpolate(const float* X, const float* Y, int n, float x) {
    if (x > X[n - 1]) return Y[n - 1];
    int i = 0;
    while (i < n - 2 && x > X[i + 1]) ++i;
    return Y[i] + (x - X[i]) * ((Y[i + 1] - Y[i]) / (X[i + 1] - X[i]));
}

TEST(ValveDemand, CurveLookupFromThePreviousSegmentMatchesLinearInterpolation) {
    const float X[11] = {-5.0f, 3.0f, 10.0f, 22.0f, 30.0f, 41.0f, 55.0f, 60.0f, 72.5f, 90.0f, 104.0f};
    const float Y[11] = {0.0f, 2.0f, 9.0f, 20.0f, 35.0f, 40.0f, 41.0f, 60.0f, 80.0f, 95.0f, 100.0f};
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    for (int k = 0; k < 11; ++k) {
        h.set_real(pt("ACTLPADJUST", 2 * k + 1, "IN"), X[k]);
        h.set_real(pt("ACTLPADJUST", 2 * k + 2, "IN"), Y[k]);
    }
    h.hold("ACT_MUX.LP_FRC_ENBL.B_NAME", 1);
    h.hold("ACT_MUX.FRC_SEL.OUT_7", 0.0f);
    settle(h);
    ASSERT_EQ(h.boolean("LP_DRIVER.LINEARIZE.LIMIT_ALM"), 0);
    // Jumps up and down by many segments, points themselves, below X1 and above X11.
    const float xs[] = {-20.0f, -5.0f, 104.0f, 200.0f, 3.0f, 2.9f, 72.5f, 72.6f, 10.0f, 56.0f,
                        -5.5f,  31.0f, 89.9f,  90.0f, 0.0f, 104.1f, 41.0f, 22.0f, 22.01f, 60.0f};
    for (float x : xs) {
        SCOPED_TRACE(x);
        h.hold("ACT_MUX.FRC_SEL.OUT_7", x);
        settle(h);
        EXPECT_FLOAT_EQ(h.real("LP_DRIVER.LINEARIZE.CURVES_2"), interpolate(X, Y, 11, x));
    }
}

// ---- driver fault flags and the self-powered ramp ----

TEST(DriverEvents, DigitalDriverFlagGatesEveryHpDeviceFault) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    for (const char* n : {"KC_QM2.HP_ZEM1.AND", "KC_QM2.HP_ZEM2.AND", "DRVR_EVENTS.ZEM1_FLTS.OR",
                          "DRVR_EVENTS.ZEM2_FLT2.AND", "CNFG_TAJ.TAJ11_FUNC.OUT_2", "CNFG_TAJ.TAJ12_FUNC.OUT_2",
                          "KC_TAJ11.FLT_SUM.B_NAME", "KC_TAJ12.FLT_SUM.B_NAME"})
        h.hold(n, 1);
    const char* hp[] = {"DRVR_EVENTS.HP_FLT_ZEM1.AND", "DRVR_EVENTS.HP_FLT_ZEM2.AND", "DRVR_EVENTS.HP_FLT_TAJ11.AND",
                        "DRVR_EVENTS.HP_FLT_TAJ12.AND"};
    for (int dig : {0, 1}) {
        SCOPED_TRACE(dig);
        h.hold("DRVR_HP_TYPE.DIGDRVR.B_NAME", dig);
        settle(h);
        for (const char* n : hp) EXPECT_EQ(h.boolean(n), dig) << n;
    }
}

TEST(DriverEvents, QmDeviceFaults) {
    struct Case {
        int id3, id4, qmdx, hpdx_a, hpdx_b, qmdx_hp;
    };
    const Case cases[] = {{1, 0, 1, 1, 0, 0}, {0, 1, 1, 0, 1, 0}, {1, 1, 1, 1, 1, 1}, {1, 1, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id3 << c.id4 << c.qmdx);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        h.hold("DRVR_EVENTS.CAN_ID3_SD.NOT", c.id3);
        h.hold("DRVR_EVENTS.CAN_ID4_SD.NOT", c.id4);
        h.hold("CNFG_DRIVER.HP_IS_QMDX.B_NAME", c.qmdx);
        settle(h);
        EXPECT_EQ(h.boolean("DRVR_EVENTS.HPDX_A_FLT.AND"), c.hpdx_a);
        EXPECT_EQ(h.boolean("DRVR_EVENTS.HPDX_B_FLT.AND"), c.hpdx_b);
        EXPECT_EQ(h.boolean("DRVR_EVENTS.QMDX_HPFLT.B_NAME"), c.qmdx_hp);
    }
}

TEST(DriverEvents, PositionControllerBackupFaultsReadTheirValvesFlags) {
    struct Case {
        const char* name;
        int hp_used, hp_flt, lp_used, lp_flt;
        int can11, can12, id11, id12;
    };
    // Both analog-demand faults read the HP valve's flags; of the LP-side backup faults,
    // TAJ11's reads the HP valve's flags and TAJ12's the LP valve's.
    const Case cases[] = {{"HP faulted", 1, 1, 0, 0, 1, 1, 1, 0}, {"LP faulted", 0, 0, 1, 1, 0, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogicHarness h;
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        for (const char* n : {"KC_TAJ11.MSG_ERR.OR", "KC_TAJ12.MSG_ERR.OR", "CNFG_TAJ.TAJ11_USE_AI.B_NAME",
                              "CNFG_TAJ.TAJ12_USE_AI.B_NAME"})
            h.hold(n, 1);
        h.hold("ACT_MUX.HP_USED.B_NAME", c.hp_used);
        h.hold("ACT_MUX.HP_FLT.B_NAME", c.hp_flt);
        h.hold("ACT_MUX.LP_USED.B_NAME", c.lp_used);
        h.hold("ACT_MUX.LP_FLT.B_NAME", c.lp_flt);
        settle(h);
        EXPECT_EQ(h.boolean("DRVR_EVENTS.CAN11_ANA_FLT.AND"), c.can11);
        EXPECT_EQ(h.boolean("DRVR_EVENTS.CAN12_ANA_FLT.AND"), c.can12);
        EXPECT_EQ(h.boolean("DRVR_EVENTS.ID11_LPANA_FLT.AND"), c.id11);
        EXPECT_EQ(h.boolean("DRVR_EVENTS.ID12_LPANA_FLT.AND"), c.id12);
        EXPECT_EQ(h.boolean("DRVR_EVENTS.CAN11_OK.NOT"), 0);
    }
}

TEST(DriverEvents, SelfPoweredRampReachesItsPositionInFiveSecondsAndDropsOnShutdown) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    h.hold("IFACE_IN_START.SELFPWRPCT.A_NAME", 50.0f);
    settle(h);
    h.hold("DRVR_SCALE.SLF_PWR_GO.AND", 1);
    h.run_passes(R10, 2);   // the R20 frame snapshot takes it
    int passes = 0;
    while (h.real("DRVR_SCALE.SELF_PWR_R.RAMP") < 50.0f && passes < 400) {
        h.run_passes(R20, 1);
        ++passes;
        if (h.real("DRVR_SCALE.SELF_PWR_R.RAMP") < 50.0f) {
            EXPECT_EQ(h.boolean("DRVR_SCALE.SELF_PWR_R.MOVING_UP"), 1);
        }
    }
    EXPECT_NEAR(passes, 250, 1);   // 10 %/s, 0.02 s a pass
    EXPECT_EQ(h.integer("DRVR_SCALE.SELF_PWR_R.POS_SEL"), 1);
    EXPECT_EQ(h.boolean("DRVR_SCALE.SELF_PWR_R.P_LIM_1"), 1);
    EXPECT_EQ(h.boolean("DRVR_SCALE.SELF_PWR_R.MOVING_UP"), 0);
    h.hold("DRVR_SCALE.SLF_PWR_GO.AND", 0);
    h.hold("IFACE_IN_VLV.ANY_SD.B_NAME", 1);
    h.run_passes(R10, 2);
    h.run_passes(R20, 1);
    EXPECT_EQ(h.real("DRVR_SCALE.SELF_PWR_R.RAMP"), 0.0f);
    EXPECT_EQ(h.integer("DRVR_SCALE.SELF_PWR_R.POS_SEL"), 2);
    EXPECT_EQ(h.boolean("DRVR_SCALE.SELF_PWR_R.P_LIM_2"), 1);
    h.hold("IFACE_IN_VLV.ANY_SD.B_NAME", 0);   // neither: the ramp holds
    h.run_passes(R20, 3);
    EXPECT_EQ(h.integer("DRVR_SCALE.SELF_PWR_R.POS_SEL"), 0);
    EXPECT_EQ(h.real("DRVR_SCALE.SELF_PWR_R.RAMP"), 0.0f);
}

}  // namespace

// A block whose diagram name holds punctuation: the name table and the debug lookup carry the
// name exactly as the diagram writes it, and reach the slot of the handle derived from it.
TEST(ValveDriverShutdown, PunctuatedBlockNameIsCarriedAsWritten) {
    LogicHarness h;
    h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
    const char* name = "DRVR_SCALE.SELFPWRACT_OK:IN_3!.NOT";
    EXPECT_EQ(h.address(name), static_cast<void*>(app::DRVR_SCALE::SELFPWRACT_OK_IN_3::NOT.addr()));
    char type = 0;
    void* addr = nullptr;
    const char* group = nullptr;
    ASSERT_EQ(get_dbug_address(name, &type, 0, &addr, &group), 1);
    EXPECT_EQ(addr, static_cast<void*>(app::DRVR_SCALE::SELFPWRACT_OK_IN_3::NOT.addr()));
    EXPECT_EQ(type, 'B');
}
