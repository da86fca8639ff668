// The service protocol engine: installation and removal, the two tasks, dispatch, byte
// codecs, the session functions and the change token, and the byte-buffer transport.
#include "runtime/comms/service/qv_engine.h"

#include <cstdio>
#include <cstring>

#include "runtime/comms/service/qv_serial.h"
#include "runtime/comms/service/qv_tcp.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/start.h"

// ---- engine state ----
int32_t QuorvaneRunning = 0;
// A zero identifier means the task was not created or has been confirmed gone; QuorvaneClose
// succeeds only when both are zero.
TASK_ID _QV_SLAVEpid = 0, _TCP_LISTENERpid = 0;
const QvRequestMapEntry* RequestMapEntry = nullptr;
uint8_t RequestMapSize = 0;
const QvClassicDescriptor* QvapiDescriptorPtr = nullptr;
uint8_t SecurityReadControlInfo = 0, SecurityWriteControlInfo = 0, SecurityServiceUser = 0;
// Both flags wait here until the next Connect call, which carries out at most one of them.
uint8_t ResetControlRequested = 0, BeginProgrammingRequested = 0;
uint32_t StartProgramLocation = 0, EndProgramLocation = 0;
const int32_t* QvServeGate = nullptr;

QvStructBuf globalSLStructDataStruct = {0, 0, 0, nullptr};
uint8_t globalByteArray[kQvStringMax];
char String1_128[kQvStringMax];
char String2_128[kQvStringMax];
QvEventItem QVEvent;

// The byte access of the transport being served. The codecs use it without a null test, so a
// transport sets it before ProcessRequest.
const QvRequestHooks* pQvHooks = nullptr;
void (*pSerialSetTokenForAll)(uint8_t) = nullptr;
void (*pTcpSetTokenForAll)(uint8_t) = nullptr;
int (*pSerialChangeExcluded)() = nullptr;
int (*pTcpChangeExcluded)() = nullptr;
int (*pSerialKeyedHolder)() = nullptr;
int (*pTcpKeyedHolder)() = nullptr;
void (*pSerialQvSlave)() = nullptr;
void (*pTcpQvSlave)() = nullptr;
int (*pTcpQvListener)() = nullptr;
void (*pTcpQvClose)() = nullptr;

// The session functions look at these two in differing order (security level: serial first, token:
// TCP first), so at most one may be set while a request is served.
QvTcpPort* pCurQVTcpPort = nullptr;
QvSerialPort* pCurQVSerialPort = nullptr;

int (*qv_kill_task)(TASK_ID) = KZOS_KillProcess;
// Milliseconds the current reply should be held back, set by qv_key_refused; the transport must
// read and clear it per request, or it would delay a later reply.
int32_t QvReplyHoldMs = 0;

// ---- time ----

int32_t GetTickCount() {
    // The product is formed in 64 bits because ticks times 1000 soon exceeds 32. At 60 ticks a
    // second, tick 90 gives 1500 ms. The result wraps and turns negative after about 24.8 days, so
    // compare two values only through ms_since.
    const uint64_t ms = uint64_t{tickGet()} * 1000u / static_cast<uint64_t>(sysClkRateGet());
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

// ---- the protocol's vocabulary ----

uint8_t qv_wire_type_of_code(uint32_t code) {
    // Codes are matched whole, not as bit masks: 0x03 is not "bool or real" but QV_NO_TYPE.
    switch (code) {
    case 0x01: return QV_BOOL;
    case 0x02: return QV_REAL;
    case 0x04: return QV_INT;
    case 0x08: return QV_INT66;
    case 0x09: return QV_TIME;
    case 0x0A: return QV_STRUCT;
    case 0x10: return QV_STRING;
    case 0x14: return QV_HASH;
    default: return QV_NO_TYPE;
    }
}

// ---- sessions ----

uint8_t GetSessionSecurityLevel() {
    // Without a session the level is 0, which MayTakeChangeToken refuses.
    if (pCurQVSerialPort != nullptr) return pCurQVSerialPort->security_level;
    if (pCurQVTcpPort != nullptr) return pCurQVTcpPort->security_level;
    return 0;
}

void SetSessionSecurityLevel(uint8_t level) {
    if (pCurQVSerialPort != nullptr) pCurQVSerialPort->security_level = level;
    else if (pCurQVTcpPort != nullptr) pCurQVTcpPort->security_level = level;
}

int HasChangeToken() {
    uint8_t s = 0;
    if (pCurQVTcpPort != nullptr) s = pCurQVTcpPort->token_state;
    else if (pCurQVSerialPort != nullptr) s = pCurQVSerialPort->token_state;
    else return 0;
    // TOKEN_ALLOWED (nobody has taken the token) permits a write just as TOKEN_HELD does; only an
    // excluded session, or no session at all, gets 0.
    return s == TOKEN_ALLOWED || s == TOKEN_HELD ? 1 : 0;
}

// To take the token, call AllowChangeForAll(0) first and this second; the other way round the
// holder's TOKEN_HELD would be overwritten with TOKEN_EXCLUDED.
void SetCurrentSessionToken(uint8_t state) {
    if (pCurQVTcpPort != nullptr) pCurQVTcpPort->token_state = state;
    else if (pCurQVSerialPort != nullptr) pCurQVSerialPort->token_state = state;
}

void AllowChangeForAll(int allow) {
    const uint8_t s = allow != 0 ? TOKEN_ALLOWED : TOKEN_EXCLUDED;
    if (pSerialSetTokenForAll != nullptr) pSerialSetTokenForAll(s);
    if (pTcpSetTokenForAll != nullptr) pTcpSetTokenForAll(s);
}

int ChangeExcluded() {
    if (pSerialChangeExcluded != nullptr && pSerialChangeExcluded() != 0) return 1;
    return pTcpChangeExcluded != nullptr ? pTcpChangeExcluded() : 0;
}

// Taking over needs three things: a session with a nonzero level, an exclusion to lift, and no
// keyed holder reported by either transport. With nobody excluded there is nothing to take, so the
// answer is 0.
int MayTakeChangeToken() {
    if (GetSessionSecurityLevel() == 0 || ChangeExcluded() == 0) return 0;
    if (pSerialKeyedHolder != nullptr && pSerialKeyedHolder() != 0) return 0;
    return pTcpKeyedHolder != nullptr && pTcpKeyedHolder() != 0 ? 0 : 1;
}

// A session that starts while the token is taken begins excluded, so connecting anew does not get
// round the holder.
uint8_t InitialTokenState() { return ChangeExcluded() != 0 ? TOKEN_EXCLUDED : TOKEN_ALLOWED; }

void Connect() {
    const QvClassicDescriptor* d = QvapiDescriptorPtr;
    if (d == nullptr) return;
    if (d->Connect != nullptr) d->Connect();
    // Programming goes before a reset. With both flags set, this call starts programming and
    // leaves the reset for the next Connect. A flag is cleared even when the descriptor has no
    // function for it.
    if (BeginProgrammingRequested != 0) {
        if (d->BeginProgramming != nullptr) d->BeginProgramming(StartProgramLocation, EndProgramLocation);
        BeginProgrammingRequested = 0;
    } else if (ResetControlRequested != 0) {
        if (d->ResetControl != nullptr) d->ResetControl();
        ResetControlRequested = 0;
    }
}

// ---- wrong service keys ----

int32_t ms_since(int32_t then_ms, int32_t now_ms) {
    // Unsigned subtraction keeps the difference right across the wrap: from 0x7FFFFFFF to
    // 0x80000000 is 1 ms. Spans of 2^31 ms or more come out negative.
    return static_cast<int32_t>(static_cast<uint32_t>(now_ms) - static_cast<uint32_t>(then_ms));
}

bool qv_key_count_kept(int32_t then_ms, int32_t now_ms) {
    const int32_t age = ms_since(then_ms, now_ms);
    // A negative age means the stamp lies ahead of now or is too old to measure; such a count is
    // dropped like an expired one.
    return age >= 0 && age < kQvKeyForgetMs;
}

namespace {

// The hold is 0 up to `free` failures, then starts at kQvKeyHoldFirstMs and doubles with each
// further one. With `free` at 3, failure 4 gives the first hold, 5 twice that, 6 four times. The
// loop ends on reaching the maximum, so a count of 65535 costs no more steps than a small one.
int32_t hold_after(uint32_t failures, uint32_t free) {
    if (failures <= free) return 0;
    const uint32_t doublings = failures - free - 1;
    int32_t hold = kQvKeyHoldFirstMs;
    for (uint32_t i = 0; i < doublings && hold < kQvKeyHoldMaxMs; ++i) hold *= 2;
    return hold < kQvKeyHoldMaxMs ? hold : kQvKeyHoldMaxMs;
}

// Wrong keys on this CPU from any session: the count and when it was last raised.
struct CpuKeyFailures {
    uint32_t count;
    int32_t last_ms;
};
// Belongs to no session, so it outlasts connections; qv_key_refused raises it whichever transport
// the key came through.
CpuKeyFailures g_cpu_failures{};

}  // namespace

int32_t qv_key_hold_ms(uint32_t failures) { return hold_after(failures, kQvKeyFreeFailures); }

uint32_t qv_cpu_key_failures(int32_t now_ms) {
    // An expired count is only read as 0 here; the next wrong key then stores 1 over it.
    return g_cpu_failures.count != 0 && qv_key_count_kept(g_cpu_failures.last_ms, now_ms) ? g_cpu_failures.count : 0;
}

void qv_log_line(const char* text) {
    using LogFn = void (*)(const char*);
    std::fputs(text, stdout);
    std::fflush(stdout);
    // The logger is looked up by name on each call, so where the symbol is absent the line simply
    // goes to stdout alone.
    if (auto log = reinterpret_cast<LogFn>(KZOS_FindSymbol("KZLogPMMsg"))) log(text);
}

QvCountedLine QvKeyRefusedLine{"Service key refused", ": ", false, 0, 0, {}};
QvCountedLine QvAcceptedLine{"Accepted QV/TCP connection", " ", false, 0, 0, {}};
QvCountedLine QvExpiredLine{"QV/TCP Socket Expired", " ", false, 0, 0, {}};
QvCountedLine QvGivenUpLine{"QV/TCP session given up to a new connection", " ", false, 0, 0, {}};
QvCountedLine QvShutLine{"QV/TCP connection shut, all eight sessions in use", " ", false, 0, 0, {}};

namespace {

// `said` is kept apart from `said_ms` because 0 is a valid tick value and could not mark "not yet
// reported".
bool report_due(const QvCountedLine& l, int32_t now) { return !l.said || ms_since(l.said_ms, now) >= kQvKeyReportMs; }

// "QV/TCP (socket 5, 10.0.0.7, level 11, wrong key 4, 6 on this CPU, answer held 1 s)" of the
// current session.
void describe_refusal(char* out, size_t size, uint8_t level, uint32_t failures, uint32_t cpu_failures,
                      int32_t hold_ms) {
    // The longest TCP text is 15 characters, an 11 character socket number, a comma and space, and
    // a 15 character address: 43 and the terminator, within 48.
    char who[48];
    if (pCurQVSerialPort != nullptr) {
        std::snprintf(who, sizeof who, "QV serial (port %d", static_cast<int>(pCurQVSerialPort - QVSerialPorts) + 1);
    } else if (pCurQVTcpPort != nullptr) {
        // The address holds its first octet in the top byte: 0x0A000007 prints as 10.0.0.7.
        const uint32_t a = pCurQVTcpPort->client_addr;
        std::snprintf(who, sizeof who, "QV/TCP (socket %d, %u.%u.%u.%u", static_cast<int>(pCurQVTcpPort->socket),
                      a >> 24, (a >> 16) & 255u, (a >> 8) & 255u, a & 255u);
    } else {
        std::snprintf(who, sizeof who, "QV (no session");
    }
    std::snprintf(out, size, "%s, level %u, wrong key %u, %u on this CPU, answer held %d s)", who,
                  static_cast<unsigned>(level), static_cast<unsigned>(failures), static_cast<unsigned>(cpu_failures),
                  static_cast<int>(hold_ms / 1000));
}

}  // namespace

void qv_counted_line(QvCountedLine& l, const char* detail) {
    const int32_t now = GetTickCount();
    std::snprintf(l.last, sizeof l.last, "%s", detail);
    // Once one event is held back, the following ones are counted too, even if the interval has
    // passed, so the poll reports them together. Example: the first event is printed, three more
    // soon after make `unsaid` 3, and the poll later prints "3 more times" with the last detail.
    if (l.unsaid == 0 && report_due(l, now)) {
        char text[sizeof l.last + 64];
        std::snprintf(text, sizeof text, "%s%s%s\n", l.what, l.sep, l.last);
        qv_log_line(text);
        l.said = true;
        l.said_ms = now;
        return;
    }
    ++l.unsaid;
}

// Needs regular calls: held-back events are printed from here alone, and until `unsaid` is back at
// 0 qv_counted_line prints nothing directly.
void qv_counted_line_poll(QvCountedLine& l) {
    if (l.unsaid == 0) return;
    const int32_t now = GetTickCount();
    if (!report_due(l, now)) return;
    char text[sizeof l.last + 96];
    std::snprintf(text, sizeof text, "%s %u more times, the last: %s\n", l.what, static_cast<unsigned>(l.unsaid),
                  l.last);
    qv_log_line(text);
    l.unsaid = 0;
    l.said_ms = now;
}

// Raises the session's count and the CPU's count, derives a hold from each with its own number of
// free failures, and leaves the longer in QvReplyHoldMs for the transport. Without a session only
// the CPU count grows.
void qv_key_refused(uint8_t level) {
    const int32_t now = GetTickCount();
    uint32_t n = 0;
    if (QvSerialPort* p = pCurQVSerialPort) {
        if (p->key_failures != 0 && qv_key_count_kept(p->key_failed_ms, now)) n = p->key_failures;
        // The count stops at 65535, as it is stored in 16 bits; wrapping to 0 would end the hold.
        if (n < 0xFFFFu) ++n;
        p->key_failures = static_cast<uint16_t>(n);
        p->key_failed_ms = now;
    } else if (QvTcpPort* p = pCurQVTcpPort) {
        // A client that connects again goes on with the count of its address.
        n = qv_tcp_address_key_failures(p->client_addr, now);
        // The larger of the two counts goes on, so a forgotten address record does not lower the
        // count of a session still open.
        if (p->key_failures > n) n = p->key_failures;
        if (n < 0xFFFFu) ++n;
        p->key_failures = static_cast<uint16_t>(n);
        qv_tcp_note_key_failures(p->client_addr, p->key_failures, now);
    }
    uint32_t cpu = qv_cpu_key_failures(now);
    if (cpu < 0xFFFFu) ++cpu;
    g_cpu_failures = {cpu, now};
    const int32_t own = qv_key_hold_ms(n);
    const int32_t wide = hold_after(cpu, kQvKeyCpuFreeFailures);
    QvReplyHoldMs = own > wide ? own : wide;
    char detail[sizeof QvKeyRefusedLine.last];
    describe_refusal(detail, sizeof detail, level, n, cpu, QvReplyHoldMs);
    qv_counted_line(QvKeyRefusedLine, detail);
}

// Events counted but not yet printed are dropped, and each line's next event is printed at once
// because `said` is false again.
void qv_key_forget_all() {
    g_cpu_failures = {};
    qv_tcp_forget_key_failures();
    for (QvCountedLine* l : {&QvKeyRefusedLine, &QvAcceptedLine, &QvExpiredLine, &QvGivenUpLine, &QvShutLine}) {
        l->said = false;
        l->said_ms = 0;
        l->unsaid = 0;
        l->last[0] = '\0';
    }
}

void qv_key_report_poll() {
    qv_counted_line_poll(QvKeyRefusedLine);
    qv_counted_line_poll(QvAcceptedLine);
    qv_counted_line_poll(QvExpiredLine);
    qv_counted_line_poll(QvGivenUpLine);
    qv_counted_line_poll(QvShutLine);
}

// ---- install and remove ----

void QuorvaneOpen(const QvRequestMapEntry* map, uint8_t size) {
    RequestMapEntry = map;
    RequestMapSize = size;
}

void QvApiClassicInit(const QvClassicDescriptor* descriptor) {
    QvapiDescriptorPtr = descriptor;
    QuorvaneOpen(RequestMap, kQvRequestMapSize);
}

// The map, gate, levels and serial ports are set before the slave task exists. The transport
// functions may follow after it runs, since qv_slave_poll tests each for null on every pass.
int32_t QuorvaneStart(const QvClassicDescriptor* descriptor, const int32_t* serve_gate,
                      int32_t tcp_enabled, int32_t serial_ports, int32_t read_level,
                      int32_t write_level, int32_t user_level) {
    QvApiClassicInit(descriptor);
    QvServeGate = serve_gate;
    SecurityWriteControlInfo = static_cast<uint8_t>(write_level);
    SecurityReadControlInfo = static_cast<uint8_t>(read_level);
    SecurityServiceUser = static_cast<uint8_t>(user_level);
    QuorvaneAllocSerialPorts(serial_ports);
    _QV_SLAVEpid = KZOS_CreateProcess(QV_SLAVE, 8192, 41, "QV_SLAVE", 0);
    if (_QV_SLAVEpid != 0) KZOS_ResumeProcess(_QV_SLAVEpid);
    if (serial_ports > 0) pSerialQvSlave = serialQvSlave;
    // TCP needs both functions of the descriptor. If one is absent, neither is installed and no
    // listener task is created.
    if (tcp_enabled != 0 && descriptor->TcpQvSlave != nullptr && descriptor->TcpQvListener != nullptr) {
        pTcpQvSlave = descriptor->TcpQvSlave;
        pTcpQvListener = descriptor->TcpQvListener;
        pTcpQvClose = descriptor->TcpQvClose;
        _TCP_LISTENERpid = KZOS_CreateProcess(TCP_LISTENER, 8192, 36, "TCP_LISTENER", 0);
        if (_TCP_LISTENERpid != 0) KZOS_ResumeProcess(_TCP_LISTENERpid);
    }
    QuorvaneRunning = 1;
    return 0;
}

namespace {

void say(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// Deletes a task of the protocol; its identifier is cleared when it is gone.
void remove_task(TASK_ID& tid) {
    // A task that could not be deleted keeps its identifier, so QuorvaneClose returns -1 and a
    // later call tries it again.
    if (qv_kill_task(tid) == 1 || KZOS_GetProcessStatus(tid) != 1) tid = 0;
}

}  // namespace

// Takes the protocol down in the reverse direction of data: connections first, then the functions
// the tasks call, then the tasks, and last the serial ports they use. Each 100 ms pause spans
// about ten slave polls of 10 ms, giving a pass under way time to finish before its task is
// deleted.
int QuorvaneClose() {
    say("Closing Quorvane ...\n");
    if (pTcpQvClose != nullptr) pTcpQvClose();
    KZOS_SleepMillisec(100);
    if (_QV_SLAVEpid != 0) {
        pSerialQvSlave = nullptr;
        pTcpQvSlave = nullptr;
        KZOS_SleepMillisec(100);
        remove_task(_QV_SLAVEpid);
    }
    if (_TCP_LISTENERpid != 0) {
        pTcpQvListener = nullptr;
        KZOS_SleepMillisec(100);
        remove_task(_TCP_LISTENERpid);
        KZOS_SleepMillisec(100);
    }
    KZOS_SleepMillisec(100);
    QuorvaneFreeSerialPorts();
    // On failure QuorvaneRunning stays 1, so the protocol still counts as installed.
    if (_QV_SLAVEpid == 0 && _TCP_LISTENERpid == 0 && numSerialQVPorts == 0) {
        say(" Closed.\n");
        QuorvaneRunning = 0;
        return 0;
    }
    say(" Failed.\n");
    return -1;
}

int IsQuorvaneRunning() { return QuorvaneRunning; }

void qv_slave_poll() {
    qv_key_report_poll();   // connections are accepted (and counted) before the gate opens
    // The gate is read on every poll, so its owner can stop serving at any time by setting it to
    // 0; the tasks and sessions stay.
    if (QvServeGate == nullptr || *QvServeGate == 0) return;
    if (pSerialQvSlave != nullptr) pSerialQvSlave();
    if (pTcpQvSlave != nullptr) pTcpQvSlave();
}

int QV_SLAVE(intptr_t) {
    for (;;) {
        qv_slave_poll();
        // Sets the pace of all serving: a request may lie for about 10 ms before it is looked at,
        // and other tasks get the CPU meanwhile.
        KZOS_SleepMillisec(10);
    }
    return 0;
}

int TCP_LISTENER(intptr_t) {
    if (app_inited == 0) return -1;
    KZOS_WaitSemaphore(app_inited, -1);
    KZOS_SleepMillisec(1000);
    // The pointer is read only after the waits above. If QuorvaneClose has cleared it by then, the
    // task goes straight to idling.
    if (pTcpQvListener != nullptr) pTcpQvListener();
    // The listener returns only when it cannot listen; the task then idles until deleted.
    for (;;) KZOS_SleepMillisec(1000);
    return 0;
}

// ---- dispatch and codecs ----

void ProcessRequest() {
    // Reading the code moves the position on, so the handler starts at the first byte of its own
    // data. The first entry with the code wins, and its handler writes the whole reply, status
    // included.
    const uint8_t code = QvExtractUint8();
    if (RequestMapEntry != nullptr) {
        for (uint8_t i = 0; i < RequestMapSize; ++i) {
            if (RequestMapEntry[i].code == code) {
                RequestMapEntry[i].handler();
                return;
            }
        }
    }
    QvInsertUint8(QV_UNSUPPORTED);
}

uint8_t QvExtractUint8() { return pQvHooks->pQvExtract(); }
uint16_t QvExtractUint16() {
    // The high byte is read in a statement of its own because C++ does not fix the order in which
    // the operands of | are evaluated. Bytes 0x12, 0x34 give 0x1234.
    const uint16_t hi = pQvHooks->pQvExtract();
    return static_cast<uint16_t>(hi << 8 | pQvHooks->pQvExtract());
}
uint32_t QvExtractUint32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | pQvHooks->pQvExtract();
    return v;
}

// `dest` must hold kQvStringMax bytes. Without a terminator among that many, the last character is
// replaced by one, and reading goes on after the bytes consumed.
void QvExtractString(char* dest) {
    for (int i = 0; i < kQvStringMax; ++i) {
        dest[i] = static_cast<char>(pQvHooks->pQvExtract());
        if (dest[i] == '\0') return;
    }
    dest[kQvStringMax - 1] = '\0';
}

// The insert functions return 0 when every byte went in and nonzero when one was refused. A
// refused 16 or 32 bit value may be partly written: with two bytes left, the upper half of a 32
// bit value stays in the reply.
int QvInsertUint8(uint8_t v) { return pQvHooks->pQvInsert(v); }
int QvInsertUint16(uint16_t v) {
    int r = pQvHooks->pQvInsert(static_cast<uint8_t>(v >> 8));
    return r | pQvHooks->pQvInsert(static_cast<uint8_t>(v));
}
int QvInsertUint32(uint32_t v) {
    int r = 0;
    for (int s = 24; s >= 0; s -= 8) r |= pQvHooks->pQvInsert(static_cast<uint8_t>(v >> s));
    return r;
}
int QvInsertString(const char* s) {
    const QvRequestHooks& h = *pQvHooks;
    int r = 0;
    // Asks for room for two, the character and the terminator, so a cut text still ends in 0. With
    // four bytes left, "ABCDE" becomes "ABC" and its 0, and the result is 0 as for a whole text.
    for (; *s != '\0' && h.pInsertWillOverflow(2) == 0; ++s) r |= h.pQvInsert(static_cast<uint8_t>(*s));
    return r | h.pQvInsert(0);
}

// ---- the byte-buffer transport ----

namespace {

struct BufferIo {
    const uint8_t* req = nullptr;
    size_t req_len = 0;
    size_t pos = 0;
    uint8_t* reply = nullptr;
    size_t cap = 0;
    size_t len = 0;
};
// One state for every call of qv_process_buffer, so calls must not nest or overlap between tasks.
BufferIo g_buf;

// Past the end of the request every byte reads as 0: no read ever leaves the request.
uint8_t buf_extract() { return g_buf.pos < g_buf.req_len ? g_buf.req[g_buf.pos++] : 0; }
int buf_will_overflow(int n) { return g_buf.len + static_cast<size_t>(n) > g_buf.cap ? 1 : 0; }
int buf_insert(uint8_t b) {
    if (buf_will_overflow(1) != 0) return 1;
    g_buf.reply[g_buf.len++] = b;
    return 0;
}
int buf_reply_length() { return static_cast<int>(g_buf.len); }
int buf_available(int n) { return g_buf.pos + static_cast<size_t>(n) <= g_buf.req_len ? 1 : 0; }
// Looks ahead without moving the position: 1 only if a terminator lies within the next `max` bytes
// and inside the request. With "AB" and a 0 left and `max` 80, three bytes are searched and the
// answer is 1.
int buf_can_string(int max) {
    const size_t left = g_buf.req_len - g_buf.pos;
    const size_t look = left < static_cast<size_t>(max) ? left : static_cast<size_t>(max);
    return std::memchr(g_buf.req + g_buf.pos, 0, look) != nullptr ? 1 : 0;
}

constexpr QvRequestHooks kBufferHooks{
    .pQvExtract = buf_extract,
    .pQvInsert = buf_insert,
    .pInsertWillOverflow = buf_will_overflow,
    .pDataAvailable = buf_available,
    .pCanQvExtractString = buf_can_string,
    .pReplyLength = buf_reply_length,
};
// Checked while compiling, so an incomplete table stops the build instead of failing when a
// handler calls the hook.
static_assert(qv_hooks_complete(kBufferHooks));

}  // namespace

size_t qv_process_buffer(const uint8_t* request, size_t n, uint8_t* reply, size_t cap,
                         QvTcpPort* session, int32_t* hold_ms) {
    g_buf = BufferIo{request, n, 0, reply, cap, 0};
    // The transport that was serving goes on through its own table afterwards, never through
    // this buffer's (which points into the caller's memory).
    const QvRequestHooks* const was_hooks = pQvHooks;
    // From here to the restore below, handlers read and write the caller's memory, so `request`
    // and `reply` must stay valid until the return.
    pQvHooks = &kBufferHooks;
    QvTcpPort* const was = pCurQVTcpPort;
    pCurQVTcpPort = session;
    QvReplyHoldMs = 0;
    // An empty request gets an empty reply of length 0; dispatching it would read the code as 0,
    // since buf_extract gives 0 past the end.
    if (n > 0) ProcessRequest();
    // The hold is handed over before it is cleared; whether to wait is left to the caller.
    if (hold_ms != nullptr) *hold_ms = QvReplyHoldMs;
    QvReplyHoldMs = 0;   // a buffer's reply is there at once; no hold reaches a later reply
    pCurQVTcpPort = was;
    pQvHooks = was_hooks;
    return g_buf.len;
}
