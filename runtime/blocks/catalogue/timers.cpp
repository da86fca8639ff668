// Timers, latches, counters, time values.
#include "runtime/blocks/catalogue/timers.h"

#include <cmath>

namespace blk {

// The previous DELAY decides which timer starts full. An input that returns during the drop-out
// delay finds the on-timer preloaded, so DELAY stays 1 without a new pick-up. An input lost before
// pick-up likewise skips the drop-out delay.
void delay_timer(const DelayTimerBlock& b, int32_t in, float dly_time, float neg_dtime, float dt) {
    if (in != 0) {
        if (*b.prev == 1) *b.ton = dly_time;
        // The test comes before the addition: with dly_time 1.0 and dt 0.25, four passes add up to
        // 1.0 and DELAY turns 1 in the fifth.
        if (*b.ton >= dly_time) {
            *b.DELAY = 1;
        } else {
            *b.ton += dt;
            *b.DELAY = 0;
        }
        *b.toff = 0.0f;
        *b.R_TIME = remaining_seconds(dly_time - *b.ton);
    } else {
        if (*b.prev == 0) *b.toff = neg_dtime;
        // DELAY is not written while the drop-out time runs, so it keeps its 1.
        if (*b.toff >= neg_dtime) {
            *b.DELAY = 0;
        } else {
            *b.toff += dt;
        }
        *b.ton = 0.0f;
        *b.R_TIME = remaining_seconds(neg_dtime - *b.toff);
    }
    *b.prev = *b.DELAY;
}

void one_shot(const OneShotBlock& b, int32_t in, float dly_time, int32_t rst, float dt) {
    // The previous output keeps a pulse running after the input drops. Re-arming takes a pass with
    // both the input and the previous output at 0, so a held input gives one pulse.
    if (in != 0 || *b.prev != 0) {
        if (rst != 0 || *b.timer >= dly_time) {
            *b.ONE_SHOT = 0;
            *b.timer = 1.0e38f;
        } else {
            *b.timer += dt;
            *b.ONE_SHOT = 1;
        }
    } else {
        *b.timer = 0.0f;
        *b.ONE_SHOT = 0;
    }
    *b.R_TIME = remaining_seconds(dly_time - *b.timer);
    *b.prev = *b.ONE_SHOT;
}

// The load is handled before the count, so edges of both in one pass with preset 10 leave 11.
void counter(const CounterBlock& b, int32_t count_in, int32_t load_in, float preset, float limit) {
    if (load_in == 1 && *b.prev_load != 1) {
        *b.COUNTER = preset;
        *b.CMP_OUT = 0;
    }
    *b.prev_load = b01(load_in == 1);
    if (count_in == 1 && *b.prev_count != 1) *b.COUNTER += 1.0f;
    *b.prev_count = b01(count_in == 1);
    // Tested last, so loading a preset at or above the limit sets CMP_OUT again in the same pass.
    if (*b.COUNTER >= limit) *b.CMP_OUT = 1;
}

void toggle(int32_t* t_flipflop, std::span<int32_t* const> memory, std::span<const int32_t> in,
            int32_t rst) {
    const size_t n = memory.size() < in.size() ? memory.size() : in.size();
    if (rst != 0) {
        *t_flipflop = 0;
        // Taking over the inputs keeps one held true through the reset from counting as an edge
        // afterwards.
        for (size_t k = 0; k < n; ++k) *memory[k] = in[k];
        return;
    }
    for (size_t k = 0; k < n; ++k) {
        if (in[k] != 0 && *memory[k] == 0) {
            *t_flipflop = b01(*t_flipflop == 0);
            *memory[k] = 1;
        } else if (in[k] == 0) {
            *memory[k] = 0;
        }
    }
}

void toggle_self_clearing(int32_t* t_flipflop, int32_t* mem1, int32_t* mem2, int32_t in1,
                          int32_t in2) {
    if (*t_flipflop == 1) {
        *t_flipflop = 0;
        *mem1 = in1;
        *mem2 = in2;
        return;
    }
    if (in1 != 0 && *mem1 == 0) *t_flipflop = 1;
    *mem1 = in1;
    // When both inputs rise together, the first sets 1 and this inverts it back to 0.
    if (in2 != 0 && *mem2 == 0) *t_flipflop = b01(*t_flipflop == 0);
    *mem2 = in2;
}

TimerValue real_to_time_value(float x) {
    TimerValue t{0, 0};
    if (std::isnan(x)) return t;
    t.seconds = real_to_int_sat(x);
    // Beyond the seconds' range the value saturates and has no fraction to show.
    if (!(x > -2147483648.0f) || x >= 2147483648.0f) return t;
    // 64 bits, because milliseconds outgrow int32 long before the seconds do. The remainder keeps
    // the sign: -1.25 gives -250000 microseconds.
    const int64_t ms = static_cast<int64_t>(x * 1000.0f);
    t.microseconds = static_cast<int32_t>(ms % 1000) * 1000;
    return t;
}

void time_to_fields_value(const TimeFieldsOut& o, TimerValue t) {
    CalendarTime c{};
    tohms(static_cast<uint32_t>(t.seconds), &c);
    *o.YEAR = static_cast<float>(c.year);
    *o.MONTH = static_cast<float>(c.month);
    *o.DAY = static_cast<float>(c.day);
    *o.HOUR = static_cast<float>(c.hour);
    *o.MIN = static_cast<float>(c.minute);
    *o.SEC = static_cast<float>(c.second);
    *o.MICROSEC = static_cast<float>(t.microseconds);
}

// The outputs are decided afresh each pass and nothing is held; a value equal to a set point trips
// neither side.
void hi_lo_latch(const HiLoLatchBlock& b, float value, float hi_sp, float lo_sp) {
    *b.HI_LATCH = 0;
    *b.LO_LATCH = 0;
    *b.LATCH_OR = 0;
    if (value > hi_sp) {
        *b.HI_LATCH = 1;
        *b.LATCH_OR = 1;
    } else {
        *b.hi_timer = 0.0f;
    }
    if (value < lo_sp) {
        *b.LO_LATCH = 1;
        *b.LATCH_OR = 1;
    } else {
        *b.lo_timer = 0.0f;
    }
}

}  // namespace blk
