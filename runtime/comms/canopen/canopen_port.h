// Operations on an open CANopen port: open and close, the port's own NMT slave state machine,
// NMT master commands, SYNC and heartbeat production, error-control counting, the receive
// pass and its dispatch, the SDO server and client-response intake, and the PDOs.
//
// All take a port number and return -1 (or do nothing) for a port without an image or, except
// open and close, a port that is not open. They are called from rate-group tasks, the network
// set-up and supervision and the chassis tasks; nothing here runs at interrupt level.
//
// The frame decoders (CanOpenGenRxProcessor, ProcessDefaultSdo, ProcessServerResponseSdo,
// ProcessReceivedPdo, ProcessSlaveNmtErrorContrlMsg) are plain functions of an image and the
// frame's bytes, so that a fuzz harness can drive them directly.
#pragma once

#include <cstdint>

#include "runtime/comms/canopen/canopen.h"

int32_t CanOpenOpen(int32_t port);
int32_t CanOpenClose(int32_t port);
int32_t CanOpenLatchRxMsgCount(int32_t port);
int32_t CanOpen(int32_t port);
int32_t CanOpenProcessTimers(int32_t port);
// Sends a raw frame the caller has filled (`frame` points at a CanFrame).
int32_t CanOpenSendNmtNow(int32_t port, int32_t cob_id, void* frame, int32_t length);
void SendCanOpenRtSyncObject(int32_t port);
void CanOpenGoOperational(int32_t port);
void CanOpenNodeGoOperational(int32_t port, int32_t node);
void CanOpenNodeGoPreOperational(int32_t port, int32_t node);
int32_t CanOpenSendTime(int32_t port);
void CanOpenGenRxProcessor(CanOpenImage* image, CanFrame* frame);
int32_t CanVersion();

// Internal steps, exposed for the set-up and for tests.
void GoToNmtStateOperational(CanOpenImage* image);
void GoToNmtStateStopped(CanOpenImage* image);
void GoToNmtStatePreOperational(CanOpenImage* image);
void GoToNmtStateInitializing(CanOpenImage* image);
void HandleNmtStateInitialize(CanOpenImage* image);
void ProcessNmtErrorControlAsNmtSlave(CanOpenImage* image);
void ProcessSlaveNmtErrorContrlMsg(CanOpenImage* image, const uint8_t* data, uint32_t cob);
void ProcessSyncReceive(CanOpenImage* image, CanFrame* frame);
void ProcessTimeReceive(CanOpenImage* image, const uint8_t* data);

// ---- SDO server ----

// SDO abort codes the server sends.
constexpr uint32_t kSdoAbortCommand = 0x05040001;       // not a download or upload request
constexpr uint32_t kSdoAbortWriteOnly = 0x06010001;     // upload of a write-only object
constexpr uint32_t kSdoAbortReadOnly = 0x06010002;      // download to a read-only object
constexpr uint32_t kSdoAbortNoObject = 0x06020000;      // index not in the dictionary
constexpr uint32_t kSdoAbortLength16 = 0x06070010;      // size mismatch
constexpr uint32_t kSdoAbortLengthHigh = 0x06070012;    // UNSIGNED8 not a 1-byte download
constexpr uint32_t kSdoAbortLengthLow = 0x06070013;     // UNSIGNED32 not a 4-byte download
constexpr uint32_t kSdoAbortNoSub = 0x06090011;         // sub-index does not exist
constexpr uint32_t kSdoAbortState = 0x08000022;         // PDO parameter written now

// Serves one request (8 data bytes) and sends one response with COB-id 0x580 + node id.
void ProcessDefaultSdo(CanOpenImage* image, const uint8_t* request);
void ProcessUploadRequest(CanOpenImage* image, uint16_t index, uint16_t position, uint8_t sub,
                          uint8_t* response);
void ProcessDownloadRequest(CanOpenImage* image, uint16_t position, uint8_t sub,
                            const uint8_t* request, uint8_t* response);
void ProcessServerResponseSdo(CanOpenImage* image, const uint8_t* data, uint32_t cob);

// ---- PDOs ----

void InitializePdos(CanOpenImage* image);
void ProcessReceivedPdo(CanOpenImage* image, RxPdoBufferArray* buffers, int32_t pdo,
                        uint8_t* data);
void ProcessSyncTransmitPdos(CanOpenImage* image, CanFrame* frame);
int32_t CanOpenSendPdoNow(int32_t port, int32_t pdo, int32_t count);
void CanOpenChangeCobId(int32_t port, int32_t node, int32_t pdo, int32_t transmit,
                        uint32_t cob);
