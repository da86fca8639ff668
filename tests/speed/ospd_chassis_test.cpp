// The MFT fault latch under the chassis: three CPU processes run the real program. An MFT fault
// bit in chassis B's status register, for CPU C, reaches the latch as its input 6 on all three
// CPUs, because the chassis status words are voted before the sheets read them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/framework/io_support.h"
#include "appgen/tmr_section.h"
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
constexpr uint32_t kStatusReg = 0x8080F018u;   // chassis status: bits 8 .. 10 MFT fault of CPU A .. C
constexpr uint16_t kMftCpuC = 0x0400;

// Mailbox words.
enum : int { kStarted = 0, kStop, kStopped, kGood, kFirst, kSel6, kAlmNo6, kHorn, kSeen };

struct Slots {
    const int32_t *first, *sel6, *alm_no6, *horn;
};

int program(int) {
    volatile int32_t* mb = sim_mailbox().word;
    os_image_install(nullptr);
    const Slots s{static_cast<const int32_t*>(io_find_slot("Z_TEST.MFT_FLTS.FIRST_ALM", 'I')),
                  static_cast<const int32_t*>(io_find_slot("Z_TEST.MFT_FLTS.SEL_6", 'B')),
                  static_cast<const int32_t*>(io_find_slot("Z_TEST.MFT_FLTS.ALM_NO_6", 'I')),
                  static_cast<const int32_t*>(io_find_slot("Z_TEST.MFT_FLTS.HORN", 'B'))};
    if (!s.first || !s.sel6 || !s.alm_no6 || !s.horn) return 2;
    mb[kStarted] = 1 + tRGStart();
    while (mb[kStop] == 0) {
        const int key = intLock();
        mb[kGood] = cpusgood;
        mb[kFirst] = *s.first;
        mb[kSel6] = *s.sel6;
        mb[kAlmNo6] = *s.alm_no6;
        mb[kHorn] = *s.horn;
        mb[kSeen] = 1;
        intUnlock(key);
        taskDelay(1);
    }
    tRGEnd();
    mb[kStopped] = 1;
    return 0;
}

TEST(MftLatchChassis, ChassisBFaultForCpuCLatchesInputSixOnEveryCpu) {
    ThreeCpus cpus(program);
    Chassis& ch = cpus.ch;
    ch.start();
    const uint64_t t0 = ch.now_ns();
    auto w = [&](int c) { return cpus.w(c); };
    auto all = [&](int word, int32_t v) { return cpus.all(word, v); };
    ASSERT_TRUE(cpus.run_until_set(kStarted, 30 * kSec));
    ASSERT_TRUE(all(kStarted, 1)) << "tRGStart failed or a pool name was not found";
    ASSERT_TRUE(ch.run_until([&] { return all(kGood, 7) && all(kSeen, 1); }, 2 * kSec));
    ch.run_for_ns(100 * kMs);
    EXPECT_TRUE(all(kHorn, 0));
    EXPECT_TRUE(all(kFirst, 0));

    hw_fpga_poke(ch.hw(), 1, kStatusReg, kMftCpuC);
    EXPECT_TRUE(ch.run_until([&] { return all(kSel6, 1) && all(kFirst, 6) && all(kAlmNo6, 1); }, 500 * kMs))
        << "CPU A " << w(0)[kFirst] << ", B " << w(1)[kFirst] << ", C " << w(2)[kFirst];
    EXPECT_TRUE(all(kHorn, 1));
    EXPECT_TRUE(all(kGood, 7)) << "a status bit is no CPU fault";
    EXPECT_LT(ch.now_ns() - t0, 10 * kSec);

    for (int c = 0; c < 3; ++c) w(c)[kStop] = 1;
    EXPECT_TRUE(ch.run_until([&] { return all(kStopped, 1); }, 30 * kSec));
}

}  // namespace
