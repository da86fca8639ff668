// PID controller in reset-feedback form, the runtime behind the generated PidBlock.
//
// The chunk of the instance's rate group fills the inputs of the record, calls pid2 once per
// pass and reads the output from the pool slot `out` points to. All persistent state lives in
// the four pool slots the record points to (bound once at start-up), so it travels with
// tmrSection; the record itself holds only inputs, constants and pointers.
#pragma once

#include <cstdint>
#include <type_traits>

struct pid2_vars {
    float pv;            // process value
    float sp;            // setpoint
    float i_gain;        // integral gain, repeats per second
    float p_gain;        // proportional gain
    float sdr;           // derivative ratio
    float i_thresh;      // integral-gain threshold of the proportional-only mode
    float* prev_err;     // state: error of the previous pass
    float* lead;         // state: lead-lag
    float* integ;        // state: reset (integral)
    float* prev_track;   // state: tracking input of the previous pass
    float* out;          // output pin PID_2
    float thresh;        // push threshold (tunable THRESH)
    float lo_lim;        // output low limit
    float hi_lim;        // output high limit
    float track;         // tracking input (downstream select bus)
    float dt;            // rate-group period, seconds
    int32_t lim_mode;    // 0 none, 1 push above the high limit, 2 push below the low limit
    int32_t rate_form;   // nonzero: gain scaled by dt, tracking change added to the reset state
    int32_t in_ctrl;     // nonzero when this controller is selected downstream
    int32_t thresh_en;   // enables the proportional-only mode
};

// One pass of one instance.
void pid2(pid2_vars* v);

static_assert(std::is_trivially_copyable_v<pid2_vars>);
