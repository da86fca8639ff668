// Analog input 1 as the CAN subsystem's 40 ms chunk computes it: the channel blocks of kernels B
// and C, the 2-out-of-3 vote and the input's fault flags, on the real application through the
// logic harness with the R40 input image set per kernel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/frame/frame.h"
#include "runtime/platform/bus.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR40 = 3;
constexpr uint16_t k12mA = 31457;   // 12.0 mA at 0.00038147555 mA per count

struct ImageReset {
    ImageReset() {
        std::memset(R5_TMRin, 0, sizeof R5_TMRin);
        std::memset(R5_TMRo, 0, sizeof R5_TMRo);
    }
};

// Kernel k's slot-3 channel 1: read status, counts, update counter, health.
uint16_t* ch1(int k) {
    int16_t* p = k == 0 ? R5_TMRioA : k == 1 ? R5_TMRioB : R5_TMRioC;
    return reinterpret_cast<uint16_t*>(p + 17);
}

class AiOne : public ::testing::Test {
protected:
    ImageReset reset_;
    LogicHarness h;
    std::string ub_;

    void SetUp() override {
        ub_ = user_block_prefix("CNFG_AI.AI_01");
        ASSERT_FALSE(ub_.empty());
        for (const char* n : {"A1_A03_AIO.DIS_KA.OR", "B1_A03_AIO.DIS_KB.OR", "C1_A03_AIO.DIS_KC.OR",
                              "B1_A03_AIO.CH01_OVRD.OR", "C1_A03_AIO.CH01_OVRD.OR"})
            h.hold(n, 0);
        for (int k = 0; k < 3; ++k) ch1(k)[1] = k12mA;
        h.hold("RESET.RESET.B_NAME", 1);
        for (int i = 0; i < 12; ++i) pass();
        h.hold("RESET.RESET.B_NAME", 0);
        pass();
    }
    void TearDown() override { VmeMasterController = 1; }
    // Every update counter moves on by `step`, then one R40 pass.
    void pass(int step = 1) {
        for (int k = 0; k < 3; ++k) ch1(k)[2] = static_cast<uint16_t>(ch1(k)[2] + step);
        h.run_passes(kR40, 1);
    }
    float ma(const char* k) { return h.real(std::string(k) + "_A03_AIO.AI_01.AI_COMBO"); }
};

TEST_F(AiOne, FreshnessWindowOfFifteenCounts) {
    struct Case {
        uint16_t from, to;
        bool fresh;
    } cases[] = {{100, 115, true}, {100, 116, false}, {100, 100, false}, {65535, 0, true}, {65530, 9, true},
                 {65530, 10, false}};
    for (const Case& c : cases) {
        ch1(1)[1] = k12mA;
        pass();
        ch1(1)[2] = c.from;
        h.run_passes(kR40, 1);   // the last counter seen is now `from`
        ASSERT_NEAR(ma("B1"), 12.0f, 1e-3f);
        ch1(1)[1] = 20000;
        ch1(1)[2] = c.to;
        h.run_passes(kR40, 1);
        EXPECT_NEAR(ma("B1"), c.fresh ? 20000 * 0.00038147555f : 12.0f, 1e-3f) << c.from << " -> " << c.to;
        EXPECT_EQ(h.boolean("B1_A03_AIO.AI_01.FAULT"), 0);
        for (int i = 0; i < 8; ++i) pass();   // the staleness count decays
    }
}

TEST_F(AiOne, LatchLevelsAndResetWhileHigh) {
    // A zero count and the calibration offset put the channel exactly on a level.
    for (int k = 0; k < 3; ++k) ch1(k)[1] = 0;
    h.set_real("A1_A03_AIO.CH01_OFFGN.IN_1", 22.0f);
    pass();
    pass();
    EXPECT_EQ(ma("C1"), 22.0f);
    EXPECT_EQ(h.boolean("C1_A03_AIO.AI_01.HI_LATCH"), 1);
    EXPECT_EQ(h.boolean("B1_A03_AIO.AI_01.HI_LATCH"), 1);
    EXPECT_EQ(h.boolean("B1_A03_AIO.AI_01.LATCH_OR"), 1);
    h.hold("RESET.RESET.B_NAME", 1);
    pass();
    EXPECT_EQ(h.boolean("C1_A03_AIO.AI_01.HI_LATCH"), 1);   // still high
    h.set_real("A1_A03_AIO.CH01_OFFGN.IN_1", 12.0f);
    pass();
    pass();
    EXPECT_EQ(h.boolean("C1_A03_AIO.AI_01.HI_LATCH"), 0);
    h.hold("RESET.RESET.B_NAME", 0);
    h.set_real("A1_A03_AIO.CH01_OFFGN.IN_1", 1.99f);
    pass();
    pass();
    EXPECT_EQ(h.boolean("C1_A03_AIO.AI_01.LO_LATCH"), 1);
    // The low override blocks the low latch of its kernel only.
    h.hold("RESET.RESET.B_NAME", 1);
    h.hold("B1_A03_AIO.CH01_OVRD.OR", 1);
    pass();
    pass();
    EXPECT_EQ(h.boolean("B1_A03_AIO.AI_01.LO_LATCH"), 0);
    EXPECT_EQ(h.boolean("C1_A03_AIO.AI_01.LO_LATCH"), 1);
}

TEST_F(AiOne, AllFailedFlagsOnlyWhereTheChannelIsEnabled) {
    h.set_real("A1_A03_AIO.CH01_OFFGN.IN_1", 23.0f);   // every section latched high
    h.hold(ub_ + "CH_ENABL.B_NAME", 0);
    pass();
    pass();
    ASSERT_EQ(h.boolean("CNFG_AI01.VAL_SEL.ALL_FLT"), 1);
    for (const std::string& n : {std::string("CNFG_AI01.SIGFLT_ALL.AND"), std::string("CNFG_AI01.F_AI01_FLT.B_NAME"),
                                 ub_ + "CHN_FLT.B_NAME", ub_ + "AI_FLT.AND", ub_ + "CHNL_FLT.B_NAME"})
        EXPECT_EQ(h.boolean(n), 0) << n;
    EXPECT_EQ(h.boolean(ub_ + "NODE_USED.B_NAME"), 1);
    h.hold(ub_ + "CH_ENABL.B_NAME", 1);
    pass();
    for (const std::string& n : {std::string("CNFG_AI01.SIGFLT_ALL.AND"), std::string("CNFG_AI01.F_AI01_FLT.B_NAME"),
                                 ub_ + "CHN_FLT.B_NAME", ub_ + "AI_FLT.AND", ub_ + "CHNL_FLT.B_NAME"})
        EXPECT_EQ(h.boolean(n), 1) << n;
}

TEST_F(AiOne, OnlyTheVmeMasterComputesKernelsBAndC) {
    VmeMasterController = 0;
    ch1(1)[1] = 20000;
    ch1(2)[1] = 20000;
    ch1(1)[3] = 0x8000;
    for (int i = 0; i < 3; ++i) pass();
    EXPECT_NEAR(ma("B1"), 12.0f, 1e-3f);
    EXPECT_NEAR(ma("C1"), 12.0f, 1e-3f);
    EXPECT_EQ(h.boolean("B1_A03_AIO.AI_01.FAULT"), 0);
    VmeMasterController = 1;
    pass();
    EXPECT_NEAR(ma("C1"), 20000 * 0.00038147555f, 1e-3f);
    EXPECT_EQ(h.boolean("B1_A03_AIO.AI_01.FAULT"), 1);
}

}  // namespace
