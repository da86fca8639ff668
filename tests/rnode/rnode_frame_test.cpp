// The remote-node configuration frame on a fixture with the real block catalogue, through the
// harness's scheduler and the generated chunks: the sampled configuration tunable (enable,
// one sample per rising pulse, table clamp, block limits from the third slow pass), the order
// of chunks 173 .. 208 with the rendezvous at the head of every fifth, and a configuration
// block cut between two chunks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "appgen/sheets/CFG_TUNE.h"
#include "appgen/sheets/SPLIT.h"
#include "tests/framework/harness/logic_harness.h"
#include "tests/rnode/fixtures/frame/probe_log.h"

// The rendezvous as the chunks call it (the link wraps it): logged, then the real one.
extern "C" void __real__Z8x_rdzvouv();
extern "C" void __wrap__Z8x_rdzvouv() {
    rnode_probe::log().push_back(0);
    __real__Z8x_rdzvouv();
}

namespace {

constexpr int R160 = 5;

// One slow pass with the configuration inputs given.
void pass(LogicHarness& h, bool ena, bool pulse) {
    h.set_bool("CFG_IN.ENA.B_NAME", ena);
    h.set_bool("CFG_IN.PULSE.B_NAME", pulse);
    h.run_passes(R160, 1);
}

// The harness has run the first slow pass; this runs the second, so the next is the third,
// the first with the block limits armed.
void to_third_pass(LogicHarness& h) {
    h.run_passes(R160, 1);
    ASSERT_EQ(AllRgExecutedwMMM, 1);
}

TEST(SampledTunable, SampleIsClampedToTheTableLimits) {
    struct Case {
        int32_t source;
        int32_t stored;
    };
    const Case cases[] = {{0, 1}, {-5, 1}, {81, 80}, {80, 80}, {1, 1}, {48, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE("source " + std::to_string(c.source));
        LogicHarness h;
        h.set_int("CFG_IN.SRC.I_NAME", c.source);
        pass(h, true, true);
        EXPECT_EQ(h.integer("CFG_TUNE.FUNCT.TUNE"), c.stored);
        EXPECT_EQ(h.integer("CFG_TUNE.FUNCT.SAMP_ITUNE"), c.stored);
        EXPECT_EQ(h.boolean("CFG_TUNE.FUNCT.LIMITED"), 0);
        EXPECT_EQ(h.boolean("CFG_TUNE.FUNCT.EN_ENT_OUT"), 1);
        EXPECT_EQ(h.integer("CFG_TUNE.FUNCT.LO_LIM_OUT"), -10000000);
        EXPECT_EQ(h.integer("CFG_TUNE.FUNCT.HI_LIM_OUT"), 10000000);
    }
}

// Pass by pass: enable, pulse, source (and a service-tool write of the stored value before the
// pass when `write` is not 0), then the output and the sample memory after the pass.
struct Step {
    bool ena;
    bool pulse;
    int32_t source;
    int32_t write;
    int32_t out;
    int32_t memory;
};

void run_steps(const std::vector<Step>& steps) {
    LogicHarness h;
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("pass " + std::to_string(++n));
        h.set_int("CFG_IN.SRC.I_NAME", s.source);
        if (s.write != 0) h.set_int("CFG_TUNE.FUNCT.TUNE", s.write);
        pass(h, s.ena, s.pulse);
        EXPECT_EQ(h.integer("CFG_TUNE.FUNCT.SAMP_ITUNE"), s.out);
        EXPECT_EQ(app::CFG_TUNE::FUNCT::st::PREV_TRIG.raw(), s.memory);
    }
}

TEST(SampledTunable, PulseHeldAtOneSamplesOnce) {
    run_steps({
        {true, true, 5, 0, 5, 1},
        {true, true, 9, 0, 5, 1},
        {true, true, 9, 0, 5, 1},
        {true, false, 9, 0, 5, 0},
        {true, true, 9, 0, 9, 1},
    });
}

TEST(SampledTunable, DisabledBlockHoldsEverythingAndResumesOnItsThirdPass) {
    run_steps({
        {true, true, 5, 0, 5, 1},
        // Enable 0: neither the pulse's fall nor a new source nor a write reaches the block; the
        // memory stays 1.
        {false, false, 9, 0, 5, 1},
        {false, true, 9, 7, 5, 1},
        {false, false, 9, 0, 5, 1},
        // Back with the pulse 1 and the memory 1: the written value is in force at once, with
        // no sample; the pulse's 0 clears the memory; the third enabled pass samples.
        {true, true, 9, 0, 7, 1},
        {true, false, 9, 0, 7, 0},
        {true, true, 9, 0, 9, 1},
    });
}

TEST(SampledTunable, DisabledBlockHoldsLimitedAndLimitOutputs) {
    LogicHarness h;
    to_third_pass(h);
    pass(h, true, false);
    ASSERT_EQ(h.boolean("CFG_TUNE.BIG.LIMITED"), 1);
    h.set_int("CFG_TUNE.BIG.TUNE", 5);
    h.set_int("CFG_TUNE.BIG.HI_LIM_OUT", 3);
    pass(h, false, false);
    EXPECT_EQ(h.boolean("CFG_TUNE.BIG.LIMITED"), 1);
    EXPECT_EQ(h.integer("CFG_TUNE.BIG.SAMP_ITUNE"), 10000000);
    EXPECT_EQ(h.integer("CFG_TUNE.BIG.TUNE"), 5);
    EXPECT_EQ(h.integer("CFG_TUNE.BIG.HI_LIM_OUT"), 3);
    pass(h, true, false);
    EXPECT_EQ(h.boolean("CFG_TUNE.BIG.LIMITED"), 0);
    EXPECT_EQ(h.integer("CFG_TUNE.BIG.SAMP_ITUNE"), 5);
    EXPECT_EQ(h.integer("CFG_TUNE.BIG.HI_LIM_OUT"), 10000000);
}

TEST(SampledTunable, BlockLimitsApplyFromTheThirdPass) {
    struct Case {
        int32_t stored;
        int pass;  // 2 or 3
        int32_t out;
        int32_t limited;
    };
    const Case cases[] = {
        {10000000, 2, 10000000, 0},   {10000000, 3, 10000000, 1},  {10000001, 2, 10000001, 0},
        {10000001, 3, 10000000, 1},   {9999999, 3, 9999999, 0},    {-9999999, 3, -9999999, 0},
        {-10000000, 3, -10000000, 1}, {-10000001, 2, -10000001, 0}, {-10000001, 3, -10000000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.stored) + " pass " + std::to_string(c.pass));
        LogicHarness h;
        if (c.pass == 3) to_third_pass(h);
        h.set_int("CFG_TUNE.BIG.TUNE", c.stored);
        pass(h, true, false);
        EXPECT_EQ(h.integer("CFG_TUNE.BIG.TUNE"), c.out);
        EXPECT_EQ(h.integer("CFG_TUNE.BIG.SAMP_ITUNE"), c.out);
        EXPECT_EQ(h.boolean("CFG_TUNE.BIG.LIMITED"), c.limited);
    }
}

TEST(SampledTunable, BlockWithoutEnableAtItsLimitFromTheFirstPass) {
    // Stored 10,000,000 from its default: unlimited in the first two passes, limited in the third.
    LogicHarness h;
    EXPECT_EQ(h.passes(R160), 1);
    EXPECT_EQ(h.boolean("CFG_TUNE.BIG_ON.LIMITED"), 0);
    EXPECT_EQ(h.integer("CFG_TUNE.BIG_ON.SAMP_ITUNE"), 10000000);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("CFG_TUNE.BIG_ON.LIMITED"), 0);
    h.run_passes(R160, 1);
    EXPECT_EQ(h.boolean("CFG_TUNE.BIG_ON.LIMITED"), 1);
    EXPECT_EQ(h.integer("CFG_TUNE.BIG_ON.SAMP_ITUNE"), 10000000);
}

TEST(SampledTunable, RealSamplesCompareOrdered) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float source;
        float stored;  // NaN: stored as NaN
        int32_t limited;
    };
    const Case cases[] = {{nan, nan, 0}, {-5.5f, -5.5f, 0}, {2.0e38f, 1.0e38f, 1}, {-1.0e38f, -1.0e38f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("source " + std::to_string(c.source));
        LogicHarness h;
        to_third_pass(h);
        h.set_real("CFG_IN.RSRC.A_NAME", c.source);
        pass(h, true, true);
        const float v = h.real("CFG_TUNE.LEVEL.SAMP_TUNE");
        if (std::isnan(c.stored)) {
            EXPECT_TRUE(std::isnan(v));
            EXPECT_TRUE(std::isnan(h.real("CFG_TUNE.LEVEL.TUNE")));
        } else {
            EXPECT_EQ(v, c.stored);
        }
        EXPECT_EQ(h.boolean("CFG_TUNE.LEVEL.LIMITED"), c.limited);
    }
}

// ---- chunks ----

TEST(ConfigurationChunks, RunOnceEachInOrderWithTheRendezvousFirst) {
    LogicHarness h;
    // Expected from chunk 173 to the end of the pass: every chunk once, and a rendezvous (0)
    // ahead of 176, 181, ..., 206 only.
    std::vector<int> expected;
    for (int k = 173; k <= 208; ++k) {
        if (k % 5 == 1) expected.push_back(0);
        expected.push_back(k);
    }
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE("pass " + std::to_string(p));
        rnode_probe::log().clear();
        h.run_passes(R160, 1);
        const std::vector<int>& log = rnode_probe::log();
        // Earlier chunks have only their own rendezvous (6, 11, ..., 171): 34 of them.
        size_t start = 0;
        while (start < log.size() && log[start] == 0) ++start;
        EXPECT_EQ(start, 34u);
        EXPECT_EQ(std::vector<int>(log.begin() + static_cast<long>(start), log.end()), expected);
    }
}

TEST(ConfigurationChunks, BlockCutBetweenTwoChunksMatchesAWholeOne) {
    LogicHarness h;
    struct Input {
        bool ena;
        bool pulse;
        int32_t source;
    };
    const Input inputs[] = {{true, true, 12},  {true, false, 30}, {true, true, 30}, {false, false, 44},
                            {false, true, 44}, {true, true, 81},  {true, false, 0}, {true, true, 0}};
    const char* fields[] = {"ENA_CONFIG.B_NAME",        "RLY_FUNCTION.TUNE",       "RLY_FUNCTION.SAMP_ITUNE",
                            "RLY_FUNCTION.LIMITED",     "RLY_FUNCTION.EN_ENT_OUT",
                            "RLY_FUNCTION.LO_LIM_OUT",  "RLY_FUNCTION.HI_LIM_OUT", "FUNCT_INT.I_NAME"};
    int n = 0;
    for (const Input& in : inputs) {
        SCOPED_TRACE("pass " + std::to_string(++n));
        h.set_int("CFG_IN.SRC.I_NAME", in.source);
        pass(h, in.ena, in.pulse);
        for (const char* f : fields) {
            EXPECT_EQ(h.integer(std::string("_ub1.") + f), h.integer(std::string("_ub2.") + f)) << f;
        }
        EXPECT_EQ(h.text("_ub1.FUNCT_STRNG.S_NAME"), h.text("_ub2.FUNCT_STRNG.S_NAME"));
        EXPECT_EQ(app::SPLIT::CUT.RLY_FUNCTION.st_b[0].raw(), app::SPLIT::WHOLE.RLY_FUNCTION.st_b[0].raw());
    }
    EXPECT_EQ(h.integer("_ub1.RLY_FUNCTION.SAMP_ITUNE"), 1);
}

}  // namespace
