// Analog input channels, their three-section votes and the slot-5 channel enables, run on the
// real application through the logic harness with the R40 input image set per kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "app/frame/frame.h"
#include "appgen/sheets/A1_A03_AIO.h"
#include "appgen/sheets/A1_A05_AIO.h"
#include "runtime/blocks/channels/channels.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR40 = 3, kR160 = 5;
const char* const kKernel[3] = {"A1", "B1", "C1"};

// Zeroes the images before the harness makes its start-up passes.
struct ImageReset {
    ImageReset() {
        std::memset(R5_TMRin, 0, sizeof R5_TMRin);
        std::memset(R5_TMRo, 0, sizeof R5_TMRo);
    }
};

int16_t* part(int k) { return k == 0 ? R5_TMRioA : k == 1 ? R5_TMRioB : R5_TMRioC; }

// Halfwords of kernel k's part: slot-3 channel n (1..12) read status, counts, counter, status;
// slot-5 channel n (1..24) counts, counter, status.
int16_t* s3(int k, int n) { return part(k) + 17 + 4 * (n - 1); }
int16_t* s5(int k, int n) { return part(k) + (k == 0 ? 66 : 65) + 3 * (n - 1); }
void set_counts3(int k, int n, uint16_t c) { s3(k, n)[1] = static_cast<int16_t>(c); }
void set_counts5(int k, int n, uint16_t c) { s5(k, n)[0] = static_cast<int16_t>(c); }

std::string ch3(int k, int n) {
    char b[32];
    std::snprintf(b, sizeof b, "%s_A03_AIO.AI_%02d.", kKernel[k], n);
    return b;
}
std::string ch5(int k, int n) {
    char b[32];
    std::snprintf(b, sizeof b, "%s_A05_AIO.AI_%02d.", kKernel[k], n);
    return b;
}
std::string in(int nn) {
    char b[16];
    std::snprintf(b, sizeof b, "CNFG_AI%02d.", nn);
    return b;
}
// The user block of a parent (CNFG_AI.AI_01 ...): _ubN by the generated name table.
std::string ub(const std::string& parent) {
    const std::string p = user_block_prefix(parent);
    if (p.empty()) ADD_FAILURE() << "no user block " << parent;
    return p.empty() ? "?" : p;
}
std::string ub_of(int nn) {
    char b[24];
    std::snprintf(b, sizeof b, "CNFG_AI.AI_%02d", nn);
    return ub(b);
}

constexpr uint16_t k12mA = 31457;   // 12.0 mA at 25 mA full scale

class Ai : public ::testing::Test {
protected:
    ImageReset reset_;
    LogicHarness h;

    // Every update counter advances by `step` (fresh by default), then one R40 pass.
    void pass(int step = 1) {
        for (int k = 0; k < 3; ++k) {
            for (int n = 1; n <= 12; ++n) s3(k, n)[2] = static_cast<int16_t>(s3(k, n)[2] + step);
            for (int n = 1; n <= 24; ++n) s5(k, n)[1] = static_cast<int16_t>(s5(k, n)[1] + step);
        }
        h.run_passes(kR40, 1);
    }
    // R40 passes with moving counters until R160 has made one more pass.
    void pass160() {
        const int p = h.passes(kR160);
        while (h.passes(kR160) == p) pass();
    }
    // Slot-5 channels are enabled through the R160 list, read by R40 from R160's last pass.
    void enable5(bool on) {
        for (int n = 1; n <= 24; ++n) h.hold("CHAN_ENA.AINS.LIST_" + std::to_string(n), on ? 1 : 0);
        pass160();
    }
    // Every channel at 12 mA, slot 5 enabled, the stale levels decayed and the latches of the
    // start-up passes reset.
    // The slot-3 section disables come from the speed-sensing fault chains (power-up pulse,
    // CPU and module faults of a chassis the harness does not model): sections in service.
    void SetUp() override {
        h.hold("A1_A03_AIO.DIS_KA.OR", 0);
        h.hold("B1_A03_AIO.DIS_KB.OR", 0);
        h.hold("C1_A03_AIO.DIS_KC.OR", 0);
        // The slot-5 disables have their producer too, which a bare harness leaves set.
        h.hold("A1_A05_AIO.DIS_KA.OR", 0);
        h.hold("B1_A05_AIO.DIS_KB.OR", 0);
        h.hold("C1_A05_AIO.DIS_KC.OR", 0);
    }
    void settle() {
        for (int k = 0; k < 3; ++k) {
            for (int n = 1; n <= 12; ++n) set_counts3(k, n, k12mA);
            for (int n = 1; n <= 24; ++n) set_counts5(k, n, k12mA);
        }
        enable5(true);
        h.hold("RESET.RESET.B_NAME", 1);
        for (int i = 0; i < 10; ++i) pass();
        h.hold("RESET.RESET.B_NAME", 0);
        pass();
    }
    float ma(const std::string& name) { return h.real(name + "AI_COMBO"); }
};

// ---- conversion ----

TEST_F(Ai, GainFollowsConfAndValueIsTwoFusedMultiplyAdds) {
    settle();
    struct Case {
        int conf;
        uint16_t counts;
        float offset, gain;
    } cases[] = {
        {0, 65535, 0.0f, 1.0f}, {1, 65535, 0.0f, 1.0f}, {2, 65535, 0.0f, 1.0f},
        {2, 1175, -3.3f, 1.1f},   // fused and unfused results differ here
        {0, 32768, 0.5f, 0.9f},
    };
    for (const Case& c : cases) {
        h.set_int("A1_A05_AIO.AI_01.CONF", c.conf);
        h.set_real("A1_A05_AIO.CH01_OFFGN.IN_1", c.offset);
        h.set_real("A1_A05_AIO.CH01_OFFGN.IN_2", c.gain);
        set_counts5(0, 1, c.counts);
        pass();
        const float g = c.conf == 0 ? 0.00030518044f : 0.00038147555f;
        const float fused = std::fmaf(std::fmaf(float(c.counts), g, 0.0f), c.gain, c.offset);
        EXPECT_EQ(ma(ch5(0, 1)), fused) << "CONF " << c.conf << " counts " << c.counts;
        EXPECT_EQ(h.real("A1_A05_AIO.CH01_OFFGN.LIST_2"), c.gain);
    }
    volatile float x = float(1175) * 0.00038147555f, p = x * 1.1f;
    ASSERT_NE(std::fmaf(x, 1.1f, -3.3f), p + -3.3f) << "the table needs a case where fusing matters";
    EXPECT_NEAR(h.real("B1_A05_AIO.AI_01.AI_COMBO"), std::fmaf(std::fmaf(k12mA, 0.00038147555f, 0.0f), 0.9f, 0.5f),
                1e-6)
        << "kernel B: its own counts and CONF, kernel A's list";
    // Full scale before calibration.
    h.set_int("A1_A05_AIO.AI_01.CONF", 2);
    h.set_real("A1_A05_AIO.CH01_OFFGN.IN_1", 0.0f);
    h.set_real("A1_A05_AIO.CH01_OFFGN.IN_2", 1.0f);
    set_counts5(0, 1, 65535);
    set_counts3(2, 4, 65535);
    pass();
    EXPECT_NEAR(ma(ch5(0, 1)), 25.0f, 1e-5);
    EXPECT_NEAR(ma(ch3(2, 4)), 25.0f, 1e-5) << "slot 3 uses 25 mA full scale from start-up";
    EXPECT_EQ(R5_TMRo[0], 0);
    EXPECT_EQ(R5_TMRo[1], 0) << "output words are 0 with the offset at 0";
}

TEST_F(Ai, NegativeCalibrationGainIsForcedToZero) {
    settle();
    h.set_real("A1_A03_AIO.CH02_OFFGN.IN_2", -1.0f);   // outside its limits, as a corrupt value
    h.set_real("A1_A03_AIO.CH02_OFFGN.IN_1", 4.0f);
    set_counts3(1, 2, 40000);
    pass();
    EXPECT_EQ(h.real("A1_A03_AIO.CH02_OFFGN.LIST_2"), 0.0f);
    EXPECT_EQ(ma(ch3(1, 2)), 4.0f);
}

// ---- freshness ----

TEST_F(Ai, Slot5CounterSteps) {
    settle();
    struct Case {
        int step;
        bool stale;
    } cases[] = {{17, false}, {18, true}, {0, true}, {-1, false}, {-30000, false}, {1, false}};
    set_counts5(1, 3, 30000);
    for (const Case& c : cases) {
        // Three stale passes leave FAULT as it was, the fourth sets it.
        for (int i = 0; i < 4; ++i) {
            const int32_t before = h.boolean(ch5(1, 3) + "FAULT");
            pass(c.step);
            if (!c.stale) {
                EXPECT_EQ(h.boolean(ch5(1, 3) + "FAULT"), 0) << "step " << c.step;
                break;
            }
            EXPECT_EQ(h.boolean(ch5(1, 3) + "FAULT"), i < 3 ? before : 1) << "step " << c.step << " pass " << i;
            if (i == 3) {
                EXPECT_NEAR(ma(ch5(1, 3)), 0.0f, 1e-6) << "counts taken as 0";
            }
        }
        pass();   // one fresh pass clears it
        EXPECT_EQ(h.boolean(ch5(1, 3) + "FAULT"), 0);
    }
}

TEST_F(Ai, Slot5StatusBit15FreezesTheCounterMemory) {
    settle();
    set_counts5(0, 5, 30000);
    s5(0, 5)[2] = static_cast<int16_t>(0x8000);
    for (int i = 0; i < 5; ++i) {
        pass(6);
        EXPECT_EQ(h.boolean(ch5(0, 5) + "FAULT"), 1);
        EXPECT_NE(ma(ch5(0, 5)), 0.0f) << "the counts are still converted";
    }
    s5(0, 5)[2] = 0;
    pass(6);   // 30 counts since the frozen memory: stale
    EXPECT_EQ(h.boolean(ch5(0, 5) + "FAULT"), 1);
    pass(6);
    EXPECT_EQ(h.boolean(ch5(0, 5) + "FAULT"), 0);
}

TEST_F(Ai, Slot3CounterSteps) {
    settle();
    struct Case {
        int step;
        bool stale;
    } cases[] = {{15, false}, {16, true}, {0, true}, {1, false}};
    set_counts3(0, 6, 30000);
    for (const Case& c : cases) {
        set_counts3(0, 6, 30000);
        pass();
        set_counts3(0, 6, 20000);
        pass(c.step);
        EXPECT_NEAR(ma(ch3(0, 6)), (c.stale ? 30000 : 20000) * 0.00038147555f, 1e-4) << "step " << c.step;
        for (int i = 0; i < 6; ++i) pass();   // let the level decay
    }
}

TEST_F(Ai, Slot3StaleLevelAndHeldPass) {
    settle();
    set_counts3(1, 7, 30000);
    pass();
    // From level 0: 3, 6, 9 hold the value, the fourth stale pass faults with counts 0.
    set_counts3(1, 7, 10000);
    for (int i = 0; i < 3; ++i) {
        pass(0);
        EXPECT_EQ(h.boolean(ch3(1, 7) + "FAULT"), 0);
        EXPECT_NEAR(ma(ch3(1, 7)), 30000 * 0.00038147555f, 1e-4);
    }
    pass(0);
    EXPECT_EQ(h.boolean(ch3(1, 7) + "FAULT"), 1);
    EXPECT_EQ(ma(ch3(1, 7)), 0.0f);
    EXPECT_EQ(h.boolean(ch3(1, 7) + "LATCH_OR"), 1);
    // Recovery: FAULT clears at once, the level decays one step per pass (9 -> 7 after two).
    pass();
    EXPECT_EQ(h.boolean(ch3(1, 7) + "FAULT"), 0);
    pass();
    pass(0);   // level 7 + 3 > 9: faults again at once
    EXPECT_EQ(h.boolean(ch3(1, 7) + "FAULT"), 1);
    for (int i = 0; i < 12; ++i) pass();
    h.hold("RESET.RESET.B_NAME", 1);
    pass();
    h.hold("RESET.RESET.B_NAME", 0);
    set_counts3(1, 7, k12mA);   // 12 mA
    pass();
    ASSERT_EQ(h.boolean(ch3(1, 7) + "LATCH_OR"), 0);
    const float held = ma(ch3(1, 7));
    // A held pass with status bit 15: FAULT 1, the rest keeps its values.
    s3(1, 7)[3] = static_cast<int16_t>(0x8000);
    set_counts3(1, 7, 0);
    pass(0);
    EXPECT_EQ(h.boolean(ch3(1, 7) + "FAULT"), 1);
    EXPECT_EQ(h.boolean(ch3(1, 7) + "LATCH_OR"), 0);
    EXPECT_EQ(ma(ch3(1, 7)), held);
    EXPECT_EQ(h.boolean(ch3(1, 7) + "LO_LATCH"), 0);
}

TEST_F(Ai, KernelNotGood) {
    settle();
    set_counts3(2, 1, k12mA);
    set_counts5(2, 1, k12mA);
    h.set_real("A1_A03_AIO.CH01_OFFGN.IN_1", 1.5f);
    h.cpusgood = 3;   // C left out
    pass();
    EXPECT_EQ(h.boolean(ch3(2, 1) + "FAULT"), 1);
    EXPECT_EQ(ma(ch3(2, 1)), 1.5f) << "slot 3: counts 0, the list offset";
    EXPECT_EQ(h.boolean(ch5(2, 1) + "FAULT"), 1);
    EXPECT_NEAR(ma(ch5(2, 1)), 12.0f, 1e-3) << "slot 5: the counts found are converted";
    EXPECT_EQ(h.boolean(ch3(0, 1) + "FAULT"), 0);
}

// ---- latches ----

TEST_F(Ai, LatchDelayCountsFortyMillisecondsPerPass) {
    settle();
    h.set_real("A1_A05_AIO.AI_02.LATCH_DLY", 100.0f);
    h.set_real("A1_A03_AIO.AI_10.LATCH_DLY", 100.0f);
    set_counts5(0, 2, 60000);   // 22.9 mA
    set_counts3(0, 10, 60000);
    const float timers[] = {40, 80, 120, 120};
    for (int i = 0; i < 4; ++i) {
        pass();
        EXPECT_EQ(app::A1_A05_AIO::AI_02::st::HI_TMR.get(), timers[i]) << i;
        EXPECT_EQ(h.boolean(ch5(0, 2) + "HI_LATCH"), i == 3 ? 1 : 0) << i;
        EXPECT_EQ(h.boolean(ch3(0, 10) + "HI_LATCH"), i == 3 ? 1 : 0) << i;
    }
    // Channels 01..08 latch at once.
    set_counts3(0, 3, 60000);
    pass();
    EXPECT_EQ(h.boolean(ch3(0, 3) + "HI_LATCH"), 1);
}

TEST_F(Ai, LatchThresholdsOverrideAndReset) {
    settle();
    // Values exactly at the set points: a calibration offset puts them there.
    h.set_real("A1_A05_AIO.CH04_OFFGN.IN_2", 0.0f + 0.1f);
    struct Case {
        const char* what;
        float value;
        bool ovrd;
        int hi, lo;
    } cases[] = {
        {"equal to HI_SP is high", 22.0f, false, 1, 0},
        {"equal to LO_SP is not low", 2.0f, false, 0, 0},
        {"below LO_SP is low", 1.9f, false, 0, 1},
        {"override blocks the low latch", 1.9f, true, 0, 0},
        {"override leaves the high latch", 23.0f, true, 1, 0},
    };
    set_counts5(0, 4, 0);
    for (const Case& c : cases) {
        h.set_real("A1_A05_AIO.CH04_OFFGN.IN_1", c.value);
        h.hold("A1_A05_AIO.CH04_OVRD.OR", c.ovrd ? 1 : 0);
        h.hold("RESET.RESET.B_NAME", 1);
        pass();
        h.hold("RESET.RESET.B_NAME", 0);
        pass();
        EXPECT_EQ(ma(ch5(0, 4)), c.value) << c.what;
        EXPECT_EQ(h.boolean(ch5(0, 4) + "HI_LATCH"), c.hi) << c.what;
        EXPECT_EQ(h.boolean(ch5(0, 4) + "LO_LATCH"), c.lo) << c.what;
        EXPECT_EQ(h.boolean(ch5(0, 4) + "LATCH_OR"), c.hi | c.lo) << c.what;
    }
    // Reset with the condition still present keeps the latch; once it is gone the reset clears it.
    h.set_real("A1_A05_AIO.CH04_OFFGN.IN_1", 23.0f);
    h.hold("A1_A05_AIO.CH04_OVRD.OR", 0);
    pass();
    h.hold("RESET.RESET.B_NAME", 1);
    pass();
    EXPECT_EQ(h.boolean(ch5(0, 4) + "HI_LATCH"), 1);
    h.set_real("A1_A05_AIO.CH04_OFFGN.IN_1", 12.0f);
    pass();
    EXPECT_EQ(h.boolean(ch5(0, 4) + "HI_LATCH"), 0);
    h.hold("RESET.RESET.B_NAME", 0);
    // Without the reset a latch stays after its condition has gone.
    h.set_real("A1_A05_AIO.CH04_OFFGN.IN_1", 1.0f);
    pass();
    h.set_real("A1_A05_AIO.CH04_OFFGN.IN_1", 12.0f);
    pass();
    EXPECT_EQ(h.boolean(ch5(0, 4) + "LO_LATCH"), 1);
}

TEST_F(Ai, DisabledSlot5ChannelFreezes) {
    settle();
    set_counts5(1, 9, 60000);
    h.set_real("A1_A05_AIO.CH09_OFFGN.IN_1", 1.0f);
    pass();
    const float v = ma(ch5(1, 9));
    ASSERT_EQ(h.boolean(ch5(1, 9) + "HI_LATCH"), 1);
    h.hold("CHAN_ENA.AINS.LIST_9", 0);
    pass160();
    R5_TMRo[0x30 + 4 * 8] = 77;   // a stale word: only a running channel rewrites it
    s5(1, 9)[2] = static_cast<int16_t>(0x8000);
    set_counts5(1, 9, 100);
    for (int i = 0; i < 5; ++i) pass(0);
    EXPECT_EQ(ma(ch5(1, 9)), v);
    EXPECT_EQ(h.boolean(ch5(1, 9) + "FAULT"), 0) << "disabling does not fault the channel";
    EXPECT_EQ(h.boolean(ch5(1, 9) + "HI_LATCH"), 1);
    EXPECT_EQ(R5_TMRo[0x30 + 4 * 8], 77);
    h.hold("CHAN_ENA.AINS.LIST_9", 1);
    pass160();
    pass();
    EXPECT_EQ(R5_TMRo[0x30 + 4 * 8], 0);
    EXPECT_EQ(h.boolean(ch5(1, 9) + "FAULT"), 1);
}

TEST_F(Ai, Slot5ModuleHealthAndOverrides) {
    settle();
    h.hold("A1_A03_AIO.BOOTDONE.NOT", 1);
    pass();
    EXPECT_EQ(h.boolean("A1_A05_AIO.FLT.IO_FLT"), 1) << "identity word 0";
    EXPECT_EQ(h.boolean("A1_A05_AIO.A5HEALTHY.NOT"), 0);
    R5_TMRioA[65] = static_cast<int16_t>(0x1887);
    pass();
    EXPECT_EQ(h.boolean("A1_A05_AIO.FLT.IO_FLT"), 0);
    EXPECT_EQ(h.boolean("A1_A05_AIO.A5MODFLT.OR"), 0);
    EXPECT_EQ(h.boolean("A1_A05_AIO.A5HEALTHY.NOT"), 1);
    s5(0, 24)[2] = static_cast<int16_t>(0x8000);
    pass();
    EXPECT_EQ(h.boolean("A1_A05_AIO.A5MODFLT.OR"), 1);
    EXPECT_EQ(h.boolean("A1_A05_AIO.A5HEALTHY.NOT"), 0);
    h.hold("A1_A03_AIO.BOOTDONE.NOT", 0);
    pass();
    EXPECT_EQ(h.boolean("A1_A05_AIO.A5HEALTHY.NOT"), 1) << "not before the boot is done";
    // Overrides: the kernel's disable or the output's own.
    const char* outs[4][2] = {{"CH0UT5_OVRD", "CNFG_AO.AO_05_DISABL.B_NAME"},
                              {"CH0UT10_OVRD", "CNFG_AO.AO_10_DISABL.B_NAME"},
                              {"CH0UT11_OVRD", "CNFG_AO.AO_11_DISABL.B_NAME"},
                              {"CH0UT12_OVRD", "CNFG_AO.AO_12_DISABL.B_NAME"}};
    // The output configuration disables unused outputs: all four in use here.
    for (auto& o : outs) h.hold(o[1], 0);
    for (auto& o : outs) {
        h.hold(o[1], 1);
        pass160();
        pass();
        for (auto& p : outs)
            EXPECT_EQ(h.boolean(std::string("A1_A05_AIO.") + p[0] + ".OR"), p[0] == o[0] ? 1 : 0) << o[0];
        h.hold(o[1], 0);
    }
    pass160();
    h.hold("A1_A05_AIO.DIS_KA.OR", 1);
    pass();
    for (auto& p : outs) EXPECT_EQ(h.boolean(std::string("A1_A05_AIO.") + p[0] + ".OR"), 1);
}

// ---- votes ----

TEST_F(Ai, LatchedSectionIsLeftOutOfTheVote) {
    settle();
    for (int k = 0; k < 3; ++k) set_counts5(k, 6, k12mA);   // 12 mA
    set_counts5(0, 6, 60000);                                // section A high: HI_LATCH, no FAULT
    pass();
    ASSERT_EQ(h.boolean(ch5(0, 6) + "FAULT"), 0);
    ASSERT_EQ(h.boolean(ch5(0, 6) + "HI_LATCH"), 1);
    EXPECT_EQ(h.integer(in(18) + "VAL_SEL.NUM_GOOD"), 2);
    EXPECT_NEAR(h.real(in(18) + "VAL_SEL.A_3_RM"), 12.0f, 1e-3);
    EXPECT_EQ(h.real(in(18) + "VAL_SEL.VALUE_1"), ma(ch5(0, 6)));
    EXPECT_EQ(h.boolean(in(18) + "VAL_SEL.ALL_FLT"), 0);
}

TEST_F(Ai, SectionDisablesLeaveSectionsOut) {
    settle();
    for (int k = 0; k < 3; ++k) set_counts3(k, 5, uint16_t(k12mA + 2000 * k));
    pass();
    EXPECT_EQ(h.integer(in(5) + "VAL_SEL.NUM_GOOD"), 3);
    h.hold("B1_A03_AIO.DIS_KB.OR", 1);
    pass();
    EXPECT_EQ(h.integer(in(5) + "VAL_SEL.NUM_GOOD"), 2);
    h.hold("A1_A03_AIO.DIS_KA.OR", 1);
    h.hold("C1_A03_AIO.DIS_KC.OR", 1);
    pass();
    EXPECT_EQ(h.real(in(5) + "VAL_SEL.A_3_RM"), 0.0f);
    EXPECT_EQ(h.boolean(in(5) + "VAL_SEL.ALL_FLT"), 0) << "all disabled is not all failed";
}

// A section that deviates from the selected value by more than MAXDIFF_SP (1 mA) for ALM_DLY
// (3000 ms: the deviation timer counts 40 ms per R40 pass) raises the input's deviation alarm
// and its own deviation flag, not the others'.
TEST_F(Ai, DeviatingSectionAlarmsAfterTheAlarmDelay) {
    settle();
    const struct {
        int nn, kernel;   // input, deviating section (0 = A)
    } cases[] = {{5, 2}, {18, 0}, {36, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nn);
        const std::string v = in(c.nn) + "VAL_SEL.";
        if (c.nn <= 12) set_counts3(c.kernel, c.nn, k12mA + 6000);   // about 2.3 mA high
        else set_counts5(c.kernel, c.nn - 12, k12mA + 6000);
        for (int i = 0; i < 70; ++i) pass();                       // 2800 ms
        EXPECT_EQ(h.boolean(v + "MAXDIFF_AL"), 0);
        for (int i = 0; i < 10; ++i) pass();                       // 3200 ms
        EXPECT_EQ(h.boolean(v + "MAXDIFF_AL"), 1);
        for (int n = 0; n < 3; ++n) EXPECT_EQ(h.boolean(v + "MAXDIFF_" + std::to_string(n + 1)), n == c.kernel ? 1 : 0) << n;
        EXPECT_NEAR(h.real(v + "A_3_RM"), 12.0f, 1e-3);
        // Back in line, and the latched alarms reset.
        if (c.nn <= 12) set_counts3(c.kernel, c.nn, k12mA);
        else set_counts5(c.kernel, c.nn - 12, k12mA);
        h.hold("RESET.RESET.B_NAME", 1);
        pass();
        pass();
        h.hold("RESET.RESET.B_NAME", 0);
        pass();
        EXPECT_EQ(h.boolean(v + "MAXDIFF_AL"), 0);
    }
}

// All three sections of an input faulted (status bit 15 on each kernel's channel).
void fail_sections(int nn, bool on) {
    for (int k = 0; k < 3; ++k) {
        int16_t* st = nn <= 12 ? s3(k, nn) + 3 : s5(k, nn - 12) + 2;
        *st = static_cast<int16_t>(on ? 0x8000 : 0);
    }
}

TEST_F(Ai, AllFailedFaultAndItsEnables) {
    settle();
    struct Case {
        const char* what;
        int nn;
        const char* enable_hold;   // enable held 1 (nullptr: none)
        const char* zero_hold;     // enable held 0
        bool use_mod05;
        int sigflt, chnl;
    } cases[] = {
        {"input 02 enabled", 2, "CNFG_AI02.ENABL_CH.B_NAME", nullptr, false, 1, 1},
        {"input 02 not enabled", 2, nullptr, "CNFG_AI02.ENABL_CH.B_NAME", false, 0, 0},
        {"input 01 takes its user block's enable", 1, nullptr, "UB", false, 0, 0},
        {"input 01 with its user block enabled", 1, nullptr, nullptr, false, 1, 1},
        {"input 19 takes input 18's enable", 19, "CNFG_AI19.ENABL_CH.B_NAME", "CNFG_AI18.ENABL_CH.B_NAME", true, 0, 0},
        {"input 19 with input 18 enabled", 19, "CNFG_AI18.ENABL_CH.B_NAME", nullptr, true, 1, 1},
        {"slot-5 module not in use", 25, "CNFG_AI25.ENABL_CH.B_NAME", nullptr, false, 1, 0},
        {"slot-5 module in use", 25, "CNFG_AI25.ENABL_CH.B_NAME", nullptr, true, 1, 1},
    };
    for (const Case& c : cases) {
        const std::string u = ub_of(c.nn);
        // "UB": the user block's own enable.
        auto name = [&](const char* n) { return std::string(n) == "UB" ? u + "CH_ENABL.B_NAME" : std::string(n); };
        h.hold(u + "CH_ENABL.B_NAME", 1);
        if (c.enable_hold) h.hold(name(c.enable_hold), 1);
        if (c.zero_hold) h.hold(name(c.zero_hold), 0);
        // The slot-5 module counts as in use while its first channel (input 13) is enabled.
        h.hold(ub_of(13) + "CH_ENABL.B_NAME", c.use_mod05 ? 1 : 0);
        pass160();
        pass160();   // the in-use flag, formed in the 160 ms pass, reaches the 40 ms inputs
        fail_sections(c.nn, true);
        pass();
        EXPECT_EQ(h.boolean(in(c.nn) + "VAL_SEL.ALL_FLT"), 1) << c.what;
        EXPECT_EQ(h.integer(in(c.nn) + "VAL_SEL.NUM_GOOD"), 0) << c.what;
        EXPECT_EQ(h.boolean(in(c.nn) + "SIGFLT_ALL.AND"), c.sigflt) << c.what;
        char f[32];
        std::snprintf(f, sizeof f, "F_AI%02d_FLT.B_NAME", c.nn);
        EXPECT_EQ(h.boolean(in(c.nn) + f), c.sigflt) << c.what;
        EXPECT_EQ(h.boolean(u + "CHN_FLT.B_NAME"), c.sigflt) << c.what;
        EXPECT_EQ(h.boolean(u + "NODE_USED.B_NAME"), c.nn <= 12 || c.use_mod05 ? 1 : 0) << c.what;
        EXPECT_EQ(h.boolean(u + "CHNL_FLT.B_NAME"), c.chnl) << c.what;
        // Clear for the next case.
        fail_sections(c.nn, false);
        if (c.enable_hold) h.unhold(name(c.enable_hold));
        if (c.zero_hold) h.hold(name(c.zero_hold), 1);
        h.hold("RESET.RESET.B_NAME", 1);
        pass();
        pass();
        h.hold("RESET.RESET.B_NAME", 0);
        pass();
        EXPECT_EQ(h.boolean(in(c.nn) + "VAL_SEL.ALL_FLT"), 0) << c.what;
    }
}

TEST_F(Ai, AllFailedHoldsUntilResetOnceASectionRecovers) {
    settle();
    for (int k = 0; k < 3; ++k) set_counts3(k, 12, k12mA);
    pass();
    fail_sections(12, true);
    pass();
    ASSERT_EQ(h.boolean(in(12) + "VAL_SEL.ALL_FLT"), 1);
    s3(1, 12)[3] = 0;   // section B recovers
    pass();
    pass();
    EXPECT_EQ(h.boolean(in(12) + "VAL_SEL.ALL_FLT"), 1);
    EXPECT_EQ(h.real(in(12) + "VAL_SEL.A_3_RM"), 0.0f);
    h.hold("RESET.RESET.B_NAME", 1);
    pass();
    h.hold("RESET.RESET.B_NAME", 0);
    EXPECT_EQ(h.boolean(in(12) + "VAL_SEL.ALL_FLT"), 0);
    EXPECT_NEAR(h.real(in(12) + "VAL_SEL.A_3_RM"), 12.0f, 1e-3);
    EXPECT_EQ(h.integer(in(12) + "VAL_SEL.NUM_GOOD"), 1);
}

TEST_F(Ai, StartUpLatchesNothingWithHealthyModules) {
    // No reset: the start-up passes (counter not yet moving) must leave nothing latched.
    for (int k = 0; k < 3; ++k) {
        for (int n = 1; n <= 12; ++n) set_counts3(k, n, k12mA);
        for (int n = 1; n <= 24; ++n) set_counts5(k, n, k12mA);
    }
    for (int i = 0; i < 3; ++i) pass();
    enable5(true);
    for (int i = 0; i < 3; ++i) pass();
    for (int nn = 1; nn <= 36; ++nn) {
        EXPECT_EQ(h.boolean(in(nn) + "VAL_SEL.ALL_FLT"), 0) << nn;
        EXPECT_EQ(h.integer(in(nn) + "VAL_SEL.NUM_GOOD"), 3) << nn;
        EXPECT_NEAR(h.real(in(nn) + "VAL_SEL.A_3_RM"), 12.0f, 1e-3) << nn;
    }
    EXPECT_EQ(h.boolean("A1_A05_AIO.A5MODFLT.OR"), 1) << "identity word 0 in this image";
}

// ---- channel enables ----

TEST_F(Ai, ChannelEnableList) {
    // Input 13, the slot-5 module's first channel, enabled: the module is in use.
    for (int nn = 13; nn <= 36; ++nn) h.hold(ub_of(nn) + "CH_ENABL.B_NAME", nn % 2);
    h.hold(ub_of(20) + "CH_ENABL.B_NAME", 0);   // channel 20 has no function
    pass160();
    for (int k = 1; k <= 24; ++k) {
        EXPECT_EQ(h.boolean("CHAN_ENA.AINS.LIST_" + std::to_string(k)), (k + 12) % 2) << k;
        EXPECT_EQ(h.boolean(in(k + 12) + "ENABL_CH.B_NAME"), (k + 12) % 2) << k;
    }
    EXPECT_EQ(h.boolean("CHAN_ENA.AINS.LIST_8"), 0);
    h.set_bool("CHAN_ENA.MOD5_USED.IN_2", true);
    pass160();
    EXPECT_EQ(h.boolean("CHASSIS.USE_MOD05.B_NAME"), 1);
    EXPECT_EQ(h.boolean("CHAN_ENA.ENA_ALL_CH.B_NAME"), 1);
    for (int k = 1; k <= 24; ++k) EXPECT_EQ(h.boolean("CHAN_ENA.AINS.LIST_" + std::to_string(k)), 1) << k;
    h.hold(ub_of(13) + "CH_ENABL.B_NAME", 0);
    pass160();
    EXPECT_EQ(h.boolean("CHASSIS.USE_MOD05.B_NAME"), 0);
    EXPECT_EQ(h.boolean("CHAN_ENA.AINS.LIST_8"), 0) << "the switch needs the module in use";
    h.hold(ub("CNFG_AO.AO_01") + "USED.GT", 1);
    pass160();
    EXPECT_EQ(h.boolean("CNFG_AO.AO_01_ENABL.B_NAME"), 1);
}

}  // namespace
