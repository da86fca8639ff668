// Tunable, named-signal and operator-command blocks.
//
// Tunables compare their value with their limits on every pass but clamp it, and set LIMITED,
// only once AllRgExecutedwMMM is 1: until then the values loaded from the EE file or written by
// the start-up stand unclamped.
#pragma once

#include <cstdint>
#include <type_traits>

#include "runtime/blocks/catalogue/common.h"

namespace blk {

// The optional sample input of a sampled tunable: on the rising edge of the trigger (1 after
// 0) TUNE takes the value limited to the tunable's declared [minimum, maximum].
template <class T>
struct TunableSample {
    T value;
    int32_t trigger;
    T min;
    T max;
};

template <class T>
struct TunableBlock {
    T* TUNE;
    T* SAMP_TUNE;       // SAMP_TUNE or SAMP_ITUNE
    int32_t* LIMITED;
    T* LO_LIM_OUT;
    T* HI_LIM_OUT;
    int32_t* EN_ENT_OUT;
    int32_t* prev_trigger;   // state (instances with a sample input)
};
using TunableRealBlock = TunableBlock<float>;
using TunableIntBlock = TunableBlock<int32_t>;

// Limits of a TunableIntBlock without limit inputs.
inline constexpr int32_t TUNE_INT_LO_DEFAULT = -10000000;
inline constexpr int32_t TUNE_INT_HI_DEFAULT = 10000000;

// wired_limits: the limits are wired signals that may be out of order, so the low test runs
// even after the high limit applied; with limits the diagram fixes in order it is skipped.
template <class T>
inline void tunable(const TunableBlock<T>& b, T lo, T hi, int32_t enbl_enter,
                    int32_t all_rg_executed_wmmm,
                    const std::type_identity_t<TunableSample<T>>* sample = nullptr,
                    bool wired_limits = false) {
    if (sample != nullptr && b.prev_trigger != nullptr) {
        if (sample->trigger == 1 && *b.prev_trigger == 0) {
            T v = sample->value;
            if (v > sample->max) v = sample->max;
            if (v < sample->min) v = sample->min;
            *b.TUNE = v;
        }
        *b.prev_trigger = b01(sample->trigger == 1);
    }
    const bool armed = all_rg_executed_wmmm == 1;
    bool limited = false;
    if (armed && *b.TUNE >= hi) {
        *b.TUNE = hi;
        limited = true;
    }
    if (armed && (!limited || wired_limits) && *b.TUNE <= lo) {
        *b.TUNE = lo;
        limited = true;
    }
    *b.LIMITED = b01(limited);
    *b.SAMP_TUNE = *b.TUNE;
    *b.EN_ENT_OUT = enbl_enter;
    *b.LO_LIM_OUT = lo;
    *b.HI_LIM_OUT = lo > hi ? lo : hi;
}

// A tunable with an enable input (the configuration tunables): while the enable is not exactly
// 1 the block writes nothing, so value, output, LIMITED, the limit outputs and the sample
// memory all hold; a value written meanwhile becomes the output in the first enabled pass.
template <class T>
inline void tunable_enabled(const TunableBlock<T>& b, int32_t enable, T lo, T hi, int32_t enbl_enter,
                            int32_t all_rg_executed_wmmm,
                            const std::type_identity_t<TunableSample<T>>* sample = nullptr) {
    if (enable != 1) return;
    tunable(b, lo, hi, enbl_enter, all_rg_executed_wmmm, sample);
}

// Named signals (BoolNameBlock, RealNameBlock, IntNameBlock, TimeNameBlock) are plain copies
// made every pass; TextNameBlock copies the text.
inline void text_name(char* s_name, const char* in) { text_copy(s_name, in); }

// HmiCommandBlock, one command: OUT_k follows IN_k for K seconds of passes after a write, then
// the command is withdrawn (IN_k and OUT_k 0). The timer starts at K (hmi_command_init).
inline void hmi_command(int32_t* out, int32_t* in, float* timer, float hold_k, float dt) {
    if (*timer >= hold_k) {
        *out = 0;
        *in = 0;
    } else {
        *timer += dt;
        *out = *in;
    }
}
inline void hmi_command_init(float* timer, float hold_k) { *timer = hold_k; }
// What a write from outside does to the command's timer (the tuning-event service): a non-zero
// value restarts the window, 0 ends it.
inline void hmi_command_written(float* timer, int32_t value, float hold_k) {
    *timer = value != 0 ? 0.0f : hold_k;
}

}  // namespace blk
