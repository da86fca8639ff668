/*
 * Sets the output currents, dithers, shutdowns and alarms of three channels that share one demand.
 * Both entry points run the same pass and differ only in a flag that selects the dual current
 * rules and a ramp after a restore. Each pass first updates the shutdown latches, then works out
 * which channels are in service, and from that set either splits the demand or, while a restore
 * window is open, drives temporary restore currents. Latches, alarm counts, restore flags and the
 * timer live in the caller's record, so they must persist between passes.
 */
#include "runtime/blocks/ao_stage.h"

namespace {

// One channel's fields and pins.
struct Chan {
    // References into the caller's record: a Chan is a short-lived view, and writing through it
    // changes the record itself.
    int32_t& err;
    int32_t& flt;
    int32_t& sd_req;
    int32_t& sd_latch;
    int32_t& alm_cnt;
    int32_t& restore;
    int32_t* sd;
    int32_t* alm;
    float* out;
    float* dither;
    int32_t* load_fault;    // LOAD12_FLT for channels 1 and 2, LOAD3_FLT for channel 3
};

Chan chan(aormdvr_vars* v, aormdvr_vars_ptr* p, int n) {
    switch (n) {
        case 0:
            return {v->err1, v->flt1, v->sd_req1, v->sd_latch1, v->alm_cnt1, v->restore1,
                    p->ao_1_sd, p->ao_1_alm, p->ao_1_out, p->dither_1, p->load12_flt};
        case 1:
            return {v->err2, v->flt2, v->sd_req2, v->sd_latch2, v->alm_cnt2, v->restore2,
                    p->ao_2_sd, p->ao_2_alm, p->ao_2_out, p->dither_2, p->load12_flt};
        default:
            return {v->err3, v->flt3, v->sd_req3, v->sd_latch3, v->alm_cnt3, v->restore3,
                    p->ao_3_sd, p->ao_3_alm, p->ao_3_out, p->dither_3, p->load3_flt};
    }
}

// Channel n, counted from 0, is bit 1u << n, so the loops below can test these masks directly.
constexpr unsigned CH1 = 1, CH2 = 2, CH3 = 4, ALL3 = 7;

int count(unsigned set) { return (set & 1u) + ((set >> 1) & 1u) + ((set >> 2) & 1u); }

// Step 1: shutdown and alarm latches of each channel.
void supervise(aormdvr_vars* v, aormdvr_vars_ptr* p) {
    for (int n = 0; n < 3; ++n) {
        Chan c = chan(v, p, n);
        if (c.err != 0 || c.flt != 0) {
            // While the load is faulted the channel is shut down without counting.
            if (*c.alm == 0 && *c.load_fault == 0) {
                // The count grows on each faulted pass, so the third one raises the alarm. It
                // returns to 0 only when distribute() finds the channel in service.
                c.alm_cnt += 1;
                if (c.alm_cnt >= 3) *c.alm = 1;
            }
            *c.sd = 1;
        } else {
            // A reset acts only on a channel that has no fault and no pending request. It runs
            // before the check below, so a shutdown cleared here raises no alarm in the same pass.
            if (v->reset == 1 && c.sd_req == 0) {
                // Only a channel that was really shut down is marked for restoring; a reset with
                // all channels running opens no window.
                if (*c.sd == 1) c.restore = 1;
                *c.sd = 0;
                c.sd_latch = 0;
            }
            // A shutdown that nobody requested (left by a fault that has cleared).
            if (*c.sd == 1 && c.sd_req == 0 && c.sd_latch == 0 && *c.load_fault == 0 &&
                *p->load_flt == 0) {
                *c.alm = 1;
            }
        }
        if (c.sd_req == 1) {
            *c.sd = 1;
            // Remembers that the shutdown was requested, so that after the request drops the
            // channel stays down until a reset without raising the alarm above.
            c.sd_latch = 1;
        }
    }
}

// Step 3: the channels in service, less those a load fault removes.
struct ServiceSet {
    unsigned set;
    bool rule_in_force;   // channel 3 and one of 1 and 2 in service, and the rule applies
    bool reduced;
};

ServiceSet service_set(const aormdvr_vars_ptr* p, bool reduction_applies) {
    ServiceSet s{0, false, false};
    if (*p->ao_1_sd == 0) s.set |= CH1;
    if (*p->ao_2_sd == 0) s.set |= CH2;
    if (*p->ao_3_sd == 0) s.set |= CH3;
    if (reduction_applies && (s.set & CH3) != 0 && (s.set & (CH1 | CH2)) != 0) {
        s.rule_in_force = true;
        // With exactly one of the two load faults present, the channels on that load leave the
        // set. With both present nothing is removed, and restore_window() holds the outputs
        // instead.
        const bool lf12 = *p->load12_flt != 0, lf3 = *p->load3_flt != 0;
        if (lf3 && !lf12) {
            s.set &= ~CH3;
            s.reduced = true;
        } else if (lf12 && !lf3) {
            s.set &= ~(CH1 | CH2);
            s.reduced = true;
        }
    }
    return s;
}

// The step-4 currents of the channels for service set S and demands d.
void shares(const aormdvr_vars* v, unsigned set, const float d[3], bool dual, float out[3]) {
    const float demand = v->demand;
    // Channels outside the set keep the off current; the cases below overwrite only the members.
    // In each case the offsets are added to one channel and subtracted from another, so they
    // cancel in the sum.
    out[0] = out[1] = out[2] = v->off_ma;
    switch (set) {
        case ALL3:
            if (dual) {
                out[0] = (d[0] + v->offset_d) * 1.5f;
                out[1] = (d[1] - v->offset_d) * 1.5f;
                out[2] = d[2] * 3.0f;
            } else if (v->config != 2) {
                out[0] = demand;
                out[1] = demand + v->offset3;
                out[2] = demand - v->offset3;
            } else {
                // Channel 3 carries as much as 1 and 2 together: a demand of 100 with no offset
                // gives 75, 75 and 150, the same total as three equal shares of 100.
                out[0] = (demand + v->offset_d) * 0.75f;
                out[1] = (demand - v->offset_d) * 0.75f;
                out[2] = demand * 1.5f;
            }
            break;
        case CH1 | CH2:
            out[0] = d[0] + v->offset2;
            out[1] = d[1] - v->offset2;
            break;
        case CH1 | CH3:
            if (dual) {
                out[0] = 2.0f * d[0];
                out[2] = 2.0f * d[2];
            } else {
                out[0] = demand + v->offset2;
                out[2] = demand - v->offset2;
            }
            break;
        case CH2 | CH3:
            if (dual) {
                out[1] = 2.0f * d[1];
                out[2] = 2.0f * d[2];
            } else {
                out[1] = demand + v->offset2;
                out[2] = demand - v->offset2;
            }
            break;
        case CH1:
            out[0] = d[0];
            break;
        case CH2:
            out[1] = d[1];
            break;
        case CH3:
            out[2] = d[2];
            break;
        default:
            break;
    }
}

// Step 4: distribution with the window closed.
void distribute(aormdvr_vars* v, aormdvr_vars_ptr* p, const ServiceSet& s, const float d[3],
                bool dual) {
    // Every channel gets the base dither first, which also replaces the 0 that a restore window
    // left on a restored channel.
    for (int n = 0; n < 3; ++n) *chan(v, p, n).dither = v->dither;
    if (s.set == ALL3) {
        if (dual) {
            *p->dither_1 = v->dither * 1.5f;
            *p->dither_2 = v->dither * 1.5f;
            *p->dither_3 = v->dither * 3.0f;
        } else if (v->config == 2) {
            *p->dither_1 = v->dither * 0.75f;
            *p->dither_2 = v->dither * 0.75f;
            *p->dither_3 = v->dither * 1.5f;
        }
    }
    float out[3];
    shares(v, s.set, d, dual, out);
    for (int n = 0; n < 3; ++n) *chan(v, p, n).out = out[n];
    *p->num_good = count(s.set);
    for (int n = 0; n < 3; ++n) {
        // A channel in service has passed supervise() without a fault, so its alarm and count
        // start afresh. Channels that are shut down or removed by a load fault keep theirs.
        if ((s.set & (1u << n)) != 0) {
            Chan c = chan(v, p, n);
            *c.alm = 0;
            c.alm_cnt = 0;
        }
    }
}

// Step 5: the restore window is open.
void restore_window(aormdvr_vars* v, aormdvr_vars_ptr* p, const ServiceSet& s, bool dual) {
    // Returning without writing leaves all output pins at their values from the previous pass.
    if (s.rule_in_force && *p->load12_flt != 0 && *p->load3_flt != 0) return;
    unsigned t = 0;
    for (int n = 0; n < 3; ++n) {
        // A channel that is shut down again or removed by a load fault during its restore no
        // longer counts as restoring.
        if ((s.set & (1u << n)) != 0 && chan(v, p, n).restore == 1) t |= 1u << n;
    }
    const float demand = v->demand;
    if (t == 0) {
        // No channel is left to restore. The outputs hold until the window closes, unless a load
        // fault has reduced the set and the remaining channels must take over at once.
        if (!s.reduced) return;
        if (dual && s.set == (CH1 | CH2)) {
            *p->ao_1_out = 2.0f * demand + v->offset2;
            *p->ao_2_out = 2.0f * demand - v->offset2;
            *p->ao_3_out = v->off_ma;
            return;
        }
        const float d[3] = {demand, demand, demand};
        float out[3];
        shares(v, s.set, d, dual, out);
        for (int n = 0; n < 3; ++n) *chan(v, p, n).out = out[n];
        return;
    }
    if (s.set == ALL3 && count(t) == 1) {
        // One channel of three is being restored: it carries mid_ma.
        const float others = (dual && t != CH3) ? 2.0f * demand : demand;
        for (int n = 0; n < 3; ++n) {
            Chan c = chan(v, p, n);
            if ((t & (1u << n)) != 0) {
                *c.out = v->mid_ma;
                *c.dither = 0.0f;
            } else {
                *c.out = others;
            }
        }
        return;
    }
    for (int n = 0; n < 3; ++n) {
        Chan c = chan(v, p, n);
        const unsigned b = 1u << n;
        if ((t & b) != 0) {
            *c.out = v->low_ma;
            *c.dither = 0.0f;
        } else if ((s.set & b) != 0) {
            *c.out = demand;
        } else {
            *c.out = v->off_ma;
        }
    }
}

void clear_restores(aormdvr_vars* v) { v->restore1 = v->restore2 = v->restore3 = 0; }

// The 0.02 s rule once the window has closed.
void close_restores(aormdvr_vars* v) {
    // The flags outlive the window by a short margin while normal distribution already runs. With
    // restore_time 0.5 and dt 0.015, the timer passes 0.5, 0.515 and 0.53, and the third pass
    // clears them.
    if (v->restore_timer > v->restore_time + 0.02f) {
        clear_restores(v);
    } else {
        v->restore_timer += v->dt;
    }
}

// Step 6 (dual routine): ramp a restored channel in over 10 s.
void ramp_in(aormdvr_vars* v, aormdvr_vars_ptr* p, float d[3]) {
    v->restore_timer += v->dt;
    // The timer still includes the window time, so the ramp does not start from zero: with
    // restore_time 1 it begins just above a tenth of the demand, and at 2.5 s a demand of 100
    // gives 25.
    const float ramp = v->demand * v->restore_timer / 10.0f;
    const bool r1 = v->restore1 == 1, r2 = v->restore2 == 1, r3 = v->restore3 == 1;
    const bool sd1 = *p->ao_1_sd == 1, sd2 = *p->ao_2_sd == 1, sd3 = *p->ao_3_sd == 1;
    if (r1 && r2 && r3) {
        clear_restores(v);
    } else if (r3) {
        // A ramp needs another channel to carry the load meanwhile. With 1 and 2 both down, the
        // flags are cleared and channel 3 takes its full demand immediately.
        if (sd1 && sd2) {
            clear_restores(v);
        } else {
            d[2] = ramp;
        }
    } else if (r1 && r2) {
        if (!sd3) {
            d[0] = d[1] = ramp;
        } else {
            clear_restores(v);
        }
    } else if (r1) {
        // Channel 1 ramps only when it returns as the partner of channel 3 with channel 2 down;
        // otherwise it gets full demand at once. Channel 2 below mirrors this.
        if (sd2 && !sd3) {
            d[0] = ramp;
        } else {
            clear_restores(v);
        }
    } else if (r2) {
        if (sd1 && !sd3) {
            d[1] = ramp;
        } else {
            clear_restores(v);
        }
    }
}

void stage(aormdvr_vars* v, aormdvr_vars_ptr* p, bool dual) {
    supervise(v, p);

    // Must follow supervise(), which sets the restore flags on the same reset: the window then
    // starts from zero in this very pass. A reset held at 1 keeps restarting it.
    if (v->reset == 1) v->restore_timer = 0.0f;
    float d[3] = {v->demand, v->demand, v->demand};
    const bool reduction_applies = dual || v->config == 2;
    if (v->restore1 == 1 || v->restore2 == 1 || v->restore3 == 1) {
        if (v->restore_timer < v->restore_time) {
            v->restore_timer += v->dt;
            // The window writes the outputs itself and skips distribute(), so num_good and the
            // alarm counts stay as they were until it closes.
            restore_window(v, p, service_set(p, reduction_applies), dual);
            return;
        }
        if (!dual) {
            if (v->config == 2) v->restore3 = 0;
            close_restores(v);
        } else if (v->restore_timer < 10.0f) {
            // Reached only when restore_time is below 10, since the timer has already passed
            // restore_time here. The ramp changes d, which distribute() then uses in place of the
            // plain demand.
            ramp_in(v, p, d);
        } else {
            v->restore3 = 0;
            close_restores(v);
        }
    }
    distribute(v, p, service_set(p, reduction_applies), d, dual);
}

}  // namespace

void set_outputs(aormdvr_vars* v, aormdvr_vars_ptr* p) { stage(v, p, false); }

void dual_redundant_set_outputs(aormdvr_vars* v, aormdvr_vars_ptr* p) { stage(v, p, true); }
