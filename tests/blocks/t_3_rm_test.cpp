// Time redundancy manager and the clock blocks: the three CPUs' clocks voted into one time.
// The exchange between the CPUs is played by a stand-in distribution voter over three
// simulated CPU clocks in this process.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "runtime/blocks/t_3_rm.h"

namespace {

// ---- t_3_rm alone ----

struct Trm {
    TimerValue out{}, v1{}, v2{}, v3{}, spread{};
    int32_t num_good = 0, maxdiff_al = 0, all_flt = 0, md1 = 0, md2 = 0, md3 = 0;
    float t1 = 0, t2 = 0, t3 = 0;
    t_3_rm_vars v{};

    Trm() {
        v.maxdiff = {1, 0};
        v.alm_dly = 100.0f;
        v.dly_step = 20.0f;
        v.eq_all = v.eq_two_alm = v.eq_all_alm = v.eq_two = TRM_MIDDLE;
        v.t_3_rm = &out;
        v.value_1 = &v1;
        v.value_2 = &v2;
        v.value_3 = &v3;
        v.spread = &spread;
        v.num_good = &num_good;
        v.maxdiff_al = &maxdiff_al;
        v.all_flt = &all_flt;
        v.maxdiff_1 = &md1;
        v.maxdiff_2 = &md2;
        v.maxdiff_3 = &md3;
        v.timer_1 = &t1;
        v.timer_2 = &t2;
        v.timer_3 = &t3;
    }
    void in(TimerValue a, TimerValue b, TimerValue c) {
        v.in1 = a;
        v.in2 = b;
        v.in3 = c;
        v.dflt = a;
    }
    void run() { t_3_rm(&v); }
};

bool same(TimerValue a, TimerValue b) {
    return a.seconds == b.seconds && a.microseconds == b.microseconds;
}

TEST(TimeRedundancyManager, ThreeGoodClocksGiveTheMiddle) {
    Trm r;
    r.in({1000, 400000}, {1000, 100000}, {999, 900000});
    r.run();
    EXPECT_TRUE(same(r.out, {1000, 100000}));
    EXPECT_TRUE(same(r.spread, {0, 500000}));
    EXPECT_EQ(r.num_good, 3);
    const int32_t modes[] = {TRM_LATEST, TRM_EARLIEST};
    const TimerValue expect[] = {{1000, 400000}, {999, 900000}};
    for (int k = 0; k < 2; ++k) {
        r.v.eq_all = modes[k];
        r.run();
        EXPECT_TRUE(same(r.out, expect[k])) << k;
    }
}

TEST(TimeRedundancyManager, OneClockFaultedVotesThePairAndTheDefault) {
    struct Case {
        TimerValue a, c;
        TimerValue expect;
    };
    // CPU B faulted (case 5); the default is A's reading.
    const Case cases[] = {
        {{100, 0}, {100, 5}, {100, 0}},   // A between A and C
        {{100, 5}, {100, 0}, {100, 5}},
        {{100, 0}, {100, 0}, {100, 0}},
    };
    for (const Case& c : cases) {
        Trm r;
        r.in(c.a, {0, 0}, c.c);
        r.v.flt2 = 1;
        r.run();
        EXPECT_EQ(r.v.case_mask, 5);
        EXPECT_EQ(r.num_good, 2);
        EXPECT_TRUE(same(r.out, c.expect));
    }
}

TEST(TimeRedundancyManager, PairBeyondTheAllowedDifferenceAlarmsOnTheSixthCall) {
    Trm r;
    r.v.eq_two_alm = TRM_EARLIEST;
    r.v.dis1 = 1;
    r.in({0, 0}, {500, 0}, {502, 1});
    r.run();   // the pair forms with spread 0
    for (int call = 1; call <= 5; ++call) {
        r.run();
        EXPECT_EQ(r.t3, 20.0f * call);
        EXPECT_EQ(r.maxdiff_al, 0);
    }
    EXPECT_TRUE(same(r.spread, {2, 1}));
    r.run();
    EXPECT_EQ(r.maxdiff_al, 1);
    EXPECT_TRUE(same(r.out, {500, 0}));   // the earlier: input 3 is flagged
    EXPECT_EQ(r.md2, 0);
    EXPECT_EQ(r.md3, 1);
    EXPECT_EQ(r.t1, 0.0f);
}

TEST(TimeRedundancyManager, OneClockOffIsFlagged) {
    Trm r;
    r.v.alm_dly = 0.0f;
    r.v.eq_all_alm = TRM_LATEST;
    r.in({1000, 0}, {1000, 20000}, {1010, 0});
    r.run();   // combination starts
    EXPECT_TRUE(same(r.out, {1000, 20000}));
    r.run();   // C deviates by 9.98 s from the previous result
    EXPECT_EQ(r.maxdiff_al, 1);
    EXPECT_EQ(r.md3, 1);
    EXPECT_EQ(r.md1 + r.md2, 0);
    EXPECT_TRUE(same(r.out, {1010, 0}));   // after the alarm: the latest
}

TEST(TimeRedundancyManager, AllFaultedLatchesAllDisabledDoesNot) {
    Trm r;
    r.in({50, 0}, {60, 0}, {70, 0});
    r.v.flt1 = r.v.flt2 = r.v.flt3 = 1;
    r.run();
    EXPECT_EQ(r.all_flt, 1);
    EXPECT_EQ(r.num_good, 0);
    EXPECT_TRUE(same(r.out, {50, 0}));
    r.v.flt1 = r.v.flt2 = r.v.flt3 = 0;
    r.run();
    EXPECT_EQ(r.all_flt, 1);
    EXPECT_EQ(r.num_good, 0);
    r.v.reset = 1;
    r.run();
    EXPECT_EQ(r.all_flt, 0);
    EXPECT_TRUE(same(r.out, {60, 0}));

    Trm d;
    d.in({50, 0}, {60, 0}, {70, 0});
    d.v.dis1 = d.v.dis2 = d.v.dis3 = 1;
    d.run();
    EXPECT_EQ(d.all_flt, 0);
    EXPECT_TRUE(same(d.out, {50, 0}));
    EXPECT_TRUE(same(d.v3, {70, 0}));
}

// ---- three CPUs: clock blocks, stand-in exchange, vote ----

struct SimCpuClock {
    int64_t utc_us = 0;     // this CPU's OS clock (UTC)
    bool stopped = false;
    std::vector<int> sets;  // clock-setting calls made on this CPU
};

SimCpuClock g_clock[3];
int g_cpu = 0;              // the CPU whose code runs now
int g_good = 7;             // cpusgood as the stand-in voter sees it

void fill_reading(int cpu, CalendarTime* t) {
    const int64_t us = g_clock[cpu].utc_us;
    time_t s = static_cast<time_t>(us / 1000000);
    struct tm tm {};
    gmtime_r(&s, &tm);
    t->year = static_cast<int16_t>(tm.tm_year + 1900);
    t->month = static_cast<int16_t>(tm.tm_mon + 1);
    t->day = static_cast<int16_t>(tm.tm_mday);
    t->hour = static_cast<int16_t>(tm.tm_hour);
    t->minute = static_cast<int16_t>(tm.tm_min);
    t->second = static_cast<int16_t>(tm.tm_sec);
    t->microseconds = static_cast<int32_t>(us % 1000000);
    t->weekday = tm.tm_wday + 1;   // each CPU's own weekday
}

void sim_set_zone(float) {}
void sim_get_time(CalendarTime* t) { fill_reading(g_cpu, t); }
uint32_t sim_tontp(const CalendarTime* t) {
    struct tm tm {};
    tm.tm_year = t->year - 1900;
    tm.tm_mon = t->month - 1;
    tm.tm_mday = t->day;
    tm.tm_hour = t->hour;
    tm.tm_min = t->minute;
    tm.tm_sec = t->second;
    return static_cast<uint32_t>(timegm(&tm));
}
int log_set(int what) {
    g_clock[g_cpu].sets.push_back(what);
    return 0;
}
int sim_set_years(int32_t) { return log_set(1); }
int sim_set_months(int32_t) { return log_set(2); }
int sim_set_days(int32_t) { return log_set(3); }
int sim_set_dow(int32_t) { return log_set(4); }
int sim_set_hours(int32_t) { return log_set(5); }
int sim_set_minutes(int32_t) { return log_set(6); }
int sim_set_seconds(int32_t) { return log_set(7); }
int sim_set_all(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return log_set(8); }
// Stand-in distribution voter: every CPU receives the source CPU's block, zeros when the
// source is not good.
void sim_dx_voteblk(void* buffer, int32_t bytes, int32_t source, int32_t) {
    CalendarTime t{};
    if ((g_good & (1 << source)) != 0) fill_reading(source, &t);
    std::memcpy(buffer, &t, static_cast<size_t>(bytes));
}

const rtclock_services kSim = {sim_set_zone,   sim_get_time,    sim_tontp,       sim_set_years,
                               sim_set_months, sim_set_days,    sim_set_dow,     sim_set_hours,
                               sim_set_minutes, sim_set_seconds, sim_set_all,    sim_dx_voteblk};

// What one CPU keeps: three clock blocks and the redundancy manager (its tmrSection part).
struct CpuState {
    rtclock_vars clock[3];
    int32_t years[3], months[3], days[3], dow[3], hours[3], minutes[3], seconds[3], f_secs[3];
    TimerValue tod[3];
    int32_t fault[3];
    Trm rm;
};

struct Chassis3 {
    CpuState cpu[3] = {};
    rtclock_inputs in{};

    Chassis3() {
        for (int c = 0; c < 3; ++c) {
            g_clock[c] = SimCpuClock{};
            g_clock[c].utc_us = 1'700'000'000LL * 1000000;   // 2023-11-14 22:13:20 UTC
            cpu[c].rm.v.maxdiff = {1, 0};
            cpu[c].rm.v.alm_dly = 100.0f;
        }
        g_good = 7;
    }
    rtclock_pins pins(int c, int x) {
        CpuState& s = cpu[c];
        return {&s.years[x], &s.months[x],  &s.days[x],    &s.dow[x],  &s.hours[x],
                &s.minutes[x], &s.seconds[x], &s.f_secs[x], &s.tod[x], &s.fault[x]};
    }
    // One R20 pass on every CPU, then 20 ms pass on the running clocks.
    void pass() {
        for (int c = 0; c < 3; ++c) {
            g_cpu = c;
            for (int x = 0; x < 3; ++x) {
                rtclock_pins p = pins(c, x);
                RealTimeClockBlock(&cpu[c].clock[x], &p, &in, x, c, g_good, &kSim);
            }
            Trm& rm = cpu[c].rm;
            rm.v.in1 = cpu[c].tod[0];
            rm.v.in2 = cpu[c].tod[1];
            rm.v.in3 = cpu[c].tod[2];
            rm.v.flt1 = cpu[c].fault[0];
            rm.v.flt2 = cpu[c].fault[1];
            rm.v.flt3 = cpu[c].fault[2];
            rm.v.dflt = cpu[c].tod[0];
            rm.run();
        }
        for (int c = 0; c < 3; ++c) {
            if (!g_clock[c].stopped) g_clock[c].utc_us += 20000;
        }
    }
    // The replicated results agree on the three CPUs.
    void expect_identical() {
        for (int c = 1; c < 3; ++c) {
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(std::memcmp(&cpu[0].clock[x], &cpu[c].clock[x], sizeof(rtclock_vars)),
                          0)
                    << "clock " << x << " record differs on CPU " << c;
                EXPECT_EQ(cpu[0].dow[x], cpu[c].dow[x]);
                EXPECT_TRUE(same(cpu[0].tod[x], cpu[c].tod[x]));
                EXPECT_EQ(cpu[0].fault[x], cpu[c].fault[x]);
            }
            EXPECT_TRUE(same(cpu[0].rm.out, cpu[c].rm.out));
            EXPECT_EQ(cpu[0].rm.maxdiff_al, cpu[c].rm.maxdiff_al);
        }
    }
};

TEST(ChassisClock, ThreeCpusVoteOneTimeAndFlagTheClockThatIsOff) {
    Chassis3 ch;
    // CPU C's clock is a day and 10 s ahead: another weekday too.
    g_clock[2].utc_us += (86400LL + 10) * 1000000;
    for (int k = 0; k < 10; ++k) ch.pass();
    ch.expect_identical();
    CpuState& a = ch.cpu[0];
    EXPECT_EQ(a.rm.maxdiff_al, 1);
    EXPECT_EQ(a.rm.md3, 1);
    EXPECT_EQ(a.rm.md1 + a.rm.md2, 0);
    EXPECT_EQ(a.rm.out.seconds, a.tod[1].seconds);   // the middle of the three
    EXPECT_EQ(a.years[0], 2023);
    EXPECT_EQ(a.months[0], 11);
    EXPECT_EQ(a.dow[0], 3);                          // 2023-11-14 was a Tuesday
    EXPECT_EQ(a.dow[2], 4);
    EXPECT_EQ(a.fault[0] + a.fault[1] + a.fault[2], 0);
}

TEST(ChassisClock, ACpuThatDropsOutIsCarriedForwardThenFaulted) {
    Chassis3 ch;
    ch.pass();
    ch.pass();
    const TimerValue before = ch.cpu[0].tod[1];
    g_good = 5;   // CPU B leaves
    for (int k = 0; k < 401; ++k) ch.pass();
    ch.expect_identical();
    EXPECT_EQ(ch.cpu[0].fault[1], 0);
    const int64_t carried = (int64_t(ch.cpu[0].tod[1].seconds) - before.seconds) * 1000000 +
                            (ch.cpu[0].tod[1].microseconds - before.microseconds);
    EXPECT_EQ(carried, 401LL * 20000);
    ch.pass();
    EXPECT_EQ(ch.cpu[0].fault[1], 1);
    EXPECT_EQ(ch.cpu[0].rm.v.case_mask, 5);
    EXPECT_EQ(ch.cpu[0].rm.num_good, 2);
    ch.expect_identical();
    // Taken back in 449 passes later, its clock at the held millisecond (8.98 s on): its first
    // reading is published as read, and the fault clears.
    for (int k = 0; k < 47; ++k) ch.pass();
    const int64_t reading_us = g_clock[1].utc_us;
    g_good = 7;
    ch.pass();
    ASSERT_EQ(reading_us / 1000 % 1000, before.microseconds / 1000);
    EXPECT_EQ(ch.cpu[0].fault[1], 0);
    EXPECT_TRUE(same(ch.cpu[0].tod[1], {static_cast<int32_t>(reading_us / 1000000), static_cast<int32_t>(reading_us % 1000000)}));
    ch.expect_identical();
}

TEST(ChassisClock, OnlyTheOwnCpuSetsItsClock) {
    Chassis3 ch;
    ch.pass();   // enables false: every step armed
    ch.in.date_set = 1;
    ch.in.time_set = 1;
    ch.in.rst = 1;
    ch.pass();
    ch.pass();   // one-shot: nothing more while the enables stay true
    for (int c = 0; c < 3; ++c) {
        // Each CPU set only its own clock: years, months, days, dow, hours, minutes, seconds,
        // then the whole clock and the weekday on the RST edge.
        EXPECT_EQ(g_clock[c].sets, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 4})) << c;
    }
    ch.expect_identical();
}

}  // namespace
