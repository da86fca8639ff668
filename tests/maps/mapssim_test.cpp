// The plant simulator (10 ms), the switch into simulation and its alarm, the demonstration's
// commands (80 ms) and step timers and the training setpoint (160 ms), run through the real
// program's sheets with the real scheduler; inputs are held by name at their producers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/appif/appdata_tables.h"
#include "runtime/blocks/tuning_events.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R80 = 4, R160 = 5;

// An operator command written from outside: the value, then the tuning event that opens (1)
// or closes (0) its hold window.
void write_command(LogicHarness& h, const std::string& name, bool value = true) {
    h.set_bool(name, value);
    special_case_tune(h.address(name), 0);
}

// ---- stored settings ----

TEST(Settings, DefaultsAndLimitsOfTheSimulationTunables) {
    struct Case {
        const char* name;
        double dflt, lo, hi;
    };
    const Case reals[] = {
        {"EXTRACT_SIM.SPD_LAG.LAG_TAU", 0.2, 0.1, 10},
        {"EXTRACT_SIM.SPD_LAG_LAG_2.LAG_TAU", 0.5, 0.1, 10},
        {"EXTRACT_SIM.OFFLINE_SPEED_LAG.LAG_TAU", 0.2, 0.1, 10},
        {"EXTRACT_SIM.OFFLINE_SPEED_LAG_2.LAG_TAU", 0.5, 0.1, 10},
        {"EXTRACT_SIM.EXH_LAG.LAG_TAU", 0.5, 0.1, 100},
        {"EXTRACT_SIM.EXH_LAG_LAG_2.LAG_TAU", 0.5, 0.1, 100},
        {"EXTRACT_SIM.EXT_LAG.LAG_TAU", 0.5, 0.1, 100},
        {"EXTRACT_SIM.EXT_LAG_LAG_2.LAG_TAU", 0.5, 0.1, 100},
        {"EXTRACT_SIM.INL_LAG.LAG_TAU", 0.5, 0.1, 100},
        {"EXTRACT_SIM.INL_LAG_LAG_2.LAG_TAU", 0.5, 0.1, 100},
        {"EXTRACT_SIM.LOW_SPD.IN_1", 1.0, 0, 1000},
        {"EXTRACT_SIM.GEN_LOAD_A_SW.NC", 0.1, 0, 1000},
        {"EXTRACT_SIM.INL_SCALE.IN_4", 0.25, -1.0e38, 1.0e38},
        {"UNIT_DEMO1.AT_MAXGOV.DLY_TIME", 10, 1, 60},
        {"UNIT_DEMO1.DELAY.DLY_TIME", 15, 2, 120},
        {"UNIT_DEMO1.DELAY3.DLY_TIME", 10, 2, 120},
        {"UNIT_DEMO1.DELAY4.DLY_TIME", 10, 2, 120},
        {"UNIT_DEMO1.DELAY5.DLY_TIME", 5, 2, 100},
        {"TUTORIAL.GOTO_VAL_SAMP.DLY_TIME", 0.32, 0, 5},
        {"TUTORIAL.LIMITED.DLY_TIME", 3.0, 0.1, 10},
        {"TUTORIAL.NO_MOM_LWR_RST.DLY_TIME", 0.1, 0, 5},
        {"TUTORIAL.NO_MOM_RST.DLY_TIME", 0.1, 0, 5},
        {"TUTORIAL.SP_TUTORIAL_RAMP.R_SP_1", 5.0, 0, 100},
    };
    const Case ints[] = {
        {"TUTORIAL.GOTO_TUT_SP.ACT_Q", 2, 1, 8}, {"TUTORIAL.LWR.ACT_Q", 2, 1, 8}, {"TUTORIAL.RSE.ACT_Q", 2, 1, 8},
        {"TUTORIAL.I_DROPDOWN.IN", 1, 1, 5},      {"TUTORIAL.I_TUNABLE.IN", 100, -20000, 20000},
    };
    LogicHarness h;
    for (const Case& c : reals) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(h.real(c.name), static_cast<float>(c.dflt));
        const tune_entry_real* e = nullptr;
        for (int32_t k = 0; k < _numEEATUNE; ++k)
            if (_an_tune[k].live == h.address(c.name)) e = &_an_tune[k];
        ASSERT_NE(e, nullptr) << "not a tunable";
        EXPECT_EQ(e->min, static_cast<float>(c.lo));
        EXPECT_EQ(e->max, static_cast<float>(c.hi));
    }
    for (const Case& c : ints) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(h.integer(c.name), static_cast<int32_t>(c.dflt));
        const tune_entry_int* e = nullptr;
        for (int32_t k = 0; k < _numEEITUNES; ++k)
            if (_int_tune[k].live == h.address(c.name)) e = &_int_tune[k];
        ASSERT_NE(e, nullptr) << "not a tunable";
        EXPECT_EQ(e->min, static_cast<int32_t>(c.lo));
        EXPECT_EQ(e->max, static_cast<int32_t>(c.hi));
    }
    // Stored switches and commands start off; the tutorial ramp's rate switch starts on.
    for (const char* n : {"SPEED_SIM.INTERNAL_SIM.IN_1", "SPEED_SIM.INTERNAL_SIM.IN_4", "SPEED_SIM.ENA_SIM.RST_2",
                          "UNIT_DEMO1.ENA_DEMO.IN_2", "UNIT_DEMO1.ENA_DEMO.RST_2", "UNIT_DEMO1.ESTOP.IN",
                          "ALARMS.ALM_001.OVRD"})
        EXPECT_EQ(h.boolean(n), 0) << n;
    EXPECT_EQ(h.boolean("TUTORIAL.SP_TUTORIAL_RAMP.R_SEL_1"), 1);
}

// ---- the plant model ----

const char* const kHp = "SPEED_SIM.VLV_PERCENT.ZMINUS1";
const char* const kLp = "RATIO_CALC.LP_CALC_A_MIN.A_MIN";
const char* const kSpeed = "EXTRACT_SIM.SPEED_SIM.A_NAME";
const char* const kLoad = "EXTRACT_SIM.KW_LOAD_SIM.A_NAME";

constexpr float kRated = 3600.0f, kOstLimit = 3960.0f, kMaxLoad = 5000.0f;

// Map coefficients that make S the HP demand and P the LP demand; the breakers open.
struct Plant {
    LogicHarness h;
    Plant() {
        const float k[6] = {1, 0, 0, 0, 1, 0};
        for (int i = 0; i < 6; ++i) h.hold("IFACE_OUT_RATIO.K" + std::to_string(i + 1) + "_SEL.A_NAME", k[i]);
        h.hold("CNFG_SETPT.RATED.A_NAME", kRated);
        h.hold("CNFG_SETPT.OST_LIMIT.A_NAME", kOstLimit);
        h.hold("IFACE_IN_SPEED.MAX_LOAD.A_NAME", kMaxLoad);
        h.hold("EXTRACT_SIM.ZERO_S_VAL.A_NAME", 10.0);
        h.hold("EXTRACT_SIM.MAX_SPD.A_SW", 4000.0);
        h.hold("CNFG_OPERATE.USE_GEN.B_NAME", 1);
        breakers(0);
        h.hold(kHp, 0.0);
        h.hold(kLp, 0.0);
    }
    void breakers(int closed) {
        h.hold("BI_MUX.GEN_BRKR_CONT.B_NAME", closed);
        h.hold("BI_MUX.UTL_BRKR_CONT.B_NAME", closed);
    }
    // Long enough for both lags of every path to settle.
    void settle() { h.run_passes(R10, 1000); }
};

TEST(PlantModel, OffLineSpeedFollowsTheHpDemandThroughRatedToTheOverspeedTestLimit) {
    struct Case {
        float zero_s, hp, speed;
        int limit_alm, first_x;
    };
    const Case cases[] = {
        {10.0f, 10.0f, kRated, 0, 0},                  // zero-stroke position: rated
        {10.0f, 100.0f, kOstLimit, 0, 0},              // full valve: overspeed-test limit
        {10.0f, 5.0f, kRated / 2, 0, 0},               // first segment
        {10.0f, 55.0f, (kRated + kOstLimit) / 2, 0, 0},
        {100.0f, 99.999f, kRated, 1, 2},               // second breakpoint moved to 99.999
        {100.0f, 100.0f, kOstLimit, 1, 2},
        {0.0f, 0.0f, kRated, 1, 1},                    // first breakpoint moved below 0
    };
    Plant p;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zero stroke " << c.zero_s << " HP " << c.hp);
        p.h.hold("EXTRACT_SIM.ZERO_S_VAL.A_NAME", c.zero_s);
        p.h.hold(kHp, c.hp);
        p.settle();
        EXPECT_NEAR(p.h.real(kSpeed), c.speed, 0.05f);
        EXPECT_TRUE(std::isfinite(p.h.real("EXTRACT_SIM.OFFLINE_SPEED.CURVES_2")));
        EXPECT_EQ(p.h.boolean("EXTRACT_SIM.OFFLINE_SPEED.LIMIT_ALM"), c.limit_alm);
        EXPECT_EQ(p.h.integer("EXTRACT_SIM.OFFLINE_SPEED.FIRST_X_A"), c.first_x);
    }
}

TEST(PlantModel, SpeedFromTheMapScalesSWhenTheGeneratorSpeedIsNotUsed) {
    Plant p;
    p.h.hold("CNFG_OPERATE.USE_GEN.B_NAME", 0);
    p.h.hold(kHp, 30.0);
    p.settle();
    EXPECT_NEAR(p.h.real(kSpeed), 0.30f * 4000.0f, 0.05f);
    p.breakers(1);   // the breakers matter only to the generator speed
    p.settle();
    EXPECT_NEAR(p.h.real(kSpeed), 0.30f * 4000.0f, 0.05f);
}

TEST(PlantModel, LowSpeedReadsZeroAtOrBelowTheThreshold) {
    struct Case {
        float speed, threshold, shown;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, {1.001f, 1.0f, 1.001f}, {5.0f, 4.999f, 5.0f}, {5.0f, 5.0f, 0.0f},
    };
    Plant p;
    p.breakers(1);   // generator speed on line: exactly the rated speed held here
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " threshold " << c.threshold);
        p.h.hold("CNFG_SETPT.RATED.A_NAME", c.speed);
        p.h.set_real("EXTRACT_SIM.LOW_SPD.IN_1", c.threshold);
        p.h.run_passes(R10, 40);   // through the 160 ms group's next copy
        EXPECT_EQ(p.h.real(kSpeed), c.shown);
    }
}

TEST(PlantModel, ClosingBothBreakersHoldsSAndTheLoadRisesLinearlyToMaximumAtFullS) {
    Plant p;
    p.h.hold(kHp, 40.0);
    p.settle();
    EXPECT_NEAR(p.h.real(kLoad), 0.1f, 1e-6f) << "a breaker open: the open-breaker load";

    // Only one breaker closed: still off line.
    p.h.hold("BI_MUX.GEN_BRKR_CONT.B_NAME", 1);
    p.h.run_passes(R10, 5);
    EXPECT_NEAR(p.h.real(kLoad), 0.1f, 1e-6f);
    EXPECT_EQ(p.h.boolean("EXTRACT_SIM.CTRL_52R_AND.AND"), 0);

    p.breakers(1);
    p.h.run_passes(R10, 3);
    EXPECT_NEAR(p.h.real("EXTRACT_SIM.SAMP_HOLD.OUT_1"), 40.0f, 0.01f);
    EXPECT_NEAR(p.h.real(kLoad), 0.0f, 1.0f) << "the load starts from 0";
    EXPECT_NEAR(p.h.real(kSpeed), kRated, 1e-3f) << "on line the generator runs at rated";

    struct Step {
        float hp, load;
    };
    const Step steps[] = {{70.0f, kMaxLoad / 2}, {100.0f, kMaxLoad}, {55.0f, kMaxLoad / 4}, {20.0f, -kMaxLoad / 3}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "HP " << s.hp);
        p.h.hold(kHp, s.hp);
        p.settle();
        EXPECT_NEAR(p.h.real("EXTRACT_SIM.SAMP_HOLD.OUT_1"), 40.0f, 0.01f) << "held while closed";
        EXPECT_NEAR(p.h.real(kLoad), s.load, 0.5f);
    }

    // Opening a breaker drops to the open-breaker load; the next closing samples S anew, here
    // above full scale.
    p.breakers(0);
    p.h.hold(kHp, 120.0);
    p.settle();
    EXPECT_NEAR(p.h.real(kLoad), 0.1f, 1e-6f);
    p.breakers(1);
    p.h.run_passes(R10, 3);
    EXPECT_NEAR(p.h.real("EXTRACT_SIM.SAMP_HOLD.OUT_1"), 120.0f, 0.01f);
    EXPECT_EQ(p.h.boolean("EXTRACT_SIM.GEN_LOAD.LIMIT_ALM"), 1) << "held S at full scale: first X 99.999";
    EXPECT_EQ(p.h.integer("EXTRACT_SIM.GEN_LOAD.FIRST_X_A"), 1);
    EXPECT_NEAR(p.h.real(kLoad), kMaxLoad, 1.0f);
    EXPECT_TRUE(std::isfinite(p.h.real(kLoad)));
}

TEST(PlantModel, PressuresFollowTheMapDemandsOverTheSetpointSpans) {
    Plant p;
    p.h.hold("EXTRACT_SIM.EXH_RANGE.SUBTRACT", 20.0);
    p.h.hold("EXTRACT_SIM.EXT_RANGE.SUBTRACT", 10.0);
    p.h.hold("EXTRACT_SIM.INL_RANGE.SUBTRACT", 40.0);
    p.h.hold("CNFG_EXHAUST.MIN_SP.A_NAME", 5.0);
    p.h.hold("CNFG_EXTRACT.MIN_SP.A_NAME", 2.0);
    p.h.hold("CNFG_INLET.MIN_SP.A_NAME", 30.0);
    p.h.hold(kHp, 30.0);
    p.h.hold(kLp, 60.0);
    p.settle();
    EXPECT_NEAR(p.h.real("EXTRACT_SIM.SIM_EXH.A_NAME"), 60.0f * 0.01f * 20.0f + 5.0f, 1e-3f);
    EXPECT_NEAR(p.h.real("EXTRACT_SIM.SIM_EXT.A_NAME"), 60.0f * 0.01f * 10.0f + 2.0f, 1e-3f);
    EXPECT_NEAR(p.h.real("EXTRACT_SIM.SIM_INL.A_NAME"), 0.25f * 0.01f * 70.0f * 40.0f + 30.0f, 1e-3f);

    // A map whose determinant is 0 (K1 K5 = K2 K4) gives S and P as 0, the rest as before.
    for (int i = 1; i <= 6; ++i) p.h.hold("IFACE_OUT_RATIO.K" + std::to_string(i) + "_SEL.A_NAME", 2.0);
    p.h.hold("CNFG_OPERATE.USE_GEN.B_NAME", 0);
    p.settle();
    EXPECT_EQ(p.h.real("_ub98._C_FUNC.A_OUT_1"), 0.0f);
    EXPECT_EQ(p.h.real("_ub98._C_FUNC.A_OUT_2"), 0.0f);
    EXPECT_EQ(p.h.boolean("_ub98._C_FUNC.B_OUT_1"), 1) << "the map's done flag";
    EXPECT_EQ(p.h.real(kSpeed), 0.0f);
    EXPECT_NEAR(p.h.real("EXTRACT_SIM.SIM_EXT.A_NAME"), 2.0f, 1e-3f);
    EXPECT_NEAR(p.h.real("EXTRACT_SIM.SIM_EXH.A_NAME"), 17.0f, 1e-3f);

    // A product beyond the range of a real is stored as 0: the pressure shows its minimum.
    p.h.set_real("EXTRACT_SIM.INL_SCALE.IN_4", 1.0e38f);
    p.h.hold("EXTRACT_SIM.INL_RANGE.SUBTRACT", 1.0e38);
    p.h.run_passes(R10, 40);
    EXPECT_EQ(p.h.real("EXTRACT_SIM.INL_SCALE.MULTIPLY"), 0.0f);
    EXPECT_NEAR(p.h.real("EXTRACT_SIM.SIM_INL.A_NAME"), 30.0f, 1e-3f);
}

// ---- the switch into simulation, its alarm, the demonstration ----

const char* const kSimOn = "SPEED_SIM.ENA__SIM.B_NAME";
const char* const kSimCmd = "SPEED_SIM.INTERNAL_SIM.IN_1";
const char* const kSimEndCmd = "SPEED_SIM.INTERNAL_SIM.IN_2";
const char* const kDemoCmd = "SPEED_SIM.INTERNAL_SIM.IN_3";
const char* const kDemoEndCmd = "SPEED_SIM.INTERNAL_SIM.IN_4";
const char* const kDemo = "UNIT_DEMO1.DEMO_MODE.B_NAME";
const char* const kSpeedSignals[] = {"SPDSIG1.SPDA_SIG.A_SW", "SPDSIG1.SPDB_SIG.A_SW", "SPDSIG1.SPDC_SIG.A_SW",
                                     "SPDSIG2.SPDA_SIG.A_SW", "SPDSIG2.SPDB_SIG.A_SW", "SPDSIG2.SPDC_SIG.A_SW"};

// The unit shut down and stopped, network-simulation mode on.
struct Sim {
    LogicHarness h;
    Sim() {
        h.hold("SHUTDOWNS.ANY_SD.B_NAME", 1);
        h.hold("MASTER.NETSIM_MODE.B_NAME", 1);
        h.hold("SPEED_SIM.NOTSIM.NOT", 0);
        for (const char* s : kSpeedSignals) h.hold(s, 0.0);
        h.run_passes(R80, 2);
    }
    void command(const char* name) {
        write_command(h, name);
        h.run_passes(R80, 2);
    }
    // Runs R80 passes until the command's window has closed.
    void command_done() { h.run_passes(R80, 15); }
};

TEST(Simulation, NothingIsOnAfterStartUp) {
    Sim s;
    s.h.run_passes(R160, 3);
    for (const char* n : {kSimOn, kDemo, "ALARMS.ALM_001.B_ALARM", "UNIT_DEMO1.B_CMDS.LIST_1",
                          "UNIT_DEMO1.B_CMDS.LIST_2", "UNIT_DEMO1.B_CMDS.LIST_3", "UNIT_DEMO1.B_CMDS.LIST_4",
                          "TUTORIAL.INVALID_SETPOINT.B_NAME", "TUTORIAL.LIMITED.DELAY"})
        EXPECT_EQ(s.h.boolean(n), 0) << n;
    EXPECT_EQ(s.h.text("TUTORIAL.S_TUNABLE.S_NAME"), "Harvelin");
    EXPECT_EQ(s.h.integer("TUTORIAL.I_TUNABLE.I_NAME"), 100);
    EXPECT_EQ(s.h.integer("TUTORIAL.I_DROPDOWN.I_NAME"), 1);
}

TEST(Simulation, EnteredOnlyWhileShutDownInNetworkSimulationModeOnCommand) {
    struct Case {
        int shut_down, netsim, entered;
    };
    const Case cases[] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shut down " << c.shut_down << " netsim " << c.netsim);
        Sim s;
        s.h.hold("SHUTDOWNS.ANY_SD.B_NAME", c.shut_down);
        s.h.hold("MASTER.NETSIM_MODE.B_NAME", c.netsim);
        s.h.hold("SPEED_SIM.NOTSIM.NOT", c.netsim ? 0 : 1);
        write_command(s.h, kSimCmd);
        // The command passes on for 1 s: 13 passes of 80 ms, then it is withdrawn.
        int passes_on = 0;
        for (int k = 0; k < 20; ++k) {
            s.h.run_passes(R80, 1);
            passes_on += s.h.boolean("SPEED_SIM.INTERNAL_SIM.OUT_1");
        }
        EXPECT_EQ(passes_on, 13);
        EXPECT_EQ(s.h.boolean(kSimCmd), 0) << "the command input cleared";
        EXPECT_EQ(s.h.boolean(kSimOn), c.entered);
        EXPECT_EQ(s.h.integer("SPEED_SIM.ENA_SIM.ACT_OUT"), 2);
        // The alarm is up while simulation is on.
        EXPECT_EQ(s.h.boolean("ALARMS.ALM_001.B_ALARM"), c.entered);
        EXPECT_EQ(s.h.boolean("ALARMS.ALM_001.LIGHT"), c.entered);
    }
}

TEST(Simulation, EachEndCauseEndsSimulation) {
    struct Case {
        const char* what;
        const char* name;   // a command, or a value held at 1 (or at a speed)
        double value;
    };
    const Case cases[] = {
        {"end command", kSimEndCmd, 1},
        {"stored reset", "SPEED_SIM.ENA_SIM.RST_2", 1},
        {"network simulation left", "SPEED_SIM.NOTSIM.NOT", 1},
        {"speed A of probe set 1", kSpeedSignals[0], 10.0},
        {"speed B of probe set 1", kSpeedSignals[1], 10.0},
        {"speed C of probe set 1", kSpeedSignals[2], 10.0},
        {"speed A of probe set 2", kSpeedSignals[3], 10.0},
        {"speed B of probe set 2", kSpeedSignals[4], 10.0},
        {"speed C of probe set 2", kSpeedSignals[5], 10.0},
        {"speed far above", kSpeedSignals[2], 40000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sim s;
        s.command(kSimCmd);
        ASSERT_EQ(s.h.boolean(kSimOn), 1);
        s.command_done();
        ASSERT_EQ(s.h.boolean(kSimOn), 1) << "held after the command was withdrawn";

        if (c.name == kSimEndCmd) {
            s.command(kSimEndCmd);
        } else if (c.name == std::string("SPEED_SIM.ENA_SIM.RST_2")) {
            s.h.set_bool(c.name, true);
            s.h.run_passes(R80, 1);
        } else if (c.value == 1) {
            s.h.hold(c.name, c.value);
            s.h.run_passes(R80, 4);   // through the 160 ms group's next copy
        } else {
            s.h.hold(c.name, c.value);
            // Ends in the very pass that sees the speed.
            for (int k = 0; k < 4; ++k) {
                s.h.run_passes(R80, 1);
                if (s.h.real("SPEED_SIM.SPD_INPUTS.HSS_BUS") >= 10.0f) break;
            }
        }
        EXPECT_EQ(s.h.boolean(kSimOn), 0);
        if (c.value == 10.0) {
            EXPECT_EQ(s.h.boolean("SPEED_SIM.SPD_GT_10.A_EQUAL"), 1);
        }
        if (c.value > 30000.0) {
            EXPECT_EQ(s.h.real("SPEED_SIM.SPD_INPUTS.HSS_BUS"), 30000.0f);
            EXPECT_EQ(s.h.boolean("SPEED_SIM.SPD_INPUTS.HI_LIM_I"), 1);
            EXPECT_EQ(s.h.boolean("SPEED_SIM.SPD_INPUTS.SEL_3"), 1);
        }

        // The alarm stays until a reset while its condition is gone.
        EXPECT_EQ(s.h.boolean("ALARMS.ALM_001.B_ALARM"), 1);
        s.h.hold("RESET.RESET.B_NAME", 1);
        s.h.run_passes(R80, 1);
        s.h.unhold("RESET.RESET.B_NAME");
        EXPECT_EQ(s.h.boolean("ALARMS.ALM_001.B_ALARM"), 0);
    }
}

TEST(Simulation, JustBelowTenOnEverySignalKeepsSimulation) {
    Sim s;
    s.command(kSimCmd);
    for (const char* n : kSpeedSignals) s.h.hold(n, 9.99);
    s.h.run_passes(R80, 20);
    EXPECT_EQ(s.h.boolean(kSimOn), 1);
    EXPECT_EQ(s.h.boolean("SPEED_SIM.SPD_INPUTS.SEL_1"), 1) << "the first of equal signals is marked";
    EXPECT_EQ(s.h.boolean("SPEED_SIM.SPD_INPUTS.SEL_2"), 0);

    // The alarm's override keeps it down; a reset while overridden clears it.
    s.h.set_bool("ALARMS.ALM_001.OVRD", true);
    s.h.hold("RESET.RESET.B_NAME", 1);
    s.h.run_passes(R80, 1);
    s.h.unhold("RESET.RESET.B_NAME");
    s.h.run_passes(R80, 2);
    EXPECT_EQ(s.h.boolean("ALARMS.ALM_001.B_ALARM"), 0);
    s.h.set_bool("ALARMS.ALM_001.OVRD", false);
    s.h.run_passes(R80, 1);
    EXPECT_EQ(s.h.boolean("ALARMS.ALM_001.B_ALARM"), 1);
}

TEST(Demonstration, OnlyInSimulationAndEndedByItsCommandOrByLeavingSimulation) {
    Sim s;
    s.command(kDemoCmd);
    EXPECT_EQ(s.h.boolean(kDemo), 0) << "ignored outside simulation";
    s.command_done();

    s.command(kSimCmd);
    s.command(kDemoCmd);
    EXPECT_EQ(s.h.boolean(kDemo), 1);
    s.command_done();
    EXPECT_EQ(s.h.boolean(kDemo), 1) << "held";
    s.command(kDemoEndCmd);
    EXPECT_EQ(s.h.boolean(kDemo), 0);
    s.command_done();

    // The stored request starts it too; leaving simulation ends it in the same pass.
    s.h.set_bool("UNIT_DEMO1.ENA_DEMO.IN_2", true);
    s.h.run_passes(R80, 1);
    EXPECT_EQ(s.h.boolean(kDemo), 1);
    s.h.hold(kSpeedSignals[0], 12.0);
    for (int k = 0; k < 4 && s.h.boolean(kSimOn); ++k) {
        s.h.run_passes(R80, 1);
        EXPECT_EQ(s.h.boolean(kDemo), s.h.boolean(kSimOn));
    }
    EXPECT_EQ(s.h.boolean(kDemo), 0);
    EXPECT_EQ(s.h.boolean("UNIT_DEMO1.NOT_IN_SIM.NOT"), 1);
}

// Counts the R80 passes in which `name` is 1 over `passes` passes.
int passes_high(LogicHarness& h, const char* name, int passes) {
    int n = 0;
    for (int k = 0; k < passes; ++k) {
        h.run_passes(R80, 1);
        n += h.boolean(name);
    }
    return n;
}

TEST(Demonstration, StartTripAndResetPulsesAfterTheirDwellTimes) {
    Sim s;
    s.h.hold("SPDC.A00_STEP.SFC_STEP", 1);   // ready to start
    s.h.hold("SPDC.SPEED_REF.P_LIM_9", 0);
    s.command(kSimCmd);
    s.command(kDemoCmd);
    ASSERT_EQ(s.h.boolean(kDemo), 1);

    // Start: step 1 of the page chart active for 15 s makes the demonstration ready; one 1-s
    // pulse, 13 passes of 80 ms.
    EXPECT_EQ(passes_high(s.h, "UNIT_DEMO1.B_CMDS.LIST_1", 170), 0) << "nothing before 15 s";
    EXPECT_EQ(passes_high(s.h, "UNIT_DEMO1.B_CMDS.LIST_1", 60), 13);
    EXPECT_EQ(s.h.boolean("UNIT_DEMO1.DELAY.DELAY"), 0) << "the chart has left step 1";

    // Trip: the speed reference at maximum governor for 10 s.
    s.h.hold("SPDC.SPEED_REF.P_LIM_9", 1);
    const int before = passes_high(s.h, "UNIT_DEMO1.B_CMDS.LIST_2", 120);
    EXPECT_EQ(before, 0) << "nothing before 10 s";
    EXPECT_EQ(passes_high(s.h, "UNIT_DEMO1.B_CMDS.LIST_2", 20), 13) << "one 1-s pulse";
    s.h.hold("SPDC.SPEED_REF.P_LIM_9", 0);

    // Reset: step 4 active for 10 s gives the reset pulse, step 3 the raise request.
    s.h.hold("UNIT_DEMO1.DEMO_STEP1.SFC_STEP", 0);
    s.h.hold("UNIT_DEMO1.DEMO_STEP3.SFC_STEP", 1);
    s.h.run_passes(R160, 60);
    EXPECT_EQ(s.h.boolean("UNIT_DEMO1.DELAY3.DELAY"), 0);
    s.h.run_passes(R160, 10);
    EXPECT_EQ(s.h.boolean("UNIT_DEMO1.DELAY3.DELAY"), 1);
    s.h.run_passes(R80, 2);
    EXPECT_EQ(s.h.boolean("UNIT_DEMO1.B_CMDS.LIST_4"), 1);
    s.h.hold("UNIT_DEMO1.DEMO_STEP3.SFC_STEP", 0);
    s.h.hold("UNIT_DEMO1.DEMO_STEP4.SFC_STEP", 1);
    s.h.run_passes(R80, 6);
    EXPECT_EQ(s.h.boolean("UNIT_DEMO1.B_CMDS.LIST_4"), 0);
    EXPECT_EQ(passes_high(s.h, "UNIT_DEMO1.B_CMDS.LIST_3", 150), 13) << "one 1-s pulse after 10 s";
    EXPECT_EQ(s.h.boolean("UNIT_DEMO1.DELAY4.DELAY"), 1);
}

TEST(Demonstration, EmergencyStopFromTheStoredSwitchOrTheInterfaceTrip) {
    struct Case {
        int stored, interface_trip, estop;
    };
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    LogicHarness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << " interface trip " << c.interface_trip);
        h.set_bool("UNIT_DEMO1.ESTOP.IN", c.stored);
        h.hold("SD_MASTR.CORE728KV_SD.LIST_2", c.interface_trip);
        h.run_passes(R160, 2);
        EXPECT_EQ(h.boolean("UNIT_DEMO1.ESTOP.B_NAME"), c.stored);
        EXPECT_EQ(h.boolean("UNIT_DEMO1.ESTOP_CMD.OR"), c.estop);
    }
}

// ---- the training setpoint ----

const char* const kEntered = "TUTORIAL.ENTR_TUT_SETPT.TUNE";
const char* const kInvalid = "TUTORIAL.INVALID_SETPOINT.B_NAME";
const char* const kRamp = "TUTORIAL.SP_TUTORIAL_RAMP.RAMP";
const char* const kGoTo = "TUTORIAL.SP_TUT_COMMANDS.IN_1";
const char* const kRaise = "TUTORIAL.SP_TUT_COMMANDS.IN_2";
const char* const kLower = "TUTORIAL.SP_TUT_COMMANDS.IN_3";

TEST(Tutorial, EntryIsValidFromZeroToOneHundredInclusive) {
    struct Case {
        float value;
        int invalid;
    };
    const Case cases[] = {{100.0f, 0}, {100.001f, 1}, {0.0f, 0}, {-0.001f, 1}, {55.5f, 0}, {1.0e30f, 1}};
    LogicHarness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "entered " << c.value);
        h.set_real(kEntered, c.value);
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean(kInvalid), c.invalid);
        EXPECT_EQ(h.boolean("TUTORIAL.NOT_LIMITED.NOT"), 1 - c.invalid);
    }
}

TEST(Tutorial, AnInvalidEntryBlocksTheGoToAndIsReplacedAfterThreeSeconds) {
    LogicHarness h;
    // A valid go-to first: the ramp runs at 5 per s to 40 and the go-to action ends there.
    h.set_real(kEntered, 40.0f);
    write_command(h, kGoTo);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("TUTORIAL.GOTO_TUT_SP.B_ACTION"), 1);
    EXPECT_NEAR(h.real("TUTORIAL.ENTR_SETPT_HOLD.A_SW"), 40.0f, 0.0f);
    h.run_passes(R160, 60);   // 9.6 s
    EXPECT_EQ(h.real(kRamp), 40.0f) << "stops exactly on the target";
    EXPECT_EQ(h.boolean("TUTORIAL.SP_TUTORIAL_RAMP.P_LIM_3"), 1);
    EXPECT_EQ(h.boolean("TUTORIAL.GOTO_TUT_SP.B_ACTION"), 0) << "reset once the target was reached";
    write_command(h, kGoTo, false);
    h.run_passes(R160, 2);

    // 100.001: invalid; the go-to command does nothing.
    h.set_real(kEntered, 100.001f);
    write_command(h, kGoTo);
    int first_limited = 0;
    for (int k = 1; k <= 22 && first_limited == 0; ++k) {
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("TUTORIAL.GOTO_CMD.AND"), 0);
        EXPECT_EQ(h.boolean("TUTORIAL.GOTO_TUT_SP.B_ACTION"), 0);
        EXPECT_EQ(h.real("TUTORIAL.ENTR_SETPT_HOLD.A_SW"), 40.0f);
        if (h.boolean("TUTORIAL.LIMITED.DELAY")) first_limited = k;
    }
    // 3 s of 160 ms passes: the timer reaches 3.0 after 19 additions, so pass 20 shows it.
    EXPECT_EQ(first_limited, 20);
    // The entry is then replaced by the last accepted go-to value.
    h.run_passes(R160, 2);
    EXPECT_EQ(h.real(kEntered), 40.0f);
    EXPECT_EQ(h.boolean(kInvalid), 0);
    EXPECT_EQ(h.boolean("TUTORIAL.LIMITED.DELAY"), 0);
}

TEST(Tutorial, RaiseAndLowerMoveTheRampWhileHeldAndCancelEachOther) {
    LogicHarness h;
    write_command(h, kRaise);
    h.run_passes(R160, 10);   // 1.6 s at 5 per s
    EXPECT_EQ(h.boolean("TUTORIAL.RSE.B_ACTION"), 1);
    EXPECT_EQ(h.boolean("TUTORIAL.SP_TUTORIAL_RAMP.MOVING_UP"), 1);
    const float raised = h.real(kRamp);
    EXPECT_NEAR(raised, 8.0f, 0.85f);

    // Lower pressed as well: each resets the other's action, the ramp stops.
    write_command(h, kLower);
    h.run_passes(R160, 1);
    for (int k = 0; k < 5; ++k) {
        h.run_passes(R160, 1);
        EXPECT_EQ(h.boolean("TUTORIAL.RSE.B_ACTION"), 0);
        EXPECT_EQ(h.boolean("TUTORIAL.LWR.B_ACTION"), 0);
    }
    const float stopped = h.real(kRamp);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.real(kRamp), stopped);

    // Raise released: lower alone takes the ramp down to 0 and ends there.
    write_command(h, kRaise, false);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("TUTORIAL.LWR.B_ACTION"), 1);
    h.run_passes(R160, 40);
    EXPECT_EQ(h.real(kRamp), 0.0f);
    EXPECT_EQ(h.boolean("TUTORIAL.LWR.B_ACTION"), 0) << "reset at 0";

    // A raise ends when its command is released.
    write_command(h, kLower, false);
    write_command(h, kRaise);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("TUTORIAL.RSE.B_ACTION"), 1);
    write_command(h, kRaise, false);
    h.run_passes(R160, 3);
    EXPECT_EQ(h.boolean("TUTORIAL.RSE.B_ACTION"), 0);
}

}  // namespace
