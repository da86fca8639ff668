// Under the chassis with the real program: the control identity is announced by every CPU at
// start, and again, with the same text, by the two survivors when a CPU is lost; the
// operator's save command, written through the TMR message queue, rewrites every CPU's EE file;
// what each kernel's I/O bring-up sends to every CPU (its modules' identity texts, the
// actuator channels' control types) reaches all three.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/framework/io_support.h"
#include "appgen/sheets/KA_A6_ACT.h"
#include "appgen/sheets/KB_A6_ACT.h"
#include "appgen/tmr_section.h"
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

enum : int {
    kStarted = 0,   // tRGStart returned
    kGood,          // cpusgood
    kEvents,        // level-11 events the OS image received
    kText,          // the last one's text, 4 characters a word (10 words)
};
constexpr int kTextWords = 10;

volatile int32_t* mb() { return sim_mailbox().word; }

void sink(const AppEventRecord& r) {
    if (r.level != 11) return;
    char text[4 * kTextWords] = {};
    std::memcpy(text, r.text, strnlen(r.text, sizeof text - 1));
    for (int i = 0; i < kTextWords; ++i) {
        int32_t w;
        std::memcpy(&w, text + 4 * i, 4);
        mb()[kText + i] = w;
    }
    mb()[kEvents] = mb()[kEvents] + 1;
}

int program(int) {
    os_image_install(sink);
    tRGStart();
    mb()[kStarted] = 1;
    for (;;) {
        mb()[kGood] = cpusgood;
        taskDelay(1);
    }
    return 0;
}

std::string text_of(volatile int32_t* w) {
    char text[4 * kTextWords + 1] = {};
    for (int i = 0; i < kTextWords; ++i) {
        const int32_t v = w[kText + i];
        std::memcpy(text + 4 * i, &v, 4);
    }
    return text;
}

TEST(IdentityChassis, ALostCpuMakesTheSurvivorsAnnounceTheIdentityOnce) {
    ThreeCpus cpus(program);
    Chassis& ch = cpus.ch;
    ch.start();
    auto w = [&](int c) { return cpus.w(c); };
    // The start, with the serial ports' 3 x 100 ms set-up, announces the identity some 8 s in.
    ASSERT_TRUE(cpus.run_until_each([&](int c) { return w(c)[kEvents] >= 1; }, 8 * kSec + 300 * kMs));
    ch.run_for_ns(500 * kMs);
    int32_t before[3];
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(text_of(w(c)), "6341KV_U1") << c;
        EXPECT_EQ(w(c)[kGood], 7) << c;
        before[c] = w(c)[kEvents];
    }

    ch.kill_cpu_process(2);   // the good-CPU mask goes from 7 to 3
    ASSERT_TRUE(ch.run_until([&] { return w(0)[kGood] == 3 && w(1)[kGood] == 3; }, 2 * kSec));
    ch.run_for_ns(800 * kMs);   // a few R160 passes
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(w(c)[kEvents], before[c] + 1) << c;
        EXPECT_EQ(text_of(w(c)), "6341KV_U1") << c;
    }
}

// ---- the save command ----

namespace fs = std::filesystem;

enum : int {
    kSaveStarted = 0,   // 1 + tRGStart's result
    kWriteSeq,          // CPU A: the test bumps it, the CPU then sends one boolean write
    kWriteWhat,         // index into kSaveNames
    kWriteValue,
    kSaveGood,
    kSeen,          // the two written values, bits 0 and 1
    kSaving,        // MASTER.EE_UPDATE.B_NAME
    kTty,           // the step the task that saves has reached (0 until its first pass)
};
const char* const kSaveNames[] = {"MASTER.EACH_HOUR.IN_2", "MASTER.IH_SAVE_PB.IN_2"};
enum : int32_t { kEachHour, kSaveButton };

int save_program(int cpu) {
    os_image_install(nullptr);
    mb()[kSaveStarted] = 1 + tRGStart();
    int32_t seen = mb()[kWriteSeq];
    const auto* each_hour = static_cast<int32_t*>(io_find_slot(kSaveNames[kEachHour], 'B'));
    const auto* button = static_cast<int32_t*>(io_find_slot(kSaveNames[kSaveButton], 'B'));
    const auto* saving = static_cast<int32_t*>(io_find_slot("MASTER.EE_UPDATE.B_NAME", 'B'));
    for (;;) {
        if (cpu == 0 && mb()[kWriteSeq] != seen) {
            seen = mb()[kWriteSeq];
            const auto* slot = static_cast<int32_t*>(io_find_slot(kSaveNames[mb()[kWriteWhat]], 'B'));
            if (slot != nullptr)
                SendSysMessage(tmrcmd::kWriteBool, static_cast<int32_t>(slot - mr_b), mb()[kWriteValue], 0);
        }
        mb()[kSaveGood] = cpusgood;
        mb()[kSeen] = (*each_hour != 0) | (*button != 0) << 1;
        mb()[kSaving] = *saving;
        mb()[kTty] = ttyStatus;
        taskDelay(1);
    }
    return 0;
}

// The bytes of the one EE file ("<application>.ee") on a CPU's disk.
std::string ee_file(const fs::path& disk) {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(disk, ec))
        if (e.is_regular_file() && e.path().extension() == ".ee") {
            std::ifstream f(e.path(), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(f), {});
        }
    return {};
}

TEST(SaveChassis, TheSaveCommandRewritesEveryCpusEeFile) {
    char tmpl[] = "/tmp/iolock_save_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path run = tmpl;
    {
        ThreeCpus cpus(save_program, {.run_dir = run.string(),
                                      // 10:30 UTC: no hourly save in the minutes the test runs.
                                      .calendar_epoch_ns = int64_t{1773570600} * 1'000'000'000});
        Chassis& ch = cpus.ch;
        ch.start();
        auto w = [&](int c) { return cpus.w(c); };
        auto write = [&](int32_t what, int32_t v) {
            w(0)[kWriteWhat] = what;
            w(0)[kWriteValue] = v;
            w(0)[kWriteSeq] = w(0)[kWriteSeq] + 1;
        };
        const char* const disks[3] = {"A", "B", "C"};
        ASSERT_TRUE(cpus.run_until_set(kSaveStarted, 30 * kSec));
        ASSERT_TRUE(cpus.run_until_each([&](int c) { return w(c)[kSaveGood] == 7; }, 2 * kSec));
        // The task that saves makes its first pass some 4 s after the application's start.
        ASSERT_TRUE(cpus.run_until_set(kTty, 8 * kSec));
        std::string before[3];
        for (int c = 0; c < 3; ++c) {
            before[c] = ee_file(run / disks[c]);
            ASSERT_FALSE(before[c].empty()) << disks[c];
        }

        // A saved value changed on all three: the files stay as they are until the save.
        write(kEachHour, 0);
        ASSERT_TRUE(cpus.run_until_each([&](int c) { return w(c)[kSeen] == 0; }, 4 * kSec));
        ch.run_for_ns(500 * kMs);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(ee_file(run / disks[c]), before[c]) << disks[c];

        write(kSaveButton, 1);
        ASSERT_TRUE(cpus.run_until_set(kSaving, 2 * kSec));
        ch.run_for_ns(1 * kSec);   // held across a pass of the task that saves (every 400 ms)
        write(kSaveButton, 0);
        ASSERT_TRUE(ch.run_until(
            [&] {
                for (int c = 0; c < 3; ++c)
                    if (ee_file(run / disks[c]) == before[c]) return false;
                return true;
            },
            2 * kSec));
        ch.run_for_ns(200 * kMs);
        const std::string after = ee_file(run / disks[0]);
        EXPECT_EQ(ee_file(run / disks[1]), after);
        EXPECT_EQ(ee_file(run / disks[2]), after);
    }
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

// ---- what the I/O bring-up sends to every CPU ----

// The identity registers of each kernel's speed-sensor and analog module (position 0) and
// discrete module (position 1), and the texts they give: part number / 10000, "-", the rest,
// " rev " and the revision's letters (1 "NEW", 2 "A", 27 "Z", 28 "AA", 53 "AZ", above: "xxx").
struct ModuleIdentity {
    uint32_t hw_part, hw_rev, serial, sw_part, sw_rev;
    const char* texts[3];   // HW_PARTNUM, SERIAL_NUM, SW_PARTNUM
};
constexpr ModuleIdentity kIdentity[3][2] = {
    {{1234567, 2, 4100, 8765432, 53, {"123-4567 rev A", "4100", "876-5432 rev AZ"}},
     {3000001, 1, 77, 9999, 27, {"300-1 rev NEW", "77", "0-9999 rev Z"}}},
    {{1234567, 3, 4101, 8765432, 54, {"123-4567 rev B", "4101", "876-5432 rev xxx"}},
     {3000001, 28, 78, 10000, 0, {"300-1 rev AA", "78", "1-0 rev xxx"}}},
    {{1234568, 4, 4294967295u, 8765433, 5, {"123-4568 rev C", "4294967295", "876-5433 rev D"}},
     {3000002, 26, 79, 20000, 1, {"300-2 rev Y", "79", "2-0 rev NEW"}}},
};
const char* const kModuleSheets[2] = {"A03_AIO", "A04_DIO"};
const char* const kKernels[3] = {"A1_", "B1_", "C1_"};
const char* const kTextFields[3] = {"HW_PARTNUM", "SERIAL_NUM", "SW_PARTNUM"};

enum : int {
    kIdStarted = 0,   // 1 + tRGStart's result
    kIdTexts,         // bit 3 (2 kernel + module) + field: the text is the expected one
    kCtrlType,        // the four actuator channels' control-type words (A1, A2, B1, B2)
};

int bringup_program(int) {
    os_image_install(nullptr);
    mb()[kIdStarted] = 1 + tRGStart();
    const KzText* texts[18] = {};
    for (int k = 0; k < 3; ++k)
        for (int m = 0; m < 2; ++m)
            for (int f = 0; f < 3; ++f) {
                const std::string name = std::string("CHASSIS.") + kKernels[k] + kModuleSheets[m] + "." + kTextFields[f];
                texts[(2 * k + m) * 3 + f] = static_cast<const KzText*>(io_find_slot(name.c_str(), 'C'));
            }
    const int32_t* const ctrl[4] = {app::KA_A6_ACT::ACT_01::st::CTRL_TYPE.addr(), app::KA_A6_ACT::ACT_02::st::CTRL_TYPE.addr(),
                                    app::KB_A6_ACT::ACT_01::st::CTRL_TYPE.addr(), app::KB_A6_ACT::ACT_02::st::CTRL_TYPE.addr()};
    for (;;) {
        int32_t seen = 0;
        for (int i = 0; i < 18; ++i) {
            const char* expected = kIdentity[i / 6][(i / 3) % 2].texts[i % 3];
            if (texts[i] != nullptr && strncmp(texts[i]->c, expected, sizeof texts[i]->c) == 0) seen |= 1 << i;
        }
        mb()[kIdTexts] = seen;
        for (int i = 0; i < 4; ++i) mb()[kCtrlType + i] = *ctrl[i];
        taskDelay(1);
    }
    return 0;
}

void put32(HwImage& hw, int cpu, uint32_t addr, uint32_t v) {
    hw_io_poke16(hw, cpu, addr, uint16_t(v >> 16));
    hw_io_poke16(hw, cpu, addr + 2, uint16_t(v));
}

TEST(BringUpChassis, ModuleIdentityTextsAndActuatorControlTypesReachEveryCpu) {
    ThreeCpus cpus(bringup_program);
    Chassis& ch = cpus.ch;
    for (int c = 0; c < 3; ++c)
        for (int m = 0; m < 2; ++m) {
            const ModuleIdentity& id = kIdentity[c][m];
            const uint32_t b = hw::io_module_base(m == 0 ? hw::kModSpeedAnalog : hw::kModDiscrete);
            put32(ch.hw(), c, b + hw::iomod::kHwPart, id.hw_part);
            put32(ch.hw(), c, b + hw::iomod::kHwRev, id.hw_rev);
            put32(ch.hw(), c, b + hw::iomod::kSerial, id.serial);
            put32(ch.hw(), c, b + hw::iomod::kSwPart, id.sw_part);
            put32(ch.hw(), c, b + hw::iomod::kSwRev, id.sw_rev);
        }
    ch.start();
    auto w = [&](int c) { return cpus.w(c); };
    ASSERT_TRUE(cpus.run_until_set(kIdStarted, 30 * kSec));
    for (int c = 0; c < 3; ++c) ASSERT_EQ(w(c)[kIdStarted], 1) << c;
    // Every kernel's texts on every CPU, each kernel having read only its own modules.
    const bool texts = cpus.run_until_each([&](int c) { return w(c)[kIdTexts] == (1 << 18) - 1; }, 20 * kSec);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(w(c)[kIdTexts], (1 << 18) - 1) << "CPU " << c;
    ASSERT_TRUE(texts);
    // The control types configured (1, the default, for both actuators), set by CPUs A and B,
    // which own the actuator modules, in every CPU's channel blocks (CPU C has no module).
    ch.run_for_ns(2 * kSec);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(w(c)[kCtrlType + i], 1) << "CPU " << c << " channel " << i;
}

}  // namespace
