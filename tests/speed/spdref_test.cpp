// Speed reference levels, idle hold timing and rates through the real passes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "appgen/sheets/SPDC.h"
#include "runtime/blocks/tuning_events.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R40 = 3;
constexpr int R80 = 4;
constexpr int R160 = 5;

const char* const kStepsA[] = {"Z00_STEP", "A00_STEP", "A00ASTEP", "A01_STEP", "A02ASTEP",
                               "A02_STEP", "A03_STEP", "A04_STEP", "A05_STEP", "A06_STEP",
                               "A07_STEP", "A08_STEP", "A09_STEP", "A10_STEP", "A11_STEP",
                               "A12_STEP", "Z01_STEP"};

using Holds = std::vector<std::pair<const char*, double>>;

const Holds kDefaults = {
    // The start-mode flags of the configuration checks as the cases were written against.
    {"SPDC.NO_IDLE.AND", 0}, {"IFACE_IN_START.AUTO_SEQ_NOT.NOT", 0}, {"IDLE_RATE.NOT_USED.NOT", 0},
    {"IFACE_IN_SPEED.IDLE_1.A_NAME", 1000},  {"IFACE_IN_SPEED.IDLE_2.A_NAME", 2000},
    {"IFACE_IN_SPEED.IDLE_3.A_NAME", 3000},  {"IFACE_IN_SPEED.MIN_GOV.A_NAME", 4000},
    {"IFACE_IN_SPEED.MAX_GOV.A_NAME", 6000}, {"IFACE_OUT_SPEED.SPD_REF.A_NAME", 6500},
    {"MPU_OVRD.MIN_LVL_1.ADD", 300},         {"SPDC.LAG_SPEED.LAG_2", 0},
    {"SPDC.RATED_SELD.A_SW", 5000},   // a rated speed: the reference is not at rated
};

std::string active_a(const LogicHarness& h) {
    std::string found;
    for (const char* s : kStepsA)
        if (h.boolean(std::string("SPDC.") + s + ".SFC_STEP") == 1) found += s;
    return found;
}

struct Fixture {
    LogicHarness h;
    explicit Fixture(const Holds& extra = {}) {
        h.hold("SHUTDOWNS.TRIPSD_LAT.LATCH_AE", 0);   // the control runs untripped
        for (const auto& [n, v] : kDefaults) h.hold(n, v);
        for (const auto& [n, v] : extra) h.hold(n, v);
        h.run_passes(R160, 4);
    }
    void place(const char* step) {
        for (const char* s : kStepsA) h.set_bool(std::string("SPDC.") + s + ".SFC_STEP", false);
        h.set_bool(std::string("SPDC.") + step + ".SFC_STEP", true);
    }
};

// A start through idle 1: the hold timer starts in the pass the reference reaches idle 1, counts
// 1 s down in 0.08 s steps and releases the chart in its 14th pass (tested before it adds).
TEST(SpeedRef, StartHoldsAtIdleOneUntilTheHoldTimeHasRun) {
    Fixture f({{"IFACE_OUT_START.LO_DLY_SEC.A_NAME", 1.0}, {"START_TEMP.IDLE1_READY_USED.B_SW", 1},
               {"IFACE_OUT_SPEED.SPD_REF.A_NAME", 500}});
    f.place("A01_STEP");
    f.h.run_passes(R80, 2);
    ASSERT_EQ(active_a(f.h), "A01_STEP");
    EXPECT_EQ(f.h.boolean("SPDC.A02_LTCH.LATCH_R"), 0);

    f.h.hold("IFACE_OUT_SPEED.SPD_REF.A_NAME", 1000);   // the ramp has reached idle 1
    f.h.hold("SPDC.SR__GE_L1.A_COMPARE", 1);            // and so has MIN_SP_PV
    int guard = 0;
    while (f.h.boolean("SPDC.A02_LTCH.LATCH_R") == 0 && ++guard < 5) f.h.run_passes(R80, 1);
    ASSERT_EQ(f.h.boolean("SPDC.A02_LTCH.LATCH_R"), 1);
    EXPECT_EQ(active_a(f.h), "A02_STEP");   // A01 left in the same pass
    for (int pass = 1; pass < 14; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(f.h.boolean("SPDC.A02_TMR.B_ACTION"), 0);
        const float left = 1.0f - 0.08f * static_cast<float>(pass);   // elapsed time limited to 1 s
        EXPECT_NEAR(f.h.real("IFACE_OUT_SPEED.A02_TMR.A_NAME"), left > 0 ? left : 0.0f, 1e-5);
        EXPECT_EQ(active_a(f.h), "A02_STEP");
        f.h.run_passes(R80, 1);
    }
    EXPECT_EQ(f.h.boolean("SPDC.A02_TMR.B_ACTION"), 1);
    EXPECT_FLOAT_EQ(f.h.real("IFACE_OUT_SPEED.A02_TMR.A_NAME"), 0.0f);
    EXPECT_EQ(f.h.integer("SPDC.A02_TMR.ACT_OUT"), 6);
    EXPECT_EQ(active_a(f.h), "A07_STEP");
}

// A trip at idle 2 keeps the completed hold while the lagged speed stays above idle 2; with
// the speed below idle 2 the shutdown resets it. A hold time of 0 completes in the first pass.
TEST(SpeedRef, IdleTwoHoldSurvivesATripAboveIdleTwo) {
    struct Case {
        float lag_speed;
        int tmr_after_trip;
        const char* next_start_from_a04;
    };
    const Case cases[] = {{2500, 1, "A07_STEP"}, {1500, 0, "A04_STEP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lag_speed);
        Fixture f({{"IFACE_OUT_START.HI_DLY_SEC.A_NAME", 0.0},
                   {"START_TEMP.IDLE2_READY_USED.B_SW", 1}, {"SPDC.LAG_SPEED.LAG_2", c.lag_speed}});
        f.place("A00_STEP");
        f.h.hold("TURB_TIME.SD_OR_RST.OR", 0);   // no shutdown: the reset step alone
        f.h.hold("SPDC.SR__GE_L2.A_COMPARE", 1);
        int guard = 0;
        while (f.h.boolean("SPDC.A04_LTCH.LATCH_R") == 0 && ++guard < 5) f.h.run_passes(R80, 1);
        EXPECT_EQ(f.h.boolean("SPDC.A04_TMR.B_ACTION"), 1);   // hold time 0: the first pass

        f.h.hold("SPDC.SR__GE_L2.A_COMPARE", 0);
        f.h.hold("TURB_TIME.SD_OR_RST.OR", 1);
        f.h.run_passes(R160, 2);
        EXPECT_EQ(f.h.boolean("SPDC.A04_LTCH.LATCH_R"), 0);
        EXPECT_EQ(f.h.boolean("SPDC.A04_TMR.B_ACTION"), c.tmr_after_trip);

        f.h.hold("TURB_TIME.SD_OR_RST.OR", 0);
        f.place("A04_STEP");
        f.h.run_passes(R80, 1);
        EXPECT_EQ(active_a(f.h), c.next_start_from_a04);
    }
}

TEST(SpeedRef, RateTunablesSampledAtPowerUpAndClamped) {
    struct Case {
        float sl_offline;
        bool io_lock;
        float fspd_oflin;
        float ospd_rte;
        float hi_lim;
        float lo_lim;
    };
    const Case cases[] = {
        {200, false, 500, 200, 500, 200},   // 3 x 200 clamped to 500
        {600, false, 600, 600, 600, 600},   // above 500: ends at the slow rate
        {100, true, 300, 100, 500, 0},      // I/O locked: the low limits are 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sl_offline);
        Fixture f({{"SPDC.SL_OFFLINE.A_NAME", c.sl_offline}, {"MASTER.IO_LOCK.B_NAME", c.io_lock}});
        f.h.hold("SPDC.H_SPD_SET.B_SW", 1);   // the power-up reset pulse
        f.h.run_passes(R160, 2);
        EXPECT_FLOAT_EQ(f.h.real("SPDC.FSPD_OFLIN.SAMP_TUNE"), c.fspd_oflin);
        EXPECT_FLOAT_EQ(f.h.real("SPDC.OSPD_RTE.SAMP_TUNE"), c.ospd_rte);
        EXPECT_FLOAT_EQ(f.h.real("SPDC.FSPD_OFLIN.HI_LIM_OUT"), c.hi_lim);
        EXPECT_FLOAT_EQ(f.h.real("SPDC.FSPD_OFLIN.LO_LIM_OUT"), c.lo_lim);
        EXPECT_FLOAT_EQ(f.h.real("SPDC.OSPD_RTE.LO_LIM_OUT"), c.lo_lim);
        // A second pulse edge is needed to sample again: a held trigger loads once.
        f.h.set_real("SPDC.FSPD_OFLIN.TUNE", 450);
        f.h.run_passes(R160, 2);
        EXPECT_FLOAT_EQ(f.h.real("SPDC.FSPD_OFLIN.SAMP_TUNE"),
                        c.lo_lim > 450 ? c.lo_lim : 450.0f);
    }
}

TEST(SpeedRef, MinimumLoadDivideAndUnderspeedOnlyInA08) {
    Fixture f({{"DROOP.F_MIN_LOAD.SAMP_TUNE", 0}, {"RMT_SETPT.RPM_RANGE.MULTIPLY", 0},
               {"MPU.TURB_SPD.A_NAME", 0}});
    EXPECT_FLOAT_EQ(f.h.real("SPDC.MIN_LOAD_DEC.DIVIDE"), 1.0e34f);
    EXPECT_EQ(f.h.boolean("SPDC.SPD_UDRSPD.A_COMPARE"), 1);   // underspeed level 0 >= speed 0
    EXPECT_EQ(f.h.boolean("SPDC.UNDER_SPD.B_SW"), 0);
    f.place("A08_STEP");
    f.h.run_passes(R160, 2);
    EXPECT_EQ(f.h.boolean("SPDC.UNDER_SPD.B_SW"), 1);
}

// Synchronising window: D = rated - speed against the window, strictly greater.
TEST(SpeedRefLimits, SynchronisingWindow) {
    struct Case {
        bool gen_set;
        float speed;
        bool isoch;
        int raise, lower, excd, sync_rate, synch_rate;
    };
    const Case cases[] = {
        {false, 3000, false, 0, 0, 0, 0, 0},   // no generator: flags 0, follows ISOCH_CTRL
        {false, 3000, true, 0, 0, 0, 0, 1},
        {true, 3590, false, 0, 0, 0, 1, 1},    // D equal to the window: in the window
        {true, 3589, false, 1, 0, 0, 0, 0},
        {true, 3750, false, 0, 1, 1, 0, 0},    // 150 rpm above rated, 10 rpm window
        {true, 3650, false, 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + (c.gen_set ? " genset" : "") + (c.isoch ? " isoch" : ""));
        Fixture f({{"IFACE_IN_SPEED.GEN_SET.B_NAME", c.gen_set}, {"DROOP.RATED.A_NAME", 3600},
                   {"IFACE_IN_SPEED.SPEED.A_NAME", c.speed}, {"IFACE_IN_SPEED.SYNC_WINDOW.A_NAME", 10},
                   {"IFACE_IN_SPEED.ISOCH_CTRL.B_NAME", c.isoch}, {"BRKR_LOGIC.GEN_OPEN.NOT", 1}});
        EXPECT_EQ(f.h.boolean("SPD_SETPT.SYNC_DB.RAISE_VAL"), c.raise);
        EXPECT_EQ(f.h.boolean("SPD_SETPT.SYNC_DB.LOWER_VAL"), c.lower);
        EXPECT_EQ(f.h.boolean("SPD_SETPT.SYNC_DB.EXCD_DB_2"), c.excd);
        EXPECT_EQ(f.h.boolean("SPD_SETPT.SYNC_RATE.AND"), c.sync_rate);
        EXPECT_EQ(f.h.boolean("SPD_SETPT.SYNCH_RATE.OR"), c.synch_rate);
        EXPECT_EQ(f.h.boolean("SPDC.NO_SYNC.NOT"), 1 - c.synch_rate);
    }
}

// The snap pulse at the start of A11: 0.3 s (four R80 passes), none while N_HIGH_OR is 1.
TEST(SpeedRefLimits, SnapToSpeedAtTheStartOfARampBackToIdle) {
    for (int far_from_speed : {1, 0}) {
        SCOPED_TRACE(far_from_speed);
        Fixture f({{"SPD_REF.CP_DEV.A_COMPARE", far_from_speed}});
        ASSERT_EQ(f.h.boolean("SPDC.N_HIGH_OR.OR"), 1 - far_from_speed);
        f.place("A02_STEP");
        f.h.run_passes(R80, 1);
        f.place("A11_STEP");
        int pulses = 0;
        for (int pass = 0; pass < 8; ++pass) {
            f.h.run_passes(R80, 1);
            pulses += f.h.boolean("SPDC.PLS_SPD.ONE_SHOT");
            EXPECT_EQ(f.h.boolean("SPDC.OR_TRCK_SP.OR"), f.h.boolean("SPDC.PLS_SPD.ONE_SHOT"));
        }
        EXPECT_EQ(pulses, far_from_speed ? 4 : 0);
        EXPECT_EQ(active_a(f.h), "A11_STEP");
    }
}

// Lower limit: idle 1 below the operating range, minimum governor (or the minimum-load speed)
// in A08, A10 and the overspeed test.
TEST(SpeedRefLimits, LowerLimitFollowsTheStep) {
    struct Case {
        const char* step;
        bool min_load;
        float lower_sp;
    };
    const Case cases[] = {{"A02_STEP", false, 1000}, {"A10_STEP", false, 4000},
                         {"A08_STEP", false, 4000}, {"A08_STEP", true, 4200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + (c.min_load ? " min load" : ""));
        Fixture f({{"CNFG_SETPT.MIN_GOV.A_NAME", 4000}, {"SPD_SETPT.RATED_MIN_LOAD.ADD", 4200},
                   {"IFACE_IN_SPEED.GEN_SET.B_NAME", c.min_load},
                   {"CNTRL_STOP.REV_PWR_PROT.B_NAME", c.min_load},
                   {"IFACE_IN_SPEED.DROOP_CTRL.B_NAME", c.min_load}});
        f.place(c.step);
        f.h.run_passes(R80, 1);
        EXPECT_FLOAT_EQ(f.h.real("SPDC.LOWER_SP.A_SW"), c.lower_sp);
        EXPECT_EQ(f.h.boolean("SPDC.LOW_SP_MIN_LOAD.AND"), c.min_load ? 1 : 0);
    }
}

// Band 1 is 1000 .. 1200 rpm and configured; band 2 (2000 .. 2200) is not.
TEST(CriticalBands, EdgesIncludedAndUnconfiguredBandsNeverFlag) {
    struct Case {
        float setpoint;
        int band1, band2;
    };
    const Case cases[] = {{999.9f, 0, 0}, {1000, 1, 0}, {1100, 1, 0}, {1200, 1, 0},
                          {1200.1f, 0, 0}, {2100, 0, 0}};
    Fixture f({{"IFACE_IN_START.SET_LOW1.A_NAME", 1000}, {"IFACE_IN_START.SET_HIGH1.A_NAME", 1200},
               {"CNFG_CHECK.CRIT_BAND1.B_NAME", 1}, {"IFACE_IN_START.SET_LOW2.A_NAME", 2000},
               {"IFACE_IN_START.SET_HIGH2.A_NAME", 2200}, {"CNFG_CHECK.CRIT_BAND2.AND", 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setpoint);
        // The speed setpoint of the R40 pass; the bands are checked on it one pass later.
        f.h.hold("SPDC.SPD_REF.A_SW", c.setpoint);
        f.h.run_passes(R40, 2);
        EXPECT_FLOAT_EQ(f.h.real("IFACE_OUT_SPEED.Z_SETPOINT.A_NAME"), c.setpoint);
        EXPECT_EQ(f.h.boolean("CRIT_SPD.CRIT_BAND1.AND"), c.band1);
        EXPECT_EQ(f.h.boolean("CRIT_SPD.CRIT_BAND2.AND"), c.band2);
        EXPECT_EQ(f.h.boolean("CRIT_SPD.CRIT_BAND.OR"), c.band1 | c.band2);
    }
}

// Inside a band: in A02A the reference keeps its direction of travel; elsewhere only the
// operator's raise and lower act.
TEST(CriticalBands, ForcedMovementOnlyWhenHalted) {
    struct Case {
        const char* step;
        bool was_up, lower, raise;
        int frc_low, frc_raise;
    };
    const Case cases[] = {
        {"A02ASTEP", false, false, false, 1, 0}, {"A02ASTEP", true, false, false, 0, 1},
        {"A08_STEP", false, false, false, 0, 0}, {"A08_STEP", true, false, true, 0, 1},
        {"A08_STEP", false, true, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + (c.was_up ? " up" : " down"));
        Fixture f({{"IFACE_IN_START.SET_LOW1.A_NAME", 1000}, {"IFACE_IN_START.SET_HIGH1.A_NAME", 1200},
                   {"CNFG_CHECK.CRIT_BAND1.B_NAME", 1}, {"SPDC.SPD_REF.A_SW", 1100},
                   {"SPDC.SPEED_REF.MOVING_UP", c.was_up}, {"SPD_R_L.LWR.AND", c.lower},
                   {"SPD_R_L.SPD_RSE.AND", c.raise}});
        f.place(c.step);
        f.h.run_passes(R80, 2);
        EXPECT_EQ(active_a(f.h), c.step);
        EXPECT_EQ(f.h.boolean("SPDC.ORFRC_LOW.OR"), c.frc_low);
        EXPECT_EQ(f.h.boolean("SPDC.ORFRC_RAIS.OR"), c.frc_raise);
    }
}

// The start ramp through band 1 (500 .. 700 rpm), nothing of the loop held: the band is judged
// on the produced setpoint of the previous pass, and inside it the reference moves at the
// critical-speed rate (150 rpm/s, 6 rpm per R40 pass) instead of the start rate (10 rpm/s), from
// the first pass it lies inside to the last. At the start rate the 200 rpm would take 500 passes.
TEST(CriticalBands, StartRampCrossesTheBandAtTheCriticalRate) {
    Fixture f({{"IFACE_IN_START.SET_LOW1.A_NAME", 500}, {"IFACE_IN_START.SET_HIGH1.A_NAME", 700},
               {"CNFG_CHECK.CRIT_BAND1.B_NAME", 1}, {"CNFG_SETPT.CRIT_SPD_RATE.A_NAME", 150},
               {"FORWARD_EN.OFF_PLS.AND", 0}});
    f.h.unhold("IFACE_OUT_SPEED.SPD_REF.A_NAME");
    f.place("A01_STEP");
    f.h.run_passes(R40, 2);
    app::SPDC::SPEED_REF::st::S.set(490.0f);   // the ramp on its way up to idle 1
    f.h.run_passes(R40, 1);
    const float start_step = f.h.real("SPDC.RT_TO_MIN.A_NAME") * 0.04f;
    ASSERT_GT(start_step, 0.0f);
    ASSERT_LT(start_step, 1.0f);
    float prev = f.h.real("SPDC.SPD_REF.A_SW");
    int passes_in_band = 0, critical_steps = 0, start_steps = 0;
    for (int pass = 0; pass < 120 && prev <= 720.0f; ++pass) {
        f.h.run_passes(R40, 1);
        const float now = f.h.real("SPDC.SPD_REF.A_SW");
        // The setpoint fed back to the speed control is the produced one of the same pass.
        EXPECT_EQ(f.h.real("SPD_CTRL.SETPT_FB.A_NAME"), now) << pass;
        const bool inside = prev >= 500.0f && prev <= 700.0f;
        EXPECT_EQ(f.h.real("IFACE_OUT_SPEED.Z_SETPOINT.A_NAME"), prev) << pass;
        EXPECT_EQ(f.h.boolean("CRIT_SPD.CRIT_BAND1.AND"), inside ? 1 : 0) << pass;
        const float step = now - prev;
        if (std::fabs(step - 6.0f) < 1e-3f) ++critical_steps;
        else if (std::fabs(step - start_step) < 1e-3f) ++start_steps;
        else ADD_FAILURE() << "step " << step << " at pass " << pass;
        if (inside) ++passes_in_band;
        prev = now;
    }
    EXPECT_GT(prev, 720.0f);
    EXPECT_EQ(critical_steps, 34);   // 200 rpm: 33 whole steps and the one that leaves
    EXPECT_EQ(passes_in_band, critical_steps);
    EXPECT_GE(start_steps, 25);   // up to the band and again after it
    EXPECT_EQ(active_a(f.h), "A01_STEP");
}

const Holds kLoadShare = {{"CNFG_CHECK.SYNC_LDSHR.OR", 1}, {"CNFG_CHECK.USE_SYNC.B_NAME", 1},
                          {"LOAD_SHARE.LS_CTRL.AND", 1}, {"LOAD_SHARE.LOW_LIMIT.SUBTRACT", -10},
                          {"LOAD_SHARE.HIGH_LIMIT.SUBTRACT", 10}};

// A one-pass fault of the selected synchroniser input: the bias of the last R160 pass stands in
// for four R40 passes.
TEST(LoadShareSetback, OnePassFaultHoldsTheBiasFourPasses) {
    Holds holds = kLoadShare;
    holds.push_back({"LOAD_SHARE.SCALING.MULTIPLY", 5});
    holds.push_back({"LOAD_SHARE.ZLSH.ZMINUS1", 3});
    Fixture f(holds);
    ASSERT_FLOAT_EQ(f.h.real("LOAD_SHARE.SW_HOLD.A_SW"), 5);
    f.h.hold("AI_MUX.SYNC_PV_FLT.B_NAME", 1);
    std::vector<float> seen;
    for (int pass = 0; pass < 6; ++pass) {
        f.h.run_passes(R40, 1);
        if (pass == 0) f.h.hold("AI_MUX.SYNC_PV_FLT.B_NAME", 0);
        seen.push_back(f.h.real("LOAD_SHARE.SW_HOLD.A_SW"));
    }
    EXPECT_EQ(seen, (std::vector<float>{3, 3, 3, 3, 5, 5}));
}

TEST(LoadShareSetback, DeadbandAndLag) {
    struct Case {
        float width;
        std::vector<float> bias, expected;
    };
    const Case cases[] = {
        {0, {0, 1.5f, 0}, {0, 1.5f, 0}},   // no deadband: the lag output
        {2, {0, 1.5f, 0}, {0, 0, 0}},      // inside +/- 2: stays put
        {1, {0, 1.5f, 0}, {0, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Holds holds = kLoadShare;
        holds.push_back({"IFACE_IN_LOAD.LS_BIAS_DB.A_NAME", c.width});
        holds.push_back({"LOAD_SHARE.SCALING.MULTIPLY", 0});   // no sharing bias while the fixture starts
        Fixture f(holds);
        for (std::size_t i = 0; i < c.bias.size(); ++i) {
            f.h.hold("LOAD_SHARE.SCALING.MULTIPLY", c.bias[i]);
            f.h.run_passes(R40, 400);   // the lag (minimum time constant) has settled
            EXPECT_NEAR(f.h.real("LOAD_SHARE.LD_SHR_DB.A_DEADBAND"), c.expected[i], 1e-3) << i;
        }
    }

    // Load sharing not in control: the lag's input is 0 and it decays at its time constant.
    Fixture f(kLoadShare);
    f.h.set_real("LOAD_SHARE.LAG.LAG_TAU", 1.0f);
    special_case_tune(f.h.address("LOAD_SHARE.LAG.LAG_TAU"), 0);
    f.h.hold("LOAD_SHARE.SCALING.MULTIPLY", 8);
    f.h.run_passes(R40, 400);
    ASSERT_NEAR(f.h.real("LOAD_SHARE.LAG.LAG"), 8.0f, 1e-3);
    f.h.hold("LOAD_SHARE.LS_CTRL.AND", 0);
    int guard = 0;
    while (f.h.real("LOAD_SHARE.LSHR_SW.A_SW") != 0.0f && ++guard < 10) f.h.run_passes(R40, 1);
    f.h.run_passes(R40, 1);   // the lag's previous input is 0 too
    const float start = f.h.real("LOAD_SHARE.LAG.LAG");
    f.h.run_passes(R40, 25);   // one time constant
    EXPECT_NEAR(f.h.real("LOAD_SHARE.LAG.LAG") / start, 0.3679f, 0.005f);
}

// The step rate of the reference ramp and its flags (R40, reading the R80 step flags).
TEST(SpeedRefRate, StepRateAndRampFlags) {
    struct Case {
        const char* step;
        bool crit_band;
        int int_sel;
        float rate;
        int activ, instant;
    };
    const Case cases[] = {
        {"A00_STEP", false, 0, 0, 0, 1},   {"A01_STEP", false, 1, 25, 1, 0},
        {"A02_STEP", false, 2, 0, 1, 0},   {"A07_STEP", false, 7, 40, 1, 0},
        {"A10_STEP", false, 11, 60, 1, 0}, {"A08_STEP", false, 0, 0, 0, 0},
        {"A08_STEP", true, 0, 150, 1, 0},  // in a band: at least the critical-speed rate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + (c.crit_band ? " band" : ""));
        Fixture f({{"SPDC.RT_TO_MIN.A_NAME", 25}, {"RATE_TIME.RTE_IR_A_SW.A_SW", 40},
                   {"CNFG_CHECK.IDLE_RTD.B_NAME", 1}, {"SPDC.SL_ONLINE.A_NAME", 60},
                   {"CNFG_SETPT.CRIT_SPD_RATE.A_NAME", 150},
                   {"IFACE_IN_START.SET_LOW1.A_NAME", 1000}, {"IFACE_IN_START.SET_HIGH1.A_NAME", 1200},
                   {"CNFG_CHECK.CRIT_BAND1.B_NAME", c.crit_band}, {"SPDC.SPD_REF.A_SW", 1100},
                   {"FORWARD_EN.OFF_PLS.AND", 0}});   // no feed-forward stop pulse from the start-up
        f.place(c.step);
        f.h.run_passes(R80, 2);
        ASSERT_EQ(active_a(f.h), c.step);
        EXPECT_EQ(f.h.integer("SPDC.RP_PV.INT_SEL"), c.int_sel);
        EXPECT_FLOAT_EQ(f.h.real("SPDC.SW_RATE.A_SW"), c.rate);
        EXPECT_EQ(f.h.boolean("SPDC.ACTIV_RATE.NAND"), c.activ);
        EXPECT_EQ(f.h.boolean("SPDC.INSTANT.OR"), c.instant);
    }
}

}  // namespace
