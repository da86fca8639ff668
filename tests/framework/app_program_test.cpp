// The real program's sheets under the logic harness: every group runs its passes from the
// start-up on, which every sheet test builds on.
#include <gtest/gtest.h>

#include "tests/framework/harness/logic_harness.h"

TEST(AppProgram, EveryGroupRunsItsPassesFromTheStartUp) {
    LogicHarness h;
    int before[6];
    for (int g = 0; g < 6; ++g) before[g] = h.passes(g);
    h.run_passes(5, 2);
    for (int g = 0; g < 6; ++g) EXPECT_GT(h.passes(g), before[g]) << "group " << g;
}
