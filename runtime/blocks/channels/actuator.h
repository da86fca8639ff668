// Actuator channel, chassis status and force blocks.
#pragma once

#include <cstdint>

#include "runtime/blocks/channels/channels.h"

namespace blk {

// ---- actuator channel (R20) ----

// Image words of a channel in its module owner's kernel part.
enum ActImage : int {
    ACT_W_STATUS = 0, ACT_W_COUNTER = 1, ACT_W_OHMS = 2, ACT_W_CURRENT = 3, ACT_W_POS1 = 4,
    ACT_W_POS2 = 6, ACT_W_AVG = 8, ACT_W_VOLTS = 10, ACT_W_CAL_STATUS = 14,
    ACT_W_RECORD_STATUS = 15, ACT_W_REDUN = 16, ACT_W_NEW_RECORD = 17, ACT_W_RECORD = 18,
    ACT_W_CHECK = 40, ACT_IMAGE_WORDS = 41
};
constexpr int ACT_OUT_WORDS = 22;

// Configuration inputs followed into the module, in this order.
enum ActCfg : int {
    CFG_FB_POS_TOL, CFG_FB_V_TOL, CFG_FB_DIF_TOL, CFG_FB_DIF_DLY, CFG_PE_THRSH, CFG_PE_DLY,
    CFG_MA_AT_0, CFG_MA_AT_100, CFG_COUNT
};

struct ActuatorChannel {
    float* ACT_CTRL;
    float* POS_RDBK_1;
    float* POS_RDBK_2;
    float* AVG_POS;
    float* FDBK_V[4];            // 1A, 1B, 2A, 2B
    float* ACT_OHMS;
    float* MA_OUT;
    // EXC_FLT, DRIVER_FLT, POS_ERROR, FB_FAIL_2, FB_FAIL_1, FB_OPEN_2, FB_OPEN_1, FB_V_FLT_2,
    // FB_V_FLT_1, POS_RNG_2, POS_RNG_1, FB_MAX_DIF: status bits 0 .. 11
    int32_t* status_pin[12];
    int32_t* CAL_ALM;
    int32_t* FAULT;
    int32_t* CAL_STATUS;
    int32_t* REDUN_STS;
    int32_t* TEMP[12];           // TEMP__1 .. TEMP__12
    // state
    float* last_cfg;             // CFG_COUNT words
    int32_t* cal_mode;
    int32_t* ctrl_type;          // written by the module bring-up's TMR message; picks the lead-lag words
    int32_t* stale;
    int32_t* last_counter;
    int32_t* last_cal_enable;
    int32_t* last_sel1;
    int32_t* last_sel2;
    // Where the channel's words lie, per instance: its first halfword in the owning kernel's
    // part of the input image, the first of the six partner words it sends there, the first of
    // its ACT_OUT_WORDS halfwords in the output image, and its register base.
    int image_word = 0;
    int send_word = 0;
    int out_word = 0;
    uint32_t base = 0;
};

struct ActuatorInputs {
    float cfg[CFG_COUNT];
    float null_i, min_i, max_i, dither, kp, ki, ramp;
    float lag_ratio, t_lead;     // the lead-lag settings of control types 1, 4 and 5
    int32_t ct_enable, reset, redundant_sd;
    uint16_t partner[6];         // the other section's partner words, passed through
    float forced_demand;         // the force block's AO_FORCE
    int32_t shutdown;            // SD_KA_CHn.OR of the section
    int32_t cal_request;         // IACTn_CAL.CAL_A.OR (section A) / CAL_B.OR (section B)
    int32_t cal_enable;          // IACTn_CAL.CAL_A_ENA.DELAY / CAL_B_ENA.DELAY
    int32_t sel1, sel2;          // IACTn_CAL.HOLDSTATES.SEL_1 / SEL_2
};

// The direct register writes of the module's owner (this CPU owns the module and its fail flag
// is 0); `base` is the channel's register base: the module base, + 0x180 for channel 2.
struct ActuatorOwner {
    bool owner;
    int32_t flag;
    uint32_t base;
    void (*write)(uint32_t addr, uint16_t value);
};

void actuator_channel_step(const ActuatorChannel& b, const uint16_t* image, int32_t vme_master,
                           const ActuatorInputs& in, const ActuatorOwner& own,
                           uint16_t out[ACT_OUT_WORDS]);

// ---- chassis status (R10) ----
struct ChassisStatus {
    int32_t* ALM;
    int32_t* ALM_NO;
    int32_t* CPU_FLT[3];
    int32_t* MFT_FLT[3];
    int32_t* PS1_FAIL;
    int32_t* PS2_FAIL;
    int32_t* TEMP_ALARM;
    int32_t* RTN_NW_FLTA;
    int32_t* RTN_NW_FLTB;
};
// This CPU's status word from its FPGA registers 0x8080F018 and 0x8080F016 and the real-time
// network failures.
uint16_t chassis_status_word(uint16_t reg_f018, uint16_t reg_f016, int32_t rtn_b_fail,
                             int32_t rtn_c_fail);
// One pass with the CPU-good mask and the voted status word of the instance's CPU (0x9000 when
// that CPU is not good).
void chassis_status_step(const ChassisStatus& b, int32_t reset, int32_t tmr_alarm_word,
                         uint16_t cpusgood_mask, uint16_t voted_word);

// ---- force (any group) ----
struct ForceBlock {
    float* AO_FORCE;
    int32_t* FRC;
    const float* RATE;           // null: the live value is taken at once
    float* ramp;
    int32_t* direction;          // 0 none, 1 down, 2 up
    int32_t* last_request;
};
void force_step(const ForceBlock& b, float live, int32_t request, float forced, int32_t inhibit,
                float dt);

}  // namespace blk

namespace blk {
// The whole pass of the chassis status block of CPU x (0 .. 2) on this CPU.
void chassis_status_block(const ChassisStatus& b, int x, int32_t reset);
}  // namespace blk
