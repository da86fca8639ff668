// Modbus transports (RTU, ASCII, RTU in UDP, the slave side of Modbus TCP) and the Modbus TCP
// listener "scan_tcp" (see modbus_transport.h).
#include "runtime/comms/modbus/modbus_transport.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/comms/modbus/modbus_slave.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/netcfg.h"
#include "runtime/tmr/start.h"

ModbusDescriptor ModbusClassicDescriptor = {KZtcp_server_modread, KZtcp_client_modread,
                                            KZtcp_server_modwrite, KZtcp_client_modwrite};
ModbusDescriptor* ModbusDescriptorPtr = &ModbusClassicDescriptor;

const int32_t TCPModPort = 8;
const int32_t TCPModPortB = 19;
const int32_t TCPModPortC = 28;
const int32_t TCP_scan_timeout = 21000;
TcpModRow TCPMods[kTcpModRows + 1] = {{0, -1, -1}};

namespace {

constexpr int kServerAttempts = 201;   // each 200 ms + 5 ms while no connection: about 41 s
constexpr int kListenerIdleMs = 100;   // how often a closed listener looks for a waiting port

// Set once a slave port of this CPU waits for a connection on a TCP device of its own: the
// listener listens only from then on.
bool g_port_waits = false;

bool valid_device(int32_t device) { return device >= 0 && device < ndevs; }
bool own_device(int32_t device) { return valid_device(device) && devtab[device].slot == CpuSlot; }

SockPram* socket_record(int32_t device) {
    if (!own_device(device)) return nullptr;
    const char kind = devtab[device].kind;
    if (kind != 'f' && kind != 'q' && kind != 'c') return nullptr;
    return static_cast<SockPram*>(*devtab[device].dvram);
}

// Port and unit-id variables of the slave ports, entered by `modbus`; the listener turns them
// into TCPMods rows once the pools are bound.
struct TcpUnitVars {
    const int32_t* port_var;
    const int32_t* unit_var;
};
TcpUnitVars g_unit_vars[kTcpModRows];
int g_unit_count = 0;

void build_tcpmods() {
    int n = 0;
    for (int i = 0; i < g_unit_count; ++i) {
        const int32_t port = Fetch_tCntIValAddress(g_unit_vars[i].port_var);
        const int32_t unit = Fetch_tCntIValAddress(g_unit_vars[i].unit_var);
        // A variable outside mr_i gives a row that matches no port.
        TCPMods[n++] = (port >= 0 && unit >= 0) ? TcpModRow{1, port, unit} : TcpModRow{0, 0, 0};
    }
    TCPMods[n] = {0, -1, -1};
}

int32_t listener_device() {
    if (CpuSlot == 1) return TCPModPort;
    if (CpuSlot == 7 || CpuSlot == 14) return TCPModPortB;
    return TCPModPortC;
}

// Abortive close (linger 0, shutdown both ways, close), as the service protocol's
// ShutdownSocket does; kept here so that Modbus does not pull in the service protocol.
void abort_close(int s) {
    if (s < 0) return;
    linger l{1, 0};
    setsockopt(s, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::shutdown(s, SHUT_RDWR);
    KZOS_CloseSocket(s);
}

bool set_socket_options(int s) {
    int on = 1;
    return ioctl(s, FIONBIO, &on) == 0 &&
           setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
}

// The listening socket on port 502 of this CPU's own address; -1 on failure. The listener takes
// every waiting connection at each look, so the backlog only has to hold what comes between two
// looks, even from a host that connects again whenever it is shut.
int open_listener() {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    int on = 1;
    const bool ok = set_socket_options(s) &&
                    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
                    KZIO_bindOwnAddress(s, kModbusTcpPort) == 0 &&
                    ::listen(s, kModbusListenBacklog) == 0;
    if (!ok) {
        KZOS_CloseSocket(s);
        return -1;
    }
    return s;
}

// ---- time, on the controller's clock ----

uint32_t now_tick() { return tickGet(); }

int32_t ms_since(uint32_t then, uint32_t now) {
    const uint64_t ms = uint64_t{now - then} * 1000u / static_cast<uint64_t>(sysClkRateGet());
    return ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms);
}

// ---- console lines that a flood would repeat ----

// Said at once, then counted while more come, and said as "<what> N more times, the last:
// <detail>" at most once every kModbusLineReportMs (the listener looks for what is due).
struct CountedLine {
    const char* what;
    bool said;
    uint32_t said_tick;
    uint32_t unsaid;
    char last[112];
};
CountedLine g_shut_line{"Modbus TCP connection shut", false, 0, 0, {}};
CountedLine g_refused_line{"Modbus TCP connection refused", false, 0, 0, {}};

bool line_due(const CountedLine& l, uint32_t now) {
    return !l.said || ms_since(l.said_tick, now) >= kModbusLineReportMs;
}

void say(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void count_line(CountedLine& l, const char* detail) {
    const uint32_t now = now_tick();
    std::snprintf(l.last, sizeof l.last, "%s", detail);
    if (l.unsaid == 0 && line_due(l, now)) {
        char text[160];
        std::snprintf(text, sizeof text, "%s %s\n", l.what, l.last);
        say(text);
        l.said = true;
        l.said_tick = now;
        return;
    }
    ++l.unsaid;
}

void counted_line_poll(CountedLine& l) {
    const uint32_t now = now_tick();
    if (l.unsaid == 0 || !line_due(l, now)) return;
    char text[192];
    std::snprintf(text, sizeof text, "%s %u more times, the last: %s\n", l.what,
                  static_cast<unsigned>(l.unsaid), l.last);
    say(text);
    l.unsaid = 0;
    l.said_tick = now;
}

// "(10.0.0.7: <why>)" or, with a unit id, "(10.0.0.7, unit id 1: <why>)". Not for a connection
// from this CPU's own address: the controller's own Modbus master, which meets its own listener
// when its device's address is this CPU's (as in the simulated plant), several times a second.
void count_connection_line(CountedLine& l, uint32_t addr, int unit, const char* why) {
    if (addr == netcfg_cpu_addr(netcfg_cpu_of_slot(CpuSlot))) return;
    char detail[sizeof l.last];
    char who[32];
    std::snprintf(who, sizeof who, "%u.%u.%u.%u", addr >> 24, (addr >> 16) & 255u, (addr >> 8) & 255u,
                  addr & 255u);
    if (unit >= 0) std::snprintf(detail, sizeof detail, "(%s, unit id %d: %s)", who, unit, why);
    else std::snprintf(detail, sizeof detail, "(%s: %s)", who, why);
    count_line(l, detail);
}

// ---- connections the controller holds ----

// A connection, with when it was last heard: its accept, and since then each look that found
// more bytes waiting on it than the last, and each request read from it.
struct Held {
    int fd = -1;
    uint32_t addr = 0;    // the peer's IPv4 address, host order
    uint32_t heard = 0;   // tick
    int32_t seen = 0;     // bytes waiting at the last look
    int unit = -1;        // on a link: the unit id of its first request
    uint32_t order = 0;   // of its accept, among all: the earlier of two heard in one tick
};
uint32_t g_accepts = 0;

enum class Look { Silent, Ready, Ended };

// One look at a held connection (a look that dates what came, see KZIO_sockDataAge): Ready once a
// whole request waits (or a header the frame reader refuses, which it then closes), Ended when
// the peer has closed it with no whole request left. A connection whose request waits to be
// served is not silent.
Look look_at(Held& c, uint32_t now) {
    const int32_t n = KZIO_sockWaiting(c.fd);
    if (n > c.seen) c.heard = now;
    c.seen = n;
    uint8_t h[kMbapHeader];
    if (n >= kMbapHeader && ::recv(c.fd, h, sizeof h, MSG_PEEK | MSG_DONTWAIT) == kMbapHeader &&
        (h[2] != 0 || h[3] != 0 || h[4] != 0 || n >= kMbapHeader + h[5])) {
        c.heard = now;
        return Look::Ready;
    }
    pollfd closed{c.fd, POLLRDHUP, 0};
    return ::poll(&closed, 1, 0) > 0 ? Look::Ended : Look::Silent;
}

// Why a held connection gives its place to a new one.
enum class Freed { No, OwnAddress, AllTaken };

int held_from(const Held* held, int n, uint32_t addr) {
    int k = 0;
    for (int i = 0; i < n; ++i) k += held[i].fd >= 0 && held[i].addr == addr;
    return k;
}

// The longest silent of `held` (n places) that `take` takes, the one accepted first among
// equals; never place `keep` (-1: none). -1 when none.
template <class Take>
int longest_silent(const Held* held, int n, int keep, uint32_t now, Take take) {
    int chosen = -1;
    int32_t chosen_ms = -1;
    for (int i = 0; i < n; ++i) {
        const Held& c = held[i];
        if (i == keep || c.fd < 0 || !take(c)) continue;
        const int32_t silent = ms_since(c.heard, now);
        if (silent > chosen_ms || (silent == chosen_ms && c.order - held[chosen].order > 0x80000000u)) {
            chosen = i;
            chosen_ms = silent;
        }
    }
    return chosen;
}

// The most connections of `held` that come from one address (place `keep` not counted).
int most_from_one(const Held* held, int n, int keep) {
    int most = 0;
    for (int i = 0; i < n; ++i)
        if (i != keep && held[i].fd >= 0 && held_from(held, n, held[i].addr) > most) most = held_from(held, n, held[i].addr);
    return most;
}

// The place of `held` (n places) for a new connection from `addr`: a free one; else, when
// `per_address` of them come from that address, the longest silent of those; else, when every
// place is taken, the longest silent of the address that holds the most (the newcomer's own
// among equals, so that a host that connects again and again shuts its own first). Place `keep`
// is never given (-1: none). -1 when none can be had.
int place_for(const Held* held, int n, uint32_t addr, int per_address, int keep, uint32_t now, Freed* why) {
    int free_place = -1;
    for (int i = 0; i < n && free_place < 0; ++i)
        if (held[i].fd < 0) free_place = i;
    const int own = held_from(held, n, addr);
    if (own < per_address && free_place >= 0) {
        *why = Freed::No;
        return free_place;
    }
    const int most = most_from_one(held, n, keep);
    const bool own_gives = own >= per_address || own >= most;
    *why = own_gives ? Freed::OwnAddress : Freed::AllTaken;
    return longest_silent(held, n, keep, now, [&](const Held& c) {
        return own_gives ? c.addr == addr : held_from(held, n, c.addr) == most;
    });
}

// ---- the connections of a link ----

// The connections a Modbus TCP link serves in turn, by the link's device. The device's socket
// is the one of them the last request was read from, until the port reads the next (its reply
// goes there); the device's state is 6 while the link holds a connection, else 12.
struct LinkConnections {
    Held held[kModbusLinkConnections];
    int current = -1;   // the place the last request came from
    int next = 0;       // where the look for the next request begins
};
LinkConnections g_links[ndevs];

// The link of a TCP slave device of this CPU (not a master's: its state is neither 12 nor 6).
LinkConnections* link_of(int32_t device) {
    if (!own_device(device) || devtab[device].kind != 'f') return nullptr;
    const int32_t* state = devtab[device].status;
    if (state == nullptr || (*state != mbconn::kNone && *state != mbconn::kServing)) return nullptr;
    return &g_links[device];
}

int held_count(const LinkConnections& l) {
    int k = 0;
    for (const Held& c : l.held) k += c.fd >= 0;
    return k;
}

void set_link_state(int32_t device) {
    if (int32_t* state = modbus_device_state(device))
        *state = held_count(g_links[device]) > 0 ? mbconn::kServing : mbconn::kNone;
}

// Closes place i of a device's link (said on the console when `why` is given).
void shut_link_place(int32_t device, int i, const char* why) {
    LinkConnections& l = g_links[device];
    Held& c = l.held[i];
    if (c.fd < 0) return;
    if (why != nullptr) count_connection_line(g_shut_line, c.addr, c.unit, why);
    SockPram* p = socket_record(device);
    if (p != nullptr && p->socket == c.fd) p->socket = -1;
    abort_close(c.fd);
    c = {};
    if (l.current == i) l.current = -1;
    set_link_state(device);
}

// Gives a connection whose whole first request waits to the first slave port whose unit id it
// names and whose TCP device of this CPU has a place for it: a free one, or one its longest
// silent connection gives up (see place_for). False when no port serves the unit id.
bool hand_over(const Held& c, uint8_t unit) {
    int32_t fallback = -1;
    for (const TcpModRow* row = TCPMods; row->port_index >= 0; ++row) {
        if (row->kind != 1) continue;
        if (row->port_index >= tmr_app.num_mr_i || row->unit_index >= tmr_app.num_mr_i) continue;
        if ((tmr_app.mr_i[row->unit_index] & 0xFF) != unit) continue;
        const int32_t device = tmr_app.mr_i[row->port_index];
        LinkConnections* l = link_of(device);
        if (l == nullptr) continue;
        Freed why = Freed::No;
        const uint32_t now = now_tick();
        const int i = place_for(l->held, kModbusLinkConnections, c.addr, kModbusLinkPerAddress, l->current,
                                now, &why);
        if (i < 0) continue;
        if (why != Freed::No && fallback < 0) fallback = device;
        if (why != Freed::No) continue;
        l->held[i] = c;
        l->held[i].unit = unit;
        set_link_state(device);
        return true;
    }
    if (fallback < 0) return false;
    LinkConnections& l = g_links[fallback];
    Freed why = Freed::No;
    const int i = place_for(l.held, kModbusLinkConnections, c.addr, kModbusLinkPerAddress, l.current, now_tick(),
                            &why);
    shut_link_place(fallback, i,
                    why == Freed::OwnAddress ? "silent longest of the link's connections from its address"
                                             : "silent longest of the link's connections");
    l.held[i] = c;
    l.held[i].unit = unit;
    set_link_state(fallback);
    return true;
}

// A waiting connection whose whole first request has come: to its link, or refused.
void route(Held& c) {
    uint8_t head[kMbapHeader + 1];
    const ssize_t n = ::recv(c.fd, head, sizeof head, MSG_PEEK | MSG_DONTWAIT);
    if (n == static_cast<ssize_t>(sizeof head) && hand_over(c, head[kMbapHeader])) {
        c = {};
        return;
    }
    char why[64];
    if (n == static_cast<ssize_t>(sizeof head)) {
        std::snprintf(why, sizeof why, "no port of this CPU serves unit id %u", head[kMbapHeader]);
    } else {
        std::snprintf(why, sizeof why, "a first request without a unit id");
    }
    count_connection_line(g_refused_line, c.addr, -1, why);
    abort_close(c.fd);
    c = {};
}

// The connections accepted and waiting for their first request (see modbus_transport.h), and
// those accepted at the listener's last look: each has until its next look to send its request
// before the bounds apply to it, so that a master that has just connected is never shut for an
// idle one of its own address.
constexpr int kWaitSlots = kModbusWaitPlaces + kModbusAcceptsPerLook;
struct Waiting {
    Held held[kWaitSlots];
};

// Each waiting connection whose whole first request has come goes to its link; one that ends,
// or sends none within TCP_scan_timeout, is shut.
void look_at_waiting(Waiting& w) {
    const uint32_t now = now_tick();
    for (Held& c : w.held) {
        if (c.fd < 0) continue;
        const Look f = look_at(c, now);
        if (f == Look::Ready) {
            route(c);
        } else if (f == Look::Ended) {
            abort_close(c.fd);
            c = {};
        } else if (ms_since(c.heard, now) >= TCP_scan_timeout) {
            count_connection_line(g_shut_line, c.addr, -1, "no whole request within 21 s");
            abort_close(c.fd);
            c = {};
        }
    }
}

// The waiting places' bounds: while an address holds more than kModbusWaitPerAddress, its
// longest silent is shut; then, while more than kModbusWaitPlaces wait, the longest silent of
// the address that holds the most.
void trim_waiting(Waiting& w) {
    const Held* h = w.held;
    for (;;) {
        const uint32_t now = now_tick();
        const char* why = "silent longest of the connections waiting from its address";
        int i = longest_silent(h, kWaitSlots, -1, now, [&](const Held& c) {
            return held_from(h, kWaitSlots, c.addr) > kModbusWaitPerAddress;
        });
        if (i < 0) {
            int waiting = 0;
            for (const Held& c : w.held) waiting += c.fd >= 0;
            if (waiting <= kModbusWaitPlaces) return;
            const int most = most_from_one(h, kWaitSlots, -1);
            why = "silent longest of the connections waiting";
            i = longest_silent(h, kWaitSlots, -1, now,
                               [&](const Held& c) { return held_from(h, kWaitSlots, c.addr) == most; });
        }
        Held& c = w.held[i];
        count_connection_line(g_shut_line, c.addr, -1, why);
        abort_close(c.fd);
        c = {};
    }
}

// Takes every connection that waits to be accepted, at most kModbusAcceptsPerLook, into the
// free places (with the bounds kept, there are that many).
void accept_waiting(int listening, Waiting& w) {
    int k = 0;
    for (Held& c : w.held) {
        if (c.fd >= 0) continue;
        if (k++ == kModbusAcceptsPerLook) return;
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        const int n = ::accept4(listening, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
        if (n < 0) return;
        if (!set_socket_options(n)) {
            abort_close(n);
            continue;
        }
        const uint32_t addr = len == sizeof peer && peer.sin_family == AF_INET ? ntohl(peer.sin_addr.s_addr) : 0;
        c = {n, addr, now_tick(), 0, -1, ++g_accepts};
    }
}

}  // namespace

// ---------------------------------------------------------------- device helpers

int32_t KZSetModStatusValue(int32_t result, ModbusFrameRecord* rec) {
    switch (result) {
    case KZIO_ERROR: rec->status = mbstat::kDeviceError; return -1;
    case KZIO_TIMEOUT: rec->status = mbstat::kTimeout; return -1;
    case KZIO_OTHER_CPU: rec->status = mbstat::kOtherCpu; return -1;
    default: return 0;
    }
}

int32_t* modbus_device_socket(int32_t device) {
    SockPram* p = socket_record(device);
    return p != nullptr ? &p->socket : nullptr;
}

int32_t* modbus_device_state(int32_t device) {
    if (!own_device(device)) return nullptr;
    return devtab[device].status;
}

namespace {

// The same request: unit, function and addresses (and quantity; of a single write, the
// address alone).
bool same_request(const uint8_t* a, const uint8_t* b) {
    const int compared = (a[1] == 5 || a[1] == 6) ? 4 : 6;
    return std::memcmp(a, b, static_cast<size_t>(compared)) == 0;
}

}  // namespace

bool modbus_reply_awaited(int32_t device, const uint8_t head[6]) {
    if (!valid_device(device)) return true;
    const char kind = devtab[device].kind;
    if (kind != 'f' && kind != 'c') return true;
    const SockPram* p = socket_record(device);
    if (p == nullptr || p->socket == -1) return true;
    KZIO_DataAge age{};
    if (!KZIO_sockDataAge(p->socket, 0, &age)) return true;
    if (age.at_most_ms >= kModbusReplyLateMs) return false;
    if (kind != 'f') return true;
    // The request behind, when a whole header and its first six bytes are there.
    uint8_t next[kMbapHeader + 6];
    const ssize_t n = ::recv(p->socket, next, sizeof next, MSG_PEEK | MSG_DONTWAIT);
    if (n != static_cast<ssize_t>(sizeof next) || next[2] != 0 || next[3] != 0) return true;
    if (!same_request(head, next + kMbapHeader)) return true;
    // Sent with it when both came within the gap: the longest they can lie apart is from the
    // last look that had not seen this request to the first that saw the next.
    KZIO_DataAge behind{};
    return KZIO_sockDataAge(p->socket, 1, &behind) &&
           age.at_most_ms - behind.at_least_ms < kModbusRepeatGapMs;
}

void MOD_ShutdownTCPSocket(int32_t device, int32_t wait) {
    if (!valid_device(device) || devtab[device].kind != 'f') return;
    if (own_device(device))
        for (int i = 0; i < kModbusLinkConnections; ++i) shut_link_place(device, i, nullptr);
    if (int32_t* sock = modbus_device_socket(device)) {
        abort_close(*sock);   // a master's connection
        *sock = -1;
    }
    if (int32_t* state = modbus_device_state(device)) *state = mbconn::kNone;
    if (wait == 1) KZOS_SleepMillisec(200);
}

void modbus_tcp_shut_current(int32_t device, const char* why) {
    if (!own_device(device) || devtab[device].kind != 'f') return;
    const LinkConnections& l = g_links[device];
    if (l.current >= 0) shut_link_place(device, l.current, why);
}

// ---------------------------------------------------------------- RTU, ASCII, UDP

void rtu_modread(int32_t device, ModbusFrameRecord* rec) {
    uint8_t bytes[kRtuReadMax];
    const int32_t r = KZIO_devRead(device, reinterpret_cast<char*>(bytes), kRtuReadMax);
    if (KZSetModStatusValue(r, rec) != 0) return;
    modbus_rtu_parse(bytes, r < 0 ? 0 : r, rec);
}

void rtu_modwrite(int32_t device, ModbusFrameRecord* rec) {
    uint8_t out[kModbusFrameMax + 2];
    const int n = modbus_rtu_encode(*rec, out, sizeof out);
    KZIO_devWrite(device, reinterpret_cast<const char*>(out), n);
}

void asc_modread(int32_t device, ModbusFrameRecord* rec) {
    char line[kAsciiLineMax + 1];   // a text read ends its line with a zero byte
    const int32_t r = KZIO_devRead(device, line, sizeof line);
    if (KZSetModStatusValue(r, rec) != 0) return;
    modbus_ascii_parse(line, r < 0 ? 0 : (r > kAsciiLineMax ? kAsciiLineMax : r), rec);
}

void asc_modwrite(int32_t device, ModbusFrameRecord* rec) {
    char text[kAsciiTextMax];
    const int n = modbus_ascii_encode(*rec, text, sizeof text);
    KZIO_devWrite(device, text, n);
}

void udp_modread(int32_t device, ModbusFrameRecord* rec) {
    uint8_t bytes[kUdpReadMax];
    sockaddr_in from{};
    int32_t from_length = sizeof from;
    const int32_t r = KZIO_devRecvfrom(device, reinterpret_cast<char*>(bytes), kUdpReadMax, 0,
                                       reinterpret_cast<sockaddr*>(&from), &from_length);
    if (KZSetModStatusValue(r, rec) != 0) return;
    rec->from = from;
    modbus_rtu_parse(bytes, r < 0 ? 0 : r, rec);
}

void udp_modwrite(int32_t device, ModbusFrameRecord* rec) {
    uint8_t out[kModbusFrameMax + 2];
    const int n = modbus_rtu_encode(*rec, out, sizeof out);
    KZIO_devSendto(device, reinterpret_cast<const char*>(out), n, 0,
                   reinterpret_cast<const sockaddr*>(&rec->from), sizeof rec->from);
}

// ---------------------------------------------------------------- Modbus TCP, slave side

void tcp_server_modread(int32_t device, ModbusFrameRecord* rec) {
    if (ModbusDescriptorPtr == nullptr || ModbusDescriptorPtr->server_read == nullptr) {
        KZOS_SleepMillisec(1000);
        return;
    }
    ModbusDescriptorPtr->server_read(device, rec);
}

void tcp_server_modwrite(int32_t device, ModbusFrameRecord* rec) {
    if (ModbusDescriptorPtr == nullptr || ModbusDescriptorPtr->server_write == nullptr) return;
    ModbusDescriptorPtr->server_write(device, rec);
}

void tcp_client_modread(int32_t device, ModbusFrameRecord* rec) {
    if (ModbusDescriptorPtr == nullptr || ModbusDescriptorPtr->client_read == nullptr) {
        KZOS_SleepMillisec(1000);
        return;
    }
    ModbusDescriptorPtr->client_read(device, rec);
}

void tcp_client_modwrite(int32_t device, ModbusFrameRecord* rec) {
    if (ModbusDescriptorPtr == nullptr || ModbusDescriptorPtr->client_write == nullptr) return;
    ModbusDescriptorPtr->client_write(device, rec);
}

void KZtcp_server_modread(int32_t device, ModbusFrameRecord* rec) {
    if (!own_device(device)) {   // this CPU holds no socket for it
        KZOS_SleepMillisec(200);
        rec->status = mbstat::kOtherCpu;
        return;
    }
    SockPram* p = socket_record(device);
    if (p == nullptr || modbus_device_state(device) == nullptr) {
        rec->status = mbstat::kDeviceError;
        return;
    }
    LinkConnections& l = g_links[device];
    // The last reply has gone: the device's socket is the connection of the next request.
    l.current = -1;
    p->socket = -1;
    set_link_state(device);
    int attempts = 0;
    for (;;) {
        const uint32_t now = now_tick();
        // The next connection, in turn, whose whole request waits; those the peer closed go.
        int ready = -1;
        bool ended = false;
        for (int k = 0; k < kModbusLinkConnections; ++k) {
            const int i = (l.next + k) % kModbusLinkConnections;
            Held& c = l.held[i];
            if (c.fd < 0) continue;
            const Look f = look_at(c, now);
            if (f == Look::Ready && ready < 0) ready = i;
            if (f == Look::Ended) {
                shut_link_place(device, i, nullptr);
                ended = true;
            }
        }
        if (ready >= 0 && l.held[ready].fd >= 0) {
            Held& c = l.held[ready];
            l.current = ready;
            l.next = (ready + 1) % kModbusLinkConnections;
            p->socket = c.fd;
            c.heard = now;
            uint8_t bytes[kTcpFrameMax];
            const int32_t r = KZIO_devRecvfrom(device, reinterpret_cast<char*>(bytes), sizeof bytes, 0,
                                               nullptr, nullptr);
            if (r >= 0) {
                c.seen = KZIO_sockWaiting(c.fd);
                modbus_mbap_parse(bytes, r, rec);
                return;
            }
            // The frame reader refused its header (and closed it) or the read failed: that
            // connection ends, and the others are served on.
            if (p->socket == -1) c = {};   // closed by the reader
            else shut_link_place(device, ready, nullptr);
            l.current = -1;
            p->socket = -1;
            set_link_state(device);
            if (held_count(l) == 0) {
                KZSetModStatusValue(r, rec);
                return;
            }
            continue;
        }
        if (ended && held_count(l) == 0) {   // its last connection closed: no connection
            rec->status = mbstat::kTimeout;
            return;
        }
        if (held_count(l) == 0) {
            if (++attempts >= kServerAttempts) {
                rec->status = mbstat::kTimeout;
                return;
            }
            g_port_waits = true;
            KZOS_SleepMillisec(200);
            KZOS_SleepMillisec(5);
            continue;
        }
        // A connection silent for the link's time-out is shut; the link times out when none is
        // left (none of them sent a request for that long).
        for (int i = 0; i < kModbusLinkConnections; ++i) {
            const Held& c = l.held[i];
            if (c.fd >= 0 && ms_since(c.heard, now) >= p->timeout)
                shut_link_place(device, i, "silent for the link's time-out");
        }
        if (held_count(l) == 0) {
            rec->status = mbstat::kTimeout;
            return;
        }
        KZOS_SleepMillisec(kModbusLinkLookMs);
    }
}

void KZtcp_server_modwrite(int32_t device, ModbusFrameRecord* rec) {
    uint8_t out[kTcpFrameMax];
    const int n = modbus_mbap_encode(rec->mbap, *rec, out, sizeof out);
    KZIO_devSendto(device, reinterpret_cast<const char*>(out), n, 0, nullptr, 0);
}

// ---------------------------------------------------------------- the listener

bool modbus_register_tcp_unit(const int32_t* port_var, const int32_t* unit_var) {
    if (g_unit_count >= kTcpModRows) return false;
    g_unit_vars[g_unit_count++] = {port_var, unit_var};
    return true;
}

int scan_tcp(intptr_t) {
    KZOS_WaitSemaphore(app_inited, -1);
    build_tcpmods();
    const int32_t device = listener_device();
    for (;;) {
        // Nothing listens (a master's connect is refused) until the application runs and a
        // slave port waits for a connection: a connection accepted before would be answered
        // only once a port serves, seconds late, after its master has given up on the request
        // and taken the late answer for its next one.
        while (ApplicationRunning != 1 || !g_port_waits) {
            counted_line_poll(g_shut_line);
            counted_line_poll(g_refused_line);
            KZOS_SleepMillisec(kListenerIdleMs);
        }
        SockPram* lp = socket_record(device);
        if (lp == nullptr) {   // no listener device on this CPU
            KZOS_SleepMillisec(1000);
            continue;
        }
        if (lp->socket != -1) KZOS_CloseSocket(lp->socket);
        lp->socket = open_listener();
        if (lp->socket == -1) {
            KZOS_SleepMillisec(1000);
            continue;
        }
        Waiting waiting;
        while (ApplicationRunning == 1) {
            look_at_waiting(waiting);
            trim_waiting(waiting);
            accept_waiting(lp->socket, waiting);
            look_at_waiting(waiting);   // a request that came with its connection goes at once
            counted_line_poll(g_shut_line);
            counted_line_poll(g_refused_line);
            KZOS_SleepMillisec(kModbusListenerLookMs);
        }
        for (Held& c : waiting.held) abort_close(c.fd);
        // Refused while the application stands, rather than queued for a late answer.
        KZOS_CloseSocket(lp->socket);
        lp->socket = -1;
        KZOS_SleepMillisec(5);
    }
    return 0;
}
