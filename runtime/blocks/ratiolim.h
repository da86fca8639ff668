// Ratio limiter of an extraction steam turbine, the runtime behind the generated
// RatioLimiterBlock.
//
// The steam map gives the valve demands from the speed/load demand S and the extraction
// demand P:  HP = K1*S + K2*P + K3,  LP = K4*S + K5*P + K6.  The block selects which two of
// four controller demands are in control (six modes), transfers between modes only when the
// demands entering control agree with the present operating point, keeps the map inside the
// valve, flow and range limits with selectable priorities, and reports the active limits.
//
// The block keeps no memory of its own: the previous pass's demands, feedbacks, mode and
// alternate-mode flag are read back from the output pins (pool slots).
#pragma once

#include <cstdint>
#include <type_traits>

// Output pins of the instance, bound once at start-up.
struct ratiolim_rp {
    float* HP_DMD;
    float* LP_DMD;
    float* S_FDBK;
    float* P_FDBK;
    float* R_FDBK;
    float* D1;
    float* D2;
    float* D3;
    float* D4;
    float* D5;
    float* D6;
    int32_t* MODE;
    int32_t* ALT_MODE_ACT;
    int32_t* MODE_XFER_INH;
    int32_t* MAP_LIMITD;
    int32_t* K_ILLEGAL;
    int32_t* MAX_P_LMT;
    int32_t* MIN_P_LMT;
    int32_t* MAX_S_LMT;
    int32_t* MAX_LP_LMT;
    int32_t* MIN_LP_LMT;
    int32_t* MAX_HP_LMT;
    int32_t* MIN_HP_LMT;
    int32_t* MIN_FLW_LMT;
};

// One pass. Flags are int32 words holding 0 or 1; the three reals before hp_min_prio are not
// used.
void ratiolim(float K1, float K2, float K3, float K4, float K5, float K6, float s_dmd,
              float p_dmd, int32_t sel_mode, int32_t xfer_req, int32_t inh_xfer,
              int32_t force_mode0, int32_t minflow_en, int32_t lp_max_prio, int32_t lp_min_prio,
              int32_t hp_max_prio, float inlet_dmd, float exh_dmd, float s_max,
              float xfer_thresh, float hp_max, float lp_max, float hp_min, float lp_min, float s0,
              float s100, float hp_fdbk, float lp_fdbk, float unused1, float unused2,
              float unused3, int32_t hp_min_prio, int32_t p_max_prio, int32_t p_min_prio,
              int32_t s_max_prio, ratiolim_rp* rp);

static_assert(std::is_trivially_copyable_v<ratiolim_rp>);
