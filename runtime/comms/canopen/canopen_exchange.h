// The CAN input exchange between the CPUs. Each network is wired to one controller on one CPU
// (the owner); once per rate-group pass, before the receive pass, the owner hands the state
// of its port image and every frame waiting in its receive FIFO to the other two CPUs through
// a voted block exchange, and they overwrite their copy with it. Then CanOpen processes the
// same latched number of the same frames on all three CPUs, so their pools stay equal.
//
// Runs in the port's rate-group task on all three CPUs at the same point of the pass.
#pragma once

#include <cstdint>

#include "runtime/comms/canopen/canopen.h"

// The exchange buffer: this header of 18 16-bit words, then the frames, 14 bytes each.
struct CanExchangeHeader {
    enum Word : int {
        kWriteIndex, kReadIndex, kFifoOpen, kOpen, kNmtState, kRxFlags, kTxOverFlow,
        kTxStatus, kRxOverFlow, kRxStatus, kNumBytes, kNumIrq, kNumIrqe, kErrors, kBusOff,
        kRxFrameCount, kLatched, kSyncStamp, kWords
    };
    uint16_t w[kWords];
};

constexpr int kCanExchangeHeaderBytes = 36;
constexpr int kCanExchangeFrameBytes = 14;
constexpr int kCanExchangeBytesMax = 36 + 49 * 14 + 2;   // 724
constexpr int kCanExchangeBufferBytes = 752;
constexpr int kCanExchangeLengthRdv = 200;   // rendezvous ids of the two votes
constexpr int kCanExchangeBlockRdv = 201;

extern uint8_t CANOpenTMRTempBufA[kCanExchangeBufferBytes];
extern uint8_t CANOpenTMRTempBufC[kCanExchangeBufferBytes];
extern uint8_t CANOpenTMRTempBufF[kCanExchangeBufferBytes];
extern int32_t COPENDoOneTime[3];              // per image: non-owner set-up done
extern uint16_t tNumBytes[6], tNumIrq[6], tNumIrqe[6];   // bus-load mirrors per controller id

// -1 when no image has that port, else 0.
int32_t CANOpenTMRExchange(void* buffer, int32_t owner, int32_t port);
void TempInitCanPortOtherCPUs(CanOpenImage* image);

// Packing and unpacking, plain functions over a buffer (the exchange and tests use them; a
// harness can drive can_exchange_unpack with any bytes). Pack returns the length to exchange.
int can_exchange_pack(const CanOpenImage& image, uint8_t rx_flags, bool with_frames,
                      uint8_t* buffer);
// Installs a voted buffer of `length` bytes into a non-owner's image; indices, counts and
// frames are bounded by the image's FIFO and by the length. Returns the receiver flag byte.
uint8_t can_exchange_unpack(CanOpenImage& image, const uint8_t* buffer, int length);
