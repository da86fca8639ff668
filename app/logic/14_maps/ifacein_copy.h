// Copies of the interface input sheets: target k takes source k (or its negation) every pass.
// Sources and targets come in pairs of generated tables of one length.
#pragma once

#include <array>
#include <cstddef>

#include "app/framework/appdata.h"

namespace app::ifacein {

template <class Src, class Dst, std::size_t N>
inline void copy(const std::array<Src, N>& src, const std::array<Dst, N>& dst) {
    for (std::size_t k = 0; k < N; ++k) dst[k].set(src[k].get());
}

template <class Src, class Dst, std::size_t N>
inline void copy_not(const std::array<Src, N>& src, const std::array<Dst, N>& dst) {
    for (std::size_t k = 0; k < N; ++k) dst[k].set(!src[k].get());
}

}  // namespace app::ifacein
