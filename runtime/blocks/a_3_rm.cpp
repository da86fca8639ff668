#include "runtime/blocks/a_3_rm.h"

#include <cmath>

namespace {

// Index (0, 1, 2) of the median of three finite values; inputs are preferred over the third
// value where values tie.
int median_of_finite(float a, float b, float c) {
    if ((a <= b && b <= c) || (c <= b && b <= a)) return 1;
    if ((b <= a && a <= c) || (c <= a && a <= b)) return 0;
    return 2;
}

// Index of the median of the inputs in[0 .. n-1] (n is 2 or 3) and, for n = 2, the default
// (index 2). A non-finite input is a failed input wherever it stands, so the voted value never
// depends on which channel failed: of three inputs with one failed, the median of the other
// two and the default is taken, as with two good inputs; with one finite input left, that
// input; with none, the default (index n).
int median_index(const float* in, int n, float dflt) {
    int good[3];
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (std::isfinite(in[i])) good[count++] = i;
    }
    if (count == 3) return median_of_finite(in[0], in[1], in[2]);
    if (count == 2) {
        const int k = median_of_finite(in[good[0]], in[good[1]], dflt);
        return k == 2 ? n : good[k];
    }
    if (count == 1) return good[0];
    return n;
}

}  // namespace

void a_3_rm(a_3_rm_vars* v) {
    const float in[3] = {v->in1, v->in2, v->in3};
    const int32_t dis[3] = {v->dis1, v->dis2, v->dis3};
    const int32_t flt[3] = {v->flt1, v->flt2, v->flt3};
    int32_t* const maxdiff[3] = {v->maxdiff_1, v->maxdiff_2, v->maxdiff_3};
    float* const timer[3] = {v->timer_1, v->timer_2, v->timer_3};
    float* const value[3] = {v->value_1, v->value_2, v->value_3};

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

    if ((m == 0 && !all_disabled) || *v->all_flt == 1) {
        *v->all_flt = 1;
        *v->num_good = 0;
        *v->a_3_rm = v->dflt;
        *v->spread = 0.0f;
        v->combo = 0;
    } else if (m == 0) {
        *v->a_3_rm = v->dflt;
        *v->spread = 0.0f;
        v->combo = 0;
    } else if (m == 1 || m == 2 || m == 4) {
        *v->a_3_rm = in[m == 1 ? 0 : (m == 2 ? 1 : 2)];
        *v->spread = 0.0f;
        v->combo = m;
    } else if (m != 7) {
        // Two good inputs a < b; the pair's own timer, the other two cleared.
        const int a = (m == 6) ? 1 : 0;
        const int b = (m == 3) ? 1 : 2;
        const int t = (m == 3) ? 0 : (m == 5 ? 1 : 2);
        for (int n = 0; n < 3; ++n) {
            if (n != t) *timer[n] = 0.0f;
        }
        float s = 0.0f;
        if (v->combo == m) {
            s = std::fabs(in[a] - in[b]);
        } else {
            v->combo = m;
        }
        bool new_alarm = false;
        int32_t rule;
        if (*v->maxdiff_al == 1) {
            rule = v->eq_two_alm;
        } else if (s <= v->maxdiff_sp) {
            *timer[t] = 0.0f;
            rule = v->eq_two;
        } else if (*timer[t] >= v->alm_dly) {
            // An incomparable spread (NaN) counts as exceeding.
            *v->maxdiff_al = 1;
            new_alarm = true;
            rule = v->eq_two_alm;
        } else {
            *timer[t] += v->dly_step;
            rule = v->eq_two;
        }
        // Which of a (0), b (1) or neither (2: average or default) was selected.
        int sel;
        float out;
        if (rule == RM_LOWEST) {
            sel = in[a] < in[b] ? 0 : 1;
            out = sel == 0 ? in[a] : in[b];
        } else if (rule == RM_HIGHEST) {
            sel = in[a] > in[b] ? 0 : 1;
            out = sel == 0 ? in[a] : in[b];
        } else if (rule == RM_AVERAGE) {
            sel = 2;
            out = (in[a] + in[b]) * 0.5f;
        } else {
            const float pair[2] = {in[a], in[b]};
            sel = median_index(pair, 2, v->dflt);
            out = sel == 0 ? in[a] : (sel == 1 ? in[b] : v->dflt);
        }
        *v->a_3_rm = out;
        if (new_alarm) {
            if (sel != 0) *maxdiff[a] = 1;
            if (sel != 1) *maxdiff[b] = 1;
        }
        *v->spread = s;
    } else {
        float d[3] = {0.0f, 0.0f, 0.0f};
        if (v->combo == 7) {
            // Each input of the previous pass against the previous selected value.
            for (int n = 0; n < 3; ++n) d[n] = std::fabs(*value[n] - *v->a_3_rm);
        } else {
            v->combo = 7;
        }
        // An incomparable deviation (NaN) counts as within.
        const bool any_exceeds =
            d[0] > v->maxdiff_sp || d[1] > v->maxdiff_sp || d[2] > v->maxdiff_sp;
        int32_t rule;
        if (*v->maxdiff_al == 0 && !any_exceeds) {
            *timer[0] = 0.0f;
            *timer[1] = 0.0f;
            *timer[2] = 0.0f;
            rule = v->eq_all;
        } else {
            for (int n = 0; n < 3; ++n) {
                if (d[n] > v->maxdiff_sp) {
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
            rule = *v->maxdiff_al == 1 ? v->eq_all_alm : v->eq_all;
        }
        float lo = in[0], hi = in[0];
        for (int n = 1; n < 3; ++n) {
            if (in[n] < lo) lo = in[n];
            if (in[n] > hi) hi = in[n];
        }
        float out;
        if (rule == RM_LOWEST) {
            out = lo;
        } else if (rule == RM_HIGHEST) {
            out = hi;
        } else if (rule == RM_AVERAGE) {
            out = (in[1] + in[2] + in[0]) / 3.0f;
        } else {
            const int i = median_index(in, 3, v->dflt);
            out = i < 3 ? in[i] : v->dflt;
        }
        *v->a_3_rm = out;
        *v->spread = hi - lo;
    }

    *value[0] = in[0];
    *value[1] = in[1];
    *value[2] = in[2];
}
