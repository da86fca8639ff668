// Expansion-chassis buffers: the per-cycle wait for the chassis messages, in the TMR arrangement
// (every CPU sees every chassis) and the direct one (each CPU its own chassis).
#include "runtime/tmr/rtn_buffers.h"

#include <cstdio>

#include "runtime/appif/appdata_tables.h"
#include "runtime/appif/framework_start.h"
#include "runtime/platform/app_event.h"
#include "runtime/platform/bsp_clock.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/vote.h"

// Two alternative wait tasks sleep on sValRTNWait and, once released, poll until the statuses in
// RmtChassis are in or the time counted from RTNMessageStartTime runs out. Each pass turns the
// local flags into one marker through marker_now and votes it with the other CPUs, so that they
// leave the loop on a common outcome. The agreed statuses end up in TMR_RmtChassis, a time-out is
// passed on as -1 in RmtChassisTStat, and the rate groups are resumed before status changes are
// reported. The task creates the semaphore itself, so start_wait must have run before a cycle can
// be signalled.
int32_t RmtChassis[4] = {};
int32_t RTNMessageID[3] = {};
int32_t TMR_RmtChassis[7] = {};
uint32_t RTNMessageStartTime = 0;
int32_t RTNMessageComplete = 0;
int32_t RTNMessageCompleteTimeout = 0;
int32_t RmtChassisTStat[8] = {};
SEM_ID sValRTNWait = 0;
TASK_ID delayRTNtaskPID = 0;

namespace {

constexpr int kVoteTimeout = 330000;   // 2.5 ms

// The mask takes the difference modulo 2^24, so a counter wrap between start and now does no harm:
// start 0xFFFFF0 and now 0x000010 give 0x20, that is 32 counts.
uint32_t elapsed_since(uint32_t start) { return (KZGetTimer() - start) & 0xFFFFFFu; }

// Reports chassis whose voted status changed since the last cycle.
void report_changes(int32_t remembered[4], const int32_t status[4], bool direct) {
    for (int k = 1; k <= 3; ++k) {
        // Only a change is reported, so a chassis that stays down gives one message and not one
        // per cycle.
        if (status[k] == remembered[k]) continue;
        const bool failed = status[k] == -1;
        char text[96];
        if (direct) {
            std::snprintf(text, sizeof text, "CPU Status: RTN Expansion Chassis %c %s", 'A' + k - 1,
                          failed ? "Failed" : "Ready");
        } else {
            std::snprintf(text, sizeof text, "CPU: %s  -   Status: RTN Expansion Chassis #%d %s",
                          VmeMasterController == 1 ? "SysCon" : "Backup", k, failed ? "Failed" : "Ready");
        }
        SendAppEvent(3, text);
        remembered[k] = status[k];
    }
}

void start_wait(int32_t remembered[4]) {
    sValRTNWait = KZOS_CreateSemaphore("WaitRTNSem", 0, 0x7FFFFFFF);
    // Starting from -1 means a chassis that is absent from the beginning is not reported as
    // failed, while its first other status is.
    for (int k = 1; k <= 3; ++k) remembered[k] = -1;
    KZOS_WaitSemaphore(TMRInited, -1);
}

int32_t marker_now() {
    // The time-out is tested first, so it wins when both flags are set.
    if (RTNMessageCompleteTimeout == 1) return kRtnTimeout;
    if (RTNMessageComplete == 1) return kRtnAllReceived;
    return kRtnWaiting;
}

}  // namespace

int WaitRTNBuffer(intptr_t) {
    int32_t remembered[4] = {};
    start_wait(remembered);
    for (;;) {
        KZOS_WaitSemaphore(sValRTNWait, -1);
        for (int k = 1; k <= 3; ++k) RmtChassisTStat[k] = 0;
        const uint32_t start = RTNMessageStartTime;
        int32_t marker = kRtnWaiting;
        for (;;) {
            if (elapsed_since(start) > kRtnWaitCounts) RTNMessageCompleteTimeout = 1;
            bool all = true;
            // This tests the statuses left by the previous vote, not the local ones, so a new
            // arrival counts one pass after it was voted.
            for (int k = 1; k <= num_chassis && k <= 3; ++k) all = all && TMR_RmtChassis[k] != 0;
            if (num_chassis == 0 || all) RTNMessageComplete = 1;
            TMR_RmtChassis[0] = marker_now();
            for (int k = 1; k <= 3; ++k) TMR_RmtChassis[k] = RmtChassis[k];
            for (int k = 0; k < 3; ++k) TMR_RmtChassis[4 + k] = RTNMessageID[k];
            if (ApplicationRunning == 0) break;
            x_voteblk(TMR_RmtChassis, 28, 1, 146, 0, 1, kVoteTimeout);
            marker = x_vote32(TMR_RmtChassis[0], 147, 0, kVoteTimeout);
            // The voted marker decides, not the local flags; leaving on local knowledge would let
            // the CPUs part ways.
            if (marker == kRtnAllReceived || marker == kRtnTimeout) break;
            const int key = intLock();
            if (RTNMessageComplete == 0) KZtNetYieldEnable(0);
            intUnlock(key);
            sim_poll();
        }
        // A stopped application abandons the cycle without resuming the rate groups and goes back
        // to the semaphore.
        if (ApplicationRunning == 0) continue;
        KZOS_TaskLock();
        if (marker == kRtnTimeout)
            for (int k = 1; k <= 3; ++k) RmtChassisTStat[k] = -1;
        RTNMessageCompleteTimeout = 0;
        _ResumeRateGroups();
        report_changes(remembered, TMR_RmtChassis, false);
        AllRTNMessagesReceivedCallback();
        KZOS_TaskUnlock();
    }
    return 0;
}

int WaitRTNBufferDirect(intptr_t) {
    int32_t remembered[4] = {};
    start_wait(remembered);
    const int own = who_i_am + 1;   // RmtChassis word of this CPU's chassis
    for (;;) {
        KZOS_WaitSemaphore(sValRTNWait, -1);
        for (int k = 1; k <= 3; ++k) RmtChassisTStat[k] = 0;
        const uint32_t start = RTNMessageStartTime;
        int32_t pairs[6] = {};
        bool timeout = false;
        bool done = false;
        while (!done) {
            if (elapsed_since(start) > kRtnWaitCounts) RTNMessageCompleteTimeout = 1;
            if (RmtChassis[own] != 0) RTNMessageComplete = 1;
            const int32_t mine[2] = {marker_now(), RmtChassis[own]};
            if (ApplicationRunning == 0) break;
            dx_voteABCblkMult(mine, pairs, 8, 8, 8, 146, kVoteTimeout);
            // Assumed finished until a CPU still reports kRtnWaiting; both flags are rebuilt from
            // the pairs of this pass.
            done = true;
            timeout = false;
            for (int c = 0; c < 3; ++c) {
                // A CPU out of cpusgood cannot hold up the others: with cpusgood 5, CPU 1 gets
                // pairs[2] = kRtnAllReceived and pairs[3] = -1, so its chassis counts as failed.
                if ((cpusgood & (1 << c)) == 0) {
                    pairs[2 * c] = kRtnAllReceived;
                    pairs[2 * c + 1] = -1;
                }
                const int32_t m = pairs[2 * c];
                if (m == kRtnTimeout) timeout = true;
                else if (m != kRtnAllReceived) done = false;
            }
            if (!done) sim_poll();
        }
        if (ApplicationRunning == 0) continue;
        for (int c = 0; c < 3; ++c) TMR_RmtChassis[1 + c] = pairs[2 * c + 1];
        KZOS_TaskLock();
        if (timeout)
            for (int k = 1; k <= 3; ++k) RmtChassisTStat[k] = -1;
        RTNMessageCompleteTimeout = 0;
        _ResumeRateGroups();
        report_changes(remembered, TMR_RmtChassis, true);
        KZOS_TaskUnlock();
    }
    return 0;
}

void CreateRTNdelayTask() {
    delayRTNtaskPID = KZOS_CreateProcess(delayRTNtask, 2048, 19, "delayRTNtask", 0);
    if (delayRTNtaskPID != 0) KZOS_ResumeProcess(delayRTNtaskPID);
}

int delayRTNtask(intptr_t) {
    // The task parks itself on its first run, so creating it costs no processor time until someone
    // resumes it.
    KZOS_SuspendProcess1(KZOS_GetCurrentProcessid());
    // Resumed: hold the processor for every task of lower priority.
    for (;;) sim_poll();
    return 0;
}

void KillRTNdelayTask() {
    if (delayRTNtaskPID != 0) {
        KZOS_KillProcess(delayRTNtaskPID);
        // Clearing the identifier makes a second call harmless and keeps it from killing a task
        // that no longer exists.
        delayRTNtaskPID = 0;
    }
}
