// HP pressure compensation (R40): the multiplier as a piecewise-linear function of the inlet
// pressure through seven breakpoints (P1, P1 + offset, P2 .. P5, P5 + offset; flat below the
// second and above the sixth), with the breakpoints forced into increasing order, and the
// alarm flag that reports disordered breakpoints or a missing inlet-pressure input.
// Breakpoints and multipliers are the last completed R160 pass's.
#include <cstdint>

#include "app/framework/appdata.h"
#include "appgen/sheets/HP_DRIVER.h"
#include "appgen/sheets/IFACE_OUT_VLV.h"
#include "runtime/blocks/catalogue/filters.h"

namespace app::HP_DRIVER {

namespace {

constexpr int kPoints = 7;
constexpr int kSegments = kPoints - 1;
// How far below its right neighbour a disordered breakpoint is moved.
constexpr float kOrderGap = 0.001f;

// The segment s (1 .. 6) with X[s-1] < x <= X[s] (0-based X), 1 when x <= X1 and 6 when x
// lies beyond the last breakpoint: the highest s whose start lies below x. The search starts
// at the previous pass's segment and widens 1, 2, 4 ... until it brackets x, then halves the
// bracket, so a slowly moving pressure costs one or two comparisons.
int32_t find_segment(const CurveRow (&row)[kPoints], float x, int32_t prev) {
    auto below = [&](int32_t s) { return x > *row[s - 1].x; };   // segment s starts below x
    int32_t lo, hi;   // below(lo) holds (or lo = 0), below(hi) fails (or hi = kSegments + 1)
    int32_t s = prev < 1 ? 1 : (prev > kSegments ? kSegments : prev);
    if (below(s)) {
        lo = s;
        for (int32_t step = 1;; step *= 2) {
            hi = lo + step;
            if (hi > kSegments) {
                hi = kSegments + 1;
                break;
            }
            if (!below(hi)) break;
            lo = hi;
        }
    } else {
        hi = s;
        for (int32_t step = 1;; step *= 2) {
            lo = hi - step;
            if (lo < 1) {
                lo = 0;
                break;
            }
            if (below(lo)) break;
            hi = lo;
        }
    }
    while (hi - lo > 1) {
        const int32_t mid = (lo + hi) / 2;
        if (below(mid)) lo = mid;
        else hi = mid;
    }
    return lo < 1 ? 1 : lo;
}

}  // namespace

void pcomp_curve() {
    namespace r = rd::R40::HP_DRIVER;
    const CurveRow (&row)[kPoints] = HP_DRIVER_P_COMP_CRV_9043_tab;
    const blk::CurveBlock& b = P_COMP_CRV::blk;
    const float cand[kPoints] = {r::P_1::A_NAME.get(), r::P_1_ADD::ADD.get(), r::P_2::A_NAME.get(),
                                 r::P_3::A_NAME.get(), r::P_4::A_NAME.get(),  r::P_5::A_NAME.get(),
                                 r::P_5_ADD::ADD.get()};

    // From the top down, a breakpoint at or above its right neighbour is moved just below it.
    // A candidate that is not a number compares false and is taken as it is.
    *row[kPoints - 1].x = cand[kPoints - 1];
    int32_t corrected = 0, lowest = 0;
    for (int k = kPoints - 2; k >= 0; --k) {
        const float right = *row[k + 1].x;
        if (cand[k] >= right) {
            *row[k].x = right - kOrderGap;
            ++corrected;
            lowest = k + 1;
        } else {
            *row[k].x = cand[k];
        }
    }
    // Flat below the second breakpoint and from the sixth on.
    *row[0].slope = 0.0f;
    for (int k = 1; k < kSegments - 1; ++k) *row[k].slope = (*row[k + 1].y - *row[k].y) / (*row[k + 1].x - *row[k].x);
    *row[kSegments - 1].slope = 0.0f;
    *row[kPoints - 1].slope = 0.0f;
    *b.LIMIT_ALM = corrected != 0 ? 1 : 0;
    *b.FIRST_X_A = lowest;

    const float x = rd::R40::AI_MUX::INLET_PRES_IN1::A_NAME.get();
    const int32_t s = find_segment(row, x, *b.seg);
    *b.seg = s;
    // Not a number stays not a number: the multiplier ramp downstream decides.
    *b.CURVES_2 = *row[s - 1].y + (x - *row[s - 1].x) * *row[s - 1].slope;
}

// Disordered breakpoints, or no inlet-pressure input while the I/O is not locked, with
// compensation in use. The I/O lock is the R10 value at this frame's start.
void pcomp_alarm_flag() {
    namespace r = rd::R40;
    IO_LOCK_NOT::NOT.set(!r::MASTER::IO_LOCK::B_NAME.get());
    NO_AI_CNFG::AND.set(r::CNFG_CHECK::NO_INL_PRES_AI::NOT.get() && IO_LOCK_NOT::NOT.get());
    P_COMP_ALM::OR.set(P_COMP_CRV::LIMIT_ALM.get() || NO_AI_CNFG::AND.get());
    P_COMP_ALM_AND::AND.set(P_COMP_ALM::OR.get() && r::IFACE_IN_VLV::USE_PRESS_COMP::B_NAME.get());
    IFACE_OUT_VLV::P_COMP_CRV_LIMIT_ALM::B_NAME.set(P_COMP_ALM_AND::AND.get());
}

}  // namespace app::HP_DRIVER
