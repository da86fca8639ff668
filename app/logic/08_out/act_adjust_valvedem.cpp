// Curve breakpoints of the HP, HP2 and LP valves: each point's output is its stored input,
// copied every R160 pass in the chunks the placement gives (no clamp here: the range is kept
// when the tunable is written). HP2 and LP also show the curve's latest R10 input and output.
#include "appgen/sheets/ACT1ADJUST.h"
#include "appgen/sheets/ACT2ADJUST.h"
#include "appgen/sheets/ACTLPADJUST.h"

namespace {

#define KZ_POINT(SH, k) {SH::S##k::IN, SH::S##k::A_NAME}
struct Point {
    app::RealIn in;
    app::Real out;
};
#define KZ_POINTS(SH)                                                                                     \
    {KZ_POINT(SH, 1),  KZ_POINT(SH, 2),  KZ_POINT(SH, 3),  KZ_POINT(SH, 4),  KZ_POINT(SH, 5),  KZ_POINT(SH, 6),   \
     KZ_POINT(SH, 7),  KZ_POINT(SH, 8),  KZ_POINT(SH, 9),  KZ_POINT(SH, 10), KZ_POINT(SH, 11), KZ_POINT(SH, 12),  \
     KZ_POINT(SH, 13), KZ_POINT(SH, 14), KZ_POINT(SH, 15), KZ_POINT(SH, 16), KZ_POINT(SH, 17), KZ_POINT(SH, 18),  \
     KZ_POINT(SH, 19), KZ_POINT(SH, 20), KZ_POINT(SH, 21), KZ_POINT(SH, 22)}
namespace A1 = app::ACT1ADJUST;
namespace A2 = app::ACT2ADJUST;
namespace AL = app::ACTLPADJUST;
const Point kHp[22] = KZ_POINTS(A1);
const Point kHp2[22] = KZ_POINTS(A2);
const Point kLp[22] = KZ_POINTS(AL);
#undef KZ_POINTS
#undef KZ_POINT

// Copies points first..last (1-based, inclusive).
void copy(const Point* p, int first, int last) {
    for (int k = first; k <= last; ++k) p[k - 1].out.set(p[k - 1].in.get());
}

}  // namespace

namespace app::ACT1ADJUST {
void valvedem_points_a() {
    copy(kHp, 1, 4);
    copy(kHp, 10, 22);
}
void valvedem_points_b() { copy(kHp, 5, 9); }
}  // namespace app::ACT1ADJUST

namespace app::ACT2ADJUST {
void valvedem_points() {
    copy(kHp2, 1, 22);
    S23::A_NAME.set(rd::R160::HP2_DRIVER::FORWRD_REV::PROP.get());
    S24::A_NAME.set(rd::R160::HP2_DRIVER::HP2_ACT::A_NAME.get());
}
}  // namespace app::ACT2ADJUST

namespace app::ACTLPADJUST {
void valvedem_points_b() {
    copy(kLp, 1, 6);
    copy(kLp, 10, 22);
    S23::A_NAME.set(rd::R160::LP_DRIVER::FORWRD_REV::PROP.get());
    S24::A_NAME.set(rd::R160::LP_DRIVER::LP_ACT::A_NAME.get());
}
void valvedem_points_c() { copy(kLp, 7, 9); }
}  // namespace app::ACTLPADJUST
