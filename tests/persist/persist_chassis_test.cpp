// The tunables across a restart of the chassis: three CPU processes start the application,
// a tunable is written through a TMR message and saved with the save message, and after the
// chassis has restarted the CPUs all three load it from their own EE file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/framework/appdata.h"
#include "appgen/tmr_section.h"
#include "runtime/persist/ee_file.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/tmr/os_image.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"
#include "tests/platform/three_cpus.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;

enum : int { kStarted = 0, kResult, kNewApp, kGain, kSaved, kGo, kEndDone, kDiag };

bool g_write = false;   // the first boot writes and saves the tunable

volatile int32_t* mb() { return sim_mailbox().word; }

int32_t bits(float f) {
    int32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

int message_task(intptr_t) {
    tmr_bind_app();
    for (;;) tmr_message_cycle();
    return 0;
}

int program(int cpu) {
    os_image_install(nullptr);
    mb()[kResult] = tRGStart();
    mb()[kNewApp] = new_application_flag;
    mb()[kGain] = bits(tmrSection.mr_r[0]);   // TUNES.GAIN.TUNE
    // The start-up does not create the message task yet: the test runs its body (past the
    // start-up semaphore, already released) as init_blks will.
    taskSpawn("get_tmr_message", 22, VX_FP_TASK, 8192, message_task, 0);
    mb()[kStarted] = 1;
    if (g_write) {
        if (cpu == 0) {
            SendSysMessage(tmrcmd::kWriteReal, 0, bits(2.25f), 0);
            SendSysMessage(tmrcmd::kSystem, tmrcmd::kSysSave, 0, 0);
        }
        // Saved once the saved copy holds the value and no save is under way.
        while (!(_eeREAL[0] == 2.25f && _QVCommandUpdateEE == 0 && _SYS_INFO_EE_BUSY == 0 &&
                 ee_save_pending == 0)) {
            taskDelay(10);
            mb()[kDiag] = bits(tmrSection.mr_r[0]);
            mb()[kDiag + 1] = bits(_eeREAL[0]);
            mb()[kDiag + 2] = _QVCommandUpdateEE;
            mb()[kDiag + 3] = _SYS_INFO_EE_BUSY;
            mb()[kDiag + 4] = ee_save_pending;
            mb()[kDiag + 5] = TMR_CaseError[tmrerr::kReal];
            mb()[kDiag + 6] = TMR_CaseError[tmrerr::kSystem];
            mb()[kDiag + 7] = TMR_CaseError[tmrerr::kSends];
        }
        taskDelay(100);
        mb()[kSaved] = 1;
    }
    while (mb()[kGo] == 0) taskDelay(2);
    mb()[kEndDone] = 1;
    tRGEnd();
    return 0;
}

struct ChassisRun {
    // Its fixed ports on addresses no other chassis on the machine uses.
    explicit ChassisRun(const std::string& dir)
        : cpus(program, {.run_dir = dir, .own_addresses = true}) {
        ch->start();
    }
    bool wait_all(int word, uint64_t max_ns) { return cpus.run_until_set(word, max_ns); }
    void stop() {
        for (int c = 0; c < 3; ++c) ch->mailbox(c).word[kGo] = 1;
        wait_all(kEndDone, 10 * kSec);
        ch->wait_cpus_exit(10 * kSec);
    }
    int32_t w(int c, int word) { return cpus.w(c)[word]; }
    ThreeCpus cpus;
    Chassis* ch = &cpus.ch;
};

std::vector<char> read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

TEST(PersistChassis, SavedTunableIsBackOnAllThreeAfterARestart) {
    char tmpl[] = "/tmp/persist_chassis_XXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    const char* cpus[3] = {"A", "B", "C"};
    {
        g_write = true;
        ChassisRun r(dir);
        ASSERT_TRUE(r.wait_all(kStarted, 30 * kSec));
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(r.w(c, kResult), 0) << c;
            EXPECT_EQ(r.w(c, kNewApp), 1) << c;   // a new build: defaults and a new file
            EXPECT_EQ(r.w(c, kGain), bits(1.5f)) << c;
        }
        const bool saved = r.wait_all(kSaved, 20 * kSec);
        for (int c = 0; c < 3 && !saved; ++c) {
            std::printf("cpu %d:", c);
            for (int k = 0; k < 8; ++k) std::printf(" %x", static_cast<unsigned>(r.w(c, kDiag + k)));
            std::printf("\n");
        }
        ASSERT_TRUE(saved);
        r.stop();
    }
    const auto a = read_file(fs::path(dir) / "A/HD1/Harvelin/Applications/PERSIST_FX.ee");
    ASSERT_EQ(a.size(), 420u);
    for (int c = 1; c < 3; ++c) {
        EXPECT_EQ(read_file(fs::path(dir) / cpus[c] / "HD1/Harvelin/Applications/PERSIST_FX.ee"), a) << c;
    }
    {
        g_write = false;
        ChassisRun r(dir);
        ASSERT_TRUE(r.wait_all(kStarted, 30 * kSec));
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(r.w(c, kResult), 0) << c;
            EXPECT_EQ(r.w(c, kNewApp), 0) << c;   // loaded from the file
            EXPECT_EQ(r.w(c, kGain), bits(2.25f)) << c;
        }
        r.stop();
    }
    fs::remove_all(dir);
}
