// Optimising PID: the plain controller, a complete optimiser run on a simulated process, the
// abort and fault paths, the bounded half-cycle records, and the state that must travel with
// tmrSection.
#include "runtime/blocks/pid_opti.h"

#include "runtime/blocks/pid2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <vector>

namespace {

// The instance record with its pool slots and step-test buffer.
struct Opti {
    float prev_err_c = 0, lead_c = 0, integ_c = 0, prev_track_c = 0, out = 0;
    float calc_p = 0, calc_i = 0, calc_sdr = 0, proc_err = 0, mon = 0, xf_c = 0, of_c = 0;
    int32_t status = 0, alarm = 0, fault = 0, init_c = 0, rst_prev_c = 0, enable_prev_c = 0,
            held_c = 0;
    double use_ref = 0;
    pid_opti_pData pdata{};
    pid_opti_sData sdata{};
    pid_opti_vars v{};

    Opti()
    {
        sdata.pData = &pdata;
        v.prev_err_copy = &prev_err_c;
        v.lead_copy = &lead_c;
        v.integ_copy = &integ_c;
        v.prev_track_copy = &prev_track_c;
        v.out = &out;
        v.calc_p = &calc_p;
        v.calc_i = &calc_i;
        v.calc_sdr = &calc_sdr;
        v.opti_status = &status;
        v.opti_alarm = &alarm;
        v.opti_fault = &fault;
        v.proc_err = &proc_err;
        v.sData = &sdata;
        v.init_copy = &init_c;
        v.use_ref = &use_ref;
        v.opti_mon = &mon;
        v.xfilt_copy = &xf_c;
        v.ofilt_copy = &of_c;
        v.rst_prev_copy = &rst_prev_c;
        v.enable_prev_copy = &enable_prev_c;
        v.held_fault_copy = &held_c;
        v.dt = 0.01f;
        v.p_gain = 1.0f;
        v.i_gain = 1.0f;
        v.sdr = 1.0f;
        v.thresh = 9.0e20f;
        v.in_ctrl = 1;
        v.prc_mv_lmt = 20.0f;
        v.out_mv_lmt = 10.0f;
        v.drp_mv_lmt = 10.0f;
        v.resp_tm_lmt = 5.0f;
        v.pid_type = 3;
        v.fast_slow = 50.0f;
        v.proc_type = 1;
        v.drp_check = 1;
        v.sp = 50.0f;
    }
    Opti(const Opti&) = delete;
    Opti& operator=(const Opti&) = delete;
    void pass(int32_t mode = 0) { pid_opti(&v, mode); }
};

// First-order process with dead time, gain 1: pv follows the output.
struct Process {
    double pv = 50.0;
    double tau = 1.0;
    std::deque<double> pipe;
    explicit Process(int dead_passes = 20, double start = 50.0) : pv(start), pipe(dead_passes, start)
    {
    }
    void step(double u, double dt)
    {
        pipe.push_back(u);
        const double delayed = pipe.front();
        pipe.pop_front();
        pv += dt / tau * (delayed - pv);
    }
};

// One closed-loop pass: the select bus passes this controller's last output back as tracking.
void loop_pass(Opti& o, Process& p)
{
    o.v.pv = static_cast<float>(p.pv);
    o.v.track = o.out;
    o.pass();
    p.step(o.out, o.v.dt);
}

void settle(Opti& o, Process& p, int passes = 300)
{
    o.out = 50.0f;
    for (int i = 0; i < passes; ++i) loop_pass(o, p);
}

TEST(PidOpti, DisabledBehavesAsPidController)
{
    // The same controller as the PID block, in double precision: compare over a setpoint step
    // with tracking through the select bus.
    Opti o;
    o.v.p_gain = 2.0f;
    o.v.i_gain = 0.5f;
    o.v.sdr = 4.0f;
    float pe = 0, lead = 0, integ = 30.0f, pt = 30.0f, out2 = 30.0f;
    pid2_vars p{};
    p.prev_err = &pe;
    p.lead = &lead;
    p.integ = &integ;
    p.prev_track = &pt;
    p.out = &out2;
    p.i_gain = 0.5f;
    p.p_gain = 2.0f;
    p.sdr = 4.0f;
    p.thresh = 9.0e20f;
    p.hi_lim = 100.0f;
    p.dt = 0.01f;
    p.in_ctrl = 1;
    o.out = 30.0f;
    for (int n = 0; n < 400; ++n) {
        const float sp = n < 10 ? 40.0f : 45.0f;
        const float pv = 40.0f + 0.01f * static_cast<float>(n);
        o.v.sp = p.sp = sp;
        o.v.pv = p.pv = pv;
        o.v.track = o.out;
        p.track = out2;
        o.pass();
        pid2(&p);
        ASSERT_NEAR(o.out, out2, 2e-3) << "pass " << n;
        EXPECT_EQ(o.status, OPTI_READY);
        EXPECT_EQ(o.fault, 0);
    }
    EXPECT_FLOAT_EQ(o.proc_err, 45.0f - (40.0f + 3.99f) - 0.0f);
}

TEST(PidOpti, DisabledPushesByLssHss)
{
    struct C {
        int32_t lss_hss;
        float sp;
        float expect;
    } cases[] = {{1, 60.0f, 101.0f}, {2, 40.0f, -1.0f}, {0, 60.0f, -999.0f}};
    for (const C& c : cases) {
        Opti o;
        o.v.sdr = 100.0f;  // lead state = raw error
        o.v.thresh = 5.0f;
        o.v.in_ctrl = 0;
        o.v.lss_hss = c.lss_hss;
        o.v.pv = 50.0f;
        o.v.sp = c.sp;
        o.v.track = 20.0f;
        o.pass();  // the optimiser's first pass starts bumplessly from the tracking input
        EXPECT_FLOAT_EQ(o.out, 20.0f);
        o.pass();
        if (c.expect > -999.0f) {
            EXPECT_FLOAT_EQ(o.out, c.expect) << c.lss_hss;
        } else {
            EXPECT_GE(o.out, 0.0f);
            EXPECT_LE(o.out, 100.0f);
        }
        EXPECT_FLOAT_EQ(static_cast<float>(o.pdata.pid_prev_track), 20.0f);
    }
}

TEST(PidOpti, CompleteRunProposesGainsAndFinishes)
{
    Opti o;
    Process p;
    settle(o, p);
    o.v.enable = 1;
    std::vector<int32_t> seen;
    int passes_in[OPTI_COMPLETE + 3] = {};
    // Each recorded half-cycle holds the extremes the filtered value reached in it: from the
    // pass that began it to the crossing that ends it.
    const pid_opti_pData& d = o.pdata;
    const auto oscillating = [](int32_t s) { return s == OPTI_STEP_UP || s == OPTI_STEP_DOWN; };
    int32_t state = d.state, count = d.hc_count;
    double lo = 0, hi = 0;
    int recorded = 0;
    int n = 0;
    for (; n < 200000 && o.status != OPTI_COMPLETE && o.fault == 0; ++n) {
        loop_pass(o, p);
        if (seen.empty() || seen.back() != o.status) seen.push_back(o.status);
        ++passes_in[o.status];
        if (oscillating(state)) {
            lo = std::min(lo, d.x_filt);
            hi = std::max(hi, d.x_filt);
            if (d.hc_count == count + 1) {
                EXPECT_EQ(d.hc_max[count - 1], hi) << "half-cycle " << count;
                EXPECT_EQ(d.hc_min[count - 1], lo) << "half-cycle " << count;
                ++recorded;
            }
        }
        if (d.state != state) lo = hi = d.x_filt;
        state = d.state;
        count = d.hc_count;
    }
    ASSERT_EQ(o.fault, 0) << "status " << o.status << " after " << n << " passes";
    ASSERT_EQ(o.status, OPTI_COMPLETE);
    // The test walks the states in order; 3..6 alternate during the oscillation.
    std::vector<int32_t> main_path;
    for (int32_t s : seen) {
        if (s >= 3 && s <= 6) s = 3;
        if (main_path.empty() || main_path.back() != s) main_path.push_back(s);
    }
    const std::vector<int32_t> expect = {2, 3, 7, 8, 9, 10, 12, 13, 14, 15, 16};
    EXPECT_EQ(main_path, expect);
    EXPECT_GT(o.calc_p, 0.0f);
    EXPECT_GT(o.calc_i, 0.0f);
    EXPECT_FLOAT_EQ(o.calc_sdr, 0.1459f);  // PID type, sdr <= 1
    EXPECT_GE(o.pdata.first_hc, 1);
    EXPECT_LE(o.pdata.first_hc + 7, kOptiHalfCycles);
    EXPECT_GE(recorded, 8);
    // The PID finishes on the proposed gains, the integral gain as the first step corrected it.
    EXPECT_DOUBLE_EQ(o.pdata.use_p, o.pdata.calc_p);
    EXPECT_DOUBLE_EQ(o.pdata.use_i, o.pdata.calc_i);
    EXPECT_DOUBLE_EQ(o.pdata.use_sdr, o.pdata.calc_sdr);
    EXPECT_FLOAT_EQ(static_cast<float>(o.use_ref), o.v.sp);
    // The closed-loop states and the two after the second step last a response time each
    // (5 s of 10 ms passes, the timer adding single-precision steps).
    for (int32_t s : {OPTI_AT_SP_1, OPTI_AFTER_STEP_1, OPTI_AT_SP_2, OPTI_AFTER_STEP_2, OPTI_SETTLE_END})
        EXPECT_NEAR(passes_in[s], 500, 1) << "state " << s;
    // Timers stop in the final state; the proposed gains stay.
    const double tt = o.pdata.tt;
    for (int i = 0; i < 100; ++i) loop_pass(o, p);
    EXPECT_EQ(o.status, OPTI_COMPLETE);
    EXPECT_EQ(o.pdata.tt, tt);
    EXPECT_GT(o.calc_p, 0.0f);
    // Disabling returns to Ready with the input gains.
    o.v.enable = 0;
    loop_pass(o, p);
    EXPECT_EQ(o.status, OPTI_READY);
    EXPECT_EQ(o.fault, 0);
    EXPECT_DOUBLE_EQ(o.pdata.use_p, 1.0);
}

// Enables the optimiser on a value at rest at 50: the test begins (state 2), and a test may
// write the buffer by hand to put it anywhere in its course.
bool enabled_at_rest(Opti& o)
{
    o.v.pv = 50.0f;
    o.v.track = 50.0f;
    o.pass();
    o.v.enable = 1;
    o.pass();
    return o.status == OPTI_SETTLING;
}

// The analysis on a window of recorded half-cycles written by hand: half-cycles 4 .. 11, with
// half-periods 0.5/0.6 alternating, gain ratios 5/4 alternating.
struct AnalysisCase {
    const char* name;
    float fast_slow;
    bool dead_time;    // departures at the crossings: relative dead time 1
    double h_first;    // first half-period (scatter and rate-group cases)
    double amp_first;  // first amplitude (invalid-measurement case)
    int32_t fault;
    double K, rho;     // expected gain ratio and rate after blending and dead time
    int32_t alarm;
};

const AnalysisCase kAnalysisCases[] = {
    {"fast_slow_50_averages", 50.0f, false, 0.5, 0.4, 0, 4.5, 1.0 / 0.55, 0},
    {"fast_slow_100_extremes", 100.0f, false, 0.5, 0.4, 0, 5.0, 2.0, 0},
    {"fast_slow_0_extremes", 0.0f, false, 0.5, 0.4, 0, 4.0, 1.0 / 0.6, 0},
    {"high_dead_time", 50.0f, true, 0.5, 0.4, 0, 4.5 / 3.0, 3.0 / 0.55, OPTI_ALM_DEADTIME},
    {"rate_group_too_slow", 50.0f, false, 0.3, 0.4, 0, 0, 0, OPTI_ALM_RATE_GROUP},
    {"response_time_scatter", 50.0f, false, 13.0, 0.4, OPTI_FLT_RESP_VARIANT, 0, 0, 0},
    {"no_amplitude", 50.0f, false, 0.5, 0.0, OPTI_FLT_INVALID, 0, 0, 0},
};

class PidOptiAnalysis : public ::testing::TestWithParam<AnalysisCase> {};

TEST_P(PidOptiAnalysis, ProposedGains)
{
    const AnalysisCase& c = GetParam();
    Opti o;
    o.v.fast_slow = c.fast_slow;
    ASSERT_TRUE(enabled_at_rest(o));
    pid_opti_pData& d = o.pdata;
    d.state = OPTI_STEP_UP;
    d.ts = 0.0;
    d.tt = 10.0;
    d.band_hi = 50.1;
    d.band_lo = 49.9;
    d.x_filt = 50.0;
    d.x_prev = 50.0;
    d.first_hc = 4;
    d.hc_count = 12;  // half-cycles 1 .. 11 recorded
    double t = 1.0;
    for (int hc = 4; hc <= 11; ++hc) {
        const int i = hc - 1;
        const int k = hc - 4;  // 0 for the first stamp of the window
        double h = k % 2 == 1 ? 0.5 : 0.6;
        if (k == 1) h = c.h_first;
        if (k > 0) t += h;
        d.hc_time[i] = t;
        const double A = (k == 1) ? c.amp_first : (k % 2 == 1 ? 0.4 : 0.5);
        d.hc_max[i] = 50.0 + A / 2;
        d.hc_min[i] = 50.0 - A / 2;
        d.hc_up[i] = 51.0;
        d.hc_dn[i] = 51.0 - (k % 2 == 1 ? 5.0 : 4.0) * (k == 1 && c.amp_first == 0 ? 0 : A);
        d.hc_leave[i] = c.dead_time ? t : t - h;
    }
    o.pass();
    if (c.fault != 0) {
        EXPECT_EQ(o.fault, c.fault);
        return;
    }
    ASSERT_EQ(o.fault, 0);
    ASSERT_EQ(o.status, OPTI_CALC);
    EXPECT_EQ(o.alarm & (OPTI_ALM_DEADTIME | OPTI_ALM_RATE_GROUP), c.alarm);
    if (c.K == 0) return;
    const double G = 0.0175 * c.fast_slow + 0.25;
    EXPECT_NEAR(d.avg_ratio, c.K, 1e-9);
    EXPECT_NEAR(d.int_rate, c.rho, 1e-9);
    EXPECT_NEAR(o.calc_p, 0.35 * c.K * G, 1e-5);
    EXPECT_NEAR(o.calc_i, 0.76 * c.rho, 1e-5);
    EXPECT_FLOAT_EQ(o.calc_sdr, 0.1459f);
    EXPECT_DOUBLE_EQ(d.use_p, d.calc_p);
    EXPECT_NEAR(d.delta, 0.1, 1e-12);       // band half-width, at least the largest amplitude / 5
    EXPECT_NEAR(d.filt_coef, 0.04, 1e-8);  // 20 dt / T
}

INSTANTIATE_TEST_SUITE_P(Cases, PidOptiAnalysis, ::testing::ValuesIn(kAnalysisCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The second setpoint step's verdict, at its end: how far the value went from the reference,
// in test steps, in the direction of the steps (the sign of PRC_MV_LMT).
TEST(PidOpti, SecondStepReachTellsOvershootOrSluggishness)
{
    const struct {
        float prc_mv_lmt;
        double reach;  // in test steps
        int32_t alarm;
    } cases[] = {
        {20.0f, 3.5, OPTI_ALM_OVERSHOOT}, {20.0f, 2.0, 0},  {20.0f, 0.5, OPTI_ALM_SLUGGISH},
        {-20.0f, 3.5, OPTI_ALM_OVERSHOOT}, {-20.0f, 2.0, 0}, {-20.0f, 0.5, OPTI_ALM_SLUGGISH},
    };
    for (const auto& c : cases) {
        Opti o;
        o.v.prc_mv_lmt = c.prc_mv_lmt;
        ASSERT_TRUE(enabled_at_rest(o));
        pid_opti_pData& d = o.pdata;
        d.state = OPTI_STEP_TEST_2;
        d.ts = 5.0;  // the response time is over
        d.delta = 0.4;
        const double far = 50.0 + (c.prc_mv_lmt > 0 ? 1 : -1) * c.reach * d.delta;
        d.run_max = c.prc_mv_lmt > 0 ? far : 50.0;
        d.run_min = c.prc_mv_lmt > 0 ? 50.0 : far;
        o.pass();
        ASSERT_EQ(o.fault, 0);
        EXPECT_EQ(o.status, OPTI_AFTER_STEP_2);
        EXPECT_EQ(o.alarm & (OPTI_ALM_OVERSHOOT | OPTI_ALM_SLUGGISH), c.alarm)
            << c.prc_mv_lmt << " " << c.reach;
    }
}

TEST(PidOpti, DroopTypeAnalysesTheDroopSignal)
{
    // Type 2: the analysed value is the droop signal around DRP_REF; the process value stays
    // near sp - drp_ref. The controlled value is pv + droop.
    Opti o;
    Process p;
    o.v.proc_type = 2;
    o.v.sp = 100.0f;
    o.v.drp_ref = 50.0f;
    o.out = 50.0f;
    auto droop_pass = [&] {
        o.v.pv = 50.0f;
        o.v.droop = static_cast<float>(p.pv);
        o.v.track = o.out;
        o.pass();
        p.step(o.out, o.v.dt);
    };
    for (int i = 0; i < 300; ++i) droop_pass();
    o.v.enable = 1;
    int n = 0;
    for (; n < 200000 && o.status != OPTI_COMPLETE && o.fault == 0; ++n) droop_pass();
    ASSERT_EQ(o.fault, 0) << "status " << o.status;
    EXPECT_EQ(o.status, OPTI_COMPLETE);
    EXPECT_GT(o.calc_p, 0.0f);
    EXPECT_EQ(o.alarm & OPTI_ALM_DROOP_MOVE, 0);  // the process value did not move
    EXPECT_DOUBLE_EQ(o.pdata.band_hi + o.pdata.band_lo, 100.0);  // band around DRP_REF
}

TEST(PidOpti, ActuatorMovementLimitRaisesAlarm)
{
    Opti o;
    Process p;
    o.v.out_mv_lmt = 0.5f;  // the first step already uses the whole allowed movement
    settle(o, p);
    o.v.enable = 1;
    for (int n = 0; n < 20000 && o.status < 3 && o.fault == 0; ++n) loop_pass(o, p);
    ASSERT_TRUE(o.status >= 3 && o.status <= 6);
    EXPECT_NE(o.alarm & OPTI_ALM_ACT_LIMITED, 0);
    for (int n = 0; n < 2000 && o.fault == 0 && o.status <= 6; ++n) {
        loop_pass(o, p);
        ASSERT_LE(std::fabs(o.pdata.lvl_up - o.pdata.held_out), 0.5 + 1e-12);
        ASSERT_LE(std::fabs(o.pdata.held_out - o.pdata.lvl_dn), 0.5 + 1e-12);
    }
}

TEST(PidOpti, ProportionalTypeProposesNoIntegralGain)
{
    Opti o;
    Process p;
    settle(o, p, 600);
    o.v.pid_type = 1;  // taken with the snapshot at enabling
    o.v.enable = 1;
    for (int n = 0; n < 200000 && o.status < OPTI_CALC && o.fault == 0; ++n) loop_pass(o, p);
    ASSERT_EQ(o.fault, 0);
    ASSERT_GE(o.status, OPTI_CALC);
    EXPECT_EQ(o.calc_i, 0.0f);
    EXPECT_FLOAT_EQ(o.calc_sdr, 0.01f);
    EXPECT_GT(o.calc_p, 0.0f);
}

// Faults found by the block itself at enabling or during the test.
struct AbortCase {
    const char* name;
    void (*at_enable)(pid_opti_vars&);   // applied on the enabling pass
    void (*during)(pid_opti_vars&);      // applied some passes later (may be null)
    int32_t fault;
};

const AbortCase kAbortCases[] = {
    {"feedback_false", [](pid_opti_vars& v) { v.in_ctrl = 0; }, nullptr, OPTI_FLT_FEEDBACK},
    {"rate_ctrl", [](pid_opti_vars& v) { v.rate_ctrl = 1; }, nullptr, OPTI_FLT_RATE_CTRL},
    {"clr_state_at_enable", [](pid_opti_vars& v) { v.rst = 1; }, nullptr, OPTI_FLT_CLR_STATE},
    {"clr_state_during", [](pid_opti_vars&) {}, [](pid_opti_vars& v) { v.rst = 1; },
     OPTI_FLT_CLR_STATE},
    {"prc_mv_lmt_changed", [](pid_opti_vars&) {},
     [](pid_opti_vars& v) { v.prc_mv_lmt = 21.0f; }, OPTI_FLT_PRC_MV_CHANGED},
    {"out_mv_lmt_changed", [](pid_opti_vars&) {},
     [](pid_opti_vars& v) { v.out_mv_lmt = 9.0f; }, OPTI_FLT_OUT_MV_CHANGED},
    {"resp_changed", [](pid_opti_vars&) {}, [](pid_opti_vars& v) { v.resp_tm_lmt = 6.0f; },
     OPTI_FLT_RESP_CHANGED},
    {"pid_type_changed", [](pid_opti_vars&) {}, [](pid_opti_vars& v) { v.pid_type = 2; },
     OPTI_FLT_PID_TYPE_CHANGED},
    {"fast_slow_changed", [](pid_opti_vars&) {}, [](pid_opti_vars& v) { v.fast_slow = 60.0f; },
     OPTI_FLT_FAST_SLOW_CHANGED},
    {"proc_type_changed", [](pid_opti_vars&) {}, [](pid_opti_vars& v) { v.proc_type = 3; },
     OPTI_FLT_PROC_TYPE_CHANGED},
    {"sdr_crossed", [](pid_opti_vars& v) { v.sdr = 2.0f; },
     [](pid_opti_vars& v) { v.sdr = 0.9f; }, OPTI_FLT_SDR_CROSSED},
    {"sp_changed", [](pid_opti_vars&) {}, [](pid_opti_vars& v) { v.sp = 50.5f; },
     OPTI_FLT_SP_CHANGED},
    {"drp_ref_changed", [](pid_opti_vars&) {}, [](pid_opti_vars& v) { v.drp_ref = 1.0f; },
     OPTI_FLT_DRP_REF_CHANGED},
    {"drp_mv_lmt_changed", [](pid_opti_vars&) {},
     [](pid_opti_vars& v) { v.drp_mv_lmt = 11.0f; }, OPTI_FLT_DRP_MV_CHANGED},
    {"syscon_failed", [](pid_opti_vars&) {}, [](pid_opti_vars& v) { v.syscon_fail = 1; },
     OPTI_FLT_SYSCON},
    {"process_left_limit", [](pid_opti_vars&) {}, [](pid_opti_vars& v) { v.pv = 71.0f; },
     OPTI_FLT_PRC_MV},
    {"droop_left_limit", [](pid_opti_vars&) {}, [](pid_opti_vars& v) { v.droop = 10.5f; },
     OPTI_FLT_DRP_MV},
    {"non_finite_process", [](pid_opti_vars&) {},
     [](pid_opti_vars& v) { v.pv = std::numeric_limits<float>::quiet_NaN(); }, OPTI_FLT_INVALID},
};

class PidOptiAbort : public ::testing::TestWithParam<AbortCase> {};

TEST_P(PidOptiAbort, FaultStopsTheTestAndIsHeldUntilDisabled)
{
    const AbortCase& c = GetParam();
    Opti o;
    o.v.pv = 50.0f;
    o.v.track = 50.0f;
    o.pass();
    o.v.enable = 1;
    c.at_enable(o.v);
    o.pass();
    if (c.during != nullptr) {
        EXPECT_EQ(o.fault, 0);
        EXPECT_EQ(o.status, OPTI_SETTLING);
        for (int i = 0; i < 10; ++i) o.pass();
        c.during(o.v);
        o.pass();
    }
    // The fault shows at once; the optimiser is in the fault state by the next pass.
    EXPECT_EQ(o.fault, c.fault);
    o.pass();
    EXPECT_EQ(o.fault, c.fault);
    EXPECT_EQ(o.status, OPTI_FAULTED);
    EXPECT_TRUE(std::isfinite(o.out));
    EXPECT_DOUBLE_EQ(o.pdata.use_p, o.v.p_gain);
    // The first fault stays while enabled, also when a later one appears or the cause goes.
    o.v.in_ctrl = 0;
    o.v.pv = 50.0f;
    for (int i = 0; i < 5; ++i) o.pass();
    EXPECT_EQ(o.fault, c.fault);
    EXPECT_EQ(o.status, OPTI_FAULTED);
    o.v.enable = 0;
    o.v.in_ctrl = 1;
    o.v.syscon_fail = 0;
    o.pass();
    EXPECT_EQ(o.fault, 0);
    EXPECT_EQ(o.status, OPTI_READY);
}

INSTANTIATE_TEST_SUITE_P(Cases, PidOptiAbort, ::testing::ValuesIn(kAbortCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PidOpti, CpuLossWhileEnabledFaultsUntilDisabled)
{
    Opti o;
    o.v.pv = 50.0f;
    o.v.track = 50.0f;
    auto chunk_pass = [&](int32_t cpusgood) {
        pid_opti_chunk_limits(&o.v);
        pid_opti_track_cpus(&o.v, cpusgood);
        o.pass();
    };
    chunk_pass(7);
    chunk_pass(3);  // a change while disabled does not count
    EXPECT_EQ(o.v.syscon_fail, 0);
    o.v.enable = 1;
    chunk_pass(3);
    chunk_pass(3);
    EXPECT_EQ(o.fault, 0);
    chunk_pass(7);  // CPU C comes back: the set changed while enabled
    EXPECT_EQ(o.fault, OPTI_FLT_SYSCON);
    for (int i = 0; i < 5; ++i) chunk_pass(7);
    EXPECT_EQ(o.v.syscon_fail, 1);
    EXPECT_EQ(o.fault, OPTI_FLT_SYSCON);
    EXPECT_EQ(o.status, OPTI_FAULTED);
    o.v.enable = 0;
    chunk_pass(7);
    EXPECT_EQ(o.v.syscon_fail, 0);
    EXPECT_EQ(o.fault, 0);
}

TEST(PidOpti, ChunkLimitsClampInputs)
{
    Opti o;
    o.v.i_gain = 0.0f;
    o.v.p_gain = -1.0f;
    o.v.sdr = 500.0f;
    o.v.out_mv_lmt = 150.0f;
    o.v.resp_tm_lmt = 0.0f;
    o.v.fast_slow = 250.0f;
    o.v.proc_type = 9;
    o.v.lss_hss = -3;
    pid_opti_chunk_limits(&o.v);
    EXPECT_FLOAT_EQ(o.v.i_gain, 1e-5f);
    EXPECT_FLOAT_EQ(o.v.p_gain, 0.0f);
    EXPECT_FLOAT_EQ(o.v.sdr, 100.0f);
    EXPECT_FLOAT_EQ(o.v.out_mv_lmt, 100.0f);
    EXPECT_FLOAT_EQ(o.v.resp_tm_lmt, 0.005f);
    EXPECT_FLOAT_EQ(o.v.fast_slow, 200.0f);
    EXPECT_EQ(o.v.proc_type, 4);
    EXPECT_EQ(o.v.lss_hss, 0);
}

TEST(PidOpti, SdrMovingToExactlyOneIsNoCrossing)
{
    Opti o;
    o.v.pv = 50.0f;
    o.v.sdr = 2.0f;
    o.pass();
    o.v.enable = 1;
    o.pass();
    o.v.sdr = 1.0f;
    for (int i = 0; i < 5; ++i) o.pass();
    EXPECT_EQ(o.fault, 0);
    EXPECT_EQ(o.status, OPTI_SETTLING);
}

TEST(PidOpti, NoisyProcessFaultsOnMovementLimitTooLow)
{
    Opti o;
    o.v.prc_mv_lmt = 5.0f;  // band limit R +- 0.5
    o.v.track = 50.0f;
    o.v.pv = 50.0f;
    o.pass();
    o.v.enable = 1;
    int n = 0;
    for (; n < 2000 && o.fault == 0; ++n) {
        o.v.pv = 50.0f + ((n / 3) % 2 == 0 ? 2.0f : -2.0f);  // noise well beyond a tenth of 5
        o.pass();
    }
    EXPECT_EQ(o.fault, OPTI_FLT_MV_LMT_LOW);
    EXPECT_EQ(o.status, OPTI_FAULTED);
}

TEST(PidOpti, ProcessThatNeverLeavesTheBandTimesOut)
{
    // No response at all: each half-cycle times out after resp_tm_lmt, the count keeps
    // restarting, and after 40 x resp_tm_lmt the test ends with the timeout fault.
    Opti o;
    o.v.resp_tm_lmt = 0.5f;
    o.v.track = 50.0f;
    o.v.pv = 50.01f;  // just above the reference, inside the band
    o.pass();
    o.v.enable = 1;
    int max_count = 0;
    int n = 0;
    for (; n < 10000 && o.fault == 0; ++n) {
        o.pass();
        if (o.pdata.hc_count > max_count) max_count = o.pdata.hc_count;
    }
    EXPECT_EQ(o.fault, OPTI_FLT_TIMEOUT);
    EXPECT_EQ(max_count, 1);
    EXPECT_NEAR(n * 0.01, 40 * 0.5 + 0.1, 0.1);  // settling 2 x T/10, then 40 T
}

TEST(PidOpti, HalfCycleRecordsNeverRunPastTheLastEntry)
{
    Opti o;
    o.v.track = 50.0f;
    o.v.pv = 50.0f;
    o.pass();
    o.v.enable = 1;
    o.pass();
    // Put the test in an up half-cycle whose count is already past the arrays.
    pid_opti_pData& d = o.pdata;
    d.state = OPTI_STEP_UP;
    d.band_hi = 50.01;
    d.band_lo = 49.99;
    d.lvl_up = 55.0;
    d.lvl_dn = 45.0;
    d.hc_count = kOptiHalfCycles;
    d.first_hc = 41;
    o.v.pv = 60.0f;  // crosses at once
    d.x_filt = 60.0;
    d.x_prev = 60.0;
    o.pass();
    EXPECT_EQ(o.fault, 0);
    EXPECT_EQ(d.hc_count, kOptiHalfCycles + 1);
    EXPECT_DOUBLE_EQ(d.hc_up[kOptiHalfCycles - 1], 55.0);  // the last entry was recorded
    pid_opti_pData before;
    std::memcpy(&before, &d, sizeof d);
    o.v.pv = 40.0f;
    o.pass();
    EXPECT_EQ(o.fault, OPTI_FLT_TIMEOUT);
    EXPECT_EQ(o.status, OPTI_FAULTED);
    EXPECT_EQ(0, std::memcmp(before.hc_time, d.hc_time, sizeof d.hc_time));
    EXPECT_EQ(0, std::memcmp(before.hc_min, d.hc_min, sizeof d.hc_min));
    EXPECT_EQ(d.hc_count, kOptiHalfCycles + 1);
}

TEST(PidOpti, ReportedStatusOfLaterHalfCycles)
{
    Opti o;
    Process p;
    settle(o, p);
    o.v.enable = 1;
    bool saw_first = false, saw_later = false;
    for (int n = 0; n < 20000 && o.fault == 0 && o.status != OPTI_CALC; ++n) {
        loop_pass(o, p);
        if (o.status == 3 || o.status == 4) {
            saw_first = true;
            EXPECT_EQ(o.pdata.hc_count, 1);
        }
        if (o.status == 5 || o.status == 6) {
            saw_later = true;
            EXPECT_GT(o.pdata.hc_count, 1);
        }
    }
    EXPECT_TRUE(saw_first);
    EXPECT_TRUE(saw_later);
}

// All behaviour state is in the record and its buffer: restoring their bytes (as a rejoining
// CPU receives them with tmrSection) replays the same passes exactly.
TEST(PidOpti, RecordAndBufferCarryAllState)
{
    Opti o;
    Process p;
    settle(o, p);
    o.v.enable = 1;
    for (int n = 0; n < 1500; ++n) loop_pass(o, p);
    ASSERT_EQ(o.fault, 0);
    ASSERT_GT(o.status, OPTI_SETTLING);

    pid_opti_vars rec;
    pid_opti_pData buf;
    std::memcpy(&rec, &o.v, sizeof rec);
    std::memcpy(&buf, &o.pdata, sizeof buf);
    const float out0 = o.out;
    const Process p0 = p;
    std::vector<float> first;
    for (int n = 0; n < 2000; ++n) {
        loop_pass(o, p);
        first.push_back(o.out);
        first.push_back(static_cast<float>(o.status));
    }
    std::memcpy(&o.v, &rec, sizeof rec);
    std::memcpy(&o.pdata, &buf, sizeof buf);
    o.out = out0;
    p = p0;
    for (int n = 0; n < 2000; ++n) {
        loop_pass(o, p);
        ASSERT_EQ(first[2 * n], o.out) << "pass " << n;
        ASSERT_EQ(first[2 * n + 1], static_cast<float>(o.status)) << "pass " << n;
    }
}

TEST(PidOpti, SaveAndLoadModesCarryThePidThroughThePool)
{
    Opti a, b;
    Process pa, pb;
    for (int n = 0; n < 200; ++n) {
        loop_pass(a, pa);
        b.v.pv = static_cast<float>(pb.pv);
        b.v.track = b.out;
        b.pass(1);
        pb.step(b.out, b.v.dt);
    }
    // Lose the buffer's PID state; mode 2 brings it back from the pool copies.
    b.pdata.pid_lead = 1e6;
    b.pdata.pid_integ = -1e6;
    b.pdata.x_filt = 0;
    b.status = 77;
    b.v.pv = static_cast<float>(pb.pv);
    b.v.track = b.out;
    b.pass(2);
    a.v.pv = static_cast<float>(pa.pv);
    a.v.track = a.out;
    a.pass();
    EXPECT_NEAR(a.out, b.out, 1e-3);
    EXPECT_EQ(b.status, 77);  // status outputs unchanged in the load mode
    EXPECT_NEAR(b.pdata.pid_integ, a.pdata.pid_integ, 1e-3);
}

}  // namespace

TEST(PidOpti, EnablingHoldsTheFilteredOutputOfThatMoment)
{
    // Enabled from the very first pass: the held output is the tracked 60, not the cleared record.
    Opti o;
    o.v.pv = 50.0f;
    o.v.track = 60.0f;
    o.v.enable = 1;
    o.pass();
    EXPECT_EQ(o.status, OPTI_SETTLING);
    EXPECT_FLOAT_EQ(o.out, 60.0f);
    o.pass();
    EXPECT_FLOAT_EQ(o.out, 60.0f);

    // A fault, one disabled pass with the tracking input now at 40, then enabled again: the
    // test holds 40, not what it held before the fault.
    o.v.in_ctrl = 0;
    o.pass();
    o.pass();
    EXPECT_EQ(o.status, OPTI_FAULTED);
    o.v.in_ctrl = 1;
    o.v.track = 40.0f;
    o.v.enable = 0;
    o.pass();
    EXPECT_EQ(o.status, OPTI_READY);
    o.v.enable = 1;
    o.pass();
    EXPECT_EQ(o.status, OPTI_SETTLING);
    EXPECT_FLOAT_EQ(o.out, 40.0f);
}
