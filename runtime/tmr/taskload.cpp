// Task timing and processor load (see taskload.h).
#include "runtime/tmr/taskload.h"

#include <cstdio>

#include "runtime/platform/bsp_clock.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/start.h"

// Measures how long each rate-group pass runs and what share of an interval each group used
// itself. StartTaskTimeForRG and EndTaskTimeForRG stamp a pass, UpdateTaskTimes turns the stamps
// into run and own time, and UpdateTaskTimesLoadPercentages turns the accumulated own time into a
// percentage. InitTaskTimes must come first, with the groups ordered fastest first; without a
// table the group functions do nothing.
int32_t SystemClockTime = 0;
int32_t CurTime = 0;
TaskTimeRecord* TaskTimesRG = nullptr;
int32_t numRGInApplication = 0;
int32_t LoadintervalStartTime[2] = {};
int32_t task_load_interval = 0;
int32_t FR_LooperCount = 0;
int32_t FR_LooperCount2 = 0;
int32_t _CPUAffinity[10] = {};
TASK_ID FRTimeTaskPid = 0;
int32_t task_load_netsim = 0;

namespace {
bool valid_group(int k) { return TaskTimesRG != nullptr && k >= 0 && k < numRGInApplication; }
}  // namespace

int InitTaskTimes(int n, const int32_t* keys) {
    SystemClockTime = 0;
    numRGInApplication = n;
    TaskTimesRG = n > 0 ? static_cast<TaskTimeRecord*>(
                              KZOS_GetMem(static_cast<uint32_t>(n) * sizeof(TaskTimeRecord)))
                        : nullptr;
    // A count of zero or less ends here too, as a failure, and leaves the group count at 0.
    if (TaskTimesRG == nullptr) {
        std::printf("Error allocating TaskTimesRG Table\n");
        numRGInApplication = 0;
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        TaskTimesRG[i] = TaskTimeRecord{};
        TaskTimesRG[i].key = keys != nullptr ? keys[i] : 0;
    }
    LoadintervalStartTime[1] = GetClockTime();
    return 1;
}

void KillTaskTimes(int) {
    if (TaskTimesRG != nullptr) KZOS_FreeMem(TaskTimesRG);
    TaskTimesRG = nullptr;
    numRGInApplication = 0;
}

// Both steps belong together: the 5000 us cover the tick just ended, and the new timer reading
// restarts the part GetClockTime adds.
void UpdateClockTime() {
    SystemClockTime += 5000;
    CurTime = static_cast<int32_t>(KZGetTimer());
}

int32_t GetClockTime() {
    // The mask keeps the difference right when the 24-bit count wraps: from 0xFFFFF0 to 0x000100
    // gives 272 counts, which is 2 us.
    const uint32_t counts = (static_cast<uint32_t>(KZGetTimer()) - static_cast<uint32_t>(CurTime)) &
                            0xFFFFFFu;
    return SystemClockTime + static_cast<int32_t>(counts / 132u);
}

void StartTaskTimeForRG(int k) {
    if (!valid_group(k)) return;
    TaskTimeRecord& r = TaskTimesRG[k];
    int32_t sum = 0;
    for (int i = 0; i < k; ++i) {
        if (TaskTimesRG[i].key != r.key) continue;
        sum += TaskTimesRG[i].pending;
        TaskTimesRG[i].pending = 0;
    }
    // Run time that faster groups finished before this pass did not pre-empt it, so it is moved
    // out of their records before the pass is timed. It is kept here for a slower group that it
    // may have interrupted.
    r.pending += sum;
    r.start = GetClockTime();
    r.reserved0 = 1;   // the group has had a pass started
}

void EndTaskTimeForRG(int k) {
    if (!valid_group(k)) return;
    // A pass that was never started (the first pass of each group runs at the start, without
    // a release) has no run time: counting it from 0 would charge the whole start-up to it.
    if (TaskTimesRG[k].reserved0 == 0) return;
    TaskTimesRG[k].end = GetClockTime();
}

void UpdateTaskTimes() {
    UpdateClockTime();
    if (TaskTimesRG == nullptr) return;
    // Fastest first, so that a faster group that ended on this tick has handed its run time on
    // before a slower one claims it.
    for (int j = 0; j < numRGInApplication; ++j) {
        TaskTimeRecord& r = TaskTimesRG[j];
        if (r.end == 0) continue;
        r.run = r.end - r.start;
        int32_t sum = 0;
        for (int i = 0; i < j; ++i) {
            if (TaskTimesRG[i].key != r.key) continue;
            sum += TaskTimesRG[i].pending;
            TaskTimesRG[i].pending = 0;
        }
        // With a run of 1000 us and 300 us pending from a faster group of the same key, own is
        // 700. The full 1000 is then handed on, since a slower group lost all of it.
        r.own = r.run - sum;
        r.own_acc += r.own;
        r.pending += r.run;
        r.end = 0;
    }
}

void UpdateTaskTimesLoadPercentages() {
    const int32_t now = GetClockTime();
    const int32_t interval = now - LoadintervalStartTime[1];
    LoadintervalStartTime[1] = now;
    LoadintervalStartTime[0] = 0;
    task_load_interval = interval;
    if (TaskTimesRG == nullptr) return;
    for (int i = 0; i < numRGInApplication; ++i) {
        TaskTimeRecord& r = TaskTimesRG[i];
        if (task_load_netsim != 0) {
            r.load = 0;
        } else if (interval != 0) {
            // Widened to 64 bits because own_acc * 100 exceeds 32 bits above about 21 s of run
            // time.
            const int64_t p = static_cast<int64_t>(r.own_acc) * 100 / interval;
            // A result outside 0 to 100 is discarded, and the previous load stays.
            if (p >= 0 && p <= 100) r.load = static_cast<int32_t>(p);
        }
        r.own_acc = 0;
    }
}

int32_t GetLoadPercentageForRG(int k) { return valid_group(k) ? TaskTimesRG[k].load : 0; }

int FRTimeTask(intptr_t) {
    KZOS_WaitSemaphore(app_inited, -1);
    for (;;) {
        ++FR_LooperCount;
        KZOS_SleepMillisec(1);
    }
    return 0;
}

int FRTimeTask2(intptr_t) {
    KZOS_WaitSemaphore(app_inited, -1);
    for (;;) {
        ++FR_LooperCount2;
        KZOS_SleepMillisec(1);
    }
    return 0;
}
