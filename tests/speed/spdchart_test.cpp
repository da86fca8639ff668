// Speed reference chart A (R80) and controlled-variable chart B (R160) through the real passes:
// the steps evaluate during the pass, the frame recomputes the step flags at its end.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R80 = 4;
constexpr int R160 = 5;

const char* const kStepsA[] = {"Z00_STEP", "A00_STEP", "A00ASTEP", "A01_STEP", "A02ASTEP",
                               "A02_STEP", "A03_STEP", "A04_STEP", "A05_STEP", "A06_STEP",
                               "A07_STEP", "A08_STEP", "A09_STEP", "A10_STEP", "A11_STEP",
                               "A12_STEP", "Z01_STEP"};

using Holds = std::vector<std::pair<const char*, double>>;

// Levels in rpm: idle 1 < idle 2 < idle 3 < minimum governor < maximum governor < reference,
// so no comparison of the reference holds unless a case moves it. The idle hold times are 0:
// a hold timer completes in the pass MIN_SP_PV reaches its idle.
const Holds kDefaults = {
    {"SHUTDOWNS.ANY_SD.B_NAME", 0},          {"IFACE_IN_SPEED.IDLE_1.A_NAME", 1000},
    // The start-mode flags of the configuration checks as the cases were written against.
    {"SPDC.NO_IDLE.AND", 0}, {"IFACE_IN_START.AUTO_SEQ_NOT.NOT", 0}, {"IDLE_RATE.NOT_USED.NOT", 0},
    {"IFACE_IN_SPEED.IDLE_2.A_NAME", 2000},  {"IFACE_IN_SPEED.IDLE_3.A_NAME", 3000},
    {"IFACE_IN_SPEED.MIN_GOV.A_NAME", 4000}, {"IFACE_IN_SPEED.MAX_GOV.A_NAME", 6000},
    {"IFACE_OUT_SPEED.SPD_REF.A_NAME", 6500}, {"SPDC.SPD_REF.A_SW", 6400},
    {"MPU_OVRD.MIN_LVL_1.ADD", 300},         {"IFACE_IN_SPEED.SPEED.A_NAME", 0},
    // a startable configuration: a start mode, the permissive contacts closed, power-up done
    {"START.MAN_START.B_NAME", 1},           {"BI_MUX.START_PERM1_CONT.B_NAME", 1},
    {"BI_MUX.START_PERM2_CONT.B_NAME", 1},   {"BI_MUX.START_PERM3_CONT.B_NAME", 1},
    {"PWR_UP_MSG.N_ERR_DLY.DELAY", 1},
    // no trip pending and no overspeed test demanded
    {"IFACE_IN_START.ANY_SD.B_NAME", 0},     {"OSPD.DISABLED.NOT", 0},
    {"SPDC.RATED_SELD.A_SW", 5000},   // a rated speed: the reference is not at rated
};

std::string sa(const std::string& step, const char* field) { return "SPDC." + step + "." + field; }

std::string active_a(const LogicHarness& h) {
    std::string found;
    for (const char* s : kStepsA)
        if (h.boolean(sa(s, "SFC_STEP")) == 1) found += found.empty() ? s : std::string("+") + s;
    return found;
}

// A harness with the defaults held and chart A parked with no step active, so that conditions,
// timers and the snapshots of other groups settle without the chart moving.
struct Chart {
    LogicHarness h;
    explicit Chart(const Holds& extra = {}) {
        for (const auto& [n, v] : kDefaults) h.hold(n, v);
        for (const auto& [n, v] : extra) h.hold(n, v);
        park();
        h.run_passes(R80, 24);   // 1.92 s: the 1 s timers of R160 have settled
    }
    void park() {
        for (const char* s : kStepsA) h.set_bool(sa(s, "SFC_STEP"), false);
    }
    void place(const char* step) {
        park();
        h.set_bool(sa(step, "SFC_STEP"), true);
    }
};

// One row per transition of chart A (the shutdown transitions are tested apart): its condition
// true and every lower-numbered one false; the step that follows is active after that pass.
struct Row {
    const char* step;
    int k;
    const char* target;
    Holds holds;
};
const Row kTableA[] = {
    {"Z00_STEP", 1, "A00_STEP", {}},
    {"A00_STEP", 2, "A01_STEP", {{"START.PULSE.ONE_SHOT", 1}}},
    {"A00_STEP", 3, "A00ASTEP", {{"START.PULSE.ONE_SHOT", 1}, {"IFACE_IN_SPEED.SPEED.A_NAME", 900}}},
    {"A00ASTEP", 2, "Z01_STEP", {{"IFACE_OUT_START.CSD_SEQ_ENABLED.B_NAME", 1}}},
    {"A00ASTEP", 3, "A02ASTEP", {{"START.RUN_CMD.LATCH_R", 1}}},
    {"A01_STEP", 2, "A02_STEP", {{"SPDC.SR__GE_L1.A_COMPARE", 1}}},
    {"A01_STEP", 4, "Z01_STEP", {{"IFACE_OUT_START.CSD_SEQ_ENABLED.B_NAME", 1}}},
    {"A01_STEP", 5, "A07_STEP", {{"SPDC.NO_IDLE.AND", 1}}},
    {"A02ASTEP", 2, "A08_STEP", {{"SPDC.MIN_SP_PV.A_MIN", 4500}}},
    {"A02ASTEP", 3, "A01_STEP", {{"IFACE_OUT_SPEED.SPD_REF.A_NAME", 500}}},
    {"A02ASTEP", 4, "A01_STEP", {{"IFACE_OUT_SPEED.SPD_REF.A_NAME", 500}, {"AUTO_SEQ.HALT.AND", 1}}},
    {"A02ASTEP", 5, "A12_STEP", {{"IFACE_OUT_SPEED.SPD_REF.A_NAME", 1500}, {"IFACE_IN_SPEED.USE_IDLE_2.B_NAME", 1}}},
    {"A02ASTEP", 6, "A12_STEP", {{"IFACE_OUT_SPEED.SPD_REF.A_NAME", 2500}, {"IFACE_IN_SPEED.USE_IDLE_2_3.B_NAME", 1}}},
    {"A02ASTEP", 7, "A12_STEP", {{"IFACE_OUT_SPEED.SPD_REF.A_NAME", 3500}}},
    {"A02ASTEP", 8, "Z01_STEP", {{"IFACE_OUT_START.CSD_SEQ_ENABLED.B_NAME", 1}}},
    {"A02ASTEP", 9, "A11_STEP", {{"IDLE_RATE.IDLE_PLS.OR", 1}}},
    {"A02ASTEP", 10, "A11_STEP", {{"CRIT_SPD.FRC_TOMIN.B_ACTION", 1}}},
    {"A02_STEP", 2, "A03_STEP",
     {{"SPDC.SR__GE_L1.A_COMPARE", 1}, {"IFACE_IN_SPEED.USE_IDLE_2.B_NAME", 1},
      {"START_TEMP.IDLE1_READY_USED.B_SW", 1}}},
    {"A02_STEP", 3, "A05_STEP",
     {{"SPDC.SR__GE_L1.A_COMPARE", 1}, {"IFACE_IN_SPEED.USE_IDLE_2_3.B_NAME", 1},
      {"START_TEMP.IDLE1_READY_USED.B_SW", 1}}},
    {"A02_STEP", 4, "A07_STEP",
     {{"SPDC.SR__GE_L1.A_COMPARE", 1}, {"START_TEMP.IDLE1_READY_USED.B_SW", 1}}},
    {"A02_STEP", 5, "A02ASTEP", {{"AUTO_SEQ.HALT.AND", 1}}},
    {"A02_STEP", 6, "Z01_STEP", {{"IFACE_OUT_START.CSD_SEQ_ENABLED.B_NAME", 1}}},
    {"A02_STEP", 7, "A07_STEP", {{"IDLE_RATE.RATED.LATCH_R", 1}}},
    {"A02_STEP", 8, "A02ASTEP", {{"SPDC.MV_REF.OR", 1}}},
    {"A02_STEP", 9, "A07_STEP", {{"SPDC.NO_IDLE.AND", 1}}},
    {"A03_STEP", 2, "A04_STEP", {{"SPDC.SR__GE_L2.A_EQUAL", 1}}},
    {"A03_STEP", 3, "A02ASTEP", {{"AUTO_SEQ.HALT.AND", 1}}},
    {"A03_STEP", 4, "Z01_STEP", {{"SPDC.A03_C4.IN_1", 1}}},
    {"A03_STEP", 5, "A11_STEP", {{"CRIT_SPD.FRC_TOMIN.B_ACTION", 1}}},
    {"A04_STEP", 2, "A05_STEP",
     {{"SPDC.SR__GE_L2.A_COMPARE", 1}, {"IFACE_IN_SPEED.USE_IDLE_2_3.B_NAME", 1},
      {"START_TEMP.IDLE2_READY_USED.B_SW", 1}}},
    {"A04_STEP", 3, "A07_STEP",
     {{"SPDC.SR__GE_L2.A_COMPARE", 1}, {"START_TEMP.IDLE2_READY_USED.B_SW", 1}}},
    {"A04_STEP", 4, "A02ASTEP", {{"AUTO_SEQ.HALT.AND", 1}}},
    {"A04_STEP", 5, "Z01_STEP", {{"IFACE_OUT_START.CSD_SEQ_ENABLED.B_NAME", 1}}},
    {"A04_STEP", 6, "A11_STEP", {{"CRIT_SPD.FRC_TOMIN.B_ACTION", 1}}},
    {"A05_STEP", 2, "A06_STEP", {{"SPDC.SR__GE_L3.A_COMPARE", 1}}},
    {"A05_STEP", 3, "A02ASTEP", {{"AUTO_SEQ.HALT.AND", 1}}},
    {"A05_STEP", 4, "Z01_STEP", {{"IFACE_OUT_START.CSD_SEQ_ENABLED.B_NAME", 1}}},
    {"A05_STEP", 5, "A11_STEP", {{"CRIT_SPD.FRC_TOMIN.B_ACTION", 1}}},
    {"A06_STEP", 2, "A07_STEP",
     {{"SPDC.SR__GE_L3.A_COMPARE", 1}, {"START_TEMP.IDLE3_READY_USED.B_SW", 1}}},
    {"A06_STEP", 3, "A02ASTEP", {{"AUTO_SEQ.HALT.AND", 1}}},
    {"A06_STEP", 4, "Z01_STEP", {{"SPDC.A06_C4.IN_1", 1}}},
    {"A06_STEP", 5, "A11_STEP", {{"CRIT_SPD.FRC_TOMIN.B_ACTION", 1}}},
    {"A07_STEP", 2, "Z01_STEP", {{"IFACE_OUT_START.CSD_SEQ_ENABLED.B_NAME", 1}}},
    {"A07_STEP", 3, "A08_STEP", {{"SPDC.SR__GE_RAT.A_COMPARE", 1}}},
    {"A07_STEP", 4, "A08_STEP", {{"SPDC.MV_REF.OR", 1}, {"SPDC.MIN_SP_PV.A_MIN", 4500}}},
    {"A07_STEP", 5, "A11_STEP", {{"IDLE_RATE.IDLE.AND", 1}}},
    {"A07_STEP", 6, "A02ASTEP", {{"AUTO_SEQ.HALT.AND", 1}}},
    {"A07_STEP", 7, "A02ASTEP", {{"SPDC.MV_REF.OR", 1}}},
    {"A07_STEP", 8, "A11_STEP", {{"CRIT_SPD.FRC_TOMIN.B_ACTION", 1}}},
    {"A08_STEP", 2, "A09_STEP", {{"OSPD.OSPD_PLS.B_ACTION", 1}}},
    {"A08_STEP", 3, "Z01_STEP", {{"IFACE_OUT_START.CSD_SEQ_ENABLED.B_NAME", 1}}},
    {"A08_STEP", 4, "A11_STEP", {{"IDLE_RATE.IDLE_PLS.OR", 1}, {"IDLE_RATE.NO_PRIOR.NOT", 0}}},
    {"A08_STEP", 5, "A11_STEP", {{"IDLE_RATE.IDLE_PLS.OR", 1}, {"IDLE_RATE.NO_PRIOR.NOT", 1}}},
    {"A08_STEP", 6, "A07_STEP", {{"IDLE_RATE.RATED_PLS.OR", 1}}},
    {"A08_STEP", 7, "A11_STEP", {{"CRIT_SPD.FRC_TOMIN.B_ACTION", 1}}},
    {"A09_STEP", 3, "A10_STEP", {{"OSPD.DISABLED.NOT", 1}}},
    {"A09_STEP", 4, "Z01_STEP", {{"IFACE_OUT_START.CSD_SEQ_ENABLED.B_NAME", 1}}},
    {"A10_STEP", 2, "A08_STEP", {{"IFACE_OUT_SPEED.SPD_REF.A_NAME", 6000}}},
    {"A10_STEP", 3, "Z01_STEP", {{"IFACE_OUT_START.CSD_SEQ_ENABLED.B_NAME", 1}}},
    {"A10_STEP", 4, "A09_STEP", {{"OSPD.OSPD_PLS.B_ACTION", 1}}},
    {"A11_STEP", 2, "Z01_STEP", {{"IFACE_OUT_START.CSD_SEQ_ENABLED.B_NAME", 1}}},
    {"A11_STEP", 3, "A02ASTEP", {{"SPDC.MV_REF.OR", 1}}},
    {"A11_STEP", 4, "A07_STEP", {{"IDLE_RATE.RATED_PLS.OR", 1}}},
    {"A11_STEP", 5, "A02_STEP", {{"SPDC.SR__GE_L1.A_EQUAL", 1}}},
    {"A11_STEP", 6, "A02ASTEP", {{"SPDC.NO_IDLE.AND", 1}}},
    {"A12_STEP", 2, "Z01_STEP", {{"IFACE_OUT_START.CSD_SEQ_ENABLED.B_NAME", 1}}},
    {"A12_STEP", 3, "A02ASTEP", {{"AUTO_SEQ.HALT.AND", 1}}},
    {"A12_STEP", 4, "A11_STEP", {{"CRIT_SPD.FRC_TOMIN.B_ACTION", 1}}},
    {"A12_STEP", 5, "A03_STEP",
     {{"SPDC.SR__GE_L1.A_COMPARE", 1}, {"IFACE_IN_SPEED.USE_IDLE_2.B_NAME", 1},
      {"START_TEMP.IDLE1_READY_USED.B_SW", 1}, {"IFACE_OUT_SPEED.SPD_REF.A_NAME", 1500}}},
    {"A12_STEP", 6, "A05_STEP",
     {{"SPDC.SR__GE_L2.A_COMPARE", 1}, {"IFACE_IN_SPEED.USE_IDLE_2_3.B_NAME", 1},
      {"START_TEMP.IDLE2_READY_USED.B_SW", 1}, {"IFACE_OUT_SPEED.SPD_REF.A_NAME", 3000}}},
    {"A12_STEP", 7, "A07_STEP",
     {{"SPDC.SR__GE_L1.A_COMPARE", 1}, {"START_TEMP.IDLE3_READY_USED.B_SW", 1},
      {"IFACE_OUT_SPEED.SPD_REF.A_NAME", 3500}}},
    {"Z01_STEP", 2, "A00_STEP", {{"CNTRL_STOP.Z_HPRPLIM.ZMINUS1_B", 1}}},
    {"Z01_STEP", 3, "A02ASTEP",
     {{"IFACE_OUT_START.CSD_DISABLED.B_NAME", 1}, {"CNTRL_STOP.Z_HPRPLIM.ZMINUS1_B", 0}}},
};

TEST(SpeedChartA, EachTransitionLeadsToItsStepAtTheEndOfThePass) {
    for (const Row& row : kTableA) {
        SCOPED_TRACE(std::string(row.step) + " TRAN_" + std::to_string(row.k));
        Chart c(row.holds);
        c.place(row.step);
        c.h.run_passes(R80, 1);
        for (int j = 1; j <= row.k; ++j) {
            const std::string t = sa(row.step, ("TRAN_" + std::to_string(j)).c_str());
            EXPECT_EQ(c.h.boolean(t), j == row.k ? 1 : 0) << t;
        }
        EXPECT_EQ(active_a(c.h), row.target);
    }
}

// Each step's shutdown input wins over a true condition in the same pass.
TEST(SpeedChartA, ShutdownTakesTransitionOneOverATrueCondition) {
    Chart c({{"SHUTDOWNS.ANY_SD.B_NAME", 1}, {"IFACE_OUT_START.CSD_SEQ_ENABLED.B_NAME", 1},
             {"CRIT_SPD.FRC_TOMIN.B_ACTION", 1}, {"CNTRL_STOP.Z_HPRPLIM.ZMINUS1_B", 1}});
    for (const char* s : kStepsA) {
        if (std::string(s) == "Z00_STEP") continue;
        SCOPED_TRACE(s);
        c.place(s);
        c.h.run_passes(R80, 1);
        EXPECT_EQ(c.h.boolean(sa(s, "TRAN_1")), 1);
        EXPECT_EQ(c.h.boolean(sa(s, "TRAN_2")), 0);
        EXPECT_EQ(active_a(c.h), "Z00_STEP");
    }
}

TEST(SpeedChartA, LowerNumberWinsAndTheDeadTransitionsNeverFire) {
    // A01 with idle 1 reached and no continue: A01_C3 is true too, but C2 goes first.
    Chart c({{"SPDC.SR__GE_L1.A_COMPARE", 1}});
    c.place("A01_STEP");
    c.h.run_passes(R80, 1);
    EXPECT_EQ(c.h.boolean("SPDC.A01_C2.B_ACTION"), 1);
    EXPECT_EQ(c.h.boolean("SPDC.A01_C3.B_ACTION"), 1);
    EXPECT_EQ(c.h.boolean("SPDC.A01_STEP.TRAN_3"), 0);
    EXPECT_EQ(active_a(c.h), "A02_STEP");

    // A09 with its transition 2 reset pin clear: constant false, the step stays.
    c.place("A09_STEP");
    c.h.run_passes(R80, 3);
    EXPECT_EQ(c.h.boolean("SPDC.A09_C2.B_ACTION"), 0);
    EXPECT_EQ(c.h.boolean("SPDC.A09_STEP.TRAN_2"), 0);
    EXPECT_EQ(active_a(c.h), "A09_STEP");
}

TEST(SpeedChartA, GatedConditionsStandStillAfterTwoTenthsInA08) {
    Chart c;
    c.place("A08_STEP");
    c.h.run_passes(R80, 4);   // the 0.2 s pick-up of the gate: 3 passes accumulate, the 4th sets
    ASSERT_EQ(c.h.boolean("SPDC.ST_ENABLE.NOT"), 0);
    c.h.hold("AUTO_SEQ.HALT.AND", 1);
    c.h.hold("SPDC.NO_IDLE.AND", 1);   // A11_C7 is the one gated condition without "not A08"
    c.h.run_passes(R80, 4);
    EXPECT_EQ(active_a(c.h), "A08_STEP");
    EXPECT_EQ(c.h.boolean("SPDC.A02_C5.B_ACTION"), 0);
    EXPECT_EQ(c.h.boolean("SPDC.A11_C7.B_ACTION"), 0);

    // Leave A08 (a trip): the gate opens in the first pass after, and the conditions follow.
    c.h.hold("SHUTDOWNS.ANY_SD.B_NAME", 1);
    c.h.run_passes(R80, 1);
    ASSERT_EQ(active_a(c.h), "Z00_STEP");
    EXPECT_EQ(c.h.boolean("SPDC.A11_C7.B_ACTION"), 0);
    c.h.run_passes(R80, 1);
    EXPECT_EQ(c.h.boolean("SPDC.ST_ENABLE.NOT"), 1);
    EXPECT_EQ(c.h.boolean("SPDC.A11_C7.B_ACTION"), 1);
    EXPECT_EQ(c.h.boolean("SPDC.A02_C5.B_ACTION"), 1);
}

TEST(SpeedChartA, ActiveTimeCountsFromThePassAfterEntry) {
    Chart c;
    c.place("Z00_STEP");
    c.h.run_passes(R80, 1);   // pass k: Z00 -> A00
    ASSERT_EQ(active_a(c.h), "A00_STEP");
    EXPECT_FLOAT_EQ(c.h.real("SPDC.A00_STEP.ACTIVETIME"), 0.0f);
    c.h.run_passes(R80, 1);   // pass k + 1
    EXPECT_FLOAT_EQ(c.h.real("SPDC.A00_STEP.ACTIVETIME"), 0.08f);
    EXPECT_FLOAT_EQ(c.h.real("SPDC.Z00_STEP.ACTIVETIME"), 0.0f);
}

// Z00 is left only once the shutdown has been gone for the 0.5 s drop-out: the timer tests
// before it adds 0.08 s, so the condition is true in the 8th pass without a shutdown.
TEST(SpeedChartA, TrippedUntilTheShutdownHasBeenClearForHalfASecond) {
    Chart c({{"SHUTDOWNS.ANY_SD.B_NAME", 1}});
    c.place("A08_STEP");
    c.h.run_passes(R80, 1);
    ASSERT_EQ(active_a(c.h), "Z00_STEP");
    c.h.hold("SHUTDOWNS.ANY_SD.B_NAME", 0);
    c.h.run_passes(R80, 4);
    c.h.hold("SHUTDOWNS.ANY_SD.B_NAME", 1);   // back within the drop-out: still tripped
    c.h.run_passes(R80, 2);
    c.h.hold("SHUTDOWNS.ANY_SD.B_NAME", 0);
    for (int pass = 1; pass <= 8; ++pass) {
        EXPECT_EQ(active_a(c.h), "Z00_STEP") << "before pass " << pass;
        c.h.run_passes(R80, 1);
    }
    EXPECT_EQ(active_a(c.h), "A00_STEP");
}

TEST(SpeedChartA, PowerUpStartsInZ00AndB00) {
    LogicHarness h;   // the start-up release ran the first pass of every group
    EXPECT_EQ(h.boolean("SPDC.Z00_STEP.TRAN_1"), 1);   // Z00 was the active step of that pass
    EXPECT_EQ(active_a(h), "A00_STEP");
    EXPECT_EQ(h.boolean("SPDC.B00_STEP.SFC_STEP"), 1);
    for (const char* s : {"B01_STEP", "B05_STEP", "B09_STEP"}) {
        EXPECT_EQ(h.boolean(sa(s, "SFC_STEP")), 0) << s;
    }
}

// The target handed to the reference ramp: the highest-numbered true select wins.
TEST(SpeedChartA, TargetSelectorAndStartSequenceSelect) {
    struct Case {
        const char* step;
        Holds holds;
        int int_sel;
        float value;
        int strt_seq;
    };
    const Case cases[] = {
        {"A00_STEP", {}, 0, 6400, 0},   // no select: the present setpoint
        {"A01_STEP", {{"SPDC.NO_LOW_IDL.A_SW", 1000}}, 1, 1000, 1},
        {"A02_STEP", {}, 2, 1000, 1},
        {"A04_STEP", {}, 4, 2000, 1},
        {"A06_STEP", {}, 6, 3000, 1},
        {"A07_STEP", {{"SPDC.RATED_SELD.A_SW", 5000}}, 7, 5000, 1},
        {"A10_STEP", {}, 8, 6000, 1},
        {"A11_STEP", {{"SPDC.NO_IDLE.AND", 1}, {"IFACE_IN_START.SET_LOW1.A_NAME", 1800}}, 9, 1800, 1},
        {"A09_STEP", {{"IFACE_OUT_SPEED.OSPD_TEST_EN.B_NAME", 1}, {"IFACE_IN_SPEED.OST_LIMIT.A_NAME", 6600}}, 10, 6600, 0},
        {"A08_STEP",
         {{"BI_MUX.INST_MIN_CONT.B_NAME", 1}, {"SYNC.MECHANICAL.NOT", 1},
          {"CNFG_SETPT.MIN_GOV.A_NAME", 4000}},
         12, 4000, 1},   // emergency minimum governor
        {"Z01_STEP", {{"SPDC.NO_LOW_IDL.A_SW", 1000}}, 13, 1000, 1},
        {"Z01_STEP",
         {{"IFACE_IN_SPEED.GEN_BRKR.B_NAME", 1}, {"CNTRL_STOP.REV_PWR_PROT.B_NAME", 1},
          {"SYNC.GENSET.B_NAME", 1}, {"MOD_SPD_SP.MIN_LOAD.ADD", 4100}},
         14, 4100, 1},   // reverse-power minimum load over the controlled stop's select 13
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.step) + " select " + std::to_string(k.int_sel));
        Chart c(k.holds);
        c.place(k.step);
        c.h.run_passes(R80, 1);
        EXPECT_EQ(c.h.integer("SPDC.SEL_SP.INT_SEL"), k.int_sel);
        EXPECT_FLOAT_EQ(c.h.real("SPDC.SEL_SP.A_MUX_HSS"), k.value);
        EXPECT_EQ(c.h.boolean("SPDC.STRT_SEQ.OR"), k.strt_seq);
    }
}

// Chart B: the targets of transitions 1 .. 7 of B00 .. B09.
const char* const kTableB[10][7] = {
    {"B01", "B02", "B04", "B06", "B08", nullptr, nullptr},
    {"B00", "B04", "B02", "B00", "B06", "B08", nullptr},
    {"B00", "B01", "B04", "B03", "B00", "B06", "B08"},
    {"B00", "B01", "B04", "B00", "B02", "B06", "B08"},
    {"B00", "B01", "B02", "B05", "B00", "B06", "B08"},
    {"B00", "B01", "B02", "B00", "B04", "B06", "B08"},
    {"B00", "B01", "B02", "B07", "B00", "B04", "B08"},
    {"B00", "B01", "B02", "B00", "B06", "B04", "B08"},
    {"B00", "B01", "B02", "B09", "B00", "B04", "B06"},
    {"B00", "B01", "B02", "B00", "B00", "B04", "B06"},
};

std::string bstep(int n) { return std::string("B0") + std::to_string(n); }
std::string rctrl(int n, int k) { return "RCTRL." + bstep(n) + "_C" + std::to_string(k) + ".B_ACTION"; }

// Every cell of the branch held FALSE: the chart's transitions are driven by the test alone.
void quiet_cells(LogicHarness& h) {
    for (int n = 0; n < 10; ++n)
        for (int k = 1; k <= 7; ++k)
            if (!(n == 0 && k > 5) && !(n == 1 && k > 6)) h.hold(rctrl(n, k), 0);
}

std::string active_b(const LogicHarness& h) {
    std::string found;
    for (int n = 0; n < 10; ++n)
        if (h.boolean("SPDC." + bstep(n) + "_STEP.SFC_STEP") == 1) found += bstep(n);
    return found;
}

void place_b(LogicHarness& h, int n) {
    for (int m = 0; m < 10; ++m) h.set_bool("SPDC." + bstep(m) + "_STEP.SFC_STEP", m == n);
}

TEST(SpeedChartB, EachTransitionWithTheConditionsOfThisPass) {
    LogicHarness h;
    quiet_cells(h);
    for (int n = 0; n < 10; ++n)
        for (int k = 1; k <= 7 && kTableB[n][k - 1] != nullptr; ++k) {
            SCOPED_TRACE(bstep(n) + " TRAN_" + std::to_string(k));
            place_b(h, n);
            h.hold(rctrl(n, k), 1);
            h.run_passes(R160, 1);
            h.hold(rctrl(n, k), 0);
            EXPECT_EQ(h.boolean("SPDC." + bstep(n) + "_STEP.TRAN_" + std::to_string(k)), 1);
            EXPECT_EQ(active_b(h), kTableB[n][k - 1]);
        }
}

TEST(SpeedChartB, EdgeCases) {
    LogicHarness h;
    quiet_cells(h);
    // Cascade and auxiliary enabled at once in B00: the lower number, B02.
    place_b(h, 0);
    h.hold("RCTRL.B00_C2.B_ACTION", 1);
    h.hold("RCTRL.B00_C3.B_ACTION", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(active_b(h), "B02");
    EXPECT_FLOAT_EQ(h.real("SPDC.B02_STEP.ACTIVETIME"), 0.0f);
    h.hold("RCTRL.B00_C2.B_ACTION", 0);
    h.hold("RCTRL.B00_C3.B_ACTION", 0);
    h.run_passes(R160, 1);   // one pass after entry
    EXPECT_FLOAT_EQ(h.real("SPDC.B02_STEP.ACTIVETIME"), 0.16f);

    // From B03, transitions 4 (to B00) and 5 (to B02) together: 4 first.
    place_b(h, 3);
    h.hold("RCTRL.B03_C4.B_ACTION", 1);
    h.hold("RCTRL.B03_C5.B_ACTION", 1);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("SPDC.B03_STEP.TRAN_4"), 1);
    EXPECT_EQ(h.boolean("SPDC.B03_STEP.TRAN_5"), 0);
    EXPECT_EQ(active_b(h), "B00");
}

}  // namespace
