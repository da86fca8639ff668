// The chassis time of day: the three CPUs' clocks are read every R20 pass, exchanged so that
// every CPU sees the same three readings, judged (stale, failed CPU, disabled), and voted into
// one time by the time redundancy manager.
//
// `RealTimeClockBlock` is the clock block of one CPU x (run on every CPU, for x = 0, 1, 2);
// `t_3_rm` votes the three clock times. All behaviour state lives in the records and the pins
// they point to; the records lie in tmrSection, so a rejoining CPU receives all of it.
#pragma once

#include <cstdint>

#include "runtime/platform/kztime.h"

// Selection modes; any other value acts as the middle value.
constexpr int32_t TRM_MIDDLE = 1;
constexpr int32_t TRM_LATEST = 2;
constexpr int32_t TRM_EARLIEST = 3;

struct t_3_rm_vars {
    TimerValue in1, in2, in3;
    TimerValue maxdiff;        // allowed difference
    float alm_dly;             // ms
    TimerValue dflt;           // default value
    float dly_step;            // ms per call: the R20 period
    int32_t eq_all;            // ALLGOOD_EQ
    int32_t eq_two_alm;        // MAXDIFF2EQ
    int32_t eq_all_alm;        // MAXDIFF3EQ
    int32_t eq_two;            // TWOGOOD_EQ
    int32_t dis1, dis2, dis3;
    int32_t flt1, flt2, flt3;
    int32_t reset;
    TimerValue* t_3_rm;
    TimerValue* value_1;
    TimerValue* value_2;
    TimerValue* value_3;
    TimerValue* spread;
    int32_t* num_good;
    int32_t* maxdiff_al;
    int32_t* all_flt;
    int32_t* maxdiff_1;
    int32_t* maxdiff_2;
    int32_t* maxdiff_3;
    float* timer_1;            // deviation timers (ms), pool words after ALM_DLY
    float* timer_2;
    float* timer_3;
    int32_t case_mask;         // good-input mask of the previous call
};

void t_3_rm(t_3_rm_vars* v);

// ---- the clock block of CPU x ----

// The services the clock block calls. The start-up binds the system's clock functions and the
// distribution voter; tests bind stand-ins.
struct rtclock_services {
    void (*set_zone)(float hours);
    void (*get_time)(CalendarTime* t);
    uint32_t (*tontp)(const CalendarTime* t);
    int (*set_years)(int32_t value);
    int (*set_months)(int32_t value);
    int (*set_days)(int32_t value);
    int (*set_dow)(int32_t value);
    int (*set_hours)(int32_t value);
    int (*set_minutes)(int32_t value);
    int (*set_seconds)(int32_t value);
    int (*set_all)(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                   int32_t second);
    // Brings `bytes` of the source CPU's buffer to every CPU (zeros when the source is not
    // good), voting the relayed copies.
    void (*dx_voteblk)(void* buffer, int32_t bytes, int32_t source, int32_t id);
};

// State of one clock block.
struct rtclock_vars {
    CalendarTime time;         // this pass's reading of CPU x's clock
    int32_t last_ms;           // F_SECS of the last pass that saw it change
    int32_t forgive;           // passes without change
    int32_t published;         // 1 when the last pass published a reading of CPU x's clock
    int32_t arm_year, arm_month, arm_day, arm_dow;      // one-shot set steps, armed while
    int32_t arm_hour, arm_minute, arm_second;           // their enable is false
    int32_t arm_rst;
};

struct rtclock_pins {
    int32_t* years;
    int32_t* months;
    int32_t* days;
    int32_t* dayofweek;
    int32_t* hours;
    int32_t* minutes;
    int32_t* seconds;
    int32_t* f_secs;           // ms
    TimerValue* tod;
    int32_t* fault;
};

struct rtclock_inputs {
    int32_t rst;
    int32_t date_set;          // date-set enable
    int32_t time_set;          // time-set enable
    int32_t year;              // 0 .. 99
    int32_t month, day, hour, minute;
    int32_t dow_in;            // DOW_IN
    int32_t sec_in;            // SEC_IN
    float zone;                // hours
};

// Passes without change of the milliseconds before the clock is faulted.
constexpr int32_t RTCLOCK_STALE_PASSES = 400;

// One R20 pass of the clock block of CPU x on this CPU (`who_i_am`), with the R20 good-CPU mask.
void RealTimeClockBlock(rtclock_vars* v, const rtclock_pins* p, const rtclock_inputs* in,
                        int32_t x, int32_t who_i_am, int32_t good_mask,
                        const rtclock_services* s);
