// Hardware channel blocks: the generated block types that turn the voted input image words of
// the chassis I/O modules into values, faults, latches and time stamps, and fill the output
// image words that go to the modules.
//
// As in the rest of the catalogue, an instance is a struct of pointers to its pool slots (named
// pins and unnamed state words), filled by the sheet from its generated handles; the step
// functions take the image words, the wired inputs and the pass context by value.
#pragma once

#include <cstdint>

#include "runtime/platform/kztime.h"

float AI_SS_convertMaxSpeedToRange(float max_frequency);

namespace blk {

// Pass context of a channel block: the VME master gate and whether the instance's kernel is
// good in this rate group (bit of RGcpusgood).
struct ChanPass {
    int32_t vme_master;
    bool kernel_good;
};

// Freshness windows.
inline constexpr int kRuleA_R10 = 3, kRuleA_R20 = 7, kRuleA_R40 = 15, kRuleA_R80 = 31;
inline constexpr int kRuleB_R20 = 9, kRuleB_R40 = 17;

// Rule A: 1 fresh, 0 stale, -1 stale overflow (values to be replaced by the fault substitutes).
int rule_a(uint16_t counter, int32_t* last_counter, int32_t* score, int window);
// Rule B: true when the pass is stale; the count faults the channel above 3.
bool rule_b(uint16_t counter, int32_t* last_counter, int32_t* count, int limit);

// Speed-sensor configuration: maximum frequency in Hz for a maximum speed (rpm), number of
// teeth and gear ratio (what the module bring-up writes into the module).
inline float ss_k(float teeth, float gear) {
    float k = teeth * gear / 60.0f;
    return k <= 0.0f || k != k ? 0.000001f : k;
}
inline float ss_max_frequency(float max_speed, float teeth, float gear) {
    const float f = ss_k(teeth, gear) * max_speed;
    return f < 25000.0f ? f : 25000.0f;
}

// ---- module fault ----
void module_fault_step(int32_t vme_master, uint16_t identity, uint16_t expected, int32_t* IO_FLT);
inline constexpr uint16_t kIdSlot3 = 0x28A7, kIdDiscrete = 0x2877, kIdSlot5 = 0x1887,
                          kIdActuator = 0x1426;

// ---- contact input section (16 contacts) ----
struct ContactSection {
    int32_t* FAULT;
    int32_t* BIO_BI[16];
    int32_t* BI_NOT[16];
    uint16_t stamped;            // bits of the time-stamped contacts
    int32_t* LO_TSEVENT[16];     // time-stamped contacts only
    int32_t* HI_TSEVENT[16];
    TimerValue* LO_TIME[16];
    TimerValue* HI_TIME[16];
    int32_t* arm[16];            // state: bit 0 falling, bit 1 rising event armed
    int32_t* last_counter;
    int32_t* score;
    int32_t* ts_scratch;         // 16 slots, one per contact bit
};
// words: states, changes, counter, health, status, then one time stamp per stamped contact.
void contact_section_step(const ContactSection& b, const uint16_t* words, ChanPass pass, int window,
                          TimerValue clock, int32_t ts_reset);

// ---- relay output section (16 or 8 relays) ----
struct RelaySection {
    int n;
    int32_t* FAULT;
    int32_t* RDBACK_FLT[16];
    int32_t* DISPLAY[16];
    int32_t* last_counter;
    int32_t* score;
};
// words: readback faults, counter, health, status. Writes the section's command word.
void relay_section_step(const RelaySection& b, const uint16_t* words, ChanPass pass, int window,
                        const int32_t* commands, uint16_t* out_word);

// ---- analog inputs ----
inline constexpr float kScale25 = 0.00038147555f;   // 25 mA over 65535 counts
inline constexpr float kScale20 = 0.00030518044f;   // 20 mA over 65535 counts

struct AnalogInput {
    float* AI_COMBO;
    int32_t* FAULT;
    int32_t* HI_LATCH;
    int32_t* LO_LATCH;
    int32_t* LATCH_OR;
    const float* HI_SP;
    const float* LO_SP;
    const float* LATCH_DLY;      // slot 5 and slot-3 channels 09 .. 12; others latch at once
    const int32_t* CONF;         // slot 5 only
    float* LIST_1;               // offset of the channel's list block
    float* LIST_2;               // gain of the channel's list block
    // state
    float* scale;
    float* offset;
    float* hi_timer;
    float* lo_timer;
    int32_t* stale;              // score (slot 3) or count (slot 5)
    int32_t* last_counter;
    int32_t* last_conf;          // slot 5
    float* range_lo;             // slot 5
    float* range_hi;
};
// Slot 3, R40: words status, counts, counter, health.
void analog_input3_step(const AnalogInput& b, const uint16_t* words, ChanPass pass, int32_t override_,
                        int32_t reset);
// Slot 5, R40: words counts, counter, health; out receives the channel's two output words.
void analog_input5_step(const AnalogInput& b, const uint16_t* words, ChanPass pass, int32_t enable,
                        int32_t override_, int32_t reset, uint16_t out[2]);

// ---- speed sensor (R10) ----
struct SpeedSensor {
    float* AI_SS;
    float* MONITOR;
    int32_t* MIN_SPEED;
    int32_t* HI_LATCH;
    int32_t* LO_LATCH;
    int32_t* LATCH_OR;
    int32_t* OPENW_FLT;
    int32_t* TOOTH_DET;
    int32_t* FAULT;
    int32_t* OPENW_ST;
    const float* LATCH_DLY;
    // state: the block's eight state words
    float* max_speed;    // configured maximum speed, rpm
    float* max_freq;     // configured maximum frequency, Hz
    float* range;        // configured range: rpm at full scale (2^31 counts)
    float* hi_timer;
    float* lo_timer;
    int32_t* score;
    int32_t* last_counter;
    int32_t* last_test;
};
struct SpeedConfig {
    float max_speed, teeth, gear, low_limit;
};
// words: status, flags, counter, count low, count high. Writes the open-wire command word.
void speed_sensor_step(const SpeedSensor& b, const uint16_t* words, ChanPass pass, SpeedConfig cfg,
                       int32_t override_, int32_t reset, int32_t test_request,
                       uint16_t* command);

// ---- analog outputs ----
struct AnalogOutput {
    float* DISPLAY;
    float* READBACK;
    float* RET_RDBK;
    int32_t* AO_FAULT;
    int32_t* RET_AO_FLT;
    int32_t* FAULT;
    // state: output range and count limits, signal range, scale and offset
    float* state_ranges;         // 8 words: 0, 25, 0, 4095, 4, 20, 163.8, 0
    int32_t* stale;
    int32_t* last_counter;
};
struct AoDemand {
    float demand, gain, offset;
    int32_t num_good;
    int32_t shutdown;
};
// Slot 3, R10: words status, counter, loop readback, return readback; out = value, enable.
void analog_output3_step(const AnalogOutput& b, const uint16_t* words, ChanPass pass, AoDemand d,
                         uint16_t out[2]);
// Slot 5, R20: words counter, status, readback; out = enable, value.
void analog_output5_step(const AnalogOutput& b, const uint16_t* words, ChanPass pass, int32_t enable,
                         AoDemand d, uint16_t out[2]);
uint16_t ao_count_word(const AoDemand& d);

}  // namespace blk
