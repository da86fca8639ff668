/*
 * Runs one pass of a current output driven through three channels: it takes in requests, status
 * bits and the demand, tests whether the channels' errors together point at the load, then calls
 * one of two output stages. AnalogOutputRedundancyBlock fills the shared aormdvr_vars and calls
 * aormdvr in mode 1. The load test has to come before the output stage, because it sets or clears
 * error words in the same aormdvr_vars that the stage is given.
 */
#include "runtime/blocks/aormdvr.h"

#include <cmath>

#include "runtime/blocks/ao_stage.h"

namespace {

// The tests call this only where they find no load fault, so a past fault stays latched until a
// reset pulse, and one still present outlasts it.
void reset_step(const aormdvr_vars* v, int32_t* pin) {
    if (v->reset == 1) *pin = 0;
}

// Mode 1: an error of every healthy channel (at least two) is a fault of the load.
void load_test_1(aormdvr_vars* v, aormdvr_vars_ptr* p, const bool h[3]) {
    int32_t* err[3] = {&v->err1, &v->err2, &v->err3};
    const int healthy = h[0] + h[1] + h[2];
    // A single channel's error could be its own, so at least two must agree. With channel 3 out,
    // errors 1, 1 set the load fault; with all healthy, errors 1, 0, 1 do not.
    if (healthy >= 2) {
        bool all = true;
        for (int n = 0; n < 3; ++n) {
            if (h[n] && *err[n] == 0) all = false;
        }
        if (all) {
            *p->load_flt = 1;
            // The load has taken the blame, so the healthy channels' errors are withdrawn before
            // the output stage is given them.
            for (int n = 0; n < 3; ++n) {
                if (h[n]) *err[n] = 0;
            }
            return;
        }
    }
    reset_step(v, p->load_flt);
}

// Mode 2: a second error bit per channel.
void load_test_2(aormdvr_vars* v, aormdvr_vars_ptr* p, const bool h[3]) {
    int32_t* err[3] = {&v->err1, &v->err2, &v->err3};
    const int32_t errb[3] = {v->err1b, v->err2b, v->err3b};
    auto pair = [&](int i, int j) {
        if (*err[i] == 1 && *err[j] == 1) {
            *p->load_flt = 1;
            *err[i] = 0;
            *err[j] = 0;
        } else {
            reset_step(v, p->load_flt);
        }
    };
    // With no partner to compare, the channel's own two error bits must both be 1.
    auto single = [&](int i) {
        if (*err[i] == 1 && errb[i] == 1) {
            *p->load_flt = 1;
            *err[i] = 0;
        } else {
            reset_step(v, p->load_flt);
        }
    };
    // Channel 3 is out by its shutdown pin alone.
    const bool ch3_shut_only = *p->ao_3_sd == 1 && v->flt3 == 0 && v->restore3 == 0;

    if (h[0] && h[1] && h[2]) {
        bool every = true;
        for (int n = 0; n < 3; ++n) {
            if (*err[n] == 0 && errb[n] == 0) every = false;
        }
        if (every) {
            v->n_err = *err[0] + *err[1] + *err[2];
            v->n_errb = errb[0] + errb[1] + errb[2];
            v->n_all = v->n_err + v->n_errb;
            // Errors are withdrawn only when the three channels show the same pattern: both bits
            // (sum 6), the first alone (3 and 0) or the second alone (0 and 3).
            if (v->n_all == 6 || (v->n_err == 3 && v->n_errb == 0) ||
                (v->n_errb == 3 && v->n_err == 0)) {
                *p->load_flt = 1;
                *err[0] = *err[1] = *err[2] = 0;
            } else if (v->n_errb == 1) {
                *p->load_flt = 1;
            }
        } else {
            reset_step(v, p->load_flt);
            if (*err[0] == 0 && *err[1] == 0 && *err[2] == 0) {
                for (int n = 0; n < 3; ++n) {
                    // Only the lowest-numbered channel gets an error in this pass: second bits 0,
                    // 1, 1 raise err2 alone.
                    if (errb[n] == 1) {
                        *err[n] = 1;
                        break;
                    }
                }
            }
        }
    } else if (!h[0] && h[1] && h[2]) {
        pair(1, 2);
    } else if (h[0] && !h[1] && h[2]) {
        pair(0, 2);
    } else if (h[0] && h[1] && !h[2]) {
        if (ch3_shut_only) {
            pair(0, 1);
        } else {
            single(1);
        }
    } else if (h[0]) {
        if (ch3_shut_only && *p->ao_2_sd == 0) {
            pair(0, 1);
        } else {
            single(0);
        }
    } else if (h[1]) {
        single(1);
    } else if (h[2]) {
        single(2);
    } else {
        reset_step(v, p->load_flt);
    }
}

// Mode 3: channels 1 and 2 judged together on LOAD12_FLT, channel 3 alone on LOAD3_FLT.
void load_test_3(aormdvr_vars* v, aormdvr_vars_ptr* p, const bool h[3]) {
    if (h[0] && h[1]) {
        v->n_all = v->err1 + v->err1b + v->err2 + v->err2b;
        if (v->n_all <= 2) {
            if (v->err1b == 1 && v->err2b == 1) {
                *p->load12_flt = 1;
                v->err1 = 1;
                v->err2 = 1;
            } else if (v->err1 == 1 && v->err2 == 1) {
                *p->load12_flt = 1;
            } else {
                reset_step(v, p->load12_flt);
                // A second bit becomes an error of its own channel only while the other channel
                // shows neither bit. With err1b alone at 1, n_all is 1 and err1 ends at 1.
                if (v->err1b == 1 && v->err2 == 0 && v->err2b == 0) {
                    v->err1 = 1;
                } else if (v->err2b == 1 && v->err1 == 0 && v->err1b == 0) {
                    v->err2 = 1;
                }
            }
        } else if (v->n_all == 3) {
            if (!(v->err1b == 1 && v->err2b == 1)) *p->load12_flt = 1;
        } else {
            *p->load12_flt = 1;
        }
    } else if (h[0]) {
        if (v->err1 == 1 && v->err1b == 1) {
            *p->load12_flt = 1;
        } else {
            reset_step(v, p->load12_flt);
        }
    } else if (h[1]) {
        if (v->err2 == 1 && v->err2b == 1) {
            *p->load12_flt = 1;
        } else {
            reset_step(v, p->load12_flt);
        }
    } else {
        reset_step(v, p->load12_flt);
    }
    if (v->flt3 == 0 && v->restore3 == 0 && v->err3b == 1) {
        *p->load3_flt = 1;
        // The error is raised along with the load fault here, where mode 1 withdraws it.
        v->err3 = 1;
    } else {
        reset_step(v, p->load3_flt);
    }
}

}  // namespace

// Health is fixed before the output stage runs, so a shutdown pin changed there counts from the
// next pass.
void aormdvr(aormdvr_vars* v, aormdvr_vars_ptr* p, int32_t mode) {
    // A channel is healthy when it is in service, not faulted and not restoring.
    const bool h[3] = {*p->ao_1_sd == 0 && v->flt1 == 0 && v->restore1 == 0,
                       *p->ao_2_sd == 0 && v->flt2 == 0 && v->restore2 == 0,
                       *p->ao_3_sd == 0 && v->flt3 == 0 && v->restore3 == 0};
    // Only the mode 3 test sets these two pins; the other two modes hold them at 0.
    if (mode == 1 || mode == 2) {
        *p->load12_flt = 0;
        *p->load3_flt = 0;
    }
    if (mode == 1) {
        load_test_1(v, p, h);
    } else if (mode == 2) {
        load_test_2(v, p, h);
    } else if (mode == 3) {
        load_test_3(v, p, h);
    }
    if (v->config == 3) {
        dual_redundant_set_outputs(v, p);
    } else {
        set_outputs(v, p);
    }
}

// With enable other than 1 only the copy of AO_1_OUT is made; state, demand and pins stand as they
// were.
void AnalogOutputRedundancyBlock(aormdvr_vars* v, aormdvr_vars_ptr* p, ao_redundancy_state* st,
                                 const ao_redundancy_inputs* in,
                                 const ao_redundancy_outputs* out) {
    if (in->enable == 1) {
        // Reset: 1 on the first enabled pass that sees the input at 1.
        if (in->reset != 1) {
            v->reset = 0;
            st->reset_edge = 0;
        } else if (st->reset_edge == 1) {
            v->reset = 0;
        } else {
            // An input of 1, 1, 0, 1 over four passes gives a reset of 1, 0, 0, 1.
            v->reset = 1;
            st->reset_edge = 1;
        }
        v->sd_req1 = in->sd_out[0];
        v->sd_req2 = in->sd_out[1];
        v->sd_req3 = in->sd_out[2];

        // Range: a 4 to 20 mA signal maps onto MA_MIN .. MA_MAX.
        if (!(in->ma_min == st->ma_min && in->ma_max == st->ma_max && st->c4 == 4.0f &&
              st->c20 == 20.0f)) {
            // Recomputed only when a limit changes. c4 and c20 also force the first calculation on
            // zeroed state, even if both limits are 0.
            st->ma_min = in->ma_min;
            st->ma_max = in->ma_max;
            st->c4 = 4.0f;
            st->c20 = 20.0f;
            // 0.0625 is 1/16, for the span 20 - 4. Limits 0 and 200 give gain 12.5 and offset -50,
            // so 12 mA maps to 100.
            st->gain = (in->ma_max - in->ma_min) * 0.0625f;
            st->offset = std::fmaf(-4.0f, st->gain, in->ma_min + 0.0f);
            v->off_ma = 0.0f;
            v->low_ma = 0.375f;
            v->mid_ma = 0.75f;
            v->offset3 = 0.02442002f;
            v->offset2 = 0.030525f;
        }

        // The calibration inputs and ma_signal count only with force_active at 1, and calib_min
        // wins over calib_max. The value is not limited, so one outside 4 to 20 maps outside the
        // range.
        float x;
        if (in->force_active != 1) {
            x = in->cnfg_ma;
        } else if (in->calib_min == 1) {
            x = 4.0f;
        } else if (in->calib_max == 1) {
            x = 20.0f;
        } else {
            x = in->ma_signal;
        }
        v->demand = std::fmaf(st->gain, x, st->offset);

        // Bit 15 is the error and bit 14 the fault. A faulted channel is not healthy, so its error
        // takes no part in the load test.
        v->err1 = (in->status[0] & 0x8000u) != 0 ? 1 : 0;
        v->err2 = (in->status[1] & 0x8000u) != 0 ? 1 : 0;
        v->err3 = (in->status[2] & 0x8000u) != 0 ? 1 : 0;
        v->flt1 = in->module_fault[0] != 0 ? 1 : ((in->status[0] & 0x4000u) != 0 ? 1 : 0);
        v->flt2 = in->module_fault[1] != 0 ? 1 : ((in->status[1] & 0x4000u) != 0 ? 1 : 0);
        v->flt3 = in->module_fault[2] != 0 ? 1 : ((in->status[2] & 0x4000u) != 0 ? 1 : 0);

        *out->rdbk_ma = in->readback[0] + (in->readback[1] + in->readback[2]);

        aormdvr(v, p, 1);
    }
    *out->out_a = *p->ao_1_out;
}
