// Hardware channel blocks of the chassis modules.
#include "runtime/blocks/channels/channels.h"

#include <cmath>

namespace blk {
namespace {

// Each step function decodes the image words of one channel or section, judges their age from the
// counter word among them, and writes values, faults and latches through the pointers of its block
// struct. All memory between passes sits in those slots. rule_a and rule_b store the counter they
// compare, so a second call in the same pass would see no advance and score as stale. Input data
// that stays stale raises the fault and is replaced by substitutes before the values are worked
// out. Without the VME master gate the freshness state is left untouched.
int32_t b01(bool v) { return v ? 1 : 0; }
bool bit(uint32_t w, int n) { return ((w >> n) & 1u) != 0; }

// Latch with a delay in ms: the timer counts up by step while the condition holds, the latch
// sets once the timer has reached the delay; the reset clears it while the condition is off.
void delayed_latch(bool cond, float delay, float step, float* timer, int32_t* latch,
                   int32_t reset) {
    if (cond) {
        // With a delay of 100 and a step of 40 the timer reads 40, 80 and 120 after three passes,
        // and the latch sets on the fourth; a delay of 0 latches on the first.
        if (*timer >= delay) *latch = 1;
        else *timer += step;
    } else {
        *timer = 0.0f;
        if (reset == 1) *latch = 0;
    }
}

void immediate_latch(bool cond, float* timer, int32_t* latch, int32_t reset) {
    if (cond) {
        *latch = 1;
    } else {
        *timer = 0.0f;
        if (reset == 1) *latch = 0;
    }
}

// Counts to mA, then the channel's calibration: each step one fused multiply-add.
float ma_value(uint16_t counts, const AnalogInput& b) {
    // The inner step gives mA and the outer one applies gain LIST_2 and then offset LIST_1. With
    // kScale20, 65535 counts are 20 mA.
    return std::fmaf(std::fmaf(float(counts), *b.scale, *b.offset), *b.LIST_2, *b.LIST_1);
}

}  // namespace

int rule_a(uint16_t counter, int32_t* last_counter, int32_t* score, int window) {
    // The cast keeps the difference modulo 65536, so a wrap from 65535 to 0 gives 0 and is fresh.
    // An unchanged counter gives 65535 and is stale. With a window of 3, advances of 1 to 3 are
    // fresh.
    const uint16_t adv = static_cast<uint16_t>(counter - static_cast<uint16_t>(*last_counter) - 1);
    *last_counter = counter;
    if (adv < window) {
        if (*score > 0) --*score;
        return 1;
    }
    *score += 3;
    // From a score of 0, stale passes give 3, 6 and 9 and still answer 0; the fourth reaches 12,
    // is cut back to 9 and answers -1. A fresh pass takes off only 1, so a single stale pass soon
    // after overflows again.
    if (*score > 9) {
        *score = 9;
        return -1;
    }
    return 0;
}

bool rule_b(uint16_t counter, int32_t* last_counter, int32_t* count, int limit) {
    // The difference is signed and not wrapped: a step from 65535 to 2 gives -65533, which is
    // below the limit and therefore fresh. Only an unchanged counter or a jump above the limit is
    // stale.
    const int32_t d = static_cast<int32_t>(counter) - static_cast<int32_t>(*last_counter & 0xFFFF);
    *last_counter = counter;
    if (d == 0 || d > limit) {
        ++*count;
        return true;
    }
    *count = 0;
    return false;
}

void module_fault_step(int32_t vme_master, uint16_t identity, uint16_t expected, int32_t* IO_FLT) {
    // Without the master gate the last verdict stays in IO_FLT.
    if (vme_master == 1) *IO_FLT = b01(identity != expected);
}

void contact_section_step(const ContactSection& b, const uint16_t* w, ChanPass pass, int window,
                          TimerValue clock, int32_t ts_reset) {
    if (pass.vme_master != 1) return;
    uint16_t s = w[0], c = w[1];
    const int16_t h = static_cast<int16_t>(w[3]);
    // With a bad kernel the status word is replaced by 1, which raises FAULT and also keeps the
    // hold test below from returning early.
    const uint16_t t = pass.kernel_good ? w[4] : 1;
    const int fresh = rule_a(w[2], b.last_counter, b.score, window);
    if (fresh < 0) {
        // Clearing the change bits along with the states means the substitute values cannot record
        // a time-stamped event.
        s = 0;
        c = 0;
    }
    *b.FAULT = b01(h < 0 || t == 1 || fresh < 0);
    // A single stale pass with status 0 keeps the previous contact values and events; FAULT has
    // already been updated.
    if (fresh == 0 && t == 0) return;
    int stamp = 0;
    for (int k = 0; k < 16; ++k) {
        *b.BIO_BI[k] = b01(bit(s, k));
        *b.BI_NOT[k] = b01(!bit(s, k));
        if (!bit(b.stamped, k)) continue;
        // Stamp words are packed: with stamped bits 0 and 3 set, contact 0 reads w[5] and contact
        // 3 reads w[6]. The index must move on before any later continue, or the following
        // contacts would read the wrong stamp.
        const uint16_t word = w[5 + stamp++];
        b.ts_scratch[k] = word;
        // Rearming comes before the edge test, so an edge in the same pass as the reset is still
        // recorded.
        if (ts_reset == 1) {
            *b.LO_TSEVENT[k] = 0;
            *b.HI_TSEVENT[k] = 0;
            *b.arm[k] |= 3;
        }
        if (!bit(c, k)) continue;
        const bool now = bit(s, k);
        // Each edge direction is disarmed once recorded, so the first rising and the first falling
        // time are kept until the next ts_reset.
        const int arm_bit = now ? 2 : 1;
        if (!(*b.arm[k] & arm_bit)) continue;
        *b.arm[k] &= ~arm_bit;
        b.ts_scratch[k] *= 64;
        // The stamp word counts in steps of 64 microseconds, and 500 rounds to the nearest
        // millisecond. A word of 100 with the clock at 995000 gives 1001900, which becomes one
        // second more and 1000 microseconds.
        const int64_t x = int64_t(b.ts_scratch[k]) + clock.microseconds + 500;
        TimerValue at;
        at.seconds = static_cast<int32_t>(clock.seconds + x / 1000000);
        at.microseconds = static_cast<int32_t>(((x % 1000000) / 1000) * 1000);
        if (now) {
            *b.HI_TSEVENT[k] = 1;
            *b.HI_TIME[k] = at;
        } else {
            *b.LO_TSEVENT[k] = 1;
            *b.LO_TIME[k] = at;
        }
    }
}

void relay_section_step(const RelaySection& b, const uint16_t* w, ChanPass pass, int window,
                        const int32_t* commands, uint16_t* out_word) {
    // These zeros stand when the gate is off: readback faults clear and the command word is 0,
    // while DISPLAY still follows the commands.
    uint16_t r = 0, mask = 0;
    if (pass.vme_master == 1) {
        r = w[0];
        const uint16_t h = w[2];
        const uint16_t t = pass.kernel_good ? w[3] : 1;
        const int fresh = rule_a(w[1], b.last_counter, b.score, window);
        mask = 0xFFFF;
        // On stale overflow every relay reports a readback fault and the zero mask drops all
        // commands.
        if (fresh < 0) {
            r = 0xFFFF;
            mask = 0;
        }
        *b.FAULT = b01(bit(h, 14) || t == 1 || fresh < 0);
    }
    uint16_t cmd = 0;
    for (int k = 0; k < b.n; ++k) {
        *b.RDBACK_FLT[k] = b01(bit(r, k));
        *b.DISPLAY[k] = b01(commands[k] != 0);
        if (commands[k] != 0) cmd = static_cast<uint16_t>(cmd | (1u << k));
    }
    *out_word = static_cast<uint16_t>(cmd & mask);
}

void analog_input3_step(const AnalogInput& b, const uint16_t* w, ChanPass pass, int32_t override_,
                        int32_t reset) {
    if (pass.vme_master != 1) return;
    // A negative gain is written back as 0, so the slot itself is corrected and not just this
    // pass's value.
    if (*b.LIST_2 < 0.0f) *b.LIST_2 = 0.0f;
    uint16_t t = w[0], n = w[1], counter = w[2], h = w[3];
    // The substitutes set health bit 15 and status 1, so FAULT is raised at once. The constant
    // counter of 0 makes rule_a score stale from the second such pass on.
    if (!pass.kernel_good) {
        t = 1;
        n = 0;
        h = 0x8000;
        counter = 0;
    }
    const int fresh = rule_a(counter, b.last_counter, b.stale, kRuleA_R40);
    if (fresh < 0) n = 0;
    *b.FAULT = b01(fresh < 0 || bit(h, 15) || t == 1);
    // A stale pass below the overflow keeps the value and leaves latches and timers where they
    // are.
    if (fresh == 0 && t == 0) return;
    *b.AI_COMBO = ma_value(n, b);
    const bool hi = *b.AI_COMBO >= *b.HI_SP;
    // The override blocks only the low limit; with it on, a reset can clear LO_LATCH even while
    // the value is low.
    const bool lo = override_ == 0 && *b.AI_COMBO < *b.LO_SP;
    // Channels with a latch delay count it; the others latch at once.
    if (b.LATCH_DLY != nullptr) {
        delayed_latch(hi, *b.LATCH_DLY, 40.0f, b.hi_timer, b.HI_LATCH, reset);
        delayed_latch(lo, *b.LATCH_DLY, 40.0f, b.lo_timer, b.LO_LATCH, reset);
    } else {
        immediate_latch(hi, b.hi_timer, b.HI_LATCH, reset);
        immediate_latch(lo, b.lo_timer, b.LO_LATCH, reset);
    }
    *b.LATCH_OR = b01(*b.HI_LATCH != 0 || *b.LO_LATCH != 0 || *b.FAULT != 0);
}

void analog_input5_step(const AnalogInput& b, const uint16_t* w, ChanPass pass, int32_t enable,
                        int32_t override_, int32_t reset, uint16_t out[2]) {
    if (pass.vme_master != 1 || enable != 1) return;
    // The range words double as a marker that the block is set up: slots not holding 4 and 20
    // force a reload even when CONF matches. This must come before the division by scale below.
    if (*b.CONF != *b.last_conf || *b.range_lo != 4.0f || *b.range_hi != 20.0f) {
        *b.last_conf = *b.CONF;
        *b.range_lo = 4.0f;
        *b.range_hi = 20.0f;
        *b.offset = 0.0f;
        *b.scale = (*b.CONF == 1 || *b.CONF == 2) ? kScale25 : kScale20;
    }
    if (*b.LIST_2 < 0.0f) *b.LIST_2 = 0.0f;
    float words = std::trunc((0.0f - *b.offset) / *b.scale);
    // The negated test also turns NaN into 0; both bounds are needed because converting an
    // out-of-range float to an integer is undefined.
    if (!(words > 0.0f)) words = 0.0f;
    if (words > 65535.0f) words = 65535.0f;
    out[0] = out[1] = static_cast<uint16_t>(words);

    uint16_t n = w[0];
    const uint16_t counter = w[1], h = w[2];
    // This branch does not call rule_b, so last_counter keeps its older value and the stale count
    // restarts from 0.
    if (bit(h, 15) || !pass.kernel_good) {
        *b.FAULT = 1;
        *b.stale = 0;
    } else if (rule_b(counter, b.last_counter, b.stale, kRuleB_R40)) {
        // The first three stale passes leave FAULT as it was and still convert the present counts;
        // from the fourth, counts of 0 are used.
        if (*b.stale > 3) {
            *b.FAULT = 1;
            n = 0;
        }
    } else {
        *b.FAULT = 0;
    }
    *b.AI_COMBO = ma_value(n, b);
    // LATCH_DLY must not be null here, unlike in the slot 3 step. The latches also run on stale
    // passes.
    delayed_latch(*b.AI_COMBO >= *b.HI_SP, *b.LATCH_DLY, 40.0f, b.hi_timer, b.HI_LATCH, reset);
    delayed_latch(override_ == 0 && *b.AI_COMBO < *b.LO_SP, *b.LATCH_DLY, 40.0f, b.lo_timer,
                  b.LO_LATCH, reset);
    *b.LATCH_OR = b01(*b.HI_LATCH != 0 || *b.LO_LATCH != 0 || *b.FAULT != 0);
}

void speed_sensor_step(const SpeedSensor& b, const uint16_t* w, ChanPass pass, SpeedConfig cfg,
                       int32_t override_, int32_t reset, int32_t test_request,
                       uint16_t* command) {
    if (pass.vme_master != 1) return;
    uint16_t t = w[0], f = w[1], counter = w[2];
    // The two halves form one signed 32-bit count, high word in w[4].
    int32_t q = static_cast<int32_t>((uint32_t(w[4]) << 16) | w[3]);
    if (!pass.kernel_good) {
        t = 1;
        // Bit 0 selects the minimum-speed substitute and bit 4 zeroes MONITOR; neither is in the
        // fault mask 0xFE0E.
        f = 0x11;
        q = 0;
        counter = 0;
    }
    if (t == 1) {
        *b.max_speed = cfg.max_speed;
        // k is Hz per rpm and ss_k keeps it above 0 for the division below. With 60 teeth and a
        // gear of 1, k is 1, so a range of 4000 Hz is 4000 rpm at full scale.
        const float k = ss_k(cfg.teeth, cfg.gear);
        *b.max_freq = ss_max_frequency(cfg.max_speed, cfg.teeth, cfg.gear);
        // The module's frequency range (Hz) seen as a speed.
        *b.range = AI_SS_convertMaxSpeedToRange(*b.max_freq) / k;
    }
    const int fresh = rule_a(counter, b.last_counter, b.score, kRuleA_R10);
    if (fresh < 0) {
        f = 0x11;
        q = 0;
    }
    *b.FAULT = b01(fresh < 0 || (f & 0xFE0E) != 0 || t == 1);
    // Open-wire test state.
    if (*b.OPENW_ST == 0 || *b.OPENW_ST == 1) {
        *b.OPENW_ST = bit(f, 8) ? 1 : 0;
    } else if (bit(f, 5)) {
        *b.OPENW_ST = 3;
        *b.OPENW_FLT = b01(bit(f, 6));
    } else if (!bit(f, 8)) {
        *b.OPENW_ST = 0;
    }
    if (reset == 1) {
        *b.OPENW_ST = 0;
        *b.OPENW_FLT = 0;
    }
    if (!(fresh == 0 && t == 0)) {
        *b.TOOTH_DET = b01(bit(f, 7));
        // The factor is 2 to the power -31: a count of 2^30 with a range of 4000 gives 2000 rpm.
        const float speed = float(q) * *b.range * 4.656612873077393e-10f;
        // Below minimum speed or on a fault, AI_SS is held at 2 % of the maximum, not at 0.
        if (bit(f, 0) || *b.FAULT == 1) {
            *b.MIN_SPEED = 1;
            *b.AI_SS = *b.max_speed / 50.0f;
        } else {
            *b.MIN_SPEED = 0;
            *b.AI_SS = speed;
        }
        *b.MONITOR = bit(f, 4) ? 0.0f : speed;
        delayed_latch(*b.AI_SS >= *b.max_speed, *b.LATCH_DLY, 10.0f, b.hi_timer, b.HI_LATCH,
                      reset);
        delayed_latch(override_ == 0 && *b.AI_SS < cfg.low_limit, *b.LATCH_DLY, 10.0f,
                      b.lo_timer, b.LO_LATCH, reset);
        *b.LATCH_OR = b01(*b.HI_LATCH != 0 || *b.LO_LATCH != 0 || *b.FAULT != 0);
    }
    *command = 0;
    // A test starts on the rising edge of the request, from state 1 or 3 only, and the command is
    // 1 for that one pass. State 2 waits for flag bit 5, which moves it to 3 and takes the result
    // from bit 6; losing bit 8 first returns it to 0.
    if (test_request == 1 && *b.last_test != 1 && (*b.OPENW_ST == 1 || *b.OPENW_ST == 3)) {
        *b.OPENW_ST = 2;
        *command = 1;
    }
    *b.last_test = test_request;
}

namespace {
void keep_ranges(float* s) {
    static constexpr float kRanges[8] = {0.0f, 25.0f, 0.0f, 4095.0f, 4.0f, 20.0f, 163.8f, 0.0f};
    for (int i = 0; i < 8; ++i) {
        // NaN compares unequal to everything, so a slot holding it is restored too.
        if (s[i] != kRanges[i]) s[i] = kRanges[i];
    }
}
// The top two bits are flags and are masked off; 2048 counts read about 12.5 mA.
float readback_ma(uint16_t r) { return float(r & 0x3FFF) / 4095.0f * 25.0f; }
}  // namespace

uint16_t ao_count_word(const AoDemand& d) {
    const float x = d.gain * d.demand + d.offset;
    float counts = x * 163.8f + 0.0f;
    // The demand is shared among the good channels. A demand of 50 with gain 0.16 and offset 4 is
    // 12 mA or 1965.6 counts; with num_good 3 that is 655.2, sent as 654 because bit 0 is cleared.
    if (d.num_good > 0) counts = counts / float(d.num_good);
    if (!(counts > 0.0f)) counts = 0.0f;
    if (counts > 4095.0f) counts = 4095.0f;
    return static_cast<uint16_t>(static_cast<uint16_t>(counts) & ~1u);
}

void analog_output3_step(const AnalogOutput& b, const uint16_t* w, ChanPass pass, AoDemand d,
                         uint16_t out[2]) {
    if (pass.vme_master != 1) return;
    keep_ranges(b.state_ranges);
    *b.DISPLAY = d.demand;
    uint16_t t = w[0], counter = w[1], r1 = w[2], r2 = w[3];
    if (!pass.kernel_good) {
        t = 1;
        counter = 0;
        // 0xC000 sets both fault flags with a count of 0, so the readbacks show 0 mA.
        r1 = r2 = 0xC000;
    }
    const int fresh = rule_a(counter, b.last_counter, b.stale, kRuleA_R10);
    if (fresh < 0) r1 = r2 = 0xC000;
    *b.FAULT = b01(fresh < 0 || bit(r1, 14) || bit(r2, 14) || t == 1);
    if (!(fresh == 0 && t == 0)) {
        *b.AO_FAULT = b01(bit(r1, 15) && d.shutdown == 0);
        *b.RET_AO_FLT = b01(bit(r2, 15) && d.shutdown == 0);
        *b.READBACK = readback_ma(r1);
        *b.RET_RDBK = readback_ma(r2);
    }
    // Shutdown or stale overflow withdraws the enable word; a stale pass below the overflow still
    // sends the demand.
    if (fresh < 0 || d.shutdown != 0) {
        out[0] = 0x8000;
        out[1] = 0;
    } else {
        out[0] = ao_count_word(d);
        out[1] = 1;
    }
}

void analog_output5_step(const AnalogOutput& b, const uint16_t* w, ChanPass pass, int32_t enable,
                         AoDemand d, uint16_t out[2]) {
    if (pass.vme_master != 1 || enable != 1) return;
    const uint16_t counter = w[0], t = w[1];
    // A bad kernel replaces only the readback; its bit 14 then sets FAULT again after the
    // freshness branch may have cleared it.
    const uint16_t r = pass.kernel_good ? w[2] : 0xC000;
    // Fresh when the module's count advanced by 1 to 9 since the last pass; a wrap from 65535 to
    // a small count gives a negative difference and is fresh too. A stale pass keeps FAULT until
    // the fourth in a row. The stale count is unsigned: it wraps rather than overflows.
    const int32_t adv = static_cast<int32_t>(counter) - (*b.last_counter & 0xFFFF);
    uint32_t stale = static_cast<uint32_t>(*b.stale);
    if (adv > kRuleB_R20 || adv == 0) {
        ++stale;
        if (stale > 3) *b.FAULT = 1;
    } else {
        stale = 0;
        *b.FAULT = 0;
    }
    *b.stale = static_cast<int32_t>(stale);
    // The status halfword is the module's register 0x3F8, which a sound module answers with its
    // identity code: that value is not a fault, any other but 0 is.
    if (bit(r, 14) || (t != 0 && t != kIdSlot5)) *b.FAULT = 1;
    *b.last_counter = counter;
    *b.AO_FAULT = b01(bit(r, 15));
    *b.READBACK = readback_ma(r);
    keep_ranges(b.state_ranges);
    *b.DISPLAY = d.demand;
    // The enable word comes first here, the reverse of the slot 3 order.
    out[0] = 1;
    out[1] = ao_count_word(d);
}

}  // namespace blk
