// Network A's block and the power-up completion under the chassis: the three CPUs run the whole
// program and end up with the same network words (served or not, status, LEDs, load, counters)
// and the same completion, so the words a rejoining CPU receives agree.
#include <gtest/gtest.h>

#include <cstdint>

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

// The words compared, copied to the mailbox from kFirstWord on.
constexpr const char* kWords[] = {
    "KA_CAN1_NTW.VTRX_NTW.BUS_OFF",   "KA_CAN1_NTW.VTRX_NTW.STATE",      "KA_CAN1_NTW.VTRX_NTW.NMT_STATUS",
    "KA_CAN1_NTW.VTRX_NTW.GRN_LED",   "KA_CAN1_NTW.VTRX_NTW.RED_LED",    "KA_CAN1_NTW.VTRX_NTW.CAN_LOAD",
    "KA_CAN1_NTW.VTRX_NTW.RXTXERRS",  "KA_CAN1_NTW.VTRX_NTW.TX_WARN",    "KA_CAN1_NTW.VTRX_NTW.RX_WARN",
    "KA_CAN1_NTW.CAN_P_STAT.LNK_ALM", "KA_CAN1_NTW.CAN_P_STAT.LNK_ERR",  "PWR_UP_MSG.PWR_UP_COMPLETE.DELAY",
};
constexpr int kN = sizeof(kWords) / sizeof(kWords[0]);
enum : int { kStarted = 0, kMissing, kStop, kStopped, kFirstWord };

int program(int) {
    volatile int32_t* mb = sim_mailbox().word;
    os_image_install(nullptr);
    mb[kStarted] = 1 + tRGStart();
    const int32_t* words[kN];
    for (int k = 0; k < kN; ++k) {
        words[k] = static_cast<const int32_t*>(app_slot(kWords[k]));
        if (words[k] == nullptr) mb[kMissing] = k + 1;
    }
    while (mb[kStop] == 0) {
        for (int k = 0; k < kN; ++k) mb[kFirstWord + k] = words[k] != nullptr ? *words[k] : -12345;
        taskDelay(2);
    }
    tRGEnd();
    mb[kStopped] = 1;
    return 0;
}

}  // namespace

TEST(SteamMiscChassis, NetworkWordsAndPowerUpCompletionAgreeOnTheThreeCpus) {
    ThreeCpus cpus(program);
    Chassis& ch = cpus.ch;
    ch.start();
    auto w = [&](int c) { return cpus.w(c); };
    ASSERT_TRUE(cpus.run_until_set(kStarted, 10 * kSec));
    ASSERT_EQ(w(0)[kMissing], 0) << "a word name is unknown";
    const int done = kFirstWord + kN - 1;
    ASSERT_TRUE(cpus.run_until_set(done, 10 * kSec)) << "no power-up completion";
    ch.run_for_ns(1 * kSec);
    for (int c = 0; c < 3; ++c) w(c)[kStop] = 1;   // the copies freeze with the same pass
    ASSERT_TRUE(cpus.run_until_set(kStopped, 30 * kSec));
    for (int k = 0; k < kN; ++k)
        for (int c = 1; c < 3; ++c) EXPECT_EQ(w(c)[kFirstWord + k], w(0)[kFirstWord + k]) << kWords[k] << " CPU " << c;
    EXPECT_TRUE(ch.wait_cpus_exit(5 * kSec));
}
