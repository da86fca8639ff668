// The alarm events of the 24 contact inputs on the real application through the logic harness:
// the section fault flags of the votes, the events' numbering, delays and overrides, and the
// kernel B and C slot-3 module health delays. The kernels' readings and module flags are held.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR20 = 2, kR40 = 3, kR80 = 4, kR160 = 5;
const char kKernel[3] = {'A', 'B', 'C'};

int base(int n) { return 466 + 3 * (n - 1); }
std::string alarm(int e) { return "ALM_MASTR.EVENT" + std::to_string(e) + ".B_ALARM"; }
std::string di(int n, const char* rest) {
    char s[48];
    std::snprintf(s, sizeof s, "CNFG_DI%02d.%s", n, rest);
    return s;
}
// Kernel k's (0..2) reading of input n (12 .. 24).
std::string reading(int n, int k) {
    char s[48];
    std::snprintf(s, sizeof s, "%c1_A04_BI%d.DI_%02d.BIO_BI", kKernel[k], n == 12 ? 2 : 3, n);
    return s;
}
const char* const kDisable[3] = {"A1_A04_DIO.DIS_KA.OR", "B1_A04_DIO.DIS_KB.OR", "C1_A04_DIO.DIS_KC.OR"};

class DiEvents : public ::testing::Test {
protected:
    LogicHarness h;

    // Every kernel usable, the readings of inputs 12 .. 24 all 0, no reset.
    void SetUp() override {
        for (const char* d : kDisable) h.hold(d, 0);
        for (int n = 12; n <= 24; ++n)
            for (int k = 0; k < 3; ++k) h.hold(reading(n, k), 0);
        h.hold("RESET.RESET.B_NAME", 0);
        h.run_passes(kR160, 2);
        reset();
        ASSERT_EQ(set_events(), "");
    }
    void reset() {
        h.hold("RESET.RESET.B_NAME", 1);
        h.run_passes(kR80, 2);
        h.hold("RESET.RESET.B_NAME", 0);
        h.run_passes(kR80, 2);
    }
    std::string set_events() {
        std::string s;
        for (int e = 466; e <= 537; ++e)
            if (h.boolean(alarm(e)) == 1) s += std::to_string(e) + " ";
        return s;
    }
    void read3(int n, int a, int b, int c) {
        h.hold(reading(n, 0), a);
        h.hold(reading(n, 1), b);
        h.hold(reading(n, 2), c);
    }
    // 40 ms passes until flag FLT_k of input n sets (0 when it does not within `limit`).
    int passes_to_flag(int n, int k, int limit) {
        const std::string flt = di(n, ("VAL_SEL.FLT_" + std::to_string(k + 1)).c_str());
        for (int p = 1; p <= limit; ++p) {
            h.run_passes(kR40, 1);
            if (h.boolean(flt) == 1) return p;
        }
        return 0;
    }
};

// Every input and kernel: a section fault flag raises event 466 + 3(n - 1) + k and only that one.
// Inputs 1 to 11 take their flags from the faster votes, 12 to 24 from their own.
TEST_F(DiEvents, EachSectionFlagRaisesItsOwnEvent) {
    for (int n = 1; n <= 24; ++n) {
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE("input " + std::to_string(n) + " kernel " + kKernel[k]);
            const std::string flag = n == 1 ? di(1, (std::string("SIGFLT_") + kKernel[k] + ".B_NAME").c_str())
                                            : di(n, ("VAL_SEL.FLT_" + std::to_string(k + 1)).c_str());
            h.hold(flag, 1);
            h.run_passes(kR40, 1);
            EXPECT_EQ(set_events(), std::to_string(base(n) + k) + " ");
            if (n > 1) {
                EXPECT_EQ(h.boolean(di(n, (std::string("SIGFLT_") + kKernel[k] + ".B_NAME").c_str())), 1);
            }
            h.unhold(flag);
            h.hold(flag, 0);
            h.run_passes(kR40, 1);
            reset();
            EXPECT_EQ(set_events(), "");
        }
    }
}

// Three usable kernels: the odd one out is flagged in the 4th pass of disagreement (0.1 s) and
// its event picks up in that same pass; a two-kernel vote flags the kernel that differs from
// the default value; one kernel never flags; none gives the default.
TEST_F(DiEvents, VoteFlagsAndEventsInTheSamePass) {
    struct Case {
        int n, a, b, c, dfltv;
        const char* dropped;   // disabled kernels
        int b3, good, flagged;   // expected vote, count, kernel flagged (-1: none)
    };
    const Case cases[] = {
        {13, 1, 1, 0, 0, "", 1, 3, 2},
        {12, 0, 0, 1, 0, "", 0, 3, 2},
        {24, 0, 1, 0, 0, "", 0, 3, 1},
        {20, 1, 0, 0, 0, "B", 0, 2, 0},
        {20, 1, 0, 0, 1, "B", 1, 2, 2},
        {17, 0, 1, 1, 0, "AB", 1, 1, -1},
        {17, 1, 0, 1, 1, "ABC", 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("input " + std::to_string(c.n) + " dropped " + c.dropped + " default " + std::to_string(c.dfltv));
        h.set_bool(di(c.n, "VAL_SEL.DFLT"), c.dfltv != 0);
        for (int k = 0; k < 3; ++k) h.hold(kDisable[k], std::string(c.dropped).find(kKernel[k]) != std::string::npos);
        read3(c.n, c.a, c.b, c.c);
        h.run_passes(kR20, 1);
        const int flagged_pass = c.flagged < 0 ? 0 : passes_to_flag(c.n, c.flagged, 10);
        if (c.flagged >= 0) {
            EXPECT_EQ(flagged_pass, 4);
            EXPECT_EQ(set_events(), std::to_string(base(c.n) + c.flagged) + " ") << "in the flag's own pass";
        } else {
            h.run_passes(kR40, 10);
            EXPECT_EQ(set_events(), "");
        }
        EXPECT_EQ(h.boolean(di(c.n, "VAL_SEL.B_3_RM")), c.b3);
        EXPECT_EQ(h.integer(di(c.n, "VAL_SEL.NUM_GOOD")), c.good);
        read3(c.n, 0, 0, 0);
        for (const char* d : kDisable) h.hold(d, 0);
        h.set_bool(di(c.n, "VAL_SEL.DFLT"), false);
        h.run_passes(kR20, 2);
        reset();
        EXPECT_EQ(set_events(), "");
    }
}

// A disagreement shorter than the delay flags nothing and restarts the count; the own override
// holds the event while the flag still follows the vote, and lets a reset clear the event.
TEST_F(DiEvents, ShortDisagreementAndOverride) {
    read3(15, 0, 1, 0);
    h.run_passes(kR40, 3);
    read3(15, 0, 0, 0);
    h.run_passes(kR40, 1);
    read3(15, 0, 1, 0);
    EXPECT_EQ(passes_to_flag(15, 1, 10), 4) << "the count started again";
    EXPECT_EQ(set_events(), "509 ");
    h.set_bool("ALM_MASTR.EVENT509.OVRD", true);
    reset();
    EXPECT_EQ(h.boolean("CNFG_DI15.SIGFLT_B.B_NAME"), 1) << "flag set again while the kernel disagrees";
    EXPECT_EQ(set_events(), "");
    h.run_passes(kR40, 5);
    EXPECT_EQ(set_events(), "") << "overridden";
}

// Event 468 has no delay setting; the others' delays count in 40 ms passes.
TEST_F(DiEvents, EventDelays) {
    EXPECT_EQ(h.real("ALM_MASTR.EVENT469.DLY_TIME"), 0.0f);
    h.set_real("ALM_MASTR.EVENT469.DLY_TIME", 0.08f);
    h.hold("CNFG_DI02.VAL_SEL.FLT_1", 1);
    h.run_passes(kR40, 2);
    EXPECT_EQ(h.boolean(alarm(469)), 0);
    h.run_passes(kR40, 1);
    EXPECT_EQ(h.boolean(alarm(469)), 1) << "third pass";
}

// The kernel B and C slot-3 health delays: 0.8 s of health before DELAY, dropped at once.
TEST_F(DiEvents, SlotThreeHealthDelays) {
    for (const char* k : {"B", "C"}) {
        SCOPED_TRACE(k);
        const std::string healthy = std::string(k) + "1_A03_AIO." + k + "3HEALTHY.NOT";
        const std::string dly = std::string(k) + "1_A03_AIO.A3_OKDLY.DELAY";
        h.hold(healthy, 0);
        h.run_passes(kR40, 2);
        EXPECT_EQ(h.boolean(dly), 0);
        h.hold(healthy, 1);
        h.run_passes(kR40, 19);
        EXPECT_EQ(h.boolean(dly), 0) << "0.76 s";
        h.run_passes(kR40, 3);
        EXPECT_EQ(h.boolean(dly), 1);
        h.hold(healthy, 0);
        h.run_passes(kR40, 1);
        EXPECT_EQ(h.boolean(dly), 0);
    }
}

}  // namespace
