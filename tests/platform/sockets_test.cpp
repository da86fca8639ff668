// Socket devices: a UDP row answering datagrams, a TCP row carrying Modbus TCP frames to and
// from an ordinary client, and the three CPUs serving one port number on their own addresses.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/tcp.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "tests/platform/devices_test_support.h"

using namespace devtest;

namespace {

void (*g_body)();

void run_on_cpu(void (*body)()) {
    g_body = body;
    SimLocalCpu cpu(0);
    cpu.run(+[](int) {
        ApplicationRunning = 1;
        g_body();
        release_all_rows();
        ApplicationRunning = 0;
        CpuSlot = 1;
        return 0;
    });
    netcfg_reset();
}

// A plain UDP client, on 127.0.0.1 unless told otherwise.
struct UdpClient {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in me{};
    explicit UdpClient(uint32_t addr = 0x7F000001u) {
        me = addr_of(addr, 0);
        ::bind(fd, reinterpret_cast<sockaddr*>(&me), sizeof me);
        socklen_t len = sizeof me;
        getsockname(fd, reinterpret_cast<sockaddr*>(&me), &len);
    }
    ~UdpClient() { ::close(fd); }
    void send(const std::string& text, uint32_t addr, int port) const {
        sockaddr_in to = addr_of(addr, port);
        ::sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    std::string receive(sockaddr_in* from = nullptr) const {
        char buf[256];
        if (!wait_readable(fd)) return "<nothing>";
        sockaddr_in f{};
        socklen_t len = sizeof f;
        ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&f), &len);
        if (from != nullptr) *from = f;
        return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
    }
};

// The datagram must be in the row's socket before a read in test pace.
void wait_row_readable(int n) {
    auto* p = static_cast<SockPram*>(*devtab[n].dvram);
    EXPECT_TRUE(wait_readable(p->socket));
}

TEST(Sockets, UdpRowAnswersDatagrams) {
    run_on_cpu(+[] {
        const int port = hand_over_port(SOCK_DGRAM, 5001, {0});
        ASSERT_NE(port, 0);
        UdpClient client;
        CpuSlot = 1;
        ASSERT_EQ(KZIO_devInit(4), 0);
        EXPECT_EQ(*devtab[4].fault, 0);
        const uint32_t me = netcfg_cpu_addr(0);
        char buf[64];

        client.send("ping", me, port);
        wait_row_readable(4);
        EXPECT_EQ(KZIO_devRead(4, buf, sizeof buf), 4);
        EXPECT_EQ(std::string(buf, 4), "ping");
        EXPECT_EQ(KZIO_devWrite(4, "pong", 4), 0);           // back to the last sender
        sockaddr_in from{};
        EXPECT_EQ(client.receive(&from), "pong");
        EXPECT_EQ(ntohl(from.sin_addr.s_addr), me);
        EXPECT_EQ(ntohs(from.sin_port), port);

        client.send("abc", me, port);
        wait_row_readable(4);
        sockaddr_in src{};
        int32_t src_len = sizeof src;
        EXPECT_EQ(KZIO_devRecvfrom(4, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&src), &src_len), 3);
        EXPECT_EQ(src.sin_port, client.me.sin_port);
        EXPECT_EQ(KZIO_devSendto(4, "xyz", 3, 0, reinterpret_cast<sockaddr*>(&src), src_len), 0);
        EXPECT_EQ(client.receive(), "xyz");

        client.send("Q", me, port);
        wait_row_readable(4);
        EXPECT_EQ(KZIO_devGetc(4), 'Q');
        EXPECT_EQ(KZIO_devPutc(4, 0x152), 0);
        EXPECT_EQ(client.receive(), "R");

        // Time-out units of 5 ms; nothing arriving gives the time-out code.
        EXPECT_EQ(KZIO_devControl(4, 20, 7, 0), 0);
        EXPECT_EQ(static_cast<SockPram*>(*devtab[4].dvram)->timeout, 1);
        EXPECT_EQ(KZIO_devControl(4, 20, 100, 0), 0);
        EXPECT_EQ(static_cast<SockPram*>(*devtab[4].dvram)->timeout, 20);
        EXPECT_EQ(KZIO_devRead(4, buf, sizeof buf), KZIO_TIMEOUT);

        // A send the OS refuses is reported and counted.
        int32_t errors = sockWriteError;
        sockaddr_in nowhere = addr_of(0x7F000001u, 0);
        EXPECT_EQ(KZIO_devSendto(4, "x", 1, 0, reinterpret_cast<sockaddr*>(&nowhere), sizeof nowhere), KZIO_ERROR);
        EXPECT_EQ(sockWriteError, errors + 1);

        // Rows of other CPUs.
        uint32_t t0 = tickGet();
        EXPECT_EQ(KZIO_devRead(15, buf, sizeof buf), KZIO_OTHER_CPU);
        EXPECT_GE(tickGet() - t0, 200u);
        EXPECT_EQ(KZIO_devInit(15), KZIO_ERROR);
        EXPECT_EQ(*devtab[15].dvram, nullptr);
        EXPECT_EQ(KZIO_devWrite(15, "x", 1), KZIO_ERROR);
    });
}

// A row with a configured peer takes datagrams only from it: the peer's address, and its port
// when one is set; the others are dropped and counted, and the read goes on to the next one.
TEST(Sockets, UdpRowTakesDatagramsOnlyFromItsConfiguredPeer) {
    run_on_cpu(+[] {
        const int port = hand_over_port(SOCK_DGRAM, 5005, {0});
        ASSERT_NE(port, 0);
        UdpClient peer, same_host, stranger(0x7F000002u);
        const uint32_t me = netcfg_cpu_addr(0);
        struct Case {
            int32_t peer_port;                 // PentEthPortNum: 0 any port of the peer's address
            const UdpClient* sender;
            bool taken;
        } const cases[] = {
            {0, &peer, true},       {0, &same_host, true},  {0, &stranger, false},
            {-1, &peer, true},      {-1, &same_host, false}, {-1, &stranger, false},
        };
        CpuSlot = 1;
        PentEthPortIP[11] = 0x7F000001;
        ASSERT_EQ(KZIO_devInit(11), 0);
        for (const Case& c : cases) {
            PentEthPortNum[11] = c.peer_port < 0 ? ntohs(peer.me.sin_port) : c.peer_port;
            ASSERT_EQ(xudpupdate_WSock(&devtab[11]), 0);
            EXPECT_EQ(KZIO_devControl(11, 20, 100, 0), 0);   // reads give up after 100 ms
            char buf[64];
            for (bool recvfrom : {false, true}) {
                SCOPED_TRACE(testing::Message() << "peer port " << c.peer_port << ", sender port "
                                                << ntohs(c.sender->me.sin_port) << ", recvfrom " << recvfrom);
                const int32_t refused = sockPeerRefused;
                c.sender->send("cmd", me, port);
                wait_row_readable(11);
                sockaddr_in src{};
                int32_t src_len = sizeof src;
                const int32_t r = recvfrom ? KZIO_devRecvfrom(11, buf, sizeof buf, 0,
                                                              reinterpret_cast<sockaddr*>(&src), &src_len)
                                           : KZIO_devRead(11, buf, sizeof buf);
                EXPECT_EQ(r, c.taken ? 3 : KZIO_TIMEOUT);
                EXPECT_EQ(sockPeerRefused, refused + (c.taken ? 0 : 1));
                if (c.taken && recvfrom) {
                    EXPECT_EQ(src.sin_port, c.sender->me.sin_port);
                }
            }
            // A dropped datagram does not hide the peer's next one.
            if (!c.taken) {
                c.sender->send("bad", me, port);
                peer.send("good", me, port);
                wait_row_readable(11);
                EXPECT_EQ(KZIO_devRead(11, buf, sizeof buf), 4);
                EXPECT_EQ(std::string(buf, 4), "good");
            }
        }
        PentEthPortIP[11] = 0;
        PentEthPortNum[11] = 0;
    });
}

TEST(Sockets, UdpBindFailureMarksTheFaultPin) {
    run_on_cpu(+[] {
        // The squatter holds a port the kernel picked; the row is mapped to it.
        const int squatter = bind_own(SOCK_DGRAM, 0, 0);
        ASSERT_GE(squatter, 0);
        sockaddr_in a{};
        socklen_t len = sizeof a;
        ::getsockname(squatter, reinterpret_cast<sockaddr*>(&a), &len);
        netcfg_map_port(5002, ntohs(a.sin_port));
        CpuSlot = 1;
        EXPECT_EQ(KZIO_devInit(5), KZIO_ERROR);
        EXPECT_EQ(*devtab[5].fault, 1);
        EXPECT_EQ(static_cast<SockPram*>(*devtab[5].dvram)->socket, -1);
        EXPECT_EQ(KZIO_devWrite(5, "x", 1), KZIO_ERROR);
        ::close(squatter);
    });
}

TEST(Sockets, ThreeCpusServeTheSamePortOnTheirOwnAddresses) {
    run_on_cpu(+[] {
        const int port = hand_over_port(SOCK_DGRAM, 5001, {0, 1, 2});
        ASSERT_NE(port, 0);
        const int rows[3] = {4, 15, 24};
        const int32_t slots[3] = {1, 7, 13};
        for (int cpu = 0; cpu < 3; ++cpu) {
            CpuSlot = slots[cpu];
            ASSERT_EQ(KZIO_devInit(rows[cpu]), 0) << cpu;
        }
        UdpClient client;
        for (int cpu = 0; cpu < 3; ++cpu) client.send(std::string(1, static_cast<char>('A' + cpu)), netcfg_cpu_addr(cpu), port);
        for (int cpu = 0; cpu < 3; ++cpu) {
            CpuSlot = slots[cpu];
            wait_row_readable(rows[cpu]);
            char buf[8];
            EXPECT_EQ(KZIO_devRead(rows[cpu], buf, sizeof buf), 1);
            EXPECT_EQ(buf[0], 'A' + cpu);
            EXPECT_EQ(KZIO_devWrite(rows[cpu], "r", 1), 0);
            sockaddr_in from{};
            EXPECT_EQ(client.receive(&from), "r");
            EXPECT_EQ(ntohl(from.sin_addr.s_addr), netcfg_cpu_addr(cpu));
        }
        // A TCP listener of each CPU on one port number, too, keeping what its owner set before
        // the bind: a non-blocking listener whose accept blocked would stop its CPU.
        const int tcp_port = hand_over_port(SOCK_STREAM, 502, {0, 1, 2});
        ASSERT_NE(tcp_port, 0);
        int listeners[3];
        for (int cpu = 0; cpu < 3; ++cpu) {
            CpuSlot = slots[cpu];
            listeners[cpu] = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            int on = 1;
            ASSERT_EQ(setsockopt(listeners[cpu], IPPROTO_TCP, TCP_NODELAY, &on, sizeof on), 0);
            EXPECT_EQ(KZIO_bindOwnAddress(listeners[cpu], 502), 0) << cpu;
            EXPECT_EQ(::listen(listeners[cpu], 1), 0);
            sockaddr_in a{};
            socklen_t len = sizeof a;
            ::getsockname(listeners[cpu], reinterpret_cast<sockaddr*>(&a), &len);
            EXPECT_EQ(ntohl(a.sin_addr.s_addr), netcfg_cpu_addr(cpu));
            EXPECT_EQ(ntohs(a.sin_port), tcp_port);
            EXPECT_NE(::fcntl(listeners[cpu], F_GETFL) & O_NONBLOCK, 0) << cpu;
            int nodelay = 0;
            len = sizeof nodelay;
            ::getsockopt(listeners[cpu], IPPROTO_TCP, TCP_NODELAY, &nodelay, &len);
            EXPECT_NE(nodelay, 0) << cpu;
        }
        for (int fd : listeners) ::close(fd);
    });
}

// ---- TCP: an ordinary Modbus TCP client against row 7 of CPU A ----

int g_tcp_port = 0;
std::atomic<int> g_step{0};
std::atomic<int> g_client_saw_close{0};
std::string g_client_reply;

std::string mbap(uint16_t length, const std::string& body, uint8_t protocol_lo = 0) {
    std::string h("\x00\x01\x00", 3);
    h += static_cast<char>(protocol_lo);
    h += static_cast<char>(length >> 8);
    h += static_cast<char>(length & 0xFF);
    return h + body;
}

int client_connect() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to = addr_of(netcfg_cpu_addr(0), g_tcp_port);
    timeval tv{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return -1;
    return fd;
}

void wait_step(int n) {
    for (int i = 0; i < 5000 && g_step.load() < n; ++i) usleep(1000);
}

void client_body() {
    int fd = client_connect();
    if (fd < 0) return;
    // A 12-byte request in pieces of 3, 4 and 5 bytes.
    std::string req = mbap(6, std::string("\x01\x03\x00\x10\x00\x02", 6));
    ::send(fd, req.data(), 3, 0);
    usleep(20000);
    ::send(fd, req.data() + 3, 4, 0);
    usleep(20000);
    ::send(fd, req.data() + 7, 5, 0);
    char buf[64];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    g_client_reply.assign(buf, n > 0 ? static_cast<size_t>(n) : 0);
    // Two requests in one segment, then a byte for getc.
    std::string two = mbap(3, std::string("\x01\x07\x00", 3)) + mbap(2, "\x01\x11") + "Z";
    ::send(fd, two.data(), two.size(), 0);
    wait_step(1);
    // A header with another protocol id: refused, the connection is closed.
    std::string bad = mbap(2, "\x01\x11", 1);
    ::send(fd, bad.data(), bad.size(), 0);
    n = ::recv(fd, buf, sizeof buf, 0);
    if (n == 0) g_client_saw_close.fetch_add(1);
    ::close(fd);
    // A second connection: quiet at first, then a header longer than the reader's buffer.
    fd = client_connect();
    wait_step(2);
    std::string big = mbap(200, std::string(200, 'x'));
    ::send(fd, big.data(), big.size(), 0);
    n = ::recv(fd, buf, sizeof buf, 0);
    if (n == 0) g_client_saw_close.fetch_add(1);
    ::close(fd);
}

int accept_on(int listener) {
    SimHostBlock io;
    return ::accept(listener, nullptr, nullptr);
}

TEST(Sockets, TcpRowCarriesModbusFramesForAnOrdinaryClient) {
    run_on_cpu(+[] {
        g_tcp_port = hand_over_port(SOCK_STREAM, 502, {0});
        ASSERT_NE(g_tcp_port, 0);
        g_step = 0;
        g_client_saw_close = 0;
        CpuSlot = 1;
        ASSERT_EQ(KZIO_devInit(7), 0);
        EXPECT_EQ(*devtab[7].status, KZIO_TCP_NO_CONNECTION);
        auto* p = static_cast<SockPram*>(*devtab[7].dvram);

        // What the communication runtime does: listen on this CPU's own address, hand the
        // accepted connection to the row.
        int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_EQ(KZIO_bindOwnAddress(listener, 502), 0);
        ASSERT_EQ(::listen(listener, 2), 0);
        std::thread client(client_body);
        p->socket = accept_on(listener);
        ASSERT_GE(p->socket, 0);
        *devtab[7].status = 16;

        char buf[64];
        EXPECT_EQ(KZIO_devRecvfrom(7, buf, sizeof buf, 0, nullptr, nullptr), 12);
        EXPECT_EQ(std::string(buf, 12), mbap(6, std::string("\x01\x03\x00\x10\x00\x02", 6)));
        std::string reply = mbap(7, std::string("\x01\x03\x04\x00\x2A\x00\x2B", 7));
        EXPECT_EQ(KZIO_devWrite(7, reply.data(), static_cast<int32_t>(reply.size())), 0);
        EXPECT_EQ(KZIO_devRecvfrom(7, buf, sizeof buf, 0, nullptr, nullptr), 9);
        EXPECT_EQ(std::string(buf, 9), mbap(3, std::string("\x01\x07\x00", 3)));
        EXPECT_EQ(KZIO_devRecvfrom(7, buf, sizeof buf, 0, nullptr, nullptr), 8);   // nothing lost
        EXPECT_EQ(KZIO_devGetc(7), 'Z');
        g_step = 1;
        int32_t refused = sockFrameRefused;
        EXPECT_EQ(KZIO_devRecvfrom(7, buf, sizeof buf, 0, nullptr, nullptr), KZIO_ERROR);
        EXPECT_EQ(p->socket, -1);
        EXPECT_EQ(*devtab[7].status, KZIO_TCP_NO_CONNECTION);
        EXPECT_EQ(KZIO_devWrite(7, "x", 1), KZIO_ERROR);     // no connection

        // Second connection: non-blocking with 1000 ms gives up after ~100 empty receives.
        p->socket = accept_on(listener);
        ASSERT_GE(p->socket, 0);
        EXPECT_EQ(KZIO_devControl(7, 16, 1, 0), 0);
        EXPECT_EQ(KZIO_devControl(7, 20, 1000, 0), 0);
        uint32_t t0 = tickGet();
        EXPECT_EQ(KZIO_devRecvfrom(7, buf, sizeof buf, 0, nullptr, nullptr), KZIO_TIMEOUT);
        EXPECT_GE(tickGet() - t0, 200u);
        EXPECT_LE(tickGet() - t0, 210u);
        fcntl(p->socket, F_SETFL, fcntl(p->socket, F_GETFL) & ~O_NONBLOCK);
        g_step = 2;
        EXPECT_EQ(KZIO_devRecvfrom(7, buf, sizeof buf, 0, nullptr, nullptr), KZIO_ERROR);
        EXPECT_EQ(sockFrameRefused, refused + 2);
        EXPECT_EQ(p->socket, -1);
        {
            SimHostBlock io;
            client.join();
        }
        EXPECT_EQ(g_client_reply, reply);
        EXPECT_EQ(g_client_saw_close.load(), 2);

        // A send the OS refuses is reported and counted.
        int pipe_fds[2];
        ASSERT_EQ(::pipe(pipe_fds), 0);
        p->socket = pipe_fds[1];
        int32_t errors = sockWriteError;
        EXPECT_EQ(KZIO_devWrite(7, "x", 1), KZIO_ERROR);
        EXPECT_EQ(sockWriteError, errors + 1);
        p->socket = -1;
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);

        // Rows of other CPUs: the receive entries answer after 1 s.
        t0 = tickGet();
        EXPECT_EQ(KZIO_devRecvfrom(18, buf, sizeof buf, 0, nullptr, nullptr), KZIO_OTHER_CPU);
        EXPECT_GE(tickGet() - t0, 200u);
        ::close(listener);
    });
}

TEST(Sockets, TcpFrameReaderRefusesABufferSmallerThanTheHeader) {
    run_on_cpu(+[] {
        g_tcp_port = hand_over_port(SOCK_STREAM, 502, {0});
        ASSERT_NE(g_tcp_port, 0);
        CpuSlot = 1;
        ASSERT_EQ(KZIO_devInit(7), 0);
        auto* p = static_cast<SockPram*>(*devtab[7].dvram);
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        p->socket = pair[0];
        *devtab[7].status = 16;
        const std::string frame = mbap(6, std::string("\x01\x03\x00\x10\x00\x02", 6));
        ASSERT_EQ(::write(pair[1], frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));

        // 1 to 5 bytes cannot hold the 6-byte header: refused before a byte is read.
        for (int32_t size = 1; size <= 5; ++size) {
            SCOPED_TRACE(size);
            char buf[16];
            std::memset(buf, 0x5A, sizeof buf);
            EXPECT_EQ(KZIO_devRecvfrom(7, buf, size, 0, nullptr, nullptr), KZIO_ERROR);
            for (char c : buf) EXPECT_EQ(c, 0x5A);
        }
        char buf[64];
        EXPECT_EQ(KZIO_devRecvfrom(7, buf, sizeof buf, 0, nullptr, nullptr), 12);
        EXPECT_EQ(std::string(buf, 12), frame);
        p->socket = -1;
        ::close(pair[0]);
        ::close(pair[1]);
    });
}

// How old data is (KZIO_sockDataAge). A TCP byte came after the last look at its socket that
// did not see it and by the arrival of the newest data the look that saw it found; bytes of one
// segment came together. A datagram is dated by its receive stamp. Host time passes here in
// sleeps of the CPU's own thread, which no look sees.
TEST(Sockets, DataIsDatedByTheLooksAtItsSocketAndADatagramByItsStamp) {
    run_on_cpu(+[] {
        g_tcp_port = hand_over_port(SOCK_STREAM, 502, {0});
        const int udp_port = hand_over_port(SOCK_DGRAM, 5001, {0});
        ASSERT_NE(g_tcp_port, 0);
        ASSERT_NE(udp_port, 0);
        CpuSlot = 1;
        ASSERT_EQ(KZIO_devInit(7), 0);
        ASSERT_EQ(KZIO_devInit(4), 0);
        auto* p = static_cast<SockPram*>(*devtab[7].dvram);
        int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_EQ(KZIO_bindOwnAddress(listener, 502), 0);
        ASSERT_EQ(::listen(listener, 1), 0);
        const int client = client_connect();
        ASSERT_GE(client, 0);
        p->socket = accept_on(listener);
        ASSERT_GE(p->socket, 0);
        KZIO_DataAge read{}, behind{};
        EXPECT_FALSE(KZIO_sockDataAge(p->socket, 0, &read)) << "nothing read yet";
        EXPECT_EQ(KZIO_sockWaiting(p->socket), 0);
        const std::string frame = mbap(6, std::string("\x01\x03\x00\x10\x00\x02", 6));
        char buf[64];

        // Two frames in one segment 200 ms after that look, looked at 300 ms later: both came
        // with it, at one time.
        ::usleep(200'000);
        const std::string two = frame + frame;
        ASSERT_EQ(::send(client, two.data(), two.size(), 0), 24);
        ::usleep(300'000);
        EXPECT_EQ(KZIO_sockWaiting(p->socket), 24);
        EXPECT_EQ(KZIO_devRecvfrom(7, buf, sizeof buf, 0, nullptr, nullptr), 12);
        ASSERT_TRUE(KZIO_sockDataAge(p->socket, 0, &read));
        ASSERT_TRUE(KZIO_sockDataAge(p->socket, 1, &behind));
        EXPECT_GE(read.at_least_ms, 295);
        EXPECT_EQ(read.at_most_ms, read.at_least_ms);
        EXPECT_LE(behind.at_most_ms - read.at_least_ms, 1) << "came with the frame read";
        EXPECT_EQ(KZIO_devRecvfrom(7, buf, sizeof buf, 0, nullptr, nullptr), 12);
        EXPECT_FALSE(KZIO_sockDataAge(p->socket, 1, &behind)) << "nothing waits";

        // Two segments 300 ms apart, looked at 300 ms after the second: the first may have come
        // as early as the last look, 600 ms ago; the two may lie 300 ms or more apart.
        ASSERT_EQ(::send(client, frame.data(), frame.size(), 0), 12);
        ::usleep(300'000);
        ASSERT_EQ(::send(client, frame.data(), frame.size(), 0), 12);
        ::usleep(300'000);
        EXPECT_EQ(KZIO_devRecvfrom(7, buf, sizeof buf, 0, nullptr, nullptr), 12);
        ASSERT_TRUE(KZIO_sockDataAge(p->socket, 0, &read));
        ASSERT_TRUE(KZIO_sockDataAge(p->socket, 1, &behind));
        EXPECT_GE(read.at_most_ms, 600);
        EXPECT_LE(behind.at_least_ms, behind.at_most_ms);
        EXPECT_GE(read.at_most_ms - behind.at_least_ms, 290);
        EXPECT_EQ(KZIO_devRecvfrom(7, buf, sizeof buf, 0, nullptr, nullptr), 12);
        ::close(client);
        ::close(p->socket);
        p->socket = -1;
        ::close(listener);

        // A datagram read 200 ms after it came.
        UdpClient sender;
        EXPECT_FALSE(KZIO_sockDataAge(static_cast<SockPram*>(*devtab[4].dvram)->socket, 0, &read));
        sender.send("late", netcfg_cpu_addr(0), udp_port);
        wait_row_readable(4);
        ::usleep(200'000);
        EXPECT_EQ(KZIO_devRead(4, buf, sizeof buf), 4);
        ASSERT_TRUE(KZIO_sockDataAge(static_cast<SockPram*>(*devtab[4].dvram)->socket, 0, &read));
        EXPECT_GE(read.at_least_ms, 200);
        EXPECT_EQ(read.at_most_ms, read.at_least_ms);
    });
}

}  // namespace
