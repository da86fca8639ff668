// Curve breakpoints of the HP, HP2 and LP valves: each point's output is its stored input,
// copied every R160 pass in the chunks the placement gives (no clamp here: the range is kept
// when the tunable is written). HP2 and LP also show the curve's latest R10 input and output.
#include "appgen/sheets/ACT1ADJUST.h"
#include "appgen/sheets/ACT2ADJUST.h"
#include "appgen/sheets/ACTLPADJUST.h"

namespace {

// Copies points first..last (1-based, inclusive) of a curve's point tables.
template <class In, class Out>
void copy(const In& in, const Out& out, size_t first, size_t last) {
    for (size_t k = first; k <= last; ++k) out[k - 1].set(in[k - 1].get());
}

}  // namespace

namespace app::ACT1ADJUST {
void valvedem_points_a() {
    copy(kPointIn, kPointOut, 1, 4);
    copy(kPointIn, kPointOut, 10, 22);
}
void valvedem_points_b() { copy(kPointIn, kPointOut, 5, 9); }
}  // namespace app::ACT1ADJUST

namespace app::ACT2ADJUST {
void valvedem_points() {
    copy(kPointIn, kPointOut, 1, 22);
    S23::A_NAME.set(rd::R160::HP2_DRIVER::FORWRD_REV::PROP.get());
    S24::A_NAME.set(rd::R160::HP2_DRIVER::HP2_ACT::A_NAME.get());
}
}  // namespace app::ACT2ADJUST

namespace app::ACTLPADJUST {
void valvedem_points_b() {
    copy(kPointIn, kPointOut, 1, 6);
    copy(kPointIn, kPointOut, 10, 22);
    S23::A_NAME.set(rd::R160::LP_DRIVER::FORWRD_REV::PROP.get());
    S24::A_NAME.set(rd::R160::LP_DRIVER::LP_ACT::A_NAME.get());
}
void valvedem_points_c() { copy(kPointIn, kPointOut, 7, 9); }
}  // namespace app::ACTLPADJUST
