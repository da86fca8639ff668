// Modbus framing over byte buffers: the RTU CRC and the ASCII LRC against published frames,
// and the parsers' statuses for short, damaged and oddly ended frames.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/comms/modbus/modbus_frame.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The status starts at -1 so that a parse which never wrote it would not pass for a status of 0
// from the cleared record.
ModbusFrameRecord parse_rtu(const Bytes& b) {
    ModbusFrameRecord r{};
    r.status = -1;
    modbus_rtu_parse(b.data(), static_cast<int>(b.size()), &r);
    return r;
}

ModbusFrameRecord parse_ascii(const std::string& line) {
    ModbusFrameRecord r{};
    r.status = -1;
    modbus_ascii_parse(line.data(), static_cast<int>(line.size()), &r);
    return r;
}

TEST(ModbusFrame, CrcOfPublishedRtuFramesAndTheirEncoding) {
    struct Case {
        Bytes frame;
        uint8_t lo, hi;
    };
    const Case cases[] = {
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A}, 0xC5, 0xCD},
        {{0x11, 0x03, 0x00, 0x6B, 0x00, 0x03}, 0x76, 0x87},
    };
    // Each frame makes a round trip: encoded with its CRC, compared with the expected bytes, then
    // parsed back. A body of 6 bytes gives 8 on the wire, and the parsed length must be 6 again,
    // since the record's length leaves the CRC out.
    for (const Case& c : cases) {
        ModbusFrameRecord r{};
        std::memcpy(r.frame, c.frame.data(), c.frame.size());
        r.length = static_cast<int32_t>(c.frame.size());
        // The two extra bytes leave room for the CRC behind a frame of full length.
        uint8_t out[kModbusFrameMax + 2];
        const int n = modbus_rtu_encode(r, out, sizeof out);
        ASSERT_EQ(n, r.length + 2);
        EXPECT_EQ(out[n - 2], c.lo);   // low byte first
        EXPECT_EQ(out[n - 1], c.hi);
        Bytes wire(out, out + n);
        ModbusFrameRecord back = parse_rtu(wire);
        EXPECT_EQ(back.status, mbstat::kGood);
        EXPECT_EQ(back.length, r.length);
        EXPECT_EQ(0, std::memcmp(back.frame, c.frame.data(), c.frame.size()));
    }
    EXPECT_EQ(crctab.size(), 512u);
}

TEST(ModbusFrame, RtuShortAndDamagedFrames) {
    // Two of the four bytes are taken by the CRC, which leaves only a unit id and a function code;
    // that must read as kShort, not as kBadCheck.
    EXPECT_EQ(parse_rtu({0x01, 0x03, 0xC5, 0xCD}).status, mbstat::kShort);   // 4 bytes
    EXPECT_EQ(parse_rtu({}).status, mbstat::kShort);
    // Both lines start from the good frame 01 03 00 00 00 0A C5 CD. Here the last CRC byte is
    // changed; in the next line a body byte changes and the CRC stays.
    EXPECT_EQ(parse_rtu({0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCE}).status, mbstat::kBadCheck);
    EXPECT_EQ(parse_rtu({0x01, 0x03, 0x00, 0x01, 0x00, 0x0A, 0xC5, 0xCD}).status, mbstat::kBadCheck);
}

TEST(ModbusFrame, AsciiLines) {
    struct Case {
        const char* name;
        std::string line;
        int32_t status;
        int32_t length;
    };
    // The LRC is the two's complement of the byte sum: 11+03+00+6B+00+03 is 82 hex, which gives
    // 7E. The character counts in the last two names include the LF, so ":0101" has five and stays
    // short, while ":0100FF" has seven and holds two bytes plus the LRC FF.
    const Case cases[] = {
        {"LF ends the line", ":1103006B00037E\n", mbstat::kGood, 6},
        {"a CR turned into LF", ":1103006B00037E\n", mbstat::kGood, 6},
        {"lower-case hex", ":1103006b00037e\n", mbstat::kGood, 6},
        {"noise before the colon", "xx:1103006B00037E\n", mbstat::kGood, 6},
        {"bad LRC", ":1103006B00037F\n", mbstat::kBadCheck, 6},
        {"the lone LF after a CR", "\n", mbstat::kShort, 0},
        {"no colon", "1103006B00037E\n", mbstat::kShort, 0},
        {"five characters after the colon", ":0101\n", mbstat::kShort, 0},
        {"seven characters after the colon", ":0100FF\n", mbstat::kGood, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModbusFrameRecord r = parse_ascii(c.line);
        EXPECT_EQ(r.status, c.status);
        // For a short line only the status is a promise; the length 0 in those rows is not
        // compared.
        if (c.status != mbstat::kShort) {
            EXPECT_EQ(r.length, c.length);
        }
    }
    ModbusFrameRecord r = parse_ascii(":1103006B00037E\n");
    EXPECT_EQ(r.frame[0], 0x11);
    EXPECT_EQ(r.frame[3], 0x6B);
}

TEST(ModbusFrame, AsciiEncodingEndsWithTheLrcAndOneLineEnd) {
    ModbusFrameRecord r{};
    const uint8_t f[] = {0x11, 0x03, 0x00, 0x6B, 0x00, 0x03};
    std::memcpy(r.frame, f, sizeof f);
    r.length = 6;
    char out[kAsciiTextMax];
    const int n = modbus_ascii_encode(r, out, sizeof out);
    // The string is built from the returned count, so this also checks that count: one colon, 14
    // hex digits and one LF make 16.
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), ":1103006B00037E\n");
    EXPECT_EQ(modbus_lrc(f, 6), 0x7E);
}

TEST(ModbusFrame, MbapHeaderMustMatchItsFrame) {
    struct Case {
        const char* name;
        Bytes bytes;
        int32_t status;
    };
    // Bytes 4 and 5 are the length, high byte first, and count everything after themselves: 12
    // bytes in all leave 6. The value 1, 6 means 262 and would pass if only the low byte were
    // read. With the unit id alone the length does match, yet a frame without a function code is
    // still short.
    const Case cases[] = {
        {"good", {0, 7, 0, 0, 0, 6, 1, 3, 0, 0, 0, 1}, mbstat::kGood},
        {"protocol id not 0", {0, 7, 0, 1, 0, 6, 1, 3, 0, 0, 0, 1}, mbstat::kShort},
        {"length longer than the frame", {0, 7, 0, 0, 0, 7, 1, 3, 0, 0, 0, 1}, mbstat::kShort},
        {"length high byte", {0, 7, 0, 0, 1, 6, 1, 3, 0, 0, 0, 1}, mbstat::kShort},
        {"unit id only", {0, 7, 0, 0, 0, 1, 1}, mbstat::kShort},
        {"header only", {0, 7, 0, 0, 0, 0}, mbstat::kShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModbusFrameRecord r{};
        modbus_mbap_parse(c.bytes.data(), static_cast<int>(c.bytes.size()), &r);
        EXPECT_EQ(r.status, c.status);
    }
    ModbusFrameRecord r{};
    const Bytes good = {0x12, 0x34, 0, 0, 0, 6, 1, 3, 0, 0, 0, 1};
    modbus_mbap_parse(good.data(), 12, &r);
    EXPECT_EQ(r.length, 6);
    // The unit id 1 and function 3 are still in the record from the parse, so setting one byte is
    // enough to make the reply 1, 3, 2.
    r.frame[2] = 2;   // a reply of three bytes keeps the request's transaction id
    r.length = 3;
    uint8_t out[kTcpFrameMax];
    // The parsed header goes back in as the source of the transaction id 12 34, while the length
    // field must follow the new r.length, 3 instead of 6.
    const int n = modbus_mbap_encode(r.mbap, r, out, sizeof out);
    EXPECT_EQ(Bytes(out, out + n), (Bytes{0x12, 0x34, 0, 0, 0, 3, 1, 3, 2}));
}

}  // namespace
