// Optimising PID: a PID controller in double precision with its own step-test gain
// optimiser, the runtime behind the generated OptiPidBlock.
//
// While the optimiser is disabled the block is a PID controller of the same form as pid2. While
// it is enabled it holds the output, measures the noise band of the analysed value, steps the
// output up and down so that the process oscillates through a band around the reference,
// records each half-cycle, proposes gains from the recorded oscillation and checks them with two
// closed-loop setpoint steps. Progress, alarms and faults are reported as codes.
//
// Every piece of behaviour state lives either in the instance record (edge memories,
// snapshots, held fault) or in its step-test buffer; both must lie in tmrSection so a rejoining
// CPU receives them (the record types in runtime/blocks/records.kinds place them there; the
// _sData word lies outside). Nothing is kept in function
// statics or other globals.
#pragma once

#include <cstdint>
#include <type_traits>

// Number of half-cycles the step test can record.
constexpr int32_t kOptiHalfCycles = 40;

// Optimiser states (OPTI_STATUS; 5 and 6 are reported forms of 3 and 4).
enum : int32_t {
    OPTI_READY = 1,
    OPTI_SETTLING = 2,
    OPTI_STEP_UP = 3,
    OPTI_STEP_DOWN = 4,
    OPTI_CALC = 7,
    OPTI_AT_SP_1 = 8,
    OPTI_STEP_TEST_1 = 9,
    OPTI_AFTER_STEP_1 = 10,
    OPTI_FAULTED = 11,
    OPTI_AT_SP_2 = 12,
    OPTI_STEP_TEST_2 = 13,
    OPTI_AFTER_STEP_2 = 14,
    OPTI_SETTLE_END = 15,
    OPTI_COMPLETE = 16,
};

// Alarm bits (OPTI_ALARM).
enum : int32_t {
    OPTI_ALM_RATE_GROUP = 1,
    OPTI_ALM_OVERSHOOT = 2,
    OPTI_ALM_SLUGGISH = 4,
    OPTI_ALM_ACT_LIMITED = 8,
    OPTI_ALM_DEADTIME = 16,
    OPTI_ALM_DROOP_MOVE = 32,
    OPTI_ALM_RESP_TM = 64,
};

// Fault codes (OPTI_FAULT).
enum : int32_t {
    OPTI_FLT_CLR_STATE = 1,
    OPTI_FLT_MV_LMT_LOW = 2,
    OPTI_FLT_RESP_VARIANT = 3,
    OPTI_FLT_INVALID = 4,
    OPTI_FLT_PRC_MV = 5,
    OPTI_FLT_TIMEOUT = 6,
    OPTI_FLT_DRP_MV = 7,
    OPTI_FLT_RATE_CTRL = 8,
    OPTI_FLT_FEEDBACK = 9,
    OPTI_FLT_PRC_MV_CHANGED = 10,
    OPTI_FLT_OUT_MV_CHANGED = 11,
    OPTI_FLT_RESP_CHANGED = 12,
    OPTI_FLT_PID_TYPE_CHANGED = 13,
    OPTI_FLT_FAST_SLOW_CHANGED = 14,
    OPTI_FLT_PROC_TYPE_CHANGED = 15,
    OPTI_FLT_SDR_CROSSED = 16,
    OPTI_FLT_SP_CHANGED = 17,
    OPTI_FLT_DRP_REF_CHANGED = 18,
    OPTI_FLT_SYSCON = 19,
    OPTI_FLT_DRP_MV_CHANGED = 20,
};

// Step-test buffer of one instance (the _pData area), all reals in double precision.
struct pid_opti_pData {
    int32_t alarm;       // alarm bits
    int32_t fault;       // fault code
    double calc_p, calc_i, calc_sdr;   // proposed gains
    double use_p, use_i, use_sdr;      // gains in use
    int32_t state;
    double x_prev;       // previous analysed value
    double x_filt;       // filtered analysed value (optimiser filter 1)
    double filt_coef;    // its coefficient
    double held_out;     // output held at the start of the test
    double test_out;     // current held or step output
    double ts;           // time in the current state
    double tt;           // time since the test began
    double band_hi, band_lo;           // noise band
    double run_max, run_min;           // running extremes of the analysed value
    double step_up, step_dn;           // step sizes
    double lvl_up, lvl_dn;             // output levels
    double hc_time[kOptiHalfCycles];   // per half-cycle: time stamp
    double hc_max[kOptiHalfCycles];    // maximum reached
    double hc_min[kOptiHalfCycles];    // minimum reached
    double hc_up[kOptiHalfCycles];     // up level in force
    double hc_dn[kOptiHalfCycles];     // down level in force
    double hc_leave[kOptiHalfCycles];  // time the value left the far side of the band
    int32_t hc_count;    // number of the half-cycle in progress (1 = first)
    int32_t first_hc;    // first analysed half-cycle (41 = none yet)
    double avg_half;     // measured process terms
    double avg_ratio;
    double dead_frac;
    double int_rate;
    double pv_lo, pv_hi;   // droop types: process-value extremes while settling
    double pv_min, pv_max; // and since then
    uint8_t init;          // optimiser initialised
    // State of the PID pass.
    double pid_prev_err, pid_lead, pid_integ, pid_prev_track;
    uint8_t pid_init;
    // Further working state of the step test.
    double out_filt;       // filtered output (optimiser filter 2)
    double out_prev;       // output of the previous pass
    double mon;            // OPTI_MON
    int32_t passes;        // passes since the last full pass
    int32_t mark_up, mark_dn;   // direction markers: 1 after a timeout or at the start
    int32_t osc_first;     // the first pass in the oscillation states is pending
    int32_t left;          // the value left the far side of the band in this half-cycle
    double leave_time;     // when it did
    double hc_start;       // time stamp at the start of the half-cycle
    int32_t have_prev_leave;
    double prev_leave;     // previous band departure
    int32_t seq64;         // progress of the timeout sequence behind alarm 64
    double side_min, side_max;  // extremes since the last down / up step began
    double delta;          // setpoint test step
    double ref_out, ref_x; // output and analysed value noted before a setpoint step
};

// The instance's step-test data record: its first field points to the buffer.
struct pid_opti_sData {
    pid_opti_pData* pData;
};

// The instance record. Each field says who writes it: the chunk (an input filled before every
// call), the binding (set once at start-up by the generated bind function, see
// runtime/blocks/records.kinds) or the block (pid_opti itself).
struct pid_opti_vars {
    float pv;               // chunk: process value
    float sp;               // chunk: setpoint
    float i_gain;           // chunk: integral gain
    float p_gain;           // chunk: proportional gain
    float sdr;              // chunk: derivative ratio
    float droop;            // chunk: droop signal; the controlled error is sp - (pv + droop)
    float* prev_err_copy;   // binding: pool copies of the PID state (save and load modes):
    float* lead_copy;       //   previous error, lead-lag, reset, previous tracking input
    float* integ_copy;
    float* prev_track_copy;
    float* out;             // binding: output PID_OPTI
    float thresh;           // chunk (tunable THRESH) or binding: push threshold
    float track;            // chunk: tracking input
    int32_t in_ctrl;        // chunk: selected downstream (FEEDBACK1 of the fault texts)
    int32_t rst;            // chunk: reset input
    int32_t rst_prev;       // block: rst of the previous pass
    int32_t clr_edge;       // block: rising edge of rst (CLR_STATE of the fault texts)
    int32_t enable;         // chunk: optimiser enabled
    int32_t enable_prev;    // block: enable of the previous pass
    int32_t enable_edge;    // block: rising edge of enable
    float prc_mv_lmt;       // chunk (PRC_MV_LMT): allowed process movement; sign = test-step direction
    float out_mv_lmt;       // chunk (OUT_MV_LMT): allowed output movement, percent
    float drp_mv_lmt;       // chunk (DRP_MV_LMT): allowed droop movement
    float resp_tm_lmt;      // chunk (RESP_TM_LMT): expected response time, seconds
    int32_t pid_type;       // chunk (P_PI_PID): 1 P, 2 PI, 3 PID
    float fast_slow;        // chunk (FAST_SLOW): tuning aggressiveness, 50 neutral
    int32_t proc_type;      // chunk (PROC_TYPE): 1, 3, 5 analyse pv; others the droop signal
    float* calc_p;          // binding: outputs CALC_P, CALC_I, CALC_SDR
    float* calc_i;
    float* calc_sdr;
    int32_t* opti_status;   // binding: outputs OPTI_STATUS, OPTI_ALARM, OPTI_FAULT
    int32_t* opti_alarm;
    int32_t* opti_fault;
    int32_t held_fault;     // block: first fault of the current enabled period
    float* proc_err;        // binding: output PROC_ERR
    float dt;               // binding: group period, seconds
    int32_t lss_hss;        // chunk (LSS_HSS): push mode, 0 none, 1 above, 2 below
    int32_t rate_ctrl;      // binding (0): rate form of the PID; 1 also aborts the optimiser
    pid_opti_sData* sData;  // binding: the instance's _sData word, which points to its _pData
    // Snapshots taken by the block at the rising edge of enable.
    float snap_sdr;
    float snap_sp;
    float snap_prc_mv_lmt;
    float snap_out_mv_lmt;
    float snap_drp_mv_lmt;
    float snap_resp_tm_lmt;
    int32_t snap_pid_type;
    float snap_fast_slow;
    int32_t snap_proc_type;
    int32_t ext_fault;      // block: fault code found this pass (0 none)
    float restart;          // chunk: 1.0 restarts the analysis
    float run_now;          // binding (0.0): with proc_type 5 or 6, run only on passes where 1.0
    int32_t cpus_seen;      // chunk: cpusgood of the previous pass
    int32_t syscon_fail;    // chunk: the good CPUs changed while enable was 1
    int32_t* init_copy;     // binding: pool copy of the PID initialisation flag
    double* use_ref;        // binding: the _vars_UseRef, the reference the PID actually uses
    float* opti_mon;        // binding: output OPTI_MON
    float* xfilt_copy;      // binding: pool copies of the two optimiser filters (analysed value,
    float* ofilt_copy;      //   output)
    int32_t drp_check;      // binding (1; 0 for one instance): enables fault 7
    int32_t* rst_prev_copy;     // binding: pool copies of rst_prev, enable_prev, held_fault
    int32_t* enable_prev_copy;
    int32_t* held_fault_copy;
    float drp_ref;          // chunk (DRP_REF): droop reference
    float snap_drp_ref;     // block: drp_ref sampled at the rising edge of enable
};

// Results of one optimiser pass.
struct opti_result {
    double out;
    double calc_p, calc_i, calc_sdr;
    int32_t status, alarm, fault;
    double mon;
};

// One pass. mode 0 normal; 2 loads the saved state from the pool copies first (and leaves the
// three status outputs unchanged); 1 stores it to the pool copies at the end.
void pid_opti(pid_opti_vars* v, int32_t mode);

// Helpers for the generated chunk, before each call: the input ranges the chunk enforces
// (integral gain 1e-5..50, proportional gain 0..9e20, derivative ratio 0.01..100, output
// movement 0..100, response time 0.005..10000, fast/slow 0..200, process type 1..4, push mode
// 0..2), and the tracking of the healthy-CPU mask (syscon_fail is set when the mask changes
// while the optimiser is enabled, and stays set until it is disabled).
void pid_opti_chunk_limits(pid_opti_vars* v);
void pid_opti_track_cpus(pid_opti_vars* v, int32_t cpusgood);

// The optimiser pass on the record's values; calls PID_2_OPTI at most once.
void RunOptiPID(pid_opti_vars* v, pid_opti_pData* d, opti_result* res);

// One PID pass on the buffer's PID state; returns the output.
double PID_2_OPTI(pid_opti_pData* d, double ref, double value, double track, double p_gain,
                  double i_gain, double sdr, double thresh, double dt, int32_t prop_only,
                  int32_t rate_ctrl, int32_t lss_hss, int32_t in_ctrl, int32_t bumpless,
                  double first_pass);

static_assert(std::is_trivially_copyable_v<pid_opti_pData>);
static_assert(std::is_trivially_copyable_v<pid_opti_sData>);
static_assert(std::is_trivially_copyable_v<pid_opti_vars>);
