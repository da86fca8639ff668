// Modbus frames: the request and reply record every transport reads into and writes from, the
// link status values, the RTU CRC-16 and the ASCII LRC, and the framing of each transport as
// plain functions over a byte buffer (no device, no task), so that a harness can feed them
// anything.
//
// Frame parsers (entry points for a fuzz harness; each bounds every length by the record):
//   modbus_rtu_parse    RTU bytes with their CRC (serial and UDP)
//   modbus_ascii_parse  one ASCII line, ':' to the line end
//   modbus_mbap_parse   one Modbus TCP frame, MBAP header included
// Encoders: modbus_rtu_encode, modbus_ascii_encode, modbus_mbap_encode.
#pragma once

#include <netinet/in.h>

#include <array>
#include <cstdint>

// Link status of a frame record (set by the transports, used by slave and master).
namespace mbstat {
constexpr int32_t kGood = 0;             // frame received, check characters good
// 1 .. 15: exception codes (master only: taken from an exception reply)
constexpr int32_t kBadCheck = 9;         // CRC-16 or LRC wrong
constexpr int32_t kShort = 10;           // frame too short, or no ':' in an ASCII line
constexpr int32_t kOtherCpu = 14;        // the device belongs to another CPU
constexpr int32_t kWrongFunction = 21;   // reply with another function (master)
constexpr int32_t kWrongAddress = 22;    // reply from another address (master)
constexpr int32_t kTimeout = 23;         // time-out, or no connection
constexpr int32_t kUnsupported = 24;     // unsupported command (master)
constexpr int32_t kDeviceError = 25;     // device error
constexpr int32_t kBadReply = 10;        // master: a reply whose lengths or header do not hold
}  // namespace mbstat
using ModbusLinkStatus = int32_t;

constexpr int kModbusFrameMax = 256;     // frame buffer: address, function, data
constexpr int kMbapHeader = 6;
constexpr int kRtuReadMax = 252;         // bytes of one RTU frame read from a serial line
constexpr int kUdpReadMax = 256;         // one datagram
constexpr int kAsciiLineMax = 252;       // characters of one ASCII line
// An ASCII reply: ':' , two characters per byte, the LRC, the line end and the one character
// the serial device may add.
constexpr int kAsciiTextMax = 1 + 2 * kModbusFrameMax + 2 + 2;
constexpr int kTcpFrameMax = kMbapHeader + kModbusFrameMax;

struct ModbusFrameRecord {
    int32_t status;                      // ModbusLinkStatus
    int32_t length;                      // frame bytes, without check characters or MBAP header
    sockaddr_in from;                    // sender of a UDP or TCP request; the reply goes there
    uint8_t frame[kModbusFrameMax];      // byte 0 address or unit id, byte 1 function, then data
    uint8_t mbap[kMbapHeader];           // header of the last Modbus TCP request
};
static_assert(sizeof(sockaddr_in) == 16);

// 512-byte table of the Modbus CRC-16 (reflected polynomial 0xA001), high and low halves.
extern const std::array<uint8_t, 512> crctab;
// CRC-16, initial 0xFFFF. Run over a frame and its two check bytes (low byte first) it gives 0.
uint16_t modbus_crc16(const uint8_t* data, int n);
// Two's complement of the 8-bit sum of the bytes.
uint8_t modbus_lrc(const uint8_t* data, int n);

// RTU bytes (frame and CRC) into the record: status 10 for 4 bytes or fewer, 9 for a bad CRC,
// else 0 with length = n - 2. At most kModbusFrameMax + 2 bytes are looked at.
void modbus_rtu_parse(const uint8_t* bytes, int n, ModbusFrameRecord* rec);
// The record's frame with its CRC (low byte first) into out; returns length + 2.
int modbus_rtu_encode(const ModbusFrameRecord& rec, uint8_t* out, int out_size);

// One ASCII line (n characters, the line end included): status 10 without ':' or with 5
// characters or fewer after it, 9 for a bad LRC, else 0. (r - 3) / 2 bytes for r characters
// after the ':' (the pair before the line end is the LRC).
void modbus_ascii_parse(const char* line, int n, ModbusFrameRecord* rec);
// ':' , the frame and its LRC as upper-case hex, and one LF; returns the characters written.
int modbus_ascii_encode(const ModbusFrameRecord& rec, char* out, int out_size);

// One whole Modbus TCP frame: the header into rec->mbap, the rest into the frame. Status 10 when
// the frame holds less than a unit id and a function, or its header's protocol id or length
// disagree with n; else 0.
void modbus_mbap_parse(const uint8_t* bytes, int n, ModbusFrameRecord* rec);
// Header (transaction id, protocol id, length high byte from `header`, length low byte = the
// frame length) and frame into out; returns length + 6.
int modbus_mbap_encode(const uint8_t header[kMbapHeader], const ModbusFrameRecord& rec,
                       uint8_t* out, int out_size);
