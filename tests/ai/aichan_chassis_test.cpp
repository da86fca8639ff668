// The analog input channels under the chassis: CPU B's slot-5 module is absent, so kernel B's
// 24 slot-5 channels fault and every slot-5 input is voted from two sections, with the same
// result on the three CPUs; each CPU writes the output words of its own module only.
#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/appif/appdata_tables.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/hw_image.h"
#include "runtime/platform/io_modules.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/tmr/start.h"
#include "tests/platform/app_slot.h"
#include "tests/platform/three_cpus.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;
constexpr uint16_t k12mA = 31457;

// Mailbox words: started (1 + result), kernel B's slot-5 FAULT bits, inputs voted from two
// sections, the bits of CNFG_AI13's value, kernels A and C's slot-5 FAULT bits, the reset
// button, stop, stopped.
enum : int { kStarted = 0, kFaultB, kTwoGood, kValue13, kFaultAC, kReset, kStop, kStopped };

int32_t word(const char* name) {
    const void* p = app_slot(name);
    return p ? *static_cast<const int32_t*>(p) : -999;
}

int program(int) {
    volatile int32_t* mb = sim_mailbox().word;
    os_image_install(nullptr);
    mb[kStarted] = 1 + tRGStart();
    // The slot-5 module in use (its first channel, input 13, given a function) and every channel
    // enabled by the saved switch (the same on the three CPUs, before the first R160 pass that
    // reads them).
    *static_cast<int32_t*>(app_slot("_ub26.FUNCT.IN")) = 2;
    *static_cast<int32_t*>(app_slot("CHAN_ENA.MOD5_USED.IN_2")) = 1;
    char name[48];
    while (mb[kStop] == 0) {
        int32_t fb = 0, fac = 0, two = 0;
        for (int n = 1; n <= 24; ++n) {
            std::snprintf(name, sizeof name, "B1_A05_AIO.AI_%02d.FAULT", n);
            if (word(name) == 1) fb |= 1 << (n - 1);
            std::snprintf(name, sizeof name, "A1_A05_AIO.AI_%02d.FAULT", n);
            if (word(name) != 0) fac |= 1 << (n - 1);
            std::snprintf(name, sizeof name, "C1_A05_AIO.AI_%02d.FAULT", n);
            if (word(name) != 0) fac |= 1 << (n - 1);
            std::snprintf(name, sizeof name, "CNFG_AI%02d.VAL_SEL.NUM_GOOD", n + 12);
            if (word(name) == 2) ++two;
        }
        mb[kFaultB] = fb;
        mb[kFaultAC] = fac;
        mb[kTwoGood] = two;
        mb[kValue13] = word("CNFG_AI13.VAL_SEL.A_3_RM");
        // The reset the operator gives once the modules are up: the low latches of the passes
        // before the bring-up (counts 0) clear.
        *static_cast<int32_t*>(app_slot("RESET.RESET.B_NAME")) = mb[kReset];
        taskDelay(2);
    }
    tRGEnd();
    mb[kStopped] = 1;
    return 0;
}

}  // namespace

TEST(AiChassis, AbsentSlot5ModuleLeavesTwoSectionsOnEveryCpu) {
    ThreeCpus cpus(program);
    Chassis& ch = cpus.ch;
    hw_set_module_absent(ch.hw(), 1, hw::kModAnalog, true);
    const uint32_t base = hw::io_module_base(hw::kModAnalog);
    for (int c : {0, 2}) {
        for (int n = 1; n <= 24; ++n) {
            hw_io_poke16(ch.hw(), c, base + 0x200 + 12 * (n - 1), k12mA);
            hw_io_poke16(ch.hw(), c, base + 0x106 + 8 * (n - 1), 0xBEEF);   // overwritten when written
            hw_io_poke16(ch.hw(), c, base + 0x104 + 8 * (n - 1), 0xBEEF);
        }
    }
    ch.start();
    auto w = [&](int c) { return cpus.w(c); };
    ASSERT_TRUE(cpus.run_until_set(kStarted, 10 * kSec));
    const uint64_t started = ch.now_ns();
    // Kernels A and C's channels run fault-free once their modules are up.
    ASSERT_TRUE(ch.run_until([&] {
        return w(0)[kFaultB] == 0xFFFFFF && w(0)[kFaultAC] == 0 && w(1)[kFaultAC] == 0 && w(2)[kFaultAC] == 0;
    }, 8 * kSec));
    for (int c = 0; c < 3; ++c) w(c)[kReset] = 1;
    ch.run_for_ns(300 * kMs);
    for (int c = 0; c < 3; ++c) w(c)[kReset] = 0;
    const bool voted = ch.run_until(
        [&] { return w(0)[kTwoGood] == 24 && w(1)[kTwoGood] == 24 && w(2)[kTwoGood] == 24; }, 8 * kSec);
    EXPECT_TRUE(voted);
    ch.run_for_ns(200 * kMs);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(w(c)[kFaultB], 0xFFFFFF) << "CPU " << c;
        EXPECT_EQ(w(c)[kFaultAC], 0) << "CPU " << c;
        EXPECT_EQ(w(c)[kTwoGood], 24) << "CPU " << c;
        EXPECT_EQ(w(c)[kValue13], w(0)[kValue13]) << "CPU " << c;
    }
    float v;
    const int32_t bits = w(0)[kValue13];
    std::memcpy(&v, &bits, sizeof v);
    EXPECT_NEAR(v, 12.0f, 1e-3);
    // Every present CPU wrote the zero-current words of its own 24 channels.
    for (int c : {0, 2})
        for (int n = 1; n <= 24; ++n) {
            EXPECT_EQ(hw_io_peek16(ch.hw(), c, base + 0x106 + 8 * (n - 1)), 0) << "CPU " << c << " ch " << n;
            EXPECT_EQ(hw_io_peek16(ch.hw(), c, base + 0x104 + 8 * (n - 1)), 0) << "CPU " << c << " ch " << n;
        }
    EXPECT_LT(ch.now_ns() - started, 10 * kSec) << "virtual time of the scenario after the start";
    for (int c = 0; c < 3; ++c) w(c)[kStop] = 1;
    ASSERT_TRUE(cpus.run_until_set(kStopped, 30 * kSec));
    EXPECT_TRUE(ch.wait_cpus_exit(5 * kSec));
}
