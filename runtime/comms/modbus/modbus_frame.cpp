// Modbus framing of the RTU, ASCII and TCP transports over byte buffers (see modbus_frame.h).
#include "runtime/comms/modbus/modbus_frame.h"

#include <cstring>

namespace {

// Converts between the raw bytes of three Modbus transports and a ModbusFrameRecord. Each parser
// strips the transport's wrapping, leaves address, function and data in rec->frame and gives its
// verdict in rec->status; the encoders add the wrapping again and compute the check characters
// afresh. A kShort verdict returns before length and frame are set, so both keep their earlier
// contents and the status has to be read first. The only shared data is the constant CRC table.
constexpr uint8_t hex_digit(int v) { return static_cast<uint8_t>(v < 10 ? '0' + v : 'A' + v - 10); }

// A hex character: a digit up to '9' counts as a digit, anything else as a letter (either case).
uint8_t nibble(char c) {
    // The mask keeps the result within four bits for a character that is not hex; nothing is
    // rejected here, and the LRC comparison is left to judge the line.
    if (c <= '9') return static_cast<uint8_t>((c - '0') & 0x0F);
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return static_cast<uint8_t>((upper - 'A' + 10) & 0x0F);
}

// Entry i is the CRC step of byte i: its high byte in the first half, its low byte in the second.
constexpr std::array<uint8_t, 512> make_crctab() {
    std::array<uint8_t, 512> t{};
    for (int i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : static_cast<uint16_t>(c >> 1);
        t[i] = static_cast<uint8_t>(c >> 8);
        t[256 + i] = static_cast<uint8_t>(c & 0xFF);
    }
    return t;
}

}  // namespace

const std::array<uint8_t, 512> crctab = make_crctab();

uint16_t modbus_crc16(const uint8_t* data, int n) {
    uint8_t hi = 0xFF, lo = 0xFF;   // the register's two bytes
    for (int i = 0; i < n; ++i) {
        // The register shifts towards its low bit, so the low byte meets the data and picks the
        // table entry.
        const uint8_t idx = lo ^ data[i];
        // The new low byte needs the old high byte, so this line must come before hi is replaced.
        // For the single byte 0x01 the index is 0xFE, lo becomes 0xFF ^ 0x81 = 0x7E and hi becomes
        // 0x80, which gives 0x807E.
        lo = static_cast<uint8_t>(hi ^ crctab[256 + idx]);
        hi = crctab[idx];
    }
    return static_cast<uint16_t>((hi << 8) | lo);
}

uint8_t modbus_lrc(const uint8_t* data, int n) {
    uint8_t sum = 0;
    for (int i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + data[i]);
    // For the bytes 01 03 the sum is 4 and the result 0xFC; added to the sum it wraps to 0, which
    // is what the ASCII parser tests.
    return static_cast<uint8_t>(-sum);
}

void modbus_rtu_parse(const uint8_t* bytes, int n, ModbusFrameRecord* rec) {
    if (n <= 4) {
        rec->status = mbstat::kShort;
        return;
    }
    // This bound must precede the copy: it keeps n - 2 within rec->frame. A longer input is judged
    // on its first 258 bytes.
    if (n > kModbusFrameMax + 2) n = kModbusFrameMax + 2;
    rec->length = n - 2;
    std::memcpy(rec->frame, bytes, static_cast<size_t>(n - 2));
    rec->status = modbus_crc16(bytes, n) == 0 ? mbstat::kGood : mbstat::kBadCheck;
}

int modbus_rtu_encode(const ModbusFrameRecord& rec, uint8_t* out, int out_size) {
    int n = rec.length;
    if (n < 0) n = 0;
    if (n > kModbusFrameMax) n = kModbusFrameMax;
    // Without room for the frame and its CRC nothing is written, and 0 tells the caller so.
    if (n + 2 > out_size) return 0;
    std::memcpy(out, rec.frame, static_cast<size_t>(n));
    const uint16_t crc = modbus_crc16(out, n);
    out[n] = static_cast<uint8_t>(crc & 0xFF);
    out[n + 1] = static_cast<uint8_t>(crc >> 8);
    return n + 2;
}

void modbus_ascii_parse(const char* line, int n, ModbusFrameRecord* rec) {
    int colon = -1;
    for (int i = 0; i < n; ++i) {
        if (line[i] == ':') {
            colon = i;
            break;
        }
    }
    const int r = colon < 0 ? 0 : n - colon - 1;   // characters after the ':'
    if (colon < 0 || r <= 5) {
        rec->status = mbstat::kShort;
        return;
    }
    // Integer division absorbs a line end of one or two characters. Six frame bytes with their LRC
    // and CR LF make r = 16, with LF alone r = 15, and both give 6.
    int bytes = (r - 3) / 2;
    if (bytes > kModbusFrameMax) bytes = kModbusFrameMax;
    const char* p = line + colon + 1;
    uint8_t sum = 0;
    for (int i = 0; i < bytes; ++i) {
        rec->frame[i] = static_cast<uint8_t>((nibble(p[2 * i]) << 4) | nibble(p[2 * i + 1]));
        sum = static_cast<uint8_t>(sum + rec->frame[i]);
    }
    const uint8_t lrc = static_cast<uint8_t>((nibble(p[2 * bytes]) << 4) | nibble(p[2 * bytes + 1]));
    rec->length = bytes;
    rec->status = static_cast<uint8_t>(sum + lrc) == 0 ? mbstat::kGood : mbstat::kBadCheck;
}

int modbus_ascii_encode(const ModbusFrameRecord& rec, char* out, int out_size) {
    int n = rec.length;
    if (n < 0) n = 0;
    if (n > kModbusFrameMax) n = kModbusFrameMax;
    if (1 + 2 * n + 2 + 1 > out_size) return 0;
    int k = 0;
    out[k++] = ':';
    for (int i = 0; i < n; ++i) {
        out[k++] = static_cast<char>(hex_digit(rec.frame[i] >> 4));
        out[k++] = static_cast<char>(hex_digit(rec.frame[i] & 0x0F));
    }
    const uint8_t lrc = modbus_lrc(rec.frame, n);
    out[k++] = static_cast<char>(hex_digit(lrc >> 4));
    out[k++] = static_cast<char>(hex_digit(lrc & 0x0F));
    out[k++] = '\n';   // the serial line replaces it by its line end
    return k;
}

void modbus_mbap_parse(const uint8_t* bytes, int n, ModbusFrameRecord* rec) {
    if (n < kMbapHeader + 2 || n > kTcpFrameMax) {
        rec->status = mbstat::kShort;
        return;
    }
    // The header is stored before it is checked, so rec->mbap changes even when the protocol id or
    // length is then refused.
    std::memcpy(rec->mbap, bytes, kMbapHeader);
    const int length = (bytes[4] << 8) | bytes[5];
    if (bytes[2] != 0 || bytes[3] != 0 || length != n - kMbapHeader) {
        rec->status = mbstat::kShort;
        return;
    }
    rec->length = n - kMbapHeader;
    std::memcpy(rec->frame, bytes + kMbapHeader, static_cast<size_t>(rec->length));
    rec->status = mbstat::kGood;
}

int modbus_mbap_encode(const uint8_t header[kMbapHeader], const ModbusFrameRecord& rec,
                       uint8_t* out, int out_size) {
    int n = rec.length;
    if (n < 0) n = 0;
    // Byte 4 of the output comes from the caller's header, which has to hold 0 there for the
    // length field to match the frame.
    if (n > kModbusFrameMax - 1) n = kModbusFrameMax - 1;   // the length byte holds at most 255
    if (n + kMbapHeader > out_size) return 0;
    std::memcpy(out, header, 5);
    out[5] = static_cast<uint8_t>(n);
    std::memcpy(out + kMbapHeader, rec.frame, static_cast<size_t>(n));
    return n + kMbapHeader;
}
