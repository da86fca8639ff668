// An application with no sheet at all: the tables hold only the identity, the pools are empty,
// and the passes run with empty logic.
#include <gtest/gtest.h>

#include <cstring>

#include "appgen/tmr_section.h"
#include "tests/framework/harness/logic_harness.h"

TEST(AppdataEmpty, TablesAndPassesWithoutSheets) {
    LogicHarness h;
    h.run_ticks(70);
    EXPECT_EQ(h.passes(5), 3);   // start-up pass, ticks 33 and 65
    EXPECT_EQ(AllRgExecutedwMMM, 1);
    EXPECT_EQ(NUM_mr_b + NUM_mr_r + NUM_mr_i + NUM_mr_t + NUM_mr_c, 0);
    for (int g = 0; g < APP_NUM_GROUPS; ++g) EXPECT_EQ(app_chunk_count[g], 0);
    EXPECT_EQ(_dbug_hdr[0].last, 2);   // the two identity pseudo-sheets
    EXPECT_EQ(sizeofHMIValueArray, 0);
    EXPECT_EQ(_eeinittab[1].type, 0xFFFFFFFFu);
    EXPECT_EQ(numUserBlockNames, 0);
    char type = 0;
    void* addr = nullptr;
    const char* group = nullptr;
    EXPECT_EQ(get_dbug_address("_APP_VARS.App Name", &type, 0, &addr, &group), 1);
    EXPECT_STREQ(static_cast<const char*>(addr), "EMPTY");
    EXPECT_EQ(get_dbug_address("A.B.C", &type, 0, &addr, &group), -2);
    EXPECT_GT(tmr_section_length(), 0u);
}
