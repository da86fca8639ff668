// TCP transport of the service protocol: listener, session records and the places where
// connections wait for one, framing, channel errors, expiry and the transport hooks.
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

// A connection that has no record yet (see qv_tcp.h). "TCP_LISTENER" fills free places and
// shuts one to make room, never the place "QV_SLAVE" serves; "QV_SLAVE" serves them and hands
// their sockets to records.
enum class WaitStep : uint8_t {
    kConnect,        // its connect frame awaited
    kFirstRequest,   // connect answered; its first request awaited, left unread for its record
    kAnswer,         // its key refused: the answer goes at due_ms, then the connection is shut
};
constexpr int kLoginBody = 6;   // 0x60, level, 32-bit key
struct WaitPlace {
    int32_t socket = -1;     // -1: the place is free
    uint32_t addr = 0;       // client IPv4, host order
    int32_t since_ms = 0;    // GetTickCount at the accept
    uint32_t order = 0;      // accept order (the longest waiting: the lowest)
    WaitStep step = WaitStep::kConnect;
    bool talked = false;     // bytes have come from its client
    int32_t due_ms = 0;      // kAnswer: when the answer goes
    uint8_t answer_len = 0;
    uint8_t answer[kQvTcpHeader + 8] = {};
    char accepted[sizeof QvAcceptedLine.last] = {};   // its "Accepted" detail, said once it has a record
};
WaitPlace g_waiting[kQvTcpWaitPlaces];
const WaitPlace* g_wait_busy = nullptr;
uint32_t g_accept_order = 0;

// a was accepted before b (the order wraps).
bool accepted_before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

void dotted(char (&out)[16], uint32_t a) {
    std::snprintf(out, sizeof out, "%u.%u.%u.%u", a >> 24, (a >> 16) & 255u, (a >> 8) & 255u, a & 255u);
}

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

namespace {

// Fills free record i with a new session (connected: its connect already answered).
void fill_record(int i, int32_t socket, uint32_t client_addr, uint32_t order, bool connected) {
    QvTcpPort& p = QVTcpPorts[i];
    p.socket = socket;
    p.connected = connected ? 1 : 0;
    p.last_activity_ms = GetTickCount();
    p.expected_length = 0;
    p.last_channel_error = 0;
    p.security_level = 0;
    std::memset(p.user_name, 0, sizeof p.user_name);
    p.token_state = InitialTokenState();
    p.client_addr = client_addr;
    p.key_failures = 0;
    p.accept_order = order;
    g_outbox[i].len = g_outbox[i].sent = 0;
    p.in_use = 1;   // last: "QV_SLAVE" never sees a half-filled record
}

}  // namespace

int AddSocketToPortList(int32_t socket, uint32_t client_addr) {
    for (int i = 0; i < kQvTcpSessions; ++i) {
        if (QVTcpPorts[i].in_use != 0) continue;
        QvtcpAcceptIndex = i;
        fill_record(i, socket, client_addr, ++g_accept_order, false);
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

int qv_tcp_record_for_key(const QvTcpPort* busy) {
    int chosen = -1;
    for (int i = 0; i < kQvTcpSessions; ++i) {
        const QvTcpPort& p = QVTcpPorts[i];
        if (p.in_use == 0 || p.security_level != 0 || &p == busy) continue;
        if (chosen < 0 || accepted_before(p.accept_order, QVTcpPorts[chosen].accept_order)) chosen = i;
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

// A record may still come to a waiting connection: one is free, or a session at level 0 may give
// its record up.
bool record_may_come() {
    for (const QvTcpPort& p : QVTcpPorts)
        if (p.in_use == 0 || p.security_level == 0) return true;
    return false;
}

int free_record_index() {
    for (int i = 0; i < kQvTcpSessions; ++i)
        if (QVTcpPorts[i].in_use == 0) return i;
    return -1;
}

// Record i's session goes, its record to a new connection; said with its socket and address.
void give_up(int i) {
    QvTcpPort& victim = QVTcpPorts[i];
    char a[16];
    dotted(a, victim.client_addr);
    char detail[sizeof QvGivenUpLine.last];
    std::snprintf(detail, sizeof detail, "(%d, %s)", static_cast<int>(victim.socket), a);
    qv_counted_line(QvGivenUpLine, detail);
    free_record(victim);
}

// "(127.0.9.20), held by 127.0.0.1 x6, 127.0.9.3 x2": the address of a connection shut for want
// of a record, and those of the sessions that hold the records, each once with its count.
void say_shut(uint32_t addr) {
    char detail[sizeof QvShutLine.last];
    char a[16];
    dotted(a, addr);
    int used = std::snprintf(detail, sizeof detail, "(%s), held by", a);
    bool said[kQvTcpSessions] = {};
    const char* sep = " ";
    for (int i = 0; i < kQvTcpSessions; ++i) {
        const QvTcpPort& p = QVTcpPorts[i];
        if (p.in_use == 0 || said[i]) continue;
        int count = 0;
        for (int j = i; j < kQvTcpSessions; ++j) {
            if (QVTcpPorts[j].in_use == 0 || QVTcpPorts[j].client_addr != p.client_addr) continue;
            said[j] = true;
            ++count;
        }
        dotted(a, p.client_addr);
        char one[32];
        if (count > 1) std::snprintf(one, sizeof one, "%s%s x%d", sep, a, count);
        else std::snprintf(one, sizeof one, "%s%s", sep, a);
        used += std::snprintf(detail + used, sizeof detail - static_cast<size_t>(used), "%s", one);
        sep = ", ";
    }
    if (*sep == ' ') std::snprintf(detail + used, sizeof detail - static_cast<size_t>(used), " none");
    qv_counted_line(QvShutLine, detail);
}
// Eight addresses (the most there are; a count " xN" stands only where fewer are) always fit.
static_assert(sizeof QvShutLine.last >= sizeof "(255.255.255.255), held by" + kQvTcpSessions * sizeof ", 255.255.255.255",
              "the shut line names every holder");

// Frees a waiting place; said (shut for want of a record) unless its client went by itself.
void shut_place(WaitPlace& w, bool say) {
    ShutdownSocket(w.socket);
    const uint32_t addr = w.addr;
    w = WaitPlace{};
    if (say) say_shut(addr);
}

// ---- "TCP_LISTENER": a new connection ----

// The place that gives way to a new connection, of those past their grace (of addr's alone when
// given), never the one "QV_SLAVE" serves: the longest waiting whose client has sent nothing,
// else (talked) the longest waiting whose client has. A place whose client has gone is freed
// and taken first. Null when none.
WaitPlace* giving_way(int32_t now, const uint32_t* addr, bool talked) {
    WaitPlace* chosen = nullptr;
    for (WaitPlace& w : g_waiting) {
        if (w.socket < 0 || &w == g_wait_busy || (addr != nullptr && w.addr != *addr)) continue;
        const int n = readable(w.socket);
        if (n < 0) {
            shut_place(w, false);
            return &w;
        }
        if (n > 0) w.talked = true;
        if (w.talked != talked || ms_since(w.since_ms, now) < kQvTcpWaitGraceMs) continue;
        if (chosen == nullptr || accepted_before(w.order, chosen->order)) chosen = &w;
    }
    if (chosen != nullptr) shut_place(*chosen, true);
    return chosen;
}

// The place a new connection from addr waits in (see qv_tcp.h); null when none may be had.
WaitPlace* place_for(uint32_t addr) {
    const int32_t now = GetTickCount();
    int mine = 0;
    WaitPlace* free_place = nullptr;
    for (WaitPlace& w : g_waiting) {
        if (w.socket < 0) {
            if (free_place == nullptr) free_place = &w;
        } else if (w.addr == addr) {
            ++mine;
        }
    }
    if (mine < kQvTcpWaitPerAddress && free_place != nullptr) return free_place;
    if (mine >= kQvTcpWaitPerAddress)
        if (WaitPlace* w = giving_way(now, &addr, false)) return w;
    if (free_place != nullptr) return free_place;
    if (WaitPlace* w = giving_way(now, nullptr, false)) return w;
    return giving_way(now, nullptr, true);
}

// Puts a new connection (non-blocking) where it goes: a free record while nobody waits for one,
// else a waiting place; shut at once when no record can come to it.
void take_connection(int32_t socket, uint32_t addr, const char* accepted) {
    bool waiting = false;
    for (const WaitPlace& w : g_waiting) waiting = waiting || w.socket >= 0;
    if (!waiting && AddSocketToPortList(socket, addr) != 0) {
        qv_counted_line(QvAcceptedLine, accepted);
        return;
    }
    WaitPlace* w = record_may_come() ? place_for(addr) : nullptr;
    if (w == nullptr) {
        ShutdownSocket(socket);
        say_shut(addr);
        return;
    }
    *w = WaitPlace{};
    w->socket = socket;
    w->addr = addr;
    w->since_ms = GetTickCount();
    w->order = ++g_accept_order;
    std::snprintf(w->accepted, sizeof w->accepted, "%s", accepted);
}

// ---- "QV_SLAVE": the waiting places ----

// The waiting connection in free record i, its place freed; its connect, when answered, made.
void seat(WaitPlace& w, int i) {
    const bool connected = w.step != WaitStep::kConnect;
    char accepted[sizeof w.accepted];
    std::memcpy(accepted, w.accepted, sizeof accepted);
    fill_record(i, w.socket, w.addr, w.order, connected);
    w = WaitPlace{};   // the socket is the record's now
    qv_counted_line(QvAcceptedLine, accepted);
    if (connected) {
        QvTcpPort* const was = pCurQVTcpPort;
        pCurQVTcpPort = &QVTcpPorts[i];
        Connect();
        pCurQVTcpPort = was;
    }
}

// Reads and answers the connect frame once it is whole. A first frame that is not a connect is
// not served here: the connection is shut.
void answer_connect(WaitPlace& w) {
    uint8_t h[kQvTcpHeader];
    if (::recv(w.socket, h, sizeof h, MSG_PEEK | MSG_DONTWAIT) != kQvTcpHeader) return;
    w.talked = true;
    if (h[0] != 0 || qv_tcp_check_header(h) != 0) return shut_place(w, true);
    const int len = kQvTcpHeader + (h[1] << 8 | h[2]);
    if (readable(w.socket) < len) return;
    uint8_t skip[64];
    for (int left = len; left > 0;) {   // the body is ignored
        const int n = left < static_cast<int>(sizeof skip) ? left : static_cast<int>(sizeof skip);
        if (read_exact(w.socket, skip, n) != n) return shut_place(w, false);
        left -= n;
    }
    const uint8_t reply[] = {0, 0, 4, kQvTcpRequestMax >> 8, kQvTcpRequestMax & 255, kQvTcpReplyArea >> 8,
                             kQvTcpReplyArea & 255};
    if (send_some(w.socket, reply, sizeof reply) != static_cast<int>(sizeof reply)) return shut_place(w, false);
    w.step = WaitStep::kFirstRequest;
}

// True when the first request has come whole and gives a key above level 0 (left unread).
bool key_login_ready(const WaitPlace& w, uint8_t (&frame)[kQvTcpHeader + kLoginBody]) {
    const ssize_t n = ::recv(w.socket, frame, sizeof frame, MSG_PEEK | MSG_DONTWAIT);
    return n == static_cast<ssize_t>(sizeof frame) && frame[0] == 1 && frame[1] == 0 && frame[2] == kLoginBody &&
           frame[3] == 0x60 && frame[4] != 0;
}

// The key a waiting connection gives as its first request, tried as any session's first request
// is: a right one takes the record of the session at level 0 connected longest (and is answered
// by its session); a refused one is counted, its answer held as any other's, and the connection
// shut after it.
void judge_key(WaitPlace& w, const uint8_t* body) {
    QvTcpPort trial{w.socket, GetTickCount(), w.addr, 0, 1, 1, 1, SECURITY_NONE, InitialTokenState(), 0, {}};
    uint8_t reply[sizeof w.answer - kQvTcpHeader];
    int32_t hold_ms = 0;
    const size_t n = qv_process_buffer(body, kLoginBody, reply, sizeof reply, &trial, &hold_ms);
    if (n == 1 && reply[0] == QV_OK && trial.security_level != SECURITY_NONE) {
        const int i = qv_tcp_record_for_key(nullptr);
        if (i < 0) return shut_place(w, true);
        give_up(i);
        seat(w, i);   // its session reads the key again, takes it and answers
        return;
    }
    uint8_t skip[kQvTcpHeader + kLoginBody];
    if (read_exact(w.socket, skip, sizeof skip) != static_cast<int>(sizeof skip)) return shut_place(w, false);
    w.answer[0] = 1;
    w.answer[1] = 0;
    w.answer[2] = static_cast<uint8_t>(n);
    std::memcpy(w.answer + kQvTcpHeader, reply, n);
    w.answer_len = static_cast<uint8_t>(kQvTcpHeader + n);
    w.due_ms = GetTickCount() + hold_ms;
    w.step = WaitStep::kAnswer;
}

void serve_place(WaitPlace& w, int32_t now) {
    if (w.step == WaitStep::kAnswer) {
        if (client_gone(w.socket)) return shut_place(w, false);
        if (ms_since(w.due_ms, now) < 0) return;
        send_some(w.socket, w.answer, w.answer_len);
        return shut_place(w, true);
    }
    if (readable(w.socket) < 0) return shut_place(w, false);
    int i = free_record_index();
    if (i < 0 && (i = qv_tcp_record_to_yield(now, nullptr)) >= 0) give_up(i);
    if (i >= 0) return seat(w, i);
    if (w.step == WaitStep::kConnect) answer_connect(w);
    uint8_t frame[kQvTcpHeader + kLoginBody];
    if (w.socket >= 0 && w.step == WaitStep::kFirstRequest && key_login_ready(w, frame))
        return judge_key(w, frame + kQvTcpHeader);
    if (w.socket >= 0 && (ms_since(w.since_ms, now) >= kQvTcpYieldIdleMs || !record_may_come())) shut_place(w, true);
}

// Every waiting connection once, the longest waiting first (so it is the first to get a record).
void serve_waiting() {
    WaitPlace* order[kQvTcpWaitPlaces];
    int n = 0;
    for (WaitPlace& w : g_waiting) {
        if (w.socket < 0) continue;
        int k = n++;
        for (; k > 0 && accepted_before(w.order, order[k - 1]->order); --k) order[k] = order[k - 1];
        order[k] = &w;
    }
    const int32_t now = GetTickCount();
    for (int k = 0; k < n; ++k) {
        g_wait_busy = order[k];
        if (order[k]->socket >= 0) serve_place(*order[k], now);
    }
    g_wait_busy = nullptr;
    // An address's places past their grace beyond its share go, as they would for its next
    // connection.
    for (const WaitPlace& w : g_waiting) {
        if (w.socket < 0 || ms_since(w.since_ms, now) < kQvTcpWaitGraceMs) continue;
        const uint32_t addr = w.addr;
        int past = 0;
        for (const WaitPlace& v : g_waiting)
            past += v.socket >= 0 && v.addr == addr && ms_since(v.since_ms, now) >= kQvTcpWaitGraceMs;
        for (; past > kQvTcpWaitPerAddress; --past)
            if (giving_way(now, &addr, false) == nullptr && giving_way(now, &addr, true) == nullptr) break;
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
        int nb = 1;
        ioctl(c, FIONBIO, &nb);
        // Said once the connection has its record, at once or counted while a flood lasts.
        char detail[sizeof QvAcceptedLine.last];
        char info[84] = {};
        uint32_t addr = ntohl(peer.sin_addr.s_addr);
        const int secure = g_security_state != nullptr ? g_security_state() : 0;
        if (g_security_state != nullptr && secure != 1) {
            std::snprintf(detail, sizeof detail, "(%d, %s)", c, inet_ntoa(peer.sin_addr));
        } else if (secure == 1 && g_client_info != nullptr && g_client_info(-1, c, count, info) == 0) {
            info[sizeof info - 1] = '\0';
            std::snprintf(detail, sizeof detail, "(%d, %s)", c, info);
            // The tunnelled client's own address stands for the tunnel's.
            in_addr a{};
            if (inet_aton(info, &a) != 0) addr = ntohl(a.s_addr);
        } else {
            std::snprintf(detail, sizeof detail, "(%d)", c);
        }
        QvtcpAcceptIndex = -1;
        take_connection(c, addr, detail);
        QvtcpAcceptIndex = -1;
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
    serve_waiting();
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
    for (WaitPlace& w : g_waiting)
        if (w.socket >= 0) shut_place(w, false);
}

void TcpQvSlave() { tcpQvSlave(); }
int TcpQvListener() { return runTcpListener(); }
void TcpQvClose() { CloseAllSockets(); }
