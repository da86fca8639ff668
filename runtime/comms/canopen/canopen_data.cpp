// The CAN buffers and words that the rate-group task bodies reach by name. They sit in an
// object of their own, apart from the code, so that a program (or a test) that brings its own
// CAN calls still finds them without pulling in the stack's functions.
#include "runtime/comms/canopen/canopen_exchange.h"
#include "runtime/comms/canopen/canopen_net.h"

uint8_t CANOpenTMRTempBufA[kCanExchangeBufferBytes];
uint8_t CANOpenTMRTempBufC[kCanExchangeBufferBytes];
uint8_t CANOpenTMRTempBufF[kCanExchangeBufferBytes];
int32_t COPENDoOneTime[3];
uint16_t tNumBytes[6], tNumIrq[6], tNumIrqe[6];
int32_t COisused[26];
uint8_t RxPdoBufferA[13 * 9], RxPdoBufferC[13 * 9], RxPdoBufferF[32 * 9];
uint8_t NmtCanMessageBufferA[20], NmtCanMessageBufferC[20], NmtCanMessageBufferF[20];
CanNetHooks can_net_hooks;
// The vendor id written into the identity objects: a project setting (0 = none registered),
// not any maker's id.
uint32_t can_vendor_id = 0x00000000;
uint8_t ClientSDOMessageBuffer1F[20], ClientSDOMessageBuffer2F[20], ClientSDOMessageBuffer3F[20],
    ClientSDOMessageBuffer4F[20];
