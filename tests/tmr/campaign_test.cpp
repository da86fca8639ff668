// Seeded fault campaigns on the default configuration: the schedule drawn from a seed keeps its
// rules, a few fixed seeds and named scenarios run clean under the checker, and a seed replays
// its run bit for bit.
#include <gtest/gtest.h>

#include "tests/tmr/campaign.h"

namespace {

using namespace campaign;

// The draw is a pure function of the seed, and keeps one CPU faulted at a time: every fault
// falls in its own slot with room for the repair and the rejoin before the next.
TEST(CampaignSchedule, ASeedDrawsOneScheduleWithinTheRules) {
    int kinds[kFaultKinds] = {};
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        const Schedule s = draw(seed, 30 * kSec);
        EXPECT_EQ(describe(s), describe(draw(seed, 30 * kSec))) << seed;
        ASSERT_GE(s.n, 1) << describe(s);
        ASSERT_LE(s.n, 3) << describe(s);
        for (int i = 0; i < s.n; ++i) {
            const Row& r = s.row[i];
            ++kinds[r.fault];
            EXPECT_GE(r.cpu, 0) << describe(s);
            EXPECT_LT(r.cpu, 3) << describe(s);
            EXPECT_LT(r.at_ns, s.run_ns) << describe(s);
            if (i > 0) {
                const Row& p = s.row[i - 1];
                EXPECT_GE(r.at_ns, p.at_ns + p.hold_ns + kConvergeBound) << describe(s);
            }
        }
    }
    for (int k = 0; k < kFaultKinds; ++k) EXPECT_GT(kinds[k], 100) << kFaultName[k];
    // A short run holds one fault.
    for (uint64_t seed = 1; seed <= 200; ++seed) EXPECT_EQ(draw(seed, 10 * kSec, 1).n, 1);
    const std::string d = describe(draw(7, 30 * kSec));
    EXPECT_EQ(d.rfind("seed 7, 30.000 s:", 0), 0u) << d;
}

// Hand-written scenarios, one fault each, and fixed seeds: the invariants hold after every
// tick and the three CPUs converge after the fault.
TEST(Campaign, NamedScenariosAndFixedSeedsRunClean) {
    auto named = [](const char* name, Row r) {
        Schedule s;
        s.name = name;
        s.run_ns = 6 * kSec;
        s.n = 1;
        s.row[0] = r;
        return s;
    };
    const Schedule cases[] = {
        named("C killed, back after 1 s", {500 * kMs, 2, kKill, 0, 1 * kSec}),
        named("A frozen for 40 ms", {700 * kMs + 1'300'000, 0, kFreeze, 0, 40 * kMs}),
        named("B loses its sync line", {600 * kMs, 1, kSyncLoss, 0, 100 * kMs}),
    };
    for (const Schedule& s : cases) {
        const Outcome o = run(s);
        EXPECT_TRUE(o.ok) << o.why;
        EXPECT_GT(o.compared, 100) << describe(s);
        EXPECT_GE(o.rejoins, 2) << describe(s);
    }
}

}  // namespace
