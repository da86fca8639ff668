// The frame on three CPU processes under the chassis, in test pace: the inputs that differ per
// CPU are gathered into one voted image that is the same on the three CPUs; an output word that
// one CPU computed differently is outvoted before each CPU writes its own registers; and the
// real start-up runs every group's passes with the scheduler, the transfers and the start flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "app/frame/frame.h"
#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"
#include "appgen/sheets/XF.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/hw_image.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/platform/section_hash.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "tests/frame/fixture/frame_fx.h"
#include "tests/platform/three_cpus.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

enum : int {
    kDone = 0,
    kGood,
    kInSync,
    kHash10,          // hashes of the voted images R10, R20, R40, R80
    kHash20,
    kHash40,
    kHash80,
    kIn10 = 8,        // R7_TMRin halfwords 0 (A), 56 (B), 112 (C)
    kIn40 = 11,       // R5_TMRin halfwords 18 (A), 138 + 18 (B), 276 + 18 (C)
    kOut = 14,        // R7_TMRo halfwords 12, 13, 37 after the scatter
    kStarted = 20,
    kCounters = 21,   // 6 pass counters
    kCalls = 27,      // 6 chunk call counts
    kErrors = 33,     // chunk order errors, all groups
    kAllRg = 34,      // AllRgExecuted, AllRgExecutedwMMM at the start of R160 passes 1 .. 3
    kSeen = 40,
    kUp,
    kFlags,           // AllRgExecuted, AllRgExecutedwMMM now
    kFlagsMmm,
    kSeen160,
    kEnd,
};

volatile int32_t* mb() { return sim_mailbox().word; }

void hashes() {
    mb()[kHash10] = static_cast<int32_t>(fnv1a_bytes(R7_TMRin, sizeof R7_TMRin));
    mb()[kHash20] = static_cast<int32_t>(fnv1a_bytes(R6_TMRin, sizeof R6_TMRin));
    mb()[kHash40] = static_cast<int32_t>(fnv1a_bytes(R5_TMRin, sizeof R5_TMRin));
    mb()[kHash80] = static_cast<int32_t>(fnv1a_bytes(R4_TMRin, sizeof R4_TMRin));
}

// ---- gather and scatter in lock-step ----

int io_program(int) {
    GetWhoIam();
    systmr_init();
    mb()[kInSync] = CpuInSync;
    mb()[kGood] = cpusgood;
    VmeMasterController = 1;
    const int w = who_i_am;
    int32_t* const flags[3][4] = {
        {&_A3_fail_flag, &_A4_fail_flag, &_A5_fail_flag, &_A6_fail_flag},
        {&_A9_fail_flag, &_A10_fail_flag, &_A11_fail_flag, &_A12_fail_flag},
        {&_A15_fail_flag, &_A16_fail_flag, &_A17_fail_flag, nullptr}};
    for (int32_t* f : flags[w])
        if (f != nullptr) *f = 0;

    int (*const g10[3])() = {_R10_ingatherA, _R10_ingatherB, _R10_ingatherC};
    int (*const g20[3])() = {_R20_ingatherA, _R20_ingatherB, _R20_ingatherC};
    int (*const g40[3])() = {_R40_ingatherA, _R40_ingatherB, _R40_ingatherC};
    int (*const g80[3])() = {_R80_ingatherA, _R80_ingatherB, _R80_ingatherC};
    g10[w]();
    g20[w]();
    g40[w]();
    g80[w]();
    hashes();
    mb()[kIn10] = static_cast<uint16_t>(R7_TMRin[0]);
    mb()[kIn10 + 1] = static_cast<uint16_t>(R7_TMRin[56]);
    mb()[kIn10 + 2] = static_cast<uint16_t>(R7_TMRin[112]);
    mb()[kIn40] = static_cast<uint16_t>(R5_TMRin[18]);
    mb()[kIn40 + 1] = static_cast<uint16_t>(R5_TMRin[138 + 18]);
    mb()[kIn40 + 2] = static_cast<uint16_t>(R5_TMRin[276 + 18]);

    // The chunks of every CPU computed the same image but for two words: CPU B's copy of
    // halfword 12 differs, and the three copies of halfword 13 all differ.
    for (int i = 0; i < 40; ++i) R7_TMRo[i] = static_cast<int16_t>(0x100 + i);
    if (w == 1) R7_TMRo[12] = 0x777;
    R7_TMRo[13] = static_cast<int16_t>(10 * (w + 1));
    void (*const s10[3])() = {_R10_outscatterA, _R10_outscatterB, _R10_outscatterC};
    s10[w]();
    mb()[kOut] = R7_TMRo[12];
    mb()[kOut + 1] = R7_TMRo[13];
    mb()[kOut + 2] = R7_TMRo[37];
    mb()[kDone] = 1;
    return 0;
}

TEST(FrameThreeCpus, InputsOfEachCpuAreVotedIntoOneImageAndOutputsAreOutvotedBeforeWriting) {
    ThreeCpus cpus(io_program);
    Chassis& chassis = cpus.ch;
    // Each CPU's modules answer values of their own: contact state of bank 1 and the first
    // slot-3 analog count differ per CPU.
    for (int c = 0; c < 3; ++c) {
        hw_io_poke16(chassis.hw(), c, io_module_address(4, 0x150), static_cast<uint16_t>(0x1000 + c));
        hw_io_poke16(chassis.hw(), c, io_module_address(3, 0x200), static_cast<uint16_t>(0x2000 + c));
        for (uint32_t r : {0x1c0u, 0x3e0u, 0x10cu}) {
            hw_io_poke16(chassis.hw(), c, io_module_address(3, r), 0xDEAD);
            hw_io_poke16(chassis.hw(), c, io_module_address(4, r), 0xDEAD);
        }
    }
    chassis.start();
    auto word = [&](int c, int i) { return chassis.mailbox(c).word[i]; };
    ASSERT_TRUE(cpus.run_until_each([&](int c) { return word(c, kDone) == 1; }, 30 * kSec));
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(word(c, kInSync), 1);
        EXPECT_EQ(word(c, kGood), 7);
        for (int h = kHash10; h <= kHash80; ++h) EXPECT_EQ(word(c, h), word(0, h)) << h;
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(word(c, kIn10 + x), 0x1000 + x);
            EXPECT_EQ(word(c, kIn40 + x), 0x2000 + x);
        }
        EXPECT_EQ(word(c, kOut), 0x100 + 12);   // B's copy outvoted
        EXPECT_EQ(word(c, kOut + 1), 20);       // all three differ: the median
        EXPECT_EQ(word(c, kOut + 2), 0x100 + 37);
    }
    // Each CPU wrote only its own registers, with the voted values.
    HwImage& hw = chassis.hw();
    EXPECT_EQ(hw_io_peek16(hw, 0, io_module_address(3, 0x1c0)), 0x100 + 12);
    EXPECT_EQ(hw_io_peek16(hw, 0, io_module_address(3, 0x3e0)), 20);
    EXPECT_EQ(hw_io_peek16(hw, 1, io_module_address(3, 0x1c0)), 0x100 + 20);
    EXPECT_EQ(hw_io_peek16(hw, 1, io_module_address(4, 0x10c)), 0x100 + 37);
    EXPECT_EQ(hw_io_peek16(hw, 2, io_module_address(4, 0x10c)), 0x100 + 38);
    EXPECT_EQ(hw_io_peek16(hw, 0, io_module_address(4, 0x10c)), 0x100 + 36);
}

// ---- the whole frame under the real start-up and scheduler ----

int run_program(int) {
    os_image_install(nullptr);
    std::memset(&frame_fx_log, 0, sizeof frame_fx_log);
    mb()[kStarted] = tRGStart() == 0 ? 1 : -1;
    taskDelay(200);   // one second of passes
    const int key = intLock();
    const int32_t counters[6] = {TaskCounter_R5,  TaskCounter_R10, TaskCounter_R20,
                                 TaskCounter_R40, TaskCounter_R80, TaskCounter_R160};
    int32_t errors = 0;
    for (int g = 0; g < 6; ++g) {
        mb()[kCounters + g] = counters[g];
        mb()[kCalls + g] = frame_fx_log.calls[g];
        errors += frame_fx_log.errors[g];
    }
    mb()[kErrors] = errors;
    for (int i = 0; i < 3; ++i) {
        mb()[kAllRg + 2 * i] = frame_fx_log.all_rg[i];
        mb()[kAllRg + 2 * i + 1] = frame_fx_log.all_rg_mmm[i];
    }
    mb()[kSeen] = app::XF::SEEN::I_NAME.get();
    mb()[kUp] = app::XF::UP::I_NAME.get();
    mb()[kSeen160] = app::XF::SEEN160::I_NAME.get();
    mb()[kFlags] = AllRgExecuted;
    mb()[kFlagsMmm] = AllRgExecutedwMMM;
    mb()[kGood] = cpusgood;
    hashes();
    intUnlock(key);
    tRGEnd();
    mb()[kDone] = 1;
    return 0;
}

TEST(FrameThreeCpus, TheStartedProgramRunsEveryGroupsChunksTransfersAndStartFlags) {
    ThreeCpus cpus(run_program);
    Chassis& chassis = cpus.ch;
    chassis.start();
    auto word = [&](int c, int i) { return chassis.mailbox(c).word[i]; };
    ASSERT_TRUE(cpus.run_until_each([&](int c) { return word(c, kDone) == 1; }, 60 * kSec));
    ASSERT_TRUE(chassis.wait_cpus_exit(5 * kSec));
    const int kChunks[6] = {1, 3, 2, 7, 3, 2};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(word(c, kStarted), 1);
        EXPECT_EQ(word(c, kGood), 7);
        EXPECT_EQ(word(c, kErrors), 0);
        for (int g = 0; g < 6; ++g) {
            EXPECT_EQ(word(c, kCounters + g), word(0, kCounters + g)) << g;
            EXPECT_EQ(word(c, kCalls + g), word(c, kCounters + g) * kChunks[g]) << g;
        }
        EXPECT_GE(word(c, kCounters + 5), 4);
        EXPECT_EQ(word(c, kAllRg + 0), 0);
        EXPECT_EQ(word(c, kAllRg + 1), 0);
        EXPECT_EQ(word(c, kAllRg + 2), 1);
        EXPECT_EQ(word(c, kAllRg + 3), 0);
        EXPECT_EQ(word(c, kAllRg + 4), 1);
        EXPECT_EQ(word(c, kAllRg + 5), 1);
        EXPECT_EQ(word(c, kFlags), 1);
        EXPECT_EQ(word(c, kFlagsMmm), 1);
        // R40 reads R10's count as it stood at each R40 release (four R10 passes a frame);
        // R10 reads R40's count of the frame before.
        const int32_t r40 = word(c, kCounters + 3);
        EXPECT_EQ(word(c, kSeen), 4 * (r40 - 1));
        EXPECT_EQ(word(c, kUp), r40 - 1);
        // R160 reads R10's count through the transfer the scheduler flags at each R160
        // release (sixteen R10 passes a frame).
        const int32_t r160 = word(c, kCounters + 5);
        EXPECT_EQ(word(c, kSeen160), 16 * (r160 - 1));
        for (int h = kHash10; h <= kHash80; ++h) EXPECT_EQ(word(c, h), word(0, h)) << h;
    }
}

}  // namespace
