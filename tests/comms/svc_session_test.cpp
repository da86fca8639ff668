// TCP sessions of the service protocol served side by side on one local CPU, each over a socket
// pair: wrong service keys are answered later and later and said on the console without
// flooding it, while a right key and the other sessions are answered at once; a client that
// stops reading its replies holds neither the other sessions nor the serving task, and neither
// does a write that waits for the CPUs' exchange (on TCP and on a serial port), which is answered
// 4 and taken back when it cannot be exchanged.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <regex>
#include <string>

#include "runtime/appif/framework_start.h"
#include "runtime/comms/service/qv_serial.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/tmr_lock.h"
#include "svc_fixture.h"

using namespace svc;

namespace {

// A client on session record i: the controller's end of a socket pair goes in the record.
struct Client {
    int fd = -1;
    QvTcpPort* s = nullptr;

    // tcp: a loopback TCP connection in place of the socket pair (a reset needs TCP).
    Client(int i, uint32_t addr, int buffer = 0, bool tcp = false) {
        int fds[2];
        if (tcp) tcp_pair(fds);
        else EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0);
        if (buffer > 0) {
            setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
            setsockopt(fds[1], SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        }
        s = &session(i);
        s->socket = fds[0];
        s->client_addr = addr;
        s->key_failures = 0;
        s->last_activity_ms = GetTickCount();
        fd = fds[1];
    }
    ~Client() {
        if (s->in_use != 0) {   // freed as the controller frees it: no answer left owed on the record
            QvTcpPort* was = pCurQVTcpPort;
            pCurQVTcpPort = s;
            FreeCurTcpSocket();
            pCurQVTcpPort = was;
        }
        leave();
    }
    // The client closes its end and goes.
    void leave() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    // The client resets the connection (TCP).
    void reset() {
        linger lg{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
        leave();
    }
    // The client closes its sending side only.
    void half_close() const { ::shutdown(fd, SHUT_WR); }
    static void tcp_pair(int fds[2]) {
        const int l = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof at;
        EXPECT_EQ(::bind(l, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        EXPECT_EQ(::listen(l, 1), 0);
        EXPECT_EQ(getsockname(l, reinterpret_cast<sockaddr*>(&at), &len), 0);
        fds[1] = ::socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(::connect(fds[1], reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        fds[0] = ::accept4(l, nullptr, nullptr, SOCK_NONBLOCK);
        ::close(l);
        const int nb = 1;
        ioctl(fds[1], FIONBIO, &nb);
    }
    void send(const Bytes& body) const {
        Bytes f{1, static_cast<uint8_t>(body.size() >> 8), static_cast<uint8_t>(body.size())};
        f.insert(f.end(), body.begin(), body.end());
        ASSERT_EQ(::write(fd, f.data(), f.size()), static_cast<ssize_t>(f.size()));
    }
    // The bodies of the whole replies that have arrived.
    std::vector<Bytes> replies() const {
        std::vector<Bytes> out;
        uint8_t h[3];
        while (::recv(fd, h, 3, MSG_DONTWAIT) == 3) {
            Bytes body(size_t{h[1]} << 8 | h[2]);
            size_t got = 0;
            while (got < body.size()) {
                const ssize_t n = ::recv(fd, body.data() + got, body.size() - got, 0);
                if (n <= 0) break;
                got += static_cast<size_t>(n);
            }
            if (got < body.size()) break;   // the end of a stream cut in a frame
            out.push_back(body);
        }
        return out;
    }
};

Bytes key_req(uint8_t level, uint32_t key) {
    Bytes b{0x60, level};
    put32(b, key);
    return b;
}

// One poll of "QV_SLAVE" over the TCP sessions.
void poll() {
    const TASK_ID was = _QV_SLAVEpid;
    _QV_SLAVEpid = static_cast<TASK_ID>(1);   // the poll serves only with its task installed
    tcpQvSlave();
    qv_key_report_poll();
    _QV_SLAVEpid = was;
}

constexpr uint32_t kKey = 0x5EC0DE11;
constexpr uint32_t kAddrA = 0x0A000001, kAddrB = 0x0A000002;   // 10.0.0.1, 10.0.0.2
const Bytes kRefused{QV_LEVEL}, kTaken{QV_OK};

TEST(QvKeys, WrongKeysAreHeldMoreAndMoreAndSaidWithoutFlooding) {
    EXPECT_EQ(qv_key_hold_ms(1), 0);
    EXPECT_EQ(qv_key_hold_ms(kQvKeyFreeFailures), 0);
    EXPECT_EQ(qv_key_hold_ms(kQvKeyFreeFailures + 1), kQvKeyHoldFirstMs);
    EXPECT_EQ(qv_key_hold_ms(kQvKeyFreeFailures + 2), 2 * kQvKeyHoldFirstMs);
    EXPECT_EQ(qv_key_hold_ms(60000), kQvKeyHoldMaxMs);
    on_cpu([] {
        const QvSecurityKey keys[] = {{11, kKey}};
        ASSERT_TRUE(qv_security_set_keys(keys, 1));
        testing::internal::CaptureStdout();

        // A user who mistyped once: both answers in the poll that reads the request.
        Client user(0, kAddrA);
        user.send(key_req(11, kKey ^ 1));
        poll();
        EXPECT_EQ(user.replies(), std::vector<Bytes>{kRefused});
        user.send(key_req(11, kKey));
        poll();
        EXPECT_EQ(user.replies(), std::vector<Bytes>{kTaken});
        EXPECT_EQ(user.s->security_level, 11);

        // A guesser on another address: its own three wrong keys would be free, but the CPU has
        // had the user's one too, so its third is held; then each answer is held by the CPU's
        // count (one ahead of the guesser's own), while the user's session is answered in every
        // poll.
        Client guesser(1, kAddrB);
        int32_t wrong = 0;
        for (int32_t hold : {0, 0, kQvKeyHoldFirstMs, 2 * kQvKeyHoldFirstMs, 4 * kQvKeyHoldFirstMs}) {
            SCOPED_TRACE("wrong key " + std::to_string(++wrong) + ", hold " + std::to_string(hold));
            guesser.send(key_req(11, 200u + static_cast<uint32_t>(wrong)));
            const int32_t asked = GetTickCount();
            poll();
            if (hold == 0) {
                EXPECT_EQ(guesser.replies(), std::vector<Bytes>{kRefused});
                continue;
            }
            EXPECT_TRUE(guesser.replies().empty());
            KZOS_SleepMillisec(hold - 100);
            user.send({0x00});
            poll();
            EXPECT_EQ(user.replies(), std::vector<Bytes>{kTaken}) << "the user is not held";
            EXPECT_TRUE(guesser.replies().empty()) << "answered " << GetTickCount() - asked << " ms after";
            KZOS_SleepMillisec(150);
            poll();
            EXPECT_EQ(guesser.replies(), std::vector<Bytes>{kRefused});
        }
        // The right key after five wrong ones is answered at once.
        guesser.send(key_req(11, kKey));
        poll();
        EXPECT_EQ(guesser.replies(), std::vector<Bytes>{kTaken});
        EXPECT_EQ(guesser.s->security_level, 11);

        // Connecting again from that address goes on with its count: its sixth wrong key (the
        // CPU's seventh) is held 8 s.
        Client again(2, kAddrB);
        again.send(key_req(11, 7));
        poll();
        KZOS_SleepMillisec(8 * kQvKeyHoldFirstMs - 100);
        poll();
        EXPECT_TRUE(again.replies().empty());
        KZOS_SleepMillisec(150);
        poll();
        EXPECT_EQ(again.replies(), std::vector<Bytes>{kRefused});

        // The console: the first refusal at once, the next five as one count once the report
        // time has passed since the first line.
        KZOS_SleepMillisec(kQvKeyReportMs);
        poll();
        const std::string said = testing::internal::GetCapturedStdout();
        const std::regex line(R"(Service key refused[^\n]*\n)");
        EXPECT_EQ(std::distance(std::sregex_iterator(said.begin(), said.end(), line), std::sregex_iterator()), 2)
            << said;
        EXPECT_NE(said.find("Service key refused: QV/TCP (socket " + std::to_string(user.s->socket) +
                            ", 10.0.0.1, level 11, wrong key 1, 1 on this CPU, answer held 0 s)\n"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("Service key refused 6 more times, the last: QV/TCP (socket " +
                            std::to_string(again.s->socket) + ", 10.0.0.2, level 11, wrong key 6, 7 on this CPU, answer held 8 s)\n"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find(std::to_string(kKey)), std::string::npos) << "no key on the console";
        qv_security_set_keys(nullptr, 0);
    });
}

// Wrong-key answers that a patient guesser gets within span_ms: one connection after another,
// three wrong keys on each, from `addresses` client addresses in turn. Each answer is awaited,
// also past the span, so that no reply is left owed on the record.
int wrong_answers_in(int addresses, int32_t span_ms) {
    qv_key_forget_all();
    const int32_t end = GetTickCount() + span_ms;
    int answered = 0;
    uint32_t key = 1;
    for (int c = 0; ms_since(GetTickCount(), end) > 0; ++c) {
        Client conn(0, 0x0A000100u + static_cast<uint32_t>(c % addresses));
        for (int k = 0; k < 3 && ms_since(GetTickCount(), end) > 0; ++k) {
            conn.send(key_req(11, key++));
            for (;;) {
                poll();
                if (!conn.replies().empty()) break;
                KZOS_SleepMillisec(100);
            }
            if (ms_since(GetTickCount(), end) >= 0) ++answered;
        }
    }
    return answered;
}

TEST(QvKeys, MoreAddressesGainAGuesserNoWrongAnswers) {
    on_cpu([] {
        constexpr int32_t kSpan = 40000;
        const int one = wrong_answers_in(1, kSpan);
        // Its free keys, then the held ones of 1, 2, 4, 8 and 16 s (answered at 31 s).
        EXPECT_EQ(one, static_cast<int>(kQvKeyFreeFailures) + 5);
        for (int addresses : {2, kQvTcpSessions, kQvTcpSessions + 1, 3 * kQvTcpSessions}) {
            EXPECT_LE(wrong_answers_in(addresses, kSpan), one) << addresses << " addresses";
        }
    });
}

// The addresses' counts: kept for a minute after the last wrong key (a time so old that the
// tick count's difference wraps is long forgotten), and a new address takes the entry that is
// forgotten, else the one whose last wrong key is the oldest.
TEST(QvKeys, AnAddressIsForgottenAfterItsMinuteAndTheOldestGivesWay) {
    constexpr int32_t kWrap = INT32_MIN;   // half the tick count's range later
    qv_tcp_forget_key_failures();
    qv_tcp_note_key_failures(kAddrA, 5, 1000);
    const struct {
        int32_t at;
        uint16_t count;
    } kept[] = {{1000, 5}, {1000 + kQvKeyForgetMs - 1, 5}, {1000 + kQvKeyForgetMs, 0}, {1000 + kWrap, 0}};
    for (const auto& k : kept) EXPECT_EQ(qv_tcp_address_key_failures(kAddrA, k.at), k.count) << "at " << k.at;

    const struct {
        const char* what;
        int32_t times[kQvTcpSessions];
        int32_t now;
        int gives_way;
    } cases[] = {
        {"the oldest", {5000, 6000, 7000, 1000, 8000, 9000, 10000, 11000}, 12000, 3},
        {"one forgotten so long ago that its time looks the newest",
         {kWrap + 5000, kWrap + 6000, 0, kWrap + 1000, kWrap + 8000, kWrap + 9000, kWrap + 10000, kWrap + 11000},
         kWrap + 12000, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qv_tcp_forget_key_failures();
        // Noted as they come, in the order of their times.
        int order[kQvTcpSessions];
        for (int i = 0; i < kQvTcpSessions; ++i) order[i] = i;
        std::sort(order, order + kQvTcpSessions, [&](int a, int b) {
            return static_cast<uint32_t>(c.times[a]) < static_cast<uint32_t>(c.times[b]);
        });
        for (int i : order)
            qv_tcp_note_key_failures(0x0A000100u + static_cast<uint32_t>(i), static_cast<uint16_t>(i + 1), c.times[i]);
        qv_tcp_note_key_failures(kAddrB, 9, c.now);
        EXPECT_EQ(qv_tcp_address_key_failures(kAddrB, c.now), 9);
        for (int i = 0; i < kQvTcpSessions; ++i) {
            if (ms_since(c.times[i], c.now) < 0) continue;   // forgotten anyway
            EXPECT_EQ(qv_tcp_address_key_failures(0x0A000100u + static_cast<uint32_t>(i), c.now),
                      i == c.gives_way ? 0 : i + 1)
                << "entry " << i;
        }
    }
    qv_tcp_forget_key_failures();
}

// A client that sends its next request while a wrong key's answer is held: the request waits
// behind the held answer, and both come in order once the hold is over.
TEST(QvKeys, ARequestSentBehindAHeldAnswerWaitsForIt) {
    on_cpu([] {
        const QvSecurityKey keys[] = {{11, kKey}};
        ASSERT_TRUE(qv_security_set_keys(keys, 1));
        Client c(0, kAddrA);
        for (uint32_t i = 0; i < kQvKeyFreeFailures; ++i) {
            c.send(key_req(11, 300 + i));
            poll();
            EXPECT_EQ(c.replies(), std::vector<Bytes>{kRefused});
        }
        c.send(key_req(11, 400));
        c.send(key_req(11, kKey));
        poll();
        KZOS_SleepMillisec(kQvKeyHoldFirstMs - 100);
        poll();
        EXPECT_TRUE(c.replies().empty());
        EXPECT_EQ(c.s->security_level, 0);
        KZOS_SleepMillisec(150);
        poll();
        poll();
        EXPECT_EQ(c.replies(), (std::vector<Bytes>{kRefused, kTaken}));
        EXPECT_EQ(c.s->security_level, 11);
        qv_security_set_keys(nullptr, 0);
    });
}

// A client that gives up on a held answer and goes (closes, closes its sending side, or resets
// the connection): its record is free at the next poll, long before the answer was due, also
// with a request unread behind the held answer; the counts of wrong keys stay, so that the next
// wrong key from another address is held by the CPU's count.
TEST(QvKeys, AClientGoneWhileItsAnswerIsHeldFreesItsRecordAtOnce) {
    enum class Goes { kCloses, kHalfCloses, kResets };
    const struct {
        const char* what;
        Goes goes;
        bool behind;
    } cases[] = {
        {"closes, nothing behind the held answer", Goes::kCloses, false},
        {"closes, a request behind the held answer", Goes::kCloses, true},
        {"closes its sending side, a request behind", Goes::kHalfCloses, true},
        {"resets, nothing behind", Goes::kResets, false},
        {"resets, a request behind", Goes::kResets, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool behind = c.behind;
        on_cpu([&] {
            const QvSecurityKey keys[] = {{11, kKey}};
            ASSERT_TRUE(qv_security_set_keys(keys, 1));
            Client guesser(0, kAddrA, 0, c.goes == Goes::kResets);
            for (uint32_t i = 0; i < kQvKeyFreeFailures; ++i) {
                guesser.send(key_req(11, 300 + i));
                poll();
                EXPECT_EQ(guesser.replies(), std::vector<Bytes>{kRefused});
            }
            guesser.send(key_req(11, 400));
            if (behind) guesser.send({0x00});
            poll();
            EXPECT_TRUE(guesser.replies().empty()) << "held";
            KZOS_SleepMillisec(300);
            if (c.goes == Goes::kCloses) guesser.leave();
            else if (c.goes == Goes::kHalfCloses) guesser.half_close();
            else guesser.reset();
            const int32_t gone = GetTickCount();
            poll();
            EXPECT_EQ(guesser.s->in_use, 0) << "still taken " << GetTickCount() - gone << " ms after";
            EXPECT_EQ(guesser.s->socket, -1);

            Client next(1, kAddrB);
            next.send(key_req(11, 500));
            poll();
            EXPECT_TRUE(next.replies().empty()) << "the CPU's count is kept";
            EXPECT_NE(std::string(QvKeyRefusedLine.last).find("wrong key 1, 5 on this CPU, answer held 2 s"),
                      std::string::npos)
                << QvKeyRefusedLine.last;
            qv_security_set_keys(nullptr, 0);
        });
    }
}

// A serial port whose line is two byte queues of the test.
Bytes g_to_cpu, g_from_cpu;
size_t g_to_cpu_read = 0;
int line_getc(uint8_t* b) {
    if (g_to_cpu_read >= g_to_cpu.size()) return 254;
    *b = g_to_cpu[g_to_cpu_read++];
    return 0;
}
int line_putc(uint8_t b) {
    g_from_cpu.push_back(b);
    return 0;
}
void line_send(uint8_t control, const Bytes& data) {
    Bytes body{control};
    body.insert(body.end(), data.begin(), data.end());
    uint16_t crc = 0xFFFF;
    for (uint8_t b : body) crc = Crc16RevNext(crc, b);
    body.push_back(static_cast<uint8_t>(crc >> 8));
    body.push_back(static_cast<uint8_t>(crc));
    g_to_cpu.push_back(kQvSOH);
    for (size_t i = 0; i < body.size(); ++i) {
        if (i == body.size() - 2) g_to_cpu.push_back(kQvETX);
        const uint8_t b = body[i];
        if (b == 1 || b == 3 || b == 0x0D || b == 0x10 || b == 0x11 || b == 0x13) {
            g_to_cpu.push_back(kQvDLE);
            g_to_cpu.push_back(b | 0x20);
        } else {
            g_to_cpu.push_back(b);
        }
    }
}
// The data bytes of the reply frames sent since the last call whose check word is right (one
// whose check word is wrong is left out).
std::vector<Bytes> line_replies() {
    std::vector<Bytes> out;
    const Bytes& l = g_from_cpu;
    size_t i = 0;
    // The next byte as it was before stuffing.
    auto unstuffed = [&]() -> uint8_t {
        if (l[i] == kQvDLE && i + 1 < l.size()) {
            i += 2;
            return static_cast<uint8_t>(l[i - 1] & ~0x20);
        }
        return l[i++];
    };
    while (i < l.size()) {
        if (l[i++] != kQvSOH) continue;
        Bytes body;
        while (i < l.size() && l[i] != kQvETX) body.push_back(unstuffed());
        if (i + 2 >= l.size()) break;
        ++i;   // ETX
        const uint16_t high = unstuffed();
        if (i >= l.size()) break;
        const uint16_t sent = static_cast<uint16_t>(high << 8 | unstuffed());
        uint16_t crc = 0xFFFF;
        for (uint8_t b : body) crc = Crc16RevNext(crc, b);
        if (crc == sent) out.emplace_back(body.begin() + 1, body.end());   // without the control byte
    }
    g_from_cpu.clear();
    return out;
}
void serial_poll() {
    const TASK_ID was = _QV_SLAVEpid;
    _QV_SLAVEpid = static_cast<TASK_ID>(1);
    serialQvSlave();
    qv_key_report_poll();
    _QV_SLAVEpid = was;
}

// The one serial port, on the line the test plays, connected (address 5); its device word (0:
// the port out of use).
int32_t g_serial_device = 0;
QvSerialPort& connected_serial_port() {
    EXPECT_EQ(QuorvaneAllocSerialPorts(1), 0);
    g_serial_device = 99;   // no such device: the test plays the line
    const int16_t config[2] = {0, 5};
    EXPECT_EQ(QuorvaneInitSerialPort(&g_serial_device, config), 0);
    QvSerialPort& port = QVSerialPorts[0];
    port.getc = line_getc;
    port.putc = line_putc;
    g_to_cpu.clear();
    g_from_cpu.clear();
    g_to_cpu_read = 0;
    line_send(kQvSerialKindConnect, {});
    serial_poll();
    EXPECT_EQ(line_replies().size(), 1u) << "the connect reply";
    return port;
}

// A serial port (a line or a UDP device alike) holds its wrong answers as a TCP session does,
// keeps a request sent behind a held answer waiting, and counts with the CPU: after its wrong
// keys a TCP client's first wrong key is held.
TEST(QvKeys, ASerialPortHoldsItsWrongAnswersAndCountsWithTheCpu) {
    on_cpu([] {
        const QvSecurityKey keys[] = {{11, kKey}};
        ASSERT_TRUE(qv_security_set_keys(keys, 1));
        QvSerialPort& port = connected_serial_port();
        uint8_t seq = 1;
        auto ask = [&](uint32_t key, uint8_t level = 11) {
            line_send(seq, key_req(level, key));
            seq ^= 1;
        };

        int wrong = 0;
        for (int32_t hold : {0, 0, 0, kQvKeyHoldFirstMs, 2 * kQvKeyHoldFirstMs}) {
            SCOPED_TRACE("wrong key " + std::to_string(++wrong));
            ask(500u + static_cast<uint32_t>(wrong));
            if (hold > 0) ask(kKey);   // sent at once, behind the held answer
            serial_poll();
            if (hold > 0) {
                EXPECT_TRUE(line_replies().empty());
                KZOS_SleepMillisec(hold - 100);
                serial_poll();
                EXPECT_TRUE(line_replies().empty());
                EXPECT_NE(port.security_level, 11);
                KZOS_SleepMillisec(150);
                serial_poll();
                serial_poll();
                EXPECT_EQ(line_replies(), (std::vector<Bytes>{kRefused, kTaken}));
                EXPECT_EQ(port.security_level, 11);
                ask(0, 0);   // back to level 0, where a wrong key is refused
                serial_poll();
                EXPECT_EQ(line_replies(), std::vector<Bytes>{kTaken});
                continue;
            }
            EXPECT_EQ(line_replies(), std::vector<Bytes>{kRefused});
        }

        EXPECT_STREQ(QvKeyRefusedLine.last, "QV serial (port 1, level 11, wrong key 5, 5 on this CPU, answer held 2 s)");

        // The CPU has had five wrong keys: a TCP client's first is held 4 s.
        Client tcp(0, kAddrB);
        tcp.send(key_req(11, 600));
        poll();
        KZOS_SleepMillisec(4 * kQvKeyHoldFirstMs - 100);
        poll();
        EXPECT_TRUE(tcp.replies().empty());
        KZOS_SleepMillisec(150);
        poll();
        EXPECT_EQ(tcp.replies(), std::vector<Bytes>{kRefused});
        QuorvaneFreeSerialPorts();
        qv_security_set_keys(nullptr, 0);
    });
}

// A console line that a flood would repeat: the first at once, the next ones as one count once
// the report time has passed since the last line, and the count cleared once said.
TEST(QvConsole, ACountedLineIsSaidOnceEveryReportTimeAndClearedWhenSaid) {
    on_cpu([] {
        QvCountedLine line{"Thing", ": ", false, 0, 0, {}};
        const struct {
            int32_t at;
            const char* say;   // null: a poll
            const char* console;
        } steps[] = {
            {0, "d1", "Thing: d1\n"},
            {1000, "d2", ""},
            {2000, "d3", ""},
            {kQvKeyReportMs - 5, nullptr, ""},
            {kQvKeyReportMs, nullptr, "Thing 2 more times, the last: d3\n"},
            {kQvKeyReportMs + 5000, nullptr, ""},
            {2 * kQvKeyReportMs - 1000, "d4", ""},
            {2 * kQvKeyReportMs, nullptr, "Thing 1 more times, the last: d4\n"},
            {3 * kQvKeyReportMs, nullptr, ""},
            {3 * kQvKeyReportMs + 1000, "d5", "Thing: d5\n"},
            {3 * kQvKeyReportMs + 2000, "d6", ""},
            // The report time has passed with a count owed and no poll yet: counted, not said.
            {4 * kQvKeyReportMs + 1000, "d7", ""},
            {4 * kQvKeyReportMs + 1005, nullptr, "Thing 2 more times, the last: d7\n"},
            {4 * kQvKeyReportMs + 5000, nullptr, ""},
        };
        const int32_t t0 = GetTickCount();   // in steps of 5 ms
        for (const auto& s : steps) {
            SCOPED_TRACE(s.at);
            while (GetTickCount() - t0 < s.at) KZOS_SleepMillisec(static_cast<uint32_t>(s.at - (GetTickCount() - t0)));
            testing::internal::CaptureStdout();
            if (s.say != nullptr) qv_counted_line(line, s.say);
            else qv_counted_line_poll(line);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), s.console);
        }
    });
}

int listener_task(intptr_t) {
    runTcpListener();
    return 0;
}

// Connections accepted one after another: the first is said at once, the rest as one count.
TEST(QvConsole, AcceptedConnectionsAreSaidWithoutFlooding) {
    on_cpu([] {
        testing::internal::CaptureStdout();
        QVRun = 1;
        const TASK_ID listener = KZOS_CreateProcess(listener_task, 8192, 36, "TCP_LISTENER", 0);
        KZOS_ResumeProcess(listener);
        KZOS_SleepMillisec(10);
        ASSERT_GE(listenerSocket, 0);
        sockaddr_in at{};
        socklen_t len = sizeof at;
        ASSERT_EQ(getsockname(listenerSocket, reinterpret_cast<sockaddr*>(&at), &len), 0);
        std::vector<int> clients;
        for (int i = 0; i < 6; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM, 0);
            ASSERT_EQ(::connect(c, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
            clients.push_back(c);
            KZOS_SleepMillisec(20);
        }
        const std::string flood = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        KZOS_SleepMillisec(kQvKeyReportMs);
        qv_key_report_poll();
        const std::string later = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(std::regex_match(flood, std::regex(R"(Accepted QV/TCP connection \(\d+\)\n)"))) << flood;
        EXPECT_EQ(later, "Accepted QV/TCP connection 5 more times, the last: (" +
                             std::to_string(QVTcpPorts[5].socket) + ")\n");
        // The six sessions expire together: one line at once, the rest counted.
        const int last_socket = QVTcpPorts[5].socket;
        testing::internal::CaptureStdout();
        for (int i = 0; i < 6; ++i) {
            pCurQVTcpPort = &QVTcpPorts[i];
            FreeCurTcpSocket();
        }
        pCurQVTcpPort = nullptr;
        const std::string expired = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        KZOS_SleepMillisec(kQvKeyReportMs);
        qv_key_report_poll();
        const std::string expired_later = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(std::regex_match(expired, std::regex(R"(QV/TCP Socket Expired \(\d+\)\n)"))) << expired;
        EXPECT_EQ(expired_later,
                  "QV/TCP Socket Expired 5 more times, the last: (" + std::to_string(last_socket) + ")\n");
        CloseAllSockets();
        KZOS_KillProcess(listener);
        for (int c : clients) ::close(c);
        listenerSocket = -1;
        QVRun = 1;
    });
}

// The record a new connection takes when all eight are in use: the session at level 0 silent
// longest, once silent a second; never a session that has given its key, however long silent,
// nor the one being served.
TEST(QvTcpSessions, ANewConnectionTakesTheRecordOfTheLongestSilentSessionAtLevel0) {
    constexpr int32_t kFree = -1;   // a free record (its old time the oldest of all)
    const struct {
        const char* what;
        uint8_t level[kQvTcpSessions];
        int32_t silent_ms[kQvTcpSessions];
        int busy;   // the record being served, -1: none
        int taken;
    } cases[] = {
        {"the longest silent", {}, {100, 1500, 3000, 2000, 0, 500, 999, 1000}, -1, 2},
        {"the longest silent in the first record", {}, {4000, 1500, 3000, 2000, 0, 500, 999, 1000}, -1, 0},
        {"a session with its key, however long silent, never",
         {11, 0, 2, 0, 0, 0, 0, 0}, {20000, 1200, 9000, 0, 0, 0, 0, 1100}, -1, 1},
        {"silent just under the second: none", {0, 0, 0, 0, 0, 0, 0, 1}, {999, 999, 0, 10, 500, 998, 0, 5000}, -1, -1},
        {"silent the second exactly", {}, {999, 999, 1000, 10, 500, 998, 0, 0}, -1, 2},
        {"the one being served never", {}, {100, 1500, 3000, 2000, 0, 500, 999, 1000}, 2, 3},
        {"free records are not sessions", {}, {kFree, 0, 0, 0, 0, 0, 0, 1000}, -1, 7},
        {"every session with its key: none", {1, 2, 11, 255, 11, 11, 11, 11}, {30000, 30000, 30000, 30000, 30000,
                                                                                30000, 30000, 30000}, -1, -1},
    };
    const int32_t now = 50000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < kQvTcpSessions; ++i) {
            QvTcpPort& p = QVTcpPorts[i];
            p = QvTcpPort{-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}};
            if (c.silent_ms[i] == kFree) continue;
            p.in_use = 1;
            p.security_level = c.level[i];
            p.last_activity_ms = now - c.silent_ms[i];
        }
        EXPECT_EQ(qv_tcp_record_to_yield(now, c.busy >= 0 ? &QVTcpPorts[c.busy] : nullptr), c.taken);
    }
    for (QvTcpPort& p : QVTcpPorts) p = QvTcpPort{-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}};
}

// A TCP client of the service port from a source address of its own, over a non-blocking socket.
struct TcpPeer {
    int fd = -1;
    Bytes got;

    TcpPeer(const char* source, const sockaddr_in& to) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, source, &from.sin_addr);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
        const int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        EXPECT_TRUE(r == 0 || errno == EINPROGRESS) << std::strerror(errno);
    }
    ~TcpPeer() { ::close(fd); }
    TcpPeer(const TcpPeer&) = delete;
    TcpPeer& operator=(const TcpPeer&) = delete;

    // The controller has shut the connection (reset or closed).
    bool shut() {
        uint8_t b[64];
        for (;;) {
            const ssize_t r = ::recv(fd, b, sizeof b, MSG_DONTWAIT);
            if (r > 0) {
                got.insert(got.end(), b, b + r);
                continue;
            }
            return r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN);
        }
    }
    // Sends the connect frame and a key of level 11, then waits up to wait_ms for both answers:
    // true when the key was taken.
    bool log_in(uint32_t key, int32_t wait_ms) {
        Bytes f{0, 0, 1, 0, 1, 0, 6, 0x60, 11};
        put32(f, key);
        bool sent = false;
        const Bytes taken{0, 0, 4, 4, 0, 0x10, 0, 1, 0, 1, QV_OK};
        for (int32_t waited = 0; waited <= wait_ms; waited += 10) {
            if (!sent) sent = ::send(fd, f.data(), f.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(f.size());
            if (shut() || got.size() >= taken.size()) break;
            KZOS_SleepMillisec(10);
        }
        return got == taken;
    }
    // A ping of a session logged in: answered within wait_ms.
    bool ping(int32_t wait_ms) {
        got.clear();
        const Bytes f{1, 0, 1, 0};
        if (::send(fd, f.data(), f.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(f.size())) return false;
        for (int32_t waited = 0; waited <= wait_ms && got.size() < 4; waited += 10) {
            if (shut()) return false;
            KZOS_SleepMillisec(10);
        }
        return got == Bytes{1, 0, 1, QV_OK};
    }
};

// The service port with its two tasks, as the engine starts them, on a local CPU.
struct ServicePort {
    int32_t gate = 1;
    TASK_ID listener = 0;
    sockaddr_in at{};

    ServicePort() {
        QVRun = 1;
        QvServeGate = &gate;
        pTcpQvSlave = tcpQvSlave;
        listener = KZOS_CreateProcess(listener_task, 8192, 36, "TCP_LISTENER", 0);
        KZOS_ResumeProcess(listener);
        _QV_SLAVEpid = KZOS_CreateProcess(QV_SLAVE, 8192, 41, "QV_SLAVE", 0);
        KZOS_ResumeProcess(_QV_SLAVEpid);
        KZOS_SleepMillisec(10);
        EXPECT_GE(listenerSocket, 0);
        socklen_t len = sizeof at;
        EXPECT_EQ(getsockname(listenerSocket, reinterpret_cast<sockaddr*>(&at), &len), 0);
    }
    ~ServicePort() {
        KZOS_KillProcess(_QV_SLAVEpid);
        KZOS_KillProcess(listener);
        CloseAllSockets();
        _QV_SLAVEpid = 0;
        pTcpQvSlave = nullptr;
        QvServeGate = nullptr;
        listenerSocket = -1;
        QVRun = 1;
    }
};

// Connections from one address that send nothing and connect again whenever they are shut keep
// no operator out, also from that address: eight of them, or thirty-two, which fill the records,
// the waiting places of their address and the listener's backlog but for its prompt accepts. Each
// try gets a session and its key at once; a session that has given its key stays, silent as it
// is, and the sessions given up are said with their address. With all eight records held by
// sessions that gave their keys, a connection is shut at once, said with its address and the
// holders'.
TEST(QvTcpSessions, IdleConnectionsThatConnectAgainKeepNoOperatorOut) {
    const struct {
        int idle;
        const char* op;   // the operator's address
    } rows[] = {{8, "127.1.2.9"}, {32, "127.1.2.7"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.idle) + " idle connections, the operator from " + row.op);
        on_cpu([&] {
            const QvSecurityKey keys[] = {{11, kKey}};
            ASSERT_TRUE(qv_security_set_keys(keys, 1));
            testing::internal::CaptureStdout();
            ServicePort port;
            // The keeper in the second record, so that an idle one holds the first.
            auto first = std::make_unique<TcpPeer>("127.1.2.5", port.at);
            KZOS_SleepMillisec(20);
            TcpPeer keeper("127.1.2.8", port.at);
            ASSERT_TRUE(keeper.log_in(kKey, 1000));
            first.reset();
            KZOS_SleepMillisec(20);
            ASSERT_EQ(QVTcpPorts[0].in_use, 0);
            std::vector<std::unique_ptr<TcpPeer>> idle;
            for (int i = 0; i < row.idle; ++i) idle.push_back(std::make_unique<TcpPeer>("127.1.2.7", port.at));
            int reconnects = 0;
            // The idle ones, connected again once shut, between the operator's looks.
            auto wait_ms = [&](int32_t ms) {
                for (int32_t t = 0; t < ms; t += 10) {
                    for (auto& c : idle) {
                        if (!c->shut()) continue;
                        c = std::make_unique<TcpPeer>("127.1.2.7", port.at);
                        ++reconnects;
                    }
                    KZOS_SleepMillisec(10);
                }
            };
            wait_ms(1500);
            constexpr int kTries = 16;
            int got = 0;
            int32_t keeper_pinged = GetTickCount();
            for (int i = 0; i < kTries; ++i) {
                SCOPED_TRACE("try " + std::to_string(i + 1));
                const int32_t began = GetTickCount();
                {
                    TcpPeer op(row.op, port.at);
                    const bool in = op.log_in(kKey, 300);
                    EXPECT_TRUE(in) << "answered " << op.got.size() << " bytes";
                    got += in;
                }
                // The keeper stays silent for seconds at a time, well inside the idle expiry.
                if (ms_since(keeper_pinged, GetTickCount()) > 8000) {
                    EXPECT_TRUE(keeper.ping(500)) << "the session with its key was given up";
                    keeper_pinged = GetTickCount();
                }
                wait_ms(std::max(10, 500 - ms_since(began, GetTickCount())));
            }
            EXPECT_EQ(got, kTries);
            EXPECT_TRUE(keeper.ping(500)) << "the session with its key was given up";
            EXPECT_GE(reconnects, kTries) << "the idle connections were not given up";

            // The idle ones gone, seven more sessions give their keys: the next connection is shut
            // at once, the next counted.
            idle.clear();
            std::vector<std::unique_ptr<TcpPeer>> held;
            for (int i = 1; i < kQvTcpSessions; ++i) {
                held.push_back(std::make_unique<TcpPeer>("127.1.2.8", port.at));
                ASSERT_TRUE(held.back()->log_in(kKey, 2 * kQvTcpYieldIdleMs)) << "session " << i + 1;
            }
            for (const std::string source : {"127.1.2.7", "127.1.2.6"}) {
                TcpPeer late(source.c_str(), port.at);
                bool shut = false;
                for (int t = 0; t < 10 && !(shut = late.shut()); ++t) KZOS_SleepMillisec(10);
                EXPECT_TRUE(shut) << source << " not shut within 100 ms";
            }
            EXPECT_TRUE(keeper.ping(500));
            // The counts are said once the report time has passed.
            KZOS_SleepMillisec(kQvKeyReportMs);
            const std::string said = testing::internal::GetCapturedStdout();
            for (const char* line :
                 {R"(QV/TCP session given up to a new connection \(\d+, 127\.1\.2\.7\)\n)",
                  R"(QV/TCP session given up to a new connection \d+ more times, the last: \(\d+, 127\.1\.2\.7\)\n)",
                  R"(QV/TCP connection shut, all eight sessions in use [^\n]*\(127\.1\.2\.7\), held by 127\.1\.2\.8 x8\n)",
                  R"(QV/TCP connection shut, all eight sessions in use \d+ more times, the last: \(127\.1\.2\.6\), held by 127\.1\.2\.8 x8\n)"})
                EXPECT_TRUE(std::regex_search(said, std::regex(line))) << line << " not in:\n" << said;
            EXPECT_FALSE(std::regex_search(said, std::regex(R"(given up to a new connection[^\n]*127\.1\.2\.8)")))
                << "a session with its key given up: " << said;
            qv_security_set_keys(nullptr, 0);
        });
    }
}

// A client that keeps its session busy: its connect frame (and a key of level 0 where asked),
// then a ping every 500 ms, the replies read; connected again at once when shut.
struct Pinger {
    std::string source;
    bool level_0_key = false;
    std::unique_ptr<TcpPeer> peer;
    Bytes out;                // sent as the socket takes it
    int32_t next_ping_ms = 0;
    int32_t connected_ms = 0;
    int shut = 0;             // times the controller shut it

    void connect(const sockaddr_in& at) {
        peer = std::make_unique<TcpPeer>(source.c_str(), at);
        out = {0, 0, 1, 0};
        if (level_0_key) out.insert(out.end(), {1, 0, 6, 0x60, 0, 0, 0, 0, 0});
        connected_ms = GetTickCount();
        next_ping_ms = connected_ms + 500;
    }
    // One look, every 10 ms.
    void step(const sockaddr_in& at) {
        if (peer->shut()) {
            ++shut;
            return connect(at);
        }
        peer->got.clear();
        if (ms_since(next_ping_ms, GetTickCount()) >= 0) {
            out.insert(out.end(), {1, 0, 1, 0});
            next_ping_ms += 500;
        }
        if (out.empty()) return;
        const ssize_t n = ::send(peer->fd, out.data(), out.size(), MSG_NOSIGNAL);
        if (n > 0) out.erase(out.begin(), out.begin() + n);
    }
};

// Eight sessions that keep talking without a key, from one address or from eight, also after a
// key of level 0, keep no operator with a key out: its key takes at once the record of the one
// connected longest, and none other; a connection without a key is shut once its second has
// passed, said with the holders' addresses.
TEST(QvTcpSessions, SessionsThatKeepTalkingWithoutAKeyKeepNoOperatorWithAKeyOut) {
    const struct {
        const char* what;
        bool eight_addresses;
        bool level_0_key;
        const char* holders;   // as the shut line names them
    } rows[] = {
        {"from one address", false, false, "127.1.3.1 x8"},
        {"from eight addresses", true, false, "127.1.3.1, 127.1.3.2, 127.1.3.3, 127.1.3.4, 127.1.3.5, 127.1.3.6, 127.1.3.7, 127.1.3.8"},
        {"after a key of level 0", false, true, "127.1.3.1 x8"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        on_cpu([&] {
            const QvSecurityKey keys[] = {{11, kKey}};
            ASSERT_TRUE(qv_security_set_keys(keys, 1));
            testing::internal::CaptureStdout();
            ServicePort port;
            std::vector<Pinger> pingers(kQvTcpSessions);
            for (int i = 0; i < kQvTcpSessions; ++i) {
                pingers[i].source = "127.1.3." + std::to_string(row.eight_addresses ? i + 1 : 1);
                pingers[i].level_0_key = row.level_0_key;
                pingers[i].connect(port.at);
                KZOS_SleepMillisec(10);   // one after another: the first has been connected longest
            }
            auto wait_ms = [&](int32_t ms, const std::function<bool()>& done = [] { return false; }) {
                for (int32_t t = 0; t < ms && !done(); t += 10) {
                    for (Pinger& p : pingers) p.step(port.at);
                    KZOS_SleepMillisec(10);
                }
            };
            wait_ms(2000);
            for (const Pinger& p : pingers) ASSERT_EQ(p.shut, 0) << p.source << " shut while all fit";
            for (int i = 0; i < 4; ++i) {
                SCOPED_TRACE("try " + std::to_string(i + 1));
                const Pinger* longest = &pingers[0];
                for (const Pinger& p : pingers)
                    if (ms_since(p.connected_ms, longest->connected_ms) > 0) longest = &p;
                std::vector<int> shut_before;
                for (const Pinger& p : pingers) shut_before.push_back(p.shut);
                const int32_t began = GetTickCount();
                TcpPeer op("127.1.3.9", port.at);
                Bytes f{0, 0, 1, 0, 1, 0, 6, 0x60, 11};
                put32(f, kKey);
                ASSERT_EQ(::send(op.fd, f.data(), f.size(), MSG_NOSIGNAL), static_cast<ssize_t>(f.size()));
                const Bytes taken{0, 0, 4, 4, 0, 0x10, 0, 1, 0, 1, QV_OK};
                wait_ms(1000, [&] { return op.shut() || op.got.size() >= taken.size(); });
                EXPECT_EQ(op.got, taken);
                EXPECT_LE(ms_since(began, GetTickCount()), 100) << "the key waited";
                wait_ms(20);
                for (size_t k = 0; k < pingers.size(); ++k)
                    EXPECT_EQ(pingers[k].shut - shut_before[k], &pingers[k] == longest ? 1 : 0)
                        << "pinger " << k + 1 << (&pingers[k] == longest ? ", connected longest" : "");
                EXPECT_TRUE(op.ping(100)) << "the operator's session";
            }
            // The operator gone, its record back to the pinger shut last.
            wait_ms(500);
            TcpPeer keyless("127.1.3.20", port.at);
            const Bytes f{0, 0, 1, 0, 1, 0, 1, 0};
            ASSERT_EQ(::send(keyless.fd, f.data(), f.size(), MSG_NOSIGNAL), static_cast<ssize_t>(f.size()));
            wait_ms(kQvTcpYieldIdleMs - 100);
            EXPECT_FALSE(keyless.shut()) << "shut before its second";
            wait_ms(200);
            EXPECT_TRUE(keyless.shut()) << "still waiting after its second";
            const std::string said = testing::internal::GetCapturedStdout();
            const std::string line = "QV/TCP connection shut, all eight sessions in use (127.1.3.20), held by " +
                                     std::string(row.holders) + "\n";
            EXPECT_NE(said.find(line), std::string::npos) << line << " not in:\n" << said;
            qv_security_set_keys(nullptr, 0);
        });
    }
}

// With every record taken, new connections wait in places: one address holds four of them once
// they have had their grace, its longest waiting giving way (to its next connection, or as it
// goes over its share), one whose client has sent nothing before one that has; no connection
// gives way within its grace; with every place taken, the longest waiting of any address gives
// way, likewise.
TEST(QvTcpSessions, WaitingPlacesGiveWayTheLongestWaitingFirstNeverWithinTheirGrace) {
    const struct {
        int32_t at_ms;
        const char* name;    // null: a look only
        const char* source;
        bool talks;          // sends its connect frame
        const char* shut;    // the connections shut since the last step
        int count = 1;       // connections of this step, from consecutive addresses, a tick apart
    } steps[] = {
        {0, "x1", "127.1.4.7", false, ""},
        {0, "x2", "127.1.4.7", false, ""},
        {0, "x3", "127.1.4.7", true, ""},
        {0, "x4", "127.1.4.7", false, ""},
        {20, "x5", "127.1.4.7", false, ""},    // its address's four still within their grace
        {40, "y1", "127.1.4.8", true, ""},
        {250, nullptr, nullptr, false, "x1"},   // x5's grace over: its address over its share
        {260, "x6", "127.1.4.7", false, "x2"},
        {270, "x7", "127.1.4.7", false, "x4"},  // x3 has sent its connect frame
        {280, "x8", "127.1.4.7", false, "x5"},
        {290, "x9", "127.1.4.7", false, ""},    // the others of its address within their grace
        {500, nullptr, nullptr, false, "x6"},
        {510, "f", "127.1.6.1", false, "", kQvTcpWaitPlaces - kQvTcpWaitPerAddress - 1},   // every place
        {860, "w1", "127.1.7.1", false, "x7"},
        {870, "w2", "127.1.7.2", false, "x8"},
        {880, "w3", "127.1.7.3", false, "x9"},
        {890, "w4", "127.1.7.4", false, "f1"},
    };
    on_cpu([&] {
        ServicePort port;
        // Eight sessions just connected: none gives its record up within the steps.
        std::vector<std::unique_ptr<TcpPeer>> sessions;
        for (int i = 0; i < kQvTcpSessions; ++i) sessions.push_back(std::make_unique<TcpPeer>("127.1.4.1", port.at));
        KZOS_SleepMillisec(20);
        for (const QvTcpPort& p : QVTcpPorts) ASSERT_EQ(p.in_use, 1);
        const int32_t t0 = GetTickCount();
        std::vector<std::pair<std::string, std::unique_ptr<TcpPeer>>> waiting;
        for (const auto& step : steps) {
            SCOPED_TRACE(std::to_string(step.at_ms) + " ms" + (step.name != nullptr ? std::string(", ") + step.name : ""));
            while (ms_since(t0, GetTickCount()) < step.at_ms) KZOS_SleepMillisec(5);
            for (int k = 0; step.name != nullptr && k < step.count; ++k) {
                std::string source = step.source;
                if (step.count > 1) source = source.substr(0, source.rfind('.') + 1) + std::to_string(k + 1);
                const std::string name = step.count > 1 ? step.name + std::to_string(k + 1) : step.name;
                waiting.emplace_back(name, std::make_unique<TcpPeer>(source.c_str(), port.at));
                if (step.talks) {
                    const Bytes f{0, 0, 1, 0};
                    ASSERT_EQ(::send(waiting.back().second->fd, f.data(), f.size(), MSG_NOSIGNAL), 4);
                }
                if (step.count > 1) KZOS_SleepMillisec(5);
            }
            KZOS_SleepMillisec(5);
            std::string shut;
            for (auto& [name, peer] : waiting)
                if (peer != nullptr && peer->shut()) {
                    shut += (shut.empty() ? "" : " ") + name;
                    peer.reset();
                }
            EXPECT_EQ(shut, step.shut);
        }
        ASSERT_LT(ms_since(QVTcpPorts[0].last_activity_ms, GetTickCount()), kQvTcpYieldIdleMs)
            << "the steps took too long";
        for (const auto& s : sessions) EXPECT_FALSE(s->shut());
    });
}

// A key refused to a connection that waits for a record is counted with its address and the CPU
// and answered after the same hold as any other, then the connection is shut; meanwhile an
// operator with the right key is taken at once.
TEST(QvTcpSessions, AKeyRefusedWhileWaitingIsHeldAsAnyOtherAndHoldsNoOneElse) {
    on_cpu([] {
        const QvSecurityKey keys[] = {{11, kKey}};
        ASSERT_TRUE(qv_security_set_keys(keys, 1));
        testing::internal::CaptureStdout();
        ServicePort port;
        // Three wrong keys from the guesser's address in a session of its own, answered at once.
        {
            TcpPeer first("127.1.5.7", port.at);
            EXPECT_FALSE(first.log_in(kKey ^ 1, 200));
            EXPECT_EQ(first.got, (Bytes{0, 0, 4, 4, 0, 0x10, 0, 1, 0, 1, QV_LEVEL}));
            for (uint32_t k = 2; k <= 3; ++k) {
                first.got.clear();
                Bytes f{1, 0, 6, 0x60, 11};
                put32(f, kKey ^ k);
                ASSERT_EQ(::send(first.fd, f.data(), f.size(), MSG_NOSIGNAL), 9);
                for (int t = 0; t < 10 && first.got.size() < 4; ++t) {
                    first.shut();
                    KZOS_SleepMillisec(10);
                }
                EXPECT_EQ(first.got, (Bytes{1, 0, 1, QV_LEVEL}));
            }
        }
        KZOS_SleepMillisec(20);
        std::vector<std::unique_ptr<TcpPeer>> sessions;
        for (int i = 0; i < kQvTcpSessions; ++i) sessions.push_back(std::make_unique<TcpPeer>("127.1.5.1", port.at));
        KZOS_SleepMillisec(20);
        TcpPeer guess("127.1.5.7", port.at);
        Bytes f{0, 0, 1, 0, 1, 0, 6, 0x60, 11};
        put32(f, kKey ^ 4);
        ASSERT_EQ(::send(guess.fd, f.data(), f.size(), MSG_NOSIGNAL), static_cast<ssize_t>(f.size()));
        KZOS_SleepMillisec(20);
        {
            TcpPeer op("127.1.5.9", port.at);
            EXPECT_TRUE(op.log_in(kKey, 100)) << "the operator waited behind a held answer";
        }
        const int32_t asked = GetTickCount();
        while (ms_since(asked, GetTickCount()) < kQvKeyHoldFirstMs - 150) {
            EXPECT_FALSE(guess.shut());
            KZOS_SleepMillisec(10);
        }
        EXPECT_EQ(guess.got, (Bytes{0, 0, 4, 4, 0, 0x10, 0})) << "answered before its hold";
        bool shut = false;
        for (int t = 0; t < 30 && !(shut = guess.shut()); ++t) KZOS_SleepMillisec(10);
        EXPECT_TRUE(shut);
        EXPECT_EQ(guess.got, (Bytes{0, 0, 4, 4, 0, 0x10, 0, 1, 0, 1, QV_LEVEL}));
        KZOS_SleepMillisec(kQvKeyReportMs);
        qv_key_report_poll();
        const std::string said = testing::internal::GetCapturedStdout();
        const std::regex line(R"(Service key refused \d+ more times, the last: QV/TCP \(socket \d+, 127\.1\.5\.7, level 11, )"
                              R"(wrong key 4, 4 on this CPU, answer held 1 s\)\n)");
        EXPECT_TRUE(std::regex_search(said, line)) << said;
        qv_security_set_keys(nullptr, 0);
    });
}

// A client that sends requests and never reads the replies: the poll does not wait for it, the
// other session is answered in every poll, and the reader that does not read is freed once a
// reply has been owed to it for the send limit.
TEST(QvTcpSessions, AClientThatStopsReadingHoldsNoOtherSession) {
    on_cpu([] {
        Client stuck(0, kAddrA, 4096);
        Client other(1, kAddrB);
        const int stuck_socket = stuck.s->socket;
        Bytes sid{0x2B};
        put32(sid, qvh::kSid);
        put32(sid, 0);
        put32(sid, 4000);
        for (int i = 0; i < 40; ++i) stuck.send(sid);   // about 160 KB of replies

        testing::internal::CaptureStdout();
        int32_t owed_since = -1;
        for (int32_t waited = 0; waited <= kQvTcpSendLimitMs + 500; waited += 250) {
            SCOPED_TRACE(waited);
            other.send({0x00});
            const uint32_t before = tickGet();
            poll();
            EXPECT_EQ(tickGet(), before) << "the poll waited";
            EXPECT_EQ(other.replies(), std::vector<Bytes>{kTaken});
            if (stuck.s->in_use == 0) break;
            pCurQVTcpPort = stuck.s;
            if (owed_since < 0 && qv_tcp_unsent() > 0) owed_since = GetTickCount();
            pCurQVTcpPort = nullptr;
            KZOS_SleepMillisec(250);
        }
        ASSERT_GE(owed_since, 0) << "the socket took every reply";
        EXPECT_EQ(stuck.s->in_use, 0) << "still served";
        EXPECT_GE(GetTickCount() - owed_since, kQvTcpSendLimitMs);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find("QV/TCP client not reading its replies (" + std::to_string(stuck_socket) + ")\n"),
                  std::string::npos)
            << said;
        // What the client finally reads is whole frames, then the end of the stream.
        std::vector<Bytes> got = stuck.replies();
        EXPECT_GE(got.size(), 1u);
        for (const Bytes& r : got) EXPECT_EQ(r[0], QV_OK);
        uint8_t b;
        EXPECT_EQ(::recv(stuck.fd, &b, 1, MSG_DONTWAIT), 0) << "the session was closed";
    });
}

// ---- writes that wait for the exchange ----

// The message task as the module starts it: it takes this CPU's messages from now on, and its
// first cycle comes 2 s later. Alone, this CPU's exchange is its own: a cycle carries out (here)
// what it staged.
int message_task(intptr_t) { return tmr_message_task(); }
void start_message_task() {
    ApplicationRunning = 1;
    CpuInSync = 1;   // alone and in step: no resynchronisation is tried
    MajorTick = 0;
    TMRInited = KZOS_CreateSemaphore("TMRInited", 0, 0);
    taskSpawn("get_tmr_message", 22, VX_FP_TASK, 8192, message_task, 0);
    taskDelay(1);
    KZOS_FlushSemaphore(TMRInited);
    taskDelay(1);
}

// Polls both transports every 10 ms until `done` holds, 4 s at most; the time it took.
template <class Done>
int32_t poll_until(Done done) {
    const int32_t since = GetTickCount();
    while (!done() && ms_since(since, GetTickCount()) < 4000) {
        KZOS_SleepMillisec(10);
        serial_poll();
        poll();
    }
    return ms_since(since, GetTickCount());
}

// The first save after the start waits for the CPUs' first exchange (2 s on) on TCP and on the
// serial port, and a read in another session is answered meanwhile, in the very poll that reads
// it: the serving task does not wait with the saves.
TEST(QvCarry, ASaveWaitingForTheFirstExchangeHoldsNoOtherSession) {
    on_cpu([] {
        start_message_task();
        QvSerialPort& port = connected_serial_port();
        Client saver(0, kAddrA), reader(1, kAddrB);
        saver.send({0x26});
        line_send(1, {0x26});
        reader.send(read_req(qvh::kControlTime));
        const uint32_t before = tickGet();
        serial_poll();
        poll();
        EXPECT_EQ(tickGet(), before) << "the poll waited";
        const std::vector<Bytes> read = reader.replies();
        ASSERT_EQ(read.size(), 1u) << "the read is answered in the poll that reads it";
        EXPECT_EQ(read[0][0], QV_OK);
        EXPECT_TRUE(saver.replies().empty()) << "the save waits for the first exchange";
        EXPECT_TRUE(line_replies().empty());
        EXPECT_EQ(port.reply_pending, 1);
        std::vector<Bytes> tcp, serial;
        const int32_t took = poll_until([&] {
            for (Bytes& r : saver.replies()) tcp.push_back(r);
            for (Bytes& r : line_replies()) serial.push_back(r);
            return !tcp.empty() && !serial.empty();
        });
        EXPECT_EQ(tcp, std::vector<Bytes>{kTaken});
        EXPECT_EQ(serial, std::vector<Bytes>{kTaken}) << "with a right check word";
        EXPECT_GE(took, 1500) << "answered only once the CPUs exchanged it";
        EXPECT_LT(took, kTmrCarryWaitMs);
        EXPECT_EQ(IsTMRQueueEmpty(), 1);
        QuorvaneFreeSerialPorts();
    });
}

// A write that cannot be exchanged (the module stops before the CPUs' first exchange) is taken
// back out of the queue and answered 4, on TCP and on the serial port, the change token write
// among them changes no session's token state, and the run status says the control runs no more;
// carried out, the same writes are answered 0 and the token changes with its write.
TEST(QvCarry, NotNowTakesTheWritesBackAndLeavesTheTokenAsItWas) {
    const struct {
        const char* what;
        bool module_stops;
        uint8_t status;
        uint8_t holder_state, other_state;
    } cases[] = {
        {"the module stops before the first exchange", true, QV_NOT_NOW, TOKEN_ALLOWED, TOKEN_ALLOWED},
        {"the first exchange carries them out", false, QV_OK, TOKEN_HELD, TOKEN_EXCLUDED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        on_cpu([&] {
            start_message_task();
            connected_serial_port();
            Client holder(0, kAddrA), other(1, kAddrB);
            holder.send(write_req(ChangeTokenHandle, QV_BOOL, {1}));
            other.send(write_req(handle("SVC.TUNE.COUNT"), QV_INT, be32(5)));
            line_send(1, {0x26});
            serial_poll();
            poll();
            EXPECT_TRUE(holder.replies().empty());
            EXPECT_EQ(holder.s->token_state, TOKEN_ALLOWED) << "the token waits for its write";
            EXPECT_EQ(IsTMRQueueEmpty(), 0);
            if (c.module_stops) ApplicationRunning = 0;
            std::vector<Bytes> got[3];
            poll_until([&] {
                for (Bytes& r : holder.replies()) got[0].push_back(r);
                for (Bytes& r : other.replies()) got[1].push_back(r);
                for (Bytes& r : line_replies()) got[2].push_back(r);
                return !got[0].empty() && !got[1].empty() && !got[2].empty();
            });
            for (const std::vector<Bytes>& g : got) EXPECT_EQ(g, std::vector<Bytes>{{c.status}});
            EXPECT_EQ(IsTMRQueueEmpty(), 1) << "carried out, or taken back";
            EXPECT_EQ(holder.s->token_state, c.holder_state);
            EXPECT_EQ(other.s->token_state, c.other_state);
            // The run status says the control runs no more in a module that stops: a client can
            // tell that cause of a 4.
            other.send({0x12});
            poll();
            const Bytes run_status{QV_OK, static_cast<uint8_t>(c.module_stops ? 1 : 0)};
            EXPECT_EQ(other.replies(), std::vector<Bytes>{run_status});
            QuorvaneFreeSerialPorts();
        });
    }
}

// A serial port that goes out of use while its reply waits for the exchange: the reply, and the
// token change of the write it answers, are not for the session that uses the port next.
TEST(QvCarry, AReplyWaitingOnASerialPortThatGoesOutOfUseIsNotSentToTheNextSession) {
    on_cpu([] {
        start_message_task();
        QvSerialPort& port = connected_serial_port();
        line_send(1, write_req(ChangeTokenHandle, QV_BOOL, {1}));
        serial_poll();
        EXPECT_EQ(port.reply_pending, 1);
        g_serial_device = 0;
        serial_poll();
        g_serial_device = 99;
        serial_poll();
        poll_until([] { return IsTMRQueueEmpty() == 1; });   // the first exchange has taken the write
        KZOS_SleepMillisec(10);
        serial_poll();
        EXPECT_TRUE(line_replies().empty()) << "a reply reached the next session";
        EXPECT_EQ(port.token_state, TOKEN_ALLOWED);
        QuorvaneFreeSerialPorts();
    });
}

// A batch write waits for as many requests as its reply can note: the values past them are
// answered 4 with nothing queued, and the ones before are carried out and answered 0.
TEST(QvCarry, ABatchWritePastTheRepliesNotesIsAnsweredNotNowForTheRest) {
    on_cpu([] {
        start_message_task();
        Client writer(0, kAddrA);
        Bytes batch{0x29};
        for (int i = 0; i <= kQvCarryNotesMax; ++i) {
            put32(batch, handle("SVC.TUNE.COUNT"));
            batch.push_back(QV_INT);
            const Bytes v = be32(static_cast<uint32_t>(i % 5));
            batch.insert(batch.end(), v.begin(), v.end());
        }
        writer.send(batch);
        poll();
        EXPECT_EQ((TMRMessHead - TMRMessTail + kTmrQueueSlots) % kTmrQueueSlots, kQvCarryNotesMax)
            << "one request a value the reply can note, none for the rest";
        std::vector<Bytes> got;
        poll_until([&] {
            for (Bytes& r : writer.replies()) got.push_back(r);
            return !got.empty();
        });
        Bytes want(1 + kQvCarryNotesMax, QV_OK);
        want.push_back(QV_NOT_NOW);
        EXPECT_EQ(got, std::vector<Bytes>{want});
    });
}

// A session without a key that holds the change token keeps no keyed session out: the keyed
// session's write and save go through, and once carried out the token is back with every
// session. The token still keeps out every session without a key, and a keyed holder everyone.
TEST(QvCarry, AKeyedWriteGoesThroughATokenHeldWithoutAKey) {
    const struct {
        const char* what;
        uint8_t holder_level, writer_level;
        uint8_t write_status, save_status;
        uint8_t holder_after, writer_after;
    } cases[] = {
        {"a keyed writer, a holder without a key", 0, 11, QV_OK, QV_OK, TOKEN_ALLOWED, TOKEN_ALLOWED},
        {"neither has a key", 0, 0, QV_NOT_NOW, QV_LEVEL, TOKEN_HELD, TOKEN_EXCLUDED},
        {"both have keys", 11, 11, QV_NOT_NOW, QV_LEVEL, TOKEN_HELD, TOKEN_EXCLUDED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        on_cpu([&] {
            start_message_task();
            Client holder(0, kAddrA), writer(1, kAddrB);
            holder.s->security_level = c.holder_level;
            writer.s->security_level = c.writer_level;
            holder.send(write_req(ChangeTokenHandle, QV_BOOL, {1}));
            std::vector<Bytes> took;
            poll_until([&] {
                for (Bytes& r : holder.replies()) took.push_back(r);
                return !took.empty();
            });
            ASSERT_EQ(took, std::vector<Bytes>{kTaken});
            ASSERT_EQ(writer.s->token_state, TOKEN_EXCLUDED);
            writer.send(write_req(handle("SVC.TUNE.COUNT"), QV_INT, be32(7)));
            writer.send({0x26});
            std::vector<Bytes> got;
            poll_until([&] {
                for (Bytes& r : writer.replies()) got.push_back(r);
                return got.size() >= 2;
            });
            EXPECT_EQ(got, (std::vector<Bytes>{{c.write_status}, {c.save_status}}));
            EXPECT_EQ(holder.s->token_state, c.holder_after);
            EXPECT_EQ(writer.s->token_state, c.writer_after);
        });
    }
}

}  // namespace
