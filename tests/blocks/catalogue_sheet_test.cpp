// The catalogue used from a sheet declaration: kinds from runtime/blocks, steps calling the
// block functions with handle addresses, run pass by pass through the logic harness.
#include <gtest/gtest.h>

#include "appgen/sheets/CAT_DEMO.h"
#include "runtime/blocks/catalogue/tunables.h"
#include "tests/framework/harness/logic_harness.h"

namespace {
constexpr int R40 = 3, R80 = 4, R160 = 5;
}

TEST(CatalogueSheet, DelayAlarmAndFirstOutRunInTheirGroup) {
    LogicHarness h;
    h.set_bool("IO.COND.B_NAME", true);
    for (int pass = 1; pass <= 3; ++pass) {
        h.run_passes(R40, 1);
        EXPECT_EQ(h.boolean("CAT_DEMO.COND_DLY.DELAY"), 0) << pass;
    }
    h.run_passes(R40, 1);   // 0.1 s in R40: the fourth pass
    EXPECT_EQ(h.boolean("CAT_DEMO.COND_DLY.DELAY"), 1);
    EXPECT_EQ(h.integer("CAT_DEMO.FIRST.FIRST_ALM"), 1);
    EXPECT_EQ(h.integer("CAT_DEMO.FIRST.ALM_NO_1"), 1);
    // The elapsed time counts from the pass the delay rose: one second after 25 passes.
    h.run_passes(R40, 24);
    EXPECT_EQ(app::CAT_DEMO::ON_TIME::ELAP_TIME.get().seconds, 1);
    EXPECT_EQ(app::CAT_DEMO::ON_TIME::ELAP_TIME.get().microseconds, 0);
    EXPECT_NEAR(h.real("CAT_DEMO.ON_TIME.OUT_1"), 1.0f, 1e-5f);
}

TEST(CatalogueSheet, TunableClampedOnlyAfterTheStartUpFlag) {
    LogicHarness h;
    EXPECT_EQ(AllRgExecutedwMMM, 0);
    h.run_passes(R40, 1);
    EXPECT_EQ(h.real("CAT_DEMO.TRIP_LVL.TUNE"), 150.0f);   // the compiled default stands
    EXPECT_EQ(h.boolean("CAT_DEMO.TRIP_LVL.LIMITED"), 0);
    while (AllRgExecutedwMMM != 1) h.tick();
    h.run_passes(R40, 1);
    EXPECT_EQ(h.real("CAT_DEMO.TRIP_LVL.TUNE"), 100.0f);
    EXPECT_EQ(h.boolean("CAT_DEMO.TRIP_LVL.LIMITED"), 1);
    h.set_real("IO.SPEED.A_NAME", 120.0f);
    h.run_passes(R40, 1);
    EXPECT_EQ(h.boolean("CAT_DEMO.TRIP.B_ALARM"), 1);
    EXPECT_EQ(h.integer("CAT_DEMO.FIRST.FIRST_ALM"), 2);
}

TEST(CatalogueSheet, ChartHandsOverAtTheEndOfThePassAndTheActionIsDelayed) {
    LogicHarness h;
    EXPECT_EQ(h.boolean("CAT_DEMO.IDLE.SFC_STEP"), 1);
    h.set_bool("IO.START.B_NAME", true);
    h.run_passes(R80, 1);
    EXPECT_EQ(h.boolean("CAT_DEMO.IDLE.SFC_STEP"), 0);
    EXPECT_EQ(h.boolean("CAT_DEMO.RUN.SFC_STEP"), 1);
    for (int pass = 1; pass <= 8; ++pass) {
        h.run_passes(R80, 1);
        EXPECT_EQ(h.boolean("CAT_DEMO.RUN_ACT.B_ACTION"), pass == 8 ? 1 : 0) << pass;
    }
    h.set_bool("IO.START.B_NAME", false);
    h.run_passes(R80, 2);
    EXPECT_EQ(h.boolean("CAT_DEMO.IDLE.SFC_STEP"), 1);
    EXPECT_EQ(h.boolean("CAT_DEMO.RUN_ACT.B_ACTION"), 0);
}

TEST(CatalogueSheet, OperatorCommandHoldsFor32PassesInR160) {
    LogicHarness h;
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("CAT_DEMO.CMD.OUT_1"), 0);   // the timer starts at its hold time
    // A write from outside: the input set and the window restarted.
    h.set_bool("CAT_DEMO.CMD.IN_1", true);
    blk::hmi_command_written(app::CAT_DEMO::CMD::st::TMR.addr(), 1, 5.0f);
    int on = 0;
    for (int i = 0; i < 40; ++i) {
        h.run_passes(R160, 1);
        on += h.boolean("CAT_DEMO.CMD.OUT_1");
    }
    EXPECT_EQ(on, 32);
    EXPECT_EQ(h.boolean("CAT_DEMO.CMD.IN_1"), 0);
}
