// The module's start and stop, the scheduler and the clock path on three CPU processes under
// the chassis, in test pace. Each CPU's root task plays the OS image: it installs the OS
// image's table, calls tRGStart, and calls tRGEnd when the test asks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"
#include "appgen/tmr_section.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/hw_image.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/platform/tmr_lock.h"
#include "runtime/tmr/cpu_fail.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/taskload.h"
#include "tests/platform/three_cpus.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kSec = 1000 * kMs;
constexpr int32_t kRefused = static_cast<int32_t>(0x80000000u);

enum Scenario { kRunStop, kSwitch, kMft, kSlip, kSkew, kDefer, kLoads, kStopPermissive };
Scenario g_scenario = kRunStop;

// Mailbox words.
enum : int {
    kStarted = 0,      // tRGStart returned
    kResult,           // its result
    kSecond,           // a second and a third start while started
    kThird,
    kGo,               // set by the test: go on with the next step
    kStep,             // the program's step, for the test to wait on
    kEndResult,        // tRGEnd's result
    kEndDone,
    kRunning,          // ApplicationRunning when sampled
    kNotStopped,
    kAppState,
    kTicks,            // sysclock_ticks at the snapshot
    kWatchdog,         // 6 words: jv_R5_watchdog .. jv_R160_watchdog
    kCounterOk = kWatchdog + 6,   // every pass counter matches the scheduler's copy
    kSlipScore,        // 6 words: slip scores
    kGood = kSlipScore + 6,
    kDeferred,         // PQN_PInt[1] (deferrals in a row) and [2] (finished later)
    kFinished,
    kTakenAtOnce,
    kSlipEvent,        // the OS log holds the slip event of R5
    kRgSlipFlag,
    kCsr,
    kLoad,             // 13 words: the load pins
    kKillId = kLoad + 13,   // identifier of the last CPU removal
    kPermissive,       // the OS image's stop permissive, as the housekeeping task hands it over
    kPs1Fault,
    kWmmm,
    kStopPer,
    kLast,
};
static_assert(kLast <= 64);

volatile int32_t* mb() { return sim_mailbox().word; }

void wait_go(int step) {
    mb()[kStep] = step;
    while (mb()[kGo] < step) taskDelay(2);
}

bool log_has(int32_t level, int32_t state, const char* text) {
    for (int i = 0; i < os_image_log_count(); ++i) {
        const AppEventRecord& r = os_image_log(i);
        if (r.level == level && r.state == state && std::strcmp(r.text, text) == 0) return true;
    }
    return false;
}

// The state records of the OS log in short: their numbers in order.
void log_summary() {
    std::string s;
    for (int i = 0; i < os_image_log_count(); ++i) {
        const AppEventRecord& r = os_image_log(i);
        if (r.level != 2) continue;
        s += std::to_string(r.state) + ",";
    }
    volatile char* t = sim_mailbox().text;
    size_t n = s.size() < 255 ? s.size() : 255;
    for (size_t i = 0; i < n; ++i) t[i] = s[i];
    t[n] = '\0';
}

// Reads the scheduler's words at a moment when no rate group and no scheduler pass runs.
void snapshot() {
    const int key = intLock();
    mb()[kTicks] = sysclock_ticks;
    const uint8_t wd[6] = {jv_R5_watchdog,  jv_R10_watchdog, jv_R20_watchdog,
                           jv_R40_watchdog, jv_R80_watchdog, jv_R160_watchdog};
    const int32_t pc[6] = {TaskCounter_R5,  TaskCounter_R10, TaskCounter_R20,
                           TaskCounter_R40, TaskCounter_R80, TaskCounter_R160};
    const int32_t pz[6] = {TaskCounter_R5Z,  TaskCounter_R10Z, TaskCounter_R20Z,
                           TaskCounter_R40Z, TaskCounter_R80Z, TaskCounter_R160Z};
    const int32_t sc[6] = {_R5_slip_count,  _R10_slip_count, _R20_slip_count,
                           _R40_slip_count, _R80_slip_count, _R160_slip_count};
    bool same = true;
    for (int i = 0; i < 6; ++i) {
        mb()[kWatchdog + i] = wd[i];
        mb()[kSlipScore + i] = sc[i];
        same = same && pc[i] == pz[i] + 1;   // the pass at the start had no release
    }
    mb()[kCounterOk] = same;
    mb()[kRunning] = ApplicationRunning;
    mb()[kNotStopped] = ApplicationIsNotStopped;
    mb()[kAppState] = CurrentAppState;
    mb()[kGood] = cpusgood;
    mb()[kDeferred] = PQN_PInt[1];
    mb()[kFinished] = PQN_PInt[2];
    mb()[kTakenAtOnce] = PQN_PInt[0];
    mb()[kRgSlipFlag] = _SYS_INFO_RG_SLIP;
    mb()[kCsr] = *CsrShadow;
    for (int i = 0; i < 13; ++i) mb()[kLoad + i] = *sched_pins.load[i];
    mb()[kKillId] = KZDB_tmrFailCause[1];
    mb()[kWmmm] = AllRgExecutedwMMM;
    mb()[kStopPer] = _SYS_INFO_STOP_PER;
    intUnlock(key);
}

void started(int32_t r) {
    mb()[kResult] = r;
    mb()[kRunning] = ApplicationRunning;
    mb()[kNotStopped] = ApplicationIsNotStopped;
    mb()[kAppState] = CurrentAppState;
    mb()[kStarted] = 1;
}

void stop_and_report() {
    mb()[kEndResult] = tRGEnd();
    taskDelay(100);   // the OS image's reader takes the last records
    snapshot();
    log_summary();
    mb()[kEndDone] = 1;
}

// A low-priority task that enters interrupt-locked sections all the time, as the program's
// tasks do; its pace (microseconds locked and unlocked) is set per CPU.
uint32_t g_locked_us = 100;
uint32_t g_unlocked_us = 300;
int section_worker(intptr_t) {
    for (;;) {
        int key = 0;
        disableTMR(&key);
        sim_consume_us(g_locked_us);
        restoreTMR(key);
        sim_consume_us(g_unlocked_us);
    }
    return 0;
}

int extra_section(intptr_t) {
    for (;;) {
        taskDelay(1);
        int key = 0;
        disableTMR(&key);
        restoreTMR(key);
    }
    return 0;
}

int program(int cpu) {
    os_image_install(nullptr);
    switch (g_scenario) {
    case kRunStop: {
        started(tRGStart());
        mb()[kSecond] = tRGStart();
        mb()[kThird] = tRGStart();
        wait_go(1);
        mb()[kSlipEvent] = log_has(3, 2, "CPU footprint 6730-2214 (VxWorks 6.8)") &&
                           log_has(2, 3, "Dyx Plenk Version : 1.01-2") &&
                           log_has(2, 9, "Application is running");
        snapshot();
        wait_go(2);
        stop_and_report();
        break;
    }
    case kSwitch: {
        started(tRGStart());
        wait_go(1);
        mb()[kSecond] = tRGStart();
        wait_go(2);
        snapshot();
        stop_and_report();
        break;
    }
    case kMft: {
        started(tRGStart());
        wait_go(1);
        snapshot();
        stop_and_report();
        break;
    }
    case kSlip: {
        started(tRGStart());
        taskDelay(200);   // the late R5 frame of the start-up has decayed
        // One late frame is tolerated.
        const int32_t passes = TaskCounter_R5;
        rg_pass_cost_us[0] = 6000;
        while (TaskCounter_R5 == passes) taskDelay(1);
        rg_pass_cost_us[0] = 100;
        taskDelay(4);
        snapshot();
        wait_go(1);
        // Late every other frame: the third late frame within 64 good ones stops it.
        rg_pass_cost_us[0] = 6000;
        while (ApplicationRunning == 1) taskDelay(1);
        taskDelay(100);
        snapshot();
        mb()[kSlipEvent] = log_has(6, 2, "RateGroup5 Slip detected, all I/O is disabled") &&
                           log_has(2, 18, "Application is NOT running");
        wait_go(2);
        stop_and_report();
        break;
    }
    case kSkew:
    case kDefer: {
        // A slower pace suffices for the skew; the deferrals in a row need the lagging CPUs
        // to catch up within the clock-tick vote's wait.
        if (g_scenario == kSkew) g_unlocked_us = 900;
        started(tRGStart());
        taskSpawn("worker", 100, VX_FP_TASK, 8192, section_worker, 0);
        // On C only, one more section right after each scheduler pass: C is a section ahead
        // of A and B at every tick.
        if (g_scenario == kDefer && cpu == 2) {
            taskSpawn("extra", 10, VX_FP_TASK, 8192, extra_section, 0);
        }
        wait_go(1);
        snapshot();
        mb()[kSlipEvent] = log_has(2, 18, "Application is NOT running");
        wait_go(2);
        stop_and_report();
        break;
    }
    case kLoads: {
        started(tRGStart());
        wait_go(1);
        snapshot();
        mb()[kPermissive] = os_image_shutdown_permissive();
        mb()[kPs1Fault] = _SYS_INFO_PS1_FLT;
        for (uint32_t& c : rg_pass_cost_us) c = 0;
        wait_go(2);
        snapshot();
        stop_and_report();
        break;
    }
    case kStopPermissive: {
        started(tRGStart());
        wait_go(1);
        // The application withdraws the stop permissive.
        *const_cast<int32_t*>(sched_pins.stop_appl) = 0;
        taskDelay(2);
        mb()[kSecond] = tRGEnd();
        snapshot();
        taskDelay(100);
        mb()[kSlipEvent] = log_has(2, 3, "Can not stop. SYS_INFO->STOP_PER field is FALSE.");
        *const_cast<int32_t*>(sched_pins.stop_appl) = 1;
        taskDelay(2);
        wait_go(2);
        stop_and_report();
        break;
    }
    }
    return 0;
}

class StartTest : public ::testing::Test {
protected:
    void boot(Scenario s) {
        g_scenario = s;
        cpus_ = new ThreeCpus(program);
    }
    void TearDown() override {
        if (HasFailure() && cpus_ != nullptr) dump();
        delete cpus_;
    }

    Chassis& ch() { return cpus_->ch; }
    volatile int32_t* w(int c) { return cpus_->w(c); }
    bool all(int word, int32_t at_least) {
        return cpus_->each([&](int c) { return w(c)[word] >= at_least; });
    }
    bool wait_all(int word, int32_t value, uint64_t max_ns) {
        return ch().run_until([&] { return all(word, value); }, max_ns);
    }
    // Every CPU has started the module. A refused start ends the test at once: the steps that
    // follow would only wait for their time-outs.
    void wait_started() {
        ASSERT_TRUE(wait_all(kStarted, 1, 30 * kSec));
        for (int c = 0; c < 3; ++c) ASSERT_EQ(w(c)[kResult], 0) << "CPU " << c << " refused the start";
    }
    void go(int step) {
        ASSERT_TRUE(wait_all(kStep, step, 30 * kSec)) << "step " << step;
        for (int c = 0; c < 3; ++c) w(c)[kGo] = step;
    }
    void finish() {
        ASSERT_TRUE(wait_all(kEndDone, 1, 60 * kSec));
        ASSERT_TRUE(ch().wait_cpus_exit(5 * kSec));
    }
    void dump() {
        for (int c = 0; c < 3; ++c) {
            std::printf("cpu %d: running %d good %d kill id %d wMMM %d stop_per %d at once %d "
                        "deferred %d finished %d log %s\n",
                        c, w(c)[kRunning], w(c)[kGood], w(c)[kKillId], w(c)[kWmmm],
                        w(c)[kStopPer], w(c)[kTakenAtOnce], w(c)[kDeferred], w(c)[kFinished],
                        log(c).c_str());
        }
    }
    std::string log(int c) { return std::string(const_cast<const char*>(ch().mailbox(c).text)); }

    ThreeCpus* cpus_ = nullptr;
};

TEST_F(StartTest, StartsRunsReleasesTheGroupsAndStopsInOrder) {
    boot(kRunStop);
    ch().start();
    ASSERT_NO_FATAL_FAILURE(wait_started());
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(w(c)[kResult], 0) << c;
        EXPECT_EQ(w(c)[kRunning], 1) << c;
        EXPECT_EQ(w(c)[kAppState], 9) << c;
    }
    ch().run_for_ns(2 * kSec);
    go(1);
    ASSERT_TRUE(wait_all(kStep, 2, 5 * kSec));
    for (int c = 0; c < 3; ++c) {
        // A second and a third start are refused while the first holds.
        EXPECT_EQ(w(c)[kSecond], kRefused);
        EXPECT_EQ(w(c)[kThird], kRefused);
        EXPECT_EQ(w(c)[kSlipEvent], 1) << "footprint event, version notice, running state";
        // Tick n of the scheduler (the pass at its creation is tick 0) releases group k when
        // n - 1 is a multiple of its period, from n = period + 1 on.
        const int32_t n = w(c)[kTicks] - 1;
        ASSERT_GT(n, 300);
        const int period[6] = {1, 2, 4, 8, 16, 32};
        for (int g = 0; g < 6; ++g) {
            EXPECT_EQ(w(c)[kWatchdog + g], ((n - 1) / period[g]) & 0xFF) << "cpu " << c << " group " << g;
            EXPECT_EQ(w(c)[kSlipScore + g], 0) << "cpu " << c << " group " << g;
        }
        EXPECT_EQ(w(c)[kCounterOk], 1);
        EXPECT_EQ(w(c)[kGood], 7);
        EXPECT_EQ(w(c)[kTicks], w(0)[kTicks]) << "the CPUs run in lock-step";
    }
    go(2);
    finish();
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(w(c)[kEndResult], 0);
        EXPECT_EQ(w(c)[kRunning], 0);
        EXPECT_EQ(w(c)[kNotStopped], 0);
        EXPECT_EQ(w(c)[kAppState], 10);
        // initializing, version notice, running, stopping, stopped
        EXPECT_EQ(log(c), "8,3,9,17,10,") << c;
    }
}

TEST_F(StartTest, ChassisSwitchNotZeroRefusesBeforeAnyStateChanges) {
    boot(kSwitch);
    hw_set_chassis_switch(ch().hw(), 0x10);
    ch().start();
    ASSERT_TRUE(wait_all(kStarted, 1, 10 * kSec));
    for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(w(c)[kResult], kRefused) << c;
        EXPECT_EQ(w(c)[kNotStopped], 0);
        EXPECT_EQ(w(c)[kAppState], 7);
        EXPECT_EQ(ch().hw().cpu[c].flash_led_calls.load(), 1);
        EXPECT_STREQ(const_cast<const char*>(ch().hw().cpu[c].flash_led_text),
                     "Chassis Switch not Valid! Main must be set to zero!");
        // The board's LED flash would fail every later tick; the operator clears it with the
        // switch.
        ch().set_tick_status(c, 0);
    }
    hw_set_chassis_switch(ch().hw(), 0);
    go(1);
    go(2);
    finish();
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(w(c)[kSecond], 0);
        EXPECT_EQ(log(c), "8,3,9,17,10,") << c;
    }
}

TEST_F(StartTest, StartWaitsUntilTheMftFieldIsAcceptable) {
    boot(kMft);
    for (int c = 0; c < 3; ++c) hw_set_mft_field(ch().hw(), c, 3);
    ch().start();
    ch().run_for_ns(5 * kSec);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(w(c)[kStarted], 0) << c;
    for (int c = 0; c < 3; ++c) hw_set_mft_field(ch().hw(), c, 0);
    ASSERT_NO_FATAL_FAILURE(wait_started());
    for (int c = 0; c < 3; ++c) EXPECT_EQ(w(c)[kResult], 0);
    go(1);
    finish();
    for (int c = 0; c < 3; ++c) EXPECT_EQ(log(c), "8,3,9,17,10,") << c;
}

TEST_F(StartTest, LateFramesAreToleratedThenStopTheApplicationWithTheSlipEvent) {
    boot(kSlip);
    ch().start();
    ASSERT_NO_FATAL_FAILURE(wait_started());
    ASSERT_TRUE(wait_all(kStep, 1, 10 * kSec));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(w(c)[kRunning], 1);
        EXPECT_GE(w(c)[kSlipScore + 0], 60) << "one late frame scores 64, then decays";
        EXPECT_LE(w(c)[kSlipScore + 0], 64);
    }
    go(1);
    ASSERT_TRUE(wait_all(kStep, 2, 10 * kSec));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(w(c)[kRunning], 0);
        EXPECT_EQ(w(c)[kAppState], 18);
        EXPECT_EQ(w(c)[kSlipEvent], 1);
        EXPECT_EQ(w(c)[kRgSlipFlag], 1);
        EXPECT_EQ(w(c)[kCsr] & 0xC100, 0x0100) << "failure bit set, outputs and I/O off";
    }
    go(2);
    finish();
    for (int c = 0; c < 3; ++c) EXPECT_EQ(w(c)[kEndResult], 0);
}

TEST_F(StartTest, TickSkewIsAbsorbedByDeferringTheTick) {
    boot(kSkew);
    ch().set_tick_skew_ns(2, 30'000);
    ch().start();
    ASSERT_NO_FATAL_FAILURE(wait_started());
    ch().run_for_ns(500 * kMs);
    go(1);
    ASSERT_TRUE(wait_all(kStep, 2, 5 * kSec));
    int32_t finished = 0;
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(w(c)[kRunning], 1) << c;
        EXPECT_EQ(w(c)[kGood], 7) << c;
        EXPECT_EQ(w(c)[kSlipEvent], 0) << c;
        finished += w(c)[kFinished];
    }
    EXPECT_GT(finished, 0) << "some ticks were deferred and finished later";
    go(2);
    finish();
}

TEST_F(StartTest, TwelveDeferralsInARowStopTheApplication) {
    boot(kDefer);
    ch().start();
    ASSERT_NO_FATAL_FAILURE(wait_started());
    ch().run_for_ns(200 * kMs);
    go(1);
    ASSERT_TRUE(wait_all(kStep, 2, 5 * kSec));
    // A and B stay behind C at every tick: their twelfth deferral in a row stops them.
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(w(c)[kRunning], 0) << c;
        EXPECT_EQ(w(c)[kSlipEvent], 1) << c;
        EXPECT_EQ(w(c)[kDeferred], 12) << c;
    }
    go(2);
    finish();
}

TEST_F(StartTest, LoadsFollowTheCostModelAndAZeroModelGivesZeroTotal) {
    boot(kLoads);
    hw_set_ps_fan(ch().hw(), 1, true, false, false);
    ch().start();
    ASSERT_NO_FATAL_FAILURE(wait_started());
    ch().run_for_ns(5 * kSec);   // two load intervals, and the first housekeeping pass
    go(1);
    ASSERT_TRUE(wait_all(kStep, 2, 5 * kSec));
    for (int c = 0; c < 3; ++c) {
        for (int i = LOAD_RG160; i <= LOAD_RG5; ++i) {
            EXPECT_GE(w(c)[kLoad + i], 1) << "cpu " << c << " pin " << i;
            EXPECT_LE(w(c)[kLoad + i], 3) << "cpu " << c << " pin " << i;
        }
        EXPECT_GE(w(c)[kLoad + static_cast<int>(LOAD_M_TOT)], 6);
        EXPECT_LE(w(c)[kLoad + static_cast<int>(LOAD_M_TOT)], 18);
        EXPECT_GT(w(c)[kLoad + static_cast<int>(LOAD_IDLE)], 50);
        // The housekeeping task has handed the stop permissive over and read the faults.
        EXPECT_EQ(w(c)[kPermissive], 1);
        EXPECT_EQ(w(c)[kPs1Fault], c == 1 ? 1 : 0);
    }
    ch().run_for_ns(4500 * kMs);   // a whole interval with the zero model
    go(2);
    finish();
    for (int c = 0; c < 3; ++c) {
        for (int i = LOAD_RG160; i <= LOAD_RG5; ++i) EXPECT_EQ(w(c)[kLoad + i], 0);
        EXPECT_EQ(w(c)[kLoad + static_cast<int>(LOAD_M_TOT)], 0) << c;
    }
}

TEST_F(StartTest, StopIsRefusedWhileThePermissiveIsWithdrawnAndTheApplicationRuns) {
    boot(kStopPermissive);
    ch().start();
    ASSERT_NO_FATAL_FAILURE(wait_started());
    ch().run_for_ns(2 * kSec);   // the slowest group has completed its second pass
    go(1);
    ASSERT_TRUE(wait_all(kStep, 2, 5 * kSec));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(w(c)[kSecond], kRefused);
        EXPECT_EQ(w(c)[kRunning], 1);
        EXPECT_EQ(w(c)[kSlipEvent], 1);
    }
    go(2);
    finish();
    for (int c = 0; c < 3; ++c) EXPECT_EQ(w(c)[kEndResult], 0);
}

TEST(FrameworkServices, SpeedRangesAndCanFloats) {
    const struct {
        float speed, range;
    } cases[] = {{250.0f, 250.0f}, {250.5f, 400.0f}, {25000.0f, 25000.0f}, {25001.0f, 0.0f},
                 {0.0f, 5.0f},     {-3.0f, 5.0f},    {5.0f, 5.0f}};
    for (const auto& c : cases) EXPECT_EQ(AI_SS_convertMaxSpeedToRange(c.speed), c.range) << c.speed;
    EXPECT_EQ(AI_SS_convertMaxSpeedToRange(std::nanf("")), 0.0f);
    uint8_t b[4];
    WriteFloatToCan(b, 1.0f);
    EXPECT_EQ(b[0], 0x00);
    EXPECT_EQ(b[1], 0x00);
    EXPECT_EQ(b[2], 0x80);
    EXPECT_EQ(b[3], 0x3F);
    EXPECT_EQ(ReadFloatFromCan(b), 1.0f);
}

}  // namespace
