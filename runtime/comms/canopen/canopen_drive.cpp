// The drive network's device tasks: the identity read-out of the servo position controllers
// and valve positioners over SDO, and the slow messages (gains, limits, calibration) as
// transmit PDOs. They run on every CPU; only CPU C's controller puts frames on the bus, and
// the answers reach every CPU's response buffers through the exchange, so every CPU stores
// the same values.
#include <cstring>

#include "runtime/comms/canopen/canopen_net.h"
#include "runtime/comms/canopen/canopen_port.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/kzos.h"

namespace {

constexpr int32_t kPort = 5;
constexpr uint32_t kFirstWait_ms = 2000;
constexpr uint32_t kIdentityPass_ms = 200;
constexpr uint32_t kPoll_ms = 50;
constexpr int kPolls = 40;   // 2000 ms per sub-index
constexpr uint32_t kSlowPass_ms = 375;
constexpr uint32_t kGateClosed_ms = 10;

bool servo(int d) { return d < 2; }
// The number of identity sub-indexes read from the device. It also fixes where each sub-index has
// its result digit in the status word.
int sub_count(int d) { return servo(d) ? 4 : 7; }

uint8_t* request_buffer(int d) {
    static uint8_t* const kBuf[4] = {ClientSDOMessageBuffer1F, ClientSDOMessageBuffer2F,
                                     ClientSDOMessageBuffer3F, ClientSDOMessageBuffer4F};
    return kBuf[d];
}
uint8_t* response_buffer(int d) {
    static uint8_t* const kBuf[4] = {ResponseDataSdo1F, ResponseDataSdo2F, ResponseDataSdo3F,
                                     ResponseDataSdo4F};
    return kBuf[d];
}

// Binds the default words if none are bound yet. The functions below dereference these pointers
// without a null check, so the tasks and the public drive functions that use them call this first.
void bound() {
    if (can_net_words.vtrx_baud == nullptr) can_net_default_words();
}

bool gate(int d) {
    const CanNetWords& w = can_net_words;
    return *w.c_ntw_active == 1 && *w.c_can_ntw_en == 1 && *w.drive[d].used == 1;
}

// Uses the attached hook if there is one. Otherwise the float's bits are taken out by shifts, so
// the byte order does not depend on the CPU: 1.0 is 0x3F800000 and is stored as 00 00 80 3F.
void put_float(uint8_t* p, float v) {
    if (can_net_hooks.write_float != nullptr) {
        can_net_hooks.write_float(p, v);
        return;
    }
    uint32_t bits;   // the same encoding, least significant byte first
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

void send_pdo(int pdo, int length) {
    if (VmeMasterController == 1) CanOpenSendPdoNow(kPort, pdo, length);
}

// One device of an identity task's pass; true when a read-out ran.
bool identity_step(int d) {
    const CanNetWords& w = can_net_words;
    const CanDriveWords& dev = w.drive[d];
    // A request is latched in id_req while the network state is 2, the value the network check
    // writes once the port has been opened. id_done then limits a held request to one read-out. It
    // is cleared, which arms the next read-out, when id_req is 0 and no request can be latched, so
    // the request has to drop, or the state leave 2, in between.
    if (*dev.id_request == 1 && *w.c_state == 2) {
        *dev.id_req = 1;
    } else if (*dev.id_req == 0) {
        *dev.id_done = 0;
        return false;
    }
    if (*w.c_state != 2) return false;
    if (*dev.id_done == 1) {
        *dev.id_req = 0;
        return false;
    }
    *dev.id_done = 1;
    // The call blocks while it polls for answers: at worst about 2 s per sub-index, so 8 s for a
    // servo and 14 s for a positioner.
    can_drive_read_identity(d);
    return true;
}

// One task serves two neighbouring devices, first and first + 1, one after the other. A long
// read-out of the first therefore delays the second.
int identity_task(int first) {
    bound();
    KZOS_SleepMillisec(kFirstWait_ms);
    std::memset(request_buffer(first), 0, sizeof(CanFrame));
    for (;;) {
        KZOS_SleepMillisec(kIdentityPass_ms);
        if (*can_net_words.c_ntw_active != 1) continue;
        for (int d = first; d < first + 2; ++d) {
            if (!gate(d) || VmeMasterController != 1) continue;
            const bool read = identity_step(d);
            // The read-out may have taken seconds, so the network word is read again before the
            // second device gets its turn.
            if (d == first && read && *can_net_words.c_ntw_active != 1) break;
        }
    }
    return 0;
}

// The sleep follows each device, not each round. With both gates open a device is served every 750
// ms or so; with both closed the gates are looked at again after about 20 ms.
int slow_task(int first) {
    bound();
    KZOS_SleepMillisec(kFirstWait_ms);
    for (;;) {
        for (int d = first; d < first + 2; ++d)
            KZOS_SleepMillisec(can_drive_slow_pass(d) ? kSlowPass_ms : kGateClosed_ms);
    }
    return 0;
}

}  // namespace

// Returns the state that follows s and touches nothing but the flag, so the caller has to store
// the result. In mode 1 the normal path is 0 to 1 with all inputs zero, to 2 on min = 1, to 3 once
// min is back at 0 with max = 1, and to 4 once max is back at 0 with save = 1. Inputs that do not
// fit the step lead back to 0.
int32_t can_calibration_step(int32_t s, int32_t mode, int32_t stroke, int32_t min, int32_t max,
                             int32_t save, int32_t* flag) {
    if (mode == 0) {
        *flag = stroke == 1 ? 1 : 0;
        return stroke == 1 ? 5 : 0;
    }
    if (mode != 1) {
        *flag = 0;
        return 0;
    }
    *flag = 1;
    if (stroke != 0) return 0;
    const bool none = max == 0 && save == 0;
    switch (s) {
    case 0: return min == 0 && none ? 1 : 0;
    case 1: return none ? (min == 1 ? 2 : 1) : 0;
    case 2:
        // min may still be held from the step before, which keeps state 2 as long as max and save
        // are both 0.
        if (min != 0) return max != 0 || save != 0 ? 0 : 2;
        if (max == 1 && save == 0) return 3;
        return save != 0 ? 0 : 2;
    case 3:
        if (min == 0 && max == 0 && save == 1) return 4;
        return min != 0 || (max != 0 && save != 0) ? 0 : 3;
    // State 4 holds until the mode or the stroke input changes; the checks above the switch are
    // the way out.
    case 4: return 4;
    default: return 0;
    }
}

void can_drive_read_identity(int d) {
    if (d < 0 || d > 3) return;
    bound();
    const CanDriveWords& dev = can_net_words.drive[d];
    const int subs = sub_count(d);
    uint8_t* resp = response_buffer(d);
    const int32_t cob = static_cast<int32_t>(cSdoF[d].CobIdClientToServer & 0x7FF);
    for (int s = 1; s <= subs; ++s) {
        // The first response byte marks an arrival. It is cleared before the request goes out, so
        // that an answer to an earlier sub-index is not taken for this one.
        resp[0] = 0;
        CanFrame f;
        std::memcpy(&f, request_buffer(d), sizeof f);
        std::memset(f.Data, 0, sizeof f.Data);
        // An SDO upload request for object 0x1018, index low byte first, then the sub-index. Only
        // the data bytes of the stored frame are replaced; its other fields are kept.
        f.Data[0] = 0x40;
        f.Data[1] = 0x18;
        f.Data[2] = 0x10;
        f.Data[3] = static_cast<uint8_t>(s);
        std::memcpy(request_buffer(d), &f, sizeof f);
        CanOpenSendNmtNow(kPort, cob, request_buffer(d), servo(d) ? 4 : 8);
        // The result digit is 1 for a value read, 2 for an answer that does not match and 3 for no
        // answer in time. The value stays 0 unless the read succeeds.
        int32_t result = 3, value = 0;
        for (int poll = 0; poll < kPolls; ++poll) {
            KZOS_SleepMillisec(kPoll_ms);
            if (resp[0] == 0) continue;
            // 0x43 is the SDO answer that carries four data bytes directly. Index and sub-index
            // must match the request as well. The first answer ends the polling even if it does
            // not match.
            if (resp[1] == 0x43 && resp[2] == 0x18 && resp[3] == 0x10 && resp[4] == s) {
                value = static_cast<int32_t>(uint32_t(resp[5]) | (uint32_t(resp[6]) << 8) |
                                             (uint32_t(resp[7]) << 16) | (uint32_t(resp[8]) << 24));
                *dev.id_last = value;
                result = 1;
            } else {
                result = 2;
            }
            break;
        }
        *dev.identity[s] = value;
        // Sub-index 1 gets the highest digit. For a servo with four sub-indexes the shifts are 12,
        // 8, 4 and 0, so a timeout on the third alone leaves 0x1131 in the low 16 bits. The other
        // digits are kept.
        const int shift = 4 * (subs - s);
        *dev.identity[0] = static_cast<int32_t>((uint32_t(*dev.identity[0]) & ~(0xFu << shift)) |
                                                (uint32_t(result) << shift));
    }
}

// Returns false for a bad device number or a closed gate, which the task uses to choose its short
// wait. True means the buffers were filled, even on a CPU that does not send.
bool can_drive_slow_pass(int d) {
    if (d < 0 || d > 3) return false;
    bound();
    if (!gate(d)) return false;
    const CanDriveWords& dev = can_net_words.drive[d];
    if (servo(d)) {
        // Device 0 uses PDOs 2 to 5 and device 1 uses 7 to 10. PDO numbers count from 1 and the
        // buffer rows from 0, hence the - 1.
        const int base = d == 0 ? 2 : 7;
        for (int k = 0; k < 3; ++k) {
            uint8_t* b = COFFifoTx[base + k - 1];
            put_float(b, *dev.slow[2 * k]);
            put_float(b + 4, *dev.slow[2 * k + 1]);
            send_pdo(base + k, 8);
        }
        uint8_t* b = COFFifoTx[base + 3 - 1];
        put_float(b, *dev.slow[6]);
        int32_t flag = 0;
        const int32_t s = can_calibration_step(*dev.cal[5], *dev.cal[0], *dev.cal[1], *dev.cal[2],
                                               *dev.cal[3], *dev.cal[4], &flag);
        // The state is a replicated pool word: it changes on every CPU together, by message.
        if (*dev.cal[5] != s) can_net_write_int(dev.cal[5], s);
        // The frame carries the new state at once, without waiting for the message to change the
        // word. The float fills bytes 0 to 3, the state bytes 4 and 5 and the flag byte 6, which
        // makes the length 7.
        b[4] = static_cast<uint8_t>(s);
        b[5] = static_cast<uint8_t>(s >> 8);
        b[6] = static_cast<uint8_t>(flag);
        send_pdo(base + 3, 7);
    } else {
        const int pdo = d == 2 ? 12 : 20;
        uint8_t* b = COFFifoTx[pdo - 1];
        put_float(b, *dev.slow[0]);
        put_float(b + 4, *dev.slow[1]);
        send_pdo(pdo, 8);
    }
    return true;
}

namespace {

// A value sent to a pin and not yet seen there; sent again if it has not arrived after
// kMirrorRetry calls (a message lost on the way).
constexpr int kMirrorWords = 24;   // 16 identifiers, 8 identity words
constexpr int kMirrorRetry = 50;
struct InFlight {
    bool sent;
    int32_t value;
    int calls;
};
InFlight g_in_flight[4][kMirrorWords];

}  // namespace

// Compares each pin with its source word and sends the differences, up to kMirrorBatch a call.
// Each call starts again at device 0, but words still in flight are skipped without counting, so
// later words get their turn.
void can_drive_mirror_pins() {
    bound();
    int sent = 0;
    for (int d = 0; d < 4; ++d) {
        const CanDriveWords& dev = can_net_words.drive[d];
        for (int k = 0; k < kMirrorWords; ++k) {
            int32_t* pin = k < 16 ? dev.msg_id_pin[k] : dev.identity_pin[k - 16];
            if (pin == nullptr) continue;
            const int32_t own = k < 16 ? *dev.msg_id_out[k] : *dev.identity[k - 16];
            InFlight& f = g_in_flight[d][k];
            if (*pin == own) {
                f.sent = false;
                continue;
            }
            // A source that changed meanwhile is sent at once. An unchanged one is skipped for 49
            // calls and sent again on the 50th.
            if (f.sent && f.value == own && ++f.calls < kMirrorRetry) continue;
            // A failed message ends the call before the word is recorded as in flight, so the next
            // call tries it again.
            if (sent == kMirrorBatch || !can_net_write_int(pin, own)) return;
            f = {true, own, 0};
            ++sent;
        }
    }
}

int TAJ_Tx_Rcv_Identity5(intptr_t) { return identity_task(0); }
int ZEM_Tx_Rcv_Identity5(intptr_t) { return identity_task(2); }
int CANOPEN_TAJSlowMsg5(intptr_t) { return slow_task(0); }
int CANOPEN_ZEMSlowMsg5(intptr_t) { return slow_task(2); }
