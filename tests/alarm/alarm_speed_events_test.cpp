// Speed signal alarm events on the real application through the logic harness: each kernel's
// channel fault of the four speed signals, the signal failed on all kernels and the speed
// differences. The speed channels' latches, votes and module flags are held.
#include <gtest/gtest.h>

#include <string>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR40 = 3, kR80 = 4, kR160 = 5;
const char kKernel[3] = {'A', 'B', 'C'};

std::string alarm(int e) { return "ALM_MASTR.EVENT" + std::to_string(e) + ".B_ALARM"; }
std::string sig(int s) { return "SPDSIG" + std::to_string(s) + "."; }
std::string latch(int s, int k) { return std::string(1, kKernel[k]) + "1_A03_AIO.SS_0" + std::to_string(s) + ".LO_LATCH"; }
const char* const kHealthy[2] = {"B1_A03_AIO.B3HEALTHY.NOT", "C1_A03_AIO.C3HEALTHY.NOT"};
const char* const kDisabled[3] = {"A1_A03_AIO.DIS_KA.OR", "B1_A03_AIO.DIS_KB.OR", "C1_A03_AIO.DIS_KC.OR"};

class SpeedEvents : public ::testing::Test {
protected:
    LogicHarness h;

    // All speed channels good, every kernel's module healthy long enough, below no override.
    void SetUp() override {
        for (int s = 1; s <= 4; ++s) {
            for (int k = 0; k < 3; ++k) {
                h.hold(latch(s, k), 0);
                h.hold(sig(s) + "INPUT_RM.MAXDIFF_" + std::to_string(k + 1), 0);
            }
            h.hold(sig(s) + "N_ALL_FLD.NOT", 1);
        }
        for (int s = 1; s <= 3; ++s) h.hold(sig(s) + "ALL_FAILED.AND", 0);
        h.hold("SPDSIG4.PROX_DLY.DELAY", 0);
        for (const char* d : kDisabled) h.hold(d, 0);
        for (const char* x : kHealthy) h.hold(x, 1);
        h.hold("A1_A03_AIO.A3_OKDLY.DELAY", 1);
        h.hold("MPU.RM_123.MAXDIFF_AL", 0);
        for (int k = 1; k <= 3; ++k) h.hold("MPU.RM_123.MAXDIFF_" + std::to_string(k), 0);
        h.hold("MPU_OVRD.OVRD_OFF_1.A_COMPARE", 1);
        h.hold("RESET.RESET.B_NAME", 0);
        h.run_passes(kR160, 3);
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
        for (int e = 538; e <= 556; ++e)
            if (h.boolean(alarm(e)) == 1) s += std::to_string(e) + " ";
        return s;
    }
};

// Every signal and kernel: a low latch raises 538 + 4(s - 1) + k in the 4th pass (0.1 s), and
// nothing while the kernel's module is disabled.
TEST_F(SpeedEvents, ChannelFaultPerKernel) {
    for (int s = 1; s <= 4; ++s) {
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE("signal " + std::to_string(s) + " kernel " + kKernel[k]);
            const int e = 538 + 4 * (s - 1) + k;
            h.hold(kDisabled[k], 1);
            h.hold(latch(s, k), 1);
            h.run_passes(kR40, 6);
            EXPECT_EQ(set_events(), "") << "module disabled";
            h.hold(kDisabled[k], 0);
            h.run_passes(kR40, 3);
            EXPECT_EQ(set_events(), "");
            h.run_passes(kR40, 1);
            EXPECT_EQ(set_events(), std::to_string(e) + " ");
            h.hold(latch(s, k), 0);
            h.run_passes(kR40, 1);
            reset();
        }
    }
}

// A difference seen while kernel C's module has just become healthy waits for its delay, then
// for the event delay.
TEST_F(SpeedEvents, KernelEventWaitsForTheModuleDelay) {
    h.hold(kHealthy[1], 0);
    h.hold("SPDSIG2.INPUT_RM.MAXDIFF_3", 1);
    h.run_passes(kR40, 5);
    EXPECT_EQ(h.boolean("SPDSIG2.FLT_OOT_3.OR"), 1);
    EXPECT_EQ(h.boolean("SPDSIG2.SPDFLT_C.AND"), 0);
    h.hold(kHealthy[1], 1);
    int p = 0;
    while (h.boolean("C1_A03_AIO.A3_OKDLY.DELAY") == 0 && p < 40) {
        h.run_passes(kR40, 1);
        ++p;
        EXPECT_EQ(h.boolean(alarm(544)), 0);
    }
    EXPECT_GE(p, 20) << "0.8 s of health";
    h.run_passes(kR40, 2);
    EXPECT_EQ(h.boolean(alarm(544)), 0);
    h.run_passes(kR40, 1);
    EXPECT_EQ(set_events(), "544 ");
}

// All inputs of a signal failed: only its all-failed event; signal 4 takes its confirmed delay.
TEST_F(SpeedEvents, AllFailedRaisesOnlyTheAllFailedEvent) {
    for (int k = 0; k < 3; ++k) h.hold(latch(1, k), 1);
    h.hold("SPDSIG1.ALL_FAILED.AND", 1);
    h.hold("SPDSIG1.N_ALL_FLD.NOT", 0);
    h.run_passes(kR40, 8);
    EXPECT_EQ(set_events(), "541 ");
    h.hold("SPDSIG4.PROX_DLY.DELAY", 1);
    h.run_passes(kR40, 1);
    EXPECT_EQ(set_events(), "541 553 ");
}

// Speed differences raise 554 .. 556 only at or above the override-off speed.
TEST_F(SpeedEvents, DifferencesOnlyAboveOverrideOffSpeed) {
    h.hold("MPU_OVRD.OVRD_OFF_1.A_COMPARE", 0);
    h.run_passes(kR160, 2);
    h.hold("MPU.RM_123.MAXDIFF_AL", 1);
    h.hold("MPU.RM_123.MAXDIFF_2", 1);
    h.run_passes(kR160, 2);
    EXPECT_EQ(h.boolean("MPU.DEV_2_AND.AND"), 0);
    EXPECT_EQ(set_events(), "");
    h.hold("MPU_OVRD.OVRD_OFF_1.A_COMPARE", 1);
    h.run_passes(kR160, 2);
    EXPECT_EQ(set_events(), "555 ");
    h.hold("MPU.RM_123.MAXDIFF_AL", 0);
    h.hold("MPU.RM_123.MAXDIFF_3", 1);
    h.run_passes(kR40, 2);
    EXPECT_EQ(h.boolean("MPU.DEV_3_AND.AND"), 0) << "no difference alarm";
}

}  // namespace
