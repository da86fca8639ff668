// Serial transport of the service protocol: a frame layer (SOH, control byte, optional
// address, data, ETX, CRC-16 high byte first, with DLE stuffing) and above it a small session
// layer (connect exchange, alternating sequence, the last reply sent again for a repeated
// request). "QV_SLAVE" serves the ports through serialQvSlave. This application installs no
// serial port, so the transport is present and idle.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "runtime/comms/service/qv_carry.h"
#include "runtime/comms/service/qv_engine.h"

constexpr int kQvSerialBuffer = 256;
constexpr uint8_t kQvSOH = 0x01, kQvETX = 0x03, kQvDLE = 0x10;
constexpr uint8_t kQvSerialKindConnect = 0x40;
constexpr uint8_t kQvSerialFromController = 0x20;
constexpr uint8_t kQvSerialHasAddress = 0x10;
// Resource errors.
constexpr int32_t kQvResPorts = 2200;       // 1 memory, 2 no free record, 4 open, 5 not set up
constexpr int32_t kQvResTransport = 2201;   // 2 not opened, 4 opened, 5 not set up, 7 address

struct QvSerialPort {
    uint8_t rx[kQvSerialBuffer];       // data bytes of the frame being received
    uint8_t tx[kQvSerialBuffer];       // control byte and data bytes of the reply
    uint8_t in_use;
    uint8_t security_level;
    uint8_t token_state;               // ChangeTokenState
    const int32_t* device_word;        // the application word holding the device number
    int16_t device;                    // device number in use
    uint8_t channel_open;
    uint8_t transport_setup;
    int32_t reply_pending;
    int32_t reply_due_ms;              // GetTickCount before which the pending reply is held
    QvCarryWait carry;                 // the writes the pending reply answers, until decided
    uint16_t key_failures;             // wrong service keys of this port, forgotten kQvKeyForgetMs
    int32_t key_failed_ms;             // after the last one (GetTickCount)
    // frame receiver
    int32_t rx_state;
    uint32_t rx_kind;                  // control byte AND 0xC0
    uint8_t rx_seq;
    uint8_t rx_addr;                   // 255 when the frame had none
    uint16_t rx_crc;
    uint16_t rx_len;                   // stored data bytes, later bytes left to read
    uint16_t rx_pos;
    uint8_t rx_escape;
    int (*getc)(uint8_t* byte);        // 0 with a byte, 254 when none waits
    // the reply slot
    int32_t tx_state;
    uint16_t tx_crc;
    uint16_t tx_len;                   // stored bytes (control byte included)
    uint16_t tx_stuff;                 // stored bytes that need stuffing
    uint16_t tx_pos;
    uint8_t tx_escape;
    int (*putc)(uint8_t byte);         // 0 taken, 254 refused
    // session
    uint8_t opened;
    uint8_t connected;
    int32_t session_state;
    uint8_t own_addr;                  // 0 .. 15
    uint8_t expected_seq;
    uint8_t setup;
    uint8_t connect_addressed;
    void (*connect_fn)();
};

extern QvSerialPort* QVSerialPorts;
extern int32_t numSerialQVPorts;

int QuorvaneAllocSerialPorts(int32_t count);
void QuorvaneFreeSerialPorts();
// Takes a free record for the port whose device number `device_word` holds; config[1] is the
// port's address. 0, or 255.
int QuorvaneInitSerialPort(const int32_t* device_word, const int16_t* config);
void serialQvSlave();
// Character input and output of a port's frame layer; opening the port's channel.
void InPduOpen(QvSerialPort& p, int (*getc)(uint8_t*));
void OutPduOpen(QvSerialPort& p, int (*putc)(uint8_t));
void serialQuorvaneOpenChannel(QvSerialPort& p);

// Frame layer on the current port.
uint16_t Crc16RevNext(uint16_t crc, uint8_t byte);
extern const std::array<uint16_t, 256> CrcRevTable;
uint16_t Crc16CcittNext(uint16_t crc, uint8_t byte);
extern const std::array<uint16_t, 256> CrcCcittTable;
int PduReceive(QvSerialPort& p);
void PduPrepare(QvSerialPort& p, uint8_t seq, uint8_t kind);
int PduSend(QvSerialPort& p, uint8_t seq);
int PduPutc(QvSerialPort& p, uint8_t byte);
int QvReceive(QvSerialPort& p);
int QvSend(QvSerialPort& p);
int QvTransportInit(QvSerialPort& p, uint8_t address);
int QvTransportOpen(QvSerialPort& p, void (*connect_fn)());
int QvTransportClose(QvSerialPort& p);

// The character functions of descriptor slots 27 .. 29 over the current port's device.
extern uint8_t szBuffer[kQvSerialBuffer];
extern int32_t curIndex;
int SciPutc(uint8_t byte);
int SciGetc(uint8_t* byte);
void FlushMessage();

// Feeds received bytes to a port's frame receiver: 1 when they end a good frame (the rest of
// the bytes are left unread). The frame parser's entry point on a byte buffer.
int qv_serial_receive_buffer(QvSerialPort& p, const uint8_t* bytes, size_t n, size_t* used);
