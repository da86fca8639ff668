// Shared helpers of the inlined block catalogue: the group periods, the finite-value store,
// the integer conversions and the bounded text copies that every block family uses.
//
// A block instance is a set of pool slots (named pins and unnamed state words). Each family
// header describes an instance as a plain struct of pointers to those slots, filled by the
// sheet from its generated handles (`X::DELAY.addr()`), and one step function per block type
// that reads the inputs as values and updates the slots. Booleans are 32-bit words holding
// 0 or 1; reals are single precision and computed in single precision.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/platform/kztime.h"

namespace blk {

// Rate groups and their periods, the single-precision `dt` that timers add once per pass.
enum Group : int { G_R5 = 0, G_R10, G_R20, G_R40, G_R80, G_R160 };
inline constexpr float DT_R5 = 0.005f;
inline constexpr float DT_R10 = 0.01f;
inline constexpr float DT_R20 = 0.02f;
inline constexpr float DT_R40 = 0.04f;
inline constexpr float DT_R80 = 0.08f;
inline constexpr float DT_R160 = 0.16f;
inline constexpr float kGroupDt[6] = {DT_R5, DT_R10, DT_R20, DT_R40, DT_R80, DT_R160};
// The group period in whole microseconds (5000 .. 160000).
inline constexpr int32_t kGroupDtUs[6] = {5000, 10000, 20000, 40000, 80000, 160000};

inline constexpr int32_t b01(bool v) { return v ? 1 : 0; }

// Stores a computed real, then replaces it by 0.0 when it is infinite or NaN.
// Returns 1 when the value had to be replaced.
inline int32_t store_finite(float* slot, float v) {
    *slot = v;
    if (!std::isfinite(*slot)) {
        *slot = 0.0f;
        return 1;
    }
    return 0;
}

// Real to integer with saturation: -2147483648 at or below -2^31 (and for NaN), 2147483647 at
// or above 2^31, otherwise truncation toward zero.
inline int32_t real_to_int_sat(float x) {
    if (!(x > -2147483648.0f)) return INT32_MIN;
    if (x >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(x);
}

// A remaining time in whole seconds: the truncated difference, 0 when negative (or NaN).
inline int32_t remaining_seconds(float diff) {
    if (!(diff > 0.0f)) return 0;
    return real_to_int_sat(diff);
}

inline float int_to_real(int32_t v) { return static_cast<float>(v); }

// Text slots are 40 bytes. A text chosen from a list of literals is copied with at most 39
// characters and the 40th byte is never written (it stays 0 from initialisation).
inline constexpr int TEXT_BYTES = 40;
inline void text_copy_limited(char* slot, const char* s) {
    std::strncpy(slot, s != nullptr ? s : "", TEXT_BYTES - 1);
}
// Copy of a text pin or a literal known to fit: the characters and the terminator, at most
// 39 characters so that a slot is never overrun even by an unterminated source.
inline void text_copy(char* slot, const char* s) {
    int n = 0;
    if (s != nullptr)
        while (n < TEXT_BYTES - 1 && s[n] != '\0') {
            slot[n] = s[n];
            ++n;
        }
    slot[n] = '\0';
}

// Time values: seconds, then microseconds.
inline bool time_later(const TimerValue& a, const TimerValue& b) {
    return a.seconds != b.seconds ? a.seconds > b.seconds : a.microseconds > b.microseconds;
}
// The time value one microsecond later (carrying into the seconds).
inline TimerValue time_plus_1us(TimerValue t) {
    if (t.microseconds >= 999999) {
        t.microseconds = 0;
        t.seconds = static_cast<int32_t>(static_cast<uint32_t>(t.seconds) + 1u);
    } else {
        t.microseconds += 1;
    }
    return t;
}

}  // namespace blk
