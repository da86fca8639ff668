// The chassis with its three CPUs and their I/O modules: after the start every module of every
// CPU is brought up by "io_retry"; a module that is absent keeps its flag -1 and is brought up
// within one 2 s round once it appears.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/framework/io_bringup.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/hw_image.h"
#include "runtime/platform/io_modules.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/tmr/start.h"
#include "tests/platform/three_cpus.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

// Mailbox words: 0 started (1 + result), 1 .. 4 this CPU's module flags, 5 stop request,
// 6 stopped.
enum : int { kStarted = 0, kFlags = 1, kStop = 5, kStopped = 6 };

int program(int cpu) {
    volatile int32_t* mb = sim_mailbox().word;
    os_image_install(nullptr);
    mb[kStarted] = 1 + tRGStart();
    int32_t* const flags[3][4] = {{&_A3_fail_flag, &_A4_fail_flag, &_A5_fail_flag, &_A6_fail_flag},
                                  {&_A9_fail_flag, &_A10_fail_flag, &_A11_fail_flag, &_A12_fail_flag},
                                  {&_A15_fail_flag, &_A16_fail_flag, &_A17_fail_flag, nullptr}};
    while (mb[kStop] == 0) {
        for (int i = 0; i < 4; ++i) mb[kFlags + i] = flags[cpu][i] ? *flags[cpu][i] : 0;
        taskDelay(2);
    }
    tRGEnd();
    mb[kStopped] = 1;
    return 0;
}

}  // namespace

TEST(IoChassis, EveryModuleComesUpAndAnAbsentOneWhenItAppears) {
    ThreeCpus cpus(program);
    Chassis& ch = cpus.ch;
    // CPU B's analog module is not in its slot at the start.
    hw_set_module_absent(ch.hw(), 1, hw::kModAnalog, true);
    ch.start();
    auto w = [&](int c) { return cpus.w(c); };
    ASSERT_TRUE(cpus.run_until_set(kStarted, 60 * kSec));
    for (int c = 0; c < 3; ++c) EXPECT_EQ(w(c)[kStarted], 1) << "start result of CPU " << c;
    auto up = [&](int c, int i) { return w(c)[kFlags + i] == 0; };
    const bool all_up = ch.run_until(
        [&] {
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < 4; ++i)
                    if (!(c == 1 && i == hw::kModAnalog) && !up(c, i)) return false;
            return true;
        },
        30 * kSec);
    ASSERT_TRUE(all_up);
    for (int c = 0; c < 3; ++c) {
        for (int p = 0; p < 4; ++p) {
            if (c == 2 && p == hw::kModActuator) continue;
            if (c == 1 && p == hw::kModAnalog) continue;
            EXPECT_TRUE(hw::io_module_running(ch.hw(), c, p)) << "cpu " << c << " position " << p;
        }
    }
    // Absent for one more round: the flag stays -1.
    ch.run_for_ns(2100 * kMs);
    EXPECT_EQ(w(1)[kFlags + hw::kModAnalog], -1);
    EXPECT_FALSE(hw::io_module_running(ch.hw(), 1, hw::kModAnalog));
    // It appears: up within one round of "io_retry" (2 s) and the initialisation's own time.
    hw_set_module_absent(ch.hw(), 1, hw::kModAnalog, false);
    const uint64_t t0 = ch.now_ns();
    ASSERT_TRUE(ch.run_until([&] { return up(1, hw::kModAnalog); }, 10 * kSec));
    EXPECT_LE(ch.now_ns() - t0, 2 * kSec + 300 * kMs);
    EXPECT_TRUE(hw::io_module_running(ch.hw(), 1, hw::kModAnalog));
    // The scheduler's key broadcast makes the modules scan.
    const uint16_t c0 = hw_io_peek16(ch.hw(), 0, 0x80001004u);
    ch.run_for_ns(100 * kMs);
    const uint16_t c1 = hw_io_peek16(ch.hw(), 0, 0x80001004u);
    EXPECT_NEAR(static_cast<uint16_t>(c1 - c0), 20, 2) << "one scan per 5 ms tick";

    for (int c = 0; c < 3; ++c) w(c)[kStop] = 1;
    ASSERT_TRUE(cpus.run_until_set(kStopped, 60 * kSec));
    EXPECT_TRUE(ch.wait_cpus_exit(5 * kSec));
}
