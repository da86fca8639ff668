/*
 * Finds PID gains for a running loop by making it oscillate, and carries the PID that drives the
 * output around that test. pid_opti is the pass entry: it detects edges and changed parameters,
 * hands its findings to RunOptiPID through ext_fault, then checks and publishes the result.
 * RunOptiPID filters the analysed value, runs one state function and either outputs the test level
 * or calls PID_2_OPTI with the gains in force. Settling measures the noise band, the oscillation
 * fills the half-cycle table, analyse turns it into gains, and two setpoint steps try them. Test
 * progress lives in pid_opti_pData, while latches and snapshots of the inputs live in
 * pid_opti_vars.
 */
#include "runtime/blocks/pid_opti.h"

#include <cmath>
#include <cstring>

namespace {

// Seed for running extremes: a maximum starts at -kBig and a minimum at kBig, so the first sample
// replaces both. Until then the maximum lies below the minimum, which settling uses to recognise
// an empty window.
constexpr double kBig = 3e38;

// These types analyse pv against sp; every other type analyses droop against drp_ref.
inline bool is_pv_type(int32_t proc_type)
{
    return proc_type == 1 || proc_type == 3 || proc_type == 5;
}

// Types that correct the droop extremes by the movement of the process value.
inline bool is_droop_type(int32_t proc_type)
{
    return proc_type == 2 || proc_type == 4 || proc_type == 6;
}

// Keeps the highest code raised so far, so a lower code that comes later does not replace it. The
// code is cleared on the disabled pass that returns the record to OPTI_READY.
inline void raise_fault(pid_opti_pData* d, int32_t code)
{
    if (code > d->fault) d->fault = code;
}

// hc_count is the 1-based number of the half-cycle to be recorded next. first_hc = 41 means that
// no analysis window has been chosen, because oscillation accepts a start only up to 40.
void clear_records(pid_opti_pData* d)
{
    for (int32_t i = 0; i < kOptiHalfCycles; ++i) {
        d->hc_time[i] = 0.0;
        d->hc_max[i] = 0.0;
        d->hc_min[i] = 0.0;
        d->hc_up[i] = 0.0;
        d->hc_dn[i] = 0.0;
        d->hc_leave[i] = 0.0;
    }
    d->hc_count = 1;
    d->first_hc = 41;
}

// Everything a new test starts from (enabling, restart).
void start_test(pid_opti_pData* d, double R, double L)
{
    // The fault is left alone here, so a restart during a fault does not get the state machine
    // running again.
    d->state = OPTI_SETTLING;
    d->ts = 0.0;
    d->tt = 0.0;
    d->run_max = -kBig;
    d->run_min = kBig;
    d->pv_hi = -kBig;
    d->pv_lo = kBig;
    d->pv_max = -kBig;
    d->pv_min = kBig;
    // Provisional band of a tenth of the movement limit to each side; settling replaces it with
    // the measured one.
    d->band_hi = R + L / 10.0;
    d->band_lo = R - L / 10.0;
    clear_records(d);
    d->mark_up = 1;
    d->mark_dn = 1;
    d->seq64 = 0;
    d->have_prev_leave = 0;
    d->left = 0;
    d->calc_p = 0.0;
    d->calc_i = 0.0;
    d->calc_sdr = 0.0;
    d->alarm = 0;
    // The caller sets held_out before a newly enabled test. A restart keeps the earlier held_out,
    // so it returns to the output from before the first test and not to a step level.
    d->test_out = d->held_out;
}

// Output levels from the steps, inside held output +- out_mv_lmt and 0..100.
void set_levels(pid_opti_pData* d, double out_mv_lmt)
{
    // Only the levels are clipped to 0..100, the steps keep their size. With held_out 95, both
    // steps 10 and a limit of 20, the levels become 100 and 85, and the clipped upper one raises
    // the alarm.
    if (d->step_up > out_mv_lmt) d->step_up = out_mv_lmt;
    if (d->step_dn > out_mv_lmt) d->step_dn = out_mv_lmt;
    bool limited = d->step_up >= 0.99 * out_mv_lmt || d->step_dn >= 0.99 * out_mv_lmt;
    d->lvl_up = d->held_out + d->step_up;
    if (d->lvl_up >= 100.0) {
        d->lvl_up = 100.0;
        limited = true;
    }
    d->lvl_dn = d->held_out - d->step_dn;
    if (d->lvl_dn <= 0.0) {
        d->lvl_dn = 0.0;
        limited = true;
    }
    if (limited) d->alarm |= OPTI_ALM_ACT_LIMITED;
}

// Alarm 64 also follows this sequence of half-cycle ends since the test started: an up
// timeout, a down crossing, an up crossing; a later down timeout raises it.
void seq64_event(pid_opti_pData* d, bool up, bool crossed)
{
    // Stage 3 is kept until a new test starts: crossings and up timeouts no longer move it, and
    // each down timeout raises the alarm. Before that, an event out of order sends the sequence
    // back to 0, except an up timeout, which restarts it at 1.
    if (d->seq64 >= 3) {
        if (!up && !crossed) d->alarm |= OPTI_ALM_RESP_TM;
        return;
    }
    if (up && !crossed) {
        d->seq64 = 1;
    } else if (!up && crossed) {
        d->seq64 = d->seq64 == 1 ? 2 : 0;
    } else if (up && crossed) {
        d->seq64 = d->seq64 == 2 ? 3 : 0;
    } else {
        d->seq64 = 0;
    }
}

// Adapts the step of the direction that now begins, from the extreme reached on its side.
void adapt_step(pid_opti_pData* d, bool down, bool crossed, double R)
{
    // A marker of 1 means the last step in this direction timed out or none has finished yet. The
    // step is then doubled if the value at least reached R, and quadrupled if it did not.
    double* step = down ? &d->step_dn : &d->step_up;
    const int32_t marker = down ? d->mark_dn : d->mark_up;
    if (down) {
        const double ext = d->side_min;
        // With R = 50 and band_lo = 49.5, D is 0.5: a minimum below 47 shrinks the step to 0.75 of
        // its size. After a crossing, a minimum from 47 to 49.45 enlarges it by 1.5, and one above
        // 49.45 doubles it.
        const double D = R - d->band_lo;
        if (marker == 1) {
            *step *= ext <= R ? 2.0 : 4.0;
        } else if (ext < R - 6.0 * D) {
            *step *= 0.75;
        } else if (crossed) {
            if (ext <= R - 1.1 * D) {
                *step *= 1.5;
            } else {
                *step *= 2.0;
                // The swing was barely wider than the band, so the window start is dropped and the
                // analysis waits for later half-cycles.
                d->first_hc = 41;
            }
        }
    } else {
        const double ext = d->side_max;
        // Mirror image of the down branch, with the highest value measured against the upper band
        // edge.
        const double D = d->band_hi - R;
        if (marker == 1) {
            *step *= ext >= R ? 2.0 : 4.0;
        } else if (ext > R + 6.0 * D) {
            *step *= 0.75;
        } else if (crossed) {
            if (ext >= R + 1.1 * D) {
                *step *= 1.5;
            } else {
                *step *= 2.0;
                d->first_hc = 41;
            }
        }
    }
}

// Ends the present step and begins the opposite one. The order matters: adapt_step needs the old
// side extremes, set_levels needs the adapted steps, and test_out needs the new levels. A
// half-cycle must be recorded before this call, which overwrites its levels and extremes.
void flip(pid_opti_pData* d, bool crossed, double R, double xf, double out_mv_lmt)
{
    const bool now_down = d->state == OPTI_STEP_UP;
    // osc_first is 1 only during the first oscillation pass; a flip on that pass keeps the step
    // sizes chosen by settling.
    if (d->osc_first == 0) adapt_step(d, now_down, crossed, R);
    set_levels(d, out_mv_lmt);
    // side_min restarts only when a down step begins, so it also covers the following up step,
    // during which a lagging value may still fall. side_max does the same for the up step.
    if (now_down) {
        d->side_min = xf;
    } else {
        d->side_max = xf;
    }
    d->run_max = xf;
    d->run_min = xf;
    d->left = 0;
    // Stands in for the leave time when the value jumps over the band between two passes.
    d->hc_start = d->tt;
    d->state = now_down ? OPTI_STEP_DOWN : OPTI_STEP_UP;
    d->test_out = now_down ? d->lvl_dn : d->lvl_up;
    d->ts = 0.0;
}

// Records the half-cycle that ends with a crossing of the band.
void record_half_cycle(pid_opti_pData* d, const pid_opti_vars* v, double R)
{
    const int32_t idx = d->hc_count - 1;  // the caller has checked 1 <= hc_count <= 40
    double mx = d->run_max;
    double mn = d->run_min;
    // Droop types widen the extremes by the movement of pv beyond its settling range, but by no
    // more than the distance already reached. With R = 10 and mx = 12, a rise of 1 gives 13 and a
    // rise of 5 gives 14.
    if (is_droop_type(v->proc_type)) {
        const double rise = d->pv_max - d->pv_hi;
        if (rise >= 0.0 && rise <= mx - R) {
            mx = mx + rise;
        } else if (rise > mx - R) {
            mx = 2.0 * mx - R;
        }
        const double fall = d->pv_lo - d->pv_min;
        if (fall >= 0.0 && fall <= R - mn) {
            mn = mn - fall;
        } else if (fall > R - mn) {
            mn = 2.0 * mn - R;
        }
        // pv_max and pv_min are not restarted by flip, so the movement of pv over the whole
        // oscillation so far is compared with the swing of this one half-cycle.
        if (d->pv_max - d->pv_min > d->run_max - d->run_min) d->alarm |= OPTI_ALM_DROOP_MOVE;
    }
    d->hc_time[idx] = d->tt;
    d->hc_max[idx] = mx;
    d->hc_min[idx] = mn;
    d->hc_up[idx] = d->lvl_up;
    d->hc_dn[idx] = d->lvl_dn;
    // hc_time minus this value is the time the value took to cross the band, which analyse needs
    // for the dead-time sum.
    d->hc_leave[idx] = d->left != 0 ? d->leave_time : d->hc_start;
}

// Proposes gains from the recorded half-cycles; returns false on a fault.
bool analyse(pid_opti_pData* d, const pid_opti_vars* v, double E, double L)
{
    // oscillation calls this once half-cycle f+7 is recorded. For f = 4 that is when hc_count
    // reaches 12, and half-cycles 4 to 11 are read.
    const int32_t f = d->first_hc;
    // Window: time stamps of half-cycles f .. f+6, amplitudes of f+1 .. f+6, dead-time sums
    // over f+2 .. f+7. Every index is checked against the arrays before use.
    if (f < 1 || f + 7 > kOptiHalfCycles || f >= 39) {
        raise_fault(d, OPTI_FLT_INVALID);
        return false;
    }
    const double bw = d->band_hi - d->band_lo;
    // Written as a negation so that a NaN width is refused as well; the width is a divisor further
    // down.
    if (!(bw > 0.0)) {
        raise_fault(d, OPTI_FLT_INVALID);
        return false;
    }
    double r_sum = 0.0, h_sum = 0.0;
    double r_min = kBig, r_max = -kBig, h_min = kBig, h_max = -kBig, a_max = 0.0;
    for (int32_t k = 1; k <= 6; ++k) {
        const int32_t i = f + k - 1;  // 0-based index of half-cycle f+k
        const double A = d->hc_max[i] - d->hc_min[i];
        if (!(A > 0.0)) {
            raise_fault(d, OPTI_FLT_INVALID);
            return false;
        }
        // Output swing per swing of the value: levels of 60 and 40 with a value swing of 4 give 5.
        const double r = (d->hc_up[i] - d->hc_dn[i]) / A;
        if (!(r > 0.0)) {
            raise_fault(d, OPTI_FLT_INVALID);
            return false;
        }
        double h = d->hc_time[i] - d->hc_time[i - 1];
        // The floor keeps the reciprocals below finite when two crossings follow each other
        // closely.
        if (h < 0.05) h = 0.05;
        r_sum += r;
        h_sum += h;
        if (r < r_min) r_min = r;
        if (r > r_max) r_max = r;
        if (h < h_min) h_min = h;
        if (h > h_max) h_max = h;
        if (A > a_max) a_max = A;
    }
    const double r_bar = r_sum / 6.0;
    const double h_bar = h_sum / 6.0;
    double rho = 1.0 / h_bar;
    // Multiplied by h_max this reads h_max / h_min > 21: half-cycles of 0.1 s and 2.2 s in one
    // window are too uneven to give gains.
    if (1.0 / h_min - 1.0 / h_max > 20.0 / h_max) {
        raise_fault(d, OPTI_FLT_RESP_VARIANT);
        return false;
    }
    // A weight of 50 uses the averages, 100 the largest ratio and the shortest half-cycle, 0 the
    // smallest ratio and the longest. Above 100 it extrapolates: r_bar = 5 and r_max = 6 give K =
    // 8 at 200.
    const double FS = v->fast_slow;
    double K;
    if (FS >= 50.0) {
        K = ((100.0 - FS) * r_bar + (FS - 50.0) * r_max) / 50.0;
        rho = ((100.0 - FS) * rho + (FS - 50.0) / h_min) / 50.0;
    } else {
        K = (FS * r_bar + (50.0 - FS) * r_min) / 50.0;
        rho = (FS * rho + (50.0 - FS) / h_max) / 50.0;
    }
    // Each crossing time is scaled from the band to the full swing. If A = 4, bw = 1 and a
    // crossing takes 0.1 s, each half-cycle adds 0.4 and six add 2.4; with h_bar = 1.6 phi becomes
    // 1 - 2.4 / 4.8 = 0.5.
    double sigma = 0.0;
    for (int32_t k = 2; k <= 7; ++k) {
        const int32_t i = f + k - 1;
        const double A = d->hc_max[i] - d->hc_min[i];
        sigma += (A / bw) * (d->hc_time[i] - d->hc_leave[i]);
    }
    const double phi = 1.0 - sigma / (3.0 * h_bar);
    double F = 1.0;
    if (v->proc_type < 5) {
        // F stays at 1 up to phi = 0.5 and reaches its ceiling of 3 at 0.9. At 0.7 it is 2, which
        // halves K and doubles rho. The alarm starts above phi = 0.55.
        const double vv = 5.0 * phi - 1.5;
        F = vv >= 1.0 ? (vv < 3.0 ? vv : 3.0) : 1.0;
        if (vv > 1.25) d->alarm |= OPTI_ALM_DEADTIME;
    }
    rho = rho * F;
    K = K / F;
    const double T = v->resp_tm_lmt;
    // A long response time gives a slower filter: dt = 0.01 and T = 10 give 0.02, while T = 0.5
    // would give 0.4 and is held at 0.3. The new coefficient acts from the next pass.
    const double c = 20.0 * static_cast<double>(v->dt) / T;
    d->filt_coef = c < 0.3 ? c : 0.3;
    const double G = 0.0175 * FS + 0.25;
    // The proposed ratio stays on the same side of 1 as the configured one, because PID_2_OPTI
    // changes its formulas there. The values for the two sides are close to reciprocals of each
    // other.
    const bool sdr_le1 = v->sdr <= 1.0f;
    if (v->pid_type == 1) {
        d->calc_p = 0.2 * K * G;
        d->calc_i = 0.0;
        d->calc_sdr = sdr_le1 ? 0.01 : 100.0;
    } else if (v->pid_type == 2) {
        d->calc_p = 0.3 * K * G;
        d->calc_i = 0.4 * rho;
        d->calc_sdr = sdr_le1 ? 0.01 : 100.0;
    } else {
        d->calc_p = 0.35 * K * G;
        d->calc_i = 0.76 * rho;
        if (rho < 0.0) {
            d->calc_sdr = sdr_le1 ? 0.01 : 100.0;
        } else {
            d->calc_sdr = sdr_le1 ? 0.1459 : 6.8531;
        }
    }
    if (h_min < 40.0 * E) d->alarm |= OPTI_ALM_RATE_GROUP;
    // Size of the later setpoint steps. The cap comes last and wins, so even the double step asks
    // for no more than half the movement limit. With bw = 1, a_max = 4 and L = 10 the result is
    // 0.8.
    double delta = bw / 2.0;
    if (delta < a_max / 5.0) delta = a_max / 5.0;
    if (delta > 0.25 * L) delta = 0.25 * L;
    d->delta = delta;
    d->avg_half = h_bar;
    d->avg_ratio = K;
    d->dead_frac = phi;
    d->int_rate = rho;
    // These gains reach the PID only after state 7, because the output is still test_out until
    // then.
    d->use_p = d->calc_p;
    d->use_i = d->calc_i;
    d->use_sdr = d->calc_sdr;
    d->state = OPTI_CALC;
    d->ts = 0.0;
    return true;
}

// What the states read of one pass besides the record and the buffer (see RunOptiPID).
struct PassValues {
    double xf;    // filtered analysed value
    double R;     // its reference
    // Magnitude only; the sign of the configured limit goes into dir.
    double L;     // its movement limit
    double dir;   // direction of the setpoint test steps: 1 up, -1 down
    double T;     // response-time limit
    double FS;    // fast/slow weight
    double sp;    // setpoint
    // Longer than dt when passes were skipped, so the timers and the PID see the real time
    // elapsed.
    double E;     // time since the last full pass
};

// State 2, settling: the output held while the noise band is measured, then the first steps
// sized from the band and the oscillation begun on the side away from the value.
void settling(const pid_opti_vars* v, pid_opti_pData* d, const PassValues& p)
{
    const double xf = p.xf;
    const double R = p.R;
    d->calc_p = 0.0;
    d->calc_i = 0.0;
    d->calc_sdr = 0.0;
    d->test_out = d->held_out;
    // The first window W lets the value come to rest and the second records its extremes. With T =
    // 10 and type 1 nothing is recorded up to 1 s, and the recording ends at 2 s.
    const double W = (v->proc_type == 3 || v->proc_type == 4) ? p.T / 2.0 : p.T / 10.0;
    if (d->ts <= W) return;
    if (d->ts <= 2.0 * W) {
        if (xf > d->run_max) d->run_max = xf;
        if (xf < d->run_min) d->run_min = xf;
        if (is_droop_type(v->proc_type)) {
            if (v->pv > d->pv_hi) d->pv_hi = v->pv;
            if (v->pv < d->pv_lo) d->pv_lo = v->pv;
        }
        return;
    }
    if (d->run_max < d->run_min) {  // nothing recorded (a very short window)
        d->run_max = xf;
        d->run_min = xf;
    }
    if (d->pv_hi < d->pv_lo) {
        d->pv_hi = v->pv;
        d->pv_lo = v->pv;
    }
    const double spread = d->run_max - d->run_min;
    // The full spread is laid on each side of R, but at least 0.05 % of R. R = 100 with a spread
    // of 0.02 gives B = 0.05 and a band from 99.95 to 100.05.
    const double B = 0.0005 * R > spread ? 0.0005 * R : spread;
    d->band_hi = R + B;
    d->band_lo = R - B;
    // The test needs a noise band that fits within a tenth of the movement limit on each side. The
    // state stays as it is here; RunOptiPID moves it to the faulted state on the same pass.
    if (R + p.L / 10.0 < d->band_hi || R - p.L / 10.0 > d->band_lo) {
        raise_fault(d, OPTI_FLT_MV_LMT_LOW);
        return;
    }
    const double oml = v->out_mv_lmt;
    // The step is 500 times B relative to the value: B = 0.4 at xf = 100 gives 2. A zero value has
    // no such ratio and takes the full limit. The limit is applied after the floor of 0.5, so a
    // smaller limit wins.
    double S = xf == 0.0 ? oml : 500.0 * B / xf;
    if (S < 0.5) S = 0.5;
    if (S > oml) S = oml;
    d->step_up = S;
    d->step_dn = S;
    set_levels(d, oml);
    d->mon = S;
    d->mark_up = 1;
    d->mark_dn = 1;
    d->osc_first = 1;
    d->seq64 = 0;
    d->have_prev_leave = 0;
    d->left = 0;
    d->hc_start = d->tt;
    d->side_max = xf;
    d->side_min = xf;
    d->run_max = xf;
    d->run_min = xf;
    d->pv_max = v->pv;
    d->pv_min = v->pv;
    // The first step drives the value back towards the reference, so it has to pass through the
    // band before it counts as a crossing.
    if (xf >= R) {
        d->state = OPTI_STEP_DOWN;
        d->test_out = d->lvl_dn;
    } else {
        d->state = OPTI_STEP_UP;
        d->test_out = d->lvl_up;
    }
    d->ts = 0.0;
}

// States 3 and 4, oscillation: the output at the up or down level until the value crosses the
// far side of the band (a half-cycle recorded) or the response time runs out (the count
// restarts); either flips the step. Enough recorded half-cycles are analysed.
void oscillation(const pid_opti_vars* v, pid_opti_pData* d, const PassValues& p)
{
    const double xf = p.xf;
    const double T = p.T;
    const bool up = d->state == OPTI_STEP_UP;
    // Stops before record_half_cycle could index past the table. tt runs from the start of the
    // test, so the settling time counts towards the 40 response times.
    if (d->hc_count > kOptiHalfCycles || d->tt > 40.0 * T) {
        raise_fault(d, OPTI_FLT_TIMEOUT);
        return;
    }
    d->test_out = up ? d->lvl_up : d->lvl_dn;
    if (xf > d->run_max) d->run_max = xf;
    if (xf < d->run_min) d->run_min = xf;
    if (xf > d->side_max) d->side_max = xf;
    if (xf < d->side_min) d->side_min = xf;
    if (is_droop_type(v->proc_type)) {
        if (v->pv > d->pv_max) d->pv_max = v->pv;
        if (v->pv < d->pv_min) d->pv_min = v->pv;
    }
    // The value leaves the far side of the band: note the departure once.
    if (d->left == 0 && xf >= d->band_lo && xf <= d->band_hi) {
        d->left = 1;
        d->leave_time = d->tt;
        // Compares successive entries into the band; the first one has no predecessor and is only
        // stored.
        if (d->have_prev_leave != 0 && d->leave_time - d->prev_leave > 0.75 * T) {
            d->alarm |= OPTI_ALM_RESP_TM;
        }
        d->prev_leave = d->leave_time;
        d->have_prev_leave = 1;
    }
    // An up step ends only above the band and a down step only below it, so noise inside the band
    // cannot flip the output.
    const bool crossed = up ? xf > d->band_hi : xf < d->band_lo;
    if (crossed) {
        record_half_cycle(d, v, p.R);
        const int32_t n = d->hc_count;
        d->hc_count = n + 1;
        if (up) {
            d->mark_up = 0;
        } else {
            d->mark_dn = 0;
        }
        seq64_event(d, up, true);
        // Must precede flip, which may drop the window again when it doubles a step. Crossing
        // number 2 sets the start to 4, leaving out the half-cycles shaped by the first step
        // sizes.
        if (n > 1 && d->first_hc > 40) d->first_hc = n + 2;
        flip(d, true, p.R, xf, v->out_mv_lmt);
    } else if (d->ts > T) {
        // A timed-out step breaks the chain of consecutive half-cycles that analyse takes time
        // differences from, so recording starts over at the first entry.
        d->hc_count = 1;
        d->first_hc = 41;
        if (up) {
            d->mark_up = 1;
        } else {
            d->mark_dn = 1;
        }
        seq64_event(d, up, false);
        flip(d, false, p.R, xf, v->out_mv_lmt);
    }
    d->osc_first = 0;
    // Runs after flip, so the level held during state 7 is the one of the step just begun, and
    // OPTI_CALC replaces the state that flip set.
    if (d->first_hc <= 40 && d->hc_count - d->first_hc >= 8) {
        analyse(d, v, p.E, p.L);
    }
}

// State 7: the last step level held for a quarter of the half-period, then the PID takes over
// with the proposed gains; true on that pass (the PID continues bumplessly from the output
// held before the test).
bool calc_wait(pid_opti_pData* d)
{
    if (d->ts >= d->avg_half / 4.0) {
        d->mon = d->dead_frac;
        d->state = OPTI_AT_SP_1;
        d->ts = 0.0;
        return true;
    }
    return false;
}

// States 8, 10 and 12: closed loop at the setpoint for a response time, the reference output
// and value noted every pass for the step that follows.
void at_setpoint(pid_opti_pData* d, const PassValues& p)
{
    // Restarted every pass, so the extremes of the next step begin at the last value before it.
    d->run_max = p.xf;
    d->run_min = p.xf;
    // The output of this pass has not been computed yet, so the previous one is noted.
    d->ref_out = d->out_prev;
    d->ref_x = p.xf;
    if (d->ts >= p.T) {
        d->state = d->state == OPTI_AT_SP_1      ? OPTI_STEP_TEST_1
                   : d->state == OPTI_AFTER_STEP_1 ? OPTI_AT_SP_2
                                                   : OPTI_STEP_TEST_2;
        d->ts = 0.0;
    }
}

// State 9: the reference one test step off the setpoint; at its end the closed-loop ratio
// corrects the integral gain.
void first_step(const pid_opti_vars* v, pid_opti_pData* d, const PassValues& p)
{
    const double xf = p.xf;
    if (xf > d->run_max) d->run_max = xf;
    if (xf < d->run_min) d->run_min = xf;
    if (d->ts > p.T) {
        d->state = OPTI_AFTER_STEP_1;
        d->ts = 0.0;
        const double dx = xf - d->ref_x;
        // Without any movement of the value the ratio below has no meaning, so the test ends in a
        // fault.
        if (dx == 0.0) {
            raise_fault(d, OPTI_FLT_INVALID);
        } else if (v->proc_type < 5) {
            // Output change per value change over the step, compared with the ratio from the
            // oscillation. avg_ratio / q = 1 gives a factor of 2, 5.5 gives 1.5, and 10 or more
            // gives 1.
            const double q = std::fabs((d->out_prev - d->ref_out) / dx);
            double factor = 1.0;
            if (q <= 0.0) {
                d->mon = 0.0;
            } else {
                d->mon = 4.444444 - 0.444444 * d->avg_ratio / q;
                factor = d->mon > 4.0 ? 2.0 : d->mon < 0.0 ? 1.0 : 0.25 * d->mon + 1.0;
            }
            // The weight scales the factor by 0.5 at 0, 0.875 at 50 and 1.25 at 100. calc_i is the
            // reported gain and use_i the one in force, so both are corrected.
            const double m = factor * (0.0075 * p.FS + 0.5);
            d->calc_i *= m;
            d->use_i *= m;
        }
    } else {
        *v->use_ref = p.sp + p.dir * d->delta;
    }
}

// State 13: the reference two test steps off the setpoint; at its end the reach of the value
// tells overshoot or sluggishness.
void second_step(const pid_opti_vars* v, pid_opti_pData* d, const PassValues& p)
{
    const double xf = p.xf;
    if (xf > d->run_max) d->run_max = xf;
    if (xf < d->run_min) d->run_min = xf;
    if (d->ts >= p.T) {
        d->state = OPTI_AFTER_STEP_2;
        d->ts = 0.0;
        // The target is two deltas from the setpoint. With delta = 0.8 that is 1.6: a reach above
        // 2.4 counts as overshoot and one below 0.8 as sluggish.
        const double far = p.dir > 0.0 ? d->run_max - p.R : p.R - d->run_min;
        if (far > 3.0 * d->delta) d->alarm |= OPTI_ALM_OVERSHOOT;
        if (far < d->delta) d->alarm |= OPTI_ALM_SLUGGISH;
    } else {
        *v->use_ref = p.sp + p.dir * 2.0 * d->delta;
    }
}

// States 14 and 15: a response time each, then the next; 16 is final.
void settle_end(pid_opti_pData* d, const PassValues& p)
{
    if (d->ts >= p.T) {
        // Relies on states 14, 15 and 16 having consecutive values.
        d->state += 1;
        d->ts = 0.0;
    }
}

// Movement checks, while enabled without fault: the process value or the droop signal moved
// further from its reference than allowed.
void check_movement(const pid_opti_vars* v, pid_opti_pData* d, bool pv_type)
{
    if (d->fault != 0) return;
    // The PID balances pv + droop against sp, so for the droop types pv is expected at sp -
    // drp_ref.
    const double pv_ref = pv_type ? v->sp : v->sp - v->drp_ref;
    if (std::fabs(v->pv - pv_ref) > std::fabs(static_cast<double>(v->prc_mv_lmt))) {
        raise_fault(d, OPTI_FLT_PRC_MV);
    }
    if (v->drp_check != 0 &&
        std::fabs(static_cast<double>(v->droop) - v->drp_ref) >
            std::fabs(static_cast<double>(v->drp_mv_lmt))) {
        raise_fault(d, OPTI_FLT_DRP_MV);
    }
}

}  // namespace

// One PID pass in reset-feedback form: the error goes through a lead-lag and the gain G, and the
// integral is a lag that follows the tracking input. The result lies in 0..100, apart from the
// push values 101 and -1 and the bumpless pass, which returns track itself.
double PID_2_OPTI(pid_opti_pData* d, double ref, double value, double track, double p_gain,
                  double i_gain, double sdr, double thresh, double dt, int32_t prop_only,
                  int32_t rate_ctrl, int32_t lss_hss, int32_t in_ctrl, int32_t bumpless,
                  double first_pass)
{
    const double K = i_gain;
    const double S = sdr;
    // The floor only protects the divisions; G below still uses K, so a zero integral gain gives a
    // zero loop gain outside the proportional-only mode.
    const double Ke = K > 0.0 ? K : 1e-5;
    double Td, Tf, Kr;
    // Ratios on opposite sides of 1 swap the lead and reset times. With K = 0.5 and a small dt, S
    // = 4 gives Td = 0.5 and 1/Kr = 2, while S = 0.25 gives Td = 2 and 1/Kr = 0.5.
    if (S > 1.0) {
        Kr = Ke;
        if (S >= 100.0 || dt > 1.0 / (Ke * S)) {
            Td = 0.0;
            Tf = 1.0 / (20.0 * Ke);
        } else {
            Td = 1.0 / (Ke * S);
            Tf = 0.2 * Td;
        }
    } else {
        Td = 1.0 / Ke;
        if (S <= 0.01 || Ke / S > 1.0 / dt) {
            Tf = 0.05 * Td;
            Kr = 1.0 / Tf;
        } else {
            Tf = 0.2 * S * Td;
            Kr = Ke / S;
        }
    }
    // With these bounds k stays at or below 0.5 and f at or above 1/3, so the lag does not
    // alternate in sign. The negated comparisons make a NaN take the bound too.
    if (!(Tf >= dt)) Tf = dt;
    if (!(Kr <= 1.0 / dt)) Kr = 1.0 / dt;
    double G;
    if (prop_only != 0) {
        G = p_gain;
        Td = 0.0;
        Tf = dt / 2.0;
    } else {
        // The dt/2 term cancels the discretisation of the lag: if track is the previous output and
        // the error is constant, the output moves by exactly P * K * dt * e per pass while
        // rate_ctrl is 0.
        G = p_gain * K * (dt / 2.0 + 1.0 / Kr);
        if (rate_ctrl != 0) G = G * dt;
    }

    if (d->pid_init == 0 || first_pass == 1.0) {
        d->pid_prev_err = 0.0;
        d->pid_lead = 0.0;
        d->pid_integ = track;
        d->pid_prev_track = track;
        d->pid_init = 1;
    }

    const double e = ref - value;
    const double A = 2.0 * Td / (dt + 2.0 * Tf);
    const double B = dt / (dt + 2.0 * Tf);
    const double k = Kr * dt / 2.0;
    const double f = (1.0 - k) / (1.0 + k);
    const double D = rate_ctrl != 0 ? track - d->pid_prev_track : 0.0;

    if (bumpless != 0 && prop_only == 0) {
        // Continue from the tracking input: set the states back so the next pass follows it.
        double den = 2.0 * A - 1.0;
        // Happens at A = 0.5, where the formula for the previous error would divide by zero.
        if (den == 0.0) den = 1e-5;
        // Chosen so that an unchanged error gives a lead-lag of 0 on the next pass, leaving the
        // output to the integral. For A = 2 and e = 1 the stored error is 5/3 and the lead 4/3;
        // then 4/3 + 2 * (1 - 5/3) = 0, and the B term is 0 as well.
        d->pid_prev_err = e * (2.0 * A + 1.0) / den;
        d->pid_lead = A * (d->pid_prev_err - e);
        // With A = 0 the next lead is the error itself, so its share G * e is taken off the
        // integral beforehand.
        d->pid_integ = track - D / f - (A == 0.0 ? G * e : 0.0);
        d->pid_prev_track = track;
        return track;
    }

    double lead = d->pid_lead;
    const double pe = d->pid_prev_err;
    if (A == 0.0) {
        lead = e;
    } else {
        lead = lead + A * (e - pe) + B * (e + pe - 2.0 * lead);
    }
    // A state that is not finite would otherwise feed itself back on every later pass.
    if (!std::isfinite(lead)) lead = 0.0;
    d->pid_lead = lead;

    // While another controller has the output, track carries that output and the integral follows
    // it instead of winding up.
    double integ = track + D + f * (d->pid_integ - track);
    if (!std::isfinite(integ)) integ = 0.0;
    d->pid_integ = integ;

    double y = G * lead;
    if (prop_only == 0) y = y + integ;
    if (y > 100.0) y = 100.0;
    if (y < 0.0) y = 0.0;

    d->pid_prev_err = e;
    d->pid_prev_track = track;
    // Both values lie outside 0..100, so 101 loses a low select and -1 loses a high select. The
    // states are stored before this point and advance either way.
    if (in_ctrl == 0) {
        if (lss_hss == 1 && lead > thresh) return 101.0;
        if (lss_hss == 2 && lead < -thresh) return -1.0;
    }
    return y;
}

// One optimiser pass: filter, enable handling, state machine, faults, then the PID or the test
// level. The state functions only change the record and use_ref; the output is chosen at the end
// from the state they leave, so a fault or a handover acts on the same pass.
void RunOptiPID(pid_opti_vars* v, pid_opti_pData* d, opti_result* res)
{
    const bool pv_type = is_pv_type(v->proc_type);
    const double X = pv_type ? v->pv : v->droop;
    const double R = pv_type ? v->sp : v->drp_ref;
    const float lim = pv_type ? v->prc_mv_lmt : v->drp_mv_lmt;
    const double L = std::fabs(static_cast<double>(lim));
    // The sign of the movement limit chooses the direction of the setpoint test steps.
    const double dir = lim < 0.0f ? -1.0 : 1.0;
    const double T = v->resp_tm_lmt;
    const double FS = v->fast_slow;
    const double sp = v->sp;
    const double track = v->track;
    double first_pass = 0.0;

    // 1. First pass.
    if (d->init == 0) {
        // Clears pid_init as well, so the PID starts with its integral at track. The state is then
        // 0, which the enabled branch treats like OPTI_READY.
        std::memset(static_cast<void*>(d), 0, sizeof(*d));
        d->init = 1;
        d->use_p = v->p_gain;
        d->use_i = v->i_gain;
        d->use_sdr = v->sdr;
        d->x_filt = X;
        d->x_prev = X;
        d->out_filt = track;
        d->out_prev = track;
        d->run_max = -kBig;
        d->run_min = kBig;
        d->band_hi = R + L / 10.0;
        d->band_lo = R - L / 10.0;
        d->filt_coef = 0.3;
        clear_records(d);
        first_pass = 1.0;
    }

    // 2. Reference and the filter of the analysed value.
    *v->use_ref = sp;
    // Moves towards the mean of the last two samples. It runs on each call, including those that
    // return early below.
    d->x_filt += (0.5 * (X + d->x_prev) - d->x_filt) * d->filt_coef;
    d->x_prev = X;
    d->passes += 1;

    // 3. Process types above 4 run only on request.
    if (v->proc_type > 4 && v->run_now != 1.0f) {
        // Repeats the last output while passes keeps counting. With dt = 0.01 and a request on
        // every tenth pass, E becomes 0.1.
        res->out = d->out_prev;
        res->calc_p = d->calc_p;
        res->calc_i = d->calc_i;
        res->calc_sdr = d->calc_sdr;
        res->status = d->state;
        res->alarm = d->alarm;
        res->fault = d->fault;
        res->mon = d->mon;
        return;
    }
    const double E = static_cast<double>(v->dt) * d->passes;
    d->passes = 0;

    bool bumpless = false;
    double pid_track = track;
    bool run_machine = false;

    if (v->enable == 0) {
        // 4. Disabled.
        bool settle = true;
        // In normal running the configured gains apply, and held_out keeps following the filtered
        // output so that a test can start from it at any time. Only a clear edge then resets the
        // PID to track.
        if (d->state == OPTI_READY) {
            d->use_p = v->p_gain;
            d->use_i = v->i_gain;
            d->use_sdr = v->sdr;
            d->x_filt = X;
            d->held_out = d->out_filt;
            settle = v->clr_edge != 0;
        } else {
            // First disabled pass after a test, a fault or start-up: alarms, faults and records
            // are cleared and the PID resumes from track.
            d->state = OPTI_READY;
            d->use_p = v->p_gain;
            d->use_i = v->i_gain;
            d->use_sdr = v->sdr;
            d->alarm = 0;
            d->fault = 0;
            d->ts = 0.0;
            d->tt = 0.0;
            clear_records(d);
        }
        if (settle) {
            bumpless = true;
            d->out_filt = track;
            d->out_prev = track;
        }
    } else {
        // 5. Enabled.
        // The test holds the filtered output of the moment of enabling, whatever happened
        // before: enabled from the first pass, or again after a fault and one disabled pass.
        if (d->state == OPTI_READY || d->state == 0) {
            d->held_out = d->out_filt;
            // Must come after held_out is set, since start_test copies it into the test output.
            start_test(d, R, L);
        }
        // While the input stays at 1 this repeats each pass and keeps the test at the beginning of
        // settling.
        if (v->restart == 1.0f) start_test(d, R, L);
        if (v->clr_edge != 0) raise_fault(d, OPTI_FLT_CLR_STATE);
        run_machine = d->fault == 0 && v->ext_fault == 0;
    }

    // 6. The state machine, one function a state; timers advance below the final state.
    if (run_machine) {
        if (d->state < OPTI_COMPLETE) {
            d->ts += E;
            d->tt += E;
        }
        const PassValues p{d->x_filt, R, L, dir, T, FS, sp, E};
        switch (d->state) {
        case OPTI_SETTLING: settling(v, d, p); break;
        case OPTI_STEP_UP:
        case OPTI_STEP_DOWN: oscillation(v, d, p); break;
        case OPTI_CALC:
            // The PID did not run during the oscillation, so its states are stale. They are set
            // back to continue from held_out rather than from the step level.
            if (calc_wait(d)) {
                bumpless = true;
                pid_track = d->held_out;
            }
            break;
        case OPTI_AT_SP_1:
        case OPTI_AFTER_STEP_1:
        case OPTI_AT_SP_2: at_setpoint(d, p); break;
        case OPTI_STEP_TEST_1: first_step(v, d, p); break;
        case OPTI_STEP_TEST_2: second_step(v, d, p); break;
        case OPTI_AFTER_STEP_2:
        case OPTI_SETTLE_END: settle_end(d, p); break;
        default: break;
        }
        check_movement(v, d, pv_type);
    }

    // 7. Faults.
    if (v->ext_fault > d->fault) d->fault = v->ext_fault;
    if (d->fault != 0) {
        d->use_p = v->p_gain;
        d->use_i = v->i_gain;
        d->use_sdr = v->sdr;
        *v->use_ref = sp;
        // The return to held_out happens once, on entry. After that the PID runs with the
        // configured gains until the optimiser is disabled.
        if (d->state != OPTI_FAULTED) {
            d->state = OPTI_FAULTED;
            bumpless = true;
            pid_track = d->held_out;
        }
    }

    // 8. PID pass, unless the output is held or stepped.
    double out;
    // Read after the fault handling, so a pass that has just faulted or left state 7 already uses
    // the PID.
    const int32_t st = d->state;
    if (d->fault == 0 && (st == OPTI_SETTLING || st == OPTI_STEP_UP || st == OPTI_STEP_DOWN ||
                          st == OPTI_CALC)) {
        out = d->test_out;
    } else {
        out = PID_2_OPTI(d, *v->use_ref, static_cast<double>(v->pv) + v->droop, pid_track,
                         d->use_p, d->use_i, d->use_sdr, v->thresh, E, v->pid_type == 1 ? 1 : 0,
                         v->rate_ctrl, v->lss_hss, v->in_ctrl, bumpless ? 1 : 0, first_pass);
    }

    // 9. Outputs.
    d->out_filt += (0.5 * (out + d->out_prev) - d->out_filt) * 0.005;
    // Stored after the filter above has averaged it with its predecessor. That filter moves by 0.5
    // % of the difference per pass, so held_out is a slow average rather than one noisy sample.
    d->out_prev = out;
    res->out = out;
    res->calc_p = d->calc_p;
    res->calc_i = d->calc_i;
    res->calc_sdr = d->calc_sdr;
    res->status = d->state;
    // Reports progress without touching the state: 3 and 4 are shown as 5 and 6 once a half-cycle
    // has been recorded.
    if ((st == OPTI_STEP_UP || st == OPTI_STEP_DOWN) && d->hc_count > 1) res->status += 2;
    res->alarm = d->alarm;
    res->fault = d->fault;
    res->mon = d->mon;
}

// Mode 1 saves the PID, filter and edge states to the copies after the pass, mode 2 loads them
// before it. The test records are not among the copies.
void pid_opti(pid_opti_vars* v, int32_t mode)
{
    pid_opti_pData* d = v->sData->pData;

    if (mode == 2) {
        d->pid_prev_err = *v->prev_err_copy;
        d->pid_lead = *v->lead_copy;
        d->pid_integ = *v->integ_copy;
        d->pid_prev_track = *v->prev_track_copy;
        d->pid_init = *v->init_copy != 0 ? 1 : 0;
        d->x_filt = *v->xfilt_copy;
        d->out_filt = *v->ofilt_copy;
        // Restoring the previous inputs keeps a steady reset or enable from being taken for a new
        // edge.
        v->rst_prev = *v->rst_prev_copy;
        v->enable_prev = *v->enable_prev_copy;
        v->held_fault = *v->held_fault_copy;
    }

    // 1-3. Process error and edges.
    *v->proc_err = v->sp - v->pv - v->droop;
    v->clr_edge = (v->rst == 1 && v->rst_prev == 0) ? 1 : 0;
    v->rst_prev = v->rst;
    if (v->enable == 1 && v->enable_prev == 0) {
        v->enable_edge = 1;
    } else {
        v->enable_edge = 0;
        // Cleared only while disabled, so a fault found here lasts for the rest of the enabled
        // period.
        if (v->enable == 0) v->ext_fault = 0;
    }
    v->enable_prev = v->enable;

    // 4-6. Faults found here: a later test overwrites an earlier one.
    if (v->enable_edge == 1 || v->enable == 1) {
        if (v->clr_edge == 1) v->ext_fault = OPTI_FLT_CLR_STATE;
        if (v->rate_ctrl == 1) v->ext_fault = OPTI_FLT_RATE_CTRL;
        if (v->in_ctrl == 0) v->ext_fault = OPTI_FLT_FEEDBACK;
    }
    if (v->enable_edge == 1) {
        // The gains found hold only for the settings the test began with, so these are kept and
        // compared on each later enabled pass.
        v->snap_sdr = v->sdr;
        v->snap_sp = v->sp;
        v->snap_prc_mv_lmt = v->prc_mv_lmt;
        v->snap_out_mv_lmt = v->out_mv_lmt;
        v->snap_drp_mv_lmt = v->drp_mv_lmt;
        v->snap_resp_tm_lmt = v->resp_tm_lmt;
        v->snap_pid_type = v->pid_type;
        v->snap_fast_slow = v->fast_slow;
        v->snap_proc_type = v->proc_type;
        v->snap_drp_ref = v->drp_ref;
    } else if (v->enable == 1) {
        if (v->prc_mv_lmt != v->snap_prc_mv_lmt) v->ext_fault = OPTI_FLT_PRC_MV_CHANGED;
        if (v->out_mv_lmt != v->snap_out_mv_lmt) v->ext_fault = OPTI_FLT_OUT_MV_CHANGED;
        // A change of the response time is a fault only for types 1 and 2.
        if ((v->proc_type == 1 || v->proc_type == 2) && v->resp_tm_lmt != v->snap_resp_tm_lmt) {
            v->ext_fault = OPTI_FLT_RESP_CHANGED;
        }
        if (v->pid_type != v->snap_pid_type) v->ext_fault = OPTI_FLT_PID_TYPE_CHANGED;
        if (v->fast_slow != v->snap_fast_slow) v->ext_fault = OPTI_FLT_FAST_SLOW_CHANGED;
        if (v->drp_ref != v->snap_drp_ref) v->ext_fault = OPTI_FLT_DRP_REF_CHANGED;
        if (v->drp_mv_lmt != v->snap_drp_mv_lmt) v->ext_fault = OPTI_FLT_DRP_MV_CHANGED;
        if (v->proc_type != v->snap_proc_type) v->ext_fault = OPTI_FLT_PROC_TYPE_CHANGED;
        // The ratio may change during a test as long as it does not pass 1: from 0.5 to 0.9 is
        // accepted, from 0.5 to 2 is a fault.
        if ((v->snap_sdr > 1.0f && v->sdr < 1.0f) || (v->snap_sdr < 1.0f && v->sdr > 1.0f)) {
            v->ext_fault = OPTI_FLT_SDR_CROSSED;
        }
        if (v->sp != v->snap_sp) v->ext_fault = OPTI_FLT_SP_CHANGED;
    }
    // Last in the sequence, so it overrides the causes found above.
    if (v->syscon_fail == 1) v->ext_fault = OPTI_FLT_SYSCON;

    // 7. The optimiser pass.
    opti_result res{};
    RunOptiPID(v, d, &res);
    *v->out = static_cast<float>(res.out);
    *v->calc_p = static_cast<float>(res.calc_p);
    *v->calc_i = static_cast<float>(res.calc_i);
    *v->calc_sdr = static_cast<float>(res.calc_sdr);
    *v->opti_mon = static_cast<float>(res.mon);
    int32_t fault = res.fault;

    // 8. Finiteness of the PID and filter states and of the output.
    double* states[4] = {&d->pid_lead, &d->pid_integ, &d->x_filt, &d->out_filt};
    // These values feed the next pass, so one that is not finite is set to 0 and the output goes
    // to 0 with it.
    for (double* s : states) {
        if (!std::isfinite(*s)) {
            *s = 0.0;
            *v->out = 0.0f;
            if (v->enable == 1) {
                // The local code reaches the output pin on this pass; ext_fault stops the state
                // machine on the next.
                fault = OPTI_FLT_INVALID;
                v->ext_fault = OPTI_FLT_INVALID;
            }
        }
    }
    if (!std::isfinite(*v->out)) {
        *v->out = 0.0f;
        if (v->enable == 1) {
            fault = OPTI_FLT_INVALID;
            v->ext_fault = OPTI_FLT_INVALID;
        }
    }

    // 9. The first fault of an enabled period is held until the optimiser is disabled.
    if (v->enable == 1) {
        // RunOptiPID keeps the highest code, whereas the pin keeps showing the first one, which is
        // more likely to name the cause.
        if (v->held_fault == 0 && fault != 0) v->held_fault = fault;
        if (v->held_fault != 0) fault = v->held_fault;
    } else {
        v->held_fault = 0;
        fault = 0;
    }
    // A pass in mode 2 leaves the status, alarm and fault pins as they were.
    if (mode != 2) {
        *v->opti_status = res.status;
        *v->opti_alarm = res.alarm;
        *v->opti_fault = fault;
    }

    // 10. Save mode.
    if (mode == 1) {
        *v->prev_err_copy = static_cast<float>(d->pid_prev_err);
        *v->lead_copy = static_cast<float>(d->pid_lead);
        *v->integ_copy = static_cast<float>(d->pid_integ);
        *v->prev_track_copy = static_cast<float>(d->pid_prev_track);
        *v->init_copy = d->pid_init != 0 ? 1 : 0;
        *v->xfilt_copy = static_cast<float>(d->x_filt);
        *v->ofilt_copy = static_cast<float>(d->out_filt);
        *v->rst_prev_copy = v->rst_prev;
        *v->enable_prev_copy = v->enable_prev;
        *v->held_fault_copy = v->held_fault;
    }
}

namespace {

// A NaN fails both comparisons and is returned unchanged.
template <typename T>
inline T clamp_to(T x, T lo, T hi)
{
    if (x < lo) return lo;
    if (x > hi) return hi;
    return x;
}

}  // namespace

// Writes the limited values back into the record, so they affect only a pid_opti call that
// follows. The movement limits for pv and droop are left out because their sign carries the step
// direction.
void pid_opti_chunk_limits(pid_opti_vars* v)
{
    v->i_gain = clamp_to(v->i_gain, 1e-5f, 50.0f);
    v->p_gain = clamp_to(v->p_gain, 0.0f, 9e20f);
    v->sdr = clamp_to(v->sdr, 0.01f, 100.0f);
    v->out_mv_lmt = clamp_to(v->out_mv_lmt, 0.0f, 100.0f);
    // The lower bound keeps T above zero, since analyse divides by it and the windows of the test
    // are fractions of it.
    v->resp_tm_lmt = clamp_to(v->resp_tm_lmt, 0.005f, 10000.0f);
    v->fast_slow = clamp_to(v->fast_slow, 0.0f, 200.0f);
    v->proc_type = clamp_to(v->proc_type, 1, 4);
    v->lss_hss = clamp_to(v->lss_hss, 0, 2);
}

// Latches syscon_fail when the CPU count changes while enabled. A drop from 3 to 2 sets it, and it
// stays set on later calls with a steady 2 until enable is no longer 1. pid_opti reads it, so this
// must run first to act on the same pass.
void pid_opti_track_cpus(pid_opti_vars* v, int32_t cpusgood)
{
    if (v->enable == 1 && (cpusgood != v->cpus_seen || v->syscon_fail == 1)) {
        v->syscon_fail = 1;
    } else {
        v->syscon_fail = 0;
    }
    // Updated while disabled too, so a change from before the test does not count against it.
    v->cpus_seen = cpusgood;
}
