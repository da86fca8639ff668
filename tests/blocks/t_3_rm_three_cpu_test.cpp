// The chassis time of day on three CPU processes under the chassis: every CPU reads its own
// clock, the clock blocks exchange the readings with the distribution voter, and the time
// redundancy manager votes them. CPU C's clock runs 10 s ahead.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ctime>

#include "runtime/blocks/t_3_rm.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kztime.h"
#include "runtime/platform/section_hash.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/vote.h"
#include "tests/platform/three_cpus.h"

namespace {

// Word numbers in the mailbox that each CPU fills and the test reads back. A result kept per clock
// takes three words in a row, so kMaxdiff1 + x for x = 0..2 uses words 5, 6 and 7; a new index
// must stay clear of these runs.
enum : int {
    kDone = 0,
    kInSync = 1,
    kOutSec = 2,
    kOutUsec = 3,
    kMaxdiffAl = 4,
    kMaxdiff1 = 5,      // .. 7
    kNumGood = 8,
    kTodSec = 9,        // .. 11
    kFault = 12,        // .. 14
    kStateSum = 15,
    kSetCalls = 16,
    kGood = 17,
};

// The table is filled by position, so the order must match the fields of rtclock_services.
const rtclock_services kClock = {set_zone,    get_time,    tontp,       set_years, set_months,
                                 set_days,    set_dow,     set_hours,   set_minutes,
                                 set_seconds, set_all,     dx_voteblk};

// Runs on each of the three CPUs: after start-up it makes 20 passes of clock blocks and vote, then
// leaves its results in its own mailbox.
int clock_program(int) {
    volatile int32_t* w = sim_mailbox().word;
    GetWhoIam();
    systmr_init();
    w[kInSync] = CpuInSync;
    // Shifted before the first pass, so every reading of clock C carries the offset; 10 s is far
    // beyond the 1 s allowed in maxdiff.
    if (who_i_am == 2) {
        struct timespec ts {};
        os_clock_gettime(&ts);
        ts.tv_sec += 10;
        os_clock_settime(&ts);
    }

    rtclock_vars clock[3] = {};
    int32_t years[3] = {}, months[3] = {}, days[3] = {}, dow[3] = {}, hours[3] = {},
            minutes[3] = {}, seconds[3] = {}, f_secs[3] = {}, fault[3] = {};
    TimerValue tod[3] = {};
    TimerValue out{}, v1{}, v2{}, v3{}, spread{};
    int32_t num_good = 0, maxdiff_al = 0, all_flt = 0, md[3] = {};
    float timer[3] = {};
    t_3_rm_vars rm{};
    rm.maxdiff = {1, 0};
    // The delay timer grows by 20 per call and the alarm needs a further call once it stands at
    // 100, so the 20 passes below leave ample room for it.
    rm.alm_dly = 100.0f;
    rm.dly_step = 20.0f;
    rm.eq_all = rm.eq_two_alm = rm.eq_all_alm = rm.eq_two = TRM_MIDDLE;
    rm.t_3_rm = &out;
    rm.value_1 = &v1;
    rm.value_2 = &v2;
    rm.value_3 = &v3;
    rm.spread = &spread;
    rm.num_good = &num_good;
    rm.maxdiff_al = &maxdiff_al;
    rm.all_flt = &all_flt;
    rm.maxdiff_1 = &md[0];
    rm.maxdiff_2 = &md[1];
    rm.maxdiff_3 = &md[2];
    rm.timer_1 = &timer[0];
    rm.timer_2 = &timer[1];
    rm.timer_3 = &timer[2];
    rtclock_inputs in{};

    for (int pass = 0; pass < 20; ++pass) {
        // Each CPU runs the blocks of all three clocks, not just its own, and so holds a full set
        // of readings to vote on.
        for (int x = 0; x < 3; ++x) {
            rtclock_pins p = {&years[x], &months[x],  &days[x],   &dow[x], &hours[x],
                              &minutes[x], &seconds[x], &f_secs[x], &tod[x], &fault[x]};
            RealTimeClockBlock(&clock[x], &p, &in, x, who_i_am, cpusgood, &kClock);
        }
        rm.in1 = tod[0];
        rm.in2 = tod[1];
        rm.in3 = tod[2];
        rm.flt1 = fault[0];
        rm.flt2 = fault[1];
        rm.flt3 = fault[2];
        // Clock A's reading is the output when no input is good.
        rm.dflt = tod[0];
        t_3_rm(&rm);
        taskDelay(4);   // one R20 period
    }

    w[kOutSec] = out.seconds;
    w[kOutUsec] = out.microseconds;
    w[kMaxdiffAl] = maxdiff_al;
    for (int x = 0; x < 3; ++x) {
        w[kMaxdiff1 + x] = md[x];
        w[kTodSec + x] = tod[x].seconds;
        w[kFault + x] = fault[x];
    }
    w[kNumGood] = num_good;
    // One chained hash covers the clock records, weekdays, times, voted output and alarm timers,
    // so comparing a single word shows whether the CPUs hold the same state byte for byte.
    uint32_t h = kFnvOffsetBasis;
    for (int x = 0; x < 3; ++x) {
        h = fnv1a_bytes(&clock[x], sizeof(rtclock_vars), h);
        h = fnv1a_bytes(&dow[x], sizeof(int32_t), h);
        h = fnv1a_bytes(&tod[x], sizeof(TimerValue), h);
    }
    h = fnv1a_bytes(&out, sizeof(out), h);
    h = fnv1a_bytes(timer, sizeof(timer), h);
    w[kStateSum] = static_cast<int32_t>(h);
    w[kGood] = cpusgood;
    // Written last, because the test reads the other words as soon as it sees 1 here.
    w[kDone] = 1;
    return 0;
}

TEST(ChassisClockThreeCpus, VotedTimeIsTheSameOnEveryCpuAndTheClockAheadIsFlagged) {
    ThreeCpus cpus(clock_program);
    Chassis& chassis = cpus.ch;
    chassis.start();
    auto word = [&](int cpu, int i) { return chassis.mailbox(cpu).word[i]; };
    // An assertion that stops the test, since the words checked below are filled only once kDone
    // is set.
    ASSERT_TRUE(cpus.run_until_each([&](int c) { return word(c, kDone) == 1; }, 30'000'000'000ull));
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(word(c, kInSync), 1);
        EXPECT_EQ(word(c, kGood), 7);
        EXPECT_EQ(word(c, kOutSec), word(0, kOutSec));
        EXPECT_EQ(word(c, kOutUsec), word(0, kOutUsec));
        EXPECT_EQ(word(c, kStateSum), word(0, kStateSum)) << "replicated state differs";
        EXPECT_EQ(word(c, kNumGood), 3);
        EXPECT_EQ(word(c, kMaxdiffAl), 1);
        EXPECT_EQ(word(c, kMaxdiff1), 0);
        EXPECT_EQ(word(c, kMaxdiff1 + 1), 0);
        EXPECT_EQ(word(c, kMaxdiff1 + 2), 1);
        EXPECT_EQ(word(c, kFault) + word(c, kFault + 1) + word(c, kFault + 2), 0);
    }
    // C's reading is about 10 s ahead; the voted time is one of A's and B's.
    const int32_t a = word(0, kTodSec), b = word(0, kTodSec + 1), cc = word(0, kTodSec + 2);
    // Whole seconds are compared, so two close readings can differ by 1 across a second boundary.
    // Likewise an offset near 10 s can show as 9 to 11: 5.95 against 16.01 gives 11.
    EXPECT_LE(b - a, 1);
    EXPECT_GE(cc - a, 9);
    EXPECT_LE(cc - a, 11);
    EXPECT_GE(word(0, kOutSec), a);
    // The middle of the three is the later of A and B; the extra second covers A having just
    // passed into the next second before B.
    EXPECT_LE(word(0, kOutSec), b + 1);
}

}  // namespace
