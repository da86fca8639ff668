// TCP transport of the service protocol: listener, session records, framing, channel errors,
// expiry and the transport hooks.
#include "runtime/comms/service/qv_tcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/comms/service/qv_carry.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/netcfg.h"

QvTcpPort QVTcpPorts[kQvTcpSessions] = {
    {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}}, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}},
    {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}}, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}},
    {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}}, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}},
    {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}}, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}},
};
QvTcpBuffers TheTcpBuffers;
QvTcpBuffers* pTcpBuffers = &TheTcpBuffers;
int32_t listenerSocket = -1;
int32_t QVRun = 1;
int32_t QvtcpAcceptIndex = -1;

namespace {

int g_session_index = 0;   // where the serving loop goes on

// Optional services of the OS image, looked up once when the listener starts.
using ListLengthFn = int (*)();
using ClientInfoFn = int (*)(int, int, int, char*);
using SecurityStateFn = int (*)();
ListLengthFn g_list_length = nullptr;
ClientInfoFn g_client_info = nullptr;
SecurityStateFn g_security_state = nullptr;

void log_line(const char* text) { qv_log_line(text); }

// A session's reply on its way out: bytes [sent, len) of it are still owed to the client,
// not before due_ms, and not before the writes it answers are decided (carry).
struct Outbox {
    uint8_t bytes[kQvTcpReplyArea];
    uint16_t len;
    uint16_t sent;
    int32_t due_ms;
    QvCarryWait carry;
};
Outbox g_outbox[kQvTcpSessions];

Outbox& outbox_of(const QvTcpPort* p) { return g_outbox[p - QVTcpPorts]; }

// Wrong service keys by client address (see qv_tcp.h). Only "QV_SLAVE" touches it.
struct AddressKeyFailures {
    uint32_t addr;
    uint16_t count;   // 0: the entry is free
    int32_t last_ms;
};
AddressKeyFailures g_address_failures[kQvTcpSessions];

// ---- hooks over TheTcpBuffers ----

uint8_t tcp_extract() {
    QvTcpBuffers& b = *pTcpBuffers;
    // Past the end of the request every byte reads as 0: no read leaves the request.
    return b.read_pos < b.request_len ? b.request[b.read_pos++] : 0;
}
int tcp_will_overflow(int n) { return pTcpBuffers->reply_len + n > kQvTcpReplyArea - 1 ? 1 : 0; }
int tcp_insert(uint8_t byte) {
    if (tcp_will_overflow(1) != 0) return 1;
    pTcpBuffers->reply[pTcpBuffers->reply_len++] = byte;
    return 0;
}
int tcp_reply_length() { return pTcpBuffers->reply_len; }
int tcp_available(int n) { return pTcpBuffers->read_pos + n <= pTcpBuffers->request_len ? 1 : 0; }
int tcp_can_string(int max) {
    const QvTcpBuffers& b = *pTcpBuffers;
    const int left = b.request_len - b.read_pos;
    const int look = left < max ? left : max;
    return look > 0 && std::memchr(b.request + b.read_pos, 0, static_cast<size_t>(look)) != nullptr ? 1 : 0;
}
void tcp_set_token_for_all(uint8_t state) {
    for (QvTcpPort& p : QVTcpPorts)
        if (p.in_use != 0) p.token_state = state;
}
int tcp_change_excluded() {
    for (const QvTcpPort& p : QVTcpPorts)
        if (p.in_use != 0 && p.token_state == TOKEN_HELD) return 1;
    return 0;
}
int tcp_keyed_holder() {
    for (const QvTcpPort& p : QVTcpPorts)
        if (p.in_use != 0 && p.token_state == TOKEN_HELD && p.security_level != 0) return 1;
    return 0;
}

constexpr QvRequestHooks kTcpHooks{
    .pQvExtract = tcp_extract,
    .pQvInsert = tcp_insert,
    .pInsertWillOverflow = tcp_will_overflow,
    .pDataAvailable = tcp_available,
    .pCanQvExtractString = tcp_can_string,
    .pReplyLength = tcp_reply_length,
};
static_assert(qv_hooks_complete(kTcpHooks));

}  // namespace

void qv_tcp_install_hooks() {
    pQvHooks = &kTcpHooks;
    pTcpSetTokenForAll = tcp_set_token_for_all;
    pTcpChangeExcluded = tcp_change_excluded;
    pTcpKeyedHolder = tcp_keyed_holder;
}

namespace {

void clear_read_state() {
    pCurQVTcpPort->expected_length = 0;
    pTcpBuffers->request_len = 0;
    pTcpBuffers->reply_len = 0;
}

// Sends what the reply area holds (one try); bytes sent, or -1 on an error other than "would
// block".
int send_some(int s, const uint8_t* data, int n) {
    SimHostBlock io;
    const ssize_t w = ::send(s, data, static_cast<size_t>(n), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (w < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    return static_cast<int>(w);
}

void tcpReplyChannelError(uint8_t code) {
    pCurQVTcpPort->last_channel_error = code;
    const uint8_t h[kQvTcpHeader] = {static_cast<uint8_t>(code | pCurQVTcpPort->kind), 0, 0};
    send_some(pCurQVTcpPort->socket, h, kQvTcpHeader);
}

// Readable bytes of the session's socket; -1 when the peer has gone (the count the OS gives
// a dead connection).
int readable(int s) {
    int n = 0;
    if (ioctl(s, FIONREAD, &n) != 0) return -1;
    if (n > 0) return n;
    uint8_t b;
    const ssize_t r = ::recv(s, &b, 1, MSG_PEEK | MSG_DONTWAIT);
    if (r == 0) return -1;   // orderly close by the peer
    if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    return 0;
}

// True when the client has closed its end (its next read would give 0 bytes, also with requests
// still unread behind it) or the connection failed.
bool client_gone(int s) {
    pollfd p{s, POLLRDHUP, 0};
    if (::poll(&p, 1, 0) < 0) return false;
    return (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int read_exact(int s, uint8_t* into, int n) {
    int got = 0;
    for (int tries = 0; tries < 2 && got < n; ++tries) {
        SimHostBlock io;
        const ssize_t r = ::recv(s, into + got, static_cast<size_t>(n - got), MSG_DONTWAIT);
        if (r > 0) got += static_cast<int>(r);
    }
    return got;
}

// Reads the next header of the current session; false when none is complete or it was
// refused (answered with its channel error) or the session went away.
bool tcpGetHeader() {
    QvTcpPort* p = pCurQVTcpPort;
    QvTcpBuffers& b = *pTcpBuffers;
    const int n = readable(p->socket);
    if (n < 0) {
        tcpReplyChannelError(0xFF);
        FreeCurTcpSocket();
        return false;
    }
    if (n < kQvTcpHeader) return false;
    uint8_t h[kQvTcpHeader];
    if (read_exact(p->socket, h, kQvTcpHeader) != kQvTcpHeader) return false;
    b.request_len = 0;
    b.read_pos = 0;
    p->kind = h[0];
    const uint8_t err = qv_tcp_check_header(h);
    if (err != 0) {
        tcpReplyChannelError(err);
        clear_read_state();
        return false;
    }
    p->expected_length = static_cast<uint16_t>(h[1] << 8 | h[2]);
    return true;
}

void tcpInsertReplyHeader(uint8_t kind) {
    QvTcpBuffers& b = *pTcpBuffers;
    const uint16_t body = static_cast<uint16_t>(b.reply_len - kQvTcpHeader);
    b.reply[0] = kind;
    b.reply[1] = static_cast<uint8_t>(body >> 8);
    b.reply[2] = static_cast<uint8_t>(body);
}

// Sends what the current session's outbox still owes, as far as the socket takes it now. True
// when nothing is owed any more; false while a reply is held, waits for the writes it answers, or
// is not yet taken, or when the session was freed (an error, or a due reply not taken within
// kQvTcpSendLimitMs).
bool send_outbox() {
    QvTcpPort* p = pCurQVTcpPort;
    Outbox& o = outbox_of(p);
    if (o.sent >= o.len) return true;
    if (o.carry.notes > 0) {
        if (!qv_carry_settle(o.carry, o.bytes)) return false;
        // Due from now, should it have been due before: the client had no reply to take.
        const int32_t now = GetTickCount();
        if (ms_since(o.due_ms, now) > 0) o.due_ms = now;
    }
    const int32_t late = ms_since(o.due_ms, GetTickCount());
    if (late < 0) return false;
    while (o.sent < o.len) {
        const int w = send_some(p->socket, o.bytes + o.sent, o.len - o.sent);
        if (w < 0) {
            FreeCurTcpSocket();
            return false;
        }
        if (w == 0) break;
        o.sent = static_cast<uint16_t>(o.sent + w);
    }
    if (o.sent >= o.len) {
        o.len = o.sent = 0;
        return true;
    }
    // Half a frame would leave the stream unreadable: a client that does not read goes.
    if (late > kQvTcpSendLimitMs) {
        char line[64];
        std::snprintf(line, sizeof line, "QV/TCP client not reading its replies (%d)\n", static_cast<int>(p->socket));
        log_line(line);
        FreeCurTcpSocket();
    }
    return false;
}

void tcpReplyToConnectRequest() {
    Connect();
    pCurQVTcpPort->connected = 1;
    QvInsertUint16(kQvTcpRequestMax);
    QvInsertUint16(kQvTcpReplyArea);
    tcpInsertReplyHeader(0);
    QVtcpWrite();
}

// The tunnelled client's own address replaces the tunnel's in the record just filled.
void AdjustsockaddrforsshCons(const char* dotted) {
    if (QvtcpAcceptIndex < 0) return;
    in_addr a{};
    if (inet_aton(dotted, &a) != 0) QVTcpPorts[QvtcpAcceptIndex].client_addr = ntohl(a.s_addr);
    QvtcpAcceptIndex = -1;
}

}  // namespace

uint8_t qv_tcp_check_header(const uint8_t header[kQvTcpHeader]) {
    if (header[0] > 1) return kQvChanBadKind;
    const int len = header[1] << 8 | header[2];
    if (len == 0 || len > kQvTcpRequestMax) return kQvChanBadLength;
    return 0;
}

void ShutdownSocket(int32_t socket) {
    if (socket < 0) return;
    linger lg{1, 0};
    setsockopt(socket, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    shutdown(socket, SHUT_RDWR);
    close(socket);
}

int AddSocketToPortList(int32_t socket, uint32_t client_addr) {
    for (int i = 0; i < kQvTcpSessions; ++i) {
        QvTcpPort& p = QVTcpPorts[i];
        if (p.in_use != 0) continue;
        p.socket = socket;
        p.connected = 0;
        p.last_activity_ms = GetTickCount();
        p.expected_length = 0;
        p.last_channel_error = 0;
        p.security_level = 0;
        std::memset(p.user_name, 0, sizeof p.user_name);
        p.token_state = InitialTokenState();
        p.client_addr = client_addr;
        p.key_failures = 0;
        g_outbox[i].len = g_outbox[i].sent = 0;
        QvtcpAcceptIndex = i;
        p.in_use = 1;   // last: "QV_SLAVE" never sees a half-filled record
        return 1;
    }
    return 0;
}

int qv_tcp_record_to_yield(int32_t now_ms, const QvTcpPort* busy) {
    int chosen = -1;
    int32_t longest = kQvTcpYieldIdleMs - 1;
    for (int i = 0; i < kQvTcpSessions; ++i) {
        const QvTcpPort& p = QVTcpPorts[i];
        if (p.in_use == 0 || p.security_level != 0 || &p == busy) continue;
        const int32_t silent = ms_since(p.last_activity_ms, now_ms);
        if (silent > longest) {
            longest = silent;
            chosen = i;
        }
    }
    return chosen;
}

namespace {

// Frees a record: its socket shut, its state back to free, the change token it held given back.
void free_record(QvTcpPort& p) {
    ShutdownSocket(p.socket);
    p.connected = 0;
    p.last_activity_ms = 0;
    p.security_level = 0;
    p.expected_length = 0;
    std::memset(p.user_name, 0, sizeof p.user_name);
    p.key_failures = 0;
    Outbox& o = outbox_of(&p);
    o.len = o.sent = 0;
    const bool held = p.token_state == TOKEN_HELD;
    p.token_state = TOKEN_UNUSED;
    p.in_use = 0;
    p.socket = -1;
    if (held) AllowChangeForAll(1);
}

bool any_session_at_level_0() {
    for (const QvTcpPort& p : QVTcpPorts)
        if (p.in_use != 0 && p.security_level == 0) return true;
    return false;
}

// Puts a new connection in a record: a free one, else the one a silent session at level 0 gives
// up, waiting up to kQvTcpYieldIdleMs for one while a session at level 0 remains (a record freed
// meanwhile serves as well). False when none could be had, or the protocol was closed meanwhile.
bool take_record(int32_t socket, uint32_t addr) {
    const int32_t since = GetTickCount();
    for (;;) {
        if (QVRun == 0) return false;
        if (AddSocketToPortList(socket, addr) != 0) return true;
        // "QV_SLAVE" may be in the middle of a request of the session it serves: never that one.
        const int i = qv_tcp_record_to_yield(GetTickCount(), pCurQVTcpPort);
        if (i >= 0) {
            QvTcpPort& victim = QVTcpPorts[i];
            char detail[sizeof QvGivenUpLine.last];
            const uint32_t a = victim.client_addr;
            std::snprintf(detail, sizeof detail, "(%d, %u.%u.%u.%u)", static_cast<int>(victim.socket), a >> 24,
                          (a >> 16) & 255u, (a >> 8) & 255u, a & 255u);
            qv_counted_line(QvGivenUpLine, detail);
            free_record(victim);
            continue;
        }
        if (!any_session_at_level_0() || ms_since(since, GetTickCount()) > kQvTcpYieldIdleMs) return false;
        KZOS_SleepMillisec(10);
    }
}

}  // namespace

int32_t runTcpListener() {
    g_list_length = reinterpret_cast<ListLengthFn>(KZOS_FindSymbol("KZReturnClientListLength"));
    g_client_info = reinterpret_cast<ClientInfoFn>(KZOS_FindSymbol("KZReturnClientInfo"));
    g_security_state = reinterpret_cast<SecurityStateFn>(KZOS_FindSymbol("KZCheckSecurityState"));
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return KZIO_ERROR;
    const int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (KZIO_bindOwnAddress(s, kSvcPort) != 0 || listen(s, 8) != 0) {
        close(s);
        return KZIO_ERROR;
    }
    listenerSocket = s;
    for (;;) {
        if (QVRun == 0 || listenerSocket < 0) {
            KZOS_SleepMillisec(10);
            continue;
        }
        int count = g_list_length != nullptr ? g_list_length() : 0;
        sockaddr_in peer{};
        socklen_t plen = sizeof peer;
        int c = -1;
        // A wait for the outside: virtual time runs on until a client connects.
        if (sim_wait_io_blocking(listenerSocket, POLLIN)) {
            c = ::accept(listenerSocket, reinterpret_cast<sockaddr*>(&peer), &plen);
        }
        if (c < 0) {
            log_line("Closed QV/TCP connection\n");
            KZOS_SleepMillisec(10);
            continue;
        }
        if (!take_record(c, ntohl(peer.sin_addr.s_addr))) {
            ShutdownSocket(c);
            char detail[sizeof QvShutLine.last];
            std::snprintf(detail, sizeof detail, "(%s)", inet_ntoa(peer.sin_addr));
            qv_counted_line(QvShutLine, detail);
            continue;
        }
        int nb = 1;
        ioctl(c, FIONBIO, &nb);
        // Said at once, or counted while a flood of connections lasts.
        char detail[sizeof QvAcceptedLine.last];
        char info[84] = {};
        const int secure = g_security_state != nullptr ? g_security_state() : 0;
        if (g_security_state != nullptr && secure != 1) {
            std::snprintf(detail, sizeof detail, "(%d, %s)", c, inet_ntoa(peer.sin_addr));
        } else if (secure == 1 && g_client_info != nullptr && g_client_info(-1, c, count, info) == 0) {
            info[sizeof info - 1] = '\0';
            std::snprintf(detail, sizeof detail, "(%d, %s)", c, info);
            AdjustsockaddrforsshCons(info);
        } else {
            std::snprintf(detail, sizeof detail, "(%d)", c);
        }
        QvtcpAcceptIndex = -1;
        qv_counted_line(QvAcceptedLine, detail);
    }
    return 0;
}

void FreeCurTcpSocket() {
    QvTcpPort* p = pCurQVTcpPort;
    if (p == nullptr || p->in_use == 0) return;
    // Said at once, or counted while a flood of connections lasts.
    char detail[sizeof QvExpiredLine.last];
    std::snprintf(detail, sizeof detail, "(%d)", static_cast<int>(p->socket));
    qv_counted_line(QvExpiredLine, detail);
    free_record(*p);
}

bool QVtcpWrite() {
    QvTcpBuffers& b = *pTcpBuffers;
    Outbox& o = outbox_of(pCurQVTcpPort);
    // A request is read only when nothing is owed: the outbox is free here. The writes the reply
    // answers come with it (none for a reply to no request).
    qv_carry_take(o.carry);
    std::memcpy(o.bytes, b.reply, b.reply_len);
    o.len = b.reply_len;
    o.sent = 0;
    o.due_ms = GetTickCount() + QvReplyHoldMs;
    QvReplyHoldMs = 0;
    b.reply_len = 0;
    send_outbox();
    return pCurQVTcpPort->in_use != 0;
}

int qv_tcp_unsent() {
    const Outbox& o = outbox_of(pCurQVTcpPort);
    return o.len - o.sent;
}

uint16_t qv_tcp_address_key_failures(uint32_t addr, int32_t now_ms) {
    for (const AddressKeyFailures& e : g_address_failures)
        if (e.count != 0 && e.addr == addr && qv_key_count_kept(e.last_ms, now_ms)) return e.count;
    return 0;
}

void qv_tcp_note_key_failures(uint32_t addr, uint16_t count, int32_t now_ms) {
    AddressKeyFailures* slot = nullptr;
    for (AddressKeyFailures& e : g_address_failures)
        if (e.count != 0 && e.addr == addr) slot = &e;
    if (slot == nullptr) {
        // A free or forgotten entry, else the one whose last wrong key is the oldest.
        for (AddressKeyFailures& e : g_address_failures) {
            if (e.count == 0 || !qv_key_count_kept(e.last_ms, now_ms)) {
                slot = &e;
                break;
            }
            if (slot == nullptr || ms_since(e.last_ms, slot->last_ms) > 0) slot = &e;
        }
    }
    *slot = {addr, count, now_ms};
}

void qv_tcp_forget_key_failures() {
    for (AddressKeyFailures& e : g_address_failures) e = {};
}

int QVtcpRead() {
    QvTcpPort* p = pCurQVTcpPort;
    QvTcpBuffers& b = *pTcpBuffers;
    const int s = p->socket;
    if (p->expected_length == 0 && !tcpGetHeader()) return 0;
    const int n = readable(s);
    if (n < 0) {
        tcpReplyChannelError(0xFF);
        FreeCurTcpSocket();
        return 0;
    }
    if (n < p->expected_length) return 0;   // the body is awaited in a later poll
    const int len = p->expected_length;
    if (read_exact(s, b.request, len) != len) {
        tcpReplyChannelError(kQvChanShortBody);
        clear_read_state();
        return 0;
    }
    b.request_len = static_cast<uint16_t>(len);
    b.read_pos = 0;
    p->expected_length = 0;
    b.reply_len = kQvTcpHeader;
    if (p->kind == 0) {
        if (p->connected == 0) tcpReplyToConnectRequest();
        else tcpReplyChannelError(kQvChanWrongState);
        return 0;
    }
    if (p->connected == 0) {
        tcpReplyChannelError(kQvChanWrongState);
        return 0;
    }
    p->last_activity_ms = GetTickCount();
    return len;
}

void tcpQvSlave() {
    if (_QV_SLAVEpid == 0 || pTcpBuffers == nullptr) return;
    qv_tcp_install_hooks();
    if (g_session_index > kQvTcpSessions - 1) g_session_index = 0;
    for (; g_session_index < kQvTcpSessions; ++g_session_index) {
        QvTcpPort& p = QVTcpPorts[g_session_index];
        if (p.in_use == 0) continue;
        pCurQVTcpPort = &p;
        for (;;) {
            if (p.in_use == 0) break;
            // A reply still owed (held, waiting for the exchange of the writes it answers, or not
            // yet taken by a slow reader) keeps this session's next request waiting; the loop
            // goes on to the other sessions. A client that has gone meanwhile frees its record at
            // once: an answer held for it must not keep others out (the counts of wrong keys stay
            // with its address and the CPU; writes it was waiting for are carried out still).
            if (!send_outbox()) {
                if (p.in_use != 0 && client_gone(p.socket)) FreeCurTcpSocket();
                break;
            }
            if (QVtcpRead() > 0) {
                QvReplyHoldMs = 0;
                qv_carry_open();
                ProcessRequest();
                tcpInsertReplyHeader(1);
                if (!QVtcpWrite()) break;
                continue;
            }
            if (p.in_use != 0 && std::abs(GetTickCount() - p.last_activity_ms) > kQvTcpIdleMs)
                FreeCurTcpSocket();
            break;
        }
    }
    g_session_index = kQvTcpSessions;
    pCurQVTcpPort = nullptr;
}

void CloseAllSockets() {
    QVRun = 0;
    const int s = listenerSocket;
    listenerSocket = -1;
    ShutdownSocket(s);
    for (QvTcpPort& p : QVTcpPorts) {
        if (p.in_use == 0) continue;
        ShutdownSocket(p.socket);
        Outbox& o = outbox_of(&p);
        o.len = o.sent = 0;
        p.socket = -1;
        p.in_use = 0;
        p.security_level = 0;
        p.token_state = TOKEN_UNUSED;
        p.connected = 0;
        p.expected_length = 0;
    }
}

void TcpQvSlave() { tcpQvSlave(); }
int TcpQvListener() { return runTcpListener(); }
void TcpQvClose() { CloseAllSockets(); }
