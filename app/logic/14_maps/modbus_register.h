// The rule by which an analog value becomes a Modbus input register, shared by every map that
// fills a register table: single-precision product with the multiplier, halves away from zero
// in double precision, truncation to a saturated signed 32-bit integer (NaN gives INT32_MIN),
// then the low 16 bits with no 16-bit saturation (a master reading the register unsigned sees
// 40000 as 40000; read signed it is -25536).
#pragma once

#include <cmath>
#include <cstdint>

namespace maps {

// An already-scaled value (an entry without multiplier).
inline int16_t modbus_register(float p) {
    const double q = p >= 0.0f ? static_cast<double>(p) + 0.5 : static_cast<double>(p) - 0.5;
    int32_t r;
    if (std::isnan(q) || q <= -2147483648.0) {
        r = INT32_MIN;
    } else if (q >= 2147483647.0) {
        r = INT32_MAX;
    } else {
        r = static_cast<int32_t>(q);   // truncates toward zero
    }
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(r) & 0xFFFFu));
}

// A value times its multiplier (single precision), then the rule above.
inline int16_t modbus_register(float value, float multiplier) {
    const float p = value * multiplier;
    return modbus_register(p);
}

}  // namespace maps
