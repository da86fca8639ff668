#include <cmath>
#include <span>

#include "appgen/sheets/CPU_VOTERR.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::CPU_VOTERR {

namespace {

// One 12-bit field of a kernel's vote-error word as a real; a value that is not finite shows
// 0 and raises the block's alarm (which then stays).
void value_of(int32_t word, int shift, Real out, Bool alm) {
    const float v = static_cast<float>((static_cast<uint32_t>(word) >> shift) & 0xFFFu);
    if (std::isfinite(v)) {
        out.set(v);
    } else {
        out.set(0.0f);
        alm.set(true);
    }
}

// Sixteen flags of a real, least significant bit first: the real truncated toward zero, all 0
// below -32768, all 1 above 65534.
void unpack(std::span<const Bool, 16> out, float x) {
    int32_t* words[16];
    for (int k = 0; k < 16; ++k) words[k] = out[k].addr();
    if (x < -32768.0f || x > 65534.0f) {
        for (int32_t* w : words) *w = x > 0.0f ? 1 : 0;
        return;
    }
    blk::bit_unpack(words, blk::real_to_int(x) & 0xFFFF);
}
}  // namespace

// Kernels A and B's values and kernel A's low flags.
void chassis_voterr_values() {
    FROM_A::I_NAME.set(rd::R20::A1_A01::FLT_STAT::ALM_NO.get());
    value_of(FROM_A::I_NAME.get(), 0, A_VALUE1::A_OUT_1, A_VALUE1::ALM);
    value_of(FROM_A::I_NAME.get(), 12, A_VALUE2::A_OUT_1, A_VALUE2::ALM);
    FROM_B::I_NAME.set(rd::R20::B1_A01::FLT_STAT::ALM_NO.get());
    value_of(FROM_B::I_NAME.get(), 0, B_VALUE1::A_OUT_1, B_VALUE1::ALM);
    value_of(FROM_B::I_NAME.get(), 12, B_VALUE2::A_OUT_1, B_VALUE2::ALM);
    unpack(kAlmA1, A_VALUE1::A_OUT_1.get());
}

// The remaining flags, kernel C's values, then the first-out latch of the chassis alarms
// (cleared and held off while a kernel is down).
void chassis_voterr_flags() {
    unpack(kAlmA2, A_VALUE2::A_OUT_1.get());
    unpack(kAlmB1, B_VALUE1::A_OUT_1.get());
    unpack(kAlmB2, B_VALUE2::A_OUT_1.get());
    FROM_C::I_NAME.set(rd::R20::C1_A01::FLT_STAT::ALM_NO.get());
    value_of(FROM_C::I_NAME.get(), 0, C_VALUE1::A_OUT_1, C_VALUE1::ALM);
    unpack(kAlmC1, C_VALUE1::A_OUT_1.get());
    value_of(FROM_C::I_NAME.get(), 12, C_VALUE2::A_OUT_1, C_VALUE2::ALM);
    unpack(kAlmC2, C_VALUE2::A_OUT_1.get());
    blk::latch_ae(TMR_CHAS::blk, rd::R20::RESET::RESET::B_NAME.raw(), TMR_CHAS::ACKN.raw(),
                  TMR_CHAS::FA_RST.raw(), rd::R20::CHASSIS::KERN_DOWN::OR.raw());
}

}  // namespace app::CPU_VOTERR
