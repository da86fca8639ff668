#include "runtime/blocks/a_3_rm.h"

#include <cmath>

#include "runtime/blocks/rm3_vote.h"

static_assert(RM_HIGHEST == rm3::kHighest && RM_LOWEST == rm3::kLowest && RM_AVERAGE == rm3::kAverage);

namespace {

// Reals: NaN compares with nothing (see the vote for where it counts as what).
struct RealTraits {
    using Value = float;
    static constexpr bool has_average = true;
    static float zero() { return 0.0f; }
    static bool less(float a, float b) { return a < b; }
    static bool le(float a, float b) { return a <= b; }
    static bool finite(float a) { return std::isfinite(a); }
    static float distance(float a, float b) { return std::fabs(a - b); }
    static float span(float hi, float lo) { return hi - lo; }
    static float average(float a, float b) { return (a + b) * 0.5f; }
    // Summed in this order: the rounding is the block's.
    static float average(float x0, float x1, float x2) { return (x1 + x2 + x0) / 3.0f; }
};

}  // namespace

void a_3_rm(a_3_rm_vars* v) {
    rm3::vote<RealTraits>(v, v->maxdiff_sp, v->a_3_rm, &v->combo);
}
