// Under the chassis with the real program and the simulated slot-6 modules: an engineer
// calibrates channel A of actuator 1 through its calibration chart, with operator commands
// written through the TMR message queue; the module reports calibration status 3 and its new
// record, which lands in KA_A6_ACT.ACT_01.TEMP__1..12, is saved with the save button and is
// there again (in the pool and back in a fresh module) after the chassis restarts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"
#include "app/framework/io_support.h"
#include "appgen/sheets/KA_A6_ACT.h"
#include "appgen/sheets/KB_A6_ACT.h"
#include "appgen/tmr_section.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/hw_image.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"
#include "tests/platform/three_cpus.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;
constexpr uint32_t kSlot6 = 0x80180000u;

enum : int {
    kStarted = 0,   // 1 + tRGStart's result
    kGood,
    kUp,            // this CPU's slot-6 module is configured (or it has none)
    kTty,           // the step of the task that saves (0 until its first pass)
    kSaving,        // MASTER.EE_UPDATE.B_NAME
    kWriteSeq,      // CPU A: the test bumps it, the CPU then sends one boolean write
    kWriteWhat,     // index into kWriteNames
    kWriteValue,
    kCalMode,       // set by the test: the calibration-mode input
    kStep,          // IACT1_CAL's active step (index into kSteps), -1 when not exactly one
    kCalStatus,     // KA_A6_ACT.ACT_01.CAL_STATUS
    kTemp,          // KA_A6_ACT.ACT_01.TEMP__1 .. TEMP__12
};

const char* const kWriteNames[] = {"IACT1_CAL.JX_MOMS.IN_1", "IACT1_CAL.JX_MOMS.IN_2", "IACT1_CAL.JX_MOMS.IN_3",
                                   "IACT1_CAL.JX_MOMS.IN_8", "IACT1_CAL.JX_MOMS.IN_9", "MASTER.IH_SAVE_PB.IN_2"};
enum : int32_t { kStart, kContinue, kQuit, kAtMin, kAtMax, kSaveButton };

const char* const kSteps[7] = {"NOT_IN_CAL", "A_GOTO_MIN", "A_GOTO_MAX", "STROKE_A",
                               "B_GOTO_MIN", "B_GOTO_MAX", "STROKE_B"};
enum Step { kIdle, kAMin, kAMax, kAStroke, kBMin };

volatile int32_t* mb() { return sim_mailbox().word; }

int32_t* slot(const char* name, char type) { return static_cast<int32_t*>(io_find_slot(name, type)); }

int program(int cpu) {
    os_image_install(nullptr);
    mb()[kStarted] = 1 + tRGStart();
    int32_t seen = mb()[kWriteSeq];
    // Inputs fed here on every CPU between passes: calibration mode (its latch, which holds while
    // no exit signal comes), and each module's status-3 flag of channel 1 from the status it
    // reports (no sheet produces it yet).
    int32_t* const calmode = slot("CALMODE.ENABLE.LATCH", 'B');
    int32_t* const st3[2] = {slot("KA_A6_ACT.MANIN_CH1.EQ", 'B'), slot("KB_A6_ACT.MANIN_CH1.EQ", 'B')};
    const int32_t* const saving = slot("MASTER.EE_UPDATE.B_NAME", 'B');
    const int32_t* steps[7];
    for (int s = 0; s < 7; ++s) {
        char name[64];
        std::snprintf(name, sizeof name, "IACT1_CAL.%s.SFC_STEP", kSteps[s]);
        steps[s] = slot(name, 'B');
    }
    const int32_t* temp[12];
    for (int i = 0; i < 12; ++i) {
        char name[48];
        std::snprintf(name, sizeof name, "KA_A6_ACT.ACT_01.TEMP__%d", i + 1);
        temp[i] = io_int_slot(name);
    }
    for (;;) {
        if (cpu == 0 && mb()[kWriteSeq] != seen) {
            seen = mb()[kWriteSeq];
            const int32_t* s = slot(kWriteNames[mb()[kWriteWhat]], 'B');
            if (s != nullptr) SendSysMessage(tmrcmd::kWriteBool, static_cast<int32_t>(s - mr_b), mb()[kWriteValue], 0);
        }
        const int key = intLock();
        if (calmode != nullptr) *calmode = mb()[kCalMode];
        if (st3[0] != nullptr) *st3[0] = app::KA_A6_ACT::ACT_01::CAL_STATUS.get() == 3 ? 1 : 0;
        if (st3[1] != nullptr) *st3[1] = app::KB_A6_ACT::ACT_01::CAL_STATUS.get() == 3 ? 1 : 0;
        int active = -1, count = 0;
        for (int s = 0; s < 7; ++s)
            if (steps[s] != nullptr && *steps[s] == 1) {
                active = s;
                ++count;
            }
        mb()[kStep] = count == 1 ? active : -1;
        mb()[kCalStatus] = app::KA_A6_ACT::ACT_01::CAL_STATUS.get();
        for (int i = 0; i < 12; ++i) mb()[kTemp + i] = temp[i] != nullptr ? *temp[i] : -1;
        mb()[kGood] = cpusgood;
        mb()[kUp] = who_i_am == 0 ? _A6_fail_flag == 0 : who_i_am == 1 ? _A12_fail_flag == 0 : 1;
        mb()[kTty] = ttyStatus;
        mb()[kSaving] = saving != nullptr ? *saving : -1;
        intUnlock(key);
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

// A calibration record of channel 1 as the module leaves it: the marker, sixteen data words and
// their check word.
struct Record {
    uint16_t data[16];
    uint16_t check;
    Record() {
        uint32_t sum = 0x1234;
        for (int i = 0; i < 16; ++i) {
            data[i] = static_cast<uint16_t>(0x1000 + 0x111 * i);
            sum += data[i];
        }
        check = static_cast<uint16_t>(sum);
    }
    // TEMP__1 .. TEMP__12.
    int32_t pool(int i) const {
        static constexpr uint32_t kMarker[3] = {0x50002CACu, 0x12345678u, 0x03161995u};
        if (i < 3) return static_cast<int32_t>(kMarker[i]);
        if (i < 11) return static_cast<int32_t>((uint32_t(data[2 * (i - 3)]) << 16) | data[2 * (i - 3) + 1]);
        return static_cast<int32_t>(0x80180000u | check);
    }
};

class CalChassis {
public:
    explicit CalChassis(const fs::path& run)
        : cpus(program, {.run_dir = run.string(),
                         // 10:30 UTC: no hourly save in the minute the test runs.
                         .calendar_epoch_ns = int64_t{1773570600} * 1'000'000'000}) {
        ch.start();
        for (int c = 0; c < 2; ++c) hw_io_poke16(ch.hw(), c, kSlot6 + 0x156, 0x8000);   // channel 1 healthy
    }
    volatile int32_t* w(int c) { return cpus.w(c); }
    bool all(int word, int32_t v) { return cpus.all(word, v); }
    bool started() {
        return ch.run_until([&] { return all(kStarted, 1); }, 30 * kSec) &&
               ch.run_until([&] { return all(kGood, 7); }, 2 * kSec) &&
               ch.run_until([&] { return all(kUp, 1); }, 12 * kSec);
    }
    void write(int32_t what, int32_t v) {
        w(0)[kWriteWhat] = what;
        w(0)[kWriteValue] = v;
        w(0)[kWriteSeq] = w(0)[kWriteSeq] + 1;
    }
    // An operator command, written once; then past its 1 s hold.
    void command(int32_t what) {
        write(what, 1);
        ch.run_for_ns(1500 * kMs);
    }
    uint16_t peek(int c, uint32_t reg) { return hw_io_peek16(ch.hw(), c, kSlot6 + reg); }
    void poke(int c, uint32_t reg, uint16_t v) { hw_io_poke16(ch.hw(), c, kSlot6 + reg, v); }
    ThreeCpus cpus;
    Chassis& ch = cpus.ch;
};

TEST(ActuatorCalibrationChassis, ChannelARecordLandsInThePoolAndIsBackAfterARestart) {
    char tmpl[] = "/tmp/iactcal_chassis_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path run = tmpl;
    const char* const disks[3] = {"A", "B", "C"};
    const Record rec;
    {
        CalChassis k(run);
        ASSERT_TRUE(k.started());
        // The message task executes from 2 s after its start.
        k.ch.run_for_ns(2500 * kMs);
        ASSERT_TRUE(k.all(kStep, kIdle));
        for (int i = 0; i < 12; ++i) ASSERT_NE(k.w(0)[kTemp + i], rec.pool(i)) << i;

        for (int c = 0; c < 3; ++c) k.w(c)[kCalMode] = 1;
        k.ch.run_for_ns(400 * kMs);
        k.command(kStart);
        ASSERT_TRUE(k.all(kStep, kAMin));
        // Channel A's section enters calibration on CPU A's module only.
        EXPECT_EQ(k.peek(0, 0x100), 2);
        EXPECT_EQ(k.peek(0, 0x0B0), 0x8018);
        EXPECT_NE(k.peek(1, 0x100), 2);

        k.command(kAtMin);
        k.command(kContinue);
        ASSERT_TRUE(k.all(kStep, kAMax));
        k.command(kAtMax);
        k.command(kContinue);
        ASSERT_TRUE(k.all(kStep, kAStroke));
        k.command(kContinue);   // the module is not at status 3 yet
        ASSERT_TRUE(k.all(kStep, kAStroke));

        // The module finishes: its record, the new-record flag and calibration status 3.
        const uint16_t marker[6] = {0x5000, 0x2CAC, 0x1234, 0x5678, 0x0316, 0x1995};
        for (uint32_t i = 0; i < 6; ++i) k.poke(0, 0x60 + 2 * i, marker[i]);
        for (uint32_t i = 0; i < 16; ++i) k.poke(0, 0x6C + 2 * i, rec.data[i]);
        k.poke(0, 0x8C, rec.check);
        k.poke(0, 0x176, 1);
        k.poke(0, 0x178, 3);
        k.ch.run_for_ns(500 * kMs);
        EXPECT_TRUE(k.all(kCalStatus, 3));
        k.command(kContinue);
        ASSERT_TRUE(k.all(kStep, kBMin));
        // Channel A left calibration: the new record was taken and the module told so.
        EXPECT_EQ(k.peek(0, 0x176), 0);
        EXPECT_EQ(k.peek(0, 0x100), 1);
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 12; ++i) EXPECT_EQ(k.w(c)[kTemp + i], rec.pool(i)) << disks[c] << " TEMP__" << i + 1;

        k.command(kQuit);
        EXPECT_TRUE(k.all(kStep, kIdle));
        for (int c = 0; c < 3; ++c) k.w(c)[kCalMode] = 0;

        // Saved with the save button.
        ASSERT_TRUE(k.cpus.run_until_set(kTty, 8 * kSec));
        std::string before[3];
        for (int c = 0; c < 3; ++c) before[c] = ee_file(run / disks[c]);
        k.write(kSaveButton, 1);
        ASSERT_TRUE(k.ch.run_until([&] { return k.all(kSaving, 1); }, 2 * kSec));
        k.ch.run_for_ns(1 * kSec);   // held across a pass of the task that saves
        k.write(kSaveButton, 0);
        ASSERT_TRUE(k.ch.run_until(
            [&] {
                for (int c = 0; c < 3; ++c)
                    if (ee_file(run / disks[c]) == before[c]) return false;
                return true;
            },
            3 * kSec));
        k.ch.run_for_ns(300 * kMs);
    }
    {
        // A fresh chassis (blank modules) on the same disks.
        CalChassis k(run);
        ASSERT_TRUE(k.started());
        k.ch.run_for_ns(1 * kSec);
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 12; ++i) EXPECT_EQ(k.w(c)[kTemp + i], rec.pool(i)) << disks[c] << " TEMP__" << i + 1;
        // The module bring-up gave the retained record back to CPU A's module.
        for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(k.peek(0, 0x6C + 2 * i), rec.data[i]) << i;
        EXPECT_EQ(k.peek(0, 0x8C), rec.check);
    }
    std::error_code ec;
    fs::remove_all(run, ec);
}

}  // namespace
