// Fault-tolerant relay: six contacts, two on each CPU's relay module (A1, A2, B1, B2, C1, C2),
// form three legs of two contacts in series (A1-B1, B2-C1, C2-A2). While the output stays in
// one state, the contacts are tested one by one against their readbacks, so that a contact
// stuck open or closed, a leg that does not conduct, or a missing supply is found before the
// output has to switch.
//
// `RelayRedundancyBlock` is the block's pass; `test_ftr_closed` and `test_ftr_open` are the
// monitor and test sequences of the closed and the open state. All behaviour state lives in
// the record and in the pins it points to; the record lies in tmrSection, so a rejoining CPU
// receives it.
#pragma once

#include <cstdint>

// Contact positions in the record's arrays.
enum FtrContact : int { FTR_A1 = 0, FTR_A2, FTR_B1, FTR_B2, FTR_C1, FTR_C2, FTR_CONTACTS };
// Leg positions in the pair faults.
enum FtrLeg : int { FTR_A1B1 = 0, FTR_B2C1, FTR_C2A2, FTR_LEGS };

constexpr float FTR_TEST_COMPLETE = 13.0f;

struct ftr_relay_vars {
    int32_t reset;                       // the reset input
    int32_t reset_armed;                 // a reset acts only on an edge 0 -> 1
    float test_interval;                 // s between tests
    int32_t open_test_enable;
    int32_t open_test_request;           // start a test on the next idle pass
    int32_t closed_test_enable;
    int32_t closed_test_request;
    const int32_t* readback[FTR_CONTACTS];
    int32_t* drive[FTR_CONTACTS];        // DO_A1 .. DO_C2
    int32_t contact_fault[FTR_CONTACTS];
    int32_t pair_fault[FTR_LEGS];
    int32_t power_fault;
    int32_t first_leg_reading;           // the leg A1-B1 read 0 in the closed test
    int32_t* fault;                      // FAULT
    int32_t mismatch[FTR_CONTACTS];      // consecutive unhealthy 80 ms samples
    float group_period;                  // s per call
    int32_t close_drive;                 // drive value that closes a contact
    int32_t open_drive;                  // drive value that opens a contact
    float step_time;                     // 0.08 s
    float step_timer;
    float state;                         // 0 idle, 1 .. 12 test steps, 13 complete
    float interval_timer;                // s since the last test
    float interval_carry;                // what the single-precision sum of the increments has
                                         // not taken in yet (beyond 2^18 s a 0.01 s step is
                                         // below half the float's resolution and would be lost)
};

void test_ftr_closed(ftr_relay_vars* v);
void test_ftr_open(ftr_relay_vars* v);

// The block's own pins besides those the record points to.
struct relay_redundancy_pins {
    int32_t* flt[FTR_CONTACTS];          // FLT_A1 .. FLT_C2
    int32_t* flt_pair[FTR_LEGS];         // FLT_A1B1, FLT_B2C1, FLT_C2A2
    int32_t* flt_power;                  // FLT_POWER
    float* settle_open;                  // settling timers of the open and the closed state
    float* settle_closed;
};

struct relay_redundancy_inputs {
    int32_t command;                     // coil energised = 1
    int32_t normally_open;
    int32_t reset;
    int32_t stop_test;
    int32_t open_test_enable;
    int32_t closed_test_enable;
    float test_interval_h;               // hours
    int32_t readback_fault[FTR_CONTACTS];
};

// One pass of the relay block.
void RelayRedundancyBlock(ftr_relay_vars* v, const relay_redundancy_pins* p,
                          const relay_redundancy_inputs* in);
