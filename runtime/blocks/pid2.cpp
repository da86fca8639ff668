#include "runtime/blocks/pid2.h"

#include <cmath>

namespace {

inline bool finite_real(float x) { return std::isfinite(x); }

}  // namespace

void pid2(pid2_vars* v)
{
    const float K = v->i_gain;
    const float S = v->sdr;
    const float P = v->p_gain;
    const float dt = v->dt;

    // Time constants of the lead-lag and the reset lag.
    const float Ke = K > 0.0f ? K : 0.001f;
    float Td;
    float Tf;
    float Kr;
    if (S > 1.0f) {
        Kr = Ke;
        if (S >= 100.0f || dt > 1.0f / (Ke * S)) {
            Td = 0.0f;
            Tf = 1.0f / (20.0f * Ke);
        } else {
            Td = 1.0f / (Ke * S);
            Tf = 0.2f * Td;
        }
    } else {
        Td = 1.0f / Ke;
        if (S <= 0.01f || Ke / S > 1.0f / dt) {
            Tf = 0.05f * Td;
            Kr = 1.0f / Tf;
        } else {
            Tf = 0.2f * S * Td;
            Kr = Ke / S;
        }
    }
    // A value that does not compare (NaN) takes the bound as well.
    if (!(Tf >= dt)) Tf = dt;
    if (!(Kr <= 1.0f / dt)) Kr = 1.0f / dt;

    // Loop gain and mode.
    const bool prop_only = v->thresh_en != 0 && K <= v->i_thresh;
    float G;
    if (prop_only) {
        G = P;
        Td = 0.0f;
        Tf = dt / 2.0f;
    } else {
        G = P * K * (dt / 2.0f + 1.0f / Kr);
        if (v->rate_form != 0) G = G * dt;
    }

    const float e = v->sp - v->pv;

    // Lead-lag (1 + Td s)/(1 + Tf s) on the error, bilinear form.
    const float A = 2.0f * Td / (dt + 2.0f * Tf);
    const float B = dt / (dt + 2.0f * Tf);
    float lead = *v->lead;
    const float pe = *v->prev_err;
    if (A == 0.0f) {
        lead = e;
    } else {
        lead = lead + A * (e - pe) + B * (e + pe - 2.0f * lead);
    }
    if (!finite_real(lead)) lead = 0.0f;
    *v->lead = lead;

    // Reset state: first-order lag with time constant 1/Kr towards the tracking input.
    const float k = Kr * dt / 2.0f;
    const float D = v->rate_form != 0 ? v->track - *v->prev_track : 0.0f;
    float integ = v->track + D + ((1.0f - k) / (1.0f + k)) * (*v->integ - v->track);
    if (!finite_real(integ)) integ = 0.0f;
    *v->integ = integ;

    // Output, high limit first so that crossed limits leave the low limit.
    float y = G * lead;
    if (!prop_only) y = y + integ;
    if (y > v->hi_lim || std::isnan(y)) y = v->hi_lim;
    if (y < v->lo_lim) y = v->lo_lim;

    // A controller out of control is pushed past its limit so that it loses the select.
    if (v->in_ctrl == 0) {
        if (v->lim_mode == 1 && lead > v->thresh) {
            y = v->hi_lim + 1.0f;
        } else if (v->lim_mode == 2 && lead < -v->thresh) {
            y = v->lo_lim - 1.0f;
        }
    }

    *v->prev_err = e;
    *v->prev_track = v->track;
    *v->out = y;
}
