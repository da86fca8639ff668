// The alarm events of the 36 analog input channels on the real application through the logic
// harness: the section, difference and channel-fault conditions, and which override suppresses
// each section event. The channel processing's outputs are held as the inputs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR20 = 2, kR40 = 3, kR80 = 4, kR160 = 5;
const char kKernel[3] = {'A', 'B', 'C'};

int base(int nn) { return 225 + 5 * (nn - 1); }
std::string alarm(int n) { return "ALM_MASTR.EVENT" + std::to_string(n) + ".B_ALARM"; }
std::string f(const char* fmt, int a, int b = 0, int c = 0) {
    char s[64];
    std::snprintf(s, sizeof s, fmt, a, b, c);
    return s;
}
// Kernel k's (0..2) module and position of channel nn.
std::string latch(int nn, int k) {
    return nn <= 12 ? f("%c1_A03_AIO.AI_%02d.LATCH_OR", kKernel[k], nn)
                    : f("%c1_A05_AIO.AI_%02d.LATCH_OR", kKernel[k], nn - 12);
}
std::string ovrd(int nn, int k) {
    return nn <= 12 ? f("%c1_A03_AIO.CH%02d_OVRD.OR", kKernel[k], nn)
                    : f("%c1_A05_AIO.CH%02d_OVRD.OR", kKernel[k], nn - 12);
}
std::string enable(int nn) { return nn == 1 ? std::string("_ub14.CH_ENABL.B_NAME") : f("CNFG_AI%02d.ENABL_CH.B_NAME", nn); }

class AiEvents : public ::testing::Test {
protected:
    LogicHarness h;

    // Every channel enabled, all sections good, nothing overridden, nothing latched.
    void SetUp() override {
        for (int nn = 1; nn <= 36; ++nn) {
            for (int k = 0; k < 3; ++k) {
                h.hold(latch(nn, k), 0);
                h.hold(ovrd(nn, k), 0);
            }
            h.hold(f("CNFG_AI%02d.VAL_SEL.ALL_FLT", nn), 0);
            h.hold(f("CNFG_AI%02d.VAL_SEL.MAXDIFF_AL", nn), 0);
            h.hold(f("CNFG_AI%02d.F_AI%02d_FLT.B_NAME", nn, nn), 0);
            h.hold(enable(nn), 1);
        }
        h.hold("RESET.RESET.B_NAME", 0);
        h.run_passes(kR160, 2);
        reset();
        for (int n = 225; n <= 404; ++n) ASSERT_EQ(h.boolean(alarm(n)), 0) << n;
    }
    void reset() {
        h.hold("RESET.RESET.B_NAME", 1);
        h.run_passes(kR80, 2);
        h.hold("RESET.RESET.B_NAME", 0);
        h.run_passes(kR80, 2);
    }
    // Every event of 225..404 that is set, as a list of numbers.
    std::string set_events() {
        std::string s;
        for (int n = 225; n <= 404; ++n)
            if (h.boolean(alarm(n)) == 1) s += std::to_string(n) + " ";
        return s;
    }
    // The values an R40 pass reads from R10, R20 and R160 after holds of those groups.
    void settle() {
        h.run_passes(kR20, 1);
        h.run_passes(kR160, 2);
    }
};

TEST_F(AiEvents, SectionFaultRaisesOnlyItsKernelsEventInTheFirstPass) {
    h.hold(latch(2, 1), 1);
    h.run_passes(kR40, 1);
    EXPECT_EQ(set_events(), "231 ");
    EXPECT_EQ(h.boolean("CNFG_AI02.SIGFLT_B.B_NAME"), 1);
    EXPECT_EQ(h.boolean("CNFG_AI02.B_FLT.AND"), 1);
}

// Every section latch reaches its own event: set one at a time, each raises exactly one more.
TEST_F(AiEvents, EachSectionLatchRaisesItsOwnEvent) {
    int count = 0;
    for (int nn = 1; nn <= 36; ++nn)
        for (int k = 0; k < 3; ++k) {
            h.hold(latch(nn, k), 1);
            h.run_passes(kR40, 1);
            ++count;
            EXPECT_EQ(h.boolean(alarm(base(nn) + k)), 1) << latch(nn, k);
            int set = 0;
            for (int e = 225; e <= 404; ++e) set += h.boolean(alarm(e));
            EXPECT_EQ(set, count) << latch(nn, k) << ": " << set_events();
        }
}

TEST_F(AiEvents, AllSectionsFailedRaisesTheChannelFaultOnlyOnAnEnabledChannel) {
    for (const bool enabled : {true, false}) {
        for (int k = 0; k < 3; ++k) h.hold(latch(2, k), 1);
        h.hold("CNFG_AI02.VAL_SEL.ALL_FLT", 1);
        // The channel fault is formed upstream from the all-failed flag and the enable.
        h.hold("CNFG_AI02.F_AI02_FLT.B_NAME", enabled ? 1 : 0);
        h.hold(enable(2), enabled ? 1 : 0);
        settle();
        h.run_passes(kR40, 3);
        EXPECT_EQ(set_events(), enabled ? "234 " : "") << enabled;
        EXPECT_EQ(h.boolean("CNFG_AI02.NOT_ALL.NOT"), 0);
        for (int k = 0; k < 3; ++k) h.hold(latch(2, k), 0);
        h.hold("CNFG_AI02.VAL_SEL.ALL_FLT", 0);
        h.hold("CNFG_AI02.F_AI02_FLT.B_NAME", 0);
        settle();
        reset();
    }
    // Section events already set stay latched when all sections then fail.
    h.hold(latch(2, 0), 1);
    h.run_passes(kR40, 1);
    for (int k = 1; k < 3; ++k) h.hold(latch(2, k), 1);
    h.hold("CNFG_AI02.VAL_SEL.ALL_FLT", 1);
    h.hold("CNFG_AI02.F_AI02_FLT.B_NAME", 1);
    h.run_passes(kR40, 2);
    EXPECT_EQ(set_events(), "230 234 ");
}

TEST_F(AiEvents, DifferenceCountsOnlyOnAChannelInUse) {
    for (const int nn : {1, 2, 13, 36}) {
        h.hold(enable(nn), 0);
        settle();
        h.hold(f("CNFG_AI%02d.VAL_SEL.MAXDIFF_AL", nn), 1);
        h.run_passes(kR40, 2);
        EXPECT_EQ(set_events(), "") << nn;
        h.hold(enable(nn), 1);
        settle();
        h.run_passes(kR40, 2);
        EXPECT_EQ(set_events(), std::to_string(base(nn) + 3) + " ") << nn;
        h.hold(f("CNFG_AI%02d.VAL_SEL.MAXDIFF_AL", nn), 0);
        reset();
    }
}

// For every channel and kernel, the section event follows the override of its own kernel's
// module at the channel's own position and no other: with every section faulted and every
// override set, the overrides are released one at a time and each release raises exactly its
// event.
TEST_F(AiEvents, EachSectionEventFollowsOnlyItsOwnOverride) {
    for (int nn = 1; nn <= 36; ++nn)
        for (int k = 0; k < 3; ++k) {
            h.hold(ovrd(nn, k), 1);
            h.hold(latch(nn, k), 1);
        }
    settle();
    h.run_passes(kR40, 2);
    EXPECT_EQ(set_events(), "");
    for (int nn = 1; nn <= 36; ++nn)
        for (int k = 0; k < 3; ++k) {
            h.hold(ovrd(nn, k), 0);
            settle();
            h.run_passes(kR40, 2);
            const int n = base(nn) + k;
            EXPECT_EQ(h.boolean(alarm(n)), 1) << ovrd(nn, k);
            int count = 0;
            for (int e = 225; e <= 404; ++e) count += h.boolean(alarm(e));
            EXPECT_EQ(count, 3 * (nn - 1) + k + 1) << ovrd(nn, k) << ": " << set_events();
        }
}

TEST_F(AiEvents, KernelCSlot5OutOfUseBlocksItsEventsAndAResetClearsThem) {
    // The overrides of kernel C's slot-5 positions come from its out-of-use flag.
    for (int nn = 13; nn <= 36; ++nn) h.unhold(ovrd(nn, 2));
    h.hold("C1_A05_AIO.DIS_KC.OR", 0);
    for (int nn = 13; nn <= 36; ++nn) h.hold(f("CNFG_AI%02d.DISAB_CH.B_NAME", nn), 0);
    settle();
    h.run_passes(kR40, 2);
    for (int nn = 13; nn <= 36; ++nn) h.hold(latch(nn, 2), 1);
    h.run_passes(kR40, 1);
    std::string all_c;
    for (int nn = 13; nn <= 36; ++nn) all_c += std::to_string(base(nn) + 2) + " ";
    EXPECT_EQ(set_events(), all_c);

    h.hold("C1_A05_AIO.DIS_KC.OR", 1);
    settle();
    h.run_passes(kR40, 2);
    EXPECT_EQ(set_events(), all_c);   // set before: stays until a reset
    reset();
    h.run_passes(kR40, 2);
    EXPECT_EQ(set_events(), "");   // cleared although the latches persist, and not raised again
}

TEST_F(AiEvents, OwnOverrideOfTheDifferenceEvent233) {
    h.set_bool("ALM_MASTR.EVENT233.OVRD", true);
    h.hold("CNFG_AI02.VAL_SEL.MAXDIFF_AL", 1);
    h.run_passes(kR40, 5);
    EXPECT_EQ(set_events(), "");
    h.set_bool("ALM_MASTR.EVENT233.OVRD", false);
    h.run_passes(kR40, 1);
    EXPECT_EQ(set_events(), "233 ");
    h.set_bool("ALM_MASTR.EVENT233.OVRD", true);
    reset();   // the difference persists: the override lets the reset clear it
    h.run_passes(kR40, 1);
    EXPECT_EQ(set_events(), "");
}

}  // namespace
