// The request layer's handling of malformed and oversized requests, the TCP header check and
// the serial frame receiver, each on a plain byte buffer.
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

#include "runtime/comms/service/qv_serial.h"
#include "svc_fixture.h"

using namespace svc;

namespace {

// Every fixed-size field is read only when the request holds it: cut short, the answer is 1.
TEST(QvRequests, CutShortOrMalformedRequests) {
    on_cpu([] {
        QvTcpPort& s = session(0);
        const struct {
            const char* what;
            Bytes req;
            Bytes reply;
        } cases[] = {
            {"read without a whole handle", {0x23, 0xC9, 0x10}, {1}},
            {"array read without its count", {0x24, 0xC0, 0xC0, 0x80, 0x03, 0, 0, 0}, {1}},
            {"write without a type", {0x25, 0x82, 0xF0, 0, 0}, {1}},
            {"write without the value", {0x25, 0x82, 0xF0, 0, 0, 32, 0x42}, {1}},
            {"array write without a start", {0x27, 0x82, 0x20, 0, 1, 0}, {1}},
            {"byte read without a length", {0x2B, 0xD0, 0x10, 0, 1, 0, 0, 0, 0}, {1}},
            {"validate without a key", {0x60, 11, 0, 0}, {1}},
            {"name longer than 127", [] {
                 Bytes b{0x20};
                 b.insert(b.end(), 130, 'x');
                 b.push_back(0);
                 return b;
             }(), {1}},
            {"string value unterminated", {0x25, 0x90, 0xF0, 0, 0, 80, 'a', 'b'}, {1}},
            {"symbol listing not offered", {0x22, 0, 0, 0, 5}, {255}},
            {"symbol table size not offered", {0x21}, {255}},
            {"end programming not offered", {0x45}, {255}},
            {"program memory not offered", {0x47, 0, 0, 0, 0, 0, 0}, {255}},
            {"begin programming not offered", {0x44, 0, 0, 0, 0, 0, 0, 0, 0}, {4}},
            {"run status", {0x12}, {0, 0}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(request(c.req, &s), c.reply);
        }
        const Bytes codes = request({0x01}, &s);
        ASSERT_EQ(codes.size(), 32u);
        EXPECT_EQ(codes[0], 0);
        for (int i = 0; i < kQvRequestMapSize; ++i) EXPECT_EQ(codes[1 + i], RequestMap[i].code);
    });
}

TEST(QvRequests, BatchReadStopsBeforeAValueThatDoesNotFit) {
    on_cpu([] {
        QvTcpPort& s = session(0);
        Bytes req{0x28};
        for (int i = 0; i < 3; ++i) put32(req, handle("SVC.TUNE.GAIN"));
        EXPECT_EQ(request(req, &s, 16).size(), 16u) << "status and three values of 5 bytes";
        const Bytes cut = request(req, &s, 15);
        EXPECT_EQ(cut.size(), 11u) << "the third value is left out whole";
        Bytes text{0x28};
        put32(text, handle("SVC.TUNE.LABEL"));   // "hello": status and 6 bytes
        EXPECT_EQ(request(text, &s, 6), Bytes({0}));
    });
}

TEST(QvTcpFrames, HeaderCheck) {
    const struct {
        uint8_t h[3];
        uint8_t error;
    } cases[] = {
        {{0, 0, 1}, 0},        {{1, 4, 0}, 0},          {{1, 4, 1}, kQvChanBadLength},
        {{1, 0, 0}, kQvChanBadLength}, {{2, 0, 1}, kQvChanBadKind}, {{0xFF, 0xFF, 0xFF}, kQvChanBadKind},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.h[0]) << " " << int(c.h[1]) << " " << int(c.h[2]));
        EXPECT_EQ(qv_tcp_check_header(c.h), c.error);
    }
}

// A session's replies over its socket: each frame's header gives the body length that follows
// it, most significant byte first (a batch read of 60 values has a body of 301 bytes).
TEST(QvTcpFrames, ReplyHeaderCarriesItsBodyLength) {
    on_cpu([] {
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        QvTcpPort& s = session(0);
        s.socket = fds[0];
        s.connected = 0;
        s.last_activity_ms = GetTickCount();
        Bytes sent{0, 0, 1, 0};                   // connect
        Bytes batch{0x28};
        for (int i = 0; i < 60; ++i) put32(batch, handle("SVC.TUNE.GAIN"));
        sent.push_back(1);
        sent.push_back(static_cast<uint8_t>(batch.size() >> 8));
        sent.push_back(static_cast<uint8_t>(batch.size()));
        sent.insert(sent.end(), batch.begin(), batch.end());
        ASSERT_EQ(::write(fds[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
        const TASK_ID was = _QV_SLAVEpid;
        _QV_SLAVEpid = static_cast<TASK_ID>(1);   // the poll serves only with its task installed
        tcpQvSlave();   // the connect request ends a poll's work on the session
        tcpQvSlave();
        _QV_SLAVEpid = was;

        Bytes got(2 * kQvTcpReplyArea);
        const ssize_t n = ::recv(fds[1], got.data(), got.size(), MSG_DONTWAIT);
        ASSERT_GT(n, 0);
        got.resize(static_cast<size_t>(n));
        std::vector<std::pair<uint8_t, size_t>> frames;   // kind, body length
        size_t at = 0;
        while (at + kQvTcpHeader <= got.size()) {
            const size_t len = size_t{got[at + 1]} << 8 | got[at + 2];
            EXPECT_LE(at + kQvTcpHeader + len, got.size()) << "frame at " << at << " says " << len;
            frames.emplace_back(got[at], len);
            if (frames.size() == 2 && at + kQvTcpHeader < got.size()) {
                EXPECT_EQ(got[at + kQvTcpHeader], 0) << "status of the batch read";
            }
            at += kQvTcpHeader + len;
        }
        EXPECT_EQ(at, got.size()) << "the headers account for every byte";
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].first, 0);
        EXPECT_EQ(frames[1].first, 1);
        EXPECT_EQ(frames[1].second, 1u + 60u * 5u);
        s.in_use = 0;
        s.socket = -1;
        ::close(fds[0]);
        ::close(fds[1]);
    });
}

// A frame as a client sends it: SOH, stuffed control and data, ETX, stuffed CRC high, low.
Bytes serial_frame(uint8_t control, const Bytes& data, bool corrupt = false) {
    Bytes body{control};
    body.insert(body.end(), data.begin(), data.end());
    uint16_t crc = 0xFFFF;
    for (uint8_t b : body) crc = Crc16RevNext(crc, b);
    if (corrupt) crc ^= 1;
    auto stuff = [](Bytes& out, uint8_t b) {
        if (b == 1 || b == 3 || b == 0x0D || b == 0x10 || b == 0x11 || b == 0x13) {
            out.push_back(0x10);
            out.push_back(b | 0x20);
        } else {
            out.push_back(b);
        }
    };
    Bytes f{0x01};
    for (uint8_t b : body) stuff(f, b);
    f.push_back(0x03);
    stuff(f, static_cast<uint8_t>(crc >> 8));
    stuff(f, static_cast<uint8_t>(crc));
    return f;
}

TEST(QvSerialFrames, Receiver) {
    // The Modbus CRC-16 of 01 03 00 00 00 01 is 0x0A84 (sent 84 0A by Modbus, 0A 84 here).
    uint16_t crc = 0xFFFF;
    for (uint8_t b : {1, 3, 0, 0, 0, 1}) crc = Crc16RevNext(crc, b);
    EXPECT_EQ(crc, 0x0A84);

    QvSerialPort p{};
    size_t used = 0;
    const Bytes good = serial_frame(0x01, {0x03, 0x10, 0x00, 0x13});
    EXPECT_EQ(qv_serial_receive_buffer(p, good.data(), good.size(), &used), 1);
    EXPECT_EQ(used, good.size());
    EXPECT_EQ(p.rx_seq, 1);
    EXPECT_EQ(p.rx_addr, 255);
    ASSERT_EQ(p.rx_len, 4);
    EXPECT_EQ(Bytes(p.rx, p.rx + 4), Bytes({0x03, 0x10, 0x00, 0x13}));

    const Bytes bad = serial_frame(0x00, {0x00}, true);
    EXPECT_EQ(qv_serial_receive_buffer(p, bad.data(), bad.size(), nullptr), 0) << "bad CRC";

    // A new SOH restarts the frame; bytes before it are ignored.
    Bytes restart{0x55, 0x01, 0x20, 0x07};
    restart.insert(restart.end(), good.begin(), good.end());
    EXPECT_EQ(qv_serial_receive_buffer(p, restart.data(), restart.size(), nullptr), 1);

    // 257 data bytes drop the frame; the receiver stays idle until the next SOH.
    const Bytes longer = serial_frame(0x00, Bytes(257, 0x41));
    EXPECT_EQ(qv_serial_receive_buffer(p, longer.data(), longer.size(), nullptr), 0);
    EXPECT_EQ(p.rx_len, 256);
    const Bytes full = serial_frame(0x00, Bytes(256, 0x41));
    EXPECT_EQ(qv_serial_receive_buffer(p, full.data(), full.size(), nullptr), 1);
}

// The reply side: stuffing and the resumed send.
uint8_t g_line[600];
int g_line_len = 0;
int g_refuse_after = 1000;
int put_on_line(uint8_t b) {
    if (g_line_len >= g_refuse_after) return 254;
    g_line[g_line_len++] = b;
    return 0;
}

TEST(QvSerialFrames, SenderStuffsAndResumes) {
    QvSerialPort p{};
    p.putc = put_on_line;
    PduPrepare(p, 1, 0);
    QvSerialPort* was = pCurQVSerialPort;
    pCurQVSerialPort = &p;
    // The insert hook is installed by serialQvSlave; use the port's own reply slot directly.
    for (uint8_t b : {0x00, 0x03}) {
        p.tx_crc = Crc16RevNext(p.tx_crc, b);
        p.tx[p.tx_len++] = b;
    }
    pCurQVSerialPort = was;
    g_line_len = 0;
    g_refuse_after = 3;   // the line takes three bytes, then refuses: the send resumes later
    EXPECT_EQ(PduSend(p, 1), 0);
    g_refuse_after = 1000;
    EXPECT_EQ(PduSend(p, 1), 1);
    const Bytes sent(g_line, g_line + g_line_len);
    const uint16_t crc = p.tx_crc;
    Bytes want{0x01, 0x21, 0x00, 0x10, 0x23, 0x03};   // the data byte 03 goes as 10 23
    for (uint8_t b : {static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)}) {
        if (b == 1 || b == 3 || b == 0x0D || b == 0x10 || b == 0x11 || b == 0x13) {
            want.push_back(0x10);
            want.push_back(b | 0x20);
        } else {
            want.push_back(b);
        }
    }
    EXPECT_EQ(sent, want);
}

}  // namespace
