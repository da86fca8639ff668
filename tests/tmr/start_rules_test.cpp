// Rules of the start and clock path that need no chassis: the tick-count comparison around the
// wrap, the state and event ring, and the task timing with its own-time subtraction.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/platform/app_event.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/taskload.h"

namespace {

TEST(TickCount, ComparesBytesSignedNearTheWrapAndUnsignedInTheMiddle) {
    struct Case {
        int16_t own, other;
        bool at_least;
    } cases[] = {
        {250, 3, false},    // outside 64..191: -6 < 3, this CPU is behind
        {3, 250, true},     // 3 > -6
        {100, 101, false},
        {101, 100, true},
        {120, 120, true},
        {119, 120, false},
        {191, 200, false},  // unsigned in the middle
        {64, 63, true},
        {0, 0, true},
        {300, 44, true},    // only the low byte travels: 44 vs 44
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tick_count_at_least(c.own, c.other), c.at_least) << c.own << " vs " << c.other;
    }
}

void drain() {
    TailEvent = HeadEvent;
}

TEST(AppEvents, TextsAreCutTo79CharactersAndNumbersFilled) {
    drain();
    const std::string t79(79, 'x');
    const std::string t85(85, 'y');
    SendAppState(9, t79.c_str());
    SendAppEvent(6, t85.c_str());
    SendAppEvent(3, nullptr);
    const int first = (HeadEvent + APP_EVENT_RING - 3) % APP_EVENT_RING;
    const AppEventRecord& a = EventSharedMem[first];
    const AppEventRecord& b = EventSharedMem[(first + 1) % APP_EVENT_RING];
    const AppEventRecord& c = EventSharedMem[(first + 2) % APP_EVENT_RING];
    EXPECT_EQ(a.level, 2);
    EXPECT_EQ(a.state, 9);
    EXPECT_EQ(std::string(a.text), t79);
    EXPECT_EQ(b.level, 6);
    EXPECT_EQ(b.state, 2);
    EXPECT_EQ(std::string(b.text), t85.substr(0, 79));
    EXPECT_STREQ(c.text, "");
    EXPECT_EQ(AppEventEmpty(0), 0);
    drain();
    EXPECT_EQ(AppEventEmpty(1), 1);
}

TEST(AppEvents, AFullRingRefusesAndCountsInsteadOfLosingEverything) {
    drain();
    const int32_t dropped = AppEventRingDropped;
    for (int i = 0; i < 70; ++i) SendAppEvent(3, std::to_string(i).c_str());
    // 59 wait; the rest are refused and counted, and the ring does not appear empty.
    EXPECT_EQ(AppEventRingDropped - dropped, 11);
    EXPECT_EQ(AppEventEmpty(0), 0);
    EXPECT_STREQ(EventSharedMem[TailEvent].text, "0");
    EXPECT_STREQ(EventSharedMem[(HeadEvent + APP_EVENT_RING - 1) % APP_EVENT_RING].text, "58");
    drain();
}

// Task timing on a local CPU: virtual time moves only by the costs spent.
int32_t g_result[9];

int timing_program(int) {
    const int32_t keys[10] = {};
    if (InitTaskTimes(10, keys) != 1) return 1;
    // R10 starts, is pre-empted by an R5 pass of 100 us, and ends after 600 us in all.
    StartTaskTimeForRG(2);
    sim_consume_us(300);
    StartTaskTimeForRG(1);
    sim_consume_us(100);
    EndTaskTimeForRG(1);
    sim_consume_us(200);
    EndTaskTimeForRG(2);
    UpdateTaskTimes();
    g_result[0] = TaskTimesRG[1].own;
    g_result[1] = TaskTimesRG[2].own;
    g_result[2] = TaskTimesRG[2].run;
    // A pass never started has no run time.
    EndTaskTimeForRG(3);
    g_result[3] = TaskTimesRG[3].end;
    // Percentages over the interval since the start of the table.
    sim_consume_us(2'000);
    UpdateTaskTimesLoadPercentages();
    g_result[4] = GetLoadPercentageForRG(1);
    g_result[5] = GetLoadPercentageForRG(2);
    g_result[8] = task_load_interval;
    // An impossible figure keeps the last percentage.
    TaskTimesRG[1].own_acc = 1'000'000;
    sim_consume_us(1000);
    UpdateTaskTimesLoadPercentages();
    g_result[6] = GetLoadPercentageForRG(1);
    KillTaskTimes(10);
    g_result[7] = GetLoadPercentageForRG(1);
    return 0;
}

TEST(TaskTimes, OwnTimeExcludesFasterGroupsAndLoadsFollowTheInterval) {
    SimLocalCpu cpu(0);
    ASSERT_EQ(cpu.run(timing_program), 0);
    EXPECT_EQ(g_result[0], 100);
    EXPECT_EQ(g_result[1], 500);
    EXPECT_EQ(g_result[2], 600);
    EXPECT_EQ(g_result[3], 0);
    const int32_t interval = g_result[8];
    ASSERT_GE(interval, 2600);
    EXPECT_EQ(g_result[4], 100 * 100 / interval);
    EXPECT_EQ(g_result[5], 500 * 100 / interval);
    EXPECT_GT(g_result[5], 0);
    EXPECT_EQ(g_result[6], g_result[4]);
    EXPECT_EQ(g_result[7], 0);   // no table: every load reads 0
}

}  // namespace
