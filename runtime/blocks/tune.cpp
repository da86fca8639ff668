/*
 * Turns tuning parameters into coefficients for bilinear filters and a PID loop, keeps curve
 * breakpoints in x order while fitting lines and cubic slopes through them, and parses or converts
 * numbers. The filter routines raise each time constant to a floor tied to dt before dividing.
 * Both PID entry points take their times from pid_times and differ only in how they write the
 * final fractions. Fits with an editable breakpoint first correct its x in the caller's storage,
 * unless the I/O lock is set, then compute from the corrected point.
 */
#include "runtime/blocks/tune.h"

#include <cmath>

namespace {

// Shortest time constants the bilinear forms accept (the constant is 3.14 on purpose).
inline float min_lag(float dt) { return 2.0f * dt / 3.14f; }
inline float min_lead(float dt) { return 6.0f * dt / 3.14f; }

tune_iolock_query g_iolock_query = nullptr;

inline bool io_locked() { return g_iolock_query != nullptr && g_iolock_query() != 0; }

// Needs two different x values. Swapping the points gives the same slope, which tune_spline_lm
// relies on.
inline float chord(const float* a, const float* b) { return (b[1] - a[1]) / (b[0] - a[0]); }

struct PidTimes {
    float Td, Tf, Kr, G;
    int32_t prop_only;
};

// S splits the action: from 1 up, the reset rate stays K and Td shrinks as S grows; below 1, Td
// stays 1/K and the reset rate rises to K/S. With P = 2, K = 0.5, S = 1, dt = 0.04 and neither
// threshold nor rate form: Td = 2, Tf = 0.4, Kr = 0.5 and G = 2*0.5*(0.02 + 2) = 2.02.
PidTimes pid_times(int32_t thresh_en, int32_t rate_form, float P, float K, float dt,
                   float i_thresh, float S)
{
    PidTimes t{};
    if (S >= 1.0f) {
        t.Kr = K;
        // A derivative time of one dt or less is dropped to zero, which leaves only the filter.
        if (S >= 100.0f || dt >= 1.0f / (K * S)) {
            t.Td = 0.0f;
            t.Tf = 1.0f / (20.0f * K);
        } else {
            t.Td = 1.0f / (K * S);
            t.Tf = 0.2f * t.Td;
        }
    } else {
        t.Td = 1.0f / K;
        if (S <= 0.01f || K / S > 1.0f / dt) {
            t.Tf = 0.05f * t.Td;
            t.Kr = 1.0f / t.Tf;
        } else {
            t.Tf = 0.2f * S * t.Td;
            t.Kr = K / S;
        }
    }
    // The cap on Kr keeps Kr*dt/2 at 0.5 or below, so reset_factor does not fall under 1/3. It
    // must come before G, which divides by the capped Kr.
    if (t.Tf < dt) t.Tf = dt;
    if (t.Kr > 1.0f / dt) t.Kr = 1.0f / dt;
    // Comes after the Tf limit because dt/2 lies under it: B becomes 0.5 and A becomes 0 in both
    // PID forms. Kr is left alone, so F still follows the reset rate.
    if (thresh_en != 0 && K <= i_thresh) {
        t.Td = 0.0f;
        t.Tf = dt / 2.0f;
        t.G = P;
        t.prop_only = 1;
    } else {
        t.G = P * K * (dt / 2.0f + 1.0f / t.Kr);
        if (rate_form != 0) t.G = t.G * dt;
        t.prop_only = 0;
    }
    return t;
}

inline float reset_factor(float Kr, float dt)
{
    return (1.0f - Kr * dt / 2.0f) / (1.0f + Kr * dt / 2.0f);
}

// Whole part toward zero, saturated to int32 (NaN gives 0) so text from outside cannot
// overflow the conversion.
inline int32_t whole_part(float x)
{
    if (!(x == x)) return 0;
    // 2147483520 is the largest float below 2^31, so the values that reach the cast fit.
    if (x >= 2147483520.0f) return INT32_MAX;
    if (x <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(x);
}

inline int32_t sat_mul_add(int32_t a, int32_t m, int32_t b)
{
    const int64_t r = static_cast<int64_t>(a) * m + b;
    if (r > INT32_MAX) return INT32_MAX;
    if (r < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(r);
}

inline bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n'; }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline void skip_spaces(const char*& p)
{
    while (is_space(*p)) ++p;
}
// Stops at tabs and newlines, unlike skip_spaces, so a sign is not joined to digits on the next
// line.
inline void skip_blanks(const char*& p)
{
    while (*p == ' ') ++p;
}

}  // namespace

void tune_lag(float* k, float tau, float dt)
{
    // The floor bounds k: at tau = 0 it is 3.14/7.14, about 0.44, whatever the dt. A NaN tau fails
    // the comparison and takes the floor too.
    const float m2 = min_lag(dt);
    const float t = tau > m2 ? tau : m2;
    *k = dt / (dt + 2.0f * t);
}

void tune_lead_lag(float* lag_coef, float* lead_coef, float lead, float lag, float dt)
{
    const float m2 = min_lag(dt);
    const float ld = lead > m2 ? lead : m2;
    const float lg = lag > m2 ? lag : m2;
    *lag_coef = dt / (dt + 2.0f * lg);
    *lead_coef = 2.0f * ld / (dt + 2.0f * lg);
}

void tune_lead(float* lag_coef, float* lead_coef, float lead, float dt)
{
    const float m2 = min_lag(dt);
    const float m6 = min_lead(dt);
    // The lag follows the lead at a tenth of it, but sits on its floor until lead passes about
    // 6.4*dt. The lead's floor is three times the lag's, so lead_coef stays at about 1.68 or more.
    const float tenth = 0.1f * lead;
    const float lg = tenth > m2 ? tenth : m2;
    const float ld = lead > m6 ? lead : m6;
    *lag_coef = dt / (dt + 2.0f * lg);
    *lead_coef = 2.0f * ld / (dt + 2.0f * lg);
}

void tune_pid(float* B, float* G, float* A, float* F, int32_t thresh_en, int32_t* prop_only,
              int32_t rate_form, float P, float I, float dt, float i_thresh, float sdr)
{
    const PidTimes t = pid_times(thresh_en, rate_form, P, I, dt, i_thresh, sdr);
    *B = dt / (dt + 2.0f * t.Tf);
    *A = 2.0f * t.Td / (dt + 2.0f * t.Tf);
    *G = t.G;
    *F = reset_factor(t.Kr, dt);
    *prop_only = t.prop_only;
}

void tune_pid824(float* B, float* G, float* A, float* F, int32_t thresh_en, int32_t* prop_only,
                 int32_t rate_form, float P, float I, float dt, float i_thresh, float sdr)
{
    const PidTimes t = pid_times(thresh_en, rate_form, P, I, dt, i_thresh, sdr);
    *B = (dt / 2.0f) / (t.Tf + dt / 2.0f);
    *A = t.Td / (t.Tf + dt / 2.0f);
    *G = t.G;
    *F = reset_factor(t.Kr, dt);
    *prop_only = t.prop_only;
}

void tune_set_iolock_query(tune_iolock_query query) { g_iolock_query = query; }

void cal_slope_intercept(float* slope, float* intercept, int32_t /*unused*/, float x1, float y1,
                         float x2, float y2)
{
    *slope = (y2 - y1) / (x2 - x1);
    *intercept = y1 - x1 * *slope;
}

void crv_less_than_edit(float* x, float limit)
{
    // An x equal to the limit moves too, since two points at one x would make the slope divide by
    // zero. With limit 5, an x of 7 becomes 4.999.
    if (*x >= limit) *x = limit - 0.001f;
}

void crv_gtr_than_edit(float* x, float limit)
{
    if (*x <= limit) *x = limit + 0.001f;
}

void tune_crv_fxy(float* first, float* intercept, float* slope, const float* second)
{
    // The edit changes the breakpoint itself, so it must precede the fit. With the lock set, x is
    // used as it stands.
    if (!io_locked()) crv_less_than_edit(&first[0], second[0]);
    cal_slope_intercept(slope, intercept, 0, first[0], first[1], second[0], second[1]);
}

void tune_crv_lxy(const float* prev, float* intercept, float* slope, float* last)
{
    if (!io_locked()) crv_gtr_than_edit(&last[0], prev[0]);
    cal_slope_intercept(slope, intercept, 0, prev[0], prev[1], last[0], last[1]);
}

void tune_crv_mxy(const float* prev, float* intercept_before, float* slope_before, float* mid,
                  float* intercept_after, float* slope_after, const float* next)
{
    // With neighbours at 1 and 3, an x of 3.5 becomes 2.999 and 0.5 becomes 1.001. Both segments
    // are then fitted to the same corrected mid, so they meet there.
    if (!io_locked()) {
        crv_less_than_edit(&mid[0], next[0]);
        crv_gtr_than_edit(&mid[0], prev[0]);
    }
    cal_slope_intercept(slope_before, intercept_before, 0, prev[0], prev[1], mid[0], mid[1]);
    cal_slope_intercept(slope_after, intercept_after, 0, mid[0], mid[1], next[0], next[1]);
}

// Hermite cubic y = y0 + a1*t + a2*t^2 + a3*t^3 with t = (x - x0)/h, matching the values and
// slopes at both ends. From (0, 0) to (2, 4) with zero slopes the terms are 0, 12 and -8, which
// add up to the rise of 4.
void tune_spline_g(float x0, float y0, float m0, float* a1, float* a2, float* a3, float x1,
                   float y1, float m1)
{
    const float h = x1 - x0;
    const float d = y1 - y0;
    *a1 = h * m0;
    *a2 = 3.0f * d - h * (2.0f * m0 + m1);
    *a3 = -2.0f * d + h * (m0 + m1);
}

void tune_spline_gl(float in1, float in2, float in3, float* out1, float* out2, float* out3)
{
    *out1 = in1;
    *out2 = in2;
    *out3 = in3;
}

void tune_spline_fm(float* first, const float* second, const float* third, float w,
                    float* slope)
{
    if (!io_locked()) crv_less_than_edit(&first[0], second[0]);
    // w moves the end slope from the first chord (0) to the parabola through all three points (1).
    // On y = x*x at 0, 1 and 3 the chords are 1, 3 and 4, so w = 1 gives 0, the true slope at x =
    // 0.
    const float s12 = chord(first, second);
    const float s13 = chord(first, third);
    const float s23 = chord(second, third);
    *slope = s12 + w * (s13 - s23);
}

void tune_spline_lm(float* last, const float* prev, const float* prev2, float w, float* slope)
{
    if (!io_locked()) crv_gtr_than_edit(&last[0], prev[0]);
    // Same formula as tune_spline_fm, with the points counted back from the end.
    const float s12 = chord(last, prev);
    const float s13 = chord(last, prev2);
    const float s23 = chord(prev, prev2);
    *slope = s12 + w * (s13 - s23);
}

void tune_spline_im(float* mid, const float* prev, const float* next, float w, float* slope)
{
    if (!io_locked()) {
        crv_less_than_edit(&mid[0], next[0]);
        crv_gtr_than_edit(&mid[0], prev[0]);
    }
    const float sL = chord(prev, mid);
    const float sR = chord(mid, next);
    // alpha is mid's share of the span. w = 1 gives the parabola's slope, w = 0.5 the plain mean
    // of the chords, and w = 0 swaps their weights. With sL = 1, sR = 4 and alpha = 1/3 these are
    // 2, 2.5 and 3.
    const float alpha = (mid[0] - prev[0]) / (next[0] - prev[0]);
    *slope = (1.0f - w) * sR + w * sL + (2.0f * w - 1.0f) * alpha * (sR - sL);
}

// Text without digits gives zero, yet leading space and a sign are still consumed. "-2.5e2" is
// read as 2.5, multiplied by ten twice and negated last: -250.
float ASC_TO_REAL(const char** cursor)
{
    const char* p = *cursor;
    skip_spaces(p);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
        skip_blanks(p);
    }
    float value = 0.0f;
    while (is_digit(*p)) {
        value = value * 10.0f + static_cast<float>(*p - '0');
        ++p;
    }
    if (*p == '.') {
        ++p;
        static constexpr float weights[5] = {0.1f, 0.01f, 0.001f, 0.0001f, 0.00001f};
        int n = 0;
        while (is_digit(*p)) {
            // Digits past the fifth decimal add nothing but are still consumed, so the cursor ends
            // after the number.
            if (n < 5) value = value + static_cast<float>(*p - '0') * weights[n];
            ++n;
            ++p;
        }
    }
    if (*p == 'E' || *p == 'e') {
        ++p;
        skip_blanks(p);
        bool exp_negative = false;
        if (*p == '+' || *p == '-') {
            exp_negative = *p == '-';
            ++p;
            skip_blanks(p);
        }
        int32_t exponent = 0;
        while (is_digit(*p)) {
            // Beyond a few hundred the value is already 0 or infinite; stop counting there.
            if (exponent < 1000) exponent = exponent * 10 + (*p - '0');
            ++p;
        }
        for (int32_t i = 0; i < exponent; ++i) {
            value = exp_negative ? value / 10.0f : value * 10.0f;
        }
    }
    *cursor = p;
    return negative ? -value : value;
}

// Each colon turns the total so far into sixtieths: "1:30" and "1.5:00" both give 90 s, which is
// 2250 ticks of 40 ms.
int32_t ASC_TO_TIMER(const char** cursor, int32_t tick_ms)
{
    const char* p = *cursor;
    const float a = ASC_TO_REAL(&p);
    skip_blanks(p);
    int32_t whole = whole_part(a);
    float frac = a - static_cast<float>(whole);
    if (*p == ':') {
        ++p;
        const float b = ASC_TO_REAL(&p);
        skip_blanks(p);
        // Carry the whole part of the higher field; its fraction joins the next field.
        float next = frac * 60.0f + b;
        int32_t w = whole_part(next);
        whole = sat_mul_add(whole, 60, w);
        frac = next - static_cast<float>(w);
        if (*p == ':') {
            ++p;
            const float c = ASC_TO_REAL(&p);
            next = frac * 60.0f + c;
            w = whole_part(next);
            whole = sat_mul_add(whole, 60, w);
            frac = next - static_cast<float>(w);
        }
    }
    *cursor = p;
    // A tick length of zero or less cannot be divided by: no duration.
    if (tick_ms <= 0) return 0;
    // Whole seconds are multiplied as integers, so long durations do not pass through float
    // rounding here. Both divisions truncate: 2.5 s at 40 ms gives 50 + 500/40 = 62 ticks.
    const int64_t ticks = static_cast<int64_t>(whole) * (1000 / tick_ms) +
                          whole_part(frac * 1000.0f) / tick_ms;
    if (ticks > INT32_MAX) return INT32_MAX;
    if (ticks < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(ticks);
}

// Converts to 16.16 fixed point. Adding or subtracting a half before the truncating cast rounds to
// nearest, and inputs smaller than one step give 1 or -1 instead of vanishing. 1.5 becomes 98304;
// NaN fails both comparisons and gives 0.
int32_t CONVERTTO1616(float x)
{
    if (x > 0.0f) {
        if (x < 1.5259e-5f) return 1;
        if (x > 32767.999984741f) return INT32_MAX;
        return static_cast<int32_t>(x * 65536.0f + 0.5f);
    }
    if (x < 0.0f) {
        if (x > -1.5259e-5f) return -1;
        if (x < -32767.999984741f) return INT32_MIN;
        return static_cast<int32_t>(x * 65536.0f - 0.5f);
    }
    return 0;
}

float CONVERTFROM1616(int32_t x) { return static_cast<float>(x) * (1.0f / 65536.0f); }

int32_t ConvertConsoleToServiceMap(int32_t key)
{
    // Unlisted keys pass through unchanged, so results are not unique: 10 and 13 both give 10.
    switch (key) {
    case 13: return 10;
    case 27: return 80;
    case 146: return 81;
    case 147: return 87;
    case 162: return 90;
    case 163: return 88;
    case 200: return 75;
    case 201: return 111;
    case 203: return 72;
    case 205: return 76;
    case 208: return 74;
    case 209: return 79;
    case 210: return 65;
    case 211: return 83;
    case 243: return 104;
    case 244: return 108;
    default: return key;
    }
}
