// The CAN buffers and words that the rate-group task bodies reach by name. They sit in an
// object of their own, apart from the code, so that a program (or a test) that brings its own
// CAN calls still finds them without pulling in the stack's functions.
#include "runtime/comms/canopen/canopen_exchange.h"

uint8_t CANOpenTMRTempBufA[kCanExchangeBufferBytes];
uint8_t CANOpenTMRTempBufC[kCanExchangeBufferBytes];
uint8_t CANOpenTMRTempBufF[kCanExchangeBufferBytes];
int32_t COPENDoOneTime[3];
uint16_t tNumBytes[6], tNumIrq[6], tNumIrqe[6];
