// Under the chassis with the real program and the simulated modules: every CPU writes its own
// section's analog output words to its own modules, and when a CPU is lost the survivors see its
// sections read 0xC000 and, once the stale counter has run over 9, fail them in the output image.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "app/frame/frame.h"
#include "app/framework/io_bringup.h"
#include "appgen/sheets/C1_A03_AIO.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/hw_image.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "tests/platform/three_cpus.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

enum : int {
    kStarted = 0,
    kGood,
    kFaultC,        // C1_A03_AIO.AO_01.FAULT
    kReadbackC,     // C1_A03_AIO.AO_01.READBACK, bits
    kSlotsUp,       // this CPU's slot-3 and slot-5 modules are started (fail flags 0)
    kImage3 = 8,    // R7_TMRo halfwords 12 .. 35: slot-3 count and enable words of A, B, C
    kImage5 = 32,   // R6_TMRo halfwords 0 .. 15 (A), 104 .. 119 (B): slot-5 enable and count words
};

volatile int32_t* mb() { return sim_mailbox().word; }

void sink(const AppEventRecord&) {}

int program(int) {
    os_image_install(sink);
    tRGStart();
    mb()[kStarted] = 1;
    for (;;) {
        for (int i = 0; i < 24; ++i) mb()[kImage3 + i] = static_cast<uint16_t>(R7_TMRo[12 + i]);
        for (int i = 0; i < 16; ++i) mb()[kImage5 + i] = static_cast<uint16_t>(R6_TMRo[i]);
        mb()[kFaultC] = app::C1_A03_AIO::AO_01::FAULT.get();
        float rb = app::C1_A03_AIO::AO_01::READBACK.get();
        int32_t bits;
        std::memcpy(&bits, &rb, 4);
        mb()[kReadbackC] = bits;
        const int32_t* const flags[3][2] = {
            {&_A3_fail_flag, &_A5_fail_flag}, {&_A9_fail_flag, &_A11_fail_flag}, {&_A15_fail_flag, &_A17_fail_flag}};
        mb()[kSlotsUp] = who_i_am >= 0 && who_i_am <= 2 && *flags[who_i_am][0] == 0 && *flags[who_i_am][1] == 0;
        mb()[kGood] = cpusgood;
        taskDelay(1);
    }
    return 0;
}

constexpr uint32_t kSlot3 = 0x80000000u, kSlot5 = 0x80100000u;

TEST(AoModuleChassis, EachCpuWritesItsSectionAndALostCpuFailsOnTheSurvivors) {
    ThreeCpus cpus(program);
    Chassis& ch = cpus.ch;
    ch.start();
    auto w = [&](int c) { return cpus.w(c); };
    ASSERT_TRUE(cpus.run_until_each(
        [&](int c) { return w(c)[kGood] == 7 && w(c)[kSlotsUp] == 1; },
        12 * kSec));   // the module bring-up of io_retry takes about 9.7 s
    ch.run_for_ns(300 * kMs);

    // Each CPU's slot-3 registers hold its own section's words of the voted image.
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 4; ++j) {
            SCOPED_TRACE(testing::Message() << "CPU " << c << " channel " << j + 1);
            EXPECT_EQ(hw_io_peek16(ch.hw(), c, kSlot3 + 0x1C0 + 2 * j), w(0)[kImage3 + 8 * c + 2 * j]);
            EXPECT_EQ(hw_io_peek16(ch.hw(), c, kSlot3 + 0x3E0 + 2 * j), w(0)[kImage3 + 8 * c + 2 * j + 1]);
        }
    // Slot 5 of CPU A: enable, then count, per channel.
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(hw_io_peek16(ch.hw(), 0, kSlot5 + 0x3E0 + 2 * k), w(0)[kImage5 + 2 * k]) << k;
        EXPECT_EQ(hw_io_peek16(ch.hw(), 0, kSlot5 + 0x1C0 + 2 * k), w(0)[kImage5 + 2 * k + 1]) << k;
    }
    for (int c = 0; c < 3; ++c) EXPECT_EQ(w(c)[kFaultC], 0) << c;
    const int32_t enable_a = w(0)[kImage3 + 1];

    ch.kill_cpu_process(2);
    ASSERT_TRUE(ch.run_until([&] { return w(0)[kGood] == 3 && w(1)[kGood] == 3; }, 2 * kSec));
    hw_io_poke16(ch.hw(), 2, kSlot3 + 0x1C0, 0x5555);   // the lost CPU's writes have stopped
    ch.run_for_ns(500 * kMs);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(w(c)[kFaultC], 1);
        float rb;
        const int32_t bits = w(c)[kReadbackC];
        std::memcpy(&rb, &bits, 4);
        EXPECT_EQ(rb, 0.0f) << "0xC000 reads 0 mA";
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(w(c)[kImage3 + 16 + 2 * j], 0x8000) << j;   // section C failed
            EXPECT_EQ(w(c)[kImage3 + 16 + 2 * j + 1], 0) << j;
            EXPECT_EQ(w(c)[kImage3 + 2 * j + 1], enable_a) << j;   // section A as before
        }
        EXPECT_EQ(hw_io_peek16(ch.hw(), c, kSlot3 + 0x1C0), w(c)[kImage3 + 8 * c]);
    }
    EXPECT_EQ(hw_io_peek16(ch.hw(), 2, kSlot3 + 0x1C0), 0x5555);
}

}  // namespace
