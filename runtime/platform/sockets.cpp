// Socket drivers of the device table: the UDP driver (rows of kind 'c', which own their
// socket) and the TCP driver (kinds 'f' and 'q', connection slots that the communication
// runtime fills with connected or accepted sockets).
//
// Every socket binds to this CPU's own address (netcfg.h), never to every address, so the
// three CPUs can serve the same port numbers on one machine.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <linux/tcp.h>   // struct tcp_info with the segment counts
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstddef>
#include <cstring>

#include "runtime/platform/app_event.h"
#include "runtime/platform/bsp.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/format.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/netcfg.h"

// The application messages (app_event.h); weak, so that a program that links this file without
// them (a static library's weak reference pulls in no object) prints the message instead.
extern void SendAppState(int32_t state, const char* text) __attribute__((weak));
extern void SendAppEvent(int32_t level, const char* text) __attribute__((weak));

int32_t sockWriteError = 0;
int32_t sockFrameRefused = 0;
int32_t sockPeerRefused = 0;
void* pFirewallTcpService = nullptr;
void* pFirewallUdpService = nullptr;

namespace {

constexpr int kMbapHeader = 6;

SockPram* record(DevTabEntry* row) { return static_cast<SockPram*>(*row->dvram); }
bool own_row(const DevTabEntry* row) { return row->slot == CpuSlot; }

void app_state(int32_t state, const char* text) {
    if (SendAppState != nullptr) SendAppState(state, text);
    else std::printf("APP STATE %d: %s\n", static_cast<int>(state), text);
}

void app_event(int32_t level, const char* text) {
    if (SendAppEvent != nullptr) SendAppEvent(level, text);
    else std::printf("APP EVENT %d: %s", static_cast<int>(level), text);
}

// "<what> failed.  TaskID 0x..,-<task name>" at level 3.
void firewall_event(const char* what) {
    char text[KZ_FMT_BUFSIZE];
    const char* name = taskName(0);
    KZIO_sprintf(text, "%s failed.  TaskID 0x%x,-%s\n", what, static_cast<unsigned>(taskIdSelf()),
                 name != nullptr ? name : "");
    app_event(3, text);
}

// The firewall services of the OS image, found by name; absent ones are skipped (0).
int32_t firewall(const char* service, void** keep, intptr_t port) {
    using RuleFn = int (*)(int);
    void* fn = KZOS_FindSymbol(service);
    *keep = fn;
    if (fn == nullptr) return 0;
    return reinterpret_cast<RuleFn>(fn)(static_cast<int>(port)) == -1 ? KZIO_ERROR : 0;
}

sockaddr_in address_of(uint32_t host_addr, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(host_addr);
    return a;
}

// The row's configured address record (PentEthPortIP / PentEthPortNum).
void set_local_address(DevTabEntry* row, SockPram* p) {
    p->local = address_of(static_cast<uint32_t>(PentEthPortIP[row->index]),
                          PentEthPortNum[row->index] & 0xFFFF);
    p->peer = p->local;
}

// This CPU's own address with the host port that stands for `port`.
sockaddr_in own_address(const DevTabEntry* row, int port) {
    return address_of(netcfg_cpu_addr(netcfg_cpu_of_slot(row->slot)), netcfg_port(port));
}

void close_socket(SockPram* p) {
    if (p->socket != -1) KZOS_CloseSocket(p->socket);
    p->socket = -1;
}

void set_status(DevTabEntry* row, int32_t state) {
    if (row->status != nullptr) *row->status = state;
}

// Waits (virtual time) until the socket is readable: 1 readable, 0 time-out. `units` of 5 ms;
// 0 waits for ever.
int wait_readable(int s, int32_t units) {
    return sim_wait_io(s, POLLIN, units > 0 ? int64_t{units} * 5'000'000 : -1);
}

// A datagram's sender is the row's configured peer: its address (PentEthPortIP) and, when one
// is set, its port (PentEthPortNum). A row without a configured address takes every sender.
bool from_peer(const SockPram* p, const sockaddr_in& from, socklen_t len) {
    if (p->local.sin_addr.s_addr == 0) return true;
    if (len != sizeof from || from.sin_family != AF_INET) return false;
    if (from.sin_addr.s_addr != p->local.sin_addr.s_addr) return false;
    return p->local.sin_port == 0 || from.sin_port == p->local.sin_port;
}

// ---- when data came (KZIO_sockDataAge) ----

// What this CPU saw of one socket. TCP: the bytes the drivers consumed and, for each count of
// bytes seen so far (consumed and waiting), the first and the last look that saw that many,
// oldest first; looks that no longer date a byte of the last read or behind it are dropped. UDP:
// the host's receive stamp of the last datagram read. A socket is known by its descriptor and
// its inode, so a descriptor used again for a new socket starts afresh. The least recently looked
// at gives its record up: there are records for more sockets than a CPU looks at between two
// looks at one of them (the Modbus listener's up to 80 connections waiting for a first request,
// looked at every 20 ms, the links' connections, the datagram ports), so that no live one loses
// the dates of its bytes to a host that keeps connecting.
constexpr int kLooks = 16;
constexpr int kTracked = 128;
struct Look {
    uint64_t seen_end;   // bytes seen: consumed + waiting
    int64_t first_ns;    // host monotonic time by which that many had come
    int64_t last_ns;     // and of the last look that saw no more
};
struct Arrivals {
    int fd = -1;
    ino_t ino = 0;
    uint64_t used = 0;        // for the choice of the slot to give a new socket
    uint64_t consumed = 0;
    uint32_t segments = 0;    // data segments the connection had received at the last look
    int looks = 0;
    Look look[kLooks];
    int64_t stamp_ns = -1;    // datagram: host real time of its arrival
};
Arrivals g_arrivals[kTracked];
uint64_t g_arrivals_use = 0;

int64_t host_ns(clockid_t clock) {
    timespec ts{};
    ::clock_gettime(clock, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

int32_t to_ms(int64_t ns) {
    if (ns < 0) return 0;
    const int64_t ms = ns / 1'000'000;
    return ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms);
}

// The record of socket s; with `make`, a fresh one when it has none (the least recently used
// slot is given to it).
Arrivals* arrivals_of(int s, bool make) {
    struct stat st{};
    if (s < 0 || ::fstat(s, &st) != 0) return nullptr;
    Arrivals* same_fd = nullptr;
    Arrivals* spare = &g_arrivals[0];
    for (Arrivals& a : g_arrivals) {
        if (a.fd == s && a.ino == st.st_ino) {
            a.used = ++g_arrivals_use;
            return &a;
        }
        if (a.fd == s) same_fd = &a;
        if (a.used < spare->used) spare = &a;
    }
    if (!make) return nullptr;
    if (same_fd != nullptr) spare = same_fd;
    *spare = Arrivals{};
    spare->fd = s;
    spare->ino = st.st_ino;
    spare->used = ++g_arrivals_use;
    return spare;
}

int32_t waiting_bytes(int s) {
    int n = 0;
    return ::ioctl(s, FIONREAD, &n) == 0 && n > 0 ? n : 0;
}

void push_look(Arrivals* a, uint64_t seen_end, int64_t first_ns, int64_t last_ns) {
    if (a->looks == kLooks) {
        for (int i = 1; i < kLooks; ++i) a->look[i - 1] = a->look[i];
        --a->looks;
    }
    a->look[a->looks++] = {seen_end, first_ns, last_ns};
}

// One look at a TCP socket: how many bytes it holds unread now. New bytes came by the arrival
// of the newest data (the connection's own record of it); when they came in one segment, none
// of them was there before it.
void note_look(int s) {
    Arrivals* a = arrivals_of(s, true);
    if (a == nullptr) return;
    const int32_t waiting = waiting_bytes(s);
    const uint64_t end = a->consumed + static_cast<uint64_t>(waiting);
    const int64_t now = host_ns(CLOCK_MONOTONIC);
    if (a->looks > 0 && end < a->look[a->looks - 1].seen_end) a->looks = 0;   // read elsewhere
    tcp_info info{};
    socklen_t length = sizeof info;
    const bool known = ::getsockopt(s, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 &&
                       length >= offsetof(tcp_info, tcpi_data_segs_in) + sizeof info.tcpi_data_segs_in;
    const uint32_t segments = known ? info.tcpi_data_segs_in : 0;
    if (a->looks > 0 && a->look[a->looks - 1].seen_end == end) {
        a->look[a->looks - 1].last_ns = now;
    } else if (!known || (a->looks == 0 && waiting == 0)) {
        push_look(a, end, now, now);
    } else {
        int64_t came = now - int64_t{info.tcpi_last_data_recv} * 1'000'000;
        if (a->looks == 0) {
            push_look(a, a->consumed, came, came);   // bytes there at the first look
        } else {
            Look& before = a->look[a->looks - 1];
            if (came < before.last_ns) came = before.last_ns;
            if (segments == a->segments + 1) before.last_ns = came;
        }
        push_look(a, end, came, now);
    }
    if (known) a->segments = segments;
    // The oldest look dates nothing once the next one had seen the last byte read.
    while (a->looks >= 2 && a->consumed >= 1 && a->look[1].seen_end <= a->consumed - 1) {
        for (int i = 1; i < a->looks; ++i) a->look[i - 1] = a->look[i];
        --a->looks;
    }
}

void note_consumed(int s, ssize_t n) {
    if (n <= 0) return;
    if (Arrivals* a = arrivals_of(s, true)) a->consumed += static_cast<uint64_t>(n);
}

// The bounds of the TCP byte at offset b (counted from the first byte the record knows).
bool byte_age(const Arrivals& a, uint64_t b, KZIO_DataAge* age) {
    int i = -1;
    for (int k = 0; k < a.looks && a.look[k].seen_end <= b; ++k) i = k;
    if (i < 0 || i + 1 >= a.looks) return false;
    const int64_t now = host_ns(CLOCK_MONOTONIC);
    age->at_most_ms = to_ms(now - a.look[i].last_ns);
    age->at_least_ms = to_ms(now - a.look[i + 1].first_ns);
    return true;
}

// The host's receive stamp of a datagram, from its control message.
int64_t receive_stamp(msghdr& m) {
    for (cmsghdr* c = CMSG_FIRSTHDR(&m); c != nullptr; c = CMSG_NXTHDR(&m, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
            timespec ts{};
            std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
            return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
        }
    }
    return -1;
}

constexpr ssize_t kDropped = -2;   // a datagram of another sender, dropped and counted

// recvfrom of the next datagram; the sender becomes the peer address only when the receive
// succeeds and `keep_sender` asks for it. A datagram that is not from the row's configured peer
// is dropped (kDropped). A blocking socket waits for its data in virtual time (see
// sim_wait_io_blocking). The receive stamp of a datagram taken is kept for KZIO_sockDataAge.
ssize_t receive(SockPram* p, int s, char* buf, int32_t size, int flags, sockaddr_in* sender = nullptr,
                bool keep_sender = true) {
    sockaddr_in from{};
    if (!sim_wait_io_blocking(s, POLLIN)) return -1;
    iovec io{buf, static_cast<size_t>(size)};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr m{};
    m.msg_name = &from;
    m.msg_namelen = sizeof from;
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    ssize_t r = ::recvmsg(s, &m, flags | MSG_DONTWAIT);
    if (r < 0) return r;
    const socklen_t len = m.msg_namelen;
    if (!from_peer(p, from, len)) {
        ++sockPeerRefused;
        return kDropped;
    }
    const int64_t stamp = receive_stamp(m);
    if (stamp >= 0) {
        if (Arrivals* a = arrivals_of(s, true)) a->stamp_ns = stamp;
    }
    if (sender != nullptr) *sender = from;
    if (keep_sender && len == sizeof from && from.sin_family == AF_INET) p->peer = from;
    return r;
}

bool send_all(int s, const char* data, int32_t length) {
    while (length > 0) {
        if (!sim_wait_io_blocking(s, POLLOUT)) return false;
        ssize_t w = ::send(s, data, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (w <= 0) return false;
        data += w;
        length -= static_cast<int32_t>(w);
    }
    return true;
}

int32_t send_to(int s, const char* data, int32_t length, const sockaddr* to, socklen_t to_length) {
    ssize_t w = -1;
    if (sim_wait_io_blocking(s, POLLOUT)) w = ::sendto(s, data, static_cast<size_t>(length), MSG_NOSIGNAL, to, to_length);
    if (w != length) {
        ++sockWriteError;
        return KZIO_ERROR;
    }
    return 0;
}

// The display bytes of control codes 11, 12, 13 and 19, through the row's putc.
void display_bytes(DevTabEntry* row, int32_t code, intptr_t value, intptr_t value2) {
    auto put = [&](intptr_t b) { row->putch(row, static_cast<int32_t>(b)); };
    switch (code) {
    case 11: put(128 + value + 64 * value2); break;
    case 12: put(1); break;
    case 13: put(11 + value); break;
    case 19:
        if (value2 < 50) {
            put(value2 + 128);
            put(value + 128);
        } else {
            put(value2 + 142);
            put(value + 192);
        }
        break;
    default: break;
    }
}

int32_t non_blocking(int s) {
    int on = 1;
    return ioctl(s, FIONBIO, &on) == 0 ? 0 : KZIO_ERROR;
}

// Refuses a Modbus TCP frame whose header is not one this reader can take: the connection is
// closed, as the driver closes a row.
int32_t refuse_frame(DevTabEntry* row, SockPram* p) {
    ++sockFrameRefused;
    close_socket(p);
    set_status(row, KZIO_TCP_NO_CONNECTION);
    return KZIO_ERROR;
}

}  // namespace

// ---------------------------------------------------------------- UDP

int32_t vxudpinit_WSock(DevTabEntry* row) {
    if (!own_row(row)) return KZIO_ERROR;
    auto* p = static_cast<SockPram*>(KZOS_GetMem(sizeof(SockPram)));
    if (p == nullptr) {
        if (row->fault != nullptr) *row->fault = 1;
        app_state(3, "vxudpinit_WSock: devptr->dvram not valid");
        return KZIO_ERROR;
    }
    std::memset(p, 0, sizeof *p);
    p->socket = -1;
    *row->dvram = p;
    p->timeout = 0;
    char name[32];
    std::snprintf(name, sizeof name, "devMutex%d", row->index);
    p->lock = KZOS_CreateSemaphore(name, 1, 1);
    if (p->lock != 0) KZOS_WaitSemaphore(p->lock, -1);
    bool ok = p->lock != 0;
    // A socket handed over already bound to this CPU's address and port.
    const int held = ok ? netcfg_take_socket(netcfg_cpu_of_slot(row->slot), row->port) : -1;
    if (ok) {
        p->socket = held >= 0 ? held : ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ok = p->socket >= 0;
        if (!ok) p->socket = -1;
    }
    if (ok) {
        int rcv = 20000, snd = 1600, bcast = 1, stamps = 1;
        setsockopt(p->socket, SOL_SOCKET, SO_RCVBUF, &rcv, sizeof rcv);
        setsockopt(p->socket, SOL_SOCKET, SO_SNDBUF, &snd, sizeof snd);
        setsockopt(p->socket, SOL_SOCKET, SO_TIMESTAMPNS, &stamps, sizeof stamps);   // data ages
        if (setsockopt(p->socket, SOL_SOCKET, SO_BROADCAST, &bcast, sizeof bcast) != 0) {
            std::printf("setsockopt failed \n");
            ok = false;
        }
    }
    if (ok) {
        set_local_address(row, p);
        sockaddr_in me = own_address(row, row->port);
        ok = held >= 0 || ::bind(p->socket, reinterpret_cast<sockaddr*>(&me), sizeof me) == 0;
    }
    if (!ok) {
        close_socket(p);
        if (p->lock != 0) KZOS_SignalSemaphore(p->lock);
        if (row->fault != nullptr) *row->fault = 1;
        return KZIO_ERROR;
    }
    KZOS_SignalSemaphore(p->lock);
    if (vxudpcntl_WSock(row, 24, row->port, 0) == KZIO_ERROR) firewall_event("FirewallRuleAdd");
    return 0;
}

int32_t vxudpopen_WSock(DevTabEntry* row) {
    SockPram* p = record(row);
    if (!own_row(row) || p == nullptr || p->lock == 0) return KZIO_ERROR;
    KZOS_WaitSemaphore(p->lock, -1);
    return 0;
}

int32_t vxudpclose_WSock(DevTabEntry* row) {
    SockPram* p = record(row);
    if (!own_row(row) || p == nullptr || p->lock == 0) return KZIO_ERROR;
    KZOS_SignalSemaphore(p->lock);
    return 0;
}

int32_t vxudpread_WSock(DevTabEntry* row, char* buffer, int32_t size) {
    if (!own_row(row)) {
        KZOS_SleepMillisec(1000);
        return KZIO_OTHER_CPU;
    }
    SockPram* p = record(row);
    if (p == nullptr || p->socket == -1 || buffer == nullptr || size <= 0) return KZIO_ERROR;
    for (;;) {
        int w = wait_readable(p->socket, p->timeout);
        if (w < 0) return KZIO_ERROR;
        if (w == 0) return KZIO_TIMEOUT;
        ssize_t r = receive(p, p->socket, buffer, size, 0);
        if (r != kDropped) return r < 0 ? KZIO_ERROR : static_cast<int32_t>(r);
    }
}

int32_t vxudprecvfrom_WSock(DevTabEntry* row, char* buffer, int32_t size, int32_t, sockaddr* from,
                            int32_t* from_length) {
    if (!own_row(row)) {
        KZOS_SleepMillisec(1000);
        return KZIO_OTHER_CPU;
    }
    SockPram* p = record(row);
    if (p == nullptr || p->socket == -1 || buffer == nullptr || size <= 0) return KZIO_ERROR;
    for (;;) {
        int w = wait_readable(p->socket, p->timeout);
        if (w < 0) return KZIO_ERROR;
        if (w == 0) return KZIO_TIMEOUT;
        sockaddr_in sender{};
        ssize_t r = receive(p, p->socket, buffer, size, 0, &sender, false);
        if (r == kDropped) continue;
        if (r >= 0 && from != nullptr && from_length != nullptr && *from_length > 0) {
            const socklen_t len = std::min<socklen_t>(static_cast<socklen_t>(*from_length), sizeof sender);
            std::memcpy(from, &sender, len);
            *from_length = static_cast<int32_t>(len);
        }
        return static_cast<int32_t>(r);
    }
}

int32_t vxudpgetc_WSock(DevTabEntry* row) {
    if (!own_row(row)) {
        KZOS_SleepMillisec(1000);
        return KZIO_OTHER_CPU;
    }
    SockPram* p = record(row);
    if (p == nullptr) return KZIO_ERROR;
    for (;;) {
        int s = p->socket;   // another task may end the loop by setting it to -1
        if (s == -1) return KZIO_ERROR;
        unsigned char c = 0;
        ssize_t r = receive(p, s, reinterpret_cast<char*>(&c), 1, 0);
        if (r > 0) return c;
        KZOS_SleepMillisec(5);
    }
}

int32_t vxudpwrite_WSock(DevTabEntry* row, const char* data, int32_t length) {
    SockPram* p = record(row);
    if (!own_row(row) || p == nullptr || p->socket == -1) return KZIO_ERROR;
    if (length < 0 || (length > 0 && data == nullptr)) return KZIO_ERROR;
    return send_to(p->socket, data, length, reinterpret_cast<const sockaddr*>(&p->peer), sizeof p->peer);
}

int32_t vxudpputc_WSock(DevTabEntry* row, int32_t byte) {
    char c = static_cast<char>(byte & 0xFF);
    return vxudpwrite_WSock(row, &c, 1);
}

int32_t vxudpsendto_WSock(DevTabEntry* row, const char* data, int32_t length, int32_t,
                          const sockaddr* to, int32_t to_length) {
    SockPram* p = record(row);
    if (!own_row(row) || p == nullptr || p->socket == -1) return KZIO_ERROR;
    if (to == nullptr || to_length <= 0 || length < 0 || (length > 0 && data == nullptr)) return KZIO_ERROR;
    return send_to(p->socket, data, length, to, static_cast<socklen_t>(to_length));
}

int32_t vxudpcntl_WSock(DevTabEntry* row, int32_t code, intptr_t value, intptr_t value2) {
    SockPram* p = record(row);
    if (!own_row(row) || p == nullptr || p->socket == -1) return KZIO_ERROR;
    switch (code) {
    case 11:
    case 12:
    case 13:
    case 19:
        display_bytes(row, code, value, value2);
        return 0;
    case 16:
        return non_blocking(p->socket);
    case 20: {
        timeval tv{};
        if (value > 0) {
            tv.tv_sec = static_cast<time_t>(value / 1000);
            tv.tv_usec = static_cast<suseconds_t>(value % 1000 * 1000);
        }
        setsockopt(p->socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        p->timeout = value <= 0 ? 0 : value <= 10 ? 1 : static_cast<int32_t>(value / 5);
        return 0;
    }
    case 24:
        return firewall("KZFirewallAddUDPPortRule", &pFirewallUdpService, value);
    case 25:
        return firewall("KZFirewallRemoveUDPPortRule", &pFirewallUdpService, value);
    default:
        return 0;
    }
}

int32_t vxudpKill_WSock(DevTabEntry* row) {
    SockPram* p = record(row);
    if (!own_row(row) || p == nullptr) return KZIO_ERROR;
    close_socket(p);
    if (p->lock != 0) KZOS_CloseSemaphore(p->lock);
    p->lock = 0;
    if (firewall("KZFirewallRemoveUDPPortRule", &pFirewallUdpService, row->port) == KZIO_ERROR)
        firewall_event("FirewallRuleRemove");
    KZOS_FreeMem(p);
    *row->dvram = nullptr;
    return 0;
}

int32_t xudpupdate_WSock(DevTabEntry* row) {
    SockPram* p = record(row);
    if (!own_row(row) || p == nullptr) return KZIO_ERROR;
    set_local_address(row, p);
    p->timeout = 0;
    return 0;
}

namespace {

// What a caller may have set on its socket before the bind, carried over to a socket handed
// over in its place: the blocking mode (a listener polled with accept must not block its
// CPU) and the options the device layer sets.
void carry_over_settings(int from, int to) {
    const int flags = ::fcntl(from, F_GETFL);
    if (flags >= 0) ::fcntl(to, F_SETFL, flags);
    static constexpr int kOptions[][2] = {{SOL_SOCKET, SO_REUSEADDR}, {SOL_SOCKET, SO_KEEPALIVE},
                                          {SOL_SOCKET, SO_BROADCAST}, {IPPROTO_TCP, TCP_NODELAY}};
    for (const auto& o : kOptions) {
        int v = 0;
        socklen_t len = sizeof v;
        if (::getsockopt(from, o[0], o[1], &v, &len) == 0) ::setsockopt(to, o[0], o[1], &v, sizeof v);
    }
}

}  // namespace

int32_t KZIO_bindOwnAddress(int socket, int port) {
    // A socket handed over already bound takes the caller's descriptor's place, with the
    // caller's settings.
    const int held = netcfg_take_socket(netcfg_cpu_of_slot(CpuSlot), port);
    if (held >= 0) {
        carry_over_settings(socket, held);
        const bool ok = ::dup3(held, socket, O_CLOEXEC) == socket;
        ::close(held);
        return ok ? 0 : KZIO_ERROR;
    }
    sockaddr_in me = address_of(netcfg_cpu_addr(netcfg_cpu_of_slot(CpuSlot)), netcfg_port(port));
    return ::bind(socket, reinterpret_cast<sockaddr*>(&me), sizeof me) == 0 ? 0 : KZIO_ERROR;
}

// ---------------------------------------------------------------- data ages

bool KZIO_sockDataAge(int socket, int32_t which, KZIO_DataAge* age) {
    if (age == nullptr || (which != 0 && which != 1)) return false;
    int type = 0;
    socklen_t length = sizeof type;
    if (::getsockopt(socket, SOL_SOCKET, SO_TYPE, &type, &length) != 0) return false;
    if (type == SOCK_DGRAM) {
        const Arrivals* a = arrivals_of(socket, false);
        if (which != 0 || a == nullptr || a->stamp_ns < 0) return false;
        age->at_most_ms = age->at_least_ms = to_ms(host_ns(CLOCK_REALTIME) - a->stamp_ns);
        return true;
    }
    if (type != SOCK_STREAM) return false;
    note_look(socket);
    const Arrivals* a = arrivals_of(socket, false);
    if (a == nullptr) return false;
    if (which == 0) return a->consumed >= 1 && byte_age(*a, a->consumed - 1, age);
    return byte_age(*a, a->consumed, age);
}

int32_t KZIO_sockWaiting(int socket) {
    note_look(socket);
    return waiting_bytes(socket);
}

// ---------------------------------------------------------------- TCP

int32_t vxtcpinit_WSock(DevTabEntry* row) {
    auto* p = static_cast<SockPram*>(KZOS_GetMem(sizeof(SockPram)));
    if (p == nullptr) return KZIO_ERROR;
    std::memset(p, 0, sizeof *p);
    p->socket = -1;
    p->lock = 0;
    p->timeout = 0;
    *row->dvram = p;
    if (!own_row(row)) return KZIO_ERROR;
    set_local_address(row, p);
    if (row->kind == 'q') {
        if (vxtcpcntl_WSock(row, 24, kModbusTcpPort, 0) == KZIO_ERROR) firewall_event("FirewallRuleAdd");
    } else if (row->kind == 'f') {
        set_status(row, KZIO_TCP_NO_CONNECTION);
    }
    return 0;
}

int32_t vxtcpopen_WSock(DevTabEntry* row) {
    SockPram* p = record(row);
    if (!own_row(row) || p == nullptr) return KZIO_ERROR;
    if (p->lock != 0) KZOS_WaitSemaphore(p->lock, -1);
    return 0;
}

int32_t vxtcpclose_WSock(DevTabEntry* row) {
    SockPram* p = record(row);
    if (!own_row(row) || p == nullptr) return KZIO_ERROR;
    close_socket(p);
    set_status(row, KZIO_TCP_NO_CONNECTION);
    if (p->lock != 0) KZOS_SignalSemaphore(p->lock);
    return 0;
}

int32_t vxtcpread_WSock(DevTabEntry* row, char* buffer, int32_t size) {
    if (!own_row(row)) {
        KZOS_SleepMillisec(1000);
        return KZIO_OTHER_CPU;
    }
    SockPram* p = record(row);
    if (p == nullptr || buffer == nullptr || size <= 0) return KZIO_ERROR;
    for (;;) {
        int s = p->socket;   // the communication runtime ends the loop by setting it to -1
        if (s == -1) return KZIO_ERROR;
        ssize_t r = receive(p, s, buffer, size, 0);
        if (r > 0) return static_cast<int32_t>(r);
        KZOS_SleepMillisec(5);
    }
}

int32_t vxtcpgetc_WSock(DevTabEntry* row) {
    unsigned char c = 0;
    int32_t r = vxtcpread_WSock(row, reinterpret_cast<char*>(&c), 1);
    return r == 1 ? c : r;
}

int32_t vxtcprecv_WSock(DevTabEntry* row, char* buffer, int32_t size, int32_t, sockaddr*, int32_t*) {
    if (!own_row(row)) {
        KZOS_SleepMillisec(1000);
        return KZIO_OTHER_CPU;
    }
    SockPram* p = record(row);
    // The header alone is 6 bytes: a smaller buffer is the caller's error, refused before
    // anything is read (the connection and its bytes stay as they are).
    if (p == nullptr || p->socket == -1 || buffer == nullptr || size < kMbapHeader) return KZIO_ERROR;
    const uint32_t allowed = static_cast<uint32_t>(p->timeout) / 10u;
    uint32_t failures = 0;
    int32_t got = 0;
    int32_t frame = 0;   // frame length once the header is in
    for (;;) {
        int s = p->socket;
        if (s == -1) return KZIO_ERROR;
        // The header first, then exactly the rest of its frame: never a byte of the next one.
        int32_t want = frame == 0 ? kMbapHeader - got : frame - got;
        ssize_t r = -1;
        if (sim_wait_io_blocking(s, POLLIN)) {
            note_look(s);
            r = ::recv(s, buffer + got, static_cast<size_t>(want), MSG_DONTWAIT);
            note_consumed(s, r);
        }
        if (r == 0) return KZIO_TIMEOUT;   // the peer closed the connection
        if (r < 0) {
            if (++failures > allowed) return KZIO_TIMEOUT;
            KZOS_SleepMillisec(10);
            continue;
        }
        got += static_cast<int32_t>(r);
        if (frame == 0 && got >= kMbapHeader) {
            const auto* h = reinterpret_cast<const uint8_t*>(buffer);
            int32_t length = 6 + h[5];
            // Protocol id 0, a length below 256, and a frame that fits the caller's buffer.
            if (h[2] != 0 || h[3] != 0 || h[4] != 0 || length > size) return refuse_frame(row, p);
            frame = length;
        }
        if (frame != 0 && got >= frame) return frame;
    }
}

int32_t vxtcpwrite_WSock(DevTabEntry* row, const char* data, int32_t length) {
    SockPram* p = record(row);
    if (!own_row(row) || p == nullptr || p->socket == -1) return KZIO_ERROR;
    if (length < 0 || (length > 0 && data == nullptr)) return KZIO_ERROR;
    if (!send_all(p->socket, data, length)) {
        ++sockWriteError;
        return KZIO_ERROR;
    }
    return 0;
}

int32_t vxtcpsend_WSock(DevTabEntry* row, const char* data, int32_t length, int32_t, const sockaddr*, int32_t) {
    return vxtcpwrite_WSock(row, data, length);
}

int32_t vxtcpputc_WSock(DevTabEntry* row, int32_t byte) {
    char c = static_cast<char>(byte & 0xFF);
    return vxtcpwrite_WSock(row, &c, 1);
}

int32_t vxtcpcntl_WSock(DevTabEntry* row, int32_t code, intptr_t value, intptr_t value2) {
    SockPram* p = record(row);
    if (!own_row(row) || p == nullptr) return KZIO_ERROR;
    switch (code) {
    case 11:
    case 12:
    case 13:
    case 19:
        display_bytes(row, code, value, value2);
        return 0;
    case 16:
        if (p->socket == -1) return KZIO_ERROR;
        return non_blocking(p->socket);
    case 20:
        p->timeout = static_cast<int32_t>(value);
        return 0;
    case 24:
        return firewall("KZFirewallAddTCPPortRule", &pFirewallTcpService, value);
    case 25:
        return firewall("KZFirewallRemoveTCPPortRule", &pFirewallTcpService, value);
    default:
        return 0;
    }
}

int32_t vxtcpKill_WSock(DevTabEntry* row) {
    SockPram* p = record(row);
    if (!own_row(row) || p == nullptr) return KZIO_ERROR;
    close_socket(p);
    set_status(row, KZIO_TCP_NO_CONNECTION);
    if (p->lock != 0) KZOS_CloseSemaphore(p->lock);
    p->lock = 0;
    if (row->kind == 'q' &&
        firewall("KZFirewallRemoveTCPPortRule", &pFirewallTcpService, kModbusTcpPort) == KZIO_ERROR)
        firewall_event("FirewallRuleRemove");
    KZOS_FreeMem(p);
    *row->dvram = nullptr;
    return 0;
}

int32_t PQNvxtcprecv_WSock(DevTabEntry* row, char* buffer, int32_t size, int32_t, sockaddr*, int32_t*) {
    if (!own_row(row)) {
        KZOS_SleepMillisec(1000);
        return KZIO_OTHER_CPU;
    }
    SockPram* p = record(row);
    if (p == nullptr || p->socket == -1 || buffer == nullptr || size <= 0) return KZIO_ERROR;
    if (sim_wait_io(p->socket, POLLIN, p->timeout > 0 ? int64_t{p->timeout} * 1'000'000 : 0) != 1) return KZIO_TIMEOUT;
    ssize_t n = receive(p, p->socket, buffer, size, 0);
    return n > 0 ? static_cast<int32_t>(n) : KZIO_TIMEOUT;
}

int32_t vxtcpupdate_WSock(DevTabEntry* row) {
    if (row->kind != 'f') return 0;
    SockPram* p = record(row);
    if (!own_row(row) || p == nullptr) return KZIO_ERROR;
    close_socket(p);
    set_status(row, KZIO_TCP_NO_CONNECTION);
    return 0;
}

int32_t xionullblock_WSock(DevTabEntry*) {
    KZOS_SuspendProcess(KZOS_GetCurrentProcessid());
    return 0;
}

int32_t vxionull_WSock(DevTabEntry*) {
    KZOS_SleepMillisec(1000);
    return 0;
}

// ---------------------------------------------------------------- multicast

namespace {

// The address of an Ethernet port of this CPU, as the board gives it.
in_addr interface_address(int port) {
    char text[KZ_IP_TEXT_LEN];
    in_addr a{};
    if (KZIPGet(port, text) != 0 || inet_pton(AF_INET, text, &a) != 1) a.s_addr = htonl(INADDR_ANY);
    return a;
}

int32_t membership(int socket, const char* group, int port, int option) {
    ip_mreq m{};
    if (group == nullptr || inet_pton(AF_INET, group, &m.imr_multiaddr) != 1) return KZIO_ERROR;
    m.imr_interface = interface_address(port);
    return setsockopt(socket, IPPROTO_IP, option, &m, sizeof m) == 0 ? 0 : KZIO_ERROR;
}

}  // namespace

int32_t vxMCastAddMembership(int socket, const char* group, int port) {
    return membership(socket, group, port, IP_ADD_MEMBERSHIP);
}

int32_t vxMCastDropMembership(int socket, const char* group, int port) {
    return membership(socket, group, port, IP_DROP_MEMBERSHIP);
}

int32_t vxMCastSetIF(int socket, int port) {
    in_addr a = interface_address(port);
    if (setsockopt(socket, IPPROTO_IP, IP_MULTICAST_IF, &a, sizeof a) != 0) {
        std::printf("setsockopt IP_MULTICAST_IF error\n");
        return KZIO_ERROR;
    }
    return 0;
}
