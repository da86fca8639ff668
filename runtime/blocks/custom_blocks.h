// Custom code blocks: six computations written as separately compiled functions.
//
// A `CFunctionUserBlock` instance has a wrapper (named after the user-block instance, `_ub189`
// ...) that widens its real inputs to double, binds the addresses of its output pins on the
// first call and calls the custom function. Each custom function has a working entry point
// named after the GUID of its block definition and an empty companion entry point, which the
// `CustomCodeBlock`s `_GENERIC.C1` .. `_GENERIC.C6` call.
//
// What the wrappers and the functions keep between passes lives in the instance records below
// (one per instance, in tmrSection), not in statics, so that a rejoining CPU receives it.
#pragma once

#include <atomic>
#include <cstdint>

// The wrapper's own state of one instance.
struct cfunc_wrapper_vars {
    int32_t _init;             // 1 once the outputs are bound
    int32_t _rpt;              // passed by address; no function uses it
    double _ai[16];            // real inputs, widened
    int32_t _ii[6];            // integer inputs
    int32_t _bi[3];            // boolean inputs
    float* _ao[30];            // A_OUT_n pins
    int32_t* _io[4];           // I_OUT_n pins
    int32_t* _bo[3];           // B_OUT_n pins
};

// A wrapper call: this pass's input values and the addresses of the output pins, in pin
// order, as many as the instance has (see each wrapper).
struct cfunc_pins {
    const float* ai;
    const int32_t* ii;
    const int32_t* bi;
    float* const* ao;
    int32_t* const* io;
    int32_t* const* bo;
};

// `k_calc`: steam-map coefficients K1..K6 from the map points A, B, C.
struct k_calc_vars {
    cfunc_wrapper_vars w;
    double CB_SLOPE, CB_INT, CA_SLOPE, CA_INT, BG_SLOPE, BG_INT, AG_SLOPE, AG_INT;
    double LP_0_INT, LP_DIST, LP_POS_INT, LP_POS_DIST;
};

// `map_check`: decoupling coefficients D1..D6 of five control modes.
struct map_check_vars {
    cfunc_wrapper_vars w;
};

// `rev_map`: reverse map of the plant simulator.
struct rev_map_vars {
    cfunc_wrapper_vars w;
};

// `ratio_lim_fdbk`: feedback of the ratio limiter.
struct ratio_lim_fdbk_vars {
    cfunc_wrapper_vars w;
    float den;
    float LP_EA_0;
};

// `turn_off_logtune`: the switch of the tuning-change audit.
struct turn_off_logtune_vars {
    cfunc_wrapper_vars w;
    std::atomic<int32_t>* log_tune_value;   // the audit's switch `LogTuneValue`, bound at start-up
};

// `opti_ratio`: the ratio optimiser that runs the automatic tuning of the speed loop and then
// of the extraction loop.
struct opti_ratio_vars {
    cfunc_wrapper_vars w;
    int32_t Start_not_empty;
    double lastSSamplex, lastSSampley, lastPSamplex, lastPSampley;
    double LatchedSampleS, LatchedSampleP, LatchedSRespTm, LatchedPRespTm;
    int32_t LatchedSen, LatchedPen, Status, Alm, Fault;
};

// x * slope + intercept.
double HP_CALC(double x, double slope, double intercept);

// ---- custom functions (working entry points) ----
// Arguments: block name, &_rpt, real inputs, integer inputs, boolean inputs, real-output
// pointers, integer-output pointers, boolean-output pointers, the group period, and the
// instance record that holds the function's state.
void _77ba5a57_cdff_4729_9be8_44ba30a91762_(const char* name, int32_t* rpt, const double* ai,
                                            const int32_t* ii, const int32_t* bi, float** ao,
                                            int32_t** io, int32_t** bo, double rg,
                                            k_calc_vars* v);
void _62671fd3_7811_4649_bc9b_0a8b71f51ec8_(const char* name, int32_t* rpt, const double* ai,
                                            const int32_t* ii, const int32_t* bi, float** ao,
                                            int32_t** io, int32_t** bo, double rg,
                                            map_check_vars* v);
void _72ac0537_5f96_4261_bb2f_91862562b5c8_(const char* name, int32_t* rpt, const double* ai,
                                            const int32_t* ii, const int32_t* bi, float** ao,
                                            int32_t** io, int32_t** bo, double rg,
                                            rev_map_vars* v);
void _aec54277_79d1_4460_be61_783db42fe06f_(const char* name, int32_t* rpt, const double* ai,
                                            const int32_t* ii, const int32_t* bi, float** ao,
                                            int32_t** io, int32_t** bo, double rg,
                                            ratio_lim_fdbk_vars* v);
void _e1b236f2_b6d2_43ec_9a69_9da860b26b43_(const char* name, int32_t* rpt, const double* ai,
                                            const int32_t* ii, const int32_t* bi, float** ao,
                                            int32_t** io, int32_t** bo, double rg,
                                            turn_off_logtune_vars* v);
void _efeb5802_cc79_4b84_99ca_4df50a574719_(const char* name, int32_t* rpt, const double* ai,
                                            const int32_t* ii, const int32_t* bi, float** ao,
                                            int32_t** io, int32_t** bo, double rg,
                                            opti_ratio_vars* v);

// ---- companion entry points: return at once, write nothing ----
void _62671fd378114649bc9b0a8b71f51ec8(float* a_out_1, int32_t* i_out_1, int32_t* b_out_1);
void _72ac05375f964261bb2f91862562b5c8(float* a_out_1, int32_t* i_out_1, int32_t* b_out_1);
void _77ba5a57cdff47299be844ba30a91762(float* a_out_1, int32_t* i_out_1, int32_t* b_out_1);
void _aec5427779d14460be61783db42fe06f(float* a_out_1, int32_t* i_out_1, int32_t* b_out_1);
void _e1b236f2b6d243ec9a699da860b26b43(float* a_out_1, int32_t* i_out_1, int32_t* b_out_1);
void _efeb5802cc794b8499ca4df50a574719(float* a_out_1, int32_t* i_out_1, int32_t* b_out_1);

// ---- wrappers, one per instance (inputs real/int/bool -> outputs A/I/B) ----
// OPTI_RATIO.RUN_OPTI_RATIO, R10: 16/6/3 -> 9/4/3 (opti_ratio)
void _ub192(opti_ratio_vars* v, const cfunc_pins* pins);
// RATIO_LIM.FDBK_CALC, R10: 10/1/0 -> 2/1/1 (ratio_lim_fdbk)
void _ub193(ratio_lim_fdbk_vars* v, const cfunc_pins* pins);
// EXTRACT_SIM.REV_MAP_SIM, R10: 8/1/0 -> 4/1/1 (rev_map)
void _ub98(rev_map_vars* v, const cfunc_pins* pins);
// MAP.K_VALUES, R160: 7/1/0 -> 6/1/1 (k_calc)
void _ub189(k_calc_vars* v, const cfunc_pins* pins);
// CNFG_CHECK_MAP.MODE_D_CALCS, R160: 6/0/0 -> 30/1/1 (map_check)
void _ub96(map_check_vars* v, const cfunc_pins* pins);
// MASTER.LOG_TUNE, R160: 1/1/1 -> 1/2/2 (turn_off_logtune)
void _ub191(turn_off_logtune_vars* v, const cfunc_pins* pins);
