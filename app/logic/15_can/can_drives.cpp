// Devices of the driver network (20 ms): the servo position controllers TAJ11 and TAJ12 with the
// demand path of their servo demand blocks, and the valve positioners ZEM1 and ZEM2 of the
// actuator QM2 with their shutdown requests, communication fault latches and driver events.
// Each device block takes in its receive messages from the port's receive buffer under the
// interrupt lock, decodes them, supervises every message's age, and builds, votes and sends its
// fast demand message. The 80 ms part forms the device resets.
//
// The logic runs on the three CPUs with identical pools; the guard of each device block reads
// only replicated values, so all three reach every vote in the same pass.
#include <cmath>
#include <cstdint>

#include "app/framework/appdata.h"
#include "app/logic/15_can/can_drives.h"
#include "appgen/sheets/DRVR_EVENTS.h"
#include "appgen/sheets/IFACE_TAJ.h"
#include "appgen/sheets/KC_CAN2_NTW.h"
#include "appgen/sheets/KC_QM2.h"
#include "appgen/sheets/KC_TAJ11.h"
#include "appgen/sheets/KC_TAJ12.h"
#include "appgen/ub/ServoDemandUserBlock.h"
#include "runtime/blocks/can_drive.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/channels/actuator.h"
#include "runtime/comms/canopen/canopen_net.h"
#include "runtime/comms/canopen/canopen_port.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/kernel.h"
#include "runtime/tmr/vote.h"

float ReadFloatFromCan(const uint8_t* buffer);

namespace candrv {

constexpr int32_t kPort = 5;          // the driver network's CANopen port
constexpr int32_t kPassMs = 20;       // R20 period
constexpr float kPassS = 0.02f;
constexpr int kEntryBytes = 9;        // receive entry: new-data flag, then 8 data bytes
constexpr float kServoReturnRate = 10000.0f;   // %/s: a released force returns 200 % per pass

// ---- receive buffer and transmit slots ----

uint8_t* rx_entry(int entry) { return RxPdoBufferF + entry * kEntryBytes; }
uint8_t* tx_slot(int slot) { return COFFifoTx[slot - 1]; }

// The entry's new-data flag, cleared when it is 1 (under the interrupt lock).
int32_t take_new_flag(uint8_t* e) {
    const int key = intLock();
    const int32_t flag = e[0];
    if (flag == 1) e[0] = 0;
    intUnlock(key);
    return flag;
}

uint16_t u16_of(const uint8_t* data) { return static_cast<uint16_t>(data[0] | data[1] << 8); }
uint32_t u32_of(const uint8_t* data) {
    return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
           static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
}

// One u16 of a frame's data bytes (data byte `at`), under its own interrupt lock.
uint16_t locked_u16(const uint8_t* e, int at) {
    const int key = intLock();
    const uint16_t v = u16_of(e + 1 + at);
    intUnlock(key);
    return v;
}
float locked_float(const uint8_t* e, int at) {
    const int key = intLock();
    const float v = ReadFloatFromCan(e + 1 + at);
    intUnlock(key);
    return v;
}

void put_u16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFFu);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFFu);
}

// Ages saturate instead of wrapping after a long silence.
int32_t aged(int32_t age) { return age > INT32_MAX - kPassMs ? INT32_MAX : age + kPassMs; }

// A received message: filtered interval, age 0.
void received(float* rate, int32_t* age) {
    *rate = (*rate * 9.0f + static_cast<float>(aged(*age))) / 10.0f;
    *age = 0;
}

void set_bits(int32_t* const* pins, int n, uint32_t word) {
    for (int k = 0; k < n; ++k)
        if (pins[k] != nullptr) *pins[k] = (word >> k) & 1u;
}
void clear_bits(int32_t* const* pins, int n) {
    for (int k = 0; k < n; ++k)
        if (pins[k] != nullptr) *pins[k] = 0;
}

// ---- demand encodings ----

// Servo position demand, percent -10 .. 110 over 0 .. 65535, rounded half away from zero.
uint32_t servo_raw(float pct) {
    if (!(pct >= -10.0f)) return 0;   // below the span, or not a number: the closed end
    if (pct > 110.0f) return 65535;
    const float product = (pct + 10.0f) * 546.125f;
    return static_cast<uint32_t>(product + 0.5f);
}

// Feedback weighting 0 .. 1 over 0 .. 65535, rounded as above.
uint32_t weight_raw(float w) {
    if (!(w >= 0.0f)) return 0;
    if (w > 1.0f) return 65535;
    return static_cast<uint32_t>(w * 65535.0f + 0.5f);
}

// Positioner demand, percent: 0 % = 2500, 100 % = 62500, truncated toward zero.
uint32_t positioner_raw(float pct) {
    if (pct > 105.0f) return 65535;
    if (!(pct >= -4.16f)) return 0;
    const float sum = pct + 4.1666665f;
    const float product = sum * 600.0f;
    return static_cast<uint32_t>(product);
}

// ---- servo position controller ----

struct ServoIo {
    const blk::CanServoController& b;
    int first_entry;     // receive-buffer entry of message 1
    int slot;            // transmit slot of the fast demand
    int vote_id;
    int32_t used;
    float demand;        // the demand switch's output
    int32_t sd_request, alarm_reset;
};

// Decode message k (1..7) of a servo controller from its buffer entry.
void servo_decode(const blk::CanServoController& b, int k, const uint8_t* e) {
    switch (k) {
    case 1: {
        uint16_t w[4];
        for (int i = 0; i < 4; ++i) w[i] = locked_u16(e, 2 * i);
        for (int i = 0; i < 4; ++i) b.word1[i] = w[i];
        *b.POS_RDBK = static_cast<float>(w[0]) * 0.001831055f - 10.0f;
        *b.CURENT_DMD = static_cast<float>(w[1]) * 0.00762951f - 250.0f;
        set_bits(b.status_a, 16, w[2]);
        set_bits(b.feedback, 6, w[3]);
        *b.FB_FAIL_1 = (w[3] & 0x15u) != 0;
        *b.FB_FAIL_2 = (w[3] & 0x2Au) != 0;
        break;
    }
    case 2:
        for (int i = 0; i < 4; ++i) {
            const float raw = static_cast<float>(locked_u16(e, 2 * i));
            b.word2[i] = raw;
            *b.fdbk_v[i] = raw / 2048.0f;
        }
        break;
    case 3:
    case 4:
    case 5: {
        const int i = 2 * (k - 3);
        *b.floats[i] = locked_float(e, 0);
        *b.floats[i + 1] = locked_float(e, 4);
        b.word345[k - 3] = *b.floats[i + 1];
        break;
    }
    case 6: {
        uint16_t w[4];
        for (int i = 0; i < 4; ++i) w[i] = locked_u16(e, 2 * i);
        for (int i = 0; i < 4; ++i) b.word6[i] = w[i];
        *b.ACT_OHMS = w[0];
        *b.TAJ_CAL_ST = w[1];
        *b.CAL_CMPLT = w[1] == 5;
        *b.OP_STATUS = w[2];
        *b.ACTIVE_DMD = w[3];   // the device's active demand source, kept as received
        break;
    }
    default: {
        const uint16_t w = locked_u16(e, 0);
        *b.word7 = w;
        set_bits(b.faults, 16, w);
        break;
    }
    }
}

// Outputs of servo message k after its time-out.
void servo_timed_out(const blk::CanServoController& b, int k) {
    switch (k) {
    case 1:
        *b.POS_RDBK = 0.0f;
        *b.CURENT_DMD = 0.0f;
        clear_bits(b.status_a, 16);
        clear_bits(b.feedback, 6);
        *b.FB_FAIL_1 = 0;
        *b.FB_FAIL_2 = 0;
        break;
    case 2:
        for (float* v : b.fdbk_v) *v = 0.0f;
        break;
    case 3:
    case 4:
    case 5:
        *b.floats[2 * (k - 3)] = 0.0f;
        *b.floats[2 * (k - 3) + 1] = 0.0f;
        break;
    case 6:
        *b.ACT_OHMS = 0;
        *b.TAJ_CAL_ST = 0;
        *b.OP_STATUS = 0;
        *b.ACTIVE_DMD = 0;   // CAL_CMPLT keeps its value
        break;
    default:
        clear_bits(b.faults, 16);
        break;
    }
}

void servo_block(const ServoIo& d) {
    namespace ntw = app::KC_CAN2_NTW::DRVRS_NTW;
    const blk::CanServoController& b = d.b;
    if (!ntw::NTW_ACTIVE.is1() || !ntw::CAN_NTW_EN.is1() || d.used != 1) return;
    for (int k = 1; k <= 7; ++k) {
        uint8_t* e = rx_entry(d.first_entry + k - 1);
        if (VmeMasterController == 1) *b.new_msg[k - 1] = take_new_flag(e);
        const uint32_t bit = 1u << (k - 1);
        if (*b.new_msg[k - 1] == 1) {
            if (VmeMasterController == 1) servo_decode(b, k, e);
            received(b.rate[k - 1], b.age[k - 1]);
            *b.to_mask = static_cast<int32_t>(static_cast<uint32_t>(*b.to_mask) & ~bit);
        } else {
            *b.age[k - 1] = aged(*b.age[k - 1]);
            const int32_t limit = k <= 2 ? *b.TIMEOUT1 : *b.TIMEOUT2;
            if ((static_cast<uint32_t>(*b.to_mask) & bit) == 0 && *b.age[k - 1] >= limit) {
                *b.to_mask = static_cast<int32_t>(static_cast<uint32_t>(*b.to_mask) | bit);
                servo_timed_out(b, k);
            }
        }
    }
    *b.MSG_TO1 = (static_cast<uint32_t>(*b.to_mask) & 0x03u) != 0;
    *b.MSG_TO2 = (static_cast<uint32_t>(*b.to_mask) & 0xFCu) != 0;

    uint8_t* s = tx_slot(d.slot);
    *b.TAJ = d.demand;
    put_u16(s, servo_raw(d.demand));
    const int32_t flags[7] = {d.sd_request, d.alarm_reset, *b.FBDIFF_OVR, *b.POSERR_OVR,
                              *b.CT_ENABLE,  *b.FB_1_FAIL,   *b.FB_2_FAIL};
    uint8_t cmd = 0;
    for (int i = 0; i < 7; ++i)
        if (flags[i] == 1) cmd = static_cast<uint8_t>(cmd | 1u << i);
    s[2] = cmd;
    *b.FB_WEIGHT_1 = *b.FB_WEIGHT;
    *b.FB_WEIGHT_2 = 1.0f - *b.FB_WEIGHT;
    put_u16(s + 3, weight_raw(*b.FB_WEIGHT));
    s[5] = s[6] = s[7] = 0;
    if (VmeMasterController == 1) {
        x_voteblk(s, 8, 0, d.vote_id, 1, 1, 0);
        CanOpenSendPdoNow(kPort, d.slot, 5);
    }
}

// ---- servo demand block, demand path ----

using Demand = app::ub::ServoDemandUserBlock;

// Force and rate limit of the demand (steps 2 and 3), from the normal demand.
void servo_force_and_rate(const Demand& u, float normal) {
    blk::ForceBlock force = u.FORCE.blk;
    force.RATE = &kServoReturnRate;
    blk::force_step(force, normal, u.rd___ub__FRC_ENBL__LATCH_R.raw(), u.rd___ub__DRVR_FRC__A_SW.get(),
                    u.rd___ub__FORCE_FINH__B_NAME.raw(), kPassS);
    const float rate = u.rd___ub__FORCE_RATE__A_NAME.get();
    blk::rate_limit(u.ACT_DMD.blk, u.FORCE.AO_FORCE.get(), rate, rate, kPassS,
                    u.rd___ub__SOFT_DISABLE__AND.is1() ? 1 : 0);
    u.VAL.A_NAME.set(u.ACT_DMD.RATE_LIMIT.get());
}

// Shutdown selection by the function number (steps 6 and 7): 1 and 14 always, 2..7 the HP
// driver shutdown, 8..13 the LP one; another number holds the last selection.
void servo_shutdown(const Demand& u, int32_t function) {
    u.FUNCT.I_NAME.set(function);
    u.HP_SD.B_NAME.set(u.rd__DRVR_SCALE__SDDRV_HP__B_NAME.get());
    u.LP_SD.B_NAME.set(u.rd__DRVR_SCALE__SDDRV_LP__B_NAME.get());
    if (function == 1 || function == 14)
        u.SD_SW.B_MUX_N_1.set(true);
    else if (function >= 2 && function <= 7)
        u.SD_SW.B_MUX_N_1.set(u.HP_SD.B_NAME.get());
    else if (function >= 8 && function <= 13)
        u.SD_SW.B_MUX_N_1.set(u.LP_SD.B_NAME.get());
    u.SD.B_NAME.set(u.SD_SW.B_MUX_N_1.get());
}

// ---- valve positioner ----

struct PositionerIo {
    const blk::CanValvePositioner& b;
    int first_entry;
    int slot;            // fast demand
    int error_slot;      // slot holding RES_ER_MD
    int vote_id;
    int32_t used;
    float demand;
    int32_t sd_request, reset, analog_primary, analog_backup;
};

void positioner_decode(const blk::CanValvePositioner& b, int k) {
    const uint32_t a = static_cast<uint32_t>(b.words[2 * (k - 1)]);
    const uint32_t w = static_cast<uint32_t>(b.words[2 * (k - 1) + 1]);
    const auto as_float = [](uint32_t bits) {
        uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                            static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
        return ReadFloatFromCan(bytes);
    };
    switch (k) {
    case 1:
        *b.POS_FDBK = (static_cast<float>(a & 0xFFFFu) - 2500.0f) * 0.0016666667f;
        *b.CUR_FDBK = static_cast<float>(a >> 16) * 0.0013333333f - 43.333332f;
        set_bits(b.status, 6, w);
        break;
    case 2:
    case 3:
    case 4:
        *b.floats[2 * (k - 2)] = as_float(a);
        *b.floats[2 * (k - 2) + 1] = as_float(w);
        break;
    case 5:
        *b.floats[6] = as_float(a);
        break;
    default: {
        const int first = 4 * (k - 6);
        const uint32_t halves[4] = {a & 0xFFFFu, a >> 16, w & 0xFFFFu, w >> 16};
        for (int i = 0; i < 4 && first + i < 11; ++i) *b.sterr[first + i] = static_cast<int32_t>(halves[i]);
        break;
    }
    }
}

void positioner_timed_out(const blk::CanValvePositioner& b, int k) {
    switch (k) {
    case 2:
    case 3:
    case 4:
        *b.floats[2 * (k - 2)] = 0.0f;
        *b.floats[2 * (k - 2) + 1] = 0.0f;
        break;
    case 5:
        *b.floats[6] = 0.0f;
        break;
    default:
        for (int i = 4 * (k - 6); i < 4 * (k - 5) && i < 11; ++i) *b.sterr[i] = 0;
        break;
    }
}

void positioner_block(const PositionerIo& d) {
    namespace ntw = app::KC_CAN2_NTW::DRVRS_NTW;
    const blk::CanValvePositioner& b = d.b;
    if (!ntw::NTW_ACTIVE.is1() || !ntw::CAN_NTW_EN.is1() || d.used != 1) return;
    for (int k = 1; k <= 8; ++k) {
        if (VmeMasterController == 1) {
            uint8_t* e = rx_entry(d.first_entry + k - 1);
            const int key = intLock();
            const int32_t flag = e[0];
            *b.new_msg[k - 1] = flag;
            if (flag == 1) {
                e[0] = 0;
                b.words[2 * (k - 1)] = static_cast<int32_t>(u32_of(e + 1));
                b.words[2 * (k - 1) + 1] = static_cast<int32_t>(u32_of(e + 5));
            }
            intUnlock(key);
        }
        const uint32_t bit = 1u << (k - 1);
        if (*b.new_msg[k - 1] == 1) {
            positioner_decode(b, k);
            received(b.rate[k - 1], b.age[k - 1]);
            if (k == 1)
                *b.MSG_TO1 = 0;
            else
                *b.to_mask = static_cast<int32_t>(static_cast<uint32_t>(*b.to_mask) & ~bit);
        } else {
            *b.age[k - 1] = aged(*b.age[k - 1]);
            if (k == 1) {
                if (*b.MSG_TO1 == 0 && *b.age[0] >= *b.TIMEOUT1) {
                    *b.MSG_TO1 = 1;
                    *b.POS_FDBK = 0.0f;
                    *b.CUR_FDBK = 0.0f;
                    clear_bits(b.status, 6);
                }
            } else if ((static_cast<uint32_t>(*b.to_mask) & bit) == 0 && *b.age[k - 1] >= *b.TIMEOUT2) {
                *b.to_mask = static_cast<int32_t>(static_cast<uint32_t>(*b.to_mask) | bit);
                positioner_timed_out(b, k);
            }
        }
    }
    *b.MSG_TO2 = (static_cast<uint32_t>(*b.to_mask) & 0xFEu) != 0;

    uint8_t* s = tx_slot(d.slot);
    put_u16(s, positioner_raw(d.demand));
    *b.ZEM = d.demand;
    s[2] = static_cast<uint8_t>((d.sd_request == 1 ? 0x01u : 0u) | (d.reset == 1 ? 0x04u : 0u) |
                                (d.analog_primary == 1 ? 0x08u : 0u) | (d.analog_backup == 1 ? 0x10u : 0u));
    s[3] = *b.AUTODET_RQ == 1 ? 1 : 0;
    x_voteblk(s, 4, 0, d.vote_id, 1, 1, 0);
    if (VmeMasterController == 1) CanOpenSendPdoNow(kPort, d.slot, 4);
    put_u16(tx_slot(d.error_slot), static_cast<uint32_t>(*b.RES_ER_MD));
}

void hold_latch(const blk::FirstOutLatchBlock& l, std::span<const int32_t> in, int32_t reset, int32_t override_on) {
    size_t n = in.size();
    if (l.SEL.size() < n) n = l.SEL.size();
    if (l.ALM_NO.size() < n) n = l.ALM_NO.size();
    if (l.memory.size() < n) n = l.memory.size();
    if (reset == 1) {
        *l.HORN = 0;
        *l.LATCH1 = 0;
        *l.FIRST_ALM = 0;
        for (size_t k = 0; k < n; ++k) {
            *l.SEL[k] = 0;
            *l.ALM_NO[k] = 0;
            *l.memory[k] = 0;
        }
        *l.arrivals = 0;
    }
    int32_t any = 0;
    for (size_t k = 0; k < n; ++k) {
        if (in[k] != 1) continue;
        any = 1;
        if (*l.memory[k] == 1 || override_on != 0) continue;
        if (*l.arrivals == 0) *l.FIRST_ALM = static_cast<int32_t>(k + 1);
        *l.HORN = 1;
        *l.SEL[k] = 1;
        *l.LATCH1 = 1;
        *l.memory[k] = 1;
        if (*l.arrivals < INT32_MAX) *l.arrivals += 1;
        *l.ALM_NO[k] = *l.arrivals;
        *l.newest = *l.arrivals;
    }
    *l.LOGICAL_OR = any;
}

void servo_alarms(const ServoAlarms& a) {
    a.msg_err.set(a.msg_to1 != 0 || a.msg_to2 != 0);
    a.status_eq.set(a.op_status == 2);
    a.status_gt.set(a.op_status > 2);
    a.status_lt.set(a.op_status < 2);
    a.not_run.set(a.status_lt.get() || a.status_gt.get());
    a.not_run_ena.set(a.not_run.get() && a.used != 0);
    const int32_t in[10] = {a.msg_err.raw(), a.an_dmd_al,  a.pos_err_al, a.fb_dif_alm, a.dly_summary,
                            a.in_6,          a.dmd_trk_al, a.co_dmd_al,  a.fdbk_fail,  a.not_run_ena.raw()};
    hold_latch(a.alms, in, a.reset, a.override_on);
    a.alm_sum.set(*a.alms.LATCH1 != 0);
}

}  // namespace candrv

// ---- servo controllers ----

namespace app::KC_TAJ11 {

void candrv_taj11() {
    namespace r = rd::R20;
    const auto& u = app::IFACE_TAJ::TAJ11_DMD;
    ALM_RST::OR.set(r::RESET::RESET::B_NAME.get() || ALM_RST::IN_2.get());
    candrv::servo_force_and_rate(u, r::IFACE_TAJ::TAJ11_VLV_DMD::A_MUX_N_1.get());
    DMD_TAJ11::A_SW.set(DMD_TAJ11::CTRL.is1() ? DMD_TAJ11::NO.get() : u.ACT_DMD.RATE_LIMIT.get());
    candrv::servo_shutdown(u, r::CNFG_TAJ::FUNCT_TAJ11::I_NAME.get());
    SD_IN::OR.set(r::DRVR_EVENTS::HP_FLT_TAJ11::AND.get() || u.SD.B_NAME.get() || SD_IN::IN_3.get());
    candrv::servo_block({CAN_TAJ11::blk, 0, 1, 18, r::CNFG_TAJ::TAJ11_USED::B_NAME.raw(), DMD_TAJ11::A_SW.get(),
                         SD_IN::OR.raw(), ALM_RST::OR.raw()});
    DI_CMD_SD::B_NAME.set(CAN_TAJ11::EXTERN_SD.get());
}

// 80 ms: the feedback-failure sums of both controllers and the fault reset they share.
void candrv_taj_resets() {
    namespace r = rd::R80;
    FDBK_FAIL::OR.set(r::KC_TAJ11::CAN_TAJ11::FB_FAIL_1.get() || r::KC_TAJ11::CAN_TAJ11::FB_FAIL_2.get());
    {
        namespace t = app::KC_TAJ12;
        namespace r12 = t::rd::R80::KC_TAJ12::CAN_TAJ12;
        t::FDBK_FAIL::OR.set(r12::FB_FAIL_1.get() || r12::FB_FAIL_2.get());
    }
    RST_OR::OR.set(r::RESET::RESET::B_NAME.get() || r::KC_CAN2_NTW::CAN_RST_OS::ONE_SHOT.get() || RST_OR::IN_3.get());
    blk::delay_timer(OS_FLT_RST::blk, RST_OR::OR.raw(), OS_FLT_RST::DLY_TIME.get(), 0.0f, kGroupDt[4]);
}

}  // namespace app::KC_TAJ11

namespace app::KC_TAJ12 {

// Alarm reset, force and rate limit of the second controller's demand (with the first's chunk).
void candrv_taj12_force() {
    namespace r = rd::R20;
    const auto& u = app::IFACE_TAJ::TAJ12_DMD;
    ALM_RST::OR.set(r::RESET::RESET::B_NAME.get() || ALM_RST::IN_2.get());
    candrv::servo_force_and_rate(u, r::IFACE_TAJ::TAJ12_VLV_DMD::A_MUX_N_1.get());
}

void candrv_taj12() {
    namespace r = rd::R20;
    const auto& u = app::IFACE_TAJ::TAJ12_DMD;
    DMD_TAJ12::A_SW.set(DMD_TAJ12::CTRL.is1() ? DMD_TAJ12::NO.get() : u.ACT_DMD.RATE_LIMIT.get());
    candrv::servo_shutdown(u, r::CNFG_TAJ::FUNCT_TAJ12::I_NAME.get());
    SD_IN::OR.set(r::DRVR_EVENTS::HP_FLT_TAJ12::AND.get() || u.SD.B_NAME.get() || SD_IN::IN_3.get());
    candrv::servo_block({CAN_TAJ12::blk, 7, 6, 19, r::CNFG_TAJ::TAJ12_USED::B_NAME.raw(), DMD_TAJ12::A_SW.get(),
                         SD_IN::OR.raw(), ALM_RST::OR.raw()});
    DI_CMD_SD::B_NAME.set(CAN_TAJ12::EXTERN_SD.get());
}

}  // namespace app::KC_TAJ12

// ---- valve positioners ----

namespace app::KC_QM2 {

namespace {

namespace r = rd::R20;

void positioner(int m) {
    const bool one = m == 1;
    const auto& u = one ? ZEM_DEVICE_1 : ZEM_DEVICE_2;
    const app::Bool sd = one ? SD_POS1::AND : SD_POS2::AND;
    sd.set(u.SD.B_NAME.get() && (one ? SD_POS1::IN_2 : SD_POS2::IN_2).get());
    candrv::positioner_block({one ? ZEM1::blk : ZEM2::blk, one ? 14 : 22, one ? 11 : 19, one ? 15 : 23,
                              one ? 16 : 17,
                              (one ? r::CNFG_QM2::ZEM1_USED::B_NAME : r::CNFG_QM2::ZEM2_USED::B_NAME).raw(),
                              (one ? SIM_MODE1::A_SW : SIM_MODE2::A_SW).get(), sd.raw(),
                              (one ? r::KC_QM2::ZEM1_RST::OR : r::KC_QM2::ZEM2_RST::OR).raw(),
                              (one ? r::CNFG_QM2::ZEM1_A_PRIM::B_NAME : r::CNFG_QM2::ZEM2_A_PRIM::B_NAME).raw(),
                              (one ? r::CNFG_QM2::ZEM1_USE_ABKUP::B_NAME : r::CNFG_QM2::ZEM2_USE_ABKUP::B_NAME).raw()});
    const int32_t in[3] = {(one ? r::KC_QM2::ZEM1_CANFLT::NO : r::KC_QM2::ZEM2_CANFLT::NO).raw(),
                           (one ? r::CNFG_QM2::ID1_FLT_DI::NOT : r::CNFG_QM2::ID2_FLT_DI::NOT).raw(),
                           (one ? ZEM1::ZEM_SD_INT : ZEM2::ZEM_SD_INT).raw()};
    candrv::hold_latch(one ? ZEM1_CAN_FLT::blk : ZEM2_CAN_FLT::blk, in, r::RESET::RESET::B_NAME.raw(),
                             (one ? r::KC_QM2::OVRD1::OR : r::KC_QM2::OVRD2::OR).raw());
}

}  // namespace

// Shutdown request, device block and communication fault latch of the first positioner, then
// the driver events that depend on its latch only.
void candrv_zem1() {
    positioner(1);
    namespace ev = app::DRVR_EVENTS;
    namespace er = ev::rd::R20;
    ev::CAN1_ANA_FLT::AND.set(ZEM1_CAN_FLT::LATCH1.get() && er::ACT_MUX::HP_USED::B_NAME.get() &&
                              er::ACT_MUX::HP_FLT::B_NAME.get() && !r::KC_QM2::ZEM1_AI_BKUP::OR.get());
    ev::CAN1_OK::NOT.set(!ZEM1_CAN_FLT::LATCH1.get());
}

void candrv_zem2() { positioner(2); }

// A positioner that is used on a used driver network and has lost message 1.
void candrv_zem_commflt() {
    ZEM1_COMMFLT::AND.set(r::CNFG_QM2::ZEM1_USED::B_NAME.get() && ZEM1::MSG_TO1.get() &&
                          r::CNFG_QM2::KCCAN2_USED::B_NAME.get());
    ZEM2_COMMFLT::AND.set(r::CNFG_QM2::ZEM2_USED::B_NAME.get() && ZEM2::MSG_TO1.get() &&
                          r::CNFG_QM2::KCCAN2_USED::B_NAME.get());
}

// 80 ms: the reset command of each positioner, at a global reset while it has a fault and late
// in every driver-network reset pulse.
void candrv_zem_resets() {
    namespace r8 = rd::R80;
    blk::delay_timer(DELAY::blk, r8::KC_CAN2_NTW::CAN_RST_OS::ONE_SHOT.raw(), DELAY::DLY_TIME.get(), 0.0f,
                     kGroupDt[4]);
    const bool reset = r8::RESET::RESET::B_NAME.get();
    NODE1_FLT::OR.set(r8::KC_QM2::ZEM1_COMMFLT::AND.get() || r8::KC_QM2::ZEM1::ZEM_SD_INT.get());
    NODE_ONLY::AND.set(reset && NODE1_FLT::OR.get());
    ZEM1_RST::OR.set(NODE_ONLY::AND.get() || DELAY::DELAY.get());
    NODE2_FLT::OR.set(r8::KC_QM2::ZEM2_COMMFLT::AND.get() || r8::KC_QM2::ZEM2::ZEM_SD_INT.get());
    NODE2_ONLY::AND.set(reset && NODE2_FLT::OR.get());
    ZEM2_RST::OR.set(NODE2_ONLY::AND.get() || DELAY::DELAY.get());
}

}  // namespace app::KC_QM2

namespace app::DRVR_EVENTS {

// The positioners' driver events after both latches. ZEM1_FLT1 and ZEM2_FLT2 are wired to a
// latch output and its negation, so they stay 0.
void candrv_zem_events() {
    namespace q = app::KC_QM2;
    namespace qr = q::rd::R20;
    namespace r = rd::R20;
    CAN2_ANA_FLT::AND.set(q::ZEM2_CAN_FLT::LATCH1.get() && r::ACT_MUX::HP_USED::B_NAME.get() &&
                          r::ACT_MUX::HP_FLT::B_NAME.get() && !qr::KC_QM2::ZEM2_AI_BKUP::OR.get());
    CAN2_OK::NOT.set(!q::ZEM2_CAN_FLT::LATCH1.get());
    for (std::size_t k = 0; k < kIdSd.size(); ++k) kIdSd[k].set(!kDrvrStat[k].get());
    q::ZEM1_FLT::B_NAME.set(q::ZEM1_CAN_FLT::LATCH1.get());
    ZEM1_FLT1::AND.set(CAN1_OK::NOT.get() && q::ZEM1_FLT::B_NAME.get());
    ZEM1_FLTS::OR.set(ZEM1_FLT1::AND.get() || CAN1_ANA_FLT::AND.get() || CAN_ID1_SD::NOT.get());
    ID1_LPANA_FLT::AND.set(q::ZEM1_CAN_FLT::LATCH1.get() && r::ACT_MUX::LP_USED::B_NAME.get() &&
                           r::ACT_MUX::LP_FLT::B_NAME.get() && !qr::KC_QM2::ZEM1_AI_BKUP::OR.get());
    ZEM1_LPFLTS::OR.set(ZEM1_FLT1::AND.get() || ID1_LPANA_FLT::AND.get() || CAN_ID1_SD::NOT.get());
    q::ZEM2_FLT::B_NAME.set(q::ZEM2_CAN_FLT::LATCH1.get());
    ZEM2_FLT2::AND.set(CAN2_OK::NOT.get() && q::ZEM2_FLT::B_NAME.get());
}

}  // namespace app::DRVR_EVENTS
