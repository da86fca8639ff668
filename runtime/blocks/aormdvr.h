// Analog output redundancy: one analog current output (mA) through three channels, one on the
// analog I/O module of each kernel. Each pass decides whether an error that every healthy
// channel reports at once is a fault of the load, then hands over to the output stage, which
// shuts channels down, raises their alarms and shares the demand among the channels in service.
//
// `aormdvr_vars` is replicated state (it lies in tmrSection); `aormdvr_vars_ptr` holds the
// addresses of the block's output pins.
#pragma once

#include <cstdint>

struct aormdvr_vars {
    float dither;              // dither amplitude (0.0 here)
    float demand;              // mA
    float offset3;             // spread between the channels with three in service
    float offset2;             // spread with two in service
    float offset_d;            // offset of arrangements 2 and 3
    int32_t reset;             // 1 for one pass on the rising edge of the reset input
    int32_t sd_req1, sd_req2, sd_req3;
    int32_t sd_latch1, sd_latch2, sd_latch3;
    int32_t config;            // output arrangement; 3 selects dual_redundant_set_outputs
    float dt;                  // s, the group period
    float restore_timer;       // s since a channel restore began
    float restore_time;        // s, the restore window
    float off_ma;
    float low_ma;
    float mid_ma;
    int32_t err1, err1b, err2, err2b, err3, err3b;
    int32_t alm_cnt1, alm_cnt2, alm_cnt3;
    int32_t n_err, n_errb, n_all;
    int32_t flt1, flt2, flt3;
    int32_t restore1, restore2, restore3;
};

struct aormdvr_vars_ptr {
    float* ao_1_out;
    float* ao_2_out;
    float* ao_3_out;
    float* dither_1;
    float* dither_2;
    float* dither_3;
    int32_t* ao_1_sd;
    int32_t* ao_2_sd;
    int32_t* ao_3_sd;
    int32_t* ao_1_alm;
    int32_t* ao_2_alm;
    int32_t* ao_3_alm;
    int32_t* load_flt;
    int32_t* load12_flt;
    int32_t* load3_flt;
    int32_t* num_good;
};

// One pass: load-fault test of the mode (1, 2 or 3; any other value skips it), then the
// output stage.
void aormdvr(aormdvr_vars* v, aormdvr_vars_ptr* p, int32_t mode);

// ---- the generated block around it ----

// State words of the block (pool words after its pins).
struct ao_redundancy_state {
    float gain;
    float offset;
    float ma_min;              // cached MA_MIN
    float ma_max;              // cached MA_MAX
    float c4;                  // cached 4.0
    float c20;                 // cached 20.0
    int32_t reset_edge;        // edge memory of the reset input
};

struct ao_redundancy_inputs {
    int32_t enable;            // channel enabled (the list entry of CHAN_ENA.AOUTS)
    int32_t reset;             // the common reset input
    int32_t sd_out[3];         // shutdown request of the channel of kernel A, B, C
    uint16_t status[3];        // the channel's status word from each kernel's input image
    float ma_min;              // tunables MA_MIN, MA_MAX
    float ma_max;
    float cnfg_ma;             // the channel's configured mA pin
    float ma_signal;           // the channel signal's rate-limited mA
    int32_t force_active;
    int32_t calib_min;
    int32_t calib_max;
    int32_t module_fault[3];   // the channel's FAULT pin on kernel A's, B's and C's module
    float readback[3];         // the channel's READBACK pin on each module
};

struct ao_redundancy_outputs {
    float* rdbk_ma;            // RDBK_MA
    float* out_a;              // the sheet's OUT_A (copy of AO_1_OUT)
};

// One pass of the block: record inputs, range, demand, then aormdvr in mode 1.
void AnalogOutputRedundancyBlock(aormdvr_vars* v, aormdvr_vars_ptr* p, ao_redundancy_state* st,
                                 const ao_redundancy_inputs* in,
                                 const ao_redundancy_outputs* out);
