// The idle expansion-chassis wait and the remote I/O command buffers: the command writer and
// the requests of the variants without voting on one CPU, the chassis wait with three CPUs.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"
#include "runtime/platform/bsp_clock.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/cmd_buffers.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/rtn_buffers.h"
#include "runtime/tmr/start.h"
#include "tests/platform/three_cpus.h"

int32_t g_resumes = 0;
void _ResumeRateGroups() { ++g_resumes; }

namespace {

int32_t g_r[16];

int command_writer_program(int) {
    LocCMDBuffer3[5] = 99;
    g_r[0] = CmdBufferWrite(0, 0x1122, 1, 2);
    g_r[1] = CmdBufferWrite(8, 0x1122, 1, 2);
    g_r[2] = LocCMDBuffer8[0] == 0 && LocCMDBuffer1[0] == 0;
    RmtLockIO(3);
    g_r[3] = LocCMDBuffer3[0] == 0x1133 && LocCMDBuffer3[1] == 0 && LocCMDBuffer3[5] == 0;
    // Rate-group writes: the second before the driver completes sends nothing.
    g_r[4] = ioRGwrite(0, 2, 0x100, 7);
    g_r[5] = ioRGwrite(0, 2, 0x200, 8);
    g_r[6] = LocCMDBuffer2[0] == 0x1122 && LocCMDBuffer2[1] == 0x100 && LocCMDBuffer2[2] == 7;
    // Without TMR: a read that gets no answer gives 0 after about 500 ms.
    TMRCpusExpected = 0;
    GlobReadValue[4] = 1234;
    const uint64_t t0 = sim_now_ns();
    int32_t value = -1;
    ioread(0, 4, 0x40, &value);
    g_r[7] = value;
    g_r[8] = static_cast<int32_t>((sim_now_ns() - t0) / 1'000'000);
    g_r[9] = LocCMDBuffer4[0] == 0x1111 && LocCMDBuffer4[1] == 0x40;
    // Status while busy: the first request is skipped, the second sent.
    GlobReadReturn[5] = 0;
    getStat(5);
    g_r[10] = LocCMDBuffer5[0];
    getStat(5);
    g_r[11] = LocCMDBuffer5[0];
    // Direct: another CPU's chassis is left alone.
    TMRCpusDirect = 1;
    value = -1;
    ioread(0, 2, 0x40, &value);   // CPU A serves chassis 1
    g_r[12] = value;
    g_r[13] = ioRGwrite(0, 3, 0, 0);
    TMRCpusDirect = 0;
    TMRCpusExpected = 1;
    // The auxiliary task: killing it before it exists does nothing.
    KillRTNdelayTask();
    CreateRTNdelayTask();
    taskDelay(1);
    g_r[14] = delayRTNtaskPID != 0 && taskIsSuspended(delayRTNtaskPID);
    KillRTNdelayTask();
    g_r[15] = delayRTNtaskPID;
    return 0;
}

}  // namespace

TEST(RemoteIo, CommandWriterAndRequestsWithoutVoting) {
    SimLocalCpu cpu;
    // Above the auxiliary task's priority (19), which holds the processor once resumed.
    cpu.run(command_writer_program, 10);
    EXPECT_EQ(g_r[0], 0) << "chassis 0: nothing written, its number returned";
    EXPECT_EQ(g_r[1], 8);
    EXPECT_EQ(g_r[2], 1);
    EXPECT_EQ(g_r[3], 1);
    EXPECT_EQ(g_r[4], 0);
    EXPECT_EQ(g_r[5], -1);
    EXPECT_EQ(g_r[6], 1);
    EXPECT_EQ(g_r[7], 0);
    EXPECT_GE(g_r[8], 495);
    EXPECT_LE(g_r[8], 520);
    EXPECT_EQ(g_r[9], 1);
    EXPECT_EQ(g_r[10], 0) << "skipped while the chassis is busy";
    EXPECT_EQ(g_r[11], 0x2211);
    EXPECT_EQ(g_r[12], -1);
    EXPECT_EQ(g_r[13], 0);
    EXPECT_EQ(g_r[14], 1) << "the task suspends itself at once";
    EXPECT_EQ(g_r[15], 0);
}

// ---- the chassis wait, three CPUs ----

namespace {

enum : int { kDone = 0, kMarker0 = 1, kResumes0 = 2, kMarker1 = 3, kStat1 = 4, kResumes1 = 5 };

volatile int32_t* mb() { return sim_mailbox().word; }

void run_cycle() {
    RTNMessageStartTime = KZGetTimer();
    RTNMessageComplete = 0;
    const int32_t before = g_resumes;
    KZOS_SignalSemaphore(sValRTNWait);
    for (int i = 0; i < 400 && g_resumes == before; ++i) taskDelay(1);
}

int rtn_program(int) {
    GetWhoIam();
    if (systmr_init() != 0) return 1;
    ApplicationRunning = 1;
    KZOS_CreateProcess(WaitRTNBuffer, 8192, 20, "WaitRTNBuffer", 0);
    taskDelay(2);
    // No chassis expected: complete at once.
    num_chassis = 0;
    run_cycle();
    mb()[kMarker0] = TMR_RmtChassis[0];
    mb()[kResumes0] = g_resumes;
    // One chassis expected that never answers: time-out after 3 ms.
    num_chassis = 1;
    run_cycle();
    mb()[kMarker1] = TMR_RmtChassis[0];
    mb()[kStat1] = RmtChassisTStat[1] == -1 && RmtChassisTStat[3] == -1;
    mb()[kResumes1] = g_resumes;
    mb()[kDone] = 1;
    return 0;
}

}  // namespace

TEST(ExpansionChassis, WaitCompletesAtOnceWithoutChassisAndTimesOutOtherwise) {
    ThreeCpus cpus(rtn_program);
    Chassis& chassis = cpus.ch;
    chassis.start();
    ASSERT_TRUE(cpus.run_until_each([&](int c) { return cpus.w(c)[kDone] == 1; }, 60'000'000'000ull));
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        auto w = [&](int i) { return chassis.mailbox(c).word[i]; };
        EXPECT_EQ(w(kMarker0), kRtnAllReceived);
        EXPECT_EQ(w(kResumes0), 1);
        EXPECT_EQ(w(kMarker1), kRtnTimeout);
        EXPECT_EQ(w(kStat1), 1);
        EXPECT_EQ(w(kResumes1), 2);
    }
}
