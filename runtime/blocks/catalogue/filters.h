// Filters, ramps, limits and curves: first-order lags with derivative, the rate limiter, the
// multi-position setpoint ramp, limiter and deadband, select buses, piecewise-linear curves,
// forward/reverse, the raise/lower deviation check and the running average.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/blocks/catalogue/common.h"

namespace blk {

// LagFilterBlock: bilinear first-order lag. k is computed by lag_filter_tune at start-up and
// whenever LAG_TAU is written, never in the pass.
struct LagFilterBlock {
    float* LAG;
    float* DERIV;
    float* k;        // state: coefficient
    float* x_prev;   // state: previous (finite) input
};
void lag_filter_tune(const LagFilterBlock& b, float lag_tau, float dt);
void lag_filter(const LagFilterBlock& b, float in, float dt);

// VariableLagFilterBlock: the time constant is read every pass, bounded below by 2 dt / 3.14.
struct VariableLagFilterBlock {
    float* LAG_2;
    float* DERIV;
    float* x_prev;   // state
};
void variable_lag_filter(const VariableLagFilterBlock& b, float in, float tau, float dt);

// RateLimitBlock. A rate the diagram leaves open is RATE_OPEN; an instance without an enable
// passes 1.
inline constexpr float RATE_OPEN = 9.0e20f;
struct RateLimitBlock {
    float* RATE_LIMIT;
    float* y;   // state: internal value
};
void rate_limit(const RateLimitBlock& b, float in, float rate_up, float rate_dn, float dt,
                int32_t enable = 1);

// RampBlock with n positions (P_SEL_k, P_SP_k, P_LIM_k) and m rates (R_SEL_k, R_SP_k). fused:
// the step is formed as one fused multiply-add (the blocks whose diagrams were built that way).
struct RampBlock {
    float* RAMP;
    float* REV_RAMP;
    int32_t* MOVING_UP;
    int32_t* MOVING_DN;
    int32_t* POS_SEL;
    std::span<int32_t* const> P_LIM;   // one per position
    float* s;                          // state: ramp value (initial value written at start-up)
};
void ramp(const RampBlock& b, std::span<const int32_t> p_sel, std::span<const float> p_sp,
          std::span<const int32_t> r_sel, std::span<const float> r_sp, float dflt_rate, float dt,
          bool fused = false);
// A ramp inside a conditionally executed group that is skipped this pass: RAMP is written 0,
// its ramp value and flags keep their values.
inline void ramp_skipped(const RampBlock& b) { *b.RAMP = 0.0f; }

// LimiterBlock: high limit tested first on the raw input; NaN passes through.
inline float limiter(float in, float lo, float hi) {
    if (in > hi) return hi;
    if (in < lo) return lo;
    return in;
}
// DeadbandBlock: the input limited to at most ref + w, then to at least ref - w (NaN: ref + w).
inline float deadband(float in, float ref, float w) {
    float y = in < ref + w ? in : ref + w;
    return y > ref - w ? y : ref - w;
}

// HighSelectBusBlock / LowSelectBusBlock.
struct SelectBusBlock {
    float* BUS;                    // HSS_BUS or LSS_BUS
    std::span<int32_t* const> SEL; // one per input
    int32_t* HI_LIM_I;
    int32_t* LO_LIM_I;
};
void high_select_bus(const SelectBusBlock& b, std::span<const float> in, float hi, float lo);
void low_select_bus(const SelectBusBlock& b, std::span<const float> in, float hi, float lo);

// CurveBlock over N breakpoints (2 .. 11). wx and slope are the state words of the instance's
// constant table (one each per breakpoint), seg the remembered segment.
struct CurveBlock {
    float* CURVES_2;
    int32_t* LIMIT_ALM;
    int32_t* FIRST_X_A;
    std::span<float* const> wx;      // state: working x per breakpoint
    std::span<float* const> slope;   // state: slope of the segment starting at each breakpoint
    int32_t* seg;                    // state: last segment (0-based)
};
// hold_above: a step whose curve holds the last Y above the table (instead of extending the
// last segment) passes true.
void curve(const CurveBlock& b, float x, std::span<const float> X, std::span<const float> Y,
           bool hold_above = false);

// ForwardReverseBlock.
inline float forward_reverse(float in, float ref, float gain) { return (ref - in) * gain; }

// RaiseLowerErrorBlock.
struct RaiseLowerOut {
    int32_t* RAISE_VAL;
    int32_t* LOWER_VAL;
    int32_t* EXCD_DB_2;
};
void raise_lower_error(const RaiseLowerOut& o, float a, float b, float db1, float db2,
                       int32_t enable);

// RunningAverageBlock: mean of the last 250 samples, one sample every LOG_RATE passes, held at
// 0 until AllRgExecutedwMMM is 1.
inline constexpr int RUNNING_AVG_SAMPLES = 250;
struct RunningAverageBlock {
    float* RUNNING_AVG;
    float* buffer;            // the instance's 250-real array (`...Avg`)
    int32_t* log_rate_copy;   // state
    int32_t* write_index;     // state
    int32_t* pass_count;      // state
    int32_t* started;         // state
};
void running_average(const RunningAverageBlock& b, float in, int32_t log_rate,
                     int32_t all_rg_executed_wmmm);

}  // namespace blk
