// The vote of the three-input redundancy managers, written once over the value they vote: the
// analog manager (a_3_rm) votes reals, the time manager (t_3_rm) time values. Each entry point
// calls rm3::vote with its record and the traits of its value type, which say how two values
// compare, how far apart they are and whether an average exists.
//
// The vote: the good inputs (neither disabled nor faulted) decide the case. None: the default,
// and with not all of them disabled the all-failed latch. One: that input. Two: the pair's rule,
// or its alarm rule once their spread has exceeded the limit for the alarm delay. Three: the
// rule for three, or its alarm rule once an input has deviated from the previous result for
// the delay. A case entered anew compares nothing on its first pass.
#pragma once

#include <cstdint>

namespace rm3 {

// The selection rules; any other value acts as the median (the middle time).
constexpr int32_t kHighest = 2;   // the highest real, the latest time
constexpr int32_t kLowest = 3;    // the lowest real, the earliest time
constexpr int32_t kAverage = 4;   // reals only: the average

// Index (0, 1, 2) of the median of three values; inputs are preferred over the third value
// where values tie.
template <class T>
int median_of(const typename T::Value& a, const typename T::Value& b, const typename T::Value& c)
{
    if ((T::le(a, b) && T::le(b, c)) || (T::le(c, b) && T::le(b, a))) return 1;
    if ((T::le(b, a) && T::le(a, c)) || (T::le(c, a) && T::le(a, b))) return 0;
    return 2;
}

// Index of the median of the inputs in[0 .. n-1] (n is 2 or 3) and, for n = 2, the default
// (index 2). A value that is not finite is a failed input wherever it stands, so the voted value
// never depends on which channel failed: of three inputs with one failed, the median of the other
// two and the default is taken, as with two good inputs; with one finite input left, that input;
// with none, the default (index n).
template <class T>
int median_index(const typename T::Value* in, int n, const typename T::Value& dflt)
{
    int good[3];
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (T::finite(in[i])) good[count++] = i;
    }
    if (count == 3) return median_of<T>(in[0], in[1], in[2]);
    if (count == 2) {
        const int k = median_of<T>(in[good[0]], in[good[1]], dflt);
        return k == 2 ? n : good[k];
    }
    if (count == 1) return good[0];
    return n;
}

// The average rule, where the value type has one: true when `rule` is it, the average of the
// values in `*out`.
template <class T, class... Vs>
bool averaged([[maybe_unused]] int32_t rule, [[maybe_unused]] typename T::Value* out,
              [[maybe_unused]] const Vs&... values)
{
    if constexpr (T::has_average) {
        if (rule != kAverage) return false;
        *out = T::average(values...);
        return true;
    } else {
        return false;
    }
}

// One pass of a manager over its record. The records name their fields alike but for these:
// the limit of the difference, the selected value and the good-input mask of the previous pass.
template <class T, class Record>
void vote(Record* r, const typename T::Value& limit, typename T::Value* out, int32_t* combo)
{
    using V = typename T::Value;
    const V in[3] = {r->in1, r->in2, r->in3};
    const int32_t dis[3] = {r->dis1, r->dis2, r->dis3};
    const int32_t flt[3] = {r->flt1, r->flt2, r->flt3};
    int32_t* const maxdiff[3] = {r->maxdiff_1, r->maxdiff_2, r->maxdiff_3};
    float* const timer[3] = {r->timer_1, r->timer_2, r->timer_3};
    V* const value[3] = {r->value_1, r->value_2, r->value_3};

    if (r->reset == 1) {
        *maxdiff[0] = 0;
        *maxdiff[1] = 0;
        *maxdiff[2] = 0;
        *r->all_flt = 0;
        *r->maxdiff_al = 0;
    }

    int32_t m = 0;
    int32_t good = 0;
    for (int n = 0; n < 3; ++n) {
        if (dis[n] == 0 && flt[n] == 0) {
            m |= 1 << n;
            ++good;
        }
    }
    *r->num_good = good;
    const bool all_disabled = dis[0] != 0 && dis[1] != 0 && dis[2] != 0;

    V result = r->dflt;
    V spread = T::zero();
    if ((m == 0 && !all_disabled) || *r->all_flt == 1) {
        *r->all_flt = 1;
        *r->num_good = 0;
        *combo = 0;
    } else if (m == 0) {
        *combo = 0;
    } else if (m == 1 || m == 2 || m == 4) {
        result = in[m == 1 ? 0 : (m == 2 ? 1 : 2)];
        *combo = m;
    } else if (m != 7) {
        // Two good inputs a < b; the pair's own timer, the other two cleared.
        const int a = (m == 6) ? 1 : 0;
        const int b = (m == 3) ? 1 : 2;
        const int t = (m == 3) ? 0 : (m == 5 ? 1 : 2);
        for (int n = 0; n < 3; ++n) {
            if (n != t) *timer[n] = 0.0f;
        }
        if (*combo == m) {
            spread = T::distance(in[a], in[b]);
        } else {
            *combo = m;
        }
        bool new_alarm = false;
        int32_t rule;
        if (*r->maxdiff_al == 1) {
            rule = r->eq_two_alm;
        } else if (T::le(spread, limit)) {
            *timer[t] = 0.0f;
            rule = r->eq_two;
        } else if (*timer[t] >= r->alm_dly) {
            // An incomparable spread (a real's NaN) counts as exceeding.
            *r->maxdiff_al = 1;
            new_alarm = true;
            rule = r->eq_two_alm;
        } else {
            *timer[t] += r->dly_step;
            rule = r->eq_two;
        }
        // Which of a (0), b (1) or neither (2: the average or the default) was selected.
        int sel;
        if (rule == kLowest) {
            sel = T::less(in[a], in[b]) ? 0 : 1;
        } else if (rule == kHighest) {
            sel = T::less(in[b], in[a]) ? 0 : 1;
        } else if (averaged<T>(rule, &result, in[a], in[b])) {
            sel = 2;
        } else {
            const V pair[2] = {in[a], in[b]};
            sel = median_index<T>(pair, 2, r->dflt);
        }
        if (sel == 0) result = in[a];
        if (sel == 1) result = in[b];
        if (new_alarm) {
            if (sel != 0) *maxdiff[a] = 1;
            if (sel != 1) *maxdiff[b] = 1;
        }
    } else {
        V d[3] = {T::zero(), T::zero(), T::zero()};
        if (*combo == 7) {
            // Each input of the previous pass against the previous selected value.
            for (int n = 0; n < 3; ++n) d[n] = T::distance(*value[n], *out);
        } else {
            *combo = 7;
        }
        // An input deviates when it lies further from the result than the limit; an
        // incomparable deviation (a real's NaN) counts as within.
        const auto deviates = [&](int n) { return T::less(limit, d[n]); };
        int32_t rule;
        if (*r->maxdiff_al == 0 && !deviates(0) && !deviates(1) && !deviates(2)) {
            *timer[0] = 0.0f;
            *timer[1] = 0.0f;
            *timer[2] = 0.0f;
            rule = r->eq_all;
        } else {
            for (int n = 0; n < 3; ++n) {
                if (deviates(n)) {
                    if (*timer[n] >= r->alm_dly) {
                        *r->maxdiff_al = 1;
                        *maxdiff[n] = 1;
                    } else {
                        *timer[n] += r->dly_step;
                    }
                } else if (*maxdiff[n] != 1) {
                    *timer[n] = 0.0f;
                }
            }
            rule = *r->maxdiff_al == 1 ? r->eq_all_alm : r->eq_all;
        }
        int lo = 0, hi = 0;
        for (int n = 1; n < 3; ++n) {
            if (T::less(in[n], in[lo])) lo = n;
            if (T::less(in[hi], in[n])) hi = n;
        }
        if (rule == kLowest) {
            result = in[lo];
        } else if (rule == kHighest) {
            result = in[hi];
        } else if (!averaged<T>(rule, &result, in[0], in[1], in[2])) {
            const int i = median_index<T>(in, 3, r->dflt);
            result = i < 3 ? in[i] : r->dflt;
        }
        spread = T::span(in[hi], in[lo]);
    }

    *out = result;
    *r->spread = spread;
    *value[0] = in[0];
    *value[1] = in[1];
    *value[2] = in[2];
}

}  // namespace rm3
