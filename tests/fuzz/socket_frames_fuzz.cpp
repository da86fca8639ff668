// The socket drivers' readers on bytes from a peer: the Modbus TCP frame reader, the TCP stream
// read and getc, and the UDP read, recvfrom and getc. Input: reader (1 byte), the caller's buffer
// size (2 bytes, 1 .. 1024; the buffer is exactly that long, so a write past it is caught),
// the driver's time-out word (1 byte), then what the peer sends: a TCP byte stream (then the
// peer's end of sending), or UDP datagrams each preceded by its length byte.
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "runtime/platform/devices.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

enum Reader { TcpFrame, TcpRead, TcpGetc, UdpRead, UdpRecvfrom, UdpGetc, kReaders };

int pending(int fd) {
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Cursor in{data, size};
    const int reader = in.u8() % kReaders;
    const int32_t high = in.u8();
    const int32_t buffer_size = 1 + (high << 8 | in.u8()) % 1024;
    const int32_t timeout = in.u8();
    const bool tcp = reader <= TcpGetc;

    int fds[2];
    if (::socketpair(AF_UNIX, tcp ? SOCK_STREAM : SOCK_DGRAM, 0, fds) != 0) __builtin_trap();
    if (tcp) {
        if (in.n > 0 && ::write(fds[1], in.p, in.n) != static_cast<ssize_t>(in.n)) __builtin_trap();
        ::shutdown(fds[1], SHUT_WR);
    } else {
        while (in.n > 0) {
            size_t len = in.u8();
            if (len > in.n) len = in.n;
            if (::send(fds[1], in.p, len, 0) < 0) break;
            in.p += len;
            in.n -= len;
        }
    }

    SockPram p{};
    p.socket = fds[0];
    p.timeout = timeout;
    void* record = &p;
    int32_t status = 0;
    DevTabEntry row{};
    row.index = 5;
    row.kind = tcp ? 'q' : 'c';
    row.slot = static_cast<uint8_t>(CpuSlot);
    row.dvram = &record;
    row.status = &status;

    std::vector<char> buffer(static_cast<size_t>(buffer_size));
    sockaddr_in from{};
    // The stream readers and the getc calls wait for ever on an empty connection (the
    // communication runtime ends them): call them only while bytes are waiting.
    for (int calls = 0; calls < 300 && p.socket != -1; ++calls) {
        const bool waiting = pending(p.socket) > 0;
        int32_t r = 0;
        switch (reader) {
        case TcpFrame: r = vxtcprecv_WSock(&row, buffer.data(), buffer_size, 0, nullptr, nullptr); break;
        case TcpRead: r = waiting ? vxtcpread_WSock(&row, buffer.data(), buffer_size) : KZIO_TIMEOUT; break;
        case TcpGetc: r = waiting ? vxtcpgetc_WSock(&row) : KZIO_TIMEOUT; break;
        case UdpRead: r = waiting ? vxudpread_WSock(&row, buffer.data(), buffer_size) : KZIO_TIMEOUT; break;
        case UdpRecvfrom: {
            int32_t from_length = sizeof from;
            r = waiting ? vxudprecvfrom_WSock(&row, buffer.data(), buffer_size, 0,
                                              reinterpret_cast<sockaddr*>(&from), &from_length)
                        : KZIO_TIMEOUT;
            break;
        }
        case UdpGetc: r = waiting ? vxudpgetc_WSock(&row) : KZIO_TIMEOUT; break;
        }
        if (r == KZIO_ERROR || r == KZIO_TIMEOUT) break;
    }
    if (p.socket != -1) ::close(p.socket);   // a refused frame has closed it already
    ::close(fds[1]);
    return 0;
}
