// Under the chassis with the real program and the simulated slot-6 modules: the calibration
// handshake of a section reaches only its own kernel's module, from that kernel's CPU; a failed
// module faults its section on every CPU.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"
#include "appgen/sheets/KA_A6_ACT.h"
#include "appgen/sheets/KB_A6_ACT.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/hw_image.h"
#include "runtime/platform/io_modules.h"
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
    kUp,        // this CPU's slot-6 module is configured (or it has none)
    kFaultA,    // KA_A6_ACT.ACT_01.FAULT
    kFaultB,    // KB_A6_ACT.ACT_01.FAULT
    kCal,       // set by the test: 1 calibrate section A of actuator 1, 2 section B, 0 none
};

volatile int32_t* mb() { return sim_mailbox().word; }

void sink(const AppEventRecord&) {}

// The home slot of a boolean by name (the calibration sequence's outputs are not written yet).
int32_t* pool_bool(const char* name) {
    for (int i = 0; i < appgen_names_count; ++i)
        if (std::strcmp(appgen_names[i].name, name) == 0) return static_cast<int32_t*>(appgen_names[i].address);
    return nullptr;
}

int program(int) {
    os_image_install(sink);
    tRGStart();
    int32_t* const cal[2][2] = {{pool_bool("IACT1_CAL.CAL_A.OR"), pool_bool("IACT1_CAL.CAL_A_ENA.DELAY")},
                                {pool_bool("IACT1_CAL.CAL_B.OR"), pool_bool("IACT1_CAL.CAL_B_ENA.DELAY")}};
    mb()[kStarted] = 1;
    for (;;) {
        for (int s = 0; s < 2; ++s)
            for (int32_t* p : cal[s])
                if (p != nullptr) *p = mb()[kCal] == s + 1 ? 1 : 0;
        mb()[kUp] = who_i_am == 0 ? _A6_fail_flag == 0 : who_i_am == 1 ? _A12_fail_flag == 0 : 1;
        mb()[kFaultA] = app::KA_A6_ACT::ACT_01::FAULT.get();
        mb()[kFaultB] = app::KB_A6_ACT::ACT_01::FAULT.get();
        mb()[kGood] = cpusgood;
        taskDelay(1);
    }
    return 0;
}

constexpr uint32_t kSlot6 = 0x80180000u;

TEST(ActuatorChassis, EachSectionsHandshakeFromItsOwnCpuAndAFailedModuleFaults) {
    ThreeCpus cpus(program);
    Chassis& ch = cpus.ch;
    ch.start();
    for (int c = 0; c < 2; ++c) hw_io_poke16(ch.hw(), c, kSlot6 + 0x156, 0x8000);   // channel 1 healthy
    auto w = [&](int c) { return cpus.w(c); };
    ASSERT_TRUE(cpus.run_until_each(
        [&](int c) { return w(c)[kGood] == 7 && w(c)[kUp] == 1; },
        12 * kSec));
    ch.run_for_ns(300 * kMs);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(w(c)[kFaultA], 0) << c;
        EXPECT_EQ(w(c)[kFaultB], 0) << c;
    }

    // Section A: CPU A's module enters calibration; CPU B's module is not written.
    for (int c = 0; c < 2; ++c) {
        hw_io_poke16(ch.hw(), c, kSlot6 + 0x100, 0x5555);
        hw_io_poke16(ch.hw(), c, kSlot6 + 0x0B0, 0x5555);
    }
    for (int c = 0; c < 3; ++c) w(c)[kCal] = 1;
    ch.run_for_ns(800 * kMs);   // through the up copy of the R160 values
    EXPECT_EQ(hw_io_peek16(ch.hw(), 0, kSlot6 + 0x100), 2);
    EXPECT_EQ(hw_io_peek16(ch.hw(), 0, kSlot6 + 0x0B0), 0x8018);
    EXPECT_EQ(hw_io_peek16(ch.hw(), 1, kSlot6 + 0x100), 0x5555);
    EXPECT_EQ(hw_io_peek16(ch.hw(), 1, kSlot6 + 0x0B0), 0x5555);

    // Section B: the other way round (section A leaves calibration: command 1 on CPU A's module).
    hw_io_poke16(ch.hw(), 0, kSlot6 + 0x0B0, 0x5555);
    for (int c = 0; c < 3; ++c) w(c)[kCal] = 2;
    ch.run_for_ns(800 * kMs);
    EXPECT_EQ(hw_io_peek16(ch.hw(), 1, kSlot6 + 0x100), 2);
    EXPECT_EQ(hw_io_peek16(ch.hw(), 1, kSlot6 + 0x0B0), 0x8018);
    EXPECT_EQ(hw_io_peek16(ch.hw(), 0, kSlot6 + 0x100), 1);
    EXPECT_EQ(hw_io_peek16(ch.hw(), 0, kSlot6 + 0x0B0), 0x5555);
    for (int c = 0; c < 3; ++c) w(c)[kCal] = 0;
    ch.run_for_ns(800 * kMs);

    // Kernel A's module fails: its section faults on every CPU, section B stays sound.
    hw_set_module_absent(ch.hw(), 0, hw::kModActuator, true);
    ASSERT_TRUE(ch.run_until([&] { return w(0)[kUp] == 0; }, 2 * kSec));
    ch.run_for_ns(200 * kMs);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(w(c)[kFaultA], 1) << c;
        EXPECT_EQ(w(c)[kFaultB], 0) << c;
    }
}

}  // namespace
