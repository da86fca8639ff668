// Sequence-chart blocks: steps with prioritised transitions, the end-of-pass step update of a
// group's charts, and actions with their qualifiers.
//
// During a pass every step evaluates its transitions and every action its qualifier from the
// step flags as they were at the start of the pass; sfc_flags, at the end of the group's pass,
// computes the new flags of all charts of the group at once.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/blocks/catalogue/common.h"

namespace blk {

struct SfcStepBlock {
    int32_t* SFC_STEP;                 // step active (written only by sfc_flags)
    float* ACTIVETIME;
    std::span<int32_t* const> TRAN;    // TRAN_1 .. TRAN_n, n up to 10
    int32_t* stay;                     // state: the step stays active
};
void sfc_step(const SfcStepBlock& b, std::span<const int32_t> cond, float dt);

// A step as the end-of-pass update sees it: its flag and its stay flag.
struct SfcFlag {
    int32_t* flag;
    const int32_t* stay;
};
// An arc of a chart: a transition flag of one step and the flag of the step it leads to.
struct SfcLink {
    const int32_t* tran;
    int32_t* target;
};
// SFC_STEP = stay flag OR any transition into the step, for every step of the group.
void sfc_flags(std::span<const SfcFlag> steps, std::span<const SfcLink> links);

// Qualifier codes of ACT_Q and ACT_OUT.
enum ActionQualifier : int32_t {
    Q_N = 1,    // non-stored
    Q_S = 2,    // stored (set)
    Q_L = 3,    // time limited
    Q_D = 4,    // time delayed
    Q_P = 5,    // pulse
    Q_SD = 6,   // stored and delayed
    Q_DS = 7,   // delayed and stored
    Q_SL = 8,   // stored and time limited
};

struct ActionBlock {
    int32_t* B_ACTION;
    int32_t* ACT_OUT;
    float* E_TIME;
    float* R_TIME;
    int32_t* m1;   // state: timer elapsed, or edge memory
    int32_t* m2;   // state: stored flag
};
// a: the action input; rst: the reset inputs (combined by OR); d_time: D_TIME (0 when absent).
// An invalid qualifier writes ACT_OUT 0 and leaves B_ACTION as it is.
void action(const ActionBlock& b, int32_t qualifier, int32_t a, std::span<const int32_t> rst,
            float d_time, float dt);

}  // namespace blk
