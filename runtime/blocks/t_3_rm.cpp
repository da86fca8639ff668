#include "runtime/blocks/t_3_rm.h"

#include "runtime/platform/kztime.h"

namespace {

int compare(const TimerValue& a, const TimerValue& b) {
    if (a.seconds != b.seconds) return a.seconds < b.seconds ? -1 : 1;
    if (a.microseconds != b.microseconds) return a.microseconds < b.microseconds ? -1 : 1;
    return 0;
}

// |a - b|: the earlier subtracted from the later.
TimerValue distance(const TimerValue& a, const TimerValue& b) {
    return compare(a, b) >= 0 ? timer_sub(a, b) : timer_sub(b, a);
}

// Strictly greater, seconds first, then microseconds.
bool exceeds(const TimerValue& d, const TimerValue& limit) { return compare(d, limit) > 0; }

// Index (0, 1, 2) of the middle value; inputs are preferred over the third where values tie.
int median_index(const TimerValue& a, const TimerValue& b, const TimerValue& c) {
    const int ab = compare(a, b), bc = compare(b, c), ac = compare(a, c);
    if ((ab <= 0 && bc <= 0) || (bc >= 0 && ab >= 0)) return 1;
    if ((ab >= 0 && ac <= 0) || (ac >= 0 && ab <= 0)) return 0;
    return 2;
}

}  // namespace

void t_3_rm(t_3_rm_vars* v) {
    const TimerValue in[3] = {v->in1, v->in2, v->in3};
    const int32_t dis[3] = {v->dis1, v->dis2, v->dis3};
    const int32_t flt[3] = {v->flt1, v->flt2, v->flt3};
    int32_t* const maxdiff[3] = {v->maxdiff_1, v->maxdiff_2, v->maxdiff_3};
    float* const timer[3] = {v->timer_1, v->timer_2, v->timer_3};
    TimerValue* const value[3] = {v->value_1, v->value_2, v->value_3};

    if (v->reset == 1) {
        *maxdiff[0] = 0;
        *maxdiff[1] = 0;
        *maxdiff[2] = 0;
        *v->all_flt = 0;
        *v->maxdiff_al = 0;
    }

    int32_t m = 0;
    int32_t good = 0;
    for (int n = 0; n < 3; ++n) {
        if (dis[n] == 0 && flt[n] == 0) {
            m |= 1 << n;
            ++good;
        }
    }
    *v->num_good = good;
    const bool all_disabled = dis[0] != 0 && dis[1] != 0 && dis[2] != 0;

    TimerValue result = v->dflt;
    TimerValue spread{0, 0};

    if (m == 0 && !all_disabled) *v->all_flt = 1;
    if (*v->all_flt == 1) {
        *v->num_good = 0;
        v->case_mask = 0;
    } else if (m == 0) {
        v->case_mask = 0;
    } else if (m == 1 || m == 2 || m == 4) {
        result = in[m == 1 ? 0 : (m == 2 ? 1 : 2)];
        v->case_mask = m;
    } else if (m != 7) {
        const int a = (m == 6) ? 1 : 0;
        const int b = (m == 3) ? 1 : 2;
        const int t = (m == 3) ? 0 : (m == 5 ? 1 : 2);
        for (int n = 0; n < 3; ++n) {
            if (n != t) *timer[n] = 0.0f;
        }
        if (v->case_mask == m) {
            spread = distance(in[a], in[b]);
        } else {
            v->case_mask = m;
        }
        bool raised = false;
        int32_t mode;
        if (*v->maxdiff_al == 1) {
            mode = v->eq_two_alm;
        } else if (exceeds(spread, v->maxdiff)) {
            mode = v->eq_two;
            if (*timer[t] >= v->alm_dly) {
                *v->maxdiff_al = 1;
                raised = true;
                mode = v->eq_two_alm;
            } else {
                *timer[t] += v->dly_step;
            }
        } else {
            mode = v->eq_two;
            *timer[t] = 0.0f;
        }
        // Which of a (0), b (1) or the default (2) was selected.
        int sel;
        if (mode == TRM_LATEST) {
            sel = compare(in[a], in[b]) > 0 ? 0 : 1;
        } else if (mode == TRM_EARLIEST) {
            sel = compare(in[a], in[b]) < 0 ? 0 : 1;
        } else {
            sel = median_index(in[a], in[b], v->dflt);
        }
        result = sel == 0 ? in[a] : (sel == 1 ? in[b] : v->dflt);
        if (raised) {
            if (sel != 0) *maxdiff[a] = 1;
            if (sel != 1) *maxdiff[b] = 1;
        }
    } else {
        TimerValue d[3] = {{0, 0}, {0, 0}, {0, 0}};
        if (v->case_mask == 7) {
            // Each input of the previous call against the previous result.
            for (int n = 0; n < 3; ++n) d[n] = distance(*value[n], *v->t_3_rm);
        } else {
            v->case_mask = 7;
        }
        const bool any_exceeds =
            exceeds(d[0], v->maxdiff) || exceeds(d[1], v->maxdiff) || exceeds(d[2], v->maxdiff);
        int32_t mode;
        if (*v->maxdiff_al == 0 && !any_exceeds) {
            *timer[0] = 0.0f;
            *timer[1] = 0.0f;
            *timer[2] = 0.0f;
            mode = v->eq_all;
        } else {
            for (int n = 0; n < 3; ++n) {
                if (exceeds(d[n], v->maxdiff)) {
                    if (*timer[n] >= v->alm_dly) {
                        *v->maxdiff_al = 1;
                        *maxdiff[n] = 1;
                    } else {
                        *timer[n] += v->dly_step;
                    }
                } else if (*maxdiff[n] != 1) {
                    *timer[n] = 0.0f;
                }
            }
            mode = *v->maxdiff_al == 1 ? v->eq_all_alm : v->eq_all;
        }
        int lo = 0, hi = 0;
        for (int n = 1; n < 3; ++n) {
            if (compare(in[n], in[lo]) < 0) lo = n;
            if (compare(in[n], in[hi]) > 0) hi = n;
        }
        if (mode == TRM_LATEST) {
            result = in[hi];
        } else if (mode == TRM_EARLIEST) {
            result = in[lo];
        } else {
            result = in[median_index(in[0], in[1], in[2])];
        }
        spread = timer_sub(in[hi], in[lo]);
    }

    *value[0] = in[0];
    *value[1] = in[1];
    *value[2] = in[2];
    *v->spread = spread;
    *v->t_3_rm = result;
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
