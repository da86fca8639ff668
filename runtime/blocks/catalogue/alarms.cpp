// Alarm, first-out and event-latch blocks.
#include "runtime/blocks/catalogue/alarms.h"

namespace blk {

EventlogSendFn latch_ae_eventlog_send = nullptr;

namespace {

void send(const LatchAeBlock& b, latch_ae_entry* e) {
    // An instance without block events has empty entries in their places: nothing to log.
    if (e->text == nullptr || e->text[0] == '\0') return;
    // The returned pointer is dropped: the block's outputs never depend on whether an entry was
    // logged.
    if (b.log_events && latch_ae_eventlog_send != nullptr) latch_ae_eventlog_send(e);
}

// The first input's time source serves the whole block: it stamps the reset, all-cleared and
// acknowledge events, and arrivals without a source of their own. With no inputs or no source the
// time is zero.
TimerValue now_of(const LatchAeBlock& b) {
    const TimerValue* src = b.n > 0 ? b.table[0].time_source : nullptr;
    return src != nullptr ? *src : TimerValue{0, 0};
}

// The three block events may lack a time stamp. Input entries may not: their ev_tm is written
// unchecked.
void stamp(latch_ae_entry& e, TimerValue t) {
    if (e.ev_tm != nullptr) *e.ev_tm = t;
}

// Leaves the arrival list and its count alone; the caller has to close the gap.
void clear_input(latch_ae_entry& e) {
    *e.latched = 0;
    *e.sel = 0;
    *e.alm_no = 0;
    *e.ev_tm = TimerValue{0, 0};
}

}  // namespace

// The timer is tested before it is stepped. With a delay of 1.0 s and dt 0.25, four passes bring
// it to 1.0 and the fifth raises the alarm. Any break in the condition, or an override, starts the
// delay again from 0.
void alarm_event(const AlarmEventBlock& b, int32_t cond, int32_t ovrd, float dly_time,
                 int32_t reset, float dt) {
    if (ovrd == 0 && cond != 0) {
        // Once latched, LIGHT and HORN are not written again while the condition holds, and a
        // reset in that time has no effect.
        if (*b.B_ALARM == 1) return;
        if (*b.timer >= dly_time) {
            *b.B_ALARM = 1;
            *b.LIGHT = 1;
            *b.HORN = 1;
        } else {
            *b.timer += dt;
        }
    } else {
        *b.timer = 0.0f;
        if (reset != 0) {
            *b.B_ALARM = 0;
            *b.LIGHT = 0;
            *b.HORN = 0;
        }
    }
}

void first_out_latch(const FirstOutLatchBlock& b, std::span<const int32_t> in, int32_t rst) {
    // The shortest of the four spans sets the number of inputs handled, so no index passes the end
    // of any of them.
    size_t n = in.size();
    if (b.SEL.size() < n) n = b.SEL.size();
    if (b.ALM_NO.size() < n) n = b.ALM_NO.size();
    if (b.memory.size() < n) n = b.memory.size();
    // The reset comes before the scan, so an input still at 1 is latched again in the same pass,
    // with numbers starting from 1.
    if (rst == 1) {
        *b.HORN = 0;
        *b.LATCH1 = 0;
        for (size_t k = 0; k < n; ++k) {
            *b.SEL[k] = 0;
            *b.memory[k] = 0;
            *b.ALM_NO[k] = 0;
        }
        *b.FIRST_ALM = 0;
        *b.arrivals = 0;
    }
    *b.HORN = 0;
    *b.FIRST_ALM = 0;
    *b.newest = 0;
    // HORN and FIRST_ALM show only the arrivals of this pass. If inputs 2 and 5 rise together
    // after a reset, FIRST_ALM is 2 and their ALM_NO values are 1 and 2.
    bool first_in_pass = true;
    int32_t any = 0;
    for (size_t k = 0; k < n; ++k) {
        if (in[k] == 1) any = 1;
        if (in[k] == 1 && *b.memory[k] != 1) {
            *b.SEL[k] = 1;
            *b.memory[k] = 1;
            *b.LATCH1 = 1;
            *b.HORN = 1;
            if (first_in_pass) *b.FIRST_ALM = static_cast<int32_t>(k + 1);
            first_in_pass = false;
            *b.arrivals += 1;
            *b.ALM_NO[k] = *b.arrivals;
            *b.newest = *b.arrivals;
        }
    }
    *b.LOGICAL_OR = any;
}

// The first count places of n_index hold the latched input numbers, counted from 1, in arrival
// order; alm_no is an entry's place plus 1. Clearing comes before the arrivals, so places freed by
// a reset can be taken in the same pass.
void latch_ae(const LatchAeBlock& b, int32_t reset, int32_t ackn, int32_t fa_rst, int32_t inhibit) {
    const int32_t n = b.n;
    latch_ae_entry& ev_reset = b.table[n];
    latch_ae_entry& ev_clear = b.table[n + 1];
    latch_ae_entry& ev_ackn = b.table[n + 2];
    const TimerValue now = now_of(b);
    bool changed = false;
    *b.changed = 0;
    if (*b.count < 0 || *b.count > n) *b.count = 0;   // never index past the list

    // Reset: clear the latched entries whose input has gone (all of them when inhibited).
    if (reset != 0 && *b.prev_reset == 0) {
        // Only the rising edge is stamped and logged. The clearing below runs in every pass with
        // reset held, so an input that drops later is cleared then.
        stamp(ev_reset, now);
        changed = true;
        send(b, &ev_reset);
    }
    if (reset != 0 && *b.count == 0) *b.FIRST_ALM = 0;   // nothing latched: the list is empty
    if (reset != 0 && *b.count > 0) {
        int32_t cleared = 0;
        for (int32_t p = 0; p < *b.count; ++p) {
            const int32_t k = b.n_index[p];
            if (k < 1 || k > n) continue;
            latch_ae_entry& e = b.table[k - 1];
            if (inhibit == 1 || *e.input == 0) {
                b.n_index[p] = 0;
                clear_input(e);
                ++cleared;
            }
        }
        *b.FIRST_ALM = b.n_index[0];
        if (cleared > 0) {
            // A cleared place holds 0. An entry that names no input (a damaged list) is not
            // cleared: it moves up with the others but has no position pin to renumber.
            int32_t kept = 0;
            // Closes the gaps in place; kept never exceeds p, so no unread place is overwritten. A
            // list 3, 0, 5 becomes 3, 5 and input 5 is renumbered from 3 to 2.
            for (int32_t p = 0; p < *b.count; ++p) {
                const int32_t k = b.n_index[p];
                if (k == 0) continue;
                b.n_index[kept] = static_cast<int16_t>(k);
                ++kept;
                if (k >= 1 && k <= n) *b.table[k - 1].alm_no = kept;
            }
            // The places behind the shortened list still hold old numbers and are zeroed.
            for (int32_t p = kept; p < *b.count; ++p) b.n_index[p] = 0;
            *b.count = kept;
            if (kept == 0) {
                *b.LATCH_AE = 0;
                *b.HORN = 0;
                TimerValue t = now;
                // One microsecond later than the reset, so the two events do not share a stamp.
                // Without the carry, 999,999 becomes 1,000,000 and the seconds stay.
                if (b.all_clear_carry) t = time_plus_1us(now);
                else t.microseconds += 1;
                stamp(ev_clear, t);
                changed = true;
                send(b, &ev_clear);
            }
        }
    }
    *b.prev_reset = b01(reset != 0);

    // Acknowledge.
    if (ackn != 0) {
        *b.HORN = 0;
        // A held acknowledge silences the horn in each pass but is logged once. An arrival further
        // down sounds it again for the rest of that pass.
        if (*b.prev_ackn == 0) {
            stamp(ev_ackn, now);
            changed = true;
            send(b, &ev_ackn);
        }
    }
    *b.prev_ackn = b01(ackn != 0);

    // Zeroing newest lets the next arrival become FIRST_ALM although older entries are still
    // latched.
    if (fa_rst != 0) {
        *b.FIRST_ALM = 0;
        *b.newest = 0;
    }

    // New arrivals, in input order.
    int32_t any = 0;
    for (int32_t k = 1; k <= n; ++k) {
        latch_ae_entry& e = b.table[k - 1];
        const int32_t v = *e.input;
        if (v == 1) any = 1;
        // The count test keeps n_index within its places. An inhibited input is not latched but
        // still counts in LOGICAL_OR, and it is latched once the inhibit goes if it is still 1.
        if (v == 1 && *e.latched == 0 && inhibit == 0 && *b.count < n) {
            if (*b.count == 0 || *b.newest == 0) *b.FIRST_ALM = k;
            *b.HORN = 1;
            *b.LATCH_AE = 1;
            *e.sel = 1;
            *e.latched = 1;
            changed = true;
            b.n_index[*b.count] = static_cast<int16_t>(k);
            if (*b.new_red_flag < 2) *b.new_red_flag += 1;
            *b.count += 1;
            *b.newest = *b.count;
            *e.alm_no = *b.count;
            *e.ev_tm = e.time_source != nullptr ? *e.time_source : now;
            send(b, &e);
        } else if (*e.sel == 0) {
            *e.alm_no = 0;
            *e.latched = 0;
            *e.ev_tm = TimerValue{0, 0};
        }
    }
    *b.LOGICAL_OR = any;

    if (changed) {
        *b.changed = 1;
        // Unsigned arithmetic makes the wrap well defined; 0 is skipped, so a counter that has
        // moved never reads 0.
        uint32_t c = static_cast<uint32_t>(*b.change_counter) + 1u;
        if (c == 0) c = 1;
        *b.change_counter = static_cast<int32_t>(c);
    }
}

void bool_rm3(const BoolRm3Block& b, const int32_t in[3], const int32_t disable[3], int32_t dflt,
              float dly_time, int32_t fault_reset, float dt) {
    // The timers are not cleared here: an input that still disagrees, with its delay run out, is
    // flagged again in this same pass.
    if (fault_reset == 1)
        for (int k = 0; k < 3; ++k) *b.FLT[k] = 0;
    int good[3];
    int ng = 0;
    for (int k = 0; k < 3; ++k)
        if (disable[k] == 0) good[ng++] = k;
    int32_t out = dflt;
    if (ng == 1) {
        out = in[good[0]];
    } else if (ng == 2) {
        // Two enabled inputs that differ give the default, and the one unlike the default is then
        // timed as discrepant.
        out = in[good[0]] == in[good[1]] ? in[good[0]] : dflt;
    } else if (ng == 3) {
        // The default has no say with three inputs: 1, 1, 0 gives 1, and input 3 is timed.
        const int ones = (in[0] == 1) + (in[1] == 1) + (in[2] == 1);
        out = b01(ones >= 2);
    }
    *b.B_3_RM = out;
    *b.NUM_GOOD = ng;
    for (int k = 0; k < 3; ++k) {
        // Disabling an input stops its timing but leaves a flag already set, which only the fault
        // reset clears.
        if (disable[k] != 0) {
            *b.timer[k] = 0.0f;
        } else if (in[k] != out) {
            // The test comes before the step: a delay of 0 acts in the first pass seen, and the
            // timer stops once the flag is set.
            if (*b.timer[k] >= dly_time) *b.FLT[k] = 1;
            else *b.timer[k] += dt;
        } else if (*b.FLT[k] == 0) {
            *b.timer[k] = 0.0f;
        }
    }
}

// With enable other than 1 the outputs and timer keep their values. Disagreement gives the default
// at once, while the alarm waits for the timer; agreement clears the alarm without a reset.
void bool_rm2(const BoolRm2Block& b, int32_t a, int32_t c, int32_t enable, int32_t dflt, float dt) {
    if (enable != 1) return;
    if (a == c) {
        *b.B_2_RM = a;
        *b.ALM = 0;
        *b.timer = 0.0f;
    } else {
        *b.B_2_RM = dflt;
        // With dt 0.5, four passes bring the timer to 2.0 and the fifth sets the alarm.
        if (*b.timer >= 2.0f) *b.ALM = 1;
        else *b.timer += dt;
    }
}

}  // namespace blk
