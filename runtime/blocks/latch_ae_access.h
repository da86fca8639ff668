// Read-only access of the service protocol to the 23 event-logging first-out latch blocks:
// each block is shown as an array of items, its own events (reset, all cleared, acknowledge)
// first, then the latched inputs in latch order, first-out first.
//
// The generated start-up fills `latch_ae_blocks` (entry type - 1) with each block's tables;
// the functions only read them and may run while the block's rate group changes the block (a
// block with a pass counter is read consistently, see `seq`).
#pragma once

#include <cstdint>

#include "runtime/blocks/latch_ae.h"

constexpr uint32_t LATCH_AE_BLOCK_COUNT = 23;

struct latch_ae_block_view {
    uint32_t n_inputs;                  // N
    const int16_t* n_index;             // the block's `_nIndex`: N + 2 latch-order entries
    const latch_ae_entry* l_ptr;        // the block's `_lPtr`: input n at position n - 1
    // The block's event times in the order reset, all events cleared, acknowledge; null for a
    // block without that event.
    const TimerValue* event_time[3];
    // The block's pass counter, or null: a block whose step brackets its pass with
    // latch_ae_pass_begin / latch_ae_pass_end is read one pass at a time (a read that a pass
    // overlaps is repeated), so a reader never sees a list half compacted.
    const uint32_t* seq = nullptr;
};

extern latch_ae_block_view latch_ae_blocks[LATCH_AE_BLOCK_COUNT];

// The writer's side of the pass counter (the block's rate group): odd while the pass changes
// the block, even between passes.
void latch_ae_pass_begin(uint32_t* seq);
void latch_ae_pass_end(uint32_t* seq);

// Number of items of the block of this type (low 8 bits; 1 .. 23), 0 for any other type.
int32_t GetLatchAESize(uint32_t type);
// 1 and the item at position index (from 0), or 0 when there is no such item; code and time
// are written only on 1.
int32_t GetNextLatchAEInfo(uint32_t type, uint32_t index, int16_t* code, int32_t time[2]);

// The same on one block's view (used by the two functions above).
int32_t latch_ae_size(const latch_ae_block_view& v);
int32_t latch_ae_item(const latch_ae_block_view& v, uint32_t index, int16_t* code,
                      int32_t time[2]);
