// Analog redundancy manager, three-input form: three redundant measurements of one quantity
// become one value, by a selection rule that depends on how many inputs are good and whether
// the deviation alarm is active, with the spread and delayed, latched deviation alarms.
//
// The generated chunk writes the inputs into the record, calls a_3_rm, and reads the results
// from the output pins that the record points to. All behaviour state lives in the pins, the
// three deviation-timer pool words and `combo`; the record itself lies in tmrSection, so a
// rejoining CPU receives all of it.
#pragma once

#include <cstdint>

// Selection rules (tunables limited to 1..4); any other value acts as the median.
constexpr int32_t RM_MEDIAN = 1;
constexpr int32_t RM_HIGHEST = 2;
constexpr int32_t RM_LOWEST = 3;
constexpr int32_t RM_AVERAGE = 4;

struct a_3_rm_vars {
    float in1, in2, in3;
    float maxdiff_sp;          // largest allowed difference
    float alm_dly;             // deviation alarm delay, ms
    float dflt;                // default value
    float dly_step;            // ms added to a deviation timer per pass (the group period)
    int32_t eq_all;            // rule: three good, no deviation alarm
    int32_t eq_two_alm;        // rule: two good, deviation alarm active
    int32_t eq_all_alm;        // rule: three good, deviation alarm active
    int32_t eq_two;            // rule: two good, no deviation alarm
    int32_t dis1, dis2, dis3;  // input n disabled
    int32_t flt1, flt2, flt3;  // input n faulted
    int32_t reset;             // 1 clears the latched alarms
    float* a_3_rm;             // selected value
    float* value_1;
    float* value_2;
    float* value_3;
    float* spread;
    int32_t* num_good;
    int32_t* maxdiff_al;       // deviation alarm, latched
    int32_t* all_flt;          // all inputs failed, latched
    int32_t* maxdiff_1;        // input n deviates, latched
    int32_t* maxdiff_2;
    int32_t* maxdiff_3;
    float* timer_1;            // deviation timers (ms), pool words after VALUE_3
    float* timer_2;
    float* timer_3;
    int32_t combo;             // good-input mask of the previous pass
};

void a_3_rm(a_3_rm_vars* v);
