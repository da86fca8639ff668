// The simulated kernel on a local CPU, in test pace.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "runtime/platform/bsp_clock.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"

namespace {

// A small trace of events, written by tasks and routines, read after the run.
std::string g_trace;
void mark(const char* s) { g_trace += s; }

int run_local(CpuProgram p, int prio = 50) {
    g_trace.clear();
    SimLocalCpu cpu;
    return cpu.run(p, prio);
}

// ---- priority preemption at kernel calls and preemption points ----

int mark_h(intptr_t) {
    mark("H");
    return 0;
}
int mark_l(intptr_t) {
    mark("L");
    return 0;
}

TEST(Kernel, HigherPrioritySpawnRunsAtOnceLowerWaitsUntilTheCallerBlocks) {
    int r = run_local([](int) {
        mark("a");
        taskSpawn("high", 10, VX_FP_TASK, 4096, mark_h, 0);
        mark("b");
        taskSpawn("low", 60, VX_FP_TASK, 4096, mark_l, 0);
        mark("c");
        taskDelay(1);
        mark("d");
        return 7;
    });
    EXPECT_EQ(r, 7);
    EXPECT_EQ(g_trace, "aHbcLd");
}

int g_counter;
SEM_ID g_sem;

int delayed_high(intptr_t) {
    taskDelay(2);
    mark("H");
    return 0;
}

TEST(Kernel, TickReadiesHigherTaskAtThePreemptionPointOfABusyTask) {
    run_local([](int) {
        taskSpawn("high", 10, 0, 0, delayed_high, 0);
        // Busy for 30 ms of processor time, in steps of 1 ms with a preemption point each.
        for (int i = 0; i < 30; ++i) {
            sim_consume_us(1000);
            if (i == 0) mark("0");
            if (i == 29) mark("e");
        }
        return 0;
    });
    // The high task woke on the second tick (10 ms), in the middle of the busy loop.
    EXPECT_EQ(g_trace, "0He");
}

TEST(Kernel, EqualPriorityDoesNotPreemptAndDelayZeroYields) {
    run_local([](int) {
        taskSpawn("same", 50, 0, 0, mark_l, 0);
        sim_preempt_point();
        mark("a");
        taskDelay(0);
        mark("b");
        return 0;
    });
    EXPECT_EQ(g_trace, "aLb");
}

// ---- suspend, resume, status ----

int sleeper(intptr_t) {
    taskDelay(1000);
    return 0;
}

TEST(Kernel, SuspendStatesAndResume) {
    run_local([](int) {
        char buf[32];
        TASK_ID t = taskSpawn("sleeper", 60, 0, 0, sleeper, 0);
        taskDelay(1);   // lets it start and delay
        EXPECT_FALSE(taskIsSuspended(t));
        taskStatusString(t, buf);
        EXPECT_STREQ(buf, "DELAY");
        EXPECT_EQ(taskSuspend(t), OK);
        EXPECT_TRUE(taskIsSuspended(t));
        taskStatusString(t, buf);
        EXPECT_EQ(strncmp(buf, "SUSPEND", 7), 0) << buf;
        EXPECT_EQ(taskResume(t), OK);
        EXPECT_FALSE(taskIsSuspended(t));
        taskStatusString(t, buf);
        EXPECT_STREQ(buf, "DELAY");
        EXPECT_EQ(taskIdVerify(t), OK);
        EXPECT_EQ(taskDelete(t), OK);
        EXPECT_EQ(taskIdVerify(t), ERROR);
        EXPECT_FALSE(taskIsSuspended(t));
        EXPECT_EQ(taskResume(t), ERROR);
        EXPECT_EQ(taskNameToId("sleeper"), ERROR);

        // a task suspends itself; it is resumed from the clock routine
        static TASK_ID self_susp;
        self_susp = taskSpawn("selfsusp", 20, 0, 0, [](intptr_t) {
            mark("s");
            taskSuspend(0);
            mark("r");
            return 0;
        }, 0);
        taskStatusString(self_susp, buf);
        EXPECT_STREQ(buf, "SUSPEND");
        KZClkConnect([](int) {
            if (taskIsSuspended(self_susp)) taskResume(self_susp);
            return 0;
        }, 0);
        taskDelay(2);
        KZClkDisconnect();
        mark("e");
        return 0;
    });
    EXPECT_EQ(g_trace, "sre");
}

// ---- semaphores ----

int waiter(intptr_t tag) {
    if (semTake(g_sem, WAIT_FOREVER) == OK) g_trace += static_cast<char>(tag);
    return 0;
}

TEST(Kernel, SemFlushReleasesEveryWaiterAndKeepsTheCount) {
    run_local([](int) {
        g_sem = semCCreate(SEM_Q_PRIORITY, 0);
        taskSpawn("w1", 60, 0, 0, waiter, '1');
        taskSpawn("w2", 61, 0, 0, waiter, '2');
        taskSpawn("w3", 62, 0, 0, waiter, '3');
        taskDelay(1);
        EXPECT_EQ(semInfoCount(g_sem), -1);
        semFlush(g_sem);
        taskDelay(1);
        mark("f");
        EXPECT_EQ(semInfoCount(g_sem), 0);
        EXPECT_EQ(semTake(g_sem, NO_WAIT), ERROR);
        return 0;
    });
    EXPECT_EQ(g_trace, "123f");
}

TEST(Kernel, PrioritySemaphoreReleasesTheHighestWaiterFirst) {
    run_local([](int) {
        g_sem = semCCreate(SEM_Q_PRIORITY, 0);
        taskSpawn("w1", 70, 0, 0, waiter, '1');
        taskSpawn("w2", 60, 0, 0, waiter, '2');
        taskSpawn("w3", 65, 0, 0, waiter, '3');
        taskDelay(1);
        semGive(g_sem);
        semGive(g_sem);
        semGive(g_sem);
        semGive(g_sem);
        taskDelay(1);
        EXPECT_EQ(semInfoCount(g_sem), 1);
        return 0;
    });
    EXPECT_EQ(g_trace, "231");
}

TEST(Kernel, SemTakeTimesOutInTicks) {
    run_local([](int) {
        g_sem = semCCreate(SEM_Q_PRIORITY, 0);
        uint32_t t0 = tickGet();
        EXPECT_EQ(semTake(g_sem, NO_WAIT), ERROR);
        EXPECT_EQ(tickGet(), t0);
        EXPECT_EQ(semTake(g_sem, 10), ERROR);
        EXPECT_EQ(tickGet() - t0, 10u);
        semGive(g_sem);
        EXPECT_EQ(semTake(g_sem, 10), OK);
        EXPECT_EQ(semDelete(g_sem), OK);
        EXPECT_EQ(semTake(g_sem, NO_WAIT), ERROR);
        return 0;
    });
}

TEST(Kernel, SemaphoreStatesDeleteAndFifoOrder) {
    run_local([](int) {
        char buf[32];
        g_sem = semCCreate(SEM_Q_FIFO, 0);
        TASK_ID w1 = taskSpawn("w1", 70, 0, 0, waiter, '1');
        taskDelay(1);   // w1 pends first
        TASK_ID w2 = taskSpawn("w2", 60, 0, 0, waiter, '2');
        static SEM_ID timed;
        timed = semCCreate(SEM_Q_PRIORITY, 0);
        TASK_ID tt = taskSpawn("timed", 60, 0, 0, [](intptr_t) {
            EXPECT_EQ(semTake(timed, 1000), OK);
            mark("t");
            return 0;
        }, 0);
        taskDelay(1);
        taskStatusString(w1, buf);
        EXPECT_STREQ(buf, "PEND");
        taskStatusString(tt, buf);
        EXPECT_STREQ(buf, "PEND+T");
        // a suspended waiter still gets the semaphore, but runs only when resumed
        taskSuspend(tt);
        taskStatusString(tt, buf);
        EXPECT_STREQ(buf, "SUSPEND+PEND+T");
        EXPECT_TRUE(taskIsSuspended(tt));
        semGive(timed);
        taskStatusString(tt, buf);
        EXPECT_STREQ(buf, "SUSPEND");
        mark("g");
        taskResume(tt);
        // FIFO: the first waiter first, whatever the priorities
        semGive(g_sem);
        taskDelay(1);
        EXPECT_EQ(semDelete(g_sem), OK);   // the other waiter gets an error
        taskDelay(1);
        EXPECT_EQ(taskIdVerify(w2), ERROR);   // it returned
        return 0;
    });
    EXPECT_EQ(g_trace, "gt1");
}

TEST(Kernel, PrioritySetPreemptsAtOnce) {
    run_local([](int) {
        TASK_ID low = taskSpawn("low", 60, 0, 0, mark_l, 0);
        mark("a");
        int p = 0;
        EXPECT_EQ(taskPriorityGet(low, &p), OK);
        EXPECT_EQ(p, 60);
        EXPECT_EQ(taskPrioritySet(low, 40), OK);   // now above the caller: runs at once
        mark("b");
        EXPECT_EQ(taskPrioritySet(0, 256), ERROR);
        TASK_ID low2 = taskSpawn("low2", 60, 0, 0, mark_h, 0);
        EXPECT_EQ(taskNameToId("low2"), low2);
        EXPECT_STREQ(taskName(low2), "low2");
        EXPECT_EQ(taskPrioritySet(0, 70), OK);     // the caller drops below it
        mark("c");
        return 0;
    });
    EXPECT_EQ(g_trace, "aLbHc");
}

TEST(Kernel, TaskDeletesItself) {
    run_local([](int) {
        static TASK_ID t;
        t = taskSpawn("selfdel", 10, 0, 0, [](intptr_t) {
            mark("x");
            taskDelete(0);
            mark("never");
            return 0;
        }, 0);
        EXPECT_EQ(taskIdVerify(t), ERROR);
        EXPECT_EQ(taskDelete(taskIdSelf()), ERROR);   // the root task ends by returning
        return 0;
    });
    EXPECT_EQ(g_trace, "x");
}

TEST(Kernel, HookGivesSemaphore) {
    run_local([](int) {
        g_sem = semCCreate(SEM_Q_PRIORITY, 0);
        KZClkConnect([](int) {
            semGive(g_sem);
            return 0;
        }, 0);
        uint64_t t0 = sim_now_ns();
        EXPECT_EQ(semTake(g_sem, WAIT_FOREVER), OK);
        EXPECT_EQ(sim_now_ns() % 5'000'000, 0u);
        EXPECT_LE(sim_now_ns() - t0, 5'000'000u);
        KZClkDisconnect();
        return 0;
    });
}

// ---- interrupt lock per task ----

TEST(Kernel, TaskSleepsInsideInterruptLockWhileOthersRun) {
    run_local([](int) {
        g_counter = 0;
        taskSpawn("other", 60, 0, 0, [](intptr_t) {
            for (;;) {
                ++g_counter;
                EXPECT_EQ(intLock(), INT_KEY_ENABLED);   // this task's interrupts are enabled
                intUnlock(INT_KEY_ENABLED);
                taskDelay(1);
            }
            return 0;
        }, 0);
        int key = intLock();
        EXPECT_EQ(key, INT_KEY_ENABLED);
        taskDelay(5);
        EXPECT_GE(g_counter, 4);
        EXPECT_EQ(intLock(), 0);   // still locked after the sleep
        intUnlock(key);
        EXPECT_EQ(intLock(), INT_KEY_ENABLED);
        intUnlock(INT_KEY_ENABLED);
        return 0;
    });
}

int g_hook_calls;
uint64_t g_hook_time;
int count_hook(int) {
    EXPECT_TRUE(intContext());
    int key = intLock();
    EXPECT_EQ(key, 0);   // interrupts are locked in the routine
    intUnlock(key);
    ++g_hook_calls;
    g_hook_time = sim_now_ns();
    return 0;
}

TEST(Kernel, ClockHookNeverRunsInsideAnInterruptLock) {
    run_local([](int) {
        g_hook_calls = 0;
        KZClkConnect(count_hook, 0);
        int key = intLock();
        sim_consume_us(20'000);
        sim_preempt_point();
        sim_poll();
        EXPECT_EQ(g_hook_calls, 0);
        intUnlock(key);   // the interrupt held back comes in now (once: the line latches one tick)
        EXPECT_EQ(g_hook_calls, 1);
        EXPECT_FALSE(intContext());
        KZClkDisconnect();
        return 0;
    });
}

TEST(Kernel, ClockHookRunsAtOnceOnAnIdleCpu) {
    run_local([](int) {
        g_hook_calls = 0;
        KZClkConnect(count_hook, 0);
        taskDelay(3);
        EXPECT_EQ(g_hook_calls, 3);
        EXPECT_EQ(g_hook_time % 5'000'000, 0u);   // at the tick itself
        KZClkDisconnect();
        return 0;
    });
}

TEST(Kernel, HookResumesTaskWhichRunsAfterTheHookAndHookMayBusyWait) {
    run_local([](int) {
        static TASK_ID t;
        t = taskSpawn("sched", 8, 0, 0, [](intptr_t) {
            for (;;) {
                mark("T");
                taskSuspend(0);
            }
            return 0;
        }, 0);
        g_trace.clear();
        KZClkConnect([](int) {
            uint64_t t0 = sim_now_ns();
            uint32_t c0 = KZGetTimer();
            taskResume(t);
            mark("h");
            // a 100 us busy wait in interrupt context
            while (((KZGetTimer() - c0) & 0xFFFFFF) < 100 * 132) sim_poll();
            EXPECT_GE(sim_now_ns() - t0, 100'000u);
            mark("w");
            return 0;
        }, 0);
        taskDelay(1);
        KZClkDisconnect();
        return 0;
    });
    EXPECT_EQ(g_trace, "hwT");
}

TEST(Kernel, TaskLockKeepsOtherTasksOutButBlockingStillSwitches) {
    run_local([](int) {
        taskSpawn("high", 10, 0, 0, delayed_high, 0);
        taskLock();
        sim_consume_us(20'000);   // the high task's delay ends meanwhile
        sim_preempt_point();
        mark("l");
        taskDelay(1);             // blocking: the high task runs
        mark("b");
        taskUnlock();
        return 0;
    });
    EXPECT_EQ(g_trace, "lHb");
}

int g_switches;
TASK_ID g_switch_from, g_switch_to;
int switch_hook(TASK_ID from, TASK_ID to) {
    ++g_switches;
    g_switch_from = from;
    g_switch_to = to;
    return 0;
}

TEST(Kernel, SwitchHookRunsAtEveryHandOver) {
    run_local([](int) {
        g_switches = 0;
        taskSwitchHookAdd(switch_hook);
        TASK_ID high = taskSpawn("high", 10, 0, 0, mark_h, 0);   // to high, back to root
        EXPECT_EQ(g_switches, 2);
        EXPECT_EQ(g_switch_from, high);
        EXPECT_EQ(g_switch_to, taskIdSelf());
        taskSpawn("low", 60, 0, 0, mark_l, 0);
        taskDelay(1);                              // to low; back to root after the tick
        EXPECT_EQ(g_switches, 4);
        EXPECT_EQ(taskSwitchHookDelete(switch_hook), OK);
        EXPECT_EQ(taskSwitchHookDelete(switch_hook), ERROR);
        return 0;
    });
}

TEST(Kernel, BoardTimerCounts132PerMicrosecond) {
    run_local([](int) {
        uint32_t c0 = KZGetTimer();
        uint64_t t0 = sim_now_ns();
        sim_consume_us(1000);
        EXPECT_EQ(KZGetTimer() - c0, 132'000u);
        EXPECT_EQ(sim_now_ns() - t0, 1'000'000u);
        EXPECT_EQ(sysClkRateGet(), 200);
        return 0;
    });
}

TEST(Kernel, TickAnnouncedByTheApplication) {
    run_local([](int) {
        sim_set_tick_announce_by_app(true);
        uint32_t t0 = tickGet();
        sim_consume_us(20'000);
        sim_preempt_point();
        EXPECT_EQ(tickGet(), t0);
        tickAnnounce();
        EXPECT_EQ(tickGet(), t0 + 1);
        auto f = reinterpret_cast<void (*)(int)>(symFindByName("KZControlTickAnnounce"));
        EXPECT_NE(f, nullptr);
        if (f) f(0);
        taskDelay(2);
        EXPECT_EQ(tickGet(), t0 + 3);
        return 0;
    });
}

TEST(Kernel, SymbolTable) {
    static int x;
    symAdd("mySymbol", &x);
    EXPECT_EQ(symFindByName("mySymbol"), &x);
    EXPECT_EQ(symFindByName("noSuchSymbol"), nullptr);
    symRemove("mySymbol");
    EXPECT_EQ(symFindByName("mySymbol"), nullptr);
}

TEST(Kernel, OutsideWaitReleasesTheBatonAndEndsBeforeTimeMoves) {
    static int fds[2];
    static uint64_t written_at, read_at;
    ASSERT_EQ(pipe(fds), 0);
    run_local([](int) {
        taskSpawn("reader", 10, 0, 0, [](intptr_t) {
            EXPECT_EQ(sim_wait_io(fds[0], POLLIN, -1), 1);
            read_at = sim_now_ns();
            char c = 0;
            EXPECT_EQ(read(fds[0], &c, 1), 1);
            mark("R");
            return 0;
        }, 0);
        mark("a");   // runs while the reader waits
        taskDelay(3);   // time runs on while nothing comes
        char c = 'x';
        written_at = sim_now_ns();
        EXPECT_EQ(write(fds[1], &c, 1), 1);
        // The reader's input is there: it runs before the clock moves again.
        for (int i = 0; i < 1000 && g_trace.find('R') == std::string::npos; ++i) taskDelay(1);
        mark("b");
        return 0;
    });
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(g_trace, "aRb");
    EXPECT_EQ(read_at, written_at);
}

TEST(Kernel, OutsideWaitTimesOutInVirtualTimeButNeverWhileItsInputIsThere) {
    static int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    run_local([](int) {
        // Nothing comes: the wait ends after its time-out of virtual time (10 ms = 2 ticks).
        uint32_t t0 = tickGet();
        EXPECT_EQ(sim_wait_io(fds[0], POLLIN, 10'000'000), 0);
        EXPECT_EQ(tickGet() - t0, 2u);
        EXPECT_EQ(sim_wait_io(fds[0], POLLIN, 0), 0);   // only looks
        // The input comes while a busy task of higher priority keeps the waiter from running
        // past its time-out: the wait still ends as ready.
        static int result = -1;
        taskSpawn("reader", 60, 0, 0, [](intptr_t) {
            result = sim_wait_io(fds[0], POLLIN, 5'000'000);
            return 0;
        }, 0);
        taskPrioritySet(0, 70);   // the reader starts its wait
        taskPrioritySet(0, 50);
        char c = 'x';
        EXPECT_EQ(write(fds[1], &c, 1), 1);
        sim_consume_us(20'000);
        taskDelay(1);
        EXPECT_EQ(result, 1);
        return 0;
    });
    close(fds[0]);
    close(fds[1]);
}

TEST(Kernel, HostWorkKeepsTheBatonAndTakesNoTimeHoweverLong) {
    run_local([](int) {
        taskSpawn("low", 60, 0, 0, mark_l, 0);
        uint64_t t0 = sim_now_ns();
        {
            SimHostBlock b;   // host work, longer than the old 20 ms grace period
            usleep(60'000);
        }
        EXPECT_EQ(sim_now_ns(), t0);
        mark("a");
        taskDelay(1);
        return 0;
    });
    EXPECT_EQ(g_trace, "aL");
}

TEST(Kernel, TaskLeftWaitingForTheOutsideEndsWithTheRun) {
    static int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    run_local([](int) {
        taskSpawn("reader", 10, 0, 0, [](intptr_t) {
            sim_wait_io(fds[0], POLLIN, -1);
            mark("R");
            return 0;
        }, 0);
        taskDelay(2);
        return 0;
    });
    EXPECT_EQ(g_trace, "");
    close(fds[0]);
    close(fds[1]);
}

TEST(Kernel, FourHundredIdleVirtualSecondsTakeAFewClockSteps) {
    // An idle CPU without a clock routine skips to the tick at which its delay ends: the cost
    // of a run is counted in clock steps (each a round trip through the CPUs), not in ticks.
    static uint64_t steps;
    int r = run_local([](int) {
        uint64_t v0 = sim_now_ns();
        uint64_t s0 = sim_clock_steps();
        taskDelay(400 * 200);
        steps = sim_clock_steps() - s0;
        return static_cast<int>((sim_now_ns() - v0) / 1'000'000'000);
    });
    EXPECT_EQ(r, 400);
    EXPECT_LE(steps, 2u);
}

TEST(Kernel, RequestInterruptRunsAtTheNextPreemptionPointOutsideInterruptLocks) {
    run_local([](int cpu) {
        g_counter = 0;
        KZCpuRqstConnect([] {
            EXPECT_TRUE(intContext());
            ++g_counter;
        }, 0);
        int key = intLock();
        sim_raise_cpu_request(cpu);
        sim_preempt_point();
        EXPECT_EQ(g_counter, 0);
        intUnlock(key);
        EXPECT_EQ(g_counter, 1);
        KZCpuRqstDisconnect();
        sim_raise_cpu_request(cpu);
        sim_preempt_point();
        EXPECT_EQ(g_counter, 1);
        return 0;
    });
}

// A task that only passes preemption points (bus accesses) sees what another thread of its CPU
// did in the meantime: a higher task that thread readied runs at the next point.
TEST(Kernel, ATaskReadiedByAnotherThreadRunsAtTheNextPreemptionPoint) {
    run_local([](int) {
        static SEM_ID sem = semCCreate(SEM_Q_FIFO, 0);
        static std::atomic<bool> high_ran{false};
        taskSpawn("high", 10, 0, 0, [](intptr_t) {
            semTake(sem, WAIT_FOREVER);
            high_ran = true;
            return 0;
        }, 0);
        for (int i = 0; i < 100; ++i) sim_preempt_point();   // nothing to do: the root goes on
        EXPECT_FALSE(high_ran);
        std::thread giver([] { semGive(sem); });
        giver.join();
        long points = 0;
        while (!high_ran && points < 1'000'000) {
            sim_preempt_point();
            ++points;
        }
        EXPECT_TRUE(high_ran);
        EXPECT_EQ(points, 1);
        return 0;
    });
}

TEST(Kernel, RealPaceKeepsVirtualTimeBehindTheWallClock) {
    g_trace.clear();
    SimLocalCpu cpu(0, {}, Pace::Real);
    auto t0 = std::chrono::steady_clock::now();
    cpu.run([](int) {
        taskDelay(10);   // 50 ms
        return 0;
    });
    auto host = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(host).count(), 50);
}

TEST(Kernel, LocalCpuRunsManyTimesAndLeavesBlockedTasksBehind) {
    for (int i = 0; i < 5; ++i) {
        int r = run_local([](int cpu) {
            g_sem = semCCreate(SEM_Q_PRIORITY, 0);
            taskSpawn("blocked", 60, 0, 0, waiter, 'x');
            taskSpawn("spinner", 255, 0, 0, [](intptr_t) {
                for (;;) sim_idle();
                return 0;
            }, 0);
            taskDelay(3);
            return cpu + 40;
        });
        EXPECT_EQ(r, 40);
    }
}

}  // namespace
