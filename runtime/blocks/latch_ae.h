// One entry of an event-latch table: the addresses an event-latch block and the event log
// need for one latched input (or, at the end of a table, for one block event).
//
// Each table (`<SHEET>_<BLOCK>_lPtr`) holds the block's N input entries, input n at position
// n - 1, followed, for the blocks with reset, all-cleared and acknowledge events, by those three
// block-event entries, which carry only the time-stamp and text addresses.
#pragma once

#include <cstdint>

#include "runtime/platform/kztime.h"

struct latch_ae_entry {
    const int32_t* input;        // the latched input (boolean)
    int32_t* latched;            // its latched memory (boolean)
    int32_t* sel;                // the SEL_k pin (boolean)
    int32_t* alm_no;             // the ALM_NO_k pin (integer)
    TimerValue* ev_tm;           // the EV_TM_k pin (event time)
    const TimerValue* time_source;   // the time the event is stamped with
    const char* text;            // "SHEET.BLOCK.SEL_k,message,,500"
};
