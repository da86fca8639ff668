// The main alarm latch under the chassis: the three CPUs run it on identical inputs and hold the
// same latch order list, which lies in the section a rejoining CPU receives.
#include <gtest/gtest.h>

#include <cstdint>

#include "appgen/sheets/ALM_MASTR.h"
#include "runtime/appif/appdata_tables.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/tmr/start.h"
#include "tests/platform/app_slot.h"
#include "tests/platform/three_cpus.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

// Mailbox words: started (1 + result), the latched count, a checksum of the list, the list's
// first two entries, the alarm to raise, stop, stopped.
enum : int { kStarted = 0, kCount, kSum, kFirst, kSecond, kRaise, kStop, kStopped };

int program(int) {
    volatile int32_t* mb = sim_mailbox().word;
    os_image_install(nullptr);
    mb[kStarted] = 1 + tRGStart();
    auto* alarm = static_cast<int32_t*>(app_slot("ALM_MASTR.EVENT633.B_ALARM"));
    const int16_t* list = app::ALM_MASTR::ALM_LAT::blk.n_index;
    while (mb[kStop] == 0) {
        if (alarm != nullptr) *alarm = mb[kRaise];
        int32_t n = 0, sum = 0;
        for (int p = 0; p < 650 && list[p] != 0; ++p, ++n) sum = sum * 31 + list[p];
        mb[kCount] = n;
        mb[kSum] = sum;
        mb[kFirst] = list[0];
        mb[kSecond] = list[1];
        taskDelay(2);
    }
    tRGEnd();
    mb[kStopped] = 1;
    return 0;
}

}  // namespace

TEST(CanLatchChassis, ThreeCpusHoldTheSameLatchList) {
    ThreeCpus cpus(program);
    Chassis& ch = cpus.ch;
    ch.start();
    auto w = [&](int c) { return cpus.w(c); };
    ASSERT_TRUE(cpus.run_until_set(kStarted, 10 * kSec));
    ch.run_for_ns(3 * kSec);   // past the power-up inhibit
    for (int c = 0; c < 3; ++c) w(c)[kRaise] = 1;
    const bool latched = ch.run_until(
        [&] {
            for (int c = 0; c < 3; ++c) {
                bool has = false;
                for (int k : {kFirst, kSecond}) has = has || w(c)[k] == 633;
                if (!has && w(c)[kCount] < 3) return false;
            }
            return true;
        },
        5 * kSec);
    EXPECT_TRUE(latched);
    ch.run_for_ns(500 * kMs);
    for (int c = 1; c < 3; ++c) {
        EXPECT_EQ(w(c)[kCount], w(0)[kCount]) << "CPU " << c;
        EXPECT_EQ(w(c)[kSum], w(0)[kSum]) << "CPU " << c;
    }
    EXPECT_GT(w(0)[kCount], 0);
    for (int c = 0; c < 3; ++c) w(c)[kStop] = 1;
    ASSERT_TRUE(cpus.run_until_set(kStopped, 30 * kSec));
    EXPECT_TRUE(ch.wait_cpus_exit(5 * kSec));
}
