// Serial transport of the service protocol: records, frame layer, session layer, hooks.
#include "runtime/comms/service/qv_serial.h"

#include <cstdio>
#include <cstring>

#include "runtime/comms/service/qv_tcp.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/start.h"

// Receives framed requests on serial ports, runs them through ProcessRequest and sends back the
// replies. serialQvSlave drives each pass: characters go through rx_char into a port's rx buffer,
// QvReceive judges the finished frame, and the request hooks read rx and append to tx, which
// QvSend then transmits. The states of receiver, sender and session live in the port record, so
// work cut short by a missing or refused character resumes on a later call. The hooks take no port
// argument and act on pCurQVSerialPort, which must be set first. A record has to pass
// QvTransportInit and then QvTransportOpen before it can receive or send.
QvSerialPort* QVSerialPorts = nullptr;
int32_t numSerialQVPorts = 0;
// Outgoing characters collected by SciPutc until FlushMessage writes them out. The buffer is
// shared by the ports, not kept per record.
uint8_t szBuffer[kQvSerialBuffer];
int32_t curIndex = 0;

namespace {

// Each entry is the CRC of one byte worked out bit by bit, shifting right with the reflected
// polynomial 0xA001. Entry 1 comes out as 0xC0C1.
constexpr std::array<uint16_t, 256> make_rev_table() {
    std::array<uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i);
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : static_cast<uint16_t>(c >> 1);
        t[static_cast<size_t>(i)] = c;
    }
    return t;
}
// The same for the polynomial 0x1021, shifting left from the top byte. For entry 1, 0x0100 reaches
// 0x8000 after seven shifts, and the eighth drops that bit and leaves 0x1021.
constexpr std::array<uint16_t, 256> make_ccitt_table() {
    std::array<uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i << 8);
        for (int k = 0; k < 8; ++k)
            c = (c & 0x8000) != 0 ? static_cast<uint16_t>((c << 1) ^ 0x1021) : static_cast<uint16_t>(c << 1);
        t[static_cast<size_t>(i)] = c;
    }
    return t;
}

}  // namespace

const std::array<uint16_t, 256> CrcRevTable = make_rev_table();
const std::array<uint16_t, 256> CrcCcittTable = make_ccitt_table();

// The low CRC byte picks the table entry because this CRC shifts right. Frames start it at 0xFFFF,
// and sender and receiver must feed it the same unstuffed bytes.
uint16_t Crc16RevNext(uint16_t crc, uint8_t byte) {
    return static_cast<uint16_t>((crc >> 8) ^ CrcRevTable[(crc ^ byte) & 0xFF]);
}
uint16_t Crc16CcittNext(uint16_t crc, uint8_t byte) {
    return static_cast<uint16_t>((crc << 8) ^ CrcCcittTable[((crc >> 8) ^ byte) & 0xFF]);
}

namespace {

// In all three enums the zero value is the resting state, so a record cleared by
// QuorvaneAllocSerialPorts starts out idle.
enum RxState : int32_t { kRxIdle = 0, kRxControl, kRxAddress, kRxData, kRxCrcHigh, kRxCrcLow };
enum SessionState : int32_t { kSesReceive = 0, kSesCheck = 1, kSesRepeat = 2, kSesConnectReply = 3 };
enum TxState : int32_t { kTxReady = 0, kTxSoh, kTxBody, kTxEtx, kTxCrcHigh, kTxCrcLow };
constexpr int kRefused = 254;

// Bytes that may not appear bare inside a frame: the three framing characters and 0x0D, 0x11 and
// 0x13. All six have bit 0x20 clear, which PduPutc and rx_char rely on.
bool needs_stuffing(uint8_t b) {
    return b == 0x01 || b == 0x03 || b == 0x0D || b == 0x10 || b == 0x11 || b == 0x13;
}

void say(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// ---- hooks over the current port ----

uint8_t ser_extract() {
    QvSerialPort& p = *pCurQVSerialPort;
    if (p.rx_len == 0) return 0;   // never past the frame
    --p.rx_len;
    return p.rx[p.rx_pos++];
}
// Reserves room for the worst case on the line: two characters for each new byte, then SOH, ETX
// and two CRC bytes that may both be stuffed, six in all. With tx_len + tx_stuff at 248 one more
// byte gives 255 and fits; at 249 it gives 256 and is refused. A whole stuffed frame therefore
// fits the 256 bytes of szBuffer.
int ser_will_overflow(int n) {
    const QvSerialPort& p = *pCurQVSerialPort;
    return p.tx_len + p.tx_stuff + 2 * n + 5 >= kQvSerialBuffer ? 1 : 0;
}
// The check comes first, so a refused byte leaves length, CRC and stuffing count untouched. The
// byte is stored unstuffed; PduPutc stuffs it while sending.
int serialQvInsert(uint8_t b) {
    QvSerialPort& p = *pCurQVSerialPort;
    if (ser_will_overflow(1) != 0) return 1;
    p.tx_crc = Crc16RevNext(p.tx_crc, b);
    p.tx[p.tx_len++] = b;
    if (needs_stuffing(b)) ++p.tx_stuff;
    return 0;
}
int ser_reply_length() { return pCurQVSerialPort->tx_len; }
int ser_available(int n) { return pCurQVSerialPort->rx_len >= n ? 1 : 0; }
// Answers 1 only if a terminating zero lies within the unread bytes, the caller's limit and
// kQvStringMax, whichever is smallest.
int ser_can_string(int max) {
    const QvSerialPort& p = *pCurQVSerialPort;
    int look = p.rx_len < max ? p.rx_len : max;
    if (look > kQvStringMax) look = kQvStringMax;
    // Only the request's own bytes are looked at.
    return look > 0 && std::memchr(p.rx + p.rx_pos, 0, static_cast<size_t>(look)) != nullptr ? 1 : 0;
}
void ser_set_token_for_all(uint8_t state) {
    for (int i = 0; i < numSerialQVPorts; ++i)
        if (QVSerialPorts[i].in_use != 0) QVSerialPorts[i].token_state = state;
}
int ser_change_excluded() {
    for (int i = 0; i < numSerialQVPorts; ++i)
        if (QVSerialPorts[i].in_use != 0 && QVSerialPorts[i].token_state == TOKEN_HELD) return 1;
    return 0;
}
int ser_keyed_holder() {
    for (int i = 0; i < numSerialQVPorts; ++i) {
        const QvSerialPort& p = QVSerialPorts[i];
        if (p.in_use != 0 && p.token_state == TOKEN_HELD && p.security_level != 0) return 1;
    }
    return 0;
}

constexpr QvRequestHooks kSerialHooks{
    .pQvExtract = ser_extract,
    .pQvInsert = serialQvInsert,
    .pInsertWillOverflow = ser_will_overflow,
    .pDataAvailable = ser_available,
    .pCanQvExtractString = ser_can_string,
    .pReplyLength = ser_reply_length,
};
static_assert(qv_hooks_complete(kSerialHooks));

// The reply slot's check word and stuffing count again, after qv_carry_settle changed a status.
void reseal_reply(QvSerialPort& p) {
    p.tx_crc = 0xFFFF;
    p.tx_stuff = 0;
    for (int i = 0; i < p.tx_len; ++i) {
        p.tx_crc = Crc16RevNext(p.tx_crc, p.tx[i]);
        if (needs_stuffing(p.tx[i])) ++p.tx_stuff;
    }
}

// True once the pending reply may go: the writes it answers are decided.
bool reply_settled(QvSerialPort& p) {
    if (p.carry.notes == 0) return true;
    if (!qv_carry_settle(p.carry, p.tx)) return false;
    reseal_reply(p);
    return true;
}

void ConfigureSerialPortForQuorvane(int device) {
    KZIO_devControl(device, 15, 2, 0);
    KZIO_devControl(device, 16, 0, 0);
}

// A port without an output function counts as refusing, so PduSend stops and keeps its place.
int putc_raw(QvSerialPort& p, uint8_t b) { return p.putc != nullptr ? p.putc(b) : kRefused; }

}  // namespace

// ---- records ----

int QuorvaneAllocSerialPorts(int32_t count) {
    // The hooks are installed even when no ports are asked for; their loops run over
    // numSerialQVPorts and then find nothing.
    pSerialSetTokenForAll = ser_set_token_for_all;
    pSerialChangeExcluded = ser_change_excluded;
    pSerialKeyedHolder = ser_keyed_holder;
    if (count <= 0) return 0;
    auto* ports = static_cast<QvSerialPort*>(KZOS_GetMem(static_cast<uint32_t>(count) * sizeof(QvSerialPort)));
    if (ports == nullptr) {
        ExceptionResError(kQvResPorts, 1);
        return -1;
    }
    // The cleared flags matter: QuorvaneInitSerialPort looks for in_use and transport_setup at
    // zero.
    std::memset(ports, 0, static_cast<size_t>(count) * sizeof(QvSerialPort));
    QVSerialPorts = ports;
    numSerialQVPorts = count;
    return 0;
}

void QuorvaneFreeSerialPorts() {
    if (QVSerialPorts != nullptr) KZOS_FreeMem(QVSerialPorts);
    QVSerialPorts = nullptr;
    numSerialQVPorts = 0;
}

int QvTransportInit(QvSerialPort& p, uint8_t address) {
    // The address travels in the low four bits of its frame byte, so 15 is the highest that can be
    // matched.
    if (address > 15) {
        ExceptionResError(kQvResTransport, 7);
        return 255;
    }
    p.own_addr = address;
    p.setup = 1;
    return 0;
}

int QvTransportOpen(QvSerialPort& p, void (*connect_fn)()) {
    if (p.setup == 0) {
        ExceptionResError(kQvResTransport, 5);
        return -1;
    }
    if (p.opened != 0) {
        ExceptionResError(kQvResTransport, 4);
        return -1;
    }
    p.connect_fn = connect_fn;
    // With connected at 0, QvReceive drops data frames until a connect frame has been handled.
    p.expected_seq = 0;
    p.session_state = kSesReceive;
    p.opened = 1;
    p.connected = 0;
    return 0;
}

int QvTransportClose(QvSerialPort& p) {
    if (p.opened == 0) {
        ExceptionResError(kQvResTransport, 2);
        return -1;
    }
    p.opened = 0;
    return 0;
}

int QuorvaneInitSerialPort(const int32_t* device_word, const int16_t* config) {
    QvSerialPort* p = nullptr;
    for (int i = 0; i < numSerialQVPorts && p == nullptr; ++i)
        if (QVSerialPorts[i].in_use == 0) p = &QVSerialPorts[i];
    if (p == nullptr) {
        ExceptionResError(kQvResPorts, 2);
        return 255;
    }
    p->in_use = 1;
    p->token_state = InitialTokenState();
    p->device = static_cast<int16_t>(*device_word);
    p->device_word = device_word;
    // Transport setup happens once per record; a record taken again keeps its address, session and
    // character functions.
    if (p->transport_setup == 0) {
        ConfigureSerialPortForQuorvane(p->device);
        if (QvTransportInit(*p, static_cast<uint8_t>(config[1])) != 0) return 255;
        QvTransportOpen(*p, Connect);
        const QvClassicDescriptor* d = QvapiDescriptorPtr;
        // Without a descriptor the functions are null: PduReceive then finds no input and putc_raw
        // refuses output.
        InPduOpen(*p, d != nullptr ? d->SciGetc : nullptr);
        OutPduOpen(*p, d != nullptr ? d->SciPutc : nullptr);
        p->transport_setup = 1;
    }
    serialQuorvaneOpenChannel(*p);
    return 0;
}

void InPduOpen(QvSerialPort& p, int (*getc)(uint8_t*)) { p.getc = getc; }
void OutPduOpen(QvSerialPort& p, int (*putc)(uint8_t)) { p.putc = putc; }

void serialQuorvaneOpenChannel(QvSerialPort& p) {
    if (p.transport_setup == 0) {
        ExceptionResError(kQvResPorts, 5);
    } else if (p.channel_open != 0) {
        ExceptionResError(kQvResPorts, 4);
    } else {
        p.reply_pending = 0;
        p.channel_open = 1;
    }
}

// ---- frame layer ----

namespace {

// One received character through the frame receiver: 1 when it ends a good frame.
int rx_char(QvSerialPort& p, uint8_t c) {
    if (p.rx_escape == 0 && c == kQvDLE) {
        p.rx_escape = 1;
        return 0;
    }
    const bool marked = p.rx_escape != 0;
    p.rx_escape = 0;
    // A bare SOH restarts reception from any state, so a frame cut off halfway costs only itself.
    // A marked one is taken as content.
    if (!marked && c == kQvSOH) {
        p.rx_crc = 0xFFFF;
        p.rx_pos = 0;
        p.rx_len = 0;
        p.rx_state = kRxControl;
        return 0;
    }
    // A marked byte was stuffed by the sender; the CRC covers it as it was.
    const uint8_t u = marked ? static_cast<uint8_t>(c ^ 0x20) : c;
    switch (p.rx_state) {
    case kRxControl:
        p.rx_crc = Crc16RevNext(p.rx_crc, u);
        p.rx_seq = u & 0x0F;
        p.rx_kind = u & 0xC0;
        // Without an address byte 255 is stored, which cannot clash with a real address of 0 to
        // 15.
        if ((u & kQvSerialHasAddress) != 0) {
            p.rx_state = kRxAddress;
        } else {
            p.rx_addr = 255;
            p.rx_state = kRxData;
        }
        return 0;
    case kRxAddress:
        p.rx_crc = Crc16RevNext(p.rx_crc, u);
        p.rx_addr = u & 0x0F;
        p.rx_state = kRxData;
        return 0;
    case kRxData:
        // Only an unmarked ETX ends the data. A data byte 0x03 arrives as 0x10 0x23 and is stored
        // as 0x03.
        if (!marked && c == kQvETX) {
            p.rx_state = kRxCrcHigh;
            return 0;
        }
        if (p.rx_len >= kQvSerialBuffer) {   // a 257th data byte drops the frame
            p.rx_state = kRxIdle;
            return 0;
        }
        p.rx_crc = Crc16RevNext(p.rx_crc, u);
        p.rx[p.rx_len++] = u;
        return 0;
    case kRxCrcHigh:
        // A wrong high byte sends the receiver back to idle at once, where everything up to the
        // next SOH is ignored.
        p.rx_state = u == (p.rx_crc >> 8) ? kRxCrcLow : kRxIdle;
        return 0;
    case kRxCrcLow:
        // The hooks read the request from rx_pos on, so it goes back to the first data byte.
        p.rx_pos = 0;
        p.rx_state = kRxIdle;
        return u == (p.rx_crc & 0xFF) ? 1 : 0;
    default:
        return 0;
    }
}

}  // namespace

// Returns 0 when input runs out; a partial frame stays in the record and the next call goes on
// from there. Characters after a good frame are left unread.
int PduReceive(QvSerialPort& p) {
    uint8_t c = 0;
    while (p.getc != nullptr && p.getc(&c) == 0) {
        if (rx_char(p, c) == 1) return 1;
    }
    return 0;
}

// Stops right after the byte that completes a good frame, with used telling how many were
// consumed, so the caller can pass the rest later.
int qv_serial_receive_buffer(QvSerialPort& p, const uint8_t* bytes, size_t n, size_t* used) {
    size_t i = 0;
    int r = 0;
    while (i < n && r == 0) r = rx_char(p, bytes[i++]);
    if (used != nullptr) *used = i;
    return r;
}

// Overwrites the stored reply, so it may run only when that reply is no longer needed for a
// repeat. A data reply with sequence 1 gets control byte 0x21, a connect reply 0x60.
void PduPrepare(QvSerialPort& p, uint8_t seq, uint8_t kind) {
    p.tx_state = kTxReady;
    p.tx_len = 0;
    const uint8_t control = static_cast<uint8_t>(kind | seq | kQvSerialFromController);
    p.tx_crc = Crc16RevNext(0xFFFF, control);
    p.tx[p.tx_len++] = control;
    p.tx_stuff = needs_stuffing(control) ? 1 : 0;
}

int PduPutc(QvSerialPort& p, uint8_t byte) {
    if (needs_stuffing(byte)) {
        // tx_escape remembers that the DLE was already taken. If the second character is refused,
        // the retry sends only that one and not a second DLE.
        if (p.tx_escape == 0) {
            if (putc_raw(p, kQvDLE) != 0) return kRefused;
            p.tx_escape = 1;
        }
        // Setting bit 0x20 equals the receiver's XOR here because the stuffed values have it
        // clear: 0x11 goes out as 0x10 0x31.
        if (putc_raw(p, static_cast<uint8_t>(byte | 0x20)) != 0) return kRefused;
        p.tx_escape = 0;
        return 0;
    }
    return putc_raw(p, byte) != 0 ? kRefused : 0;
}

// Returns 0 when a character is refused and 1 once the frame is complete; tx_state and tx_pos make
// the next call continue at the refused character. The sequence number is already in tx[0].
int PduSend(QvSerialPort& p, uint8_t) {
    for (;;) {
        switch (p.tx_state) {
        case kTxReady:
            p.tx_pos = 0;
            p.tx_state = kTxSoh;
            break;
        case kTxSoh:
            if (putc_raw(p, kQvSOH) != 0) return 0;
            p.tx_state = kTxBody;
            break;
        case kTxBody:
            while (p.tx_pos < p.tx_len) {
                if (PduPutc(p, p.tx[p.tx_pos]) != 0) return 0;
                ++p.tx_pos;
            }
            p.tx_state = kTxEtx;
            break;
        case kTxEtx:
            if (putc_raw(p, kQvETX) != 0) return 0;
            p.tx_state = kTxCrcHigh;
            break;
        case kTxCrcHigh:
            if (PduPutc(p, static_cast<uint8_t>(p.tx_crc >> 8)) != 0) return 0;
            p.tx_state = kTxCrcLow;
            break;
        default:
            if (PduPutc(p, static_cast<uint8_t>(p.tx_crc & 0xFF)) != 0) return 0;
            p.tx_state = kTxReady;   // the reply can be sent again
            const QvClassicDescriptor* d = QvapiDescriptorPtr;
            // SciPutc only collects characters, so the frame reaches the device through this call.
            if (d != nullptr && d->FlushMessage != nullptr) d->FlushMessage();
            return 1;
        }
    }
}

// ---- session layer ----

int QvReceive(QvSerialPort& p) {
    if (p.opened == 0) {
        ExceptionResError(kQvResTransport, 2);
        return 0;
    }
    for (;;) {
        switch (p.session_state) {
        case kSesReceive:
            if (PduReceive(p) == 0) return 0;
            p.session_state = kSesCheck;
            break;
        case kSesCheck: {
            // Set before the checks so that a frame dropped by one of them leaves the session
            // ready to receive.
            p.session_state = kSesReceive;
            if (p.rx_addr != p.own_addr && p.rx_addr != 255) return 0;
            const bool addressed = p.rx_addr != 255;
            if (p.rx_kind == kQvSerialKindConnect) {
                if (p.rx_len >= 3) return 0;
                if (p.connect_fn != nullptr) {
                    // connect_fn takes no argument, so the port is made current around the call
                    // and the former one put back. The inserts below need the same.
                    QvSerialPort* was = pCurQVSerialPort;
                    pCurQVSerialPort = &p;
                    p.connect_fn();
                    pCurQVSerialPort = was;
                }
                PduPrepare(p, 0, kQvSerialKindConnect);
                QvSerialPort* was = pCurQVSerialPort;
                pCurQVSerialPort = &p;
                serialQvInsert(1);
                serialQvInsert(1);   // 256, most significant byte first
                serialQvInsert(0);
                serialQvInsert(1);
                serialQvInsert(0);
                pCurQVSerialPort = was;
                p.connected = 1;
                p.connect_addressed = addressed ? 1 : 0;
                p.session_state = kSesConnectReply;
                break;
            }
            // Data frames must carry an address exactly when the connect frame did.
            if (p.rx_kind != 0 || p.connected == 0 || addressed != (p.connect_addressed != 0)) return 0;
            // After a connect the first request must carry 1. Once its reply is sent, 0 is
            // expected; if 1 comes again the reply was presumably lost, so the stored one is
            // resent and the request is not run twice.
            if (p.rx_seq == p.expected_seq) {
                PduPrepare(p, p.expected_seq, 0);
                return 1;
            }
            p.session_state = kSesRepeat;
            break;
        }
        case kSesRepeat:
            // If output is refused the state stays here, so the next call finishes this frame
            // before reading input.
            if (PduSend(p, p.rx_seq) == 0) return 0;
            p.session_state = kSesReceive;
            return 0;
        case kSesConnectReply:
            if (PduSend(p, 0) == 0) return 0;
            p.expected_seq = 1;
            p.session_state = kSesReceive;
            return 0;
        default:
            p.session_state = kSesReceive;
            return 0;
        }
    }
}

int QvSend(QvSerialPort& p) {
    if (p.opened == 0) {
        ExceptionResError(kQvResTransport, 2);
        return 0;
    }
    if (PduSend(p, p.expected_seq) == 0) return 0;
    // Flips only after the complete frame went out; an unfinished send keeps the same number for
    // the next try.
    p.expected_seq = p.expected_seq == 0 ? 1 : 0;
    return 1;
}

// The first loop matches each record to its device word, the second serves requests and replies. A
// device number of zero releases the port.
void serialQvSlave() {
    if (_QV_SLAVEpid == 0) {
        say("ERROR:  Attempt to run Serial QV Slave process after it was closed!\n");
        return;
    }
    bool any = false;
    for (int i = 0; i < numSerialQVPorts; ++i) {
        QvSerialPort& p = QVSerialPorts[i];
        const int32_t dev = p.device_word != nullptr ? *p.device_word : 0;
        if (dev != 0) {
            p.in_use = 1;
            if (dev != p.device) {
                p.device = static_cast<int16_t>(dev);
                ConfigureSerialPortForQuorvane(dev);
                p.token_state = InitialTokenState();
            }
            any = true;
        } else if (p.in_use != 0) {
            // The token is given up before AllowChangeForAll is called, so ser_change_excluded no
            // longer counts this port by then.
            const bool held = p.token_state == TOKEN_HELD;
            p.token_state = TOKEN_UNUSED;
            p.device = 0;
            p.in_use = 0;
            // The session has gone: its pending reply, and the token change a write it answers
            // would make, are not for the next one (the writes are carried out still).
            p.reply_pending = 0;
            p.carry.notes = 0;
            if (held) AllowChangeForAll(1);
        }
    }
    if (!any) return;
    pQvHooks = &kSerialHooks;
    for (int i = 0; i < numSerialQVPorts; ++i) {
        QvSerialPort& p = QVSerialPorts[i];
        // QvReceive on an unopened port would raise a resource error on every pass.
        if (p.in_use == 0 || p.opened == 0) continue;
        pCurQVSerialPort = &p;
        // No new frame is read while a reply is pending, since QvReceive would overwrite the slot
        // that holds it.
        if (p.reply_pending == 0 && QvReceive(p) == 1) {
            p.reply_pending = 1;
            QvReplyHoldMs = 0;
            qv_carry_open();
            // A frame without data bytes skips processing and is answered with the control byte
            // alone.
            if (p.rx_len >= 1) ProcessRequest();
            qv_carry_take(p.carry);
            // The hold time is zeroed before the request and read after it. If it is 50 at tick
            // 1000, the reply waits until 1050; if it stays 0, the reply is due in this same pass.
            p.reply_due_ms = GetTickCount() + QvReplyHoldMs;
            QvReplyHoldMs = 0;
        }
        // A held reply, or one that waits for the exchange of the writes it answers, waits in
        // its slot; the other ports go on being served.
        if (p.reply_pending != 0 && ms_since(p.reply_due_ms, GetTickCount()) >= 0 && reply_settled(p) &&
            QvSend(p) == 1)
            p.reply_pending = 0;
    }
    pCurQVSerialPort = nullptr;
}

// ---- character functions over the current port's device ----

int SciPutc(uint8_t byte) {
    // A full buffer refuses the character instead of overrunning; FlushMessage makes room again.
    if (curIndex >= kQvSerialBuffer) return kRefused;
    szBuffer[curIndex++] = byte;
    return 0;
}

int SciGetc(uint8_t* byte) {
    if (pCurQVSerialPort == nullptr) return kRefused;
    const int dev = pCurQVSerialPort->device;
    int32_t waiting = 0;
    KZIO_devControl(dev, 23, reinterpret_cast<intptr_t>(&waiting), 0);
    // KZIO_devGetc is called only after a positive count, so a port without input gives kRefused
    // and ends the loop in PduReceive.
    if (waiting <= 0) return kRefused;
    const int32_t c = KZIO_devGetc(dev);
    if (c < 0) return kRefused;
    *byte = static_cast<uint8_t>(c);
    return 0;
}

void FlushMessage() {
    if (curIndex > 0 && pCurQVSerialPort != nullptr)
        KZIO_devWrite(pCurQVSerialPort->device, reinterpret_cast<const char*>(szBuffer), curIndex);
    // The buffer is emptied even when no port is current, so leftover characters cannot end up in
    // front of the next frame.
    curIndex = 0;
}
