// Rules of the CAN supervision kinds (runtime/blocks/can.kinds) that several sheets share: the
// received-frame watchdog of a port, traffic-counter differences, the bus-load filter, the LED
// patterns of a network block and the node-loss pass counter of the remote node channels.
// Plain functions over pool words, called from the R20 and R80 steps of the CAN sheets.
#pragma once

#include <cmath>
#include <cstdint>

namespace blk {

// A silent node's age and timers stop here instead of wrapping.
constexpr int32_t kCanAgeNever = 2147483647;

// Difference of a 16-bit traffic counter since the previous pass, modulo 65,536 (the counter
// wraps: 65,530 followed by 4 is 10 frames).
inline int32_t can_count_diff(int32_t now, int32_t prev) {
    return static_cast<int32_t>(static_cast<uint16_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(prev)));
}

// Bus load of one pass in percent: bits of the bytes plus the frame overheads (51 bits for a
// frame of the first kind, 69 for the second) over the bits the bus carries in the pass;
// then the first-order filter of the network block (a tenth of the new value per pass).
inline float can_load_filter(float load, int32_t bytes, int32_t irq, int32_t irqe, int32_t baud_kbit,
                             float pass_s) {
    const float bits = 8.0f * static_cast<float>(bytes) + 51.0f * static_cast<float>(irq) +
                       69.0f * static_cast<float>(irqe);
    const float pass = bits / (static_cast<float>(baud_kbit) * 1000.0f) / pass_s * 100.0f;
    const float out = 0.1f * pass + 0.9f * load;
    return std::isfinite(out) ? out : 0.0f;
}

// Warning and error-passive flags from a controller status byte: value 2 gives both, value 1
// the warning only.
inline void can_status_flags(int32_t flags, int32_t* warn, int32_t* err) {
    *warn = flags == 2 || flags == 1 ? 1 : 0;
    *err = flags == 2 ? 1 : 0;
}

// The LEDs of a network block for the cycle time t_ms (0 .. 1199): bus off red steady; stopped
// one green flash (on at t = 0, off after 199 ms); pre-operational green blinking (on while bit
// 1 of t / 100 is 0); operational green steady; in those three states a red flash at the end
// of the cycle (t > 999) while a warning is present. Other states leave both LEDs.
inline void can_leds(int32_t nmt_state, bool bus_off, bool warning, int32_t t_ms, int32_t* grn, int32_t* red) {
    if (bus_off) {
        *red = 1;
        *grn = 0;
        return;
    }
    switch (nmt_state) {
    case 4:
        if (t_ms == 0) *grn = 1;
        if (t_ms > 199) *grn = 0;
        break;
    case 127:
        *grn = ((t_ms / 100) & 2) == 0 ? 1 : 0;
        break;
    case 5:
        *grn = 1;
        break;
    default:
        return;
    }
    *red = warning && t_ms > 999 ? 1 : 0;
}

// Received-frame watchdog of one port, one pass of dt_ms: cleared by the reset; a count that
// has not moved adds dt_ms to both timers, which set the alarm and the error at their time-outs
// (latched until the reset); a moving count clears both timers. BKUP_ERR ends every pass at 1.
struct CanPortStatus {
    int32_t* LNK_ALM;
    int32_t* LNK_ERR;
    int32_t* BKUP_ERR;
    int32_t* prev_count;
    int32_t* alarm_ms;
    int32_t* error_ms;
};
inline void can_port_status(const CanPortStatus& b, int32_t reset, int32_t count, int32_t alarm_timeout_ms,
                            int32_t error_timeout_ms, int32_t backup_cpu_status, int32_t dt_ms) {
    if (reset == 1) *b.LNK_ERR = *b.LNK_ALM = *b.BKUP_ERR = 0;
    if (backup_cpu_status != 0) *b.BKUP_ERR = 1;
    if (count == *b.prev_count) {
        if (*b.alarm_ms < kCanAgeNever - dt_ms) *b.alarm_ms += dt_ms;
        if (*b.error_ms < kCanAgeNever - dt_ms) *b.error_ms += dt_ms;
        if (*b.alarm_ms >= alarm_timeout_ms) *b.LNK_ALM = 1;
        if (*b.error_ms >= error_timeout_ms) *b.LNK_ERR = 1;
    } else {
        *b.alarm_ms = 0;
        *b.error_ms = 0;
    }
    *b.BKUP_ERR = 1;
    *b.prev_count = count;
}

// Node-loss pass counter of a remote node: returns whether the counter, as it stands before
// this pass, is above 4 (the node has been missing for more than four passes); then the counter
// is 0 while the network is on standby, else one more, up to 1000.
inline bool can_node_loss_pass(int32_t* counter, bool standby) {
    const bool lost = *counter > 4;
    if (standby) {
        *counter = 0;
    } else {
        *counter = *counter < 1000 ? *counter + 1 : 1000;
    }
    return lost;
}

}  // namespace blk
