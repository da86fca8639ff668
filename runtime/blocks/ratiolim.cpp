#include "runtime/blocks/ratiolim.h"

#include <cmath>

namespace {

// Quantities of the steam map.
enum Qty { Q_S, Q_P, Q_HP, Q_LP };

// Limit flags, one bit each.
enum : uint32_t {
    F_MAX_P = 1u << 0,
    F_MIN_P = 1u << 1,
    F_MAX_S = 1u << 2,
    F_MAX_LP = 1u << 3,
    F_MIN_LP = 1u << 4,
    F_MAX_HP = 1u << 5,
    F_MIN_HP = 1u << 6,
    F_MIN_FLW = 1u << 7,
};

enum Kind { UPPER, LOWER, FLOOR, CORNER, LOWER_CORNER };

// The controlled pair of each mode.
constexpr Qty kX1[6] = {Q_S, Q_S, Q_HP, Q_S, Q_LP, Q_HP};
constexpr Qty kX2[6] = {Q_P, Q_HP, Q_P, Q_LP, Q_P, Q_LP};

// A line a*S + b*P = c in the (S, P) plane.
struct Line {
    float a, b, c;
};

struct Point {
    float s, p;
};

struct Map {
    float K1, K2, K3, K4, K5, K6;
    float m, c;  // minimum-flow line: HP <= m*S + c

    Line qty(Qty q, float v) const
    {
        switch (q) {
        case Q_S: return {1.0f, 0.0f, v};
        case Q_P: return {0.0f, 1.0f, v};
        case Q_HP: return {K1, K2, v - K3};
        case Q_LP: return {K4, K5, v - K6};
        }
        return {0.0f, 0.0f, 0.0f};
    }
    // K1*S + K2*P + K3 = m*S + c
    Line minflow() const { return {K1 - m, K2, c - K3}; }

    float value(Qty q, Point pt) const
    {
        switch (q) {
        case Q_S: return pt.s;
        case Q_P: return pt.p;
        case Q_HP: return K1 * pt.s + K2 * pt.p + K3;
        case Q_LP: return K4 * pt.s + K5 * pt.p + K6;
        }
        return 0.0f;
    }
};

// Intersection of two lines (Cramer's rule; parallel lines give infinities or NaN, which the
// comparisons below ignore or the 0..100 clamps absorb).
Point meet(const Line& l1, const Line& l2)
{
    const float det = l1.a * l2.b - l1.b * l2.a;
    return {(l1.c * l2.b - l1.b * l2.c) / det, (l1.a * l2.c - l1.c * l2.a) / det};
}

struct Bound {
    Kind kind;
    float value;
    uint32_t flags;
    bool final_cmp;  // an upper bound compared with the final value instead of the upper stage
};

// The bounds of one variable; inactive bounds are simply not added.
struct BoundSet {
    Bound b[12];
    int n = 0;
    void add(bool active, Kind kind, float value, uint32_t flags, bool final_cmp = false)
    {
        if (active && n < 12) b[n++] = {kind, value, flags, final_cmp};
    }
};

inline float clamp100(float x)
{
    if (x > 100.0f) x = 100.0f;
    if (x < 0.0f) x = 0.0f;
    return x;
}

// Applies the bounds to a demand in the fixed order (floor, upper, lower, corners) and returns
// the final value; sets the flags of the bounds that are reached.
float apply(const BoundSet& set, float demand, uint32_t* flags)
{
    const float dem = clamp100(demand);
    float x = dem;
    for (int i = 0; i < set.n; ++i) {
        if (set.b[i].kind == FLOOR && x < set.b[i].value) x = set.b[i].value;
    }
    for (int i = 0; i < set.n; ++i) {
        if (set.b[i].kind == UPPER && set.b[i].value < x) x = set.b[i].value;
    }
    x = clamp100(x);
    const float after_upper = x;
    for (int i = 0; i < set.n; ++i) {
        const Kind k = set.b[i].kind;
        if ((k == LOWER || k == LOWER_CORNER) && set.b[i].value > x) x = set.b[i].value;
    }
    for (int i = 0; i < set.n; ++i) {
        if (set.b[i].kind == CORNER && set.b[i].value < x) x = set.b[i].value;
    }
    x = clamp100(x);
    for (int i = 0; i < set.n; ++i) {
        const Bound& bd = set.b[i];
        bool reached = false;
        switch (bd.kind) {
        case UPPER: reached = (bd.final_cmp ? x : after_upper) >= bd.value; break;
        case LOWER:
        case LOWER_CORNER: reached = x <= bd.value; break;
        case CORNER: reached = x >= bd.value; break;
        case FLOOR: reached = dem <= bd.value; break;
        }
        if (reached) *flags |= bd.flags;
    }
    return x;
}

// Difference truncated toward zero to a whole number, then compared with the threshold.
inline bool agrees(float demand, float present, float thresh)
{
    return std::fabs(std::trunc(demand - present)) < thresh;
}

inline int32_t b01(bool x) { return x ? 1 : 0; }

}  // namespace

void ratiolim(float K1, float K2, float K3, float K4, float K5, float K6, float s_dmd,
              float p_dmd, int32_t sel_mode, int32_t xfer_req, int32_t inh_xfer,
              int32_t force_mode0, int32_t minflow_en, int32_t lp_max_prio, int32_t lp_min_prio,
              int32_t hp_max_prio, float inlet_dmd, float exh_dmd, float s_max,
              float xfer_thresh, float hp_max, float lp_max, float hp_min, float lp_min, float s0,
              float s100, float hp_fdbk, float lp_fdbk, float /*unused1*/, float /*unused2*/,
              float /*unused3*/, int32_t hp_min_prio, int32_t p_max_prio, int32_t p_min_prio,
              int32_t s_max_prio, ratiolim_rp* rp)
{
    // 1. Legal map.
    const bool k_illegal = !(K1 >= 0.001f && K2 >= 0.001f && K4 >= 0.001f && K5 <= -0.001f);

    // 2. Agreement of the selected mode with the present operating point.
    const bool sel_valid = sel_mode >= 0 && sel_mode <= 5;
    bool agree = false;
    if (sel_valid) {
        const bool s_ok = agrees(s_dmd, *rp->S_FDBK, xfer_thresh);
        const bool p_ok = agrees(p_dmd, *rp->P_FDBK, xfer_thresh);
        const bool in_ok = agrees(inlet_dmd, *rp->HP_DMD, xfer_thresh);
        const bool ex_ok = agrees(exh_dmd, *rp->LP_DMD, xfer_thresh);
        switch (sel_mode) {
        case 0: agree = s_ok && p_ok; break;
        case 1: agree = s_ok && in_ok; break;
        case 2: agree = p_ok && in_ok; break;
        case 3: agree = s_ok && ex_ok; break;
        case 4: agree = p_ok && ex_ok; break;
        default: agree = in_ok && ex_ok; break;
        }
    }

    // 3. Transfer inhibit.
    const int32_t xfer_inh = (!sel_valid || !agree) ? 1 : b01(inh_xfer != 0);
    const bool can_xfer = sel_valid && agree && inh_xfer == 0;

    // 4. Mode. A stored mode outside 0..5 (never written by the block) counts as 0.
    int32_t mode = *rp->MODE;
    int32_t alt = *rp->ALT_MODE_ACT != 0 ? 1 : 0;
    if (mode < 0 || mode > 5) mode = 0;
    if (force_mode0 != 0) {
        mode = 0;
        alt = 0;
    } else if (can_xfer && xfer_req != 0) {
        if (sel_mode <= 0) {
            mode = 0;
            alt = 0;
        } else {
            mode = sel_mode;
            alt = 1;
        }
    }
    const int32_t m = alt != 0 ? mode : 0;

    // 5. Mode coefficients and the demands of the controlled pair.
    float D[6];
    switch (m) {
    case 0: D[0] = K1; D[1] = K2; D[2] = K3; D[3] = K4; D[4] = K5; D[5] = K6; break;
    case 1:
        D[0] = 0.0f; D[1] = 1.0f; D[2] = 0.0f;
        D[3] = K4 - K1 * K5 / K2; D[4] = K5 / K2; D[5] = K6 - K3 * K5 / K2;
        break;
    case 2:
        D[0] = 1.0f; D[1] = 0.0f; D[2] = 0.0f;
        D[3] = K4 / K1; D[4] = K5 - K2 * K4 / K1; D[5] = K6 - K3 * K4 / K1;
        break;
    case 3:
        D[0] = K1 - K2 * K4 / K5; D[1] = K2 / K5; D[2] = K3 - K2 * K6 / K5;
        D[3] = 0.0f; D[4] = 1.0f; D[5] = 0.0f;
        break;
    case 4:
        D[0] = K1 / K4; D[1] = K2 - K1 * K5 / K4; D[2] = K3 - K1 * K6 / K4;
        D[3] = 1.0f; D[4] = 0.0f; D[5] = 0.0f;
        break;
    default:
        D[0] = 1.0f; D[1] = 0.0f; D[2] = 0.0f;
        D[3] = 0.0f; D[4] = 1.0f; D[5] = 0.0f;
        break;
    }
    const float inlet = inlet_dmd < hp_min ? hp_min : inlet_dmd;
    float x1_dmd;
    float x2_dmd;
    switch (m) {
    case 0: x1_dmd = s_dmd; x2_dmd = p_dmd; break;
    case 1: x1_dmd = s_dmd; x2_dmd = inlet; break;
    case 2: x1_dmd = inlet; x2_dmd = p_dmd; break;
    case 3: x1_dmd = s_dmd; x2_dmd = exh_dmd; break;
    case 4: x1_dmd = exh_dmd; x2_dmd = p_dmd; break;
    default: x1_dmd = inlet; x2_dmd = exh_dmd; break;
    }

    // 6. Limits, each a bound on X1 or on X2 by its priority. The bounds of X1 come first, with
    // X2 held at a value h; those of X2 need X1's final value and follow it (step 8).
    Map mp{K1, K2, K3, K4, K5, K6, 0.0f, 0.0f};
    mp.m = s_max / (s100 - s0);
    mp.c = -100.0f * s0 / (s100 - s0);
    const Qty q1 = kX1[m];
    const Qty q2 = kX2[m];
    const Line mf = mp.minflow();
    const Line lp_hi = mp.qty(Q_LP, lp_max);
    const Line lp_lo = mp.qty(Q_LP, lp_min);
    const Line hp_hi = mp.qty(Q_HP, hp_max);
    const Line hp_lo = mp.qty(Q_HP, hp_min);
    const Line p_hi = mp.qty(Q_P, 100.0f);
    const Line p_lo = mp.qty(Q_P, 0.0f);
    const Line s_hi = mp.qty(Q_S, 100.0f);
    // Value of variable q where two lines meet.
    auto at = [&](Qty q, const Line& l1, const Line& l2) { return mp.value(q, meet(l1, l2)); };

    const bool mf_en = minflow_en != 0;
    // Priority 0 bounds X1, 1 bounds X2.
    const bool lpmax1 = lp_max_prio == 0, lpmax2 = !lpmax1;
    const bool lpmin1 = lp_min_prio == 0, lpmin2 = !lpmin1;
    const bool hpmax1 = hp_max_prio == 0, hpmax2 = !hpmax1;
    const bool hpmin1 = hp_min_prio == 0, hpmin2 = !hpmin1;
    const bool pmax1 = p_max_prio == 0, pmax2 = !pmax1;
    const bool pmin1 = p_min_prio == 0, pmin2 = !pmin1;
    const bool smax1 = s_max_prio == 0, smax2 = !smax1;

    // The value h at which X2 is held while the bounds of X1 are computed.
    float h = clamp100(x2_dmd);
    switch (m) {
    case 0:
    case 2: {
        const float lo = at(Q_P, lp_hi, hp_lo);
        const float hi = at(Q_P, lp_lo, hp_hi);
        if (h < lo) h = lo;
        if (h > hi) h = hi;
        break;
    }
    case 1: {
        if (h < hp_min) h = hp_min;
        if (h > hp_max) h = hp_max;
        const float c1 = at(Q_HP, lp_hi, p_hi);
        const float c2 = at(Q_HP, s_hi, p_hi);
        if (h > c1) h = c1;
        if (h > c2) h = c2;
        break;
    }
    default:  // 3, 5, and 4 (held to the LP limits too)
        if (h < lp_min) h = lp_min;
        if (h > lp_max) h = lp_max;
        break;
    }
    const Line held = mp.qty(q2, h);

    BoundSet b1;
    switch (m) {
    case 0:
        b1.add(lpmax1, UPPER, at(q1, lp_hi, held), F_MAX_LP);
        b1.add(hpmax1, UPPER, at(q1, hp_hi, held), F_MAX_HP);
        b1.add(lpmin1, LOWER, at(q1, lp_lo, held), F_MIN_LP);
        b1.add(hpmin1, LOWER, at(q1, hp_lo, held), F_MIN_HP);
        b1.add(lpmin1 && mf_en, LOWER, at(q1, mf, held), F_MIN_FLW);
        b1.add(lpmin2 && mf_en, LOWER, at(q1, mf, p_lo), F_MIN_FLW | F_MIN_P);
        b1.add(true, CORNER, at(q1, lp_hi, p_hi), F_MAX_P | F_MAX_LP);
        b1.add(true, CORNER, at(q1, hp_hi, lp_hi), F_MAX_HP | F_MAX_LP);
        break;
    case 1:
        b1.add(lpmax1, UPPER, at(q1, lp_hi, held), F_MAX_LP);
        b1.add(lpmin1, LOWER, at(q1, lp_lo, held), F_MIN_LP);
        b1.add(lpmin1 && mf_en, LOWER, at(q1, mf, held), F_MIN_FLW);
        b1.add(lpmin2 && mf_en, LOWER, at(q1, mf, p_lo), F_MIN_FLW | F_MIN_P);
        b1.add(pmax1, LOWER, at(q1, p_hi, held), F_MAX_P);
        b1.add(pmin1, UPPER, at(q1, p_lo, held), F_MIN_P);
        b1.add(true, CORNER, at(q1, lp_hi, p_hi), F_MAX_P | F_MAX_LP);
        b1.add(true, CORNER, at(q1, lp_hi, hp_hi), F_MAX_HP | F_MAX_LP);
        break;
    case 2:
        b1.add(true, UPPER, hp_max, F_MAX_HP, true);
        b1.add(true, LOWER, hp_min, F_MIN_HP);
        b1.add(lpmax1, UPPER, at(q1, lp_hi, held), F_MAX_LP);
        b1.add(lpmin1, LOWER, at(q1, lp_lo, held), F_MIN_LP);
        b1.add(lpmin1 && mf_en, LOWER, at(q1, mf, held), F_MIN_FLW);
        b1.add(lpmin2 && mf_en, LOWER, at(q1, mf, p_lo), F_MIN_FLW | F_MIN_P);
        b1.add(smax1, UPPER, at(q1, s_hi, held), F_MAX_S);
        b1.add(true, CORNER, at(q1, lp_hi, p_hi), F_MAX_P | F_MAX_LP);
        b1.add(true, CORNER, at(q1, s_hi, p_hi), F_MAX_P | F_MAX_S);
        break;
    case 3:
        b1.add(hpmax1, UPPER, at(q1, hp_hi, held), F_MAX_HP);
        b1.add(hpmin1, LOWER, at(q1, hp_lo, held), F_MIN_HP);
        b1.add(lpmin1 && mf_en, FLOOR, at(q1, mf, held), F_MIN_FLW);
        b1.add(pmax1, UPPER, at(q1, p_hi, held), F_MAX_P);
        b1.add(pmin1, LOWER, at(q1, p_lo, held), F_MIN_P);
        // In this mode the two corners carry each other's first flag.
        b1.add(true, CORNER, at(q1, hp_hi, lp_hi), F_MAX_P | F_MAX_LP);
        b1.add(true, CORNER, at(q1, lp_hi, p_hi), F_MAX_HP | F_MAX_LP);
        break;
    case 4:
        b1.add(true, UPPER, lp_max, F_MAX_LP);
        b1.add(true, LOWER, lp_min, F_MIN_LP);
        b1.add(hpmax1, UPPER, at(q1, hp_hi, held), F_MAX_HP);
        b1.add(hpmin1, LOWER, at(q1, hp_lo, held), F_MIN_HP);
        b1.add(lpmin1 && mf_en, LOWER, at(q1, mf, held), F_MIN_FLW);
        b1.add(smax1, UPPER, at(q1, s_hi, held), F_MAX_S);
        break;
    default:
        b1.add(true, UPPER, hp_max, F_MAX_HP, true);
        b1.add(true, LOWER, hp_min, F_MIN_HP);
        b1.add(lpmin1 && mf_en, LOWER, at(q1, mf, held), F_MIN_FLW);
        b1.add(lpmin2 && mf_en, LOWER, at(q1, mf, p_lo), F_MIN_FLW | F_MIN_P);
        b1.add(pmax1, UPPER, at(q1, p_hi, held), F_MAX_P);
        b1.add(pmin1, LOWER, at(q1, p_lo, held), F_MIN_P);
        b1.add(smax1, UPPER, at(q1, s_hi, held), F_MAX_S);
        b1.add(true, LOWER, at(q1, lp_lo, p_lo), F_MIN_LP | F_MIN_P);
        b1.add(true, CORNER, at(q1, lp_hi, p_hi), F_MAX_P | F_MAX_LP);
        b1.add(true, CORNER, at(q1, s_hi, p_hi), F_MAX_P | F_MAX_S);
        break;
    }
    // 7. X1: the bounds applied in their order; the flags of those reached are noted here and
    // written with the others (step 10).
    uint32_t flags = 0;
    const float x1 = apply(b1, x1_dmd, &flags);

    // 8. X2: its bounds, with X1 at its final value, applied in the same order.
    const Line fixed = mp.qty(q1, x1);
    BoundSet b2;
    switch (m) {
    case 0:
    case 2:
        b2.add(lpmin2, UPPER, at(q2, lp_lo, fixed), F_MIN_LP);
        b2.add(lpmax2, LOWER, at(q2, lp_hi, fixed), F_MAX_LP);
        if (m == 0) {
            b2.add(hpmax2, UPPER, at(q2, hp_hi, fixed), F_MAX_HP);
            b2.add(hpmin2, LOWER, at(q2, hp_lo, fixed), F_MIN_HP);
        }
        b2.add(lpmin2 && mf_en, UPPER, at(q2, mf, fixed), F_MIN_FLW);
        if (m == 2) b2.add(smax2, LOWER, at(q2, s_hi, fixed), F_MAX_S);
        b2.add(true, LOWER_CORNER, at(q2, lp_hi, hp_lo), F_MAX_LP | F_MIN_HP);
        b2.add(true, CORNER, at(q2, lp_lo, hp_hi), F_MIN_LP | F_MAX_HP);
        break;
    case 1:
        b2.add(true, UPPER, hp_max, F_MAX_HP, true);
        b2.add(true, LOWER, hp_min, F_MIN_HP);
        b2.add(lpmin2, UPPER, at(q2, lp_lo, fixed), F_MIN_LP);
        b2.add(lpmax2, LOWER, at(q2, lp_hi, fixed), F_MAX_LP);
        b2.add(lpmin2 && mf_en, UPPER, at(q2, mf, fixed), F_MIN_FLW);
        b2.add(pmax2, UPPER, at(q2, p_hi, fixed), F_MAX_P);
        b2.add(pmin2, LOWER, at(q2, p_lo, fixed), F_MIN_P);
        b2.add(true, CORNER, at(q2, lp_hi, p_hi), F_MAX_P | F_MAX_LP);
        b2.add(true, CORNER, at(q2, s_hi, p_hi), F_MAX_P | F_MAX_S);
        break;
    case 3:
        b2.add(true, UPPER, lp_max, F_MAX_LP);
        b2.add(true, LOWER, lp_min, F_MIN_LP);
        b2.add(hpmin2, UPPER, at(q2, hp_lo, fixed), F_MIN_HP);
        b2.add(hpmax2, LOWER, at(q2, hp_hi, fixed), F_MAX_HP);
        b2.add(lpmin2 && mf_en, FLOOR, at(q2, mf, fixed), F_MIN_FLW);
        b2.add(pmax2, LOWER, at(q2, p_hi, fixed), F_MAX_P);
        b2.add(pmin2, UPPER, at(q2, p_lo, fixed), F_MIN_P);
        break;
    case 4:
        b2.add(hpmax2, UPPER, at(q2, hp_hi, fixed), F_MAX_HP);
        b2.add(hpmin2, LOWER, at(q2, hp_lo, fixed), F_MIN_HP);
        b2.add(lpmin2 && mf_en, LOWER, at(q2, mf, fixed), F_MIN_FLW);
        b2.add(smax2, UPPER, at(q2, s_hi, fixed), F_MAX_S);
        break;
    default:
        b2.add(true, UPPER, lp_max, F_MAX_LP);
        b2.add(true, LOWER, lp_min, F_MIN_LP);
        b2.add(lpmin2 && mf_en, LOWER, at(q2, mf, fixed), F_MIN_FLW);
        b2.add(pmax2, LOWER, at(q2, p_hi, fixed), F_MAX_P);
        b2.add(pmin2, UPPER, at(q2, p_lo, fixed), F_MIN_P);
        b2.add(smax2, UPPER, at(q2, s_hi, fixed), F_MAX_S);
        break;
    }
    const float x2 = apply(b2, x2_dmd, &flags);

    // 9. Outputs: the valve demands by the coefficients of the mode, the map quantities from the
    // valve feedbacks, the mode.
    float hp = D[0] * x1 + D[1] * x2 + D[2];
    if (hp > hp_max) hp = hp_max;
    if (hp < 0.0f) hp = 0.0f;
    float lp = D[3] * x1 + D[4] * x2 + D[5];
    if (lp > 100.0f) lp = 100.0f;

    const float det = K1 * K5 - K2 * K4;
    float s_fb = (K5 * (hp_fdbk - K3) - K2 * (lp_fdbk - K6)) / det;
    float p_fb = (K1 * (lp_fdbk - K6) - K4 * (hp_fdbk - K3)) / det;
    if (!std::isfinite(s_fb)) s_fb = 0.0f;
    if (!std::isfinite(p_fb)) p_fb = 0.0f;

    *rp->HP_DMD = hp;
    *rp->LP_DMD = lp;
    *rp->S_FDBK = s_fb;
    *rp->P_FDBK = p_fb;
    *rp->R_FDBK = lp_fdbk;
    *rp->D1 = D[0];
    *rp->D2 = D[1];
    *rp->D3 = D[2];
    *rp->D4 = D[3];
    *rp->D5 = D[4];
    *rp->D6 = D[5];
    *rp->MODE = mode;
    *rp->ALT_MODE_ACT = alt;
    *rp->MODE_XFER_INH = xfer_inh;
    *rp->K_ILLEGAL = b01(k_illegal);

    // 10. Limit flags: those of the bounds reached (steps 7 and 8), and the range flags of the
    // pair where a member is P or S itself.
    if ((m == 0 || m == 2 || m == 4) && x2 > 99.9f) flags |= F_MAX_P;
    if ((m == 0 || m == 2 || m == 4) && x2 < 0.1f) flags |= F_MIN_P;
    if ((m == 0 || m == 1 || m == 3) && x1 > 99.9f) flags |= F_MAX_S;
    *rp->MAX_P_LMT = b01((flags & F_MAX_P) != 0);
    *rp->MIN_P_LMT = b01((flags & F_MIN_P) != 0);
    *rp->MAX_S_LMT = b01((flags & F_MAX_S) != 0);
    *rp->MAX_LP_LMT = b01((flags & F_MAX_LP) != 0);
    *rp->MIN_LP_LMT = b01((flags & F_MIN_LP) != 0);
    *rp->MAX_HP_LMT = b01((flags & F_MAX_HP) != 0);
    *rp->MIN_HP_LMT = b01((flags & F_MIN_HP) != 0);
    *rp->MIN_FLW_LMT = b01((flags & F_MIN_FLW) != 0);
    *rp->MAP_LIMITD = b01(flags != 0);
}
