// The CAN controller driver of the stack: fills a controller's parameter block, opens and
// closes the controller, turns a CanFrame into the controller's transmit-buffer image, loops
// SYNC and NMT frames back into the port's own receive FIFO, and supplies the four handlers
// the board support calls at interrupt level (receive, transmit push, transmit pop, error).
// It keeps the per-port counters of the image.
//
// The handlers run at interrupt level, or with interrupts locked when the transmit request
// calls them for a loop-back; task-level code touches the FIFOs only between
// CanOpenDriverDisableInterrupts and CanOpenDriverRestoreInterrupts.
#pragma once

#include <cstdint>

#include "runtime/comms/canopen/canopen.h"
#include "runtime/platform/can_sim.h"

using GetCanOpenImageFn = CanOpenImage* (*)(int32_t port);

// The six controllers' parameter blocks (handed to MSCANInit by the network set-up).
extern MscanControllerParams CANControllerMemory[6];

// Driver state per controller id (touched by the pop handler and by open).
extern uint8_t CanMsgPriority[6];
extern uint8_t MsgOnDeck[6];
extern int16_t FifoStatus[6];
extern MscanBufferImage MSCANMessage[6];
extern GetCanOpenImageFn GetCanOpenImageCallBack;
// Receiver flag byte of each controller as a CPU that does not own it last received it from
// the owner through the exchange (a non-owner never opens the controller, so it has no
// register to read).
extern uint8_t CanOpenRxFlagShadow[6];

GetCanOpenImageFn CanOpenDriverAttachGetCanOpenImageCallBack(GetCanOpenImageFn fn);
int32_t CanOpenDriverOpen(CanOpenImage* image);
int32_t CanOpenDriverClose(CanOpenImage* image);
void CanOpenDriverTxRequest(int32_t controller, CanFrame* frame);
void CanOpenDriverUpdateFlags(CanOpenImage* image);
// The receiver flag byte behind the port: the controller's register when it was opened on
// this CPU, else the shadow.
uint8_t CanOpenDriverReadRxFlags(const CanOpenImage* image);
int CanOpenDriverDisableInterrupts(int* key);
void CanOpenDriverRestoreInterrupts(int key);
int32_t CanOpenDriverGetCanControllerStatus(CanOpenImage* image);
void CanOpenDriverRxRequest();
uint32_t KZGetCanOpenRevision();
uint32_t KZGetCanOpenSerialNumber();
uint32_t KZGetCanOpenPartNumber();
void CanOpenImageDump(int32_t port);

int32_t CanOpenHandlerRx(int32_t controller, MscanBufferImage* image);
int32_t CanOpenHandlerTxPush(int32_t controller, MscanBufferImage* image);
int32_t CanOpenHandlerTxPop(int32_t controller, MscanBufferImage* image);
void CanOpenHandlerError(int32_t controller, uint8_t status);

// Frame <-> transmit-buffer image (plain functions: the exchange and the tests use them too).
void can_frame_to_image(const CanFrame& frame, MscanBufferImage* image);
CanFrame can_image_to_frame(const MscanBufferImage& image);
