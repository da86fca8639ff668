// Alarm, first-out and event-latch blocks, and the inline boolean redundancy managers.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/latch_ae.h"

namespace blk {

// AlarmEventBlock: latches B_ALARM, LIGHT and HORN after the condition has held for DLY_TIME
// (0 when absent: at once); a reset clears them only once the condition is gone or overridden.
struct AlarmEventBlock {
    int32_t* B_ALARM;
    int32_t* LIGHT;
    int32_t* HORN;
    float* timer;   // state
    // Inputs of an instance whose sheet wires them (alarm_event_wired): its condition, its
    // override (none: never overridden), its delay pin (none: the fixed delay below), the global
    // reset and the group period.
    const int32_t* cond = nullptr;
    const int32_t* ovrd = nullptr;
    const float* dly_time = nullptr;
    const int32_t* reset = nullptr;
    float dt = 0.0f;
    float dly_fixed = 0.0f;   // a delay the diagram fixes without a pin (0: picks up at once)
};
void alarm_event(const AlarmEventBlock& b, int32_t cond, int32_t ovrd, float dly_time,
                 int32_t reset, float dt);
// The same on the instance's wired inputs.
inline void alarm_event_wired(const AlarmEventBlock& b) {
    alarm_event(b, *b.cond, b.ovrd != nullptr ? *b.ovrd : 0, b.dly_time != nullptr ? *b.dly_time : b.dly_fixed,
                *b.reset, b.dt);
}

// FirstOutLatchBlock over n inputs.
struct FirstOutLatchBlock {
    std::span<int32_t* const> SEL;      // SEL_1 .. SEL_n
    std::span<int32_t* const> ALM_NO;   // ALM_NO_1 .. ALM_NO_n
    std::span<int32_t* const> memory;   // state: latched memory per input
    int32_t* FIRST_ALM;
    int32_t* HORN;
    int32_t* LATCH1;
    int32_t* LOGICAL_OR;
    int32_t* arrivals;   // state: arrival counter
    int32_t* newest;     // state: number of the newest arrival
};
void first_out_latch(const FirstOutLatchBlock& b, std::span<const int32_t> in, int32_t rst);

// LatchAeBlock: the event-logging first-out latch. Its per-input addresses (input, memory,
// SEL_k, ALM_NO_k, EV_TM_k, time source, text) are the instance's `_lPtr` table: entries
// 0 .. n-1 for the inputs, then the reset, all-cleared and acknowledge events, whose ev_tm is
// the event's time stamp.
struct LatchAeBlock {
    latch_ae_entry* table;     // n + 3 entries
    int32_t n;
    int16_t* n_index;          // `_nIndexT`: latched input numbers in arrival order (n + 2)
    int32_t* new_red_flag;     // `...NewRedFlag`
    int32_t* changed;          // the instance's `bEventStatusChangedK`
    int32_t* FIRST_ALM;
    int32_t* HORN;
    int32_t* LATCH_AE;
    int32_t* LOGICAL_OR;
    int32_t* count;            // state: latched count
    int32_t* newest;           // state: newest arrival number
    int32_t* change_counter;   // state: never 0 once counting
    int32_t* prev_reset;       // state
    int32_t* prev_ackn;        // state
    // Per-instance forms: an instance that writes no event-log entries (served only), and one
    // whose all-clear stamp adds 1 to the microseconds word without carrying into the seconds.
    bool log_events = true;
    bool all_clear_carry = true;
};
void latch_ae(const LatchAeBlock& b, int32_t reset, int32_t ackn, int32_t fa_rst, int32_t inhibit);

// Where the event-latch blocks send their entries: the event-log queue's SendEventlogEntry,
// installed at start-up by the event log. While it is null no entry is sent; the block's
// outputs and tables are updated all the same.
using EventlogSendFn = latch_ae_entry* (*)(latch_ae_entry*);
extern EventlogSendFn latch_ae_eventlog_send;

// BoolRedundancyManagerBlock, three inputs.
struct BoolRm3Block {
    int32_t* B_3_RM;
    int32_t* NUM_GOOD;
    int32_t* FLT[3];
    float* timer[3];   // state: discrepancy timer per input
    // Inputs of a generated instance (bool_rm3_wired): DFLT, DLY_TIME and the three readings.
    const int32_t* DFLT = nullptr;
    const float* DLY_TIME = nullptr;
    const int32_t* in[3] = {};
    // Outputs of the two-input form (bool_rm2 on the instance; its timer is timer[0]).
    int32_t* B_2_RM = nullptr;
    int32_t* ALM = nullptr;
};
void bool_rm3(const BoolRm3Block& b, const int32_t in[3], const int32_t disable[3], int32_t dflt,
              float dly_time, int32_t fault_reset, float dt);
// The same on the instance's wired inputs.
inline void bool_rm3_wired(const BoolRm3Block& b, const int32_t disable[3], int32_t fault_reset, float dt) {
    const int32_t in[3] = {*b.in[0], *b.in[1], *b.in[2]};
    bool_rm3(b, in, disable, *b.DFLT, *b.DLY_TIME, fault_reset, dt);
}

// BoolRedundancyManagerBlock, two inputs (alarm after 2.0 s of disagreement).
struct BoolRm2Block {
    int32_t* B_2_RM;
    int32_t* ALM;
    float* timer;   // state
};
void bool_rm2(const BoolRm2Block& b, int32_t a, int32_t c, int32_t enable, int32_t dflt, float dt);
// The same on a generated instance of the two-input form.
inline void bool_rm2(const BoolRm3Block& b, int32_t a, int32_t c, int32_t enable, int32_t dflt, float dt) {
    bool_rm2(BoolRm2Block{b.B_2_RM, b.ALM, b.timer[0]}, a, c, enable, dflt, dt);
}

}  // namespace blk
