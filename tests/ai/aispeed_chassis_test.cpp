// Speed sensing on the chassis: three CPUs run the real program with the simulated slot-3
// modules. A CPU whose module goes away faults its sections on all three CPUs alike and its
// section stays out of the speed votes until 2 s after the module is back; an open-wire test
// request reaches only the module of the CPU whose section asked for it, for one R10 pass.
// Values that other sheets will produce are written through the TMR message path, as a service
// write would, so that they change on the three CPUs alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "app/framework/io_support.h"
#include "appgen/tmr_section.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/hw_image.h"
#include "runtime/platform/io_modules.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"
#include "tests/platform/three_cpus.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

// Mailbox words.
enum : int {
    kStarted = 0,
    kStop = 1,
    kStopped = 2,
    kWriteSeq = 3,    // the test bumps it; CPU A then sends one boolean write
    kWriteWhat = 4,   // index into kWritable
    kWriteValue = 5,
    kDisB = 10,       // published by each CPU
    kFaultB = 11,
    kFaultA = 12,
    kTurbSpd = 13,    // float bits
    kNumGood = 14,
    kOwStB = 15,
};

const char* const kWritable[] = {"SHUTDOWNS.PWR_UP_OVRD.DLY_TIME", "CNFG_SPEED.RST1_OR.OR",
                                 "SPDSIG1.RESET_ALMS.B_NAME", "CNFG_SPEED.WAIT4RST1.DELAY"};
enum : int { kPowerUpTime, kRst1, kResetAlms, kRequest1 };

int32_t pool_bool(const char* name) {
    const auto* p = static_cast<const int32_t*>(io_find_slot(name, 'B'));
    return p != nullptr ? *p : -1;
}

int program(int cpu) {
    volatile int32_t* mb = sim_mailbox().word;
    os_image_install(nullptr);
    mb[kStarted] = 1 + tRGStart();
    int32_t seen = 0;
    while (mb[kStop] == 0) {
        if (cpu == 0 && mb[kWriteSeq] != seen) {
            seen = mb[kWriteSeq];
            const char* name = kWritable[mb[kWriteWhat]];
            if (mb[kWriteWhat] == kPowerUpTime) {
                auto* slot = static_cast<float*>(io_find_slot(name, 'A'));
                const float v = static_cast<float>(mb[kWriteValue]) / 1000.0f;   // ms
                int32_t bits;
                std::memcpy(&bits, &v, 4);
                SendSysMessage(tmrcmd::kWriteReal, static_cast<int32_t>(slot - mr_r), bits, 0);
            } else {
                auto* slot = static_cast<int32_t*>(io_find_slot(name, 'B'));
                SendSysMessage(tmrcmd::kWriteBool, static_cast<int32_t>(slot - mr_b), mb[kWriteValue], 0);
            }
        }
        mb[kDisB] = pool_bool("B1_A03_AIO.DIS_KB.OR");
        mb[kFaultB] = pool_bool("B1_A03_AIO.SS_01.FAULT");
        mb[kFaultA] = pool_bool("A1_A03_AIO.SS_01.FAULT");
        const float spd = *static_cast<const float*>(io_find_slot("MPU.TURB_SPD.A_NAME", 'A'));
        int32_t bits;
        std::memcpy(&bits, &spd, 4);
        mb[kTurbSpd] = bits;
        mb[kNumGood] = *static_cast<const int32_t*>(io_find_slot("SPDSIG1.INPUT_RM.NUM_GOOD", 'I'));
        mb[kOwStB] = *static_cast<const int32_t*>(io_find_slot("B1_A03_AIO.SS_01.OPENW_ST", 'I'));
        taskDelay(1);
    }
    tRGEnd();
    mb[kStopped] = 1;
    return 0;
}

uint32_t reg(uint32_t offset) { return hw::io_module_base(hw::kModSpeedAnalog) + offset; }

class AiSpeedChassis : public ::testing::Test {
protected:
    ThreeCpus cpus{program};
    Chassis& ch = cpus.ch;

    volatile int32_t* w(int c) { return cpus.w(c); }
    float turb(int c) {
        const int32_t bits = w(c)[kTurbSpd];
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // A value written on all three CPUs through the message path (the power-up time in ms).
    void write(int what, int32_t v) {
        w(0)[kWriteWhat] = what;
        w(0)[kWriteValue] = v;
        w(0)[kWriteSeq] = w(0)[kWriteSeq] + 1;
        ch.run_for_ns(100 * kMs);   // exchanged, executed and past an R80 release
    }
    // Every CPU's slot-3 module turning at the given speed (default probe: 5000 rpm full scale).
    void speeds(double rpm = 3000.0) {
        const uint32_t count = static_cast<uint32_t>(rpm / 5000.0 * 2147483648.0);
        for (int c = 0; c < 3; ++c)
            for (int s = 0; s < 4; ++s) {
                hw_io_poke16(ch.hw(), c, reg(hw::iomod::ss_count_lo(s)), static_cast<uint16_t>(count));
                hw_io_poke16(ch.hw(), c, reg(hw::iomod::ss_count_hi(s)), static_cast<uint16_t>(count >> 16));
            }
    }
    bool all(int word, int32_t v) { return cpus.all(word, v); }

    void SetUp() override {
        speeds();
        ch.start();
        ASSERT_TRUE(cpus.run_until_set(kStarted, 60 * kSec));
        // A short power-up inhibit; modules up and turning; the low latches of the start and
        // the vote alarms reset.
        write(kPowerUpTime, 500);
        ASSERT_TRUE(ch.run_until([&] { return all(kFaultA, 0) && all(kFaultB, 0); }, 10 * kSec));
        write(kRst1, true);
        write(kResetAlms, true);
        write(kRst1, false);
        write(kResetAlms, false);
        ASSERT_TRUE(ch.run_until([&] { return turb(0) > 2999.0f && all(kNumGood, 3); }, 3 * kSec));
    }
    void TearDown() override {
        for (int c = 0; c < 3; ++c) w(c)[kStop] = 1;
        EXPECT_TRUE(cpus.run_until_set(kStopped, 60 * kSec));
    }
};

TEST_F(AiSpeedChassis, AbsentModuleFaultsItsSectionsEverywhereAndStaysOutForTwoSeconds) {
    hw_set_module_absent(ch.hw(), 1, hw::kModSpeedAnalog, true);
    ASSERT_TRUE(ch.run_until([&] { return all(kFaultB, 1) && all(kDisB, 1); }, 1 * kSec));
    EXPECT_TRUE(all(kFaultA, 0));
    ch.run_for_ns(500 * kMs);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(w(c)[kNumGood], 2);
        EXPECT_NEAR(turb(c), 3000.0f, 1.0f) << "the turbine speed goes on from sections A and C";
    }
    hw_set_module_absent(ch.hw(), 1, hw::kModSpeedAnalog, false);
    ASSERT_TRUE(ch.run_until([&] { return all(kFaultB, 0); }, 5 * kSec)) << "brought up again";
    const uint64_t back = ch.now_ns();
    ASSERT_TRUE(ch.run_until([&] { return all(kDisB, 0); }, 5 * kSec));
    const uint64_t held = ch.now_ns() - back;
    EXPECT_GE(held, 1950 * kMs);
    EXPECT_LE(held, 2100 * kMs);
    ch.run_for_ns(100 * kMs);
    EXPECT_TRUE(all(kNumGood, 3));
}

TEST_F(AiSpeedChassis, OpenWireRequestReachesOnlyTheOwningModuleForOnePass) {
    // The open-wire test is allowed only below its low speed (default 2): the turbine stops,
    // which releases probe 1's reset.
    speeds(0.0);
    ch.run_for_ns(200 * kMs);
    // Only CPU B's channel 1 offers the test.
    hw_io_poke16(ch.hw(), 1, reg(hw::iomod::ss_flags(0)), 0x0100);
    ASSERT_TRUE(ch.run_until([&] { return all(kOwStB, 1); }, 1 * kSec));
    w(0)[kWriteWhat] = kRequest1;
    w(0)[kWriteValue] = 1;
    w(0)[kWriteSeq] = w(0)[kWriteSeq] + 1;
    int on_ms[3] = {};
    for (int ms = 0; ms < 600; ++ms) {
        ch.run_for_ns(1 * kMs);
        for (int c = 0; c < 3; ++c)
            if (hw_io_peek16(ch.hw(), c, reg(hw::iomod::ss_command(0))) != 0) ++on_ms[c];
    }
    EXPECT_TRUE(all(kOwStB, 2)) << "test running on every CPU's copy of section B";
    EXPECT_GE(on_ms[1], 5);
    EXPECT_LE(on_ms[1], 12) << "one R10 pass";
    EXPECT_EQ(on_ms[0], 0);
    EXPECT_EQ(on_ms[2], 0);
    for (int s = 1; s < 4; ++s) EXPECT_EQ(hw_io_peek16(ch.hw(), 1, reg(hw::iomod::ss_command(s))), 0);
}

}  // namespace
