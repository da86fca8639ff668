// Channel blocks of the distributed I/O nodes.
#include "runtime/blocks/channels/remote.h"

#include <cmath>
#include <cstring>

namespace blk {
namespace {

// Each step converts a node's data word to engineering units, or a demand to a transmit word, and
// judges the node through the shared stale count of rule_n. Inputs from a forced node are replaced
// by a substitute before the limits are tested, so latches act on the substitute. Working state
// stays in the slots behind the block pointers. Without the VME master gate the input steps return
// at once and the stale count stands still, while relay display and analog output demand are still
// worked out.
constexpr float kStepMs = 80.0f;

int32_t b01(bool v) { return v ? 1 : 0; }

void delayed_latch(bool cond, float delay, float* timer, int32_t* latch, int32_t reset) {
    if (cond) {
        if (*timer >= delay) *latch = 1;
        else *timer += kStepMs;
    } else {
        *timer = 0.0f;
        if (reset == 1) *latch = 0;
    }
}

}  // namespace

bool rule_n_fault(const NodeState& n, int32_t stale_count) {
    if (n.failed == 1) return true;
    // Standby suspends this test but not the one for a failed node above.
    return n.active == 0 && n.standby == 0 && stale_count > 4;
}

bool rule_n(const NodeState& n, int32_t* stale_count) {
    // The verdict must be taken before the count changes, or a node would be forced one pass
    // early.
    const bool forced = rule_n_fault(n, *stale_count);
    if (n.standby == 1) *stale_count = 0;
    else if (*stale_count < 1000) ++*stale_count;
    else *stale_count = 1000;
    return forced;
}

void remote_analog_input_step(const RemoteAnalogInput& b, int32_t vme_master, int32_t word,
                              const NodeState& node, float gain, float offset,
                              int32_t channel_disable, int32_t reset) {
    if (vme_master != 1) return;
    *b.FAULT = b01((word & 0x8000) != 0);
    // One count is 1/1024 mA, so 12288 is 12 mA.
    const float raw = float(word & 0x7FFF) * 0.0009765625f;
    // Slope and offset map 4 to 20 mA onto VAL_MIN to VAL_MAX and are worked out only when a limit
    // changes. For 0 to 160, k is 10 and b is -40, so 12 mA gives 80.
    if (*b.VAL_MIN != *b.last_min || *b.VAL_MAX != *b.last_max) {
        *b.last_min = *b.VAL_MIN;
        *b.last_max = *b.VAL_MAX;
        *b.k = (*b.VAL_MAX - *b.VAL_MIN) * 0.0625f;
        *b.b = *b.VAL_MAX - 20.0f * *b.k;
    }
    *b.JV_AI = (*b.k * raw + *b.b) * gain + offset;
    if (rule_n(node, b.stale)) {
        *b.FAULT = 1;
        *b.JV_AI = 0.0f;
    }
    // A node fault raises FAULT but leaves the value as converted.
    if (node.node_flt == 1) *b.FAULT = 1;
    delayed_latch(*b.JV_AI >= *b.HI_SP, *b.LATCH_DLY, b.hi_timer, b.HI_LATCH, reset);
    delayed_latch(channel_disable == 0 && *b.JV_AI < *b.LO_SP, *b.LATCH_DLY, b.lo_timer,
                  b.LO_LATCH, reset);
    *b.LATCH_OR = b01(*b.HI_LATCH != 0 || *b.LO_LATCH != 0 || *b.FAULT != 0);
}

int32_t rtd_device_code(bool hundred_ohm, const char* curve) {
    const bool a = curve != nullptr && (std::strcmp(curve, "A") == 0 || std::strcmp(curve, "a") == 0);
    // The codes run from 0x100 to 0x103; a null or unrecognised curve text selects the second code
    // of its pair.
    return 0x100 + (hundred_ohm ? (a ? 0 : 1) : (a ? 2 : 3));
}

int32_t rtd_units_code(const char* unit) {
    const bool ohms = unit != nullptr && (std::strcmp(unit, "ohms") == 0 || std::strcmp(unit, "OHMS") == 0);
    return ohms ? 0x280000 : 0x2D0000;
}

void remote_rtd_input_step(const RemoteRtdInput& b, int32_t vme_master, int32_t word,
                           const NodeState& node, const RtdConfig& cfg, int32_t reset) {
    if (vme_master != 1) return;
    *b.FAULT = b01((word & 0x8000) != 0);
    int32_t v = word & 0x7FFF;
    // Bit 14 is the sign of the 15-bit value: 0x7FF0 becomes -16, or -1 degree at 0.0625 per
    // count.
    if (v & 0x4000) v -= 0x8000;
    float value = 0.0f, up = 0.0f;
    const bool pt100 = cfg.device == 0x100 || cfg.device == 0x101;
    if (cfg.units == 0x280000) {
        if (pt100) {
            value = float(v) * 0.03125f;
            // up is the value put in for a forced node, in the same unit as the reading.
            up = cfg.device == 0x100 ? 396.3f : 390.48f;
        } else {
            value = float(v) * 0.0625f;
            up = cfg.device == 0x102 ? 602.81f : 594.97f;
        }
    } else {
        value = float(v) * 0.0625f;
        up = pt100 ? 850.0f : 550.0f;
        if (cfg.fahrenheit) {
            value = value * 1.8f + 32.0f;
            up = up * 1.8f + 32.0f;
        }
    }
    if (rule_n(node, b.stale)) {
        *b.FAULT = 1;
        value = up;
    }
    if (node.node_flt == 1) *b.FAULT = 1;
    // Gain and offset come after the substitution, so the substitute is scaled as well.
    value = value * cfg.gain + cfg.offset;
    float tau = cfg.filter_time;
    // The negated test also replaces a NaN filter time by the minimum.
    if (!(tau >= 0.050955411f)) tau = 0.050955411f;
    // First-order low-pass using the mean of this and the previous input over an 80 ms pass. With
    // tau 0.96, a is 0.04, so a step from 0 to 100 gives 4 and then 11.68.
    const float a = 0.08f / (2.0f * tau + 0.08f);
    *b.filter = *b.filter + a * (value + *b.previous - 2.0f * *b.filter);
    *b.previous = value;
    // One input that is not a number (a gain or offset loaded bad) must not hold the channel
    // at NaN until restart: the filter starts again from 0.
    if (!std::isfinite(*b.filter) || !std::isfinite(*b.previous)) {
        *b.filter = 0.0f;
        *b.previous = 0.0f;
    }
    // The limits test the unfiltered value; only JV_RTD carries the filtered one.
    delayed_latch(value >= cfg.range_hi, *b.LATCH_DLY, b.hi_timer, b.HI_LATCH, reset);
    delayed_latch(*b.OVRD == 0 && value < cfg.range_lo, *b.LATCH_DLY, b.lo_timer, b.LO_LATCH,
                  reset);
    *b.LATCH_OR = b01(*b.HI_LATCH != 0 || *b.LO_LATCH != 0 || *b.FAULT != 0);
    *b.JV_RTD = *b.filter;
}

void remote_contact_step(int32_t* JV_BIN, int32_t vme_master, int32_t word, int k,
                         const NodeState& node, int32_t* stale) {
    // The range check on k keeps the shift below between 0 and 15.
    if (vme_master != 1 || k < 1 || k > 16) return;
    *JV_BIN = b01(((word >> (k - 1)) & 1) != 0);
    if (rule_n(node, stale)) *JV_BIN = 0;
}

void remote_relay_step(int32_t* DISPLAY, int32_t* RDBK, int32_t vme_master, int32_t command,
                       int32_t io_locked, int32_t feedback_word) {
    *DISPLAY = io_locked == 1 ? 0 : b01(command != 0);
    if (vme_master == 1) *RDBK = b01(feedback_word == 0);
}

int32_t remote_analog_output_step(const RemoteAnalogOutput& b, int32_t vme_master, float input,
                                  float gain, float offset, int32_t io_locked,
                                  int32_t readback_word, const NodeState& node) {
    static constexpr float kRanges[4] = {4.0f, 20.0f, 1.0f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        if (b.ranges[i] != kRanges[i]) b.ranges[i] = kRanges[i];
    }
    if (*b.MIN_CUR != *b.last_min || *b.MAX_CUR != *b.last_max) {
        *b.last_min = *b.MIN_CUR;
        *b.last_max = *b.MAX_CUR;
        // Crossed limits give a range of 0 to 0, which forces the demand to 0.
        if (*b.MIN_CUR > *b.MAX_CUR) {
            *b.lim_lo = 0.0f;
            *b.lim_hi = 0.0f;
        } else {
            *b.lim_lo = *b.MIN_CUR < 0.0f ? 0.0f : *b.MIN_CUR;
            *b.lim_hi = *b.MAX_CUR > 25.0f ? 25.0f : *b.MAX_CUR;
        }
    }
    float d = gain * input + offset;
    if (d < *b.lim_lo) d = *b.lim_lo;
    if (d > *b.lim_hi) d = *b.lim_hi;
    // Shutdown and lock come after the limits, so they give 0 mA even when MIN_CUR is 4.
    if (*b.SD == 1 || io_locked == 1) d = 0.0f;
    *b.DISPLAY = d;
    const int32_t transmit = static_cast<int32_t>(d * 1024.0f);
    if (vme_master != 1) return transmit;

    float rd = float(readback_word & 0xFFFF) * 0.0009765625f;
    if (rd < 0.0f) rd = 0.0f;
    *b.RDBK_MA = rd;
    // Readback is compared in quarter mA with P, the demand of the previous pass, since the output
    // needs time to follow.
    const float D = 4.0f * d, R = 4.0f * rd, P = *b.p, Q = *b.q;
    bool just_set = false;
    // Below 1.25 mA of demand the low count starts at -32, so a low fault then needs 38
    // mismatching passes instead of 6.
    if (D < 5.0f) {
        *b.low_count = -32;
        just_set = true;
    }
    // A steady demand gets a tolerance of 5, and a step widens it: 10 to 20 mA gives P 80, Q 40
    // and a tolerance of 20. While a count is running on a steady demand neither branch applies
    // and the tolerance stays as it was.
    if ((*b.low_count <= 0 || just_set) && *b.high_count <= 0 && P < Q + 5.0f && Q < P + 20.0f) {
        *b.tol = 5.0f;
    } else if (P > Q + 5.0f || Q > P + 20.0f) {
        const float big = P > Q ? P : Q;
        *b.tol = 0.25f * big < 5.0f ? 5.0f : 0.25f * big;
    }
    const float T = *b.tol;
    if (R < P - T && P > T) {
        // The count falls back to 2 and not 0, so it stays positive and the recovery branch can
        // clear the fault once the readback agrees.
        if (++*b.low_count > 5) {
            *b.low_fault = 1;
            *b.companion = 1;
            *b.low_count = 2;
        }
    } else if (*b.low_count > 0 || R > 2.5f) {
        *b.low_fault = 0;
        *b.companion = 0;
        *b.low_count = 0;
    }
    if (R > P + T) {
        if (++*b.high_count > 5) {
            *b.high_fault = 1;
            *b.high_count = 2;
        }
    } else if (*b.high_count > 0 || R > 2.5f) {
        *b.high_fault = 0;
        *b.high_count = *b.companion == 1 ? -2 : 0;
    }
    *b.q = P;
    *b.p = D;
    *b.FAULT = b01(rule_n_fault(node, *b.stale) || node.node_flt == 1 || *b.low_fault == 1 ||
                   *b.high_fault == 1);
    // FAULT above used the count as it stood; this call only advances it, so its answer is not
    // needed.
    rule_n(node, b.stale);
    return transmit;
}

}  // namespace blk
