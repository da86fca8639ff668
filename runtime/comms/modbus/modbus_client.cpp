// The client side of Modbus TCP, used by the master: connect on demand, send behind an MBAP
// header of transaction id 0, receive one whole MBAP frame.
//
// The socket binds to this CPU's own address. The peer is PentEthPortIP of the device, on the
// device's PentEthPortNum port when one is set (502 otherwise; the setting lets tests use a free
// port).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>

#include "runtime/comms/modbus/modbus_transport.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/netcfg.h"

namespace {

constexpr int kConnectAttempts = 202;   // 100 ms apart: about 20 s
constexpr int kConnectRetryMs = 100;

bool own_device(int32_t device) {
    return device >= 0 && device < ndevs && devtab[device].slot == CpuSlot;
}

int new_socket() {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    int on = 1;
    const bool ok = ioctl(s, FIONBIO, &on) == 0 &&
                    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0 &&
                    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
                    KZIO_bindOwnAddress(s, 0) == 0;
    if (!ok) {
        KZOS_CloseSocket(s);
        return -1;
    }
    return s;
}

sockaddr_in peer_of(int32_t device) {
    const int port = PentEthPortNum[device] != 0 ? (PentEthPortNum[device] & 0xFFFF) : kModbusTcpPort;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(netcfg_port(port)));
    a.sin_addr.s_addr = htonl(static_cast<uint32_t>(PentEthPortIP[device]));
    return a;
}

// Tries to connect until the connection is made: true when it is.
bool connect_peer(int s, int32_t device) {
    const sockaddr_in peer = peer_of(device);
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        int r;
        {
            SimHostBlock io;
            r = ::connect(s, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
        }
        if (r == 0 || errno == EISCONN) return true;
        KZOS_SleepMillisec(kConnectRetryMs);
    }
    return false;
}

bool send_all(int s, const uint8_t* data, int n) {
    while (n > 0) {
        ssize_t w;
        {
            SimHostBlock io;
            w = ::send(s, data, static_cast<size_t>(n), MSG_NOSIGNAL);
        }
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= static_cast<int>(w);
    }
    return true;
}

}  // namespace

void KZtcp_client_modwrite(int32_t device, ModbusFrameRecord* rec) {
    if (!own_device(device)) {
        rec->status = mbstat::kOtherCpu;
        return;
    }
    int32_t* state = modbus_device_state(device);
    int32_t* sock = modbus_device_socket(device);
    if (state == nullptr || sock == nullptr) return;
    if (*state == mbconn::kNone) {
        if (*sock != -1) KZOS_CloseSocket(*sock);
        *sock = new_socket();
        if (*sock == -1) return;
        *state = mbconn::kConnecting;
    }
    if (*state == mbconn::kConnecting) {
        if (!connect_peer(*sock, device)) {
            KZOS_CloseSocket(*sock);
            *sock = -1;
            *state = mbconn::kNone;
            return;
        }
        *state = mbconn::kConnected;
    }
    if (*state != mbconn::kConnected) return;
    static constexpr uint8_t kHeader[kMbapHeader] = {0, 0, 0, 0, 0, 0};   // transaction id 0
    uint8_t out[kTcpFrameMax];
    const int n = modbus_mbap_encode(kHeader, *rec, out, sizeof out);
    send_all(*sock, out, n);
}

void KZtcp_client_modread(int32_t device, ModbusFrameRecord* rec) {
    if (!own_device(device)) {
        rec->status = mbstat::kOtherCpu;
        return;
    }
    int32_t* sock = modbus_device_socket(device);
    if (sock == nullptr || *sock == -1) {
        rec->status = mbstat::kTimeout;
        return;
    }
    uint8_t bytes[kTcpFrameMax];
    const int32_t r = KZIO_devRecvfrom(device, reinterpret_cast<char*>(bytes), sizeof bytes, 0,
                                       nullptr, nullptr);
    if (KZSetModStatusValue(r, rec) != 0) return;
    // The header must say protocol 0 and the frame's own length, else the reply is refused.
    modbus_mbap_parse(bytes, r, rec);
}
