// The instances whose configuration side runs in the remote-node configuration chunks, on the
// real program: each under its number (entry N - 1 of the user-block name table), and a
// parent's pin name reaching the instance's inner variable.
#include <gtest/gtest.h>

#include <string>

#include "runtime/appif/appdata_tables.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

// `count` instances numbered from `first`, parents PREFIX + index (from `index`, zero-padded to
// `width` digits).
struct Span {
    int first;
    const char* prefix;
    int index;
    int count;
    int width;
};

const Span kRuns[] = {
    {100, "IFACE_TAJ.TAJ1", 1, 2, 1},        // TAJ11, TAJ12 (suffix added below)
    {102, "INL_CTRL.OPTI_STATUS", 0, 1, 0},  {13, "AUX_CTRL.OPTI_INFO", 0, 1, 0},
    {113, "JV1_AIO.CNFG_AI_", 1, 8, 1},      {121, "JV1_AIO.CNFG_AO_", 1, 2, 1},
    {131, "JV2_AIO.CNFG_AI_", 1, 8, 1},      {139, "JV2_AIO.CNFG_AO_", 1, 2, 1},
    {14, "CNFG_AI.AI_", 1, 6, 2},            {157, "JV4_BI.BI_", 1, 1, 1},
    {158, "JV4_BI.BI_", 10, 7, 2},           {165, "JV4_BI.BI_", 2, 8, 1},
    {173, "JV5_BO.RELAY_", 1, 16, 2},        {190, "MAP.MAP_DISPLAY_POINTS", 0, 1, 0},
};

std::string parent_of(const Span& r, int k) {
    std::string p = r.prefix;
    if (r.width == 0) return p;
    std::string i = std::to_string(r.index + k);
    while (static_cast<int>(i.size()) < r.width) i = "0" + i;
    p += i;
    if (r.first == 100) p += "_DMD";
    return p;
}

TEST(RemoteNodeInstances, EachUnderItsNumber) {
    LogicHarness h;
    int rows = 0;
    for (const Span& r : kRuns) {
        for (int k = 0; k < r.count; ++k) {
            const int num = r.first + k;
            const std::string parent = parent_of(r, k);
            SCOPED_TRACE(parent);
            ASSERT_LE(num, numUserBlockNames);
            EXPECT_STREQ(UserBlockNames[num - 1], parent.c_str());
            EXPECT_EQ(user_block_prefix(parent), "_ub" + std::to_string(num) + ".");
            ++rows;
        }
    }
    EXPECT_EQ(rows, 63);
    EXPECT_STREQ(UserBlockNames[185], "JV5_BO.RELAY_14");
}

TEST(RemoteNodeInstances, ParentPinReachesTheInnerVariable) {
    LogicHarness h;
    struct Case {
        const char* pin;
        const char* sheet;
        const char* inner;
    };
    const Case cases[] = {
        {"JV5_BO.RELAY_14.FUNCT_C", "_ub186", "RLY_FUNCT.IN"},
        {"JV4_BI.BI_1.TAG.IN", "_ub157", "TAG.IN"},
        {"JV4_BI.BI_9.TAG.IN", "_ub172", "TAG.IN"},
        {"IFACE_TAJ.TAJ12_DMD.DRVR_FRC.NO", "_ub101", "DRVR_FRC.NO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pin);
        char sh[KZ_SHEET_BUF], rem[KZ_REMAINDER_BUF];
        ASSERT_EQ(parseCatBlkFld(c.pin, sh, rem), 1);
        EXPECT_STREQ(sh, c.sheet);
        EXPECT_STREQ(rem, c.inner);
        // The parent's name and the instance's name give one slot.
        char type = 0;
        void* by_parent = nullptr;
        const char* group = nullptr;
        ASSERT_EQ(get_dbug_address(c.pin, &type, 0, &by_parent, &group), 1);
        EXPECT_EQ(by_parent, h.address(std::string(c.sheet) + "." + c.inner));
    }
    // The contacts' built-in tags follow their parents.
    EXPECT_EQ(h.text("_ub157.TAG.IN"), "Contact JV4_BI1");
    EXPECT_EQ(h.text("_ub158.TAG.IN"), "Contact JV4_BI10");
    EXPECT_EQ(h.text("_ub172.TAG.IN"), "Contact JV4_BI9");
}

}  // namespace
