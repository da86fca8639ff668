// Tuning conversions: pure routines that turn tunable parameters into the coefficients the
// blocks use every pass, the curve and spline breakpoint edits, and a few text and number
// conversions. Results go through pointer arguments; no routine keeps state. Reals are
// single precision.
#pragma once

#include <cstdint>

// ---- first-order, lead and PID coefficients ----

// k = dt/(dt + 2*max(tau, 2*dt/3.14)): coefficient of the bilinear first-order lag.
void tune_lag(float* k, float tau, float dt);
void tune_lead_lag(float* lag_coef, float* lead_coef, float lead, float lag, float dt);
void tune_lead(float* lag_coef, float* lead_coef, float lead, float dt);
// Constants of the PID algorithm: B and A of the lead-lag, loop gain G, reset factor F.
void tune_pid(float* B, float* G, float* A, float* F, int32_t thresh_en, int32_t* prop_only,
              int32_t rate_form, float P, float I, float dt, float i_thresh, float sdr);
// The same values, computed as B = (dt/2)/(Tf + dt/2) and A = Td/(Tf + dt/2).
void tune_pid824(float* B, float* G, float* A, float* F, int32_t thresh_en, int32_t* prop_only,
                 int32_t rate_form, float P, float I, float dt, float i_thresh, float sdr);

// ---- curves and splines; a point is two floats (x, y) ----

// The I/O-lock query used by the breakpoint edits. The runtime installs its query at start-up;
// without one the lock counts as not set.
using tune_iolock_query = int (*)();
void tune_set_iolock_query(tune_iolock_query query);

void cal_slope_intercept(float* slope, float* intercept, int32_t unused, float x1, float y1,
                         float x2, float y2);
void crv_less_than_edit(float* x, float limit);
void crv_gtr_than_edit(float* x, float limit);
void tune_crv_fxy(float* first, float* intercept, float* slope, const float* second);
void tune_crv_lxy(const float* prev, float* intercept, float* slope, float* last);
void tune_crv_mxy(const float* prev, float* intercept_before, float* slope_before, float* mid,
                  float* intercept_after, float* slope_after, const float* next);
void tune_spline_g(float x0, float y0, float m0, float* a1, float* a2, float* a3, float x1,
                   float y1, float m1);
void tune_spline_gl(float in1, float in2, float in3, float* out1, float* out2, float* out3);
void tune_spline_fm(float* first, const float* second, const float* third, float w,
                    float* slope);
void tune_spline_lm(float* last, const float* prev, const float* prev2, float w, float* slope);
void tune_spline_im(float* mid, const float* prev, const float* next, float w, float* slope);

// ---- text and number conversions ----

// Reads a real from *cursor and advances the cursor past it.
float ASC_TO_REAL(const char** cursor);
// Reads s, m:s or h:m:s and returns the duration in ticks of tick_ms milliseconds.
int32_t ASC_TO_TIMER(const char** cursor, int32_t tick_ms);
int32_t CONVERTTO1616(float x);
float CONVERTFROM1616(int32_t x);
int32_t ConvertConsoleToServiceMap(int32_t key);
