// Custom code blocks: steam-map coefficients, map checks, reverse map, ratio-limiter feedback,
// the tuning-log switch and the ratio optimiser, through their instance wrappers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/blocks/custom_blocks.h"

namespace {

// Output pins of one instance and the pointer lists the wrapper binds.
struct Pins {
    float a[30] = {};
    int32_t i[4] = {};
    int32_t b[3] = {};
    float* ap[30];
    int32_t* ip[4];
    int32_t* bp[3];
    Pins() {
        for (int k = 0; k < 30; ++k) ap[k] = &a[k];
        for (int k = 0; k < 4; ++k) ip[k] = &i[k];
        for (int k = 0; k < 3; ++k) bp[k] = &b[k];
    }
    cfunc_pins call(const float* ai, const int32_t* ii, const int32_t* bi) const {
        return {ai, ii, bi, ap, ip, bp};
    }
};

// A map point (S, H) for each of A, B, C.
struct Map {
    float xA, yA, xB, yB, xC, yC;
};

void k_values(k_calc_vars* v, Pins& p, const Map& m, float e, int32_t type) {
    const float ai[7] = {m.xA, m.yA, m.xB, m.yB, m.xC, m.yC, e};
    const int32_t ii[1] = {type};
    const cfunc_pins c = p.call(ai, ii, nullptr);
    _ub189(v, &c);
}

TEST(SteamMapCoefficients, ExtractionMapFromThreePoints) {
    k_calc_vars v{};
    Pins p;
    const Map m{100, 100, 40, 80, 10, 20};
    k_values(&v, p, m, 0.0f, 1);
    const double expect[6] = {0.8888888888888888, 0.33333333333333326, 11.111111111111114,
                              1.1111111111111112, -0.3333333333333333, -11.111111111111116};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(p.a[k], expect[k], 1e-5) << "K" << k + 1;
    EXPECT_EQ(p.b[0], 1);
    EXPECT_EQ(p.i[0], 0);
    // The map reproduces its points: HP = K1 S + K2 P + K3, LP = K4 S + K5 P + K6.
    auto hp = [&](double s, double pp) { return p.a[0] * s + p.a[1] * pp + p.a[2]; };
    auto lp = [&](double s, double pp) { return p.a[3] * s + p.a[4] * pp + p.a[5]; };
    EXPECT_NEAR(hp(m.xA, 0), m.yA, 1e-4);
    EXPECT_NEAR(hp(m.xC, 0), m.yC, 1e-4);
    EXPECT_NEAR(hp(m.xB, 100), m.yB, 1e-4);
    EXPECT_NEAR(lp(m.xA, 0), 100.0, 1e-4);
    EXPECT_NEAR(lp(m.xC, 0), 0.0, 1e-4);

    // Extraction and admission with no admission share: the extraction values of K1..K5;
    // K6 differs at most by the rounding of K3.
    Pins q;
    k_calc_vars w{};
    k_values(&w, q, m, 0.0f, 3);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(q.a[k], p.a[k]) << "K" << k + 1;
    EXPECT_NEAR(q.a[5], p.a[5], 1e-4);
}

TEST(SteamMapCoefficients, AdmissionMapAndUnknownType) {
    k_calc_vars v{};
    Pins p;
    const Map m{100, 100, 40, 80, 10, 20};
    k_values(&v, p, m, 0.0f, 2);
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(std::isfinite(p.a[k])) << k;
    EXPECT_NEAR(p.a[0], 2.0, 1e-5);    // slope of C-B
    EXPECT_NEAR(p.a[3], 100.0 / (10 - 40), 1e-4);
    // Any other type leaves K1..K6 as they were and still sets B_OUT_1.
    const float before[6] = {p.a[0], p.a[1], p.a[2], p.a[3], p.a[4], p.a[5]};
    p.b[0] = 0;
    k_values(&v, p, Map{1, 2, 3, 4, 5, 6}, 0.0f, 0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(p.a[k], before[k]);
    EXPECT_EQ(p.b[0], 1);
}

TEST(SteamMapCoefficients, DegenerateMapGivesNonFiniteCoefficients) {
    // B and C at the same S: the C-B line is vertical. The coefficients that depend on it are
    // not numbers, which the ratio limiter reports as an illegal map.
    k_calc_vars v{};
    Pins p;
    k_values(&v, p, Map{100, 100, 10, 80, 10, 20}, 0.0f, 1);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(p.a[k])) << "K" << k + 1;
    EXPECT_FALSE(std::isfinite(p.a[4]));
    EXPECT_FALSE(std::isfinite(p.a[5]));
    EXPECT_EQ(p.b[0], 1);
    // A and C at the same S: K1 and K4 are infinite as well.
    k_values(&v, p, Map{10, 100, 40, 80, 10, 20}, 0.0f, 1);
    EXPECT_FALSE(std::isfinite(p.a[0]));
    EXPECT_FALSE(std::isfinite(p.a[3]));
}

TEST(SteamMapCoefficients, OutputsAreBoundOnTheFirstCallOnly) {
    k_calc_vars v{};
    Pins p, other;
    const Map m{100, 100, 40, 80, 10, 20};
    k_values(&v, p, m, 0.0f, 1);
    EXPECT_EQ(v.w._init, 1);
    EXPECT_NE(p.a[0], 0.0f);   // written in the same pass
    k_values(&v, other, m, 0.0f, 1);
    EXPECT_EQ(other.a[0], 0.0f);
    EXPECT_EQ(v.w._ai[6], 0.0);
}

TEST(MapCheck, FiveModesOfDecouplingCoefficients) {
    map_check_vars v{};
    Pins p;
    const float K[6] = {0.9f, 0.3f, 11.0f, 1.1f, -0.3f, -11.0f};
    const cfunc_pins c = p.call(K, nullptr, nullptr);
    _ub96(&v, &c);
    EXPECT_EQ(p.a[1], 1.0f);
    EXPECT_NEAR(p.a[4], -0.3 / 0.3, 1e-6);                    // mode 1 D5 = K5/K2
    EXPECT_NEAR(p.a[9], 1.1 / 0.9, 1e-6);                     // mode 2 D4 = K4/K1
    EXPECT_NEAR(p.a[12], 0.9 - 0.3 * 1.1 / -0.3, 1e-5);       // mode 3 D1
    EXPECT_NEAR(p.a[19], 0.3 - 0.9 * -0.3 / 1.1, 1e-6);       // mode 4 D2
    const float mode5[6] = {1, 0, 0, 0, 1, 0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(p.a[24 + k], mode5[k]);
    EXPECT_EQ(p.b[0], 1);

    // A zero K2 spoils only mode 1's group.
    const float K0[6] = {0.9f, 0.0f, 11.0f, 1.1f, -0.3f, -11.0f};
    const cfunc_pins c0 = p.call(K0, nullptr, nullptr);
    _ub96(&v, &c0);
    EXPECT_FALSE(std::isfinite(p.a[3]));
    for (int k = 6; k < 30; ++k) EXPECT_TRUE(std::isfinite(p.a[k])) << k;
}

TEST(ReverseMapAndFeedback, InverseOfTheMap) {
    const double K[6] = {0.9, 0.3, 11.0, 1.1, -0.3, -11.0};
    const double S = 60.0, P = 40.0;
    const float HP = static_cast<float>(K[0] * S + K[1] * P + K[2]);
    const float LP = static_cast<float>(K[3] * S + K[4] * P + K[5]);

    rev_map_vars rv{};
    Pins r;
    const float rin[8] = {0.9f, 0.3f, 11.0f, 1.1f, -0.3f, -11.0f, HP, LP};
    const int32_t type[1] = {1};
    const cfunc_pins rc = r.call(rin, type, nullptr);
    _ub98(&rv, &rc);
    EXPECT_NEAR(r.a[0], S, 1e-3);
    EXPECT_NEAR(r.a[1], P, 1e-3);
    EXPECT_EQ(r.a[2], LP);
    EXPECT_EQ(r.a[3], 100.0f - HP);

    // A singular map (K1 K5 = K2 K4): the non-finite results become 0.
    const float sing[8] = {1.0f, 2.0f, 0.0f, 3.0f, 6.0f, 0.0f, 40.0f, 30.0f};
    const cfunc_pins sc = r.call(sing, type, nullptr);
    _ub98(&rv, &sc);
    EXPECT_EQ(r.a[0], 0.0f);
    EXPECT_EQ(r.a[1], 0.0f);
    EXPECT_EQ(r.a[2], 30.0f);
    EXPECT_EQ(r.a[3], 60.0f);

    // Ratio-limiter feedback: ramp 0 on an admission turbine passes HP through exactly; on an
    // extraction turbine with ramp 1 the feedbacks are S and P of the inverse map.
    ratio_lim_fdbk_vars fv{};
    Pins f;
    const float fin0[10] = {0.9f, 0.3f, 11.0f, 1.1f, -0.3f, -11.0f, 63.456789f, LP, 0.0f, 5.0f};
    const int32_t adm[1] = {2};
    const cfunc_pins fc0 = f.call(fin0, adm, nullptr);
    _ub193(&fv, &fc0);
    EXPECT_EQ(f.a[0], 63.456789f);
    const float fin1[10] = {0.9f, 0.3f, 11.0f, 1.1f, -0.3f, -11.0f, HP, LP, 1.0f, 5.0f};
    const int32_t ext[1] = {1};
    const cfunc_pins fc1 = f.call(fin1, ext, nullptr);
    _ub193(&fv, &fc1);
    EXPECT_NEAR(f.a[0], S, 1e-3);
    EXPECT_NEAR(f.a[1], P, 1e-3);
    EXPECT_EQ(f.b[0], 1);
    EXPECT_NEAR(fv.den, 0.9f * -0.3f - 0.3f * 1.1f, 1e-6);
}

TEST(LogTuneSwitch, WritesTheAuditSwitch) {
    std::atomic<int32_t> log_tune_value{1};
    turn_off_logtune_vars v{};
    v.log_tune_value = &log_tune_value;
    Pins p;
    const float a[1] = {0};
    const int32_t i[1] = {0};
    const int32_t off[1] = {0};
    const cfunc_pins c = p.call(a, i, off);
    _ub191(&v, &c);
    EXPECT_EQ(log_tune_value.load(), 0);
    EXPECT_EQ(p.b[1], 0);
    EXPECT_EQ(p.b[0], 1);
    const int32_t on[1] = {1};
    const cfunc_pins c1 = p.call(a, i, on);
    _ub191(&v, &c1);
    EXPECT_EQ(log_tune_value.load(), 1);
    EXPECT_EQ(p.b[1], 1);
}

TEST(CompanionEntryPoints, WriteNothing) {
    float a = 0;
    int32_t i = 0, b = 0;
    _62671fd378114649bc9b0a8b71f51ec8(&a, &i, &b);
    _72ac05375f964261bb2f91862562b5c8(&a, &i, &b);
    _77ba5a57cdff47299be844ba30a91762(&a, &i, &b);
    _aec5427779d14460be61783db42fe06f(&a, &i, &b);
    _e1b236f2b6d243ec9a699da860b26b43(&a, &i, &b);
    _efeb5802cc794b8499ca4df50a574719(&a, &i, &b);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(i + b, 0);
}

// ---- the ratio optimiser ----

struct Opti {
    opti_ratio_vars v{};
    Pins p;
    float ai[16] = {};
    int32_t ii[6] = {};
    int32_t bi[3] = {};

    Opti() {
        ai[0] = 50.0f;    // HPd
        ai[1] = 30.0f;    // LPd
        ai[2] = 10.0f;    // S
        ai[4] = 20.0f;    // P
        const float d[6] = {1.0f, 0.5f, 2.0f, 0.25f, 2.0f, 3.0f};
        for (int k = 0; k < 6; ++k) ai[6 + k] = d[k];
        ai[12] = 8.0f;    // S limit
        ai[13] = 1.5f;    // S response time
        ai[14] = 6.0f;    // P limit
        ai[15] = 2.5f;    // P response time
        ii[4] = ii[5] = 3;   // process types
        bi[1] = bi[2] = 1;   // both loops enabled
    }
    void pass() {
        const cfunc_pins c = p.call(ai, ii, bi);
        _ub192(&v, &c);
    }
    int32_t status() const { return p.i[1]; }
    int32_t fault() const { return p.i[2]; }
};

TEST(RatioOptimiser, TunesSpeedThenExtractionLoop) {
    Opti o;
    o.pass();                      // run 0: idle
    EXPECT_EQ(o.status(), 1);
    EXPECT_EQ(o.fault(), 0);
    EXPECT_EQ(o.p.a[2], 8.0f / 1.0f);   // S limit / max(D1, D4)
    EXPECT_EQ(o.p.a[5], 6.0f / 2.0f);   // P limit / max(D2, D5)
    o.bi[0] = 1;                   // run
    o.pass();                      // latches, demands still HPd and LPd
    EXPECT_EQ(o.status(), 11);
    EXPECT_EQ(o.p.a[0], 50.0f);
    EXPECT_EQ(o.p.a[1], 30.0f);
    EXPECT_EQ(o.p.b[1], 1);
    EXPECT_EQ(o.p.b[2], 1);
    o.ai[2] = 12.0f;               // live S; P frozen at its latched filtered sample (20)
    o.ai[4] = 99.0f;
    o.pass();
    EXPECT_EQ(o.p.a[0], 12.0f * 1.0f + 20.0f * 0.5f + 2.0f);
    EXPECT_EQ(o.p.a[1], 12.0f * 0.25f + 20.0f * 2.0f + 3.0f);
    EXPECT_EQ(o.p.a[8], 11.0f);
    // The speed optimiser finishes while the extraction one is idle: tune P, S frozen.
    o.ii[0] = 16;
    o.pass();
    EXPECT_EQ(o.status(), 13);
    EXPECT_EQ(o.p.b[2], 0);
    EXPECT_EQ(o.p.a[3], 3.0e35f);
    o.pass();
    EXPECT_EQ(o.p.a[3], 3.0e35f);
    o.ii[2] = 16;                  // the extraction optimiser finishes
    o.pass();
    EXPECT_EQ(o.status(), 15);
    o.pass();
    EXPECT_EQ(o.status(), 16);
    o.pass();
    EXPECT_EQ(o.status(), 18);
    o.bi[0] = 0;
    o.pass();
    EXPECT_EQ(o.status(), 1);
}

TEST(RatioOptimiser, FaultsStopTheSequence) {
    struct Case {
        const char* what;
        int32_t expect;
    };
    // A change while tuning: S enable, P enable, S response time, P response time.
    const Case cases[] = {{"s_en", 64}, {"p_en", 65}, {"s_resp", 66}, {"p_resp", 67},
                          {"spd_fault", 7}, {"ext_fault", 39}};
    for (const Case& c : cases) {
        Opti o;
        o.pass();
        o.bi[0] = 1;
        o.pass();
        ASSERT_EQ(o.status(), 11);
        const std::string w = c.what;
        if (w == "s_en") o.bi[1] = 0;
        if (w == "p_en") o.bi[2] = 0;
        if (w == "s_resp") o.ai[13] = 1.75f;
        if (w == "p_resp") o.ai[15] = 2.75f;
        if (w == "spd_fault") o.ii[1] = 7;
        if (w == "ext_fault") o.ii[3] = 9;
        o.pass();
        EXPECT_EQ(o.fault(), c.expect) << c.what;
        EXPECT_EQ(o.status(), 17) << c.what;
        o.bi[0] = 0;               // dropping run clears it
        o.pass();
        EXPECT_EQ(o.status(), 1);
        EXPECT_EQ(o.fault(), 0);
    }
}

TEST(RatioOptimiser, BothLoopsTuningAloneIsRefused) {
    Opti o;
    o.ii[4] = o.ii[5] = 2;   // process types without the ratio
    o.pass();
    EXPECT_EQ(o.fault(), 68);
    EXPECT_EQ(o.p.b[1], 0);
    EXPECT_EQ(o.p.b[2], 0);
    o.bi[0] = 1;             // raised: the fault holds, status 17
    o.pass();
    EXPECT_EQ(o.status(), 17);
    EXPECT_EQ(o.fault(), 68);
    // One loop alone may tune by itself.
    Opti s;
    s.ii[4] = 2;
    s.bi[2] = 0;
    s.pass();
    EXPECT_EQ(s.fault(), 0);
    EXPECT_EQ(s.p.b[1], 1);
    EXPECT_EQ(s.p.b[2], 0);
}

}  // namespace
