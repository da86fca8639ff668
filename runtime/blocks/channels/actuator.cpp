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

float ma_word_value(float ma) { return ma / 250.0f * 16384.0f; }

// A real as a 32-bit word pair of the output image, high half first, truncated toward zero.
void w32(uint16_t* pair, float x) {
    const int32_t v = !(x > -2147483648.0f) ? 0 : x >= 2147483648.0f ? -1 : static_cast<int32_t>(x);
    pair[0] = static_cast<uint16_t>(static_cast<uint32_t>(v) >> 16);
    pair[1] = static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu);
}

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
    if (vme_master != 1) {
        // Off the VME master only the fault pins move: they read a status word of 0.
        for (int k = 0; k < 12; ++k) *b.status_pin[k] = 0;
        return;
    }
    // Direct writes go out from the module's owner only, and only while its module works.
    const bool writes = own.owner && own.flag == 0 && own.write != nullptr;
    // The record markers of the two channels are adjacent words of the module (0x0B0, 0x0B2);
    // the other registers of channel 2 lie 0x180 above channel 1's.
    const uint32_t marker = (own.base & ~0x1FFu) + 0x0B0u + ((own.base & 0x180u) != 0 ? 2u : 0u);
    // 1. Currents outside +-250 mA are taken as 0.
    float cfg[CFG_COUNT];
    for (int i = 0; i < CFG_COUNT; ++i) cfg[i] = in.cfg[i];
    for (int i = CFG_MA_AT_0; i <= CFG_MA_AT_100; ++i)
        if (!(cfg[i] >= -250.0f && cfg[i] <= 250.0f)) cfg[i] = 0.0f;
    // 2. Configuration follow-up, in register order; the currents reach the module only in
    // calibration mode (a change made outside it is written at the next entry).
    for (int i = 0; i < CFG_COUNT; ++i) {
        if (cfg[i] == b.last_cfg[i]) continue;
        b.last_cfg[i] = cfg[i];
        if (!writes) continue;
        if (i < 6) {
            own.write(own.base + kCfgRegs[i].reg, w16(cfg[i] * kCfgRegs[i].scale));
        } else if (*b.cal_mode == 1) {
            own.write(own.base + (i == CFG_MA_AT_0 ? 0x116u : 0x118u), w16(ma_word_value(cfg[i])));
        }
    }
    // 4, 5, 6. Status bits, calibration alarm and freshness.
    const uint16_t status = image[ACT_W_STATUS];
    for (int k = 0; k < 12; ++k) *b.status_pin[k] = b01(bit(status, k));
    *b.CAL_ALM = b01(bit(status, 12) || (*b.cal_mode == 1 && in.cal_request == 0));
    if (rule_b(image[ACT_W_COUNTER], b.last_counter, b.stale, kRuleB_R20)) {
        if (*b.stale > 3) *b.FAULT = 1;
    } else {
        *b.FAULT = b01(!bit(status, 15));
    }
    if (!bit(status, 15)) *b.FAULT = 1;
    // 7. Demand: the channel is released when its section is calibrated or calibration mode is
    // off, and not shut down.
    *b.ACT_CTRL = clampf(in.forced_demand, -10.0f, 110.0f);
    const bool released = in.cal_request == 1 || *b.cal_mode == 0;
    uint16_t demand = 0, enable = 0;
    if (in.shutdown == 1 || !released) {
        *b.ACT_CTRL = 0.0f;
    } else {
        demand = w16(*b.ACT_CTRL * 163.84f);
        enable = 1;
    }
    // 3. Output words. The lead-lag pairs by the control type: type 5 writes both, types 1 and 4
    // the second, the others neither (the image keeps what it held).
    out[0] = w16(ma_word_value(clampf(in.null_i, in.min_i, in.max_i)));
    out[1] = w16(ma_word_value(in.dither));
    out[2] = w16(in.kp * 256.0f);
    out[3] = w16(in.ki * 40.96f);
    const int32_t type = *b.ctrl_type;
    if (type == 5) {
        const float lag = clampf(in.lag_ratio, 0.05f, 20.0f);
        w32(out + 4, lag / clampf(in.t_lead, 50.0f, 50000.0f) * 20971520.0f);
        w32(out + 6, lag * 16777216.0f);
    } else if (type == 1 || type == 4) {
        w32(out + 6, 20971520.0f / clampf(in.lag_ratio, 2.5f, 50000.0f));
    }
    out[8] = static_cast<uint16_t>(in.ct_enable);
    out[9] = w16(in.ramp * 163.84f);
    out[10] = static_cast<uint16_t>(in.reset);
    out[11] = demand;
    out[12] = enable;
    out[13] = static_cast<uint16_t>(in.redundant_sd);
    for (int i = 0; i < 6; ++i) out[14 + i] = in.partner[i];
    // 8. Readbacks.
    *b.ACT_OHMS = float(image[ACT_W_OHMS]);
    *b.MA_OUT = float(static_cast<int16_t>(image[ACT_W_CURRENT])) * 0.0152587890625f;
    *b.POS_RDBK_1 = pos_value(image + ACT_W_POS1);
    *b.POS_RDBK_2 = pos_value(image + ACT_W_POS2);
    *b.AVG_POS = pos_value(image + ACT_W_AVG);
    for (int i = 0; i < 4; ++i) {
        *b.FDBK_V[i] = float(static_cast<int16_t>(image[ACT_W_VOLTS + i])) * 0.00048828125f;
    }
    *b.CAL_STATUS = static_cast<int16_t>(image[ACT_W_CAL_STATUS]);
    *b.REDUN_STS = static_cast<int16_t>(image[ACT_W_REDUN]);
    // 9. Calibration-mode handshake on a change of the calibration enable.
    if (in.cal_enable != *b.last_cal_enable) {
        *b.last_cal_enable = in.cal_enable;
        if (in.cal_enable == 1) {
            if (in.cal_request == 1) {
                *b.cal_mode = 1;
                if (writes) {
                    own.write(own.base + 0x118, w16(ma_word_value(cfg[CFG_MA_AT_100])));
                    own.write(own.base + 0x116, w16(ma_word_value(cfg[CFG_MA_AT_0])));
                    own.write(marker, 0x8018);
                    own.write(own.base + 0x100, 2);
                }
            }
        } else {
            *b.cal_mode = 0;
            if (image[ACT_W_NEW_RECORD] != 0) {
                if (writes) own.write(own.base + 0x176, 0);
                copy_record(b, image);
            }
            if (writes) own.write(own.base + 0x100, 1);
        }
    }
    // 10. Record mirror while the slot is read.
    if (image[ACT_W_RECORD_STATUS] == 0) copy_record(b, image);
    // 11. Hold selections.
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
