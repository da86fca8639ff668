// Channel blocks of the distributed I/O nodes on the CAN networks (R80, 80 ms per pass).
#pragma once

#include <cstdint>

namespace blk {

// Node state from the node's supervision block.
struct NodeState {
    int32_t failed;       // the published communication fault: 1 = node lost
    int32_t active;       // ACTIVE
    int32_t standby;      // the published standby copy: 1 while the network stands by
    int32_t node_flt;     // NODE_FLT
};

// Rule N: answers whether the channel is forced (node lost, or not active outside standby with a
// count above 4, the count as it stood before this pass), then updates the count (0 on standby,
// else +1 up to 1000). A node that is not active is thus forced from the sixth pass after its
// network left standby.
bool rule_n(const NodeState& n, int32_t* stale_count);
// The same test on the count as it stands, without updating it.
bool rule_n_fault(const NodeState& n, int32_t stale_count);

struct RemoteAnalogInput {
    float* JV_AI;
    int32_t* FAULT;
    int32_t* HI_LATCH;
    int32_t* LO_LATCH;
    int32_t* LATCH_OR;
    const float* VAL_MIN;
    const float* VAL_MAX;
    const float* LATCH_DLY;
    const float* LO_SP;
    const float* HI_SP;
    // state
    float* last_min;
    float* last_max;
    float* k;
    float* b;
    float* hi_timer;
    float* lo_timer;
    int32_t* stale;
};
void remote_analog_input_step(const RemoteAnalogInput& b, int32_t vme_master, int32_t word,
                              const NodeState& node, float gain, float offset,
                              int32_t channel_disable, int32_t reset);

struct RemoteRtdInput {
    float* JV_RTD;
    int32_t* FAULT;
    int32_t* HI_LATCH;
    int32_t* LO_LATCH;
    int32_t* LATCH_OR;
    int32_t* OVRD;
    const float* LATCH_DLY;
    // state
    float* previous;
    float* filter;
    float* hi_timer;
    float* lo_timer;
    int32_t* stale;
};
struct RtdConfig {
    int32_t device;              // 0x100 + t
    int32_t units;               // 0x280000 resistance, else temperature
    bool fahrenheit;             // unit text "F" or "f"
    float gain, offset, filter_time, range_hi, range_lo;
};
void remote_rtd_input_step(const RemoteRtdInput& b, int32_t vme_master, int32_t word,
                           const NodeState& node, const RtdConfig& cfg, int32_t reset);
// The configuration words of a channel from its element and unit texts.
int32_t rtd_device_code(bool hundred_ohm, const char* curve);
int32_t rtd_units_code(const char* unit);

// Contact k (1 .. 16) of a contact node.
void remote_contact_step(int32_t* JV_BIN, int32_t vme_master, int32_t word, int k,
                         const NodeState& node, int32_t* stale);
struct RemoteContactInput {
    int32_t* JV_BIN;
    int32_t* stale;
};
inline void remote_contact_step(const RemoteContactInput& b, int32_t vme_master, int32_t word,
                                int k, const NodeState& node) {
    remote_contact_step(b.JV_BIN, vme_master, word, k, node, b.stale);
}

void remote_relay_step(int32_t* DISPLAY, int32_t* RDBK, int32_t vme_master, int32_t command,
                       int32_t io_locked, int32_t feedback_word);

struct RemoteAnalogOutput {
    float* DISPLAY;
    int32_t* SD;
    int32_t* FAULT;
    float* RDBK_MA;
    const float* MIN_CUR;
    const float* MAX_CUR;
    // state
    float* ranges;               // 4 words: 4.0, 20.0, scale 1.0, offset 0.0
    float* lim_lo;
    float* lim_hi;
    float* last_min;
    float* last_max;
    float* p;                    // demand of the previous pass (quarter mA)
    float* q;                    // and of the pass before
    float* tol;
    int32_t* low_count;
    int32_t* high_count;
    int32_t* low_fault;
    int32_t* high_fault;
    int32_t* companion;
    int32_t* stale;
};
// Returns the channel's transmit word.
int32_t remote_analog_output_step(const RemoteAnalogOutput& b, int32_t vme_master, float input,
                                  float gain, float offset, int32_t io_locked,
                                  int32_t readback_word, const NodeState& node);

}  // namespace blk
