// Timers, latches, counters, time values and the one-pass delay.
//
// Every timer is a real number of seconds that adds the group period `dt` once per pass in
// single precision, so the number of passes a delay takes is that of the repeated sum (a
// 0.5 s delay in R10 reaches 0.5 only after 51 additions of 0.01, not 50). Timers, latches and
// edge detectors test their inputs for equal to 1 where the block's rule says so.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/blocks/catalogue/common.h"

namespace blk {

// DelayTimerBlock: pick-up delay DLY_TIME, drop-out delay NEG_DTIME (0 when absent).
struct DelayTimerBlock {
    int32_t* DELAY;
    int32_t* R_TIME;
    int32_t* prev;   // state: previous DELAY
    float* ton;      // state: on-timer
    float* toff;     // state: off-timer
};
void delay_timer(const DelayTimerBlock& b, int32_t in, float dly_time, float neg_dtime, float dt);

// OneShotBlock: a pulse of DLY_TIME seconds from the pass the input becomes true.
struct OneShotBlock {
    int32_t* ONE_SHOT;
    int32_t* R_TIME;
    int32_t* prev;   // state: previous ONE_SHOT
    float* timer;    // state: pulse timer (1.0e38 while parked)
};
void one_shot(const OneShotBlock& b, int32_t in, float dly_time, int32_t rst, float dt);

// SetLatchBlock (set wins) and ResetLatchBlock (reset wins); the output is the memory.
inline void set_latch(int32_t* latch, int32_t set, int32_t rst) {
    if (set != 0) *latch = 1;
    else if (rst != 0) *latch = 0;
}
inline void reset_latch(int32_t* latch_r, int32_t set, int32_t rst) {
    if (rst != 0) *latch_r = 0;
    else if (set != 0) *latch_r = 1;
}

// CounterBlock: a rising load input loads the preset and clears CMP_OUT; a rising count input
// adds 1; CMP_OUT is set once COUNTER >= limit and cleared only by a load.
struct CounterBlock {
    float* COUNTER;
    int32_t* CMP_OUT;
    int32_t* prev_count;   // state
    int32_t* prev_load;    // state
};
void counter(const CounterBlock& b, int32_t count_in, int32_t load_in, float preset, float limit);

// ToggleBlock: each rising edge of an input inverts T_FLIPFLOP (two in one pass invert twice);
// a reset clears it and each edge memory takes its input's value.
void toggle(int32_t* t_flipflop, std::span<int32_t* const> memory, std::span<const int32_t> in,
            int32_t rst);
// The self-clearing toggle form (one instance): in a pass in which T_FLIPFLOP is 1 it becomes 0
// and both inputs are remembered without an edge test; otherwise a rising first input sets it
// to 1 and a rising second input inverts it.
void toggle_self_clearing(int32_t* t_flipflop, int32_t* mem1, int32_t* mem2, int32_t in1,
                          int32_t in2);

// Time values. The functions take any time struct of two 32-bit words, seconds then
// microseconds: the platform's TimerValue, which the generated Timer handles also hold.

// ElapsedTimeBlock. out_step is the per-pass growth of OUT_1 fixed by the instance: dt for a
// seconds count, dt/3600 (4.444444e-05 in R160) for an hours count. reset_value is the value
// OUT_1 takes on reset (0.0 except where an instance names another).
template <class TV = TimerValue>
struct ElapsedTimeBlockT {
    TV* ELAP_TIME;
    float* OUT_1;
    float* acc;   // state: sub-second accumulator
};
using ElapsedTimeBlock = ElapsedTimeBlockT<>;
template <class TV>
inline void elapsed_time(const ElapsedTimeBlockT<TV>& b, int32_t enable, int32_t reset, float dt,
                         float out_step, float reset_value = 0.0f) {
    auto& [sec, usec] = *b.ELAP_TIME;
    if (reset != 0) {
        *b.acc = 0.0f;
        *b.OUT_1 = reset_value;
        sec = 0;
        usec = 0;
        return;
    }
    if (enable == 0) return;
    store_finite(b.OUT_1, *b.OUT_1 + out_step);
    *b.acc += dt;
    if (*b.acc > 1.0f) {
        sec = static_cast<int32_t>(static_cast<uint32_t>(sec) + 1u);
        usec = 0;
        *b.acc -= 1.0f;
    } else {
        usec += static_cast<int32_t>(dt * 1000000.0f + 0.5f);
    }
}

// TimeSwitchBlock: both words of NO when the control is true, else of NC.
template <class TV = TimerValue>
inline TV time_switch(int32_t ctrl, TV no, TV nc) {
    return ctrl != 0 ? no : nc;
}
// MaxTimeBlock: the later of two times (seconds, then microseconds, signed); the first on a tie.
template <class TV = TimerValue>
inline TV max_time(TV a, TV b) {
    const auto& [as, au] = a;
    const auto& [bs, bu] = b;
    return time_later(TimerValue{bs, bu}, TimerValue{as, au}) ? b : a;
}
// RealToTimeBlock: seconds = trunc(x); microseconds = (trunc(1000 x) rem 1000) x 1000. The
// seconds saturate to the int32 range (no microseconds then); NaN gives 0.
TimerValue real_to_time_value(float x);
template <class TV = TimerValue>
inline TV real_to_time(float x) {
    const TimerValue t = real_to_time_value(x);
    return TV{t.seconds, t.microseconds};
}
// TimeToRealBlock: the seconds word as a real.
template <class TV = TimerValue>
inline float time_to_real(const TV& t) {
    const auto& [s, us] = t;
    (void)us;
    return static_cast<float>(s);
}
// TimeToFieldsBlock / TimeToCalendarBlock: the calendar fields of the seconds word (as seconds
// since 1970) and the microseconds word, each as a real.
struct TimeFieldsOut {
    float* YEAR;
    float* MONTH;
    float* DAY;
    float* HOUR;
    float* MIN;
    float* SEC;
    float* MICROSEC;
};
void time_to_fields_value(const TimeFieldsOut& o, TimerValue t);
template <class TV = TimerValue>
inline void time_to_fields(const TimeFieldsOut& o, const TV& t) {
    const auto& [s, us] = t;
    time_to_fields_value(o, TimerValue{s, us});
}

// HiLoLatchBlock (level detector without latch delay).
struct HiLoLatchBlock {
    int32_t* HI_LATCH;
    int32_t* LO_LATCH;
    int32_t* LATCH_OR;
    float* hi_timer;   // state
    float* lo_timer;   // state
};
void hi_lo_latch(const HiLoLatchBlock& b, float value, float hi_sp, float lo_sp);

// UnitDelayBlock: the load phase at the end of the pass (the store phase copies the input into
// the slot first). Real outputs pass through the finite test.
inline void unit_delay_load(float* out, float slot) { store_finite(out, slot); }
inline void unit_delay_load(int32_t* out, int32_t slot) { *out = slot; }

// SampleHoldBlock: on the rising edge of the trigger (1 after not 1) each output takes its
// input; otherwise the outputs hold.
template <class T>
inline void sample_hold(std::span<T* const> out, std::span<const T> in, int32_t trigger,
                        int32_t* prev_trigger) {
    if (trigger == 1 && *prev_trigger != 1)
        for (size_t k = 0; k < out.size() && k < in.size(); ++k) *out[k] = in[k];
    *prev_trigger = b01(trigger == 1);
}

}  // namespace blk
