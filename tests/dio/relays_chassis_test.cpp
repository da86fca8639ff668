// Relay section words under the chassis: three CPU processes of the real program with the
// simulated slot-4 modules. Contact commands that differ per kernel, written through the TMR
// message queue, show that each CPU writes only its own kernel's command word to its slot-4
// register 0x010C; a kernel whose module counter stops de-energises only its own contacts.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/framework/io_bringup.h"
#include "app/framework/io_support.h"
#include "appgen/tmr_section.h"
#include "runtime/appif/appdata_tables.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/hw_image.h"
#include "runtime/platform/io_modules.h"
#include "runtime/platform/kernel.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/os_image.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"
#include "tests/platform/three_cpus.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

// Contact commands, one per kernel: relay 1 contact A1 (bit 0 of kernel A's word), relay 8
// contact B2 (bit 15 of B's), relay 2 contact C1 (bit 2 of C's).
const char* const kCommands[3] = {"FTR_A_01.OUT_A1.B_NAME", "FTR_A_08.OUT_B2.B_NAME",
                                  "FTR_A_02.OUT_C1.B_NAME"};
constexpr uint16_t kWords[3] = {0x0001, 0x8000, 0x0004};

// Mailbox words.
enum : int {
    kStarted = 0,   // 1 when every name was found, -1 when not
    kGood,
    kModuleUp,      // this CPU's slot-4 module runs
    kWriteSeq,      // CPU A: the test bumps it, the CPU then writes the three commands as 1
    kFaults,        // FAULT of the kernels' section 1, bits 0 .. 2
};

int program(int cpu) {
    volatile int32_t* mb = sim_mailbox().word;
    os_image_install(nullptr);
    tRGStart();
    int32_t* cmd[3];
    const int32_t* fault[3];
    const char* const faults[3] = {"A1_A04_DIO.BO01.FAULT", "B1_A04_DIO.BO01.FAULT",
                                   "C1_A04_DIO.BO01.FAULT"};
    bool ok = true;
    for (int k = 0; k < 3; ++k) {
        cmd[k] = static_cast<int32_t*>(io_find_slot(kCommands[k], 'B'));
        fault[k] = static_cast<const int32_t*>(io_find_slot(faults[k], 'B'));
        ok = ok && cmd[k] != nullptr && fault[k] != nullptr;
    }
    mb[kStarted] = ok ? 1 : -1;
    if (!ok) return 0;
    const int32_t* const up[3] = {&_A4_fail_flag, &_A10_fail_flag, &_A16_fail_flag};
    int32_t seen = mb[kWriteSeq];
    for (;;) {
        if (cpu == 0 && mb[kWriteSeq] != seen) {
            seen = mb[kWriteSeq];
            for (int k = 0; k < 3; ++k) SendSysMessage(tmrcmd::kWriteBool, static_cast<int32_t>(cmd[k] - mr_b), 1, 0);
        }
        const int key = intLock();
        mb[kGood] = cpusgood;
        mb[kModuleUp] = who_i_am >= 0 && who_i_am <= 2 && *up[who_i_am] == 0;
        int32_t f = 0;
        for (int k = 0; k < 3; ++k) f |= (*fault[k] != 0) << k;
        mb[kFaults] = f;
        intUnlock(key);
        taskDelay(1);
    }
    return 0;
}

uint16_t relay_register(Chassis& ch, int cpu) {
    return hw_io_peek16(ch.hw(), cpu, hw::io_module_base(hw::kModDiscrete) + hw::iomod::relay_command(0));
}

TEST(RelaySectionChassis, EachCpuWritesItsOwnKernelsWordAndAStoppedCounterDeEnergisesOnlyThatKernel) {
    ThreeCpus cpus(program);
    Chassis& ch = cpus.ch;
    ch.start();
    auto w = [&](int c) { return cpus.w(c); };
    ASSERT_TRUE(cpus.run_until_each(
        [&](int c) { return w(c)[kStarted] != 0 && w(c)[kGood] == 7 && w(c)[kModuleUp] == 1; },
        12 * kSec));   // the I/O bring-up ends some 9.5 s after the start
    for (int c = 0; c < 3; ++c) ASSERT_EQ(w(c)[kStarted], 1) << "a name is not declared";
    ch.run_for_ns(300 * kMs);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(relay_register(ch, c), 0) << c;
        EXPECT_EQ(w(c)[kFaults], 0) << c;
    }

    w(0)[kWriteSeq] = w(0)[kWriteSeq] + 1;
    ASSERT_TRUE(cpus.run_until_each(
        [&](int c) { return relay_register(ch, c) == kWords[c]; },
        1 * kSec));
    ch.run_for_ns(100 * kMs);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(relay_register(ch, c), kWords[c]) << "CPU " << c;

    // Kernel B's module counter stops: after four stale R10 passes B's word is 0 and B's section
    // faults on every CPU; A's and C's contacts stay energised.
    hw::io_module_set_switches(ch.hw(), 1, hw::kModDiscrete, hw::kModFrozen);
    ASSERT_TRUE(ch.run_until([&] { return relay_register(ch, 1) == 0; }, 1 * kSec));
    ch.run_for_ns(100 * kMs);
    EXPECT_EQ(relay_register(ch, 0), kWords[0]);
    EXPECT_EQ(relay_register(ch, 1), 0);
    EXPECT_EQ(relay_register(ch, 2), kWords[2]);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(w(c)[kFaults], 2) << "CPU " << c;
}

}  // namespace
