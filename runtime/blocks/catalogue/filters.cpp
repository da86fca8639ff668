// Filters, ramps, limits and curves.
#include "runtime/blocks/catalogue/filters.h"
#include <cmath>

#include "runtime/blocks/tune.h"

namespace blk {

namespace {

// Conditions real signals one pass at a time: lags, rate limits, ramps, limited selection, table
// interpolation, deviation checks and averaging. Both lag filters share lag_step, the fixed one
// with a coefficient lag_filter_tune must have stored beforehand, the variable one with a
// coefficient worked out on the spot; both select buses share select_bus. What must survive
// between passes lives in the slots behind each block struct, so a caller has to pass the same
// slots each time.
void lag_step(float* lag, float* deriv, float* x_prev, float k, float in, float dt) {
    const float x = std::isfinite(in) ? in : 0.0f;
    const float delta = k * (x + *x_prev - 2.0f * *lag);
    store_finite(lag, *lag + delta);
    store_finite(deriv, delta / dt);
    *x_prev = x;
}

// The strict comparison lets the earliest of equal inputs win, and SEL marks the winner even when
// a limit replaces its value. High select of 80, 120, 120 with hi 100 gives BUS 100, HI_LIM_I 1
// and only the second SEL set. An empty input list leaves the outputs as they were.
void select_bus(const SelectBusBlock& b, std::span<const float> in, float hi, float lo, bool high) {
    if (in.empty()) return;
    float cand = in[0];
    size_t won = 0;
    for (size_t j = 1; j < in.size(); ++j)
        if (high ? in[j] > cand : in[j] < cand) {
            cand = in[j];
            won = j;
        }
    if (cand >= hi) {
        cand = hi;
        *b.HI_LIM_I = 1;
        *b.LO_LIM_I = 0;
    } else {
        *b.HI_LIM_I = 0;
        if (cand <= lo) {
            cand = lo;
            *b.LO_LIM_I = 1;
        } else {
            *b.LO_LIM_I = 0;
        }
    }
    *b.BUS = cand;
    for (size_t k = 0; k < b.SEL.size(); ++k) *b.SEL[k] = b01(k == won);
}

}  // namespace

void lag_filter_tune(const LagFilterBlock& b, float lag_tau, float dt) { tune_lag(b.k, lag_tau, dt); }

void lag_filter(const LagFilterBlock& b, float in, float dt) {
    lag_step(b.LAG, b.DERIV, b.x_prev, *b.k, in, dt);
}

void variable_lag_filter(const VariableLagFilterBlock& b, float in, float tau, float dt) {
    const float floor_tau = 2.0f * dt / 3.14f;
    // A NaN tau fails the comparison and takes the floor too. At the floor k is about 0.44, and
    // staying below 0.5 keeps the lag from overshooting a steady input.
    const float t = tau > floor_tau ? tau : floor_tau;
    const float k = dt / (2.0f * t + dt);
    lag_step(b.LAG_2, b.DERIV, b.x_prev, k, in, dt);
}

void rate_limit(const RateLimitBlock& b, float in, float rate_up, float rate_dn, float dt,
                int32_t enable) {
    // While disabled, y follows the input, so limiting starts from the current value once enable
    // becomes 1.
    if (enable != 1) {
        *b.y = in;
        *b.RATE_LIMIT = in;
    } else {
        // The rate needed to reach the input in one pass; rate_dn is a positive magnitude. From 10
        // towards 12 with dt 0.01 this is 200, and a rate_up of 50 cuts the step to 0.5.
        float r = (in - *b.y) / dt;
        if (r >= 0.0f) {
            if (r > rate_up) r = rate_up;
        } else if (-r > rate_dn) {
            r = -rate_dn;
        }
        *b.y += r * dt;
        *b.RATE_LIMIT = *b.y;
    }
    // y has to be cleared as well, since a NaN left in it would spoil each later limited pass.
    if (!std::isfinite(*b.RATE_LIMIT)) {
        *b.RATE_LIMIT = 0.0f;
        *b.y = 0.0f;
    }
}

void ramp(const RampBlock& b, std::span<const int32_t> p_sel, std::span<const float> p_sp,
          std::span<const int32_t> r_sel, std::span<const float> r_sp, float dflt_rate, float dt,
          bool fused) {
    int32_t pos = 0;
    float target = 0.0f;
    // The lowest-numbered true selector wins; with none, pos stays 0 and the ramp holds its value.
    for (size_t k = 0; k < p_sel.size() && k < p_sp.size(); ++k)
        if (p_sel[k] != 0) {
            pos = static_cast<int32_t>(k + 1);
            target = p_sp[k];
            break;
        }
    *b.POS_SEL = pos;
    float rate = dflt_rate;
    for (size_t k = 0; k < r_sel.size() && k < r_sp.size(); ++k)
        if (r_sel[k] != 0) {
            rate = r_sp[k];
            break;
        }
    const float s = *b.s;
    float next = s;
    int32_t up = 0, dn = 0;
    if (pos != 0 && target < s) {
        next = fused ? std::fmaf(-rate, dt, s) : s - rate * dt;
        // Landing exactly on the target leaves both moving flags 0 and makes the equality test for
        // P_LIM hold. From 10 to 10.3 at rate 20 and dt 0.01, the first pass gives 10.2 with
        // MOVING_UP 1, the second 10.3 with MOVING_UP 0.
        if (next <= target) next = target;
        else dn = 1;
    } else if (pos != 0 && target > s) {
        next = fused ? std::fmaf(rate, dt, s) : s + rate * dt;
        if (next >= target) next = target;
        else up = 1;
    }
    *b.MOVING_UP = up;
    *b.MOVING_DN = dn;
    for (size_t k = 0; k < b.P_LIM.size(); ++k) *b.P_LIM[k] = b01(k < p_sp.size() && next == p_sp[k]);
    *b.s = next;
    *b.RAMP = next;
    *b.REV_RAMP = 0.0f;
}

void high_select_bus(const SelectBusBlock& b, std::span<const float> in, float hi, float lo) {
    select_bus(b, in, hi, lo, true);
}
void low_select_bus(const SelectBusBlock& b, std::span<const float> in, float hi, float lo) {
    select_bus(b, in, hi, lo, false);
}

void curve(const CurveBlock& b, float x, std::span<const float> X, std::span<const float> Y,
           bool hold_above) {
    size_t n = X.size();
    if (Y.size() < n) n = Y.size();
    if (b.wx.size() < n) n = b.wx.size();
    if (b.slope.size() < n) n = b.slope.size();
    if (n == 0) return;
    // Working breakpoints, forced strictly increasing from the last one down.
    float* const* wx = b.wx.data();
    float* const* sl = b.slope.data();
    *wx[n - 1] = X[n - 1];
    int32_t replaced = 0, first = 0;
    // Running downward compares each X with its already corrected neighbour and leaves the lowest
    // replaced number in first. X of 0, 5, 5, 10 becomes 0, 4.999, 5, 10 with FIRST_X_A 2.
    for (size_t k = n - 1; k-- > 0;) {
        if (X[k] < *wx[k + 1]) {
            *wx[k] = X[k];
        } else {
            *wx[k] = *wx[k + 1] - 0.001f;
            ++replaced;
            first = static_cast<int32_t>(k + 1);
        }
    }
    *b.LIMIT_ALM = b01(replaced != 0);
    *b.FIRST_X_A = first;
    for (size_t k = 0; k + 1 < n; ++k) *sl[k] = (Y[k + 1] - Y[k]) / (*wx[k + 1] - *wx[k]);
    *sl[n - 1] = 0.0f;
    if (n == 1) {
        *b.CURVES_2 = Y[0];
        *b.seg = 0;
        return;
    }
    // Segment i (0..n-2) with wx_i < x <= wx_(i+1), searched from the remembered one.
    const int32_t last = static_cast<int32_t>(n) - 2;
    int32_t i = *b.seg;
    if (i < 0) i = 0;
    // The clamp keeps i + 1 a valid breakpoint before the searches read it. An x below the table
    // ends in segment 0 and extends its slope.
    if (i > last) i = last;
    while (i < last && x > *wx[i + 1]) ++i;
    while (i > 0 && x <= *wx[i]) --i;
    *b.seg = i;
    if (hold_above && x > *wx[n - 1]) {
        *b.CURVES_2 = Y[n - 1];
        return;
    }
    *b.CURVES_2 = Y[static_cast<size_t>(i)] + (x - *wx[i]) * *sl[i];
}

void raise_lower_error(const RaiseLowerOut& o, float a, float b, float db1, float db2,
                       int32_t enable) {
    if (enable == 0) {
        *o.RAISE_VAL = 0;
        *o.LOWER_VAL = 0;
        *o.EXCD_DB_2 = 0;
        return;
    }
    // A difference equal to a deadband does not count as exceeding it. A NaN difference takes the
    // else branch and clears the three outputs.
    const float e = a - b;
    if (e >= 0.0f) {
        *o.LOWER_VAL = 0;
        *o.RAISE_VAL = b01(e > db1);
        *o.EXCD_DB_2 = b01(e > db2);
    } else {
        *o.RAISE_VAL = 0;
        *o.LOWER_VAL = b01(-e > db1);
        *o.EXCD_DB_2 = b01(-e > db2);
    }
}

void running_average(const RunningAverageBlock& b, float in, int32_t log_rate,
                     int32_t all_rg_executed_wmmm) {
    // The pass that sets started still only clears the state; sampling begins on the next one, and
    // started is not cleared again here.
    if (*b.started == 0) {
        *b.started = all_rg_executed_wmmm;
        for (int j = 0; j < RUNNING_AVG_SAMPLES; ++j) b.buffer[j] = 0.0f;
        *b.RUNNING_AVG = 0.0f;
        *b.write_index = 0;
        *b.pass_count = 1;
        return;
    }
    *b.log_rate_copy = log_rate;
    *b.pass_count += 1;
    // The count restarts at 1 and is raised before this test, so a log_rate of 4 stores a sample
    // on every fourth pass, and 1 or less on every pass.
    if (*b.pass_count > *b.log_rate_copy) {
        int32_t w = *b.write_index;
        if (w < 0 || w >= RUNNING_AVG_SAMPLES) w = 0;
        b.buffer[w] = in;
        float sum = 0.0f;
        // Entries not yet filled count as 0: after 25 samples of 10 the average reads 1.0. The
        // divisor must match RUNNING_AVG_SAMPLES.
        for (int j = 0; j < RUNNING_AVG_SAMPLES; ++j) sum += b.buffer[j];
        *b.RUNNING_AVG = sum / 250.0f;
        *b.pass_count = 1;
        *b.write_index = w >= RUNNING_AVG_SAMPLES - 1 ? 0 : w + 1;
    }
}

}  // namespace blk
