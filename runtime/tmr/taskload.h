// Task timing and processor load: a microsecond clock that advances 5000 us per tick and is
// refined between ticks by the board timer, the run time of each rate-group pass, each group's
// own time (its run time less the faster groups that pre-empted it) and its load percentage,
// and the idle counter of "FRTimeTask".
#pragma once

#include <cstdint>

#include "runtime/platform/kernel.h"

struct TaskTimeRecord {
    int32_t reserved0;      // 1 once a pass was started (a pass never started has no run time)
    int32_t start;          // start of the current pass
    int32_t reserved1;
    int32_t end;            // end of the last pass, 0 when none is pending
    int32_t run;            // end - start of the last pass
    int32_t pending;        // run time not yet claimed by a slower group
    int32_t own;            // own time of the last pass
    int32_t own_acc;        // own time accumulated in the current load interval
    int32_t load;           // load percentage of the last interval
    int32_t key;            // groups with the same key share one processor
};

extern int32_t SystemClockTime;
extern int32_t CurTime;
extern TaskTimeRecord* TaskTimesRG;
extern int32_t numRGInApplication;
extern int32_t LoadintervalStartTime[2];
extern int32_t task_load_interval;
extern int32_t FR_LooperCount;
extern int32_t FR_LooperCount2;
extern int32_t _CPUAffinity[10];
extern TASK_ID FRTimeTaskPid;
// 1: the controller runs as a network simulation, where no processor load is measured: every
// group's load reads 0, and so does the total load the application compares with 0. Set by the
// run command before the CPUs start; 0 (loads measured) on the hardware chassis.
extern int32_t task_load_netsim;

int InitTaskTimes(int n, const int32_t* keys);
void KillTaskTimes(int n);
void UpdateClockTime();
int32_t GetClockTime();
void StartTaskTimeForRG(int k);
void EndTaskTimeForRG(int k);
void UpdateTaskTimes();
void UpdateTaskTimesLoadPercentages();
int32_t GetLoadPercentageForRG(int k);
int FRTimeTask(intptr_t);
int FRTimeTask2(intptr_t);
