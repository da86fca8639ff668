// Generated instance tables (fixtures/instables): the entries are the named instances and pins,
// in the order of the table's line, and a step that walks them reaches each instance.
#include <gtest/gtest.h>

#include "appgen/sheets/ROUTE.h"
#include "appgen/sheets/SLOW.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

TEST(AppdataInstanceTables, EntriesAreTheNamedInstancesInLineOrder) {
    static_assert(app::ROUTE::kTargets.size() == 3 && app::ROUTE::kSources.size() == 3);
    const app::ub::ScaleUserBlock* const want[] = {&app::ROUTE::IN_3, &app::ROUTE::IN_1, &app::ROUTE::IN_2};
    const float* const src[] = {app::ROUTE::SRC_1::A_NAME.addr(), app::ROUTE::SRC_2::A_NAME.addr(),
                                app::ROUTE::SRC_3::A_NAME.addr()};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(app::ROUTE::kTargets[k], want[k]);
        EXPECT_EQ(app::ROUTE::kSources[k].addr(), src[k]);
    }
}

TEST(AppdataInstanceTables, StepReachesEachInstanceThroughTheTable) {
    LogicHarness h;
    // Gains 10, 100, 1000 on IN_1 .. IN_3; sources 1, 2, 3.
    const struct {
        const char* parent;
        float gain, out;        // out: the source of the instance's place in the table
    } cases[] = {{"ROUTE.IN_3", 1000.0f, 1000.0f}, {"ROUTE.IN_1", 10.0f, 20.0f}, {"ROUTE.IN_2", 100.0f, 300.0f}};
    for (auto& c : cases) h.set_real(user_block_prefix(c.parent) + "GAIN.A_NAME", c.gain);
    for (int k = 1; k <= 3; ++k) h.set_real("ROUTE.SRC_" + std::to_string(k) + ".A_NAME", static_cast<float>(k));
    h.run_passes(1, 1);
    for (auto& c : cases) {
        SCOPED_TRACE(c.parent);
        EXPECT_EQ(h.real(user_block_prefix(c.parent) + "OUT.A_NAME"), c.out);
    }
}

// A table of values holds each entry as its group reads it: a slower group's value through the
// reading group's copy (not its home slot), an own pin in place, an empty entry as a null view;
// a written table its own pins.
TEST(AppdataInstanceTables, ValueTablesTakeTheSlotTheGroupReads) {
    static_assert(app::ROUTE::kSeen.size() == 3 && app::ROUTE::kSrcOut.size() == 3);
    EXPECT_EQ(app::ROUTE::kSeen[0].addr(), app::rd::R10::SLOW::SPD::A_NAME.addr());
    EXPECT_NE(app::ROUTE::kSeen[0].addr(), static_cast<const float*>(app::SLOW::SPD::A_NAME.addr()));
    EXPECT_EQ(app::ROUTE::kSeen[1].addr(), static_cast<const float*>(app::ROUTE::SRC_2::A_NAME.addr()));
    EXPECT_EQ(app::ROUTE::kSeen[2].addr(), nullptr);
    const float* const want[] = {app::ROUTE::SRC_3::A_NAME.addr(), app::ROUTE::SRC_2::A_NAME.addr(),
                                 app::ROUTE::SRC_1::A_NAME.addr()};
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(app::ROUTE::kSrcOut[k].addr(), want[k]) << k;
}

// A record of a block inside a user-block kind is each instance's own, under the name its line
// gives (or _ubN_BLOCK_ROLE), reached as u.BLOCK._vars and bound to that instance's pins.
TEST(AppdataInstanceTables, UserBlockRecordsAreEachInstancesOwnAndBound) {
    LogicHarness h;
    const struct {
        const app::ub::ScaleUserBlock& u;
        const scale_vars* rec;
    } cases[] = {{app::ROUTE::IN_1, &ROUTE_IN_1_vars}, {app::ROUTE::IN_2, &_ub2_OUT_vars}, {app::ROUTE::IN_3, &_ub3_OUT_vars}};
    for (auto& c : cases) {
        EXPECT_EQ(c.u.OUT._vars, c.rec);
        EXPECT_EQ(c.rec->out, c.u.OUT.A_NAME.addr());
    }
}

// A row table pairs the k-th source of each field: here the block's k-th state word with the
// k-th listed value, as the block's group reads it.
TEST(AppdataInstanceTables, RowTableRowKTakesTheKthSourceOfEachField) {
    const float* const y[] = {app::rd::R10::SLOW::SPD::A_NAME.addr(), app::ROUTE::SRC_1::A_NAME.addr(),
                              app::rd::R10::SLOW::SPD::A_NAME.addr()};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(ROUTE_CRV_tab[k].w, app::ROUTE::CRV::st::W[k].addr());
        EXPECT_EQ(ROUTE_CRV_tab[k].y, y[k]);
    }
}

// A table of values may name state words (the K-th of a counted one) and, for the task that runs
// in no rate group, that task's own words and its reads.
TEST(AppdataInstanceTables, StateWordsAndTheOffTaskGroupsWords) {
    EXPECT_EQ(app::ROUTE::kWeights[0].addr(), app::ROUTE::CRV::st::W[2].addr());
    EXPECT_EQ(app::ROUTE::kWeights[1].addr(), app::ROUTE::CRV::st::W[0].addr());
    EXPECT_EQ(app::ROUTE::kTaskOut[0].addr(), app::ROUTE::TASK::A_NAME.addr());
    EXPECT_EQ(app::ROUTE::kTaskIn[0].addr(), app::rd::RKZSPL::ROUTE::LOG::A_NAME.addr());
}

// A step FUNCTION(TABLE) calls the shared function with its sheet's place in the table: LEG_1
// (stepped first) is entry 1, LEG_2 entry 0; ROUTE's leg(1) runs third, with 1.
TEST(AppdataInstanceTables, SharedStepTakesItsSheetsPlaceInTheTable) {
    LogicHarness h;
    h.run_passes(1, 1);
    EXPECT_EQ(h.real("LEG_2.V.A_NAME"), 20.0f);   // second call, index 0
    EXPECT_EQ(h.real("LEG_1.V.A_NAME"), 31.0f);   // LEG_1's 11, then ROUTE's third call, index 1
}

}  // namespace
