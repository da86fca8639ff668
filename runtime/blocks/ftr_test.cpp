#include "runtime/blocks/ftr_test.h"

namespace {

constexpr uint8_t bit(int k) { return static_cast<uint8_t>(1u << k); }
constexpr uint8_t ALL6 = 0x3F;

enum class EndCheck : uint8_t {
    None,       // only the faults listed under `need_clear`
    FirstLeg,   // closed test: `contact` reads 0 -> first leg reading := 1
    Stuck,      // `contact` reads 1 -> its fault
    Leg,        // closed test: compare the leg of `contact` with the first leg
    ZeroSet,    // open test: each contact of `zero_set` that reads 0 -> its fault
};

struct Step {
    uint8_t switched;      // contacts in the test position during the step
    uint8_t watched;       // contacts whose unhealthy readback sets their own fault
    int8_t cross_rb;       // this contact's unhealthy readback ...
    int8_t cross_fault;    // ... sets this contact's fault (-1: none)
    EndCheck end;
    int8_t contact;        // contact of the end check
    int8_t leg;            // pair fault of the Leg check
    bool power;            // the Leg check may find a missing supply
    uint8_t zero_set;      // contacts of the ZeroSet check
    uint8_t need_clear;    // faults that must be clear to move on
    bool exceed;           // the step ends when the step time is exceeded (not just reached)
};

const uint8_t A1 = bit(FTR_A1), A2 = bit(FTR_A2), B1 = bit(FTR_B1), B2 = bit(FTR_B2),
              C1 = bit(FTR_C1), C2 = bit(FTR_C2);

// Closed test, healthy readback 0: each leg is opened contact by contact.
const Step kClosed[12] = {
    {A1, B1 | B2 | C1 | C2 | A2, FTR_A1, FTR_B1, EndCheck::None, -1, -1, false, 0, ALL6, false},
    {A1 | B1, B1 | B2 | C1 | C2 | A2, -1, -1, EndCheck::FirstLeg, FTR_A1, -1, false, 0,
     B1 | B2 | C1 | C2 | A2, false},
    {B1, B1 | B2 | C1 | C2 | A2, -1, -1, EndCheck::Stuck, FTR_A1, -1, false, 0,
     B1 | B2 | C1 | C2 | A2, false},
    {0, ALL6, -1, -1, EndCheck::None, -1, -1, false, 0, ALL6, true},
    {B2, A1 | B1 | C1 | C2 | A2, FTR_B2, FTR_C1, EndCheck::None, -1, -1, false, 0, ALL6, false},
    {B2 | C1, A1 | B1 | C1 | C2 | A2, -1, -1, EndCheck::Leg, FTR_B2, FTR_B2C1, false, 0,
     A1 | B1 | C1 | C2 | A2, false},
    {C1, A1 | B1 | C1 | C2 | A2, -1, -1, EndCheck::Stuck, FTR_B2, -1, false, 0,
     A1 | B1 | C1 | C2 | A2, false},
    {0, ALL6, -1, -1, EndCheck::None, -1, -1, false, 0, ALL6, true},
    {C2, A1 | B1 | B2 | C1 | A2, FTR_C2, FTR_A2, EndCheck::None, -1, -1, false, 0, ALL6, false},
    {C2 | A2, A1 | B1 | B2 | C1 | A2, -1, -1, EndCheck::Leg, FTR_C2, FTR_C2A2, true, 0,
     A1 | B1 | B2 | C1 | A2, false},
    {A2, A1 | B1 | B2 | C1 | A2, -1, -1, EndCheck::Stuck, FTR_C2, -1, false, 0,
     A1 | B1 | B2 | C1 | A2, false},
    {0, ALL6, -1, -1, EndCheck::None, -1, -1, false, 0, ALL6, true},
};

// Open test, healthy readback 1: each contact in turn is closed for one step and opened again
// for one step, in the order A1, B1, B2, C1, C2, A2.
const Step kOpen[12] = {
    {A1, B1 | B2 | C2, -1, -1, EndCheck::Stuck, FTR_A1, -1, false, 0, B1 | B2 | C2, false},
    {0, B1 | B2 | C2, -1, -1, EndCheck::ZeroSet, -1, -1, false, C1 | A2 | A1,
     B1 | B2 | C1 | C2 | A2, false},
    {B1, A1 | B2 | C2, -1, -1, EndCheck::Stuck, FTR_B1, -1, false, 0, A1 | B2 | C2, false},
    {0, A1 | B2 | C2, -1, -1, EndCheck::ZeroSet, -1, -1, false, C1 | A2 | B1,
     A1 | B2 | C1 | C2 | A2, false},
    {B2, A1 | C1 | C2, -1, -1, EndCheck::Stuck, FTR_B2, -1, false, 0, A1 | C1 | C2, false},
    {0, A1 | C1 | C2, -1, -1, EndCheck::ZeroSet, -1, -1, false, B1 | A2 | B2,
     A1 | B1 | C1 | C2 | A2, false},
    {C1, A1 | B2 | C2, -1, -1, EndCheck::Stuck, FTR_C1, -1, false, 0, A1 | B2 | C2, false},
    {0, A1 | B2 | C2, -1, -1, EndCheck::ZeroSet, -1, -1, false, B1 | A2 | C1,
     A1 | B1 | B2 | C2 | A2, false},
    {C2, A1 | B2 | A2, -1, -1, EndCheck::Stuck, FTR_C2, -1, false, 0, A1 | B2 | A2, false},
    {0, A1 | B2 | A2, -1, -1, EndCheck::ZeroSet, -1, -1, false, B1 | C1 | C2,
     A1 | B1 | B2 | C1 | A2, false},
    {A2, A1 | B2 | C2, -1, -1, EndCheck::Stuck, FTR_A2, -1, false, 0, A1 | B2 | C2, false},
    {0, A1 | B2 | C2, -1, -1, EndCheck::ZeroSet, -1, -1, false, B1 | C1 | A2,
     A1 | B1 | B2 | C1 | C2, false},
};

int32_t rb(const ftr_relay_vars* v, int k) { return *v->readback[k] != 0 ? 1 : 0; }

bool any_of_faults(const ftr_relay_vars* v, uint8_t mask) {
    for (int k = 0; k < FTR_CONTACTS; ++k) {
        if ((mask & bit(k)) != 0 && v->contact_fault[k] != 0) return true;
    }
    return false;
}

bool any_fault(const ftr_relay_vars* v) {
    if (any_of_faults(v, ALL6) || v->power_fault != 0) return true;
    for (int l = 0; l < FTR_LEGS; ++l) {
        if (v->pair_fault[l] != 0) return true;
    }
    return false;
}

void clear_faults(ftr_relay_vars* v) {
    for (int k = 0; k < FTR_CONTACTS; ++k) v->contact_fault[k] = 0;
    for (int l = 0; l < FTR_LEGS; ++l) v->pair_fault[l] = 0;
    v->power_fault = 0;
}

void drive_pattern(ftr_relay_vars* v, uint8_t switched, bool closed_test) {
    // The closed test opens the switched contacts; the open test closes them.
    const int32_t rest = closed_test ? v->close_drive : v->open_drive;
    const int32_t test = closed_test ? v->open_drive : v->close_drive;
    for (int k = 0; k < FTR_CONTACTS; ++k) {
        *v->drive[k] = (switched & bit(k)) != 0 ? test : rest;
    }
}

// Adds one increment to the test-interval timer, carrying what the sum loses to rounding into
// the next addition, so that a long interval still comes due.
void advance_interval(ftr_relay_vars* v) {
    const float step = v->group_period - v->interval_carry;
    const float sum = v->interval_timer + step;
    v->interval_carry = (sum - v->interval_timer) - step;
    v->interval_timer = sum;
}

// State 0 of either function: watch the readbacks and start a test when one is due.
void idle(ftr_relay_vars* v, bool closed) {
    const int32_t healthy = closed ? 0 : 1;
    bool all_healthy = true;
    for (int k = 0; k < FTR_CONTACTS; ++k) {
        if (rb(v, k) != healthy) all_healthy = false;
    }
    int32_t& request = closed ? v->closed_test_request : v->open_test_request;

    if (all_healthy) {
        for (int k = 0; k < FTR_CONTACTS; ++k) v->mismatch[k] = 0;
        const bool due = v->interval_timer >= v->test_interval && *v->fault == 0;
        const bool reset_edge = v->reset == 1 && v->reset_armed == 1 && *v->fault == 1;
        if (due || reset_edge || request == 1) {
            *v->drive[FTR_A1] = closed ? v->open_drive : v->close_drive;
            v->reset_armed = 0;
            request = 0;
            v->interval_timer = 0.0f;
            v->interval_carry = 0.0f;
            clear_faults(v);
            if (closed) v->first_leg_reading = 0;
            v->step_timer = 0.0f;
            v->state = 1.0f;
        } else {
            advance_interval(v);
            if (v->reset == 0) v->reset_armed = 1;
        }
        return;
    }

    const bool reset_edge = v->reset == 1 && v->reset_armed == 1;
    if (reset_edge) {
        clear_faults(v);
        v->reset_armed = 0;
    } else if (*v->fault == 1 && any_fault(v)) {
        if (v->reset == 0) v->reset_armed = 1;
        return;
    }
    // Sample the readbacks every step time; four unhealthy samples in a row fault a contact.
    v->step_timer += v->group_period;
    if (v->step_timer >= v->step_time) {
        v->step_timer = 0.0f;
        for (int k = 0; k < FTR_CONTACTS; ++k) {
            if (rb(v, k) != healthy) {
                if (v->mismatch[k] > 2) v->contact_fault[k] = 1;
                v->mismatch[k] += 1;
            } else {
                v->mismatch[k] = 0;
            }
        }
        if (!closed && v->contact_fault[0] && v->contact_fault[1] && v->contact_fault[2] &&
            v->contact_fault[3] && v->contact_fault[4] && v->contact_fault[5]) {
            // Every contact reads closed while the output is open: the supply is missing.
            clear_faults(v);
            v->power_fault = 1;
        }
    }
}

void run_step(ftr_relay_vars* v, const Step* table, bool closed) {
    const int s = static_cast<int>(v->state);
    if (s < 1 || s > 12) return;
    const Step& st = table[s - 1];
    const int32_t healthy = closed ? 0 : 1;

    drive_pattern(v, st.switched, closed);

    for (int k = 0; k < FTR_CONTACTS; ++k) {
        if ((st.watched & bit(k)) != 0 && rb(v, k) != healthy) v->contact_fault[k] = 1;
    }
    if (st.cross_rb >= 0 && rb(v, st.cross_rb) != healthy) v->contact_fault[st.cross_fault] = 1;

    const bool ended = st.exceed ? v->step_timer > v->step_time : v->step_timer >= v->step_time;
    if (!ended) {
        v->step_timer += v->group_period;
        return;
    }

    bool found = false;   // the end check found a fault: the step holds
    switch (st.end) {
        case EndCheck::None:
            break;
        case EndCheck::FirstLeg:
            if (rb(v, st.contact) == 0) v->first_leg_reading = 1;
            break;
        case EndCheck::Stuck:
            // The contact reads 1 where it must read 0 (closed test: the released contact;
            // open test: the closed contact).
            if (rb(v, st.contact) == 1) {
                v->contact_fault[st.contact] = 1;
                found = true;
            }
            break;
        case EndCheck::Leg: {
            const int32_t r = rb(v, st.contact);
            const int32_t first = v->first_leg_reading;
            if (r == 0 && first == 0) {
                v->pair_fault[st.leg] = 1;   // this leg alone did not conduct
                found = true;
            } else if (r == 0 && first == 1 && st.power) {
                v->power_fault = 1;          // no leg conducted
                found = true;
            } else if (r == 1 && first == 1 && !any_of_faults(v, st.need_clear)) {
                v->pair_fault[FTR_A1B1] = 1; // only the first leg did not conduct
                found = true;
            }
            break;
        }
        case EndCheck::ZeroSet:
            for (int k = 0; k < FTR_CONTACTS; ++k) {
                if ((st.zero_set & bit(k)) != 0 && rb(v, k) == 0) {
                    v->contact_fault[k] = 1;
                    found = true;
                }
            }
            break;
    }
    if (found || any_of_faults(v, st.need_clear)) return;

    v->step_timer = 0.0f;
    if (s == 12) {
        drive_pattern(v, 0, closed);
        v->state = FTR_TEST_COMPLETE;
        return;
    }
    v->state = static_cast<float>(s + 1);
    drive_pattern(v, table[s].switched, closed);
}

}  // namespace

void test_ftr_closed(ftr_relay_vars* v) {
    if (v->state == 0.0f) {
        idle(v, true);
    } else {
        run_step(v, kClosed, true);
    }
}

void test_ftr_open(ftr_relay_vars* v) {
    if (v->state == 0.0f) {
        idle(v, false);
    } else {
        run_step(v, kOpen, false);
    }
}

void RelayRedundancyBlock(ftr_relay_vars* v, const relay_redundancy_pins* p,
                          const relay_redundancy_inputs* in) {
    v->reset = in->reset;
    v->test_interval = in->test_interval_h * 3600.0f;
    v->open_test_enable = in->open_test_enable;
    v->closed_test_enable = in->closed_test_enable;
    v->close_drive = in->normally_open;
    v->open_drive = in->normally_open != 0 ? 0 : 1;

    const bool closed = in->command == in->normally_open;
    const int32_t hold = closed ? v->close_drive : v->open_drive;
    float* settle = closed ? p->settle_closed : p->settle_open;
    *(closed ? p->settle_open : p->settle_closed) = 0.0f;

    auto drive_all = [&] {
        for (int k = 0; k < FTR_CONTACTS; ++k) *v->drive[k] = hold;
        v->step_timer = 0.0f;
        v->state = 0.0f;
    };
    auto publish = [&](bool clear) {
        for (int k = 0; k < FTR_CONTACTS; ++k) *p->flt[k] = clear ? 0 : v->contact_fault[k];
        for (int l = 0; l < FTR_LEGS; ++l) *p->flt_pair[l] = clear ? 0 : v->pair_fault[l];
        *p->flt_power = clear ? 0 : v->power_fault;
        *v->fault = clear ? 0 : 1;
    };

    bool readback_fault = false;
    for (int k = 0; k < FTR_CONTACTS; ++k) {
        if (in->readback_fault[k] == 1) readback_fault = true;
    }

    if (in->stop_test == 1 || readback_fault) {
        drive_all();
        if (in->reset == 1) {
            publish(true);
        } else if (in->stop_test == 0) {
            *v->fault = 1;
        }
        return;
    }
    if (*settle <= v->step_time) {
        *settle += v->group_period;
        drive_all();
        return;
    }
    const int32_t enable = closed ? v->closed_test_enable : v->open_test_enable;
    if (enable == 0) {
        (closed ? v->closed_test_request : v->open_test_request) = 1;
        return;
    }
    if (closed) {
        test_ftr_closed(v);
    } else {
        test_ftr_open(v);
    }
    if (any_fault(v)) {
        publish(false);
        drive_all();
    } else if (v->state == FTR_TEST_COMPLETE) {
        publish(true);
        v->state = 0.0f;
    }
}
