// Status of a PID gain optimiser as published flags: the status number decoded into sixteen
// outputs (output k set for status k, none outside 1 .. 16), the four combined phases, and the
// ten named flags copied from them a chunk later. The exhaust, extraction and speed optimisers
// share this rule; each sheet gives its outputs as generated tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::ifaceout {

inline constexpr std::size_t kOptiStates = 16;
// Combined phases, in table order: analysing steps, steps to threshold, at setpoint, step tests.
inline constexpr std::size_t kOptiPhases = 4;
inline constexpr std::size_t kOptiFlags = 10;

inline void opti_decode(const std::array<Bool, kOptiStates>& leds, const std::array<Bool, kOptiPhases>& phases,
                        int32_t status) {
    std::array<int32_t*, kOptiStates> out{};
    for (std::size_t k = 0; k < kOptiStates; ++k) out[k] = leds[k].addr();
    const int32_t sel[1] = {status};
    ::blk::decode(out, sel);
    auto on = [&](std::size_t state) { return leds[state - 1].raw(); };
    phases[0].set(::blk::or_gate({on(3), on(4)}));
    phases[1].set(::blk::or_gate({on(5), on(6)}));
    phases[2].set(::blk::or_gate({on(8), on(12)}));
    phases[3].set(::blk::or_gate({on(9), on(10), on(13), on(14)}));
}

// Flags in table order: ready, settling, analysing steps, steps to threshold, calculating gains,
// at setpoint, step tests, fault abort, steady, complete.
inline void opti_flags(const std::array<Bool, kOptiStates>& leds, const std::array<Bool, kOptiPhases>& phases,
                       const std::array<Bool, kOptiFlags>& flags) {
    const bool v[kOptiFlags] = {leds[0].get(),   leds[1].get(),   phases[0].get(), phases[1].get(),
                                leds[6].get(),   phases[2].get(), phases[3].get(), leds[10].get(),
                                leds[14].get(),  leds[15].get()};
    for (std::size_t k = 0; k < kOptiFlags; ++k) flags[k].set(v[k]);
}

}  // namespace app::ifaceout
