// TCP sessions of the service protocol served side by side on one local CPU, each over a socket
// pair: wrong service keys are answered later and later and said on the console without
// flooding it, while a right key and the other sessions are answered at once; a client that
// stops reading its replies holds neither the other sessions nor the serving task.
#include <sys/socket.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "svc_fixture.h"

using namespace svc;

namespace {

// A client on session record i: the controller's end of a socket pair goes in the record.
struct Client {
    int fd = -1;
    QvTcpPort* s = nullptr;

    Client(int i, uint32_t addr, int buffer = 0) {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0);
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
        if (s->in_use != 0) {
            ::close(s->socket);
            s->in_use = 0;
            s->socket = -1;
        }
        ::close(fd);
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

}  // namespace
