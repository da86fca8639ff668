#include "runtime/blocks/t_3_rm.h"

#include "runtime/blocks/rm3_vote.h"
#include "runtime/platform/kztime.h"

static_assert(TRM_LATEST == rm3::kHighest && TRM_EARLIEST == rm3::kLowest);

namespace {

int compare(const TimerValue& a, const TimerValue& b) {
    if (a.seconds != b.seconds) return a.seconds < b.seconds ? -1 : 1;
    if (a.microseconds != b.microseconds) return a.microseconds < b.microseconds ? -1 : 1;
    return 0;
}

// Time values, seconds first, then microseconds; no average (that rule acts as the middle).
struct TimeTraits {
    using Value = TimerValue;
    static constexpr bool has_average = false;
    static TimerValue zero() { return {0, 0}; }
    static bool less(const TimerValue& a, const TimerValue& b) { return compare(a, b) < 0; }
    static bool le(const TimerValue& a, const TimerValue& b) { return compare(a, b) <= 0; }
    static bool finite(const TimerValue&) { return true; }
    // The earlier subtracted from the later.
    static TimerValue distance(const TimerValue& a, const TimerValue& b) {
        return compare(a, b) >= 0 ? timer_sub(a, b) : timer_sub(b, a);
    }
    static TimerValue span(const TimerValue& hi, const TimerValue& lo) { return timer_sub(hi, lo); }
};

}  // namespace

void t_3_rm(t_3_rm_vars* v) {
    rm3::vote<TimeTraits>(v, v->maxdiff, v->t_3_rm, &v->case_mask);
}

// ---- the clock block ----

namespace {

// Weekday (1 Sunday .. 7 Saturday) of local seconds since 1970, as the calendar conversion
// gives it.
int32_t weekday_of(int32_t seconds) {
    const uint32_t days = static_cast<uint32_t>(seconds) / 86400u;
    return static_cast<int32_t>((days + 4u) % 7u) + 1;
}

}  // namespace

void RealTimeClockBlock(rtclock_vars* v, const rtclock_pins* p, const rtclock_inputs* in,
                        int32_t x, int32_t who_i_am, int32_t good_mask,
                        const rtclock_services* s) {
    // 1. Read this CPU's clock and bring CPU x's reading (year to microseconds) to every CPU.
    s->set_zone(in->zone);
    s->get_time(&v->time);
    s->dx_voteblk(&v->time, 16, x, 13 + x);

    // 2. Publish CPU x's reading while CPU x is good. A reading with a month outside 1..12 (a
    // CPU that dropped out during the exchange gives zeros) is not converted. The exchange does
    // not carry the weekday: it is taken from the exchanged date, so that the record and the
    // DAYOFWEEK pin are the same on every CPU.
    CalendarTime& t = v->time;
    const bool valid = t.month >= 1 && t.month <= 12;
    const int32_t seconds = valid ? static_cast<int32_t>(s->tontp(&t)) : 0;
    t.weekday = valid ? weekday_of(seconds) : 0;
    const bool publish = (good_mask & (1 << x)) != 0 && valid;
    if (publish) {
        *p->years = t.year;
        *p->months = t.month;
        *p->days = t.day;
        *p->hours = t.hour;
        *p->minutes = t.minute;
        *p->seconds = t.second;
        *p->dayofweek = t.weekday;
        *p->f_secs = t.microseconds / 1000;
        p->tod->seconds = seconds;
        p->tod->microseconds = t.microseconds;
    }

    // 3. Staleness: a clock whose milliseconds do not move is carried forward by one pass
    // (20 ms) at a time, and faulted after RTCLOCK_STALE_PASSES such passes. The first reading
    // after passes without one (the start, a CPU taken back in) is compared with no earlier
    // reading: one at the held millisecond (a start at .000 s) is not a clock that stopped.
    const bool first_reading = publish && v->published == 0;
    v->published = publish ? 1 : 0;
    if (*p->f_secs == v->last_ms && !first_reading) {
        const int32_t before = v->forgive;
        v->forgive += 1;
        if (before <= RTCLOCK_STALE_PASSES) {
            p->tod->microseconds += 20000;
        } else {
            *p->fault = 1;
        }
        if (p->tod->microseconds > 999999) {
            p->tod->microseconds -= 1000000;
            p->tod->seconds += 1;
        }
    } else {
        v->last_ms = *p->f_secs;
        v->forgive = 0;
        *p->fault = 0;
    }

    // 4. Setting the clock. The one-shot steps are kept on every CPU (they are replicated
    // state); only CPU x sets its own clock.
    const bool own = who_i_am == x;
    if (in->date_set != 1) {
        v->arm_year = v->arm_month = v->arm_day = v->arm_dow = 1;
    } else {
        if (v->arm_year == 1) {
            v->arm_year = 0;
            if (own) s->set_years(in->year);
        }
        if (v->arm_month == 1) {
            v->arm_month = 0;
            if (own) s->set_months(in->month);
        }
        if (v->arm_day == 1) {
            v->arm_day = 0;
            if (own) s->set_days(in->day);
        }
        if (v->arm_dow == 1) {
            v->arm_dow = 0;
            if (own) s->set_dow(in->dow_in);
        }
    }
    if (in->time_set != 1) {
        v->arm_hour = v->arm_minute = v->arm_second = 1;
    } else {
        if (v->arm_hour == 1) {
            v->arm_hour = 0;
            if (own) s->set_hours(in->hour);
        }
        if (v->arm_minute == 1) {
            v->arm_minute = 0;
            if (own) s->set_minutes(in->minute);
        }
        if (v->arm_second == 1) {
            v->arm_second = 0;
            if (own) s->set_seconds(in->sec_in);
        }
    }
    if (in->rst != 1) {
        v->arm_rst = 1;
    } else if (v->arm_rst == 1) {
        v->arm_rst = 0;
        if (own) {
            s->set_all(in->year, in->month, in->day, in->hour, in->minute, in->sec_in);
            s->set_dow(in->dow_in);
        }
    }
}
