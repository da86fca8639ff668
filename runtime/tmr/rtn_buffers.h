// Expansion chassis on the real-time network (RTN): the task that waits each cycle until every
// expected chassis has delivered its message (or 3 ms have passed), agrees on the outcome with
// the other CPUs, resumes the rate groups and reports chassis that come or go, and the
// auxiliary task that holds the processor meanwhile. Idle in this configuration: no expansion
// chassis is expected and nothing creates the tasks.
#pragma once

#include <cstdint>

#include "runtime/platform/kernel.h"

constexpr int32_t kRtnWaiting = 0x2A66;
constexpr int32_t kRtnAllReceived = 0x5599;
constexpr int32_t kRtnTimeout = 0x55AA;
constexpr uint32_t kRtnWaitCounts = 396000;   // 3 ms of board timer counts

extern int32_t RmtChassis[4];        // words 1 .. 3: chassis status from the network driver
extern int32_t RTNMessageID[3];
extern int32_t TMR_RmtChassis[7];    // marker, three statuses, three message identifiers
extern uint32_t RTNMessageStartTime;
extern int32_t RTNMessageComplete;
extern int32_t RTNMessageCompleteTimeout;
extern int32_t RmtChassisTStat[8];
extern SEM_ID sValRTNWait;
extern TASK_ID delayRTNtaskPID;

int WaitRTNBuffer(intptr_t);
int WaitRTNBufferDirect(intptr_t);
void CreateRTNdelayTask();
int delayRTNtask(intptr_t);
void KillRTNdelayTask();

// Called when every expected chassis has answered (block initialisation).
void AllRTNMessagesReceivedCallback();
