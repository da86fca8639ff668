// Modbus transports (RTU, ASCII, RTU in UDP, the slave side of Modbus TCP) and the Modbus TCP
// listener "scan_tcp" (see modbus_transport.h).
#include "runtime/comms/modbus/modbus_transport.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "runtime/comms/modbus/modbus_slave.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/netcfg.h"
#include "runtime/tmr/start.h"

ModbusDescriptor ModbusClassicDescriptor = {KZtcp_server_modread, KZtcp_client_modread,
                                            KZtcp_server_modwrite, KZtcp_client_modwrite};
ModbusDescriptor* ModbusDescriptorPtr = &ModbusClassicDescriptor;

uint8_t Tcp502Buf[kTcp502BufBytes];
int32_t Tcp502ct = 0;
const int32_t TCPModPort = 8;
const int32_t TCPModPortB = 19;
const int32_t TCPModPortC = 28;
const int32_t TCP_scan_timeout = 21000;
TcpModRow TCPMods[kTcpModRows + 1] = {{0, -1, -1}};

namespace {

constexpr int kListenBacklog = 5;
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

// The listening socket on port 502 of this CPU's own address; -1 on failure.
int open_listener() {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    int on = 1;
    const bool ok = set_socket_options(s) &&
                    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
                    KZIO_bindOwnAddress(s, kModbusTcpPort) == 0 && ::listen(s, kListenBacklog) == 0;
    if (!ok) {
        KZOS_CloseSocket(s);
        return -1;
    }
    return s;
}

// Connections accepted and waiting for their first request. A connection that sends no request
// is held up to TCP_scan_timeout, but once every place is taken and another connection waits to
// be accepted, the one that has waited longest gives way to it after a short grace: else a few
// idle clients that connect again whenever they are shut keep every master off the link. A
// client slow to send its first request keeps its place while the others come and go.
constexpr int kFirstWaitPlaces = 4;
constexpr int32_t kFirstLookMs = 20;   // how often the listener looks at them
constexpr int32_t kIdleGraceMs = 100;
struct FirstWait {
    int fd = -1;
    int32_t waited = 0;   // ms
};

enum class FirstRequest { Waiting, Here, Gone };

// Where the first request of an accepted connection stands: Here once a whole frame waits (or
// a header the frame reader refuses); Gone when the client closed first.
FirstRequest first_request(int accepted) {
    const int32_t n = KZIO_sockWaiting(accepted);   // a look that dates the request
    uint8_t h[kMbapHeader];
    if (n >= kMbapHeader && ::recv(accepted, h, sizeof h, MSG_PEEK | MSG_DONTWAIT) == kMbapHeader &&
        (h[2] != 0 || h[3] != 0 || h[4] != 0 || n >= kMbapHeader + h[5]))
        return FirstRequest::Here;
    pollfd closed{accepted, POLLRDHUP, 0};
    return ::poll(&closed, 1, 0) > 0 ? FirstRequest::Gone : FirstRequest::Waiting;
}

// The place for a connection that waits to be accepted: a free one, else that of the one that
// has waited longest once it has had its grace; null when none.
FirstWait* place_for_next(FirstWait (&places)[kFirstWaitPlaces]) {
    FirstWait* longest = nullptr;
    for (FirstWait& w : places) {
        if (w.fd < 0) return &w;
        if (longest == nullptr || w.waited > longest->waited) longest = &w;
    }
    return longest->waited >= kIdleGraceMs ? longest : nullptr;
}

// Hands the accepted socket to the first slave port whose unit id the first request names and
// whose TCP device of this CPU waits for a connection. False when none takes it.
bool hand_over(int accepted) {
    if (Tcp502ct < kMbapHeader + 1) return false;
    const uint8_t unit = Tcp502Buf[6];
    for (const TcpModRow* row = TCPMods; row->port_index >= 0; ++row) {
        if (row->kind != 1) continue;
        if (row->port_index >= tmr_app.num_mr_i || row->unit_index >= tmr_app.num_mr_i) continue;
        if ((tmr_app.mr_i[row->unit_index] & 0xFF) != unit) continue;
        const int32_t device = tmr_app.mr_i[row->port_index];
        if (!own_device(device) || devtab[device].kind != 'f') continue;
        int32_t* state = modbus_device_state(device);
        int32_t* sock = modbus_device_socket(device);
        if (state == nullptr || sock == nullptr || *state != mbconn::kNone) continue;
        if (*sock != -1) KZOS_CloseSocket(*sock);
        *sock = accepted;
        *state = mbconn::kHandedOver;   // published after the buffer is filled
        return true;
    }
    return false;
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
    if (int32_t* sock = modbus_device_socket(device)) {
        abort_close(*sock);
        *sock = -1;
    }
    if (int32_t* state = modbus_device_state(device)) *state = mbconn::kNone;
    if (wait == 1) KZOS_SleepMillisec(200);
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
    int32_t* state = modbus_device_state(device);
    int32_t* sock = modbus_device_socket(device);
    if (state == nullptr || sock == nullptr) {
        rec->status = mbstat::kDeviceError;
        return;
    }
    for (int attempt = 0; attempt < kServerAttempts; ++attempt) {
        switch (*state) {
        case mbconn::kNone:
            g_port_waits = true;
            KZOS_SleepMillisec(200);
            break;
        case mbconn::kHandedOver:
            modbus_mbap_parse(Tcp502Buf, Tcp502ct, rec);
            *state = mbconn::kServing;
            return;
        case mbconn::kServing: {
            uint8_t bytes[kTcpFrameMax];
            const int32_t r = KZIO_devRecvfrom(device, reinterpret_cast<char*>(bytes), sizeof bytes, 0,
                                               nullptr, nullptr);
            if (KZSetModStatusValue(r, rec) != 0) {
                MOD_ShutdownTCPSocket(device, 0);
                return;
            }
            modbus_mbap_parse(bytes, r, rec);
            return;
        }
        default:
            MOD_ShutdownTCPSocket(device, 0);
            break;
        }
        KZOS_SleepMillisec(5);
    }
    rec->status = mbstat::kTimeout;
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
    // Work records of the accepted and the saved listening socket.
    auto* accepted_rec = static_cast<int32_t*>(KZOS_GetMem(sizeof(SockPram)));
    auto* saved_rec = static_cast<int32_t*>(KZOS_GetMem(sizeof(SockPram)));
    if (accepted_rec == nullptr || saved_rec == nullptr) {
        std::printf("Modbus could not allocate memory\n");
        if (accepted_rec != nullptr) KZOS_FreeMem(accepted_rec);
        if (saved_rec != nullptr) KZOS_FreeMem(saved_rec);
        return 0;
    }
    KZOS_WaitSemaphore(app_inited, -1);
    build_tcpmods();
    const int32_t device = listener_device();
    for (;;) {
        // Nothing listens (a master's connect is refused) until the application runs and a
        // slave port waits for a connection: a connection accepted before would be answered
        // only once a port serves, seconds late, after its master has given up on the request
        // and taken the late answer for its next one.
        while (ApplicationRunning != 1 || !g_port_waits) KZOS_SleepMillisec(kListenerIdleMs);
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
        *saved_rec = lp->socket;
        FirstWait places[kFirstWaitPlaces];
        while (ApplicationRunning == 1) {
            // The first of the waiting connections whose request has come, or that ends.
            int a = -1;
            for (FirstWait& w : places) {
                if (w.fd < 0) continue;
                const FirstRequest f = first_request(w.fd);
                if (f == FirstRequest::Waiting && w.waited < TCP_scan_timeout) continue;
                if (f != FirstRequest::Here) {
                    KZOS_CloseSocket(w.fd);
                    w = {};
                    continue;
                }
                a = w.fd;
                w = {};
                break;
            }
            if (a < 0) {
                // A connection that waits to be accepted, when it has a place; else a look later.
                FirstWait* place = place_for_next(places);
                pollfd next{*saved_rec, POLLIN, 0};
                if (place != nullptr && ::poll(&next, 1, 0) > 0) {
                    const int n = ::accept4(*saved_rec, nullptr, nullptr, SOCK_CLOEXEC);
                    if (n < 0) continue;
                    if (!set_socket_options(n)) {
                        KZOS_CloseSocket(n);
                        continue;
                    }
                    if (place->fd >= 0) KZOS_CloseSocket(place->fd);   // gives way
                    *place = {n, 0};
                    continue;
                }
                KZOS_SleepMillisec(kFirstLookMs);
                for (FirstWait& w : places) w.waited += kFirstLookMs;
                continue;
            }
            *accepted_rec = a;
            // The first request, read through the listener device with the accepted socket
            // standing in for the listening one.
            const int32_t timeout = lp->timeout;
            lp->socket = a;
            lp->timeout = TCP_scan_timeout;
            const int32_t r = KZIO_devRecvfrom(device, reinterpret_cast<char*>(Tcp502Buf),
                                               kTcp502BufBytes, 0, nullptr, nullptr);
            const bool still_open = lp->socket == a;   // the driver closes a refused frame's
            lp->socket = *saved_rec;
            lp->timeout = timeout;
            if (r < 0) {
                if (still_open) KZOS_CloseSocket(a);
                continue;
            }
            Tcp502ct = r;
            if (!hand_over(a)) {
                // Nothing was handed over, so nothing in Tcp502Buf waits for a port: the next
                // master is accepted at once. (A master that keeps connecting with a unit id no
                // port serves would otherwise hold each new connection back 400 ms.)
                KZOS_CloseSocket(a);
                continue;
            }
            // The port copies the first request out of Tcp502Buf meanwhile.
            KZOS_SleepMillisec(200);
            KZOS_SleepMillisec(200);
            for (FirstWait& w : places) w.waited += 400;
        }
        for (FirstWait& w : places)
            if (w.fd >= 0) KZOS_CloseSocket(w.fd);
        // Refused while the application stands, rather than queued for a late answer.
        KZOS_CloseSocket(lp->socket);
        lp->socket = -1;
        KZOS_SleepMillisec(5);
    }
    return 0;
}
