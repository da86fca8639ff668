// Three CPU processes share the six dual-port memories: what one CPU writes through a window
// is what its neighbour reads through the matching window.
#include <gtest/gtest.h>

#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/hw_image.h"
#include "runtime/platform/kernel.h"

using namespace hw;

namespace {

constexpr uint32_t kOff = 0x100;

// Each CPU writes a word into its right neighbour's LEFT memory (through the remote right
// window) and one into its own RIGHT memory; then it waits for its left neighbour's words and
// reads them through the matching windows, and reports through the mailbox.
int dual_port_program(int cpu) {
    KZIO_vmeWrUint16(kDpRemoteRight + kOff, static_cast<uint16_t>(0xB000 + cpu));
    KZIO_vmeWrUint16(kDpLocalRight + kOff + 2, static_cast<uint16_t>(0xC000 + cpu));
    KZIO_vmeWrUint16(kDpBroadcast + kOff + 4, static_cast<uint16_t>(0xD000 + cpu));
    int polls = 0;
    while ((KZIO_vmeRdUint16(kDpLocalLeft + kOff) == 0 ||
            KZIO_vmeRdUint16(kDpRemoteLeft + kOff + 2) == 0 ||
            KZIO_vmeRdUint16(kDpRemoteRight + kOff + 4) == 0) &&
           polls < 200) {
        taskDelay(1);
        ++polls;
    }
    SimMailbox& mb = sim_mailbox();
    mb.word[0] = KZIO_vmeRdUint16(kDpLocalLeft + kOff);       // from the left neighbour
    mb.word[1] = KZIO_vmeRdUint16(kDpRemoteLeft + kOff + 2);  // the left neighbour's RIGHT memory
    mb.word[2] = KZIO_vmeRdUint16(kDpRemoteRight + kOff);     // what this CPU wrote
    mb.word[3] = KZIO_vmeRdUint16(kDpRemoteRight + kOff + 4); // the right neighbour's broadcast
    mb.word[4] = KZIO_vmeRdUint16(kDpRemoteLeft + kOff + 4);  // the left neighbour's broadcast
    mb.word[5] = (KZIO_fpgaRdUint16(kRegIdentity) >> 1) & 7;
    mb.word[6] = polls;
    return 0;
}

}  // namespace

TEST(BusChassis, ThreeCpusMeetThroughTheDualPortWindows) {
    ChassisConfig cfg;
    cfg.program = dual_port_program;
    Chassis chassis(cfg);
    chassis.start();
    ASSERT_TRUE(chassis.wait_cpus_exit(10'000'000'000ull));
    for (int cpu = 0; cpu < 3; ++cpu) {
        SCOPED_TRACE(cpu);
        EXPECT_EQ(chassis.cpu_exit_code(cpu), 0);
        SimMailbox& mb = chassis.mailbox(cpu);
        int left = left_of(cpu), right = right_of(cpu);
        EXPECT_EQ(mb.word[0], 0xB000 + left);
        EXPECT_EQ(mb.word[1], 0xC000 + left);
        EXPECT_EQ(mb.word[2], 0xB000 + cpu);
        EXPECT_EQ(mb.word[3], 0xD000 + right);
        EXPECT_EQ(mb.word[4], 0xD000 + left);
        EXPECT_EQ(mb.word[5], cpu);
        EXPECT_LT(mb.word[6], 200);
    }
    // A's remote right window reached B's LEFT memory.
    EXPECT_EQ(hw_dp_peek(chassis.hw(), dp_left_mem(1), kOff), 0xB000);
    EXPECT_EQ(hw_dp_peek(chassis.hw(), dp_right_mem(0), kOff + 2), 0xC000);
}
