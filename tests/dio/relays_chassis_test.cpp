// Relay section words under the chassis: three CPU processes of the real program with the
// simulated slot-4 modules. A contact test of relay 8, set up through the TMR message queue,
// switches its contacts one kernel at a time: each CPU writes only its own kernel's contacts to
// its slot-4 register 0x010C. A kernel whose module counter stops de-energises only its own
// contacts and faults only its own section.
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
#include "runtime/platform/os_image.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"
#include "tests/platform/three_cpus.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

// Relay 8 with its trip configured normally closed, so that its de-energised command is the
// closed state, its closed-state test selected and started by the service tool's test switch with
// relay 8's manual test command: the test opens contact A1 alone first (bit 14 of kernel A's
// word), later B2 alone (bit 15 of B's) and C1 alone (bit 14 of C's).
const char* const kSelection = "FTR_A_08.TRIP_TEST.IN";
const char* const kTripConf = "FTR_A_08.TRIP_CONF.IN";
const char* const kTestSwitch = "FTR_QLSET.ENA_TEST.IN";
const char* const kManualTest = "FTR_QLSET.LATENTPULS.IN_8";
constexpr uint16_t kAlone[3][3] = {{0x4000, 0, 0}, {0, 0x8000, 0}, {0, 0, 0x4000}};

// Mailbox words.
enum : int {
    kStarted = 0,   // 1 when every name was found, -1 when not
    kGood,
    kModuleUp,      // this CPU's slot-4 module runs
    kWriteSeq,      // CPU A: the test bumps it, the CPU then sets relay 8's test up
    kFaults,        // FAULT of the kernels' section 1, bits 0 .. 2
};

int program(int cpu) {
    volatile int32_t* mb = sim_mailbox().word;
    os_image_install(nullptr);
    tRGStart();
    auto* selection = static_cast<int32_t*>(io_find_slot(kSelection, 'I'));
    auto* trip_conf = static_cast<int32_t*>(io_find_slot(kTripConf, 'I'));
    auto* test_switch = static_cast<int32_t*>(io_find_slot(kTestSwitch, 'B'));
    auto* manual_test = static_cast<int32_t*>(io_find_slot(kManualTest, 'B'));
    const int32_t* fault[3];
    const char* const faults[3] = {"A1_A04_DIO.BO01.FAULT", "B1_A04_DIO.BO01.FAULT",
                                   "C1_A04_DIO.BO01.FAULT"};
    bool ok = selection != nullptr && trip_conf != nullptr && test_switch != nullptr && manual_test != nullptr;
    for (int k = 0; k < 3; ++k) {
        fault[k] = static_cast<const int32_t*>(io_find_slot(faults[k], 'B'));
        ok = ok && fault[k] != nullptr;
    }
    mb[kStarted] = ok ? 1 : -1;
    if (!ok) return 0;
    const int32_t* const up[3] = {&_A4_fail_flag, &_A10_fail_flag, &_A16_fail_flag};
    int32_t seen = mb[kWriteSeq];
    for (;;) {
        if (cpu == 0 && mb[kWriteSeq] != seen) {
            seen = mb[kWriteSeq];
            SendSysMessage(tmrcmd::kWriteInt, static_cast<int32_t>(trip_conf - mr_i), 4, 0);
            SendSysMessage(tmrcmd::kWriteInt, static_cast<int32_t>(selection - mr_i), 3, 0);
            SendSysMessage(tmrcmd::kWriteBool, static_cast<int32_t>(test_switch - mr_b), 1, 0);
            SendSysMessage(tmrcmd::kWriteBool, static_cast<int32_t>(manual_test - mr_b), 1, 0);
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

    // The test switches one kernel's contacts at a time: each of the three patterns shows on the
    // registers, each on its own kernel's register only.
    w(0)[kWriteSeq] = w(0)[kWriteSeq] + 1;
    bool seen[3] = {false, false, false};
    const bool all_seen = ch.run_until(
        [&] {
            for (int k = 0; k < 3; ++k) {
                bool match = true;
                for (int c = 0; c < 3; ++c) match = match && relay_register(ch, c) == kAlone[k][c];
                seen[k] = seen[k] || match;
            }
            return seen[0] && seen[1] && seen[2];
        },
        3 * kSec);
    EXPECT_TRUE(all_seen) << seen[0] << seen[1] << seen[2];

    // Kernel B's module counter stops: after four stale R10 passes B's word is 0 and B's section
    // faults on every CPU, A's and C's do not.
    hw::io_module_set_switches(ch.hw(), 1, hw::kModDiscrete, hw::kModFrozen);
    ASSERT_TRUE(ch.run_until([&] { return w(0)[kFaults] == 2; }, 1 * kSec));
    ch.run_for_ns(100 * kMs);
    EXPECT_EQ(relay_register(ch, 1), 0);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(w(c)[kFaults], 2) << "CPU " << c;
}

}  // namespace
