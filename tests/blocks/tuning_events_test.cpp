// Tuning events: dependent values recomputed after a write, whoever wrote the variable.
#include "runtime/blocks/tuning_events.h"

#include "runtime/blocks/tune.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// A small stand-in for the pools: lag time constants followed by their coefficients, command
// inputs with their held times.
struct Pools {
    float mr_r[16] = {};
    int32_t mr_b[4] = {};
};

int g_lock_depth = 0;
int g_lock_calls = 0;
int test_lock()
{
    ++g_lock_depth;
    ++g_lock_calls;
    return 0x8000;
}
void test_unlock(int key)
{
    EXPECT_EQ(key, 0x8000);
    --g_lock_depth;
}

class TuningEvents : public ::testing::Test {
protected:
    Pools p;
    TuneCase cases[5] = {};
    void SetUp() override
    {
        // EXT_CTRL.EXT_LAG.LAG_TAU (R10) and CASC_CTRL.CASC_LAG.LAG_TAU (R80), each followed by
        // its coefficient; ALM_MASTR.LED_TEST.IN_1 (K 5) and _ub103.COMMANDS.IN_1 (K 60).
        cases[0] = {&p.mr_r[0], &p.mr_r[1], TuneCaseKind::lag, 0.01f};
        cases[1] = {&p.mr_r[4], &p.mr_r[5], TuneCaseKind::lag, 0.08f};
        cases[2] = {&p.mr_b[0], &p.mr_r[8], TuneCaseKind::command, 5.0f};
        cases[3] = {&p.mr_b[1], &p.mr_r[9], TuneCaseKind::command, 60.0f};
        cases[4] = {&p.mr_r[6], &p.mr_r[7], TuneCaseKind::lag, 0.16f};
        ASSERT_EQ(special_case_register(cases, 5), 0);
        special_case_set_lock(test_lock, test_unlock);
        g_lock_calls = 0;
    }
    void TearDown() override
    {
        special_case_register(nullptr, 0);
        special_case_set_lock(nullptr, nullptr);
    }
};

// Every writer path (TMR message for a service write, a Modbus write, a CAN or link message)
// stores the value and calls the same hook; the coefficient follows in each case.
TEST_F(TuningEvents, LagCoefficientFollowsEveryWriter)
{
    const char* writers[] = {"service", "modbus", "tmr message"};
    const float taus[] = {5.0f, 0.0f, 42.0f};
    for (int i = 0; i < 3; ++i) {
        p.mr_r[0] = taus[i];
        special_case_tune(&p.mr_r[0], 0);
        float expect = 0;
        tune_lag(&expect, taus[i], 0.01f);
        EXPECT_FLOAT_EQ(p.mr_r[1], expect) << writers[i];
    }
    EXPECT_EQ(g_lock_calls, 3);
    EXPECT_EQ(g_lock_depth, 0);
    // Writing 5.0: k = 0.01/(0.01 + 10).
    p.mr_r[0] = 5.0f;
    special_case_tune(&p.mr_r[0], 0);
    EXPECT_NEAR(p.mr_r[1], 0.01 / 10.01, 1e-7);
}

TEST_F(TuningEvents, CommandInputRestartsOrEndsHoldTimer)
{
    p.mr_r[8] = 3.0f;
    p.mr_b[0] = 1;
    special_case_tune(&p.mr_b[0], 0);
    EXPECT_EQ(p.mr_r[8], 0.0f);  // held for 5 s from now
    p.mr_b[0] = 0;
    special_case_tune(&p.mr_b[0], 0);
    EXPECT_EQ(p.mr_r[8], 5.0f);  // the block ends it on its next pass
    p.mr_b[1] = 1;
    special_case_tune(&p.mr_b[1], 0);
    EXPECT_EQ(p.mr_r[9], 0.0f);
}

TEST_F(TuningEvents, AddressWithoutCaseChangesNothing)
{
    Pools before = p;
    special_case_tune(&p.mr_r[1], 0);  // the coefficient itself
    special_case_tune(&p.mr_r[12], 0);
    special_case_tune(nullptr, 0);
    EXPECT_EQ(0, std::memcmp(&before, &p, sizeof p));
}

TEST_F(TuningEvents, RecomputeAllAtStartUp)
{
    p.mr_r[0] = 1.0f;
    p.mr_r[4] = 2.0f;
    p.mr_r[6] = 0.5f;
    special_case_tune_all();
    float k = 0;
    tune_lag(&k, 2.0f, 0.08f);
    EXPECT_FLOAT_EQ(p.mr_r[5], k);
    tune_lag(&k, 0.5f, 0.16f);
    EXPECT_FLOAT_EQ(p.mr_r[7], k);
    EXPECT_EQ(p.mr_r[8], 5.0f);
    EXPECT_EQ(p.mr_r[9], 60.0f);
}

TEST_F(TuningEvents, RefusesBadTables)
{
    TuneCase dup[2] = {cases[0], cases[0]};
    dup[1].dependent = &p.mr_r[3];
    EXPECT_EQ(special_case_register(dup, 2), -1);
    TuneCase null_dep[1] = {{&p.mr_r[0], nullptr, TuneCaseKind::lag, 0.01f}};
    EXPECT_EQ(special_case_register(null_dep, 1), -1);
    EXPECT_EQ(special_case_register(nullptr, 3), -1);
    EXPECT_EQ(special_case_count(), 5);  // the registered table stays
}

}  // namespace
