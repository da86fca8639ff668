// Actuator channel, chassis status and force blocks.
#include "runtime/blocks/channels/actuator.h"

#include <cmath>

namespace blk {
namespace {

int32_t b01(bool v) { return v ? 1 : 0; }
bool bit(uint32_t w, int n) { return ((w >> n) & 1u) != 0; }

float clampf(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// A real as a register or image word: truncated toward zero, low 16 bits.
uint16_t w16(float x) {
    if (!(x > -2147483648.0f)) return 0;
    if (x >= 2147483648.0f) return 0xFFFF;
    return static_cast<uint16_t>(static_cast<int32_t>(x));
}
uint32_t w32(float x) {
    if (!(x > -2147483648.0f)) return 0x80000000u;
    if (x >= 2147483648.0f) return 0x7FFFFFFFu;
    return static_cast<uint32_t>(static_cast<int32_t>(x));
}

float ma_word_value(float ma) { return ma / 250.0f * 16384.0f; }

struct CfgReg {
    uint32_t reg;
    float scale;
};
constexpr CfgReg kCfgRegs[6] = {{0x120, 163.84f}, {0x11E, 4096.0f}, {0x122, 163.84f},
                                {0x124, 1.0f},    {0x11A, 163.84f}, {0x11C, 1.0f}};

float pos_value(const uint16_t* lo_hi) {
    const int32_t v = static_cast<int32_t>((uint32_t(lo_hi[1]) << 16) | lo_hi[0]);
    return float(v) / 167772.16f;
}

void copy_record(const ActuatorChannel& b, const uint16_t* image) {
    for (int i = 0; i < 11; ++i) {
        const uint16_t* pair = image + ACT_W_RECORD + 2 * i;
        *b.TEMP[i] = static_cast<int32_t>((uint32_t(pair[1]) << 16) | pair[0]);
    }
    *b.TEMP[11] = static_cast<int32_t>(0x80180000u | image[ACT_W_CHECK]);
}

}  // namespace

void actuator_channel_step(const ActuatorChannel& b, const uint16_t* image, int32_t vme_master,
                           const ActuatorInputs& in, const ActuatorOwner& own,
                           uint16_t out[ACT_OUT_WORDS]) {
    if (vme_master != 1) return;
    const bool writes = own.owner && own.flag == 0 && own.write != nullptr;
    // 1. Configuration follow-up.
    for (int i = 0; i < 6; ++i) {
        if (in.cfg[i] == b.last_cfg[i]) continue;
        b.last_cfg[i] = in.cfg[i];
        if (writes) own.write(own.base + kCfgRegs[i].reg, w16(in.cfg[i] * kCfgRegs[i].scale));
    }
    for (int i = CFG_MA_AT_0; i <= CFG_MA_AT_100; ++i) {
        float v = in.cfg[i];
        if (!(v >= -250.0f && v <= 250.0f)) v = 0.0f;
        if (v == b.last_cfg[i]) continue;
        b.last_cfg[i] = v;
        if (writes && *b.cal_mode == 1) {
            own.write(own.base + (i == CFG_MA_AT_0 ? 0x116u : 0x118u), w16(ma_word_value(v)));
        }
    }
    // 3, 4. Status and freshness.
    const uint16_t status = image[ACT_W_STATUS];
    for (int k = 0; k < 12; ++k) *b.status_pin[k] = b01(bit(status, k));
    *b.CAL_ALM = b01(bit(status, 12) || (*b.cal_mode == 1 && in.cal_request == 0));
    if (rule_b(image[ACT_W_COUNTER], b.last_counter, b.stale, kRuleB_R20)) {
        if (*b.stale > 3) *b.FAULT = 1;
    } else {
        *b.FAULT = b01(!bit(status, 15));
    }
    if (!bit(status, 15)) *b.FAULT = 1;
    // 5. Demand.
    *b.ACT_CTRL = clampf(in.forced_demand, -10.0f, 110.0f);
    const bool released = in.cal_request == 1 || *b.cal_mode == 0;
    uint16_t demand = 0, enable = 0;
    if (in.shutdown == 1 || !released) {
        *b.ACT_CTRL = 0.0f;
    } else {
        demand = w16(*b.ACT_CTRL * 163.84f);
        enable = 1;
    }
    // 2. Output words.
    out[0] = w16(ma_word_value(clampf(in.null_i, in.min_i, in.max_i)));
    out[1] = w16(ma_word_value(in.dither));
    out[2] = w16(in.kp * 256.0f);
    out[3] = w16(in.ki * 40.96f);
    const int32_t type = *b.ctrl_type;
    if (type == 5) {
        const uint32_t p = w32(clampf(in.lag_ratio, 0.05f, 20.0f) / clampf(in.t_lead, 50.0f, 50000.0f) *
                               20971520.0f);
        out[4] = static_cast<uint16_t>(p >> 16);
        out[5] = static_cast<uint16_t>(p);
        const uint32_t q = w32(clampf(in.lag_ratio, 0.05f, 20.0f) * 16777216.0f);
        out[6] = static_cast<uint16_t>(q >> 16);
        out[7] = static_cast<uint16_t>(q);
    } else if (type == 1 || type == 4) {
        const uint32_t q = w32(20971520.0f / clampf(in.lag_ratio, 2.5f, 50000.0f));
        out[6] = static_cast<uint16_t>(q >> 16);
        out[7] = static_cast<uint16_t>(q);
    }
    out[8] = static_cast<uint16_t>(in.ct_enable);
    out[9] = w16(in.ramp * 163.84f);
    out[10] = static_cast<uint16_t>(in.reset);
    out[11] = demand;
    out[12] = enable;
    out[13] = static_cast<uint16_t>(in.redundant_sd);
    for (int i = 0; i < 6; ++i) out[14 + i] = in.partner[i];
    // 6. Readbacks.
    *b.ACT_OHMS = float(image[ACT_W_OHMS]);
    *b.MA_OUT = float(static_cast<int16_t>(image[ACT_W_CURRENT])) * 0.0152587890625f;
    *b.POS_RDBK_1 = pos_value(image + ACT_W_POS1);
    *b.POS_RDBK_2 = pos_value(image + ACT_W_POS2);
    *b.AVG_POS = pos_value(image + ACT_W_AVG);
    for (int i = 0; i < 4; ++i) {
        *b.FDBK_V[i] = float(static_cast<int16_t>(image[ACT_W_VOLTS + i])) * 0.00048828125f;
    }
    *b.CAL_STATUS = image[ACT_W_CAL_STATUS];
    *b.REDUN_STS = image[ACT_W_REDUN];
    // 7. Calibration mode.
    const bool rising = in.cal_enable == 1 && *b.last_cal_enable != 1;
    const bool falling = in.cal_enable != 1 && *b.last_cal_enable == 1;
    if (rising && in.cal_request == 1) {
        *b.cal_mode = 1;
        if (own.owner && own.write != nullptr) {
            own.write(own.base + 0x118, w16(ma_word_value(in.cfg[CFG_MA_AT_100] > 250.0f ? 250.0f
                                                                    : in.cfg[CFG_MA_AT_100])));
            own.write(own.base + 0x116, w16(ma_word_value(in.cfg[CFG_MA_AT_0] > 250.0f ? 250.0f
                                                                  : in.cfg[CFG_MA_AT_0])));
            own.write(own.base + 0x0B0, 0x8018);
            own.write(own.base + 0x100, 2);
        }
    } else if (falling) {
        *b.cal_mode = 0;
        if (image[ACT_W_NEW_RECORD] != 0) {
            if (own.owner && own.write != nullptr) own.write(own.base + 0x176, 0);
            copy_record(b, image);
        }
        if (own.owner && own.write != nullptr) own.write(own.base + 0x100, 1);
    }
    *b.last_cal_enable = in.cal_enable;
    if (image[ACT_W_RECORD_STATUS] == 0) copy_record(b, image);
    // 8. Hold selections.
    if (in.cal_enable == 1 && in.cal_request == 1) {
        if (in.sel1 != *b.last_sel1) {
            *b.last_sel1 = in.sel1;
            out[20] = static_cast<uint16_t>(in.sel1);
        }
        if (in.sel2 != *b.last_sel2) {
            *b.last_sel2 = in.sel2;
            out[21] = static_cast<uint16_t>(in.sel2);
            if (in.sel2 == 1) *b.cal_mode = 0;
        }
    } else {
        *b.last_sel1 = in.sel1;
        *b.last_sel2 = in.sel2;
        out[20] = 0;
        out[21] = 0;
    }
}

uint16_t chassis_status_word(uint16_t reg_f018, uint16_t reg_f016, int32_t rtn_b_fail,
                             int32_t rtn_c_fail) {
    uint32_t s = reg_f018 & 0x0FFFu;
    if (rtn_b_fail == 1) s += 0x1000;
    if (rtn_c_fail == 1) s |= 0x8000;
    if (bit(reg_f016, 9)) s += 0x2000;
    if (bit(reg_f016, 8)) s += 0x4000;
    return static_cast<uint16_t>(s);
}

void chassis_status_step(const ChassisStatus& b, int32_t reset, int32_t tmr_alarm_word,
                         uint16_t cpusgood_mask, uint16_t v) {
    if (reset == 1) {
        *b.ALM = 0;
        *b.ALM_NO = 0;
    }
    *b.ALM_NO |= tmr_alarm_word;
    if (*b.ALM_NO != 0) *b.ALM = 1;
    for (int c = 0; c < 3; ++c) *b.CPU_FLT[c] = b01(!bit(cpusgood_mask, c));
    *b.PS1_FAIL = b01(bit(v, 13));
    *b.PS2_FAIL = b01(bit(v, 14));
    *b.TEMP_ALARM = b01(bit(v, 6));
    for (int c = 0; c < 3; ++c) *b.MFT_FLT[c] = b01(bit(v, 8 + c));
    *b.RTN_NW_FLTA = b01(bit(v, 12));
    *b.RTN_NW_FLTB = b01(bit(v, 15));
}

void force_step(const ForceBlock& b, float live, int32_t request, float forced, int32_t inhibit,
                float dt) {
    if (request == 1 && inhibit == 0) {
        *b.FRC = 1;
        *b.ramp = forced;
        *b.AO_FORCE = forced;
        *b.direction = 0;
    } else if (*b.FRC == 1) {
        if (*b.direction == 0) *b.direction = *b.ramp > live ? 1 : 2;
        if (b.RATE == nullptr) {
            *b.FRC = 0;
            *b.ramp = live;
        } else {
            const float step = std::fabs(*b.RATE * dt);
            if (step >= std::fabs(*b.ramp - live)) {
                *b.FRC = 0;
                *b.ramp = live;
            } else {
                const int32_t move = *b.ramp > live ? 1 : 2;
                *b.ramp = move == 1 ? *b.ramp - step : *b.ramp + step;
                if (move != *b.direction) *b.ramp = live;   // the live value crossed over
            }
        }
        *b.AO_FORCE = *b.ramp;
    } else {
        *b.ramp = live;
        *b.AO_FORCE = live;
    }
    *b.last_request = request;
}

}  // namespace blk
