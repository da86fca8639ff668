// Sequence-chart blocks.
#include "runtime/blocks/catalogue/sfc.h"

namespace blk {

// Runs the steps of a sequence chart and the timed actions attached to them. sfc_step turns an
// active step's conditions into transition and stay flags, and sfc_flags then builds the step
// flags from such values, so the step evaluation has to come first. action works separately,
// keeping its timer and latches in its block's slots between passes.
void sfc_step(const SfcStepBlock& b, std::span<const int32_t> cond, float dt) {
    if (*b.SFC_STEP == 1) {
        size_t fired = b.TRAN.size();
        for (size_t k = 0; k < b.TRAN.size() && k < cond.size(); ++k)
            if (cond[k] == 1) {
                // The first true condition wins, so at most one transition fires; fired equal to
                // the size means the step stays.
                fired = k;
                break;
            }
        for (size_t k = 0; k < b.TRAN.size(); ++k) *b.TRAN[k] = b01(k == fired);
        *b.stay = b01(fired == b.TRAN.size());
        *b.ACTIVETIME += dt;
    } else {
        for (int32_t* t : b.TRAN) *t = 0;
        *b.stay = 0;
        *b.ACTIVETIME = 0.0f;
    }
}

void sfc_flags(std::span<const SfcFlag> steps, std::span<const SfcLink> links) {
    // Every new flag depends only on stay flags and transitions, which this update leaves alone,
    // so the order of the steps does not matter.
    for (const SfcFlag& s : steps) *s.flag = b01(*s.stay == 1);
    // Has to follow the loop above, which would otherwise clear a target just entered.
    for (const SfcLink& l : links)
        if (*l.tran == 1) *l.target = 1;
}

namespace {

// One timing pass: while `run`, m1 = 1 once E >= T, else E grows; otherwise m1 = 0 and E = 0.
void timing(const ActionBlock& b, bool run, float t, float dt) {
    if (run) {
        // Testing before adding delays m1 by a pass: with t 0.02 and dt 0.01, E_TIME reaches 0.02
        // on the second pass and m1 sets on the third.
        if (*b.E_TIME >= t) *b.m1 = 1;
        else *b.E_TIME += dt;
    } else {
        *b.m1 = 0;
        *b.E_TIME = 0.0f;
    }
}

void store(const ActionBlock& b, bool a, bool r) {
    if (r) *b.m2 = 0;
    else if (a) *b.m2 = 1;
}

}  // namespace

void action(const ActionBlock& b, int32_t qualifier, int32_t a_in, std::span<const int32_t> rst,
            float d_time, float dt) {
    const bool a = a_in == 1;
    bool r = false;
    for (int32_t v : rst)
        if (v == 1) r = true;
    const float t = d_time;
    switch (qualifier) {
    case Q_N:
        *b.B_ACTION = b01(a && !r);
        break;
    case Q_S:
        if (r) *b.B_ACTION = 0;
        else if (a) *b.B_ACTION = 1;
        break;
    case Q_L:
        timing(b, a && !r, t, dt);
        if (!(a && !r)) *b.R_TIME = 0.0f;
        *b.B_ACTION = (r || !a) ? 0 : b01(*b.m1 == 0);
        break;
    case Q_D:
        timing(b, a && !r, t, dt);
        *b.B_ACTION = b01(*b.m1 == 1);
        break;
    // Here m1 remembers the previous input, so only a rising edge gives a one-pass pulse; a reset
    // on that pass swallows it.
    case Q_P:
        *b.B_ACTION = b01(a && !r && *b.m1 == 0);
        *b.m1 = b01(a);
        break;
    case Q_SD:
        store(b, a, r);
        timing(b, *b.m2 == 1, t, dt);
        *b.B_ACTION = b01(*b.m1 == 1);
        break;
    case Q_DS:
        timing(b, a && !r, t, dt);
        if (!(a && !r)) {
            *b.R_TIME = 0.0f;
            if (r) *b.B_ACTION = 0;
        }
        if (*b.m1 == 1) *b.B_ACTION = 1;
        break;
    // m2 and m1 stay set after the time runs out, so a new output needs a reset first.
    case Q_SL:
        store(b, a, r);
        timing(b, *b.m2 == 1, t, dt);
        *b.B_ACTION = b01(*b.m2 == 1 && *b.m1 == 0);
        break;
    default:
        *b.ACT_OUT = 0;
        return;
    }
    if (qualifier != Q_N && qualifier != Q_S && qualifier != Q_P) {
        // Trims the overshoot of the last step: t 0.025 with dt 0.01 turns 0.03 into 0.025 and
        // R_TIME into 0. The timer still satisfies the >= test.
        if (*b.E_TIME > t) *b.E_TIME = t;
        *b.R_TIME = t - *b.E_TIME;
    }
    *b.ACT_OUT = qualifier;
}

}  // namespace blk
