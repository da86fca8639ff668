// The analog-output functions of the 20 ms group: plain copies of their sources, each pass.
#include "appgen/sheets/AO_MUX.h"

namespace app::AO_MUX {
namespace {
template <std::size_t N>
void copy(const std::array<RealIn, N>& src, const std::array<Real, N>& dst) {
    for (std::size_t k = 0; k < N; ++k) dst[k].set(src[k].get());
}
}  // namespace

void aocopies_7() { copy(kCopy7Src, kCopy7Dst); }
void aocopies_8() { copy(kCopy8Src, kCopy8Dst); }

}  // namespace app::AO_MUX
